#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Script.h"
#include "engine/Vector3.h"

class UILabel;
class UITexture;

// The tutorial's overlay window, in front of every screen: a speech (mask, speaker, name and
// tip, advanced by its next button) or an arrow on a screen object, and the picture of the
// formation drag gesture. It keeps no tutorial state but the next button's callback. The
// arrow is placed in its parent's local space, which is that of the screens' roots: windows and
// overlay hang under one UI root at unit scale.
class GuidePlayer : public eng::Script<GuidePlayer> {
 public:
  // The overlay window's prefab name under the window folder, and its object's name.
  static constexpr std::string_view kWindowName = "GuideWindow";
  // Children of the window.
  static constexpr std::string_view kZhaoChild = "Zhao";
  static constexpr std::string_view kSpeechPanelChild = "SpeechPanel";
  static constexpr std::string_view kSpeakerChild = "Speaker";
  static constexpr std::string_view kNameChild = "Name";
  static constexpr std::string_view kTipChild = "Tip";
  static constexpr std::string_view kNextButtonChild = "NextButton";
  static constexpr std::string_view kRowChild = "Row";
  static constexpr std::string_view kCopyGuideChild = "CopyGuide";
  static constexpr std::string_view kCopyGuidePictureChild = "Picture";
  static constexpr std::string_view kButtonNextStep = "ButtonNextStep";

  // The tutorial's own guide character.
  static constexpr std::string_view kGuidePictureName = "heti_guide";
  static constexpr std::string_view kGuideSpeakerName = "Guide";
  // The card whose picture shows the drag gesture.
  static constexpr int32_t kCopyGuideTemplate = 1190;
  static constexpr eng::Vector3 kSpeechPosition1{0.0f, -100.0f, 0.0f};
  static constexpr eng::Vector3 kSpeechPosition2{0.0f, 150.0f, 0.0f};

  static void Messages(eng::MessageTable<GuidePlayer>& t);

  eng::Ref<eng::GameObject> zhao;
  eng::Ref<eng::GameObject> row;
  eng::Ref<eng::GameObject> copyGuide;
  eng::Ref<UILabel> tipLabel;
  eng::Ref<UILabel> nameLabel;
  eng::Ref<UITexture> playerTexture;
  eng::Ref<UITexture> copyGuideTexture;
  // What the next button runs; none while a sub-step points at a screen object.
  std::function<void()> nextStepCallback;

  // Showing clears mask and arrow first; hiding leaves them as they are.
  void SetPlayerActive(bool on);
  // Mask and arrow are exclusive when set this way.
  void SetZhaoActive(bool on);
  void SetRowActive(bool on);
  void DisableRowZhao();
  void GuideStepEnd();

  void SetRowPosition(eng::Vector3 position);
  // The arrow on the top middle of the target's collider, summing local positions up to the
  // target (S), its parent (PS), its grandparent skipping the parent (GS) or both (GPS).
  // A target without a BoxCollider gets no arrow and a warning.
  void SetRowPositionS(eng::Ref<eng::GameObject> target);
  void SetRowPositionPS(eng::Ref<eng::GameObject> target);
  void SetRowPositionGS(eng::Ref<eng::GameObject> target);
  void SetRowPositionGPS(eng::Ref<eng::GameObject> target);

  // The tip of that Language row, its {0} naming the selected card; unformatted, with a
  // warning, when no card is selected or its rows are missing.
  void ShowLabel(int32_t textId);
  void ShowLabel_temp(const std::string& text);
  // The card as the speaker; the guide character, with a warning, when its rows are missing.
  void SetPlayer(int32_t cardTemplateId);
  void SetZhaoPlayer();
  void PlayCopyGuide();
  void StopCopyGuide();
  void SetZhaoPosition1();
  void SetZhaoPosition2();
  void ButtonNextStep();

 private:
  enum class Sum { S, PS, GS, GPS };
  void PlaceRow(const eng::Ref<eng::GameObject>& target, Sum sum);
  void MoveSpeech(eng::Vector3 position);
};
