// The script camera's console commands and variables. Every command acts on
// the process-wide script camera and does nothing without one; numbers are
// read in the C locale.
#include "zavp_scriptcamera.h"

#include "kc_numbertext.h"
#include "kc_stringutils.h"
#include "kr_console.h"
#include "sy3d_console.h"
#include "sy3d_render.h"
#include "syp_uihandler.h"
#include "syp_unitcontainer.h"
#include "zavp_root.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
  // Reads up to aMax numbers separated by blanks; the count read, or -1 when
  // a word is not a number.
  int locReadNumbers(const char* aText, float* someValuesOut, int aMax)
  {
    int locCount = 0;
    const char* p = aText;
    while (*p)
    {
      while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
      // Trailing blanks end up here, so they add no word; empty or blank text gives a count of 0,
      // not -1.
      if (!*p)
        break;
      const char* locStart = p;
      while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
        ++p;
      // Checked before parsing so nothing is written past someValuesOut. A surplus word fails the
      // whole read: "1 2 3 4" with aMax 3 gives -1, not 3.
      if (locCount >= aMax)
        return -1;
      // The length passed limits parsing to this one word, as the text is not cut at the blanks.
      // Values read before a bad word stay in the output, so callers go by the count.
      if (!KC_ParseDecimalFloat(locStart, size_t(p - locStart), &someValuesOut[locCount]))
        return -1;
      ++locCount;
    }
    return locCount;
  }

  // Exactly aCount numbers, and a script camera to give them to.
  ZAVP_ScriptCamera* locCameraWith(char* aBuffer, float* someValuesOut, int aCount)
  {
    ZAVP_ScriptCamera* locCamera = ZAVP_ScriptCamera::GetInstance();
    // Without a camera the text is not read at all. A null result means someValuesOut may be
    // partly or wholly unset, which is why callers touch their arrays only inside the if.
    const bool locOk = locCamera && locReadNumbers(aBuffer, someValuesOut, aCount) == aCount;
    // Cleared only after the read, because the buffer holds the arguments until then and the
    // command's answer afterwards.
    aBuffer[0] = 0;
    return locOk ? locCamera : nullptr;
  }

  bool locActivate(char* aBuffer)
  {
    aBuffer[0] = 0;
    // Grabs with borders off, hand-over on, real time off and enable on, so the borders stay a
    // separate choice made by ScriptCamActivateBorders.
    if (ZAVP_ScriptCamera* locCamera = ZAVP_ScriptCamera::GetInstance())
      locCamera->Grab(false, true, false, true);
    return true;
  }

  bool locDeactivate(char* aBuffer)
  {
    aBuffer[0] = 0;
    if (ZAVP_ScriptCamera* locCamera = ZAVP_ScriptCamera::GetInstance())
      locCamera->Release();
    return true;
  }

  bool locGoto(char* aBuffer)
  {
    float v[3];
    // The zero delay makes the move run at once instead of joining the command queue. A wrong
    // count of numbers leaves the camera alone, yet the command still returns true.
    if (ZAVP_ScriptCamera* locCamera = locCameraWith(aBuffer, v, 3))
      locCamera->GoTo(v[0], v[1], v[2], 0.0f);
    return true;
  }

  bool locLookat(char* aBuffer)
  {
    float v[3];
    if (ZAVP_ScriptCamera* locCamera = locCameraWith(aBuffer, v, 3))
      locCamera->LookAt(v[0], v[1], v[2], 0.0f);
    return true;
  }

  bool locLookAngle(char* aBuffer)
  {
    float v[2];
    // Takes pitch and heading in radians, with roll fixed at 0. The fourth argument is the delay.
    if (ZAVP_ScriptCamera* locCamera = locCameraWith(aBuffer, v, 2))
      locCamera->LookAngle(v[0], v[1], 0.0f, 0.0f);
    return true;
  }

  // A unit number and three offsets, or the unit number alone (offset 0);
  // nothing for a unit that does not exist.
  bool locUnitTarget(char* aBuffer, bool aLookFlag)
  {
    // The zeros serve as the offset when only a unit number is typed, since the read then fills
    // v[0] alone.
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ZAVP_ScriptCamera* locCamera = ZAVP_ScriptCamera::GetInstance();
    const int locCount = locReadNumbers(aBuffer, v, 4);
    aBuffer[0] = 0;
    // One or four numbers pass; two or three would be an incomplete offset. The comparison refuses
    // fractions: 12.5 becomes 12, and 12.0 differs from 12.5.
    if (!locCamera || (locCount != 1 && locCount != 4) || v[0] != float(int(v[0])))
      return true;
    const int locUnit = int(v[0]);
    // Looked up before the camera is told to follow, so a mistyped number leaves the present
    // follow target as it was.
    if (!SYP_UnitContainer::LookupUnit(locUnit))
      return true;
    if (aLookFlag)
      locCamera->LookAtUnit(locUnit, v[1], v[2], v[3]);
    else
      locCamera->GoToUnit(locUnit, v[1], v[2], v[3]);
    return true;
  }

  bool locGotoUnit(char* aBuffer) { return locUnitTarget(aBuffer, false); }
  bool locLookatUnit(char* aBuffer) { return locUnitTarget(aBuffer, true); }

  bool locFov(char* aBuffer)
  {
    float v[1];
    // The value is a field of view in degrees, unlike the radians of the look angle command.
    if (ZAVP_ScriptCamera* locCamera = locCameraWith(aBuffer, v, 1))
      locCamera->ZoomTo(v[0], 0.0f);
    return true;
  }

  bool locBank(char* aBuffer)
  {
    float v[1];
    if (ZAVP_ScriptCamera* locCamera = locCameraWith(aBuffer, v, 1))
      locCamera->BankTo(v[0], 0.0f);
    return true;
  }

  bool locVelocityImpulse(char* aBuffer)
  {
    float v[4];
    // All four numbers are required and are handed on in the order typed; there are no defaults
    // for missing ones.
    if (ZAVP_ScriptCamera* locCamera = locCameraWith(aBuffer, v, 4))
      locCamera->VelocityImpulse(v[0], v[1], v[2], v[3]);
    return true;
  }

  bool locRotationImpulse(char* aBuffer)
  {
    float v[4];
    if (ZAVP_ScriptCamera* locCamera = locCameraWith(aBuffer, v, 4))
      locCamera->RotationImpulse(v[0], v[1], v[2], v[3]);
    return true;
  }

  bool locZoomImpulse(char* aBuffer)
  {
    float v[2];
    if (ZAVP_ScriptCamera* locCamera = locCameraWith(aBuffer, v, 2))
      locCamera->ZoomImpulse(v[0], v[1]);
    return true;
  }

  bool locBankImpulse(char* aBuffer)
  {
    float v[2];
    if (ZAVP_ScriptCamera* locCamera = locCameraWith(aBuffer, v, 2))
      locCamera->BankImpulse(v[0], v[1]);
    return true;
  }

  bool locResetTurbulence(char* aBuffer)
  {
    aBuffer[0] = 0;
    if (ZAVP_ScriptCamera* locCamera = ZAVP_ScriptCamera::GetInstance())
      locCamera->ResetTurbulence();
    return true;
  }

  // A slot number 0 to 9; anything else answers with the usage and false.
  bool locSlotCommand(char* aBuffer, const char* aName, bool aStoreFlag)
  {
    float v[1];
    ZAVP_ScriptCamera* locCamera = ZAVP_ScriptCamera::GetInstance();
    // Read before either branch below overwrites the buffer that holds the slot number.
    const bool locRead = locReadNumbers(aBuffer, v, 1) == 1;
    if (!locCamera)
    {
      aBuffer[0] = 0;
      return true;
    }
    // A failed read is tested first, because v[0] is unset then. Slot 9 passes, while 10, -1 and
    // 2.5 get the usage text.
    if (!locRead || v[0] != float(int(v[0])) || v[0] < 0.0f || v[0] >= float(ZAVP_ScriptCamera::NUM_STORED_VIEWS))
    {
      // The usage text replaces the arguments in the same buffer, which therefore has to hold
      // KR_Console::BUFFER_SIZE characters.
      KC_SFormat(aBuffer, KR_Console::BUFFER_SIZE, "Usage: %s <slot 0-%d>", aName,
                 ZAVP_ScriptCamera::NUM_STORED_VIEWS - 1);
      return false;
    }
    aBuffer[0] = 0;
    // The outcome of storing or restoring becomes the command's own result, so false can also come
    // from a valid slot, with an empty answer.
    return aStoreFlag ? locCamera->StoreView(int(v[0])) : locCamera->RestoreView(int(v[0]));
  }

  bool locStore(char* aBuffer) { return locSlotCommand(aBuffer, "ScriptCamStore", true); }
  bool locRestore(char* aBuffer) { return locSlotCommand(aBuffer, "ScriptCamRestore", false); }

  bool locActivateBorders(char* aBuffer)
  {
    aBuffer[0] = 0;
    if (ZAVP_ScriptCamera* locCamera = ZAVP_ScriptCamera::GetInstance())
      locCamera->SetBordersOn(true);
    return true;
  }

  bool locDeactivateBorders(char* aBuffer)
  {
    aBuffer[0] = 0;
    if (ZAVP_ScriptCamera* locCamera = ZAVP_ScriptCamera::GetInstance())
    {
      // This only clears the flag that lets the borders slide out; the renderer's letterbox is a
      // separate state and is switched off directly below.
      locCamera->SetBordersOn(false);
      if (SY3D_Render::GetInstance())
        SY3D_Render::GetInstance()->SetLetterbox(false, 0.0f);
    }
    return true;
  }

  bool locDisableCutsceneMode(char* aBuffer)
  {
    aBuffer[0] = 0;
    // The camera is only a condition here; the work of ending the cutscene is done by the UI
    // handler.
    if (ZAVP_ScriptCamera::GetInstance() && ZAVP_Root::ourUIHandler)
      ZAVP_Root::ourUIHandler->EndCutscene();
    return true;
  }

  // Both registering and unregistering walk this table, so a command added here is also removed
  // again without further code.
  const struct
  {
    const char* myName;
    KR_ConsoleCallback myCallback;
  } locCommands[] = {
    {"ScriptCamActivate", locActivate},
    {"ScriptCamDeactivate", locDeactivate},
    {"ScriptCamGoto", locGoto},
    {"ScriptCamGotoUnit", locGotoUnit},
    {"ScriptCamLookat", locLookat},
    {"ScriptCamLookatUnit", locLookatUnit},
    {"ScriptCamLookAngle", locLookAngle},
    {"ScriptCamFov", locFov},
    {"ScriptCamBank", locBank},
    {"ScriptCamVelocityImpulse", locVelocityImpulse},
    {"ScriptCamRotationImpulse", locRotationImpulse},
    {"ScriptCamZoomImpulse", locZoomImpulse},
    {"ScriptCamBankImpulse", locBankImpulse},
    {"ScriptCamResetTurbulence", locResetTurbulence},
    {"ScriptCamRestore", locRestore},
    {"ScriptCamStore", locStore},
    {"ScriptCamActivateBorders", locActivateBorders},
    {"ScriptCamDeactivateBorders", locDeactivateBorders},
    {"ScriptCamDisableCutsceneMode", locDisableCutsceneMode},
  };

  // Order matters: each name is paired by index with the pointer in locFloats, so index 3 is
  // myAngularDrag in both. A new setting needs an entry in both arrays and a higher loop bound.
  const char* const locSettingsFloats[] = {"myMaxSpeed", "myMaxAcceleration", "myAngularElasticity", "myAngularDrag",
                                           "myPositionalElasticity", "myPositionalDrag", "myZoomElasticity",
                                           "myZoomDrag"};
  const char* const locTurbulenceTimes[] = {"myMinTurbulenceTime", "myMaxTurbulenceTime"};
  const char* const locTurbulenceVectors[] = {"myMinPosTurbulence", "myMaxPosTurbulence", "myMinRotTurbulence",
                                              "myMaxRotTurbulence"};

  // Calls aVisit(name, float pointer, vector pointer) for every variable.
  template <typename Visit>
  void locEachVariable(ZAVP_ScriptCamera& aCamera, Visit aVisit)
  {
    KR_ScriptCamera::Settings& s = aCamera.mySettings;
    float* const locFloats[] = {&s.myMaxSpeed, &s.myMaxAcceleration, &s.myAngularElasticity, &s.myAngularDrag,
                                &s.myPositionalElasticity, &s.myPositionalDrag, &s.myZoomElasticity, &s.myZoomDrag};
    // One buffer is reused for the built names, so a visitor may rely on its name only during the
    // call.
    char locName[96];
    for (int i = 0; i < 8; ++i)
    {
      KC_SFormat(locName, int(sizeof(locName)), "ScriptCam.mySettings.%s", locSettingsFloats[i]);
      aVisit(locName, locFloats[i], nullptr);
    }
    aVisit("ScriptCam.mySettings.myCamOffset", nullptr, &s.myCamOffset);
    aVisit("ScriptCam.AspectRatio", &aCamera.myAspectRatio, nullptr);
    // Each channel yields six variables, two times and four vectors, with the channel number
    // appended: channel 0 gives "ScriptCam.mySettings.myMinTurbulenceTime0".
    for (int c = 0; c < KR_ScriptCamera::TURBULENCE_CHANNELS; ++c)
    {
      float* const locTimes[] = {&s.myMinTurbulenceTime[c], &s.myMaxTurbulenceTime[c]};
      for (int i = 0; i < 2; ++i)
      {
        KC_SFormat(locName, int(sizeof(locName)), "ScriptCam.mySettings.%s%d", locTurbulenceTimes[i], c);
        aVisit(locName, locTimes[i], nullptr);
      }
      KC_Vector3f* const locVectors[] = {&s.myMinPosTurbulence[c], &s.myMaxPosTurbulence[c],
                                         &s.myMinRotTurbulence[c], &s.myMaxRotTurbulence[c]};
      for (int i = 0; i < 4; ++i)
      {
        KC_SFormat(locName, int(sizeof(locName)), "ScriptCam.mySettings.%s%d", locTurbulenceVectors[i], c);
        aVisit(locName, nullptr, locVectors[i]);
      }
    }
  }
}

