#include "ios/ConversionTrackers.h"

#include "engine/Reset.h"

namespace ios {
namespace {
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls = [] {
    eng::OnReset([] { Calls().clear(); });
    return std::vector<std::string>{};
  }();
  return calls;
}
}  // namespace

void ConversionTrackers::StartFirst(const std::string& applicationId) { Calls().push_back("start " + applicationId); }
void ConversionTrackers::ReportDownloadGoal() { Calls().push_back("goal application download"); }
void ConversionTrackers::ReportConversion(const std::string& conversionId, const std::string& label,
                                          const std::string& value, bool repeatable) {
  Calls().push_back("conversion " + conversionId + " " + label + " " + value + (repeatable ? " repeatable" : " once"));
}
const std::vector<std::string>& ConversionTrackers::calls() { return Calls(); }

}  // namespace ios
