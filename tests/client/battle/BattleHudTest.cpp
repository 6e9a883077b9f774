/*
 * Checks the battle's on-screen widgets one at a time, without running a replay. The tests set the
 * fields of a disabled BattlePlayer and of the shared player model by hand, step the world by
 * frames, and read back what the hp bar, background, top bar, prompts, pickups and numbers show.
 * The first tests instead go through prefabs and tables and check that each clip, sprite and
 * picture named there is registered. Expected errors are announced through ExpectLog before the
 * step or call that logs them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "BattleHudWorld.h"
#include "battle/BattleStandInAssets.h"
#include "battle/replay/BattleBackground.h"
#include "battle/replay/BattleHpBar.h"
#include "battle/replay/BattleHudPrefabs.h"
#include "battle/replay/BattleResult.h"
#include "battle/replay/BattleTopUI.h"
#include "battle/replay/CopyPromptUI.h"
#include "battle/replay/DropMoney.h"
#include "battle/replay/HeTiPromptUI.h"
#include "battle/replay/HitTextAnimation.h"
#include "battle/replay/ReviveDialog.h"
#include "battle/replay/RoundTipFirst.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/StandInAssets.h"
#include "engine/Animation.h"
#include "engine/AssetBundle.h"
#include "engine/AssetBundles.h"
#include "engine/MessageTableBase.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "ngui/UISlider.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "tables/TableManager.h"
#include "tk2d/tk2dAnimatedSprite.h"
#include "tk2d/tk2dSprite.h"
#include "tk2d/tk2dTextMesh.h"
#include "tutorial/CardChooseController.h"
#include "tutorial/GuidePlayer.h"
#include "tutorial/TutorialPrefabs.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using Phase = BattlePlayer::BattlePhase;
using QvGame::Table::TableManager;

// The model is shared by the whole process. The world's constructor releases it, so flags set
// through here, such as isPVPBattle, do not carry over into the next test.
Obj_MyselfPlayer& Me() { return *Obj_MyselfPlayer::GetMe(); }

class BattleHudTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture object for each test, so tables, prefabs and the player are
  // set up again before each body runs.
  BattleHudWorld world;
};

// ---------------------------------------------------------------- stand-in art

TEST_F(BattleHudTest, EveryPrefabEventHasAReceiverOnItsObject) {
  std::vector<std::string_view> paths = {
      BattleHudPrefabs::CopyPromptPath, BattleHudPrefabs::HeTiPromptPath,  BattleHudPrefabs::DropCardPath,
      BattleHudPrefabs::DropItemPath,   BattleHudPrefabs::DropMoneyPath,   BattleHudPrefabs::DamageNumberPath,
      BattleHudPrefabs::HealNumberPath, BattleHudPrefabs::ResultPanelPath, BattleHudPrefabs::TopUIPath};
  for (const auto path : BattleHudPrefabs::RoundTipPaths) paths.push_back(path);
  int events = 0;
  for (const auto path : paths) {
    auto go = BattleHudWorld::Spawn(path);
    ASSERT_TRUE(go) << path;
    for (const auto& anim : go->GetComponentsInChildren<eng::Animation>(true)) {
      EXPECT_NE(anim->GetClip(anim->clip), nullptr) << path << ": its clip is registered";
      for (const auto* clip : anim->GetClips()) {
        for (const auto& e : clip->events) {
          // One component on the animation's own object that knows the message is enough; a
          // receiver on a parent or child object does not count.
          bool received = false;
          for (const auto& c : anim->gameObject()->components())
            received |= c->messageTable() && c->messageTable()->HasMessage(e.functionName);
          EXPECT_TRUE(received) << path << ": " << e.functionName;
          ++events;
        }
      }
    }
  }
  // The total of 11 guards the loops above: a prefab that had lost its clips or events would leave
  // them nothing to check, and they would pass.
  EXPECT_EQ(events, 3 + 4 + 2 * 2) << "pickups 1 each, banners 1 each, numbers 2 each";
}

TEST_F(BattleHudTest, EveryLibraryClipAndBackgroundTheTablesNameIsRegistered) {
  // A missing library and a missing clip both come out as false. The null check has to stand
  // before the lookup, and a negative id means that the library has no clip of that name.
  const auto hasClip = [](const std::string& path, const std::string& clip) {
    const auto lib = eng::Resources::Load<tk2dSpriteAnimation>(path);
    return lib && lib->GetClipIdByName(clip) >= 0;
  };
  for (const auto& [id, row] : TableManager::GetSkillDisplay()) {
    EXPECT_TRUE(hasClip(BattleStandInAssets::SkillLibraryPath(row.get_AttackLib()), row.get_AttackAnim())) << id;
    EXPECT_TRUE(hasClip(BattleStandInAssets::SkillLibraryPath(row.get_ProjectileLib()), row.get_ProjectileAnim()))
        << id;
    EXPECT_TRUE(hasClip(BattleStandInAssets::SkillLibraryPath(row.get_BehitLib()), row.get_BehitAnim())) << id;
  }
  for (const auto& [id, row] : TableManager::GetBuffEffect())
    EXPECT_TRUE(hasClip(BattleStandInAssets::BuffLibraryPath(row.get_BuffLib()), row.get_BuffAnim())) << id;
  for (const auto& [id, row] : TableManager::GetCopydetail()) {
    const auto sheet =
        eng::Resources::Load<tk2dSpriteCollectionData>(BattleStandInAssets::SceneCollectionPath(row.get_SceneLib()));
    // An assert, since the loop below goes through the sheet pointer and must not run on null.
    ASSERT_TRUE(sheet) << id;
    // A layer's sprite name is the row's scene name followed by a suffix, so each row needs a
    // sprite for every suffix in the list.
    for (const auto suffix : BattleBackground::SpriteSuffixes)
      EXPECT_GE(sheet->GetSpriteIdByName(row.get_SceneName() + std::string(suffix)), 0) << id;
  }
  // The pickups', banners' and numbers' clips are once-clips.
  for (const auto clip :
       {BattleStandInAssets::DropCardClip, BattleStandInAssets::DropItemClip, BattleStandInAssets::DropMoneyClip,
        BattleStandInAssets::RoundTipClip, BattleStandInAssets::HitNumberClip})
    EXPECT_EQ(BattleStandInAssets::LegacyClip(clip).wrapMode, eng::WrapMode::Once) << clip;
  EXPECT_EQ(eng::Resources::Load(BattleStandInAssets::SkillLibraryPath("NoSuchLib")), nullptr)
      << "an unknown cell loads as null";
}

// Every picture loaded as a card picture, by a table cell (body pictures, combined-attack
// portraits) or by a name in the code (the tutorial's), is one the stand-in assets give.
TEST_F(BattleHudTest, EveryCardPictureTheTablesAndTheCodeNameIsRegistered) {
  // The bundles are reset before the two registrations, so that the pictures found below come from
  // those and not from the few card pictures the world registers for itself.
  eng::AssetBundles::Reset();
  StandInAssets::RegisterNamedByTables();
  TutorialPrefabs::Register();
  std::vector<std::string> names;
  for (const auto& [id, row] : TableManager::GetAppearance()) {
    names.push_back(row.get_BodyIcon());
    names.push_back(row.get_HetiIcon());
  }
  for (const auto& card : CardChooseController::kCards) {
    names.emplace_back(card.bigPicture1);
    names.emplace_back(card.bigPicture2);
  }
  names.emplace_back(GuidePlayer::kGuidePictureName);
  for (const auto& name : names) {
    const auto bundle = eng::AssetBundles::Find(
        StandInAssets::BundleFileName(ResourceManager::CardPictureFolder + name + ResourceManager::BundleSuffix));
    ASSERT_TRUE(bundle) << name;
    // The cast gives null for an empty bundle as well as for an asset of another type, so the
    // assert after it covers both.
    const auto picture = std::dynamic_pointer_cast<eng::Texture>(bundle->mainAsset());
    ASSERT_TRUE(picture) << name;
    EXPECT_EQ(picture->name(), name);
  }
}

// ---------------------------------------------------------------- hp bar

eng::Ref<BattleHpBar> HudHpBar() {
  // The slider sits on the same object as the bar, where SliderOf looks for it, and starts full,
  // so that the tests can reckon each ease from 1.0.
  auto go = eng::GameObject::Create("Hp");
  go->AddComponent<UISlider>()->SetSliderValue(1.0f);
  return go->AddComponent<BattleHpBar>();
}

float SliderOf(const eng::Ref<BattleHpBar>& bar) { return bar->GetComponent<UISlider>()->sliderValue(); }

TEST_F(BattleHudTest, HpBarShowsClampedRatiosWithASliver) {
  struct Case {
    float ratio;
    float shown;
  };
  // Ratios outside 0 to 1 are clamped to that range. Inside it, 0.05 and 0.001 are raised to 0.1
  // so that a sliver stays visible, while 0.0005 is shown as it is: the raise stops somewhere
  // between 0.0005 and 0.001.
  for (const Case c : {Case{0.05f, 0.1f}, Case{0.0005f, 0.0005f}, Case{1.7f, 1.0f}, Case{-0.2f, 0.0f},
                       Case{0.001f, 0.1f}, Case{0.5f, 0.5f}}) {
    auto bar = HudHpBar();
    world.Step();
    bar->ShowHp(c.ratio, false);
    world.Step();
    EXPECT_FLOAT_EQ(SliderOf(bar), c.shown) << c.ratio;
    EXPECT_FLOAT_EQ(bar->targetValue, c.shown) << c.ratio;
  }
}

TEST_F(BattleHudTest, HpBarEasesByFramesAndASecondCallStartsFromTheFirstTarget) {
  auto bar = HudHpBar();
  world.Step();
  bar->ShowHp(0.5f, true);
  world.Step();
  // An ease covers the distance in sixteenths, one per frame: from 1.0 to 0.5 the step is 0.5 / 16
  // = 0.03125, so the first frame shows 0.96875.
  EXPECT_FLOAT_EQ(SliderOf(bar), 1.0f - 0.5f / 16.0f);
  // Two calls without a frame between them: the second finds the ease to 0.2 not yet begun, puts
  // the bar at 0.2 at once and eases on from there to 0, which makes its step -0.2 / 16 = -0.0125.
  bar->ShowHp(0.2f, true);
  bar->ShowHp(0.0f, true);
  EXPECT_FLOAT_EQ(SliderOf(bar), 0.2f) << "the bar jumped to the first call's target";
  EXPECT_FLOAT_EQ(bar->previousValue, 0.2f);
  EXPECT_FLOAT_EQ(bar->easeStep, -0.2f / 16.0f);

  // A full drop takes the same frames at every speed.
  std::vector<int> frames;
  // Each speed gets a new, full bar. An ease driven by scaled time would need about a third of the
  // frames at speed 3 and fail the comparison below. The limit of 100 ends the loop if a bar never
  // empties.
  for (const float speed : {1.0f, 3.0f}) {
    eng::Time::SetTimeScale(speed);
    auto full = HudHpBar();
    world.Step();
    full->ShowHp(0.0f, true);
    int n = 0;
    while (SliderOf(full) > 0.0f && n < 100) {
      world.Step();
      ++n;
    }
    frames.push_back(n);
  }
  // Fifteen steps of 1/16 would still leave 1/16, so a count of 15 means that the bar goes to zero
  // without spending a sixteenth frame on the last stretch.
  EXPECT_EQ(frames[0], 15);
  EXPECT_EQ(frames[0], frames[1]);

  // The frames stepped for the other bars have run this one down as well, so Reset has to bring it
  // back to full and leave no ease behind.
  bar->Reset();
  world.Step();
  EXPECT_FLOAT_EQ(SliderOf(bar), 1.0f);
  EXPECT_FALSE(bar->easing);
}

// ---------------------------------------------------------------- background

eng::Ref<BattleBackground> Background(int32_t stage) {
  auto go = eng::GameObject::Create("Background");
  auto bg = go->AddComponent<BattleBackground>();
  for (size_t i = 0; i < bg->spriteObjects.size(); ++i) {
    bg->spriteObjects[i] = eng::GameObject::Create("Layer" + std::to_string(i));
    bg->spriteObjects[i]->transform()->SetParent(go->transform());
  }
  // A ranked fight's background gets no stage.
  if (stage >= 0) bg->SetSubCopyID(stage);
  return bg;
}

// A layer without a sprite component reads as an empty name, so a background that found no art can
// be checked without a null test at each call.
std::string SpriteOf(const eng::Ref<BattleBackground>& bg, size_t layer) {
  auto sprite = bg->spriteObjects[layer]->GetComponent<tk2dSprite>();
  return sprite ? sprite->CurrentSpriteName() : "";
}

TEST_F(BattleHudTest, BackgroundStartsFurtherAlongInLaterFightsAndShowsTheStageArt) {
  // Each later fight starts 420 units further along: y is -420 * (fight - 1), which gives -840 for
  // the third. roundIndex is set before the background is created, and the old background is
  // destroyed before the next fight's turn.
  for (const auto& [fight, y] : {std::pair{1, 0.0f}, std::pair{2, -420.0f}, std::pair{3, -840.0f}}) {
    world.player->roundIndex = fight;
    auto bg = Background(6);
    world.Step();
    EXPECT_EQ(bg->transform()->localPosition().y, y) << fight;
    EXPECT_EQ(bg->roundIndex, fight);
    EXPECT_EQ(SpriteOf(bg, 0), "scene_2_far");
    EXPECT_EQ(SpriteOf(bg, 2), "scene_2_near");
    eng::Object::Destroy(bg->gameObject());
    world.Step();
  }
}

TEST_F(BattleHudTest, BackgroundMovesByWholeUnitsAndStopsAtTheFloor) {
  auto bg = Background(1);
  world.Step();
  bg->Move(1.0f);
  EXPECT_EQ(bg->transform()->localPosition().y, 0.0f) << "still until it is told to move";
  bg->MoveSlow();
  bg->Move(1.0f / 32.0f);  // 150/32 = 4.6875
  EXPECT_EQ(bg->transform()->localPosition().y, -4.0f);
  // The fraction is dropped at each move and not carried over: -4 - 4.6875 = -8.6875 becomes -8,
  // while an exact running sum of -9.375 would have become -9.
  bg->Move(1.0f / 32.0f);
  EXPECT_EQ(bg->transform()->localPosition().y, -8.0f) << "truncated toward zero";
  bg->MoveFast();
  // A hundred moves of one second each go far beyond the 1240 units there are. The bound is
  // checked after every move, so an overshoot corrected in a later frame would still be caught.
  for (int i = 0; i < 100; ++i) {
    bg->Move(1.0f);
    world.Step();
    EXPECT_GE(bg->transform()->localPosition().y, -1240.0f);
  }
  EXPECT_EQ(bg->transform()->localPosition().y, -1240.0f);
  // Stop ends the movement and also puts the speed back from the fast one to 150, the value the
  // slow moves above were reckoned with.
  bg->Stop();
  EXPECT_FALSE(bg->moving);
  EXPECT_EQ(bg->speed, 150.0f);
}

TEST_F(BattleHudTest, AStageWithoutRowShowsStage134) {
  // Both messages are expected for one missing row: the first names the stage asked for, the
  // second the stage shown in its place. The background then also reports 134 as its own stage id.
  world.ExpectLog(eng::LogType::Error, "stage 999 has no row");
  world.ExpectLog(eng::LogType::Error, "the background of stage 134 is shown");
  auto bg = Background(999);
  world.Step();
  EXPECT_EQ(bg->subCopyId, 134);
  EXPECT_EQ(SpriteOf(bg, 1), "scene_1003_mid");
}

TEST_F(BattleHudTest, RankedBackgroundDrawsAStageAndGivesUpOnATableWithoutOne) {
  Me().isPVPBattle = true;
  // The stage is drawn at random, so a fixed seed makes the draw repeatable.
  eng::Random::InitState(7);
  auto drawn = Background(-1);
  world.Step();
  ASSERT_TRUE(drawn->collection);
  // rfind with position 0 can match only at the start, so this is a prefix test; which scene was
  // drawn is left open.
  EXPECT_EQ(SpriteOf(drawn, 0).rfind("scene_", 0), 0u);
  eng::Object::Destroy(drawn->gameObject());
  world.Step();

  // Only a row outside 1..179 (and no 134): the draw is bounded and the background stays empty.
  std::string row = "500";
  // Fills the row up to 38 columns: the id 500 and 37 zeros.
  for (int i = 1; i < 38; ++i) row += "\t0";
  world.WriteBuiltInTable("Copydetail", row + "\n");
  // A draw from 1 to 179 cannot hit row 500, so without a limit it would go on for good. It gives
  // up after 1000 tries, and with no stage 134 to fall back on, the second error follows.
  world.ExpectLog(eng::LogType::Error, "in 1000 draws");
  world.ExpectLog(eng::LogType::Error, "no stage row for the battle background");
  auto empty = Background(-1);
  world.Step();
  EXPECT_FALSE(empty->collection);
  EXPECT_EQ(SpriteOf(empty, 0), "");
}

// ---------------------------------------------------------------- result and top bar

TEST_F(BattleHudTest, ResultShowsTheBannerOfTheOutcome) {
  auto panel = BattleHudWorld::Spawn(BattleHudPrefabs::ResultPanelPath);
  auto result = panel->GetComponent<BattleResult>();
  result->ShowResult(true);
  EXPECT_TRUE(result->winBanner->activeSelf());
  EXPECT_FALSE(result->loseBanner->activeSelf());
  EXPECT_EQ(result->winBanner->transform()->localPosition(), (eng::Vector3{21, 0, 0}));
  // The same panel is used again, so this call has to hide the win banner as well as show the
  // other one.
  result->ShowResult(false);
  EXPECT_FALSE(result->winBanner->activeSelf());
  EXPECT_TRUE(result->loseBanner->activeSelf());
  EXPECT_EQ(result->loseBanner->transform()->localPosition(), (eng::Vector3{25, 0, 0}));
}

// What the bar shows in one frame. View fills this by position, so the order of the fields here
// has to match the order of its values.
struct TopBarView {
  bool round, fight, frame, pvp, stage;
  std::string roundText, fightText;
};

// A label and its companion count as one row, reported as shown only when both are active; a false
// flag therefore means that at least one of them is hidden. activeSelf reads the object's own
// switch and not that of its parents.
TopBarView View(const eng::Ref<BattleTopUI>& bar) {
  return {bar->roundLabel->gameObject()->activeSelf() && bar->roundCompanion->activeSelf(),
          bar->fightLabel->gameObject()->activeSelf() && bar->fightCompanion->activeSelf(),
          bar->frameWidget->activeSelf(),
          bar->pvpGroup->activeSelf(),
          bar->stageGroup->activeSelf(),
          bar->roundLabel->text(),
          bar->fightLabel->text()};
}

TEST_F(BattleHudTest, TopBarFollowsTheStageFightOverSevenRounds) {
  auto bar =
      BattleHudWorld::Spawn(BattleHudPrefabs::TopUIPath, BattleTopUI::TopUIObjectName)->GetComponent<BattleTopUI>();
  world.Step();
  EXPECT_EQ(bar->battlePlayer, world.player);
  EXPECT_EQ(bar->moneyCountLabel->text(), "0");
  auto& p = *world.player;
  // Puts the driver into a phase by hand and steps one frame so that the bar can pick it up. The
  // BattlePlayer is disabled, so it does not move the phase on by itself.
  const auto at = [&](Phase phase, int turn) {
    p.battlePhase = phase;
    p.turnIndex = turn;
    world.Step();
    return View(bar);
  };
  TopBarView v = at(Phase::TroopForward, 0);
  EXPECT_FALSE(v.round || v.fight || v.frame || v.pvp);
  v = at(Phase::ShowTips, 0);
  EXPECT_TRUE(v.round && v.frame && !v.fight);
  EXPECT_EQ(v.roundText, BattleTopUI::TipsRoundText);
  // turnIndex counts from zero, so 0 reads Round 1 and 6 reads Round 7. After the last round it
  // stands at 7, and the label stays at Round 7 where plain counting would give Round 8.
  EXPECT_EQ(at(Phase::BattleRound, 0).roundText, "Round 1");
  EXPECT_EQ(at(Phase::BattleRound, 6).roundText, "Round 7");
  EXPECT_EQ(at(Phase::ShowTrophy, 7).roundText, "Round 7") << "after the last of 7 rounds";
  // roundIndex counts from one, unlike turnIndex, so 2 is shown as the second of three fights. The
  // waiting phase swaps the round row for the fight row.
  p.roundIndex = 2;
  v = at(Phase::WaitingCmd, 7);
  EXPECT_TRUE(v.fight && v.frame && !v.round);
  EXPECT_EQ(v.fightText, "2 / 3");
  v = at(Phase::ShowWin, 7);
  EXPECT_FALSE(v.round || v.fight || v.frame);

  bar->AddMoney(500);
  bar->AddCard(1);
  bar->AddItem(2);
  EXPECT_EQ(bar->moneyCountLabel->text(), "500");
  EXPECT_EQ(bar->cardCountLabel->text(), "1");
  EXPECT_EQ(bar->itemCountLabel->text(), "2");
  // Drops of the largest value still add up.
  bar->AddMoney(std::numeric_limits<int32_t>::max());
  bar->AddMoney(std::numeric_limits<int32_t>::max());
  // 500 + 2 * 2147483647 = 4294967794, which is beyond both signed and unsigned 32-bit integers,
  // so the total has to be kept in a wider type than the single drops.
  EXPECT_EQ(bar->moneyCountLabel->text(), "4294967794");
}

TEST_F(BattleHudTest, TopBarInTheTutorialAndInARankedFight) {
  auto bar =
      BattleHudWorld::Spawn(BattleHudPrefabs::TopUIPath, BattleTopUI::TopUIObjectName)->GetComponent<BattleTopUI>();
  // BattleRound shows the round row in an ordinary fight, so it is the tutorial flag alone that
  // hides everything here.
  Me().isGuideBattle = true;
  world.player->battlePhase = Phase::BattleRound;
  world.Step();
  TopBarView v = View(bar);
  EXPECT_FALSE(v.round || v.fight || v.frame || v.pvp);

  Me().isGuideBattle = false;
  Me().isPVPBattle = true;
  Me().accountName = "Hero";
  Me().pvpEnemyName = "Rival";
  world.Step();
  v = View(bar);
  EXPECT_TRUE(v.pvp && !v.stage && v.round && v.frame);
  EXPECT_EQ(bar->pvpNamesLabel->text(), "Hero VS Rival");
  // In a stage fight this phase shows the fight row. A ranked fight has no row for it, so the
  // round row goes and nothing takes its place.
  world.player->battlePhase = Phase::WaitingCmd;
  world.Step();
  v = View(bar);
  EXPECT_FALSE(v.round || v.fight || v.frame) << "a ranked fight has no waiting row";
}

// ---------------------------------------------------------------- prompts

TEST_F(BattleHudTest, StagePromptShowsTheLeaderAndTheTextMarksItSeenAndCloses) {
  Me().accountID = 77;
  auto go = BattleHudWorld::Spawn(BattleHudPrefabs::CopyPromptPath);
  auto prompt = go->GetComponent<CopyPromptUI>();
  // Hidden first, so that the object being active after Show is known to be Show's doing.
  go->SetActive(false);
  world.player->frontPromptPending = true;
  world.Step();
  prompt->Show(1, true, 1008);
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(prompt->nameLabel->text(), "Ember Blade");
  EXPECT_EQ(prompt->textLabel->text(), "Stay close to me, the road is dangerous.");
  // Show itself marks the prompt as seen, before any tap, under a key made of account and stage:
  // 77 and 1 here. The prompt after the fight has a key of its own, which must still be missing at
  // this point.
  EXPECT_EQ(eng::PlayerPrefs::GetInt(BattlePlayer::FrontPromptShownKey(77, 1)), 1);
  EXPECT_FALSE(eng::PlayerPrefs::HasKey(BattlePlayer::BackPromptShownKey(77, 1)));
  world.Step();
  ASSERT_TRUE(world.Tap(go));
  EXPECT_FALSE(go->activeSelf());
  // The tap has to release the driver as well as hide the prompt: it clears the pending flag and
  // sets the phase limit to the prepare time.
  EXPECT_FALSE(world.player->frontPromptPending);
  EXPECT_FLOAT_EQ(world.player->phaseLimit, world.player->troopPrepareTime);

  prompt->Show(1, false, 1008);
  EXPECT_EQ(prompt->textLabel->text(), "We made it through!");
  EXPECT_EQ(eng::PlayerPrefs::GetInt(BattlePlayer::BackPromptShownKey(77, 1)), 1);
  EXPECT_EQ(BattlePlayer::FrontPromptShownKey(77, 1), "FrontPromptShown_77_1");
  EXPECT_NE(BattlePlayer::HeTiPromptShownKey(77, 1), BattlePlayer::FrontPromptShownKey(77, 1));
}

TEST_F(BattleHudTest, CombinedPromptShowsFrame24AndATapStartsTheMarch) {
  auto go = BattleHudWorld::Spawn(BattleHudPrefabs::HeTiPromptPath);
  auto prompt = go->GetComponent<HeTiPromptUI>();
  world.Step();
  prompt->Show(1);
  EXPECT_EQ(prompt->skillNameLabel->text(), "Twin Strike");
  EXPECT_EQ(prompt->noticeLabel->text(), "Combine two cards to unleash a twin strike!");
  EXPECT_EQ(prompt->leftNameSprite->spriteName(), "img_1008");
  EXPECT_EQ(prompt->rightNameSprite->spriteName(), "img_1012");
  EXPECT_EQ(prompt->skillPicture->CurrentSpriteName(), "twin_attack_24") << "frame 24 of a 30-frame clip";

  // The phase and a timer that has already run are set by hand. As the driver is disabled, the
  // change to TroopForward and the timer's return to zero can only come from the tap.
  world.player->battlePhase = Phase::TroopPrepare;
  world.player->phaseTimer = 3.0f;
  ASSERT_TRUE(world.Tap(go));
  EXPECT_EQ(world.player->battlePhase, Phase::TroopForward);
  EXPECT_EQ(world.player->phaseTimer, 0.0f);
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(BattleHudTest, CombinedPromptWithAShortClipKeepsThePictureAndStillCloses) {
  struct Case {
    int frames;
    std::string picture;
  };
  // Frames count from zero, so a clip of 25 is the shortest that has a frame 24. With 10 frames
  // there is none: a warning is logged and the picture keeps its empty sprite name, but the texts
  // and the tap must work as before.
  for (const Case& c : {Case{25, "twin_attack_24"}, Case{10, ""}}) {
    std::vector<std::string> names;
    for (int i = 0; i < c.frames; ++i) names.push_back("twin_attack_" + std::to_string(i));
    auto sheet = std::make_shared<tk2dSpriteCollectionData>("Short", names);
    auto lib = std::make_shared<tk2dSpriteAnimation>("SkillLib1");
    tk2dSpriteAnimationClip clip{"twin_attack", {}, 30, tk2dSpriteAnimationClip::WrapMode::Once};
    for (int i = 0; i < c.frames; ++i) clip.frames.push_back({sheet, i, false});
    ASSERT_TRUE(lib->AddClip(clip));
    // Registered under the path of the usual library before the prefab is spawned, so that Show(1)
    // finds this shorter clip.
    eng::Resources::Register(BattleStandInAssets::SkillLibraryPath("SkillLib1"), lib);
    if (c.frames < 25) world.ExpectLog(eng::LogType::Warning, "has no frame 24");

    auto go = BattleHudWorld::Spawn(BattleHudPrefabs::HeTiPromptPath);
    auto prompt = go->GetComponent<HeTiPromptUI>();
    world.Step();
    prompt->Show(1);
    EXPECT_EQ(prompt->skillPicture->CurrentSpriteName(), c.picture) << c.frames;
    EXPECT_EQ(prompt->skillNameLabel->text(), "Twin Strike") << c.frames;
    ASSERT_TRUE(world.Tap(go));
    EXPECT_FALSE(go->activeSelf()) << c.frames;
  }
}

// ---------------------------------------------------------------- pickups, banners, numbers

TEST_F(BattleHudTest, PickupsCountWhenTheirClipEndsAndGoAwayATenthLater) {
  struct Case {
    float speed;
    int countedAt;  // frames after the clip started
  };
  // The clip takes 32 frames at normal speed. At speed 3 it takes 32 / 3 = 10.67, rounded up to
  // 11, because its end is only noticed in a whole frame.
  for (const Case c : {Case{1.0f, 32}, Case{3.0f, 11}}) {
    eng::Time::SetTimeScale(c.speed);
    auto bar =
        BattleHudWorld::Spawn(BattleHudPrefabs::TopUIPath, BattleTopUI::TopUIObjectName)->GetComponent<BattleTopUI>();
    auto coins = BattleHudWorld::Spawn(BattleHudPrefabs::DropMoneyPath);
    auto card = BattleHudWorld::Spawn(BattleHudPrefabs::DropCardPath);
    auto item = BattleHudWorld::Spawn(BattleHudPrefabs::DropItemPath);
    coins->GetComponent<DropMoney>()->SetMoney(500);
    world.Step();
    // All three clips start in the same frame, so the money, card and item counts can be checked
    // together once the money has arrived.
    for (const auto& go : {coins, card, item}) ASSERT_TRUE(go->GetComponent<eng::Animation>()->Play());
    int counted = 0;
    float countedTime = 0;
    int gone = 0;
    for (int frame = 1; frame <= 60 && !gone; ++frame) {
      world.Step();
      if (!counted && bar->moneyCount == 500) {
        counted = frame;
        countedTime = eng::Time::time();
        EXPECT_EQ(bar->cardCount, 1);
        EXPECT_EQ(bar->itemCount, 1);
        EXPECT_TRUE(coins) << "still there in the frame it counted";
      }
      // A reference to a destroyed object tests as false, which is how the loop sees that the
      // pickups have gone.
      if (counted && !coins && !card && !item) {
        gone = frame;
        // The wait is measured in game time, which can overshoot by up to one frame, so the upper
        // bound allows one deltaTime. The 1e-6 absorbs float rounding.
        EXPECT_GE(eng::Time::time() - countedTime, 0.1f - 1e-6f);
        EXPECT_LT(eng::Time::time() - countedTime, 0.1f + eng::Time::deltaTime());
      }
    }
    EXPECT_EQ(counted, c.countedAt) << c.speed;
    EXPECT_GT(gone, counted) << c.speed;
    // The pickups are not handed a bar, so the old one has to go before the next case spawns
    // another under the same name.
    eng::Object::Destroy(bar->gameObject());
    world.Step();
  }
}

TEST_F(BattleHudTest, BannersRemoveThemselvesWhenTheirClipEnds) {
  auto banner = BattleHudWorld::Spawn(BattleHudPrefabs::RoundTipPaths[1]);
  world.Step();
  banner->GetComponent<eng::Animation>()->Play();
  // A frame here is 1/32 s: 47 of them make 1.47 s, just short of the clip's end, and 50 make 1.56
  // s, past both the 1.5 s and the 0.01 s delay.
  world.Steps(47);
  EXPECT_TRUE(banner);
  world.Steps(3);
  EXPECT_FALSE(banner) << "1.5 s of clip and 0.01 s";

  auto first = eng::GameObject::Create("FirstTip");
  auto tip = first->AddComponent<RoundTipFirst>();
  eng::Ref<eng::GameObject> handed;
  // This tip hands its own object to the callback when the clip's event fires, after 48 frames or
  // 1.5 s. The clip is added by hand because the object does not come from a prefab.
  tip->callback.Add([&handed](eng::Ref<eng::GameObject> go) { handed = go; });
  auto anim = first->AddComponent<eng::Animation>();
  anim->AddClip(BattleStandInAssets::LegacyClip(BattleStandInAssets::RoundTipClip));
  anim->clip = std::string(BattleStandInAssets::RoundTipClip);
  anim->Play();
  world.Steps(48);
  EXPECT_EQ(handed, first);
}

TEST_F(BattleHudTest, NumbersShowTheirTextCallBackAndGoAway) {
  auto number = BattleHudWorld::Spawn(BattleHudPrefabs::DamageNumberPath);
  auto mesh = number->GetComponent<tk2dTextMesh>();
  mesh->text = "-120";
  mesh->Commit();
  auto text = number->GetComponent<HitTextAnimation>();
  auto card = eng::GameObject::Create("Card");
  // The callback receives this argument, not the number's own object, and does so once, in the
  // first frame after the clip starts.
  text->argument = card;
  std::vector<eng::Ref<eng::GameObject>> shown;
  text->callback.Add([&shown](eng::Ref<eng::GameObject> go) { shown.push_back(go); });
  world.Step();
  number->GetComponent<eng::Animation>()->Play();
  world.Step();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], card);
  EXPECT_EQ(mesh->shownText(), "-120");
  // With the frame above that makes 24 frames of 1/32 s, or 0.75 s.
  world.Steps(23);
  EXPECT_FALSE(number) << "0.75 s after it appeared";
}

TEST_F(BattleHudTest, ReviveDialogShowsMoneyAndCostAndAnswers) {
  Me().money = 1234;
  auto go = eng::GameObject::Create("Revive");
  auto dialog = go->AddComponent<ReviveDialog>();
  dialog->moneyLabel = eng::GameObject::Create("Money")->AddComponent<UILabel>();
  dialog->costLabel = eng::GameObject::Create("Cost")->AddComponent<UILabel>();
  std::vector<bool> answers;
  dialog->callback.Add([&answers](bool yes) { answers.push_back(yes); });
  dialog->ShowDialog(300);
  EXPECT_EQ(dialog->moneyLabel->text(), "1234");
  EXPECT_EQ(dialog->costLabel->text(), "300");
  dialog->OnComfirmBtn();
  dialog->OnCancelBtn();
  // A tap on the background gives no answer: three calls leave only the two entries from confirm
  // and cancel.
  dialog->onBgBtn();
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

}  // namespace
