/*
 * Builds the map's props from the mission's instance lists, owns them in a fixed and a destroyable
 * list, and passes game events on to them. Loading runs from Create through Init and ReloadProps
 * to AddProp, which puts a prop in its list and, if it has a visual, offers it to the matching
 * grid. Ground deformation and fall-over ask both grids for candidates through one shared scratch
 * array and then test exact distances, while orders by id walk the lists. Wreck maps wait in a
 * queue, holding a reference, until Update finds them finished. The bridge list, the hovered
 * bridge, the registered list and the grids hold plain pointers into the two owning lists, so
 * DeleteAllProps clears them all together.
 */
#include "zavp_propcontainer.h"

#include "kc_stringutils.h"
#include "sy3d_render.h"
#include "sy3d_rep.h"
#include "syco_missioninfo.h"
#include "syco_wreckmap.h"
#include "syco_zekreaders.h"
#include "syp_physpart.h"
#include "syp_physrep.h"
#include "kp_rigidbody.h"
#include "zavo_collisionobject.h"
#include "zavo_proptype.h"
#include "zavo_proptypeset.h"
#include "zavp_bridge.h"
#include "zavp_gameobjectcontainer.h"
#include "za3d_speedtreeforest.h"
#include "za3d_stencilshadow.h"
#include "zavp_prop.h"
#include "zek.h"

#include <algorithm>
#include <cstring>

// While this is null, AddProp makes an ordinary prop even for a type with repair links. A prop it
// returns that answers KIND_BRIDGE must really be a ZAVP_Bridge, because the bridge methods below
// cast on that answer alone.
ZAVP_Prop* (*ZAVP_PropContainer::ourCreateBridge)(ZAVO_PropType*, const Zek*, const KC_Vector3f&, const KC_Matrix33&,
                                                  const KC_Vector3f&, uint8_t, int, const char*) = nullptr;

namespace
{
  // Null and "" count alike as empty.
  bool locIsEmpty(const char* aText) { return !aText || !*aText; }

  // Whether a model name ends with ".spt", in any case.
  bool locIsTreeModel(const char* aName)
  {
    const size_t locLength = aName ? std::strlen(aName) : 0;
    // The length test keeps the pointer from stepping before the start of a short name; a null
    // name has length 0 and so is no tree.
    return locLength >= 4 && KC_StrCmpNoCase(aName + locLength - 4, ".spt") == 0;
  }

  // One non-zero half extent is enough; a type with all three at zero is not registered with the
  // game-object container.
  bool locHasExtents(const KC_Vector3f& someHalfExtents)
  {
    return someHalfExtents.x != 0.0f || someHalfExtents.y != 0.0f || someHalfExtents.z != 0.0f;
  }
}

// ---- The grid ----------------------------------------------------------------------------------

ZAVP_PropGrid::ZAVP_PropGrid()
  : myNumSubdivisions(0), myX(0.0f), myZ(0.0f), myWidth(0.0f), myHeight(0.0f), myInverseCellWidth(0.0f),
    myInverseCellHeight(0.0f)
{
}

// Deletes the cells but not the props in them, which belong to the container's lists.
ZAVP_PropGrid::~ZAVP_PropGrid()
{
  Clear();
}

void ZAVP_PropGrid::Clear()
{
  for (int i = 0; i < myCells.Count(); ++i)
    delete myCells[i];
  myCells.RemoveAll();
}

// Drops all cells and lays out an empty square table of null pointers; Add makes a cell when its
// first prop arrives. A subdivision count below 1 becomes 1, but the width and height must not be
// zero because they are divided by. With a width of 100 and 4 subdivisions a cell is 25 wide and
// the inverse is 0.04, so x = 60 gives 2.4 and lands in column 2.
void ZAVP_PropGrid::Reset(float anX, float aZ, float aWidth, float aHeight, int aNumSubdivisions)
{
  Clear();
  myNumSubdivisions = aNumSubdivisions > 0 ? aNumSubdivisions : 1;
  myX = anX;
  myZ = aZ;
  myWidth = aWidth;
  myHeight = aHeight;
  myInverseCellWidth = 1.0f / (aWidth / (float)myNumSubdivisions);
  myInverseCellHeight = 1.0f / (aHeight / (float)myNumSubdivisions);
  myCells.Add((ZAVP_PropGridCell*)nullptr, myNumSubdivisions * myNumSubdivisions);
}

