/*
 * Puts two accounts of the same player side by side: one read from the client's model, the other
 * asked from the game server over HTTP. ClientView projects stamina forward to the current time,
 * ServerView blocks the caller until an answer or an error comes, and Compare works only on the
 * two views it is given. TeamInEdit tells a caller when the team fields may differ for a good
 * reason. No state is kept between calls, but stamina moves with the clock, so both views should
 * be taken close together.
 */
#include "AccountCheck.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <utility>

#include "battle/BattleRoundData.h"
#include "core/roots/GameManager.h"
#include "core/roots/MainUILogic.h"
#include "engine/Clock.h"
#include "http/HttpClient.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/HTTPClientAPI.h"
#include "screens/world/MainController.h"
#include "screens/world/SelectTeamMemberController.h"
#include "tables/TableManager.h"

namespace {

// A loopback answer comes at once; this only bounds a server that hangs.
constexpr http::HttpClient::Timeouts kTimeouts{5, 10};

std::string TeamText(const std::vector<int64_t>& team) {
  std::string text = "[";
  // The text already holds the bracket, so a size above 1 means a card came before: 12, -1, 40
  // gives "[12 -1 40]" and no cards give "[]".
  for (const int64_t card : team) text.append(text.size() > 1 ? " " : "").append(std::to_string(card));
  return text.append("]");
}

}  // namespace

base::AccountView AccountCheck::ClientView(bool fightOpen) {
  const auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  base::AccountView view;
  view.money = me->money;
  view.diamonds = me->dollar;
  view.level = me->level;
  view.stamina = me->power;
  // An open fight without round data falls back to the model's own counters.
  if (fightOpen && me->battleRoundData) {
    const auto& kept = me->battleRoundData->baseData;
    view.money = kept.Money();
    view.diamonds = kept.Dollar();
    view.level = kept.Level();
    view.stamina = kept.Power();
  }
  const auto manager = GameManager::get_Instance();
  // Without a manager the elapsed time is zero, so no stamina is added.
  const auto elapsed = manager ? eng::Clock::Now() - manager->powerClock : eng::Clock::TimePoint::duration{};
  // The division drops a started period: two and a half periods count as two.
  const int64_t periods =
      std::chrono::duration_cast<std::chrono::seconds>(elapsed).count() / MainController::kPowerPeriodSeconds;
  // As the bar counts it: it fills up to the cap, and a stamina above the cap (a gift's) stays.
  const auto* row = QvGame::Table::TableManager::GetIdexperienceByID(static_cast<int32_t>(view.level));
  // The cap belongs to the view's level, which during a fight is the one the reply brought. A
  // level without a row gets no regain at all.
  const int64_t cap = row ? row->get_IDPhysicalValue() : 0;
  // With a cap of 50, 48 and five periods give 50, while 60 stays 60. A clock behind powerClock
  // gives no positive count and so takes nothing away.
  if (periods > 0 && row && view.stamina < cap) view.stamina = std::min<int64_t>(view.stamina + periods, cap);
  view.cards = static_cast<int64_t>(me->cardBagList.size());
  // The slots up to the last one filled; an empty slot before it shows as -1.
  const auto last = std::find_if(me->teamCards.rbegin(), me->teamCards.rend(), [](int64_t card) { return card >= 0; });
  // The base of a reverse iterator is one past its element: 5, -1, 9, -1 is cut to 5, -1, 9, and a
  // team with no card becomes empty.
  view.team.assign(me->teamCards.begin(), last.base());
  return view;
}

std::optional<base::AccountView> AccountCheck::ServerView(std::string& why) {
  const std::string& game = card_net::HTTPClientAPI::serverUri;
  const size_t scheme = game.find("://");
  if (scheme == std::string::npos) {
    why = "the game address " + game + " names no server";
    return std::nullopt;
  }
  // The search starts behind "://" so that its slashes are not taken for the path. An address
  // without a path is used whole.
  const std::string url = game.substr(0, game.find('/', scheme + 3)) + std::string(base::AccountView::kPath);
  const auto client = http::HttpClient::Create();
  client->AddHeader(card_net::HTTPClientAPI::SessionHeader, card_net::HTTPClientAPI::sessionId());
  client->SetTimeouts(kTimeouts);
  std::promise<std::pair<long, std::string>> answered;
  auto answer = answered.get_future();
  // A result without a body is passed on as status 0 with the error text, which the message below
  // relies on. The promise is a local held by reference, so the wait on the future must stay in
  // this function.
  client->SetCompleted([&answered](http::HttpClient&, http::HttpResult& result) {
    std::string body = result.body ? std::string(result.body->begin(), result.body->end()) : result.error;
    answered.set_value({result.body ? result.status : 0, std::move(body)});
  });
  try {
    client->UploadDataAsync(url, {});
  } catch (const std::exception& e) {
    why = url + " could not be asked: " + e.what();
    return std::nullopt;
  }
  const auto [status, body] = answer.get();
  if (status != 200) {
    why = url + " answered " + (status == 0 ? body : "status " + std::to_string(status) + ": " + body);
    return std::nullopt;
  }
  // A status of 200 is not enough: a body that does not parse also returns none, with the reason
  // set.
  auto view = base::AccountView::Parse(body);
  if (!view) why = url + " answered what is no account view: " + body;
  return view;
}

bool AccountCheck::TeamInEdit() {
  const auto holder = eng::GameObject::Find(std::string(MainUILogic::kRootName));
  const auto root = holder ? holder->GetComponent<MainUILogic>() : eng::Ref<MainUILogic>();
  const auto window = root ? root->getController(MainUILogic::ChildIndex::SelectMember) : eng::Ref<eng::GameObject>();
  // A hidden picker holds no edit, whatever team it last had.
  if (!window || !window->activeInHierarchy()) return false;
  const auto picker = window->GetComponent<SelectTeamMemberController>();
  return picker && picker->savedTeam != Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->teamCards;
}

std::vector<AccountCheck::Difference> AccountCheck::Compare(const base::AccountView& client,
                                                            const base::AccountView& server) {
  std::vector<Difference> differences;
  const auto counter = [&](std::string_view field, int64_t mine, int64_t theirs) {
    if (mine != theirs) differences.push_back({std::string(field), std::to_string(mine), std::to_string(theirs)});
  };
  counter(base::AccountView::kMoney, client.money, server.money);
  counter(base::AccountView::kDiamonds, client.diamonds, server.diamonds);
  counter(base::AccountView::kLevel, client.level, server.level);
  counter(base::AccountView::kStamina, client.stamina, server.stamina);
  counter(base::AccountView::kCards, client.cards, server.cards);
  // Order and length count: 5, 9 differs from 9, 5, and a trailing -1 on one side alone is a
  // difference too.
  if (client.team != server.team)
    differences.push_back({std::string(base::AccountView::kTeam), TeamText(client.team), TeamText(server.team)});
  return differences;
}
