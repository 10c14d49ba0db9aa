// Grass layers: placing the blades from the weight map, the patch grid, the
// texture-coordinate table, the layer's surface and program, the manager's
// list, removal under wreck masks and the memory figures.
#include "za3d_grass.h"

#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_misc.h"
#include "kr_customshader.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacetexturelist.h"
#include "kr_texture.h"
#include "kr_vertexdeclarations.h"
#include "map.h"
#include "syco_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

// Turns an 8-bit weight map into packed blades sorted into a square grid of patches, and prepares
// the tables, surface and vertex program that go with them. Create drives a layer through its
// stages: the constructor lays out the grid and enters the layer in the manager, then come the
// texture coordinates, the blades and the render objects. The manager exists only while layers do:
// the first registration makes it and the last removal deletes it. It also installs a hook in Map,
// through which wreck masks later erase blades by unpacking their stored positions.
ZA3D_GrassManager* ZA3D_GrassManager::ourInstance = nullptr;

namespace
{
  const uint32_t locEnd = 255;
  // Position as four 16-bit integers, the colour bytes, texture coordinate 0
  // as two 16-bit integers.
  const KR_VertexElementEntry locGrassLayout[] = {{0, KR_DXGI_R16G16B16A16_SINT, KR_VERTEXUSAGE_POSITION, 0},
                                                  {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},
                                                  {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 0},
                                                  {locEnd, 0, 0, 0}};
  const uint32_t COLORMAP_FLAGS = 0x404;

  // 127 + trunc(127 max(n, 0)) - trunc(127 max(-n, 0)).
  uint8_t locSlope(float n)
  {
    return uint8_t(127 + int(127.0f * std::max(n, 0.0f)) - int(127.0f * std::max(-n, 0.0f)));
  }

  float locRandom() { return float(KC_Rand()) / 32767.0f; }

  // The terrain's darkening update clears the blades under each new wreck map.
  void locRemoveUnderWrecks(const MapWreckMask& aMask)
  {
    // Neither RemoveContainer nor DestroyAll clears the hook, so it can be called after the
    // manager is gone.
    if (ZA3D_GrassManager* locManager = ZA3D_GrassManager::GetInstance())
      locManager->RemoveGrassUnderMask(aMask.myLookup, aMask.myWidth, aMask.myHeight, aMask.mySpacing,
                                       aMask.myBlockFlags, aMask.myBlocksPerSide, aMask.myBlockSize);
  }
}

// Stores the position as fixed point, 1/18 unit across the ground and 1/128 unit in height.
// RemoveGrassUnderMask divides by the same factors, so they must change together. Sixteen signed
// bits hold ground coordinates up to about 1820 and heights between -256 and 256; a 513-sample map
// ends at 1536, which packs to 27648.
ZA3D_GrassBlade ZA3D_PackGrassBlade(float anX, float aY, float aZ, const KC_Vector3f& aNormal, int aWeight,
                                    int aVariant)
{
  ZA3D_GrassBlade b;
  b.myX = int16_t(int(anX * 18.0f));
  b.myY = int16_t(int(aY * 128.0f));
  b.myZ = int16_t(int(aZ * 18.0f));
  b.myCorner = 16;
  b.mySlopeX = locSlope(aNormal.x);
  const float d = std::sqrt(anX * anX + aZ * aZ);
  // The phase depends only on the distance from the map origin, so blades on the same ring share
  // it. The sine is moved from -1..1 to 0..255; at distance 0 the result is 127.
  b.myWindPhase = uint8_t(int(255.0f * (std::sin(0.667f * d) + 1.0f) / 2.0f));
  const float s = 1.0f - float(aWeight) / 255.0f;
  // Size rises quickly at low weights and flattens towards full weight, from a floor of 0.4.
  // Weight 128 gives 217 and weight 255 gives 255.
  b.mySize = uint8_t(int(255.0f * ((1.0f - s * s) * 0.6f + 0.4f)));
  b.mySlopeZ = locSlope(aNormal.z);
  // A variant owns four consecutive registers, one per quad corner, matching the rows
  // SetupTexcoords writes. Variant 3 starts 12 registers after the first.
  b.myRegister = uint16_t(ZA3D_GrassContainer::FIRST_TEXCOORD_REGISTER + 4 * aVariant);
  b.myUnused = 0;
  return b;
}

