#pragma once
#include <string>

// Card-table lines for the card screens' tests: id, Note, then 38 integers of which Star (3),
// NextCard (4), MaxLevel (6), ExpBase (7), SkillVol (31) and HighStarDisplay (37) are set.
inline std::string CardLine(int id, int star, int next, int maxLevel, int expBase, int skillVol, int highStar) {
  std::string line = std::to_string(id) + "\tnote";
  for (int position = 2; position <= 39; ++position) {
    int value = 0;
    if (position == 2) value = id;
    if (position == 3) value = star;
    if (position == 4) value = next;
    if (position == 5) value = 1;
    if (position == 6) value = maxLevel;
    if (position == 7) value = expBase;
    if (position == 31) value = skillVol;
    if (position == 37) value = highStar;
    line.append("\t").append(std::to_string(value));
  }
  return line + "\n";
}
