// The terrain's material side: the detail, weight, wreck and deployment
// textures, the map surface with its stages, defines and passes, the
// megatexture and editor overlay tiles, and the two console commands.
#include "map_renderer.h"

#include "kc_assert.h"

#include <cstring>
#include "kc_debug.h"
#include "kc_image.h"
#include "kr_render.h"
#include "kr_renderd3d.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacetexturelist.h"
#include "kr_texture.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_render.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
  const char* const locMapSurface = "surfaces/game/map_renderer.sur";
  const char* const locMegamapSurface = "surfaces/game/map_renderer_megamap.sur";
  // NAME_LIMIT counts characters without the terminator, which is why the name buffers are
  // declared one longer.
  enum { NAME_LIMIT = 255, TEXTURE_FLAGS = 1, MEMORY_TEXTURE_FLAGS = 0x486, MEMORY_TEXTURE_EXTRA = 10000 };

  const SY3D_GfxOptions* locOptions()
  {
    // Null when there is no render instance, so callers test the result and fall back to a
    // default.
    const SY3D_Render* locRender = SY3D_Render::GetInstance();
    return locRender ? locRender->GetOptions() : nullptr;
  }

  bool locPixelShader20Option()
  {
    // Without options this is false, which leaves the low-end modes without their wreck texture
    // and stages 5 to 9.
    const SY3D_GfxOptions* locGfx = locOptions();
    return locGfx && locGfx->myUsePixelShaderVersion >= 2;
  }

  // The renderer's texture pooling, on for the length of one load; the
  // device-less and test renderers have none.
  class PoolingScope
  {
  public:
    PoolingScope() : myRender(nullptr)
    {
      // The render type is tested before the cast. For any other type myRender stays null and both
      // constructor and destructor do nothing.
      if (KR_Render::ourRenderType == KR_Render::RENDERTYPE_D3D9 ||
          KR_Render::ourRenderType == KR_Render::RENDERTYPE_D3D10)
        myRender = dynamic_cast<KR_RenderD3D*>(KR_Render::GetInstance());
      if (myRender)
        myRender->EnableTexturePooling(true);
    }
    ~PoolingScope()
    {
      if (myRender)
        myRender->EnableTexturePooling(false);
    }
    // A copy would have a destructor of its own and switch pooling off while the first scope is
    // still loading.
    PoolingScope(const PoolingScope&) = delete;
    PoolingScope& operator=(const PoolingScope&) = delete;

  private:
    KR_RenderD3D* myRender;
  };

  KR_Texture* locLoad(const char* aName, int aMipSkip, const char* anError)
  {
    // A null or empty name is treated like a failed load: the error is logged and null returned.
    // Callers carry on with the null, which locSetList later turns into a default texture name.
    KR_Texture* locTexture =
      aName && aName[0] ? KR_Texture::GetTextureWithSuffixes(aName, nullptr, 0, TEXTURE_FLAGS, nullptr, aMipSkip)
                        : nullptr;
    if (!locTexture)
      KC_ERROR("%s", anError);
    return locTexture;
  }

  void locSetList(KR_SurfaceTextureList& aList, const KR_Texture* aTexture, const char* aDefault)
  {
    aList.SetTextureName(aTexture ? aTexture->GetName() : aDefault);
  }

  // Removes every copy of aDefine from someDefines.
  void locRemoveDefine(KC_String& someDefines, const char* aDefine)
  {
    // The search starts again from the front after each removal, because the string has changed.
    // Callers pass the define with its trailing comma, so "A,B,A," without "A," leaves "B,". The
    // comma also keeps list entries apart when more are appended.
    for (int locAt = someDefines.Find(aDefine); locAt >= 0; locAt = someDefines.Find(aDefine))
      someDefines = someDefines.Left(locAt) + someDefines.Mid(locAt + int(strlen(aDefine)));
  }
}

// ---- Mip skips ------------------------------------------------------------------------------------

