/*
 * Carries out hits on objects with a collision shape. OnHit finds the effect entry of the struck
 * material, then runs explosion, post effect, sound, decal and script in that order. Post effects
 * on an object with a transform are kept in myPostEffects and point back to it, so the destructor
 * has to detach them. Script commands reach bloom, war filter, clouds and buildings through the
 * pointers in SYP_HitServices, each of which may be null and is tested before use.
 */
#include "zavp_gameobject_static.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_matrix44.h"
#include "kc_misc.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "os_time.h"
#include "sy3d_rep.h"
#include "syp_hitservices.h"
#include "zavo_collisionobject.h"

#include <cmath>
#include <cstdio>
#include <cstring>

uint32_t ZAVP_GameObject_Static::ourNextObjectId = ZAVP_GameObject_Static::FIRST_OBJECT_ID;

namespace
{
  enum
  {
    MAX_SCRIPT_LINE = 512,
    // The %255s fields of the sscanf calls below rely on this size: 255 characters and the closing
    // zero. Change both together.
    MAX_SCRIPT_WORD = 256,
    IMPACT_SOUND_WARNING_MS = 30,
  };

  // The inverse of a placement whose rows 0 to 2 are orthonormal axes and
  // whose row 3 is the translation.
  KC_Matrix44 locInversePlacement(const KC_Matrix44& aMatrix)
  {
    // For orthonormal axes the transpose undoes the rotation; a placement with scale would not be
    // inverted by this.
    KC_Matrix44 locInverse = KC_Matrix44::Identity();
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        locInverse(r, c) = aMatrix(c, r);
    // The translation is turned into the object's axes and negated: with unturned axes, (10, 0, 5)
    // becomes (-10, 0, -5).
    for (int c = 0; c < 3; ++c)
      locInverse(3, c) =
        -(aMatrix(3, 0) * aMatrix(c, 0) + aMatrix(3, 1) * aMatrix(c, 1) + aMatrix(3, 2) * aMatrix(c, 2));
    return locInverse;
  }

  void locStartBloomFlash(const char* aLine)
  {
    if (!SYP_HitServices::ourBloom)
      return;
    char locCommand[MAX_SCRIPT_WORD];
    char locName[MAX_SCRIPT_WORD];
    char locSetup[MAX_SCRIPT_WORD];
    // These values stand for numbers the line leaves out, since sscanf writes only the fields it
    // could read. "StartBloomFlash Name 0.5" changes locA alone.
    float locA = 0.0f;
    float locB = 0.2f;
    float locC = 0.0f;
    float locD = 1.5f;
    const int locRead =
      sscanf(aLine, "%255s %255s %f %f %f %f %255s", locCommand, locName, &locA, &locB, &locC, &locD, locSetup);
    if (locRead < 2)
      return;
    // locSetup is filled only when all seven fields were read, so a shorter line passes null
    // instead of an unset buffer.
    SYP_HitServices::ourBloom->StartBloomFlash(locName, locA, locB, locC, locD, locRead == 7 ? locSetup : nullptr);
  }

  void locCreateRadiationArea(const char* aLine, const KC_Vector3f& aPosition)
  {
    if (!SYP_HitServices::ourWarFilter)
      return;
    char locCommand[MAX_SCRIPT_WORD];
    char locPreset[MAX_SCRIPT_WORD];
    if (sscanf(aLine, "%255s %255s", locCommand, locPreset) != 2)
      return;
    SYP_HitServices::ourWarFilter->AddArea(locPreset, aPosition);
    if (SYP_HitServices::ourClouds)
      SYP_HitServices::ourClouds->AddCloud(aPosition);
  }

