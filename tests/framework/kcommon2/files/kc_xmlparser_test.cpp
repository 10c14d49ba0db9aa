/*
 * Tests the XML parser on well-formed, sloppy, cut-off and damaged documents, mostly by parsing a
 * text and then walking the tree from its root. Names, attribute values and contents come back as
 * KC_XmlValue spans, which are turned into numbers, vectors or lists on request. The parser is
 * lenient: broken markup after the root has begun generally keeps the elements read so far and
 * logs one error with line and open element, while a document without a usable root is refused and
 * has no root. Helpers flatten a tree into text, so that it can be compared with Python's
 * ElementTree or simply read through.
 */
#include "kc_xmlparser.h"

#include "kf_testhelp.h"
#include "zav_damagedinput.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <clocale>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{
  // Parses a copy of aText that the document owns.
  bool locParse(KC_XmlParser& aParser, const std::string& aText)
  {
    // One byte more than the text, for the terminator; the length passed on leaves it out. The
    // last argument hands the array to the parser, so it is not deleted here.
    char* locText = new char[aText.size() + 1];
    memcpy(locText, aText.c_str(), aText.size() + 1);
    return aParser.Parse(locText, (int)aText.size(), true);
  }

  std::string locSpan(const KC_XmlValue& aValue)
  {
    // The end of a value is set by GetLength, not by a terminator, so it cannot be used as a C
    // string. A null text becomes "", which is right only together with length 0.
    return std::string(aValue.GetText() ? aValue.GetText() : "", aValue.GetLength());
  }

  // One line per element: depth, name, attributes in order, and the text
  // content without its leading and trailing blanks.
  void locDump(const KC_XmlElement* anElement, int aDepth, std::string& anOut)
  {
    anOut += std::to_string(aDepth) + " " + locSpan(anElement->GetName());
    for (int i = 0; i < anElement->GetNumAttributes(); ++i)
      anOut += " " + locSpan(anElement->GetAttribute(i).myName) + "=" + locSpan(anElement->GetAttribute(i).myValue);
    std::string locContent = locSpan(anElement->GetContent());
    // Only trailing blanks are cut here. GetContent has to have dropped the leading ones already,
    // or the lines would differ from those made with Python's strip().
    while (!locContent.empty() && strchr(" \t\r\n", locContent.back()))
      locContent.pop_back();
    anOut += " [" + locContent + "]\n";
    for (int i = 0; i < anElement->GetNumChildren(); ++i)
      locDump(anElement->GetChild(i), aDepth + 1, anOut);
  }
}

TEST(KC_XmlParser, ReadsTheSameTreeAsPythonsElementTree)
{
  ZavTempDir locDir;
  const std::string locDocument =
    "<?xml version=\"1.0\"?>\n<!-- console macros -->\n<macros version=\"2\" owner='me'>\n"
    "  <macro name=\"first\" key=\"F1\">bind x</macro>\n  <macro name=\"second\" key=\"F2\"/>\n"
    "  <group id=\"g\">\n    <!-- inner comment -->\n    <item v=\"1 2 3\">4 5 6\n</item>\n"
    "    <item v=\"x\"></item>\n    <deep><deeper><deepest a=\"1\"/></deeper></deep>\n  </group>\n</macros>\n";
  ASSERT_TRUE(kftest::WriteText(locDir.File("doc.xml"), locDocument));
  // The script prints text for elements without children only, while locDump prints the content of
  // each element. The two agree because the parents in this document hold nothing but blanks
  // before their first child.
  const std::string locScript =
    "import sys, xml.etree.ElementTree as ET\n"
    "def dump(e, d):\n"
    "    text = (e.text or '').strip() if len(e) == 0 else ''\n"
    "    attrs = ''.join(' %s=%s' % kv for kv in e.attrib.items())\n"
    "    sys.stdout.write('%d %s%s [%s]\\n' % (d, e.tag, attrs, text))\n"
    "    for c in e: dump(c, d + 1)\n"
    "dump(ET.parse(sys.argv[1]).getroot(), 0)\n";
  ASSERT_TRUE(kftest::WriteText(locDir.File("dump.py"), locScript));
  std::string locCommand = "/usr/bin/python3 '" + locDir.File("dump.py") + "' '" + locDir.File("doc.xml") + "'";
  FILE* locPipe = popen(locCommand.c_str(), "r");
  ASSERT_NE(locPipe, nullptr);
  std::string locExpected;
  char locBuffer[1024];
  size_t locRead;
  while ((locRead = fread(locBuffer, 1, sizeof(locBuffer), locPipe)) > 0)
    locExpected.append(locBuffer, locRead);
  // A script that fails may still have printed something, so its exit status is checked before its
  // output serves as the expected tree.
  ASSERT_EQ(pclose(locPipe), 0);

  KC_XmlParser locParser;
  ASSERT_TRUE(locParser.Load(locDir.File("doc.xml").c_str()));
  std::string locOurs;
  locDump(locParser.GetRoot(), 0, locOurs);
  EXPECT_EQ(locOurs, locExpected);
}

