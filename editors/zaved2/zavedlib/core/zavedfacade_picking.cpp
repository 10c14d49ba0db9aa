// Picking and selecting objects of every kind: the candidates along the
// pointer ray (collections, wires and prop add-ons from the instance
// container, roads from the road editor), click and rectangle selection,
// and hover highlights.
#include "zavedfacade.h"

#include "guidispatcher.h"
#include "instance.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "kc_debug.h"
#include "roadeditor.h"
#include "roadpick.h"
#include "zavedgroundpick.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <cmath>

namespace
{
  // Rays whose far ends are this close (about a tenth of a degree apart)
  // count as one ray: a pointer that hardly moved keeps its candidates.
  constexpr float locSameRayDistance = 20.0f;
  // The road editor casts ten times as far as the point it is given.
  constexpr float locRoadRayShare = 0.1f;

  // Decides whether a pick asked for aFilter should look for objects of aKind. OBJECT_ALL lets
  // each kind through; otherwise the two must match, except for collections below.
  bool locAsks(ZavedObjectType aFilter, ZavedObjectType aKind)
  {
    if (aFilter == OBJECT_ALL)
      return true;
    // Collections also answer to the filters 3, 4 and 5, so a plain comparison would lose them: a
    // pick with filter 4 still gathers collections.
    if (aKind == OBJECT_INSTANCE_COLLECTION)
      return aFilter == OBJECT_INSTANCE_COLLECTION || aFilter == 3 || aFilter == 4 || aFilter == 5;
    return aFilter == aKind;
  }

  // One tree among the instances is enough: a group of four props and one tree counts as a tree as
  // a whole.
  bool locIsTree(const ZavedPickCandidate& aCandidate)
  {
    if (aCandidate.myKind != OBJECT_INSTANCE_COLLECTION || !aCandidate.myObject)
      return false;
    // The object is an untyped pointer, so this cast is valid only because the kind was checked
    // first.
    const InstanceList& locInstances = static_cast<InstanceCollection*>(aCandidate.myObject)->GetInstances();
    for (int i = 0; i < locInstances.Count(); ++i)
      if (locInstances[i] && locInstances[i]->IsTreeModel())
        return true;
    return false;
  }

  // Orders the candidates for NextPickCandidate: whatever is not a tree comes first, then the
  // nearer before the farther.
  struct locCandidateOrder
  {
    bool operator()(const ZavedPickCandidate& a, const ZavedPickCandidate& b) const
    {
      const bool locTreeA = locIsTree(a), locTreeB = locIsTree(b);
      // When just one of the two is a tree, a goes first only if b is the tree. A tree at distance
      // 10 therefore comes after a house at 50, and what stands behind foliage is offered before
      // the foliage.
      if (locTreeA != locTreeB)
        return locTreeB;
      return a.myDistance < b.myDistance;
    }
  };

  // Appends the container's hits to the facade's list, dropping those without an object. The kind
  // is cast by number, so both enumerations have to agree on their values.
  void locAddFrom(const InstancePickCandidateList& someHits, KC_GrowingArray<ZavedPickCandidate>& anOut)
  {
    for (int i = 0; i < someHits.Count(); ++i)
      if (someHits[i].myObject)
        anOut.Add(ZavedPickCandidate{someHits[i].myObject, (ZavedObjectType)someHits[i].myKind,
                                     someHits[i].myDistance});
  }

  // The direction may have any finite length above zero, not just 1: (0, 0, 5) passes, while a
  // zero vector or a component that is not a number fails. The caller scales it afterwards.
  bool locIsUnitRay(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection)
  {
    const float l = aDirection.Length();
    return std::isfinite(aPosition.x) && std::isfinite(aPosition.y) && std::isfinite(aPosition.z) &&
           std::isfinite(l) && l > 0.0f;
  }
}

