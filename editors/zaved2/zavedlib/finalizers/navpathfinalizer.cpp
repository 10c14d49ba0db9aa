/*
 * Builds the navigation meshes, the forest maps and, along with mesh 1, the cover points. A
 * temporary builder supplies the terrain grid that steers the forest erosion, and override images
 * then change the mask before meshes 2, 3 and 5 use it. The forest maps are saved last, because
 * saving draws a border ring into the very mask the meshes read. The footprint lists are shared
 * too and refilled only when the margin changes, so the meshes must be built in ascending order.
 */
#include "navpathfinalizer.h"

#include "edc_iprogress.h"
#include "instance.h"
#include "instancecontainer.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kf_file.h"
#include "syco_map.h"
#include "velmtype.h"
#include "zaveddatabase.h"
#include "zavedproblemhandler.h"
#include "zavedmap.h"
#include "zavedworld.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
  enum
  {
    REASON_LOGICAL_MAP = 50,
    REASON_SAVE_FILE = 46,
    REASON_LOAD_IMAGE = 84,
    REASON_SAVE_IMAGE = 85,
    SOLUTION_BUG = 1,
    SOLUTION_DISK = 4,
    SOLUTION_FILE = 5,
  };

  const int locCells = NavPathFinalizer::ourForestResolution * NavPathFinalizer::ourForestResolution;
  // The cells the erosion and the border visit: every cell whose eight
  // neighbours lie inside the grid by flat index.
  const int locFirstInnerCell = NavPathFinalizer::ourForestResolution + 1;
  // The range runs from 513 (row 1, column 1) to 261630 (row 510, column 510). Adding the largest
  // offset, 513, to the last index gives 262143, the final cell of the grid.
  const int locLastInnerCell = locCells - NavPathFinalizer::ourForestResolution - 2;
  // Offsets of 1 stay in the row, 512 is the row above or below, and 511 and 513 are the
  // diagonals. The literals assume a row of 512 cells and must follow ourForestResolution if it
  // changes.
  const int locNeighbours[8] = {-1, 1, -512, 512, -511, 511, -513, 513};

  const float locTreeAmplitude = 0.47f;
  // One tree adds less than 0.47 or at most that to a cell, so two reach 0.94 and stay open; it
  // takes at least three overlapping trees, up to 1.41, to make forest.
  const float locForestThreshold = 1.2f;
  const int locErosionPasses = 3;
  const uint8_t locForest = 255;
  const uint8_t locBorder = 64;

  // One mesh of the step: path type, footprint margin, whether the forest
  // mask goes with it; the file index is the mesh number.
  struct MeshSetup
  {
    int myPathType;
    float myFootprintMargin;
    bool myForestMaskFlag;
  };
  // Entry 0 is mesh 1. Meshes 1 and 5 share path type 1 and differ in margin and forest mask, so
  // the mesh number, not the path type, must name the files.
  const MeshSetup locMeshes[5] = {{1, 0.5f, false}, {2, 3.0f, true}, {3, 3.0f, true}, {4, 3.0f, false}, {1, 6.0f, true}};

  // The grid index of a world coordinate, kept within -1..512 so that far
  // or broken positions convert safely.
  int CellOf(float aValue)
  {
    // Written as a negated comparison so that a NaN, which fails every comparison, also returns -1
    // and does not reach the integer conversion.
    if (!(aValue > -1.0f))
      return -1;
    if (aValue > (float)NavPathFinalizer::ourForestResolution)
      return NavPathFinalizer::ourForestResolution;
    return (int)aValue;
  }

  bool EndsWithSpt(const char* aFile)
  {
    const size_t n = aFile ? strlen(aFile) : 0;
    return n >= 3 && strcmp(aFile + n - 3, "spt") == 0;
  }

  // A missing owner, member or value all come back as "", so callers can use the text without a
  // null check.
  const char* MemberText(VelmType* anOwner, const char* aMember)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    const char* locValue = locMember ? locMember->GetValue() : nullptr;
    return locValue ? locValue : "";
  }
}

