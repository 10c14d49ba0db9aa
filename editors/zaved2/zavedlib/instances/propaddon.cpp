/*
 * Places the smaller prop that hangs on one slot of a larger prop and keeps its model and its data
 * entry in step. The slot's local transform is read once from the dummy's text; the world
 * transform is cached and goes stale until UpdateTransform runs after the owner moves or turns.
 * CreateRep builds the model from an existing entry, AddPropAddOnRep writes a new entry first and
 * then takes the same path, and RemoveAddOn drops the model before the entry.
 */
#include "propaddon.h"

#include "instancecontainer.h"
#include "instancesupport.h"
#include "kc_debug.h"
#include "propinstance.h"
#include "sy3d_rep.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zaveddatabase.h"
#include "zavedworld.h"
#include "zek.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace InstanceSupport;

PropAddOnPosContainer::PropAddOnPosContainer(PropInstance* anOwner, const char* aDummyName, const char* aDummyText,
                                             const KR_DataBlock* aDummy)
  : myOwner(anOwner)
  , myDummyName(aDummyName ? aDummyName : "")
  , myDummy(aDummy)
  , myLocalPosition(0, 0, 0)
  , myRep(nullptr)
  , myWorldPosition(0, 0, 0)
  , myLocalHPB(0, 0, 0)
  , myWorldHPB(0, 0, 0)
  , myAddOnData(nullptr)
  , mySelectedFlag(false)
  , myHighlightFlag(false)
  , myIconVisibleFlag(true)
  , myIconAlpha(255)
{
  ParseDummyText(aDummyText, myLocalPosition, myLocalHPB);
}

PropAddOnPosContainer::~PropAddOnPosContainer() { DestroyRep(); }

// The rep's orientation wins over the owner's stored angles, which serve only while the owner has
// no rep; without an owner the slot is left unturned.
KC_Matrix33 PropAddOnPosContainer::OwnerRotation() const
{
  SY3D_Rep* locRep = myOwner && myOwner->HasRep() ? myOwner->GetRep() : nullptr;
  if (locRep)
    return locRep->GetOrientation();
  return myOwner ? Rotation(myOwner->GetHeading(), myOwner->GetPitch(), myOwner->GetBank()) : KC_Matrix33::Identity();
}

void PropAddOnPosContainer::UpdateTransform(bool anApplyFlag)
{
  if (!myOwner)
    return;
  WorldTransform(myOwner->GetPosition(), OwnerRotation(), myLocalPosition, myLocalHPB, myWorldPosition, myWorldHPB);
  if (!anApplyFlag || !myRep)
    return;
  myRep->SetPosition(myWorldPosition);
  const KC_Vector3f locOwn(Float(myAddOnData, "myHPB.myX"), Float(myAddOnData, "myHPB.myY"),
                           Float(myAddOnData, "myHPB.myZ"));
  // With row vectors the add-on's own turn from its entry comes first, then the slot's world turn.
  // CreateRep multiplies in the same order, so a model does not jump at its first update.
  myRep->SetOrientation(Rotation(locOwn.x, locOwn.y, locOwn.z) * Rotation(myWorldHPB.x, myWorldHPB.y, myWorldHPB.z));
}

void PropAddOnPosContainer::DestroyRep()
{
  if (!myRep)
    return;
  // The slot leaves the container before its rep goes, the reverse of CreateRep, which registers
  // it last.
  if (myOwner)
    if (InstanceContainer* locContainer = Container(myOwner->GetWorld()))
      locContainer->RemovePropAddOn(this);
  InstanceSupport::DestroyRep(myOwner ? myOwner->GetWorld() : nullptr, myRep);
}

bool PropAddOnPosContainer::CreateRep(VelmType* anEntry)
{
  if (!myOwner || !anEntry)
    return false;
  // Stored before the lookups that can fail, so after a false result the slot still points at the
  // entry; AddPropAddOnRep clears the pointer before it deletes the entry it made.
  myAddOnData = anEntry;
  const KC_Vector3f locOwn(Float(anEntry, "myHPB.myX"), Float(anEntry, "myHPB.myY"), Float(anEntry, "myHPB.myZ"));
  ZavedWorld* locWorld = myOwner->GetWorld();
  ZavedDatabase* locDatabase = locWorld ? locWorld->GetDatabase() : nullptr;
  const KC_String locTypeName = Text(anEntry, "myAddonPropName");
  VelmType* locType = locDatabase ? locDatabase->FindAddOnType(locTypeName) : nullptr;
  const KC_String locModel = Text(locType, "myKRB");
  if (!locType || locModel.IsEmpty())
    return false;
  UpdateTransform(false);
  myRep = locWorld->CreateGenericModel(locModel, myWorldPosition,
                                       Rotation(locOwn.x, locOwn.y, locOwn.z) *
                                         Rotation(myWorldHPB.x, myWorldHPB.y, myWorldHPB.z),
                                       0.0f);
  if (!myRep)
    return false;
  locWorld->AddProp(myRep);
  if (InstanceContainer* locContainer = Container(locWorld))
    locContainer->AddPropAddOn(this);
  return true;
}

