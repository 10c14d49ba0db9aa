/*
 * Keeps a map's roads, their strips and their reach in the height map in parallel arrays, where
 * one index, the slot, also names the road's mesh. Two copies of the heights make the pressing
 * reversible: the undeformed ground, and what the last deformation left. A rebuild takes over
 * edits made by others, restores the undeformed ground, builds strips on it, presses the roads and
 * keeps the result, then refills the meshes and refreshes the terrain. Saving is bracketed so that
 * the deformation is out while it runs. One editor exists at a time, from Create or
 * CreateForMetadata until Destroy.
 */
#include "roadeditor.h"

#include "guidispatcher.h"
#include "importedmesh.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kr_mesh.h"
#include "kr_renderlock.h"
#include "mapeditor.h"
#include "road.h"
#include "roadconnector.h"
#include "roadflatten.h"
#include "roadintersection.h"
#include "roadrenderobject.h"
#include "roadsplinecurve.h"
#include "roadstrip.h"
#include "syco_map.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedmapmetadata.h"
#include "zavedworld.h"

#include <cmath>
#include <cstring>
#include <new>

RoadEditor* RoadEditor::ourInstance = nullptr;

namespace
{
  // The height buffers are this long, and the box bounds below are inclusive, which is why the
  // last index is the size minus one.
  constexpr int locNumSamples = ROAD_HEIGHTMAP_SIZE * ROAD_HEIGHTMAP_SIZE;
  const RoadSampleBox locWholeMap{0, 0, ROAD_HEIGHTMAP_SIZE - 1, ROAD_HEIGHTMAP_SIZE - 1};

  // The member's texture, "surfaces/dummy" when it is unset.
  const char* locTextureOrDummy(VelmType* aRoad, const char* aMember, bool* aSetFlag)
  {
    // aSetFlag may be null when the caller does not care whether the dummy was used. The returned
    // text may belong to the instance, so copy it before the member changes.
    VelmType* locMember = aRoad ? aRoad->FindMember(aMember) : nullptr;
    const char* locValue = locMember ? locMember->GetValue() : nullptr;
    const bool locSet = locValue && locValue[0] && strcmp(locValue, "<empty>") != 0;
    if (aSetFlag)
      *aSetFlag = locSet;
    return locSet ? locValue : "surfaces/dummy";
  }

  GuiDispatcher* locDispatcher()
  {
    return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDispatcher() : nullptr;
  }
}

// Makes an empty editor. Install loads the roads, once the instance pointer is set.
RoadEditor::RoadEditor(ZavedWorld* aWorld, VelmType* aMetadata)
  : myShadeImage(nullptr)
  , myGroundDeformedFlag(false)
  , myDeformAfterSaveFlag(false)
  , myRoads(16, 16, false)
  , myStrips(16, 16, false)
  , myReaches(16, 16, false)
  , myIntersections(8, 8, false)
  , myImportedRoads(8, 8, false)
  , myLockedRoadMeshes(8, 8, false)
  , myWorld(aWorld)
  , myMetadata(aMetadata)
  , myOriginalHeights(nullptr)
  , myDeformedHeights(nullptr)
  , myRenderObject(new RoadRenderObject())
  , myFileMapData(nullptr)
  , myFileSpecMeshPrototype(nullptr)
  , myFileImportedPrototype(nullptr)
  , myFileTemplateDirs(4, 4)
  , myHasFileTemplateDirsFlag(false)
  , myShowRoadsFlag(true)
  , mySubscribedFlag(false)
  , myOverlayView(nullptr)
{
  if (!myRenderObject->Create(aWorld))
  {
    KC_ERROR("The roads' meshes cannot be made: roads are neither drawn nor saved as models");
    delete myRenderObject;
    // The null pointer marks the failure; the code here tests it before use, so editing and the
    // ground deformation go on without meshes.
    myRenderObject = nullptr;
  }
}

