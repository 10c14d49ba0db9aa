// The frame's placing of the automatic props: blocks of 2 x 2 height-map cells
// over the camera's footprint, per-type counts from the weight maps, integer
// seeds that depend only on the block, and the far-to-near order.
#include "autoprop.h"

#include "kc_assert.h"
#include "kc_image.h"
#include "kc_mergesort.h"
#include "kc_vector4f.h"
#include "kr_camera.h"
#include "kr_mesh.h"
#include "kr_view.h"
#include "syco_map.h"

#include <cmath>

namespace
{
  // World units between two height-map samples; a block of 2 x 2 cells is thus 6 x 6.
  const float locCellSize = 3.0f;
  const float locHalfBlockDiagonal = 4.2426407f; // sqrt(18)

  // Far to near. The comparison is the other's distance minus this one's,
  // truncated: props less than 1 apart (squared) compare equal, so the order
  // is no strict weak ordering; the stable merge sort copes with it.
  struct FarToNear
  {
    bool operator()(const AutoPropInstance& a, const AutoPropInstance& b) const
    {
      // With squared distances of 102.5 for a and 100 for b the result is -2, so a comes first;
      // 100 against 100.5 truncates to 0 and counts as equal.
      return int(b.myDistanceSq - a.myDistanceSq) < 0;
    }
  };
}

// Turns the four corner weights of a block into a prop count for each sub-cell. The sub-cells are
// served in order, each until its weight is used up.
int AutoProp::DistributeProps(unsigned aNumPropsOnTile, const float someWeights[4], int someCountsOut[4])
{
  for (int k = 0; k < 4; ++k)
    someCountsOut[k] = 0;
  const float s = someWeights[0] + someWeights[1] + someWeights[2] + someWeights[3];
  // With 8 props on a tile and four full weights, s is 4 and 8 x 4 x 0.275 + 0.25 = 9.05 gives 9
  // props. Each then costs 4 x 1.25 / 9 = 0.56 of weight, so every sub-cell takes 2 and the ninth
  // prop goes to the first: 3, 2, 2, 2.
  const int n = int(float(aNumPropsOnTile) * s * 0.275f + 0.25f);
  // Zero weights end here too, before the division by n.
  if (n <= 0)
    return 0;
  const float locStep = s * 1.25f / float(n);
  float locRemaining[4] = {someWeights[0], someWeights[1], someWeights[2], someWeights[3]};
  for (int p = 0; p < n; ++p)
  {
    int k = 0;
    while (k < 4 && !(locRemaining[k] > 0.0f))
      ++k;
    // The steps add up to 1.25 times the weights, so these can run out before the props do; the
    // rest go to sub-cell 0.
    if (k == 4)
      k = 0;
    locRemaining[k] -= locStep;
    ++someCountsOut[k];
  }
  return n;
}

// One full list is enough to stop the placing for both.
bool AutoProp::ListsFull() const
{
  return myNumBlendedInstances >= MAX_INSTANCES || myNumAlphaTestInstances >= MAX_INSTANCES;
}

