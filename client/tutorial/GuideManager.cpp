#include "tutorial/GuideManager.h"

#include <string>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Transform.h"
#include "ngui/TweenScale.h"
#include "tutorial/GuideDirector.h"

namespace {

using eng::Debug;
using eng::PlayerPrefs;

eng::Ref<GuideManager> g_instance;

std::string TempletKey() { return std::string(GuideManager::SelectedTempletIdKey); }

}  // namespace

eng::Ref<GuideManager> GuideManager::get_Instance() {
  if (g_instance) return g_instance;
  g_instance = eng::Object::FindObjectOfType<GuideManager>();
  if (!g_instance) {
    g_instance = eng::GameObject::Create(std::string(ObjectName))->AddComponent<GuideManager>();
  }
  return g_instance;
}

void GuideManager::Awake() { eng::Object::DontDestroyOnLoad(gameObject()); }

void GuideManager::init() { selectedTempletID_ = PlayerPrefs::GetInt(TempletKey(), 0); }

int32_t GuideManager::selectedTempletID() {
  if (selectedTempletID_ == 0) selectedTempletID_ = PlayerPrefs::GetInt(TempletKey(), 0);
  return selectedTempletID_;
}

void GuideManager::SetselectedTempletID(int32_t templateId) {
  selectedTempletID_ = templateId;
  PlayerPrefs::SetInt(TempletKey(), templateId);
}

void GuideManager::SetTempletID(int32_t templateId) { SetselectedTempletID(templateId); }

bool GuideManager::checkGuideState(int32_t sub) {
  Debug::Log("Tutorial check at step " + std::to_string(guideStep));
  if (guideShowing) return false;
  guideShowing = true;
  if (guideStep == GUIDE_PRELUDE || guideStep == GUIDE_END) return false;
  GuideDirector::get_Instance()->ShowGuide(guideStep, sub);
  return true;
}

int32_t GuideManager::Successor(int32_t finished, int32_t current) {
  switch (finished) {
    case GUIDE_PRELUDE_BATTLE: return GUIDE_CHOOSE;
    case GUIDE_CHOOSE: return GUIDE_LEADER;
    case GUIDE_LEADER: return GUIDE_MEMBER;
    case GUIDE_MEMBER: return GUIDE_COPY1_1;
    case GUIDE_COPY1_1: return GUIDE_COPY1_1_END;
    case GUIDE_COPY1_1_END: return GUIDE_COPY1_2;
    case GUIDE_COPY1_2: return GUIDE_COPY1_2_END;
    case GUIDE_COPY1_2_END: return GUIDE_COPY1_3;
    case GUIDE_COPY1_3: return GUIDE_COPY1_3_END;
    case GUIDE_COPY1_3_END: return GUIDE_LOTTERY;
    case GUIDE_LOTTERY: return GUIDE_MEMBER2;
    case GUIDE_MEMBER2: return GUIDE_COPY1_4;
    case GUIDE_COPY1_4: return GUIDE_UPDATE;
    case GUIDE_UPDATE: return GUIDE_COPY1_5;
    case GUIDE_COPY1_5: return GUIDE_GIFT;
    case GUIDE_GIFT: return GUIDE_COPY2_1;
    case GUIDE_COPY2_1: return GUIDE_END;
    case GUIDE_END: return GUIDE_END;
    default: return current;
  }
}

void GuideManager::FinishedStep(GUIDE_STEP step) {
  Debug::Log("Tutorial step finished: " + std::to_string(static_cast<int32_t>(step)));
  guideShowing = false;
  guideStep = Successor(step, guideStep);
  Debug::Log("Tutorial step now " + std::to_string(guideStep));
}

void GuideManager::guideTimeOut(int32_t keep) {
  const bool teamDriven = guideStep == GUIDE_LEADER || guideStep == GUIDE_MEMBER || guideStep == GUIDE_MEMBER2;
  if (keep != 0 && teamDriven) return;
  guideShowing = false;
}

bool GuideManager::needPrelude() const {
  Debug::Log("Tutorial prelude needed: " + std::string(guideStep == GUIDE_PRELUDE ? "yes" : "no"));
  return guideStep == GUIDE_PRELUDE;
}

bool GuideManager::isEnd() const { return guideStep == GUIDE_END; }

void GuideManager::CheckFlashBtn(eng::Ref<eng::GameObject> button) {
  if (!button) {
    Debug::LogWarning("No button to pulse");
    return;
  }
  eng::Ref<TweenScale> tween = button->GetComponent<TweenScale>();
  if (!tween) tween = button->AddComponent<TweenScale>();
  tween->style = UITweener::Style::PingPong;
  tween->from = eng::Vector3::one();
  tween->to = eng::Vector3(1.1f, 1.1f, 1.1f);
  tween->duration = 0.5f;
}

void GuideManager::CheckStopFlashBtn(eng::Ref<eng::GameObject> button) {
  if (!button) return;
  const eng::Ref<TweenScale> tween = button->GetComponent<TweenScale>();
  if (!tween) return;
  eng::Object::Destroy(tween);
  button->transform()->SetLocalScale(eng::Vector3::one());
}
