/*
 * Loads a mission's ground and keeps it in one reference-counted object per process. Create
 * publishes that object and runs Init, which reads the sun and water level first, then the visible
 * height grid, then an invisible grid of the same size, and after these the maps derived from
 * them. One set of sizes describes both grids, so loading the invisible one must not leave other
 * sizes behind. The mission's props become GetY objects, held in an owning list, a spatial grid
 * and a list keyed by name hash, which have to change together. The last Release destroys
 * everything.
 */
#include "syco_map.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_string.h"
#include "kf_file.h"
#include "kr_math.h"
#include "syco_grid.h"
#include "syco_missioninfo.h"
#include "syco_zekreaders.h"
#include "zek.h"

#include <cmath>
#include <cstring>
#include <new>


SYCO_Map* SYCO_Map::ourInstance = nullptr;

namespace
{
  // These bounds reach well past the terrain: 513 samples at 3 units span 0 to 1536, so objects
  // that overhang the map's edge still lie within the grid.
  const KC_Vector2f locGridMinimum(-1000.0f, -1000.0f);
  const KC_Vector2f locGridMaximum(3000.0f, 3000.0f);

  // The sun direction of a heading and an elevation in degrees (the heading
  // measured from the opposite direction).
  KC_Vector3f DirectionFromAngles(float aHeadingDegrees, float aPitchDegrees)
  {
    KC_Vector3f locDirection;
    KR_MathUtil::GetDirectionFromAngles(locDirection, aHeadingDegrees, aPitchDegrees);
    return locDirection;
  }
}

// ---- Life cycle -------------------------------------------------------------

SYCO_Map* SYCO_Map::Create(SYCO_MissionInfo& aMissionInfo)
{
  // With a map already present, aMissionInfo is ignored and the caller gets the map loaded
  // earlier. Each successful Create needs its own Release.
  if (ourInstance)
  {
    ++ourInstance->myRefCount;
    return ourInstance;
  }
  SYCO_Map* locMap = new (std::nothrow) SYCO_Map();
  if (!locMap)
    return nullptr;
  locMap->myRefCount = 1;
  // Published before Init runs, so GetInstance already returns this map while it is still loading.
  // The failure path below has to take the pointer back.
  ourInstance = locMap;
  if (!locMap->Init(aMissionInfo))
  {
    ourInstance = nullptr;
    delete locMap;
    return nullptr;
  }
  return locMap;
}

// Does nothing when there is no map. With two Create calls, the first Release lowers the count
// from 2 to 1 and returns; the second reaches 0 and deletes.
void SYCO_Map::Release()
{
  if (!ourInstance)
    return;
  if (--ourInstance->myRefCount > 0)
    return;
  SYCO_Map* locMap = ourInstance;
  // Cleared before the delete, so GetInstance returns null while the destructor runs.
  ourInstance = nullptr;
  delete locMap;
}

SYCO_Map::SYCO_Map()
  : myGetYObjects(100, 50, true),
    myGetYGrid(locGridMinimum, locGridMaximum, 64),
    myKeyedGetYObjects(100, 50, true),
    myWaterLevel(0.0f),
    myRefCount(0),
    myHeightMap(nullptr),
    myInvisibleHeightMap(nullptr),
    myGetYOffsetMap(nullptr),
    myDistanceToWaterMap(nullptr),
    myRigidMap(nullptr),
    myRigidMapShift(1),
    mySecondaryRigidMap(nullptr),
    myShadowHeightMap(nullptr),
    myOverrideShadowHeightMap(nullptr),
    myCameraHeightMapSize(0),
    myRawCameraHeightMap(nullptr),
    mySmoothCameraHeightMap(nullptr),
    myPlayfield{0, 0, 0, 0},
    myNumLights(0),
    myLights(nullptr),
    myPrebuiltWreckMaps(64, 64, true),
    myActiveWreckMaps(16, 16, true),
    myAnimatingWreckMaps(4, 4, true),
    myLastWreckStepTime(0.0f),
    myLastWreckFinishTime(0.0f),
    myLastWreckFinishFrame(0),
    myGroundRigidFlag(false),
    myAtlasUVDefinitionSize{0, 0},
    myNukeDarkeningBrushes_AtlasUVs(4, 4, true),
    myNukeDarkeningBrushes_NormalsAndAtten(4, 4, true),
    myNukeDarkeningBrushes_GetYOffsets(4, 4, true),
    myMaterialMap(nullptr),
    myMaterials(8, 4, true),
    myHitEffects(16, 8, true)
{
  // The size members are not in the initializer list and would hold indeterminate values without
  // these assignments. Zero sizes stand for "no map loaded".
  ResetSizes();
  myDistanceToWaterSize = SizeI{0, 0};
  myRigidMapSize = SizeI{0, 0};
}

