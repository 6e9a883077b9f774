/*
 * Builds a PurchaseInfo from a product message, copying the fields and cutting the price text to a
 * whole number.
 */
#include "player/PurchaseInfo.h"

#include <charconv>

#include "protocol/messages/ProductInfo.h"

std::optional<int32_t> PurchaseInfo::PriceOf(std::string_view goodsPrice) {
  // Without a point, find gives npos and substr keeps the whole text.
  const std::string_view whole = goodsPrice.substr(0, goodsPrice.find('.'));
  int32_t value = 0;
  const char* end = whole.data() + whole.size();
  const auto [ptr, ec] = std::from_chars(whole.data(), end, value);
  // from_chars stops at the first non-digit: "6a" yields 6 but leaves ptr before end, hence that
  // test.
  if (whole.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

PurchaseInfo::PurchaseInfo(const kelgame::message::ProductInfo& product)
    : productId(product.ProductId()),
      goodsIcon(product.GoodsIcon()),
      goodsName(product.GoodsName()),
      goodDec(product.GoodDec()),
      goodsId(product.GoodsId()),
      goodsNumber(product.GoodsNumber()),
      price(PriceOf(product.GoodsPrice()).value_or(0)) {}
