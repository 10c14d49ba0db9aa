// The world's own terrain renderer: outside the editor (which brings its map
// editor) the world makes the map's terrain renderer from the compiled
// mission's map values and the game data's deployment masks, and loads it.
#include "sy3d_world.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kr_render.h"
#include "kr_texture.h"
#include "map_renderer.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_render.h"
#include "syco_directory.h"
#include "syco_missioninfo.h"
#include "zek.h"

#include <cstring>

namespace
{
  bool locIsFile(const char* aValue) { return aValue && aValue[0] && strcmp(aValue, "<empty>") != 0; }

  void locCopyFile(const Zek* aRecord, const char* aPath, KC_String& aTarget)
  {
    const char* locText = aRecord ? aRecord->GetMemberValue(aPath, 0) : nullptr;
    if (locIsFile(locText))
      aTarget = locText;
  }

  float locFloat(const Zek* aRecord, const char* aPath, float aDefault)
  {
    const char* locText = aRecord ? aRecord->GetMemberValue(aPath, 0) : nullptr;
    return locText ? KC_AtoF(locText) : aDefault;
  }

  // The texture streaming permission for the length of a load.
  class StreamingPermission
  {
  public:
    StreamingPermission() : myAllowedNow(KR_Texture::IsStreamingAllowedNow()) { KR_Texture::SetStreamingAllowedNow(true); }
    ~StreamingPermission() { KR_Texture::SetStreamingAllowedNow(myAllowedNow); }
    StreamingPermission(const StreamingPermission&) = delete;
    StreamingPermission& operator=(const StreamingPermission&) = delete;

  private:
    bool myAllowedNow;
  };

  // The megatexture tiles: a whole tile names its first texture, a tile with
  // sub-tiles each non-empty one of its four.
  void locFillTiles(const Zek* aTiles, MapRendererLoadSettings& s)
  {
    const int locCount = aTiles ? aTiles->GetNumMembers() : 0;
    for (int t = 0; t < locCount; ++t)
    {
      const Zek* locTile = aTiles->GetMember(unsigned(t));
      if (!locTile)
        continue;
      const bool locSplit = locTile->GetMemberValueInt("myIsTileWithSubTilesFlag", 0) > 0;
      static const char* const locTextures[4] = {"myTexture0", "myTexture1", "myTexture2", "myTexture3"};
      for (int k = 0; k < (locSplit ? 4 : 1); ++k)
      {
        const char* locName = locTile->GetMemberValue(locTextures[k], 0);
        if (locIsFile(locName))
          s.myMegaTextureTileNames.Add(KC_String(locName));
      }
      if (locSplit)
        s.myTilesWithSubTiles.Add(t);
    }
  }
}

void SY3D_World::FillMapRendererSettings(const Zek* aMapRoot, MapRendererLoadSettings& s)
{
  // The graphics options choose high or low end unless the command line does.
  const SY3D_Render* locRender = SY3D_Render::GetInstance();
  const SY3D_GfxOptions* locGfx = locRender ? locRender->GetOptions() : nullptr;
  s.myMode = locGfx && locGfx->myHighQualityTerrainFlag ? MapRenderer::MODE_HIGHEND : MapRenderer::MODE_LOWEND;
  if (KC_CommandLine::IsPresent("maphighend"))
    s.myMode = MapRenderer::MODE_HIGHEND;
  else if (KC_CommandLine::IsPresent("maplowend"))
    s.myMode = MapRenderer::MODE_LOWEND;
  s.myWreckDirectionsRequestedFlag = locGfx && locGfx->myCratersFlag;
  for (int i = 0; i < 3; ++i)
  {
    locCopyFile(aMapRoot, MapRendererLoadSettings::ourDetailTextureMembers[i], s.myDetailTextureFiles[i]);
    locCopyFile(aMapRoot, MapRendererLoadSettings::ourHighendDetailMapMembers[i], s.myHighendDetailMapFiles[i]);
  }
  locCopyFile(aMapRoot, "myDetailMapFile", s.myDetailMapFile);
  locCopyFile(aMapRoot, "myDetailMapFile2", s.myDetailMapFile2);
  locCopyFile(aMapRoot, "myGroundSpecWeightMap", s.mySpecularWeightMapFile);
  locCopyFile(aMapRoot, "myHeightmapLodsFile", s.myHeightmapLodFile);
  locCopyFile(aMapRoot, "myGroundLowResTextureFile", s.myLowResGroundTexture);
  locCopyFile(aMapRoot, "myHighendWreckTextureFile", s.myWreckTexture);
  locCopyFile(aMapRoot, "myHighendWreckObjectsTextureFile", s.myWreckObjectsTexture);
  s.myLowDetailMeshSurface = "INTERNAL_SOLID";
  for (int i = 0; i < 6; ++i)
    s.myDetailTileFactors[i] =
      locFloat(aMapRoot, MapRendererLoadSettings::ourTileFactorMembers[i], s.myDetailTileFactors[i]);
  for (int i = 0; i < 4; ++i)
    s.myDetail3Mappings[i] =
      int(locFloat(aMapRoot, MapRendererLoadSettings::ourDetail3MappingMembers[i], float(s.myDetail3Mappings[i])));
  s.myHighendSpecularExponent =
    locFloat(aMapRoot, "myEnvironment.myHighendSpecularExponent", s.myHighendSpecularExponent);
  locFillTiles(aMapRoot ? aMapRoot->GetMember("myMapTiles", 0) : nullptr, s);
  s.ReadGameData(SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr);
}

bool SY3D_World::CreateMapImplementation(int anArgument)
{
  SYCO_Map* locMap = GetGameMap();
  if (!locMap)
    return false;
  delete myMap;
  myMap = new SY3D_MapRenderer(locMap);
  const SY3D_GfxOptions* locGfx = SY3D_Render::GetInstance() ? SY3D_Render::GetInstance()->GetOptions() : nullptr;
  myMap->myVeryLowQualityFlag = locGfx && locGfx->myVeryLowQualityFlag;
  // The editor's map editor, or a terrain made before, is the current map;
  // without a compiled mission there is nothing to make one from, and the
  // device-less renderer has no programs to draw one with.
  if (Map::ourInstance || !myMission || !myMission->IsLoaded() || !KR_Render::GetInstance() ||
      KR_Render::ourRenderType == KR_Render::RENDERTYPE_DEVICELESS)
    return true;
  StreamingPermission locPermission;
  MapRendererLoadSettings locSettings;
  FillMapRendererSettings(myMission->GetMapRoot(), locSettings);
  const bool locLoaded = MapRenderer::Create(locSettings);
  if (!locLoaded)
  {
    // A renderer that did not load has nothing to draw: it is not kept.
    if (Map::ourInstance && Map::ourInstance == MapRenderer::GetInstance())
      Map::Destroy();
    KC_ERROR("TECHTEAM: SY3D_World::CreateMapImplementation(): the terrain renderer of the map did not load");
    return false;
  }
  myOwnTerrain = MapRenderer::GetInstance();
  MapRenderer::GetInstance()->myVeryLowQualityFlag = myMap->myVeryLowQualityFlag;
  return true;
}
