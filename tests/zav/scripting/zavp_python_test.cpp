// The client's script binding: the map's client script is optional, its
// OnInit decides whether the binding lives, client events answer like the
// server's, server commands reach only the script's own functions, and the
// sound and GUI modules check what scripts hand them.
#include "zav_scriptfixture.h"

#include "kc_commandline.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_testsupport.h"
#include "syco_directory.h"
#include "syco_missionfixture.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "zavo_rolemanager.h"
#include "zavo_pythonc.h"
#include "zavp_python.h"
#include "zavp_pythongui.h"
#include "zavp_pythonmover.h"
#include "zavp_scriptcamera.h"
#include "syp_player.h"
#include "syp_uihandler.h"
#include "zavp_root.h"

#include <Python.h>

#include <unistd.h>

// A null binding alone does not tell an absent script from a broken one. The empty error report
// and the untouched log make the difference here; the next test gets null as well, but with a
// report.
TEST_F(ZavScriptTest, WithoutAClientScriptThereIsNoBindingAndNoReport)
{
  Start();
  EXPECT_EQ(ZAVP_Python::Create(), nullptr);
  EXPECT_STREQ(ZAVO_PythonC::GetLastErrorReport(), "");
  EXPECT_EQ(myErrors.myLines, 0) << myErrors.myText;
}

// The script is found but its import raises, so the report must name the module that could not be
// imported.
TEST_F(ZavScriptTest, AClientScriptWhoseImportsFailIsReported)
{
  WriteFile("scripts/client.py", "import missing_helper\n");
  Start();
  EXPECT_EQ(ZAVP_Python::Create(), nullptr);
  EXPECT_NE(std::string(ZAVO_PythonC::GetLastErrorReport()).find("missing_helper"), std::string::npos);
}

TEST_F(ZavScriptTest, OnInitDecidesWhetherTheBindingLives)
{
  // None counts as consent although Python treats it as false, while 0 and False refuse. An
  // exception refuses too, and a script without OnInit is accepted.
  struct { const char* myBody; bool myLives; } locCases[] = {
    {"def OnInit():\n    return None\n", true},
    {"def OnInit():\n    return True\n", true},
    {"x = 1\n", true},  // no OnInit at all
    {"def OnInit():\n    return 0\n", false},
    {"def OnInit():\n    return False\n", false},
    {"def OnInit():\n    raise ValueError('init')\n", false},
  };
  Start();
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myBody);
    WriteFile("scripts/client.py", locCase.myBody);
    // Every case rewrites the same client.py; without dropping the cached module the import would
    // hand back the previous case's OnInit.
    ASSERT_TRUE(Run("import sys\nsys.modules.pop('client', None)\n"));
    myErrors.myText.clear();
    ZAVP_Python* locBinding = ZAVP_Python::Create();
    EXPECT_EQ(locBinding != nullptr, locCase.myLives);
    // The fatal report is tied to the refusal in both directions: it appears for a plain 0 or
    // False just as for an exception, and must be absent whenever the binding lives.
    EXPECT_EQ(myErrors.myText.find("OnInit in client.py reported a fatal error!") != std::string::npos,
              !locCase.myLives);
    // Deleting null does nothing, so the refused cases need no check of their own.
    delete locBinding;
  }
}

