#include "engine/WebBackend.h"

#include "engine/DefaultWebBackend.h"

namespace eng {
namespace {

struct Registry {
  std::shared_ptr<WebBackend> current;
  WebBackend::AssetBundleResolver resolver;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

std::shared_ptr<WebBackend> WebBackend::Current() {
  auto& current = TheRegistry().current;
  if (!current) current = std::make_shared<DefaultWebBackend>();
  return current;
}

void WebBackend::Install(std::shared_ptr<WebBackend> backend) { TheRegistry().current = std::move(backend); }

void WebBackend::SetAssetBundleResolver(AssetBundleResolver resolver) { TheRegistry().resolver = std::move(resolver); }

const WebBackend::AssetBundleResolver& WebBackend::assetBundleResolver() { return TheRegistry().resolver; }

void WebBackend::ResetForTests() {
  Install(nullptr);
  SetAssetBundleResolver(nullptr);
}

}  // namespace eng
