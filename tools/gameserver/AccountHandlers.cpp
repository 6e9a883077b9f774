#include "AccountHandlers.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <charconv>

#include "HandlerTable.h"
#include "Snapshot.h"
#include "SocialHandlers.h"
#include "base/AccountRule.h"
#include "base/DeviceKey.h"
#include "base/Limits.h"
#include "base/NameRule.h"
#include "base/Ranges.h"
#include "base/Utf16.h"
#include "protocol/messages/Messages.h"

namespace msg = kelgame::message;
using ID = msg::MessageID;

namespace {

constexpr int32_t kNewUser = 1;
constexpr int32_t kRegisterType = 2;
constexpr int32_t kStoreTokenType = -1;
constexpr int32_t kRetOk = 0;
constexpr int32_t kRetWrongLogin = 1;  // "The user name or password is wrong."
constexpr int32_t kRetNameExists = 2;  // "This user name already exists."
constexpr int32_t kRetAlreadyBound = 3;
constexpr int32_t kRenamed = 1;
constexpr int32_t kRenameTaken = 2;
constexpr int32_t kRenameRefused = 3;
constexpr int kSaltBytes = 16;
constexpr int kUidBytes = 16;
// Devices of one account that stay logged in to it; an older one logs in by its password again.
constexpr size_t kMaxDevices = 8;
constexpr int kHashRounds = 10000;
constexpr int kHashBytes = 32;

int32_t Low32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// Refuses a text over its bound before anything is stored.
void Bound(const std::string& text, int32_t units, int32_t refusal) {
  if (base::Utf16::Units(text) > static_cast<size_t>(units)) throw Refusal(refusal);
}

// A player's name is stored only as the names rule takes it, the rule of the client's forms.
void CheckName(const std::string& name) {
  switch (base::NameRule::Check(name)) {
    case base::NameRule::Valid: return;
    case base::NameRule::TooLong: throw Refusal(Refusal::kNameTooLong);
    case base::NameRule::Blank:
    case base::NameRule::BadCharacter: throw Refusal(Refusal::kBadName);
  }
  throw Refusal(Refusal::kBadName);
}

// A registration or a binding stores only the names and passwords the client's account forms
// take (base::AccountRule on the login encoding), so that the account can be entered again.
void CheckAccount(const std::string& encodedName, const std::string& encodedPassword) {
  const auto name = base::AccountRule::Decode(encodedName);
  if (!name || base::AccountRule::CheckUserName(*name) != base::AccountRule::Valid)
    throw Refusal(Refusal::kBadUserName);
  const auto password = base::AccountRule::Decode(encodedPassword);
  if (!password || base::AccountRule::CheckPassword(*password) != base::AccountRule::Valid)
    throw Refusal(Refusal::kBadPassword);
}

std::string Hex(const unsigned char* bytes, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// Passwords are kept only as a salted PBKDF2 hash.
std::string HashPassword(const std::string& password, const std::string& salt) {
  unsigned char out[kHashBytes];
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), kHashRounds,
                        EVP_sha256(), kHashBytes, out) != 1)
    throw std::runtime_error("password hash failed");
  return Hex(out, sizeof out);
}

void SetPassword(Player& player, const std::string& password) {
  unsigned char salt[kSaltBytes];
  if (RAND_bytes(salt, sizeof salt) != 1) throw std::runtime_error("no random bytes for a salt");
  player.passwordSalt = Hex(salt, sizeof salt);
  player.passwordHash = HashPassword(password, player.passwordSalt);
}

bool PasswordMatches(const Player& player, const std::string& password) {
  return !player.passwordHash.empty() && HashPassword(password, player.passwordSalt) == player.passwordHash;
}

// A Uid proves a login on the device that holds it, so it is random and kept only as a hash.
std::string NewUid() {
  unsigned char bytes[kUidBytes];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a uid");
  return Hex(bytes, sizeof bytes);
}

// The device's own key, or a Uid handed out, as the account keeps it: newest first, at most
// kMaxDevices.
std::string Keep(Player& player, const std::string& uid) {
  player.deviceProofs.insert(player.deviceProofs.begin(), AccountHandlers::ProofOf(uid));
  if (player.deviceProofs.size() > kMaxDevices) player.deviceProofs.resize(kMaxDevices);
  return uid;
}

// A new Uid for a device that logged in to the account by its user name and password.
std::string AddDevice(Player& player) { return Keep(player, NewUid()); }

bool ProvesDevice(const Player& player, const std::string& uid) {
  if (uid.empty()) return false;
  const std::string proof = AccountHandlers::ProofOf(uid);
  return std::find(player.deviceProofs.begin(), player.deviceProofs.end(), proof) != player.deviceProofs.end();
}

