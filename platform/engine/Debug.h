#pragma once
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
// Every entry is kept in memory (tests read it) and echoed to standard error unless muted.
class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogException(std::string_view what);
  static void Write(LogType type, std::string_view message);

  static std::vector<LogEntry> Entries();
  static size_t Count(LogType type);
  static void Clear();
  static void SetEcho(bool echo);
};

}  // namespace eng
