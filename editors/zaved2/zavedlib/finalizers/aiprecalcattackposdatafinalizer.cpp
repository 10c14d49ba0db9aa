/*
 * Brings up the navigation meshes, adds the physical height map when there is one, writes the
 * analysis file and enters its path in the map data. Missing meshes, bad constants or a failed
 * write end the run with a reported problem; a missing height map does not. Inside
 * GenerateAnalysis the order matters, because the cell size and the building squares are members
 * that FillProtectedMap reads back. myOwnsNavMeshManager carries over from run to run and decides
 * whether this object may destroy the shared mesh manager.
 */
#include "aiprecalcattackposdatafinalizer.h"

#include "kc_debug.h"
#include "kf_file.h"
#include "syco_map.h"
#include "velmtype.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"
#include "zavo_navmeshmanager.h"
#include "zek.h"

#include <memory>
#include <vector>

namespace
{
  enum
  {
    REASON_CREATE_ZEK = 4,
    REASON_FIND_ZEK_MEMBER = 6,
    REASON_FIND_VELM_MEMBER = 8,
    REASON_OPEN_FILE = 41,
    REASON_SAVE_FILE = 46,
    SOLUTION_BUG = 1,
    SOLUTION_DISK = 4,
    SOLUTION_FILE_EXISTS = 5,
  };

  // The analysis samples the blocking meshes of navigation containers 0, 1
  // and 2 (path types 1, 0 and 2).
  const int NEEDED_PATH_TYPES = 3;
  // The commander AI's grid resolutions must lie in this range.
  const int MAX_RESOLUTION = 4096;
  const char* const CONSTANTS_FILE = "commanderai/constants.zek";
  // The world's overlay kind of the navigation meshes.
  const int ZAVED_NAV_OVERLAY = 1;

  // Sends one text both to the log and to the problem list under this step's operation number. The
  // text goes through "%s" because it holds paths and names, in which a percent sign would
  // otherwise be read as a format.
  void locFail(int aReason, int aSolution, const KC_String& aText)
  {
    KC_ERROR("%s", aText.GetString());
    ZavedAddError(0, AIPreCalcAttackPosDataFinalizer::ourOperation, aReason, aSolution, aText);
  }
}

// The cell size stays 0 until GenerateAnalysis sets it; a grid filled before that would sample the
// origin for every cell.
AIPreCalcAttackPosDataFinalizer::AIPreCalcAttackPosDataFinalizer()
  : IFinalizer(nullptr, "AI_ANALYSIS"), myOwnsNavMeshManager(false), myBuildingSquares(1000, 500), myCellSize(0.0f)
{
}

AIPreCalcAttackPosDataFinalizer::~AIPreCalcAttackPosDataFinalizer()
{
  if (myOwnsNavMeshManager)
    ZAVO_NavMeshManager::Destroy();
  myBuildingSquares.RemoveAll();
  myBuildingSquares.Realloc(0);
}

bool AIPreCalcAttackPosDataFinalizer::Finalize(const char* aMapName, EDC_IProgress*)
{
  if (!CheckWorld(ourOperation))
    return false;
  const KC_String locFolder = GetMapFolder(aMapName);
  if (!LoadNavMeshes(locFolder, aMapName))
    return false;
  // Returns nothing to test: without the physical height map the analysis still runs, so this
  // cannot fail the step.
  LoadInvisibleHeightMap(locFolder);
  return GenerateAnalysis(aMapName);
}

// The meshes are read again on every run: the previous run may have been on
// another map, or the navigation step may just have written new ones. A
// manager that another part of the editor made is left to its owner.
bool AIPreCalcAttackPosDataFinalizer::LoadNavMeshes(const KC_String& aMapFolder, const char* aMapName)
{
  // The navigation overlay draws from the meshes it found at its start,
  // which may be this step's: it goes with them and comes back on the new
  // ones (the run holds the render lock).
  const bool locOverlayFlag = myOwnsNavMeshManager && myWorld->GetNavPathDrawer();
  if (locOverlayFlag)
    myWorld->SetOverlay(ZAVED_NAV_OVERLAY, false);
  // Clearing the flag together with the manager lets CreateNavMeshManager find no instance and
  // read the files again. It also keeps the destructor from destroying a second time if that
  // reading fails.
  if (myOwnsNavMeshManager)
  {
    ZAVO_NavMeshManager::Destroy();
    myOwnsNavMeshManager = false;
  }
  // The result is held back rather than returned at once, so that the overlay taken down above
  // comes back after a failure too.
  const bool locResult = CreateNavMeshManager(aMapFolder, aMapName);
  if (locOverlayFlag)
    myWorld->SetOverlay(ZAVED_NAV_OVERLAY, true);
  return locResult;
}

