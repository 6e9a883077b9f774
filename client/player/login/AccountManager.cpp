/*
 * Decides which saved identity a login sends, and keeps those identities in PlayerPrefs: guests
 * under keys of their own server, maker accounts in numbered slots. initAccount loads them into
 * memory, GetLoginAccountID and LoginProof give a login its id and proof, and KeepGuest and
 * KeepLoginUid store what belongs to the server it went to. An older build's keys are moved to a
 * server before a login reads them, and a guest replaced by another is set aside rather than
 * overwritten. The rest opens, hides and destroys the account windows.
 */
#include "player/login/AccountManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "base/DeviceKey.h"
#include "core/SceneNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/GameManager.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/MoskWebView.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/PlayerPrefs.h"
#include "engine/Reset.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "ngui/UIEventListener.h"
#include "player/AccountPrefKeys.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/LoginSettings.h"
#include "player/login/SplashController.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetPrefKeys.h"
#include "tutorial/GuideManager.h"

namespace {

using eng::Debug;
using eng::PlayerPrefs;

eng::Ref<AccountManager> g_instance;

// The server of the login sent last, for its reply's keys (empty before the first), and the
// list row the login screen chose.
struct State {
  // Fixed when a login begins, because the player may choose another server before the reply
  // arrives.
  std::string loginServer;
  // Counts only while chosenAddress equals the address in use; CurrentServer takes 0 otherwise.
  int32_t chosenId = 0;
  std::string chosenAddress;
};
State& TheState() {
  static State state;
  return state;
}

// The bare keys an older build kept its one guest under.
std::string OldGuestKey() { return std::string(AccountPrefKeys::GuestAccountIdKey); }
std::string OldGuestProofKey() { return std::string(AccountPrefKeys::GuestProofKey); }
std::string LastUidServerKey() { return std::string(AccountPrefKeys::LastUidServerKey); }
std::string LastServerAddressKey() { return std::string(SplashController::LastServerAddressKey); }

// The server is part of the key name, so guests of two servers never share an entry.
std::string KeyOf(std::string_view name, const std::string& server) {
  return std::string(name) + std::string(AccountPrefKeys::GuestServerMark) + server;
}

// The host an address names, in lower case: what follows the scheme up to a port or a path.
std::string HostOf(const std::string& address) {
  // An address without a scheme starts at 0: "Ab:80" has its colon at 2 and gives "ab".
  const size_t scheme = address.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  // A bracketed IPv6 host ends at its bracket.
  const bool bracketed = start < address.size() && address[start] == '[';
  // In "[::1]:80" the bracket closes at 4, so the host is the first 5 characters; a plain search
  // for a colon would stop at 1.
  size_t end = bracketed ? address.find(']', start) : std::string::npos;
  end = end != std::string::npos ? end + 1 : address.find_first_of(":/", start);
  std::string host = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // The cast to unsigned char matters: std::tolower is undefined for a negative char.
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return host;
}

// A stored id: decimal digits with an optional sign, nothing else.
bool ParseId(const std::string& text, int64_t& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars takes a minus sign but no plus, so a plus is stepped over here.
  if (first != last && *first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, last, out);
  // "12a" stops before the end and is refused although out already holds 12, so callers must test
  // the result before using out. A number too large for 64 bits is refused through ec.
  return ec == std::errc() && ptr == last && first != last;
}

// The server's guest keys get their second copy too, from the next save on.
void KeepGuestKeysSafe(const std::string& server) {
  PlayerPrefs::KeepSecondCopy({AccountManager::GuestIdKeyOf(server), AccountManager::GuestProofKeyOf(server),
                               AccountManager::GuestsAsideKeyOf(server)});
}

// Adds a guest to the server's guests kept aside. A proof holds no line break or tab (a device
// key and a server's Uid are hexadecimal); one that did is kept with them escaped away.
void PutAside(const std::string& server, const std::string& id, std::string proof) {
  // With neither an id nor a proof there is nothing to keep, so callers may pass whatever the
  // store returned.
  if (id.empty() && proof.empty()) return;
  std::replace_if(
      proof.begin(), proof.end(), [](char c) { return c == '\n' || c == '\t'; }, ' ');
  KeepGuestKeysSafe(server);
  const std::string key = AccountManager::GuestsAsideKeyOf(server);
  // Appends one line, id, tab, proof, to the guests already there; GuestsAside reads the same
  // format back. The replacement above keeps a proof from splitting its line.
  PlayerPrefs::SetString(key, PlayerPrefs::GetString(key) + id + "\t" + proof + "\n");
  Debug::Log("the guest " + (id.empty() ? std::string("of a first login") : id) + " of server " + server +
             " is kept aside on this device");
}

std::string OldKeysAddressKey() { return std::string(AccountPrefKeys::OldKeysAddressKey); }

bool HasOldGuest() { return PlayerPrefs::HasKey(OldGuestKey()) || PlayerPrefs::HasKey(OldGuestProofKey()); }
// A Uid without a server beside it comes from an older build, since this one records the server
// through KeepLoginUid.
bool HasOldUid() {
  return PlayerPrefs::HasKey(card_net::NetPrefKeys::LastUidKey) && !PlayerPrefs::HasKey(LastUidServerKey());
}
bool HasOldKeys() { return HasOldGuest() || HasOldUid(); }

// The address of the server an older build's keys belong to (empty when that build named none),
// from the record made at their first look; made now, from the last server address that build
// saved, when there is none. A login of this build changes that address, so it is read once.
std::string OldKeysAddress() {
  // HasKey is asked rather than testing for an empty text, because an empty record is a valid
  // answer: that build named no server.
  if (PlayerPrefs::HasKey(OldKeysAddressKey())) return PlayerPrefs::GetString(OldKeysAddressKey());
  std::string last = PlayerPrefs::GetString(LastServerAddressKey());
  if (last == SplashController::NoServerAddress) last.clear();
  PlayerPrefs::KeepSecondCopy({OldKeysAddressKey()});
  PlayerPrefs::SetString(OldKeysAddressKey(), last);
  return last;
}

// An older build's file: its one guest under the bare keys moves under the keys of the server,
// and its Uid gets that server as its own. Without the record of a server, the guest is kept
// aside, never sent.
void AdoptOldKeys(const std::string& server) {
  const std::string id = PlayerPrefs::GetString(OldGuestKey());
  std::string proof = PlayerPrefs::GetString(OldGuestProofKey());
  const bool named = !OldKeysAddress().empty();
  // Once the Uid has its server, HasOldUid turns false; without a named server the Uid stays
  // unclaimed and LoginProof does not send it.
  if (named && HasOldUid()) PlayerPrefs::SetString(LastUidServerKey(), server);
  if (HasOldGuest()) {
    // Older still: the guest's key was only the last login's Uid.
    if (proof.empty() && !id.empty()) proof = PlayerPrefs::GetString(card_net::NetPrefKeys::LastUidKey);
    // What the server's own keys hold decides the outcome below: free keys take the old guest, the
    // same id without a proof gains the old proof, an identical pair needs nothing, and a
    // different guest leaves the held one in place and goes aside.
    const std::string heldId = PlayerPrefs::GetString(AccountManager::GuestIdKeyOf(server));
    const std::string heldProof = PlayerPrefs::GetString(AccountManager::GuestProofKeyOf(server));
    if (!named) {
      Debug::LogWarning("the saved guest " + id + " names no server it was made on; it is kept aside and not sent");
      PutAside(std::string(), id, proof);
    } else if (heldId.empty() && heldProof.empty()) {
      KeepGuestKeysSafe(server);
      if (!id.empty()) PlayerPrefs::SetString(AccountManager::GuestIdKeyOf(server), id);
      if (!proof.empty()) PlayerPrefs::SetString(AccountManager::GuestProofKeyOf(server), proof);
      Debug::Log("the saved guest " + id + " is kept for the server it last logged in to, " + server);
    } else if (heldId == id && heldProof.empty() && !proof.empty()) {
      PlayerPrefs::SetString(AccountManager::GuestProofKeyOf(server), proof);
    } else if (heldId != id || heldProof != proof) {
      PutAside(server, id, proof);
    }
    // The bare keys go only after the guest has been stored under its new keys or set aside, so a
    // stop in between leaves a copy to adopt again.
    PlayerPrefs::DeleteKey(OldGuestKey());
    PlayerPrefs::DeleteKey(OldGuestProofKey());
  }
  // The address record is needed as long as an old guest or Uid still waits for its server.
  if (!HasOldKeys()) PlayerPrefs::DeleteKey(OldKeysAddressKey());
}

// Before a login to the server at the address: an older build's keys are that server's when they
// belong to its host (the list, when there is one, has given them to its own row already).
void AdoptOldKeysForLogin(const std::string& server, const std::string& address) {
  if (!HasOldKeys()) return;
  const std::string old = OldKeysAddress();
  // An empty old address also goes through: AdoptOldKeys then sets the guest aside instead of
  // giving it to this server.
  if (old.empty() || HostOf(old) == HostOf(address)) AdoptOldKeys(server);
}

}  // namespace

