#include "tutorial/GuideLeader.h"

void GuideLeader::PlayGuide(int32_t /*sub*/) {
  eng::Debug::Log("GuideLeader: the leader lesson starts");
  PlayKindB();
}
