/*
 * Checks the bag interface that reads Velm text documents and Zek files through the same calls. A
 * factory chosen by file extension loads the document, and the bags taken from it share a counted
 * implementation that must outlive the bag first loaded. The tests run both formats side by side,
 * pin down where their answers differ, and cover defaults, debug lines, wrapped data owned
 * elsewhere and the limited table of factories. Each fixture test works in a temporary copy of the
 * documents, because loading a Zek name can build that file from its Velm source.
 */
#include "kc_bag.h"

#include "velmbag.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zek.h"
#include "zekbag.h"

#include "velmtest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
  class KC_BagTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      for (const char* locName : {"types/base.velmtype", "types/units.velmtype", "army.velm"})
        velmtest::WriteAll(myDir.File(locName), velmtest::ReadAll(velmtest::DataDir() + "/" + locName));
      // Four words on which the two formats can be compared as bools, the last being an empty
      // text.
      velmtest::WriteAll(myDir.File("flags.velm"), "TEXT off off\nTEXT yes yes\nTEXT big TRUE\nTEXT none \"\"\n");
      // Comes after the files are written; from here on relative names such as army.velm resolve
      // in the temporary folder.
      myFolder = std::make_unique<velmtest::WorkingFolder>(myDir.Path());
    }
    // Leaves the folder before the temporary directory is destroyed.
    void TearDown() override { myFolder.reset(); }

    ZavTempDir myDir;
    std::unique_ptr<velmtest::WorkingFolder> myFolder;
  };

  // Constructing one enters it in the factory table and destroying it frees the place. All share
  // one extension, which the table accepts.
  class NamedFactory : public KC_BagImplFactory
  {
  public:
    NamedFactory() : KC_BagImplFactory(".test") {}
    KC_Bag Load(const char*) override { return KC_Bag(); }
  };
}

TEST_F(KC_BagTest, SameAnswersFromVelmAndZek)
{
  KC_Bag locVelm = KC_Bag::Load("army.velm");
  KC_Bag locZek = KC_Bag::Load("ARMY.ZEK");  // rebuilt from the source
  ASSERT_TRUE(locVelm.IsValid());
  ASSERT_TRUE(locZek.IsValid());
  EXPECT_EQ(locVelm.GetNumMembers(), 15);
  EXPECT_EQ(locZek.GetNumMembers(), 15);
  for (const KC_Bag* locBag : {&locVelm, &locZek})
  {
    EXPECT_EQ(locBag->GetMemberValueInt("myCount"), 42);
    EXPECT_FLOAT_EQ(locBag->GetMemberValueFloat("myTank.myPosition.z"), 20.25f);
    EXPECT_STREQ(locBag->GetMemberValue("myGreeting"), "Hello World");
    // A member that is present but empty gives an empty string; the default is for missing
    // members.
    EXPECT_STREQ(locBag->GetMemberValue("myBlank", 1, "default"), "");
    KC_Bag locTank = locBag->GetMember("myTank", 1);
    EXPECT_TRUE(locTank.IsValid());
    EXPECT_EQ(locTank.GetNameHash(), KC_Adler32Hash("myTank"));
    EXPECT_TRUE(locTank.IsNamed("myTank"));
    EXPECT_EQ(locTank.GetNumMembers(), 9);
    EXPECT_STREQ(locTank.GetMember(1).GetValue(), "450");
    EXPECT_FALSE(locTank.GetMember(99).IsValid());
  }
  EXPECT_STREQ(locVelm.GetMember("myTank", 1).GetName(), "myTank");
  // A Velm reference answers every name with its target; a Zek path goes on
  // among the target's members.
  EXPECT_STREQ(locVelm.GetMember("myPointer", 1).GetMember("anything", 1).GetMemberValue("myName"), "Scout");
  EXPECT_STREQ(locZek.GetMember("myPointer", 1).GetMemberValue("myName"), "Scout");
  EXPECT_EQ(locZek.GetMember("myTank", 1).GetValue(), nullptr);
  EXPECT_EQ(std::u16string(locZek.GetMemberValueLocString("myTitle")), u"Desert Storm");
  EXPECT_EQ(locZek.GetMemberHashed(KC_Adler32Hash("myCount"), 1).GetInt(), 42);
  // Two requests that a format cannot serve: a look-up by hash in Velm, and the name of a Zek
  // member, where only the hash answers. Both return an empty result and together raise two
  // assertion failures.
  ZavAssertCatcher locCatcher;
  EXPECT_FALSE(locVelm.GetMember("myTank", 1).GetMemberHashed(1, 1).IsValid());
  EXPECT_STREQ(locZek.GetMember("myTank", 1).GetName(), "");
  EXPECT_EQ(locCatcher.Count(), 2);
}

