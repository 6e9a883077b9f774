/*
 * Checks the bridge between the simulated device side and the engine: start-up from a setting,
 * messages to named objects, and timers driven by frames. Start reads the login settings and, when
 * they ask for the device, sets the platform and runs the launch step. WireMessages has to come
 * before a native message is sent, and RunFrame is what moves the run loop's clock.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "engine/test/World.h"
#include "ios/AudioSession.h"
#include "ios/RunLoop.h"
#include "ios/ScriptMessages.h"
#include "native/NativeBridge.h"
#include "player/login/LoginSettings.h"

namespace {

class Receiver : public eng::Script<Receiver> {
 public:
  static void Messages(eng::MessageTable<Receiver>& t) { t.On("Take", &Receiver::Take); }
  void Take(std::string text) { got.push_back(std::move(text)); }
  std::vector<std::string> got;
};

void WriteLoginSettings(const std::string& lines) {
  // The folder must exist already, since ofstream creates no directories and would drop the text
  // without an error; the test makes its DeviceSettingsFolder first.
  const std::filesystem::path dir = std::filesystem::path(eng::Application::persistentDataPath()) / "settings";
  std::ofstream(dir / "login.txt") << lines;
}

TEST(NativeBridgeTest, TheDeviceSwitchSetsTheIPhonePlayerAndRunsTheLaunchStep) {
  const std::pair<const char*, bool> cases[] = {
      {"device_plugin=true\n", true}, {"device_plugin=false\n", false}, {"", false}};
  for (const auto& [lines, device] : cases) {
    // A new world for each row keeps the platform and audio calls of the first from counting in
    // the others.
    eng::test::World world;
    DeviceSettingsFolder folder("");
    WriteLoginSettings(lines);
    NativeBridge::Start();
    EXPECT_EQ(eng::Application::platform() == eng::RuntimePlatform::IPhonePlayer, device) << lines;
    // Two entries are the launch step's category and active lines; without the device that step is
    // skipped.
    EXPECT_EQ(ios::AudioSession::calls().size(), device ? 2u : 0u) << lines;
  }
}

TEST(NativeBridgeTest, NativeMessagesReachTheNamedObjectAndTheRunLoopTurnsPerFrame) {
  eng::test::World world;
  NativeBridge::WireMessages();
  auto receiver = eng::GameObject::Create("Target")->AddComponent<Receiver>();
  ios::ScriptMessages::Send("Target", "Take", "hello");
  EXPECT_EQ(receiver->got, std::vector<std::string>{"hello"});
  ios::ScriptMessages::Send("Nobody", "Take", "x");
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Warning, "no object named Nobody"), 1u);

  bool fired = false;
  ios::RunLoop::Main().ScheduleTimer(0.05, [&] { fired = true; });
  // The time adds up over frames: 0.04 is short of 0.05, and the second frame reaches 0.08.
  NativeBridge::RunFrame(0.04f);
  EXPECT_FALSE(fired);
  NativeBridge::RunFrame(0.04f);
  EXPECT_TRUE(fired);
}

}  // namespace
