/*
 * Turns a Player into JSON text and back, and moves that text to and from the disk. Each struct
 * has one field-list template, which ToText runs with Out to fill a JSON value and FromText runs
 * with In to fill a struct; lists, maps and the fight's nested parts are added around those calls
 * by both. FromText starts from a default Player and overlays what it can read, then converts old
 * payment codes once the codes and the ledger are both in. Save is ToText followed by a whole-file
 * replace, Load is a read followed by FromText. No state is kept between calls.
 */
#include "PlayerFile.h"

#include <json/json.h>

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/SafeFile.h"

namespace {

constexpr const char* kFolder = "players";
// Used for every write here and as the mode KeepPrivate sets, so written and corrected files end
// up alike.
constexpr mode_t kFileMode = 0600;
constexpr const char* kHexDigits = "0123456789abcdef";

// Two lowercase digits per byte, high half first: byte 31 becomes "1f". Unhex takes only this
// lowercase form.
std::string HexOf(const std::vector<uint8_t>& bytes) {
  std::string out;
  for (const uint8_t b : bytes) {
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 15];
  }
  return out;
}

// The reverse of HexOf: "1f" gives 1 * 16 + 15 = 31.
std::vector<uint8_t> Unhex(const std::string& text) {
  std::vector<uint8_t> out;
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = digit(text[i]);
    const int lo = digit(text[i + 1]);
    // One bad digit discards the bytes decoded so far too, so a caller gets an empty result and
    // not the front part of a log.
    if (hi < 0 || lo < 0) return {};
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

// Reads and writes one field by name; both directions share these so that the names stay one list.
struct In {
  // A reference, so an In must not outlive the JSON value it reads. A key that is absent or of
  // another type leaves the field as it was, which is how Player's defaults survive.
  const Json::Value& v;
  void operator()(const char* key, int32_t& out) const {
    // The type test also covers the range: a number too large for 32 bits is not isInt, and asInt
    // would throw on it.
    if (v.isMember(key) && v[key].isInt()) out = v[key].asInt();
  }
  void operator()(const char* key, int64_t& out) const {
    if (v.isMember(key) && v[key].isInt64()) out = v[key].asInt64();
  }
  void operator()(const char* key, bool& out) const {
    if (v.isMember(key) && v[key].isBool()) out = v[key].asBool();
  }
  void operator()(const char* key, std::string& out) const {
    if (v.isMember(key) && v[key].isString()) out = v[key].asString();
  }
};
struct Out {
  // Also a reference: the fields land in the caller's value directly, even though Out itself is
  // passed by value.
  Json::Value& v;
  void operator()(const char* key, int32_t value) const { v[key] = value; }
  // The cast picks one overload of Json::Value; int64_t and Json::Int64 can be distinct types of
  // the same width, which would make the assignment ambiguous.
  void operator()(const char* key, int64_t value) const { v[key] = static_cast<Json::Int64>(value); }
  void operator()(const char* key, bool value) const { v[key] = value; }
  void operator()(const char* key, const std::string& value) const { v[key] = value; }
};

// C is const Card when writing and Card when reading, so one list serves both. The strings are the
// keys in saved files: renaming one makes existing files fall back to the default for that field.
// Used for the owned cards, the fight's side and the lent card.
template <class F, class C>
void CardFields(F&& f, C& c) {
  f("id", c.id);
  f("templateId", c.templateId);
  f("level", c.level);
  f("exp", c.exp);
  f("skillLevel", c.skillLevel);
  f("attackTimes", c.attackTimes);
  f("hpTimes", c.hpTimes);
}
template <class F, class M>
void MailFields(F&& f, M& m) {
  f("id", m.id);
  f("type", m.type);
  f("fromId", m.fromId);
  f("from", m.from);
  f("fromLevel", m.fromLevel);
  f("content", m.content);
  f("time", m.time);
  f("itemType", m.itemType);
  f("itemValue", m.itemValue);
  f("state", m.state);
}
template <class F, class T>
void TaskFields(F&& f, T& t) {
  f("templateId", t.templateId);
  f("progress", t.progress);
  f("state", t.state);
}
template <class F, class T>
void FriendFields(F&& f, T& t) {
  f("id", t.id);
  f("gaveDay", t.gaveDay);
  f("giftWaiting", t.giftWaiting);
  f("friendship", t.friendship);
}
template <class F, class T>
void DropFields(F&& f, T& t) {
  f("type", t.type);
  f("value", t.value);
  f("round", t.round);
}
// Only the plain values. The log, drops, side and lent card need their own conversion, in both
// ToText and FromText.
template <class F, class T>
void FightFields(F&& f, T& t) {
  f("missionId", t.missionId);
  f("round", t.round);
  f("won", t.won);
  f("friendId", t.friendId);
  f("exp", t.exp);
  f("money", t.money);
  f("friendPoints", t.friendPoints);
}
// The order id is not a field of Payment but the key of the ledger map, so PaymentsOut and
// PaymentsIn handle it themselves.
template <class F, class T>
void PaymentFields(F&& f, T& t) {
  f("productId", t.productId);
  f("goodsId", t.goodsId);
  f("price", t.price);
  f("diamonds", t.diamonds);
  f("credited", t.credited);
}
// Only the plain values. A new container in Player needs a line in ToText and one in FromText, or
// it is lost at the next load.
template <class F, class P>
void PlayerFields(F&& f, P& p) {
  f("accountId", p.accountId);
  f("name", p.name);
  f("username", p.username);
  f("passwordSalt", p.passwordSalt);
  f("passwordHash", p.passwordHash);
  f("level", p.level);
  f("exp", p.exp);
  f("money", p.money);
  f("dollar", p.dollar);
  f("power", p.power);
  f("powerTime", p.powerTime);
  f("friendPoint", p.friendPoint);
  f("luckyPoint", p.luckyPoint);
  f("bagCapacity", p.bagCapacity);
  f("friendMax", p.friendMax);
  f("finishStep", p.finishStep);
  f("freeDrawTime", p.freeDrawTime);
  f("pvpScore", p.pvpScore);
  f("pvpTimes", p.pvpTimes);
  f("pvpLeft", p.pvpLeft);
  f("purchaseDollar", p.purchaseDollar);
  f("firstLogin", p.firstLogin);
  f("nextCardId", p.nextCardId);
  f("lastSeen", p.lastSeen);
  f("developer", p.developer);
}

// Keeps the order of the list, which matters where position has a meaning. An empty list is
// written as an empty array, not as null.
template <class T, class Fields>
Json::Value ListOut(const std::vector<T>& list, Fields fields) {
  Json::Value out(Json::arrayValue);
  for (const T& item : list) {
    Json::Value v;
    fields(Out{v}, item);
    // The fields must be filled before this, since append stores a copy of v.
    out.append(v);
  }
  return out;
}

template <class T, class Fields>
void ListIn(const Json::Value& v, const char* key, std::vector<T>& list, Fields fields) {
  // An absent key leaves the list as it is, while a present but empty array empties it.
  if (!v.isMember(key) || !v[key].isArray()) return;
  list.clear();
  for (const Json::Value& item : v[key]) {
    if (!item.isObject()) continue;
    // A fresh item each time, so a field missing from one entry gets its default and not the value
    // of the entry before.
    T value;
    fields(In{item}, value);
    list.push_back(value);
  }
}

// JSON keys are strings, so item 12 with count 3 becomes "12": 3.
Json::Value PairsOut(const std::map<int32_t, int32_t>& map) {
  Json::Value out(Json::objectValue);
  for (const auto& [key, value] : map) out[std::to_string(key)] = value;
  return out;
}

void PairsIn(const Json::Value& v, const char* key, std::map<int32_t, int32_t>& map) {
  if (!v.isMember(key) || !v[key].isObject()) return;
  map.clear();
  for (const std::string& name : v[key].getMemberNames()) {
    try {
      // std::stoi throws for text without a leading number and for one outside the int range;
      // either way only this entry is skipped and the loop goes on.
      if (v[key][name].isInt()) map[std::stoi(name)] = v[key][name].asInt();
    } catch (const std::exception&) {
      // A key that is not a number is not an entry.
    }
  }
}

constexpr const char* kPaymentsKey = "payments";
constexpr const char* kOrderIdKey = "orderId";

Json::Value PaymentsOut(const std::map<std::string, Player::Payment>& payments) {
  Json::Value out(Json::arrayValue);
  for (const auto& [orderId, payment] : payments) {
    Json::Value v;
    v[kOrderIdKey] = orderId;
    PaymentFields(Out{v}, payment);
    out.append(v);
  }
  return out;
}

void PaymentsIn(const Json::Value& v, std::map<std::string, Player::Payment>& payments) {
  if (!v.isMember(kPaymentsKey) || !v[kPaymentsKey].isArray()) return;
  for (const Json::Value& item : v[kPaymentsKey]) {
    // Without an order id there is no key to file the payment under. If two entries share an id,
    // the later one replaces the earlier.
    if (!item.isObject() || !item.isMember(kOrderIdKey) || !item[kOrderIdKey].isString()) continue;
    Player::Payment payment;
    PaymentFields(In{item}, payment);
    payments[item[kOrderIdKey].asString()] = payment;
  }
}

// Files of earlier servers kept the ledger among the used codes: "paid:<order>:<goods>" for a
// payment, "order:<order>" for its credit. Each becomes a payment of its goods, credited or not;
// what it cost and gives is not in them (PurchaseHandlers::CompleteLedger fills that in).
constexpr std::string_view kOldPaidPrefix = "paid:";
constexpr std::string_view kOldCreditedPrefix = "order:";

// Moves old payment codes from usedCodes into the ledger. "paid:A1:7" has its last colon at 7, so
// the order is the two characters from 5, "A1", and the goods are 7; "order:A1" in the set marks
// it credited. Both codes are then erased, so the next save writes only the ledger form.
void PaymentsFromOldCodes(Player& player) {
  for (auto code = player.usedCodes.begin(); code != player.usedCodes.end();) {
    const std::string_view text = *code;
    // The last colon, so that an order id may contain colons itself: "paid:a:b:7" is order "a:b".
    const size_t goodsAt = text.rfind(':');
    // "paid:A1" has its only colon at 4, inside the prefix of length 5, so it names no goods and
    // stays an ordinary code.
    if (text.rfind(kOldPaidPrefix, 0) != 0 || goodsAt < kOldPaidPrefix.size()) {
      ++code;
      continue;
    }
    const std::string orderId(text.substr(kOldPaidPrefix.size(), goodsAt - kOldPaidPrefix.size()));
    // Finds the entry if the ledger already has this order, so its product, price and diamonds are
    // kept.
    Player::Payment& payment = player.payments[orderId];
    int32_t goods = -1;
    const std::string_view goodsText = text.substr(goodsAt + 1);
    const auto [ptr, ec] = std::from_chars(goodsText.data(), goodsText.data() + goodsText.size(), goods);
    // The number must use up the whole text: "7x" or nothing after the colon gives -1, not known.
    payment.goodsId = ec == std::errc() && ptr == goodsText.data() + goodsText.size() ? goods : -1;
    // Cannot invalidate the loop's iterator: the erased code starts with another prefix, and a set
    // keeps iterators to its other elements.
    const bool credited = player.usedCodes.erase(std::string(kOldCreditedPrefix) + orderId) > 0;
    payment.credited = payment.credited || credited;
    // Last, because text and goodsText are views into this element.
    code = player.usedCodes.erase(code);
  }
}

}  // namespace

