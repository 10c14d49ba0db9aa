// The fog's textures and passes: the DXT1 upload of the grid, the mix of the
// newest grid into the smoothed target, the terrain drape of the megamap and
// its full-screen overlay.
#include "za3d_fowmanager.h"

#include "kc_debug.h"
#include "kc_misc.h"
#include "ki_time.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_rendertypes.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "syco_map.h"

#include <cmath>
#include <cstring>

bool ZA3D_FOWManager::ourMinimapBackgroundFlag = false;
float ZA3D_FOWManager::ourScroll = 0.0f;
float ZA3D_FOWManager::ourScrollSpeed = 0.5f;

namespace
{
  const char* const locGridSurface = "surfaces/game/fow2.sur";
  const char* const locFowSurface = "surfaces/game/fow.sur";
  const char* const locBlurSurface = "surfaces/game/fowblur.sur";
  const uint32_t locGridTextureFlags = 0xA886;
  const uint32_t locTargetFlags = 0x2104;
  const int locMixSize = 128;
  const int locBlurSize = 64;
  // Colour 0 = 0xFFFE and colour 1 = 0xFFFF: colour 0 <= colour 1 selects
  // the three-colour mode, whose index 3 is transparent black.
  const uint32_t locBlockColours = 0xFFFFFFFEu;
  const uint32_t locFogIndex = 3;
  // Black with an alpha of 100 out of 255, carried by all vertices of the drape.
  const uint32_t locMeshColour = 0x64000000u;
  const float locSkirt = 1000.0f;
  const int locMeshCells = 6;

  struct MixVertex
  {
    float myX, myY, myZ, myRhw;
    uint32_t myColour;
    float myU, myV;
  };
  struct ClearVertex
  {
    float myX, myY, myZ, myRhw;
    uint32_t myColour;
  };
  struct OverlayVertex
  {
    float myX, myY, myZ, myRhw;
    uint32_t myColour;
    float myUv[3][2];
  };
  // The sizes double as the strides given to the dynamic vertex buffer, so padding or a new field
  // would shift the vertices the device reads.
  static_assert(sizeof(MixVertex) == 28 && sizeof(ClearVertex) == 20 && sizeof(OverlayVertex) == 44,
                "the fog's pre-transformed vertices");
  // AddMeshTriangle compares vertices byte by byte; at 24 bytes there is no padding whose contents
  // could make equal vertices differ.
  static_assert(sizeof(ZA3D_FOWManager::MeshVertex) == 24, "the fog's terrain vertices");

  // Writes the bytes one by one, as DXT1 blocks are little-endian whatever the machine's own
  // order.
  void locWriteLe32(uint8_t* aDestination, uint32_t aValue)
  {
    aDestination[0] = (uint8_t)aValue;
    aDestination[1] = (uint8_t)(aValue >> 8);
    aDestination[2] = (uint8_t)(aValue >> 16);
    aDestination[3] = (uint8_t)(aValue >> 24);
  }

  KR_SurfaceInstance* locInstance(const char* aSurface, KR_Texture* aTexture)
  {
    KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
    // The surface system is reached through hooks that may be unset; the instance is then null,
    // and locPass answers -1 for it.
    return locHooks.myGetInstanceWithTexture ? locHooks.myGetInstanceWithTexture(aSurface, aTexture) : nullptr;
  }

  int locPass(const KR_SurfaceInstance* anInstance, const char* aName)
  {
    KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
    // -1 is also what the draws hand to SetSurface when they name no pass, so a missing pass leads
    // to the same call.
    return anInstance && locHooks.myFindPass ? locHooks.myFindPass(anInstance, aName) : -1;
  }
}

// ---- Resources -------------------------------------------------------------------------------

