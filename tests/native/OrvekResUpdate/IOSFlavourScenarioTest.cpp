#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "ALSystemLib/iOSSystem.h"
#include "LoopbackServer.h"
#include "OrvekResUpdate/UpdateProcedure.h"
#include "TestFiles.h"
#include "engine/test/World.h"
#include "ios/AppFolders.h"
#include "ios/Reachability.h"

// The updater's check step on the iOS flavour: the procedure makes an iOSSystem and works in
// the sandbox's documents folder; the network state comes from reachability and the Wi-Fi
// interface of the device stand-in.
namespace {

using EventList = std::vector<std::string>;

class IOSFlavourScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
    char cwd[PATH_MAX];
    cwd_ = getcwd(cwd, sizeof cwd) ? cwd : ".";
    // The dictionary file is read relative to the current folder.
    ASSERT_EQ(chdir(ios::AppFolders::Documents().c_str()), 0);
    UpdateProcedure::setCheckTimeout(2000);
  }
  void TearDown() override {
    procedure_.reset();
    if (chdir(cwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << cwd_;
  }

  std::string work() const { return ios::AppFolders::Documents() + "/work/"; }
  std::string versionText(const std::string& version) const {
    return "{\"url\":\"" + server_.origin() + "\",\"v\":\"" + version + "\"}\n";
  }
  void Start() {
    procedure_ = std::make_unique<UpdateProcedure>();
    procedure_->Init();
    procedure_->setAppWorkDir("work");
    procedure_->SetResReq(server_.origin());
    procedure_->setResFormat("Bin");
    procedure_->setAppRoot("root");
    procedure_->setIsUpdate(true);
  }
  EventList Run() {
    for (int i = 0; i < 20000; ++i) {
      const int before = UpdateProcedure::m_Status;
      procedure_->Tick();
      if (before == UpdateProcedure::STATUS_FINISH || UpdateProcedure::m_Status == UpdateProcedure::STATUS_STOPPED) {
        break;
      }
    }
    EventList out;
    for (const auto& e : procedure_->events()) {
      out.push_back(std::to_string(e.kind) + ":" + std::to_string(e.messageId) + (e.text.empty() ? "" : ":" + e.text));
    }
    return out;
  }

  eng::test::World world_;
  LoopbackServer server_;
  std::unique_ptr<UpdateProcedure> procedure_;

 private:
  std::string cwd_;
};

TEST_F(IOSFlavourScenario, NothingToUpdate) {
  WriteFile(work() + "update.ru", versionText("1.2.3.7.a"));
  server_.setFile("/root/update.ru", "{\"v\": \"1.2.3.7.a\", \"url\": \"" + server_.origin() + "\"}");
  Start();
  ASSERT_NE(dynamic_cast<iOSSystem*>(ALSystem::m_spALSystem), nullptr);
  EXPECT_EQ(ALSystem::m_spALSystem->getNetworkState(), ALSystem::kNetworkWifi);
  EXPECT_EQ(Run(), (EventList{"34:-1", "37:10018", "33:10010"}));
  EXPECT_TRUE(UpdateProcedure::m_updateSuccess);
  EXPECT_EQ(server_.requestedPaths(), (std::vector<std::string>{"/root/update.ru"}));
  EXPECT_EQ(ReadFile(work() + "update.ru"), versionText("1.2.3.7.a"));
}

TEST_F(IOSFlavourScenario, NoNetworkFailsTheChecksWithoutAsking) {
  WriteFile(work() + "update.ru", versionText("1.2.3.7.a"));
  WriteFile(ios::AppFolders::Documents() + "/downloadDictionary.cfg", "Connection lost.\n");
  ios::Reachability::SetFlags(ios::Reachability::kLinkLocalAddress, 0u);
  Start();
  EXPECT_EQ(ALSystem::m_spALSystem->getNetworkState(), ALSystem::kNetworkNone);
  EXPECT_EQ(Run(), (EventList{"34:-1", "37:10020", "37:10020", "37:10020", "36:-1:network do not work!", "37:10019"}));
  EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
