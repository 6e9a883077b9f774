/*
 * Plays a new account through the tutorial as a scripted player, on the step loop of the main road
 * walk. The login and main scene looks hand over to that loop, whose last step, FollowLesson, is
 * asked again until the tutorial is over and the main window is up; the battle look presses on its
 * own. What to press is read from the current lesson's script and the overlay shown with it. The
 * pressing methods remember the page, act, box or window they last pressed, so that one request on
 * the screen gets one press over many frames. Stop ends the walk with the tutorial position added
 * to the reason.
 */
#include "NewPlayerWalk.h"

#include <ostream>
#include <string>
#include <vector>

#include "battle/BattleScenes.h"
#include "battle/replay/BattlePlayer.h"
#include "battle/screens/BattleBeforeController.h"
#include "battle/screens/BattleEndController.h"
#include "battle/screens/FriendShipSettleController.h"
#include "battle/screens/UIDragController.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CoreScenes.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/MessageBoxController.h"
#include "core/roots/ScreenText.h"
#include "core/roots/UiEdits.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/TouchInput.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "ngui/UIPanel.h"
#include "ngui/UIRoot.h"
#include "player/MainCopy.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/SubCopy.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"
#include "tutorial/CardChooseController.h"
#include "tutorial/GuideChoose.h"
#include "tutorial/GuideController.h"
#include "tutorial/GuideCopy1_1.h"
#include "tutorial/GuideCopy1_1_End.h"
#include "tutorial/GuideCopy1_2.h"
#include "tutorial/GuideCopy1_2_End.h"
#include "tutorial/GuideCopy1_3.h"
#include "tutorial/GuideCopy1_4.h"
#include "tutorial/GuideCopy1_5.h"
#include "tutorial/GuideCopy2_1.h"
#include "tutorial/GuideGift.h"
#include "tutorial/GuideLeader.h"
#include "tutorial/GuideLottery.h"
#include "tutorial/GuideManager.h"
#include "tutorial/GuideMember.h"
#include "tutorial/GuideMember2.h"
#include "tutorial/GuidePlayer.h"
#include "tutorial/GuideUpdate.h"

namespace newplayer {

using Index = MainUILogic::ChildIndex;

// The story stage at which the pages are all shown and the closing picture slides.
constexpr int kSlidingStage = 6;

// The name is filled in even when no script of that type is in the scene, so callers test
// `script`, not `name`, to learn whether a lesson runs. "none" stands for a step that has no
// lesson in LessonOf.
struct Lesson {
  eng::Ref<GuideBasic> script;
  const char* name = "none";
};

template <class Script>
Lesson Find(const char* name) {
  return {eng::Ref<GuideBasic>(eng::Object::FindObjectOfType<Script>()), name};
}

// The script of the step, when one runs in the scene.
Lesson LessonOf(int32_t step) {
  // A tutorial step without a case here counts as having no lesson: FollowOverlay then has no
  // target and can answer speeches only, and FollowLesson lets LeaveFightWindows press. A new step
  // with a script needs its case.
  switch (step) {
    case GuideManager::GUIDE_CHOOSE: return Find<GuideChoose>("GuideChoose");
    case GuideManager::GUIDE_LEADER: return Find<GuideLeader>("GuideLeader");
    case GuideManager::GUIDE_MEMBER: return Find<GuideMember>("GuideMember");
    case GuideManager::GUIDE_COPY1_1: return Find<GuideCopy1_1>("GuideCopy1_1");
    case GuideManager::GUIDE_COPY1_1_END: return Find<GuideCopy1_1_End>("GuideCopy1_1_End");
    case GuideManager::GUIDE_COPY1_2: return Find<GuideCopy1_2>("GuideCopy1_2");
    case GuideManager::GUIDE_COPY1_2_END: return Find<GuideCopy1_2_End>("GuideCopy1_2_End");
    case GuideManager::GUIDE_COPY1_3: return Find<GuideCopy1_3>("GuideCopy1_3");
    case GuideManager::GUIDE_LOTTERY: return Find<GuideLottery>("GuideLottery");
    case GuideManager::GUIDE_MEMBER2: return Find<GuideMember2>("GuideMember2");
    case GuideManager::GUIDE_COPY1_4: return Find<GuideCopy1_4>("GuideCopy1_4");
    case GuideManager::GUIDE_UPDATE: return Find<GuideUpdate>("GuideUpdate");
    case GuideManager::GUIDE_COPY1_5: return Find<GuideCopy1_5>("GuideCopy1_5");
    case GuideManager::GUIDE_GIFT: return Find<GuideGift>("GuideGift");
    case GuideManager::GUIDE_COPY2_1: return Find<GuideCopy2_1>("GuideCopy2_1");
    default: return {};
  }
}

int32_t Step() { return GuideManager::get_Instance()->guideStep; }
// The tutorial is over at either of two values, so a test against GUIDE_END alone would keep a
// skipped tutorial running.
bool InTutorial() { return Step() != GuideManager::GUIDE_END && Step() != GuideManager::GUIDE_SKIP; }

// The overlay of the scene, when one was made.
eng::Ref<GuidePlayer> Overlay() { return eng::Object::FindObjectOfType<GuidePlayer>(); }

// An object as the walk names it: its name, and the first text it shows.
std::string Named(const eng::Ref<eng::GameObject>& go) {
  if (!go) return "nothing";
  // Labels with empty text are passed over, so a button whose first label is blank and whose
  // second reads OK is named by its object name and "OK".
  for (const auto& label : go->GetComponentsInChildren<UILabel>())
    if (!label->text().empty()) return go->name() + " \"" + label->text() + "\"";
  return go->name();
}

}  // namespace newplayer

