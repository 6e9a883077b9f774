/*
 * Holds the current transport and the bundle resolver in one shared registry. Current builds the
 * default transport when none is set, so installing null takes effect at the next Current call.
 */
#include "engine/WebBackend.h"

#include "engine/DefaultWebBackend.h"

namespace eng {
namespace {

struct BackendRegistry {
  std::shared_ptr<WebBackend> current;
  WebBackend::AssetBundleResolver resolver;
};

BackendRegistry& Backends() {
  static BackendRegistry registry;
  return registry;
}

}  // namespace

std::shared_ptr<WebBackend> WebBackend::Current() {
  // A reference, so the default made below is stored and shared by later calls.
  auto& current = Backends().current;
  if (!current) current = std::make_shared<DefaultWebBackend>();
  return current;
}

void WebBackend::Install(std::shared_ptr<WebBackend> backend) { Backends().current = std::move(backend); }

void WebBackend::SetAssetBundleResolver(AssetBundleResolver resolver) { Backends().resolver = std::move(resolver); }

const WebBackend::AssetBundleResolver& WebBackend::assetBundleResolver() { return Backends().resolver; }

void WebBackend::ResetForTests() {
  Install(nullptr);
  SetAssetBundleResolver(nullptr);
  DefaultWebBackend::maxBodyBytes = DefaultWebBackend::kDefaultMaxBodyBytes;
}

}  // namespace eng
