#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Installation-wide facts kept in the preference store: the first-setup flag, and per payment
// channel the one order paid but not yet decided by the server, which must outlive a crash.
class GlobalSave {
 public:
  // An int: absent (a fresh installation) reads as -1, set to 1 once the first launch is done.
  static constexpr const char* FirstSetupKey = "FirstSetup";

  // An order, as saved and as in progress. The payer is the account that paid it: only that
  // account verifies or removes it.
  struct SOrder {
    std::string orderId;
    std::string productId;
    std::string receipt;
    std::string goodsName;
    std::string userId;
    int32_t goodsId = -1;
    int32_t price = -1;
    int32_t zoneId = -1;
    int64_t payer = 0;
  };

  // Key prefixes of the three channels' saved orders, and the text that stands for none.
  static constexpr std::string_view AppStoreOrderKey = "PendingOrder.AppStore.";
  static constexpr std::string_view IAppPayOrderKey = "PendingOrder.IAppPay.";
  static constexpr std::string_view PPPayOrderKey = "PendingOrder.PP.";
  static constexpr std::string_view kNoOrder = "none";

  // True until SetFirstSetup has run once on this installation.
  static bool IsFirstSetup();
  // Records the first launch and saves the store at once, so that a crash later in this run
  // does not send the first-launch ping again next time.
  static void SetFirstSetup();

  // Each writes the order and saves the store at once.
  static void SetAppStoreOrder(const std::string& orderId, int32_t goodsId, const std::string& productId,
                               const std::string& receipt, int64_t payer);
  static void SetIAppPayOrder(const std::string& orderId, int32_t goodsId, const std::string& productId, int64_t payer);
  static void SetPPPayOrder(int32_t goodsId, const std::string& productId, const std::string& orderId, int32_t price,
                            const std::string& userId, int32_t zoneId, int64_t payer);
  // The saved order, or none when its order id is the marker or absent.
  static std::optional<SOrder> GetAppStoreOrder();
  static std::optional<SOrder> GetIAppPayOrder();
  static std::optional<SOrder> GetPPPayOrder();
  // Texts become the marker, numbers -1; the caller saves.
  static void CleanAppStoreOrder();
  static void CleanIAppPayOrder();
  static void CleanPPPayOrder();
};
