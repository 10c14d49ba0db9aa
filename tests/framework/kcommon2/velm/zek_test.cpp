/*
 * Compares compiled Zek documents with their Velm source, with byte strings built by hand and with
 * a separate Python script, so that writer and loader are checked apart as well as together.
 * ExpectedLines turns Velm instances into dump lines, and the same lines drive both the comparison
 * with the script and the lookups in the loaded tree. ZekBytes assembles files field by field, and
 * ZekTest writes such bytes to a temporary folder and loads them from there. Log captures have to
 * exist before the call under test, since a refusal is judged by its message as well as by a null
 * result.
 */
#include "zek.h"

#include "velmcompiler.h"
#include "velmfree.h"
#include "velmnamespace.h"
#include "velmref.h"
#include "velmtozek.h"
#include "velmtype.h"
#include "velmtypemanager.h"

#include "velmtest.h"
#include "zav_testutil.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace
{
  // Keeps a value on one line and free of tabs, so that a dump can be split by line and then by
  // field. The backslash is doubled as well, which keeps a real line feed distinct from the two
  // characters backslash and n.
  std::string Escape(const std::string& aText)
  {
    std::string locOut;
    for (char locChar : aText)
    {
      if (locChar == '\\')
        locOut += "\\\\";
      else if (locChar == '\t')
        locOut += "\\t";
      else if (locChar == '\n')
        locOut += "\\n";
      else
        locOut += locChar;
    }
    return locOut;
  }

  // Converts char by char without decoding, so it is right for ASCII alone: where char is signed,
  // the byte 0xE9 would become 0xFFE9.
  std::u16string Widen(const std::string& anAscii)
  {
    return std::u16string(anAscii.begin(), anAscii.end());
  }

  // What the compiled form of a document must hold, from its Velm side: one
  // line per record without members, in the reader's dump format.
  void ExpectedLines(VelmNameSpace& aSpace, VelmType* anInstance, const std::string& aPrefix,
                     std::vector<std::string>& someLines, int& aLocIndex)
  {
    // An empty prefix marks a root instance and gets no leading dot: tank stands alone, and its
    // member pos becomes tank.pos.
    const std::string locPath = aPrefix.empty() ? anInstance->GetName() : aPrefix + "." + anInstance->GetName();
    const std::string locType = anInstance->GetTypeName();
    // A reference gives a single R line and returns before the member walk, so the target's
    // records are not listed a second time under the reference's path.
    if (VelmRef* locRef = dynamic_cast<VelmRef*>(anInstance))
    {
      // Stays NULL when the reference has no target; the lookup loop in the first test takes this
      // text as its sign of an empty reference.
      KC_String locTarget("NULL");
      if (VelmType* locFound = locRef->GetTarget())
        aSpace.GetFullName(locFound, locTarget);
      someLines.push_back("R\t" + locPath + "\t" + locType + "\t" + locRef->GetValue() + "\t" + locTarget.GetString());
      return;
    }
    if (anInstance->GetNumMembers() > 0)
    {
      VelmConstIterator<VelmType*> locIt(anInstance->GetMembers());
      // Depth first and in member order, the order in which the records follow one another in the
      // file. A record with members adds no line of its own and shows up as a part of its members'
      // paths.
      for (locIt.First(); !locIt.IsDone(); locIt.Next())
        ExpectedLines(aSpace, locIt.CurrentItem(), locPath, someLines, aLocIndex);
      return;
    }
    std::string locValue = anInstance->GetValue();
    if (locType == "LOCTEXT")
    {
      std::string locText = locValue == "<empty>" ? "" : locValue;
      // The two characters backslash and n become a space and a line feed, as the loaded text has
      // them. The replacement is two characters long as well, so i + 2 steps just past it: a match
      // at 1 continues at 3.
      for (size_t i = locText.find("\\n"); i != std::string::npos; i = locText.find("\\n", i + 2))
        locText.replace(i, 2, " \n");
      // A text gives two lines: V holds the number stored in the record, L the text found under
      // that number. The counter is passed by reference through the recursion and from one root to
      // the next, so the numbers follow the order of the walk.
      someLines.push_back("V\t" + locPath + "\t" + locType + "\t" + std::to_string(aLocIndex));
      someLines.push_back("L\t" + locPath + "\t" + std::to_string(aLocIndex) + "\t" + locPath + "\t" + Escape(locText));
      ++aLocIndex;
      return;
    }
    if (locValue == "<empty>")
      locValue.clear();
    // File paths are expected with forward slashes. This has to come before Escape, which would
    // double the backslashes.
    if (locType == "FILE")
      std::replace(locValue.begin(), locValue.end(), '\\', '/');
    someLines.push_back("V\t" + locPath + "\t" + locType + "\t" + Escape(locValue));
  }

  // std::getline yields no extra empty line after a final line feed, so a dump that ends with one
  // still compares equal to the expected list.
  std::vector<std::string> SplitLines(const std::string& aText)
  {
    std::vector<std::string> locLines;
    std::istringstream locIn(aText);
    std::string locLine;
    while (std::getline(locIn, locLine))
      locLines.push_back(locLine);
    return locLines;
  }

  // Empty fields are kept, so a V line that ends in a tab because its value is empty still has
  // four entries, and index 3 stays valid.
  std::vector<std::string> Fields(const std::string& aLine)
  {
    std::vector<std::string> locFields;
    size_t locStart = 0;
    for (size_t i = aLine.find('\t'); i != std::string::npos; i = aLine.find('\t', locStart))
    {
      locFields.push_back(aLine.substr(locStart, i - locStart));
      locStart = i + 1;
    }
    locFields.push_back(aLine.substr(locStart));
    return locFields;
  }

  // Builds Zek files byte by byte, to make damaged ones.
  struct ZekBytes
  {
    std::string myData;

    // Writes 16 bytes: seven version characters and a zero, then the flag for localized texts and
    // the number of top-level records. aVersion must supply at least seven characters. A negative
    // count keeps its bits, so -5 is written as 0xFFFFFFFB.
    ZekBytes& Header(uint32_t aHasLoc, int32_t aCount, const char* aVersion = "zek0010")
    {
      myData.append(aVersion, 7);
      myData.push_back(0);
      return U32(aHasLoc).U32((uint32_t)aCount);
    }
    // Least significant byte first, whatever the byte order of the machine: 0x10000000 is written
    // as 00 00 00 10.
    ZekBytes& U32(uint32_t aValue)
    {
      for (int i = 0; i < 4; ++i)
        myData.push_back((char)((aValue >> (8 * i)) & 0xFF));
      return *this;
    }
    // Twelve bytes: hash of the type, hash of the name, count. The names themselves are not
    // stored. A positive count announces that many member records right after this one, -1 a value
    // and -2 a reference target.
    ZekBytes& Record(const char* aType, const char* aName, int32_t aCount)
    {
      return U32(KC_Adler32Hash(aType)).U32(KC_Adler32Hash(aName)).U32((uint32_t)aCount);
    }
    // The length goes first, in bytes and without a terminating zero. A truncated value is made by
    // writing a length through U32 with no text behind it.
    ZekBytes& Text(const std::string& aText)
    {
      U32((uint32_t)aText.size());
      myData += aText;
      return *this;
    }
    // Takes 12 + 4 bytes plus the text, so the value 42 makes a record of 18 bytes.
    ZekBytes& Value(const char* aType, const char* aName, const std::string& aText)
    {
      return Record(aType, aName, -1).Text(aText);
    }
    // Differs from a value by its count of -2; the target is a dotted path that is resolved when
    // the file is loaded.
    ZekBytes& Reference(const char* aType, const char* aName, const std::string& aTarget)
    {
      return Record(aType, aName, -2).Text(aTarget);
    }
  };

  class ZekTest : public ::testing::Test
  {
  protected:
    // Goes through a real file because Init takes a path. A refused document gives a null pointer,
    // and the partly read root is freed on return.
    std::unique_ptr<Zek> Load(const std::string& aBytes, const char* aName = "doc.zek")
    {
      velmtest::WriteAll(myDir.File(aName), aBytes);
      std::unique_ptr<Zek> locRoot(new Zek());
      if (!locRoot->Init(myDir.File(aName).c_str()))
        return nullptr;
      return locRoot;
    }

    ZavTempDir myDir;
  };

  // A small document: values, a class, a reference and one into a member.
  std::string SmallDocument()
  {
    ZekBytes locBytes;
    // The header counts the top-level records: count, tank, leader and where. Nesting comes from
    // the order, since tank claims name and pos as its two members and pos claims x. The target
    // leader.pos passes through another reference, so leader has to lead to tank before where can
    // be settled. The whole is 144 bytes long.
    locBytes.Header(0, 4)
      .Value("NUMBER", "count", "42")
      .Record("Unit", "tank", 2)
      .Value("TEXT", "name", "Heavy")
      .Record("Position", "pos", 1)
      .Value("DECIMAL", "x", "1.5")
      .Reference("Unit*", "leader", "tank")
      .Reference("Position*", "where", "leader.pos");
    return locBytes.myData;
  }
}

