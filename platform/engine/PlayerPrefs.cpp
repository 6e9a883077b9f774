#include "engine/PlayerPrefs.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/SafeFile.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/File.h"

namespace eng {
namespace {

// File layout: a header line "<magic> <version> <entry count> <save serial>", then one line per
// entry: "<type>\t<escaped key>\t<value>", each line ended by a tab and the CRC-32 of the line
// before it in eight hex digits, so that a changed byte is never read as a value that was written.
// Types: i (int), f (float), s (escaped string), and in the kept file n, a kept key that holds
// nothing (its value empty). An entry of a type this build does not know (a newer build's) is
// kept as it was read and written back so: a checked line of any type name, its value as it
// stands. Escaping covers backslash, tab, line feed, carriage return and NUL,
// so any bytes round-trip and a raw CR can only be a line end another tool added. The entry count
// catches a file cut short at a line boundary; the save serial, the same in the two files of one
// save, tells which copy is newer. Version 2 files (no serial) and version 1 files (no checks)
// still read.
constexpr std::string_view kMagic = "cardclient-prefs";
constexpr int kFormatVersion = 3;
constexpr int kUnnumberedVersion = 2;
constexpr int kUncheckedVersion = 1;
constexpr const char* kFileName = "prefs.txt";
constexpr const char* kKeptFileName = "prefs.kept.txt";
// The player's own: nobody else on the device reads them.
constexpr mode_t kFileMode = 0600;
// A damaged file is kept beside the store as "<prefix><n>.txt", n counting up.
constexpr const char* kDamagedPrefix = "prefs.damaged-";
constexpr const char* kKeptDamagedPrefix = "prefs.kept.damaged-";
constexpr const char* kDamagedSuffix = ".txt";
// A damage report names this many flaws and counts the rest; a key in it at most this long.
constexpr size_t kNamedFlaws = 5;
constexpr size_t kNamedKeyLength = 40;

// An entry of a type this build does not know: its type name and its value text as the file
// holds them (escaped), both written back unchanged.
struct Unknown {
  std::string type;
  std::string text;
  bool operator==(const Unknown&) const = default;
};

using Value = std::variant<int32_t, float, std::string, Unknown>;
// An entry as a file gives it: a value, or a kept key recorded as holding nothing.
using Entry = std::optional<Value>;

struct Store {
  std::map<std::string, Value> values;
  // The keys whose values the kept file holds too.
  std::set<std::string> kept;
  bool loaded = false;
  bool memoryOnly = false;
  // A value changed since the files were last written.
  bool changed = false;
  // The last save's serial; the next save writes one more.
  uint64_t serial = 0;
  // What the load could not tell for sure of the kept keys, until somebody is told.
  struct Doubt {
    bool any = false;
    // Neither copy was whole: a key read from neither may have lost its value.
    bool neitherWhole = false;
    std::set<std::string> read;
    // Whole copies of one save that hold other values for these.
    std::set<std::string> disagreeing;
  } doubt;
  // Keys set or deleted since the files were last written.
  std::set<std::string> unsaved;
  // The failure the last failed save logged; empty after a save that succeeded.
  std::string lastFailure;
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

void AppendHeader(std::string& out, size_t count, uint64_t serial) {
  out.append(kMagic);
  out += ' ';
  AppendNumber(kFormatVersion, out);
  out += ' ';
  AppendNumber(count, out);
  out += ' ';
  AppendNumber(serial, out);
  AppendCheck(out, 0);
}

// One entry line; a null value records a kept key that holds nothing.
void AppendEntry(std::string& out, const std::string& key, const Value* value) {
  const size_t lineStart = out.size();
  const auto* unknown = value ? std::get_if<Unknown>(value) : nullptr;
  if (unknown)
    out += unknown->type;
  else
    out += value ? "ifs"[value->index()] : 'n';
  out += '\t';
  Escape(key, out);
  out += '\t';
  if (!value)
    ;
  else if (auto i = std::get_if<int32_t>(value))
    AppendNumber(*i, out);
  else if (auto f = std::get_if<float>(value))
    AppendNumber(*f, out);
  else if (unknown)
    out += unknown->text;
  else
    Escape(std::get<std::string>(*value), out);
  AppendCheck(out, lineStart);
}

std::string Serialize(const std::map<std::string, Value>& values, uint64_t serial) {
  std::string out;
  AppendHeader(out, values.size(), serial);
  for (const auto& [key, value] : values) AppendEntry(out, key, &value);
  return out;
}

// The kept keys' entries: each one's value, or that it holds nothing.
std::string SerializeKept(const std::map<std::string, Value>& values, const std::set<std::string>& kept,
                          uint64_t serial) {
  std::string out;
  AppendHeader(out, kept.size(), serial);
  for (const std::string& key : kept) {
    const auto it = values.find(key);
    AppendEntry(out, key, it != values.end() ? &it->second : nullptr);
  }
  return out;
}

struct Parsed {
  std::map<std::string, Entry> entries;
  // The save serial of a sound header that has one.
  std::optional<uint64_t> serial;
  // What could not be taken, one text per flaw; empty for a sound file.
  std::vector<std::string> lost;
};

// A key as a report names it: bounded, control bytes shown as '?', so that a damaged file cannot
// make a huge or broken log line.
std::string Quoted(std::string_view key) {
  std::string out = "'";
  for (char c : key.substr(0, kNamedKeyLength)) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  if (key.size() > kNamedKeyLength) out += "...";
  return out + "'";
}

std::string Named(std::string_view key) { return " (key " + Quoted(key) + ")"; }

// The key of an entry line, when that much of it is readable; for naming what was lost.
std::string KeyOf(std::string_view line) {
  if (line.size() < 2 || line[1] != '\t') return {};
  std::string_view rest = line.substr(2);
  auto key = Unescape(rest.substr(0, rest.find('\t')));
  return key ? Named(*key) : std::string();
}

// One entry line, "<type>\t<key>\t<value>" (its check already taken off); an error text when it
// is malformed. Only a checked line can be of a type this build does not know: without a check,
// an unknown type is damage.
std::optional<std::string> ParseEntry(std::string_view line, bool checked, std::string& key, Entry& entry) {
  const size_t tab1 = line.find('\t');
  const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
  if (tab1 == 0 || tab1 == std::string_view::npos || tab2 == std::string_view::npos) return "malformed entry";
  if (tab1 != 1 && !checked) return "malformed entry";
  const std::string_view raw = line.substr(tab2 + 1);
  // The writer escapes these, so a raw one is damage.
  if (raw.find_first_of(std::string_view("\t\r\0", 3)) != std::string_view::npos ||
      line.substr(0, tab2).find_first_of(std::string_view("\r\0", 2)) != std::string_view::npos)
    return "stray control byte";
  auto readKey = Unescape(line.substr(tab1 + 1, tab2 - tab1 - 1));
  if (!readKey) return "bad escape in key";
  key = std::move(*readKey);
  const std::string_view type = line.substr(0, tab1);
  if (type == "i") {
    auto v = ParseNumber<int32_t>(raw);
    if (!v) return "bad integer";
    entry = *v;
  } else if (type == "f") {
    auto v = ParseNumber<float>(raw);
    if (!v) return "bad float";
    entry = *v;
  } else if (type == "s") {
    auto v = Unescape(raw);
    if (!v) return "bad escape in value";
    entry = std::move(*v);
  } else if (type == "n") {
    if (!raw.empty()) return "a value for a key that holds nothing";
    entry = std::nullopt;
  } else if (checked) {
    entry = Unknown{std::string(type), std::string(raw)};
  } else {
    return "unknown value type";
  }
  return std::nullopt;
}

// The entry count of a header line, whether its entries carry checks and its save serial;
// nullopt for an unknown or damaged header.
struct Header {
  size_t count = 0;
  bool checked = false;
  std::optional<uint64_t> serial;
};
std::optional<Header> ParseHeader(std::string_view line) {
  for (const int version : {kFormatVersion, kUnnumberedVersion, kUncheckedVersion}) {
    const bool checked = version != kUncheckedVersion;
    std::string_view body = line;
    if (checked) {
      auto sound = Checked(line);
      if (!sound) continue;
      body = *sound;
    }
    const std::string expectedStart = std::string(kMagic) + " " + std::to_string(version) + " ";
    if (body.substr(0, expectedStart.size()) != expectedStart) continue;
    std::string_view rest = body.substr(expectedStart.size());
    std::optional<uint64_t> serial;
    if (version == kFormatVersion) {
      const size_t space = rest.find(' ');
      if (space == std::string_view::npos || !(serial = ParseNumber<uint64_t>(rest.substr(space + 1)))) continue;
      rest = rest.substr(0, space);
    }
    if (auto count = ParseNumber<size_t>(rest)) return Header{*count, checked, serial};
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
      if (header) out.serial = header->serial;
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
    const bool checked = header ? header->checked : !uncheckedDamagedHeader;
    if (checked) {
      auto sound = Checked(line);
      if (!sound) {
        out.lost.push_back(where + KeyOf(line) + ": damaged (check does not match)");
        continue;
      }
      body = *sound;
    }
    std::string key;
    Entry entry;
    if (auto error = ParseEntry(body, checked, key, entry)) {
      out.lost.push_back(where + KeyOf(body) + ": " + *error);
      continue;
    }
    const std::string named = where + Named(key);
    if (contested.count(key) != 0) {
      out.lost.push_back(named + ": repeated with another value, dropped");
      continue;
    }
    auto [it, added] = out.entries.emplace(key, entry);
    if (added) continue;
    if (it->second == entry) {
      out.lost.push_back(named + ": repeated, same value");
    } else {
      out.entries.erase(it);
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

// The count of flaws and the first few of them; the rest are only counted.
std::string FlawSummary(const std::vector<std::string>& lost) {
  std::string out = std::to_string(lost.size()) + (lost.size() == 1 ? " flaw: " : " flaws: ");
  for (size_t i = 0; i < lost.size() && i < kNamedFlaws; ++i) out += (i == 0 ? "" : "; ") + lost[i];
  if (lost.size() > kNamedFlaws) out += "; and " + std::to_string(lost.size() - kNamedFlaws) + " more";
  return out;
}

// Moves a damaged store file aside under a name no later one takes; the kept path, or empty
// when it could not be moved.
std::string KeepAside(const std::string& path, const char* prefix) {
  const std::string folder = Application::persistentDataPath();
  for (int serial = 1; serial < 10000; ++serial) {
    const std::string aside = folder + "/" + prefix + std::to_string(serial) + kDamagedSuffix;
    std::error_code ec;
    if (std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found) continue;
    if (::rename(path.c_str(), aside.c_str()) != 0) return {};
    if (const auto synced = base::SafeFile::SyncFolder(folder); !synced.Written())
      Debug::LogWarning("preferences: " + synced.error + "; " + aside +
                        " may be back under its old name after a power cut");
    return aside;
  }
  return {};
}

std::string KeptText(const std::string& aside) {
  return aside.empty() ? "it could not be moved aside and will be replaced by the next save" : "kept as " + aside;
}

// One of the store's files as the load found it.
struct FoundFile {
  enum class State { Absent, Unreadable, Read } state = State::Absent;
  Parsed parsed;
  bool Present() const { return state != State::Absent; }
  bool Read() const { return state == State::Read; }
  bool Whole() const { return Read() && parsed.lost.empty(); }
};

// Reads and parses the file; a damaged or unreadable one is moved aside with an error log.
FoundFile ReadStoreFile(const std::string& path, const char* damagedPrefix) {
  FoundFile found;
  std::error_code ec;
  if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) return found;
  auto content = std::filesystem::is_regular_file(path, ec) ? File::ReadAllText(path) : std::nullopt;
  if (!content) {
    found.state = FoundFile::State::Unreadable;
    Debug::LogError("preferences: cannot read " + path + "; " + KeptText(KeepAside(path, damagedPrefix)) +
                    "; none of its entries is read");
    return found;
  }
  found.state = FoundFile::State::Read;
  found.parsed = Parse(*content);
  if (!found.parsed.lost.empty()) {
    Debug::LogError("preferences: " + path + " is damaged; " + KeptText(KeepAside(path, damagedPrefix)) + "; " +
                    std::to_string(found.parsed.entries.size()) + " entries read, " + FlawSummary(found.parsed.lost));
  }
  return found;
}

// Serial a is known and above b (an unknown serial counts as the oldest).
bool Newer(std::optional<uint64_t> a, std::optional<uint64_t> b) { return a && (!b || *a > *b); }

std::string NamedKeys(const std::vector<std::string>& keys) {
  std::string out;
  for (size_t i = 0; i < keys.size() && i < kNamedFlaws; ++i) out += (i == 0 ? "" : ", ") + Quoted(keys[i]);
  if (keys.size() > kNamedFlaws) out += " and " + std::to_string(keys.size() - kNamedFlaws) + " more";
  return out;
}

// Takes the kept keys' values from the newer whole copy of the two, and tells whether the two
// files on disk must be written again (a damaged, missing, stale or differing copy).
bool Reconcile(Store& store, const FoundFile& main, const FoundFile& kept) {
  for (const auto& entry : kept.parsed.entries) store.kept.insert(entry.first);
  const std::string mainPath = PlayerPrefs::FilePath();
  const std::string keptPath = PlayerPrefs::KeptFilePath();
  store.serial = std::max(main.parsed.serial.value_or(0), kept.parsed.serial.value_or(0));
  if (!main.Present() && !kept.Present()) return false;

  // Copies of one save, or of saves that cannot be told apart, must agree.
  const bool sameSave = main.parsed.serial == kept.parsed.serial;
  std::vector<std::string> disagreeing;
  if (main.Read() && kept.Read() && sameSave) {
    for (const auto& [key, entry] : kept.parsed.entries) {
      const auto inMain = main.parsed.entries.find(key);
      // Lost from a damaged main file: what the second copy is for.
      if (inMain == main.parsed.entries.end() && !main.Whole()) continue;
      if ((inMain == main.parsed.entries.end() ? Entry() : inMain->second) != entry) disagreeing.push_back(key);
    }
  }
  const bool fromKept = kept.Whole() && (!main.Whole() || Newer(kept.parsed.serial, main.parsed.serial));
  if (fromKept) {
    for (const auto& [key, entry] : kept.parsed.entries) {
      if (entry)
        store.values.insert_or_assign(key, *entry);
      else
        store.values.erase(key);
    }
    if (!main.Whole())
      Debug::Log("preferences: the " + std::to_string(kept.parsed.entries.size()) + " kept entries are read from " +
                 keptPath);
  } else if (!main.Whole()) {
    // Neither copy is whole: each gives what it still holds, the main file first.
    for (const auto& [key, entry] : kept.parsed.entries) {
      if (entry) store.values.emplace(key, *entry);
    }
  }
  const bool neitherWhole = !main.Whole() && !kept.Whole();
  if (neitherWhole || !disagreeing.empty()) {
    store.doubt.any = true;
    store.doubt.neitherWhole = neitherWhole;
    for (const FoundFile* file : {&main, &kept})
      for (const auto& entry : file->parsed.entries) store.doubt.read.insert(entry.first);
    store.doubt.disagreeing.insert(disagreeing.begin(), disagreeing.end());
    Debug::LogError("preferences: the kept keys cannot be told for sure, as " +
                    (neitherWhole
                         ? "neither " + mainPath + " nor " + keptPath + " is whole"
                         : mainPath + " and " + keptPath + " hold other values for " + NamedKeys(disagreeing)) +
                    "; the values read are used");
  }

  // Both files are written again unless they are whole copies of one save and agree.
  if (!main.Whole()) return !store.values.empty() || kept.Present();
  if (!kept.Present()) return false;
  if (!kept.Whole() || !sameSave || !disagreeing.empty()) return true;
  for (const std::string& key : store.kept) {
    if (kept.parsed.entries.count(key) == 0) return true;
  }
  return false;
}

void EnsureLoaded() {
  Store& store = TheStore();
  if (store.loaded) return;
  store.loaded = true;
  if (store.memoryOnly) return;
  const FoundFile main = ReadStoreFile(PlayerPrefs::FilePath(), kDamagedPrefix);
  const FoundFile kept = ReadStoreFile(PlayerPrefs::KeptFilePath(), kKeptDamagedPrefix);
  for (const auto& [key, entry] : main.parsed.entries) {
    if (entry) store.values.emplace(key, *entry);
  }
  // What was salvaged is written back now: a crash before the next change must not find no file.
  if (Reconcile(store, main, kept)) {
    // A failure is logged, and the values stay marked changed for the frame loop's next save.
    (void)PlayerPrefs::Save();
  }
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
  store.unsaved.insert(key);
}

// A failed save: the values stay marked changed; each new failure is logged once.
bool SaveFailed(Store& store, const std::string& failure) {
  store.changed = true;
  if (failure.empty() || failure == store.lastFailure) return false;
  store.lastFailure = failure;
  Debug::LogError("preferences: cannot save: " + failure + "; the values stay in memory and the next save tries again");
  return false;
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
  if (TheStore().values.erase(key) == 0) return;
  TheStore().changed = true;
  TheStore().unsaved.insert(key);
}

void PlayerPrefs::DeleteAll() {
  EnsureLoaded();
  Store& store = TheStore();
  if (store.values.empty()) return;
  for (const auto& entry : store.values) store.unsaved.insert(entry.first);
  store.values.clear();
  store.changed = true;
}

bool PlayerPrefs::Saved(const std::string& key) {
  EnsureLoaded();
  const Store& store = TheStore();
  return store.memoryOnly || store.unsaved.count(key) == 0;
}

std::string PlayerPrefs::FilePath() { return Application::persistentDataPath() + "/" + kFileName; }
std::string PlayerPrefs::KeptFilePath() { return Application::persistentDataPath() + "/" + kKeptFileName; }

bool PlayerPrefs::Save() {
  EnsureLoaded();
  Store& store = TheStore();
  if (store.memoryOnly) return true;
  const uint64_t serial = store.serial + 1;
  // The main file first: a crash between the two leaves it the newer, whole copy.
  // Something in the way of a temporary file (a folder, say) must not stop every save for good.
  constexpr auto kAvoid = base::SafeFile::Obstacle::Avoid;
  auto write =
      base::SafeFile::Replace(FilePath(), Serialize(store.values, serial), kFileMode, store.commitHook, kAvoid);
  if (!write.Written()) return SaveFailed(store, write.error);
  store.serial = serial;
  if (!store.kept.empty()) {
    write = base::SafeFile::Replace(KeptFilePath(), SerializeKept(store.values, store.kept, serial), kFileMode,
                                    store.commitHook, kAvoid);
    if (!write.Written()) return SaveFailed(store, write.error);
  }
  store.changed = false;
  store.unsaved.clear();
  if (!store.lastFailure.empty()) {
    Debug::Log("preferences: saved to " + FilePath() + " again");
    store.lastFailure.clear();
  }
  return true;
}

bool PlayerPrefs::SaveIfChanged() {
  Store& store = TheStore();
  if (!store.changed || store.memoryOnly) return true;
  return Save();
}

void PlayerPrefs::KeepSecondCopy(const std::vector<std::string>& keys) {
  Store& store = TheStore();
  for (const std::string& key : keys) {
    // A key newly kept gets its second copy at the frame's end.
    if (store.kept.insert(key).second) store.changed = true;
  }
}

bool PlayerPrefs::TakeKeptKeysInDoubt() {
  EnsureLoaded();
  return std::exchange(TheStore().doubt, {}).any;
}

bool PlayerPrefs::TakeKeptKeysInDoubt(const std::vector<std::string>& keys) {
  EnsureLoaded();
  auto& doubt = TheStore().doubt;
  for (const std::string& key : keys) {
    if (doubt.disagreeing.count(key) != 0 || (doubt.neitherWhole && doubt.read.count(key) == 0)) {
      doubt = {};
      return true;
    }
  }
  return false;
}

void PlayerPrefs::ResetForTests(bool memoryOnly) {
  Store& store = TheStore();
  store = Store{};
  store.memoryOnly = memoryOnly;
}

std::vector<std::string> PlayerPrefs::KeysForTests() {
  EnsureLoaded();
  std::vector<std::string> keys;
  for (const auto& entry : TheStore().values) keys.push_back(entry.first);
  return keys;
}

void PlayerPrefs::SetCommitHookForTests(CommitHook hook) { TheStore().commitHook = std::move(hook); }

}  // namespace eng
