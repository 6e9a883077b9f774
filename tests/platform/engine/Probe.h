#pragma once
// A script that writes each callback it receives to a shared journal, so tests can compare
// the order of events across objects.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Script.h"

namespace enginetest {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class Probe : public eng::Script<Probe> {
 public:
  explicit Probe(std::string label = "") : label_(std::move(label)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++updates;
    if (logUpdates) Note("Update");
  }
  void LateUpdate() override {
    if (logUpdates) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }

  int updates = 0;
  bool logUpdates = false;

 private:
  void Note(const char* what) { Journal().push_back((label_.empty() ? name() : label_) + "." + what); }
  std::string label_;
};

}  // namespace enginetest
