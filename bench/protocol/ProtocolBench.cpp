// Encoding and decoding a user-data reply and a battle reply: our classes against protoc's lite
// classes built from the same schemas, alternated in one loop. Every record is filled, since
// protoc's classes leave absent records out and the two encodings must be the same bytes.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "RatioReporter.h"
#include "account.pb.h"
#include "battle.pb.h"
#include "protocol/messages/Messages.h"

namespace {

namespace km = kelgame::message;

// Uses nothing but its arguments and loop counters, so each build of a battle is identical. The
// size grows with both arguments: MakeBattle(30, 6) makes 180 actions, each with one attacker
// record and two hits, so 360 hits with one buff apiece, while MakeBattle(1, 2) makes 2 actions
// and 4 hits.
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
    // Cards at odd places get an explicit zero, so the encoders meet both zero and non-zero values
    // in this field.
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
        // The target stays within 6 to 11, the second half of the twelve cards, and the two hits
        // of an action land on different ones: a = 5 gives 6 + 5 % 6 = 11 for t = 0 and 6 + 6 % 6
        // = 6 for t = 1.
        hit.SetCard_idx(6 + (a + t) % 6);
        hit.SetSkillid(3000 + a);
        // Negative, so signed values are encoded too: round 29 with t = 1 gives -(120 + 203 + 1) =
        // -324.
        hit.SetAtt_value(-(120 + 7 * r + t));
        hit.SetAtt_type(2);
        hit.SetBeCrit(t);
        // Falls by 30 a round and is still 530 in the last of 30 rounds; from 47 rounds on it
        // would go below zero.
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
  // Has to equal the number of AddRounds calls above for the record to describe itself correctly.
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
  // A small battle of one round is nested here, so the user-data reply holds battle records too,
  // and the battle reply holds this one beside its own long log.
  base.MutableLastBattleData() = MakeBattle(1, 2);
  base.SetFinish_step(900);
}

void FillBag(km::PBUserBagData& bag, int cards, int items) {
  bag.SetBagCapacity(600);
  for (int i = 0; i < cards; ++i) {
    km::CardInfo card;
    card.SetCardId(100000000000LL + i);
    // Template ids start again after 200 cards, while the card id above stays unique: cards 0 and
    // 200 both have template 1000.
    card.SetTemplateId(1000 + i % 200);
    card.SetLevel(1 + i % 60);
    card.SetSkill_level(1 + i % 5);
    card.SetAdd_quality_att(i % 7);
    card.SetAdd_quality_hp(i % 9);
    // The first six cards take places 0 to 5; the rest hold -1, another negative value for the
    // encoders.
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
    // Cycles through 0, 1 and 2, so about a third of the missions carry a zero count.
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

// The weight lies in the battle here, with a bag of only 20 cards and 5 items; in the user-data
// reply it lies in the bag of 500 cards and 50 items.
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
  // Our bytes go through the reference class and back. Parsing alone would not be enough, as
  // protobuf accepts fields in any order and explicit default values; writing the message again
  // and comparing shows such differences.
  const std::vector<uint8_t> bytes = ours.ToByteArray();
  Ref ref;
  if (!ref.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())) ||
      ref.SerializeAsString() != std::string(bytes.begin(), bytes.end())) {
    std::fprintf(stderr, "%s: the two encodings differ\n", name);
    std::abort();
  }
}

// Built and checked on the first call, then shared by each step and repetition. The caller gets a
// reference to a static object, so it stays valid while the benchmarks run, and the build happens
// before any timed loop.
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

