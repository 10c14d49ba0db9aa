// The distances of stencil shadows, derived from the size of their model
// and the length of the shadow under the sun: soft within, the LOD shadow
// beyond the max distance, none beyond the removal distance.
#include "za3d_stencilshadow.h"

#include "kc_stringutils.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_render.h"
#include "kr_templateobject.h"

#include <algorithm>
#include <cmath>

namespace
{
  // The largest draw distance of the model's mesh bones; false without one.
  bool locLargestDrawDistance(const KR_TemplateObject* aModel, float& aDistanceOut)
  {
    float locLargest = 0.0f;
    bool locFound = false;
    for (int i = 0; i < aModel->GetNumBones(); ++i)
      if (aModel->GetBone(i).myMesh)
      {
        // The bones hold squared distances. Squares of non-negative distances keep their order, so
        // the maximum is taken on them and one root at the end is enough: 2500 and 10000 give 100.
        locLargest = std::max(locLargest, aModel->GetBone(i).myMaxDistanceSquared);
        locFound = true;
      }
    aDistanceOut = std::sqrt(locLargest);
    return locFound;
  }
}

// Builds one box around the vertices of all bones that have a mesh, using the positions as
// GetVertexPosition gives them, without applying a bone transform here. A box of 2 by 3 by 4 gives
// a volume of 24 and a height of 3. A null model, or one without vertices, gives 0 for both.
void ZA3D_ShadowMeasureModel(const KR_TemplateObject* aModel, float& aVolumeOut, float& aHeightOut)
{
  // The box starts inside out, so the first vertex sets both corners. This relies on coordinates
  // within 10000 units of the origin.
  KC_Vector3f locMin(10000.0f, 10000.0f, 10000.0f), locMax(-10000.0f, -10000.0f, -10000.0f);
  bool locAny = false;
  for (int i = 0; aModel && i < aModel->GetNumBones(); ++i)
  {
    const KR_Mesh* locMesh = aModel->GetBone(i).myMesh;
    if (!locMesh)
      continue;
    for (int v = 0; v < locMesh->myNumTotalVerts; ++v)
    {
      KC_Vector3f p;
      locMesh->GetVertexPosition(v, p);
      locMin = KC_Vector3f(std::min(locMin.x, p.x), std::min(locMin.y, p.y), std::min(locMin.z, p.z));
      locMax = KC_Vector3f(std::max(locMax.x, p.x), std::max(locMax.y, p.y), std::max(locMax.z, p.z));
      locAny = true;
    }
  }
  // Without a vertex the box is still inside out and its sides would come out as -20000, so zeros
  // are handed back instead.
  if (!locAny)
  {
    aVolumeOut = aHeightOut = 0.0f;
    return;
  }
  const KC_Vector3f e = locMax - locMin;
  aVolumeOut = e.x * e.y * e.z;
  aHeightOut = e.y;
}

// Pulls the removal distance in when it lies beyond the model's own draw distance: with D = 100,
// 120 becomes 85, while 90 stays 90 because only values above D are touched. The small flag goes
// to the LOD template where there is one, otherwise to this template.
void ZA3D_ShadowStencilTemplate::FitRemoveDistanceToModel(const KR_MainObject* aModel, bool aSmallFlag)
{
  float D = 0.0f;
  // A model without meshes has no draw distance to limit the shadow by.
  if (locLargestDrawDistance(aModel->GetTemplate(), D) && myRemovalDistance > D)
    myRemovalDistance = 0.85f * D;
  (myLodTemplate ? myLodTemplate : this)->mySmall = aSmallFlag;
}

