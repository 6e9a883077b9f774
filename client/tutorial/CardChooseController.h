#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Script.h"

class UISprite;
class UITexture;

// Login window 1: the new player picks one of three starting cards (1016 preselected), then
// confirms through Popup 160, which creates the player on the server with that card; the step
// is then 101 and the main scene loads. A second confirm while the request is in flight does
// nothing.
class CardChooseController : public eng::Script<CardChooseController> {
 public:
  // Child paths: the card buttons are named by their template id.
  static constexpr std::string_view kCardButtonPrefix = "Cards/";
  static constexpr std::string_view kPictureChild = "Picture";
  static constexpr std::string_view kFrameChild = "Frame";
  static constexpr std::string_view kDescriptionChild = "Description";
  static constexpr std::string_view kBigPicture1Child = "BigPicture1";
  static constexpr std::string_view kBigPicture2Child = "BigPicture2";
  static constexpr std::string_view kLabelPrefix = "Texts/Label";
  static constexpr std::string_view kConfirmButtonChild = "ConfirmButton";
  static constexpr std::string_view kDetailButtonChild = "DetailButton";
  static constexpr int32_t kLabelCount = 9;

  // Pictures of unselected cards are drawn dimmed, and their frames take the suffix.
  static constexpr std::string_view kDimShader = "Unlit/Transparent Colored Gray";
  static constexpr std::string_view kNormalShader = "Unlit/Transparent Colored";
  static constexpr std::string_view kUnselectedSuffix = "_gray";
  static constexpr std::string_view kChoiceMusic = "CardChooseMusic";
  static constexpr int32_t kConfirmPopup = 160;
  // The new player's name until they rename themselves.
  static constexpr std::string_view kPlaceholderName = "Traveler";
  static constexpr int32_t kConfirmUsage = 8;
  static constexpr int32_t kConfirmedUsage = 9;

  // The fixed look and texts of each starting card.
  struct Card {
    int32_t templateId;
    int32_t firstTextId;
    int32_t usageId;
    std::string_view popupName;
    std::string_view descriptionSprite;
    std::string_view bigPicture1;
    std::string_view bigPicture2;
  };
  static constexpr std::array<Card, 3> kCards{{
      {1016, 4009, 5, "Storm Sage", "desc_1016", "body_1016", "img_1016"},
      {1012, 4000, 6, "Tide Dancer", "desc_1012", "body_1012", "img_1012"},
      {1008, 4018, 7, "Ember Blade", "desc_1008", "body_1008", "img_1008"},
  }};
  static const Card* CardOf(int32_t templateId);

  static void Messages(eng::MessageTable<CardChooseController>& t);

  std::array<int32_t, 3> cardIds{1016, 1012, 1008};
  int32_t selectedId = -1;
  eng::Ref<eng::GameObject> rootObject;
  eng::Ref<UITexture> bigPicture1;
  eng::Ref<UITexture> bigPicture2;
  eng::Ref<UISprite> descriptionSprite;

  void Start() override;
  void cardChange(eng::Ref<eng::GameObject> button);
  void SetLabel(int32_t firstTextId);
  void cardSelected();
  void OnConfrimSelected(eng::Ref<eng::GameObject> yes);
  void OnCreateNewUser(int32_t templateId);
  void OnCreateNewUserDone(bool ok);
  void OnFinishGuideCardChooseDone(bool ok);

 private:
  static void SetPictureShader(const eng::Ref<eng::GameObject>& button, std::string_view shader);
  // The choice sent and not yet failed, or the player made already: confirming again does
  // nothing.
  bool Busy() const;
  bool created_ = false;
  bool asked_ = false;
};