bool AccountManager::enableAccount = true;
std::string AccountManager::forgetPasswordUrl;
std::string AccountManager::agreementUrl;

eng::Ref<AccountManager> AccountManager::get_Instance() {
  // The static initializer runs once, so the reset hook is registered a single time however often
  // the instance is asked for.
  static const bool resetHooked = [] {
    eng::OnReset([] {
      g_instance = {};
      enableAccount = true;
      TheState() = {};
    });
    return true;
  }();
  (void)resetHooked;
  if (g_instance) return g_instance;
  // An instance already placed in the scene is preferred; a new object is created only when none
  // is found.
  g_instance = eng::Object::FindObjectOfType<AccountManager>();
  if (!g_instance) {
    g_instance = eng::GameObject::Create(std::string(ObjectName))->AddComponent<AccountManager>();
  }
  return g_instance;
}

void AccountManager::Awake() {
  forgetPasswordUrl = LoginSettings::Get(LoginSettings::ForgetPasswordUrl);
  agreementUrl = LoginSettings::Get(LoginSettings::AgreementUrl);
}

void AccountManager::Messages(eng::MessageTable<AccountManager>& t) {
  // Makes otherRegFinish callable by its name as a message.
  t.On("otherRegFinish", &AccountManager::otherRegFinish);
}

