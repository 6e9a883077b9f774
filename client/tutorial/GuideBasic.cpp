/*
 * Gives tutorial scripts their common moves: waiting for screen objects, raising them above a
 * mask, pointing at them and making a card speak. A wait polls until its object exists and hands
 * it over in a shared slot, from which PointAt takes the target. The raising methods change live
 * screen objects and record what they did, so the matching recover methods can reverse it and
 * RecoverAll can clear up after an interrupted run. The overlay's single nextStepCallback decides
 * what the next button does, so the blocks set or clear it as they change what is shown.
 */
#include "tutorial/GuideBasic.h"

#include <algorithm>
#include <utility>

#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/WaitForSeconds.h"
#include "ngui/UIButtonOffset.h"
#include "ngui/UIDragPanelContents.h"
#include "ngui/UIPanel.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserCardItem.h"
#include "tutorial/GuidePlayer.h"

namespace {
// How far a highlighted object comes toward the camera, above the overlay's mask.
constexpr float kLift = -300.0f;
}  // namespace

// Resets the counters only. Raised objects and frozen lists stay recorded until RecoverAll, which
// can reset the overlay only when guidePlayer is set.
void GuideBasic::InitGuide(eng::Ref<GuidePlayer> player, eng::Ref<MainUILogic> root) {
  guidePlayer = std::move(player);
  mainUILogic = std::move(root);
  subStep = 0;
  labelIndex = 0;
}

// The move is relative, so every lift needs exactly one opposite lift: z 10 becomes -290 and then
// 10 again.
void GuideBasic::Lift(const eng::Ref<eng::GameObject>& obj, float dz) {
  const auto t = obj->transform();
  t->SetLocalPosition(t->localPosition() + eng::Vector3(0.0f, 0.0f, dz));
}

// The undo data covers one object, so each call must be followed by RecoverKeyObject before the
// next.
void GuideBasic::UpdateKeyObject() {
  if (!keyObj) return;
  Lift(keyObj, kLift);
  keyPanel = keyObj->GetComponent<UIPanel>();
  addedPanel = !keyPanel;
  if (addedPanel) keyPanel = keyObj->AddComponent<UIPanel>();
  if (const auto drag = keyObj->GetComponent<UIDragPanelContents>()) drag->SetEnabled(false);
  if (const auto offset = keyObj->GetComponent<UIButtonOffset>()) eng::Object::Destroy(offset);
  // The toolkit registers a widget with its panel when it is enabled.
  keyObj->SetActive(false);
  keyObj->SetActive(true);
}

void GuideBasic::RecoverKeyObject() {
  if (!keyObj) return;
  Lift(keyObj, -kLift);
  if (addedPanel && keyPanel) eng::Object::Destroy(keyPanel);
  if (const auto drag = keyObj->GetComponent<UIDragPanelContents>()) drag->SetEnabled(true);
  // Clearing keyObj makes a second recovery do nothing, so a sub-step and RecoverAll may both call
  // it.
  keyObj = nullptr;
  keyPanel = nullptr;
  addedPanel = false;
}

void GuideBasic::UpdateGameObject(eng::Ref<eng::GameObject> obj) {
  if (!obj) return;
  // Without this test a second call would move an object from -300 to -600, and one recovery would
  // leave it at -300.
  if (std::any_of(raised_.begin(), raised_.end(), [&](const RaisedObject& r) { return r.obj == obj; })) return;
  Lift(obj, kLift);
  const bool addPanel = !obj->GetComponent<UIPanel>();
  if (addPanel) obj->AddComponent<UIPanel>();
  raised_.push_back({obj, addPanel});
  // Switched off and on for the same reason as the key object: its widgets must register with the
  // panel just added.
  obj->SetActive(false);
  obj->SetActive(true);
}

void GuideBasic::RecoverGameObject(eng::Ref<eng::GameObject> obj) {
  if (!obj) return;
  const auto raised = std::find_if(raised_.begin(), raised_.end(), [&](const RaisedObject& r) { return r.obj == obj; });
  if (raised == raised_.end()) return;
  // Copied out first, because erase invalidates the iterator.
  const bool addedPanel = raised->addedPanel;
  raised_.erase(raised);
  Lift(obj, -kLift);
  // A panel of the object's own stays: only the one added here goes.
  if (addedPanel) {
    if (const auto panel = obj->GetComponent<UIPanel>()) eng::Object::Destroy(panel);
  }
  obj->SetActive(false);
  obj->SetActive(true);
}

void GuideBasic::RecoverAll() {
  // Each stored function remembers its window's controller type, so lists can be released here
  // without naming it. The member is emptied before the first one runs.
  for (const FrozenList& f : std::exchange(frozen_, {})) f.unfreeze();
  panelOwner = nullptr;
  RecoverKeyObject();
  // Loops over a copy because RecoverGameObject erases from raised_.
  for (const RaisedObject& r : std::vector<RaisedObject>(raised_)) RecoverGameObject(r.obj);
  // Drops entries whose object reference has become empty, which RecoverGameObject returns from
  // without erasing.
  raised_.clear();
  if (guidePlayer) {
    guidePlayer->StopCopyGuide();
    guidePlayer->SetZhaoPosition1();
  }
}

