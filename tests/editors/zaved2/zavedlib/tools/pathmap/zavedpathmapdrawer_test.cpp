// The path-map overlay: its byte map follows the map's size, the calculator
// fills it, only blocked cells are drawn (in red), and the playable area is
// drawn from its first cell up to one short of its last, on the Direct3D 10
// renderer over the recording device.
#include "zavedpathmapdrawer.h"

#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"
#include "kr_rendersettings.h"
#include "syco_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
  const int N = 513;

  class TestMap : public SYCO_Map
  {
  public:
    // The trailing () zeroes the heights, which makes the map flat. The constructor also makes
    // this the current map and the destructor clears that again, so two of these must not overlap.
    explicit TestMap(int aSize = N)
    {
      myHeightMapSize = SizeI{aSize, aSize};
      myHeightMap = new uint16_t[(size_t)aSize * aSize]();
      ourInstance = this;
    }
    ~TestMap() override { ourInstance = nullptr; }
    void SetPlayfield(const Rect& aRect) { myPlayfield = aRect; }
  };

  // Counts the vertices of every dynamic draw.
  class CountingRender : public KR_RenderD3D10
  {
  public:
    // Installs itself as the current renderer, so drawing code that is passed no renderer still
    // reaches the override below, and KR_Render::Destroy later takes this one down.
    static CountingRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      CountingRender* locRender = new CountingRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
    // Keeps a copy of the vertices before passing them on. The cast holds only while the byte-map
    // drawer is the one filling buffers through this call.
    bool FillVertexAndIndexBuffer(KR_VertexBuffer* aVertexBuffer, KR_IndexBuffer* anIndexBuffer,
                                  const void* someVertices, int aVertexCount, const uint16_t* someIndices,
                                  int anIndexCount, int* aStartVertexOut) override
    {
      const auto* v = static_cast<const SYP_ByteMapDrawer::Vertex*>(someVertices);
      myVertices.insert(myVertices.end(), v, v + aVertexCount);
      return KR_RenderD3D10::FillVertexAndIndexBuffer(aVertexBuffer, anIndexBuffer, someVertices, aVertexCount,
                                                      someIndices, anIndexCount, aStartVertexOut);
    }
    std::vector<SYP_ByteMapDrawer::Vertex> myVertices;
  };
}

TEST(ZavedPathMapDrawer, ByteMapFollowsTheMapAndTheCalculatorFillsIt)
{
  ZavedPathMapDrawer locDrawer;
  EXPECT_EQ(locDrawer.GetByteMap(), nullptr);
  EXPECT_FALSE(locDrawer.Init(nullptr));
  const float locFrom[2] = {30.0f, 30.0f};
  const float locTo[2] = {60.0f, 90.0f};
  {
    // Lives in its own block so that its destructor has cleared the current map before the next
    // one registers.
    TestMap locSmall(33);
    ASSERT_TRUE(locDrawer.Init(&locSmall));
    EXPECT_EQ(locDrawer.GetByteMapWidth(), 33);
    EXPECT_EQ(locDrawer.GetByteMapHeight(), 33);
    EXPECT_EQ(std::vector<uint8_t>(locDrawer.GetByteMap(), locDrawer.GetByteMap() + 33 * 33),
              std::vector<uint8_t>(33 * 33, 0));
  }
  TestMap locMap;
  // A drawer made for another map refuses to compute for this one.
  EXPECT_FALSE(locDrawer.CalculatePathMap(0, &locMap, locFrom, locTo, 0.0f));
  ASSERT_TRUE(locDrawer.Init(&locMap));
  ASSERT_TRUE(locDrawer.CalculatePathMap(0, &locMap, locFrom, locTo, 0.0f));
  // Fetched after the second Init, which resizes the byte map. Cells are 3 units wide, so the
  // rectangle from (30, 30) to (60, 90) ends before column 20 and row 30: column 19 of row 29 is
  // open, while row 30 and column 20 are blocked.
  const uint8_t* b = locDrawer.GetByteMap();
  EXPECT_EQ(b[15 * N + 15], 0);
  EXPECT_EQ(b[29 * N + 19], 0);
  EXPECT_EQ(b[30 * N + 19], 255);
  EXPECT_EQ(b[15 * N + 20], 255);
  // Only the first argument differs from the call that succeeded above.
  EXPECT_FALSE(locDrawer.CalculatePathMap(3, &locMap, locFrom, locTo, 0.0f));
}

