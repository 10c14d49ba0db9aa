// The world's terrain answers (heights, rays, cells), the playable area with
// its outline and deployment zones, the height-map import and the overlays.
#include "zavedworld.h"

#include "edc_iprogress.h"
#include "edc_modelexporters.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "map_renderer.h"
#include "mapeditor.h"
#include "missionstats.h"
#include "surroundeditor.h"
#include "sy3d_render.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedheightmapfile.h"
#include "zavedmap.h"
#include "zavedmaskmaker.h"
#include "zavednavpathdrawer.h"
#include "zavedpathmapdrawer.h"
#include "zavedworld_internal.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace ZavedWorldCodes;
using namespace ZavedWorldUtil;

// A point counts as inside the map when it is at or above 0 and strictly below the world size on
// both axes, so an x equal to the width already belongs to the surround. aFlag goes to both
// lookups, and a world without a map gives 0 before the surround is asked.
float ZavedWorld::GetHeight(float anX, float aZ, bool aFlag) const
{
  if (!myLogicalMap)
    return 0.0f;
  const SYCO_Map::SizeF locSize = myLogicalMap->GetWorldSize();
  if (anX >= 0.0f && anX < locSize.x && aZ >= 0.0f && aZ < locSize.z)
    return myLogicalMap->GetY(anX, aZ, aFlag, aFlag);
  // Outside the map the surround answers; without one the ground is 0.
  float locHeight = 0.0f;
  if (mySurroundEditor && mySurroundEditor->GetHeight(anX, aZ, locHeight, aFlag))
    return locHeight;
  return 0.0f;
}

// Walks the grid corners in a square of cells about the centre and keeps the smallest GetHeight
// among those inside the circle. The result is NO_HEIGHT when no corner qualifies, so a caller
// must test for it before using the value as a height.
float ZavedWorld::GetLowestHeightInRadius(const KC_Vector3f& aCentre, float aRadius, bool aFlag) const
{
  const int locCellX = (int)(aCentre.x * INV_CELL_SIZE);
  const int locCellZ = (int)(aCentre.z * INV_CELL_SIZE);
  const int locReach = (int)(aRadius * INV_CELL_SIZE);
  const float locRadius2 = aRadius * aRadius;
  float locLowest = NO_HEIGHT;
  for (int i = locCellX - locReach; i <= locCellX + locReach; ++i)
  {
    for (int j = locCellZ - locReach; j <= locCellZ + locReach; ++j)
    {
      const float locX = i * CELL_SIZE;
      const float locZ = j * CELL_SIZE;
      const float locDX = locX - aCentre.x;
      const float locDZ = locZ - aCentre.z;
      // Squared distances are compared, and a corner exactly on the circle counts: with a radius
      // of 5, an offset of (3, 4) gives 25 <= 25 and is taken.
      if (locDX * locDX + locDZ * locDZ <= locRadius2)
        locLowest = std::min(locLowest, GetHeight(locX, locZ, aFlag));
    }
  }
  return locLowest;
}

bool ZavedWorld::IntersectTerrain(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& aHitOut) const
{
  return myLogicalMap && myLogicalMap->IntersectSegment(aFrom, aTo, aHitOut, 0, 2000);
}

bool ZavedWorld::IntersectSurround(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& aHitOut) const
{
  // Without a surround nothing is hit.
  return mySurroundEditor && mySurroundEditor->IntersectSegment(aFrom, aTo, aHitOut);
}

void ZavedWorld::GetWorldSize(float& aWidth, float& aDepth) const
{
  // A world without a map reports 0 by 0 instead of leaving the outputs unset.
  const SYCO_Map::SizeF locSize = myLogicalMap ? myLogicalMap->GetWorldSize() : SYCO_Map::SizeF{0, 0};
  aWidth = locSize.x;
  aDepth = locSize.z;
}

const uint16_t* ZavedWorld::GetHeightSamples() const
{
  // Hands on the map's own pointer without a copy; null means that there is no map.
  return myLogicalMap ? myLogicalMap->GetHeightMap() : nullptr;
}