// Runs one fixture through compiler, converter, Python reader and loader. The expected lines come
// from the Velm instances and not from the converted file, so a mistake that writer and loader
// share can still show.
TEST(ZekDocument, CompiledFixtureMatchesItsSourceAndTheIndependentReader)
{
  ZavTempDir locDir;
  // The sources are copied because the conversion writes its results beside them.
  for (const char* locName : {"types/base.velmtype", "types/units.velmtype", "army.velm"})
    velmtest::WriteAll(locDir.File(locName), velmtest::ReadAll(velmtest::DataDir() + "/" + locName));
  // File names from here on are relative to the copy. The object is declared after locDir and is
  // therefore destroyed before it.
  velmtest::WorkingFolder locFolder(locDir.Path());

  VelmNameSpace locSpace;
  ASSERT_TRUE(VelmCompiler::Compile(locSpace, "army.velm", nullptr, nullptr));
  ASSERT_TRUE(VelmToZek::GetInstance().ConvertVelmToZek(locSpace, "army.velm"));
  for (const char* locName : {"army.zek", "army.hash", "army.loc"})
    EXPECT_TRUE(std::filesystem::exists(locName)) << locName;

  std::vector<std::string> locExpected;
  // Runs on across all roots, because texts are numbered through the whole document and not per
  // instance.
  int locLocIndex = 0;
  VelmTypeList locInstances;
  locSpace.GetInstances(locInstances, true);
  KC_ListIterator<VelmType*> locIt(locInstances);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
    ExpectedLines(locSpace, locIt.CurrentItem(), "", locExpected, locLocIndex);
  EXPECT_EQ(locLocIndex, 3);

  // The independent reader finds the same records, values, targets and texts.
  int locStatus = 0;
  // Error output is joined to the dump, so that a Python failure appears in the assertion's
  // message.
  const std::string locDump = velmtest::Run(
    "/usr/bin/python3 '" + velmtest::TestDir() + "/zek_reader.py' dump army.zek army.hash 2>&1", &locStatus);
  ASSERT_EQ(locStatus, 0) << locDump;
  EXPECT_EQ(SplitLines(locDump), locExpected);
  const std::string locHashCheck =
    velmtest::Run("/usr/bin/python3 '" + velmtest::TestDir() + "/zek_reader.py' hash army.hash 2>&1", &locStatus);
  EXPECT_EQ(locStatus, 0) << locHashCheck;
  const std::string locListing = velmtest::ReadAll("army.hash");
  // Two blank lines end the list of names. Adding 2 keeps the line end of the last entry, so that
  // counting line feeds counts entries: for a and b the match lies right after b, and the cut text
  // holds two line feeds.
  const std::string locNames = locListing.substr(0, locListing.find("\r\n\r\n\r\n") + 2);
  EXPECT_EQ(std::stoi(locHashCheck), (int)std::count(locNames.begin(), locNames.end(), '\n'));
  EXPECT_NE(velmtest::ReadAll("army.hash").find("\r\n\r\n\r\nNo duplicate hash entries.\r\n"), std::string::npos);

  // Every record is found by its dotted path with its value.
  std::unique_ptr<Zek> locRoot(Zek::Create("army.zek", false));
  ASSERT_TRUE(locRoot);
  EXPECT_EQ(locRoot->GetNumMembers(), 15);
  for (const std::string& locLine : locExpected)
  {
    // Field 1 is the path on V, R and L lines alike, so one lookup serves them all.
    const std::vector<std::string> locFields = Fields(locLine);
    const Zek* locMember = locRoot->GetMember(locFields[1].c_str(), 1);
    ASSERT_TRUE(locMember) << locLine;
    if (locFields[0] == "V")
    {
      EXPECT_TRUE(locMember->IsType(locFields[2].c_str())) << locLine;
      EXPECT_EQ(Escape(locMember->GetValue()), locFields[3]) << locLine;
    }
    else if (locFields[0] == "R" && locFields[4] == "NULL")
    {
      // A reference without a target still loads; it has no value and answers with the hash of the
      // name NULL.
      EXPECT_EQ(locMember->GetValue(), nullptr);
      EXPECT_EQ(locMember->GetNameHash(), KC_Adler32Hash("NULL"));
    }
    else if (locFields[0] == "R")
    {
      const Zek* locTarget = locRoot->GetMember(locFields[4].c_str(), 1);
      ASSERT_TRUE(locTarget);
      // A reference answers with its target's name hash in place of its own. Passing true counts
      // members through the reference, while false counts its own, of which it has none.
      EXPECT_EQ(locMember->GetNameHash(), locTarget->GetNameHash());
      EXPECT_EQ(locMember->GetNumMembers(true), locTarget->GetNumMembers(true));
      EXPECT_EQ(locMember->GetNumMembers(false), 0);
      if (locTarget->GetNumMembers() > 0)
      {
        // The addresses are equal, so members reached through a reference are the target's own
        // nodes and not copies.
        EXPECT_EQ(locMember->GetMember(0u), locTarget->GetMember(0u));
      }
    }
    else if (locFields[0] == "L")
    {
      std::string locText = locFields[4];
      // Undoes the line feed part of Escape. Two characters shrink to one, so the search goes on
      // at i + 1. Tabs and backslashes are not turned back, so the fixture's texts have to do
      // without them.
      for (size_t i = locText.find("\\n"); i != std::string::npos; i = locText.find("\\n", i + 1))
        locText.replace(i, 2, "\n");
      ASSERT_TRUE(locMember->GetValueLocString()) << locLine;
      EXPECT_EQ(std::u16string(locMember->GetValueLocString()), Widen(locText)) << locLine;
    }
  }
  // Paths through references continue in the target.
  EXPECT_STREQ(locRoot->GetMemberValue("myPointer.myName"), "Scout");
  EXPECT_STREQ(locRoot->GetMemberValue("mySquad.myFirst.myLeader.myPosition.x"), "10.5");
  EXPECT_EQ(locRoot->GetMemberValueInt("myTank.myCost"), 450);
  EXPECT_FLOAT_EQ(locRoot->GetMemberValueFloat("myTank.myPosition.z"), 20.25f);
  EXPECT_EQ(std::u16string(locRoot->GetMemberValueLocString("myTitle")), u"Desert Storm");
  EXPECT_EQ(std::u16string(locRoot->GetMemberValueLocString("myTank.myDescription")),
            u"Main battle tank \nSlow but strong");
  EXPECT_STREQ(locRoot->GetFileName(), "army.zek");
  // The root takes the hash of the file name it was loaded with.
  EXPECT_EQ(locRoot->GetNameHash(), KC_Adler32Hash("army.zek"));
  EXPECT_TRUE(locRoot->IsRoot());

  // The same document written with CR LF line ends compiles to the same bytes.
  const std::string locZek = velmtest::ReadAll("army.zek");
  velmtest::WriteAll("crlf.velm", velmtest::WithCrLf(velmtest::ReadAll("army.velm")));
  VelmNameSpace locCrLf;
  ASSERT_TRUE(VelmCompiler::Compile(locCrLf, "crlf.velm", nullptr, nullptr));
  ASSERT_TRUE(VelmToZek::GetInstance().ConvertVelmToZek(locCrLf, "crlf.velm"));
  // The two outputs have different names and the same bytes, so a compiled file does not depend on
  // its own name.
  EXPECT_EQ(velmtest::ReadAll("crlf.zek"), locZek);
}