  void locKillZone(const char* aLine, const KC_Vector3f& aPosition)
  {
    char locCommand[MAX_SCRIPT_WORD];
    float locInner = 0.0f;
    float locOuter = 200.0f;
    // The inner distance is required and the outer one optional: "KillZone 50" gives 50 and 200.
    if (sscanf(aLine, "%255s %f %f", locCommand, &locInner, &locOuter) < 2 || !SYP_HitServices::ourBuildings)
      return;
    // Keeps the search as wide as the inner zone: "KillZone 300" raises the outer distance from
    // 200 to 300.
    if (locOuter < locInner)
      locOuter = locInner;
    KC_GrowingArray<SYP_IHitBuilding*> locBuildings(0, 16);
    SYP_HitServices::ourBuildings->GetBuildingsInRadius(aPosition.x, aPosition.z, locOuter, locBuildings);
    for (int i = 0; i < locBuildings.Count(); ++i)
    {
      SYP_IHitBuilding* locBuilding = locBuildings[i];
      if (!locBuilding || !locBuilding->IsIntact())
        continue;
      // Distances are compared per axis, so both zones are squares around the hit. With an inner
      // distance of 50, a building 40 off on x and on z lies in the inner zone, though it is about
      // 57 away.
      const float locDx = fabsf(aPosition.x - locBuilding->GetBuildingPosition().x);
      const float locDz = fabsf(aPosition.z - locBuilding->GetBuildingPosition().z);
      if (locDx < locInner && locDz < locInner)
        locBuilding->ChangeBuildingVisualRep(3, 0);
      else if (locDx < locOuter && locDz < locOuter)
        locBuilding->ChangeBuildingVisualRep(2, 0);
    }
  }

  void locRunScriptLine(const char* aLine, const KC_Vector3f& aPosition)
  {
    char locWord[MAX_SCRIPT_WORD];
    // A line of blanks holds no word and ends here. Command names are compared without regard to
    // case, and an unknown one is ignored.
    if (sscanf(aLine, "%255s", locWord) != 1)
      return;
    if (KC_StrCmpNoCase(locWord, "StartBloomFlash") == 0)
      locStartBloomFlash(aLine);
    else if (KC_StrCmpNoCase(locWord, "CreateRadiationArea") == 0)
      locCreateRadiationArea(aLine, aPosition);
    else if (KC_StrCmpNoCase(locWord, "KillZone") == 0)
      locKillZone(aLine, aPosition);
  }
}

ZAVP_GameObject_Static::ZAVP_GameObject_Static(ZAVO_CollisionObject* aShape)
  : myPostEffects(0, 4), myCollisionObject(aShape), myPosition(0.0f, 0.0f, 0.0f), myObjectId(ourNextObjectId)
{
  myCollisionObject.SetPosition(myPosition);
  // The id was taken in the initialiser list, before this step. After 1999999 the counter returns
  // to 1000000, so ids repeat after 1,000,000 objects.
  ourNextObjectId = ourNextObjectId >= LAST_OBJECT_ID ? (uint32_t)FIRST_OBJECT_ID : ourNextObjectId + 1;
}

ZAVP_GameObject_Static::~ZAVP_GameObject_Static()
{
  // Decals are found by object id, so they must go before the id can be handed out again.
  if (SYP_HitServices::ourDecals)
    SYP_HitServices::ourDecals->RemoveOwnedDecals(myObjectId);
  DetachPostEffects();
}

// Only valid while no shape is set. It writes the position to both the collision instance and
// myPosition, which are stored separately.
void ZAVP_GameObject_Static::SetCollisionObject(ZAVO_CollisionObject* aShape, const KC_Vector3f& aPosition)
{
  KC_ASSERT_TEXT(myCollisionObject.GetObject() == nullptr, "myCollisionObject == 0");
  myCollisionObject.SetObject(aShape);
  myCollisionObject.SetPosition(aPosition);
  myPosition = aPosition;
  KC_ASSERT_TEXT(myCollisionObject.GetObject() != nullptr, "myCollisionObject != 0");
}

// The explosions are not deleted, only cut loose, so none keeps a pointer to a destroyed object.
// The list is emptied, which makes a second call harmless.
void ZAVP_GameObject_Static::DetachPostEffects()
{
  for (int i = 0; i < myPostEffects.Count(); ++i)
  {
    myPostEffects[i]->myOwner = nullptr;
    myPostEffects[i]->myDetachTime = KI_Time::ourCurrentTime;
  }
  myPostEffects.RemoveAll();
}

