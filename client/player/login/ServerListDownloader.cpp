/*
 * Runs the two loading stages of the login screen: an optional resource update, then the server
 * list request. Start picks the list address and settles useResUpdate; StartUpdate prepares the
 * work folder and the updater, and Update polls it until it finishes, fails or runs out of time.
 * Those ends all call ExitUpdate and start RequestServerList, so a failed update still leads to
 * the list. The coroutine hands the parsed rows to the SplashController on the same object, then
 * either opens the login panel and disables this script, or shows a pop-up whose button requests
 * the list again.
 */
#include "player/login/ServerListDownloader.h"

#include <cstdio>
#include <system_error>

#include "core/LogText.h"
#include "core/roots/BoxManager.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Reset.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/iPhone.h"
#include "native/DeviceHelper.h"
#include "native/ResUpdate.h"
#include "ngui/UIEventListener.h"
#include "ngui/UILabel.h"
#include "ngui/UISlider.h"
#include "player/login/LoginSettings.h"
#include "player/login/ServerDetail.h"
#include "player/login/SplashController.h"
#include "tables/TableManager.h"

namespace fs = std::filesystem;
using eng::Debug;

bool ServerListDownloader::useResUpdate = true;
float ServerListDownloader::updateTimer = 30.0f;
float ServerListDownloader::updateTimeout = 10.0f;
bool ServerListDownloader::progressTextShown = false;

namespace {

// The statics outlive any one downloader, so a reset has to put their starting values back; these
// must stay equal to the definitions above.
const bool g_resetHooked = [] {
  eng::OnReset([] {
    ServerListDownloader::useResUpdate = true;
    ServerListDownloader::updateTimer = 30.0f;
    ServerListDownloader::updateTimeout = 10.0f;
    ServerListDownloader::progressTextShown = false;
  });
  return true;
}();

}  // namespace

void ServerListDownloader::Messages(eng::MessageTable<ServerListDownloader>& t) {
  t.Coroutine(std::string(RequestServerListName), &ServerListDownloader::RequestServerList);
  t.On("Reconnect", &ServerListDownloader::Reconnect);
}

ServerListDownloader::ServerListDownloader() : serverListUrl(DeviceHelper::GetServerListUrl()) { (void)g_resetHooked; }

std::string ServerListDownloader::WorkFolder() {
  return (fs::path(eng::Application::persistentDataPath()) / WorkFolderName).string();
}

eng::Ref<SplashController> ServerListDownloader::Splash() const { return GetComponent<SplashController>(); }

void ServerListDownloader::Start() {
  if (serverListUrl.empty()) {
    Debug::Log("No server list address from the device; using the built-in one");
    serverListUrl = LoginSettings::Get(LoginSettings::ServerListUrl);
  }
  // On the device the update always runs; elsewhere a setting may turn it off.
  if (DeviceHelper::OnDevice())
    useResUpdate = true;
  else if (!LoginSettings::GetBool(LoginSettings::UseResUpdate, true))
    useResUpdate = false;
  if (auto splash = Splash()) splash->UIForLoadServer(true);
  LoadDataFromServer();
}

void ServerListDownloader::LoadDataFromServer() {
  if (useResUpdate) {
    StartUpdate();
  } else {
    // With no update to show, the bar goes straight to 0.95, the same point a finished or
    // abandoned update leaves it at.
    SetSliderValue(kUpdatingBarLimit);
    StartCoroutine(RequestServerListName);
  }
}

