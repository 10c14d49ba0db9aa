// Add-ons put on a prop's slot in an open map: the new entry in the prop's
// "myAddonPropList" stays with a made add-on, and goes again, leaving the
// other entries as they were, when the add-on's type or model cannot be
// made; the saved map document shows the same.
#include "propaddon.h"

#include "krbwriter.h"
#include "kr_templateobject.h"
#include "propinstance.h"
#include "sy3d_rep.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zavedworld.h"
#include "../world/zavedworld_fixture.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "bonemodel_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{
  // A prop on its data alone: the slot needs its owner's name, data and
  // place, not the owner's own model.
  class SlotOwnerProp : public PropInstance
  {
  public:
    SlotOwnerProp(ZavedWorld* aWorld, VelmType* aData) : PropInstance(aWorld, aData) {}
  };

  class PropAddOnWorldTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(PatchFixture());
      ASSERT_TRUE(myFixture.StartEditor());
      myWorld.reset(myFixture.NewWorld("Demo"));
      ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
      ASSERT_TRUE(WriteBoneModel("models/lamp.krb"));
      VelmType* locProps = myWorld->GetMapData()->FindMember("myInstanceData.myPropInstances");
      ASSERT_NE(locProps, nullptr);
      myData = myWorld->GetVelmTypeManager().AddScriptClassMember(locProps, "ZavedPropInstance", "house__1");
      ASSERT_NE(myData, nullptr);
      myList = myData->FindMember("myAddonPropList");
      ASSERT_NE(myList, nullptr);
      // An entry of another slot, made before: it must outlive every failure.
      VelmType* locOther = myWorld->GetVelmTypeManager().AddScriptClassMember(myList, "ZavedAddonProp", "chimney_1");
      ASSERT_NE(locOther, nullptr);
      ASSERT_TRUE(locOther->FindMember("myAddonPropName")->Assign("chimney"));
      ASSERT_TRUE(locOther->FindMember("myPosition")->Assign("PositionsSide"));
      myProp.reset(new SlotOwnerProp(myWorld.get(), myData));
    }
    void TearDown() override
    {
      myProp.reset();
      myWorld.reset();
      myFixture.StopEditor();
    }

    // Props carry a list of add-on entries; the add-on database has a lamp
    // with a model, one whose model file is missing and one without a model.
    static bool PatchFixture()
    {
      const std::string locTypes = "editordata/zavmap.velmtype";
      return ZavedWorldFixture::Patch(locTypes, "CLASS ZavedPropInstance\n{\n",
                                      "CLASS ZavedAddonProp\n{\n\tTEXT myAddonPropName\n\tTEXT myPosition\n"
                                      "\tVec myHPB\n}\n\nSCRIPTCLASS AddonPropList\n{\n\tZavedAddonProp\n}\n\n"
                                      "CLASS ZavedPropInstance\n{\n\tAddonPropList myAddonPropList\n") &&
             ZavedWorldFixture::Patch("xed/lists.velmtype", "CLASS Entry\n{\n", "CLASS Entry\n{\n\tTEXT myKRB\n") &&
             ZavedWorldFixture::Patch("database/addons.velm", "\t\tEntry lamp\n\t\t{\n\t\t}\n",
                                      "\t\tEntry lamp\n\t\t{\n\t\t\tmyKRB models/lamp.krb\n\t\t}\n"
                                      "\t\tEntry broken_lamp\n\t\t{\n\t\t\tmyKRB models/missing.krb\n\t\t}\n"
                                      "\t\tEntry bare_lamp\n\t\t{\n\t\t}\n");
    }

    // The entries of the list as "name:type@slot", in order.
    std::string Entries() const
    {
      std::string locText;
      for (int i = 0; i < myList->GetNumMembers(); ++i)
      {
        VelmType* locEntry = myList->GetMember(i);
        locText += std::string(i ? " " : "") + locEntry->GetName() + ":" +
                   locEntry->FindMember("myAddonPropName")->GetValue() + "@" +
                   locEntry->FindMember("myPosition")->GetValue();
      }
      return locText;
    }

    static int Occurrences(const std::string& aText, const std::string& aPart)
    {
      int locCount = 0;
      for (size_t i = aText.find(aPart); i != std::string::npos; i = aText.find(aPart, i + 1))
        ++locCount;
      return locCount;
    }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
    std::unique_ptr<SlotOwnerProp> myProp;
    VelmType* myData = nullptr;
    VelmType* myList = nullptr;
  };
}

