#pragma once
#include <cstdint>

#include "tables/TableRows.h"

namespace QvGame::Table {

// How cards find their evolution rows.
class CardEvolution {
 public:
  // The Evolve row id of a card: its star below six stars, star plus element from six stars up.
  static int32_t EvolveKey(int32_t star, int32_t element);
  // The Evolve row of a card template, or null.
  static const Tab_Evolve* EvolveRowOf(const Tab_Card& card);
  // The end of the template's NextCard chain: the template itself when its NextCard is -1, null
  // when the template has no row. A chain that names a missing row or comes back to a card it
  // passed ends at the last card reached, so a bad table cannot hang the caller.
  static const Tab_Card* FinalEvolution(int32_t templateId);
};

}  // namespace QvGame::Table
