/*
 * Welds vertices through KR_MeshBuilder and looks up named entries in KR_Atlas. Vertices reach the
 * builder as raw memory whose size the constructor fixes, so the local Vertex must match the
 * layout of KR_VERTEXFLAG_STANDARD: 32 bytes, normal at 12, UV at 24. One builder is cleared and
 * reused with a mask, and a second takes bare ints.
 */
#include "kr_meshbuilder.h"

#include "kr_atlas.h"
#include "kr_vertex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
  struct Vertex
  {
    float myPosition[3];
    float myNormal[3];
    float myUV[2];
  };
  Vertex locVertex(float x, float y, float u = 0.0f)
  {
    return Vertex{{x, y, 0.0f}, {0.0f, 0.0f, 1.0f}, {u, 0.0f}};
  }
}

TEST(MeshBuilder, WeldsSharedCornersAndHonoursTheMask)
{
  KR_MeshBuilder locBuilder(int(sizeof(Vertex)));
  const Vertex a = locVertex(0, 0), b = locVertex(1, 0), c = locVertex(1, 1), d = locVertex(0, 1);
  locBuilder.AddTriangle(&a, &b, &c);
  locBuilder.AddTriangle(&a, &c, &d);
  EXPECT_EQ(locBuilder.GetNumVerts(), 4);
  EXPECT_EQ(locBuilder.GetNumInds(), 6);
  const int locExpected[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(locBuilder.GetIndex(i), locExpected[i]);

  // With the texture coordinates ignored, vertices differing only there weld;
  // the first one's bytes are kept.
  locBuilder.Clear();
  locBuilder.IgnoreMember(KR_VERTEXFLAG_UV1, KR_VERTEXFLAG_STANDARD);
  const Vertex locFirst = locVertex(5, 5, 0.25f), locSecond = locVertex(5, 5, 0.75f);
  EXPECT_EQ(locBuilder.AddVertex(&locFirst), 0);
  EXPECT_EQ(locBuilder.AddVertex(&locSecond), 0);
  Vertex locOut;
  ASSERT_TRUE(locBuilder.GetVertex(0, &locOut));
  EXPECT_FLOAT_EQ(locOut.myUV[0], 0.25f);

  // 16-bit copies cut the indices.
  KR_MeshBuilder locBig(4);
  // The counter itself is the 4-byte vertex, so no two weld and value i gets index i, running past
  // 65535.
  for (int i = 0; i <= 70000; ++i)
    locBig.AddVertex(&i);
  // These values already exist, so no vertex is added; the next triangle begins at index slot 3,
  // where 70000 is cut to 4464.
  locBig.AddTriangle(&locExpected[0], &locExpected[1], &locExpected[2]);
  const int locHigh = 70000;
  locBig.AddTriangle(&locHigh, &locHigh, &locHigh);
  std::vector<uint16_t> locShort(size_t(locBig.GetNumInds()));
  locBig.CopyIndices16(locShort.data());
  EXPECT_EQ(locShort[3], 70000 % 65536);
  EXPECT_EQ(locBig.GetNumVerts(), 70001);
}

TEST(Atlas, SortedLookupByName)
{
  KR_Atlas locAtlas;
  // Out of order on purpose: x records the insertion position, so a lookup after Sort must still
  // return the matching entry.
  const char* locNames[] = {"b", "a", "c"};
  for (int i = 0; i < 3; ++i)
    locAtlas.AddSubImage(locNames[i], KC_Vector2f(float(i), 0.0f), KC_Vector2f(1.0f, 1.0f));
  locAtlas.Sort();
  for (int i = 0; i < 3; ++i)
  {
    const KR_Atlas::SubImage* locEntry = locAtlas.GetByName(locNames[i]);
    ASSERT_NE(locEntry, nullptr) << locNames[i];
    EXPECT_FLOAT_EQ(locEntry->myPosition.x, float(i));
  }
  EXPECT_EQ(locAtlas.FindIndexByName("missing"), -1);
  EXPECT_EQ(locAtlas.GetByName("A"), nullptr);
}
