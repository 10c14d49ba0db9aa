/*
 * Edits the open map's 16-bit heights in place under a greyscale mask, and draws a preview of the
 * same cells. An edit fetches the height array, works out which mask cells land on the map, blends
 * or offsets those samples, writes them through StoreHeight and then refreshes the area it
 * touched. Stored heights count 512 per world unit, and neighbouring samples lie 3 world units
 * apart. Pinch depends on earlier state: TakeHeightSnapshot must have run for a map of the same
 * size. Ramp works between two points set beforehand, which both start at the origin.
 */
#include "groundbrush.h"

#include "kc_debug.h"
#include "mapeditor.h"
#include "sy3d_render.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedgroundpick.h"
#include "zavedinstancehost.h"
#include "zavedmap.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
  // 1 / 65535: a mask byte times 256 as a fraction of the 16-bit range.
  const float locInv65535 = 0.000015259022f;
  // The ramp's stamp strength per opacity point and mask unit x 256.
  const float locRampFactor = 7.629511e-8f;
  // The smoothing kernel's base, as the brush has always had it.
  const float locKernelBase = 2.7179999351501465f;

  // The facade's brush settings; zero without a facade.
  struct locSettings
  {
    // World units, like the step below; both go through locToSample before they meet stored
    // heights.
    float myTargetHeight = 0.0f;
    float myStep = 0.0f;
    int myOpacity = 0;
    int mySmoothStrength = 0;
    int myRampOpacity = 0;
  };

  // Called afresh by each operation, so a changed setting counts from the next call on. With the
  // zero defaults painting has weight 0, raising and lowering add nothing, and Smooth returns
  // false.
  locSettings locReadSettings()
  {
    locSettings s;
    if (!ZavedFacade::HasInstance())
      return s;
    const ZavedFacade* f = ZavedFacade::GetInstance();
    s.myTargetHeight = f->GetTargetHeight();
    s.myStep = f->GetPlusMinusStepValue();
    s.myOpacity = f->GetPaintToHeightPressure();
    s.mySmoothStrength = f->GetSmoothPressure();
    s.myRampOpacity = f->GetRampPressure();
    return s;
  }

  // A height in world units as a stored 16-bit value.
  uint16_t locToSample(float aHeight)
  {
    // 512 steps per world unit: 10.0 becomes 5120, and anything from just under 128 upwards is
    // held at 65535. Negative heights become 0, so a negative step setting has no effect either.
    const float v = aHeight * 512.0f;
    return v <= 0.0f ? 0 : (v >= 65535.0f ? 65535 : (uint16_t)v);
  }

  // The cells of a brush on the map: corner sample, covered cell range.
  struct locPlacement
  {
    // Fractional sample coordinates of mask cell (0, 0), which may lie off the map. The ranges
    // below count mask cells, not samples, and their ends are exclusive; a cell's sample is the
    // rounded sum of corner and cell index.
    float myCornerX = 0.0f;
    float myCornerZ = 0.0f;
    int myFirstColumn = 0;
    int myFirstRow = 0;
    int myEndColumn = 0;
    int myEndRow = 0;
  };
}

GroundBrush::GroundBrush(ZavedRender* aRenderer)
  : Brush(aRenderer)
  , myRampStart(0.0f, 0.0f, 0.0f)
  , myRampEnd(0.0f, 0.0f, 0.0f)
  , myHeightSnapshot(nullptr)
  , mySnapshotWidth(0)
  , mySnapshotHeight(0)
{
}

GroundBrush::~GroundBrush()
{
  delete[] myHeightSnapshot;
}

// The only way to make a brush, as the constructor is private and leaves the mask unloaded. The
// caller owns the result and must delete it.
GroundBrush* GroundBrush::Create(ZavedRender* aRenderer, const char* aMaskImagePath, const char* aName)
{
  GroundBrush* locBrush = new GroundBrush(aRenderer);
  if (!locBrush->Init(aMaskImagePath, aName))
  {
    delete locBrush;
    return nullptr;
  }
  return locBrush;
}

