/*
 * Plays the game through its own buttons, one look per frame, and writes what it sees and presses
 * to the output stream. AfterFrame is the entry point: it reports changes of scene, prompt, pop-up
 * and web page, then hands the frame to the login, main or battle scene's handler. Login and main
 * scene share a step table run by TakeStep, while the battle handler presses speed and next fight,
 * and TakeWayHome leads from the result windows back to the main screen. Presses go through Press,
 * which fails the walk when the button cannot be pressed. The walk goes on until the state leaves
 * Walking.
 */
#include "MainRoadWalk.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/BattleRoundData.h"
#include "battle/BattleScenes.h"
#include "battle/replay/BattlePlayer.h"
#include "battle/replay/BattleTrace.h"
#include "battle/screens/BattleBeforeController.h"
#include "battle/screens/BattleEndController.h"
#include "battle/screens/BattleFailController.h"
#include "battle/screens/FriendShipSettleController.h"
#include "battle/screens/PVEMainController.h"
#include "battle/screens/PVESubController.h"
#include "battle/screens/SelectAssistController.h"
#include "core/LogText.h"
#include "core/ObjectNames.h"
#include "core/SceneNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/MediaPrefabs.h"
#include "core/roots/MessageBoxController.h"
#include "core/roots/MoskWebView.h"
#include "core/roots/ScreenText.h"
#include "core/roots/Transfers.h"
#include "core/roots/UiEdits.h"
#include "core/roots/WebViewBox.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/TouchInput.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "ngui/UIPopupList.h"
#include "player/AssistFriend.h"
#include "player/MainCopy.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/SubCopy.h"
#include "player/login/LoginPrefabs.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"
#include "protocol/net/NetworkSender.h"
#include "screens/cards/CardInfoController.h"
#include "screens/world/MainController.h"
#include "screens/world/PurchaseHelper.h"
#include "screens/world/TeamController.h"
#include "tables/TableManager.h"

namespace {

using Index = MainUILogic::ChildIndex;
using UiEdits::ChildOf;

// A game time as the walk prints it: seconds with two decimals.
std::string Seconds(double seconds) {
  // snprintf cuts a text that does not fit instead of overrunning the buffer; 7.5 prints as "7.50
  // s".
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

// The label's place under the window, by its last two widget names: what the window shows
// beside a bare number.
std::string WidgetName(const eng::Ref<eng::GameObject>& holder, const eng::Ref<eng::GameObject>& label) {
  // A label "Num" under "Gold" gives "Gold/Num"; a label directly under the window gives just
  // "Num", since the window's own name is already printed.
  std::string name = label->name();
  const auto parent = label->transform()->parent();
  if (parent && parent->gameObject() != holder) name = parent->gameObject()->name() + "/" + name;
  return name;
}

// LookAtBattleScene stops pressing the speed button once the player's speed reaches this.
constexpr int32_t kTopSpeed = 3;
// Past the next-fight button's 3 s window, so that a refused fight is asked for again.
constexpr float kForwardTapGap = 3.5f;

// Indexed by the phase's number, so the order here has to follow BattlePlayer::BattlePhase.
constexpr std::array<std::string_view, 10> kPhaseNames = {"InitScene", "TroopPrepare", "TroopForward", "MeetEnemy",
                                                          "ShowTips",  "BattleRound",  "ShowTrophy",   "WaitingCmd",
                                                          "ShowWin",   "BattleEnd"};

}  // namespace

// Collects battle events as text lines instead of printing them at once. AfterFrame prints them
// through PrintPhases, which lets it place a "prompt closed" line ahead of the phases that
// followed the closing.
class MainRoadWalk::PhasePrinter : public BattleTrace {
 public:
  // Finished lines in the order the events came, emptied by PrintPhases.
  std::vector<std::string> lines;
  // A phase of this battle scene's fights was entered: presses come after it.
  bool started = false;

  void PhaseEntered(float time, int32_t phase) override {
    using Phase = BattlePlayer::BattlePhase;
    // AfterFrame clears this on a scene change, so a new battle scene has to enter a phase of its
    // own before anything is pressed in it.
    started = true;
    // A negative phase turns into a huge index here, so the one upper bound check below sends it
    // to "?" as well.
    const auto index = static_cast<size_t>(phase);
    lines.push_back("  phase: " + std::string(index < kPhaseNames.size() ? kPhaseNames[index] : "?") + " at " +
                    Seconds(time));
    const auto& data = Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->battleRoundData;
    // Without round data the fight counts as lost in the printed lines.
    const bool won = data && data->isWin;
    // The trophies shown, each fight waits for the next-fight press or ends the stage.
    if (phase == static_cast<int32_t>(Phase::WaitingCmd)) {
      // The fight's number comes from the live player object; "?" stands in when the scene has
      // none.
      const auto player = eng::Object::FindObjectOfType<BattlePlayer>();
      const std::string fight = player ? std::to_string(player->roundIndex) : std::string("?");
      lines.push_back("  fight " + fight + ": " + (won ? "won" : "lost") + " in " + std::to_string(turns) +
                      (turns == 1 ? " turn" : " turns"));
      // The next fight of the same stage counts its turns from zero again.
      turns = 0;
    }
    if (phase == static_cast<int32_t>(Phase::ShowWin))
      lines.push_back(std::string("  result: ") + (won ? "won" : "lost"));
  }
  // Turns arrive counted from 0 and several steps can share one, so the highest turn plus one is
  // kept: steps in turns 0, 0 and 1 give 2.
  void StepStarted(float, int32_t turn, int32_t, int32_t, int32_t) override { turns = std::max(turns, turn + 1); }
  void RequestSent(float, std::string_view request) override { lines.push_back("  request: " + std::string(request)); }