SYCO_Map::~SYCO_Map()
{
  // Objects still registered belong to the map now.
  for (int i = myGetYObjects.Count() - 1; i >= 0; --i)
  {
    ZAVO_GetYObject* locObject = myGetYObjects[i];
    // The grid goes first because its access helper reads the cell rectangle stored inside the
    // object, which must still exist at that point.
    myGetYGrid.Remove(locObject);
    delete locObject;
  }
  myGetYObjects.RemoveAll();
  // The keyed entries refer to the objects just deleted, so they are only dropped here, not
  // deleted again.
  myKeyedGetYObjects.RemoveAll();
  FreeWreckMapsAndBrushes();
  FreeMaps();
  delete[] myLights;
  myLights = nullptr;
  myNumLights = 0;
  // The constructor is public, so a map can exist that never became the instance. Destroying such
  // a map must leave the registered one in place.
  if (ourInstance == this)
    ourInstance = nullptr;
}

void SYCO_Map::ResetSizes()
{
  myHeightMapSize = SizeI{0, 0};
  mySampleAreaSize = SizeF{0.0f, 0.0f};
  myWorldSize = SizeF{0.0f, 0.0f};
}

// Frees both height grids and the maps derived from them. Each pointer is set to null after its
// delete, so a second call does no harm. The sizes stay as they are; ResetSizes is separate.
void SYCO_Map::FreeMaps()
{
  myHierarchicalHeightMap.Reset();
  myInvisibleHierarchicalHeightMap.Reset();
  delete[] myHeightMap;
  myHeightMap = nullptr;
  delete[] myInvisibleHeightMap;
  myInvisibleHeightMap = nullptr;
  delete[] myGetYOffsetMap;
  myGetYOffsetMap = nullptr;
  delete[] myDistanceToWaterMap;
  myDistanceToWaterMap = nullptr;
  delete[] myRigidMap;
  myRigidMap = nullptr;
  delete[] mySecondaryRigidMap;
  mySecondaryRigidMap = nullptr;
  delete[] myShadowHeightMap;
  myShadowHeightMap = nullptr;
  delete[] myOverrideShadowHeightMap;
  myOverrideShadowHeightMap = nullptr;
  delete[] myRawCameraHeightMap;
  myRawCameraHeightMap = nullptr;
  delete[] mySmoothCameraHeightMap;
  mySmoothCameraHeightMap = nullptr;
  myCameraHeightMapSize = 0;
}

// The order matters: the visible grid must be there before the invisible one is compared with it
// or copied from it, and the sizes must be final before the offset map is allocated. A false
// return leaves the map partly filled, and Create then deletes it.
bool SYCO_Map::Init(SYCO_MissionInfo& aMissionInfo)
{
  const SYCO_MissionInfo::Playfield& locPlayfield = aMissionInfo.GetPlayfield();
  myPlayfield = Rect{locPlayfield.myMinX, locPlayfield.myMinZ, locPlayfield.myMaxX, locPlayfield.myMaxZ};

  if (!SetEnvironmentData(aMissionInfo))
  {
    KC_ERROR("SYCO_Map::Init(): failed to set environment data");
    return false;
  }
  if (!LoadHeightMap(aMissionInfo.GetHeightMapFile()))
    return false;

  const char* locInvisibleFile = aMissionInfo.GetInvisibleHeightmapFile();
  // A member without a file name names no invisible map.
  const bool locInvisibleFromFile = locInvisibleFile != nullptr && locInvisibleFile[0] != 0;
  // With a file, the invisible heights come from that file; without one, they start as a copy of
  // the visible heights. The props are registered in both cases, but a failure to do so ends Init
  // only in the second.
  if (locInvisibleFromFile)
  {
    if (!LoadInvisibleHeightMap(locInvisibleFile))
    {
      KC_ERROR("SYCO_Map::Init(): failed to load invisible heightmap");
      return false;
    }
    // The props' GetY objects and wreck maps; the result is not needed here.
    AddHeightOverrides(aMissionInfo);
  }
  else if (!SetupInvisibleHeightMap(aMissionInfo))
  {
    KC_ERROR("SYCO_Map::Init(): failed to setup invisible heightmap");
    return false;
  }

  // The craters' brushes and the hit effects: their failures are logged by
  // them and leave the map without craters.
  LoadExplosionBrushes(aMissionInfo);
  LoadHitEffects(aMissionInfo);

  BuildDistanceToWaterMap();
  LoadRigidMap(aMissionInfo);
  if (!BuildShadowHeightMap())
  {
    KC_ERROR("SYCO_Map::Init(): failed to Load shadow heightmap");
    return false;
  }
  BuildCameraHeightMaps();

  // Init expects to run once on a map. Where the assert does not stop the program, the delete
  // still releases an earlier array.
  KC_ASSERT(!myGetYOffsetMap);
  delete[] myGetYOffsetMap;
  const size_t locCount = (size_t)myHeightMapSize.x * (size_t)myHeightMapSize.z;
  myGetYOffsetMap = new (std::nothrow) int8_t[locCount];
  if (!myGetYOffsetMap)
  {
    KC_ERROR("SYCO_Map::Init(): failed to allocate the ground offset map");
    return false;
  }
  // One signed byte per height sample, starting with no offset anywhere.
  memset(myGetYOffsetMap, 0, locCount);
  return true;
}

