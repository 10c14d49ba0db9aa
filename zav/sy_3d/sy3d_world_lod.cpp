// Level-of-detail distances of the world's objects from their size and the
// Autolod record: how far each mesh is drawn, where it switches to coarser
// LODs, and how far particle emitters reach.
#include "sy3d_world.h"

#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_particleemitter.h"
#include "kr_sharedparticledata.h"
#include "kr_templateobject.h"
#include "sy3d_cablecontainer.h"
#include "sy3d_deatheffect.h"
#include "sy3d_rep.h"
#include "sy3d_worldutil.h"
#include "sy3d_worldvariables.h"
#include "za3d_speedtreeforest.h"

#include <cmath>

namespace
{
  const float locThird = 0.33333334f;
  // Used as a squared distance, so it stands for roughly 31.6 million units.
  const float locNeverDropped = 1e15f;

  // The first three values are multiplied by a size to give a draw distance, one for each sort of
  // mesh. The percents go to SY3D_SetMeshLodDistances to place the switches to coarser LODs.
  struct KindFactors
  {
    float myPlain, myDetail, myWindow;
    float myPercents[3];
  };

  // Picks the factors for a kind of object. Kinds without percents of their own keep the "other"
  // ones set up first, and a kind with no case keeps factors of 0, which makes its distances 0.
  // The level factor scales detail meshes only.
  KindFactors locFactors(const SY3D_AutolodData& a, int aKind, float anObjectSize)
  {
    const float locLevel = a.myLodLevelDistanceFactor;
    const KindFactors locOther = {0, 0, 0, {a.myOtherLod2Percent, a.myOtherLod3Percent, a.myOtherLod4Percent}};
    KindFactors f = locOther;
    auto locSame = [&f](float aValue) { f.myPlain = f.myDetail = f.myWindow = aValue; };
    switch (aKind)
    {
    case SY3D_World::LOD_PROP:
      // A prop exactly at the threshold counts as small; SetupObjectLod makes the same comparison
      // and the two must stay in step.
      if (anObjectSize > a.myPropsLargeThreshhold)
        f = {a.myPropsLargeScale, a.myPropsLargeDetailScale * locLevel, a.myPropsLargeWindowScale,
             {a.myPropsLargeLod2Percent, a.myPropsLargeLod3Percent, a.myPropsLargeLod4Percent}};
      else
        f = {a.myPropsSmallScale, a.myPropsSmallDetailScale * locLevel, a.myPropsSmallWindowScale,
             {a.myPropsSmallLod2Percent, a.myPropsSmallLod3Percent, a.myPropsSmallLod4Percent}};
      break;
    case SY3D_World::LOD_UNIT:
    case SY3D_World::LOD_GENERIC:
      f = {a.myUnitScale, a.myUnitDetailScale * locLevel, a.myUnitWindowScale,
           {a.myUnitLod2Percent, a.myUnitLod3Percent, a.myUnitLod4Percent}};
      break;
    case SY3D_World::LOD_INFANTRY:
      f = {a.myInfantryScale, a.myInfantryDetailScale * locLevel, a.myInfantryWindowScale,
           {a.myInfantryLod2Percent, a.myInfantryLod3Percent, a.myInfantryLod4Percent}};
      break;
    case SY3D_World::LOD_DEATH:
      locSame(anObjectSize > a.myDeathLargeThreshold ? a.myDeathLargeScale : a.myDeathSmallScale);
      break;
    case SY3D_World::LOD_PROJECTILE:
      locSame(a.myProjectileScale);
      break;
    case SY3D_World::LOD_EXPLOSION:
      locSame(a.myExplosionScale);
      break;
    case SY3D_World::LOD_WRECKFX:
      locSame(a.myWreckFxScale);
      break;
    case SY3D_World::LOD_SLOT:
      locSame(a.mySlotRepScale);
      break;
    case SY3D_World::LOD_ADDON:
      locSame(a.myAddonPropScale);
      break;
    default:
      break;
    }
    return f;
  }

