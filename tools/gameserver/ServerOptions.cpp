/*
 * Turns the command line into the server's settings, one name and value pair at a time, with
 * --help as the only option that stands alone. Parse checks each value as it reads it and stops at
 * the first bad one with a message naming the option; settings read before that stay stored.
 * Options not given keep the values they had, the caller's port and seconds included. A fault goes
 * through a small parser of its own, which cuts the text at colons and files the result under its
 * request id.
 */
#include "ServerOptions.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

// The whole text must be a number within T's range: "80" passes, "80x", "+80" and an empty text do
// not. After a false result, out may already hold the digits read.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

// A trailing colon adds no field: "5:cut:" gives the same two fields as "5:cut". Empty fields in
// the middle are kept.
std::vector<std::string> Fields(std::string_view text) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in{std::string(text)};
  while (std::getline(in, field, ':')) fields.push_back(field);
  return fields;
}

// "ID:error:CODE", "ID:silent", "ID:late:MS", "ID:cut" or "ID:stored:REPLYID:FILE".
bool ParseFault(std::string_view text, std::map<int32_t, Fault>& faults) {
  const std::vector<std::string> f = Fields(text);
  int32_t id = 0;
  if (f.size() < 2 || !ParseNumber(f[0], id)) return false;
  Fault fault;
  // Each kind has a fixed count of fields, and a number that does not parse fails its condition
  // and drops to the final refusal. "7:late:250" gives id 7 a delay of 250; "7:late" and
  // "7:late:-1" are refused.
  if (f[1] == "error" && f.size() == 3 && ParseNumber(f[2], fault.code)) {
    fault.kind = Fault::Kind::ErrorCode;
  } else if (f[1] == "silent" && f.size() == 2) {
    fault.kind = Fault::Kind::Silence;
  } else if (f[1] == "late" && f.size() == 3 && ParseNumber(f[2], fault.delayMs) && fault.delayMs >= 0) {
    fault.kind = Fault::Kind::Late;
  } else if (f[1] == "cut" && f.size() == 2) {
    fault.kind = Fault::Kind::CutBody;
  } else if (f[1] == "stored" && f.size() == 4 && ParseNumber(f[2], fault.replyId)) {
    fault.kind = Fault::Kind::StoredBody;
    // Read once while the options are parsed, so later edits of the file do not change the body. A
    // path with a colon inside gives more than four fields and is refused before this.
    std::ifstream in(f[3], std::ios::binary);
    if (!in) return false;
    fault.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    return false;
  }
  // A second fault for the same id replaces the first.
  faults[id] = fault;
  return true;
}

}  // namespace

// The text is fixed, so an option, range or default changed elsewhere has to be changed here as
// well.
std::string ServerOptions::Help() {
  return "usage: gameserver [--name value]...\n"
         "The local game server for development and tests; listens on 127.0.0.1 only.\n"
         "  --port N            port to listen on (0: any free one; default 0)\n"
         "  --seconds N         stop after N seconds (default 600)\n"
         "  --tables DIR        the client's sample tables\n"
         "  --data DIR          folder of the player files (default: memory only)\n"
         "  --update DIR        folder served as the resource update (default: none)\n"
         "  --seed N            seed of draws and fights (default 1)\n"
         "  --ready-guest 0|1   new accounts start past the tutorial with a team (default 0)\n"
         "  --ready-level N     the level those accounts start at (default 5)\n"
         "  --ready-stages N    their open stages, all cleared but the last (default 3)\n"
         "  --ready-company 0|1  the ready guest gets friends, mails and an application (default 0)\n"
         "  --developer 0|1    new accounts may send game-master commands (default 0)\n"
         "  --ready-top-up 0|1  each login tops the account's money, diamonds, stamina, points, items\n"
         "                      up to the ready guest's and sets the bag back to the ready bag\n"
         "                      (default 0)\n"
         "  --server-state N    state of the listed server, 4 under maintenance (default 1)\n"
         "  --fail-list N       the server list fails N times first (default 0)\n"
         "  --stall-update 0|1  announce an update whose files never come (default 0)\n"
         "  --log 0|1           log each request on one line (default 1)\n"
         "  --gift-codes A,B    the gift codes honoured, comma-separated (default WELCOME)\n"
         "  --fault SPEC        a fault for a request id, repeatable: ID:error:CODE, ID:silent,\n"
         "                      ID:late:MS, ID:cut or ID:stored:REPLYID:FILE\n"
         "  --max-body N        refuse game request bodies over N bytes, chunked or not\n"
         "                      (default 1048576)\n"
         "  --lossy N           about one game reply in N is held 16 s past the client's waiting\n"
         "                      box or cut short, logins spared (default 0: none)\n"
         "  --help              print this text\n";
}