// Works in a fixed order: size class, shadow length, removal distance, then the soft and LOD
// distances as shares of the removal distance. An earlier step changed later on would leave the
// shares out of step with it.
void ZA3D_ShadowStencilTemplate::ComputeDistances(const KR_MainObject* aModel, const KC_Vector3f& aSun,
                                                  const ZA3D_ShadowLodSettings& s, bool aRestingFlag)
{
  const KR_TemplateObject* locModel = aModel->GetTemplate();
  const float r = aModel->GetRadius(false);
  const bool locDetail = locModel->HasMeshFlagsFrom0x80();
  float locVolume = 0.0f, locHeight = 0.0f;
  if (s.myShadowUseVolume || s.myShadowUseHeight)
    ZA3D_ShadowMeasureModel(locModel, locVolume, locHeight);
  // The threshold is measured against a volume or a radius, depending on the setting, so its unit
  // changes with myShadowUseVolume. A model exactly at the threshold counts as large.
  const bool locSmall = s.myShadowUseVolume ? s.myLargeObjectThreshold > locVolume : s.myLargeObjectThreshold > r;

  // The shadow's length: where the line from the top along the sun meets
  // the ground plane through the model.
  const KC_Vector3f locPosition = aModel->GetPosition();
  const float locTopHeight = s.myShadowUseHeight ? locHeight : r;
  float l = 0.0f;
  // A sun direction without a vertical part never reaches the ground plane and would divide by
  // zero; the length then falls back to the radius below.
  if (aSun.y != 0.0f)
  {
    const KC_Vector3f locTop = locPosition + KC_Vector3f(0.0f, locTopHeight, 0.0f);
    // The factor brings the height down to exactly 0. With a top at 10 and a sun of (1, -1, 0) it
    // is 10, the hit lies 10 units beside the model and l becomes 10.
    const KC_Vector3f locHit = locTop + aSun * (-locTopHeight / aSun.y);
    l = (locHit - locPosition).Length();
  }
  // A sun straight overhead gives a length of 0, so the radius is the lower bound.
  l = std::max(l, r);

  myRemovalDistance = l * (locSmall ? s.mySmallRemoveDistanceScale : s.myLargeRemoveDistanceScale);
  myShadowOffset = 0.0f;
  // This has to come before the percentages, which are taken from the removal distance after it
  // has been fitted.
  FitRemoveDistanceToModel(aModel, locSmall && aRestingFlag);
  float locSoft = myRemovalDistance * (locSmall ? s.mySmallObjectSoftPercent : s.myLargeObjectSoftPercent);
  float locLod1 = myRemovalDistance * (locSmall ? s.mySmallObjectLod1Percent : s.myLargeObjectLod1Percent);
  if (locSoft < 150.0f)
  {
    // Short soft distances are stretched, with the boost fading to nothing at 150: 30 becomes 126
    // and 75 becomes 225. The result may then exceed the LOD distance, hence the cap that follows.
    locSoft = locSoft + 4.0f * locSoft * (1.0f - locSoft / 150.0f);
    locSoft = std::min(locSoft, locLod1);
  }
  if (s.myUseShadowOffset)
  {
    myShadowOffset = l / 2.0f;
    if (s.myUseDistanceFromShadowEdge)
    {
      locSoft += myShadowOffset;
      locLod1 += myShadowOffset;
    }
  }
  mySoftDistance = locSoft;
  if (myLodTemplate)
  {
    // With a LOD template the range is split: this shadow ends at the LOD distance and the LOD
    // shadow at the removal distance, while both share one soft distance.
    myMaxDistance = locLod1;
    myLodTemplate->mySoftDistance = locSoft;
    myLodTemplate->myMaxDistance = myRemovalDistance;
    if (locSmall && !myLodTemplate->myForceCaps)
      myLodTemplate->myForceCaps = s.mySmallForceCapRendering;
    const KR_Render* locRender = KR_Render::GetInstance();
    // A max distance of 0 leaves the detailed shadow no range of its own when the renderer has
    // details switched off.
    if (locDetail && locRender && !locRender->GetSettings().myRenderDetails)
      myMaxDistance = 0.0f;
  }
  else
  {
    myMaxDistance = myRemovalDistance;
    if (locSmall && !myForceCaps)
      myForceCaps = s.mySmallForceCapRendering;
  }
  // Comes last because the bones fall back on the fitted removal distance.
  if (myPerBoneDistances)
    ComputeBoneDistances(aModel, s, aSun);
}

