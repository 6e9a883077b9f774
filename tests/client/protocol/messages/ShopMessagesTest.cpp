/*
 * Pins the wire bytes of the shop, gamble and purchase messages. Each case joins a message id, a
 * function that fills the message and the exact bytes expected, and some add checks on the fields
 * after reading; Read cases start from bytes alone. ShopCases and PurchaseCases list them, the
 * instantiations at the end turn each entry into a test of its own, and the one test body hands it
 * to RunGolden. Messages that share a layout go through a template, so their bytes are written
 * down once.
 */
#include "GoldenMessageCase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace kelgame::message;
using namespace golden;

// The setter does nothing and the expected body is empty, so these cases differ only in class and
// id.
template <class T>
Golden NoFields(std::string name, MessageID id) {
  return Case<T>(
      std::move(name), id, Mode::Encode, [](T&) {}, H(""));
}

// Fills all seven fields, which encode to the 41 bytes of kGems. A change here has to be made
// there too, and in the length byte 29 (hex) that stands before kGems in the list cases.
ProductInfo Gems() {
  ProductInfo p;
  p.SetGoodsId(3);
  p.SetProductId("gem.60");
  p.SetGoodsIcon("icon3");
  p.SetGoodsNumber(60);
  p.SetGoodsPrice("12.50");
  p.SetGoodsName("Gems");
  p.SetGoodDec("60 gems");
  return p;
}

// Each field is its tag, number << 3 | wire type, then the value: 12 06 is field 2 as a string of
// 6 bytes, 20 3C is field 4 as the varint 60.
const char* const kGems =
    "08 03 12 06 67 65 6D 2E 36 30 1A 05 69 63 6F 6E 33 20 3C 2A 05 31 32 2E 35 30 32 04 47 65 6D 73"
    " 3A 07 36 30 20 67 65 6D 73";

// The channel product lists share one layout: the products under field 1.
template <class T>
Golden ChannelList(std::string name, MessageID id) {
  // 0A is field 1, length-delimited, and 29 is the product's length, 41 in decimal.
  return Case<T>(
      std::move(name), id, Mode::Encode, [](T& m) { m.AddProduct(Gems()); }, H("0A 29") + H(kGems),
      [](const T& m) {
        // ASSERT leaves the lambda on a wrong count, so GetProduct(0) is not called on an empty
        // list.
        ASSERT_EQ(m.productCount(), 1);
        EXPECT_EQ(m.GetProduct(0).GoodsPrice(), "12.50");
      });
}

// The verification replies share one layout; a refused order still carries the currency.
template <class T>
Golden Verification(std::string name, MessageID id) {
  // A negative int32 is widened to 64 bits before it is encoded, so the -2 takes ten bytes, FE to
  // 01. The 500 is F4 03: 116 + 3 * 128.
  return Case<T>(
      std::move(name), id, Mode::Encode,
      [](T& m) {
        m.SetResult(-2);
        m.SetGoodsId(3);
        m.SetPlayerDollar(500);
        m.SetOrderId("o9");
      },
      H("08 FE FF FF FF FF FF FF FF FF 01 10 03 18 F4 03 22 02 6F 39"),
      [](const T& m) {
        EXPECT_EQ(m.Result(), -2);
        EXPECT_EQ(m.PlayerDollar(), 500);
      });
}

