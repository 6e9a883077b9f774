#pragma once
#include <memory>
#include <vector>

#include "ios/Rect.h"

namespace ios {

// A view that draws nothing: a frame, a few looks, a transform and its subviews, front last.
// A parent owns its subviews; a view keeps a plain pointer to its parent, cleared when the
// parent goes. Make views with std::make_shared (an animation holds them weakly).
class View : public std::enable_shared_from_this<View> {
 public:
  // A rotation (radians) and a uniform scale.
  struct Transform {
    double rotation = 0;
    double scale = 1;
    bool operator==(const Transform&) const = default;
  };

  explicit View(Rect frame = {}) : frame(frame) {}
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  Rect frame;
  bool hidden = false;
  bool opaque = true;
  bool clearBackground = false;
  double alpha = 1;
  Transform transform;

  // Puts the view in front of the others; one that has a parent leaves it first.
  void AddSubview(std::shared_ptr<View> view);
  // Nothing without a parent. The caller keeps its own reference when it wants the view.
  void RemoveFromSuperview();
  void BringSubviewToFront(const View& view);
  View* superview() const { return superview_; }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  void SetNeedsDisplay() { ++displayRequests_; }
  int displayRequests() const { return displayRequests_; }

  // The transform becomes `target` when `seconds` have passed on the main run loop's clock,
  // unless the view is gone by then.
  void AnimateTransform(Transform target, double seconds);

 private:
  View* superview_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  int displayRequests_ = 0;
};

}  // namespace ios
