// Safe instance names: the characters a name made in the editor may hold
// (none that the map's text documents cannot carry: no blank, no dot),
// renames of instances and collections that refuse the others and keep the
// old name, map data whose names are not safe still loading, and the
// facade's unique names made only from safe characters.
#include "instances_fixture.h"

#include "../core/zaved_facadefixture.h"
#include "instancenames.h"
#include "kc_imagefactory.h"
#include "zav_debugcapture.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

using namespace instancetest;

namespace
{
  // One candidate name and whether it may be used. The table serves both the plain checks and the
  // renames, and the renames depend on its order: the last safe row is bridge-east_v2, and the
  // rows after it are all refused.
  struct NameRow
  {
    const char* myName;
    bool mySafeFlag;
  };

  // Every name the editor makes itself, names map makers use, and names that
  // would end a string literal or a line, or are no plain text.
  const NameRow ourNames[] = {
    {"prop_a", true},        {"tank__12", true},        {"Area__0", true},
    {"PP_1_3", true},        {"CP_1_DefFort_2", true},  {"myTeam1StartingDropZonePlayer2", true},
    {"wire__0", true},       {"bridge-east_v2", true},  {"Night Fall", false},
    {"bridge-east.v2", false}, {"a..b", false},         {"a//b", false},
    {"", false},             {nullptr, false},          {"a\"b", false},
    {"a'b", false},          {"a\\b", false},           {"a\nb", false},
    {"a\rb", false},         {"a\tb", false},           {"a#b", false},
    {"f(x)", false},         {"a;b", false},            {"a/b", false},
    {"caf\xc3\xa9", false},  {"a\x7f", false},          {"a%sb", false},
  };

  // Used in the failure messages, as some rows hold line breaks or bytes that are no plain text.
  // Null is caught before Printable sees it.
  std::string Show(const char* aName) { return aName ? InstanceNames::Printable(aName).GetString() : "(null)"; }
}

TEST(InstanceNames, SafeNamesAndTheirPrintableAndSafeForms)
{
  for (const NameRow& r : ourNames)
  {
    EXPECT_EQ(InstanceNames::IsSafe(r.myName), r.mySafeFlag) << Show(r.myName);
    // A new capture in each round, so the count below covers this row alone.
    ZavDebugCapture locLog;
    // Gives the same verdict as IsSafe but also logs one error on a refusal, in which the second
    // argument follows "Cannot".
    EXPECT_EQ(InstanceNames::CheckNewName(r.myName, "name the test's object"), r.mySafeFlag) << Show(r.myName);
    EXPECT_EQ(locLog.CountErrors("Cannot name the test's object"), r.mySafeFlag ? 0 : 1) << Show(r.myName);
    // Takes every row, null and empty included, and must return a usable name; a safe one comes
    // back unchanged.
    const KC_String locSafe = InstanceNames::MakeSafe(r.myName);
    EXPECT_TRUE(InstanceNames::IsSafe(locSafe.GetString())) << Show(r.myName);
    if (r.mySafeFlag)
    {
      EXPECT_STREQ(locSafe.GetString(), r.myName);
    }
  }
  // Each refused character becomes one underscore, so the length is kept.
  EXPECT_STREQ(InstanceNames::MakeSafe("a\"b\nc").GetString(), "a_b_c");
  EXPECT_STREQ(InstanceNames::MakeSafe("").GetString(), "instance");
  // The line break and the byte beyond ASCII are escaped as two hex digits; the quote is left as
  // it is.
  EXPECT_STREQ(InstanceNames::Printable("a\n\"\xc3").GetString(), "a\\x0a\"\\xc3");
}

TEST_F(InstancesTest, RenamesToUnsafeNamesAreRefusedAndTheOldNameStays)
{
  const std::string locProp = "\t\t\tZavedPropInstance prop_a\n\t\t\t{\n\t\t\t\tmyType crate\n\t\t\t}\n";
  ASSERT_TRUE(Load("InstanceData myInstanceData\n{\n\t\tmyPropInstances\n\t\t{\n" + locProp + "\t\t}\n}\n",
                   "SinglePlayerData mySinglePlayerData\n{\n\tmySinglePlayerInstanceData\n\t{\n\t}\n}\n",
                   "CinematicsData myCinematicsData\n{\n\tmyCinematicsInstanceData\n\t{\n\t}\n}\n",
                   "Metadata myMetadata\n{\n\tmyInstanceGroups\n\t{\n\t}\n}\n"));
  Instance* locInstance = myContainer->FindInstanceByName("prop_a");
  ASSERT_NE(locInstance, nullptr);
  InstanceCollection* locCollection = locInstance->GetCollection();
  ASSERT_NE(locCollection, nullptr);
  for (const NameRow& r : ourNames)
  {
    // SetName takes a KC_String, so the null row is left to the functions that take a plain
    // pointer.
    if (!r.myName)
      continue;
    ZavDebugCapture locLog;
    // Copied before the rename, as the old name is needed afterwards for the comparison and the
    // message. Names carry over between rows: once tank__12 is accepted, the next row starts from
    // it.
    const std::string locOld = locInstance->GetName();
    EXPECT_EQ(locInstance->SetName(KC_String(r.myName)), r.mySafeFlag) << Show(r.myName);
    EXPECT_EQ(locInstance->GetName(), std::string(r.mySafeFlag ? r.myName : locOld.c_str())) << Show(r.myName);
    EXPECT_EQ(locLog.CountErrors("Cannot rename the instance '" + locOld + "' to"), r.mySafeFlag ? 0 : 1);
    const std::string locOldCollection = locCollection->GetName().GetString();
    // A collection has its name in two places, the object and its map data; both must change
    // together or both stay.
    const std::string locOldData = locCollection->GetVelmInstance()->GetName();
    EXPECT_EQ(locCollection->SetName(KC_String(r.myName)), r.mySafeFlag) << Show(r.myName);
    EXPECT_EQ(std::string(locCollection->GetName().GetString()), r.mySafeFlag ? r.myName : locOldCollection);
    EXPECT_EQ(std::string(locCollection->GetVelmInstance()->GetName()), r.mySafeFlag ? r.myName : locOldData);
    EXPECT_EQ(locLog.CountErrors("Cannot rename the instance collection"), r.mySafeFlag ? 0 : 1);
  }
  // The last accepted name. Finding it shows that the container's lookup follows renames and that
  // the refused rows after it changed nothing.
  EXPECT_NE(myContainer->FindInstanceByName("bridge-east_v2"), nullptr);
}