RoadEditor::~RoadEditor()
{
  // The event and save hooks go first, so that neither reaches an editor that is half gone.
  if (mySubscribedFlag && ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->Unsubscribe(this);
  MapEditor::SetSaveBracket(nullptr);
  RemoveFromView();
  for (RoadIntersection* locIntersection : myIntersections)
    delete locIntersection;
  // Roads and intersections can still ask the editor while the rest is deleted, so each list is
  // emptied as soon as its objects are gone.
  myIntersections.RemoveAll();
  for (ImportedMesh* locMesh : myImportedRoads)
    delete locMesh;
  myImportedRoads.RemoveAll();
  ClearLockedRoadMeshes();
  for (Road* locRoad : myRoads)
    delete locRoad;
  for (RoadStrip* locStrip : myStrips)
    delete locStrip;
  delete[] myOriginalHeights;
  delete[] myDeformedHeights;
  delete myRenderObject;
  delete myShadeImage;
}

// The editor keeps its own copy, so the caller's image may go away afterwards; null takes the
// shading out. Both the locked meshes and the strips carry the shade in their vertex colours, so
// both are made again.
void RoadEditor::SetShadeImage(const KC_Image* anImage)
{
  delete myShadeImage;
  myShadeImage = anImage ? KC_Image::CreateImage(*anImage) : nullptr;
  if (anImage && !myShadeImage)
    KC_ERROR("Out of memory keeping the shade image for the roads: they are shaded without it");
  LoadLockedRoadMeshes();
  Rebuild(nullptr, nullptr, false);
}

RoadEditor* RoadEditor::Install(RoadEditor* anEditor)
{
  // Set before Load, because code reached from there and the save hook find the editor through
  // this pointer.
  ourInstance = anEditor;
  MapEditor::SetSaveBracket(&RoadEditor::OnHeightmapSave);
  if (ZavedFacade::HasInstance())
    anEditor->mySubscribedFlag = ZavedFacade::GetInstance()->Subscribe(ZE_ROAD_CHANGED, anEditor);
  anEditor->Load();
  anEditor->AddToView();
  return anEditor;
}

// Gives null while another editor exists; that one has to be destroyed first.
RoadEditor* RoadEditor::Create(ZavedWorld* aWorld)
{
  if (ourInstance)
    return nullptr;
  // A world without metadata (a map still being made) has no roads yet.
  ZavedMapMetaData* locMetaData = aWorld ? aWorld->GetMetaData() : nullptr;
  return Install(new RoadEditor(aWorld, locMetaData ? locMetaData->GetMetadataVelm() : nullptr));
}

RoadEditor* RoadEditor::CreateForMetadata(VelmType* aMetadata)
{
  if (ourInstance)
    return nullptr;
  return Install(new RoadEditor(nullptr, aMetadata));
}

void RoadEditor::Destroy()
{
  RoadEditor* locEditor = ourInstance;
  // The roads and intersections still ask for the instance while they go.
  delete locEditor;
  ourInstance = nullptr;
}

// A static function, since the map editor's hook has no object to call; false means the save is
// over.
void RoadEditor::OnHeightmapSave(bool aBeforeFlag)
{
  if (ourInstance)
    ourInstance->PrepareSave(aBeforeFlag);
}

// Null unless the map's height field is exactly the size of the kept buffers, because whole-map
// copies use that fixed length. Callers take null as having no terrain to deform.
uint16_t* RoadEditor::Heights() const
{
  SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (!locMap || locMap->GetHeightMapSize().x != ROAD_HEIGHTMAP_SIZE ||
      locMap->GetHeightMapSize().z != ROAD_HEIGHTMAP_SIZE)
    return nullptr;
  return locMap->GetHeightMapForEditing();
}

// Empty list entries are skipped, so a road's slot can differ from its index in "mySplines".
void RoadEditor::LoadRoads()
{
  VelmType* locSplines = myMetadata ? myMetadata->FindMember("mySplines") : nullptr;
  const int locCount = locSplines ? locSplines->GetNumMembers() : 0;
  for (int i = 0; i < locCount; ++i)
  {
    VelmType* locRoadVelm = locSplines->GetMember(i);
    if (!locRoadVelm)
      continue;
    AddSlot(new Road(locRoadVelm, nullptr));
  }
  // The roads were made without the editor so that none rebuilt alone.
  for (Road* locRoad : myRoads)
    locRoad->SetRoadEditor(this);
}

// The order matters: the intersections bring the connectors that road ends snap to, and the locked
// meshes point at roads that must exist already. The deformation is still off here, so the
// rebuilds leave the heights alone and the saved copy is the plain ground.
bool RoadEditor::Load()
{
  LoadIntersections();
  LoadImportedRoads();
  LoadRoads();
  LoadLockedRoadMeshes();
  UpdateRoadConnections(false);
  SaveOriginalHeights();
  // Roads are shown as the facade's option says.
  bool locShowFlag = true;
  if (ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->GetOption("myRenderRoadsFlag", locShowFlag))
    SetShowRoads(locShowFlag);
  Rebuild(nullptr, nullptr, false);
  return true;
}

// With a world the flag lives there; the editor's own flag serves only when there is none, and
// GetShowRoads follows the same rule.
void RoadEditor::SetShowRoads(bool aShowFlag)
{
  if (myWorld)
    myWorld->SetShowRoads(aShowFlag);
  else
    myShowRoadsFlag = aShowFlag;
}

bool RoadEditor::GetShowRoads() const
{
  return myWorld ? myWorld->GetShowRoads() : myShowRoadsFlag;
}

// The only place that adds a road, strip and reach: the three arrays must grow together or the
// slots no longer match. The new strip and reach stay empty until a rebuild.
void RoadEditor::AddSlot(Road* aRoad)
{
  myRoads.Add(aRoad);
  myStrips.Add(new RoadStrip());
  myReaches.Add(RoadSampleBox{});
  if (myRenderObject && !myRenderObject->EnsureSlots(myRoads.Count()))
    KC_ERROR("Road %d has no mesh slot: it is not drawn", myRoads.Count() - 1);
}

bool RoadEditor::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  Road* locRoad = reinterpret_cast<Road*>(anArgument);
  // The pointer is looked up by address before it is used, so an event about a road the editor
  // does not hold is ignored.
  if (anEvent == ZE_ROAD_CHANGED && locRoad && GetRoadSlot(locRoad) >= 0)
    locRoad->Reload(false);
  return true;
}

