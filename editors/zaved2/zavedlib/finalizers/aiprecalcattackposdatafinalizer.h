// The compile step "AI_ANALYSIS": it gathers the map's buildings (props with a
// physics model and a slot file) as ground squares and door positions, marks
// the cells they cover, and hands them with the playable area to the
// commander AI's terrain analysis, which samples the navigation meshes the
// navigation step wrote and writes "analysis.nnn" into the map folder.
#pragma once

#include "ifinalizer.h"
#include "sy_cai_terraindata.h"

#include <cstdint>

class AIPreCalcAttackPosDataFinalizer : public IFinalizer
{
public:
  AIPreCalcAttackPosDataFinalizer();
  // Destroys the navigation-mesh manager when this step made it.
  ~AIPreCalcAttackPosDataFinalizer() override;

  bool Finalize(const char* aMapName, EDC_IProgress* aProgress) override;
  KC_String GetName() const override;
  KC_String GetDescription() const override;
  KC_String GetSkipWarning() const override;

  // Writes the analysis of the map and records it in the map data; false,
  // with a problem, when the constants or the file fail.
  bool GenerateAnalysis(const char* aMapName);
  // Fills the square list (emptied first) from every building prop, and
  // appends a record for each building inside the playable area with doors.
  void LoadBuildingData(float aMargin, KC_GrowingArray<SY_CAI_BuildingPositionInput>& someBuildingPositions);
  // Marks every cell of the n x n grid whose centre lies on a building
  // square: protected 1 and the building's id. The play area is not used.
  void FillProtectedMap(const SY_CAI_PlayArea& aPlayArea, int n, uint8_t* aProtectedMap, int32_t* aBuildingIdMap) const;
  // The id of the first square under the point (x, z), -1 when none.
  int32_t FindBuildingAt(const KC_Vector3f& aPoint) const;

  const KC_GrowingArray<SY_CAI_BuildingSquare>& GetBuildingSquares() const { return myBuildingSquares; }
  float GetCellSize() const { return myCellSize; }

  // The problem handler's operation of this step.
  static constexpr int ourOperation = 28;
  // The AI's fine grid has this many cells per side.
  static constexpr int ourGridSize = SY_CAI_TerrainData::FINE_RESOLUTION;

private:
  // Steps of Finalize and GenerateAnalysis.
  bool LoadNavMeshes(const KC_String& aMapFolder, const char* aMapName);
  bool CreateNavMeshManager(const KC_String& aMapFolder, const char* aMapName);
  void LoadInvisibleHeightMap(const KC_String& aMapFolder);
  bool ReadResolutions(int& anInfluenceOut, int& aScoutOut) const;
  bool RecordAnalysisFile(const KC_String& anAnalysisPath);

  bool myOwnsNavMeshManager;
  KC_GrowingArray<SY_CAI_BuildingSquare> myBuildingSquares;
  float myCellSize;
};
