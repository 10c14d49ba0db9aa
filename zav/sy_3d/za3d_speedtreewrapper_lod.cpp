// Tree levels of detail: LOD distances and tables, the per-frame LOD value
// handed to the tree kit, branch and leaf level choice with cross-fades, the
// branch, frond and billboard fades and the view test.
#include "za3d_speedtreewrapper.h"

#include "tk_tree.h"

#include <cmath>

namespace
{
  float locClamp01(float aValue) { return aValue < 0.0f ? 0.0f : aValue > 1.0f ? 1.0f : aValue; }

  // The fade of a leaf level at a (0 = near distance, 1 = far).
  float locEntryFade(const ZA3D_SpeedTreeLodEntry& anEntry, float a)
  {
    // Both ramps are linear and unclamped, so a must lie between the level's start and end. A zero
    // width turns a ramp off, which also avoids the division. Where both ramps apply, the fade-in
    // wins because it is written last.
    float locFade = 1.0f;
    if (a > anEntry.myFadeOutStart && anEntry.myFadeOutWidth > 0.0f)
      locFade = 1.0f - (a - anEntry.myFadeOutStart) / anEntry.myFadeOutWidth;
    if (a < anEntry.myFadeInEnd && anEntry.myFadeInWidth > 0.0f)
      locFade = 1.0f - (anEntry.myFadeInEnd - a) / anEntry.myFadeInWidth;
    return locFade;
  }
}

// The override is kept on the template, so objects sharing it share the override, and it takes
// effect only at the next SetLodDistances. Passing 0 for both values switches it off.
void ZA3D_SpeedTreeObject::SetLodOverride(float aNear, float aFar)
{
  if (!myTemplateData)
    return;
  myTemplateData->myLodNearOverride = aNear;
  myTemplateData->myLodFarOverride = aFar;
}

void ZA3D_SpeedTreeObject::SetLodDistances(bool aForceAutomaticFlag, float aDistanceScale)
{
  if (!myTemplateData)
    return;
  float locNear, locFar;
  const bool locOverride = myTemplateData->myLodNearOverride != 0.0f || myTemplateData->myLodFarOverride != 0.0f;
  if (locOverride && !aForceAutomaticFlag)
  {
    locNear = myTemplateData->myLodNearOverride;
    locFar = myTemplateData->myLodFarOverride;
  }
  else
  {
    // Tree size affects only the length of the range, not its start. Size 20 with factor 1 and
    // scale 1 gives near 10 and far 10 + min(160, 500) = 170. An override ignores aDistanceScale.
    const float locD = std::fmax(GetHeight(true), GetWidth(true));
    const float locG = ZA3D_SpeedTreeShared::Get().myLodFactor;
    locNear = 10.0f * locG * aDistanceScale;
    locFar = locNear + std::fmin(8.0f * locD * aDistanceScale, 500.0f * locG * aDistanceScale);
  }
  if (mySpeedTree)
    mySpeedTree->SetLodLimits(locNear, locFar);
  myLodNear = locNear;
  myLodFar = locFar;
  // The tables belong to the template, so an instance must not rebuild them.
  if (!myInstanceFlag)
    myTemplateData->BuildLodTables(this);
}

void ZA3D_SpeedTreeTemplateData::BuildLodTables(ZA3D_SpeedTreeObject* aMaster)
{
  myBranchLodTable.RemoveAll();
  const int locBranchLevels = aMaster && aMaster->mySpeedTree ? aMaster->mySpeedTree->GetNumBranchLodLevels() : 0;
  for (int i = 0; i < locBranchLevels; ++i)
  {
    // Branch levels split 0..1 evenly without overlap, since GetBranchLod picks a single level.
    // Four levels end at 0.25, 0.5, 0.75 and 1.
    ZA3D_SpeedTreeLodEntry locEntry = {(float)i / (float)locBranchLevels, -1.0f, -1.0f,
                                       (float)(i + 1) / (float)locBranchLevels, 0.0f, 0.0f};
    myBranchLodTable.Add(locEntry);
  }

  myLeafLodTable.RemoveAll();
  const int n = aMaster && aMaster->mySpeedTree ? aMaster->mySpeedTree->GetNumLeafLodLevels() : myLeafNumLODs;
  if (n <= 0)
    return;
  // With four levels the step is 0.25. Level 0 fades out from 0.25 to 0.375 while level 1 fades in
  // over the same stretch, so the two fades add up to 1. The last level fades in faster, from 0.75
  // to 0.78125, and fades out from 0.90625 to 1. A single level fades out from 0.25 to 1.
  const float locStep = 1.0f / (float)n;
  const float locHalf = locStep * 0.5f;
  for (int i = 0; i < n; ++i)
  {
    const bool locLast = i == n - 1;
    ZA3D_SpeedTreeLodEntry locEntry;
    locEntry.myStart = (float)i * locStep;
    locEntry.myEnd = locEntry.myStart + locStep;
    locEntry.myFadeInWidth = i == 0 ? 0.0f : (locLast && n > 1) ? locStep * 0.125f : locHalf;
    locEntry.myFadeInEnd = locEntry.myStart + locEntry.myFadeInWidth;
    locEntry.myFadeOutWidth = n == 1 ? locStep * 0.75f : locLast ? locStep * 0.375f : locHalf;
    if (n > 1 && !locLast)
    {
      // The level reaches into the next one.
      locEntry.myFadeOutStart = locEntry.myEnd;
      locEntry.myEnd += locEntry.myFadeOutWidth;
    }
    else
      locEntry.myFadeOutStart = locEntry.myEnd - locEntry.myFadeOutWidth;
    myLeafLodTable.Add(locEntry);
  }
}