// A locked road has its mesh among the loaded ones, found by its owner; null when none was loaded
// for it. Other roads use the render object's slot.
KR_Mesh* RoadEditor::GetRoadMesh(const Road* aRoad) const
{
  if (!aRoad)
    return nullptr;
  if (aRoad->IsLocked())
  {
    for (ImportedMesh* locMesh : myLockedRoadMeshes)
      if (locMesh->myOwnerRoad == aRoad)
        return locMesh->GetMesh();
    return nullptr;
  }
  const int locSlot = GetRoadSlot(aRoad);
  return myRenderObject && locSlot >= 0 ? myRenderObject->GetSlotMesh(locSlot) : nullptr;
}

// Deletes the mesh when it is found. anEmpty is set in either case, and the return value tells
// whether the mesh was in the list.
bool RoadEditor::RemoveImportedRoad(ImportedMesh* aMesh, bool& anEmpty)
{
  const int locIndex = myImportedRoads.Find(aMesh);
  if (locIndex >= 0)
  {
    myImportedRoads.RemoveCyclicAtIndex(locIndex);
    delete aMesh;
  }
  anEmpty = myImportedRoads.Count() == 0;
  return locIndex >= 0;
}

// Compares the instance's address, not its name, so two roads with equal names stay apart.
Road* RoadEditor::FindRoad(const VelmType* aVelm) const
{
  for (Road* locRoad : myRoads)
    if (locRoad->UsesVelm(aVelm))
      return locRoad;
  return nullptr;
}

// The editor owns the road from here on. It is built before the notification, so that listeners
// already find its strip and mesh.
void RoadEditor::AddRoad(Road* aRoad)
{
  if (!aRoad)
    return;
  AddSlot(aRoad);
  aRoad->SetRoadEditor(this);
  Rebuild(aRoad, nullptr, false);
  if (GuiDispatcher* locDispatch = locDispatcher())
    locDispatch->NotifyRoadAdded(aRoad);
  aRoad->Reload(false);
}

void RoadEditor::RemoveRoad(Road* aRoad)
{
  const int locSlot = GetRoadSlot(aRoad);
  if (locSlot < 0)
    return;
  // The last road takes the removed one's place (and slot).
  myRoads.RemoveCyclicAtIndex(locSlot);
  delete myStrips[locSlot];
  myStrips.RemoveCyclicAtIndex(locSlot);
  myReaches.RemoveCyclicAtIndex(locSlot);
  if (GuiDispatcher* locDispatch = locDispatcher())
  {
    // Listeners are told while the road and its instance still exist; both go further down, the
    // instance first because the road is asked for it.
    locDispatch->NotifyRoadRemoved(aRoad);
    locDispatch->SetModifiedFlag(true);
  }
  VelmType* locSplines = myMetadata ? myMetadata->FindMember("mySplines") : nullptr;
  KC_ASSERT(locSplines && "allsplines");
  if (locSplines)
    locSplines->DeleteMember(aRoad->GetVelm());
  delete aRoad;
  // A locked road's mesh goes with it (none may point at the road).
  LoadLockedRoadMeshes();
  // A full rebuild, since the slots have shifted and the ground the road had pressed must come
  // back.
  Rebuild(nullptr, nullptr, false);
}

// Takes over an intersection that is already made, without telling the listeners; the version
// below makes one from a template and does.
void RoadEditor::AddIntersection(RoadIntersection* anIntersection)
{
  if (anIntersection)
    myIntersections.Add(anIntersection);
}

// Null when the template gives no valid intersection. The result belongs to the editor and starts
// at the fixed position 200, 0, 200.
RoadIntersection* RoadEditor::AddIntersection(const char* aTemplateName)
{
  RoadIntersection* locIntersection =
    new RoadIntersection(aTemplateName, KC_Vector3f(200.0f, 0.0f, 200.0f), myWorld);
  if (!locIntersection->IsValid())
  {
    delete locIntersection;
    return nullptr;
  }
  myIntersections.Add(locIntersection);
  if (GuiDispatcher* locDispatch = locDispatcher())
    locDispatch->NotifyIntersectionAdded(locIntersection);
  return locIntersection;
}

