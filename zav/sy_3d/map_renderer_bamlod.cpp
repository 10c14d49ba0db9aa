// The whole-map low-detail mesh: gathered from every tile's (or sub-tile's)
// coarsest level by BamLodBuilder, held in two static buffers that a device
// reset marks for a rebuild, and drawn with the generated shader or, into the
// depth texture, with the depth program.
#include "map_renderer.h"

#include "bamlodbuilder.h"
#include "kc_debug.h"
#include "kr_customshader.h"
#include "kr_indexbuffer.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_vertexbuffer.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "map_renderer_programs.h"
#include "syco_map.h"

#include <cstring>

namespace
{
  enum { BUFFER_STATIC = 0, INDEX_FORMAT_16 = 0, POOL_DEFAULT = 0, DRAW_TRIANGLE_LIST = 0 };
  // As a 32-bit word -5 is 0xFFFFFFFB, so the mask given to ApplyRenderStates has every bit set
  // except bit 2.
  const uint32_t locApplyAllButStencil = uint32_t(-5);

  // The level a node gives the mesh: in the game modes level 2's triangles
  // address a prefix of level 1's vertices.
  BamLodNode locNode(const MapRendererTile& aNode, bool aGameModeFlag)
  {
    // The vertex count is taken from the same level as the vertices, so level 2's indices stay in
    // range in either case. The editor modes pair level 2's indices with level 2's own vertices.
    const int locVertexLevel = aGameModeFlag ? 1 : 2;
    BamLodNode n;
    n.myVertices = reinterpret_cast<const uint8_t*>(aNode.myLodVerts[locVertexLevel]);
    n.myVertexStride = int(sizeof(MapRendererVertex));
    n.myNumVertices = aNode.myLodNumVerts[locVertexLevel];
    n.myIndices = aNode.myLodIndices[2];
    n.myNumIndices = aNode.myLodNumIndices[2];
    return n;
  }

  void locTransposeInto(const KC_Matrix44& aMatrix, float someRegisters[][4])
  {
    // Register r receives column r of the matrix. A translation held in row 3 therefore lands in
    // the w components of the registers.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        someRegisters[r][c] = aMatrix(c, r);
  }
}

// The callback touches no buffer itself. It raises the flag that RenderBamLod tests, and the next
// draw of the mesh rebuilds both buffers through CreateBamLod.
bool MapRenderer::BamLodIndexBufferLost(KR_IndexBuffer*, void* aUserData)
{
  static_cast<MapRenderer*>(aUserData)->myBamLodDirtyFlag = true;
  return true;
}

// Shares its flag with the index buffer's callback, so losing both buffers in one reset still
// costs a single rebuild.
bool MapRenderer::BamLodVertexBufferLost(KR_VertexBuffer*, void* aUserData)
{
  static_cast<MapRenderer*>(aUserData)->myBamLodDirtyFlag = true;
  return true;
}

// Returns false when a needed object, buffer or lock is missing. An empty mesh counts as success
// and leaves both buffer pointers null, which RenderBamLod takes as nothing to draw.
bool MapRenderer::CreateBamLod()
{
  // Cleared before anything can fail, so a failed build is not tried again on every draw. A later
  // buffer loss sets it again.
  myBamLodDirtyFlag = false;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !myTiles)
    return false;
  const SYCO_Map* locGameMap = SYCO_Map::GetInstance();
  BamLodBuilder locBuilder(int(myTotalWidth), int(myTotalHeight), locGameMap ? locGameMap->GetWaterLevel() : 0.0f);
  const bool locGameMode = myMode == MODE_LOWEND || myMode == MODE_HIGHEND;
  // A tile adds either itself or its sub-tiles, never both, so no piece of ground enters the mesh
  // twice. Null sub-tiles are skipped.
  for (int t = 0; t < int(myTileDimensionX * myTileDimensionZ); ++t)
  {
    const MapRendererTile& locTile = myTiles[t];
    if (!locTile.myHasSubTiles)
    {
      locBuilder.AddNode(locNode(locTile, locGameMode));
      continue;
    }
    for (const MapRendererTile* locSub : locTile.mySubTiles)
    {
      if (locSub)
        locBuilder.AddNode(locNode(*locSub, locGameMode));
    }
  }
  // These two counts size the buffers, the locks and the draw call, so they must agree with what
  // CopyIndices16 and CopyVertices write further down.
  myBamLodNumVerts = locBuilder.GetNumVerts();
  myBamLodNumTris = locBuilder.GetNumTris();
  locBuilder.Finish();

  // The old buffers go before any of the returns below, and the pointers are cleared with them, so
  // RenderBamLod never tests a dangling pointer. On a first build this deletes null, which does
  // nothing.
  delete myBamLodIndexBuffer;
  delete myBamLodVertexBuffer;
  myBamLodIndexBuffer = nullptr;
  myBamLodVertexBuffer = nullptr;
  // A map under water leaves nothing to hold.
  if (myBamLodNumVerts <= 0 || myBamLodNumTris <= 0)
    return true;
  // Three indices per triangle: 1000 triangles need 3000. The indices are 16 bits wide, so the
  // mesh can address at most 65536 vertices.
  myBamLodIndexBuffer = locRender->CreateIndexBuffer(myBamLodNumTris * 3, BUFFER_STATIC, INDEX_FORMAT_16, POOL_DEFAULT);
  if (!myBamLodIndexBuffer)
  {
    KC_ERROR("TECHTEAM: The landscape bam lod's index buffer of %d indices cannot be made", myBamLodNumTris * 3);
    return false;
  }
  // The callback is static and finds its renderer through this raw pointer, so the buffer must not
  // outlive the renderer.
  myBamLodIndexBuffer->myReloadCallback = &BamLodIndexBufferLost;
  myBamLodIndexBuffer->myReloadUserData = this;
  myBamLodVertexBuffer =
    locRender->CreateVertexBuffer(myBamLodNumVerts, BamLodBuilder::VERTEX_SIZE, 0, BUFFER_STATIC, POOL_DEFAULT);
  if (!myBamLodVertexBuffer)
  {
    KC_ERROR("TECHTEAM: The landscape bam lod's vertex buffer of %d vertices cannot be made", myBamLodNumVerts);
    return false;
  }
  myBamLodVertexBuffer->myReloadCallback = &BamLodVertexBufferLost;
  myBamLodVertexBuffer->myReloadUserData = this;

  void* locData = nullptr;
  if (!locRender->LockIndexBuffer(myBamLodIndexBuffer, &locData, 0, myBamLodNumTris * 3))
  {
    KC_ERROR("TECHTEAM: The landscape bam lod's index buffer cannot be locked");
    return false;
  }
  locBuilder.GetMesh().CopyIndices16(static_cast<uint16_t*>(locData));
  locRender->UnlockIndexBuffer(myBamLodIndexBuffer);
  if (!locRender->LockVertexBuffer(myBamLodVertexBuffer, &locData, 0, myBamLodNumVerts, 0))
  {
    KC_ERROR("TECHTEAM: The landscape bam lod's vertex buffer cannot be locked");
    return false;
  }
  locBuilder.GetMesh().CopyVertices(locData);
  locRender->UnlockVertexBuffer(myBamLodVertexBuffer);
  return true;
}

