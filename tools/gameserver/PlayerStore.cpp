/*
 * Holds the accounts in memory, backed by one file each, or by nothing when the data folder is
 * empty. A request runs between BeginRequest and CommitRequest or RollbackRequest: the finders
 * pass each player through Reach, which copies it before the caller can change it, and those
 * copies decide what is saved and what is put back. A commit that touches one file saves it
 * directly, one that touches more goes through PlayerJournal. Sessions live in memory only and
 * take no part in a rollback.
 */
#include "PlayerStore.h"

#include <openssl/rand.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "PlayerFile.h"
#include "PlayerJournal.h"

namespace {

constexpr int kSessionBytes = 16;

}  // namespace

PlayerStore::PlayerStore(std::string dataDir, int64_t firstAccountId)
    : dataDir_(std::move(dataDir)), nextAccountId_(firstAccountId) {
  if (dataDir_.empty()) return;
  namespace fs = std::filesystem;
  // Before any file is read, or players from both sides of an interrupted change could be loaded
  // together. On failure no player is loaded.
  if (!PlayerJournal::Recover(dataDir_, recoveryError_)) return;
  recoveryError_.clear();
  std::error_code ec;
  const fs::path folder = fs::path(PlayerFile::PathOf(dataDir_, 0)).parent_path();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // The extension of "42.json.new" is ".new", so asides and the journal are passed over.
    if (it->path().extension() != ".json") continue;
    std::string error;
    auto player = PlayerFile::Load(it->path().string(), error);
    if (!player) {
      // One unreadable file is noted and the other accounts still load.
      loadErrors_.push_back(error);
      continue;
    }
    if (!PlayerFile::KeepPrivate(it->path().string(), error))
      std::fprintf(stderr, "gameserver: warning: %s; other users of the machine can read it\n", error.c_str());
    // With a first id of 1000 and a stored account 1005, the next new account gets 1006.
    nextAccountId_ = std::max(nextAccountId_, player->accountId + 1);
    for (const auto& mail : player->mails) nextMailId_ = std::max(nextMailId_, mail.id + 1);
    players_[player->accountId] = std::move(*player);
  }
}

// Only the first reach in a request copies, so the copy is the state before any change. A player
// changed without passing through here would be neither compared nor rolled back.
Player* PlayerStore::Reach(Player* player) {
  if (player && reached_ && !reached_->count(player->accountId)) reached_->emplace(player->accountId, *player);
  return player;
}

Player* PlayerStore::Find(int64_t accountId) {
  const auto found = players_.find(accountId);
  return Reach(found == players_.end() ? nullptr : &found->second);
}

Player* PlayerStore::FindByUsername(const std::string& username) {
  for (auto& [id, player] : players_)
    if (!username.empty() && player.username == username) return Reach(&player);
  return nullptr;
}

Player* PlayerStore::FindByName(const std::string& name) {
  for (auto& [id, player] : players_)
    if (!name.empty() && player.name == name) return Reach(&player);
  return nullptr;
}

// Within a request this copies every account, and the commit then turns each into text twice;
// prefer a single lookup where one will do.
std::vector<Player*> PlayerStore::All() {
  std::vector<Player*> all;
  for (auto& [id, player] : players_) all.push_back(Reach(&player));
  return all;
}

void PlayerStore::BeginRequest() { reached_.emplace(); }

bool PlayerStore::CommitRequest(const std::set<int64_t>& alsoSave, std::string& error) {
  // With no request open nothing is saved, not even alsoSave.
  if (!reached_) return true;
  std::set<int64_t> changed;
  if (!dataDir_.empty()) {
    // What the file would hold decides: a read leaves every file as it is.
    for (const auto& [id, before] : *reached_) {
      const Player* now = Find(id);
      if (now && PlayerFile::ToText(*now) != PlayerFile::ToText(before)) changed.insert(id);
    }
    // These are written even if their text is the same or the request never reached them.
    for (const int64_t id : alsoSave) changed.insert(id);
  }
  if (!SaveTogether(changed, error)) {
    // Puts memory back to what the files hold; it needs the copies, so reached_ may not be reset
    // before it.
    RollbackRequest();
    return false;
  }
  reached_.reset();
  return true;
}

