/*
 * Raises a copy of the terrain heights to the road meshes, saves it, and then starts the rigid
 * ground map. Finalize only checks the world; GenerateExtraHeightMap holds the sequence of create,
 * raise, refresh, save, record and rigid map, and stops at the first failure. Steps already done
 * are not undone, so a failed rigid map leaves the new height map saved and recorded.
 */
#include "extraheightmapfinalizer.h"

#include "edc_iprogress.h"
#include "extraheightroads.h"
#include "kc_debug.h"
#include "roadeditor.h"
#include "velmtype.h"
#include "zavedmap.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

#include <cmath>
#include <cstring>

namespace
{
  enum
  {
    REASON_SAVE_FAILED = 46,
    SOLUTION_BUG = 1,
  };

  // The vertical casts start this high and reach down to height 0.
  constexpr float locCastHeight = 300.0f;

  // The height (1/512 world units) a road surface at y gives a sample;
  // -1 below the ground of the grid, 65535 at most.
  int locRoadSample(float aY)
  {
    // Written as a negated comparison so that a NaN height is rejected too.
    if (!(aY >= 0.0f))
      return -1;
    // A road at y = 2.5 gives 1280 + 5 = 1285. At y = 128 the sum is 65541, which does not fit 16
    // bits and becomes 65535.
    const double locValue = std::trunc(double(aY) * 512.0) + ExtraHeightmapFinalizer::ourRoadLift;
    return locValue > 65535.0 ? 65535 : int(locValue);
  }

  // One sample: the lowest road surface above the sample's original height.
  uint16_t locRaiseSample(const ExtraHeightRoadSet& someRoads, float anX, float aZ, uint16_t anOriginal)
  {
    int locResult = anOriginal;
    for (int i = 0; i < someRoads.Count(); ++i)
    {
      float locHitY = 0.0f;
      if (!someRoads.CastDown(i, anX, aZ, locCastHeight, locHitY))
        continue;
      const int v = locRoadSample(locHitY);
      // While the result equals the original no road has been accepted yet, so the first one above
      // it is taken and later ones only if lower. With an original of 1000 and roads giving 1541,
      // 1285 and 900, the result is 1285.
      if (v > anOriginal && (locResult == anOriginal || locResult > v))
        locResult = v;
    }
    return uint16_t(locResult);
  }

  bool locSetMapFile(ZavedWorld& aWorld, const char* aMember, const KC_String& aPath)
  {
    VelmType* locMapData = aWorld.GetMapData();
    VelmType* locMember = locMapData ? locMapData->FindMember(aMember) : nullptr;
    // Missing map data, a missing member and a refused assignment all count as failure.
    if (locMember && locMember->Assign(aPath))
      return true;
    KC_ERROR("Could not record '%s' in the map data member %s", aPath.GetString(), aMember);
    return false;
  }
}

ExtraHeightmapFinalizer::ExtraHeightmapFinalizer()
  : IFinalizer(nullptr, "EXTRA_HEIGHTMAP"), myTryGpuFlag(true), myRigidRoads(nullptr)
{
}

ExtraHeightmapFinalizer::~ExtraHeightmapFinalizer()
{
  // The set is normally released at the end of CreateRigidMap. This covers a direct call of
  // GetPropsForRigidMap, which can leave one behind.
  delete myRigidRoads;
}

bool ExtraHeightmapFinalizer::Finalize(const char* aMapName, EDC_IProgress* aProgress)
{
  if (!CheckWorld(ourOperation))
    return false;
  return GenerateExtraHeightMap(aMapName, aProgress);
}