void RoadEditor::RemoveIntersection(RoadIntersection* anIntersection)
{
  const int locIndex = myIntersections.Find(anIntersection);
  if (locIndex < 0)
    return;
  if (GuiDispatcher* locDispatch = locDispatcher())
    locDispatch->NotifyIntersectionRemoved(anIntersection);
  myIntersections.RemoveItemAtIndex(locIndex);
  anIntersection->RemoveFromMetadata();
  delete anIntersection;
  UpdateRoadConnections(false);
}

// Call this only while the deformation is out; otherwise the pressed ground would be kept as the
// undeformed one. Both copies start out equal to the map, so nothing counts as changed by others
// yet. The buffers are allocated once and reused.
bool RoadEditor::SaveOriginalHeights()
{
  const uint16_t* locHeights = Heights();
  if (!locHeights)
    return false;
  if (!myOriginalHeights)
    myOriginalHeights = new (std::nothrow) uint16_t[locNumSamples];
  if (!myDeformedHeights)
    myDeformedHeights = new (std::nothrow) uint16_t[locNumSamples];
  if (!myOriginalHeights || !myDeformedHeights)
  {
    KC_ERROR("Cannot keep the map's heights for the road deformation: out of memory");
    return false;
  }
  memcpy(myOriginalHeights, locHeights, sizeof(uint16_t) * locNumSamples);
  memcpy(myDeformedHeights, locHeights, sizeof(uint16_t) * locNumSamples);
  return true;
}

// A sample that is not what the last deformation left was changed by
// another edit since (a brush stroke, its undo, an import): it becomes part
// of the undeformed heights instead of being lost at the next rebuild.
void RoadEditor::AdoptOtherHeightChanges(const RoadSampleBox& aBox)
{
  const uint16_t* locHeights = Heights();
  const RoadSampleBox locBox = aBox.Intersection(locWholeMap);
  if (!locHeights || !myOriginalHeights || !myDeformedHeights || locBox.IsEmpty())
    return;
  for (int z = locBox.myMinZ; z <= locBox.myMaxZ; ++z)
    for (int i = z * ROAD_HEIGHTMAP_SIZE + locBox.myMinX; i <= z * ROAD_HEIGHTMAP_SIZE + locBox.myMaxX; ++i)
      if (locHeights[i] != myDeformedHeights[i])
        myOriginalHeights[i] = locHeights[i];
}

// Outside aBox the kept heights stay as they were, so that a change made
// there by another edit is still seen at a later rebuild.
void RoadEditor::KeepDeformedHeights(const RoadSampleBox& aBox)
{
  const uint16_t* locHeights = Heights();
  const RoadSampleBox locBox = aBox.Intersection(locWholeMap);
  if (!locHeights || !myDeformedHeights || locBox.IsEmpty())
    return;
  // The bounds are inclusive: columns 10 to 19 are ten samples, or 20 bytes a row.
  const size_t locRowBytes = sizeof(uint16_t) * (size_t)(locBox.myMaxX - locBox.myMinX + 1);
  for (int z = locBox.myMinZ; z <= locBox.myMaxZ; ++z)
  {
    const int locFirst = z * ROAD_HEIGHTMAP_SIZE + locBox.myMinX;
    memcpy(myDeformedHeights + locFirst, locHeights + locFirst, locRowBytes);
  }
}

// Emptied first, so that a locked road, or one without a mesh, is left with an empty strip instead
// of an old one. The masks multiply into the colours, so they are applied once to each newly built
// strip.
void RoadEditor::RebuildStrip(int aSlot)
{
  Road* locRoad = myRoads[aSlot];
  RoadStrip* locStrip = myStrips[aSlot];
  locStrip->myVertices.RemoveAll();
  locStrip->myIndices.RemoveAll();
  locStrip->myLength = 0.0f;
  RoadSplineCurve* locCurve = locRoad->GetCurve();
  if (!locCurve || locRoad->IsLocked() || !locRoad->GetFlag("myGenerateMeshFlag"))
    return;
  locCurve->Update();
  if (!BuildRoadStrip(*locCurve, locRoad->GetTextureAspect(), locRoad->GetVariationAspect(), false, false, *locStrip))
    KC_ERROR("Cannot build the strip of road '%s'", locRoad->GetName());
  else
    locRoad->ApplyMasks(*locStrip);
}

// The preview flag, the road's own flatten flag and being unlocked are all needed. A locked road
// is already part of the ground.
bool RoadEditor::Flattens(const Road* aRoad) const
{
  return aRoad->GetPreviewGroundDeformation() && aRoad->GetFlag("myFlattenHeightMapFlag") && !aRoad->IsLocked();
}