void ZA3D_FOWManager::CreateRenderResources()
{
  // Without a renderer nothing is created and the passes return early, while the grid itself can
  // still be updated and packed.
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  uint8_t locZero[UPLOAD_BYTES];
  memset(locZero, 0, sizeof(locZero));
  char locName[32];
  // Two grid textures take turns: UploadGrid writes the one that was not current and then
  // RenderMix draws it. At 4 bits a texel, 128 x 128 texels are the 8192 bytes of locZero.
  for (int i = 0; i < 2; ++i)
  {
    snprintf(locName, sizeof(locName), "sy_zavfow%d", i);
    KR_TexturePixelData locPixels{GRID_SIZE, GRID_SIZE, 4, locZero, 0};
    myTextures[i] = KR_Texture::GetTexture(locName, 0, locGridTextureFlags, &locPixels);
    KC_ASSERT_TEXT(myTextures[i], "ourInstance->myTextures[i]");
    // The grid must be ours, made from memory: a texture of that name loaded
    // before (a file, a target) would take uploads it was never made for.
    KC_ASSERT_TEXT(!myTextures[i] || myTextures[i]->GetMemoryTextureBuffer(),
                   "ourInstance->myTextures[i]->myFormat == KR_Format::UNKNOWN");
  }
  KR_TexturePixelData locMix{locMixSize, locMixSize, 32, nullptr, 0};
  myTextures[2] = KR_Texture::GetTexture("sy_zavfowmix", 0, locTargetFlags, &locMix);
  KR_TexturePixelData locBlur{locBlurSize, locBlurSize, 32, nullptr, 0};
  myTextures[3] = KR_Texture::GetTexture("sy_zavfowblur", 0, locTargetFlags, &locBlur);
  for (int i = 0; i < 2; ++i)
    myGridInstances[i] = myTextures[i] ? locInstance(locGridSurface, myTextures[i]) : nullptr;
  myFowInstance = myTextures[2] ? locInstance(locFowSurface, myTextures[2]) : nullptr;
  KR_Texture* locScreen = KR_Texture::GetTexture("sy_3dview", 0, 0, nullptr);
  myBlurInstance = locScreen ? locInstance(locBlurSurface, locScreen) : nullptr;
  // The reference taken by GetTexture is given back here, because the release code goes through
  // myTextures and this texture is not in it.
  if (locScreen)
    locScreen->Release();
  // The pass lookups need the instances, so they follow their creation.
  myInterlacePass = locPass(myBlurInstance, "InterlacePass");
  myDarkenPass = locPass(myFowInstance, "DarkenPass");
  myMixView = new KR_View(nullptr);
  myScreenView = new KR_View(nullptr);
  CreateShaders();
  locRender->AddResourceCallback(&ZA3D_FOWManager::OnResourceReload, this);
  // Remembers that the callback was added, so that ReleaseRenderResources removes just what was
  // registered.
  myResourceCallbackFlag = true;
}

void ZA3D_FOWManager::ReleaseRenderResources()
{
  KR_Render* locRender = KR_Render::GetInstance();
  // The callback carries a pointer to this object, so it is removed before anything is torn down.
  if (locRender && myResourceCallbackFlag)
    locRender->RemoveResourceCallback(&ZA3D_FOWManager::OnResourceReload, this);
  myResourceCallbackFlag = false;
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  KR_SurfaceInstance* locInstances[4] = {myGridInstances[0], myGridInstances[1], myFowInstance, myBlurInstance};
  // The instances were made on the textures and are destroyed before the textures are released.
  for (KR_SurfaceInstance* locOne : locInstances)
    if (locOne && locHooks.myDestroyInstance)
      locHooks.myDestroyInstance(locOne);
  myGridInstances[0] = myGridInstances[1] = myFowInstance = myBlurInstance = nullptr;
  // Taken by reference so that each pointer is cleared as well; a second call then finds nothing
  // to release.
  for (KR_Texture*& locTexture : myTextures)
  {
    if (locTexture)
      locTexture->Release();
    locTexture = nullptr;
  }
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  for (KR_VertexShaderVariant*& locVariant : myShaders)
  {
    if (locVariant && locShader)
      locShader->ReleaseVariant(locVariant);
    locVariant = nullptr;
  }
  delete myMixView;
  delete myScreenView;
  myMixView = myScreenView = nullptr;
  myMesh.RemoveAll();
}

void ZA3D_FOWManager::CreateShaders()
{
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  if (!locShader)
    return;
  // The drape: world-space position, colour and one coordinate set.
  KR_VertexShaderSetupData locMesh;
  locMesh.Reset();
  locMesh.myXYZW = KR_VertexShaderSetupData::XYZ_TRANSFORM_NORMAL;
  locMesh.myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1;
  locMesh.myNumTextureStages = 1;
  locMesh.myTextureStageGen[0] = 0;
  static_assert((KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1) == 0x51, "the drape's vertex format");
  myShaders[0] = locShader->CreateVariant(locMesh);
  // The overlay: pre-transformed, colour and three coordinate sets.
  KR_VertexShaderSetupData locOverlay;
  locOverlay.Reset();
  locOverlay.myVertexFormat = KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV3;
  locOverlay.myNumTextureStages = 3;
  for (int i = 0; i < 3; ++i)
    locOverlay.myTextureStageGen[i] = (uint32_t)i;
  static_assert((KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV3) == 0x4D0, "the overlay's format");
  myShaders[1] = locShader->CreateVariant(locOverlay);
  if (!myShaders[0] || !myShaders[1])
    KC_ERROR("ZA3D_FOWManager: the fog's vertex shaders could not be made; the megamap fog is not drawn");
}