TEST_F(KC_BagTest, BoolsOfVelmAndZekDiffer)
{
  ASSERT_TRUE(KC_Bag::Load("flags.velm").IsValid());
  KC_Bag locVelm = KC_Bag::Load("flags.velm");
  KC_Bag locZek = KC_Bag::Load("flags.zek");
  ASSERT_TRUE(locZek.IsValid());
  EXPECT_FALSE(locVelm.GetMemberValueBool("off"));
  EXPECT_TRUE(locVelm.GetMemberValueBool("yes"));
  EXPECT_TRUE(locVelm.GetMemberValueBool("big"));
  // The member exists, so its empty text is read as false and the default of true is not used.
  EXPECT_FALSE(locVelm.GetMemberValueBool("none", 1, true));
  EXPECT_FALSE(locZek.GetMemberValueBool("off"));
  // Velm takes yes as true while Zek does not; both accept TRUE.
  EXPECT_FALSE(locZek.GetMemberValueBool("yes"));
  EXPECT_TRUE(locZek.GetMemberValueBool("big"));
}

TEST_F(KC_BagTest, DefaultsAndReports)
{
  KC_Bag locBag = KC_Bag::Load("army.velm");
  velmtest::DebugCapture locDebug;
  EXPECT_EQ(locBag.GetMemberValueInt("myMissing", 1, 7), 7);
  EXPECT_EQ(locDebug.CountDebug("Failed to find member named 'myMissing'."), 1);
  // The second argument chooses the report: 1 writes a debug line for a missing member, 2 stays
  // silent, so the count below is still 1. The default of 7 is returned either way.
  EXPECT_EQ(locBag.GetMemberValueInt("myMissing", 2, 7), 7);
  EXPECT_EQ(locDebug.CountDebug("Failed to find member named"), 1);
  KC_Bag locEmpty;
  EXPECT_FALSE(locEmpty.IsValid());
  EXPECT_STREQ(locEmpty.GetValue(1, "d"), "d");
  EXPECT_EQ(locDebug.CountDebug("Failed to find member."), 1);
  EXPECT_EQ(locEmpty.GetInt(2, 3), 3);
  EXPECT_STREQ(locEmpty.GetName(), "");
  EXPECT_EQ(locEmpty.GetNumMembers(), 0);
  EXPECT_FALSE(locEmpty.GetMember(0).IsValid());
  EXPECT_FALSE(locEmpty.GetMember("x", 2).IsValid());
  // A missing Zek member always writes the document's own line.
  KC_Bag locZek = KC_Bag::Load("army.zek");
  EXPECT_FALSE(locZek.GetMember("myMissing", 2).IsValid());
  EXPECT_EQ(locDebug.CountDebug("Missing in army.zek: myMissing"), 1);
}

