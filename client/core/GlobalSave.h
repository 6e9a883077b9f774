#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Installation-wide facts kept in the preference store: the first-setup flag, the order serial,
// and per payment channel the orders paid but not yet decided by the server, which must outlive
// a crash. The orders and the serial are kept in both of the store's copies, so that a damaged
// line of one is read from the other.
class GlobalSave {
 public:
  // An int: absent (a fresh installation) reads as -1, set to 1 once the first launch is done.
  static constexpr const char* FirstSetupKey = "FirstSetup";
  // An int: the serial the last order id took (see TakeOrderSerial).
  static constexpr const char* OrderSerialKey = "PendingOrder.Serial";

  // A payer whose entry is absent or damaged: the order is bound to no known account.
  static constexpr int64_t kUnknownPayer = 0;

  // The payment channels by the style DeviceHelper::IAPStyle answers for them.
  static constexpr int32_t kAppStoreStyle = 3;
  static constexpr int32_t kIAppPayStyle = 2;
  static constexpr int32_t kPPStyle = 4;

  // An order, as saved and as in progress. The payer is the account that paid it; the style is
  // the channel it was paid through (the channel whose keys hold it), 0 for none.
  struct SOrder {
    std::string orderId;
    std::string productId;
    std::string receipt;
    std::string goodsName;
    std::string userId;
    int32_t goodsId = -1;
    int32_t price = -1;
    int32_t zoneId = -1;
    int64_t payer = kUnknownPayer;
    int32_t style = 0;
  };

  // Key prefixes of the three channels' saved orders, and the text that stands for none. Each
  // channel has kOrderSlots slots: the first under its prefix (where the single order of earlier
  // builds lies), slot n under the prefix followed by "n.". Several accounts may play on one
  // device, and one account's undecided order must not take the slot another needs.
  static constexpr std::string_view AppStoreOrderKey = "PendingOrder.AppStore.";
  static constexpr std::string_view IAppPayOrderKey = "PendingOrder.IAppPay.";
  static constexpr std::string_view PPPayOrderKey = "PendingOrder.PP.";
  static constexpr std::string_view kNoOrder = "none";
  static constexpr int32_t kOrderSlots = 8;

  // The keys of every order slot and the serial, which the store keeps a second copy of.
  static std::vector<std::string> OrderKeys();
  // Has the store keep them from its next save on; every write of an order or the serial does
  // this first.
  static void KeepOrders();

  // True until SetFirstSetup has run once on this installation.
  static bool IsFirstSetup();
  // Records the first launch and saves the store at once, so that a crash later in this run
  // does not send the first-launch ping again next time. A failed save is logged; the flag is
  // written by the store's next save.
  static void SetFirstSetup();

  // The next order serial, 0 to 9999 and round again, set in the store (the order's own save
  // writes it): two order ids of one second differ by it even when the clock repeats itself.
  static int32_t TakeOrderSerial();

  // Each writes the order into the channel's slot that holds its order id, else into a free
  // one, and saves the store at once. False, with an error line naming the store's file, when
  // every slot holds another order or the save failed: the slot then holds what it held before.
  [[nodiscard]] static bool SetAppStoreOrder(const std::string& orderId, int32_t goodsId, const std::string& productId,
                                             const std::string& receipt, int64_t payer);
  [[nodiscard]] static bool SetIAppPayOrder(const std::string& orderId, int32_t goodsId, const std::string& productId,
                                            int64_t payer);
  [[nodiscard]] static bool SetPPPayOrder(int32_t goodsId, const std::string& productId, const std::string& orderId,
                                          int32_t price, const std::string& userId, int32_t zoneId, int64_t payer);
  // The channel's saved orders, slot by slot; a slot whose order id is the marker or absent
  // holds none. An order whose other lines were lost from both copies is still given, by its id,
  // with the lost fields as none (-1, empty, kUnknownPayer): the server verifies it by its id.
  static std::vector<SOrder> GetAppStoreOrders();
  static std::vector<SOrder> GetIAppPayOrders();
  static std::vector<SOrder> GetPPPayOrders();
  // The saved orders of the channel of the style (none for another style), and of every
  // channel, whichever the build pays through now: an update may have switched it.
  static std::vector<SOrder> GetOrders(int32_t style);
  static std::vector<SOrder> GetAllOrders();
  // The slot holding the order id: texts become the marker, numbers -1; the caller saves. True
  // when a slot held it.
  [[nodiscard]] static bool CleanAppStoreOrder(const std::string& orderId);
  [[nodiscard]] static bool CleanIAppPayOrder(const std::string& orderId);
  [[nodiscard]] static bool CleanPPPayOrder(const std::string& orderId);
};
