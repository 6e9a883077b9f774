/*
 * Checks how stage progress from the server is stored and merged into the chapters built from the
 * tables. The flow has three steps: BuildChapterLists creates chapters from copy rows,
 * SetUserCopyData stores the server's counts apart from them, and UpdateCopyList merges those
 * counts into the chapters, sorts them and, for normal ones, derives their states. The merge reads
 * what the first two steps left in the model, so they must run before it. Chapter objects are
 * shared pointers that survive the merge, which lets a test hold one throughout.
 */
#include <algorithm>

#include "PlayerTestFixture.h"
#include "protocol/messages/CopyInfo.h"
#include "protocol/messages/MissionInfo.h"
#include "protocol/messages/PBUserCopyData.h"
#include "protocol/messages/SCAskUserData.h"

namespace {

using Games::LogicObject::CopyType;
using Games::LogicObject::MainCopy;
using Games::LogicObject::SubCopy;
using kelgame::message::CopyInfo;
using kelgame::message::MissionInfo;
using kelgame::message::PBUserCopyData;

// Fixture chapters: 1 (order 2, normal: 101 102 103), 2 (order 1, normal: 201 202),
// 3 (order 5, activity: 301 302 303), 4 (order 3, activity: 401), 5 (order 4, normal: 103).
class StageProgressTest : public PlayerTestFixture {
 protected:
  static MissionInfo Mission(int32_t id, int32_t count) {
    MissionInfo mission;
    mission.SetBattleId(id);
    mission.SetCount(count);
    return mission;
  }
};

TEST_F(StageProgressTest, ChapterIsBuiltFromItsCopyRow) {
  const MainCopy chapter(1);
  ASSERT_NE(chapter.copyRow, nullptr);
  ASSERT_EQ(chapter.subCopyList.size(), 3u);  // -1 entries are skipped
  EXPECT_EQ(chapter.subCopyList[2]->id, 103);
  EXPECT_NE(chapter.subCopyList[2]->copyDetailRow, nullptr);
  EXPECT_EQ(chapter.startRestTime, -1);
  EXPECT_EQ(chapter.closeRestTime, -1);

  const MainCopy missing(77);
  EXPECT_EQ(missing.copyRow, nullptr);
  EXPECT_TRUE(missing.subCopyList.empty());
  // A chapter without a row can still be sorted: it counts as order 0 and so comes before chapter
  // 2.
  EXPECT_EQ(Me().SortMainCopy(missing, MainCopy(2)), -1);  // order 0 against 1
  EXPECT_EQ(SubCopy(9999).copyDetailRow, nullptr);
}

TEST_F(StageProgressTest, CopyDataReplacesOnlyTheListsItCarries) {
  PBUserCopyData first;
  first.AddNormalCopy(Mission(101, 2));
  CopyInfo activity;
  activity.SetCopyId(3);
  activity.SetStart_rest_time(0);
  activity.SetClose_rest_time(3600);
  activity.AddSubcopys(Mission(302, 1));
  first.AddActivityCopy(activity);
  Me().SetUserCopyData(first);
  ASSERT_EQ(Me().normalCopys.size(), 1u);
  ASSERT_EQ(Me().activityCopys.size(), 1u);
  EXPECT_EQ(Me().activityCopys[0]->closeRestTime, 3600);
  // The stored record carries the server's times and counts but no table row. The row belongs to
  // the chapter that it's later merged into.
  EXPECT_EQ(Me().activityCopys[0]->copyRow, nullptr);
  ASSERT_EQ(Me().activityCopys[0]->subCopyList.size(), 1u);
  EXPECT_EQ(Me().activityCopys[0]->subCopyList[0]->count, 1);

  // Normal stages are replaced, not added to: two remain after this reply, and 101 from the first
  // one is gone. The activity list is absent here and therefore kept.
  PBUserCopyData normalOnly;
  normalOnly.AddNormalCopy(Mission(102, 5));
  normalOnly.AddNormalCopy(Mission(103, 1));
  Me().SetUserCopyData(normalOnly);
  ASSERT_EQ(Me().normalCopys.size(), 2u);
  EXPECT_EQ(Me().normalCopys[0]->id, 102);
  EXPECT_EQ(Me().activityCopys.size(), 1u);  // kept

  // A snapshot without a copy record says so and keeps both lists.
  kelgame::message::SCAskUserData snapshot;
  snapshot.SetBaseData(Base());
  snapshot.SetBagData(Bag({Card(1, 1001)}));
  // Drops earlier entries, so that the count below covers setUserInfo alone.
  eng::Debug::Clear();
  Me().setUserInfo(snapshot);
  EXPECT_EQ(Me().normalCopys.size(), 2u);
  EXPECT_EQ(Me().activityCopys.size(), 1u);
  const auto entries = eng::Debug::Entries();
  // Looks for the text as well as the type, so an unrelated error neither satisfies nor breaks the
  // check.
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                          [](const eng::LogEntry& e) {
                            return e.type == eng::LogType::Error && e.message.find("copy record") != std::string::npos;
                          }),
            1);
}

