// Map loading of the world (cube map, ground colour map, post-effect
// textures), the reporting of renderer errors raised while the factories
// load models, and the decals that belong to world cells.
#include "sy3d_world.h"

#include "autoprop.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kr_decalmanager.h"
#include "kr_error.h"
#include "kr_texture.h"
#include "kc_commandline.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_render.h"
#include "sy3d_treeregionlist.h"
#include "za3d_grass.h"
#include "za3d_speedtreeforest.h"

#include <cstdio>
#include <cstring>

namespace
{
  // The decals of world cell i carry the id CELL_DECAL_BASE + i.
  enum { CELL_DECAL_BASE = 100000 };

  // Each format holds exactly one "%s", because FormatRenderError cuts the text at that point and
  // reads past it without a null check. A code with no entry, such as 11, gives nullptr and ends
  // up as "(KRender) unknown error 11".
  const char* locErrorFormat(int aCode)
  {
    switch (aCode)
    {
    case 1: return "(Textures) Failed loading:'%s'";
    case 2: return "(Textures) Unsupported format:'%s'";
    case 3: return "(Textures) A renderer failure occurred:'%s'";
    case 4: return "(Surfaces) A texture matrix file was missing:'%s'";
    case 5: return "(Surfaces) There was a surface parsing error:'%s'";
    case 6: return "(Surfaces) A surface was too complex to handle:'%s'";
    case 7: return "(Template Objects) A file was missing:'%s'";
    case 8: return "(Template Objects) The file was of the wrong version:'%s'";
    case 9: return "(Shared Particle Data) A file was missing:'%s'";
    case 10: return "(Shared Particle Data) Failed to parse a file:'%s'";
    case 13: return "(Direct3D) Windows problem, possible multiple instances, %s";
    case 14: return "(Direct3D) Failed to init Direct3D, %s";
    case 15: return "(Direct3D) Bad desktop bit depth, only 16 or 32 bit allowed, %s";
    case 16: return "(Direct3D) Not enough hardware memory, %s";
    case 17: return "(Direct3D) Vertex buffer problem, %s";
    case 18: return "(Direct3D) Index buffer problem, %s";
    case 19: return "(Direct3D) Failed enumeration, %s";
    case 20: return "(Direct3D) DirectX 9.0c is not installed, %s";
    case 21: return "(Direct3D) DirectX 9.0c is not properly installed, %s";
    case 24: return "(Direct3D) Missing required feature, %s";
    case 31: return "(KRB) Bone not found: %s";
    default: return nullptr;
    }
  }
}

// ---- Cube map and colour map ------------------------------------------------------------------

bool SY3D_World::LoadMapEnvmap(const char* aName)
{
  // The pointer is overwritten below without a Release, so whoever loads a new map must have let
  // go of the old cube map first.
  KC_ASSERT(myEnvironmentCubeMap == nullptr && "myMapEnvmap == NULL");
  if (!aName)
    return false;
  // The limit matches locName: 255 characters plus the terminator, so the copy below can't cut a
  // name short.
  if (strlen(aName) >= 256)
  {
    KC_ERROR("Loading the map's cube map failed: the name is longer than 255 characters");
    return false;
  }
  char locName[256];
  snprintf(locName, sizeof(locName), "%s", aName);
  const size_t locLength = strlen(locName);
  // A trailing ".cube" is dropped in any letter case: "maps/Day.CUBE" has 13 characters, so index
  // 8 becomes the terminator and "maps/Day" is looked up. The length test keeps the comparison
  // from starting before the buffer.
  if (locLength >= 5 && KC_StrCmpNoCase(locName + locLength - 5, ".cube") == 0)
    locName[locLength - 5] = 0;
  myEnvironmentCubeMap = KR_Texture::GetTextureWithSuffixes(locName, "$MAPENVMAP", KR_Texture::KIND_DEFAULT, 0x4001,
                                                            nullptr, -1);
  if (!myEnvironmentCubeMap)
  {
    KC_DEBUG("WARNING: SY3D_World::LoadMapEnvmap(): Couldn't load map cubemap (file: %s)", locName);
    return false;
  }
  return true;
}

