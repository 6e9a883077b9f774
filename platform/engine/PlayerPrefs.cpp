#include "engine/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <variant>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/File.h"

namespace eng {
namespace {

// File layout: a header line "<magic> <version> <entry count>", then one line per entry:
// "<type>\t<escaped key>\t<value>" with type i (int), f (float) or s (escaped string). Escaping
// covers backslash, tab, line feed, carriage return and NUL, so any bytes round-trip. The entry
// count catches a file cut short at a line boundary.
constexpr std::string_view kMagic = "cardclient-prefs";
constexpr int kFormatVersion = 1;
constexpr const char* kFileName = "prefs.txt";
constexpr const char* kTemporarySuffix = ".tmp";

using Value = std::variant<int32_t, float, std::string>;

struct Store {
  std::map<std::string, Value> values;
  bool loaded = false;
  bool memoryOnly = false;
  PlayerPrefs::CommitHook commitHook;
};

Store& TheStore() {
  static Store store;
  return store;
}

void Escape(std::string_view in, std::string& out) {
  for (char c : in) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      default: out += c;
    }
  }
}

std::optional<std::string> Unescape(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out += in[i];
      continue;
    }
    if (++i == in.size()) return std::nullopt;
    switch (in[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case '0': out += '\0'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

template <typename T>
void AppendNumber(T value, std::string& out) {
  char buffer[64];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ec == std::errc() ? ptr : buffer);
}

std::string Serialize(const std::map<std::string, Value>& values) {
  std::string out(kMagic);
  out += ' ';
  AppendNumber(kFormatVersion, out);
  out += ' ';
  AppendNumber(values.size(), out);
  out += '\n';
  for (const auto& [key, value] : values) {
    out += "ifs"[value.index()];
    out += '\t';
    Escape(key, out);
    out += '\t';
    if (auto i = std::get_if<int32_t>(&value)) AppendNumber(*i, out);
    else if (auto f = std::get_if<float>(&value)) AppendNumber(*f, out);
    else Escape(std::get<std::string>(value), out);
    out += '\n';
  }
  return out;
}

// Parses a whole file; an error text on any flaw, so that a damaged file is never half-applied.
std::variant<std::map<std::string, Value>, std::string> Parse(std::string_view text) {
  if (text.empty() || text.back() != '\n') return std::string("the file does not end with a complete line");
  size_t lineEnd = text.find('\n');
  const std::string_view header = text.substr(0, lineEnd);
  const std::string expectedStart = std::string(kMagic) + " " + std::to_string(kFormatVersion) + " ";
  if (header.substr(0, expectedStart.size()) != expectedStart) return std::string("unknown header");
  const auto count = ParseNumber<size_t>(header.substr(expectedStart.size()));
  if (!count) return std::string("bad entry count");

  std::map<std::string, Value> values;
  size_t lineNumber = 1;
  for (size_t start = lineEnd + 1; start < text.size(); start = lineEnd + 1) {
    ++lineNumber;
    lineEnd = text.find('\n', start);
    const std::string_view line = text.substr(start, lineEnd - start);
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab1 != 1 || tab2 == std::string_view::npos) return where + "malformed entry";
    auto key = Unescape(line.substr(tab1 + 1, tab2 - tab1 - 1));
    if (!key) return where + "bad escape in key";
    const std::string_view raw = line.substr(tab2 + 1);
    Value value;
    if (line[0] == 'i') {
      auto v = ParseNumber<int32_t>(raw);
      if (!v) return where + "bad integer";
      value = *v;
    } else if (line[0] == 'f') {
      auto v = ParseNumber<float>(raw);
      if (!v) return where + "bad float";
      value = *v;
    } else if (line[0] == 's') {
      auto v = Unescape(raw);
      if (!v) return where + "bad escape in value";
      value = std::move(*v);
    } else {
      return where + "unknown value type";
    }
    if (!values.emplace(std::move(*key), std::move(value)).second) return where + "repeated key";
  }
  if (values.size() != *count) return std::string("entry count does not match the header");
  return values;
}

void EnsureLoaded() {
  Store& store = TheStore();
  if (store.loaded) return;
  store.loaded = true;
  if (store.memoryOnly) return;
  const std::string path = PlayerPrefs::FilePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  auto content = File::ReadAllText(path);
  if (!content) {
    Debug::LogError("preferences: cannot read " + path + "; starting empty");
    return;
  }
  auto parsed = Parse(*content);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    Debug::LogError("preferences: " + path + " is damaged (" + *error + "); starting empty");
    return;
  }
  store.values = std::move(std::get<0>(parsed));
}

template <typename T>
T Get(const std::string& key, T defaultValue) {
  EnsureLoaded();
  const auto& values = TheStore().values;
  auto it = values.find(key);
  if (it == values.end()) return defaultValue;
  if (auto v = std::get_if<T>(&it->second)) return *v;
  return defaultValue;
}

template <typename T>
void Set(const std::string& key, T value) {
  EnsureLoaded();
  TheStore().values.insert_or_assign(key, Value(std::move(value)));
}

bool WriteAllAndSync(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return ::fsync(fd) == 0;
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) { return Get(key, defaultValue); }
void PlayerPrefs::SetInt(const std::string& key, int32_t value) { Set(key, value); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return Get(key, defaultValue); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Set(key, value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Get(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

bool PlayerPrefs::HasKey(const std::string& key) {
  EnsureLoaded();
  return TheStore().values.count(key) != 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  EnsureLoaded();
  TheStore().values.erase(key);
}

void PlayerPrefs::DeleteAll() {
  EnsureLoaded();
  TheStore().values.clear();
}

std::string PlayerPrefs::FilePath() { return Application::persistentDataPath() + "/" + kFileName; }

bool PlayerPrefs::Save() {
  EnsureLoaded();
  Store& store = TheStore();
  if (store.memoryOnly) return true;
  const std::string folder = Application::persistentDataPath();
  const std::string path = FilePath();
  const std::string temporary = path + kTemporarySuffix;
  auto fail = [&](const std::string& what) {
    Debug::LogError("preferences: cannot save " + path + ": " + what);
    ::unlink(temporary.c_str());
    return false;
  };

  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail("cannot create the folder (" + ec.message() + ")");
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail(std::strerror(errno));
  const bool written = WriteAllAndSync(fd, Serialize(store.values));
  const int writeErrno = errno;
  if (::close(fd) != 0 || !written) return fail(std::strerror(written ? errno : writeErrno));
  if (store.commitHook && !store.commitHook(temporary)) return false;
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail(std::strerror(errno));
  SyncFolder(folder);
  return true;
}

void PlayerPrefs::ResetForTests(bool memoryOnly) {
  Store& store = TheStore();
  store.values.clear();
  store.loaded = false;
  store.memoryOnly = memoryOnly;
  store.commitHook = nullptr;
}

std::vector<std::string> PlayerPrefs::KeysForTests() {
  EnsureLoaded();
  std::vector<std::string> keys;
  for (const auto& entry : TheStore().values) keys.push_back(entry.first);
  return keys;
}

void PlayerPrefs::SetCommitHookForTests(CommitHook hook) { TheStore().commitHook = std::move(hook); }

}  // namespace eng