void ServerListDownloader::StartUpdate() {
  lastEvent_ = ResUpdate::None;
  loggedEvent_.reset();
  installTextShown_ = false;
  installWaitLogged_ = false;
  const fs::path work = WorkFolder();
  Debug::Log("Update work folder: " + work.string());
  std::error_code ec;
  fs::create_directories(work, ec);
  if (ec) Debug::LogError("Cannot create the update work folder: " + ec.message());

  const fs::path version = work / VersionFileName;
  const fs::path shipped = fs::path(eng::Application::resourcesPath()) / BuiltInVersionFile;
  Debug::Log("Installed version record: " + version.string() + ", shipped copy: " + shipped.string());
  // A record the updater cannot read (a folder among them) would stop every update on every
  // launch; the shipped one takes its place, and the versions since are fetched again.
  if (fs::exists(fs::symlink_status(version, ec)) && !ResUpdate::UsableVersionFile(version.string())) {
    Debug::LogWarning("The installed version record " + version.string() +
                      " cannot be read; the shipped copy replaces it");
    // remove_all is needed because the record may be a folder with contents; for a link it removes
    // the link itself and leaves its target alone.
    fs::remove_all(version, ec);
    if (ec) Debug::LogError("Cannot remove the installed version record " + version.string() + ": " + ec.message());
  }
  // The shipped record is copied only when none is there, as on a first start or after the removal
  // above. Copying it over a usable record would lose track of the versions already installed.
  if (!fs::exists(version, ec)) {
    fs::copy_file(shipped, version, ec);
    if (ec) Debug::LogError("Cannot copy the shipped version record: " + ec.message());
  }

  ResUpdate::InitUpdate();
  // The updater puts the work folder under its documents folder, which is the data folder here
  // as on the device.
  ResUpdate::SetAppWorkDir(std::string(WorkFolderName));
  ResUpdate::SetResourceUrl(DeviceHelper::GetUpdateServerUrl());
  ResUpdate::SetResourceFormat(std::string(ResourceFormat));
  ResUpdate::SetAppRoot(DeviceHelper::GetUpdateServerRoot());
  ResUpdate::SetIsUpdate(true);

  isUpdating = true;
  progressTextShown = false;
  // The timer counts down from the full window, so updateTimeout - updateTimer is the time spent
  // so far; Update and ForceFinishUpdate both rely on that.
  updateTimer = updateTimeout;
}

void ServerListDownloader::Update() {
  if (!isUpdating || !useResUpdate) return;
  updateTimer -= eng::Time::deltaTime();
  // A tick may block in the version check: once the window has run out (a check took it), no
  // tick starts another; what the updater has reported is still read below. An install, whose
  // ticks only read its progress, is ticked to its end.
  if (updateTimer > 0.0f || lastEvent_ == ResUpdate::Installing) ResUpdate::UpdateTick();

  const int percent = ResUpdate::GetPercent();
  const int event = ResUpdate::GetPushEventType();
  const bool installing = event == ResUpdate::Installing;
  float progress = static_cast<float>(percent) / 100.0f;
  // While the updater reports 0 percent, elapsed time moves the bar once three seconds have
  // passed. With a 10-second window and 4 seconds left, progress is (10 - 4 - 3) / (10 - 3), about
  // 0.43, and the bar shows about 0.41 after scaling by 0.95. A real percentage replaces this as
  // soon as it is above 0, and an install shows only its real percentage.
  if (percent == 0 && !installing && updateTimer < updateTimeout - kSyntheticDelay) {
    progress = (updateTimeout - updateTimer - kSyntheticDelay) / (updateTimeout - kSyntheticDelay);
  }
  if (!progressTextShown && progress > 0.0f) {
    progressTextShown = true;
    SetProgressText(ProgressText);
  }
  // The label is rewritten only when an install begins or ends. This comes after the
  // first-progress text above, so an install that starts in the same frame has the last word.
  if (installing != installTextShown_) {
    installTextShown_ = installing;
    SetProgressText(installing ? InstallText : ProgressText);
  }
  SetSliderValue(progress * kUpdatingBarLimit);

  if (loggedEvent_ != event) {
    loggedEvent_ = event;
    Debug::Log("Update event " + std::to_string(event));
  }
  // Stored before the switch so that the error lines below describe the event that ended the
  // update; the tick condition at the top reads it in the next frame.
  if (event != ResUpdate::None) lastEvent_ = event;
  switch (event) {
    case ResUpdate::NotEnoughSpace:
      Debug::LogError("Resource update: not enough free space; going on without it. " + LastEventText());
      ForceFinishUpdate();
      return;
    case ResUpdate::UpdateFailed:
      Debug::LogError("Resource update failed; going on without it. " + LastEventText());
      ForceFinishUpdate();
      return;
    case ResUpdate::VersionCheckFailed:
      Debug::LogError("Resource update: the version check failed; going on without it. " + LastEventText());
      ForceFinishUpdate();
      return;
    case ResUpdate::Finished:
      ResUpdate::ExitUpdate();
      // Clearing the flag stops the polling and keeps OnDestroy from calling ExitUpdate again for
      // the same update.
      isUpdating = false;
      SetSliderValue(kUpdatingBarLimit);
      // Only a finished update marks the data folder; ForceFinishUpdate goes on to the list
      // without doing so.
      SetFileNoBackupFlag(eng::Application::persistentDataPath());
      StartCoroutine(RequestServerListName);
      return;
    default: break;
  }
  // Reached only when the event ended nothing: while time is left, the next frame polls again.
  if (updateTimer > 0.0f) return;
  // Stopped now, an install would leave the files it changes mixed for the login that follows;
  // it runs to its end, the bar showing how far it is.
  if (installing) {
    if (!installWaitLogged_) {
      installWaitLogged_ = true;
      Debug::Log("Resource update: the window has run out during an install; waiting for its end");
    }
    return;
  }
  Debug::LogError("Resource update took too long; going on without it. " + LastEventText());
  ForceFinishUpdate();
}

