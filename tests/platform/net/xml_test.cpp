/*
 * Parses XML from strings and files and checks what the element handles read from it and how
 * failures are reported. The first tests share a fixture that parses one settings document afresh
 * for each of them; the others build documents of their own. Handles start at the document's root
 * and step down by child name, and a step or read that finds nothing gives an invalid handle or
 * the caller's fallback. After a failed parse the root is invalid and the document carries an
 * error text, with an offset when the XML itself is at fault.
 */
#include "platform/net/xml.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "tests/support/bad_input.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::XmlDocument;
using engine::XmlElement;

// The counts, order and values in the fixture tests come from this text. It mixes escaped
// entities, a CDATA section, a comment ahead of the root and attributes that just some elements
// have, so an edit here can break several expectations.
constexpr const char* SETTINGS = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- online settings as the content server sends them -->
<settings version="3">
  <properties>
    <prop name="adsEnabled" value="true" />
    <prop name="interstitialEvery" value="3" profile="release" platform="android" />
    <prop name="startupBudget" value="21.5" profile="debug" />
    <prop name="motd" value="Fish &amp; chips &lt;today&gt;" />
  </properties>
  <ads>
    <ad id="reef" url="https://cdn.example.com/reef.png" weight="2">Reef Racer</ad>
    <ad id="deep" url="https://cdn.example.com/deep.png"><![CDATA[Deep <Dive>]]></ad>
  </ads>
  <versions>
    <version platform="android" minimum="12" latest="15" />
    <version platform="ios" minimum="10" />
  </versions>
</settings>
)";

class XmlSettingsTest : public ::testing::Test {
 protected:
  // Parsing is a fatal check: if it fails, GoogleTest skips the test body, which would otherwise
  // read from an empty document.
  void SetUp() override { ASSERT_TRUE(doc.Parse(SETTINGS)) << doc.Error(); }
  XmlDocument doc;
};

TEST_F(XmlSettingsTest, ReadsPropertiesAdsAndVersions) {
  EXPECT_TRUE(doc.Ok());
  EXPECT_EQ(doc.Error(), "");
  // -1 means there is no position to report; 0 would be a real offset, the first character.
  EXPECT_EQ(doc.ErrorOffset(), -1);
  const XmlElement root = doc.Root();
  ASSERT_TRUE(root.Valid());
  EXPECT_EQ(root.Name(), "settings");
  EXPECT_EQ(root.IntAttribute("version"), 3);

  const auto props = root.Child("properties").Children("prop");
  // Fatal, since the lines below index up to props[3].
  ASSERT_EQ(props.size(), 4u);
  EXPECT_EQ(props[0].Attribute("name"), "adsEnabled");
  EXPECT_TRUE(props[0].BoolAttribute("value"));
  EXPECT_EQ(props[1].Attribute("profile"), "release");
  EXPECT_EQ(props[1].Attribute("platform"), "android");
  EXPECT_EQ(props[1].IntAttribute("value"), 3);
  EXPECT_DOUBLE_EQ(props[2].DoubleAttribute("value"), 21.5);
  EXPECT_FALSE(props[2].HasAttribute("platform"));
  EXPECT_EQ(props[3].Attribute("value"), "Fish & chips <today>") << "entities are decoded";
  // The two handles are obtained by different routes, up from the child and down from the root,
  // and must compare equal because they name the same element.
  EXPECT_EQ(props[3].Parent(), root.Child("properties"));

  const auto ads = root.Child("ads").Children("ad");
  ASSERT_EQ(ads.size(), 2u);
  EXPECT_EQ(ads[0].Text(), "Reef Racer");
  // The fallback of 1 differs from the stored 2, so this proves the attribute was read. The second
  // ad has no weight and does get the 1.
  EXPECT_EQ(ads[0].IntAttribute("weight", 1), 2);
  EXPECT_EQ(ads[1].Text(), "Deep <Dive>") << "CDATA is text";
  EXPECT_EQ(ads[1].IntAttribute("weight", 1), 1);
  // Compares the whole list, so the attributes must also come in document order.
  EXPECT_EQ(ads[1].Attributes(),
            (std::vector<std::pair<std::string, std::string>>{{"id", "deep"}, {"url", "https://cdn.example.com/deep.png"}}));

  const auto versions = root.Child("versions").Children();
  ASSERT_EQ(versions.size(), 2u) << "only elements, no comments or whitespace";
  EXPECT_EQ(versions[1].Name(), "version");
  EXPECT_EQ(versions[1].Attribute("platform"), "ios");
  EXPECT_EQ(versions[1].IntAttribute("latest", -1), -1);

  const auto sections = root.Children();
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].Name(), "properties");
  EXPECT_EQ(sections[2].Name(), "versions");
}

