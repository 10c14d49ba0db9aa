/*
 * Runs the byte-map drawer through the Direct3D 10 renderer over a recording device and checks its
 * batches, vertices, colours, clamping and skipped cells. The renderer subclass copies what each
 * fill and draw receives before handing it to the base class, so the calls can be compared with
 * the device's own draw count. The test drawer supplies bytes, colours and ground heights for a
 * 513 by 513 map that registers itself as the current one. Vertices and indices are those of the
 * latest fill only, while the list of draws grows until a test clears it.
 */
#include "syp_bytemapdrawer.h"

#include "gpu_device.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"
#include "kr_rendersettings.h"
#include "syco_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
  // The Direct3D 10 renderer over the recording device, noting every fill
  // and draw of the dynamic buffers on its way down.
  class RecordingRender : public KR_RenderD3D10
  {
  public:
    static RecordingRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      RecordingRender* locRender = new RecordingRender();
      // Registered by hand as the global renderer, which TearDown later ends through
      // KR_Render::Destroy.
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
    bool FillVertexAndIndexBuffer(KR_VertexBuffer* aVertexBuffer, KR_IndexBuffer* anIndexBuffer,
                                  const void* someVertices, int aVertexCount, const uint16_t* someIndices,
                                  int anIndexCount, int* aStartVertexOut) override
    {
      // The cast holds only for vertices in the drawer's own layout; a fill from other code with
      // another vertex type would be misread here.
      const auto* locVertices = static_cast<const SYP_ByteMapDrawer::Vertex*>(someVertices);
      myVertices.assign(locVertices, locVertices + aVertexCount);
      myIndices.assign(someIndices, someIndices + anIndexCount);
      // The copies are made before this test, so a refused fill is still recorded. On refusal the
      // base class isn't called and the start vertex is not written.
      return !myFailFills && KR_RenderD3D10::FillVertexAndIndexBuffer(aVertexBuffer, anIndexBuffer, someVertices,
                                                                      aVertexCount, someIndices, anIndexCount,
                                                                      aStartVertexOut);
    }
    void DrawIndexedVertexBuffer(const KR_VertexBufferList& someBuffers, KR_IndexBuffer* anIndexBuffer, int aDrawType,
                                 int aVertexCount, int aPrimitiveCount, int anArg) override
    {
      // Vertices first, then triangles: one quad is noted as {4, 2}.
      myDraws.push_back({aVertexCount, aPrimitiveCount});
      KR_RenderD3D10::DrawIndexedVertexBuffer(someBuffers, anIndexBuffer, aDrawType, aVertexCount, aPrimitiveCount,
                                              anArg);
    }
    std::vector<std::pair<int, int>> myDraws;
    std::vector<SYP_ByteMapDrawer::Vertex> myVertices;
    std::vector<uint16_t> myIndices;
    bool myFailFills = false;
  };

  class TestMap : public SYCO_Map
  {
  public:
    TestMap()
    {
      myHeightMapSize = SizeI{513, 513};
      ourInstance = this;
    }
    ~TestMap() override { ourInstance = nullptr; }
    void SetWater(float aLevel) { myWaterLevel = aLevel; }
  };

  // Accepts the bytes it is told to; heights rise along x.
  class TestDrawer : public SYP_ByteMapDrawer
  {
  public:
    TestDrawer() : myBytes(513 * 513, 0) {}
    const uint8_t* GetByteMap() override { return myBytes.data(); }
    bool GetColor(uint8_t aLayer, uint8_t aValue, float* aColorOut) override
    {
      if (aValue == 0)
        return false;
      aColorOut[0] = 255.0f;
      // The byte goes into green, so a vertex colour tells which cell it came from.
      aColorOut[1] = (float)aValue;
      aColorOut[2] = 0.0f;
      return true;
    }
    float GetHeight(float anX, float aZ) override { return myHeightScale * anX; }
    void Draw(SY3D_Render* aRender, const SYP_MapCell& aCell) override { DrawAround(aRender, aCell, 3.0f, 0, false); }
    // Rows are 513 bytes apart, the full width of the map, although the last columns are never
    // drawn.
    void Set(int aColumn, int aRow, uint8_t aValue) { myBytes[(size_t)aRow * 513 + aColumn] = aValue; }
    void Fill(int aCount)
    {
      // Runs on across row ends: 20,000 bytes fill 38 whole rows and 506 cells of the next.
      for (int i = 0; i < aCount; ++i)
        myBytes[i] = 1;
    }
    std::vector<uint8_t> myBytes;
    float myHeightScale = 0.1f;
  };

  class ByteMapDrawerTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The device kind has to be set before CreateD3D makes the device. TearDown resets it, so
      // later tests don't get the recording device.
      KR_RenderD3D10::SetDeviceKind("record");
      KR_RenderSettings locSettings;
      locSettings.myWidth = 64;
      locSettings.myHeight = 32;
      locSettings.myColorDepth = 32;
      myRender = RecordingRender::Make();
      ASSERT_TRUE(myRender->CreateD3D(nullptr));
      ASSERT_TRUE(myRender->Init(locSettings));
      ASSERT_TRUE(myRender->BeginDraw(true));
    }
    void TearDown() override
    {
      myRender->EndDraw();
      KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
    }
    // A running total that may already count other draws, so tests compare the values before and
    // after a call.
    uint64_t DeviceDraws() const { return myRender->GetDevice()->GetCount(GPU_COUNT_DRAWS); }

    RecordingRender* myRender = nullptr;
    // Being a member, the map is registered before SetUp runs and stays so until after TearDown.
    TestMap myMap;
  };
}

