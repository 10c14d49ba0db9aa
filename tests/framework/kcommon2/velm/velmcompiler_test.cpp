/*
 * Checks the compiler that turns a Velm document and the type files it includes into named
 * instances in a name space. Most tests write a short document to a temporary folder, compile it
 * there, and then look at the instances, the return value or the captured log. Type files fill a
 * type manager, instance lines create and change members, and references are resolved to their
 * targets. Error positions are counted from 0 over non-empty lines without comments, and a failed
 * compile keeps the instances completed before the error.
 */
#include "velmcompiler.h"
#include "velminstanceignorer.h"
#include "velmnamespace.h"
#include "velmref.h"
#include "velmtype.h"
#include "velmtypemanager.h"

#include "velmtest.h"
#include "zav_damagedinput.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

namespace
{
  // Compiles documents written into a temporary folder that also holds a
  // copy of the fixture type files.
  class VelmCompilerTest : public ::testing::Test
  {
  protected:
    // The type files keep their relative paths, because the INCLUDE lines in the documents name
    // them that way.
    void SetUp() override
    {
      for (const char* locName : {"types/base.velmtype", "types/units.velmtype"})
        velmtest::WriteAll(myDir.File(locName), velmtest::ReadAll(velmtest::DataDir() + "/" + locName));
    }

    // Writes the text under aName and compiles it by that relative name, which is the name that
    // appears in error lines. The working folder is changed only for the length of the call.
    // Without a type manager or an ignorer the compiler gets null and works with neither.
    bool Compile(const std::string& aName, const std::string& aText, VelmNameSpace& aSpace,
                 VelmInstanceIgnorer* anIgnorer = nullptr, VelmTypeManager* aTypes = nullptr)
    {
      velmtest::WriteAll(myDir.File(aName), aText);
      velmtest::WorkingFolder locFolder(myDir.Path());
      return VelmCompiler::Compile(aSpace, aName.c_str(), aTypes, anIgnorer);
    }

    ZavTempDir myDir;
  };

  // Answers a fixed value for unknown types and counts the questions.
  class CountingIgnorer : public VelmInstanceIgnorer
  {
  public:
    explicit CountingIgnorer(int anAnswer) : myAnswer(anAnswer) {}
    // An answer of 1 drops this one instance and lets the compiler ask again for the next; 2
    // refuses, and the unknown type is then an error.
    int Sub_OkToIgnoreInstanceOfType(const char*, const char*) override
    {
      ++myTypeQuestions;
      return myAnswer;
    }
    // Agrees only when the fixed answer is 0; the tests here use 1 and 2, so members are not
    // dropped by it.
    bool Sub_OkToIgnoreMember(const char*, const char*, const char*) override
    {
      ++myMemberQuestions;
      return myAnswer == 0;
    }
    int myAnswer;
    int myTypeQuestions = 0;
    int myMemberQuestions = 0;
  };
}

