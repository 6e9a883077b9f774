// The read at many accounts against the read at few, and the change of two players' files
// against the change of one (what saving both whole or not at all costs; no goal). Both sides
// run on servers over the checkout's sample tables; without them nothing is measured.
#include <cstdio>
#include <exception>
#include <string>

#include "BenchData.h"
#include "BenchServerOptions.h"
#include "GameTables.h"
#include "RatioReporter.h"

int main(int argc, char** argv) {
  const std::string tables = BenchServerOptions({}).tablesDir;
  try {
    if (GameTables(tables).Empty()) BenchData::Missing("the sample tables the game server reads", tables);
  } catch (const std::exception& e) {
    // A table missing beside the others, or one that does not read whole.
    std::fprintf(stderr, "benchmark: %s; nothing is measured\n", e.what());
    return 1;
  }
  RatioReporter reporter({{"BM_UserDataRead/10000", "BM_UserDataRead/10", 1.5, true},
                          {"BM_TwoPlayerWrite", "BM_OnePlayerWrite", std::nullopt, true}},
                         {});
  return reporter.Main(argc, argv);
}
