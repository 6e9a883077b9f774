#pragma once
#include <functional>
#include <string>

namespace ios {

// Native code's way to call a script method by name on a scene object, with one text argument.
// The client wires the handler to the engine's SendMessage; without a handler the message is
// dropped with a warning. An engine reset removes the handler.
class ScriptMessages {
 public:
  using Handler = std::function<void(const std::string& object, const std::string& method, const std::string& text)>;

  static void SetHandler(Handler handler);
  static void Send(const std::string& object, const std::string& method, const std::string& text);
};

}  // namespace ios