TEST(VelmCompiler, FixtureDocumentParses)
{
  velmtest::WorkingFolder locFolder(velmtest::DataDir());
  velmtest::LogCapture locLog;
  VelmNameSpace locSpace;
  VelmTypeManager locTypes;
  ASSERT_TRUE(VelmCompiler::Compile(locSpace, "army.velm", &locTypes, nullptr)) << ::testing::PrintToString(locLog.myLines);
  // One type file is reached a second time and skipped, which must show in the log but not as an
  // error.
  EXPECT_EQ(locLog.Count("'types/base.velmtype' already compiled, skipping..."), 1);
  EXPECT_TRUE(locLog.Has("VelmCompiler::Compile(): 'army.velm' OK"));
  EXPECT_TRUE(locLog.Errors().empty()) << ::testing::PrintToString(locLog.Errors());

  // Values are compared in their stored form, which a bag does not always pass on: an empty text
  // is kept as <empty>, whereas a bag returns an empty string for myBlank. The backslash and n in
  // a description stay two characters, a reference gives its target's name, and a null reference
  // keeps the case in which it was written.
  struct
  {
    const char* myPath;
    const char* myValue;
  } const locCases[] = {
    {"myCount", "42"},
    {"myRatio", "0.75"},
    {"myGreeting", "Hello World"},
    {"myUrl", "http://zavrona.example/maps"},
    {"myBlank", "<empty>"},
    {"myMap", "maps/desert/desert.map"},
    {"myTitle", "Desert Storm"},
    {"myDefault", "Axis"},
    {"mySpaced", "Neutral Force"},
    {"myTank.myName", "Heavy Tank"},
    {"myTank.myCost", "450"},
    {"myTank.mySpeed", "4.5"},
    {"myTank.mySide", "Allied"},
    {"myTank.myPosition.x", "10.5"},
    {"myTank.myPosition.z", "20.25"},
    {"myTank.myWeapon.myName", "\"Rifle\""},
    {"myTank.myWeapon.myRounds", "12"},
    {"myTank.myWeapon.myIcon", "textures/icons/rifle.dds"},
    {"myTank.myLeader", "NULL"},
    {"myTank.myDescription", "Main battle tank\\nSlow but strong"},
    {"myTank.myModel", "models/tank.krb"},
    {"myScout.myName", "Scout"},
    {"myScout.myCost", "100"},
    {"myScout.mySide", "Allied"},
    {"myScout.myPosition.x", "1.5"},
    {"myScout.myDescription", "Fast scout"},
    {"myScout.myModel", "<empty>"},
    {"mySquad.myName", "Alpha"},
    {"mySquad.myFirst", "myScout"},
    {"myNobody", "NULL"},
    {"myPointer", "myScout"},
    {"myLowerNull", "null"},
  };
  for (const auto& locCase : locCases)
  {
    VelmType* locInstance = locSpace.FindInstance(locCase.myPath, true);
    ASSERT_TRUE(locInstance) << locCase.myPath;
    EXPECT_STREQ(locInstance->GetValue(), locCase.myValue) << locCase.myPath;
  }
  // Only top-level instances are counted; members reached by a dotted path such as myTank.myCost
  // are not among them.
  EXPECT_EQ(locSpace.GetNumInstances(), 15);
  // Compared by address: the reference must lead to the very instance in the name space, not to an
  // equal copy.
  EXPECT_EQ(dynamic_cast<VelmRef*>(locSpace.FindInstance("myScout.myLeader", true))->GetTarget(),
            locSpace.FindInstance("myTank", true));

  // The script class keeps its members in order with their written names.
  VelmType* locOrders = locSpace.FindInstance("mySquad.myOrders", true);
  ASSERT_TRUE(locOrders);
  // Stops the test on a wrong count, since the loop below indexes members 0 to 3.
  ASSERT_EQ(locOrders->GetNumMembers(), 4);
  // A member of a script class has no name of its own in the document, so it is called by its type
  // and its position, as in TEXT(1).
  const char* locNames[] = {"NUMBER(0)", "TEXT(1)", "Unit*(2)", "Position(3)"};
  const char* locTypeNames[] = {"NUMBER", "TEXT", "Unit*", "Position"};
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_STREQ(locOrders->GetMember(i)->GetName(), locNames[i]);
    EXPECT_STREQ(locOrders->GetMember(i)->GetTypeName(), locTypeNames[i]);
  }
  EXPECT_STREQ(locOrders->GetMember(1)->GetValue(), "Hold the line");
  EXPECT_STREQ(locOrders->GetMember(3)->GetMemberValue("x"), "1");
  EXPECT_STREQ(locOrders->GetMember(3)->GetMemberValue("z"), "-2.25");

  VelmTextList locIncludes;
  locSpace.GetIncludes(locIncludes, true);
  ASSERT_EQ(locIncludes.Count(), 2);
  EXPECT_STREQ(locIncludes.GetFirst(), "types/units.velmtype");
  EXPECT_TRUE(locSpace.HasLocText());
  // The type manager's own list holds one file where the name space reports two includes, so the
  // two lists are not interchangeable.
  EXPECT_EQ(locTypes.GetIncludedFiles().Count(), 1);
}