void NewPlayerWalk::PrintStep() {
  const int32_t step = newplayer::Step();
  // Called from each scene's look after a frame; the compare keeps it to one line per change.
  if (step == step_) return;
  step_ = step;
  out_ << "tutorial step: " << step << "\n";
}

// Fails the walk with the reason followed by the tutorial step, the lesson and the place. With a
// script whose subStep is 4 the text reads "at sub-step 3"; without a script the sub-step and
// target are left out.
void NewPlayerWalk::Stop(const std::string& reason) {
  const newplayer::Lesson lesson = newplayer::LessonOf(newplayer::Step());
  std::string at = "; tutorial step " + std::to_string(newplayer::Step()) + ", lesson " + lesson.name;
  // The sub-step that ran last, which the lesson waits in.
  if (lesson.script)
    at += " at sub-step " + std::to_string(lesson.script->subStep - 1) + ", target " +
          newplayer::Named(lesson.script->keyObj);
  Fail(reason + at + " (at " + Where() + NextStep() + ")");
}

void NewPlayerWalk::GiveUp() {
  // A walk that has already arrived or failed keeps its state and its first reason.
  if (state_ == State::Walking) Stop("the " + name() + " walk did not end the tutorial in time (" + LastPress() + ")");
}

// `state` is a key made of whatever counts as movement: a changed key restarts the clock, an
// unchanged one lets it run. A key first seen at 10 s of game time stops the walk on the first
// call at or after 10 s plus kStallSeconds.
void NewPlayerWalk::WatchProgress(const std::string& state) {
  const float now = eng::Time::time();
  if (state != progress_) {
    progress_ = state;
    progressSince_ = now;
    return;
  }
  if (now - progressSince_ >= kStallSeconds)
    Stop("nothing moved for " + std::to_string(static_cast<int>(kStallSeconds)) + " s");
}

void NewPlayerWalk::LookAtLoginScene() {
  // Cleared outside the battle scene, so that the next fight prints its heading and starts with a
  // fresh button timer.
  inBattle_ = false;
  PrintStep();
  const auto choice = eng::Object::FindObjectOfType<CardChooseController>();
  // The stall watch starts once a card is chosen; a negative selectedId means none is. The next
  // step and the busy flag are in the key, so taking a step or a request starting or ending counts
  // as movement.
  if (choice && choice->selectedId >= 0)
    WatchProgress("card choice" + NextStep() + "|" + std::to_string(card_net::NetworkSender::Instance().busy.load()));
  // WatchProgress may just have failed the walk; a failed walk must press nothing more.
  if (state_ == State::Walking) MainRoadWalk::LookAtLoginScene();
}

