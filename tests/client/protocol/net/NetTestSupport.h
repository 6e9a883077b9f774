#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GameServer.h"
#include "protocol/messages/PacketDistributed.h"

// Resets the network layer, the player model and the preferences around each test, and points
// the transport at a fresh loopback game server.
class NetTest : public ::testing::Test {
protected:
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

    GameServer server;
    std::vector<bool> calls;
};
