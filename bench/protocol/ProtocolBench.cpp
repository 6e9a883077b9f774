// Encoding and decoding a user-data reply and a battle reply: our classes against protoc's lite
// classes built from the same schemas, side by side. Every record is filled, since protoc's
// classes leave absent records out and the two encodings must be the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "account.pb.h"
#include "battle.pb.h"
#include "protocol/messages/Messages.h"

namespace {

namespace km = kelgame::message;

km::DataBattle MakeBattle(int rounds, int actionsPerRound) {
  km::DataBattle battle;
  for (int i = 0; i < 12; ++i) {
    km::BattleCard card;
    card.SetCardguid(100000000000ULL + static_cast<uint64_t>(i));
    card.SetCardID(1000 + i);
    card.SetPlace_idx(i);
    card.SetState(0);
    card.SetIsfriend(i == 4 ? 1 : 0);
    card.MutableBag().SetType(1 + i % 3);
    card.MutableBag().SetValue(50 * i);
    card.SetInit_hp(1500 + 10 * i);
    card.SetCommSkillId(3000 + i);
    card.SetVolSkillId(4000 + i);
    card.SetCombSkillId(i % 2 == 0 ? 5000 + i : 0);
    battle.AddUserCard(std::move(card));
  }
  for (int r = 0; r < rounds; ++r) {
    km::DataRound round;
    for (int a = 0; a < actionsPerRound; ++a) {
      km::DataAction action;
      km::DataSingleAction attack;
      attack.SetCard_idx(a);
      attack.SetSkillid(3000 + a);
      attack.SetAtt_value(0);
      attack.SetAtt_type(1);
      action.AddAttacker_actions(attack);
      for (int t = 0; t < 2; ++t) {
        km::DataSingleAction hit;
        hit.SetCard_idx(6 + (a + t) % 6);
        hit.SetSkillid(3000 + a);
        hit.SetAtt_value(-(120 + 7 * r + t));
        hit.SetAtt_type(2);
        hit.SetBeCrit(t);
        hit.SetCur_hp(1400 - 30 * r);
        km::DataBuffInfo buff;
        buff.SetBuf_id(7 + t);
        buff.SetBuf_value(2);
        hit.AddBuffInfo(buff);
        action.AddBe_attacker_actions(std::move(hit));
      }
      round.AddActions(std::move(action));
    }
    battle.AddRounds(std::move(round));
  }
  battle.SetWin_idx(0);
  battle.SetMissionID(10203);
  battle.SetRound_count(rounds);
  km::DropBag drop;
  drop.SetType(2);
  drop.SetValue(1001);
  battle.AddDrops(drop);
  battle.SetAdd_exp(120);
  battle.SetFriendguid(77);
  battle.SetFriendname("Friend of mine");
  battle.SetFriendlevel(30);
  return battle;
}

void FillBase(km::PBUserBaseData& base) {
  base.SetName("Player name");
  base.SetMail(1);
  base.SetLevel(35);
  base.SetExp(123456);
  base.SetMoney(9876543);
  base.SetDollar(320);
  base.SetPower(60);
  base.SetLeadership(80);
  base.SetFriendpoint(450);
  base.SetPowertime(1700000000000LL);
  base.SetBagCapacity(600);
  base.MutableLastBattleData() = MakeBattle(1, 2);
  base.SetFinish_step(900);
}

void FillBag(km::PBUserBagData& bag, int cards, int items) {
  bag.SetBagCapacity(600);
  for (int i = 0; i < cards; ++i) {
    km::CardInfo card;
    card.SetCardId(100000000000LL + i);
    card.SetTemplateId(1000 + i % 200);
    card.SetLevel(1 + i % 60);
    card.SetSkill_level(1 + i % 5);
    card.SetAdd_quality_att(i % 7);
    card.SetAdd_quality_hp(i % 9);
    card.SetFightIndex(i < 6 ? i : -1);
    card.SetCurLevExp(37 * i);
    card.SetMemberID(i % 5);
    bag.AddCardInfo(std::move(card));
  }
  for (int i = 0; i < items; ++i) {
    km::ItemInfo item;
    item.SetItemId(200 + i);
    item.SetCount(1 + i);
    bag.AddItemInfo(item);
  }
}

void FillCopies(km::PBUserCopyData& copies) {
  for (int i = 0; i < 3; ++i) {
    km::CopyInfo copy;
    copy.SetCopyId(i + 1);
    copy.SetStart_rest_time(3600);
    km::MissionInfo mission;
    mission.SetBattleId(90000 + i);
    mission.SetCount(1);
    copy.AddSubcopys(mission);
    copies.AddActivityCopy(std::move(copy));
  }
  for (int i = 0; i < 40; ++i) {
    km::MissionInfo mission;
    mission.SetBattleId(10101 + i);
    mission.SetCount(i % 3);
    copies.AddNormalCopy(mission);
  }
}

km::SCAskUserData MakeUserData() {
  km::SCAskUserData reply;
  FillBase(reply.MutableBaseData());
  FillBag(reply.MutableBagData(), 500, 50);
  FillCopies(reply.MutableCopyData());
  return reply;
}

km::SCBattleData MakeBattleReply() {
  km::SCBattleData reply;
  reply.MutableBattle() = MakeBattle(30, 6);
  FillBase(reply.MutableBaseData());
  FillBag(reply.MutableBagData(), 20, 5);
  FillCopies(reply.MutableCopyData());
  return reply;
}

// The two sets of classes must agree byte for byte, or the comparison means nothing.
template <class Ours, class Ref>
void CheckSameBytes(const Ours& ours, const char* name) {
  const std::vector<uint8_t> bytes = ours.ToByteArray();
  Ref ref;
  if (!ref.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())) ||
      ref.SerializeAsString() != std::string(bytes.begin(), bytes.end())) {
    std::fprintf(stderr, "%s: the two encodings differ\n", name);
    std::abort();
  }
}

