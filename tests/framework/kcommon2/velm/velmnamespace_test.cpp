/*
 * Exercises namespaces, the persister and the path helpers by writing real documents to disk and
 * reading them back. The namespace and persister tests run inside a private copy of the sample
 * data, so relative names such as "army.velm" resolve there. Data mostly flows from a compile or
 * from CreateInstance through Save into a file, whose text is then compared or compiled again.
 * Most tests share the fixture's compiled types but build their own namespaces, so no instances
 * pass between tests.
 */
#include "velmcompiler.h"
#include "velmfree.h"
#include "velmnamespace.h"
#include "velmpersister.h"
#include "velmref.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "velmutils.h"

#include "velmtest.h"
#include "zav_testutil.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
  class VelmNameSpaceTest : public ::testing::Test
  {
  protected:
    // A failed assertion here keeps the test body from running, so the tests can rely on the
    // compiled types.
    void SetUp() override
    {
      // Copies keep their relative paths, because the INCLUDE lines name the type files as
      // "types/...".
      for (const char* locName : {"types/base.velmtype", "types/units.velmtype", "army.velm"})
        velmtest::WriteAll(myDir.File(locName), velmtest::ReadAll(velmtest::DataDir() + "/" + locName));
      // Must come before the compile below, which names its file relative to the working folder.
      myFolder = std::make_unique<velmtest::WorkingFolder>(myDir.Path());
      ASSERT_TRUE(myTypes.Compile("types/units.velmtype"));
    }
    // Leaves the folder while myDir still exists; the fixture's members are destroyed only after
    // this.
    void TearDown() override { myFolder.reset(); }

    // Declared first and so destroyed last, after the members that depend on the folder.
    ZavTempDir myDir;
    std::unique_ptr<velmtest::WorkingFolder> myFolder;
    VelmTypeManager myTypes;
  };
}

TEST_F(VelmNameSpaceTest, SaveLoadSaveIsByteIdentical)
{
  VelmNameSpace locFirst;
  // Both compiles get the same type manager, so the instances compared further down share one set
  // of types.
  ASSERT_TRUE(VelmCompiler::Compile(locFirst, "army.velm", &myTypes, nullptr));
  ASSERT_TRUE(locFirst.Save("saved1.velm"));
  VelmNameSpace locSecond;
  ASSERT_TRUE(VelmCompiler::Compile(locSecond, "saved1.velm", &myTypes, nullptr));
  ASSERT_TRUE(locSecond.Save("saved2.velm"));
  const std::string locText = velmtest::ReadAll("saved1.velm");
  EXPECT_EQ(locText, velmtest::ReadAll("saved2.velm"));
  // rfind with position 0 can match only at the start, so this checks a prefix without searching
  // the rest of the text.
  EXPECT_EQ(locText.rfind("INCLUDE types/units.velmtype\r\nINCLUDE types/base.velmtype\r\n\r\nNUMBER myCount 42\r\n\r\n", 0), 0u);
  EXPECT_NE(locText.find("TEXT myUrl \"http://zavrona.example/maps\"\r\n"), std::string::npos);
  EXPECT_NE(locText.find("Unit myTank\r\n{\r\n\tmyName \"Heavy Tank\"\r\n"), std::string::npos);
  EXPECT_NE(locText.find("\tmyPosition\r\n\t{\r\n\t\tx 10.5\r\n"), std::string::npos);
  EXPECT_NE(locText.find("\t\tTEXT TEXT(1) \"Hold the line\"\r\n\r\n"), std::string::npos);
  // Inner quotes are written as they are, within the outer pair, with no escape character.
  EXPECT_NE(locText.find("\tmyWeapon\r\n\t{\r\n\t\tmyName \"\"Rifle\"\"\r\n"), std::string::npos);
  // Every instance of the reloaded document equals its original.
  VelmTypeList locInstances;
  locFirst.GetInstances(locInstances, true);
  KC_ListIterator<VelmType*> locIt(locInstances);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    // Goes one way only: an extra instance in locSecond would slip past this loop, but it would
    // show up in the text comparison above.
    VelmType* locOther = locSecond.FindInstance(locIt.CurrentItem()->GetName(), true);
    ASSERT_TRUE(locOther) << locIt.CurrentItem()->GetName();
    EXPECT_TRUE(locIt.CurrentItem()->IsEqual(locOther)) << locIt.CurrentItem()->GetName();
  }
}