void AutoProp::PlaceProps(const KR_View& aView, float aMinX, float aMaxX, float aMinZ, float aMaxZ)
{
  // Cleared before the early returns, so that a frame without a usable map draws no props left
  // over from the last one.
  myNumBlendedInstances = 0;
  myNumAlphaTestInstances = 0;
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  // The weight maps are indexed with the stored map size, so a height map of another size must not
  // be used with them.
  if (!myTypes.Count() || myMaxFadeDistance <= 0.0f || !locMap || !locMap->GetHeightMap() ||
      locMap->GetHeightMapSize().x != myMapSizeX || locMap->GetHeightMapSize().z != myMapSizeZ)
    return;
  const KC_Vector3f locCamera = aView.myCamera.myMatrix.GetTranslation();
  // The footprint, cut to the fade distance around the camera and to the map.
  const float locMinX = fmaxf(fmaxf(aMinX, locCamera.x - myMaxFadeDistance), 0.0f);
  const float locMaxX = fminf(fminf(aMaxX, locCamera.x + myMaxFadeDistance), myWorldSizeX);
  const float locMinZ = fmaxf(fmaxf(aMinZ, locCamera.z - myMaxFadeDistance), 0.0f);
  const float locMaxZ = fminf(fminf(aMaxZ, locCamera.z + myMaxFadeDistance), myWorldSizeZ);
  if (!(locMinX < locMaxX) || !(locMinZ < locMaxZ))
    return;

  // Blocks start on odd columns wherever the camera is, so a spot stays in the same block and
  // keeps its seed. A left edge at 20 gives 5.67, cut to 5, then 4, then column 5, whose block
  // spans 15 to 21. An edge at 0 gives column 1.
  const int locFirstColumn = (int(locMinX / locCellSize - 0.999f) & ~1) + 1;
  const int locEndColumn = int(locMaxX / locCellSize + 0.999f);
  const int locFirstRow = (int(locMinZ / locCellSize - 0.999f) & ~1) + 1;
  const int locEndRow = int(locMaxZ / locCellSize + 0.999f);
  for (int locRow = locFirstRow; locRow < locEndRow && !ListsFull(); locRow += 2)
  {
    // Every block reads its own and the next row and column of samples.
    if (locRow + 1 >= myMapSizeZ)
      break;
    for (int locColumn = locFirstColumn; locColumn < locEndColumn && !ListsFull(); locColumn += 2)
    {
      if (locColumn + 1 >= myMapSizeX)
        break;
      PlaceBlock(aView, locCamera, locColumn, locRow);
    }
  }
  // Only the blended list is sorted, since blending needs the far props drawn first; the
  // alpha-tested props keep the order of placing.
  if (myNumBlendedInstances > 1)
    KC_MergeSort(myBlendedInstances, myBlendedInstances + myNumBlendedInstances, FarToNear());
}

// Fills the counts for PlaceBlock. When it finds no weight it returns 0 and leaves both arrays
// unset, so they may only be read after a positive result.
int AutoProp::CountBlockProps(const KC_Vector3f& aCentre, const KC_Vector3f& aCamera, int aColumn, int aRow,
                              int someNumProps[], int someCounts[][4]) const
{
  const float dx = aCentre.x - aCamera.x;
  const float dy = aCentre.y - aCamera.y;
  const float dz = aCentre.z - aCamera.z;
  // Estimates the distance to the block's nearest point, with 5 percent to spare: a centre 50 away
  // gives (50 - 4.24) x 0.95 = 43.5, so a type fading at 45 is still considered. The value is
  // negative when the camera is inside the block, which passes as well.
  const float locNear = (sqrtf(dx * dx + dy * dy + dz * dz) - locHalfBlockDiagonal) * 0.95f;
  // Height counts fully and x and z only a quarter, the same measure as the scaled distance that
  // ComputeColor fades by.
  const float locNearY =
    (sqrtf(dy * dy + (0.25f * dx) * (0.25f * dx) + (0.25f * dz) * (0.25f * dz)) - 0.25f * locHalfBlockDiagonal) * 0.95f;

  // The weights of every type within its fade distances.
  const int locNumTypes = myTypes.Count();
  // The fixed size relies on PlaceBlock having turned away larger type counts before the call.
  float locWeights[MAX_PROP_TYPES][4];
  float locTotal = 0.0f;
  for (int t = 0; t < locNumTypes; ++t)
  {
    const AutoPropType* locType = myTypes[t];
    for (int k = 0; k < 4; ++k)
      locWeights[t][k] = 0.0f;
    // A type out of range keeps its zero weights and so gets no props, but its slot stays, and the
    // arrays remain in step with myTypes.
    if (locNear > locType->myFadeDistance || locNearY > locType->myFadeDistanceInYDir)
      continue;
    const uint8_t* locMapBytes = myWeightMaps[locType->myWeightMapIndex]->myWeightMap->GetData();
    for (int cz = 0; cz < 2; ++cz)
      for (int cx = 0; cx < 2; ++cx)
      {
        const float w = float(locMapBytes[(aRow + cz) * myMapSizeX + aColumn + cx]) / 255.0f;
        locWeights[t][cz * 2 + cx] = w;
        locTotal += w;
      }
  }
  if (!(locTotal > 0.0f))
    return 0;
  int locTotalProps = 0;
  for (int t = 0; t < locNumTypes; ++t)
  {
    someNumProps[t] = DistributeProps(myTypes[t]->myNumPropsOnTile, locWeights[t], someCounts[t]);
    locTotalProps += someNumProps[t];
  }
  return locTotalProps;
}

