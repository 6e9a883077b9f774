// Downloading, verifying and unpacking one 50 MB archive over loopback: the updater's engine
// beside the command-line tools doing the same work (curl, then md5sum, then unzip).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ALSystemLib/ALSystemFactory.h"
#include "ALSystemLib/LinuxSystem.h"
#include "LoopbackServer.h"
#include "OrvekResUpdate/MD5.h"
#include "OrvekResUpdate/Orvek_log.h"
#include "OrvekResUpdate/ResUpdateManager.h"
#include "RatioReporter.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {

// One server and one archive for the whole run.
struct Setup {
  TempDir dir;
  LoopbackServer server;
  std::string zip;

  Setup() {
    std::vector<ZipEntry> entries;
    for (int i = 0; i < 48; ++i) entries.push_back({"pack/noise" + std::to_string(i) + ".bin", Noise(1 << 20, i + 1)});
    std::string text;
    while (text.size() < (1u << 20)) text += "id\tname\tattack\thp\t" + std::to_string(text.size()) + "\n";
    for (int i = 0; i < 16; ++i) entries.push_back({"tables/t" + std::to_string(i) + ".txt", text});
    zip = BuildZip(entries);
    MD5 md5;
    md5.update(reinterpret_cast<const unsigned char*>(zip.data()), zip.size());
    server.setFile("/root/update.ru", "{\"v\": \"1.2.3.8.a\", \"url\": \"" + server.origin() + "\"}");
    server.setFile("/root/3.8.a/Bin/md5.ru",
                   "{\"md5\": \"" + md5.toString() +
                       "\", \"res_size\": 70000, \"zip_size\": " + std::to_string(zip.size() / 1024.0) + "}");
    server.setFile("/root/3.8.a/Bin/3.8.a.zip", zip);
    LinuxSystem::setDocumentDirectory(dir.path());
    ALSystemFactory::createALSystem();
  }
  std::string work() const { return dir.path() + "/work/"; }
};

Setup& shared() {
  static Setup setup;
  return setup;
}

void BM_UpdaterEngine(benchmark::State& state) {
  Setup& s = shared();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(s.work());
    WriteFile(s.work() + "update.ru", "{\"url\":\"" + s.server.origin() + "\",\"v\":\"1.2.3.7.a\"}\n");
    auto manager = std::make_unique<orvek::ResUpdateManager>();
    manager->setAppDirectory(s.work().c_str());
    manager->setDocDirectory(s.work().c_str());
    manager->setUpdateServerRequest(s.server.origin().c_str());
    manager->setAppPath("root");
    state.ResumeTiming();

    int check = manager->isNeedUpdate(6000);
    int result = manager->doUpdate(false);

    state.PauseTiming();
    if (check != 2 || result != 0 || !Exists(s.work() + "tables/t15.txt")) state.SkipWithError("update failed");
    manager.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.zip.size()));
}

void BM_CurlMd5sumUnzip(benchmark::State& state) {
  Setup& s = shared();
  std::string out = s.dir.path() + "/cli";
  std::string command = "curl -s -f -o " + out + "/a.zip " + s.server.origin() + "/root/3.8.a/Bin/3.8.a.zip" +
                        " && md5sum " + out + "/a.zip > /dev/null && unzip -q -o " + out + "/a.zip -d " + out +
                        "/unpacked";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    fs::create_directories(out);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl, md5sum or unzip failed (are they installed?)");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.zip.size()));
}

}  // namespace

BENCHMARK(BM_UpdaterEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CurlMd5sumUnzip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char** argv) {
  // The updater's own log lines stay in its file, not among the rows.
  orvek::Orvek_log::setEcho(false);
  RatioReporter reporter({{"BM_UpdaterEngine", "BM_CurlMd5sumUnzip", 3.0, true}}, {});
  return reporter.Main(argc, argv);
}
