#pragma once
#include <optional>
#include <string>

namespace ios {

// The system's location manager, fed by the test: a delivered position becomes the system's
// last known location and, on the next turn of the main run loop, reaches the delegate of
// every manager that is updating then; an error likewise. Nothing is measured. An engine
// reset forgets the last known location.
class LocationManager {
 public:
  // The platform's "best accuracy" and "no distance filter" values.
  static constexpr double kAccuracyBest = -1.0;
  static constexpr double kDistanceFilterNone = -1.0;

  struct Location {
    double latitude = 0;
    double longitude = 0;
    double horizontalAccuracy = 0;
    double verticalAccuracy = 0;
    // Seconds on the run loop's clock.
    double timestamp = 0;
  };

  class Delegate {
   public:
    virtual void DidUpdateToLocation(const Location& newLocation, const std::optional<Location>& oldLocation) = 0;
    virtual void DidFailWithError(const std::string& description) = 0;

   protected:
    ~Delegate() = default;
  };

  // The delegate is not owned and may be null.
  explicit LocationManager(Delegate* delegate);
  ~LocationManager();
  LocationManager(const LocationManager&) = delete;
  LocationManager& operator=(const LocationManager&) = delete;

  double desiredAccuracy = kAccuracyBest;
  double distanceFilter = kDistanceFilterNone;

  void StartUpdatingLocation();
  void StopUpdatingLocation();
  bool updating() const { return updating_; }
  // The system's last known location; none before the first delivery.
  std::optional<Location> location() const;

  // Test side.
  static void DeliverLocation(const Location& location);
  static void DeliverError(const std::string& description);
  // Managers alive now, and of those the ones updating.
  static size_t LiveCount();
  static size_t UpdatingCount();

 private:
  Delegate* delegate_;
  bool updating_ = false;
};

}  // namespace ios
