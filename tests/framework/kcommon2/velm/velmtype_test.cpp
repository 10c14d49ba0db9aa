/*
 * Builds instances of the definition language's types and checks how they take, refuse, copy and
 * give back values, which are held as text. Most tests use types compiled from the fixture file
 * types/units.velmtype, so expected member names, defaults and legal values come from there. A
 * type is looked up in the type manager and instantiated; the instance then stands alone, joins a
 * class as a member, or is created inside a name space, where references can find it by name.
 */
#include "velmclass.h"
#include "velmenum.h"
#include "velmfree.h"
#include "velmnamespace.h"
#include "velmref.h"
#include "velmscriptclass.h"
#include "velmtype.h"
#include "velmtypemanager.h"

#include "velmtest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
  // A type manager with the fixture type files compiled.
  class VelmTypeTest : public ::testing::Test
  {
  protected:
    // Runs before each test, so no test sees types or members left by another. The working folder
    // is switched only while compiling, and a failed compile keeps the test body from running.
    void SetUp() override
    {
      velmtest::WorkingFolder locFolder(velmtest::DataDir());
      ASSERT_TRUE(myTypes.Compile("types/units.velmtype"));
    }

    // Tries the ordinary types first and the reference types second; null means neither knows the
    // name. The caller owns the instance until a class accepts it through AddMember().
    VelmType* New(const char* aType, const char* aName)
    {
      VelmType* locType = myTypes.FindType(aType);
      if (!locType)
        locType = myTypes.FindRefType(aType);
      return locType ? locType->Instantiate(aName) : nullptr;
    }

    VelmTypeManager myTypes;
  };

  // Gives the names in list order, so comparing two results checks the order of the members as
  // well as their presence.
  std::vector<std::string> Names(const VelmType* anInstance)
  {
    std::vector<std::string> locNames;
    VelmConstIterator<VelmType*> locIt(anInstance->GetMembers());
    for (locIt.First(); !locIt.IsDone(); locIt.Next())
      locNames.push_back(locIt.CurrentItem()->GetName());
    return locNames;
  }
}

TEST(VelmType, PrototypesOfTheEightKinds)
{
  const char* locKinds[] = {"NUMBER", "DECIMAL", "TEXT", "FILE", "TYPE", "CLASS", "SCRIPTCLASS", "LOCTEXT"};
  for (const char* locKind : locKinds)
  {
    VelmType* locPrototype = VelmType::FindPrototype(locKind);
    ASSERT_TRUE(locPrototype) << locKind;
    EXPECT_STREQ(locPrototype->GetTypeName(), locKind);
    EXPECT_STREQ(locPrototype->GetName(), "PROTOTYPE");
  }
  // The lookup is exact: letter case counts, and a reference type has no prototype of its own.
  EXPECT_FALSE(VelmType::FindPrototype("NUMBER*"));
  EXPECT_FALSE(VelmType::FindPrototype("number"));
  EXPECT_TRUE(dynamic_cast<VelmFree*>(VelmType::FindPrototype("FILE"))->IsFile());
  EXPECT_TRUE(VelmType::FindPrototype("SCRIPTCLASS")->IsScriptClass());
  // A plain value refuses an empty default, so no type file can declare one.
  EXPECT_EQ(VelmType::FindPrototype("TEXT")->CreateType("MyText", ""), nullptr);
}

// At most one quote goes from each end, and neither needs a partner. Three quotes leave one, and a
// lone quote leaves an empty text because it is not taken twice.
TEST(VelmType, StripQuotesTreatsEachEndOnItsOwn)
{
  struct
  {
    const char* myIn;
    const char* myOut;
  } const locCases[] = {
    {"\"Hello World\"", "Hello World"}, {"abc\"", "abc"}, {"\"abc", "abc"}, {"\"", ""},
    {"\"\"", ""},  {"\"\"\"", "\""}, {"a", "a"}, {"", ""}, {"\"\"x\"\"", "\"x\""},
  };
  for (const auto& locCase : locCases)
    EXPECT_STREQ(VelmType::StripQuotes(locCase.myIn), locCase.myOut) << locCase.myIn;
}

