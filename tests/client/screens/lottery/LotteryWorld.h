#pragma once
#include <string>
#include <vector>

#include "../cards/LevelUpWorld.h"
#include "ngui/UIImageButton.h"
#include "protocol/messages/CSGamble.h"
#include "screens/lottery/LotteryAnimationController.h"
#include "screens/lottery/LotteryController.h"
#include "screens/lottery/LotteryPrefabs.h"

// The main scene with the lottery windows, logged in over loopback to a local game server that
// holds the test's player.
class LotteryWorld : public LevelUpWorld {
 public:
  static constexpr int32_t kCSGamble = 20072;
  static constexpr int32_t kCSRandomCardFree = 20093;

  LotteryWorld() { LotteryPrefabs::Register(); }

  // A player past the tutorial with both currencies, room in the bag, a team of one and one
  // card beside it; the free draw is due.
  Player Drawer(int32_t friendPoints, int32_t diamonds, int32_t lucky = 0) {
    Player p = server.NewPlayer();
    p.name = "Drawer";
    p.level = 10;
    p.finishStep = 900;
    p.friendPoint = friendPoints;
    p.dollar = diamonds;
    p.luckyPoint = lucky;
    p.bagCapacity = 40;
    p.freeDrawTime = 0;
    p.team = {p.AddCard(1001)};
    p.AddCard(1002);
    return p;
  }

  static eng::Ref<LotteryController> Lottery() {
    const auto go = MainRoot()->getController(MainUILogic::ChildIndex::Lottery);
    return go ? go->GetComponent<LotteryController>() : eng::Ref<LotteryController>();
  }
  static eng::Ref<LotteryAnimationController> Animation() {
    const auto go = MainRoot()->getController(MainUILogic::ChildIndex::LotteryAnimation);
    return go ? go->GetComponent<LotteryAnimationController>() : eng::Ref<LotteryAnimationController>();
  }
  static bool Shown(const eng::Ref<eng::GameObject>& go) { return go && go->activeInHierarchy(); }
  static bool ButtonOn(const eng::Ref<eng::GameObject>& go) {
    const auto b = go ? go->GetComponent<UIImageButton>() : eng::Ref<UIImageButton>();
    return b && b->isEnabled();
  }
  // The draws sent, as (type, times).
  std::vector<std::pair<int32_t, int32_t>> Draws() const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& r : server.Sent(kCSGamble)) {
      kelgame::message::CSGamble g;
      g.ParseFrom(std::vector<uint8_t>(r.body.begin(), r.body.end()));
      out.emplace_back(g.Type(), g.Times());
    }
    return out;
  }
  // Taps a child of the lottery screen and waits for the reply's window change.
  bool DrawAndWait(std::string_view button) {
    return TapChild(Lottery(), button) &&
           StepUntil([] { return Current() == MainUILogic::ChildIndex::LotteryAnimation; });
  }
};
