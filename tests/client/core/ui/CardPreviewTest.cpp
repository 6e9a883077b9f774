/*
 * Checks what the card preview box shows for owned cards, bare templates, card records and
 * friends' leaders. The fixture writes small linked tables into the test world, a test opens a box
 * through BoxManager::showCardInfoMessage, and the content checks read it back through
 * CoreUiWorld::OpenBox. Expected texts follow the links from a Card row through Appearance, Skill,
 * SkillDisplay and Leaderskill to Language. Tests that look a card up by its id put it in the
 * player's cardBagList before opening the preview.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CoreUiWorld.h"
#include "core/roots/BoxManager.h"
#include "core/roots/MessageBoxController.h"
#include "core/roots/StandInAssets.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserCardItem.h"
#include "player/UserFriend.h"

namespace {

using Games::LogicObject::UserCardItem;

// One table line: the id, then `count` cells, "0" unless given by position.
std::string Line(int id, int count, const std::map<int, std::string>& cells) {
  std::string out = std::to_string(id);
  for (int pos = 1; pos <= count; ++pos) {
    // Line(4, 5, {{4, "531"}, {5, "532"}}) gives 4, 0, 0, 0, 531, 532 separated by tabs. Positions
    // start at 1 after the id, so a cell keyed 0 or above count is dropped without notice.
    auto it = cells.find(pos);
    out += "\t" + (it != cells.end() ? it->second : std::string("0"));
  }
  return out + "\n";
}

class CardPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Card 1: star 3 of 5, active skill 7 (first release 0), leader skill 4, no evolution.
    // Card 2: star 1 of 2, no skills at all, evolves, no Appearance drop text.
    world.WriteTable("Card", Line(1, 39,
                                  {{2, "11"},
                                   {3, "3"},
                                   {4, "-1"},
                                   {5, "1"},
                                   {6, "60"},
                                   {10, "12"},
                                   {11, "2"},
                                   {13, "100"},
                                   {14, "5"},
                                   {15, "300"},
                                   {16, "20"},
                                   {29, "4"},
                                   {30, "6"},
                                   {31, "7"},
                                   {33, "-1"},
                                   {37, "5"},
                                   {39, "10"}}) +
                                 Line(2, 39,
                                      {{2, "12"},
                                       {3, "1"},
                                       {4, "9"},
                                       {5, "1"},
                                       {6, "30"},
                                       {11, "1"},
                                       {29, "-1"},
                                       {30, "-1"},
                                       {31, "-1"},
                                       {33, "-1"},
                                       {37, "2"},
                                       {39, "1"}}));
    // Cell 2 of a Card row picks the Appearance row, whose cells 2 and 11 pick Language rows: card
    // 1 goes to row 11, then to 501 and 502, which give "Swordsman" and "Stage 3".
    world.WriteTable("Appearance", Line(11, 13, {{2, "501"}, {5, "body_hero"}, {11, "502"}}) +
                                       Line(12, 13, {{2, "503"}, {5, "body_hero"}, {11, "-1"}}));
    // Card cells 30 and 31 pick these rows. Cell 2 leads on to SkillDisplay, so active skill 7
    // goes to 71, then to 521 and 522, "Strike" and "Hits hard". Cell 4 is the top level in
    // "Lv.1/8".
    world.WriteTable("Skill", Line(6, 21, {{1, "common"}, {2, "61"}, {4, "5"}, {6, "1"}}) +
                                  Line(7, 21, {{1, "active"}, {2, "71"}, {4, "8"}, {6, "0"}}));
    world.WriteTable("SkillDisplay", Line(61, 12, {{1, "511"}, {2, "512"}}) + Line(71, 12, {{1, "521"}, {2, "522"}}));
    world.WriteTable("Leaderskill", Line(4, 5, {{4, "531"}, {5, "532"}}));
    world.WriteTable("Language", Line(501, 2, {{1, "Swordsman"}}) + Line(502, 2, {{1, "Stage 3"}}) +
                                     Line(503, 2, {{1, "Pupil"}}) + Line(511, 2, {{1, "Parry"}}) +
                                     Line(512, 2, {{1, "Blocks"}}) + Line(521, 2, {{1, "Strike"}}) +
                                     Line(522, 2, {{1, "Hits hard"}}) + Line(531, 2, {{1, "Command"}}) +
                                     Line(532, 2, {{1, "Leads"}}));
    // Both Appearance rows name body_hero, so one picture serves both cards.
    StandInAssets::RegisterCardPicture("body_hero", 64, 64);
  }

  static std::string Text(const eng::Ref<UILabel>& label) { return label ? label->text() : "<none>"; }

  // Reads each mark's own active flag, so a hidden parent does not change the result.
  static std::vector<int> RoundMarks(const MessageBoxController& box) {
    std::vector<int> out;
    for (const auto& mark : box.roundMarks) out.push_back(mark->activeSelf() ? 1 : 0);
    return out;
  }

  // Per star place: 'L' lit, 'E' empty, '-' hidden.
  static std::string Stars(const MessageBoxController& box) {
    std::string out;
    for (const auto& star : box.stars) {
      if (!star->activeSelf()) {
        out += '-';
        continue;
      }
      // An active star with any sprite but the lit one counts as empty, so a wrong sprite name
      // also reads as 'E'.
      out += star->GetComponent<UISprite>()->spriteName() == MessageBoxController::kLitStarSprite ? 'L' : 'E';
    }
    return out;
  }

  CoreUiWorld world;
};

TEST_F(CardPreviewTest, ATapOnThePreviewClosesItHoweverItWasShown) {
  // The third form asks for template 9, which has no Card row; its box opens all the same and must
  // still close.
  world.ExpectLog(eng::LogType::Error, "no Card row 9");
  auto owned = std::make_shared<UserCardItem>();
  owned->cardGuid = 5;
  owned->templateID = 1;
  Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->cardBagList.push_back(owned);
  UserFriend lender;
  lender.cardTemplateId = 2;
  lender.cardLevel = 3;
  const std::pair<const char*, std::function<void()>> shows[] = {
      {"an owned card by id", [] { BoxManager::showCardInfoMessage(5, 1); }},
      {"a template", [] { BoxManager::showCardInfoMessage(-1, 2); }},
      {"a template without its row", [] { BoxManager::showCardInfoMessage(-1, 9); }},
      {"a card record", [&] { BoxManager::showCardInfoMessage(owned); }},
      {"a friend's leader", [&] { BoxManager::showCardInfoMessage(lender); }},
  };
  // Each box is shut before the next form is shown, and a failure names the form that opened it.
  for (const auto& [form, show] : shows) {
    show();
    EXPECT_TRUE(world.TapPreviewShut()) << form;
  }
}

TEST_F(CardPreviewTest, ACardNoLongerOwnedShowsTheTemplateAtItsDrawLevel) {
  auto owned = std::make_shared<UserCardItem>();
  owned->cardGuid = 77;
  owned->templateID = 2;
  Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->cardBagList.push_back(owned);
  // Only id 77 is in the bag, so 78 finds nothing and the passed template 1 is used. The bag's
  // card has template 2, so picking it by mistake would show "Pupil".
  BoxManager::showCardInfoMessage(78, 1);
  auto box = CoreUiWorld::OpenBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->getMessageType(), BoxManager::MessageType::CardInfo);
  EXPECT_FALSE(BoxManager::getYesButton());
  EXPECT_EQ(Text(box->nameLabel), "Swordsman");
  // Level 10 comes from Card cell 39 and the limit 60 from cell 6. Nine levels of growth then give
  // health 300 + 20 * 9 = 480 and attack 100 + 5 * 9 = 145.
  EXPECT_EQ(Text(box->levelLabel), "10/60");
  EXPECT_EQ(Text(box->hpLabel), "480");
  EXPECT_EQ(Text(box->attackLabel), "145");
  EXPECT_EQ(Text(box->hpAddLabel), "");
  EXPECT_EQ(Text(box->leaderLabel), "12");
  EXPECT_EQ(Text(box->dropLabel), "Stage 3");
  EXPECT_EQ(Text(box->evolveLabel), MessageBoxController::kCannotEvolve);
  EXPECT_EQ(Text(box->commSkillName), "Parry");
  EXPECT_EQ(Text(box->commSkillDesc), "Blocks");
  EXPECT_EQ(Text(box->volSkillName), "Strike Lv.1/8");
  EXPECT_EQ(Text(box->volSkillDesc), "Hits hard");
  // The round label is hidden for a first release of 0; the marks show the pattern for 0 instead.
  EXPECT_FALSE(box->volSkillRound->gameObject()->activeSelf());
  EXPECT_EQ(Text(box->leaderSkillName), "Command");
  EXPECT_EQ(Text(box->leaderSkillDesc), "Leads");
  EXPECT_EQ(box->elementSprite->spriteName(), MessageBoxController::kElementSprites[2]);
  EXPECT_EQ(box->starSprite->spriteName(), MessageBoxController::kStarFrameSprites[3]);
  // Three lit out of five places, with the last two of the seven hidden.
  EXPECT_EQ(Stars(*box), "LLLEE--");
  EXPECT_EQ(RoundMarks(*box), (std::vector<int>{0, 1, 1, 0, 1, 0}));
}

TEST_F(CardPreviewTest, AnOwnedCardShowsItsOwnLevelSkillLevelAndBonus) {
  auto card = std::make_shared<UserCardItem>();
  card->cardGuid = 5;
  card->templateID = 1;
  card->level = 20;
  card->skillLevel = 3;
  // Two strengthenings show as "+20" in a label of their own, while the main health label holds
  // GetHpBase.
  card->strengthenHpTimes = 2;
  Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->cardBagList.push_back(card);
  BoxManager::showCardInfoMessage(5, 2);
  auto box = CoreUiWorld::OpenBox();
  EXPECT_EQ(Text(box->levelLabel), "20/60") << "the owned card's own template wins over the one passed";
  EXPECT_EQ(Text(box->hpLabel), std::to_string(card->GetHpBase()));
  EXPECT_EQ(Text(box->hpAddLabel), "+20");
  // Only the health bonus was set, and the attack label stays empty instead of reading "+0".
  EXPECT_EQ(Text(box->attackAddLabel), "");
  EXPECT_EQ(Text(box->volSkillName), "Strike Lv.3/8");
}

TEST_F(CardPreviewTest, ACardWithoutSkillsKeepsItsDefaults) {
  // Id -1 matches no owned card, so the box is filled from template 2 alone.
  BoxManager::showCardInfoMessage(-1, 2);
  auto box = CoreUiWorld::OpenBox();
  EXPECT_EQ(Text(box->nameLabel), "Pupil");
  EXPECT_EQ(Text(box->dropLabel), MessageBoxController::kNoDropDescription);
  EXPECT_EQ(Text(box->evolveLabel), MessageBoxController::kCanEvolve);
  EXPECT_EQ(Text(box->leaderSkillName), MessageBoxController::kNoLeaderSkill);
  EXPECT_EQ(Text(box->leaderSkillDesc), "");
  EXPECT_EQ(Text(box->volSkillName), "");
  // With no active skill the round label stays active but has no text, unlike the hidden label of
  // a skill released at 0.
  EXPECT_TRUE(box->volSkillRound->gameObject()->activeSelf());
  EXPECT_EQ(Text(box->volSkillRound), "");
  EXPECT_EQ(Stars(*box), "LE-----");
  EXPECT_EQ(RoundMarks(*box), (std::vector<int>{1, 0, 1, 0, 1, 0}));
}

TEST_F(CardPreviewTest, RoundMarkPatterns) {
  BoxManager::showCardInfoMessage(-1, 2);
  auto box = CoreUiWorld::OpenBox();
  const std::pair<int, std::vector<int>> cases[] = {
      {0, {0, 1, 1, 0, 1, 0}}, {1, {1, 0, 0, 1, 1, 0}}, {2, {1, 0, 1, 0, 1, 0}}, {-4, {1, 0, 1, 0, 1, 0}}};
  for (const auto& [n, marks] : cases) {
    // All calls go to one box, so each must also undo the pattern before it. Compared with the
    // marks for 2, number 0 swaps the first two and number 1 swaps the third and fourth; -4 gives
    // the same marks as 2.
    box->ShowRoundNum(n);
    EXPECT_EQ(RoundMarks(*box), marks) << n;
  }
}

TEST_F(CardPreviewTest, BadDataLeavesTheBoxEmptyAndLogs) {
  world.ExpectLog(eng::LogType::Error, "no Card row 9");
  BoxManager::showCardInfoMessage(-1, 9);
  auto box = CoreUiWorld::OpenBox();
  // An unknown template still opens a box; only its contents are missing.
  ASSERT_TRUE(box);
  EXPECT_EQ(Text(box->levelLabel), "");
  BoxManager::showCardInfoMessage(-1, 0);
  EXPECT_EQ(Text(CoreUiWorld::OpenBox()->levelLabel), "") << "no template and no card fill nothing";

  // Card 3 is broken in three places: Appearance row 99 does not exist, and neither element -1 nor
  // star 12 has a sprite. Each fault logs its own line and none stops the stars from being filled.
  world.WriteTable("Card", Line(3, 39, {{2, "99"}, {3, "12"}, {11, "-1"}, {37, "3"}}));
  world.ExpectLog(eng::LogType::Error, "no Appearance row 99");
  world.ExpectLog(eng::LogType::Error, "element -1 has no sprite");
  world.ExpectLog(eng::LogType::Error, "star 12 has no frame sprite");
  BoxManager::showCardInfoMessage(-1, 3);
  // Star 12 over 3 places lights just those 3 and leaves the other four hidden.
  EXPECT_EQ(Stars(*CoreUiWorld::OpenBox()), "LLL----");
}

}  // namespace
