#pragma once
#include <span>
#include <string>
#include <string_view>

#include "engine/Debug.h"

// The game's log facade: its messages are formatted but never written, so table traces and
// error notes cost nothing in the log. Only Log with the plain type reaches the engine log.
class LogModule {
 public:
  enum class LOG_TYPE { Debug, Warning, Error };

  // The formatted message (composite format); written nowhere. Without arguments nothing is
  // formatted.
  static std::string ErrorLog(std::string_view format, std::span<const std::string> args);
  static std::string WarningLog(std::string_view format, std::span<const std::string> args);
  static std::string DebugLog(std::string_view format, std::span<const std::string> args);
  static void ErrorLog(std::string_view) {}
  static void WarningLog(std::string_view) {}
  static void DebugLog(std::string_view) {}
  static void WriteLog(std::string_view, LOG_TYPE, bool) {}
  static void Log(std::string_view message, std::string_view stackTrace, eng::LogType type);
};
