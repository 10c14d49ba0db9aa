// The four feedback sounds of the GUI and when each plays: press (buttons,
// check boxes), release (left button up after a press), list selection and
// refused input. They are managed sounds of the sound engine's utility layer
// under the hash of their file names; without a sound engine the set is silent.
#pragma once

#include "kc_string.h"

class KG_GuiSounds
{
public:
  enum
  {
    SOUND_PRESS = 0,
    SOUND_RELEASE = 1,
    SOUND_SELECT = 2,
    SOUND_REFUSE = 3,
    NUM_SOUNDS = 4
  };

  KG_GuiSounds();
  ~KG_GuiSounds();
  KG_GuiSounds(const KG_GuiSounds&) = delete;
  KG_GuiSounds& operator=(const KG_GuiSounds&) = delete;

  bool Init(const char* aPress, const char* aRelease, const char* aSelect, const char* aRefuse);
  bool AddSound(int anId, const char* aName);
  void Play(int aSlot);
  void PlayPress();
  void PlaySelect();
  void OnButtonReleased();
  void PlayRefuse();
  void Release();

  int GetId(int aSlot) const { return myIds[aSlot]; }
  const char* GetName(int aSlot) const { return myNames[aSlot].GetString(); }

private:
  KC_String myNames[NUM_SOUNDS];
  int myIds[NUM_SOUNDS];
  bool myPressPlayedFlag;
  bool mySelectPlayedFlag;
};
