// The open map's vegetation sets: speed-tree sets added to and removed from
// the map's database, the rule by which the trees of one forest set become
// those of another, the forests made anew with the placed trees handed to
// them, the grass types, and the auto-prop set with its per-type tints.
#include "zavedfacade.h"

#include "autoprop.h"
#include "edc_iprogress.h"
#include "guidispatcher.h"
#include "instance.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "kc_debug.h"
#include "kr_renderlock.h"
#include "velmtype.h"
#include "za3d_speedtreeforest.h"
#include "zaveddatabase.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

namespace
{
  // Keeps three things in agreement when vegetation changes: the sets loaded in the database, the
  // trees placed on the map and the forests that draw them. The first loaded set counts as the
  // map's forest set, and its name is also written to the map data. A change of that set goes
  // through the database first, then ReplaceForestTrees makes new trees for the old ones, and
  // RebuildSpeedTreeForests comes last so that it hands over the trees as they then stand. Hidden
  // sets are remembered by name, because a rebuild makes the forests anew. The auto-prop methods
  // work apart from this, on the map data and the live auto props.
  enum
  {
    OPERATION_SPEED_TREE_SET = 35,
    REASON_SET_ALREADY_ADDED = 76,
    REASON_SET_NOT_ADDED = 77,
    SOLUTION_SPEED_TREE_SET = 16,
    DIALOG_VEGETATION = 4,
    DIALOG_FOREST_BRUSHES = 6,
  };

  bool locIsLoaded(ZavedDatabase* aDatabase, const char* aSetName)
  {
    const KC_GrowingArray<KC_String>& locSets = aDatabase->GetLoadedSpeedTreeSets();
    for (int i = 0; i < locSets.Count(); ++i)
      if (locSets[i] == aSetName)
        return true;
    return false;
  }

  void locSetError(int aReason, const KC_String& aText)
  {
    KC_ERROR("%s", aText.GetString());
    ZavedAddError(0, OPERATION_SPEED_TREE_SET, aReason, SOLUTION_SPEED_TREE_SET, aText);
  }

  // A set's tree types are its entries, named after the type.
  KC_String locTypeName(VelmType* anEntry) { return anEntry ? KC_String(anEntry->GetName()) : KC_String(); }
}

// The false given to AddSpeedTreeTypes adds the set without making it the map's forest set;
// ChangeForestSet passes true for that.
bool ZavedFacade::AddSpeedTreeSet(const char* aSetName)
{
  ZavedDatabase* locDatabase = GetOpenWorld() ? GetOpenWorld()->GetDatabase() : nullptr;
  if (!locDatabase)
  {
    KC_ERROR("Failed to add speed tree set '%s': no map is open", aSetName ? aSetName : "");
    return false;
  }
  if (locIsLoaded(locDatabase, aSetName))
  {
    locSetError(REASON_SET_ALREADY_ADDED, KC_String("Speed tree set '") + aSetName + "' is already added to database");
    return false;
  }
  if (!locDatabase->AddSpeedTreeTypes(aSetName, false))
    return false;
  // A forest that cannot be made is reported by the database; the set stays.
  RebuildSpeedTreeForests();
  myDispatcher->RefreshDialog(DIALOG_VEGETATION);
  myDispatcher->RefreshDialog(DIALOG_FOREST_BRUSHES);
  return true;
}

// Trees already placed are neither exchanged nor deleted here; the forests are only made anew from
// the sets that remain loaded.
bool ZavedFacade::RemoveSpeedTreeSet(const char* aSetName)
{
  ZavedDatabase* locDatabase = GetOpenWorld() ? GetOpenWorld()->GetDatabase() : nullptr;
  if (!locDatabase)
  {
    KC_ERROR("Failed to remove speed tree set '%s': no map is open", aSetName ? aSetName : "");
    return false;
  }
  if (!locIsLoaded(locDatabase, aSetName))
  {
    locSetError(REASON_SET_NOT_ADDED, KC_String("Speed tree set '") + aSetName + "' is not added to database.");
    return false;
  }
  if (!locDatabase->RemoveSpeedTreeTypes(aSetName))
    return false;
  RebuildSpeedTreeForests();
  myDispatcher->RefreshDialog(DIALOG_VEGETATION);
  myDispatcher->RefreshDialog(DIALOG_FOREST_BRUSHES);
  return true;
}

