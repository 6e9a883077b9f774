#pragma once
#include <map>
#include <string_view>

#include "engine/GameObject.h"

// The window switch of both scene roots (LoginLogic, MainUILogic): a window is the prefab named
// after its index, loaded on first use under the root's window parent and from then on only
// shown or hidden; after a switch the window of the index is the only active one of those
// loaded. A window that does not load leaves everything as it was. Main thread only.
class WindowSwitcher {
 public:
  // Where the two roots differ, as their windows expect.
  struct Manner {
    // The window is shown as soon as it is loaded (login scene).
    bool showOnLoad;
    // The shown window goes to the world origin (login scene), else to its parent's.
    bool worldOrigin;
    // The indexes move before the window is shown, so that its OnEnable reads it as the current
    // window (main scene); else after.
    bool indexesFirst;
  };
  static constexpr Manner kLoginScene{true, true, false};
  static constexpr Manner kMainScene{false, false, true};

  // Shows the window of `index` and hides every other loaded one; `previous` takes the old
  // `current`, which becomes `index`.
  template <class Index>
  static void ActiveWindow(std::map<Index, eng::Ref<eng::GameObject>>& windows, Index index, std::string_view prefab,
                           const eng::Ref<eng::GameObject>& windowRoot, Index& previous, Index& current,
                           const Manner& manner) {
    if (!windows.contains(index)) {
      auto window = Load(prefab);
      if (!window) return;
      windows.emplace(index, window);
      Place(window, windowRoot, manner);
    }
    const auto moveIndexes = [&] {
      previous = current;
      current = index;
    };
    for (auto& [i, window] : windows) {
      if (!window) continue;
      if (i != index) {
        window->SetActive(false);
        continue;
      }
      if (manner.indexesFirst) moveIndexes();
      Show(window, manner);
      if (!manner.indexesFirst) moveIndexes();
    }
  }

 private:
  static eng::Ref<eng::GameObject> Load(std::string_view prefab);
  static void Place(const eng::Ref<eng::GameObject>& window, const eng::Ref<eng::GameObject>& windowRoot,
                    const Manner& manner);
  static void Show(const eng::Ref<eng::GameObject>& window, const Manner& manner);
};