ZA3D_GrassPatch::ZA3D_GrassPatch() : myCenter(0.0f, 0.0f, 0.0f), myBlades(2, 32) {}

// ---- The layer ------------------------------------------------------------------------------------

ZA3D_GrassContainer::ZA3D_GrassContainer()
  : myPatches(new ZA3D_GrassPatch[NUM_PATCHES]), myWeightMapWidth(0), myWeightMapHeight(0), myPatchRadius(0.0f),
    myInversePatchSizeX(0.0f), myInversePatchSizeZ(0.0f), myPatchSizeX(0.0f), myPatchSizeZ(0.0f),
    mySurfaceInstance(nullptr), myShader(nullptr), myTint{0.0f, 0.0f, 0.0f, 0.0f}, myFadeDistance(0.0f),
    myHeightFadeStart(30.0f), myHeightFadeEnd(50.0f), myWindFactor(1.0f), myBladeWidth(0.0f), myBladeHeight(0.0f),
    myBladeCount(0), myNumTexcoords(0), myConstants(new float[NUM_REGISTERS][4]()), myChannelMask{1.0f, 0.0f, 0.0f},
    myBladeMemory(0), myCpuQuads(0), myGpuQuads(0), myCpuDrawCalls(0), myGpuDrawCalls(0), myHeightFade(0.0f),
    myUploadedRegisters(0), myTextureBytes(0)
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  const int locWidth = locMap ? locMap->GetHeightMapSize().x : 513;
  const int locHeight = locMap ? locMap->GetHeightMapSize().z : 513;
  // 0.15 is a twentieth of the 3 units per height-map step that GenerateBlades uses. With 513
  // samples a patch is 76.8 units wide, and twenty of them span the 1536-unit map.
  myPatchSizeX = float(locWidth - 1) * 0.15f;
  myPatchSizeZ = float(locHeight - 1) * 0.15f;
  // A height map one sample wide gives a zero patch size; the zero inverse then sends its blades
  // to index 0 on that axis instead of dividing by zero.
  myInversePatchSizeX = myPatchSizeX > 0.0f ? 1.0f / myPatchSizeX : 0.0f;
  myInversePatchSizeZ = myPatchSizeZ > 0.0f ? 1.0f / myPatchSizeZ : 0.0f;
  myPatchRadius = 0.6f * myPatchSizeX;
  for (int j = 0; j < PATCHES_PER_SIDE; ++j)
    for (int i = 0; i < PATCHES_PER_SIDE; ++i)
    {
      const float x = (float(i) + 0.5f) * myPatchSizeX;
      const float z = (float(j) + 0.5f) * myPatchSizeZ;
      // Rows run along z and columns along x, the same order GetPatchIndex computes.
      myPatches[j * PATCHES_PER_SIDE + i].myCenter = KC_Vector3f(x, locMap ? locMap->GetY(x, z) : 0.0f, z);
    }
  // Filling with 0xFF makes the floats NaN, so rows beyond the layer's picture count never look
  // like usable coordinates.
  memset(myTexcoords, 0xFF, sizeof(myTexcoords));
  ZA3D_GrassManager::AddContainer(this);
}

// Also runs for a half-built layer when Create fails, where the surface instance or shader may
// still be null. It gives back the wind reference that Create took, so layers have to come from
// Create. Removing the last layer deletes the manager too.
ZA3D_GrassContainer::~ZA3D_GrassContainer()
{
  delete[] myPatches;
  delete mySurfaceInstance;
  delete myShader;
  delete[] myConstants;
  ZA3D_GrassWind::Release();
  ZA3D_GrassManager::RemoveContainer(this);
}

