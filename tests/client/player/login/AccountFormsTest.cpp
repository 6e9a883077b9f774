/*
 * Drives the account windows of the login scene by typing and tapping against a local game server,
 * and checks the box shown, the requests the server received and the account state that is saved.
 * AccountFormsTest starts the server and boots the scene, and its helpers type, tap, wait for the
 * sender to fall idle and read the box. Where a test needs a particular answer, a stored reply or
 * a fault is placed before the press that uses it; other requests get the server's own answer.
 * After each of these tests the destructor searches the log and both data folders for the
 * password. AccountRuleTest needs no scene and calls the checks directly.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "GameServer.h"
#include "LoginWorld.h"
#include "base/AccountRule.h"
#include "core/SceneNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CoreScenes.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/HierarchyDump.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scenes.h"
#include "engine/Transform.h"
#include "ngui/UICheckbox.h"
#include "ngui/UIInput.h"
#include "ngui/UILabel.h"
#include "ngui/UIPopupList.h"
#include "player/FormationKeys.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountManager.h"
#include "player/login/AccountNameSuffix.h"
#include "player/login/LoginPrefabs.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"
#include "player/login/VeloAccounts.h"
#include "player/login/VeloBind.h"
#include "player/login/VeloForms.h"
#include "player/login/VeloLogin.h"
#include "player/login/VeloManager.h"
#include "player/login/VeloRegister.h"
#include "protocol/messages/CSBindAccount.h"
#include "protocol/messages/CSLogin.h"
#include "protocol/messages/MessageID.h"
#include "protocol/messages/SCBindAccount.h"
#include "protocol/messages/SCLoginRet.h"
#include "protocol/net/NetPrefKeys.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"

namespace account_forms_test {
namespace {

namespace msg = kelgame::message;
using Games::CharacterLogic::AccountInfo;
using ID = msg::MessageID;
using eng::PlayerPrefs;

// Has to satisfy the form rules, since successful registrations use it, and be unusual enough that
// finding it in a file or a log line can only mean it was written there.
constexpr const char* kPassword = "pa55word";

// An id without a row gives an empty text, so looking up an unknown code does not dereference
// null.
std::string PopupText(int32_t id) {
  const auto* row = QvGame::Table::TableManager::GetPopupByID(id);
  return row ? row->get_Content() : std::string();
}

// What a check or a result shows, as the player reads it.
std::string ShownText(int32_t shown) {
  // The named constants mark texts that do not come from the pop-up table; any other value is
  // taken as a row id, such as 22 for an empty name.
  switch (shown) {
    case VeloForms::kNothing: return "";
    case VeloForms::kUserNameMessage: return VeloForms::UserNameMessage();
    case VeloForms::kPasswordMessage: return VeloForms::PasswordMessage();
    case VeloForms::kBusyMessage: return std::string(AccountBusyText);
    default: return PopupText(shown);
  }
}

// The process id keeps test runs side by side apart. Tests within one process get the same path,
// so the folder is emptied first, or one test would start with the files of the one before.
std::filesystem::path Folder(const char* what) {
  const auto path = std::filesystem::temp_directory_path() / (std::string(what) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

ServerOptions Options(const std::filesystem::path& data) {
  ServerOptions options;
  // Without the variable the tables are looked for under the working directory.
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
  options.readyGuest = true;
  options.dataDir = data.string();
  return options;
}

// The login scene booted against the local game server, on data folders of the test's own so
// that the preference file and the server's player files can be searched afterwards.
class AccountFormsTest : public ::testing::Test {
 protected:
  AccountFormsTest()
      : serverData(Folder("account-forms-server")),
        server(Options(serverData)),
        world(server.BaseUrl(), Folder("account-forms-client")) {
    // The switch and both scene registrations come before Boot, which loads the login scene.
    ServerListDownloader::useResUpdate = false;
    CoreScenes::Register();
    // A login that goes through loads MainScene; here that scene holds nothing but a tagged main
    // camera, enough to see that it was reached.
    eng::Scenes::Register(SceneNames::MainScene, [] {
      auto camera = eng::GameObject::Create("Main Camera");
      camera->SetTag(eng::Camera::kMainCameraTag);
      camera->AddComponent<eng::Camera>();
    });
    world.Boot(SceneNames::LoginScene);
    // Tests start with the login window open. An EXPECT is used because the ASSERT macros contain
    // a return, which a constructor does not accept.
    EXPECT_TRUE(world.StepUntil([&] { return Accounts()->loginUI && Accounts()->loginUI->activeSelf(); }, 5.0f));
  }
  ~AccountFormsTest() override {
    // The password and its encodings are nowhere the game or the server writes.
    EXPECT_TRUE(PlayerPrefs::Save());
    // The first eight characters of the encoding are searched for as well, which catches a copy
    // that was cut short.
    const std::vector<std::string> secrets = {kPassword, AccountInfo::Base64Encode(kPassword),
                                              AccountInfo::Base64Encode(kPassword).substr(0, 8)};
    for (const auto& entry : eng::Debug::Entries()) {
      for (const auto& secret : secrets) EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
    }
    // Both sides are searched: the client's folder with the preference file and the server's with
    // its player files. The preferences were saved just above so that values held in memory are on
    // disk by now.
    for (const auto& folder : {world.data(), serverData}) {
      for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
        if (!file.is_regular_file()) continue;
        // Binary mode reads the bytes as they are, so files that are not text are searched too.
        std::ifstream in(file.path(), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const auto& secret : secrets) EXPECT_EQ(content.find(secret), std::string::npos) << file.path();
      }
    }
    std::filesystem::remove_all(serverData);
  }

  static eng::Ref<AccountManager> Accounts() { return AccountManager::get_Instance(); }
  template <class T>
  static eng::Ref<T> Form(const eng::Ref<eng::GameObject>& window) {
    // A missing window and a missing component both give an empty reference, so one ASSERT_TRUE at
    // the caller covers the two.
    return window ? window->GetComponent<T>() : eng::Ref<T>();
  }
  // Typing leaves the field unfocused, as leaving it does.
  void Type(const eng::Ref<UIInput>& input, const std::string& text) {
    // A failed ASSERT leaves this helper only, not the test that called it.
    ASSERT_TRUE(input);
    input->SetSelected(true);
    input->SetText(text);
    // The step runs while the field still has the focus. None follows the unfocusing, so a test
    // that expects a reaction to leaving the field has to step once more.
    world.Step();
    input->SetSelected(false);
  }
  bool Tap(const eng::Ref<eng::GameObject>& window, std::string_view child) {
    // The child may be a path with slashes. A null window or an unknown child gives false instead
    // of a crash, so callers assert on the result.
    const auto found = window ? window->transform()->Find(child) : nullptr;
    return found && world.Tap(found->gameObject());
  }
  bool Settle() {
    // This also holds when nothing was sent. It shows that no request is pending, not that one was
    // made, which is why tests count requests separately.
    return world.StepUntil([] { return !card_net::NetworkSender::Instance().busy; }, 30.0f);
  }
  // The box's text, then the box closed.
  std::string TakeBox() {
    // The text is read before the box is closed, and the step afterwards lets the closing take
    // effect before the next tap.
    const std::string text = LoginWorld::OpenBoxText();
    if (BoxManager::getCurrentBox()) world.Tap(BoxManager::getYesButton());
    world.Step();
    return text;
  }
  std::vector<msg::CSLogin> AccountLogins() const {
    std::vector<msg::CSLogin> out;
    for (const auto& r : server.Requests()) {
      if (r.messageId != static_cast<int32_t>(ID::CSLogin)) continue;
      msg::CSLogin login;
      login.ParseFrom(std::vector<uint8_t>(r.body.begin(), r.body.end()));
      // A CSLogin without a type is left out, so a game login of that kind is not counted as a
      // request of an account form.
      if (login.HasType()) out.push_back(login);
    }
    return out;
  }
  size_t SentCount(ID id) const {
    size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& r : server.Requests()) n += r.messageId == static_cast<int32_t>(id);
    return n;
  }
  // A maker account made on the server as a registration makes it.
  int64_t Register(const std::string& fullName) {
    // 0 means no answer yet, and is also what the caller gets if the wait runs out.
    int64_t id = 0;
    // The sender is called directly, past the forms, so nothing completes or checks the name: the
    // caller has to pass it with its suffix.
    card_net::NetworkSender::Instance().VeloLogin(
        [&](bool) { id = Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->loginAccountId; }, VeloForms::kRegisterType,
        AccountInfo::Base64Encode(fullName), AccountInfo::Base64Encode(kPassword), "");
    EXPECT_TRUE(world.StepUntil([&] { return id != 0; }, 30.0f));
    world.Step();
    return id;
  }
  void StoreReply(ID request, ID replyId, const std::vector<uint8_t>& body) {
    // Good for one request. It has to be placed right before the press it is meant for, and the
    // request after that reaches the server's own logic again.
    server.SetFault(static_cast<int32_t>(request), Fault::Stored(static_cast<int32_t>(replyId), body).Times(1));
  }

  std::filesystem::path serverData;
  // The order of these members matters: they are built from top to bottom, the server needs its
  // folder and the world needs the server's address.
  GameServer server;
  LoginWorld world;
};

// Whatever one account form takes, the others and the server take too, so that an account
// made in one can be entered by the others: the in-game registration and binding once took
// names and passwords that the login form refuses.
TEST(AccountRuleTest, EveryFormAndTheServerTakeTheSameNamesAndPasswords) {
  struct Case {
    std::string typed, password;  // the name as typed in a form that adds the suffix
    bool taken;
  };
  // Sixteen characters are the longest name and password taken here, seventeen are refused. The
  // refused rows cover a capital, a space in either entry, a one-letter name, a second @ part and
  // bytes outside ASCII.
  for (const Case& c : std::vector<Case>{
           {"walker", "pass", true},
           {"abcde_12", "pass1234", true},
           {"abcdefghijklmnop", "abcdefghijklmnop", true},
           {"Walker", "pass", false},
           {"bob smith", "pass", false},
           {"bobsmith", "pa ss", false},
           {"a", "a", false},
           {"abcdefghijklmnopq", "pass", false},
           {"bob@x", "pass", false},
           {"abc\xff\xfe", "pass", false},
           {"abcde", "pa\xc3ss", false},
       }) {
    SCOPED_TRACE(c.typed + " / " + c.password);
    const std::string full = VeloForms::FullUserName(c.typed);
    const auto takes = [&](int32_t shown) { return shown == VeloForms::kNothing; };
    // The confirmation repeats the password and the agreement is given, so the name and the
    // password alone decide the answer.
    EXPECT_EQ(takes(VeloForms::GameRegistrationCheck(full, c.password, c.password, true)), c.taken);
    EXPECT_EQ(takes(VeloForms::GameBindingCheck(full, c.password)), c.taken);
    EXPECT_EQ(takes(VeloForms::RegistrationCheck(full, c.password, c.password, true)), c.taken);
    // The login form, the picker and the login scene's binding form.
    EXPECT_EQ(takes(VeloForms::CommonCheck(full, c.password)), c.taken);
    // The shared rule judges name and password separately. Both must be valid to match the single
    // answer of a form, so a good name with a bad password counts as refused.
    EXPECT_EQ(base::AccountRule::CheckUserName(full) == base::AccountRule::Valid &&
                  base::AccountRule::CheckPassword(c.password) == base::AccountRule::Valid,
              c.taken);
  }
}

TEST_F(AccountFormsTest, ChecksShowTheirMessageAndSendNothing) {
  const auto login = Form<VeloLogin>(Accounts()->loginUI);
  ASSERT_TRUE(login);
  struct Case {
    std::string name, password;
    int32_t shown;
  };
  // Numbers are pop-up ids and the named constants are the forms' own texts. The name needs at
  // least five characters before the @, so abcd fails and abcde passes; the password abc is one
  // character short.
  for (const Case& c : std::vector<Case>{
           {"", kPassword, 22},
           {"abcd", kPassword, VeloForms::kUserNameMessage},
           {"Abcde@velo.com", kPassword, VeloForms::kUserNameMessage},
           {"abcdefghijklmnopq@velo.com", kPassword, VeloForms::kUserNameMessage},
           {"abcde@velo.com", "", 23},
           {"abcde@velo.com", "abc", VeloForms::kPasswordMessage},
           {"abcde@velo.com", "pass word", VeloForms::kPasswordMessage},
       }) {
    Type(login->nameInput, c.name);
    Type(login->passwordInput, c.password);
    ASSERT_TRUE(Tap(Accounts()->loginUI, VeloLogin::LoginButtonChild));
    // Taking the box also closes it, which frees the form for the next row's tap.
    EXPECT_EQ(TakeBox(), ShownText(c.shown)) << c.name << " / " << c.password;
    EXPECT_EQ(login->passwordInput->text(), c.password);  // kept as typed
  }

  ASSERT_TRUE(Tap(Accounts()->loginUI, VeloLogin::RegisterButtonChild));
  const auto reg = Form<VeloRegister>(Accounts()->registerUI);
  ASSERT_TRUE(reg);
  // Opening the registration form closes the login form.
  EXPECT_FALSE(Accounts()->loginUI->activeSelf());
  struct RegCase {
    std::string name, password, confirm;
    bool agree;
    int32_t shown;
  };
  // The rows walk through the checks: name empty, too short, too long, wrong characters, then the
  // password, then the agreement. Two empty passwords agree with each other, so they pass the
  // mismatch check and get 23 for being empty, not 31.
  for (const RegCase& c : std::vector<RegCase>{
           {"", "pass", "pass", true, 22},
           {"abcd", "pass", "pass", true, 29},
           {"abcdefghijklmnopq", "pass", "pass", true, 30},
           {"abc de", "pass", "pass", true, VeloForms::kUserNameMessage},
           // The mismatch comes before a short password.
           {"abcde", "ab", "abc", true, 31},
           {"abcde", "", "", true, 23},
           {"abcde", "ab", "ab", true, 33},
           {"abcde", "abcdefghijklmnopq", "abcdefghijklmnopq", true, 34},
           {"abcde", "pa's", "pa's", true, VeloForms::kPasswordMessage},
           {"abcde", "pass", "pass", false, 32},
       }) {
    Type(reg->nameInput, c.name);
    Type(reg->passwordInput, c.password);
    Type(reg->confirmInput, c.confirm);
    // The checkbox keeps its state from row to row, so it is tapped only where the row wants the
    // other state.
    if (reg->agreeCheckbox->isChecked() != c.agree) {
      ASSERT_TRUE(Tap(Accounts()->registerUI, VeloRegister::AgreeCheckboxChild));
    }
    ASSERT_TRUE(Tap(Accounts()->registerUI, VeloRegister::RegisterButtonChild));
    EXPECT_EQ(TakeBox(), ShownText(c.shown)) << c.name << " / " << c.password << " / " << c.confirm;
  }
  // Every row above was refused on the client, so the server must have seen neither a login, a
  // registration nor a binding.
  EXPECT_TRUE(AccountLogins().empty());
  EXPECT_EQ(SentCount(ID::CSBindAccount), 0u);
}

// A pasted 100,000 characters are cut at the field's bound, past the longest valid entry, and
// refused by the form's own too-long check: no crash, nothing sent.
TEST_F(AccountFormsTest, AHundredThousandCharactersAreRefusedAsTooLongInEveryForm) {
  const std::string huge(100000, 'a');
  // The picker's row types just a password; the name has to come from a saved account, so one is
  // added before the windows are shown.
  Accounts()->AddAcount(std::make_shared<AccountInfo>(AccountInfo::Base64Encode("abcde@velo.com"), 5));
  Accounts()->ShowRegisterUI();
  Accounts()->ShowAccountManageUI();
  Accounts()->ShowAccountBindUI();
  // All four windows are shown once so that they and their components exist for the table below,
  // which keeps references to them.
  Accounts()->ShowLoginUI();
  world.Step();
  const auto login = Form<VeloLogin>(Accounts()->loginUI);
  const auto picker = Form<VeloManager>(Accounts()->manageUI);
  const auto reg = Form<VeloRegister>(Accounts()->registerUI);
  const auto bind = Form<VeloBind>(Accounts()->bindUI);
  // The table dereferences all four forms, so a missing one has to end the test here.
  ASSERT_TRUE(login && picker && reg && bind);
  struct Case {
    const char* what;
    eng::Ref<eng::GameObject> window;
    std::vector<std::pair<eng::Ref<UIInput>, std::string>> typed;
    std::string_view button;
    int32_t shown;
  };
  // One entry per row is oversized, in the registration row together with its confirmation so that
  // the mismatch check does not answer first. The registration form has its own too-long messages,
  // 30 and 34; the other forms show their general name or password text.
  for (const Case& c : std::vector<Case>{
           {"login name",
            Accounts()->loginUI,
            {{login->nameInput, huge}, {login->passwordInput, kPassword}},
            VeloLogin::LoginButtonChild,
            VeloForms::kUserNameMessage},
           {"login password",
            Accounts()->loginUI,
            {{login->nameInput, "abcde@velo.com"}, {login->passwordInput, huge}},
            VeloLogin::LoginButtonChild,
            VeloForms::kPasswordMessage},
           {"picker password",
            Accounts()->manageUI,
            {{picker->passwordInput, huge}},
            VeloManager::LoginButtonChild,
            VeloForms::kPasswordMessage},
           {"registration name",
            Accounts()->registerUI,
            {{reg->nameInput, huge}, {reg->passwordInput, kPassword}, {reg->confirmInput, kPassword}},
            VeloRegister::RegisterButtonChild,
            30},
           {"registration password",
            Accounts()->registerUI,
            {{reg->nameInput, "abcde"}, {reg->passwordInput, huge}, {reg->confirmInput, huge}},
            VeloRegister::RegisterButtonChild,
            34},
           {"binding name",
            Accounts()->bindUI,
            {{bind->nameInput, huge}, {bind->passwordInput, kPassword}},
            VeloBind::LoginButtonChild,
            VeloForms::kUserNameMessage},
           {"binding password",
            Accounts()->bindUI,
            {{bind->nameInput, "abcde"}, {bind->passwordInput, huge}},
            VeloBind::LoginButtonChild,
            VeloForms::kPasswordMessage},
       }) {
    // Showing one form can hide another, so the row's window is switched on again before it is
    // typed into.
    c.window->SetActive(true);
    for (const auto& [input, text] : c.typed) Type(input, text);
    // 100 is a loose limit, well above sixteen characters plus the suffix. It shows that the field
    // itself cut the text, before any check of the form saw it.
    for (const auto& [input, text] : c.typed) EXPECT_LT(input->text().size(), 100u) << c.what;
    ASSERT_TRUE(Tap(c.window, c.button)) << c.what;
    EXPECT_EQ(TakeBox(), ShownText(c.shown)) << c.what;
  }
  EXPECT_TRUE(AccountLogins().empty());
  EXPECT_EQ(SentCount(ID::CSBindAccount), 0u);
}

TEST_F(AccountFormsTest, TheLoginFormCompletesABareNameOnce) {
  const auto login = Form<VeloLogin>(Accounts()->loginUI);
  ASSERT_TRUE(login);
  // The field is handled by hand here, since Type would drop the focus before the text could be
  // checked while still typing.
  login->nameInput->SetSelected(true);
  login->nameInput->SetText("hero");
  world.Step();
  EXPECT_EQ(login->nameInput->text(), "hero");  // not while typing
  login->nameInput->SetSelected(false);
  // Two steps give the form time to react to the lost focus, and would also show a suffix being
  // added a second time.
  world.Step();
  world.Step();
  EXPECT_EQ(login->nameInput->text(), std::string("hero") + std::string(AccountNameSuffix));
  // A name that already has an @ part is left alone, even when the part is not the game's own
  // suffix.
  Type(login->nameInput, "hero@other.org");
  world.Step();
  EXPECT_EQ(login->nameInput->text(), "hero@other.org");
}

// One table per form over every code the server may answer, by a stored reply.
TEST_F(AccountFormsTest, EachFormShowsItsResultCodes) {
  const std::vector<int32_t> codes = {-2, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 99, 123};
  const auto login = Form<VeloLogin>(Accounts()->loginUI);
  ASSERT_TRUE(login);
  for (const int32_t code : codes) {
    msg::SCLoginRet reply;
    reply.SetType(VeloForms::kLoginType);
    reply.SetRetCode(code);
    // The stored reply goes in before the press, one for each pass, so the server's own judgement
    // of this account does not come into play.
    StoreReply(ID::CSLogin, ID::SCLoginRet, reply.ToByteArray());
    Type(login->nameInput, "abcde@velo.com");
    Type(login->passwordInput, kPassword);
    ASSERT_TRUE(Tap(Accounts()->loginUI, VeloLogin::LoginButtonChild));
    ASSERT_TRUE(Settle());
    // The expectation comes from the same table the form uses, so the loop checks that the form
    // follows its table. The fixed pair after the loop, code 2 with pop-up 41, pins an entry of
    // the table itself.
    EXPECT_EQ(TakeBox(), ShownText(VeloForms::ResultShown(VeloForms::Table::Login, code))) << code;
    // A refused login must not leave the encoded password behind in the form.
    EXPECT_TRUE(login->encodedPassword.empty());
    EXPECT_TRUE(Accounts()->loginUI->activeSelf());
  }
  EXPECT_EQ(ShownText(VeloForms::ResultShown(VeloForms::Table::Login, 2)), PopupText(41));

  ASSERT_TRUE(Tap(Accounts()->loginUI, VeloLogin::RegisterButtonChild));
  const auto reg = Form<VeloRegister>(Accounts()->registerUI);
  for (const int32_t code : codes) {
    msg::SCLoginRet reply;
    reply.SetType(VeloForms::kRegisterType);
    reply.SetRetCode(code);
    StoreReply(ID::CSLogin, ID::SCLoginRet, reply.ToByteArray());
    Type(reg->nameInput, "abcde");
    Type(reg->passwordInput, kPassword);
    Type(reg->confirmInput, kPassword);
    ASSERT_TRUE(Tap(Accounts()->registerUI, VeloRegister::RegisterButtonChild));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(TakeBox(), ShownText(VeloForms::ResultShown(VeloForms::Table::Registration, code))) << code;
    EXPECT_TRUE(reg->encodedPassword.empty());
  }
  EXPECT_EQ(ShownText(VeloForms::ResultShown(VeloForms::Table::Registration, 9)), PopupText(66));
  // Thirteen codes sent once by the login form and once by the registration form make 26. A
  // registration that went on to log in after a refusal would push the count above that.
  EXPECT_EQ(AccountLogins().size(), 2 * codes.size());  // no follow-up login after a refusal

  Accounts()->ShowAccountBindUI();
  const auto bind = Form<VeloBind>(Accounts()->bindUI);
  ASSERT_TRUE(bind);
  // A binding turns a guest into an account, and no guest has logged in here, so one is stored by
  // hand for the form to send.
  AccountManager::KeepGuest(AccountManager::CurrentServer(), 10001, "");
  for (const int32_t code : codes) {
    msg::SCBindAccount reply;
    reply.SetRetCode(code);
    StoreReply(ID::CSBindAccount, ID::SCBindAccount, reply.ToByteArray());
    Type(bind->nameInput, "abcde");
    Type(bind->passwordInput, kPassword);
    ASSERT_TRUE(Tap(Accounts()->bindUI, VeloBind::LoginButtonChild));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(TakeBox(), ShownText(VeloForms::ResultShown(VeloForms::Table::Binding, code))) << code;
  }
  // One request per code: no refusal made the form send its binding again.
  EXPECT_EQ(SentCount(ID::CSBindAccount), codes.size());

  // A cut reply says the binding may have been done, sends nothing again and keeps the form as
  // typed; the player's own press sends it once more, and its answer shows.
  server.SetFault(static_cast<int32_t>(ID::CSBindAccount), Fault::Cut().Times(1));
  // The error line is announced before the press that causes it.
  world.ExpectLog(eng::LogType::Error,
                  "request ended without a reply: CSBindAccount (20079): reply SCErrorMsg (20049) cannot be read");
  Type(bind->nameInput, "abcde");
  Type(bind->passwordInput, kPassword);
  ASSERT_TRUE(Tap(Accounts()->bindUI, VeloBind::LoginButtonChild));
  ASSERT_TRUE(Settle());
  msg::SCBindAccount refused;
  refused.SetRetCode(2);
  // Stored before the box is closed: if closing it sent the binding again by itself, this reply
  // would be used up and the count below would be one too high.
  StoreReply(ID::CSBindAccount, ID::SCBindAccount, refused.ToByteArray());
  EXPECT_EQ(TakeBox(), PopupText(BoxManager::kUnreadableChangePopup));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(SentCount(ID::CSBindAccount), codes.size() + 1);
  EXPECT_EQ(bind->nameInput->text(), "abcde");
  // Nothing is typed again, so this press also shows that the kept entries are still good to send.
  ASSERT_TRUE(Tap(Accounts()->bindUI, VeloBind::LoginButtonChild));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakeBox(), ShownText(VeloForms::ResultShown(VeloForms::Table::Binding, 2)));
  EXPECT_FALSE(Accounts()->CurAccount());
  // Thirteen from the loop, one that was cut and one from the player's own second press.
  EXPECT_EQ(SentCount(ID::CSBindAccount), codes.size() + 2);
}

TEST_F(AccountFormsTest, ARegistrationLogsInAtOnceAndThePanelShowsTheName) {
  ASSERT_TRUE(Tap(Accounts()->loginUI, VeloLogin::RegisterButtonChild));
  const auto reg = Form<VeloRegister>(Accounts()->registerUI);
  ASSERT_TRUE(reg);
  Type(reg->nameInput, "newhero");
  Type(reg->passwordInput, kPassword);
  Type(reg->confirmInput, kPassword);
  ASSERT_TRUE(Tap(Accounts()->registerUI, VeloRegister::RegisterButtonChild));
  // A second press while the registration is in flight sends nothing.
  ASSERT_TRUE(Tap(Accounts()->registerUI, VeloRegister::RegisterButtonChild));
  // Waiting for the account rather than for an idle sender matters here: the registration is
  // followed by a login, and the sender could be idle between the two.
  ASSERT_TRUE(world.StepUntil([&] { return static_cast<bool>(Accounts()->CurAccount()); }, 30.0f));

  const std::string full = std::string("newhero") + std::string(AccountNameSuffix);
  const auto logins = AccountLogins();
  // One registration and the login that follows it. A second registration from the extra press
  // would make three.
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(logins[0].Type(), VeloForms::kRegisterType);
  EXPECT_EQ(logins[1].Type(), VeloForms::kLoginType);
  // Both requests carry the same full name and password. The form has to keep them until the login
  // is sent, and the check below shows that it then drops them.
  for (const auto& l : logins) {
    EXPECT_EQ(l.Username(), AccountInfo::Base64Encode(full));
    EXPECT_EQ(l.Password(), AccountInfo::Base64Encode(kPassword));
  }
  EXPECT_FALSE(reg->gameObject()->activeSelf());
  EXPECT_TRUE(reg->encodedName.empty() && reg->encodedPassword.empty());
  const auto panel = Form<VeloAccounts>(Accounts()->curAccountUI);
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->accountGroup->activeSelf());
  EXPECT_EQ(panel->nameLabel->text(), full);
  EXPECT_FALSE(Accounts()->loginUI->activeSelf());
  // The login id is the current account's number in text form.
  EXPECT_EQ(Accounts()->GetLoginAccountID(), std::to_string(Accounts()->CurAccount()->accountId));

  // Logout reopens the login form over the splash.
  ASSERT_TRUE(Tap(Accounts()->curAccountUI, VeloAccounts::AccountButtonsChild.data() + std::string("/") +
                                                std::string(VeloAccounts::LogoutButtonChild)));
  // Logging out clears the current account and hides the group that showed its name, which leaves
  // the login form as the way back in.
  EXPECT_FALSE(Accounts()->CurAccount());
  EXPECT_TRUE(Accounts()->loginUI->activeSelf());
  EXPECT_FALSE(panel->accountGroup->activeSelf());
}

// Back leads to the form that opened the registration form; opened from the binding form after
// an earlier return (registerFrom 2), nowhere.
TEST_F(AccountFormsTest, TheRegistrationFormsBackLeadsWhereItCameFrom) {
  struct Case {
    std::function<void()> open;
    // Points at the window Back should open, null for none, so a row can be compared with each
    // window by identity.
    eng::Ref<eng::GameObject> AccountManager::*shown;
  };
  for (const Case& c : std::vector<Case>{
           {[&] { ASSERT_TRUE(Tap(Accounts()->loginUI, VeloLogin::RegisterButtonChild)); }, &AccountManager::loginUI},
           {[&] {
              Accounts()->ShowAccountManageUI();
              world.Step();
              ASSERT_TRUE(Tap(Accounts()->manageUI, VeloManager::RegisterButtonChild));
            },
            &AccountManager::manageUI},
           {[&] {
              Accounts()->ShowAccountBindUI();
              // Set after the binding form is shown and before its button is tapped, to stand for
              // the value an earlier return left behind.
              Accounts()->registerFrom = 2;
              ASSERT_TRUE(Tap(Accounts()->bindUI, VeloBind::RegisterButtonChild));
            },
            nullptr},
       }) {
    c.open();
    // An ASSERT that fails inside the opening lambda leaves just the lambda; this one ends the
    // test if the form did not open.
    ASSERT_TRUE(Accounts()->registerUI->activeSelf());
    // The login form is hidden first, so if it is active after Back, it was Back that opened it.
    Accounts()->HideLoginUI();
    ASSERT_TRUE(Tap(Accounts()->registerUI, VeloRegister::BackButtonChild));
    EXPECT_FALSE(Accounts()->registerUI->activeSelf());
    for (auto window : {&AccountManager::loginUI, &AccountManager::manageUI}) {
      const auto& w = (*Accounts()).*window;
      // Both windows are checked, so opening the wrong one fails as well as opening none. The
      // picker's window may not exist yet in the first row, hence the test for null.
      EXPECT_EQ(w && w->activeSelf(), window == c.shown);
      if (w) w->SetActive(false);
    }
    if (!c.shown) {
      EXPECT_EQ(Accounts()->registerFrom, 2);
    }
    // The next row starts from the login form again, whatever this one opened or closed.
    Accounts()->ShowLoginUI();
  }
}

TEST_F(AccountFormsTest, ThePickerLogsInASavedAccountAndKeepsTheFormationOnlyForTheCurrentOne) {
  const int64_t first = Register("firsthero@velo.com");
  const int64_t second = Register("secondhero@velo.com");
  // Saved in this order, the second account ends up as the current one and first in the picker's
  // list.
  Accounts()->SetCurAccount(std::make_shared<AccountInfo>(AccountInfo::Base64Encode("firsthero@velo.com"), first));
  Accounts()->SetCurAccount(std::make_shared<AccountInfo>(AccountInfo::Base64Encode("secondhero@velo.com"), second));
  const std::string setKey(FormationKeys::FormationSetKey);

  Accounts()->ShowCurAccountUI();
  ASSERT_TRUE(Tap(Accounts()->curAccountUI, std::string(VeloAccounts::AccountButtonsChild) + "/" +
                                                std::string(VeloAccounts::ManagerButtonChild)));
  world.Step();  // its Start
  const auto picker = Form<VeloManager>(Accounts()->manageUI);
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->accountPopup->items, (std::vector<std::string>{"secondhero@velo.com", "firsthero@velo.com"}));
  EXPECT_EQ(picker->selectedName, "secondhero@velo.com");

  struct Case {
    std::string name, password;
    std::string shown;
    int64_t current;
    bool formationKept;
  };
  // A wrong password and a login to the account already in use leave the formation mark alone.
  // Only the change from the second account to the first removes it.
  for (const Case& c : std::vector<Case>{
           {"firsthero@velo.com", "wrongpass", PopupText(26), second, true},
           {"secondhero@velo.com", kPassword, PopupText(65), second, true},
           {"firsthero@velo.com", kPassword, PopupText(65), first, false},
       }) {
    // Set again for each row, so a missing mark afterwards was removed by this row's login.
    PlayerPrefs::SetInt(setKey, 1);
    // The picker may have closed after the row before, so it is opened again where needed.
    if (!Accounts()->manageUI->activeSelf()) Accounts()->ShowAccountManageUI();
    picker->accountPopup->SetSelection(c.name);
    Type(picker->passwordInput, c.password);
    ASSERT_TRUE(Tap(Accounts()->manageUI, VeloManager::LoginButtonChild));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(TakeBox(), c.shown) << c.name;
    EXPECT_EQ(Accounts()->CurAccount()->accountId, c.current) << c.name;
    EXPECT_EQ(PlayerPrefs::GetInt(setKey) == 1, c.formationKept) << c.name;
  }
  // The account that logged in last has moved to the front of the saved list, ahead of the one
  // that was current before.
  EXPECT_EQ(Accounts()->AccountList.front()->name, AccountInfo::Base64Encode("firsthero@velo.com"));
}

TEST_F(AccountFormsTest, ABindingDeletesTheGuestIdAndTheDumpMasksThePassword) {
  // A guest of this device, logged in once.
  ASSERT_TRUE(world.StepUntil(
      [&] {
        const auto splash = eng::Object::FindObjectOfType<SplashController>();
        const auto d = splash ? splash->GetComponent<ServerListDownloader>() : eng::Ref<ServerListDownloader>();
        // The downloader switches itself off when it is done. Until the splash and its downloader
        // exist the condition is false, so the wait covers their creation too.
        return d && !d->enabled();
      },
      5.0f));
  bool loggedIn = false;
  card_net::NetworkSender::Instance().Login([&](bool) { loggedIn = true; }, "", SplashController::kWindowLoginType);
  ASSERT_TRUE(world.StepUntil([&] { return loggedIn; }, 30.0f));
  // Both are read before the binding, which moves them away from where they are read here.
  const std::string guest = AccountManager::GuestIdOf(AccountManager::LoginServer());
  const std::string proof = AccountManager::GuestProofOf(AccountManager::LoginServer());
  ASSERT_FALSE(guest.empty());

  Accounts()->ShowAccountBindUI();
  const auto bind = Form<VeloBind>(Accounts()->bindUI);
  ASSERT_TRUE(bind);
  Type(bind->nameInput, "boundhero");
  Type(bind->passwordInput, kPassword);
  // The dump is taken while the password still stands in its field; after the binding there might
  // be nothing left to mask.
  const std::string dump = eng::HierarchyDump::DumpScene();
  EXPECT_NE(dump.find("text=\"********\" password"), std::string::npos);
  // A counter rather than a flag, so a completion reported twice would fail too.
  int completed = 0;
  Accounts()->onBindComplete += [&] { ++completed; };
  ASSERT_TRUE(Tap(Accounts()->bindUI, VeloBind::LoginButtonChild));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakeBox(), PopupText(25));
  EXPECT_EQ(completed, 1);
  // A guest no more: its keys are kept aside, never sent again.
  EXPECT_EQ(AccountManager::GuestIdOf(AccountManager::LoginServer()), "");
  // The guest's id and its proof are kept together as one pair, and it is the only pair set aside.
  EXPECT_EQ(AccountManager::GuestsAside(AccountManager::LoginServer()),
            (std::vector<std::pair<std::string, std::string>>{{guest, proof}}));
  ASSERT_TRUE(Accounts()->CurAccount());
  // The account keeps the guest's number, so the player on the server is the same one as before.
  EXPECT_EQ(std::to_string(Accounts()->CurAccount()->accountId), guest);
  EXPECT_EQ(Accounts()->GetLoginAccountID(), guest);
  // The form was given the bare name; the server has it with the suffix, encoded.
  EXPECT_EQ(server.GetPlayer(std::stoll(guest))->username, AccountInfo::Base64Encode("boundhero@velo.com"));
}

// A device that never logged in to a bound account by its password (its saved account copied
// from elsewhere, say) is refused with a pop-up that says what to do; the picker's login gives
// the device its Uid and the game login then goes through.
TEST_F(AccountFormsTest, ABoundAccountWithoutThisDevicesLoginIsRefusedUntilItsPasswordIsGiven) {
  const int64_t bound = Register("roamer@velo.com");
  ASSERT_NE(bound, 0);
  // The registration came from this device, so the stored Uid is replaced afterwards. From here on
  // the device counts as one that has not logged in to the account.
  PlayerPrefs::SetString(card_net::NetPrefKeys::LastUidKey, std::string(32, '0'));
  // This sets the account on the client alone, like a saved account that was copied over: no
  // request goes out and the server learns nothing of the device.
  Accounts()->SetCurAccount(std::make_shared<AccountInfo>(AccountInfo::Base64Encode("roamer@velo.com"), bound));
  const auto splash = eng::Object::FindObjectOfType<SplashController>();
  ASSERT_TRUE(
      world.StepUntil([&] { return splash && !splash->GetComponent<ServerListDownloader>()->enabled(); }, 5.0f));
  // The same press is used before and after the password is given, so the different outcome comes
  // from the picker's login between them.
  const auto pressLogin = [&] {
    return world.Tap(splash->loginPanel->transform()->Find(LoginPrefabs::LoginButtonChild)->gameObject());
  };

  world.ExpectLog(eng::LogType::Error, "server error 88");
  ASSERT_TRUE(pressLogin());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakeBox(), PopupText(172));
  EXPECT_EQ(eng::Application::loadedLevelName(), SceneNames::LoginScene);
  // The refusal leaves the saved account in place, so the player can still choose it in the
  // picker.
  ASSERT_TRUE(Accounts()->CurAccount());

  Accounts()->ShowCurAccountUI();
  ASSERT_TRUE(Tap(Accounts()->curAccountUI, std::string(VeloAccounts::AccountButtonsChild) + "/" +
                                                std::string(VeloAccounts::ManagerButtonChild)));
  world.Step();
  const auto picker = Form<VeloManager>(Accounts()->manageUI);
  ASSERT_TRUE(picker);
  // Only the password is typed, as the picker starts with the current account selected.
  Type(picker->passwordInput, kPassword);
  ASSERT_TRUE(Tap(Accounts()->manageUI, VeloManager::LoginButtonChild));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakeBox(), PopupText(65));

  ASSERT_TRUE(pressLogin());
  // A game login that succeeds goes on to load a scene, so the wait is for MainScene and not
  // merely for the sender to fall idle.
  ASSERT_TRUE(world.StepUntil([] { return eng::Application::loadedLevelName() == SceneNames::MainScene; }, 30.0f));
  // The player in the game is the bound account and not a guest made along the way.
  EXPECT_EQ(Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->accountID, bound);
}

}  // namespace
}  // namespace account_forms_test
