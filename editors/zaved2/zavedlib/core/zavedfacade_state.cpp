// The facade's shared editing state: selected, hovered and marked objects per
// kind, terrain shading and overlays, the marks on the ground texture tiles
// and the mask brush.
#include "zavedfacade.h"

#include "guidispatcher.h"
#include "kc_assert.h"
#include "map_renderer.h"
#include "moodeditor.h"
#include "road.h"
#include "roadeditor.h"
#include "zavedworld.h"
#include "zavedmaskmaker.h"
#include "zavedrender.h"

#include <cmath>

namespace
{
  // The road, when the road editor of the open map still holds it: a road
  // the editor removed is only forgotten, never touched.
  Road* locLiveRoad(ZavedWorld* aWorld, void* anObject)
  {
    // The object is only compared by address with the roads the editor lists, so a pointer to a
    // deleted road can be passed in.
    RoadEditor* locRoads = aWorld && aWorld->HasRoadEditor() ? aWorld->GetRoadEditor() : nullptr;
    for (int i = 0; locRoads && anObject && i < locRoads->GetNumRoads(); ++i)
      if (locRoads->GetRoad(i) == anObject)
        return locRoads->GetRoad(i);
    return nullptr;
  }
}

// Maps a kind to its list, the one place that ties the two together for selecting and deselecting.
// A kind without a list gives null, which callers must check.
KC_GrowingArray<void*>* ZavedFacade::SelectedList(ZavedObjectType aKind)
{
  switch (aKind)
  {
  case OBJECT_INSTANCE_COLLECTION: return &mySelectedCollections;
  case OBJECT_PROP_ADDON: return &mySelectedPropAddOns;
  case OBJECT_WIRE: return &mySelectedWires;
  case OBJECT_ROAD: return &mySelectedRoads;
  case OBJECT_ROAD_INTERSECTION: return &mySelectedIntersections;
  case OBJECT_TERRAIN_EXTENSION: return &mySelectedTerrainExtensions;
  default: return nullptr;
  }
}

// Roads, intersections and terrain extensions have no hover list, so AddHighlight passes over
// them.
KC_GrowingArray<void*>* ZavedFacade::HighlightList(ZavedObjectType aKind)
{
  switch (aKind)
  {
  case OBJECT_INSTANCE_COLLECTION: return &myHoveredCollections;
  case OBJECT_PROP_ADDON: return &myHoveredPropAddOns;
  case OBJECT_WIRE: return &myHoveredWires;
  default: return nullptr;
  }
}

const KC_GrowingArray<void*>& ZavedFacade::GetSelected(ZavedObjectType aKind) const
{
  KC_ASSERT_TEXT(aKind != OBJECT_ALL, "aZavedObjectType != ZavedObjectType::OBJECT_ALL");
  KC_GrowingArray<void*>* locList = const_cast<ZavedFacade*>(this)->SelectedList(aKind);
  // The return type needs some list, so an unknown kind gets the collections. Callers must not
  // take the result as proof that the kind is known.
  return locList ? *locList : mySelectedCollections;
}

const KC_GrowingArray<void*>& ZavedFacade::GetHighlighted(ZavedObjectType aKind) const
{
  KC_GrowingArray<void*>* locList = const_cast<ZavedFacade*>(this)->HighlightList(aKind);
  return locList ? *locList : myHoveredCollections;
}

// False for a kind without a list. The object is only looked up by address and never read.
bool ZavedFacade::IsObjectSelected(void* anObject, ZavedObjectType aKind) const
{
  KC_ASSERT_TEXT(aKind != OBJECT_ALL, "aZavedObjectType != ZavedObjectType::OBJECT_ALL");
  const KC_GrowingArray<void*>* locList = const_cast<ZavedFacade*>(this)->SelectedList(aKind);
  return locList && locList->Find(anObject) >= 0;
}

// The focus is the last collection in the selection list, or null when the list is empty. It has
// to be called after the list has changed, not before.
void ZavedFacade::UpdateFocusCollection()
{
  myFocusCollection = mySelectedCollections.Count() ? mySelectedCollections[mySelectedCollections.Count() - 1] : nullptr;
  if (myFocusCollection)
    myDispatcher->NotifyInstanceCollectionSelected(myFocusCollection);
  else
    myDispatcher->NotifyInstanceSelectionCleared();
}

