/*
 * Keeps the tutorial's progress in guideStep and marks a running lesson with guideShowing.
 * checkGuideState sets the mark and has GuideDirector start the step's script; the script later
 * calls FinishedStep, which clears the mark, follows Successor and lets SkipLessonsDone pass
 * lessons the player's data shows done. The chosen card template is separate state, cached here
 * and stored in PlayerPrefs.
 */
#include "tutorial/GuideManager.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Transform.h"
#include "ngui/TweenScale.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/SubCopy.h"
#include "player/UserCardItem.h"
#include "tables/TableManager.h"
#include "tutorial/GuideDirector.h"
#include "tutorial/StageGuideSteps.h"

namespace {

using eng::Debug;
using eng::PlayerPrefs;

eng::Ref<GuideManager> g_instance;

std::string TempletKey() { return std::string(GuideManager::SelectedTempletIdKey); }

using Me = Games::CharacterLogic::Obj_MyselfPlayer;

// The steps of the lessons after the card choice, up to the last.
bool IsLessonStep(int32_t step) {
  // Two ranges, 101 to 112 and 201 to 203, because the numbers do not follow the order of play.
  // Steps 100, 200 and 900 lie outside, and reaching 900 ends the loops that walk the lessons.
  return (step >= GuideManager::GUIDE_LEADER && step <= GuideManager::GUIDE_COPY2_1) ||
         (step >= GuideManager::GUIDE_COPY1_1 && step <= GuideManager::GUIDE_COPY1_3);
}

bool StageCleared(const Me& me, int32_t stageId) {
  // A stage that is listed with a count of 0 is as uncleared as one that is not listed; null
  // entries are passed over.
  return std::any_of(me.normalCopys.begin(), me.normalCopys.end(),
                     [&](const auto& stage) { return stage && stage->id == stageId && stage->count > 0; });
}

// A card with experience in its level, or above the level its template starts at: only a feed
// grows a card in the lessons' time.
bool CardGrown(const Me& me) {
  return std::any_of(me.cardBagList.begin(), me.cardBagList.end(), [](const auto& card) {
    if (!card) return false;
    if (card->curLevExp > 0) return true;
    // A card at level 1 without experience cannot have grown, so the table is not asked.
    if (card->level <= 1) return false;
    const auto* row = QvGame::Table::TableManager::GetCardByID(card->templateID);
    // A card whose template starts at level 5 counts as grown from level 6 on. Without a table row
    // the start is taken as level 1.
    return card->level > (row ? row->get_LevelBase() : 1);
  });
}

// What the data shows of the lesson of a step: done or not, or nothing for a lesson that leaves
// no mark of its own.
std::optional<bool> MarkOf(const Me& me, int32_t step) {
  if (StageGuideSteps::StageOf(step)) {
    const bool anyCleared = std::any_of(me.normalCopys.begin(), me.normalCopys.end(),
                                        [](const auto& stage) { return stage && stage->count > 0; });
    // With no cleared stage at all the answer is settled before a stage id is looked up.
    if (!anyCleared) return false;
    const std::optional<int32_t> stage = StageGuideSteps::StageIdOf(step);
    // A step without a stage id gives false, not an empty result, so ShownDone stops here instead
    // of asking the next lesson.
    return stage && StageCleared(me, *stage);
  }
  if (step == GuideManager::GUIDE_UPDATE) return CardGrown(me);
  return std::nullopt;
}

// A lesson without a mark is done when the next lesson that has one is.
bool ShownDone(const Me& me, int32_t step) {
  // Walks in order of play until a lesson has a mark. For example, 107 leaves none, so the stage
  // lesson 108 decides for it.
  for (int32_t at = step; IsLessonStep(at); at = GuideManager::Successor(at, at)) {
    if (const std::optional<bool> mark = MarkOf(me, at)) return *mark;
  }
  // The lessons ran out without a mark, so nothing shows this one done.
  return false;
}

}  // namespace

eng::Ref<GuideManager> GuideManager::get_Instance() {
  if (g_instance) return g_instance;
  g_instance = eng::Object::FindObjectOfType<GuideManager>();
  if (!g_instance) {
    g_instance = eng::GameObject::Create(std::string(ObjectName))->AddComponent<GuideManager>();
  }
  return g_instance;
}

void GuideManager::Awake() { eng::Object::DontDestroyOnLoad(gameObject()); }

void GuideManager::init() { selectedTempletID_ = PlayerPrefs::GetInt(TempletKey(), 0); }

int32_t GuideManager::selectedTempletID() {
  // Here 0 means not loaded yet, so a stored 0 is simply read again on each call.
  if (selectedTempletID_ == 0) selectedTempletID_ = PlayerPrefs::GetInt(TempletKey(), 0);
  return selectedTempletID_;
}

void GuideManager::SetselectedTempletID(int32_t templateId) {
  // The cached value and the stored one change together, so the getter gives the same answer
  // before and after a reload.
  selectedTempletID_ = templateId;
  PlayerPrefs::SetInt(TempletKey(), templateId);
}

void GuideManager::SetTempletID(int32_t templateId) { SetselectedTempletID(templateId); }

