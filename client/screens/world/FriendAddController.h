#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Limits.h"
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UIInput.h"
#include "ngui/UILabel.h"

class UserFriend;

// The friend search, window 10 of the main scene: the player's own id, a search box and the one
// player found (Obj_MyselfPlayer::searchFriend), drawn as a friend list item with an add
// button. A text holding GMCommandMarker goes to the server as a game-master command instead
// (the server runs it for developer accounts only; for others it finds no player). The candidate list is never filled
// here: its counter reads 0 and its page label 1 of 1.
class FriendAddController : public eng::Script<FriendAddController> {
 public:
  static constexpr std::string_view GridChild = "Grid";
  static constexpr std::string_view CountLabelChild = "CountLabel";
  static constexpr std::string_view PageLabelChild = "PageLabel";
  static constexpr std::string_view OwnIdLabelChild = "OwnId";
  static constexpr std::string_view InputChild = "Input";
  static constexpr std::string_view SearchButtonChild = "SearchButton";
  static constexpr std::string_view BackButtonChild = "BackButton";
  // The result item; the card's parts are FriendItemLook's, the labels the friend list's.
  static constexpr std::string_view kResultWidgetName = "FriendSearchItem";
  static constexpr std::string_view ItemAddButtonChild = "AddButton";
  static constexpr std::string_view kOnlinePrefix = "Last online ";

  static constexpr std::string_view GMCommandMarker = "#";
  static constexpr std::string_view kSearchFriend = "SearchFriend";
  static constexpr std::string_view kBackToPreviousWindow = "backToPreviousWindow";
  static constexpr std::string_view kOnFriendWindow = "OnFriendWindow";
  static constexpr int32_t kEmptyPopup = 48;
  // The search field keeps what the server reads (an id's digits, or a command and its number).
  static constexpr int32_t kSearchFieldLimit = base::Limits::kSearchChars;
  static constexpr int32_t kOwnIdPopup = 49;
  static constexpr int32_t kNotAnIdPopup = 50;
  static constexpr int32_t kNoSuchPlayerPopup = 15;  // as the server's refusal of an id nobody has
  static constexpr int32_t kSearchUsage = 54;
  static constexpr int32_t kAddUsage = 53;
  static constexpr int32_t kPageSize = 20;
  static constexpr char kSeparator = '/';
  static constexpr float kItemDepth = -1.0f;

  eng::Ref<eng::GameObject> grid;
  eng::Ref<UILabel> countLabel;
  eng::Ref<UILabel> pageLabel;
  eng::Ref<UILabel> ownIdLabel;
  eng::Ref<UIInput> input;
  eng::Ref<eng::GameObject> sceneRoot;
  std::vector<std::shared_ptr<UserFriend>> candidates;
  std::vector<eng::Ref<eng::GameObject>> items;
  int32_t candidateCount = 0;
  int32_t friendMax = 0;
  int32_t pageCount = 1;
  int32_t page = 1;

  static void Messages(eng::MessageTable<FriendAddController>& t);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void showWindows();
  void clearItems();
  void SearchFriend();
  // True when every character is a decimal digit (so for the empty text too).
  static bool CompID(const std::string& text);
  // The text as a search id: digits only and within the signed 64-bit range.
  static std::optional<int64_t> SearchIdOf(const std::string& text);
  void SearchFriendDone(bool ok);
  void GMCommandDone(bool ok);
  void ShowCardInfo(eng::Ref<eng::GameObject> button);
  void friendAdd(eng::Ref<eng::GameObject> button);
  void friendAddDone(bool ok);
  void backToPreviousWindow();

 private:
  void Send(std::string_view message);
};
