// The read at many accounts against the read at few, and the change of two players' files
// against the change of one (what saving both whole or not at all costs; no goal).
#include "RatioReporter.h"

int main(int argc, char** argv) {
  RatioReporter reporter({{"BM_UserDataRead/10000", "BM_UserDataRead/10", 1.5, true},
                          {"BM_TwoPlayerWrite", "BM_OnePlayerWrite", std::nullopt, true}},
                         {});
  return reporter.Main(argc, argv);
}
