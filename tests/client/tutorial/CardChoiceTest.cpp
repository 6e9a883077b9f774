/*
 * Checks the card choice screen of the login scene and the presentation screen behind it, without
 * a server. The fixture puts the guide at the choice step and saves an old formation before the
 * scene starts, because opening the screen selects a card, starts the greeting and clears that
 * formation. The tests then tap cards and buttons and read the result from sprites, labels, stored
 * settings and GuideManager. The selected template id in GuideManager is what links the two
 * screens: the choice sets it and the presentation shows it.
 */
#include <gtest/gtest.h>

#include <string>

#include "TutorialWorld.h"
#include "core/PlayerPrefsX.h"
#include "engine/PlayerPrefs.h"
#include "engine/Shader.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"
#include "player/FormationKeys.h"
#include "player/Obj_MyselfPlayer.h"
#include "tutorial/CardChooseController.h"
#include "tutorial/CardShowController.h"
#include "tutorial/GuideChoose.h"
#include "tutorial/GuidePlayer.h"

namespace {

// Reads how often a button has been used; a button without a stored count gives 0.
int32_t Usage(int32_t id) { return eng::PlayerPrefs::GetInt(PlayerPrefsX::ButtonStatKeyOf(id), 0); }

// The login scene at step 100, as the stored fight leaves it: window 1 opens at start.
class CardChoiceTest : public ::testing::Test {
 protected:
  CardChoiceTest() {
    // Set before the boot, since the login scene decides by this step which window it opens.
    GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_CHOOSE;
    // A formation an earlier player saved on this device.
    auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
    // None of the stored values is -1 throughout, so the greeting test can tell that the formation
    // was really cleared.
    me->battleArray = {7, 8, -1, -1, 9, -1};
    me->assistIndex = 2;
    me->SavebattleArray();
    world.Boot(SceneNames::LoginScene);
    world.Step();
    root = eng::GameObject::Find(CoreScenes::LoginRootName)->GetComponent<LoginLogic>();
    choice = root->windows.at(LoginLogic::ChildIndex::CardChoose)->GetComponent<CardChooseController>();
  }
  // The card buttons are named by a prefix and the template id, so a test can address a card by
  // its id.
  eng::Ref<eng::GameObject> Button(int32_t id) const {
    return choice->transform()
        ->Find(std::string(CardChooseController::kCardButtonPrefix) + std::to_string(id))
        ->gameObject();
  }
  std::string Frame(int32_t id) const {
    return Button(id)->transform()->Find(CardChooseController::kFrameChild)->GetComponent<UISprite>()->spriteName();
  }
  // A picture without a shader gives an empty name, so the comparison fails instead of the test
  // crashing on a null shader.
  std::string PictureShader(int32_t id) const {
    const auto shader =
        Button(id)->transform()->Find(CardChooseController::kPictureChild)->GetComponent<UITexture>()->shader();
    return shader ? shader->name() : std::string();
  }
  // The labels are numbered from 1, not from 0.
  std::string Label(int32_t i) const {
    return choice->transform()
        ->Find(std::string(CardChooseController::kLabelPrefix) + std::to_string(i))
        ->GetComponent<UILabel>()
        ->text();
  }

