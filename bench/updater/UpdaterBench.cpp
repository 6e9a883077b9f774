// Downloading, verifying and unpacking one 50 MB archive over loopback: the updater's engine
// beside the command-line tools doing the same work (curl, then md5sum, then unzip). Then one
// archive of 100,000 small entries: its whole install (unpack into staging, moves into place)
// beside the same tools unpacking it into a staging folder and a bare loop moving each file into
// place, the install's unpack and moves apart, and how soon a stop asked for in the middle of its
// moves returns (once they are done).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "ALSystemLib/ALSystemFactory.h"
#include "ALSystemLib/LinuxSystem.h"
#include "LoopbackServer.h"
#include "OrvekResUpdate/MD5.h"
#include "OrvekResUpdate/OrvekFile.h"
#include "OrvekResUpdate/Orvek_log.h"
#include "OrvekResUpdate/ResUpdateManager.h"
#include "OrvekResUpdate/UpdateModule.h"
#include "OrvekResUpdate/UpdateResult.h"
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

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// An archive of 100,000 entries of a few bytes each in 100 folders, for its own server.
constexpr int kManyEntries = 100000;

struct ManySetup {
  TempDir dir;
  LoopbackServer server;
  std::string archive = "/root/3.8.a/Bin/3.8.a.zip";

  ManySetup() {
    std::vector<ZipEntry> entries;
    entries.reserve(kManyEntries);
    for (int i = 0; i < kManyEntries; ++i) {
      entries.push_back(
          {"set" + std::to_string(i / 1000) + "/e" + std::to_string(i) + ".txt", "entry " + std::to_string(i) + "\n"});
    }
    std::string zip = BuildZip(entries);
    MD5 md5;
    md5.update(reinterpret_cast<const unsigned char*>(zip.data()), zip.size());
    server.setFile("/root/update.ru", "{\"v\": \"1.2.3.8.a\", \"url\": \"" + server.origin() + "\"}");
    server.setFile("/root/3.8.a/Bin/md5.ru",
                   "{\"md5\": \"" + md5.toString() +
                       "\", \"res_size\": 1000, \"zip_size\": " + std::to_string(zip.size() / 1024.0) + "}");
    server.setFile(archive, zip);
    LinuxSystem::setDocumentDirectory(dir.path());
    ALSystemFactory::createALSystem();
  }
  std::string work() const { return dir.path() + "/work/"; }
  // The last entry of the archive, in place once an install is whole.
  std::string lastEntry() const { return work() + "set99/e99999.txt"; }

  // A device at version 1.2.3.7.a and an engine checked against the server; the work folder of
  // an earlier round is removed first, outside the timing.
  std::unique_ptr<orvek::ResUpdateManager> Prepare() {
    fs::remove_all(work());
    WriteFile(work() + "update.ru", "{\"url\":\"" + server.origin() + "\",\"v\":\"1.2.3.7.a\"}\n");
    auto manager = std::make_unique<orvek::ResUpdateManager>();
    manager->setAppDirectory(work().c_str());
    manager->setDocDirectory(work().c_str());
    manager->setUpdateServerRequest(server.origin().c_str());
    manager->setAppPath("root");
    return manager;
  }
  // Whether a rename the install makes is one of a game file's moves.
  bool GameFile(const std::string& path) const {
    return path.rfind(work() + "cache/", 0) != 0 && path != work() + "update.ru";
  }
};

ManySetup& many() {
  static ManySetup setup;
  return setup;
}

// The whole install on the calling thread, from the check to the version file; fetch_s ends when
// the journal is written, moves_s when the version file is renamed into place.
void BM_InstallOf100000Entries(benchmark::State& state) {
  ManySetup& s = many();
  double fetch = 0, moves = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto manager = s.Prepare();
    Clock::time_point begin = Clock::now(), unpacked{}, moved{};
    orvek::setFaultHookForTests([&](const char*, const std::string& path) {
      if (path == s.work() + "cache/install.ru") unpacked = Clock::now();
      if (path == s.work() + "update.ru") moved = Clock::now();
    });
    state.ResumeTiming();

    int check = manager->isNeedUpdate(6000);
    int result = manager->doUpdate(false);

    state.PauseTiming();
    orvek::setFaultHookForTests({});
    manager.reset();
    if (check != orvek::kNewerResourcesCan || result != orvek::kUpdateDone || !Exists(s.lastEntry())) {
      state.SkipWithError(("install failed: check " + std::to_string(check) + ", result " + std::to_string(result) +
                           "; see " + s.dir.path() + "/update.log")
                              .c_str());
      break;
    }
    fetch += Seconds(unpacked - begin);
    moves += Seconds(moved - unpacked);
    state.ResumeTiming();
  }
  state.counters["fetch_s"] = benchmark::Counter(fetch / static_cast<double>(state.iterations()));
  state.counters["moves_s"] = benchmark::Counter(moves / static_cast<double>(state.iterations()));
}

