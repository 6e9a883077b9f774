#include "screens/cards/CardUpdatePreview.h"

#include <vector>

#include "base/Ranges.h"
#include "tables/SkillLevelUpChance.h"
#include "tables/TableManager.h"

namespace {

using base::SaturatingAdd;
using base::SaturatingMul;
using base::SaturatingSub;
using QvGame::Table::SkillLevelUpChance;
using QvGame::Table::TableManager;

}  // namespace

int32_t CardUpdatePreview::MaxLevelOf(const Card& card) {
  const auto* row = TableManager::GetCardByID(card.templateID);
  return row ? row->get_MaxLevel() : 0;
}

int32_t CardUpdatePreview::CardExpOf(int32_t level) {
  const auto* row = TableManager::GetCardexperienceByID(level);
  return row ? row->get_CardExp() : 0;
}

float CardUpdatePreview::BarOf(int32_t level, int32_t cur) {
  const int32_t need = CardExpOf(level);
  if (need <= 0) return 1.0f;
  return static_cast<float>(cur) / static_cast<float>(need);
}

float CardUpdatePreview::CurrentBar(const Card& card) {
  const auto* row = TableManager::GetCardByID(card.templateID);
  if (row && card.level >= row->get_MaxLevel()) return 0.0f;
  return BarOf(card.level, card.curLevExp);
}

float CardUpdatePreview::SkillChance(const Card& target, const Materials& materials) {
  std::vector<SkillLevelUpChance::Material> fed;
  for (const auto& m : materials)
    if (m) fed.push_back({m->templateID, m->star, m->skillLevel});
  return SkillLevelUpChance::Of(target.templateID, target.skillLevel, fed);
}

std::string CardUpdatePreview::ChanceText(float chance) {
  return std::to_string(static_cast<int32_t>(chance * 100.0f)) + "%";
}

CardUpdatePreview::Result CardUpdatePreview::Of(const Card& target, const Materials& materials) {
  Result r;
  const auto* card = TableManager::GetCardByID(target.templateID);
  const int32_t start = target.level;
  r.startLevel = start;
  r.level = start;
  r.cur = target.curLevExp;
  if (!card) return r;
  const int32_t max = card->get_MaxLevel();
  const auto* startRow = TableManager::GetCardexperienceByID(start);
  const auto* maxRow = TableManager::GetCardexperienceByID(max);
  if (!startRow || !maxRow) return r;
  r.rowsPresent = true;
  r.maxLevel = max;
  r.atMaxLevel = start >= max;
  r.cost = target.GetUpDateCostMoney(materials);
  r.chance = SkillChance(target, materials);
  // Each value lies in its range, but six materials' experience and the differences of two
  // totals may still pass 32 bits: they stop at its ends.
  for (const auto& m : materials)
    if (m) r.provided = SaturatingAdd(r.provided, m->GetProvidedExp());
  const int32_t have =
      SaturatingAdd(SaturatingSub(startRow->get_TotalExp(), startRow->get_CardExp()), target.curLevExp);
  r.missing = SaturatingSub(SaturatingSub(maxRow->get_TotalExp(), maxRow->get_CardExp()), have);

  if (r.atMaxLevel) {
    r.bar = 0.0f;
    return r;
  }
  // The walk: fill the current level, then whole levels, until the pool runs short or the
  // maximum level is reached. A level whose CardExp is 0 or below (or missing) counts as full
  // and ends the walk there, so a bad table cannot make levels for nothing.
  int32_t level = start;
  int32_t pool = r.provided;
  int32_t cur = target.curLevExp;
  bool full = false;
  while (true) {
    if (level >= max) {
      cur = 0;
      break;
    }
    const int32_t exp = CardExpOf(level);
    if (exp <= 0) {
      full = true;
      break;
    }
    const int32_t need = SaturatingSub(exp, cur);
    if (pool < need) {
      cur = SaturatingAdd(cur, pool);
      break;
    }
    pool = SaturatingSub(pool, need);
    cur = 0;
    ++level;
  }
  r.level = level;
  r.cur = cur;
  r.bar = full ? 1.0f : BarOf(level, cur);
  if (level >= max) r.bar = 0.0f;
  r.hpGain = SaturatingMul(card->get_HpGrow(), SaturatingSub(level, start));
  r.attackGain = SaturatingMul(card->get_AttackGrow(), SaturatingSub(level, start));
  return r;
}