// The two large buffers come from the nothrow form of new, so a failed allocation leaves a null
// pointer instead of an exception; code that uses them has to allow for that.
NavPathFinalizer::NavPathFinalizer()
  : IFinalizer(nullptr, "NAV_PATH")
  , myBoxFootprints(500, 500)
  , myCircleFootprints(500, 500)
  , myCoverBoxes(500, 500)
  , myCoverPoints(50000, 20000)
  , myGrassImage(new (std::nothrow) uint8_t[ourCoverResolution * ourCoverResolution])
  , myDeepForestMask(new (std::nothrow) uint8_t[ourForestResolution * ourForestResolution])
{
  memset(myForestDensity, 0, sizeof(myForestDensity));
  memset(myForestMask, 0, sizeof(myForestMask));
  memset(myForestWork, 0, sizeof(myForestWork));
  // 2048 cells of 0.75 span 1536 world units, the same square as the 512 forest cells of 3.
  myCoverGrid.Init(ourCoverResolution, ourCoverCellSize);
}

NavPathFinalizer::~NavPathFinalizer()
{
  delete[] myGrassImage;
  delete[] myDeepForestMask;
}

// CollectPropFootprints appends, so lists left from an earlier run would double up. The forest
// grids need no reset here, since BuildForestMask zeroes the density and rewrites every mask cell.
void NavPathFinalizer::ResetRun()
{
  myBoxFootprints.RemoveAll();
  myCircleFootprints.RemoveAll();
  myCoverBoxes.RemoveAll();
  myCoverPoints.RemoveAll();
  myCoverGrid.Clear();
}

bool NavPathFinalizer::Finalize(const char* aMapName, EDC_IProgress* aProgress)
{
  ResetRun();
  if (!CheckWorld(ourOperation))
    return false;
  const char* locName = aMapName ? aMapName : "";
  const SYCO_Map* locMap = myWorld->GetLogicalMap();
  if (!CheckMapSize(locMap, locName))
    return false;
  const KC_String locFolder = GetMapFolder(locName);

  // This builder serves only to provide the terrain grid of path type 1. It is deleted after
  // BuildForestMask, which reads the grid through the builder's pointer.
  ZAVAI_TriangleNavMeshBuilder* locBuilder =
    new ZAVAI_TriangleNavMeshBuilder(*locMap, locMap->GetHeightMapSize().x, locFolder, locName);
  locBuilder->CreatePathMap(1, nullptr);
  BuildForestMask(locBuilder->GetTerrainData());
  delete locBuilder;
  ApplyForestOverrides(locName);
  // 0.5 is the margin of mesh 1, for which BuildNavMesh collects nothing itself, and also the one
  // margin that fills the cover boxes. It has to run before the mesh loop.
  CollectPropFootprints(0.5f);

  if (aProgress)
  {
    // Five meshes and the forest maps make the six steps.
    aProgress->SetSubTaskRange(6);
    aProgress->SetSubTaskText("Generating nav mesh...");
  }
  for (int locMesh = 1; locMesh <= 5; ++locMesh)
  {
    if (!BuildNavMesh(locMesh, *locMap, locFolder, locName))
      return false;
    if (aProgress)
      aProgress->StepSubTask();
  }
  if (!SaveForestMaps(locName))
    return false;
  if (aProgress)
    aProgress->StepSubTask();
  return true;
}

bool NavPathFinalizer::CheckMapSize(const SYCO_Map* aMap, const char* aMapName) const
{
  // The forest and terrain grids are 512 x 512 cells: one per pair of
  // neighbouring height samples.
  const SYCO_Map::SizeI locSize = aMap ? aMap->GetHeightMapSize() : SYCO_Map::SizeI{0, 0};
  // A null map was given the size 0 x 0, so the first comparison already fails and aMap is not
  // dereferenced.
  if (locSize.x == ourForestResolution + 1 && locSize.z == ourForestResolution + 1 && aMap->GetHeightMap())
    return true;
  KC_String locText;
  locText.Format("Cannot build the navigation meshes of map %s: its height map has %d x %d samples, not %d x %d",
                 aMapName, (int)locSize.x, (int)locSize.z, ourForestResolution + 1, ourForestResolution + 1);
  KC_ERROR("%s", locText.GetString());
  ZavedAddError(0, ourOperation, REASON_LOGICAL_MAP, SOLUTION_BUG, locText);
  return false;
}