  TutorialWorld world;
  eng::Ref<LoginLogic> root;
  eng::Ref<CardChooseController> choice;
};

TEST_F(CardChoiceTest, OpensWithTheFirstCardSelectedAndItsTexts) {
  EXPECT_EQ(root->currentIndex, LoginLogic::ChildIndex::CardChoose);
  EXPECT_EQ(choice->selectedId, 1016);
  EXPECT_EQ(GuideManager::get_Instance()->selectedTempletID(), 1016);
  // The nine labels take consecutive language rows: label 1 shows row 4009 and label 9 row 4017.
  for (int32_t i = 1; i <= 9; ++i)
    EXPECT_EQ(Label(i), QvGame::Table::TableManager::GetLanguageByID(4008 + i)->get_Chinese());
  EXPECT_EQ(Label(1), "Storm Sage");
  // The selection made on opening already counts as one use of the first card's button, without a
  // tap.
  EXPECT_EQ(Usage(5), 1);
  EXPECT_EQ(choice->descriptionSprite->spriteName(), "desc_1016");
  EXPECT_EQ(Frame(1016), "card_frame");
  EXPECT_EQ(PictureShader(1016), CardChooseController::kNormalShader);
}

TEST_F(CardChoiceTest, TheGuideCharacterGreetsOnAClearedFormationAndTheNextButtonEndsTheGreeting) {
  // The default of 0 differs from the expected -1, so a key that was never written would fail here
  // too.
  EXPECT_EQ(eng::PlayerPrefs::GetInt(std::string(FormationKeys::FormationSetKey), 0), -1);
  EXPECT_EQ(eng::PlayerPrefs::GetInt(std::string(FormationKeys::FormationAssistKey), 0), -1);
  for (const auto key : FormationKeys::PositionKeys) EXPECT_EQ(eng::PlayerPrefs::GetInt(std::string(key), 0), -1);

  // The guide character's own words, naming the card the screen selected.
  const auto overlay = eng::Object::FindObjectOfType<GuidePlayer>();
  ASSERT_TRUE(overlay);
  EXPECT_TRUE(GuideManager::get_Instance()->guideShowing);
  EXPECT_TRUE(overlay->gameObject()->activeSelf());
  EXPECT_TRUE(overlay->zhao->activeSelf());
  EXPECT_FALSE(overlay->row->activeSelf());
  EXPECT_EQ(overlay->nameLabel->text(), GuidePlayer::kGuideSpeakerName);
  // The name in the greeting comes from the selected card, so the selection has to be made before
  // the greeting is put together.
  EXPECT_EQ(overlay->tipLabel->text(), "Welcome, traveller! Storm Sage will fight at your side.");
  ASSERT_TRUE(eng::Object::FindObjectOfType<GuideChoose>());

  // Next: the overlay off and the lesson gone; the new-user reply, not the lesson, ends step 100.
  ASSERT_TRUE(world.Tap(overlay->zhao->transform()->Find(GuidePlayer::kNextButtonChild)->gameObject()));
  world.Step();
  EXPECT_FALSE(overlay->gameObject()->activeSelf());
  EXPECT_FALSE(overlay->zhao->activeSelf());
  EXPECT_FALSE(eng::Object::FindObjectOfType<GuideChoose>());
  // Closing the greeting must not end the step: guideShowing stays set and the step stays at the
  // choice.
  EXPECT_EQ(GuideManager::get_Instance()->guideStep, GuideManager::GUIDE_CHOOSE);
  EXPECT_TRUE(GuideManager::get_Instance()->guideShowing);
}

// The frame of a card that loses the selection gets a suffix and its picture the dim shader. A
// second tap on the selected card must change neither card, or the suffix would be added again or
// the selected card dimmed.
TEST_F(CardChoiceTest, ChoosingTheSameCardTwiceDimsNothingTheSecondTime) {
  ASSERT_TRUE(world.Tap(Button(1012)));
  EXPECT_EQ(Frame(1016), "card_frame_gray");
  EXPECT_EQ(PictureShader(1016), CardChooseController::kDimShader);
  EXPECT_EQ(Frame(1012), "card_frame");
  EXPECT_EQ(Label(1), "Tide Dancer");
  EXPECT_EQ(Usage(6), 1);

  ASSERT_TRUE(world.Tap(Button(1012)));
  EXPECT_EQ(Frame(1016), "card_frame_gray");  // not suffixed twice
  EXPECT_EQ(Frame(1012), "card_frame");
  EXPECT_EQ(PictureShader(1012), CardChooseController::kNormalShader);
  EXPECT_EQ(Label(9), "Choose me!");
  // The tap is counted even though the selection stays the same, while the count of the first
  // card's button keeps its one use from the opening.
  EXPECT_EQ(Usage(6), 2);
  EXPECT_EQ(Usage(5), 1);
  EXPECT_EQ(GuideManager::get_Instance()->selectedTempletID(), 1012);
}

TEST_F(CardChoiceTest, ThePresentationShowsTheChosenCard) {
  ASSERT_TRUE(world.Tap(Button(1008)));
  ASSERT_TRUE(world.Tap(choice->transform()->Find(CardChooseController::kDetailButtonChild)->gameObject()));
  ASSERT_EQ(root->currentIndex, LoginLogic::ChildIndex::CardInfo);
  world.Step();
  const auto show = root->windows.at(LoginLogic::ChildIndex::CardInfo)->GetComponent<CardShowController>();
  // The expected numbers are read from the Card row, so changes to the sample data do not break
  // the test.
  const auto* card = QvGame::Table::TableManager::GetCardByID(1008);
  EXPECT_EQ(show->nameLabel->text(), "Ember Blade");
  EXPECT_EQ(show->attackLabel->text(), std::to_string(card->get_AttackBase()));
  EXPECT_EQ(show->hpLabel->text(), std::to_string(card->get_HpBase()));
  EXPECT_EQ(show->leadershipLabel->text(), std::to_string(card->get_LeaderBase()));
  EXPECT_EQ(show->levelLabel->text(), std::to_string(card->get_LevelBase()));
  const auto stars = show->starContainer->transform();
  for (int32_t i = 0; i < stars->childCount(); ++i) {
    const auto place = stars->GetChild(i)->gameObject();
    // Places below the star count are full, those from there up to the high star display show the
    // second sprite, and the rest are hidden. With 3 stars and a display of 5, places 0 to 2 are
    // full, 3 and 4 high, and 5 onwards off.
    const std::string expected = i < card->get_Star()              ? "star_full"
                                 : i < card->get_HighStarDisplay() ? "star_high"
                                                                   : "";
    EXPECT_EQ(place->activeSelf(), !expected.empty()) << i;
    // A hidden place is not held to a particular sprite.
    if (!expected.empty()) {
      EXPECT_EQ(place->GetComponent<UISprite>()->spriteName(), expected) << i;
    }
  }

  // Back: the choice again, counted.
  ASSERT_TRUE(world.Tap(show->transform()->Find(CardShowController::kBackButtonChild)->gameObject()));
  EXPECT_EQ(root->currentIndex, LoginLogic::ChildIndex::CardChoose);
  EXPECT_EQ(Usage(10), 1);

  // A template without rows shows nothing new, with an error.
  world.ExpectLog(eng::LogType::Error, "has no Card or Appearance row");
  GuideManager::get_Instance()->SetTempletID(4242);
  // Switching the object off and on makes the screen read the selected template again. Id 4242 has
  // no rows, so the labels keep the texts of the card shown before.
  show->gameObject()->SetActive(false);
  show->gameObject()->SetActive(true);
  EXPECT_EQ(show->nameLabel->text(), "Ember Blade");
}

}  // namespace