// A quote inside the text is harmless, since StripQuotes() looks only at the ends. A quote at
// either end needs an outer pair: abc" is written as "abc"", and stripping one quote from each end
// gives abc" back. An empty value is written as a marker instead of a pair of quotes.
TEST(VelmType, QuoteValueQuotesOnlyWhatWouldNotReadBack)
{
  struct
  {
    const char* myValue;
    const char* myWritten;
  } const locCases[] = {
    {"5", "5"},
    {"Hello", "Hello"},
    {"a\"b", "a\"b"},
    {"Hello World", "\"Hello World\""},
    {"\"", "\"\"\""},
    {"abc\"", "\"abc\"\""},
    {"\"abc", "\"\"abc\""},
    {"\"a b\"", "\"\"a b\"\""},
    {"http://x", "\"http://x\""},
    {"tab\there", "\"tab\there\""},
    {"", "<empty>"},
  };
  for (const auto& locCase : locCases)
    EXPECT_STREQ(VelmFree::QuoteValue(locCase.myValue), locCase.myWritten) << locCase.myValue;
}

TEST_F(VelmTypeTest, PlainValuesAreTextAndFilesUseForwardSlashes)
{
  std::unique_ptr<VelmType> locNumber(New("NUMBER", "n"));
  EXPECT_STREQ(locNumber->GetValue(), "0");
  // A NUMBER does not check its text. Reading "abc" as an int gives 0, so a caller cannot tell it
  // from a real zero.
  EXPECT_TRUE(locNumber->Assign("abc"));
  EXPECT_STREQ(locNumber->GetValue(), "abc");
  EXPECT_EQ(locNumber->GetValueInt(), 0);
  EXPECT_TRUE(locNumber->SetValueInt(-17));
  EXPECT_STREQ(locNumber->GetValue(), "-17");

  std::unique_ptr<VelmType> locText(New("TEXT", "t"));
  EXPECT_STREQ(locText->GetValue(), "<empty>");
  EXPECT_TRUE(locText->Assign("x"));
  // Assigning an empty text succeeds but reads back as the marker, not as an empty string.
  EXPECT_TRUE(locText->Assign(""));
  EXPECT_STREQ(locText->GetValue(), "<empty>");

  std::unique_ptr<VelmType> locFile(New("FILE", "f"));
  EXPECT_TRUE(locFile->Assign("maps\\desert\\a.map"));
  EXPECT_STREQ(locFile->GetValue(), "maps/desert/a.map");

  std::unique_ptr<VelmType> locDecimal(New("DECIMAL", "d"));
  EXPECT_STREQ(locDecimal->GetValue(), "0.0");
  // Setting a float writes six decimals, while the default "0.0" stays as it was spelled.
  EXPECT_TRUE(locDecimal->SetValueFloat(0.5f));
  EXPECT_STREQ(locDecimal->GetValue(), "0.500000");
  EXPECT_FLOAT_EQ(locDecimal->GetValueFloat(), 0.5f);

  std::unique_ptr<VelmType> locOther(New("TEXT", "u"));
  // Copying needs a source of a fitting type; a TEXT does not take a NUMBER even though both hold
  // text.
  EXPECT_FALSE(locOther->CopyFrom(locNumber.get()));
  EXPECT_TRUE(locOther->CopyFrom(locText.get()));
  EXPECT_TRUE(locOther->IsEqual(locText.get()));
  locOther->ClearValue();
  EXPECT_STREQ(locOther->GetValue(), "<empty>");
}

