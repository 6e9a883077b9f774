#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Script.h"
#include "engine/Vector3.h"

class UIWidget;

// Login window 3, the story a brand-new account sees: pages shown one tap at a time, the
// closing picture sliding away, then the stored first fight in the battle scene. The fight
// starts once, also when a tap comes during the slide; when the stored fight cannot be read it
// logs an error and the window stays on its last page.
class GuideController : public eng::Script<GuideController> {
 public:
  static constexpr int32_t kPageCount = 6;
  // The closing picture, kept under pages 3 and 4.
  static constexpr int32_t kClosingPage = 5;
  static constexpr std::string_view kPageChildPrefix = "Page";
  // Each page's words, a label under the page's picture (Language rows, by page).
  static constexpr std::string_view kPageTextChild = "Text";
  static constexpr std::array<int32_t, kPageCount> kPageTextIds{3040, 3041, 3042, 3043, 3044, 3045};
  static constexpr std::string_view kTapHintChild = "TapHint";
  static constexpr std::string_view kTapAreaChild = "TapArea";
  static constexpr std::string_view kNextStep = "NextStep";
  static constexpr eng::Vector3 kSlideEnd{0.0f, 904.0f, 0.0f};
  static constexpr float kSlideSeconds = 1.0f;
  // The chapter of the stored fight.
  static constexpr int32_t kGuideBattleCopy = 1003;

  static void Messages(eng::MessageTable<GuideController>& t);

  std::array<eng::Ref<eng::GameObject>, kPageCount> pages;
  eng::Ref<UIWidget> tapHint;
  // Pages shown so far; -1 before Start.
  int32_t stage = -1;

  void Start() override;
  void NextStep();

 private:
  void ShowPages(std::initializer_list<int32_t> shown);
  void Slide();
  void StartGuideBattle();

  bool battleStarted_ = false;
};
