// The generator refuses schemas it cannot turn into working classes, naming file and line.
#include <gtest/gtest.h>

#include <string>

#include "CppGenerator.h"
#include "Schema.h"
#include "SchemaError.h"
#include "SchemaParser.h"
#include "SchemaValidator.h"

namespace {

const char* kHead = "syntax = \"proto2\";\npackage t;\n";

// Parses one body as t.proto and validates it. A SchemaError from either step passes through to
// the caller, so a schema that is returned has passed both.
protogen::Schema Load(const std::string& body) {
  protogen::Schema schema;
  schema.files.push_back(protogen::SchemaParser("t.proto", kHead + body).Parse());
  protogen::SchemaValidator(schema).Validate();
  return schema;
}

// Runs each broken body through Load and holds the start of the SchemaError's text against the
// case. Whether the parser or the validator refused it makes no difference; the line and the
// reason do.
TEST(ProtogenSchemaTest, RefusesSchemasThatCannotBecomeClasses) {
  struct Case {
    const char* name;
    const char* body;
    const char* error;  // expected start of the message, after "t.proto:"
  };
  const Case cases[] = {
      {"message without an id", "message A {}\n", "3: message A has no entry in MessageID"},
      {"message the table does not name", "enum MessageID { B = 2; }\nmessage A {}\n",
       "4: message A has no entry in MessageID"},
      {"two names swapped against the table",
       "enum MessageID { A = 1; B = 2; }\n// @id 2\nmessage A {}\n// @id 1\nmessage B {}\n",
       "4: @id 2 of A disagrees with MessageID, which gives it 1 at t.proto:3"},
      {"id on something else", "// @id 1\nenum MessageID { A = 1; }\n", "3: @id must stand"},
      {"id named twice", "enum MessageID { A = 1; B = 1; }\nmessage A {}\nmessage B {}\n", "3: id 1 is named twice"},
      {"field number twice", "message A {\n optional int32 x = 1;\n optional int32 y = 1;\n}\n",
       "5: field number 1 is used twice"},
      {"field number zero", "message A {\n optional int32 x = 0;\n}\n", "4: field number 0 is out of range"},
      {"unknown record", "message A {\n optional B b = 1;\n}\n", "4: unknown record type B"},
      {"unsupported type", "message A {\n optional bool b = 1;\n}\n", "4: type 'bool' is not supported"},
      {"nested message", "message A {\n message B {}\n}\n", "4: nested declarations"},
      {"record holding itself", "message A {\n optional A a = 1;\n}\n", "4: records contain each other"},
      {"records holding each other", "message A {\n repeated B b = 1;\n}\nmessage B {\n optional A a = 1;\n}\n",
       "7: records contain each other: A -> B -> A"},
      {"keyword as field name", "message A {\n optional int32 delete = 1;\n}\n", "4: field delete gives"},
      {"accessors that clash", "message A {\n repeated int32 a = 1;\n optional int32 aList = 2;\n}\n",
       "5: field aList gives the accessor aList, which field a gives too"},
      {"accessor named like the class", "message A {\n optional int32 A = 1;\n}\n", "4: field A gives"},
      {"field without number", "message A {\n optional int32 x;\n}\n", "4: expected '='"},
      {"range on a field that is not int32", "message A {\n optional int64 x = 1;  // @range Money\n}\n",
       "4: field x has @range Money, which only an int32 field may have"},
      {"range without its name", "message A {\n optional int32 x = 1;  // @range\n}\n",
       "4: @range needs one range name"},
      {"range that is no name", "message A {\n optional int32 x = 1;  // @range 9s\n}\n",
       "4: '9s' cannot name a range"},
      {"range on a line of its own", "message A {\n optional int32 x = 1;\n // @range Money\n}\n",
       "5: @range Money must follow a field's ';' on the field's line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Load(c.body);
      // Reached only when Load did not throw. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted";
    } catch (const protogen::SchemaError& error) {
      const std::string text = error.what();
      const std::string expected = std::string("t.proto:") + c.error;
      // Compares only as much of the text as the case gives, so a case may leave out the end of
      // the wording. A shorter text is simply unequal, since substr takes what there is.
      EXPECT_EQ(text.substr(0, expected.size()), expected);
    }
  }
}

// A field's range is held against the value as it is read, the field named for the error, and
// is shown with the field's schema line.
TEST(ProtogenSchemaTest, AFieldsRangeIsCheckedAsItsValueIsRead) {
  // The three fields cover an optional field with a range, a repeated one with a range and one
  // without. Each @range follows the ';' on its field's own line, as the parser demands.
  protogen::Schema schema = Load(
      "enum MessageID { A = 5; }\nmessage A {\n optional int32 gold = 1;  // @range Money\n repeated int32 levels = 2; "
      " "
      "// @range CardLevel\n optional int32 kind = 3;\n}\n");
  // Maps each path to its generated text. at() throws for a path that was not generated, which
  // fails the test.
  const auto files = protogen::CppGenerator(schema, "gen").Generate();
  const std::string& source = files.at("gen/t_messages.cpp");
  // The range name gets the prefix k, so Money becomes kMoney, and "A.gold" joins the class and
  // the field.
  EXPECT_NE(source.find("ReadInt32In(input, ::base::Ranges::kMoney, \"A.gold\")"), std::string::npos) << source;
  EXPECT_NE(source.find("ReadInt32In(input, ::base::Ranges::kCardLevel, \"A.levels\")"), std::string::npos) << source;
  EXPECT_NE(source.find("kind_ = ::CodedWire::ReadInt32(input);"), std::string::npos) << source;
  EXPECT_NE(files.at("gen/A.h").find("// optional int32 gold = 1;  // @range Money"), std::string::npos);
}

// A repeated field of the record's own type is accepted where an optional one is refused. Validate
// runs once both files are in, because Tree's id, 7, stands in the other file.
TEST(ProtogenSchemaTest, AcceptsARecordListingItselfAndTakesItsIdFromAnIdEnumOfAnotherPackageAndSaysWhereItCameFrom) {
  protogen::Schema schema;
  schema.files.push_back(
      protogen::SchemaParser("ids.proto",
                             "syntax = \"proto2\";\npackage t.ids;\nenum MessageID { Gone = -1; Tree = 7; }\n")
          .Parse());
  // kHead is made a std::string first, as two C strings cannot be joined with +.
  schema.files.push_back(
      protogen::SchemaParser("tree.proto", std::string(kHead) + "message Tree {\n repeated Tree kids = 1;\n}\n")
          .Parse());
  ASSERT_NO_THROW(protogen::SchemaValidator(schema).Validate());
  const auto files = protogen::CppGenerator(schema, "gen").Generate();
  ASSERT_EQ(files.count("gen/MessageID.h"), 1u);
  const std::string& ids = files.at("gen/MessageID.h");
  EXPECT_NE(ids.find("namespace t {"), std::string::npos) << "the enum sits beside the classes";
  EXPECT_NE(ids.find("Gone = -1,"), std::string::npos);
  EXPECT_NE(ids.find("case -1: return \"Gone\";"), std::string::npos) << "each member's name for the log lines";
  ASSERT_EQ(files.count("gen/Tree.h"), 1u);
  // Each generated file names its schema file; the class its line, each field its schema line.
  const std::string& header = files.at("gen/Tree.h");
  EXPECT_NE(header.find("from tree.proto;"), std::string::npos) << header;
  EXPECT_NE(header.find("// Message 7, from tree.proto line 3."), std::string::npos) << header;
  EXPECT_NE(header.find("    // repeated Tree kids = 1;\n    const std::vector<Tree>& kidsList()"), std::string::npos)
      << header;
  ASSERT_EQ(files.count("gen/tree_messages.cpp"), 1u);
  const std::string& source = files.at("gen/tree_messages.cpp");
  EXPECT_NE(source.find("from tree.proto;"), std::string::npos);
  // The tag of field 1 with wire type 2 (length-delimited) is 1 << 3 | 2 = 10.
  EXPECT_NE(source.find("case 10:  // repeated Tree kids = 1;"), std::string::npos) << source;
  // The class's id, the factory's range and its list of ids all come from the table.
  const std::string& factory = files.at("gen/MessageFactory.h");
  // Gone has an id but no message, so it is not counted, and the range below runs from 7 to 7
  // instead of starting at -1.
  EXPECT_NE(factory.find("kClassCount = 1;"), std::string::npos) << factory;
  EXPECT_NE(factory.find("kFirstId = 7;"), std::string::npos) << factory;
  EXPECT_NE(factory.find("kLastId = 7;"), std::string::npos) << factory;
  EXPECT_NE(files.at("gen/MessageFactory.cpp").find("case 7: return std::make_unique<Tree>()"), std::string::npos);
}

}  // namespace