TEST_F(VelmTypeTest, EnumerationsTakeOnlyLegalValues)
{
  velmtest::LogCapture locLog;
  std::unique_ptr<VelmType> locSide(New("Side", "s"));
  EXPECT_STREQ(locSide->GetValue(), "Allied");
  EXPECT_EQ(locSide->GetValueIndex(), 0);
  // A refused value is logged and leaves the old one in place. Legal values are compared with
  // their letter case, so "axis" fails below where "Axis" is legal.
  EXPECT_FALSE(locSide->Assign("Purple"));
  EXPECT_STREQ(locSide->GetValue(), "Allied");
  EXPECT_TRUE(locLog.Has("ERROR: VelmEnum::Assign(): Invalid value 'Purple'"));
  EXPECT_FALSE(locSide->Assign("axis"));
  EXPECT_TRUE(locSide->Assign("Neutral Force"));
  // The index counts from 0 in the list of legal values, so the last of the three is 2.
  EXPECT_EQ(locSide->GetValueIndex(), 2);
  VelmTextList locValues;
  locSide->GetLegalValues(locValues);
  EXPECT_EQ(locValues.Count(), 3);
  EXPECT_STREQ(locValues.GetFirst(), "Allied");
  // The clone carries the current value and the list of legal values, which is why adding "Axis"
  // to it again is refused.
  std::unique_ptr<VelmType> locCopy(locSide->Clone());
  EXPECT_STREQ(locCopy->GetValue(), "Neutral Force");
  EXPECT_TRUE(dynamic_cast<VelmEnum*>(locCopy.get())->IsLegalValue("Axis"));
  EXPECT_FALSE(dynamic_cast<VelmEnum*>(locCopy.get())->AddLegalValue("Axis"));
}

TEST_F(VelmTypeTest, ReferencesPointAtCompatibleInstancesOfTheirNameSpace)
{
  VelmNameSpace locSpace;
  VelmType* locTank = locSpace.CreateInstance(myTypes, "Unit", "myTank");
  VelmType* locGun = locSpace.CreateInstance(myTypes, "Weapon", "myGun");
  ASSERT_TRUE(locTank && locGun);
  VelmType* locLeader = locTank->FindMember("myLeader");
  ASSERT_TRUE(locLeader);
  VelmRef* locRef = dynamic_cast<VelmRef*>(locLeader);
  ASSERT_TRUE(locRef);
  EXPECT_STREQ(locRef->GetValue(), "NULL");
  EXPECT_EQ(locRef->GetTarget(), nullptr);

  // Copying from an ordinary instance stores its name, and GetTarget() finds the instance in the
  // name space. A Weapon does not fit a Unit reference, so the refused copy below leaves "myTank"
  // standing, while copying from null resets the reference.
  EXPECT_TRUE(locRef->CopyFrom(locTank));
  EXPECT_STREQ(locRef->GetValue(), "myTank");
  EXPECT_EQ(locRef->GetTarget(), locTank);
  EXPECT_FALSE(locRef->CopyFrom(locGun));
  EXPECT_STREQ(locRef->GetValue(), "myTank");
  EXPECT_TRUE(locRef->CopyFrom(nullptr));
  EXPECT_STREQ(locRef->GetValue(), "NULL");

  // A path into a member, a reference copied from another, "null" in any case.
  VelmType* locScout = locSpace.CreateInstance(myTypes, "Unit", "myScout");
  VelmRef* locScoutLeader = dynamic_cast<VelmRef*>(locScout->FindMember("myLeader"));
  locScoutLeader->Assign("myTank");
  // The source here is itself a reference, so its target's name is taken, not its own name
  // "myLeader".
  EXPECT_TRUE(locRef->CopyFrom(locScoutLeader));
  EXPECT_STREQ(locRef->GetValue(), "myTank");
  EXPECT_TRUE(locRef->IsEqual(locScoutLeader));
  locRef->Assign("null");
  EXPECT_TRUE(locRef->IsNull());
  EXPECT_EQ(locRef->GetTarget(), nullptr);
  EXPECT_TRUE(locRef->ResolveReferences(myTypes, locSpace));
  // The type fits, but this unit belongs to no name space, so the reference could not find it by
  // name and refuses it.
  std::unique_ptr<VelmType> locOutside(New("Unit", "elsewhere"));
  EXPECT_FALSE(locRef->CopyFrom(locOutside.get()));
  EXPECT_STREQ(locRef->GetValue(), "NULL");

  // FindMember through a reference member ends at its target.
  locRef->Assign("myTank");
  // The path after the reference is not followed: a Unit has no member "anything", yet the tank is
  // returned. A path that ends at the reference gives the reference itself.
  EXPECT_EQ(locScout->FindMember("myLeader.anything"), locTank);
  EXPECT_EQ(locScout->FindMember("myLeader"), locScoutLeader);

  // A clone belongs nowhere until it is added.
  std::unique_ptr<VelmType> locClone(locScoutLeader->Clone());
  EXPECT_EQ(locClone->GetParent(), nullptr);
  // Without a name space there is nowhere to look up the name, so the target is null although the
  // original points at myTank.
  EXPECT_EQ(dynamic_cast<VelmRef*>(locClone.get())->GetTarget(), nullptr);
  EXPECT_EQ(VelmNameSpace::FindOwner(locScoutLeader), &locSpace);
  EXPECT_EQ(VelmNameSpace::FindOwner(locClone.get()), nullptr);
}

