#include "SampleTables.h"

#include <charconv>
#include <fstream>

std::vector<int32_t> SampleTables::Ids(const std::string& tablesDir, const std::string& name) {
  std::vector<int32_t> ids;
  std::ifstream in(tablesDir + "/" + name + ".txt", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    const std::string first = line.substr(0, line.find('\t'));
    int32_t id = 0;
    const auto [ptr, ec] = std::from_chars(first.data(), first.data() + first.size(), id);
    if (ec == std::errc() && ptr == first.data() + first.size() && !first.empty()) ids.push_back(id);
  }
  return ids;
}