void ZA3D_FOWManager::SelectShader(int anIndex, const KC_Matrix44* aTransform)
{
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  // With no variant this returns before touching the shared shader state, so whatever was selected
  // stays selected.
  if (!locShader || !myShaders[anIndex])
    return;
  locShader->SelectVariant(myShaders[anIndex]);
  KR_VertexShader::ourNumBones = 0;
  // The transform is shared state of the shader class and must be set before Prepare. Callers save
  // it beforehand and put it back after drawing.
  KR_VertexShader::ourCurrentTransform = aTransform;
  locShader->Prepare(nullptr);
}

// Just raises flags; the work waits for the next RenderMix, which clears the smoothed target, and
// the next RenderTerrainPass, which rebuilds the drape.
bool ZA3D_FOWManager::OnResourceReload(bool, void* aUserData)
{
  ZA3D_FOWManager* locManager = static_cast<ZA3D_FOWManager*>(aUserData);
  locManager->myClearRequestFlag = true;
  locManager->myRebuildNeededFlag = true;
  return true;
}

// ---- The upload -----------------------------------------------------------------------------

void ZA3D_FOWManager::PackGrid(const short* someCells, uint8_t* someBlocksOut)
{
  uint8_t* locOut = someBlocksOut;
  for (int bz = 0; bz < GRID_SIZE; bz += 4)
    for (int bx = 0; bx < GRID_SIZE; bx += 4)
    {
      // Two bits a texel, row by row from the lowest bits. A fogged cell at row 1, column 2 sets 3
      // << 12 = 0x3000; a block wholly in fog gives 0xFFFFFFFF. Seen cells keep index 0, the
      // opaque colour 0.
      uint32_t locIndices = 0;
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
          if (someCells[(bz + r) * GRID_SIZE + bx + c] < 0)
            locIndices |= locFogIndex << (2 * (r * 4 + c));
      locWriteLe32(locOut, locBlockColours);
      locWriteLe32(locOut + 4, locIndices);
      locOut += 8;
    }
}

void ZA3D_FOWManager::UploadGrid()
{
  // Switching first leaves the texture that was drawn up to now untouched and makes the one about
  // to be filled the current one for RenderMix.
  myCurrentTexture ^= 1;
  ++myNumUploads;
  // Packed before the renderer is looked at, so the staging buffer and the upload count follow the
  // grid even when there is no texture to fill.
  PackGrid(myGrid.GetBuffer(), myStaging);
  KR_Render* locRender = KR_Render::GetInstance();
  KR_Texture* locTexture = myTextures[myCurrentTexture];
  void* locPixels = nullptr;
  int locPitch = 0;
  if (!locRender || !locTexture || !locRender->LockTexture(locTexture, &locPixels, &locPitch, 0))
    return;
  memcpy(locPixels, myStaging, sizeof(myStaging));
  locRender->UnlockTexture(locTexture);
}

void ZA3D_FOWManager::UploadGridBytes()
{
  myCurrentTexture ^= 1;
  KR_Render* locRender = KR_Render::GetInstance();
  KR_Texture* locTexture = myTextures[myCurrentTexture];
  // One byte a cell needs a texture of one byte a texel of the grid's size:
  // rows of the lock's pitch would run past the 8 KB of the DXT1 grid.
  if (!locTexture || locTexture->GetBitDepth() != 8 || locTexture->GetAllocatedWidth() != GRID_SIZE ||
      locTexture->GetAllocatedHeight() != GRID_SIZE)
    return;
  void* locPixels = nullptr;
  int locPitch = 0;
  if (!locRender || !locRender->LockTexture(locTexture, &locPixels, &locPitch, 0))
    return;
  // Rows narrower than the grid would make the writes below overlap and run past the end. The
  // texture is locked by now, so this exit has to unlock it.
  if (locPitch < GRID_SIZE)
  {
    locRender->UnlockTexture(locTexture);
    return;
  }
  for (int z = 0; z < GRID_SIZE; ++z)
  {
    // Rows are stepped by the lock's pitch, which may be wider than the 128 bytes written in each.
    uint8_t* locRow = static_cast<uint8_t*>(locPixels) + (size_t)z * (size_t)locPitch;
    for (int x = 0; x < GRID_SIZE; ++x)
      locRow[x] = myGrid[z * GRID_SIZE + x] < 0 ? 0xFF : 0x00;
  }
  locRender->UnlockTexture(locTexture);
}