// Null means either a position outside the table or a cell that has received no prop yet.
const ZAVP_PropGridCell* ZAVP_PropGrid::GetCell(int aColumn, int aRow) const
{
  if (aColumn < 0 || aRow < 0 || aColumn >= myNumSubdivisions || aRow >= myNumSubdivisions)
    return nullptr;
  return myCells[aColumn + myNumSubdivisions * aRow];
}

// Files the prop under the one cell that holds its centre, then widens that cell's rectangle to
// cover the prop's radius. A centre outside the grid, or a grid that was never Reset, gives false
// and stores nothing.
bool ZAVP_PropGrid::Add(ZAVP_Prop* aProp, float anX, float /*aY*/, float aZ, float aRadius)
{
  if (anX < myX || anX > myX + myWidth || aZ < myZ || aZ > myZ + myHeight || myNumSubdivisions <= 0)
    return false;
  // The grids of the container start at 0, so the point is taken as it is.
  int locColumn = (int)(myInverseCellWidth * anX);
  int locRow = (int)(myInverseCellHeight * aZ);
  // A point on the far edge belongs to the last column or row.
  locColumn = locColumn < 0 ? 0 : (locColumn >= myNumSubdivisions ? myNumSubdivisions - 1 : locColumn);
  locRow = locRow < 0 ? 0 : (locRow >= myNumSubdivisions ? myNumSubdivisions - 1 : locRow);
  const int locIndex = locColumn + myNumSubdivisions * locRow;
  KC_ASSERT_TEXT(locIndex < (myNumSubdivisions * myNumSubdivisions),
                 "cellIndex < (myNumSubdivisions*myNumSubdivisions)");
  // A reference into the table, so that the new cell below is stored there as well.
  ZAVP_PropGridCell*& locCell = myCells[locIndex];
  const float locCellWidth = myWidth / (float)myNumSubdivisions;
  const float locCellHeight = myHeight / (float)myNumSubdivisions;
  if (!locCell)
  {
    locCell = new ZAVP_PropGridCell;
    locCell->myX = (float)locColumn * locCellWidth + myX;
    locCell->myZ = (float)locRow * locCellHeight + myZ;
    locCell->myWidth = locCellWidth;
    locCell->myHeight = locCellHeight;
  }
  // The rectangle only ever grows. A cell from x = 8 to 16 that takes a prop at x = 10 with radius
  // 4 gets a minimum of 6 and keeps its maximum of 16, so its width becomes 10. Neighbouring cells
  // may therefore overlap.
  locCell->myProps.Add(aProp);
  const float locMinX = anX - aRadius < locCell->myX ? anX - aRadius : locCell->myX;
  const float locMinZ = aZ - aRadius < locCell->myZ ? aZ - aRadius : locCell->myZ;
  const float locMaxX = anX + aRadius > locCell->myX + locCell->myWidth ? anX + aRadius : locCell->myX + locCell->myWidth;
  const float locMaxZ =
    aZ + aRadius > locCell->myZ + locCell->myHeight ? aZ + aRadius : locCell->myZ + locCell->myHeight;
  // All four limits are worked out before the first store, since the maxima need the old corner
  // and the old size together.
  locCell->myX = locMinX;
  locCell->myZ = locMinZ;
  locCell->myWidth = locMaxX - locMinX;
  locCell->myHeight = locMaxZ - locMinZ;
  KC_ASSERT(locCell->myWidth > 0.0f && locCell->myHeight > 0.0f);
  return true;
}

