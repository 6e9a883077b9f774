#include "ios/PaymentRoute.h"

#include "engine/SettingsFile.h"
#include "ios/SynchronousLoad.h"

namespace ios {

std::string PaymentRoute::Outcome() { return eng::SettingsFile::Get(kSettingsFile, kOutcome); }

bool PaymentRoute::Charge(int64_t payer, const std::string& orderId) {
  const std::string url = eng::SettingsFile::Get(kSettingsFile, kPayUrl) + std::to_string(payer) + "/" + orderId;
  const auto paid = SynchronousLoad::Get(url, kTimeoutSeconds);
  return paid.data && *paid.data == "paid";
}

}  // namespace ios
