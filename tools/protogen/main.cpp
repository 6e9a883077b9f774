// protogen: generates the protocol message classes from their schema files.
//
//   protogen --out <folder> --prefix <include prefix> <schema.proto>...
//
// Files whose contents did not change are left untouched so that a schema edit rebuilds only
// what it affects.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "CppGenerator.h"
#include "Schema.h"
#include "SchemaError.h"
#include "SchemaParser.h"
#include "SchemaValidator.h"

namespace {

// Reads in binary mode so the parser gets the bytes unaltered by line-ending translation. An empty
// file yields an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Compares exact bytes and returns before touching the disk when they match, which keeps the old
// modification time.
void WriteIfChanged(const std::filesystem::path& path, const std::string& contents) {
  // With an error code, exists() reports false instead of throwing, and the function goes on to
  // write.
  std::error_code ignored;
  if (std::filesystem::exists(path, ignored)) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream old;
    old << in.rdbuf();
    if (old.str() == contents) {
      return;
    }
  }
  std::filesystem::create_directories(path.parent_path());
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    // The inner block closes the stream before the rename, which Windows may refuse for an open
    // file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << contents;
    // Flushing here brings a failed write to light while it can still be reported; the destructor
    // would swallow it.
    if (!out.flush()) {
      throw std::runtime_error("cannot write " + temporary.string());
    }
  }
  // The target is replaced only once the new contents are complete.
  std::filesystem::rename(temporary, path);
}

int Usage() {
  std::cerr << "usage: protogen --out <folder> --prefix <include prefix> <schema.proto>...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir;
  std::string prefix;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last, without its value, falls through to the dash test and ends in Usage().
    if (arg == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (arg == "--prefix" && i + 1 < argc) {
      prefix = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      inputs.push_back(arg);
    }
  }
  if (outDir.empty() || prefix.empty() || inputs.empty()) {
    return Usage();
  }
  // All inputs are parsed before validation, since records and ids may refer across files, and an
  // invalid schema stops the run before any output is written.
  try {
    protogen::Schema schema;
    for (const std::string& input : inputs) {
      schema.files.push_back(protogen::SchemaParser(input, ReadFile(input)).Parse());
    }
    protogen::SchemaValidator(schema).Validate();
    for (const auto& [name, contents] : protogen::CppGenerator(schema, prefix).Generate()) {
      WriteIfChanged(std::filesystem::path(outDir) / name, contents);
    }
  } catch (const std::exception& error) {
    std::cerr << "protogen: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
