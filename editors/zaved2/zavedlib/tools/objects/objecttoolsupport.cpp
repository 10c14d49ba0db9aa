/*
 * Gives the object tools one common route to the facade and the instance container, and the
 * turning maths, preview copies and undo records they share. Picking and selecting are passed on
 * to the facade, and a missing facade or container leads to an empty result or no action. Angles
 * are in radians, measured from +z towards +x, so Heading, TurnAbout and RandomHeading can be
 * combined. For undo, a tool calls RecordCollections before it adds objects and later gives that
 * record to GetCollectionsAddedSince, which finds the new ones by their Velm pointers.
 */
#include "objecttoolsupport.h"

#include "instance.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "memento.h"
#include "placeobjecttool.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedgroundpick.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <cmath>
#include <new>
#include <cstdlib>

// A hook that is set replaces the facade call for its angle; the two are not both made.
ObjectToolPlacementHooks ObjectToolSupport::ourHooks;
float ObjectToolSupport::ourPlacementHeading = 0.0f;

namespace
{
  const float locTwoPi = 6.2831855f;

  // The nearest hit of a candidate list, or null.
  InstanceCollection* locNearest(const InstancePickCandidateList& someCandidates)
  {
    InstanceCollection* locBest = nullptr;
    float locBestDistance = 0.0f;
    for (int i = 0; i < someCandidates.Count(); ++i)
    {
      const InstancePickCandidate& c = someCandidates[i];
      // The strict comparison keeps the first of equally near hits: distances 4, 2, 2 give the
      // second entry.
      if (!locBest || c.myDistance < locBestDistance)
      {
        locBest = static_cast<InstanceCollection*>(c.myObject);
        locBestDistance = c.myDistance;
      }
    }
    return locBest;
  }
}

// The heading is remembered here even when there is neither hook nor facade. Pitch and bank are
// only passed on.
void ObjectToolSupport::SetPlacementHeading(float aHeading)
{
  ourPlacementHeading = aHeading;
  if (ourHooks.mySetHeading)
    ourHooks.mySetHeading(aHeading);
  else if (ZavedFacade* locFacade = Facade())
    locFacade->SetCurrentPlacementHeading(aHeading);
}

void ObjectToolSupport::SetPlacementPitch(float aPitch)
{
  if (ourHooks.mySetPitch)
    ourHooks.mySetPitch(aPitch);
  else if (ZavedFacade* locFacade = Facade())
    locFacade->SetCurrentPlacementPitch(aPitch);
}

void ObjectToolSupport::SetPlacementBank(float aBank)
{
  if (ourHooks.mySetBank)
    ourHooks.mySetBank(aBank);
  else if (ZavedFacade* locFacade = Facade())
    locFacade->SetCurrentPlacementBank(aBank);
}

// May return null, so each caller has to test the result before using it.
ZavedFacade* ObjectToolSupport::Facade()
{
  return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
}

// Null for a missing world and also when the world's container is of another class, since the
// dynamic_cast then fails.
InstanceContainer* ObjectToolSupport::Container(ZavedWorld* aWorld)
{
  return aWorld ? dynamic_cast<InstanceContainer*>(aWorld->GetInstanceContainer()) : nullptr;
}

// Appends to anOut without emptying it, and leaves out null entries so callers can use each added
// pointer directly.
void ObjectToolSupport::GetSelectedCollections(KC_GrowingArray<InstanceCollection*>& anOut)
{
  ZavedFacade* locFacade = Facade();
  if (!locFacade)
    return;
  const KC_GrowingArray<void*>& locSelected = locFacade->GetSelected(OBJECT_INSTANCE_COLLECTION);
  for (int i = 0; i < locSelected.Count(); ++i)
    if (locSelected[i])
      anOut.Add(static_cast<InstanceCollection*>(locSelected[i]));
}

