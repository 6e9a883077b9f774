#include "RandomWalk.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ostream>
#include <string_view>
#include <utility>

#include "battle/BattleScenes.h"
#include "battle/replay/BattlePlayer.h"
#include "core/SceneNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/BoxPrefabs.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/MessageBoxController.h"
#include "core/roots/ScreenText.h"
#include "engine/Application.h"
#include "engine/BoxCollider.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ngui/UIButtonMessage.h"
#include "ngui/UIInput.h"
#include "player/login/LoginPrefabs.h"
#include "protocol/messages/MessageID.h"
#include "protocol/net/HTTPClientAPI.h"
#include "screens/world/MainController.h"

namespace {

using Index = MainUILogic::ChildIndex;
using ID = kelgame::message::MessageID;

// The net layer's lines on a request sent and a reply applied, each naming its message as
// "CSBattleData (20020)".
constexpr std::string_view kSent = "sending message ";
constexpr std::string_view kApplied = "reply dispatched: ";
// The error lines of a server's refusal (the reply path's and the pop-up service's).
constexpr std::string_view kRefusalLines[] = {"server error ", "Server error code "};
// The shop's line on stamina out of its range: "shop: stamina 51 outside 0 to 46".
constexpr std::string_view kStaminaLine = "shop: stamina ";
// On a lossy network: a request whose reply was held past its time or cut short, and a reply
// cut short; the change whose end the player's data tells, and a late reply that told it.
constexpr std::string_view kLostReplyLine = "request ended without a reply: ";
constexpr std::string_view kReplyLine = "reply ";
constexpr std::string_view kUnreadableText = " cannot be read";
constexpr std::string_view kDataAskedText = "the player's data is asked for";
constexpr std::string_view kLateAnswerText = "was answered after its time-out";
constexpr std::string_view kStaminaCapText = " outside 0 to ";
constexpr int32_t Id(ID id) { return static_cast<int32_t>(id); }
// The replies that open a fight (a stage's, a ranked one) and those after which none is open:
// its close, the player's data, a login.
constexpr int32_t kFightReplies[] = {Id(ID::SCBattleData), Id(ID::SCPVPBattleData)};
constexpr int32_t kFightEndingReplies[] = {Id(ID::SCClearBattleData), Id(ID::SCAskUserData), Id(ID::SCLoginRet)};
// Widget names of the controls that lead home, as the prefabs name them.
constexpr std::string_view kCloseWords[] = {"Close", "Cancel"};
constexpr std::string_view kBackWords[] = {"Back", "Return"};
constexpr std::string_view kNotBackWords[] = {"Background"};
constexpr std::string_view kOkWords[] = {"Confirm", "Continue", "Ok", "OK"};
// Widget names a finding's press prints: the control's and its parents', up to this many.
constexpr int kNamedLevels = 3;

bool Has(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }

template <size_t N>
bool HasAny(std::string_view name, const std::string_view (&words)[N]) {
  return std::any_of(std::begin(words), std::end(words), [&](std::string_view word) { return Has(name, word); });
}

// The id of the message a net line names after its name, in parentheses; 0 when it names none.
int32_t MessageIdOf(std::string_view line) {
  const size_t open = line.rfind('(');
  int32_t id = 0;
  if (open == std::string_view::npos) return 0;
  const auto [end, error] = std::from_chars(line.data() + open + 1, line.data() + line.size(), id);
  return error == std::errc() && end != line.data() + line.size() && *end == ')' ? id : 0;
}

std::string MessageText(int32_t id) {
  return id == 0 ? std::string("none") : kelgame::message::MessageIDName(id) + " (" + std::to_string(id) + ")";
}

// A text of `units` characters that mixes one-byte and three-byte ones, as a player's might.
std::string Longest(int32_t units) {
  std::string text;
  for (int32_t i = 0; i < units; ++i) text += i % 2 == 0 ? std::string(1, static_cast<char>('a' + i % 26)) : "\u4e2d";
  return text;
}

}  // namespace

RandomWalk::RandomWalk(std::ostream& out, uint32_t seed, long presses, bool lossy)
    : MainRoadWalk(out, "random"), random_(seed), seed_(seed), target_(presses), lossy_(lossy) {}

