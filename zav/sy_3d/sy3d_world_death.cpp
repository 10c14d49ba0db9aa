// Death effects: queued requests become death objects at a bounded rate,
// live for a time that shrinks with distance and physics detail, fade out
// and are dropped; and the alpha and distance gates of the reps' shadows.
#include "sy3d_world.h"

#include "kc_debug.h"
#include "kc_misc.h"
#include "ki_time.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "kr_view.h"
#include "sy3d_deatheffect.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_rep.h"
#include "sy3d_worldvariables.h"
#include "syco_map.h"

#include <algorithm>
#include <cmath>

// Requests wait as heap copies in myQueuedDeathEffects until UpdateDeathEffects hands them to
// CreateDeathObject, which settles lifetime, model and pose or start state and adds the result to
// myDeathEffects. UpdateDeathEffects also deletes objects whose time is up, while
// UpdateDeathObjects only fades and lists those in view. Both add myOverrideDeathEffectLifeTime to
// the stored end and compare with KI_Time::ourCurrentTime, so the two sums must stay alike. A
// death object owns its main object and parts.
SY3D_DeathObject::~SY3D_DeathObject()
{
  delete myMainObject;
  delete myParts;
}

void SY3D_World::SetDeathCamera(const KC_Vector3f* aPosition)
{
  myHasDeathCamera = aPosition != nullptr;
  if (aPosition)
    myDeathCamera = *aPosition;
}

namespace
{
  KR_MainObject::Pose* locPoseOf(const SY3D_CreateInstanceData& aRequest)
  {
    return static_cast<KR_MainObject::Pose*>(aRequest.myPose);
  }

  // A queued request owns its pose until the death object is made.
  void locReleasePose(SY3D_CreateInstanceData& aRequest)
  {
    KR_MainObject::DeletePose(locPoseOf(aRequest));
    aRequest.myPose = nullptr;
  }
}

// The request is only queued here; its lifetime is judged when it leaves the queue. The result is
// true on every path, so it does not tell whether an object will appear.
bool SY3D_World::CreateDeathEffect(const SY3D_CreateInstanceData& aRequest)
{
  if (!aRequest.myDeathInfo)
  {
    KC_ERROR("Called with NULL death effect information");
    return true;
  }
  // The queued copy takes a copy of the caller's pose, which stays the caller's.
  SY3D_CreateInstanceData* locCopy = new SY3D_CreateInstanceData(aRequest);
  // Replaces the pointer left by the copy constructor, because CreateDeathObject or
  // ClearDeathObjects later deletes this pose and must not touch the caller's.
  if (const KR_MainObject::Pose* locPose = locPoseOf(aRequest))
    locCopy->myPose = new KR_MainObject::Pose(*locPose);
  if (!myQueuedDeathEffects.Add(locCopy))
  {
    locReleasePose(*locCopy);
    delete locCopy;
  }
  return true;
}

// False means no effect is to be made, and aLifeTime is then left unwritten. myDeathInfo must not
// be null. Example: a life of 10 with a detail factor of 0.5 gives 5; a camera 650 units away
// gives s = 422500, so 360000 * 6.9444445e-7 = 0.25 of it is cut, and the remaining 3.75 is
// refused unless the mode is LIFE_FIXED.
bool SY3D_World::GetDeathEffectLifeTime(const SY3D_CreateInstanceData& aRequest, float& aLifeTime) const
{
  const SY3D_DeathEffectInfo& locInfo = *aRequest.myDeathInfo;
  const bool locFixed = aRequest.myLifeTimeMode == SY3D_CreateInstanceData::LIFE_FIXED;
  float locLife = locInfo.myLifeTime;
  if (!locFixed)
  {
    locLife *= myPhysicsDetailFactor;
    // An optional effect is dropped here, another is raised: 6 * 0.5 = 3 becomes 4. The raised
    // value has no slack, so shortening by distance then takes it under 4.
    if (locLife < 4.0f)
    {
      if (aRequest.myLifeTimeMode == SY3D_CreateInstanceData::LIFE_OPTIONAL)
        return false;
      locLife = 4.0f;
    }
  }
  if (myHasDeathCamera)
  {
    const KC_Vector3f locDelta =
      myDeathCamera - KC_Vector3f(aRequest.myMatrix(3, 0), aRequest.myMatrix(3, 1), aRequest.myMatrix(3, 2));
    const float s = locDelta.Length2();
    // Shortening starts at 250 units, whose square is 62500; the min stops the factor at about
    // zero instead of letting it turn negative.
    if (s > 62500.0f)
      locLife *= 1.0f - std::min(s - 62500.0f, 1440000.0f) * 6.9444445e-7f;
  }
  if (locLife < 4.0f && !locFixed)
    return false;
  const SY3D_GfxOptions* locOptions = GetGfxOptions();
  // Comes after the refusals, so it does not bring back a dropped effect, and it overrides fixed
  // lifetimes too.
  if (locOptions && bool(locOptions->myVeryLowQualityFlag))
    locLife = 4.0f;
  aLifeTime = locLife;
  return true;
}

