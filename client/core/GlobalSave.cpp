/*
 * Keeps payment orders in the preference store, each as a group of keys under a channel and slot
 * prefix. Store looks for a slot with Read, writes the fields and saves at once, putting the old
 * content back when the save fails. Remove turns matching slots into empty ones and leaves saving
 * to the caller. The public setters, getters and cleaners mainly choose the channel. Whether a
 * slot is empty depends on its order id alone.
 */
#include "core/GlobalSave.h"

#include <charconv>
#include <iterator>
#include <optional>

#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"

namespace {

using eng::PlayerPrefs;

constexpr std::string_view kOrderId = "OrderId";
constexpr std::string_view kProductId = "ProductId";
constexpr std::string_view kReceipt = "Receipt";
constexpr std::string_view kUserId = "UserId";
constexpr std::string_view kGoodsId = "GoodsId";
constexpr std::string_view kPrice = "Price";
constexpr std::string_view kZoneId = "ZoneId";
// Account ids are 64-bit; the store keeps them as text.
constexpr std::string_view kPayer = "Payer";
constexpr int32_t kSerialRound = 10000;
// OrderKeys builds the second-copy list from these. A field added to Write must be added here too,
// or it is kept in one copy only.
constexpr std::string_view kFields[] = {kOrderId, kProductId, kReceipt, kUserId, kGoodsId, kPrice, kZoneId, kPayer};
constexpr std::string_view kChannels[] = {GlobalSave::AppStoreOrderKey, GlobalSave::IAppPayOrderKey,
                                          GlobalSave::PPPayOrderKey};

// Slot 0 of the App Store channel gives "PendingOrder.AppStore.", slot 3 gives
// "PendingOrder.AppStore.3.".
std::string SlotPrefix(std::string_view channel, int32_t slot) {
  std::string prefix(channel);
  if (slot > 0) prefix.append(std::to_string(slot)).append(".");
  return prefix;
}

std::string Key(const std::string& slot, std::string_view field) { return slot + std::string(field); }

// The goods name and the style are not stored. ReadAll derives the style from the channel again,
// while the goods name comes back empty.
void Write(const std::string& slot, const GlobalSave::SOrder& o) {
  PlayerPrefs::SetString(Key(slot, kOrderId), o.orderId);
  PlayerPrefs::SetString(Key(slot, kProductId), o.productId);
  PlayerPrefs::SetString(Key(slot, kReceipt), o.receipt);
  PlayerPrefs::SetString(Key(slot, kUserId), o.userId);
  PlayerPrefs::SetInt(Key(slot, kGoodsId), o.goodsId);
  PlayerPrefs::SetInt(Key(slot, kPrice), o.price);
  PlayerPrefs::SetInt(Key(slot, kZoneId), o.zoneId);
  PlayerPrefs::SetString(Key(slot, kPayer), std::to_string(o.payer));
}

// Numbers become -1 through the defaults of SOrder. The payer defaults to 0, so it is set to -1
// here; ReadPayer turns that into kUnknownPayer.
void Clean(const std::string& slot) {
  GlobalSave::SOrder none;
  none.orderId = none.productId = none.receipt = none.userId = std::string(GlobalSave::kNoOrder);
  none.payer = -1;
  Write(slot, none);
}

// The whole text must be a positive number that fits 64 bits: "123" gives 123, while "12x", "-1",
// an empty text or an overflow gives kUnknownPayer.
int64_t ReadPayer(const std::string& slot) {
  const std::string text = PlayerPrefs::GetString(Key(slot, kPayer));
  int64_t payer = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), payer);
  return ec == std::errc() && ptr == text.data() + text.size() && payer > 0 ? payer : GlobalSave::kUnknownPayer;
}

