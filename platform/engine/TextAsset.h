#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/Asset.h"

namespace eng {

// A built-in text or binary resource: a file below the resources folder.
class TextAsset : public Asset {
 public:
  explicit TextAsset(std::string content) : content_(std::move(content)) {}
  const std::string& text() const { return content_; }
  const std::string& bytes() const { return content_; }

  // Loads "<resources>/<name>", trying the suffixes ".txt" and ".bytes" after the bare name.
  // Null when missing. A name that could leave the resources folder (empty, absolute, with a
  // ".." component or a backslash) is refused with an error log.
  static std::shared_ptr<TextAsset> Load(std::string_view name);
  static bool IsConfinedName(std::string_view name);

 private:
  std::string content_;
};

}  // namespace eng
