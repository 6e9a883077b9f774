/*
 * Carries an account form's entry from its check to its answer. A check returns the first problem
 * as a number, which Show turns into a pop-up or a text. Submit encodes the name and password into
 * strings the form owns, and Send passes them to the network sender. For a login or a binding, the
 * answer goes through Succeeded, which reads the result code from the player object; the new
 * current account is then stored and the strings are wiped. The sender is shared, so a form must
 * rule out Busy before Submit, or it overwrites strings a pending answer needs.
 */
#include "player/login/VeloForms.h"

#include <algorithm>

#include "core/TextConvert.h"
#include "core/roots/BoxManager.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountManager.h"
#include "player/login/AccountNameSuffix.h"
#include "protocol/net/NetworkSender.h"
#include "screens/world/MainController.h"

namespace {

// What a user name's or a password's check result shows in the registration and binding forms;
// an empty field is each form's own first check.
int32_t NameShown(int32_t result) {
  // A result not listed counts as passed, so a new kind of refusal needs a case here and in
  // PasswordShown.
  switch (result) {
    case AccountManager::Empty: return 22;
    case AccountManager::TooShort: return 29;
    case AccountManager::TooLong: return 30;
    case AccountManager::BadCharacter: return VeloForms::kUserNameMessage;
    default: return VeloForms::kNothing;
  }
}

int32_t PasswordShown(int32_t result) {
  switch (result) {
    case AccountManager::Empty: return 23;
    case AccountManager::TooShort: return 33;
    case AccountManager::TooLong: return 34;
    case AccountManager::BadCharacter: return VeloForms::kPasswordMessage;
    default: return VeloForms::kNothing;
  }
}

}  // namespace

// Codes from -2 to 1 and 99 are settled first, then the table decides. Code 2 shows 41 for Login,
// 27 for GameBinding and 6 for Registration. kNothing does not mean success: Succeeded still
// returns false for an unlisted code.
int32_t VeloForms::ResultShown(Table table, int32_t code) {
  switch (code) {
    case -2: return table == Table::Login ? kBusyMessage : kNothing;
    case -1: return 24;
    case 0: return kNothing;
    case 1:
    case 99: return 26;
    default: break;
  }
  switch (table) {
    case Table::Login:
    case Table::Binding:
    case Table::GameBinding:
      if (code == 2) return table == Table::GameBinding ? 27 : 41;
      return code == 3 ? 152 : kNothing;
    case Table::Registration:
    case Table::GameRegistration:
      switch (code) {
        case 2: return 6;
        case 3: return 35;
        case 4: return 36;
        case 5: return 37;
        case 6:
        case 8: return 38;
        case 7: return 39;
        case 9: return table == Table::GameRegistration ? 40 : 66;
        default: return kNothing;
      }
  }
  return kNothing;
}

int32_t VeloForms::CommonCheck(std::string_view name, std::string_view password) {
  const int32_t n = AccountManager::CheckUsername(name);
  if (n == AccountManager::Empty) return 22;
  // Too short, too long and a bad character share one message here, where NameShown tells them
  // apart.
  if (n != AccountManager::Valid) return kUserNameMessage;
  const int32_t p = AccountManager::CheckPassword(password);
  if (p == AccountManager::Empty) return 23;
  if (p != AccountManager::Valid) return kPasswordMessage;
  return kNothing;
}

int32_t VeloForms::RegistrationCheck(std::string_view name, std::string_view password, std::string_view confirm,
                                     bool agreed) {
  if (const int32_t shown = NameShown(AccountManager::CheckUsername(name)); shown != kNothing) return shown;
  // Compared before the password's own rule: two different short passwords show 31, two equal ones
  // 33.
  if (password != confirm) return 31;
  if (const int32_t shown = PasswordShown(AccountManager::CheckPassword(password)); shown != kNothing) return shown;
  return agreed ? kNothing : 32;
}

int32_t VeloForms::GameBindingCheck(std::string_view name, std::string_view password) {
  // Both empty fields come before any rule, so a malformed name with an empty password shows 23,
  // not the name's fault.
  if (name.empty()) return 22;
  if (password.empty()) return 23;
  if (const int32_t shown = NameShown(AccountManager::CheckUsername(name)); shown != kNothing) return shown;
  return PasswordShown(AccountManager::CheckPassword(password));
}

int32_t VeloForms::GameRegistrationCheck(std::string_view name, std::string_view password, std::string_view confirm,
                                         bool agreed) {
  if (const int32_t shown = NameShown(AccountManager::CheckUsername(name)); shown != kNothing) return shown;
  // An empty confirmation shows 23 here, while RegistrationCheck shows 31 for it when the password
  // is filled.
  if (password.empty() || confirm.empty()) return 23;
  if (password != confirm) return 31;
  // The agreement comes before the password's rule: a short, confirmed password without agreement
  // shows 32 first, and 33 once agreed.
  if (!agreed) return 32;
  return PasswordShown(AccountManager::CheckPassword(password));
}

void VeloForms::Show(int32_t shown) {
  switch (shown) {
    case kNothing: return;
    case kUserNameMessage: BoxManager::showMessage(UserNameMessage(), std::string(UserNameMessageTitle)); return;
    case kPasswordMessage: BoxManager::showMessage(PasswordMessage(), std::string(PasswordMessageTitle)); return;
    case kBusyMessage: BoxManager::showMessage(std::string(AccountBusyText), std::string(AccountBusyTitle)); return;
    // Any other number is taken as a pop-up row, so a new negative message needs its own case
    // above.
    default: BoxManager::showMessageByID(shown);
  }
}

