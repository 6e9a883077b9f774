#pragma once
#include <string>

namespace orvek {

// The updater's tagged log: every message goes to standard output and is appended to the
// "update.log" of one folder. All instances share one lock that also covers the formatting, so
// lines from different threads never mix.
class Orvek_log {
 public:
  static constexpr size_t kBufferSize = 2048;  // longer messages are cut to kBufferSize - 1
  static constexpr const char* kFileName = "update.log";

  // dir names the folder of "update.log"; a "/" is added when missing.
  explicit Orvek_log(std::string dir = "");

  void setDirectory(std::string dir);
  // The file the messages are appended to; empty when there is none.
  std::string path() const;
  void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Whether messages also go to standard output (the file always gets them); the client turns
  // it off unless asked to be verbose, the benchmarks always.
  static void setEcho(bool echo);

 private:
  std::string _dir;
};

}  // namespace orvek
