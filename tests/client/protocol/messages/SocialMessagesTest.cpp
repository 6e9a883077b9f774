/*
 * Pins the wire bytes of the friend, mail and task messages, both the requests and the replies.
 * Each case gives a message id, a way to fill the message and the bytes expected, with optional
 * checks on the fields read back; Read cases begin with bytes and test only the reading. Three
 * functions list the cases by subject, and one parameterized test runs them all through RunGolden.
 * Small helpers cover the layouts that many messages share and build the sample friend used inside
 * lists.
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
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace kelgame::message;
using namespace golden;

// The requests with one int64 field: the tag 08 and the varint of the id (300 = AC 02).
template <class T>
Golden Guid300(std::string name, MessageID id, void (T::*set)(int64_t)) {
  // The id goes by another name in many of these classes, so the caller passes the setter as a
  // member pointer. It is captured by value because the lambda runs after this function has
  // returned.
  return Case<T>(
      std::move(name), id, Mode::Encode, [set](T& m) { (m.*set)(300); }, H("08 AC 02"));
}

// The replies whose only field is State.
template <class T>
Golden StateReply(std::string name, MessageID id) {
  // The state 1 stands under field 1, so the body is one tag and one byte. SCADDFriend and
  // SCSearchFriend have cases of their own, because they use another value or layout.
  return Case<T>(
      std::move(name), id, Mode::Encode, [](T& m) { m.SetState(1); }, H("08 01"));
}

// Sets only three of the friend's fields; the others stay absent and take no bytes. Player(300,
// "Ami", 12) is therefore ten bytes, 3 for the guid, 5 for the name and 2 for the level, which is
// the length 0A in the list cases.
PBFriend Player(int64_t guid, std::string name, int32_t level) {
  PBFriend f;
  f.SetGuid(guid);
  f.SetName(std::move(name));
  f.SetLevel(level);
  return f;
}

// Besides full messages, the list covers what a reader meets in practice: a number missing from
// the table, a field that does not start at 1, and a record that is written though nobody set it.
std::vector<Golden> FriendCases() {
  return {
      Guid300<CSFriendsList>("CSFriendsList", MessageID::CSFriendsList, &CSFriendsList::SetUser_guid),
      Guid300<CSGetRandomAssistanceList>("CSGetRandomAssistanceList", MessageID::CSGetRandomAssistanceList,
                                         &CSGetRandomAssistanceList::SetUser_guid),
      Guid300<CSSearchFriend>("CSSearchFriend", MessageID::CSSearchFriend, &CSSearchFriend::SetFriend_guid),
      Guid300<CSADDFriend>("CSADDFriend", MessageID::CSADDFriend, &CSADDFriend::SetFriend_guid),
      Guid300<CSDeleteFriend>("CSDeleteFriend", MessageID::CSDeleteFriend, &CSDeleteFriend::SetFriend_guid),
      Guid300<CSGiveFriendPower>("CSGiveFriendPower", MessageID::CSGiveFriendPower, &CSGiveFriendPower::SetFriend_guid),
      Guid300<CSGetFriendPower>("CSGetFriendPower", MessageID::CSGetFriendPower, &CSGetFriendPower::SetFriend_guid),
      Case<PBFriend>(
          "PBFriendEveryField", MessageID::PBFriend, Mode::Encode,
          [](PBFriend& m) {
            m.SetGuid(300);
            m.SetName("Ami");
            m.SetLevel(12);
            // A negative int32 is sign-extended to 64 bits, so -1 becomes nine bytes FF and a
            // final 01.
            m.SetLast_online_hours(-1);
            m.SetCan_give_power(1);
            m.SetCan_get_power(2);
            m.SetGive_power_day(3);
            m.SetAccept_power_day(4);
            // Needs more than 32 bits: 89 80 80 80 20 is 9 + 32 * 2^28, which is 2^33 + 9. Cut to
            // an int32 it would come back as 9.
            m.SetAssist_card_guid((int64_t{1} << 33) + 9);
            m.SetAssist_card_templet_id(101);
            m.SetAssist_card_level(20);
            // Encodes as F9 55, low seven bits first: 121 + 85 * 128 = 11001.
            m.SetAssist_card_skill_id(11001);
            m.SetAssist_card_att_times(5);
            m.SetAssist_card_hp_times(6);
            m.SetAssist_card_skill_lev(2);
            // Field 16 is the first whose tag outgrows one byte: 16 << 3 is 128, and a varint byte
            // carries only seven bits.
            m.SetAssist_friendship_num(40);
            m.SetAssist_is_my_friend(1);
          },
          // Fields 16 and 17 take two-byte tags (80 01, 88 01).
          H("08 AC 02 12 03 41 6D 69 18 0C 20 FF FF FF FF FF FF FF FF FF 01 28 01 30 02 38 03 40 04"
            " 48 89 80 80 80 20 50 65 58 14 60 F9 55 68 05 70 06 78 02 80 01 28 88 01 01"),
          [](const PBFriend& m) {
            // Reads back the values most easily lost: a negative one, one beyond 32 bits, and the
            // two behind two-byte tags.
            EXPECT_EQ(m.Last_online_hours(), -1);
            EXPECT_EQ(m.Assist_card_guid(), (int64_t{1} << 33) + 9);
            EXPECT_EQ(m.Assist_friendship_num(), 40);
            EXPECT_EQ(m.Assist_is_my_friend(), 1);
          }),
      Case<SCFriendsList>(
          "SCFriendsList", MessageID::SCFriendsList, Mode::Encode,
          [](SCFriendsList& m) {
            m.SetFriends_num(1);
            m.SetFriends_max(50);
            // Goes in as field 3: the tag 1A, the length 0A, then the ten bytes of the friend.
            m.AddFriendsList(Player(300, "Ami", 12));
          },
          H("08 01 10 32 1A 0A 08 AC 02 12 03 41 6D 69 18 0C"),
          [](const SCFriendsList& m) {
            ASSERT_EQ(m.friendsListCount(), 1);
            EXPECT_EQ(m.GetFriendsList(0).Name(), "Ami");
          }),
      // Written although never set: tag 10 with length 0.
      Case<SCSearchFriend>(
          "SCSearchFriendFresh", MessageID::SCSearchFriend, Mode::Encode, [](SCSearchFriend&) {}, H("0A 00")),
      Case<SCGiveFriendPower>(
          "SCGiveFriendPower", MessageID::SCGiveFriendPower, Mode::Encode,
          [](SCGiveFriendPower& m) { m.SetFriend_guid(300); }, H("08 AC 02")),
      Case<SCGetFriendPower>(
          "SCGetFriendPower", MessageID::SCGetFriendPower, Mode::Encode,
          [](SCGetFriendPower& m) {
            m.SetFriend_guid(300);
            // The tag is 18, field 3; nothing is written for the number 2 between the two fields.
            m.SetNew_power_num(60);
          },
          H("08 AC 02 18 3C")),
      // Field 2 is not in the table: skipped, fields 1 and 3 read.
      Read<SCGetFriendPower>("SCGetFriendPowerSkipsField2", MessageID::SCGetFriendPower, H("08 AC 02 10 09 18 3C"),
                             [](const SCGetFriendPower& m) {
                               // The unknown field is 10 09, a varint. Its value has to be
                               // consumed along with its tag, or the 09 would be taken for the
                               // next tag and the 60 would be missed.
                               EXPECT_EQ(m.Friend_guid(), 300);
                               EXPECT_EQ(m.New_power_num(), 60);
                             }),
      Case<SCADDFriend>(
          "SCADDFriend", MessageID::SCADDFriend, Mode::Encode, [](SCADDFriend& m) { m.SetState(2); }, H("08 02")),
      // Its only field has number 2 (tag 16).
      Case<SCDeleteFriend>(
          "SCDeleteFriend", MessageID::SCDeleteFriend, Mode::Encode, [](SCDeleteFriend& m) { m.SetFriend_guid(300); },
          H("10 AC 02")),
      Read<SCDeleteFriend>("SCDeleteFriendUnderField1", MessageID::SCDeleteFriend, H("08 AC 02"),
                           [](const SCDeleteFriend& m) {
                             // Here the guid's bytes come under number 1, which this message does
                             // not use, so they are passed over and the field stays absent. A guid
                             // read from either number would hide a wrong tag.
                             EXPECT_FALSE(m.HasFriend_guid());
                             EXPECT_EQ(m.Friend_guid(), 0);
                           }),
      Case<SCGetRandomAssistanceList>(
          "SCGetRandomAssistanceList", MessageID::SCGetRandomAssistanceList, Mode::Encode,
          [](SCGetRandomAssistanceList& m) {
            // The two friends differ in length, 10 and 9 bytes, so each entry needs its own length
            // (0A, then 09) and a reader that reused the first would run past the second.
            m.AddAssistanceList(Player(300, "Ami", 12));
            m.AddAssistanceList(Player(301, "Bo", 8));
          },
          H("0A 0A 08 AC 02 12 03 41 6D 69 18 0C 0A 09 08 AD 02 12 02 42 6F 18 08"),
          [](const SCGetRandomAssistanceList& m) {
            // Stops the check on a wrong count, before index 1 is used.
            ASSERT_EQ(m.assistanceListCount(), 2);
            EXPECT_EQ(m.GetAssistanceList(1).Guid(), 301);
          }),
  };
}

// The mail requests with a single id reuse Guid300. The last case expects 12 03 8A 01 00 1A 00:
// field 2 is a record that holds only an empty field 17, and field 3 is an empty record.
std::vector<Golden> MailCases() {
  return {
      Guid300<CSMailList>("CSMailList", MessageID::CSMailList, &CSMailList::SetPlayer_guid),
      Guid300<CSMailRead>("CSMailRead", MessageID::CSMailRead, &CSMailRead::SetMail_id),
      Guid300<CSMailDelete>("CSMailDelete", MessageID::CSMailDelete, &CSMailDelete::SetMail_id),
      Guid300<CSMailSystem>("CSMailSystem", MessageID::CSMailSystem, &CSMailSystem::SetMail_id),
      // Refusing the friend request of mail 7.
      Case<CSMailFriend>(
          "CSMailFriendRefuse", MessageID::CSMailFriend, Mode::Encode,
          [](CSMailFriend& m) {
            m.SetMail_id(7);
            m.SetState(2);
          },
          H("08 07 10 02")),
      // An empty text is still carried, because it was set.
      Case<CSMailSend>(
          "CSMailSendEmptyText", MessageID::CSMailSend, Mode::Encode,
          [](CSMailSend& m) {
            m.SetFriend_id(300);
            m.SetContent("");
          },
          H("08 AC 02 12 00")),
      Case<PBMail>(
          "PBMailEveryField", MessageID::PBMail, Mode::Encode,
          [](PBMail& m) {
            m.SetMail_id(1);
            m.SetType(3);
            m.SetIcon_id(101);
            m.SetFrom("GM");
            m.SetLevel(10);
            m.SetFriend_id(300);
            m.SetContent("hi");
            // The longest varint in this message, 80 E2 CF AA 06, five bytes of seven bits each.
            // The value still fits an int32.
            m.SetFrom_time(1700000000);
            m.SetItem_type(3);
            m.SetItem_value(205);
            m.SetState(1);
            m.SetAssist_card_guid(77);
            m.SetAssist_card_templet_id(205);
            m.SetAssist_card_level(20);
            m.SetAssist_card_skill_id(11001);
            m.SetAssist_card_att_times(5);
            m.SetAssist_card_hp_times(6);
            m.SetAssist_card_skill_lev(2);
            // Field 19, so the tag is 19 << 3 = 152, written 98 01; the value 48 is the byte 30.
            m.SetLast_online_hours(48);
          },
          // Fields 16 to 19 take two-byte tags.
          H("08 01 10 03 18 65 22 02 47 4D 28 0A 30 AC 02 3A 02 68 69 40 80 E2 CF AA 06 48 03"
            " 50 CD 01 58 01 60 4D 68 CD 01 70 14 78 F9 55 80 01 05 88 01 06 90 01 02 98 01 30"),
          [](const PBMail& m) {
            EXPECT_EQ(m.From(), "GM");
            EXPECT_EQ(m.From_time(), 1700000000);
            EXPECT_EQ(m.Assist_card_skill_lev(), 2);
            EXPECT_EQ(m.Last_online_hours(), 48);
          }),
      Case<SCMailList>(
          "SCMailList", MessageID::SCMailList, Mode::Encode,
          [](SCMailList& m) {
            // Only four fields are set, so the mail takes 8 bytes, the length after the first 0A.
            PBMail mail;
            mail.SetMail_id(1);
            mail.SetType(2);
            mail.SetIcon_id(101);
            // A zero that was set is written, here as 58 00. Leaving it out would shorten the mail
            // to 6 bytes.
            mail.SetState(0);
            m.AddPbMail(std::move(mail));
            m.SetIsfull(1);
            m.SetFriendIsfull(0);
          },
          H("0A 08 08 01 10 02 18 65 58 00 10 01 18 00"),
          [](const SCMailList& m) {
            ASSERT_EQ(m.pbMailCount(), 1);
            EXPECT_EQ(m.GetPbMail(0).Type(), 2);
            // The 18 00 at the end has to come back as present: a zero that was sent is not the
            // same as no field.
            EXPECT_TRUE(m.HasFriendIsfull());
          }),
      StateReply<SCMailDelete>("SCMailDelete", MessageID::SCMailDelete),
      StateReply<SCMailSend>("SCMailSend", MessageID::SCMailSend),
      StateReply<SCMailFriend>("SCMailFriend", MessageID::SCMailFriend),
      StateReply<SCMailRead>("SCMailRead", MessageID::SCMailRead),
      // Never filled: no Item_type, and both records written empty.
      Case<SCMailSystem>(
          "SCMailSystemFresh", MessageID::SCMailSystem, Mode::Write, [](SCMailSystem&) {}, H("12 03 8A 01 00 1A 00")),
  };
}

// In the fresh SCFinishTask, field 2 is the plain empty record (12 00) and field 3 the one holding
// an empty field 17 (1A 03 8A 01 00), the reverse of the fresh SCMailSystem.
std::vector<Golden> TaskCases() {
  return {
      Guid300<CSTaskList>("CSTaskList", MessageID::CSTaskList, &CSTaskList::SetGuid),
      Case<CSFinishTask>(
          "CSFinishTask", MessageID::CSFinishTask, Mode::Encode,
          [](CSFinishTask& m) {
            m.SetPlayer_guid(300);
            m.SetTemplet_id(5);
          },
          H("08 AC 02 10 05")),
      Case<PBTask>(
          "PBTask", MessageID::PBTask, Mode::Encode,
          [](PBTask& m) {
            m.SetTemplet_id(5);
            m.SetProcess(3);
            m.SetState(1);
          },
          H("08 05 10 03 18 01")),
      Case<SCTaskList>(
          "SCTaskList", MessageID::SCTaskList, Mode::Encode,
          [](SCTaskList& m) {
            // The second task has process and state 0, which still take 10 00 18 00, so both
            // entries are 6 bytes long.
            for (auto [id, process, state] : {std::tuple{5, 3, 1}, std::tuple{6, 0, 0}}) {
              PBTask task;
              task.SetTemplet_id(id);
              task.SetProcess(process);
              task.SetState(state);
              m.AddPbTask(std::move(task));
            }
          },
          H("0A 06 08 05 10 03 18 01 0A 06 08 06 10 00 18 00"),
          [](const SCTaskList& m) {
            ASSERT_EQ(m.pbTaskCount(), 2);
            // The second entry is checked because it shows that reading went on after the first
            // and kept the order.
            EXPECT_EQ(m.GetPbTask(1).Templet_id(), 6);
          }),
      // Never filled: bag before base, both written empty.
      Case<SCFinishTask>(
          "SCFinishTaskFresh", MessageID::SCFinishTask, Mode::Write, [](SCFinishTask&) {}, H("12 00 1A 03 8A 01 00")),
  };
}

// An empty fixture that ties the three lists to one test body.
class SocialGolden : public testing::TestWithParam<Golden> {};

TEST_P(SocialGolden, EncodesToTheseBytesAndReadsBack) { RunGolden(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Friend, SocialGolden, testing::ValuesIn(FriendCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Mail, SocialGolden, testing::ValuesIn(MailCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Task, SocialGolden, testing::ValuesIn(TaskCases()), CaseName);

}  // namespace