std::vector<MainRoadWalk::Step> NewPlayerWalk::Steps() {
  using Login = LoginLogic::ChildIndex;
  // The story and the card choice are passed where the account is past them; the story's step
  // is taken again while its pages show, until the card choice opens.
  return {
      InLogin(
          "the story", Login::Guide,
          [this] {
            ReadStory();
            return false;
          },
          true),
      // The guide's greeting first, as before the pop-up's yes.
      InLogin(
          "confirm the card", Login::CardChoose,
          [this] {
            const auto choice = eng::Object::FindObjectOfType<CardChooseController>();
            // FollowOverlay stands last because it presses: it runs only with a card chosen. While
            // it returns true the overlay still asks for something, and the confirm press waits
            // for a later frame.
            if (!choice || choice->selectedId < 0 || FollowOverlay()) return false;
            out_ << "  chosen card: " << choice->selectedId << "\n";
            return Press(UiEdits::ChildOf(choice->gameObject(), CardChooseController::kConfirmButtonChild), "confirm");
          },
          true),
      InLogin(
          "yes to the card", Login::CardChoose,
          [this] {
            // The empty reference makes the step return false and be asked again. Handing it to
            // Press would fail the walk for a missing button.
            const auto yes = FollowOverlay() ? eng::Ref<eng::GameObject>() : BoxManager::getYesButton();
            return yes && Press(yes, "yes");
          },
          true, true),
      {"follow the lesson", newplayer::Index::None, [this](MainUILogic& root) { return FollowLesson(root); }, false,
       true},
  };
}

// Prints the visible pages when they change and taps once per story stage. It does nothing until
// the story has reached stage 1.
void NewPlayerWalk::ReadStory() {
  const auto story = eng::Object::FindObjectOfType<GuideController>();
  if (!story || story->stage < 1) return;
  // The words the reader sees, top first: the closing picture lies under the pages shown over it.
  const auto words = [&](int i) {
    const auto& page = story->pages[static_cast<size_t>(i)];
    return page && page->activeSelf() ? "\"" + ScreenText::Label(page, GuideController::kPageTextChild) + "\""
                                      : std::string();
  };
  std::string pages;
  const auto over = [&](const std::string& shown) {
    if (!shown.empty()) pages += (pages.empty() ? "" : " over ") + shown;
  };
  for (int i = 0; i < GuideController::kPageCount; ++i)
    if (i != GuideController::kClosingPage) over(words(i));
  // Added after the loop so that it comes last: with two pages A and B shown above the closing
  // picture C, the line reads "A" over "B" over "C".
  over(words(GuideController::kClosingPage));
  if (pages != pages_) {
    pages_ = pages;
    out_ << "  page: " << pages << (story->stage == newplayer::kSlidingStage ? " (sliding away)" : "") << "\n";
  }
  // One tap per page, as a reader would.
  if (story->stage >= newplayer::kSlidingStage || story->stage == storyTapped_) return;
  // Recorded before the press, so stage 3 is tapped on the frame it is first seen and left alone
  // until the stage changes. From kSlidingStage on there is no tap.
  storyTapped_ = story->stage;
  Press(UiEdits::ChildOf(story->gameObject(), GuideController::kTapAreaChild), "next page");
}