bool SY3D_World::LoadGroundColorMap(const char* aName)
{
  // The old map goes first and the member is cleared before the name is tested, so a null name
  // works as an unload. It still returns false, as a failed load does.
  if (myGroundColorMap)
    myGroundColorMap->Release();
  myGroundColorMap = nullptr;
  if (!aName)
    return false;
  myGroundColorMap =
    KR_Texture::GetTextureWithSuffixes(aName, "$GROUNDCOLORMAP", KR_Texture::KIND_DEFAULT, 0x2001, nullptr, -1);
  if (!myGroundColorMap)
  {
    KC_DEBUG("WARNING: SY3D_World::LoadGroundColorMap(): Couldn't load texture (file: %s)", aName);
    return false;
  }
  return true;
}

// ---- Post-effect textures ----------------------------------------------------------------------

bool SY3D_World::Create3DViewTexture()
{
  // Every path returns true, so success doesn't mean that a view texture exists. Code that needs
  // it has to test my3DViewTexture.
  if (!myPostFXEnabled || my3DViewTexture)
  {
    my3DViewWidth = my3DViewHeight = 0;
    return true;
  }
  SY3D_Render* locFront = SY3D_Render::GetInstance();
  if (!locFront || !KR_Texture::FindCached("sy_3dview"))
  {
    // The target comes with the front end's post passes; until it exists
    // the scene is drawn straight into the back buffer.
    my3DViewWidth = my3DViewHeight = 0;
    return true;
  }
  my3DViewWidth = unsigned(locFront->GetScreenWidth());
  my3DViewHeight = unsigned(locFront->GetScreenHeight());
  // This reference is given back in ReleaseRenderTargets, which also clears the pointer so that
  // the texture can be fetched again later.
  my3DViewTexture = KR_Texture::GetTexture("sy_3dview", KR_Texture::KIND_DEFAULT, 0, nullptr);
  KC_ASSERT(my3DViewTexture);
  return true;
}

void SY3D_World::ReleaseRenderTargets()
{
  // The table holds the addresses of the members, not their values, so the loop can both release a
  // target and null the member. Targets that were not created are skipped, and a second call finds
  // nothing to release.
  KR_Texture** const locTargets[] = {&my3DViewTexture,    &myCloudShadowTarget,  &myPackedCloudShadowTarget,
                                     &myLightShaftTarget, &myLightShaftTarget2, &myUnpackedShaftTarget};
  for (KR_Texture** locTarget : locTargets)
  {
    if (*locTarget)
      (*locTarget)->Release();
    *locTarget = nullptr;
  }
}

// ---- Renderer errors -------------------------------------------------------------------------

void SY3D_World::FormatRenderError(int aCode, const char* anInfo, KC_String& anOut)
{
  // Each message holds one "%s", where the renderer's text goes.
  char locText[1024];
  const char* locFormat = locErrorFormat(aCode);
  if (locFormat)
  {
    // The message is put together from the part before "%s", the renderer's text and the part
    // after it. Code 1 with "a.dds" gives "(Textures) Failed loading:'a.dds'". The renderer's text
    // is passed as an argument, so percent signs in it are copied as they are, and a null text
    // counts as empty.
    const char* locAt = strstr(locFormat, "%s");
    snprintf(locText, sizeof(locText), "%.*s%s%s", int(locAt - locFormat), locFormat, anInfo ? anInfo : "", locAt + 2);
  }
  else
    snprintf(locText, sizeof(locText), "(KRender) unknown error %d", aCode);
  anOut = locText;
}