const km::SCAskUserData& UserData() {
  static const km::SCAskUserData reply = [] {
    km::SCAskUserData r = MakeUserData();
    CheckSameBytes<km::SCAskUserData, ref::SCAskUserData>(r, "SCAskUserData");
    return r;
  }();
  return reply;
}

const km::SCBattleData& BattleReply() {
  static const km::SCBattleData reply = [] {
    km::SCBattleData r = MakeBattleReply();
    CheckSameBytes<km::SCBattleData, ref::SCBattleData>(r, "SCBattleData");
    return r;
  }();
  return reply;
}

template <class Ours>
void EncodeOurs(benchmark::State& state, const Ours& message) {
  for (auto _ : state) {
    std::vector<uint8_t> bytes = message.ToByteArray();
    benchmark::DoNotOptimize(bytes.data());
  }
}

template <class Ours, class Ref>
void EncodeRef(benchmark::State& state, const Ours& message) {
  const std::vector<uint8_t> bytes = message.ToByteArray();
  Ref ref;
  ref.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
  for (auto _ : state) {
    std::string out = ref.SerializeAsString();
    benchmark::DoNotOptimize(out.data());
  }
}

template <class Ours>
void DecodeOurs(benchmark::State& state, const Ours& message) {
  const std::vector<uint8_t> bytes = message.ToByteArray();
  for (auto _ : state) {
    Ours parsed;
    parsed.ParseFrom(bytes);
    benchmark::DoNotOptimize(&parsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

template <class Ours, class Ref>
void DecodeRef(benchmark::State& state, const Ours& message) {
  const std::vector<uint8_t> bytes = message.ToByteArray();
  for (auto _ : state) {
    Ref parsed;
    if (!parsed.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
      state.SkipWithError("protoc classes refused the bytes");
    }
    benchmark::DoNotOptimize(&parsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// Encoding a message and decoding its bytes into a fresh one, in one loop.
template <class Ours>
void EncodeDecodeOurs(benchmark::State& state, const Ours& message) {
  for (auto _ : state) {
    const std::vector<uint8_t> bytes = message.ToByteArray();
    Ours parsed;
    parsed.ParseFrom(bytes);
    benchmark::DoNotOptimize(&parsed);
  }
}

template <class Ours, class Ref>
void EncodeDecodeRef(benchmark::State& state, const Ours& message) {
  const std::vector<uint8_t> bytes = message.ToByteArray();
  Ref ref;
  ref.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
  for (auto _ : state) {
    const std::string out = ref.SerializeAsString();
    Ref parsed;
    if (!parsed.ParseFromString(out)) {
      state.SkipWithError("protoc classes refused the bytes");
    }
    benchmark::DoNotOptimize(&parsed);
  }
}

void UserDataEncodeOurs(benchmark::State& s) { EncodeOurs(s, UserData()); }
void UserDataEncodeProtoc(benchmark::State& s) { EncodeRef<km::SCAskUserData, ref::SCAskUserData>(s, UserData()); }
void UserDataDecodeOurs(benchmark::State& s) { DecodeOurs(s, UserData()); }
void UserDataDecodeProtoc(benchmark::State& s) { DecodeRef<km::SCAskUserData, ref::SCAskUserData>(s, UserData()); }
void BattleEncodeOurs(benchmark::State& s) { EncodeOurs(s, BattleReply()); }
void BattleEncodeProtoc(benchmark::State& s) { EncodeRef<km::SCBattleData, ref::SCBattleData>(s, BattleReply()); }
void BattleDecodeOurs(benchmark::State& s) { DecodeOurs(s, BattleReply()); }
void BattleDecodeProtoc(benchmark::State& s) { DecodeRef<km::SCBattleData, ref::SCBattleData>(s, BattleReply()); }
void UserDataBothOurs(benchmark::State& s) { EncodeDecodeOurs(s, UserData()); }
void UserDataBothProtoc(benchmark::State& s) { EncodeDecodeRef<km::SCAskUserData, ref::SCAskUserData>(s, UserData()); }
void BattleBothOurs(benchmark::State& s) { EncodeDecodeOurs(s, BattleReply()); }
void BattleBothProtoc(benchmark::State& s) { EncodeDecodeRef<km::SCBattleData, ref::SCBattleData>(s, BattleReply()); }

}  // namespace

// Repeated and compared by median: the machines other load moves single runs a lot.
BENCHMARK(UserDataEncodeOurs)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(UserDataEncodeProtoc)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(UserDataDecodeOurs)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(UserDataDecodeProtoc)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BattleEncodeOurs)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BattleEncodeProtoc)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BattleDecodeOurs)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BattleDecodeProtoc)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(UserDataBothOurs)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(UserDataBothProtoc)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BattleBothOurs)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BattleBothProtoc)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  // Each of encoding and decoding at most protoc's time, and the two together well below it.
  RatioReporter reporter({{"UserDataEncodeOurs", "UserDataEncodeProtoc", 1.0},
                          {"UserDataDecodeOurs", "UserDataDecodeProtoc", 1.0},
                          {"BattleEncodeOurs", "BattleEncodeProtoc", 1.0},
                          {"BattleDecodeOurs", "BattleDecodeProtoc", 1.0},
                          {"UserDataBothOurs", "UserDataBothProtoc", 0.8},
                          {"BattleBothOurs", "BattleBothProtoc", 0.8}},
                         {});
  return reporter.Main(argc, argv);
}
