#pragma once
#include <string>
#include <vector>

namespace eng {

// A record of every sound that started, for tests and the run command's output.
class AudioLog {
 public:
  struct Entry {
    std::string clip;
    float pitch;
    bool loop;
    float delay;
    int frame;
    std::string object;
  };

  static void Add(Entry entry);
  static const std::vector<Entry>& Entries();
  static void Reset();
};

}  // namespace eng
