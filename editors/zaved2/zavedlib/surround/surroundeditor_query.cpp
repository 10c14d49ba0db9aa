// Heights and ray hits on the surround, read from the surround height map of
// the slot under a point; what has a mesh in the current mode.
#include "surroundeditor.h"

#include "sy3d_rep.h"
#include "syco_map.h"
#include "velmtype.h"
#include "zavedmap.h"
#include "zavedworld.h"

#include <cmath>

namespace
{
  constexpr int locSide = SurroundEditor::HEIGHTMAP_SIDE;
  constexpr int locTile = SurroundEditor::TILE_SAMPLES;

  // Row and column are clamped to the edges, so a place outside the map reads the nearest border
  // sample: row -2 reads row 0.
  float locSample(const uint16_t* aHeightMap, int aRow, int aColumn)
  {
    const int r = aRow < 0 ? 0 : (aRow > locSide - 1 ? locSide - 1 : aRow);
    const int c = aColumn < 0 ? 0 : (aColumn > locSide - 1 ? locSide - 1 : aColumn);
    return (float)aHeightMap[(size_t)r * locSide + c];
  }
}

float SurroundEditor::InterpolateHeight(const uint16_t* aHeightMap, const KC_Vector3f& aSlotPosition, float anX,
                                        float aZ, float aWidth, float aDepth)
{
  // The slot's position is cut to whole units; ix and iz count the whole units from there to the
  // point, fx and fz keep the rest. A slot at x = 100 and a point at x = 107.25 give ix = 7 and fx
  // = 0.25.
  const float px = (float)(int)aSlotPosition.x;
  const float pz = (float)(int)aSlotPosition.z;
  const int ix = (int)(anX - px);
  const int iz = (int)(aZ - pz);
  const float fx = std::fabs(anX - px - (float)ix);
  const float fz = std::fabs(aZ - pz - (float)iz);
  // Columns run against x and rows along z: ix is subtracted, so a larger x gives a smaller
  // column, while iz adds to the row.
  const int c = (int)((float)locTile * (1.0f - px / aWidth) + (aWidth - (float)ix) * THIRD);
  const int r = (int)((float)locTile * (1.0f + pz / aDepth) + (float)iz * THIRD);
  const int r1 = r + 1 > locSide - 1 ? locSide - 1 : r + 1;
  const int c1 = c + 1 > locSide - 1 ? locSide - 1 : c + 1;
  const float h00 = locSample(aHeightMap, r, c);
  if (fx > fz)
  {
    const float h10 = locSample(aHeightMap, r1, c);
    return h00 + (h10 - h00) * fz + (locSample(aHeightMap, r1, c1) - h10) * fx;
  }
  const float h01 = locSample(aHeightMap, r, c1);
  return h00 + (h01 - h00) * fx + (locSample(aHeightMap, r1, c1) - h01) * fz;
}

// Fails without a map, off the slots or over a slot without a mesh, and then leaves aHeightOut as
// it was. The slots share myHeightMap; the mesh's position selects the part that is read.
bool SurroundEditor::GetHeight(float anX, float aZ, float& aHeightOut, bool aRaiseToWaterFlag) const
{
  ZavedMap* locMap = myWorld ? myWorld->GetLogicalMap() : nullptr;
  if (!locMap)
    return false;
  const SYCO_Map::SizeF locSize = locMap->GetWorldSize();
  const int locSlot = GetSlotAt(anX, aZ, locSize.x, locSize.z);
  SY3D_Rep* locMesh = locSlot >= 0 ? GetSlotMesh(locSlot) : nullptr;
  if (!locMesh)
    return false;
  const float h = InterpolateHeight(myHeightMap, locMesh->GetPosition(), anX, aZ, locSize.x, locSize.z);
  aHeightOut = h / (float)HEIGHT_SCALE;
  if (aRaiseToWaterFlag && aHeightOut < locMap->GetWaterLevel())
    aHeightOut = locMap->GetWaterLevel();
  return true;
}

bool SurroundEditor::RefineHit(const KC_Vector3f& aPoint, const KC_Vector3f& aStep, KC_Vector3f& aHitOut) const
{
  // Walks in tenths of a step from half a step before aPoint: with a step of 10 along x and a
  // point at 50 it tries 45, 46, 47 and so on.
  const KC_Vector3f locSubStep = aStep * 0.1f;
  KC_Vector3f q = aPoint - aStep * 0.5f;
  for (int i = 0; i < MAX_REFINE_POINTS; ++i, q += locSubStep)
  {
    float h = 0.0f;
    // Set before the test, so the last point tried is the result when none lies under the surface.
    aHitOut = q;
    if (GetHeight(q.x, q.z, h, false) && q.y <= h)
      return true;
  }
  return true;
}

bool SurroundEditor::IntersectSegment(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& aHitOut) const
{
  const KC_Vector3f locDelta = aTo - aFrom;
  const float locLength = std::sqrt(locDelta.x * locDelta.x + locDelta.y * locDelta.y + locDelta.z * locDelta.z);
  // Turns away a NaN length as well as a zero one, before the division below.
  if (!(locLength > 0.0f))
    return false;
  const KC_Vector3f locStep = locDelta * (MARCH_STEP / locLength);
  const int locCount = (int)(locLength / MARCH_STEP);
  // The marching points from the start, then the end itself, so that a
  // segment ending under the surface is never missed.
  for (int i = 0; i <= locCount; ++i)
  {
    const KC_Vector3f p = i < locCount ? aFrom + locStep * (float)i : aTo;
    float h = 0.0f;
    // A point where GetHeight fails is passed over and the march goes on, so a segment may begin
    // outside the surround.
    if (GetHeight(p.x, p.z, h, false) && p.y <= h)
      return RefineHit(p, locStep, aHitOut);
  }
  return false;
}

bool SurroundEditor::HasSurround() const
{
  return myImportedFlag || GetMetadataText("mySurrMeshFile") != VelmType::ourEmptyValueText;
}

bool SurroundEditor::HasMesh(int aSlot) const
{
  return GetSlotMesh(aSlot) != nullptr;
}

SY3D_Rep* SurroundEditor::GetSlotMesh(int aSlot, int* aBoneOut) const
{
  if (aSlot < 0 || aSlot >= NUM_SLOTS)
    return nullptr;
  // Template meshes use bone 0, an imported mesh its own height-map bone. A valid slot sets this
  // even when it has no mesh.
  if (aBoneOut)
    *aBoneOut = myImportedFlag ? myImportedSlots[aSlot].myHeightMapBone : 0;
  return myImportedFlag ? myImportedSlots[aSlot].myMesh : myTemplateMeshes[aSlot];
}

void SurroundEditor::SetShowSurround(bool aShowFlag)
{
  if (myWorld)
    myWorld->myRenderSurrMeshes = aShowFlag;
}