// Puts one prop on the ground and into the list for its kind. A prop that is rejected still
// returns true; false means only that a list is full.
bool AutoProp::PlaceProp(const AutoPropType& aType, int aVariation, float anX, float aZ, const KC_Vector3f& aCamera)
{
  AutoPropInstance* locList = aType.myIsAlphaTest ? myAlphaTestInstances : myBlendedInstances;
  int& locCount = aType.myIsAlphaTest ? myNumAlphaTestInstances : myNumBlendedInstances;
  if (locCount >= MAX_INSTANCES)
    return false;
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  KC_Vector3f locNormal(0.0f, 1.0f, 0.0f);
  const float y = locMap->GetYAndNormal(anX, aZ, &locNormal);
  const float ex = anX - aCamera.x;
  const float ey = y - aCamera.y;
  const float ez = aZ - aCamera.z;
  const float locDistanceSq = ex * ex + ey * ey + ez * ez;
  // Props at or below the water level, or beyond the type's fade distance, are dropped without
  // using a slot.
  if (y > locMap->GetWaterLevel() && locDistanceSq < aType.myFadeDistanceSq)
  {
    AutoPropInstance& locInstance = locList[locCount++];
    locInstance.myPosition = KC_Vector3f(anX, y, aZ);
    locInstance.myNormal = locNormal;
    // The instance borrows the mesh and the type without taking a reference, so the lists are
    // valid only while the types live.
    locInstance.myMesh = aType.myVariations[aVariation];
    locInstance.myType = &aType;
    locInstance.myDistanceSq = locDistanceSq;
    locInstance.myHorizontalDistanceSq = ex * ex + ez * ez;
    locInstance.myScaledDistanceSq = ey * ey + (0.25f * ex) * (0.25f * ex) + (0.25f * ez) * (0.25f * ez);
  }
  return !ListsFull();
}