TEST_F(VelmCompilerTest, ValueSyntax)
{
  VelmNameSpace locSpace;
  // The last line has neither a value nor a line break. An instance without a value expects a
  // block next, so the same line followed by another instance fails with a missing block start, as
  // the table of malformed documents shows.
  ASSERT_TRUE(Compile("values.velm",
                      "TEXT quoted \"Hello World\"\n"
                      "TEXT unquoted Hello World\n"
                      "TEXT tabbed\tvalue\n"
                      "NUMBER last",
                      locSpace));
  EXPECT_STREQ(locSpace.FindInstance("quoted", true)->GetValue(), "Hello World");
  // Without quotes, the words after the type are not joined into one value: Hello becomes the name
  // and World the value, and no instance called unquoted exists.
  EXPECT_EQ(locSpace.FindInstance("unquoted", false), nullptr);
  EXPECT_STREQ(locSpace.FindInstance("Hello", true)->GetValue(), "World");
  ASSERT_TRUE(locSpace.FindInstance("tabbed", true));
  // The rest of the line holds no space, so the tab separates name from value.
  EXPECT_STREQ(locSpace.FindInstance("tabbed", true)->GetValue(), "value");
  // A block-form instance on the last line is complete at the end of the file.
  EXPECT_STREQ(locSpace.FindInstance("last", true)->GetValue(), "0");
}

TEST_F(VelmCompilerTest, ClassBlocksChangeOnlyTheMembersTheyName)
{
  VelmNameSpace locSpace;
  // Covers three forms that must not fail the compile: an empty block after a member that already
  // has a value, an instance with two words after its type, and a single word standing alone on
  // the last line.
  ASSERT_TRUE(Compile("units.velm",
                      "INCLUDE types/units.velmtype\n"
                      "Unit u\n{\n\tmyCost 5\n\t{\n\t}\n}\n"
                      "Unit renamed newName\n{\n}\n"
                      "stray\n",
                      locSpace));
  VelmType* locUnit = locSpace.FindInstance("u", true);
  EXPECT_STREQ(locUnit->GetMemberValue("myCost"), "5");
  // The block sets only myCost, so the speed and the rounds of the nested weapon still have the
  // defaults of their types.
  EXPECT_STREQ(locUnit->GetMemberValue("mySpeed"), "4.5");
  EXPECT_STREQ(locUnit->GetMemberValue("myWeapon.myRounds"), "30");
  // With two words after a class type, the second one is the instance's name.
  EXPECT_TRUE(locSpace.FindInstance("newName", true));
}

