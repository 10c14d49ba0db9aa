// The action camera: its setup file's priorities and the script-camera
// springs it overrides, the console commands that hand the view to the script
// camera and take it back, and a unit's rating over the client unit kit.
#include "zavp_actioncam.h"

#include "kr_console.h"
#include "sy3d_console.h"
#include "syco_testsupport.h"
#include "syp_cameramanager.h"
#include "syp_directcontrolcamera.h"
#include "syp_unit.h"
#include "zav_debugcapture.h"
#include "zavp_clientunitfixture.h"
#include "zavp_scriptcamera.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  // Both texts compiled below include these declarations. Setup holds only a path as text, so the
  // priorities live in a file of their own and Init() has to open that second file.
  const char* const locTypes = R"(CLASS UnitPriorities
{
DECIMAL myCloseUnitsBonus 0
DECIMAL myCloseUnitsRange 0
DECIMAL myLowHealthBonus 0
DECIMAL myMaxLowHealth 0
DECIMAL myMovingBonus 0
DECIMAL myMovingBonusMaxSpeed 0
DECIMAL myTargettingEnemyBonus 0
NUMBER myMaxTargetedCount 0
}
CLASS TAPriorities
{
DECIMAL myCloseUnitsBonus 0
DECIMAL myTimeToImpactBonus 0
}
CLASS PhysicsDefaults
{
DECIMAL myMaxSpeed 0
DECIMAL myPosDrag 0
DECIMAL myZoomDrag 0
}
CLASS GlobalParams
{
PhysicsDefaults myDefaultPhysics
DECIMAL myNewCamDistanceBonus 0
}
CLASS CameraModes
{
DECIMAL myCloseUnitsBonus 0
}
CLASS Setup
{
TEXT myActionCamSetup
}
)";

  // Builds two compiled files for a test: the setup file with the priorities, and a record whose
  // members name a setup file by path. The tests pass a member of the record to the camera, never
  // the setup file itself, so the lookup through myActionCamSetup is exercised too.
  class ActionCamTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // The types have to be on disk before the first SycoMakeZek() call, because both texts
      // include them by their full path.
      ASSERT_TRUE(SycoWriteTextFile(myDir.File("actioncam.velmtype"), locTypes));
      const std::string locInclude = "INCLUDE " + myDir.File("actioncam.velmtype") + "\n";
      // myCloseUnitsBonus appears in three classes with the values 2, 5 and 100, so a value read
      // from the wrong class shows up in the checks. The zoom drag of -1 is the one spring that is
      // not positive, and the angular elasticity is not set at all; both must leave the script
      // camera's value in place.
      mySetupFile = SycoMakeZek(myDir.Path(), "actioncam",
                                locInclude +
                                  "UnitPriorities units\n{\n\tmyCloseUnitsBonus 2\n\tmyCloseUnitsRange 10\n"
                                  "\tmyMaxLowHealth 0.5\n\tmyLowHealthBonus 8\n\tmyMovingBonus 3\n"
                                  "\tmyMovingBonusMaxSpeed 4\n\tmyMaxTargetedCount 6\n}\n"
                                  "TAPriorities attacks\n{\n\tmyCloseUnitsBonus 5\n\tmyTimeToImpactBonus 7\n}\n"
                                  "GlobalParams global\n{\n\tmyDefaultPhysics\n\t{\n\t\tmyMaxSpeed 42\n"
                                  "\t\tmyPosDrag 3\n\t\tmyZoomDrag -1\n\t}\n\tmyNewCamDistanceBonus 9\n}\n"
                                  "CameraModes modes\n{\n\tmyCloseUnitsBonus 100\n}\n");
      ASSERT_FALSE(mySetupFile.empty());
      // mySetup carries the real path made above, while myMissing names a file that is never
      // written.
      const std::string locRecord =
        SycoMakeZek(myDir.Path(), "record", locInclude + "Setup mySetup\n{\n\tmyActionCamSetup " + mySetupFile + "\n}\n"
                                                       "Setup myMissing\n{\n\tmyActionCamSetup nothere.zek\n}\n");
      ASSERT_FALSE(locRecord.empty());
      myRecord.reset(Zek::Create(locRecord.c_str(), false));
      ASSERT_NE(myRecord, nullptr);
      // The camera's commands are run through this console. The cameras are locals of the test
      // bodies, so they are already destroyed when TearDown() destroys the console.
      ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
    }
    void TearDown() override { SY3D_Console::Destroy(); }

    ZavTempDir myDir;
    std::string mySetupFile;
    std::unique_ptr<Zek> myRecord;
  };
}

