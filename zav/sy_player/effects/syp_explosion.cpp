/*
 * Turns a hit, or a request for a cloud, into one placed model and steps it until its end time.
 * The factories construct the object and run the matching init, and hand back null if no model
 * came out of it. The init writes the local frame into myPlacement and gives the same axes to the
 * world for the prop. From then on Update moves and fades the model and returns false when it is
 * finished. An owner and its list refer to each other, so the destructor has to take the explosion
 * out of that list.
 */
#include "syp_explosion.h"

#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_matrix33.h"
#include "kc_misc.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_render.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "syp_physrep.h"
#include "za3d_speedtreeforest.h"
#include "zavp_gameobject_static.h"

#include <cmath>
#include <new>

namespace
{
  // Below this squared length the computed z axis gives no direction.
  const float locMinAxisLength2 = 1e-5f;

  // A random number from 0 to 1; callers subtract 0.5 to get an offset around zero.
  float locUniform()
  {
    return (float)KC_Rand() / (float)KC_RAND_MAX;
  }

  // The list of explosions an object keeps of those that follow it.
  struct OwnerAccess : ZAVP_GameObject_Static
  {
    // Naming the member through the derived struct passes the access check for a protected member.
    // The pointer to member still has the base's type, so it applies to any ZAVP_GameObject_Static
    // without a cast, and no OwnerAccess is ever created.
    static KC_GrowingArray<SYP_Explosion*>& PostEffects(ZAVP_GameObject_Static& anOwner)
    {
      return anOwner.*(&OwnerAccess::myPostEffects);
    }
  };

  KC_Matrix44 locFrame(const KC_Vector3f& anX, const KC_Vector3f& aY, const KC_Vector3f& aZ, const KC_Vector3f& aP)
  {
    // The axes are the first three rows and the position the last, so a local frame is multiplied
    // from the left: local * world.
    return KC_Matrix44(anX.x, anX.y, anX.z, 0.0f, aY.x, aY.y, aY.z, 0.0f, aZ.x, aZ.y, aZ.z, 0.0f, aP.x, aP.y, aP.z,
                       1.0f);
  }

  void locSendWind(const KC_Vector3f& aPosition, const SYP_EffectType::WindImpulse& aWind)
  {
    // Written as a negation so that a NaN time is refused along with 0 and negative ones.
    if (!(aWind.myTime > 0.0f))
      return;
    ZA3D_SpeedTreeWindSource locSource;
    locSource.myKind = ZA3D_SpeedTreeWindSource::KIND_SHOCKWAVE;
    locSource.myPosition = aPosition;
    locSource.myRadius = aWind.myRadius;
    locSource.myStrength = aWind.mySpeed;
    locSource.myLifetime = aWind.myTime;
    locSource.myExpandTime = aWind.myExpandTime;
    ZA3D_SpeedTree* locForest = ZA3D_SpeedTree::GetInstance();
    if (locForest && !SY3D_Render::IsVeryLowQuality())
      locForest->AddWindSource(locSource);
  }
}

SYP_Explosion::SYP_Explosion() : SYP_Explosion(nullptr, -1.0f, false) {}

// With the clock at 100 and a life of 4 the end is 104 and the fade starts at 102. A negative life
// stores the end as -1, which Update tests first, so the fade start computed from it is not used.
SYP_Explosion::SYP_Explosion(KG_GuiDrawer* aDrawer, float aTimeToLive, bool aFadeFlag)
  : myOwner(nullptr), myDetachTime(0.0f),
    myEndTime(aTimeToLive < 0.0f ? -1.0f : KI_Time::ourCurrentTime + aTimeToLive), myFadeFlag(aFadeFlag),
    myFadeStartTime(KI_Time::ourCurrentTime + aTimeToLive * 0.5f), myModel(nullptr), myDrawer(aDrawer),
    myPhysRep(nullptr), myPlacement(KC_Matrix44::Identity())
{
}

SYP_Explosion::~SYP_Explosion()
{
  // The debris was created on top of the model, so it goes before the model does.
  delete myPhysRep;
  myPhysRep = nullptr;
  delete myModel;
  myModel = nullptr;
  if (myOwner)
  {
    KC_GrowingArray<SYP_Explosion*>& locList = OwnerAccess::PostEffects(*myOwner);
    // Without this the owner's list would keep a pointer to a deleted explosion. The loop stops at
    // the first match, so the shift caused by the removal does not disturb it.
    for (int i = 0; i < locList.Count(); ++i)
    {
      if (locList[i] == this)
      {
        locList.RemoveAtIndex(i);
        break;
      }
    }
    myOwner = nullptr;
  }
}

bool SYP_Explosion::IsValidHitNormal(const KC_Vector3f& aNormal)
{
  for (int i = 0; i < 3; ++i)
  {
    // The comparison is negated because NaN fails both tests; written the other way round, NaN
    // would pass. Exactly MAX_HIT_NORMAL is still accepted.
    if (!(aNormal[i] >= -MAX_HIT_NORMAL && aNormal[i] <= MAX_HIT_NORMAL))
    {
      KC_ERROR("A hit normal (%g, %g, %g) lies beyond %g and is refused", aNormal.x, aNormal.y, aNormal.z,
               MAX_HIT_NORMAL);
      return false;
    }
  }
  return true;
}

