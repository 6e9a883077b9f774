#pragma once
#include <string>
#include <vector>

namespace ios {

// The two install-conversion trackers' libraries. Their inner working is not built: each call
// is recorded as one line ("start <app id>", "goal application download",
// "conversion <id> <label> <value> repeatable|once"). An engine reset empties the record.
class ConversionTrackers {
 public:
  static void StartFirst(const std::string& applicationId);
  static void ReportDownloadGoal();
  static void ReportConversion(const std::string& conversionId, const std::string& label, const std::string& value,
                               bool repeatable);
  static const std::vector<std::string>& calls();
};

}  // namespace ios
