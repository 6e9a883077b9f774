#include "PurchaseHandlers.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

#include "GameTables.h"
#include "HandlerTable.h"
#include "PlayerStore.h"
#include "Snapshot.h"
#include "base/Ranges.h"
#include "protocol/messages/Messages.h"

namespace msg = kelgame::message;
using ID = msg::MessageID;

namespace {

using QvGame::Table::Tab_Iap;

constexpr int32_t kDefaultDiamonds = 300;
constexpr int32_t kDiamondsPerUnit = 10;
constexpr int32_t kVerified = 0;
constexpr int32_t kUnknownOrder = -1;
constexpr int32_t kUndecided = -2;
constexpr int32_t kOtherPayer = -3;

// The diamonds a product gives: the number its description starts with, else a default.
int32_t Diamonds(const Tab_Iap& row) {
  const std::string& text = row.get_Describe();
  int32_t number = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  return ec == std::errc() && number > 0 ? number : kDefaultDiamonds;
}

// The store's product id of a row: its GoodsID written out.
std::string ProductId(const Tab_Iap& row) { return std::to_string(row.get_GoodsID()); }

msg::ProductInfo Product(const GameTables& tables, int32_t id) {
  const Tab_Iap& row = *tables.Iap().Find(id);
  msg::ProductInfo product;
  product.SetGoodsId(id);
  product.SetProductId(ProductId(row));
  product.SetGoodsIcon("iap_" + std::to_string(id));
  product.SetGoodsNumber(Diamonds(row));
  product.SetGoodsPrice(std::to_string(Diamonds(row) / kDiamondsPerUnit) + ".00");
  product.SetGoodsName(row.get_Describe());
  product.SetGoodDec(row.get_Describe());
  return product;
}

template <class List>
Exchange::Reply Products(Exchange& ex, ID id) {
  List reply;
  for (const int32_t row : GameTables::Ids(ex.rules.tables().Iap())) reply.AddProduct(Product(ex.rules.tables(), row));
  return Exchange::Answer(static_cast<int32_t>(id), reply);
}

// The channel lists, whose requests carry nothing.
template <class Request, class List>
Exchange::Reply ChannelList(Exchange& ex, ID id) {
  ex.Request<Request>();
  return Products<List>(ex, id);
}

Exchange::Reply ProductList(Exchange& ex) {
  ex.Request<msg::CSProductList>();
  msg::SCProductList reply;
  reply.SetIsFirst(ex.me.purchaseDollar == 0 ? 1 : 0);
  for (const int32_t row : GameTables::Ids(ex.rules.tables().Iap())) reply.AddProduct(Product(ex.rules.tables(), row));
  return Exchange::Answer(static_cast<int32_t>(ID::SCProductList), reply);
}

constexpr std::string_view kPaidPrefix = "paid:";
constexpr char kSeparator = ':';

// Credits a paid order once, to the account that paid it, with the goods its payment bought,
// whoever asks and whatever goods the device names: a device whose saved order lost its payer or
// its goods still has it credited where and as it belongs.
template <class Reply>
Exchange::Reply Verify(Exchange& ex, ID id, int32_t goodsId, const std::string& orderId) {
  Reply reply;
  reply.SetOrderId(orderId);
  const auto paid = PurchaseHandlers::FindPayment(ex.store, orderId);
  Player* payer = paid ? ex.store.Find(paid->payer) : nullptr;
  const Tab_Iap* goods = paid ? ex.rules.tables().Iap().Find(paid->goodsId) : nullptr;
  reply.SetGoodsId(goods ? paid->goodsId : goodsId);
  if (!paid) {
    reply.SetResult(kUnknownOrder);
  } else if (!payer || !goods) {
    // Paid, but for goods the ledger or the tables no longer name (or by an account the store no
    // longer holds): the device keeps the order until they do.
    std::fprintf(stderr, "gameserver: error: order %s is paid, but its goods %d or its payer %lld cannot be found\n",
                 orderId.c_str(), paid->goodsId, static_cast<long long>(paid->payer));
    reply.SetResult(kUndecided);
  } else {
    if (payer->usedCodes.insert(PurchaseHandlers::CreditedKey(orderId)).second) {
      // Paid already: past the top of the diamonds' range the credit stops there.
      payer->dollar = base::Ranges::kDiamonds.Clamp(int64_t{payer->dollar} + Diamonds(*goods));
      payer->purchaseDollar = 1;
      if (payer->accountId != ex.me.accountId) ex.touched.insert(payer->accountId);
    }
    reply.SetResult(payer->accountId == ex.me.accountId ? kVerified : kOtherPayer);
  }
  reply.SetPlayerDollar(ex.me.dollar);
  return Exchange::Answer(static_cast<int32_t>(id), reply);
}

}  // namespace