namespace
{
  // A ragdoll faces away from the hit: forward against the hit direction,
  // right from the old up axis, up from the two.
  KC_Matrix33 locRagdollRotation(const KC_Matrix33& aRotation, float dx, float dz)
  {
    // The length checks below avoid a division by zero. For a hit along +x on an upright body,
    // forward is (-1, 0, 0), right (0, 0, 1) and up (0, 1, 0). Deriving up last keeps the rows
    // perpendicular when the old up axis leans.
    KC_Vector3f locForward(-dx, 0.0f, -dz);
    if (locForward.Length() > 0.0f)
      locForward = locForward * (1.0f / locForward.Length());
    KC_Vector3f locRight = aRotation.myYAxis.Cross(locForward);
    if (locRight.Length() > 0.0f)
      locRight = locRight * (1.0f / locRight.Length());
    KC_Vector3f locUp = locForward.Cross(locRight);
    if (locUp.Length() > 0.0f)
      locUp = locUp * (1.0f / locUp.Length());
    return KC_Matrix33(locRight, locUp, locForward);
  }

  // The state the death object starts in; for directional descriptions the
  // one of the side the hit came from (written into someDirectional), null
  // when that side has none.
  const char* locDeathState(const SY3D_DeathEffectInfo& anInfo, bool aGibFlag, bool aRagdollFlag,
                            const KC_Matrix44& aMatrix, float dx, float dz, char someDirectional[5])
  {
    if (anInfo.myHasRagdollFlag)
      return aGibFlag ? "BOGI" : (aRagdollFlag ? "BODE" : "BODS");
    if (!anInfo.myStatesDependOnHitDirectionFlag)
      return "STND";
    // Turns the hit direction into the body's own frame. With heading 0, a hit moving along -z
    // meets the front and gives v = 1, index 0; +x gives 1, +z gives 2 and -x gives 3. A zero
    // direction ends at 2.
    const float h = std::atan2(aMatrix(2, 0), aMatrix(2, 2));
    const float x = dx, y = -dz;
    const float u = x * std::cos(h) + y * std::sin(h);
    const float v = y * std::cos(h) - x * std::sin(h);
    const int locIndex = std::fabs(u) > std::fabs(v) ? (u > 0.0f ? 1 : 3) : (v > 0.0f ? 0 : 2);
    const uint32_t locId = uint32_t(anInfo.myStateIds[locIndex]);
    if (locId == 0)
      return nullptr;
    // The id holds four characters, lowest byte first. The fifth byte is the caller's zero and
    // ends the string, so the buffer must outlive the returned pointer.
    for (int b = 0; b < 4; ++b)
      someDirectional[b] = char((locId >> (8 * b)) & 0xFF);
    return someDirectional;
  }
}

