// Applying the largest user-data reply the reply size limit admits (real cards, each with a
// Card row) beside a bare parse of the same bytes in the same run. Goal: the apply (parse,
// then the player model's update) at most three times the bare parse.
#include <benchmark/benchmark.h>

#include <cstdint>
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
    reply.MutableBaseData().SetName("bench");
    reply.MutableBaseData().SetLevel(30);
    const size_t perCard = MakeCard(0).ToByteArray().size() + 4;  // field tag and length
    const size_t cards = (card_net::HTTPClientAPI::maxReplyBytes - 1024) / perCard;
    for (size_t i = 0; i < cards; ++i) reply.MutableBagData().AddCardInfo(MakeCard(static_cast<int64_t>(i)));
    return reply.ToByteArray();
  }();
  return bytes;
}

void SetCounters(benchmark::State& state) {
  state.counters["bytes"] = static_cast<double>(LargestUserData().size());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(LargestUserData().size()));
}

void BM_BareParseUserData(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = LargestUserData();
  for (auto _ : state) {
    msg::SCAskUserData reply;
    reply.ParseFrom(bytes);
    benchmark::DoNotOptimize(reply);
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