TEST(ZavedPathMapDrawer, OnlyBlockedCellsAreRed)
{
  ZavedPathMapDrawer locDrawer;
  for (int v = 0; v < 256; ++v)
  {
    float c[3] = {-1.0f, -1.0f, -1.0f};
    const bool locDrawn = locDrawer.GetColor(0, (uint8_t)v, c);
    EXPECT_EQ(locDrawn, v == 255) << v;
    if (locDrawn)
    {
      // Alpha is in the top byte: 0xBF is 191 of 255, about three quarters opaque, over full red.
      EXPECT_EQ(SYP_ByteMapDrawer::PackColor(c), 0xBFFF0000u);
    }
  }
}

TEST(ZavedPathMapDrawer, PlayableAreaStopsOneCellShortOfItsEnd)
{
  // Has to come before CreateD3D, which makes the device; it is reset at the end for later tests.
  KR_RenderD3D10::SetDeviceKind("record");
  KR_RenderSettings locSettings;
  locSettings.myWidth = 64;
  locSettings.myHeight = 32;
  locSettings.myColorDepth = 32;
  CountingRender* locRender = CountingRender::Make();
  ASSERT_TRUE(locRender->CreateD3D(nullptr));
  ASSERT_TRUE(locRender->Init(locSettings));
  ASSERT_TRUE(locRender->BeginDraw(true));
  {
    TestMap locMap;
    locMap.SetPlayfield(SYCO_Map::Rect{10, 20, 14, 25});
    ZavedPathMapDrawer locDrawer;
    ASSERT_TRUE(locDrawer.Init(&locMap));
    // Everything blocked: the area's cells 10..12 by 20..23 are drawn.
    const float locFrom[2] = {0.0f, 0.0f};
    // Leaves only the corner cell at the origin open, far from the playable area.
    const float locTo[2] = {3.0f, 3.0f};
    ASSERT_TRUE(locDrawer.CalculatePathMap(0, &locMap, locFrom, locTo, 0.0f));
    locDrawer.DrawPlayableArea(nullptr);
    // Three columns by four rows with four vertices to a cell: 48 in all.
    ASSERT_EQ(locRender->myVertices.size(), 3u * 4u * 4u);
    float locMinX = 1e9f, locMaxX = -1e9f, locMinZ = 1e9f, locMaxZ = -1e9f;
    for (const SYP_ByteMapDrawer::Vertex& v : locRender->myVertices)
    {
      locMinX = std::min(locMinX, v.myX);
      locMaxX = std::max(locMaxX, v.myX);
      locMinZ = std::min(locMinZ, v.myZ);
      locMaxZ = std::max(locMaxZ, v.myZ);
      EXPECT_EQ(v.myColor, 0xBFFF0000u);
    }
    // Cells are drawn 0.5 inside their borders. Column 10 starts at 30, giving 30.5, and column 12
    // ends at 39, giving 38.5. Likewise row 20 starts at 60 and row 23 ends at 72, giving 60.5 and
    // 71.5.
    EXPECT_FLOAT_EQ(locMinX, 30.5f);
    EXPECT_FLOAT_EQ(locMaxX, 38.5f);
    EXPECT_FLOAT_EQ(locMinZ, 60.5f);
    EXPECT_FLOAT_EQ(locMaxZ, 71.5f);
  }
  // The drawer and the map are gone by now, so nothing made for the frame outlives the renderer
  // destroyed next.
  locRender->EndDraw();
  KR_Render::Destroy();
  KR_RenderD3D10::SetDeviceKind(nullptr);
}