bool GuideManager::checkGuideState(int32_t sub) {
  Debug::Log("Tutorial check at step " + std::to_string(guideStep));
  if (guideShowing) return false;
  // Set at steps 0 and 900 too, where nothing is started; further calls then stop at the check
  // above.
  guideShowing = true;
  if (guideStep == GUIDE_PRELUDE || guideStep == GUIDE_END) return false;
  GuideDirector::get_Instance()->ShowGuide(guideStep, sub);
  return true;
}

int32_t GuideManager::Successor(int32_t finished, int32_t current) {
  // The order of play jumps between the number ranges: 102 leads to 201, 201 to 103, and 103 to
  // 202. Step 900 leads to itself, so the end is final.
  switch (finished) {
    case GUIDE_PRELUDE_BATTLE: return GUIDE_CHOOSE;
    case GUIDE_CHOOSE: return GUIDE_LEADER;
    case GUIDE_LEADER: return GUIDE_MEMBER;
    case GUIDE_MEMBER: return GUIDE_COPY1_1;
    case GUIDE_COPY1_1: return GUIDE_COPY1_1_END;
    case GUIDE_COPY1_1_END: return GUIDE_COPY1_2;
    case GUIDE_COPY1_2: return GUIDE_COPY1_2_END;
    case GUIDE_COPY1_2_END: return GUIDE_COPY1_3;
    case GUIDE_COPY1_3: return GUIDE_COPY1_3_END;
    case GUIDE_COPY1_3_END: return GUIDE_LOTTERY;
    case GUIDE_LOTTERY: return GUIDE_MEMBER2;
    case GUIDE_MEMBER2: return GUIDE_COPY1_4;
    case GUIDE_COPY1_4: return GUIDE_UPDATE;
    case GUIDE_UPDATE: return GUIDE_COPY1_5;
    case GUIDE_COPY1_5: return GUIDE_GIFT;
    case GUIDE_GIFT: return GUIDE_COPY2_1;
    case GUIDE_COPY2_1: return GUIDE_END;
    case GUIDE_END: return GUIDE_END;
    // FinishedStep passes guideStep as current, so finishing an unlisted step leaves the progress
    // where it is.
    default: return current;
  }
}

void GuideManager::FinishedStep(GUIDE_STEP step) {
  Debug::Log("Tutorial step finished: " + std::to_string(static_cast<int32_t>(step)));
  // Has to be cleared before SkipLessonsDone, which returns at once while a lesson shows.
  guideShowing = false;
  // The successor is taken from the finished step, not from guideStep, so the script that reports
  // decides where the tutorial goes on.
  guideStep = Successor(step, guideStep);
  Debug::Log("Tutorial step now " + std::to_string(guideStep));
  SkipLessonsDone();
}

void GuideManager::SkipLessonsDone() {
  if (guideShowing || !IsLessonStep(guideStep)) return;
  const Me& me = *Me::GetMe();
  // The loop below moves one lesson at a time. From 202 with its stage cleared it goes to 104,
  // which has no mark and takes that of 203; if that stage is not cleared, the step stays at 104.
  const int32_t from = guideStep;
  while (IsLessonStep(guideStep) && ShownDone(me, guideStep)) guideStep = Successor(guideStep, guideStep);
  if (guideStep != from)
    Debug::Log("Tutorial step " + std::to_string(from) + " resumed at " + std::to_string(guideStep) +
               ": the player's data shows the lessons between done");
}

void GuideManager::guideTimeOut(int32_t keep) {
  // For these three steps a keep other than 0 leaves the lesson marked as showing. With keep 1,
  // step 101 stays marked while step 106 is released; keep 0 releases any step.
  const bool teamDriven = guideStep == GUIDE_LEADER || guideStep == GUIDE_MEMBER || guideStep == GUIDE_MEMBER2;
  if (keep != 0 && teamDriven) return;
  guideShowing = false;
}

bool GuideManager::needPrelude() const {
  Debug::Log("Tutorial prelude needed: " + std::string(guideStep == GUIDE_PRELUDE ? "yes" : "no"));
  return guideStep == GUIDE_PRELUDE;
}

bool GuideManager::isEnd() const { return guideStep == GUIDE_END; }

void GuideManager::CheckFlashBtn(eng::Ref<eng::GameObject> button) {
  if (!button) {
    Debug::LogWarning("No button to pulse");
    return;
  }
  eng::Ref<TweenScale> tween = button->GetComponent<TweenScale>();
  // An existing tween is reused, so repeated calls do not pile up components on the button.
  if (!tween) tween = button->AddComponent<TweenScale>();
  tween->style = UITweener::Style::PingPong;
  tween->from = eng::Vector3::one();
  // The button swings between its normal size and 1.1 times that, half a second each way.
  tween->to = eng::Vector3(1.1f, 1.1f, 1.1f);
  tween->duration = 0.5f;
}

void GuideManager::CheckStopFlashBtn(eng::Ref<eng::GameObject> button) {
  if (!button) return;
  const eng::Ref<TweenScale> tween = button->GetComponent<TweenScale>();
  if (!tween) return;
  eng::Object::Destroy(tween);
  // The tween can be stopped in mid-pulse, say at 1.05, so the scale is set back by hand. A button
  // without a tween returns earlier and keeps its scale.
  button->transform()->SetLocalScale(eng::Vector3::one());
}
