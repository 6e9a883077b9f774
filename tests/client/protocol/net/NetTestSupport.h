#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <memory>

#include "ScriptedServer.h"
#include "engine/test/World.h"
#include "protocol/messages/PacketDistributed.h"

class MessageBoxController;

// A clean engine with the sample tables and the pop-up prefabs, a fresh network layer and
// player model, and the transport pointed at a fresh loopback game server. Error lines are
// counted by the tests themselves.
class NetTest : public ::testing::Test {
 protected:
  NetTest();

  void SetUp() override;
  void TearDown() override;

  // Polls (up to 5 s) until the condition holds.
  static bool WaitFor(const std::function<bool()>& condition);
  // Waits until the request in flight has a reply queued or has ended.
  static bool WaitForReplyOrEnd(size_t queued = 1);

  // A callback that records every call.
  std::function<void(bool)> Recorder() {
    return [this](bool ok) { calls.push_back(ok); };
  }

  template <class T>
  static std::vector<uint8_t> Encode(const T& message) {
    return message.ToByteArray();
  }

  // The open box's Popup row text, empty when no box is open.
  static std::string OpenBoxText();
  static eng::Ref<MessageBoxController> OpenBox();

  eng::test::World world;
  ScriptedServer server;
  std::vector<bool> calls;
};