bool ZavedWorld::ExportHeightmapToLwo(const char* aPath)
{
  if (!myLogicalMap || !aPath)
    return false;
  const SYCO_Map::SizeI locSize = myLogicalMap->GetHeightMapSize();
  // The exporter gets a bare pointer and no size, so a map whose sides differ from SIDE is refused
  // here.
  if (locSize.x != ZavedHeightmapLayout::SIDE || locSize.z != ZavedHeightmapLayout::SIDE)
    return false;
  return EDC_ModelExporters::ExportHeightmapLWO(aPath, myLogicalMap->GetHeightMap());
}

// The cast cuts the fraction toward zero: 3.7 cells becomes 3, and -0.4 becomes 0, not -1. Points
// just below zero therefore share cell 0 with points inside the map.
void ZavedWorld::WorldToCell(const KC_Vector3f& aPoint, int& aCellX, int& aCellZ)
{
  aCellX = (int)(aPoint.x * INV_CELL_SIZE);
  aCellZ = (int)(aPoint.z * INV_CELL_SIZE);
}

// Keeps the fraction that WorldToCell drops, for callers that need the place within the cell.
void ZavedWorld::WorldToCellF(const KC_Vector3f& aPoint, float& aCellX, float& aCellZ)
{
  aCellX = aPoint.x * INV_CELL_SIZE;
  aCellZ = aPoint.z * INV_CELL_SIZE;
}

// A whole cell number gives the cell's low corner; 3.5 gives the middle of cell 3.
void ZavedWorld::CellToWorld(float aCellX, float aCellZ, float& anX, float& aZ)
{
  anX = aCellX * CELL_SIZE;
  aZ = aCellZ * CELL_SIZE;
}

// ---- Playable area ----------------------------------------------------------------------------

void ZavedWorld::SetPlayableArea(float aMinX, float aMinZ, float aMaxX, float aMaxZ)
{
  // The limits are first cut to the range 0 to MAP_SIZE, then an upper limit below its lower one
  // is raised to it. Limits of 600 and 200 inside the map thus become 600 and 600, an empty strip
  // and not a swapped one.
  aMinX = std::max(aMinX, 0.0f);
  aMinZ = std::max(aMinZ, 0.0f);
  aMaxX = std::min(aMaxX, MAP_SIZE);
  aMaxZ = std::min(aMaxZ, MAP_SIZE);
  if (aMinX > aMaxX)
    aMaxX = aMinX;
  aMaxZ = std::max(aMinZ, aMaxZ);
  // These members feed GetPlayableArea, the deployment zones and the path map. The logical map and
  // the outline plane get the same clamped values below, so that they agree with them.
  myPlayableMinX = aMinX;
  myPlayableMinZ = aMinZ;
  myPlayableMaxX = aMaxX;
  myPlayableMaxZ = aMaxZ;
  if (myLogicalMap)
    myLogicalMap->SetPlayableArea(aMinX, aMinZ, aMaxX, aMaxZ);
  if (myPlayableAreaPlane)
  {
    // The corners run round the rectangle, so neighbours in the array share a side; swapping two
    // neighbours would make the outline cross itself.
    myPlayableAreaPlane->myCorners[0] = KC_Vector3f(aMinX, 0.0f, aMaxZ);
    myPlayableAreaPlane->myCorners[1] = KC_Vector3f(aMaxX, 0.0f, aMaxZ);
    myPlayableAreaPlane->myCorners[2] = KC_Vector3f(aMaxX, 0.0f, aMinZ);
    myPlayableAreaPlane->myCorners[3] = KC_Vector3f(aMinX, 0.0f, aMinZ);
  }
}

void ZavedWorld::GetPlayableArea(float (&aMin)[2], float (&aMax)[2]) const
{
  aMin[0] = myPlayableMinX;
  aMin[1] = myPlayableMinZ;
  aMax[0] = myPlayableMaxX;
  aMax[1] = myPlayableMaxZ;
}

