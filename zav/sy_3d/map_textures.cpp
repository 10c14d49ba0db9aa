// The textures Map builds from ground data: the road and deployment masks
// written straight as DXT1 blocks, the ground shadow compressed once to
// DXT5, the wreck-direction texture, and the GetY map dump.
#include "map.h"

#include "sy3d_console.h"
#include "syco_map.h"
#include "zavo_deploymentzonemanager.h"

#include "kc_ddssaver.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kr_console.h"
#include "kr_texture.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace
{
  // DXT1 in three-colour mode: colour 0 (0xFFFE) below colour 1 (0xFFFF),
  // so index 0 is white and index 3 transparent black.
  const uint32_t locMaskColorWord = 0xFFFFFFFEu;
  const uint32_t locIndexWhite = 0;
  // A block with all sixteen texels transparent has the index word 0xFFFFFFFF, which
  // UpdateDeploymentMask uses as its test for an empty block.
  const uint32_t locIndexTransparent = 3;
  // Sixteen texels at 4 bits each make 8 bytes: one colour word and one index word.
  const int locDxtBlockBytes = 8;
  const uint32_t locMaskFlags = KR_TEXTUREFLAG_FROMMEMORY | KR_TEXTUREFLAG_MEMORY_4BPP | KR_TEXTUREFLAG_NOMIPMAPS |
                                KR_TEXTUREFLAG_NOQUALITYREDUCTION | KR_TEXTUREFLAG_EXACTSIZE;

  void locWriteBlock(uint8_t* aBlock, uint32_t someIndices)
  {
    memcpy(aBlock, &locMaskColorWord, 4);
    // Texel k of the block has its two bits at position 2 * k, with texel 0 in the lowest. The
    // plain copy relies on a little-endian machine.
    memcpy(aBlock + 4, &someIndices, 4);
  }

  KR_Texture* locCreateMemoryTexture(const char* aName, int aWidth, int aHeight, int aBitDepth, uint32_t someFlags,
                                     void* somePixels)
  {
    KR_TexturePixelData locPixels = {aWidth, aHeight, aBitDepth, somePixels, 0};
    return KR_Texture::GetTexture(aName, KR_Texture::KIND_DEFAULT, someFlags, &locPixels);
  }

  bool locUpload(KR_Texture* aTexture, int aWidth, int aHeight, int aBitDepth, void* somePixels)
  {
    KR_TexturePixelData locPixels = {aWidth, aHeight, aBitDepth, somePixels, 0};
    // A null texture gives false, so callers may pass the result of a failed creation.
    return aTexture && aTexture->UpdateMemoryTexture(locPixels);
  }
}

// ---- Road mask ----------------------------------------------------------------------------

void Map::UpdateRoadMask(uint8_t* aBuffer, int aWidth, int aHeight)
{
  // Everything after this assumes the fixed size: the copy takes the full 512 x 512 bytes whatever
  // the caller holds.
  if (aWidth != ROAD_MASK_SIZE || aHeight != ROAD_MASK_SIZE)
  {
    KC_ERROR("Map::UpdateRoadMask(): a road buffer of %d x %d, not 512 x 512", aWidth, aHeight);
    return;
  }
  if (!myRoadMaskTexture)
  {
    if (!myRoadMaskBuffer512x512)
    {
      myRoadMaskBuffer512x512 = new (std::nothrow) uint8_t[ROAD_MASK_SIZE * ROAD_MASK_SIZE];
      // 128 is the lowest value that EncodeRoadMask turns white, so a new buffer encodes as white
      // throughout.
      if (myRoadMaskBuffer512x512)
        memset(myRoadMaskBuffer512x512, 128, ROAD_MASK_SIZE * ROAD_MASK_SIZE);
    }
    // At half a byte per texel the whole mask takes 131072 bytes.
    const size_t locBlockBytes = ROAD_MASK_SIZE * ROAD_MASK_SIZE / 2;
    std::unique_ptr<uint8_t[]> locZero(new (std::nothrow) uint8_t[locBlockBytes]);
    if (locZero)
      memset(locZero.get(), 0, locBlockBytes);
    myRoadMaskTexture = locZero ? locCreateMemoryTexture("sy3dmap_roadmask", ROAD_MASK_SIZE, ROAD_MASK_SIZE, 4,
                                                         locMaskFlags, locZero.get())
                                : nullptr;
    KC_ASSERT_TEXT(myRoadMaskTexture, "myRoadMaskTexture");
    KC_ASSERT_TEXT(myRoadMaskBuffer512x512, "myRoadMaskBuffer512x512");
    if (!myRoadMaskTexture || !myRoadMaskBuffer512x512)
      return;
    // A new texture holds no encoded strip yet, so all of them are flagged; otherwise
    // EncodeRoadMask would skip them.
    for (bool& locFlag : myUpdatedRoadMaskTileList)
      locFlag = true;
    // The call that creates the texture encodes the map's own buffer, not the one passed in. Later
    // calls copy the caller's bytes first.
    aBuffer = myRoadMaskBuffer512x512;
  }
  else if (!aBuffer)
    return;
  // RoadsRepair passes the map's own buffer, and copying a block onto itself with memcpy is not
  // allowed.
  if (aBuffer != myRoadMaskBuffer512x512)
    memcpy(myRoadMaskBuffer512x512, aBuffer, ROAD_MASK_SIZE * ROAD_MASK_SIZE);
  EncodeRoadMask();
}

