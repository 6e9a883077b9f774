#pragma once
#include <string>
#include <vector>

#include "CardScreensWorld.h"
#include "core/SoundResource.h"
#include "core/roots/StandInAssets.h"
#include "engine/Transform.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"
#include "screens/cards/CardsPrefabs.h"

// The main scene with the card screens, logged in over loopback to the local game server as a
// player of 22 cards: the team (leader 1001, members 1003 and 1002), a star-6 card, a 5-star
// card at level 10 (SellBase 250), two 4-star cards at levels 40 and 12, a 1008 and a 1012 at
// equal level, a 1004 at level 7 whose id is above 2^31 and twelve training cards.
class CardsWorld : public CardScreensWorld {
 public:
  static constexpr int64_t kBigId = 3000000001;

  CardsWorld() {
    CardsPrefabs::Register();
    // The pictures, head atlases and the sale sound the screens load.
    StandInAssets::RegisterNamedByTables();
    StandInAssets::RegisterSound(SoundResource::ToString(SoundResource::SellCard), 1.0f);
    Player me = server.NewPlayer();
    me.name = "Collector";
    me.level = 20;
    me.money = 1000;
    me.finishStep = 900;
    me.bagCapacity = 60;
    leader = Add(me, 1001, 5);
    member1 = Add(me, 1003, 2);
    member2 = Add(me, 1002, 3);
    me.team = {leader, member1, member2};
    sixStar = Add(me, 1391, 3);
    fiveStar = Add(me, 2001, 10);
    four40 = Add(me, 1009, 40);
    four12 = Add(me, 1009, 12);
    card1012 = Add(me, 1012, 10);
    card1008 = Add(me, 1008, 10);
    me.cards.push_back({});
    me.cards.back().id = kBigId;
    me.cards.back().templateId = 1004;
    me.cards.back().level = 7;
    for (int i = 0; i < 12; ++i) fillers.push_back(Add(me, 1388 + i % 3, 1));
    self = server.PutPlayer(me);
  }

  // Boots the main scene and logs in; the bag is the server's.
  void LogIn() {
    BootMainScene();
    bool done = false;
    server.ProveDevice(self);
    card_net::NetworkSender::Instance().Login([&](bool) { done = true; }, std::to_string(self), 0);
    ASSERT_TRUE(StepUntil([&] { return done; }));
    FetchBag();
  }
  void FetchBag() {
    bool done = false;
    card_net::NetworkSender::Instance().GetUserInfo([&](bool) { done = true; });
    ASSERT_TRUE(StepUntil([&] { return done; }));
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

  int64_t self = 0;
  int64_t leader = 0, member1 = 0, member2 = 0, sixStar = 0, fiveStar = 0, four40 = 0, four12 = 0;
  int64_t card1008 = 0, card1012 = 0;
  std::vector<int64_t> fillers;

 private:
  static int64_t Add(Player& me, int32_t templateId, int32_t level) {
    const int64_t id = me.AddCard(templateId);
    me.cards.back().level = level;
    return id;
  }
};