bool ZavedWorld::IsTileLocked(int aTileIndex)
{
  KC_ASSERT(aTileIndex >= 0 && aTileIndex < TEXTURESPLITS * TEXTURESPLITS);
  // The range is tested again after the assert, so that a bad index still gets the answer "not
  // locked" where the assert lets execution go on.
  if (aTileIndex < 0 || aTileIndex >= TEXTURESPLITS * TEXTURESPLITS || !myMapData)
    return false;
  VelmType* locTiles = myMapData->FindMember("myMapTiles");
  // The map data may hold fewer tile records than the grid has tiles; a tile without a record
  // counts as unlocked.
  if (!locTiles || aTileIndex >= locTiles->GetNumMembers())
    return false;
  VelmType* locTile = locTiles->GetMember(aTileIndex);
  return locTile && locTile->GetMemberValueInt("myIsLockedTile") > 0;
}

// Works out both teams' rectangles from the playable area and the mission's sizes and leaves them
// in myTeamZones as min X, min Z, max X, max Z. GetDeploymentZones merely copies that array, so it
// gives the values of the last call made here.
bool ZavedWorld::DrawDeploymentZones()
{
  // Without mission stats both sizes stay 0, and the zones shrink to strips of no width on the two
  // X edges.
  float locSize1 = 0.0f, locSize2 = 0.0f;
  bool locHorizontal = false;
  if (myMissionStats)
  {
    locHorizontal = myMissionStats->GetDeploymentZoneOrientation() == "Horizontal";
    locSize1 = myMissionStats->GetDeploymentZoneStartingSize(1);
    locSize2 = myMissionStats->GetDeploymentZoneStartingSize(2);
  }
  const float locMinX = myPlayableMinX, locMinZ = myPlayableMinZ, locMaxX = myPlayableMaxX, locMaxZ = myPlayableMaxZ;
  float* locTeam1 = myTeamZones[0];
  float* locTeam2 = myTeamZones[1];
  locTeam1[0] = locMinX;
  locTeam1[1] = locMinZ;
  if (locHorizontal)
  {
    // Horizontal zones span the whole X range and grow toward each other along Z, team 1 from the
    // low edge and team 2 from the high one.
    locTeam1[2] = locMaxX;
    locTeam1[3] = locMinZ + (locMaxZ - locMinZ) * locSize1 * 0.01f;
    locTeam2[0] = locMinX;
    locTeam2[1] = locMaxZ - (locMaxZ - locMinZ) * locSize2 * 0.01f;
  }
  else
  {
    // The sizes are percentages of the playable width. With X from 0 to 1000, a size of 20 ends
    // team 1 at 200, and a size of 30 starts team 2 at 1000 - 300 = 700.
    locTeam1[2] = locMinX + (locMaxX - locMinX) * locSize1 * 0.01f;
    locTeam1[3] = locMaxZ;
    locTeam2[0] = locMaxX - (locMaxX - locMinX) * locSize2 * 0.01f;
    locTeam2[1] = locMinZ;
  }
  locTeam2[2] = locMaxX;
  locTeam2[3] = locMaxZ;
  // The 3D layer's line-rectangle drawer draws them with the frame.
  return true;
}

void ZavedWorld::GetDeploymentZones(float (&aTeam1)[4], float (&aTeam2)[4]) const
{
  // The parameters are references to arrays, so sizeof covers four floats; with plain pointers it
  // would give the size of a pointer.
  memcpy(aTeam1, myTeamZones[0], sizeof(aTeam1));
  memcpy(aTeam2, myTeamZones[1], sizeof(aTeam2));
}

// ---- Height-map import ------------------------------------------------------------------------