  // The object's size: the cube root of the volume of its meshes' box, or
  // the reach of its farthest mesh from its position.
  float locObjectSize(const SY3D_AutolodData& a, KR_TemplateObject* aTemplate, KR_MainObject* anObject,
                      KC_GrowingArray<float>& someVolumes)
  {
    // The list gets one entry per bone in bone order, with -1 where no volume is known, because
    // SetupObjectLod reads it by bone index.
    const int locBones = aTemplate->GetNumBones();
    someVolumes.RemoveAll();
    float locSize = 0.0f;
    if (a.myUseVolume)
    {
      // The box starts inside out so that the first mesh sets its limits. If no mesh does, locGrew
      // stays false and the template's radius is used.
      float locMinX = 10000, locMinY = 10000, locMinZ = 10000, locMaxX = -10000, locMaxY = -10000, locMaxZ = -10000;
      bool locGrew = false;
      for (int i = 0; i < locBones; ++i)
      {
        const KR_Mesh* locMesh = aTemplate->GetBone(i).myMesh;
        if (!locMesh)
        {
          someVolumes.Add(-1.0f);
          continue;
        }
        someVolumes.Add(SY3D_GrowMeshBounds(locMesh, locMinX, locMaxX, locMinY, locMaxY, locMinZ, locMaxZ));
        locGrew = true;
      }
      const float locVolume = (locMaxZ - locMinZ) * (locMaxY - locMinY) * (locMaxX - locMinX);
      // A box of 2 by 4 by 8 has volume 64 and so size 4. The sign test matters because pow of a
      // negative number with this exponent is not a number.
      locSize = locGrew && locVolume >= 0.0f ? std::pow(locVolume, locThird) : aTemplate->myRadius;
    }
    else
    {
      // A mesh's place in the object: its bone's rest offset (the object's
      // bone matrices are not current before its first update).
      (void)anObject;
      for (int i = 0; i < locBones; ++i)
      {
        someVolumes.Add(-1.0f);
        const KR_TemplateBone& locBone = aTemplate->GetBone(i);
        if (!locBone.myMesh)
          continue;
        const KC_Vector3f locOffset(locBone.myMatrix(3, 0), locBone.myMatrix(3, 1), locBone.myMatrix(3, 2));
        // A mesh of radius 2 whose bone sits at (3, 4, 0) reaches 5 + 2 = 7.
        const float locReach = locOffset.Length() + locBone.myMesh->myRadius;
        if (locReach > locSize)
          locSize = locReach;
      }
    }
    // A flat box has volume 0, so it too falls back to the radius.
    return locSize > 0.0f ? locSize : aTemplate->myRadius;
  }
}

// Returns 0 for a null template or one whose size was not stored yet; UpdateAllLods uses that to
// choose how add-ons are treated.
float SY3D_World::GetTemplateLodSize(const KR_TemplateObject* aTemplate) const
{
  for (int i = 0; aTemplate && i < myTemplateLodSizes.Count(); ++i)
    if (myTemplateLodSizes[i].myTemplate == aTemplate)
      return myTemplateLodSizes[i].mySize;
  return 0.0f;
}

float SY3D_World::ComputeEmitterLodDistance(float aBaseDistance, float aParticleScale)
{
  const float locDistance = aBaseDistance * aParticleScale;
  // A result above 11000 is replaced by 2800, not cut to 11000: 5000 scaled by 2 stays 10000,
  // while 6000 scaled by 2 becomes 2800.
  return locDistance > 11000.0f ? 2800.0f : locDistance;
}

