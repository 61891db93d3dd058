// Settings listing: how a setting's text is shown in the settings listing and in log lines.
// Values come from files and from the network, so they are shown safely: control characters
// (newline, carriage return, tab, escape, ...) and bytes that are not UTF-8 become visible
// escapes (\n, \r, \t, \x1b), long values are cut saying how long they were, and credentials
// inside URLs (the password of "user:password@", query values such as token=... or key=...)
// are masked the way secret keys are.
// Depends on: nothing (text only).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace Veyra {

/// Values longer than this (after escaping) are cut in listings.
inline constexpr size_t LISTING_VALUE_LIMIT = 200;

/// `value` masked for listings: "" stays "", others show at most their first two characters.
[[nodiscard]] std::string MaskSecret(const std::string& value);

/// `text` on one line: backslash as \\, \n \r \t, other control characters and bytes that are
/// not UTF-8 as \xHH (ESC as \x1b); printable UTF-8 kept. Cut after `limit` characters of
/// output, then "… (N characters)" with N the length of `text`.
[[nodiscard]] std::string ListingText(std::string_view text, size_t limit = LISTING_VALUE_LIMIT);

/// `text` with credentials inside URLs masked: the password of "scheme://user:password@host"
/// and the values of query parameters whose name holds key, token, secret, password, passwd,
/// signature or credential. Everything else is kept.
[[nodiscard]] std::string MaskUrlCredentials(std::string_view text);

/// A setting's value as the listing shows it: masked whole when `secret`, else with URL
/// credentials masked; then escaped and cut (ListingText).
[[nodiscard]] std::string ListingValue(std::string_view value, bool secret);

}  // namespace Veyra