// Compares the name of the Velm data, case included, and returns the first match. Collections
// without data are passed over.
InstanceCollection* ObjectToolSupport::FindCollectionByDataName(ZavedWorld* aWorld, const char* aName)
{
  InstanceContainer* locContainer = Container(aWorld);
  InstanceCollectionList* locAll = locContainer ? locContainer->GetAllInstanceCollections(INSTANCE_DIVISION_ALL)
                                                : nullptr;
  if (!locAll || !aName)
    return nullptr;
  for (int i = 0; i < locAll->Count(); ++i)
  {
    InstanceCollection* c = (*locAll)[i];
    if (c && c->GetVelmInstance() && strcmp(c->GetVelmInstance()->GetName(), aName) == 0)
      return c;
  }
  return nullptr;
}

InstanceCollection* ObjectToolSupport::PickAt(ZavedWorld* aWorld, const KC_Vector3f& aPoint)
{
  InstanceContainer* locContainer = Container(aWorld);
  if (!locContainer)
    return nullptr;
  // The container collects the hits at the point, whatever their type, and locNearest then chooses
  // one.
  InstancePickCandidateList locCandidates(16, 16, true);
  locContainer->PickCollections(aPoint, locCandidates, INSTANCE_TYPE_ALL);
  return locNearest(locCandidates);
}

ZavedPickCandidate ObjectToolSupport::SelectAtPoint(const KC_Vector3f& aPoint, bool anAddFlag, bool aToggleFlag,
                                                    ZavedObjectType aKind)
{
  ZavedFacade* locFacade = Facade();
  return locFacade ? locFacade->SelectAtPoint(aPoint, anAddFlag, aToggleFlag, aKind) : ZavedPickCandidate();
}

void ObjectToolSupport::SelectInRect(const KC_Vector2f& aCorner, const KC_Vector2f& anOtherCorner, bool anAddFlag,
                                     bool aToggleFlag)
{
  if (ZavedFacade* locFacade = Facade())
    locFacade->SelectInRect(aCorner, anOtherCorner, anAddFlag, aToggleFlag);
}

void ObjectToolSupport::HighlightInRectangle(const KC_Vector2f& aCorner, const KC_Vector2f& anOtherCorner)
{
  if (ZavedFacade* locFacade = Facade())
    locFacade->HighlightInRectangle(aCorner, anOtherCorner);
}

ZavedPickCandidate ObjectToolSupport::HoverPick(ZavedRender* aRenderer, ZavedWorld* aWorld,
                                                const KC_Vector2f& aPosition)
{
  ZavedFacade* locFacade = Facade();
  KC_Vector3f locOrigin, locDirection;
  if (!locFacade || !ZavedGroundPick::GetPointerRay(aRenderer, aWorld, aPosition, locOrigin, locDirection))
    return ZavedPickCandidate();
  return locFacade->HoverPick(locOrigin, locDirection);
}

InstanceCollection* ObjectToolSupport::PickedCollection(const ZavedPickCandidate& aPick)
{
  // The static_cast checks nothing at run time, so the kind must be tested first; a road pick
  // would otherwise be used as a collection.
  return aPick.myKind == OBJECT_INSTANCE_COLLECTION ? static_cast<InstanceCollection*>(aPick.myObject) : nullptr;
}

// (0, 0, 1) gives 0 and (1, 0, 0) gives pi/2. The length doesn't matter.
float ObjectToolSupport::Heading(const KC_Vector3f& aDirection)
{
  // A direction without a ground part has no heading. atan2 would still give an answer, even pi
  // when z is negative zero, so 0 is fixed here.
  if (aDirection.x == 0.0f && aDirection.z == 0.0f)
    return 0.0f;
  return std::atan2(aDirection.x, aDirection.z);
}

// Turns p about the vertical axis through c and keeps its height. A point one unit along +z from
// c, turned by pi/2 (s = 1, k = 0), ends one unit along +x, so a positive angle raises Heading by
// the same amount.
KC_Vector3f ObjectToolSupport::TurnAbout(const KC_Vector3f& p, const KC_Vector3f& c, float anAngle)
{
  const float s = std::sin(anAngle);
  const float k = std::cos(anAngle);
  return KC_Vector3f(c.x + (p.z - c.z) * s + (p.x - c.x) * k, p.y, c.z + (p.z - c.z) * k - (p.x - c.x) * s);
}