void Map::EncodeRoadMask()
{
  const int locBlocksPerRow = ROAD_MASK_SIZE / 4;
  // The blocks are kept between calls, because only flagged strips are encoded again while the
  // upload below hands over the full array. If the allocation fails, the flags stay set and a
  // later call can try again.
  if (!myRoadMaskBlocks)
  {
    myRoadMaskBlocks = new (std::nothrow) uint8_t[ROAD_MASK_SIZE * ROAD_MASK_SIZE / 2];
    if (!myRoadMaskBlocks)
      return;
    memset(myRoadMaskBlocks, 0, ROAD_MASK_SIZE * ROAD_MASK_SIZE / 2);
  }
  uint8_t* locBlocks = myRoadMaskBlocks;
  myRoadMaskDirtyRects.RemoveAll();
  for (int s = 0; s < ROAD_MASK_STRIPS; ++s)
  {
    if (!myUpdatedRoadMaskTileList[s])
      continue;
    // A strip is BLOCK_CELLS texels wide and runs the full height of the mask, so all block rows
    // are visited but only the strip's own columns.
    for (int by = 0; by < locBlocksPerRow; ++by)
      for (int bx = s * BLOCK_CELLS / 4; bx < (s + 1) * BLOCK_CELLS / 4; ++bx)
      {
        uint32_t locIndices = 0;
        for (int k = 0; k < 16; ++k)
        {
          // k walks the 4 x 4 block row by row. For by = 1, bx = 2 and k = 6 this is row 5, column
          // 10, or byte 5 * 512 + 10 = 2570, and its index goes to bits 12 and 13.
          const uint8_t locByte = myRoadMaskBuffer512x512[(size_t)(4 * by + k / 4) * ROAD_MASK_SIZE + 4 * bx + k % 4];
          locIndices |= (locByte >= 128 ? locIndexWhite : locIndexTransparent) << (2 * k);
        }
        locWriteBlock(locBlocks + (size_t)(by * locBlocksPerRow + bx) * locDxtBlockBytes, locIndices);
      }
    myRoadMaskDirtyRects.Add(MapTextureRect{BLOCK_CELLS * s, 0, BLOCK_CELLS, ROAD_MASK_SIZE});
  }
  // Seven rectangles are kept, while an eighth empties the list. The upload itself is given the
  // whole mask in both cases.
  if (myRoadMaskDirtyRects.Count() > 7)
    myRoadMaskDirtyRects.RemoveAll();
  locUpload(myRoadMaskTexture, ROAD_MASK_SIZE, ROAD_MASK_SIZE, 4, locBlocks);
  // Cleared after encoding, so the next call works only on strips flagged since then.
  for (bool& locFlag : myUpdatedRoadMaskTileList)
    locFlag = false;
}