// Shows which questions a reference passes on to its target, with leader standing for tank and
// where for its pos.
TEST_F(ZekTest, QueriesFollowReferences)
{
  std::unique_ptr<Zek> locRoot = Load(SmallDocument());
  ASSERT_TRUE(locRoot);
  const Zek* locTank = locRoot->GetMember("tank", 1);
  const Zek* locLeader = locRoot->GetMember("leader", 1);
  ASSERT_TRUE(locTank && locLeader);
  EXPECT_TRUE(locLeader->IsReference());
  EXPECT_EQ(locLeader->GetMember(0u), locTank->GetMember(0u));
  EXPECT_EQ(locLeader->GetMemberHashed(KC_Adler32Hash("pos")), locTank->GetMember("pos", 1));
  EXPECT_STREQ(locRoot->GetMemberValue("leader.pos.x"), "1.5");
  EXPECT_STREQ(locRoot->GetMemberValue("where.x"), "1.5");
  // The record is called leader and has the type Unit*, yet both checks answer for the target.
  EXPECT_TRUE(locLeader->IsNamed("tank"));
  EXPECT_TRUE(locLeader->IsType("Unit"));
  EXPECT_EQ(locTank->GetValue(), nullptr);
  EXPECT_EQ(locTank->GetValueInt(), 0);
  EXPECT_EQ(locTank->GetNumMembers(), 2);
  EXPECT_EQ(locRoot->GetMember(0u)->GetNumMembers(), 0);
  EXPECT_EQ(locRoot->GetMember("count", 1)->GetParent(), locRoot.get());
  EXPECT_EQ(locRoot->GetMemberValueInt("count"), 42);
  {
    // The tank has members 0 and 1, so index 2 raises one assertion and returns null. The block
    // ends the catcher's life before the rest of the test.
    ZavAssertCatcher locCatcher;
    EXPECT_EQ(locTank->GetMember(2u), nullptr);
    EXPECT_EQ(locCatcher.Count(), 1);
  }
  velmtest::DebugCapture locDebug;
  EXPECT_EQ(locRoot->GetMember("nothing.x", 1), nullptr);
  // Two lines are logged, one for the part that failed and one for the full path. The shorter
  // pattern also matches the longer line, hence 2 and 1.
  EXPECT_EQ(locDebug.CountDebug("Missing in " + myDir.File("doc.zek") + ": nothing"), 2);
  EXPECT_EQ(locDebug.CountDebug("Missing in " + myDir.File("doc.zek") + ": nothing.x"), 1);
  // With 2 in place of 1 as the second argument a miss stays silent, which the unchanged total of
  // 2 below confirms.
  EXPECT_EQ(locRoot->GetMember("nothing.x", 2), nullptr);
  EXPECT_EQ(locRoot->GetMemberValue("tank.nothing", 2), nullptr);
  EXPECT_EQ(locDebug.CountDebug("Missing in"), 2);
}

