/*
 * Checks a parsed schema in several passes and throws a SchemaError, carrying a file and line, at
 * the first rule it finds broken; returning normally means every check passed. Validate() first
 * settles packages and message names across all files, then looks at the fields of each message,
 * then at how records contain one another, and last at the ids. The order matters, because the
 * walk over records follows references that the field pass has already resolved. Nothing is
 * changed in the schema, and each pass keeps its bookkeeping in local maps and sets.
 */
#include "SchemaValidator.h"

#include <cctype>
#include <map>
#include <set>
#include <vector>

#include "SchemaError.h"

namespace protogen {

namespace {

const std::set<std::string>& CppKeywords() {
  // Built on the first call and kept for the whole run. The last two entries, final and override,
  // are ordinary identifiers to C++ outside certain positions, but are refused here as well.
  static const std::set<std::string> words = {
      "alignas",     "alignof",   "and",        "and_eq",    "asm",      "auto",         "bitand",
      "bitor",       "bool",      "break",      "case",      "catch",    "char",         "char8_t",
      "char16_t",    "char32_t",  "class",      "compl",     "concept",  "const",        "consteval",
      "constexpr",   "constinit", "const_cast", "continue",  "co_await", "co_return",    "co_yield",
      "decltype",    "default",   "delete",     "do",        "double",   "dynamic_cast", "else",
      "enum",        "explicit",  "export",     "extern",    "false",    "float",        "for",
      "friend",      "goto",      "if",         "inline",    "int",      "long",         "mutable",
      "namespace",   "new",       "noexcept",   "not",       "not_eq",   "nullptr",      "operator",
      "or",          "or_eq",     "private",    "protected", "public",   "register",     "reinterpret_cast",
      "requires",    "return",    "short",      "signed",    "sizeof",   "static",       "static_assert",
      "static_cast", "struct",    "switch",     "template",  "this",     "thread_local", "throw",
      "true",        "try",       "typedef",    "typeid",    "typename", "union",        "unsigned",
      "using",       "virtual",   "void",       "volatile",  "wchar_t",  "while",        "xor",
      "xor_eq",      "final",     "override"};
  return words;
}

// Accepts names such as "_x" and "_", and refuses "", "9a", "_Ab" and "a__b". Keywords pass, so
// callers test for those separately.
bool IsIdentifier(const std::string& name) {
  // The cast matters because the cctype functions are undefined for negative values other than
  // EOF, which a plain char can hold for bytes above 127.
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) != 0) {
    return false;
  }
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') {
      return false;
    }
  }
  // Leading underscore plus capital and double underscores belong to the implementation.
  return !(name.size() > 1 && name[0] == '_' &&
           (std::isupper(static_cast<unsigned char>(name[1])) != 0 || name[1] == '_')) &&
         name.find("__") == std::string::npos;
}

// The name must not be empty. ValidateMessage() meets this by running IsIdentifier() on the field
// name first. A leading underscore stays as it is.
std::string Capitalised(std::string name) {
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

}  // namespace

// Only a reference is kept, so the schema must outlive the validator.
SchemaValidator::SchemaValidator(const Schema& schema) : schema_(schema) {}

// Serves message names as well as accessors, and includes the C++ keywords. The match is on the
// whole name and on case: "has_" blocks just that name, which a singular field called "has" would
// produce as its storage.
bool SchemaValidator::IsReservedName(const std::string& name) {
  static const std::set<std::string> reserved = {
      "IsInitialized",     "MergeFrom",         "WriteTo",    "SerializedSize", "ToByteArray", "ParseFrom",
      "CreatePacket",      "getMessageID",      "ReadFields", "ComputeSize",    "CachedSize",  "WriteFields",
      "WriteSizedToArray", "PacketDistributed", "std",        "google",         "kelgame",     "has_",
      "cachedSize_",       "int32_t",           "int64_t",    "uint32_t",       "uint64_t",    "size_t",
      "MessageID",         "MessageFactory"};
  return reserved.count(name) != 0 || CppKeywords().count(name) != 0;
}

