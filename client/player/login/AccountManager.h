#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/AccountRule.h"
#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Script.h"
#include "player/login/AccountInfo.h"

// What the client remembers of the player's accounts between runs (the guest id, the current
// maker account and the four most recently used ones) and the account windows of the login
// scene. A component of the scene: each scene finds or creates its own. Main thread only.
class AccountManager : public eng::Script<AccountManager> {
 public:
  using AccountInfo = Games::CharacterLogic::AccountInfo;
  using AccountPtr = std::shared_ptr<AccountInfo>;

  // The web view's native side sends its registration answer to an object of this name.
  static constexpr std::string_view ObjectName = "AccountManager";

  // Preference keys. The guest key is the one the login reply writes.
  static constexpr std::string_view AccountIdKeyPrefix = "SavedAccountId";
  static constexpr std::string_view AccountNameKeyPrefix = "SavedAccountName";
  static constexpr std::string_view CurrentAccountSuffix = "Cur";
  static constexpr int32_t kMaxRecentAccounts = 4;

  // Window prefabs, by resource path.
  static constexpr std::string_view LoginUIPrefab = "Account/VeloLogin";
  static constexpr std::string_view ManageUIPrefab = "Account/VeloManager";
  static constexpr std::string_view RegisterUIPrefab = "Account/VeloRegister";
  static constexpr std::string_view CurAccountUIPrefab = "Account/VeloAccounts";
  static constexpr std::string_view BindUIPrefab = "Account/VeloBind";
  static constexpr float kWindowDepth = -60.0f;
  static constexpr float kCurAccountDepth = -20.0f;

  // Messages to the account windows.
  static constexpr std::string_view SwitchRefreshMessage = "SwitchRefresh";
  static constexpr std::string_view SetUserNameMessage = "setUserName";

  // Check results of CheckUsername and CheckPassword: base::AccountRule's, the one rule every
  // account form and the game server apply.
  enum CheckResult : int32_t {
    Valid = base::AccountRule::Valid,
    Empty = base::AccountRule::Empty,
    TooShort = base::AccountRule::TooShort,
    TooLong = base::AccountRule::TooLong,
    BadCharacter = base::AccountRule::BadCharacter,
  };

  // The saved-account features are on; the login scene turns them off on the PP channel.
  static bool enableAccount;
  static std::string forgetPasswordUrl;
  static std::string agreementUrl;

  static eng::Ref<AccountManager> get_Instance();
  static void Messages(eng::MessageTable<AccountManager>& t);

  eng::Delegate<void()> onBindComplete;
  AccountPtr VisitorAccount;
  std::vector<AccountPtr> AccountList;
  eng::Ref<eng::GameObject> loginUI, manageUI, registerUI, curAccountUI, bindUI;
  bool IsInGame = false;
  int32_t registerFrom = 0;

  // Registers the account keys with the preference store's second copy, then loads the saved
  // accounts.
  void initAccount();
  // The preference keys that tie this device to the player's accounts: the guest id and proof
  // of each server named, the last login's server account, platform user id and its server,
  // the current and the recent maker accounts. Without servers, those of the server of now.
  static std::vector<std::string> AccountKeys();
  static std::vector<std::string> AccountKeys(const std::vector<std::string>& servers);
  // Every account key of the server of now is on disk as it is in memory.
  [[nodiscard]] static bool AccountSaved();

