// The client binding's start gives the scripts their way to the cinematics:
// "StartCinematicCamera" and "StopCinematicCamera" drive the cinematic
// camera (and say so when there is none), the presentation functions need
// the client's presentation player, and the presentation player's script
// calls reach the client script's functions while it runs.
#include "zav_scriptfixture.h"

#include "kc_stringutils.h"
#include "ki_time.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "syco_testsupport.h"
#include "zavp_tutorialhelperhandler.h"
#include "zek.h"

#include "syp_cinematics.h"
#include "syp_player.h"
#include "za3d_cinematiccamera.h"
#include "zavo_pythonc.h"
#include "za3d_warfilter.h"
#include "zavp_cinematicscriptclient.h"
#include "zavp_clientunitfixture.h"
#include "zavp_playerprobe.h"
#include "zavp_python.h"
#include "zavp_root.h"
#include "zavp_scriptclient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // Runs aCall in the script layer; the exception's text, or "ok".
  const char* const locCheckModule = R"(
import zavp, zav.player.movieplayer
def outcome(call):
    try:
        eval(call)
        return 'ok'
    except Exception as error:
        return str(error)
def check(call, expected):
    got = outcome(call)
    if got != expected:
        raise ValueError('%s gave %s, not %s' % (call, got, expected))
)";
}