// Slot -1 stands for the current account, and 0 upwards for the recent list, 0 being the latest
// used. NameKey follows the same rule, so the two keys of a slot belong together.
std::string AccountManager::IdKey(int32_t slot) {
  return std::string(AccountIdKeyPrefix) + (slot < 0 ? std::string(CurrentAccountSuffix) : std::to_string(slot));
}

std::string AccountManager::NameKey(int32_t slot) {
  return std::string(AccountNameKeyPrefix) + (slot < 0 ? std::string(CurrentAccountSuffix) : std::to_string(slot));
}

std::vector<std::string> AccountManager::AccountKeys() { return AccountKeys({CurrentServer()}); }

// Collects the keys shared by all servers, the id and proof keys of the given servers, and both
// keys of each slot. The loop starts at -1 to include the current account.
std::vector<std::string> AccountManager::AccountKeys(const std::vector<std::string>& servers) {
  std::vector<std::string> keys = {card_net::NetPrefKeys::LastServerAccountIdKey,
                                   card_net::NetPrefKeys::LastUidKey,
                                   LastUidServerKey(),
                                   OldGuestKey(),
                                   OldGuestProofKey(),
                                   OldKeysAddressKey()};
  for (const std::string& server : servers) {
    keys.push_back(GuestIdKeyOf(server));
    keys.push_back(GuestProofKeyOf(server));
  }
  for (int32_t slot = -1; slot < kMaxRecentAccounts; ++slot) {
    keys.push_back(IdKey(slot));
    keys.push_back(NameKey(slot));
  }
  return keys;
}

bool AccountManager::AccountSaved() {
  for (const std::string& key : AccountKeys()) {
    // One key that is not saved is enough for false.
    if (!PlayerPrefs::Saved(key)) return false;
  }
  return true;
}

std::string AccountManager::ServerOf(int32_t listId, const std::string& address) {
  // Joins the list id and the host, so two rows on one host stay apart while a changed port or
  // path keeps the same name. Row 3 at "Ab:80" gives 3, the mark, then "ab".
  return std::to_string(listId) + std::string(AccountPrefKeys::GuestServerMark) + HostOf(address);
}

