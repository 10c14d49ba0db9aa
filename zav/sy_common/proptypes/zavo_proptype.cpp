/*
 * Builds one prop type from its data node and keeps the result for the game to query. Init takes
 * plain values from the node, then lets ReadAreaFile and ReadCollision fill the bounds from two
 * further files, in that order, so a collision shape's box replaces the one from the area file.
 * The node, the death effects and the texts are borrowed from the data tree, which has to outlive
 * the type. The wire tree and one reference to the collision object belong to the type, and its
 * destructor gives them up.
 */
#include "zavo_proptype.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_string.h"
#include "kc_stringutils.h"
#include "parsetool.h"
#include "zavo_collisionobject_hierarchy.h"
#include "zavo_teams.h"
#include "zek.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
  uint32_t locHashOf(const Zek* aNode, const char* aPath)
  {
    const char* locText = aNode->GetMemberValue(aPath, 2);
    return locText ? KC_Adler32Hash(locText) : 0;
  }

  bool locIs(const char* aText, const char* aValue)
  {
    return aText && strcmp(aText, aValue) == 0;
  }

  // The next value of a "Key" line (the first word after "Key").
  bool locReadKey(ParseTool& aParser, float& anOut)
  {
    KC_String locLine;
    while (aParser.ReadLine(locLine))
    {
      KC_String locFirst;
      KC_String locRest;
      ParseTool::SplitLine(locLine.GetString(), locFirst, locRest);
      if (strcmp(locFirst.GetString(), "Key") == 0)
      {
        anOut = (float)KC_AtoF(ParseTool::GetFirstWord(locRest.GetString()).GetString());
        return true;
      }
    }
    return false;
  }
}

// The hurt-state times start at -1 so that a time the data leaves out can be told from a time of
// 0.
ZAVO_PropType::ZAVO_PropType(uint32_t aNameHash)
  : myArmor(0), myHealth(0), myCollisionObject(nullptr), myFallOverRadius(0.0f), myVisualModel(nullptr),
    myShadowModel(nullptr), myMaterial(0), myGridFile(nullptr), myGetYModel(nullptr), myTimeBeforeOvertake(0.0f),
    myOnlyAffectsLosFlag(false), myIsDestroyableFlag(false), myIsBlastableFlag(false), myNameHash(aNameHash),
    myNode(nullptr), myPhysModel(nullptr), myDeathEffects(nullptr), myWireTree(nullptr), myDestructionSound(0),
    myAreaFile(nullptr), myReadFlag(0), myHalfExtents(0.0f, 0.0f, 0.0f), myMin(0.0f, 0.0f, 0.0f),
    myMax(0.0f, 0.0f, 0.0f), myRadius(0.0f), myRadius2(0.0f), myDeathAffectsPathFindingFlag(false),
    myForceVisibleFlag(false), myIsPitchableFlag(false), myIsWreckableFlag(false), myTimeToSecondHurtState(-1.0f),
    myTimeToThirdHurtState(-1.0f), myRepairLinks(0, 3, true), myDontMoveDownFlag(false)
{
}

ZAVO_PropType::~ZAVO_PropType()
{
  if (myCollisionObject)
    myCollisionObject->Release();
  delete myWireTree;
}

// Only a null node makes this fail. An area, physics or wire file that cannot be read is logged,
// and the type is kept without what that file would have given.
bool ZAVO_PropType::Init(const Zek* aNode, const Template& aTemplate)
{
  KC_ASSERT(aNode);
  if (!aNode)
    return false;
  myVisualModel = aNode->GetMemberValue("myVisualModel", 2);
  myShadowModel = aNode->GetMemberValue("myShadowModel", 2);
  myMaterial = locHashOf(aNode, "myMaterial");
  myGridFile = aNode->GetMemberValue("myGridFile", 2);
  myTimeBeforeOvertake = aNode->GetMemberValueFloat("myTimeBeforeOvertake", 2);
  myOnlyAffectsLosFlag = aNode->GetMemberValueInt("myOnlyAffectsLosFlag", 2) == 1;
  myIsDestroyableFlag = aNode->GetMemberValueInt("myIsDestroyableFlag", 2) == 1;
  myNode = aNode;
  myFallOverRadius = aNode->GetMemberValueFloat("myFallOverRadius", 2);
  myDontMoveDownFlag = locIs(aNode->GetMemberValue("myGroundDeformBehaviour", 2), "DONT_MOVE_DOWN");
  myForceVisibleFlag = locIs(aNode->GetMemberValue("myGraphicalImportance", 2), "ZAV_FORCE_VISIBLE_ON_VERYLOW");
  myDestructionSound = locHashOf(aNode, "myDestructionSound");
  myPhysModel = aNode->GetMemberValue("myPhysModel", 2);
  myGetYModel = aNode->GetMemberValue("myGetYModel", 2);
  myDeathEffects = aNode->GetMember("myDeathEffects", 2);
  myArmor = aNode->GetMemberValueInt("myArmor", 2);
  myHealth = aNode->GetMemberValueInt("myHealth", 2);
  myAreaFile = aNode->GetMemberValue("myAreaFile", 2);
  if (myAreaFile && myAreaFile[0] && !ReadAreaFile(myAreaFile))
    KC_ERROR("Could not read the area file '%s' of a prop type", myAreaFile);
  myReadFlag = 1;
  // Any nonzero number sets this flag, while the flags compared with 1 need exactly that: a 2 in
  // the data is true here and false for myIsBlastableFlag.
  myDeathAffectsPathFindingFlag = aNode->GetMemberValueInt("myDeathAffectsPathFindingFlag", 2) != 0;
  myIsBlastableFlag = aNode->GetMemberValueInt("myIsBlastableFlag", 2) == 1;
  if (const Zek* locChild = aNode->GetMember("myChildProperties", 2))
  {
    myIsPitchableFlag = locChild->GetMemberValueInt("myIsPitchable", 2) == 1;
    myIsWreckableFlag = locChild->GetMemberValueInt("myIsWreckable", 2) == 1;
    if (const Zek* locTime = locChild->GetMember("myTimeToSecondHurtState", 2))
      myTimeToSecondHurtState = locTime->GetValueFloat();
    if (const Zek* locTime = locChild->GetMember("myTimeToThirdHurtState", 2))
      myTimeToThirdHurtState = locTime->GetValueFloat();
  }
  ReadCollision();

  myRepairLinks.RemoveAll();
  if (const Zek* locLinks = aNode->GetMember("myRepairLinks", 2))
  {
    for (int i = 0; i < locLinks->GetNumMembers(); ++i)
    {
      const Zek* locLink = locLinks->GetMember((unsigned)i);
      if (locLink)
        myRepairLinks.Add(RepairLink{ZAVO_Teams::GetFactionId(locLink->GetMemberValue("myFaction", 2)),
                                     locHashOf(locLink, "myRepairProp")});
    }
  }
  const char* locWireFile = aNode->GetMemberValue("myWireFile", 2);
  if (locWireFile && locWireFile[0])
  {
    delete myWireTree;
    myWireTree = Zek::Create(locWireFile, false);
    if (!myWireTree)
      KC_ERROR("Could not read the wire file '%s' of a prop type", locWireFile);
  }
  // Has to come after the node's own myArmor and myHealth were read above, since the template's
  // values are the ones that count.
  myArmor = aTemplate.myArmor;
  myHealth = aTemplate.myHealth;
  return true;
}