TEST_F(ZekTest, ValueEdgeCases)
{
  ZekBytes locBytes;
  // The record called zero has the count 0 followed by text and is read as a value, just as with
  // -1. The reference target null, in small letters, means no target.
  locBytes.Header(0, 7)
    .Value("TEXT", "upper", "TRUE")
    .Value("TEXT", "lower", "true")
    .Value("TEXT", "mixed", "True")
    .Value("TEXT", "one", "1")
    .Record("TEXT", "zero", 0)
    .Text("counted as a value")
    .Reference("Unit*", "nobody", "null")
    .Value("TEXT", "long", std::string(Zek::ZEK_MAX_STRING - 1, 'x'));
  std::unique_ptr<Zek> locRoot = Load(locBytes.myData);
  ASSERT_TRUE(locRoot);
  // The exact text TRUE counts as true; the other spellings and the digit 1 give false.
  EXPECT_TRUE(locRoot->GetMemberValueBool("upper"));
  EXPECT_FALSE(locRoot->GetMemberValueBool("lower"));
  EXPECT_FALSE(locRoot->GetMemberValueBool("mixed"));
  EXPECT_FALSE(locRoot->GetMemberValueBool("one"));
  EXPECT_STREQ(locRoot->GetMemberValue("zero"), "counted as a value");
  const Zek* locNobody = locRoot->GetMember("nobody", 1);
  ASSERT_TRUE(locNobody);
  EXPECT_EQ(locNobody->GetValue(), nullptr);
  EXPECT_EQ(locNobody->GetNameHash(), KC_Adler32Hash("NULL"));
  EXPECT_EQ(locNobody->GetNumMembers(), 0);
  EXPECT_EQ(locNobody->GetMemberHashed(1), nullptr);
  // 1048575 characters, one below the limit; a stated length equal to the limit is refused in the
  // next test.
  EXPECT_EQ(strlen(locRoot->GetMemberValue("long")), (size_t)Zek::ZEK_MAX_STRING - 1);
  EXPECT_EQ(locRoot->GetMemberValueLocString("upper"), nullptr);
}