// The ledger is kept with the payer's own record (saved as the player files are): a payment the
// channel took is "paid:<order>:<goods>"; its credit, "order:<order>". An order id never holds
// the separator, so no entry can be read as another order's.
bool PurchaseHandlers::ValidOrderId(const std::string& orderId) {
  return !orderId.empty() && orderId.find(kSeparator) == std::string::npos;
}

std::string PurchaseHandlers::PaidKey(const std::string& orderId, int32_t goodsId) {
  std::string key(kPaidPrefix);
  return key.append(orderId).append(1, kSeparator).append(std::to_string(goodsId));
}
std::string PurchaseHandlers::CreditedKey(const std::string& orderId) { return "order:" + orderId; }

std::optional<int32_t> PurchaseHandlers::GoodsOf(const GameTables& tables, const std::string& productId) {
  for (const int32_t row : GameTables::Ids(tables.Iap()))
    if (!productId.empty() && ProductId(*tables.Iap().Find(row)) == productId) return row;
  return std::nullopt;
}

std::optional<PurchaseHandlers::Payment> PurchaseHandlers::FindPayment(PlayerStore& store, const std::string& orderId) {
  if (!ValidOrderId(orderId)) return std::nullopt;
  std::string prefix(kPaidPrefix);
  prefix.append(orderId).append(1, kSeparator);
  for (const Player* player : store.All()) {
    const auto entry = player->usedCodes.lower_bound(prefix);
    if (entry == player->usedCodes.end() || entry->compare(0, prefix.size(), prefix) != 0) continue;
    int32_t goods = 0;
    const char* end = entry->data() + entry->size();
    const auto [ptr, ec] = std::from_chars(entry->data() + prefix.size(), end, goods);
    // An entry whose goods cannot be read pays for nothing.
    return Payment{player->accountId, ec == std::errc() && ptr == end ? goods : -1};
  }
  return std::nullopt;
}

void PurchaseHandlers::Register(HandlerTable& table) {
  table.Add(static_cast<int32_t>(ID::CSProductList), ProductList);
  table.Add(static_cast<int32_t>(ID::CS20038),
            [](Exchange& ex) { return ChannelList<msg::CS20038, msg::SC30038>(ex, ID::SC30038); });
  table.Add(static_cast<int32_t>(ID::CS20040),
            [](Exchange& ex) { return ChannelList<msg::CS20040, msg::SC30040>(ex, ID::SC30040); });
  table.Add(static_cast<int32_t>(ID::CSVEloProductList), [](Exchange& ex) {
    return ChannelList<msg::CSVEloProductList, msg::SCVEloProductList>(ex, ID::SCVEloProductList);
  });
  table.Add(static_cast<int32_t>(ID::CSPPProductList), [](Exchange& ex) {
    return ChannelList<msg::CSPPProductList, msg::SCPPProductList>(ex, ID::SCPPProductList);
  });
  table.Add(static_cast<int32_t>(ID::CS20039), [](Exchange& ex) {
    const auto r = ex.Request<msg::CS20039>();
    return Verify<msg::SC30039>(ex, ID::SC30039, r.GoodsId(), r.OrderId());
  });
  table.Add(static_cast<int32_t>(ID::CS20041), [](Exchange& ex) {
    const auto r = ex.Request<msg::CS20041>();
    return Verify<msg::SC30041>(ex, ID::SC30041, r.GoodsId(), r.TransactionId());
  });
  table.Add(static_cast<int32_t>(ID::CSVEloVerifyCharge), [](Exchange& ex) {
    const auto r = ex.Request<msg::CSVEloVerifyCharge>();
    return Verify<msg::SCVEloVerifyCharge>(ex, ID::SCVEloVerifyCharge, r.GoodsId(), r.OrderId());
  });
  table.Add(static_cast<int32_t>(ID::CSPPVerifyCharge), [](Exchange& ex) {
    const auto r = ex.Request<msg::CSPPVerifyCharge>();
    return Verify<msg::SCPPVerifyCharge>(ex, ID::SCPPVerifyCharge, r.GoodsId(), r.OrderID());
  });
}