TEST_F(ByteMapDrawerTest, CellsGoInBatchesOfTenThousandQuads)
{
  TestDrawer locDrawer;
  // 10,001 accepted cells in the first rows.
  int locAccepted = 0;
  // Only 511 columns are used because the drawer clamps its rectangle there. The 10,001 cells fill
  // 19 rows (9,709 cells) and 292 cells of the next.
  for (int r = 0; r < 511 && locAccepted < 10001; ++r)
    for (int c = 0; c < 511 && locAccepted < 10001; ++c, ++locAccepted)
      locDrawer.Set(c, r, 1);
  const uint64_t locBefore = DeviceDraws();
  locDrawer.DrawRect(nullptr, {0, 0}, {513, 513}, 3.0f, 0, false);
  // 10,000 quads give 40,000 vertices, which 16-bit indices can still address, and 20,000
  // triangles. The one cell left over makes a second batch of 4 and 2.
  const std::vector<std::pair<int, int>> locExpected = {{40000, 20000}, {4, 2}};
  EXPECT_EQ(myRender->myDraws, locExpected);
  EXPECT_EQ(DeviceDraws() - locBefore, 2u);
  // The last batch's indices start again at 0 with no gaps.
  const std::vector<uint16_t> locQuad = {0, 1, 2, 0, 2, 3};
  EXPECT_EQ(myRender->myIndices, locQuad);
}

TEST_F(ByteMapDrawerTest, QuadsAreInsetLiftedAndColoured)
{
  TestDrawer locDrawer;
  locDrawer.Set(2, 3, 100);
  locDrawer.Set(3, 3, 0); // left out, leaves no gap
  locDrawer.Set(4, 3, 7);
  // Layer 2 lifts the quads by 3.
  locDrawer.DrawRect(nullptr, {0, 0}, {10, 10}, 3.0f, 2, false);
  ASSERT_EQ(myRender->myDraws.size(), 1u);
  ASSERT_EQ(myRender->myVertices.size(), 8u);
  const SYP_ByteMapDrawer::Vertex& locFirst = myRender->myVertices[0];
  // Cell (2, 3) spans x 6..9 and z 9..12; inset by 0.5, lifted by layer + 1.
  EXPECT_FLOAT_EQ(locFirst.myX, 6.5f);
  EXPECT_FLOAT_EQ(locFirst.myZ, 9.5f);
  // The ground is read at the inset corner, not at the cell's edge: 0.1 * 6.5 = 0.65.
  EXPECT_FLOAT_EQ(locFirst.myY, 0.65f + 3.0f);
  // Vertex 2 is the corner opposite the first, at 9 - 0.5 and 12 - 0.5. It takes the ground height
  // at its own x, 0.85, so quads follow the slope.
  EXPECT_FLOAT_EQ(myRender->myVertices[2].myX, 8.5f);
  EXPECT_FLOAT_EQ(myRender->myVertices[2].myZ, 11.5f);
  EXPECT_FLOAT_EQ(myRender->myVertices[2].myY, 0.85f + 3.0f);
  // Components from 0 to 255 pack directly: 255 stays 255, alpha 191.
  EXPECT_EQ(locFirst.myColor, 0xBFFF6400u);
  // Vertex 4 starts the second quad, with green 7 from cell (4, 3); the cell left out between them
  // uses no vertices.
  EXPECT_EQ(myRender->myVertices[4].myColor, 0xBFFF0700u);
  const std::vector<uint16_t> locIndices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  EXPECT_EQ(myRender->myIndices, locIndices);
}