// Puts aSetName in the front place and drops the set that stood there, unlike
// SetPrimarySpeedTreeSet, which keeps both loaded. The new set need not be loaded beforehand.
bool ZavedFacade::ChangeForestSet(const char* aSetName)
{
  // Held until the method returns. RebuildSpeedTreeForests takes a render lock of its own further
  // down, so the lock has to allow nesting on one thread.
  KR_RenderLock locLock;
  ZavedDatabase* locDatabase = GetOpenWorld() ? GetOpenWorld()->GetDatabase() : nullptr;
  if (!locDatabase || !aSetName)
  {
    KC_ERROR("Failed to change the forest set to '%s': no map is open", aSetName ? aSetName : "");
    return false;
  }
  const KC_GrowingArray<KC_String>& locSets = locDatabase->GetLoadedSpeedTreeSets();
  // Copied by value: locSets refers to the database's own list, whose first entry is about to
  // change. With no set loaded locOld is empty, and the removal below is skipped.
  const KC_String locOld = locSets.Count() > 0 ? locSets[0] : KC_String();
  if (locOld == aSetName)
    return true;
  EDC_IProgress* locProgress = myProgress;
  // Does nothing when there is no progress display. A null text leaves the last task text standing
  // and only moves the position.
  auto locStep = [locProgress](int aPosition, const char* aText) {
    if (!locProgress)
      return;
    if (aText)
      locProgress->SetTaskText(aText);
    locProgress->SetTaskPos(aPosition);
  };
  // From here to StopProgress there is no early return. A failure is carried in locOk instead, so
  // that the progress display is closed and the dialogs are refreshed in either case.
  myDispatcher->StartProgress();
  if (locProgress)
    locProgress->SetTaskRange(100);
  locStep(0, "Changing forest set...");
  // The new set goes to the front (the map's forest set), the old one out;
  // a set already loaded beside it moves to the front, so that it is not
  // listed twice.
  bool locOk = locIsLoaded(locDatabase, aSetName) ? locDatabase->MoveSpeedTreeSetToFront(aSetName)
                                                  : locDatabase->AddSpeedTreeTypes(aSetName, true);
  // Failing to remove the old set is only logged: the new one is already in front, so locOk stays
  // true and the change goes on.
  if (locOk && !locOld.IsEmpty() && !locDatabase->RemoveSpeedTreeTypes(locOld))
    KC_ERROR("Failed to remove the old forest set '%s' from the database", locOld.GetString());
  locStep(30, nullptr);
  // The placed trees of the old set become those of the new one.
  if (locOk)
    ReplaceForestTrees(GetSpeedTreeSet(locOld), GetSpeedTreeSet(aSetName));
  locStep(50, nullptr);
  if (locOk)
  {
    VelmType* locMapData = GetOpenWorld()->GetMapData();
    // The map data must name the same set that stands first in the database, as the two describe
    // one choice.
    if (VelmType* locMember = locMapData->FindMember("mySpeedTreeSet"))
      locMember->Assign(aSetName);
    // The forests of the sets now loaded, with the placed trees in them.
    RebuildSpeedTreeForests();
  }
  locStep(70, nullptr);
  myDispatcher->RefreshDialog(DIALOG_VEGETATION);
  myDispatcher->RefreshDialog(DIALOG_FOREST_BRUSHES);
  locStep(100, nullptr);
  myDispatcher->StopProgress();
  return locOk;
}