void GuideBasic::SetSpeaker(GuidePlayer& overlay, int32_t slot) const {
  const auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  // Two lookups can fail: the slot may lie outside the team, as slot 3 does in a team of three, or
  // its GUID may match no card. Both end in the fallback speaker.
  const auto card = slot >= 0 && static_cast<size_t>(slot) < me->teamCards.size()
                        ? me->GetUserCardByGUID(me->teamCards[static_cast<size_t>(slot)])
                        : nullptr;
  if (card) {
    overlay.SetPlayer(card->templateID);
    return;
  }
  eng::Debug::LogWarning(name() + ": team slot " + std::to_string(slot) + " holds no card; the guide character speaks");
  overlay.SetZhaoPlayer();
}

void GuideBasic::ShowLabel(int32_t slot, int32_t textId) {
  auto* overlay = Overlay("speak");
  if (!overlay) return;
  SetSpeaker(*overlay, slot);
  overlay->ShowLabel(textId);
  overlay->SetZhaoActive(true);
}

void GuideBasic::ShowLabel(int32_t slot, const std::string& text) {
  auto* overlay = Overlay("speak");
  if (!overlay) return;
  SetSpeaker(*overlay, slot);
  overlay->ShowLabel_temp(text);
  overlay->SetZhaoActive(true);
}

// Both parameters are taken by value so that they live in the coroutine across its suspensions;
// found must not be null. At an interval of 0.02, an object appearing after 0.05 seconds is found
// by the third read, at 0.06 or later.
eng::Coroutine GuideBasic::WaitFor(std::function<eng::Ref<eng::GameObject>()> read, Found found) {
  eng::Ref<eng::GameObject> value;
  do {
    co_await eng::WaitForSeconds{waitTime};
    value = read();
  } while (!value);
  *found = value;
}

eng::Coroutine GuideBasic::WaitForWindow(MainUILogic::ChildIndex index, Found found) {
  return WaitFor(
      [root = mainUILogic, index] { return root ? root->getController(index) : eng::Ref<eng::GameObject>(); },
      std::move(found));
}

eng::Coroutine GuideBasic::WaitForMainBar(Found found) {
  return WaitFor([root = mainUILogic] { return root ? root->mainBar : eng::Ref<eng::GameObject>(); }, std::move(found));
}

void GuideBasic::PointAt(eng::Ref<eng::GameObject> anchor, Arrow arrow) {
  auto* overlay = Overlay("point");
  if (overlay) overlay->nextStepCallback = nullptr;
  // The former key object must be recovered by now, since its lift and added panel are reachable
  // only through the fields overwritten here. The anchor is raised even without an overlay; just
  // the arrow is left out.
  keyObj = anchor;
  UpdateKeyObject();
  if (!overlay) return;
  switch (arrow) {
    case Arrow::S: overlay->SetRowPositionS(anchor); break;
    case Arrow::PS: overlay->SetRowPositionPS(anchor); break;
    case Arrow::GS: overlay->SetRowPositionGS(anchor); break;
    case Arrow::GPS: overlay->SetRowPositionGPS(anchor); break;
  }
}

void GuideBasic::Hide() {
  auto* overlay = Overlay("hide");
  if (!overlay) return;
  overlay->DisableRowZhao();
  overlay->nextStepCallback = nullptr;
}

GuidePlayer* GuideBasic::Overlay(const char* action) const {
  if (guidePlayer) return guidePlayer.get();
  eng::Debug::LogError(name() + ": no tutorial overlay to " + action +
                       " on; the scene needs the tagged UI root and the overlay window");
  return nullptr;
}

void GuideBasic::Listen(const std::function<void()>& nextStep) {
  if (auto* overlay = Overlay("listen")) overlay->nextStepCallback = nextStep;
}

// The order matters: labelIndex is zeroed before run so that Speak begins at the first tip, and
// the callback is settled after run so that listen overrides whatever run had set.
void GuideBasic::StartShowing(bool listen, const std::function<void()>& nextStep, const std::function<void()>& run) {
  labelIndex = 0;
  if (auto* overlay = Overlay("show")) overlay->SetPlayerActive(true);
  run();
  if (listen) {
    Listen(nextStep);
  } else if (auto* overlay = Overlay("show")) {
    overlay->nextStepCallback = nullptr;
  }
}

void GuideBasic::Speak(int32_t slot, const int32_t* tips, size_t tipCount, const std::function<void()>& nextStep) {
  // With two tips, calls at index 0 and 1 speak; a third finds index 2, logs and leaves the
  // current callback in place.
  if (labelIndex < 0 || static_cast<size_t>(labelIndex) >= tipCount) {
    eng::Debug::LogError(name() + ": no tip left to speak (tip " + std::to_string(labelIndex) + " of " +
                         std::to_string(tipCount) + ")");
    return;
  }
  ShowLabel(slot, tips[labelIndex]);
  ++labelIndex;
  Listen(nextStep);
}
