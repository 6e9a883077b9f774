#pragma once
#include <vector>

#include "engine/GameObject.h"
#include "engine/Script.h"

// Prepares a hero grid and shows it; its entry list stays empty.
class HeroList : public eng::Script<HeroList> {
 public:
  eng::Ref<eng::GameObject> gridObject;
  std::vector<eng::Ref<eng::GameObject>> heroEntries;

  void Awake() override;
  void Start() override;
  void CreateList();
};
