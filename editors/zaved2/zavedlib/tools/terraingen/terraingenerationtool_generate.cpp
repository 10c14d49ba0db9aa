// Running the terrain generation stack: the map's heights go into the centre
// of the surround field, every pass transforms the whole field, and the
// centre comes back to the map; the two work files and the surround mesh
// follow. A cancelled run leaves everything as it was.
#include "terraingenerationtool.h"

#include "edc_iprogress.h"
#include "faultformationgenerator.h"
#include "filtergenerator.h"
#include "fluidsimulationgenerator.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kf_file.h"
#include "midpointdisplacementgenerator.h"
#include "particledepositiongenerator.h"
#include "perlinnoisegenerator.h"
#include "syco_random.h"
#include "terraingenerationhost.h"
#include "zavedproblemhandler.h"

#include <cstring>
#include <new>

namespace
{
  enum
  {
    // The problem of a surround file that could not be written.
    OPERATION_GENERATE_TERRAIN = 39,
    REASON_OUT_OF_MEMORY = 2,
    SOLUTION_BUG = 2,
  };

  // The copies and the seam repair below rely on these fixed sides, so GenerateTerrain refuses
  // fields of any other size before it calls them.
  const int locSide = TerrainGenerationTool::SURROUND_SIDE;
  const int locMapSide = TerrainGenerationTool::MAP_SIDE;

  // Without a progress display nothing can be cancelled.
  bool locCancelled(const EDC_IProgress* aProgress)
  {
    return aProgress && aProgress->myCancelFlag;
  }

  // The map's row r, column c is the field's row 513 + r, column 513 + 512 - c.
  void locCopyMapToCentre(const uint16_t* aMap, uint16_t* aSurround)
  {
    // The field holds the map with its columns mirrored: map row 0, column 0 lands at field row
    // 513, column 1025, and column 512 at field column 513.
    for (int r = 0; r < locMapSide; ++r)
      for (int c = 0; c < locMapSide; ++c)
        aSurround[(int64_t)(locMapSide + r) * locSide + locMapSide + c] = aMap[r * locMapSide + locMapSide - 1 - c];
  }

  // The exact inverse of the copy above. Both must use the same mirroring, or each run would flip
  // the map.
  void locCopyCentreToMap(const uint16_t* aSurround, uint16_t* aMap)
  {
    for (int r = 0; r < locMapSide; ++r)
      for (int c = 0; c < locMapSide; ++c)
        aMap[r * locMapSide + locMapSide - 1 - c] = aSurround[(int64_t)(locMapSide + r) * locSide + locMapSide + c];
  }

  // Works on an image made from the heights, which are const here, so a flip does not reach the
  // caller's array. The steps are chained: a failed flip or a missing directory stops the save,
  // and the image is freed either way.
  bool locSaveImage(const uint16_t* someHeights, int aSide, bool aFlipFlag, const char* aPath)
  {
    KC_Image* locImage = KC_Image::CreateImage(16, (unsigned)aSide, (unsigned)aSide, someHeights);
    if (!locImage)
      return false;
    bool locOk = !aFlipFlag || locImage->FlipHorizontal();
    locOk = locOk && KF_File::CreateDirectoryForFile(aPath) && locImage->Save(aPath);
    delete locImage;
    return locOk;
  }
}

// Runs the one generator the pass selects, with its own parameter set; an unknown value leaves the
// field as it is. The result of Generate is not passed on: a generator that could not run does not
// stop the stack, and a cancel is noticed by RunPasses through the progress flag.
void TerrainGenerationTool::RunPass(const TerrainGenerationPass& aPass, EDC_IProgress* aProgress, uint16_t* aField,
                                    int aFieldSide)
{
  switch (aPass.myActivePass)
  {
    case TerrainGenerationPass::FAULT_FORMATION:
      FaultFormationGenerator(aProgress).Generate(aPass.myFaultData, aField, aFieldSide, aFieldSide);
      break;
    case TerrainGenerationPass::FILTER_BANK:
      FilterGenerator(aProgress).Generate(aPass.myFilterData, aField, aFieldSide, aFieldSide);
      break;
    case TerrainGenerationPass::FLUID_SIMULATION:
      FluidSimulationGenerator(aProgress).Generate(aPass.myFluidSimulationData, aField, aFieldSide, aFieldSide);
      break;
    case TerrainGenerationPass::MIDPOINT_DISPLACEMENT:
      MidpointDisplacementGenerator(aProgress).Generate(aPass.myMidpointDisplacementData, aField, aFieldSide,
                                                        aFieldSide);
      break;
    case TerrainGenerationPass::PARTICLE_DEPOSITION:
      ParticleDepositionGenerator(aProgress).Generate(aPass.myParticleDepositionData, aField, aFieldSide,
                                                      aFieldSide);
      break;
    case TerrainGenerationPass::PERLIN_NOISE:
      PerlinNoiseGenerator(aProgress).Generate(aPass.myPerlinNoiseData, aField, aFieldSide, aFieldSide);
      break;
    default: break;
  }
}