TEST_F(KC_BagTest, MemberBagsKeepTheDocumentAlive)
{
  KC_Bag locMember;
  {
    KC_Bag locDocument = KC_Bag::Load("army.zek");
    locMember = locDocument.GetMember("myTank.myPosition", 1);
    KC_Bag locCopy(locMember);
    locCopy = locDocument;
    // The member, the document and the copy share one implementation. Reassigning the copy gives
    // up one reference and takes another on the same object, so the count stays at 3.
    ASSERT_EQ(static_cast<ZekBag*>(locMember.GetImpl())->GetRefCount(), 3);
  }
  ASSERT_EQ(static_cast<ZekBag*>(locMember.GetImpl())->GetRefCount(), 1);
  EXPECT_STREQ(locMember.GetMemberValue("x"), "10.5");
  // The document bag is a temporary that is gone after this statement; the member bag alone keeps
  // the data alive.
  KC_Bag locVelmMember = KC_Bag::Load("army.velm").GetMember("myScout", 1);
  EXPECT_STREQ(locVelmMember.GetMemberValue("myName"), "Scout");
  // Assigning a bag to itself must not release the last reference before taking the new one.
  locVelmMember = locVelmMember;
  EXPECT_STREQ(locVelmMember.GetMemberValue("myName"), "Scout");
}

TEST_F(KC_BagTest, WrappedDataStaysWithItsOwner)
{
  VelmTypeManager locTypes;
  VelmNameSpace locSpace;
  VelmType* locNumber = locSpace.CreateInstance(locTypes, "NUMBER", "n");
  locNumber->Assign("12");
  {
    KC_Bag locBag = VelmBag::Wrap(locNumber);
    EXPECT_EQ(locBag.GetInt(), 12);
  }
  EXPECT_STREQ(locNumber->GetValue(), "12");
  velmtest::DebugCapture locDebug;
  EXPECT_FALSE(VelmBag::Wrap(nullptr).IsValid());
  EXPECT_EQ(locDebug.CountDebug("Creating bag from null pointer velm"), 1);
  EXPECT_FALSE(ZekBag::Wrap(nullptr).IsValid());
  std::unique_ptr<Zek> locRoot(Zek::Create("army.zek", true));
  ASSERT_TRUE(locRoot);
  {
    KC_Bag locBag = ZekBag::Wrap(locRoot.get());
    EXPECT_EQ(locBag.GetMemberValueInt("myCount"), 42);
  }
  EXPECT_EQ(locRoot->GetMemberValueInt("myCount"), 42);
}

TEST_F(KC_BagTest, FactoriesByExtension)
{
  EXPECT_TRUE(dynamic_cast<ZekBagFactory*>(KC_BagImplFactory::FindFactory("maps/A.ZEK")));
  EXPECT_TRUE(dynamic_cast<VelmBagFactory*>(KC_BagImplFactory::FindFactory("a.Velm")));
  // Without a dot the name has no extension to match.
  EXPECT_EQ(KC_BagImplFactory::FindFactory("zek"), nullptr);
  {
    ZavAssertCatcher locCatcher;
    velmtest::DebugCapture locDebug;
    EXPECT_FALSE(KC_Bag::Load("notes.txt").IsValid());
    EXPECT_EQ(locDebug.CountDebug("Found no factory for 'notes.txt'"), 1);
    EXPECT_EQ(locCatcher.Count(), 1);
  }
  // Two factories of the system and six more fill the table; a ninth is refused.
  std::vector<std::unique_ptr<NamedFactory>> locFactories;
  for (int i = 0; i < 6; ++i)
    locFactories.push_back(std::make_unique<NamedFactory>());
  for (const auto& locFactory : locFactories)
    EXPECT_TRUE(KC_BagImplFactory::IsRegistered(locFactory.get()));
  {
    ZavAssertCatcher locCatcher;
    NamedFactory locNinth;
    EXPECT_EQ(locCatcher.Count(), 1);
    EXPECT_FALSE(KC_BagImplFactory::IsRegistered(&locNinth));
  }
  // Frees one of the eight places, which the next factory then takes.
  locFactories[2].reset();
  NamedFactory locNew;
  EXPECT_TRUE(KC_BagImplFactory::IsRegistered(&locNew));
  EXPECT_STREQ(locNew.GetExtension(), ".test");
}