TEST_F(VelmNameSpaceTest, EveryValueReadsBackAsItWasWritten)
{
  // Each value could be mistaken for syntax or trimmed: lone and paired quotes, the comment mark,
  // outer blanks, block braces, and the word "<empty>", which has to come back as ordinary text
  // here.
  const char* locValues[] = {
    "plain", "Hello World", "\"", "\"\"", "abc\"", "\"abc", "\"quoted\"", "a\"b", "a \"b\" c", "http://x.example/y",
    "x // not a comment", "\"a\" // b \"c\"", "tab\tinside", " leading", "trailing ", "<empty>", "100%", "{", "}",
  };
  VelmNameSpace locSpace;
  int locIndex = 0;
  for (const char* locValue : locValues)
  {
    KC_String locName;
    // The name comes from the position in the table: the lone quote at index 2 becomes v2, and the
    // 19 values run from v0 to v18.
    locName.Format("v%d", locIndex++);
    VelmType* locText = locSpace.CreateInstance(myTypes, "TEXT", locName);
    ASSERT_TRUE(locText);
    locText->Assign(locValue);
  }
  ASSERT_TRUE(locSpace.Save("values.velm"));
  VelmNameSpace locRead;
  ASSERT_TRUE(VelmCompiler::Compile(locRead, "values.velm", &myTypes, nullptr)) << velmtest::ReadAll("values.velm");
  // Counting restarts so that the second loop rebuilds the same names and pairs each value with
  // its own instance.
  locIndex = 0;
  for (const char* locValue : locValues)
  {
    KC_String locName;
    locName.Format("v%d", locIndex++);
    VelmType* locText = locRead.FindInstance(locName, true);
    ASSERT_TRUE(locText) << locValue;
    EXPECT_STREQ(locText->GetValue(), locValue);
  }
}

TEST_F(VelmNameSpaceTest, UnresolvedReferenceKeepsItsTextWhenSaved)
{
  VelmNameSpace locSpace;
  ASSERT_TRUE(VelmCompiler::Compile(locSpace, "army.velm", &myTypes, nullptr));
  VelmRef* locPointer = dynamic_cast<VelmRef*>(locSpace.FindInstance("myScout.myLeader", true));
  ASSERT_TRUE(locPointer);
  // No instance has this name, so the reference has text but no target.
  locPointer->Assign("myTankThatWasRenamed");
  velmtest::LogCapture locLog;
  ASSERT_TRUE(locSpace.Save("kept.velm"));
  EXPECT_STREQ(locPointer->GetValue(), "myTankThatWasRenamed");
  // Counted after both Save and GetValue, so the two calls together may report the missing target
  // just once.
  EXPECT_EQ(locLog.Count("Reference 'myLeader' of type 'Unit*' has no target 'myTankThatWasRenamed'"), 1);
  EXPECT_NE(velmtest::ReadAll("kept.velm").find("\tmyLeader myTankThatWasRenamed\r\n"), std::string::npos);
}

TEST_F(VelmNameSpaceTest, FailedSaveKeepsTheOldFile)
{
  VelmNameSpace locSpace;
  ASSERT_TRUE(locSpace.CreateInstance(myTypes, "NUMBER", "a"));
  velmtest::WriteAll("old.velm", "NUMBER old 1\r\n");
  std::filesystem::create_directory("locked");
  velmtest::WriteAll("locked/old.velm", "NUMBER old 1\r\n");
  // Removes write permission from the folder, not from the file. Overwriting the file in place
  // would still work, so the save fails only if it has to create or replace an entry in the
  // folder.
  chmod("locked", 0500);
  velmtest::DebugCapture locDebug;
  const bool locSaved = locSpace.Save("locked/old.velm");
  // Restored before any check, so that the temporary folder can be cleaned up whatever the
  // outcome.
  chmod("locked", 0700);
  // Permission bits do not stop root, so the result says nothing when the tests run as root.
  if (getuid() != 0)
  {
    EXPECT_FALSE(locSaved);
    EXPECT_EQ(velmtest::ReadAll("locked/old.velm"), "NUMBER old 1\r\n");
  }
  // A folder that cannot be made: its parent is a file.
  EXPECT_FALSE(locSpace.Save("old.velm/x/new.velm"));
  ASSERT_TRUE(locSpace.Save("old.velm"));
  // The blank line that ends the include block is written even when there are no includes, hence
  // the leading line break.
  EXPECT_EQ(velmtest::ReadAll("old.velm"), "\r\nNUMBER a 0\r\n\r\n");
}

