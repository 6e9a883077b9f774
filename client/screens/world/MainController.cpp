/*
 * Draws the player's numbers into the main scene's bars, estimates regained energy as time passes,
 * and hands menu presses on to MainUILogic. Update adds the points to the shared player model and
 * moves GameManager's powerClock, then has updateUserInfo redraw from that model, so the bar keeps
 * no copy of the player's numbers. Other code reaches the handlers by message name through the
 * table in Messages. The menu handlers first settle the tutorial step or level check, where they
 * have one, and only then ask Root for the window.
 */
#include "screens/world/MainController.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/PlayerPrefsX.h"
#include "core/roots/BoxManager.h"
#include "core/roots/GameManager.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/TweenScale.h"
#include "player/Obj_MyselfPlayer.h"
#include "tables/TableManager.h"
#include "tutorial/GuideLottery.h"
#include "tutorial/GuideManager.h"
#include "tutorial/GuideUpdate.h"
#include "tutorial/StageGuideSteps.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using QvGame::Table::TableManager;

using UiEdits::SetText;

void SetSlider(const eng::Ref<eng::GameObject>& holder, float value) {
  if (!holder) return;
  if (auto slider = holder->GetComponent<UISlider>()) slider->SetSliderValue(value);
}

// A zero or negative need fills nothing rather than dividing by it.
float Fraction(int32_t part, int32_t whole) {
  return whole > 0 ? static_cast<float>(part) / static_cast<float>(whole) : 0.0f;
}

}  // namespace

bool MainController::flashWuLinOn = false;
bool MainController::flashLunJianOn = false;

// Binds message names to handlers. The two startFlash methods have no entry, so they are reached
// by direct call only, as Start does.
void MainController::Messages(eng::MessageTable<MainController>& t) {
  t.On(std::string(kUpdateUserInfo), &MainController::updateUserInfo);
  t.On(std::string(MainUILogic::kRefreshTopBar), &MainController::refreshTopBar);
  t.On(std::string(MainUILogic::kShowTopBar), &MainController::showTopBar);
  t.On(std::string(kHideTopBar), &MainController::hideTopBar);
  t.On(std::string(MainUILogic::kShowBottomBar), &MainController::showBottomBar);
  t.On(std::string(MainUILogic::kHideBottomBar), &MainController::hideBottomBar);
  t.On(std::string(kShowTime), &MainController::showTime);
  t.On(std::string(kHideTime), &MainController::hideTime);
  t.On(std::string(kReturnToMainUI), &MainController::ReturnToMainUI);
  t.On(std::string(kLoadMainToPveSceneList), &MainController::LoadMainToPveSceneList);
  t.On(std::string(kOnPVPWindow), &MainController::OnPVPWindow);
  t.On(std::string(kOnShopWindow), &MainController::OnShopWindow);
  t.On(std::string(kOnFriendWindow), &MainController::OnFriendWindow);
  t.On(std::string(kOnHelpWindow), &MainController::OnHelpWindow);
}

// Draws at once because Update redraws only when a point is regained, which can be a whole period
// away. The flash flags are static, so they outlive a bar, and the next one to start picks them up
// here.
void MainController::Start() {
  updateUserInfo();
  if (flashWuLinOn) startFlashWuLin();
  if (flashLunJianOn) startFlashLunJian();
  Root();
}