void AccountManager::ChooseServer(int32_t listId, const std::string& address) {
  TheState().chosenId = listId;
  TheState().chosenAddress = address;
}

std::string AccountManager::CurrentServer() {
  const State& state = TheState();
  const std::string& address = card_net::HTTPClientAPI::serverUri;
  // The chosen row applies only if its address is the one requests go to; an address set some
  // other way counts as row 0.
  return ServerOf(state.chosenAddress == address ? state.chosenId : 0, address);
}
std::string AccountManager::GuestIdKeyOf(const std::string& server) {
  return KeyOf(AccountPrefKeys::GuestAccountIdKey, server);
}
std::string AccountManager::GuestProofKeyOf(const std::string& server) {
  return KeyOf(AccountPrefKeys::GuestProofKey, server);
}
std::string AccountManager::GuestsAsideKeyOf(const std::string& server) {
  return KeyOf(AccountPrefKeys::GuestsAsideKey, server);
}

std::string AccountManager::GuestIdOf(const std::string& server) {
  return PlayerPrefs::GetString(GuestIdKeyOf(server));
}

std::string AccountManager::GuestProofOf(const std::string& server) {
  return PlayerPrefs::GetString(GuestProofKeyOf(server));
}

std::vector<std::pair<std::string, std::string>> AccountManager::GuestsAside(const std::string& server) {
  std::vector<std::pair<std::string, std::string>> out;
  const std::string text = PlayerPrefs::GetString(GuestsAsideKeyOf(server));
  // For id 7 and proof "ab" the text is 5 characters: the tab is at 1, the line ends at 4, and
  // start becomes 5, which ends the loop. A last line without a line break is read to the end of
  // the text.
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    const size_t tab = line.find('\t');
    // A line without a tab is taken whole as the id, with an empty proof.
    out.emplace_back(line.substr(0, tab), tab == std::string::npos ? std::string() : line.substr(tab + 1));
    start = end + 1;
  }
  return out;
}

void AccountManager::KeepGuest(const std::string& server, int64_t accountId, const std::string& proof) {
  KeepGuestKeysSafe(server);
  const std::string id = std::to_string(accountId);
  // Empty on a first login, when LoginProof may already have stored the new guest's key; that key
  // then stays in place and nothing goes aside.
  const std::string held = PlayerPrefs::GetString(GuestIdKeyOf(server));
  // Another guest of the same server (a second device's, say) never takes the place of one saved.
  if (!held.empty() && held != id) PutAside(server, held, PlayerPrefs::GetString(GuestProofKeyOf(server)));
  PlayerPrefs::SetString(GuestIdKeyOf(server), id);
  if (!proof.empty()) PlayerPrefs::SetString(GuestProofKeyOf(server), proof);
}

void AccountManager::BeginLogin() {
  // The server is noted before the old keys are adopted, so both steps and the later reply work
  // with the same name.
  TheState().loginServer = CurrentServer();
  AdoptOldKeysForLogin(TheState().loginServer, card_net::HTTPClientAPI::serverUri);
}

std::string AccountManager::GuestIdForRequest() {
  const std::string server = CurrentServer();
  // Adopting first lets a guest saved by an older build be found under this server's key. Reading
  // the id can therefore write to the store, but it leaves the server of the last login alone.
  AdoptOldKeysForLogin(server, card_net::HTTPClientAPI::serverUri);
  return GuestIdOf(server);
}

void AccountManager::ServersListed(const std::vector<std::pair<int32_t, std::string>>& rows) {
  if (!HasOldKeys()) return;
  const std::string old = OldKeysAddress();
  // Without an address no row can match, so waiting for a later list would not help.
  if (old.empty()) return AdoptOldKeys(std::string());  // no server of its own: kept aside
  // The exact address is tried before the host, because several rows may share one host and the
  // exact one is the better match. If neither fits, the old keys stay as they are for a later list
  // or login.
  auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.second == old; });
  if (row == rows.end())
    row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return HostOf(r.second) == HostOf(old); });
  if (row != rows.end()) AdoptOldKeys(ServerOf(row->first, row->second));
}