TEST_F(VelmNameSpaceTest, InstancesNamesAndOwners)
{
  VelmNameSpace locSpace;
  VelmType* locTank = locSpace.CreateInstance(myTypes, "Unit", "tank");
  ASSERT_TRUE(locTank);
  EXPECT_EQ(locSpace.CreateInstance(myTypes, "Unit", "tank"), nullptr);
  EXPECT_EQ(locSpace.CreateInstance(myTypes, "Nope", "x"), nullptr);
  std::unique_ptr<VelmType> locSecond(myTypes.FindType("NUMBER")->Instantiate("tank"));
  // The types differ, NUMBER against Unit, so the name alone causes the refusal. The unique_ptr
  // keeps ownership of the refused instance.
  EXPECT_FALSE(locSpace.AddInstance(locSecond.get()));
  EXPECT_EQ(locSpace.GetNumInstances(), 1);

  velmtest::LogCapture locLog;
  EXPECT_EQ(locSpace.FindInstance("missing.x", true), nullptr);
  EXPECT_EQ(locLog.Count("ERROR: Failed to find instance for name 'missing.x'"), 1);
  EXPECT_EQ(locSpace.FindInstance("tank.nothing", true), nullptr);
  // Still one error: a missing member below an existing instance adds none, unlike a missing
  // top-level name.
  EXPECT_EQ(locLog.Errors().size(), 1u);
  EXPECT_EQ(locSpace.GetInstance(3, true), nullptr);
  EXPECT_EQ(locLog.Count("ERROR: Failed to find instance at index 3"), 1);
  EXPECT_EQ(locSpace.GetInstance(0, false), locTank);

  VelmType* locX = locSpace.FindInstance("tank.myPosition.x", true);
  KC_String locPath;
  EXPECT_TRUE(locSpace.GetFullName(locX, locPath));
  EXPECT_STREQ(locPath, "tank.myPosition.x");
  EXPECT_TRUE(locSpace.Contains(locX));
  EXPECT_EQ(VelmNameSpace::FindOwner(locX), &locSpace);
  // A bare name is enough here, although the member lies two levels below the top.
  EXPECT_EQ(locSpace.FindByName("myRounds"), locSpace.FindInstance("tank.myWeapon.myRounds", true));

  // A renamed top-level instance is found under its new name only.
  locTank->SetName("heavy");
  EXPECT_EQ(locSpace.FindInstance("heavy", false), locTank);
  EXPECT_EQ(locSpace.FindInstance("tank", false), nullptr);
  // The rename frees the old name for a new instance, even one of another type.
  EXPECT_TRUE(locSpace.CreateInstance(myTypes, "NUMBER", "tank"));

  VelmNameSpace locOther;
  EXPECT_FALSE(locOther.Contains(locX));
  locSpace.Clear();
  EXPECT_EQ(locSpace.GetNumInstances(), 0);
  EXPECT_EQ(locSpace.FindInstance("heavy", false), nullptr);
}

TEST_F(VelmNameSpaceTest, SaveWritesIncludesThenInstances)
{
  VelmNameSpace locSpace;
  locSpace.AddInclude("Types/Base.velmtype");
  // Differs from the first include only in case, so it counts as a duplicate; the file lists the
  // path once, in lower case.
  locSpace.AddInclude("types/base.velmtype");
  locSpace.AddInclude("types/units.velmtype");
  ASSERT_TRUE(locSpace.CreateInstance(myTypes, "NUMBER", "n"));
  ASSERT_TRUE(locSpace.Save("two.velm"));
  EXPECT_EQ(velmtest::ReadAll("two.velm"),
            "INCLUDE types/base.velmtype\r\nINCLUDE types/units.velmtype\r\n\r\nNUMBER n 0\r\n\r\n");
}