TEST_F(VelmCompilerTest, MalformedDocumentsNameTheirFileAndLine)
{
  struct
  {
    // When null, no bad.velmtype is written and the document has to fail by itself.
    const char* myTypeFile;  // written as "bad.velmtype" when set
    const char* myDocument;
    const char* myError;
  } const locCases[] = {
    {nullptr, "NUMBER a 1\nFoo myFoo 1\n", "(bad.velm, line 1) Unknown type 'Foo'"},
    {nullptr, "NUMBER myNum\nNUMBER b 2\n", "(bad.velm, line 1) Missing block start in instantiation of 'myNum' of class type 'NUMBER'"},
    {nullptr, "NUMBER myNum\n{\nx 1\n}\n", "(bad.velm, line 2) Unknown member 'x' referenced in instantiation of 'myNum' of class type 'NUMBER'"},
    {nullptr, "INCLUDE types/units.velmtype\nUnit u\n{\nmyBogus 1\n}\n", "(bad.velm, line 3) Unknown member 'myBogus' referenced in instantiation of 'u' of class type 'Unit'"},
    {nullptr, "INCLUDE types/base.velmtype\nSide s Purple\n", "(bad.velm, line 1) Invalid value 'Purple' for instance 's' of type 'Side'"},
    {nullptr, "INCLUDE types/base.velmtype\nSide s Purple\n", "(bad.velm, line 1) Failed to init new instance of type 'Side'"},
    {nullptr, "NUMBER a 1\nTEXT a x\n", "(bad.velm, line 1) Instance name 'a' already defined"},
    {nullptr, "INCLUDE types/units.velmtype\nUnit* r nowhere\n", "(bad.velm, line 1) Failed to resolve references"},
    {nullptr, "INCLUDE types/units.velmtype\nUnit* r nowhere\n", "Failed to find instance for name 'nowhere'"},
    {nullptr, "INCLUDE types/units.velmtype\nWeapon w\n{\n}\nUnit* r w\n", "(bad.velm, line 4) Failed to resolve references"},
    {nullptr, "NUMBER a 1\nINCLUDE types/missing.velmtype\n", "(bad.velm, line 1) Failed to compile 'types/missing.velmtype'"},
    {"TEXT MyText\n", "INCLUDE bad.velmtype\n", "(bad.velmtype, line 0) Syntax error 'MyText'"},
    {"lonely\n", "INCLUDE bad.velmtype\n", "(bad.velmtype, line 0) Syntax error ''"},
    {"CLASS A\n{\n}\nCLASS A\n{\n}\n", "INCLUDE bad.velmtype\n", "(bad.velmtype, line 3) Typename 'A' already defined"},
    {"CLASS A\nNUMBER x\n", "INCLUDE bad.velmtype\n", "(bad.velmtype, line 1) Missing block start in declaration of class type 'A'"},
    {"TYPE E\nx\n", "INCLUDE bad.velmtype\n", "(bad.velmtype, line 1) Missing block start in declaration of enumerated type 'E'"},
    {"SCRIPTCLASS S\nx\n", "INCLUDE bad.velmtype\n", "(bad.velmtype, line 1) Missing block start in declaration of scriptclass type 'S'"},
    {"CLASS A\n{\nBogus a\n}\n", "INCLUDE bad.velmtype\n", "(bad.velmtype, line 2) Undefined type 'Bogus' for member 'a' in declaration of class type 'A'"},
    {"CLASS A\n{\nBogus* a\n}\n", "INCLUDE bad.velmtype\n", "(bad.velmtype, line 2) Undefined reference type 'Bogus*' for member 'a' in declaration of class type 'A'"},
    {"CLASS A\n{\nNUMBER a\nTEXT a\n}\n", "INCLUDE bad.velmtype\n", "(bad.velmtype, line 3) Failed to add member 'a' in declaration of class type 'A'"},
    {"TYPE E\n{\nx\nx\n}\n", "INCLUDE bad.velmtype\n", "(bad.velmtype, line 3) Syntax error 'E'"},
    {"SCRIPTCLASS S\n{\nNope\n}\n", "INCLUDE bad.velmtype\nS s\n{\n}\n", "Undefined type 'Nope' in declaration of scriptclass 's' of type 'S'"},
    {"TEXT MyText\n", "INCLUDE bad.velmtype\n", "(bad.velm, line 0) Failed to compile 'bad.velmtype'"},
    // A block that no instantiation opened, a quoted text left open (at the
    // top and in a member) and type files that end inside a declaration.
    {nullptr, "NUMBER a 1\n{\nNUMBER b 2\n}\n", "(bad.velm, line 1) Block start '{' without an instantiation before it"},
    {nullptr, "TEXT t \"open only\n", "(bad.velm, line 0) Unterminated quoted text '\"open only' for instance 't' of type 'TEXT'"},
    {nullptr, "INCLUDE types/units.velmtype\nUnit u\n{\n\tmyName \"First\n}\n", "(bad.velm, line 3) Unterminated quoted text '\"First' for instance 'myName' of type 'TEXT'"},
    {"CLASS A\n{\nNUMBER a\n", "INCLUDE bad.velmtype\n", "(bad.velmtype, line 2) Missing block end in declaration of class type 'A': the file ends inside it"},
    {"TYPE E\n{\nx\n", "INCLUDE bad.velmtype\n", "(bad.velmtype, line 2) Missing block end in declaration of enumerated type 'E': the file ends inside it"},
    {"SCRIPTCLASS S\n{\n", "INCLUDE bad.velmtype\n", "(bad.velmtype, line 1) Missing block end in declaration of scriptclass type 'S': the file ends inside it"},
  };
  // A document can appear in more than one row, since one failure may log several lines and each
  // row checks one of them. The position belongs to the file being read: a broken type file is
  // reported with its own name and line, and then once more at the document's INCLUDE line.
  for (const auto& locCase : locCases)
  {
    // Each case gets a fresh folder, so a bad.velmtype from an earlier row cannot be picked up by
    // a later one.
    ZavTempDir locDir;
    for (const char* locName : {"types/base.velmtype", "types/units.velmtype"})
      velmtest::WriteAll(locDir.File(locName), velmtest::ReadAll(velmtest::DataDir() + "/" + locName));
    if (locCase.myTypeFile)
      velmtest::WriteAll(locDir.File("bad.velmtype"), locCase.myTypeFile);
    velmtest::WriteAll(locDir.File("bad.velm"), locCase.myDocument);
    velmtest::WorkingFolder locFolder(locDir.Path());
    velmtest::LogCapture locLog;
    VelmNameSpace locSpace;
    // Compiling without a type manager or an ignorer is allowed.
    EXPECT_FALSE(VelmCompiler::Compile(locSpace, "bad.velm", nullptr, nullptr)) << locCase.myDocument;
    // The line must appear exactly once. In the first row Foo stands on the second line, which is
    // number 1; a missing block start is reported at the line found in its place.
    EXPECT_EQ(locLog.Count(std::string("ERROR: ") + locCase.myError), 1)
      << locCase.myError << "\n" << ::testing::PrintToString(locLog.Errors());
  }
}

