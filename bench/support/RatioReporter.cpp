#include "RatioReporter.h"

#include <cstdio>
#include <utility>

RatioReporter::RatioReporter(std::vector<Pair> pairs, std::vector<Figure> figures)
    : pairs_(std::move(pairs)), figures_(std::move(figures)) {}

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
    for (const Figure& figure : figures_)
      if (const auto it = run.counters.find(figure.counter); it != run.counters.end())
        counters_[figure.counter] = it->second.value;
  }
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  for (const auto& [work, bare] : pairs_) {
    if (!times_.contains(work) || !times_.contains(bare) || times_[bare] <= 0) continue;
    const double ratio = times_[work] / times_[bare];
    std::printf("ratio %-22s / %-24s %5.2f (goal: at most 3)\n", work.c_str(), bare.c_str(), ratio);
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
