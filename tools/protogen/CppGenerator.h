#pragma once

#include <map>
#include <string>

#include "Schema.h"

namespace protogen {

// Turns a validated schema into C++ classes on the message base: one header per class, one
// source per schema file, the id enumeration, the id factory and an umbrella header. Every
// generated file names the schema file it came from, and every field's code its schema line.
class CppGenerator {
 public:
  // includePrefix is the folder, relative to an include root, that the files are written to
  // (for example "protocol/messages").
  CppGenerator(const Schema& schema, std::string includePrefix);

  // File path relative to the output folder -> contents.
  std::map<std::string, std::string> Generate() const;

  // The name of the source generated for a schema file stem.
  static std::string SourceName(const std::string& stem);

 private:
  std::string ClassHeader(const Schema::File& file, const Schema::Message& message) const;
  std::string FileSource(const Schema::File& file) const;
  std::string ClassSource(const Schema::File& file, const Schema::Message& message) const;
  std::string InitialisationTest(const Schema::Message& message) const;
  std::string MessageIdHeader() const;
  std::string FactoryHeader() const;
  std::string FactorySource() const;
  std::string Umbrella() const;

  std::string Namespace() const;
  std::string Qualified(const std::string& name) const;
  bool MayBeUninitialized(const std::string& name) const;

  const Schema& schema_;
  std::string prefix_;
  std::map<std::string, bool> mayFail_;  // record name -> may fail its initialisation test
};

}  // namespace protogen
