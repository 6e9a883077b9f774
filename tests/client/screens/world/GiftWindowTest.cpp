/*
 * Tests redeeming gift codes in the widget that the team tab's gift button opens, against a local
 * server. Each opening adds another widget under the team tab, so the helpers find a new one by
 * comparing counts, type a code, press the button and wait for the answer. The tests then check
 * the pop-up, the codes the server received, the credited balance and whether the widget still
 * exists. A widget reference turns false once its object is destroyed, and that is how closing is
 * detected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuWorld.h"
#include "protocol/messages/CSscode.h"
#include "screens/world/GiftWindow.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
namespace msg = kelgame::message;

constexpr int32_t kCSscode = 20103;

// Logged in over loopback with the team tab shown; the server honours the code "WELCOME".
class GiftWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Player me = world.server.NewPlayer();
    me.finishStep = 900;
    me.team = {me.AddCard(1001)};
    self = world.server.PutPlayer(me);
    ASSERT_TRUE(world.LogIn(self));
  }
  // Searches below the team tab, where opened widgets are placed, so it counts all that are open
  // at that moment.
  std::vector<eng::Ref<GiftWindow>> Widgets() const {
    return WorldScreensWorld::Team()->GetComponentsInChildren<GiftWindow>();
  }
  // Opens a widget from the team tab's gift button.
  eng::Ref<GiftWindow> OpenFromTeamTab() {
    // Exactly one more widget than before is required; otherwise the result is empty and the
    // caller's check fails.
    const size_t before = Widgets().size();
    EXPECT_TRUE(
        world.Tap(MenuWorld::ChildOf(WorldScreensWorld::Team()->gameObject(), TeamController::GiftButtonChild)));
    world.Step();
    const auto widgets = Widgets();
    return widgets.size() == before + 1 ? widgets.back() : eng::Ref<GiftWindow>();
  }
  // Its fatal checks only leave this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
  // stop the test as well.
  void Redeem(const eng::Ref<GiftWindow>& gift, const std::string& code) {
    gift->codeInput->SetText(code);
    ASSERT_TRUE(world.Tap(MenuWorld::ChildOf(gift->gameObject(), GiftWindow::GetButtonChild)));
    ASSERT_TRUE(world.Settle());
    world.Step();
  }
  // Lists the codes in the order sent, exactly as the server received them.
  std::vector<std::string> SentCodes() const {
    std::vector<std::string> codes;
    for (const auto& r : world.server.Sent(kCSscode)) codes.push_back(LocalGameServer::Parsed<msg::CSscode>(r).Scode());
    return codes;
  }

  MenuWorld world;
  int64_t self = 0;
};

TEST_F(GiftWindowTest, AnEmptyCodeIsRefusedHereAndOthersGoAsTyped) {
  const auto gift = OpenFromTeamTab();
  ASSERT_TRUE(gift);
  ASSERT_NO_FATAL_FAILURE(Redeem(gift, ""));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "Please enter a gift code.");
  EXPECT_TRUE(SentCodes().empty());
  BoxManager::removeMessage();
  // Unknown codes: the server's error pop-up, the widget stays with the code.
  world.ExpectLog(eng::LogType::Error, "server error 64");
  // Three spaces are not treated as empty and mixed case is not altered: both reach the server
  // unchanged.
  for (const std::string code : {"   ", "AbC-123"}) {
    ASSERT_NO_FATAL_FAILURE(Redeem(gift, code));
    EXPECT_EQ(SentCodes().back(), code);
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "This gift code is not valid or has already been used.");
    BoxManager::removeMessage();
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->codeInput->text(), code);
  }
  EXPECT_EQ(SentCodes().size(), 2u);
}

TEST_F(GiftWindowTest, AValidCodeCreditsOnceAndClosesTheWidget) {
  const auto gift = OpenFromTeamTab();
  ASSERT_TRUE(gift);
  const int32_t dollar = Obj_MyselfPlayer::GetMe()->dollar;
  ASSERT_NO_FATAL_FAILURE(Redeem(gift, "WELCOME"));
  // Success destroys the widget, so the reference is now false.
  EXPECT_FALSE(gift);
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "Gift received! It has been added to your account.");
  EXPECT_TRUE(GiftWindow::rewardReceived);
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->dollar, dollar + 100);
  EXPECT_EQ(WorldScreensWorld::Text(WorldScreensWorld::Bar()->diamondLabelObject), std::to_string(dollar + 100));
  BoxManager::removeMessage();
  // Used once: refused, nothing credited, the new widget stays.
  world.ExpectLog(eng::LogType::Error, "server error 64");
  const auto again = OpenFromTeamTab();
  ASSERT_TRUE(again);
  // Opening a new widget resets the flag that the earlier success had set.
  EXPECT_FALSE(GiftWindow::rewardReceived);
  ASSERT_NO_FATAL_FAILURE(Redeem(again, "WELCOME"));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "This gift code is not valid or has already been used.");
  EXPECT_TRUE(again);
  // Checked on the server: the second try added nothing to the 100 from the first.
  EXPECT_EQ(world.server.GetPlayer(self)->dollar, dollar + 100);
}

TEST_F(GiftWindowTest, TwoOpeningsPlaceTwoWidgetsEachClosingItself) {
  const auto first = OpenFromTeamTab();
  const auto second = OpenFromTeamTab();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->transform()->localPosition().x, 0.0f);
  ASSERT_TRUE(world.Tap(MenuWorld::ChildOf(first->gameObject(), GiftWindow::CloseButtonChild)));
  world.Step();
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  // A press while its code is in flight sends nothing and says so; a widget closed meanwhile
  // leaves its reply nothing to run.
  second->codeInput->SetText("WELCOME");
  // Called directly, with no frame between, so the second press surely comes before the first
  // one's reply.
  second->OnGet();
  second->OnGet();
  EXPECT_EQ(
      WorldScreensWorld::OpenBoxText(),
      "The game is still waiting for the server's answer to your last request. Please try again once it has come.");
  BoxManager::removeMessage();
  second->CloseWindow();
  world.Step();  // gone at the frame's end
  ASSERT_TRUE(world.Settle());
  world.Step();
  // One code was sent despite two presses, and its late reply opened no box for the closed widget.
  EXPECT_EQ(SentCodes().size(), 1u);
  EXPECT_FALSE(second);
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "");
}

}  // namespace
