#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
  // The preference keys that tie this device to the player's accounts: the guest id and its
  // proof, the last login's server account and platform user ids, the current and the recent
  // maker accounts.
  static std::vector<std::string> AccountKeys();
  // Every account key is on disk as it is in memory.
  [[nodiscard]] static bool AccountSaved();
  // What a game login for the account id sends as its Uid: for the saved guest its proof (the
  // last login's Uid for a guest an older build saved without one), for a first login (no id)
  // the device's guest key, made and set, not saved, when there is none yet (empty when the
  // system gives no random bytes); else the last login's Uid.
  static std::string LoginProof(const std::string& accountId);
  // The server will not open the saved guest for this device: its id and proof go, so that the
  // next login makes a new guest.
  void ForgetGuest();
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
