#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/Script.h"

// Receives the PP store's messages by method name on the object kObjectName, kept across
// scenes: its session token (which the splash's PP login reads), its logout, and its payment
// result. The store's native calls do nothing on this build, so none of them arrives from there.
class PPHelper : public eng::Script<PPHelper> {
 public:
  static constexpr std::string_view kObjectName = "PPHelper";
  static constexpr std::string_view kGetTokenKey = "GetTokenKey";
  static constexpr std::string_view kPPLogout = "PPLogout";
  static constexpr std::string_view kPPPayResult = "PPPayResult";

  // The store's session token; never logged.
  static std::string tokenKey;
  // The waiting order's handler; used once.
  static std::function<void(const std::string&)> callback;

  static void Messages(eng::MessageTable<PPHelper>& t);
  // The scene object, made when there is none.
  static void Ensure();

  void GetTokenKey(std::string token);
  void PPLogout();
  void PPPayResult(std::string text);
};
