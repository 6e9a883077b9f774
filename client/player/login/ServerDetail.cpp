/*
 * Turns the text of a server list into rows. ParseList cuts it at newlines, SplitFields cuts each
 * line at tabs, and IsValidRow and IsUsableAddress decide whether the constructor may run on the
 * fields. A line that fails either check is logged and dropped, and reading goes on with the next.
 */
#include "player/login/ServerDetail.h"

#include "core/LogText.h"
#include "core/TextConvert.h"
#include "engine/Debug.h"

namespace {

// Text that is no number and a number that does not fit both come back as an empty optional, so
// callers test a value instead of catching.
std::optional<int32_t> ParseNumber(const std::string& text) {
  try {
    return TextConvert::ParseInt32(text);
  } catch (const TextConvert::FormatException&) {
    return std::nullopt;
  } catch (const TextConvert::OverflowException&) {
    return std::nullopt;
  }
}

}  // namespace

ServerDetail::ServerDetail() = default;

ServerDetail::ServerDetail(const std::vector<std::string>& fields) {
  // at() throws when there are fewer than four fields, so IsValidRow has to pass first. A number
  // that does not parse becomes 0, which as a state means Hidden.
  id = ParseNumber(fields.at(0)).value_or(0);
  name = fields.at(1);
  address = fields.at(2);
  state = ParseNumber(fields.at(3)).value_or(0);
  eng::Debug::Log("Server " + std::to_string(id) + " \"" + LogText::Escaped(name) + "\" at " +
                  LogText::Escaped(address) + ", state " + std::to_string(state));
}

std::vector<std::string> ServerDetail::SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    // Empty fields are kept, so positions stay fixed: "1", tab, tab, "x" gives three fields with
    // an empty second one.
    fields.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return fields;
}

bool ServerDetail::IsValidRow(const std::vector<std::string>& fields) {
  return fields.size() >= 4 && ParseNumber(fields[0]).has_value() && ParseNumber(fields[3]).has_value();
}

bool ServerDetail::IsUsableAddress(std::string_view address) {
  for (const char c : address) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
    // refused as control characters.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  }
  std::string_view rest;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (address.substr(0, scheme.size()) == scheme) rest = address.substr(scheme.size());
  }
  if (rest.empty()) return false;
  const std::string_view authority = rest.substr(0, rest.find('/'));
  size_t colon = authority.rfind(':');
  // In a bracketed host without a port, such as "[::1]", the last colon belongs to the host and
  // starts no port.
  if (!authority.empty() && authority.back() == ']') colon = std::string_view::npos;
  const std::string_view host = authority.substr(0, colon);
  if (host.empty()) return false;
  for (const char c : authority) {
    if (c == '@' || c == '?' || c == '#' || c == '\\') return false;
  }
  if (colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (const char c : port) {
      if (c < '0' || c > '9') return false;
    }
  }
  return true;
}

std::vector<ServerDetail> ServerDetail::ParseList(std::string_view text) {
  text = TextConvert::WithoutByteOrderMark(text);
  std::vector<ServerDetail> rows;
  size_t start = 0;
  int lineNumber = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // For a last line without a newline this moves start past the end of the text, which ends the
    // loop.
    start = end + 1;
    ++lineNumber;
    if (line.empty()) continue;
    const std::vector<std::string> fields = SplitFields(line);
    if (!IsValidRow(fields)) {
      eng::Debug::LogWarning("Server list line " + std::to_string(lineNumber) + " is not a server; skipped");
      continue;
    }
    if (!IsUsableAddress(fields[2])) {
      eng::Debug::LogError("Server list line " + std::to_string(lineNumber) + " (server \"" +
                           LogText::Escaped(fields[1]) + "\") has no usable address; it is left out");
      continue;
    }
    rows.emplace_back(fields);
  }
  return rows;
}
