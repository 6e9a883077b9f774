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
//
// The texts are drawn from the Rollingnotice table, whose rows of Type g hold the ids
// (g + 1) * 1000 + k, k from 0 up without gaps: a group type t (1 to 4) draws from the rows of
// Type t - 1, the type All from the ids 1000 to 1039, 2000 to 2039 and 3000 to 3039.
class RollingNotice : public eng::Script<RollingNotice> {
 public:
  enum class noticeType : int32_t { All = 0, Group1 = 1, Group2 = 2, Group3 = 3, Group4 = 4 };
  static constexpr int32_t kGroupBase = 1000;
  static constexpr int32_t kMixedSerials = 40;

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

  // Messages the bar takes by name: a screen pins a row (its id as the argument) and lets it go,
  // the main window shows and hides the bar.
  static constexpr std::string_view kShowStaticNotice = "ShowStaticNotice";
  static constexpr std::string_view kNotShowStaticNotice = "NotShowStaticNotice";
  static constexpr std::string_view kShowNotice = "showNoticeBar";
  static constexpr std::string_view kHideNotice = "hideNoticeBar";

  static void Messages(eng::MessageTable<RollingNotice>& t);

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void Init();
  // The draw of rollingType.
  int32_t RandomNotice() const;
  // A notice id of the type that has a row and is neither of the two shown last (previousId,
  // currentId), each such id equally likely: All draws from the mixed ids, a group type through
  // RandomCell, any other value gives 0.
  int32_t RandomNoticeWitnType(noticeType type) const;
  // The same within the group's ids type * 1000 + k, k below NoticeMaxNum(type). When no id
  // qualifies (a group of one row, or of two rows both just shown) a recently shown one comes
  // again; 0 when no id of the range has a row. The draw never repeats, so a thin table cannot
  // hang it.
  int32_t RandomCell(noticeType type) const;
  // 40 for All, NotiveMaxNumCell for a group type, 0 for any other value.
  static int32_t NoticeMaxNum(noticeType type);
  // The rows of the whole table whose Type is type - 1.
  static int32_t NotiveMaxNumCell(noticeType type);
  // Draws from another type from the next text on, restarting the cycle's timers; nothing in the
  // game calls it, so the bar draws from All.
  void SetRollingType(noticeType type);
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