float ZA3D_SpeedTreeObject::ComputeLodFromDistance() const
{
  const ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  if ((myFlags & ZA3D_TREEFLAG_NO_FROND_FADE_IN) && GetHeight(false) > 15.0f)
    return 0.4f;
  // Only the horizontal distance counts here; height enters later through locFactor.
  const float locDx = myPosition.x - locShared.myCameraPosition.x;
  const float locDz = myPosition.z - locShared.myCameraPosition.z;
  float locDistance = std::sqrt(locDx * locDx + locDz * locDz);
  if (myTemplateData)
    locDistance *= myTemplateData->myInvLodScale;
  if (locShared.myCurrentViewFlag)
    locDistance *= locShared.myViewLodScale;
  // With limits 10 and 170, a distance of 90 gives f = 0.5. If far is not beyond near, the
  // division is skipped and the level drops from 1 to 0 at the near distance.
  const float locRange = myLodFar - myLodNear;
  const float f = locRange > 0.0f ? locClamp01((locDistance - myLodNear) / locRange) : (locDistance >= myLodNear ? 1.0f : 0.0f);
  const float locLod = 1.0f - f;
  float locFactor;
  if (locShared.myUseNewLodFlag)
  {
    // Only the height gap beyond the tree's own height counts. It has its full effect at 80 units
    // (0.0125 = 1/80), where the level is cut to a quarter.
    const float h = locClamp01((std::fabs(locShared.myCameraPosition.y - myPosition.y) - GetHeight(true)) * 0.0125f);
    locFactor = 1.0f - 0.75f * h;
  }
  else
    locFactor = 1.0f - locShared.myHeightOverGroundFactor;
  float locValue = locFactor * locLod;
  // Two shadow values of 1 leave the level unchanged; two of 0 cut it to a quarter.
  if (locValue > 0.0f && locShared.myLodShadowedHarderFlag)
    locValue *= 0.5f * (GetBottomShadowValue(true) + 0.5f * GetTopShadowValue(true) + 0.5f);
  return locValue;
}

void ZA3D_SpeedTreeObject::UpdateLod()
{
  const ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  float locValue;
  if (locShared.myEditorRenderMode & ZA3D_TREERENDER_STATIC_POSE)
    locValue = 1.0f;
  else if (locShared.myRenderingReflectionFlag || locShared.myVeryLowQualityFlag)
    locValue = 0.0f;
  else
    locValue = ComputeLodFromDistance();
  // The kit keeps the level clamped to 0..1 (NaN as 0) and gives it back as
  // it is; it hears of a level only when the level changes.
  if (!mySpeedTree)
  {
    myLod = locClamp01(locValue);
    return;
  }
  const float locLevel = locValue > 1.0f ? 1.0f : locValue >= 0.0f ? locValue : 0.0f;
  // myLod doubles as the record of what the kit last got. Writing it elsewhere without calling
  // SetLodLevel could make a needed update be skipped here.
  if (locLevel != myLod)
    mySpeedTree->SetLodLevel(locLevel);
  myLod = locLevel;
}

int ZA3D_SpeedTreeTemplateData::GetBranchLod(const ZA3D_SpeedTreeObject* anObject) const
{
  const int n = myBranchLodTable.Count();
  // The tables run from near (0) to far (1), the reverse of myLod. A level of 0.6 gives a = 0.4,
  // which picks index 1 of four. At myLod 0 no end lies above a, so the search finds nothing.
  const float a = 1.0f - std::fmax(anObject->myLod, 0.0f);
  int locLevel = -1;
  for (int i = 0; i < n && locLevel < 0; ++i)
    if (myBranchLodTable[i].myEnd > a)
      locLevel = i;
  // A darkened tree draws the second-coarsest level.
  if (anObject->myLightFactor < 1.0f)
    locLevel = n - 2;
  return locLevel < 0 ? -1 : locLevel;
}

