// The ground darkening: craters (nukes) and wreck maps burnt into the
// darkening map or the wreck-direction texture, the road damage they leave,
// the grass and props cleared under new wrecks, and the per-block nuke
// budgets and fades the explosion passes draw by.
#include "map.h"

#include "sy3d_console.h"
#include "syco_map.h"
#include "syco_wreckmap.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "ki_time.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace
{
  // Nukes and wreck maps are revisited only this long after they arrive.
  const float locRevisitSeconds = 1.25f;
  // A block's coverage grid is 32 by 32 cells. At two wreck pixels a cell, as locNukeCells counts
  // them, that spans 64 pixels a side.
  const int locCoverageCells = 32;

  int locClamp(int aValue, int aMin, int aMax) { return aValue < aMin ? aMin : (aValue > aMax ? aMax : aValue); }

  double locMilliseconds()
  {
    uint64_t locTicks = 0;
    KI_Time::GetTicks(&locTicks);
    return KI_Time::TicksToSeconds(&locTicks) * 1000.0;
  }

  uint8_t locByte(uint32_t aWord, int aByte) { return (uint8_t)(aWord >> (8 * aByte)); }
}

// Reverses the low byte of MakeDarkeningWord: 127 reads as 0, no darkening, and 0 reads as 1, full
// darkening. A byte above 127 would come out negative.
float Map::GetDarkness(uint32_t aWord)
{
  return 1.0f - (float)locByte(aWord, 0) / 127.0f;
}

// Packs a darkness from 0 to 1 and the Y byte into one word. Darkness 0.5 with Y byte 0 gives the
// bytes 63, 71, 79 and 127, which is 0x7F4F473F. At full darkness bytes 1 and 2 still keep 16 and
// 32. GetDarkness reads byte 0 alone, so the two scales of 127 must match.
uint32_t Map::MakeDarkeningWord(float aDarkness, int8_t aGetYByte)
{
  const float L = 1.0f - aDarkness;
  const uint32_t b0 = (uint32_t)(int)(127.0f * L) & 0xFF;
  const uint32_t b1 = (uint32_t)(int)(111.0f * L + 16.0f) & 0xFF;
  const uint32_t b2 = (uint32_t)(int)(95.0f * L + 32.0f) & 0xFF;
  // The bias of 127 maps -127 to 127 onto 0 to 254; -128 wraps to 255 through the mask.
  const uint32_t b3 = (uint32_t)((int)aGetYByte + 127) & 0xFF;
  return b0 | b1 << 8 | b2 << 16 | b3 << 24;
}

// ---- UpdateDarkening --------------------------------------------------------------------

void Map::UpdateDarkening()
{
  const double t0 = myDarkeningDebugFlag ? locMilliseconds() : 0.0;
  // Lowered before the null test, so a call without a darkening map also uses up the request. The
  // initialized flag stays false then, and the first call with a map still does the full set-up.
  myDarkeningDirtyFlag = false;
  if (!myDarkeningMap)
    return;
  const size_t locCount = (size_t)myTotalWidth * (size_t)myTotalHeight;
  // Null stands for no direction texture; ApplyNukeVertex and BurnWreckBlock test for it before
  // they write pixels.
  uint8_t* locDirections = myWreckDirectionsFlag ? reinterpret_cast<uint8_t*>(myWreckDirectionsPixels) : nullptr;
  // Bytes of 0x7F mean darkness 0 and a Y byte of 0, so the first pass starts from undamaged
  // ground.
  if (!myDarkeningInitializedFlag)
    memset(myDarkeningMap, 0x7F, locCount * 4);
  // Both passes below damage this buffer. They test it for null again, so without it only the road
  // damage is dropped.
  if (!myRoadMaskBuffer512x512)
    UpdateRoadMask(nullptr, ROAD_MASK_SIZE, ROAD_MASK_SIZE);

  // Both passes add to the same two arrays, one flag a block; the upload and myDarkenedBlocks are
  // decided from the two together.
  bool locDarkeningChanged[NUM_BLOCKS] = {};
  bool locDirectionChanged[NUM_BLOCKS] = {};
  bool locRoadChanged = ApplyNukes(locDirections, 4, locDarkeningChanged, locDirectionChanged);
  const double t1 = myDarkeningDebugFlag ? locMilliseconds() : 0.0;
  // The |= always calls ApplyWreckMaps; a || would skip the wreck maps whenever a nuke had changed
  // the road.
  locRoadChanged |= ApplyWreckMaps(locDirections, 4, locDarkeningChanged, locDirectionChanged);
  if (locRoadChanged && myRoadMaskBuffer512x512)
    UpdateRoadMask(myRoadMaskBuffer512x512, ROAD_MASK_SIZE, ROAD_MASK_SIZE);
  const double t2 = myDarkeningDebugFlag ? locMilliseconds() : 0.0;

  bool locAnyDirection = !myDarkeningInitializedFlag;
  for (int k = 0; k < NUM_BLOCKS; ++k)
    locAnyDirection |= locDirectionChanged[k];
  if (myWreckDirectionsFlag && locAnyDirection)
    UploadWreckDirections(locDirectionChanged);
  // The device keeps no feather texture of its own to refresh.

  for (int k = 0; k < NUM_BLOCKS; ++k)
    if (locDirectionChanged[k] || locDarkeningChanged[k])
      myDarkenedBlocks[k] = true;
  if (myDarkeningDebugFlag)
  {
    const double t3 = locMilliseconds();
    SY3D_Console::Printf("UpdateDarkening: tot(%d)  nuke(%d)  obj(%d) wreckDirUpload(%d)", (int)(t3 - t0),
                         (int)(t1 - t0), (int)(t2 - t1), (int)(t3 - t2));
  }
  // Raised last, since the memset and the forced first upload above both depend on it.
  myDarkeningInitializedFlag = true;
}