// ---- Loading ------------------------------------------------------------------

bool SYCO_Map::LoadMapData(const char* aFileName, uint16_t*& someHeights)
{
  // someHeights must be null or an array from new[], since it is freed before anything is checked.
  // On every failure it stays null and the sizes stay zero; a caller that needs the old sizes must
  // save them first.
  delete[] someHeights;
  someHeights = nullptr;
  ResetSizes();
  if (!aFileName || !aFileName[0])
  {
    KC_ERROR("SYCO_Map::LoadMapData failed to load %s", "<none>");
    return false;
  }
  const KC_String locExtension = KF_File::GetExtension(aFileName);
  const bool locRaw = locExtension == "raw";
  const bool locR32 = locExtension == "r32";
  const bool locTga = locExtension == "tga";
  // The comparison is exact, so "map.RAW" is refused.
  if (!locRaw && !locR32 && !locTga)
  {
    KC_ERROR("SYCO_Map::LoadMapData only supports raw, r32 and tga: %s", aFileName);
    return false;
  }
  // The image factory is created on first use, ahead of the image loads below.
  if (!KC_ImageFactory::GetInstance())
    KC_ImageFactory::Create();
  KC_Image* locImage = nullptr;
  // The raw and r32 loads are given fixed dimensions of 513 x 513, with 16 and 32 bits per sample.
  // The tga load is given none, so the loops below take width and height from the image.
  if (locRaw)
    locImage = KC_Image::Load(aFileName, 16, 513, 513);
  else if (locR32)
    locImage = KC_Image::Load(aFileName, 32, 513, 513);
  else
    locImage = KC_Image::Load(aFileName, 8);
  if (!locImage || locImage->GetWidth() == 0 || locImage->GetHeight() == 0)
  {
    delete locImage;
    KC_ERROR("SYCO_Map::LoadMapData failed to load %s", aFileName);
    return false;
  }
  const int w = (int)locImage->GetWidth();
  const int h = (int)locImage->GetHeight();
  const size_t locCount = (size_t)w * (size_t)h;
  someHeights = new (std::nothrow) uint16_t[locCount];
  if (!someHeights)
  {
    delete locImage;
    KC_ERROR("SYCO_Map::LoadMapData failed to allocate %dx%d samples for %s", w, h, aFileName);
    return false;
  }
  const unsigned char* locData = locImage->GetData();
  for (int r = 0; r < h; ++r)
  {
    for (int c = 0; c < w; ++c)
    {
      uint16_t locSample;
      if (locRaw)
      {
        // Rows are stored mirrored: map column c is file column w - 1 - c.
        const unsigned char* p = locData + ((size_t)r * w + (size_t)(w - 1 - c)) * 2;
        // The low byte comes first: bytes 0x34, 0x12 give 0x1234 whatever the machine's byte
        // order. In a 513-wide map, column 0 reads file column 512.
        locSample = (uint16_t)(p[0] | (p[1] << 8));
      }
      else if (locR32)
      {
        float f;
        // Copied bytewise because the image data is a byte buffer and need not be aligned for a
        // float.
        memcpy(&f, locData + ((size_t)r * w + c) * 4, sizeof(f));
        // Values are expected in [0, 1]; anything else is held at the ends
        // rather than wrapped.
        const float locScaled = f * 65535.0f;
        // Written as a negated "greater than" so that NaN also ends up as 0. A value of 0.5 scales
        // to 32767.5 and is cut to 32767; 1.0 gives 65535.
        locSample = !(locScaled > 0.0f) ? 0 : (locScaled >= 65535.0f ? 65535 : (uint16_t)locScaled);
      }
      else
        locSample = (uint16_t)(locData[(size_t)r * w + c] << 8);
      someHeights[(size_t)r * w + c] = locSample;
    }
  }
  delete locImage;
  myHeightMapSize = SizeI{w, h};
  // The sample area counts one spacing per sample, the world size one per gap between samples: 513
  // samples give 1539 and 1536 units.
  mySampleAreaSize = SizeF{(float)w * SAMPLE_SPACING, (float)h * SAMPLE_SPACING};
  myWorldSize = SizeF{(float)(w - 1) * SAMPLE_SPACING, (float)(h - 1) * SAMPLE_SPACING};
  return true;
}

