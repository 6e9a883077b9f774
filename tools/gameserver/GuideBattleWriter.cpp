/*
 * Turns the table folder into the stored reply's bytes and writes them out, exiting with 2 for
 * wrong arguments and 1 for a failure.
 */
#include <cstdio>
#include <exception>
#include <fstream>

#include "GameTables.h"
#include "GuideBattle.h"

// Writes the tutorial's stored fight: guide_battle_writer TABLES_DIR OUTPUT_FILE.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: guide_battle_writer TABLES_DIR OUTPUT_FILE\n");
    return 2;
  }
  try {
    // Built before the output is opened, because opening truncates it: a throw here leaves an
    // existing file as it was.
    const std::vector<uint8_t> bytes = GuideBattle::Build(GameTables(argv[1])).ToByteArray();
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "guide_battle_writer: cannot write %s\n", argv[2]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "guide_battle_writer: %s\n", e.what());
    return 1;
  }
  return 0;
}
