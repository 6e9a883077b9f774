#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// Prints the rows (coloured only on a terminal), then each measured benchmark's CPU time over
// its bare baseline's (CPU time: the machine may be shared while they run; real time for a pair
// whose peer runs in other processes) with its goal and whether it is met, then any named
// counter. Benchmarks are matched by function name; with repetitions the median counts.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Pair {
    std::string work;
    std::string bare;
    double goal = 3.0;  // the ratio is at most this
    bool realTime = false;
  };
  // A counter printed as "<text> <value> (goal: <goal>)".
  struct Figure {
    std::string counter;
    std::string text;
    std::string goal;
  };

  RatioReporter(std::vector<Pair> pairs, std::vector<Figure> figures);

  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

  // The benchmark program's main: runs the registered benchmarks through this reporter.
  int Main(int argc, char** argv);

 private:
  std::vector<Pair> pairs_;
  std::vector<Figure> figures_;
  std::map<std::string, double> times_;
  std::map<std::string, double> realTimes_;
  std::set<std::string> medians_;
  std::map<std::string, double> counters_;
};