// Only reorders: the set must be loaded already, and the former first set stays loaded behind it.
// If it is in front already, nothing changes and the map is not marked as modified.
bool ZavedFacade::SetPrimarySpeedTreeSet(const char* aSetName)
{
  KR_RenderLock locLock;
  ZavedDatabase* locDatabase = GetOpenWorld() ? GetOpenWorld()->GetDatabase() : nullptr;
  if (!locDatabase || !aSetName)
  {
    KC_ERROR("Failed to make '%s' the primary speed tree set: no map is open", aSetName ? aSetName : "");
    return false;
  }
  const KC_GrowingArray<KC_String>& locSets = locDatabase->GetLoadedSpeedTreeSets();
  const KC_String locOld = locSets.Count() > 0 ? locSets[0] : KC_String();
  if (locOld == aSetName)
    return true;
  if (!locIsLoaded(locDatabase, aSetName))
  {
    locSetError(REASON_SET_NOT_ADDED, KC_String("Speed tree set '") + aSetName + "' is not added to database.");
    return false;
  }
  if (!locDatabase->MoveSpeedTreeSetToFront(aSetName))
    return false;
  // Both sets are still loaded, so their type lists can be matched entry by entry. The forests are
  // rebuilt after this, since doing it earlier would hand over trees that are about to be deleted.
  ReplaceForestTrees(GetSpeedTreeSet(locOld), GetSpeedTreeSet(aSetName));
  if (VelmType* locMember = GetOpenWorld()->GetMapData()->FindMember("mySpeedTreeSet"))
    locMember->Assign(aSetName);
  RebuildSpeedTreeForests();
  myDispatcher->SetModifiedFlag(true);
  myDispatcher->RefreshDialog(DIALOG_VEGETATION);
  myDispatcher->RefreshDialog(DIALOG_FOREST_BRUSHES);
  return true;
}

// The names come from the members of the forests' data, not from the database's list of loaded
// sets. The output is cleared first, so without a map it comes back empty.
void ZavedFacade::GetSpeedTreeSets(KC_GrowingArray<KC_String>& aNamesOut) const
{
  aNamesOut.RemoveAll();
  VelmType* locForests = GetSpeedTreeForests();
  for (int i = 0; locForests && i < locForests->GetNumMembers(); ++i)
    if (VelmType* locSet = locForests->GetMember(i))
      aNamesOut.Add(KC_String(locSet->GetName()));
}

bool ZavedFacade::IsSpeedTreeSetVisible(const char* aSetName) const
{
  // Only hidden sets are recorded, so a name that was never hidden, even an unknown one, counts as
  // visible; null does not.
  return aSetName && myHiddenSpeedTreeSets.Find(KC_String(aSetName)) < 0;
}

void ZavedFacade::SetSpeedTreeSetVisible(const char* aSetName, bool aVisibleFlag)
{
  if (!aSetName)
    return;
  const KC_String locName(aSetName);
  // A name is added only when absent, so the list holds no duplicates and one removal is enough to
  // show a set again. The choice is recorded even when no forest instance exists yet; the next
  // rebuild applies it.
  const int locAt = myHiddenSpeedTreeSets.Find(locName);
  if (aVisibleFlag && locAt >= 0)
    myHiddenSpeedTreeSets.RemoveAtIndex(locAt);
  else if (!aVisibleFlag && locAt < 0)
    myHiddenSpeedTreeSets.Add(locName);
  if (ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance())
    locTrees->SetForestVisible(aSetName, aVisibleFlag);
}

