#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Coroutine.h"
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "engine/WWW.h"
#include "tables/TableManager.h"

class SplashController;

// Brings the installed resources up to date through the native updater, within a 10-second
// window of game time (an install the window runs out in is waited for, its progress on the bar),
// then downloads the server list for the splash window on the same object.
// Main thread only; the updater's own worker does the downloading.
class ServerListDownloader : public eng::Script<ServerListDownloader> {
 public:
  static constexpr std::string_view RequestServerListName = "RequestServerList";
  // The table manager reads the updated tables from this folder.
  static constexpr std::string_view WorkFolderName = QvGame::Table::TableManager::kUpdateWorkFolder;
  static constexpr std::string_view VersionFileName = "update.ru";
  static constexpr std::string_view BuiltInVersionFile = "updater/update.ru";
  static constexpr std::string_view ResourceFormat = "zip";
  static constexpr std::string_view ProgressText = "Updating resources...";
  // On the progress label while a downloaded archive is installed.
  static constexpr std::string_view InstallText = "Installing resources...";
  static constexpr int32_t kListFailedPopup = 145;
  // The decoded size the list may reach unless LoginSettings::ServerListMaxBytes says otherwise:
  // ample for a list, and a list past it would be parsed on the main thread.
  static constexpr size_t kDefaultListMaxBytes = size_t{1} << 20;
  static constexpr float kUpdatingBarLimit = 0.95f;
  static constexpr float kSyntheticDelay = 3.0f;

  static bool useResUpdate;
  static float updateTimer;
  static float updateTimeout;
  static bool progressTextShown;

  static void Messages(eng::MessageTable<ServerListDownloader>& t);

  ServerListDownloader();

  std::string serverListUrl;
  std::shared_ptr<eng::WWW> www;
  std::string listText;
  bool isUpdating = false;

  void Start() override;
  void Update() override;
  // A window torn down mid-update stops the updater's worker with it.
  void OnDestroy() override;

  void LoadDataFromServer();
  void ForceFinishUpdate();
  eng::Coroutine RequestServerList();
  void Reconnect(eng::Ref<eng::GameObject> button);
  void SetSliderValue(float value);
  void SetLabelText(int32_t popupId);
  // Marks a folder, its files and its folders below as not to be backed up (iPhone); links are
  // not followed. Nothing happens unless the entry is a folder.
  static void SetFileNoBackupFlag(const std::filesystem::path& entry);

  // The updater's work folder under the data folder.
  static std::string WorkFolder();

 private:
  eng::Ref<SplashController> Splash() const;
  void StartUpdate();
  void SetProgressText(std::string_view text);

  // Why a download left no server to list, for the error line beside pop-up 145: the request's
  // failure (empty when it got an answer) or what the text received holds.
  std::string EmptyListReason(std::string_view failure) const;

  // The updater's last event and what it means, for the line that says why an update ended.
  std::string LastEventText() const;

  // The updater's event last logged: a state that repeats frame after frame is logged once.
  std::optional<int> loggedEvent_;
  // The last event other than none: a stop that carries no message id hides the one before it.
  int lastEvent_ = -1;
  // Whether the label tells of an install, and whether the wait past the window for one was told.
  bool installTextShown_ = false;
  bool installWaitLogged_ = false;
};