std::string PlayerFile::PathOf(const std::string& dataDir, int64_t accountId) {
  return dataDir + "/" + kFolder + "/" + std::to_string(accountId) + ".json";
}

// Equal players give equal text, since maps, sets and JSON members are all written in sorted
// order. PlayerStore::CommitRequest depends on this to tell whether a request changed a player.
std::string PlayerFile::ToText(const Player& player) {
  Json::Value v(Json::objectValue);
  PlayerFields(Out{v}, player);
  // A lambda, because CardFields is a template and cannot be passed by its name alone.
  v["cards"] = ListOut(player.cards, [](Out o, const Player::Card& c) { CardFields(o, c); });
  Json::Value team(Json::arrayValue);
  for (const int64_t id : player.team) team.append(static_cast<Json::Int64>(id));
  v["team"] = team;
  v["items"] = PairsOut(player.items);
  v["stages"] = PairsOut(player.stages);
  v["friends"] = ListOut(player.friends, [](Out o, const Player::Friend& f) { FriendFields(o, f); });
  v["mails"] = ListOut(player.mails, [](Out o, const Player::Mail& m) { MailFields(o, m); });
  v["tasks"] = ListOut(player.tasks, [](Out o, const Player::Task& t) { TaskFields(o, t); });
  Json::Value codes(Json::arrayValue);
  for (const std::string& code : player.usedCodes) codes.append(code);
  v["usedCodes"] = codes;
  v[kPaymentsKey] = PaymentsOut(player.payments);
  Json::Value proofs(Json::arrayValue);
  for (const std::string& proof : player.deviceProofs) proofs.append(proof);
  v["deviceProofs"] = proofs;
  Json::Value fight(Json::objectValue);
  FightFields(Out{fight}, player.fight);
  fight["log"] = HexOf(player.fight.log);
  fight["drops"] = ListOut(player.fight.drops, [](Out o, const Player::Drop& d) { DropFields(o, d); });
  fight["side"] = ListOut(player.fight.side, [](Out o, const Player::Card& c) { CardFields(o, c); });
  Json::Value lent(Json::objectValue);
  CardFields(Out{lent}, player.fight.lent);
  fight["lent"] = lent;
  v["fight"] = fight;
  Json::StreamWriterBuilder writer;
  writer["indentation"] = " ";
  return Json::writeString(writer, v) + "\n";
}

