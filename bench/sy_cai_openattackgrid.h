// An open 513 x 513 attack-position grid of region 1 (passable everywhere, no
// buildings, flat) and its database with a fixed random draw, for the
// commander AI benchmarks that place a platoon's units on it.
#pragma once

#include "sy_cai_attackpositiondb.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SY_CAI_OpenAttackGrid
{
  static constexpr int N = SY_CAI_FineGridView::CELLS;

  explicit SY_CAI_OpenAttackGrid(SYCO_IGame* aGame)
    : myPass(N * N, 1), myIds(N * N, 1), myBuildings(N * N, -1), myHeights(N * N, 0)
  {
    SY_CAI_FineGridView v;
    for (int k = 0; k < 4; ++k)
    {
      v.myPassability[k] = myPass.data();
      v.myTerrainIds[k] = myIds.data();
    }
    v.myBuildingMap = myBuildings.data();
    v.myHeights = myHeights.data();
    myDB = std::make_unique<SY_CAI_AttackPositionRelationDBInterface>(v, nullptr, aGame);
    myDB->SetRandom([](void*) { return 0.25f; }, nullptr);
  }

  std::vector<uint8_t> myPass;
  std::vector<uint16_t> myIds;
  std::vector<int32_t> myBuildings;
  std::vector<uint16_t> myHeights;
  std::unique_ptr<SY_CAI_AttackPositionRelationDBInterface> myDB;
};