TEST(KC_XmlParser, LenientStartTagsAndAttributeValues)
{
  // The child counts show where reading stops: in the mismatched case the wrong end tag comes
  // after the first child, so the later "c" is not in the tree and 1 is expected. For texts that
  // do not parse, the count is not looked at.
  const struct
  {
    const char* myName;
    const char* myText;
    bool myParses;
    int myChildren;
  } locCases[] = {
    { "self-closing root", "<root a=\"1\"/>", true, 0 },
    { "declaration and comments", "<?xml version=\"1.0\"?><!-- one --><!-- two --><root><a/><b/></root>", true, 2 },
    { "no element at all", "just text", false, 0 },
    { "unclosed comment", "<!-- never ends <root/>", false, 0 },
    { "root tag never closed", "<root a=\"1\"", false, 0 },
    { "stray characters in a tag", "<root = a=\"1\" < b='2' =>x</root>", true, 0 },
    { "mismatched end tag", "<root><a><x/></b><c/></root>", true, 1 },
    { "empty document", "", false, 0 },
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    KC_XmlParser locParser;
    EXPECT_EQ(locParse(locParser, locCase.myText), locCase.myParses);
    if (locCase.myParses)
    {
      ASSERT_NE(locParser.GetRoot(), nullptr);
      EXPECT_EQ(locParser.GetRoot()->GetNumChildren(), locCase.myChildren);
    }
    else
      EXPECT_EQ(locParser.GetRoot(), nullptr);
  }

  KC_XmlParser locParser;
  // One attribute for each form: double quotes, single quotes, no quotes, an empty value and one
  // with an entity.
  ASSERT_TRUE(locParse(locParser, "<r d=\"v 1\" s='v 1' u=v e=\"\" amp=\"a&lt;b\"><a/><item k=\"x\"/><item k=\"y\">t</item></r>"));
  const KC_XmlElement* locRoot = locParser.GetRoot();
  EXPECT_EQ(locSpan(locRoot->GetAttributeValue("d")), "v 1");
  EXPECT_EQ(locSpan(locRoot->GetAttributeValue("s")), "v 1");
  EXPECT_EQ(locSpan(locRoot->GetAttributeValue("u")), "v");
  // An attribute with an empty value is not found at all, so a caller cannot tell it from one that
  // was never written.
  EXPECT_EQ(locRoot->FindAttribute("e"), nullptr);
  EXPECT_TRUE(locRoot->GetAttributeValue("missing").IsEmpty());
  // Entities are left as they stand in the text; the value is not decoded.
  EXPECT_EQ(locSpan(locRoot->GetAttributeValue("amp")), "a&lt;b");
  EXPECT_TRUE(locRoot->GetAttributeValue("d").Equals(locRoot->GetAttributeValue("s")));
  EXPECT_TRUE(locRoot->GetAttributeValue("d").EqualsNoCase("V 1"));
  EXPECT_FALSE(locRoot->GetAttributeValue("d").Equals("V 1"));
  EXPECT_NE(locRoot->FindAttributeWithValue("u", "v"), nullptr);
  EXPECT_EQ(locRoot->FindAttributeWithValue("u", "w"), nullptr);
  // Both items have the right name and attribute, so the search must go on past k="x" to the
  // second. FindChild, further down, stops at the first match, which is child 1 after "a".
  const KC_XmlElement* locItem = locRoot->FindChildWithAttribute("item", "k", "y");
  ASSERT_NE(locItem, nullptr);
  EXPECT_EQ(locSpan(locItem->GetContent()), "t");
  EXPECT_EQ(locItem->GetParent(), locRoot);
  EXPECT_EQ(locRoot->FindChild("item"), locRoot->GetChild(1));
  EXPECT_EQ(locRoot->FindChild("none"), nullptr);

  // The mismatched end tag keeps what was read before it.
  KC_XmlParser locMismatch;
  ASSERT_TRUE(locParse(locMismatch, "<root><a><x/></b><c/></root>"));
  ASSERT_EQ(locMismatch.GetRoot()->GetNumChildren(), 1);
  EXPECT_NE(locMismatch.GetRoot()->GetChild(0)->FindChild("x"), nullptr);

  ZavAssertCatcher locCatcher;
  // The root has three children, so index 3 is the first one out of range. It fails one check and
  // returns null.
  EXPECT_EQ(locRoot->GetChild(3), nullptr);
  EXPECT_EQ(locCatcher.Count(), 1);
}

