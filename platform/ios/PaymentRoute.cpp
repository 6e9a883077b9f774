#include "ios/PaymentRoute.h"

#include "engine/SettingsFile.h"
#include "ios/SynchronousLoad.h"

namespace ios {

std::string PaymentRoute::Outcome() { return eng::SettingsFile::Get(kSettingsFile, kOutcome); }
std::string PaymentRoute::Style() { return eng::SettingsFile::Get(kSettingsFile, kIapStyle); }

PaymentRoute::Charged PaymentRoute::Charge(int64_t payer, const std::string& orderId, const std::string& productId) {
  std::string url = eng::SettingsFile::Get(kSettingsFile, kPayUrl);
  url.append(std::to_string(payer)).append("/").append(orderId).append("/").append(productId);
  const auto paid = SynchronousLoad::Get(url, kTimeoutSeconds);
  if (!paid.data) return Charged::Unknown;
  return *paid.data == "paid" ? Charged::Paid : Charged::Refused;
}

}  // namespace ios
