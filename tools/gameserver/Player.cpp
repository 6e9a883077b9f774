#include "Player.h"

#include <algorithm>
#include <stdexcept>
#include <string>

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
  if (nextCardId >= kCardIdSpan) throw std::length_error("no card ids left for account " + std::to_string(accountId));
  Card card;
  card.id = accountId * kCardIdSpan + nextCardId++;
  card.templateId = templateId;
  cards.push_back(card);
  return card.id;
}
