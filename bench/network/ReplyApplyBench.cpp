// Applying the largest user-data reply the reply size limit admits (real cards, each with a
// Card row) beside a bare parse of the same bytes in the same run. Goal: the apply (parse,
// then the player model's update) at most three times the bare parse.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "BenchClient.h"
#include "RatioReporter.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/messages/Messages.h"
#include "protocol/net/HTTPClientAPI.h"

namespace {

namespace msg = kelgame::message;
using Games::CharacterLogic::Obj_MyselfPlayer;

constexpr int32_t kTemplates[] = {1001, 1002, 1003};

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

void SetCounters(benchmark::State& state) {
  state.counters["bytes"] = static_cast<double>(LargestUserData().size());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(LargestUserData().size()));
}

void BM_BareParseUserData(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = LargestUserData();
  // Held until the next parse replaces it, as the player model holds its bag: freeing all of it
  // at once would hand the pages back to the system and make every parse fault them in again.
  msg::SCAskUserData kept;
  for (auto _ : state) {
    msg::SCAskUserData reply;
    reply.ParseFrom(bytes);
    kept = std::move(reply);
    benchmark::DoNotOptimize(kept);
  }
  SetCounters(state);
}
BENCHMARK(BM_BareParseUserData)->Unit(benchmark::kMillisecond);

void BM_ApplyUserData(benchmark::State& state) {
  BenchClient::StartUp(false);
  const std::vector<uint8_t>& bytes = LargestUserData();
  size_t cards = 0;
  for (auto _ : state) {
    msg::SCAskUserData reply;
    reply.ParseFrom(bytes);
    Obj_MyselfPlayer::GetMe()->setUserInfo(reply);
    cards = Obj_MyselfPlayer::GetMe()->cardBagList.size();
  }
  state.counters["cards"] = static_cast<double>(cards);
  SetCounters(state);
  BenchClient::ShutDown();
}
BENCHMARK(BM_ApplyUserData)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter({{"BM_ApplyUserData", "BM_BareParseUserData"}}, {});
  return reporter.Main(argc, argv);
}