// Reads the renderer's current error and logs it without clearing it; the caller resets it, as the
// destructor of SY3D_RenderErrorScope does.
void SY3D_World::ReportKR_Error(const char* aName, const char* aModelName)
{
  if (KR_Error::IsSuppressed())
    return;
  const int locCode = KR_Error::GetLastError();
  char locInfo[KR_Error::INFO_SIZE];
  KR_Error::GetInfo(locInfo, sizeof(locInfo));
  KC_String locMessage;
  FormatRenderError(locCode, locInfo, locMessage);
  const char* locName = aName ? aName : "";
  // A missing bone goes to the debug log only, while the other codes are logged as errors. The
  // model name is added where there is one.
  if (locCode == KR_Error::BONE_NOT_FOUND)
  {
    if (aModelName)
      KC_DEBUG("%s: %s KRB:%s", locName, locMessage.GetString(), aModelName);
    else
      KC_DEBUG("%s: %s", locName, locMessage.GetString());
  }
  else if (aModelName)
    KC_ERROR("%s: %s KRB:%s", locName, locMessage.GetString(), aModelName);
  else
    KC_ERROR("%s: %s", locName, locMessage.GetString());
}

// Sets aside an error that was already pending and starts from zero, so a code found by the
// destructor was raised during the scope's lifetime and can be reported under these names. Scopes
// can therefore be nested.
SY3D_RenderErrorScope::SY3D_RenderErrorScope(const char* aName, const char* aModelName) : mySavedErrorCode(0)
{
  mySavedErrorCode = KR_Error::GetLastError();
  if (mySavedErrorCode != 0)
  {
    char locInfo[KR_Error::INFO_SIZE];
    KR_Error::GetInfo(locInfo, sizeof(locInfo));
    // A text of 256 characters or more is not kept; the destructor then restores the code with an
    // empty text.
    if (strlen(locInfo) < 256)
      mySavedErrorText = locInfo;
  }
  // Names longer than their fields are cut without ending the program.
  if (aName)
    myName.Format("%s", aName);
  if (aModelName)
    myModelName.Format("%s", aModelName);
  // The reset has to come after the code and its text were copied, or the pending error would be
  // lost.
  KR_Error::SetKRenderError2(0, __FILE__, __LINE__);
}

SY3D_RenderErrorScope::~SY3D_RenderErrorScope()
{
  // The report has to run before the reset, because ReportKR_Error takes the code and text from
  // the renderer's current state. Without a world nothing is logged, but the earlier error is
  // still put back.
  if (KR_Error::GetLastError() != 0 && SY3D_World::GetInstance())
    SY3D_World::ReportKR_Error(myName, myModelName);
  KR_Error::SetKRenderError2(0, __FILE__, __LINE__);
  if (mySavedErrorCode != 0)
  {
    KR_Error::SetKRenderError2(mySavedErrorCode, __FILE__, __LINE__);
    // The saved text is an argument and not the format, so percent signs in it are not
    // interpreted.
    KR_Error::SetInfo("%s", mySavedErrorText.GetString());
  }
  myName.MakeEmpty();
  myModelName.MakeEmpty();
  mySavedErrorText.MakeEmpty();
}

// ---- Cell decals -------------------------------------------------------------------------------

void SY3D_World::RemoveCellDecals()
{
  // Needs the decal manager and the cell counts still in place: a grid of 8 by 4 cells clears the
  // ids 100000 to 100031. With no cells the loop does nothing.
  KR_DecalManager* locDecals = KR_DecalManager::GetInstance();
  if (!locDecals)
  {
    KC_ERROR("TECHTEAM: KR_DecalManager was destroyed too early!");
    return;
  }
  for (unsigned locIndex = 0; locIndex < myCellsX * myCellsZ; ++locIndex)
    locDecals->RemoveGroups(int(CELL_DECAL_BASE + locIndex));
}

// Gives the id under which RemoveCellDecals and UpdateCellDecalFade address the same cell, so cell
// 37 is 100037. Only the assert checks the range, so the position must lie inside the grid.
int SY3D_World::GetCellDecalId(const KC_Vector3f& aPosition) const
{
  const int cellIndex = GetCellIndex(aPosition);
  KC_ASSERT(cellIndex >= 0 && cellIndex < int(myCellsX * myCellsZ));
  return CELL_DECAL_BASE + cellIndex;
}

