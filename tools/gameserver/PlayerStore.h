#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Player.h"

// Every account the server knows, with the sessions that reach them. Callers hold mutex()
// while they read or change anything here: one lock for all players keeps a change that
// touches two accounts (a friend, a mail) whole. With a data folder, each account is loaded
// from its player file at start and saved atomically after every change; a change to several
// accounts is saved through a journal (PlayerJournal), so that their files agree after a crash.
class PlayerStore {
 public:
  // dataDir empty: accounts live in memory only.
  PlayerStore(std::string dataDir, int64_t firstAccountId);

  std::mutex& mutex() { return mutex_; }
  // Why a change the journal held at start could not be finished (no file is loaded then);
  // empty when there was none or it is done.
  const std::string& recoveryError() const { return recoveryError_; }
  // Files that could not be loaded at start, with the reason.
  const std::vector<std::string>& loadErrors() const { return loadErrors_; }

  Player* Find(int64_t accountId);
  Player* FindByUsername(const std::string& username);
  Player* FindByName(const std::string& name);
  std::vector<Player*> All();
  // Adds or replaces the account and saves it; throws std::runtime_error when the save fails.
  Player& Put(Player player);
  int64_t NextAccountId() { return nextAccountId_++; }
  // Mail ids are unique across accounts.
  int64_t NextMailId() { return nextMailId_++; }
  // Saves the account's file; false with the reason when the write failed (memory only: true).
  [[nodiscard]] bool Save(int64_t accountId, std::string& error);

  // One request's change, whole or not at all, touching only its players: from BeginRequest
  // on, every player handed out (Find, FindByUsername, FindByName, All) is copied the first time.
  // CommitRequest saves those whose file would change, and the named ones, all or none of their
  // files; when that fails, or on RollbackRequest, every copied player is put back.
  void BeginRequest();
  [[nodiscard]] bool CommitRequest(const std::set<int64_t>& alsoSave, std::string& error);
  void RollbackRequest();

  // A fresh random session value for the account; the account's older session ends.
  std::string OpenSession(int64_t accountId);
  std::optional<int64_t> SessionAccount(const std::string& session) const;

  // For crash tests: the process kills itself (SIGKILL) at this step of saving a change to
  // several accounts, counted over the store's life (0: never).
  void DieAtSaveStep(int32_t step) { dieAtSaveStep_ = step; }

 private:
  std::string dataDir_;
  std::mutex mutex_;
  std::map<int64_t, Player> players_;
  std::map<std::string, int64_t> sessions_;
  int64_t nextAccountId_;
  int64_t nextMailId_ = 1;
  std::string recoveryError_;
  std::vector<std::string> loadErrors_;
  // The request's players as they were before it; none outside a request.
  std::optional<std::map<int64_t, Player>> reached_;
  // A change held by the journal whose files are not all replaced yet: done before any save.
  bool journalPending_ = false;
  int32_t dieAtSaveStep_ = 0;
  int32_t saveSteps_ = 0;

  Player* Reach(Player* player);
  // Saves the players' files, all or none of them.
  [[nodiscard]] bool SaveTogether(const std::set<int64_t>& ids, std::string& error);
  [[nodiscard]] bool FinishJournal(std::string& error);
};
