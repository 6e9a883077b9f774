#pragma once

// The names of the messages a touch sends to the object it reaches.
namespace touch {

inline constexpr const char* kOnPress = "OnPress";
inline constexpr const char* kOnDrag = "OnDrag";
inline constexpr const char* kOnClick = "OnClick";
inline constexpr const char* kOnHover = "OnHover";

}  // namespace touch