void ZavedFacade::SelectObject(void* anObject, ZavedObjectType aKind)
{
  KC_ASSERT_TEXT(aKind != OBJECT_ALL, "aZavedObjectType != ZavedObjectType::OBJECT_ALL");
  KC_GrowingArray<void*>* locList = SelectedList(aKind);
  // The object is added inside this test, so it must stay last: a null, unknown or already
  // selected object returns before the list changes and sends no notice.
  if (!anObject || !locList || locList->Find(anObject) >= 0 || !locList->Add(anObject))
    return;
  switch (aKind)
  {
  case OBJECT_INSTANCE_COLLECTION:
    UpdateFocusCollection();
    myDispatcher->NotifyInstanceCollectionSelected(anObject);
    break;
  case OBJECT_PROP_ADDON: myDispatcher->NotifyPropAddOnSelected(anObject); break;
  case OBJECT_WIRE:
    // The mark on the wire lives in the world, so it is set here and has to be taken off again by
    // DeselectObject or ClearSelection.
    if (ZavedWorld* locWorld = GetOpenWorld())
      locWorld->MarkWire(static_cast<ZavedCable*>(anObject));
    myDispatcher->NotifyWireSelected(anObject);
    break;
  case OBJECT_ROAD:
    // The road marks itself and its waypoint under the pointer, and tells the GUI.
    if (Road* locRoad = locLiveRoad(GetOpenWorld(), anObject))
      locRoad->SetSelected(true);
    else
      myDispatcher->NotifyRoadSelected(anObject);
    break;
  case OBJECT_ROAD_INTERSECTION: myDispatcher->NotifyIntersectionSelected(anObject); break;
  case OBJECT_TERRAIN_EXTENSION: myDispatcher->NotifyTerrainExtensionSelected(anObject); break;
  default: break;
  }
}

// Undoes SelectObject for one object, and does nothing if it is not selected.
void ZavedFacade::DeselectObject(void* anObject, ZavedObjectType aKind)
{
  KC_ASSERT_TEXT(aKind != OBJECT_ALL, "aZavedObjectType != ZavedObjectType::OBJECT_ALL");
  KC_GrowingArray<void*>* locList = SelectedList(aKind);
  const int locIndex = locList ? locList->Find(anObject) : -1;
  if (locIndex < 0)
    return;
  locList->RemoveAtIndex(locIndex);
  // The removed collection may have been the focus, so the focus is worked out again from what
  // remains.
  if (aKind == OBJECT_INSTANCE_COLLECTION)
    UpdateFocusCollection();
  if (aKind == OBJECT_ROAD)
    if (Road* locRoad = locLiveRoad(GetOpenWorld(), anObject))
      locRoad->SetSelected(false);
  if (aKind == OBJECT_WIRE)
    if (ZavedWorld* locWorld = GetOpenWorld())
      locWorld->UnmarkWire(static_cast<ZavedCable*>(anObject));
}

// Empties one kind, or each of them for OBJECT_ALL. The GUI is told even when a list was already
// empty.
void ZavedFacade::ClearSelection(ZavedObjectType aKind)
{
  const bool locAll = aKind == OBJECT_ALL;
  if (locAll || aKind == OBJECT_INSTANCE_COLLECTION)
  {
    mySelectedCollections.RemoveAll();
    myFocusCollection = nullptr;
    myDispatcher->NotifyInstanceSelectionCleared();
  }
  if (locAll || aKind == OBJECT_PROP_ADDON)
  {
    mySelectedPropAddOns.RemoveAll();
    myDispatcher->NotifyPropAddOnSelectionCleared();
  }
  if (locAll || aKind == OBJECT_WIRE)
  {
    // The marks come off before the list is emptied, since the list is the only record here of
    // which wires carry one.
    for (int i = 0; GetOpenWorld() && i < mySelectedWires.Count(); ++i)
      GetOpenWorld()->UnmarkWire(static_cast<ZavedCable*>(mySelectedWires[i]));
    mySelectedWires.RemoveAll();
    myDispatcher->NotifyWireSelected(nullptr);
  }
  if (locAll || aKind == OBJECT_ROAD)
  {
    // Roads the editor no longer holds are skipped, but their entries still go with the list
    // below.
    for (int i = 0; i < mySelectedRoads.Count(); ++i)
      if (Road* locRoad = locLiveRoad(GetOpenWorld(), mySelectedRoads[i]))
        locRoad->SetSelected(false);
    mySelectedRoads.RemoveAll();
    myDispatcher->NotifyRoadSelected(nullptr);
  }
  if (locAll || aKind == OBJECT_TERRAIN_EXTENSION)
  {
    mySelectedTerrainExtensions.RemoveAll();
    myDispatcher->NotifyTerrainExtensionSelected(nullptr);
  }
  if (locAll || aKind == OBJECT_ROAD_INTERSECTION)
  {
    mySelectedIntersections.RemoveAll();
    myDispatcher->NotifyIntersectionSelected(nullptr);
  }
}