// Prints a heading once per fight, then presses the next-fight button each time the player waits
// for a command. It replaces the main road's battle look and does not call it.
void NewPlayerWalk::LookAtBattleScene() {
  PrintStep();
  const auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  if (!inBattle_) {
    inBattle_ = true;
    // A new fight's button takes its first press at once.
    lastForward_ = -1000.0f;
    // A stored fight in chapter 1, stage 2 prints "stored fight: yes, chapter 1, stage 2"; an
    // ordinary one prints "stage fight: chapter 1, stage 2". The comma before the chapter depends
    // on which opening was printed.
    out_ << (me->isGuideBattle ? "  stored fight: yes" : "  stage fight:");
    if (me->curMainCopy) out_ << (me->isGuideBattle ? ", chapter " : " chapter ") << me->curMainCopy->copyId;
    if (me->curSubCopy) out_ << ", stage " << me->curSubCopy->id;
    out_ << "\n";
  }
  const auto forward = eng::GameObject::Find(BattleScenes::ForwardButtonName);
  const auto player = eng::Object::FindObjectOfType<BattlePlayer>();
  // These are waits, not failures: Press fails the walk on a hidden button, under a pop-up or
  // during a request, so the conditions are checked before it is called.
  if (!player || player->battlePhase != BattlePlayer::BattlePhase::WaitingCmd || !Shown(forward) ||
      card_net::NetworkSender::Instance().busy.load() || BoxManager::getCurrentBox())
    return;
  const float now = eng::Time::realtimeSinceStartup();
  // Presses are spaced by the button's own debounce time plus a margin, measured in real time and
  // not in game time, which WatchProgress uses.
  if (now - lastForward_ < BattlePlayer::kForwardDebounceSeconds + kForwardMargin) return;
  lastForward_ = now;
  Press(forward, "next fight");
}

bool NewPlayerWalk::TakeWayHome(MainUILogic& root) {
  // During the tutorial the lessons and LeaveFightWindows lead out of a fight. Returning false
  // keeps the main road's way home from pressing the same windows.
  if (newplayer::InTutorial()) return false;
  return MainRoadWalk::TakeWayHome(root);
}

void NewPlayerWalk::LookAtMainScene() {
  inBattle_ = false;
  PrintStep();
  const auto root = eng::Object::FindObjectOfType<MainUILogic>();
  if (!root) return;
  const newplayer::Index index = root->getCurrentWindowIndex();
  // Kept from before ReachWindow, which moves window_ on to the current window; the comparison
  // below needs the old value.
  const std::string before = window_;
  ReachWindow(std::string(MainUILogic::ChildIndexName(index)), root->getController(index));
  // A window shown anew (a scene load shows even the same one anew) takes its press again.
  if (window_ != before || before.empty()) {
    pressedIn_.clear();
    if (index == newplayer::Index::FriendShipSettle) PrintAssistFriend(*root);
  }
  if (newplayer::InTutorial()) {
    const newplayer::Lesson lesson = newplayer::LessonOf(newplayer::Step());
    // Any part that changes restarts the stall clock: window, tutorial step, lesson, sub-step, the
    // overlay's text, a box opening or closing, a request starting or ending. The -1 stands for no
    // running script.
    WatchProgress(window_ + "|" + std::to_string(newplayer::Step()) + "|" + lesson.name + "|" +
                  std::to_string(lesson.script ? lesson.script->subStep : -1) + "|" + shown_ + "|" +
                  std::to_string(static_cast<bool>(BoxManager::getCurrentBox())) + "|" +
                  std::to_string(card_net::NetworkSender::Instance().busy.load()));
  }
  if (state_ == State::Walking) TakeStep(root.get());
}

// The walk's last step. It returns true only on arrival, with the tutorial over and the main
// window open; otherwise it does at most one thing and is asked again. The order is box, overlay,
// fight windows, since a box takes the touches meant for what lies below it.
bool NewPlayerWalk::FollowLesson(MainUILogic& root) {
  if (!newplayer::InTutorial()) {
    if (root.getCurrentWindowIndex() != newplayer::Index::Main) return false;
    PrintBarAndTeam(root);
    out_ << "main screen reached at tutorial step " << newplayer::Step() << "\n";
    state_ = State::Arrived;
    return true;
  }
  if (BoxManager::getCurrentBox()) {
    AnswerPopup();
    return false;
  }
  // Reached only with no box open, which readies the flag for the next box.
  boxAnswered_ = false;
  if (FollowOverlay()) return false;
  // A lesson between two things it shows asks nothing yet; the windows wait for it.
  const auto overlay = newplayer::Overlay();
  if (!newplayer::LessonOf(newplayer::Step()).script || !overlay || !overlay->gameObject()->activeInHierarchy())
    LeaveFightWindows(root);
  return false;
}

