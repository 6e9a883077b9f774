#include "PurchaseHandlers.h"

#include <charconv>
#include <cstdio>
#include <optional>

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
constexpr char kSeparator = ':';

// The diamonds a product gives: the number its description starts with, else a default.
int32_t Diamonds(const Tab_Iap& row) {
  const std::string& text = row.get_Describe();
  int32_t number = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  return ec == std::errc() && number > 0 ? number : kDefaultDiamonds;
}
// What it costs, in whole currency units: the list's price.
int32_t Price(const Tab_Iap& row) { return Diamonds(row) / kDiamondsPerUnit; }

// The store's product id of a row: its GoodsID written out.
std::string ProductId(const Tab_Iap& row) { return std::to_string(row.get_GoodsID()); }

msg::ProductInfo Product(const GameTables& tables, int32_t id) {
  const Tab_Iap& row = *tables.Iap().Find(id);
  msg::ProductInfo product;
  product.SetGoodsId(id);
  product.SetProductId(ProductId(row));
  product.SetGoodsIcon("iap_" + std::to_string(id));
  product.SetGoodsNumber(Diamonds(row));
  product.SetGoodsPrice(std::to_string(Price(row)) + ".00");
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

// Credits a paid order once, to the account that paid it, with what its payment recorded,
// whoever asks and whatever goods the device names: a device whose saved order lost its payer or
// its goods still has it credited where and as it belongs.
template <class Reply>
Exchange::Reply Verify(Exchange& ex, ID id, int32_t goodsId, const std::string& orderId) {
  Reply reply;
  reply.SetOrderId(orderId);
  const auto found = PurchaseHandlers::FindPayment(ex.store, orderId);
  reply.SetGoodsId(found ? found->payment->goodsId : goodsId);
  if (!found) {
    reply.SetResult(PurchaseHandlers::kUnknownOrder);
  } else if (found->payment->diamonds < 0) {
    // Paid on an earlier server for goods no product table here has named: the device keeps the
    // order until someone tells what it bought.
    std::fprintf(stderr,
                 "gameserver: error: order %s of account %lld is paid, but what its goods %d give is not known; "
                 "set its diamonds in the payer's file\n",
                 orderId.c_str(), static_cast<long long>(found->payer->accountId), found->payment->goodsId);
    reply.SetResult(PurchaseHandlers::kUndecided);
  } else {
    Player& payer = *found->payer;
    if (!found->payment->credited) {
      found->payment->credited = true;
      // Paid already: past the top of the diamonds' range the credit stops there.
      payer.dollar = base::Ranges::kDiamonds.Clamp(int64_t{payer.dollar} + found->payment->diamonds);
      payer.purchaseDollar = 1;
      if (payer.accountId != ex.me.accountId) ex.touched.insert(payer.accountId);
    }
    reply.SetResult(payer.accountId == ex.me.accountId ? PurchaseHandlers::kVerified : PurchaseHandlers::kOtherPayer);
  }
  // The asker's diamonds now, which hold each credit once.
  reply.SetPlayerDollar(ex.me.dollar);
  return Exchange::Answer(static_cast<int32_t>(id), reply);
}

}  // namespace

bool PurchaseHandlers::ValidOrderId(const std::string& orderId) {
  return !orderId.empty() && orderId.find(kSeparator) == std::string::npos;
}

std::optional<int32_t> PurchaseHandlers::GoodsOf(const GameTables& tables, const std::string& productId) {
  for (const int32_t row : GameTables::Ids(tables.Iap()))
    if (!productId.empty() && ProductId(*tables.Iap().Find(row)) == productId) return row;
  return std::nullopt;
}

bool PurchaseHandlers::RecordPayment(PlayerStore& store, const GameTables& tables, int64_t accountId,
                                     const std::string& orderId, const std::string& productId) {
  const auto goods = GoodsOf(tables, productId);
  Player* player = store.Find(accountId);
  if (!player || !ValidOrderId(orderId) || !goods) return false;
  // An order is paid once: taken again, only as the same payment, never for another product or
  // by another account.
  if (const auto paid = FindPayment(store, orderId))
    return paid->payer->accountId == accountId && paid->payment->productId == productId;
  const Tab_Iap& row = *tables.Iap().Find(*goods);
  Player::Payment& payment = player->payments[orderId];
  payment.productId = productId;
  payment.goodsId = *goods;
  payment.price = Price(row);
  payment.diamonds = Diamonds(row);
  return true;
}

std::optional<PurchaseHandlers::Found> PurchaseHandlers::FindPayment(PlayerStore& store, const std::string& orderId) {
  if (!ValidOrderId(orderId)) return std::nullopt;
  for (Player* player : store.All()) {
    const auto payment = player->payments.find(orderId);
    if (payment != player->payments.end()) return Found{player, &payment->second};
  }
  return std::nullopt;
}

std::set<int64_t> PurchaseHandlers::CompleteLedger(PlayerStore& store, const GameTables& tables) {
  std::set<int64_t> changed;
  for (Player* player : store.All()) {
    for (auto& [orderId, payment] : player->payments) {
      if (payment.diamonds >= 0) continue;
      const Tab_Iap* row = tables.Iap().Find(payment.goodsId);
      if (!row) {
        std::fprintf(stderr,
                     "gameserver: error: order %s of account %lld was paid for goods %d, which the Iap table does "
                     "not have; it stays undecided until its diamonds are set in the payer's file\n",
                     orderId.c_str(), static_cast<long long>(player->accountId), payment.goodsId);
        continue;
      }
      if (payment.productId.empty()) payment.productId = ProductId(*row);
      payment.price = Price(*row);
      payment.diamonds = Diamonds(*row);
      changed.insert(player->accountId);
    }
  }
  return changed;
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
