/*
 * Turns a map of bytes into coloured ground quads and hands them to the renderer in batches.
 * DrawAround builds a rectangle for DrawRect, which clips it, asks the derived drawer for bytes,
 * colours and heights, and feeds the accepted cells to a QuadBatch. The batch reserves buffer room
 * when its first quad comes, draws itself when full and is flushed once more at the end. Meanwhile
 * the shader's shared current transform points at a matrix local to DrawRect, so every way out
 * after that must put the old pointer back.
 */
#include "syp_bytemapdrawer.h"

#include "kc_matrix44.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_rendertypes.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "syco_map.h"

#include <cfloat>
#include <vector>

SYP_ByteMapDrawer::SYP_ByteMapDrawer() : myShaderHandle(nullptr), mySurface(nullptr)
{
  // Without a default shader the handle stays null, and locPrepareDrawing then selects no variant.
  if (KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader())
  {
    KR_VertexShaderSetupData locSetup;
    locSetup.myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1;
    locSetup.myDiffuseRGB = 1;
    myShaderHandle = locShader->CreateVariant(locSetup);
  }
  mySurface = KR_Surface::GetInstanceWithTexture("INTERNAL_SOLID", "surfaces/dummy");
}

SYP_ByteMapDrawer::~SYP_ByteMapDrawer()
{
  if (myShaderHandle && KR_VertexShader::GetDefaultShader())
    KR_VertexShader::GetDefaultShader()->ReleaseVariant(myShaderHandle);
  delete mySurface;
}

// Without a map the cell stays as it is. On a height map of 513 x 513 both limits are 511, so
// column -3 becomes 0 and column 600 becomes 511.
void SYP_ByteMapDrawer::ClampToMap(SYP_MapCell& aCell)
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (!locMap)
    return;
  const int locMaxColumn = locMap->GetHeightMapSize().x - 2;
  const int locMaxRow = locMap->GetHeightMapSize().z - 2;
  aCell.myColumn = aCell.myColumn < 0 ? 0 : (aCell.myColumn > locMaxColumn ? locMaxColumn : aCell.myColumn);
  aCell.myRow = aCell.myRow < 0 ? 0 : (aCell.myRow > locMaxRow ? locMaxRow : aCell.myRow);
}

void SYP_ByteMapDrawer::GetByteMapSize(int& aWidthOut, int& aHeightOut)
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  aWidthOut = locMap ? locMap->GetHeightMapSize().x : 0;
  aHeightOut = locMap ? locMap->GetHeightMapSize().z : 0;
}

uint32_t SYP_ByteMapDrawer::PackColor(const float someComponents[3])
{
  uint32_t locColor = QUAD_ALPHA << 24;
  for (int i = 0; i < 3; ++i)
  {
    const float locValue = someComponents[i];
    // Values are cut, not rounded: 127.9 gives 127. NaN fails both comparisons and gives 0, so the
    // cast only meets values it can hold.
    const uint32_t locByte = locValue >= 255.0f ? 255u : (locValue > 0.0f ? (uint32_t)locValue : 0u);
    // Shifts of 16, 8 and 0 place the components below the alpha: {255, 128, 0} packs to
    // 0xBFFF8000.
    locColor |= locByte << (16 - 8 * i);
  }
  return locColor;
}

void SYP_ByteMapDrawer::DrawAround(SY3D_Render* aRender, const SYP_MapCell& aCell, float aQuadSize, uint8_t aLayer,
                                   bool anAboveWaterFlag)
{
  // The corners may lie off the map, since DrawRect clamps them: around column 5 the range -11 to
  // 21 becomes 0 to 21.
  DrawRect(aRender, {aCell.myColumn - AROUND_RADIUS, aCell.myRow - AROUND_RADIUS},
           {aCell.myColumn + AROUND_RADIUS, aCell.myRow + AROUND_RADIUS}, aQuadSize, aLayer, anAboveWaterFlag);
}

