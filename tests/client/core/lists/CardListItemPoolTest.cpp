/*
 * Tests a pool that keeps returned list rows by kind and hands them out again in place of building
 * new prefabs. Take asks for a row and DestroyItemAndPushToPool gives it back under a kind name;
 * the build counter in the fixture shows whether a request was met from the pool. A returned row
 * is normally switched off, put under an inactive root and freed of its click and press handlers.
 * Destroyed objects vanish at the end of the frame, so the tests step the world before checking
 * that a row is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/roots/CardListItemPool.h"
#include "core/roots/GameManager.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/StandInAssets.h"
#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"
#include "engine/Scenes.h"
#include "engine/Transform.h"
#include "engine/test/World.h"
#include "ngui/UIEventListener.h"

namespace {

constexpr const char* kRow = "CardRow";

// A widget prefab whose builds are counted: a touchable row with a listener, and an inactive
// child with a listener of its own.
class CardListItemPoolTest : public ::testing::Test {
 protected:
  CardListItemPoolTest() {
    for (const char* name : {kRow, "FriendRow"})
      eng::Prefabs::Add(std::string(ResourceManager::WidgetFolder) + name, [this, name](eng::PrefabBuilder& b) {
        ++builds;
        auto root = b.Root(name);
        root->AddComponent<eng::BoxCollider>();
        root->AddComponent<UIEventListener>();
        // The badge is inactive so that a pool which cleared just the active listeners would be
        // caught.
        auto badge = b.Child(root, "Badge");
        badge->AddComponent<UIEventListener>();
        badge->SetActive(false);
      });
    StandInAssets::RegisterCore();
    pool = CardListItemPool::get_Instance();
  }

  eng::Ref<eng::GameObject> Take(const char* kind = kRow) {
    auto row = pool->GetListItem(kind);
    EXPECT_TRUE(row);
    return row;
  }

  eng::test::World world;
  int builds = 0;
  CardListItemPool* pool = nullptr;
};

TEST_F(CardListItemPoolTest, TheHolderIsAnInactiveRootKeptAcrossScenes) {
  ASSERT_TRUE(CardListItemPool::poolRoot);
  EXPECT_EQ(CardListItemPool::poolRoot->name(), CardListItemPool::kPoolRootName);
  EXPECT_FALSE(CardListItemPool::poolRoot->activeSelf());
  EXPECT_EQ(CardListItemPool::get_Instance(), pool);

  auto row = Take();
  // The row hangs under the holder while pooled, so the holder surviving the scene change keeps
  // the row alive as well.
  pool->DestroyItemAndPushToPool(row, kRow);
  eng::Scenes::Register("Other", [] {});
  ASSERT_TRUE(eng::Engine::LoadSceneNow("Other"));
  EXPECT_TRUE(row) << "pooled rows outlive the scene";
  EXPECT_EQ(Take(), row);
}

TEST_F(CardListItemPoolTest, RowsComeBackFirstInFirstOutActiveAndRenamed) {
  auto a = Take(), b = Take();
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(a->name(), CardListItemPool::kPlaceholderName);
  a->SetName("101");
  b->SetName("102");
  pool->DestroyItemAndPushToPool(a, kRow);
  pool->DestroyItemAndPushToPool(b, kRow);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->transform()->parent(), CardListItemPool::poolRoot->transform());
  ASSERT_NE(pool->GetList(kRow), nullptr);
  EXPECT_EQ(pool->GetList(kRow)->size(), 2u);
  // A kind that has had no return has no list at all and gives null, while a drained kind keeps an
  // empty list, as the last check shows.
  EXPECT_EQ(pool->GetList("FriendRow"), nullptr);

  auto first = Take(), second = Take();
  EXPECT_EQ(first, a);
  EXPECT_EQ(second, b);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(first->name(), CardListItemPool::kPlaceholderName);
  EXPECT_EQ(builds, 2) << "pooled rows were reused";
  EXPECT_TRUE(pool->GetList(kRow)->empty());
}

TEST_F(CardListItemPoolTest, KindsAreKeptApartByPrefabName) {
  auto card = Take(kRow), mate = Take("FriendRow");
  pool->DestroyItemAndPushToPool(mate, "FriendRow");
  pool->DestroyItemAndPushToPool(card, kRow);
  EXPECT_EQ(pool->kindCount, 2);
  // Kinds are entered in the order of their first return, not of their first request, so the
  // friend row takes slot 0 although the card row was requested first.
  EXPECT_EQ(pool->prefabNames[0], "FriendRow");
  EXPECT_EQ(Take(kRow), card);
  EXPECT_EQ(Take("FriendRow"), mate);
}

TEST_F(CardListItemPoolTest, ATwentyFirstReturnedRowIsDestroyed) {
  std::vector<eng::Ref<eng::GameObject>> rows;
  for (int i = 0; i < 21; ++i) rows.push_back(Take());
  for (auto& row : rows) pool->DestroyItemAndPushToPool(row, kRow);
  // A kind holds at most 20 rows, so the 21st return, at index 20, is destroyed and not stored.
  EXPECT_EQ(pool->GetList(kRow)->size(), 20u);
  world.Step();
  EXPECT_FALSE(rows[20]) << "the extra row is gone at the end of the frame";
  EXPECT_TRUE(rows[19]);

  const int before = builds;
  for (int i = 0; i < 21; ++i) Take();
  EXPECT_EQ(builds, before + 1) << "twenty came from the pool, one was loaded";
}

TEST_F(CardListItemPoolTest, AReturnedRowNoLongerCallsItsOldHandlers) {
  auto list = eng::GameObject::Create("List");
  auto row = Take();
  row->transform()->SetParent(list->transform());
  int calls = 0;
  auto listener = row->GetComponent<UIEventListener>();
  auto badge = row->transform()->Find("Badge")->GetComponent<UIEventListener>();
  listener->onClick += [&](eng::Ref<eng::GameObject>) { ++calls; };
  listener->onPress += [&](eng::Ref<eng::GameObject>, bool) { ++calls; };
  badge->onClick += [&](eng::Ref<eng::GameObject>) { ++calls; };
  ASSERT_TRUE(world.Tap(row));
  // One tap gives a press, a release and a click: onPress runs twice and onClick once, which makes
  // 3. The inactive badge adds nothing, so its handler has to be checked directly at the end.
  ASSERT_EQ(calls, 3);

  pool->DestroyItemAndPushToPool(row, kRow);
  auto again = Take();
  ASSERT_EQ(again, row);
  again->transform()->SetParent(list->transform());  // the caller parents what it takes
  calls = 0;
  EXPECT_TRUE(world.Tap(again));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(listener->onClick.empty() && listener->onPress.empty() && badge->onClick.empty());
}

TEST_F(CardListItemPoolTest, MissingPrefabOrQuitGivesNull) {
  world.ExpectLog(eng::LogType::Error, "Widget/NoSuchRow");
  EXPECT_FALSE(pool->GetListItem("NoSuchRow"));
  GameManager::isQuit = true;
  world.ExpectLog(eng::LogType::Error, "after quit");
  EXPECT_FALSE(pool->GetListItem(kRow));
}

TEST_F(CardListItemPoolTest, BadReturnsAreHarmless) {
  pool->DestroyItemAndPushToPool({}, kRow);
  // A null row is dropped before its kind is entered, so it takes up no kind slot.
  EXPECT_EQ(pool->kindCount, 0);

  // A row returned twice is handed out once.
  auto row = Take();
  pool->DestroyItemAndPushToPool(row, kRow);
  pool->DestroyItemAndPushToPool(row, kRow);
  EXPECT_EQ(pool->GetList(kRow)->size(), 1u);

  // A pooled row destroyed by someone else is skipped.
  eng::Object::Destroy(row);
  world.Step();
  // The request must not hand out the dead reference: it ends with a live row and an empty list.
  auto fresh = Take();
  EXPECT_TRUE(fresh);
  EXPECT_TRUE(pool->GetList(kRow)->empty());
}

TEST_F(CardListItemPoolTest, NamesBeyondTheKindsAreDestroyedWithoutPooling) {
  // The pool files a row under the name it is given and does not compare it with the prefab. The
  // rows here are built from kRow, yet each new name takes a slot until kMaxKinds are in use.
  for (int i = 0; i < CardListItemPool::kMaxKinds; ++i)
    pool->DestroyItemAndPushToPool(Take(), "kind" + std::to_string(i));
  EXPECT_EQ(pool->kindCount, CardListItemPool::kMaxKinds);
  auto extra = Take();
  pool->DestroyItemAndPushToPool(extra, "one too many");
  EXPECT_EQ(pool->kindCount, CardListItemPool::kMaxKinds);
  EXPECT_EQ(pool->GetList("one too many"), nullptr);
  world.Step();
  EXPECT_FALSE(extra);
}

TEST_F(CardListItemPoolTest, WithoutItsHolderARowStaysWhereItIs) {
  auto list = eng::GameObject::Create("List");
  auto row = Take();
  row->transform()->SetParent(list->transform());
  row->GetComponent<UIEventListener>()->onClick += [](eng::Ref<eng::GameObject>) {};
  eng::Object::Destroy(CardListItemPool::poolRoot);
  world.Step();
  pool->DestroyItemAndPushToPool(row, kRow);
  EXPECT_EQ(row->transform()->parent(), list->transform());
  EXPECT_TRUE(row->activeSelf());
  EXPECT_TRUE(row->GetComponent<UIEventListener>()->onClick.empty());
  // The kind is entered even though the row is not stored, so GetList gives an empty list here and
  // not null. The handlers are removed in this case too, which leaves the row active in its old
  // place but without callbacks.
  EXPECT_TRUE(pool->GetList(kRow)->empty());
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, "no pool root"), 1u);
}

TEST_F(CardListItemPoolTest, ClearingAKindDestroysItsRows) {
  auto a = Take(), b = Take();
  pool->DestroyItemAndPushToPool(a, kRow);
  pool->DestroyItemAndPushToPool(b, kRow);
  pool->ClearItemsInPool(kRow);
  // Clearing an unknown name does nothing, and clearing a known one empties its list but keeps the
  // kind.
  pool->ClearItemsInPool("never pooled");
  EXPECT_TRUE(pool->GetList(kRow)->empty());
  world.Step();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

}  // namespace
