/*
 * Keeps timed sphere objects and the container that owns them. SpawnCloud looks up the type,
 * checks the position, builds a ZAR_Cloud and announces it, then Take enters it into the list, the
 * quadtree and the optional grid. CreateDynamicMember reaches the same Take for a saved cloud,
 * without the announcement. The three places hold the same pointer, so a cloud has to leave the
 * tree and the grid before it is deleted. Line tests on a cloud depend on the global game time as
 * well as on its sphere.
 */
#include "zar_cloud.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "syco_cloudtype.h"
#include "syco_iplayer.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syco_playerinfo.h"
#include "zar_objectgrid.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zavo_collisionobject.h"
#include "syco_isfinite.h"

#include <cmath>

SYCO_DEFINE_PERSISTENT(ZAR_Cloud)
SYCO_DEFINE_PERSISTENT(ZAR_CloudContainer)

namespace
{
  ZAVO_CollisionObject* MakeSphere(float aRadius)
  {
    // The sphere is centred on the origin; the cloud gets its place later, through SetPosition in
    // its constructor.
    return new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), aRadius, 0);
  }

}

// ---- ZAR_Cloud -------------------------------------------------------------------

ZAR_Cloud::ZAR_Cloud(const SYCO_CloudType& aType, const KC_Vector3f& aPosition, ZAR_Player* anOwner, int aValue,
                     float aNow, uint32_t aKey)
  : SYCO_Persistent<ZAR_Cloud>(aKey),
    ZAVG_GameObject_Static(MakeSphere(aType.myValues.myRadius)),
    myType(aType),
    mySpawnPosition(aPosition),
    myOwner(anOwner),
    myTimeToDie(aNow + aType.myValues.myTimeToLive),
    myHealthChangeTime(0.0f),
    myEnergyChangeTime(0.0f),
    myFurtherTime(0.0f),
    myInitialLogicStartTime(aNow + aType.myValues.myInitialLogicDelay),
    myValue(aValue)
{
  // Members are registered by name and must all be known before LoadMembers runs. The type is not
  // among them: it is held by reference, comes in through the constructor and must outlive the
  // cloud.
  AddPointerMember("myOwner", myOwner);
  AddTimeMember("myTimeToDie", myTimeToDie);
  AddTimeMember("myHealthChangeTime", myHealthChangeTime);
  AddTimeMember("myEnergyChangeTime", myEnergyChangeTime);
  AddTimeMember("myInitialLogicStartTime", myInitialLogicStartTime);
  AddMemoryMember("mySpawnPosition", &mySpawnPosition, sizeof(mySpawnPosition));
  AddMemoryMember("myValue", &myValue, sizeof(myValue));
  LoadMembers();
  // Placed only after LoadMembers, because a cloud made by CreateDynamicMember is constructed with
  // a zero position and gets its real spawn position from the save.
  SetPosition(mySpawnPosition);
}

ZAR_Cloud::~ZAR_Cloud() {}

SYCO_IPlayer* ZAR_Cloud::GetOwnerInterface() const
{
  // Null for a cloud without an owner, which both SpawnCloud and RemoveCloudsOf have to cope with.
  return myOwner ? myOwner->GetInterface() : nullptr;
}

int ZAR_Cloud::TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aFlag,
                        const ZAVG_GameObject* anAgent) const
{
  // A cloud blocks nothing until its start delay has passed: spawned at 100 with a delay of 2, it
  // answers 0 until the game time reaches 102.
  if (KI_Time::ourCurrentTime < myInitialLogicStartTime)
    return 0;
  // This comes before the sight check, so a mixed flag such as 3 (sight and fire) is answered with
  // 0 even when the type blocks sight.
  if (aFlag & (LINE_FIRE | LINE_OTHER))
    return 0;
  if ((aFlag & LINE_SIGHT) && !myType.myValues.myBlockLOSFlag)
    return 0;
  return ZAVG_GameObject_Static::TestLine(aFrom, aTo, aFlag, anAgent);
}

bool ZAR_Cloud::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                              KC_Vector3f& anOutNormal) const
{
  // There is no flag argument here, so only the start delay is checked; a type that does not block
  // sight can still be intersected.
  if (KI_Time::ourCurrentTime < myInitialLogicStartTime)
    return false;
  return ZAVG_GameObject_Static::IntersectLine(aFrom, aTo, anOutPoint, anOutNormal);
}

// ---- Quadtree --------------------------------------------------------------------