  // Saved guests are kept for each game server, by its identity in the server list: the row's
  // id and the host its address names ("<id>@<host>"), so that a list that gives the id to
  // another machine (a list fetched over plain HTTP can be changed on its way) gets none of the
  // guest's keys, while the server's port or path may change. A server chosen from no row (the
  // built-in address) has id 0. A login to one server reads, sends and changes only that
  // server's guest.
  // A preference file an older build saved holds one guest under the bare keys, and a last Uid
  // without its server: they belong to the server that build last logged in to (the address
  // SplashController::LastServerAddressKey held when this build first read the file, kept in
  // AccountPrefKeys::OldKeysAddressKey). They move under the keys of the list row of that
  // address (ServersListed), or of the first row of its host when no row has it, else of the
  // first server of its host logged in to; without that record the guest is kept aside, never
  // sent.
  static std::string ServerOf(int32_t listId, const std::string& address);
  // The list row the login screen chose, for the identity of the server of now.
  static void ChooseServer(int32_t listId, const std::string& address);
  // The server the client logs in to now: the chosen row's identity while the transport posts to
  // its address, else that of the transport's address with id 0.
  static std::string CurrentServer();
  // The server list is read: an older build's keys go to the row they belong to.
  static void ServersListed(const std::vector<std::pair<int32_t, std::string>>& rows);
  static std::string GuestIdKeyOf(const std::string& server);
  static std::string GuestProofKeyOf(const std::string& server);
  static std::string GuestsAsideKeyOf(const std::string& server);
  // The saved guest id of the server of now, for a request about to go there.
  static std::string GuestIdForRequest();
  // The server's saved guest id and proof; empty when there is none.
  static std::string GuestIdOf(const std::string& server);
  static std::string GuestProofOf(const std::string& server);
  // The guests kept aside for the server, oldest first: {id, proof}.
  static std::vector<std::pair<std::string, std::string>> GuestsAside(const std::string& server);
  // Saves the guest a login reply opened or made on the server, with its proof when given.
  static void KeepGuest(const std::string& server, int64_t accountId, const std::string& proof);
  // A login to the server of now goes out: its reply's keys are kept for this server.
  static void BeginLogin();
  // The server of the login sent last (the server of now when none was).
  static std::string LoginServer();
  // The login reply just applied gave the device a Uid (NetPrefKeys::LastUidKey): it proves the
  // device only to the server of that login.
  static void KeepLoginUid();
  // What a game login for the account id sends as its Uid, to the server of now only: for that
  // server's saved guest its proof, for a first login (no id) the device's key for that server,
  // made and set, not saved, when there is none yet (empty when the system gives no random
  // bytes); for another account the last login's Uid when that server gave it, else nothing.
  static std::string LoginProof(const std::string& accountId);
  // Whether a login with the account id would name the server's saved guest without a proof to
  // send: the server would not open it.
  static bool GuestWithoutProof(const std::string& server, const std::string& accountId);
  // The guest of the server goes aside, kept, with the current maker account's id and Uid when
  // that server gave it (the current account is set to none; the recent list keeps it), so
  // that the next login there makes a new guest.
  void SetGuestAside(const std::string& server);
  // A guest bound to a maker account is a guest no more: its keys go aside, kept.
  void GuestBound();

  // Tells the player, with a Popup row of yes and no, that this device cannot open the saved
  // account here: yes starts a new guest (NewGuestChosen), no the account login
  // (AccountLoginChosen).
  static void OfferNewGuestOrLogin(int32_t popupId);
  // Box handlers. A new guest: the guest of the server of the login refused (LoginServer) goes
  // aside and, on the login screen, the login goes at once. The account login: the login form. Away from the login
  // screen each ends the session at the login first.
  static void NewGuestChosen(eng::Ref<eng::GameObject> button);
  static void AccountLoginChosen(eng::Ref<eng::GameObject> button);
  // The session ends and the login scene starts afresh, forgetting no saved account.
  static void EndSessionAtLogin(eng::Ref<eng::GameObject> button);
  const AccountPtr& CurAccount() const { return curAccount_; }
  // A record saves it as the current account (and heads the recent list); null deletes it.
  void SetCurAccount(AccountPtr account);
  std::string GetLoginAccountID() const;

  void ShowAccount() { ShowCurAccountUI(); }
  void ShowLoginUI();
  void ShowRegisterUI();
  void ShowAccountManageUI();
  void ShowAccountBindUI();
  void ShowCurAccountUI();
  void HideLoginUI();
  void HideCurAccountUI();
  void DestroyAllUI();
  void OnEnterGame();

  static int32_t CheckUsername(std::string_view text);
  static int32_t CheckPassword(std::string_view text);

  void otherRegFinish(std::string userName);
  void AddAcount(const AccountPtr& info);
  void ClearAllAccount();

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

  // Keys of the current account (slot < 0) or of a recent-list slot.
  static std::string IdKey(int32_t slot);
  static std::string NameKey(int32_t slot);

 private:
  void SaveCurAccount();
  void DeleteCurAccount();
  void WriteSlot(const AccountInfo& info) const;
  void DeleteSlot(int32_t slot) const;
  // Shows a window, loading and placing it first when it is not there.
  void ShowWindow(eng::Ref<eng::GameObject>& window, std::string_view prefab, float depth, bool activate);
  static void HideWindow(const eng::Ref<eng::GameObject>& window);

  AccountPtr curAccount_;
};