int MapRenderer::GetDetailMipSkip() const
{
  // The very-low-quality flag overrides the option and skips two mip levels.
  if (myVeryLowQualityFlag)
    return 2;
  const SY3D_GfxOptions* locGfx = locOptions();
  const int locQuality = locGfx ? int(locGfx->myTerrainTextureQuality) : 2;
  // Quality 0 skips one level and 1 or above skips none. Missing options count as quality 2, so
  // they skip none either.
  return locQuality < 1 ? 1 - locQuality : 0;
}

int MapRenderer::GetMegaTextureMipSkip()
{
  const SY3D_GfxOptions* locGfx = locOptions();
  const int locQuality = locGfx ? int(locGfx->myTerrainTextureQuality) : 2;
  // Megatexture tiles drop detail earlier than the detail textures do: quality 0 skips two levels,
  // 1 skips one, 2 skips none. Quality 3 would give -1, which is raised to 0.
  const int locSkip = 2 - locQuality;
  return locSkip < 0 ? 0 : locSkip;
}

// ---- Detail textures and the surface --------------------------------------------------------------

bool MapRenderer::ReloadDetailsAndWeightTexture(const char* aDetail1, const char* aDetail2, const char* aDetail3,
                                                const char* aHighendWeights1, const char* aHighendWeights2,
                                                const char* aHighendWeights3, const char* aWreck,
                                                const char* aWreckObjects, const char* anExplosionWreck,
                                                const char* aDeployment, const char* aMegamapDeployment)
{
  // The old textures go first, since the mode decides below which slots are loaded again. The
  // surface instances are not rebuilt here; the new textures reach the stages through
  // FillStageLists when ReloadSurface runs.
  ReleaseDetailTextures();
  const int locSkip = GetDetailMipSkip();
  const bool locHighend = myMode == MODE_HIGHEND || myMode == MODE_EDITOR_HIGHEND;
  myDetailTextures[0] = locLoad(aDetail1, locSkip, "REZUVID: Failed to load (1st) detail texture.");
  myDetailTextures[1] = locLoad(aDetail2, locSkip, "REZUVID: Failed to load (2nd) detail texture.");
  myDeploymentTexture = locLoad(aDeployment, locSkip, "REZUVID: Failed to load deployment texture.");
  myMegamapDeploymentTexture =
    locLoad(aMegamapDeployment, locSkip, "REZUVID: Failed to load megamap deployment texture.");
  // The wreck texture is wanted by the high-end modes and also by low-end with pixel shader 2.0,
  // matching the two branches of FillStageLists that fill stage 9.
  if (locHighend || locPixelShader20Option())
    myWreckTexture = locLoad(aWreck, locSkip, "REZUVID: Failed to load wreck texture.");
  if (locHighend)
  {
    myDetailTextures[2] = locLoad(aDetail3, locSkip, "REZUVID: Failed to load (3rd) detail texture.");
    myWreckObjectsTexture = locLoad(aWreckObjects, locSkip, "REZUVID: Failed to load wreck objects texture.");
    myExplosionWreckTexture = locLoad(anExplosionWreck, locSkip, "REZUVID: Fail to load explosion wreck texture 1.");
    myHighendWeightTextures[0] =
      locLoad(aHighendWeights1, locSkip, "REZUVID: Failed to load (1st) highend weights texture.");
    myHighendWeightTextures[1] =
      locLoad(aHighendWeights2, locSkip, "REZUVID: Failed to load (2nd) highend weights texture.");
    myHighendWeightTextures[2] =
      locLoad(aHighendWeights3, locSkip, "REZUVID: Failed to load (3rd) highend weights texture.");
  }
  // The result is true even when a texture is missing. Each failed load has been logged, and its
  // stage gets a default name in FillStageLists.
  return true;
}