// Gathers the hits of one ray and appends them to myPickCandidates without clearing or sorting it.
// The direction must already have length 1, since it is multiplied by the ray length;
// CollectPickCandidates sees to that.
void ZavedFacade::AddCandidates(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection, ZavedObjectType aKind,
                                int anInstanceType)
{
  ZavedWorld* locWorld = GetOpenWorld();
  InstanceContainer* locContainer =
    locWorld ? dynamic_cast<InstanceContainer*>(locWorld->GetInstanceContainer()) : nullptr;
  const KC_Vector3f locEnd = aPosition + aDirection * PICK_RAY_LENGTH;
  if (locContainer)
  {
    InstancePickCandidateList locHits(16, 16, true);
    // Only the end point is passed here, as the collection test starts at the view's camera. A ray
    // from elsewhere would test collections along another line than wires and add-ons.
    if (locAsks(aKind, OBJECT_INSTANCE_COLLECTION))
      locContainer->PickCollections(locEnd, locHits, anInstanceType);
    if (locAsks(aKind, OBJECT_WIRE))
      locContainer->PickWires(aPosition, locEnd, locHits);
    if (locAsks(aKind, OBJECT_PROP_ADDON))
      locContainer->PickPropAddOnPositions(aPosition, locEnd, locHits);
    locAddFrom(locHits, myPickCandidates);
  }
  RoadEditor* locRoads = locWorld && locWorld->HasRoadEditor() ? locWorld->GetRoadEditor() : nullptr;
  if (locRoads && locAsks(aKind, OBJECT_ROAD))
  {
    RoadPickHitList locHits(8, 8, true);
    // With the shortened point the road ray ends up as long as the one used for the other kinds.
    locRoads->PickObjects(aPosition, aPosition + aDirection * (PICK_RAY_LENGTH * locRoadRayShare), locHits);
    for (int i = 0; i < locHits.Count(); ++i)
      if (locHits[i].myObject)
        myPickCandidates.Add(
          ZavedPickCandidate{locHits[i].myObject, (ZavedObjectType)locHits[i].myKind, locHits[i].myDistance});
  }
}

// Fills the candidate list for a ray, or keeps the list it has when the ray is nearly the same.
// Keeping it is what lets repeated clicks step through the objects under a resting pointer.
void ZavedFacade::CollectPickCandidates(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection,
                                        ZavedObjectType aKind, int anInstanceType)
{
  if (!locIsUnitRay(aPosition, aDirection))
  {
    KC_ERROR("Objects cannot be picked along a ray without a direction or with a position off the numbers");
    return;
  }
  // Brings the direction to length 1, so (0, 0, -5) becomes (0, 0, -1). Without it the far ends of
  // two equal rays could differ and the comparison below would mean nothing.
  const KC_Vector3f locDirection = aDirection * (1.0f / aDirection.Length());
  const KC_Vector3f locEnd = aPosition + locDirection * PICK_RAY_LENGTH;
  // Another ray: the objects along the old one no longer lie under the pointer.
  if (myPickCandidates.Count() && (locEnd - myPickRayEnd).Length() > locSameRayDistance)
    ClearHoverState();
  // A kept list is not gathered again for another aKind or anInstanceType; call ClearHoverState
  // first when the filter has to take effect at once.
  if (myPickCandidates.Count())
    return;
  // The end is stored only when a list is gathered, so small moves add up: after steps of 8, 8 and
  // 8 units in one direction the distance is 24, above 20, and the list is rebuilt.
  myPickRayEnd = locEnd;
  AddCandidates(aPosition, locDirection, aKind, anInstanceType);
}

