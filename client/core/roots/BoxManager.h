#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Ref.h"

namespace eng {
class GameObject;
}
namespace Games::LogicObject {
class UserCardItem;
}
class MessageBoxController;
class MainUILogic;
class UserFriend;

// Shows the game's pop-up boxes, one at a time, and keeps the buttons of the box that is open
// so that callers can attach their own click handlers. Main thread only; all state is static.
class BoxManager {
 public:
  // Box kinds; each member name is also the name of the box's prefab.
  enum class MessageType : int32_t {
    WaitingBox = 1,
    Message = 2,
    Confirm = 3,
    Process = 4,
    InputBox = 5,
    CardInfo = 6,
    BagFull = 8,
    IfGuide = 9,
  };
  static std::string_view MessageTypeName(MessageType type);

  // In table texts this sequence stands for a line break.
  static constexpr std::string_view kLineBreakMark = "<n>";
  static constexpr std::string_view kLineBreak = "\n";
  // Where a box is placed under the main camera.
  static constexpr float kBoxDepth = -600.0f;
  // The child of the yes button that shows its icon, and the icons of the custom confirm box.
  static constexpr std::string_view kYesIconChild = "Icon";
  static constexpr std::string_view kPurchaseIconSprite = "icon_recharge";
  static constexpr std::string_view kShopIconSprite = "icon_shop";
  // Custom confirm kinds (Popup Type 6 and 7).
  static constexpr int32_t kGoPurchase = 6;
  static constexpr int32_t kGoShop = 7;

  // The message of a damaged install, which cannot come from the Popup table.
  static constexpr std::string_view kDamagedDataTitle = "Game data damaged";
  static constexpr std::string_view kDamagedDataText =
      "The game's data is damaged and cannot be read.<n>Please install the game again.";

  // Popup rows used here.
  // A request got no answer within its time: one the rule sends again (the button sends it), and
  // one that may or may not have been done (the button asks for the player's data).
  static constexpr int32_t kNoAnswerPopup = 19;
  static constexpr int32_t kNoAnswerChangePopup = 300;
  // A press that would start what a request still in flight or a payment under way decides.
  static constexpr int32_t kWaitForAnswerPopup = 301;
  // An answer of the server that could not be read (offers to send the request again), one too
  // large to be read, and a server error code that has no row of its own (the code fills it).
  static constexpr int32_t kUnreadableAnswerPopup = 220;
  static constexpr int32_t kAnswerTooLargePopup = 221;
  static constexpr int32_t kUnknownErrorPopup = 222;
  // The answer to a request that changes something could not be read: it may have been done.
  static constexpr int32_t kUnreadableChangePopup = 223;
  // A request sent without the waiting box got no answer: one that only asks, sent again once in
  // vain (offers to try again); one that changes something (it may have been done).
  static constexpr int32_t kNoConnectionPopup = 224;
  static constexpr int32_t kNoConnectionChangePopup = 225;
  static constexpr int32_t kBuyPowerDonePopup = 59;
  // Logged when the stamina purchase ends without the stamina: refused (its pop-up says why) or
  // unanswered (its box asks for the player's data again).
  static constexpr std::string_view kBuyPowerFailedLine = "Buying stamina failed";
  static constexpr int32_t kNotEnoughDiamondsPopup = 73;
  static constexpr int32_t kFriendRequestSentPopup = 16;
  // Usage counter of going to the currency purchase.
  static constexpr int32_t kRechargeUsageId = 58;
  static constexpr int32_t kPowerPrice = 50;
  static constexpr int32_t kBuyPowerKind = 2;

  // By Popup row: the row's Type picks the box, Content (formatted with the arguments) and
  // Title fill it. A missing row is logged and shows nothing.
  static void showMessageByID(int32_t popupId);
  static void showMessageByID(int32_t popupId, const std::string& first);
  static void showMessageByID(int32_t popupId, const std::string& first, const std::string& second);
  static void show(int32_t type, std::string text, const std::string& title);

  static void showWaitingBox(const std::string& text);
  static void showMessage(const std::string& text, const std::string& title);
  static void showConfirmMessage(const std::string& text, const std::string& title);
  static void showProcessMessage(const std::string& text);
  static void showInputBoxMessage(const std::string& text);
  static void showCardInfoMessage(int32_t cardId, int32_t templateId);
  static void showCardInfoMessage(std::shared_ptr<Games::LogicObject::UserCardItem> card);
  // The friend's leader card.
  static void showCardInfoMessage(const UserFriend& friendInfo);
  static void showBagFullBox(const std::string& text, const std::string& title);
  static void showIfGuideBox(const std::string& text, const std::string& title);
  static void showCustomConfirmBox(const std::string& text, const std::string& title, int32_t type);
  static void showReviveMessage();