TEST_F(PropAddOnWorldTest, AFailedAddOnTakesItsNewEntryAwayAndLeavesTheOthers)
{
  const std::string locBefore = Entries();
  ASSERT_EQ(locBefore, "chimney_1:chimney@PositionsSide");
  struct Row
  {
    const char* myName;
    const char* myType;
  } const locRows[] = {
    {"a type the database lacks", "no_such_lamp"},
    {"a type without a model", "bare_lamp"},
    {"a model file that is missing", "broken_lamp"},
  };
  for (const Row& r : locRows)
  {
    PropAddOnPosContainer locSlot(myProp.get(), "PositionsRoof", "1;2;3;0;0;0", nullptr);
    ZavDebugCapture locCapture;
    EXPECT_FALSE(locSlot.AddPropAddOnRep(r.myType, 0.5f, 0.0f, 0.0f)) << r.myName;
    EXPECT_EQ(Entries(), locBefore) << r.myName;
    EXPECT_EQ(locSlot.GetRep(), nullptr) << r.myName;
    EXPECT_EQ(locSlot.GetAddOnData(), nullptr) << r.myName;
    EXPECT_EQ(locCapture.CountErrors(std::string("Could not create prop add on of type: ") + r.myType), 1)
      << r.myName;
  }
}

TEST_F(PropAddOnWorldTest, AMadeAddOnKeepsItsEntryAndAFailedReplacementLeavesNoHalfEntry)
{
  PropAddOnPosContainer locSlot(myProp.get(), "PositionsRoof", "1;2;3;0;0;0", nullptr);
  ASSERT_TRUE(locSlot.AddPropAddOnRep("lamp", 0.5f, 0.25f, -0.125f));
  ASSERT_NE(locSlot.GetRep(), nullptr);
  ASSERT_EQ(myList->GetNumMembers(), 2);
  VelmType* locEntry = myList->GetMember(1);
  EXPECT_EQ(locSlot.GetAddOnData(), locEntry);
  EXPECT_EQ(Entries(), std::string("chimney_1:chimney@PositionsSide ") + locEntry->GetName() + ":lamp@PositionsRoof");
  EXPECT_STREQ(locEntry->GetTypeName(), "ZavedAddonProp");
  EXPECT_FLOAT_EQ(locEntry->GetMemberValueFloat("myHPB.myX"), 0.5f);
  EXPECT_FLOAT_EQ(locEntry->GetMemberValueFloat("myHPB.myY"), 0.25f);
  EXPECT_FLOAT_EQ(locEntry->GetMemberValueFloat("myHPB.myZ"), -0.125f);

  // A replacement takes the old add-on off first; when the new one cannot be
  // made, neither the old entry nor a new one is left.
  ASSERT_FALSE(locSlot.AddPropAddOnRep("broken_lamp", 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(locSlot.GetRep(), nullptr);
  EXPECT_EQ(Entries(), "chimney_1:chimney@PositionsSide");

  // The saved document agrees: one add-on entry, the chimney's.
  ASSERT_TRUE(myWorld->Save("Demo"));
  const std::string locMap = ZavReadFile("maps/Demo/Demo.velm");
  ASSERT_FALSE(locMap.empty());
  EXPECT_EQ(Occurrences(locMap, "ZavedAddonProp"), 1) << locMap;
  EXPECT_EQ(Occurrences(locMap, "chimney_1"), 1);
  EXPECT_EQ(Occurrences(locMap, "lamp"), 0);
}
