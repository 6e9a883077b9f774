#pragma once
#include <memory>
#include <utility>

#include "ALSystemLib/ALSystem.h"
#include "ios/LocationManager.h"

// Runs the system's location manager for one listener: started at construction with the
// desired accuracy and distance filter (0 means the platform's best accuracy and no filter),
// keeps the latest position and passes positions and errors on. Changing the precision or the
// filter later only stores the number: the running manager keeps the values it started with.
// Main thread only.
class ALLocation : public ios::LocationManager::Delegate {
 public:
  // The listener is not owned and may be null (positions are then only logged and kept).
  ALLocation(float precision, float distanceFilter, ALSystem::ALLocationListener* delegate);
  ~ALLocation() = default;
  ALLocation(const ALLocation&) = delete;
  ALLocation& operator=(const ALLocation&) = delete;

  void stopLocationService();

  void DidUpdateToLocation(const ios::LocationManager::Location& newLocation,
                           const std::optional<ios::LocationManager::Location>& oldLocation) override;
  void DidFailWithError(const std::string& description) override;

  const ios::LocationManager* locManager() const { return locManager_.get(); }
  // Takes the manager over in place of the running one, which is dropped as it is.
  void setLocManager(std::unique_ptr<ios::LocationManager> manager) { locManager_ = std::move(manager); }
  float locationPrecision() const { return locationPrecision_; }
  void setLocationPrecision(float metres) { locationPrecision_ = metres; }
  float locationDistanceFilter() const { return locationDistanceFilter_; }
  void setLocationDistanceFilter(float metres) { locationDistanceFilter_ = metres; }
  GPSPosition currentPosition() const { return currentPosition_; }
  void setCurrentPosition(const GPSPosition& position) { currentPosition_ = position; }
  ALSystem::ALLocationListener* locationDelegate() const { return locationDelegate_; }
  void setLocationDelegate(ALSystem::ALLocationListener* listener) { locationDelegate_ = listener; }

 private:
  std::unique_ptr<ios::LocationManager> locManager_;
  float locationPrecision_;
  float locationDistanceFilter_;
  GPSPosition currentPosition_;
  ALSystem::ALLocationListener* locationDelegate_;
};
