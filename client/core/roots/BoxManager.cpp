#include "core/roots/BoxManager.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "base/Limits.h"
#include "base/Ranges.h"
#include "core/PlayerPrefsX.h"
#include "core/SceneNames.h"
#include "core/TextConvert.h"
#include "core/roots/GameManager.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/MessageBoxController.h"
#include "core/roots/ResourceManager.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Reset.h"
#include "engine/Transform.h"
#include "ngui/UIEventListener.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserFriend.h"
#include "player/login/AccountManager.h"
#include "protocol/messages/MessageID.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"

namespace {

using MessageType = BoxManager::MessageType;

using ErrorFollowUp = BoxManager::ErrorFollowUp;

// Every static of the box service, reset in one statement.
struct State {
  eng::Ref<eng::GameObject> currentBox;
  eng::Ref<eng::GameObject> yesButton;
  eng::Ref<eng::GameObject> noButton;
  eng::Ref<eng::GameObject> shopButton;
  eng::Ref<eng::GameObject> updateButton;
  eng::Ref<eng::GameObject> sellButton;
  std::string inputText;
  eng::Ref<MainUILogic> mainRoot;
  // The ready-made handlers already on the yes button they were added to: a row's type and its
  // caller may both ask for the same one, and one tap must run it once.
  eng::Ref<eng::GameObject> handledYes;
  std::vector<void (*)(eng::Ref<eng::GameObject>)> yesHandlers;
  // The same as they were added to the button, so that they can be taken off again.
  std::vector<BoxManager::YesHandler> yesAdded;
  // The damaged-data message while it is up.
  eng::Ref<eng::GameObject> damagedBox;
};

State& TheState() {
  static State state;
  static const bool hooked = (eng::OnReset([] { state = {}; }), true);
  (void)hooked;
  return state;
}

// Builds the result by appending: an in-place replace trips g++ 12's -Wrestrict in Release.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  size_t at = text.find(from);
  if (at == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  size_t done = 0;
  for (; at != std::string::npos; at = text.find(from, done)) {
    out.append(text, done, at - done).append(to);
    done = at + from.size();
  }
  out.append(text, done, std::string::npos);
  text = std::move(out);
}

void ShowRow(int32_t popupId, std::span<const std::string> args) {
  const auto* row = QvGame::Table::TableManager::GetPopupByID(popupId);
  if (!row) {
    eng::Debug::LogError("No Popup row " + std::to_string(popupId));
    return;
  }
  const std::string content = args.empty() ? row->get_Content() : TextConvert::Format(row->get_Content(), args);
  int32_t kind = 0;
  try {
    kind = TextConvert::ParseInt32(TextConvert::Trim(row->get_Type()));
  } catch (const std::exception&) {
    eng::Debug::LogWarning("Popup row " + std::to_string(popupId) +
                           " has a kind that is not a number; shown as a message");
  }
  BoxManager::show(kind, content, row->get_Title());
}

// The damaged-data message's button lets it go before the box's own handler closes it.
void ReleaseDamagedBox(eng::Ref<eng::GameObject>) { TheState().damagedBox = nullptr; }

}  // namespace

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
  const std::array<std::string, 1> args{first};
  ShowRow(popupId, args);
}

void BoxManager::showMessageByID(int32_t popupId, const std::string& first, const std::string& second) {
  const std::array<std::string, 2> args{first, second};
  ShowRow(popupId, args);
}

void BoxManager::show(int32_t type, std::string text, const std::string& title) {
  ReplaceAll(text, kLineBreakMark, kLineBreak);
  switch (type) {
    case 1: return showConfirmMessage(text, title);
    case 2: return showBagFullBox(text, title);
    case 3: return showIfGuideBox(text, title);
    case 4: return showProcessMessage(text);
    case 5: return showWaitingBox(text);
    case kGoPurchase:
    case kGoShop: return showCustomConfirmBox(text, title, type);
    default: return showMessage(text, title);
  }
}

