// The client binding's start gives the scripts their way to the cinematics:
// "StartCinematicCamera" and "StopCinematicCamera" drive the cinematic
// camera (and say so when there is none), the presentation functions need
// the client's presentation player, and the presentation player's script
// calls reach the client script's functions while it runs.
#include "zav_scriptfixture.h"

#include "syp_cinematics.h"
#include "za3d_cinematiccamera.h"
#include "zavo_pythonc.h"
#include "zavp_cinematicscriptclient.h"
#include "zavp_python.h"
#include "zavp_scriptclient.h"

#include <gtest/gtest.h>

#include <string>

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
