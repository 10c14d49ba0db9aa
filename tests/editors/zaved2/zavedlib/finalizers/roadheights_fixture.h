// The roads' triangles as the physical height map is cast against them, and
// the independent model of that map (roadheights_model.py) run on them.
#pragma once

#include "kr_mesh.h"
#include "roadeditor.h"
#include "roadrenderobject.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace roadheights
{
  // Every road mesh's triangles in world space: the road's index, then
  // x, y, z per corner, as float32.
  inline void WriteTriangles(const RoadEditor& anEditor, const std::string& aPath)
  {
    std::ofstream locOut(aPath, std::ios::binary);
    for (int i = 0; i < anEditor.GetNumRoads(); ++i)
    {
      const int locSlot = anEditor.GetRoadSlot(anEditor.GetRoad(i));
      const KR_Mesh* locMesh = anEditor.GetRenderObject()->GetSlotMesh(locSlot);
      ASSERT_NE(locMesh, nullptr);
      const float locRoad = float(i);
      for (int k = 0; k < locMesh->myNumTotalIndices - locMesh->myNumTotalIndices % 3; ++k)
      {
        if (k % 3 == 0)
          locOut.write(reinterpret_cast<const char*>(&locRoad), sizeof(float));
        locOut.write(reinterpret_cast<const char*>(locMesh->myVerts +
                                                   size_t(locMesh->myIndices[k]) * size_t(locMesh->myVertexSize)),
                     3 * sizeof(float));
      }
    }
  }

  // The model's line for the two height files and the triangles: the
  // mismatches, the raised samples and the samples that sank.
  inline std::string Check(const std::string& aHeights, const std::string& anExtra, const std::string& aTriangles)
  {
    const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
    int locStatus = -1;
    const std::string locOut =
      ZavRunCommand(std::string("/usr/bin/python3 ") + (locRoot ? locRoot : "tests") +
                      "/editors/zaved2/zavedlib/finalizers/roadheights_model.py '" + aHeights + "' '" + anExtra +
                      "' '" + aTriangles + "' 2>&1",
                    &locStatus);
    EXPECT_EQ(locStatus, 0) << locOut;
    return locOut;
  }
}
