// Open, passable ground of one terrain id without buildings, for an
// attack-position database of a test's own.
#pragma once

#include "sy_cai_attackpositiondb.h"

#include <cstdint>
#include <vector>

struct SY_CAI_OpenGround
{
  static constexpr int N = SY_CAI_FineGridView::CELLS;
  SY_CAI_OpenGround()
  {
    for (int k = 0; k < 4; ++k)
    {
      myView.myPassability[k] = myPass.data();
      myView.myTerrainIds[k] = myIds.data();
    }
    myView.myBuildingMap = myBuildings.data();
    myView.myHeights = myHeights.data();
  }
  SY_CAI_OpenGround(const SY_CAI_OpenGround&) = delete;
  SY_CAI_OpenGround& operator=(const SY_CAI_OpenGround&) = delete;

  std::vector<uint8_t> myPass = std::vector<uint8_t>(N * N, 1);
  std::vector<uint16_t> myIds = std::vector<uint16_t>(N * N, 1);
  std::vector<uint16_t> myHeights = std::vector<uint16_t>(N * N, 0);
  std::vector<int32_t> myBuildings = std::vector<int32_t>(N * N, -1);
  SY_CAI_FineGridView myView;
};
