// A small world of placed objects for the command tests: collections of one
// instance each, made from Velm instances, with lock states, divisions,
// parents and attached fortifications, behind the commands' world interface.
#pragma once

#include "kc_string.h"
#include "velmtype.h"
#include "zavedcommandworld.h"
#include "zavedfacade.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Keeps the world's objects in memory and hands them to commands as untyped pointers to a
// Collection or to the one Instance inside it. Constructing it makes it the current command world.
// Add clones a Velm instance into a new collection, and Link then turns the parent names in that
// clone into pointers. The getters answer from these collections or from public fields the test
// fills in, while reloads, locks and creations are only counted or logged for the test to check.
// Remove clears the pointers to a collection before freeing it.
class ZavedFakeWorld : public ZavedCommandWorld
{
public:
  struct Collection;
  // The pointers here own nothing. Commands receive an Instance as void* and it is cast back
  // unchecked, so an Instance pointer must not be passed where a Collection is expected.
  struct Instance
  {
    VelmType* myVelm = nullptr;  // the collection's
    Collection* myCollection = nullptr;
    Instance* myParent = nullptr;
    Instance* myGrandParent = nullptr;
    std::vector<Collection*> myFortifications;  // attached to a perimeter point
  };
  // Deletes its clone when destroyed, so it must not be copied. It lives on the heap behind a
  // unique_ptr, which keeps its address and that of myInstance stable while others are added.
  struct Collection
  {
    ~Collection() { delete myVelm; }
    VelmType* myVelm = nullptr;  // owned clone
    int myType = 0;
    int myDivision = 0;
    bool myLockedFlag = false;
    Instance myInstance;
  };

  ZavedFakeWorld() { SetCurrent(this); }
  ~ZavedFakeWorld() override
  {
    // A world constructed later may have taken over as current; that one stays registered.
    if (GetCurrent() == this)
      SetCurrent(nullptr);
  }

  static int TypeOf(const char* aTypeName)
  {
    if (!strcmp(aTypeName, "ZavedPerimeterpointInstance"))
      return COLLECTION_PERIMETER_POINT;
    if (!strcmp(aTypeName, "ZavedDefensiveFortificationInstance"))
      return COLLECTION_DEFENSIVE_FORTIFICATION;
    if (!strcmp(aTypeName, "ZavedDropZoneInstance"))
      return COLLECTION_DROP_ZONE;
    // The same literal 3 is tested in GetCommandPoints, so the two must change together.
    if (!strcmp(aTypeName, "ZavedCommandpointInstance"))
      return 3;
    return 0;
  }

  // A collection made from aVelm (cloned) in that division, parents linked
  // from its "myParent" and "myGrandParent".
  Collection* Add(const VelmType* aVelm, int aDivision)
  {
    auto locCollection = std::make_unique<Collection>();
    locCollection->myVelm = aVelm->Clone();
    locCollection->myType = TypeOf(aVelm->GetTypeName());
    locCollection->myDivision = aDivision;
    // Only the text 1 counts as locked. A missing member reads as an empty text and leaves the
    // collection unlocked.
    locCollection->myLockedFlag = Text(locCollection->myVelm, "myLockedFlag") == "1";
    locCollection->myInstance.myVelm = locCollection->myVelm;
    locCollection->myInstance.myCollection = locCollection.get();
    myCollections.push_back(std::move(locCollection));
    // The move has emptied locCollection, so the pointer has to come from the list. It stays valid
    // until Remove.
    return myCollections.back().get();
  }
  // With duplicate names the collection added first wins.
  Collection* ByName(const char* aName)
  {
    for (auto& c : myCollections)
      if (!strcmp(c->myVelm->GetName(), aName))
        return c.get();
    return nullptr;
  }
  // A missing member and an empty value both give an empty string, so callers can't tell them
  // apart.
  static std::string Text(VelmType* aVelm, const char* aMember)
  {
    VelmType* m = aVelm->FindMember(aMember);
    return m ? std::string(VelmType::StripQuotes(m->GetValue())) : std::string();
  }
  // Call this once the parents have been added, since they are looked up by name; a name that
  // isn't found leaves the pointer as it was. Linking a fortification twice enters it twice in its
  // parent's list.
  void Link(Collection* aCollection)
  {
    Instance& i = aCollection->myInstance;
    if (Instance* p = static_cast<Instance*>(FindInstanceByName(Text(i.myVelm, "myParent").c_str())))
      SetParent(&i, p);
    if (Instance* g = static_cast<Instance*>(FindInstanceByName(Text(i.myVelm, "myGrandParent").c_str())))
      SetGrandParent(&i, g);
  }
  void Select(Collection* aCollection) { ZavedFacade::GetInstance()->SelectObject(aCollection, OBJECT_INSTANCE_COLLECTION); }