bool ExtraHeightmapFinalizer::GenerateExtraHeightMap(const char* aMapName, EDC_IProgress* aProgress)
{
  ZavedMap* locMap = myWorld ? myWorld->GetLogicalMap() : nullptr;
  // A missing map gives a size of 0 here, and the test further down reports it.
  const int w = locMap ? locMap->GetHeightMapSize().x : 0;
  const int h = locMap ? locMap->GetHeightMapSize().z : 0;
  if (aProgress)
  {
    aProgress->SetSubTaskRange(h + 1);
    aProgress->SetSubTaskText("Creating extra heightmap...");
  }
  if (!locMap || !locMap->CreateInvisibleHeightmap() || !locMap->GetInvisibleHeightMapForEditing())
  {
    KC_ERROR("Failed to create extra heightmap");
    ZavedAddError(0, ourOperation, REASON_SAVE_FAILED, SOLUTION_BUG, "ExtraHeightMap.raw");
    return false;
  }
  uint16_t* locHeights = locMap->GetInvisibleHeightMapForEditing();
  RaiseHeightsToRoads(locHeights, w, h, aProgress);
  // The raise wrote straight into the map's buffer, so the map is refreshed before it is saved.
  locMap->RefreshInvisibleHeightmap();

  const KC_String locPath = GetMapFolder(aMapName) + "ExtraHeightMap.raw";
  if (!locMap->SaveInvisibleHeightmap(locPath))
  {
    KC_ERROR("Failed to save extra heightmap");
    ZavedAddError(1, ourOperation, REASON_SAVE_FAILED, SOLUTION_BUG, locPath);
    return false;
  }
  // The path is recorded only once the file has been written.
  if (!locSetMapFile(*myWorld, "myInvisibleHeightmapFile", locPath))
  {
    ZavedAddError(0, ourOperation, REASON_SAVE_FAILED, SOLUTION_BUG, locPath);
    return false;
  }
  if (!CreateRigidMap(aMapName, locHeights, aProgress))
  {
    KC_ERROR("Failed to save rigid map");
    ZavedAddError(0, ourOperation, REASON_SAVE_FAILED, SOLUTION_BUG, GetMapFolder(aMapName) + "rigidgroundmap.tga");
    return false;
  }
  if (aProgress)
    aProgress->StepSubTask();
  return true;
}

void ExtraHeightmapFinalizer::RaiseHeightsToRoads(uint16_t* someHeights, int aWidth, int aHeight,
                                                  EDC_IProgress* aProgress)
{
  const RoadEditor* locEditor = RoadEditor::GetInstance();
  ExtraHeightRoadSet locRoads;
  if (locEditor && someHeights)
  {
    locRoads.Collect(*locEditor);
    locRoads.Split();
  }
  if (!someHeights || aWidth <= 0 || aHeight <= 0)
    return;
  // The results go to a copy so that every cast compares with the sample's
  // value before the pass.
  const size_t locCount = size_t(aWidth) * size_t(aHeight);
  KC_GrowingArray<uint16_t> locResults(int(locCount), 1, false);
  for (size_t i = 0; i < locCount; ++i)
    locResults.Add(someHeights[i]);
  for (int r = 0; r < aHeight; ++r)
  {
    // Without roads the casts are skipped, but each row still steps the progress bar and the
    // copied values go back unchanged.
    for (int c = 0; c < aWidth && locRoads.Count() > 0; ++c)
    {
      // Samples are stored row by row. In a grid 512 wide, sample (10, 4) has index 4 * 512 + 10 =
      // 2058 and lies at world (30, 12).
      const size_t locAt = size_t(r) * size_t(aWidth) + size_t(c);
      locResults[int(locAt)] = locRaiseSample(locRoads, float(c) * 3.0f, float(r) * 3.0f, someHeights[locAt]);
    }
    if (aProgress)
      aProgress->StepSubTask();
  }
  std::memcpy(someHeights, locResults.GetBuffer(), locCount * sizeof(uint16_t));
}

KC_String ExtraHeightmapFinalizer::GetName() const
{
  return "Extra Heightmap and Rigidmap Finalizer";
}

KC_String ExtraHeightmapFinalizer::GetDescription() const
{
  return "This finalizer generates the physical heightmap uses for unit y-values. It also generates the rigidmap which is used for terrain deformations in multiplayer.";
}

KC_String ExtraHeightmapFinalizer::GetSkipWarning() const
{
  return "Warning: Units will sink down in roads mesh and it will look ugly!";
}
