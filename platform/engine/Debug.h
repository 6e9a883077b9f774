#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogType { Log, Warning, Error, Exception };

struct LogEntry {
  LogType type;
  std::string message;
};

// The engine log. Safe to call from any thread: the HTTP workers and the updater log too.
// Every entry is kept in memory (tests read it) and echoed, one flushed line each, to standard
// error (or the stream set) unless muted or below the echo level.
class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogException(std::string_view what);
  static void Write(LogType type, std::string_view message);

  static std::vector<LogEntry> Entries();
  // The entries still kept of those written after the first `written` (a count Written gave),
  // for a reader that follows the log as it grows.
  static std::vector<LogEntry> EntriesSince(size_t written);
  // Entries written since the last Clear, of every type, also those no longer kept.
  static size_t Written();
  // Entries of the type since the last Clear, also those no longer kept.
  static size_t Count(LogType type);
  static void Clear();
  static void SetEcho(bool echo);
  // Entries below this type are kept but not echoed; Log echoes everything.
  static void SetEchoLevel(LogType least);
  static void SetEchoStream(std::FILE* stream);
};

}  // namespace eng