ZAR_CloudContainer::Node::Node(float aMinX, float aMinZ, float aMaxX, float aMaxZ, bool aRootFlag, int aDepth)
  : myLeafFlag(aDepth <= 0),
    myRootFlag(aRootFlag),
    myClouds(4, 4),
    myMinX(aMinX),
    myMinZ(aMinZ),
    myMaxX(aMaxX),
    myMaxZ(aMaxZ)
{
  // Leaves keep these nulls, so code that walks the children has to check each pointer, except for
  // the delete in the destructor, which accepts null.
  for (Node*& locChild : myChildren)
    locChild = nullptr;
  if (myLeafFlag)
    return;
  const float locMidX = 0.5f * (aMinX + aMaxX);
  const float locMidZ = 0.5f * (aMinZ + aMaxZ);
  // The whole tree is built at once, down to depth 0. With the default depth of 4 that makes 1 + 4
  // + 16 + 64 + 256 = 341 nodes, and each further level multiplies the leaves by four.
  myChildren[0] = new Node(aMinX, aMinZ, locMidX, locMidZ, false, aDepth - 1);
  myChildren[1] = new Node(locMidX, aMinZ, aMaxX, locMidZ, false, aDepth - 1);
  myChildren[2] = new Node(aMinX, locMidZ, locMidX, aMaxZ, false, aDepth - 1);
  myChildren[3] = new Node(locMidX, locMidZ, aMaxX, aMaxZ, false, aDepth - 1);
}

ZAR_CloudContainer::Node::~Node()
{
  // A node owns its children but not the clouds it lists; those are deleted by the container.
  for (Node* locChild : myChildren)
    delete locChild;
}

bool ZAR_CloudContainer::Node::Fits(const KC_Vector3f& aCentre, float aRadius) const
{
  const float x = aCentre.x, z = aCentre.z;
  // A centre outside the rectangle is refused at once, which the edge distances at the end rely
  // on.
  if (x < myMinX || x > myMaxX || z < myMinZ || z > myMaxZ)
    return false;
  const float locSquare = aRadius * aRadius;
  const float locCorners[4][2] = {{myMinX, myMinZ}, {myMaxX, myMinZ}, {myMaxX, myMaxZ}, {myMinX, myMaxZ}};
  for (const auto& c : locCorners)
  {
    const float dx = c[0] - x, dz = c[1] - z;
    if (dx * dx + dz * dz <= locSquare)
      return false;
  }
  // With the centre inside, the circle crosses an edge when the edge's line
  // is nearer than the radius (the corners are outside the circle).
  return x - myMinX >= aRadius && myMaxX - x >= aRadius && z - myMinZ >= aRadius && myMaxZ - z >= aRadius;
}

bool ZAR_CloudContainer::Node::Insert(ZAR_Cloud* aCloud)
{
  // The root also takes what does not fit its rectangle, so an insert at the root cannot fail and
  // a cloud outside the map is still listed.
  if (!Fits(aCloud->GetSpawnPosition(), aCloud->GetRadius()))
  {
    if (!myRootFlag)
      return false;
    myClouds.Add(aCloud);
    return true;
  }
  // Children are tried first, which sinks the cloud as deep as it fits. In a node from 0 to 100, a
  // cloud at x = 50 with radius 5 crosses the middle line, is refused by all four children and
  // stays here.
  if (!myLeafFlag)
    for (Node* locChild : myChildren)
      if (locChild && locChild->Insert(aCloud))
        return true;
  myClouds.Add(aCloud);
  return true;
}

bool ZAR_CloudContainer::Node::Remove(const ZAR_Cloud* aCloud)
{
  // The search goes by pointer through the entire subtree, not by position, so it finds the cloud
  // wherever Insert put it.
  for (int i = 0; i < myClouds.Count(); ++i)
    if (myClouds[i] == aCloud)
    {
      myClouds.RemoveCyclicAtIndex(i);
      return true;
    }
  for (Node* locChild : myChildren)
    if (locChild && locChild->Remove(aCloud))
      return true;
  return false;
}

const ZAR_CloudContainer::Node* ZAR_CloudContainer::Node::Find(const ZAR_Cloud* aCloud) const
{
  for (int i = 0; i < myClouds.Count(); ++i)
    if (myClouds[i] == aCloud)
      return this;
  for (const Node* locChild : myChildren)
    if (const Node* locFound = locChild ? locChild->Find(aCloud) : nullptr)
      return locFound;
  return nullptr;
}

int ZAR_CloudContainer::Node::CountClouds() const
{
  int locCount = myClouds.Count();
  for (const Node* locChild : myChildren)
    if (locChild)
      locCount += locChild->CountClouds();
  return locCount;
}

// ---- ZAR_CloudContainer ----------------------------------------------------------

ZAR_CloudContainer* ZAR_CloudContainer::ourInstance = nullptr;

ZAR_CloudContainer::ZAR_CloudContainer(const SYCO_CloudTypeSet* someTypes, ZAR_PlayerContainer* somePlayers,
                                       ZAR_ObjectGrid* aGrid, float aMinX, float aMinZ, float aMaxX, float aMaxZ,
                                       int aDepth)
  : myTypes(someTypes),
    myPlayers(somePlayers),
    myGrid(aGrid),
    myClouds(16, 16),
    myRoot(new Node(aMinX, aMinZ, aMaxX, aMaxZ, true, aDepth))
{
  // CreateDynamicMember uses the type set, the list and the tree, so these have to be set up
  // before saved members are loaded.
  LoadMembers();
  ourInstance = this;
}