bool Map::ApplyNukes(uint8_t* someDirectionPixels, int aBytesPerPixel, bool* someDarkeningChanged,
                     bool* someDirectionChanged)
{
  const float locNow = KI_Time::ourCurrentTime;
  const int W = (int)myTotalWidth;
  const int H = (int)myTotalHeight;
  bool locRoadChanged = false;
  for (MapNuke* n : myNukes)
  {
    // An applied nuke is drawn again until 1.25 seconds after it arrived and then skipped; one not
    // yet applied gets in however old it is. Repeats do not stack, since the larger darkness is
    // written, and ApplyNukeVertex keeps the direction blending to the first pass.
    if (locNow - n->myTimeAdded >= locRevisitSeconds && n->myAppliedFlag)
      continue;
    // Vertices lie 3 world units apart: X 100 and radius 9 give column 30. The end is worked out
    // before the start is clamped, so a crater cut off at column or row 0 does not grow on its
    // other side.
    int c0 = (int)((n->myX - n->myRadius) / 3.0f);
    int r0 = (int)((n->myZ - n->myRadius) / 3.0f);
    int c1 = c0 + n->myWreckWidth;
    int r1 = r0 + n->myWreckHeight;
    c0 = c0 > 0 ? c0 : 0;
    r0 = r0 > 0 ? r0 : 0;
    // The loops stop before c1 and r1, so column W - 1 and row H - 1 are not touched.
    c1 = c1 < W - 1 ? c1 : W - 1;
    r1 = r1 < H - 1 ? r1 : H - 1;
    if (c1 - c0 > 0 && r1 - r0 > 0)
    {
      locRoadChanged = true;
      for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c)
          ApplyNukeVertex(*n, c, r, c0, c1, r0, r1, someDirectionPixels, aBytesPerPixel, someDirectionChanged);
      for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c)
          someDarkeningChanged[GetBlockIndex(c, r)] = true;
    }
    // Set after the vertex loops, because ApplyNukeVertex reads it to do its one-time work. A nuke
    // wholly off the map is marked too and drops out once its time is up.
    n->myAppliedFlag = true;
  }
  return locRoadChanged;
}