TEST_F(VelmCompilerTest, ReferencesThatDoNotResolveFailTheCompileWithOneErrorEach)
{
  struct
  {
    const char* myDocument;
    std::vector<std::string> myErrors;
  } const locCases[] = {
    // An incompatible target: the compile's own line only.
    {"INCLUDE types/units.velmtype\nWeapon w\n{\n}\nUnit* r w\n",
     {"(refs.velm, line 4) Failed to resolve references"}},
    // A missing target: the look-up's line, then the compile's.
    {"INCLUDE types/units.velmtype\nUnit* r nowhere\n",
     {"Failed to find instance for name 'nowhere'", "(refs.velm, line 1) Failed to resolve references"}},
  };
  for (const auto& locCase : locCases)
  {
    velmtest::WorkingFolder locFolder(myDir.Path());
    velmtest::WriteAll("refs.velm", locCase.myDocument);
    velmtest::LogCapture locLog;
    VelmNameSpace locSpace;
    EXPECT_FALSE(VelmCompiler::Compile(locSpace, "refs.velm", nullptr, nullptr)) << locCase.myDocument;
    // Compares the whole list in order, so an additional error fails here, while the table of
    // malformed documents would let it pass.
    EXPECT_EQ(locLog.Errors(), locCase.myErrors) << locCase.myDocument;
  }
}

TEST_F(VelmCompilerTest, FailedCompileKeepsWhatWasRead)
{
  VelmNameSpace locSpace;
  EXPECT_FALSE(Compile("partial.velm", "NUMBER a 1\nNUMBER b 2\nFoo c 3\nNUMBER d 4\n", locSpace));
  // Foo is an unknown type and ends the compile: a and b stay, and d is not read any more.
  EXPECT_EQ(locSpace.GetNumInstances(), 2);
}

TEST_F(VelmCompilerTest, DocumentsCutInsideABlockFailNamingTheOpenInstance)
{
  // A cut file has lost what followed the cut: the compile fails, naming the
  // innermost open instance, the line the file ended at and the block's start.
  const std::string locHead = "INCLUDE types/units.velmtype\nNUMBER before 7\n";
  struct
  {
    const char* myName;
    std::string myDocument;
    const char* myError;
  } const locCases[] = {
    {"inside a class", locHead + "Unit u\n{\n\tmyCost 5\n",
     "(cut.velm, line 4) Unterminated block of instance 'u' of class type 'Unit': the file ends before the '}' of "
     "the block opened at line 3"},
    {"inside a member", locHead + "Unit u\n{\n\tmyWeapon\n\t{\n\t\tmyRounds 3\n",
     "(cut.velm, line 6) Unterminated block of instance 'myWeapon' of class type 'Weapon': the file ends before the "
     "'}' of the block opened at line 5"},
    {"inside a script class", locHead + "Squad s\n{\n\tmyOrders\n\t{\n\t\tNUMBER first 1\n",
     "(cut.velm, line 6) Unterminated block of instance 'myOrders' of class type 'Orders'"},
    {"right after the block start", locHead + "Unit u\n{\n",
     "(cut.velm, line 3) Unterminated block of instance 'u' of class type 'Unit'"},
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    // A new capture and a new name space for each case keep the counts below from adding up.
    velmtest::LogCapture locLog;
    VelmNameSpace locSpace;
    EXPECT_FALSE(Compile("cut.velm", locCase.myDocument, locSpace));
    EXPECT_EQ(locLog.Count(std::string("ERROR: ") + locCase.myError), 1) << ::testing::PrintToString(locLog.Errors());
    // With two blocks open, only the innermost is reported; the unit around the weapon gets no
    // message of its own.
    EXPECT_EQ(locLog.Count("Unterminated block"), 1);
    // What was complete before the cut stays for the caller to look at.
    EXPECT_EQ(locSpace.GetNumInstances(), 1);
    // The instance whose block was cut is not kept, which leaves only the one from the head.
    EXPECT_TRUE(locSpace.FindInstance("before", false));
  }
  // The same documents with their blocks closed compile.
  VelmNameSpace locSpace;
  EXPECT_TRUE(Compile("whole.velm", locHead + "Unit u\n{\n\tmyWeapon\n\t{\n\t\tmyRounds 3\n\t}\n}\n", locSpace));
  EXPECT_STREQ(locSpace.FindInstance("u.myWeapon.myRounds", true)->GetValue(), "3");
}