TEST_F(VelmTypeTest, ClassMembersByNamePathAndPosition)
{
  std::unique_ptr<VelmType> locUnit(New("Unit", "u"));
  EXPECT_EQ(Names(locUnit.get()), (std::vector<std::string>{"myName", "myCost", "mySpeed", "mySide", "myPosition",
                                                             "myWeapon", "myLeader", "myDescription", "myModel"}));
  // The quotes are part of the stored value; GetMemberValue() does not strip them.
  EXPECT_STREQ(locUnit->GetMemberValue("myWeapon.myName"), "\"Rifle\"");
  EXPECT_EQ(locUnit->GetMemberValueInt("myWeapon.myRounds"), 30);
  EXPECT_FLOAT_EQ(locUnit->GetMemberValueFloat("myPosition.z"), -2.25f);
  EXPECT_STREQ(locUnit->GetMemberValue("myWeapon.myIcon"), "textures/icons/rifle.dds");
  {
    velmtest::LogCapture locLog;
    // A missing member gives a marker text and a log line, so the result is never null here.
    // Passing true as the second argument gives an empty text instead.
    EXPECT_STREQ(locUnit->GetMemberValue("myNothing"), "<INVALID DEREFERENCE>");
    EXPECT_TRUE(locLog.Has("VelmType::GetMemberValue(): Failed to find member for name 'myNothing'"));
    EXPECT_STREQ(locUnit->GetMemberValue("myNothing", true), "");
  }
  // Positions count from 0, so the nine members end at 8 and position 9 gives null.
  EXPECT_EQ(locUnit->GetMember(1), locUnit->FindMember("myCost"));
  EXPECT_EQ(locUnit->GetMember(9), nullptr);
  // A very long path part must simply fail to match.
  EXPECT_EQ(locUnit->FindMember((std::string(512, 'a') + ".x").c_str()), nullptr);

  VelmType* locX = locUnit->FindMember("myPosition.x");
  KC_String locPath;
  // The path starts with the instance's own name, preceded by the given prefix. An empty prefix
  // adds no leading dot.
  EXPECT_TRUE(locUnit->GetPath("", locX, locPath));
  EXPECT_STREQ(locPath, "u.myPosition.x");
  EXPECT_TRUE(locUnit->GetPath("top", locX, locPath));
  EXPECT_STREQ(locPath, "top.u.myPosition.x");
  EXPECT_TRUE(locUnit->Contains(locX));
  // FindByName() takes a bare name and also searches nested members, while FindMember() needs the
  // path "myPosition.x".
  EXPECT_EQ(locUnit->FindByName("x"), locX);
  EXPECT_EQ(locX->GetParent(), locUnit->FindMember("myPosition"));

  // A second member of the same name is refused.
  velmtest::LogCapture locLog;
  std::unique_ptr<VelmType> locSecond(New("NUMBER", "myCost"));
  // The refused member stays with its unique_ptr, which frees it.
  EXPECT_FALSE(locUnit->AddMember(locSecond.get()));
  EXPECT_TRUE(locLog.Has("VelmClass::AddMember(): Already had a member named 'myCost'"));
}

