/*
 * Builds a greyscale picture of where ground units can go, and renders the map's environment cube
 * map. For the picture, the world writes two top-down images to disk and supplies its path map;
 * the three are summed at 513 x 513, scaled to 512 x 512, joined by a forest mask computed from
 * the trees, inverted, mirrored and saved. High values mean blocked until that inversion, so a
 * layer added before it has to use 255 for blocked. A failed stage reports through Fail and the
 * later stages do not run.
 */
#include "exportcommands.h"

#include "edc_iprogress.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_string.h"
#include "velmtype.h"
#include "zavedcommandworld.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedrender.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
  // Stages of the pathfinding map, one progress step each.
  const int PATHFINDING_STAGES = 6;
  const char* const PATHFINDING_FAILED = "Failed to generate pathmap correctly";
  const int CUBEMAP_FACE_SIZE = 256;
  const float CUBEMAP_HEIGHT_ABOVE_GROUND = 25.0f;

  void StepProgress()
  {
    if (EDC_IProgress* locProgress = ZavedFacade::GetInstance()->GetProgress())
      locProgress->StepSubTask();
  }

  bool EndsWith(const char* aText, const char* anEnd)
  {
    const size_t locLength = strlen(aText);
    const size_t locEndLength = strlen(anEnd);
    // The length test comes first because a text shorter than the ending would put the compared
    // pointer before its start.
    return locLength >= locEndLength && strcmp(aText + locLength - locEndLength, anEnd) == 0;
  }

  // The two top-down maps as 8-bit 513 x 513 images, mirrored left to right.
  KC_Image* LoadTopDownMap(const char* aPath)
  {
    KC_Image* locImage = KC_Image::Load(aPath, 8, ExportPathfindingMapsCommand::MAP_SIZE,
                                        ExportPathfindingMapsCommand::MAP_SIZE);
    // A failed flip frees the image, so callers have one null test for both failures.
    if (locImage && !locImage->FlipHorizontal())
    {
      delete locImage;
      return nullptr;
    }
    return locImage;
  }
}

// A failed allocation leaves a null pointer instead of throwing, so HasBuffers must be checked
// before use. The mask buffer holds two grids: the result, then the copy that Erode reads.
ExportPathfindingMapsCommand::ExportPathfindingMapsCommand(EDC_ShortcutConfig* aShortcutConfig)
  : ZavedPlainCommand(aShortcutConfig)
  , myDensity(new (std::nothrow) float[GRID_CELLS])
  , myForestMask(new (std::nothrow) uint8_t[2 * GRID_CELLS])
{
}

ExportPathfindingMapsCommand::~ExportPathfindingMapsCommand()
{
  delete[] myDensity;
  delete[] myForestMask;
}

bool ExportPathfindingMapsCommand::Execute()
{
  KC_String locPath;
  locPath.Format("%s/completepathmap_deployzone.tga", ZavedConfig::GetInstance()->GetTempContentCreationDir());
  return GeneratePathfindingMap(locPath);
}

// Stops the progress display before the message box opens, and returns false in every case so that
// a failing step can end with it.
bool ExportPathfindingMapsCommand::Fail(const char* aReason)
{
  KC_ERROR("Generating the pathfinding map failed: %s", aReason);
  GuiDispatcher* locDispatcher = ZavedFacade::GetInstance()->GetDispatcher();
  locDispatcher->StopProgress();
  locDispatcher->ShowMessageBox(PATHFINDING_FAILED, GuiDispatcher::MESSAGE_BOX_ERROR);
  return false;
}