bool Map::RoadsRepair()
{
  Map* locMap = ourInstance;
  // The repair only resets an existing mask; it does not create one.
  if (!locMap || !locMap->myRoadMaskTexture || !locMap->myRoadMaskBuffer512x512)
    return false;
  memset(locMap->myRoadMaskBuffer512x512, 128, ROAD_MASK_SIZE * ROAD_MASK_SIZE);
  // Without the flags the refilled buffer would not be encoded, since EncodeRoadMask skips
  // unflagged strips.
  for (bool& locFlag : locMap->myUpdatedRoadMaskTileList)
    locFlag = true;
  locMap->UpdateRoadMask(locMap->myRoadMaskBuffer512x512, ROAD_MASK_SIZE, ROAD_MASK_SIZE);
  return true;
}

bool Map::RoadsRepairCommand(char* aBuffer)
{
  return RoadsRepair();
}

// ---- Deployment mask -----------------------------------------------------------------

bool Map::UpdateDeploymentMask(const uint8_t* someZoneBytes)
{
  const int locSize = DEPLOYMENT_MASK_SIZE;
  const int locBlocksPerRow = locSize / 4;
  const size_t locBlockBytes = (size_t)locSize * locSize / 2;
  // The texture is made even when no zone bytes are given, so that the name the terrain surfaces
  // ask for exists.
  if (!myDeploymentMask)
  {
    std::unique_ptr<uint8_t[]> locZero(new (std::nothrow) uint8_t[locBlockBytes]);
    if (locZero)
    {
      memset(locZero.get(), 0, locBlockBytes);
      myDeploymentMask = locCreateMemoryTexture("sy3dmap_dzmask", locSize, locSize, 4, locMaskFlags, locZero.get());
    }
    KC_ASSERT_TEXT(myDeploymentMask, "myDeploymentMask");
  }
  KC_ASSERT_TEXT(myDeploymentTileList, "myDeploymentTileList");
  // The tile list is cleared before the early returns, so a call with null bytes leaves no tile
  // marked and returns false.
  if (myDeploymentTileList)
    memset(myDeploymentTileList, 0, NUM_BLOCKS * sizeof(bool));
  if (!someZoneBytes || !myDeploymentMask)
    return false;
  // No clearing is needed, because the loops below write every block.
  if (!myDeploymentMaskBlocks)
    myDeploymentMaskBlocks = new (std::nothrow) uint8_t[locBlockBytes];
  if (!myDeploymentMaskBlocks)
    return false;
  uint8_t* locBlocks = myDeploymentMaskBlocks;
  const uint8_t locThreshold = ZAVO_DeploymentZoneManager::GetInstance()->GetThreshold();
  for (int by = 0; by < locBlocksPerRow; ++by)
    for (int bx = 0; bx < locBlocksPerRow; ++bx)
    {
      uint32_t locIndices = 0;
      for (int k = 0; k < 16; ++k)
      {
        const uint8_t locZone = someZoneBytes[(size_t)(4 * by + k / 4) * locSize + 4 * bx + k % 4];
        // The sense is the reverse of the road mask: values at or above the threshold become
        // transparent, lower ones white. With a threshold of 100, 99 is white and 100 transparent;
        // a threshold of 0 makes everything transparent.
        locIndices |= (locZone >= locThreshold ? locIndexTransparent : locIndexWhite) << (2 * k);
      }
      locWriteBlock(locBlocks + (size_t)(by * locBlocksPerRow + bx) * locDxtBlockBytes, locIndices);
      // One white texel is enough to mark the tile that the block lies in. The list is row by row
      // with 8 tiles per row, and both divisions round down to the tile.
      if (locIndices != 0xFFFFFFFFu && myDeploymentTileList)
        myDeploymentTileList[(4 * by / DEPLOYMENT_TILE_TEXELS) * 8 + 4 * bx / DEPLOYMENT_TILE_TEXELS] = true;
    }
  return locUpload(myDeploymentMask, locSize, locSize, 4, locBlocks);
}

// ---- Ground shadow -----------------------------------------------------------------------

