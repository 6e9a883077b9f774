#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "GameServer.h"
#include "TutorialWorld.h"
#include "core/GameManager.h"
#include "core/MessageBoxController.h"
#include "core/PlayerPrefsX.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "player/UserCardItem.h"
#include "player/login/SplashController.h"
#include "protocol/messages/CSAskUserData.h"
#include "protocol/messages/CSGuide.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkReceiver.h"
#include "protocol/net/NetworkSender.h"
#include "tutorial/CardChooseController.h"
#include "tutorial/CardShowController.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
namespace msg = kelgame::message;

constexpr int32_t kCSAskUserData = 20004;
constexpr int32_t kCSGuide = 20074;

ServerOptions NewPlayers() {
  ServerOptions options;
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
  return options;
}

// A brand-new account back from the stored fight (step 100) in the login scene, against the
// local game server over loopback.
class CardChoiceRoadTest : public ::testing::Test {
 protected:
  CardChoiceRoadTest() : server(NewPlayers()) {
    card_net::HTTPClientAPI::serverUri = server.BaseUrl() + GameServer::GamePath;
    // The world dropped the reply handlers, which the sender registers only once per process.
    card_net::NetworkSender::Instance();
    card_net::NetManager::Reset();
    card_net::NetManager::registierPacketHandler(std::make_unique<card_net::NetworkReceiver>());
    world.Boot(SceneNames::LoginScene);  // at step 0 the game starts: the reply tick runs
    world.Step();
    bool loggedIn = false;
    card_net::NetworkSender::Instance().Login([&](bool) { loggedIn = true; }, "", SplashController::kWindowLoginType);
    EXPECT_TRUE(StepUntil([&] { return loggedIn; }));
    EXPECT_EQ(GuideManager::get_Instance()->guideStep, GuideManager::GUIDE_PRELUDE);
    // The stored fight's end.
    GuideManager::get_Instance()->FinishedStep(GuideManager::GUIDE_PRELUDE_BATTLE);
    eng::Application::LoadLevel(SceneNames::LoginScene);
    world.Steps(2);
    root = eng::GameObject::Find(CoreScenes::LoginRootName)->GetComponent<LoginLogic>();
    choice = root->windows.at(LoginLogic::ChildIndex::CardChoose)->GetComponent<CardChooseController>();
  }
  ~CardChoiceRoadTest() override { card_net::HTTPClientAPI::serverUri.clear(); }

  bool StepUntil(const std::function<bool()>& pred, float seconds = 10.0f) {
    for (int frame = 0; frame < static_cast<int>(seconds * 32); ++frame) {
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      world.Step();
    }
    return pred();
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
  bool Tap(const eng::Ref<eng::Component>& window, std::string_view child) {
    return world.Tap(window->transform()->Find(child)->gameObject());
  }
  static bool InMainScene() { return eng::Application::loadedLevelName() == SceneNames::MainScene; }

  GameServer server;
  TutorialWorld world;
  eng::Ref<LoginLogic> root;
  eng::Ref<CardChooseController> choice;
};

TEST_F(CardChoiceRoadTest, ConfirmingTheChosenCardMakesThePlayerWithItAsLeader) {
  ASSERT_TRUE(Tap(choice, CardChooseController::kConfirmButtonChild));
  const auto box = BoxManager::getCurrentBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->GetComponent<MessageBoxController>()->textLabel->GetComponent<UILabel>()->text(),
            "You chose Sa. Start your journey?");
  const auto yes = BoxManager::getYesButton();
  ASSERT_TRUE(yes);
  ASSERT_TRUE(world.Tap(yes));
  // A second confirm while the request is in flight sends nothing more.
  choice->OnConfrimSelected(nullptr);
  ASSERT_TRUE(StepUntil([&] { return !Sent(kCSAskUserData).empty(); }));
  EXPECT_EQ(GuideManager::get_Instance()->guideStep, GuideManager::GUIDE_CHOOSE);

  ASSERT_TRUE(StepUntil(InMainScene));
  const auto asks = Sent(kCSAskUserData);
  ASSERT_EQ(asks.size(), 1u);
  const auto ask = Parsed<msg::CSAskUserData>(asks[0]);
  EXPECT_EQ(ask.IsNewUser(), 1);
  EXPECT_EQ(ask.UserName(), CardChooseController::kPlaceholderName);
  EXPECT_EQ(ask.CardTempletId(), 1016);
  EXPECT_EQ(GuideManager::get_Instance()->guideStep, GuideManager::GUIDE_LEADER);
  EXPECT_EQ(eng::PlayerPrefs::GetInt(PlayerPrefsX::ButtonStatKeyOf(9), 0), 1);
  const auto* me = Obj_MyselfPlayer::GetMe();
  const auto leader = me->GetUserCardByGUID(me->teamCards[0]);
  ASSERT_TRUE(leader);
  EXPECT_EQ(leader->templateID, 1016);
  EXPECT_TRUE(Sent(kCSGuide).empty());
}

TEST_F(CardChoiceRoadTest, SkippingAtThePresentationFinishesTheTutorialOnceTheServerAnswers) {
  ASSERT_TRUE(world.Tap(choice->transform()->Find("Cards/1012")->gameObject()));
  ASSERT_TRUE(Tap(choice, CardChooseController::kDetailButtonChild));
  ASSERT_EQ(root->currentIndex, LoginLogic::ChildIndex::CardInfo);
  const auto show = root->windows.at(LoginLogic::ChildIndex::CardInfo)->GetComponent<CardShowController>();
  world.Step();
  ASSERT_TRUE(Tap(show, CardShowController::kSkipButtonChild));
  ASSERT_TRUE(Tap(show, CardShowController::kSkipButtonChild));  // in flight: nothing
  ASSERT_TRUE(StepUntil([&] { return !Sent(kCSGuide).empty(); }));
  EXPECT_NE(GuideManager::get_Instance()->guideStep, GuideManager::GUIDE_END);
  EXPECT_FALSE(InMainScene());

  ASSERT_TRUE(StepUntil(InMainScene));
  EXPECT_EQ(GuideManager::get_Instance()->guideStep, GuideManager::GUIDE_END);
  ASSERT_EQ(Sent(kCSAskUserData).size(), 1u);
  EXPECT_EQ(Parsed<msg::CSAskUserData>(Sent(kCSAskUserData)[0]).CardTempletId(), 1012);
  const auto guides = Sent(kCSGuide);
  ASSERT_EQ(guides.size(), 1u);
  EXPECT_EQ(Parsed<msg::CSGuide>(guides[0]).Finish_step(), 901);
  const auto* me = Obj_MyselfPlayer::GetMe();
  const auto leader = me->GetUserCardByGUID(me->teamCards[0]);
  ASSERT_TRUE(leader);
  EXPECT_EQ(leader->templateID, 1012);
}

}  // namespace