// Collects the props of the cells whose rectangle touches the square around the point. This is a
// coarse answer: the caller must still test the distance to each prop. A prop sits in one cell, so
// a single query does not repeat it. A centre outside the grid adds nothing, even if the radius
// reaches inside.
void ZAVP_PropGrid::Query(float anX, float aZ, float aRadius, KC_GrowingArray<ZAVP_Prop*>& anOut,
                          bool aClearFlag) const
{
  // Cleared before the range test, so a centre outside the grid leaves an empty array and not the
  // last query's result.
  if (aClearFlag)
    anOut.RemoveAll();
  if (anX < myX || anX > myX + myWidth || aZ < myZ || aZ > myZ + myHeight)
    return;
  const float locMinX = anX - aRadius, locMaxX = anX + aRadius;
  const float locMinZ = aZ - aRadius, locMaxZ = aZ + aRadius;
  for (int i = 0; i < myCells.Count(); ++i)
  {
    const ZAVP_PropGridCell* c = myCells[i];
    // The cell rectangles already include the radii of their props, so a large prop centred in a
    // distant cell is still found without the caller widening its radius. Touching edges count as
    // overlap.
    if (!c || c->myX > locMaxX || c->myX + c->myWidth < locMinX || c->myZ > locMaxZ || c->myZ + c->myHeight < locMinZ)
      continue;
    for (int j = 0; j < c->myProps.Count(); ++j)
      anOut.Add(c->myProps[j]);
  }
}

// ---- Life cycle ---------------------------------------------------------------------------------

ZAVP_PropContainer* ZAVP_PropContainer::Create(ZAVP_GameObjectContainer* someGameObjects,
                                               ZAVP_IPropFences* someFences, const SYCO_MissionInfo* aMission,
                                               ZAVO_PropTypeSet* someTypes)
{
  ZAVP_PropContainer* locContainer = new ZAVP_PropContainer(someGameObjects, someFences, aMission, someTypes);
  // A failed load deletes the half-filled container, and its destructor frees the props made so
  // far.
  if (!locContainer->Init())
  {
    delete locContainer;
    return nullptr;
  }
  return locContainer;
}

ZAVP_PropContainer::ZAVP_PropContainer(ZAVP_GameObjectContainer* someGameObjects, ZAVP_IPropFences* someFences,
                                       const SYCO_MissionInfo* aMission, ZAVO_PropTypeSet* someTypes)
  : myGameObjects(someGameObjects), myFences(someFences), myMission(aMission), myTypes(someTypes)
{
  myFixedGrid.Reset(0.0f, 0.0f, GRID_SIZE, GRID_SIZE, GRID_SUBDIVISIONS);
  myDestroyableGrid.Reset(0.0f, 0.0f, GRID_SIZE, GRID_SIZE, GRID_SUBDIVISIONS);
}

// The game-object container must still be alive here, because DeleteAllProps takes the registered
// props out of it. Maps still waiting are released without being applied.
ZAVP_PropContainer::~ZAVP_PropContainer()
{
  DeleteAllProps();
  for (int i = 0; i < myPendingDeformations.Count(); ++i)
    myPendingDeformations[i]->Release();
  myPendingDeformations.RemoveAll();
}

// The lists need their storage before ReloadProps fills them, so the load comes last and its
// result is the result of Init.
bool ZAVP_PropContainer::Init()
{
  myFixedProps.Reinit(512, 128);
  myDestroyableProps.Reinit(64, 64);
  myBridges.Reinit(5, 1, true);
  myFixedGrid.Reset(0.0f, 0.0f, GRID_SIZE, GRID_SIZE, GRID_SUBDIVISIONS);
  myDestroyableGrid.Reset(0.0f, 0.0f, GRID_SIZE, GRID_SIZE, GRID_SUBDIVISIONS);
  return ReloadProps();
}

// Empties the container but leaves the waiting deformation maps in place, so they survive a
// reload. Pointers to props that callers kept from before are invalid afterwards.
void ZAVP_PropContainer::DeleteAllProps()
{
  // Set to null without StopRepairTicks, so that a later SetHoveredBridge does not reach a deleted
  // bridge.
  myHoveredBridge = nullptr;
  myLargestFallOverRadius = 0.0f;
  myBridges.RemoveAll();
  // The game-object container must not keep pointers to deleted props.
  for (int i = 0; myGameObjects && i < myRegisteredProps.Count(); ++i)
    myGameObjects->Remove(myRegisteredProps[i]);
  myRegisteredProps.RemoveAll();
  for (KC_GrowingArray<ZAVP_Prop*>* locList : {&myFixedProps, &myDestroyableProps})
  {
    for (int i = locList->Count() - 1; i >= 0; --i)
      delete (*locList)[i];
    locList->RemoveAll();
  }
  myFixedGrid.Reset(0.0f, 0.0f, GRID_SIZE, GRID_SIZE, GRID_SUBDIVISIONS);
  myDestroyableGrid.Reset(0.0f, 0.0f, GRID_SIZE, GRID_SIZE, GRID_SUBDIVISIONS);
}

