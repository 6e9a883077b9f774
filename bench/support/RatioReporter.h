#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// Prints the rows, then each measured benchmark's CPU time over its bare baseline's (CPU
// time: the machine may be shared while they run), then any named counter. Benchmarks are
// matched by function name; with repetitions the median counts.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Pair {
    std::string work;
    std::string bare;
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
  std::set<std::string> medians_;
  std::map<std::string, double> counters_;
};