// Null for aRoad means all roads. The in-place path needs a road the editor holds and ignores
// anIntersection. The heights go to the renderer once, at the end, after every road has been
// pressed.
void RoadEditor::Rebuild(Road* aRoad, RoadIntersection* anIntersection, bool aSkipSurfacesFlag)
{
  const int locSlot = aRoad ? GetRoadSlot(aRoad) : -1;
  if (CanRebuildInPlace(locSlot))
    RebuildInPlace(locSlot);
  else
    RebuildEverything(aRoad, anIntersection);
  UpdateRoadMeshes(aRoad);
  if (!aSkipSurfacesFlag)
    UpdateRoadSurfaces(aRoad);
  NotifyHeightsChanged();
}

// Locked roads stay out unless anEvenLockedFlag is set, and an unknown pass takes no road. The
// ground detail pass also needs the road's detail texture to be the one asked for.
bool RoadEditor::RoadTakesPart(const Road& aRoad, int aPass, int aDetailId, bool anEvenLockedFlag)
{
  if (aRoad.IsLocked() && !anEvenLockedFlag)
    return false;
  switch (aPass)
  {
    case MESH_DISPLAY:
      return aRoad.GetFlag("myGenerateMeshFlag");
    case MESH_GROUND_COLOUR:
      return aRoad.GetFlag("myRenderToGroundFlag");
    case MESH_AUTOPROPS:
      return aRoad.GetFlag("myRemoveAutopropsFlag");
    case MESH_GROUND_DETAIL:
    {
      VelmType* locVelm = aRoad.GetVelm();
      VelmType* locId = locVelm ? locVelm->FindMember("myGroundDetailTextureID") : nullptr;
      return aRoad.GetFlag("myRenderToGroundFlag") && locId && locId->GetValueInt() == aDetailId;
    }
    default:
      return false;
  }
}

// The editor keeps no strip for a road without a mesh, yet the ground passes may need one, so it
// is built into aScratch. The result may refer to aScratch: use it before the next call with the
// same one.
const RoadStrip& RoadEditor::PassStrip(int aSlot, RoadStrip& aScratch) const
{
  const RoadStrip& locKept = *myStrips[aSlot];
  RoadSplineCurve* locCurve = myRoads[aSlot]->GetCurve();
  if (locKept.myIndices.Count() > 0 || !locCurve)
    return locKept;
  const Road& locRoad = *myRoads[aSlot];
  locCurve->Update();
  if (!BuildRoadStrip(*locCurve, locRoad.GetTextureAspect(), locRoad.GetVariationAspect(), false, false, aScratch))
    KC_ERROR("Cannot build the strip of road '%s'", locRoad.GetName());
  else
    locRoad.ApplyMasks(aScratch);
  return aScratch;
}

void RoadEditor::RefreshLockedMeshes(Road* aRoad)
{
  for (ImportedMesh* locMesh : myLockedRoadMeshes)
    if (locMesh->myOwnerRoad == aRoad)
    {
      // Its vertices as loaded, shaded again: the masks never pile up.
      locMesh->RestoreVertices();
      if (KR_Mesh* locVertices = locMesh->GetMesh())
        aRoad->ApplyMasks(*locVertices);
      locMesh->RelayOut();
    }
}

// Every slot is either filled or cleared, so that nothing from an earlier pass remains. Only the
// display pass takes the kept strip as it is, even an empty one. The render lock is held for the
// whole update.
void RoadEditor::UpdateRoadMeshes(Road* aRoad, int aPass, int aDetailId)
{
  if (!myRenderObject)
    return;
  KR_RenderLock locLock;
  RoadStrip locScratch;
  for (int i = 0; i < myRoads.Count(); ++i)
  {
    Road* locRoad = myRoads[i];
    if (aRoad && locRoad != aRoad)
      continue;
    if (!RoadTakesPart(*locRoad, aPass, aDetailId))
    {
      myRenderObject->ClearSlot(i);
      if (locRoad->IsLocked())
        RefreshLockedMeshes(locRoad);
    }
    else
      myRenderObject->FillSlot(i, aPass == MESH_DISPLAY ? *myStrips[i] : PassStrip(i, locScratch));
  }
  // Clears the slots left over from removed roads: after going from four roads to three, slot 3 is
  // emptied.
  myRenderObject->ClearSlotsFrom(myRoads.Count());
  myRenderObject->RefreshReps();
}