ZAR_CloudContainer::~ZAR_CloudContainer()
{
  // Clear takes clouds out of the tree, so it must run while myRoot still exists.
  Clear();
  delete myRoot;
  // A container created later has replaced the pointer and must stay registered when this one
  // goes.
  if (ourInstance == this)
    ourInstance = nullptr;
}

void ZAR_CloudContainer::Take(ZAR_Cloud* aCloud)
{
  // From here on the container owns the cloud. The grid is optional, the tree is not.
  myClouds.Add(aCloud);
  myRoot->Insert(aCloud);
  if (myGrid)
    myGrid->AddObject(aCloud);
}

bool ZAR_CloudContainer::SpawnCloud(const Zek* aRecord, const KC_Vector3f& aPosition, ZAR_Player* anOwner,
                                    int aValue)
{
  // Both checks come before the allocation and the announcement, so a refused spawn leaves no
  // trace beyond the log.
  const SYCO_CloudType* locType = myTypes ? myTypes->GetCloudTypeForDefinition(aRecord) : nullptr;
  if (!locType)
  {
    KC_ERROR("ZAR_CloudContainer::SpawnCloud(): the record names no known cloud type");
    return false;
  }
  if (!SYCO_IsFinite(aPosition))
  {
    KC_ERROR("ZAR_CloudContainer::SpawnCloud(): refused a cloud at no place");
    return false;
  }
  ZAR_Cloud* locCloud = new ZAR_Cloud(*locType, aPosition, anOwner, aValue, KI_Time::ourCurrentTime);
  SYCO_IPlayer* locOwner = locCloud->GetOwnerInterface();
  const SYCO_PlayerInfo* locInfo = locOwner ? locOwner->GetPlayerInfo() : nullptr;
  // Players are sent the full time to live, not an end time. A cloud whose owner is null or has no
  // player info goes out with team 0.
  if (myPlayers)
    myPlayers->CreateCloud((int)locType->GetId(), aPosition, 0.0f, locType->myValues.myTimeToLive,
                           locInfo ? locInfo->GetTeam() : 0);
  Take(locCloud);
  return true;
}

void ZAR_CloudContainer::RemoveCloudsOf(const SYCO_IPlayer* aPlayer)
{
  for (int i = 0; i < myClouds.Count();)
  {
    ZAR_Cloud* locCloud = myClouds[i];
    // The comparison is by interface pointer, so a null aPlayer matches the clouds whose owner
    // interface is null.
    if (locCloud->GetOwnerInterface() != aPlayer)
    {
      ++i;
      continue;
    }
    if (myGrid)
      myGrid->Remove(locCloud);
    myRoot->Remove(locCloud);
    // The index stays put after a removal, because position i now holds a cloud that has not been
    // looked at yet.
    myClouds.RemoveCyclicAtIndex(i);
    delete locCloud;
  }
}

void ZAR_CloudContainer::Clear()
{
  for (int i = myClouds.Count() - 1; i >= 0; --i)
  {
    ZAR_Cloud* locCloud = myClouds[i];
    // The list keeps its stale pointers during the loop and is emptied in one step afterwards, so
    // nothing called from here may look at the list.
    if (myGrid)
      myGrid->Remove(locCloud);
    myRoot->Remove(locCloud);
    delete locCloud;
  }
  myClouds.RemoveAll();
}

bool ZAR_CloudContainer::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (int i = 0; i < myClouds.Count(); ++i)
  {
    // Only the key and the type id are written here. Position, owner, value and times are saved as
    // the cloud's own members under the same key.
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember("ZAR_Cloud", myClouds[i]->GetKey());
    if (!locMember)
      return false;
    locMember->AddParameter("type", (int)myClouds[i]->GetCloudType().GetId());
  }
  return true;
}

bool ZAR_CloudContainer::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName != "ZAR_Cloud")
    return false;
  const int locTypeId = aMember.GetParameterValueInt("type");
  // The sign is checked before the cast, since -1 would otherwise turn into a huge unsigned id.
  const SYCO_CloudType* locType = myTypes && locTypeId >= 0 ? myTypes->GetCloudTypeForId((unsigned)locTypeId) : nullptr;
  if (!locType)
  {
    KC_ERROR("ZAR_CloudContainer::CreateDynamicMember(): dropped a cloud of unknown type %d", locTypeId);
    return false;
  }
  // Made under the saved key: its members come from the save.
  ZAR_Cloud* locCloud = new ZAR_Cloud(*locType, KC_Vector3f(0.0f, 0.0f, 0.0f), nullptr, -1, 0.0f, aMember.myKey);
  Take(locCloud);
  return true;
}
