/*
 * Runs the client through its account windows against a local game server and then checks that no
 * password reached a file. The fixture prepares the server's folder and the settings before the
 * run; the test first compares the printed steps, then takes the passwords out of the requests the
 * server recorded and searches the files of both sides for them. That search depends on the walk
 * having run, since without requests there is nothing to look for.
 */
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "WalkTest.h"
#include "protocol/messages/Messages.h"

namespace {

namespace fs = std::filesystem;
namespace msg = kelgame::message;

// The process id keeps test processes that run at the same time out of each other's folder.
fs::path ServerFolder() { return fs::temp_directory_path() / ("account-walk-server-" + std::to_string(::getpid())); }

ServerOptions WithData() {
  ServerOptions options = WalkTest::Options(true);
  // Runs while the base class's argument is built, so a folder left under the same process id is
  // gone before the server gets its path.
  fs::remove_all(ServerFolder());
  options.dataDir = ServerFolder().string();
  return options;
}

// The login encoding's inverse (standard base64), for the passwords the server was sent.
std::string FromBase64(const std::string& text) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  // Each letter adds six bits and each full eight give a byte. For "d2E=": d and 2 (29, 54) make
  // 12 bits, giving 'w' and leaving 4; E (4) makes 10, giving 'a' and leaving 2, which are dropped
  // when '=' ends the loop.
  for (const char c : text) {
    const size_t value = kAlphabet.find(c);
    if (value == std::string::npos) break;
    bits = (bits << 6) | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      // Bits already written stay above the count and are masked off here; as the type is
      // unsigned, later shifts simply push them out at the top.
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

std::string Content(const fs::path& file) {
  // Binary mode keeps the bytes as stored, so a password is searched for in unaltered content.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The client run with --walk=account on a fresh data folder against a server that keeps its
// players in a folder, the registration page on the account site of the device settings.
class AccountWalkTest : public WalkTest {
 protected:
  AccountWalkTest() : WalkTest(WithData(), "account-walk-test") {
    // Appending keeps settings already in the file; each temporary stream closes at the end of its
    // statement, so both files are complete before the client starts.
    std::ofstream(data / "settings" / "login.txt", std::ios::app)
        << "register_url=" << server.BaseUrl() << "/webregister/form.html\n";
    std::ofstream(data / "settings" / "device.txt") << "account_site=" << server.BaseUrl() << "\n";
  }
  ~AccountWalkTest() override { fs::remove_all(ServerFolder()); }

  // Every password the client sent, as typed and as encoded.
  std::set<std::string> SentSecrets() const {
    std::set<std::string> secrets;
    for (const auto& request : server.Requests()) {
      if (request.messageId != static_cast<int32_t>(msg::MessageID::CSLogin) &&
          request.messageId != static_cast<int32_t>(msg::MessageID::CSBindAccount))
        continue;
      const std::vector<uint8_t> body(request.body.begin(), request.body.end());
      std::string encoded;
      if (request.messageId == static_cast<int32_t>(msg::MessageID::CSLogin)) {
        msg::CSLogin login;
        login.ParseFrom(body);
        encoded = login.Password();
      } else {
        msg::CSBindAccount bind;
        bind.ParseFrom(body);
        encoded = bind.Password();
      }
      // An empty string is found at position 0 of any content, so a login without a password would
      // make the search below fail for every file.
      if (encoded.empty()) continue;
      secrets.insert(encoded);
      secrets.insert(FromBase64(encoded));
    }
    return secrets;
  }
};

TEST_F(AccountWalkTest, BindsRenamesLogsInWithTheAccountAndTakesTheWebAnswerWithoutShowingAPassword) {
  std::string out;
  ASSERT_EQ(Walk("--walk=account", out, 200), 0) << out;
  EXPECT_TRUE(InOrder(out, {"window: VeloAccounts",
                            "  account: none",
                            "window: VeloLogin",
                            "  NameInput: \"\"",
                            "  press: login",
                            "main screen reached",
                            "  press: more",
                            "window: Help",
                            "  press: BindButton",
                            "window: BindAccount",
                            "  press: RegisterButton",
                            "window: Register",
                            "  type: PasswordInput: \"**********\"",
                            "  type: ConfirmInput: \"**********\"",
                            "  press: RegisterButton",
                            "window: BindSuccess",
                            "  NameLabel: walk",
                            "@velo.com",
                            "window: Help (again)",
                            "  press: ChangeNameButton",
                            "window: ChangeName",
                            "  drawn name: ",
                            "  pop-up 45 shown",
                            "  bar name: ",
                            "  press: LogoutButton",
                            "scene: LoginScene",
                            "window: VeloAccounts",
                            "  NameLabel: walk",
                            "  press: login (as walk",
                            "scene: MainScene",
                            "window: Main (as the bound account)",
                            "  player: account ",
                            "  press: LogoutButton",
                            "scene: LoginScene",
                            "  press: AccountButtons/ManagerButton",
                            "window: VeloManager",
                            "  AccountPopup chosen: walk",
                            "  (a wrong password)",
                            "  pop-up 26 shown",
                            "  (the right password)",
                            "  pop-up 65 shown",
                            "window: VeloRegister",
                            "  press: RegisterOtherButton",
                            "web page: ",
                            "/webregister/form.html",
                            "  the page answers: ",
                            "/webregister/closeView?web",
                            "window: VeloLogin (from the web page)",
                            "  NameInput: \"web",
                            "  press: DirectEnterButton",
                            "  press: login (as walk",
                            "window: Main (after the last login)",
                            "account walk done"}));
  EXPECT_EQ(out.find("walk failed"), std::string::npos) << out;

  // The type-2 login, the binds and the picker's two tries all carried a password.
  const std::set<std::string> secrets = SentSecrets();
  // Each distinct password adds at most two entries, so four need at least two different
  // passwords; it also keeps the loops below from passing with nothing to search for.
  ASSERT_GE(secrets.size(), 4u);
  for (const auto& folder : {data, ServerFolder()}) {
    for (const auto& file : fs::recursive_directory_iterator(folder)) {
      if (!file.is_regular_file()) continue;
      const std::string content = Content(file.path());
      // A failure prints a position and the file, not the password itself.
      for (const auto& secret : secrets) EXPECT_EQ(content.find(secret), std::string::npos) << file.path();
    }
  }
}

}  // namespace