bool SYCO_Map::LoadHeightMap(const char* aFileName)
{
  // The hierarchical map is dropped before LoadMapData deletes the array it was built from, and is
  // built again only after a successful load.
  myHierarchicalHeightMap.Reset();
  if (!LoadMapData(aFileName, myHeightMap))
    return false;
  myHierarchicalHeightMap.Init(myHeightMap, myHeightMapSize.x, myHeightMapSize.z, myWorldSize.x, myWorldSize.z);
  return true;
}

bool SYCO_Map::LoadInvisibleHeightMap(const char* aFileName)
{
  myInvisibleHierarchicalHeightMap.Reset();
  // LoadMapData overwrites the shared sizes even when it fails, so the visible map's sizes are
  // saved for the comparison and for putting them back.
  const SizeI locVisibleSize = myHeightMapSize;
  const SizeF locSampleAreaSize = mySampleAreaSize;
  const SizeF locWorldSize = myWorldSize;
  // Both grids are read with one size; a visible map of another size would
  // be indexed out of its bounds. A file that cannot be read, or one of
  // another size, leaves the visible map and its sizes as they were.
  bool locLoaded = LoadMapData(aFileName, myInvisibleHeightMap);
  if (locLoaded && myHeightMap && (locVisibleSize.x != myHeightMapSize.x || locVisibleSize.z != myHeightMapSize.z))
  {
    KC_ERROR("SYCO_Map::LoadInvisibleHeightMap(): '%s' is %dx%d, the visible height map %dx%d", aFileName,
             myHeightMapSize.x, myHeightMapSize.z, locVisibleSize.x, locVisibleSize.z);
    locLoaded = false;
  }
  if (!locLoaded && myHeightMap)
  {
    // The array may hold a complete grid of the wrong size here. Once it is null,
    // GetCollisionHeightMap falls back to the visible heights.
    delete[] myInvisibleHeightMap;
    myInvisibleHeightMap = nullptr;
    myHeightMapSize = locVisibleSize;
    mySampleAreaSize = locSampleAreaSize;
    myWorldSize = locWorldSize;
    return false;
  }
  // Without a visible map there are no earlier sizes worth restoring; LoadMapData has already left
  // the heights null and the sizes zero.
  if (!locLoaded)
    return false;
  myInvisibleHierarchicalHeightMap.Init(myInvisibleHeightMap, myHeightMapSize.x, myHeightMapSize.z, myWorldSize.x,
                                        myWorldSize.z);
  return true;
}

// Needs a loaded visible map and keeps its sizes. The hierarchical map is built last, once the
// heights are in place; on a failure it stays reset.
bool SYCO_Map::SetupInvisibleHeightMap(SYCO_MissionInfo& aMissionInfo)
{
  if (!myHeightMap || myHeightMapSize.x == 0 || myHeightMapSize.z == 0)
    return false;
  myInvisibleHierarchicalHeightMap.Reset();
  delete[] myInvisibleHeightMap;
  const size_t locCount = (size_t)myHeightMapSize.x * (size_t)myHeightMapSize.z;
  myInvisibleHeightMap = new (std::nothrow) uint16_t[locCount];
  if (!myInvisibleHeightMap)
    return false;
  memcpy(myInvisibleHeightMap, myHeightMap, locCount * sizeof(uint16_t));
  if (!AddHeightOverrides(aMissionInfo))
    return false;
  myInvisibleHierarchicalHeightMap.Init(myInvisibleHeightMap, myHeightMapSize.x, myHeightMapSize.z, myWorldSize.x,
                                        myWorldSize.z);
  return true;
}

