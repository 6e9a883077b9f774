/*
 * Turns the command line into a ClientOptions value or a one-line error. Parse goes through the
 * arguments once, left to right: it splits off an inline value at the equals sign, then settles
 * --walk, then the plain flags, then the options that need a value, whose numbers go through
 * ParseCount and ParseSeconds. A repeated option overwrites the earlier one. The rule that ties
 * options to the random walk is checked after the loop, so their order does not matter. The first
 * bad argument ends the parse and no options are returned.
 */
#include "ClientOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Reads a whole decimal number from 1 up to the largest long. strtol stops at the first character
// it cannot use, so the text counts only when `end` has reached its terminator: "12" gives 12,
// while "12x" and "1.5" are refused. `out` is written on success only.
bool ParseCount(const std::string& text, long& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  char* end = nullptr;
  // strtol reports an overflow through errno but does not clear it on success, so a value left by
  // an earlier call would refuse a good number.
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value <= 0) return false;
  out = value;
  return true;
}

// Reads a positive number, fractions and exponents included: "0.5" and "1e2" pass, "0" and "-3" do
// not. `out` keeps its value on failure.
bool ParseSeconds(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // strtod takes the words "inf" and "nan" without an error. The finite test stops them: game time
  // would never compare as having reached such a run length.
  if (errno != 0 || *end != '\0' || !std::isfinite(value) || value <= 0.0) return false;
  out = value;
  return true;
}

}  // namespace

// The defaults for the seed and the presses are written out by hand here, so a change to them in
// the header has to be repeated, as does a new option or walk name in Parse.
std::string ClientOptions::Usage() {
  return "usage: cardclient [options]\n"
         "  --data DIR        data folder (preferences, updated tables); default: the per-user folder\n"
         "  --resources DIR   built-in resources folder; default: the one installed with the client\n"
         "  --frames N        stop after N frames\n"
         "  --seconds S       stop once S seconds of game time have passed\n"
         "  --dump            print the scene's object tree when a scene has loaded and at exit, and\n"
         "                    each window a walk reaches with every label by its widget name\n"
         "  --fast            do not wait for the wall clock between frames while no request is in\n"
         "                    flight or its reply is in (game time is the same, only the wall time\n"
         "                    shrinks)\n"
         "  --verbose         print the engine log's info lines too (normal events)\n"
         "  --walk            play the road to the main screen: log in as guest on the listed server,\n"
         "                    then fight the first stage at speed 3; exits 0 once the main screen\n"
         "                    shows the result, 3 when it is not reached in time\n"
         "  --walk=new-player as a brand-new account: the story, the first fight, the card choice,\n"
         "                    then every lesson by the tutorial's overlay; exits 0 at the main screen\n"
         "                    at tutorial step 900, 3 where it stopped (step, sub-step and target)\n"
         "  --walk=cards      the main road, then the card list, a card's detail, a sale and the handbook;\n"
         "                    exits 0 once the handbook's detail page is up, 3 where it stopped\n"
         "  --walk=levelup    the road to the main screen, then one level-up: a card and two materials\n"
         "                    chosen in the picker and fed; exits 0 once the result has played\n"
         "  --walk=lottery    the road to the main screen, then one diamond draw in the lottery;\n"
         "                    exits 0 once the drawn card and the closing controls show\n"
         "  --walk=tasks      the road to the main screen, then a task claimed, a gift code, the more\n"
         "                    menu's settings, pages and handbook, and logout; exits 0 back at the main screen\n"
         "  --walk=shop       the road to the main screen, then the shop, bag slots, one currency\n"
         "                    purchase and the ranked-fight shop; exits 0 back on the ranked screen\n"
         "  --walk=friends    the road to the main screen, then the friend list, a friend's detail, a\n"
         "                    search and the mailbox; exits 0 back at the main screen\n"
         "  --walk=account    on a fresh data folder: a guest bound to a new maker account, a rename,\n"
         "                    logins with the account and its picker, the web registration's answer;\n"
         "                    exits 0 back at the main screen\n"
         "  --walk=growth     the road to the main screen, then a card's attack and HP trainings and one\n"
         "                    evolution; exits 0 once the evolved card shows\n"
         "  --walk=random     the road to the main screen, then a seeded random player presses what a\n"
         "                    player could, types into the fields, goes back to the main window now and\n"
         "                    then, and checks the model against the server after each reply; exits 0\n"
         "                    when it found nothing, 3 with its findings\n"
         "  --seed N          the random player's seed (default 1)\n"
         "  --presses N       how many presses the random player makes (default 300)\n"
         "  --lossy           the random player presses while a request is in flight too, for a\n"
         "                    server that now and then holds or cuts a reply (run.sh starts it so)\n"
         "  --help            show this text\n";
}