void SchemaValidator::Validate() const {
  if (schema_.files.empty()) {
    return;
  }
  // The schema's single package, which each file that declares messages has to share. A file
  // without messages may differ, for instance one holding just the enumeration.
  const std::string package = schema_.Package();
  std::map<std::string, const Schema::Message*> names;
  for (const Schema::File& file : schema_.files) {
    if (!file.messages.empty() && file.package != package) {
      throw SchemaError(file.path, 1, "package " + file.package + " differs from " + package);
    }
    for (const Schema::Message& message : file.messages) {
      if (!IsIdentifier(message.name) || IsReservedName(message.name)) {
        throw SchemaError(message.file, message.line, "'" + message.name + "' cannot name a class");
      }
      // Message names are unique over all files together, not per file. A failed emplace leaves
      // the earlier entry in place, so the error can point to the first declaration.
      const auto [it, fresh] = names.emplace(message.name, &message);
      if (!fresh) {
        throw SchemaError(message.file, message.line,
                          "message " + message.name + " is declared twice (first at " + it->second->file + ":" +
                              std::to_string(it->second->line) + ")");
      }
    }
  }
  for (const Schema::File& file : schema_.files) {
    for (const Schema::Message& message : file.messages) {
      ValidateMessage(message);
    }
  }
  ValidateRecordGraph();
  ValidateIds();
}

// Collects every name the fields would add to the class, so clashes surface here with the schema
// line instead of as C++ errors in the generated code.
void SchemaValidator::ValidateMessage(const Schema::Message& message) const {
  std::set<int32_t> numbers;
  std::map<std::string, std::string> accessors;  // accessor name -> field that made it
  // Registers one generated name for a field. A C++ member cannot share its class's name, hence
  // the comparison with message.name. For example, a repeated field item claims itemCount, so a
  // later singular field itemCount is refused with item named as the other source.
  const auto claim = [&](const std::string& accessor, const Schema::Field& field) {
    if (IsReservedName(accessor) || accessor == message.name) {
      throw SchemaError(
          message.file, field.line,
          "field " + field.name + " gives the accessor " + accessor + ", a name the class needs for itself");
    }
    const auto [it, fresh] = accessors.emplace(accessor, field.name);
    if (!fresh) {
      throw SchemaError(
          message.file, field.line,
          "field " + field.name + " gives the accessor " + accessor + ", which field " + it->second + " gives too");
    }
  };
  for (const Schema::Field& field : message.fields) {
    if (!IsIdentifier(field.name)) {
      throw SchemaError(message.file, field.line, "'" + field.name + "' cannot name a field");
    }
    // Both ends are inclusive, and the block from 19000 to 19999 is cut out: 18999 and 20000 pass,
    // 19000 does not. These are the limits Protocol Buffers sets.
    if (field.number < 1 || field.number > 536870911 || (field.number >= 19000 && field.number <= 19999)) {
      throw SchemaError(message.file, field.line, "field number " + std::to_string(field.number) + " is out of range");
    }
    if (!numbers.insert(field.number).second) {
      throw SchemaError(message.file, field.line, "field number " + std::to_string(field.number) + " is used twice");
    }
    if (!field.range.empty() && field.type != Schema::Scalar::Int32) {
      throw SchemaError(message.file, field.line,
                        "field " + field.name + " has @range " + field.range + ", which only an int32 field may have");
    }
    if (!field.range.empty() && !IsIdentifier(field.range)) {
      throw SchemaError(message.file, field.line, "'" + field.range + "' cannot name a range");
    }
    // ValidateRecordGraph() dereferences the result of the same lookup without a test, so it
    // relies on this check having passed for every message.
    if (field.type == Schema::Scalar::Record && schema_.FindMessage(field.recordName) == nullptr) {
      throw SchemaError(message.file, field.line, "unknown record type " + field.recordName);
    }
    // The bare field name is not claimed for a repeated field. A repeated field called class is
    // therefore accepted, giving classList, classCount, GetClass, AddClass and class_, while a
    // singular one is refused.
    if (field.label == Schema::Label::Repeated) {
      claim(field.name + "List", field);
      claim(field.name + "Count", field);
      // Capitalising can merge two names that differ otherwise: repeated fields item and Item both
      // give GetItem, and the second is refused.
      claim("Get" + Capitalised(field.name), field);
      claim("Add" + Capitalised(field.name), field);
      // Member storage and the parameter of Add.
      claim(field.name + "_", field);
    } else {
      claim(field.name, field);
      claim("Has" + field.name, field);
      claim("Set" + field.name, field);
      if (field.type == Schema::Scalar::Record) {
        claim("Mutable" + field.name, field);
      }
      claim(field.name + "_", field);
    }
  }
}