std::string AccountManager::LoginServer() {
  const std::string& server = TheState().loginServer;
  // Before the first login there is no noted server, and the current one stands in.
  return server.empty() ? CurrentServer() : server;
}

// LoginProof compares this record with the server it logs in to before it sends the Uid.
void AccountManager::KeepLoginUid() { PlayerPrefs::SetString(LastUidServerKey(), LoginServer()); }

// Picks the proof by identity: the saved guest or a first login gets the server's guest key,
// another id gets the last Uid. An empty accountId means a first guest login, the one case in
// which a key is made.
std::string AccountManager::LoginProof(const std::string& accountId) {
  BeginLogin();
  const std::string server = CurrentServer();
  const std::string guest = GuestIdOf(server);
  if (accountId.empty() || accountId == guest) {
    // The server's own guest, or its first: never another server's key.
    std::string key = GuestProofOf(server);
    // A stored key is reused, also for an empty id, so a repeated first login sends the same key.
    // A known guest without one gets an empty proof, which GuestWithoutProof detects; a fresh key
    // would not be the one that guest was made with.
    if (!key.empty() || !accountId.empty()) return key;
    key = base::DeviceKey::Make();
    if (key.empty()) {
      Debug::LogError("no random bytes for this device's guest key; the login goes without one");
      return key;
    }
    KeepGuestKeysSafe(server);
    // Stored before the login is sent, so the key survives even if the reply never arrives.
    PlayerPrefs::SetString(GuestProofKeyOf(server), key);
    return key;
  }
  // A maker account's Uid proves this device to the server that gave it, and to no other.
  if (PlayerPrefs::GetString(LastUidServerKey()) != server) return std::string();
  return PlayerPrefs::GetString(card_net::NetPrefKeys::LastUidKey);
}

bool AccountManager::GuestWithoutProof(const std::string& server, const std::string& accountId) {
  // An empty id gives false: a first login has no guest yet, and LoginProof makes its key.
  return !accountId.empty() && accountId == GuestIdOf(server) && GuestProofOf(server).empty();
}

void AccountManager::SetGuestAside(const std::string& server) {
  // The pair is copied aside before its keys are deleted; the other order would lose the guest.
  // Afterwards the server has no saved guest, and its next guest login counts as a first one.
  PutAside(server, PlayerPrefs::GetString(GuestIdKeyOf(server)), PlayerPrefs::GetString(GuestProofKeyOf(server)));
  PlayerPrefs::DeleteKey(GuestIdKeyOf(server));
  PlayerPrefs::DeleteKey(GuestProofKeyOf(server));
  VisitorAccount.reset();
  if (curAccount_) {
    // The maker account stays in the recent list; its user name and password open it again.
    const bool ownUid = PlayerPrefs::GetString(LastUidServerKey()) == server;
    PutAside(server, std::to_string(curAccount_->accountId),
             ownUid ? PlayerPrefs::GetString(card_net::NetPrefKeys::LastUidKey) : std::string());
    SetCurAccount(nullptr);
  }
}

// Retires the guest as SetGuestAside does, but leaves the current account alone and works on the
// server in use now.
void AccountManager::GuestBound() {
  const std::string server = CurrentServer();
  PutAside(server, PlayerPrefs::GetString(GuestIdKeyOf(server)), PlayerPrefs::GetString(GuestProofKeyOf(server)));
  PlayerPrefs::DeleteKey(GuestIdKeyOf(server));
  PlayerPrefs::DeleteKey(GuestProofKeyOf(server));
  VisitorAccount.reset();
}

void AccountManager::OfferNewGuestOrLogin(int32_t popupId) {
  BoxManager::showMessageByID(popupId);
  // Yes leads to a new guest and No to the account login; a button that is not there is skipped.
  if (const auto yes = BoxManager::getYesButton()) UIEventListener::Get(yes)->onClick += &NewGuestChosen;
  if (const auto no = BoxManager::getNoButton()) UIEventListener::Get(no)->onClick += &AccountLoginChosen;
}

