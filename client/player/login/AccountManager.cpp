#include "player/login/AccountManager.h"

#include <algorithm>
#include <charconv>

#include "base/DeviceKey.h"
#include "core/roots/MoskWebView.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/PlayerPrefs.h"
#include "engine/Reset.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "player/AccountPrefKeys.h"
#include "player/login/LoginSettings.h"
#include "protocol/net/NetPrefKeys.h"

namespace {

using eng::Debug;
using eng::PlayerPrefs;

eng::Ref<AccountManager> g_instance;

std::string GuestKey() { return std::string(AccountPrefKeys::GuestAccountIdKey); }
std::string GuestProofKey() { return std::string(AccountPrefKeys::GuestProofKey); }

// A stored id: decimal digits with an optional sign, nothing else.
bool ParseId(const std::string& text, int64_t& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && ptr == last && first != last;
}

}  // namespace

bool AccountManager::enableAccount = true;
std::string AccountManager::forgetPasswordUrl;
std::string AccountManager::agreementUrl;

eng::Ref<AccountManager> AccountManager::get_Instance() {
  static const bool resetHooked = [] {
    eng::OnReset([] {
      g_instance = {};
      enableAccount = true;
    });
    return true;
  }();
  (void)resetHooked;
  if (g_instance) return g_instance;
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
  t.On("otherRegFinish", &AccountManager::otherRegFinish);
}

std::string AccountManager::IdKey(int32_t slot) {
  return std::string(AccountIdKeyPrefix) + (slot < 0 ? std::string(CurrentAccountSuffix) : std::to_string(slot));
}

std::string AccountManager::NameKey(int32_t slot) {
  return std::string(AccountNameKeyPrefix) + (slot < 0 ? std::string(CurrentAccountSuffix) : std::to_string(slot));
}

std::vector<std::string> AccountManager::AccountKeys() {
  std::vector<std::string> keys = {GuestKey(), GuestProofKey(), card_net::NetPrefKeys::LastServerAccountIdKey,
                                   card_net::NetPrefKeys::LastUidKey};
  for (int32_t slot = -1; slot < kMaxRecentAccounts; ++slot) {
    keys.push_back(IdKey(slot));
    keys.push_back(NameKey(slot));
  }
  return keys;
}

bool AccountManager::AccountSaved() {
  for (const std::string& key : AccountKeys()) {
    if (!PlayerPrefs::Saved(key)) return false;
  }
  return true;
}

std::string AccountManager::LoginProof(const std::string& accountId) {
  const std::string lastUid = PlayerPrefs::GetString(card_net::NetPrefKeys::LastUidKey);
  if (!accountId.empty() && accountId != PlayerPrefs::GetString(GuestKey())) return lastUid;
  std::string key = PlayerPrefs::GetString(GuestProofKey());
  if (!key.empty()) return key;
  if (!accountId.empty()) return lastUid;
  key = base::DeviceKey::Make();
  if (key.empty()) {
    Debug::LogError("no random bytes for this device's guest key; the login goes without one");
    return key;
  }
  PlayerPrefs::SetString(GuestProofKey(), key);
  return key;
}

void AccountManager::ForgetGuest() {
  Debug::LogWarning("the server does not open the saved guest " + PlayerPrefs::GetString(GuestKey()) +
                    " for this device; it is forgotten and the next login makes a new guest");
  PlayerPrefs::DeleteKey(GuestKey());
  PlayerPrefs::DeleteKey(GuestProofKey());
  VisitorAccount.reset();
}

void AccountManager::initAccount() {
  // Also on the PP channel, whose login sends the guest id too.
  PlayerPrefs::KeepSecondCopy(AccountKeys());
  if (!enableAccount) return;
  AccountList.clear();

  const std::string guest = PlayerPrefs::GetString(GuestKey());
  if (!guest.empty()) {
    int64_t id = 0;
    if (ParseId(guest, id)) {
      VisitorAccount = std::make_shared<AccountInfo>(std::string(), id);
    } else {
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
    if (!PlayerPrefs::HasKey(NameKey(i))) break;
    const std::string name = PlayerPrefs::GetString(NameKey(i));
    int64_t id = 0;
    if (name.empty()) {
      DeleteSlot(i);
    } else if (!ParseId(PlayerPrefs::GetString(IdKey(i)), id)) {
      Debug::LogWarning("Saved account " + std::to_string(i) + " has no valid id; removed");
      DeleteSlot(i);
    } else {
      AccountList.push_back(std::make_shared<AccountInfo>(name, id, i));
    }
  }
}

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
  if (curAccount_) return std::to_string(curAccount_->accountId);
  const std::string guest = PlayerPrefs::GetString(GuestKey());
  int64_t id = 0;
  // Sent as it stands, a damaged id would make the server open a new guest and orphan the old one.
  if (!guest.empty() && !ParseId(guest, id)) {
    Debug::LogWarning("Saved guest id is not a number; logging in without it");
    return std::string();
  }
  return guest;
}