// The bytes 12 03 8A 01 00 recur in replies that never set field 2: it is written all the same, as
// a record of three bytes whose own field 17 (tag 8A 01) is an empty record. The 1A 00 after it is
// field 3, written empty in the same way.
std::vector<Golden> ShopCases() {
  return {
      NoFields<CSRandomCardFree>("CSRandomCardFree", MessageID::CSRandomCardFree),
      Case<CSShop>(
          "CSShopStamina", MessageID::CSShop, Mode::Encode,
          [](CSShop& m) {
            m.SetPlayer_guid(1);
            m.SetType(2);
          },
          H("08 01 10 02")),
      Case<CSGamble>(
          "CSGambleTenPremium", MessageID::CSGamble, Mode::Encode,
          [](CSGamble& m) {
            m.SetType(1);
            m.SetTimes(10);
          },
          H("08 01 10 0A")),
      Case<CSGamble>(
          "CSGambleOneLucky", MessageID::CSGamble, Mode::Encode,
          [](CSGamble& m) {
            m.SetType(2);
            m.SetTimes(1);
          },
          H("08 02 10 01")),
      Case<SCShopRet>(
          "SCShopRetFresh", MessageID::SCShopRet, Mode::Write, [](SCShopRet&) {}, H("12 03 8A 01 00")),
      Case<SCShopRet>(
          "SCShopRet", MessageID::SCShopRet, Mode::Encode, [](SCShopRet& m) { m.SetResult(0); },
          H("08 00 12 03 8A 01 00")),
      Case<SCGambleRet>(
          "SCGambleRetFresh", MessageID::SCGambleRet, Mode::Encode, [](SCGambleRet&) {}, H("12 03 8A 01 00 1A 00")),
      // Ids one key each, duplicates kept, never packed.
      Case<SCGambleRet>(
          "SCGambleRetIds", MessageID::SCGambleRet, Mode::Encode,
          [](SCGambleRet& m) {
            // Three ids give three entries with the tag 08 each: 101 is 65, and 205 is CD 01, or
            // 77 + 1 * 128.
            m.AddTemplateID(101);
            m.AddTemplateID(101);
            m.AddTemplateID(205);
          },
          H("08 65 08 65 08 CD 01 12 03 8A 01 00 1A 00"),
          [](const SCGambleRet& m) {
            EXPECT_EQ(m.templateIDList(), (std::vector<int32_t>{101, 101, 205}));
          }),
      Read<SCGambleRet>("SCGambleRetPackedIsSkipped", MessageID::SCGambleRet, H("0A 02 65 66"),
                        [](const SCGambleRet& m) { EXPECT_EQ(m.templateIDCount(), 0); }),
      Case<SCRandomCardFree>(
          "SCRandomCardFreeFresh", MessageID::SCRandomCardFree, Mode::Encode, [](SCRandomCardFree&) {},
          H("12 03 8A 01 00 1A 00"),
          [](const SCRandomCardFree& m) {
            // An id that was never sent reads as 0, so only HasTemplateID tells it from a 0 that
            // was sent.
            EXPECT_FALSE(m.HasTemplateID());
            EXPECT_EQ(m.TemplateID(), 0);
          }),
      Case<SCRandomCardFree>(
          "SCRandomCardFree", MessageID::SCRandomCardFree, Mode::Encode,
          [](SCRandomCardFree& m) { m.SetTemplateID(205); }, H("08 CD 01 12 03 8A 01 00 1A 00")),
  };
}

