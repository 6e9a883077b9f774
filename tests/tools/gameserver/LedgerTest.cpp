// The payment ledger: a payment is recorded as it was paid, and its verification credits that
// record once, to its payer, whoever asks, whatever goods the device names and whatever the
// product table says by then; "unknown order" only for an order the ledger never saw paid. An
// earlier server's ledger, kept among the used codes, still reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PlayerFile.h"
#include "ServerTestClient.h"

namespace {

namespace fs = std::filesystem;
using ID = msg::MessageID;

constexpr int32_t kGoods = 1;
constexpr const char* kProduct = "101";  // the store's product id of goods 1
constexpr int32_t kDiamonds = 60;        // what goods 1 gives

// The App Store's verification of the order as the account's device asks it.
msg::SC30041 Verify(ServerTestClient& asker, const std::string& order, int32_t goodsNamed = kGoods) {
  msg::CS20041 verify;
  verify.SetGoodsId(goodsNamed);
  verify.SetProductId(kProduct);
  verify.SetReceipt("receipt");
  verify.SetTransactionId(order);
  return ServerTestClient::Parse<msg::SC30041>(asker.Send(ID::CS20041, verify));
}

TEST(LedgerTest, APaymentIsCreditedOnceToItsPayerAsTheLedgerHoldsIt) {
  GameServer server(TestOptions());
  const int64_t payer = server.PutPlayer(server.NewPlayer());
  const int64_t other = server.PutPlayer(server.NewPlayer());
  ServerTestClient byPayer(server), byOther(server);
  byPayer.Login(std::to_string(payer));
  byOther.Login(std::to_string(other));

  enum class Ledger { None, Paid, WhatItGivesUnknown };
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
      {"paid on an earlier server for goods no table named",
       Ledger::WhatItGivesUnknown,
       false,
       kGoods,
       "",
       {-2, -2},
       0},
      {"the old ledger's separator in the id", Ledger::Paid, false, kGoods, ":1", {-1}, 0},
  };
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string order = "order-" + std::to_string(++serial);
    if (c.ledger == Ledger::Paid) {
      ASSERT_TRUE(server.RecordPayment(payer, order, kProduct));
    } else if (c.ledger == Ledger::WhatItGivesUnknown) {
      Player p = *server.GetPlayer(payer);
      p.payments[order].goodsId = 99;
      server.PutPlayer(p);
    }
    const int32_t payerBefore = server.GetPlayer(payer)->dollar;
    const int32_t otherBefore = server.GetPlayer(other)->dollar;
    ServerTestClient& asker = c.askedByOther ? byOther : byPayer;
    for (const int32_t expected : c.results) {
      const auto reply = Verify(asker, order + c.suffix, c.goodsNamed);
      EXPECT_EQ(reply.Result(), expected);
      EXPECT_EQ(reply.OrderId(), order + c.suffix);
      EXPECT_EQ(reply.PlayerDollar(), server.GetPlayer(c.askedByOther ? other : payer)->dollar);
    }
    EXPECT_EQ(server.GetPlayer(payer)->dollar, payerBefore + c.credited);
    EXPECT_EQ(server.GetPlayer(other)->dollar, otherBefore);
  }
  // Taken again, an order is paid only as the same payment.
  EXPECT_TRUE(server.RecordPayment(payer, "order-2", kProduct));
  EXPECT_FALSE(server.RecordPayment(payer, "order-2", "106"));
  EXPECT_FALSE(server.RecordPayment(other, "order-2", kProduct));
}

// A data folder and a copy of the sample tables whose Iap table the test rewrites between two
// runs of the server.
class LedgerFolderTest : public ::testing::Test {
 protected:
  LedgerFolderTest() {
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(TestOptions().tablesDir, tables);
    options.tablesDir = tables.string();
    options.dataDir = (root / "data").string();
  }
  ~LedgerFolderTest() override { fs::remove_all(root); }
  void Iap(const std::string& rows) const { std::ofstream(tables / "Iap.txt", std::ios::trunc) << rows; }

  const fs::path root = fs::temp_directory_path() / ("gameserver-ledger-" + std::to_string(::getpid()));
  const fs::path tables = root / "tables";
  ServerOptions options = TestOptions();
};