bool ServerOptions::Parse(int argc, char** argv, std::string& error, int& port, double& seconds, bool& help) {
  help = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    // Checked before the value is asked for, since it takes none; arguments after it are not read.
    if (name == "--help") {
      help = true;
      return true;
    }
    if (i + 1 >= argc) {
      error = "missing value for " + std::string(name);
      return false;
    }
    // Taken as the value whatever it looks like: "--data --help" sets the folder to "--help".
    const std::string_view value = argv[++i];
    bool ok = true;
    // Reports through ok, which is read after the chain of options; anything but "0" or "1" is
    // refused.
    const auto flag = [&](bool& out) {
      ok = value == "0" || value == "1";
      out = value == "1";
    };
    if (name == "--tables") {
      tablesDir = value;
    } else if (name == "--data") {
      dataDir = value;
    } else if (name == "--update") {
      updateDir = value;
    } else if (name == "--port") {
      ok = ParseNumber(value, port) && port >= 0 && port <= 65535;
    } else if (name == "--seconds") {
      // Parsed as an int, so "1.5" is refused although seconds is a double.
      int whole = 0;
      ok = ParseNumber(value, whole) && whole > 0;
      seconds = whole;
    } else if (name == "--seed") {
      ok = ParseNumber(value, seed);
    } else if (name == "--ready-guest") {
      flag(readyGuest);
    } else if (name == "--ready-level") {
      ok = ParseNumber(value, readyGuestLevel) && readyGuestLevel >= 1;
    } else if (name == "--ready-stages") {
      ok = ParseNumber(value, readyGuestStages) && readyGuestStages >= 1;
    } else if (name == "--ready-company") {
      flag(readyGuestCompany);
    } else if (name == "--developer") {
      flag(developerGuests);
    } else if (name == "--ready-top-up") {
      flag(readyTopUp);
    } else if (name == "--server-state") {
      ok = ParseNumber(value, serverState);
    } else if (name == "--fail-list") {
      ok = ParseNumber(value, failListTimes) && failListTimes >= 0;
    } else if (name == "--stall-update") {
      flag(stallUpdate);
    } else if (name == "--log") {
      flag(logRequests);
    } else if (name == "--gift-codes") {
      // The given list replaces the codes held so far. Empty pieces are skipped: "A,,B" gives A
      // and B, and an empty value leaves no code.
      giftCodes.clear();
      std::istringstream in{std::string(value)};
      for (std::string code; std::getline(in, code, ',');)
        if (!code.empty()) giftCodes.insert(code);
    } else if (name == "--fault") {
      ok = ParseFault(value, faults);
    } else if (name == "--lossy") {
      ok = ParseNumber(value, lossyEvery) && lossyEvery >= 0;
    } else if (name == "--max-body") {
      ok = ParseNumber(value, maxBodyBytes) && maxBodyBytes > 0;
    } else {
      error = "unknown option " + std::string(name);
      return false;
    }
    if (!ok) {
      error = "bad value for " + std::string(name) + ": " + std::string(value);
      return false;
    }
  }
  return true;
}