// Hands out the map's own array, so writes through it change the map at once. The sizes are
// written only once a height array is found, so callers must test the pointer before using them.
uint16_t* GroundBrush::GetHeights(ZavedWorld* aWorld, int& aWidthOut, int& aHeightOut)
{
  MapEditor* locEditor = aWorld ? aWorld->GetMapEditor() : nullptr;
  ZavedMap* locMap = locEditor ? locEditor->GetLogicalMap() : nullptr;
  uint16_t* locHeights = locMap ? locMap->GetHeightMapForEditing() : nullptr;
  if (!locHeights)
    return nullptr;
  aWidthOut = locMap->GetHeightMapSize().x;
  aHeightOut = locMap->GetHeightMapSize().z;
  return aWidthOut > 0 && aHeightOut > 0 ? locHeights : nullptr;
}

uint16_t GroundBrush::StoreHeight(float aValue)
{
  // Written as a negated test so that NaN also ends up as 0 instead of reaching the integer cast.
  if (!(aValue > 0.0f))
    return 0;
  return aValue >= 65535.0f ? 65535 : (uint16_t)aValue;
}

// Must run before a pinch starts, since Pinch adds its lift to this copy. A rejected call leaves
// the previous snapshot in place.
bool GroundBrush::TakeHeightSnapshot(const uint16_t* someHeights, int aWidth, int aHeight)
{
  if (!someHeights || aWidth <= 0 || aHeight <= 0)
    return false;
  // The buffer is kept while the map size stays the same; comparing both sides matters, because
  // 256 x 512 and 512 x 256 need the same memory but index differently.
  if (mySnapshotWidth != aWidth || mySnapshotHeight != aHeight)
  {
    delete[] myHeightSnapshot;
    myHeightSnapshot = new uint16_t[(size_t)aWidth * (size_t)aHeight];
    mySnapshotWidth = aWidth;
    mySnapshotHeight = aHeight;
  }
  std::memcpy(myHeightSnapshot, someHeights, sizeof(uint16_t) * (size_t)aWidth * (size_t)aHeight);
  return true;
}