TEST_F(VelmCompilerTest, TypeFilesCompileOncePerManagerAndCompilesReset)
{
  velmtest::WorkingFolder locFolder(myDir.Path());
  velmtest::LogCapture locLog;
  VelmTypeManager locTypes;
  ASSERT_TRUE(locTypes.Compile("types/units.velmtype"));
  // File names are matched without regard to case, and a file already compiled counts as success.
  ASSERT_TRUE(locTypes.Compile("TYPES/Units.velmtype"));
  EXPECT_EQ(locLog.Count("'TYPES/Units.velmtype' already compiled, skipping..."), 1);
  EXPECT_TRUE(locTypes.FindType("Unit"));
  EXPECT_TRUE(locTypes.FindRefType("Unit*"));
  // A reference type exists for a basic type too, although no type file has to declare it.
  EXPECT_TRUE(locTypes.FindRefType("NUMBER*"));
  // Type names, unlike file names, are matched by case.
  EXPECT_FALSE(locTypes.FindType("unit"));
  VelmTypeList locAll;
  locTypes.GetTypes(locAll);
  EXPECT_EQ(locAll.Count(), 5 + 6);

  // A compile resets the manager it is given.
  VelmNameSpace locSpace;
  velmtest::WriteAll(myDir.File("plain.velm"), "NUMBER a 1\n");
  // The reset drops the types of earlier files, and the document includes none, so only types that
  // need no file can be found afterwards. Callers cannot prepare a manager with types and then
  // hand it to a compile.
  ASSERT_TRUE(VelmCompiler::Compile(locSpace, "plain.velm", &locTypes, nullptr));
  EXPECT_FALSE(locTypes.FindType("Unit"));
  EXPECT_TRUE(locTypes.FindType("NUMBER"));
}

TEST_F(VelmCompilerTest, EverythingIgnorerDropsUnknownTypesAndMembers)
{
  velmtest::DebugCapture locDebug;
  VelmNameSpace locSpace;
  EverythingIgnorer locIgnorer;
  // Unknown instances come here with nested blocks, with a value, with an empty block and as the
  // last line. Skipping g1 has to match its inner braces; stopping at the first closing brace
  // would leave the outer one behind as a stray line. The members are dropped both as a value and
  // as a block, and the known member after them must still be read.
  ASSERT_TRUE(Compile("unknown.velm",
                      "INCLUDE types/units.velmtype\n"
                      "Ghost g1\n{\n\tx 1\n\t{\n\t\ty 2\n\t}\n}\n"
                      "Ghost g2 5\n"
                      "Ghost g3\n{\n}\n"
                      "Unit u\n{\n\tmyGone 1\n\tmyGone\n\t{\n\t\ta 1\n\t}\n\tmyCost 7\n}\n"
                      "Unit v\n{\n\tmyGone 2\n}\n"
                      "NUMBER after 3\n"
                      "Ghost last 1\n",
                      locSpace, &locIgnorer));
  // Four Ghost instances give one message, because the answer covers the whole type from the first
  // question on.
  EXPECT_EQ(locDebug.CountDebug("ignoring all instances of type 'Ghost'"), 1);
  EXPECT_EQ(locDebug.CountDebug("ignoring member 'myGone' in instance 'u' of type 'Unit'"), 1);
  // The member is dropped twice in u and once in v, yet it is reported only for the first.
  EXPECT_EQ(locDebug.CountDebug("ignoring member 'myGone'"), 1);
  // The three are u, v and after.
  EXPECT_EQ(locSpace.GetNumInstances(), 3);
  EXPECT_STREQ(locSpace.FindInstance("u.myCost", true)->GetValue(), "7");
  EXPECT_STREQ(locSpace.FindInstance("after", true)->GetValue(), "3");
}