TEST_F(ActionCamTest, TheSetupFillsThePrioritiesAndOverridesThePositiveSprings)
{
  ZAVP_ScriptCamera locScript;
  // Set before Init(), which takes the script camera's springs as its base. The setup file gives
  // -1 for this one, so the 11 has to come through.
  locScript.mySettings.myZoomDrag = 11.0f;
  ZAVP_ActionCam locCamera;
  // The instance is known from construction on, before Init() has run.
  EXPECT_EQ(ZAVP_ActionCam::GetInstance(), &locCamera);
  ASSERT_TRUE(locCamera.Init(myRecord->GetMember("mySetup")));
  EXPECT_FLOAT_EQ(locCamera.myUnitPriorities.myCloseUnitsBonus, 2.0f);
  EXPECT_FLOAT_EQ(locCamera.myUnitPriorities.myCloseUnitsRange, 10.0f);
  EXPECT_EQ(locCamera.myUnitPriorities.myMaxTargetedCount, 6);
  EXPECT_FLOAT_EQ(locCamera.myAttackPriorities.myCloseUnitsBonus, 5.0f);
  EXPECT_FLOAT_EQ(locCamera.myAttackPriorities.myTimeToImpactBonus, 7.0f);
  EXPECT_FLOAT_EQ(locCamera.myNewCamDistanceBonus, 9.0f);
  // Positive springs replace the script camera's, the others are its own.
  EXPECT_FLOAT_EQ(locCamera.myCameraSettings.myMaxSpeed, 42.0f);
  EXPECT_FLOAT_EQ(locCamera.myCameraSettings.myPositionalDrag, 3.0f);
  EXPECT_FLOAT_EQ(locCamera.myCameraSettings.myZoomDrag, 11.0f);
  EXPECT_FLOAT_EQ(locCamera.myCameraSettings.myAngularElasticity, locScript.mySettings.myAngularElasticity);

  // The console hands the view to the script camera and takes it back.
  KC_String locReply;
  // One command changes both cameras: the action camera becomes active, and the script camera
  // becomes active as handed over with its borders off. Deactivating has to undo both, which is
  // why both flags are checked again.
  EXPECT_TRUE(SY3D_Console::RunCommand("ActionCamActivate", "", &locReply));
  EXPECT_TRUE(locCamera.IsActive());
  EXPECT_TRUE(locScript.myActive);
  EXPECT_TRUE(locScript.IsHandedOver());
  EXPECT_FALSE(locScript.AreBordersOn());
  EXPECT_TRUE(SY3D_Console::RunCommand("ActionCamDeactivate", "", &locReply));
  EXPECT_FALSE(locCamera.IsActive());
  EXPECT_FALSE(locScript.myActive);
}

TEST_F(ActionCamTest, AMissingSetupFileFailsAndActivatingWithoutAScriptCameraDoesNothing)
{
  // No script camera is made in this test, and the later Activate() check depends on that.
  ZAVP_ActionCam locCamera;
  {
    ZavDebugCapture locCapture;
    EXPECT_FALSE(locCamera.Init(myRecord->GetMember("myMissing")));
    // The error has to name the file that could not be opened. The check asks for at least one
    // such message, so additional reports of the same file do not fail it.
    EXPECT_GE(locCapture.CountErrors("nothere.zek"), 1);
  }
  // Guards the next check: with a script camera left over, Activate() would have a camera to hand
  // the view to.
  ASSERT_EQ(ZAVP_ScriptCamera::GetInstance(), nullptr);
  locCamera.Activate();
  EXPECT_FALSE(locCamera.IsActive());
  // The camera manager's hooks take the two cameras' factories.
  SYP_CameraManager::Hooks locHooks = {};
  // These assignments also make the compiler check that the static functions fit the hook
  // signatures.
  locHooks.myCreateDirectControlCamera = SYP_DirectControlCamera::CreateForManager;
  locHooks.myCreateActionCamera = ZAVP_ActionCam::CreateForManager;
  locHooks.myDestroyActionCamera = ZAVP_ActionCam::DestroyForManager;
  // The factory hands back an untyped pointer to a camera that has already read its setup, so the
  // moving bonus of 3 is there without a call to Init(). locCamera is still alive, so the check
  // goes through the returned pointer and not through GetInstance().
  void* locMade = locHooks.myCreateActionCamera(myRecord->GetMember("mySetup"));
  ASSERT_NE(locMade, nullptr);
  EXPECT_FLOAT_EQ(static_cast<ZAVP_ActionCam*>(locMade)->myUnitPriorities.myMovingBonus, 3.0f);
  // What the create hook made is given back through the matching destroy hook; nothing else in the
  // test frees it.
  locHooks.myDestroyActionCamera(locMade);
}

TEST_F(ActionCamTest, AUnitIsRatedByItsNeighboursAndNotPastTheFourKinds)
{
  ZAVP_ClientUnitFixture f;
  ASSERT_TRUE(f.IsReady());
  SYP_Unit* a = f.Make(1, "rifleman", 100.0f, 100.0f);
  // The offsets are 3 and 4, so the distance is the square root of 9 + 16, which is 5 and inside
  // the range of 10.
  f.Make(2, "rifleman", 103.0f, 104.0f);  // 5 away
  f.Make(3, "rifleman", 100.0f, 111.0f);  // 11 away: outside the range of 10
  ASSERT_NE(a, nullptr);
  ZAVP_ActionCam locCamera;
  // The rating needs the range and bonuses from the setup: two units in range at 2 each give 4.
  // The low health bonus of 8 and the moving bonus of 3 must stay out, since either would change
  // the sum.
  ASSERT_TRUE(locCamera.Init(myRecord->GetMember("mySetup")));
  // Itself and one neighbour, 2 each; full health, no target, standing.
  for (int locKind = 0; locKind <= 3; ++locKind)
    EXPECT_FLOAT_EQ(locCamera.RateUnit({locKind, a}), 4.0f) << locKind;
  // Kinds 0 to 3 are rated alike for this unit; 4 is the first value past them and gives 0 even
  // though the unit is the same.
  EXPECT_FLOAT_EQ(locCamera.RateUnit({4, a}), 0.0f);
}
