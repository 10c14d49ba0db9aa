/*
 * Ties a fortification to its perimeter point, gives it the model of its spawned agent type and
 * places it on a circle around that point. Init first settles the parent, then follows the type
 * names through the database to a rep; Rebuild repeats this on a living instance. The level picks
 * both the unit name and the place on the circle, while the parent supplies the circle's size.
 * Parent links exist twice, as pointers for use here and as references in the Velm data, and the
 * setters write both.
 */
#include "defensivefortificationinstance.h"

#include "instancecollection.h"
#include "instancecontainer.h"
#include "instancesupport.h"
#include "instancetypeflags.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "perimeterpointinstance.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_rep.h"
#include "velmref.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zaveddatabase.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <cmath>
#include <cstring>
#include <new>

using namespace InstanceSupport;

namespace
{
  // The Velm instance a reference member points at, or null.
  VelmType* locReferenced(VelmType* anOwner, const char* aMember)
  {
    // The cast gives null both for a missing member and for one that is no reference, so one test
    // covers the two cases.
    VelmRef* locRef = dynamic_cast<VelmRef*>(Member(anOwner, aMember));
    return locRef ? locRef->GetTarget() : nullptr;
  }

  Instance* locFindByReference(ZavedWorld* aWorld, VelmType* anOwner, const char* aMember)
  {
    VelmType* locTarget = locReferenced(anOwner, aMember);
    InstanceContainer* locContainer = Container(aWorld);
    // The reference leads to Velm data, not to an Instance; the name of that data is the key to
    // the live instance in the container.
    return locTarget && locContainer ? locContainer->FindInstanceByName(locTarget->GetName()) : nullptr;
  }

  void locSetReference(VelmType* anOwner, const char* aMember, Instance* aTarget)
  {
    VelmType* locRef = Member(anOwner, aMember);
    if (!locRef)
    {
      KC_ERROR("Could not set the reference \"%s\" of %s: no such member", aMember, anOwner ? anOwner->GetName() : "");
      return;
    }
    // A null target is passed on as null. A failure is only logged, and the setters have stored
    // their pointer by then.
    if (!locRef->CopyFrom(aTarget ? aTarget->GetVelmInstance() : nullptr))
      KC_ERROR("Could not point \"%s\" of %s at %s", aMember, anOwner->GetName(), aTarget ? aTarget->GetName() : "0");
  }
}

DefensiveFortificationInstance* DefensiveFortificationInstance::Create(VelmType* aData, ZavedDatabase* aDatabase,
                                                                       ZavedWorld* aWorld)
{
  KC_ASSERT_TEXT(HasType(aData, "ZavedDefensiveFortificationInstance"), "ZavedDefensiveFortificationInstance");
  DefensiveFortificationInstance* locInstance = new (std::nothrow) DefensiveFortificationInstance(aWorld, aData);
  if (locInstance && !locInstance->Init(aDatabase))
  {
    // Init may already have entered the instance in its perimeter point's list; the destructor
    // takes it out again.
    delete locInstance;
    return nullptr;
  }
  return locInstance;
}

DefensiveFortificationInstance::DefensiveFortificationInstance(ZavedWorld* aWorld, VelmType* aData)
  : CompositeZoneInstance(aWorld, aData), myParent(nullptr), myGrandParent(nullptr)
{
}

// The parent Init falls back on when the data's "myParent" leads to no instance. It must be set
// before Create, because Init runs inside it. Init does not clear it, so whoever sets it must
// reset it, or a later fortification without a parent of its own would be attached here.
Instance* DefensiveFortificationInstance::ourCreatingParent = nullptr;

// Leaves the perimeter point's list so that no pointer to a dead object stays there. The parent
// must still be alive at this moment, or myParent be null, because the cast reads the object.
DefensiveFortificationInstance::~DefensiveFortificationInstance()
{
  if (PerimeterpointInstance* locPoint = dynamic_cast<PerimeterpointInstance*>(myParent))
    locPoint->ForgetFortification(this);
  DestroyRep();
}

void DefensiveFortificationInstance::DestroyRep() { InstanceSupport::DestroyRep(myWorld, myRep); }

bool DefensiveFortificationInstance::GetLabelFlag() const
{
  return InstanceTypeFlags::GetLabelFlag(InstanceTypeFlags::KIND_COMMANDPOINT);
}

