#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/Limits.h"
#include "engine/GameObject.h"
#include "player/login/AccountInfo.h"
#include "protocol/net/NetworkSender.h"

// What the account forms of both scenes share: their input checks, their result-code tables,
// the full user name and the guest id they send, the sending of the encoded texts and the
// replies that log in or bind. Main thread only.
class VeloForms {
 public:
  // Request types of NetworkSender::VeloLogin and BindVeloAccount.
  static constexpr int32_t kLoginType = 1;
  static constexpr int32_t kRegisterType = card_net::NetworkSender::kRegisterLogin;
  static constexpr int32_t kBindType = 1;

  // The result-code table a reply is read by.
  enum class Table {
    Login,             // the login form, the picker and the registration's follow-up login
    Registration,      // the login scene's registration form
    Binding,           // the login scene's binding form, and the game's registration bind
    GameBinding,       // the game's binding window
    GameRegistration,  // the game's registration window
  };

  // What a check or a result shows: a Popup row (> 0), one of the messages below, or nothing.
  static constexpr int32_t kNothing = 0;
  static constexpr int32_t kUserNameMessage = -1;
  static constexpr int32_t kPasswordMessage = -2;
  static constexpr int32_t kBusyMessage = -3;

  static constexpr int32_t kLoginDonePopup = 65;
  static constexpr int32_t kBindDonePopup = 25;

  // The bounds of the forms' fields: room past the longest valid entry, so that an over-long
  // one is refused by the form's own check, never cut down to a valid name or password.
  static constexpr int32_t kFieldRoom = 16;
  static constexpr int32_t kNameFieldLimit = base::Limits::kUserNameMaxChars + kFieldRoom;       // a bare user name
  static constexpr int32_t kFullNameFieldLimit = base::Limits::kFullUserNameChars + kFieldRoom;  // with its domain
  static constexpr int32_t kPasswordFieldLimit = base::Limits::kPasswordMaxChars + kFieldRoom;

  // What a form sends: a login or a registration (NetworkSender::VeloLogin) or a binding of the
  // guest account (NetworkSender::BindVeloAccount), each with the guest id.
  enum class Request { Login, Registration, Binding };
  using Answer = std::function<void(bool ok)>;

  // A reply callback that reaches the form only while it exists.
  template <class Form>
  static Answer To(Form* form, void (Form::*handler)(bool)) {
    return [self = eng::Ref<Form>(form), handler](bool ok) {
      if (self) ((*self).*handler)(ok);
    };
  }
  // Encodes the name and password into the form's texts and sends them; when nothing went out
  // (a request already in flight) the texts are forgotten at once, else the reply forgets them.
  static void Submit(Request request, std::string_view name, std::string_view password, std::string& encodedName,
                     std::string& encodedPassword, Answer answer);
  // Sends the texts a form already holds encoded (a registration's follow-up request).
  static void Send(Request request, const std::string& encodedName, const std::string& encodedPassword, Answer answer);
  // A reply read by `table`: true on success (0); otherwise the code's pop-up or message shows,
  // and nothing for a failed exchange (the network layer has shown it).
  [[nodiscard]] static bool Succeeded(bool ok, Table table);

  // Whether a login as another account than the current one forgets the leaving one's formation.
  enum class OtherAccount { KeepFormation, ForgetFormation };
  // The reply of the login form or the picker: on success the account logged in becomes the
  // current one, the form hides, the current-account panel and pop-up kLoginDonePopup show.
  // The texts are forgotten either way.
  static void LoginAnswered(bool ok, const eng::Ref<eng::GameObject>& form, OtherAccount other,
                            std::string& encodedName, std::string& encodedPassword);
  // The reply of a binding form read by `table`: on success the bound account becomes the
  // current one, the saved guest id goes, `form` hides when there is one (the game's window
  // stays), the bind-complete handlers run and pop-up kBindDonePopup shows. The texts are
  // forgotten either way.
  static void BindAnswered(bool ok, Table table, const eng::Ref<eng::GameObject>& form, std::string& encodedName,
                           std::string& encodedPassword);

  // The Popup row or message of a result code; success (0) shows nothing here.
  static int32_t ResultShown(Table table, int32_t code);
  // The forms' checks, each in its order, of the user name as it is sent (the full name) and
  // the password: one rule for all of them and for the server (AccountManager::CheckUsername
  // and CheckPassword, base::AccountRule), so that no form takes a name or password another
  // refuses. The check of the login, picker and binding forms:
  static int32_t CommonCheck(std::string_view name, std::string_view password);
  // The login scene's registration check.
  static int32_t RegistrationCheck(std::string_view name, std::string_view password, std::string_view confirm,
                                   bool agreed);
  // The game's registration check.
  static int32_t GameRegistrationCheck(std::string_view name, std::string_view password, std::string_view confirm,
                                       bool agreed);
  // The game's binding check: the empty fields first.
  static int32_t GameBindingCheck(std::string_view name, std::string_view password);
  // Shows what a check or result gave; nothing for kNothing.
  static void Show(int32_t shown);
  // The texts of kUserNameMessage and kPasswordMessage, naming the rule's bounds.
  static std::string UserNameMessage();
  static std::string PasswordMessage();

  // The user name of a saved record as the player typed it; the stored text when it is not in
  // the login encoding.
  static std::string DecodedName(const Games::CharacterLogic::AccountInfo& account);
  // Clears a form's encoded texts once its exchange is over.
  static void Forget(std::string& encodedName, std::string& encodedPassword);

  // The saved formation and the main screen's pending stage pulse belong to the account that
  // leaves: a logout, or a login as another account, clears them.
  static void ForgetFormation();

  static bool IsFullUserName(std::string_view name);
  // The typed name with the account system's suffix; an empty name stays empty.
  static std::string FullUserName(std::string_view typed);
  // The guest account the forms name, empty when none is saved.
  static std::string GuestId();
  // A request is in flight: a press then sends nothing, and the player is told to wait for its
  // answer (the form's texts belong to the request that flies). Busy tells; InFlight only says.
  static bool Busy();
  static bool InFlight();
};