// Works in two parts. Distances on bones and meshes belong to the template, so they are computed
// once and shared by its objects; the emitters belong to the instance and are set on each call.
// anAddonSize matters for LOD_ADDON only.
void SY3D_World::SetupObjectLod(KR_TemplateObject* aTemplate, KR_MainObject* anObject, float aParticleScale, int aKind,
                                float anAddonSize)
{
  if (!aTemplate)
    return;
  const SY3D_AutolodData& a = ourAutolod;
  // Without the recalculation switch, the first call for a template fixes its distances, including
  // the kind they are based on.
  if (!(aTemplate->myFlags & TEMPLATE_LOD_COMPUTED) || SY3D_WorldVariables::ourAutolodRecalculateLod)
  {
    KC_GrowingArray<float> locVolumes(16, 16);
    const float locSize = locObjectSize(a, aTemplate, anObject, locVolumes);
    bool locStored = false;
    // An existing entry is updated in place, so a template has one size however often it is
    // recalculated.
    for (int i = 0; i < myTemplateLodSizes.Count() && !locStored; ++i)
      if (myTemplateLodSizes[i].myTemplate == aTemplate)
      {
        myTemplateLodSizes[i].mySize = locSize;
        locStored = true;
      }
    if (!locStored)
      myTemplateLodSizes.Add(TemplateLodSize{aTemplate, locSize});
    if (aKind >= LOD_PROP && aKind <= LOD_GENERIC)
    {
      const KindFactors f = locFactors(a, aKind, locSize);
      const bool locLargeProp = aKind == LOD_PROP && locSize > a.myPropsLargeThreshhold;
      for (int i = 0; i < aTemplate->GetNumBones(); ++i)
      {
        KR_TemplateBone& locBone = *aTemplate->myBones[i];
        KR_Mesh* m = locBone.myMesh;
        // A mesh flagged as both detail and window counts as detail.
        const bool locDetail = m && (m->myFlags & KR_Mesh::FLAG_DETAIL);
        const bool locWindow = m && !locDetail && (m->myFlags & KR_Mesh::FLAG_WINDOW);
        // The whole object's size applies to bones without a mesh, detail meshes, meshes with flag
        // 0x200, wreck effects and slots. An add-on uses the size passed in. Other meshes use
        // their own size, from their volume if known, else their radius.
        float e = locSize;
        if (aKind == LOD_ADDON)
          e = anAddonSize;
        else if (aKind != LOD_WRECKFX && aKind != LOD_SLOT && m && !(m->myFlags & (0x200 | KR_Mesh::FLAG_DETAIL)))
          e = a.myUseVolume && locVolumes[i] > 0.0f ? std::pow(locVolumes[i], locThird) : m->myRadius;
        const float locFactor = locDetail ? f.myDetail : (locWindow ? f.myWindow : f.myPlain);
        // Distances are kept squared. Factor 30 and size 4 give 120, so D is 14400; the bone's
        // limit of 1.4 times that is 20160, or about 142 units.
        const float D = (locFactor * e) * (locFactor * e);
        locBone.myMaxDistanceSquared = D * 1.4f;
        if (!m)
          continue;
        SY3D_SetMeshLodDistances(m, f.myPercents, D);
        if (locLargeProp)
        {
          // The cap is squared to match the LOD distances, and has to be applied after they are
          // set from D.
          const float locMax = a.myPropsMaxLod4Distance * a.myPropsMaxLod4Distance;
          for (uint32_t l = 0; l < m->myNumLods; ++l)
            if (m->myLods[l].myLodDistance > locMax)
              m->myLods[l].myLodDistance = locMax;
          // Plain meshes of a large prop stay drawn at long range, while its detail and window
          // meshes still drop out. This has to follow the limit set from D, which it replaces.
          if (!locDetail && !locWindow)
            locBone.myMaxDistanceSquared = locNeverDropped;
        }
        if ((aKind == LOD_UNIT || aKind == LOD_GENERIC) &&
            ((m->myFlags & 0x1000) || (aKind == LOD_GENERIC && !locDetail && !locWindow)))
          locBone.myMaxDistanceSquared = locNeverDropped;
      }
    }
    // Set even when the kind was out of range and no distances were written.
    aTemplate->myFlags |= TEMPLATE_LOD_COMPUTED;
  }
  SetupEmitterLods(aTemplate, anObject, aParticleScale);
}

// The remove distance of this instance's generic emitters, every time: the
// file's distance scaled for the kind of object (compound emitters keep
// theirs).
void SY3D_World::SetupEmitterLods(const KR_TemplateObject* aTemplate, KR_MainObject* anObject, float aParticleScale)
{
  if (!anObject)
    return;
  // Emitter j is matched with particle reference j, so both lists must be in the same order; the
  // loop ends with the shorter one.
  for (int j = 0; j < aTemplate->myParticleRefs.Count() && j < anObject->GetNumEmitters(); ++j)
  {
    const KR_SharedParticleData* locData = aTemplate->myParticleRefs[j].myData;
    KR_ParticleEmittor* locEmitter = anObject->GetEmitter(j);
    if (!locData || locData->GetType() != KR_PARTICLEEMITTORTYPE_GENERIC || !locEmitter)
      continue;
    // Scaling starts from the base distance and not from the last result, so repeated calls don't
    // multiply the scale.
    locEmitter->SetLodDistance(ComputeEmitterLodDistance(locEmitter->GetLodBaseDistance(), aParticleScale));
  }
}

