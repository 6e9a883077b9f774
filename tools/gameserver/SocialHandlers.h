#pragma once

#include <cstdint>

class GameRules;
class HandlerTable;
class PlayerStore;
struct Player;

// Friends and the assist list, the mail box and the tasks.
class SocialHandlers {
 public:
  static void Register(HandlerTable& table);
  // The run command's company for a new guest, from accounts the server makes once: two friends
  // (one seen 3 hours ago with stamina sent, one never seen), a mail from the first, an
  // application and two system mails (gold, a card). The companions are saved together before
  // the guest is made; when that fails no companion that was there before changes, and
  // std::runtime_error says why.
  static void GiveCompany(PlayerStore& store, const GameRules& rules, Player& guest, int64_t now);
};
