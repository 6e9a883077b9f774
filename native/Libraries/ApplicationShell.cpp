/*
 * Names each application state change on standard output, then sets the audio session's category
 * before switching the session on or off.
 */
#include "Libraries/ApplicationShell.h"

#include <cstdio>

#include "ios/AudioSession.h"
#include "ios/EngineView.h"

void ApplicationShell::DidFinishLaunching() {
  std::puts("-> applicationDidFinishLaunching()");
  ios::AudioSession::SetCategory(ios::AudioSession::Category::SoloAmbient);
  ios::AudioSession::SetActive(true);
}

void ApplicationShell::DidEnterBackground() {
  std::puts("-> applicationDidEnterBackground()");
  ios::AudioSession::SetCategory(ios::AudioSession::Category::SoloAmbient);
  ios::AudioSession::SetActive(false);
}

void ApplicationShell::WillEnterForeground() {
  std::puts("-> applicationWillEnterForeground()");
  ios::AudioSession::SetCategory(ios::AudioSession::Category::SoloAmbient);
  ios::AudioSession::SetActive(true);
  // Comes last, so the audio session has been told to become active before the drawing surface is
  // checked.
  ios::EngineView::Main().RecreateSurfaceIfNeeded();
}