TEST_F(ZavScriptTest, ClientEventsAndCommandsReachTheScript)
{
  WriteFile("python/helpers.py", "def Imported():\n    return 1\n");
  // The script holds one name of each kind the calls below must tell apart: its own functions, one
  // that raises, one imported from helpers, and an object that is callable without being a
  // function. Each call that gets through leaves an entry in calls.
  WriteFile("scripts/client.py", R"(
from helpers import Imported
import zav
calls = []
def OnUpdate():
    calls.append('update')
def Greet(name, count):
    calls.append((name, count))
def Fails():
    raise ValueError('no')
def OnCameraAtTarget(x, y, z):
    calls.append((x, y, z))
    return 0
def OnStartCameraSweepScript(flag):
    calls.append(('sweep', flag))
Callable = type('Callable', (), {'__call__': lambda self: calls.append('object')})()
)");
  Start();
  ZAVP_Python* locBinding = ZAVP_Python::Create();
  ASSERT_NE(locBinding, nullptr) << ZAVO_PythonC::GetLastErrorReport();
  EXPECT_EQ(locBinding->CallClientEvent("OnUpdate"), ZAVP_Python::EVENT_HANDLED);
  // The answer separates "no such function" from "function said no": a missing handler is
  // NOT_HANDLED, whereas one that raises, as Fails does on the next line, counts as handled with a
  // false answer.
  EXPECT_EQ(locBinding->CallClientEvent("OnMissing", "i", 3), ZAVP_Python::EVENT_NOT_HANDLED);
  EXPECT_EQ(locBinding->CallClientEvent("Fails"), ZAVP_Python::EVENT_HANDLED_FALSE);
  // The same function is reached by a second route, which adds a second 'update' to the list.
  // Unlike CallClientEvent, whose third answer marks a missing handler, this one answers only true
  // or false and logs the name it could not find.
  EXPECT_TRUE(locBinding->CallScriptedEvent("OnUpdate"));
  EXPECT_FALSE(locBinding->CallScriptedEvent("Nothing"));
  EXPECT_NE(myErrors.myText.find("No python function called Nothing"), std::string::npos);

  // The arguments are a tuple the test owns; RunCommand leaves that reference alone, so it is
  // released here after the call.
  PyObject* locArgs = Py_BuildValue("(si)", "hi", 2);
  EXPECT_TRUE(locBinding->RunCommand("Greet", locArgs));
  Py_DECREF(locArgs);
  // Only the script's own functions: not an imported one, not another callable.
  EXPECT_FALSE(locBinding->RunCommand("Imported", nullptr));
  EXPECT_FALSE(locBinding->RunCommand("Callable", nullptr));
  EXPECT_FALSE(locBinding->RunCommand("Nothing", nullptr));
  // The function exists and is the script's own, but its exception makes the command fail.
  EXPECT_FALSE(locBinding->RunCommand("Fails", nullptr));
  // The same two values in a list instead of a tuple are refused before Greet runs, which is why
  // ('hi', 2) stands only once in the final list.
  PyObject* locList = Py_BuildValue("[si]", "hi", 2);
  EXPECT_FALSE(locBinding->RunCommand("Greet", locList));
  Py_DECREF(locList);

  myErrors.myText.clear();
  // The handler runs and records the coordinates, then returns 0; that false answer is logged as a
  // failed call even though nothing was raised.
  locBinding->OnCameraAtTarget(KC_Vector3f(1.0f, 2.0f, 3.0f));
  EXPECT_NE(myErrors.myText.find("failed with call to function"), std::string::npos) << myErrors.myText;
  EXPECT_TRUE(locBinding->OnStartCameraSweepScript(true));
  // Failed calls must not leave a Python exception pending, since it would surface in whatever API
  // call comes next.
  EXPECT_FALSE(PyErr_Occurred());
  // The list is compared in order: one 'update' from CallClientEvent and one from
  // CallScriptedEvent, the single accepted Greet, the camera target as floats, and the sweep flag
  // as a real bool. No trace of Imported, Callable or the refused list may appear.
  EXPECT_TRUE(Run("import client\n"
                  "if client.calls != ['update', 'update', ('hi', 2), (1.0, 2.0, 3.0), ('sweep', True)]:\n"
                  "    raise ValueError(repr(client.calls))\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  delete locBinding;
}

TEST_F(ZavScriptTest, SoundVolumesFadeOnTheSilentEngineAndNamesAreChecked)
{
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  WriteFile("scripts/client.py", "import zav.player.sound as sound, csound\n");
  Start();
  ZAVP_Python* locBinding = ZAVP_Python::Create();
  ASSERT_NE(locBinding, nullptr) << ZAVO_PythonC::GetLastErrorReport();
  KS2_Engine::GetInstance()->SetApplicationVolume(2, 1.0f, 0.0f, true);
  // The clock is set by hand, so the fade depends on these numbers and not on how fast the test
  // runs.
  ks2test::SetTimes(100.0, 0.0f, 0.0f);
  ASSERT_TRUE(Run("import zav.player.sound as sound\nif sound.SetVolume('MUSIC', 0.5) is not True: raise ValueError"));
  ks2test::SetTimes(101.0, 0.0f, 0.0f);
  KS2_Engine::GetInstance()->Update();
  // One second in, the volume has gone from 1.0 half of the way to 0.5, that is 0.75.
  EXPECT_NEAR(KS2_Engine::GetApplicationVolume(2), 0.75f, 1e-5);
  ks2test::SetTimes(102.5, 0.0f, 0.0f);
  KS2_Engine::GetInstance()->Update();
  // The fade stops at its target: at the same 0.25 a second it would have reached 0.375 after 2.5
  // seconds.
  EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(2), 0.5f);
  // Names are matched with their case, so 'music' and 'Voice' are unknown although MUSIC and VOICE
  // are accepted spellings. The mute percentage is refused when out of range instead of being
  // clamped.
  struct { const char* myCall; const char* myError; } locCases[] = {
    {"sound.SetVolume('music', 0.5)", "Application id provided non existant (music)"},
    {"sound.GetVolume('Voice')", "Application id provided non existant (Voice)"},
    {"sound.AddTimedMute('VOICE', 1.0, 0.0, 140, 2.0, 0.0, 1.0)", "A timed mute is 0 to 100 percent, not 140"},
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myCall);
    EXPECT_FALSE(Run(std::string("import zav.player.sound as sound\n") + locCase.myCall));
    // The message is searched for inside the report, which may hold more text around it.
    EXPECT_NE(std::string(ZAVO_PythonC::GetLastErrorReport()).find(locCase.myError), std::string::npos)
      << ZAVO_PythonC::GetLastErrorReport();
  }
  // csound reads the volume that was set through zav.player.sound, so both modules work on the
  // same engine state.
  EXPECT_TRUE(Run("import csound\nif csound.GetVolume('MUSIC') != 0.5: raise ValueError"));
  // Only the music changes; a value above 1 counts as 1.
  for (int locId = 0; locId <= 5; ++locId)
    KS2_Engine::GetInstance()->SetApplicationVolume(locId, 0.9f, 0.0f, true);
  // A negative argument means "leave this one alone". Only the second is given here, and it lands
  // on id 2; the other five ids keep their 0.9.
  ASSERT_TRUE(Run("import zavp\nif zavp.SetSoundVolumes(-1.0, 0.3, -1.0, -1.0) is not True: raise ValueError"));
  const float locOnlyMusic[6] = {0.9f, 0.9f, 0.3f, 0.9f, 0.9f, 0.9f};
  for (int locId = 0; locId <= 5; ++locId)
    EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(locId), locOnlyMusic[locId]) << locId;
  ASSERT_TRUE(Run("import zavp\nzavp.SetSoundVolumes(0.1, -1.0, 2.0, 0.2)"));
  // The arguments do not follow the order of the ids: the first goes to id 0, the second to id 2,
  // the third to ids 3, 4 and 5, and the fourth to id 1. So 0.1 and 0.2 fill ids 0 and 1, id 2
  // keeps 0.3 from the call before because of its -1.0, and 2.0 becomes 1.0 on the last three.
  const float locAll[6] = {0.1f, 0.2f, 0.3f, 1.0f, 1.0f, 1.0f};
  for (int locId = 0; locId <= 5; ++locId)
    EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(locId), locAll[locId]) << locId;
  // A file that cannot be made into a sound answers False.
  EXPECT_TRUE(Run("import csound\nif csound.Play('nothing.wav') is not False: raise ValueError"));
  delete locBinding;
}