bool RandomWalk::Explained(const std::string& line) const {
  // The lossy network's doing, which the pop-ups tell the player.
  if (lossy_ && (line.rfind(kLostReplyLine, 0) == 0 ||
                 (line.rfind(kReplyLine, 0) == 0 && line.find(kUnreadableText) != std::string::npos)))
    return true;
  // A refusal the player is shown in its pop-up is the server's answer, not a fault.
  for (const std::string_view prefix : kRefusalLines) {
    if (line.rfind(prefix, 0) != 0) continue;
    int32_t code = 0;
    const auto [end, error] = std::from_chars(line.data() + prefix.size(), line.data() + line.size(), code);
    const auto box = BoxManager::ErrorBoxOf(code);
    return error == std::errc() && end == line.data() + line.size() && box && box->popup != 0;
  }
  // The stamina purchase's end without stamina is an error line, and its pop-up tells the player.
  if (line == BoxManager::kBuyPowerFailedLine) return true;
  // The shop's stamina button logs stamina above the cap, which a friend's gift or a task's
  // reward may give and both sides keep: the shop's own rule, whose test goes on after the line.
  if (line.rfind(kStaminaLine, 0) == 0) {
    int64_t stamina = 0;
    int64_t cap = 0;
    const char* at = line.data() + kStaminaLine.size();
    const char* const end = line.data() + line.size();
    const auto first = std::from_chars(at, end, stamina);
    const std::string_view rest(first.ptr, static_cast<size_t>(end - first.ptr));
    if (first.ec != std::errc() || rest.rfind(kStaminaCapText, 0) != 0) return false;
    const auto second = std::from_chars(first.ptr + kStaminaCapText.size(), end, cap);
    return second.ec == std::errc() && second.ptr == end && stamina > cap;
  }
  return false;
}

std::vector<MainRoadWalk::Step> RandomWalk::Steps() {
  // One step that is never done: the player's presses are no road (and no fight of its own).
  return {{"the random presses", Index::None, [](MainUILogic&) { return false; }}};
}

void RandomWalk::LookAtLoginScene() {
  if (!MainReached()) return MainRoadWalk::LookAtLoginScene();
  Play();
}

void RandomWalk::LookAtMainScene() {
  if (!MainReached()) {
    if (!ReachMainScreen()) return;
    out_ << "random player: seed " << seed_ << ", " << target_ << " presses" << (lossy_ ? ", lossy network" : "")
         << "\n";
    // The model as the road to the main screen left it is checked first.
    replyToCheck_ = true;
  }
  Play();
}

void RandomWalk::LookAtBattleScene() {
  if (!MainReached()) return MainRoadWalk::LookAtBattleScene();
  Play();
}

bool RandomWalk::TakeWayHome(MainUILogic& root) { return !MainReached() && MainRoadWalk::TakeWayHome(root); }

void RandomWalk::Fail(const std::string& reason) {
  if (!MainReached()) return MainRoadWalk::Fail(reason);
  Found("WALK", reason);
  End();
}

void RandomWalk::Play() {
  if (ended_) return;
  ReadLog();
  const std::string& scene = eng::Application::loadedLevelName();
  if (scene == SceneNames::MainScene) {
    if (const auto root = eng::Object::FindObjectOfType<MainUILogic>()) {
      const Index index = root->getCurrentWindowIndex();
      if (index != Index::None) windowsReached_.insert(index);
      ReachMainWindow(*root);
    }
  } else if (scene == SceneNames::LoginScene) {
    if (const auto root = eng::Object::FindObjectOfType<LoginLogic>()) {
      const auto shown = root->windows.find(root->currentIndex);
      ReachWindow(std::string(LoginLogic::ChildIndexName(root->currentIndex)),
                  shown != root->windows.end() ? shown->second : eng::Ref<eng::GameObject>());
    }
  }
  ++framesSinceAction_;
  const bool busy = Busy();
  if (busy) {
    if (framesSinceAction_ > kWayFrames)
      Stuck("a request stayed in flight for " + std::to_string(kWayFrames) + " frames");
    // On a lossy network the player does not wait for the answer.
    if (!lossy_) {
      quietFrames_ = 0;
      return;
    }
  }
  if (ModelSettled() && (replyToCheck_ || (staminaSuspect_ && std::chrono::steady_clock::now() >= staminaRecheck_))) {
    replyToCheck_ = false;
    CheckModel();
  }
  if (++quietFrames_ < kSettleFrames) return;
  const std::vector<Control> controls = Controls();
  if (homeward_) return StepHome(controls);
  if (presses_ >= target_) {
    out_ << "  home: after the last press\n";
    homeward_ = finishing_ = true;
    homePresses_ = 0;
    return StepHome(controls);
  }
  if (controls.empty()) {
    if (!busy && framesSinceAction_ > kStuckFrames)
      Stuck("no control could be pressed for " + std::to_string(kStuckFrames) + " frames");
    return;
  }
  // A fight plays by itself: the player presses when it waits, and now and then.
  if (scene == SceneNames::BattleScene && !BoxManager::getCurrentBox()) {
    const auto player = eng::Object::FindObjectOfType<BattlePlayer>();
    const bool waits = player && player->battlePhase == BattlePlayer::BattlePhase::WaitingCmd;
    if (!waits && eng::Time::time() - lastFightPress_ < kFightPressGap) return;
    lastFightPress_ = eng::Time::time();
  }
  int total = 0;
  for (const Control& control : controls) total += control.weight;
  int pick = random_.Range(0, total);
  auto chosen = controls.begin();
  for (; chosen + 1 != controls.end(); ++chosen) {
    pick -= chosen->weight;
    if (pick < 0) break;
  }
  ++presses_;
  if (!Act(*chosen, std::to_string(presses_))) return;
  if (presses_ % kHomeEvery == 0 && presses_ < target_) {
    out_ << "  home: after press " << presses_ << "\n";
    homeward_ = true;
    homePresses_ = 0;
  }
}