namespace
{
  // Renderer set-up of the drawer: its shader over the current view's
  // matrix, no culling, no depth writes, the solid surface.
  void locPrepareDrawing(KR_Render& aRender, KR_VertexShaderVariant* aShaderHandle, KR_SurfaceInstance* aSurface,
                         KC_Matrix44& aMatrix)
  {
    KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
    if (KR_View::ourCurrentView)
      aMatrix = KR_View::ourCurrentView->myViewMatrix;
    if (locShader && aShaderHandle)
      locShader->SelectVariant(aShaderHandle);
    // The shader keeps this pointer after the function returns, so the matrix must belong to the
    // caller; a local one would dangle.
    KR_VertexShader::ourCurrentTransform = &aMatrix;
    if (locShader)
      locShader->Prepare(nullptr);
    KR_RenderStates locStates;
    locStates.myCullMode = KR_RenderStates::CULL_NONE;
    locStates.myDepthWrite = false;
    aRender.ApplyRenderStates(locStates, ~(uint32_t)KR_RenderStates::GROUP_STENCIL);
    aRender.SetSurface(aSurface, 0xFF000000, -1.0f, -1);
  }

  // Quads gathered into batches of the dynamic buffers, each drawn when full.
  struct QuadBatch
  {
    KR_Render& myRender;
    std::vector<SYP_ByteMapDrawer::Vertex> myVertices;
    // Indices restart at 0 in each batch. Its 40,000 vertices fit 16 bits, but more than 16,384
    // quads to a batch would wrap them.
    std::vector<uint16_t> myIndices;
    bool myOpen = false;

    // Room in the dynamic buffers for one batch; false when there is none.
    bool Open()
    {
      if (myOpen)
        return true;
      // The vertex room is asked for in bytes, 40,000 x 24 = 960,000, the index room as a count,
      // 60,000.
      if (!myRender.ReserveDynamicVertexBuffer(SYP_ByteMapDrawer::VERTICES_PER_BATCH *
                                               (int)sizeof(SYP_ByteMapDrawer::Vertex)) ||
          !myRender.ReserveDynamicIndexBuffer(SYP_ByteMapDrawer::INDICES_PER_BATCH))
        return false;
      myVertices.reserve(SYP_ByteMapDrawer::VERTICES_PER_BATCH);
      myIndices.reserve(SYP_ByteMapDrawer::INDICES_PER_BATCH);
      myOpen = true;
      return true;
    }
    // Draws the batch; false when the buffers could not be filled.
    bool Flush()
    {
      const int locCount = (int)myVertices.size();
      const bool locFilled = myRender.FillDynamicVertexAndIndexBuffer(
        myVertices.data(), locCount, (int)sizeof(SYP_ByteMapDrawer::Vertex), myIndices.data(),
        (int)myIndices.size(), nullptr);
      if (locFilled)
        myRender.DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, locCount, locCount / 2, locCount);
      myVertices.clear();
      myIndices.clear();
      myOpen = false;
      return locFilled;
    }
    // One quad of four corners as two triangles; false when a full batch failed to draw.
    bool AddQuad(const SYP_ByteMapDrawer::Vertex someCorners[4])
    {
      const uint16_t n = (uint16_t)myVertices.size();
      myVertices.insert(myVertices.end(), someCorners, someCorners + 4);
      // Both triangles use the diagonal from corner 0 to corner 2, so the corners must come in
      // order around the edge. The second quad, n = 4, gives 4, 5, 6 and 4, 6, 7.
      const uint16_t locQuad[6] = {n, (uint16_t)(n + 1), (uint16_t)(n + 2), n, (uint16_t)(n + 2), (uint16_t)(n + 3)};
      myIndices.insert(myIndices.end(), locQuad, locQuad + 6);
      return (int)myVertices.size() != SYP_ByteMapDrawer::VERTICES_PER_BATCH || Flush();
    }
  };
}