// Works one vertex of a crater in up to three places: the darkening word, the road mask and the
// direction pixel. With a brush, alpha is the strength s3 and the colour a vector. Without one s3
// stays 0, so the direction pixel is left alone, and the word is set fully dark when no directions
// are in use.
void Map::ApplyNukeVertex(const MapNuke& aNuke, int c, int r, int c0, int c1, int r0, int r1,
                          uint8_t* someDirectionPixels, int aBytesPerPixel, bool* someDirectionChanged)
{
  const int W = (int)myTotalWidth;
  const int H = (int)myTotalHeight;
  const size_t v = (size_t)r * W + c;
  float s3 = 0.0f;
  float d0 = 0.0f, d1 = 0.0f, d2 = 0.0f;
  if (aNuke.myBrushImage)
  {
    KC_ImageColorF s;
    // u and v start at 0 and stop short of 1: a span of 10 columns samples 0, 0.1 and so on to
    // 0.9. ApplyNukes calls this with spans above zero, so the divisions hold.
    aNuke.myBrushImage->SampleAtUV((float)(c - c0) / (float)(c1 - c0), (float)(r - r0) / (float)(r1 - r0), s, false);
    s3 = s.a;
    d0 = s.r * 2.0f - 1.0f;
    d1 = s.g * 2.0f - 1.0f;
    d2 = s.b * 2.0f - 1.0f;
    if (!myWreckDirectionsFlag)
    {
      // The darker of old and new is written, so overlapping craters do not add up and a faint one
      // cannot brighten a dark one.
      const float locOld = GetDarkness(myDarkeningMap[v]);
      myDarkeningMap[v] = MakeDarkeningWord(locOld > s3 ? locOld : s3, GetYByte((int)v));
    }
    // Faint brush edges, with a strength of 0.1 or less, leave the road whole.
    if (!aNuke.myAppliedFlag && s3 > 0.1f && myRoadMaskBuffer512x512)
    {
      const int x = (c * ROAD_MASK_SIZE / W) % ROAD_MASK_SIZE;
      const int z = (r * ROAD_MASK_SIZE / H) % ROAD_MASK_SIZE;
      // The hit pixel and its four side neighbours are cleared. Neighbours past the buffer's edge
      // are skipped, since x and z may be 0.
      const int locNeighbours[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& d : locNeighbours)
      {
        const int nx = x + d[0];
        const int nz = z + d[1];
        if (nx >= 0 && nz >= 0 && nx < ROAD_MASK_SIZE && nz < ROAD_MASK_SIZE)
          myRoadMaskBuffer512x512[(size_t)nz * ROAD_MASK_SIZE + nx] = 0;
      }
      myUpdatedRoadMaskTileList[x / BLOCK_CELLS] = true;
    }
  }
  else
  {
    // A low byte of 0 reads back from GetDarkness as 1.
    if (!myWreckDirectionsFlag)
      myDarkeningMap[v] = 0x7F000000u;
    if (myRoadMaskBuffer512x512)
    {
      // Scaled by W - 1, the last column would give ROAD_MASK_SIZE itself; the modulo wraps that
      // to 0 and keeps the index inside the buffer.
      const int x = (c * ROAD_MASK_SIZE / (W - 1)) % ROAD_MASK_SIZE;
      const int z = (r * ROAD_MASK_SIZE / (H - 1)) % ROAD_MASK_SIZE;
      myRoadMaskBuffer512x512[(size_t)z * ROAD_MASK_SIZE + x] = 0;
      myUpdatedRoadMaskTileList[x / BLOCK_CELLS] = true;
    }
  }
  // With wreck directions in use the damage lives in the direction pixels, so the low three bytes
  // stay at darkness 0 and the top byte carries the Y value: a Y byte of -5 gives 0x7A7F7F7F.
  if (myWreckDirectionsFlag && myDarkeningMap)
    myDarkeningMap[v] = 0x007F7F7Fu | ((uint32_t)(((int)GetYByte((int)v) + 127) & 0xFF) << 24);
  // The blending below adds to what the pixel holds, so a nuke may do it once; a second pass would
  // push the direction further.
  if (!myWreckDirectionsFlag || !someDirectionPixels || aNuke.myAppliedFlag || s3 <= 0.01f)
    return;
  // Bytes 0, 1 and 3 hold the direction, each spread to -1 to 1; byte 2 is left to BurnWreckBlock.
  // The brush's first two channels go in crosswise, d1 to byte 0 and d0 to byte 1.
  uint8_t* p = someDirectionPixels + v * (size_t)aBytesPerPixel;
  const float e0 = p[0] / 255.0f * 2.0f - 1.0f;
  const float e1 = p[1] / 255.0f * 2.0f - 1.0f;
  const float e3 = p[3] / 255.0f * 2.0f - 1.0f;
  float f[3] = {e0 + d1 * s3, e1 + d0 * s3, e3 + d2 * s3};
  const float locLengthSquared = f[0] * f[0] + f[1] * f[1] + f[2] * f[2];
  // Old and new directions can cancel to zero length. The root would then divide by zero, so the
  // zero vector is stored as it is.
  if (locLengthSquared > 0.0f)
  {
    // Reciprocal square root refined by two Newton steps.
    float y = 1.0f / sqrtf(locLengthSquared);
    y = y * (1.5f - 0.5f * locLengthSquared * y * y);
    y = y * (1.5f - 0.5f * locLengthSquared * y * y);
    // The blended vector keeps its direction but gets the old length plus the strength, at most 1:
    // length 0.5 and strength 0.3 give 0.8.
    const float e = sqrtf(e0 * e0 + e1 * e1 + e3 * e3) + s3;
    const float locScale = (e < 1.0f ? e : 1.0f) * y;
    for (float& c_ : f)
      c_ *= locScale;
  }
  // Back from -1 to 1 into a byte: 0 becomes 127 and 1 becomes 255. The clamp catches rounding
  // that ends just outside the range.
  p[0] = (uint8_t)locClamp((int)((f[0] + 1.0f) * 0.5f * 255.0f), 0, 255);
  p[1] = (uint8_t)locClamp((int)((f[1] + 1.0f) * 0.5f * 255.0f), 0, 255);
  p[3] = (uint8_t)locClamp((int)((f[2] + 1.0f) * 0.5f * 255.0f), 0, 255);
  someDirectionChanged[GetBlockIndex(c, r)] = true;
}