// Fades each cell's decals over the last 15 percent of the cull distance and passes on only the
// changes. With a distance of 200 the fade is 1 up to 170, 0.5 at 185, and close to 0 at 200.
void SY3D_World::UpdateCellDecalFade()
{
  if (!myCells)
    return;
  const float locD = myDecalGridCellCullDist;
  KR_DecalManager* locDecals = KR_DecalManager::GetInstance();
  for (unsigned locIndex = 0; locIndex < myCellsX * myCellsZ && int(locIndex) < myCellDecalFade.Count(); ++locIndex)
  {
    const SY3D_WorldCell& locCell = myCells[locIndex];
    const bool locVisible = locCell.myVisible && locCell.myCameraDistance <= locD;
    float locFade = 0.0f;
    if (locVisible)
    {
      if (locCell.myCameraDistance <= 0.85f * locD)
        locFade = 1.0f;
      else
      {
        locFade = 1.0f - (locCell.myCameraDistance - 0.85f * locD) / (locD - 0.85f * locD);
        // The lower bound keeps a visible cell apart from a hidden one, which has exactly 0.
        // Comparing the fade alone is then enough to notice that visibility changed.
        locFade = locFade < 0.0001f ? 0.0001f : (locFade > 1.0f ? 1.0f : locFade);
      }
    }
    if (locFade == myCellDecalFade[locIndex])
      continue;
    myCellDecalFade[locIndex] = locFade;
    if (locDecals)
      locDecals->SetGroupVisible(int(CELL_DECAL_BASE + locIndex), locVisible, locFade);
  }
}

bool SY3D_World::InitAutoProps(const void* someAutoPropData)
{
  // The previous props are deleted before the new data is looked at, so null data or a failed
  // creation leaves none. The result is true in those cases too; callers must test myAutoProps.
  // The untyped pointer has to refer to an AutoPropCreateData.
  delete myAutoProps;
  myAutoProps = nullptr;
  const AutoPropCreateData* locData = static_cast<const AutoPropCreateData*>(someAutoPropData);
  if (!locData)
  {
    KC_ERROR("REZUVID: InitAutoProp failed.  aCreationData == NULL");
    return true;
  }
  myAutoProps = AutoProp::Create(locData);
  if (myAutoProps)
    KC_DEBUG("InitAutoProp success!");
  else
    KC_ERROR("REZUVID: InitAutoProp failed.  SetFilename: '%s'  SetName: '%s'", locData->mySetFile.GetString(),
             locData->mySetName.GetString());
  return true;
}

bool SY3D_World::LoadGrassLayers(const KC_GrowingArray<ZA3D_GrassCreateData>& someLayers)
{
  // Existing grass is removed first, so an empty list just clears it. A layer that fails is logged
  // and the rest still load, with true returned either way.
  ZA3D_GrassManager::DestroyAll();
  for (const ZA3D_GrassCreateData& locLayer : someLayers)
    if (!ZA3D_GrassContainer::Create(&locLayer))
      KC_DEBUG("LoadGrassLayers(): Error loading grass (weightmap: %s)", locLayer.myPerMapWeightmap);
  return true;
}

bool SY3D_World::InitAndLoadSpeedTrees(const char* aForestFile)
{
  const SY3D_Render* locRender = SY3D_Render::GetInstance();
  // Missing renderer or missing options count as normal quality.
  const bool locVeryLow = locRender && locRender->GetOptions() && locRender->GetOptions()->myVeryLowQualityFlag.myValue;
  const bool locOk =
      ZA3D_SpeedTree::InitAndLoad(aForestFile, myMission, locVeryLow, KC_CommandLine::IsPresent("nospeedtrees"));
  // The forest pointer is refreshed whether or not loading succeeded. The region list is created
  // once, when there is a forest, and a later load keeps it.
  myTreeForest = ZA3D_SpeedTree::GetInstance();
  if (myTreeForest && !myTreeRegions)
    myTreeRegions = new SY3D_TreeRegionList();
  return locOk;
}