void AccountManager::AddAcount(const AccountPtr& info) {
  if (!enableAccount || !info || AccountList.size() > static_cast<size_t>(kMaxRecentAccounts)) return;

  const auto found =
      std::find_if(AccountList.begin(), AccountList.end(), [&](const AccountPtr& a) { return a->name == info->name; });
  if (found != AccountList.end()) {
    const AccountPtr record = *found;
    const int32_t old = record->listIndex;
    record->accountId = info->accountId;
    for (const AccountPtr& a : AccountList) {
      if (a->listIndex < old) ++a->listIndex;
    }
    record->listIndex = 0;
  } else {
    for (auto it = AccountList.begin(); it != AccountList.end(); ++it) {
      if (++(*it)->listIndex >= kMaxRecentAccounts) {
        AccountList.erase(it);
        break;
      }
    }
    info->listIndex = 0;
    AccountList.push_back(info);
  }
  std::stable_sort(AccountList.begin(), AccountList.end(),
                   [](const AccountPtr& a, const AccountPtr& b) { return a->listIndex < b->listIndex; });
  for (const AccountPtr& a : AccountList) WriteSlot(*a);
}

void AccountManager::WriteSlot(const AccountInfo& info) const {
  PlayerPrefs::SetString(IdKey(info.listIndex), std::to_string(info.accountId));
  PlayerPrefs::SetString(NameKey(info.listIndex), info.name);
}

void AccountManager::DeleteSlot(int32_t slot) const {
  PlayerPrefs::DeleteKey(IdKey(slot));
  PlayerPrefs::DeleteKey(NameKey(slot));
}

void AccountManager::ClearAllAccount() {
  PlayerPrefs::DeleteKey(GuestKey());
  PlayerPrefs::DeleteKey(GuestProofKey());
  PlayerPrefs::DeleteKey(IdKey(-1));
  PlayerPrefs::DeleteKey(NameKey(-1));
  for (int32_t i = 0; PlayerPrefs::HasKey(IdKey(i)); ++i) DeleteSlot(i);
}

int32_t AccountManager::CheckUsername(std::string_view text) { return base::AccountRule::CheckUserName(text); }

int32_t AccountManager::CheckPassword(std::string_view text) { return base::AccountRule::CheckPassword(text); }

void AccountManager::ShowWindow(eng::Ref<eng::GameObject>& window, std::string_view prefab, float depth,
                                bool activate) {
  if (window) {
    if (!window->activeSelf()) window->SetActive(true);
    return;
  }
  const auto asset = eng::Resources::Load(prefab);
  if (!asset) {
    Debug::LogWarning("Account window missing: " + std::string(prefab));
    return;
  }
  window = eng::Object::Instantiate(asset);
  if (!window) return;
  if (const auto camera = eng::Camera::main()) window->transform()->SetParent(camera->transform(), false);
  window->transform()->SetLocalPosition({0.0f, 0.0f, depth});
  window->transform()->SetLocalScale(eng::Vector3::one());
  if (activate) window->SetActive(true);
  eng::Resources::UnloadUnusedAssets();
}

void AccountManager::HideWindow(const eng::Ref<eng::GameObject>& window) {
  if (window && window->activeSelf()) window->SetActive(false);
}

void AccountManager::ShowLoginUI() { ShowWindow(loginUI, LoginUIPrefab, kWindowDepth, true); }
void AccountManager::ShowRegisterUI() { ShowWindow(registerUI, RegisterUIPrefab, kWindowDepth, true); }
void AccountManager::ShowAccountManageUI() { ShowWindow(manageUI, ManageUIPrefab, kWindowDepth, true); }
// The binding form shows as its prefab is stored: it gets no explicit activation.
void AccountManager::ShowAccountBindUI() { ShowWindow(bindUI, BindUIPrefab, kWindowDepth, false); }

void AccountManager::ShowCurAccountUI() {
  if (!enableAccount) return;
  const bool existed = static_cast<bool>(curAccountUI);
  ShowWindow(curAccountUI, CurAccountUIPrefab, kCurAccountDepth, true);
  if (existed && curAccountUI) {
    curAccountUI->SendMessage(SwitchRefreshMessage, {}, eng::SendMessageOptions::DontRequireReceiver);
  }
}

void AccountManager::HideLoginUI() { HideWindow(loginUI); }
void AccountManager::HideCurAccountUI() { HideWindow(curAccountUI); }

void AccountManager::DestroyAllUI() {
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
  DestroyAllUI();
}

void AccountManager::otherRegFinish(std::string userName) {
  MoskWebView::removeWebView();
  HideWindow(registerUI);
  ShowLoginUI();
  if (loginUI) loginUI->SendMessage(SetUserNameMessage, userName, eng::SendMessageOptions::DontRequireReceiver);
}

void AccountManager::OnDestroy() {
  DestroyAllUI();
  if (g_instance.get() == this) g_instance = {};
}

void AccountManager::OnApplicationQuit() {
  if (g_instance.get() == this) g_instance = {};
  eng::Object::Destroy(gameObject());
}
