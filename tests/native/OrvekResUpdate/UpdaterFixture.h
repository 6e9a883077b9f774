#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ALSystemLib/LinuxSystem.h"
#include "LoopbackServer.h"
#include "OrvekResUpdate/UpdateProcedure.h"
#include "TestFiles.h"

// A documents folder, a loopback update server and one update procedure set up the way the
// splash window sets it up: work folder "work", application root "root", format "Bin". The
// machine has loopback and one interface with an IPv4 address unless a test says otherwise.
class UpdaterFixture : public ::testing::Test {
 protected:
  using Interfaces = std::vector<LinuxSystem::InterfaceState>;
  static inline const Interfaces kWifiMachine{{true, true, true}, {true, false, true}};
  static inline const Interfaces kLoopbackOnlyMachine{{true, true, true}};
  static inline const Interfaces kNoNetworkMachine{{false, true, true}, {false, false, true}};

  void SetUp() override;
  void TearDown() override;

  std::string work() const { return docs.path() + "/work/"; }
  std::string cache() const { return work() + "cache/"; }
  std::string deviceVersionText(const std::string& version) const;
  void SetDeviceVersion(const std::string& version);
  void SetServerVersion(const std::string& version);
  // Publishes one resource version's archive and checksum file; returns the archive bytes.
  // Without exactSize the checksum file gives the archive's size in whole KiB.
  std::string Publish(const std::string& doc, const std::vector<ZipEntry>& entries, bool exactSize = true);
  void PublishChecksum(const std::string& doc, const std::string& json);
  std::string ArchivePath(const std::string& doc) const { return "/root/" + doc + "/Bin/" + doc + ".zip"; }
  std::string ChecksumPath(const std::string& doc) const { return "/root/" + doc + "/Bin/md5.ru"; }
  std::string DeviceVersion() const;

  // workFolder is the work folder's name below the documents folder; empty, it is that folder.
  void Start(bool allowDownload = true, const std::string& workFolder = "work");
  // Ticks until the procedure stopped or ran its finish step once, at most maxTicks outside a
  // download, calling eachTick after each; the events it queued, as "kind:id" or "kind:id:text".
  std::vector<std::string> Run(int maxTicks = 20000, const std::function<void()>& eachTick = {});
  void Exit() { procedure.reset(); }
  std::vector<std::string> Events() const;

  TempDir docs;
  LoopbackServer server;
  std::unique_ptr<UpdateProcedure> procedure;

 private:
  std::string _cwd;
};
