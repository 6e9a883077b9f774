#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "CoreUiWorld.h"
#include "core/GlobalSave.h"
#include "core/SceneNames.h"
#include "core/roots/CoreScenes.h"
#include "core/roots/LoginLogic.h"
#include "engine/PlayerPrefs.h"
#include "tutorial/GuideManager.h"

namespace {

TEST(GlobalSaveTest, FirstSetupUntilTheStoredIntIsZeroOrMore) {
  const struct {
    std::optional<int32_t> stored;
    bool first;
  } cases[] = {{std::nullopt, true}, {-1, true}, {-7, true}, {0, false}, {1, false}};
  CoreUiWorld world;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? *c.stored : 999);
    eng::PlayerPrefs::DeleteAll();
    if (c.stored) eng::PlayerPrefs::SetInt(GlobalSave::FirstSetupKey, *c.stored);
    EXPECT_EQ(GlobalSave::IsFirstSetup(), c.first);
  }
}

TEST(GlobalSaveTest, SetFirstSetupIsOnTheFileAtOnce) {
  CoreUiWorld world;
  eng::PlayerPrefs::ResetForTests(false);
  ASSERT_TRUE(GlobalSave::IsFirstSetup());
  GlobalSave::SetFirstSetup();
  // A process that ends now, without the save at quit, still finds the flag next time.
  eng::PlayerPrefs::ResetForTests(false);
  EXPECT_FALSE(GlobalSave::IsFirstSetup());
  EXPECT_EQ(eng::PlayerPrefs::GetInt(GlobalSave::FirstSetupKey, -1), 1);
  eng::PlayerPrefs::ResetForTests();
}

// Several accounts' orders share a channel's slots. The first slot is where builds that kept one
// order per channel put it, so such an order is read as before. A full channel refuses one more
// order and keeps those it holds.
TEST(GlobalSaveTest, OrdersShareTheChannelsSlotsAndAFullChannelRefusesAnother) {
  CoreUiWorld world;
  world.ExpectLog(eng::LogType::Error, "order slots");
  const std::string earlier(GlobalSave::IAppPayOrderKey);
  eng::PlayerPrefs::SetString(earlier + "OrderId", "earlier");
  eng::PlayerPrefs::SetInt(earlier + "GoodsId", 6);
  eng::PlayerPrefs::SetString(earlier + "ProductId", "106");
  eng::PlayerPrefs::SetString(earlier + "Payer", "10001");
  auto orders = GlobalSave::GetIAppPayOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].orderId, "earlier");
  EXPECT_EQ(orders[0].goodsId, 6);
  EXPECT_EQ(orders[0].productId, "106");
  EXPECT_EQ(orders[0].payer, 10001);

  for (int32_t i = 1; i < GlobalSave::kOrderSlots; ++i) {
    const std::string n = std::to_string(i);
    ASSERT_TRUE(GlobalSave::SetIAppPayOrder("o" + n, i, "10" + n, 20000 + i));
  }
  EXPECT_FALSE(GlobalSave::SetIAppPayOrder("late", 1, "101", 30000));
  EXPECT_EQ(GlobalSave::GetIAppPayOrders().size(), static_cast<size_t>(GlobalSave::kOrderSlots));
  // An order's own slot takes it again; a cleaned slot takes the next order.
  EXPECT_TRUE(GlobalSave::SetIAppPayOrder("o3", 3, "103", 20003));
  EXPECT_TRUE(GlobalSave::CleanIAppPayOrder("earlier"));
  EXPECT_FALSE(GlobalSave::CleanIAppPayOrder("earlier"));
  ASSERT_TRUE(GlobalSave::SetIAppPayOrder("late", 1, "101", 30000));
  orders = GlobalSave::GetIAppPayOrders();
  ASSERT_EQ(orders.size(), static_cast<size_t>(GlobalSave::kOrderSlots));
  EXPECT_EQ(orders[0].orderId, "late");
  EXPECT_EQ(orders[0].payer, 30000);
  EXPECT_TRUE(GlobalSave::GetAppStoreOrders().empty());
  EXPECT_TRUE(GlobalSave::GetPPPayOrders().empty());
}

// The first launch of an installation is recorded by the login scene whether or not this is the
// process's first visit to it; a recorded one is left as it is.
TEST(GlobalSaveTest, LoginSceneRecordsTheFirstLaunch) {
  for (const bool firstRun : {true, false}) {
    SCOPED_TRACE(firstRun);
    CoreUiWorld world;
    LoginLogic::ResetForTests();
    LoginLogic::firstRun = firstRun;
    CoreScenes::Register();
    GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_END;
    ASSERT_TRUE(GlobalSave::IsFirstSetup());
    world.Boot(SceneNames::LoginScene);
    EXPECT_FALSE(GlobalSave::IsFirstSetup());
    EXPECT_FALSE(LoginLogic::firstRun);

    eng::PlayerPrefs::SetInt(GlobalSave::FirstSetupKey, 5);
    world.Boot(SceneNames::LoginScene);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(GlobalSave::FirstSetupKey, -1), 5);
  }
}

}  // namespace
