/*
 * Shows one pop-up box at a time and keeps its buttons for callers. A popup id or server error
 * code leads to a table row, the row's kind picks a show method, and that method has OpenBox
 * replace the current box before filling the new one and, except for card info, recording buttons
 * from it. Click handlers go onto the recorded yes button, so a box must be shown before its
 * handler is added. The open box, its buttons, the input text and the main window lookup are
 * file-level state shared by the static methods.
 */
#include "core/BoxManager.h"

#include <array>
#include <exception>
#include <string>

#include "core/GameManager.h"
#include "core/MainUILogic.h"
#include "core/MessageBoxController.h"
#include "core/PlayerPrefsX.h"
#include "core/ResourceManager.h"
#include "core/SceneNames.h"
#include "core/TextConvert.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ngui/UIEventListener.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"

namespace {

using MessageType = BoxManager::MessageType;

// Set by OpenBox once the new box has its controller and place, so a failed attempt is never
// recorded here.
eng::Ref<eng::GameObject> currentBox;
eng::Ref<eng::GameObject> yesButton;
eng::Ref<eng::GameObject> noButton;
eng::Ref<eng::GameObject> shopButton;
eng::Ref<eng::GameObject> updateButton;
eng::Ref<eng::GameObject> sellButton;
std::string inputText;
// Filled by mainLogic on first need, so that later clicks skip the search by name.
eng::Ref<MainUILogic> mainRoot;

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again: "a" to "aa" turns "ba" into "baa" and stops.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The common path of the showMessageByID overloads. An unknown id is logged and leaves the open
// box alone.
void ShowRow(int32_t popupId, std::span<const std::string> args) {
  const auto* row = QvGame::Table::TableManager::GetPopupByID(popupId);
  if (!row) {
    eng::Debug::LogError("No Popup row " + std::to_string(popupId));
    return;
  }
  const std::string content = args.empty() ? row->get_Content() : TextConvert::Format(row->get_Content(), args);
  // Stays 0 when parsing throws, and show turns 0 into a plain message, so a bad kind in the table
  // still shows its text.
  int32_t kind = 0;
  try {
    kind = TextConvert::ParseInt32(TextConvert::Trim(row->get_Type()));
  } catch (const std::exception&) {
    eng::Debug::LogWarning("Popup row " + std::to_string(popupId) + " has a kind that is not a number; shown as a message");
  }
  BoxManager::show(kind, content, row->get_Title());
}

}  // namespace

// The names are also the prefab names OpenBox loads, so changing one here means renaming its
// prefab. The return after the switch serves values outside the enum.
std::string_view BoxManager::MessageTypeName(MessageType type) {
  switch (type) {
    case MessageType::WaitingBox: return "WaitingBox";
    case MessageType::Message: return "Message";
    case MessageType::Confirm: return "Confirm";
    case MessageType::Process: return "Process";
    case MessageType::InputBox: return "InputBox";
    case MessageType::CardInfo: return "CardInfo";
    case MessageType::BagFull: return "BagFull";
    case MessageType::IfGuide: return "IfGuide";
  }
  return "Message";
}

void BoxManager::showMessageByID(int32_t popupId) { ShowRow(popupId, {}); }

void BoxManager::showMessageByID(int32_t popupId, const std::string& first) {
  // ShowRow gets a view of this array, not a copy; the array lives until the call returns.
  const std::array<std::string, 1> args{first};
  ShowRow(popupId, args);
}

void BoxManager::showMessageByID(int32_t popupId, const std::string& first, const std::string& second) {
  const std::array<std::string, 2> args{first, second};
  ShowRow(popupId, args);
}

// The text comes by value because its line-break marks are replaced in place; the title is passed
// on unchanged. Process and waiting boxes take no title.
void BoxManager::show(int32_t type, std::string text, const std::string& title) {
  ReplaceAll(text, kLineBreakMark, kLineBreak);
  switch (type) {
    case 1: return showConfirmMessage(text, title);
    case 2: return showBagFullBox(text, title);
    case 3: return showIfGuideBox(text, title);
    case 4: return showProcessMessage(text);
    case 5: return showWaitingBox(text);
    // Both kinds share one method, which needs the type to choose the icon and the click handler.
    case kGoPurchase:
    case kGoShop: return showCustomConfirmBox(text, title, type);
    default: return showMessage(text, title);
  }
}

