/*
 * Turns a hit on a modelled object into a decal on that object's main object. SpawnShotDecal
 * builds a hit record from a position and a flight direction and passes it to SpawnImpactDecal,
 * which draws a decal description and a size and stretches the shot into a ray through the
 * surface. That ray goes to ourDecalSink when one is set, else to the 3D layer's decal manager.
 */
#include "zavp_gameobject_meshed.h"

#include "kr_mainobject.h"
#include "kr_templateobject.h"
#include "sy3d_decalmanager.h"
#include "sy3d_worldvariables.h"
#include "syco_random.h"
#include "syp_hitservices.h"

#include <cmath>

ZAVP_GameObject_Meshed::DecalSink* ZAVP_GameObject_Meshed::ourDecalSink = nullptr;

ZAVP_GameObject_Meshed::~ZAVP_GameObject_Meshed() {}

const char* ZAVP_GameObject_Meshed::GetSurfaceName() const
{
  const KR_MainObject* locObject = GetMainObject();
  const KR_TemplateObject* locTemplate = locObject ? locObject->GetTemplate() : nullptr;
  return locTemplate ? locTemplate->myName.GetString() : nullptr;
}

void ZAVP_GameObject_Meshed::SpawnImpactDecal(const HitRecord& aHit, const SYP_EffectType* anImpactKind)
{
  KR_MainObject* locObject = GetMainObject();
  if (!locObject || !anImpactKind)
    return;
  const SYP_EffectType::DecalInfo* locInfo = anImpactKind->GetRandomDecalInfo();
  if (!locInfo)
    return;
  const KC_Vector3f locDelta = aHit.myHitPoint - aHit.myOrigin;
  const float locLength2 = locDelta.x * locDelta.x + locDelta.y * locDelta.y + locDelta.z * locDelta.z;
  // A zero direction from SpawnShotDecal puts the origin on the hit point and ends here, before
  // the division by the length.
  if (locLength2 < MIN_DECAL_RAY_LENGTH2)
    return;
  // A shot 50 long gives 25 / 50 = 0.5, so the ray ends 25 units behind the hit point.
  const float locScale = (float)DECAL_RAY_EXTENSION / sqrtf(locLength2);
  const KC_Vector3f locRayEnd = aHit.myHitPoint + locDelta * locScale;
  const float locSize = locInfo->myMinSize + (locInfo->myMaxSize - locInfo->myMinSize) * SYCO_Random::GetFloat();
  const float locLifeTime = SY3D_WorldVariables::ourDecalLifeTimeMeshed;
  if (ourDecalSink)
  {
    ourDecalSink->CreateDecal(locObject, aHit.myOrigin, locRayEnd, locSize, locInfo->myDecalId, GetId(), locLifeTime,
                              GetDecalOption());
    return;
  }
  if (SY3D_DecalManager* locDecals = SY3D_DecalManager::GetInstance())
    locDecals->CreateDecal(locObject, aHit.myOrigin, locRayEnd, locSize, locInfo->myDecalId, GetId(), locLifeTime,
                           GetDecalOption() ? 1 : 0);
}

void ZAVP_GameObject_Meshed::SpawnShotDecal(const SYP_EffectType& anEntry, const KC_Vector3f& aPosition,
                                            const KC_Vector3f& aDirection)
{
  const HitRecord locHit = {aPosition - aDirection, aPosition};
  SpawnImpactDecal(locHit, &anEntry);
}