namespace
{
  // Marks the blocks a wreck map covers: touched and darkened, and, while it
  // is new, with their directions changed.
  void locMarkWreckBlocks(const MapWreckEntry& anEntry, bool* someTouched, bool* someDarkeningChanged,
                          bool* someDirectionChanged, bool& aNewArrived)
  {
    const SYCO_WreckMap* m = anEntry.myWreckMap;
    for (int k = 0; k < Map::NUM_BLOCKS; ++k)
    {
      if (!m->GetBlockFlags()[k])
        continue;
      someTouched[k] = true;
      someDarkeningChanged[k] = true;
      if (!anEntry.myAppliedFlag)
      {
        // ApplyWreckMaps later hands this flag to BurnWreckBlock as the block being new, so it
        // steers the road damage as well as the upload.
        someDirectionChanged[k] = true;
        aNewArrived = true;
      }
    }
  }

  // Raises each lookup byte under the wreck map to its mask byte.
  void locStampWreckMap(const SYCO_WreckMap& m, uint8_t* someLookup, int W, int H)
  {
    for (int z = 0; z < m.GetHeight(); ++z)
      for (int x = 0; x < m.GetWidth(); ++x)
      {
        const int c = m.GetColumn() + x;
        const int r = m.GetRow() + z;
        // A wreck map may hang over the map's edge; those cells are dropped before an index is
        // formed.
        if (c < 0 || r < 0 || c >= W || r >= H)
          continue;
        uint8_t& locValue = someLookup[(size_t)r * W + c];
        // GetMaskAt is asked in map columns and rows, not in the wreck map's own x and z.
        const int locMask = m.GetMaskAt(c, r);
        if (locMask > locValue)
          locValue = (uint8_t)locMask;
      }
  }
}

// The road mask under vertex (c, r) lowered to the least clearance of the
// vertex and its four neighbours.
void Map::LowerRoadUnderWreck(int c, int r, const uint8_t* someLookup)
{
  const int W = (int)myTotalWidth;
  const int H = (int)myTotalHeight;
  // Clearance is 255 less the lookup byte, so a full mask leaves 0.
  int locLowest = 255 - someLookup[(size_t)r * W + c];
  const int locNeighbours[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const auto& d : locNeighbours)
  {
    // At the map's edge the clamp folds the neighbour back onto the vertex, which cannot change
    // the minimum.
    const int nc = locClamp(c + d[0], 0, W - 1);
    const int nr = locClamp(r + d[1], 0, H - 1);
    const int locOther = 255 - someLookup[(size_t)nr * W + nc];
    locLowest = locOther < locLowest ? locOther : locLowest;
  }
  const int x = (c * ROAD_MASK_SIZE / (W - 1)) % ROAD_MASK_SIZE;
  const int z = (r * ROAD_MASK_SIZE / (H - 1)) % ROAD_MASK_SIZE;
  uint8_t& locRoad = myRoadMaskBuffer512x512[(size_t)z * ROAD_MASK_SIZE + x];
  // The full clearance is compared but half of it stored: 100 against a road of 255 stores 50. A
  // second run with the same lookup finds 100 not below 50 and leaves it.
  if (locLowest < locRoad)
    locRoad = (uint8_t)(locLowest / 2);
  myUpdatedRoadMaskTileList[x / BLOCK_CELLS] = true;
}

// Burns the lookup into block k: the darkening (or the wreck directions) and,
// where the block is new, the road mask. True when the road mask changed.
bool Map::BurnWreckBlock(int k, const uint8_t* someLookup, bool aNewFlag, uint8_t* someDirectionPixels,
                         int aBytesPerPixel)
{
  const int W = (int)myTotalWidth;
  const int H = (int)myTotalHeight;
  bool locRoadChanged = false;
  // k counts along x first: with 8 blocks a side, block 10 would start at block column 2 and block
  // row 1.
  const int x0 = BLOCK_CELLS * (k % BLOCKS_PER_SIDE);
  const int z0 = BLOCK_CELLS * (k / BLOCKS_PER_SIDE);
  for (int r = z0; r < z0 + BLOCK_CELLS && r < H; ++r)
    for (int c = x0; c < x0 + BLOCK_CELLS && c < W; ++c)
    {
      const size_t v = (size_t)r * W + c;
      const int locValue = someLookup[v];
      if (myWreckDirectionsFlag)
      {
        myDarkeningMap[v] = 0x007F7F7Fu | ((uint32_t)(((int)GetYByte((int)v) + 127) & 0xFF) << 24);
        // The word above is rewritten on each visit, the direction pixel and the road only while
        // the block is new.
        if (!aNewFlag || !someDirectionPixels)
          continue;
        uint8_t* p = someDirectionPixels + v * (size_t)aBytesPerPixel;
        const float locOld = p[2] / 255.0f;
        const float locMax = locOld > locValue / 255.0f ? locOld : locValue / 255.0f;
        p[2] = (uint8_t)(int)(255.0f * locMax);
      }
      else
      {
        // Without directions the darkness goes into the word itself, again as the larger of old
        // and new: a lookup byte of 128 asks for about 0.5.
        const float locOld = GetDarkness(myDarkeningMap[v]);
        const float locDark = locValue / 255.0f;
        myDarkeningMap[v] = MakeDarkeningWord(locOld > locDark ? locOld : locDark, GetYByte((int)v));
      }
      if (!aNewFlag || !myRoadMaskBuffer512x512)
        continue;
      locRoadChanged = true;
      LowerRoadUnderWreck(c, r, someLookup);
    }
  return locRoadChanged;
}