// The angles must already be scaled by DEGREES_TO_PROP_ANGLE, as ReloadProps does; nothing is
// converted here.
KC_Matrix33 ZAVP_PropContainer::OrientationFromAngles(const KC_Vector3f& someAngles)
{
  return SY3D_Rep::MatrixFromAngles(someAngles.x, someAngles.y, someAngles.z);
}

// ---- Loading -----------------------------------------------------------------------------------

bool ZAVP_PropContainer::ReloadProps()
{
  // Starting from empty keeps a second load from doubling the props. Without a mission the
  // container then stays empty, which counts as success.
  DeleteAllProps();
  if (!myMission)
    return true;
  const Zek* locRecord = nullptr;
  uint32_t locRecordHash = 0;
  ZAVO_PropType* locType = nullptr;
  uint32_t locTypeHash = 0;
  for (int locSet = 0; locSet < SYCO_MissionInfo::NUM_SETS; ++locSet)
  {
    const Zek* locList = myMission->GetInstanceList(SYCO_MissionInfo::INSTANCE_PROP, locSet);
    const int locCount = locList ? locList->GetNumMembers() : 0;
    for (int i = 0; i < locCount; ++i)
    {
      const Zek* locInstance = locList->GetMember((unsigned)i);
      if (!locInstance)
        continue;
      const char* locTypeName = locInstance->GetMemberValue("myType", 2);
      const uint32_t locNameHash = KC_Adler32Hash(locTypeName ? locTypeName : "");
      // Neighbouring instances often share a type, so the last record is kept and looked up again
      // only when the name hash changes or no record was found.
      if (!locRecord || locNameHash != locRecordHash)
      {
        locRecord = locTypeName ? myMission->GetPropType(locTypeName) : nullptr;
        locRecordHash = locNameHash;
      }
      // A missing type record ends the whole load with false, unlike the later failures, which are
      // logged and cost one prop. Props added before this point stay in the lists until
      // DeleteAllProps runs.
      if (!locRecord)
      {
        KC_ERROR("ZAVP_PropContainer::ReloadProps(): failed to find prop type data '%s'",
                 locTypeName ? locTypeName : "");
        return false;
      }
      // Types with a slot file are buildings.
      const char* locSlotFile = locRecord->GetMemberValue("mySlotFile", 2);
      // The member must be present and empty for the instance to go on; a record without it is
      // skipped just like one that names a slot file.
      if (!locSlotFile || *locSlotFile)
        continue;
      if (!locType || locRecord->GetNameHash() != locTypeHash)
      {
        locType = myTypes ? myTypes->GetPropType(locRecord->GetNameHash()) : nullptr;
        locTypeHash = locRecord->GetNameHash();
      }
      if (!locType)
      {
        KC_ERROR("ARTTEAM: failed to create prop of type '%s'", locTypeName);
        continue;
      }
      KC_Vector3f locPosition;
      KC_Vector3f locDegrees;
      SYCO_ReadPositionAndHPB(locInstance, locPosition, locDegrees);
      KC_Vector3f locTint;
      uint8_t locRepBits = 0;
      SYCO_ReadAmbientColorTint(locInstance, locTint, locRepBits);
      const KC_Vector3f locAngles(locDegrees.x * DEGREES_TO_PROP_ANGLE, locDegrees.y * DEGREES_TO_PROP_ANGLE,
                                  locDegrees.z * DEGREES_TO_PROP_ANGLE);
      // Tree models do not become props; explosions reach the trees through the forest in
      // Explosion.
      if (locIsTreeModel(locType->GetVisualModel()))
        continue;
      // At very low quality a fixed prop is dropped if it has no collision shape or one with a
      // radius under 2, unless its record forces it visible. A radius of 1.5 is dropped and one of
      // 2.0 stays. Destroyable props are always kept, since orders by id must find them.
      if (SY3D_Render::IsVeryLowQuality() && !locType->IsDestroyable())
      {
        const ZAVO_CollisionObject* locShape = locType->GetCollisionObject();
        const char* locImportance = locRecord->GetMemberValue("myGraphicalImportance", 2);
        const bool locForced = locImportance && !std::strcmp(locImportance, "ZAV_FORCE_VISIBLE_ON_VERYLOW");
        if (!locForced && (!locShape || locShape->GetRadius() < 2.0f))
          continue;
      }
      const char* locName = locInstance->GetMemberValue("myName", 2);
      // An empty model name is reported, but the prop is still tried.
      if (locIsEmpty(locRecord->GetMemberValue("myVisualModel", 2)))
        KC_ERROR("ARTTEAM: No visual model for prop '%s'", locTypeName);
      // The hash of the instance's name becomes the prop's id, which later orders use to find it.
      if (!AddProp(locType, locRecord, locPosition, locAngles, (int)locInstance->GetNameHash(), locName ? locName : "",
                   locType->IsDestroyable(), locTint, locRepBits))
        KC_ERROR("ARTTEAM: failed to create prop of type '%s'", locTypeName);
    }
  }
  return true;
}

