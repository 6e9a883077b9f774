/*
 * Keeps one session record for the process, created on first use and emptied on an engine reset.
 * StartSession fills it; ConfiguredKey only reads the setting, so handing its result to
 * StartSession is left to the caller.
 */
#include "core/AnalyticsAgent.h"

#include "core/TextConvert.h"
#include "engine/Debug.h"
#include "engine/Reset.h"
#include "engine/TextAsset.h"

namespace {
struct Session {
  bool started = false;
  std::string key;
};

Session& TheSession() {
  static Session* session = [] {
    auto* s = new Session();
    // The record is overwritten in place, so references to it stay valid and a new session can
    // start after the reset.
    eng::OnReset([s] { *s = Session(); });
    return s;
  }();
  return *session;
}
}  // namespace

void AnalyticsAgent::StartSession(const std::string& appKey) {
  Session& s = TheSession();
  if (s.started) return;
  if (appKey.empty()) {
    eng::Debug::LogError("AnalyticsAgent: no application key, session not started");
    return;
  }
  s.started = true;
  s.key = appKey;
  eng::Debug::Log("AnalyticsAgent: session started");
}

bool AnalyticsAgent::sessionStarted() { return TheSession().started; }
const std::string& AnalyticsAgent::appKey() { return TheSession().key; }

std::string AnalyticsAgent::ConfiguredKey() {
  auto asset = eng::TextAsset::Load(KeyResource);
  if (!asset) {
    eng::Debug::LogError(std::string("AnalyticsAgent: missing setting ") + KeyResource);
    return {};
  }
  return std::string(TextConvert::Trim(asset->text()));
}