// Strict only about the JSON itself and the account id; any other bad field or entry is skipped.
std::optional<Player> PlayerFile::FromText(const std::string& text, std::string& error) {
  Json::Value v;
  Json::CharReaderBuilder reader;
  std::istringstream in(text);
  if (!Json::parseFromStream(reader, in, &v, &error)) return std::nullopt;
  // The id is required because it gives both the file's path and the key in PlayerStore.
  if (!v.isObject() || !v.isMember("accountId") || !v["accountId"].isInt64() || v["accountId"].asInt64() <= 0) {
    error = "no positive accountId";
    return std::nullopt;
  }
  Player player;
  PlayerFields(In{v}, player);
  ListIn(v, "cards", player.cards, [](In i, Player::Card& c) { CardFields(i, c); });
  if (v.isMember("team") && v["team"].isArray()) {
    player.team.clear();
    for (const Json::Value& id : v["team"])
      if (id.isInt64()) player.team.push_back(id.asInt64());
  }
  PairsIn(v, "items", player.items);
  PairsIn(v, "stages", player.stages);
  ListIn(v, "friends", player.friends, [](In i, Player::Friend& f) { FriendFields(i, f); });
  ListIn(v, "mails", player.mails, [](In i, Player::Mail& m) { MailFields(i, m); });
  ListIn(v, "tasks", player.tasks, [](In i, Player::Task& t) { TaskFields(i, t); });
  if (v.isMember("usedCodes") && v["usedCodes"].isArray()) {
    for (const Json::Value& code : v["usedCodes"])
      if (code.isString()) player.usedCodes.insert(code.asString());
  }
  PaymentsIn(v, player.payments);
  // Must follow the reading of both usedCodes and the ledger, since it takes from the one and
  // merges into the other.
  PaymentsFromOldCodes(player);
  if (v.isMember("deviceProofs") && v["deviceProofs"].isArray()) {
    for (const Json::Value& proof : v["deviceProofs"])
      if (proof.isString()) player.deviceProofs.push_back(proof.asString());
  }
  if (v.isMember("fight") && v["fight"].isObject()) {
    const Json::Value& fight = v["fight"];
    FightFields(In{fight}, player.fight);
    if (fight.isMember("log") && fight["log"].isString()) player.fight.log = Unhex(fight["log"].asString());
    ListIn(fight, "drops", player.fight.drops, [](In i, Player::Drop& d) { DropFields(i, d); });
    // Files of older servers have neither: the open fight's next round records its sides.
    ListIn(fight, "side", player.fight.side, [](In i, Player::Card& c) { CardFields(i, c); });
    if (fight.isMember("lent") && fight["lent"].isObject()) CardFields(In{fight["lent"]}, player.fight.lent);
  }
  return player;
}