TEST_F(VelmNameSpaceTest, MergeAddsOnlyWhatIsMissing)
{
  VelmNameSpace locMine;
  VelmType* locTank = locMine.CreateInstance(myTypes, "Unit", "tank");
  locTank->FindMember("myCost")->Assign("1");
  // With z gone from this side, the merge has to descend into a nested member of an instance both
  // sides have. It brings back z with 7, while myCost stays 1.
  locTank->FindMember("myPosition")->DeleteMember("z");
  locMine.CreateInstance(myTypes, "NUMBER", "clash");

  VelmNameSpace locTheirs;
  locTheirs.AddInclude("types/units.velmtype");
  VelmType* locTheirTank = locTheirs.CreateInstance(myTypes, "Unit", "tank");
  locTheirTank->FindMember("myCost")->Assign("2");
  locTheirTank->FindMember("myPosition.z")->Assign("7");
  // Same name but another type: the existing NUMBER wins and the TEXT is dropped.
  locTheirs.CreateInstance(myTypes, "TEXT", "clash");
  locTheirs.CreateInstance(myTypes, "Weapon", "gun");

  ASSERT_TRUE(locMine.Merge(locTheirs));
  EXPECT_STREQ(locMine.FindInstance("tank.myCost", true)->GetValue(), "1");
  EXPECT_STREQ(locMine.FindInstance("tank.myPosition.z", true)->GetValue(), "7");
  EXPECT_STREQ(locMine.FindInstance("clash", true)->GetTypeName(), "NUMBER");
  EXPECT_TRUE(locMine.FindInstance("gun", true));
  // The merged instance is a copy, so the two namespaces do not share one object.
  EXPECT_NE(locMine.FindInstance("gun", true), locTheirs.FindInstance("gun", true));
  VelmTextList locIncludes;
  locMine.GetIncludes(locIncludes, true);
  EXPECT_EQ(locIncludes.Count(), 1);
}

TEST_F(VelmNameSpaceTest, PersisterCreatesAndSavesBothForms)
{
  VelmPersister locPersister;
  // Before Open there are no types to create from, so the result is null.
  EXPECT_EQ(locPersister.CreateInstance("Unit", "u"), nullptr);
  ASSERT_TRUE(locPersister.Open("types/units.velmtype"));
  // A second Open is refused, and the types from the first stay in use below.
  EXPECT_FALSE(locPersister.Open("types/base.velmtype"));
  VelmType* locUnit = locPersister.CreateInstance("Unit", "u");
  ASSERT_TRUE(locUnit);
  locUnit->FindMember("myName")->Assign("Built");
  VelmType* locOrders = locPersister.CreateInstance("Orders", "o");
  ASSERT_TRUE(locPersister.AddScriptClassMember(locOrders, "TEXT", "first"));
  EXPECT_EQ(locPersister.FindInstance("u.myName"), locUnit->FindMember("myName"));
  // The given extension is replaced by those of the three files checked below, and the missing
  // "out" folder is created.
  ASSERT_TRUE(locPersister.Save("out/built.anything", true));
  EXPECT_TRUE(std::filesystem::exists("out/built.velm"));
  EXPECT_TRUE(std::filesystem::exists("out/built.zek"));
  EXPECT_TRUE(std::filesystem::exists("out/built.hash"));
  EXPECT_EQ(velmtest::ReadAll("out/built.velm").rfind("INCLUDE types/units.velmtype\r\n\r\nUnit u\r\n", 0), 0u);

  VelmNameSpace locBack;
  // Without a type manager passed in, Unit and Orders have to come from the document's own INCLUDE
  // line.
  ASSERT_TRUE(VelmCompiler::Compile(locBack, "out/built.velm", nullptr, nullptr));
  EXPECT_STREQ(locBack.FindInstance("u.myName", true)->GetValue(), "Built");
  EXPECT_STREQ(locBack.FindInstance("o.first", true)->GetTypeName(), "TEXT");
}