// Paid for 3280 diamonds (goods 5, product 105, 328 yuan); verified after the product table
// changed under the next start of the server: the payment is credited as it was paid.
TEST_F(LedgerFolderTest, APaymentIsCreditedAsItWasPaidWhateverTheProductTableSaysLater) {
  const std::string paidUnder = "1\t101\t1\t60 diamonds\n5\t105\t1\t3280 diamonds\n";
  const struct {
    const char* change;
    std::string rows;
  } changes[] = {
      {"the rows renumbered", "1\t105\t1\t3280 diamonds\n5\t101\t1\t60 diamonds\n"},
      {"its amount lowered", "1\t101\t1\t60 diamonds\n5\t105\t1\t980 diamonds\n"},
      {"its amount raised", "1\t101\t1\t60 diamonds\n5\t105\t1\t4000 diamonds\n"},
      {"the product removed", "1\t101\t1\t60 diamonds\n"},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.change);
    fs::remove_all(options.dataDir);
    Iap(paidUnder);
    int64_t payer = 0;
    {
      GameServer server(options);
      payer = server.PutPlayer(server.NewPlayer());
      ASSERT_TRUE(server.RecordPayment(payer, "T-1", "105"));
      const Player::Payment paid = server.GetPlayer(payer)->payments.at("T-1");
      EXPECT_EQ(paid.goodsId, 5);
      EXPECT_EQ(paid.price, 328);
      EXPECT_EQ(paid.diamonds, 3280);
    }
    Iap(c.rows);
    GameServer server(options);
    ServerTestClient device(server);
    device.Login(std::to_string(payer));
    const int32_t before = server.GetPlayer(payer)->dollar;
    for (int asked = 0; asked < 2; ++asked) {
      const auto reply = Verify(device, "T-1");
      EXPECT_EQ(reply.Result(), 0);
      EXPECT_EQ(reply.GoodsId(), 5);
      EXPECT_EQ(reply.PlayerDollar(), before + 3280);
    }
    EXPECT_EQ(server.GetPlayer(payer)->dollar, before + 3280);
  }
}

// A player file of an earlier server, whose ledger lies among the used codes: its payments read,
// credited or not, get what they cost and give from the product table of the first start that
// reads them, are kept in the new form from then on, and are credited once. A payment for goods
// that table does not have stays undecided.
TEST_F(LedgerFolderTest, AnEarlierServersLedgerReadsAndIsCreditedOnce) {
  Iap("1\t101\t1\t60 diamonds\n5\t105\t1\t3280 diamonds\n");
  constexpr int64_t kAccount = 10001;
  fs::create_directories(fs::path(options.dataDir) / "players");
  std::ofstream(PlayerFile::PathOf(options.dataDir, kAccount))
      << R"({"accountId": 10001, "dollar": 100, "purchaseDollar": 1,
             "usedCodes": ["code:WELCOME", "order:old-credited", "paid:old-credited:5", "paid:old-due:5",
                           "paid:old-gone:9"]})";
  {
    GameServer server(options);
    const auto player = server.GetPlayer(kAccount);
    EXPECT_EQ(player->usedCodes, std::set<std::string>{"code:WELCOME"});
    ASSERT_EQ(player->payments.size(), 3u);
    EXPECT_TRUE(player->payments.at("old-credited").credited);
    const Player::Payment due = player->payments.at("old-due");
    EXPECT_FALSE(due.credited);
    EXPECT_EQ(due.productId, "105");
    EXPECT_EQ(due.diamonds, 3280);
    EXPECT_EQ(player->payments.at("old-gone").diamonds, -1);
  }
  // What the first start completed holds when the table has changed since.
  Iap("1\t101\t1\t60 diamonds\n");
  GameServer server(options);
  ServerTestClient device(server);
  device.Login(std::to_string(kAccount));
  const struct {
    const char* order;
    int32_t result;
  } asked[] = {{"old-credited", 0}, {"old-due", 0}, {"old-due", 0}, {"old-gone", -2}};
  for (const auto& a : asked) EXPECT_EQ(Verify(device, a.order).Result(), a.result) << a.order;
  EXPECT_EQ(server.GetPlayer(kAccount)->dollar, 100 + 3280);
}

}  // namespace
