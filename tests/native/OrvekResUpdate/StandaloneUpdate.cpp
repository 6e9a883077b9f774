// A program that links only the updater and the platform library: it runs one update through
// the C functions against a loopback server and checks what was installed. Exit status 0 when
// the update installed the new version.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

#include "ALSystemLib/LinuxSystem.h"
#include "LoopbackServer.h"
#include "OrvekResUpdate/MD5.h"
#include "OrvekResUpdate/ResUpdate.h"
#include "TestFiles.h"

namespace {

int Fail(const std::string& why) {
  std::fprintf(stderr, "standalone update: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main() {
  for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
  TempDir docs;
  LoopbackServer server;
  LinuxSystem::setDocumentDirectory(docs.path());

  const std::string zip = BuildZip({{"tables/", ""}, {"tables/Notice.txt", "from the standalone update"}});
  MD5 md5;
  md5.update(reinterpret_cast<const unsigned char*>(zip.data()), zip.size());
  server.setFile("/root/update.ru", "{\"v\": \"1.2.3.8.a\", \"url\": \"" + server.origin() + "\"}");
  server.setFile("/root/3.8.a/Bin/3.8.a.zip", zip);
  server.setFile("/root/3.8.a/Bin/md5.ru", "{\"md5\": \"" + md5.toString() + "\", \"res_size\": 1, \"zip_size\": 1}");
  WriteFile(docs.path() + "/work/update.ru", "{\"url\":\"" + server.origin() + "\",\"v\":\"1.2.3.7.a\"}\n");

  InitUpdate();
  SetAppWorkDir("work");
  SetResourceUrl(server.origin().c_str());
  SetResourceFormat("Bin");
  SetAppRoot("root");
  SetIsUpdate(true);
  // Success, or any event that ends the update without it.
  const std::set<int> ends = {10001, 10004, 10005, 10010, 10011, 10012, 10013, 10015, 10016, 10017, 10019};
  int event = -1;
  while (!ends.count(event = GetPushEventType())) {
    UpdateTick();
    std::this_thread::yield();
  }
  const int percent = GetPercent();
  ExitUpdate();

  if (event != 10010) return Fail("the update ended with event " + std::to_string(event));
  if (percent != 100) return Fail("the percentage ended at " + std::to_string(percent));
  if (ReadFile(docs.path() + "/work/tables/Notice.txt") != "from the standalone update") {
    return Fail("the archive's file is not in the work folder");
  }
  if (ReadFile(docs.path() + "/work/update.ru").find("\"v\":\"1.2.3.8.a\"") == std::string::npos) {
    return Fail("the device version file does not name 1.2.3.8.a");
  }
  std::printf("standalone update: version 1.2.3.8.a installed\n");
  return 0;
}
