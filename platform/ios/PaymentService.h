#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ios {

// Our stand-in of the second payment service's library. Started once by the device plug-in,
// then asked to pay an order for a wares id: its payment screen opens, and on a later turn of
// the main run loop the payer decides and the service answers with a result text, sent by
// script message to the object kResultObject, method kResultMethod. The payer is the account
// the game names; an approved payment is charged through PaymentRoute before the success text
// is sent, and only the route's refusal is the failure text; a charge the route answered with
// neither, which may have been paid, gets a text the game cannot know. What the payer does is
// the route's settings' outcome: approve (the default), refuse and cancel (the service's two
// refusal texts), fail (its failure text), odd (a text the game cannot know) or hold (the screen
// stays open and nothing comes back). An engine reset stops the service. Main thread only.
class PaymentService {
 public:
  static constexpr std::string_view kSuccess = "0";
  static constexpr std::string_view kRefusedFirst = "1";
  static constexpr std::string_view kRefusedSecond = "2";
  static constexpr std::string_view kFailure = "-1";
  static constexpr std::string_view kOddText = "E_UNEXPECTED";
  static constexpr const char* kResultObject = "IAppPayManager";
  static constexpr const char* kResultMethod = "IAppPayReuslt";

  static PaymentService& Instance();

  void Start();
  bool started() const { return started_; }
  // Opens the payment screen; false, with nothing opened, before Start, for an empty order id,
  // a wares id below 1 or no payer.
  bool Pay(const std::string& orderId, int32_t waresId, int64_t payer);

 private:
  PaymentService();
  static std::string Answer(const std::string& outcome, const std::string& orderId, int32_t waresId, int64_t payer);

  bool started_ = false;
};

}  // namespace ios