bool PlayerFile::Save(const std::string& dataDir, const Player& player, std::string& error) {
  const auto written = base::SafeFile::Replace(PathOf(dataDir, player.accountId), ToText(player), kFileMode);
  if (written.failed == base::SafeFile::Step::SyncFolder) {
    // The file already holds the change, whole: refusing the request now would leave the player's
    // file and the reply apart. Only a power cut before the folder reaches the disk can undo it.
    std::fprintf(stderr, "gameserver: warning: %s; player %lld's file holds the change\n", written.error.c_str(),
                 static_cast<long long>(player.accountId));
    return true;
  }
  // Assigned on success too, so callers must go by the return value.
  error = written.error;
  return written.Written();
}

bool PlayerFile::WriteFile(const std::string& path, const std::string& text, std::string& error) {
  const auto written = base::SafeFile::WriteSynced(path, text, kFileMode);
  error = written.error;
  return written.Written();
}

bool PlayerFile::KeepPrivate(const std::string& path, std::string& error) {
  struct stat st {};
  // 0077 covers the bits of group and others: 0644 leaves 0044 and gets a chmod, 0600 leaves 0 and
  // is not touched. A failed stat ends the test early, so errno belongs to the call that failed.
  if (::stat(path.c_str(), &st) != 0 || ((st.st_mode & 0077) != 0 && ::chmod(path.c_str(), kFileMode) != 0)) {
    error = "cannot make " + path + " its owner's alone (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

std::optional<Player> PlayerFile::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file gives empty text, which the parser refuses, so it is reported like any other
  // damaged file.
  auto player = FromText(text.str(), error);
  if (!player) error = path + ": " + error;
  return player;
}