bool AIPreCalcAttackPosDataFinalizer::CreateNavMeshManager(const KC_String& aMapFolder, const char* aMapName)
{
  if (!ZAVO_NavMeshManager::GetInstance())
  {
    myOwnsNavMeshManager = true;
    if (!ZAVO_NavMeshManager::Create(aMapFolder))
    {
      myOwnsNavMeshManager = false;
      KC_String locText;
      locText.Format("AI finalizer: the navigation meshes in \"%s\" could not be read", aMapFolder.GetString());
      locFail(REASON_OPEN_FILE, SOLUTION_FILE_EXISTS, locText);
      return false;
    }
  }
  else
    KC_DEBUG("AI finalizer: using the navigation meshes already loaded");
  const ZAVO_NavMeshManager* locManager = ZAVO_NavMeshManager::GetInstance();
  // This test also covers a manager made elsewhere, which may hold fewer path types than the
  // analysis samples.
  if (locManager->GetNumPathTypes() >= NEEDED_PATH_TYPES)
    return true;
  KC_String locText;
  // Formatted before the manager is destroyed, since locManager points at it. File numbers start
  // at 1 while path types count from 0: with two types loaded the message names "_path3.p3f".
  locText.Format("AI finalizer: navigation mesh \"%s%s_path%d.p3f\" not found; run the navigation path finalizer first",
                 aMapFolder.GetString(), aMapName ? aMapName : "", locManager->GetNumPathTypes() + 1);
  if (myOwnsNavMeshManager)
  {
    ZAVO_NavMeshManager::Destroy();
    myOwnsNavMeshManager = false;
  }
  locFail(REASON_OPEN_FILE, SOLUTION_FILE_EXISTS, locText);
  return false;
}

// Without the physical height map (the extra-heightmap step runs after this
// one, so a first compile has none) the analysis works on the visible one.
void AIPreCalcAttackPosDataFinalizer::LoadInvisibleHeightMap(const KC_String& aMapFolder)
{
  SYCO_Map* locMap = SYCO_Map::GetInstance();
  // A physical height map that is already present is kept, and nothing is read from the map
  // folder.
  if (!locMap || locMap->GetInvisibleHeightMap())
    return;
  KC_String locPath;
  locPath.Format("%sExtraHeightMap.raw", aMapFolder.GetString());
  if (!KF_File::FileExists(locPath))
    KC_DEBUG("AI finalizer: no physical height map \"%s\" yet; the visible one is used", locPath.GetString());
  else if (!locMap->LoadInvisibleHeightMap(locPath))
    KC_ERROR("AI finalizer: the physical height map \"%s\" could not be loaded; the visible one is used",
             locPath.GetString());
}

bool AIPreCalcAttackPosDataFinalizer::ReadResolutions(int& anInfluenceOut, int& aScoutOut) const
{
  std::unique_ptr<Zek> locConstants(Zek::Create(CONSTANTS_FILE, true));
  if (!locConstants)
  {
    KC_String locText;
    locText.Format("AI finalizer: the AI constants \"%s\" could not be read", CONSTANTS_FILE);
    locFail(REASON_CREATE_ZEK, SOLUTION_FILE_EXISTS, locText);
    return false;
  }
  aScoutOut = locConstants->GetMemberValueInt("Constants.myScoutMapResolution", 2);
  anInfluenceOut = locConstants->GetMemberValueInt("Constants.myInfluenceMapResolution", 2);
  // Both outputs are already written when this test fails, so the caller may use them only after
  // true. The limits themselves are allowed: 1 and 4096 pass, 0 and 4097 do not.
  if (aScoutOut >= 1 && aScoutOut <= MAX_RESOLUTION && anInfluenceOut >= 1 && anInfluenceOut <= MAX_RESOLUTION)
    return true;
  KC_String locText;
  locText.Format("AI finalizer: \"%s\" gives the map resolutions scout %d and influence %d; both must lie in 1..%d",
                 CONSTANTS_FILE, aScoutOut, anInfluenceOut, MAX_RESOLUTION);
  locFail(REASON_FIND_ZEK_MEMBER, SOLUTION_FILE_EXISTS, locText);
  return false;
}