bool SYCO_Map::AddHeightOverride(const KC_Vector3f& aPosition, float anAngle, const char* aGridFile)
{
  // With no invisible grid there is nothing to raise, which counts as success.
  if (!myInvisibleHeightMap)
    return true;
  SYCO_Grid* locGrid = SYCO_Grid::Create(aGridFile);
  if (!locGrid)
  {
    KC_ERROR("SYCO_Map::AddHeightOverride(): failed to load grid file '%s'", aGridFile ? aGridFile : "");
    return false;
  }
  const SYCO_Grid::Size locCells = locGrid->GetOccupancyGridSize(anAngle);
  const SYCO_Grid::Size locSize = locGrid->GetHeightmapGridSize(anAngle);
  const uint8_t* locOccupancy = locGrid->GetOccupancy(anAngle);
  const uint16_t* locHeights = locGrid->GetHeights(anAngle);
  bool locHasWood = false;
  for (int i = 0; i < locCells.x * locCells.z; ++i)
  {
    if (locOccupancy[i] == SYCO_Grid::OCCUPANCY_WOOD)
    {
      locHasWood = true;
      break;
    }
  }
  // A single wood cell anywhere in the footprint leaves the whole ground unraised, and the call
  // still succeeds.
  if (!locHasWood)
  {
    // Moves from the centre to the first corner by half of 3 units per cell, then converts to
    // samples. With x = 100 and 10 cells: (100 - 15) / 3 = 28.33, so column 28.
    const int locFirstX = (int)((aPosition.x - 1.5f * (float)locCells.x) / 3.0f);
    const int locFirstZ = (int)((aPosition.z - 1.5f * (float)locCells.z) / 3.0f);
    // The grid's heights are relative to the object, so its own height is added in sample steps: y
    // = 10 gives 5120.
    const int locBase = (int)(aPosition.y * 512.0f);
    for (int z = 0; z < locSize.z; ++z)
    {
      const int r = locFirstZ + z;
      if (r < 0 || r >= myHeightMapSize.z)
        continue;
      for (int x = 0; x < locSize.x; ++x)
      {
        const int c = locFirstX + x;
        if (c < 0 || c >= myHeightMapSize.x)
          continue;
        int locValue = (int)locHeights[z * locSize.x + x] + locBase;
        if (locValue > 65535)
          locValue = 65535;
        uint16_t& locSample = myInvisibleHeightMap[(size_t)r * myHeightMapSize.x + c];
        // Ground is only ever raised, so overlapping footprints keep the highest value in whatever
        // order they come. Comparing as int also keeps a negative sum from being stored as a large
        // unsigned height.
        if ((int)locSample < locValue)
          locSample = (uint16_t)locValue;
      }
    }
  }
  delete locGrid;
  return true;
}

bool SYCO_Map::SetEnvironmentData(SYCO_MissionInfo& aMissionInfo)
{
  const Zek* locEnvironment = aMissionInfo.GetEnvironment();
  if (!locEnvironment)
    return false;
  // The table is replaced by exactly one light, the sun. If its node is missing, the table is left
  // empty and the water level is not touched.
  delete[] myLights;
  myLights = new (std::nothrow) Light[1];
  myNumLights = myLights ? 1 : 0;
  if (!myLights || !ReadDirectionalLight(myLights[0], locEnvironment->GetMember("myDirectionalLight")))
  {
    delete[] myLights;
    myLights = nullptr;
    myNumLights = 0;
    return false;
  }
  myWaterLevel = locEnvironment->GetMemberValueFloat("myWaterLevel");
  return true;
}

