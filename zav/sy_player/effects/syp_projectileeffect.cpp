/*
 * Turns one projectile's Zek data and the hit-effect document into a loaded effect: Create builds
 * the object, then Init fills the hit-effect array, reads the flying sound and precaches the
 * models. Lookups and the model name check run before anything is precached here, so bad data
 * fails early. When Init fails, Create deletes the half-filled object, and its destructor frees
 * the effect types added so far. Lookups by material go through an effect set built over that same
 * array.
 */
#include "syp_projectileeffect.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "sy3d_world.h"
#include "zek.h"

#include <cstring>
#include <new>

namespace
{
  // Does not return null: a null node and a missing value both read as empty text, so results can
  // go straight into strcmp, the hash and the string member.
  const char* locText(const Zek* aNode, const char* aMember, int aReportMode)
  {
    const char* locValue = aNode ? aNode->GetMemberValue(aMember, aReportMode) : nullptr;
    return locValue ? locValue : "";
  }

  // Both options on, as every effect model is loaded; without a world there
  // is nothing to load into and nothing fails.
  bool locPrecache(const char* aFileName)
  {
    SY3D_World* locWorld = SY3D_World::GetInstance();
    return !locWorld || locWorld->PrecacheKRB(aFileName, true, true);
  }
}

// The base's number is the hash of the model file text, so projectiles with the same model file
// share it. myEffectSet takes the address of myHitEffects and is declared after it, which makes
// the array exist first.
SYP_ProjectileEffect::SYP_ProjectileEffect(const Zek* aProjectileData)
  : SYCO_Named<int>((int)KC_Adler32Hash(locText(aProjectileData, "myModelFile", 1))),
    myModelFile(locText(aProjectileData, "myModelFile", 2)),
    myPostHitTimeToLive(aProjectileData ? aProjectileData->GetMemberValueFloat("myPostHitTimeToLive") : 0.0f),
    myHitEffectSetIndex(-1), myHitEffects(10, 2), myData(aProjectileData), myEffectSet(&myHitEffects)
{
}

SYP_ProjectileEffect::~SYP_ProjectileEffect()
{
  // The array holds plain pointers owned by this object, so each effect type is deleted before the
  // array is emptied.
  for (int i = 0; i < myHitEffects.Count(); ++i)
    delete myHitEffects[i];
  myHitEffects.RemoveAll();
}

SYP_ProjectileEffect* SYP_ProjectileEffect::Create(const Zek* aProjectileData, const Zek* aHitEffects)
{
  if (!aProjectileData)
  {
    KC_ERROR("SYP_ProjectileEffect::Create(): no projectile data");
    return nullptr;
  }
  SYP_ProjectileEffect* locEffect = new (std::nothrow) SYP_ProjectileEffect(aProjectileData);
  if (locEffect && !locEffect->Init(aHitEffects))
  {
    delete locEffect;
    locEffect = nullptr;
  }
  return locEffect;
}

bool SYP_ProjectileEffect::Init(const Zek* aHitEffects)
{
  const char* locName = locText(myData, "myHitEffect", 1);
  const Zek* locSets = aHitEffects ? aHitEffects->GetMember("myHitEffects") : nullptr;
  const Zek* locChosen = nullptr;
  // There is no break on a match, so a later set of the same name replaces an earlier one: with
  // sets A, B, B and the name B, the index ends at 2.
  for (int i = 0; locSets && i < locSets->GetNumMembers(); ++i)
  {
    const Zek* locSet = locSets->GetMember((unsigned)i);
    if (locSet && strcmp(locText(locSet, "myName", 1), locName) == 0)
    {
      locChosen = locSet;
      myHitEffectSetIndex = i;
    }
  }
  if (!locChosen)
  {
    KC_ERROR("Could not find hiteffect set for %s", locName);
    return false;
  }

  const Zek* locTypes = locChosen->GetMember("myHitEffects");
  for (int i = 0; locTypes && i < locTypes->GetNumMembers(); ++i)
  {
    SYP_EffectType* locType = SYP_EffectType::Create(locTypes->GetMember((unsigned)i));
    // A type that could not be added is not in the array yet, so it is deleted here; those added
    // earlier are left to the destructor.
    if (!locType || !myHitEffects.Add(locType))
    {
      delete locType;
      KC_ERROR("Failed to Create Hit effect %d", i);
      return false;
    }
  }

  ReadFlyingSound();

  if (myModelFile.GetLength() == 0)
  {
    KC_ERROR("ARTTEAM: myModelFile not set for projectile used by hit effect: '%s'", locName);
    return false;
  }
  if (!locPrecache(myModelFile.GetString()))
  {
    KC_ERROR("Failed to pre cache zod %s", myModelFile.GetString());
    return false;
  }
  for (int i = 0; i < myHitEffects.Count(); ++i)
  {
    if (!PrecacheEffectType(myHitEffects[i]))
    {
      KC_ERROR("Failed to precache hit effect %d", i);
      return false;
    }
  }
  return true;
}

void SYP_ProjectileEffect::ReadFlyingSound()
{
  const Zek* locSource = myData ? myData->GetMember("mySoundSource", 2) : nullptr;
  if (!locSource)
    return;
  myFlyingSound.myBaseFrequency = locSource->GetMemberValueInt("myBaseFrequency", 2);
  const char* locSound = locText(locSource, "mySound", 2);
  // A missing name is stored as 0, the mark for no sound, rather than hashed.
  myFlyingSound.mySoundHash = locSound[0] ? KC_Adler32Hash(locSound) : 0;
  myFlyingSound.mySpeedShiftFlag = locSource->GetMemberValueInt("mySpeedShiftFlag", 2) != 0;
  myFlyingSound.myDopplerShiftFlag = locSource->GetMemberValueInt("myDopplerShiftFlag", 2) != 0;
}

const SYP_EffectType* SYP_ProjectileEffect::GetHitEffect(uint32_t aMaterial) const
{
  return myEffectSet.Find(aMaterial);
}

bool SYP_ProjectileEffect::PrecacheEffectType(const SYP_EffectType* anEffectType) const
{
  if (!anEffectType)
    return false;
  for (int i = 0; i < anEffectType->GetNumExplosionEffects(); ++i)
  {
    const SYP_EffectType::ModelEffect* locEffect = anEffectType->GetExplosionEffect(i);
    if (!locEffect || !locPrecache(locEffect->myFile.GetString()))
      return false;
  }
  for (int i = 0; i < anEffectType->GetNumPostEffects(); ++i)
  {
    const SYP_EffectType::ModelEffect* locEffect = anEffectType->GetPostEffect(i);
    if (!locEffect || !locPrecache(locEffect->myFile.GetString()))
      return false;
  }
  return true;
}