TEST_F(XmlSettingsTest, MissingElementsAndAttributesGiveDefaults) {
  const XmlElement root = doc.Root();
  // Two missing steps in a row: a child of an invalid handle is again an invalid handle, so
  // callers can chain lookups and check once at the end.
  const XmlElement missing = root.Child("nothing").Child("deeper");
  EXPECT_FALSE(missing.Valid());
  EXPECT_FALSE(static_cast<bool>(missing));
  EXPECT_EQ(missing.Name(), "");
  EXPECT_EQ(missing.Attribute("name", "fallback"), "fallback");
  EXPECT_FALSE(missing.HasAttribute("name"));
  EXPECT_EQ(missing.IntAttribute("n", 7), 7);
  EXPECT_TRUE(missing.BoolAttribute("b", true));
  EXPECT_EQ(missing.Text("none"), "none");
  EXPECT_TRUE(missing.Children().empty());
  EXPECT_TRUE(missing.Children("prop").empty());
  EXPECT_TRUE(missing.Attributes().empty());
  EXPECT_FALSE(missing.Parent().Valid());
  EXPECT_FALSE(root.Parent().Valid()) << "the root has no parent element";

  const XmlElement prop = root.Child("properties").Child("prop");
  EXPECT_EQ(prop.Attribute("profile"), "");
  EXPECT_EQ(prop.Attribute("profile", "all"), "all");
  EXPECT_EQ(prop.Text("empty"), "empty") << "an element with no text gives the fallback";
  // The document does have version elements, but under another parent; a lookup by name must not
  // reach beyond the element's own children.
  EXPECT_TRUE(root.Child("ads").Children("version").empty());
}

