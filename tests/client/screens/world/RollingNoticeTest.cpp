#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ClientWorld.h"
#include "WorldScreensWorld.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "screens/cards/CardStrengthenControler.h"
#include "screens/world/RollingNotice.h"
#include "tables/TableManager.h"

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
  WorldScreensWorld::Bar()->gameObject()->SendMessage(RollingNotice::kShowStaticNotice,
                                                      CardStrengthenControler::kStaticNoticeId);
  StepTo(800);
  EXPECT_EQ(X(), 0.0f);
  EXPECT_EQ(ShownAlpha(), 1.0f);
  EXPECT_EQ(notice->currentId, 4000);
  EXPECT_EQ(Text(), "Strengthen a card to raise its attack or hit points.");
  WorldScreensWorld::Bar()->gameObject()->SendMessage(RollingNotice::kNotShowStaticNotice);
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

// A bar on its own, without the main scene, drawing from the tables the world holds.
eng::Ref<RollingNotice> LoneNotice() { return eng::GameObject::Create("Notice")->AddComponent<RollingNotice>(); }

TEST(RollingNoticeDrawTest, EachTypeDrawsEveryRowOfItsGroupAndNeverTheTwoShownLast) {
  ClientWorld world;
  using T = RollingNotice::noticeType;
  // Rows of Type t - 1 hold the ids t * 1000 + k from k = 0 up.
  for (int32_t t = 1; t <= 4; ++t) {
    const int32_t count = RollingNotice::NotiveMaxNumCell(static_cast<T>(t));
    EXPECT_GE(count, 3) << t;
    for (int32_t k = 0; k < count; ++k) {
      const auto* row = QvGame::Table::TableManager::GetRollingnoticeByID(t * 1000 + k);
      ASSERT_NE(row, nullptr) << t * 1000 + k;
      EXPECT_EQ(row->get_Type(), t - 1) << t * 1000 + k;
    }
  }
  EXPECT_EQ(RollingNotice::NoticeMaxNum(T::All), 40);
  EXPECT_EQ(RollingNotice::NoticeMaxNum(static_cast<T>(5)), 0);

  struct Case {
    T type;
    std::set<int32_t> ids;
  };
  for (const Case& c : std::vector<Case>{
           // The mixed draw takes groups 1 to 3, never the pinned texts of group 4.
           {T::All, {1000, 1001, 1002, 1003, 2000, 2001, 2002, 3000, 3001, 3002}},
           {T::Group1, {1000, 1001, 1002, 1003}},
           {T::Group2, {2000, 2001, 2002}},
           {T::Group3, {3000, 3001, 3002}},
           {T::Group4, {4000, 4001, 4002}},
       }) {
    SCOPED_TRACE(static_cast<int>(c.type));
    const auto notice = LoneNotice();
    notice->SetRollingType(c.type);
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
      const int32_t before = notice->previousId;
      const int32_t last = notice->currentId;
      notice->ChangeInfoLabel();
      ASSERT_NE(notice->currentId, before);
      ASSERT_NE(notice->currentId, last);
      seen.insert(notice->currentId);
    }
    EXPECT_EQ(seen, c.ids);
  }
  EXPECT_EQ(LoneNotice()->RandomNoticeWitnType(static_cast<T>(5)), 0);
}

TEST(RollingNoticeDrawTest, ASeedRepeatsItsTexts) {
  ClientWorld world;
  const auto run = [](uint32_t seed) {
    eng::Random::InitState(seed);
    const auto notice = LoneNotice();
    std::vector<int32_t> ids;
    for (int i = 0; i < 30; ++i) {
      notice->ChangeInfoLabel();
      ids.push_back(notice->currentId);
    }
    return ids;
  };
  const std::vector<int32_t> first = run(99);
  EXPECT_EQ(run(99), first);
  EXPECT_NE(run(100), first);
}

TEST(RollingNoticeDrawTest, AThinGroupRepeatsARecentTextAndAnEmptyOneGivesNone) {
  ClientWorld world;
  world.WriteTable("Rollingnotice", "1000\tOnly.\t0\n2000\tA.\t1\n2001\tB.\t1\n4000\tPinned.\t3\n");
  using T = RollingNotice::noticeType;
  const auto notice = LoneNotice();
  struct Case {
    T type;
    int32_t previous, current;
    std::set<int32_t> ids;
  };
  for (const Case& c : std::vector<Case>{
           {T::Group1, 0, 1000, {1000}},
           {T::Group2, 2000, 2001, {2000, 2001}},
           {T::Group3, 0, 0, {0}},
       }) {
    notice->previousId = c.previous;
    notice->currentId = c.current;
    EXPECT_EQ(c.ids.count(notice->RandomNoticeWitnType(c.type)), 1u) << static_cast<int>(c.type);
  }
  world.WriteTable("Rollingnotice", "4000\tPinned.\t3\n");
  notice->previousId = notice->currentId = 0;
  EXPECT_EQ(notice->RandomNoticeWitnType(T::All), 0);
}

TEST(RollingNoticeTablesTest, AThinOrEmptyTableNeverHangs) {
  for (const std::string table : {"1000\tThe only notice.\t0\n", "2000\tA.\t1\n2001\tB.\t1\n", ""}) {
    WorldScreensWorld world;
    // An empty updated copy would give way to the built-in one.
    if (table.empty())
      world.WriteBuiltInTable("Rollingnotice", table);
    else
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
