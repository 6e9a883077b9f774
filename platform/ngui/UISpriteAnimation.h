#pragma once
#include <string>
#include <vector>

#include "engine/Script.h"

// Flips the sprite on its object through the atlas sprites whose names start with a prefix
// (in name order), at a number of frames per second of real time. A looping animation plays
// until stopped; another one stops after its last frame and keeps showing it.
class UISpriteAnimation : public eng::Script<UISpriteAnimation> {
 public:
  int framesPerSecond() const { return fps_; }
  void SetFramesPerSecond(int fps) { fps_ = fps; }
  const std::string& namePrefix() const { return prefix_; }
  void SetNamePrefix(std::string prefix);
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool isPlaying() const { return active_; }
  int frameCount() const { return static_cast<int>(frames_.size()); }

  // Plays again from the first frame.
  void Reset();

  void Start() override;
  void Update() override;
  void DescribeState(std::string& out) const override;

 private:
  void RebuildSpriteList();
  void ShowFrame();

  int fps_ = 30;
  std::string prefix_;
  bool loop_ = true;
  bool active_ = true;
  float delta_ = 0.0f;
  size_t index_ = 0;
  std::vector<std::string> frames_;
};