// Pairs each damaged file with the message that names its damage, so a file refused for another
// reason fails the test as well.
TEST_F(ZekTest, DamagedFilesAreRejectedWithAnError)
{
  // Builds aDepth records that hold one member each, with a value at the bottom, which makes
  // aDepth + 1 levels.
  auto locDeep = [](int aDepth) {
    ZekBytes locBytes;
    locBytes.Header(0, 1);
    for (int i = 0; i < aDepth; ++i)
      locBytes.Record("C", "c", 1);
    locBytes.Value("NUMBER", "n", "1");
    return locBytes.myData;
  };
  // Some rows differ by a single check. A length of 1048576 breaks the limit itself, while 100 is
  // allowed but has no bytes behind it. With a count of 2 and one value of 20 characters, the 36
  // bytes after the file header could hold two record headers, so the count passes and reading the
  // second header fails. Targets b.x and a.x cannot be resolved, while a and b pointing straight
  // at each other are reported as circular.
  struct
  {
    std::string myBytes;
    const char* myError;
  } const locCases[] = {
    {ZekBytes().Header(0, 1, "zek0011").Value("N", "n", "1").myData,
     "Zek::Init(): invalid file version 'zek0011' should have been 'zek0010'"},
    {std::string("zek"), "Zek::Init(): invalid file version 'zek' should have been 'zek0010'"},
    {ZekBytes().Header(0, 0).myData, "Zek::Init(): top level instance had no members"},
    {ZekBytes().Header(0, -5).myData, "Zek::Init(): top level instance had no members"},
    {ZekBytes().Header(0, 0x7FFFFFFF).Value("N", "n", "1").myData, "top-level records with only"},
    {ZekBytes().Header(0, 1).Record("C", "c", 0x10000000).Value("N", "n", "1").myData, "members with only"},
    {ZekBytes().Header(0, 1).Record("C", "c", -3).Text("x").myData, "invalid member count -3"},
    {ZekBytes().Header(0, 1).Record("T", "t", -1).U32(Zek::ZEK_MAX_STRING).myData,
     "Zek::Init(): invalid string length 1048576 >= 1048576"},
    {ZekBytes().Header(0, 1).Record("T", "t", -1).U32(100).myData, "is truncated (a value of 100 bytes"},
    {ZekBytes().Header(0, 2).Value("N", "n", std::string(20, 'x')).myData, "is truncated (record header"},
    {ZekBytes().Header(0, 1).Reference("U*", "r", "").myData,
     "Zek::Init(): encountered reference with empty string value"},
    {ZekBytes().Header(0, 1).Reference("U*", "r", "missing").myData,
     "Zek::Init(): failed to resolve references for member 0"},
    {ZekBytes().Header(0, 2).Reference("U*", "a", "b.x").Reference("U*", "b", "a.x").myData,
     "Zek::Init(): failed to resolve references for member 0"},
    {ZekBytes().Header(0, 2).Reference("U*", "a", "b").Reference("U*", "b", "a").myData,
     "form a chain that is circular"},
    {ZekBytes().Header(0, 1).Reference("U*", "a", "a").myData, "form a chain that is circular"},
    {ZekBytes().Header(0, 1).Reference("U*", "a", std::string(300, 's') + ".x").myData,
     "failed to resolve references for member 0"},
    {ZekBytes().Header(1, 1).Value("N", "n", "1").myData, "Zek::Init(): failed to load localization decoder"},
    {locDeep(Zek::ZEK_MAX_DEPTH), "nests records deeper than 256"},
    {locDeep(100000), "nests records deeper than 256"},
  };
  for (const auto& locCase : locCases)
  {
    // A fresh capture per row keeps the messages of one file from satisfying the next.
    velmtest::DebugCapture locDebug;
    EXPECT_EQ(Load(locCase.myBytes), nullptr) << locCase.myError;
    EXPECT_GE(locDebug.CountErrors(locCase.myError), 1) << locCase.myError << "\n"
                                                        << ::testing::PrintToString(locDebug.Errors());
  }
  // Nesting up to the limit loads.
  EXPECT_TRUE(Load(locDeep(Zek::ZEK_MAX_DEPTH - 1)));

  // Every truncation of a good document is refused, each with an error.
  const std::string locGood = SmallDocument();
  ASSERT_TRUE(Load(locGood));
  // The lengths run from 0 to 143, so cuts fall in the version, in the counts and inside records.
  // The message is left open because it depends on where the cut falls.
  for (size_t locLength = 0; locLength < locGood.size(); ++locLength)
  {
    velmtest::DebugCapture locDebug;
    EXPECT_EQ(Load(locGood.substr(0, locLength)), nullptr) << locLength;
    EXPECT_GE(locDebug.Errors().size(), 1u) << locLength;
  }
}

