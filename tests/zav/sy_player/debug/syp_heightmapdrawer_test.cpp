/*
 * Draws a forest byte map through SYP_HeightMapDrawer on a Direct3D 10 renderer with a recording
 * device and checks the vertices on their way into the dynamic buffers. The fixture opens a frame
 * before the test body and closes it afterwards. In between, the renderer copies what each fill
 * passes it into one vector, which the test clears before each further draw.
 */
#include "syp_heightmapdrawer.h"

#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"
#include "kr_rendersettings.h"
#include "syco_map.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
  // The Direct3D 10 renderer over the recording device, keeping the last
  // batch of vertices filled into the dynamic buffers.
  class RecordingRender : public KR_RenderD3D10
  {
  public:
    static RecordingRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      RecordingRender* locRender = new RecordingRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
    // Copies the vertices before handing the call on unchanged. The cast holds only while every
    // fill carries SYP_ByteMapDrawer::Vertex data.
    bool FillVertexAndIndexBuffer(KR_VertexBuffer* aVertexBuffer, KR_IndexBuffer* anIndexBuffer,
                                  const void* someVertices, int aVertexCount, const uint16_t* someIndices,
                                  int anIndexCount, int* aStartVertexOut) override
    {
      const auto* locVertices = static_cast<const SYP_ByteMapDrawer::Vertex*>(someVertices);
      // Appended, not replaced: 16-bit indices reach 65536 vertices at most, while the whole map
      // needs 511 * 511 * 4 = 1044484, so it must arrive in several batches.
      myVertices.insert(myVertices.end(), locVertices, locVertices + aVertexCount);
      return KR_RenderD3D10::FillVertexAndIndexBuffer(aVertexBuffer, anIndexBuffer, someVertices, aVertexCount,
                                                      someIndices, anIndexCount, aStartVertexOut);
    }
    std::vector<SYP_ByteMapDrawer::Vertex> myVertices;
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
  };

  class HeightMapDrawerTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The kind is chosen before CreateD3D; TearDown sets it back to null so that later tests do
      // not inherit it.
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
    RecordingRender* myRender = nullptr;
    TestMap myMap;
  };

  // A forest byte that differs along both axes (never 0, so every cell shows).
  uint8_t Forest(int aColumn, int aRow) { return (uint8_t)(1 + (aColumn * 3 + aRow * 7) % 250); }
}

TEST_F(HeightMapDrawerTest, TheForestMapIsReadInItsOwnRowsOf512)
{
  std::vector<uint8_t> locForest(512 * 512);
  for (int r = 0; r < 512; ++r)
    for (int c = 0; c < 512; ++c)
      locForest[(size_t)r * 512 + c] = Forest(c, r);
  SYP_HeightMapDrawer locDrawer;
  // The map is 513 wide but the forest rows are 512 bytes. Read with a stride of 513, cell (0, 1)
  // would give the byte of cell (1, 1), 11 instead of 8.
  locDrawer.SetForestMap(locForest.data(), 512);
  // The whole map: columns and rows 0..510, every byte grey.
  locDrawer.DrawRect(nullptr, {0, 0}, {513, 513}, 3.0f, 0, false);
  ASSERT_EQ(myRender->myVertices.size(), 511u * 511u * 4u);
  const struct
  {
    int myColumn;
    int myRow;
  } locCells[] = {{0, 0}, {510, 0}, {0, 1}, {7, 300}, {510, 510}, {509, 510}};
  for (const auto& locCell : locCells)
  {
    // Quads come row by row, 511 to a row with four vertices each: cell (7, 300) starts at vertex
    // (300 * 511 + 7) * 4 = 613228.
    const size_t q = ((size_t)locCell.myRow * 511 + locCell.myColumn) * 4;
    const SYP_ByteMapDrawer::Vertex& v = myRender->myVertices[q];
    EXPECT_FLOAT_EQ(v.myX, 3.0f * locCell.myColumn + 0.5f);
    EXPECT_FLOAT_EQ(v.myZ, 3.0f * locCell.myRow + 0.5f);
    const uint32_t g = Forest(locCell.myColumn, locCell.myRow);
    // The byte is repeated in red, green and blue under the alpha 0xBF: cell (0, 0) holds 1 and
    // gives 0xBF010101.
    EXPECT_EQ(v.myColor, 0xBF000000u | (g << 16) | (g << 8) | g) << locCell.myColumn << "," << locCell.myRow;
  }
  // Around a cell: the 32 x 32 cells from (cell - 16).
  myRender->myVertices.clear();
  locDrawer.Draw(nullptr, {100, 200});
  ASSERT_EQ(myRender->myVertices.size(), 32u * 32u * 4u);
  EXPECT_FLOAT_EQ(myRender->myVertices[0].myX, 3.0f * 84 + 0.5f);
  // Forest(84, 184) is 1 + (252 + 1288) % 250 = 41.
  EXPECT_EQ(myRender->myVertices[0].myColor & 0xFFu, Forest(84, 184));
  // Without a forest map of its own it reads none (no navigation meshes here).
  myRender->myVertices.clear();
  locDrawer.SetForestMap(nullptr, 0);
  locDrawer.Draw(nullptr, {100, 200});
  EXPECT_TRUE(myRender->myVertices.empty());
}
