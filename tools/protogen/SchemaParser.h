#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Schema.h"

namespace protogen {

// Reads one schema file: syntax, package, options, imports, top-level messages each preceded by
// a "// @id <number>" line, their fields each optionally followed on its line by a
// "// @range <Name>" comment, and enumerations. Anything else is refused with its line.
class SchemaParser {
 public:
  SchemaParser(std::string path, std::string text);

  Schema::File Parse();

 private:
  struct Token {
    // Range: a "// @range <Name>" comment, its text the name.
    enum class Kind { Word, Number, Text, Symbol, Range, End } kind = Kind::End;
    std::string text;
    int line = 0;
    bool hasId = false;  // a "// @id" comment stood directly before this token
    long long id = 0;
    int idLine = 0;
  };

  void Tokenize();
  const Token& Peek() const;
  Token Next();
  Token Expect(Token::Kind kind, const char* what);
  void ExpectSymbol(const char* symbol);
  bool AcceptSymbol(const char* symbol);
  // A "@range" comment anywhere but after a field is refused where it stands.
  void RefuseStrayRange() const;
  [[noreturn]] void Fail(int line, const std::string& text) const;

  void ParseMessage(Schema::File& file, const Token& keyword);
  void ParseEnum(Schema::File& file, const Token& keyword);
  void SkipStatement();
  static long long ToNumber(const Token& token, const std::string& path);

  std::string path_;
  std::string text_;
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
};

}  // namespace protogen
