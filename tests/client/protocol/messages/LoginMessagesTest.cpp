/*
 * Checks the wire bytes of the login and account messages, from the login request to binding,
 * renaming, guide steps and codes. Two functions build lists of Golden cases, and one
 * parameterised test passes each to RunGolden, which encodes the filled message, compares it with
 * the hex, parses that hex into a fresh object and writes it again. Cases made with Read stand for
 * replies that only need parsing. Many of them turn on the difference between a field that is
 * absent and one that is present with 0 or an empty text.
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
#include <utility>
#include <vector>

namespace {

using namespace kelgame::message;
using namespace golden;

// Sets both fields even for 0, so a button with value 0 still takes four bytes: Button(40, 0) is
// 08 28 10 00.
ButtonInfo Button(int32_t id, int32_t value) {
  ButtonInfo b;
  b.SetId(id);
  b.SetValue(value);
  return b;
}

// The type given to Case must match its MessageID, because the filler casts the object made from
// that id and a mismatch throws.
std::vector<Golden> LoginCases() {
  return {
      Case<CSLogin>(
          "CSLoginEveryField", MessageID::CSLogin, Mode::Encode,
          [](CSLogin& m) {
            m.SetMid("m");
            m.SetVersion("1.0");
            // The account id is a text in this request (1A 02 34 32), while SCLoginRet carries it
            // as a number.
            m.SetAccountId("42");
            m.SetArea("en");
            m.SetCountry("US");
            m.SetDevice("D");
            m.SetDeviceSystem("S");
            m.SetDownloadType("7");
            m.SetNetworkType("2");
            m.SetOperator("O");
            m.SetServerid(3);
            m.SetType(1);
            m.SetUsername("u");
            m.SetPassword("p");
            // From field 16 on, a tag needs two bytes: 16 * 8 + 2 = 130, hence 82 01. Each button
            // repeats that tag with its own length 04, in the order of the calls.
            m.AddInfo(Button(3, 2));
            m.AddInfo(Button(40, 0));
            m.SetLastAccountId("41");
            m.SetLoginType(1);
            m.SetUid("x");
            m.SetToken("t");
          },
          H("0A 01 6D 12 03 31 2E 30 1A 02 34 32 22 02 65 6E 2A 02 55 53 32 01 44 3A 01 53 42 01 37"
            " 4A 01 32 5A 01 4F 60 03 68 01 72 01 75 7A 01 70 82 01 04 08 03 10 02 82 01 04 08 28 10 00"
            " 8A 01 02 34 31 90 01 01 9A 01 01 78 A2 01 01 74"),
          [](const CSLogin& m) {
            ASSERT_EQ(m.infoCount(), 2);
            EXPECT_EQ(m.GetInfo(0).Id(), 3);
            EXPECT_EQ(m.GetInfo(1).Id(), 40);
            // The value 0 was written as 10 00, so it has to come back as present.
            EXPECT_TRUE(m.GetInfo(1).HasValue());
            EXPECT_EQ(m.GetInfo(1).Value(), 0);
            EXPECT_EQ(m.Token(), "t");
          }),
      // A first game login: empty hardware address and Uid are still sent, as empty texts.
      Case<CSLogin>(
          "CSLoginFirstGameLogin", MessageID::CSLogin, Mode::Encode,
          [](CSLogin& m) {
            // An empty text that was set is written as 0A 00; leaving out the call would drop the
            // field.
            m.SetMid("");
            m.SetVersion("1.0");
            m.SetAccountId("7");
            m.SetLoginType(1);
            m.SetUid("");
          },
          H("0A 00 12 03 31 2E 30 1A 01 37 90 01 01 9A 01 00"),
          [](const CSLogin& m) {
            EXPECT_TRUE(m.HasUid());
            // Type and LastAccountId were not set, so their tags must not appear and Has must be
            // false.
            EXPECT_FALSE(m.HasType());
            EXPECT_FALSE(m.HasLastAccountId());
            EXPECT_EQ(m.infoCount(), 0);
          }),
      Case<ButtonInfo>(
          "ButtonInfo", MessageID::ButtonInfo, Mode::Encode,
          [](ButtonInfo& m) {
            m.SetId(3);
            m.SetValue(2);
          },
          H("08 03 10 02")),
      Case<SCLoginRet>(
          "SCLoginRetEveryField", MessageID::SCLoginRet, Mode::Encode,
          [](SCLoginRet& m) {
            m.SetState(1);
            // This is 2^32 + 1, which would shrink to 1 in 32 bits. Its bytes are 81 80 80 80 10.
            m.SetAccountId(4294967297LL);
            m.SetGuide_finished_step(100);
            // RetCode and Type are both 0 and both written, as 20 00 and 28 00.
            m.SetRetCode(0);
            m.SetType(0);
            m.SetUid("u1");
            m.SetUsername("kel");
            m.SetGiftison(1);
          },
          H("08 01 10 81 80 80 80 10 18 64 20 00 28 00 32 02 75 31 3A 03 6B 65 6C 40 01"),
          [](const SCLoginRet& m) {
            EXPECT_EQ(m.AccountId(), 4294967297LL);
            EXPECT_TRUE(m.HasType());
            EXPECT_EQ(m.Type(), 0);
          }),
      Read<SCLoginRet>("SCLoginRetGameLogin", MessageID::SCLoginRet, H("10 07"),
                       [](const SCLoginRet& m) {
                         // Only field 2 arrives. The absent texts read as empty and the absent
                         // numbers as 0, so code that must know whether the server sent them has
                         // to ask Has.
                         EXPECT_EQ(m.AccountId(), 7);
                         EXPECT_FALSE(m.HasType());
                         EXPECT_FALSE(m.HasUid());
                         EXPECT_EQ(m.Uid(), "");
                         EXPECT_FALSE(m.HasGiftison());
                         EXPECT_EQ(m.Giftison(), 0);
                       }),
  };
}

// Several replies here carry records that are written even when unset. The base record then shows
// as 03 8A 01 00 after its tag, and that tag differs from message to message: 0A, 12 or 1A.
std::vector<Golden> AccountCases() {
  return {
      Case<CSAskUserData>(
          "CSAskUserDataKnownPlayer", MessageID::CSAskUserData, Mode::Encode,
          [](CSAskUserData& m) { m.SetIsNewUser(2); }, H("08 02")),
      Case<CSAskUserData>(
          "CSAskUserDataNewPlayer", MessageID::CSAskUserData, Mode::Encode,
          [](CSAskUserData& m) {
            // The name and the card are set for a new player only; the known player's request
            // above is just 08 02.
            m.SetIsNewUser(1);
            m.SetUserName("Kel");
            m.SetCardTempletId(101);
          },
          H("08 01 12 03 4B 65 6C 18 65"),
          [](const CSAskUserData& m) {
            EXPECT_EQ(m.CardTempletId(), 101);
            // Left unset by the case, so no bytes for it may appear.
            EXPECT_FALSE(m.HasFinishehGuideStep());
          }),
      Case<CSBindAccount>(
          "CSBindAccount", MessageID::CSBindAccount, Mode::Encode,
          [](CSBindAccount& m) {
            // 12345 is 57 + 96 * 128, hence B9 60. The two texts go out exactly as given, four
            // bytes each.
            m.SetAccountid(12345);
            m.SetUsername("dQ==");
            m.SetPassword("cA==");
            m.SetType(1);
          },
          H("08 B9 60 12 04 64 51 3D 3D 1A 04 63 41 3D 3D 20 01")),
      // Four characters of three UTF-8 bytes each: the length prefix counts bytes (12).
      Case<CSChangeName>(
          "CSChangeNameUtf8", MessageID::CSChangeName, Mode::Encode,
          [](CSChangeName& m) {
            m.SetPlayer_guid(1);
            m.SetName("\xE5\x90\x8D\xE5\xAD\x97\xE5\xBE\x88\xE5\xA5\xBD");
          },
          H("08 01 12 0C E5 90 8D E5 AD 97 E5 BE 88 E5 A5 BD"),
          [](const CSChangeName& m) { EXPECT_EQ(m.Name().size(), 12u); }),
      Case<CSGuide>(
          "CSGuide", MessageID::CSGuide, Mode::Encode,
          [](CSGuide& m) {
            m.SetPlayer_guid(1);
            // 901 is 5 + 7 * 128, hence 85 07.
            m.SetFinish_step(901);
          },
          H("08 01 10 85 07")),
      Case<CSGMcmds>(
          "CSGMcmds", MessageID::CSGMcmds, Mode::Encode, [](CSGMcmds& m) { m.SetCmds("gm add"); },
          H("0A 06 67 6D 20 61 64 64")),
      Case<CSscode>(
          "CSscode", MessageID::CSscode, Mode::Encode, [](CSscode& m) { m.SetScode("ABC123"); },
          H("0A 06 41 42 43 31 32 33")),
      // Its three records are written although none was set, and the empty base
      // record inside writes its own unset battle record (field 17).
      Case<SCAskUserData>(
          "SCAskUserDataFresh", MessageID::SCAskUserData, Mode::Encode, [](SCAskUserData&) {},
          H("0A 03 8A 01 00 12 00 1A 00"),
          // Read back, the records were in the bytes, so they count as present.
          [](const SCAskUserData& m) {
            EXPECT_TRUE(m.HasBaseData());
            EXPECT_TRUE(m.BaseData().HasLastBattleData());
            EXPECT_TRUE(m.HasCopyData());
          }),
      Case<SCErrorMsg>(
          "SCErrorMsg", MessageID::SCErrorMsg, Mode::Encode,
          [](SCErrorMsg& m) {
            // 104 is below 128 and fits one byte, 68.
            m.SetType(104);
            m.SetVersion("1.0");
          },
          H("08 68 12 03 31 2E 30")),
      Read<SCErrorMsg>("SCErrorMsgWithoutType", MessageID::SCErrorMsg, H(""),
                       [](const SCErrorMsg& m) {
                         // No bytes at all still parse; the type then reads as 0 and only HasType
                         // shows that none came.
                         EXPECT_FALSE(m.HasType());
                         EXPECT_EQ(m.Type(), 0);
                       }),
      // The bag record comes before the base record here.
      Case<SCGMcmds>(
          "SCGMcmdsRecordOrder", MessageID::SCGMcmds, Mode::Encode, [](SCGMcmds& m) { m.SetResult(0); },
          H("08 00 12 00 1A 03 8A 01 00 22 00")),
      Case<SCGuide>(
          "SCGuide", MessageID::SCGuide, Mode::Encode,
          [](SCGuide& m) {
            m.SetPlayer_guid(1);
            // 900 is 4 + 7 * 128, hence 84 07. The base record follows as field 3 and another
            // empty record as field 4, though neither is set.
            m.SetFinish_step(900);
          },
          H("08 01 10 84 07 1A 03 8A 01 00 22 00")),
      Case<SCChangeName>(
          "SCChangeName", MessageID::SCChangeName, Mode::Encode, [](SCChangeName& m) { m.SetType(0); },
          H("08 00 12 03 8A 01 00 1A 00"), [](const SCChangeName& m) { EXPECT_TRUE(m.HasType()); }),
      Case<SCBindAccount>(
          "SCBindAccount", MessageID::SCBindAccount, Mode::Encode,
          [](SCBindAccount& m) {
            // A code of 0 has to be written as 08 00, as the field is set.
            m.SetRetCode(0);
            m.SetAccountid(12345);
          },
          H("08 00 10 B9 60")),
      Case<SCscode>(
          "SCscodeFresh", MessageID::SCscode, Mode::Encode, [](SCscode&) {}, H("0A 03 8A 01 00 12 00")),
  };
}

// Carries no state; it only ties both lists to the one test below.
class LoginGolden : public testing::TestWithParam<Golden> {};

TEST_P(LoginGolden, EncodesToTheseBytesAndReadsBack) { RunGolden(GetParam()); }

// ValuesIn copies the list into the suite, and CaseName replaces the default numbering with the
// case's name.
INSTANTIATE_TEST_SUITE_P(Login, LoginGolden, testing::ValuesIn(LoginCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Account, LoginGolden, testing::ValuesIn(AccountCases()), CaseName);

}  // namespace
