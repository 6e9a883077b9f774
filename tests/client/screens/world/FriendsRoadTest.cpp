/*
 * Exercises the friend list, friend detail and add-friend windows against a local game server,
 * from a tap to the data the server ends up with. A test usually puts accounts on the server, logs
 * in, opens a window through the main root and taps its widgets. It then compares up to three
 * things: what is drawn, which requests the server recorded, and what the server's player data now
 * holds. The helpers read just the page on show, while request counts run over the whole test, so
 * later steps compare against a count taken beforehand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fault.h"
#include "FriendsWorld.h"
#include "core/roots/BagItemsPage.h"
#include "core/roots/FriendItemLook.h"
#include "core/roots/MessageBoxController.h"
#include "ngui/UIImageButton.h"
#include "ngui/UIInput.h"
#include "ngui/UISprite.h"
#include "player/UserFriend.h"
#include "protocol/messages/CSADDFriend.h"
#include "protocol/messages/CSGMcmds.h"
#include "protocol/messages/CSSearchFriend.h"
#include "screens/world/FriendAddController.h"
#include "screens/world/FriendController.h"
#include "screens/world/FriendInfoController.h"
#include "screens/world/SendMailController.h"

namespace {

using Index = MainUILogic::ChildIndex;
using Games::CharacterLogic::Obj_MyselfPlayer;
namespace msg = kelgame::message;

// These ids are the keys for looking up recorded requests on the server, and one of them also
// picks the request that a fault is set on. They must match the ids the client sends, or a count
// would stay at zero and the checks for "nothing sent" would pass without proving anything.
constexpr int32_t kCSFriendsListId = 20032;
constexpr int32_t kCSSearchFriend = 20034;
constexpr int32_t kCSADDFriend = 20040;
constexpr int32_t kCSGetFriendPower = 20038;
constexpr int32_t kCSGiveFriendPower = 20036;
constexpr int32_t kCSDeleteFriend = 20042;
constexpr int32_t kCSGMcmds = 20063;

// googletest builds a new fixture for each test, so accounts, recorded requests and open windows
// never carry over from one test to the next.
class FriendsRoadTest : public ::testing::Test {
 protected:
  // Opens the window by calling the main root directly, with no tap on a menu button. The result
  // is empty if the list never became the shown window, which is why callers check it before use.
  eng::Ref<FriendController> OpenList() {
    world.MainRoot()->OnFriendWindow();
    return world.WaitFor<FriendController>(Index::Friend);
  }
  // Gives the names in drawn order, so comparing the whole vector checks the sorting, the page
  // size and the absence of extra items in one go.
  static std::vector<std::string> Names(const eng::Ref<FriendController>& list) {
    std::vector<std::string> names;
    for (const auto& item : list->items)
      names.push_back(WorldScreensWorld::Text(FriendsWorld::ChildOf(item, FriendController::ItemNameChild)));
    return names;
  }
  // List items are named after the friend's id in decimal, which makes the lookup independent of
  // sort order. A friend on another page is not found and yields an empty reference.
  static eng::Ref<eng::GameObject> Item(const eng::Ref<FriendController>& list, int64_t id) {
    for (const auto& item : list->items)
      if (item && item->name() == std::to_string(id)) return item;
    return {};
  }
  // Star children are numbered from 1, so the loop runs from Star1 up to and including kStarCount.
  // A star counts when its object is active, and the result is therefore the rating as the player
  // sees it.
  static int ShownStars(const eng::Ref<eng::GameObject>& item) {
    int shown = 0;
    for (int i = 1; i <= FriendItemLook::kStarCount; ++i)
      shown += FriendsWorld::ChildOf(item, "Stars/Star" + std::to_string(i))->activeSelf() ? 1 : 0;
    return shown;
  }
  // Counts since the server was created, not since the last check. Steps that want to know what
  // one tap caused must subtract or compare with an earlier count.
  size_t SentCount(int32_t id) const { return world.server.Sent(id).size(); }

  FriendsWorld world;
};

// Each neighbouring pair in the expected order pins one rule. Giver at 50 hours precedes Zero at
// 0, so a gift outranks recency; Ten6 precedes Ten2 at the same 10 hours, so stars break that tie.
// UnseenGiver comes after Ten2b, so never having been seen outweighs even a gift, and the gift
// decides again between the two unseen friends.
TEST_F(FriendsRoadTest, FriendsAreListedByGiftThenHoursThenStarsWithTheUnseenLast) {
  // Added in an order that no key keeps.
  world.AddFriend("Unseen", 1001, FriendsWorld::kNeverSeen);
  world.AddFriend("Ten2", 1002, 10);
  world.AddFriend("Zero", 1001, 0);
  const int64_t giver = world.AddFriend("Giver", 1004, 50, true);
  world.AddFriend("Ten6", 1391, 10);
  world.AddFriend("Three", 1001, 3);
  world.AddFriend("UnseenGiver", 1001, FriendsWorld::kNeverSeen, true);
  world.AddFriend("Ten2b", 1002, 10);
  ASSERT_NO_FATAL_FAILURE(world.LogIn());
  const auto list = OpenList();
  ASSERT_TRUE(list);
  EXPECT_EQ(Names(list),
            (std::vector<std::string>{"Giver", "Zero", "Three", "Ten6", "Ten2", "Ten2b", "UnseenGiver", "Unseen"}))
      << "equal on every key keeps the reply's order";
  EXPECT_EQ(WorldScreensWorld::Text(list->countLabel), "8/" + std::to_string(Obj_MyselfPlayer::GetMe()->friendNumMax));
  EXPECT_FALSE(list->emptyHint->activeSelf());
  // One item as drawn: the gift mark, the hours, the leader's three stars and level.
  const auto item = Item(list, giver);
  // The values below come from how AddFriend builds an account: player level 7, leader card level
  // 9, and a last request 50 hours before the server's present time.
  ASSERT_TRUE(item);
  EXPECT_TRUE(FriendsWorld::ChildOf(item, FriendController::ItemGiftMarkChild)->activeSelf());
  EXPECT_EQ(WorldScreensWorld::Text(FriendsWorld::ChildOf(item, FriendItemLook::OnlineChild)), "Online 50 h ago");
  EXPECT_EQ(ShownStars(item), 3);
  EXPECT_EQ(WorldScreensWorld::Text(FriendsWorld::ChildOf(item, FriendController::ItemCardLevelChild)), "9");
  EXPECT_EQ(WorldScreensWorld::Text(FriendsWorld::ChildOf(item, FriendController::ItemLevelChild)), "7");
  // Its card picture previews the leader card at its level.
  ASSERT_TRUE(world.Tap(FriendsWorld::ChildOf(item, "Card/Picture")));
  const auto box = BoxManager::getCurrentBox() ? BoxManager::getCurrentBox()->GetComponent<MessageBoxController>()
                                               : eng::Ref<MessageBoxController>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->getMessageType(), BoxManager::MessageType::CardInfo);
  EXPECT_EQ(WorldScreensWorld::Text(box->nameLabel), "Stone Monk");
  // Compares just the part up to the slash, so the test does not depend on the card's maximum
  // level.
  EXPECT_EQ(WorldScreensWorld::Text(box->levelLabel).substr(0, 2), "9/");
  // Tapping the picture also makes this friend the current one, which is visible through the
  // player object and not in the box itself.
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->curFriend->guid, giver);
  EXPECT_TRUE(world.TapPreviewShut());
  // The last item is Unseen, who sent no gift and has no last request. It must show the idle text,
  // background sprite and shade in place of an hour count.
  const auto unseen = list->items.back();
  EXPECT_FALSE(FriendsWorld::ChildOf(unseen, FriendController::ItemGiftMarkChild)->activeSelf());
  EXPECT_EQ(WorldScreensWorld::Text(FriendsWorld::ChildOf(unseen, FriendItemLook::OnlineChild)),
            FriendItemLook::kIdleText);
  EXPECT_EQ(unseen->GetComponent<UIImageButton>()->normalSprite, FriendItemLook::kIdleSprite);
  EXPECT_FLOAT_EQ(FriendsWorld::ChildOf(unseen, FriendItemLook::ShadeChild)->GetComponent<UISprite>()->alpha(),
                  FriendItemLook::kIdleShade);
}

// Covers both ends of paging: an empty list, and 21 friends where 20 fill the first page and one
// is left over. F0 to F20 were last seen 0 to 20 hours ago, so the recency order puts F20 alone on
// the second page.
TEST_F(FriendsRoadTest, NoFriendsShowTheHintAndTwentyOneFillASecondPageOfOne) {
  ASSERT_NO_FATAL_FAILURE(world.LogIn());
  auto list = OpenList();
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->emptyHint->activeSelf());
  EXPECT_TRUE(list->items.empty());
  EXPECT_EQ(WorldScreensWorld::Text(list->countLabel),
            std::string("0/").append(std::to_string(Obj_MyselfPlayer::GetMe()->friendNumMax)));

  for (int i = 0; i < 21; ++i) world.AddFriend(std::string("F").append(std::to_string(i)), 1001, i);
  // The friends were added on the server after login, so the list window is left and opened again
  // to pick them up.
  world.MainRoot()->ReturnToMainUI();
  list = OpenList();
  EXPECT_FALSE(list->emptyHint->activeSelf());
  EXPECT_EQ(list->items.size(), 20u);
  list->GetComponent<BagItemsPage>()->OnDragonItemFinished(UIDraggablePanel::DragonMode::Next);
  EXPECT_EQ(Names(list), std::vector<std::string>{"F20"});
}

// The second page takes its items from the pool that the first page's went to: the second
// friend there, whose leader template has no Card row, shows nothing of the card its item
// showed on the first page.
TEST_F(FriendsRoadTest, AFriendWithAnUnknownLeaderShowsNothingOfThePooledItemsCard) {
  // Hours 0 to 20 for the known friends and 21 for Unknown fix the order: the first page holds F0
  // to F19, the second F20 and then Unknown at index 1.
  for (int i = 0; i < 21; ++i) world.AddFriend(std::string("F").append(std::to_string(i)), 1009, i);
  const int64_t unknown = world.AddFriend("Unknown", 4242, 21);
  world.ExpectLog(eng::LogType::Error, "the leader card 4242 has no Card or Appearance row");
  ASSERT_NO_FATAL_FAILURE(world.LogIn());
  const auto list = OpenList();
  ASSERT_TRUE(list);
  // Collects the sprite names of the four picture parts that depend on the leader card, so two
  // items can be compared as plain vectors.
  const auto look = [](const eng::Ref<eng::GameObject>& item) {
    std::vector<std::string> parts;
    for (const auto part : {FriendItemLook::FrameChild, FriendItemLook::Frame2Child, FriendItemLook::ElementChild,
                            FriendItemLook::HeadChild})
      parts.push_back(FriendsWorld::ChildOf(item, part)->GetComponent<UISprite>()->spriteName());
    return parts;
  };
  ASSERT_EQ(list->items.size(), 20u);
  // Kept as strings, not as a reference to the item, because the item goes back to the pool when
  // the page turns. Index 1 is the place Unknown will take on the next page.
  const std::vector<std::string> drawn = look(list->items[1]);
  // Without non-empty sprites and lit stars on the first page, finding them blank later would not
  // show that anything had been cleared.
  for (const auto& part : drawn) ASSERT_FALSE(part.empty());
  ASSERT_EQ(ShownStars(list->items[1]), 4);

  list->GetComponent<BagItemsPage>()->OnDragonItemFinished(UIDraggablePanel::DragonMode::Next);
  ASSERT_EQ(Names(list), (std::vector<std::string>{"F20", "Unknown"}));
  // F20 has the same leader template as the first page's friends, so it must look identical. This
  // shows that a reused item is drawn in full again and that the blanks below belong to the
  // unknown leader alone.
  EXPECT_EQ(look(list->items[0]), drawn);
  EXPECT_EQ(look(Item(list, unknown)), (std::vector<std::string>(4, "")));
  EXPECT_EQ(ShownStars(Item(list, unknown)), 0);
}

// The vertical drag scale depends on both the bar's alpha and its value. An invisible bar stops
// dragging with 0 even at mid position; a visible one gives 0.1 at either end, 0 or 1, and full
// movement at 0.5.
TEST_F(FriendsRoadTest, TheListsDragScaleFollowsItsScrollBar) {
  ASSERT_NO_FATAL_FAILURE(world.LogIn());
  const auto list = OpenList();
  ASSERT_TRUE(list);
  struct Case {
    float alpha, value, scale;
  };
  for (const Case& c :
       {Case{0.0f, 0.5f, 0.0f}, Case{1.0f, 0.0f, 0.1f}, Case{1.0f, 1.0f, 0.1f}, Case{1.0f, 0.5f, 1.0f}}) {
    list->scrollBar->SetAlpha(c.alpha);
    list->scrollBar->SetValue(c.value);
    // The scale is read after a frame has run, since setting the bar's alpha and value is not
    // expected to change the panel at once.
    world.Step();
    EXPECT_FLOAT_EQ(list->dragPanel->scale.y, c.scale) << c.alpha << " " << c.value;
  }
}

// Walks one friend through every action of the detail window in sequence. The steps build on each
// other: the spent gift and the sent stamina from the first half are what the reopened list and
// detail must still show before the friend is deleted.
TEST_F(FriendsRoadTest, TheDetailCollectsSendsWritesAndDeletes) {
  const int64_t giver = world.AddFriend("Giver", 1009, 2, true);
  const int64_t other = world.AddFriend("Other", 1001, 1);
  ASSERT_NO_FATAL_FAILURE(world.LogIn());
  auto list = OpenList();
  ASSERT_TRUE(world.Tap(Item(list, giver)));
  auto detail = world.WaitFor<FriendInfoController>(Index::FriendInfo);
  ASSERT_TRUE(detail);
  using D = FriendInfoController;
  // These two references are used again after the window has been closed and reopened, which
  // relies on the window keeping the same button objects throughout.
  const auto give = detail->giveButton->GetComponent<UIImageButton>();
  const auto get = detail->getButton->GetComponent<UIImageButton>();
  EXPECT_EQ(WorldScreensWorld::Text(detail->nameLabel), "Giver");
  EXPECT_EQ(WorldScreensWorld::Text(detail->idLabel), "ID " + std::to_string(giver));
  EXPECT_TRUE(give->isEnabled());
  EXPECT_EQ(WorldScreensWorld::Text(FriendsWorld::ChildOf(detail->giveButton, D::GiveButtonLabelChild)), D::kSendText);
  EXPECT_TRUE(get->isEnabled());

  // Collecting raises the bar's energy; the next list has no mark.
  const int32_t power = Obj_MyselfPlayer::GetMe()->power;
  ASSERT_TRUE(world.Tap(detail->getButton));
  ASSERT_TRUE(world.Settle());
  // The reply has been handled by now; the extra frame lets the energy bar redraw before its label
  // is read.
  world.Step();
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->power, power + GameRules::kFriendGift);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test:
  // with a power of 10 before, the label has to begin with 15, whatever follows it.
  EXPECT_EQ(WorldScreensWorld::Text(WorldScreensWorld::Bar()->energyLabelObject).rfind(std::to_string(power + 5), 0),
            0u);
  EXPECT_FALSE(get->isEnabled());
  // Tap reports failure on a disabled button, so a gift cannot be collected a second time through
  // the window.
  EXPECT_FALSE(world.Tap(detail->getButton));

  // Sending disables at once.
  ASSERT_TRUE(world.Tap(detail->giveButton));
  ASSERT_TRUE(world.Settle());
  EXPECT_FALSE(give->isEnabled());
  EXPECT_EQ(WorldScreensWorld::Text(FriendsWorld::ChildOf(detail->giveButton, D::GiveButtonLabelChild)), D::kSentText);
  EXPECT_EQ(SentCount(kCSGiveFriendPower), 1u);

  // Writing opens the composer with the friend.
  ASSERT_TRUE(world.Tap(FriendsWorld::ChildOf(detail->gameObject(), D::MailButtonChild)));
  EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::SendMail);
  ASSERT_TRUE(world.MainRoot()->mailTarget);
  EXPECT_EQ(world.MainRoot()->mailTarget->guid, giver);
  // The composer serves more than one caller, and this value records that the detail opened it,
  // which decides where cancel and send return to.
  EXPECT_EQ(world.MainRoot()->mailFromFriend, D::kMailFromDetail);
  // From the detail, both cancel and send lead back to it.
  auto composer = world.WaitFor<SendMailController>(Index::SendMail);
  ASSERT_TRUE(composer);
  EXPECT_EQ(WorldScreensWorld::Text(composer->targetLabel), "Giver");
  ASSERT_TRUE(world.Tap(FriendsWorld::ChildOf(composer->gameObject(), SendMailController::BackButtonChild)));
  EXPECT_TRUE(world.WaitFor<FriendInfoController>(Index::FriendInfo));
  ASSERT_TRUE(world.Tap(FriendsWorld::ChildOf(detail->gameObject(), D::MailButtonChild)));
  composer = world.WaitFor<SendMailController>(Index::SendMail);
  composer->contentInput->SetText("hello");
  ASSERT_TRUE(world.Tap(FriendsWorld::ChildOf(composer->gameObject(), SendMailController::SendButtonChild)));
  ASSERT_TRUE(world.Settle());
  EXPECT_TRUE(world.WaitFor<FriendInfoController>(Index::FriendInfo));
  // Read from the recipient's account on the server, so the text is proven to have arrived and not
  // merely to have left the input field.
  EXPECT_EQ(world.server.GetPlayer(giver)->mails.back().content, "hello");

  // Back in the list the gift mark is gone and the detail opens with the sent text.
  list = OpenList();
  EXPECT_FALSE(FriendsWorld::ChildOf(Item(list, giver), FriendController::ItemGiftMarkChild)->activeSelf());
  ASSERT_TRUE(world.Tap(Item(list, giver)));
  detail = world.WaitFor<FriendInfoController>(Index::FriendInfo);
  EXPECT_FALSE(give->isEnabled());
  EXPECT_FALSE(get->isEnabled());

  // Deleting asks first, then fetches the list again without the friend, on both sides.
  const size_t fetches = SentCount(kCSFriendsListId);
  ASSERT_TRUE(world.Tap(FriendsWorld::ChildOf(detail->gameObject(), D::DeleteButtonChild)));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "Remove this friend?");
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  list = world.WaitFor<FriendController>(Index::Friend);
  ASSERT_TRUE(list);
  EXPECT_EQ(SentCount(kCSDeleteFriend), 1u);
  EXPECT_GT(SentCount(kCSFriendsListId), fetches);
  EXPECT_EQ(Names(list), std::vector<std::string>{"Other"});
  // The deleted friend has lost its link back to the player, while the account that was left alone
  // keeps its own.
  EXPECT_TRUE(world.server.GetPlayer(giver)->friends.empty());
  EXPECT_EQ(world.server.GetPlayer(other)->friends.size(), 1u);
}

// Runs the two ways a collect can fail: the server answers with error 3, or the request ends with
// no reply. Either way the gift is still waiting, so the button must stay enabled for another try
// and the detail must remain the shown window.
TEST_F(FriendsRoadTest, ARefusedCollectLeavesTheDetailAsItWas) {
  const int64_t giver = world.AddFriend("Giver", 1009, 2, true);
  ASSERT_NO_FATAL_FAILURE(world.LogIn());
  const auto list = OpenList();
  ASSERT_TRUE(world.Tap(Item(list, giver)));
  const auto detail = world.WaitFor<FriendInfoController>(Index::FriendInfo);
  ASSERT_TRUE(detail);
  world.ExpectLog(eng::LogType::Error, "server error 3");
  world.ExpectLog(eng::LogType::Error, "request ended without a reply: CSGetFriendPower");
  for (const Fault& fault : {Fault::Error(3), Fault::Cut()}) {
    // Set again on each pass, just before the tap, so that the fault meets this collect and not a
    // request made during login or while opening the list.
    world.server.SetFault(kCSGetFriendPower, fault);
    ASSERT_TRUE(world.Tap(detail->getButton));
    ASSERT_TRUE(world.Settle());
    world.Step();
    // Clears any message box left by the failure, so the next pass starts from the bare detail
    // window.
    BoxManager::removeMessage();
    EXPECT_TRUE(detail->getButton->GetComponent<UIImageButton>()->isEnabled());
    EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::FriendInfo);
  }
}

// Feeds the search field texts from each branch: empty, own id, non-digits, developer commands,
// and ids inside and beyond the 64-bit range. Every row states the pop-up and the request it must
// cause, so a text stopped in the client is told apart from one the server turned down.
TEST_F(FriendsRoadTest, SearchTextsGiveAPopUpOrARequest) {
  const int64_t found = world.AddPlayer("Found", 1009, 4);
  // The player is edited as a copy and put back before login, so the account already is a
  // developer when the client connects.
  Player me = *world.server.GetPlayer(world.self);
  me.developer = true;
  world.server.PutPlayer(me);
  world.ExpectLog(eng::LogType::Error, "server error 3");
  ASSERT_NO_FATAL_FAILURE(world.LogIn());
  world.MainRoot()->OnFriendAddWindow();
  const auto add = world.WaitFor<FriendAddController>(Index::FriendAdd);
  ASSERT_TRUE(add);
  EXPECT_EQ(WorldScreensWorld::Text(add->ownIdLabel), std::to_string(world.self));
  EXPECT_EQ(WorldScreensWorld::Text(add->pageLabel), "1/1");
  EXPECT_EQ(WorldScreensWorld::Text(add->countLabel).substr(0, 2), "0/");
  struct Case {
    std::string text;
    std::string popup;  // the box shown, empty: none
    int32_t request;    // the request sent, 0: none
    std::string sent;   // the id searched or the command sent
  };
  const std::string own = std::to_string(world.self);
  // The order matters: the real id comes last because the checks after the loop read its result
  // from the window. The range rows sit on the boundary, with 9223372036854775807 as the largest
  // signed 64-bit value and so still sent, and the next number refused. The cut command keeps 7
  // characters of "#money " plus 25 nines, 32 in total; 100000 sevens cut to 32 digits are still
  // far out of range.
  const Case cases[] = {
      {"", "Please enter a player id.", 0, ""},
      {own, "You cannot add yourself as a friend.", 0, ""},
      // Leading zeros pass the own-id test; the server finds no other player.
      {"00" + own, "This player could not be found.", kCSSearchFriend, own},
      {"12a", "A player id is made of digits only.", 0, ""},
      {" 12", "A player id is made of digits only.", 0, ""},
      {"#", "", kCSGMcmds, "#"},
      {"#money 5", "", kCSGMcmds, "#money 5"},
      // Digits past the 64-bit range are an id nobody has: answered so without asking.
      {"1234567890123456789012345", "This player could not be found.", 0, ""},
      {"9223372036854775807", "This player could not be found.", kCSSearchFriend, "9223372036854775807"},
      {"9223372036854775808", "This player could not be found.", 0, ""},
      {std::string(100000, '7'), "This player could not be found.", 0, ""},
      // The field keeps a text as long as the server's bound: a longer command goes cut to it.
      {"#money " + std::string(40, '9'), "", kCSGMcmds, "#money " + std::string(25, '9')},
      {std::to_string(found), "", kCSSearchFriend, std::to_string(found)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both counters are saved for every row, so a text that causes the wrong kind of request fails
    // as clearly as one that causes none.
    const size_t searches = SentCount(kCSSearchFriend), commands = SentCount(kCSGMcmds);
    add->input->SetText(c.text);
    ASSERT_TRUE(world.Tap(FriendsWorld::ChildOf(add->gameObject(), FriendAddController::SearchButtonChild)));
    ASSERT_TRUE(world.Settle());
    // An empty text stands for no open box, so this line also proves that commands and the
    // successful search raise no pop-up.
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), c.popup);
    BoxManager::removeMessage();
    world.Step();
    EXPECT_EQ(SentCount(kCSSearchFriend) - searches, c.request == kCSSearchFriend ? 1u : 0u);
    EXPECT_EQ(SentCount(kCSGMcmds) - commands, c.request == kCSGMcmds ? 1u : 0u);
    // The body is parsed only when this row sent a request; otherwise the last recorded one would
    // belong to an earlier row. For "00" plus the own id it shows the number without its zeros.
    if (c.request == kCSSearchFriend) {
      EXPECT_EQ(
          std::to_string(
              LocalGameServer::Parsed<msg::CSSearchFriend>(world.server.Sent(kCSSearchFriend).back()).Friend_guid()),
          c.sent);
    }
    if (c.request == kCSGMcmds) {
      EXPECT_EQ(LocalGameServer::Parsed<msg::CSGMcmds>(world.server.Sent(kCSGMcmds).back()).Cmds(), c.sent);
    }
  }
  // The developer's command ran; the last search drew its one result.
  EXPECT_EQ(world.server.GetPlayer(world.self)->money, 5);
  ASSERT_EQ(add->items.size(), 1u);
  const auto result = add->items[0];
  EXPECT_EQ(result->name(), std::to_string(found));
  EXPECT_EQ(WorldScreensWorld::Text(FriendsWorld::ChildOf(result, FriendController::ItemNameChild)), "Found");
  EXPECT_EQ(WorldScreensWorld::Text(FriendsWorld::ChildOf(result, FriendItemLook::OnlineChild)), "Last online 4 h ago");
  EXPECT_EQ(ShownStars(result), 4);
  // Its card picture previews the found player's leader.
  ASSERT_TRUE(world.Tap(FriendsWorld::ChildOf(result, std::string(FriendController::ItemCardHolderChild) + "/" +
                                                          std::string(FriendController::ItemCardButtonChild))));
  EXPECT_TRUE(world.TapPreviewShut());

  // Adding sends 20040 and goes back to the list without fetching it; the other account holds
  // the application.
  world.MainRoot()->OnFriendWindow();
  world.WaitFor<FriendController>(Index::Friend);
  world.MainRoot()->OnFriendAddWindow();
  world.Step();
  // The search is repeated because the add window was left and reopened, and the add button
  // belongs to a result item.
  add->input->SetText(std::to_string(found));
  ASSERT_TRUE(world.Tap(FriendsWorld::ChildOf(add->gameObject(), FriendAddController::SearchButtonChild)));
  ASSERT_TRUE(world.Settle());
  const size_t fetches = SentCount(kCSFriendsListId);
  ASSERT_TRUE(world.Tap(FriendsWorld::ChildOf(add->items[0], FriendAddController::ItemAddButtonChild)));
  ASSERT_TRUE(world.Settle());
  world.Step();
  ASSERT_EQ(SentCount(kCSADDFriend), 1u);
  EXPECT_EQ(LocalGameServer::Parsed<msg::CSADDFriend>(world.server.Sent(kCSADDFriend).back()).Friend_guid(), found);
  EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::Friend);
  EXPECT_EQ(SentCount(kCSFriendsListId), fetches);
  // Adding creates no friendship yet: the other account receives a single mail of the request type
  // that names this player as its sender.
  const auto mails = world.server.GetPlayer(found)->mails;
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].type, GameRules::kMailFriendRequest);
  EXPECT_EQ(mails[0].fromId, world.self);
}

// From an account that is no developer, a text with the marker is a search that finds nobody.
TEST_F(FriendsRoadTest, AnAccountThatIsNoDeveloperFindsNobodyByACommand) {
  ASSERT_NO_FATAL_FAILURE(world.LogIn());
  world.MainRoot()->OnFriendAddWindow();
  const auto add = world.WaitFor<FriendAddController>(Index::FriendAdd);
  ASSERT_TRUE(add);
  // The command does travel to the server, which refuses it with error 3. The client shows that as
  // the ordinary "not found" message, keeps the window open with the typed text, and the balance
  // stays as it was.
  world.ExpectLog(eng::LogType::Error, "server error 3");
  const int32_t money = world.server.GetPlayer(world.self)->money;
  add->input->SetText("#money 5");
  ASSERT_TRUE(world.Tap(FriendsWorld::ChildOf(add->gameObject(), FriendAddController::SearchButtonChild)));
  ASSERT_TRUE(world.Settle());
  EXPECT_EQ(SentCount(kCSGMcmds), 1u);
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "This player could not be found.");
  EXPECT_EQ(world.server.GetPlayer(world.self)->money, money);
  EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::FriendAdd);
  EXPECT_EQ(add->input->text(), "#money 5");
}

}  // namespace