SYP_Explosion* SYP_Explosion::CreateFromModelEffect(KG_GuiDrawer* aDrawer, const KC_Vector3f& aPosition,
                                                    const KC_Vector3f& aDirection, const KC_Vector3f& aNormal,
                                                    const SYP_EffectType::ModelEffect* anEffect, bool aFadeFlag)
{
  // Both refusals come before the allocation and before any wind is sent.
  if (!anEffect || !IsValidHitNormal(aNormal))
    return nullptr;
  SYP_Explosion* locExplosion = new (std::nothrow) SYP_Explosion(aDrawer, anEffect->myTimeToLive, aFadeFlag);
  // At this point the explosion has no owner, so deleting it touches no list.
  if (locExplosion && !locExplosion->InitFromModelEffect(aPosition, aDirection, aNormal, *anEffect))
  {
    delete locExplosion;
    locExplosion = nullptr;
  }
  return locExplosion;
}

SYP_Explosion* SYP_Explosion::CreateFromEffectId(KG_GuiDrawer* aDrawer, const KC_Vector3f& aPosition,
                                                 const KC_Vector3f& aDirection, const KC_Vector3f& aNormal,
                                                 uint32_t anEffectId, bool aFadeFlag)
{
  const SYP_EffectType::ModelEffect* locEffect = SYP_EffectType::FindModelEffect(anEffectId);
  if (!locEffect)
  {
    KC_ERROR("No model effect of id %u for an explosion", anEffectId);
    return nullptr;
  }
  return CreateFromModelEffect(aDrawer, aPosition, aDirection, aNormal, locEffect, aFadeFlag);
}

SYP_Explosion* SYP_Explosion::CreateCloud(KG_GuiDrawer* aDrawer, const char* aModelFile, const KC_Vector3f& aPosition,
                                          float aTimeToLive, float aYaw)
{
  SYP_Explosion* locExplosion = new (std::nothrow) SYP_Explosion(aDrawer, aTimeToLive, false);
  if (locExplosion && !locExplosion->InitCloud(aModelFile, aPosition, aYaw))
  {
    delete locExplosion;
    locExplosion = nullptr;
  }
  return locExplosion;
}

bool SYP_Explosion::InitFromModelEffect(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection,
                                        const KC_Vector3f& aNormal, const SYP_EffectType::ModelEffect& anEffect)
{
  // The wind needs no model and goes out first, so the trees are pushed even when the model cannot
  // be made afterwards.
  locSendWind(aPosition, anEffect.myWind);

  SY3D_ModelParamList locParams;
  locParams.ResetForExplosion();
  locParams.myModelName = anEffect.myFile.GetString();

  KC_Vector3f locX(1.0f, 0.0f, 0.0f), locY(0.0f, 1.0f, 0.0f), locZ(0.0f, 0.0f, 1.0f);
  bool locComputed = true;
  switch (anEffect.myImpactOrientation)
  {
  case SYP_EffectType::WORLD_Y_UP_RANDOM_ROT:
  {
    const float locU1 = locUniform();
    const float locU2 = locUniform();
    // A random horizontal z axis, with x as y cross z. Draws of 1 and 0.5 give z (0.5, 0, 0) and x
    // (0, 0, -0.5), which become unit length further down.
    locZ = KC_Vector3f(locU1 - 0.5f, 0.0f, locU2 - 0.5f);
    locX = locY.Cross(locZ);
    break;
  }
  case SYP_EffectType::HIT_ALIGNED_AND_DIRECTED:
    locY = aNormal;
    // z ends up as the part of the direction that lies in the hit surface. Normal (0, 1, 0) and
    // direction (1, -1, 0) give x (0, 0, -1) and z (1, 0, 0). A direction along the normal leaves
    // z at zero, and the world's axes are taken below.
    locX = aNormal.Cross(aDirection);
    locZ = locX.Cross(aNormal);
    break;
  case SYP_EffectType::HIT_ALIGNED_RANDOM_ROT:
  {
    const float locR0 = locUniform() - 0.5f;
    const float locR1 = locUniform() - 0.5f;
    const float locR2 = locUniform() - 0.5f;
    locY = aNormal;
    // The same construction with a random vector in place of the direction; only its part across
    // the normal has an effect.
    locX = aNormal.Cross(KC_Vector3f(locR0, locR1, locR2));
    locZ = locX.Cross(aNormal);
    break;
  }
  case SYP_EffectType::WORLD_ALIGNED:
    locComputed = false;
    break;
  default:
    KC_ERROR("An explosion of '%s' has the unknown orientation %d; the world's axes are taken",
             anEffect.myFile.GetString(), anEffect.myImpactOrientation);
    locComputed = false;
    break;
  }
  // In the computed cases z depends on the other axes, so a zero normal or a zero x shows up here
  // too. This must run before Normalize, which could make no direction out of such a vector.
  if (locComputed && locZ.Length2() < locMinAxisLength2)
    locComputed = false;
  if (locComputed)
  {
    locX.Normalize();
    locY.Normalize();
    locZ.Normalize();
  }
  else
  {
    locX = KC_Vector3f(1.0f, 0.0f, 0.0f);
    locY = KC_Vector3f(0.0f, 1.0f, 0.0f);
    locZ = KC_Vector3f(0.0f, 0.0f, 1.0f);
  }
  // This frame is in world space. UpdateAttached multiplies it by the owner's transform, so code
  // that sets myOwner must first bring it into the owner's frame.
  myPlacement = locFrame(locX, locY, locZ, aPosition);

  SY3D_World* locWorld = SY3D_World::GetInstance();
  myModel = locWorld ? locWorld->CreateProp(locParams, aPosition, KC_Matrix33(locX, locY, locZ)) : nullptr;
  if (!myModel)
    return false;
  // Debris is optional: the result is not checked, and the explosion counts as made without it.
  if (anEffect.myPhysFile.GetLength() > 0)
    myPhysRep = SYP_PhysRep::Create(anEffect.myPhysFile.GetString(), myModel);
  // The count test also keeps the modulo from dividing by zero. With 3 states a random 7 picks
  // index 1.
  if (anEffect.myRandomStates.Count() > 0)
    myModel->SetState(anEffect.myRandomStates[KC_Rand() % anEffect.myRandomStates.Count()].GetString(), -1.0f, true);
  return true;
}