void MapRenderer::RenderBamLod()
{
  // Render takes the lock just before it calls this method. Any new caller has to hold it too.
  KR_Render::AssertRenderLockOwned();
  KR_Render* locRender = KR_Render::GetInstance();
  const KR_View* locView = KR_View::ourCurrentView;
  if (!locRender || !locView)
    return;
  if (myBamLodDirtyFlag && !CreateBamLod())
  {
    // From now on the tiles are drawn in every pass, until the next Load.
    KC_ERROR("TECHTEAM: The landscape bam lod could not be built; the tiles are drawn instead");
    myBamLodInReflectionFlag = false;
    myBamLodInMainViewFlag = false;
    return;
  }
  // Nothing built (a map under water, or a build that failed before).
  if (!myBamLodIndexBuffer || !myBamLodVertexBuffer || myBamLodNumTris <= 0)
    return;
  // The depth pass needs its own program and surface, the other passes the generated shader, its
  // surface and the default shader set. The test stands before the first state change, so leaving
  // here needs no clean-up.
  KR_VertexShader* locShaders = KR_VertexShader::GetDefaultShader();
  if (myDepthPassFlag ? (!myBamLodDepthShader || !myDepthTexSurfaceInstance)
                      : (!myBamLodShader || !myBamLodSurfaceInstance || !locShaders))
    return;
  locRender->BeginPerfEvent(0xFFFFFFFFu, "Render landscape bam lod");
  // The transform is a global pointer that is about to point into the current view. It has to be
  // put back at the end, or later draws would go on using this view's matrix.
  const KC_Matrix44* locSavedTransform = KR_VertexShader::ourCurrentTransform;
  // The mesh is in world coordinates.
  KR_VertexShader::ourCurrentTransform = &locView->myViewMatrix;
  KR_RenderStates locStates;
  locStates.myDepthWrite = true;
  // Drawing both faces makes the reflection independent of the triangles' winding, which a
  // mirrored view would reverse.
  if (myReflectionPassFlag)
    locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locRender->ApplyRenderStates(locStates, locApplyAllButStencil);
  if (!myDepthPassFlag)
  {
    locShaders->SelectVariant(myBamLodShader);
    locShaders->Prepare(nullptr);
    locRender->SetSurface(myBamLodSurfaceInstance, 0xFFFFFFFFu, -1.0f, -1);
  }
  else
  {
    // The depth program's own registers: the constant 1 for w, the
    // projection and the world-to-camera matrix.
    float locRegisters[MapRendererPrograms::DEPTH_NUM_REGISTERS][4] = {};
    locRegisters[MapRendererPrograms::DEPTH_REG_CONSTANTS][2] = 1.0f;
    locTransposeInto(locView->myCamera.myRenderProjection, locRegisters + MapRendererPrograms::DEPTH_REG_PROJECTION);
    locTransposeInto(locView->myViewMatrix, locRegisters + MapRendererPrograms::DEPTH_REG_WORLD_TO_CAMERA);
    myBamLodDepthShader->Activate();
    // One upload covers the whole block from register 0. Registers not filled above go up as zero,
    // because the array starts out cleared.
    myBamLodDepthShader->SetConstants(0, MapRendererPrograms::DEPTH_NUM_REGISTERS, &locRegisters[0][0]);
    locRender->SetSurface(myDepthTexSurfaceInstance, 0xFFFFFFFFu, -1.0f, -1);
  }
  const KR_VertexBufferList locStreams = {{myBamLodVertexBuffer}, 1};
  locRender->DrawIndexedVertexBuffer(locStreams, myBamLodIndexBuffer, DRAW_TRIANGLE_LIST, myBamLodNumVerts,
                                     myBamLodNumTris, myBamLodNumVerts);
  // This method activated a program by hand in the depth branch alone, so only that branch has one
  // to deactivate.
  if (myDepthPassFlag)
    myBamLodDepthShader->Deactivate();
  KR_VertexShader::ourCurrentTransform = locSavedTransform;
  locRender->EndPerfEvent();
}