void GroundBrush::RefreshSamples(ZavedWorld* aWorld, int aMinX, int aMinZ, int aMaxX, int aMaxZ)
{
  int w = 0, h = 0;
  if (!GetHeights(aWorld, w, h))
    return;
  // The limits are clamped to the map size itself rather than the last sample, so the maximum may
  // equal w or h. That is fine here because they only become world positions and never index the
  // heights.
  aMinX = aMinX < 0 ? 0 : (aMinX > w ? w : aMinX);
  aMaxX = aMaxX < 0 ? 0 : (aMaxX > w ? w : aMaxX);
  aMinZ = aMinZ < 0 ? 0 : (aMinZ > h ? h : aMinZ);
  aMaxZ = aMaxZ < 0 ? 0 : (aMaxZ > h ? h : aMaxZ);
  // Stays false without a facade, so objects are put back on the ground unless the option says
  // otherwise. The terrain refresh below happens in either case.
  bool locRetainFlag = false;
  if (ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->GetOption("myRetainInstanceHeightFlag", locRetainFlag);
  if (!locRetainFlag && aWorld->GetInstanceContainer())
    aWorld->GetInstanceContainer()->PutInstancesOnGround(KC_Vector3f(aMinX * 3.0f, 0.0f, aMinZ * 3.0f),
                                                         KC_Vector3f(aMaxX * 3.0f, 0.0f, aMaxZ * 3.0f));
  aWorld->RefreshTerrain(false);
}

void GroundBrush::RefreshAround(ZavedWorld* aWorld, const KC_Vector3f& aPosition)
{
  float cx = 0.0f, cz = 0.0f;
  GetCorner(aPosition, cx, cz);
  // One extra sample on each side takes in the ground between the edited samples and their
  // unedited neighbours, whose slope changes as well.
  RefreshSamples(aWorld, RoundToSample(cx) - 1, RoundToSample(cz) - 1, RoundToSample(cx + (float)myWidth) + 1,
                 RoundToSample(cz + (float)myHeight) + 1);
}

namespace
{
  // Fills the corner and the cell range; false means no cell falls on the map, and the range must
  // not be walked then.
  bool locPlace(const Brush& aBrush, const KC_Vector3f& aPosition, int aMapWidth, int aMapHeight, locPlacement& anOut)
  {
    aBrush.GetCorner(aPosition, anOut.myCornerX, anOut.myCornerZ);
    return Brush::GetCoveredRect(anOut.myCornerX, anOut.myCornerZ, aBrush.GetWidth(), aBrush.GetHeight(), aMapWidth,
                                 aMapHeight, anOut.myFirstColumn, anOut.myFirstRow, anOut.myEndColumn, anOut.myEndRow);
  }

  // Calls aVisit(sample index, mask value) for every covered cell.
  template <typename Visit>
  void locForEachCell(const Brush& aBrush, const locPlacement& p, int aMapWidth, Visit aVisit)
  {
    // No bounds are checked here: the range must come from locPlace with the same map size.
    // Heights are indexed row by row along x, so sample (x, z) sits at z * width + x.
    for (int j = p.myFirstRow; j < p.myEndRow; ++j)
    {
      const int z = Brush::RoundToSample(p.myCornerZ + (float)j);
      for (int i = p.myFirstColumn; i < p.myEndColumn; ++i)
      {
        const int x = Brush::RoundToSample(p.myCornerX + (float)i);
        aVisit((size_t)z * (size_t)aMapWidth + (size_t)x, aBrush.GetMask()[j * aBrush.GetWidth() + i]);
      }
    }
  }
}

bool GroundBrush::Apply(ZavedWorld* aWorld, const KC_Vector3f& aPosition, int aKind, float)
{
  int w = 0, h = 0;
  uint16_t* locHeights = GetHeights(aWorld, w, h);
  locPlacement p;
  if (!locHeights || !myMask || !locPlace(*this, aPosition, w, h, p))
    return false;
  // Checked before the first write, so an unknown kind leaves the heights untouched.
  if (aKind < KIND_PAINT_TO_HEIGHT || aKind > KIND_LOWER)
  {
    KC_ERROR("Could not apply the ground brush: unknown kind %d", aKind);
    return false;
  }
  const locSettings s = locReadSettings();
  const float t = (float)locToSample(s.myTargetHeight);
  const float k = (float)locToSample(s.myStep);
  const float locOpacity = (float)s.myOpacity;
  locForEachCell(*this, p, w, [&](size_t anIndex, uint8_t m) {
    const float v = (float)locHeights[anIndex];
    float locNew = v;
    if (aKind == KIND_PAINT_TO_HEIGHT)
    {
      // A mask byte of 255 gives 65280 / 65535, about 0.996, so even opacity 100 stops just short
      // of the target. With opacity 50 the weight is about 0.498, and a sample at 1000 painted
      // towards 5120 becomes 3052.
      const float locWeight = locOpacity * ((float)m * 256.0f * locInv65535) * 0.01f;
      locNew = (1.0f - locWeight) * v + locWeight * t;
    }
    else
    {
      // A step of 1.0 gives k = 512, so mask 128 moves the sample by about 256 and mask 255 by
      // about 510.
      const float locDelta = k * ((float)m * 256.0f / 65535.0f);
      locNew = aKind == KIND_RAISE ? v + locDelta : v - locDelta;
    }
    // Adding a half turns the truncation in StoreHeight into rounding to nearest; a zero-weight
    // cell therefore keeps its exact value.
    locHeights[anIndex] = StoreHeight(locNew + 0.5f);
  });
  RefreshAround(aWorld, aPosition);
  return true;
}

namespace
{
  // One pass of the separable blur over the covered cells, along x when
  // aStepX is 1 and along z otherwise, from aFrom into anInto.
  void locBlurPass(const Brush& aBrush, const locPlacement& p, int aMapWidth, int aMapHeight,
                   const std::vector<float>& someWeights, float aNormaliser, bool anAlongXFlag,
                   const std::vector<float>& aFrom, std::vector<float>& anInto)
  {
    // The source and destination must be different vectors, since a cell reads neighbours that the
    // same pass also visits.
    const int n = (int)someWeights.size();
    locForEachCell(aBrush, p, aMapWidth, [&](size_t anIndex, uint8_t m) {
      const int x = (int)(anIndex % (size_t)aMapWidth), z = (int)(anIndex / (size_t)aMapWidth);
      float f = 0.0f;
      for (int i = 0; i < n; ++i)
      {
        size_t a, b;
        if (anAlongXFlag)
        {
          // Neighbours beyond the map edge are replaced by the edge sample, so the number of
          // weights used is the same everywhere and one normaliser fits all cells.
          a = (size_t)z * aMapWidth + (size_t)(x - i < 0 ? 0 : x - i);
          b = (size_t)z * aMapWidth + (size_t)(x + i > aMapWidth - 1 ? aMapWidth - 1 : x + i);
        }
        else
        {
          a = (size_t)(z - i < 0 ? 0 : z - i) * aMapWidth + (size_t)x;
          b = (size_t)(z + i > aMapHeight - 1 ? aMapHeight - 1 : z + i) * aMapWidth + (size_t)x;
        }
        // At i = 0 both indices are the cell itself, so the centre counts twice. This is why the
        // caller passes twice the sum of the weights.
        f += someWeights[i] * (aFrom[a] + aFrom[b]);
      }
      const float e = (float)m / 255.0f;
      // The mask fades between the unblurred and the blurred value: 0 keeps the source, 255 takes
      // the full blur.
      anInto[anIndex] = (1.0f - e) * aFrom[anIndex] + (f / aNormaliser) * e;
    });
  }
}

bool GroundBrush::Smooth(ZavedWorld* aWorld, const KC_Vector3f& aPosition)
{
  int w = 0, h = 0;
  uint16_t* locHeights = GetHeights(aWorld, w, h);
  locPlacement p;
  if (!locHeights || !myMask || !locPlace(*this, aPosition, w, h, p))
    return false;
  // The radius in samples, limited by the brush width: width 32 and strength 20 give min(11.2, 5)
  // = 5.
  const float r = std::fmin((float)myWidth * 0.35f, (float)locReadSettings().mySmoothStrength * 0.25f);
  // No strength, no blur: the kernel would divide by a zero radius.
  if (!(r > 0.0f))
    return false;
  // At least two weights, so that a neighbour is always included; a tiny radius makes its weight
  // almost zero.
  const int n = (int)r < 2 ? 2 : (int)r;
  std::vector<float> locWeights((size_t)n);
  float locSum = 0.0f;
  for (int i = 0; i < n; ++i)
  {
    // The radius spans three standard deviations. With r = 5 the last weight, i = 4, has d = 2.4
    // and comes to about 0.056.
    const float d = 3.0f * (float)i / r;
    locWeights[(size_t)i] = std::pow(locKernelBase, -0.5f * d * d);
    locSum += locWeights[(size_t)i];
  }
  const size_t locCount = (size_t)w * (size_t)h;
  std::vector<float> a(locHeights, locHeights + locCount);
  // Starts as a full copy because the second pass also reads samples outside the covered cells,
  // which the first pass never writes.
  std::vector<float> b(a);
  locBlurPass(*this, p, w, h, locWeights, 2.0f * locSum, true, a, b);
  locBlurPass(*this, p, w, h, locWeights, 2.0f * locSum, false, b, a);
  // Samples outside the brush pass through unchanged, as a float holds every 16-bit integer
  // exactly. Blurred values are truncated here, not rounded.
  for (size_t i = 0; i < locCount; ++i)
    locHeights[i] = StoreHeight(a[i]);
  RefreshAround(aWorld, aPosition);
  return true;
}

bool GroundBrush::Pinch(ZavedWorld* aWorld, const KC_Vector3f& aPressPoint, const KC_Vector2f& aPointerPosition)
{
  int w = 0, h = 0;
  uint16_t* locHeights = GetHeights(aWorld, w, h);
  locPlacement p;
  if (!locHeights || !myMask || !locPlace(*this, aPressPoint, w, h, p))
    return false;
  // Only the size can be compared; that the snapshot holds the heights from the start of the drag
  // is up to the caller.
  if (!myHeightSnapshot || mySnapshotWidth != w || mySnapshotHeight != h)
  {
    KC_ERROR("Could not pinch the ground: no height snapshot of this map was taken");
    return false;
  }
  KC_Vector3f o, d;
  if (!ZavedGroundPick::GetPointerRay(myRenderer, aWorld, aPointerPosition, o, d))
    return false;
  // The plane through the press point facing the ray.
  const float locDenominator = d.Dot(d);
  if (!(locDenominator > 0.0f))
    return false;
  // Gives the point on the ray nearest to the press point. Its height above the press point is the
  // lift, negative when the pointer has gone below.
  const float t = d.Dot(aPressPoint - o) / locDenominator;
  const float g = (o + d * t).y - aPressPoint.y;
  if (g == 0.0f || !std::isfinite(g))
    return false;
  locForEachCell(*this, p, w, [&](size_t anIndex, uint8_t m) {
    // Starts from the snapshot and not from the current heights, so repeated calls during a drag
    // replace each other instead of adding up. A lift of 2 world units under mask 255 adds 1024.
    locHeights[anIndex] = StoreHeight((float)myHeightSnapshot[anIndex] + ((float)m / 255.0f) * g * 512.0f);
  });
  RefreshAround(aWorld, aPressPoint);
  return true;
}

// The corner is a whole sample and may lie off the map, so each cell is checked here. The mask
// must be loaded, which Ramp makes sure of.
void GroundBrush::StampRamp(uint16_t* someHeights, int aWidth, int aHeight, int aCornerX, int aCornerZ,
                            float aTarget, float anOpacity) const
{
  for (int j = 0; j < myHeight; ++j)
  {
    const int z = aCornerZ + j;
    if (z < 0 || z >= aHeight)
      continue;
    for (int i = 0; i < myWidth; ++i)
    {
      const int x = aCornerX + i;
      if (x < 0 || x >= aWidth)
        continue;
      // Opacity 100 and mask 255 give about 0.498, so a single stamp goes roughly halfway to the
      // target. Overlapping stamps along the walk blend on top of each other and bring the ground
      // closer.
      const float s = anOpacity * (float)myMask[j * myWidth + i] * 256.0f * locRampFactor;
      uint16_t& v = someHeights[(size_t)z * (size_t)aWidth + (size_t)x];
      v = StoreHeight((1.0f - s) * (float)v + s * aTarget);
    }
  }
}

// Walks from corner to corner with an integer line algorithm and stamps at every step while the
// target height runs evenly from start to end. Both ends must cover at least one map sample, or
// nothing is changed.
bool GroundBrush::Ramp(ZavedWorld* aWorld)
{
  int w = 0, h = 0;
  uint16_t* locHeights = GetHeights(aWorld, w, h);
  locPlacement ps, pe;
  KC_Vector3f s = myRampStart, e = myRampEnd;
  s.y = s.y < 0.0f ? 0.0f : s.y;
  e.y = e.y < 0.0f ? 0.0f : e.y;
  if (!locHeights || !myMask || !locPlace(*this, s, w, h, ps) || !locPlace(*this, e, w, h, pe))
    return false;
  const float a = (float)locToSample(s.y), b = (float)locToSample(e.y);
  int x = RoundToSample(ps.myCornerX), z = RoundToSample(ps.myCornerZ);
  const int x1 = RoundToSample(pe.myCornerX), z1 = RoundToSample(pe.myCornerZ);
  const int dx = std::abs(x1 - x), dz = std::abs(z1 - z);
  const int sx = x1 >= x ? 1 : -1, sz = z1 >= z ? 1 : -1;
  const bool locAlongX = dx >= dz;
  const int D = locAlongX ? dx : dz, locMinor = locAlongX ? dz : dx;
  // Spread over D steps, so the last stamp aims at the end height: from 1000 to 3000 with D = 4
  // the targets are 1000, 1500, 2000, 2500 and 3000. When both corners coincide there is one
  // stamp, at the start height, and the test avoids dividing by zero.
  const float locIncrement = D < 1 ? b - a : (b - a) / (float)D;
  const float locOpacity = (float)locReadSettings().myRampOpacity;
  // Taken before the loop, which moves x and z away from the start.
  const int locMinX = x < x1 ? x : x1, locMinZ = z < z1 ? z : z1;
  const int locMaxX = x < x1 ? x1 : x, locMaxZ = z < z1 ? z1 : z;
  int locError = D / 2;
  float locTarget = a;
  for (int locStep = 0; locStep <= D; ++locStep)
  {
    StampRamp(locHeights, w, h, x, z, locTarget, locOpacity);
    locTarget += locIncrement;
    if (locAlongX)
      x += sx;
    else
      z += sz;
    // The minor axis advances when the error falls below zero. For dx = 4, dz = 2 from (0, 0) the
    // stamps land on (0,0), (1,0), (2,1), (3,1) and (4,2).
    locError -= locMinor;
    if (locError < 0)
    {
      if (locAlongX)
        z += sz;
      else
        x += sx;
      locError += D;
    }
  }
  // The corners bound only the top-left cells, so the brush size is added on the far side.
  RefreshSamples(aWorld, locMinX - 1, locMinZ - 1, locMaxX + myWidth + 1, locMaxZ + myHeight + 1);
  return true;
}

void GroundBrush::Draw(ZavedWorld* aWorld)
{
  int w = 0, h = 0;
  const uint16_t* locHeights = GetHeights(aWorld, w, h);
  locPlacement p;
  if (!locHeights || !myMask || !locPlace(*this, myPosition, w, h, p))
    return;
  char locText[64];
  // Target and ground are both rounded to one decimal through text before being compared. Ground
  // at 10.04 thus matches a target of 10.0, where the raw samples would hardly ever be equal.
  std::snprintf(locText, sizeof(locText), "%0.1f", (double)locReadSettings().myTargetHeight);
  const uint16_t locTarget = locToSample((float)std::atof(locText));
  ZavedRender* locView = ZavedRender::GetZavedInstance();
  ZavedRenderIconData* locIcon = locView ? locView->GetIconData(ZavedConfig::GetZavedPath("myBrushToolIcon"), 8) : nullptr;
  if (!locIcon)
  {
    KC_ERROR("Could not prepare screen space icon");
    return;
  }
  locForEachCell(*this, p, w, [&](size_t anIndex, uint8_t m) {
    const float x = (float)(anIndex % (size_t)w) * 3.0f, z = (float)(anIndex / (size_t)w) * 3.0f;
    const float g = aWorld->GetHeight(x, z, false);
    std::snprintf(locText, sizeof(locText), "%0.1f", (double)g);
    const uint16_t locGround = locToSample((float)std::atof(locText));
    const uint32_t locRgb = locGround == locTarget ? 0x00ff00u : (locGround < locTarget ? 0x0000ffu : 0xff0000u);
    // The mask value fills the top byte; the low three tell whether the ground is level with,
    // below or above the target.
    const uint32_t locColor = ((uint32_t)m << 24) | locRgb;
    locView->QueueIcon(locIcon, KC_Vector3f(x, g, z), locColor, 1.0f, false);
  });
}