// Grass and props cleared under every new wreck map, once each; then all count as applied.
void Map::ClearUnderNewWrecks(const uint8_t* someLookup)
{
  KC_ASSERT_TEXT(someLookup, "tempLookupBlurred");
  for (MapWreckEntry& e : myWreckMaps)
  {
    if (e.myAppliedFlag)
      continue;
    // The mask borrows the lookup, which ApplyWreckMaps frees when it returns, so a hook must not
    // keep the pointer. The lookup holds the recent wreck maps together; the block flags passed
    // with it are those of this one.
    MapWreckMask locMask = {someLookup, (int)myTotalWidth, (int)myTotalHeight, 3.0f, e.myWreckMap->GetBlockFlags(),
                            BLOCKS_PER_SIDE, BLOCK_CELLS};
    // The done flag sits on the wreck map, not on the entry, so a map listed twice is still
    // cleared once. With no hook set the flag stays down.
    if (ourRemoveGrassUnderMaskHook && !(e.myWreckMap->myFlags & SYCO_WreckMap::FLAG_GRASS_CLEARED))
    {
      ourRemoveGrassUnderMaskHook(locMask);
      e.myWreckMap->myFlags |= SYCO_WreckMap::FLAG_GRASS_CLEARED;
    }
    if (ourRemovePropsUnderWrecksHook && !(e.myWreckMap->myFlags & SYCO_WreckMap::FLAG_PROPS_CLEARED))
    {
      ourRemovePropsUnderWrecksHook(locMask);
      e.myWreckMap->myFlags |= SYCO_WreckMap::FLAG_PROPS_CLEARED;
    }
  }
  for (MapWreckEntry& e : myWreckMaps)
    e.myAppliedFlag = true;
}

bool Map::ApplyWreckMaps(uint8_t* someDirectionPixels, int aBytesPerPixel, bool* someDarkeningChanged,
                         bool* someDirectionChanged)
{
  if (myWreckMaps.Count() == 0)
    return false;
  const float locNow = KI_Time::ourCurrentTime;
  const int W = (int)myTotalWidth;
  const int H = (int)myTotalHeight;
  bool locTouched[NUM_BLOCKS] = {};
  bool locNewArrived = false;
  // Allocated at the first entry that still needs work, so a null lookup after the loop means
  // there is nothing to burn.
  std::unique_ptr<uint8_t[]> locLookup;

  // 5. The lookup: the larger mask byte of every recent wreck map per vertex.
  for (MapWreckEntry& e : myWreckMaps)
  {
    if (locNow - e.myTimeAdded >= locRevisitSeconds && e.myAppliedFlag)
      continue;
    if (!locLookup)
    {
      // A failed allocation ends the pass before an entry is stamped or marked, so new entries
      // stay unapplied and a later pass can still take them up.
      locLookup.reset(new (std::nothrow) uint8_t[(size_t)W * H]);
      if (!locLookup)
      {
        KC_ERROR("Map::UpdateDarkening(): no memory for the wreck-map lookup");
        return false;
      }
      memset(locLookup.get(), 0, (size_t)W * H);
    }
    locMarkWreckBlocks(e, locTouched, someDarkeningChanged, someDirectionChanged, locNewArrived);
    // Stamping is finished before any burning starts, because LowerRoadUnderWreck reads neighbours
    // that may lie under another wreck map or in another block.
    locStampWreckMap(*e.myWreckMap, locLookup.get(), W, H);
  }
  if (!locLookup)
    return false;

  // 6. Burn the lookup into the touched blocks.
  bool locRoadChanged = false;
  for (int k = 0; k < NUM_BLOCKS; ++k)
  {
    if (locTouched[k] &&
        BurnWreckBlock(k, locLookup.get(), someDirectionChanged[k], someDirectionPixels, aBytesPerPixel))
      locRoadChanged = true;
  }

  // 7. Clear grass and props under what is new, once per wreck map.
  if (locNewArrived)
    ClearUnderNewWrecks(locLookup.get());
  return locRoadChanged;
}