// Makes the prop and enters it wherever later calls look for it. False means that no prop was made
// and nothing was entered.
bool ZAVP_PropContainer::AddProp(ZAVO_PropType* aType, const Zek* aTypeRecord, const KC_Vector3f& aPosition,
                                 const KC_Vector3f& someAngles, int anId, const char* aName, bool aDestroyableFlag,
                                 const KC_Vector3f& aColorTint, uint8_t aRepBits)
{
  const KC_Matrix33 locOrientation = OrientationFromAngles(someAngles);
  ZAVP_Prop* locProp = nullptr;
  if (aType && aType->GetRepairLinks().Count() > 0 && ourCreateBridge)
    locProp = ourCreateBridge(aType, aTypeRecord, aPosition, locOrientation, aColorTint, aRepBits, anId, aName);
  else
    locProp = ZAVP_Prop::Create(aType, aTypeRecord, aPosition, locOrientation, aColorTint, aRepBits, anId, aName);
  if (!locProp)
    return false;

  // Props away from the playfield still go into the lists and grids below, but the game-object
  // container and the fences do not hear of them.
  if (myMission && myMission->IsNearPlayfield(aPosition))
  {
    if (myGameObjects && aType && locHasExtents(aType->GetHalfExtents()))
    {
      myGameObjects->Add(locProp);
      // Remembered apart from the owning lists so that DeleteAllProps removes exactly those props
      // that were added to the game objects.
      myRegisteredProps.Add(locProp);
    }
    if (myFences)
      myFences->AddProp(locProp);
  }
  if (aDestroyableFlag)
    myDestroyableProps.Add(locProp);
  else
    myFixedProps.Add(locProp);
  // A prop without a visual stays out of the grids, so deformation and fall-over do not reach it.
  // The result of Add is not used: a prop outside the grid's area lives on in its list.
  if (SY3D_Rep* locVisual = locProp->GetVisual())
    (aDestroyableFlag ? myDestroyableGrid : myFixedGrid)
      .Add(locProp, aPosition.x, aPosition.y, aPosition.z, locVisual->GetRadius());
  if (locProp->GetObjectKind() == ZAVP_Prop::KIND_BRIDGE)
    myBridges.Add(locProp);
  // FallOverNear uses this as its search radius, so it must be at least as large as the radius of
  // any prop held.
  myLargestFallOverRadius = std::max(myLargestFallOverRadius, locProp->GetFallOverRadius());
  return true;
}

// ---- The game's orders ------------------------------------------------------------------------

bool ZAVP_PropContainer::SetPropDamageState(int anId, int aState, bool anEffectFlag)
{
  for (KC_GrowingArray<ZAVP_Prop*>* locList : {&myFixedProps, &myDestroyableProps})
    for (int i = 0; i < locList->Count(); ++i)
    {
      ZAVP_Prop* p = (*locList)[i];
      if (p->GetPropId() != anId)
        continue;
      // Repeating state 1 or 2 does nothing, while standing and destroyed are passed on again even
      // if the prop already has them.
      if (aState != p->GetDamageState() || aState == ZAVP_Prop::STATE_STANDING ||
          aState == ZAVP_Prop::STATE_DESTROYED)
        p->SetDamageState(aState, anEffectFlag);
      // Leaves the inner loop only, so the destroyable list is searched even after a match among
      // the fixed props.
      break;
    }
  return true;
}