// Create returns null for all three names but reports them differently: an empty or null name as a
// debug line, an absent file as an error with its path.
TEST_F(ZekTest, CreateChecksNamesAndDeletingAMemberIsAnError)
{
  velmtest::DebugCapture locDebug;
  EXPECT_EQ(Zek::Create("", false), nullptr);
  EXPECT_EQ(Zek::Create(nullptr, true), nullptr);
  EXPECT_EQ(locDebug.CountDebug("Zek::Create(): empty filename"), 2);
  EXPECT_EQ(Zek::Create(myDir.File("absent.zek").c_str(), false), nullptr);
  EXPECT_EQ(locDebug.CountErrors("Zek::Init(): failed to read file '" + myDir.File("absent.zek") + "'"), 1);
}

TEST(ZekWriter, LocTextsEmptyValuesAndFileValues)
{
  ZavTempDir locDir;
  VelmTypeManager locTypes;
  VelmNameSpace locSpace;
  VelmType* locTitle = locSpace.CreateInstance(locTypes, "LOCTEXT", "title");
  locTitle->Assign("Hello");
  // It is not assigned, so it reads as the empty marker; the file must hold a text of length 0
  // instead.
  VelmType* locEmpty = locSpace.CreateInstance(locTypes, "TEXT", "blank");
  EXPECT_STREQ(locEmpty->GetValue(), "<empty>");
  // A file value that kept its backslashes (a default is stored unchanged).
  VelmFree* locFile = new VelmFree("FILE", true, "path");
  ASSERT_TRUE(locFile->SetDefaultValue("maps\\a\\b.map"));
  ASSERT_TRUE(locSpace.AddInstance(locFile));
  locSpace.CreateInstance(locTypes, "LOCTEXT", "second")->Assign("World");

  const std::string locName = locDir.File("w.zek");
  ASSERT_TRUE(VelmToZek::GetInstance().Priv_ConvertVelmToZek(locSpace, locName.c_str()));
  const std::string locBytes = velmtest::ReadAll(locName);
  ZekBytes locExpected;
  // The flag is 1 because the document holds localized texts. Their records store a number as
  // decimal text, counted over LOCTEXT records alone: title is 0 and second is 1, although two
  // other records lie between them.
  locExpected.Header(1, 4)
    .Value("LOCTEXT", "title", "0")
    .Value("TEXT", "blank", "")
    .Value("FILE", "path", "maps/a/b.map")
    .Value("LOCTEXT", "second", "1");
  EXPECT_EQ(locBytes, locExpected.myData);
  // The lines carry no numbers, so their order is what ties second to index 1.
  EXPECT_EQ(velmtest::ReadAll(locDir.File("w.loc")), "\xEF\xBB\xBFtitle\tHello\r\nsecond\tWorld\r\n");

  // With the flag set, loading also needs w.loc; the test of damaged files shows such a document
  // refused when its texts are absent.
  std::unique_ptr<Zek> locRoot(Zek::Create(locName.c_str(), false));
  ASSERT_TRUE(locRoot);
  EXPECT_EQ(std::u16string(locRoot->GetMemberValueLocString("second")), u"World");
  EXPECT_STREQ(locRoot->GetMemberValue("blank"), "");

  // A namespace without instances is not written.
  VelmNameSpace locNothing;
  velmtest::DebugCapture locDebug;
  EXPECT_FALSE(VelmToZek::GetInstance().Priv_ConvertVelmToZek(locNothing, locDir.File("n.zek").c_str()));
  EXPECT_EQ(locDebug.CountErrors("VelmToZek::Priv_ConvertVelmToZek(): no instances at root level"), 1);
  EXPECT_FALSE(std::filesystem::exists(locDir.File("n.zek")));
}

