#include "SocialHandlers.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "HandlerTable.h"
#include "Snapshot.h"
#include "base/Limits.h"
#include "base/Ranges.h"
#include "base/Utf16.h"
#include "protocol/messages/Messages.h"

namespace msg = kelgame::message;
using ID = msg::MessageID;

namespace {

constexpr int64_t kSecondsPerDay = 24 * 3600;
// A list with fewer offers is filled up with lenders the server makes once: strangers of equal
// points (none) whose cards differ in stars, listed out of the client's star order.
constexpr int32_t kMinAssistOffers = 3;
struct Lender {
  const char* name;
  int32_t level;
  int32_t templateId;
  int32_t cardLevel;
};
constexpr Lender kLenders[] = {
    {"Wandering Monk", 8, 1002, 6},
    {"Border Captain", 12, 1009, 20},
    {"Hill Scout", 10, 1004, 9},
};
// SCADDFriend state of a request sent (or already waiting); a refused one answers SCErrorMsg
// with its reason.
constexpr int32_t kAddSent = 1;
// The four state replies of the mail box: 0 done; a refused request answers SCErrorMsg.
constexpr int32_t kMailDone = 0;
// CSMailFriend states.
constexpr int32_t kAccept = 1;
// Quest reward columns.
using QvGame::Table::Tab_Quest;

Player& Other(Exchange& ex, int64_t id) {
  Player* other = id == ex.me.accountId ? nullptr : ex.store.Find(id);
  if (!other) throw Refusal(Refusal::kNoSuchPlayer);
  ex.touched.insert(id);
  return *other;
}

void Unfriend(Player& player, int64_t id) {
  player.friends.erase(std::remove_if(player.friends.begin(), player.friends.end(),
                                      [id](const Player::Friend& f) { return f.id == id; }),
                       player.friends.end());
}

bool IsApplication(const Player::Mail& mail) { return mail.type == GameRules::kMailFriendRequest; }

// A mailbox holds at most as many applications, and as many other mails, as one mail list
// carries (base::Limits).
int32_t BoundOf(const Player::Mail& mail) {
  return IsApplication(mail) ? base::Limits::kApplicationsPerReply : base::Limits::kMailsPerReply;
}

int32_t CountLike(const Player& player, const Player::Mail& mail) {
  return static_cast<int32_t>(std::count_if(player.mails.begin(), player.mails.end(), [&](const Player::Mail& m) {
    return IsApplication(m) == IsApplication(mail);
  }));
}

// Drops the applications the two sent each other that still wait in their mailboxes: a
// friendship begun answers them, and one ended leaves no old wish to be agreed to.
void DropApplications(Player& one, Player& other) {
  const auto drop = [](Player& to, int64_t from) {
    std::erase_if(to.mails, [from](const Player::Mail& m) { return IsApplication(m) && m.fromId == from; });
  };
  drop(one, other.accountId);
  drop(other, one.accountId);
}

// The sender's mails in the mailbox, or its applications.
int32_t CountFrom(const Player& player, int64_t sender, bool applications) {
  return static_cast<int32_t>(std::count_if(player.mails.begin(), player.mails.end(), [&](const Player::Mail& m) {
    return m.fromId == sender && IsApplication(m) == applications;
  }));
}

// One sender holds at most its share of a mailbox (base::Limits): a mail past it is refused, and
// an application waits once (AddFriend answers one asked again as sent). A mailbox holding its
// bound of mails refuses the next; one holding its bound of applications drops its oldest for
// the new one, so that applicants made in numbers cannot keep every other one out.
void Deliver(Exchange& ex, Player& to, Player::Mail mail) {
  if (IsApplication(mail)) {
    while (CountLike(to, mail) >= BoundOf(mail))
      to.mails.erase(std::find_if(to.mails.begin(), to.mails.end(), IsApplication));
  } else {
    if (CountFrom(to, ex.me.accountId, false) >= base::Limits::kMailsPerSender)
      throw Refusal(Refusal::kSenderMailsFull);
    if (CountLike(to, mail) >= BoundOf(mail)) throw Refusal(Refusal::kMailboxFull);
  }
  mail.id = ex.store.NextMailId();
  mail.fromId = ex.me.accountId;
  mail.from = ex.me.name;
  mail.fromLevel = ex.me.level;
  mail.time = ex.now;
  mail.state = GameRules::kMailUnread;
  to.mails.push_back(mail);
}

Exchange::Reply FriendsList(Exchange& ex) {
  ex.Request<msg::CSFriendsList>();
  msg::SCFriendsList reply;
  // A list grown past its bound (a file written before it) lists its first friends.
  int32_t listed = 0;
  for (const auto& f : ex.me.friends) {
    const Player* other = ex.store.Find(f.id);
    if (!other || listed >= base::Limits::kFriendsPerReply) continue;
    reply.AddFriendsList(Snapshot::FriendOf(ex.me, *other, ex.rules.tables(), ex.now));
    ++listed;
  }
  reply.SetFriends_num(listed);
  reply.SetFriends_max(ex.me.friendMax);
  return Exchange::Answer(static_cast<int32_t>(ID::SCFriendsList), reply);
}

Exchange::Reply Search(Exchange& ex) {
  const auto request = ex.Request<msg::CSSearchFriend>();
  const Player* other = request.Friend_guid() == ex.me.accountId ? nullptr : ex.store.Find(request.Friend_guid());
  if (!other) throw Refusal(Refusal::kNoSuchPlayer);
  msg::SCSearchFriend reply;
  reply.SetFriend_info(Snapshot::FriendOf(ex.me, *other, ex.rules.tables(), ex.now));
  return Exchange::Answer(static_cast<int32_t>(ID::SCSearchFriend), reply);
}

Exchange::Reply GivePower(Exchange& ex) {
  const auto request = ex.Request<msg::CSGiveFriendPower>();
  Player::Friend* link = ex.me.FindFriend(request.Friend_guid());
  if (!link) throw Refusal(Refusal::kNotAFriend);
  const int64_t today = ex.now / kSecondsPerDay;
  if (link->gaveDay == today) throw Refusal(Refusal::kStaminaSentToday);
  Player& other = Other(ex, request.Friend_guid());
  Player::Friend* back = other.FindFriend(ex.me.accountId);
  if (!back) throw Refusal(Refusal::kNotAFriend);
  link->gaveDay = today;
  back->giftWaiting += GameRules::kFriendGift;
  msg::SCGiveFriendPower reply;
  reply.SetFriend_guid(request.Friend_guid());
  return Exchange::Answer(static_cast<int32_t>(ID::SCGiveFriendPower), reply);
}

Exchange::Reply GetPower(Exchange& ex) {
  const auto request = ex.Request<msg::CSGetFriendPower>();
  Player::Friend* link = ex.me.FindFriend(request.Friend_guid());
  if (!link) throw Refusal(Refusal::kNotAFriend);
  if (link->giftWaiting <= 0) throw Refusal(Refusal::kNoStaminaWaiting);
  ex.rules.Regain(ex.me, ex.now);
  ex.me.power = base::Ranges::kStamina.Clamp(int64_t{ex.me.power} + link->giftWaiting);
  link->giftWaiting = 0;
  msg::SCGetFriendPower reply;
  reply.SetFriend_guid(request.Friend_guid());
  reply.SetNew_power_num(ex.me.power);
  return Exchange::Answer(static_cast<int32_t>(ID::SCGetFriendPower), reply);
}

Exchange::Reply AddFriend(Exchange& ex) {
  const auto request = ex.Request<msg::CSADDFriend>();
  Player* other = request.Friend_guid() == ex.me.accountId ? nullptr : ex.store.Find(request.Friend_guid());
  if (!other) throw Refusal(Refusal::kNoSuchPlayer);
  if (ex.me.FindFriend(other->accountId)) throw Refusal(Refusal::kAlreadyFriend);
  msg::SCADDFriend reply;
  reply.SetState(kAddSent);
  // A request still waiting for its answer stands: it is not sent twice, nor refused (what was
  // asked for is under way); an answered one has left the mailbox.
  const bool waiting = CountFrom(*other, ex.me.accountId, true) >= base::Limits::kApplicationsPerSender;
  if (waiting) return Exchange::Answer(static_cast<int32_t>(ID::SCADDFriend), reply);
  if (static_cast<int32_t>(ex.me.friends.size()) >= ex.me.friendMax) throw Refusal(Refusal::kFriendListFull);
  Player::Mail mail;
  mail.type = GameRules::kMailFriendRequest;
  Deliver(ex, Other(ex, other->accountId), mail);
  return Exchange::Answer(static_cast<int32_t>(ID::SCADDFriend), reply);
}

Exchange::Reply DeleteFriend(Exchange& ex) {
  const auto request = ex.Request<msg::CSDeleteFriend>();
  if (!ex.me.FindFriend(request.Friend_guid())) throw Refusal(Refusal::kNotAFriend);
  Unfriend(ex.me, request.Friend_guid());
  if (Player* other = ex.store.Find(request.Friend_guid())) {
    Unfriend(*other, ex.me.accountId);
    DropApplications(ex.me, *other);
    ex.touched.insert(other->accountId);
  }
  msg::SCDeleteFriend reply;
  reply.SetFriend_guid(request.Friend_guid());
  return Exchange::Answer(static_cast<int32_t>(ID::SCDeleteFriend), reply);
}

Exchange::Reply Assistance(Exchange& ex) {
  ex.Request<msg::CSGetRandomAssistanceList>();
  msg::SCGetRandomAssistanceList reply;
  // Friends first (none in the tutorial's first lessons), then other accounts, each with a team
  // leader to lend.
  std::vector<const Player*> offers;
  if (!GameRules::StrangersOnly(ex.me))
    for (const auto& f : ex.me.friends)
      if (const Player* other = ex.store.Find(f.id)) offers.push_back(other);
  for (const Player* other : ex.store.All())
    if (other->accountId != ex.me.accountId && !ex.me.FindFriend(other->accountId)) offers.push_back(other);
  const auto lending = [](const Player* p) { return !p->team.empty(); };
  for (const Lender& lender : kLenders) {
    if (std::count_if(offers.begin(), offers.end(), lending) >= kMinAssistOffers) break;
    if (ex.store.FindByName(lender.name) || !ex.rules.tables().Card().Contains(lender.templateId)) continue;
    Player made = ex.rules.NewPlayer(ex.store.NextAccountId(), ex.now);
    made.name = lender.name;
    made.level = lender.level;
    made.finishStep = GameRules::kFinishedStep;
    made.team.push_back(made.AddCard(lender.templateId));
    made.cards.back().level = lender.cardLevel;
    offers.push_back(&ex.store.Put(std::move(made)));
  }
  int32_t count = 0;
  for (const Player* other : offers) {
    if (other->team.empty() || count >= base::Limits::kAssistCandidatesPerReply) continue;
    reply.AddAssistanceList(Snapshot::FriendOf(ex.me, *other, ex.rules.tables(), ex.now));
    ++count;
  }
  return Exchange::Answer(static_cast<int32_t>(ID::SCGetRandomAssistanceList), reply);
}

Exchange::Reply MailList(Exchange& ex) {
  ex.Request<msg::CSMailList>();
  msg::SCMailList reply;
  // Mails arrive at the end of the box: a box grown past a bound (system mails, a file written
  // before the bound) lists the newest of that kind, in the box's order.
  int32_t applications = 0;
  for (const auto& mail : ex.me.mails) applications += IsApplication(mail) ? 1 : 0;
  const int32_t others = static_cast<int32_t>(ex.me.mails.size()) - applications;
  int32_t skipApplications = std::max(0, applications - base::Limits::kApplicationsPerReply);
  int32_t skipOthers = std::max(0, others - base::Limits::kMailsPerReply);
  for (const auto& mail : ex.me.mails) {
    int32_t& skip = IsApplication(mail) ? skipApplications : skipOthers;
    if (skip > 0) {
      --skip;
      continue;
    }
    const Player* sender = mail.fromId != 0 ? ex.store.Find(mail.fromId) : nullptr;
    reply.AddPbMail(Snapshot::MailRecord(mail, sender, ex.rules.tables()));
  }
  reply.SetIsfull(others >= base::Limits::kMailsPerReply ? 1 : 0);
  reply.SetFriendIsfull(static_cast<int32_t>(ex.me.friends.size()) >= ex.me.friendMax ? 1 : 0);
  return Exchange::Answer(static_cast<int32_t>(ID::SCMailList), reply);
}

template <class Reply>
Exchange::Reply State(ID id, int32_t state) {
  Reply reply;
  reply.SetState(state);
  return Exchange::Answer(static_cast<int32_t>(id), reply);
}

void RemoveMail(Player& player, int64_t id) {
  player.mails.erase(
      std::remove_if(player.mails.begin(), player.mails.end(), [id](const Player::Mail& m) { return m.id == id; }),
      player.mails.end());
}

Exchange::Reply DeleteMail(Exchange& ex) {
  const auto request = ex.Request<msg::CSMailDelete>();
  if (!ex.me.FindMail(request.Mail_id())) throw Refusal(Refusal::kMailNotFound);
  RemoveMail(ex.me, request.Mail_id());
  return State<msg::SCMailDelete>(ID::SCMailDelete, kMailDone);
}

Exchange::Reply SendMail(Exchange& ex) {
  const auto request = ex.Request<msg::CSMailSend>();
  if (request.Content().empty()) throw Refusal(Refusal::kEmptyMail);
  if (base::Utf16::Units(request.Content()) > static_cast<size_t>(base::Limits::kMailChars))
    throw Refusal(Refusal::kMailTooLong);
  // Mail goes between friends only: a reply to a stranger's mail is refused too.
  if (!ex.me.FindFriend(request.Friend_id())) throw Refusal(Refusal::kNotAFriend);
  Player& other = Other(ex, request.Friend_id());
  Player::Mail mail;
  mail.type = GameRules::kMailPlayer;
  mail.content = request.Content();
  Deliver(ex, other, mail);
  return State<msg::SCMailSend>(ID::SCMailSend, kMailDone);
}

Exchange::Reply AnswerFriendRequest(Exchange& ex) {
  const auto request = ex.Request<msg::CSMailFriend>();
  Player::Mail* mail = ex.me.FindMail(request.Mail_id());
  if (!mail || mail->type != GameRules::kMailFriendRequest) throw Refusal(Refusal::kMailNotFound);
  if (request.State() == kAccept) {
    Player& other = Other(ex, mail->fromId);
    if (ex.me.FindFriend(other.accountId)) throw Refusal(Refusal::kAlreadyFriend);
    if (static_cast<int32_t>(ex.me.friends.size()) >= ex.me.friendMax) throw Refusal(Refusal::kFriendListFull);
    if (static_cast<int32_t>(other.friends.size()) >= other.friendMax) throw Refusal(Refusal::kOtherFriendListFull);
    ex.me.friends.push_back({other.accountId});
    other.friends.push_back({ex.me.accountId});
    DropApplications(ex.me, other);
  }
  // Answered either way, the application leaves the mailbox.
  RemoveMail(ex.me, request.Mail_id());
  return State<msg::SCMailFriend>(ID::SCMailFriend, kMailDone);
}

Exchange::Reply CollectGoods(Exchange& ex) {
  const auto request = ex.Request<msg::CSMailSystem>();
  Player::Mail* mail = ex.me.FindMail(request.Mail_id());
  if (!mail || mail->type != GameRules::kMailSystem) throw Refusal(Refusal::kMailNotFound);
  if (mail->state == GameRules::kMailTaken) throw Refusal(Refusal::kMailCollected);
  switch (mail->itemType) {
    case GameRules::kMailGoodsMoney:
      ex.me.money = GameRules::AddWithin(ex.me.money, mail->itemValue, base::Ranges::kMoney, Refusal::kMoneyAtMost);
      break;
    case GameRules::kMailGoodsDiamonds:
      ex.me.dollar =
          GameRules::AddWithin(ex.me.dollar, mail->itemValue, base::Ranges::kDiamonds, Refusal::kDiamondsAtMost);
      break;
    case GameRules::kMailGoodsCard:
      if (!ex.rules.tables().Card().Contains(mail->itemValue)) throw Refusal(Refusal::kCardNotUsable);
      if (static_cast<int32_t>(ex.me.cards.size()) >= ex.me.bagCapacity) throw Refusal(Refusal::kBagFull);
      ex.me.AddCard(mail->itemValue);
      break;
    default: throw Refusal(Refusal::kMailNotFound);
  }
  mail->state = GameRules::kMailTaken;
  msg::SCMailSystem reply;
  reply.SetItem_type(mail->itemType);
  ex.rules.RefreshTasks(ex.me);
  reply.SetBaseData(Snapshot::Base(ex.me, ex.rules, ex.now));
  reply.SetBagData(Snapshot::Bag(ex.me));
  return Exchange::Answer(static_cast<int32_t>(ID::SCMailSystem), reply);
}

Exchange::Reply ReadMail(Exchange& ex) {
  const auto request = ex.Request<msg::CSMailRead>();
  Player::Mail* mail = ex.me.FindMail(request.Mail_id());
  if (!mail) throw Refusal(Refusal::kMailNotFound);
  if (mail->state == GameRules::kMailUnread) mail->state = GameRules::kMailRead;
  return State<msg::SCMailRead>(ID::SCMailRead, kMailDone);
}

Exchange::Reply TaskList(Exchange& ex) {
  ex.Request<msg::CSTaskList>();
  ex.rules.RefreshTasks(ex.me);
  msg::SCTaskList reply;
  for (const auto& task : ex.me.tasks) {
    msg::PBTask record;
    record.SetTemplet_id(task.templateId);
    record.SetProcess(task.progress);
    record.SetState(task.state);
    reply.AddPbTask(std::move(record));
  }
  return Exchange::Answer(static_cast<int32_t>(ID::SCTaskList), reply);
}

Exchange::Reply FinishTask(Exchange& ex) {
  const auto request = ex.Request<msg::CSFinishTask>();
  ex.rules.RefreshTasks(ex.me);
  auto task = std::find_if(ex.me.tasks.begin(), ex.me.tasks.end(),
                           [&](const Player::Task& t) { return t.templateId == request.Templet_id(); });
  if (task == ex.me.tasks.end() || task->state == GameRules::kTaskOpen) throw Refusal(Refusal::kTaskNotFinished);
  if (task->state == GameRules::kTaskClaimed) throw Refusal(Refusal::kTaskClaimed);
  const GameTables& tables = ex.rules.tables();
  const int32_t id = task->templateId;
  const Tab_Quest* quest = tables.Quest().Find(id);
  const int32_t card = GameTables::Or(quest, -1, &Tab_Quest::get_RewardID);
  if (card > 0 && tables.Card().Contains(card) && static_cast<int32_t>(ex.me.cards.size()) >= ex.me.bagCapacity)
    throw Refusal(Refusal::kBagFull);
  // Every total the reward raises is checked before anything is given: a reward that does not
  // fit is refused whole, and the task stays to be claimed.
  const auto reward = [&](int32_t (Tab_Quest::*getter)() const) {
    return std::max(0, GameTables::Or(quest, -1, getter));
  };
  const int32_t money = GameRules::AddWithin(ex.me.money, reward(&Tab_Quest::get_RewardGold), base::Ranges::kMoney,
                                             Refusal::kMoneyAtMost);
  const int32_t dollar = GameRules::AddWithin(ex.me.dollar, reward(&Tab_Quest::get_RewardDollar),
                                              base::Ranges::kDiamonds, Refusal::kDiamondsAtMost);
  std::map<int32_t, int32_t> items;
  for (const auto& [getter, item] : {std::pair{&Tab_Quest::get_AttitemNUM, GameRules::kAttackItem},
                                     std::pair{&Tab_Quest::get_HpitemNUM, GameRules::kHpItem}}) {
    const auto held = ex.me.items.find(item);
    if (const int32_t count = reward(getter); count > 0)
      items[item] = GameRules::AddWithin(held == ex.me.items.end() ? 0 : held->second, count, base::Ranges::kCount,
                                         Refusal::kHoldingAtMost);
  }
  task->state = GameRules::kTaskClaimed;
  ex.rules.AdvanceTutorial(ex.me, GameRules::TutorialEvent::TaskClaimed, id);
  ex.me.money = money;
  ex.me.dollar = dollar;
  // Stamina may pass the level's cap; at the top of its range it stops there.
  ex.me.power = base::Ranges::kStamina.Clamp(int64_t{ex.me.power} + reward(&Tab_Quest::get_RewardPower));
  if (card > 0 && tables.Card().Contains(card)) ex.me.AddCard(card);
  for (const auto& [item, count] : items) ex.me.items[item] = count;
  ex.rules.RefreshTasks(ex.me);
  msg::SCFinishTask reply;
  reply.SetTemplet_id(id);
  reply.SetBagData(Snapshot::Bag(ex.me));
  reply.SetBaseData(Snapshot::Base(ex.me, ex.rules, ex.now));
  return Exchange::Answer(static_cast<int32_t>(ID::SCFinishTask), reply);
}

struct Companion {
  const char* name;
  int32_t level;
  int32_t templateId;
  int32_t hoursAgo;  // -1: never seen
  bool befriend;     // else it applies
  bool writes;       // sends stamina and a mail
};
constexpr Companion kCompanions[] = {
    {"Willow", 14, 1009, 3, true, true},
    {"Rook", 9, 1002, -1, true, false},
    {"Sparrow", 11, 1004, 1, false, false},
};
constexpr int32_t kCompanyGold = 800;
constexpr int32_t kCompanyCard = 1008;

}  // namespace