// Returns the candidate whose turn it is. With anAdvanceFlag the turn passes on, so three
// candidates come as 0, 1, 2, 0; without it the call only looks. With no candidates it returns a
// default one, and callers test its myObject.
ZavedPickCandidate ZavedFacade::NextPickCandidate(bool anAdvanceFlag)
{
  const int n = myPickCandidates.Count();
  if (n < 2)
  {
    myPickCandidateIndex = 0;
    return n ? myPickCandidates[0] : ZavedPickCandidate();
  }
  // The index counts in sorted order, so the list is sorted before the index is used.
  myPickCandidates.Sort(locCandidateOrder());
  if (myPickCandidateIndex >= n || myPickCandidateIndex < 0)
    myPickCandidateIndex = 0;
  const ZavedPickCandidate locResult = myPickCandidates[myPickCandidateIndex];
  if (anAdvanceFlag)
    myPickCandidateIndex = (myPickCandidateIndex + 1) % n;
  return locResult;
}

// Gives the ray from the view's camera through a ground point. The direction is not scaled to
// length 1, and the result is false without a view or when the point lies exactly at the camera.
bool ZavedFacade::PickFrom(const KC_Vector3f& aGroundPoint, KC_Vector3f& aCameraOut,
                           KC_Vector3f& aDirectionOut) const
{
  // The container's hit tests look from the view's camera.
  ZavedRender* locView = ZavedRender::GetZavedInstance();
  if (!locView)
    return false;
  aCameraOut = *locView->GetCameraPosition();
  aDirectionOut = aGroundPoint - aCameraOut;
  return aDirectionOut.Length() > 0.0f;
}

ZavedPickCandidate ZavedFacade::SelectAtPoint(const KC_Vector3f& aGroundPoint, bool anAddFlag, bool aToggleFlag,
                                              ZavedObjectType aKind, int anInstanceType)
{
  // This runs before the pick, so a click on empty ground also clears the selection. It also means
  // that aToggleFlag can deselect only together with anAddFlag.
  if (!anAddFlag)
    ClearSelection(OBJECT_ALL);
  KC_Vector3f locCamera, locDirection;
  if (!PickFrom(aGroundPoint, locCamera, locDirection))
    return ZavedPickCandidate();
  CollectPickCandidates(locCamera, locDirection, aKind, anInstanceType);
  const ZavedPickCandidate locPick = NextPickCandidate(true);
  if (!locPick.myObject)
    return locPick;
  // Taken before the selection changes, because the dialog test below needs the state from before
  // the click.
  const bool locSelected = IsObjectSelected(locPick.myObject, locPick.myKind);
  if (aToggleFlag && locSelected)
    DeselectObject(locPick.myObject, locPick.myKind);
  else if (!locSelected)
    SelectObject(locPick.myObject, locPick.myKind);
  // The object dialog shows collections only.
  if (myDispatcher && !(aToggleFlag && locSelected))
  {
    if (locPick.myKind == OBJECT_INSTANCE_COLLECTION)
      myDispatcher->ShowDialog(5);
    else
      myDispatcher->HideDialog(5);
  }
  return locPick;
}

// Shares its candidates and index with SelectAtPoint but does not advance them, so over an
// unchanged list the highlighted object is the one the next click takes.
ZavedPickCandidate ZavedFacade::HoverPick(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection,
                                          ZavedObjectType aKind, int anInstanceType)
{
  ClearHighlights(OBJECT_ALL);
  ClearMarks(OBJECT_ALL);
  CollectPickCandidates(aPosition, aDirection, aKind, anInstanceType);
  const ZavedPickCandidate locPick = NextPickCandidate(false);
  if (!locPick.myObject)
    return locPick;
  AddHighlight(locPick.myObject, locPick.myKind);
  // The remaining collections under the pointer are marked, once each, to show what further clicks
  // could reach.
  for (int i = 0; i < myPickCandidates.Count(); ++i)
  {
    const ZavedPickCandidate& c = myPickCandidates[i];
    if (c.myObject != locPick.myObject && c.myKind == OBJECT_INSTANCE_COLLECTION &&
        myMarkedCollections.Find(c.myObject) < 0)
      myMarkedCollections.Add(c.myObject);
  }
  return locPick;
}

