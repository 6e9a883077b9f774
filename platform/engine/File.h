#pragma once
#include <optional>
#include <string>

namespace eng {

// Whole-file access for game code (updated tables in the data folder and the like). Only a
// regular file is read: a folder, a FIFO, a socket or a device at the path is refused without
// being waited on, so that nothing another process holds open can stop a frame.
class File {
 public:
  // A regular file (or a link to one) is at path.
  static bool Exists(const std::string& path);
  // Anything is at path: a file, a folder, a FIFO, or a link, even one that leads nowhere.
  static bool Present(const std::string& path);

  // The whole content of a file, or why it could not be had.
  struct Content {
    std::optional<std::string> text;
    // Empty when read: "it is a folder", "it is not a regular file (a FIFO, a socket or a
    // device)", "it cannot be opened (<reason>)" or "reading it failed (<reason>)".
    std::string error;
  };
  [[nodiscard]] static Content Read(const std::string& path);
  // Read's text alone.
  static std::optional<std::string> ReadAllText(const std::string& path);
};

}  // namespace eng