eng::Ref<MessageBoxController> BoxManager::OpenBox(MessageType type) {
  if (TheState().damagedBox) {
    eng::Debug::LogWarning("The " + std::string(MessageTypeName(type)) +
                           " box is not shown: the damaged-data message stays up until it is answered");
    return {};
  }
  // A missing prefab is logged by the loader and leaves the open box as it is.
  auto prefab =
      ResourceManager::get_Instance()->LoadObject(ResourceManager::PopUpFolder + std::string(MessageTypeName(type)));
  if (!prefab) return {};
  removeMessage();
  auto go = eng::Object::Instantiate(prefab);
  if (!go) return {};
  auto box = go->GetComponent<MessageBoxController>();
  if (!box) {
    eng::Debug::LogError("Pop-up prefab without a box controller: " + std::string(MessageTypeName(type)));
    eng::Object::Destroy(go);
    return {};
  }
  if (auto camera = eng::Camera::main())
    go->transform()->SetParent(camera->transform(), false);
  else
    eng::Debug::LogWarning("No main camera for the pop-up box");
  go->transform()->SetLocalScale(eng::Vector3::one());
  go->transform()->SetLocalPosition({0.0f, 0.0f, kBoxDepth});
  TheState().currentBox = go;
  return box;
}

void BoxManager::RecordYesNo(const MessageBoxController& box) {
  TheState().yesButton = box.yesButton;
  TheState().noButton = box.noButton;
}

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

void BoxManager::showCardInfoMessage(int32_t cardId, int32_t templateId) {
  if (auto box = OpenBox(MessageType::CardInfo)) box->initCardInfo(MessageType::CardInfo, cardId, templateId);
}

void BoxManager::showCardInfoMessage(std::shared_ptr<Games::LogicObject::UserCardItem> card) {
  if (auto box = OpenBox(MessageType::CardInfo)) box->initCardInfo(MessageType::CardInfo, std::move(card));
}

void BoxManager::showCardInfoMessage(const UserFriend& friendInfo) {
  if (auto box = OpenBox(MessageType::CardInfo)) box->initCardInfo(MessageType::CardInfo, friendInfo);
}

void BoxManager::showBagFullBox(const std::string& text, const std::string& title) {
  if (auto box = OpenBox(MessageType::BagFull)) {
    box->init(MessageType::BagFull, text, title);
    State& state = TheState();
    state.shopButton = box->shopButton;
    state.updateButton = box->updateButton;
    state.sellButton = box->sellButton;
    state.noButton = box->noButton;
  }
}

void BoxManager::showIfGuideBox(const std::string& text, const std::string& title) {
  if (auto box = OpenBox(MessageType::IfGuide)) {
    box->init(MessageType::IfGuide, text, title);
    RecordYesNo(*box);
  }
}

void BoxManager::showReviveMessage() {}

void BoxManager::WatchBuiltInTables() {
  QvGame::Table::TableManager::SetDamagedInstallHandler(&BoxManager::showDamagedData);
}

void BoxManager::showDamagedData(const std::string& fileName, const std::string& fault) {
  State& state = TheState();
  if (state.damagedBox) return;
  eng::Debug::LogError("Table file " + fileName + ": the built-in copy cannot be read (" + fault +
                       "); the player is told that the game's data is damaged and to install the game again");
  auto box = OpenBox(MessageType::Message);
  if (!box) return;
  state.damagedBox = box->gameObject();
  for (const auto& button : {box->yesButton, box->noButton})
    if (button) UIEventListener::Get(button)->onClick.Add(&ReleaseDamagedBox);
  std::string text(kDamagedDataText);
  ReplaceAll(text, kLineBreakMark, kLineBreak);
  box->init(MessageType::Message, text, std::string(kDamagedDataTitle));
  RecordYesNo(*box);
}

bool BoxManager::damagedDataShown() { return static_cast<bool>(TheState().damagedBox); }

bool BoxManager::boxToReadShown() {
  const auto box = getCurrentBox();
  if (!box) return false;
  const auto controller = box->GetComponent<MessageBoxController>();
  return !controller || (controller->getMessageType() != MessageType::WaitingBox &&
                         controller->getMessageType() != MessageType::Process);
}

eng::Ref<eng::GameObject> BoxManager::getYesButton() { return TheState().yesButton; }
eng::Ref<eng::GameObject> BoxManager::getNoButton() { return TheState().noButton; }
eng::Ref<eng::GameObject> BoxManager::getbuttonShop() { return TheState().shopButton; }
eng::Ref<eng::GameObject> BoxManager::getbuttonUpdate() { return TheState().updateButton; }
eng::Ref<eng::GameObject> BoxManager::getbuttonSell() { return TheState().sellButton; }
void BoxManager::setInputText(std::string text) { TheState().inputText = std::move(text); }
const std::string& BoxManager::getInputText() { return TheState().inputText; }
eng::Ref<eng::GameObject> BoxManager::getCurrentBox() { return TheState().currentBox; }