void AutoProp::PlaceBlock(const KR_View& aView, const KC_Vector3f& aCamera, int aColumn, int aRow)
{
  const uint16_t* locHeights = SYCO_Map::GetInstance()->GetHeightMap();
  const int W = myMapSizeX;
  const int locSample = aRow * W + aColumn;
  // The sum of four samples over 2048 is their average over 512: four samples of 5120 give a
  // height of 10.
  const float h = float(uint32_t(locHeights[locSample]) + locHeights[locSample + 1] + locHeights[locSample + W] +
                        locHeights[locSample + W + 1]) /
                  2048.0f;
  // One cell in from the block's corner is its middle: column 5 starts at 15 and has its centre at
  // 18.
  const KC_Vector3f P(float(aColumn) * locCellSize + locCellSize, h, float(aRow) * locCellSize + locCellSize);
  const KC_Vector4f locClip = aView.myCullingViewProjection.Transform(KC_Vector4f(P.x, P.y, P.z, 1.0f));
  if (aView.GetCullingCamera()->IsSphereOutside(locClip, myMaxMeshRadius + 3.0f))
    return;
  const int locNumTypes = myTypes.Count();
  if (locNumTypes > MAX_PROP_TYPES)
    return;
  int locNumProps[MAX_PROP_TYPES];
  int locCounts[MAX_PROP_TYPES][4];
  const int locTotalProps = CountBlockProps(P, aCamera, aColumn, aRow, locNumProps, locCounts);

  // Unsigned arithmetic may wrap here without harm, as only the low 16 bits are kept. On a map 512
  // wide with multiplier 1, row 1 and column 1 give 513 x 7921 + 1, whose low 16 bits are 242.
  uint32_t seed = ((uint32_t(aRow) * uint32_t(W) + uint32_t(aColumn)) * uint32_t(mySeedMultiplier) * 7921u + 1u) &
                  0xFFFFu;
  if (aRow % 3 == 0)
    ++seed;
  if (aColumn % 3 == 0)
    ++seed;
  // Counted per sub-cell across all types, so evenly placed props of different types move on to
  // further points of the pattern.
  int locPlaced[4] = {0, 0, 0, 0};
  int j = 0;
  for (int p = 0; p < locTotalProps; ++p)
  {
    // The type continues from the last one used; the sub-cell is the first
    // in row order that still has props of it.
    while (j < locNumTypes && locNumProps[j] <= 0)
      ++j;
    KC_ASSERT_TEXT(j < locNumTypes, "j < numTypes");
    if (j >= locNumTypes)
      return;
    KC_ASSERT_TEXT(locNumProps[j] > 0, "numProp[j] > 0");
    int k = 0;
    while (k < 4 && locCounts[j][k] <= 0)
      ++k;
    KC_ASSERT_TEXT(k < 4, "cz < 2 && cx < 2");
    if (k >= 4)
      return;
    --locCounts[j][k];
    --locNumProps[j];
    const AutoPropType& locType = *myTypes[j];

    // Takes the seed before it advances; the two steps below then supply one offset each. Changing
    // the order or number of steps would rearrange the props on every map.
    const int locVariation = int(seed % uint32_t(locType.myNumVariations));
    const uint32_t s1 = (seed * 7921u + 17u * uint32_t(p) + 18u) & 0xFFFFu;
    seed = (s1 * 7921u + 17u * uint32_t(p) + 18u) & 0xFFFFu;
    const float r1 = float(s1) / 65535.0f * 2.0f - 1.0f;
    const float r2 = float(seed) / 65535.0f * 2.0f - 1.0f;
    // Bit 0 of k is the column and bit 1 the row, matching the weights' order: k = 3 is one cell
    // on in both.
    const float locCellX = float(aColumn + (k & 1)) * locCellSize;
    const float locCellZ = float(aRow + (k >> 1)) * locCellSize;
    float x, z;
    if (locType.myDistributionType == AutoPropType::SNAP)
    {
      // Snapped props stand exactly on the height-map sample, without a random offset.
      x = locCellX;
      z = locCellZ;
    }
    else if (locType.myDistributionType == AutoPropType::SPREAD)
    {
      // The offset reaches 1.2 either way from the cell's middle, so props stay between 0.3 and
      // 2.7 of the cell's 3 units.
      x = locCellX + 1.5f + 1.2f * r1;
      z = locCellZ + 1.5f + 1.2f * r2;
    }
    else
    {
      // The table holds two orders of the 13 points one after the other, and the seed's lowest bit
      // picks one. After 13 props the points repeat, set apart only by the small offset.
      const int i = myEvenOrder[(locPlaced[k] % NUM_EVEN_POINTS) + int(seed % 2u) * NUM_EVEN_POINTS];
      x = myEvenPattern[i][0] * locCellSize + locCellX + 0.3f * r1;
      z = myEvenPattern[i][1] * locCellSize + locCellZ + 0.3f * r1;
    }
    // The sub-cell's counter grows whether or not the prop is kept (a full
    // list ends the placing, and with it the counters' use).
    ++locPlaced[k];
    if (!PlaceProp(locType, locVariation, x, z, aCamera))
      return;
  }
}
