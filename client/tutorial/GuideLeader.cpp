#include "tutorial/GuideLeader.h"

void GuideLeader::PlayGuide(int32_t /*sub*/) {
  eng::Debug::LogWarning("GuideLeader: the leader lesson starts");
  PlayKindB();
}