// Runs the world's objects through SetupObjectLod, each with the kind and particle scale of its
// list. Where lists share a template, the order matters: the first object reached sets its
// distances, or the last one while recalculation is switched on.
void SY3D_World::UpdateAllLods()
{
  const SY3D_AutolodData& a = ourAutolod;
  auto locMainObject = [this](KR_MainObject* anObject, float aScale, int aKind, float aSize) {
    if (!anObject || !anObject->GetTemplate())
      return;
    KR_TemplateObject* locTemplate = anObject->GetTemplate();
    // Templates with this flag are left out entirely, so their emitters keep their distances as
    // well.
    if (!(locTemplate->myFlags & TEMPLATE_KEEP_LODS))
      SetupObjectLod(locTemplate, anObject, aScale, aKind, aSize);
  };
  auto locObject = [&](SY3D_Rep* aRep, float aScale, int aKind, float aSize) {
    if (aRep)
      locMainObject(aRep->myMainObject, aScale, aKind, aSize);
  };
  // Unlike locObject, this and locProp use the rep without a null test, so the lists must not hold
  // null entries.
  auto locWreck = [&](SY3D_Rep* aRep) {
    if (aRep->myWreckFxList && aRep->myWreckFxList->myDrawn)
      for (int i = 0; i < aRep->myWreckFxList->myEntries.Count(); ++i)
        if (aRep->myWreckFxList->myEntries[i])
          locObject(aRep->myWreckFxList->myEntries[i]->myRep, a.myWreckFxParticleScale, LOD_WRECKFX, 1.0f);
  };
  auto locProp = [&](SY3D_Rep* aRep) {
    // The prop goes before its add-ons because they look up the size this call stores for its
    // template.
    locObject(aRep, a.myPropsParticleScale, LOD_PROP, 1.0f);
    locWreck(aRep);
    if (aRep->myAddonList && aRep->myAddonList->myDrawn)
    {
      const KR_TemplateObject* locParent = aRep->myMainObject ? aRep->myMainObject->GetTemplate() : nullptr;
      const float locSize = GetTemplateLodSize(locParent);
      // If the parent has no stored size, the add-on is handled as a prop of its own.
      for (int i = 0; i < aRep->myAddonList->myEntries.Count(); ++i)
        locObject(aRep->myAddonList->myEntries[i]->myRep, a.myPropsParticleScale, locSize > 0.0f ? LOD_ADDON : LOD_PROP,
                  locSize > 0.0f ? locSize : 1.0f);
    }
    if (aRep->mySlotList)
      for (int i = 0; i < aRep->mySlotList->myEntries.Count(); ++i)
        locObject(aRep->mySlotList->myEntries[i]->myRep, a.mySlotRepParticleScale, LOD_SLOT, 1.0f);
  };
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    SY3D_Rep* locRep = myUnits[i];
    locObject(locRep, a.myUnitParticleScale,
              locRep->myObjectType == SY3D_Rep::OBJECTTYPE_INFANTRY ? LOD_INFANTRY : LOD_UNIT, 1.0f);
    locWreck(locRep);
  }
  for (unsigned c = 0; myCells && c < myCellsX * myCellsZ; ++c)
    for (int i = 0; i < myCells[c].myReps.Count(); ++i)
      locProp(myCells[c].myReps[i]);
  for (int i = 0; i < myLargeProps.Count(); ++i)
    locProp(myLargeProps[i]);
  for (int i = 0; i < myExplosions.Count(); ++i)
    locObject(myExplosions[i], a.myExplosionParticleScale, LOD_EXPLOSION, 1.0f);
  for (int i = 0; i < myProjectiles.Count(); ++i)
    locObject(myProjectiles[i], a.myProjectileParticleScale, LOD_PROJECTILE, 1.0f);
  // A death effect holds its main object directly, so it skips the step that goes through a rep.
  for (int i = 0; i < myDeathEffects.Count(); ++i)
    if (myDeathEffects[i])
      locMainObject(myDeathEffects[i]->myMainObject, a.myDeathParticleScale, LOD_DEATH, 1.0f);
  for (int i = 0; i < myScriptModels.Count(); ++i)
    locObject(myScriptModels[i], a.myUnitParticleScale, LOD_UNIT, 1.0f);
  if (myCables)
    myCables->SetLodScale(a.myPropsWiresScale);
  if (myMap)
    myMap->SetLandscapeScale(a.myLandscapeScale);
  // The cast relies on myTreeForest being set from ZA3D_SpeedTree::GetInstance, as
  // InitAndLoadSpeedTrees does.
  if (myTreeForest)
    static_cast<ZA3D_SpeedTree*>(myTreeForest)->ApplyLodDistances();
}