std::string ServerListDownloader::LastEventText() const {
  std::string text = "Last updater event " + std::to_string(lastEvent_) + ": ";
  text += ResUpdate::EventMeaning(lastEvent_);
  if (const std::string said = ResUpdate::DictionaryText(lastEvent_); !said.empty()) text += " (\"" + said + "\")";
  return text;
}

void ServerListDownloader::OnDestroy() {
  if (!isUpdating) return;
  isUpdating = false;
  ResUpdate::ExitUpdate();
}

void ServerListDownloader::ForceFinishUpdate() {
  // The game time the watchdog counted, a blocking check included.
  char ran[32];
  // The timer may already be below zero: at -0.5 with a 10-second window, this prints 10.50.
  std::snprintf(ran, sizeof ran, "%.2f", updateTimeout - updateTimer);
  Debug::Log(std::string("Resource update abandoned after ") + ran + " s");
  ResUpdate::ExitUpdate();
  isUpdating = false;
  SetSliderValue(kUpdatingBarLimit);
  StartCoroutine(RequestServerListName);
}

eng::Coroutine ServerListDownloader::RequestServerList() {
  Debug::Log("Requesting the server list from " + serverListUrl);
  www =
      eng::WWW::Create(serverListUrl, LoginSettings::GetCount(LoginSettings::ServerListMaxBytes, kDefaultListMaxBytes));
  // The local pointer keeps this request alive through the wait, even if another start of the
  // coroutine replaces www meanwhile.
  const std::shared_ptr<eng::WWW> request = www;
  co_await request;

  const std::string failure = request->error();
  // A failed request leaves listText as it was, so the text of an earlier answer is parsed again
  // below; on a first failure it is still empty.
  if (failure.empty()) listText = request->text();

  auto splash = Splash();
  if (!splash) co_return;
  // Rows are appended, not replaced. The pop-up below offers a retry only while the list is empty,
  // so the rows of that retry do not double earlier ones.
  for (ServerDetail& row : ServerDetail::ParseList(listText)) splash->serverList.push_back(std::move(row));

  if (!splash->serverList.empty()) {
    if (auto slider =
            splash->progressSlider ? splash->progressSlider->GetComponent<UISlider>() : eng::Ref<UISlider>()) {
      slider->SetSliderValue(1.0f);
    }
    BoxManager::removeMessage();
    // The pop-up list is filled and its selection made before the next call shows it together with
    // the login panel.
    splash->DownloadListFinish();
    splash->UIForLoadServer(false);
    // The work is done, so Update need not run any more; SplashController::OnEnable enables the
    // script again.
    SetEnabled(false);
  } else {
    Debug::LogError("The server list from " + LogText::Escaped(serverListUrl) + " cannot be used: " +
                    EmptyListReason(failure) + "; pop-up " + std::to_string(kListFailedPopup) + " offers to try again");
    BoxManager::showMessageByID(kListFailedPopup);
    if (auto yes = BoxManager::getYesButton()) {
      UIEventListener::Get(yes)->onClick.Add({this, &ServerListDownloader::Reconnect});
    }
  }
}

