/*
 * Formats the collected faulty records as one log line and writes it at the chosen level.
 */
#include "player/BadRecords.h"

// Both texts are kept as views and must outlive this object; string literals do.
BadRecords::BadRecords(std::string_view problem, std::string_view consequence, eng::LogType level)
    : problem_(problem), consequence_(consequence), level_(level) {}

void BadRecords::Report() const {
  if (count_ == 0) return;
  // Seven records give a count of 7 and "the first 5: ...".
  const std::string shown = count_ > kNamed ? "the first " + std::to_string(kNamed) + ": " + named_ : named_;
  const std::string line =
      std::to_string(count_) + " " + std::string(problem_) + " (" + shown + "); " + std::string(consequence_);
  if (level_ == eng::LogType::Warning)
    eng::Debug::LogWarning(line);
  else
    eng::Debug::LogError(line);
}
