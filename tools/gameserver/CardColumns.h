#pragma once

// The Card table's columns the server reads, counted as SampleTables counts them (from 1, the
// first cell after the id).
namespace CardColumns {
inline constexpr int kStar = 3;
inline constexpr int kNextCard = 4;
inline constexpr int kLevelBase = 5;
inline constexpr int kMaxLevel = 6;
inline constexpr int kExpBase = 7;
inline constexpr int kSellBase = 9;
inline constexpr int kLeaderBase = 10;
inline constexpr int kElement = 11;
inline constexpr int kAttackBase = 13;
inline constexpr int kAttackGrow = 14;
inline constexpr int kHpBase = 15;
inline constexpr int kHpGrow = 16;
inline constexpr int kSkillComm = 30;
inline constexpr int kSkillVol = 31;
inline constexpr int kSkillComb = 33;
}  // namespace CardColumns
