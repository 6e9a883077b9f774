#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "GameRules.h"
#include "Player.h"
#include "PlayerStore.h"
#include "Refusal.h"
#include "protocol/messages/PacketDistributed.h"

// One game request on its way through a handler: the session's player, the body, the rules
// and the other accounts. Handlers run under the store's lock.
struct Exchange {
  // The reply a handler answers with: its message id and encoding.
  struct Reply {
    int32_t id = 0;
    std::vector<uint8_t> body;
  };

  PlayerStore& store;
  GameRules& rules;
  Player& me;
  int64_t now;  // the server's clock, in seconds
  const std::vector<uint8_t>& body;
  std::set<int64_t> touched;  // other accounts the handler changed; saved after it

  // The request parsed as T; a body that does not parse or lacks a required field is refused.
  template <class T>
  T Request() const {
    T request;
    try {
      request.ParseFrom(body);
    } catch (const std::exception&) {
      throw Refusal(Refusal::kServerError);
    }
    if (!request.IsInitialized()) throw Refusal(Refusal::kServerError);
    return request;
  }

  template <class T>
  static Reply Answer(int32_t id, const T& message) {
    return {id, message.ToByteArray()};
  }
};
