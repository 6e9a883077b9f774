#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Fault.h"

// How the local game server behaves; the defaults serve a fresh account per new guest.
struct ServerOptions {
  // Folder of the client's sample tables.
  std::string tablesDir;
  // Folder of the player files; empty: accounts live in memory only.
  std::string dataDir;
  // Folder whose files make the resource update on offer; empty: no update is offered.
  std::string updateDir;
  // Seed of the server's random outcomes (draws, fights).
  uint32_t seed = 1;
  // New accounts are made the run command's guest: past the tutorial, a team of five.
  bool readyGuest = false;
  // The ready guest's level: the run command's walk needs 10 for the battle speed button; the
  // card screens' cases are tuned to the leadership of level 5.
  int32_t readyGuestLevel = 5;
  // How many of the first stages the ready guest has open, all cleared but the last: the run
  // command's walk opens one, so that winning it opens the next.
  int32_t readyGuestStages = 3;
  // The ready guest gets friends, mails and an application from accounts made once.
  bool readyGuestCompany = false;
  // New accounts may send game-master commands.
  bool developerGuests = false;
  // Each login of an existing account tops its consumables up to the ready guest's and sets its
  // bag back to the ready bag (GameRules::TopUpReadyGuest), so that every walk of the run command
  // finds what it spends and the bag never fills.
  bool readyTopUp = false;
  // The listed game server's state (4: under maintenance).
  int32_t serverState = 1;
  // The server list answers with an error this many times before it answers properly.
  int32_t failListTimes = 0;
  // The update server announces a newer version whose files never arrive.
  bool stallUpdate = false;
  // The account id given to the first new account.
  int64_t firstGuestId = 10001;
  // Each request is logged on one line to standard output.
  bool logRequests = false;
  // The gift codes the server honours, each once per account.
  std::set<std::string> giftCodes{"WELCOME"};
  // Faults by request id (see Fault).
  std::map<int32_t, Fault> faults;
  // A game request body larger than this, chunked or not, is refused (status 413) without being
  // read whole; any request is held to it, and its head to BoundedHttpServer's allowance.
  size_t maxBodyBytes = size_t{1} << 20;
  // Requests served at once; more wait for a worker in the order they came.
  size_t workers = 8;
  // How long one connection may keep the server waiting on it in all, for its requests to arrive
  // and its replies to be taken: past it the connection is closed, so that an idle or slow client
  // frees its worker for the other players (BoundedHttpServer).
  std::chrono::milliseconds connectionDeadline{2000};
  // The request log (GameServer::Requests) keeps the latest requests, at most this many.
  size_t requestLogLength = 4096;
  // A lossy network, for the random player: about one game reply in lossyEvery (0: none) is
  // held past the client's waiting box (lossyHoldMs after its request has run, past its
  // 15-second time-out) or cut to half its body, drawn by a generator seeded with `seed`. The
  // logins are spared, so that a walk gets in.
  int32_t lossyEvery = 0;
  int32_t lossyHoldMs = 16000;
  // For crash tests: the server kills itself at this step of saving a change to several
  // accounts (PlayerStore::DieAtSaveStep; 0: never).
  int32_t dieAtSaveStep = 0;

  // The option text that --help prints.
  static std::string Help();
  // Reads "--name value" pairs; false with a message on anything else. help is set by --help.
  bool Parse(int argc, char** argv, std::string& error, int& port, double& seconds, bool& help);
};
