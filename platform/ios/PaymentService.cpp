/*
 * Turns an order into a result text in two steps: Pay checks the order and reads the planned
 * outcome, then a later run-loop turn has Answer choose the text and sends it by script message.
 * Start has to come first, and again after an engine reset.
 */
#include "ios/PaymentService.h"

#include "engine/Debug.h"
#include "engine/Reset.h"
#include "ios/PaymentRoute.h"
#include "ios/RunLoop.h"
#include "ios/ScriptMessages.h"

namespace ios {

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
  // Read now and carried into the posted turn, so a settings change in between does not alter this
  // order.
  const std::string outcome = PaymentRoute::Outcome();
  // The screen counts as opened, hence true, but no turn is posted and no result follows.
  if (outcome == PaymentRoute::kHold) return true;
  // The payer decides on the open screen after this call has returned.
  RunLoop::Main().Post([outcome, orderId, waresId, payer] {
    ScriptMessages::Send(kResultObject, kResultMethod, Answer(outcome, orderId, waresId, payer));
  });
  return true;
}

std::string PaymentService::Answer(const std::string& outcome, const std::string& orderId, int32_t waresId,
                                   int64_t payer) {
  if (outcome == PaymentRoute::kRefuse) return std::string(kRefusedFirst);
  if (outcome == PaymentRoute::kCancel) return std::string(kRefusedSecond);
  if (outcome == PaymentRoute::kFail) return std::string(kFailure);
  if (outcome == PaymentRoute::kOdd) return std::string(kOddText);
  // An unset or unrecognised outcome also gets here and so counts as approval. The charge blocks
  // this run-loop turn until the route answers or times out.
  switch (PaymentRoute::Charge(payer, orderId, std::to_string(waresId))) {
    case PaymentRoute::Charged::Paid: return std::string(kSuccess);
    case PaymentRoute::Charged::Refused:
      eng::Debug::Log("payment service: the payment route refused order " + orderId);
      return std::string(kFailure);
    case PaymentRoute::Charged::Unknown: break;
  }
  // The money may have gone (the route said why): an answer the game cannot know keeps its
  // order for a later check.
  return std::string(kOddText);
}

}  // namespace ios
