/*
 * Keeps the log in memory and echoes it to a stream, with one mutex guarding all the state. Every
 * kind of message goes through Write, which trims the kept entries, stores the new one, counts it
 * and then echoes it. The dropped count plus the kept entries gives a position in the whole log,
 * which followers use.
 */
#include "engine/Debug.h"

#include <array>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {

// Bounds the kept history so that a long headless run does not grow without end.
constexpr size_t kMaxKeptEntries = 10000;

std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}
std::vector<LogEntry>& KeptEntries() {
  static std::vector<LogEntry> entries;
  return entries;
}
bool& Echo() {
  static bool echo = true;
  return echo;
}
LogType& EchoLevel() {
  static LogType least = LogType::Log;
  return least;
}
std::FILE*& EchoStream() {
  static std::FILE* stream = stderr;
  return stream;
}
// How many of the entries written were dropped from the front of the kept ones.
size_t& Dropped() {
  static size_t dropped = 0;
  return dropped;
}
std::array<size_t, 4>& Totals() {
  static std::array<size_t, 4> totals{};
  return totals;
}
const char* Tag(LogType type) {
  switch (type) {
    case LogType::Log: return "";
    case LogType::Warning: return "warning: ";
    case LogType::Error: return "error: ";
    case LogType::Exception: return "exception: ";
  }
  return "";
}

}  // namespace

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }
void Debug::LogException(std::string_view what) { Write(LogType::Exception, what); }

void Debug::Write(LogType type, std::string_view message) {
  std::lock_guard lock(LogMutex());
  auto& kept = KeptEntries();
  // Drops the older half at once, so the costly shift is rare: the write after 10000 kept entries
  // leaves 5001 kept and 5000 dropped.
  if (kept.size() >= kMaxKeptEntries) {
    kept.erase(kept.begin(), kept.begin() + kMaxKeptEntries / 2);
    Dropped() += kMaxKeptEntries / 2;
  }
  kept.push_back({type, std::string(message)});
  ++Totals()[static_cast<size_t>(type)];
  // Muted or low entries are already stored and counted by now; only the echo is skipped.
  if (!Echo() || type < EchoLevel()) return;
  // The view need not end in a zero byte, so its length is passed as the precision.
  std::fprintf(EchoStream(), "%s%.*s\n", Tag(type), static_cast<int>(message.size()), message.data());
  std::fflush(EchoStream());
}

std::vector<LogEntry> Debug::Entries() {
  std::lock_guard lock(LogMutex());
  return KeptEntries();
}

std::vector<LogEntry> Debug::EntriesSince(size_t written) {
  std::lock_guard lock(LogMutex());
  const auto& kept = KeptEntries();
  // With 5000 dropped, a count of 5200 starts at kept index 200, and a count of 3000 starts at the
  // oldest entry still kept.
  const size_t from = written > Dropped() ? written - Dropped() : 0;
  if (from >= kept.size()) return {};
  return {kept.begin() + static_cast<std::ptrdiff_t>(from), kept.end()};
}

size_t Debug::Written() {
  std::lock_guard lock(LogMutex());
  return Dropped() + KeptEntries().size();
}

size_t Debug::Count(LogType type) {
  std::lock_guard lock(LogMutex());
  return Totals()[static_cast<size_t>(type)];
}

void Debug::Clear() {
  std::lock_guard lock(LogMutex());
  KeptEntries().clear();
  // Positions start again from zero, so counts taken before a Clear no longer fit.
  Dropped() = 0;
  Totals() = {};
}

void Debug::SetEcho(bool echo) {
  std::lock_guard lock(LogMutex());
  Echo() = echo;
}

void Debug::SetEchoLevel(LogType least) {
  std::lock_guard lock(LogMutex());
  EchoLevel() = least;
}

void Debug::SetEchoStream(std::FILE* stream) {
  std::lock_guard lock(LogMutex());
  EchoStream() = stream;
}

}  // namespace eng