// The guest made for the device's key by an earlier login of it, whose answer the device never
// kept (a kill in flight, say); null when none was.
Player* GuestOfKey(PlayerStore& store, const std::string& key) {
  for (Player* player : store.All()) {
    if (player->username.empty() && ProvesDevice(*player, key)) return player;
  }
  return nullptr;
}

msg::SCAskUserData UserData(const Exchange& ex) {
  msg::SCAskUserData data;
  data.SetBaseData(Snapshot::Base(ex.me, ex.rules, ex.now));
  data.SetBagData(Snapshot::Bag(ex.me));
  data.SetCopyData(Snapshot::Copy(ex.me, ex.rules));
  return data;
}

Exchange::Reply AskUserData(Exchange& ex) {
  const auto request = ex.Request<msg::CSAskUserData>();
  if (request.IsNewUser() == kNewUser) {
    // Naming the player and choosing the first card happens once. The name need not be unique:
    // every new player sends the same placeholder, and only a rename the player types is checked.
    if (!ex.me.cards.empty() || !ex.me.name.empty()) throw Refusal(Refusal::kServerError);
    if (request.UserName().empty()) throw Refusal(Refusal::kServerError);
    CheckName(request.UserName());
    if (!ex.rules.tables().Card().Contains(request.CardTempletId())) throw Refusal(Refusal::kCardNotUsable);
    ex.me.name = request.UserName();
    ex.me.team = {ex.me.AddCard(request.CardTempletId())};
    ex.rules.GiveTutorialHoldings(ex.me, request.CardTempletId());
    ex.rules.AdvanceTutorial(ex.me, GameRules::TutorialEvent::CardChosen);
    ex.rules.RefreshTasks(ex.me);
  }
  return Exchange::Answer(static_cast<int32_t>(ID::SCAskUserData), UserData(ex));
}

Exchange::Reply Guide(Exchange& ex) {
  const auto request = ex.Request<msg::CSGuide>();
  const int32_t step = request.Finish_step() == GameRules::kSkipStep ? GameRules::kFinishedStep : request.Finish_step();
  // A step the tutorial cannot be at, or one before the card choice for a player who has chosen:
  // stored, it would send the next login into the story, whose card choice is then refused at
  // every start. No client sends either, so neither has a message of its own.
  if (step < 0 || (!ex.me.cards.empty() && step < GameRules::kCardChosenStep)) throw Refusal(Refusal::kServerError);
  ex.me.finishStep = step;
  msg::SCGuide reply;
  reply.SetPlayer_guid(Low32(ex.me.accountId));
  reply.SetFinish_step(step);
  reply.SetBaseData(Snapshot::Base(ex.me, ex.rules, ex.now));
  reply.SetBagData(Snapshot::Bag(ex.me));
  return Exchange::Answer(static_cast<int32_t>(ID::SCGuide), reply);
}

Exchange::Reply ChangeName(Exchange& ex) {
  const auto request = ex.Request<msg::CSChangeName>();
  // An empty name is answered as a rename refused, as it always was.
  if (!request.Name().empty()) CheckName(request.Name());
  msg::SCChangeName reply;
  const Player* holder = ex.store.FindByName(request.Name());
  if (request.Name().empty()) {
    reply.SetType(kRenameRefused);
  } else if (holder && holder->accountId != ex.me.accountId) {
    reply.SetType(kRenameTaken);
  } else {
    ex.me.name = request.Name();
    reply.SetType(kRenamed);
  }
  reply.SetBaseData(Snapshot::Base(ex.me, ex.rules, ex.now));
  reply.SetBagData(Snapshot::Bag(ex.me));
  return Exchange::Answer(static_cast<int32_t>(ID::SCChangeName), reply);
}

Exchange::Reply Bind(Exchange& ex) {
  const auto request = ex.Request<msg::CSBindAccount>();
  msg::SCBindAccount reply;
  // Only the session's own account can be bound, whatever id the request names.
  if (request.Accountid() != Low32(ex.me.accountId) || request.Username().empty() || request.Password().empty()) {
    reply.SetRetCode(kRetWrongLogin);
  } else if (ex.me.username == request.Username()) {
    // The pair bound already (a registration from the game binds before its bind request).
    reply.SetRetCode(PasswordMatches(ex.me, request.Password()) ? kRetOk : kRetWrongLogin);
  } else if (!ex.me.username.empty()) {
    reply.SetRetCode(kRetAlreadyBound);
  } else if (ex.store.FindByUsername(request.Username())) {
    reply.SetRetCode(kRetNameExists);
  } else {
    CheckAccount(request.Username(), request.Password());
    ex.me.username = request.Username();
    SetPassword(ex.me, request.Password());
    reply.SetRetCode(kRetOk);
  }
  if (reply.RetCode() == kRetOk) reply.SetAccountid(Low32(ex.me.accountId));
  return Exchange::Answer(static_cast<int32_t>(ID::SCBindAccount), reply);
}

