#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "tutorial/GuideBasic.h"
#include "tutorial/GuidePlayer.h"

// The frame every step script shares: `class GuideLeader : public GuideScript<GuideLeader>`.
//
// Screens advance the running script with `GuideLeader::get_Instance()->NextStep()` when the
// player did what the current sub-step asks for (after testing GuideManager::guideStep), and the
// overlay's next button does so through its callback while a speech shows. NextStep runs
// sub-step `subStep`, then adds 1; at -1, or before the lesson has its overlay, it only adds 1.
//
// A script class names its object (kObjectName), its tips (kTipIds, Language rows taken in
// order through labelIndex), its sub-step enum, and PlayGuide with its start kind
// (PlayKindA, PlayKindB or PlayKindC). Its lesson is the member the class must name as kBody,
// declared after it: `static constexpr auto kBody = &GuideLeader::ShowGuideLeader;`, either
// `eng::Coroutine ShowGuideLeader(int32_t step)`, started on the script's object (it runs to its
// first wait inside NextStep, is not cancelled by later sub-steps and ends with the object), or
// `void ShowGuideChoose(int32_t step)`, called directly. A body ignores the sub-steps it has no
// case for, so extra NextStep calls are harmless.
template <class Self>
class GuideScript : public eng::Script<Self, GuideBasic> {
 public:
  // The live instance, else the first one in the scene, else a new object with the script. It
  // is an ordinary scene object: it goes with its scene (or when the script destroys it), and
  // the next call makes a fresh one.
  static eng::Ref<Self> get_Instance() {
    static eng::Ref<Self> instance;
    if (instance) return instance;
    instance = eng::Object::FindObjectOfType<Self>();
    if (!instance) instance = eng::GameObject::Create(std::string(Self::kObjectName))->template AddComponent<Self>();
    return instance;
  }

  static void Messages(eng::MessageTable<Self>& t) {
    t.On("NextStep", &Self::NextStep);
    t.On("ButtonNextStep", &Self::ButtonNextStep);
  }

  // A new run from the first sub-step. The sub-steps of an earlier run that still wait end, and
  // what it raised or froze goes back (GuideBasic::RecoverAll), so that only the new run points.
  void Init(eng::Ref<GuidePlayer> player, eng::Ref<MainUILogic> root) {
    this->StopAllCoroutines();
    this->RecoverAll();
    this->InitGuide(std::move(player), std::move(root));
    this->subStep = 0;
  }

  // A lesson that has no overlay (never started in this scene) runs no sub-step: the screens
  // advance every lesson of their step, started or not, and it would raise screen objects that
  // nothing puts back.
  void NextStep() {
    if (this->subStep != -1 && this->guidePlayer) RunBody(this->subStep);
    ++this->subStep;
  }

  void ButtonNextStep(eng::Ref<eng::GameObject>) { NextStep(); }

 protected:
  // The overlay's next button runs this script's NextStep for as long as the script lives.
  std::function<void()> NextStepCallback() {
    return [self = eng::Ref<Self>(static_cast<Self*>(this))] {
      if (self) self->NextStep();
    };
  }

  // A: the overlay shown, sub-step 0 run (a speech), then the next button advances.
  void PlayKindA() {
    this->StartShowing(true, NextStepCallback(), [this] { NextStep(); });
  }
  // B: the overlay shown, sub-step 0 run (pointing), and only the screen's action advances.
  void PlayKindB() {
    this->StartShowing(false, NextStepCallback(), [this] { NextStep(); });
  }
  // C: sub 0 starts at sub-step 2 (the stage list), 1 at sub-step 0 (the main screen); any
  // other sub starts nothing. nextFirst runs the sub-step before the overlay is shown.
  void PlayKindC(int32_t sub, bool nextFirst) {
    if (sub == 0) {
      this->subStep = 2;
    } else if (sub == 1) {
      this->subStep = 0;
    } else {
      return;
    }
    this->labelIndex = 0;
    if (nextFirst) NextStep();
    if (auto* overlay = this->Overlay("show")) overlay->SetPlayerActive(true);
    if (!nextFirst) NextStep();
    if (auto* overlay = this->Overlay("show")) overlay->nextStepCallback = nullptr;
  }

  // The next tip, spoken by the card of that team slot; the next button then advances.
  void Speak(int32_t slot) { GuideBasic::Speak(slot, Self::kTipIds.data(), Self::kTipIds.size(), NextStepCallback()); }

 private:
  void RunBody(int32_t step) {
    auto& self = static_cast<Self&>(*this);
    if constexpr (std::is_same_v<std::invoke_result_t<decltype(Self::kBody), Self&, int32_t>, eng::Coroutine>) {
      this->StartCoroutine((self.*Self::kBody)(step));
    } else {
      (self.*Self::kBody)(step);
    }
  }
};
