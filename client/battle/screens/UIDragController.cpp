/*
 * Runs a pick-up, move and drop cycle for one formation card from the press and drag messages it
 * receives. PickUp has to come before OnDrag, because it reads the root height that scales the
 * finger's movement, and Drop takes back the lift PickUp gave. Drop only reports which position
 * was hit; Swap then changes the player's formation and redraws the window. The guide step is read
 * at each press message and picks the ordinary or the lesson path.
 */
#include "battle/screens/UIDragController.h"

#include <string>

#include "battle/screens/BattleBeforeController.h"
#include "core/roots/CoreScenes.h"
#include "core/roots/MainUILogic.h"
#include "engine/Debug.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "ngui/TouchMessages.h"
#include "ngui/UIRoot.h"
#include "player/Obj_MyselfPlayer.h"
#include "tutorial/GuideCopy1_1.h"
#include "tutorial/GuideManager.h"
#include "tutorial/GuidePlayer.h"

using Games::CharacterLogic::Obj_MyselfPlayer;

namespace {
// Null when there is no overlay, with an error line; callers test the result, so the drag works on
// without the picture.
GuidePlayer* LessonOverlay() {
  auto* overlay = GuideCopy1_1::get_Instance()->guidePlayer.get();
  if (!overlay) eng::Debug::LogError("UIDragController: the drag lesson has no overlay to show its picture on");
  return overlay;
}
}  // namespace

void UIDragController::Messages(eng::MessageTable<UIDragController>& t) {
  t.On(touch::kOnPress, &UIDragController::OnPress);
  t.On(touch::kOnDrag, &UIDragController::OnDrag);
}

void UIDragController::Awake() {
  const std::string& name = gameObject()->name();
  // The length test keeps a short name from being read past its end; '\0' then fails the digit
  // test and slotIndex stays -1.
  const char digit = name.size() > kDigitIndex ? name[kDigitIndex] : '\0';
  if (digit >= '0' && digit < '0' + Obj_MyselfPlayer::kBattlePositions)
    slotIndex = digit - '0';
  else
    eng::Debug::LogError("UIDragController: '" + name + "' names no formation position at character " +
                         std::to_string(kDigitIndex + 1));
  // Home is recorded once, here, and Drop returns the card to it, so the position must be final by
  // now.
  startX = transform()->localPosition().x;
  startY = transform()->localPosition().y;
}

void UIDragController::Start() { uiRoot = MainUILogic::FindRoot("UIDragController"); }

void UIDragController::OnPress(bool pressed) {
  if (GuideManager::get_Instance()->guideStep == GuideManager::GUIDE_COPY1_1)
    GuideOnPress(pressed);
  else
    NormalOnPress(pressed);
}

void UIDragController::OnDrag(eng::Vector2 delta) {
  if (!uiRoot) return;
  if (!battleBeforeWindow) {
    eng::Debug::LogError("UIDragController: position " + std::to_string(slotIndex) + " knows no pre-battle window");
    return;
  }
  // Touch deltas are screen pixels; the widgets live in the root's units.
  const float k = uiHeight / static_cast<float>(eng::Screen::height());
  // For example, a root height of 960 on a screen 1920 pixels high gives k = 0.5, so a 40 pixel
  // drag moves the card 20 units.
  auto p = transform()->localPosition();
  p.x += delta.x * k;
  p.y += delta.y * k;
  transform()->SetLocalPosition(p);
}

void UIDragController::NormalOnPress(bool pressed) {
  if (pressed) {
    PickUp();
    return;
  }
  const int32_t target = Drop(false);
  if (target != FormationDrop::kMiss) Swap(target);
}

void UIDragController::GuideOnPress(bool pressed) {
  if (pressed) {
    PickUp();
    if (auto* overlay = LessonOverlay()) overlay->StopCopyGuide();
    return;
  }
  const int32_t target = Drop(true);
  if (target == FormationDrop::kMiss) {
    if (auto* overlay = LessonOverlay()) overlay->PlayCopyGuide();
    return;
  }
  // The lesson moves on only after a swap; a miss has returned above and leaves the step as it
  // was.
  Swap(target);
  GuideCopy1_1::get_Instance()->NextStep();
}

void UIDragController::PickUp() {
  const auto root = eng::GameObject::FindWithTag(CoreScenes::UIRootTag);
  if (const auto scaler = root ? root->GetComponent<UIRoot>() : eng::Ref<UIRoot>())
    uiHeight = static_cast<float>(scaler->manualHeight);
  else
    eng::Debug::LogError("UIDragController: no widget root tagged " + std::string(CoreScenes::UIRootTag));
  // The lift is relative, so each PickUp needs its Drop: z = 0 goes to -20 and back to 0.
  auto p = transform()->localPosition();
  p.z -= kLift;
  transform()->SetLocalPosition(p);
}

int32_t UIDragController::Drop(bool lesson) {
  auto p = transform()->localPosition();
  p.z += kLift;
  // The target is judged from the release point, so this must come before the card is put back
  // home.
  const int32_t target =
      lesson ? FormationDrop::LessonTarget(guideXs, guideYs, p.x, p.y) : FormationDrop::Target(xs, ys, p.x, p.y);
  transform()->SetLocalPosition({startX, startY, p.z});
  eng::Debug::Log("UIDragController: position " + std::to_string(slotIndex) + " dropped on " + std::to_string(target));
  return target;
}

void UIDragController::Swap(int32_t target) {
  FormationDrop::Swap(*Obj_MyselfPlayer::GetMe(), slotIndex, target);
  const auto screen = battleBeforeWindow ? battleBeforeWindow->GetComponent<BattleBeforeController>()
                                         : eng::Ref<BattleBeforeController>();
  if (screen) screen->FreshUI();
}
