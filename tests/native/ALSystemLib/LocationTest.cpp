/*
 * Drives the location service and the map view of iOSSystem against simulated platform objects. A
 * test starts the service with a listener, injects positions or errors through static
 * LocationManager calls, turns the main run loop and then reads what the listener recorded.
 * Starting again replaces the running manager and its listener, while stopping drops the service
 * object altogether.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ALSystemLib/iOSSystem.h"
#include "engine/test/World.h"
#include "ios/KeyWindow.h"
#include "ios/LocationManager.h"
#include "ios/RunLoop.h"

namespace {

using ios::LocationManager;

class LocationJournal : public ALSystem::ALLocationListener {
 public:
  void onLocationUpdated(GPSPosition position) override { positions.push_back(position); }
  void onLocationFailed(std::string description) override { errors.push_back(description); }
  std::vector<GPSPosition> positions;
  std::vector<std::string> errors;
};

class LocationTest : public ::testing::Test {
 protected:
  // Declared before the system so that the world is built first and torn down last, and exists for
  // the system's whole life.
  eng::test::World world_;
  iOSSystem system_;
};

TEST_F(LocationTest, ZerosStartWithTheBestAccuracyAndNoFilter) {
  LocationJournal journal;
  system_.startLocationService(0, 0, &journal);
  ASSERT_NE(system_.location(), nullptr);
  const LocationManager* manager = system_.location()->locManager();
  EXPECT_TRUE(manager->updating());
  EXPECT_EQ(manager->desiredAccuracy, LocationManager::kAccuracyBest);
  EXPECT_EQ(manager->distanceFilter, LocationManager::kDistanceFilterNone);

  system_.startLocationService(10, 5, &journal);
  // The manager is fetched again because a second start puts a new one in place; the pointer taken
  // earlier must not be reused. Nonzero values are passed on as they are.
  manager = system_.location()->locManager();
  EXPECT_EQ(manager->desiredAccuracy, 10);
  EXPECT_EQ(manager->distanceFilter, 5);
}

TEST_F(LocationTest, PrecisionAndFilterChangesLeaveTheRunningManager) {
  LocationJournal journal;
  system_.setGPSPrecision(3);  // no service: nothing to change
  system_.startLocationService(100, 50, &journal);
  system_.setGPSPrecision(3);
  system_.setDistanceFilter(7);
  // The setters change only the values kept by the service object. The manager goes on with the
  // 100 and 50 it was started with.
  EXPECT_EQ(system_.location()->locationPrecision(), 3);
  EXPECT_EQ(system_.location()->locationDistanceFilter(), 7);
  EXPECT_EQ(system_.location()->locManager()->desiredAccuracy, 100);
  EXPECT_EQ(system_.location()->locManager()->distanceFilter, 50);
}

TEST_F(LocationTest, PositionsAndErrorsReachOnlyTheLatestListener) {
  LocationJournal first, second;
  system_.startLocationService(0, 0, &first);
  // The order is latitude, longitude, horizontal accuracy, as the checks below show; GPSPosition
  // fields are therefore compared by name.
  LocationManager::DeliverLocation({31.5, 121.25, 8, 4, 0});
  ios::RunLoop::Main().Run(0);
  ASSERT_EQ(first.positions.size(), 1u);
  EXPECT_FLOAT_EQ(first.positions[0].longitude, 121.25f);
  EXPECT_FLOAT_EQ(first.positions[0].latitude, 31.5f);
  EXPECT_FLOAT_EQ(first.positions[0].horizontalAccuracy, 8.0f);

  system_.startLocationService(0, 0, &second);
  EXPECT_EQ(LocationManager::UpdatingCount(), 1u) << "the first manager was stopped";
  LocationManager::DeliverLocation({1, 2, 3, 4, 5});
  LocationManager::DeliverError("The operation couldn't be completed. (kCLErrorDomain error 0.)");
  ios::RunLoop::Main().Run(0);
  EXPECT_EQ(first.positions.size(), 1u);
  EXPECT_TRUE(first.errors.empty());
  ASSERT_EQ(second.positions.size(), 1u);
  // From {1, 2, 3, 4, 5} the second value is the longitude. The service keeps the latest position
  // itself, besides handing it to the listener.
  EXPECT_FLOAT_EQ(system_.location()->currentPosition().longitude, 2.0f);
  EXPECT_EQ(second.errors, std::vector<std::string>{"The operation couldn't be completed. (kCLErrorDomain error 0.)"});

  system_.stopLocationService();
  EXPECT_EQ(system_.location(), nullptr);
  // Delivering with no service running must be harmless: the listener's count stays at one.
  LocationManager::DeliverLocation({9, 9, 9, 9, 9});
  ios::RunLoop::Main().Run(0);
  EXPECT_EQ(second.positions.size(), 1u);
}

TEST_F(LocationTest, MostRecentLocationIsZerosUntilOneIsKnown) {
  GPSPosition none = system_.getMostRecentlyLocation();
  EXPECT_EQ(none.longitude, 0);
  EXPECT_EQ(none.latitude, 0);
  EXPECT_EQ(none.horizontalAccuracy, 0);
  // No service is started and the run loop is not turned: the query creates its own manager, reads
  // the last known location at once and lets the manager go.
  LocationManager::DeliverLocation({40, 116, 12, 3, 0});
  GPSPosition known = system_.getMostRecentlyLocation();
  EXPECT_FLOAT_EQ(known.longitude, 116.0f);
  EXPECT_FLOAT_EQ(known.latitude, 40.0f);
  EXPECT_FLOAT_EQ(known.horizontalAccuracy, 12.0f);
  EXPECT_EQ(LocationManager::LiveCount(), 0u) << "the asking manager is released";
}

TEST_F(LocationTest, TheMapViewIsAddedOnce) {
  // The window may already hold views, so the count is compared with the one taken before.
  const size_t before = ios::KeyWindow::Window().subviews().size();
  system_.mapKitOpenMapView(0, 0, 10, 10);
  system_.mapKitOpenMapView(1, 1, 20, 20);
  system_.mapKitCloseMapView();
  ASSERT_EQ(ios::KeyWindow::Window().subviews().size(), before + 1);
  // Opening twice adds a single view, and closing does not take it out of the window: it is still
  // the last subview.
  EXPECT_EQ(ios::KeyWindow::Window().subviews().back(), system_.mapKit()->view());
  EXPECT_TRUE(ALMapKit::shouldAutorotateToInterfaceOrientation(1));
  EXPECT_FALSE(ALMapKit::shouldAutorotateToInterfaceOrientation(3));
}

}  // namespace