TEST_F(VelmCompilerTest, IgnorerPoliciesAndUnclosedBlocks)
{
  {
    CountingIgnorer locOnce(1);
    VelmNameSpace locSpace;
    ASSERT_TRUE(Compile("once.velm", "Ghost a 1\nGhost b 2\nNUMBER c 3\n", locSpace, &locOnce));
    // Permission for a single instance is not remembered, so the second Ghost is asked about
    // again.
    EXPECT_EQ(locOnce.myTypeQuestions, 2);
  }
  {
    CountingIgnorer locNever(2);
    velmtest::LogCapture locLog;
    VelmNameSpace locSpace;
    EXPECT_FALSE(Compile("never.velm", "Ghost a 1\n", locSpace, &locNever));
    EXPECT_EQ(locLog.Count("ERROR: (never.velm, line 0) Unknown type 'Ghost'"), 1);
  }
  {
    EverythingIgnorer locAll;
    velmtest::LogCapture locLog;
    VelmNameSpace locSpace;
    // Being allowed to ignore an instance does not excuse an open block: the skip reaches the end
    // of the file without the closing brace, and the compile fails.
    EXPECT_FALSE(Compile("open.velm", "Ghost a\n{\n\tx 1\n", locSpace, &locAll));
    EXPECT_EQ(locLog.Count("Failed to perform user specified ignore of instance 'a' of type 'Ghost'"), 1);
  }
  {
    EverythingIgnorer locAll;
    velmtest::LogCapture locLog;
    VelmNameSpace locSpace;
    // The same rule for a member: the block of myGone is never closed, so the skip fails even
    // though dropping the member was allowed.
    EXPECT_FALSE(Compile("member.velm", "INCLUDE types/units.velmtype\nUnit u\n{\n\tmyGone\n\t{\n\t\tx 1\n", locSpace,
                         &locAll));
    EXPECT_EQ(locLog.Count("Failed to perform user specified ignore of member 'myGone' of type 'Unit'"), 1);
  }
}

// Feeds many damaged copies of a good document to the compiler. A copy may compile or be refused,
// but a refusal has to leave an error in the log, and the values of an accepted one must be
// readable.
TEST(VelmCompiler, DamagedDocumentsCompileOrFailWithAnError)
{
  ZavScratchFolder locScratch;
  ASSERT_FALSE(locScratch.Path().empty());
  for (const char* locName : {"types/base.velmtype", "types/units.velmtype"})
    velmtest::WriteAll(locScratch.File(locName), velmtest::ReadAll(velmtest::DataDir() + "/" + locName));
  const std::string locGood = velmtest::ReadAll(velmtest::DataDir() + "/army.velm");
  // An empty source would leave nothing to damage.
  ASSERT_FALSE(locGood.empty());
  velmtest::WorkingFolder locFolder(locScratch.Path());
  ZavDamageTally locTally;
  ZavForEachDamagedCopy(locGood, 256, 2000, [&](const std::string& aBad, const std::string& aWhat) {
    ++locTally.myTried;
    velmtest::WriteAll(locScratch.File("damaged.velm"), aBad);
    // Made anew for each copy, so the errors found below belong to this copy and not to an earlier
    // one.
    velmtest::LogCapture locLog;
    VelmNameSpace locSpace;
    if (!VelmCompiler::Compile(locSpace, "damaged.velm", nullptr, nullptr))
    {
      ++locTally.myRefused;
      EXPECT_FALSE(locLog.Errors().empty()) << aWhat;
      return;
    }
    ++locTally.myAccepted;
    // The values are read without being compared, because damage may have changed them; the
    // reading itself is the check. An index may give no instance, hence the test for null.
    for (int i = 0; i < locSpace.GetNumInstances(); ++i)
      if (VelmType* locInstance = locSpace.GetInstance(i, false))
        locInstance->GetValue();
  });
  locTally.Print("Velm compiler (instance documents)");
  // Both outcomes must occur, otherwise the damage would have exercised only one side of the
  // callback.
  EXPECT_GT(locTally.myRefused, 0);
  EXPECT_GT(locTally.myAccepted, 0);
}

TEST_F(VelmCompilerTest, RegressionInputs)
{
  velmtest::LogCapture locLog;
  VelmNameSpace locSpace;
  // A kept input file that ends inside the weapon's block; the error must name that inner
  // instance, as in the test of cut documents.
  EXPECT_FALSE(Compile("cut.velm", ZavReadFile(ZavRegressionFile("velm/cut_inside_block.velm")), locSpace));
  EXPECT_EQ(locLog.Count("Unterminated block of instance 'myWeapon' of class type 'Weapon'"), 1)
    << ::testing::PrintToString(locLog.Errors());
}
