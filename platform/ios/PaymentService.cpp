#include "ios/PaymentService.h"

#include "engine/Debug.h"
#include "engine/Reset.h"
#include "engine/SettingsFile.h"
#include "ios/PurchaseKit.h"
#include "ios/RunLoop.h"
#include "ios/ScriptMessages.h"
#include "ios/SynchronousLoad.h"

namespace ios {

namespace {

constexpr double kServicePayTimeout = 10;

std::string ServiceSetting(std::string_view key) { return eng::SettingsFile::Get(PurchaseKit::kSettingsFile, key); }

}  // namespace

PaymentService& PaymentService::Instance() {
  static PaymentService service;
  return service;
}

PaymentService::PaymentService() {
  eng::OnReset([this] { started_ = false; });
}

void PaymentService::Start() { started_ = true; }

bool PaymentService::Pay(const std::string& orderId, int32_t waresId, int64_t payer) {
  if (!started_) {
    eng::Debug::LogError("payment service: asked to pay before it was started; the device plug-in starts it");
    return false;
  }
  if (orderId.empty() || waresId < 1 || payer == 0) {
    eng::Debug::LogError("payment service: an order needs its id, a wares id above 0 and a payer");
    return false;
  }
  const std::string outcome = ServiceSetting(PurchaseKit::kOutcome);
  if (outcome == "hold") return true;
  // The payer decides on the open screen after this call has returned.
  RunLoop::Main().Post([outcome, orderId, payer] {
    ScriptMessages::Send(kResultObject, kResultMethod, Answer(outcome, orderId, payer));
  });
  return true;
}

std::string PaymentService::Answer(const std::string& outcome, const std::string& orderId, int64_t payer) {
  if (outcome == "refuse") return std::string(kRefusedFirst);
  if (outcome == "cancel") return std::string(kRefusedSecond);
  if (outcome == "fail") return std::string(kFailure);
  if (outcome == "odd") return std::string(kOddText);
  const auto paid = SynchronousLoad::Get(ServiceSetting(PurchaseKit::kPayUrl) + std::to_string(payer) + "/" + orderId,
                                         kServicePayTimeout);
  if (!paid.data || *paid.data != "paid") {
    eng::Debug::LogWarning("payment service: the payment did not go through");
    return std::string(kFailure);
  }
  return std::string(kSuccess);
}

}  // namespace ios
