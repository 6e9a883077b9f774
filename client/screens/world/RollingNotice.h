#pragma once
#include <cstdint>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UISprite.h"

// The notice bar of the main window: about every five minutes it fades in, scrolls a text of the
// Rollingnotice table in from the right, rests it in the middle for two seconds, scrolls it out
// to the left and fades out. Motion and fades go by a fixed step a frame, not by the frame time;
// the pause and the cycle go by the frame time. A screen may pin one row in the middle (all
// animation stops until it is released); the main window switches the bar on and off without
// stopping its timers. The timers and flags are shared by every bar in the scene.
class RollingNotice : public eng::Script<RollingNotice> {
 public:
  enum class noticeType : int32_t { All = 0, Group1 = 1, Group2 = 2, Group3 = 3, Group4 = 4 };

  // The bar's children.
  static constexpr std::string_view NoticeBarChild = "NoticeBar";
  static constexpr std::string_view LabelChild = "Label";
  static constexpr std::string_view BackgroundChild = "Background";

  static constexpr float kPauseSeconds = 2.0f;
  static constexpr float kFadeInSeconds = 298.0f;
  static constexpr float kCycleSeconds = 300.0f;

  // Values shared by every bar.
  struct State {
    bool isScrolling = true;
    bool isStaticShown = false;
    float pauseTimer = 0.0f;
    float cycleTimer = 0.0f;
    noticeType rollingType = noticeType::All;
  };
  static State& Shared();

  eng::Ref<eng::GameObject> noticeBar;
  eng::Ref<eng::GameObject> noticeLabel;
  eng::Ref<eng::GameObject> noticeBackground;
  eng::Ref<UISprite> backgroundSprite;
  int32_t previousId = 0;
  int32_t currentId = 0;
  float moveStep = 0.0f;
  float fadeStep = 0.0f;
  int32_t travelWidth = 0;
  // 0 hidden, 1 scrolling in, 2 pausing, 3 scrolling out, 4 fading in, 5 fading out.
  int32_t phase = 5;
  // The background's alpha as the fades count it, unclamped; the sprite shows it clamped.
  float alpha = 1.0f;

  static void Messages(eng::MessageTable<RollingNotice>& t);

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void Init();
  int32_t RandomNotice() const;
  void ChangeInfoLabel();
  void ShowStaticNotice(int32_t id);
  void NotShowStaticNotice();
  void showNoticeBar();
  void hideNoticeBar();

 private:
  float LabelX() const;
  void SetLabelX(float x);
  void SetLabelText(int32_t id);
  void SetAlpha(float value);
};