bool SYCO_Map::ReadDirectionalLight(Light& aLight, const Zek* aNode)
{
  if (!aNode)
    return false;
  aLight.myDirection =
    DirectionFromAngles(aNode->GetMemberValueFloat("myDirection"), aNode->GetMemberValueFloat("myElevation"));
  // Colours are stored as 0 to 255 and kept as 0 to 1, so 51 becomes 0.2.
  aLight.myColor[0] = aNode->GetMemberValueFloat("myColor.myR") / 255.0f;
  aLight.myColor[1] = aNode->GetMemberValueFloat("myColor.myG") / 255.0f;
  aLight.myColor[2] = aNode->GetMemberValueFloat("myColor.myB") / 255.0f;
  // Presence is tested first, so that an explicit 0 is kept and only an absent member gets 0.75.
  aLight.myOverbrightFactor =
    aNode->GetMember("myOverbrightFactor", 2) ? aNode->GetMemberValueFloat("myOverbrightFactor") : 0.75f;
  return true;
}

void SYCO_Map::SetLightDirection(int anIndex, const KC_Vector3f& aDirection)
{
  KC_ASSERT(anIndex >= 0 && anIndex < myNumLights);
  if (anIndex >= 0 && anIndex < myNumLights)
    myLights[anIndex].myDirection = aDirection;
}

void SYCO_Map::SetLightColor(int anIndex, const float someColor[3])
{
  KC_ASSERT(anIndex >= 0 && anIndex < myNumLights);
  if (anIndex >= 0 && anIndex < myNumLights)
  {
    for (int i = 0; i < 3; ++i)
      myLights[anIndex].myColor[i] = someColor[i];
  }
}

bool SYCO_Map::SetLights(const Light* someLights, int aCount)
{
  // The new table is allocated and filled before the old one is deleted. Failure therefore keeps
  // the current lights, and someLights may point into the current table. A count of zero or less
  // empties it.
  Light* locLights = aCount > 0 ? new (std::nothrow) Light[aCount] : nullptr;
  if (aCount > 0 && !locLights)
  {
    KC_ERROR("The map's %d lights could not be kept: out of memory", aCount);
    return false;
  }
  for (int i = 0; i < aCount; ++i)
    locLights[i] = someLights[i];
  delete[] myLights;
  myLights = locLights;
  myNumLights = aCount > 0 ? aCount : 0;
  return true;
}

const SYCO_Map::Light* SYCO_Map::GetLight(int anIndex) const
{
  return anIndex >= 0 && anIndex < myNumLights ? &myLights[anIndex] : nullptr;
}

// ---- Sizes and positions --------------------------------------------------------

bool SYCO_Map::IsInside(const KC_Vector3f& aPosition) const
{
  // Both edges count as inside. With 513 samples the last valid coordinate is 512 * 3 = 1536.
  return aPosition.x >= 0.0f && aPosition.z >= 0.0f && aPosition.x <= (float)(myHeightMapSize.x - 1) * 3.0f &&
         aPosition.z <= (float)(myHeightMapSize.z - 1) * 3.0f;
}

bool SYCO_Map::WorldToSample(const KC_Vector3f& aPosition, int& anOutColumn, int& anOutRow) const
{
  // Outputs are written even for a position outside the map, held to the nearest edge sample; the
  // return value tells whether the position was inside. x = 7.4 gives column 2.
  int c = (int)(aPosition.x / 3.0f);
  int r = (int)(aPosition.z / 3.0f);
  c = c < 0 ? 0 : (c > myHeightMapSize.x - 1 ? myHeightMapSize.x - 1 : c);
  r = r < 0 ? 0 : (r > myHeightMapSize.z - 1 ? myHeightMapSize.z - 1 : r);
  // With no map loaded the upper limit is -1, which the clamp above lets through; this brings it
  // back to 0.
  anOutColumn = c < 0 ? 0 : c;
  anOutRow = r < 0 ? 0 : r;
  return IsInside(aPosition);
}

void SYCO_Map::GetSampleRect(const SizeF& aMin, const SizeF& aMax, SizeI& anOutFirst, SizeI& anOutLast) const
{
  anOutFirst.x = (int)(aMin.x / 3.0f);
  anOutFirst.z = (int)(aMin.z / 3.0f);
  if (anOutFirst.x < 0)
    anOutFirst.x = 0;
  if (anOutFirst.z < 0)
    anOutFirst.z = 0;
  // The far side is rounded up so the samples enclose the rectangle: x from 4 to 10 gives columns
  // 1 to 4, while a far side of exactly 9 stays at column 3. A rectangle lying wholly beyond the
  // far edge gives a last column below the first, which is an empty range.
  anOutLast.x = (int)(aMax.x / 3.0f + 0.999999f);
  anOutLast.z = (int)(aMax.z / 3.0f + 0.999999f);
  if (anOutLast.x > myHeightMapSize.x - 1)
    anOutLast.x = myHeightMapSize.x - 1;
  if (anOutLast.z > myHeightMapSize.z - 1)
    anOutLast.z = myHeightMapSize.z - 1;
}

