#pragma once
#include <string>

#include "engine/Behaviour.h"

// A text shown in sprite letters: writing `text` changes nothing visible until Commit.
class tk2dTextMesh : public eng::Behaviour {
 public:
  std::string text;

  void Commit() { shown_ = text; }
  // What the mesh shows: the text as it stood at the last Commit.
  const std::string& shownText() const { return shown_; }

  void DescribeState(std::string& out) const override { out += " text=" + shown_; }

 private:
  std::string shown_;
};
