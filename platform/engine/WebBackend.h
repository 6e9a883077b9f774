#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace eng {

// The transport behind WWW. The default one reads file:// addresses below the game's folders and
// fetches http:// and https:// with libcurl on worker threads; tests install a fake.
// Install, Current and the resolver are main-thread only.
class WebBackend {
 public:
  struct Result {
    std::string error;  // empty on success
    std::string body;
    std::shared_ptr<void> assetBundle;
  };
  using Completion = std::function<void(Result)>;
  // Set when the request is given up, so that a running transfer can stop early.
  using CancelFlag = std::shared_ptr<std::atomic<bool>>;
  // Maps a bundle file (its path below the folder it lies in) to a loaded bundle, or null.
  using AssetBundleResolver = std::function<std::shared_ptr<void>(const std::string& fileName)>;

  // A request that sets no decoded-size limit of its own.
  static constexpr size_t kNoOwnLimit = std::numeric_limits<size_t>::max();

  virtual ~WebBackend() = default;
  // Starts a GET of the address. `complete` runs exactly once, on the main thread, from a later
  // MainThreadQueue::Drain (never inside Start). Work done off the main thread touches nothing but
  // the request's own data. A reply body that decodes to more than maxBodyBytes fails the request,
  // with an error line (a transport may hold a lower limit of its own).
  virtual void Start(const std::string& url, size_t maxBodyBytes, CancelFlag cancelled, Completion complete) = 0;

  static std::shared_ptr<WebBackend> Current();
  // Null restores the default transport. Requests already started finish on the old one.
  static void Install(std::shared_ptr<WebBackend> backend);
  static void SetAssetBundleResolver(AssetBundleResolver resolver);
  static const AssetBundleResolver& assetBundleResolver();
  // Default transport, no resolver.
  static void ResetForTests();
};

}  // namespace eng
