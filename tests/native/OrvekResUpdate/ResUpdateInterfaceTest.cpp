/*
 * Drives the updater as a game would, through the free functions called once per frame, and then
 * through ResUpdateManager directly. The fixture supplies the server, the folders and the version
 * files. Settings come after InitUpdate, UpdateTick moves the work on, and GetPushEventType shows
 * the newest message id until ExitUpdate resets it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "OrvekResUpdate/ResUpdate.h"
#include "OrvekResUpdate/ResUpdateManager.h"
#include "OrvekResUpdate/UpdateModule.h"
#include "UpdaterFixture.h"

namespace {

using ResUpdateInterface = UpdaterFixture;

TEST_F(ResUpdateInterface, ScriptsSeeTheNewestMessageIdEveryFrame) {
  UpdateTick();
  SetAppWorkDir("work");
  EXPECT_EQ(GetPushEventType(), -1) << "nothing before InitUpdate";

  SetDeviceVersion("1.2.3.7.a");
  SetServerVersion("1.2.3.7.a");
  InitUpdate();
  SetAppWorkDir(nullptr);
  SetAppWorkDir("work");  // below the documents folder
  // The line break and the text after it must not spoil the address: one plain request for
  // /root/update.ru is still expected below.
  SetResourceUrl((server.origin() + "\r\nX-Injected: 1").c_str());
  SetResourceFormat("Bin");
  SetAppRoot("root");
  SetIsUpdate(true);
  std::vector<int> seen{GetPushEventType()};
  for (int frame = 0; frame < 3; ++frame) {
    UpdateTick();
    seen.push_back(GetPushEventType());
  }
  // The first value was read before any frame ran. The last id repeats because reading it does not
  // clear it.
  EXPECT_EQ(seen, (std::vector<int>{-1, 10018, 10010, 10010}));
  EXPECT_EQ(server.requestedPaths(), (std::vector<std::string>{"/root/update.ru"}));
  ExitUpdate();
  EXPECT_EQ(GetPushEventType(), -1);
  EXPECT_EQ(orvek::ResUpdateManager::getInstancePtr(), nullptr);
  EXPECT_EQ(orvek::UpdateModule::getInstancePtr(), nullptr);
}

TEST_F(ResUpdateInterface, PercentIsTruncatedAndSurvivesExit) {
  SetDeviceVersion("1.2.3.7.a");
  SetServerVersion("1.2.3.8.a");
  Publish("3.8.a", {{"f.txt", Noise(50000)}});
  InitUpdate();
  SetAppWorkDir("work");
  SetResourceUrl(server.origin().c_str());
  SetAppRoot("root");
  SetIsUpdate(true);
  // Frames go on while the worker's transfer is in flight.
  while (GetPushEventType() != 10010 && UpdateProcedure::m_Status != UpdateProcedure::STATUS_STOPPED) {
    UpdateTick();
    std::this_thread::yield();
  }
  // The loop above also ends when the procedure has stopped, so this tells success from failure.
  EXPECT_EQ(GetPushEventType(), 10010);
  int percent = GetPercent();
  // 99 is accepted because the fraction is cut off, not rounded.
  EXPECT_GE(percent, 99);
  ExitUpdate();
  EXPECT_EQ(GetPercent(), percent);
}

TEST_F(ResUpdateInterface, ReadsTheBuiltInVersionAndDictionaryFiles) {
  std::string resources = UPDATER_RESOURCES;
  // The shipped files are copied to where the updater looks for them, before it starts.
  WriteFile(work() + "update.ru", ReadFile(resources + "update.ru"));
  WriteFile(docs.path() + "/downloadDictionary.cfg", ReadFile(resources + "downloadDictionary.cfg"));
  SetServerVersion("1.1.0.0.a");
  Start();
  auto events = Run();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1], "37:10007");
  EXPECT_EQ(events[2].rfind("36:10002:A new version", 0), 0u) << events[2];
}

TEST_F(ResUpdateInterface, SecondEngineIsRefused) {
  orvek::ResUpdateManager manager;
  // The manager already has its engine. As the second constructor throws, no destructor runs for
  // that object, and the instance pointer must still name the first.
  EXPECT_THROW(orvek::UpdateModule second, orvek::SingletonMutilNewException);
  EXPECT_NE(orvek::UpdateModule::getInstancePtr(), nullptr) << "the first stays";
}

TEST_F(ResUpdateInterface, FailedCheckLeavesTheEngineIdle) {
  orvek::ResUpdateManager manager;
  manager.setAppDirectory(work().c_str());
  manager.setDocDirectory(work().c_str());
  manager.setUpdateServerRequest(server.origin().c_str());
  manager.setAppPath("root");
  SetServerVersion("1.2.3.8.a");
  // No device version file: the check fails, and a later one is not refused as busy.
  EXPECT_EQ(manager.isNeedUpdate(1000), orvek::kDeviceVersionRefused);
  EXPECT_EQ(manager.isNeedUpdate(1000), orvek::kDeviceVersionRefused);
  SetDeviceVersion("1.2.3.7.a");
  EXPECT_EQ(manager.isNeedUpdate(1000), orvek::kNewerResourcesCan);
  // Going from 1.2.3.7.a to 1.2.3.8.a is a single step, so one download waits, named by the last
  // three parts of the version.
  EXPECT_EQ(orvek::UpdateModule::getInstancePtr()->getWaitDownCount(), 1);
  EXPECT_EQ(orvek::UpdateModule::getInstancePtr()->getResourceDoc(), "3.8.a");
}

}  // namespace