void BoxManager::removeMessage() {
  State& state = TheState();
  if (state.damagedBox && state.currentBox == state.damagedBox) return;
  if (state.currentBox) {
    eng::Object::Destroy(state.currentBox);
    state.currentBox = nullptr;
  }
  state.yesButton = nullptr;
  state.noButton = nullptr;
}

void BoxManager::removeWaitingMessage() {
  State& state = TheState();
  if (!state.currentBox) return;
  auto box = state.currentBox->GetComponent<MessageBoxController>();
  if (box && box->getMessageType() == MessageType::WaitingBox) {
    eng::Object::Destroy(state.currentBox);
    state.currentBox = nullptr;
  }
}

void BoxManager::ResetForTests() { TheState() = {}; }

void BoxManager::showCustomConfirmBox(const std::string& text, const std::string& title, int32_t type) {
  showConfirmMessage(text, title);
  if (type != kGoPurchase && type != kGoShop) return;
  const eng::Ref<eng::GameObject> yes = TheState().yesButton;
  if (!yes) return;
  if (auto icon = yes->transform()->Find(kYesIconChild)) {
    if (auto sprite = icon->GetComponent<UISprite>())
      sprite->SetSpriteName(std::string(type == kGoPurchase ? kPurchaseIconSprite : kShopIconSprite));
  }
  AddYesHandler(type == kGoPurchase ? &BoxManager::GoRecharge : &BoxManager::GoShop);
}

namespace {

constexpr int32_t kNoBound = -1;

// The server's error codes and their boxes, as runs of codes. A run of several codes maps to
// consecutive Popup rows from firstPopup (popupStep 1) or to the one row (popupStep 0). Codes
// in no run show the generic text that names them. A refusal of a
// value over its bound names the bound (base::Limits) in its row's {0}, and {1} when there
// are two.
struct ErrorRun {
  int32_t firstCode;
  int32_t lastCode;
  int32_t firstPopup;
  int32_t popupStep = 1;
  ErrorFollowUp followUp = ErrorFollowUp::None;
  bool logFirst = false;
  int32_t firstBound = kNoBound;
  int32_t secondBound = kNoBound;
};

constexpr ErrorRun kErrorRuns[] = {
    {0, 0, 147},
    {3, 3, 15},
    {5, 6, 3},
    {7, 7, 5, 1, ErrorFollowUp::ReturnLogin},
    {8, 8, 6, 1, ErrorFollowUp::None, true},
    {9, 14, 75, 1, ErrorFollowUp::AskBag},
    {15, 15, 7},
    {16, 19, 81},
    {20, 20, 8},
    {21, 25, 85},
    {26, 26, 9, 1, ErrorFollowUp::AskBag},
    {27, 27, 51},
    {28, 28, 73},
    {29, 32, 90},
    {35, 35, 94},
    {37, 37, 74},
    {38, 38, 12},
    {40, 40, 95},
    {41, 41, 12},
    {42, 45, 96},
    {46, 46, 72, 1, ErrorFollowUp::BuyPower},
    {47, 48, 10, 1, ErrorFollowUp::AskBag},
    {49, 49, 4},
    {50, 51, 12},
    {56, 56, 3},
    {57, 57, 14, 1, ErrorFollowUp::AskBag},
    {58, 58, 7},
    {59, 59, 24},
    {60, 60, 6, 1, ErrorFollowUp::None, true},
    {61, 61, 24},
    {62, 62, 15},
    {63, 63, 16, 1, ErrorFollowUp::AskFriends},
    {64, 64, 110},
    {65, 65, 17},
    {66, 66, 147},
    {67, 67, 101},
    {68, 68, 55},
    {69, 72, 141},
    {74, 75, 138, 0},
    {76, 76, 140},
    {77, 77, 151},
    {78, 79, 136},
    {80, 87, 163},
    // The local server's refusal of a game login to a bound account from a device that has not
    // logged in to it by its user name and password.
    {88, 88, 172},
    // The local game server's growth, sale, mail and friend refusals.
    {100, 102, 201, 1, ErrorFollowUp::AskBag},
    {103, 103, 8, 1, ErrorFollowUp::AskBag},
    {104, 105, 204},
    {106, 106, 58},
    {107, 108, 206, 1, ErrorFollowUp::AskFriends},
    // Its refusals of a value over its bound, and of an account name or password its rule
    // refuses; an applicant's own full friend list.
    {110, 110, 210, 1, ErrorFollowUp::None, false, base::Limits::kNameChars},
    {111, 111, 211, 1, ErrorFollowUp::None, false, base::Limits::kMailChars},
    {112, 112, 212, 1, ErrorFollowUp::None, false, base::Limits::kSearchChars},
    {113, 113, 213, 1, ErrorFollowUp::None, false, base::Limits::kGiftCodeChars},
    {114, 114, 214, 1, ErrorFollowUp::None, false, base::Limits::kUserNameMinChars, base::Limits::kUserNameMaxChars},
    {115, 115, 215, 1, ErrorFollowUp::None, false, base::Limits::kPasswordMinChars, base::Limits::kPasswordMaxChars},
    {116, 116, 216},
    // A draw that needs more room than the bag has, and an activity stage with no runs left: the
    // client's bag or stage list was out of date.
    {160, 161, 262, 1, ErrorFollowUp::AskBag},
    // A server that does not open the account for this device, on a request after the login:
    // the session ends at the login, every saved account kept (the login's own box below).
    {150, 150, 311, 1, ErrorFollowUp::EndSessionAtLogin},
    // The local server's refusals of what would take the money, the diamonds or a held count
    // past the top of its range: the client's figures were behind the server's.
    {280, 280, 280, 1, ErrorFollowUp::AskBag, false, base::Ranges::kMoney.max},
    {281, 281, 281, 1, ErrorFollowUp::AskBag, false, base::Ranges::kDiamonds.max},
    {282, 282, 282, 1, ErrorFollowUp::AskBag, false, base::Ranges::kCount.max},
    // A stage's fight asked for ahead of or behind the one the server has the stage at: the battle
    // scene leaves the fight once the box is closed.
    {290, 290, 290},
    // Its refusals of a name the names rule refuses, of a mail past the sender's share of a
    // mailbox, of a friend or mail request before the player has a name, and of a fight too large
    // to keep.
    {330, 330, 330},
    {331, 331, 331, 1, ErrorFollowUp::None, false, base::Limits::kMailsPerSender},
    {332, 333, 332},
};

// The login's own boxes: what the player can do about a refused login, and a login text where
// the table's box speaks of another request.
struct LoginErrorBox {
  int32_t code;
  int32_t popup;
  ErrorFollowUp followUp = ErrorFollowUp::None;
};
constexpr int32_t kLoginRequest = static_cast<int32_t>(kelgame::message::MessageID::CSLogin);
constexpr LoginErrorBox kLoginErrors[] = {
    {0, 313},
    // This device cannot open the account on this server: a new guest, or the account login.
    {150, 310, ErrorFollowUp::ChooseGuestOrLogin},
};

}  // namespace

