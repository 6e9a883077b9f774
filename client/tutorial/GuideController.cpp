/*
 * Leads through a picture story and into a stored battle. NextStep serves both the player's tap
 * and the end of the slide tween, and stage decides what a call does: show pages and count up, or
 * from stage 6 on start the battle. As both sources can arrive at stage 6, battleStarted_ lets
 * only one start go through.
 */
#include "tutorial/GuideController.h"

#include <algorithm>
#include <memory>

#include "core/SceneNames.h"
#include "core/roots/GameManager.h"
#include "core/roots/ResourceManager.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "ngui/TweenPosition.h"
#include "ngui/UIAnchor.h"
#include "ngui/UIWidget.h"
#include "player/MainCopy.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/SubCopy.h"
#include "protocol/messages/SCBattleData.h"

void GuideController::Messages(eng::MessageTable<GuideController>& t) {
  t.On(std::string(kNextStep), &GuideController::NextStep);
}

void GuideController::Start() {
  stage = 0;
  NextStep();
}

void GuideController::NextStep() {
  switch (stage) {
    case 0: ShowPages({0}); break;
    case 1: ShowPages({1}); break;
    case 2: ShowPages({2}); break;
    case 3: ShowPages({3, kClosingPage}); break;
    case 4: ShowPages({4, kClosingPage}); break;
    case 5:
      ShowPages({kClosingPage});
      Slide();
      break;
    // Returns without counting up, so stage stays 6 and another tap can try again after a failed
    // read.
    case 6: StartGuideBattle(); return;
    default: return;  // before Start, and past the fight
  }
  // stage is not yet raised here, so the hint disappears together with the arrival of page 3, on
  // the fourth call.
  if (stage >= 3 && tapHint) tapHint->gameObject()->SetActive(false);
  ++stage;
}

void GuideController::ShowPages(std::initializer_list<int32_t> shown) {
  for (int32_t i = 0; i < kPageCount; ++i) {
    if (!pages[static_cast<size_t>(i)]) continue;
    pages[static_cast<size_t>(i)]->SetActive(std::find(shown.begin(), shown.end(), i) != shown.end());
  }
}

void GuideController::Slide() {
  const auto& page = pages[kClosingPage];
  // Without the closing picture there is no tween to report its end, and only a tap starts the
  // battle.
  if (!page) return;
  // An anchored picture cannot move.
  if (const auto anchor = page->GetComponent<UIAnchor>()) eng::Object::Destroy(anchor);
  auto tween = page->AddComponent<TweenPosition>();
  tween->eventReceiver = gameObject();
  // The tween sends this a second later, when stage has already become 6, so the message starts
  // the battle.
  tween->callWhenFinished = std::string(kNextStep);
  tween->method = UITweener::Method::Linear;
  tween->style = UITweener::Style::Once;
  tween->duration = kSlideSeconds;
  tween->from = page->transform()->localPosition();
  tween->to = kSlideEnd;
}

void GuideController::StartGuideBattle() {
  // A tap during the slide started it already; the slide's own end then does nothing.
  if (battleStarted_) return;
  const auto battle = ResourceManager::get_Instance()->LoadGuideBattle();
  if (!battle) {
    eng::Debug::LogError("GuideController: the stored first fight could not be read; the story stays on its last page");
    return;
  }
  // Set only after a successful read, which keeps a failed attempt repeatable.
  battleStarted_ = true;
  auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  me->SetBattleData(*battle);
  me->curMainCopy = std::make_shared<Games::LogicObject::MainCopy>(kGuideBattleCopy);
  // front() on an empty list is undefined, so a chapter without sub copies gives null.
  me->curSubCopy = me->curMainCopy->subCopyList.empty() ? nullptr : me->curMainCopy->subCopyList.front();
  me->isGuideBattle = true;
  GameManager::get_Instance()->LoadLevel(SceneNames::BattleScene);
}