TEST_F(ByteMapDrawerTest, RectanglesAreClampedAndDrawAroundCoversSixteenCells)
{
  struct Row
  {
    SYP_MapCell myMinimum;
    SYP_MapCell myMaximum;
    int myQuads;
  } locRows[] = {
    {{5, 5}, {5, 5}, 0},          // empty
    {{-10, -10}, {-1, 20}, 0},    // maximum column negative
    {{512, 0}, {600, 10}, 0},     // minimum at W - 1
    {{0, 511}, {10, 600}, 0},     // minimum row at H - 1
    {{505, 505}, {600, 600}, 36}, // clamped to 511: columns and rows 505..510
  };
  TestDrawer locDrawer;
  for (int r = 0; r < 513; ++r)
    for (int c = 0; c < 513; ++c)
      locDrawer.Set(c, r, 1);
  for (const Row& locRow : locRows)
  {
    // Draws pile up from row to row, so without this the first entry would belong to an earlier
    // rectangle.
    myRender->myDraws.clear();
    locDrawer.DrawRect(nullptr, locRow.myMinimum, locRow.myMaximum, 3.0f, 0, false);
    // Four vertices per quad. Looking at the first draw is enough, as 36 quads are far below one
    // batch.
    const int locQuads = myRender->myDraws.empty() ? 0 : myRender->myDraws[0].first / 4;
    EXPECT_EQ(locQuads, locRow.myQuads) << locRow.myMinimum.myColumn << "," << locRow.myMinimum.myRow;
  }
  myRender->myDraws.clear();
  // Around the corner cell only columns and rows 0 to 15 remain, since negative ones are clamped
  // away.
  locDrawer.DrawAround(nullptr, {0, 0}, 3.0f, 0, false);
  ASSERT_EQ(myRender->myDraws.size(), 1u);
  EXPECT_EQ(myRender->myDraws[0].first, 16 * 16 * 4);
  // The last vertex of a quad has the smaller x and the larger z: 45.5 and 47.5 for cell (15, 15).
  EXPECT_FLOAT_EQ(myRender->myVertices.back().myX, 15 * 3 + 0.5f);
  EXPECT_FLOAT_EQ(myRender->myVertices.back().myZ, 15 * 3 + 3.0f - 0.5f);
}

TEST_F(ByteMapDrawerTest, AboveWaterTestsOnlyTheFirstCorner)
{
  TestDrawer locDrawer;
  locDrawer.myHeightScale = 0.0f;
  locDrawer.Set(0, 0, 1);
  // Ground at 0, lift 1: the first corner at 1.0 is within 0.05 of water 0.
  myMap.SetWater(-0.04f);
  locDrawer.DrawRect(nullptr, {0, 0}, {2, 2}, 3.0f, 0, true);
  EXPECT_TRUE(myRender->myDraws.empty());
  // The ground is now 0.06 above the water instead of 0.04, which is past the 0.05 margin, so the
  // cell is drawn.
  myMap.SetWater(-0.06f);
  locDrawer.DrawRect(nullptr, {0, 0}, {2, 2}, 3.0f, 0, true);
  EXPECT_EQ(myRender->myDraws.size(), 1u);
  // Without the flag only cells below zero are skipped.
  locDrawer.myHeightScale = -1.0f;
  // Cell (0, 0) would not do here: its first corner lies at -0.5 + 1 = 0.5, above zero. Cell (1,
  // 0) starts at x 3.5, giving -3.5 + 1 = -2.5, and is skipped.
  locDrawer.Set(0, 0, 0);
  locDrawer.Set(1, 0, 1);
  myRender->myDraws.clear();
  locDrawer.DrawRect(nullptr, {0, 0}, {2, 2}, 3.0f, 0, false);
  EXPECT_TRUE(myRender->myDraws.empty());
}

TEST_F(ByteMapDrawerTest, RefusedBuffersEndTheCall)
{
  TestDrawer locDrawer;
  // Enough cells for two batches, so a drawer that carried on after the first refusal would have a
  // second one to try.
  locDrawer.Fill(20000);
  myRender->myFailFills = true;
  locDrawer.DrawRect(nullptr, {0, 0}, {513, 513}, 3.0f, 0, false);
  EXPECT_TRUE(myRender->myDraws.empty());
}
