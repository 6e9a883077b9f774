#pragma once
#include <cstdint>
#include <string_view>

#include "engine/GameObject.h"

// The two frame sprites that show a card's Star on an item of a list or a screen (a team picker's
// row, the pre-battle screen's cards, the ranked-fight screen's leader and opponents): the parts
// kFrameChild and kFrame2Child anywhere below the item, named from UserCardItem's frame names.
namespace CardFrames {

inline constexpr std::string_view kFrameChild = "Frame";
inline constexpr std::string_view kFrame2Child = "Frame2";

// Names both frames at the template's Star. Without a Card row for the template, or with a Star
// that has no frame, both are emptied and an error line names the item and the template.
void Show(const eng::Ref<eng::GameObject>& item, int32_t templateId);

}  // namespace CardFrames