bool PlayerStore::SaveTogether(const std::set<int64_t>& ids, std::string& error) {
  if (dataDir_.empty() || ids.empty()) return true;
  std::vector<const Player*> players;
  for (const int64_t id : ids)
    if (const auto found = players_.find(id); found != players_.end()) players.push_back(&found->second);
  // One file's rename is whole already.
  if (players.size() < 2) return players.empty() || Save(players.front()->accountId, error);
  // An earlier change still in the journal comes first, since the new journal would take its
  // place.
  if (!FinishJournal(error)) return false;
  const auto step = [this] {
    // Steps add up over all saves: with 3 here the process ends at the third step. SIGKILL cannot
    // be handled, so no cleanup runs, as in a real crash.
    if (dieAtSaveStep_ > 0 && ++saveSteps_ == dieAtSaveStep_) ::kill(::getpid(), SIGKILL);
  };
  switch (PlayerJournal::Save(dataDir_, players, error, step)) {
    case PlayerJournal::Outcome::NotSaved: return false;
    case PlayerJournal::Outcome::Saved: return true;
    case PlayerJournal::Outcome::Unfinished:
      // Saved, since the journal holds it; replacing the files is tried again before the next save.
      std::fprintf(stderr, "gameserver: error: %s; the change stays in the journal\n", error.c_str());
      journalPending_ = true;
      return true;
  }
  return false;
}

bool PlayerStore::FinishJournal(std::string& error) {
  if (!journalPending_) return true;
  // The flag stays set on failure, so the next save tries again.
  if (!PlayerJournal::Recover(dataDir_, error)) return false;
  journalPending_ = false;
  return true;
}

void PlayerStore::RollbackRequest() {
  if (!reached_) return;
  std::map<int64_t, Player> before = std::move(*reached_);
  reached_.reset();
  for (auto& [id, player] : before) {
    const auto found = players_.find(id);
    // Assigned into the existing object, so pointers to the player stay valid, though not those to
    // its cards or mails.
    if (found != players_.end()) found->second = std::move(player);
  }
}

Player& PlayerStore::Put(Player player) {
  nextAccountId_ = std::max(nextAccountId_, player.accountId + 1);
  for (const auto& mail : player.mails) nextMailId_ = std::max(nextMailId_, mail.id + 1);
  // Read before the move below.
  const int64_t id = player.accountId;
  players_[id] = std::move(player);
  std::string error;
  if (!Save(id, error)) throw std::runtime_error(error);
  return players_[id];
}

bool PlayerStore::Save(int64_t accountId, std::string& error) {
  if (dataDir_.empty()) return true;
  const Player* player = Find(accountId);
  if (!player) return true;
  // The pending journal goes first: completed later, its older aside would replace the file
  // written here.
  return FinishJournal(error) && PlayerFile::Save(dataDir_, *player, error);
}

// An account has one session at a time; opening a new one ends the earlier.
std::string PlayerStore::OpenSession(int64_t accountId) {
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    it = it->second == accountId ? sessions_.erase(it) : std::next(it);
  }
  unsigned char bytes[kSessionBytes];
  // Throws rather than hand out a session id that could be guessed.
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a session");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string session;
  for (const unsigned char b : bytes) {
    session += kDigits[b >> 4];
    session += kDigits[b & 15];
  }
  sessions_[session] = accountId;
  return session;
}

std::optional<int64_t> PlayerStore::SessionAccount(const std::string& session) const {
  const auto found = sessions_.find(session);
  if (session.empty() || found == sessions_.end()) return std::nullopt;
  return found->second;
}
