#include "player/login/ServerDetail.h"

#include "core/TextConvert.h"
#include "engine/Debug.h"

namespace {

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
  id = ParseNumber(fields.at(0)).value_or(0);
  name = fields.at(1);
  address = fields.at(2);
  state = ParseNumber(fields.at(3)).value_or(0);
  eng::Debug::Log("Server " + std::to_string(id) + " \"" + name + "\" at " + address + ", state " +
                  std::to_string(state));
}

std::vector<std::string> ServerDetail::SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    fields.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return fields;
}

bool ServerDetail::IsValidRow(const std::vector<std::string>& fields) {
  return fields.size() >= 4 && ParseNumber(fields[0]).has_value() && ParseNumber(fields[3]).has_value();
}

std::vector<ServerDetail> ServerDetail::ParseList(std::string_view text) {
  std::vector<ServerDetail> rows;
  size_t start = 0;
  int lineNumber = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (line.empty()) continue;
    const std::vector<std::string> fields = SplitFields(line);
    if (!IsValidRow(fields)) {
      eng::Debug::LogWarning("Server list line " + std::to_string(lineNumber) + " is not a server; skipped");
      continue;
    }
    rows.emplace_back(fields);
  }
  return rows;
}