void SocialHandlers::GiveCompany(PlayerStore& store, const GameRules& rules, Player& guest, int64_t now) {
  // The companions' side of the friendships is saved whole or not at all, as one request's change.
  store.BeginRequest();
  std::vector<int64_t> ids;
  for (const Companion& c : kCompanions) {
    Player* other = store.FindByName(c.name);
    if (!other) {
      Player made = rules.NewPlayer(store.NextAccountId(), now);
      made.name = c.name;
      made.level = c.level;
      made.finishStep = GameRules::kFinishedStep;
      if (rules.tables().Card().Contains(c.templateId)) made.team.push_back(made.AddCard(c.templateId));
      made.lastSeen = c.hoursAgo < 0 ? 0 : now - c.hoursAgo * int64_t{3600};
      other = &store.Put(std::move(made));
    }
    ids.push_back(other->accountId);
    Player::Mail mail;
    mail.id = store.NextMailId();
    mail.fromId = other->accountId;
    mail.from = other->name;
    mail.fromLevel = other->level;
    mail.time = now;
    mail.state = GameRules::kMailUnread;
    if (c.befriend) {
      other->friends.push_back({guest.accountId});
      guest.friends.push_back({other->accountId, -1, c.writes ? GameRules::kFriendGift : 0, 0});
      if (!c.writes) continue;
      mail.type = GameRules::kMailPlayer;
      mail.content = "Good luck on the road!";
    } else {
      mail.type = GameRules::kMailFriendRequest;
    }
    guest.mails.push_back(mail);
  }
  for (const auto& [itemType, value, content] :
       {std::tuple{1, kCompanyGold, "Gold for a new hero"}, std::tuple{3, kCompanyCard, "A card to start with"}}) {
    Player::Mail mail;
    mail.id = store.NextMailId();
    mail.type = GameRules::kMailSystem;
    mail.time = now;
    mail.state = GameRules::kMailUnread;
    mail.itemType = itemType;
    mail.itemValue = value;
    mail.content = content;
    guest.mails.push_back(mail);
  }
  std::string error;
  if (!store.CommitRequest({ids.begin(), ids.end()}, error))
    throw std::runtime_error("the new guest's company could not be saved: " + error);
}

