/*
 * Takes the mail window through its uses against a local game server: listing, taking goods,
 * deleting, reading and answering, and agreeing to or refusing friend applications. SetUp stores a
 * fixed set of mails before the login and opens the window. The tests then find list items by mail
 * id, tap their buttons and compare three things: what the window shows, what the client's player
 * object holds, and what the server has stored or been sent. Requests must be settled before
 * results are read, since the lists change only when replies arrive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../tools/gameserver/ServerTestClient.h"
#include "FriendsWorld.h"
#include "core/roots/BoxManager.h"
#include "core/roots/MessageBoxController.h"
#include "ngui/UIInput.h"
#include "player/MailInfo.h"
#include "protocol/messages/CSMailSend.h"
#include "screens/world/MailCheckController.h"
#include "screens/world/MailController.h"
#include "screens/world/SendMailController.h"
#include "tables/TableManager.h"

namespace {

using Index = MainUILogic::ChildIndex;
using Games::CharacterLogic::Obj_MyselfPlayer;
using M = MailController;
namespace msg = kelgame::message;

// Message ids of the two requests that are looked up in the server's record of what it was sent.
// The first is also used to replace a reply, whose id is one higher: 20050 is answered by 20051.
constexpr int32_t kCSMailList = 20050;
constexpr int32_t kCSMailSend = 20055;

// Ann, a friend, wrote three mails (the middle one unread); Bo and Cy applied; three system
// mails carry money (not taken), a card (read, not taken) and money already taken.
class MailRoadTest : public ::testing::Test {
 protected:
  // Mail ids count up from 101 in the order of the calls: Ann's are 101 to 103, the applications
  // 104 and 105, and the system mails 106 to 108. The third of Ann's has no field of its own, so
  // the tests write it as unread + 1.
  void SetUp() override {
    ann = world.AddFriend("Ann", 1009, 1);
    bo = world.AddPlayer("Bo", 1004, 2);
    cy = world.AddPlayer("Cy", 1001, 3);
    // A copy, taken after the friend and the applicants were added, so that putting it back below
    // does not undo what those calls changed in this player.
    Player me = *world.server.GetPlayer(world.self);
    me.bagCapacity = 40;
    int64_t id = 100;
    const auto mail = [&](int32_t type, int32_t state, int64_t from, const std::string& name,
                          const std::string& content) {
      Player::Mail m;
      m.id = ++id;
      m.type = type;
      m.state = state;
      m.fromId = from;
      m.from = name;
      m.fromLevel = 7;
      m.content = content;
      me.mails.push_back(m);
      return m.id;
    };
    first = mail(GameRules::kMailPlayer, GameRules::kMailRead, ann, "Ann", "12345678");
    unread = mail(GameRules::kMailPlayer, GameRules::kMailUnread, ann, "Ann", "123456789");
    mail(GameRules::kMailPlayer, GameRules::kMailRead, ann, "Ann", "\u4e00\u4e01");
    fromBo = mail(GameRules::kMailFriendRequest, GameRules::kMailUnread, bo, "Bo", "");
    fromCy = mail(GameRules::kMailFriendRequest, GameRules::kMailUnread, cy, "Cy", "");
    money = mail(GameRules::kMailSystem, GameRules::kMailUnread, 0, "", "Gold for you, take it now");
    // back() is the mail just added, so these lines must directly follow its call. Type 1 goes
    // with an amount of money and type 3 with a card.
    me.mails.back().itemType = 1;
    me.mails.back().itemValue = 300;
    card = mail(GameRules::kMailSystem, GameRules::kMailRead, 0, "", "A card");
    me.mails.back().itemType = 3;
    me.mails.back().itemValue = 1004;
    taken = mail(GameRules::kMailSystem, GameRules::kMailTaken, 0, "", "Taken");
    me.mails.back().itemType = 1;
    me.mails.back().itemValue = 5;
    world.server.PutPlayer(me);
    // A fatal failure inside LogIn ends only LogIn. The macro makes it end SetUp too, so the
    // window is not opened without a login.
    ASSERT_NO_FATAL_FAILURE(world.LogIn());
    world.MainRoot()->OnMailWindow();
    box = world.WaitFor<MailController>(Index::Mail);
    ASSERT_TRUE(box);
  }
  // The ids in the order shown, read from the items' names, since each item is named by the id of
  // its mail.
  std::vector<int64_t> Listed() const {
    std::vector<int64_t> ids;
    for (const auto& item : box->items) ids.push_back(std::stoll(item->name()));
    return ids;
  }
  // Empty when no item has the id, which is how the tests see that a mail has left the list.
  eng::Ref<eng::GameObject> Item(int64_t id) const {
    for (const auto& item : box->items)
      if (item && item->name() == std::to_string(id)) return item;
    return {};
  }
  // Names the visible buttons in a fixed order, each followed by a space, so a player mail gives
  // "Read Delete " with the space at the end.
  std::string Buttons(int64_t id) const {
    std::string shown;
    for (const auto name : {M::ItemReadChild, M::ItemDeleteChild, M::ItemReceiveChild})
      if (FriendsWorld::ChildOf(Item(id), name)->activeSelf()) shown += std::string(name) + " ";
    return shown;
  }
  // The part to be tapped is a child of the holder and is itself named by the mail id. False means
  // that the tap missed or that the world did not settle.
  bool TapButton(int64_t id, std::string_view holder) {
    if (!world.Tap(FriendsWorld::ChildOf(FriendsWorld::ChildOf(Item(id), holder), std::to_string(id)))) return false;
    return world.Settle();
  }
  std::string Text(int64_t id, std::string_view child) const {
    return WorldScreensWorld::Text(FriendsWorld::ChildOf(Item(id), child));
  }

  FriendsWorld world;
  // Points at the window opened last; a test that closes the window and waits for it again assigns
  // it anew.
  eng::Ref<MailController> box;
  int64_t ann = 0, bo = 0, cy = 0;
  int64_t first = 0, unread = 0, fromBo = 0, fromCy = 0, money = 0, card = 0, taken = 0;
};

TEST_F(MailRoadTest, TheMailViewListsTheLastFirstWithButtonsByKindAndState) {
  // The reply's last first, applications left out.
  EXPECT_EQ(Listed(), (std::vector<int64_t>{taken, card, money, unread + 1, unread, first}));
  EXPECT_EQ(WorldScreensWorld::Text(FriendsWorld::ChildOf(box->applyBadge, M::BadgeCountChild)), "2");
  EXPECT_TRUE(box->applyBadge->activeSelf());
  // The applications, the unread player mail and the system mail in state 1.
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->noReadMail, 4);
  struct Case {
    int64_t id;
    std::string buttons;
    std::string content;
  };
  // Player mails are cut after 8 units and system mails after 14. The first 14 of the money mail
  // are "Gold for you, " with its space, and the suffix begins with another, hence the two spaces.
  // The card mail has been read and still offers Receive; only the taken one offers Delete.
  const Case cases[] = {
      {first, "Read Delete ", "12345678"},
      {unread, "Read Delete ", "12345678 ..."},
      {money, "Receive ", "Gold for you,  ..."},
      {card, "Receive ", "A card"},
      {taken, "Delete ", "Taken"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Buttons(c.id), c.buttons);
    EXPECT_EQ(Text(c.id, M::ItemContentChild), c.content);
  }
  EXPECT_EQ(Text(money, M::ItemFromChild), MailInfo::kSystemSenderText);
  EXPECT_EQ(Text(first, M::ItemFromChild), "Ann");
  // Eight mails are stored, and the two applications are not counted.
  EXPECT_EQ(WorldScreensWorld::Text(box->countLabel), "6" + std::string(M::kCountSuffix));
}

// A list too large to be read closes the window that asked for it, back to where the player
// was, and says so; the list asked for again comes.
TEST_F(MailRoadTest, AListTooLargeToBeReadLeavesTheMailWindow) {
  // SetUp has already loaded a list. Leaving the window first makes the next opening ask for it
  // again and so meet the prepared reply.
  world.MainRoot()->ReturnToMainUI();
  world.Step();
  // 2 << 20 is 2097152 bytes, twice the 1048576 taken. Times(1) spoils a single reply, so the list
  // asked for later in this test comes as usual.
  world.server.SetFault(kCSMailList, Fault::Stored(kCSMailList + 1, std::vector<uint8_t>(2 << 20)).Times(1));
  world.ExpectLog(eng::LogType::Error,
                  "request ended without a reply: CSMailList (20050): reply SCMailList (20051) "
                  "cannot be read and is not applied: reply of 2097152 bytes is larger than the "
                  "1048576 bytes taken");
  world.MainRoot()->OnMailWindow();
  // The window is already current while its request is still under way. It must be seen open here,
  // or the check for Main below would not prove that it was closed.
  ASSERT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::Mail);
  ASSERT_TRUE(world.Settle());
  world.Step();
  EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::Main);
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(),
            QvGame::Table::TableManager::GetPopupByID(BoxManager::kAnswerTooLargePopup)->get_Content());
  // The box is answered first, and then the window is opened a second time for the good reply.
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  world.MainRoot()->OnMailWindow();
  box = world.WaitFor<MailController>(Index::Mail);
  ASSERT_TRUE(box);
  ASSERT_TRUE(world.Settle());
  world.Step();
  EXPECT_EQ(Listed().size(), 6u);
}

TEST_F(MailRoadTest, TakingGoodsAndDeletingFetchAgainAndRefreshTheBars) {
  // The gold and the number of list requests are noted before the tap, since SetUp has already
  // caused a fetch.
  const int32_t gold = world.server.GetPlayer(world.self)->money;
  const size_t fetches = world.server.Sent(kCSMailList).size();
  ASSERT_TRUE(TapButton(money, M::ItemReceiveChild));
  ASSERT_TRUE(world.Settle());
  EXPECT_EQ(world.server.GetPlayer(world.self)->money, gold + 300);
  // The client's own figure must follow the server's without a new login.
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->money, gold + 300);
  EXPECT_GT(world.server.Sent(kCSMailList).size(), fetches);
  // Once the money is taken, the same mail changes from Receive to Delete, which the next tap
  // uses.
  EXPECT_EQ(Buttons(money), "Delete ");
  ASSERT_TRUE(TapButton(money, M::ItemDeleteChild));
  ASSERT_TRUE(world.Settle());
  EXPECT_FALSE(Item(money));
  // Seven of the eight mails are left, so exactly one was deleted on the server.
  EXPECT_EQ(world.server.GetPlayer(world.self)->mails.size(), 7u);
}

TEST_F(MailRoadTest, ACardMailWithAFullBagShowsThePopUpAndSendsNothing) {
  // Only the client's limit is lowered, to the number of cards held now, which makes the bag
  // exactly full. The stored player keeps a capacity of 40, so the refusal has to come from the
  // client.
  Obj_MyselfPlayer::GetMe()->bagMax = static_cast<int32_t>(Obj_MyselfPlayer::GetMe()->cardBagList.size());
  ASSERT_TRUE(TapButton(card, M::ItemReceiveChild));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "Your card bag is full.");
  EXPECT_TRUE(world.server.Sent(20059).empty());
  EXPECT_EQ(Buttons(card), "Receive ");
}

TEST_F(MailRoadTest, AReadMailIsAnsweredThroughTheReaderAndTheComposer) {
  ASSERT_TRUE(TapButton(unread, M::ItemReadChild));
  const auto reader = world.WaitFor<MailCheckController>(Index::MailCheck);
  ASSERT_TRUE(reader);
  EXPECT_EQ(WorldScreensWorld::Text(reader->fromLabel), "Ann");
  // The reader shows all nine characters, while the list cuts this mail to eight.
  EXPECT_EQ(WorldScreensWorld::Text(reader->contentLabel), "123456789");
  ASSERT_TRUE(world.Tap(FriendsWorld::ChildOf(reader->gameObject(), MailCheckController::ReplyButtonChild)));
  const auto composer = world.WaitFor<SendMailController>(Index::SendMail);
  ASSERT_TRUE(composer);
  EXPECT_EQ(WorldScreensWorld::Text(composer->targetLabel), "Ann");
  const auto send = FriendsWorld::ChildOf(composer->gameObject(), SendMailController::SendButtonChild);
  struct Case {
    std::string text;
    std::string box;  // the box shown; empty: sent
  };
  // Both bad texts lie outside the allowed characters: U+9FC0 is one past the last ideograph
  // taken, and U+FF21 is a full-width letter.
  const Case refused[] = {
      {"", "Please write a message."},
      {"A\u9fc0", "Unusable characters!"},
      {"\uff21", "Unusable characters!"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.text);
    composer->contentInput->SetText(c.text);
    ASSERT_TRUE(world.Tap(send));
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), c.box);
    // Removes the box so that the next round reads its own message and not this one.
    BoxManager::removeMessage();
    EXPECT_TRUE(world.server.Sent(kCSMailSend).empty());
  }
  // Fifty characters use up the whole length, so the label for what is left shows 0.
  composer->contentInput->SetText(std::string(50, 'x'));
  world.Step();
  EXPECT_EQ(WorldScreensWorld::Text(composer->restLabel), "0");
  // The counterpart of the refused texts: U+9FBF is the last ideograph taken and U+3002 is one of
  // the allowed symbols.
  composer->contentInput->SetText("hi \u9fbf\u3002");
  ASSERT_TRUE(world.Tap(send));
  ASSERT_TRUE(world.Settle());
  world.Step();
  // Fatal, because the next line reads the first element. The count of one also shows that the
  // refused texts were not sent later.
  ASSERT_EQ(world.server.Sent(kCSMailSend).size(), 1u);
  const auto sent = LocalGameServer::Parsed<msg::CSMailSend>(world.server.Sent(kCSMailSend)[0]);
  EXPECT_EQ(sent.Friend_id(), ann);
  EXPECT_EQ(world.server.GetPlayer(ann)->mails.back().content, "hi \u9fbf\u3002");
  EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::MailCheck);
  // The reply's way back from the composer is the mailbox.
  ASSERT_TRUE(world.Tap(FriendsWorld::ChildOf(reader->gameObject(), MailCheckController::ReplyButtonChild)));
  ASSERT_TRUE(world.WaitFor<SendMailController>(Index::SendMail));
  ASSERT_TRUE(world.Tap(FriendsWorld::ChildOf(composer->gameObject(), SendMailController::BackButtonChild)));
  EXPECT_TRUE(world.WaitFor<MailController>(Index::Mail));
  // Read on the server now.
  EXPECT_EQ(world.server.GetPlayer(world.self)->FindMail(unread)->state, GameRules::kMailRead);
}

TEST_F(MailRoadTest, AnApplicationAgreedMakesFriendsOfBothAndLeaves) {
  // The applications are shown in the same window, by the same controller: the list is replaced
  // and this button hidden until Back is tapped.
  ASSERT_TRUE(world.Tap(box->applyButton));
  ASSERT_TRUE(world.Settle());
  world.Step();
  EXPECT_FALSE(box->applyButton->activeSelf());
  // The applications, the last received first.
  EXPECT_EQ(Listed(), (std::vector<int64_t>{fromCy, fromBo}));
  EXPECT_EQ(Text(fromBo, M::ItemFromChild), "Bo");
  EXPECT_EQ(Text(fromBo, M::ItemCardLevelChild), "9");
  // The application's card previews the applicant's card; a tap on the preview closes it.
  ASSERT_TRUE(TapButton(fromBo, M::ItemCardChild));
  // The preview is closed before the next button in the list is tapped.
  EXPECT_TRUE(world.TapPreviewShut());
  ASSERT_TRUE(TapButton(fromBo, M::ItemAgreeChild));
  ASSERT_TRUE(world.Settle());
  world.Step();
  EXPECT_EQ(Listed(), std::vector<int64_t>{fromCy});
  // A friendship is stored with each player separately, so both sides are checked.
  ASSERT_TRUE(world.server.GetPlayer(bo)->FindFriend(world.self));
  ASSERT_TRUE(world.server.GetPlayer(world.self)->FindFriend(bo));
  ASSERT_TRUE(TapButton(fromCy, M::ItemRefuseChild));
  ASSERT_TRUE(world.Settle());
  world.Step();
  EXPECT_TRUE(Listed().empty());
  EXPECT_FALSE(world.server.GetPlayer(cy)->FindFriend(world.self));
  // Back leads to the mail view first.
  ASSERT_TRUE(world.Tap(FriendsWorld::ChildOf(box->gameObject(), M::BackButtonChild)));
  ASSERT_TRUE(world.Settle());
  world.Step();
  EXPECT_TRUE(box->applyButton->activeSelf());
  EXPECT_FALSE(box->applyBadge->activeSelf());
  EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::Mail);
}

// Bo applied to the player and the player to Bo; from his own device Bo agrees to the player's
// application and then ends the friendship. The player's list still shows Bo's old application:
// agreeing to it is refused as a mail no longer there and makes no friends, and the list asked
// for again no longer has it.
TEST_F(MailRoadTest, AnApplicationFromAFriendshipSinceEndedCannotBeAgreedTo) {
  Player other = *world.server.GetPlayer(bo);
  Player::Mail mine;
  // An id well away from the 101 to 108 given in SetUp. It is used again below, when Bo agrees to
  // this very mail.
  mine.id = 900;
  mine.type = GameRules::kMailFriendRequest;
  mine.state = GameRules::kMailUnread;
  mine.fromId = world.self;
  other.mails.push_back(mine);
  world.server.PutPlayer(other);
  // The list is fetched before Bo acts. From here on the client's copy is out of date, which is
  // the situation under test.
  ASSERT_TRUE(world.Tap(box->applyButton));
  ASSERT_TRUE(world.Settle());
  world.Step();
  ASSERT_EQ(Listed(), (std::vector<int64_t>{fromCy, fromBo}));

  // A second client on the same server, logged in as Bo, so his steps do not touch the window of
  // the player under test.
  ServerTestClient boSide(world.server);
  boSide.Login(std::to_string(bo));
  msg::CSMailFriend agree;
  agree.SetMail_id(mine.id);
  agree.SetState(1);
  // The reply's id is compared because that is what tells an accepted request from one answered
  // with an error.
  ASSERT_EQ(boSide.Send(msg::MessageID::CSMailFriend, agree).id, static_cast<int32_t>(msg::MessageID::SCMailFriend));
  msg::CSDeleteFriend end;
  end.SetFriend_guid(world.self);
  ASSERT_EQ(boSide.Send(msg::MessageID::CSDeleteFriend, end).id, static_cast<int32_t>(msg::MessageID::SCDeleteFriend));

  // Announced before the tap that causes it, as the refusal is also logged as an error.
  world.ExpectLog(eng::LogType::Error, "server error 29");
  ASSERT_TRUE(TapButton(fromBo, M::ItemAgreeChild));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "This mail could not be found.");
  EXPECT_FALSE(world.server.GetPlayer(world.self)->FindFriend(bo));
  EXPECT_FALSE(world.server.GetPlayer(bo)->FindFriend(world.self));
  BoxManager::removeMessage();
  // Leaving and opening the window makes it fetch the list again. Bo's application is gone from
  // it, and Cy's, which nobody answered, remains.
  world.MainRoot()->ReturnToMainUI();
  world.MainRoot()->OnMailWindow();
  ASSERT_TRUE(world.Settle());
  ASSERT_TRUE(world.Tap(box->applyButton));
  ASSERT_TRUE(world.Settle());
  world.Step();
  EXPECT_EQ(Listed(), std::vector<int64_t>{fromCy});
}

}  // namespace