std::optional<BoxManager::ErrorBox> BoxManager::ErrorBoxOf(int32_t code, int32_t requestId) {
  if (requestId == kLoginRequest) {
    for (const LoginErrorBox& login : kLoginErrors)
      if (login.code == code) return ErrorBox{login.popup, login.followUp, false, {}};
  }
  for (const ErrorRun& run : kErrorRuns) {
    if (code < run.firstCode || code > run.lastCode) continue;
    const int32_t popup = run.firstPopup + run.popupStep * (code - run.firstCode);
    ErrorBox box{popup, run.followUp, run.logFirst, {}};
    for (const int32_t bound : {run.firstBound, run.secondBound})
      if (bound != kNoBound) box.args.push_back(std::to_string(bound));
    return box;
  }
  return std::nullopt;
}

void BoxManager::showErrorMessage(int32_t code, int32_t requestId) {
  const std::optional<ErrorBox> found = ErrorBoxOf(code, requestId);
  // The request has ended without its callback: a bare screen would leave the player guessing.
  // The receiver's error line has named the code already.
  if (!found || !QvGame::Table::TableManager::GetPopupByID(found->popup)) {
    eng::Debug::LogWarning("Server error code without a message: " + std::to_string(code) +
                           (found ? " (no Popup row " + std::to_string(found->popup) + ")" : std::string()) +
                           "; the generic text names it");
    showMessageByID(kUnknownErrorPopup, std::to_string(code));
    return;
  }
  const ErrorBox& box = *found;
  if (box.logFirst) eng::Debug::LogError("Server error code " + std::to_string(code));
  switch (box.args.size()) {
    case 0: showMessageByID(box.popup); break;
    case 1: showMessageByID(box.popup, box.args[0]); break;
    default: showMessageByID(box.popup, box.args[0], box.args[1]); break;
  }
  switch (box.followUp) {
    case ErrorFollowUp::None: break;
    case ErrorFollowUp::ReturnLogin: AddYesHandler(&BoxManager::ReturnLoginScene); break;
    case ErrorFollowUp::BuyPower: AddYesHandler(&BoxManager::BuyPower); break;
    case ErrorFollowUp::AskFriends: AddYesHandler(&BoxManager::AskFriendsAgain); break;
    case ErrorFollowUp::ChooseGuestOrLogin:
      AddYesHandler(&AccountManager::NewGuestChosen);
      if (const auto no = getNoButton()) UIEventListener::Get(no)->onClick += &AccountManager::AccountLoginChosen;
      break;
    case ErrorFollowUp::EndSessionAtLogin: AddYesHandler(&AccountManager::EndSessionAtLogin); break;
    case ErrorFollowUp::AskBag: {
      // In a lesson the window shown again would take the lesson a step on as if the request had
      // passed; a refused lesson stays where it is, and the next login starts it anew.
      const auto game = GameManager::get_Instance();
      if (game && game->isGuideMode()) break;
      if (auto logic = mainLogic()) logic->ReloadPlayerData();
      break;
    }
  }
}