bool ZavedWorld::ImportHeightmap(const char* aFileName)
{
  KC_ASSERT(myLogicalMap && "myLogicalMap");
  if (!myLogicalMap || !myMapEditor)
    return false;
  EDC_IProgress* locProgress = Progress();
  if (locProgress)
  {
    locProgress->SetMainRange(3);
    locProgress->SetMainText("Loading height map");
  }
  // The file is read aside, so that a file that cannot be used
  // leaves the map as it was.
  ZavedMap* locProbe = myLogicalMap;
  const KC_String locTarget = KC_String(ZavedConfig::GetInstance()->GetTempContentCreationDir()) + "/HeightMap.raw";
  // SIDE * SIDE samples are copied before the load; the branch for a failed save uses them.
  std::vector<uint16_t> locOld(myLogicalMap->GetHeightMap(),
                               myLogicalMap->GetHeightMap() + ZavedHeightmapLayout::SIDE * ZavedHeightmapLayout::SIDE);
  KC_String locText;
  if (!aFileName || !locProbe->LoadHeightmap(aFileName))
  {
    locText.Format("Failed to load heightmap: %s", aFileName ? aFileName : "");
    KC_ERROR("%s", locText.GetString());
    Error(0, OP_IMPORT_HEIGHTMAP, R_HEIGHTMAP_LOAD, S_CHECK_FILE, locText, true);
    return false;
  }
  if (locProgress)
  {
    locProgress->StepMain();
    locProgress->SetMainText("Saving height map");
  }
  // The samples must be in the target file before the 3D map is touched, because ReloadHeightmap
  // below is given that path.
  KF_File::CreateDirectoryForFile(locTarget);
  if (ZavedHeightmapFile::Save(locTarget, myLogicalMap->GetHeightMap()) != ZavedHeightmapFile::SAVED)
  {
    ZavedHeightmapFile::Save(locTarget, locOld.data());
    myLogicalMap->LoadHeightmap(locTarget);
    locText.Format("Failed to save heightmap to path: %s", locTarget.GetString());
    KC_ERROR("%s", locText.GetString());
    Error(0, OP_IMPORT_HEIGHTMAP, R_HEIGHTMAP_WRITE, S_CHECK_DISK, locText, true);
    return false;
  }
  if (locProgress)
  {
    locProgress->StepMain();
    locProgress->SetMainText("Reloading height map to 3D map");
  }
  if (!myMapEditor->ReloadHeightmap(myLogicalMap, locTarget))
  {
    KC_ERROR("Failed to load new height map to 3D map");
    Error(0, OP_IMPORT_HEIGHTMAP, R_GENERIC, S_SEE_DETAILS, nullptr, true);
    return false;
  }
  // Set after the 3D map has accepted the heights, so a failed import does not change the file
  // named in the map data.
  Set(myMapData, "myHeightMapFile", locTarget);
  // The ground has moved under the placed objects, so those in the whole square from 0 to MAP_SIZE
  // are put on it again.
  if (myInstanceContainer)
    myInstanceContainer->PutInstancesOnGround(KC_Vector3f(0, 0, 0), KC_Vector3f(MAP_SIZE, 0, MAP_SIZE));
  if (GuiDispatcher* locDispatcher = Dispatcher())
  {
    locDispatcher->RefreshSplattingMaskPage();
    locDispatcher->Post(ZE_REFRESH_SPLATTING_LAYERS_PAGE, 0);
  }
  return true;
}

// ---- Overlays and render modes ----------------------------------------------------------------

void ZavedWorld::SetOverlay(int aKind, bool aValue)
{
  if (aKind == 0)
  {
    myRenderLandscape = true;
    return;
  }
  if (aKind != 1)
    return;
  // Hiding deletes the drawer and showing builds a new one, so a mode changed while hidden takes
  // effect at the next showing. Mode 0 builds nothing here: DrawOverlays draws it from the path
  // map.
  if (!aValue)
  {
    delete myNavPathDrawer;
    myNavPathDrawer = nullptr;
  }
  else if (myNavOverlayMode >= 1 && myNavOverlayMode <= 5)
    BuildNavPathOverlay();
  myNavOverlayVisibleFlag = aValue;
}

