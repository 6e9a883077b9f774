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

protogen::Schema Load(const std::string& body) {
    protogen::Schema schema;
    schema.files.push_back(protogen::SchemaParser("t.proto", kHead + body).Parse());
    protogen::SchemaValidator(schema).Validate();
    return schema;
}

TEST(ProtogenSchemaTest, RefusesSchemasThatCannotBecomeClasses) {
    struct Case {
        const char* name;
        const char* body;
        const char* error;  // expected start of the message, after "t.proto:"
    };
    const Case cases[] = {
        {"message without id", "message A {}\n", "3: message A has no '// @id"},
        {"id on something else", "// @id 1\nenum MessageID { A = 1; }\n", "3: @id must stand"},
        {"id twice", "// @id 1\nmessage A {}\n// @id 1\nmessage B {}\n", "6: @id 1 of B is taken by A"},
        {"field number twice", "// @id 1\nmessage A {\n optional int32 x = 1;\n optional int32 y = 1;\n}\n",
         "6: field number 1 is used twice"},
        {"field number zero", "// @id 1\nmessage A {\n optional int32 x = 0;\n}\n", "5: field number 0 is out of range"},
        {"unknown record", "// @id 1\nmessage A {\n optional B b = 1;\n}\n", "5: unknown record type B"},
        {"unsupported type", "// @id 1\nmessage A {\n optional bool b = 1;\n}\n", "5: type 'bool' is not supported"},
        {"nested message", "// @id 1\nmessage A {\n message B {}\n}\n", "5: nested declarations"},
        {"record holding itself", "// @id 1\nmessage A {\n optional A a = 1;\n}\n", "5: records contain each other"},
        {"records holding each other",
         "// @id 1\nmessage A {\n repeated B b = 1;\n}\n// @id 2\nmessage B {\n optional A a = 1;\n}\n",
         "9: records contain each other: A -> B -> A"},
        {"keyword as field name", "// @id 1\nmessage A {\n optional int32 delete = 1;\n}\n", "5: field delete gives"},
        {"accessors that clash", "// @id 1\nmessage A {\n repeated int32 a = 1;\n optional int32 aList = 2;\n}\n",
         "6: field aList gives the accessor aList, which field a gives too"},
        {"accessor named like the class", "// @id 1\nmessage A {\n optional int32 A = 1;\n}\n", "5: field A gives"},
        {"id missing from MessageID", "enum MessageID { B = 2; }\n// @id 1\nmessage A {}\n",
         "5: @id 1 of A is missing from MessageID"},
        {"field without number", "// @id 1\nmessage A {\n optional int32 x;\n}\n", "5: expected '='"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Load(c.body);
            ADD_FAILURE() << "accepted";
        } catch (const protogen::SchemaError& error) {
            const std::string text = error.what();
            const std::string expected = std::string("t.proto:") + c.error;
            EXPECT_EQ(text.substr(0, expected.size()), expected);
        }
    }
}

TEST(ProtogenSchemaTest, AcceptsARecordListingItselfAndAnIdEnumOfAnotherPackage) {
    protogen::Schema schema;
    schema.files.push_back(protogen::SchemaParser(
        "ids.proto", "syntax = \"proto2\";\npackage t.ids;\nenum MessageID { Gone = -1; Tree = 7; }\n").Parse());
    schema.files.push_back(protogen::SchemaParser(
        "tree.proto", std::string(kHead) + "// @id 7\nmessage Tree {\n repeated Tree kids = 1;\n}\n").Parse());
    ASSERT_NO_THROW(protogen::SchemaValidator(schema).Validate());
    const auto files = protogen::CppGenerator(schema, "gen").Generate();
    ASSERT_EQ(files.count("gen/MessageID.h"), 1u);
    const std::string& ids = files.at("gen/MessageID.h");
    EXPECT_NE(ids.find("namespace t {"), std::string::npos) << "the enum sits beside the classes";
    EXPECT_NE(ids.find("Gone = -1,"), std::string::npos);
    EXPECT_EQ(files.count("gen/Tree.h"), 1u);
    EXPECT_EQ(files.count("gen/tree_messages.cpp"), 1u);
}

}  // namespace