bool SY3D_World::CreateDeathObject(SY3D_CreateInstanceData& aRequest)
{
  // The pose is released however the request ends.
  struct PoseRelease
  {
    SY3D_CreateInstanceData& myRequest;
    ~PoseRelease() { locReleasePose(myRequest); }
  } locPoseRelease{aRequest};
  float locLife = 0.0f;
  if (!aRequest.myDeathInfo || !GetDeathEffectLifeTime(aRequest, locLife))
    return true;
  const SY3D_DeathEffectInfo& locInfo = *aRequest.myDeathInfo;
  const bool locRagdoll = locInfo.myHasRagdollFlag && aRequest.myImpactStrength > 0.0f;
  // Only a ragdoll draws a random number; an even one gives a gib, provided a gib model is named.
  const bool locGib = locRagdoll && (KC_Rand() & 1) == 0 && locInfo.myGibModel.GetLength() > 0;
  SY3D_RenderErrorScope locErrors("ARTTEAM", locInfo.myFileName.GetString());
  KR_TemplateObject* locTemplate = nullptr;
  if (!LoadModel(locInfo.myFileName.GetString(), locTemplate))
    return false;

  float dx = aRequest.myImpactDirection.x, dz = aRequest.myImpactDirection.z;
  const float locLength = std::sqrt(dx * dx + dz * dz);
  if (locLength > 0.0f)
  {
    dx /= locLength;
    dz /= locLength;
  }
  KC_Matrix33 locRotation(KC_Vector3f(aRequest.myMatrix(0, 0), aRequest.myMatrix(0, 1), aRequest.myMatrix(0, 2)),
                          KC_Vector3f(aRequest.myMatrix(1, 0), aRequest.myMatrix(1, 1), aRequest.myMatrix(1, 2)),
                          KC_Vector3f(aRequest.myMatrix(2, 0), aRequest.myMatrix(2, 1), aRequest.myMatrix(2, 2)));
  const KC_Vector3f locPosition(aRequest.myMatrix(3, 0), aRequest.myMatrix(3, 1), aRequest.myMatrix(3, 2));
  if (locRagdoll)
    locRotation = locRagdollRotation(locRotation, dx, dz);
  KR_MainObject* locObject = BindModel(locTemplate, locPosition, locRotation);
  if (!locObject)
  {
    locTemplate->Release();
    return false;
  }

  // A body that does not fall as a ragdoll keeps the dying object's pose;
  // else the state: by hit direction for directional descriptions.
  bool locPosed = false;
  if (const KR_MainObject::Pose* locPose = locPoseOf(aRequest))
    if (!locRagdoll)
      locPosed = locObject->ApplyPose(*locPose);
  char locDirectional[5] = {0, 0, 0, 0, 0};
  // Uses the request's matrix rather than locRotation, so the side of the hit is judged by the
  // heading at death.
  const char* locState = locDeathState(locInfo, locGib, locRagdoll, aRequest.myMatrix, dx, dz, locDirectional);
  if (locState && !locPosed)
    locObject->SetStateAtTime(locState, 0.0f, -1, true);
  // The bit goes on the template's meshes, so other objects bound to this template see it as well.
  for (int i = 0; i < locTemplate->GetNumBones(); ++i)
    if (KR_Mesh* locMesh = locTemplate->GetBone(i).myMesh)
      locMesh->myFlags |= 0x800;
  locObject->Update(0);

  SY3D_DeathObject* locDeath = new SY3D_DeathObject();
  locDeath->myMainObject = locObject;
  const float locNow = KI_Time::ourCurrentTime;
  locDeath->myStartTime = locNow;
  locDeath->myFadeStartTime = locNow + locLife - 2.0f;
  locDeath->myEndTime = locNow + locLife;
  if (!(locTemplate->myFlags & TEMPLATE_KEEP_LODS))
    SetupObjectLod(locTemplate, locObject, ourAutolod.myDeathParticleScale, LOD_DEATH, 1.0f);
  locTemplate->Release();
  // Debris physics and the death sound belong to the client and the sound
  // engine, which are not here.
  myDeathEffects.Add(locDeath);
  return true;
}

void SY3D_World::UpdateDeathEffects()
{
  const float locNow = KI_Time::ourCurrentTime;
  for (int i = myDeathEffects.Count() - 1; i >= 0; --i)
    if (!(locNow < myDeathEffects[i]->myEndTime + myOverrideDeathEffectLifeTime))
    {
      delete myDeathEffects[i];
      myDeathEffects.RemoveCyclicAtIndex(i);
    }
  // A request uses up one of the frame's places even if it is refused or fails, since the result
  // is ignored and the request deleted either way.
  for (int n = 0; n < myMaxCreateDeathEffectPerFrame && myQueuedDeathEffects.Count() > 0; ++n)
  {
    SY3D_CreateInstanceData* locRequest = myQueuedDeathEffects[0];
    CreateDeathObject(*locRequest);
    myQueuedDeathEffects.RemoveCyclicAtIndex(0);
    delete locRequest;
  }
}

// Velocity is updated before position. A piece is held at least 0.5 above the ground: with ground
// 10 and p.y 10.3 it is put at 10.5, a fall of -4 becomes a rise of 2, and horizontal speed
// halves.
void SY3D_World::StepDeathPiece(KC_Vector3f& aPosition, KC_Vector3f& aVelocity, KC_Vector3f& anAngularVelocity,
                                float aGroundY, float aDt)
{
  aVelocity.x *= 1.0f - 0.01f * aDt;
  aVelocity.z *= 1.0f - 0.01f * aDt;
  anAngularVelocity *= 1.0f - 0.6f * aDt;
  aVelocity.y -= 9.81f * aDt;
  KC_Vector3f p = aPosition + aVelocity * aDt;
  if (aGroundY >= p.y - 0.5f)
  {
    aVelocity.y *= -0.5f;
    p.y = aGroundY + 0.5f;
    anAngularVelocity *= 0.8f;
    aVelocity.x *= 0.5f;
    aVelocity.z *= 0.5f;
  }
  aPosition = p;
}

