/*
 * Plays voice lines through a single KS2_Sound and draws random files for it from sets. PlayRandom
 * of a set passes its choice to Play of the channel, which either drops the line or replaces the
 * old sound. A set keeps a plain pointer to the channel that made it, so the channel has to
 * outlive its use.
 */
#include "syp_unitfeedback.h"

#include "kc_debug.h"
#include "kc_misc.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "syp_uihandler.h"
#include "zavp_root.h"
#include "zek.h"

#include <new>

bool (*SYP_UnitFeedback::ourIsMessageShown)() = nullptr;

SYP_UnitFeedback::Set::~Set() { delete[] myFiles; }

bool SYP_UnitFeedback::Set::Init(const Zek* aList)
{
  myCount = aList ? aList->GetNumMembers() : 0;
  if (myCount <= 0)
  {
    myCount = 0;
    KC_DEBUG("DERAVIV: Warning, empty feedback set encountered...");
    return true;
  }
  myFiles = new (std::nothrow) KC_String[myCount];
  if (!myFiles)
  {
    myCount = 0;
    return false;
  }
  for (int i = 0; i < myCount; ++i)
  {
    const char* locValue = aList->GetMember(unsigned(i))->GetValue();
    myFiles[i] = locValue ? locValue : "";
  }
  return true;
}

const char* SYP_UnitFeedback::Set::GetRandom() const
{
  // Also keeps the modulo below from dividing by zero.
  if (myCount <= 0)
    return nullptr;
  return myFiles[KC_Rand() % myCount].c_str();
}

bool SYP_UnitFeedback::Set::PlayRandom()
{
  const char* locFile = GetRandom();
  if (!locFile || !myChannel)
    return true;
  return myChannel->Play(locFile, false);
}

void SYP_UnitFeedback::Set::Stop()
{
  if (myChannel)
    myChannel->Stop();
}

SYP_UnitFeedback::~SYP_UnitFeedback()
{
  if (mySound)
    if (KS2_Engine* locEngine = KS2_Engine::GetInstance())
      locEngine->DestroySound(mySound);
}

bool SYP_UnitFeedback::IsPlaying() const { return mySound && mySound->IsPlaying(); }

bool SYP_UnitFeedback::Play(const char* aFileName, bool aForceFlag)
{
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  if (!locEngine)
    return true;
  // These two checks come before aForceFlag is looked at, so even a forced line is dropped here.
  if (ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->IsInCutsceneMode())
    return true;
  if (ourIsMessageShown && ourIsMessageShown())
    return true;
  if (IsPlaying() && !aForceFlag)
    return true;
  if (mySound)
    locEngine->DestroySound(mySound);
  // On failure mySound becomes null, so the sound destroyed above is not used again.
  mySound = KS2_Engine::CreateSoundFromFile(aFileName, APPLICATION_ID, nullptr, 0);
  if (!mySound)
    return false;
  mySound->Play(false, 0.0f, 1);
  return true;
}

void SYP_UnitFeedback::Stop()
{
  if (IsPlaying())
    mySound->Stop();
}

SYP_UnitFeedback::Set* SYP_UnitFeedback::CreateSet(const Zek* aList)
{
  if (!aList || aList->GetNumMembers() <= 0)
    return nullptr;
  // The caller owns the returned set and has to delete it.
  Set* locSet = new Set(this);
  if (!locSet->Init(aList))
  {
    delete locSet;
    return nullptr;
  }
  return locSet;
}