// In ReloadSurface: the 16 stages' texture lists of the mode.
void MapRenderer::FillStageLists(KR_SurfaceTextureList* someLists, bool aHighendFlag, bool aPs20Flag) const
{
  // The stage numbers are fixed for all modes: details in 0 and 1, deployment in 3 and 4, weights
  // in 5 to 7, third detail in 8, wrecks in 9 to 11. Stages 12 to 15 are not set here, nor are 5
  // to 11 in low-end without pixel shader 2.0.
  locSetList(someLists[0], myDetailTextures[0], "surfaces/textures/gray");
  locSetList(someLists[1], myDetailTextures[1], "surfaces/textures/gray");
  someLists[2].SetTextureName("surfaces/dummy");
  locSetList(someLists[3], myDeploymentTexture, "surfaces/dummy");
  // This is the name under which Map::UpdateDeploymentMask creates its mask texture, so the two
  // strings have to stay the same.
  someLists[4].SetTextureName("sy3dmap_dzmask");
  if (aHighendFlag)
  {
    for (int k = 0; k < 3; ++k)
      locSetList(someLists[5 + k], myHighendWeightTextures[k], "surfaces/dummy");
    locSetList(someLists[8], myDetailTextures[2], "surfaces/textures/gray");
    locSetList(someLists[9], myWreckTexture, "surfaces/textures/gray");
    locSetList(someLists[10], myWreckObjectsTexture, "surfaces/textures/gray");
    locSetList(someLists[11], myExplosionWreckTexture, "surfaces/textures/gray");
  }
  else if (aPs20Flag)
  {
    // Weights and third detail were not loaded for this mode, so neutral names hold their places
    // and the wreck texture keeps stage 9 as in high-end.
    for (int k = 0; k < 3; ++k)
      someLists[5 + k].SetTextureName("surfaces/dummy");
    someLists[8].SetTextureName("surfaces/textures/gray");
    locSetList(someLists[9], myWreckTexture, "surfaces/textures/gray");
  }
}

// In ReloadSurface: the passes of the mode on the surface.
void MapRenderer::FindSurfacePasses(KR_Surface& aSurface, bool aHighendFlag)
{
  // Index -1 stands for a pass that is not there. ReloadSurface fails only if one of these first
  // two is missing; the others may be -1, so code that draws with them must check.
  myNormalSurfacePassIndex = aSurface.GetPassIndex(aHighendFlag ? "HighendPass" : "LowendPass");
  // Low-end has no separate distant pass: near and distant tiles get the same index.
  myDistantSurfacePassIndex = aSurface.GetPassIndex(aHighendFlag ? "HighendLod2Pass" : "LowendPass");
  myWreckPassIndex = aHighendFlag ? aSurface.GetPassIndex("WreckPass") : -1;
  myTexturedExplosionWreckPassIndex = aHighendFlag ? aSurface.GetPassIndex("TexturedExplosionWreckPass") : -1;
  myDeploymentZonePassIndex = aSurface.GetPassIndex("DeploymentZonePass");
  myGouraudPassIndex = aHighendFlag ? aSurface.GetPassIndex("GouraudPass") : -1;
  myEditorLightingPassIndex = aHighendFlag ? aSurface.GetPassIndex("EditorLightingPass") : -1;
  myWireframePassIndex = aSurface.GetPassIndex("WireframePass");
  // The cut-out pass reads the high-end programs' tile coordinates.
  myAlphaMaskPassIndex = aHighendFlag ? aSurface.GetPassIndex("AlphaMaskToRGBAPass") : -1;
}

// In ReloadSurface: the megamap surface and its deployment pass.
void MapRenderer::LoadMegamapSurface()
{
  KR_SurfaceTextureList locMegamapLists[3];
  locSetList(locMegamapLists[0], myMegamapDeploymentTexture, "surfaces/dummy");
  locMegamapLists[1].SetTextureName("sy3dmap_dzmask");
  locMegamapLists[2].SetTextureName("surfaces/dummy");
  myMegamapSurfaceInstance = KR_Surface::GetInstanceByName(locMegamapSurface, 3, locMegamapLists);
  // Reset first, so that a failed load cannot leave the index of a previous megamap surface
  // behind.
  myMegamapDeploymentZonePassIndex = -1;
  if (myMegamapSurfaceInstance && myMegamapSurfaceInstance->mySurface)
    myMegamapDeploymentZonePassIndex = myMegamapSurfaceInstance->mySurface->GetPassIndex("DeploymentZonePass");
  else
    KC_DEBUG("Counldn't load myMegamapSurfaceInstance");
}

