#pragma once
#include <string>
#include <vector>

#include "../lottery/LotteryWorld.h"
#include "core/BoxManager.h"
#include "protocol/messages/CSPVPShop.h"
#include "protocol/messages/CSShop.h"
#include "screens/world/PvPShopControl.h"
#include "screens/world/ShopController.h"

// The main scene with the shop windows and the lottery, logged in over loopback to a local game
// server that holds the test's player.
class ShopWorld : public LotteryWorld {
 public:
  static constexpr int32_t kCSShop = 20070;
  static constexpr int32_t kCSPVPShop = 20086;

  // A player past the tutorial at level 16 with diamonds, ranked score and room everywhere.
  Player Shopper(int32_t diamonds, int64_t score = 0) {
    Player p = Drawer(0, diamonds);
    p.level = 16;
    p.power = 10;
    p.pvpScore = score;
    return p;
  }

  static eng::Ref<ShopController> Shop() {
    const auto go = MainRoot()->getController(MainUILogic::ChildIndex::Shop);
    return go ? go->GetComponent<ShopController>() : eng::Ref<ShopController>();
  }
  static eng::Ref<PvPShopControl> PvPShop() {
    const auto go = MainRoot()->getController(MainUILogic::ChildIndex::PvPShop);
    return go ? go->GetComponent<PvPShopControl>() : eng::Ref<PvPShopControl>();
  }
  // The purchase kinds the server received, in order.
  std::vector<int32_t> ShopKinds() const {
    std::vector<int32_t> out;
    for (const auto& r : server.Sent(kCSShop)) out.push_back(Parsed<kelgame::message::CSShop>(r).Type());
    return out;
  }
  std::vector<int32_t> RankedRows() const {
    std::vector<int32_t> out;
    for (const auto& r : server.Sent(kCSPVPShop)) out.push_back(Parsed<kelgame::message::CSPVPShop>(r).Type());
    return out;
  }
  template <class T>
  static T Parsed(const GameServer::Request& r) {
    return LocalGameServer::Parsed<T>(r);
  }
  // Taps the open box's yes button.
  bool TapYes() {
    const auto yes = BoxManager::getYesButton();
    return yes && Tap(yes);
  }
};