std::vector<RandomWalk::Control> RandomWalk::Controls() const {
  // The walks' press rules (those by which MainRoadWalk::Press refuses a press), for every
  // object at once: shown, with an enabled collider, inside the topmost pop-up while one is open.
  std::string cover;
  const auto popup = TopPopup(cover);
  const auto root = eng::Object::FindObjectOfType<MainUILogic>();
  const auto bar = root ? root->mainBar : eng::Ref<eng::GameObject>();
  std::vector<Control> controls;
  std::set<const eng::GameObject*> seen;
  const auto add = [&](const eng::Ref<eng::GameObject>& object, const eng::Ref<UIInput>& field) {
    if (!seen.insert(object.get()).second || (popup && !Under(object, popup))) return;
    const Way way = field ? Way::Other : WayOf(object);
    const int weight = bar && Under(object, bar) ? kBarWeight : way == Way::Other ? kOtherWeight : kWayHomeWeight;
    controls.push_back({object, field, NameOf(object), way, weight});
  };
  for (const auto& collider : eng::Object::FindObjectsOfType<eng::BoxCollider>())
    if (collider->enabled()) add(collider->gameObject(), {});
  for (const auto& field : eng::Object::FindObjectsOfType<UIInput>()) add(field->gameObject(), field);
  return controls;
}

RandomWalk::Way RandomWalk::WayOf(const eng::Ref<eng::GameObject>& object) {
  const std::string& name = object->name();
  // A button says where it leads by the message it sends too ("ReturnToCopyWindow").
  std::string sends;
  for (const auto& message : object->GetComponents<UIButtonMessage>()) sends += message->functionName + " ";
  // A box's answers by their place: a screen may rename the yes button (to the kind it buys).
  if (object == BoxManager::getNoButton()) return Way::Close;
  // A box without buttons (the card preview) closes at a press on itself.
  if (object == BoxManager::getCurrentBox()) return Way::Close;
  if (object == BoxManager::getYesButton()) return Way::Ok;
  if (name == BoxPrefabs::kNo || HasAny(name, kCloseWords) || HasAny(sends, kCloseWords)) return Way::Close;
  if ((HasAny(name, kBackWords) && !HasAny(name, kNotBackWords)) || HasAny(sends, kBackWords)) return Way::Back;
  if (name == MainController::HomeButtonChild) return Way::Home;
  if (name == BoxPrefabs::kYes || name == LoginPrefabs::LoginButtonChild || name == BattleScenes::ForwardButtonName ||
      HasAny(name, kOkWords))
    return Way::Ok;
  return Way::Other;
}

std::string RandomWalk::NameOf(const eng::Ref<eng::GameObject>& object) {
  std::string name = object->name();
  auto at = object->transform()->parent();
  for (int level = 1; at && level < kNamedLevels; ++level, at = at->parent())
    name = at->gameObject()->name() + "/" + name;
  return name;
}

bool RandomWalk::Act(const Control& control, const std::string& number) {
  framesSinceAction_ = 0;
  quietFrames_ = 0;
  lastPresses_.push_back(number + " " + control.name);
  if (lastPresses_.size() > kPressesNamed) lastPresses_.pop_front();
  if (control.field) {
    Type(control, number);
    return true;
  }
  return Press(control.object, control.name + " (" + number + ")");
}