void ZavedFacade::AddHighlight(void* anObject, ZavedObjectType aKind)
{
  KC_GrowingArray<void*>* locList = HighlightList(aKind);
  // Each object is held once, so adding it again while the pointer rests has no effect.
  if (anObject && locList && locList->Find(anObject) < 0)
    locList->Add(anObject);
}

void ZavedFacade::ClearHighlights(ZavedObjectType aKind)
{
  if (aKind == OBJECT_INSTANCE_COLLECTION || aKind == OBJECT_ALL)
    myHoveredCollections.RemoveAll();
  if (aKind == OBJECT_WIRE || aKind == OBJECT_ALL)
    myHoveredWires.RemoveAll();
  if (aKind == OBJECT_PROP_ADDON || aKind == OBJECT_ALL)
    myHoveredPropAddOns.RemoveAll();
}

// Marks exist for collections only; another kind leaves them untouched.
void ZavedFacade::ClearMarks(ZavedObjectType aKind)
{
  if (aKind == OBJECT_INSTANCE_COLLECTION || aKind == OBJECT_ALL)
    myMarkedCollections.RemoveAll();
}

// Drops the candidates with everything drawn from them. The empty list makes the next
// CollectPickCandidates gather anew, and index 0 starts the click order again at the first
// candidate.
void ZavedFacade::ClearHoverState()
{
  myPickCandidateIndex = 0;
  myPickCandidates.RemoveAll();
  ClearHighlights(OBJECT_ALL);
  ClearMarks(OBJECT_ALL);
}

// Takes down everything tied to the open map, in an order that matters: what uses the world goes
// before the renderer drops it.
void ZavedFacade::ResetEditingState()
{
  DestroyTools();
  // The preview is the open world's: it goes before the world.
  ClearPlacementCollection();
  // The mood editor lets go of the map before its world goes.
  if (MoodEditor::HasInstance())
    MoodEditor::GetInstance()->SetWorld(nullptr);
  if (myRenderer)
    myRenderer->DropWorld();
  myMapOpenFlag = false;
  myFocusCollection = nullptr;
  // The lists are emptied directly and not through ClearSelection, which would reach into the
  // world and its roads to remove marks. The GUI therefore gets no selection notice from these
  // lines.
  mySelectedCollections.RemoveAll();
  mySelectedPropAddOns.RemoveAll();
  mySelectedWires.RemoveAll();
  mySelectedRoads.RemoveAll();
  mySelectedIntersections.RemoveAll();
  mySelectedTerrainExtensions.RemoveAll();
  ClearHoverState();
}

void ZavedFacade::ToggleTerrainShade(int aTerrainOverlayMode)
{
  KC_ASSERT_TEXT(aTerrainOverlayMode >= TERRAIN_TEXTURE_SHADE && aTerrainOverlayMode <= TERRAIN_GOURAUD_SHADE,
                 "aTerrainOverlayMode >= TERRAIN_TEXTURE_SHADE && aTerrainOverlayMode <= TERRAIN_GOURAUD_SHADE");
  if (aTerrainOverlayMode < TERRAIN_TEXTURE_SHADE || aTerrainOverlayMode > TERRAIN_GOURAUD_SHADE)
    return;
  // The modes start at 1 and the flags at 0, hence the subtraction.
  bool& locFlag = myTerrainShadeFlags[aTerrainOverlayMode - 1];
  locFlag = !locFlag;
  // One of the two shadings is always on.
  if (!myTerrainShadeFlags[0] && !myTerrainShadeFlags[1])
    myTerrainShadeFlags[0] = true;
  // The two flags combine as bits: texture alone gives 1, Gouraud alone 2, both 3.
  myTerrainShadeMode = (myTerrainShadeFlags[0] ? TERRAIN_TEXTURE_SHADE : 0) |
                       (myTerrainShadeFlags[1] ? TERRAIN_GOURAUD_SHADE : 0);
  // The world's terrain render mode takes the same numbers (1, 2, 3).
  if (ZavedWorld* locWorld = GetOpenWorld())
    locWorld->SetTerrainRenderMode(myTerrainShadeMode);
  myDispatcher->NotifyTerrainShadeChanged();
}