void SYP_ByteMapDrawer::DrawRect(SY3D_Render* aRender, SYP_MapCell aMinimum, SYP_MapCell aMaximum, float aQuadSize,
                                 uint8_t aLayer, bool anAboveWaterFlag)
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locMap || !locRender)
    return;
  const int locWidth = locMap->GetHeightMapSize().x;
  const int locHeight = locMap->GetHeightMapSize().z;
  if (aMaximum.myColumn < 0 || aMaximum.myRow < 0 || aMinimum.myColumn >= locWidth - 1 ||
      aMinimum.myRow >= locHeight - 1)
    return;
  ClampToMap(aMinimum);
  ClampToMap(aMaximum);
  const float locLift = (float)aLayer + 1.0f;
  // locY0 holds the lift as well, so it cancels out: with the flag set, the bare ground must be
  // more than 0.05 above the water, whatever the layer.
  const float locThreshold = anAboveWaterFlag ? locMap->GetWaterLevel() + locLift + WATER_MARGIN : -FLT_MIN;
  const uint8_t* locBase = GetByteMap();
  if (!locBase)
    return;
  // Rows are as long as the byte map's own; cells past it stay undrawn.
  int locByteWidth = 0, locByteHeight = 0;
  GetByteMapSize(locByteWidth, locByteHeight);
  // A 256-wide byte map on a 513-wide height map stops after column 255; going on would read bytes
  // of the next row.
  if (aMaximum.myColumn > locByteWidth)
    aMaximum.myColumn = locByteWidth;
  if (aMaximum.myRow > locByteHeight)
    aMaximum.myRow = locByteHeight;

  const KC_Matrix44* locSavedTransform = KR_VertexShader::ourCurrentTransform;
  KC_Matrix44 locMatrix;
  locPrepareDrawing(*locRender, myShaderHandle, mySurface, locMatrix);
  QuadBatch locBatch{*locRender, {}, {}};
  for (int r = aMinimum.myRow; r < aMaximum.myRow; ++r)
  {
    for (int c = aMinimum.myColumn; c < aMaximum.myColumn; ++c)
    {
      float locColor[3] = {0.0f, 0.0f, 0.0f};
      if (!GetColor(aLayer, locBase[(size_t)r * locByteWidth + c], locColor))
        continue;
      const float locX0 = (float)(CELL_SIZE * c), locZ0 = (float)(CELL_SIZE * r);
      const float locX1 = locX0 + aQuadSize, locZ1 = locZ0 + aQuadSize;
      const float locY0 = GetHeight(locX0 + INSET, locZ0 + INSET) + locLift;
      // Only the first corner decides.
      if (locThreshold >= locY0)
        continue;
      // Reached only for a cell that will be drawn, so a rectangle without one reserves nothing.
      // After a full batch it reserves room for the next.
      if (!locBatch.Open())
      {
        KR_VertexShader::ourCurrentTransform = locSavedTransform;
        return;
      }
      const uint32_t locPacked = PackColor(locColor);
      // Each corner takes its own ground height, so the quad follows a slope. A quad size of 4
      // gives a square 3 units wide.
      const Vertex locCorners[4] = {
        {locX0 + INSET, locY0, locZ0 + INSET, locPacked, 0.0f, 0.0f},
        {locX1 - INSET, GetHeight(locX1 - INSET, locZ0 + INSET) + locLift, locZ0 + INSET, locPacked, 0.0f, 0.0f},
        {locX1 - INSET, GetHeight(locX1 - INSET, locZ1 - INSET) + locLift, locZ1 - INSET, locPacked, 0.0f, 0.0f},
        {locX0 + INSET, GetHeight(locX0 + INSET, locZ1 - INSET) + locLift, locZ1 - INSET, locPacked, 0.0f, 0.0f}};
      if (!locBatch.AddQuad(locCorners))
      {
        KR_VertexShader::ourCurrentTransform = locSavedTransform;
        return;
      }
    }
  }
  // Draws the last, partly filled batch; after an exact multiple of 10,000 quads the batch is
  // already closed.
  if (locBatch.myOpen)
    locBatch.Flush();
  KR_VertexShader::ourCurrentTransform = locSavedTransform;
}