// Credits whole periods since powerClock and leaves the remainder on the clock. With 725 seconds
// elapsed and a period of 300, two points are due, the base moves on by 600, and the 125 seconds
// left give a countdown of 175. The next call measures the same 125 seconds from the new base, so
// the countdown runs on without a jump.
void MainController::Update() {
  auto* me = Obj_MyselfPlayer::GetMe();
  auto& base = GameManager::get_Instance()->powerClock;
  const auto now = eng::Clock::Now();
  // A local clock behind the base (set back, or a base from a clock ahead) counts as no time.
  elapsed = now > base ? now - base : eng::Clock::TimePoint::duration{};
  const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  const int64_t periods = seconds / kPowerPeriodSeconds;
  // The count is clamped to fit the field; the clock below still advances by the unclamped
  // periods, so a very long gap is used up in one go.
  regainedPoints = static_cast<int32_t>(std::min<int64_t>(periods, INT32_MAX));
  const auto* row = TableManager::GetIdexperienceByID(me->level);
  // Without a level row the base stays where it is, so the periods that pass meanwhile still count
  // once a row is found.
  if (regainedPoints > 0 && row != nullptr) {
    const int32_t cap = row->get_IDPhysicalValue();
    // Summed in 64 bits, since a large regained count plus the current power could overflow 32.
    // With a cap of 50, power 48 and 5 points due, 53 is cut to 50, while a power of 60 is left
    // alone.
    const int64_t raised = static_cast<int64_t>(me->power) + regainedPoints;
    // Stamina above the cap (a friend's gift, a task's reward) stays: the server keeps it, and
    // the bar only ever fills up to the cap.
    if (me->power < cap) me->power = raised > cap ? cap : static_cast<int32_t>(raised);
    updateUserInfo();
    // The base is a reference into GameManager, so this moves the shared clock. It moves at full
    // power too, so time spent at the cap is not saved up for later. Adding whole periods instead
    // of setting it to now keeps the started period.
    base += std::chrono::seconds(periods * kPowerPeriodSeconds);
  } else if (row == nullptr) {
    ReportMissingLevel(me->level);
  }
  // Elapsed time is never negative here, so the result runs from 300 at the start of a period down
  // to 1, and 0 is not shown.
  secondsToNext = kPowerPeriodSeconds - static_cast<int32_t>(seconds % kPowerPeriodSeconds);
  if (countdownLabel) countdownLabel->SetText(CountdownText(secondsToNext));
  if (clockLabel) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    clockLabel->SetText(text);
  }
}

// 65 gives "01:05" and a full period of 300 gives "05:00".
std::string MainController::CountdownText(int32_t seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%c%02d", seconds / 60, kTimeSeparator, seconds % 60);
  return text;
}

// Redraws everything from the player model and is cheap to reason about: it changes no energy and
// no clock. A missing level row leaves need and cap at 0, which Fraction turns into empty sliders.
void MainController::updateUserInfo() {
  auto* me = Obj_MyselfPlayer::GetMe();
  const auto* row = TableManager::GetIdexperienceByID(me->level);
  if (row == nullptr) ReportMissingLevel(me->level);
  const int32_t need = row ? row->get_IDExperience() : 0;
  const int32_t cap = row ? row->get_IDPhysicalValue() : 0;
  SetText(nameLabelObject, me->accountName);
  SetText(levelLabelObject, std::to_string(me->level));
  SetSlider(expSliderObject, Fraction(me->exp, need));
  SetSlider(energySliderObject, Fraction(me->power, cap));
  SetText(energyLabelObject,
          row ? std::to_string(me->power) + kSeparator + std::to_string(cap) : std::to_string(me->power));
  // The countdown and its caption show only while a point can still be gained; at or above the
  // cap, or without a row, both are hidden.
  const bool counting = row != nullptr && me->power < cap;
  if (countdownLabel) countdownLabel->gameObject()->SetActive(counting);
  if (countdownCaption) countdownCaption->gameObject()->SetActive(counting);
  SetText(moneyLabelObject, std::to_string(me->money));
  SetText(diamondLabelObject, std::to_string(me->dollar));
  me->FillHeroInfoList();
}

void MainController::ReportMissingLevel(int32_t level) {
  // Update comes here on each call while the row is missing, so the insert's result is what keeps
  // the log to one line. The set belongs to this bar, and a new bar reports again.
  if (!reportedLevels_.insert(level).second) return;
  const std::string text = "MainController: no Idexperience row for level " + std::to_string(level) +
                           "; the bar shows the raw numbers and regains no energy";
  // Level 0 is the model before the first base-data reply, a state and not a fault.
  if (level == 0) {
    eng::Debug::Log(text);
  } else {
    eng::Debug::LogError(text);
  }
}

void MainController::hideTopBar() {
  if (topBar) topBar->SetActive(false);
}

void MainController::showTopBar() {
  if (topBar) topBar->SetActive(true);
}

void MainController::hideBottomBar() {
  for (auto& part : bottomBarParts)
    if (part) part->SetActive(false);
}

void MainController::showBottomBar() {
  for (auto& part : bottomBarParts)
    if (part) part->SetActive(true);
}

// The text is written once on opening; experience gained while the panel stays open appears at the
// next showTime.
void MainController::showTime() {
  if (expPanel) expPanel->SetActive(true);
  if (!expPanelLabel) return;
  auto* me = Obj_MyselfPlayer::GetMe();
  const auto* row = TableManager::GetIdexperienceByID(me->level);
  expPanelLabel->SetText(std::string(kExpPrefix) + std::to_string(me->exp) + kSeparator +
                         std::to_string(row ? row->get_IDExperience() : 0));
}