// A new game account, the run command's guest when the server makes those.
Player& NewAccount(PlayerStore& store, GameRules& rules, const AccountHandlers::LoginSetup& setup) {
  Player fresh = rules.NewPlayer(store.NextAccountId(), setup.now);
  if (setup.readyGuest) rules.MakeReadyGuest(fresh, setup.readyGuestLevel, setup.readyGuestStages);
  fresh.developer = setup.developer;
  if (setup.readyGuest && setup.readyGuestCompany) SocialHandlers::GiveCompany(store, rules, fresh, setup.now);
  return store.Put(std::move(fresh));
}

// The game account a new maker account goes to: the guest the request names when it is the
// session's own and unbound (a bare id proves nothing), else a new account.
Player& RegisterTo(PlayerStore& store, GameRules& rules, const AccountHandlers::LoginSetup& setup,
                   const std::string& guestId) {
  int64_t asked = 0;
  const auto [ptr, ec] = std::from_chars(guestId.data(), guestId.data() + guestId.size(), asked);
  const bool named = ec == std::errc() && ptr == guestId.data() + guestId.size();
  Player* guest = named && asked == setup.sessionAccount ? store.Find(asked) : nullptr;
  if (guest && guest->username.empty()) return *guest;
  return NewAccount(store, rules, setup);
}

Exchange::Reply GiftCode(Exchange& ex) {
  const auto request = ex.Request<msg::CSscode>();
  Bound(request.Scode(), base::Limits::kGiftCodeChars, Refusal::kGiftCodeTooLong);
  // The client has one gift-code message: an unknown code is refused as a used one.
  if (!ex.rules.giftCodes.count(request.Scode())) throw Refusal(Refusal::kCodeUsed);
  const std::string key = "code:" + request.Scode();
  if (ex.me.usedCodes.count(key)) throw Refusal(Refusal::kCodeUsed);
  // A code refused for diamonds at their top stays unused, to be redeemed later.
  ex.me.dollar =
      GameRules::AddWithin(ex.me.dollar, GameRules::kGiftDiamonds, base::Ranges::kDiamonds, Refusal::kDiamondsAtMost);
  ex.me.usedCodes.insert(key);
  msg::SCscode reply;
  reply.SetBaseData(Snapshot::Base(ex.me, ex.rules, ex.now));
  reply.SetBagData(Snapshot::Bag(ex.me));
  return Exchange::Answer(static_cast<int32_t>(ID::SCscode), reply);
}

Exchange::Reply Command(Exchange& ex) {
  const auto request = ex.Request<msg::CSGMcmds>();
  const std::string& text = request.Cmds();
  // The text came from the friend search's box: from anyone but a developer, and without the
  // marker from anyone, it is a search for a player named so, whatever its length, and no
  // player's id holds anything but digits. Only a command is refused for its length.
  const size_t marker = text.find(GameRules::kCommandMarker);
  if (!ex.me.developer || marker == std::string::npos) throw Refusal(Refusal::kNoSuchPlayer);
  Bound(text, base::Limits::kSearchChars, Refusal::kSearchTooLong);
  msg::SCGMcmds reply;
  const bool done = ex.rules.Command(ex.me, text.substr(marker + 1), ex.now);
  reply.SetResult(done ? 0 : 1);
  if (done) {
    reply.SetBagData(Snapshot::Bag(ex.me));
    reply.SetBaseData(Snapshot::Base(ex.me, ex.rules, ex.now));
    reply.SetCopyData(Snapshot::Copy(ex.me, ex.rules));
  }
  return Exchange::Answer(static_cast<int32_t>(ID::SCGMcmds), reply);
}

}  // namespace

void AccountHandlers::Register(HandlerTable& table) {
  table.Add(static_cast<int32_t>(ID::CSAskUserData), AskUserData);
  table.Add(static_cast<int32_t>(ID::CSGuide), Guide);
  table.Add(static_cast<int32_t>(ID::CSChangeName), ChangeName);
  table.Add(static_cast<int32_t>(ID::CSBindAccount), Bind);
  table.Add(static_cast<int32_t>(ID::CSscode), GiftCode);
  table.Add(static_cast<int32_t>(ID::CSGMcmds), Command);
}