// The CPU time the calling thread spends in work, in microseconds: the machine may be shared.
template <class Work>
double CpuMicros(const Work& work) {
  timespec start{}, end{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  work();
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
  // The nanosecond difference can be negative, and the seconds make up for it: from 1 s
  // 999,999,000 ns to 2 s 1,000 ns is 1,000,000 - 999,998 = 2 microseconds.
  return static_cast<double>(end.tv_sec - start.tv_sec) * 1e6 + static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e3;
}

// Takes a copy because sorting reorders it. An even count averages the middle two, so {4, 1, 3, 2}
// gives 2.5, and an empty list gives 0 before anything is indexed.
double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const size_t n = samples.size();
  return n == 0 ? 0 : n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// Our work and protoc's alternated in one loop, each first every other time, so that both meet
// the same load. Reports each one's median time (ours_us, protoc_us) and ours / protoc.
template <class Ours, class Ref>
void SideBySide(benchmark::State& state, const Ours& ours, const Ref& ref) {
  std::vector<double> oursTimes, refTimes;
  bool oursFirst = true;
  // One iteration runs both sides, so the row's own time is their sum plus the clock calls; only
  // the counters set below tell them apart.
  for (auto _ : state) {
    // The first pass runs ours then protoc's, the second protoc's then ours, so neither side
    // always finds the caches as the other left them.
    if (oursFirst) oursTimes.push_back(CpuMicros(ours));
    refTimes.push_back(CpuMicros(ref));
    if (!oursFirst) oursTimes.push_back(CpuMicros(ours));
    oursFirst = !oursFirst;
  }
  state.counters["ours_us"] = Median(oursTimes);
  state.counters["protoc_us"] = Median(refTimes);
  // A ratio of the two medians, not a median of per-pass ratios, so one disturbed pass hardly
  // moves it.
  state.counters["ratio"] = Median(oursTimes) / Median(refTimes);
}

// What each row does, on our classes and on protoc's: encode the message, decode its bytes into
// a fresh message, or both one after the other.
template <class Ours>
struct OursWork {
  // Only a reference is kept, so the message must outlive this object. It must also stay declared
  // before bytes, whose initializer reads it: members are initialized in order of declaration.
  const Ours& message;
  std::vector<uint8_t> bytes = message.ToByteArray();

  void Encode() const {
    std::vector<uint8_t> out = message.ToByteArray();
    // Makes the result count as used, so the compiler cannot drop the encoding as dead work.
    benchmark::DoNotOptimize(out.data());
  }
  void Decode() const {
    // A new message each time, so its construction and destruction are part of the measured
    // decode.
    Ours parsed;
    parsed.ParseFrom(bytes);
    benchmark::DoNotOptimize(&parsed);
  }
  void Both() const {
    Ours parsed;
    parsed.ParseFrom(message.ToByteArray());
    benchmark::DoNotOptimize(&parsed);
  }
};

template <class Ref>
struct RefWork {
  Ref message;
  std::string bytes;

  template <class Ours>
  explicit RefWork(const Ours& ours) {
    // The reference message is read from our encoding instead of being filled separately, so both
    // sides hold the same values and decode the same bytes.
    const std::vector<uint8_t> encoded = ours.ToByteArray();
    bytes.assign(encoded.begin(), encoded.end());
    message.ParseFromString(bytes);
  }
  void Encode() const {
    std::string out = message.SerializeAsString();
    benchmark::DoNotOptimize(out.data());
  }
  void Decode() const {
    Ref parsed;
    // A failed parse may stop early and would look like a fast decode, so it ends the program
    // instead of being timed.
    if (!parsed.ParseFromString(bytes)) std::abort();
    benchmark::DoNotOptimize(&parsed);
  }
  void Both() const {
    Ref parsed;
    if (!parsed.ParseFromString(message.SerializeAsString())) std::abort();
    benchmark::DoNotOptimize(&parsed);
  }
};

// The values are the benchmark argument and appear in the row names main looks up, such as
// "BM_Battle/step:2". DenseRange runs from kEncode to kBoth, so a new step belongs between those
// two.
enum Step { kEncode, kDecode, kBoth };

template <class Ours, class Ref>
void Pair(benchmark::State& state, const Ours& message) {
  // Both sides are prepared before SideBySide starts its loop, which keeps the first encoding and
  // parsing out of the samples.
  const OursWork<Ours> ours{message};
  const RefWork<Ref> ref(message);
  switch (static_cast<Step>(state.range(0))) {
    case kEncode:
      SideBySide(
          state, [&] { ours.Encode(); }, [&] { ref.Encode(); });
      break;
    case kDecode:
      SideBySide(
          state, [&] { ours.Decode(); }, [&] { ref.Decode(); });
      break;
    case kBoth:
      SideBySide(
          state, [&] { ours.Both(); }, [&] { ref.Both(); });
      break;
  }
}

void BM_UserData(benchmark::State& s) { Pair<km::SCAskUserData, ref::SCAskUserData>(s, UserData()); }
void BM_Battle(benchmark::State& s) { Pair<km::SCBattleData, ref::SCBattleData>(s, BattleReply()); }

}  // namespace

// Repeated and compared by median: the machine's other load moves single runs a lot.
BENCHMARK(BM_UserData)->ArgName("step")->DenseRange(kEncode, kBoth)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Battle)->ArgName("step")->DenseRange(kEncode, kBoth)->Repetitions(5)->ReportAggregatesOnly(true);

// Each step's ratio by the median of its repetitions, with its goal: each of encoding and
// decoding at most protoc's time, the two together well below it.
int main(int argc, char** argv) {
  using Bound = RatioReporter::Figure::Bound;
  struct StepGoal {
    Step step;
    const char* name;
    double goal;
  };
  const StepGoal steps[] = {{kEncode, "encode", 1.0}, {kDecode, "decode", 1.0}, {kBoth, "encode and decode", 0.8}};
  // The row text must match RatioReporter's naming, function, slash, then argument name and value:
  // "BM_UserData/step:0" is encoding user data. A row that matches nothing prints no figure.
  std::vector<RatioReporter::Figure> figures;
  for (const auto& [row, text] : {std::pair{"BM_UserData", "user data"}, std::pair{"BM_Battle", "battle log"}})
    for (const StepGoal& step : steps)
      figures.push_back({std::string(row) + "/step:" + std::to_string(step.step), "ratio",
                         std::string(text) + ", " + step.name + ": ours / protoc", Bound::AtMost, step.goal});
  // No pairs are passed, because a row's own time mixes both sides; the ratios come from the
  // "ratio" counters.
  RatioReporter reporter({}, std::move(figures));
  return reporter.Main(argc, argv);
}