  // ---- ZavedCommandWorld ------------------------------------------------------------------
  VelmType* GetMapData() override { return myMapData; }
  VelmType* GetMetadataVelm() override { return myMetadata; }
  ZavedMap* GetLogicalMap() override { return myMap; }
  int GetHeightmapSize() const override { return 513; }
  void GetAllCollections(KC_GrowingArray<void*>& anOut) override
  {
    for (auto& c : myCollections)
      anOut.Add(c.get());
  }
  void GetAllInstances(KC_GrowingArray<void*>& anOut) override
  {
    for (auto& c : myCollections)
      anOut.Add(&c->myInstance);
  }
  void GetSelectedInstances(KC_GrowingArray<void*>& anOut) override
  {
    // The selection holds Collection pointers, so each is mapped to its instance here.
    for (void* c : const_cast<KC_GrowingArray<void*>&>(ZavedFacade::GetInstance()->GetSelected(OBJECT_INSTANCE_COLLECTION)))
      anOut.Add(&static_cast<Collection*>(c)->myInstance);
  }
  VelmType* GetCollectionVelm(void* aCollection) override { return static_cast<Collection*>(aCollection)->myVelm; }
  int GetCollectionType(void* aCollection) override { return static_cast<Collection*>(aCollection)->myType; }
  int GetCollectionDivision(void* aCollection) override { return static_cast<Collection*>(aCollection)->myDivision; }
  bool IsCollectionLocked(void* aCollection) override { return static_cast<Collection*>(aCollection)->myLockedFlag; }
  void SetCollectionLocked(void* aCollection, bool aLockedFlag) override
  {
    Collection* c = static_cast<Collection*>(aCollection);
    c->myLockedFlag = aLockedFlag;
    // The state is kept twice, in the flag and in the Velm text, so that a later clone of this
    // Velm carries the lock too.
    if (VelmType* m = c->myVelm->FindMember("myLockedFlag"))
      m->Assign(aLockedFlag ? "1" : "0");
    // Counts calls, including those that leave the state unchanged.
    ++myLockCalls;
  }
  void GetCollectionInstances(void* aCollection, KC_GrowingArray<void*>& anOut) override
  {
    anOut.Add(&static_cast<Collection*>(aCollection)->myInstance);
  }
  void GetAttachedFortificationCollections(void* aPerimeterPoint, KC_GrowingArray<void*>& anOut) override
  {
    for (Collection* f : static_cast<Instance*>(aPerimeterPoint)->myFortifications)
      anOut.Add(f);
  }
  bool IsFortificationAttached(void* aCollection) override
  {
    return static_cast<Collection*>(aCollection)->myInstance.myParent != nullptr;
  }
  VelmType* GetInstanceVelm(void* anInstance) override { return static_cast<Instance*>(anInstance)->myVelm; }
  void* FindInstanceByName(const char* aName) override
  {
    // Null and empty names stop here, before strcmp. Link relies on this when an instance has no
    // parent member.
    Collection* c = aName && *aName ? ByName(aName) : nullptr;
    return c ? &c->myInstance : nullptr;
  }
  void SetParent(void* anInstance, void* aParent) override
  {
    Instance* i = static_cast<Instance*>(anInstance);
    Instance* p = static_cast<Instance*>(aParent);
    i->myParent = p;
    // Only fortifications are listed with their parent, so for them the parent must not be null.
    if (i->myCollection->myType == COLLECTION_DEFENSIVE_FORTIFICATION)
      p->myFortifications.push_back(i->myCollection);
  }
  void SetGrandParent(void* anInstance, void* aGrandParent) override
  {
    static_cast<Instance*>(anInstance)->myGrandParent = static_cast<Instance*>(aGrandParent);
  }
  void* CreateInstanceCollection(VelmType* aVelm, bool, int aDivision) override
  {
    // Refused creations are counted as well.
    ++myCreations;
    return myRefuseCreation ? nullptr : Add(aVelm, aDivision);
  }
  // Ground is taken as height 0 and the area is ignored. An object with myY 12.5 is set to 0 and
  // the call returns true; a second call finds nothing to move and returns false.
  bool SnapToGround(int aDivision, float, float, float, float) override
  {
    bool locMoved = false;
    for (auto& c : myCollections)
    {
      VelmType* y = c->myVelm->FindMember("myY");
      if (c->myDivision != aDivision || !y || y->GetValueFloat() == 0.0f)
        continue;
      y->SetValueFloat(0.0f);
      locMoved = true;
    }
    return locMoved;
  }
  bool DeleteSelectedObjects(int) override
  {
    ZavedFacade* f = ZavedFacade::GetInstance();
    std::vector<Collection*> locGone;
    for (void* s : const_cast<KC_GrowingArray<void*>&>(f->GetSelected(OBJECT_INSTANCE_COLLECTION)))
    {
      Collection* c = static_cast<Collection*>(s);
      if (c->myLockedFlag || c->myType == COLLECTION_DROP_ZONE)
        continue;
      // An attached fortification can't be deleted by itself. Skipping it also keeps it from being
      // entered twice when its perimeter point is selected too.
      if (c->myType == COLLECTION_DEFENSIVE_FORTIFICATION && c->myInstance.myParent)
        continue;
      locGone.push_back(c);
      // A perimeter point takes its fortifications with it.
      for (Collection* a : c->myInstance.myFortifications)
        locGone.push_back(a);
    }
    // When nothing can be deleted, the selection is left as it was.
    if (locGone.empty())
      return false;
    // The selection holds pointers to the collections about to be freed, so it is emptied first.
    f->ClearSelection(OBJECT_ALL);
    for (Collection* c : locGone)
      Remove(c);
    return true;
  }
  bool GetSinglePropOf(void* aCollection, KC_String& aTypeName, KC_String& aVisualModel) override
  {
    Collection* c = static_cast<Collection*>(aCollection);
    // Without a type both output strings stay untouched.
    if (Text(c->myVelm, "myType").empty())
      return false;
    aTypeName = Text(c->myVelm, "myType").c_str();
    aVisualModel = Text(c->myVelm, "myVisualModel").c_str();
    return true;
  }
  void ReloadAllRoads() override { ++myRoadReloads; }
  VelmType* GetPropTypeOf(void* anInstance) override
  {
    auto it = myPropTypes.find(static_cast<Instance*>(anInstance)->myVelm->GetName());
    return it == myPropTypes.end() ? nullptr : it->second;
  }
  KC_Vector3f GetInstancePosition(void* anInstance) override
  {
    VelmType* v = static_cast<Instance*>(anInstance)->myVelm;
    VelmType* x = v->FindMember("myX");
    VelmType* z = v->FindMember("myZ");
    return KC_Vector3f(x ? x->GetValueFloat() : 0.0f, 0.0f, z ? z->GetValueFloat() : 0.0f);
  }
  void SetStatusArrowsVisible(bool aFlag) override { myStatusArrows.push_back(aFlag); }
  MissionStats* GetMissionStats() override { return myMissionStats; }
  void GetCommandPoints(KC_GrowingArray<void*>& anOut) override
  {
    for (auto& c : myCollections)
      if (c->myType == 3 && c->myDivision == 0)
        anOut.Add(&c->myInstance);
  }
  void GetPlayableArea(float (&aRect)[4]) override
  {
    for (int i = 0; i < 4; ++i)
      aRect[i] = myPlayableArea[i];
  }
  // A square of 60 a side around the point, as least x, least z, greatest x, greatest z: a point
  // at 100, 200 gives 70, 170, 130, 230.
  void GetCommandPointArea(void* aCommandPoint, float (&aRect)[4]) override
  {
    VelmType* v = static_cast<Instance*>(aCommandPoint)->myVelm;
    const float x = v->GetMemberValueFloat("myX");
    const float z = v->GetMemberValueFloat("myZ");
    aRect[0] = x - 30.0f;
    aRect[1] = z - 30.0f;
    aRect[2] = x + 30.0f;
    aRect[3] = z + 30.0f;
  }
  VelmType* GetSinglePlayerData() override { return mySinglePlayerData; }
  void ReloadTiles(int anX0, int aY0, int anX1, int aY1) override
  {
    myTileReloads.push_back({anX0, aY0, anX1, aY1});
  }
  void ReloadMapTextures() override { ++myMapTextureReloads; }
  float GetGroundHeight(float, float) override { return myGroundHeight; }
  bool SaveTopDownMap(const char* aPath, bool aBuildingsFlag) override
  {
    // The path is logged even when no writer is set and the call returns false.
    myTopDownMaps.push_back(aPath);
    return myTopDownWriter ? myTopDownWriter(aPath, aBuildingsFlag) : false;
  }
  // The pointer leads into myPathMap and holds only until that vector is changed.
  const unsigned char* BuildPathMap() override { return myPathMap.empty() ? nullptr : myPathMap.data(); }