bool PropAddOnPosContainer::AddPropAddOnRep(const KC_String& aType, float aHeading, float aPitch, float aBank)
{
  if (!myOwner || !myOwner->GetWorld())
    return false;
  // A slot holds one add-on: the old one goes with its entry before the new entry is made.
  if (myRep)
    RemoveAddOn();
  ZavedWorld* locWorld = myOwner->GetWorld();
  VelmType* locList = Member(myOwner->GetVelmInstance(), "myAddonPropList");
  KC_String locName(myOwner->GetName());
  locName += locWorld->GetUniqueInstanceName(aType);
  VelmType* locEntry =
    locList ? locWorld->GetVelmTypeManager().AddScriptClassMember(locList, "ZavedAddonProp", locName) : nullptr;
  if (!locEntry)
  {
    KC_ERROR("ARTTEAM: Could not create prop add on of type: %s", aType.GetString());
    return false;
  }
  // CreateRep reads the type and angles back from the entry, so they are written first;
  // "myPosition" holds the dummy name by which CreateAddOnsFromData finds the slot again.
  SetText(locEntry, "myAddonPropName", aType);
  SetText(locEntry, "myPosition", myDummyName);
  SetFloat(locEntry, "myHPB.myX", aHeading);
  SetFloat(locEntry, "myHPB.myY", aPitch);
  SetFloat(locEntry, "myHPB.myZ", aBank);
  if (!CreateRep(locEntry))
  {
    // The entry was made for this add-on only: it goes with the failure.
    KC_ERROR("ARTTEAM: Could not create prop add on of type: %s", aType.GetString());
    myAddOnData = nullptr;
    locList->DeleteMember(locEntry);
    return false;
  }
  return true;
}

bool PropAddOnPosContainer::RemoveAddOn()
{
  if (!myRep)
    return false;
  DestroyRep();
  if (myAddOnData && myOwner)
    if (VelmType* locList = Member(myOwner->GetVelmInstance(), "myAddonPropList"))
      locList->DeleteMember(myAddOnData);
  myAddOnData = nullptr;
  return true;
}

bool PropAddOnPosContainer::SetWorldHPB(const KC_Vector3f& aHPB)
{
  if (!myRep)
    return false;
  // The entry stores angles relative to the slot, so the slot's angles are brought into AnglesOf's
  // ranges and subtracted one by one: a slot heading of 0.5 and a wanted 0.8 store 0.3.
  myWorldHPB = AnglesOf(Rotation(myWorldHPB.x, myWorldHPB.y, myWorldHPB.z));
  myRep->SetOrientation(Rotation(aHPB.x, aHPB.y, aHPB.z));
  SetFloat(myAddOnData, "myHPB.myX", aHPB.x - myWorldHPB.x);
  SetFloat(myAddOnData, "myHPB.myY", aHPB.y - myWorldHPB.y);
  SetFloat(myAddOnData, "myHPB.myZ", aHPB.z - myWorldHPB.z);
  return true;
}

void PropAddOnPosContainer::UpdateIconState(float aDistance, float aRange)
{
  if (!myRep)
  {
    myIconVisibleFlag = false;
    return;
  }
  // Selection keeps the icon on beyond the range. The alpha is refreshed only while visible, so a
  // hidden icon keeps its last value.
  myIconVisibleFlag = mySelectedFlag || aRange >= aDistance;
  if (myIconVisibleFlag)
    myIconAlpha = IconAlpha(aDistance, aRange);
}

void PropAddOnPosContainer::SetIconState(bool aVisibleFlag, unsigned char anAlpha)
{
  myIconVisibleFlag = aVisibleFlag;
  myIconAlpha = anAlpha > SET_ALPHA_LIMIT ? SET_ALPHA_LIMIT : anAlpha;
}

// ---- Attach points -----------------------------------------------------------------