void SchemaValidator::ValidateRecordGraph() const {
  // Every record field is written even when absent, so a record reachable from itself
  // through singular fields would have an endless encoding. A record may list itself in a
  // repeated field; other cycles would need headers that include each other.
  enum class Mark { None, Open, Done };
  // Looking up a name not yet present inserts None, the zero enumerator, so no message needs to be
  // entered beforehand.
  std::map<std::string, Mark> marks;
  // Holds the names of the Open records, from the starting message down to the current one.
  std::vector<std::string> path;
  // Depth-first walk. The lambda receives itself as self because it cannot name itself, and the
  // explicit void return type is what allows the recursive call inside its own body.
  const auto visit = [&](const auto& self, const Schema::Message& message) -> void {
    marks[message.name] = Mark::Open;
    path.push_back(message.name);
    for (const Schema::Field& field : message.fields) {
      if (field.type != Schema::Scalar::Record) {
        continue;
      }
      if (field.recordName == message.name && field.label == Schema::Label::Repeated) {
        continue;
      }
      const Schema::Message* target = schema_.FindMessage(field.recordName);
      const Mark mark = marks[target->name];
      // An Open target is still on the path, so this field closes a cycle. With A holding B and B
      // holding A, the walk from A reports "A -> B -> A". Repeated fields count too, unless a
      // record lists itself.
      if (mark == Mark::Open) {
        std::string cycle;
        for (const std::string& name : path) {
          cycle += name + " -> ";
        }
        throw SchemaError(message.file, field.line, "records contain each other: " + cycle + target->name);
      }
      // A Done target was already explored without finding a cycle, so it is not walked again and
      // each message is visited once.
      if (mark == Mark::None) {
        self(self, *target);
      }
    }
    path.pop_back();
    marks[message.name] = Mark::Done;
  };
  for (const Schema::File& file : schema_.files) {
    for (const Schema::Message& message : file.messages) {
      // Starting from every unvisited message also covers records that no other message refers to.
      if (marks[message.name] == Mark::None) {
        visit(visit, message);
      }
    }
  }
}

void SchemaValidator::ValidateIds() const {
  // Stays null when no file declares the enumeration.
  const Schema::Enum* messageIds = nullptr;
  for (const Schema::File& file : schema_.files) {
    for (const Schema::Enum& e : file.enums) {
      if (e.name != "MessageID") {
        throw SchemaError(e.file, e.line, "only the enumeration MessageID is supported");
      }
      if (messageIds != nullptr) {
        throw SchemaError(e.file, e.line, "MessageID is declared twice");
      }
      messageIds = &e;
    }
  }
  std::map<std::string, const Schema::EnumValue*> byName;
  std::set<int32_t> values;
  if (messageIds != nullptr) {
    for (const Schema::EnumValue& value : messageIds->values) {
      if (!IsIdentifier(value.name) || CppKeywords().count(value.name) != 0) {
        throw SchemaError(messageIds->file, value.line, "'" + value.name + "' cannot name an id");
      }
      // Unique names let a message find exactly one entry, and the next check keeps two names from
      // sharing a value.
      if (!byName.emplace(value.name, &value).second) {
        throw SchemaError(messageIds->file, value.line, "id name " + value.name + " is used twice");
      }
      if (!values.insert(value.value).second) {
        throw SchemaError(messageIds->file, value.line, "id " + std::to_string(value.value) + " is named twice");
      }
    }
  }
  // MessageID alone gives each class its id, by the class's name; a class it does not name
  // would have none, and an @id comment that says otherwise shows a name swapped or stale.
  for (const Schema::File& file : schema_.files) {
    // The check runs from messages to entries only, so an entry that matches no message is
    // accepted.
    for (const Schema::Message& message : file.messages) {
      const auto entry = byName.find(message.name);
      if (entry == byName.end()) {
        throw SchemaError(message.file, message.line, "message " + message.name + " has no entry in MessageID");
      }
      // A message without a stated id skips the comparison. messageIds cannot be null here, since
      // without the enumeration byName is empty and the lookup above has already thrown.
      if (message.hasStatedId && message.statedId != entry->second->value) {
        throw SchemaError(message.file, message.statedIdLine,
                          "@id " + std::to_string(message.statedId) + " of " + message.name +
                              " disagrees with MessageID, which gives it " + std::to_string(entry->second->value) +
                              " at " + messageIds->file + ":" + std::to_string(entry->second->line));
      }
    }
  }
}

}  // namespace protogen
