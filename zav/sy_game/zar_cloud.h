// Clouds: timed area objects of the match (smoke, gas and the like), spawned
// by death effects, cloud abilities and scripts at a position for an owner.
// A cloud is a static game object with a sphere of its type's radius, so
// the match's line tests see it; the container keeps the match's clouds in
// spawn order and in a quadtree of rectangles, lists them in the unit
// table's extent grid and tells every player of each new one.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"
#include "zavg_gameobject_static.h"

#include <cstdint>

class SYCO_CloudType;
class SYCO_CloudTypeSet;
class SYCO_IPlayer;
class ZAR_ObjectGrid;
class ZAR_Player;
class ZAR_PlayerContainer;
class Zek;

class ZAR_Cloud : public SYCO_Persistent<ZAR_Cloud>, public ZAVG_GameObject_Static
{
public:
  enum
  {
    KIND_CLOUD = 6,
  };
  // The line-test flags a cloud is never hit by (2 and 4), and the one
  // that asks whether sight is blocked (1).
  enum
  {
    LINE_SIGHT = 1,
    LINE_FIRE = 2,
    LINE_OTHER = 4,
  };

  // aKey 0: a fresh key; a loading game passes the saved one.
  ZAR_Cloud(const SYCO_CloudType& aType, const KC_Vector3f& aPosition, ZAR_Player* anOwner, int aValue,
            float aNow, uint32_t aKey = 0);
  ~ZAR_Cloud() override;

  int GetObjectKind() const override { return KIND_CLOUD; }
  const SYCO_CloudType& GetCloudType() const { return myType; }
  ZAR_Player* GetOwner() const { return myOwner; }
  SYCO_IPlayer* GetOwnerInterface() const;
  const KC_Vector3f& GetSpawnPosition() const { return mySpawnPosition; }
  int GetValue() const { return myValue; }
  float GetTimeToDie() const { return myTimeToDie; }
  float GetInitialLogicStartTime() const { return myInitialLogicStartTime; }
  float GetHealthChangeTime() const { return myHealthChangeTime; }
  float GetEnergyChangeTime() const { return myEnergyChangeTime; }
  float GetTimeLeft(float aNow) const { return myTimeToDie - aNow; }

  // Nothing before the initial logic start, nothing for flags 2 or 4, and
  // nothing for flag 1 when the type does not block sight; otherwise the
  // sphere's answer. The time is the current game time.
  int TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aFlag,
               const ZAVG_GameObject* anAgent) const override;
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal) const override;

private:
  const SYCO_CloudType& myType;
  KC_Vector3f mySpawnPosition;
  ZAR_Player* myOwner;
  float myTimeToDie;
  float myHealthChangeTime;
  float myEnergyChangeTime;
  float myFurtherTime;
  float myInitialLogicStartTime;
  int myValue;
};
SYCO_DECLARE_PERSISTENT(ZAR_Cloud)

class ZAR_CloudContainer : public SYCO_Persistent<ZAR_CloudContainer>
{
public:
  // One node of the quadtree over the ground plane.
  struct Node
  {
    Node(float aMinX, float aMinZ, float aMaxX, float aMaxZ, bool aRootFlag, int aDepth);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // Stores the cloud at the deepest node that holds its circle whole (the
    // root holds what fits nowhere); false when this node may not take it.
    bool Insert(ZAR_Cloud* aCloud);
    // Takes the cloud out of whichever node holds it; false when none does.
    bool Remove(const ZAR_Cloud* aCloud);
    // The node that holds the cloud, or null.
    const Node* Find(const ZAR_Cloud* aCloud) const;
    int CountClouds() const;
    bool Fits(const KC_Vector3f& aCentre, float aRadius) const;

    Node* myChildren[4];
    bool myLeafFlag;
    bool myRootFlag;
    KC_GrowingArray<ZAR_Cloud*> myClouds;
    float myMinX, myMinZ, myMaxX, myMaxZ;
  };

  // The tree covers aMinimum..aMaximum of the ground plane (x, z) and is
  // aDepth levels deep below the root.
  ZAR_CloudContainer(const SYCO_CloudTypeSet* someTypes, ZAR_PlayerContainer* somePlayers, ZAR_ObjectGrid* aGrid,
                     float aMinX, float aMinZ, float aMaxX, float aMaxZ, int aDepth = 4);
  ~ZAR_CloudContainer();
  ZAR_CloudContainer(const ZAR_CloudContainer&) = delete;
  ZAR_CloudContainer& operator=(const ZAR_CloudContainer&) = delete;

  // The match's container, while one exists.
  static ZAR_CloudContainer* GetInstance() { return ourInstance; }

  // A cloud of the record's type at the position for the owner (may be
  // null): false (nothing announced) when the record names no known type
  // or the position is not finite. The cloud is listed, announced to every
  // present player, put in the tree and the extent grid.
  bool SpawnCloud(const Zek* aRecord, const KC_Vector3f& aPosition, ZAR_Player* anOwner, int aValue);
  // Every cloud of the player leaves the list, the tree and the grid, and
  // is deleted.
  void RemoveCloudsOf(const SYCO_IPlayer* aPlayer);
  // Every cloud leaves the grid and the tree and is deleted.
  void Clear();

  int GetCount() const { return myClouds.Count(); }
  ZAR_Cloud* GetCloud(int anIndex) const
  {
    return anIndex >= 0 && anIndex < myClouds.Count() ? myClouds[anIndex] : nullptr;
  }
  const Node& GetRoot() const { return *myRoot; }

  // While a game loads: the saved clouds (made by the load before the
  // container) are taken into the list, the tree and the grid; a cloud
  // whose type is unknown is dropped (logged). The owners are resolved by
  // the load itself.
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

private:
  void Take(ZAR_Cloud* aCloud);

  static ZAR_CloudContainer* ourInstance;
  const SYCO_CloudTypeSet* myTypes;
  ZAR_PlayerContainer* myPlayers;
  ZAR_ObjectGrid* myGrid;
  KC_GrowingArray<ZAR_Cloud*> myClouds;
  Node* myRoot;
};
SYCO_DECLARE_PERSISTENT(ZAR_CloudContainer)