// Expects the arguments without the program name, which would end as an unknown option. --help is
// just recorded: the rest of the line is still parsed and can still fail, so the caller looks at
// `help` after a successful parse.
std::optional<ClientOptions> ClientOptions::Parse(const std::vector<std::string>& args, std::string& error) {
  ClientOptions options;
  // --seed or --presses given: they belong to the random walk.
  bool seeded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // The first equals sign splits, so a value may hold more of them: "--data=/tmp/a=b" gives the
    // name "--data" and the value "/tmp/a=b".
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    // A name added here needs its own branch in the chain at the end of the loop, whose last else
    // reads whatever is left as --seconds.
    const bool takesValue = name == "--data" || name == "--resources" || name == "--frames" || name == "--seconds" ||
                            name == "--seed" || name == "--presses";
    if (name == "--walk" && inlineValue) {
      if (*inlineValue == "new-player") {
        options.walk = Walk::NewPlayer;
      } else if (*inlineValue == "cards") {
        options.walk = Walk::Cards;
      } else if (*inlineValue == "levelup") {
        options.walk = Walk::LevelUp;
      } else if (*inlineValue == "lottery") {
        options.walk = Walk::Lottery;
      } else if (*inlineValue == "tasks") {
        options.walk = Walk::Tasks;
      } else if (*inlineValue == "shop") {
        options.walk = Walk::Shop;
      } else if (*inlineValue == "friends") {
        options.walk = Walk::Friends;
      } else if (*inlineValue == "account") {
        options.walk = Walk::Account;
      } else if (*inlineValue == "growth") {
        options.walk = Walk::Growth;
      } else if (*inlineValue == "random") {
        options.walk = Walk::Random;
      } else {
        // "--walk=" with nothing after it ends here too, as an empty value matches no name. The
        // list in the message has to follow the chain above.
        error =
            "--walk takes no value, 'new-player', 'cards', 'levelup', 'lottery', 'tasks', 'shop', 'friends', "
            "'account', 'growth' or 'random', not '" +
            *inlineValue + "'";
        return std::nullopt;
      }
      continue;
    }
    // The bare form does not look at the next argument: in "--walk cards" the walk becomes the
    // main road and "cards" then fails as an unknown option.
    if (name == "--walk") {
      options.walk = Walk::MainRoad;
      continue;
    }
    if (!takesValue) {
      bool* flag = name == "--dump"      ? &options.dump
                   : name == "--help"    ? &options.help
                   : name == "--fast"    ? &options.fast
                   : name == "--verbose" ? &options.verbose
                   : name == "--lossy"   ? &options.lossy
                                         : nullptr;
      // A flag takes no value, so "--dump=1" is refused like an unknown name. The message quotes
      // the argument as typed, not the split name.
      if (inlineValue || !flag) {
        error = "unknown option '" + args[i] + "' (see --help)";
        return std::nullopt;
      }
      *flag = true;
      // --lossy changes only the random player, so it falls under the same check as --seed and
      // --presses.
      if (flag == &options.lossy) seeded = true;
      continue;
    }
    std::string value;
    if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      // Steps over the value so that the loop does not read it as an option. It is taken whatever
      // it looks like: "--frames --dump" tries "--dump" as the count and fails.
      value = args[++i];
    } else {
      error = "option " + name + " needs a value";
      return std::nullopt;
    }
    if (name == "--data" || name == "--resources") {
      // An empty path stands for the default folder in these fields, so "--data=" would otherwise
      // pass silently as if the option were not given.
      if (value.empty()) {
        error = "option " + name + " needs a folder";
        return std::nullopt;
      }
      (name == "--data" ? options.dataPath : options.resourcesPath) = value;
    } else if (name == "--seed") {
      long n = 0;
      // Zero is a valid seed but ParseCount refuses it, hence the separate case. The upper bound
      // keeps the cast below from wrapping: 4294967295 passes, 4294967296 is an error.
      if (value == "0") {
        options.seed = 0;
      } else if (!ParseCount(value, n) || n > static_cast<long>(UINT32_MAX)) {
        error = "--seed needs a whole number from 0 to " + std::to_string(UINT32_MAX) + ", not '" + value + "'";
        return std::nullopt;
      } else {
        options.seed = static_cast<uint32_t>(n);
      }
      seeded = true;
    } else if (name == "--presses") {
      if (!ParseCount(value, options.presses)) {
        error = "--presses needs a positive whole number, not '" + value + "'";
        return std::nullopt;
      }
      seeded = true;
    } else if (name == "--frames") {
      long n = 0;
      if (!ParseCount(value, n)) {
        error = "--frames needs a positive whole number, not '" + value + "'";
        return std::nullopt;
      }
      options.frames = n;
    } else {
      double s = 0;
      if (!ParseSeconds(value, s)) {
        error = "--seconds needs a positive number, not '" + value + "'";
        return std::nullopt;
      }
      options.seconds = s;
    }
  }
  // `seeded` records that an option was given, not its value, so "--seed 1" without the random
  // walk is refused although 1 is the default. Being after the loop, the check sees the last
  // --walk given.
  if (seeded && options.walk != Walk::Random) {
    error = "--seed, --presses and --lossy belong to --walk=random";
    return std::nullopt;
  }
  return options;
}