// Returns null on any failure, and the unique_ptr then undoes the registration and the wind
// reference. On success the layer is also in the manager's list: DestroyAll will delete it, and
// deleting it directly takes it off the list.
ZA3D_GrassContainer* ZA3D_GrassContainer::Create(const ZA3D_GrassCreateData* aCreateData)
{
  if (!aCreateData)
    return nullptr;
  // A picture count outside 1 to 8 has no valid picture choice or table.
  if (aCreateData->myNumBladeQuadsInTexture <= 0 || aCreateData->myNumBladeQuadsInTexture > MAX_PICTURES)
  {
    KC_ERROR("Grass layer %s: %d blade pictures in the texture, 1 to %d expected", aCreateData->myPerMapWeightmap,
             aCreateData->myNumBladeQuadsInTexture, int(MAX_PICTURES));
    return nullptr;
  }
  // Taken before the layer exists, because the destructor releases it on every later early return.
  ZA3D_GrassWind::AddRef();
  std::unique_ptr<ZA3D_GrassContainer> locLayer(new ZA3D_GrassContainer());
  locLayer->myBladeWidth = aCreateData->myWidth;
  locLayer->myBladeHeight = aCreateData->myHeight;
  locLayer->myFadeDistance = aCreateData->myFadeDist;
  locLayer->myWindFactor = aCreateData->myWindFactor;
  locLayer->myTint[0] = float(aCreateData->myColorTintR) / 255.0f;
  locLayer->myTint[1] = float(aCreateData->myColorTintG) / 255.0f;
  locLayer->myTint[2] = float(aCreateData->myColorTintB) / 255.0f;
  locLayer->myTint[3] = 0.0f;
  locLayer->myHeightFadeStart = 30.0f * aCreateData->myHeightFadeFactor;
  locLayer->myHeightFadeEnd = 50.0f * aCreateData->myHeightFadeFactor;
  // Must precede GenerateBlades, which takes a random number modulo the picture count set here;
  // that count starts at zero.
  locLayer->SetupTexcoords(aCreateData->myNumBladeQuadsInTexture);
  if (!locLayer->GenerateBlades(aCreateData, aCreateData->myWeightThreshold))
    return nullptr;
  // CreateSurfaceAndShader may rewrite the specular map name, so it gets a copy and the caller's
  // data stays unchanged.
  ZA3D_GrassCreateData locData = *aCreateData;
  if (!locLayer->CreateSurfaceAndShader(locData))
    return nullptr;
  // The layers now in the manager, this one included, pick the channel.
  const int locCount = ZA3D_GrassManager::GetInstance()->GetNumContainers();
  const float locMasks[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
  // The constructor has already registered this layer, so the first one sees a count of 1 and
  // takes {1, 0, 0}. From a count of four upwards the mask is {1, 1, 0}.
  const float* locMask = locMasks[locCount >= 1 && locCount <= 3 ? locCount - 1 : 3];
  std::copy(locMask, locMask + 3, locLayer->myChannelMask);
  ZA3D_GrassManager::GetInstance()->myTextureBytes += locLayer->myTextureBytes;
  return locLayer.release();
}

// A picture takes eight rows: four corners as they are, then four with left and right swapped and
// -1 in the third component. Variant 2k is thus picture k plain and 2k + 1 is it mirrored. With
// four pictures, picture 1 spans u from 0.25 to 0.5 and fills rows 8 to 15.
void ZA3D_GrassContainer::SetupTexcoords(int aNumPictures)
{
  myNumTexcoords = aNumPictures;
  KC_ASSERT(myNumTexcoords <= MAX_PICTURES);
  const float locStep = 1.0f / float(aNumPictures);
  float u0 = 0.0f;
  for (int k = 0; k < aNumPictures; ++k)
  {
    const float u1 = u0 + locStep;
    const float locPlain[4][4] = {{u0, 0, 1, 0}, {u1, 0, 1, 0}, {u1, 1, 1, 0}, {u0, 1, 1, 0}};
    const float locMirror[4][4] = {{u1, 0, -1, 0}, {u0, 0, -1, 0}, {u0, 1, -1, 0}, {u1, 1, -1, 0}};
    memcpy(myTexcoords[8 * k], locPlain, sizeof(locPlain));
    memcpy(myTexcoords[8 * k + 4], locMirror, sizeof(locMirror));
    u0 = u1;
  }
}

bool ZA3D_GrassContainer::GenerateBlades(const ZA3D_GrassCreateData* aCreateData, float aThreshold)
{
  // Returning false makes Create fail, so with this switch no layer is kept at all.
  if (KC_CommandLine::IsPresent("nograss"))
    return false;
  KC_ImageFactory* locFactory = KC_ImageFactory::GetInstance();
  std::unique_ptr<KC_Image> locImage(locFactory ? locFactory->Load(aCreateData->myPerMapWeightmap, 8) : nullptr);
  if (!locImage || locImage->GetBitDepth() != 8 || locImage->GetWidth() == 0 || locImage->GetHeight() == 0)
  {
    KC_ERROR("Grass: the weight map %s cannot be loaded", aCreateData->myPerMapWeightmap);
    return false;
  }
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  const int locHeightWidth = locMap ? locMap->GetHeightMapSize().x : 513;
  const int locHeightHeight = locMap ? locMap->GetHeightMapSize().z : 513;
  const float locMapW = float(locHeightWidth - 1) * 3.0f;
  const float locMapH = float(locHeightHeight - 1) * 3.0f;
  const int W = int(locImage->GetWidth());
  const int H = int(locImage->GetHeight());
  myWeightMapWidth = W;
  myWeightMapHeight = H;
  const float locHalf = 0.5f / float(W);
  // Limits the random shift below to m / 2 either way. For a map 512 texels wide m is half a
  // texel, so a blade moves at most a quarter texel and stays within its own column.
  const float m = std::min(locHalf, 1.0f / 1024.0f);
  const unsigned char* locPixels = locImage->GetPixel(0, 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
    {
      const int w = locPixels[locImage->GetPixelOffset(unsigned(x), unsigned(y))];
      // Weights under 32 never grow grass, however low the threshold. The threshold is a fraction
      // of 255: 0.5 means 127.5, so 127 is dropped and 128 kept.
      if (w < 32 || aThreshold * 255.0f > float(w))
        continue;
      float u = float(x) / float(W) + locHalf;
      float v = float(y) / float(H) + locHalf;
      const float r1 = locRandom();
      u += (2.0f * r1 - 1.0f) * m / 2.0f;
      const float r2 = locRandom();
      v += (2.0f * r2 - 1.0f) * m / 2.0f;
      u = std::clamp(u, m, 1.0f - m);
      v = std::clamp(v, m, 1.0f - m);
      const float X = u * locMapW;
      const float Z = v * locMapH;
      // Without a map the normal stays straight up and the height is 0, so both slope bytes become
      // 127.
      KC_Vector3f n(0.0f, 1.0f, 0.0f);
      const float Y = locMap ? locMap->GetYAndNormal(X, Z, &n) : 0.0f;
      const int q = KC_Rand() % myNumTexcoords;
      // Mirroring follows a checkerboard, so direct neighbours in the weight map always differ in
      // direction. For picture 1, an even x + y gives variant 3 and an odd one variant 2.
      const int locVariant = ((x + y) & 1) == 0 ? 2 * q + 1 : 2 * q;
      const ZA3D_GrassBlade b = ZA3D_PackGrassBlade(X, Y, Z, n, w, locVariant);
      if (myPatches[GetPatchIndex(KC_Vector3f(X, Y, Z))].myBlades.Add(b))
        ++myBladeCount;
    }
  int locTotal = 0;
  for (int i = 0; i < NUM_PATCHES; ++i)
    locTotal += myPatches[i].myBlades.Count();
  // Counts the blades placed, not the capacity the arrays have reserved.
  myBladeMemory = locTotal * int(sizeof(ZA3D_GrassBlade));
  return true;
}

bool ZA3D_GrassContainer::CreateSurfaceAndShader(ZA3D_GrassCreateData& d)
{
  KR_Render* locRender = KR_Render::GetInstance();
  // Without a renderer this still succeeds: the layer keeps its blades, while its surface instance
  // and shader stay null.
  if (!locRender)
    return true;
  KR_RenderLock locLock;
  KR_SurfaceTextureList locLists[6];
  locLists[0].SetTextureName(d.myGrassTexture);
  // The 3D world registers its ground colour map under this name.
  locLists[1].SetTextureName(KR_Texture::FindCached("$GROUNDCOLORMAP") ? "$GROUNDCOLORMAP" : d.myPerMapGroundColormap);
  locLists[2].SetTextureName(d.myFadeTexture);
  if (!d.myPerMapGroundSpecWeightMap[0] || !strcmp(d.myPerMapGroundSpecWeightMap, "<empty>"))
    std::snprintf(d.myPerMapGroundSpecWeightMap, sizeof(d.myPerMapGroundSpecWeightMap), "%s", "surfaces/dummy");
  locLists[3].SetTextureName(d.myPerMapGroundSpecWeightMap);
  locLists[4].SetTextureName("surfaces/textures/black.tga");
  locLists[5].SetTextureName("sy_grasswind_tex");
  // The ground colour map is held while the surface takes its own references.
  KR_Texture* locColors =
    KR_Texture::GetTexture(d.myPerMapGroundColormap, KR_Texture::KIND_DEFAULT, COLORMAP_FLAGS | KR_TEXTUREFLAG_NODEFAULT,
                           nullptr);
  if (!locColors)
  {
    KC_ERROR("Grass layer %s: the ground colour map %s cannot be loaded", d.myPerMapWeightmap,
             d.myPerMapGroundColormap);
    return false;
  }
  // Depths below 8 bits count as a full byte per texel. A 1024 by 1024 map at 32 bits gives
  // 4194304 bytes.
  myTextureBytes = locColors->GetAllocatedWidth() * locColors->GetAllocatedHeight() * std::max(locColors->GetBitDepth(), 8) / 8;
  mySurfaceInstance = KR_Surface::GetInstanceByName("surfaces/game/grass.sur", 6, locLists);
  // Released ahead of the null test, so the failure path gives the reference back too.
  locColors->Release();
  if (!mySurfaceInstance)
  {
    KC_ERROR("Grass layer %s: the surface surfaces/game/grass.sur cannot be made", d.myPerMapWeightmap);
    return false;
  }
  char locName[300];
  std::snprintf(locName, sizeof(locName), "Grass_%s", d.myPerMapWeightmap);
  myShader = KR_CustomShader::Create();
  // If Init fails, myShader stays set and the layer's destructor deletes it.
  if (!myShader || !myShader->Init(locName, GetHlslSource(), locGrassLayout, 64, true))
  {
    KC_ERROR("Grass layer %s: the vertex program %s cannot be made", d.myPerMapWeightmap, locName);
    return false;
  }
  return true;
}

// Positions off the map fall into the nearest edge patch, so the result is always a valid index.
// Zero and negative values are caught first because converting a negative float to unsigned is
// undefined. With 76.8-unit patches, x = 100 and z = 10 give column 1, row 0.
int ZA3D_GrassContainer::GetPatchIndex(const KC_Vector3f& p) const
{
  const unsigned ix = p.x <= 0.0f ? 0u : std::min(unsigned(p.x * myInversePatchSizeX), unsigned(PATCHES_PER_SIDE - 1));
  const unsigned iz = p.z <= 0.0f ? 0u : std::min(unsigned(p.z * myInversePatchSizeZ), unsigned(PATCHES_PER_SIDE - 1));
  return int(iz * PATCHES_PER_SIDE + ix);
}

// ---- The manager ----------------------------------------------------------------------------------

ZA3D_GrassManager::ZA3D_GrassManager()
  : myContainers(2, 4), myGpuBufferBytes(0), myGust(0.0f), myLastCameraPosition(-666.0f, -666.0f, -666.0f),
    myTextureBytes(0)
{
}

void ZA3D_GrassManager::AddContainer(ZA3D_GrassContainer* aContainer)
{
  if (!ourInstance)
    ourInstance = new ZA3D_GrassManager();
  ourInstance->myContainers.Add(aContainer);
  Map::ourRemoveGrassUnderMaskHook = &locRemoveUnderWrecks;
}

// Harmless for a layer that is not listed. The manager may be gone on return, so callers must
// fetch the instance again.
void ZA3D_GrassManager::RemoveContainer(ZA3D_GrassContainer* aContainer)
{
  if (!ourInstance)
    return;
  const int locAt = ourInstance->myContainers.Find(aContainer);
  if (locAt >= 0)
    ourInstance->myContainers.RemoveAtIndex(locAt);
  if (ourInstance->myContainers.Count() == 0)
  {
    delete ourInstance;
    ourInstance = nullptr;
  }
}

void ZA3D_GrassManager::DestroyAll()
{
  if (!ourInstance)
    return;
  // Deleting a layer calls RemoveContainer, which shortens this list and, for the last layer,
  // deletes the manager. Hence the walk from the end and the fresh test of ourInstance on each
  // pass.
  for (int i = ourInstance->myContainers.Count() - 1; ourInstance && i >= 0; --i)
    delete ourInstance->myContainers[i];
  // Only matters for a manager whose list was already empty; otherwise the pointer is null by now
  // and the delete does nothing.
  delete ourInstance;
  ourInstance = nullptr;
}

// Always writes a cell clamped to the grid; the return value tells whether the point really lay
// inside. The fraction is cut off: with 3-unit cells, x = 10 gives cell 3. The cell size must not
// be zero.
bool ZA3D_GrassManager::WorldToCell(const KC_Vector3f& p, int aWidth, int aHeight, float aCellSize, int& aCellX,
                                    int& aCellZ)
{
  const float locInverse = 1.0f / aCellSize;
  aCellX = std::clamp(int(p.x * locInverse), 0, aWidth - 1);
  aCellZ = std::clamp(int(p.z * locInverse), 0, aHeight - 1);
  return p.x >= 0.0f && p.x <= float(aWidth - 1) * aCellSize && p.z >= 0.0f && p.z <= float(aHeight - 1) * aCellSize;
}

void ZA3D_GrassManager::RemoveGrassUnderMask(const uint8_t* aMap, int aWidth, int aHeight, float aCellSize,
                                             const uint8_t* aBlockFlags, int aBlocksPerSide, int aCellsPerBlock)
{
  // Every patch is examined whatever the block flags say.
  (void)aBlockFlags;
  (void)aBlocksPerSide;
  (void)aCellsPerBlock;
  // With a zero dimension the clamp in WorldToCell would have an upper bound below its lower one.
  if (!aMap || aWidth <= 0 || aHeight <= 0)
    return;
  for (ZA3D_GrassContainer* locLayer : myContainers)
    for (int p = 0; p < ZA3D_GrassContainer::NUM_PATCHES; ++p)
    {
      KC_GrowingArray<ZA3D_GrassBlade>& locBlades = locLayer->myPatches[p].myBlades;
      // The index advances only when a blade is kept. After a removal another blade may occupy the
      // same slot, and stepping on would skip it.
      for (int b = 0; b < locBlades.Count();)
      {
        const ZA3D_GrassBlade& locBlade = locBlades[b];
        const KC_Vector3f locPosition(float(locBlade.myX) / 18.0f, float(locBlade.myY) / 128.0f,
                                      float(locBlade.myZ) / 18.0f);
        int cx = 0, cz = 0;
        // The bounds result is tested first, so blades outside the mask survive instead of being
        // judged by the nearest edge cell. A mask value of exactly 32 keeps the blade, 33 removes
        // it.
        if (WorldToCell(locPosition, aWidth, aHeight, aCellSize, cx, cz) && aMap[cz * aWidth + cx] > 32)
          locBlades.RemoveCyclicAtIndex(b);
        else
          ++b;
      }
    }
}

// Both figures are zeroed first, so a caller gets 0 and 0 when no layer exists.
void ZA3D_GrassManager::GetMemoryUsage(int& aBladeBytes, int& aTextureBytes)
{
  aBladeBytes = 0;
  aTextureBytes = 0;
  if (!ourInstance)
    return;
  for (const ZA3D_GrassContainer* locLayer : ourInstance->myContainers)
    aBladeBytes += locLayer->myBladeMemory;
  aTextureBytes = ourInstance->myTextureBytes;
}
