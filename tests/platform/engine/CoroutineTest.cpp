/*
 * Runs coroutines on a scripted object and checks when they start, resume and end. StartCoroutine
 * runs the body up to its first wait; each world step then calls Update and afterwards resumes
 * whatever is due. Runner's coroutines and Update append to the shared Journal, so its order shows
 * the order of execution. Sentinel counts the coroutine frames that were torn down, and the
 * returned handle tells whether a coroutine has ended, for whatever reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "Probe.h"
#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/AssetBundles.h"
#include "engine/AsyncOperation.h"
#include "engine/AudioClip.h"
#include "engine/Coroutine.h"
#include "engine/Scenes.h"
#include "engine/Script.h"
#include "engine/Time.h"
#include "engine/WWW.h"
#include "engine/test/World.h"

namespace {

using enginetest::Journal;
using Events = std::vector<std::string>;

// Something a coroutine can wait for, finished by hand.
struct Job {
  // Set by the test; the coroutine sees it through isDone at a later step.
  bool finished = false;
  bool isDone() const { return finished; }
};

// Bumps a shared counter when its coroutine frame goes away.
struct Sentinel {
  std::shared_ptr<int> frees;
  ~Sentinel() {
    // The counter is shared with the test, so it can still be read after the coroutine frame is
    // gone.
    if (frees) ++*frees;
  }
};

class Runner : public eng::Script<Runner> {
 public:
  // Only a coroutine started by name needs an entry here; the others are called directly and their
  // result is handed to StartCoroutine.
  static void Messages(eng::MessageTable<Runner>& t) { t.Coroutine("Countdown", &Runner::Countdown); }

  // The label is taken by value because the coroutine outlives the call: a reference to a
  // temporary would dangle after the first wait.
  eng::Coroutine Steps(std::string label) {
    Journal().push_back(label + ":begin");
    co_await eng::NextFrame{};
    Journal().push_back(label + ":frame " + std::to_string(eng::Time::frameCount()));
    co_await eng::WaitForSeconds{0.25f};
    Journal().push_back(label + ":after 0.25 at " + std::to_string(eng::Time::time()));
  }
  eng::Coroutine Tick(std::shared_ptr<int> frees) {
    // Built by the body and not by the call, so a coroutine that never began leaves the counter
    // alone. The endless loop means that only ending it from outside destroys the sentinel.
    Sentinel s{std::move(frees)};
    for (;;) {
      ++ticks;
      co_await eng::WaitForSeconds{1.0f};
    }
  }
  eng::Coroutine WaitJob(std::shared_ptr<Job> job) {
    // The wait takes a shared pointer to a type with isDone(), and the coroutine's own copy keeps
    // the job alive meanwhile.
    co_await job;
    Journal().push_back("job done");
  }
  eng::Coroutine Inner() {
    co_await eng::NextFrame{};
    co_await eng::NextFrame{};
    Journal().push_back("inner done");
  }
  eng::Coroutine Outer() {
    // Waits for a coroutine that was not passed to StartCoroutine first.
    co_await Inner();
    Journal().push_back("outer resumed at " + std::to_string(eng::Time::frameCount()));
  }
  eng::Coroutine Fails() {
    co_await eng::NextFrame{};
    throw std::runtime_error("bundle missing");
  }
  eng::Coroutine Countdown(int from) {
    for (int i = from; i > 0; --i) {
      Journal().push_back(std::to_string(i));
      co_await eng::NextFrame{};
    }
  }
  // Marks each frame in the journal, against which a coroutine's own entries can be placed.
  void Update() override { Journal().push_back("Update"); }

  int ticks = 0;
};

class CoroutineTest : public ::testing::Test {
 protected:
  CoroutineTest() {
    // The journal outlives a test, so entries from the one before must go.
    Journal().clear();
    host = eng::GameObject::Create("Host");
    runner = host->AddComponent<Runner>();
  }
  eng::test::World world;
  eng::Ref<eng::GameObject> host;
  eng::Ref<Runner> runner;
};

TEST_F(CoroutineTest, RunsToTheFirstWaitAtOnceThenResumesAfterUpdateInScaledTime) {
  runner->StartCoroutine(runner->Steps("a"));
  EXPECT_EQ(Journal(), (Events{"a:begin"}));
  world.Step();  // frame 1, t = 1/32
  eng::Time::SetTimeScale(2.0f);
  world.Steps(4);  // t = 1/32 + 4/16 = 0.28125: more than 0.25 after the wait began at 1/32
  EXPECT_EQ(Journal(), (Events{"a:begin", "Update", "a:frame 1", "Update", "Update", "Update", "Update",
                               "a:after 0.25 at 0.281250"}));
}

TEST_F(CoroutineTest, DoesNotAdvanceAtTimeScaleZero) {
  auto frees = std::make_shared<int>(0);
  runner->StartCoroutine(runner->Tick(frees));
  EXPECT_EQ(runner->ticks, 1);
  eng::Time::SetTimeScale(0.0f);
  world.Steps(200);
  EXPECT_EQ(runner->ticks, 1);
  eng::Time::SetTimeScale(1.0f);
  // 32 frames of 1/32 s make up the full second: the frames at scale zero counted for nothing.
  world.Steps(32);
  EXPECT_EQ(runner->ticks, 2);
}

TEST_F(CoroutineTest, DiesWithItsHostObjectButNotWithComponentDisable) {
  auto frees = std::make_shared<int>(0);
  runner->StartCoroutine(runner->Tick(frees));
  runner->SetEnabled(false);
  world.Steps(32);
  EXPECT_EQ(runner->ticks, 2);  // disabling the component does not stop it

  host->SetActive(false);
  EXPECT_EQ(*frees, 1);  // deactivating ends it at once, running its locals' destructors
  host->SetActive(true);
  // Two seconds would have brought two more ticks; activating the object again does not revive
  // what its deactivation ended.
  world.Steps(64);
  EXPECT_EQ(runner->ticks, 2);

  // The component is still disabled, which does not prevent a start. The counter is the same one,
  // so this frame's end brings it to 2.
  runner->StartCoroutine(runner->Tick(frees));
  eng::Object::Destroy(host);
  world.Step();
  EXPECT_EQ(*frees, 2);
}

TEST_F(CoroutineTest, ACoroutineThatHidesItsHostRunsOnToItsNextWaitOnly) {
  struct Closer : eng::Script<Closer> {
    eng::Coroutine Close() {
      gameObject()->SetActive(false);
      Journal().push_back("after hiding");
      co_await eng::NextFrame{};
      Journal().push_back("never");
    }
  };
  auto closer = host->AddComponent<Closer>();
  auto handle = closer->StartCoroutine(closer->Close());
  // The coroutine was ended within StartCoroutine, at its first wait, and its handle says so at
  // once.
  EXPECT_TRUE(handle.isDone());
  // Active again, the host would let a surviving coroutine resume and write "never".
  host->SetActive(true);
  world.Steps(2);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "never"), 0);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "after hiding"), 1);
}

TEST_F(CoroutineTest, RefusedOnAnInactiveObject) {
  host->SetActive(false);
  world.ExpectLog(eng::LogType::Error, "not started");
  auto frees = std::make_shared<int>(0);
  auto handle = runner->StartCoroutine(runner->Tick(frees));
  // A refused start still returns a usable handle, one that is already done.
  EXPECT_TRUE(handle.isDone());
  EXPECT_EQ(runner->ticks, 0);
  EXPECT_EQ(*frees, 0);  // never ran, so nothing to destroy but the frame
}

TEST_F(CoroutineTest, WaitsForAnotherCoroutineAndForAnythingDone) {
  runner->StartCoroutine(runner->Outer());
  auto job = std::make_shared<Job>();
  runner->StartCoroutine(runner->WaitJob(job));
  world.Steps(2);
  // Inner ends in frame 2, but Outer is resumed only in the frame after.
  EXPECT_EQ(Journal(), (Events{"Update", "Update", "inner done"}));
  world.Step();
  EXPECT_EQ(Journal().back(), "outer resumed at 3");
  world.Steps(5);
  // The job was awaited all along; eight frames have passed without it being finished.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "job done"), 0);
  job->finished = true;
  world.Step();
  EXPECT_EQ(Journal().back(), "job done");
}

TEST_F(CoroutineTest, AnExceptionEndsThatCoroutineWithAnErrorLog) {
  auto handle = runner->StartCoroutine(runner->Fails());
  auto frees = std::make_shared<int>(0);
  runner->StartCoroutine(runner->Tick(frees));
  world.ExpectLog(eng::LogType::Exception, "bundle missing");
  world.Steps(40);
  EXPECT_TRUE(handle.isDone());
  // The throw in frame 1 leaves the other coroutine running: it ticks at the start and after 32
  // frames, and 40 frames are too few for a third.
  EXPECT_EQ(runner->ticks, 2);
}

TEST_F(CoroutineTest, StartedAndStoppedByName) {
  runner->StartCoroutine("Countdown", 3);
  world.Step();
  runner->StopCoroutine("Countdown");
  world.Steps(3);
  // The 3 is written by the start itself, before the first Update. After the stop only updates
  // follow, and the 1 is not reached.
  EXPECT_EQ(Journal(), (Events{"3", "Update", "2", "Update", "Update", "Update"}));

  world.ExpectLog(eng::LogType::Error, "'Nope' is not a coroutine");
  EXPECT_TRUE(runner->StartCoroutine("Nope").isDone());
}

TEST_F(CoroutineTest, WaitsForAnAsyncSceneLoad) {
  struct Loader : eng::Script<Loader> {
    // Kept as a member so that the test can look at the operation while the coroutine waits for
    // it.
    std::shared_ptr<eng::AsyncOperation> op;
    eng::Coroutine Load() {
      op = eng::Application::LoadLevelAsync("Next");
      co_await op;
      Journal().push_back("loaded " + eng::Application::loadedLevelName());
    }
  };
  eng::Scenes::Register("Next", [] {});
  auto keeper = eng::GameObject::Create("Keeper");
  // The loading coroutine needs a host that survives the change of scene; the fixture's host is
  // left unprotected and shows that the old scene went.
  eng::Object::DontDestroyOnLoad(keeper);
  auto loader = keeper->AddComponent<Loader>();
  eng::Application::SetAsyncLoadFrames(3);
  loader->StartCoroutine(loader->Load());
  world.Steps(3);
  EXPECT_FALSE(host);  // the old scene went at the end of frame 3
  EXPECT_EQ(eng::Application::loadedLevelName(), "Next");
  EXPECT_TRUE(loader->op->isDone());
  // The operation was done in frame 3, yet the waiting coroutine goes on only with the next step.
  world.Step();
  EXPECT_EQ(Journal().back(), "loaded Next");
}

TEST_F(CoroutineTest, WaitsForAWebRequestThatLoadsARegisteredBundle) {
  struct Fetcher : eng::Script<Fetcher> {
    eng::Coroutine Fetch(std::string url) {
      auto www = eng::WWW::Create(url);
      co_await www;
      if (!www->error().empty()) {
        Journal().push_back("error");
      } else if (auto bundle = eng::AssetBundles::Of(www->assetBundle())) {
        Journal().push_back("bundle " + bundle->mainAsset()->name() + " at " + std::to_string(eng::Time::frameCount()));
      }
    }
  };
  const auto dir = std::filesystem::temp_directory_path() / "engine-bundle-test";
  std::filesystem::create_directories(dir);
  // The path is an application-wide setting, kept here so that it can be put back for later tests.
  const std::string resources = eng::Application::resourcesPath();
  eng::Application::SetResourcesPath(dir.string());
  // No bundle file is written to the folder: the request is answered by this registration, found
  // by the file name at the end of the address.
  eng::AssetBundles::Register("click.assetbundle", [] { return std::make_shared<eng::AudioClip>("click", 0.5f); });
  auto fetcher = host->AddComponent<Fetcher>();
  fetcher->StartCoroutine(fetcher->Fetch("file://" + dir.string() + "/Sound/click.assetbundle"));
  fetcher->StartCoroutine(fetcher->Fetch("file://" + dir.string() + "/Sound/missing.assetbundle"));
  world.Step();
  // Both requests finish in the first step, in the order they were started, and the unregistered
  // name ends in an error.
  EXPECT_EQ(Journal(), (Events{"Update", "bundle click at 1", "error"}));
  eng::Application::SetResourcesPath(resources);
  std::filesystem::remove_all(dir);
}

}  // namespace
