/*
 * Turns a machine name into a small family code by scanning a fixed table from the top, and
 * defines the shared instance pointer, which starts as null.
 */
#include "ALSystemLib/ALSystem.h"

namespace {

// With prefix set, the text need only begin the name: "iPhone4,1" equals no exact row and ends at
// "iPhone", code 10.
struct ModelRow {
  const char* machine;
  bool prefix;
  int code;
};

// First match wins, so the exact rows come before their family's catch-all.
constexpr ModelRow kModelRows[] = {
    {"iPhone1,1", false, 5}, {"iPhone1,2", false, 6}, {"iPhone2,1", false, 7}, {"iPhone3,1", false, 8},
    {"iPhone3,2", false, 9}, {"iPhone", true, 10},    {"iPod1,1", false, 11},  {"iPod2,1", false, 12},
    {"iPod3,1", false, 13},  {"iPod4,1", false, 14},  {"iPod", true, 15},      {"iPad1,1", false, 1},
    {"iPad1,2", false, 1},   {"iPad2,1", false, 2},   {"iPad2,2", false, 2},   {"iPad3,1", false, 3},
    {"iPad3,2", false, 3},   {"iPad", false, 4},      {"i386", false, 16},     {"x86_64", false, 16},
};

}  // namespace

ALSystem* ALSystem::m_spALSystem = nullptr;

int ALSystem::DeviceFamilyOf(std::string_view machine) {
  for (const ModelRow& row : kModelRows) {
    if (row.prefix ? machine.starts_with(row.machine) : machine == row.machine) return row.code;
  }
  return 0;
}
