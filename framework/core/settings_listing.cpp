// Settings listing: safe, one-line text for settings values (escapes, cuts, masks).
#include "framework/core/settings_listing.h"

#include <cctype>

namespace Veyra {

namespace {

constexpr const char* HEX = "0123456789abcdef";

// Length of the well-formed UTF-8 sequence at text[i] that is printable (no C1 control),
// else 0.
size_t PrintableUtf8Length(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  unsigned code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(i + k) & 0x3Fu);
  }
  const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code <= 0x9F) return 0;  // C1 controls (U+0080..U+009F) act on terminals too
  return length;
}

bool IsCredentialName(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : {"key", "token", "secret", "password", "passwd", "signature", "credential"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

bool EndsUrlPart(char c) {
  return c == '#' || c == ' ' || c == '"' || c == '\'' || c == '<' || c == '>' || static_cast<unsigned char>(c) < 0x20;
}

}  // namespace

std::string MaskSecret(const std::string& value) {
  if (value.empty()) return value;
  return (value.size() > 8 ? value.substr(0, 2) : std::string()) + "****";
}

std::string ListingText(std::string_view text, size_t limit) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (out.size() >= limit) {
      out += "\u2026 (" + std::to_string(text.size()) + " characters)";
      return out;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      out += {'\\', 'x', HEX[c >> 4], HEX[c & 0xF]};
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (const size_t n = PrintableUtf8Length(text, i); n > 0) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    } else {
      out += {'\\', 'x', HEX[c >> 4], HEX[c & 0xF]};
    }
    ++i;
  }
  return out;
}

std::string MaskUrlCredentials(std::string_view text) {
  std::string out(text);
  // Position of `c` in out[from, to), else `to`.
  const auto find = [&out](char c, size_t from, size_t to) {
    for (size_t k = from; k < to; ++k)
      if (out[k] == c) return k;
    return to;
  };
  // The password of "scheme://user:password@host": the authority runs to the first / ? # or blank.
  for (size_t at = out.find("://"); at != std::string::npos; at = out.find("://", at)) {
    const size_t start = at + 3;
    size_t end = start;
    while (end < out.size() && out[end] != '/' && out[end] != '?' && !EndsUrlPart(out[end])) ++end;
    at = end;
    size_t sign = end;  // the last '@' of the authority
    for (size_t k = end; k > start; --k)
      if (out[k - 1] == '@') {
        sign = k - 1;
        break;
      }
    const size_t colon = find(':', start, sign);
    if (sign == end || colon == sign) continue;
    const std::string masked = MaskSecret(out.substr(colon + 1, sign - colon - 1));
    out.replace(colon + 1, sign - colon - 1, masked);
    at = sign - (sign - colon - 1) + masked.size();
  }
  // Query values whose name says they are a credential: ?token=..., &api_key=... (a '?' inside
  // a query starts the next parameter too, so a URL nested in a value is masked as well).
  for (size_t q = out.find('?'); q != std::string::npos; q = out.find('?', q + 1)) {
    size_t i = q + 1;
    while (i < out.size() && !EndsUrlPart(out[i])) {
      size_t end = i;
      while (end < out.size() && out[end] != '&' && out[end] != ';' && out[end] != '?' && !EndsUrlPart(out[end])) ++end;
      const size_t equals = find('=', i, end);
      if (equals != end && IsCredentialName(std::string_view(out).substr(i, equals - i))) {
        const std::string masked = MaskSecret(out.substr(equals + 1, end - equals - 1));
        out.replace(equals + 1, end - equals - 1, masked);
        end = equals + 1 + masked.size();
      }
      if (end >= out.size() || EndsUrlPart(out[end])) {
        i = end;
        break;
      }
      i = end + 1;
    }
    q = i > q ? i - 1 : q;  // the next '?' is looked for after this query
  }
  return out;
}

std::string ListingValue(std::string_view value, bool secret) {
  if (secret) return ListingText(MaskSecret(std::string(value)));
  return ListingText(MaskUrlCredentials(value));
}

}  // namespace Veyra