// The newest grid is blended over the old mix, so fog fades instead of jumping. A frame of 1/60 s
// gives 0.05 * 255 = 12.75, cut to 12; from a third of a second on the alpha is 255 and the mix is
// replaced outright.
uint8_t ZA3D_FOWManager::MixAlpha(float anElapsedTime)
{
  const float locBlend = 3.0f * anElapsedTime < 1.0f ? 3.0f * anElapsedTime : 1.0f;
  return (uint8_t)(int)(locBlend * 255.0f);
}

uint32_t ZA3D_FOWManager::PackOverlayColor(const float someRgba[4])
{
  // Fractions are cut off and the result wraps instead of being clamped: 127.9 becomes 127, and
  // 256 becomes 0.
  const uint32_t r = (uint32_t)(int)someRgba[0] & 0xFF;
  const uint32_t g = (uint32_t)(int)someRgba[1] & 0xFF;
  const uint32_t b = (uint32_t)(int)someRgba[2] & 0xFF;
  const uint32_t a = (uint32_t)(int)someRgba[3] & 0xFF;
  return a << 24 | r << 16 | g << 8 | b;
}

// ---- The mix pass ------------------------------------------------------------------------------

void ZA3D_FOWManager::ClearMix()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !myTextures[2] || !myMixView)
    return;
  // The caller's render target is kept and restored at the end, since the mix is drawn in the
  // middle of other rendering.
  KR_Texture* locPrevious = locRender->GetRenderTarget();
  locRender->SetRenderTarget(myTextures[2], false, 0);
  locRender->BeginInternalDraw(false);
  BeginMixFrame();
  locRender->SetSurface(nullptr, 0xFF000000u, -1.0f, -1);
  const float w = (float)locMixSize;
  // Covers all 128 x 128 pixels, including the outer ring that RenderMix leaves alone.
  const ClearVertex locQuad[4] = {{0.0f, 0.0f, 0.5f, 1.0f, 0xFF000000u},
                                  {w, 0.0f, 0.5f, 1.0f, 0xFF000000u},
                                  {0.0f, w, 0.5f, 1.0f, 0xFF000000u},
                                  {w, w, 0.5f, 1.0f, 0xFF000000u}};
  if (locRender->FillDynamicVertexBuffer(locQuad, 4, (int)sizeof(ClearVertex), nullptr))
    locRender->DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
  myMixView->EndFrame(true);
  locRender->SetRenderTarget(locPrevious, false, 0);
}

// Both callers have checked the renderer and the mix view, and have set the mix texture as target
// before they come here.
void ZA3D_FOWManager::BeginMixFrame()
{
  // The mix view draws into the whole mix texture; beginning its frame also
  // forgets the surface instance last applied, so the next one is applied whole.
  myMixView->myCamera.SetViewport(0, 0, locMixSize, locMixSize, 1.0f);
  KR_Render::GetInstance()->SetViewport(0, 0, locMixSize, locMixSize, 0.0f, 1.0f);
  myMixView->BeginFrame(false, 0);
}