// ---- Wreck maps and nukes ------------------------------------------------------------------

bool Map::AddWreckMap(SYCO_WreckMap* aWreckMap)
{
  if (!aWreckMap)
    return false;
  if (!myWreckMaps.Add(MapWreckEntry{aWreckMap, KI_Time::ourCurrentTime, false}))
  {
    KC_ERROR("Map::AddWreckMap(): the wreck list cannot grow for '%s'", aWreckMap->GetName());
    return false;
  }
  // The reference is taken once the entry is in the list, so a failed add leaves the count as it
  // was.
  aWreckMap->AddRef();
  myDarkeningDirtyFlag = true;
  return true;
}

void Map::RemoveAllNukes()
{
  // myNukes owns the nukes while the blocks hold bare pointers to the same objects, so the block
  // lists must be emptied along with it.
  for (MapNuke* n : myNukes)
    delete n;
  myNukes.RemoveAll();
  for (MapDarkeningBlock& b : myDarkeningBlocks)
  {
    b.myNukes.RemoveAll();
    b.myNumActiveNukes = 0;
  }
  myDarkeningDirtyFlag = true;
}

void Map::UpdateNukeFades()
{
  const float locNow = KI_Time::ourCurrentTime;
  for (MapNuke* n : myNukes)
  {
    // A negative myFadeStart means that no fade has begun; UpdateNukeBudget sets the time.
    if (!n->myActiveFlag || n->myFadeStart < 0.0f)
      continue;
    // The fade takes two seconds: after 0.5 seconds myFade is 0.75, and at 2 seconds the nuke
    // turns inactive. It stays in the lists.
    const float t = (locNow - n->myFadeStart) / 2.0f;
    if (t >= 1.0f)
    {
      n->myActiveFlag = false;
      n->myFade = 0.0f;
    }
    else
      n->myFade = 1.0f - t;
  }
}

// Adds a crater: refuses near copies, gets brush and wreck map, lists the nuke and hands it to
// each block it overlaps. Null comes back for a refused nuke, but also for one that was added and
// whose wreck map the game map did not keep, so null does not prove that nothing happened.
SYCO_WreckMap* Map::AddNuke(const SYCO_GroundEffect& aDescription)
{
  SYCO_Map* locGameMap = SYCO_Map::GetInstance();
  KC_ASSERT_TEXT(locGameMap, "0");
  // FillNuke divides by the width less 1, so grids under 2 are refused here.
  if (!locGameMap || myTotalWidth < 2 || myTotalHeight < 2)
    return nullptr;
  // Radii drop to a multiple of 3, one vertex step, and to no less than 3: 10 becomes 9 and 2
  // becomes 3.
  const float locRounded = floorf(aDescription.myRadius / 3.0f) * 3.0f;
  const float locRadius = locRounded > 3.0f ? locRounded : 3.0f;
  const KC_Vector3f& p = aDescription.myPosition;
  for (const MapNuke* n : myNukes)
  {
    // For a new radius of 9, an old nuke of the same brush with radius 12 and its centre 8 units
    // away blocks the new one: the radii differ by 3, under the 4.5 allowed, and 8 is below 9.
    // Inactive nukes still in the list count too.
    const float dx = n->myX - p.x, dy = n->myY - p.y, dz = n->myZ - p.z;
    if (n->myBrushIndex == aDescription.myBrushIndex && fabsf(n->myRadius - locRadius) <= locRadius * 0.5f &&
        sqrtf(dx * dx + dy * dy + dz * dz) < locRadius)
      return nullptr;
  }
  const int locNumBrushes = locGameMap->GetNumExplosionBrushes();
  KC_ASSERT(aDescription.myBrushIndex >= 0 && aDescription.myBrushIndex < locNumBrushes);
  if (aDescription.myBrushIndex < 0 || aDescription.myBrushIndex >= locNumBrushes)
    return nullptr;

  SYCO_WreckMap* locBrush = SYCO_WreckMap::GetExplosionBrush(locRadius, aDescription.myBrushIndex);
  if (!locBrush)
    return nullptr;
  SYCO_WreckMap* locWreck = SYCO_WreckMap::GetExplosion(locRadius, aDescription.myBrushIndex, p, locBrush);
  if (!locWreck)
  {
    locBrush->Release();
    return nullptr;
  }
  MapNuke* n = new (std::nothrow) MapNuke();
  if (!n || !myNukes.Add(n))
  {
    delete n;
    locWreck->Release();
    locBrush->Release();
    return nullptr;
  }
  // Filled before the block loop, which tests myTextureRect and whose budget reads the radius, age
  // and flags.
  FillNuke(*n, aDescription, locRadius, *locWreck);
  locGameMap->AddWreckMap(locWreck);
  // The returned map lives on in the game map's active list; a flat crater
  // the game map does not keep is not handed out, since the last reference
  // goes here.
  const bool locKept = locWreck->GetRefCount() > 1;
  // locKept has to be read before this line, since the release may destroy the wreck map.
  locWreck->Release();
  locBrush->Release();
  if (!locKept)
    locWreck = nullptr;

  for (MapDarkeningBlock& b : myDarkeningBlocks)
  {
    // A nuke's rectangle is square, with its side in element 2 and 0 in element 3, so s[2] serves
    // both axes. Rectangles that merely touch count as overlapping.
    const float* t = b.myTextureRect;
    const float* s = n->myTextureRect;
    if (s[0] <= t[0] + t[2] && t[0] <= s[0] + s[2] && s[1] <= t[1] + t[3] && t[1] <= s[1] + s[2])
    {
      b.myNukes.Add(n);
      // The nuke object is shared by the blocks, so one retired for this block's budget is
      // inactive in its other blocks as well.
      b.UpdateNukeBudget(NUKE_BUDGET);
    }
  }
  myDarkeningDirtyFlag = true;
  // The decals go around the crater's centre (not its corner).
  if (ourRemoveDecalsInSphereHook)
    ourRemoveDecalsInSphereHook(p, locRadius);
  return locWreck;
}

