#pragma once
#include <string>
#include <string_view>

#include "../cards/CardScreensWorld.h"
#include "core/SoundResource.h"
#include "core/roots/StandInAssets.h"
#include "engine/Transform.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"

// The main scene against the local game server over loopback, logged in as a player the test
// puts on the server, for the task list, the gift code and the more menu.
class MenuWorld : public CardScreensWorld {
 public:
  MenuWorld() { StandInAssets::RegisterSound(SoundResource::ToString(SoundResource::ItemDrop), 1.0f); }

  // Boots the main scene and logs in as the account, its data fetched.
  bool LogIn(int64_t account) {
    BootMainScene();
    bool done = false;
    server.ProveDevice(account);
    card_net::NetworkSender::Instance().Login([&](bool) { done = true; }, std::to_string(account), 0);
    if (!StepUntil([&] { return done; })) return false;
    done = false;
    card_net::NetworkSender::Instance().GetUserInfo([&](bool) { done = true; });
    return StepUntil([&] { return done; });
  }
  // The main scene's window, opened by its opener's message.
  template <class C>
  eng::Ref<C> Open(std::string_view opener, MainUILogic::ChildIndex index) {
    MainRoot()->gameObject()->SendMessage(opener);
    Step();
    const auto window = MainRoot()->getController(index);
    return window ? window->GetComponent<C>() : eng::Ref<C>();
  }
  static eng::Ref<eng::GameObject> ChildOf(const eng::Ref<eng::GameObject>& parent, std::string_view path) {
    const auto t = parent ? parent->transform()->Find(path) : eng::Ref<eng::Transform>();
    return t ? t->gameObject() : eng::Ref<eng::GameObject>();
  }
};