// The order of the tests matters: a request failure comes first because listText may then hold an
// older answer, and the empty text is told apart before the blank one, since blank is true for
// both. The last reason is left for text that has content but gave no row.
std::string ServerListDownloader::EmptyListReason(std::string_view failure) const {
  const bool blank = listText.find_first_not_of(" \t\r\n") == std::string::npos;
  if (!failure.empty())
    return "the request failed (" + LogText::Escaped(failure) + ")" +
           (blank ? std::string() : ", and the list received before names no server");
  if (listText.empty()) return "the answer was empty";
  if (blank) return "the answer holds only empty lines";
  return "none of its lines is a server with a usable address";
}

void ServerListDownloader::Reconnect(eng::Ref<eng::GameObject>) { StartCoroutine(RequestServerListName); }

void ServerListDownloader::SetSliderValue(float value) {
  auto splash = Splash();
  if (!splash || !splash->progressSlider) return;
  auto slider = splash->progressSlider->GetComponent<UISlider>();
  if (!slider) return;
  if (splash->progressIcon && slider->foreground) {
    const float width = slider->foreground->localScale().x;
    auto icon = splash->progressIcon->transform();
    eng::Vector3 p = icon->localPosition();
    // Places the icon at the bar's fill point, with x = 0 as the middle: for a width of 400, value
    // 0 gives -200, 0.25 gives -100 and 1 gives 200.
    p.x = -0.5f * width + width * value;
    icon->SetLocalPosition(p);
  }
  slider->SetSliderValue(value);
}

void ServerListDownloader::SetProgressText(std::string_view text) {
  auto splash = Splash();
  if (!splash || !splash->progressLabel) return;
  if (auto label = splash->progressLabel->GetComponent<UILabel>()) label->SetText(std::string(text));
}

// Shows the content of a Popup table row on the progress label; an unknown id is logged and the
// label keeps its text.
void ServerListDownloader::SetLabelText(int32_t popupId) {
  const auto row = QvGame::Table::TableManager::GetPopupByID(popupId);
  if (!row) {
    Debug::LogError("No Popup row " + std::to_string(popupId));
    return;
  }
  auto splash = Splash();
  if (!splash || !splash->progressLabel) return;
  if (auto label = splash->progressLabel->GetComponent<UILabel>()) label->SetText(std::string(row->get_Content()));
}

void ServerListDownloader::SetFileNoBackupFlag(const std::filesystem::path& entry) {
  std::error_code ec;
  if (!fs::is_directory(entry, ec)) return;
  eng::iPhone::SetNoBackupFlag(entry.string());
  Debug::Log("Kept out of the device backup: " + entry.string());
  // The error_code forms keep a file system error from throwing into the login. An error in moving
  // on ends the walk of this folder only, and a folder above it continues with its next entry.
  for (fs::directory_iterator it(entry, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::file_status status = it->symlink_status(ec);
    // A link is neither marked nor followed: what it names may lie outside the folder.
    if (ec || fs::is_symlink(status)) continue;
    if (fs::is_directory(status)) {
      // The recursive call marks the subfolder itself before it walks the entries inside.
      SetFileNoBackupFlag(it->path());
    } else {
      eng::iPhone::SetNoBackupFlag(it->path().string());
    }
  }
}