KC_Vector3f ObjectToolSupport::SnapDirection(const KC_Vector3f& aDirection, float aStepDegrees)
{
  // One rule for every tool that snaps a turn: the place tool's.
  KC_Vector3f locResult = aDirection;
  // A step that is zero, negative, infinite or not a number, or a direction without a ground part,
  // can't be snapped; the direction then comes back as it was.
  if (aStepDegrees > 0.0f && std::isfinite(aStepDegrees) && (aDirection.x != 0.0f || aDirection.z != 0.0f))
    PlaceObjectTool::SnapDirection(locResult, aStepDegrees);
  return locResult;
}

float ObjectToolSupport::RandomHeading()
{
  // The run-time generator, so that a seeded session turns copies alike.
  return (float)((KC_Rand() % 10000) * 0.0001 * locTwoPi);
}

// Type 1 gives each collection its own random heading where it stands. Type 2 also turns the
// positions about aPivot. Any other value, or a missing option, changes nothing. Type 2 reads the
// drag start positions, so the caller must have set them.
void ObjectToolSupport::ApplyRandomRotation(KC_GrowingArray<InstanceCollection*>& someCollections,
                                            const KC_Vector3f& aPivot)
{
  ZavedFacade* locFacade = Facade();
  int locType = 0;
  if (!locFacade || !locFacade->GetOption("myRandomRotateType", locType) || (locType != 1 && locType != 2))
    return;
  // Drawn once before the loop: one shared angle keeps the distances within the group, while the
  // headings below differ for each collection.
  const float locGroupTurn = locType == 2 ? RandomHeading() : 0.0f;
  for (int i = 0; i < someCollections.Count(); ++i)
  {
    InstanceCollection* c = someCollections[i];
    if (!c)
      continue;
    if (locType == 2)
      c->SetMidPosition(TurnAbout(c->GetDragStartPosition(), aPivot, locGroupTurn), true);
    const float locHeading = RandomHeading();
    c->SetMidHeading(locHeading, true);
    // After the loop the placement heading is that of the last collection turned.
    SetPlacementHeading(locHeading);
  }
}

// Makes a collection from aData for display while placing. Remove it with DeletePreview, which
// handles both a listed and an unlisted one.
InstanceCollection* ObjectToolSupport::CreatePreview(ZavedWorld* aWorld, VelmType* aData, int aDivision)
{
  if (!aWorld || !aData)
    return nullptr;
  ZavedInstanceRequest locRequest;
  locRequest.myDefinition = aData;
  locRequest.myCloneFlag = false;
  locRequest.myPlacementA = 1;
  locRequest.myDivision = aDivision;
  return aWorld->CreateInstanceGroup(locRequest);
}

bool ObjectToolSupport::IsListed(ZavedWorld* aWorld, InstanceCollection* aCollection)
{
  InstanceContainer* locContainer = Container(aWorld);
  InstanceCollectionList* locAll = locContainer ? locContainer->GetAllInstanceCollections(INSTANCE_DIVISION_ALL)
                                                : nullptr;
  // Only the pointer is compared, so the collection itself isn't read.
  return locAll && aCollection && locAll->Find(aCollection) >= 0;
}

void ObjectToolSupport::DeletePreview(ZavedWorld* aWorld, InstanceCollection* aPreview)
{
  if (!aPreview)
    return;
  if (IsListed(aWorld, aPreview))
  {
    // The container deletes it and its data; nothing is left to free here.
    if (!Container(aWorld)->DeleteInstanceCollection(aPreview))
      KC_ERROR("The preview copy '%s' could not be removed from the map", aPreview->GetName().GetString());
    return;
  }
  // Unlisted: the collection, its instances and the Velm data they were
  // made from are the preview's alone.
  KC_GrowingArray<VelmType*> locData(8, 8, true);
  if (aPreview->GetVelmInstance())
    locData.Add(aPreview->GetVelmInstance());
  InstanceList& locInstances = aPreview->GetInstances();
  // Several instances may share one Velm object, or share the collection's. The Find test lists
  // each only once, so none is deleted twice.
  for (int i = 0; i < locInstances.Count(); ++i)
    if (locInstances[i] && locInstances[i]->GetVelmInstance() && locData.Find(locInstances[i]->GetVelmInstance()) < 0)
      locData.Add(locInstances[i]->GetVelmInstance());
  delete aPreview;
  // The data goes after the collection that refers to it, and in reverse order, so the
  // collection's own data, which was added first, is deleted last.
  for (int i = locData.Count() - 1; i >= 0; --i)
    delete locData[i];
}

