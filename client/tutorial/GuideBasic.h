#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/roots/MainUILogic.h"
#include "engine/Coroutine.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Script.h"
#include "engine/Transform.h"

class GuidePlayer;
class MainController;
class UIPanel;

// Base of the fifteen step scripts (see GuideScript): the overlay and the main scene root
// they work with, the highlighted screen object, the sub-step and tip counters, and the
// building blocks the sub-steps are made of. Main thread only.
//
// A sub-step's waits poll every `waitTime` of game time and never time out: a step whose
// window or anchor never comes stays at that sub-step. Every wait lasts at least one interval,
// even when what it waits for is already there. The results of a wait arrive in a Found slot,
// which the awaiting coroutine owns. Most sub-steps clear what the one before showed, then
// point into a window:
//
//   Hide();
//   RecoverKeyObject();
//   co_await PointIn<PVEMainController, List::Frozen>(MainUILogic::ChildIndex::PveSceneList,
//                                                     &PVEMainController::getGuideItem, Arrow::GS);
class GuideBasic : public eng::Script<GuideBasic> {
 public:
  static constexpr float kWaitTime = 0.02f;

  eng::Ref<GuidePlayer> guidePlayer;
  eng::Ref<MainUILogic> mainUILogic;
  eng::Ref<eng::GameObject> keyObj;
  eng::Ref<UIPanel> keyPanel;
  bool addedPanel = false;
  eng::Ref<eng::GameObject> panelOwner;
  int32_t subStep = 0;
  int32_t labelIndex = 0;
  float waitTime = kWaitTime;

  void InitGuide(eng::Ref<GuidePlayer> player, eng::Ref<MainUILogic> root);
  void SetKeyObj(eng::Ref<eng::GameObject> obj) { keyObj = std::move(obj); }
  // Lifts keyObj 300 units toward the camera above the mask, on a panel of its own (added when
  // it has none), unable to drag its list and without its press offset; the undo puts it back
  // and removes only a panel it added (the offset stays gone). Without keyObj, nothing.
  void UpdateKeyObject();
  void RecoverKeyObject();
  // The same for an object shown above the mask beside keyObj; the undo removes only a panel
  // that UpdateGameObject added. An object raised already is not raised again, and one this
  // script has not raised (or has put back) is left as it is.
  void UpdateGameObject(eng::Ref<eng::GameObject> obj);
  void RecoverGameObject(eng::Ref<eng::GameObject> obj);
  // Puts back all that this script's run left on the screens: every list it froze and did not
  // let go, keyObj, every object UpdateGameObject raised, and the overlay's drag picture and
  // speech place. A new run (GuideScript::Init) starts with this.
  void RecoverAll();
  // The card of that team slot speaks the text, mask on and arrow off. A slot without a card
  // makes the guide character speak, with a warning.
  void ShowLabel(int32_t slot, int32_t textId);
  void ShowLabel(int32_t slot, const std::string& text);

  // Building blocks of the sub-steps.
  using Found = std::shared_ptr<eng::Ref<eng::GameObject>>;
  static Found NewFound() { return std::make_shared<eng::Ref<eng::GameObject>>(); }
  enum class Arrow { S, PS, GS, GPS };
  // Whether a pointing sub-step stops the list its anchor sits in from scrolling.
  enum class List { Scrolls, Frozen };

  // Waits one interval, reads, and again while the read gives nothing; then fills found.
  eng::Coroutine WaitFor(std::function<eng::Ref<eng::GameObject>()> read, Found found);
  // The window once it has been opened in this scene (MainUILogic::getController).
  eng::Coroutine WaitForWindow(MainUILogic::ChildIndex index, Found found);
  // The main screen's bar object (the one carrying MainController).
  eng::Coroutine WaitForMainBar(Found found);
  // The anchor a window's controller offers, its getter read afresh at every poll; a getter
  // that gives a Transform yields its GameObject, and a window without the controller reads as
  // not there yet.
  template <class Screen, class Getter>
  eng::Coroutine WaitForAnchor(eng::Ref<eng::GameObject> window, Getter getter, Found found);
  // keyObj := anchor, highlighted, with the arrow on it; the next button does nothing.
  void PointAt(eng::Ref<eng::GameObject> anchor, Arrow arrow);
  // The pointing sub-step: waits for the window, then for the anchor its controller Screen
  // offers, freezes the window's list when kList asks (FreezeList) and points at the anchor.
  // What the sub-step clears before (hide, recover, unfreeze) is the caller's, in its order.
  template <class Screen, List kList = List::Scrolls, class Getter>
  eng::Coroutine PointIn(MainUILogic::ChildIndex window, Getter getter, Arrow arrow);
  // The same on the main screen's bar (its MainController); nothing there is frozen.
  template <class Getter>
  eng::Coroutine PointInMainBar(Getter getter, Arrow arrow);
  // Stops the list of that window scrolling away from the pointed item, and lets the list of
  // panelOwner scroll again; Screen is the window's controller, which has
  // SetPanelListEnable(bool).
  template <class Screen>
  void FreezeList(eng::Ref<eng::GameObject> window);
  template <class Screen>
  void UnfreezeList();
  // Mask and arrow off; the next button does nothing.
  void Hide();