void RandomWalk::Type(const Control& control, const std::string& number) {
  const int32_t bound = control.field->characterLimit;
  const int32_t longest = bound > 0 ? bound : kUnboundedFieldText;
  const std::pair<std::string, std::string> texts[] = {
      {"", "empty"},
      {"a", "one character"},
      {Longest(longest), "the longest it takes, " + std::to_string(longest) + " characters"},
      {Longest(longest + 1), std::to_string(longest + 1) + " characters, one past that"},
      {"\xff\xfe\xc3(ab", "invalid UTF-8"},
      {"20140301", "digits only"},
  };
  const auto& [text, what] = texts[random_.Range(0, static_cast<int>(std::size(texts)))];
  out_ << "  type: " << control.name << ": " << what << " (" << number << ")\n";
  control.field->SetText(text);
}

void RandomWalk::StepHome(const std::vector<Control>& controls) {
  if (AtMainWindow()) {
    out_ << "  home: main window reached in " << homePresses_ << (homePresses_ == 1 ? " press\n" : " presses\n");
    homeward_ = false;
    if (finishing_) End();
    return;
  }
  if (homePresses_ >= kHomePresses)
    return Stuck("the main window was not reached within " + std::to_string(kHomePresses) +
                 " presses of back, close and OK controls");
  // The most direct way the screen offers, one of them drawn when it offers several.
  std::vector<const Control*> best;
  for (const Control& control : controls) {
    if (control.field || control.way == Way::Other) continue;
    if (!best.empty() && control.way > best.front()->way) continue;
    if (!best.empty() && control.way < best.front()->way) best.clear();
    best.push_back(&control);
  }
  if (best.empty()) {
    if (controls.empty() && framesSinceAction_ > kStuckFrames)
      return Stuck("no control could be pressed for " + std::to_string(kStuckFrames) + " frames");
    if (framesSinceAction_ > kWayFrames)
      Stuck("no back, close or OK control could be pressed for " + std::to_string(kWayFrames) + " frames");
    return;
  }
  ++homePresses_;
  Act(*best[static_cast<size_t>(random_.Range(0, static_cast<int>(best.size())))],
      "home " + std::to_string(homePresses_));
}

bool RandomWalk::AtMainWindow() {
  if (eng::Application::loadedLevelName() != SceneNames::MainScene) return false;
  const auto root = eng::Object::FindObjectOfType<MainUILogic>();
  std::string cover;
  return root && root->getCurrentWindowIndex() == Index::Main && !BoxManager::getCurrentBox() && !TopPopup(cover);
}

void RandomWalk::ReadLog() {
  const size_t written = eng::Debug::Written();
  if (written == logSeen_) return;
  for (const auto& entry : eng::Debug::EntriesSince(logSeen_)) {
    const std::string_view line = entry.message;
    if (line.rfind(kSent, 0) == 0) lastRequest_ = MessageIdOf(line);
    if (line.find(kDataAskedText) != std::string::npos) dataAsked_ = true;
    if (line.find(kLateAnswerText) != std::string::npos) dataAsked_ = false;
    if (line.rfind(kApplied, 0) == 0) {
      lastReply_ = MessageIdOf(line);
      replyToCheck_ = true;
      if (lastReply_ == Id(ID::SCAskUserData)) dataAsked_ = false;
      if (std::find(std::begin(kFightReplies), std::end(kFightReplies), lastReply_) != std::end(kFightReplies))
        fightOpen_ = true;
      if (std::find(std::begin(kFightEndingReplies), std::end(kFightEndingReplies), lastReply_) !=
          std::end(kFightEndingReplies))
        fightOpen_ = false;
    }
    if (entry.type != eng::LogType::Error && entry.type != eng::LogType::Exception) continue;
    if (errorLines_[entry.message]++ == 0 && !Explained(entry.message))
      Found("ERROR", "an error line: " + entry.message);
  }
  logSeen_ = written;
}

bool RandomWalk::ModelSettled() const {
  if (Busy()) return false;
  if (!lossy_) return true;
  if (dataAsked_ || BoxManager::getCurrentBox()) return false;
  // The member picker edits the model's team until it is confirmed or cancelled; on a lossy
  // network a late reply may come in meanwhile.
  const auto root = eng::Object::FindObjectOfType<MainUILogic>();
  return !root || root->getCurrentWindowIndex() != Index::SelectMember;
}

