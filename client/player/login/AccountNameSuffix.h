#pragma once
#include <string_view>

// The maker's account system's fixed texts that the account forms share. A bare user name
// becomes the system's full user name with the suffix; a name holding the marker is full
// already (the system's full names are e-mail style, name@domain, so the marker tells them all).
inline constexpr std::string_view AccountNameSuffix = "@velo.com";
inline constexpr std::string_view AccountNameMarker = "@";

// Shown for login result -2.
inline constexpr std::string_view AccountBusyText = "The account service is busy. Please try again in a moment.";
inline constexpr std::string_view AccountBusyTitle = "Account";
// Shown when a user name or a password fails its check other than by being empty, with the
// rule's bounds (base::Limits) for {0} and {1} (VeloForms::UserNameMessage, PasswordMessage).
inline constexpr std::string_view UserNameMessageText =
    "A user name has {0} to {1} characters: lower-case letters, digits and _.";
inline constexpr std::string_view UserNameMessageTitle = "User name";
inline constexpr std::string_view PasswordMessageText =
    "A password has {0} to {1} characters, without spaces, commas or quotes.";
inline constexpr std::string_view PasswordMessageTitle = "Password";
