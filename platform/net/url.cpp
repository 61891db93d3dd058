#include "platform/net/url.h"

namespace engine {
namespace {

constexpr char HEX[] = "0123456789ABCDEF";

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::string Encode(std::string_view text, bool blankAsPlus) {
  std::string out;
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      out += ch;
    } else if (blankAsPlus && c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 0x0F];
    }
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A scheme is a letter followed by letters, digits, "+", "-" or ".".
bool IsScheme(std::string_view s) {
  if (s.empty()) return false;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(s[0])) return false;
  for (const char c : s)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  return true;
}

// The base path's folder (up to and including its last "/") followed by the reference's path;
// a base with a host and an empty path counts as "/".
std::string MergePaths(const UrlParts& base, const std::string& referencePath) {
  if (base.authority && base.path.empty()) return "/" + referencePath;
  const size_t slash = base.path.rfind('/');
  if (slash == std::string::npos) return referencePath;
  return base.path.substr(0, slash + 1) + referencePath;
}

}  // namespace

std::string UrlEncode(std::string_view text) { return Encode(text, false); }

std::string FormUrlEncode(std::string_view text) { return Encode(text, true); }

std::optional<std::string> UrlDecode(std::string_view text, PlusSign plus) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>((high << 4) | low);
      i += 2;
    } else if (c == '+' && plus == PlusSign::Blank) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

UrlParts UrlParts::Split(std::string_view reference) {
  UrlParts p;
  std::string_view rest = reference;
  const size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    p.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  const size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    p.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  const size_t colon = rest.find(':');
  if (colon != std::string_view::npos) {
    const std::string_view candidate = rest.substr(0, colon);
    if (candidate.find('/') == std::string_view::npos && IsScheme(candidate)) {
      p.scheme = std::string(candidate);
      rest = rest.substr(colon + 1);
    }
  }
  if (rest.substr(0, 2) == "//") {
    rest = rest.substr(2);
    const size_t slash = rest.find('/');
    p.authority = std::string(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  }
  p.path = std::string(rest);
  return p;
}

std::string UrlParts::Join() const {
  std::string out;
  if (scheme) out += *scheme + ":";
  if (authority) out += "//" + *authority;
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

std::string RemoveDotSegments(std::string_view path) {
  std::string in(path);
  std::string out;
  // Drops the last segment of `out` and the "/" before it.
  const auto dropLast = [&out] {
    const size_t slash = out.rfind('/');
    out.erase(slash == std::string::npos ? 0 : slash);
  };
  while (!in.empty()) {
    if (in.rfind("../", 0) == 0) {
      in.erase(0, 3);
    } else if (in.rfind("./", 0) == 0) {
      in.erase(0, 2);
    } else if (in.rfind("/./", 0) == 0) {
      in.erase(0, 2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.rfind("/../", 0) == 0) {
      in.erase(0, 3);
      dropLast();
    } else if (in == "/..") {
      in = "/";
      dropLast();
    } else if (in == "." || in == "..") {
      in.clear();
    } else {
      // Moves the first segment (with its leading "/", if any) to the output.
      const size_t next = in.find('/', in[0] == '/' ? 1 : 0);
      out += in.substr(0, next);
      in.erase(0, next == std::string::npos ? in.size() : next);
    }
  }
  return out;
}

std::string ResolveUrl(std::string_view base, std::string_view reference) {
  const UrlParts r = UrlParts::Split(reference);
  const UrlParts b = UrlParts::Split(base);
  UrlParts t;
  if (r.scheme) {
    t.scheme = r.scheme;
    t.authority = r.authority;
    t.path = RemoveDotSegments(r.path);
    t.query = r.query;
  } else {
    if (r.authority) {
      t.authority = r.authority;
      t.path = RemoveDotSegments(r.path);
      t.query = r.query;
    } else {
      if (r.path.empty()) {
        t.path = b.path;
        t.query = r.query ? r.query : b.query;
      } else {
        t.path = r.path[0] == '/' ? RemoveDotSegments(r.path) : RemoveDotSegments(MergePaths(b, r.path));
        t.query = r.query;
      }
      t.authority = b.authority;
    }
    t.scheme = b.scheme;
  }
  t.fragment = r.fragment;
  return t.Join();
}

}  // namespace engine
