// Xml: read-only XML documents (settings files, promo feeds) over pugixml.
// An XmlElement is a small handle into its XmlDocument and is valid while the document
// lives. A missing element is an invalid handle whose queries give the defaults, so a
// lookup chain like doc.Root().Child("properties").Children("prop") never needs checks.
// Entities beyond the five XML ones are never expanded (no DTDs, no outside files).
// Any depth of nesting is safe: pugixml parses, copies and frees without recursion, and
// elements are handles into its tree, not copies.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class XmlElement {
 public:
  /// An invalid element (what a failed lookup returns).
  XmlElement() = default;

  /// True when this handle names an element.
  [[nodiscard]] bool Valid() const { return node_ != nullptr; }
  /// Same as Valid().
  explicit operator bool() const { return Valid(); }

  /// Tag name ("prop"); empty when invalid.
  [[nodiscard]] std::string Name() const;
  /// Value of attribute `name`, or `fallback` (usually "") when it is missing.
  [[nodiscard]] std::string Attribute(std::string_view name, std::string_view fallback = {}) const;
  /// Attribute as an integer; `fallback` when missing or not a whole number.
  [[nodiscard]] int IntAttribute(std::string_view name, int fallback = 0) const;
  /// Attribute as a number; `fallback` when missing or not a number.
  [[nodiscard]] double DoubleAttribute(std::string_view name, double fallback = 0.0) const;
  /// Attribute as a flag ("true"/"false", "1"/"0", "yes"/"no"); `fallback` otherwise.
  [[nodiscard]] bool BoolAttribute(std::string_view name, bool fallback = false) const;
  /// True when the element carries attribute `name`.
  [[nodiscard]] bool HasAttribute(std::string_view name) const;
  /// Every attribute as name/value pairs, in document order.
  [[nodiscard]] std::vector<std::pair<std::string, std::string>> Attributes() const;

  /// The element's own text (first text or CDATA child); `fallback` when it has none.
  [[nodiscard]] std::string Text(std::string_view fallback = {}) const;

  /// First child element named `name`; invalid when there is none.
  [[nodiscard]] XmlElement Child(std::string_view name) const;
  /// Every child element named `name`, in document order.
  [[nodiscard]] std::vector<XmlElement> Children(std::string_view name) const;
  /// Every child element, in document order.
  [[nodiscard]] std::vector<XmlElement> Children() const;
  /// Parent element; invalid for the root.
  [[nodiscard]] XmlElement Parent() const;

  /// True when both handles name the same element (or both are invalid).
  [[nodiscard]] bool operator==(const XmlElement& other) const { return node_ == other.node_; }

 private:
  friend class XmlDocument;
  explicit XmlElement(void* node) : node_(node) {}
  void* node_ = nullptr;  // the parser's node, kept opaque
};

class XmlDocument {
 public:
  /// An empty document (not Ok, invalid Root) until Parse.
  XmlDocument();
  ~XmlDocument();
  /// Moving keeps elements valid: they point into the moved tree.
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;

  /// Parses `text`, replacing any earlier content; false with Error() set when malformed.
  [[nodiscard]] bool Parse(std::string_view text);
  /// Reads and parses the file at `path` (a regular file of at most 16 MiB; pipes and devices
  /// are refused, never waited on); false with Error() set when unreadable or malformed.
  [[nodiscard]] bool ParseFile(const std::string& path);

  /// True after a successful parse.
  [[nodiscard]] bool Ok() const { return ok_; }
  /// Why the last parse failed, with its place ("... at offset 12 (line 2, column 5)"); empty when Ok.
  [[nodiscard]] const std::string& Error() const { return error_; }
  /// Byte offset of the last parse error; -1 when Ok or not about a place in the text.
  [[nodiscard]] long ErrorOffset() const { return errorOffset_; }

  /// The root element; invalid before a successful parse.
  [[nodiscard]] XmlElement Root() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool ok_ = false;
  std::string error_;
  long errorOffset_ = -1;
};

}  // namespace engine
