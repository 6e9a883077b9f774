/*
 * Configures a location manager, starts it and acts as its delegate. Each update is logged, stored
 * as the current position and then passed to the listener; errors are logged and passed on without
 * changing the stored position.
 */
#include "ALSystemLib/ALLocation.h"

#include <cstdio>

#include "ios/SystemLog.h"

ALLocation::ALLocation(float precision, float distanceFilter, ALSystem::ALLocationListener* delegate)
    : locationPrecision_(static_cast<float>(ios::LocationManager::kAccuracyBest)),
      locationDistanceFilter_(static_cast<float>(ios::LocationManager::kDistanceFilterNone)),
      locationDelegate_(delegate) {
  locManager_ = std::make_unique<ios::LocationManager>(this);
  // Zero keeps the default set in the initializer list: precision 100 with filter 0 asks for 100
  // metres and no distance filter.
  if (precision != 0) locationPrecision_ = precision;
  if (distanceFilter != 0) locationDistanceFilter_ = distanceFilter;
  locManager_->desiredAccuracy = locationPrecision_;
  locManager_->distanceFilter = locationDistanceFilter_;
  // Comes after the two settings, so the manager starts with them in place.
  locManager_->StartUpdatingLocation();
  ios::SystemLog::Write("Starting location service...");
}

void ALLocation::stopLocationService() {
  if (!locManager_) return;
  locManager_->StopUpdatingLocation();
  ios::SystemLog::Write("Stop location service... done!");
}

void ALLocation::DidUpdateToLocation(const ios::LocationManager::Location& newLocation,
                                     const std::optional<ios::LocationManager::Location>&) {
  char line[160];
  std::snprintf(line, sizeof line, "Location updated, new location is: <%+.8f,%+.8f> +/- %.2fm", newLocation.latitude,
                newLocation.longitude, newLocation.horizontalAccuracy);
  ios::SystemLog::Write(line);
  std::snprintf(line, sizeof line, "Location updated, new location is: %f %f %f %f", newLocation.latitude,
                newLocation.longitude, newLocation.horizontalAccuracy, newLocation.timestamp);
  ios::SystemLog::Write(line);
  // Longitude comes first here, although the log lines print latitude first. Narrowing to float
  // costs detail: near longitude 121 neighbouring values lie about 0.0000076 degrees apart, under
  // a metre.
  currentPosition_ = {static_cast<float>(newLocation.longitude), static_cast<float>(newLocation.latitude),
                      static_cast<float>(newLocation.horizontalAccuracy)};
  // Called after the store, so currentPosition() already returns the new position inside the
  // callback.
  if (locationDelegate_) locationDelegate_->onLocationUpdated(currentPosition_);
}

void ALLocation::DidFailWithError(const std::string& description) {
  ios::SystemLog::Write(description);
  if (locationDelegate_) locationDelegate_->onLocationFailed(description);
}
