/*
 * Feeds fuzz bytes to the updater's header parser and to its version-file reader. The first has
 * its results checked against fixed ranges; the second goes through a temporary file and then the
 * version functions, whose results are ignored, so there only a crash, a sanitizer report or an
 * escaping exception fails the run.
 */
#include "fuzz/UpdaterFuzzInput.h"

#include <json/json.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OrvekResUpdate/OrvekHttp.h"
#include "OrvekResUpdate/UpdateModule.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// The process id keeps parallel fuzz processes from overwriting each other's file.
const std::string& VersionPath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("version-fuzz-" + std::to_string(::getpid()) + ".ru")).string();
  return path;
}

}  // namespace

void UpdaterFuzzInput::RunReplyHeader(const uint8_t* data, size_t size) {
  // An exact-size copy, so that a read past the end is caught.
  const std::vector<char> text(data, data + size);
  int contentLength = 0;
  int status = 0;
  const int length = orvek::OrvekHttp::parse_header(text.data(), text.size(), contentLength, status);
  if (length < 0 || static_cast<size_t>(length) > size) Fail("header length outside the input");
  if (length > 0 && (status < -1 || status > 999)) Fail("status outside three digits");
  if (length > 0 && contentLength < -2) Fail("content length below the documented codes");
}

void UpdaterFuzzInput::RunVersionFile(const uint8_t* data, size_t size) {
  {
    std::ofstream out(VersionPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Json::Value root;
  // isObject() comes before the lookup, since jsoncpp's operator[] with a key fails on an array or
  // a number; a missing "v" reads as null and is skipped.
  if (!orvek::read_json(root, VersionPath()) || !root.isObject() || !root["v"].isString()) return;
  // What the check does with a fetched version against the device's.
  const std::string server = root["v"].asString();
  // Comparing the version with itself as well reaches the equal case.
  for (const std::string& device : {std::string("1.2.3.4.a"), server}) {
    orvek::UpdateModule::cmpAppVersion(server, device);
    orvek::UpdateModule::cmpResourceDocServer(server, device);
    orvek::UpdateModule::cmp_v(server, device);
  }
  std::string doc = orvek::UpdateModule::trunc_version(server);
  orvek::UpdateModule::self_add(doc);
  orvek::UpdateModule::get_app_version(server);
  int a = 0, b = 0, c = 0, d = 0;
  char letter = 0;
  orvek::UpdateModule::split_version(server, a, b, c, d, letter);
}