namespace {

// The login screen's window when the login scene shows it.
eng::Ref<SplashController> LoginScreen() {
  // Empty outside the login scene, which both button handlers take as the sign to end the session
  // and go there.
  const auto game = GameManager::get_Instance();
  if (!game || game->currentLevelName != SceneNames::LoginScene) return {};
  return eng::Object::FindObjectOfType<SplashController>();
}

}  // namespace

void AccountManager::NewGuestChosen(eng::Ref<eng::GameObject> button) {
  // The guest of the server the refused login went to, whichever server is chosen now.
  get_Instance()->SetGuestAside(LoginServer());
  const auto splash = LoginScreen();
  // The guest is already aside here, so both ways on, a hidden or absent login window and a direct
  // new login, start without it.
  if (!splash || !splash->gameObject()->activeInHierarchy()) return EndSessionAtLogin(button);
  splash->OnGameLogin();
}

void AccountManager::AccountLoginChosen(eng::Ref<eng::GameObject> button) {
  // Nothing is set aside on this path: the saved guest stays in its place while the player logs in
  // with an account.
  if (!LoginScreen()) return EndSessionAtLogin(button);
  get_Instance()->ShowLoginUI();
}

void AccountManager::EndSessionAtLogin(eng::Ref<eng::GameObject>) {
  // The session id, the reset flags and the player object are dealt with before the login scene is
  // loaded as the last step.
  card_net::HTTPClientAPI::cleanSessionId();
  LoginLogic::needReset = true;
  MainUILogic::needReset = true;
  Games::CharacterLogic::Obj_MyselfPlayer::ReleaseMe();
  GuideManager::get_Instance()->guideTimeOut(0);
  Debug::Log("The session ends at the login; every saved account is kept");
  GameManager::get_Instance()->LoadLevel(SceneNames::LoginScene);
}

void AccountManager::initAccount() {
  // Also on the PP channel, whose login sends the guest id too.
  PlayerPrefs::KeepSecondCopy(AccountKeys());
  // Before a login of this build changes the address an older build's keys belong to.
  if (HasOldKeys()) static_cast<void>(OldKeysAddress());
  if (!enableAccount) return;
  // Emptied first, so a second call does not list the accounts twice.
  AccountList.clear();

  const std::string guest = GuestIdOf(CurrentServer());
  if (!guest.empty()) {
    int64_t id = 0;
    if (ParseId(guest, id)) {
      VisitorAccount = std::make_shared<AccountInfo>(std::string(), id);
    } else {
      // The damaged id stays in the store with its proof. With no current account,
      // GetLoginAccountID sends an empty id for it, and LoginProof still returns the stored proof.
      Debug::LogWarning("Saved guest id is not a number; ignored");
    }
  }

  const std::string curId = PlayerPrefs::GetString(IdKey(-1));
  if (!curId.empty()) {
    int64_t id = 0;
    if (ParseId(curId, id)) {
      curAccount_ = std::make_shared<AccountInfo>(PlayerPrefs::GetString(NameKey(-1)), id);
    } else {
      Debug::LogWarning("Saved current account id is not a number; removed");
      PlayerPrefs::DeleteKey(IdKey(-1));
      PlayerPrefs::DeleteKey(NameKey(-1));
    }
  }

  for (int32_t i = 0; i < kMaxRecentAccounts; ++i) {
    // The first slot without a name key ends the list.
    if (!PlayerPrefs::HasKey(NameKey(i))) break;
    const std::string name = PlayerPrefs::GetString(NameKey(i));
    int64_t id = 0;
    if (name.empty()) {
      DeleteSlot(i);
    } else if (!ParseId(PlayerPrefs::GetString(IdKey(i)), id)) {
      Debug::LogWarning("Saved account " + std::to_string(i) + " has no valid id; removed");
      DeleteSlot(i);
    } else {
      // The slot number becomes the listIndex, which AddAcount uses as the order of use.
      AccountList.push_back(std::make_shared<AccountInfo>(name, id, i));
    }
  }
}

// Memory and store change together: an account is saved and moved to the front of the recent list,
// while null removes the current account and leaves that list as it is.
void AccountManager::SetCurAccount(AccountPtr account) {
  curAccount_ = std::move(account);
  if (curAccount_) {
    SaveCurAccount();
  } else {
    DeleteCurAccount();
  }
}