bool ZAVP_GameObject_Static::Init()
{
  return false;
}

// Replaces the whole instance, shape and placement together; myPosition keeps its value.
void ZAVP_GameObject_Static::SetCollisionInstance(const ZAVO_CollisionObject_Instance& anInstance)
{
  myCollisionObject = anInstance;
  KC_ASSERT_TEXT(myCollisionObject.GetObject() != nullptr, "myCollisionObject != 0");
}

float ZAVP_GameObject_Static::GetCollisionRadius() const
{
  const ZAVO_CollisionObject* locShape = myCollisionObject.GetObject();
  return locShape ? locShape->GetRadius() : 0.0f;
}

void ZAVP_GameObject_Static::GetCollisionCenter(KC_Vector3f& anOut) const
{
  ZAVO_CollisionObject* locShape = myCollisionObject.GetObject();
  if (locShape)
    locShape->GetCenter(anOut);
  else
    anOut = KC_Vector3f(0.0f, 0.0f, 0.0f);
}

bool ZAVP_GameObject_Static::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                                           KC_Vector3f& anOutNormal)
{
  return myCollisionObject.GetObject() && myCollisionObject.IntersectLine(aFrom, aTo, anOutPoint, anOutNormal);
}

// Category and reserved value play no part here; they are there for overrides that let some shots
// through. Without a shape the line misses and the out parameters stay untouched.
bool ZAVP_GameObject_Static::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                                           KC_Vector3f& anOutNormal, uint32_t& anOutMaterial, int, int)
{
  return myCollisionObject.GetObject() &&
         myCollisionObject.IntersectLine(aFrom, aTo, anOutPoint, anOutNormal, anOutMaterial);
}

bool ZAVP_GameObject_Static::TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int, int)
{
  return myCollisionObject.GetObject() && myCollisionObject.TestLine(aFrom, aTo);
}

// Without an entry for the material nothing is spawned and the result is 0. Otherwise the result
// is that of RunHitScript alone; a failed explosion or a missing sound does not change it.
int ZAVP_GameObject_Static::OnHit(const SYP_EffectSet* anEffectSet, const KC_Vector3f& aPosition,
                                  const KC_Vector3f& aFirstVector, const KC_Vector3f& aSecondVector,
                                  uint32_t aMaterial, SYP_IEffectContainer* aContainer)
{
  const SYP_EffectType* locEntry = anEffectSet ? anEffectSet->Find(aMaterial) : nullptr;
  if (!locEntry)
    return 0;
  SpawnHitExplosion(*locEntry, aPosition, aFirstVector, aSecondVector, aContainer);
  SpawnPostEffect(*locEntry, aPosition, aFirstVector, aSecondVector, aContainer);
  SpawnImpactSound(*locEntry, aPosition);
  SpawnShotDecal(*locEntry, aPosition, aFirstVector);
  return RunHitScript(*locEntry, aPosition) ? 1 : 0;
}

int ZAVP_GameObject_Static::OnHitAndDent(SY3D_Rep* aModel, const SYP_EffectSet* anEffectSet,
                                         const KC_Vector3f& aPosition, const KC_Vector3f& aFirstVector,
                                         const KC_Vector3f& aSecondVector, uint32_t aMaterial,
                                         SYP_IEffectContainer* aContainer)
{
  // The qualified call bypasses virtual dispatch, so an heir's OnHit can call this method without
  // recursing into itself.
  const int locResult = ZAVP_GameObject_Static::OnHit(anEffectSet, aPosition, aFirstVector, aSecondVector, aMaterial,
                                                      aContainer);
  const SYP_EffectType* locEntry = anEffectSet ? anEffectSet->Find(aMaterial) : nullptr;
  const float locRadius = locEntry ? locEntry->mySize * 0.5f : 0.0f;
  // Written as a negated comparison so that a NaN size also counts as no dent. A size of 3 gives a
  // radius of 1.5.
  if (!(locRadius > 0.0f))
    return locResult;
  return aModel && aModel->Dent(aPosition, locRadius) ? 1 : 0;
}

