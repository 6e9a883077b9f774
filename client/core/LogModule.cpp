/*
 * Formats messages for callers and passes only messages of the plain log type to the engine log;
 * the three formatting methods share one helper, so the same input gives the same text at each
 * level.
 */
#include "core/LogModule.h"

#include "core/TextConvert.h"

namespace {

// An empty argument list gives an empty string, not the bare pattern.
std::string Formatted(std::string_view format, std::span<const std::string> args) {
  return args.empty() ? std::string() : TextConvert::Format(format, args);
}

}  // namespace

std::string LogModule::ErrorLog(std::string_view format, std::span<const std::string> args) {
  return Formatted(format, args);
}

std::string LogModule::WarningLog(std::string_view format, std::span<const std::string> args) {
  return Formatted(format, args);
}

std::string LogModule::DebugLog(std::string_view format, std::span<const std::string> args) {
  return Formatted(format, args);
}

void LogModule::Log(std::string_view message, std::string_view, eng::LogType type) {
  if (type == eng::LogType::Log) eng::Debug::Log(message);
}