void AccountManager::SaveCurAccount() {
  if (!curAccount_) return;
  PlayerPrefs::SetString(IdKey(-1), std::to_string(curAccount_->accountId));
  PlayerPrefs::SetString(NameKey(-1), curAccount_->name);
  AddAcount(curAccount_);
}

void AccountManager::DeleteCurAccount() {
  PlayerPrefs::DeleteKey(IdKey(-1));
  PlayerPrefs::DeleteKey(NameKey(-1));
  curAccount_.reset();
}

std::string AccountManager::GetLoginAccountID() const {
  // The current maker account goes before the guest; the guest's id is sent only when no account
  // is set.
  if (curAccount_) return std::to_string(curAccount_->accountId);
  const std::string guest = GuestIdForRequest();
  int64_t id = 0;
  // Sent as it stands, a damaged id would make the server open a new guest and orphan the old one.
  if (!guest.empty() && !ParseId(guest, id)) {
    Debug::LogWarning("Saved guest id is not a number; logging in without it");
    return std::string();
  }
  return guest;
}

void AccountManager::AddAcount(const AccountPtr& info) {
  // A list exactly at the limit still passes, since adding a new name drops its oldest entry
  // below.
  if (!enableAccount || !info || AccountList.size() > static_cast<size_t>(kMaxRecentAccounts)) return;

  const auto found =
      std::find_if(AccountList.begin(), AccountList.end(), [&](const AccountPtr& a) { return a->name == info->name; });
  if (found != AccountList.end()) {
    const AccountPtr record = *found;
    const int32_t old = record->listIndex;
    // The list keeps its own record and takes over only the new id, so one name never fills two
    // slots.
    record->accountId = info->accountId;
    // Only the entries ahead of the old place move back. With A 0, B 1, C 2 and C used again, A
    // becomes 1, B 2 and C 0; an entry behind C would keep its index.
    for (const AccountPtr& a : AccountList) {
      if (a->listIndex < old) ++a->listIndex;
    }
    record->listIndex = 0;
  } else {
    for (auto it = AccountList.begin(); it != AccountList.end(); ++it) {
      // Each entry moves back by one, and the one that reaches the limit is dropped. The list is
      // sorted, so that is its last entry; the break is needed because erase invalidates the
      // iterator.
      if (++(*it)->listIndex >= kMaxRecentAccounts) {
        AccountList.erase(it);
        break;
      }
    }
    info->listIndex = 0;
    // The list shares this object with the caller, so curAccount_ and the entry are the same
    // record after a first save.
    AccountList.push_back(info);
  }
  std::stable_sort(AccountList.begin(), AccountList.end(),
                   [](const AccountPtr& a, const AccountPtr& b) { return a->listIndex < b->listIndex; });
  // Several indexes may have changed, so each entry is written to its new slot, not just the one
  // used.
  for (const AccountPtr& a : AccountList) WriteSlot(*a);
}

void AccountManager::WriteSlot(const AccountInfo& info) const {
  // The index must be set before the call: at -1 these keys would be those of the current account.
  PlayerPrefs::SetString(IdKey(info.listIndex), std::to_string(info.accountId));
  PlayerPrefs::SetString(NameKey(info.listIndex), info.name);
}

void AccountManager::DeleteSlot(int32_t slot) const {
  PlayerPrefs::DeleteKey(IdKey(slot));
  PlayerPrefs::DeleteKey(NameKey(slot));
}

// Works on the store alone and on the current server's guest: the records in memory, the guests
// kept aside and those of other servers remain.
void AccountManager::ClearAllAccount() {
  const std::string server = CurrentServer();
  PlayerPrefs::DeleteKey(GuestIdKeyOf(server));
  PlayerPrefs::DeleteKey(GuestProofKeyOf(server));
  PlayerPrefs::DeleteKey(IdKey(-1));
  PlayerPrefs::DeleteKey(NameKey(-1));
  for (int32_t i = 0; PlayerPrefs::HasKey(IdKey(i)); ++i) DeleteSlot(i);
}

int32_t AccountManager::CheckUsername(std::string_view text) { return base::AccountRule::CheckUserName(text); }

int32_t AccountManager::CheckPassword(std::string_view text) { return base::AccountRule::CheckPassword(text); }

