// The client side of the cinematics tests: a host with a camera, one
// selectable unit, a keyboard whose keys the test presses, a back buffer
// whose pixels change every read, and the screen messages it was shown; and
// the sound engine on the silent mixer for the audio recorder.
#pragma once

#include "kc_matrix33.h"
#include "ki_input.h"
#include "ki_inputdevice.h"
#include "ks2_milesengine.h"
#include "snd_mixer.h"
#include "za3d_cinematiccamerahost.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace cintest
{
class Host : public ZA3D_CinematicHost
{
public:
  enum { UNIT_ID = 17 };

  Host() : myKeyboard(KI_InputDevice::TYPE_KEYBOARD, 0, KI_Input::NUM_KEYBOARD_BUTTONS, KI_Input::NUM_SCAN_CODES)
  {
    Install(this);
  }
  ~Host() override { Install(nullptr); }

  void PostScreenMessage(const char* aText) override { myMessages.push_back(aText); }
  bool GetCamera(KC_Vector3f* aPositionOut, KC_Vector3f* aForwardOut, float* aFovOut) override
  {
    *aPositionOut = myCameraPosition;
    *aForwardOut = myCameraForward;
    *aFovOut = 1.0f;
    return true;
  }
  void SetCamera(const KC_Vector3f& aPosition, const KC_Matrix33& anOrientation, float, float, float) override
  {
    mySetPosition = aPosition;
    mySetOrientation = anOrientation;
  }
  bool GetUnitPosition(int aUnitId, KC_Vector3f* aPositionOut) override
  {
    if (aUnitId != UNIT_ID)
      return false;
    *aPositionOut = KC_Vector3f(50, 0, 50);
    return true;
  }
  int GetSelectedUnitCount() override { return mySelectedUnits; }
  int GetFirstSelectedUnitId() override { return UNIT_ID; }
  const KI_InputDevice* GetKeyboard() override { return &myKeyboard; }
  bool IsReplayPlaying(float* aStartOut) override
  {
    *aStartOut = myReplayStart;
    return myReplayFlag;
  }
  bool GetBackBufferSize(int* aWidthOut, int* aHeightOut) override
  {
    *aWidthOut = myWidth;
    *aHeightOut = myHeight;
    return true;
  }
  // Frame k: pixel i is a value of its own; each read is kept.
  bool ReadBackBuffer(uint32_t* somePixels) override
  {
    std::vector<uint32_t> locFrame(size_t(myWidth) * myHeight);
    for (size_t i = 0; i < locFrame.size(); ++i)
      locFrame[i] = 0xFF000000u | uint32_t(i * 2654435761u + myReads.size() * 40503u) >> 8;
    for (size_t i = 0; i < locFrame.size(); ++i)
      somePixels[i] = locFrame[i];
    myReads.push_back(locFrame);
    return true;
  }
  void SetCaptureFlag(bool anOnFlag) override { myCaptureFlag = anOnFlag; }
  void DrawLabel(const KC_Vector3f&, const char* aText) override { myLabels.push_back(aText); }

  // The key is down this frame and was not before.
  void Press(int aKey)
  {
    Release();
    myKeyboard.myButtons[aKey].myIsDown = true;
  }
  // The keys are down and were down before.
  void Hold(std::initializer_list<int> someKeys)
  {
    Release();
    for (int locKey : someKeys)
      myKeyboard.myButtons[locKey].myIsDown = myKeyboard.myButtons[locKey].myWasDown = true;
  }
  void Release()
  {
    for (uint32_t i = 0; i < myKeyboard.myNumButtons; ++i)
      myKeyboard.myButtons[i].myIsDown = myKeyboard.myButtons[i].myWasDown = false;
  }

  KI_InputDevice myKeyboard;
  std::vector<std::string> myMessages;
  std::vector<std::string> myLabels;
  KC_Vector3f myCameraPosition = KC_Vector3f(0, 0, 0);
  KC_Vector3f myCameraForward = KC_Vector3f(0, 0, 1);
  KC_Vector3f mySetPosition = KC_Vector3f(0, 0, 0);
  KC_Matrix33 mySetOrientation;
  int mySelectedUnits = 0;
  bool myReplayFlag = false;
  float myReplayStart = 0.0f;
  int myWidth = 8;
  int myHeight = 6;
  std::vector<std::vector<uint32_t>> myReads;
  bool myCaptureFlag = false;
};

class SoundEngine
{
public:
  SoundEngine()
  {
    SND_SetDriverKind("silent");
    EXPECT_TRUE(KS2_MilesEngine::Create("sound", 0, nullptr)) << SND_GetLastError();
    SND_SilentUseManualClock(true);
  }
  ~SoundEngine()
  {
    KS2_Engine::Destroy();
    SND_SilentUseManualClock(false);
    SND_SetDriverKind(nullptr);
  }
};
}
