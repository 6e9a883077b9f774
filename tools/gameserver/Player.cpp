/*
 * Looks up a player's cards, friends, mails and team members by linear search, and hands out ids
 * for new cards.
 */
#include "Player.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

// Points into the list itself, so do not keep the result past a change to cards.
Player::Card* Player::FindCard(int64_t id) {
  auto found = std::find_if(cards.begin(), cards.end(), [id](const Card& card) { return card.id == id; });
  return found == cards.end() ? nullptr : &*found;
}

const Player::Card* Player::FindCard(int64_t id) const { return const_cast<Player*>(this)->FindCard(id); }

Player::Friend* Player::FindFriend(int64_t id) {
  auto found = std::find_if(friends.begin(), friends.end(), [id](const Friend& f) { return f.id == id; });
  return found == friends.end() ? nullptr : &*found;
}

Player::Mail* Player::FindMail(int64_t id) {
  auto found = std::find_if(mails.begin(), mails.end(), [id](const Mail& mail) { return mail.id == id; });
  return found == mails.end() ? nullptr : &*found;
}

bool Player::InTeam(int64_t cardId) const { return std::find(team.begin(), team.end(), cardId) != team.end(); }

int64_t Player::AddCard(int32_t templateId) {
  // Each account owns a block of ids: with a span of 1000, account 7's serial 12 would be card
  // 7012.
  const int64_t first = accountId * kCardIdSpan;
  int64_t serial = nextCardId;
  if (serial < kCardIdSpan) {
    ++nextCardId;
  } else {
    // The counter has run out, so serials of cards no longer held are used again.
    std::set<int64_t> held;
    for (const Card& card : cards)
      if (card.id > first && card.id < first + kCardIdSpan) held.insert(card.id - first);
    // Takes the lowest free serial: with 1, 2 and 4 held it gives 3.
    serial = 1;
    while (held.count(serial) != 0) ++serial;
    // Thrown before the card is added, so the player stays unchanged.
    if (serial >= kCardIdSpan) throw std::length_error("no card ids left for account " + std::to_string(accountId));
  }
  Card card;
  card.id = first + serial;
  card.templateId = templateId;
  cards.push_back(card);
  return card.id;
}