void MainController::hideTime() {
  // Counted before the panel is looked at, so the usage is recorded even when no panel is wired.
  PlayerPrefsX::CountUsage(kHideTimeUsage);
  if (expPanel) expPanel->SetActive(false);
}

// Swings the button between its normal size and 1.1 times that, half a second each way. Nothing
// here stops the swing once it plays.
void MainController::Pulse(std::string_view name) {
  eng::Debug::Log("MainController: pulsing " + std::string(name));
  const auto button = Button(name);
  if (!button) return;
  auto tween = button->AddComponent<TweenScale>();
  tween->style = UITweener::Style::PingPong;
  tween->duration = kPulseSeconds;
  tween->from = eng::Vector3::one();
  tween->to = {kPulseScale, kPulseScale, kPulseScale};
  tween->Play(true);
}

void MainController::startFlashWuLin() { Pulse(StagesButtonChild); }
void MainController::startFlashLunJian() { Pulse(PvpButtonChild); }

void MainController::ReturnToMainUI() {
  eng::Debug::Log("MainController: home");
  // The tutorial advances only if it is waiting at this step; otherwise the press just opens the
  // home view.
  if (GuideManager::get_Instance()->guideStep == GuideManager::GUIDE_UPDATE) GuideUpdate::get_Instance()->NextStep();
  if (auto root = Root()) root->ReturnToMainUI();
  eng::Debug::Log("MainController: home opened");
}

void MainController::LoadMainToPveSceneList() {
  eng::Debug::Log("MainController: stages");
  StageGuideSteps::NextStep();
  if (auto root = Root()) root->LoadMainToPveSceneList();
  eng::Debug::Log("MainController: stages opened");
}

void MainController::OnPVPWindow() {
  eng::Debug::Log("MainController: ranked fight");
  // Level 16 itself passes; below it the popup gets the required level as its text argument, and
  // the return keeps the current window open.
  if (Obj_MyselfPlayer::GetMe()->level < kPvpLevel) {
    BoxManager::showMessageByID(kPvpLevelPopup, std::to_string(kPvpLevel));
    return;
  }
  if (auto root = Root()) root->OnPVPWindow();
  eng::Debug::Log("MainController: ranked fight opened");
}

void MainController::OnShopWindow() {
  eng::Debug::Log("MainController: shop");
  if (GuideManager::get_Instance()->guideStep == GuideManager::GUIDE_LOTTERY) GuideLottery::get_Instance()->NextStep();
  if (auto root = Root()) root->OnShopWindow();
  eng::Debug::Log("MainController: shop opened");
}

void MainController::OnFriendWindow() {
  eng::Debug::Log("MainController: friends");
  if (auto root = Root()) root->OnFriendWindow();
  eng::Debug::Log("MainController: friends asked for");
}

void MainController::OnHelpWindow() {
  eng::Debug::Log("MainController: help");
  if (auto root = Root()) root->OnHelpWindow();
  eng::Debug::Log("MainController: help opened");
}

// Looks in the left part, then the right, skipping one that is not wired. The result is empty when
// neither holds the name, so callers must check it before use.
eng::Ref<eng::GameObject> MainController::Button(std::string_view name) const {
  for (const auto& part : bottomBarParts) {
    if (!part) continue;
    if (auto found = part->transform()->Find(name)) return found->gameObject();
  }
  return {};
}

eng::Ref<eng::Transform> MainController::getPVEButton() const {
  const auto button = Button(StagesButtonChild);
  return button ? button->transform() : eng::Ref<eng::Transform>();
}
eng::Ref<eng::GameObject> MainController::getShopButton() const { return Button(ShopButtonChild); }
eng::Ref<eng::GameObject> MainController::getHomeButton() const { return Button(HomeButtonChild); }
eng::Ref<eng::GameObject> MainController::getPVPButton() const { return Button(PvpButtonChild); }

// Looks MainUILogic up on first use and keeps it. A failed lookup leaves the reference empty, so
// the next call searches again, and callers must cope with an empty result.
eng::Ref<MainUILogic> MainController::Root() {
  if (mainUILogic) return mainUILogic;
  mainUILogic = MainUILogic::Find("MainController");
  return mainUILogic;
}
