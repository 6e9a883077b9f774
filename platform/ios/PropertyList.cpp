/*
 * Turns a property list into a map in one forward pass: Reader hands out tags and element text
 * from a moving position, and Parse checks that they come in the expected order. Failure travels
 * as an empty optional, which compares unequal to any tag name, so broken markup ends in the same
 * refusals as a wrong tag. ReadFile only loads the text and passes it on to Parse.
 */
#include "ios/PropertyList.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ios {
namespace {

// Reads one element at a time from the markup, skipping the prolog, comments and blanks.
class Reader {
 public:
  // Holds a reference, not a copy: the text must outlive the reader.
  explicit Reader(const std::string& xml) : xml_(xml) {}

  // The next tag's name ("/name" for a closing tag, "name/" for an empty one); none at the end
  // or on broken markup.
  std::optional<std::string> NextTag() {
    for (;;) {
      SkipBlanks();
      if (pos_ >= xml_.size() || xml_[pos_] != '<') return std::nullopt;
      // Tested before the general "<!" case, since a comment may contain '>' and must be skipped
      // up to its own end marker.
      if (xml_.compare(pos_, 4, "<!--") == 0) {
        if (!SkipPast("-->")) return std::nullopt;
        continue;
      }
      if (xml_.compare(pos_, 2, "<?") == 0) {
        if (!SkipPast("?>")) return std::nullopt;
        continue;
      }
      if (xml_.compare(pos_, 2, "<!") == 0) {
        if (!SkipPast(">")) return std::nullopt;
        continue;
      }
      const size_t end = xml_.find('>', pos_);
      if (end == std::string::npos) return std::nullopt;
      std::string tag = xml_.substr(pos_ + 1, end - pos_ - 1);
      pos_ = end + 1;
      // Attributes (the plist version) carry nothing this reader needs.
      const bool empty = !tag.empty() && tag.back() == '/';
      // The slash comes off before the attributes are cut and is put back afterwards, so an empty
      // element with attributes still ends in "/". An opening plist tag with a version attribute
      // comes out as plain "plist".
      if (empty) tag.pop_back();
      tag = tag.substr(0, tag.find_first_of(" \t\r\n"));
      return empty ? tag + "/" : tag;
    }
  }

  // The text up to the closing tag of `name`, entities decoded.
  std::optional<std::string> TextUntilClose(const std::string& name) {
    const std::string close = "</" + name + ">";
    const size_t end = xml_.find(close, pos_);
    if (end == std::string::npos) return std::nullopt;
    const std::string raw = xml_.substr(pos_, end - pos_);
    pos_ = end + close.size();
    // A '<' before the closing tag means a nested element or a comment inside the value, which is
    // refused.
    if (raw.find('<') != std::string::npos) return std::nullopt;
    return Decode(raw);
  }

  bool AtEnd() {
    SkipBlanks();
    return pos_ >= xml_.size();
  }

 private:
  void SkipBlanks() {
    while (pos_ < xml_.size() && std::isspace(static_cast<unsigned char>(xml_[pos_]))) ++pos_;
  }
  bool SkipPast(const char* marker) {
    const size_t end = xml_.find(marker, pos_);
    if (end == std::string::npos) return false;
    pos_ = end + std::char_traits<char>::length(marker);
    return true;
  }
  static std::optional<std::string> Decode(const std::string& raw) {
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    // One pass, so decoded output is not decoded again: "&amp;lt;" becomes "&lt;" and not "<".
    for (size_t i = 0; i < raw.size();) {
      if (raw[i] != '&') {
        out += raw[i++];
        continue;
      }
      bool known = false;
      for (const auto& [entity, ch] : kEntities) {
        if (raw.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
          out += ch;
          i += std::char_traits<char>::length(entity);
          known = true;
          break;
        }
      }
      // A bare '&' or a numeric character reference matches no entry and makes the text
      // unreadable.
      if (!known) return std::nullopt;
    }
    return out;
  }

  const std::string& xml_;
  size_t pos_ = 0;
};

std::optional<long long> ParseInteger(const std::string& text) {
  // Without this test an empty text would pass as 0, because strtoll would stop at once on the
  // terminator.
  if (text.empty()) return std::nullopt;
  // strtoll sets errno on overflow but does not clear it on success, so an older error would look
  // like a failure here.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // Refuses numbers out of range and trailing characters: "12a" stops at 'a' and gives none.
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

}  // namespace

std::optional<PropertyList::Dictionary> PropertyList::Parse(const std::string& xml) {
  Reader reader(xml);
  if (reader.NextTag() != "plist") return std::nullopt;
  const auto root = reader.NextTag();
  Dictionary dict;
  // An empty dictionary written as a single tag has no closing "/dict", so the end of the list is
  // checked here.
  if (root == "dict/") {
    if (reader.NextTag() != "/plist" || !reader.AtEnd()) return std::nullopt;
    return dict;
  }
  if (root != "dict") return std::nullopt;
  for (;;) {
    const auto tag = reader.NextTag();
    if (tag == "/dict") break;
    if (tag != "key") return std::nullopt;
    const auto key = reader.TextUntilClose("key");
    if (!key) return std::nullopt;
    const auto type = reader.NextTag();
    if (type == "string/") {
      // An empty string element has no closing tag to read up to, so it is stored directly. As
      // with the other values, a repeated key keeps the last one.
      dict[*key] = std::string();
    } else if (type == "string") {
      const auto text = reader.TextUntilClose("string");
      if (!text) return std::nullopt;
      dict[*key] = *text;
    } else if (type == "integer") {
      const auto text = reader.TextUntilClose("integer");
      const auto number = text ? ParseInteger(*text) : std::nullopt;
      if (!number) return std::nullopt;
      dict[*key] = *number;
    } else {
      return std::nullopt;
    }
  }
  // The closing tag must be followed by nothing but blanks; trailing content refuses the whole
  // list.
  if (reader.NextTag() != "/plist" || !reader.AtEnd()) return std::nullopt;
  return dict;
}

std::optional<PropertyList::Dictionary> PropertyList::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str());
}

std::string PropertyList::Text(const Value& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  return std::to_string(std::get<long long>(value));
}

}  // namespace ios
