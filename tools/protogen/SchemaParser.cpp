/*
 * Turns the text of one schema file into a Schema::File, or throws SchemaError at the first fault.
 * Parse runs Tokenize over the whole text, then walks the token list through pos_ and hands
 * message and enum bodies to their own methods. Two kinds of comment carry meaning: an @id is
 * attached to the ordinary token after it, while an @range becomes a token of its own. The list
 * closes with an End token, so looking at the current token needs no bounds test.
 */
#include "SchemaParser.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <utility>

#include "SchemaError.h"

namespace protogen {

namespace {

// The dot counts as part of a word, so a qualified name such as "a.b.Item" is one token. The cast
// is needed because isalnum is undefined for negative char values.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.'; }

}  // namespace

SchemaParser::SchemaParser(std::string path, std::string text) : path_(std::move(path)), text_(std::move(text)) {}

// Does not return, and callers rely on that: they go on after the call as if the fault were ruled
// out.
void SchemaParser::Fail(int line, const std::string& text) const { throw SchemaError(path_, line, text); }

// One pass over the text, in which each branch moves i past what it read. The pending variables
// hold an @id until the next ordinary token takes it.
void SchemaParser::Tokenize() {
  int line = 1;
  bool pendingId = false;
  long long pendingValue = 0;
  int pendingLine = 0;
  std::size_t i = 0;
  const std::size_t n = text_.size();
  while (i < n) {
    const char c = text_[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      ++i;
    } else if (c == '/' && i + 1 < n && text_[i + 1] == '/') {
      // Without a final line break find gives npos, which min turns into the end of the text. The
      // line break itself is left for the next round, which counts it.
      const std::size_t end = std::min(text_.find('\n', i), n);
      std::string comment = text_.substr(i + 2, end - i - 2);
      const std::size_t at = comment.find_first_not_of(" \t");
      if (at != std::string::npos && comment.compare(at, 6, "@range") == 0) {
        std::string name = comment.substr(at + 6);
        // When only blanks follow, npos erases the whole name; below, npos + 1 wraps to 0, which
        // does no harm to an empty string. The second trim also drops the '\r' of a Windows line
        // end.
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t\r") + 1);
        if (name.empty() || name.find_first_of(" \t") != std::string::npos) {
          Fail(line, "@range needs one range name, found '" + name + "'");
        }
        // The range keeps its place in the token list so that ParseMessage can tell whether it
        // follows a field's ';'.
        Token range;
        range.kind = Token::Kind::Range;
        range.text = name;
        range.line = line;
        tokens_.push_back(std::move(range));
      } else if (at != std::string::npos && comment.compare(at, 3, "@id") == 0) {
        std::string rest = comment.substr(at + 3);
        rest.erase(0, rest.find_first_not_of(" \t"));
        rest.erase(rest.find_last_not_of(" \t\r") + 1);
        Token number;
        number.kind = Token::Kind::Number;
        number.text = rest;
        number.line = line;
        // Only looks at the characters used: "1-2" passes here and is refused by ToNumber.
        if (rest.empty() || rest.find_first_not_of("-0123456789") != std::string::npos) {
          Fail(line, "@id needs a number, found '" + rest + "'");
        }
        // Still set only when no ordinary token has come since the last @id.
        if (pendingId) {
          Fail(line, "two @id lines before one message");
        }
        pendingId = true;
        pendingValue = ToNumber(number, path_);
        pendingLine = line;
      }
      i = end;
    } else if (c == '/' && i + 1 < n && text_[i + 1] == '*') {
      const std::size_t end = text_.find("*/", i + 2);
      if (end == std::string::npos) {
        Fail(line, "unterminated comment");
      }
      // i jumps over the comment, so its line breaks are counted here; otherwise later errors
      // would name lines too far up.
      line += static_cast<int>(
          std::count(text_.begin() + static_cast<long>(i), text_.begin() + static_cast<long>(end), '\n'));
      i = end + 2;
    } else {
      Token token;
      token.line = line;
      // id and idLine are copied even when no @id is pending and may then hold an earlier one's
      // values, so hasId has to be tested first.
      token.hasId = pendingId;
      token.id = pendingValue;
      token.idLine = pendingLine;
      pendingId = false;
      if (c == '"' || c == '\'') {
        const std::size_t end = text_.find(c, i + 1);
        // The string must close with the quote that opened it and on the same line. If no line
        // break follows, find gives npos, which is above end, so a string on the last line passes.
        if (end == std::string::npos || text_.find('\n', i) < end) {
          Fail(line, "unterminated string");
        }
        token.kind = Token::Kind::Text;
        token.text = text_.substr(i + 1, end - i - 1);
        i = end + 1;
      } else if (std::isdigit(static_cast<unsigned char>(c)) != 0 ||
                 (c == '-' && i + 1 < n && std::isdigit(static_cast<unsigned char>(text_[i + 1])) != 0)) {
        std::size_t end = i + 1;
        // Letters are taken in as well, so "12abc" or "0x10" stays one token that ToNumber refuses
        // whole instead of becoming a number and a word.
        while (end < n && std::isalnum(static_cast<unsigned char>(text_[end])) != 0) {
          ++end;
        }
        token.kind = Token::Kind::Number;
        token.text = text_.substr(i, end - i);
        i = end;
      } else if (IsWordChar(c)) {
        std::size_t end = i;
        while (end < n && IsWordChar(text_[end])) {
          ++end;
        }
        token.kind = Token::Kind::Word;
        token.text = text_.substr(i, end - i);
        i = end;
      } else if (std::strchr("{}=;[](),<>", c) != nullptr) {
        token.kind = Token::Kind::Symbol;
        token.text = std::string(1, c);
        ++i;
      } else {
        Fail(line, std::string("unexpected character '") + c + "'");
      }
      tokens_.push_back(std::move(token));
    }
  }
  // An @id that is still waiting when the text ends is reported at its own line, not at the last
  // one.
  if (pendingId) {
    Fail(pendingLine, "@id without a message after it");
  }
  // Carries the last line, so an error about a text that stops too early points there.
  Token end;
  end.line = line;
  tokens_.push_back(end);
}

// Needs Tokenize to have run. The reference leads into tokens_, so it stays good after Next, which
// moves only pos_.
const SchemaParser::Token& SchemaParser::Peek() const { return tokens_[pos_]; }

// Stays on End however often it is called, so pos_ cannot run off the list.
SchemaParser::Token SchemaParser::Next() {
  Token token = tokens_[pos_];
  if (token.kind != Token::Kind::End) {
    ++pos_;
  }
  return token;
}

// A range token would fail the callers' own tests anyway; looking for it first gives an error that
// says where @range belongs.
void SchemaParser::RefuseStrayRange() const {
  const Token& token = Peek();
  if (token.kind == Token::Kind::Range) {
    Fail(token.line, "@range " + token.text + " must follow a field's ';' on the field's line");
  }
}

// The text in what goes only into the error; kind alone decides.
SchemaParser::Token SchemaParser::Expect(Token::Kind kind, const char* what) {
  RefuseStrayRange();
  const Token& token = Peek();
  if (token.kind != kind) {
    Fail(token.line, std::string("expected ") + what + ", found '" + token.text + "'");
  }
  return Next();
}

void SchemaParser::ExpectSymbol(const char* symbol) {
  RefuseStrayRange();
  const Token& token = Peek();
  if (token.kind != Token::Kind::Symbol || token.text != symbol) {
    Fail(token.line, std::string("expected '") + symbol + "', found '" + token.text + "'");
  }
  Next();
}

// A mismatch leaves pos_ where it was, so the caller can try something else. This suits optional
// symbols and the closing brace of a loop.
bool SchemaParser::AcceptSymbol(const char* symbol) {
  const Token& token = Peek();
  if (token.kind == Token::Kind::Symbol && token.text == symbol) {
    Next();
    return true;
  }
  return false;
}

long long SchemaParser::ToNumber(const Token& token, const std::string& path) {
  const std::string& text = token.text;
  const bool negative = !text.empty() && text[0] == '-';
  const std::string digits = negative ? text.substr(1) : text;
  // Ten digits are enough for a 32-bit value and keep stoll from overflowing. "2147483648" passes
  // here and is refused by the range test below, while "-2147483648" passes both.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 10) {
    throw SchemaError(path, token.line, "'" + text + "' is not a decimal number");
  }
  long long value = std::stoll(digits);
  value = negative ? -value : value;
  if (value < INT32_MIN || value > INT32_MAX) {
    throw SchemaError(path, token.line, "'" + text + "' does not fit in 32 bits");
  }
  return value;
}

