#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelgame::message {
class ProductInfo;
}

// One product of a pay channel's product list.
class PurchaseInfo {
 public:
  std::string productId;
  std::string goodsIcon;
  std::string goodsName;
  std::string goodDec;
  int32_t goodsId = 0;
  int32_t goodsNumber = 0;
  int32_t price = 0;

  // The whole-number part of a price text: the text before its first point, read as a decimal
  // integer ("6.00" gives 6, "30" gives 30). None when that part is empty, holds anything but an
  // optional minus sign and digits, or does not fit 32 bits.
  static std::optional<int32_t> PriceOf(std::string_view goodsPrice);

  PurchaseInfo() = default;
  // A price that PriceOf cannot read gives 0; the product list skips such products.
  explicit PurchaseInfo(const kelgame::message::ProductInfo& product);
};
