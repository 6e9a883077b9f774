#include "engine/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/File.h"

namespace eng {
namespace {

// File layout: a header line "<magic> <version> <entry count> <check>", then one line per entry:
// "<type>\t<escaped key>\t<value>\t<check>" with type i (int), f (float) or s (escaped string), and
// check the CRC-32 of the line before its last tab, in eight hex digits, so that a changed byte is
// never read as a value that was written. Escaping covers backslash, tab, line feed, carriage
// return and NUL, so any bytes round-trip and a raw CR can only be a line end another tool added.
// The entry count catches a file cut short at a line boundary. Version 1 files (no checks) still
// read.
constexpr std::string_view kMagic = "cardclient-prefs";
constexpr int kFormatVersion = 2;
constexpr int kUncheckedVersion = 1;
constexpr const char* kFileName = "prefs.txt";
constexpr const char* kTemporarySuffix = ".tmp";
// A damaged file is kept beside the store as "prefs.damaged-<n>.txt", n counting up.
constexpr const char* kDamagedPrefix = "prefs.damaged-";
constexpr const char* kDamagedSuffix = ".txt";

using Value = std::variant<int32_t, float, std::string>;

struct Store {
  std::map<std::string, Value> values;
  bool loaded = false;
  bool memoryOnly = false;
  // A value changed since the file was last written.
  bool changed = false;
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

uint32_t Crc32(std::string_view data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

constexpr size_t kCheckDigits = 8;

// Ends the line that starts at lineStart with its check.
void AppendCheck(std::string& out, size_t lineStart) {
  char check[kCheckDigits + 1];
  std::snprintf(check, sizeof check, "%08x", Crc32(std::string_view(out).substr(lineStart)));
  out += '\t';
  out.append(check, kCheckDigits);
  out += '\n';
}

// The line without its check when the check matches; nullopt when it does not.
std::optional<std::string_view> Checked(std::string_view line) {
  const size_t tab = line.rfind('\t');
  if (tab == std::string_view::npos || line.size() - tab - 1 != kCheckDigits) return std::nullopt;
  const std::string_view digits = line.substr(tab + 1);
  uint32_t check = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), check, 16);
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
  const std::string_view body = line.substr(0, tab);
  if (Crc32(body) != check) return std::nullopt;
  return body;
}

std::string Serialize(const std::map<std::string, Value>& values) {
  std::string out(kMagic);
  out += ' ';
  AppendNumber(kFormatVersion, out);
  out += ' ';
  AppendNumber(values.size(), out);
  AppendCheck(out, 0);
  for (const auto& [key, value] : values) {
    const size_t lineStart = out.size();
    out += "ifs"[value.index()];
    out += '\t';
    Escape(key, out);
    out += '\t';
    if (auto i = std::get_if<int32_t>(&value))
      AppendNumber(*i, out);
    else if (auto f = std::get_if<float>(&value))
      AppendNumber(*f, out);
    else
      Escape(std::get<std::string>(value), out);
    AppendCheck(out, lineStart);
  }
  return out;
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

struct Parsed {
  std::map<std::string, Value> values;
  // What could not be taken, one text per flaw; empty for a sound file.
  std::vector<std::string> lost;
};

// The key of an entry line, when that much of it is readable; for naming what was lost.
std::string KeyOf(std::string_view line) {
  if (line.size() < 2 || line[1] != '\t') return {};
  std::string_view rest = line.substr(2);
  auto key = Unescape(rest.substr(0, rest.find('\t')));
  return key ? " (key '" + *key + "')" : std::string();
}

// One entry line, "<type>\t<key>\t<value>" (its check already taken off); an error text when it
// is malformed.
std::optional<std::string> ParseEntry(std::string_view line, std::string& key, Value& value) {
  const size_t tab1 = line.find('\t');
  const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
  if (tab1 != 1 || tab2 == std::string_view::npos) return "malformed entry";
  const std::string_view raw = line.substr(tab2 + 1);
  // The writer escapes these, so a raw one is damage.
  if (raw.find_first_of(std::string_view("\t\r\0", 3)) != std::string_view::npos ||
      line.substr(0, tab2).find_first_of(std::string_view("\r\0", 2)) != std::string_view::npos)
    return "stray control byte";
  auto readKey = Unescape(line.substr(tab1 + 1, tab2 - tab1 - 1));
  if (!readKey) return "bad escape in key";
  key = std::move(*readKey);
  if (line[0] == 'i') {
    auto v = ParseNumber<int32_t>(raw);
    if (!v) return "bad integer";
    value = *v;
  } else if (line[0] == 'f') {
    auto v = ParseNumber<float>(raw);
    if (!v) return "bad float";
    value = *v;
  } else if (line[0] == 's') {
    auto v = Unescape(raw);
    if (!v) return "bad escape in value";
    value = std::move(*v);
  } else {
    return "unknown value type";
  }
  return std::nullopt;
}

// The entry count of a header line and whether its entries carry checks; nullopt for an unknown
// or damaged header.
struct Header {
  size_t count = 0;
  bool checked = false;
};
std::optional<Header> ParseHeader(std::string_view line) {
  for (const int version : {kFormatVersion, kUncheckedVersion}) {
    const bool checked = version == kFormatVersion;
    std::string_view body = line;
    if (checked) {
      auto sound = Checked(line);
      if (!sound) continue;
      body = *sound;
    }
    const std::string expectedStart = std::string(kMagic) + " " + std::to_string(version) + " ";
    if (body.substr(0, expectedStart.size()) != expectedStart) continue;
    if (auto count = ParseNumber<size_t>(body.substr(expectedStart.size()))) return Header{*count, checked};
  }
  return std::nullopt;
}

// Takes every complete, well-formed entry, so that a damaged file gives up only what is broken.
// Lines may end in CR LF (a copy through another system's tools): the CR is not part of the line.
Parsed Parse(std::string_view text) {
  Parsed out;
  if (text.empty()) {
    out.lost.push_back("the file is empty");
    return out;
  }
  std::optional<Header> header;
  // Keys met twice with different values: neither can be told to be the one written.
  std::set<std::string> contested;
  bool uncheckedDamagedHeader = false;
  size_t lineNumber = 0;
  size_t entryLines = 0;
  for (size_t start = 0; start < text.size();) {
    ++lineNumber;
    const size_t lineEnd = text.find('\n', start);
    const bool complete = lineEnd != std::string_view::npos;
    std::string_view line = text.substr(start, complete ? lineEnd - start : std::string_view::npos);
    start = complete ? lineEnd + 1 : text.size();
    if (complete && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string where = "line " + std::to_string(lineNumber);
    if (lineNumber == 1) {
      if (complete) header = ParseHeader(line);
      // Without a sound header the entries must carry sound checks, as an unchecked reading of a
      // damaged line could take a changed value; unless the header still names the old format.
      uncheckedDamagedHeader =
          !header && line.starts_with(std::string(kMagic) + " " + std::to_string(kUncheckedVersion) + " ");
      if (!header) out.lost.push_back(where + ": unknown header");
      if (header || !complete) continue;
      // Without a header the lines below may still be entries.
    }
    ++entryLines;
    if (!complete) {
      out.lost.push_back(where + KeyOf(line) + ": cut short");
      continue;
    }
    std::string_view body = line;
    if (header ? header->checked : !uncheckedDamagedHeader) {
      auto sound = Checked(line);
      if (!sound) {
        out.lost.push_back(where + KeyOf(line) + ": damaged (check does not match)");
        continue;
      }
      body = *sound;
    }
    std::string key;
    Value value;
    if (auto error = ParseEntry(body, key, value)) {
      out.lost.push_back(where + KeyOf(body) + ": " + *error);
      continue;
    }
    const std::string named = where + " (key '" + key + "')";
    if (contested.count(key) != 0) {
      out.lost.push_back(named + ": repeated with another value, dropped");
      continue;
    }
    auto [it, added] = out.values.emplace(key, value);
    if (added) continue;
    if (it->second == value) {
      out.lost.push_back(named + ": repeated, same value");
    } else {
      out.values.erase(it);
      contested.insert(key);
      out.lost.push_back(named + ": repeated with another value, both dropped");
    }
  }
  if (header && entryLines < header->count)
    out.lost.push_back(std::to_string(header->count - entryLines) + " of " + std::to_string(header->count) +
                       " entries missing at the end");
  else if (header && entryLines > header->count)
    out.lost.push_back("more entries than the header counts");
  return out;
}

// Moves a damaged store file aside under a name no later one takes; the kept path, or empty
// when it could not be moved.
std::string KeepAside(const std::string& path) {
  const std::string folder = Application::persistentDataPath();
  for (int serial = 1; serial < 10000; ++serial) {
    const std::string aside = folder + "/" + kDamagedPrefix + std::to_string(serial) + kDamagedSuffix;
    std::error_code ec;
    if (std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found) continue;
    if (::rename(path.c_str(), aside.c_str()) != 0) return {};
    SyncFolder(folder);
    return aside;
  }
  return {};
}

std::string KeptText(const std::string& aside) {
  return aside.empty() ? "it could not be moved aside and will be replaced by the next save" : "kept as " + aside;
}

void EnsureLoaded() {
  Store& store = TheStore();
  if (store.loaded) return;
  store.loaded = true;
  if (store.memoryOnly) return;
  const std::string path = PlayerPrefs::FilePath();
  std::error_code ec;
  if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) return;
  auto content = std::filesystem::is_regular_file(path, ec) ? File::ReadAllText(path) : std::nullopt;
  if (!content) {
    const std::string aside = KeepAside(path);
    Debug::LogError("preferences: cannot read " + path + "; " + KeptText(aside) + "; every stored value is lost");
    return;
  }
  Parsed parsed = Parse(*content);
  store.values = std::move(parsed.values);
  if (parsed.lost.empty()) return;
  const std::string aside = KeepAside(path);
  std::string lost;
  for (const std::string& flaw : parsed.lost) lost += (lost.empty() ? "" : "; ") + flaw;
  Debug::LogError("preferences: " + path + " is damaged; " + KeptText(aside) + "; " +
                  std::to_string(store.values.size()) + " entries read, lost: " + lost);
  // What was salvaged is written back now: a crash before the next change must not find no file.
  if (!store.values.empty()) PlayerPrefs::Save();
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
  Store& store = TheStore();
  Value next(std::move(value));
  auto it = store.values.find(key);
  if (it != store.values.end() && it->second == next) return;
  store.values.insert_or_assign(key, std::move(next));
  store.changed = true;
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
  if (TheStore().values.erase(key) != 0) TheStore().changed = true;
}

void PlayerPrefs::DeleteAll() {
  EnsureLoaded();
  Store& store = TheStore();
  if (store.values.empty()) return;
  store.values.clear();
  store.changed = true;
}

std::string PlayerPrefs::FilePath() { return Application::persistentDataPath() + "/" + kFileName; }

bool PlayerPrefs::Save() {
  EnsureLoaded();
  Store& store = TheStore();
  if (store.memoryOnly) return true;
  // Cleared first: a failed write is retried at the next change or save, not every frame.
  store.changed = false;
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

bool PlayerPrefs::SaveIfChanged() {
  Store& store = TheStore();
  if (!store.changed || store.memoryOnly) return true;
  return Save();
}

void PlayerPrefs::ResetForTests(bool memoryOnly) {
  Store& store = TheStore();
  store.values.clear();
  store.loaded = false;
  store.memoryOnly = memoryOnly;
  store.changed = false;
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