bool SYP_Explosion::InitCloud(const char* aModelFile, const KC_Vector3f& aPosition, float aYaw)
{
  SY3D_ModelParamList locParams;
  locParams.ResetForExplosion();
  locParams.myModelName = aModelFile;
  const float locCos = cosf(aYaw);
  const float locSin = sinf(aYaw);
  // A yaw of 0 gives the world's axes; a quarter turn gives x (0, 0, -1) and z (1, 0, 0).
  const KC_Vector3f locX(locCos, 0.0f, -locSin), locY(0.0f, 1.0f, 0.0f), locZ(locSin, 0.0f, locCos);
  myPlacement = locFrame(locX, locY, locZ, aPosition);
  SY3D_World* locWorld = SY3D_World::GetInstance();
  myModel = locWorld && aModelFile ? locWorld->CreateProp(locParams, aPosition, KC_Matrix33(locX, locY, locZ))
                                   : nullptr;
  return myModel != nullptr;
}

bool SYP_Explosion::Update()
{
  if (myEndTime < 0.0f)
    return true;
  const float locNow = KI_Time::ourCurrentTime;
  // Most effects of a frame neither follow nor fade.
  if (!myOwner && !myFadeFlag)
    return locNow < myEndTime;
  return UpdateAttached(locNow);
}

bool SYP_Explosion::UpdateAttached(float aNow)
{
  const float locNow = aNow;
  if (myOwner && myModel)
  {
    // While the owner has no transform the model stays where it was last put.
    if (const KC_Matrix44* locWorld = myOwner->GetTransform())
    {
      const KC_Matrix44 locPlaced = myPlacement * *locWorld;
      myModel->SetPosition(locPlaced.GetTranslation());
      myModel->SetOrientation(locPlaced.GetMatrix33());
    }
  }
  if (myFadeFlag)
  {
    // Half the life time, because the fade starts midway: 2 seconds for a life of 4.
    const float locSpan = myEndTime - myFadeStartTime;
    // A life of 0 has nothing to fade over: gone at once.
    if (!(locSpan > 0.0f))
    {
      if (myModel)
        myModel->SetAlpha(0);
      return false;
    }
    if (locNow > myFadeStartTime)
    {
      // Half a second into a fade of 2 seconds this is 255 - 63 = 192. A frame that comes after
      // the end goes below zero, for example 255 - 318 at 2.5 seconds, hence the clamp.
      int locAlpha = 255 - (int)((locNow - myFadeStartTime) * 255.0f / locSpan);
      if (locAlpha < 0)
        locAlpha = 0;
      if (myModel)
        myModel->SetAlpha(locAlpha);
    }
  }
  return locNow < myEndTime;
}

void SYP_Explosion::Draw()
{
  SY3D_World* locWorld = SY3D_World::GetInstance();
  if (!myModel || !myDrawer || !locWorld)
    return;
  float locX = 0.0f, locY = 0.0f;
  // A position that WorldToScreen cannot map gets no letter.
  if (!locWorld->WorldToScreen(myModel->GetPosition(), &locX, &locY))
    return;
  const float locRect[4] = {locX, locY, 1.0f, 1.0f};
  myDrawer->DrawNarrowText(0, locRect, "E", 0xFFFFFFFFu, false);
}