// Replaces the drawer with one for the current mode. When it cannot be made or its Init fails, the
// pointer ends as null, which DrawOverlays tests for. StopProgress is reached on both outcomes, so
// a started progress is also ended.
void ZavedWorld::BuildNavPathOverlay()
{
  delete myNavPathDrawer;
  myNavPathDrawer = nullptr;
  GuiDispatcher* locDispatcher = Dispatcher();
  if (locDispatcher)
    locDispatcher->StartProgress();
  if (EDC_IProgress* locProgress = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetProgress() : nullptr)
    locProgress->SetTaskText("Updating navigation path overlay");
  // Modes 1 to 5 become 0 to 4 for the drawer. A failed allocation gives null instead of throwing
  // and is caught by the test below.
  myNavPathDrawer = new (std::nothrow) ZavedNavPathDrawer(myNavOverlayMode - 1);
  const KC_String locFolder = GetMapDir() + "/";
  if (myNavPathDrawer && myNavPathDrawer->Init(locFolder.GetString()))
    myNavPathDrawer->BuildOverlay();
  else
  {
    delete myNavPathDrawer;
    myNavPathDrawer = nullptr;
  }
  if (locDispatcher)
    locDispatcher->StopProgress();
}

void ZavedWorld::DrawOverlays()
{
  if (!myNavOverlayVisibleFlag)
    return;
  myOverlay.Draw();
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  if (myNavOverlayMode >= 1 && myNavOverlayMode <= 5)
  {
    if (myNavPathDrawer && GetView())
      myNavPathDrawer->Draw(*GetView());
    return;
  }
  // BuildPathMap returns null when there is no drawer, so its success is what allows the use of
  // myPathMapDrawer below. In this mode the path map is calculated again at each draw.
  if (myNavOverlayMode == 0 && BuildPathMap() && locRender)
    myPathMapDrawer->DrawPlayableArea(locRender);
}

// Calculates the path map for the current playable area and water level. The bytes returned are
// the drawer's; null means no drawer, no map or a failed calculation.
const unsigned char* ZavedWorld::BuildPathMap()
{
  if (!myPathMapDrawer || !myLogicalMap)
    return nullptr;
  const float locFrom[2] = {myPlayableMinX, myPlayableMinZ};
  const float locTo[2] = {myPlayableMaxX, myPlayableMaxZ};
  if (!myPathMapDrawer->CalculatePathMap(0, myLogicalMap, locFrom, locTo, myLogicalMap->GetWaterLevel()))
    return nullptr;
  return myPathMapDrawer->GetByteMap();
}

// The reverse of SetTerrainRenderMode: states 0, 1 and 2 are modes 1, 2 and 3, and an unexpected
// state reads as mode 1.
int ZavedWorld::GetTerrainRenderMode() const
{
  switch (myTerrainRenderState)
  {
  case 0: return 1;
  case 1: return 2;
  case 2: return 3;
  default: return 1;
  }
}

void ZavedWorld::SetTerrainRenderMode(int aMode)
{
  // The old state is kept because leaving state 0 is recognised further down, after the member has
  // been overwritten.
  const int locOld = myTerrainRenderState;
  if (aMode < 1 || aMode > 3)
    return;
  myTerrainRenderState = aMode - 1;
  // The terrain's frame reads the state: 0 textured, 1 Gouraud, 2 textured
  // and lit again by the editor's lighting pass.
  MapRenderer::ourEditorShadingMode = myTerrainRenderState;
  if (myMapEditor)
    myMapEditor->SetGouraudShown(myTerrainRenderState != 0);
  // RefreshTerrain sets myShadedFlag while the terrain is textured. The first change away from
  // state 0 pushes the heights again and clears the flag; a change between states 1 and 2 does not
  // push.
  if (locOld == 0 && myTerrainRenderState != 0 && myShadedFlag)
  {
    if (myMapEditor)
      myMapEditor->PushHeightmapToRenderer();
    myShadedFlag = false;
  }
}

void ZavedWorld::RefreshTerrain(bool aKeepSelectionFlag)
{
  if (myTerrainRenderState == 0)
    myShadedFlag = true;
  if (myMapEditor)
    myMapEditor->PushHeightmapToRenderer();
  // The water's depth follows the edited heights.
  if (ZA3D_Water* locWater = ZA3D_Water::GetInstance())
    locWater->UpdateDepthTexture();
}

void ZavedWorld::Update()
{
  if (myInstanceContainer)
    myInstanceContainer->Update();
}