void ZAVP_PropContainer::DestroyAllProps()
{
  for (int i = 0; i < myDestroyableProps.Count(); ++i)
    SetPropDamageState(myDestroyableProps[i]->GetPropId(), ZAVP_Prop::STATE_DESTROYED, true);
  for (int i = 0; i < myFixedProps.Count(); ++i)
    SetPropDamageState(myFixedProps[i]->GetPropId(), ZAVP_Prop::STATE_DESTROYED, true);
}

SY3D_Rep* ZAVP_PropContainer::FindVisualById(int anId) const
{
  for (const KC_GrowingArray<ZAVP_Prop*>* locList : {&myFixedProps, &myDestroyableProps})
    for (int i = 0; i < locList->Count(); ++i)
      if ((*locList)[i]->GetPropId() == anId)
        return (*locList)[i]->GetVisual();
  return nullptr;
}

// Fixed props are not searched, so BridgeCommand answers false for a bridge whose type is not
// destroyable.
ZAVP_Prop* ZAVP_PropContainer::FindDestroyableProp(int anId) const
{
  for (int i = 0; i < myDestroyableProps.Count(); ++i)
    if (myDestroyableProps[i]->GetPropId() == anId)
      return myDestroyableProps[i];
  return nullptr;
}

bool ZAVP_PropContainer::BridgeCommand(int anId, int aState, int aRepairValue, int aFaction, bool anEffectFlag)
{
  ZAVP_Prop* locProp = FindDestroyableProp(anId);
  if (!locProp || locProp->GetObjectKind() != ZAVP_GameObject_Meshed::KIND_BRIDGE)
    return false;
  // The kind test above is what makes this cast valid.
  static_cast<ZAVP_Bridge*>(locProp)->ChangeState(aState, aRepairValue, aFaction, anEffectFlag);
  return true;
}

// Each call with a bridge gives it one repair tick, so hovering is kept up by repeated calls. A
// change of bridge, or null, first stops the ticks of the previous one; anything that is not a
// bridge counts as null.
void ZAVP_PropContainer::SetHoveredBridge(ZAVP_Prop* aBridge)
{
  if (aBridge && aBridge->GetObjectKind() != ZAVP_GameObject_Meshed::KIND_BRIDGE)
    aBridge = nullptr;
  if (myHoveredBridge && myHoveredBridge != aBridge)
    static_cast<ZAVP_Bridge*>(myHoveredBridge)->StopRepairTicks();
  myHoveredBridge = aBridge;
  if (aBridge)
    static_cast<ZAVP_Bridge*>(aBridge)->RepairTick();
}

int ZAVP_PropContainer::DrawBridgeRepairBars()
{
  int locDrawn = 0;
  for (int i = 0; i < myBridges.Count(); ++i)
    if (static_cast<ZAVP_Bridge*>(myBridges[i])->DrawRepairBar())
      ++locDrawn;
  return locDrawn;
}

// Tests the line against every destroyable prop and keeps the nearest hit. The line is PICK_LENGTH
// times the direction, so a direction that is not of unit length changes the reach. The output
// point is written only when a prop is found.
ZAVP_Prop* ZAVP_PropContainer::PickDestroyableProp(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection,
                                                   KC_Vector3f* anOutPoint) const
{
  const KC_Vector3f locEnd = anOrigin + aDirection * PICK_LENGTH;
  // Distances are compared squared, which saves the root; this start value is also the limit that
  // a hit must stay under.
  float locBest = PICK_START_DISTANCE2;
  ZAVP_Prop* locFound = nullptr;
  KC_Vector3f locFoundPoint(0.0f, 0.0f, 0.0f);
  for (int i = 0; i < myDestroyableProps.Count(); ++i)
  {
    ZAVP_Prop* p = myDestroyableProps[i];
    KC_Vector3f locPoint, locNormal;
    if (!p->IntersectLine(anOrigin, locEnd, locPoint, locNormal))
      continue;
    const float d = (locPoint - anOrigin).Length2();
    if (d < locBest)
    {
      locBest = d;
      locFound = p;
      locFoundPoint = locPoint;
    }
  }
  if (locFound && anOutPoint)
    *anOutPoint = locFoundPoint;
  return locFound;
}

