#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/roots/BoxManager.h"
#include "engine/GameObject.h"
#include "engine/Script.h"

class UILabel;
class UISprite;
class UITexture;
class UserFriend;
namespace Games::LogicObject {
class UserCardItem;
}

// The component on the root of every pop-up box: its texts, its buttons, the spinner, and the
// card preview's sheet. Object references are prefab settings. A waiting box only shows the
// request the sender has in flight: the sender times it (NetworkSender::watchTime).
class MessageBoxController : public eng::Script<MessageBoxController> {
 public:
  using MessageType = BoxManager::MessageType;
  using UserCardItem = Games::LogicObject::UserCardItem;

  // How fast the spinner turns.
  static constexpr float kSpinnerDegreesPerSecond = -500.0f;

  // Texts and sprite names of the card preview.
  static constexpr std::string_view kLevelSeparator = "/";
  static constexpr std::string_view kBonusPrefix = "+";
  static constexpr std::string_view kSkillLevelText = " Lv.";
  static constexpr std::string_view kNoLeaderSkill = "None";
  static constexpr std::string_view kCannotEvolve = "Cannot evolve";
  static constexpr std::string_view kCanEvolve = "Can evolve";
  static constexpr std::string_view kNoDropDescription = "Not found in stages";
  static constexpr std::string_view kLitStarSprite = "star_lit";
  static constexpr std::string_view kEmptyStarSprite = "star_empty";
  static const std::array<std::string_view, 5> kElementSprites;
  static const std::array<std::string_view, 8> kStarFrameSprites;
  static constexpr int kRoundMarkCount = 6;

  eng::Ref<eng::GameObject> spinner;
  eng::Ref<eng::GameObject> textLabel;
  eng::Ref<eng::GameObject> titleLabel;
  eng::Ref<eng::GameObject> shopButton;
  eng::Ref<eng::GameObject> updateButton;
  eng::Ref<eng::GameObject> sellButton;
  eng::Ref<eng::GameObject> noButton;
  eng::Ref<eng::GameObject> yesButton;
  eng::Ref<eng::GameObject> inputObject;

  eng::Ref<UITexture> bodyTexture;
  eng::Ref<UISprite> elementSprite;
  eng::Ref<UILabel> attackLabel;
  eng::Ref<UILabel> attackAddLabel;
  eng::Ref<UILabel> evolveLabel;
  eng::Ref<UILabel> combSkillName;
  eng::Ref<UILabel> combSkillDesc;
  eng::Ref<UILabel> leaderSkillName;
  eng::Ref<UILabel> leaderSkillDesc;
  eng::Ref<UILabel> volSkillName;
  eng::Ref<UILabel> volSkillDesc;
  eng::Ref<UILabel> commSkillName;
  eng::Ref<UILabel> commSkillDesc;
  eng::Ref<UILabel> hpLabel;
  eng::Ref<UILabel> hpAddLabel;
  eng::Ref<UILabel> leaderLabel;
  eng::Ref<UILabel> levelLabel;
  eng::Ref<UILabel> dropLabel;
  std::vector<eng::Ref<eng::GameObject>> stars;
  eng::Ref<UILabel> nameLabel;
  eng::Ref<UILabel> volSkillRound;
  eng::Ref<UISprite> starSprite;
  std::array<eng::Ref<eng::GameObject>, kRoundMarkCount> roundMarks;

  MessageType type = MessageType::Message;
  // A waiting box's: when the request it shows went, in seconds of real time
  // (eng::Time::realtimeSinceStartup); -1 for other boxes.
  double startTime = -1.0;

  void init(MessageType kind, const std::string& text);
  void init(MessageType kind, const std::string& text, const std::string& title);
  void setType(MessageType kind);
  void setLabel(const std::string& text);
  void setTitle(const std::string& text);
  MessageType getMessageType() const { return type; }
  void OnButtonClick(eng::Ref<eng::GameObject> clicked);

  void initCardInfo(MessageType kind, int32_t cardId, int32_t templateId);
  void initCardInfo(MessageType kind, std::shared_ptr<UserCardItem> card);
  // A friend's leader card, as a card of its level, skill level and trainings.
  void initCardInfo(MessageType kind, const UserFriend& friendInfo);
  void CalculateCardInfoAndShow(const std::shared_ptr<UserCardItem>& card, int32_t templateId);
  void ShowRoundNum(int32_t n);

  void Update() override;
  // Has no effect: no box shows a bottom notice.
  void ShowBottomNotice() {}

 private:
  void FillSkill(int32_t skillId, const eng::Ref<UILabel>& name, const eng::Ref<UILabel>& desc);
};
