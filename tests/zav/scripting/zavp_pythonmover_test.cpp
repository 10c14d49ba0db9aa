// The client's script mover on a unit of the client unit fixture: the
// script object's Init runs once and its Update every frame; a class
// without Update is reported once per unit, not every frame; a class whose
// Init raises or that cannot be found gives no mover; the object reaches
// its mover through MoverBase.
#include "zav_scriptfixture.h"

#include "ki_time.h"
#include "syp_clientlayer.h"
#include "syp_player.h"
#include "syp_unit.h"
#include "zavo_pythonc.h"
#include "zavp_python.h"
#include "zavp_clientunitfixture.h"
#include "zavp_pythonmover.h"

#include <memory>
#include <string>

namespace
{
  int locCount(const std::string& aText, const std::string& aNeedle)
  {
    int n = 0;
    for (size_t at = aText.find(aNeedle); at != std::string::npos; at = aText.find(aNeedle, at + 1))
      ++n;
    return n;
  }
}

TEST_F(ZavScriptTest, ScriptMoversRunInitOnceAndUpdateEveryFrame)
{
  WriteFile("scripts/movers.py", R"(
import zav.player
log = []
class Walker(zav.player.MoverBase):
    def Init(self):
        log.append('Init')
        log.append(self.InitSpringVehicle(2, 0))
    def Update(self):
        log.append('Update')
class Idle(zav.player.MoverBase):
    def Init(self):
        log.append('Idle.Init')
class Plain:
    def Update(self):
        log.append('Plain.Update')
class Broken(zav.player.MoverBase):
    def Init(self):
        raise ValueError('broken on purpose')
    def Update(self):
        log.append('Broken.Update')
)");
  WriteFile("scripts/client.py", "def OnInit():\n    return 1\n");
  Start();
  // The client binding registers "zav.player" with its MoverBase.
  std::unique_ptr<ZAVP_Python> locBinding(ZAVP_Python::Create());
  ASSERT_NE(locBinding, nullptr) << ZAVO_PythonC::GetLastErrorReport();
  ZAVP_ClientUnitFixture locWorld;
  ASSERT_TRUE(locWorld.IsReady());
  SYP_Unit* u = locWorld.Make(5, "jeep", 10.0f, 20.0f);
  ASSERT_NE(u, nullptr);

  std::unique_ptr<ZAVP_PythonMover> locWalker(ZAVP_PythonMover::Create(u, "movers", "Walker"));
  ASSERT_NE(locWalker, nullptr) << ZAVO_PythonC::GetLastErrorReport();
  // The unit's place is the mover's start; the unit has no physics data for
  // a spring vehicle.
  EXPECT_EQ(locWalker->GetLastPosition(), KC_Vector3f(10.0f, 0.0f, 20.0f));
  EXPECT_EQ(locWalker->GetSpringVehicleId(), -1);
  EXPECT_TRUE(Run("import movers\nif movers.log != ['Init', False]: raise ValueError(repr(movers.log))\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  locWalker->Update();
  locWalker->Update();
  EXPECT_TRUE(
    Run("import movers\nif movers.log != ['Init', False, 'Update', 'Update']: raise ValueError(repr(movers.log))\n"
        "del movers.log[:]\n"))
    << ZAVO_PythonC::GetLastErrorReport();

  // No Update: made, reported once, and quiet in the frames after.
  myErrors.myText.clear();
  std::unique_ptr<ZAVP_PythonMover> locIdle(ZAVP_PythonMover::Create(u, "movers", "Idle"));
  ASSERT_NE(locIdle, nullptr);
  for (int i = 0; i < 5; ++i)
    locIdle->Update();
  EXPECT_EQ(locCount(myErrors.myText, ">>Update<<"), 1) << myErrors.myText;
  EXPECT_EQ(locCount(myErrors.myText,
                     "Failed to create python mover. The given class Idle in module movers is missing the mandatory "
                     ">>Update<< method"),
            1)
    << myErrors.myText;

  // No Init: made and reported; Update runs.
  myErrors.myText.clear();
  std::unique_ptr<ZAVP_PythonMover> locPlain(ZAVP_PythonMover::Create(u, "movers", "Plain"));
  ASSERT_NE(locPlain, nullptr);
  EXPECT_EQ(locCount(myErrors.myText, "missing the mandatory >>Init<< method"), 1) << myErrors.myText;
  locPlain->Update();

  // An Init that raises, or a class that is not there: no mover.
  EXPECT_EQ(ZAVP_PythonMover::Create(u, "movers", "Broken"), nullptr);
  EXPECT_NE(std::string(ZAVO_PythonC::GetLastErrorReport()).find("broken on purpose"), std::string::npos);
  EXPECT_EQ(ZAVP_PythonMover::Create(u, "movers", "Nowhere"), nullptr);
  EXPECT_EQ(ZAVP_PythonMover::Create(u, nullptr, nullptr), nullptr);
  // The client's infest step reaches this layer through the registered maker.
  SYP_Mover::ourScriptMoverFactory = nullptr;
  EXPECT_EQ(SYP_Mover::CreateScriptMover(u, nullptr), nullptr);
  ZAVP_PythonMover::RegisterKind();
  EXPECT_NE(SYP_Mover::ourScriptMoverFactory, nullptr);
  EXPECT_EQ(SYP_Mover::CreateScriptMover(u, nullptr), nullptr);
  SYP_Mover::ourScriptMoverFactory = nullptr;
  EXPECT_TRUE(Run("import movers\nif movers.log != ['Idle.Init', 'Plain.Update']: raise ValueError(repr(movers.log))\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  locWalker.reset();
  locIdle.reset();
  locPlain.reset();
}

TEST_F(ZavScriptTest, TheInfestStepMakesTheScriptMoverOfAPythonMoverType)
{
  WriteFile("scripts/flyers.py", R"(
import zav.player
log = []
class Flyer(zav.player.MoverBase):
    def Init(self):
        log.append('Init')
    def Update(self):
        log.append('Update')
)");
  WriteFile("scripts/client.py", "def OnInit():\n    return 1\n");
  Start();
  std::unique_ptr<ZAVP_Python> locBinding(ZAVP_Python::Create());
  ASSERT_NE(locBinding, nullptr) << ZAVO_PythonC::GetLastErrorReport();
  ZAVP_ClientUnitFixture::Extras locExtras;
  locExtras.myTypes = "\tUnitType flyer\n\t{\n\t\tmyType AIR\n\t\tmyHealth 20\n\t\tmyExperienceLevels\n\t\t{\n"
                      "\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n\t\t\t}\n\t\t}\n"
                      "\t\tmyParasites\n\t\t{\n\t\t\tPythonMover script\n\t\t\t{\n\t\t\t\tmyPathType AIR_PATH\n"
                      "\t\t\t\tmySpeed 12\n\t\t\t\tmyPythonClientModule flyers\n\t\t\t\tmyPythonClientClass Flyer\n"
                      "\t\t\t}\n\t\t}\n\t}\n";
  ZAVP_ClientUnitFixture locWorld(locExtras);
  ASSERT_TRUE(locWorld.IsReady());
  // The binding the client starts brings the script movers with it.
  SYP_Unit* u = locWorld.Make(9, "flyer", 30.0f, 40.0f);
  ASSERT_NE(u, nullptr) << ZAVO_PythonC::GetLastErrorReport();
  ZAVP_PythonMover* locMover = dynamic_cast<ZAVP_PythonMover*>(u->GetMover());
  ASSERT_NE(locMover, nullptr);
  EXPECT_EQ(u->GetParasites()[1], locMover);
  EXPECT_EQ(u->GetPathType(), 3);
  EXPECT_EQ(u->GetNavMeshIndex(), 0);
  EXPECT_FLOAT_EQ(u->GetSpeed(), 12.0f);
  // The unit's frame step runs the script's Update through its parasites.
  locWorld.myUnits->Update();
  EXPECT_TRUE(Run("import flyers\nif flyers.log != ['Init', 'Update']: raise ValueError(repr(flyers.log))\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  locWorld.myUnits->DeleteAllUnits();
  // Without the binding no script mover can be made.
  locBinding.reset();
  EXPECT_EQ(SYP_Mover::ourScriptMoverFactory, nullptr);
  EXPECT_EQ(locWorld.Make(10, "flyer", 30.0f, 40.0f), nullptr);
}

TEST_F(ZavScriptTest, TheClientStartUpMakesScriptMoversAndRunsTheFrameScriptUntilTheClientLayerEnds)
{
  WriteFile("scripts/flyers.py", R"(
import zav.player
class Flyer(zav.player.MoverBase):
    def Init(self):
        pass
    def Update(self):
        pass
)");
  // Before the common layer nothing starts.
  EXPECT_EQ(ZAVP_Python::StartClient(), nullptr);
  EXPECT_NE(myErrors.myText.find("The common script layer is not running"), std::string::npos) << myErrors.myText;
  EXPECT_EQ(SYP_Mover::ourScriptMoverFactory, nullptr);
  Start();
  ASSERT_NE(SYP_ClientLayer::Create(), nullptr);
  ZAVP_ClientUnitFixture::Extras locExtras;
  locExtras.myTypes = "\tUnitType flyer\n\t{\n\t\tmyType AIR\n\t\tmyHealth 20\n\t\tmyExperienceLevels\n\t\t{\n"
                      "\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n\t\t\t}\n\t\t}\n"
                      "\t\tmyParasites\n\t\t{\n\t\t\tPythonMover script\n\t\t\t{\n\t\t\t\tmyPathType AIR_PATH\n"
                      "\t\t\t\tmySpeed 12\n\t\t\t\tmyPythonClientModule flyers\n\t\t\t\tmyPythonClientClass Flyer\n"
                      "\t\t\t}\n\t\t}\n\t}\n";
  ZAVP_ClientUnitFixture locWorld(locExtras);
  ASSERT_TRUE(locWorld.IsReady());

  // A map without a client script: no binding and no frame script, but its
  // unit types' script movers are made.
  EXPECT_EQ(ZAVP_Python::StartClient(), nullptr);
  EXPECT_EQ(ZAVP_Python::GetClient(), nullptr);
  EXPECT_EQ(SYP_Player::ourHooks.myScriptUpdate, nullptr);
  SYP_Unit* u = locWorld.Make(9, "flyer", 30.0f, 40.0f);
  ASSERT_NE(u, nullptr) << ZAVO_PythonC::GetLastErrorReport();
  EXPECT_NE(dynamic_cast<ZAVP_PythonMover*>(u->GetMover()), nullptr);
  locWorld.myUnits->DeleteAllUnits();

  // With a client script its "OnUpdate" is the player's frame script; a
  // False answer fails the frame.
  WriteFile("scripts/client.py", "frames = []\ndef OnUpdate():\n    frames.append(1)\n    return len(frames) < 3\n");
  ASSERT_TRUE(Run("import sys\nsys.modules.pop('client', None)\n"));
  ZAVP_Python* locClient = ZAVP_Python::StartClient();
  ASSERT_NE(locClient, nullptr) << ZAVO_PythonC::GetLastErrorReport();
  EXPECT_EQ(ZAVP_Python::GetClient(), locClient);
  ASSERT_NE(SYP_Player::ourHooks.myScriptUpdate, nullptr);
  EXPECT_TRUE(SYP_Player::ourHooks.myScriptUpdate());
  EXPECT_TRUE(SYP_Player::ourHooks.myScriptUpdate());
  EXPECT_FALSE(SYP_Player::ourHooks.myScriptUpdate());
  EXPECT_TRUE(Run("import client\nif client.frames != [1, 1, 1]: raise ValueError(repr(client.frames))\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  ASSERT_NE(locWorld.Make(10, "flyer", 30.0f, 40.0f), nullptr);
  locWorld.myUnits->DeleteAllUnits();

  // The client layer's shut-down ends the binding, the frame script and the
  // script movers.
  SYP_ClientLayer::Destroy();
  EXPECT_EQ(ZAVP_Python::GetClient(), nullptr);
  EXPECT_EQ(SYP_Player::ourHooks.myScriptUpdate, nullptr);
  EXPECT_EQ(SYP_Mover::ourScriptMoverFactory, nullptr);
  EXPECT_EQ(locWorld.Make(11, "flyer", 30.0f, 40.0f), nullptr);
  ZAVP_Python::StopClient();
}