// ---- Deformation, explosions, vanishing ---------------------------------------------------------

void ZAVP_PropContainer::AddDeformationMap(SYCO_WreckMap* aMap)
{
  if (!aMap)
    return;
  // The queue holds its own reference, which Update or the destructor gives back, so the caller
  // may release the map before the deformation is finished.
  aMap->AddRef();
  myPendingDeformations.Add(aMap);
}

void ZAVP_PropContainer::ApplyDeformation(const SYCO_WreckMap& aMap)
{
  // The map's rectangle is in cells of 3 world units; the halves are whole cells.
  const KC_Vector3f locCentre((float)((aMap.GetColumn() + aMap.GetWidth() / 2) * 3), 0.0f,
                              (float)((aMap.GetRow() + aMap.GetHeight() / 2) * 3));
  // Half the width in world units, at 3 units a cell. For column 10 and width 5 the centre is (10
  // + 2) * 3 = 36 and the radius 7.5.
  const float locRadius = (float)aMap.GetWidth() * 1.5f;
  // The first query clears the scratch array and the second appends to it; with the flags swapped
  // the destroyable props would be lost.
  myDestroyableGrid.Query(locCentre.x, locCentre.z, locRadius, myScratch, true);
  myFixedGrid.Query(locCentre.x, locCentre.z, locRadius, myScratch, false);
  for (int i = 0; i < myScratch.Count(); ++i)
  {
    ZAVP_Prop* p = myScratch[i];
    const float locPropRadius = p->GetVisual() ? p->GetVisual()->GetRadius() : 0.0f;
    const float dx = p->GetPosition()->x - locCentre.x;
    const float dz = p->GetPosition()->z - locCentre.z;
    const float r = locRadius + locPropRadius;
    // The circles of the map and the prop must truly overlap; merely touching is not enough. A
    // radius of 7.5 and a prop radius of 2 reach props nearer than 9.5.
    if (r * r > dx * dx + dz * dz)
      p->ApplyGroundDeformation(&aMap);
  }
  if (myFences)
    myFences->ApplyGroundDeformation(locCentre, locRadius, &aMap);
}

// Applies the maps that have finished and leaves the others queued for a later call.
void ZAVP_PropContainer::Update()
{
  for (int i = 0; i < myPendingDeformations.Count();)
  {
    SYCO_WreckMap* locMap = myPendingDeformations[i];
    if (!(locMap->myFlags & SYCO_WreckMap::FLAG_DEFORMATION_FINISHED))
    {
      ++i;
      continue;
    }
    // The offset is read as a signed byte, so 0xFE counts as -2. A map that does not go below the
    // limit is dropped without moving any prop.
    if ((int8_t)locMap->myMaxNegativeOffsetAfterDeform < MIN_DEFORMATION_OFFSET)
      ApplyDeformation(*locMap);
    // The index stays where it is, because the removal brings another entry into this slot. The
    // release comes after the last use of the map, since it may free it.
    myPendingDeformations.RemoveAtIndex(i);
    locMap->Release();
  }
  // Runs after the maps, so a refresh that a sinking prop asks for starts in this same call.
  RefreshStaticShadows();
}

// Knocks over the standing props whose own fall-over radius reaches the point and returns how many
// fell. The grids are searched with the largest radius of all, then each prop is held to its own:
// at offsets of 2 and 2 the squared distance is 8, so a radius of 3 falls (9) and one of 2 does
// not (4).
int ZAVP_PropContainer::FallOverNear(const KC_Vector3f& aPosition)
{
  if (!(myLargestFallOverRadius > 0.0f))
    return 0;
  myDestroyableGrid.Query(aPosition.x, aPosition.z, myLargestFallOverRadius, myScratch, true);
  myFixedGrid.Query(aPosition.x, aPosition.z, myLargestFallOverRadius, myScratch, false);
  int locCount = 0;
  for (int i = 0; i < myScratch.Count(); ++i)
  {
    ZAVP_Prop* p = myScratch[i];
    const float r = p->GetFallOverRadius();
    // A prop falls once only; those with no radius or no visual are passed over.
    if (!(r > 0.0f) || p->HasFallen() || !p->GetVisual())
      continue;
    const KC_Vector3f* q = p->GetPosition();
    const float dx = q->x - aPosition.x;
    const float dz = q->z - aPosition.z;
    if (dx * dx + dz * dz < r * r)
    {
      p->FallOver(aPosition.x, aPosition.y, aPosition.z);
      ++locCount;
    }
  }
  return locCount;
}

