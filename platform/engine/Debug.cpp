#include "engine/Debug.h"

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
  if (kept.size() >= kMaxKeptEntries) kept.erase(kept.begin(), kept.begin() + kMaxKeptEntries / 2);
  kept.push_back({type, std::string(message)});
  if (Echo()) std::fprintf(stderr, "%s%.*s\n", Tag(type), static_cast<int>(message.size()), message.data());
}

std::vector<LogEntry> Debug::Entries() {
  std::lock_guard lock(LogMutex());
  return KeptEntries();
}

size_t Debug::Count(LogType type) {
  std::lock_guard lock(LogMutex());
  size_t n = 0;
  for (const auto& e : KeptEntries()) n += e.type == type;
  return n;
}

void Debug::Clear() {
  std::lock_guard lock(LogMutex());
  KeptEntries().clear();
}

void Debug::SetEcho(bool echo) {
  std::lock_guard lock(LogMutex());
  Echo() = echo;
}

}  // namespace eng