bool RoadEditor::UpdateRoadSurfaces(Road* aRoad)
{
  if (!myRenderObject)
    return false;
  KR_RenderLock locLock;
  for (int i = 0; i < myRoads.Count(); ++i)
  {
    if (aRoad && myRoads[i] != aRoad)
      continue;
    VelmType* locVelm = myRoads[i]->GetVelm();
    bool locVariation = false;
    KC_String locTextures[RoadRenderObject::NUM_SURFACE_SLOTS];
    locTextures[0] = locTextureOrDummy(locVelm, "myTextureFile", nullptr);
    locTextures[1] = locTextureOrDummy(locVelm, "myVariationFile", &locVariation);
    locTextures[2] = locTextureOrDummy(locVelm, "myNormalMapFile", nullptr);
    locTextures[3] = "surfaces/dummy_normalmap_flat";
    locTextures[4] = locTextureOrDummy(locVelm, "mySpecMapFile", nullptr);
    // Entries 3 and 5 are fixed textures; the others come from the road's members or the dummy.
    // The second layer is switched on only when a variation texture is set.
    locTextures[5] = "surfaces/textures/black";
    // Meshes that cannot be drawn still keep their textures' names.
    if (!myRenderObject->ApplySlotSurface(i, locTextures, locVariation ? "USELAYER2" : "") &&
        myRenderObject->HasSurface())
      return false;
  }
  return myRenderObject->HasSurface();
}

void RoadEditor::RebuildEverything(Road* aRoad, RoadIntersection* anIntersection)
{
  uint16_t* locHeights = Heights();
  // Every rebuild starts from the heights without the deformation.
  if (myGroundDeformedFlag && locHeights && myOriginalHeights)
  {
    // Must come before the copy, which overwrites the map and would lose those edits.
    AdoptOtherHeightChanges(locWholeMap);
    memcpy(locHeights, myOriginalHeights, sizeof(uint16_t) * locNumSamples);
  }
  // On the heights without the deformation. Roads that followed a
  // moved intersection need their strips again.
  if (UpdateIntersectionShading(anIntersection))
    aRoad = nullptr;
  // Intersections shape the ground before the strips are built, so that the strips sample the
  // shaped ground.
  if (myGroundDeformedFlag && locHeights)
    for (RoadIntersection* locIntersection : myIntersections)
      if (!locIntersection->IsLocked())
        locIntersection->ApplyGroundAffect(locHeights);
  // A road the editor does not hold gets slot -1, and then no strip is rebuilt.
  const int locSlot = aRoad ? GetRoadSlot(aRoad) : -1;
  for (int i = 0; i < myRoads.Count(); ++i)
    if (!aRoad || i == locSlot)
      RebuildStrip(i);
  if (myGroundDeformedFlag && locHeights)
  {
    for (int i = 0; i < myRoads.Count(); ++i)
    {
      // The reach is cleared even for a road that does not press the ground, because the in-place
      // rebuild uses it to find the roads to press again.
      myReaches[i] = RoadSampleBox{};
      if (Flattens(myRoads[i]))
        myRoads[i]->FlattenHeightMap(true, nullptr, &myReaches[i]);
    }
    KeepDeformedHeights(locWholeMap);
  }
}

// One road changed under the deformation, its strip kept by the editor and
// no intersection shaping the ground: only the samples it covered before
// and covers now are made again, from the undeformed heights, by every road
// that reaches them, in road order.
bool RoadEditor::CanRebuildInPlace(int aSlot) const
{
  if (aSlot < 0 || !myGroundDeformedFlag || !myOriginalHeights || !myDeformedHeights || !Heights())
    return false;
  // An unlocked intersection also shapes the ground, and the in-place path does not apply it
  // again, so one of them is enough to need the full rebuild.
  for (RoadIntersection* locIntersection : myIntersections)
    if (!locIntersection->IsLocked())
      return false;
  const Road* locRoad = myRoads[aSlot];
  return !locRoad->IsLocked() && locRoad->GetFlag("myGenerateMeshFlag");
}

// The caller makes sure that both the map's heights and the undeformed ones exist, as
// CanRebuildInPlace does.
void RoadEditor::RestoreOriginalHeights(const RoadSampleBox& aBox)
{
  uint16_t* locHeights = Heights();
  const RoadSampleBox locBox = aBox.Intersection(locWholeMap);
  if (locBox.IsEmpty())
    return;
  const size_t locRowBytes = sizeof(uint16_t) * (size_t)(locBox.myMaxX - locBox.myMinX + 1);
  for (int z = locBox.myMinZ; z <= locBox.myMaxZ; ++z)
  {
    const int locFirst = z * ROAD_HEIGHTMAP_SIZE + locBox.myMinX;
    memcpy(locHeights + locFirst, myOriginalHeights + locFirst, locRowBytes);
  }
}