TEST(KC_XmlParser, NumbersVectorsAndLists)
{
  KC_XmlParser locParser;
  ASSERT_TRUE(locParse(locParser,
                       "<r><v>1 2 3\n</v><w>1 2 3</w><p>1 2</p><f> -2.5e1 7</f><n>12abc 4</n>"
                       "<l> 1 <b>2</b> -3 +4 x 5</l><s>one 'two words' \"three\" <i/> four</s><e></e></r>"));
  const KC_XmlElement* locRoot = locParser.GetRoot();
  const KC_XmlValue locV = locRoot->FindChild("v")->GetContent();
  EXPECT_EQ(locV.GetVector3(), KC_Vector3f(1, 2, 3));
  KC_Vector3f locVectors[2];
  // The count returned is of whole vectors. "v" ends in a newline and "w" right after its last
  // digit, and both have to give 1; asking for two vectors where the text holds one gives 1 as
  // well.
  EXPECT_EQ(locV.GetVector3Array(locVectors, 1), 1);
  EXPECT_EQ(locVectors[0], KC_Vector3f(1, 2, 3));
  EXPECT_EQ(locV.GetVector3Array(locVectors, 2), 1);
  EXPECT_EQ(locRoot->FindChild("w")->GetContent().GetVector3Array(locVectors, 1), 1);
  const KC_XmlValue locP = locRoot->FindChild("p")->GetContent();
  // A single vector fills missing components with 0, so "1 2" reads as 1, 2, 0. The array form
  // counts complete triples only and returns 0 for the same text.
  EXPECT_EQ(locP.GetVector3(), KC_Vector3f(1, 2, 0));
  EXPECT_EQ(locP.GetVector3Array(locVectors, 1), 0);
  EXPECT_EQ(locP.GetIntVector3(), KC_Vector3<int>(1, 2, 0));
  EXPECT_EQ(locP.GetVector4().z, 0.0f);
  EXPECT_EQ(locP.GetVector2().y, 2.0f);
  const KC_XmlValue locF = locRoot->FindChild("f")->GetContent();
  // Leading blanks are skipped, the exponent is applied (-2.5 * 10 = -25) and reading stops before
  // the 7.
  EXPECT_EQ(locF.GetFloat(), -25.0f);
  float locFloats[4];
  EXPECT_EQ(locF.GetFloatArray(locFloats, 4), 2);
  EXPECT_EQ(locFloats[1], 7.0f);
  const KC_XmlValue locN = locRoot->FindChild("n")->GetContent();
  EXPECT_EQ(locN.GetInt(), 12);
  int locInts[3];
  // The letters stuck to the first number do not end the array: the rest of "12abc" is passed over
  // and 4 becomes the second entry.
  EXPECT_EQ(locN.GetIntArray(locInts, 3), 2);
  EXPECT_EQ(locInts[1], 4);
  // An empty element and a default-made value both read as zero, so the result alone does not tell
  // a missing number from a written 0.
  EXPECT_EQ(locRoot->FindChild("e")->GetContent().GetFloat(), 0.0f);
  EXPECT_EQ(KC_XmlValue().GetInt(), 0);

  KC_GrowingArray<int> locList;
  locRoot->FindChild("l")->GetContent().GetIntList(locList);
  // The list reads through nested tags, which is how the 2 inside "b" gets in, and takes a sign
  // before a number. The "x" ends it, so the 5 after it is left out.
  ASSERT_EQ(locList.Count(), 4);
  EXPECT_EQ(locList[0], 1);
  EXPECT_EQ(locList[1], 2);
  EXPECT_EQ(locList[2], -3);
  EXPECT_EQ(locList[3], 4);
  KC_GrowingArray<KC_String> locWords;
  locRoot->FindChild("s")->GetContent().GetStringList(locWords);
  // Quotes of either kind keep a word with blanks together and are dropped from the result; the
  // tag between the words is skipped.
  ASSERT_EQ(locWords.Count(), 4);
  EXPECT_STREQ(locWords[1].GetString(), "two words");
  EXPECT_STREQ(locWords[2].GetString(), "three");
  EXPECT_STREQ(locWords[3].GetString(), "four");
  KC_String locText;
  locRoot->FindChild("s")->GetName().GetString(locText);
  EXPECT_STREQ(locText.GetString(), "s");

  // Decimals are read the same whatever the desktop's locale.
  if (setlocale(LC_ALL, "de_DE.UTF-8"))
  {
    // Reached only where the German locale is installed, since setlocale returns null otherwise.
    // Its decimal sign is the comma, so a conversion that follows the locale would stop at the
    // point and read 0.5 as 0.
    EXPECT_EQ(locF.GetFloat(), -25.0f);
    KC_XmlParser locDecimal;
    ASSERT_TRUE(locParse(locDecimal, "<a v=\"0.5\"/>"));
    EXPECT_EQ(locDecimal.GetRoot()->GetAttributeValue("v").GetFloat(), 0.5f);
    // The locale belongs to the whole process, so it is put back for the tests that run later.
    setlocale(LC_ALL, "C");
  }
}

