#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "engine/Vector2.h"
#include "ngui/UILabel.h"
#include "player/HeroInfo.h"

// The card handbook, window 22 of the main scene: every card template as a head picture,
// fifteen to a page, turned by the direction of the last drag before a release; a tap opens the
// template's detail page (window 23). The page widget is built on every showing and destroyed on
// hiding. An entry whose template lacks its Card or Appearance row shows no head and cannot be
// tapped (an error line).
class HeroInfoController : public eng::Script<HeroInfoController> {
 public:
  static constexpr std::string_view kPagePrefabName = "HeroInfoPage";
  static constexpr std::string_view HeadChild = "Head";
  static constexpr std::string_view MarkerChild = "Marker";
  static constexpr std::string_view PageGridChild = "PageGrid";
  static constexpr std::string_view PageCountLabelChild = "PageCount";
  static constexpr std::string_view PageLabelChild = "Page";
  static constexpr std::string_view BackButtonChild = "BackButton";
  static constexpr std::string_view kReturnToMainUI = "ReturnToMainUI";
  static constexpr int32_t kPageSize = 15;
  static constexpr float kPageZ = -1.0f;

  std::string pagePrefabName{kPagePrefabName};
  eng::Ref<eng::GameObject> pageGrid;
  eng::Ref<UILabel> pageCountLabel;
  eng::Ref<UILabel> pageLabel;
  eng::Ref<eng::GameObject> mainRoot;
  eng::Ref<eng::GameObject> pageWidget;
  std::vector<std::shared_ptr<Games::LogicObject::HeroInfo>> entries;
  int32_t pageSize = kPageSize;
  int32_t page = 0;
  int32_t pageCount = 0;
  int32_t nextIndex = 0;
  int32_t endIndex = 0;
  float dragX = 0.0f;

  static void Messages(eng::MessageTable<HeroInfoController>& t);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // Fills the slot from the entry at nextIndex.
  void RefreshButton(eng::Ref<eng::GameObject> slot);
  void OnPressItem(eng::Ref<eng::GameObject> target, bool pressed);
  void OnDragItem(eng::Ref<eng::GameObject> target, eng::Vector2 delta);
  void OnHeroInfo(eng::Ref<eng::GameObject> slot);
  void ReturnToMainUI();

 private:
  void Listen(const eng::Ref<eng::GameObject>& go);
  void ShowPage();
};
