#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "engine/Application.h"
#include "ios/RunLoop.h"

// A fresh data folder holding the given settings/device.txt lines, removed at the end.
class DeviceSettingsFolder {
 public:
  explicit DeviceSettingsFolder(const std::string& lines) {
    std::string pattern = (std::filesystem::temp_directory_path() / "device-settings-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary folder";
    path_ = pattern;
    std::filesystem::create_directories(path_ / "settings");
    std::ofstream(path_ / "settings" / "device.txt") << lines;
    eng::Application::SetPersistentDataPath(path_.string());
  }
  ~DeviceSettingsFolder() { std::filesystem::remove_all(path_); }
  DeviceSettingsFolder(const DeviceSettingsFolder&) = delete;
  DeviceSettingsFolder& operator=(const DeviceSettingsFolder&) = delete;

 private:
  std::filesystem::path path_;
};

// Turns the main run loop without moving its clock until `done` holds; false after about
// five seconds of wall time.
inline bool TurnUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 2500; ++i) {
    ios::RunLoop::Main().Run(0);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}