std::string VeloForms::UserNameMessage() {
  const std::string bounds[] = {std::to_string(base::Limits::kUserNameMinChars),
                                std::to_string(base::Limits::kUserNameMaxChars)};
  return TextConvert::Format(UserNameMessageText, bounds);
}

std::string VeloForms::PasswordMessage() {
  const std::string bounds[] = {std::to_string(base::Limits::kPasswordMinChars),
                                std::to_string(base::Limits::kPasswordMaxChars)};
  return TextConvert::Format(PasswordMessageText, bounds);
}

bool VeloForms::IsFullUserName(std::string_view name) { return name.find(AccountNameMarker) != std::string_view::npos; }

std::string VeloForms::FullUserName(std::string_view typed) {
  // The suffix is added without looking for one, so a name that is already full must not be
  // passed. An empty name gets none, or the checks could not report it as empty.
  return typed.empty() ? std::string() : std::string(typed) + std::string(AccountNameSuffix);
}

std::string VeloForms::GuestId() { return AccountManager::GuestIdForRequest(); }

bool VeloForms::InFlight() { return card_net::NetworkSender::Instance().busy; }

bool VeloForms::Busy() {
  if (!InFlight()) return false;
  BoxManager::showMessageByID(BoxManager::kWaitForAnswerPopup);
  return true;
}

std::string VeloForms::DecodedName(const Games::CharacterLogic::AccountInfo& account) {
  return Games::CharacterLogic::AccountInfo::Base64Decode(account.name).value_or(account.name);
}

void VeloForms::Forget(std::string& encodedName, std::string& encodedPassword) {
  // Overwritten first, so the freed buffer keeps no copy.
  for (std::string* text : {&encodedName, &encodedPassword}) {
    std::fill(text->begin(), text->end(), '\0');
    text->clear();
  }
}

void VeloForms::ForgetFormation() {
  Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->ClearBattleArraySet();
  MainController::flashWuLinOn = false;
}

void VeloForms::Send(Request request, const std::string& encodedName, const std::string& encodedPassword,
                     Answer answer) {
  auto& sender = card_net::NetworkSender::Instance();
  // A binding keeps the login in progress; the other two requests begin a new one before they are
  // sent.
  if (request != Request::Binding) AccountManager::BeginLogin();
  switch (request) {
    case Request::Login:
      sender.VeloLogin(std::move(answer), kLoginType, encodedName, encodedPassword, GuestId());
      return;
    case Request::Registration:
      sender.VeloLogin(std::move(answer), kRegisterType, encodedName, encodedPassword, GuestId());
      return;
    case Request::Binding:
      sender.BindVeloAccount(std::move(answer), kBindType, encodedName, encodedPassword, GuestId());
      return;
  }
}

void VeloForms::Submit(Request request, std::string_view name, std::string_view password, std::string& encodedName,
                       std::string& encodedPassword, Answer answer) {
  encodedName = Games::CharacterLogic::AccountInfo::Base64Encode(name);
  encodedPassword = Games::CharacterLogic::AccountInfo::Base64Encode(password);
  Send(request, encodedName, encodedPassword, std::move(answer));
  // With Busy ruled out by the caller, a busy sender means this request is out and its answer will
  // wipe the texts. An idle sender has no answer left to do so.
  if (!InFlight()) Forget(encodedName, encodedPassword);
}

bool VeloForms::Succeeded(bool ok, Table table) {
  if (!ok) return false;
  // Read only after ok, since a failed exchange brings no result code of its own.
  const int32_t code = Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->loginRetCode;
  if (code == 0) return true;
  Show(ResultShown(table, code));
  return false;
}

void VeloForms::LoginAnswered(bool ok, const eng::Ref<eng::GameObject>& form, OtherAccount other,
                              std::string& encodedName, std::string& encodedPassword) {
  if (Succeeded(ok, Table::Login)) {
    auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
    me->accountID = me->loginAccountId;
    const auto accounts = AccountManager::get_Instance();
    auto record = std::make_shared<Games::CharacterLogic::AccountInfo>(encodedName, me->loginAccountId);
    // Must run before SetCurAccount replaces the account it compares with. Encoded names are
    // compared, so logging in again under the same name keeps the formation, while having no
    // current account counts as a change.
    if (other == OtherAccount::ForgetFormation &&
        (!accounts->CurAccount() || accounts->CurAccount()->name != record->name)) {
      ForgetFormation();
    }
    accounts->SetCurAccount(std::move(record));
    if (form) form->SetActive(false);
    accounts->ShowCurAccountUI();
    BoxManager::showMessageByID(kLoginDonePopup);
  }
  // Wiped last, because the record and the comparison above use the encoded name.
  Forget(encodedName, encodedPassword);
}

void VeloForms::BindAnswered(bool ok, Table table, const eng::Ref<eng::GameObject>& form, std::string& encodedName,
                             std::string& encodedPassword) {
  if (Succeeded(ok, table)) {
    const auto accounts = AccountManager::get_Instance();
    // The record takes accountID, the id the player already has, where a login takes
    // loginAccountId from the answer.
    accounts->SetCurAccount(std::make_shared<Games::CharacterLogic::AccountInfo>(
        encodedName, Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->accountID));
    // A guest bound is a guest no more: a later guest gets a key of its own.
    accounts->GuestBound();
    if (form) form->SetActive(false);
    // Handlers run after the account is switched and the guest is dropped, so those that ask for
    // the current account find the bound one.
    accounts->onBindComplete.Invoke();
    BoxManager::showMessageByID(kBindDonePopup);
  }
  Forget(encodedName, encodedPassword);
}
