/*
 * Drives BoxManager against a small Popup table written for each test and reads the result from
 * the box on screen. A row's type picks the prefab, the row's text is filled with the arguments,
 * and the new box replaces the open one, with its buttons recorded for the getters. Server error
 * codes take a step more: ErrorBoxOf turns a code into a row and a follow-up, and showErrorMessage
 * shows that row. Taps then run the handlers, which may open a main window, change the scene or
 * show another box. Removed boxes are forgotten at once, but their objects go in the next world
 * step.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CoreUiWorld.h"
#include "core/PlayerPrefsX.h"
#include "core/SceneNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CoreScenes.h"
#include "core/roots/GameManager.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/MessageBoxController.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Prefabs.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ngui/UIEventListener.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"

// GCC 12 at -O2 reports a -Wrestrict overlap inside std::string's operator+(const char*, string&&)
// (its bug 105651, a known false positive): nothing here overlaps.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"

namespace {

using MessageType = BoxManager::MessageType;

// Columns are id, title, text and type, parted by tabs. Types 0 to 5 stand for the message,
// confirm, bag-full, guide, process and waiting boxes; 6 and 7 are confirm boxes that lead to the
// purchase and the shop window. Other rows test the reading: -3 and abc fall back to a message
// box, and " 1" with a carriage return still counts as 1. Row 51 must stay out, because the test
// of code 27 relies on its absence.
constexpr std::string_view kPopups =
    "1\tT1\tplain\t0\n"
    "2\tT2\tconfirm\t1\n"
    "3\tT3\tbag\t2\n"
    "4\tT4\tguide\t3\n"
    "15\tT15\tprocess\t4\n"
    "6\tT6\twaiting\t5\n"
    "7\tT7\tbuy\t6\n"
    "8\tT8\tshop\t7\n"
    "9\tT9\tother\t-3\n"
    "10\tT10\tcrlf\t 1\r\n"
    "11\tT11\tnot a number\tabc\n"
    "12\tT12\tHello {0} and {1}<n>bye\t0\n"
    "13\tT13\tNo placeholder\t0\n"
    "14\tT14\tBroken {0 and {2}\t0\n"
    "19\tT19\tno answer\t0\n"
    "59\tT59\tstamina bought\t0\n"
    "103\tT103\tloading\t4\n"
    "72\tT72\tbuy stamina?\t1\n"
    "73\tT73\tno diamonds\t6\n"
    "5\tT5\tlogged out\t0\n"
    "76\tT76\trow 76\t0\n"
    "147\tT147\trow 147\t0\n"
    "170\tT170\trow 170\t0\n"
    "222\tT222\tcode {0}\t0\n";

class BoxManagerTest : public ::testing::Test {
 protected:
  // The table has to be in place before the first box is asked for, so every test of this fixture
  // starts with it.
  void SetUp() override { world.WriteBuiltInTable("Popup", kPopups); }
  CoreUiWorld world;
};

TEST_F(BoxManagerTest, RowTypeChoosesTheBox) {
  struct Case {
    int32_t id;
    MessageType kind;
    std::string text;
  };
  const Case cases[] = {
      {1, MessageType::Message, "plain"},         {2, MessageType::Confirm, "confirm"},
      {3, MessageType::BagFull, "bag"},           {4, MessageType::IfGuide, "guide"},
      {15, MessageType::Process, "process"},      {6, MessageType::WaitingBox, "waiting"},
      {7, MessageType::Confirm, "buy"},           {8, MessageType::Confirm, "shop"},
      {9, MessageType::Message, "other"},         {10, MessageType::Confirm, "crlf"},
      {11, MessageType::Message, "not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // No removal between the cases: each call replaces the box of the case before.
    BoxManager::showMessageByID(c.id);
    auto box = CoreUiWorld::OpenBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->getMessageType(), c.kind);
    EXPECT_EQ(CoreUiWorld::LabelText(box->textLabel), c.text);
    // Not every box prefab has a title, so the title is compared only where there is a label for
    // it.
    if (box->titleLabel) {
      EXPECT_EQ(CoreUiWorld::LabelText(box->titleLabel), "T" + std::to_string(c.id));
    }
    // The instance's name shows which prefab was used: the type's name with the engine's suffix
    // for copies.
    EXPECT_EQ(box->gameObject()->name(), std::string(BoxManager::MessageTypeName(c.kind)) + "(Clone)");
    EXPECT_EQ(box->transform()->parent(), world.camera()->transform());
    EXPECT_EQ(box->transform()->localPosition().z, -600.0f);
  }
}

TEST_F(BoxManagerTest, ContentIsFormattedFromTheArguments) {
  BoxManager::showMessageByID(12, "Ann", "Bo");
  EXPECT_EQ(CoreUiWorld::LabelText(CoreUiWorld::OpenBox()->textLabel), "Hello Ann and Bo\nbye");
  // With one argument {0} is filled and {1} stays as written, so a missing argument shows up in
  // the text instead of failing.
  BoxManager::showMessageByID(12, "Ann");
  EXPECT_EQ(CoreUiWorld::LabelText(CoreUiWorld::OpenBox()->textLabel), "Hello Ann and {1}\nbye");
  BoxManager::showMessageByID(13, "Ann", "Bo");
  EXPECT_EQ(CoreUiWorld::LabelText(CoreUiWorld::OpenBox()->textLabel), "No placeholder");
  // Neither the unclosed {0 nor {2}, which has no argument, can be filled, so the whole text comes
  // through unchanged.
  BoxManager::showMessageByID(14, "x");
  EXPECT_EQ(CoreUiWorld::LabelText(CoreUiWorld::OpenBox()->textLabel), "Broken {0 and {2}");
}

TEST_F(BoxManagerTest, OneBoxAtATime) {
  BoxManager::showMessageByID(2);
  auto first = BoxManager::getCurrentBox();
  ASSERT_TRUE(BoxManager::getYesButton());
  ASSERT_TRUE(BoxManager::getNoButton());
  BoxManager::showMessageByID(1);
  // The replaced box is destroyed in this step; only afterwards does its reference read false and
  // the camera have a single child.
  world.Step();
  EXPECT_FALSE(first);
  EXPECT_TRUE(BoxManager::getYesButton());
  // The recorded buttons follow the newest box, so the no button of the earlier confirm box may
  // not linger here.
  EXPECT_FALSE(BoxManager::getNoButton()) << "the message box has no no button";
  EXPECT_EQ(world.camera()->transform()->childCount(), 1);
}

TEST_F(BoxManagerTest, MissingRowKeepsTheOpenBox) {
  BoxManager::showMessageByID(1);
  auto open = BoxManager::getCurrentBox();
  // The row is looked up before the open box is touched, so an unknown id costs an error line and
  // leaves the player's box alone.
  world.ExpectLog(eng::LogType::Error, "Popup row 999");
  BoxManager::showMessageByID(999);
  world.Step();
  EXPECT_TRUE(open);
  EXPECT_EQ(BoxManager::getCurrentBox(), open);
}

TEST_F(BoxManagerTest, MissingPrefabKeepsTheOpenBox) {
  BoxManager::showMessageByID(1);
  auto open = BoxManager::getCurrentBox();
  // Takes the registered prefabs away while a box made from one is open. The next box cannot be
  // built, and the old one must keep both its place and its recorded yes button.
  eng::Prefabs::Reset();
  world.ExpectLog(eng::LogType::Error, "PopUp/Confirm");
  BoxManager::showMessageByID(2);
  world.Step();
  EXPECT_TRUE(open);
  EXPECT_EQ(BoxManager::getCurrentBox(), open);
  EXPECT_TRUE(BoxManager::getYesButton());
}

TEST_F(BoxManagerTest, RemovingForgetsTheRightButtons) {
  BoxManager::showMessageByID(3);
  auto shop = BoxManager::getbuttonShop();
  EXPECT_TRUE(shop && BoxManager::getbuttonUpdate() && BoxManager::getbuttonSell() && BoxManager::getNoButton());
  EXPECT_FALSE(BoxManager::getYesButton());
  BoxManager::removeMessage();
  EXPECT_FALSE(BoxManager::getCurrentBox());
  EXPECT_FALSE(BoxManager::getNoButton());
  // removeMessage clears the no button but not these, so a set bag-full button is no sign that its
  // box is still open; ask getCurrentBox for that.
  EXPECT_EQ(BoxManager::getbuttonShop(), shop) << "the bag-full buttons stay recorded";

  BoxManager::showMessageByID(2);
  // The open box is a confirm box, so this call does nothing; the same call after row 6 removes
  // the waiting box.
  BoxManager::removeWaitingMessage();
  EXPECT_TRUE(BoxManager::getCurrentBox()) << "only a waiting box is removed";
  BoxManager::showMessageByID(6);
  BoxManager::removeWaitingMessage();
  EXPECT_FALSE(BoxManager::getCurrentBox());
}

TEST_F(BoxManagerTest, CustomConfirmSetsTheYesIcon) {
  BoxManager::showMessageByID(7);
  // Rows 7 and 8 both open a confirm box, so the icon on the yes button is what tells a purchase
  // from a shop visit.
  auto icon = BoxManager::getYesButton()->transform()->Find(BoxManager::kYesIconChild)->GetComponent<UISprite>();
  EXPECT_EQ(icon->spriteName(), BoxManager::kPurchaseIconSprite);
  BoxManager::showMessageByID(8);
  icon = BoxManager::getYesButton()->transform()->Find(BoxManager::kYesIconChild)->GetComponent<UISprite>();
  EXPECT_EQ(icon->spriteName(), BoxManager::kShopIconSprite);
  BoxManager::showCustomConfirmBox("t", "x", 5);
  icon = BoxManager::getYesButton()->transform()->Find(BoxManager::kYesIconChild)->GetComponent<UISprite>();
  EXPECT_EQ(icon->spriteName(), "");
}

// The server error table as the game's documentation writes it: codes, then rows ("a to b" runs
// map to runs, "a, b" lists to lists or to one row), then what follows the box.
struct DocumentedRow {
  // Both texts are read by Numbers. Together they must name equally many numbers, or popups just
  // one that all the codes share.
  const char* codes;
  const char* popups;
  // What happens beyond showing the box. The defaults of this and the next fields let a plain row
  // give only its codes and popups.
  BoxManager::ErrorFollowUp followUp = BoxManager::ErrorFollowUp::None;
  bool logFirst = false;
  std::vector<std::string> args = {};  // the bounds the row names
};
// Runs pair up by position: "9 to 14" with "75 to 80" sends code 10 to row 76, while "74, 75" with
// "138" sends both codes to one row. Codes left out, such as 1, 33 and 55, are a statement too:
// the test below requires that they have no box.
const DocumentedRow kDocumentedErrors[] = {
    {"0", "147"},
    {"3", "15"},
    {"5, 6", "3, 4"},
    {"7", "5", BoxManager::ErrorFollowUp::ReturnLogin},
    {"8", "6", BoxManager::ErrorFollowUp::None, true},
    {"9 to 14", "75 to 80", BoxManager::ErrorFollowUp::AskBag},
    {"15", "7"},
    {"16 to 19", "81 to 84"},
    {"20", "8"},
    {"21 to 25", "85 to 89"},
    {"26", "9", BoxManager::ErrorFollowUp::AskBag},
    {"27", "51"},
    {"28", "73"},
    {"29 to 32", "90 to 93"},
    {"35", "94"},
    {"37", "74"},
    {"38", "12"},
    {"40", "95"},
    {"41", "12"},
    {"42 to 45", "96 to 99"},
    {"46", "72", BoxManager::ErrorFollowUp::BuyPower},
    {"47, 48", "10, 11", BoxManager::ErrorFollowUp::AskBag},
    {"49", "4"},
    {"50, 51", "12, 13"},
    {"56", "3"},
    {"57", "14", BoxManager::ErrorFollowUp::AskBag},
    {"58", "7"},
    {"59", "24"},
    {"60", "6", BoxManager::ErrorFollowUp::None, true},
    {"61", "24"},
    {"62", "15"},
    {"63", "16", BoxManager::ErrorFollowUp::AskFriends},
    {"64", "110"},
    {"65", "17"},
    {"66", "147"},
    {"67", "101"},
    {"68", "55"},
    {"69 to 72", "141 to 144"},
    {"74, 75", "138"},
    {"76", "140"},
    {"77", "151"},
    {"78, 79", "136, 137"},
    {"80 to 87", "163 to 170"},
    {"88", "172"},
    // The local game server's own codes.
    {"100 to 102", "201 to 203", BoxManager::ErrorFollowUp::AskBag},
    {"103", "8", BoxManager::ErrorFollowUp::AskBag},
    {"104, 105", "204, 205"},
    {"106", "58"},
    {"107, 108", "206, 207", BoxManager::ErrorFollowUp::AskFriends},
    // Values over their bounds, named in the rows: a name, a mail, a search, a gift code; an
    // account name and a password the account rule refuses; the applicant's full friend list.
    {"110", "210", BoxManager::ErrorFollowUp::None, false, {"16"}},
    {"111", "211", BoxManager::ErrorFollowUp::None, false, {"50"}},
    {"112", "212", BoxManager::ErrorFollowUp::None, false, {"32"}},
    {"113", "213", BoxManager::ErrorFollowUp::None, false, {"32"}},
    {"114", "214", BoxManager::ErrorFollowUp::None, false, {"5", "16"}},
    {"115", "215", BoxManager::ErrorFollowUp::None, false, {"4", "16"}},
    {"116", "216"},
    {"150", "311", BoxManager::ErrorFollowUp::EndSessionAtLogin},
    {"160, 161", "262, 263", BoxManager::ErrorFollowUp::AskBag},
    // Money, diamonds and a held count that would pass their tops (the top named).
    {"280", "280", BoxManager::ErrorFollowUp::AskBag, false, {"2147483647"}},
    {"281", "281", BoxManager::ErrorFollowUp::AskBag, false, {"2147483647"}},
    {"282", "282", BoxManager::ErrorFollowUp::AskBag, false, {"2147483647"}},
    {"290", "290"},
    // A name the names rule refuses, a mail past the sender's share of a mailbox (the share named),
    // a friend or mail request before the player has a name, a fight too large to keep.
    {"330", "330"},
    {"331", "331", BoxManager::ErrorFollowUp::None, false, {"5"}},
    {"332, 333", "332, 333"},
};

// "a", "a, b" or "a to b" as the list of numbers it names.
std::vector<int32_t> Numbers(const std::string& text) {
  std::vector<int32_t> out;
  if (text.empty()) return out;
  // Both ends belong to the run, so "9 to 14" gives six numbers; the 4 skips the length of " to ".
  if (const size_t to = text.find(" to "); to != std::string::npos) {
    for (int32_t n = std::stoi(text.substr(0, to)); n <= std::stoi(text.substr(to + 4)); ++n) out.push_back(n);
    return out;
  }
  for (size_t at = 0; at != std::string::npos;) {
    const size_t comma = text.find(',', at);
    // For "47, 48" the second piece is " 48", and stoi skips the leading space. For the last piece
    // comma is npos; comma - at is then far past the end, and substr cuts it to what is left.
    out.push_back(std::stoi(text.substr(at, comma - at)));
    // npos ends the loop after the last number; otherwise reading goes on just behind the comma.
    at = comma == std::string::npos ? comma : comma + 1;
  }
  return out;
}

TEST(ServerErrorTableTest, EveryCodeShowsTheDocumentedBox) {
  std::map<int32_t, BoxManager::ErrorBox> documented;
  for (const DocumentedRow& row : kDocumentedErrors) {
    const std::vector<int32_t> codes = Numbers(row.codes);
    const std::vector<int32_t> popups = Numbers(row.popups);
    // Guards the index below: with two codes and three rows, say, the pairing would be unclear.
    ASSERT_TRUE(popups.size() == 1 || popups.size() == codes.size()) << row.codes;
    for (size_t i = 0; i < codes.size(); ++i) {
      const int32_t popup = popups[popups.size() == 1 ? 0 : i];
      ASSERT_TRUE(
          documented.emplace(codes[i], BoxManager::ErrorBox{popup, row.followUp, row.logFirst, row.args}).second)
          << "code " << codes[i] << " documented twice";
    }
  }
  // Every other code, negative ones and those past the last included, has no row of its own.
  for (int32_t code = -3; code <= 360; ++code) {
    SCOPED_TRACE(code);
    const auto it = documented.find(code);
    const std::optional<BoxManager::ErrorBox> box = BoxManager::ErrorBoxOf(code);
    // Compares presence first: a documented code without a box fails, and so does a box nobody
    // documented.
    ASSERT_EQ(box.has_value(), it != documented.end());
    if (box) {
      EXPECT_EQ(*box, it->second) << "shows " << box->popup << ", documented " << it->second.popup;
    }
  }
}

// The login has boxes of its own for a few codes; every other code shows what it shows after
// any request.
TEST(ServerErrorTableTest, TheLoginsOwnCodesShowTheLoginsBoxes) {
  // The request's number, passed as the second argument; without it ErrorBoxOf gives the boxes
  // that hold for any request.
  constexpr int32_t kCSLogin = 20002;
  // Both codes also have a general row, so the login's must win: 0 gives 313 instead of 147, and
  // 150 gives 310 instead of 311 along with another follow-up.
  const std::map<int32_t, BoxManager::ErrorBox> login = {
      {0, {313, BoxManager::ErrorFollowUp::None, false, {}}},
      {150, {310, BoxManager::ErrorFollowUp::ChooseGuestOrLogin, false, {}}},
  };
  for (int32_t code = -3; code <= 360; ++code) {
    SCOPED_TRACE(code);
    const auto it = login.find(code);
    // Both sides are optionals, so a code with no box after the login must have none in general
    // either.
    EXPECT_EQ(BoxManager::ErrorBoxOf(code, kCSLogin), it != login.end() ? it->second : BoxManager::ErrorBoxOf(code));
  }
}

TEST_F(BoxManagerTest, ServerErrorCodesShowTheirRows) {
  struct Case {
    int32_t code;
    std::string text;
  };
  // The texts follow from the documented runs: 87 is seven past 80, and 163 + 7 = 170.
  for (const Case& c : {Case{0, "row 147"}, Case{10, "row 76"}, Case{66, "row 147"}, Case{87, "row 170"}}) {
    SCOPED_TRACE(c.code);
    // Starts each case with no box, so that the text read below cannot come from the case before.
    BoxManager::removeMessage();
    BoxManager::showErrorMessage(c.code);
    ASSERT_TRUE(CoreUiWorld::OpenBox());
    EXPECT_EQ(CoreUiWorld::LabelText(CoreUiWorld::OpenBox()->textLabel), c.text);
  }
}

// A code the table leaves without a row, or whose row the Popup table lacks (27 names row 51),
// still tells the player something: the generic text with the code. 33 is one of them: its
// request has ended, its waiting box gone, and nothing else would tell the player.
TEST_F(BoxManagerTest, ErrorCodesWithoutARowShowTheGenericTextNamingTheCode) {
  // The first six codes have no entry at all, while 27 has one whose row is missing from the
  // table. All end in row 222, "code {0}", so -1 reads "code -1".
  for (int code : {1, 33, 34, 55, 89, -1, 27}) {
    SCOPED_TRACE(code);
    world.ExpectLog(eng::LogType::Warning, "code without a message: " + std::to_string(code));
    BoxManager::showErrorMessage(code);
    ASSERT_TRUE(CoreUiWorld::OpenBox());
    EXPECT_EQ(CoreUiWorld::LabelText(CoreUiWorld::OpenBox()->textLabel), "code " + std::to_string(code));
  }
}

// The waiting box only shows the request's life, which the sender times: alone it waits however
// long the game runs, at any speed.
TEST_F(BoxManagerTest, WaitingBoxStaysUntilItsRequestEndsWhateverTheTime) {
  BoxManager::showMessageByID(6);
  auto waiting = BoxManager::getCurrentBox();
  // Normal, tripled and stopped game time: a timeout hidden in the box would close it in at least
  // one of them.
  for (const float scale : {1.0f, 3.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    eng::Time::SetTimeScale(scale);
    world.RunFor(60.0f);
    EXPECT_EQ(BoxManager::getCurrentBox(), waiting);
    EXPECT_EQ(CoreUiWorld::OpenBox()->getMessageType(), MessageType::WaitingBox);
  }
}

// A main-scene root, so that the boxes' shop and purchase paths have somewhere to go.
eng::Ref<MainUILogic> AddMainRoot() {
  auto root = eng::GameObject::Create(std::string(MainUILogic::kRootName));
  auto logic = root->AddComponent<MainUILogic>();
  // The root serves as its own window parent. The tests that call this step the world once before
  // they use the windows.
  logic->windowRoot = root;
  return logic;
}

TEST_F(BoxManagerTest, ButtonClosesTheBoxBeforeLaterHandlersRun) {
  BoxManager::showMessageByID(2);
  auto box = BoxManager::getCurrentBox();
  auto yes = BoxManager::getYesButton();
  bool ran = false, boxWasGone = false;
  // Added after the box was built, so it runs behind the box's own click handler and sees what a
  // follow-up handler would see: no current box. That order lets such a handler open a new box
  // without having it closed again.
  UIEventListener::Get(yes)->onClick.Add([&](eng::Ref<eng::GameObject>) {
    ran = true;
    boxWasGone = !BoxManager::getCurrentBox();
  });
  ASSERT_TRUE(world.Tap(yes));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(boxWasGone);
  EXPECT_FALSE(BoxManager::getYesButton());
  // The box is already forgotten after the tap, but its object lasts until this step.
  world.Step();
  EXPECT_FALSE(box);
}

TEST_F(BoxManagerTest, InputBoxKeepsTheTypedText) {
  BoxManager::showInputBoxMessage("name?");
  // Writes straight into the label that holds the typed text. The no button is tapped because the
  // text must survive either way of closing, and it is read after the box is gone.
  CoreUiWorld::OpenBox()->inputObject->GetComponent<UILabel>()->SetText("Ann");
  ASSERT_TRUE(world.Tap(BoxManager::getNoButton()));
  EXPECT_EQ(BoxManager::getInputText(), "Ann");
}

TEST_F(BoxManagerTest, PurchaseAndShopBoxesOpenTheirWindows) {
  auto logic = AddMainRoot();
  world.Step();
  BoxManager::showMessageByID(7);
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  EXPECT_EQ(logic->getCurrentWindowIndex(), MainUILogic::ChildIndex::Purchase);
  // The tap also adds to a stored usage counter, which must stand at one after one tap.
  EXPECT_EQ(eng::PlayerPrefs::GetInt(PlayerPrefsX::ButtonStatKeyOf(58)), 1);
  BoxManager::showMessageByID(8);
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  EXPECT_EQ(logic->getCurrentWindowIndex(), MainUILogic::ChildIndex::Shop);
  EXPECT_FALSE(BoxManager::getCurrentBox());
}

TEST_F(BoxManagerTest, OneTapOnTheStaminaPurchaseBoxCountsOnce) {
  // Row 73 is a go-to-purchase box, which brings the purchase handler with it; BuyPower asks
  // for the same handler again.
  auto logic = AddMainRoot();
  world.Step();
  // 10 diamonds are too few, so BuyPower answers with row 73 instead of buying.
  Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->dollar = 10;
  BoxManager::BuyPower(nullptr);
  EXPECT_EQ(CoreUiWorld::LabelText(CoreUiWorld::OpenBox()->textLabel), "no diamonds");
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  // A handler put on the button twice would give 2 here, although the window would look the same.
  EXPECT_EQ(eng::PlayerPrefs::GetInt(PlayerPrefsX::ButtonStatKeyOf(BoxManager::kRechargeUsageId)), 1);
  EXPECT_EQ(logic->getCurrentWindowIndex(), MainUILogic::ChildIndex::Purchase);

  // The next box is a new button: the handler goes on it again.
  BoxManager::BuyPower(nullptr);
  // Expecting 2 in total shows that the guard against doubling belongs to the button, not to the
  // whole session.
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  EXPECT_EQ(eng::PlayerPrefs::GetInt(PlayerPrefsX::ButtonStatKeyOf(BoxManager::kRechargeUsageId)), 2);
}

TEST_F(BoxManagerTest, BagFullButtonsOpenMainWindows) {
  auto logic = AddMainRoot();
  world.Step();
  // Functions rather than buttons, because the buttons exist only once the box is shown; each case
  // opens a new box and asks for its button then.
  const std::pair<eng::Ref<eng::GameObject> (*)(), MainUILogic::ChildIndex> buttons[] = {
      {&BoxManager::getbuttonShop, MainUILogic::ChildIndex::Shop},
      {&BoxManager::getbuttonUpdate, MainUILogic::ChildIndex::Update},
      {&BoxManager::getbuttonSell, MainUILogic::ChildIndex::CardSell}};
  for (const auto& [button, window] : buttons) {
    BoxManager::showMessageByID(3);
    ASSERT_TRUE(world.Tap(button()));
    EXPECT_FALSE(BoxManager::getCurrentBox());
    EXPECT_EQ(logic->getCurrentWindowIndex(), window);
  }
}

TEST_F(BoxManagerTest, ShopPathsOutsideTheMainSceneOnlyLog) {
  // No main root is added in this test, so the shop box, GoRecharge and the sell button have no
  // window to open. They log an error, and the last check shows that the tapped box closes all the
  // same.
  world.ExpectLog(eng::LogType::Error, "only in the main scene");
  BoxManager::showMessageByID(8);
  auto box = BoxManager::getCurrentBox();
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  BoxManager::GoRecharge(nullptr);
  BoxManager::showMessageByID(3);
  ASSERT_TRUE(world.Tap(BoxManager::getbuttonSell()));
  EXPECT_FALSE(BoxManager::getCurrentBox());
}

TEST_F(BoxManagerTest, ErrorBoxesCarryTheirYesHandlers) {
  // Code 7 sends the player back to the login, and the scenes must be registered before the tap
  // can change to one.
  CoreScenes::Register();
  BoxManager::showErrorMessage(7);
  EXPECT_EQ(CoreUiWorld::LabelText(CoreUiWorld::OpenBox()->textLabel), "logged out");
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  EXPECT_EQ(GameManager::get_Instance()->currentLevelName, SceneNames::LoginScene);

  // 49 diamonds are still too few, which takes the second path through two boxes: code 46 shows
  // row 72, and its yes handler runs BuyPower, which shows row 73.
  Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->dollar = 49;
  BoxManager::showErrorMessage(46);
  EXPECT_EQ(CoreUiWorld::LabelText(CoreUiWorld::OpenBox()->textLabel), "buy stamina?");
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  // The new box is open right after the tap because the old one was closed before the handler ran.
  EXPECT_EQ(CoreUiWorld::LabelText(CoreUiWorld::OpenBox()->textLabel), "no diamonds");
}

TEST_F(BoxManagerTest, BuyPowerDoneShowsItsBoxOrLogs) {
  AddMainRoot();
  world.Step();
  BoxManager::BuyPowerDone(true);
  EXPECT_EQ(CoreUiWorld::LabelText(CoreUiWorld::OpenBox()->textLabel), "stamina bought");
  auto open = BoxManager::getCurrentBox();
  world.ExpectLog(eng::LogType::Error, "Buying stamina failed");
  // A failure only logs; the box from the success before stays open, so the player sees no change.
  BoxManager::BuyPowerDone(false);
  EXPECT_EQ(BoxManager::getCurrentBox(), open);
}

}  // namespace

#pragma GCC diagnostic pop
