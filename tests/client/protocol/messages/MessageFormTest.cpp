// The common message form on the fixture schema: encoding, reading, unknown fields, malformed
// input, nesting, required fields and sizing.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include <google/protobuf/io/coded_stream.h>

#include "MessageTestBytes.h"
#include "fixtures/Messages.h"

namespace {

using fixture::AllKinds;
using fixture::Leaf;
using fixture::Node;
using Bytes = std::vector<uint8_t>;

std::string ToHex(const Bytes& bytes) { return MessageTestBytes::ToHex(bytes); }

// Fills only the required Need, so the leaf counts as complete while Label stays absent.
// MakeLeaf(3) encodes as 08 03.
Leaf MakeLeaf(int32_t need) {
  Leaf leaf;
  leaf.SetNeed(need);
  return leaf;
}

TEST(MessageFormTest, EncodesEveryTypeInFieldNumberOrder) {
  AllKinds m;
  m.SetFar(1);  // set first, written last: field-number order
  m.AddNames("ab");
  m.SetName("\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C");  // four 3-byte characters
  // All 64 bits set take ten varint bytes, since each byte carries seven bits and nine of them
  // cover only 63.
  m.SetGuid(UINT64_MAX);
  m.SetBig(-2);
  // A negative int32 is widened to 64 bits with its sign before it is written, hence ten bytes
  // instead of five. A peer reading it as int64 still gets -1.
  m.SetCount(-1);
  m.AddSmall(5);
  m.AddSmall(-1);
  m.AddWide(7);
  m.AddLeaves(MakeLeaf(3));
  // A tag is the field number times eight plus the wire type. Far is field 20, so 160 no longer
  // fits seven bits and becomes A0 01.
  EXPECT_EQ(ToHex(m.ToByteArray()),
            "08 FF FF FF FF FF FF FF FF FF 01 "           // Count -1: ten value bytes
            "10 FE FF FF FF FF FF FF FF FF 01 "           // Big -2
            "18 FF FF FF FF FF FF FF FF FF 01 "           // Guid max
            "22 0C E4 BD A0 E5 A5 BD E4 B8 96 E7 95 8C "  // Name, 12 UTF-8 bytes
            "2A 00 "                                      // Single: absent, written empty
            "30 05 30 FF FF FF FF FF FF FF FF FF 01 "     // small, one tag per element
            "38 07 "                                      // wide
            "42 02 61 62 "                                // names
            "4A 02 08 03 "                                // leaves
            "A0 01 01");                                  // Far: two-byte tag
}

TEST(MessageFormTest, EmptyMessagesEncodeToNothingAndReadFromNothing) {
  fixture::Empty empty;
  EXPECT_TRUE(empty.ToByteArray().empty());
  empty.ParseFrom({});

  Node node;
  // Unlike AllKinds, Node has no required field and no record that is written while absent, so a
  // fresh one really is zero bytes long.
  EXPECT_TRUE(node.ToByteArray().empty());
  node.ParseFrom({});
  EXPECT_FALSE(node.HasValue());
  EXPECT_EQ(node.childrenCount(), 0);
}

TEST(MessageFormTest, ReadsBackWhatItWrote) {
  AllKinds m;
  // The extreme values of each integer type catch a lost sign or a cut to 32 bits on either the
  // write or the read path.
  m.SetCount(INT32_MIN);
  m.SetBig(INT64_MIN);
  m.SetGuid(1ULL << 63);
  // The explicit length keeps the embedded NUL; building the string from the bare literal would
  // stop after "a".
  m.SetName(std::string("a\0b", 3));
  m.MutableSingle().SetLabel("x");
  m.MutableSingle().SetNeed(4);
  m.AddSmall(INT32_MAX);
  m.AddWide(-1);
  // An empty string still counts as a list element: it goes out as 42 00 and must come back as
  // one.
  m.AddNames("");
  m.AddNames("two");
  m.AddLeaves(MakeLeaf(9));
  m.SetFar(300);

  AllKinds back;
  EXPECT_EQ(&back.ParseFrom(m.ToByteArray()), &back);  // the parsed message is the one read into
  EXPECT_EQ(back.Count(), INT32_MIN);
  EXPECT_EQ(back.Big(), INT64_MIN);
  EXPECT_EQ(back.Guid(), 1ULL << 63);
  EXPECT_EQ(back.Name(), std::string("a\0b", 3));
  EXPECT_TRUE(back.HasSingle());
  EXPECT_EQ(back.Single().Need(), 4);
  EXPECT_EQ(back.Single().Label(), "x");
  EXPECT_EQ(back.smallList(), std::vector<int32_t>{INT32_MAX});
  EXPECT_EQ(back.wideList(), std::vector<int64_t>{-1});
  EXPECT_EQ(back.namesList(), (std::vector<std::string>{"", "two"}));
  ASSERT_EQ(back.leavesCount(), 1);
  EXPECT_EQ(back.GetLeaves(0).Need(), 9);
  EXPECT_EQ(back.Far(), 300);
  EXPECT_EQ(back.ToByteArray(), m.ToByteArray());
}

TEST(MessageFormTest, LaterOccurrencesOverwriteReplaceOrAppend) {
  AllKinds m;
  // Count 1 then 2; Single {Need 1, Label "a"} then Single {Need 2}; small 1, 2 with Count between.
  m.ParseFrom(MessageTestBytes::Hex("08 01 2A 05 08 01 12 01 61 30 01 08 02 30 02 2A 02 08 02"));
  EXPECT_EQ(m.Count(), 2);
  // Scalars and records both take the last occurrence, while list elements append even when other
  // fields come between them.
  EXPECT_EQ(m.Single().Need(), 2);
  EXPECT_FALSE(m.Single().HasLabel()) << "the second record replaces the first, it is not merged";
  EXPECT_EQ(m.smallList(), (std::vector<int32_t>{1, 2}));
}

TEST(MessageFormTest, SkipsUnknownFieldsOfEveryWireType) {
  struct Case {
    const char* name;
    const char* unknown;  // placed between Count (field 1) and Far (field 20)
  };
  // Most cases use field 11, which AllKinds does not have: 58, 59, 5A, 5B, 5C and 5D are its tags
  // for the successive wire types. The wrong-type case sends field 1 as length-delimited, and the
  // packed case sends field 6, small, the same way; both are skipped by their wire type although
  // the number is known.
  const Case cases[] = {
      {"varint", "58 96 01"},
      {"fixed64", "59 01 02 03 04 05 06 07 08"},
      {"length-delimited", "5A 03 08 01 00"},
      {"fixed32", "5D 01 02 03 04"},
      {"group with fields and a nested group", "5B 08 01 62 01 00 63 28 05 64 5C"},
      {"empty group", "5B 5C"},
      {"known number, wrong wire type", "0A 01 09"},
      {"packed repeated field", "32 03 01 02 03"},
      {"large field number", "F8 FF FF FF 0F 01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AllKinds m;
    // Known fields on both sides show that the skip consumes exactly the unknown bytes. One byte
    // too few or too many would make the reader take something else for the tag of Far.
    m.ParseFrom(MessageTestBytes::Join(
        {MessageTestBytes::Hex("08 07"), MessageTestBytes::Hex(c.unknown), MessageTestBytes::Hex("A0 01 09")}));
    EXPECT_EQ(m.Count(), 7);
    EXPECT_EQ(m.Far(), 9);
    EXPECT_EQ(m.smallCount(), 0);
    EXPECT_EQ(ToHex(m.ToByteArray()), "08 07 2A 00 A0 01 09") << "unknown fields are not kept";
  }
}

TEST(MessageFormTest, RefusesMalformedInput) {
  struct Case {
    const char* name;
    const char* bytes;
  };
  // Each entry breaks one framing rule. In 4A 02 08 FF 01 the varint could finish with the next
  // byte of the buffer, but that byte lies outside the two-byte record, so the record's end has to
  // stop the read. A zero tag must be told apart from the normal end of input, which is not an
  // error.
  const Case cases[] = {
      {"varint cut off", "08 FF"},
      {"tag cut off", "A0"},
      {"string longer than the input", "22 05 61 62"},
      {"string length cut off", "22"},
      {"record longer than the input", "2A 04 08 01"},
      {"unknown field running past its record", "4A 03 2A 05 08 01 08 01"},
      {"record with a field running past its end", "4A 02 08 FF 01"},
      {"varint of 11 bytes", "08 FF FF FF FF FF FF FF FF FF FF 01"},
      {"zero tag at the start", "00"},
      {"zero tag between fields", "08 01 00 A0 01 01"},
      {"zero tag right after a record", "4A 02 08 01 00"},
      {"zero tag inside a record", "4A 02 00 01"},
      {"zero tag written as two bytes", "80 00"},
      {"tag longer than five bytes", "80 80 80 80 80 01"},
      {"field number zero", "02 00"},
      {"wire type 6", "0E"},
      {"wire type 7", "0F 00"},
      {"end of a group that was not started", "5C"},
      {"group without its end", "5B 08 01"},
      {"group closed by another field's end", "5B 64"},
      {"fixed64 cut off", "59 01 02 03"},
      {"fixed32 cut off", "5D 01"},
      {"negative length", "5A FF FF FF FF 0F"},
      {"record with a negative length", "2A FF FF FF FF 0F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new message for each case keeps fields stored before one fault from reaching the next
    // case.
    AllKinds m;
    EXPECT_THROW(m.ParseFrom(MessageTestBytes::Hex(c.bytes)), InvalidProtocolBufferException);
  }
}

TEST(MessageFormTest, KeepsTheFieldsReadBeforeAFault) {
  AllKinds m;
  // The last byte, 0F, is a tag with wire type 7. Parsing is not rolled back when it throws, so a
  // caller that catches the exception holds a partly filled message.
  EXPECT_THROW(m.ParseFrom(MessageTestBytes::Hex("08 05 30 01 0F")), InvalidProtocolBufferException);
  EXPECT_EQ(m.Count(), 5);
  EXPECT_EQ(m.smallList(), std::vector<int32_t>{1});
}

// Node nested depth deep: each level is "12 <length> <child>".
Bytes Nested(int depth) {
  Bytes bytes = MessageTestBytes::Hex("08 2A");  // the innermost Value 42
  for (int i = 0; i < depth; ++i) {
    Bytes outer = {0x12};
    size_t length = bytes.size();
    // The length is a varint, low seven bits first, with the top bit set on all but the last byte.
    // Length 130 gives 82 and then 01. At depth 64 the outermost child is 128 bytes long, so its
    // length is written as 80 01.
    while (length >= 0x80) {
      outer.push_back(static_cast<uint8_t>(length | 0x80));
      length >>= 7;
    }
    outer.push_back(static_cast<uint8_t>(length));
    outer.insert(outer.end(), bytes.begin(), bytes.end());
    bytes = std::move(outer);
  }
  return bytes;
}

TEST(MessageFormTest, ReadsRecordsNested64DeepAndRefuses65) {
  Node deep;
  deep.ParseFrom(Nested(64));
  const Node* at = &deep;
  for (int i = 0; i < 64; ++i) {
    // The count is asserted before the child is fetched, so a missing level ends the test here
    // rather than in an index error.
    ASSERT_EQ(at->childrenCount(), 1);
    at = &at->GetChildren(0);
  }
  EXPECT_EQ(at->Value(), 42);
  EXPECT_EQ(deep.ToByteArray(), Nested(64));

  // The limit counts records below the top message: 64 are accepted and one more is refused.
  Node tooDeep;
  EXPECT_THROW(tooDeep.ParseFrom(Nested(65)), InvalidProtocolBufferException);
}

TEST(MessageFormTest, GroupsNestedBeyondTheLimitFailWithoutExhaustingTheStack) {
  // Unclosed groups are refused anyway, so the exception alone proves little. With 100000 levels,
  // a reader that recursed without a depth limit would risk overflowing the stack before it
  // reached the end of the input.
  Bytes groups(100000, 0x5B);  // start-group of field 11, never closed
  AllKinds m;
  EXPECT_THROW(m.ParseFrom(groups), InvalidProtocolBufferException);
}

TEST(MessageFormTest, RequiredFieldsAreCheckedOnWriteOnly) {
  AllKinds m;
  m.ParseFrom(MessageTestBytes::Hex("A0 01 01"));  // no Count
  EXPECT_FALSE(m.HasCount());
  EXPECT_EQ(m.Count(), 0);
  EXPECT_FALSE(m.IsInitialized());
  EXPECT_THROW(m.ToByteArray(), InvalidProtocolBufferException);
  // Setting a field to its default value still marks it present, which satisfies the requirement
  // and writes 08 00.
  m.SetCount(0);
  EXPECT_EQ(ToHex(m.ToByteArray()), "08 00 2A 00 A0 01 01");
}

TEST(MessageFormTest, RequiredFieldsOfRecordsCountWhenTheRecordIsPresent) {
  AllKinds absent;
  absent.SetCount(1);
  EXPECT_TRUE(absent.IsInitialized()) << "an absent record is written but not examined";

  AllKinds present = absent;
  // Touching the record through MutableSingle makes it present, and from then on its missing Need
  // blocks the outer message as well.
  present.MutableSingle().SetLabel("no need");
  EXPECT_FALSE(present.IsInitialized());
  EXPECT_THROW(present.ToByteArray(), InvalidProtocolBufferException);

  AllKinds listed = absent;
  listed.AddLeaves(MakeLeaf(1));
  // The incomplete leaf comes second, so a check that looked only at the first element would miss
  // it.
  listed.AddLeaves(Leaf());
  EXPECT_FALSE(listed.IsInitialized());
}

TEST(MessageFormTest, AChangeAfterSizingIsEncoded) {
  AllKinds m;
  m.SetCount(1);
  // Two bytes for Count and two for the empty Single record, 2A 00.
  EXPECT_EQ(m.SerializedSize(), 4);
  const Bytes first = m.ToByteArray();
  EXPECT_EQ(m.ToByteArray(), first) << "an unchanged message encodes the same twice";

  m.SetName("grown");
  EXPECT_EQ(ToHex(m.ToByteArray()), "08 01 22 05 67 72 6F 77 6E 2A 00");

  Leaf& single = m.MutableSingle();
  single.SetNeed(300);
  // Count takes 2 bytes, Name 7 and Single 5, the last being 2A 03 08 AC 02.
  EXPECT_EQ(m.SerializedSize(), 14);
  // The outer message is not told of this change. If ToByteArray reused the size from the last
  // sizing, it would write record length 03 in front of a body that is now six bytes long.
  single.SetLabel("z");  // through a reference held since the last sizing
  EXPECT_EQ(ToHex(m.ToByteArray()), "08 01 22 05 67 72 6F 77 6E 2A 06 08 AC 02 12 01 7A");

  AllKinds back;
  back.ParseFrom(m.ToByteArray());
  EXPECT_EQ(back.Single().Label(), "z");
}

TEST(MessageFormTest, IndexOutsideAListAndAForeignTargetAreErrors) {
  AllKinds m;
  m.AddSmall(1);
  EXPECT_EQ(m.GetSmall(0), 1);
  EXPECT_THROW(m.GetSmall(1), std::out_of_range);
  EXPECT_THROW(m.GetSmall(-1), std::out_of_range);
  EXPECT_THROW(m.GetLeaves(0), std::out_of_range);

  Leaf other;
  const Bytes bytes = MessageTestBytes::Hex("08 01");
  // The stream reads straight from the array without copying it, so bytes has to outlive input.
  google::protobuf::io::CodedInputStream input(bytes.data(), static_cast<int>(bytes.size()));
  // MergeFrom takes its target separately from the object it is called on, and the target must be
  // of that object's own class. A Leaf handed to an AllKinds fails the cast.
  EXPECT_THROW(m.MergeFrom(input, other), std::bad_cast);
}

}  // namespace