TEST_F(VelmTypeTest, ClassesAboveSixteenMembersUseTheirIndex)
{
  VelmClass locClass("Big", "big");
  // Seventeen members, m0 to m16, is the smallest count above sixteen. The class takes over each
  // instance it accepts.
  for (int i = 0; i < 17; ++i)
  {
    KC_String locName;
    locName.Format("m%d", i);
    ASSERT_TRUE(locClass.AddMember(New("NUMBER", locName)));
  }
  EXPECT_STREQ(locClass.GetMember(16)->GetName(), "m16");
  EXPECT_EQ(locClass.GetMember(17), nullptr);
  EXPECT_STREQ(locClass.GetMember(0)->GetName(), "m0");
  EXPECT_STREQ(locClass.GetMember(9)->GetName(), "m9");
  // Deleting m3 moves every later member down one place: m4 answers at 3, m16 at 15, and 16 is now
  // past the end. A position remembered from before the deletion would give the wrong member.
  EXPECT_TRUE(locClass.DeleteMember("m3"));
  EXPECT_STREQ(locClass.GetMember(3)->GetName(), "m4");
  EXPECT_STREQ(locClass.GetMember(15)->GetName(), "m16");
  EXPECT_EQ(locClass.GetMember(16), nullptr);
}

TEST_F(VelmTypeTest, ReorderDeleteDetachAndCopy)
{
  std::unique_ptr<VelmType> locPosition(New("Position", "p"));
  VelmTextList locNames;
  locNames.Add("z");
  // The list must name every member: one name for two members is refused, and so is a list of the
  // right length with an unknown name. A refusal leaves the order untouched.
  EXPECT_FALSE(locPosition->ReorderMembers(locNames));
  locNames.Add("nope");
  EXPECT_FALSE(locPosition->ReorderMembers(locNames));
  EXPECT_EQ(Names(locPosition.get()), (std::vector<std::string>{"x", "z"}));
  locNames.RemoveAll();
  locNames.Add("z");
  locNames.Add("x");
  EXPECT_TRUE(locPosition->ReorderMembers(locNames));
  EXPECT_EQ(Names(locPosition.get()), (std::vector<std::string>{"z", "x"}));

  std::unique_ptr<VelmType> locUnit(New("Unit", "u"));
  std::unique_ptr<VelmType> locOther(New("Unit", "v"));
  locOther->FindMember("myPosition.x")->Assign("99");
  EXPECT_FALSE(locUnit->IsEqual(locOther.get()));
  EXPECT_TRUE(locUnit->CopyFrom(locOther.get()));
  EXPECT_STREQ(locUnit->GetMemberValue("myPosition.x"), "99");
  EXPECT_TRUE(locUnit->IsEqual(locOther.get()));

  std::unique_ptr<VelmType> locClone(locUnit->Clone());
  // Changing a nested member of the clone must not reach the original, so cloning has to copy the
  // whole tree.
  locClone->FindMember("myPosition.x")->Assign("1");
  EXPECT_STREQ(locUnit->GetMemberValue("myPosition.x"), "99");

  VelmType* locZ = locUnit->FindMember("myPosition.z");
  // z belongs to myPosition, not directly to the unit, so the deletion has to work through nested
  // members.
  EXPECT_TRUE(locUnit->DeleteMember(locZ));
  EXPECT_EQ(locUnit->FindMember("myPosition.z"), nullptr);
  VelmType* locModel = locUnit->FindMember("myModel");
  // Detaching clears the parent and hands the member back to the caller, who must delete it.
  EXPECT_TRUE(locUnit->DetachMember(locModel));
  EXPECT_EQ(locModel->GetParent(), nullptr);
  EXPECT_FALSE(locUnit->HasMember(locModel));
  delete locModel;

  // Clearing reaches the members but does not restore the defaults of their type: the cost becomes
  // empty and the reference NULL. The members themselves stay until ClearMembers().
  locUnit->ClearValue();
  EXPECT_STREQ(locUnit->GetMemberValue("myCost"), "<empty>");
  EXPECT_STREQ(locUnit->GetMemberValue("myLeader"), "NULL");
  locUnit->ClearMembers();
  EXPECT_EQ(locUnit->GetNumMembers(), 0);
}