// Call this only after CanRebuildInPlace agreed. The steps depend on their order: take over other
// edits, restore the ground, build the strip on it, press the roads, keep the result.
void RoadEditor::RebuildInPlace(int aSlot)
{
  Road* locRoad = myRoads[aSlot];
  // A margin around the road's old reach, so that a small move stays inside
  // what is restored before its strip samples the ground.
  const int locMargin = 8;
  const RoadSampleBox& locOld = myReaches[aSlot];
  // An old reach of columns 100 to 200 gives 92 to 208, and one starting at column 3 is cut to 0.
  // An empty reach gets no margin, which would turn it into a real box.
  RoadSampleBox locDirty = locOld.IsEmpty() ? locOld
                                            : RoadSampleBox{locOld.myMinX - locMargin, locOld.myMinZ - locMargin,
                                                            locOld.myMaxX + locMargin, locOld.myMaxZ + locMargin};
  locDirty = locDirty.Intersection(RoadSampleBox{0, 0, ROAD_HEIGHTMAP_SIZE - 1, ROAD_HEIGHTMAP_SIZE - 1});
  AdoptOtherHeightChanges(locDirty);
  RestoreOriginalHeights(locDirty);
  RebuildStrip(aSlot);
  // When the strip reaches past the restored samples, restore those too and
  // sample the ground again.
  const RoadSampleBox locNow = RoadStripSampleBox(*myStrips[aSlot], locRoad->GetSide1InterpolationLength(),
                                                  locRoad->GetSide2InterpolationLength());
  // With columns 92 to 208 restored, a strip reaching 205 needs nothing more, while one reaching
  // 215 widens the box to 215 and is built again on restored ground.
  const RoadSampleBox locBoth = locDirty.Union(locNow);
  if (locBoth.myMinX != locDirty.myMinX || locBoth.myMinZ != locDirty.myMinZ ||
      locBoth.myMaxX != locDirty.myMaxX || locBoth.myMaxZ != locDirty.myMaxZ)
  {
    AdoptOtherHeightChanges(locBoth);
    RestoreOriginalHeights(locBoth);
    RebuildStrip(aSlot);
    locDirty = locBoth;
  }
  for (int i = 0; i < myRoads.Count(); ++i)
  {
    // Restoring the ground also wiped what other roads had pressed inside the box, so each of them
    // that overlaps it is pressed again there, clipped to the box.
    if ((i != aSlot && !myReaches[i].Overlaps(locDirty)) || !Flattens(myRoads[i]))
      continue;
    RoadSampleBox locReach;
    myRoads[i]->FlattenHeightMap(true, &locDirty, &locReach);
    // The other roads did not move, so the reach kept for them still holds.
    if (i == aSlot)
      myReaches[i] = locReach;
  }
  // A road that stopped pressing the ground must not be counted at its old place in later
  // rebuilds.
  if (!Flattens(locRoad))
    myReaches[aSlot] = RoadSampleBox{};
  KeepDeformedHeights(locDirty);
}

void RoadEditor::NotifyHeightsChanged()
{
  if (MapEditor* locMapEditor = MapEditor::GetInstance())
    locMapEditor->PushHeightmapToRenderer();
}

// The heights are copied before the flag is set, because the rebuild acts on the flag. When they
// cannot be kept, the deformation stays off and the map is untouched.
void RoadEditor::EnableGroundDeformation()
{
  if (myGroundDeformedFlag)
    return;
  if (!SaveOriginalHeights())
    return;
  myGroundDeformedFlag = true;
  Rebuild(nullptr, nullptr, false);
}

// Edits made by others since the last rebuild are taken over first, so that they survive going
// back to the undeformed ground.
void RoadEditor::DisableGroundDeformation()
{
  if (!myGroundDeformedFlag)
    return;
  uint16_t* locHeights = Heights();
  if (locHeights && myOriginalHeights)
  {
    AdoptOtherHeightChanges(locWholeMap);
    memcpy(locHeights, myOriginalHeights, sizeof(uint16_t) * locNumSamples);
  }
  NotifyHeightsChanged();
  myGroundDeformedFlag = false;
}

// The first call notes whether the deformation was on, and the second restores only that state.
// Switching it on copies the heights anew, so a change made between the two calls, such as the
// ground pressed by Road::Lock, becomes part of the undeformed ground.
void RoadEditor::PrepareSave(bool aBeforeFlag)
{
  if (aBeforeFlag)
  {
    myDeformAfterSaveFlag = myGroundDeformedFlag;
    DisableGroundDeformation();
  }
  else if (myDeformAfterSaveFlag && !myGroundDeformedFlag)
    EnableGroundDeformation();
}

void RoadEditor::UpdateRoadConnections(bool aNoRebuildFlag)
{
  bool locChangedFlag = false;
  for (Road* locRoad : myRoads)
  {
    if (locRoad->IsLocked())
      continue;
    // Both ends are always tried, since this operator does not stop at the first success. One
    // rebuild at the end covers all roads that moved.
    locChangedFlag |= locRoad->SnapEndToConnector(true);
    locChangedFlag |= locRoad->SnapEndToConnector(false);
  }
  if (locChangedFlag && !aNoRebuildFlag)
    Rebuild(nullptr, nullptr, true);
}

