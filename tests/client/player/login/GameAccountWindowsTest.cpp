/*
 * Drives the account windows of the main scene (binding, registration, bind success and renaming)
 * by typing into their fields and tapping their buttons, then compares the pop-ups, the requests
 * the local server recorded and the client's account state. The fixture logs a guest in first and
 * lends the helpers: Type and Tap act, Until and Settle wait for replies, TakeBox reads and closes
 * a pop-up. A test steps the world after opening a window, and settles before reading a box that a
 * reply raises. Teardown searches the log and the server's folder for the password. One plain test
 * checks the rename rules without a world.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "../../screens/cards/CardScreensWorld.h"
#include "LocalGameServer.h"
#include "engine/HierarchyDump.h"
#include "engine/PlayerPrefs.h"
#include "engine/Transform.h"
#include "ngui/UICheckbox.h"
#include "ngui/UIInput.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountManager.h"
#include "player/login/AccountNameSuffix.h"
#include "player/login/BindAccountController.h"
#include "player/login/BindSuccessController.h"
#include "player/login/ChangeNameController.h"
#include "player/login/LoginPrefabs.h"
#include "player/login/VeloForms.h"
#include "player/login/VeloRegisterController.h"
#include "protocol/messages/CSBindAccount.h"
#include "protocol/messages/CSLogin.h"
#include "protocol/messages/MessageID.h"
#include "protocol/messages/SCBindAccount.h"
#include "protocol/messages/SCLoginRet.h"
#include "protocol/net/NetPrefKeys.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"

namespace {

namespace msg = kelgame::message;
using Games::CharacterLogic::AccountInfo;
using Games::CharacterLogic::Obj_MyselfPlayer;
using ID = msg::MessageID;
using Index = MainUILogic::ChildIndex;
using eng::PlayerPrefs;

// A test that sends a password should use this one, since the destructor searches for no other.
constexpr const char* kPassword = "s3cretpw";

// A Popup row's text, or the forms' user-name or password message.
std::string Popup(int32_t id) {
  // These two ids are resolved by the forms before the table is asked, so a test row can name any
  // expected message with one int32_t.
  if (id == VeloForms::kUserNameMessage) return VeloForms::UserNameMessage();
  if (id == VeloForms::kPasswordMessage) return VeloForms::PasswordMessage();
  const auto* row = QvGame::Table::TableManager::GetPopupByID(id);
  // An id without a row gives an empty string, which is also what the tests expect from TakeBox
  // when no box should be open.
  return row ? row->get_Content() : std::string();
}

// Starts from the shared options and changes two of them: a ready guest, and the data folder,
// which is the one the destructor searches.
ServerOptions GuestsWithData(const std::filesystem::path& data) {
  ServerOptions options = LocalGameServer::Options();
  options.readyGuest = true;
  options.dataDir = data.string();
  return options;
}

std::filesystem::path ServerFolder() {
  // The process id keeps test processes that run at the same time out of each other's folders.
  // Tests within one process get the same path, so each has to start by emptying it.
  const auto path = std::filesystem::temp_directory_path() / ("game-account-" + std::to_string(::getpid()));
  std::filesystem::remove_all(path);
  return path;
}

// A guest logged in, its main scene up with the account windows, against the local game server.
// The help menu's binding entry is stood in for: it reloads the accounts and adds a handler
// that opens window 20 once an account is bound.
class GameAccountWindowsTest : public ::testing::Test {
 protected:
  GameAccountWindowsTest() : serverData(ServerFolder()), world(GuestsWithData(serverData)) {
    LoginPrefabs::Register();
    // ASSERT macros return from the function and cannot be used in a constructor, so a failed
    // login is recorded here and the set-up goes on.
    EXPECT_TRUE(server.LogIn(world));
    EXPECT_TRUE(server.FetchUserInfo(world));
    world.BootMainScene();
    root = WorldScreensWorld::MainRoot();
    Accounts()->initAccount();
    Accounts()->onBindComplete += [this] {
      // Without a current account the event leaves the windows as they are.
      if (Accounts()->CurAccount()) root->OnBindSuccess();
    };
  }
  // Runs after each test, failed ones too. The members are destroyed only after this body, so the
  // world and its server still exist while the log and the folder are searched.
  ~GameAccountWindowsTest() override {
    // The password is looked for in both forms because a search for the plain text would not find
    // it once encoded.
    const std::vector<std::string> secrets = {kPassword, AccountInfo::Base64Encode(kPassword)};
    for (const auto& entry : eng::Debug::Entries()) {
      for (const auto& s : secrets) EXPECT_EQ(entry.message.find(s), std::string::npos) << entry.message;
    }
    // The directory iterator throws on a path that does not exist, and the folder may not be
    // there.
    if (std::filesystem::exists(serverData)) {
      for (const auto& file : std::filesystem::recursive_directory_iterator(serverData)) {
        if (!file.is_regular_file()) continue;
        std::ifstream in(file.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const auto& s : secrets) EXPECT_EQ(content.find(s), std::string::npos) << file.path();
      }
    }
    std::filesystem::remove_all(serverData);
  }

  static eng::Ref<AccountManager> Accounts() { return AccountManager::get_Instance(); }
  // Gives the controller only while its window is shown. An index without an object, or a hidden
  // window, gives a null Ref, so ASSERT_TRUE on the result checks that the window is open.
  template <class T>
  eng::Ref<T> Window(Index index) const {
    const auto go = root->getController(index);
    return go && go->activeSelf() ? go->GetComponent<T>() : eng::Ref<T>();
  }
  // A null window or a missing child gives false instead of a crash, so the result of Window can
  // be passed straight in.
  bool Tap(const eng::Ref<eng::Component>& window, std::string_view child) {
    const auto found = window ? window->transform()->Find(child) : nullptr;
    return found && world.Tap(found->gameObject());
  }
  void Type(const eng::Ref<UIInput>& input, const std::string& text) {
    // A null input fails the test but ends only this helper; the caller's next line still runs.
    ASSERT_TRUE(input);
    input->SetText(text);
  }
  std::string TakeBox() {
    // The text is read before the tap, because the tap on the yes button closes the box. With no
    // box open nothing is tapped, so this can also be used to check that none appeared.
    const std::string text = WorldScreensWorld::OpenBoxText();
    if (BoxManager::getCurrentBox()) world.Tap(BoxManager::getYesButton());
    world.Step();
    return text;
  }
  void StoreReply(ID request, ID replyId, const std::vector<uint8_t>& body) {
    // Must be set before the tap that sends the request. The count of one limits the stored reply
    // to a single request, so a loop sets it again on each pass.
    server.SetFault(static_cast<int32_t>(request), Fault::Stored(static_cast<int32_t>(replyId), body).Times(1));
  }
  // Room for round trips with a password hash each on a loaded machine; a reply later than the
  // waiting box's time-out fails on its pop-up.
  bool Until(const std::function<bool()>& pred) { return world.StepUntil(pred, 30.0f); }
  // Waits only until the sender is idle. A tap that sent nothing settles as well, so tests that
  // care about what was sent also look at the server's requests.
  bool Settle() {
    return Until([] { return !card_net::NetworkSender::Instance().busy; });
  }
  int64_t Guest() const { return Obj_MyselfPlayer::GetMe()->accountID; }

  // Members are initialised in this order: the folder first, since the world's options name it,
  // then the world, then the reference to the server inside it. Moving server above world would
  // bind it to an object not yet built.
  std::filesystem::path serverData;
  CardScreensWorld world;
  LocalGameServer& server = world.server;
  eng::Ref<MainUILogic> root;
};

// Follows one path through three windows: binding, registration, success. The tap on register
// leads to a CSLogin of the register type and then to a CSBindAccount that names the guest.
TEST_F(GameAccountWindowsTest, ARegistrationBindsTheGuestAndEndsOnTheBoundAccount) {
  // Taken before anything is bound, so the later comparisons show that the player kept the id it
  // had as a guest.
  const int64_t guest = Guest();
  root->OnBindAccount();
  world.Step();
  const auto bind = Window<BindAccountController>(Index::BindAccount);
  ASSERT_TRUE(bind);
  ASSERT_TRUE(Tap(bind, BindAccountController::RegisterButtonChild));
  const auto reg = Window<VeloRegisterController>(Index::Register);
  ASSERT_TRUE(reg);
  Type(reg->nameInput, "gamehero");
  Type(reg->passwordInput, kPassword);
  Type(reg->confirmInput, kPassword);
  // Checked while the form is still filled. kPassword has eight characters, as many as the stars
  // looked for.
  EXPECT_NE(eng::HierarchyDump::DumpScene().find("text=\"********\" password"), std::string::npos);
  ASSERT_TRUE(Tap(reg, VeloRegisterController::RegisterButtonChild));
  // Two requests follow the one tap, so the wait is for the window that ends them.
  ASSERT_TRUE(Until([&] { return static_cast<bool>(Window<BindSuccessController>(Index::BindSuccess)); }));

  // The player types the name without the suffix; the success window and the server's record both
  // hold it with the suffix.
  const std::string full = std::string("gamehero") + std::string(AccountNameSuffix);
  // The fixture's own guest login is recorded too, so the registration is the last entry, not the
  // only one.
  const auto logins = server.Sent(static_cast<int32_t>(ID::CSLogin));
  ASSERT_FALSE(logins.empty());
  EXPECT_EQ(LocalGameServer::Parsed<msg::CSLogin>(logins.back()).Type(), VeloForms::kRegisterType);
  const auto binds = server.Sent(static_cast<int32_t>(ID::CSBindAccount));
  ASSERT_EQ(binds.size(), 1u);
  EXPECT_EQ(LocalGameServer::Parsed<msg::CSBindAccount>(binds[0]).Accountid(), guest);
  const auto success = Window<BindSuccessController>(Index::BindSuccess);
  EXPECT_EQ(WorldScreensWorld::Text(success->transform()->Find(BindSuccessController::NameLabelChild)->gameObject()),
            full);
  // A guest no more: its keys are kept aside.
  EXPECT_EQ(AccountManager::GuestIdOf(AccountManager::LoginServer()), "");
  ASSERT_EQ(AccountManager::GuestsAside(AccountManager::LoginServer()).size(), 1u);
  EXPECT_EQ(AccountManager::GuestsAside(AccountManager::LoginServer())[0].first, std::to_string(guest));
  EXPECT_EQ(PlayerPrefs::GetString(card_net::NetPrefKeys::LastServerAccountIdKey), std::to_string(guest));
  ASSERT_TRUE(Accounts()->CurAccount());
  EXPECT_EQ(Accounts()->CurAccount()->accountId, guest);
  // Both encoded fields must be empty once the binding is done, so that the window does not keep
  // the credentials.
  EXPECT_TRUE(reg->encodedName.empty() && reg->encodedPassword.empty());
  // The server's record holds the user name in Base64, so the expected value is encoded before
  // comparing.
  EXPECT_EQ(server.GetPlayer(guest)->username, AccountInfo::Base64Encode(full));

  // A later game login with that account reaches the same player, no longer a guest.
  bool in = false;
  // The callback's result is ignored: the flag says only that it ran. The two checks after the
  // wait tell whether the right player came back.
  card_net::NetworkSender::Instance().Login([&](bool) { in = true; }, Accounts()->GetLoginAccountID(), 1);
  ASSERT_TRUE(Until([&] { return in; }));
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->accountID, guest);
  EXPECT_FALSE(Obj_MyselfPlayer::GetMe()->isVisitor);

  // Back from window 20 is the help window.
  ASSERT_TRUE(Tap(success, BindSuccessController::CancelButtonChild));
  EXPECT_TRUE(root->getController(Index::Help)->activeSelf());
}

// Each row breaks one rule, or more where the order of the checks is the point, and names the
// pop-up of the check that must fail first. The forms refuse without asking the server, so no
// Settle stands between the tap and TakeBox.
TEST_F(GameAccountWindowsTest, TheGameRegistrationChecksInItsOwnOrderAndSendsNothing) {
  root->OnRegisterController();
  world.Step();
  const auto reg = Window<VeloRegisterController>(Index::Register);
  ASSERT_TRUE(reg);
  struct Case {
    std::string name, password, confirm;
    bool agree;
    int32_t popup;
  };
  // Name length is counted in UTF-16 units: two letters and one character outside the BMP make 2 +
  // 2 = 4, too short (29), and fifteen letters with such a character make 15 + 2 = 17, too long
  // (30), though that is only 16 characters. The two rows with "abc" differ only in the agreement:
  // without it 32 comes first, with it the short password gives 33.
  for (const Case& c : std::vector<Case>{
           {"", "pass", "pass", true, 22},
           {"abcd", "pass", "pass", true, 29},
           {"ab\xF0\x9F\x98\x80", "pass", "pass", true, 29},  // a character outside the BMP is two units
           {"abcdefghijklmnopq", "pass", "pass", true, 30},
           {"abcdefghijklmno\xF0\x9F\x98\x80", "pass", "pass", true, 30},
           {"abcde", "", "pass", true, 23},
           {"abcde", "pass", "", true, 23},
           {"abcde", "pass", "pasS", true, 31},
           // The agreement comes before a short password.
           {"abcde", "abc", "abc", false, 32},
           {"abcde", "abc", "abc", true, 33},
           {"abcde", "abcdefghijklmnopq", "abcdefghijklmnopq", true, 34},
           // The characters the login form refuses, refused here too: else the account made
           // could never be entered again.
           {"Walker", "pass", "pass", true, VeloForms::kUserNameMessage},
           {"bob smith", "pass", "pass", true, VeloForms::kUserNameMessage},
           {"abcd\xff", "pass", "pass", true, VeloForms::kUserNameMessage},
           {"abcde", "pa ss", "pa ss", true, VeloForms::kPasswordMessage},
       }) {
    // All fields and the checkbox are set for each row, because a refusal leaves the earlier
    // values standing.
    Type(reg->nameInput, c.name);
    Type(reg->passwordInput, c.password);
    Type(reg->confirmInput, c.confirm);
    reg->agreeCheckbox->SetIsChecked(c.agree);
    ASSERT_TRUE(Tap(reg, VeloRegisterController::RegisterButtonChild));
    EXPECT_EQ(TakeBox(), Popup(c.popup)) << c.name << " / " << c.password << " / " << c.confirm;
    // A refused form keeps the name as typed, so the player can correct it.
    EXPECT_EQ(reg->nameInput->text(), c.name);
  }
  root->OnBindAccount();
  world.Step();
  const auto bind = Window<BindAccountController>(Index::BindAccount);
  // The binding form has no confirmation and no agreement, so its table is shorter. The row with
  // "a" twice breaks both length rules and expects 29, which shows that the name is checked before
  // the password.
  for (const auto& [name, password, popup] :
       std::vector<std::tuple<std::string, std::string, int32_t>>{{"", kPassword, 22},
                                                                  {"abcde", "", 23},
                                                                  {"a", "a", 29},
                                                                  {"Walker", kPassword, VeloForms::kUserNameMessage},
                                                                  {"abcde", "a", 33},
                                                                  {"abcde", "pa ss", VeloForms::kPasswordMessage}}) {
    Type(bind->nameInput, name);
    Type(bind->passwordInput, password);
    ASSERT_TRUE(Tap(bind, BindAccountController::LoginButtonChild));
    EXPECT_EQ(TakeBox(), Popup(popup));
  }
  EXPECT_TRUE(server.Sent(static_cast<int32_t>(ID::CSBindAccount)).empty());
  // A registration is a CSLogin with its type set, while the fixture's guest login leaves it
  // unset. No typed login here means that no registration went out.
  for (const auto& r : server.Sent(static_cast<int32_t>(ID::CSLogin)))
    EXPECT_FALSE(LocalGameServer::Parsed<msg::CSLogin>(r).HasType());
}

// A pasted 100,000 characters are cut at the field's bound and refused by the window's own
// too-long check: no crash, nothing sent.
TEST_F(GameAccountWindowsTest, AHundredThousandCharactersAreRefusedAsTooLongInEveryWindow) {
  const std::string huge(100000, 'a');
  // Each ideograph takes three bytes in UTF-8, so this text is 300,000 bytes long.
  std::string ideographs;
  for (int i = 0; i < 100000; ++i) ideographs += "\xE5\xA4\xA9";  // U+5929
  // Only renames sent after this point count, so the check at the end compares against this number
  // instead of zero.
  const auto sentBefore = server.Sent(static_cast<int32_t>(ID::CSChangeName)).size();
  const auto open = [&](Index index) {
    root->ActiveWindow(index);
    world.Step();
  };
  struct Entry {
    const char* what;
    Index window;
    // A function rather than a list, because the fields can be looked up only once the window is
    // open. The loop calls it after open().
    std::function<std::vector<std::pair<eng::Ref<UIInput>, std::string>>()> typed;
    std::string_view button;
    int32_t popup;
  };
  const auto bindFields = [&](const std::string& name, const std::string& password) {
    const auto w = Window<BindAccountController>(Index::BindAccount);
    return std::vector<std::pair<eng::Ref<UIInput>, std::string>>{{w->nameInput, name}, {w->passwordInput, password}};
  };
  const auto regFields = [&](const std::string& name, const std::string& password) {
    const auto w = Window<VeloRegisterController>(Index::Register);
    return std::vector<std::pair<eng::Ref<UIInput>, std::string>>{
        {w->nameInput, name}, {w->passwordInput, password}, {w->confirmInput, password}};
  };
  const auto renameField = [&](const std::string& name) {
    return std::vector<std::pair<eng::Ref<UIInput>, std::string>>{
        {Window<ChangeNameController>(Index::ChangeName)->nameInput, name}};
  };
  // Each row makes one field too long and keeps the others acceptable, so only the length check
  // can be the one that refuses. The pop-ups 30 and 34 are the same ones that 17 characters give
  // in the test above.
  for (const Entry& c : std::vector<Entry>{
           {"binding name", Index::BindAccount, [&] { return bindFields(huge, kPassword); },
            BindAccountController::LoginButtonChild, 30},
           {"binding password", Index::BindAccount, [&] { return bindFields("abcde", huge); },
            BindAccountController::LoginButtonChild, 34},
           {"registration name", Index::Register, [&] { return regFields(huge, kPassword); },
            VeloRegisterController::RegisterButtonChild, 30},
           {"registration password", Index::Register, [&] { return regFields("abcde", huge); },
            VeloRegisterController::RegisterButtonChild, 34},
           {"rename", Index::ChangeName, [&] { return renameField(huge); }, ChangeNameController::ChangeButtonChild,
            43},
           {"rename in ideographs", Index::ChangeName, [&] { return renameField(ideographs); },
            ChangeNameController::ChangeButtonChild, 43},
       }) {
    open(c.window);
    for (const auto& [input, text] : c.typed()) {
      ASSERT_TRUE(input) << c.what;
      Type(input, text);
      // The size is in bytes, so for the ideographs fewer than 100 means at most 33 characters
      // left of the 100,000.
      EXPECT_LT(input->text().size(), 100u) << c.what;
    }
    // Looked up by index because the rows have different controller types, which Window would need
    // as its template argument.
    const auto window = root->getController(c.window);
    ASSERT_TRUE(window && window->activeSelf()) << c.what;
    const auto button = window->transform()->Find(c.button);
    ASSERT_TRUE(button && world.Tap(button->gameObject())) << c.what;
    EXPECT_EQ(TakeBox(), Popup(c.popup)) << c.what;
  }
  EXPECT_TRUE(server.Sent(static_cast<int32_t>(ID::CSBindAccount)).empty());
  EXPECT_EQ(server.Sent(static_cast<int32_t>(ID::CSChangeName)).size(), sentBefore);
  for (const auto& r : server.Sent(static_cast<int32_t>(ID::CSLogin)))
    EXPECT_FALSE(LocalGameServer::Parsed<msg::CSLogin>(r).HasType());
}

// Plays each result code back as a stored reply, first to the binding form and then to the
// registration form, and compares the box with the form's own table of messages.
TEST_F(GameAccountWindowsTest, TheGameWindowsShowTheirResultCodes) {
  const std::vector<int32_t> codes = {-2, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 99, 123};
  root->OnBindAccount();
  world.Step();
  const auto bind = Window<BindAccountController>(Index::BindAccount);
  ASSERT_TRUE(bind);
  for (const int32_t code : codes) {
    msg::SCBindAccount reply;
    reply.SetRetCode(code);
    StoreReply(ID::CSBindAccount, ID::SCBindAccount, reply.ToByteArray());
    Type(bind->nameInput, "abcde");
    Type(bind->passwordInput, kPassword);
    ASSERT_TRUE(Tap(bind, BindAccountController::LoginButtonChild));
    ASSERT_TRUE(Settle());
    // A value of zero or less means that the code shows no pop-up, and TakeBox must then find no
    // text.
    const int32_t shown = VeloForms::ResultShown(VeloForms::Table::GameBinding, code);
    EXPECT_EQ(TakeBox(), shown > 0 ? Popup(shown) : std::string()) << code;
    // The encoded password must be dropped after each of these answers, not just after a success.
    EXPECT_TRUE(bind->encodedPassword.empty());
  }
  // The loop takes its expectation from ResultShown itself, so it would pass with a wrong table.
  // This fixed pair, code 2 to pop-up 27, ties the table to a known value.
  EXPECT_EQ(VeloForms::ResultShown(VeloForms::Table::GameBinding, 2), 27);

  root->OnRegisterController();
  world.Step();
  const auto reg = Window<VeloRegisterController>(Index::Register);
  ASSERT_TRUE(reg);
  for (const int32_t code : codes) {
    msg::SCLoginRet reply;
    // CSLogin serves guest logins and registrations alike, so the reply is given the register
    // type.
    reply.SetType(VeloForms::kRegisterType);
    reply.SetRetCode(code);
    StoreReply(ID::CSLogin, ID::SCLoginRet, reply.ToByteArray());
    Type(reg->nameInput, "abcde");
    Type(reg->passwordInput, kPassword);
    Type(reg->confirmInput, kPassword);
    ASSERT_TRUE(Tap(reg, VeloRegisterController::RegisterButtonChild));
    ASSERT_TRUE(Settle());
    const int32_t shown = VeloForms::ResultShown(VeloForms::Table::GameRegistration, code);
    EXPECT_EQ(TakeBox(), shown > 0 ? Popup(shown) : std::string()) << code;
  }
  // As for the binding table above: code 9 must map to pop-up 40, whatever the loop took from
  // ResultShown.
  EXPECT_EQ(VeloForms::ResultShown(VeloForms::Table::GameRegistration, 9), 40);
  // The first loop sent one binding for each of the 13 codes. An equal count after the second loop
  // shows that a refused registration is not followed by a binding.
  EXPECT_EQ(server.Sent(static_cast<int32_t>(ID::CSBindAccount)).size(), codes.size());  // none after a refusal
  EXPECT_FALSE(Accounts()->CurAccount());
}

// Without the help menu's handler: the registration window's cancel adds its own, which opens
// window 20 once the binding window has bound the guest.
TEST_F(GameAccountWindowsTest, TheRegistrationWindowsCancelWaitsForTheBinding) {
  // Drops the fixture's handler, which would open window 20 by itself and hide whether the cancel
  // button added one.
  Accounts()->onBindComplete.Clear();
  root->OnRegisterController();
  world.Step();
  const auto reg = Window<VeloRegisterController>(Index::Register);
  ASSERT_TRUE(reg);
  ASSERT_TRUE(Tap(reg, VeloRegisterController::CancelButtonChild));
  // The list was emptied above, so the one handler is the one that the cancel added.
  EXPECT_EQ(Accounts()->onBindComplete.size(), 1u);
  const auto bind = Window<BindAccountController>(Index::BindAccount);
  ASSERT_TRUE(bind);
  Type(bind->nameInput, "bindhero");
  Type(bind->passwordInput, kPassword);
  ASSERT_TRUE(Tap(bind, BindAccountController::LoginButtonChild));
  ASSERT_TRUE(Settle());
  // The box has to be read and closed before the success window is checked.
  EXPECT_EQ(TakeBox(), Popup(25));
  EXPECT_TRUE(Window<BindSuccessController>(Index::BindSuccess));
  EXPECT_EQ(AccountManager::GuestIdOf(AccountManager::LoginServer()), "");
  // The bound account goes by the guest's own id, so a later login asks for the same player.
  EXPECT_EQ(Accounts()->GetLoginAccountID(), std::to_string(Guest()));
  // Bound now: the cancel goes straight to window 20.
  root->OnRegisterController();
  world.Step();
  ASSERT_TRUE(Tap(Window<VeloRegisterController>(Index::Register), VeloRegisterController::CancelButtonChild));
  EXPECT_TRUE(Window<BindSuccessController>(Index::BindSuccess));
}

// In the main scene the login form of the login scene would stay over the game: back to login
// leads to the game's binding window, which logs in to an account there.
TEST_F(GameAccountWindowsTest, TheRegistrationWindowsBackToLoginOpensTheGamesBindingWindow) {
  // Fixes the state in which the button is tried: the main scene is up while IsInGame is still
  // false.
  ASSERT_FALSE(Accounts()->IsInGame);
  root->OnRegisterController();
  world.Step();
  ASSERT_TRUE(Tap(Window<VeloRegisterController>(Index::Register), VeloRegisterController::BackToLoginButtonChild));
  world.Step();
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::BindAccount);
  EXPECT_TRUE(Window<BindAccountController>(Index::BindAccount));
  // Passes both when there is no login form at all and when there is one that is not shown.
  EXPECT_FALSE(Accounts()->loginUI && Accounts()->loginUI->activeInHierarchy());
}

TEST(ChangeNameRulesTest, CompNameCountsIdeographsTwiceAndRefusesOtherCharacters) {
  using C = ChangeNameController;
  // U+202E in UTF-8, spelt by its bytes: a literal holding it would turn this line around.
  const std::string kRightToLeftOverride{'\xE2', '\x80', '\xAE'};
  struct Case {
    std::string name;
    int32_t code;
  };
  // The bound is 12 with an ideograph counted as two: six of them make 12 and pass, seven make 14
  // and are too long. Plain letters count one each, so twelve pass and thirteen do not. Two spaces
  // are a bad character, not an empty name.
  for (const Case& c : std::vector<Case>{
           {"\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80", C::kNameValid},
           {"\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80", C::kNameTooLong},
           {"ab1", C::kNameValid},
           {"ab c", C::kNameBadCharacter},
           {"", C::kNameEmpty},
           {"abcdefghijkl", C::kNameValid},
           {"abcdefghijklm", C::kNameTooLong},
           {"ab\xF0\xA0\x80\x80", C::kNameBadCharacter},  // outside the BMP
           {"\xE9\xBE\xBF", C::kNameValid},               // U+9FBF, the last ideograph counted
           {"\xE9\xBF\x80", C::kNameBadCharacter},        // U+9FC0
           // What the server's names rule refuses, the form refuses too.
           {"  ", C::kNameBadCharacter},
           {std::string("ab") + kRightToLeftOverride, C::kNameBadCharacter},
           {"ab\x07", C::kNameBadCharacter},
       }) {
    EXPECT_EQ(C::CompName(c.name), c.code) << c.name;
  }
}

TEST_F(GameAccountWindowsTest, RenamingDrawsANameAndShowsTheServersAnswer) {
  std::set<std::string> firsts, seconds;
  // Rows of type 0 are the first halves of a name and all others the second halves. The sets drop
  // repeats, so the window's counts match their sizes only while no content occurs twice within a
  // type.
  for (const auto& [id, row] : QvGame::Table::TableManager::GetRandomname())
    (row.get_Type() == 0 ? firsts : seconds).insert(row.get_Content());
  std::vector<std::string> drawn;
  // Leaving for the help window between the rounds makes the second round open the rename window
  // anew. The two names may be equal; only their make-up is checked.
  for (int i = 0; i < 2; ++i) {
    root->OnChangeName();
    world.Step();
    const auto rename = Window<ChangeNameController>(Index::ChangeName);
    ASSERT_TRUE(rename);
    EXPECT_EQ(rename->firstNameCount, static_cast<int32_t>(firsts.size()));
    EXPECT_EQ(rename->lastNameCount, static_cast<int32_t>(seconds.size()));
    drawn.push_back(rename->nameInput->text());
    root->OnHelpWindow();
    world.Step();
  }
  for (const std::string& name : drawn) {
    bool split = false;
    // rfind with position 0 matches only at the start of the name. Each first half is tried,
    // because one may begin another: with "Al" and "Alan" in the set, stopping at the first match
    // could leave a remainder that is no second half.
    for (const auto& first : firsts) split |= name.rfind(first, 0) == 0 && seconds.count(name.substr(first.size()));
    EXPECT_TRUE(split) << name;
  }

  root->OnChangeName();
  world.Step();
  const auto rename = Window<ChangeNameController>(Index::ChangeName);
  EXPECT_EQ(WorldScreensWorld::Text(rename->costLabel), "Cost: 20");
  Type(rename->nameInput, "NewName");
  ASSERT_TRUE(Tap(rename, ChangeNameController::ChangeButtonChild));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakeBox(), Popup(45));
  const auto bar = WorldScreensWorld::Bar();
  ASSERT_TRUE(bar);
  // The new name must reach the main bar as well, without the scene being loaded again.
  EXPECT_EQ(WorldScreensWorld::Text(bar->nameLabelObject), "NewName");
  EXPECT_EQ(rename->nameInput->text(), "");

  // Another player's name is taken.
  Player other = server.NewPlayer();
  // The name is set before the player is stored, so that the server knows it as taken when the
  // request arrives.
  other.name = "Taken";
  server.PutPlayer(other);
  Type(rename->nameInput, "Taken");
  ASSERT_TRUE(Tap(rename, ChangeNameController::ChangeButtonChild));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakeBox(), Popup(46));
  // The refused rename must leave the name from the first, successful one in place.
  EXPECT_EQ(server.GetPlayer(Guest())->name, "NewName");
}

}  // namespace
