#pragma once
#include "engine/Ref.h"
#include "engine/Script.h"

// The web view's mediator. For now Install only creates its object, kept across scenes; the
// page loading and visibility come with the web view work.
class WebMediator : public eng::Script<WebMediator> {
 public:
  static constexpr const char* ObjectName = "WebMediator";

  // Once per process: later calls find the object made by the first.
  static void Install();
  static eng::Ref<WebMediator> instance();

 private:
  static eng::Ref<WebMediator> instance_;
};
