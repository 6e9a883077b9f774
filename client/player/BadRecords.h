#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/Debug.h"

// The faulty records of one reply, reported in one line with their count and the first few, so
// that a reply of many bad records (a damaged one, or a hostile server's) writes one line rather
// than one for each. Main thread.
class BadRecords {
 public:
  // How many records the line names.
  static constexpr size_t kNamed = 5;

  // problem: what is wrong with each, after the count ("cards name a template without a Card
  // row"); consequence: what becomes of them ("they are kept without their star"); level: a
  // warning or an error.
  BadRecords(std::string_view problem, std::string_view consequence, eng::LogType level);

  // One more faulty record; describe() gives its ids ("card 11, template 9999") and is called
  // only for the records the line names.
  template <class Describe>
  void Add(Describe describe) {
    if (++count_ > kNamed) return;
    if (!named_.empty()) named_ += "; ";
    named_ += describe();
  }
  // Writes the line when any record was added.
  void Report() const;

 private:
  std::string_view problem_;
  std::string_view consequence_;
  eng::LogType level_;
  std::string named_;
  size_t count_ = 0;
};