 protected:
  // The overlay, or null with an error naming the script and what it wanted to do.
  GuidePlayer* Overlay(const char* action) const;
  // The start kinds of PlayGuide; the next-step callback is the script's own NextStep.
  void StartShowing(bool listen, const std::function<void()>& nextStep, const std::function<void()>& run);
  void Listen(const std::function<void()>& nextStep);
  // The next tip of the list spoken by that slot, the next button then advancing.
  void Speak(int32_t slot, const int32_t* tips, size_t tipCount, const std::function<void()>& nextStep);

 private:
  void SetSpeaker(GuidePlayer& overlay, int32_t slot) const;
  // Moves the object by dz on its local z axis.
  static void Lift(const eng::Ref<eng::GameObject>& obj, float dz);

  // An object UpdateGameObject raised and RecoverGameObject has not put back.
  struct RaisedObject {
    eng::Ref<eng::GameObject> obj;
    bool addedPanel = false;
  };
  std::vector<RaisedObject> raised_;
  // A window whose list FreezeList stopped and UnfreezeList has not let go.
  struct FrozenList {
    eng::Ref<eng::GameObject> window;
    std::function<void()> unfreeze;
  };
  std::vector<FrozenList> frozen_;
};

template <class Screen, class Getter>
eng::Coroutine GuideBasic::WaitForAnchor(eng::Ref<eng::GameObject> window, Getter getter, Found found) {
  return WaitFor(
      [window = std::move(window), getter]() -> eng::Ref<eng::GameObject> {
        const auto screen = window ? window->GetComponent<Screen>() : eng::Ref<Screen>();
        if (!screen) return {};
        const auto anchor = std::invoke(getter, *screen);
        if constexpr (std::is_same_v<std::decay_t<decltype(anchor)>, eng::Ref<eng::Transform>>) {
          return anchor ? anchor->gameObject() : eng::Ref<eng::GameObject>();
        } else {
          return anchor;
        }
      },
      std::move(found));
}

template <class Screen, GuideBasic::List kList, class Getter>
eng::Coroutine GuideBasic::PointIn(MainUILogic::ChildIndex index, Getter getter, Arrow arrow) {
  auto window = NewFound();
  co_await WaitForWindow(index, window);
  auto anchor = NewFound();
  co_await WaitForAnchor<Screen>(*window, getter, anchor);
  if constexpr (kList == List::Frozen) FreezeList<Screen>(*window);
  PointAt(*anchor, arrow);
}

template <class Getter>
eng::Coroutine GuideBasic::PointInMainBar(Getter getter, Arrow arrow) {
  auto bar = NewFound();
  co_await WaitForMainBar(bar);
  auto anchor = NewFound();
  co_await WaitForAnchor<MainController>(*bar, getter, anchor);
  PointAt(*anchor, arrow);
}

template <class Screen>
void GuideBasic::FreezeList(eng::Ref<eng::GameObject> window) {
  const auto screen = window ? window->GetComponent<Screen>() : eng::Ref<Screen>();
  if (!screen) {
    eng::Debug::LogError(name() + ": no list screen to freeze");
    return;
  }
  panelOwner = window;
  screen->SetPanelListEnable(false);
  if (std::none_of(frozen_.begin(), frozen_.end(), [&](const FrozenList& f) { return f.window == window; })) {
    frozen_.push_back({window, [window] {
                         if (const auto list = window ? window->GetComponent<Screen>() : eng::Ref<Screen>())
                           list->SetPanelListEnable(true);
                       }});
  }
}

template <class Screen>
void GuideBasic::UnfreezeList() {
  if (!panelOwner) return;
  const auto screen = panelOwner->GetComponent<Screen>();
  if (!screen) return;
  screen->SetPanelListEnable(true);
  std::erase_if(frozen_, [this](const FrozenList& f) { return f.window == panelOwner; });
}