TEST(KC_XmlParser, LoadNeedsAFileWithContentAndDeepNestingEnds)
{
  ZavTempDir locDir;
  ASSERT_TRUE(kftest::WriteText(locDir.File("empty.xml"), ""));
  KC_XmlParser locParser;
  EXPECT_FALSE(locParser.Load(locDir.File("empty.xml").c_str()));
  EXPECT_FALSE(locParser.Load(locDir.File("missing.xml").c_str()));

  std::string locDeep;
  for (int i = 0; i < 5000; ++i)
    locDeep += "<a>";
  // None of the 5000 elements is closed, and the parse still succeeds with what it has. The same
  // parser has just failed to load two files, so this also shows that it can be used again.
  EXPECT_TRUE(locParse(locParser, locDeep));
  int locDepth = 0;
  for (const KC_XmlElement* locAt = locParser.GetRoot(); locAt && locAt->GetNumChildren() > 0; locAt = locAt->GetChild(0))
    ++locDepth;
  // The tree stops at some depth short of the 5000 tags in the text. The bounds leave the exact
  // limit open, so it can change without touching this test.
  EXPECT_GT(locDepth, 100);
  EXPECT_LT(locDepth, 5000);
  locParser.Clear();
  EXPECT_EQ(locParser.GetRoot(), nullptr);
}