bool MapRenderer::ReloadSurface()
{
  // Everything held from the last load is dropped before the stage lists are filled, so a reload
  // that fails below leaves no usable surface. Callers that change textures or defines depend on
  // this method to make the change visible.
  ReleaseSurfaces();
  const bool locHighend = myMode == MODE_HIGHEND || myMode == MODE_EDITOR_HIGHEND;
  const bool locPs20 = locPixelShader20Option();
  // 2. The 16 stages.
  KR_SurfaceTextureList locLists[NUM_TILE_TEXTURE_STAGES];
  FillStageLists(locLists, locHighend, locPs20);
  KR_Surface* locSurface = KR_Surface::GetSurface(locMapSurface, mySurfaceDefines);
  if (!locSurface)
  {
    KC_ERROR("Failed to load MAP_RENDERER_SURFACE!");
    return false;
  }
  // 3. The instance, and in mode 2 one per explosion count.
  mySurfaceInstance = locSurface->GetInstance(NUM_TILE_TEXTURE_STAGES, locLists, mySurfaceDefines);
  if (myMode == MODE_HIGHEND)
  {
    // The defines are gathered in a local copy, so the explosion entries never get into
    // mySurfaceDefines and do not pile up over reloads.
    KC_String locDefines = mySurfaceDefines;
    for (int k = 0; k < NUM_EXPLOSION_INSTANCES; ++k)
    {
      // Defines accumulate from one instance to the next: instance 0 has none, instance 1 has
      // TEXTURED_EXPLOSION_2, and instance 2 has both TEXTURED_EXPLOSION_2 and
      // TEXTURED_EXPLOSION_3. Instance k is thus the one for k + 1 explosions.
      if (k > 0)
      {
        char locDefine[32];
        snprintf(locDefine, sizeof(locDefine), "TEXTURED_EXPLOSION_%d,", k + 1);
        locDefines += locDefine;
      }
      myExplosionSurfaceInstances[k] = locSurface->GetInstance(NUM_TILE_TEXTURE_STAGES, locLists, locDefines);
    }
  }
  // 4. Passes of the mode.
  FindSurfacePasses(*locSurface, locHighend);
  // The reference from GetSurface is given back only now, because the instances and the pass
  // lookup above still needed the pointer.
  locSurface->Release();
  if (!locHighend)
    KC_DEBUG("TECHTEAM: MapRenderer Gouraud mode currently requires PS2.0");
  // A surface without the two passes every tile draws with cannot draw the
  // terrain: the reload fails instead of stopping the program.
  if (myNormalSurfacePassIndex == -1 || myDistantSurfacePassIndex == -1)
  {
    KC_ERROR("TECHTEAM: %s has no %s pass for landscape mode %d", locMapSurface,
             myNormalSurfacePassIndex == -1 ? (locHighend ? "HighendPass" : "LowendPass")
                                            : (locHighend ? "HighendLod2Pass" : "LowendPass"),
             myMode);
    // The instances made above are released too, so a failed reload does not leave a surface with
    // unusable pass indices.
    ReleaseSurfaces();
    return false;
  }
  // The normal pass is the starting choice; SetSurfacePass can change it until the next reload
  // sets it again.
  if (mySurfaceInstance)
    mySurfaceInstance->myCustomPass = myNormalSurfacePassIndex;
  LoadMegamapSurface();
  // Only the main instance decides the result. A missing megamap surface is just logged and leaves
  // its deployment pass at -1.
  return mySurfaceInstance != nullptr;
}

// ---- Megatexture and overlay tiles ----------------------------------------------------------------