KC_Vector3f SYCO_Map::GetSamplePosition(int aColumn, int aRow) const
{
  // Outside the grid, or without a map, the height is 0 while x and z are still computed from the
  // indices.
  float locHeight = 0.0f;
  if (myHeightMap && aColumn >= 0 && aRow >= 0 && aColumn < myHeightMapSize.x && aRow < myHeightMapSize.z)
    locHeight = (float)myHeightMap[(size_t)aRow * myHeightMapSize.x + aColumn] * HEIGHT_SCALE;
  return KC_Vector3f(3.0f * (float)aColumn, locHeight, 3.0f * (float)aRow);
}

// ---- GetY objects ------------------------------------------------------------------

bool SYCO_Map::AddGetYObject(ZAVO_GetYObject* anObject)
{
  if (!anObject)
    return false;
  // A second registration is asserted and ignored but reported as success. Two entries for one
  // object would make the destructor delete it twice.
  if (myGetYObjects.Find(anObject) >= 0)
  {
    KC_ASSERT(0);
    return true;
  }
  // On success the map owns the object and deletes it at the end. On false the object was not
  // registered and stays with the caller, as AddHeightOverrides relies on.
  if (!myGetYObjects.Add(anObject))
    return false;
  myGetYGrid.Add(anObject);
  return true;
}

void SYCO_Map::RemoveGetYObject(ZAVO_GetYObject* anObject)
{
  const int locIndex = myGetYObjects.Find(anObject);
  if (locIndex < 0)
  {
    KC_ASSERT(0);
    return;
  }
  // Only takes the object out of the grid and the list; it is not deleted, so ownership passes
  // back to the caller.
  myGetYGrid.Remove(anObject);
  myGetYObjects.RemoveAtIndex(locIndex);
}

void SYCO_Map::RemoveGetYObjectByKey(uint32_t aKey)
{
  // Searches from the newest entry and handles one match per call, so of two objects with the same
  // key the one added last goes first. An unknown key changes nothing.
  for (int i = myKeyedGetYObjects.Count() - 1; i >= 0; --i)
  {
    if (myKeyedGetYObjects[i].myKey != aKey)
      continue;
    ZAVO_GetYObject* locObject = myKeyedGetYObjects[i].myObject;
    myKeyedGetYObjects.RemoveAtIndex(i);
    // Checked beforehand because RemoveGetYObject asserts on an object that is not in the list.
    if (myGetYObjects.Find(locObject) >= 0)
      RemoveGetYObject(locObject);
    delete locObject;
    return;
  }
}