ZA3D_SpeedTreeLeafLods ZA3D_SpeedTreeTemplateData::GetLeafLods(const ZA3D_SpeedTreeObject* anObject) const
{
  ZA3D_SpeedTreeLeafLods locLods;
  const int n = myLeafLodTable.Count();
  const float a = 1.0f - std::fmax(anObject->myLod, 0.0f);
  for (int i = 0; i < n && locLods.myFirst < 0; ++i)
    if (myLeafLodTable[i].myEnd > a)
      locLods.myFirst = i;
  if (locLods.myFirst < 0)
    return locLods;
  float q = locEntryFade(myLeafLodTable[locLods.myFirst], a);
  int p2 = -1;
  float q2 = 1.0f;
  // Inside an overlap two levels are drawn. With four levels and myLod 0.7, a is 0.3: level 0 has
  // faded to 0.6 and level 1 has reached 0.4.
  if (locLods.myFirst < n - 1 && myLeafLodTable[locLods.myFirst + 1].myStart < a)
  {
    p2 = locLods.myFirst + 1;
    q2 = locEntryFade(myLeafLodTable[p2], a);
  }
  int p = locLods.myFirst;
  q *= anObject->myFade;
  q2 *= anObject->myFade;
  // A cross-fade that is nearly over is cut down to its stronger level. If that is the second one,
  // it moves into the first slot.
  if (q <= 0.2f && p2 >= 0 && q2 >= 0.9f)
  {
    p = p2;
    q = q2;
    p2 = -1;
    q2 = 0.0f;
  }
  else if (q2 <= 0.2f && p >= 0 && q >= 0.9f)
  {
    p2 = -1;
    q2 = 0.0f;
  }
  // Fades never fall below 0.333 while a level is drawn.
  q = (q * 0.667f + 0.333f) * anObject->myLightFactor;
  // The light factor comes after the floor, so at 0.5 a fade can go down to 0.1665. This value can
  // be non-zero while mySecond is -1, so test the index and not the fade.
  q2 = (q2 * 0.667f + 0.333f) * anObject->myLightFactor;
  if (ZA3D_SpeedTreeShared::Get().myCheapLeafLodFlag)
  {
    if (q2 > q && p2 >= 0)
    {
      p = p2;
      q = q2;
    }
    p2 = -1;
    q2 = 0.0f;
    // Only the coarsest level keeps its fade, so that leaves can still fade out at the far end.
    if (p != n - 1)
      q = 1.0f;
  }
  locLods.myFirst = p;
  locLods.myFirstFade = q;
  locLods.mySecond = p2;
  locLods.mySecondFade = q2;
  return locLods;
}

float ZA3D_SpeedTreeObject::ComputeBranchFade() const
{
  // The LOD part is full from myLod 0.15 upwards and 0.4 at 0.06.
  const float locFade = myFade * std::fmin(1.0f, myLod * 6.6666665f);
  return locFade < 0.1f ? 0.0f : locFade;
}

float ZA3D_SpeedTreeObject::ComputeFrondFade() const
{
  if (!myTemplateData)
    return 0.0f;
  const bool locLeafy = myTemplateData->myHasLeavesFlag && myLightFactor > 0.5f;
  // c is the share of the LOD range, counted from the near end, in which fronds show. A leafy tree
  // with scale 1 has c = 0.5: fronds start above myLod 0.5 and are full at 0.6665.
  const float c = myTemplateData->myFrondDistScale * (locLeafy ? 0.5f : 0.95f);
  const float w = locLeafy ? 0.333f : 0.1f;
  const float d = myLod - (1.0f - c);
  if (d <= 0.0f)
    return 0.0f;
  if ((myFlags & ZA3D_TREEFLAG_NO_FROND_FADE_IN) && locLeafy)
    return 0.0f;
  // c cannot be 0 here, because d would then be myLod - 1 and the early return would have been
  // taken for any level up to 1.
  return locClamp01(d / (w * c)) * myFade;
}

float ZA3D_SpeedTreeObject::ComputeBillboardFade() const
{
  if (myFlags & ZA3D_TREEFLAG_NO_WIND)
    return 0.0f;
  const ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  // The distance part is 0 from myLod 0.3 upwards, 0.5 at 0.15 and 1 at 0, so billboards overlap
  // the branch fade.
  const float locDistancePart = locShared.myRenderingReflectionFlag ? 1.0f : 1.0f - std::fmin(1.0f, myLod * 3.3333333f);
  const float c = myFade * locDistancePart * myLightFactor;
  // Billboards snap in rather than appear faintly.
  return locShared.mySnapBillboardAlpha >= c ? 0.0f : c;
}

bool ZA3D_SpeedTreeObject::UpdateVisibility()
{
  return UpdateVisibility(nullptr, 0);
}

bool ZA3D_SpeedTreeObject::IsInView() const
{
  return IsInView(nullptr, 0);
}