void ZAVP_ScriptCamera::RegisterConsole()
{
  // A second call does nothing, so the entries are not added twice.
  if (myConsoleRegisteredFlag)
    return;
  myConsoleRegisteredFlag = true;
  for (const auto& locCommand : locCommands)
    SY3D_Console::AddCommand(locCommand.myName, locCommand.myCallback, 0, nullptr);
  // The console receives the addresses of this object's members, so UnregisterConsole has to run
  // before the camera is destroyed.
  SY3D_Console::AddBoolVariable("ScriptCam.InvertedLookat", &myInvertedLookat, 0);
  SY3D_Console::AddBoolVariable("ScriptCam.OverrideFov", &myOverrideFov, 0);
  locEachVariable(*this, [](const char* aName, float* aFloat, KC_Vector3f* aVector) {
    if (aFloat)
      SY3D_Console::AddFloatVariable(aName, aFloat, 0);
    else
      SY3D_Console::AddVector3Variable(aName, aVector, 0);
  });
}

void ZAVP_ScriptCamera::UnregisterConsole()
{
  // Makes the call harmless when nothing was registered or the entries are already gone; clearing
  // the flag allows registering again later.
  if (!myConsoleRegisteredFlag)
    return;
  myConsoleRegisteredFlag = false;
  for (const auto& locCommand : locCommands)
    SY3D_Console::Remove(locCommand.myName);
  SY3D_Console::Remove("ScriptCam.InvertedLookat");
  SY3D_Console::Remove("ScriptCam.OverrideFov");
  // Removal goes by name alone, so the visitor ignores both pointers.
  locEachVariable(*this, [](const char* aName, float*, KC_Vector3f*) { SY3D_Console::Remove(aName); });
}