void ExportPathfindingMapsCommand::AddCone(const ForestTree& aTree)
{
  const float x = aTree.myX;
  const float z = aTree.myZ;
  const float r = aTree.myRadius;
  // Written as a negation so that a NaN radius returns too, before it reaches the integer
  // conversions.
  if (!(r > 0.0f))
    return;
  int locRow0 = int((z - r) / CELL_SIZE);
  int locRow1 = int((z + r) / CELL_SIZE) + 1;
  int locColumn0 = int((x - r) / CELL_SIZE);
  int locColumn1 = int((x + r) / CELL_SIZE) + 1;
  // Clamping keeps the index inside the grid. A tree wholly outside gets an empty range or cells
  // beyond its radius, so it adds nothing.
  locRow0 = locRow0 < 0 ? 0 : locRow0;
  locColumn0 = locColumn0 < 0 ? 0 : locColumn0;
  locRow1 = locRow1 > GRID_SIZE - 1 ? GRID_SIZE - 1 : locRow1;
  locColumn1 = locColumn1 > GRID_SIZE - 1 ? GRID_SIZE - 1 : locColumn1;
  for (int i = locRow0; i <= locRow1; ++i)
  {
    for (int k = locColumn0; k <= locColumn1; ++k)
    {
      const float locDx = x - (CELL_SIZE * float(k) + 1.5f);
      const float locDz = z - (CELL_SIZE * float(i) + 1.5f);
      const float e = sqrtf(locDx * locDx + locDz * locDz);
      if (e < r)
        myDensity[i * GRID_SIZE + k] += (1.0f - e / r) * CONE_STRENGTH;
    }
  }
}

// Clears each inner cell with an unset cell among its eight neighbours, taking one layer off the
// forest edge per pass. The tests read the copy: on the mask being written, one cleared cell would
// clear the next and eat through a whole forest in a single pass.
void ExportPathfindingMapsCommand::Erode()
{
  uint8_t* locMask = myForestMask;
  uint8_t* locCopy = myForestMask + GRID_CELLS;
  memcpy(locCopy, locMask, GRID_CELLS);
  // Row-major over the whole grid from (1, 1); the first and last cells of a
  // row see the neighbouring row's end, as the map always has.
  const int locFirst = MAP_SIZE;
  // The loop runs from 513, cell (1, 1), to 261630, cell (510, 510). Its neighbour reads then span
  // indices 0 to 262143, exactly the grid, so widening either bound would read outside it.
  const int locEnd = GRID_SIZE * (GRID_SIZE - 1) - 1;
  for (int i = locFirst; i < locEnd; ++i)
  {
    const bool locAllSet = locCopy[i - GRID_SIZE - 1] && locCopy[i - GRID_SIZE] && locCopy[i - GRID_SIZE + 1] &&
                           locCopy[i - 1] && locCopy[i + 1] && locCopy[i + GRID_SIZE - 1] && locCopy[i + GRID_SIZE] &&
                           locCopy[i + GRID_SIZE + 1];
    if (!locAllSet)
      locMask[i] = 0;
  }
}

bool ExportPathfindingMapsCommand::ComputeForestMask(const ForestTree* someTrees, int aCount)
{
  if (!HasBuffers())
    return false;
  // The buffers outlive a run, so old density has to be cleared before the cones are summed.
  memset(myDensity, 0, sizeof(float) * GRID_CELLS);
  for (int t = 0; t < aCount; ++t)
    AddCone(someTrees[t]);
  // One cone gives at most 0.47 and two 0.94, both under 1.2, so forest needs at least three
  // overlapping cones.
  for (int i = 0; i < GRID_CELLS; ++i)
    myForestMask[i] = myDensity[i] >= FOREST_THRESHOLD ? 255 : 0;
  for (int p = 0; p < EROSION_PASSES; ++p)
    Erode();
  return true;
}

void ExportPathfindingMapsCommand::CollectForestTrees(KC_GrowingArray<ForestTree>& anOut)
{
  ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
  KC_GrowingArray<void*> locInstances(256, 256, false);
  locWorld->GetAllInstances(locInstances);
  for (void* locInstance : locInstances)
  {
    VelmType* locType = locWorld->GetPropTypeOf(locInstance);
    if (!locType)
      continue;
    VelmType* locModel = locType->FindMember("myVisualModel");
    VelmType* locForest = locType->FindMember("myCreatesForestFlag");
    VelmType* locRadius = locType->FindMember("mySpeedTreeRadius");
    if (!locModel || !locForest || !locRadius)
      continue;
    // A closing quote would defeat the suffix test, hence the stripping. The comparison is
    // case-sensitive.
    if (!EndsWith(VelmType::StripQuotes(locModel->GetValue()), "spt") || locForest->GetValueInt() != 1)
      continue;
    const KC_Vector3f locPosition = locWorld->GetInstancePosition(locInstance);
    // A stored radius of 2 becomes 11 units; the added 5 gives even a zero radius a cone.
    anOut.Add(ForestTree{locPosition.x, locPosition.z, locRadius->GetValueFloat() * 3.0f + 5.0f});
  }
}