bool DefensiveFortificationInstance::Init(ZavedDatabase* aDatabase)
{
  const KC_Vector3f locPosition = GetPosition();
  // The 2D vector's y carries the data's z; the SetDirection call at the end unpacks it as (x, 0,
  // y).
  const KC_Vector2f locDirection(Float(myVelmInstance, "myDirection.x"), Float(myVelmInstance, "myDirection.z"));
  // On a Rebuild the parent is already known, and skipping this block keeps the fortification from
  // being added to its point a second time.
  if (!myParent)
  {
    // A map whose fortification names no perimeter point is damaged data:
    // the fortification is not made, and the rest of the map loads.
    Instance* locParent = locFindByReference(myWorld, myVelmInstance, "myParent");
    if (!locParent)
      locParent = ourCreatingParent;
    if (!locParent)
    {
      KC_ERROR("No perimeter point instance found as parent when adding parsed defensive fortification instance %s",
               GetName());
      return false;
    }
    SetParent(locParent);
  }
  // The grandparent is optional. The pointer is set directly because the data already holds the
  // reference, and a failed lookup keeps the earlier pointer.
  if (Instance* locGrandParent = locFindByReference(myWorld, myVelmInstance, "myGrandParent"))
    myGrandParent = locGrandParent;

  // No spawned type is a valid state: the instance lives without a rep, which is why the other
  // methods test myRep.
  const KC_String locSpawned = Text(myVelmInstance, "mySpawnedAgentType");
  if (locSpawned.IsEmpty())
    return true;
  VelmType* locEntry = aDatabase ? aDatabase->FindFortificationType(locSpawned) : nullptr;
  if (!locEntry)
  {
    KC_ERROR("DefensiveFortificationInstance::Init(): failed to find entry (%s) in defensive fortification database",
             locSpawned.GetString());
    return false;
  }
  // The names form a chain: "mySpawnedAgentType" finds the fortification type, its team 0 entry
  // names the agent type, and that one holds the model, shadow and texture names.
  const KC_String locAgentName = Text(locEntry, "mySpawnedAgentTypeTeam0");
  VelmType* locAgent = aDatabase->GetAgentTypes() ? aDatabase->GetAgentTypes()->FindMember(locAgentName) : nullptr;
  if (!locAgent)
  {
    KC_ERROR("DefensiveFortificationInstance::Init(): failed to find spawned agent type (%s) in agents database for "
             "defensive fortification",
             locAgentName.GetString());
    return false;
  }
  myModelName = Text(locAgent, "myRep.myModelName");
  myShadowFile = Text(locAgent, "myRep.myShadowFile");
  SY3D_ModelParamList locParams;
  myRep = CreateRep(myWorld, locParams, myModelName, myShadowFile, Text(locAgent, "myRep.myAlternativeTexture"),
                    myTextureSuffix, locPosition, KC_Vector3f(0, 0, 0));
  if (!myRep)
  {
    KC_ERROR("Failed to create rep (%s) for defensive fortification", locSpawned.GetString());
    return false;
  }
  if (!myWorld->AddUnit(myRep))
  {
    KC_ERROR("Failed to add to visible list");
    // Needed because Rebuild keeps the instance after a failure, and it must not go on holding a
    // rep the world did not accept.
    DestroyRep();
    return false;
  }
  myRep->SetDirection(KC_Vector3f(locDirection.x, 0.0f, locDirection.y));
  return true;
}

// Init assigns myRep without looking at the old value, so pass false only when no rep is left. A
// new unit name from SetLevelUnit reaches the model through this call.
bool DefensiveFortificationInstance::Rebuild(ZavedDatabase* aDatabase, bool aDestroyRepFlag)
{
  if (aDestroyRepFlag)
    DestroyRep();
  return Init(aDatabase);
}

void DefensiveFortificationInstance::SetParent(Instance* aParent)
{
  myParent = aParent;
  locSetReference(myVelmInstance, "myParent", aParent);
  // A parent of another class, or null, is stored all the same but has no list to join.
  if (PerimeterpointInstance* locPoint = dynamic_cast<PerimeterpointInstance*>(aParent))
    locPoint->AddFortification(this);
}

void DefensiveFortificationInstance::SetGrandParent(Instance* aGrandParent)
{
  myGrandParent = aGrandParent;
  locSetReference(myVelmInstance, "myGrandParent", aGrandParent);
}

int DefensiveFortificationInstance::GetLevel() const { return Int(myVelmInstance, "myLevel", 1); }

void DefensiveFortificationInstance::SetLevel(int aLevel) { SetInt(myVelmInstance, "myLevel", aLevel); }

// Changes only the type name in the data; the rep stays as it is until a Rebuild. An unknown set,
// or a level without an entry, leaves the name alone.
void DefensiveFortificationInstance::SetLevelUnit(const KC_String& aSetName)
{
  const int locLevel = GetLevel();
  VelmType* locSets = ZavedConfig::IsCreated() ? ZavedConfig::GetInstance()->GetFortificationSets() : nullptr;
  // Both an empty name and the empty-value text select the set called "default".
  const char* locWanted = aSetName.IsEmpty() || aSetName == VelmType::ourEmptyValueText ? "default" : aSetName.GetString();
  for (int i = 0; locSets && i < locSets->GetNumMembers(); ++i)
  {
    VelmType* locSet = locSets->GetMember(i);
    if (!locSet || strcmp(locSet->GetName(), locWanted) != 0)
      continue;
    VelmType* locNames = locSet->FindMember("myFortificationLevelUnitNames");
    // Levels count from 1 and members from 0, so level 2 reads member 1. The loop runs on after a
    // match: among sets of the same name, the last with an entry for the level wins.
    VelmType* locName = locNames && locLevel >= 1 ? locNames->GetMember(locLevel - 1) : nullptr;
    if (locName)
      SetText(myVelmInstance, "mySpawnedAgentType", VelmType::StripQuotes(locName->GetValue()));
  }
}