// Tries the base type named by myType, then the brush origin, then the type name of the data
// itself. Without data the name is empty.
KC_String ObjectToolSupport::ObjectTypeName(const InstanceCollection* aCollection)
{
  VelmType* locData = aCollection ? aCollection->GetVelmInstance() : nullptr;
  if (!locData)
    return KC_String();
  if (locData->FindMember("myType"))
    return ZavedWorld::GetBaseTypeName(VelmType::StripQuotes(locData->GetMemberValue("myType")));
  if (locData->FindMember("myBrushOriginName"))
    return VelmType::StripQuotes(locData->GetMemberValue("myBrushOriginName"));
  return KC_String(locData->GetTypeName());
}

namespace
{
  InstanceCollectionList* locAllListed(ZavedWorld* aWorld)
  {
    InstanceContainer* locContainer = ObjectToolSupport::Container(aWorld);
    return locContainer ? locContainer->GetAllInstanceCollections(INSTANCE_DIVISION_ALL) : nullptr;
  }
}

// Notes the Velm pointer of each collection now on the map. Call it before the edit adds anything,
// or the new collections would count as old ones.
Memento* ObjectToolSupport::RecordCollections(Command* anOwner, ZavedWorld* aWorld, const char* aCaller)
{
  InstanceCollectionList* locAll = locAllListed(aWorld);
  const int n = locAll ? locAll->Count() : 0;
  // The nothrow form returns null on failure, which the test below relies on; plain new would
  // throw instead.
  ListMemento<VelmType*>* locMemento = new (std::nothrow) ListMemento<VelmType*>(anOwner, n);
  if (!locMemento)
  {
    KC_ERROR("%s(), line %d : %s", aCaller, __LINE__, "Failed to create memento");
    return nullptr;
  }
  // References, not copies: undo finds the collections added since by them.
  locMemento->myOwnsItemsFlag = false;
  for (int i = 0; i < n; ++i)
    locMemento->myList.Add((*locAll)[i]->GetVelmInstance());
  return locMemento;
}

// Compares the number of collections only, not which ones they are. A missing list counts as 0,
// and a record of another memento type gives false.
bool ObjectToolSupport::HasSameCollections(Memento* aRecord, ZavedWorld* aWorld)
{
  ListMemento<VelmType*>* locMemento = dynamic_cast<ListMemento<VelmType*>*>(aRecord);
  InstanceCollectionList* locAll = locAllListed(aWorld);
  return locMemento && locMemento->myList.Count() == (locAll ? locAll->Count() : 0);
}

// With A and B recorded and A, C, B on the map now, C is appended to anOut. True means the
// comparison could be made, even if nothing was added; false means an unsuitable record or no
// list.
bool ObjectToolSupport::GetCollectionsAddedSince(Memento* aRecord, ZavedWorld* aWorld,
                                                 KC_GrowingArray<InstanceCollection*>& anOut)
{
  ListMemento<VelmType*>* locMemento = dynamic_cast<ListMemento<VelmType*>*>(aRecord);
  InstanceCollectionList* locAll = locAllListed(aWorld);
  if (!locMemento || !locAll)
    return false;
  for (int i = 0; i < locAll->Count(); ++i)
    if (locMemento->myList.Find((*locAll)[i]->GetVelmInstance()) < 0)
      anOut.Add((*locAll)[i]);
  return true;
}