void ZavedFacade::ToggleTerrainOverlay(int aTerrainOverlayMode)
{
  KC_ASSERT_TEXT(aTerrainOverlayMode >= TERRAIN_OVERLAY_WIREFRAME && aTerrainOverlayMode < NUM_TERRAIN_OVERLAY_MODES,
                 "aTerrainOverlayMode >= TERRAIN_OVERLAY_WIREFRAME && aTerrainOverlayMode < NUM_TERRAIN_OVERLAY_MODES");
  if (aTerrainOverlayMode < TERRAIN_OVERLAY_WIREFRAME || aTerrainOverlayMode >= NUM_TERRAIN_OVERLAY_MODES)
    return;
  // Unlike the shades, the overlays are independent of each other and may all be off. The mode is
  // the index itself.
  myTerrainOverlayFlags[aTerrainOverlayMode] = !myTerrainOverlayFlags[aTerrainOverlayMode];
  // The wireframe goes to the terrain's renderer; the world keeps the path map.
  if (aTerrainOverlayMode == TERRAIN_OVERLAY_WIREFRAME)
    MapRenderer::ourWireframeOverlay = myTerrainOverlayFlags[aTerrainOverlayMode];
  if (ZavedWorld* locWorld = GetOpenWorld())
    locWorld->SetOverlay(aTerrainOverlayMode, myTerrainOverlayFlags[aTerrainOverlayMode]);
  myDispatcher->NotifyTerrainOverlayChanged();
}

bool ZavedFacade::IsTerrainOverlayOn(int anIndex) const
{
  // The range is checked before the array is read, so an index outside it is simply off.
  return anIndex >= 0 && anIndex < NUM_TERRAIN_OVERLAY_MODES && myTerrainOverlayFlags[anIndex];
}

namespace
{
  // The rectangle with its bounds in order and inside the grid.
  ZavedTileRect Normalised(const ZavedTileRect& aRect)
  {
    auto locClamp = [](int aValue) {
      // The row length itself is allowed, because right and top are exclusive bounds; clamping one
      // lower would cut off the last column or row.
      return aValue < 0 ? 0 : (aValue > ZavedFacade::NBR_TEXTURE_TILES_PER_ROW ? ZavedFacade::NBR_TEXTURE_TILES_PER_ROW
                                                                                : aValue);
    };
    ZavedTileRect r;
    // Left 5 and right 2 become left 2 and right 5, which covers the columns 2, 3 and 4.
    r.left = locClamp(aRect.left < aRect.right ? aRect.left : aRect.right);
    r.right = locClamp(aRect.left < aRect.right ? aRect.right : aRect.left);
    r.bottom = locClamp(aRect.bottom < aRect.top ? aRect.bottom : aRect.top);
    r.top = locClamp(aRect.bottom < aRect.top ? aRect.top : aRect.bottom);
    return r;
  }
}

// A rectangle with equal bounds, or one wholly off the grid, covers no tiles and changes nothing.
void ZavedFacade::SetTiles(const ZavedTileRect& aRect, bool aValue)
{
  const ZavedTileRect r = Normalised(aRect);
  for (int x = r.left; x < r.right; ++x)
    for (int y = r.bottom; y < r.top; ++y)
      myTileFlags[x * NBR_TEXTURE_TILES_PER_ROW + y] = aValue;
}