void Map::FillNuke(MapNuke& n, const SYCO_GroundEffect& aDescription, float aRadius, const SYCO_WreckMap& aWreck)
{
  SYCO_Map* locGameMap = SYCO_Map::GetInstance();
  const KC_Vector3f& p = aDescription.myPosition;
  n.myX = p.x;
  n.myY = p.y;
  n.myZ = p.z;
  n.myDescription = aDescription;
  n.myRadius = aRadius;
  n.myOuterRadius = aDescription.myOuterRadius;
  n.myHitEffectIndex = aDescription.myHitEffectIndex;
  n.myBrushIndex = aDescription.myBrushIndex;
  n.myBrushImage = locGameMap->GetExplosionBrushNormals(aDescription.myBrushIndex);
  int c = 0;
  int r = 0;
  locGameMap->WorldToSample(KC_Vector3f(p.x - aRadius, p.y, p.z - aRadius), c, r);
  const float locScale = 1.0f / (float)(myTotalWidth - 1);
  // Shifted back by half a step: at 513 columns, column 100 gives 99.5 / 512, about 0.194. A
  // radius of 9 gives a side of 6 steps, about 0.0117.
  n.myTextureRect[0] = (float)c * locScale - 0.5f * locScale;
  n.myTextureRect[1] = (float)r * locScale - 0.5f * locScale;
  n.myTextureRect[2] = 2.0f * aRadius / 3.0f * locScale;
  n.myTextureRect[3] = 0.0f;
  const SYCO_Map::AtlasRect* a = locGameMap->GetExplosionBrushAtlasRect(aDescription.myBrushIndex);
  const SYCO_Map::SizeI locAtlas = locGameMap->GetAtlasSize();
  for (float& f : n.myAtlasRect)
    f = 0.0f;
  // Without an atlas entry, or with an empty atlas, the rectangle stays zero and nothing is
  // divided by zero.
  if (a && locAtlas.x > 0 && locAtlas.z > 0)
  {
    n.myAtlasRect[0] = (float)a->x / (float)locAtlas.x;
    n.myAtlasRect[1] = (float)a->y / (float)locAtlas.z;
    n.myAtlasRect[2] = (float)a->w / (float)locAtlas.x;
    n.myAtlasRect[3] = (float)a->h / (float)locAtlas.z;
  }
  n.myWreckColumn = aWreck.GetColumn();
  n.myWreckRow = aWreck.GetRow();
  n.myWreckWidth = aWreck.GetWidth();
  n.myWreckHeight = aWreck.GetHeight();
  n.myFade = 1.0f;
  n.myTimeAdded = KI_Time::ourCurrentTime;
  n.myFadeStart = -1.0f;
  n.myPriority = 0.0f;
  n.myCoverage = 0.0f;
  n.myActiveFlag = true;
  n.myBigFlag = aRadius >= ourExplosionTextureBigRadius;
  n.myAppliedFlag = false;
}

// ---- Nuke budget of a block ------------------------------------------------------------------

namespace
{
  // A nuke's wreck rectangle in the block's coverage cells (two wreck
  // pixels a cell).
  void locNukeCells(const MapNuke& n, int anOriginX, int anOriginZ, int& x0, int& z0, int& w, int& h)
  {
    // The shift rounds down left of the origin, where a division would round towards 0: -3 gives
    // -2, not -1. Widths are halved by division, so a wreck one pixel wide covers no cell.
    x0 = (n.myWreckColumn - anOriginX) >> 1;
    z0 = (n.myWreckRow - anOriginZ) >> 1;
    w = n.myWreckWidth / 2;
    h = n.myWreckHeight / 2;
  }

