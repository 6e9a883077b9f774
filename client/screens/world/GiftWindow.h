#pragma once

// The gift-code window's shared state.
class GiftWindow {
public:
    // Whether the last gift-code reply carried bag or base data.
    static bool rewardReceived;
};