bool NavPathFinalizer::BuildNavMesh(int aMesh, const SYCO_Map& aMap, const KC_String& aFolder, const char* aMapName)
{
  const MeshSetup& locSetup = locMeshes[aMesh - 1];
  // Mesh 2 needs margin 3 and mesh 5 margin 6. Mesh 1 uses what Finalize collected, and meshes 3
  // and 4 reuse the lists of mesh 2 because their margin is the same. A changed margin in
  // locMeshes needs this condition changed with it. The cover boxes are left alone.
  if (aMesh == 2 || aMesh == 5)
  {
    myBoxFootprints.RemoveAll();
    myCircleFootprints.RemoveAll();
    CollectPropFootprints(locSetup.myFootprintMargin);
  }
  ZAVAI_TriangleNavMeshBuilder* locBuilder =
    new ZAVAI_TriangleNavMeshBuilder(aMap, aMap.GetHeightMapSize().x, aFolder, aMapName);
  KC_String locWalkable, locBlocking;
  locWalkable.Format("%s%s_path%i.p3f", aFolder.GetString(), aMapName, aMesh);
  locBlocking.Format("%s%s_path%i.p3b", aFolder.GetString(), aMapName, aMesh);
  // The builder's own success is not enough: both the walkable and the blocking file must also be
  // on disk.
  bool locDone = locBuilder->Build(locSetup.myPathType, &myBoxFootprints, &myCircleFootprints, 0.0f,
                                   locSetup.myForestMaskFlag ? myForestMask : nullptr, aMesh) &&
                 KF_File::FileExists(locWalkable) && KF_File::FileExists(locBlocking);
  if (!locDone)
  {
    KC_String locText;
    locText.Format("Failed to write navigation mesh %d of map %s to %s and %s", aMesh, aMapName,
                   locWalkable.GetString(), locBlocking.GetString());
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, ourOperation, REASON_SAVE_FILE, SOLUTION_DISK, locText);
  }
  else if (aMesh == 1 && !GenerateCovers(locBuilder->GetTerrainData(), aMapName, locBuilder->GetBlockingContainer()))
  {
    // The cover pipeline has reported why.
    KC_ERROR("NavPathFinalizer: map %s stops after its first mesh: no cover points", aMapName);
    locDone = false;
  }
  // Deleted only here because GenerateCovers reads the builder's terrain grid and blocking
  // triangles. The failure branches set or keep locDone false and fall through, so the builder is
  // released on every path.
  delete locBuilder;
  return locDone;
}

// ---- The forest maps ---------------------------------------------------------------------

void NavPathFinalizer::BuildForestMask(const int* aTerrainGrid)
{
  // The splats add to the density, so it must start from zero. It is not touched by the erosion,
  // and SaveForestMaps later turns it into the smooth map.
  memset(myForestDensity, 0, sizeof(myForestDensity));
  SplatForestTrees();
  for (int i = 0; i < locCells; ++i)
    myForestMask[i] = myForestDensity[i] >= locForestThreshold ? locForest : 0;
  for (int locPass = 0; locPass < locErosionPasses; ++locPass)
    ErodeForestMask(aTerrainGrid);
}

// A prop counts as forest only if its type's visual model ends in "spt" and its
// "myCreatesForestFlag" is exactly 1. Without a container or database nothing is splatted and the
// density stays as it was.
void NavPathFinalizer::SplatForestTrees()
{
  InstanceContainer* locContainer =
    myWorld ? dynamic_cast<InstanceContainer*>(myWorld->GetInstanceContainer()) : nullptr;
  ZavedDatabase* locDatabase = myWorld ? myWorld->GetDatabase() : nullptr;
  InstanceList* locProps =
    locContainer && locDatabase ? locContainer->GetInstancesOfType(INSTANCE_TYPE_PROP, INSTANCE_DIVISION_ALL) : nullptr;
  for (int i = 0; locProps && i < locProps->Count(); ++i)
  {
    Instance* locProp = (*locProps)[i];
    VelmType* locType = locDatabase->GetPropType(MemberText(locProp->GetVelmInstance(), "myType"));
    if (!locType || !EndsWithSpt(MemberText(locType, "myVisualModel")))
      continue;
    VelmType* locFlag = locType->FindMember("myCreatesForestFlag");
    if (!locFlag || locFlag->GetValueInt() != 1)
      continue;
    VelmType* locRadius = locType->FindMember("mySpeedTreeRadius");
    const float r = locRadius ? locRadius->GetValueFloat() : 0.0f;
    const KC_Vector3f p = locProp->GetPosition();
    // The reach grows with the tree: a radius of 4 gives 17 world units, and a type without a
    // radius still gets 5.
    SplatForestDensity(p.x, p.y, p.z, locTreeAmplitude, r * 3.0f + 5.0f);
  }
}

