/*
 * Keeps four sound names with their hashed ids and plays them through the sound engine's utility
 * layer. Init has to run first to set both. Two flags, shared by the press, select and release
 * methods, let one click make a single opening sound until the button is released.
 */
#include "kg_guisounds.h"

#include "kc_stringutils.h"
#include "ks2_engine.h"
#include "ks2_utility.h"

namespace
{
  bool locHasEngine()
  {
    return KS2_Engine::GetInstance() != nullptr;
  }
}

KG_GuiSounds::KG_GuiSounds() : myIds{0, 0, 0, 0}, myPressPlayedFlag(false), mySelectPlayedFlag(false)
{
}

KG_GuiSounds::~KG_GuiSounds()
{
  Release();
}

bool KG_GuiSounds::Init(const char* aPress, const char* aRelease, const char* aSelect, const char* aRefuse)
{
  const char* locNames[NUM_SOUNDS] = {aPress, aRelease, aSelect, aRefuse};
  for (int i = 0; i < NUM_SOUNDS; ++i)
    myNames[i] = locNames[i] ? locNames[i] : "";
  for (int i = 0; i < NUM_SOUNDS; ++i)
  {
    // The id is stored even without an engine, so Play can still register the sound later if one
    // exists by then.
    myIds[i] = int(KC_Adler32Hash(myNames[i].GetString()));
    if (locHasEngine() && !AddSound(myIds[i], myNames[i].GetString()))
      return false;
  }
  return true;
}

bool KG_GuiSounds::AddSound(int anId, const char* aName)
{
  if (!locHasEngine() || !aName || !aName[0])
    return true;
  return KS2_Utility::AddManagedSoundFile(anId, aName, 0);
}

void KG_GuiSounds::Play(int aSlot)
{
  if (!locHasEngine() || aSlot < 0 || aSlot >= NUM_SOUNDS)
    return;
  if (!KS2_Utility::IsManaged(myIds[aSlot]))
    KS2_Utility::AddManagedSoundFile(myIds[aSlot], myNames[aSlot].GetString(), 0);
  KS2_Utility::Play(myIds[aSlot]);
}

void KG_GuiSounds::PlayPress()
{
  if (!myPressPlayedFlag && !mySelectPlayedFlag)
    Play(SOUND_PRESS);
  // Set even when the sound was held back: a select followed by a press plays only the select
  // sound, yet the release is heard.
  myPressPlayedFlag = true;
}

void KG_GuiSounds::PlaySelect()
{
  if (!myPressPlayedFlag && !mySelectPlayedFlag)
    Play(SOUND_SELECT);
  mySelectPlayedFlag = true;
}

void KG_GuiSounds::OnButtonReleased()
{
  if (myPressPlayedFlag)
    Play(SOUND_RELEASE);
  myPressPlayedFlag = false;
  mySelectPlayedFlag = false;
}

void KG_GuiSounds::PlayRefuse()
{
  Play(SOUND_REFUSE);
}

void KG_GuiSounds::Release()
{
  if (!locHasEngine())
    return;
  for (int i = 0; i < NUM_SOUNDS; ++i)
  {
    if (myIds[i] != 0)
      KS2_Utility::DestroySound(myIds[i]);
  }
}