void Map::CreateGroundShadowTexture()
{
  // The shadow is built once; later calls return here. After a failure the pointer is still null,
  // so another call tries again.
  if (myGroundShadowTexture)
    return;
  const SYCO_Map* locGameMap = SYCO_Map::GetInstance();
  std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(32, GROUND_SHADOW_SIZE, GROUND_SHADOW_SIZE));
  if (!locImage || !locGameMap)
    return;
  uint8_t* locPixels = locImage->GetData();
  auto locChannel = [](float aShadow) {
    // Shadow 0 gives 255, 0.5 gives 147 and full shadow 38, so the darkest normal value is not
    // black. The clamp keeps shadows outside 0 to 1 from wrapping around in the byte.
    const int v = 255 - (int)(217.6f * aShadow);
    return (uint8_t)(v < 0 ? 0 : (v > 255 ? 255 : v));
  };
  for (int z = 0; z < GROUND_SHADOW_SIZE; ++z)
    for (int x = 0; x < GROUND_SHADOW_SIZE; ++x)
    {
      // The two variants of the sample share one texture: the one taken with false fills red,
      // green and blue, the one taken with true fills alpha.
      const uint8_t v0 = locChannel(locGameMap->GetShadowAtSample(x, z, false));
      const uint8_t v1 = locChannel(locGameMap->GetShadowAtSample(x, z, true));
      // The image holds alpha, red, green, blue; blue is the word's byte 0.
      uint8_t* p = locPixels + ((size_t)z * GROUND_SHADOW_SIZE + x) * 4;
      p[0] = v0;
      p[1] = v0;
      p[2] = v0;
      p[3] = v1;
    }
  // The last argument must match the one given to CompressDXT, or the buffer would be sized for
  // another format.
  const size_t locBytes = KC_DDSSaver::GetCompressedSize(GROUND_SHADOW_SIZE, GROUND_SHADOW_SIZE, 2);
  std::unique_ptr<uint8_t[]> locBlocks(new (std::nothrow) uint8_t[locBytes]);
  if (!locBlocks || !KC_DDSSaver::CompressDXT(*locImage, locBlocks.get(), 2))
  {
    KC_ERROR("Map::CreateGroundShadowTexture(): the ground shadow could not be compressed");
    return;
  }
  const uint32_t locFlags = KR_TEXTUREFLAG_FROMMEMORY | KR_TEXTUREFLAG_MEMORY_8BPP_B | KR_TEXTUREFLAG_NOMIPMAPS |
                            KR_TEXTUREFLAG_NOQUALITYREDUCTION | KR_TEXTUREFLAG_EXACTSIZE;
  myGroundShadowTexture =
    locCreateMemoryTexture("sy_groundshadow", GROUND_SHADOW_SIZE, GROUND_SHADOW_SIZE, 8, locFlags, locBlocks.get());
  if (myGroundShadowTexture)
    locUpload(myGroundShadowTexture, GROUND_SHADOW_SIZE, GROUND_SHADOW_SIZE, 8, locBlocks.get());
}

// ---- Wreck directions --------------------------------------------------------------------

bool Map::CreateWreckDirectionsTexture(bool anEnableFlag)
{
  // Below vertex shader 2 nothing is changed, and the result just tells whether a texture already
  // exists.
  if (ourVertexShaderMajorVersion < 2)
    return myWreckDirectionsTexture != nullptr;
  if (myWreckDirectionsTexture)
  {
    myWreckDirectionsTexture->Release();
    myWreckDirectionsTexture = nullptr;
  }
  // When disabled, or when the map has no size yet, a 4 x 4 texture is made instead, so that there
  // is still something to bind.
  const bool locFull = anEnableFlag && myTotalWidth > 0 && myTotalHeight > 0;
  const int w = locFull ? (int)myTotalWidth : 4;
  const int h = locFull ? (int)myTotalHeight : 4;
  delete[] myWreckDirectionsPixels;
  myWreckDirectionsPixels = new (std::nothrow) uint32_t[(size_t)w * h];
  // The stored size follows the buffer: if the allocation fails both are 0, never the size of a
  // buffer that is not there.
  myWreckDirectionsWidth = myWreckDirectionsPixels ? w : 0;
  myWreckDirectionsHeight = myWreckDirectionsPixels ? h : 0;
  if (myWreckDirectionsPixels)
  {
    for (size_t i = 0; i < (size_t)w * h; ++i)
      myWreckDirectionsPixels[i] = 0x7F007F7Fu;
    myWreckDirectionsTexture = locCreateMemoryTexture(
      "za3d_mapwreckdirections", w, h, 32,
      KR_TEXTUREFLAG_FROMMEMORY | KR_TEXTUREFLAG_NOMIPMAPS | KR_TEXTUREFLAG_NOQUALITYREDUCTION, myWreckDirectionsPixels);
    if (myWreckDirectionsTexture)
      locUpload(myWreckDirectionsTexture, w, h, 32, myWreckDirectionsPixels);
  }
  // The return value is also true for the 4 x 4 texture. Only this flag says that real directions
  // are in use.
  myWreckDirectionsFlag = anEnableFlag && locFull && myWreckDirectionsTexture;
  if (myWreckDirectionsFlag)
    myDarkeningDirtyFlag = true;
  return myWreckDirectionsTexture != nullptr;
}