namespace
{
  // A tree's offsets from its group's focus: its entry in the metadata's
  // instance groups, or nothing for a tree on its own.
  void locGroupOffsets(ZavedWorld* aWorld, InstanceCollection* aCollection, Instance* anInstance,
                       KC_Vector3f& aPositionOut, KC_Vector3f& anAnglesOut)
  {
    // Set before any lookup, so a tree outside a group or without an entry is placed exactly at
    // its collection's own position and angles.
    aPositionOut = anAnglesOut = KC_Vector3f(0.0f, 0.0f, 0.0f);
    VelmType* locMeta = aCollection->IsGroup() ? aWorld->GetMetadataVelm() : nullptr;
    VelmType* locGroups = locMeta ? locMeta->FindMember("myInstanceGroups") : nullptr;
    for (int g = 0; locGroups && g < locGroups->GetNumMembers(); ++g)
    {
      VelmType* locGrouped = locGroups->GetMember(g) ? locGroups->GetMember(g)->FindMember("myGroupedInstances") : nullptr;
      for (int i = 0; locGrouped && i < locGrouped->GetNumMembers(); ++i)
      {
        VelmType* e = locGrouped->GetMember(i);
        // Entries are matched by instance name. The name in the metadata may carry quotes, which
        // the instance's own name lacks, so they are stripped before comparing.
        if (!e || VelmType::StripQuotes(e->GetMemberValue("myInstanceName", true)) != anInstance->GetName())
          continue;
        aPositionOut = KC_Vector3f(e->GetMemberValueFloat("myPositionRelFocusInstance.myX"),
                                   e->GetMemberValueFloat("myPositionRelFocusInstance.myY"),
                                   e->GetMemberValueFloat("myPositionRelFocusInstance.myZ"));
        anAnglesOut = KC_Vector3f(e->GetMemberValueFloat("myHPBRelFocusInstance.myX"),
                                  e->GetMemberValueFloat("myHPBRelFocusInstance.myY"),
                                  e->GetMemberValueFloat("myHPBRelFocusInstance.myZ"));
        return;
      }
    }
  }
}

// Grouping is not carried over: a group of three trees becomes three collections, each placed from
// the group's middle plus that tree's offset. Without a prop prototype nothing can be created, so
// the method leaves before it deletes anything.
void ZavedFacade::ReplaceForestTrees(VelmType* anOldSet, VelmType* aNewSet)
{
  ZavedWorld* locWorld = GetOpenWorld();
  InstanceContainer* locContainer =
    locWorld ? dynamic_cast<InstanceContainer*>(locWorld->GetInstanceContainer()) : nullptr;
  InstanceCollectionList* locAll = locContainer ? locContainer->GetAllInstanceCollections(INSTANCE_DIVISION_ALL) : nullptr;
  if (!locAll || !myPropInstancePrototype)
    return;
  // A copy: the old collections go and new ones come while it is walked.
  InstanceCollectionList locTreed(16, 16);
  for (int i = 0; i < locAll->Count(); ++i)
    if ((*locAll)[i]->HasTreeModel())
      locTreed.Add((*locAll)[i]);
  // Each old type's replacement, looked up once per run.
  KC_GrowingArray<KC_String> locOldTypes(16, 16), locNewTypes(16, 16);
  for (InstanceCollection* locCollection : locTreed)
  {
    // Where and how the tree stood.
    const KC_Vector3f locWhere = locCollection->GetMidPosition();
    const KC_Vector3f locAngles(locCollection->GetMidHeading(), locCollection->GetMidPitch(),
                                locCollection->GetMidBank());
    const int locDivision = locCollection->GetInstanceDivision();
    // One prop collection of the replacement type per instance.
    for (Instance* locInstance : locCollection->GetInstances())
    {
      const KC_String locType = VelmType::StripQuotes(locInstance->GetVelmInstance()->GetMemberValue("myType", true));
      int locCached = locOldTypes.Find(locType);
      if (locCached < 0)
      {
        // The two arrays run in parallel, so both must grow together; the index found in one is
        // used in the other. An empty answer is stored as well, which saves asking again.
        locOldTypes.Add(locType);
        locNewTypes.Add(GetReplacementTreeType(anOldSet, aNewSet, locType));
        locCached = locOldTypes.Count() - 1;
      }
      // An empty answer means that there was no list to choose from, and the tree is made again
      // under its old type. The reference may point into locNewTypes, which does not grow again
      // until the next instance.
      const KC_String& locNewType = locNewTypes[locCached].IsEmpty() ? locType : locNewTypes[locCached];
      KC_Vector3f locOffset, locTurn;
      locGroupOffsets(locWorld, locCollection, locInstance, locOffset, locTurn);
      InstanceCollection* locNew = CreateCollectionOfType(locWorld, myPropInstancePrototype, locNewType, locDivision);
      if (!locNew)
      {
        KC_ERROR("Failed to replace the tree %s by one of the type '%s'", locInstance->GetName(), locNewType.GetString());
        continue;
      }
      myDispatcher->NotifyInstanceCollectionAdded(locNew);
      // A collection whose middle is at (100, 0, 50) and a tree with the offset (3, 0, -2) give
      // (103, 0, 48). The angles are added the same way, with x as heading, y as pitch and z as
      // bank.
      locNew->SetMidPosition(locWhere + locOffset, false);
      locNew->SetMidHeading(locAngles.x + locTurn.x, false);
      locNew->SetMidPitch(locAngles.y + locTurn.y);
      locNew->SetMidBank(locAngles.z + locTurn.z);
    }
    // The old tree goes.
    myDispatcher->NotifyInstanceCollectionRemoved(locCollection);
    // Comes after the loop over its instances, which reads names and types from this collection,
    // and after the notice of removal, so that listeners are told while it still exists.
    DeleteObject(locCollection, OBJECT_INSTANCE_COLLECTION);
  }
}