void AccountManager::ShowWindow(eng::Ref<eng::GameObject>& window, std::string_view prefab, float depth,
                                bool activate) {
  // A window made earlier is only switched on again, keeping its state and place; prefab and depth
  // matter for the first showing.
  if (window) {
    if (!window->activeSelf()) window->SetActive(true);
    return;
  }
  const auto asset = eng::Resources::Load(prefab);
  // The window stays empty after a failed load, so a caller that goes on to use it has to test it.
  if (!asset) {
    Debug::LogWarning("Account window missing: " + std::string(prefab));
    return;
  }
  window = eng::Object::Instantiate(asset);
  if (!window) return;
  // The parent comes before position and scale, since both are local to it. Without a main camera
  // the window stays at the top level.
  if (const auto camera = eng::Camera::main()) window->transform()->SetParent(camera->transform(), false);
  window->transform()->SetLocalPosition({0.0f, 0.0f, depth});
  window->transform()->SetLocalScale(eng::Vector3::one());
  if (activate) window->SetActive(true);
  eng::Resources::UnloadUnusedAssets();
}

void AccountManager::HideWindow(const eng::Ref<eng::GameObject>& window) {
  // Hiding keeps the object, and the next ShowWindow brings the same one back.
  if (window && window->activeSelf()) window->SetActive(false);
}

void AccountManager::ShowLoginUI() { ShowWindow(loginUI, LoginUIPrefab, kWindowDepth, true); }
void AccountManager::ShowRegisterUI() { ShowWindow(registerUI, RegisterUIPrefab, kWindowDepth, true); }
void AccountManager::ShowAccountManageUI() { ShowWindow(manageUI, ManageUIPrefab, kWindowDepth, true); }
// The binding form shows as its prefab is stored: it gets no explicit activation.
void AccountManager::ShowAccountBindUI() { ShowWindow(bindUI, BindUIPrefab, kWindowDepth, false); }

void AccountManager::ShowCurAccountUI() {
  if (!enableAccount) return;
  // Noted before ShowWindow fills the reference, so that only a window that was there already is
  // told to refresh.
  const bool existed = static_cast<bool>(curAccountUI);
  ShowWindow(curAccountUI, CurAccountUIPrefab, kCurAccountDepth, true);
  if (existed && curAccountUI) {
    curAccountUI->SendMessage(SwitchRefreshMessage, {}, eng::SendMessageOptions::DontRequireReceiver);
  }
}

void AccountManager::HideLoginUI() { HideWindow(loginUI); }
void AccountManager::HideCurAccountUI() { HideWindow(curAccountUI); }

void AccountManager::DestroyAllUI() {
  // Pointers to the members let the loop empty the references themselves; ShowWindow then builds a
  // new window instead of reusing a destroyed one.
  for (eng::Ref<eng::GameObject>* w : {&curAccountUI, &loginUI, &registerUI, &manageUI, &bindUI}) {
    if (*w) {
      HideWindow(*w);
      eng::Object::Destroy(*w);
    }
    *w = {};
  }
  eng::Resources::UnloadUnusedAssets();
}

void AccountManager::OnEnterGame() {
  IsInGame = true;
  HideCurAccountUI();
  // Unlike hiding, this releases all five account windows, so a later showing loads its prefab
  // again.
  DestroyAllUI();
}

void AccountManager::otherRegFinish(std::string userName) {
  MoskWebView::removeWebView();
  HideWindow(registerUI);
  ShowLoginUI();
  // The name is sent after the login window is shown, because that call may have just created it;
  // if its prefab was missing there is no window to fill.
  if (loginUI) loginUI->SendMessage(SetUserNameMessage, userName, eng::SendMessageOptions::DontRequireReceiver);
}

void AccountManager::OnDestroy() {
  DestroyAllUI();
  // Compared with this first, so that destroying another copy does not clear the instance in use.
  if (g_instance.get() == this) g_instance = {};
}

void AccountManager::OnApplicationQuit() {
  // The reference is dropped before the object is destroyed, so it does not point to an object on
  // its way out.
  if (g_instance.get() == this) g_instance = {};
  eng::Object::Destroy(gameObject());
}
