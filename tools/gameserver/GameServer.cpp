#include "GameServer.h"

#include <httplib.h>

#include <charconv>
#include <chrono>

#include "SampleTables.h"
#include "protocol/messages/CSLogin.h"
#include "protocol/messages/SCAskUserData.h"
#include "protocol/messages/SCLoginRet.h"

namespace msg = kelgame::message;

namespace {

constexpr int32_t kCSLogin = 20002;
constexpr int32_t kSCLoginRet = 20003;
constexpr int32_t kCSAskUserData = 20004;
constexpr int32_t kSCAskUserData = 20008;
constexpr int32_t kTeamSize = 5;
constexpr const char* kInstalledVersion = "1.0.0.0.a";
constexpr const char* kNewerVersion = "1.0.0.1.a";

std::string Encode(const PacketDistributed& packet) {
  const std::vector<uint8_t> bytes = packet.ToByteArray();
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

GameServer::GameServer(ServerOptions options, int port)
    : options_(std::move(options)), server_(std::make_unique<httplib::Server>()),
      nextGuestId_(options_.firstGuestId) {
  server_->Get(ServerListPath, [this](const httplib::Request&, httplib::Response& res) { ServeList(res); });
  // The updater writes its request line with the whole address (absolute form).
  const std::string absolute = "(?:http://[^/]+)?";
  server_->Get(absolute + UpdateRootPath + "update\\.ru",
               [this](const httplib::Request&, httplib::Response& res) { ServeVersion(res); });
  server_->Get(absolute + ResourcePath + ".*",
               [this](const httplib::Request&, httplib::Response& res) { ServeResource(res); });
  server_->Post(GamePath, [this](const httplib::Request& req, httplib::Response& res) { ServeGame(req, res); });

  port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1") : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
  if (port_ <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Bound already, so early connections wait in the backlog; this only settles start-up.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

GameServer::~GameServer() {
  stopping_ = true;
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string GameServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<GameServer::Request> GameServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void GameServer::ServeList(httplib::Response& res) {
  if (++listRequests_ <= options_.failListTimes) {
    res.status = 503;
    res.set_content("busy", "text/plain");
    return;
  }
  const std::string line = "1\t" + std::string(ServerName) + "\t" + BaseUrl() + GamePath + "\t" +
                           std::to_string(options_.serverState) + "\n";
  res.set_content(line, "text/plain");
}

void GameServer::ServeVersion(httplib::Response& res) const {
  const std::string version = options_.stallUpdate ? kNewerVersion : kInstalledVersion;
  res.set_content("{\"url\":\"" + BaseUrl() + "/res\",\"v\":\"" + version + "\"}", "application/json");
}

void GameServer::ServeResource(httplib::Response& res) const {
  // A stalled update: the files never come. Wait until the client gives up or the server stops.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (options_.stallUpdate && !stopping_ && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  res.status = 404;
}

void GameServer::ServeGame(const httplib::Request& req, httplib::Response& res) {
  int32_t id = 0;
  const std::string idText = req.get_header_value(MessageIdHeader);
  const auto [ptr, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
  if (ec != std::errc() || ptr != idText.data() + idText.size()) {
    res.status = 400;
    return;
  }
  std::string session;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back({id, req.get_header_value(SessionHeader), req.body});
  }
  std::string reply;
  int32_t replyId = 0;
  try {
    if (id == kCSLogin) {
      session = Login(req.body, reply);
      replyId = kSCLoginRet;
    } else if (id == kCSAskUserData) {
      session = UserData(reply);
      replyId = kSCAskUserData;
    } else {
      res.status = 404;
      return;
    }
  } catch (const std::exception&) {
    res.status = 400;
    return;
  }
  res.set_header(MessageIdHeader, std::to_string(replyId));
  res.set_header(SessionHeader, session);
  res.set_content(reply, "application/octet-stream");
}

std::string GameServer::Login(const std::string& body, std::string& reply) {
  msg::CSLogin login;
  login.ParseFrom(std::vector<uint8_t>(body.begin(), body.end()));
  std::lock_guard<std::mutex> lock(mutex_);
  int64_t account = 0;
  const std::string& given = login.AccountId();
  const auto [ptr, ec] = std::from_chars(given.data(), given.data() + given.size(), account);
  if (given.empty() || ec != std::errc() || ptr != given.data() + given.size() || account <= 0) {
    account = nextGuestId_++;
  }
  accountId_ = account;
  msg::SCLoginRet ret;
  ret.SetState(1);
  ret.SetAccountId(account);
  ret.SetGuide_finished_step(options_.guideStep);
  ret.SetRetCode(0);
  ret.SetUid("uid-" + std::to_string(account));
  // A game login is answered without a type; an account login gets its own type back.
  if (login.HasType()) ret.SetType(login.Type());
  reply = Encode(ret);
  return "session-" + std::to_string(nextSession_++);
}

std::string GameServer::UserData(std::string& reply) const {
  msg::SCAskUserData data;
  msg::PBUserBaseData& base = data.MutableBaseData();
  base.SetName("Local Player");
  base.SetMail(0);
  base.SetLevel(5);
  base.SetExp(0);
  base.SetMoney(1000);
  base.SetDollar(50);
  base.SetPower(30);
  base.SetLeadership(100);
  base.SetFriendpoint(0);
  base.SetPowertime(0);
  base.SetBagCapacity(50);
  base.SetFinish_step(options_.guideStep);

  const std::vector<int32_t> cards = SampleTables::Ids(options_.tablesDir, "Card");
  const std::vector<int32_t> stages = SampleTables::Ids(options_.tablesDir, "Copydetail");
  msg::PBUserBagData& bag = data.MutableBagData();
  bag.SetBagCapacity(50);
  for (int32_t i = 0; i < kTeamSize && i < static_cast<int32_t>(cards.size()); ++i) {
    msg::CardInfo card;
    card.SetCardId(1000 + i);
    card.SetTemplateId(cards[static_cast<size_t>(i)]);
    card.SetLevel(1);
    card.SetSkill_level(1);
    card.SetCurLevExp(0);
    card.SetMemberID(i);
    bag.AddCardInfo(std::move(card));
  }
  msg::PBUserCopyData& copies = data.MutableCopyData();
  if (!stages.empty()) {
    msg::MissionInfo first;
    first.SetBattleId(stages.front());
    first.SetCount(0);
    copies.AddNormalCopy(std::move(first));
  }
  if (options_.lastBattle) {
    msg::DataBattle& battle = base.MutableLastBattleData();
    battle.SetWin_idx(0);
    battle.SetMissionID(stages.empty() ? 1 : stages.front());
    battle.SetRound_count(0);
  }
  reply = Encode(data);
  std::lock_guard<std::mutex> lock(mutex_);
  return "session-" + std::to_string(nextSession_ - 1);
}