// CSProductList appears twice, so its cases carry different names, as names within one
// instantiation must be unique. Its guid, 4294967297, is 2^32 + 1, a value that would come back as
// 1 if it were cut to 32 bits.
std::vector<Golden> PurchaseCases() {
  return {
      NoFields<CS20038>("CS20038", MessageID::CS20038),
      NoFields<CS20040>("CS20040", MessageID::CS20040),
      NoFields<CSPPProductList>("CSPPProductList", MessageID::CSPPProductList),
      NoFields<CSVEloProductList>("CSVEloProductList", MessageID::CSVEloProductList),
      // Its only field is optional: initialized, and empty, without it.
      NoFields<CSProductList>("CSProductListWithoutGuid", MessageID::CSProductList),
      Case<CSProductList>(
          "CSProductList", MessageID::CSProductList, Mode::Encode, [](CSProductList& m) { m.SetGuid(4294967297LL); },
          H("08 81 80 80 80 10")),
      Case<CS20039>(
          "CS20039", MessageID::CS20039, Mode::Encode,
          [](CS20039& m) {
            m.SetOrderId("ord1");
            m.SetGoodsId(3);
            m.SetWaresId("w1");
          },
          H("0A 04 6F 72 64 31 10 03 1A 02 77 31")),
      // A receipt of 3,000 bytes is carried whole, behind a two-byte length (B8 17).
      Case<CS20041>(
          "CS20041LongReceipt", MessageID::CS20041, Mode::Encode,
          [](CS20041& m) {
            m.SetGoodsId(1);
            m.SetProductId("p");
            m.SetTransactionId("t");
            // The length B8 17 is 56 + 23 * 128 = 3000.
            m.SetReceipt(std::string(3000, 'r'));
          },
          H("08 01 12 01 70 1A 01 74 22 B8 17") + Bytes(3000, 'r'),
          [](const CS20041& m) { EXPECT_EQ(m.Receipt(), std::string(3000, 'r')); }),
      Case<CSPPVerifyCharge>(
          "CSPPVerifyCharge", MessageID::CSPPVerifyCharge, Mode::Encode,
          [](CSPPVerifyCharge& m) {
            m.SetGoodsId(3);
            m.SetProductId("pp.6");
            m.SetPrice(600);
            m.SetOrderID("o9");
            m.SetUserID("u7");
            m.SetZoneID(1);
          },
          H("08 03 12 04 70 70 2E 36 18 D8 04 22 02 6F 39 2A 02 75 37 30 01")),
      Case<CSVEloVerifyCharge>(
          "CSVEloVerifyCharge", MessageID::CSVEloVerifyCharge, Mode::Encode,
          [](CSVEloVerifyCharge& m) {
            // The price is field 5 here (tag 28) but field 3 in CSPPVerifyCharge (tag 18), so the
            // two requests cannot share a template.
            m.SetGoodsId(3);
            m.SetProductId("p");
            m.SetPayway(1);
            m.SetOrderId("o");
            m.SetGoodPrice(600);
          },
          H("08 03 12 01 70 18 01 22 01 6F 28 D8 04")),
      Case<ProductInfo>(
          "ProductInfoEveryField", MessageID::ProductInfo, Mode::Encode,
          [](ProductInfo& m) {
            // Sets the same values as Gems() and expects the same bytes: a product encodes alike
            // on its own and inside a list, where only a tag and a length come before it.
            m.SetGoodsId(3);
            m.SetProductId("gem.60");
            m.SetGoodsIcon("icon3");
            m.SetGoodsNumber(60);
            m.SetGoodsPrice("12.50");
            m.SetGoodsName("Gems");
            m.SetGoodDec("60 gems");
          },
          H(kGems)),
      Read<ProductInfo>("ProductInfoWithoutDescription", MessageID::ProductInfo, H("08 03"),
                        [](const ProductInfo& m) {
                          // An absent string reads as empty, with Has telling it from one sent
                          // empty.
                          EXPECT_FALSE(m.HasGoodDec());
                          EXPECT_EQ(m.GoodDec(), "");
                        }),
      // Here the products are field 2 (tag 18).
      Case<SCProductList>(
          "SCProductList", MessageID::SCProductList, Mode::Encode,
          [](SCProductList& m) {
            m.SetIsFirst(1);
            m.AddProduct(Gems());
          },
          H("08 01 12 29") + H(kGems)),
      ChannelList<SC30038>("SC30038", MessageID::SC30038),
      ChannelList<SC30040>("SC30040", MessageID::SC30040),
      ChannelList<SCVEloProductList>("SCVEloProductList", MessageID::SCVEloProductList),
      ChannelList<SCPPProductList>("SCPPProductList", MessageID::SCPPProductList),
      Verification<SC30039>("SC30039", MessageID::SC30039),
      Verification<SC30041>("SC30041", MessageID::SC30041),
      Verification<SCVEloVerifyCharge>("SCVEloVerifyCharge", MessageID::SCVEloVerifyCharge),
      Verification<SCPPVerifyCharge>("SCPPVerifyCharge", MessageID::SCPPVerifyCharge),
  };
}

// Adds nothing to the gtest base; it exists so that both lists can run under one test body.
class ShopGolden : public testing::TestWithParam<Golden> {};

TEST_P(ShopGolden, EncodesToTheseBytesAndReadsBack) { RunGolden(GetParam()); }

// CaseName supplies the test's name from the case. The prefixes Shop and Purchase keep the two
// lists apart, so each can be filtered alone.
INSTANTIATE_TEST_SUITE_P(Shop, ShopGolden, testing::ValuesIn(ShopCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Purchase, ShopGolden, testing::ValuesIn(PurchaseCases()), CaseName);

}  // namespace