void Map::UploadWreckDirections(const bool* someDirectionChanged)
{
  myWreckDirectionsDirtyRects.RemoveAll();
  // Blocks are numbered row by row, so k gives column and row by remainder and division. Each
  // rectangle is one texel larger than a block and so includes the edge shared with the next one.
  for (int k = 0; k < NUM_BLOCKS; ++k)
    if (someDirectionChanged[k])
      myWreckDirectionsDirtyRects.Add(MapTextureRect{BLOCK_CELLS * (k % BLOCKS_PER_SIDE),
                                                     BLOCK_CELLS * (k / BLOCKS_PER_SIDE), BLOCK_CELLS + 1,
                                                     BLOCK_CELLS + 1});
  // Up to 32 rectangles are kept. Beyond that, or with the debug switch on, the list is emptied;
  // the upload call is the same either way.
  if (myWreckDirectionsDirtyRects.Count() > 32 || ourDebugDarkMapUpdateAll)
    myWreckDirectionsDirtyRects.RemoveAll();
  if (!locUpload(myWreckDirectionsTexture, myWreckDirectionsWidth, myWreckDirectionsHeight, 32,
                 myWreckDirectionsPixels))
  {
    KC_ERROR("Map: the wreck-direction texture could not be uploaded; wreck directions are off from now on");
    // CreateWreckDirectionsTexture can set the flag again when it builds a new texture.
    myWreckDirectionsFlag = false;
  }
}

// ---- GetY map dump ----------------------------------------------------------------------------

bool Map::WriteGetYMap(char* aBuffer)
{
  const char* locName = aBuffer;
  while (locName && (*locName == ' ' || *locName == '\t'))
    ++locName;
  // A null buffer also ends here, but without the usage text, as there is nowhere to write it.
  if (!locName || !locName[0])
  {
    if (aBuffer)
      snprintf(aBuffer, KR_Console::BUFFER_SIZE, "usage: Ground.WriteGetYMap filename.tga");
    return false;
  }
  const SYCO_Map* locGameMap = SYCO_Map::GetInstance();
  const int8_t* locGetY = locGameMap ? locGameMap->GetYOffsetMap() : nullptr;
  if (!locGetY)
  {
    KC_ERROR("Ground.WriteGetYMap: no game map with a GetY map to write to '%s'", locName);
    return false;
  }
  const SYCO_Map::SizeI locSize = locGameMap->GetHeightMapSize();
  std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(8, (unsigned)locSize.x, (unsigned)locSize.z));
  if (!locImage)
    return false;
  uint8_t* locPixels = locImage->GetData();
  // This moves the signed range -128 to 127 onto 0 to 255 in order: -128 becomes 0, 0 becomes 128
  // and 127 becomes 255, since the cast keeps only the low byte.
  for (size_t i = 0; i < (size_t)locSize.x * locSize.z; ++i)
    locPixels[i] = (uint8_t)(locGetY[i] - 128);
  char locFile[KR_Console::BUFFER_SIZE];
  snprintf(locFile, sizeof(locFile), "%s", locName);
  if (!locImage->Save(locFile))
  {
    KC_ERROR("Ground.WriteGetYMap: could not save '%s'", locFile);
    return false;
  }
  return true;
}