bool MapRenderer::ParseMegaTextureTileName(const char* aName, int* aTileOut, int* aSubOut)
{
  // The length is checked before the copy into the fixed buffer. ReloadMegaTextureTile relies on
  // this check for its own copy of the name. The outputs are written only on success.
  if (!aName || strlen(aName) > NAME_LIMIT)
    return false;
  char locLower[NAME_LIMIT + 1];
  size_t i = 0;
  for (; aName[i]; ++i)
    locLower[i] = char(tolower((unsigned char)aName[i]));
  locLower[i] = 0;
  const char* locFile = locLower;
  // Both kinds of slash count, and the last one wins, so a folder whose name contains "proctex"
  // does not confuse the parse.
  for (const char* p = locLower; *p; ++p)
  {
    if (*p == '/' || *p == '\\')
      locFile = p + 1;
  }
  int locTile = -1, locSub = -1;
  // With the lower-cased name, "Maps\ProcTex12_3.dds" reads as tile 12, sub-tile 3, while
  // "proctex12.dds" yields one number and leaves the sub-tile at -1, meaning that none was named.
  // Whatever follows the numbers is ignored.
  const int locRead = sscanf(locFile, "proctex%d_%d", &locTile, &locSub);
  if (locRead < 1)
    return false;
  if (locRead < 2)
    locSub = -1;
  // The %d conversion also accepts a minus sign, so the lower bounds matter as much as the upper
  // ones: "proctex-1" would otherwise index before the first slot.
  if (locTile < 0 || locTile >= NUM_TILES || locSub < -1 || locSub >= NUM_SUB_TILES)
    return false;
  *aTileOut = locTile;
  *aSubOut = locSub;
  return true;
}

bool MapRenderer::ReloadMegaTextureTile(const char* aName)
{
  int locTile = -1, locSub = -1;
  // False means that the name is not a usable tile name. It is reported only if it looks like one;
  // other texture names are turned down silently.
  if (!ParseMegaTextureTileName(aName, &locTile, &locSub))
  {
    // Names of tiles outside the grid would index past the tile slots.
    if (aName && strlen(aName) <= NAME_LIMIT && strstr(aName, "roctex"))
      KC_ERROR("REZUVID: The megatexture tile %s names no tile 0 to 63 (sub-tile 0 to 3); it is not loaded", aName);
    return false;
  }
  // The release gets the sub-tile as parsed, -1 included. It therefore has to come before the next
  // step, which turns -1 into slot 0 for storing.
  ReleaseMegaTextureTile(locTile, locSub);
  if (locSub < 0)
    locSub = 0;
  // The loader is given the whole path in lower case, not just the file part that the parse looked
  // at.
  char locLower[NAME_LIMIT + 1];
  size_t i = 0;
  for (; aName[i]; ++i)
    locLower[i] = char(tolower((unsigned char)aName[i]));
  locLower[i] = 0;
  PoolingScope locPooling;
  myMegaTextureTiles[locTile][locSub] =
    KR_Texture::GetTextureWithSuffixes(locLower, nullptr, 0, TEXTURE_FLAGS, nullptr, GetMegaTextureMipSkip());
  if (!myMegaTextureTiles[locTile][locSub])
    KC_ERROR("REZUVID: Failed to load megatexture tile: %s", locLower);
  // True says that the name was a tile name, not that the texture loaded. After a failed load the
  // slot is null and the error is logged.
  return true;
}

bool MapRenderer::LoadOverlayTextureTileFromImage(const KC_Image* anImage, int aTile, int aSubTile)
{
  if (aTile < 0 || aTile >= NUM_TILES || aSubTile < 0 || aSubTile >= NUM_SUB_TILES)
  {
    KC_ERROR("TECHTEAM: The overlay tile %d, sub-tile %d does not exist (tiles 0 to 63, sub-tiles 0 to 3)", aTile,
             aSubTile);
    return false;
  }
  char locName[NAME_LIMIT + 1];
  snprintf(locName, sizeof(locName), "maskedit_%d_%d", aTile, aSubTile);
  // The old tile is released before the image is looked at, so passing a null image is the way to
  // clear a tile, and it returns true.
  ReleaseOverlayTile(aTile, aSubTile);
  PoolingScope locPooling;
  if (anImage)
  {
    // The pixel struct takes a non-const pointer, hence the cast. The pixels still belong to the
    // caller's image.
    KR_TexturePixelData locPixels = {int(anImage->GetWidth()), int(anImage->GetHeight()), int(anImage->GetBitDepth()),
                                     const_cast<unsigned char*>(anImage->GetData()), MEMORY_TEXTURE_EXTRA};
    myOverlayTiles[aTile][aSubTile] = KR_Texture::GetTexture(locName, 1, MEMORY_TEXTURE_FLAGS, &locPixels);
    if (!myOverlayTiles[aTile][aSubTile])
      KC_ERROR("REZUVID: Failed to load megatexture tile: %s", locName);
  }
  return true;
}