TEST(KC_XmlParser, VeryManyChildrenAndAttributesKeepTheirOrder)
{
  // Lists grow in proportion to what they hold: half a million children of
  // one element and two hundred thousand attributes of another.
  const int locChildren = 500000;
  std::string locText = "<root>";
  // The longest child entry has 15 characters, six of them digits, so 16 for each holds them all
  // without growing the string.
  locText.reserve((size_t)locChildren * 16);
  for (int i = 0; i < locChildren; ++i)
    locText += "<c i=\"" + std::to_string(i) + "\"/>";
  locText += "<wide";
  const int locAttributes = 200000;
  for (int i = 0; i < locAttributes; ++i)
    locText += " a" + std::to_string(i) + "=" + std::to_string(i * 3);
  // The last attribute has no quotes and runs straight into the slash, which has to end the value
  // for the element to close itself and the log to stay empty.
  locText += "/></root>";

  ZavDebugCapture locLog;
  KC_XmlParser locParser;
  ASSERT_TRUE(locParse(locParser, locText));
  EXPECT_TRUE(locLog.Errors().empty());
  const KC_XmlElement* locRoot = locParser.GetRoot();
  // The extra child is "wide", which follows the numbered ones and therefore sits at index
  // locChildren.
  ASSERT_EQ(locRoot->GetNumChildren(), locChildren + 1);
  // A stride of 9973 samples 51 children instead of checking half a million. It does not land on
  // the last one, which is checked separately below.
  for (int i = 0; i < locChildren; i += 9973)
    EXPECT_EQ(locRoot->GetChild(i)->GetAttributeValue("i").GetInt(), i);
  EXPECT_EQ(locRoot->GetChild(locChildren - 1)->GetAttributeValue("i").GetInt(), locChildren - 1);
  const KC_XmlElement* locWide = locRoot->GetChild(locChildren);
  EXPECT_TRUE(locWide->GetName().Equals("wide"));
  ASSERT_EQ(locWide->GetNumAttributes(), locAttributes);
  for (int i = 0; i < locAttributes; i += 7919)
  {
    EXPECT_EQ(locSpan(locWide->GetAttribute(i).myName), "a" + std::to_string(i));
    EXPECT_EQ(locWide->GetAttribute(i).myValue.GetInt(), i * 3);
  }
}

TEST(KC_XmlParser, CutOffFilesKeepWhatWasReadAndSayWhere)
{
  ZavTempDir locDir;
  const std::string locWhole = "<macros>\n  <macro name=\"a\">bind x</macro>\n  <macro name=\"b\">\n"
                               "    <line>one</line>\n    <line>two</line>\n  </macro>\n</macros>\n";
  const struct
  {
    const char* myName;
    size_t myCut;     // characters kept
    int myChildren;   // children of the root read
    // Null for a document that must load without any error.
    const char* myError;
  } locCases[] = {
    { "whole file", locWhole.size(), 2, nullptr },
    { "inside the second macro's lines", locWhole.find("two"), 2, "ends at line 5 inside the element 'line'" },
    { "between the macros", locWhole.find("  <macro name=\"b\""), 1, "ends at line 3 inside the element 'macros'" },
    { "inside a text", locWhole.find("x</macro>"), 1, "ends at line 2 inside the element 'macro'" },
    { "before the root's end tag", locWhole.find("</macros>"), 2, "ends at line 7 inside the element 'macros'" },
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    const std::string locPath = locDir.File("cut.xml");
    ASSERT_TRUE(kftest::WriteText(locPath, locWhole.substr(0, locCase.myCut)));
    // Made anew for each case, so errors from one cut are not counted in the next.
    ZavDebugCapture locLog;
    KC_XmlParser locParser;
    ASSERT_TRUE(locParser.Load(locPath.c_str()));
    EXPECT_EQ(locParser.GetRoot()->GetNumChildren(), locCase.myChildren);
    if (!locCase.myError)
    {
      EXPECT_TRUE(locLog.Errors().empty()) << ::testing::PrintToString(locLog.Errors());
      continue;
    }
    // In the cut before "two", three elements are still open, yet there is one error and it names
    // the innermost. The ones around it must not report themselves again.
    ASSERT_EQ(locLog.Errors().size(), 1u) << ::testing::PrintToString(locLog.Errors());
    EXPECT_EQ(locLog.CountErrors("XML file " + locPath + " " + locCase.myError), 1)
      << ::testing::PrintToString(locLog.Errors());
  }

  // A mismatched end tag is reported the same way, naming the open element.
  ZavDebugCapture locLog;
  KC_XmlParser locMismatch;
  ASSERT_TRUE(locParse(locMismatch, "<root>\n<a><x/>\n</b><c/></root>"));
  EXPECT_EQ(locLog.CountErrors("malformed markup at line 3 inside the element 'a'"), 1)
    << ::testing::PrintToString(locLog.Errors());
}

