/*
 * Records tracker calls as text lines in one process-wide list that every method here appends to
 * or hands out. The list is created on first use, and that same moment registers the handler that
 * empties it on an engine reset.
 */
#include "ios/ConversionTrackers.h"

#include "engine/Reset.h"

namespace ios {
namespace {
std::vector<std::string>& TrackerCalls() {
  static std::vector<std::string> calls = [] {
    eng::OnReset([] { TrackerCalls().clear(); });
    return std::vector<std::string>{};
  }();
  return calls;
}
}  // namespace

void ConversionTrackers::StartFirst(const std::string& applicationId) {
  TrackerCalls().push_back("start " + applicationId);
}
void ConversionTrackers::ReportDownloadGoal() { TrackerCalls().push_back("goal application download"); }
void ConversionTrackers::ReportConversion(const std::string& conversionId, const std::string& label,
                                          const std::string& value, bool repeatable) {
  // Id "7", label "buy", value "1.0" and repeatable false give "conversion 7 buy 1.0 once"; spaces
  // inside an argument are not escaped.
  TrackerCalls().push_back("conversion " + conversionId + " " + label + " " + value +
                           (repeatable ? " repeatable" : " once"));
}
const std::vector<std::string>& ConversionTrackers::calls() { return TrackerCalls(); }

}  // namespace ios