void RandomWalk::CheckModel() {
  // Logged out, the model is no account's.
  if (eng::Application::loadedLevelName() == SceneNames::LoginScene || card_net::HTTPClientAPI::sessionId().empty())
    return;
  std::string why;
  const auto server = AccountCheck::ServerView(why);
  if (!server) {
    if (!viewMissing_) Found("MODEL", "the server's view of the account could not be read: " + why);
    viewMissing_ = true;
    return;
  }
  viewMissing_ = false;
  const auto now = std::chrono::steady_clock::now();
  std::set<std::string> differing;
  bool suspect = false;
  const bool teamInEdit = AccountCheck::TeamInEdit();
  for (const auto& difference : AccountCheck::Compare(AccountCheck::ClientView(fightOpen_), *server)) {
    // The picker's edit is the player's until confirmed; the team is compared once it is stored or undone.
    if (difference.field == base::AccountView::kTeam && teamInEdit) continue;
    // Both sides regain stamina on their own clocks, which may stand a second apart at a point.
    if (difference.field == base::AccountView::kStamina &&
        std::abs(std::atoll(difference.client.c_str()) - std::atoll(difference.server.c_str())) == 1 &&
        (!staminaSuspect_ || now < staminaRecheck_)) {
      if (!staminaSuspect_) staminaRecheck_ = now + kClockSkew;
      suspect = true;
      continue;
    }
    differing.insert(difference.field);
    if (differing_.count(difference.field)) continue;
    const std::string what = difference.field + ": client " + difference.client + ", server " + difference.server +
                             " after request " + MessageText(lastRequest_) + ", reply " + MessageText(lastReply_);
    Found("MODEL", what);
  }
  staminaSuspect_ = suspect;
  differing_ = std::move(differing);
}

void RandomWalk::Found(const std::string& kind, const std::string& what) {
  findings_.push_back(kind);
  // The box by its kind too: a box without text (the card preview) has no pop-up text to name it.
  const auto box = ScreenText::OpenBox();
  const std::string boxKind = box ? "; box " + std::string(BoxManager::MessageTypeName(box->getMessageType())) : "";
  out_ << "finding " << findings_.size() << ": " << kind << " at press " << presses_ << ": " << what << " (at "
       << Where() << boxKind << "; last presses: " << LastPresses() << "); again: " << ReproduceCommand() << "\n";
}

void RandomWalk::Stuck(const std::string& what) {
  Found("STUCK", what);
  End();
}

void RandomWalk::End() {
  ended_ = true;
  state_ = findings_.empty() ? State::Arrived : State::Failed;
}

void RandomWalk::GiveUp() {
  if (state_ != State::Walking) return;
  if (!MainReached()) return MainRoadWalk::GiveUp();
  Stuck("the walk ran out of game time");
}

std::string RandomWalk::LastPresses() const {
  if (lastPresses_.empty()) return "none";
  std::string text;
  for (const std::string& press : lastPresses_) text += (text.empty() ? "" : ", ") + press;
  return text;
}

std::string RandomWalk::ReproduceCommand() const {
  return "scripts/run.sh --walk=random --seed=" + std::to_string(seed_) +
         " --presses=" + std::to_string(std::max<long>(presses_, 1)) + (lossy_ ? " --lossy" : "");
}

void RandomWalk::PrintSummary(double wallSeconds) const {
  MainRoadWalk::PrintSummary(wallSeconds);
  if (!errorLines_.empty()) {
    out_ << "  error lines, " << errorLines_.size() << " distinct:\n";
    for (const auto& [line, count] : errorLines_) out_ << "    " << count << " x " << line << "\n";
  }
  int windows = 0;
  std::string missed;
  for (int32_t i = 0; i < MainUILogic::kWindowCount; ++i) {
    const auto index = static_cast<Index>(i);
    const std::string_view name = MainUILogic::ChildIndexName(index);
    if (name.empty()) continue;
    ++windows;
    if (!windowsReached_.count(index)) missed += (missed.empty() ? "" : ", ") + std::string(name);
  }
  if (!missed.empty()) out_ << "  windows not reached: " << missed << "\n";
  std::map<std::string, int> kinds;
  for (const std::string& kind : findings_) ++kinds[kind];
  std::string byKind;
  for (const auto& [kind, count] : kinds) byKind += (byKind.empty() ? " (" : ", ") + kind + " " + std::to_string(count);
  out_ << "random walk: seed " << seed_ << ", presses " << presses_ << ", windows reached " << windowsReached_.size()
       << " of " << windows << ", findings " << findings_.size() << (byKind.empty() ? "" : byKind + ")") << "\n";
}