TEST_F(ZavScriptTest, TheClientStartReachesTheCinematicCameraAndTheClientScript)
{
  WriteFile("python/cincheck.py", locCheckModule);
  WriteFile("scripts/client.py", "ended = []\ndef PageEnded():\n    ended.append(1)\n");
  Start();
  ASSERT_EQ(ZAVP_ScriptClient::GetInstance(), nullptr);
  ASSERT_NE(ZAVP_Python::StartClient(), nullptr) << ZAVO_PythonC::GetLastErrorReport();
  ASSERT_NE(dynamic_cast<ZAVP_CinematicScriptClient*>(ZAVP_ScriptClient::GetInstance()), nullptr);

  // No camera and no presentation player yet.
  EXPECT_TRUE(Run("import cincheck\ncincheck.check('zavp.StartCinematicCamera()', 'No valid ZA3D_CinematicCamera!')\n"
                  "cincheck.check('zavp.StopCinematicCamera()', 'No valid ZA3D_CinematicCamera!')\n"
                  "cincheck.check('zav.player.movieplayer.ReleaseScriptCam()', 'ZA3D_KMoviePlayer not initialized.')\n"))
    << ZAVO_PythonC::GetLastErrorReport();

  {
    ZA3D_CinematicCamera locCamera;
    ASSERT_TRUE(locCamera.New((myFolder.Path() + "/scripted_1.campath").c_str()));
    locCamera.myEditFlag = true;
    EXPECT_TRUE(Run("cincheck.check('zavp.StartCinematicCamera()', 'ok')\n")) << ZAVO_PythonC::GetLastErrorReport();
    // Started by the script: playing, not editing, the keys switched off.
    EXPECT_TRUE(locCamera.myPlayingFlag);
    EXPECT_FALSE(locCamera.myEditFlag);
    EXPECT_FALSE(locCamera.myInteractiveFlag);
    EXPECT_EQ(locCamera.myCurrentTime, 0.0f);
    EXPECT_TRUE(Run("cincheck.check('zavp.StopCinematicCamera()', 'ok')\n")) << ZAVO_PythonC::GetLastErrorReport();
    // Stopped: the path cleared, the keys back on.
    EXPECT_FALSE(locCamera.myPlayingFlag);
    EXPECT_TRUE(locCamera.myInteractiveFlag);
    EXPECT_EQ(locCamera.mySlots.Count(), 0);
  }

  // The presentation player's script calls reach the client script.
  ASSERT_TRUE(SYP_MoviePlayerHost::IsClientScriptRunning());
  EXPECT_TRUE(SYP_MoviePlayerHost::CallClientScript("PageEnded"));
  EXPECT_TRUE(Run("import client\nif client.ended != [1]: raise ValueError(repr(client.ended))\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  EXPECT_FALSE(SYP_MoviePlayerHost::CallClientScript("NoSuchFunction"));

  // The client's end takes it all back: no script runs, and a call says so.
  ZAVP_Python::StopClient();
  EXPECT_EQ(ZAVP_ScriptClient::GetInstance(), nullptr);
  EXPECT_FALSE(SYP_MoviePlayerHost::IsClientScriptRunning());
  myErrors.myText.clear();
  EXPECT_FALSE(SYP_MoviePlayerHost::CallClientScript("PageEnded"));
  EXPECT_NE(myErrors.myText.find("no client script runs to call \"PageEnded\""), std::string::npos) << myErrors.myText;
}

TEST_F(ZavScriptTest, AClientSetBeforeTheStartStaysTheScriptsClient)
{
  class OwnClient : public ZAVP_CinematicScriptClient
  {
  };
  OwnClient locOwn;
  ZAVP_ScriptClient::SetInstance(&locOwn);
  WriteFile("scripts/client.py", "x = 1\n");
  Start();
  ASSERT_NE(ZAVP_Python::StartClient(), nullptr) << ZAVO_PythonC::GetLastErrorReport();
  EXPECT_EQ(ZAVP_ScriptClient::GetInstance(), &locOwn);
  ZAVP_Python::StopClient();
  EXPECT_EQ(ZAVP_ScriptClient::GetInstance(), &locOwn);
  ZAVP_ScriptClient::SetInstance(nullptr);
}

TEST_F(ZavScriptTest, TheTutorialScriptFunctionsDriveTheClientsTutorialHelper)
{
  // The mission's texts the message is named from.
  const std::string locTypes = myFolder.File("sp.velmtype");
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Strings\n{\n\tLOCTEXT myMoveCamera\n}\n"
                                          "CLASS Stats\n{\n\tStrings myLocStrings\n}\n"));
  const std::string locZek = SycoMakeZek(
    myFolder.Path(), "sp", "INCLUDE " + locTypes + "\nStats myStats\n{\n\tmyLocStrings\n\t{\n\t\tmyMoveCamera \"Press W\"\n\t}\n}\n");
  std::unique_ptr<Zek> locStats(Zek::Create(locZek.c_str(), false));
  ASSERT_NE(locStats, nullptr);
  static const Zek* ourStats = nullptr;
  ourStats = locStats->GetMember("myStats", 0);
  ZAVP_TutorialHelperHandler::ourServices.myMissionStats = []() { return ourStats; };

  // The page of the fourteen widgets and its handler.
  const char* const locNames[] = {
    "myPlate_MoveForward", "myPlate_MoveBackward", "myPlate_MoveLeft", "myPlate_MoveRight", "myPlate_PanUp",
    "myPlate_PanDown",     "myPlate_PanLeft",      "myPlate_PanRight", "myPlate_Message",   "myText_Message",
    "myButton_Restart",    "myButton_Skip",        "myButton_Next",    "myButton_Finish",
  };
  KG_Factory locFactory;
  KG_Manager locManager(&locFactory);
  KG_Gui* g = KG_Gui::CreateForManager("TutorialHelper", &locManager, 16);
  ASSERT_NE(g, nullptr);
  for (const char* n : locNames)
  {
    const std::string s = n;
    const int locId = int(KC_Adler32Hash(n));
    g->AddWidget(s.rfind("myButton", 0) == 0 ? new KG_Button(g, locId)
                 : s.rfind("myText", 0) == 0 ? static_cast<KG_Widget*>(new KG_TextLabel(g, locId))
                                             : new KG_Widget(g, locId));
  }
  locManager.AddGui(g);
  auto locStatuses = [&]() {
    std::vector<int> locOut;
    for (const char* n : locNames)
      locOut.push_back(g->GetBaseWidget(n, false)->GetStatus());
    return locOut;
  };
  auto locText = [&]() {
    std::string locOut;
    for (const KC_LocChar* p = static_cast<KG_TextLabel*>(g->GetBaseWidget("myText_Message", false))->GetText(); p && *p;
         ++p)
      locOut += char(*p);
    return locOut;
  };

  WriteFile("scripts/client.py", "x = 1\n");
  Start();
  ASSERT_NE(ZAVP_Python::StartClient(), nullptr) << ZAVO_PythonC::GetLastErrorReport();
  ZAVP_ScriptClient* locClient = ZAVP_ScriptClient::GetInstance();
  ASSERT_NE(locClient, nullptr);
  // Without the handler the calls do nothing.
  EXPECT_FALSE(locClient->HasTutorialHelper());
  EXPECT_TRUE(Run("import zavp\nzavp.ShowTutorialHelper(8)\nzavp.HideAllTutorialHelpers()\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  {
    std::unique_ptr<ZAVP_TutorialHelperHandler> h(
      ZAVP_TutorialHelperHandler::Create(&locManager, "TutorialHelper", nullptr, nullptr));
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(locClient->HasTutorialHelper());
    // The message is set only while the page is open.
    EXPECT_FALSE(locClient->IsTutorialPageActive());
    ASSERT_TRUE(locManager.ActivateGui(int(KC_Adler32Hash("TutorialHelper")), KG_NOTAGUI));
    EXPECT_TRUE(locClient->IsTutorialPageActive());
    EXPECT_TRUE(Run("zavp.ShowTutorialHelper(8)\nzavp.ShowTutorialHelper(11)\nzavp.ShowTutorialHelper(13)\n"
                    "zavp.SetTutorialMessage('myMoveCamera')\n"))
      << ZAVO_PythonC::GetLastErrorReport();
    std::vector<int> locShown(14, 2);
    locShown[8] = locShown[9] = locShown[12] = 0;
    EXPECT_EQ(locStatuses(), locShown);
    EXPECT_EQ(locText(), "Press W");
    // A name with other than plain ASCII names no text: the text stays.
    EXPECT_TRUE(Run("zavp.SetTutorialMessage('my\u00e9')\n"))
      << ZAVO_PythonC::GetLastErrorReport();
    EXPECT_EQ(locText(), "Press W");
    EXPECT_TRUE(Run("zavp.HideAllTutorialHelpers()\n")) << ZAVO_PythonC::GetLastErrorReport();
    EXPECT_EQ(locStatuses(), std::vector<int>(14, 2));
    locManager.DeactivateAllGuis();
  }
  EXPECT_FALSE(locClient->HasTutorialHelper());
  ZAVP_Python::StopClient();
  ZAVP_TutorialHelperHandler::ourServices = ZAVP_TutorialHelperHandler::Services{};
  ourStats = nullptr;
}

TEST_F(ZavScriptTest, TheWarFilterScriptFunctionsReachTheClientPlayersWarFilter)
{
  // A whole client player, the local one.
  ZAVP_ClientUnitFixture locKit;
  ASSERT_TRUE(locKit.IsReady());
  ZAVP_PlayerProbe locProbe(locKit);
  std::string locOut;
  ASSERT_TRUE(locProbe.Run("player start sp", locOut));
  ASSERT_NE(locOut.find("player ready"), std::string::npos) << locOut;
  ASSERT_NE(locProbe.GetPlayer(), nullptr);
  ASSERT_EQ(dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer), locProbe.GetPlayer());

  WriteFile("presets.ini", "[WAR]\r\nstrength 1\r\nradius 100\r\nlifetime 10\r\n"
                           "[ruins]\r\nstrength 0.5\r\nradius 40\r\nlifetime 5\r\n");
  WriteFile("scripts/client.py", "x = 1\n");
  Start();
  ASSERT_NE(ZAVP_Python::StartClient(), nullptr) << ZAVO_PythonC::GetLastErrorReport();
  ASSERT_NE(dynamic_cast<ZAVP_CinematicScriptClient*>(ZAVP_ScriptClient::GetInstance()), nullptr);

  // Without the 3D layer's war filter the calls do nothing.
  EXPECT_TRUE(Run("import zavp\nfrom zav.common.math import Vector3\n"
                  "zavp.AddArea(Vector3(1.0, 2.0, 3.0), 'ruins')\nzavp.Shake(0.5, 2.0)\nzavp.EnableWarFilter(0)\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  {
    ZA3D_WarFilter locFilter;
    ASSERT_TRUE(locFilter.LoadPresets("presets.ini"));
    locFilter.SetEnabled(true);

    // An area of a preset where the script puts it; a preset of no such
    // name places none.
    EXPECT_TRUE(Run("zavp.AddArea(Vector3(10.0, 2.0, 30.0), 'ruins')\nzavp.AddArea(Vector3(0.0, 0.0, 0.0), 'absent')\n"))
      << ZAVO_PythonC::GetLastErrorReport();
    ASSERT_EQ(locFilter.GetAreas().Count(), 1);
    const ZA3D_WarFilterArea& a = locFilter.GetAreas()[0];
    EXPECT_STREQ(a.myName, "ruins");
    EXPECT_EQ(a.myPosition.x, 10.0f);
    EXPECT_EQ(a.myPosition.y, 2.0f);
    EXPECT_EQ(a.myPosition.z, 30.0f);
    EXPECT_EQ(a.myRadius, 40.0f);
    EXPECT_EQ(a.myAge, 0.0f);

    // Off with 0, on with any other value.
    EXPECT_TRUE(Run("zavp.EnableWarFilter(0)\n")) << ZAVO_PythonC::GetLastErrorReport();
    EXPECT_FALSE(locFilter.IsEnabled());
    EXPECT_TRUE(Run("zavp.EnableWarFilter(2)\n")) << ZAVO_PythonC::GetLastErrorReport();
    EXPECT_TRUE(locFilter.IsEnabled());

    // The script's shake is the filter's: intensity, then time, from now.
    KI_Time::ourCurrentTime = 100.0f;
    EXPECT_TRUE(Run("zavp.Shake(0.5, 2.0)\n")) << ZAVO_PythonC::GetLastErrorReport();
    EXPECT_EQ(locFilter.GetShakeStart(), 100.0f);
    EXPECT_EQ(locFilter.GetShakeDuration(), 2.0f);
    EXPECT_EQ(locFilter.GetShakeIntensity(), 0.5f);
  }
  ZAVP_Python::StopClient();
  EXPECT_TRUE(locProbe.Run("player end", locOut));
}