 private:
  // Turns of the current fight so far, reset once its result line is written.
  int32_t turns = 0;
};

// Members are set before the body runs, so the printer exists by the time it is registered as the
// battle trace.
MainRoadWalk::MainRoadWalk(std::ostream& out, std::string name)
    : out_(out), name_(std::move(name)), phases_(std::make_unique<PhasePrinter>()) {
  // The trace gets a plain pointer while phases_ keeps ownership; the destructor has to take it
  // back before the printer goes.
  BattleTrace::Set(phases_.get());
}

MainRoadWalk::~MainRoadWalk() {
  // Another trace may have been set since; it is left in place, and the slot is cleared just when
  // it still points at this walk's printer.
  if (BattleTrace::Get() == phases_.get()) BattleTrace::Set(nullptr);
}

// Printing and clearing go together, so a line is printed once.
void MainRoadWalk::PrintPhases() {
  for (const auto& line : phases_->lines) out_ << line << "\n";
  phases_->lines.clear();
}

namespace {

// A box that tells a purchase's outcome.
bool IsPurchaseOutcome(const std::string& text) {
  // The box is recognised by its wording: its text must equal what GetDicTip gives for one of
  // these tips. A tip missing from the list makes AnswerLeftOverPurchase leave that box alone.
  constexpr PurchaseTip kOutcomes[] = {PurchaseTip::NotStarted,    PurchaseTip::PayFailed, PurchaseTip::FirstRefusal,
                                       PurchaseTip::SecondRefusal, PurchaseTip::Undecided, PurchaseTip::Unknown,
                                       PurchaseTip::NotVerified,   PurchaseTip::Pending,   PurchaseTip::OtherPayer,
                                       PurchaseTip::Rejected,      PurchaseTip::Verified,  PurchaseTip::OthersPending,
                                       PurchaseTip::ResumedUnpaid};
  // An empty text is turned down first, so a box without text cannot match a tip that has no
  // wording.
  for (const PurchaseTip tip : kOutcomes)
    if (!text.empty() && text == PurchaseHelper::GetDicTip(tip)) return true;
  return false;
}

}  // namespace

// Runs one frame of the walk and returns its state. The reports come before the scene handlers, so
// the output shows what was on screen before the presses that react to it.
MainRoadWalk::State MainRoadWalk::AfterFrame() {
  // A walk that has arrived or failed prints and presses nothing more.
  if (state_ != State::Walking) return state_;
  const std::string& scene = eng::Application::loadedLevelName();
  if (scene != scene_) {
    scene_ = scene;
    // Forgetting the window makes the new scene's first window print even if its name equals the
    // last one's.
    window_.clear();
    phases_->started = false;
    // A prompt of the scene just left is dropped silently, without a "prompt closed" line.
    promptShown_.clear();
    out_ << "scene: " << scene << "\n";
  }
  // A prompt closes before the phase it let the fight go on to, and opens in the phase it holds.
  const std::string prompt = scene == SceneNames::BattleScene ? ShownPrompt() : std::string();
  if (prompt.empty() && !promptShown_.empty()) out_ << "  prompt closed\n";
  PrintPhases();
  if (!prompt.empty() && prompt != promptShown_)
    out_ << "  prompt: " << prompt << " (the fight waits while it shows)\n";
  // Remembering the text keeps a prompt that stays open from being printed every frame.
  promptShown_ = prompt;
  LookAtPopup();
  LookAtWebPage();
  if (scene == SceneNames::LoginScene) LookAtLoginScene();
  // The order matters: a left-over purchase, then a notice, then the way home may each claim the
  // frame by returning true, and the step table gets it only when none of them does. Without this
  // the walk would press buttons that lie under a box or page.
  if (scene == SceneNames::MainScene && !AnswerLeftOverPurchase() && !CloseNotice()) {
    const auto root = eng::Object::FindObjectOfType<MainUILogic>();
    if (!root || !TakeWayHome(*root)) LookAtMainScene();
  }
  if (scene == SceneNames::BattleScene) LookAtBattleScene();
  // Flushing every frame keeps the output complete up to here if the game stops in the next frame.
  out_.flush();
  return state_;
}

// TakeStep and LookAtBattleScene hold back on this. It covers both the transfers and the network
// sender's own flag.
bool MainRoadWalk::Busy() {
  // A reply that came in is applied only at the network's next tick: until then the request counts.
  return Transfers::InFlight() || card_net::NetworkSender::Instance().busy.load();
}

// Prints a pop-up when its text changes. An empty text is remembered too, so the same pop-up
// opened again after closing is printed again.
void MainRoadWalk::LookAtPopup() {
  const std::string text = ScreenText::Popup();
  if (text == popup_) return;
  popup_ = text;
  if (!text.empty()) out_ << "pop-up: " << text << "\n";
}

// Gives the texts of the first visible prompt that has any, joined by commas: labels "A", "" and
// "B" give "A, B". A visible prompt with no text is passed over, and an empty result means no
// prompt.
std::string MainRoadWalk::ShownPrompt() {
  const auto player = eng::Object::FindObjectOfType<BattlePlayer>();
  if (!player) return {};
  for (const auto& prompt : {player->copyPromptObject, player->heTiPromptObject}) {
    if (!Shown(prompt)) continue;
    std::string texts;
    for (const auto& label : prompt->GetComponentsInChildren<UILabel>())
      if (!label->text().empty()) texts += (texts.empty() ? "" : ", ") + label->text();
    if (!texts.empty()) return texts;
  }
  return {};
}

// Prints the page address when it changes. The blank page counts as no page, so going blank and
// back to an address prints that address again.
void MainRoadWalk::LookAtWebPage() {
  const auto box = MoskWebView::webBox ? MoskWebView::webBox->GetComponent<WebViewBox>() : eng::Ref<WebViewBox>();
  const std::string page = box && box->url != WebViewBox::BlankPage ? box->url : std::string();
  if (page == webPage_) return;
  webPage_ = page;
  if (!page.empty()) out_ << "web page: " << page << "\n";
}

// Deals with a purchase outcome box that is up before the main screen was first reached. True
// means the frame is used up.
bool MainRoadWalk::AnswerLeftOverPurchase() {
  if (mainReached_) return false;
  // A purchase still being worked on holds the walk; its outcome box may yet come.
  if (PurchaseHelper::Instance().Busy()) return true;
  const auto box = ScreenText::OpenBox();
  // Boxes with other texts are not answered here; false lets the later handlers look at the frame.
  if (!box || !IsPurchaseOutcome(ScreenText::Label(box->textLabel))) return false;
  // The result is not checked because Press itself fails the walk when the button does not take
  // the press.
  Press(BoxManager::getYesButton(), "OK");
  return true;
}

// Closes the web page that may cover the main scene before the main screen is first reached. It
// returns true while the page shows, even in frames where it presses nothing.
bool MainRoadWalk::CloseNotice() {
  if (mainReached_ || !Shown(MoskWebView::webBox)) return false;
  // Press would fail the walk during a request, so the closing waits until the sender is idle.
  if (!card_net::NetworkSender::Instance().busy.load())
    Press(ChildOf(MoskWebView::webBox, MediaPrefabs::CloseButtonName), "close the notice");
  return true;
}

// Prints a window when it differs from the last one, so callers may call this every frame. With
// dump_ set, its non-empty labels follow; a null holder prints the name alone.
void MainRoadWalk::ReachWindow(const std::string& window, const eng::Ref<eng::GameObject>& holder) {
  if (window == window_) return;
  window_ = window;
  out_ << "window: " << window << "\n";
  if (!dump_ || !holder) return;
  for (const auto& label : holder->GetComponentsInChildren<UILabel>())
    if (!label->text().empty())
      out_ << "  " << WidgetName(holder, label->gameObject()) << ": " << LogText::Escaped(label->text()) << "\n";
}

// Reports the current login window, waits on the splash for the server list, presses login once,
// and leaves the rest to the step table.
void MainRoadWalk::LookAtLoginScene() {
  const auto root = eng::Object::FindObjectOfType<LoginLogic>();
  if (!root) return;
  const auto shown = root->windows.find(root->currentIndex);
  ReachWindow(std::string(LoginLogic::ChildIndexName(root->currentIndex)),
              shown != root->windows.end() ? shown->second : eng::Ref<eng::GameObject>());
  if (root->currentIndex == LoginLogic::ChildIndex::Splash) {
    const auto splash = eng::Object::FindObjectOfType<SplashController>();
    const auto downloader = splash ? splash->GetComponent<ServerListDownloader>() : eng::Ref<ServerListDownloader>();
    // An enabled downloader is taken as still working, so nothing is read from the splash until it
    // is disabled.
    if (!downloader || downloader->enabled()) return;
    // This branch is reached in every splash frame after the download; the flag prints the version
    // and servers once.
    if (!listShown_) {
      listShown_ = true;
      out_ << "  version: " << (splash->versionLabel ? splash->versionLabel->text() : std::string()) << "\n";
      if (splash->serverPopup) {
        for (const std::string& item : splash->serverPopup->items) out_ << "  server: " << item << "\n";
        out_ << "  chosen: " << splash->serverPopup->selection() << "\n";
      }
    }
    // The login panel may appear later than the list, so its absence is a wait and not a failure.
    if (!splash->loginPanel) return;
    if (!loginPressed_) {
      // A pop-up over the splash (the server's maintenance notice) stops the login where it stands.
      if (BoxManager::getCurrentBox()) return;
      // Set before the press, so login is pressed at most once in a walk. Later splash frames fall
      // through to TakeStep.
      loginPressed_ = true;
      Press(ChildOf(splash->loginPanel, LoginPrefabs::LoginButtonChild), "login");
      return;
    }
  }
  // A null root tells TakeStep that this is the login scene, so it runs takeInLogin steps and no
  // others.
  TakeStep(nullptr);
}

// Until the main screen has been reached once, frames go to ReachMainScreen; the steps start in a
// later frame at the earliest.
void MainRoadWalk::LookAtMainScene() {
  if (!mainReached_) {
    ReachMainScreen();
    return;
  }
  const auto root = eng::Object::FindObjectOfType<MainUILogic>();
  if (!root) return Fail("the main scene has no root");
  TakeStep(root.get());
}

// Uses the root's current index for both the name and the window object, so the printed labels
// belong to the printed name.
void MainRoadWalk::ReachMainWindow(MainUILogic& root) {
  const auto index = root.getCurrentWindowIndex();
  ReachWindow(std::string(MainUILogic::ChildIndexName(index)), root.getController(index));
}

// Tells whether a step's window is open now. A step with takeInLogin needs the login scene, any
// other the main scene; a window of None accepts whichever window that scene shows.
bool MainRoadWalk::At(const Step& step) {
  const std::string& scene = eng::Application::loadedLevelName();
  if (step.takeInLogin) {
    const auto root =
        scene == SceneNames::LoginScene ? eng::Object::FindObjectOfType<LoginLogic>() : eng::Ref<LoginLogic>();
    return root && (step.loginWindow == LoginLogic::ChildIndex::None || root->currentIndex == step.loginWindow);
  }
  const auto root =
      scene == SceneNames::MainScene ? eng::Object::FindObjectOfType<MainUILogic>() : eng::Ref<MainUILogic>();
  return root && (step.window == Index::None || root->getCurrentWindowIndex() == step.window);
}

void MainRoadWalk::TakeStep(MainUILogic* root) {
  // Loaded on first use: Steps is virtual, and a call from this base class's constructor would not
  // reach a subclass's table.
  if (!stepsLoaded_) {
    steps_ = Steps();
    stepsLoaded_ = true;
  }
  if (root) {
    // A list window can be current before its contents exist; reporting or pressing it then would
    // find nothing.
    if (!Filled(*root, root->getCurrentWindowIndex())) return;
    ReachMainWindow(*root);
  }
  // Nothing is pressed while a transfer is in flight.
  if (Busy() || step_ >= steps_.size()) return;
  // Steps the game takes itself are passed once a later step's window is open.
  size_t next = step_;
  while (next < steps_.size() && steps_[next].skippable && !At(steps_[next])) ++next;
  if (next != step_ && next < steps_.size() && At(steps_[next])) step_ = next;
  const Step& step = steps_[step_];
  // The pop-up rules and the window's wait are the step's scene's only.
  if (static_cast<bool>(step.takeInLogin) != (root == nullptr)) return;
  if (BoxManager::getCurrentBox() && !step.overPopup) {
    // With Popups::Answer the box is confirmed, with Popups::Stop it fails the walk. While the box
    // shows no yes button neither happens, and the step waits.
    if (Shown(BoxManager::getYesButton()) && popups_ == Popups::Answer) Press(BoxManager::getYesButton(), "OK");
    if (Shown(BoxManager::getYesButton()) && popups_ == Popups::Stop)
      Fail("the game answered with a pop-up (at " + Where() + ")");
    return;
  }
  if (!At(step)) {
    // A windowFrames_ of 0 sets no limit here. With a limit of 100, the 101st waiting frame fails
    // the walk.
    if (windowFrames_ > 0 && ++waitedFrames_ > windowFrames_)
      Fail("window " +
           std::string(root ? MainUILogic::ChildIndexName(step.window) : LoginLogic::ChildIndexName(step.loginWindow)) +
           " did not open (at " + Where() + ")");
    return;
  }
  // The window opened, so the next step gets its full number of waiting frames.
  waitedFrames_ = 0;
  // A step that returns false without failing is run again next frame, so its lambda must stand
  // being repeated. One that ended the walk does not advance step_, which leaves it readable for
  // NextStep.
  if (!(root ? step.take(*root) : step.takeInLogin()) || state_ != State::Walking) return;
  ++step_;
}

// Leads from a fight's result back to the main screen, one window per press. True means the frame
// is taken and the step table must not run; false hands it on.
bool MainRoadWalk::TakeWayHome(MainUILogic& root) {
  const auto index = root.getCurrentWindowIndex();
  // Any of the result windows switches homeward_ on, and it stays on through the lists that follow
  // until the main window clears it. So the same list windows belong to the step table on the way
  // out and to this method on the way back.
  if (index == Index::BattleEnd || index == Index::FriendShipSettle || index == Index::BattleFail) homeward_ = true;
  if (!homeward_) return false;
  // True here means waiting: the list is on its way home but has no contents yet.
  if (!Filled(root, index)) return true;
  ReachWindow(std::string(MainUILogic::ChildIndexName(index)), root.getController(index));
  // Checked before any press below, because Press fails the walk while a request is in flight.
  if (card_net::NetworkSender::Instance().busy.load()) return true;
  if (BoxManager::getCurrentBox()) {
    // A friend request refused (asked before, by an earlier run on the same server) says why and
    // the walk leads on all the same, by the continue button of the friendship window that the
    // refusal kept open; any other pop-up stops the walk where it stands.
    if (leftWindow_ == Index::FriendShipSettle && Press(BoxManager::getYesButton(), "OK") &&
        index == Index::FriendShipSettle) {
      friendRefused_ = true;
      // Forgetting the left window lets the friendship window be handled again; friendRefused_
      // then makes it press continue instead of asking once more.
      leftWindow_ = Index::None;
    }
    return true;
  }
  // This window's button was already pressed. Pressing again before the next window opens could
  // act twice.
  if (index == leftWindow_) return true;
  auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  switch (index) {
    case Index::BattleEnd: {
      // The totals are awaited before confirm is pressed, so the printed figures are final.
      if (!PrintTotals(root)) return true;
      const auto result = Window<BattleEndController>(root, Index::BattleEnd);
      // A level gained shows its panel first; its press uncovers the result, whose press leads on.
      const bool levelUp = Shown(result->levelUpPanel);
      // Confirming the level-up panel does not mark the window as left, so a later frame presses
      // the same button again for the result itself.
      if (Press(result->confirmButton, levelUp ? "confirm (level-up panel)" : "confirm") && !levelUp) {
        // Cleared on leaving so that a later fight's totals are printed too.
        totalsPrinted_ = false;
        leftWindow_ = index;
      }
      return true;
    }
    case Index::FriendShipSettle: {
      if (!PrintAssistFriend(root)) {
        Fail("the friendship window shows no assist friend");
        return true;
      }
      const auto friendship = Window<FriendShipSettleController>(root, Index::FriendShipSettle);
      // Asks for friendship if the button shows and this friend was neither refused now nor asked
      // earlier in the walk; otherwise continues. Either successful press marks the window as
      // left.
      if (Shown(friendship->addFriendButton) && !friendRefused_ && !AskedBefore(root)
              ? AskToBeFriend(root)
              : Press(ChildOf(friendship->gameObject(), FriendShipSettleController::ContinueButtonChild), "continue"))
        leftWindow_ = index;
      return true;
    }
    case Index::BattleFail:
      if (Press(ChildOf(root.getController(Index::BattleFail), BattleFailController::StagesButtonChild), "stages"))
        leftWindow_ = index;
      return true;
    case Index::PveBossList: {
      // The walk's own won stage opens the next one; a resumed or lost fight's list is printed.
      const bool won = me->battleRoundData && me->battleRoundData->isWin;
      // After the walk's own win in stage 7 the list must show stage 8. In the other cases next is
      // 0, which means the list is printed without expecting a stage.
      const int32_t next = StepsTaken() && !fought_ && won && me->curSubCopy ? me->curSubCopy->id + 1 : 0;
      if (!PrintStages(root, next) && next != 0) {
        // PrintStages also returns false when its grid is missing, so that ends here too when a
        // next stage is expected.
        Fail("the stage list does not show the next stage " + std::to_string(next));
        return true;
      }
      // After a defeat the list's back leads to it again; the bottom bar's home leads on.
      const auto stages = Window<PVESubController>(root, Index::PveBossList);
      if (won ? Press(ChildOf(stages->gameObject(), PVESubController::BackButtonChild), "back")
              : Press(BarButton(root, MainController::HomeButtonChild), "home"))
        leftWindow_ = index;
      return true;
    }
    case Index::PveSceneList: {
      const auto chapters = Window<PVEMainController>(root, Index::PveSceneList);
      // Marked as left only after a successful press, as in the other windows.
      if (Press(ChildOf(chapters->gameObject(), PVEMainController::BackButtonChild), "back")) leftWindow_ = index;
      return true;
    }
    case Index::Main:
      // The main window ends the way home; all three are reset so that another fight starts
      // afresh.
      homeward_ = false;
      leftWindow_ = Index::None;
      friendRefused_ = false;
      // A fight that came before the steps were taken, or after one was already counted, does not
      // end the walk. False lets the step table use this same frame.
      if (!StepsTaken() || fought_) return false;
      PrintBarAndTeam(root);
      out_ << "main screen reached after the stage\n";
      // Marks the walk's fight as counted.
      fought_ = true;
      state_ = State::Arrived;
      return true;
    default:
      // An unexpected window is an error and not a wait, since no button is known here that leads
      // on from it.
      Fail("the way home from the fight met window " + std::string(MainUILogic::ChildIndexName(index)));
      return true;
  }
}

// Returns false when the window holds no assist friend, which makes TakeWayHome fail the walk.
bool MainRoadWalk::PrintAssistFriend(const MainUILogic& root) {
  const auto friendship = Window<FriendShipSettleController>(root, Index::FriendShipSettle);
  const auto friendInfo = friendship ? friendship->assistFriend : nullptr;
  if (!friendInfo) return false;
  out_ << "  assist friend: " << friendInfo->name << ", guid " << friendInfo->guid << "; card level "
       << ScreenText::Label(friendship->levelLabel) << ", friendship +"
       << ScreenText::Label(friendship->friendshipGainLabel) << ", now "
       << ScreenText::Label(friendship->friendshipTotalLabel) << "\n";
  return true;
}

// Looks the friend up by guid, so two friends with the same name are not confused.
bool MainRoadWalk::AskedBefore(const MainUILogic& root) {
  const auto friendship = Window<FriendShipSettleController>(root, Index::FriendShipSettle);
  const auto friendInfo = friendship ? friendship->assistFriend : nullptr;
  if (!friendInfo || !askedFriends_.contains(friendInfo->guid)) return false;
  out_ << "  asked to be a friend earlier in this walk: " << friendInfo->name << "\n";
  return true;
}

bool MainRoadWalk::AskToBeFriend(const MainUILogic& root) {
  const auto friendship = Window<FriendShipSettleController>(root, Index::FriendShipSettle);
  const auto friendInfo = friendship ? friendship->assistFriend : nullptr;
  if (!friendInfo) return Failed("the friendship window shows no assist friend to ask");
  if (!Press(friendship->addFriendButton, "add friend (guid " + std::to_string(friendInfo->guid) + ")")) return false;
  // Remembered after the press was taken, so a press that failed does not count as asked.
  askedFriends_.insert(friendInfo->guid);
  return true;
}

// The chapter and stage lists count as filled once their uiRoot exists; every other window counts
// as filled at once.
bool MainRoadWalk::Filled(const MainUILogic& root, MainUILogic::ChildIndex index) {
  if (index == Index::PveSceneList) {
    const auto chapters = Window<PVEMainController>(root, index);
    return chapters && chapters->uiRoot;
  }
  if (index == Index::PveBossList) {
    const auto stages = Window<PVESubController>(root, index);
    return stages && stages->uiRoot;
  }
  return true;
}

// The default table leads from the main screen through chapter, stage and assist choice to the
// start of a fight. Subclasses can override it, as LotteryWalk does.
std::vector<MainRoadWalk::Step> MainRoadWalk::Steps() {
  auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  return {
      {"stages", Index::Main,
       [this, me](MainUILogic& root) {
         // The stages come with the user data, which may still be on its way; the walk's time
         // limit ends a wait for stages that never come.
         return !me->normalCopys.empty() && Press(BarButton(root, MainController::StagesButtonChild), "stages");
       }},
      // After a defeat the chapter list reopens the last chapter's stage list at once.
      {"first chapter", Index::PveSceneList,
       [this](MainUILogic& root) {
         PrintChapters(root);
         const auto chapters = Window<PVEMainController>(root, Index::PveSceneList);
         // Chapter items are found by name, and "0" names the one to press.
         const auto first = ChildOf(chapters->normalGrid, "0");
         if (!first) {
           Fail("the chapter list shows no first chapter");
           return false;
         }
         return Press(first, "first chapter (" + ScreenText::Label(first, PVEMainController::ItemNameChild) + ")");
       },
       true},
      {"first stage", Index::PveBossList,
       [this, me](MainUILogic& root) {
         // Read when the step runs and not when the table is built, because the current chapter
         // depends on what was opened before.
         const auto chapter = me->curMainCopy;
         if (!chapter || chapter->subCopyList.empty() || !chapter->subCopyList.front()) {
           Fail("the chosen chapter has no stages");
           return false;
         }
         const int32_t stage = chapter->subCopyList.front()->id;
         // Printing doubles as the check: the stage must be among the listed items before it is
         // pressed.
         if (!PrintStages(root, stage)) {
           Fail("the stage list does not show stage " + std::to_string(stage));
           return false;
         }
         const auto stages = Window<PVESubController>(root, Index::PveBossList);
         // Stage items carry their id as name, so the id as text finds the item.
         return Press(ChildOf(stages->grid, std::to_string(stage)), "first stage (" + std::to_string(stage) + ")");
       }},
      {"first candidate", Index::SelectAssist,
       [this](MainUILogic& root) {
         const auto picker = Window<SelectAssistController>(root, Index::SelectAssist);
         // Checked before PrintCandidates, which uses the picker and its grid without checking
         // them again.
         if (!picker || !picker->grid || picker->grid->transform()->childCount() == 0) {
           Fail("the assist picker shows no candidate");
           return false;
         }
         PrintCandidates(root);
         const auto first = picker->grid->transform()->GetChild(0)->gameObject();
         // The guid is read from the item's name; without one the press could not be reported by
         // player.
         const auto guid = ObjectNames::IdOf(first);
         if (!guid) {
           Fail("the first candidate names no player");
           return false;
         }
         // A player's name can hold any characters, so it is escaped before it goes into the
         // output.
         const std::string name = LogText::Escaped(ScreenText::Label(first, SelectAssistController::ItemNameChild));
         return Press(first, "first candidate (" + name + ", guid " + std::to_string(*guid) + ")");
       }},
      {"start", Index::BattleBefore,
       [this](MainUILogic& root) {
         PrintBeforeBattle(root);
         return Press(ChildOf(root.getController(Index::BattleBefore), BattleBeforeController::StartButtonChild),
                      "start");
       }},
  };
}

// Gives the reason why a button cannot be pressed, or an empty string when it can. The first
// obstacle found is the one reported, and the null check has to come first because the later ones
// use the button.
std::string MainRoadWalk::Refusal(const eng::Ref<eng::GameObject>& button, const std::string& what) {
  if (!button) return "there is no " + what + " button to press";
  if (!button->activeInHierarchy()) return "the " + what + " button is hidden";
  if (!eng::TouchInput::CanReceive(button)) return "the " + what + " button is disabled";
  if (card_net::NetworkSender::Instance().busy.load())
    return "the " + what + " button cannot be pressed while a request is in flight";
  std::string cover;
  const auto over = TopPopup(cover);
  // A button inside the topmost pop-up itself stays pressable; anything outside it counts as
  // covered.
  return over && !Under(button, over) ? "the " + what + " button is under " + cover : std::string();
}

// Returns the topmost pop-up and writes its description to what; with none open it returns null
// and clears what.
eng::Ref<eng::GameObject> MainRoadWalk::TopPopup(std::string& what) {
  // The topmost pop-up takes every touch outside it: a box, then the card detail, then a web page.
  const auto box = BoxManager::getCurrentBox();
  if (Shown(box)) {
    const auto controller = box->GetComponent<MessageBoxController>();
    // A box without the message controller is named by its object name.
    what = "the pop-up \"" + (controller ? ScreenText::Label(controller->textLabel) : box->name()) + "\"";
    return box;
  }
  const auto detail = eng::Object::FindObjectOfType<CardInfoController>();
  if (detail && Shown(detail->gameObject())) {
    what = "the card detail";
    return detail->gameObject();
  }
  const auto web = MoskWebView::webBox;
  if (Shown(web)) {
    const auto page = web->GetComponent<WebViewBox>();
    what = "the web page " + (page ? page->url : web->name());
    return web;
  }
  what.clear();
  return {};
}

// Climbs from the object to the scene's top. The object itself is compared first, so a pop-up
// counts as under itself.
bool MainRoadWalk::Under(const eng::Ref<eng::GameObject>& object, const eng::Ref<eng::GameObject>& popup) {
  for (auto at = object->transform(); at; at = at->parent())
    if (at->gameObject() == popup) return true;
  return false;
}

// Presses a button through the touch input after checking it. A refusal fails the whole walk, so a
// caller that may still have to wait must test for that before calling.
bool MainRoadWalk::Press(const eng::Ref<eng::GameObject>& button, const std::string& what) {
  if (const std::string refused = Refusal(button, what); !refused.empty()) {
    Fail(refused);
    return false;
  }
  // Recorded before the tap, so a later failure report names this press even if the tap did not
  // get through.
  lastPress_ = what;
  // What the press sets off logs at once: print the walk's lines before it.
  out_ << "  press: " << what << "\n";
  out_.flush();
  if (eng::TouchInput::Tap(button)) return true;
  Fail("the " + what + " button did not take the press");
  return false;
}

// Prints the stages in order of id and tells whether the wanted one is listed. False also covers a
// list that has no grid.
bool MainRoadWalk::PrintStages(const MainUILogic& root, int32_t wanted) {
  const auto stages = Window<PVESubController>(root, Index::PveBossList);
  const auto grid = stages ? stages->grid : eng::Ref<eng::GameObject>();
  if (!grid) return false;
  std::vector<std::pair<int64_t, eng::Ref<eng::GameObject>>> items;
  for (int i = 0; i < grid->transform()->childCount(); ++i) {
    const auto item = grid->transform()->GetChild(i)->gameObject();
    // Items whose name holds no id are not stages and are left out.
    if (const auto id = ObjectNames::IdOf(item)) items.emplace_back(*id, item);
  }
  // Sorted by the numeric id, so the output does not depend on the child order in the grid.
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  bool listed = false;
  for (const auto& [id, item] : items) {
    out_ << "  stage " << id << ": " << ScreenText::Label(ChildOf(item, PVESubController::ItemNameChild)) << ", "
         << ScreenText::Label(ChildOf(item, PVESubController::ItemStatusChild)) << "\n";
    // Comparison binds tighter than |=, so listed turns true at the first match and stays so.
    listed |= id == wanted;
  }
  return listed;
}

void MainRoadWalk::PrintChapters(const MainUILogic& root) {
  const auto chapters = Window<PVEMainController>(root, Index::PveSceneList);
  const auto grid = chapters ? chapters->normalGrid : eng::Ref<eng::GameObject>();
  // The grid is tested in the loop's condition: without one nothing is printed and nothing fails.
  for (int i = 0; grid && i < grid->transform()->childCount(); ++i) {
    const auto item = grid->transform()->GetChild(i)->gameObject();
    out_ << "  chapter: " << ScreenText::Label(item, PVEMainController::ItemNameChild) << ", "
         << ScreenText::Label(item, PVEMainController::ItemStatusChild) << "\n";
  }
}

// Prints the line-up before the fight. With three slots, at level 12, hidden, and at level 30, the
// line reads "positions: level 12, -, assist level 30".
void MainRoadWalk::PrintBeforeBattle(const MainUILogic& root) {
  const auto before = Window<BattleBeforeController>(root, Index::BattleBefore);
  if (!before) return;
  // The last position is the assist card's.
  out_ << "  positions:";
  for (size_t i = 0; i < before->slotObjects.size(); ++i) {
    const auto& slot = before->slotObjects[i];
    // A hidden slot is read as empty, even if its label still holds a level.
    const std::string level = Shown(slot) ? ScreenText::Label(slot, BattleBeforeController::LevelChild) : "";
    out_ << (i == 0 ? " " : ", ") << (i + 1 == before->slotObjects.size() ? "assist " : "")
         << (level.empty() ? "-" : "level " + level);
  }
  out_ << "\n  leader skill: " << ScreenText::Label(before->leaderSkillLabel)
       << "\n  assist skill: " << ScreenText::Label(before->assistSkillLabel) << "\n";
}

// Needs an open picker with a grid; the "first candidate" step makes sure of both before calling.
void MainRoadWalk::PrintCandidates(const MainUILogic& root) {
  const auto picker = Window<SelectAssistController>(root, Index::SelectAssist);
  for (int i = 0; i < picker->grid->transform()->childCount(); ++i) {
    const auto item = picker->grid->transform()->GetChild(i)->gameObject();
    out_ << "  candidate: " << LogText::Escaped(ScreenText::Label(ChildOf(item, SelectAssistController::ItemNameChild)))
         << ", " << ScreenText::Label(ChildOf(item, SelectAssistController::ItemRelationChild)) << ", "
         << ScreenText::Label(ChildOf(item, SelectAssistController::ItemPointsChild)) << " points, card level "
         << ScreenText::Label(ChildOf(item, SelectAssistController::ItemCardLevelChild)) << "\n";
  }
}

// Prints the fight's totals once and returns whether they have been printed; false means the
// caller should try again next frame.
bool MainRoadWalk::PrintTotals(const MainUILogic& root) {
  if (totalsPrinted_) return true;
  const auto result = Window<BattleEndController>(root, Index::BattleEnd);
  if (!result) return false;
  const std::string money = result->moneyLabel ? result->moneyLabel->text() : std::string();
  const std::string exp = result->expLabel ? result->expLabel->text() : std::string();
  // The labels must have reached the final totals: with a moneyTotal of 500 and a label still at
  // "320" this waits.
  if (money != std::to_string(result->moneyTotal) || exp != std::to_string(result->expTotal)) return false;
  totalsPrinted_ = true;
  out_ << "  totals: " << (result->chapterNameLabel ? result->chapterNameLabel->text() : std::string()) << " / "
       << (result->stageNameLabel ? result->stageNameLabel->text() : std::string()) << ", money " << money
       << ", experience " << exp << "\n";
  return true;
}

// Reports the current window and, the first time it is the main one, prints the bar and team. It
// returns true in that one frame.
bool MainRoadWalk::ReachMainScreen() {
  const auto root = eng::Object::FindObjectOfType<MainUILogic>();
  if (!root) return false;
  ReachWindow(std::string(MainUILogic::ChildIndexName(root->getCurrentWindowIndex())),
              root->getController(root->getCurrentWindowIndex()));
  if (mainReached_ || root->getCurrentWindowIndex() != MainUILogic::ChildIndex::Main) return false;
  // From here on AnswerLeftOverPurchase and CloseNotice stand aside and LookAtMainScene runs the
  // steps.
  mainReached_ = true;
  PrintBarAndTeam(*root);
  out_ << "main screen reached\n";
  return true;
}

// Raises the fight's speed and asks for the next fight. It changes no step; the result windows in
// the main scene are handled by TakeWayHome.
void MainRoadWalk::LookAtBattleScene() {
  auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  // Nothing is pressed before the fight's first phase, while a transfer is in flight or while a
  // pop-up asks for an answer.
  if (!phases_->started || Busy() || BoxManager::getCurrentBox()) return;
  const auto accelerate = eng::GameObject::Find(BattleScenes::AccelerateButtonName);
  // From speed 1 this presses for 2, then for 3 in a later frame, and stops there. A player below
  // the speed level keeps the speed as it is.
  if (me->level >= BattlePlayer::kSpeedLevel && me->battleSpeed < kTopSpeed && Shown(accelerate)) {
    // Each press sets the next speed; one that set another fails the walk.
    const int32_t wanted = me->battleSpeed + 1;
    if (!Press(accelerate, "speed (set " + std::to_string(wanted) + ")")) return;
    if (me->battleSpeed != wanted)
      return Fail("the speed button set speed " + std::to_string(me->battleSpeed) + ", not " + std::to_string(wanted));
  }
  const auto forward = eng::GameObject::Find(BattleScenes::ForwardButtonName);
  const auto player = eng::Object::FindObjectOfType<BattlePlayer>();
  // The phase is checked as well as the button, because Forward counts only while the fight waits
  // for the command.
  if (player && player->battlePhase == BattlePlayer::BattlePhase::WaitingCmd && Shown(forward)) {
    const auto now = eng::Time::realtimeSinceStartup();
    // Real time is used for the gap, so a changed game speed does not shorten it.
    if (now - lastForwardTap_ >= kForwardTapGap) {
      lastForwardTap_ = now;
      Press(forward, "next fight");
    }
  }
}

// Prints the bottom line of the player's state: name, level and money from the bar, then the
// team's slots. A missing bar or team leaves out its part without failing.
void MainRoadWalk::PrintBarAndTeam(const MainUILogic& root) {
  // A missing holder or label reads as empty text.
  const auto text = [](const eng::Ref<eng::GameObject>& holder) {
    const auto label = holder ? holder->GetComponent<UILabel>() : eng::Ref<UILabel>();
    return label ? label->text() : std::string();
  };
  if (const auto bar = root.mainBar ? root.mainBar->GetComponent<MainController>() : eng::Ref<MainController>()) {
    // The clock's one frame may not have run yet: the bar shows the model as it stands.
    bar->updateUserInfo();
    out_ << "  bar: " << LogText::Escaped(text(bar->nameLabelObject)) << ", level " << text(bar->levelLabelObject)
         << ", energy " << text(bar->energyLabelObject) << ", money " << text(bar->moneyLabelObject) << ", diamonds "
         << text(bar->diamondLabelObject) << "\n";
  }
  const auto window = root.getController(MainUILogic::ChildIndex::Main);
  const auto team = window ? window->GetComponent<TeamController>() : eng::Ref<TeamController>();
  if (!team) return;
  out_ << "  team:";
  for (const auto& slot : team->teamSlots) {
    const auto content = slot ? slot->transform()->Find(TeamController::SlotContentChild) : eng::Ref<eng::Transform>();
    // A slot whose content is missing or switched off counts as empty and prints "-".
    const auto level = content && content->gameObject()->activeSelf() ? content->Find(TeamController::SlotLevelChild)
                                                                      : eng::Ref<eng::Transform>();
    out_ << " " << (level ? "level " + text(level->gameObject()) : std::string("-"));
  }
  out_ << ", cost " << (team->costLabel ? team->costLabel->text() : std::string()) << ", fight value "
       << (team->powerLabel ? team->powerLabel->text() : std::string()) << "\n";
  if (Shown(team->taskBadge))
    out_ << "  tasks to claim: " << ScreenText::Label(team->taskBadge, TeamController::BadgeCountChild) << "\n";
}

// The member pointer picks which of the bar's labels to read, for example
// &MainController::diamondLabelObject. No bar gives an empty text.
std::string MainRoadWalk::BarText(const MainUILogic& root, eng::Ref<eng::GameObject> MainController::*label) {
  const auto bar = root.mainBar ? root.mainBar->GetComponent<MainController>() : eng::Ref<MainController>();
  return bar ? ScreenText::Label((*bar).*label) : std::string();
}

// Searches the bottom bar's parts in order and gives the first child with this name. Null when
// there is none, which Press then reports as a missing button.
eng::Ref<eng::GameObject> MainRoadWalk::BarButton(const MainUILogic& root, std::string_view name) {
  const auto bar = root.mainBar ? root.mainBar->GetComponent<MainController>() : eng::Ref<MainController>();
  if (!bar) return {};
  for (const auto& part : bar->bottomBarParts)
    if (const auto button = ChildOf(part, name)) return button;
  return {};
}

// The name is reached through two tables, card to appearance to words; a missing row in either
// gives "?".
std::string MainRoadWalk::CardName(int32_t templateId) {
  const auto* card = QvGame::Table::TableManager::GetCardByID(templateId);
  const auto* appearance = card ? QvGame::Table::TableManager::GetAppearanceByID(card->get_Appearance()) : nullptr;
  return appearance ? LanguageManger::GetMe().GetWords(appearance->get_Name()) : std::string("?");
}

std::string MainRoadWalk::OwnedCard(int64_t guid) {
  const auto card = Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->GetUserCardByGUID(guid);
  // A card the player does not hold is still named by its guid, such as "card 42".
  if (!card) return "card " + std::to_string(guid);
  return CardName(card->templateID) + " (guid " + std::to_string(guid) + ", level " + std::to_string(card->level) + ")";
}

// Describes the current place for failure messages and the summary: scene, then window, then
// pop-up. It only reads, so it can be called in any state.
std::string MainRoadWalk::Where() {
  const std::string& scene = eng::Application::loadedLevelName();
  std::string where = "scene " + scene;
  if (scene == SceneNames::LoginScene) {
    if (const auto root = eng::Object::FindObjectOfType<LoginLogic>())
      where += ", window " + std::string(LoginLogic::ChildIndexName(root->currentIndex));
  } else if (scene == SceneNames::MainScene) {
    if (const auto root = eng::Object::FindObjectOfType<MainUILogic>())
      where += ", window " + std::string(MainUILogic::ChildIndexName(root->getCurrentWindowIndex()));
  }
  // The topmost pop-up: a box, then the card detail, then a web page.
  const auto detail = eng::Object::FindObjectOfType<CardInfoController>();
  const auto web = MoskWebView::webBox ? MoskWebView::webBox->GetComponent<WebViewBox>() : eng::Ref<WebViewBox>();
  if (const std::string popup = ScreenText::Popup(); !popup.empty())
    where += ", pop-up \"" + popup + "\"";
  else if (detail && Shown(detail->gameObject()))
    where += ", pop-up card detail";
  else if (web && Shown(MoskWebView::webBox) && web->url != WebViewBox::BlankPage)
    where += ", web page " + web->url;
  // In scenes other than login and main no window is named, so a battle gives the scene and
  // perhaps a pop-up.
  return where;
}

std::string MainRoadWalk::LastPress() const {
  return lastPress_.empty() ? "no press yet" : "last press: " + lastPress_;
}

// Empty before the table is loaded and after its last step, so the message then ends without this
// part.
std::string MainRoadWalk::NextStep() const {
  return step_ < steps_.size() ? "; next step: " + steps_[step_].label : std::string();
}

// Ends a walk that ran out of time, with the last press, the place and the next step as the
// reason. A walk that already arrived or failed keeps its result.
void MainRoadWalk::GiveUp() {
  if (state_ != State::Walking) return;
  Fail("the " + name_ + " walk " + (mainReached_ ? "did not end in time" : "did not reach the main screen in time") +
       " (" + LastPress() + "; at " + Where() + NextStep() + ")");
}

// Prints one closing line with the end state, place, times and counts taken from the debug log.
void MainRoadWalk::PrintSummary(double wallSeconds) const {
  // The kept log holds the network layer's normal events even when they are not echoed.
  size_t sent = 0, applied = 0;
  for (const auto& entry : eng::Debug::Entries()) {
    // rfind with position 0 matches at the start of the message only, and the true or false result
    // is added as 1 or 0.
    sent += entry.message.rfind("sending message ", 0) == 0;
    applied += entry.message.rfind("reply dispatched: ", 0) == 0;
    // A reply without a handler is taken off again: five dispatched with one unhandled give four
    // applied.
    applied -= entry.message.rfind("no handler for reply ", 0) == 0;
  }
  out_ << "walk " << (state_ == State::Arrived ? "arrived" : "stopped") << " at " << Where() << "; game time "
       << Seconds(eng::Time::time()) << ", wall time " << Seconds(wallSeconds) << "; requests sent " << sent
       << ", replies applied " << applied << "; errors "
       << eng::Debug::Count(eng::LogType::Error) + eng::Debug::Count(eng::LogType::Exception) << ", warnings "
       << eng::Debug::Count(eng::LogType::Warning) << "\n";
}

// Ends the walk as failed and prints why. It does not stop the caller, which has to return by
// itself; AfterFrame does nothing more from the next frame on.
void MainRoadWalk::Fail(const std::string& reason) {
  state_ = State::Failed;
  out_ << "walk failed: " << reason << "\n";
  out_.flush();
}