// Returns the controller of the new box, or null when there is none to fill. The prefab is loaded
// before the old box is removed, but a failure after that point leaves no box open. The caller
// must still run init and record the buttons.
eng::Ref<MessageBoxController> BoxManager::OpenBox(MessageType type) {
  // A missing prefab is logged by the loader and leaves the open box as it is.
  auto prefab = ResourceManager::get_Instance()->LoadObject(ResourceManager::PopUpFolder + std::string(MessageTypeName(type)));
  if (!prefab) return {};
  removeMessage();
  auto go = eng::Object::Instantiate(prefab);
  if (!go) return {};
  auto box = go->GetComponent<MessageBoxController>();
  if (!box) {
    eng::Debug::LogError("Pop-up prefab without a box controller: " + std::string(MessageTypeName(type)));
    // The instance already exists but is not yet in currentBox, so removeMessage could not reach
    // it later.
    eng::Object::Destroy(go);
    return {};
  }
  if (auto camera = eng::Camera::main())
    go->transform()->SetParent(camera->transform(), false);
  else
    eng::Debug::LogWarning("No main camera for the pop-up box");
  // Scale and position are local, so they are set after parenting. Without a camera the box is
  // still shown, with the same values and no parent.
  go->transform()->SetLocalScale(eng::Vector3::one());
  go->transform()->SetLocalPosition({0.0f, 0.0f, kBoxDepth});
  currentBox = go;
  return box;
}

// AddYesHandler and the two getters work on what is stored here, so it must run for each new box
// that has these buttons.
void BoxManager::RecordYesNo(const MessageBoxController& box) {
  yesButton = box.yesButton;
  noButton = box.noButton;
}

// A null from OpenBox needs no further handling here; the same shape repeats in the show methods
// below.
void BoxManager::showWaitingBox(const std::string& text) {
  if (auto box = OpenBox(MessageType::WaitingBox)) {
    box->init(MessageType::WaitingBox, text);
    RecordYesNo(*box);
  }
}

void BoxManager::showMessage(const std::string& text, const std::string& title) {
  if (auto box = OpenBox(MessageType::Message)) {
    box->init(MessageType::Message, text, title);
    RecordYesNo(*box);
  }
}

void BoxManager::showConfirmMessage(const std::string& text, const std::string& title) {
  if (auto box = OpenBox(MessageType::Confirm)) {
    box->init(MessageType::Confirm, text, title);
    RecordYesNo(*box);
  }
}

void BoxManager::showProcessMessage(const std::string& text) {
  if (auto box = OpenBox(MessageType::Process)) {
    box->init(MessageType::Process, text);
    RecordYesNo(*box);
  }
}

void BoxManager::showInputBoxMessage(const std::string& text) {
  if (auto box = OpenBox(MessageType::InputBox)) {
    box->init(MessageType::InputBox, text);
    RecordYesNo(*box);
  }
}

// Records no buttons. OpenBox has cleared yes and no through removeMessage, so both getters return
// null while a card box is open.
void BoxManager::showCardInfoMessage(int32_t cardId, int32_t templateId) {
  if (auto box = OpenBox(MessageType::CardInfo)) box->initCardInfo(MessageType::CardInfo, cardId, templateId);
}

void BoxManager::showCardInfoMessage(std::shared_ptr<Games::LogicObject::UserCardItem> card) {
  if (auto box = OpenBox(MessageType::CardInfo)) box->initCardInfo(MessageType::CardInfo, std::move(card));
}

// This box has its own three buttons besides no. The yes button stays null after OpenBox, so
// AddYesHandler has no effect on it.
void BoxManager::showBagFullBox(const std::string& text, const std::string& title) {
  if (auto box = OpenBox(MessageType::BagFull)) {
    box->init(MessageType::BagFull, text, title);
    shopButton = box->shopButton;
    updateButton = box->updateButton;
    sellButton = box->sellButton;
    noButton = box->noButton;
  }
}

void BoxManager::showIfGuideBox(const std::string& text, const std::string& title) {
  if (auto box = OpenBox(MessageType::IfGuide)) {
    box->init(MessageType::IfGuide, text, title);
    RecordYesNo(*box);
  }
}

void BoxManager::showReviveMessage() {}

eng::Ref<eng::GameObject> BoxManager::getYesButton() { return yesButton; }
eng::Ref<eng::GameObject> BoxManager::getNoButton() { return noButton; }
eng::Ref<eng::GameObject> BoxManager::getbuttonShop() { return shopButton; }
eng::Ref<eng::GameObject> BoxManager::getbuttonUpdate() { return updateButton; }
eng::Ref<eng::GameObject> BoxManager::getbuttonSell() { return sellButton; }
// The text is independent of the open box: removeMessage does not clear it, so it can still be
// read after the input box has closed.
void BoxManager::setInputText(std::string text) { inputText = std::move(text); }
const std::string& BoxManager::getInputText() { return inputText; }
eng::Ref<eng::GameObject> BoxManager::getCurrentBox() { return currentBox; }