bool SYCO_Map::AddHeightOverrides(SYCO_MissionInfo& aMissionInfo)
{
  // Walks the three prop sets, skipping absent ones. A prop without type information ends the
  // whole pass with false, and objects registered so far stay. A GetY model that cannot be created
  // is only logged, and the pass goes on.
  for (int locSet = 0; locSet < 3; ++locSet)
  {
    const Zek* locProps = aMissionInfo.GetInstanceList(SYCO_MissionInfo::INSTANCE_PROP, locSet);
    if (!locProps)
      continue;
    for (int i = 0; i < locProps->GetNumMembers(); ++i)
    {
      const Zek* locInstance = locProps->GetMember((unsigned)i);
      if (!locInstance)
        continue;
      const char* locTypeName = locInstance->GetMemberValue("myType");
      const Zek* locType = locTypeName ? aMissionInfo.GetPropType(locTypeName) : nullptr;
      if (!locType)
      {
        KC_ERROR("missing type information for %s", locTypeName ? locTypeName : "<null>");
        return false;
      }
      const char* locSlotFile = locType->GetMemberValue("mySlotFile", 2);
      const char* locGetYModel = locType->GetMemberValue("myGetYModel", 2);
      const char* locVisualModel = locType->GetMemberValue("myVisualModel", 2);
      const char* locDeathGetYFile = nullptr;
      const Zek* locDeathEffects = locType->GetMember("myDeathEffects.myDeathEffects", 2);
      // Only the first death effect is consulted; a GetY file named by a later one has no
      // influence here.
      if (locDeathEffects && locDeathEffects->GetNumMembers() > 0)
        locDeathGetYFile = locDeathEffects->GetMember(0u)->GetMemberValue("myGetYFile", 2);
      (void)locVisualModel;

      KC_Vector3f locPosition(0.0f, 0.0f, 0.0f);
      float locHeading = 0.0f;
      SYCO_ReadPositionAndHeading(locInstance, locPosition, locHeading);
      const KC_Vector3f locAngles(locHeading, 0.0f, 0.0f);

      if (locSlotFile && locSlotFile[0] && locDeathGetYFile && locDeathGetYFile[0])
      {
        // A building that leaves a wreck: its wreck ground is built from the
        // death effect's GetY model by the wreck-map code; no GetY object of
        // its own stays registered.
        ZAVO_GetYObject* locObject = ZAVO_GetYObject::Create(locDeathGetYFile, locPosition, locAngles);
        if (!locObject)
          KC_ERROR("error in script for myGetYModel (%s).", locGetYModel ? locGetYModel : "");
        // The object lives only long enough to show whether it can be created. After a failed
        // Create this deletes null, which does nothing.
        delete locObject;
      }
      else if (locGetYModel && locGetYModel[0])
      {
        ZAVO_GetYObject* locObject = ZAVO_GetYObject::Create(locGetYModel, locPosition, locAngles);
        if (!locObject)
        {
          KC_ERROR("error in script for myGetYModel (%s).", locGetYModel);
          continue;
        }
        // The key is the instance's name hash, by which RemoveGetYObjectByKey later finds and
        // deletes this object.
        KeyedObject locKeyed{locObject, locInstance->GetNameHash()};
        if (!myKeyedGetYObjects.Add(locKeyed) || !AddGetYObject(locObject))
        {
          // Either of the two adds may have failed, so the keyed entry is withdrawn before the
          // delete; otherwise the key would lead to a freed object.
          myKeyedGetYObjects.RemoveItem(locKeyed, true);
          delete locObject;
          KC_ERROR("SYCO_Map::AddHeightOverrides(): could not register the GetY object of %s", locGetYModel);
        }
      }
    }
  }
  return true;
}

// ---- Debug ---------------------------------------------------------------------------

bool SYCO_Map::DebugWriteHeightMap(const char* aFileName, bool aCompareFlag) const
{
  // Writes the visible grid as an 8-bit image of each sample's high byte, so differences below 256
  // steps, half a world unit, may not show.
  if (!myHeightMap)
    return false;
  const int w = myHeightMapSize.x;
  const int h = myHeightMapSize.z;
  KC_Image* locImage = KC_Image::CreateImage(8, (unsigned)w, (unsigned)h);
  if (!locImage)
    return false;
  for (int i = 0; i < w * h; ++i)
    locImage->GetData()[i] = (unsigned char)(myHeightMap[i] >> 8);
  bool locResult = locImage->Save(aFileName);
  if (aCompareFlag)
  {
    KC_Image* locOther = KC_Image::Load("ds.tga", 8);
    // A missing reference image or one of another size skips the comparison without turning the
    // result false.
    if (locOther && (int)locOther->GetWidth() == w && (int)locOther->GetHeight() == h)
    {
      KC_Image* locDiff = KC_Image::CreateImage(8, (unsigned)w, (unsigned)h);
      if (locDiff)
      {
        for (int i = 0; i < w * h; ++i)
          locDiff->GetData()[i] = locOther->GetData()[i] != locImage->GetData()[i] ? 255 : 0;
        // Save stands first so that the difference image is written even when the first save
        // failed.
        locResult = locDiff->Save("diff.tga") && locResult;
        delete locDiff;
      }
    }
    delete locOther;
  }
  // The report lists the positioned explosion wreck maps; the wreck-map code
  // adds its lines to the named file.
  KF_File locReport(aCompareFlag ? "client.txt" : "server.txt", KF_File::OPEN_WRITE);
  // Close comes before locResult in the chain, so an opened report is closed whatever the earlier
  // result was.
  locResult = locReport.IsOpen() && locReport.Close() && locResult;
  delete locImage;
  return locResult;
}