// Types are paired by position, wrapping round when the new set is shorter: with five old and
// three new types, old entries 3 and 4 become new entries 0 and 1. The result is empty only when a
// list or name is missing, or the matched new entry has no name; the caller then keeps the old
// type.
KC_String ZavedFacade::GetReplacementTreeType(VelmType* anOldSet, VelmType* aNewSet, const char* anOldType)
{
  VelmType* locOld = anOldSet ? anOldSet->FindMember("mySpeedTreeTypes") : nullptr;
  VelmType* locNew = aNewSet ? aNewSet->FindMember("mySpeedTreeTypes") : nullptr;
  const int locNewCount = locNew ? locNew->GetNumMembers() : 0;
  if (!locOld || locNewCount == 0 || !anOldType)
    return KC_String();
  for (int i = 0; i < locOld->GetNumMembers(); ++i)
    if (locTypeName(locOld->GetMember(i)) == anOldType)
      return locTypeName(locNew->GetMember(i % locNewCount));
  // A tree of a type the old set does not list keeps its type: it was not
  // placed from that set, so the set change is no reason to replace it.
  return KC_String(anOldType);
}

// Points at the database's own list, so adding, removing or moving a set changes what the caller
// sees. Null without an open map.
const KC_GrowingArray<KC_String>* ZavedFacade::GetLoadedSpeedTreeSets() const
{
  ZavedDatabase* locDatabase = GetOpenWorld() ? GetOpenWorld()->GetDatabase() : nullptr;
  return locDatabase ? &locDatabase->GetLoadedSpeedTreeSets() : nullptr;
}

VelmType* ZavedFacade::GetSpeedTreeForests() const
{
  ZavedDatabase* locDatabase = GetOpenWorld() ? GetOpenWorld()->GetDatabase() : nullptr;
  return locDatabase ? locDatabase->GetSpeedTreeForests() : nullptr;
}

// Each set is a member of the forests' data under its own name. Null stands for no map, no name or
// no such set, and GetReplacementTreeType accepts it.
VelmType* ZavedFacade::GetSpeedTreeSet(const char* aSetName) const
{
  VelmType* locForests = GetSpeedTreeForests();
  return locForests && aSetName ? locForests->FindMember(aSetName) : nullptr;
}

namespace
{
  // The tests run left to right, so a null entry is never followed and AddToSpeedTreeForest is
  // called for tree models only. Trees that refuse are not counted; the total goes to the debug
  // log.
  int locHandTreesToForests(const KC_GrowingArray<Instance*>& someInstances)
  {
    int locHanded = 0;
    for (int i = 0; i < someInstances.Count(); ++i)
      if (someInstances[i] && someInstances[i]->IsTreeModel() && someInstances[i]->AddToSpeedTreeForest())
        ++locHanded;
    return locHanded;
  }
}

