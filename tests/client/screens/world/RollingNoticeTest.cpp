#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldScreensWorld.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "screens/cards/CardStrengthenControler.h"
#include "screens/world/RollingNotice.h"

namespace {

// The main scene's bar with its notice, restarted at the test's first frame.
class RollingNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.BootMainScene();
    notice = WorldScreensWorld::Bar()->GetComponent<RollingNotice>();
    ASSERT_TRUE(notice);
    notice->Init();
  }
  float X() const { return notice->noticeLabel->transform()->localPosition().x; }
  float ShownAlpha() const { return notice->backgroundSprite->alpha(); }
  std::string Text() const { return WorldScreensWorld::Text(notice->noticeLabel); }
  // Steps until the frame count since the restart reaches `frame`.
  void StepTo(int frame) {
    while (frames < frame) {
      world.Step();
      ++frames;
    }
  }
  static RollingNotice::State& S() { return RollingNotice::Shared(); }

  WorldScreensWorld world;
  eng::Ref<RollingNotice> notice;
  int frames = 0;
};

TEST_F(RollingNoticeTest, ACycleScrollsInPausesScrollsOutFadesAndComesBackAfterFiveMinutes) {
  // Re-enabling the bottom bar restarts the notice through its companion.
  eng::Time::SetTimeScale(0.5f);
  world.MainRoot()->SetMainUIBottomBarActive(false);
  world.MainRoot()->SetMainUIBottomBarActive(true);
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_EQ(notice->phase, 1);
  EXPECT_EQ(X(), 768.0f);
  EXPECT_EQ(ShownAlpha(), 1.0f);
  EXPECT_FALSE(Text().empty());
  const int32_t first = notice->currentId;

  struct Point {
    int frame;
    int32_t phase;
    float x;
    float alpha;
  };
  // 256 frames in at 3 a frame, 64 frames (2 s) paused, 256 out, then fading 0.02 a frame.
  for (const Point& p : std::vector<Point>{
           {256, 1, 0.0f, 1.0f},
           {257, 2, 0.0f, 1.0f},
           {320, 2, 0.0f, 1.0f},
           {321, 3, -3.0f, 1.0f},
           {576, 3, -768.0f, 1.0f},
           {577, 5, -768.0f, 1.0f},
           {578, 5, -768.0f, 0.98f},
           {700, 0, -768.0f, 0.0f},
           // Hidden until 298 s of not-scrolling time (counted from frame 578), then fading in.
           {10113, 0, -768.0f, 0.0f},
           {10114, 4, -768.0f, 0.02f},
           {10177, 4, -768.0f, 1.28f},
           // At 300 s a new text starts on the right, the cycle at one frame's time.
           {10178, 1, 768.0f, 1.28f},
       }) {
    StepTo(p.frame);
    SCOPED_TRACE(p.frame);
    EXPECT_EQ(notice->phase, p.phase);
    EXPECT_EQ(X(), p.x);
    EXPECT_NEAR(notice->alpha, p.alpha, 1e-4);
    EXPECT_EQ(ShownAlpha(), std::min(notice->alpha, 1.0f));
  }
  EXPECT_EQ(S().cycleTimer, 1.0f / 32);
  EXPECT_NE(notice->currentId, first);
  // The next fade-out starts from the alpha the fade-in reached.
  StepTo(10178 + 578);
  EXPECT_EQ(notice->phase, 5);
  EXPECT_NEAR(notice->alpha, 1.26f, 1e-4);
}

TEST_F(RollingNoticeTest, ATextIsNeverFollowedByItselfOrTheOneBefore) {
  std::vector<int32_t> shown{notice->previousId, notice->currentId};
  for (int i = 0; i < 60; ++i) {
    notice->ChangeInfoLabel();
    shown.push_back(notice->currentId);
  }
  for (size_t i = 2; i < shown.size(); ++i) {
    EXPECT_NE(shown[i], shown[i - 1]) << i;
    EXPECT_NE(shown[i], shown[i - 2]) << i;
    // The mixed draw takes groups 1 to 3 only.
    EXPECT_TRUE(shown[i] >= 1000 && shown[i] < 4000) << shown[i];
  }
}

TEST_F(RollingNoticeTest, APinnedTextStandsStillAndReleasedScrollsOutKeepingTheCycle) {
  StepTo(700);  // hidden
  ASSERT_EQ(notice->phase, 0);
  const float cycle = S().cycleTimer;
  WorldScreensWorld::Bar()->gameObject()->SendMessage(CardStrengthenControler::kShowStaticNotice,
                                                      CardStrengthenControler::kStaticNoticeId);
  StepTo(800);
  EXPECT_EQ(X(), 0.0f);
  EXPECT_EQ(ShownAlpha(), 1.0f);
  EXPECT_EQ(notice->currentId, 4000);
  EXPECT_EQ(Text(), "Strengthen a card to raise its attack or hit points.");
  WorldScreensWorld::Bar()->gameObject()->SendMessage(CardStrengthenControler::kNotShowStaticNotice);
  StepTo(801);
  EXPECT_EQ(notice->phase, 3);
  EXPECT_EQ(X(), -3.0f);
  EXPECT_EQ(S().cycleTimer, cycle);
  // Out after 256 frames, then the fade-out counts on from the kept time.
  StepTo(1058);
  EXPECT_EQ(notice->phase, 5);
  EXPECT_EQ(S().cycleTimer, cycle + 1.0f / 32);
}

TEST_F(RollingNoticeTest, HidingTheBarKeepsItsTimersRunning) {
  world.MainRoot()->SetNoticeActive(false);
  EXPECT_FALSE(notice->noticeBar->activeSelf());
  StepTo(300);
  EXPECT_EQ(notice->phase, 2);
  world.MainRoot()->SetNoticeActive(true);
  EXPECT_TRUE(notice->noticeBar->activeSelf());
  StepTo(330);
  EXPECT_EQ(notice->phase, 3);
}

TEST(RollingNoticeTablesTest, AThinOrEmptyTableNeverHangs) {
  for (const std::string table : {"1000\tThe only notice.\t1\n", "2000\tA.\t2\n2001\tB.\t2\n", ""}) {
    WorldScreensWorld world;
    world.WriteTable("Rollingnotice", table);
    world.BootMainScene();
    auto notice = WorldScreensWorld::Bar()->GetComponent<RollingNotice>();
    ASSERT_TRUE(notice);
    for (int i = 0; i < 5; ++i) notice->ChangeInfoLabel();
    const std::string text = WorldScreensWorld::Text(notice->noticeLabel);
    EXPECT_EQ(text.empty(), table.empty()) << table;
    // A pinned id without a row shows an empty text.
    notice->ShowStaticNotice(4000);
    EXPECT_EQ(WorldScreensWorld::Text(notice->noticeLabel), "");
  }
}

}  // namespace