TEST_F(InstancesTest, MapDataWithUnsafeNamesStillLoadsAndKeepsThem)
{
  const char* const locBad[] = {"crate(1)", "crate;2"};
  std::string locProps;
  for (const char* n : locBad)
    locProps += std::string("\t\t\tZavedPropInstance ") + n + "\n\t\t\t{\n\t\t\t\tmyType crate\n\t\t\t}\n";
  locProps += "\t\t\tZavedPropInstance crate_ok\n\t\t\t{\n\t\t\t\tmyType crate\n\t\t\t}\n";
  // Opened before Load, because the errors are logged while the map data is read.
  ZavDebugCapture locLog;
  ASSERT_TRUE(Load("InstanceData myInstanceData\n{\n\t\tmyPropInstances\n\t\t{\n" + locProps + "\t\t}\n}\n",
                   "SinglePlayerData mySinglePlayerData\n{\n\tmySinglePlayerInstanceData\n\t{\n\t}\n}\n",
                   "CinematicsData myCinematicsData\n{\n\tmyCinematicsInstanceData\n\t{\n\t}\n}\n",
                   "Metadata myMetadata\n{\n\tmyInstanceGroups\n\t{\n\t}\n}\n"));
  // The two unsafe props and crate_ok: none is dropped.
  EXPECT_EQ(myContainer->GetAllInstances(INSTANCE_DIVISION_COMMON)->Count(), 3);
  for (const char* n : locBad)
  {
    Instance* locInstance = myContainer->FindInstanceByName(n);
    ASSERT_NE(locInstance, nullptr) << n;
    EXPECT_STREQ(locInstance->GetCollection()->GetName().GetString(), n);
    EXPECT_EQ(locLog.CountErrors(std::string("The instance name '") + n + "' read from the map data"), 1) << n;
  }
  // No third error, so crate_ok was read without one.
  EXPECT_EQ(locLog.CountErrors("read from the map data"), 2);
}

TEST(InstanceNamesFacade, UniqueNamesAreMadeOnlyFromSafeCharacters)
{
  ZavedFacadeFixture locFixture;
  ASSERT_TRUE(locFixture.Build(ZavedFacadeFixture::Options()));
  // The result is kept because it decides whether the factory is destroyed at the end.
  const bool locImages = KC_ImageFactory::Create();
  ASSERT_TRUE(ZavedProblemHandler::Create());
  ASSERT_TRUE(ZavedFacade::Create(nullptr, "editordata/zaved/zaved.velm", locFixture.myDir.Path().c_str()));
  const ZavedFacade* locFacade = ZavedFacade::GetInstance();
  struct Row
  {
    const char* myBase;
    const char* myName;
    int myErrors;
  };
  // The base is made safe and then gets "__" and a number, so the fifth row becomes x__import_os_
  // plus __0. The count of two errors does not grow with the characters replaced: one in the
  // fourth row, four in the fifth. An empty or null base becomes "instance" without an error.
  const Row locRows[] = {
    {"tank", "tank__0", 0}, {"Area", "Area__0", 0}, {"big tank.v2", "big_tank_v2__0", 2},
    {"ta\"nk", "ta_nk__0", 2}, {"x\n)import os#", "x__import_os___0", 2}, {"", "instance__0", 0},
    {nullptr, "instance__0", 0},
  };
  for (const Row& r : locRows)
  {
    ZavDebugCapture locLog;
    // Asking does not reserve the name: the empty and the null base both get instance__0.
    EXPECT_STREQ(locFacade->GetUniqueInstanceName(r.myBase).GetString(), r.myName) << Show(r.myBase);
    EXPECT_EQ(locLog.Errors().size(), size_t(r.myErrors)) << Show(r.myBase);
  }
  // Torn down in the reverse order of creation, the facade before the problem handler.
  ZavedFacade::Destroy();
  ZavedProblemHandler::Destroy();
  if (locImages)
    KC_ImageFactory::Destroy();
}
