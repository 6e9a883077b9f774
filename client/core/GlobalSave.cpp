#include "core/GlobalSave.h"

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

std::string Key(std::string_view channel, std::string_view field) { return std::string(channel) + std::string(field); }

void SetText(std::string_view channel, std::string_view field, const std::string& value) {
  PlayerPrefs::SetString(Key(channel, field), value);
}
void SetNumber(std::string_view channel, std::string_view field, int32_t value) {
  PlayerPrefs::SetInt(Key(channel, field), value);
}

void Write(std::string_view channel, const GlobalSave::SOrder& o) {
  SetText(channel, kOrderId, o.orderId);
  SetText(channel, kProductId, o.productId);
  SetText(channel, kReceipt, o.receipt);
  SetText(channel, kUserId, o.userId);
  SetNumber(channel, kGoodsId, o.goodsId);
  SetNumber(channel, kPrice, o.price);
  SetNumber(channel, kZoneId, o.zoneId);
  SetText(channel, kPayer, std::to_string(o.payer));
}

std::optional<GlobalSave::SOrder> Read(std::string_view channel) {
  GlobalSave::SOrder o;
  o.orderId = PlayerPrefs::GetString(Key(channel, kOrderId), std::string(GlobalSave::kNoOrder));
  if (o.orderId == GlobalSave::kNoOrder) return std::nullopt;
  o.productId = PlayerPrefs::GetString(Key(channel, kProductId));
  o.receipt = PlayerPrefs::GetString(Key(channel, kReceipt));
  o.userId = PlayerPrefs::GetString(Key(channel, kUserId));
  o.goodsId = PlayerPrefs::GetInt(Key(channel, kGoodsId), -1);
  o.price = PlayerPrefs::GetInt(Key(channel, kPrice), -1);
  o.zoneId = PlayerPrefs::GetInt(Key(channel, kZoneId), -1);
  try {
    o.payer = std::stoll(PlayerPrefs::GetString(Key(channel, kPayer), "0"));
  } catch (const std::exception&) {
    o.payer = 0;  // a damaged payer binds the order to nobody; it is kept, never verified
  }
  return o;
}

void Clean(std::string_view channel) {
  GlobalSave::SOrder none;
  none.orderId = none.productId = none.receipt = none.userId = std::string(GlobalSave::kNoOrder);
  none.payer = -1;
  Write(channel, none);
}

}  // namespace

bool GlobalSave::IsFirstSetup() { return eng::PlayerPrefs::GetInt(FirstSetupKey, -1) < 0; }

void GlobalSave::SetFirstSetup() {
  eng::PlayerPrefs::SetInt(FirstSetupKey, 1);
  (void)eng::PlayerPrefs::Save();
}

void GlobalSave::SetAppStoreOrder(const std::string& orderId, int32_t goodsId, const std::string& productId,
                                  const std::string& receipt, int64_t payer) {
  SOrder o;
  o.orderId = orderId;
  o.goodsId = goodsId;
  o.productId = productId;
  o.receipt = receipt;
  o.payer = payer;
  Write(AppStoreOrderKey, o);
  (void)PlayerPrefs::Save();
}

void GlobalSave::SetIAppPayOrder(const std::string& orderId, int32_t goodsId, const std::string& productId,
                                 int64_t payer) {
  SOrder o;
  o.orderId = orderId;
  o.goodsId = goodsId;
  o.productId = productId;
  o.payer = payer;
  Write(IAppPayOrderKey, o);
  (void)PlayerPrefs::Save();
}

void GlobalSave::SetPPPayOrder(int32_t goodsId, const std::string& productId, const std::string& orderId, int32_t price,
                               const std::string& userId, int32_t zoneId, int64_t payer) {
  SOrder o;
  o.orderId = orderId;
  o.goodsId = goodsId;
  o.productId = productId;
  o.price = price;
  o.userId = userId;
  o.zoneId = zoneId;
  o.payer = payer;
  Write(PPPayOrderKey, o);
  (void)PlayerPrefs::Save();
}

std::optional<GlobalSave::SOrder> GlobalSave::GetAppStoreOrder() { return Read(AppStoreOrderKey); }
std::optional<GlobalSave::SOrder> GlobalSave::GetIAppPayOrder() { return Read(IAppPayOrderKey); }
std::optional<GlobalSave::SOrder> GlobalSave::GetPPPayOrder() { return Read(PPPayOrderKey); }

void GlobalSave::CleanAppStoreOrder() { Clean(AppStoreOrderKey); }
void GlobalSave::CleanIAppPayOrder() { Clean(IAppPayOrderKey); }
void GlobalSave::CleanPPPayOrder() { Clean(PPPayOrderKey); }
