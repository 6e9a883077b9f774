#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Prints the rows (coloured only on a terminal), then each measured row's CPU time over its
// bare baseline's or its peer's (CPU time: the machine may be shared while they run; real time
// for a pair whose work runs on other threads or processes) with its goal and whether it is met,
// then the named counters of rows, with theirs. A row is named by its function, followed by
// "/<arguments>" when it has any ("BM_Read/10", "BM_Pair/step:1"); with repetitions its median
// counts. A row that ended in an error fails the program: its ratios and figures print "failed",
// its goals not met, and Main returns 1.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Pair {
    std::string work;
    std::string bare;
    std::optional<double> goal = 3.0;  // the ratio is at most this; none for a peer without one
    bool realTime = false;
  };
  // A row's counter, printed as "<text> <value>" and its goal when it has one.
  struct Figure {
    enum class Bound { None, AtMost, AtLeast };
    std::string row;
    std::string counter;
    std::string text;
    Bound bound = Bound::None;
    double goal = 0;
  };

  RatioReporter(std::vector<Pair> pairs, std::vector<Figure> figures);

  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

  // The benchmark program's main: runs the registered benchmarks through this reporter; 1 when a
  // row failed or an argument is unknown.
  int Main(int argc, char** argv);

 private:
  std::vector<Pair> pairs_;
  std::vector<Figure> figures_;
  std::map<std::string, double> times_;
  std::map<std::string, double> realTimes_;
  std::set<std::string> medians_;
  std::map<std::string, std::string> failed_;                      // row -> its error
  std::map<std::string, std::map<std::string, double>> counters_;  // row -> counter -> value
};
