#include "NewPlayerWalk.h"

#include <ostream>

#include "core/BoxManager.h"
#include "core/LoginLogic.h"
#include "core/MainUILogic.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/TouchInput.h"
#include "engine/Transform.h"
#include "player/MainCopy.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/SubCopy.h"
#include "tutorial/CardChooseController.h"
#include "tutorial/GuideController.h"
#include "tutorial/GuideManager.h"

namespace {

// The story stage at which the pages are all shown and the closing picture slides.
constexpr int kSlidingStage = 6;

}  // namespace

void NewPlayerWalk::LookAtLoginScene() {
  MainRoadWalk::LookAtLoginScene();
  if (state_ != State::Walking) return;
  const auto root = eng::Object::FindObjectOfType<LoginLogic>();
  if (!root) return;
  if (root->currentIndex == LoginLogic::ChildIndex::Guide) LookAtStory();
  if (root->currentIndex == LoginLogic::ChildIndex::CardChoose) LookAtCardChoice();
}

void NewPlayerWalk::LookAtStory() {
  const auto story = eng::Object::FindObjectOfType<GuideController>();
  if (!story || story->stage < 1) return;
  std::string pages;
  for (int i = 0; i < GuideController::kPageCount; ++i) {
    const auto& page = story->pages[static_cast<size_t>(i)];
    if (!page || !page->activeSelf()) continue;
    if (!pages.empty()) pages += '+';
    pages += std::to_string(i);
  }
  if (pages != pages_) {
    pages_ = pages;
    out_ << "  page: " << pages << (story->stage == kSlidingStage ? " (sliding away)" : "") << "\n";
  }
  // One tap per page, as a reader would; the closing picture slides on its own.
  if (story->stage >= kSlidingStage || story->stage == storyTapped_) return;
  const auto area = story->transform()->Find(GuideController::kTapAreaChild);
  if (!area) return Fail("the story window has no tap area");
  storyTapped_ = story->stage;
  out_ << "  press: next page\n";
  if (!eng::TouchInput::Tap(area->gameObject())) Fail("the story window did not take the tap");
}

void NewPlayerWalk::LookAtCardChoice() {
  const auto choice = eng::Object::FindObjectOfType<CardChooseController>();
  if (!choice || choice->selectedId < 0) return;
  if (!confirmPressed_) {
    const auto confirm = choice->transform()->Find(CardChooseController::kConfirmButtonChild);
    if (!confirm) return Fail("the card choice has no confirm button");
    confirmPressed_ = true;
    out_ << "  chosen card: " << choice->selectedId << "\n  press: confirm\n";
    if (!eng::TouchInput::Tap(confirm->gameObject())) Fail("the confirm button did not take the press");
    return;
  }
  if (yesPressed_) return;
  const auto yes = BoxManager::getYesButton();
  if (!yes) return;
  yesPressed_ = true;
  out_ << "  press: yes\n";
  if (!eng::TouchInput::Tap(yes)) Fail("the pop-up's yes button did not take the press");
}

void NewPlayerWalk::LookAtBattleScene() {
  if (fightShown_) return;
  fightShown_ = true;
  const auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  out_ << "  stored fight: " << (me->isGuideBattle ? "yes" : "no");
  if (me->curMainCopy) out_ << ", chapter " << me->curMainCopy->copyId;
  if (me->curSubCopy) out_ << ", stage " << me->curSubCopy->id;
  out_ << "\n";
}

void NewPlayerWalk::LookAtMainScene() {
  const auto root = eng::Object::FindObjectOfType<MainUILogic>();
  if (!root) return;
  ReachWindow(std::string(MainUILogic::ChildIndexName(root->getCurrentWindowIndex())),
              root->getController(root->getCurrentWindowIndex()));
  if (root->getCurrentWindowIndex() != MainUILogic::ChildIndex::Main) return;
  const int32_t step = GuideManager::get_Instance()->guideStep;
  if (step != GuideManager::GUIDE_LEADER)
    return Fail("the main screen came up at tutorial step " + std::to_string(step) + ", not " +
                std::to_string(GuideManager::GUIDE_LEADER));
  out_ << "main screen reached at tutorial step " << step << "\n";
  state_ = State::Arrived;
}