TEST(VelmUtils, FileNamePieces)
{
  // A separator or dot at index 0 does not split the name, so "/root.velm" is its own file name
  // and ".hidden" has no extension. With nothing to split at, GetPath returns the whole input.
  // Only the last dot counts: "a.b.c" gives "a.b".
  struct
  {
    const char* myName;
    const char* myWithoutExtension;
    const char* myFileName;
    const char* myPath;
    const char* myBase;
  } const locCases[] = {
    {"maps/desert/army.velm", "maps/desert/army", "army.velm", "maps/desert", "army"},
    {"maps\\desert\\army.velm", "maps\\desert\\army", "army.velm", "maps\\desert", "army"},
    {"noext", "noext", "noext", "noext", "noext"},
    {".hidden", ".hidden", ".hidden", ".hidden", ".hidden"},
    {"/root.velm", "/root", "/root.velm", "/root.velm", "/root"},
    {"a.b.c", "a.b", "a.b.c", "a.b.c", "a.b"},
  };
  for (const auto& locCase : locCases)
  {
    EXPECT_STREQ(VelmUtils::RemoveExtension(locCase.myName), locCase.myWithoutExtension) << locCase.myName;
    EXPECT_STREQ(VelmUtils::GetFileName(locCase.myName), locCase.myFileName) << locCase.myName;
    EXPECT_STREQ(VelmUtils::GetPath(locCase.myName), locCase.myPath) << locCase.myName;
    EXPECT_STREQ(VelmUtils::GetBaseName(locCase.myName), locCase.myBase) << locCase.myName;
  }
}

TEST_F(VelmNameSpaceTest, InstancesOfACompileOutliveTheirNamespaceWhenTakenOut)
{
  // The instances a compile reads share the memory of their namespace; what
  // is taken out of it, cloned from it or listed from it stays whole after
  // the namespace and its type manager are gone.
  VelmType* locDetached = nullptr;
  std::unique_ptr<VelmType> locClone;
  {
    VelmNameSpace locSpace;
    // A local manager instead of myTypes, so that the types also go away at the end of this block.
    VelmTypeManager locTypes;
    ASSERT_TRUE(VelmCompiler::Compile(locSpace, "army.velm", &locTypes, nullptr));
    VelmType* locTank = locSpace.FindInstance("myTank", true);
    ASSERT_TRUE(locTank);
    locDetached = locTank->FindMember("myPosition");
    ASSERT_TRUE(locDetached);
    // A list handed out before a change shows the change.
    const VelmTypeList& locMembers = locTank->GetMembers();
    const int locBefore = locMembers.Count();
    // Detaching hands the member to the test, which deletes it at the end.
    ASSERT_TRUE(locTank->DetachMember(locDetached));
    EXPECT_EQ(locMembers.Count(), locBefore - 1);
    EXPECT_EQ(locTank->GetNumMembers(), locBefore - 1);
    // Cloned while the namespace is alive, then read only after it is gone.
    locClone.reset(locSpace.FindInstance("mySquad", true)->Clone());
    ASSERT_TRUE(locClone);
    // Values set after the compile live as long as the instance.
    locSpace.FindInstance("myScout.myName", true)->Assign("Renamed scout");
    EXPECT_STREQ(locSpace.FindInstance("myScout.myName", true)->GetValue(), "Renamed scout");
  }
  EXPECT_STREQ(locDetached->GetTypeName(), "Position");
  EXPECT_STREQ(locDetached->GetName(), "myPosition");
  EXPECT_EQ(locDetached->GetParent(), nullptr);
  EXPECT_STREQ(locDetached->GetMemberValue("x"), "10.5");
  EXPECT_STREQ(locDetached->GetMemberValue("z"), "20.25");
  // Assigning needs new storage for the value, which must work without the namespace's memory.
  EXPECT_TRUE(locDetached->FindMember("x")->Assign("7"));
  EXPECT_STREQ(locDetached->GetMemberValue("x"), "7");
  delete locDetached;

  EXPECT_STREQ(locClone->GetMemberValue("myName"), "Alpha");
  EXPECT_STREQ(locClone->FindMember("myOrders")->GetMember(1)->GetValue(), "Hold the line");
  EXPECT_STREQ(locClone->FindMember("myOrders")->GetMember(2)->GetTypeName(), "Unit*");
}
