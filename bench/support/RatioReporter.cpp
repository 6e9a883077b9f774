/*
 * Collects times, counters and errors by row name while the benchmarks run, and prints the
 * comparisons after the last row. Main hands this object to the library, which calls ReportRuns
 * for each group of runs and Finalize once at the end. The maps filled by the first are all the
 * second reads, so pairs and figures may name rows in any order.
 */
#include "RatioReporter.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <utility>

namespace {

// Leaves out the other parts of the library's full name, such as iterations or real_time, so pairs
// and figures need not repeat them.
std::string RowName(const benchmark::BenchmarkReporter::Run& run) {
  const std::string& args = run.run_name.args;
  return args.empty() ? run.run_name.function_name : run.run_name.function_name + "/" + args;
}

// "goal <= 1.5: met", or nothing for a figure without a goal. A failed row's figure meets none.
std::string GoalText(RatioReporter::Figure::Bound bound, double goal, std::optional<double> value) {
  using Bound = RatioReporter::Figure::Bound;
  if (bound == Bound::None) return "";
  // The bound itself counts as met, and the unrounded value is compared: 3.004 prints as 3.00 but
  // misses a goal of at most 3.
  const bool met = value && (bound == Bound::AtMost ? *value <= goal : *value >= goal);
  char text[64];
  std::snprintf(text, sizeof text, "  goal %s %g: %s", bound == Bound::AtMost ? "<=" : ">=", goal,
                met ? "met" : "not met");
  return text;
}

}  // namespace

RatioReporter::RatioReporter(std::vector<Pair> pairs, std::vector<Figure> figures)
    : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular),
      pairs_(std::move(pairs)),
      figures_(std::move(figures)) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    const std::string name = RowName(run);
    if (run.error_occurred) {
      failed_.emplace(name, run.error_message);
      continue;
    }
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type == Run::RT_Aggregate && !median) continue;
    // Single runs are stored until a median arrives and replaces them; after that they no longer
    // overwrite it. A row without repetitions keeps its single run.
    if (!median && medians_.contains(name)) continue;
    if (median) medians_.insert(name);
    // Adjusted times are in the row's own unit, so both rows of a pair must use the same one.
    times_[name] = run.GetAdjustedCPUTime();
    realTimes_[name] = run.GetAdjustedRealTime();
    for (const auto& [counter, value] : run.counters) counters_[name][counter] = value.value;
  }
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  using Bound = Figure::Bound;
  for (const Pair& pair : pairs_) {
    const Bound bound = pair.goal ? Bound::AtMost : Bound::None;
    const double goal = pair.goal.value_or(0);
    if (failed_.contains(pair.work) || failed_.contains(pair.bare)) {
      std::printf("ratio %-26s / %-26s %6s%s\n", pair.work.c_str(), pair.bare.c_str(), "failed",
                  GoalText(bound, goal, std::nullopt).c_str());
      continue;
    }
    auto& times = pair.realTime ? realTimes_ : times_;
    // Rows that did not run, for instance because of a filter, are passed over silently, as is a
    // baseline of zero that cannot be divided by.
    if (!times.contains(pair.work) || !times.contains(pair.bare) || times[pair.bare] <= 0) continue;
    const double ratio = times[pair.work] / times[pair.bare];
    std::printf("ratio %-26s / %-26s %6.2f%s\n", pair.work.c_str(), pair.bare.c_str(), ratio,
                GoalText(bound, goal, ratio).c_str());
  }
  for (const Figure& figure : figures_) {
    if (failed_.contains(figure.row)) {
      std::printf("%-62s %8s%s\n", figure.text.c_str(), "failed",
                  GoalText(figure.bound, figure.goal, std::nullopt).c_str());
      continue;
    }
    const auto row = counters_.find(figure.row);
    if (row == counters_.end()) continue;
    const auto it = row->second.find(figure.counter);
    if (it == row->second.end()) continue;
    std::printf("%-62s %8.2f%s\n", figure.text.c_str(), it->second,
                GoalText(figure.bound, figure.goal, it->second).c_str());
  }
  for (const auto& [row, error] : failed_) std::printf("failed: %s: %s\n", row.c_str(), error.c_str());
}

int RatioReporter::Main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(this);
  benchmark::Shutdown();
  // Only failed rows change the status; a missed goal is printed but still returns 0.
  return failed_.empty() ? 0 : 1;
}
