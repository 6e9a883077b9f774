#include "RatioReporter.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

RatioReporter::RatioReporter(std::vector<Pair> pairs, std::vector<Figure> figures)
    : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular),
      pairs_(std::move(pairs)),
      figures_(std::move(figures)) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    const std::string& name = run.run_name.function_name;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type == Run::RT_Aggregate && !median) continue;
    if (!median && medians_.contains(name)) continue;
    if (median) medians_.insert(name);
    times_[name] = run.GetAdjustedCPUTime();
    realTimes_[name] = run.GetAdjustedRealTime();
    for (const Figure& figure : figures_)
      if (const auto it = run.counters.find(figure.counter); it != run.counters.end())
        counters_[figure.counter] = it->second.value;
  }
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  for (const Pair& pair : pairs_) {
    auto& times = pair.realTime ? realTimes_ : times_;
    if (!times.contains(pair.work) || !times.contains(pair.bare) || times[pair.bare] <= 0) continue;
    const double ratio = times[pair.work] / times[pair.bare];
    std::printf("ratio %-26s / %-26s %6.2f  goal <= %g: %s\n", pair.work.c_str(), pair.bare.c_str(), ratio, pair.goal,
                ratio <= pair.goal ? "met" : "not met");
  }
  for (const Figure& figure : figures_)
    if (const auto it = counters_.find(figure.counter); it != counters_.end() && it->second > 0)
      std::printf("%s %8.0f (goal: %s)\n", figure.text.c_str(), it->second, figure.goal.c_str());
}

int RatioReporter::Main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(this);
  benchmark::Shutdown();
  return 0;
}