TEST_F(VelmTypeTest, ScriptClassesMakeMembersOfLegalTypes)
{
  std::unique_ptr<VelmType> locOrders(New("Orders", "o"));
  ASSERT_TRUE(locOrders->IsScriptClass());
  VelmType* locFirst = locOrders->FindOrCreateMember(myTypes, "NUMBER");
  VelmType* locSecond = locOrders->FindOrCreateMember(myTypes, "TEXT");
  ASSERT_TRUE(locFirst && locSecond);
  // Made names have the form TYPE(number). The number runs on across types, so the TEXT member
  // gets the one after the NUMBER member. Only the difference is checked, not where counting
  // starts.
  int locNumber = -1, locNext = -1;
  ASSERT_EQ(sscanf(locFirst->GetName(), "NUMBER(%d)", &locNumber), 1);
  ASSERT_EQ(sscanf(locSecond->GetName(), "TEXT(%d)", &locNext), 1);
  EXPECT_EQ(locNext, locNumber + 1);
  // The list of legal types guards both ways in: making a member by type name and adding a
  // finished instance.
  EXPECT_EQ(locOrders->FindOrCreateMember(myTypes, "DECIMAL"), nullptr);
  std::unique_ptr<VelmType> locDecimal(New("DECIMAL", "d"));
  EXPECT_FALSE(locOrders->AddMember(locDecimal.get()));
  VelmType* locRef = locOrders->FindOrCreateMember(myTypes, "Unit*");
  ASSERT_TRUE(locRef);
  EXPECT_STREQ(locRef->GetTypeName(), "Unit*");
  EXPECT_EQ(locOrders->GetNumMembers(), 3);

  // With no type name given, the new member becomes a NUMBER and takes the name passed in.
  VelmType* locAdded = myTypes.AddScriptClassMember(locOrders.get(), nullptr, "first");
  ASSERT_TRUE(locAdded);
  EXPECT_STREQ(locAdded->GetTypeName(), "NUMBER");
  EXPECT_EQ(myTypes.AddScriptClassMember(locOrders.get(), "Weapon", "w"), nullptr);

  std::unique_ptr<VelmType> locCopy(locOrders->Clone());
  EXPECT_EQ(Names(locCopy.get()), Names(locOrders.get()));
  // The clone keeps the legal types too, so it accepts the same kinds of members as the original.
  EXPECT_TRUE(locCopy->IsLegalType("Position"));
  VelmNameSpace locSpace;
  EXPECT_TRUE(locOrders->ResolveReferences(myTypes, locSpace));
}