void NewPlayerWalk::AnswerPopup() {
  const auto controller = ScreenText::OpenBox();
  const auto* noAnswer = QvGame::Table::TableManager::GetPopupByID(BoxManager::kNoAnswerPopup);
  // The box is recognised by its text, compared with the table's row for the no-answer pop-up.
  // Without that row the check is passed over and the box is answered like any other.
  if (controller && noAnswer && ScreenText::Label(controller->textLabel) == noAnswer->get_Content())
    return Stop("the server did not answer");
  const auto yes = BoxManager::getYesButton();
  // One yes per box: the box may stay open for some frames after the press. A hidden button or a
  // running request only delays the answer.
  if (boxAnswered_ || !Shown(yes) || card_net::NetworkSender::Instance().busy.load()) return;
  boxAnswered_ = true;
  Press(yes, "yes");
}

// Prints what the overlay asks for and does it once. True means that it asks for something, even
// when that was done on an earlier frame, so callers hold back their own presses until the overlay
// is quiet.
bool NewPlayerWalk::FollowOverlay() {
  const auto overlay = newplayer::Overlay();
  if (!overlay || !overlay->gameObject()->activeInHierarchy()) return false;
  const newplayer::Lesson lesson = newplayer::LessonOf(newplayer::Step());
  const auto target = lesson.script ? lesson.script->keyObj : eng::Ref<eng::GameObject>();
  const std::string sub = lesson.script ? std::to_string(lesson.script->subStep) : std::string("-");
  enum class Asks { Nothing, Next, Press, Drag } asks = Asks::Nothing;
  std::string shown;
  // The order decides when several parts are shown: a speech with a callback comes before a drag,
  // and a drag before a plain press. The last two also need the script's target to be visible.
  if (Shown(overlay->zhao) && overlay->nextStepCallback) {
    asks = Asks::Next;
    shown = "speech: " + ScreenText::Label(overlay->nameLabel) + ": " + ScreenText::Label(overlay->tipLabel);
  } else if (Shown(overlay->copyGuide) && Shown(target)) {
    asks = Asks::Drag;
    shown = "drag lesson: " + newplayer::Named(target);
  } else if (Shown(overlay->row) && Shown(target)) {
    asks = Asks::Press;
    shown = "points at: " + newplayer::Named(target);
  }
  if (shown != shown_) {
    shown_ = shown;
    if (!shown.empty()) out_ << "  " << shown << "\n";
  }
  // acted_ is left as it is here, so an overlay that vanishes and returns with the same request is
  // printed again but not pressed again.
  if (asks == Asks::Nothing) return false;
  // Once for each thing shown, until the lesson moves on.
  const std::string act = std::string(lesson.name) + "|" + sub + "|" + shown;
  if (act == acted_) return true;
  acted_ = act;
  switch (asks) {
    case Asks::Next: {
      // If the child is missing, Press receives an empty reference and fails the walk with its
      // reason.
      const auto next = overlay->zhao->transform()->Find(GuidePlayer::kNextButtonChild);
      Press(next ? next->gameObject() : eng::Ref<eng::GameObject>(), "next");
      break;
    }
    case Asks::Press: {
      // The friendship lesson's press asks its assist player, named as the way home names them.
      const auto root = eng::Object::FindObjectOfType<MainUILogic>();
      const auto friendship = root ? Window<FriendShipSettleController>(*root, newplayer::Index::FriendShipSettle)
                                   : eng::Ref<FriendShipSettleController>();
      if (friendship && target == friendship->addFriendButton)
        AskToBeFriend(*root);
      else
        Press(target, newplayer::Named(target));
      break;
    }
    case Asks::Drag: DragOntoSlot(target); break;
    case Asks::Nothing: break;
  }
  return true;
}

