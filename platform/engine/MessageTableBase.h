#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/MsgArg.h"

namespace eng {

class Component;
class Coroutine;

// The methods of one script class that can be reached by name (messages and coroutines).
class MessageTableBase {
 public:
  using Call = std::function<void(Component&, const MsgArg&)>;
  using Start = std::function<Coroutine(Component&, const MsgArg&)>;

  const Call* FindMessage(std::string_view name) const;
  const Start* FindCoroutine(std::string_view name) const;
  bool HasMessage(std::string_view name) const { return FindMessage(name) != nullptr; }

 protected:
  void CopyFrom(const MessageTableBase& base);
  std::map<std::string, Call, std::less<>> messages_;
  std::map<std::string, Start, std::less<>> coroutines_;
};

}  // namespace eng