  // From now on a table whose built-in copy cannot be read shows the damaged-data message, once
  // its pop-up boxes can show (after the box prefabs are registered).
  static void WatchBuiltInTables();
  // The damaged-data message (kDamagedDataText) for the table file and its fault: no table is
  // needed to show it, and it stays up over every other box (they are not shown, with a warning
  // line) until the player presses its button or the scene changes. Nothing when it is up.
  static void showDamagedData(const std::string& fileName, const std::string& fault);
  // Whether the damaged-data message is up.
  static bool damagedDataShown();

  // What a server error code shows: its Popup row, whether an error log
  // comes first, and what follows the box: the login scene or the stamina purchase on its yes
  // button; the friend list asked for again and shown when the box is closed (asked for at once,
  // its waiting box would take the box's place before it is read); the player's data asked for
  // again at once without a waiting box and the window redrawn from it, after a refusal that
  // means the client's cards or money were out of date (not in a lesson).
  // ChooseGuestOrLogin (a login this device cannot prove): yes starts a new guest, the saved
  // one kept aside, and no opens the account login (AccountManager::NewGuestChosen and
  // AccountLoginChosen). EndSessionAtLogin: yes ends the session at the login, forgetting no
  // saved account (AccountManager::EndSessionAtLogin).
  enum class ErrorFollowUp { None, ReturnLogin, BuyPower, AskFriends, AskBag, ChooseGuestOrLogin, EndSessionAtLogin };
  struct ErrorBox {
    int32_t popup = 0;
    ErrorFollowUp followUp = ErrorFollowUp::None;
    bool logFirst = false;
    std::vector<std::string> args;  // the row's {0} and {1}: the bound a refusal names
    bool operator==(const ErrorBox&) const = default;
  };
  // The box of a code from the one table of codes, for the request it answers (its message id;
  // 0 when not known): the login has boxes of its own for a few codes. Empty for a code that
  // has none.
  static std::optional<ErrorBox> ErrorBoxOf(int32_t code, int32_t requestId = 0);
  // A server error code becomes its Popup row; a code without one (in the table of codes or in
  // the Popup table) is logged and shown as a generic text that names it.
  static void showErrorMessage(int32_t code, int32_t requestId = 0);

  static eng::Ref<eng::GameObject> getYesButton();
  // Puts a caller's own handler on the open box's yes button in place of the ready-made ones
  // this service put there (the purchase or shop opener of a row's type, an error's follow-up),
  // for a caller whose handler does their work: one tap then runs that work once.
  using YesHandler = eng::Delegate<void(eng::Ref<eng::GameObject>)>::Handler;
  static void replaceYesHandlers(YesHandler handler);
  static eng::Ref<eng::GameObject> getNoButton();
  static eng::Ref<eng::GameObject> getbuttonShop();
  static eng::Ref<eng::GameObject> getbuttonUpdate();
  static eng::Ref<eng::GameObject> getbuttonSell();
  static void setInputText(std::string text);
  static const std::string& getInputText();
  static eng::Ref<eng::GameObject> getCurrentBox();
  // A box is open that the player reads or answers: any but the waiting and the process box. A
  // request's waiting box does not take its place.
  static bool boxToReadShown();

  // The damaged-data message stays through both.
  static void removeMessage();
  static void removeWaitingMessage();

  // Ready-made click handlers; the clicked object is ignored.
  static void GoShop(eng::Ref<eng::GameObject> clicked);
  static void GoRecharge(eng::Ref<eng::GameObject> clicked);
  static void BuyPower(eng::Ref<eng::GameObject> clicked);
  static void BuyPowerDone(bool ok);
  static void ReturnLoginScene(eng::Ref<eng::GameObject> clicked);
  // Sends OnFriendWindow to the main scene's root: the friend list fetched and shown afresh.
  static void AskFriendsAgain(eng::Ref<eng::GameObject> clicked);

  // The main scene's root, found again whenever the stored one is gone; null outside it.
  static eng::Ref<MainUILogic> mainLogic();

  // Forgets every recorded object and the typed text (also done by every engine reset).
  static void ResetForTests();

 private:
  using ClickHandler = void (*)(eng::Ref<eng::GameObject>);
  // Adds a handler to the click handlers of the open box's yes button, unless this button has
  // it already.
  static void AddYesHandler(ClickHandler handler);
  static eng::Ref<MessageBoxController> OpenBox(MessageType type);
  static void RecordYesNo(const MessageBoxController& box);
};
