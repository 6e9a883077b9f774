#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/Script.h"
#include "ios/PaymentService.h"

// Receives the second payment service's result text: the native side sends it by engine
// message to the object named "IAppPayManager", method "IAppPayReuslt". Kept across scenes,
// so a result that arrives after a scene change still reaches the order.
class IAppPayManager : public eng::Script<IAppPayManager> {
 public:
  static constexpr std::string_view kObjectName = ios::PaymentService::kResultObject;
  static constexpr std::string_view kIAppPayReuslt = ios::PaymentService::kResultMethod;

  // The waiting order's handler; used once, dropped by an engine reset.
  static std::function<void(const std::string&)> callback;

  static void Messages(eng::MessageTable<IAppPayManager>& t);
  // The scene object, made when there is none.
  static void Ensure();

  void IAppPayReuslt(std::string text);
};
