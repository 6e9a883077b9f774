/*
 * Maintains a view tree in which the superview_ pointer and the parent's subviews_ entry change
 * together. Timed transforms go through the main run loop and are applied in one step, with no
 * values in between.
 */
#include "ios/View.h"

#include <algorithm>

#include "ios/RunLoop.h"

namespace ios {

View::~View() {
  for (auto& child : subviews_) child->superview_ = nullptr;
}

void View::AddSubview(std::shared_ptr<View> view) {
  if (!view || view.get() == this) return;
  std::shared_ptr<View> keep = view;
  keep->RemoveFromSuperview();
  keep->superview_ = this;
  subviews_.push_back(std::move(keep));
}

void View::RemoveFromSuperview() {
  if (!superview_) return;
  // The sibling list is taken before superview_ is cleared, as it is reached through that pointer.
  auto& siblings = superview_->subviews_;
  superview_ = nullptr;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& v) { return v.get() == this; });
  // This may release the last reference to the view, so nothing may use its members afterwards.
  if (it != siblings.end()) siblings.erase(it);
}

void View::BringSubviewToFront(const View& view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&view](const auto& v) { return v.get() == &view; });
  if (it == subviews_.end()) return;
  std::shared_ptr<View> moved = *it;
  subviews_.erase(it);
  subviews_.push_back(std::move(moved));
}

void View::AnimateTransform(Transform target, double seconds) {
  std::weak_ptr<View> weak = weak_from_this();
  RunLoop::Main().ScheduleTimer(seconds, [weak, target] {
    if (auto view = weak.lock()) view->transform = target;
  });
}

}  // namespace ios