void ZAVO_PropType::ReadCollision()
{
  // The compare covers the 11 characters of the prefix and ignores case, so "Props/Trees/oak" gets
  // no collision object and keeps whatever bounds the area file gave.
  if (!myPhysModel || !myPhysModel[0] || KC_StrnCmpNoCase(myPhysModel, "props/trees", 11) == 0)
    return;
  Zek* locDescription = Zek::Create(myPhysModel, false);
  if (!locDescription)
  {
    KC_ERROR("Could not read the physics model '%s' of a prop type", myPhysModel);
    return;
  }
  ZAVO_CollisionObject* locObject = ZAVO_CollisionObject_Hierarchy::Create(locDescription);
  delete locDescription;
  if (locObject)
    SetCollisionObject(locObject);
}

void ZAVO_PropType::SetCollisionObject(ZAVO_CollisionObject* anObject)
{
  KC_ASSERT(!myCollisionObject);
  if (myCollisionObject || !anObject)
  {
    // An object nobody holds a reference to would leak when refused, so it is deleted here; one
    // with references is left to its holders.
    if (anObject && anObject->GetRefCount() == 0)
      delete anObject;
    return;
  }
  myCollisionObject = anObject;
  myCollisionObject->AddRef();
  myHalfExtents = *anObject->GetExtents();
  KC_Vector3f locCentre(0.0f, 0.0f, 0.0f);
  anObject->GetCenter(locCentre);
  // The extents are taken as half sizes around the centre: centre x 1 and extent 2 give -1 to 3.
  // The radii are not touched here.
  myMin = locCentre - myHalfExtents;
  myMax = locCentre + myHalfExtents;
}

// The bounds change only when both points were found. A file with one or neither still returns
// true and leaves them as they were; one that ends before a point has its three values returns
// false.
bool ZAVO_PropType::ReadAreaFile(const char* aPath)
{
  ParseTool locParser;
  if (!aPath || !locParser.Open(aPath))
    return false;
  bool locHasLL = false;
  bool locHasUR = false;
  KC_Vector3f locLL(0.0f, 0.0f, 0.0f);
  KC_Vector3f locUR(0.0f, 0.0f, 0.0f);
  KC_String locLine;
  while (locParser.ReadLine(locLine))
  {
    KC_String locFirst;
    KC_String locRest;
    ParseTool::SplitLine(locLine.GetString(), locFirst, locRest);
    if (strcmp(locFirst.GetString(), "AddNullObject") != 0)
      continue;
    locRest.TrimLeft();
    locRest.TrimRight();
    const bool locIsLL = strcmp(locRest.GetString(), "LL") == 0;
    const bool locIsUR = strcmp(locRest.GetString(), "UR") == 0;
    if (!locIsLL && !locIsUR)
      continue;
    KC_Vector3f& locPoint = locIsLL ? locLL : locUR;
    if (!locReadKey(locParser, locPoint.x) || !locReadKey(locParser, locPoint.y) ||
        !locReadKey(locParser, locPoint.z))
      return false;
    (locIsLL ? locHasLL : locHasUR) = true;
  }
  if (locHasLL && locHasUR)
  {
    for (int k = 0; k < 3; ++k)
    {
      // Sorting each axis lets the two points be any pair of opposite corners. With an x of 5 for
      // LL and -3 for UR the box runs from -6 to 10, and the half extent is 8.
      myMin[k] = 2.0f * std::min(locLL[k], locUR[k]);
      myMax[k] = 2.0f * std::max(locLL[k], locUR[k]);
    }
    myHalfExtents = (myMax - myMin) * 0.5f;
    // Half the box's diagonal: half extents of 3, 4 and 0 give a radius of 5 and a square of 25.
    myRadius = myHalfExtents.Length();
    myRadius2 = myRadius * myRadius;
  }
  return true;
}
