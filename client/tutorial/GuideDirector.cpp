/*
 * Turns a step number into a started script. get_Instance finds or builds the director with its
 * overlay, and ShowGuide looks up the overlay and the main scene root before StartScript hands
 * both to the script of the step. Init is a separate check that fills the same two references but
 * starts nothing.
 */
#include "tutorial/GuideDirector.h"

#include <string>
#include <type_traits>

#include "core/roots/CoreScenes.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/ResourceManager.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "tutorial/GuideChoose.h"
#include "tutorial/GuideCopy1_1.h"
#include "tutorial/GuideCopy1_1_End.h"
#include "tutorial/GuideCopy1_2.h"
#include "tutorial/GuideCopy1_2_End.h"
#include "tutorial/GuideCopy1_3.h"
#include "tutorial/GuideCopy1_4.h"
#include "tutorial/GuideCopy1_5.h"
#include "tutorial/GuideCopy2_1.h"
#include "tutorial/GuideGift.h"
#include "tutorial/GuideLeader.h"
#include "tutorial/GuideLottery.h"
#include "tutorial/GuideManager.h"
#include "tutorial/GuideMember.h"
#include "tutorial/GuideMember2.h"
#include "tutorial/GuidePlayer.h"
#include "tutorial/GuideUpdate.h"

// Filled on demand by get_Instance, which searches the scene again whenever this reference tests
// false.
eng::Ref<GuideDirector> GuideDirector::instance_;

namespace {

// Init comes before PlayGuide, so the script has its overlay and root when it starts. A missing
// one is handed on as an empty reference and does not stop the start.
template <class Script>
void StartScript(const eng::Ref<GuidePlayer>& player, const eng::Ref<MainUILogic>& root, int32_t sub) {
  const auto script = Script::get_Instance();
  script->Init(player, root);
  // GuideUpdate's PlayGuide is called without a sub-step. A plain if would need both calls to
  // compile for each script type, while if constexpr drops the one that does not fit.
  if constexpr (std::is_same_v<Script, GuideUpdate>) {
    script->PlayGuide();
  } else {
    script->PlayGuide(sub);
  }
}

}  // namespace

eng::Ref<GuideDirector> GuideDirector::get_Instance() {
  if (instance_) return instance_;
  instance_ = eng::Object::FindObjectOfType<GuideDirector>();
  if (instance_) return instance_;

  const auto director = eng::GameObject::Create(std::string(kObjectName));
  // Stored before the parent and the overlay are looked for, so a director that lacks either is
  // still the instance, and later calls return it without another attempt to load the overlay.
  instance_ = director->AddComponent<GuideDirector>();
  const auto uiRoot = eng::GameObject::FindWithTag(CoreScenes::UIRootTag);
  const auto parent = uiRoot ? uiRoot->transform()->Find(CoreScenes::GuideAnchorName) : eng::Ref<eng::Transform>();
  if (parent) {
    director->transform()->SetParent(parent, false);
  } else {
    eng::Debug::LogError(std::string("GuideDirector: no '") + CoreScenes::GuideAnchorName +
                         "' under an object tagged '" + CoreScenes::UIRootTag +
                         "'; the overlay is placed at the scene's root instead");
  }
  // The scale is local, so it is set once the parent is settled.
  director->transform()->SetLocalScale(eng::Vector3::one());

  const auto overlay = ResourceManager::get_Instance()->LoadWindow(std::string(GuidePlayer::kWindowName));
  if (overlay) {
    // ShowGuide finds the overlay among the director's children by this name, so the loaded window
    // has to carry it.
    overlay->SetName(std::string(GuidePlayer::kWindowName));
    overlay->transform()->SetParent(director->transform(), false);
    overlay->transform()->SetLocalScale(eng::Vector3::one());
    overlay->transform()->SetLocalPosition({0.0f, 0.0f, kOverlayZ});
  }
  return instance_;
}

// Both lookups go into locals first and are stored only when both succeed, so a false result
// leaves the earlier references untouched.
bool GuideDirector::Init() {
  const auto logic = MainUILogic::Find("GuideDirector");
  const auto uiRoot = eng::GameObject::FindWithTag(CoreScenes::UIRootTag);
  // The path starts at the tagged UI root, so a director placed at the scene's root is not found
  // here, although ShowGuide still reaches its overlay.
  const auto overlay = uiRoot ? uiRoot->transform()->Find(kOverlayPath) : eng::Ref<eng::Transform>();
  const auto player = overlay ? overlay->GetComponent<GuidePlayer>() : eng::Ref<GuidePlayer>();
  if (!logic || !player) return false;
  mainUILogic = logic;
  guidePlayer = player;
  return true;
}

void GuideDirector::ShowGuide(int32_t step, int32_t sub) {
  eng::Debug::Log("GuideDirector: step " + std::to_string(step) + ", sub " + std::to_string(sub));
  // Searched below the director's own transform on each call, so it works wherever the director
  // hangs and replaces the reference of an earlier call, with an empty one if need be.
  const auto overlay = transform()->Find(GuidePlayer::kWindowName);
  guidePlayer = overlay ? overlay->GetComponent<GuidePlayer>() : eng::Ref<GuidePlayer>();
  // The card choice runs in the login scene, which has no main root.
  if (step != GuideManager::GUIDE_CHOOSE) mainUILogic = MainUILogic::Find("GuideDirector");
  // For example, step 106 with sub 0 starts GuideLottery, and step 105 ends in the default without
  // starting a script.
  switch (step) {
    case GuideManager::GUIDE_CHOOSE: return StartScript<GuideChoose>(guidePlayer, mainUILogic, sub);
    case GuideManager::GUIDE_LEADER: return StartScript<GuideLeader>(guidePlayer, mainUILogic, sub);
    case GuideManager::GUIDE_MEMBER: return StartScript<GuideMember>(guidePlayer, mainUILogic, sub);
    case GuideManager::GUIDE_COPY1_1_END: return StartScript<GuideCopy1_1_End>(guidePlayer, mainUILogic, sub);
    case GuideManager::GUIDE_COPY1_2_END: return StartScript<GuideCopy1_2_End>(guidePlayer, mainUILogic, sub);
    case GuideManager::GUIDE_LOTTERY: return StartScript<GuideLottery>(guidePlayer, mainUILogic, sub);
    case GuideManager::GUIDE_MEMBER2: return StartScript<GuideMember2>(guidePlayer, mainUILogic, sub);
    case GuideManager::GUIDE_COPY1_4: return StartScript<GuideCopy1_4>(guidePlayer, mainUILogic, sub);
    case GuideManager::GUIDE_UPDATE: return StartScript<GuideUpdate>(guidePlayer, mainUILogic, sub);
    case GuideManager::GUIDE_COPY1_5: return StartScript<GuideCopy1_5>(guidePlayer, mainUILogic, sub);
    case GuideManager::GUIDE_GIFT: return StartScript<GuideGift>(guidePlayer, mainUILogic, sub);
    case GuideManager::GUIDE_COPY2_1: return StartScript<GuideCopy2_1>(guidePlayer, mainUILogic, sub);
    case GuideManager::GUIDE_COPY1_1: return StartScript<GuideCopy1_1>(guidePlayer, mainUILogic, sub);
    case GuideManager::GUIDE_COPY1_2: return StartScript<GuideCopy1_2>(guidePlayer, mainUILogic, sub);
    case GuideManager::GUIDE_COPY1_3: return StartScript<GuideCopy1_3>(guidePlayer, mainUILogic, sub);
    default: return;  // 105, 200, 900, 901 and unknown steps have no script
  }
}
