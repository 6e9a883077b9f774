#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Asset.h"
#include "engine/GameObject.h"
#include "engine/Script.h"

// A stand-alone stage list with three tabs (0 normal, 1 activity, 2 elite), each filled with
// the same ten rows of fixed texts.
class DungeonUI : public eng::Script<DungeonUI> {
 public:
  static constexpr int kNormalTab = 0;
  static constexpr int kActivityTab = 1;
  static constexpr int kEliteTab = 2;
  static constexpr int kRowCount = 10;
  // The row's child whose label shows the text, and the method its button sends.
  static constexpr const char* kRowLabelChild = "Label";
  static constexpr const char* kRowClickMessage = "OnDungeonRowClick";
  static constexpr const char* kNormalButtonMessage = "OnBtnNormal";
  static constexpr const char* kActivityButtonMessage = "OnBtnActivity";
  static constexpr const char* kEliteButtonMessage = "OnBtnElite";

  std::shared_ptr<eng::Asset> rowPrefab;
  eng::Ref<eng::GameObject> normalGrid;
  eng::Ref<eng::GameObject> activityGrid;
  eng::Ref<eng::GameObject> eliteGrid;
  eng::Ref<eng::GameObject> buttonTarget;
  std::array<std::string, kRowCount> rowTexts;
  int32_t currentTab = -1;

  static void Messages(eng::MessageTable<DungeonUI>& t);
  void Awake() override;
  void Start() override;
  void OnBtnNormal();
  void OnBtnActivity();
  void OnBtnElite();
  void CreateList(int tab);
  void EnalbleGrid(int tab);
};