// To be called after any change to the loaded sets or the placed trees' types. A false result
// means that no map is open or the forests could not be made, and then no tree has been handed
// over.
bool ZavedFacade::RebuildSpeedTreeForests()
{
  KR_RenderLock locLock;
  ZavedWorld* locWorld = GetOpenWorld();
  ZavedDatabase* locDatabase = locWorld ? locWorld->GetDatabase() : nullptr;
  if (!locDatabase)
  {
    KC_ERROR("Failed to rebuild the speed tree forests: no map is open");
    return false;
  }
  if (!locDatabase->CreateLoadedDummyForestsInMemory())
    return false;
  // Every placed instance of every division: only tree models take part.
  int locHanded = 0;
  if (InstanceContainer* locContainer = dynamic_cast<InstanceContainer*>(locWorld->GetInstanceContainer()))
    if (InstanceList* locAll = locContainer->GetAllInstances(INSTANCE_DIVISION_ALL))
      locHanded += locHandTreesToForests(*locAll);
  // The collection being placed is handled apart from the container's instances, so that its trees
  // show in the new forests too.
  if (myPlacementCollection)
    locHanded += locHandTreesToForests(myPlacementCollection->GetInstances());
  KC_DEBUG("%d trees handed to the speed tree forests", locHanded);
  // The new forests keep the sets the map maker hid hidden.
  if (ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance())
    for (int i = 0; i < myHiddenSpeedTreeSets.Count(); ++i)
      locTrees->SetForestVisible(myHiddenSpeedTreeSets[i], false);
  return true;
}

bool ZavedFacade::ReloadGrassTypes()
{
  ZavedWorld* locWorld = GetOpenWorld();
  if (!locWorld)
  {
    KC_ERROR("Failed to reload the grass types: no map is open");
    return false;
  }
  // Reports nothing back, so the true below only says that a map was open.
  locWorld->RebuildKorGrassTypes();
  return true;
}

bool ZavedFacade::SetAutoPropSet(const char* aSetName)
{
  VelmType* locMapData = GetOpenWorld() ? GetOpenWorld()->GetMapData() : nullptr;
  VelmType* locMember = locMapData ? locMapData->FindMember("myAutoPropSetName") : nullptr;
  if (!locMember)
  {
    KC_ERROR("Failed to set auto prop set '%s': no map is open", aSetName ? aSetName : "");
    return false;
  }
  // Setting the name already stored counts as success, without a new sync and without marking the
  // map as modified.
  if (VelmType::StripQuotes(locMember->GetValue()) == aSetName)
    return true;
  if (!locMember->Assign(aSetName))
    return false;
  // The sync is not given the name, so the map data has to hold it before this call.
  if (!GetOpenWorld()->SyncAutoPropTypes(true))
    return false;
  myDispatcher->RefreshTextureGenerator();
  myDispatcher->SetModifiedFlag(true);
  return true;
}

bool ZavedFacade::SetAutoPropTypeTint(const char* aTypeName, int aRed, int aGreen, int aBlue,
                                      bool aUseGroundColorFlag)
{
  AutoProp* locAutoProps = GetOpenWorld() ? GetOpenWorld()->GetAutoProps() : nullptr;
  // A map without auto props has nothing to tint, which counts as success.
  if (!locAutoProps)
    return true;
  VelmType* locList = GetOpenWorld()->GetMapData()->FindMember("myAutoPropTypeList");
  VelmType* locType = locList && aTypeName ? locList->FindMember(aTypeName) : nullptr;
  // The tint is kept in two places: here in the map data, and in the live auto props through
  // SetTypeColor below. A type the map data does not list is only logged and still goes to
  // SetTypeColor, whose answer is the result.
  if (locType)
  {
    const char* const locMembers[3] = {"myColorTint.myR", "myColorTint.myG", "myColorTint.myB"};
    const int locValues[3] = {aRed, aGreen, aBlue};
    // Each colour member is looked up by itself, so one that is absent is passed over and the
    // others are still written.
    for (int i = 0; i < 3; ++i)
      if (VelmType* locMember = locType->FindMember(locMembers[i]))
        locMember->SetValueInt(locValues[i]);
    if (VelmType* locFlag = locType->FindMember("myUseGroundColorFlag"))
      locFlag->Assign(aUseGroundColorFlag ? "TRUE" : "FALSE");
  }
  else
    KC_DEBUG("The map data lists no auto prop type '%s'", aTypeName ? aTypeName : "");
  return locAutoProps->SetTypeColor(aTypeName, aRed, aGreen, aBlue, aUseGroundColorFlag);
}