  // In the budget: how many active nukes cover each cell (at most
  // 255); the number of active nukes.
  int locCountCoverage(const KC_GrowingArray<MapNuke*>& someNukes, int anOriginX, int anOriginZ,
                       uint8_t* someCoverage)
  {
    int locActive = 0;
    for (const MapNuke* n : someNukes)
    {
      if (!n->myActiveFlag)
        continue;
      ++locActive;
      int x0, z0, w, h;
      locNukeCells(*n, anOriginX, anOriginZ, x0, z0, w, h);
      for (int z = z0; z < z0 + h; ++z)
        for (int x = x0; x < x0 + w; ++x)
          if (x >= 0 && z >= 0 && x < locCoverageCells && z < locCoverageCells)
          {
            uint8_t& locCell = someCoverage[z * locCoverageCells + x];
            // Held at 255 because a further step would wrap the byte to 0.
            if (locCell < 255)
              ++locCell;
          }
    }
    return locActive;
  }

  // In the budget: each nuke's mean coverage and its priority (lower
  // is more important): coverage (not for big ones) plus age, less radius;
  // big ones ahead, inactive ones last, scaled by the fade.
  void locPrioritise(KC_GrowingArray<MapNuke*>& someNukes, int anOriginX, int anOriginZ,
                     const uint8_t* someCoverage, float aNow)
  {
    for (MapNuke* n : someNukes)
    {
      int x0, z0, w, h;
      locNukeCells(*n, anOriginX, anOriginZ, x0, z0, w, h);
      int locSum = 0;
      for (int z = z0; z < z0 + h; ++z)
        for (int x = x0; x < x0 + w; ++x)
          if (x >= 0 && z >= 0 && x < locCoverageCells && z < locCoverageCells)
            locSum += someCoverage[z * locCoverageCells + x];
      // Cells outside the block add nothing but still count in the divisor. A nuke of 4 by 4 cells
      // with two nukes on each sums to 32 and gets 32 / 16 * 2 = 4.
      n->myCoverage = w > 0 && h > 0 ? (float)locSum / (float)(h * w) * 2.0f : 0.0f;
      const float locAge = (aNow - n->myTimeAdded) * 0.25f;
      // Age adds a quarter point a second up to 10, reached at 40 seconds. A small nuke with
      // coverage 4, age 20 seconds and radius 9 gets 4 + 5 - 9 = 0; a big one of radius 30 and the
      // same age ends at 5 - 30 - 10 = -35 and sorts ahead.
      float locPriority = (n->myBigFlag ? 0.0f : n->myCoverage) + (locAge < 10.0f ? locAge : 10.0f) - n->myRadius;
      if (n->myBigFlag)
        locPriority -= 10.0f;
      if (!n->myActiveFlag)
        locPriority += 1000.0f;
      n->myPriority = locPriority * (2.0f - n->myFade);
    }
  }
}

void MapDarkeningBlock::UpdateNukeBudget(int aMaxNukes)
{
  const float locNow = KI_Time::ourCurrentTime;
  uint8_t locCoverage[locCoverageCells * locCoverageCells] = {};
  // 1-2. Coverage of the active nukes, priorities.
  int locActive = locCountCoverage(myNukes, myOriginX, myOriginZ, locCoverage);
  locPrioritise(myNukes, myOriginX, myOriginZ, locCoverage, locNow);

  // 3. Most important first; equal priorities keep their order.
  myNukes.Sort([](MapNuke* const& a, MapNuke* const& b) { return a->myPriority < b->myPriority; });

  // 4. At the budget the least important active nuke not yet fading fades.
  if (locActive >= aMaxNukes)
    for (int i = myNukes.Count() - 1; i >= 0; --i)
      if (myNukes[i]->myActiveFlag && myNukes[i]->myFadeStart < 0.0f)
      {
        myNukes[i]->myFadeStart = locNow;
        break;
      }

  // 5. From half the budget on, retire from the end.
  if (locActive >= (aMaxNukes + 1) / 2)
    for (int i = myNukes.Count() - 1; i >= 0; --i)
    {
      if (myNukes[i]->myActiveFlag)
      {
        myNukes[i]->myActiveFlag = false;
        --locActive;
      }
      if (locActive <= aMaxNukes)
        break;
    }
  myNumActiveNukes = locActive;

  // 6. Small craters keep the block off the coarse mesh.
  mySmallNukeFlag = false;
  // Reads the active flags after the retiring above, so a small crater just retired no longer
  // counts.
  for (const MapNuke* n : myNukes)
    if (n->myActiveFlag && n->myRadius < Map::ourExplosionTextureRadiusTooSmallForLod1Mesh)
      mySmallNukeFlag = true;
}