void ZA3D_FOWManager::RenderMix()
{
  if (!myEnableFlag)
    return;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !myTextures[2] || !myMixView)
    return;
  // A clear takes the place of this frame's blend, and blending starts from black in the next. The
  // request is dropped after the clear, so one that arrives while the renderer or target is
  // missing stays pending.
  if (myClearRequestFlag)
  {
    ClearMix();
    myClearRequestFlag = false;
    return;
  }
  KR_Texture* locPrevious = locRender->GetRenderTarget();
  locRender->SetRenderTarget(myTextures[2], false, 0);
  locRender->BeginInternalDraw(true);
  BeginMixFrame();
  // An alpha of 12 gives the vertex colour 0x0CFFFFFF: white, so the grid's own colours pass
  // unchanged and just the weight varies.
  const uint32_t locColour = (uint32_t)MixAlpha(KI_Time::ourElapsedTime) << 24 | 0x00FFFFFFu;
  // The instance is selected white; the frame-time alpha rides on the quad.
  locRender->SetSurface(myGridInstances[myCurrentTexture], 0xFFFFFFFFu, -1.0f, -1);
  const float w = (float)locMixSize;
  // The quad runs from pixel 1 to 127 and the coordinates from 1/128 to 127/128, so texels and
  // pixels match one to one. The outer ring of the mix is not drawn and keeps the black of the
  // last clear.
  const float lo = 1.0f / 128.0f, hi = 127.0f / 128.0f;
  const MixVertex locQuad[4] = {{1.0f, 1.0f, 0.5f, 1.0f, locColour, lo, lo},
                                {w - 1.0f, 1.0f, 0.5f, 1.0f, locColour, hi, lo},
                                {1.0f, w - 1.0f, 0.5f, 1.0f, locColour, lo, hi},
                                {w - 1.0f, w - 1.0f, 0.5f, 1.0f, locColour, hi, hi}};
  if (locRender->FillDynamicVertexBuffer(locQuad, 4, (int)sizeof(MixVertex), nullptr))
    locRender->DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
  myMixView->EndFrame(true);
  locRender->SetRenderTarget(locPrevious, false, 0);
}

// ---- The terrain pass ---------------------------------------------------------------------------

void ZA3D_FOWManager::AddMeshTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c)
{
  const MeshVertex* locCorners[3] = {&a, &b, &c};
  for (const MeshVertex* locCorner : locCorners)
  {
    int locIndex = -1;
    // A plain search through all vertices so far, which is affordable for a mesh this small and
    // built just on request. Corners are merged when position, colour and coordinates are
    // identical to the bit.
    for (int i = 0; i < myMesh.Count() && locIndex < 0; ++i)
      if (memcmp(&myMesh[i], locCorner, sizeof(MeshVertex)) == 0)
        locIndex = i;
    if (locIndex < 0)
    {
      locIndex = myMesh.Count();
      myMesh.Add(*locCorner);
    }
    myMeshIndices.Add((uint16_t)locIndex);
  }
}