std::optional<GlobalSave::SOrder> Read(const std::string& slot) {
  GlobalSave::SOrder o;
  // An absent id reads as the marker, so a slot never written and a cleaned slot look the same.
  o.orderId = PlayerPrefs::GetString(Key(slot, kOrderId), std::string(GlobalSave::kNoOrder));
  if (o.orderId == GlobalSave::kNoOrder) return std::nullopt;
  o.productId = PlayerPrefs::GetString(Key(slot, kProductId));
  o.receipt = PlayerPrefs::GetString(Key(slot, kReceipt));
  o.userId = PlayerPrefs::GetString(Key(slot, kUserId));
  o.goodsId = PlayerPrefs::GetInt(Key(slot, kGoodsId), -1);
  o.price = PlayerPrefs::GetInt(Key(slot, kPrice), -1);
  o.zoneId = PlayerPrefs::GetInt(Key(slot, kZoneId), -1);
  o.payer = ReadPayer(slot);
  return o;
}

// Anything but the first two prefixes counts as PP, so a new channel needs its own line here as
// well as an entry in kChannels.
int32_t StyleOf(std::string_view channel) {
  if (channel == GlobalSave::AppStoreOrderKey) return GlobalSave::kAppStoreStyle;
  if (channel == GlobalSave::IAppPayOrderKey) return GlobalSave::kIAppPayStyle;
  return GlobalSave::kPPStyle;
}

std::vector<GlobalSave::SOrder> ReadAll(std::string_view channel) {
  std::vector<GlobalSave::SOrder> all;
  for (int32_t slot = 0; slot < GlobalSave::kOrderSlots; ++slot) {
    if (auto o = Read(SlotPrefix(channel, slot))) {
      o->style = StyleOf(channel);
      all.push_back(std::move(*o));
    }
  }
  return all;
}

bool Store(std::string_view channel, const GlobalSave::SOrder& o) {
  GlobalSave::KeepOrders();
  std::optional<int32_t> target;
  // The search goes on after a free slot is found, because a later one may hold the same id. With
  // slot 0 free and the id in slot 2, target is first 0 and then 2, so the order is updated and
  // not stored twice.
  for (int32_t slot = 0; slot < GlobalSave::kOrderSlots; ++slot) {
    const auto held = Read(SlotPrefix(channel, slot));
    if (held && held->orderId == o.orderId) {
      target = slot;
      break;
    }
    if (!held && !target) target = slot;
  }
  if (!target) {
    eng::Debug::LogError("purchase: order " + o.orderId + " not saved: all " + std::to_string(GlobalSave::kOrderSlots) +
                         " order slots of " + std::string(channel) + " hold undecided orders of other accounts in " +
                         PlayerPrefs::FilePath() + "; they are verified when their payers open the purchase screen");
    return false;
  }
  const std::string slot = SlotPrefix(channel, *target);
  // Read before the write, since a failed save must restore the old order, or the empty state if
  // there was none.
  const auto before = Read(slot);
  Write(slot, o);
  if (PlayerPrefs::Save()) return true;
  // Not on disk, so no payment may follow; the next save must not write it either.
  if (before)
    Write(slot, *before);
  else
    Clean(slot);
  eng::Debug::LogError("purchase: order " + o.orderId + " could not be saved to " + PlayerPrefs::FilePath() +
                       "; nothing is paid for it. Make room in the data folder, then buy again");
  return false;
}

// Checks all slots instead of stopping at the first match, so a repeated id is cleared everywhere.
// False when no slot held it.
bool Remove(std::string_view channel, const std::string& orderId) {
  bool held = false;
  for (int32_t slot = 0; slot < GlobalSave::kOrderSlots; ++slot) {
    const std::string prefix = SlotPrefix(channel, slot);
    const auto o = Read(prefix);
    if (!o || o->orderId != orderId) continue;
    Clean(prefix);
    held = true;
  }
  return held;
}

}  // namespace

// The serial plus 3 channels of 8 slots with 8 fields each: 1 + 192 = 193 keys.
std::vector<std::string> GlobalSave::OrderKeys() {
  std::vector<std::string> keys{OrderSerialKey};
  for (const std::string_view channel : kChannels) {
    for (int32_t slot = 0; slot < kOrderSlots; ++slot) {
      for (const std::string_view field : kFields) keys.push_back(Key(SlotPrefix(channel, slot), field));
    }
  }
  return keys;
}