TEST(KC_XmlParser, DamagedDocumentsAreReadOrRefusedWithAnError)
{
  const std::string locGood =
    "<?xml version=\"1.0\"?>\n<!-- console macros -->\n<macros version=\"2\" owner='me'>\n"
    "  <macro name=\"first\" key=\"F1\">bind x</macro>\n  <macro name=\"second\" key=\"F2\"/>\n"
    "  <group id=\"g\">\n    <item v=\"1 2 3\">4 5 6\n</item>\n    <deep><deeper a=\"1\"/></deep>\n  </group>\n"
    "</macros>\n";
  ZavDamageTally locTally;
  ZavForEachDamagedCopy(locGood, 256, 3000, [&locTally](const std::string& aBad, const std::string& aWhat) {
    ++locTally.myTried;
    ZavDebugCapture locLog;
    KC_XmlParser locParser;
    // A damaged copy may go either way, but not halfway: when refused, it must leave no root and
    // at least one logged error.
    if (!locParse(locParser, aBad))
    {
      ++locTally.myRefused;
      EXPECT_EQ(locParser.GetRoot(), nullptr) << aWhat;
      EXPECT_FALSE(locLog.Errors().empty()) << aWhat;
      return;
    }
    ++locTally.myAccepted;
    std::string locTree;
    // The dump itself is not compared. Making it reads each name, attribute and content in the
    // accepted tree, so a span pointing outside the text would be touched here.
    locDump(locParser.GetRoot(), 0, locTree);
  });
  locTally.Print("XML reader");
  // Both counts have to be above zero; otherwise the damage would have exercised only one of the
  // two paths.
  EXPECT_GT(locTally.myRefused, 0);
  EXPECT_GT(locTally.myAccepted, 0);
}

TEST(KC_XmlParser, RegressionInputsKeepWhatWasReadAndSayWhere)
{
  // Stored files for two kinds of break, a text cut off and a wrong end tag. Both still load, with
  // the children read up to the break and the error counted once.
  const struct
  {
    const char* myFile;
    int myChildren;
    const char* myError;
  } locCases[] = {
    { "xml/cut_inside_text.xml", 2, "ends at line 5 inside the element 'line'" },
    { "xml/mismatched_end_tag.xml", 1, "malformed markup at line 3 inside the element 'a'" },
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myFile);
    ZavDebugCapture locLog;
    KC_XmlParser locParser;
    ASSERT_TRUE(locParser.Load(ZavRegressionFile(locCase.myFile).c_str()));
    EXPECT_EQ(locParser.GetRoot()->GetNumChildren(), locCase.myChildren);
    EXPECT_EQ(locLog.CountErrors(locCase.myError), 1) << ::testing::PrintToString(locLog.Errors());
  }
}
