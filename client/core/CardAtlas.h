#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Script.h"

class UIAtlas;

// A list of atlases, searched by name.
class CardAtlas : public eng::Script<CardAtlas> {
 public:
  std::vector<std::shared_ptr<UIAtlas>> atlases;

  // The first atlas of that name, or null.
  std::shared_ptr<UIAtlas> GetAtlasByName(const std::string& name) const;
};
