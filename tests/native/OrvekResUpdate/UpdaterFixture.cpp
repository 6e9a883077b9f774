/*
 * Builds the surroundings of an update test and drives the procedure through it. SetUp moves the
 * process into a temporary documents folder and simulates a machine with a network; the setters
 * and Publish then fill the device and the server. Start configures a new procedure, and Run ticks
 * it to its end and returns its events as text. TearDown undoes the process-wide settings so that
 * the next test starts afresh.
 */
#include "UpdaterFixture.h"

#include <unistd.h>

#include <climits>
#include <thread>

#include "ALSystemLib/LinuxSystem.h"
#include "OrvekResUpdate/MD5.h"

void UpdaterFixture::SetUp() {
  // A proxy named in the environment could draw the requests away from the loopback server.
  for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
  char cwd[PATH_MAX];
  _cwd = getcwd(cwd, sizeof cwd) ? cwd : ".";
  // The dictionary file is read relative to the current folder.
  ASSERT_EQ(chdir(docs.path().c_str()), 0);
  LinuxSystem::resetConfiguration();
  LinuxSystem::setDocumentDirectory(docs.path());
  LinuxSystem::setInterfacesOverride(kWifiMachine);
  UpdateProcedure::setCheckTimeout(2000);
}

void UpdaterFixture::TearDown() {
  // The procedure goes first, while its server, folder and configuration still exist. The
  // temporary folder is a member and outlives TearDown, so the process has left it before it is
  // destroyed.
  procedure.reset();
  LinuxSystem::resetConfiguration();
  if (chdir(_cwd.c_str()) != 0) ADD_FAILURE() << "cannot return to " << _cwd;
}

std::string UpdaterFixture::deviceVersionText(const std::string& version) const {
  // Key order and spacing differ from the server's text in SetServerVersion, so comparing the
  // device file with this string also tells a rewritten file from a plain copy of the server's.
  return "{\"url\":\"" + server.origin() + "\",\"v\":\"" + version + "\"}\n";
}

void UpdaterFixture::SetDeviceVersion(const std::string& version) {
  WriteFile(work() + "update.ru", deviceVersionText(version));
}

void UpdaterFixture::SetServerVersion(const std::string& version) {
  server.setFile("/root/update.ru", "{\"v\": \"" + version + "\", \"url\": \"" + server.origin() + "\"}");
}

std::string UpdaterFixture::Publish(const std::string& doc, const std::vector<ZipEntry>& entries, bool exactSize) {
  std::string zip = BuildZip(entries);
  MD5 md5;
  md5.update(reinterpret_cast<const unsigned char*>(zip.data()), zip.size());
  server.setFile(ArchivePath(doc), zip);
  // The size is in KiB. An archive of 30500 bytes is given exactly as 29.785156, or rounded as
  // 30500 / 1024 + 1 = 30, which is 30720 bytes and so always more than the archive has.
  std::string size =
      exactSize ? std::to_string(static_cast<double>(zip.size()) / 1024.0) : std::to_string(zip.size() / 1024 + 1);
  PublishChecksum(doc, "{\"md5\": \"" + md5.toString() + "\", \"res_size\": 10, \"zip_size\": " + size + "}");
  return zip;
}

void UpdaterFixture::PublishChecksum(const std::string& doc, const std::string& json) {
  server.setFile(ChecksumPath(doc), json);
}

std::string UpdaterFixture::DeviceVersion() const { return ReadFile(work() + "update.ru"); }

void UpdaterFixture::Start(bool allowDownload, const std::string& workFolder) {
  // The percentage outlives a procedure; each test reads its own.
  UpdateProcedure::m_Percent = 0;
  procedure = std::make_unique<UpdateProcedure>();
  procedure->Init();
  procedure->setAppWorkDir(workFolder);
  procedure->SetResReq(server.origin());
  procedure->setResFormat("Bin");
  procedure->setAppRoot("root");
  procedure->setIsUpdate(allowDownload);
}

std::vector<std::string> UpdaterFixture::Run(int maxTicks, const std::function<void()>& eachTick) {
  for (int i = 0; i < maxTicks;) {
    // The status is read before the tick, so the loop ends only after a tick that began in
    // STATUS_FINISH, and the finish step has run once.
    int before = UpdateProcedure::m_Status;
    procedure->Tick();
    if (eachTick) eachTick();
    if (before == UpdateProcedure::STATUS_FINISH || UpdateProcedure::m_Status == UpdateProcedure::STATUS_STOPPED) {
      break;
    }
    // While the worker's transfer is in flight the ticks only watch it: they are not counted.
    if (UpdateProcedure::m_Status == UpdateProcedure::STATUS_UPDATE) {
      std::this_thread::yield();
    } else {
      ++i;
    }
  }
  return Events();
}

std::vector<std::string> UpdaterFixture::Events() const {
  std::vector<std::string> out;
  for (const auto& e : procedure->events()) {
    out.push_back(std::to_string(e.kind) + ":" + std::to_string(e.messageId) + (e.text.empty() ? "" : ":" + e.text));
  }
  return out;
}