bool MapRenderer::LoadDetailMapOverride(const KC_Image* anImage0, const KC_Image* anImage1, const KC_Image* anImage2)
{
  // Image k replaces weight texture k, and a null image leaves its slot as it is.
  const KC_Image* locImages[3] = {anImage0, anImage1, anImage2};
  bool locRecreated = false;
  {
    // The inner block ends the pooling scope before ReloadSurface is called, so pooling covers
    // only the texture work.
    PoolingScope locPooling;
    for (int k = 0; k < 3; ++k)
    {
      const KC_Image* locImage = locImages[k];
      if (!locImage)
        continue;
      char locName[32];
      snprintf(locName, sizeof(locName), "MASKEDIT_DETAIL_%d", k);
      KR_TexturePixelData locPixels = {int(locImage->GetWidth()), int(locImage->GetHeight()),
                                       int(locImage->GetBitDepth()), const_cast<unsigned char*>(locImage->GetData()),
                                       MEMORY_TEXTURE_EXTRA};
      KR_Texture*& locSlot = myHighendWeightTextures[k];
      // The cheap way: a 32-bit image over a texture that came from memory is updated in place.
      // The texture object stays the same, so the surface instances remain valid and need no
      // reload. If any condition fails, or the update itself does, the texture is replaced below.
      if (locImage->GetBitDepth() == 32 && locSlot && (locSlot->GetFlags() & KR_TEXTUREFLAG_FROMMEMORY) &&
          locSlot->UpdateMemoryTexture(locPixels))
        continue;
      // The instances hold the old texture: they go before it is replaced.
      if (!locRecreated)
        ReleaseSurfaces();
      // The flag makes the release happen once, at the first replaced texture, and asks for the
      // reload after the loop.
      locRecreated = true;
      if (locSlot)
        locSlot->Release();
      locSlot = KR_Texture::GetTexture(locName, 0, MEMORY_TEXTURE_FLAGS, &locPixels);
      if (!locSlot)
        KC_ERROR("REZUVID: Failed to load megatexture tile: %d", k);
    }
  }
  // The reload puts the new weight textures into stages 5 to 7. FillStageLists reads them only in
  // the high-end modes.
  if (locRecreated)
    ReloadSurface();
  return true;
}

void MapRenderer::Editors_SetOverlayMode(int aMode)
{
  switch (aMode)
  {
  case 0:
    // Both defines go, whichever was set, since only the string records the mode.
    locRemoveDefine(mySurfaceDefines, "ZAVED_OVERLAY_NON_ALPHA,");
    locRemoveDefine(mySurfaceDefines, "ZAVED_OVERLAY_ALPHA,");
    break;
  case 1:
    // The opposite define is removed first so that the two never stand together. Choosing the same
    // mode twice appends its define again, and locRemoveDefine later takes out every copy.
    locRemoveDefine(mySurfaceDefines, "ZAVED_OVERLAY_ALPHA,");
    mySurfaceDefines += "ZAVED_OVERLAY_NON_ALPHA,";
    break;
  case 2:
    locRemoveDefine(mySurfaceDefines, "ZAVED_OVERLAY_NON_ALPHA,");
    mySurfaceDefines += "ZAVED_OVERLAY_ALPHA,";
    break;
  default:
    KC_ERROR("TECHTEAM: Overlay mode %d does not exist (0 off, 1 non-alpha, 2 alpha)", aMode);
    // An unknown mode returns before the reload, with defines and surface unchanged.
    return;
  }
  // The defines only take effect when the surface and its instances are fetched anew.
  if (!ReloadSurface())
    KC_ERROR("Failed to reload map renderer surface!!");
}

