#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace protogen {

// The subset of proto2 the message classes are written in: top-level messages with scalar,
// string and record fields, and one enumeration of message ids.
class Schema {
 public:
  enum class Label { Required, Optional, Repeated };
  enum class Scalar { Int32, Int64, UInt64, String, Record };

  struct Field {
    Label label = Label::Optional;
    Scalar type = Scalar::Int32;
    std::string recordName;  // set when type is Record
    std::string name;
    int32_t number = 0;
    int line = 0;
    // A "// @range <Name>" comment after the field on its line: the reader refuses a value
    // outside base::Ranges::k<Name>. Empty: any value.
    std::string range;
  };

  struct Message {
    std::string name;
    // An "@id" comment above the message, if any: only checked against MessageID, which
    // alone gives the class its id.
    int32_t statedId = 0;
    bool hasStatedId = false;
    int statedIdLine = 0;
    std::vector<Field> fields;  // sorted by number once parsed
    std::string file;
    int line = 0;
  };

  struct EnumValue {
    std::string name;
    int32_t value = 0;
    int line = 0;
  };

  struct Enum {
    std::string name;
    std::vector<EnumValue> values;
    std::string file;
    int line = 0;
  };

  struct File {
    std::string path;
    std::string stem;  // file name without folder and extension
    std::string package;
    std::vector<std::string> imports;
    std::vector<Message> messages;
    std::vector<Enum> enums;
  };

  std::vector<File> files;

  const Message* FindMessage(const std::string& name) const;
  // The MessageID enumeration, the one list of message ids; null when there is none.
  const Enum* IdTable() const;
  // The id MessageID gives that class; the validator makes sure every message has one.
  int32_t IdOf(const std::string& messageName) const;
  // The package of the messages; a file that holds only the id enumeration may name another
  // package (its names would clash with the classes in some tools), but the enumeration is
  // generated beside the classes.
  std::string Package() const;
};

}  // namespace protogen
