#pragma once
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../screens/world/WorldScreensWorld.h"
#include "GameServer.h"
#include "battle/replay/BattleHudPrefabs.h"
#include "battle/screens/BattleBeforeController.h"
#include "battle/screens/PVPController.h"
#include "battle/screens/PreBattlePrefabs.h"
#include "core/BattleStandInAssets.h"
#include "core/StandInAssets.h"
#include "engine/Transform.h"
#include "player/AssistFriend.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/SubCopy.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkReceiver.h"
#include "protocol/net/NetworkSender.h"

// The main scene with the pre-battle and ranked-fight screens, logged in over loopback to the
// local game server as a level-20 player past the tutorial with a team of three (leader 1001 at
// level 5, members 1002 at 3 and 1003 at 4; cost 10 of 68), a spare 1388 and stage 1 open; and
// a second account, "Ally", whose leader 1391 (six stars, level 25) is the assist card.
class PreBattleWorld : public WorldScreensWorld {
 public:
  using Me = Games::CharacterLogic::Obj_MyselfPlayer;
  static constexpr int32_t kStage = 1;
  static constexpr int32_t kStageStamina = 4;
  static constexpr int32_t kLentTemplate = 1391;
  static constexpr int32_t kLentLevel = 25;

  PreBattleWorld() : server(Options()) {
    PreBattlePrefabs::Register();
    BattleHudPrefabs::Register();
    StandInAssets::RegisterNamedByTables();
    StandInAssets::RegisterSounds();
    BattleStandInAssets::Register();
    Player me = server.NewPlayer();
    me.name = "Captain";
    me.level = 20;
    me.money = 5000;
    me.dollar = 100;
    me.power = 40;
    me.powerTime = server.Now();
    me.finishStep = 900;
    me.bagCapacity = 60;
    leader = Add(me, 1001, 5);
    member1 = Add(me, 1002, 3);
    member2 = Add(me, 1003, 4);
    spare = Add(me, 1388, 1);
    me.team = {leader, member1, member2};
    me.stages[kStage] = 0;
    self = server.PutPlayer(me);
    Player ally = server.NewPlayer();
    ally.name = "Ally";
    ally.level = 30;
    ally.finishStep = 900;
    lent = Add(ally, kLentTemplate, kLentLevel);
    ally.team = {lent};
    allyId = server.PutPlayer(ally);
    card_net::HTTPClientAPI::serverUri = server.BaseUrl() + GameServer::GamePath;
    card_net::NetworkSender::Instance();
    card_net::NetManager::Reset();
    card_net::NetManager::registierPacketHandler(std::make_unique<card_net::NetworkReceiver>());
  }
  ~PreBattleWorld() { card_net::HTTPClientAPI::serverUri.clear(); }

  // Boots the main scene and logs in; the bag and the team are the server's.
  void LogIn() {
    BootMainScene();
    bool done = false;
    card_net::NetworkSender::Instance().Login([&](bool) { done = true; }, std::to_string(self), 0);
    ASSERT_TRUE(StepUntil([&] { return done; }));
    done = false;
    card_net::NetworkSender::Instance().GetUserInfo([&](bool) { done = true; });
    ASSERT_TRUE(StepUntil([&] { return done; }));
  }
  // Steps frames (the reply tick runs in them) until the condition holds.
  bool StepUntil(const std::function<bool()>& pred, float seconds = 10.0f) {
    for (int frame = 0; frame < static_cast<int>(seconds * 32); ++frame) {
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      card_net::NetManager::tick();
      Step();
    }
    return pred();
  }
  bool Settle() {
    return StepUntil([] { return !card_net::NetworkSender::Instance().busy; });
  }
  std::vector<GameServer::Request> Sent(int32_t id) const {
    std::vector<GameServer::Request> out;
    for (const auto& r : server.Requests())
      if (r.messageId == id) out.push_back(r);
    return out;
  }
  template <class T>
  static T Parsed(const GameServer::Request& r) {
    T message;
    message.ParseFrom(std::vector<uint8_t>(r.body.begin(), r.body.end()));
    return message;
  }

  // The stage road as the screens before window 26 leave it: stage 1 chosen, Ally's card as
  // the assist, placed as the assist picker places it (after login the formation is saved, so
  // at the first free position, right after the team cards).
  void ChooseStageAndAssist(int32_t assistTemplate = kLentTemplate) {
    auto* me = Me::GetMe();
    me->isPVPMode = false;
    me->curSubCopy = std::make_shared<Games::LogicObject::SubCopy>(kStage);
    auto ally = std::make_shared<AssistFriend>();
    ally->name = "Ally";
    ally->guid = allyId;
    ally->level = 30;
    ally->cardGuid = lent;
    ally->cardTemplateId = assistTemplate;
    ally->cardLevel = kLentLevel;
    me->curAssistFriend = ally;
    me->LoadbattleArray();
    if (!me->CheckSetState()) {
      me->assistIndex = me->GetTeamFightNum();
    } else if (me->assistIndex >= 0) {
      me->battleArray[static_cast<size_t>(me->assistIndex)] = lent;
    } else {
      for (size_t i = 0; i < me->battleArray.size(); ++i) {
        if (me->battleArray[i] != -1) continue;
        me->battleArray[i] = lent;
        me->assistIndex = static_cast<int32_t>(i);
        break;
      }
    }
    me->SavebattleArray();
  }
  // Window 26 opened as the assist picker and the ranked screen open it.
  eng::Ref<BattleBeforeController> OpenBattleBefore() {
    MainRoot()->OnBattleBefore();
    Step();
    const auto window = MainRoot()->getController(MainUILogic::ChildIndex::BattleBefore);
    return window ? window->GetComponent<BattleBeforeController>() : eng::Ref<BattleBeforeController>();
  }
  static eng::Ref<eng::GameObject> ChildOf(const eng::Ref<eng::GameObject>& parent, std::string_view path) {
    const auto t = parent ? parent->transform()->Find(path) : eng::Ref<eng::Transform>();
    return t ? t->gameObject() : eng::Ref<eng::GameObject>();
  }
  static std::array<int64_t, 6> Formation() { return Me::GetMe()->battleArray; }

  GameServer server;
  int64_t self = 0, allyId = 0;
  int64_t leader = 0, member1 = 0, member2 = 0, spare = 0, lent = 0;

 private:
  static ServerOptions Options() {
    ServerOptions options;
    const char* source = std::getenv("PROJECT_SOURCE_DIR");
    options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
    return options;
  }
  static int64_t Add(Player& p, int32_t templateId, int32_t level) {
    const int64_t id = p.AddCard(templateId);
    p.cards.back().level = level;
    return id;
  }
};