// Adds a cone of density that is highest at the tree and falls to zero at aRadius. With amplitude
// 0.47 and radius 5, a cell centre 2.5 away gains 0.235. The unnamed height plays no part.
void NavPathFinalizer::SplatForestDensity(float anX, float, float aZ, float anAmplitude, float aRadius)
{
  if (!(aRadius > 0.0f))
    return;
  // The rows and columns only bound the search, and the distance test below decides. CellOf keeps
  // the bounds within -1..512, so a tree far outside the map costs few iterations, and the range
  // checks drop the cells off the grid.
  const int locFirstRow = CellOf((aZ - aRadius) / ourForestCellSize);
  const int locLastRow = CellOf((aZ + aRadius) / ourForestCellSize + 1.0f);
  const int locFirstColumn = CellOf((anX - aRadius) / ourForestCellSize);
  const int locLastColumn = CellOf((anX + aRadius) / ourForestCellSize + 1.0f);
  for (int i = locFirstRow; i <= locLastRow; ++i)
  {
    if (i < 0 || i >= ourForestResolution)
      continue;
    for (int k = locFirstColumn; k <= locLastColumn; ++k)
    {
      if (k < 0 || k >= ourForestResolution)
        continue;
      // 1.5 is half a cell, so the distance is measured to the cell's centre: column 10 lies at
      // 31.5.
      const float dx = anX - ((float)k * ourForestCellSize + 1.5f);
      const float dz = aZ - ((float)i * ourForestCellSize + 1.5f);
      const float e = sqrtf(dx * dx + dz * dz);
      if (e < aRadius)
        myForestDensity[i * ourForestResolution + k] += (1.0f - e / aRadius) * anAmplitude;
    }
  }
}

void NavPathFinalizer::ErodeForestMask(const int* aTerrainGrid)
{
  // Every cell is judged by the mask as it was before the pass. Reading the mask being changed
  // would let one clearing trigger the next, and a single pass could eat far more than one layer.
  memcpy(myForestWork, myForestMask, sizeof(myForestWork));
  for (int i = locFirstInnerCell; i <= locLastInnerCell; ++i)
  {
    bool locOpenNeighbour = false;
    bool locTerrainOpen = true;
    for (int n = 0; n < 8; ++n)
    {
      locOpenNeighbour = locOpenNeighbour || myForestWork[i + locNeighbours[n]] == 0;
      locTerrainOpen = locTerrainOpen && (!aTerrainGrid || aTerrainGrid[i + locNeighbours[n]] == 1);
    }
    // A cell is cleared only if it touches open ground and all eight neighbours are passable
    // terrain. Forest edges beside blocked terrain therefore stay, so erosion opens no strip
    // between the two. Without a grid all terrain counts as passable.
    if (locOpenNeighbour && locTerrainOpen)
      myForestMask[i] = 0;
  }
}

void NavPathFinalizer::MarkForestBorder()
{
  memcpy(myForestWork, myForestMask, sizeof(myForestWork));
  for (int i = locFirstInnerCell; i <= locLastInnerCell; ++i)
  {
    // Only the full value 255 counts as forest here. A cell of 100 from an override image is no
    // forest, and next to a 255 it is overwritten with 64.
    if (myForestWork[i] == locForest)
      continue;
    for (int n = 0; n < 8; ++n)
      if (myForestWork[i + locNeighbours[n]] == locForest)
      {
        myForestMask[i] = locBorder;
        break;
      }
  }
}

void NavPathFinalizer::ApplyForestOverrides(const char* aMapName)
{
  const KC_String locFolder = GetMapFolder(aMapName);
  // The replacement has to come first, or it would discard the other two. The smaller-value image
  // comes last and so wins: where ADD raises a cell to 255 and SUB holds 0, the cell ends at 0. A
  // neutral pixel is 0 in ADD and 255 in SUB.
  ApplyForestOverride(locFolder + "forestmap_OVERRIDE.tga", 0);
  ApplyForestOverride(locFolder + "forestmap_OVERRIDEADD.tga", 1);
  ApplyForestOverride(locFolder + "forestmap_OVERRIDESUB.tga", 2);
}

