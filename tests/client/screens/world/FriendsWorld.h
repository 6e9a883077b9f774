#pragma once
#include <string>
#include <utility>

#include "../cards/CardScreensWorld.h"
#include "core/roots/StandInAssets.h"
#include "engine/Transform.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"

// The main scene of a player past the tutorial, logged in over loopback to the local game
// server, with the friends a test adds on the server before it logs in.
class FriendsWorld : public CardScreensWorld {
 public:
  static constexpr int64_t kHour = 3600;
  static constexpr int32_t kNeverSeen = -1;

  explicit FriendsWorld(ServerOptions options = LocalGameServer::Options()) : CardScreensWorld(std::move(options)) {
    StandInAssets::RegisterNamedByTables();
    Player me = server.NewPlayer();
    me.name = "Me";
    me.level = 10;
    me.finishStep = 900;
    me.power = 10;
    me.team = {me.AddCard(1001)};
    self = server.PutPlayer(me);
  }

  // Another account; hours since its last request (kNeverSeen: none).
  int64_t AddPlayer(const std::string& name, int32_t leaderTemplate, int32_t hours = 0) {
    Player p = server.NewPlayer();
    p.name = name;
    p.level = 7;
    p.finishStep = 900;
    p.team = {p.AddCard(leaderTemplate)};
    p.cards.back().level = 9;
    p.lastSeen = hours == kNeverSeen ? 0 : server.Now() - hours * kHour;
    return server.PutPlayer(p);
  }
  // A friend on both sides; gift: stamina it sent that waits to be collected.
  int64_t AddFriend(const std::string& name, int32_t leaderTemplate, int32_t hours, bool gift = false) {
    const int64_t id = AddPlayer(name, leaderTemplate, hours);
    Player other = *server.GetPlayer(id);
    other.friends.push_back({self});
    server.PutPlayer(other);
    Player me = *server.GetPlayer(self);
    me.friends.push_back({id, -1, gift ? GameRules::kFriendGift : 0, 0});
    server.PutPlayer(me);
    return id;
  }

  void LogIn() {
    BootMainScene();
    bool done = false;
    server.ProveDevice(self);
    card_net::NetworkSender::Instance().Login([&](bool) { done = true; }, std::to_string(self), 0);
    ASSERT_TRUE(StepUntil([&] { return done; }));
    done = false;
    card_net::NetworkSender::Instance().GetUserInfo([&](bool) { done = true; });
    ASSERT_TRUE(StepUntil([&] { return done; }));
  }

  // The window's controller once it is the shown window.
  template <class C>
  eng::Ref<C> Shown(MainUILogic::ChildIndex index) {
    const auto root = MainRoot();
    const auto window = root ? root->getController(index) : eng::Ref<eng::GameObject>();
    return window && window->activeSelf() && root->getCurrentWindowIndex() == index ? window->GetComponent<C>()
                                                                                    : eng::Ref<C>();
  }
  template <class C>
  eng::Ref<C> WaitFor(MainUILogic::ChildIndex index) {
    eng::Ref<C> found;
    StepUntil([&] { return static_cast<bool>(found = Shown<C>(index)); });
    Settle();
    return found;
  }
  static eng::Ref<eng::GameObject> ChildOf(const eng::Ref<eng::GameObject>& parent, std::string_view path) {
    const auto t = parent ? parent->transform()->Find(path) : eng::Ref<eng::Transform>();
    return t ? t->gameObject() : eng::Ref<eng::GameObject>();
  }

  int64_t self = 0;
};