TEST_F(StageProgressTest, NormalMergeSortsAndDerivesStates) {
  BuildChapterLists();
  PBUserCopyData copy;
  // Stage 999 belongs to no chapter and must be passed over without disturbing the others.
  for (const auto& m : {Mission(102, 3), Mission(103, 1), Mission(999, 4), Mission(201, 1), Mission(202, 2)}) {
    copy.AddNormalCopy(m);
  }
  Me().SetUserCopyData(copy);
  Me().normalCopys.push_back(std::make_shared<SubCopy>());  // id -1 is skipped
  Me().UpdateCopyList(CopyType::Normal);

  const auto& list = Me().normalMainCopyList;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->copyId, 2);  // CopyOrder 1, 2, 4
  EXPECT_EQ(list[1]->copyId, 1);
  EXPECT_EQ(list[2]->copyId, 5);
  EXPECT_EQ(Counts(*Chapter(list, 1)), (std::vector<int32_t>{0, 3, 1}));
  // Stage 103 is in chapters 1 and 5: only the first in list order gets the count.
  EXPECT_EQ(Counts(*Chapter(list, 5)), (std::vector<int32_t>{0}));
  // Stage 101 has not been played, yet the chapter reaches 2 because its last stage, 103, has a
  // count. Chapter 5 holds 103 too, but the count went to chapter 1, so it stays at 0.
  EXPECT_EQ(Chapter(list, 1)->state, 2);
  EXPECT_EQ(Chapter(list, 2)->state, 2);
  EXPECT_EQ(Chapter(list, 5)->state, 0);
  EXPECT_EQ(Chapter(list, 1)->subCopyList[0]->state, 0);
  EXPECT_EQ(Chapter(list, 1)->subCopyList[1]->state, 2);
}

TEST_F(StageProgressTest, ChapterStateFromStageStates) {
  struct Case {
    int32_t copyId;  // 1 normal, 3 activity
    std::vector<int32_t> counts, states;
    std::vector<int32_t> expectedStates;
    int32_t chapterState;
  };
  // In a normal chapter the states come from the counts: above 0 gives 2, and 0 gives 0. In an
  // activity chapter they are kept as set, so counts of 5 don't raise the final 0. In the third
  // case a stage at 1 makes the chapter 1 although the last stage is at 2; in the others the
  // chapter takes the state of its last stage.
  const Case cases[] = {
      {1, {0, 3, 0}, {1, 1, 1}, {0, 2, 0}, 0},  // a normal chapter overwrites state 1 too
      {1, {1, 1, 1}, {0, 0, 0}, {2, 2, 2}, 2},
      {3, {0, 0, 0}, {0, 1, 2}, {0, 1, 2}, 1},
      {3, {5, 5, 5}, {2, 2, 0}, {2, 2, 0}, 0},
  };
  for (const auto& c : cases) {
    MainCopy chapter(c.copyId);
    for (size_t i = 0; i < chapter.subCopyList.size(); ++i) {
      chapter.subCopyList[i]->count = c.counts[i];
      chapter.subCopyList[i]->state = c.states[i];
    }
    chapter.UpdateState();
    std::vector<int32_t> states;
    for (const auto& stage : chapter.subCopyList) states.push_back(stage->state);
    EXPECT_EQ(states, c.expectedStates) << "chapter " << c.copyId;
    EXPECT_EQ(chapter.state, c.chapterState) << "chapter " << c.copyId;
  }
  // Without stages there is nothing to derive a state from, so the old value of 2 must be reset to
  // 0 and not left standing.
  MainCopy empty;
  empty.state = 2;
  empty.UpdateState();
  EXPECT_EQ(empty.state, 0);
}

TEST_F(StageProgressTest, ActivityMergeCopiesTimesAndCountsOfKnownChapters) {
  BuildChapterLists();
  // Taken before the merge, so the comparison below can tell a re-sorted list from a rebuilt one.
  const auto chapter3 = Chapter(Me().activityMainCopyList, 3);
  PBUserCopyData copy;
  CopyInfo known;
  known.SetCopyId(3);
  known.SetStart_rest_time(0);
  known.SetClose_rest_time(900);
  known.AddSubcopys(Mission(303, 2));
  known.AddSubcopys(Mission(999, 9));
  copy.AddActivityCopy(known);
  CopyInfo unknown;
  unknown.SetCopyId(42);
  unknown.SetStart_rest_time(5);
  // Stage 401 does exist, in chapter 4, but it's reported under the unknown chapter 42. Counts are
  // matched inside the reported chapter, so chapter 4 keeps its count of 0 and its start time of
  // -1.
  unknown.AddSubcopys(Mission(401, 7));
  copy.AddActivityCopy(unknown);
  Me().SetUserCopyData(copy);
  Me().UpdateCopyList(CopyType::Activity);

  const auto& list = Me().activityMainCopyList;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->copyId, 4);  // CopyOrder 3 before 5
  EXPECT_EQ(list[1], chapter3);   // the same objects, re-sorted
  EXPECT_EQ(chapter3->startRestTime, 0);
  EXPECT_EQ(chapter3->closeRestTime, 900);
  EXPECT_EQ(Counts(*chapter3), (std::vector<int32_t>{0, 0, 2}));
  const auto chapter4 = Chapter(list, 4);
  EXPECT_EQ(Counts(*chapter4), (std::vector<int32_t>{0}));
  EXPECT_EQ(chapter4->startRestTime, -1);
}

}  // namespace