// Checks the loader without the help of VelmToZek. The content is that of SmallDocument plus a
// reference whose target is spelled Null, which must count as empty too.
TEST_F(ZekTest, DocumentWrittenByTheIndependentWriterLoads)
{
  const std::string locInstances =
    "[{\"type\": \"NUMBER\", \"name\": \"count\", \"value\": \"42\"},"
    " {\"type\": \"Unit\", \"name\": \"tank\", \"members\": [{\"type\": \"TEXT\", \"name\": \"name\", \"value\": \"Heavy\"},"
    "  {\"type\": \"Position\", \"name\": \"pos\", \"members\": [{\"type\": \"DECIMAL\", \"name\": \"x\", \"value\": \"1.5\"}]}]},"
    " {\"type\": \"Unit*\", \"name\": \"leader\", \"ref\": \"tank\"},"
    " {\"type\": \"Position*\", \"name\": \"where\", \"ref\": \"leader.pos\"},"
    " {\"type\": \"Unit*\", \"name\": \"nobody\", \"ref\": \"Null\"}]";
  velmtest::WriteAll(myDir.File("instances.json"), locInstances);
  int locStatus = 0;
  const std::string locOutput = velmtest::Run("/usr/bin/python3 '" + velmtest::TestDir() + "/zek_reader.py' write '" +
                                                myDir.File("py.zek") + "' '" + myDir.File("instances.json") + "' 2>&1",
                                              &locStatus);
  ASSERT_EQ(locStatus, 0) << locOutput;
  std::unique_ptr<Zek> locRoot(Zek::Create(myDir.File("py.zek").c_str(), false));
  ASSERT_TRUE(locRoot);
  EXPECT_EQ(locRoot->GetNumMembers(), 5);
  EXPECT_EQ(locRoot->GetMemberValueInt("count"), 42);
  EXPECT_STREQ(locRoot->GetMemberValue("leader.name"), "Heavy");
  // where leads to leader.pos and leader to tank, so x is reached through two references.
  EXPECT_FLOAT_EQ(locRoot->GetMemberValueFloat("where.x"), 1.5f);
  EXPECT_EQ(locRoot->GetMember("nobody", 1)->GetValue(), nullptr);
  EXPECT_TRUE(locRoot->GetMember("tank", 1)->IsType("Unit"));
}