// Drags the lesson's card from its start position to the raised slot as one touch: press, move by
// the whole distance, release. Whatever it needs and does not find ends the walk.
void NewPlayerWalk::DragOntoSlot(const eng::Ref<eng::GameObject>& card) {
  const auto root = eng::Object::FindObjectOfType<MainUILogic>();
  const auto before =
      root ? Window<BattleBeforeController>(*root, newplayer::Index::BattleBefore) : eng::Ref<BattleBeforeController>();
  const auto drag = card->GetComponent<UIDragController>();
  if (!before || !drag) return Stop("the drag lesson's card is not on the pre-battle screen");
  // The raised slot that is not the card's own place.
  eng::Ref<eng::GameObject> slot;
  // A slot counts as raised when it carries a UIPanel. One at the card's own start position is
  // passed over; if both remain, the second is taken.
  for (const auto& raised : {before->getTeamBG2Position(), before->getTeamBG5Position()}) {
    if (!raised || !raised->GetComponent<UIPanel>()) continue;
    const auto at = raised->transform()->localPosition();
    if (at.x != drag->startX || at.y != drag->startY) slot = raised;
  }
  if (!slot) return Stop("the drag lesson raises no slot to drop the card on");
  // Touch deltas are screen pixels; the card and the slots live in the root's units.
  const auto uiRoot = eng::GameObject::FindWithTag(CoreScenes::UIRootTag);
  const auto scaler = uiRoot ? uiRoot->GetComponent<UIRoot>() : eng::Ref<UIRoot>();
  if (!scaler) return Stop("the scene has no widget root to measure the drag by");
  // Screen pixels per root unit. With a screen 960 high and a manualHeight of 640 it is 1.5, so a
  // slot 200 units to the right needs a drag of 300 pixels.
  const float pixels = static_cast<float>(eng::Screen::height()) / static_cast<float>(scaler->manualHeight);
  const auto to = slot->transform()->localPosition();
  const eng::Vector2 delta{(to.x - drag->startX) * pixels, (to.y - drag->startY) * pixels};
  out_ << "  drag: " << newplayer::Named(card) << " onto " << newplayer::Named(slot) << "\n";
  if (!eng::TouchInput::Press(card) || !eng::TouchInput::Drag(delta) || !eng::TouchInput::Release())
    Stop("the drag lesson's card did not take the drag");
}

// Leaves the result and friendship windows when no lesson does so. A lost fight ends the walk, and
// on any other window nothing is pressed.
void NewPlayerWalk::LeaveFightWindows(MainUILogic& root) {
  const newplayer::Index index = root.getCurrentWindowIndex();
  if (index == newplayer::Index::BattleFail) return Stop("the fight was lost");
  if (index == newplayer::Index::BattleEnd) {
    const auto result = Window<BattleEndController>(root, index);
    // Once the counters show the fight's totals.
    if (!result || ScreenText::Label(result->moneyLabel) != std::to_string(result->moneyTotal) ||
        ScreenText::Label(result->expLabel) != std::to_string(result->expTotal))
      return;
    // The panel is part of the key, so the same window can take two presses: for a window named
    // BattleEnd the key is "BattleEnd" at first and "BattleEnd/level-up" once the panel shows.
    const bool levelUp = Shown(result->levelUpPanel);
    const std::string press = window_ + (levelUp ? "/level-up" : "");
    if (pressedIn_ == press) return;
    pressedIn_ = press;
    Press(result->confirmButton, levelUp ? "confirm (level-up panel)" : "confirm");
    return;
  }
  if (index == newplayer::Index::FriendShipSettle) {
    // One press per showing; LookAtMainScene clears pressedIn_ when a window is shown anew, so the
    // next fight's friendship window is pressed again.
    if (pressedIn_ == window_) return;
    pressedIn_ = window_;
    Press(UiEdits::ChildOf(root.getController(index), FriendShipSettleController::ContinueButtonChild), "continue");
  }
}
