// A command point's flag model made through the 3D world from the map's prop
// type record (the record whose "myVisualModel" names the model), as the
// client player hands it over (`SYCO_MissionInfo::GetPropType`).
#include "syco_testsupport.h"
#include "sy3d_rep.h"
#include "zavp_commandpoint.h"
#include "zavp_world3dtest.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
  using CP = ZAVP_CommandPoint;

  class CommandPointModelTest : public syptest::World3dTest
  {
  protected:
    void SetUp() override
    {
      syptest::World3dTest::SetUp();
      if (HasFatalFailure())
        return;
      myOldHooks = CP::ourHooks;
      CP::ourHooks.myCreateModel = nullptr;
      const std::string locTypes = myDir + "/cptypes.velmtype";
      ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS PropType\n{\n\tTEXT myVisualModel\n}\n"));
      const std::string locZek = SycoMakeZek(myDir, "cptypes",
                                             "INCLUDE " + locTypes +
                                                 "\nPropType flag\n{\n\tmyVisualModel unit.krb\n}\n"
                                                 "PropType nomodel\n{\n\tmyVisualModel missing.krb\n}\n");
      ASSERT_FALSE(locZek.empty());
      myTypes.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_TRUE(myTypes);
    }
    void TearDown() override
    {
      myTypes.reset();
      CP::ourHooks = myOldHooks;
      syptest::World3dTest::TearDown();
    }
    CP* Make(const char* aType)
    {
      CP::Setup s;
      s.myPosition = KC_Vector3f(50.0f, 0.0f, 50.0f);
      s.myOwner = 1;
      s.myType = myTypes->GetMember(aType, 0);
      return CP::Create(1, nullptr, s);
    }
    CP::Hooks myOldHooks;
    std::unique_ptr<Zek> myTypes;
  };
}

TEST_F(CommandPointModelTest, TheFlagModelComesFromThePropTypesVisualModel)
{
  std::unique_ptr<CP> locPoint(Make("flag"));
  ASSERT_NE(locPoint, nullptr);
  EXPECT_NE(locPoint->GetModel(), nullptr);
  // A type whose model cannot load makes no command point.
  EXPECT_EQ(std::unique_ptr<CP>(Make("nomodel")), nullptr);
}