void GlobalSave::KeepOrders() {
  // Built on the first call and reused, as the key set does not change while the program runs.
  static const std::vector<std::string> keys = OrderKeys();
  PlayerPrefs::KeepSecondCopy(keys);
}

bool GlobalSave::IsFirstSetup() { return PlayerPrefs::GetInt(FirstSetupKey, -1) < 0; }

void GlobalSave::SetFirstSetup() {
  PlayerPrefs::SetInt(FirstSetupKey, 1);
  if (!PlayerPrefs::Save())
    eng::Debug::LogError(
        "first launch not saved to " + PlayerPrefs::FilePath() +
        "; it is written with the next save, and a crash before that sends the first-launch ping again");
}

int32_t GlobalSave::TakeOrderSerial() {
  KeepOrders();
  const int32_t last = PlayerPrefs::GetInt(OrderSerialKey, -1);
  // After 41 comes 42, after 9998 comes 9999, and after 9999 comes 0. An absent serial, read as
  // -1, or one out of range also starts again at 0.
  const int32_t serial = last >= 0 && last < kSerialRound - 1 ? last + 1 : 0;
  PlayerPrefs::SetInt(OrderSerialKey, serial);
  return serial;
}

// Price, zone and user id keep their defaults, as this channel does not supply them.
bool GlobalSave::SetAppStoreOrder(const std::string& orderId, int32_t goodsId, const std::string& productId,
                                  const std::string& receipt, int64_t payer) {
  SOrder o;
  o.orderId = orderId;
  o.goodsId = goodsId;
  o.productId = productId;
  o.receipt = receipt;
  o.payer = payer;
  return Store(AppStoreOrderKey, o);
}

bool GlobalSave::SetIAppPayOrder(const std::string& orderId, int32_t goodsId, const std::string& productId,
                                 int64_t payer) {
  SOrder o;
  o.orderId = orderId;
  o.goodsId = goodsId;
  o.productId = productId;
  o.payer = payer;
  return Store(IAppPayOrderKey, o);
}

bool GlobalSave::SetPPPayOrder(int32_t goodsId, const std::string& productId, const std::string& orderId, int32_t price,
                               const std::string& userId, int32_t zoneId, int64_t payer) {
  SOrder o;
  o.orderId = orderId;
  o.goodsId = goodsId;
  o.productId = productId;
  o.price = price;
  o.userId = userId;
  o.zoneId = zoneId;
  o.payer = payer;
  return Store(PPPayOrderKey, o);
}

std::vector<GlobalSave::SOrder> GlobalSave::GetAppStoreOrders() { return ReadAll(AppStoreOrderKey); }
std::vector<GlobalSave::SOrder> GlobalSave::GetIAppPayOrders() { return ReadAll(IAppPayOrderKey); }
std::vector<GlobalSave::SOrder> GlobalSave::GetPPPayOrders() { return ReadAll(PPPayOrderKey); }

// Takes the first channel whose style matches, so the styles returned by StyleOf must stay
// distinct.
std::vector<GlobalSave::SOrder> GlobalSave::GetOrders(int32_t style) {
  for (const std::string_view channel : kChannels)
    if (StyleOf(channel) == style) return ReadAll(channel);
  return {};
}

std::vector<GlobalSave::SOrder> GlobalSave::GetAllOrders() {
  std::vector<SOrder> all;
  for (const std::string_view channel : kChannels) {
    auto orders = ReadAll(channel);
    all.insert(all.end(), std::make_move_iterator(orders.begin()), std::make_move_iterator(orders.end()));
  }
  return all;
}

bool GlobalSave::CleanAppStoreOrder(const std::string& orderId) { return Remove(AppStoreOrderKey, orderId); }
bool GlobalSave::CleanIAppPayOrder(const std::string& orderId) { return Remove(IAppPayOrderKey, orderId); }
bool GlobalSave::CleanPPPayOrder(const std::string& orderId) { return Remove(PPPayOrderKey, orderId); }