// Cuts the script into lines and runs them in order. The result is true even with no script or
// with unknown commands, so OnHit answers 1 once an entry is found.
bool ZAVP_GameObject_Static::RunHitScript(const SYP_EffectType& anEntry, const KC_Vector3f& aPosition)
{
  const char* locText = anEntry.myScript.GetString();
  if (!locText)
    return true;
  char locLine[MAX_SCRIPT_LINE];
  while (*locText)
  {
    const size_t locLength = strcspn(locText, "\r\n");
    // A line too long for any command is malformed and skipped.
    if (locLength > 0 && locLength < sizeof(locLine))
    {
      memcpy(locLine, locText, locLength);
      locLine[locLength] = 0;
      locRunScriptLine(locLine, aPosition);
    }
    locText += locLength;
    // Skips the whole run of line breaks, so "\r\n" pairs and empty lines yield no line of their
    // own. At the end of the text nothing is skipped and the loop stops on the closing zero.
    locText += strspn(locText, "\r\n");
  }
  return true;
}

bool ZAVP_GameObject_Static::SpawnHitExplosion(const SYP_EffectType& anEntry, const KC_Vector3f& aPosition,
                                               const KC_Vector3f& aFirstVector, const KC_Vector3f& aSecondVector,
                                               SYP_IEffectContainer* aContainer)
{
  uint32_t locEffect = 0;
  if (!aContainer || !anEntry.GetRandomExplosionEffect(locEffect))
    return false;
  SYP_Explosion* locExplosion = aContainer->CreateExplosion(aPosition, aFirstVector, aSecondVector, locEffect, false);
  if (!locExplosion)
    return false;
  return aContainer->AddEffect(locExplosion);
}

void ZAVP_GameObject_Static::SpawnPostEffect(const SYP_EffectType& anEntry, const KC_Vector3f& aPosition,
                                             const KC_Vector3f& aFirstVector, const KC_Vector3f& aSecondVector,
                                             SYP_IEffectContainer* aContainer)
{
  // The draw runs from 0 to 99 and must be below the chance: 25 passes for 0 to 24, 0 never passes
  // and 100 always does.
  const int locDraw = KC_Rand() % 100;
  if (!(anEntry.myPostEffectChance > locDraw) || !aContainer)
    return;
  uint32_t locEffect = 0;
  if (!anEntry.GetRandomPostEffect(locEffect))
    return;
  SYP_Explosion* locExplosion = aContainer->CreateExplosion(aPosition, aFirstVector, aSecondVector, locEffect, true);
  if (!locExplosion)
    return;
  if (const KC_Matrix44* locTransform = GetTransform())
  {
    myPostEffects.Add(locExplosion);
    // Makes the world placement relative to the object; multiplying it by the object's transform
    // gives the world placement back. The transform must have orthonormal axes for
    // locInversePlacement. Without a transform the effect keeps its world placement and gets no
    // owner.
    locExplosion->myPlacement = locExplosion->myPlacement * locInversePlacement(*locTransform);
    locExplosion->myOwner = this;
  }
  aContainer->AddEffect(locExplosion);
}

void ZAVP_GameObject_Static::SpawnImpactSound(const SYP_EffectType& anEntry, const KC_Vector3f& aPosition)
{
  const uint32_t locStart = OS_GetMilliseconds();
  uint32_t locSound = 0;
  if (SYP_HitServices::ourSound && anEntry.GetRandomSoundId(locSound))
    SYP_HitServices::ourSound->Play(locSound, aPosition);
  // The unsigned difference stays right when the millisecond counter wraps between the two
  // readings.
  const uint32_t locTaken = OS_GetMilliseconds() - locStart;
  if (locTaken > IMPACT_SOUND_WARNING_MS)
    KC_DEBUG("WARNING: ZAVP_GameObject_Static::SpawnImpactSound took %d milliseconds", (int)locTaken);
}
