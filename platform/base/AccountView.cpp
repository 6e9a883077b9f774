/*
 * Writes an account's fields as lines of text and reads them back strictly. One table ties each
 * counter's name to its member and serves both directions, while the team is handled apart because
 * it holds a list. Parse accepts the lines in any order.
 */
#include "base/AccountView.h"

#include <array>
#include <charconv>
#include <utility>

namespace base {
namespace {

using Counter = int64_t AccountView::*;
// A counter added here is written by Format and at once required by Parse, so both ends must know
// it.
constexpr std::array<std::pair<std::string_view, Counter>, 5> kCounters = {{
    {AccountView::kMoney, &AccountView::money},
    {AccountView::kDiamonds, &AccountView::diamonds},
    {AccountView::kLevel, &AccountView::level},
    {AccountView::kStamina, &AccountView::stamina},
    {AccountView::kCards, &AccountView::cards},
}};

// The whole numbers of a line's rest, separated by single spaces; nothing on anything else.
std::optional<std::vector<int64_t>> Numbers(std::string_view text) {
  std::vector<int64_t> numbers;
  while (!text.empty()) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a minus sign but no plus sign or leading space, and it reports a number
    // too large for int64_t as an error.
    if (error != std::errc()) return std::nullopt;
    numbers.push_back(value);
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    if (text.empty()) break;
    // A space must have something after it, so "1 " fails here; in "1  2" the second space fails
    // at the next conversion.
    if (text.front() != ' ' || text.size() == 1) return std::nullopt;
    text.remove_prefix(1);
  }
  return numbers;
}

}  // namespace

std::string AccountView::Format() const {
  std::string text;
  for (const auto& [name, field] : kCounters) {
    text.append(name).append(1, ' ').append(std::to_string(this->*field)).append(1, '\n');
  }
  text.append(kTeam);
  for (const int64_t card : team) text.append(1, ' ').append(std::to_string(card));
  return text.append(1, '\n');
}

std::optional<AccountView> AccountView::Parse(std::string_view text) {
  AccountView view;
  // One flag for each counter, with the last one for the team.
  std::array<bool, kCounters.size() + 1> seen{};
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // The final line needs its newline too, so a text cut short is refused.
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const size_t space = line.find(' ');
    const std::string_view name = line.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    const auto numbers = Numbers(rest);
    if (!numbers) return std::nullopt;
    if (name == kTeam) {
      if (seen.back()) return std::nullopt;
      seen.back() = true;
      view.team = *numbers;
      continue;
    }
    size_t i = 0;
    while (i < kCounters.size() && kCounters[i].first != name) ++i;
    // The bound is tested first because seen[i] would otherwise read the team's flag for an
    // unknown name.
    if (i == kCounters.size() || seen[i] || numbers->size() != 1) return std::nullopt;
    seen[i] = true;
    view.*kCounters[i].second = numbers->front();
  }
  for (const bool field : seen)
    if (!field) return std::nullopt;
  return view;
}

}  // namespace base