void SocialHandlers::Register(HandlerTable& table) {
  // Friends and mail meet other players: an account takes part once it has its name, which the
  // card choice gives it.
  const auto social = [&](ID id, Exchange::Reply (*handler)(Exchange&)) {
    table.Add(static_cast<int32_t>(id), [handler](Exchange& ex) {
      if (ex.me.name.empty()) throw Refusal(Refusal::kNameNeeded);
      return handler(ex);
    });
  };
  social(ID::CSFriendsList, FriendsList);
  social(ID::CSSearchFriend, Search);
  social(ID::CSGiveFriendPower, GivePower);
  social(ID::CSGetFriendPower, GetPower);
  social(ID::CSADDFriend, AddFriend);
  social(ID::CSDeleteFriend, DeleteFriend);
  social(ID::CSGetRandomAssistanceList, Assistance);
  social(ID::CSMailList, MailList);
  social(ID::CSMailDelete, DeleteMail);
  social(ID::CSMailSend, SendMail);
  social(ID::CSMailFriend, AnswerFriendRequest);
  social(ID::CSMailSystem, CollectGoods);
  social(ID::CSMailRead, ReadMail);
  table.Add(static_cast<int32_t>(ID::CSTaskList), TaskList);
  table.Add(static_cast<int32_t>(ID::CSFinishTask), FinishTask);
}