TEST(XmlAttributes, TypedReadsFallBackOnBadValues) {
  XmlDocument doc;
  ASSERT_TRUE(doc.Parse(R"(<a i1="42" i2=" -7 " i3="4.5" i4="12abc" i5="" i6="99999999999" i7="+3"
                             d1="2.5e3" d2="nan?" d3="-0.25"
                             b1="true" b2="FALSE" b3="1" b4="no" b5="Yes" b6="maybe"/>)"));
  const XmlElement a = doc.Root();
  // -1 marks a rejected value. Spaces around a number and a leading plus are accepted; "4.5" and
  // "12abc" are rejected whole, not cut to 4 or 12, and 99999999999 doesn't fit a 32-bit int.
  const std::pair<const char*, int> ints[] = {{"i1", 42}, {"i2", -7}, {"i3", -1}, {"i4", -1},
                                              {"i5", -1}, {"i6", -1}, {"i7", 3},  {"absent", -1}};
  for (const auto& [name, expected] : ints) EXPECT_EQ(a.IntAttribute(name, -1), expected) << name;
  const std::pair<const char*, double> doubles[] = {{"d1", 2500.0}, {"d2", -1.0}, {"d3", -0.25}, {"i1", 42.0}};
  for (const auto& [name, expected] : doubles) EXPECT_DOUBLE_EQ(a.DoubleAttribute(name, -1.0), expected) << name;
  struct BoolCase {
    const char* name;
    bool fallback;
    bool expected;
  };
  // For readable values the fallback is the opposite of the expected result, so returning it by
  // mistake fails. "maybe" is tried with both fallbacks, as either one must come back unchanged.
  const BoolCase bools[] = {{"b1", false, true}, {"b2", true, false}, {"b3", false, true}, {"b4", true, false},
                            {"b5", false, true}, {"b6", true, true},  {"b6", false, false}, {"absent", true, true}};
  for (const BoolCase& c : bools) EXPECT_EQ(a.BoolAttribute(c.name, c.fallback), c.expected) << c.name;
}

TEST(XmlParse, MalformedDocumentsReportWhatAndWhere) {
  struct Case {
    const char* text;
    long offset;
    const char* place;
  };
  // Offsets count from 0 and columns from 1. In the first case the tags take 10 and 12 characters
  // and "</" two more, so the mismatched name starts at offset 24, column 25. An offset of -2
  // means the exact position is left open.
  const Case cases[] = {
      {"<settings><properties></settings>", 24, "line 1, column 25"},
      {"<settings>\n  <prop name=\"a\" value=\"b\"\n</settings>", 38, "line 3, column 1"},
      {"<a><b x=1/></a>", 8, "line 1, column 9"},
      {"<a><!-- never closed </a>", -2, ""},
      {"", -2, ""},
      {"just text", -2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    XmlDocument doc;
    EXPECT_FALSE(doc.Parse(c.text));
    EXPECT_FALSE(doc.Ok());
    EXPECT_FALSE(doc.Root().Valid());
    EXPECT_FALSE(doc.Error().empty());
    EXPECT_NE(doc.Error().find("at offset " + std::to_string(doc.ErrorOffset())), std::string::npos) << doc.Error();
    if (c.offset >= 0) {
      EXPECT_EQ(doc.ErrorOffset(), c.offset) << doc.Error();
      EXPECT_NE(doc.Error().find(c.place), std::string::npos) << doc.Error();
    } else {
      // The position isn't fixed for these cases, but it must be a real one and not the -1 that
      // stands for none.
      EXPECT_GE(doc.ErrorOffset(), 0);
    }
  }
}

TEST(XmlParse, ReparsingReplacesContentAndFailureClearsIt) {
  XmlDocument doc;
  ASSERT_TRUE(doc.Parse("<first/>"));
  EXPECT_EQ(doc.Root().Name(), "first");
  EXPECT_FALSE(doc.Parse("<broken"));
  EXPECT_FALSE(doc.Root().Valid()) << "no half-parsed tree is left behind";
  ASSERT_TRUE(doc.Parse("<second a=\"1\"/>"));
  EXPECT_EQ(doc.Root().Name(), "second");
  // A successful parse also wipes the error left by the failed one before it.
  EXPECT_EQ(doc.Error(), "");

  XmlDocument moved = std::move(doc);
  EXPECT_EQ(moved.Root().Attribute("a"), "1") << "elements stay valid with the moved document";
  ASSERT_TRUE(doc.Parse("<again/>")) << "a moved-from document can be reused";  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(doc.Root().Name(), "again");
}

TEST(XmlParse, FilesAreReadAndMissingFilesReported) {
  const std::string folder = ::testing::TempDir();
  const std::string path = folder + "/veyra_xml_test_settings.xml";
  {
    // The inner scope closes the stream, so the text is flushed to disk before ParseFile() opens
    // it.
    std::ofstream out(path, std::ios::binary);
    out << SETTINGS;
  }
  XmlDocument doc;
  ASSERT_TRUE(doc.ParseFile(path)) << doc.Error();
  EXPECT_EQ(doc.Root().Child("versions").Children("version").size(), 2u);
  // Removing the file turns the same path into the missing-file case below, while the document
  // still holds the tree from the first read.
  std::remove(path.c_str());

  EXPECT_FALSE(doc.ParseFile(path));
  EXPECT_EQ(doc.Error(), "'" + path + "' does not exist");
  // The file could not be opened, so there is no place in the text to point at.
  EXPECT_EQ(doc.ErrorOffset(), -1);
  EXPECT_FALSE(doc.Root().Valid());
}

TEST(XmlParse, SpecialFilesAreRefusedWithoutBlockingOrGrowing) {
  engine::testing::TempFolder folder;
  // Declared before the special files, so it is destroyed after them.
  engine::testing::SpecialFiles special(folder.Path());
  ASSERT_TRUE(special.Made());
  for (const engine::testing::SpecialFile& f : special.All()) {
    XmlDocument doc;
    EXPECT_FALSE(doc.ParseFile(f.path)) << f.path;
    // The message is the quoted path followed by the cause listed for that kind of file.
    EXPECT_EQ(doc.Error(), "'" + f.path + "' " + f.cause);
    EXPECT_FALSE(doc.Root().Valid());
  }
}

TEST(XmlParse, DeepNestingParsesAndIsWalkedWithoutRecursion) {
  // The parser, a re-parse (which frees the old tree) and the element handles must not recurse.
  constexpr int DEPTH = 200000;
  std::string text;
  for (int i = 0; i < DEPTH; ++i) text += "<a>";
  text += "<leaf v=\"1\"/>";
  for (int i = 0; i < DEPTH; ++i) text += "</a>";
  XmlDocument doc;
  ASSERT_TRUE(doc.Parse(text)) << doc.Error();
  XmlElement e = doc.Root();
  // Starts at 1 because the root is itself the first "a"; the loop stops at the innermost one,
  // whose only child is the leaf.
  int depth = 1;
  while (XmlElement child = e.Child("a")) e = child, ++depth;
  EXPECT_EQ(depth, DEPTH);
  EXPECT_EQ(e.Child("leaf").IntAttribute("v"), 1);
  ASSERT_TRUE(doc.Parse(text)) << "freeing the deep tree on a re-parse";
  // Drops the last four characters, exactly one closing tag, so just the root is left open and the
  // error appears only after the whole depth has been built.
  EXPECT_FALSE(doc.Parse(text.substr(0, text.size() - 4))) << "a cut deep document is an error";
}

}  // namespace