// Takes the ';' too. The test for End is needed because Next does not move there, and a missing
// ';' would loop forever.
void SchemaParser::SkipStatement() {
  while (Peek().kind != Token::Kind::End && !AcceptSymbol(";")) {
    Next();
  }
}

// Good for one call per object: nothing clears tokens_ or sets pos_ back, so a second call would
// start at the End token and fail for want of a syntax line.
Schema::File SchemaParser::Parse() {
  Tokenize();
  Schema::File file;
  file.path = path_;
  // Without a '/' npos + 1 is 0 and the whole path is used. The stem is cut at the first dot:
  // "protos/login.v1.proto" gives "login".
  std::string stem = path_.substr(path_.find_last_of('/') + 1);
  file.stem = stem.substr(0, stem.find('.'));
  bool sawSyntax = false;
  while (Peek().kind != Token::Kind::End) {
    const Token keyword = Expect(Token::Kind::Word, "a declaration");
    // Points at the @id's own line, which may lie above the keyword's.
    if (keyword.hasId && keyword.text != "message") {
      Fail(keyword.idLine, "@id must stand directly above a message");
    }
    if (keyword.text == "syntax") {
      ExpectSymbol("=");
      const Token value = Expect(Token::Kind::Text, "the syntax name");
      if (value.text != "proto2") {
        Fail(value.line, "only proto2 schemas are supported");
      }
      ExpectSymbol(";");
      sawSyntax = true;
    } else if (keyword.text == "package") {
      file.package = Expect(Token::Kind::Word, "a package name").text;
      ExpectSymbol(";");
    } else if (keyword.text == "import") {
      file.imports.push_back(Expect(Token::Kind::Text, "a file name").text);
      ExpectSymbol(";");
    } else if (keyword.text == "option") {
      SkipStatement();
    } else if (keyword.text == "message") {
      ParseMessage(file, keyword);
    } else if (keyword.text == "enum") {
      ParseEnum(file, keyword);
    } else {
      Fail(keyword.line, "unsupported declaration '" + keyword.text + "'");
    }
  }
  if (!sawSyntax) {
    Fail(1, "missing 'syntax = \"proto2\";'");
  }
  if (file.package.empty()) {
    Fail(1, "missing package");
  }
  return file;
}