void BoxManager::AddYesHandler(ClickHandler handler) {
  State& state = TheState();
  if (!state.yesButton) return;
  if (state.handledYes.get() != state.yesButton.get()) {
    state.handledYes = state.yesButton;
    state.yesHandlers.clear();
    state.yesAdded.clear();
  }
  if (std::find(state.yesHandlers.begin(), state.yesHandlers.end(), handler) != state.yesHandlers.end()) return;
  state.yesHandlers.push_back(handler);
  state.yesAdded.emplace_back(handler);
  UIEventListener::Get(state.yesButton)->onClick.Add(state.yesAdded.back());
}

void BoxManager::replaceYesHandlers(YesHandler handler) {
  State& state = TheState();
  if (!state.yesButton) return;
  auto listener = UIEventListener::Get(state.yesButton);
  if (state.handledYes.get() == state.yesButton.get())
    for (const YesHandler& added : state.yesAdded) listener->onClick.Remove(added);
  state.handledYes = state.yesButton;
  state.yesHandlers.clear();
  state.yesAdded.clear();
  listener->onClick.Add(std::move(handler));
}

eng::Ref<MainUILogic> BoxManager::mainLogic() {
  State& state = TheState();
  if (!state.mainRoot) state.mainRoot = MainUILogic::Find("BoxManager");
  return state.mainRoot;
}

void BoxManager::GoShop(eng::Ref<eng::GameObject>) {
  if (auto logic = mainLogic())
    logic->OnShopWindow();
  else
    eng::Debug::LogError("The shop opens only in the main scene");
}

void BoxManager::GoRecharge(eng::Ref<eng::GameObject>) {
  PlayerPrefsX::CountUsage(kRechargeUsageId);
  if (auto logic = mainLogic())
    logic->OnPurchaseWindow();
  else
    eng::Debug::LogError("The currency purchase opens only in the main scene");
}

void BoxManager::BuyPowerDone(bool ok) {
  if (!ok) {
    eng::Debug::LogError(std::string(kBuyPowerFailedLine));
    return;
  }
  if (auto root = MainUILogic::FindRoot("BoxManager"))
    root->SendMessage(MainUILogic::kRefreshTopBar, {}, eng::SendMessageOptions::DontRequireReceiver);
  showMessageByID(kBuyPowerDonePopup);
}

void BoxManager::ReturnLoginScene(eng::Ref<eng::GameObject>) {
  auto game = GameManager::get_Instance();
  if (game->currentLevelName != SceneNames::LoginScene) game->LoadLevel(SceneNames::LoginScene);
  eng::Debug::Log("Back to the login scene");
}

void BoxManager::AskFriendsAgain(eng::Ref<eng::GameObject>) {
  if (auto root = MainUILogic::FindRoot("BoxManager"))
    root->SendMessage(MainUILogic::kOnFriendWindow, {}, eng::SendMessageOptions::DontRequireReceiver);
}

void BoxManager::BuyPower(eng::Ref<eng::GameObject>) {
  if (Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->dollar < kPowerPrice) {
    showMessageByID(kNotEnoughDiamondsPopup);
    AddYesHandler(&BoxManager::GoRecharge);
    return;
  }
  card_net::NetworkSender::Instance().buySth(&BoxManager::BuyPowerDone, kBuyPowerKind);
}