// A made member name never repeats one already in the list, however that
// name came there: members renamed or read in with the numbers still to
// come, and a number too long for an int.
TEST_F(VelmTypeTest, ScriptClassMemberNamesStayUniqueBesideNamesThatLookMade)
{
  std::unique_ptr<VelmType> locOrders(New("Orders", "o"));
  VelmType* locProbe = locOrders->FindOrCreateMember(myTypes, "NUMBER");
  ASSERT_TRUE(locProbe);
  int k = -1;
  ASSERT_EQ(sscanf(locProbe->GetName(), "NUMBER(%d)", &k), 1);
  // Builds a name in the made form. The pad goes in front of the digits, so "0" gives a name that
  // differs as text though its number is the same.
  auto locName = [](const char* aType, int aNumber, const char* aPad = "") {
    return std::string(aType) + "(" + aPad + std::to_string(aNumber) + ")";
  };
  // Four members renamed ahead of the counter (k + 1 to k + 4 made now).
  const std::string locTaken[] = {locName("NUMBER", k + 6), locName("NUMBER", k + 8),
                                  locName("TEXT", k + 9), locName("NUMBER", k + 10, "0")};
  for (const std::string& locTake : locTaken)
  {
    VelmType* locMember = locOrders->FindOrCreateMember(myTypes, "NUMBER");
    ASSERT_TRUE(locMember);
    locMember->SetName(locTake.c_str());
  }
  // One as a file gives it, named before it joins the list.
  std::unique_ptr<VelmType> locRead(New("NUMBER", locName("NUMBER", k + 11).c_str()));
  // The pointer is released only after the list has accepted the member; if the check fails, the
  // unique_ptr still frees it.
  ASSERT_TRUE(locOrders->AddMember(locRead.get()));
  locRead.release();
  std::vector<std::string> locMade;
  for (int i = 0; i < 6; ++i)
    locMade.push_back(locOrders->FindOrCreateMember(myTypes, "NUMBER")->GetName());
  // The counter stands at k + 5. The names with k + 6, k + 8 and k + 11 are taken and skipped.
  // TEXT(k + 9) does not block NUMBER(k + 9), and the zero-padded k + 10 is a different text, so
  // both numbers are used.
  const std::vector<std::string> locExpected = {locName("NUMBER", k + 5),  locName("NUMBER", k + 7),
                                                locName("NUMBER", k + 9),  locName("NUMBER", k + 10),
                                                locName("NUMBER", k + 12), locName("NUMBER", k + 13)};
  EXPECT_EQ(locMade, locExpected);
  // A number no int holds: every later name is still checked.
  std::unique_ptr<VelmType> locHuge(New("NUMBER", "NUMBER(99999999999999999999)"));
  ASSERT_TRUE(locOrders->AddMember(locHuge.get()));
  locHuge.release();
  VelmType* locLast = locOrders->FindOrCreateMember(myTypes, "NUMBER");
  ASSERT_TRUE(locLast);
  // This member was made as k + 14. Renaming it to k + 15 blocks the next number, so the following
  // one must be k + 16.
  locLast->SetName(locName("NUMBER", k + 15).c_str());
  EXPECT_EQ(locOrders->FindOrCreateMember(myTypes, "NUMBER")->GetName(), locName("NUMBER", k + 16));
  std::set<std::string> locNames;
  for (int i = 0; i < locOrders->GetNumMembers(); ++i)
    EXPECT_TRUE(locNames.insert(locOrders->GetMember(i)->GetName()).second) << locOrders->GetMember(i)->GetName();
  // One probe, four renamed, one read in, six made, the huge one and the last two make 15.
  EXPECT_EQ(locNames.size(), 15u);
}

TEST_F(VelmTypeTest, DecimalsStayInTheCLocaleUnderAGermanLocale)
{
  ZavTempDir locFolder;
  if (!ZavUseGermanLocale(locFolder))
  {
    unsetenv("LOCPATH");
    GTEST_SKIP() << "no German locale on this system";
  }
  std::unique_ptr<VelmType> locPosition(New("Position", "p"));
  // A German locale expects a decimal comma, so a conversion that followed it would stop at the
  // point and read 1.5 as 1, or write 0,250000 below.
  EXPECT_FLOAT_EQ(locPosition->GetMemberValueFloat("x"), 1.5f);
  EXPECT_TRUE(locPosition->FindMember("z")->SetValueFloat(0.25f));
  EXPECT_STREQ(locPosition->GetMemberValue("z"), "0.250000");
  EXPECT_FLOAT_EQ(locPosition->FindMember("z")->GetValueFloat(), 0.25f);
  // The locale and the environment belong to the whole process, so later tests would inherit them.
  // The checks above do not end the test when they fail, so this is still reached.
  setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
}