// Each tile flips on its own, so a partly marked rectangle comes out inverted, and the same call
// again restores it.
void ZavedFacade::ToggleTiles(const ZavedTileRect& aRect)
{
  const ZavedTileRect r = Normalised(aRect);
  for (int x = r.left; x < r.right; ++x)
    for (int y = r.bottom; y < r.top; ++y)
      myTileFlags[x * NBR_TEXTURE_TILES_PER_ROW + y] = !myTileFlags[x * NBR_TEXTURE_TILES_PER_ROW + y];
}

void ZavedFacade::MarkOnlyTiles(const ZavedTileRect& aRect)
{
  for (bool& locFlag : myTileFlags)
    locFlag = false;
  MarkTiles(aRect);
}

// Gives the smallest rectangle around the marked tiles, which may also contain unmarked ones.
// Tiles (2, 3) and (4, 1) give left 2, bottom 1, right 5 and top 4.
void ZavedFacade::GetMarkedTilesRectangle(ZavedTileRect& anOut) const
{
  // The bounds start inside out, so the first marked tile replaces all four.
  int locLeft = NBR_TEXTURE_TILES_PER_ROW, locBottom = NBR_TEXTURE_TILES_PER_ROW, locRight = 0, locTop = 0;
  for (int x = 0; x < NBR_TEXTURE_TILES_PER_ROW; ++x)
    for (int y = 0; y < NBR_TEXTURE_TILES_PER_ROW; ++y)
      if (myTileFlags[x * NBR_TEXTURE_TILES_PER_ROW + y])
      {
        locLeft = x < locLeft ? x : locLeft;
        locBottom = y < locBottom ? y : locBottom;
        locRight = x + 1 > locRight ? x + 1 : locRight;
        locTop = y + 1 > locTop ? y + 1 : locTop;
      }
  // A marked tile makes the right bound at least 1, so 0 means that none is marked. The whole grid
  // is returned then.
  if (locRight == 0)
  {
    anOut = ZavedTileRect{0, 0, NBR_TEXTURE_TILES_PER_ROW, NBR_TEXTURE_TILES_PER_ROW};
    return;
  }
  anOut = ZavedTileRect{locLeft, locBottom, locRight, locTop};
}

// The array reference fixes the size at compile time, so a caller cannot pass a shorter array.
void ZavedFacade::GetTileFlags(bool (&anOut)[NUM_TILES]) const
{
  for (int i = 0; i < NUM_TILES; ++i)
    anOut[i] = myTileFlags[i];
}

// Finds the tile under a ground position. Columns and rows run against the map's axes: at 2.5 tile
// sizes along x the floor is 2 and the column 5. anOut is written only on success.
bool ZavedFacade::GetTileAt(ZavedTileRect& anOut, float anX, float aZ) const
{
  const float locColumn = 7.0f - std::floor(anX / TILE_SIZE);
  const float locRow = 7.0f - std::floor(aZ / TILE_SIZE);
  // Positions beyond the map give tiles outside the grid.
  const float locTiles = float(NBR_TEXTURE_TILES_PER_ROW);
  // Written as a negated test so that a position that is not a number fails too. It has to come
  // before the conversions to int, which are undefined for values out of range.
  if (!(locColumn >= 0.0f && locColumn < locTiles && locRow >= 0.0f && locRow < locTiles))
    return false;
  anOut.left = int(locColumn);
  anOut.right = anOut.left + 1;
  anOut.bottom = int(locRow);
  anOut.top = anOut.bottom + 1;
  return true;
}

// The brush takes radius, value and hardness together, so each of the three setters stores its own
// part and passes all three on.
void ZavedFacade::SetMaskBrushValue(float aValue)
{
  myMaskBrushValue = aValue;
  myGriddedBrush->Set(myMaskBrushRadius, myMaskBrushValue, myMaskBrushHardness);
}

void ZavedFacade::SetMaskBrushRadius(int aRadius)
{
  myMaskBrushRadius = aRadius;
  // The brush must already exist, as none of the setters checks the pointer.
  myGriddedBrush->Set(myMaskBrushRadius, myMaskBrushValue, myMaskBrushHardness);
}

void ZavedFacade::SetMaskBrushHardness(float aHardness)
{
  myMaskBrushHardness = aHardness;
  myGriddedBrush->Set(myMaskBrushRadius, myMaskBrushValue, myMaskBrushHardness);
}
