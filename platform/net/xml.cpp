/*
 * Reads XML through pugixml and gives out its elements as small handles. XmlDocument owns the
 * parsed tree; Parse fills it and Root hands out the first XmlElement, from which Child, Children
 * and Parent walk on. An element points into that tree, so it is usable only while the document
 * lives and is not parsed again. Invalid elements answer with empty results or the caller's
 * fallback, so lookups can be chained without checks between them.
 */
#include "platform/net/xml.h"

#include <pugixml.hpp>

#include <charconv>

#include "platform/engine/io/file_read.h"

namespace engine {
namespace {

pugi::xml_node Node(void* node) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(node)); }

// The result is a view into the input, which must outlive it.
std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The whole trimmed text must be one number that fits the type: " +42 " gives 42, while "12px"
// fails because parsing stops at the p. On failure out is left untouched.
template <typename Number>
bool ParseNumber(std::string_view text, Number& out) {
  text = Trim(text);
  // std::from_chars accepts a leading minus but no plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// ---- XmlElement ----

std::string XmlElement::Name() const { return Valid() ? Node(node_).name() : std::string(); }

// The name is copied because pugixml needs a terminated string, which a view may not be. An
// attribute that is present but empty gives an empty string, not the fallback.
std::string XmlElement::Attribute(std::string_view name, std::string_view fallback) const {
  if (!Valid()) return std::string(fallback);
  const pugi::xml_attribute attribute = Node(node_).attribute(std::string(name).c_str());
  return attribute ? std::string(attribute.value()) : std::string(fallback);
}

// Missing, malformed and out-of-range values all give the fallback; so does "7.5", as parsing
// stops at the point.
int XmlElement::IntAttribute(std::string_view name, int fallback) const {
  if (!HasAttribute(name)) return fallback;
  int value = fallback;
  return ParseNumber(Attribute(name), value) ? value : fallback;
}

double XmlElement::DoubleAttribute(std::string_view name, double fallback) const {
  if (!HasAttribute(name)) return fallback;
  double value = fallback;
  return ParseNumber(Attribute(name), value) ? value : fallback;
}

bool XmlElement::BoolAttribute(std::string_view name, bool fallback) const {
  if (!HasAttribute(name)) return fallback;
  const std::string raw = Attribute(name);
  // A view into raw, which therefore has to be a named string.
  const std::string_view text = Trim(raw);
  if (EqualsIgnoringCase(text, "true") || text == "1" || EqualsIgnoringCase(text, "yes")) return true;
  if (EqualsIgnoringCase(text, "false") || text == "0" || EqualsIgnoringCase(text, "no")) return false;
  return fallback;
}

bool XmlElement::HasAttribute(std::string_view name) const {
  return Valid() && static_cast<bool>(Node(node_).attribute(std::string(name).c_str()));
}

std::vector<std::pair<std::string, std::string>> XmlElement::Attributes() const {
  std::vector<std::pair<std::string, std::string>> all;
  if (!Valid()) return all;
  for (const pugi::xml_attribute& attribute : Node(node_).attributes()) {
    all.emplace_back(attribute.name(), attribute.value());
  }
  return all;
}

// Takes the first piece of text directly inside the element, so text after a child element is not
// included.
std::string XmlElement::Text(std::string_view fallback) const {
  if (!Valid()) return std::string(fallback);
  const pugi::xml_text text = Node(node_).text();
  return text.empty() ? std::string(fallback) : std::string(text.get());
}

XmlElement XmlElement::Child(std::string_view name) const {
  if (!Valid()) return {};
  const pugi::xml_node child = Node(node_).child(std::string(name).c_str());
  return child ? XmlElement(child.internal_object()) : XmlElement();
}

std::vector<XmlElement> XmlElement::Children(std::string_view name) const {
  std::vector<XmlElement> found;
  if (!Valid()) return found;
  const std::string key(name);
  for (const pugi::xml_node& child : Node(node_).children(key.c_str())) {
    if (child.type() == pugi::node_element) found.push_back(XmlElement(child.internal_object()));
  }
  return found;
}

std::vector<XmlElement> XmlElement::Children() const {
  std::vector<XmlElement> found;
  if (!Valid()) return found;
  for (const pugi::xml_node& child : Node(node_).children()) {
    // Text between child elements is a node as well, hence the type test.
    if (child.type() == pugi::node_element) found.push_back(XmlElement(child.internal_object()));
  }
  return found;
}

XmlElement XmlElement::Parent() const {
  if (!Valid()) return {};
  const pugi::xml_node parent = Node(node_).parent();
  // The root element's parent is the document node, which is no element, so walking up ends with
  // an invalid handle.
  return parent.type() == pugi::node_element ? XmlElement(parent.internal_object()) : XmlElement();
}

// ---- XmlDocument ----

struct XmlDocument::Impl {
  pugi::xml_document document;
};

// These members are defined here because unique_ptr needs the complete Impl to destroy it.
XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

// load_buffer works on its own copy, so text may go away after the call. Elements from an earlier
// parse are invalid from the reset on.
bool XmlDocument::Parse(std::string_view text) {
  if (!impl_) impl_ = std::make_unique<Impl>();  // a moved-from document can be reused
  impl_->document.reset();
  const pugi::xml_parse_result result =
      impl_->document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  ok_ = static_cast<bool>(result);
  if (ok_) {
    error_.clear();
    errorOffset_ = -1;
    return true;
  }
  errorOffset_ = static_cast<long>(result.offset);
  const size_t upTo = std::min(static_cast<size_t>(result.offset), text.size());
  long line = 1, column = 1;
  for (size_t i = 0; i < upTo; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  error_ = std::string(result.description()) + " at offset " + std::to_string(errorOffset_) + " (line " +
           std::to_string(line) + ", column " + std::to_string(column) + ")";
  // pugixml keeps what it parsed before the error; that partial tree is dropped.
  impl_->document.reset();
  return false;
}

bool XmlDocument::ParseFile(const std::string& path) {
  FileReadResult file = ReadRegularFile(path);
  if (!file.ok()) {
    if (!impl_) impl_ = std::make_unique<Impl>();
    impl_->document.reset();
    ok_ = false;
    // No position applies when the file could not be read.
    errorOffset_ = -1;
    error_ = file.error;
    return false;
  }
  return Parse(file.bytes);
}

XmlElement XmlDocument::Root() const {
  // A move leaves impl_ null, so ok_ alone is not enough.
  if (!ok_ || !impl_) return {};
  const pugi::xml_node root = impl_->document.document_element();
  return root ? XmlElement(root.internal_object()) : XmlElement();
}

}  // namespace engine