// Repeats the calculation of ComputeDistances for single bones, using the shadow's own vertices
// for the size. Both lists are emptied first and then filled in step, so entry i belongs to bone i
// of this template in either list.
void ZA3D_ShadowStencilTemplate::ComputeBoneDistances(const KR_MainObject* aModel, const ZA3D_ShadowLodSettings& s,
                                                      const KC_Vector3f& aSun)
{
  const KR_TemplateObject* locModel = aModel->GetTemplate();
  myBoneLods.RemoveAll();
  if (myLodTemplate)
    myLodTemplate->myBoneLods.RemoveAll();
  for (int i = 0; i < myBones.Count(); ++i)
  {
    const ZA3D_ShadowStencilBoneData& b = *myBones[i];
    // The shadow's removal distance is the limit unless a model bone with a mesh has the same
    // name, regardless of case; the first such bone decides.
    float a = myRemovalDistance;
    if (b.myName.GetLength() > 0)
      for (int k = 0; k < locModel->GetNumBones(); ++k)
        if (locModel->GetBone(k).myMesh && KC_StrCmpNoCase(locModel->GetBone(k).myName.GetString(), b.myName.GetString()) == 0)
        {
          a = std::sqrt(locModel->GetBone(k).myMaxDistanceSquared);
          break;
        }
    KC_Vector3f locMin(10000.0f, 10000.0f, 10000.0f), locMax(-10000.0f, -10000.0f, -10000.0f);
    for (int v = 0; v < b.myNumVertices; ++v)
    {
      const KC_Vector3f& p = b.myVertices[v];
      locMin = KC_Vector3f(std::min(locMin.x, p.x), std::min(locMin.y, p.y), std::min(locMin.z, p.z));
      locMax = KC_Vector3f(std::max(locMax.x, p.x), std::max(locMax.y, p.y), std::max(locMax.z, p.z));
    }
    const KC_Vector3f e = locMax - locMin;
    // Half the longest side stands in for the radius: a bone of 2 by 6 by 4 gives 3.
    const float h = std::max(e.x, std::max(e.y, e.z)) * 0.5f;
    const float o = s.myShadowUseHeight ? e.y : h;
    float w = 0.0f;
    if (aSun.y != 0.0f)
      w = (KC_Vector3f(0.0f, o, 0.0f) - aSun * (o / aSun.y)).Length();
    w = std::max(w, o);
    const bool locLarge = s.myShadowUseVolume ? e.x * e.y * e.z >= s.myLargeObjectThreshold : h >= s.myLargeObjectThreshold;
    float A = w * (locLarge ? s.myLargeRemoveDistanceScale : s.mySmallRemoveDistanceScale);
    // A bone's shadow ends just before the bone's mesh does: a limit of 50 against a wanted 80
    // gives 49.95. The soft and LOD shares below are taken from this shortened value.
    if (a < A)
      A = 0.999f * a;
    float C = A * (locLarge ? s.myLargeObjectSoftPercent : s.mySmallObjectSoftPercent);
    float B = A * (locLarge ? s.myLargeObjectLod1Percent : s.mySmallObjectLod1Percent);
    float locOffset = 0.0f;
    if (s.myUseShadowOffset)
    {
      locOffset = w / 2.0f;
      if (s.myUseDistanceFromShadowEdge)
      {
        C += locOffset;
        B += locOffset;
      }
    }
    const bool locForceCaps = !locLarge && s.mySmallForceCapRendering;
    // The two entries differ only in their fourth value: with a LOD template this one ends at B
    // and the LOD's at A.
    myBoneLods.Add(ZA3D_ShadowBoneLod{locForceCaps, !locLarge, C, myLodTemplate ? B : A, locOffset, A});
    if (myLodTemplate)
      myLodTemplate->myBoneLods.Add(ZA3D_ShadowBoneLod{locForceCaps, !locLarge, C, A, locOffset, A});
  }
}