bool ZA3D_FOWManager::BuildMesh()
{
  // Cleared before anything can fail, so a failed build is not tried again each frame but waits
  // for the next resource reload.
  myRebuildNeededFlag = false;
  myMesh.RemoveAll();
  myMeshIndices.RemoveAll();
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  // Heights come from the map; without it the caller falls back to the flat drape.
  if (!KR_Render::GetInstance() || !locMap)
    return false;
  MeshVertex locGrid[locMeshCells + 1][locMeshCells + 1];
  for (int j = 0; j <= locMeshCells; ++j)
    for (int i = 0; i <= locMeshCells; ++i)
    {
      MeshVertex& v = locGrid[j][i];
      v.myX = myMin.x + (float)i * (myMax.x - myMin.x) / (float)locMeshCells;
      v.myZ = myMin.z + (float)j * (myMax.z - myMin.z) / (float)locMeshCells;
      v.myY = locMap->GetY(v.myX, v.myZ, true, false);
      v.myColour = locMeshColour;
      // Each mesh cell spans 21 grid cells: column 0 is at 1/128, column 3 at 64/128 and column 6
      // at 127/128. These are the limits of the quad in RenderMix, so the undrawn ring of the mix
      // stays outside the playfield.
      v.myU = 1.0f / 128.0f + (float)i * 21.0f / 128.0f;
      v.myV = 1.0f / 128.0f + (float)j * 21.0f / 128.0f;
    }
  for (int j = 0; j < locMeshCells; ++j)
    for (int i = 0; i < locMeshCells; ++i)
    {
      AddMeshTriangle(locGrid[j][i], locGrid[j + 1][i], locGrid[j][i + 1]);
      AddMeshTriangle(locGrid[j + 1][i], locGrid[j + 1][i + 1], locGrid[j][i + 1]);
    }
  // Carries the coordinate slope of the field on into the skirt. For a field 1536 wide, 1000 units
  // of skirt are 1000 / 1536 * 126 / 128 = 0.641.
  const float t = locSkirt / (myMax.x - myMin.x) * 126.0f / 128.0f;
  // Copies the vertex and moves it sideways; the height stays that of the playfield's edge, so the
  // skirt runs out level from there.
  auto locOffset = [](const MeshVertex& v, float ox, float oz, float du, float dv) {
    MeshVertex o = v;
    o.myX += ox;
    o.myZ += oz;
    o.myU += du;
    o.myV += dv;
    return o;
  };
  // Lays a quad between one edge segment and its copy moved outwards.
  auto locEdge = [&](const MeshVertex& a, const MeshVertex& b, float ox, float oz, float du, float dv) {
    const MeshVertex ao = locOffset(a, ox, oz, du, dv), bo = locOffset(b, ox, oz, du, dv);
    AddMeshTriangle(a, b, ao);
    AddMeshTriangle(b, bo, ao);
  };
  // The four sides in turn: lowest x, highest x, lowest z, highest z. Opposite sides wind in
  // opposite directions, which is why the terrain pass turns culling off.
  for (int k = 0; k < locMeshCells; ++k)
  {
    locEdge(locGrid[k][0], locGrid[k + 1][0], -locSkirt, 0.0f, -t, 0.0f);
    locEdge(locGrid[k][locMeshCells], locGrid[k + 1][locMeshCells], locSkirt, 0.0f, t, 0.0f);
    locEdge(locGrid[0][k], locGrid[0][k + 1], 0.0f, -locSkirt, 0.0f, -t);
    locEdge(locGrid[locMeshCells][k], locGrid[locMeshCells][k + 1], 0.0f, locSkirt, 0.0f, t);
  }
  // The side skirts leave a square open at each corner of the field, and these quads fill it. px
  // and pz are computed just as in the side skirts, so they merge with those vertices and the
  // outermost corner is the one new vertex.
  const int locCorners[4][2] = {{0, 0}, {locMeshCells, 0}, {0, locMeshCells}, {locMeshCells, locMeshCells}};
  for (const auto& locCorner : locCorners)
  {
    const MeshVertex& p = locGrid[locCorner[1]][locCorner[0]];
    const float ox = locCorner[0] == 0 ? -locSkirt : locSkirt, oz = locCorner[1] == 0 ? -locSkirt : locSkirt;
    const float du = locCorner[0] == 0 ? -t : t, dv = locCorner[1] == 0 ? -t : t;
    const MeshVertex px = locOffset(p, ox, 0.0f, du, 0.0f), pz = locOffset(p, 0.0f, oz, 0.0f, dv),
                     pxz = locOffset(p, ox, oz, du, dv);
    AddMeshTriangle(p, pz, px);
    AddMeshTriangle(pz, pxz, px);
  }
  return true;
}

// Fills 16 vertices, which the caller must provide: the 4 corners of the playfield first, then 12
// around the outside of the skirt, all at height 0. The coordinates run over the full 0..1 here,
// without the one-texel inset of BuildMesh; a field 1536 wide gives e = 0.651.
void ZA3D_FOWManager::BuildFallback(MeshVertex* someVerticesOut) const
{
  const float e = locSkirt / (myMax.x - myMin.x);
  const float X0 = myMin.x, X1 = myMax.x, Z0 = myMin.z, Z1 = myMax.z, S = locSkirt;
  const float locTable[16][4] = {{X0, Z0, 0, 0},         {X1, Z0, 1, 0},         {X0, Z1, 0, 1},
                                 {X1, Z1, 1, 1},         {X0 - S, Z0 - S, -e, -e}, {X0, Z0 - S, 0, -e},
                                 {X1, Z0 - S, 1, -e},    {X1 + S, Z0 - S, 1 + e, -e}, {X1 + S, Z0, 1 + e, 0},
                                 {X1 + S, Z1, 1 + e, 1}, {X1 + S, Z1 + S, 1 + e, 1 + e}, {X1, Z1 + S, 1, 1 + e},
                                 {X0, Z1 + S, 0, 1 + e}, {X0 - S, Z1 + S, -e, 1 + e}, {X0 - S, Z1, -e, 1},
                                 {X0 - S, Z0, -e, 0}};
  for (int i = 0; i < 16; ++i)
    someVerticesOut[i] = MeshVertex{locTable[i][0], 0.0f, locTable[i][1], locMeshColour, locTable[i][2], locTable[i][3]};
}