// Looks up the parent's size name in the configured list, where the first match counts. Without a
// configuration or a match it falls back to DEFAULT_RADIUS, so callers always have a circle to
// work with.
float DefensiveFortificationInstance::GetFortificationRadius() const
{
  VelmType* locSizes = ZavedConfig::IsCreated() ? ZavedConfig::GetInstance()->GetPerimeterPointSizeDataList() : nullptr;
  const KC_String locSize = myParent ? Text(myParent->GetVelmInstance(), "myPerimeterPointSize") : KC_String();
  for (int i = 0; locSizes && i < locSizes->GetNumMembers(); ++i)
  {
    VelmType* locEntry = locSizes->GetMember(i);
    if (locEntry && Text(locEntry, "mySizeName") == locSize)
      return Float(locEntry, "myFortificationRadiusSize", DEFAULT_RADIUS);
  }
  return DEFAULT_RADIUS;
}

void DefensiveFortificationInstance::MoveTo(const KC_Vector2f& anOffset, const KC_Vector3f& aCentre)
{
  // The offset's y runs along the map's z: centre (100, 200) and offset (3, 4) give x 103, z 204.
  // The height is then read at the shifted point, not at the centre, so the fortification follows
  // the ground.
  KC_Vector3f locPoint(aCentre.x + anOffset.x, 0.0f, aCentre.z + anOffset.y);
  locPoint.y = myWorld ? myWorld->GetHeight(locPoint.x, locPoint.z, false) : 0.0f;
  if (myCollection)
    myCollection->SetMidPosition(locPoint, false);
  else
    SetPosition(locPoint);
}

// The centre comes from the caller and not from the parent's position; only the heading and the
// size are the parent's.
void DefensiveFortificationInstance::PlaceAround(const KC_Vector3f& aCentre)
{
  if (!myParent)
    return;
  MoveTo(CircleOffset(GetLevel(), myParent->GetHeading(), GetFortificationRadius()), aCentre);
}

void DefensiveFortificationInstance::TurnWith(float aHeading)
{
  if (!myParent)
    return;
  const float locRadius = GetFortificationRadius();
  const KC_Vector3f locCentre = myParent->GetPosition();
  const float a = aHeading - QUARTER_TURN;
  const int locLevel = GetLevel();
  // The extra angle for level 2 turns only the model; the stored direction and the place on the
  // circle both use the plain angle.
  if (myRep)
    myRep->SetOrientationFromAngles(a + (locLevel == 2 ? LEVEL_TWO_FACING : 0.0f), myRep->GetPitch(),
                                    myRep->GetBank());
  SetMemberVector2("myDirection", KC_Vector2f(std::sin(a), std::cos(a)));
  const KC_Vector2f locOffset = CircleOffset(locLevel, a, locRadius);
  KC_Vector3f locPoint(locCentre.x + locOffset.x, 0.0f, locCentre.z + locOffset.y);
  locPoint.y = myWorld ? myWorld->GetHeight(locPoint.x, locPoint.z, false) : 0.0f;
  SetPosition(locPoint);
}

bool DefensiveFortificationInstance::SetPosition(const KC_Vector3f& aPosition)
{
  const bool locMoved = Instance::SetPosition(aPosition);
  if (myRep)
    myRep->SetPosition(aPosition);
  return locMoved;
}

float DefensiveFortificationInstance::GetRadius() const { return myRep ? myRep->GetRadius() : 0.0f; }

void DefensiveFortificationInstance::SetHeading(float aHeading)
{
  if (myRep)
    myRep->SetOrientationFromAngles(aHeading, myRep->GetPitch(), myRep->GetBank());
  // Heading 0 gives the vector (0, 1). The data is written even without a rep, though GetHeading
  // then answers 0.
  SetMemberVector2("myDirection", KC_Vector2f(std::sin(aHeading), std::cos(aHeading)));
}

float DefensiveFortificationInstance::GetHeading() const { return myRep ? myRep->GetHeading() : 0.0f; }

void DefensiveFortificationInstance::SubDraw(ZavedRender* aView)
{
  const KC_Vector3f locPosition = GetPosition();
  // Fortifications share the command points' kind, so one switch shows or hides both.
  SetVisible(InstanceTypeFlags::GetVisibleFlag(InstanceTypeFlags::KIND_COMMANDPOINT) && IsInActiveDivision());
  if (IsVisible())
  {
    // Brings the rep back to the stored position, whichever way that was last changed.
    if (myRep)
      myRep->SetPosition(locPosition);
    if (myParent && aView)
      aView->DrawLine(locPosition, myParent->GetPosition(), Color(255, 255, 255, 64), 1.0f);
  }
  CompositeZoneInstance::SubDraw(aView);
}
