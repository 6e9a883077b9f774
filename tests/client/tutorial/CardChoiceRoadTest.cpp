/*
 * Plays the way from the card choice in the login scene to the main scene, with real messages to a
 * local game server. The fixture logs in, finishes the stored fight and loads the login scene; the
 * tests then tap buttons and run frames until a condition holds. What the server recorded is
 * compared with the guide step and the player's data, which shows both the content of the messages
 * and their order.
 */
#include <gtest/gtest.h>

#include "LocalGameServer.h"
#include "TutorialWorld.h"
#include "core/PlayerPrefsX.h"
#include "core/roots/GameManager.h"
#include "core/roots/MessageBoxController.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "player/UserCardItem.h"
#include "protocol/messages/CSAskUserData.h"
#include "protocol/messages/CSGuide.h"
#include "tutorial/CardChooseController.h"
#include "tutorial/CardShowController.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
namespace msg = kelgame::message;

// The ids by which the tests ask the server for the messages it has received.
constexpr int32_t kCSAskUserData = 20004;
constexpr int32_t kCSGuide = 20074;

// A brand-new account back from the stored fight (step 100) in the login scene, against the
// local game server over loopback.
class CardChoiceRoadTest : public ::testing::Test {
 protected:
  // The order matters: the login leaves the guide at the prelude, and the fight has to be finished
  // before the login scene loads, since the scene opens according to the guide step.
  CardChoiceRoadTest() {
    EXPECT_TRUE(server.LogIn(world));
    EXPECT_EQ(GuideManager::get_Instance()->guideStep, GuideManager::GUIDE_PRELUDE);
    // The stored fight's end.
    GuideManager::get_Instance()->FinishedStep(GuideManager::GUIDE_PRELUDE_BATTLE);
    eng::Application::LoadLevel(SceneNames::LoginScene);
    // The root and its windows are looked up after these frames, once the loaded scene is in
    // place.
    world.Steps(2);
    root = eng::GameObject::Find(CoreScenes::LoginRootName)->GetComponent<LoginLogic>();
    choice = root->windows.at(LoginLogic::ChildIndex::CardChoose)->GetComponent<CardChooseController>();
  }
  // The child is a path below the window. The result says whether the tap worked, so callers
  // assert it before they go on.
  bool Tap(const eng::Ref<eng::Component>& window, std::string_view child) {
    return world.Tap(window->transform()->Find(child)->gameObject());
  }
  // Static, so that it can be handed to StepUntil as it is.
  static bool InMainScene() { return eng::Application::loadedLevelName() == SceneNames::MainScene; }

  // Declared before the server, so the world is built first and destroyed last.
  TutorialWorld world;
  LocalGameServer server;
  eng::Ref<LoginLogic> root;
  eng::Ref<CardChooseController> choice;
};

// No card is tapped here, so the request must carry 1016, the card selected when the screen opens.
TEST_F(CardChoiceRoadTest, ConfirmingTheChosenCardMakesThePlayerWithItAsLeader) {
  ASSERT_TRUE(Tap(choice, CardChooseController::kConfirmButtonChild));
  const auto box = BoxManager::getCurrentBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->GetComponent<MessageBoxController>()->textLabel->GetComponent<UILabel>()->text(),
            "You chose Storm Sage. Start your journey?");
  const auto yes = BoxManager::getYesButton();
  ASSERT_TRUE(yes);
  ASSERT_TRUE(world.Tap(yes));
  // A second confirm while the request is in flight sends nothing more.
  choice->OnConfrimSelected(nullptr);
  ASSERT_TRUE(world.StepUntil([&] { return !server.Sent(kCSAskUserData).empty(); }));
  // Sending the request does not move the guide on; the step is GUIDE_LEADER once the main scene
  // is reached.
  EXPECT_EQ(GuideManager::get_Instance()->guideStep, GuideManager::GUIDE_CHOOSE);

  ASSERT_TRUE(world.StepUntil(InMainScene));
  const auto asks = server.Sent(kCSAskUserData);
  // A single request shows that the second confirm was dropped.
  ASSERT_EQ(asks.size(), 1u);
  const auto ask = LocalGameServer::Parsed<msg::CSAskUserData>(asks[0]);
  EXPECT_EQ(ask.IsNewUser(), 1);
  EXPECT_EQ(ask.UserName(), CardChooseController::kPlaceholderName);
  EXPECT_EQ(ask.CardTempletId(), 1016);
  EXPECT_EQ(GuideManager::get_Instance()->guideStep, GuideManager::GUIDE_LEADER);
  EXPECT_EQ(eng::PlayerPrefs::GetInt(PlayerPrefsX::ButtonStatKeyOf(9), 0), 1);
  const auto* me = Obj_MyselfPlayer::GetMe();
  // The first place of the team is the leader's, and it must hold a card made from the template
  // that was asked for.
  const auto leader = me->GetUserCardByGUID(me->teamCards[0]);
  ASSERT_TRUE(leader);
  EXPECT_EQ(leader->templateID, 1016);
  // Confirming reports no finished step to the server; that message belongs to the skip tested
  // below.
  EXPECT_TRUE(server.Sent(kCSGuide).empty());
}

// Skipping still creates the player with the chosen card, here 1012, and reports the tutorial as
// finished as well. So both kinds of message are expected, one of each, although the button is
// tapped twice.
TEST_F(CardChoiceRoadTest, SkippingAtThePresentationFinishesTheTutorialOnceTheServerAnswers) {
  ASSERT_TRUE(world.Tap(choice->transform()->Find("Cards/1012")->gameObject()));
  ASSERT_TRUE(Tap(choice, CardChooseController::kDetailButtonChild));
  ASSERT_EQ(root->currentIndex, LoginLogic::ChildIndex::CardInfo);
  const auto show = root->windows.at(LoginLogic::ChildIndex::CardInfo)->GetComponent<CardShowController>();
  world.Step();
  ASSERT_TRUE(Tap(show, CardShowController::kSkipButtonChild));
  ASSERT_TRUE(Tap(show, CardShowController::kSkipButtonChild));  // in flight: nothing
  // The reply may come and be applied within the frame that sends the report, so the order is
  // checked on every frame: nothing ends the tutorial before the server has the report.
  bool endedBeforeTheReport = false;
  // The condition doubles as a check on each frame: if the tutorial has ended or the main scene is
  // open while the server has no report, the flag is set and stays set.
  ASSERT_TRUE(world.StepUntil([&] {
    if (server.Sent(kCSGuide).empty() &&
        (GuideManager::get_Instance()->guideStep == GuideManager::GUIDE_END || InMainScene()))
      endedBeforeTheReport = true;
    return InMainScene();
  }));
  EXPECT_FALSE(endedBeforeTheReport);
  EXPECT_EQ(GuideManager::get_Instance()->guideStep, GuideManager::GUIDE_END);
  ASSERT_EQ(server.Sent(kCSAskUserData).size(), 1u);
  EXPECT_EQ(LocalGameServer::Parsed<msg::CSAskUserData>(server.Sent(kCSAskUserData)[0]).CardTempletId(), 1012);
  const auto guides = server.Sent(kCSGuide);
  ASSERT_EQ(guides.size(), 1u);
  EXPECT_EQ(LocalGameServer::Parsed<msg::CSGuide>(guides[0]).Finish_step(), 901);
  const auto* me = Obj_MyselfPlayer::GetMe();
  const auto leader = me->GetUserCardByGUID(me->teamCards[0]);
  ASSERT_TRUE(leader);
  EXPECT_EQ(leader->templateID, 1012);
}

}  // namespace