Exchange::Reply AccountHandlers::Login(PlayerStore& store, GameRules& rules, const LoginSetup& setup,
                                       const std::vector<uint8_t>& body, LoginOutcome& outcome) {
  msg::CSLogin request;
  try {
    request.ParseFrom(body);
  } catch (const std::exception&) {
    throw Refusal(Refusal::kServerError);
  }
  if (!request.IsInitialized()) throw Refusal(Refusal::kServerError);
  msg::SCLoginRet reply;
  outcome = {};
  // The game login's answer for the account, with the Uid the device keeps for its next login.
  const auto logInto = [&](Player& player, const std::string& uid) {
    rules.Regain(player, setup.now);
    if (setup.readyTopUp) rules.TopUpReadyGuest(player);
    outcome.account = player.accountId;
    reply.SetState(player.username.empty() ? 1 : 0);
    reply.SetAccountId(player.accountId);
    reply.SetGuide_finished_step(player.finishStep);
    reply.SetRetCode(kRetOk);
    reply.SetUid(uid);
    if (!player.username.empty()) reply.SetUsername(player.username);
    reply.SetGiftison(1);
    return Exchange::Answer(static_cast<int32_t>(ID::SCLoginRet), reply);
  };
  if (request.HasType() && request.Type() == kStoreTokenType) {
    const auto* tokens = setup.storeTokens;
    const auto found = tokens ? tokens->find(request.Token()) : std::map<std::string, int64_t>::const_iterator();
    Player* player = tokens && !request.Token().empty() && found != tokens->end() ? store.Find(found->second) : nullptr;
    if (player) return logInto(*player, AddDevice(*player));
    reply.SetType(request.Type());
    reply.SetRetCode(kRetWrongLogin);
    return Exchange::Answer(static_cast<int32_t>(ID::SCLoginRet), reply);
  }
  if (request.HasType()) {
    outcome.keepsSession = true;
    reply.SetType(request.Type());
    Player* owner = store.FindByUsername(request.Username());
    if (request.Username().empty() || request.Password().empty()) {
      reply.SetRetCode(kRetWrongLogin);
    } else if (request.Type() == kRegisterType) {
      CheckAccount(request.Username(), request.Password());
      if (owner) {
        reply.SetRetCode(kRetNameExists);
      } else {
        Player& bound = RegisterTo(store, rules, setup, request.AccountId());
        bound.username = request.Username();
        SetPassword(bound, request.Password());
        outcome.changed = bound.accountId;
        reply.SetRetCode(kRetOk);
        reply.SetAccountId(bound.accountId);
        reply.SetUid(AddDevice(bound));
      }
    } else if (owner && PasswordMatches(*owner, request.Password())) {
      reply.SetRetCode(kRetOk);
      reply.SetAccountId(owner->accountId);
      reply.SetUid(AddDevice(*owner));
      outcome.account = owner->accountId;
    } else {
      reply.SetRetCode(kRetWrongLogin);
    }
    return Exchange::Answer(static_cast<int32_t>(ID::SCLoginRet), reply);
  }
  int64_t asked = 0;
  const std::string& given = request.AccountId();
  const std::string& uid = request.Uid();
  const auto [ptr, ec] = std::from_chars(given.data(), given.data() + given.size(), asked);
  Player* player = ec == std::errc() && ptr == given.data() + given.size() ? store.Find(asked) : nullptr;
  if (!player) {
    // A first login. A device that sends its own key gets the guest an earlier login with that
    // key made, or a new one that keeps it; one without gets a Uid of this server's.
    const bool keyed = base::DeviceKey::IsWellFormed(uid);
    if (Player* made = keyed ? GuestOfKey(store, uid) : nullptr) return logInto(*made, uid);
    Player& fresh = NewAccount(store, rules, setup);
    return logInto(fresh, keyed ? Keep(fresh, uid) : AddDevice(fresh));
  }
  // A bare id, or the user name the client sends beside it, proves nothing: a guest is entered
  // with its device's key, a bound account with a Uid its maker login gave the device (a bind
  // keeps the guest's key as the bound account's first).
  if (!ProvesDevice(*player, uid))
    throw Refusal(player->username.empty() ? Refusal::kGuestProofNeeded : Refusal::kMakerLoginNeeded);
  return logInto(*player, uid);
}

std::string AccountHandlers::ProofOf(const std::string& uid) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(uid.data(), uid.size(), digest, &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("uid hash failed");
  return Hex(digest, size);
}