// The props' and the buildings' top-down maps saved to these paths, then
// the world's path map built; that, or null after the failure is shown.
const unsigned char* ExportPathfindingMapsCommand::MakeSourceMaps(ZavedCommandWorld* aWorld, const char* aPropsPath,
                                                                  const char* aBuildingsPath)
{
  if (!aWorld->SaveTopDownMap(aPropsPath, false))
  {
    Fail("the top-down map of the props was not made");
    return nullptr;
  }
  StepProgress();
  if (!aWorld->SaveTopDownMap(aBuildingsPath, true))
  {
    Fail("the top-down map of the buildings was not made");
    return nullptr;
  }
  StepProgress();
  // CombineMaps reads 513 x 513 bytes through this pointer, and nothing here frees it.
  const unsigned char* locPathMap = aWorld->BuildPathMap();
  if (!locPathMap)
  {
    Fail("the path map was not built");
    return nullptr;
  }
  StepProgress();
  return locPathMap;
}

namespace
{
  // The path map and the two top-down maps summed per pixel, clamped at 255.
  void CombineMaps(const unsigned char* aPathMap, const KC_Image& aProps, const KC_Image& aBuildings,
                   KC_Image& aCombined)
  {
    const unsigned char* locP = aProps.GetData();
    const unsigned char* locB = aBuildings.GetData();
    unsigned char* locOut = aCombined.GetData();
    const int locCount = ExportPathfindingMapsCommand::MAP_SIZE * ExportPathfindingMapsCommand::MAP_SIZE;
    for (int i = 0; i < locCount; ++i)
    {
      // One index serves all three maps, so they must share an orientation; LoadTopDownMap mirrors
      // the two loaded ones. Summing as int lets 200 + 100 reach 300 and be capped at 255 instead
      // of wrapping to 44.
      const int locSum = int(aPathMap[i]) + int(locP[i]) + int(locB[i]);
      locOut[i] = uint8_t(locSum > 255 ? 255 : locSum);
    }
  }
}

// The combined map scaled to the forest grid, the forest mask added, the
// whole inverted (255 where units can go), mirrored back and saved.
bool ExportPathfindingMapsCommand::AddForestAndSave(KC_Image& aCombined, const char* anOutputPath)
{
  KC_GrowingArray<ForestTree> locTrees(64, 64, false);
  CollectForestTrees(locTrees);
  ComputeForestMask(locTrees.GetBuffer(), locTrees.Count());
  // Scaling comes before the addition because the forest mask has 512 cells a side, not 513.
  if (!aCombined.Resize(GRID_SIZE, GRID_SIZE, false, false))
    return Fail("the combined map could not be scaled");
  unsigned char* locPixels = aCombined.GetData();
  for (int i = 0; i < GRID_CELLS; ++i)
  {
    // Capping before inverting keeps blocked cells at 0: forest 255 plus 40 gives 295, capped to
    // 255, stored as 0. A cell with nothing on it is stored as 255.
    const int v = int(myForestMask[i]) + int(locPixels[i]);
    locPixels[i] = uint8_t(255 - (v > 255 ? 255 : v));
  }
  StepProgress();
  if (!aCombined.FlipHorizontal() || !aCombined.Save(anOutputPath))
    return Fail("the pathfinding map could not be saved");
  StepProgress();
  return true;
}