// Reads from the name to the closing brace; the keyword is already taken and is passed in for its
// line and @id.
void SchemaParser::ParseMessage(Schema::File& file, const Token& keyword) {
  Schema::Message message;
  message.name = Expect(Token::Kind::Word, "a message name").text;
  message.file = path_;
  message.line = keyword.line;
  message.hasStatedId = keyword.hasId;
  // ToNumber has kept the value within 32 bits, so the cast loses nothing. It has meaning only
  // when hasStatedId is true.
  message.statedId = static_cast<int32_t>(keyword.id);
  message.statedIdLine = keyword.idLine;
  ExpectSymbol("{");
  while (!AcceptSymbol("}")) {
    const Token label = Expect(Token::Kind::Word, "a field label");
    Schema::Field field;
    field.line = label.line;
    if (label.text == "required") {
      field.label = Schema::Label::Required;
    } else if (label.text == "optional") {
      field.label = Schema::Label::Optional;
    } else if (label.text == "repeated") {
      field.label = Schema::Label::Repeated;
    } else if (label.text == "message" || label.text == "enum") {
      Fail(label.line, "nested declarations are not supported; declare " + label.text + "s at the top level");
    } else {
      Fail(label.line, "expected required, optional or repeated, found '" + label.text + "'");
    }
    const Token type = Expect(Token::Kind::Word, "a field type");
    if (type.text == "int32") {
      field.type = Schema::Scalar::Int32;
    } else if (type.text == "int64") {
      field.type = Schema::Scalar::Int64;
    } else if (type.text == "uint64") {
      field.type = Schema::Scalar::UInt64;
    } else if (type.text == "string") {
      field.type = Schema::Scalar::String;
    } else if (type.text == "bool" || type.text == "bytes" || type.text == "float" || type.text == "double" ||
               type.text == "uint32" || type.text == "sint32" || type.text == "sint64" || type.text == "fixed32" ||
               type.text == "fixed64" || type.text == "sfixed32" || type.text == "sfixed64" || type.text == "group") {
      // These types are named one by one because the branch below takes any other word for a
      // record name.
      Fail(type.line, "type '" + type.text + "' is not supported");
    } else {
      field.type = Schema::Scalar::Record;
      field.recordName = type.text;
      const std::string prefix = file.package + ".";
      // In package "game" the type "game.Item" becomes "Item", while "other.Item" keeps its dot
      // and is refused next. The package statement must stand above such a message, or the prefix
      // is not known yet.
      if (field.recordName.rfind(prefix, 0) == 0) {
        field.recordName.erase(0, prefix.size());
      }
      if (field.recordName.find('.') != std::string::npos) {
        Fail(type.line, "record type '" + type.text + "' is outside the package");
      }
    }
    field.name = Expect(Token::Kind::Word, "a field name").text;
    ExpectSymbol("=");
    const Token number = Expect(Token::Kind::Number, "a field number");
    field.number = static_cast<int32_t>(ToNumber(number, path_));
    if (AcceptSymbol("[")) {
      Fail(number.line, "field options are not supported");
    }
    ExpectSymbol(";");
    // The ';' just read is at pos_ - 1. A range on a later line is left in place, and the next
    // Expect refuses it as stray.
    if (Peek().kind == Token::Kind::Range && Peek().line == tokens_[pos_ - 1].line) {
      field.range = Next().text;
    }
    message.fields.push_back(std::move(field));
  }
  // Numbers 3, 1, 2 come out as 1, 2, 3. Being stable, the sort leaves fields with equal numbers
  // in text order; they are not refused here.
  std::stable_sort(message.fields.begin(), message.fields.end(),
                   [](const Schema::Field& a, const Schema::Field& b) { return a.number < b.number; });
  file.messages.push_back(std::move(message));
}

// Works like ParseMessage, but the values stay in the order of the text.
void SchemaParser::ParseEnum(Schema::File& file, const Token& keyword) {
  Schema::Enum result;
  result.name = Expect(Token::Kind::Word, "an enum name").text;
  result.file = path_;
  result.line = keyword.line;
  ExpectSymbol("{");
  while (!AcceptSymbol("}")) {
    const Token name = Expect(Token::Kind::Word, "an enum value name");
    // Starts a statement to skip, so "option" cannot be a value's name. The jump goes back to the
    // test for the closing brace.
    if (name.text == "option") {
      SkipStatement();
      continue;
    }
    ExpectSymbol("=");
    const Token number = Expect(Token::Kind::Number, "an enum value");
    if (AcceptSymbol("[")) {
      Fail(number.line, "enum value options are not supported");
    }
    ExpectSymbol(";");
    result.values.push_back({name.text, static_cast<int32_t>(ToNumber(number, path_)), name.line});
  }
  // A ';' after the closing brace may be there or not, so the result is ignored.
  AcceptSymbol(";");
  file.enums.push_back(std::move(result));
}

}  // namespace protogen