void NavPathFinalizer::ApplyForestOverride(const KC_String& aPath, int aMode)
{
  if (!KF_File::FileExists(aPath))
    return;
  KC_Image* locImage = KC_Image::Load(aPath);
  // The loop below reads one byte per cell, so the image must hold exactly 262144 bytes at 8 bits
  // per pixel. A file that does not fit gives only a warning, and the mask stays as it was.
  const bool locFits = locImage && locImage->GetBitDepth() == 8 && locImage->GetWidth() == ourForestResolution &&
                       locImage->GetHeight() == ourForestResolution && locImage->GetDataSize() == locCells;
  if (!locFits)
  {
    KC_String locText;
    if (locImage)
      locText.Format("Forest override %s ignored: it is %u x %u at %u bits, not %d x %d at 8 bits", aPath.GetString(),
                     locImage->GetWidth(), locImage->GetHeight(), locImage->GetBitDepth(), ourForestResolution,
                     ourForestResolution);
    else
      locText.Format("Forest override %s ignored: the image cannot be loaded", aPath.GetString());
    KC_ERROR("%s", locText.GetString());
    ZavedAddWarning(0, ourOperation, REASON_LOAD_IMAGE, SOLUTION_FILE, locText);
    delete locImage;
    return;
  }
  const uint8_t* locPixels = locImage->GetData();
  for (int j = 0; j < locCells; ++j)
  {
    if (aMode == 0)
      myForestMask[j] = locPixels[j];
    else if (aMode == 1)
      myForestMask[j] = locPixels[j] > myForestMask[j] ? locPixels[j] : myForestMask[j];
    else
      myForestMask[j] = locPixels[j] < myForestMask[j] ? locPixels[j] : myForestMask[j];
  }
  delete locImage;
}

bool NavPathFinalizer::SaveForestMaps(const char* aMapName)
{
  // Only now may the ring be drawn, as the meshes have already been built from the mask without
  // it.
  MarkForestBorder();
  const KC_String locFolder = GetMapFolder(aMapName);
  const KC_String locMaskPath = locFolder + "forestmap.tga";
  if (!SaveForestImage(myForestMask, locMaskPath))
    return false;
  VelmType* locMapData = myWorld ? myWorld->GetMapData() : nullptr;
  // The map data names the file only after it has been written, so a failed save leaves the old
  // entry in place.
  if (VelmType* locMember = locMapData ? locMapData->FindMember("myForestMapFile") : nullptr)
    locMember->Assign(locMaskPath);
  for (int i = 0; i < locCells; ++i)
  {
    const float d = myForestDensity[i];
    // Density 1.0 becomes 127, 1.5 and above 255, and anything below 0.5 gets the border value 64.
    // The source is the raw density, so neither erosion nor override images show in this map. The
    // work buffer is free again once the ring is drawn.
    myForestWork[i] = d >= 0.5f ? (uint8_t)(255.0f * (d - 0.5f < 1.0f ? d - 0.5f : 1.0f)) : locBorder;
  }
  return SaveForestImage(myForestWork, locFolder + "forestmapsmooth.tga");
}

bool NavPathFinalizer::SaveForestImage(const uint8_t* someBytes, const KC_String& aPath) const
{
  KC_Image* locImage = KC_Image::CreateImage(8, ourForestResolution, ourForestResolution, someBytes);
  // An image that could not be created and one that could not be written end in the same error.
  const bool locSaved = locImage && locImage->Save(aPath);
  delete locImage;
  if (locSaved)
    return true;
  KC_String locText;
  locText.Format("Failed to save the forest map %s", aPath.GetString());
  KC_ERROR("%s", locText.GetString());
  ZavedAddError(0, ourOperation, REASON_SAVE_IMAGE, SOLUTION_DISK, locText);
  return false;
}

KC_String NavPathFinalizer::GetName() const
{
  return "Nav Path Mesh Finalizer";
}

KC_String NavPathFinalizer::GetDescription() const
{
  return "This finalizer generates the nav path mesh which the game uses for pathfinding calculations.";
}

KC_String NavPathFinalizer::GetSkipWarning() const
{
  return "Warning: Units will move anywhere on the map";
}