  void Remove(Collection* aCollection)
  {
    // Every pointer to the collection must be cleared before the erase below frees it.
    for (auto& c : myCollections)
    {
      Instance& i = c->myInstance;
      if (i.myParent == &aCollection->myInstance)
        i.myParent = nullptr;
      if (i.myGrandParent == &aCollection->myInstance)
        i.myGrandParent = nullptr;
      for (size_t k = 0; k < i.myFortifications.size(); ++k)
        if (i.myFortifications[k] == aCollection)
          i.myFortifications.erase(i.myFortifications.begin() + k--);
    }
    for (size_t k = 0; k < myCollections.size(); ++k)
      if (myCollections[k].get() == aCollection)
      {
        myCollections.erase(myCollections.begin() + k);
        return;
      }
  }

  // In the order of adding, which is also the order the getters report.
  std::vector<std::unique_ptr<Collection>> myCollections;
  // This and the other raw pointers among these fields are not owned; what they point to must
  // outlive their use here.
  VelmType* myMapData = nullptr;
  VelmType* myMetadata = nullptr;
  ZavedMap* myMap = nullptr;
  int myLockCalls = 0;
  int myCreations = 0;
  int myRoadReloads = 0;
  std::map<std::string, VelmType*> myPropTypes;  // by instance name
  std::vector<bool> myStatusArrows;
  std::vector<std::vector<int>> myTileReloads;
  int myMapTextureReloads = 0;
  MissionStats* myMissionStats = nullptr;
  float myPlayableArea[4] = {0.0f, 0.0f, 1536.0f, 1536.0f};
  VelmType* mySinglePlayerData = nullptr;
  float myGroundHeight = 0.0f;
  std::vector<std::string> myTopDownMaps;
  std::function<bool(const char*, bool)> myTopDownWriter;
  std::vector<unsigned char> myPathMap;
  bool myRefuseCreation = false;
};