bool ExportPathfindingMapsCommand::GeneratePathfindingMap(const char* anOutputPath)
{
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
  if (!locWorld)
  {
    ZavedReportMissingWorld("ExportPathfindingMapsCommand");
    return false;
  }
  if (!HasBuffers())
    return Fail("its work buffers could not be had");
  if (EDC_IProgress* locProgress = locFacade->GetProgress())
  {
    // The six steps are three in MakeSourceMaps, one after CombineMaps and two in
    // AddForestAndSave; a new stage needs the constant raised.
    locProgress->SetSubTaskRange(PATHFINDING_STAGES);
    locProgress->SetSubTaskText("Generating pathfinding map...");
  }
  const char* locTemp = ZavedConfig::GetInstance()->GetTempContentCreationDir();
  KC_String locPropsPath;
  KC_String locBuildingsPath;
  locPropsPath.Format("%s/pathfinding_props_topdown.tga", locTemp);
  locBuildingsPath.Format("%s/pathfinding_buildings_topdown.tga", locTemp);
  const unsigned char* locPathMap = MakeSourceMaps(locWorld, locPropsPath, locBuildingsPath);
  if (!locPathMap)
    return false;

  KC_Image* locProps = LoadTopDownMap(locPropsPath);
  KC_Image* locBuildings = LoadTopDownMap(locBuildingsPath);
  KC_Image* locCombined = KC_Image::CreateImage(8, MAP_SIZE, MAP_SIZE);
  bool locResult = false;
  if (!locProps || !locBuildings || !locCombined)
  {
    Fail("a top-down map could not be loaded or the image made");
  }
  else
  {
    CombineMaps(locPathMap, *locProps, *locBuildings, *locCombined);
    StepProgress();
    locResult = AddForestAndSave(*locCombined, anOutputPath);
  }
  delete locProps;
  delete locBuildings;
  delete locCombined;
  return locResult;
}

bool ExportCubemapCommand::Execute()
{
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
  if (!locWorld || !locWorld->GetMapData())
  {
    ZavedReportMissingWorld("ExportCubemapCommand");
    return false;
  }
  GuiDispatcher* locDispatcher = locFacade->GetDispatcher();
  locDispatcher->StartProgress();
  EDC_IProgress* locProgress = locFacade->GetProgress();
  if (locProgress)
  {
    locProgress->SetSubTaskRange(1);
    locProgress->SetSubTaskText("Generating cube map...");
  }
  // Samples lie 3 units apart, so 513 of them span 512 x 3 = 1536 units and the centre is at 768.
  const float locHalf = 0.5f * 3.0f * float(locWorld->GetHeightmapSize() - 1);
  const KC_Vector3f locPosition(locHalf, locWorld->GetGroundHeight(locHalf, locHalf) + CUBEMAP_HEIGHT_ABOVE_GROUND,
                                locHalf);
  // No marker may show in the cube map.
  locWorld->SetStatusArrowsVisible(false);
  KC_String locBase;
  locBase.Format("%s/%s/mapenvmap", locFacade->GetMapsFolder().GetString(), locFacade->GetMapName().GetString());
  const bool locResult = locFacade->HasRenderer() &&
                         locFacade->GetRenderer()->RenderCubemap(locBase, locPosition, CUBEMAP_FACE_SIZE,
                                                                 CUBEMAP_FACE_SIZE, false, 0);
  if (locResult)
  {
    bool locHighlightFlag = false;
    locFacade->GetOption("myDummyHighlightFlag", locHighlightFlag);
    if (locHighlightFlag)
      locWorld->SetStatusArrowsVisible(true);
    KC_String locCube;
    locCube.Format("%s.cube", locBase.GetString());
    VelmType* locMember = locWorld->GetMapData()->FindMember("myEnvironment.myMapEnvmap");
    // A failed assignment is logged but leaves the result true, which reports the render alone.
    if (!locMember || !locMember->Assign(locCube))
      KC_ERROR("The cube map %s was made but the map data could not take its name", locCube.GetString());
    if (locProgress)
      locProgress->StepSubTask();
  }
  else
  {
    KC_ERROR("The cube map %s could not be rendered", locBase.GetString());
  }
  locDispatcher->StopProgress();
  return locResult;
}