bool AIPreCalcAttackPosDataFinalizer::GenerateAnalysis(const char* aMapName)
{
  const KC_String locFolder = GetMapFolder(aMapName);
  KC_String locAnalysisPath, locStrengthHintPath;
  locAnalysisPath.Format("%sanalysis.nnn", locFolder.GetString());
  locStrengthHintPath.Format("%sstrengthhintmap.tga", locFolder.GetString());
  KC_GrowingArray<SY_CAI_BuildingPositionInput> locBuildingPositions(500, 500);

  int locInfluence = 0, locScout = 0;
  // Read first, so that unusable constants end the step before any building model is loaded or any
  // file written.
  if (!ReadResolutions(locInfluence, locScout))
    return false;
  float locWidth = 0.0f, locDepth = 0.0f;
  myWorld->GetWorldSize(locWidth, locDepth);
  // Cells are square and follow the world's width alone; the depth is fetched but not used. A
  // width of 5130 gives cells of about 10 units. FillProtectedMap multiplies by this value, so it
  // must be set before that call.
  myCellSize = locWidth * 0.0019493178f;
  float locMin[2] = {0.0f, 0.0f}, locMax[2] = {0.0f, 0.0f};
  myWorld->GetPlayableArea(locMin, locMax);
  SY_CAI_PlayArea locPlayArea(locMin[0], locMin[1], locMax[0], locMax[1]);

  // FillProtectedMap writes just the cells it finds covered, so these start values are what free
  // cells keep: 0 for unprotected and -1 for no building. The size_t cast makes the multiplication
  // run in the wider type.
  std::vector<uint8_t> locProtectedMap((size_t)ourGridSize * ourGridSize, 0);
  std::vector<int32_t> locBuildingIdMap((size_t)ourGridSize * ourGridSize, -1);
  KC_DEBUG("Setting up building data");
  // Must come before FillProtectedMap, which tests the squares collected here. The margin of 0
  // leaves the hull boxes at their own size.
  LoadBuildingData(0.0f, locBuildingPositions);
  KC_DEBUG("Setting up protected map");
  FillProtectedMap(locPlayArea, ourGridSize, locProtectedMap.data(), locBuildingIdMap.data());

  // The maps, the building list and the play area are passed as pointers to locals; they outlive
  // the returned object, which is deleted below before this function ends.
  SY_CAI_TerrainData* locAnalysis = SY_CAI_TerrainData::Create(
    &locPlayArea, locInfluence, locScout, locAnalysisPath, locStrengthHintPath, locProtectedMap.data(), ourGridSize,
    locBuildingIdMap.data(), &locBuildingPositions, &myBuildingSquares);
  if (!locAnalysis)
  {
    KC_String locText;
    locText.Format("AI finalizer: the AI analysis file \"%s\" could not be written", locAnalysisPath.GetString());
    locFail(REASON_SAVE_FILE, SOLUTION_DISK, locText);
    return false;
  }
  delete locAnalysis;
  // Reached only once the analysis was created, so a failed run does not enter a new path in the
  // map data.
  return RecordAnalysisFile(locAnalysisPath);
}

bool AIPreCalcAttackPosDataFinalizer::RecordAnalysisFile(const KC_String& anAnalysisPath)
{
  VelmType* locMapData = myWorld->GetMapData();
  VelmType* locAnalysis = locMapData ? locMapData->FindMember("myTerrainAnalysisFile") : nullptr;
  VelmType* locHints = locMapData ? locMapData->FindMember("myStrengthHintsFile") : nullptr;
  // Both members are looked up before either is assigned, so a failure leaves the map data as it
  // was.
  if (!locAnalysis || !locHints)
  {
    locFail(REASON_FIND_VELM_MEMBER, SOLUTION_BUG,
            "AI finalizer: the map data has no \"myTerrainAnalysisFile\" or \"myStrengthHintsFile\"");
    return false;
  }
  locAnalysis->Assign(anAnalysisPath);
  // "<empty>" is the value that the building code's locIsEmptyFile also takes as no file.
  locHints->Assign("<empty>");
  return true;
}

KC_String AIPreCalcAttackPosDataFinalizer::GetName() const
{
  return "AI Analysis Finalizer";
}

KC_String AIPreCalcAttackPosDataFinalizer::GetDescription() const
{
  return "This finalizer generates data to make the bots understand the game.";
}

KC_String AIPreCalcAttackPosDataFinalizer::GetSkipWarning() const
{
  return "Warning: AI will not understand the world!";
}