TEST_F(ZavScriptTest, PlayedScriptSoundsAreFreedWhenTheyStop)
{
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  ASSERT_TRUE(ks2test::WriteWav(myFolder.File("beep.wav"), 44100, 1, 0.05));
  WriteFile("scripts/client.py", "x = 1\n");
  Start();
  ZAVP_Python* locBinding = ZAVP_Python::Create();
  ASSERT_NE(locBinding, nullptr);
  KS2_Engine* locSound = KS2_Engine::GetInstance();
  // Play must answer the object True itself, not merely something truthy; on failure the raised
  // ValueError carries the number of the attempt.
  ASSERT_TRUE(Run("import csound\nfor i in range(3):\n    if csound.Play('beep.wav') is not True: raise ValueError(i)\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  // The test asks only that something is playing, not that all three sounds are counted, so it
  // does not depend on how many the engine keeps at once.
  const int locPlaying = locSound->Get3DSounds().Count();
  EXPECT_GE(locPlaying, 1);
  // Long after the 50 ms beeps ended, no sound is left behind.
  for (int i = 1; i <= 200 && locSound->Get3DSounds().Count() > 0; ++i)
  {
    ks2test::SetTimes(200.0 + i * 0.05, 0.0f, 0.05f);
    locSound->Update();
  }
  EXPECT_EQ(locSound->Get3DSounds().Count(), 0);
  delete locBinding;
}

TEST_F(ZavScriptTest, GuiLookupsRaiseThePageExceptionAndColoursCheckTheirComponents)
{
  WriteFile("scripts/client.py", "x = 1\n");
  Start();
  ZAVP_Python* locBinding = ZAVP_Python::Create();
  ASSERT_NE(locBinding, nullptr) << ZAVO_PythonC::GetLastErrorReport();
  PyObject* locColor = ZAVP_PythonGui::CreateColor(0x11223344u);
  ASSERT_NE(locColor, nullptr);
  // PyImport_AddModule lends its reference and setting the attribute takes a new one, so locColor
  // still belongs to the test and is released at the end. The script's c and locColor are the same
  // object, which lets the C++ side read back what the script changed.
  PyObject_SetAttrString(PyImport_AddModule("__main__"), "c", locColor);
  // expect_raise compares the text exactly, or only the exception type when the message is None. A
  // widget lookup on an unknown page raises the page's exception, because the page is what is
  // missing. A component outside 0 to 255 and a float have different messages, and a Color the
  // script makes itself, not through CreateColor, raises when its component is read.
  EXPECT_TRUE(Run(R"(
import zav.player, zav.player.gui as gui
def expect_raise(kind, message, action):
    try:
        action()
    except kind as error:
        if message is not None and str(error) != message:
            raise ValueError(str(error))
        return
    raise ValueError('nothing raised: %s' % message)
expect_raise(zav.player.UnknownGuiException, 'Found no gui named Nowhere', lambda: gui.FindGui('Nowhere'))
expect_raise(zav.player.UnknownGuiException, 'Found no gui named Nowhere', lambda: gui.FindWidget('Nowhere', 'w'))
expect_raise(zav.player.UnknownGuiException, None, lambda: gui.FindButton('Nowhere', 'b'))
if not issubclass(zav.player.UnknownButtonException, zav.player.UnknownWidgetException): raise ValueError('button')
if not issubclass(gui.UnknownTextLabelException, gui.UnknownWidgetException): raise ValueError('label')
if (c.A, c.R, c.G, c.B) != (0x11, 0x22, 0x33, 0x44): raise ValueError('components')
def set_r(value): c.R = value
message = "The individual components of an int should be int's in the 0-255 range. Value was %d."
expect_raise(TypeError, message % 256, lambda: set_r(256))
expect_raise(TypeError, message % -1, lambda: set_r(-1))
expect_raise(TypeError, "The individual components of an int should be int's in the 0-255 range. Got a float.",
             lambda: set_r(1.5))
c.R = 255
if (c.A, c.R, c.G, c.B) != (0x11, 0xFF, 0x33, 0x44): raise ValueError('one component')
expect_raise(RuntimeError, None, lambda: gui.Color().R)
states = (gui.WIDGETSTATUS_ENABLED, gui.WIDGETSTATUS_DISABLED, gui.WIDGETSTATUS_HIDDEN)
if states != (0, 1, 2): raise ValueError(repr(states))
)")) << ZAVO_PythonC::GetLastErrorReport();
  uint32_t locValue = 0;
  EXPECT_TRUE(ZAVP_PythonGui::GetColor(locColor, locValue));
  // The components run from A in the highest byte down to B in the lowest. Setting R to 255
  // replaces only 0x22, so 0x11223344 becomes 0x11FF3344, and the rejected values have left
  // nothing behind.
  EXPECT_EQ(locValue, 0x11FF3344u);
  Py_DECREF(locColor);
  delete locBinding;
}

TEST_F(ZavScriptTest, TheCameraModuleDrivesTheScriptCamera)
{
  // Double underscores make Python store these fields as _Position__x and so on, which is the
  // spelling the script below has to use when it takes a returned position apart.
  WriteFile("python/position.py", "class Position:\n    def __init__(self, x, y, z):\n"
                                  "        self.__x = x\n        self.__y = y\n        self.__z = z\n");
  WriteFile("scripts/client.py", "x = 1\n");
  Start();
  ZAVP_Python* locBinding = ZAVP_Python::Create();
  ASSERT_NE(locBinding, nullptr) << ZAVO_PythonC::GetLastErrorReport();
  // Without the client's script camera every call raises.
  EXPECT_FALSE(Run("import ccamera\nccamera.IsActive()"));
  EXPECT_NE(std::string(ZAVO_PythonC::GetLastErrorReport()).find("Script camera not initialized."), std::string::npos);
  // The first script camera made is the process-wide one.
  ZAVP_ScriptCamera locCamera;
  // Checked first because the checks on locCamera below mean something only if the module's calls
  // really land on this object.
  ASSERT_EQ(ZAVP_ScriptCamera::GetInstance(), &locCamera);
  // The script walks through one hold of the camera: a camera type is refused before the grab,
  // accepted during it and refused again after the release. The angle given as 45.0 reads back in
  // radians, 45 * pi / 180 = 0.7853982. A plain tuple is not accepted as a position.
  EXPECT_TRUE(Run(R"(
import ccamera, zav.player.camera as camera
from zav.common.math import Vector3
from position import Position
class CameraType:
    myMinPosTurbulence = [Vector3(0.0, 0.0, 0.0)] * 5
    myMaxPosTurbulence = [Vector3(1.0, 1.0, 1.0)] * 5
    myMinRotTurbulence = [Vector3(0.0, 0.0, 0.0)] * 5
    myMaxRotTurbulence = [Position(0.5, 0.5, 0.5)] * 5
    myMinTurbulenceTime = [0.5] * 5
    myMaxTurbulenceTime = [1.5] * 5
    myMaxSpeed = 30.0
    myMaxAcceleration = 5.0
    myAngularElasticity = 1.0
    myAngularDrag = 0.5
    myPositionalElasticity = 2.0
    myPositionalDrag = 0.25
    myZoomElasticity = 3.0
    myZoomDrag = 0.75
    myCamOffset = Vector3(0.0, 2.0, -4.0)
def expect_raise(kind, message, action):
    try:
        action()
    except kind as error:
        if message is not None and str(error) != message:
            raise ValueError(str(error))
        return
    raise ValueError('nothing raised: %s' % message)
expect_raise(Exception, 'Call GrabCamera() before SetCameraType()', lambda: ccamera.SetCameraType(CameraType()))
if ccamera.IsActive(): raise ValueError('held before grab')
camera.GrabCamera(1, 2.35, 0.1)
if not camera.IsActive(): raise ValueError('not held')
if camera.SetCameraType(CameraType()) is not True: raise ValueError('type')
camera.GoToPositionNow(Vector3(10.0, 20.0, 30.0))
p = camera.GetPosition()
if (p._Position__x, p._Position__y, p._Position__z) != (10.0, 20.0, 30.0): raise ValueError('position')
camera.GoToPosition(Vector3(1.0, 2.0, 3.0), 4.0)
camera.ZoomToNow(45.0)
if abs(camera.GetFov() - 0.7853982) > 1e-6: raise ValueError('fov %r' % camera.GetFov())
camera.BankNow(0.25)
expect_raise(TypeError, None, lambda: camera.GoToPosition((1.0, 2.0, 3.0)))
expect_raise(TypeError, None, lambda: camera.LookAtPositionNow(Vector3(1.0, 2.0, 3.0)))
camera.ReleaseCamera(0)
if camera.IsActive(): raise ValueError('held after release')
expect_raise(Exception, 'Call GrabCamera() before SetCameraType()', lambda: camera.SetCameraType(CameraType()))
)")) << ZAVO_PythonC::GetLastErrorReport();
  // The type reached the camera's settings; the bank set before the release
  // is still there.
  EXPECT_FLOAT_EQ(locCamera.mySettings.myMaxSpeed, 30.0f);
  // Entry 4 is the last of the five, and it was given as a Position while the other lists hold
  // Vector3 objects, so whole lists are read and both kinds of vector work.
  EXPECT_FLOAT_EQ(locCamera.mySettings.myMaxRotTurbulence[4].y, 0.5f);
  EXPECT_FLOAT_EQ(locCamera.mySettings.myCamOffset.z, -4.0f);
  EXPECT_FLOAT_EQ(locCamera.myBank, 0.25f);
  // This grab passes no arguments, unlike the first one, so the border and aspect ratio checked
  // below are those of a plain grab.
  EXPECT_TRUE(Run("import ccamera\nfrom zav.common.math import Vector3\nccamera.GrabCamera()\n"
                  "ccamera.GoToPosition(Vector3(1.0, 2.0, 3.0), 4.0)\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  // The time is the move's delay: the go-to waits in the queue; the grab
  // started the bank at 0; the release took the bars away at once.
  ASSERT_EQ(locCamera.GetCommands().Count(), 1);
  EXPECT_EQ(locCamera.GetCommands()[0].myType, int(ZAVP_ScriptCamera::CMD_GOTO));
  EXPECT_FLOAT_EQ(locCamera.GetCommands()[0].myDelay, 4.0f);
  EXPECT_FLOAT_EQ(locCamera.GetCommands()[0].myZ, 3.0f);
  EXPECT_FLOAT_EQ(locCamera.myBank, 0.0f);
  EXPECT_FLOAT_EQ(locCamera.myBorderFraction, 0.0f);
  // 16 / 9 = 1.7777778.
  EXPECT_FLOAT_EQ(locCamera.myAspectRatio, 1.7777778f);
  delete locBinding;
}

TEST_F(ZavScriptTest, ScreenMessagesReachTheUIHandlerAsUtf16)
{
  WriteFile("scripts/client.py", "x = 1\n");
  Start();
  ZAVP_Python* locBinding = ZAVP_Python::Create();
  ASSERT_NE(locBinding, nullptr);
  // The handler pointer is still null here, and the call must turn that into a Python exception.
  EXPECT_FALSE(Run("import zavp\nzavp.PostScreenMessage('early')"));
  EXPECT_NE(std::string(ZAVO_PythonC::GetLastErrorReport()).find("UI handler not initialized."), std::string::npos);
  SYP_UIHandler locHandler;
  // The global points at a local object, so it has to be set back to null before locHandler goes
  // out of scope.
  ZAVP_Root::ourUIHandler = &locHandler;
  // The doubled backslashes leave the escapes for Python to decode. The last character lies above
  // U+FFFF and needs two UTF-16 units, so a conversion that handled one unit per character would
  // fail the comparison below.
  EXPECT_TRUE(Run("import zav.player\nzav.player.PostScreenMessage('\\u00dcbung \\u2713 \\U0001F600')"))
    << ZAVO_PythonC::GetLastErrorReport();
  EXPECT_TRUE(Run("import zav.player\nif zav.player.ShowMessageBox('a', 'b', 'c', 'd', 1) is not True: raise ValueError"));
  ZAVP_Root::ourUIHandler = nullptr;
  // Only the posted text is queued as a screen message; the message box answered True without
  // adding one.
  ASSERT_EQ(locHandler.GetScreenMessages().Count(), 1);
  const SYP_UIHandler::ScreenMessage& locMessage = locHandler.GetScreenMessages()[0];
  EXPECT_TRUE(locMessage.myText == KC_Str<KC_LocChar>(u"\u00dcbung \u2713 \U0001F600"));
  // The script passed nothing but the text, so the type 1 and the 10 seconds are the defaults.
  EXPECT_EQ(locMessage.myType, 1);
  EXPECT_FLOAT_EQ(locMessage.mySeconds, 10.0f);
  delete locBinding;
}

TEST_F(ZavScriptTest, PydebugoutConsoleSendsScriptOutputToThePlayerModule)
{
  // sys.stdout is a module here, so its __name__ tells where the output goes: "console" moves it
  // to zav.player, while "log" leaves it with zav.common.
  struct { const char* myValue; const char* myStream; } locCases[] = {
    {"console", "zav.player"},
    {"log", "zav.common"},
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myValue);
    ASSERT_TRUE(KC_CommandLine::Create("game"));
    // The option has to be set before the binding is created, since that is when the streams are
    // chosen.
    ASSERT_TRUE(KC_CommandLine::AddOption("pydebugout", locCase.myValue));
    WriteFile("scripts/client.py", "x = 1\n");
    Start();
    ZAVP_Python* locBinding = ZAVP_Python::Create();
    ASSERT_NE(locBinding, nullptr);
    // Both streams must be the same object, and the print shows that the module can really be
    // written to.
    EXPECT_TRUE(Run(std::string("import sys\nif sys.stdout.__name__ != '") + locCase.myStream +
                    "' or sys.stderr is not sys.stdout: raise ValueError(sys.stdout.__name__)\nprint('shown')"))
      << ZAVO_PythonC::GetLastErrorReport();
    delete locBinding;
    // The next case starts from the common layer's streams again.
    ASSERT_TRUE(Run("import sys, zav.common\nsys.stdout = sys.stderr = zav.common\n"));
    KC_CommandLine::Destroy();
  }
}

TEST_F(ZavScriptTest, InstancesOfTheMissionGiveTheirPositionAndRadius)
{
  SycoMissionFixture locFixture;
  ASSERT_TRUE(locFixture.Build(myFolder.Path()));
  const std::string locMap = myFolder.Path() + "/maps/testmap";
  ASSERT_EQ(chdir(locMap.c_str()), 0);
  // The directory and the role manager are up before the mission is read and are taken down in the
  // opposite order after it is gone.
  ASSERT_TRUE(SYCO_Directory::Create(locFixture.myGameData.c_str()));
  ASSERT_TRUE(ZAVO_RoleManager::Create());
  {
    // The inner scope ends the mission and its statistics before the role manager and the
    // directory are destroyed.
    SYCO_MissionStats locStats;
    SYCO_MissionInfo locMission(&locStats);
    ASSERT_TRUE(locMission.Init(locFixture.myMission.c_str()));
    WriteFile("python/position.py", "class Position:\n    def __init__(self, x, y, z):\n"
                                    "        self.__x = x\n        self.__y = y\n        self.__z = z\n");
    WriteFile("scripts/client.py", "x = 1\n");
    Start();
    ZAVP_Python* locBinding = ZAVP_Python::Create();
    ASSERT_NE(locBinding, nullptr) << ZAVO_PythonC::GetLastErrorReport();
    // No mission yet: no instance.
    EXPECT_FALSE(Run("import zavp\nzavp.GetInstancePosition('bridge1')"));
    ZAVP_Root::ourMission = &locMission;
    // "bridge1" is a placed prop of the single-player data at (500, 125, 600).
    EXPECT_TRUE(Run(R"(
import zavp
p = zavp.GetInstancePosition('bridge1')
if (p._Position__x, p._Position__y, p._Position__z) != (500.0, 125.0, 600.0): raise ValueError('position')
if zavp.GetInstanceRadius('bridge1') != 0.0: raise ValueError('a placed prop has no radius')
try:
    zavp.GetInstanceRadius('nowhere')
    raise ValueError('unknown instance')
except Exception as error:
    if str(error) != 'No such instance nowhere. Check your velm.': raise
)")) << ZAVO_PythonC::GetLastErrorReport();
    // The mission is a local object, so the global pointer is cleared before the scope ends.
    ZAVP_Root::ourMission = nullptr;
    delete locBinding;
    // The interpreter is shut down while the mission, the role manager and the directory still
    // exist.
    ZAVO_PythonC::Shutdown();
  }
  ZAVO_RoleManager::Destroy();
  SYCO_Directory::Destroy();
}

namespace
{
  // A client mover that counts its spring-vehicle calls.
  class CountingMover : public ZAVP_PythonMover
  {
  public:
    // The call is recorded before it is answered, and the answer depends on the first number. The
    // script can thus be seen to receive the mover's own result: (3, 4) gives True and (0, 5)
    // gives False, with both on record.
    bool InitSpringVehicle(int aFirst, int aSecond) override
    {
      myInits.push_back({aFirst, aSecond});
      return aFirst > 0;
    }
    void UpdatePhysVehicle() override { ++mySteps; }

    std::vector<std::pair<int, int>> myInits;
    int mySteps = 0;
  };
}

TEST_F(ZavScriptTest, ScriptMoversDriveTheClientMoverTheyAreLent)
{
  // Check evaluates a call given as text and turns the outcome into one string, either the repr of
  // the result or "raises Type: message", so that a table can hold results and exceptions alike.
  // It runs inside client.py, where truck and zav are known.
  WriteFile("scripts/client.py", R"(
import zav.player
class Truck(zav.player.MoverBase):
    pass
truck = Truck()
def Check(call, expected):
    try:
        got = repr(eval(call))
    except Exception as error:
        got = 'raises %s: %s' % (type(error).__name__, error)
    if got != expected:
        raise ValueError('%s gave %s, not %s' % (call, got, expected))
)");
  Start();
  ZAVP_Python* locBinding = ZAVP_Python::Create();
  ASSERT_NE(locBinding, nullptr) << ZAVO_PythonC::GetLastErrorReport();
  // This is a new reference and is released at the end of the test.
  PyObject* locTruck = PyObject_GetAttrString(locBinding->GetClientModule(), "truck");
  ASSERT_NE(locTruck, nullptr);
  // Not yet lent: the calls raise instead of reaching a mover.
  const char* const locUnlent[][2] = {
    {"truck.InitSpringVehicle(1, 2)", "raises RuntimeError: MoverBase has no client mover"},
    {"truck.UpdatePhysVehicle()", "raises RuntimeError: MoverBase has no client mover"},
    {"'Player side Mover baseobject' == zav.player.MoverBase.__doc__", "True"},
  };
  for (const auto& locCase : locUnlent)
    EXPECT_TRUE(Run(std::string("import client\nclient.Check(r'''") + locCase[0] + "''', r'''" + locCase[1] +
                    "''')\n"))
      << ZAVO_PythonC::GetLastErrorReport();

  CountingMover locMover;
  // The script object only borrows the mover, so locMover must stay alive until the loan is ended
  // with null further down.
  ASSERT_TRUE(ZAVP_Python::SetScriptMover(locTruck, &locMover));
  // Wrong arguments raise before the mover is reached. UpdatePhysVehicle returns nothing in C++,
  // but the script gets True.
  const char* const locLent[][2] = {
    {"truck.InitSpringVehicle(3, 4)", "True"},
    {"truck.InitSpringVehicle(0, 5)", "False"},
    {"truck.InitSpringVehicle(3)", "raises TypeError: function takes exactly 2 arguments (1 given)"},
    {"truck.InitSpringVehicle(3, 'a')", "raises TypeError: 'str' object cannot be interpreted as an integer"},
    {"truck.UpdatePhysVehicle()", "True"},
    {"truck.UpdatePhysVehicle()", "True"},
  };
  for (const auto& locCase : locLent)
    EXPECT_TRUE(Run(std::string("import client\nclient.Check(r'''") + locCase[0] + "''', r'''" + locCase[1] +
                    "''')\n"))
      << ZAVO_PythonC::GetLastErrorReport();
  // Only the two well-formed calls arrive; the one with a missing argument and the one with a
  // string leave no entry.
  EXPECT_EQ(locMover.myInits, (std::vector<std::pair<int, int>>{{3, 4}, {0, 5}}));
  EXPECT_EQ(locMover.mySteps, 2);

  // Only a MoverBase borrows a mover; taking it back ends the calls.
  PyObject* locModule = locBinding->GetClientModule();
  // The module is a valid Python object of the wrong type, and the next line passes none at all;
  // both are refused with false.
  EXPECT_FALSE(ZAVP_Python::SetScriptMover(locModule, &locMover));
  EXPECT_FALSE(ZAVP_Python::SetScriptMover(nullptr, &locMover));
  ASSERT_TRUE(ZAVP_Python::SetScriptMover(locTruck, nullptr));
  EXPECT_TRUE(Run("import client\nclient.Check('truck.UpdatePhysVehicle()', "
                  "\"raises RuntimeError: MoverBase has no client mover\")\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  // The count still stands at 2, so the refused call did not reach the mover.
  EXPECT_EQ(locMover.mySteps, 2);
  Py_DECREF(locTruck);
  delete locBinding;
}

TEST_F(ZavScriptTest, TheCameraModulesTimedMovesImpulsesAndPurgeReachTheScriptCamera)
{
  // This Position keeps its coordinates in one tuple, which lets the script compare a returned
  // rotation in a single step.
  WriteFile("python/position.py", "class Position:\n    def __init__(self, x, y, z):\n"
                                  "        self.v = (x, y, z)\n");
  WriteFile("scripts/client.py", "x = 1\n");
  Start();
  ZAVP_Python* locBinding = ZAVP_Python::Create();
  ASSERT_NE(locBinding, nullptr) << ZAVO_PythonC::GetLastErrorReport();
  ZAVP_ScriptCamera locCamera;
  // Nine calls, and each must answer True, including EnableFovOverride(2), which is accepted but
  // does not switch the override on. LookAngleNow takes effect at once, as GetRotation shows
  // without any camera update in between.
  EXPECT_TRUE(Run(R"(
import ccamera as c
from zav.common.math import Vector3
answers = [c.GrabCamera(), c.EnableFovOverride(2), c.LookAngle(Vector3(0.5, 1.0, 0.0), 2.0), c.ZoomTo(0.9, 3.0),
           c.Bank(0.4, 1.5), c.VelocityImpulse(Vector3(1.0, 2.0, 3.0), 4.0), c.ZoomImpulse(0.2, 0.3),
           c.RotationImpulse(Vector3(0.1, 0.2, 0.3), 0.5), c.BankImpulse(0.6, 0.7)]
if answers != [True] * 9: raise ValueError(repr(answers))
c.LookAngleNow(Vector3(0.25, 0.75, 0.0))
if c.GetRotation().v != (0.25, 0.75, 0.0): raise ValueError(repr(c.GetRotation().v))
)")) << ZAVO_PythonC::GetLastErrorReport();
  // "on" only for 1.
  EXPECT_FALSE(locCamera.myOverrideFov);
  // The timed look, zoom and bank wait in the queue with their delays and
  // values; the impulses went to the spring camera.
  const auto& locQueue = locCamera.GetCommands();
  // Of all the calls above only LookAngle, ZoomTo and Bank are queued, in the order they were
  // made. LookAngleNow leaves no command, and the impulses are kept in lists of their own.
  ASSERT_EQ(locQueue.Count(), 3);
  EXPECT_EQ(locQueue[0].myType, int(ZAVP_ScriptCamera::CMD_LOOK_ANGLE));
  EXPECT_FLOAT_EQ(locQueue[0].myDelay, 2.0f);
  EXPECT_FLOAT_EQ(locQueue[0].myY, 1.0f);
  EXPECT_EQ(locQueue[1].myType, int(ZAVP_ScriptCamera::CMD_ZOOM_TO));
  EXPECT_FLOAT_EQ(locQueue[1].myDelay, 3.0f);
  // The zoom and the bank carry a single number, kept in myValue, whereas the look keeps its
  // angles in the coordinate fields.
  EXPECT_FLOAT_EQ(locQueue[1].myValue, 0.9f);
  EXPECT_EQ(locQueue[2].myType, int(ZAVP_ScriptCamera::CMD_BANK_TO));
  EXPECT_FLOAT_EQ(locQueue[2].myDelay, 1.5f);
  EXPECT_FLOAT_EQ(locQueue[2].myValue, 0.4f);
  ASSERT_EQ(locCamera.myPositionImpulses.Count(), 1);
  EXPECT_FLOAT_EQ(locCamera.myPositionImpulses[0].myZ, 3.0f);
  // An impulse keeps its strength in the coordinates and its last argument in myTotal. The zoom
  // and bank impulses have just one strength, which sits in myX.
  EXPECT_FLOAT_EQ(locCamera.myPositionImpulses[0].myTotal, 4.0f);
  ASSERT_EQ(locCamera.myRotationImpulses.Count(), 1);
  EXPECT_FLOAT_EQ(locCamera.myRotationImpulses[0].myY, 0.2f);
  EXPECT_FLOAT_EQ(locCamera.myRotationImpulses[0].myTotal, 0.5f);
  ASSERT_EQ(locCamera.myZoomImpulses.Count(), 1);
  EXPECT_FLOAT_EQ(locCamera.myZoomImpulses[0].myX, 0.2f);
  EXPECT_FLOAT_EQ(locCamera.myZoomImpulses[0].myTotal, 0.3f);
  ASSERT_EQ(locCamera.myBankImpulses.Count(), 1);
  EXPECT_FLOAT_EQ(locCamera.myBankImpulses[0].myX, 0.6f);
  EXPECT_FLOAT_EQ(locCamera.myBankImpulses[0].myTotal, 0.7f);

  // A timed look at a position turns over that time; the override follows 1;
  // purging clears the targets and impulses.
  EXPECT_TRUE(Run("import ccamera as c\nfrom zav.common.math import Vector3\n"
                  "c.LookAtPosition(Vector3(100.0, 0.0, 0.0), 2.5)\nc.EnableFovOverride(1)\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  // The new look joins the three commands still waiting, so it is found at index 3.
  ASSERT_EQ(locCamera.GetCommands().Count(), 4);
  EXPECT_EQ(locCamera.GetCommands()[3].myType, int(ZAVP_ScriptCamera::CMD_LOOK_AT));
  EXPECT_FLOAT_EQ(locCamera.GetCommands()[3].myDelay, 2.5f);
  EXPECT_TRUE(locCamera.myOverrideFov);
  EXPECT_TRUE(Run("import ccamera\nif ccamera.PurgeCamera() is not True: raise ValueError('purge')\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  EXPECT_EQ(locCamera.GetCommands().Count(), 0);
  // Purging switches the field-of-view override off as well, besides emptying the queue and the
  // impulse lists.
  EXPECT_FALSE(locCamera.myOverrideFov);
  EXPECT_EQ(locCamera.myPositionImpulses.Count(), 0);
  EXPECT_EQ(locCamera.myBankImpulses.Count(), 0);
  delete locBinding;
}

// The client player's camera sweep behind its menus is the running client
// script's: a refusal (False) keeps the player's flag; the hook goes with
// the script.
TEST_F(ZavScriptTest, TheClientPlayersCameraSweepRunsTheClientScriptsHookWhileTheScriptRuns)
{
  // answer is a global read at each call, so the test can change the script's reply from outside
  // without loading it again.
  WriteFile("scripts/client.py", R"(
calls = []
answer = True
def OnStartCameraSweepScript(flag):
    calls.append(flag)
    return answer
)");
  Start();
  // Cleared first, so that a hook found after StartClient can only have been set by it.
  SYP_Player::ourHooks.myCameraSweepScript = nullptr;
  ASSERT_NE(ZAVP_Python::StartClient(), nullptr) << ZAVO_PythonC::GetLastErrorReport();
  bool (*locHook)(bool) = SYP_Player::ourHooks.myCameraSweepScript;
  ASSERT_NE(locHook, nullptr);
  EXPECT_TRUE(locHook(true));
  ASSERT_TRUE(Run("import client\nclient.answer = False\n")) << ZAVO_PythonC::GetLastErrorReport();
  // The script's False comes back through the hook as it is. The function did run, which is why
  // the list below holds both flags.
  EXPECT_FALSE(locHook(false));
  EXPECT_TRUE(Run("import client\n"
                  "if client.calls != [True, False]:\n"
                  "    raise ValueError(repr(client.calls))\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  ZAVP_Python::StopClient();
  EXPECT_EQ(SYP_Player::ourHooks.myCameraSweepScript, nullptr);
}

// The host's script command (in a local single-player game) calls the
// client script's function of that name; an unknown name fails; the hook
// goes with the script.
TEST_F(ZavScriptTest, TheHostsScriptCommandCallsTheClientScriptsFunctionWhileTheScriptRuns)
{
  WriteFile("scripts/client.py", R"(
calls = []
def OpenGate():
    calls.append("gate")
)");
  Start();
  // Starting from null shows that StartClient is what installs the hook.
  SYP_Player::ourMatchHooks.myRunScriptCommand = nullptr;
  ASSERT_NE(ZAVP_Python::StartClient(), nullptr) << ZAVO_PythonC::GetLastErrorReport();
  bool (*locHook)(const char*, char*, int) = SYP_Player::ourMatchHooks.myRunScriptCommand;
  ASSERT_NE(locHook, nullptr);
  // The buffer begins with text in it, so the empty string expected afterwards proves that the
  // hook wrote to it.
  char locOutput[8] = "stale";
  EXPECT_TRUE(locHook("OpenGate", locOutput, (int)sizeof(locOutput)));
  EXPECT_STREQ(locOutput, "");
  // No output buffer is given here, and the unknown name still comes back as a plain false.
  EXPECT_FALSE(locHook("NoSuchFunction", nullptr, 0));
  EXPECT_TRUE(Run("import client\n"
                  "if client.calls != ['gate']:\n"
                  "    raise ValueError(repr(client.calls))\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  // The copy in locHook is not used past this point; after the stop only the global is checked,
  // and it must be null again.
  ZAVP_Python::StopClient();
  EXPECT_EQ(SYP_Player::ourMatchHooks.myRunScriptCommand, nullptr);
}