// 18 triangles: the first 2 are the playfield, the other 16 the 8 quads around it. The numbers
// depend on the vertex order in BuildFallback, and the winding is mixed, so they need culling off.
const uint16_t ZA3D_FOWManager::ourFallbackIndices[54] = {
  0, 1, 2, 1, 2, 3, 4, 15, 0, 4, 0, 5, 5, 0, 1, 5, 1, 6, 6, 1, 8, 6, 8, 7, 1, 3, 9,
  1, 9, 8, 3, 11, 10, 3, 10, 9, 2, 12, 11, 2, 11, 3, 14, 13, 12, 14, 12, 2, 15, 14, 2, 15, 2, 0};

void ZA3D_FOWManager::DrawTerrainMesh(KR_Render& aRender)
{
  if (myMeshValidFlag)
  {
    int locStart = 0;
    // When the buffer cannot be filled, the drape is left out of this draw.
    if (aRender.FillDynamicVertexAndIndexBuffer(myMesh.GetBuffer(), myMesh.Count(), (int)sizeof(MeshVertex),
                                                myMeshIndices.GetBuffer(), myMeshIndices.Count(), &locStart))
      aRender.DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, myMesh.Count(), myMeshIndices.Count() / 3, 0);
    return;
  }
  MeshVertex locFallback[16];
  BuildFallback(locFallback);
  int locStart = 0;
  if (aRender.FillDynamicVertexAndIndexBuffer(locFallback, 16, (int)sizeof(MeshVertex), ourFallbackIndices, 54,
                                              &locStart))
    aRender.DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, 16, 18, 0);
}

void ZA3D_FOWManager::RenderTerrainPass()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!myEnableFlag || !locRender || !KR_View::ourCurrentView)
    return;
  // The drape is built on first use and after a reload, as the flag starts out set. A failed build
  // switches DrawTerrainMesh to the flat drape.
  if (myRebuildNeededFlag && !BuildMesh())
    myMeshValidFlag = false;
  KR_RenderStates locStates;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  // Depth is neither tested nor written, so the coarse drape covers terrain that rises above its 6
  // x 6 cells and does not hide what is drawn later.
  locStates.myDepthFunction = KR_COMPAREMODE_ALWAYS;
  locStates.myDepthWrite = false;
  locRender->ApplyRenderStates(locStates, 0xFFFFFFFFu);
  const KC_Matrix44* locSavedTransform = KR_VertexShader::ourCurrentTransform;
  SelectShader(0, &KR_View::ourCurrentView->myViewMatrix);
  // The same mesh is drawn twice with the mix texture's surface: first with its darkening pass,
  // then with no pass named. For the minimap background just the second is drawn.
  for (int locPassNumber = 0; locPassNumber < 2; ++locPassNumber)
  {
    if (locPassNumber == 0 && ourMinimapBackgroundFlag)
      continue;
    locRender->SetSurface(myFowInstance, 0xFFFFFFFFu, -1.0f, locPassNumber == 0 ? myDarkenPass : -1);
    DrawTerrainMesh(*locRender);
  }
  KR_VertexShader::ourCurrentTransform = locSavedTransform;
}

// ---- The overlay -----------------------------------------------------------------------------------