// The yes and no references are dropped even when no box is open, so that no handler is added to a
// button of a box that is gone.
void BoxManager::removeMessage() {
  if (currentBox) {
    eng::Object::Destroy(currentBox);
    currentBox = nullptr;
  }
  yesButton = nullptr;
  noButton = nullptr;
}

// Closes the open box only if it is a waiting box. A message or error that has replaced the
// waiting box in the meantime stays on screen.
void BoxManager::removeWaitingMessage() {
  if (!currentBox) return;
  auto box = currentBox->GetComponent<MessageBoxController>();
  if (box && box->getMessageType() == MessageType::WaitingBox) {
    eng::Object::Destroy(currentBox);
    currentBox = nullptr;
  }
}

// Only drops the references and the text; no object is destroyed.
void BoxManager::ResetForTests() {
  currentBox = nullptr;
  yesButton = nullptr;
  noButton = nullptr;
  shopButton = nullptr;
  updateButton = nullptr;
  sellButton = nullptr;
  inputText.clear();
  mainRoot = nullptr;
}

// A confirm box whose yes button gets an icon and opens the purchase or shop window. Other types
// end as a plain confirm box.
void BoxManager::showCustomConfirmBox(const std::string& text, const std::string& title, int32_t type) {
  showConfirmMessage(text, title);
  if (type != kGoPurchase && type != kGoShop) return;
  // Null when the box could not be opened, or when it has no yes button.
  if (!yesButton) return;
  // A missing icon child or sprite only costs the picture; the click handler below is added
  // regardless.
  if (auto icon = yesButton->transform()->Find(kYesIconChild)) {
    if (auto sprite = icon->GetComponent<UISprite>())
      sprite->SetSpriteName(std::string(type == kGoPurchase ? kPurchaseIconSprite : kShopIconSprite));
  }
  AddYesHandler(type == kGoPurchase ? &BoxManager::GoRecharge : &BoxManager::GoShop);
}

namespace {

// What a server error code shows: a Popup row (0 for none) and what follows it.
enum class ErrorFollowUp { None, ReturnLogin, BuyPower, AskFriends };
// With logFirst the code is also written to the log before its popup is shown.
struct ErrorBox {
  int32_t popup = 0;
  ErrorFollowUp followUp = ErrorFollowUp::None;
  bool logFirst = false;
};

// Rows of consecutive codes that map to consecutive Popup rows.
bool InRun(int32_t code, int32_t first, int32_t last, int32_t firstPopup, ErrorBox& out) {
  // Both ends are inclusive. Code 11 in the run 9 to 14 starting at popup 75 gives 75 + (11 - 9) =
  // 77. Outside the run, out is left untouched for the next attempt.
  if (code < first || code > last) return false;
  out.popup = firstPopup + (code - first);
  return true;
}

// Tries the runs first, then the single codes; no code appears in both, so their order does not
// affect the result. Code 70 falls in the run 69 to 72 from 141 and gives 142. False means the
// code is unknown.
bool ErrorBoxOf(int32_t code, ErrorBox& out) {
  if (InRun(code, 9, 14, 75, out) || InRun(code, 16, 19, 81, out) || InRun(code, 21, 25, 85, out) ||
      InRun(code, 29, 32, 90, out) || InRun(code, 42, 45, 96, out) || InRun(code, 69, 72, 141, out) ||
      InRun(code, 80, 87, 163, out) || InRun(code, 5, 6, 3, out) || InRun(code, 47, 48, 10, out) ||
      InRun(code, 50, 51, 12, out) || InRun(code, 78, 79, 136, out))
    return true;
  switch (code) {
    case 0: out.popup = 147; return true;
    case 3: out.popup = 15; return true;
    case 7: out = {5, ErrorFollowUp::ReturnLogin}; return true;
    case 8:
    case 60: out = {6, ErrorFollowUp::None, true}; return true;
    case 15: out.popup = 7; return true;
    case 20: out.popup = 8; return true;
    case 26: out.popup = 9; return true;
    case 27: out.popup = 51; return true;
    case 28: out.popup = 73; return true;
    // A known code that shows nothing: returning true with popup 0 keeps showErrorMessage from
    // logging it as unknown.
    case 33: out.popup = 0; return true;
    case 35: out.popup = 94; return true;
    case 37: out.popup = 74; return true;
    case 38:
    case 41: out.popup = 12; return true;
    case 40: out.popup = 95; return true;
    case 46: out = {72, ErrorFollowUp::BuyPower}; return true;
    case 49: out.popup = 4; return true;
    case 56: out.popup = 3; return true;
    case 57: out.popup = 14; return true;
    case 58: out.popup = 7; return true;
    case 59:
    case 61: out.popup = 24; return true;
    case 62: out.popup = 15; return true;
    case 63: out = {16, ErrorFollowUp::AskFriends}; return true;
    case 64: out.popup = 110; return true;
    case 65: out.popup = 17; return true;
    case 66: out.popup = 147; return true;
    case 67: out.popup = 101; return true;
    case 68: out.popup = 55; return true;
    case 74:
    case 75: out.popup = 138; return true;
    case 76: out.popup = 140; return true;
    case 77: out.popup = 151; return true;
    default: return false;
  }
}

}  // namespace