void SY3D_World::UpdateDeathObjects()
{
  const float locNow = KI_Time::ourCurrentTime;
  for (int i = myDeathEffects.Count() - 1; i >= 0; --i)
  {
    SY3D_DeathObject* locDeath = myDeathEffects[i];
    const float locEnd = locDeath->myEndTime + myOverrideDeathEffectLifeTime;
    if (!(locNow < locEnd))
      continue;
    KR_MainObject* locObject = locDeath->myMainObject;
    if (!locObject || myMegamapMode || !locObject->IsInView(true))
      continue;
    if (locNow > locDeath->myFadeStartTime && locEnd > locDeath->myFadeStartTime)
    {
      // With the fade running from 8 to 10, time 9 gives 255 - 127 = 128. An override of 2 moves
      // the end to 12 and stretches the fade, giving 192.
      const int locAlpha =
        255 - int((locNow - locDeath->myFadeStartTime) / (locEnd - locDeath->myFadeStartTime) * 255.0f);
      locObject->SetAlpha(unsigned(std::clamp(locAlpha, 0, 255)), -1);
    }
    locObject->Update(1);
    myVisibleDeathObjects.Add(locObject);
  }
}

void SY3D_World::ClearDeathObjects()
{
  for (int i = myDeathEffects.Count() - 1; i >= 0; --i)
    delete myDeathEffects[i];
  myDeathEffects.RemoveAll();
  for (int i = myQueuedDeathEffects.Count() - 1; i >= 0; --i)
  {
    // Requests still queued never reached CreateDeathObject, so their poses have to be released
    // here.
    locReleasePose(*myQueuedDeathEffects[i]);
    delete myQueuedDeathEffects[i];
  }
  myQueuedDeathEffects.RemoveAll();
}

// Alpha 100 passes during a fade in either direction but not at rest, and 40 passes only with a
// positive fade speed.
bool SY3D_World::IsShadowAlphaEnough(const SY3D_Rep& aRep)
{
  const int locAlpha = aRep.GetAlpha();
  if (aRep.myFadeSpeed < 0.0f)
    return locAlpha >= 64;
  if (aRep.myFadeSpeed > 0.0f)
    return locAlpha >= 32;
  return locAlpha >= 196;
}

// Camera distance less the shadow's reach, not below zero. Without a view the camera counts as the
// origin.
float SY3D_World::GetShadowLightDistance(const KC_Vector3f& aPosition, float aRadius, const KC_Vector3f& aLight,
                                         const KC_Vector3f& aHorizontalLight, float aShadowLength) const
{
  const KC_Vector3f c = myView ? KC_Vector3f(myView->myCamera.myMatrix(3, 0), myView->myCamera.myMatrix(3, 1),
                                             myView->myCamera.myMatrix(3, 2))
                               : KC_Vector3f(0, 0, 0);
  const float e = c.x - aPosition.x, b = c.z - aPosition.z;
  const float locFlat = std::sqrt(e * e + b * b);
  // Cosine between the light's horizontal direction and the way to the camera, given a unit
  // aHorizontalLight. A light pointing away counts as 0, which leaves o at aShadowLength.
  float k = locFlat > 0.0f ? (aHorizontalLight.x * e + aHorizontalLight.z * b) / locFlat : 0.0f;
  if (k < 0.0f)
    k = 0.0f;
  float o = aShadowLength;
  const float locTop = aPosition.y + aRadius;
  if (k > 0.0f && aLight.y < 0.0f && locTop > 0.0f)
  {
    // Follows the light from the top down to height 0. Top 10 and light (0.6, -0.8, 0) give t =
    // 12.5 and a horizontal run of 7.5; with k = 1 that is the reach unless aShadowLength is
    // shorter.
    const float t = -locTop / aLight.y;
    const float locHitX = aPosition.x + aLight.x * t, locHitZ = aPosition.z + aLight.z * t;
    const float locHorizontal =
      std::sqrt((locHitX - aPosition.x) * (locHitX - aPosition.x) + (locHitZ - aPosition.z) * (locHitZ - aPosition.z));
    o = std::min(locHorizontal * k, aShadowLength);
  }
  o = std::max(o, aRadius);
  return std::max((c - aPosition).Length() - o, 0.0f);
}
