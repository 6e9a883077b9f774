// The verification of a paid order against the payment ledger: credited once, to its payer, with
// the goods the ledger says were paid, whoever asks and whatever goods the device names; "unknown
// order" only for an order the ledger never saw paid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServerTestClient.h"

namespace {

using ID = msg::MessageID;

constexpr int32_t kGoods = 1;
constexpr const char* kProduct = "101";  // the store's product id of goods 1
constexpr int32_t kDiamonds = 60;        // what goods 1 gives

TEST(LedgerTest, APaymentIsCreditedOnceToItsPayerAsTheLedgerHoldsIt) {
  GameServer server(TestOptions());
  const int64_t payer = server.PutPlayer(server.NewPlayer());
  const int64_t other = server.PutPlayer(server.NewPlayer());
  ServerTestClient byPayer(server), byOther(server);
  byPayer.Login(std::to_string(payer));
  byOther.Login(std::to_string(other));

  enum class Ledger { None, Paid, GoodsUnreadable, GoodsNotInTable };
  struct Case {
    const char* what;
    Ledger ledger;
    bool askedByOther;
    int32_t goodsNamed;
    const char* suffix;            // appended to the order id the device sends
    std::vector<int32_t> results;  // one per verification asked
    int32_t credited;              // diamonds the payer gains
  };
  const std::vector<Case> cases = {
      {"never paid", Ledger::None, false, kGoods, "", {-1}, 0},
      {"paid, named as its goods", Ledger::Paid, false, kGoods, "", {0}, kDiamonds},
      {"paid, named as dearer goods", Ledger::Paid, false, 6, "", {0}, kDiamonds},
      {"paid, its goods lost on the device", Ledger::Paid, false, -1, "", {0}, kDiamonds},
      {"paid, asked three times", Ledger::Paid, false, kGoods, "", {0, 0, 0}, kDiamonds},
      {"paid, asked by another account", Ledger::Paid, true, kGoods, "", {-3, -3}, kDiamonds},
      {"paid, its goods unreadable in the ledger", Ledger::GoodsUnreadable, false, kGoods, "", {-2, -2}, 0},
      {"paid, for goods the table no longer has", Ledger::GoodsNotInTable, false, kGoods, "", {-2}, 0},
      {"the ledger's separator in the id", Ledger::Paid, false, kGoods, ":1", {-1}, 0},
  };
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string order = "order-" + std::to_string(++serial);
    if (c.ledger == Ledger::Paid) {
      ASSERT_TRUE(server.RecordPayment(payer, order, kProduct));
    } else if (c.ledger != Ledger::None) {
      Player p = *server.GetPlayer(payer);
      p.usedCodes.insert("paid:" + order + (c.ledger == Ledger::GoodsUnreadable ? ":x" : ":99"));
      server.PutPlayer(p);
    }
    const int32_t payerBefore = server.GetPlayer(payer)->dollar;
    const int32_t otherBefore = server.GetPlayer(other)->dollar;
    msg::CS20041 verify;
    verify.SetGoodsId(c.goodsNamed);
    verify.SetProductId(kProduct);
    verify.SetReceipt("receipt");
    verify.SetTransactionId(order + c.suffix);
    ServerTestClient& asker = c.askedByOther ? byOther : byPayer;
    for (const int32_t expected : c.results) {
      const auto reply = ServerTestClient::Parse<msg::SC30041>(asker.Send(ID::CS20041, verify));
      EXPECT_EQ(reply.Result(), expected);
      EXPECT_EQ(reply.PlayerDollar(), server.GetPlayer(c.askedByOther ? other : payer)->dollar);
    }
    EXPECT_EQ(server.GetPlayer(payer)->dollar, payerBefore + c.credited);
    EXPECT_EQ(server.GetPlayer(other)->dollar, otherBefore);
  }
}

}  // namespace