// The same work with the command-line tools and a bare loop: download, check and unpack into a
// staging folder, then each file renamed into its folder in the work folder.
void BM_UnzipThenMoveOf100000Entries(benchmark::State& state) {
  ManySetup& s = many();
  const std::string out = s.dir.path() + "/cli";
  const std::string command = "curl -s -f -o " + out + "/a.zip " + s.server.origin() + s.archive + " && md5sum " + out +
                              "/a.zip > /dev/null && unzip -q -o " + out + "/a.zip -d " + out + "/staging";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    fs::create_directories(out);
    fs::remove_all(s.work());
    fs::create_directories(s.work());
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("curl, md5sum or unzip failed (are they installed?)");
      break;
    }
    for (const auto& folder : fs::directory_iterator(out + "/staging")) {
      const fs::path target = fs::path(s.work()) / folder.path().filename();
      fs::create_directory(target);
      for (const auto& file : fs::directory_iterator(folder.path()))
        fs::rename(file.path(), target / file.path().filename());
    }
    state.PauseTiming();
    if (!Exists(s.lastEntry())) state.SkipWithError("the peer did not move every file");
    state.ResumeTiming();
  }
}

// A stop asked for halfway through the moves, on the worker as the procedure runs it: the time
// interrupt takes to return, the one ExitUpdate waits; the moves end first.
void BM_StopDuringTheMovesOf100000Entries(benchmark::State& state) {
  ManySetup& s = many();
  double stop = 0;
  for (auto _ : state) {
    auto manager = s.Prepare();
    std::atomic<int> moved{0};
    orvek::setFaultHookForTests([&](const char* step, const std::string& path) {
      if (std::string(step) == "rename" && s.GameFile(path)) ++moved;
    });
    if (manager->isNeedUpdate(6000) != orvek::kNewerResourcesCan) {
      state.SkipWithError("check failed");
      break;
    }
    manager->doUpdate(true);
    while (moved < kManyEntries / 2 && !manager->isFinish()) std::this_thread::yield();
    const Clock::time_point asked = Clock::now();
    manager->interrupt(0);
    const double took = Seconds(Clock::now() - asked);
    state.SetIterationTime(took);
    stop += took;
    if (!Exists(s.lastEntry()) || ReadFile(s.work() + "update.ru").find("1.2.3.8.a") == std::string::npos) {
      state.SkipWithError("the stop left the install unfinished");
    }
    orvek::setFaultHookForTests({});
    manager.reset();
  }
  state.counters["stop_ms"] = benchmark::Counter(1000.0 * stop / static_cast<double>(state.iterations()));
}

}  // namespace

BENCHMARK(BM_UpdaterEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CurlMd5sumUnzip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// Each round writes 100,000 files: one round each.
BENCHMARK(BM_InstallOf100000Entries)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_UnzipThenMoveOf100000Entries)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_StopDuringTheMovesOf100000Entries)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv) {
  using Bound = RatioReporter::Figure::Bound;
  // The updater's own log lines stay in its file, not among the rows.
  orvek::Orvek_log::setEcho(false);
  // The file system's work of making, writing and renaming 100,000 files is most of both; on a
  // loaded machine that work alone moves the install's ratio between 1.7 and 2.9.
  RatioReporter reporter(
      {{"BM_UpdaterEngine", "BM_CurlMd5sumUnzip", 3.0, true},
       {"BM_InstallOf100000Entries", "BM_UnzipThenMoveOf100000Entries", 3.0, true}},
      {{"BM_InstallOf100000Entries", "fetch_s", "100,000 entries: check, download and unpack, s"},
       {"BM_InstallOf100000Entries", "moves_s", "100,000 entries: moves into place, s"},
       // A stop waits for no more than one of the check's network waits (6 s).
       {"BM_StopDuringTheMovesOf100000Entries", "stop_ms",
        "100,000 entries: a stop in the moves returns, once they are done, after, ms", Bound::AtMost, 6000}});
  return reporter.Main(argc, argv);
}
