#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/GameObject.h"

// The look of an item that stands for another player: the leader card's two frames, element,
// head and stars, and the player's online state. The friend list, the friend search and the
// assist picker build their items with these parts; a part the item lacks is passed over.
namespace FriendItemLook {

inline constexpr std::string_view FrameChild = "Frame";
inline constexpr std::string_view Frame2Child = "Frame2";
inline constexpr std::string_view ElementChild = "Element";
inline constexpr std::string_view HeadChild = "Head";
inline constexpr std::string_view StarsChild = "Stars";
inline constexpr std::string_view StarPrefix = "Star";
inline constexpr int kStarCount = 7;
inline constexpr float kHeadScale = 82.0f;
// The online state's parts: the image button on the item itself draws on the background.
inline constexpr std::string_view BackgroundChild = "Background";
inline constexpr std::string_view ShadeChild = "Shade";
inline constexpr std::string_view OnlineChild = "Online";
inline constexpr std::string_view kActiveSprite = "friend_item_active";
inline constexpr std::string_view kHoverSprite = "friend_item_hover";
inline constexpr std::string_view kIdleSprite = "friend_item_idle";
inline constexpr float kIdleShade = 0.5f;
inline constexpr std::string_view kIdleText = "Not seen lately";
inline constexpr std::string_view kHoursSuffix = " h ago";

// Frames, element, head and stars of the card template, every part set so that a pooled item
// keeps nothing of the card it showed before. What the tables do not give stays empty: no Card
// row gives empty frames, element and head and no stars, no Appearance row an empty head, a Star
// outside 0..7 empty frames, an Element outside 0..4 an empty element. A missing row or an
// unknown Star logs an error naming the item.
void ShowCard(const eng::Ref<eng::GameObject>& item, int32_t templateId);

// The online label: prefix, hours and suffix, or the idle text for a negative count. With
// restyle (the friend list) a known time also gives the active sprites and a full shade; a
// negative count always gives the idle sprites and a half shade.
void ShowOnline(const eng::Ref<eng::GameObject>& item, int32_t hours, std::string_view prefix, bool restyle);

}  // namespace FriendItemLook