// Each call that finds the counter above zero takes one off and marks the static shadows, so a
// count of 6 gives six passes if nothing else changes it. Returns the number of shadows marked.
int ZAVP_PropContainer::RefreshStaticShadows()
{
  int& locFrames = ZAVP_PropServices::ourStaticShadowRefreshFrames;
  if (locFrames <= 0)
    return 0;
  --locFrames;
  int locCount = 0;
  for (const KC_GrowingArray<ZAVP_Prop*>* locList : {&myFixedProps, &myDestroyableProps})
    for (int i = 0; i < locList->Count(); ++i)
    {
      const SY3D_Rep* locVisual = (*locList)[i]->GetVisual();
      ZA3D_ShadowStencilInstance* s =
        locVisual ? dynamic_cast<ZA3D_ShadowStencilInstance*>(static_cast<ZA3D_ShadowInstance*>(locVisual->myShadow))
                  : nullptr;
      // The cast gives null for a shadow of another kind, and moving shadows are left alone.
      if (!s || s->myMoving)
        continue;
      // Recomputed from the bones where the shadow next needs them.
      s->myBoundsRadius = 0.0f;
      // The separate instance for the lower detail keeps bounds of its own, which must be reset as
      // well.
      if (s->myLodInstance)
        s->myLodInstance->myBoundsRadius = 0.0f;
      ++locCount;
    }
  return locCount;
}

// When set, it replaces the forest altogether; when null, the forest is used if there is one.
void (*ZAVP_PropContainer::ourExplodeTrees)(const KC_Vector3f& aPosition, float aRadius) = nullptr;

// Trees and fences take different radii, the forest radius and the plain one. The two unnamed
// values are not used, and no prop is touched here.
void ZAVP_PropContainer::Explosion(const KC_Vector3f& aPosition, float aRadius, float, float aForestRadius)
{
  if (ourExplodeTrees)
    ourExplodeTrees(aPosition, aForestRadius);
  else if (ZA3D_SpeedTree* locForest = ZA3D_SpeedTree::GetInstance())
    locForest->Explode(aPosition, aForestRadius);
  if (myFences)
    myFences->Explosion(aPosition, aRadius);
}

void ZAVP_PropContainer::Explosion(const KC_Vector3f& aPosition, float aRadius)
{
  Explosion(aPosition, aRadius, 0.0f, aRadius);
}

// Makes fixed props vanish when their visual is shown and their physics is a single part with an
// active body that the sphere reaches. Destroyable props are not looked at.
void ZAVP_PropContainer::VanishPropsInSphere(const KC_Vector3f& aCentre, float aRadius)
{
  for (int i = 0; i < myFixedProps.Count(); ++i)
  {
    ZAVP_Prop* p = myFixedProps[i];
    const SY3D_Rep* locVisual = p->GetVisual();
    const SYP_PhysRep* locPhysics = p->GetPhysRep();
    if (!locVisual || !locVisual->IsShown() || !locPhysics || locPhysics->GetNumParts() != 1)
      continue;
    const SYP_PhysPart* locPart = locPhysics->GetPart(0);
    // Vanish deletes the physics, so the part must not be used after it. The prop itself stays in
    // its list, which keeps the loop index valid.
    if (locPart && locPart->GetBody() && locPart->GetBody()->IsActive() && locPart->TestExplosion(aCentre, aRadius))
      p->Vanish();
  }
}

void ZAVP_PropContainer::DrawDebugInfo()
{
  for (int i = 0; i < myFixedProps.Count(); ++i)
    myFixedProps[i]->DrawDebugInfo();
  for (int i = 0; i < myDestroyableProps.Count(); ++i)
    myDestroyableProps[i]->DrawDebugInfo();
}
