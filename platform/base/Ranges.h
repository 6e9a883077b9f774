#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "base/Limits.h"

namespace base {

// An inclusive range of 32-bit values.
struct Range {
  int32_t min;
  int32_t max;

  constexpr bool Holds(int64_t value) const { return value >= min && value <= max; }
  // The value, or the end of the range it lies beyond.
  constexpr int32_t Clamp(int64_t value) const {
    return value < min ? min : value > max ? max : static_cast<int32_t>(value);
  }
  // value + amount when the sum stays in the range; nothing when it would leave it.
  constexpr std::optional<int32_t> Add(int32_t value, int64_t amount) const {
    const int64_t sum = int64_t{value} + amount;
    return Holds(sum) ? std::optional<int32_t>(static_cast<int32_t>(sum)) : std::nullopt;
  }
  // "min to max", for the lines that name a value refused.
  std::string Text() const { return std::to_string(min) + " to " + std::to_string(max); }
};

// The ranges of the numbers that the tables, the replies and the server's player files hold,
// one per quantity: the table readers refuse a row with a value outside its column's range, the
// reply readers a reply with a field outside its range, and the server keeps what it stores
// within them. They are chosen so that the game's arithmetic on values in range cannot leave
// 32 bits where it multiplies two of them (a level times a per-level value, a count times a
// price); sums of many (a bag's sale, a stage's pay, six materials' experience) go through the
// saturating helpers below, or 64 bits on the server, which then checks the total's range.
struct Ranges {
  static constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
  static constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

  // A value no arithmetic is done on (an id, a kind, a text's row): what 32 bits hold.
  static constexpr Range kWhole{kInt32Min, kInt32Max};

  // What a player holds, and the server's totals of it: what a 32-bit counter holds, never
  // below 0. The server refuses a change that would pass the top, or stops there (see its rules).
  static constexpr Range kMoney{0, kInt32Max};
  static constexpr Range kDiamonds{0, kInt32Max};
  static constexpr Range kExperience{0, kInt32Max};
  // Friendship, lucky and ranked points.
  static constexpr Range kPoints{0, kInt32Max};
  static constexpr Range kStamina{0, kInt32Max};
  // A count of things held or done: items, a stage's clears, a task's progress.
  static constexpr Range kCount{0, kInt32Max};

  // Levels: a player's (Idexperience ids), a card's (Cardexperience ids, Card MaxLevel), a
  // skill's; and the trainings of each kind a card may receive.
  static constexpr Range kPlayerLevel{1, 999};
  static constexpr Range kCardLevel{1, 999};
  static constexpr Range kSkillLevel{1, 99};
  static constexpr Range kTrainings{0, 99};
  // A card's experience, within its level and accumulated over its levels (Cardexperience).
  static constexpr Range kCardExperience{0, 1'000'000'000};
  // The card bag's room and the friend list's slots; a friend list reply carries every friend.
  static constexpr Range kBagSlots{0, 1000};
  static constexpr Range kFriendSlots{0, Limits::kFriendsPerReply};

  // A card template's values: its stars (the frame tables hold 0 to 7; a star above, or -1,
  // shows no frame), the levels it names (its first, its highest, a drawn card's; the formulas read a 0
  // as it stands), a value at its first level and one gained or paid per level, and its
  // leadership cost; a team of five costs at most five of them, within kLeadership.
  static constexpr Range kStar{-1, 99};
  static constexpr Range kTemplateLevel{0, kCardLevel.max};
  static constexpr Range kCardValue{0, 10'000'000};
  static constexpr Range kPerLevel{0, 1'000'000};
  static constexpr Range kLeaderCost{0, 10'000};
  static constexpr Range kLeadership{0, 100'000};

  // One price, pay or reward of a table row (a stage's gold, a task's diamonds, a draw's price),
  // and -1 or that where -1 marks none.
  static constexpr Range kAmount{0, 100'000'000};
  static constexpr Range kAmountOrNone{-1, 100'000'000};
  // A stage's stamina cost and a level's stamina cap; the plays an activity stage allows.
  static constexpr Range kStaminaAmount{0, 100'000};
  static constexpr Range kPlays{0, 100'000};
  // A percentage of a skill level-up's chance; a draw's weight (the server sums a table's).
  static constexpr Range kPercent{0, 100};
  static constexpr Range kWeight{0, 1'000'000};
  // A chapter id that a stage row names (0: none): the chapter list counts its places from 1.
  static constexpr Range kChapterId{0, kInt32Max};
  // Seconds until an activity chapter opens, and until it closes once open: up to ten years.
  static constexpr Range kActivitySeconds{0, 315'360'000};

  // A projectile's flight in milliseconds. A fight waits for each flight, so that a fight ends
  // in bounded time only with a bounded flight: ten seconds at most. A negative time is taken
  // as half a second, with a warning.
  static constexpr Range kFlyTimeMs{-10'000, 10'000};
};

// 32-bit arithmetic that stops at the ends of int32 instead of wrapping: for sums and products
// of values in range whose result may still pass 32 bits (a bag's prices, six materials'
// experience), so that a screen shows the end rather than a wrapped number.
constexpr int32_t Saturate(int64_t value) { return Ranges::kWhole.Clamp(value); }
constexpr int32_t SaturatingAdd(int32_t a, int32_t b) { return Saturate(int64_t{a} + b); }
constexpr int32_t SaturatingSub(int32_t a, int32_t b) { return Saturate(int64_t{a} - b); }
constexpr int32_t SaturatingMul(int32_t a, int32_t b) { return Saturate(int64_t{a} * b); }

}  // namespace base