// For code 7 this shows popup 5, and its yes button then leads to the login scene.
void BoxManager::showErrorMessage(int32_t code) {
  ErrorBox box;
  if (!ErrorBoxOf(code, box)) {
    eng::Debug::LogError("Server error code without a message: " + std::to_string(code));
    return;
  }
  if (box.logFirst) eng::Debug::LogError("Server error code " + std::to_string(code));
  if (box.popup == 0) return;
  // Must come before the follow-up: showing the popup replaces the yes button, and a handler added
  // earlier would sit on the old box.
  showMessageByID(box.popup);
  switch (box.followUp) {
    case ErrorFollowUp::None: break;
    case ErrorFollowUp::ReturnLogin: AddYesHandler(&BoxManager::ReturnLoginScene); break;
    case ErrorFollowUp::BuyPower: AddYesHandler(&BoxManager::BuyPower); break;
    case ErrorFollowUp::AskFriends:
      // Unlike the other follow-ups this does not wait for a click: the message goes out as soon
      // as the popup is shown, and a root without a receiver is accepted.
      if (auto root = eng::GameObject::Find(MainUILogic::kRootName))
        root->SendMessage(MainUILogic::kOnFriendWindow, {}, eng::SendMessageOptions::DontRequireReceiver);
      break;
  }
}

// Adds to the handlers already on the button instead of replacing them. Does nothing without a yes
// button.
void BoxManager::AddYesHandler(ClickHandler handler) {
  if (yesButton) UIEventListener::Get(yesButton)->onClick.Add(handler);
}

// A failed search is not remembered, so a call made before the main window exists does not spoil
// later ones. Null when it cannot be found.
eng::Ref<MainUILogic> BoxManager::mainLogic() {
  if (!mainRoot) {
    if (auto root = eng::GameObject::Find(MainUILogic::kRootName)) mainRoot = root->GetComponent<MainUILogic>();
  }
  return mainRoot;
}

void BoxManager::GoShop(eng::Ref<eng::GameObject>) {
  if (auto logic = mainLogic())
    logic->OnShopWindow();
  else
    eng::Debug::LogError("The shop opens only in the main scene");
}

// The click is counted before the window lookup, so it counts even if the purchase window cannot
// open.
void BoxManager::GoRecharge(eng::Ref<eng::GameObject>) {
  PlayerPrefsX::CountUsage(kRechargeUsageId);
  if (auto logic = mainLogic())
    logic->OnPurchaseWindow();
  else
    eng::Debug::LogError("The currency purchase opens only in the main scene");
}

// Receives the result of the request sent by BuyPower. On success the top bar is told to refresh
// before the confirmation replaces the open box.
void BoxManager::BuyPowerDone(bool ok) {
  if (!ok) {
    eng::Debug::LogError("Buying stamina failed");
    return;
  }
  if (auto root = eng::GameObject::Find(MainUILogic::kRootName))
    root->SendMessage(MainUILogic::kRefreshTopBar, {}, eng::SendMessageOptions::DontRequireReceiver);
  showMessageByID(kBuyPowerDonePopup);
}

// The level is loaded only when another one is current; the log line is written in both cases.
void BoxManager::ReturnLoginScene(eng::Ref<eng::GameObject>) {
  auto game = GameManager::get_Instance();
  if (game->currentLevelName != SceneNames::LoginScene) game->LoadLevel(SceneNames::LoginScene);
  eng::Debug::Log("Back to the login scene");
}

// A balance equal to the price is enough. Below it no request is sent, and the yes button of the
// new popup leads to the currency purchase instead.
void BoxManager::BuyPower(eng::Ref<eng::GameObject>) {
  if (Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->dollar < kPowerPrice) {
    showMessageByID(kNotEnoughDiamondsPopup);
    AddYesHandler(&BoxManager::GoRecharge);
    return;
  }
  card_net::NetworkSender::Instance().buySth(&BoxManager::BuyPowerDone, kBuyPowerKind);
}