bool TerrainGenerationTool::RunPasses(uint16_t* aSurround, int aFieldSide)
{
  EDC_IProgress* locProgress = myHost->GetProgress();
  if (locProgress)
  {
    locProgress->SetTaskText("Generating terrain");
    locProgress->SetTaskRange(myPasses.Count());
    locProgress->SetCancelable(true);
  }
  // Read once, so all passes of a run share one seed even if it is changed meanwhile.
  const uint32_t locSeed = (uint32_t)GetSeed();
  for (int i = 0; i < myPasses.Count(); ++i)
  {
    // Checked before each pass, and once more after the last, because a cancel during a pass shows
    // only in the flag. An empty stack counts as done, so the write-back still follows.
    if (locCancelled(locProgress))
      return false;
    // Every pass draws the same numbers for the same seed.
    SYCO_Random::Seed(locSeed);
    RunPass(myPasses[i], locProgress, aSurround, aFieldSide);
    if (locProgress)
      locProgress->StepTask();
  }
  return !locCancelled(locProgress);
}

// The field is three tiles of 513 a side, with borders between 512 and 513 and between 1025 and
// 1026. The lines on either side of 512 and of 1025 take that line's value, so the tiles meet at
// equal heights. The indices are fixed, so n must be 1539.
void TerrainGenerationTool::FixSeams(uint16_t* s, int n)
{
  for (int k = 0; k < n; ++k)
  {
    s[(int64_t)511 * n + k] = s[(int64_t)513 * n + k] = s[(int64_t)512 * n + k];
    s[(int64_t)1024 * n + k] = s[(int64_t)1026 * n + k] = s[(int64_t)1025 * n + k];
    uint16_t* locRow = s + (int64_t)k * n;
    locRow[511] = locRow[513] = locRow[512];
    locRow[1024] = locRow[1026] = locRow[1025];
  }
}

void TerrainGenerationTool::WriteBack(uint16_t* aMap, uint16_t* aSurround, EDC_IProgress* aProgress)
{
  if (aProgress)
  {
    // From here the map itself is overwritten and GenerateTerrain no longer restores anything, so
    // a cancel must not be offered.
    aProgress->SetCancelable(false);
    aProgress->SetSubTaskText("Writing back heightfield to map");
    aProgress->SetSubTaskRange(4);
  }
  // Has to come before the copy to the map, so that the map's edges take the matched heights.
  FixSeams(aSurround, locSide);
  locCopyCentreToMap(aSurround, aMap);
  if (aProgress)
    aProgress->StepSubTask();
  const bool locMapSaved = locSaveImage(aMap, locMapSide, true, HEIGHTFIELD_FILE);
  if (!locMapSaved)
  {
    KC_ERROR("Could not save the generated height map to %s: the map keeps its heights but is not reloaded",
             HEIGHTFIELD_FILE);
    ZavedAddError(0, OPERATION_GENERATE_TERRAIN, REASON_OUT_OF_MEMORY, SOLUTION_BUG, HEIGHTFIELD_FILE, true);
  }
  if (aProgress)
    aProgress->StepSubTask();
  if (!locSaveImage(aSurround, locSide, false, SURROUND_HEIGHTFIELD_FILE))
  {
    KC_ERROR("Failed to allocate memory for save of generated surround mesh heightmap");
    ZavedAddError(0, OPERATION_GENERATE_TERRAIN, REASON_OUT_OF_MEMORY, SOLUTION_BUG, SURROUND_HEIGHTFIELD_FILE, true);
  }
  if (aProgress)
    aProgress->StepSubTask();
  // Importing after a failed save could load a file left by an earlier run over the new heights.
  if (locMapSaved)
    myHost->ImportHeightmap(HEIGHTFIELD_FILE);
  // Comes after the last use of aSurround, since the host rebuilds the surround editor here and
  // the field may not outlive that.
  myHost->SetSurroundMesh(1.0f, 0.0f, SURROUND_HEIGHTFIELD_FILE);
  if (aProgress)
    aProgress->StepSubTask();
}

bool TerrainGenerationTool::GenerateTerrain()
{
  int locMapSideFound = 0;
  int locSideFound = 0;
  uint16_t* locMap = myHost->GetMapHeights(locMapSideFound);
  uint16_t* locSurround = myHost->GetSurroundHeights(locSideFound);
  // Both sides must match exactly, because the copies index with the constants and not with the
  // sizes found.
  if (!locMap || !locSurround || locMapSideFound != locMapSide || locSideFound != locSide)
  {
    KC_ERROR("Could not generate terrain: it needs the map's %d x %d heights and the surround's %d x %d field",
             locMapSide, locMapSide, locSide, locSide);
    return false;
  }
  // Kept to put back when the user cancels.
  const size_t locCount = (size_t)locSide * (size_t)locSide;
  uint16_t* locBefore = new (std::nothrow) uint16_t[locCount];
  if (!locBefore)
  {
    KC_ERROR("Could not generate terrain: no memory to keep the surround field");
    return false;
  }
  // Taken before the map goes into the centre, so putting it back undoes that copy too. The map
  // needs no such copy, since it is written only after all passes are done.
  memcpy(locBefore, locSurround, sizeof(uint16_t) * locCount);
  locCopyMapToCentre(locMap, locSurround);
  EDC_IProgress* locProgress = myHost->GetProgress();
  const bool locDone = RunPasses(locSurround, locSide);
  if (locDone)
    WriteBack(locMap, locSurround, locProgress);
  else
  {
    // Passes work directly on the host's field, so a cancelled run has already changed it and the
    // whole field is put back.
    memcpy(locSurround, locBefore, sizeof(uint16_t) * locCount);
    KC_DEBUG("Terrain generation cancelled: the map and the surround field are unchanged");
  }
  delete[] locBefore;
  return locDone;
}
