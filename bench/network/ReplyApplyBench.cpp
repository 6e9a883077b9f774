// The largest user-data reply the reply size limit admits (as many cards as fit, each of a
// template with a Card row, beside a base and a copy record), in two rows of the same run.
// Both parse the same bytes into a fresh message and keep it until the next parse replaces it,
// so both free a message the same way: BM_BareParseUserData does only that; BM_ApplyUserData
// then applies the message to the player model as the game does (setUserInfo: the base data,
// the bag's cards with their stars and the team, the stages). Goal: the apply at most twice the
// bare parse. Without the sample tables' Card rows of its cards the program says which it could
// not find and exits 1.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "BenchClient.h"
#include "RatioReporter.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/messages/Messages.h"
#include "protocol/net/HTTPClientAPI.h"
#include "tables/TableManager.h"

namespace {

namespace msg = kelgame::message;
using Games::CharacterLogic::Obj_MyselfPlayer;
using QvGame::Table::TableManager;

constexpr int32_t kTemplates[] = {1001, 1002, 1003};
constexpr int32_t kStages = 30;
// The rows take turns, run by run, and each counts its median: the shared machine's speed drifts
// within a second, more than the goal's margin.
constexpr int kRuns = 15;

msg::CardInfo MakeCard(int64_t guid) {
  msg::CardInfo card;
  card.SetCardId(100000000 + guid);
  card.SetTemplateId(kTemplates[guid % 3]);
  card.SetLevel(1 + static_cast<int32_t>(guid % 40));
  card.SetSkill_level(1);
  card.SetAdd_quality_att(static_cast<int32_t>(guid % 5));
  card.SetAdd_quality_hp(static_cast<int32_t>(guid % 7));
  card.SetFightIndex(0);
  card.SetCurLevExp(static_cast<int32_t>(guid % 100));
  card.SetMemberID(guid < 5 ? static_cast<int32_t>(guid) : -1);
  return card;
}

// As many cards as fit under the reply limit.
const std::vector<uint8_t>& LargestUserData() {
  static const std::vector<uint8_t> bytes = [] {
    msg::SCAskUserData reply;
    msg::PBUserBaseData& base = reply.MutableBaseData();
    base.SetName("bench");
    base.SetMail(0);
    base.SetLevel(30);
    base.SetExp(0);
    base.SetMoney(1000);
    base.SetDollar(10);
    base.SetPower(50);
    base.SetLeadership(100);
    base.SetFriendpoint(0);
    for (int32_t stage = 1; stage <= kStages; ++stage) {
      msg::MissionInfo mission;
      mission.SetBattleId(stage);
      mission.SetCount(1);
      reply.MutableCopyData().AddNormalCopy(std::move(mission));
    }
    reply.MutableBagData().SetBagCapacity(100000);
    // A card takes its encoding, a tag and a length of up to two bytes each.
    const size_t limit = card_net::HTTPClientAPI::maxReplyBytes;
    size_t size = static_cast<size_t>(reply.SerializedSize()) + 8;  // the bag's own tag and length
    for (int64_t i = 0;; ++i) {
      msg::CardInfo card = MakeCard(i);
      size += static_cast<size_t>(card.SerializedSize()) + 3;
      if (size > limit) break;
      reply.MutableBagData().AddCardInfo(std::move(card));
    }
    std::vector<uint8_t> bytes = reply.ToByteArray();
    if (bytes.size() > limit) std::abort();  // the client would refuse it
    return bytes;
  }();
  return bytes;
}

size_t CardsInReply() {
  msg::SCAskUserData reply;
  reply.ParseFrom(LargestUserData());
  return static_cast<size_t>(reply.BagData().cardInfoCount());
}

// What the apply needs and the tables lack, or empty: without a card's Card row the apply skips
// its star and logs it, which is not the game's work.
std::string MissingTables() {
  BenchClient::StartUp(false);
  const std::string table = "the Card table under " + BenchClient::ResourcesDir() + "/tables";
  std::string missing;
  try {
    for (const int32_t id : kTemplates) {
      if (TableManager::GetCardByID(id) == nullptr) missing += " " + std::to_string(id);
    }
  } catch (const std::exception& e) {
    BenchClient::ShutDown();
    return table + " cannot be read (" + e.what() + ")";
  }
  BenchClient::ShutDown();
  if (missing.empty()) return {};
  return table + " has no row for template" + missing;
}

void SetCounters(benchmark::State& state) {
  state.counters["bytes"] = static_cast<double>(LargestUserData().size());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(LargestUserData().size()));
}

void BM_BareParseUserData(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = LargestUserData();
  // Held until the next parse replaces it: freeing all of it at once would hand the pages back
  // to the system and make every parse fault them in again.
  msg::SCAskUserData kept;
  for (auto _ : state) {
    msg::SCAskUserData reply;
    reply.ParseFrom(bytes);
    kept = std::move(reply);
    benchmark::DoNotOptimize(kept);
  }
  SetCounters(state);
}
BENCHMARK(BM_BareParseUserData)->Unit(benchmark::kMillisecond)->Repetitions(kRuns)->ReportAggregatesOnly(true);

void BM_ApplyUserData(benchmark::State& state) {
  BenchClient::StartUp(false);
  const std::vector<uint8_t>& bytes = LargestUserData();
  Obj_MyselfPlayer* const me = Obj_MyselfPlayer::GetMe();
  msg::SCAskUserData kept;  // as in the bare parse
  for (auto _ : state) {
    msg::SCAskUserData reply;
    reply.ParseFrom(bytes);
    me->setUserInfo(reply);
    kept = std::move(reply);
  }
  const size_t cards = me->cardBagList.size();
  state.counters["cards"] = static_cast<double>(cards);
  SetCounters(state);
  BenchClient::ShutDown();
  if (cards != CardsInReply()) state.SkipWithError("the bag does not hold the reply's cards");
}
BENCHMARK(BM_ApplyUserData)->Unit(benchmark::kMillisecond)->Repetitions(kRuns)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (const std::string missing = MissingTables(); !missing.empty()) {
    std::fprintf(stderr, "reply_apply_bench: %s\n", missing.c_str());
    return 1;
  }
  // Ahead of the caller's arguments, which may turn it off again.
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  args.insert(args.begin() + 1, interleave.data());
  RatioReporter reporter({{"BM_ApplyUserData", "BM_BareParseUserData", 2.0}}, {});
  return reporter.Main(static_cast<int>(args.size()), args.data());
}