// Appends to anOut and leaves it as it was when no map is open or no pointer ray can be made.
void ZavedFacade::CollectInRect(const KC_Vector2f& aCorner, const KC_Vector2f& anOtherCorner, int anInstanceType,
                                KC_GrowingArray<InstanceCollection*>& anOut)
{
  ZavedWorld* locWorld = GetOpenWorld();
  InstanceContainer* locContainer =
    locWorld ? dynamic_cast<InstanceContainer*>(locWorld->GetInstanceContainer()) : nullptr;
  KC_Vector3f locOrigin, locDirection;
  // Asking for a pointer ray puts the view's camera on the world, so that
  // mid points project as the view shows them.
  if (!locContainer ||
      !ZavedGroundPick::GetPointerRay(ZavedRender::GetZavedInstance(), locWorld, aCorner, locOrigin, locDirection))
    return;
  // The corners may come in any order: (300, 50) and (100, 200) give the minimum (100, 50) and the
  // maximum (300, 200).
  const KC_Vector2f locMin(aCorner.x < anOtherCorner.x ? aCorner.x : anOtherCorner.x,
                           aCorner.y < anOtherCorner.y ? aCorner.y : anOtherCorner.y);
  const KC_Vector2f locMax(aCorner.x < anOtherCorner.x ? anOtherCorner.x : aCorner.x,
                           aCorner.y < anOtherCorner.y ? anOtherCorner.y : aCorner.y);
  locContainer->SelectCollectionsInRect(locWorld, locMin, locMax, anOut, anInstanceType);
}

void ZavedFacade::SelectInRect(const KC_Vector2f& aCorner, const KC_Vector2f& anOtherCorner, bool anAddFlag,
                               bool aToggleFlag, int anInstanceType)
{
  KC_GrowingArray<InstanceCollection*> locInside(32, 64, true);
  CollectInRect(aCorner, anOtherCorner, anInstanceType, locInside);
  if (!anAddFlag)
    ClearSelection(OBJECT_ALL);
  for (int i = 0; i < locInside.Count(); ++i)
  {
    InstanceCollection* c = locInside[i];
    // With anAddFlag unset the selection is already empty here, so each collection found is
    // selected.
    if (aToggleFlag && IsObjectSelected(c, OBJECT_INSTANCE_COLLECTION))
      DeselectObject(c, OBJECT_INSTANCE_COLLECTION);
    else
      SelectObject(c, OBJECT_INSTANCE_COLLECTION);
  }
}

// Replaces the present highlights with the rectangle's visible, unlocked collections and leaves
// the selection alone.
void ZavedFacade::HighlightInRectangle(const KC_Vector2f& aCorner, const KC_Vector2f& anOtherCorner, int anInstanceType)
{
  KC_GrowingArray<InstanceCollection*> locInside(32, 64, true);
  CollectInRect(aCorner, anOtherCorner, anInstanceType, locInside);
  ClearHighlights(OBJECT_ALL);
  for (int i = 0; i < locInside.Count(); ++i)
    if (!locInside[i]->IsLocked() && locInside[i]->IsVisible())
      AddHighlight(locInside[i], OBJECT_INSTANCE_COLLECTION);
}

bool ZavedFacade::IsAnyCandidateSelected() const
{
  // OBJECT_ALL is skipped because IsObjectSelected asserts on it.
  for (int i = 0; i < myPickCandidates.Count(); ++i)
    if (myPickCandidates[i].myKind != OBJECT_ALL && IsObjectSelected(myPickCandidates[i].myObject,
                                                                     myPickCandidates[i].myKind))
      return true;
  return false;
}

// Asks whether something under the point is selected without advancing the click order, though a
// new ray does replace the candidates.
bool ZavedFacade::IsPickedObjectSelected(const KC_Vector3f& aPoint)
{
  KC_Vector3f locCamera, locDirection;
  if (!PickFrom(aPoint, locCamera, locDirection))
    return false;
  CollectPickCandidates(locCamera, locDirection, OBJECT_ALL, -3);
  return IsAnyCandidateSelected();
}