int MapRenderer::Editors_GetOverlayMode() const
{
  // The mode is read back from the defines, so there is no second variable to keep in step. The
  // alpha search cannot hit the other define by accident, because there "NON_" stands before
  // "ALPHA,".
  const char* d = mySurfaceDefines.GetString();
  if (d && strstr(d, "ZAVED_OVERLAY_ALPHA,"))
    return 2;
  return d && strstr(d, "ZAVED_OVERLAY_NON_ALPHA,") ? 1 : 0;
}

void MapRenderer::SelectTileTexture(KR_Texture* aTexture, bool aPreferLowresFlag, int aStage)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  KR_Texture* locTexture = aTexture;
  // The low-resolution copy is a preference only: without one the full texture is selected. A null
  // aTexture is passed on to SelectTexture as it is.
  if (aPreferLowresFlag && aTexture && aTexture->GetLowresCopy())
    locTexture = aTexture->GetLowresCopy();
  locRender->SelectTexture(locTexture, aStage);
}

int MapRenderer::GetSurfacePass() const
{
  // Without an instance the answer is -1, the same value that marks a missing pass.
  return mySurfaceInstance ? mySurfaceInstance->myCustomPass : -1;
}

int MapRenderer::SetSurfacePass(int aPass)
{
  if (!mySurfaceInstance)
    return -1;
  // The previous pass is returned so that a caller can switch for one draw and put it back. The
  // index is stored unchecked, so it should come from one of the pass index fields.
  const int locOld = mySurfaceInstance->myCustomPass;
  mySurfaceInstance->myCustomPass = aPass;
  return locOld;
}

bool MapRenderer::SetAlphaMaskMode(bool anOnFlag)
{
  // As with SetSurfacePass, the old value goes back to the caller for restoring.
  const bool locOld = myAlphaMaskModeFlag;
  myAlphaMaskModeFlag = anOnFlag;
  return locOld;
}

// ---- Console --------------------------------------------------------------------------------------

bool MapRenderer::StatsCommand(char* aBuffer)
{
  if (!aBuffer)
    return false;
  // The command also works with no landscape loaded: the memory figures then print as 0.0.
  const MapRenderer* r = ourMapRendererInstance;
  const double locMB = 1048576.0;
  // The caller's buffer must hold 256 bytes. Byte counts are divided by 1048576, so 1572864 bytes
  // print as 1.5mb.
  snprintf(aBuffer, 256, "LandscapeStats: numFullResTex(%d/%d) MeshMem(%.1fmbRAM, %.1fmbGPU) TexMem(%.1fmb)",
           ourFullResTileCount, NUM_TILES, r ? r->myMeshMemoryBytes / locMB : 0.0,
           r ? r->myGpuMeshMemoryBytes / locMB : 0.0, r ? r->myTextureMemoryBytes / locMB : 0.0);
  return true;
}

bool MapRenderer::PreviewLowendDetailsCommand(char* aBuffer)
{
  if (!aBuffer)
    return false;
  // Each round shifts the text left by one. Moving strlen bytes from the second character on takes
  // the terminator along: " 1" has length 2, and "1" plus its zero are moved.
  while (*aBuffer == ' ')
    memmove(aBuffer, aBuffer + 1, strlen(aBuffer));
  if (!aBuffer[0])
  {
    strcpy(aBuffer, "usage: LandscapePreviewLowendDetails <0 or 1>");
    return true;
  }
  // The argument is read before the same buffer is overwritten with the reply. Text that is not a
  // number counts as 0 and switches the preview off.
  const bool locOn = atoi(aBuffer) != 0;
  // Tested before the global define is touched, so the command changes nothing when no landscape
  // is loaded.
  if (!ourMapRendererInstance)
  {
    strcpy(aBuffer, "Landscape not loaded!");
    return true;
  }
  if (locOn)
    KR_Surface::AddGlobalDefine("LOWEND_PREVIEW");
  else
    KR_Surface::RemoveGlobalDefine("LOWEND_PREVIEW");
  snprintf(aBuffer, 64, "Previewing lowend details: %s", locOn ? "on" : "off");
  // The global define needs a surface reload to show, and the command's result is that of the
  // reload.
  return ourMapRendererInstance->ReloadSurface();
}