bool RoadEditor::UpdateIntersectionShading(RoadIntersection* anIntersection)
{
  // One that moved was shaded at its new place.
  auto locUpdate = [](RoadIntersection* anOne) {
    const bool locMoved = anOne->SnapToGround(true);
    if (!locMoved)
      anOne->UpdateShading();
    return locMoved;
  };
  if (anIntersection)
    return locUpdate(anIntersection);
  bool locMovedFlag = false;
  // The update stands before the "or", so it runs for each intersection even after one has moved.
  for (RoadIntersection* locIntersection : myIntersections)
    locMovedFlag = locUpdate(locIntersection) || locMovedFlag;
  return locMovedFlag;
}

// The world's samples come first, then the map's, with 0 outside the map. When neither exists the
// result is false and aHeight is untouched.
bool RoadEditor::GetGroundHeight(float anX, float aZ, float& aHeight) const
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  const bool locFromWorld = myWorld && myWorld->GetHeightSamples();
  if (!locFromWorld && (!locMap || !locMap->GetHeightMap()))
    return false;
  const SYCO_Map::SizeF locSize = locMap ? locMap->GetWorldSize() : SYCO_Map::SizeF{0.0f, 0.0f};
  const bool locInside = anX >= 0.0f && anX < locSize.x && aZ >= 0.0f && aZ < locSize.z;
  if (locFromWorld)
    aHeight = myWorld->GetHeight(anX, aZ);
  else
    aHeight = locInside ? locMap->GetY(anX, aZ, true, true) : 0.0f;
  // The ground the roads pressed is not the ground: where the terrain is the
  // answer (no water or object above it), answer the undeformed terrain.
  const uint16_t* locHeights = Heights();
  // With pressed ground at 40 and undeformed ground at 36, an answer of 40 becomes 36, while water
  // at 45 stays 45. Without this, roads would sample ground that they had pressed themselves.
  if (myGroundDeformedFlag && myOriginalHeights && locHeights && locInside &&
      aHeight <= SYCO_Map::InterpolateHeight(locHeights, ROAD_HEIGHTMAP_SIZE, ROAD_HEIGHTMAP_SIZE, anX, aZ))
    aHeight = SYCO_Map::InterpolateHeight(myOriginalHeights, ROAD_HEIGHTMAP_SIZE, ROAD_HEIGHTMAP_SIZE, anX, aZ);
  return true;
}

// Finds the nearest connector that is free or is aCurrent, so an attached end can find its own
// again. Heights play no part; distances are measured in the ground plane.
RoadConnector* RoadEditor::FindConnectorNear(float anX, float aZ, RoadConnector* aCurrent) const
{
  RoadConnector* locBest = nullptr;
  float locBestDistance = 99999.0f;
  for (RoadIntersection* locIntersection : myIntersections)
  {
    for (int c = 0; c < locIntersection->GetNumConnectors(); ++c)
    {
      RoadConnector* locConnector = locIntersection->GetConnector(c);
      if (locConnector->IsInUse() && locConnector != aCurrent)
        continue;
      const KC_Vector3f& a = locConnector->GetLeft();
      const KC_Vector3f& b = locConnector->GetRight();
      // The width of the mouth is also its catching range, measured from its middle.
      const float locLength = std::hypot(a.x - b.x, a.z - b.z);
      const float locDistance = std::hypot(anX - (a.x + b.x) * 0.5f, aZ - (a.z + b.z) * 0.5f);
      // Accepts one side of the line through both points only. With left at (0, 0) and right at
      // (10, 0), the position (5, -4) gives 40 and counts, while (5, 4) gives -40 and does not.
      // Swapping the two points would swap the sides.
      const bool locInnerSide = (aZ - b.z) * (a.x - anX) - (anX - b.x) * (a.z - aZ) >= 0.0f;
      if (locDistance < locLength && locDistance < locBestDistance && locInnerSide)
      {
        locBest = locConnector;
        locBestDistance = locDistance;
      }
    }
  }
  return locBest;
}

void RoadEditor::DetachConnectorFromRoads(RoadConnector* aConnector)
{
  for (Road* locRoad : myRoads)
    locRoad->DetachConnector(aConnector);
}

// Compares addresses without touching the road, so null or a road already taken out of the list
// simply gives -1.
int RoadEditor::GetRoadSlot(const Road* aRoad) const
{
  for (int i = 0; i < myRoads.Count(); ++i)
    if (myRoads[i] == aRoad)
      return i;
  return -1;
}

// The strip stays the editor's and goes when the road is removed. It is empty for a locked road or
// one without a mesh, so test its counts as well as the pointer.
RoadStrip* RoadEditor::GetRoadStrip(const Road* aRoad) const
{
  const int locSlot = GetRoadSlot(aRoad);
  return locSlot >= 0 ? myStrips[locSlot] : nullptr;
}