void ZA3D_FOWManager::RenderOverlay()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!myEnableFlag || !locRender || ourMinimapBackgroundFlag || !KR_View::ourCurrentView || !myScreenView)
    return;
  KR_RenderStates locStates;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthTest = false;
  locStates.myDepthWrite = false;
  locStates.myStencilEnable = false;
  locStates.mySamplerAddressing[0] = 0;
  locRender->ApplyRenderStates(locStates, 0xFFFFFFFFu);
  const KC_Matrix44* locSavedTransform = KR_VertexShader::ourCurrentTransform;
  SelectShader(1, nullptr);
  const int locWidth = locRender->GetSettings().myWidth;
  const int locHeight = locRender->GetSettings().myHeight;
  // The screen view covers the whole screen; its frame has no sorted lists to draw.
  myScreenView->myCamera.SetViewport(0, 0, locWidth, locHeight, locHeight > 0 ? (float)locWidth / locHeight : 1.0f);
  locRender->SetViewport(0, 0, locWidth, locHeight, 0.0f, 1.0f);
  myScreenView->BeginFrame(false, 0);
  // The blur steps are measured in texels of the texture the surface reads, whose size may differ
  // from the screen's. The screen size stands in when that texture cannot be found.
  KR_Texture* locBlurTexture = nullptr;
  if (myBlurInstance && KR_SurfaceHooks::Get().myGetFirstTexture)
    locBlurTexture = KR_SurfaceHooks::Get().myGetFirstTexture(myBlurInstance);
  const float W = locBlurTexture ? (float)locBlurTexture->GetAllocatedWidth() : (float)locWidth;
  const float H = locBlurTexture ? (float)locBlurTexture->GetAllocatedHeight() : (float)locHeight;
  const float k = myConstants[3];
  for (int locPassNumber = 0; locPassNumber < 2; ++locPassNumber)
  {
    const uint32_t locColour = GetOverlayColor(locPassNumber);
    // The constants follow the surface: selecting it writes its colour into
    // the first pixel register on the Direct3D 10 device.
    locRender->SetSurface(myBlurInstance, 0xFFFFFFFFu, -1.0f, locPassNumber == 0 ? myInterlacePass : -1);
    locRender->SetPixelShaderConstant(0, myConstants[0], myConstants[1], myConstants[2], myConstants[3]);
    // Four sample distances across, and four down in the next constant, each a multiple of k
    // texels. With the default k of 0.1 they are 0.1, 0.2, 0.3 and 0.4 of a texel.
    locRender->SetPixelShaderConstant(1, k / W, 2.0f * k / W, 3.0f * k / W, 4.0f * k / W);
    locRender->SetPixelShaderConstant(2, k / H, 2.0f * k / H, 3.0f * k / H, 4.0f * k / H);
    OverlayVertex locQuad[4];
    const float w = (float)locWidth, h = (float)locHeight;
    // The corners are moved by half a pixel so that texel centres fall on pixel centres under the
    // Direct3D 9 rule for pre-transformed vertices.
    const float locCorners[4][2] = {{-0.5f, -0.5f}, {w - 0.5f, -0.5f}, {-0.5f, h - 0.5f}, {w - 0.5f, h - 0.5f}};
    const float locSet0[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const float s = ourScroll, Rx = myRepeat[0], Ry = myRepeat[1];
    // Set 1 repeats over the screen, by default 0.68 times across and 160 times down; the scroll
    // moves it vertically.
    const float locSet1[4][2] = {{0, s}, {Rx, s}, {0, Ry + s}, {Rx, Ry + s}};
    // Drawn anew for each pass, so the third coordinate set jumps between passes as well as
    // between frames.
    const float a = KC_Misc::RandomFloat01(), b = KC_Misc::RandomFloat01();
    // The jitter square's corner signs come from the run time's rand, whose
    // range is 0..32767 whatever the platform's own.
    const int locK = KC_Rand() % 4;
    // The four values of locK give the four sign pairs, which mirror the square. With a = 0.25, b
    // = 0.5 and locK = 1 it runs from (2, 4) to (6, 0), that is 4 units along each axis.
    const float locSx = locK < 2 ? 0.5f : -0.5f, locSy = (locK % 2) == 0 ? 0.5f : -0.5f;
    const float locSet2[4][2] = {{8 * a, 8 * b}, {8 * (a + locSx), 8 * b}, {8 * a, 8 * (b + locSy)},
                                 {8 * (a + locSx), 8 * (b + locSy)}};
    for (int i = 0; i < 4; ++i)
      locQuad[i] = OverlayVertex{locCorners[i][0], locCorners[i][1], 0.5f, 1.0f, locColour,
                                 {{locSet0[i][0], locSet0[i][1]}, {locSet1[i][0], locSet1[i][1]},
                                  {locSet2[i][0], locSet2[i][1]}}};
    if (locRender->FillDynamicVertexBuffer(locQuad, 4, (int)sizeof(OverlayVertex), nullptr))
      locRender->DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
  }
  myScreenView->EndFrame(false);
  KR_VertexShader::ourCurrentTransform = locSavedTransform;
  // Reached just when the overlay was drawn, so the scroll rests while it is skipped. It follows
  // real elapsed time, unlike the mix, which uses the game's frame time.
  AdvanceScroll((float)KI_Time::ourRealElapsedTime);
}

void ZA3D_FOWManager::AdvanceScroll(float aRealTime)
{
  ourScroll += aRealTime * ourScrollSpeed;
  if (ourScroll < 0.0f)
  {
    ourScroll = 0.0f;
    ourScrollSpeed = -ourScrollSpeed;
  }
  else if (ourScroll >= 1.0f)
  {
    ourScroll = 0.99999f;
    ourScrollSpeed = -ourScrollSpeed;
  }
}
