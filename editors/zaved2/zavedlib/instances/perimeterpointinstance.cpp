/*
 * Builds a hierarchy of placed gameplay objects: a command point makes perimeter points, and a
 * perimeter point makes, places and removes its fortifications. State lives both in the Velm data
 * and in live objects (the rep, the parent pointer, the fortification list), so setters such as
 * SetHeading and SetParent update both sides. New objects are requested from the world with a
 * facade prototype and arrive wrapped in a collection, which is also the unit of deletion. Order
 * matters when a perimeter point is added: parent and name first, then the fortifications that
 * take over both, then the position.
 */
#include "perimeterpointinstance.h"

#include "defensivefortificationinstance.h"
#include "guidispatcher.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "instancenames.h"
#include "instancesupport.h"
#include "instancetypeflags.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kg_guidrawer.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_rep.h"
#include "velmref.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zaveddatabase.h"
#include "zavedfacade.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <cmath>
#include <cstring>
#include <new>

using namespace InstanceSupport;

KG_GuiDrawer* CommandpointInstance::ourIconDrawer = nullptr;

namespace
{
  const char* const locRingIcon = "ui/icons/objectives/ingameobjring";
  const char* const locRingHighlightIcon = "ui/icons/objectives/ingameobjringmouseover";

  // A name from this one's name that is safe however this one's name came
  // from the map data; an empty name stays empty.
  KC_String locSafeName(const char* aName) { return aName && *aName ? InstanceNames::MakeSafe(aName) : KC_String(); }

  // The rep of a command-point object from the prop type the member names;
  // null (no rep) when the type is unknown.
  SY3D_Rep* locCreateZoneRep(ZavedWorld* aWorld, ZavedDatabase* aDatabase, VelmType* aData, const char* aTypeMember,
                             const KC_Vector3f& aPosition, KC_String& aModel, KC_String& aShadow, KC_String& aSuffix,
                             bool& aTypeFoundOut)
  {
    // An empty type name, a missing database and an unknown type all end the same way: no rep and
    // aTypeFoundOut false. The flag lets both Init methods accept an object without a type, yet
    // fail when a known type gives no rep.
    const KC_String locTypeName = Text(aData, aTypeMember);
    VelmType* locType = aDatabase && !locTypeName.IsEmpty() ? aDatabase->GetPropType(locTypeName) : nullptr;
    aTypeFoundOut = locType != nullptr;
    if (!locType)
      return nullptr;
    // The strings are the owner's members, passed by reference, so their text outlives this call
    // and its local parameter list.
    aModel = Text(locType, "myVisualModel");
    aShadow = Text(locType, "myShadowModel");
    SY3D_ModelParamList locParams;
    return CreateRep(aWorld, locParams, aModel, aShadow, Text(locType, "myAlternativeTexture"), aSuffix, aPosition,
                     KC_Vector3f(0, 0, 0));
  }

  void locNotifyRemoved(InstanceCollection* aCollection)
  {
    // Without a facade or an open map nothing is sent, so callers need no check of their own.
    if (!ZavedFacade::HasInstance() || !ZavedFacade::GetInstance()->IsMapOpen())
      return;
    if (GuiDispatcher* locDispatcher = ZavedFacade::GetInstance()->GetDispatcher())
      locDispatcher->NotifyInstanceCollectionRemoved(aCollection);
  }

  void locNotifyAdded(InstanceCollection* aCollection)
  {
    if (!ZavedFacade::HasInstance() || !ZavedFacade::GetInstance()->IsMapOpen())
      return;
    if (GuiDispatcher* locDispatcher = ZavedFacade::GetInstance()->GetDispatcher())
      locDispatcher->NotifyInstanceCollectionAdded(aCollection);
  }

  // A new collection of one object from a facade prototype in the division.
  InstanceCollection* locCreateFromPrototype(ZavedWorld* aWorld, VelmType* aPrototype, int aDivision)
  {
    // Callers pass a null prototype when there is no facade; it ends here as null and joins their
    // ordinary path for a failed creation.
    if (!aWorld || !aPrototype)
      return nullptr;
    ZavedInstanceRequest locRequest;
    locRequest.myDefinition = aPrototype;
    locRequest.myCloneFlag = true;
    locRequest.myDivision = aDivision;
    return aWorld->CreateInstanceGroup(locRequest);
  }

  void locAxisGizmo(ZavedRender* aView, const KC_Vector3f& aPosition, float aRadius, const KC_Vector3f& aReference)
  {
    const uint32_t locCyan = 0xff00ffffu;
    // The ends run y, x, z and locColors follows the same order: red for y, green for x, blue for
    // z. An axis whose component of aReference is exactly 1 turns cyan, so (0, 1, 0) gives a cyan
    // y line beside a green x and a blue z.
    const KC_Vector3f locEnds[3] = {KC_Vector3f(0, aRadius, 0), KC_Vector3f(aRadius, 0, 0), KC_Vector3f(0, 0, aRadius)};
    const uint32_t locColors[3] = {aReference.y == 1.0f ? locCyan : 0xffff0000u,
                                   aReference.x == 1.0f ? locCyan : 0xff00ff00u,
                                   aReference.z == 1.0f ? locCyan : 0xff0000ffu};
    for (int i = 0; i < 3; ++i)
    {
      const KC_Vector3f locEnd(aPosition.x + locEnds[i].x, aPosition.y + locEnds[i].y, aPosition.z + locEnds[i].z);
      aView->DrawLine(aPosition, locEnd, locColors[i], 0.2f);
      aView->DrawSphere(locEnd.x, locEnd.y, locEnd.z, 0.8f, locColors[i], false);
    }
  }
}

// ---- Command point -----------------------------------------------------------------

CommandpointInstance* CommandpointInstance::Create(VelmType* aData, ZavedDatabase* aDatabase, ZavedWorld* aWorld)
{
  KC_ASSERT_TEXT(HasType(aData, "ZavedCommandpointInstance"), "ZavedCommandpointInstance");
  CommandpointInstance* locInstance = new (std::nothrow) CommandpointInstance(aWorld, aData);
  // The destructor runs here on an object whose Init stopped early. A failed allocation skips this
  // block and also comes back as null.
  if (locInstance && !locInstance->Init(aDatabase))
  {
    delete locInstance;
    return nullptr;
  }
  return locInstance;
}

CommandpointInstance::CommandpointInstance(ZavedWorld* aWorld, VelmType* aData) : CompositeZoneInstance(aWorld, aData) {}

CommandpointInstance::~CommandpointInstance() { DestroyRep(myWorld, myRep); }

bool CommandpointInstance::GetLabelFlag() const
{
  return InstanceTypeFlags::GetLabelFlag(InstanceTypeFlags::KIND_COMMANDPOINT);
}

bool CommandpointInstance::Init(ZavedDatabase* aDatabase)
{
  bool locTypeFound = false;
  myRep = locCreateZoneRep(myWorld, aDatabase, myVelmInstance, "myCommandPointType", GetPosition(), myModelName,
                           myShadowFile, myTextureSuffix, locTypeFound);
  // A point of unknown type stays usable without a rep, which is why SetPosition and SubDraw test
  // myRep. Only a known type whose rep cannot be made, or a rep the world does not take, fails
  // Init.
  if (!locTypeFound)
    return true;
  if (!myRep)
    return false;
  if (!myWorld->AddUnit(myRep))
  {
    DestroyRep(myWorld, myRep);
    return false;
  }
  return true;
}

bool CommandpointInstance::SetPosition(const KC_Vector3f& aPosition)
{
  const bool locMoved = Instance::SetPosition(aPosition);
  if (myRep)
    myRep->SetPosition(aPosition);
  return locMoved;
}

InstanceCollection* CommandpointInstance::AddPerimeterPoint(const KC_Vector3f& aPosition)
{
  VelmType* locPrototype =
    ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetPerimeterpointInstancePrototype() : nullptr;
  InstanceCollection* locCollection = locCreateFromPrototype(myWorld, locPrototype, GetInstanceDivision());
  PerimeterpointInstance* locPoint =
    locCollection ? dynamic_cast<PerimeterpointInstance*>(locCollection->GetSingleInstance()) : nullptr;
  // Covers a missing prototype, a failed creation and a collection that holds no perimeter point.
  // In the last case the collection already exists and has to be deleted, or it would stay in the
  // world without parent or name.
  if (!locPoint)
  {
    KC_ERROR("Could not add a perimeter point to %s", GetName());
    if (locCollection)
      myWorld->DeleteInstanceCollection(locCollection);
    return nullptr;
  }
  // The number for the name is one more than the perimeter points that already have this parent,
  // in all divisions. With two of them it ends at 3, and a command point named "CP_North" gives
  // "PP_North_3". The test against locPoint leaves the new point out should the container list it
  // already.
  int locCount = 1;
  if (InstanceContainer* locContainer = Container(myWorld))
    if (InstanceCollectionList* locList =
          locContainer->GetInstanceCollectionsOfType(INSTANCE_TYPE_PERIMETERPOINT, INSTANCE_DIVISION_ALL))
      for (int i = 0; i < locList->Count(); ++i)
      {
        Instance* locOther = (*locList)[i]->GetSingleInstance();
        if (locOther && locOther != locPoint && locOther->GetParent() == this)
          ++locCount;
      }
  locPoint->SetParent(this);
  // Made from the command point's name as the editor would make it, so a
  // name kept from the map data gives no unsafe name here.
  locCollection->SetName(PerimeterPointName(locSafeName(GetName()).GetString(), locCount));
  // Needs the parent and the name set above: each fortification gets myParent as its grandparent
  // and a name built from this point's.
  locPoint->CreateFortifications();
  locCollection->SetMidPosition(aPosition, false);
  locCollection->SetMidHeading(locCollection->GetMidHeading(), false);
  return locCollection;
}

void CommandpointInstance::UpdateVisibility()
{
  SetVisible(InstanceTypeFlags::GetVisibleFlag(InstanceTypeFlags::KIND_COMMANDPOINT) && IsInActiveDivision());
}

void CommandpointInstance::SubDraw(ZavedRender* aView)
{
  const KC_Vector3f locPosition = GetPosition();
  // Settled before drawing, since the kind's flag and the active division can change between
  // frames.
  UpdateVisibility();
  if (IsVisible())
  {
    // Repeated each visible frame, so the rep also catches up with a position that was not changed
    // through SetPosition.
    if (myRep)
      myRep->SetPosition(locPosition);
    float locX = 0.0f, locY = 0.0f;
    if (ourIconDrawer && myWorld && myWorld->WorldToScreen(locPosition, &locX, &locY))
    {
      const char* locIcon = IsHighlighted() ? locRingHighlightIcon : locRingIcon;
      const int locBitmap = ourIconDrawer->AddBitmap(locIcon);
      float locSize[2] = {0.0f, 0.0f};
      if (locBitmap < 0)
        KC_ERROR("Could not open bitmap %s", locIcon);
      else if (ourIconDrawer->GetBitmapSize(locBitmap, locSize))
      {
        uint32_t locColor = 0xffffffffu;
        if (IsLocked() && Option("myLockedInstanceHighlightFlag"))
          locColor = IsHighlighted() ? LOCKED_HIGHLIGHT_COLOR : LOCKED_COLOR;
        // The icon reaches 0.2 of the bitmap's size to each side of the projected point, so it is
        // drawn at 40 percent. A 100 by 50 bitmap at (300, 200) covers x 280 to 320 and y 190 to
        // 210.
        const float locRect[4] = {locX - 0.2f * locSize[0], locY - 0.2f * locSize[1], locX + 0.2f * locSize[0],
                                  locY + 0.2f * locSize[1]};
        ourIconDrawer->DrawBitmap((uint32_t)locBitmap, locRect, locColor, false, 0.0f);
      }
    }
  }
  CompositeZoneInstance::SubDraw(aView);
}

// ---- Perimeter point ---------------------------------------------------------------

PerimeterpointInstance* PerimeterpointInstance::Create(VelmType* aData, ZavedDatabase* aDatabase, ZavedWorld* aWorld)
{
  KC_ASSERT_TEXT(HasType(aData, "ZavedPerimeterpointInstance"), "ZavedPerimeterpointInstance");
  PerimeterpointInstance* locInstance = new (std::nothrow) PerimeterpointInstance(aWorld, aData);
  if (locInstance && !locInstance->Init(aDatabase))
  {
    delete locInstance;
    return nullptr;
  }
  return locInstance;
}

PerimeterpointInstance::PerimeterpointInstance(ZavedWorld* aWorld, VelmType* aData)
  : CompositeZoneInstance(aWorld, aData), myParent(nullptr), myFortifications(NUM_FORTIFICATIONS, NUM_FORTIFICATIONS)
{
}

PerimeterpointInstance::~PerimeterpointInstance()
{
  // The fortifications belong to their collections; they only lose the
  // object, their Velm references stay.
  for (int i = 0; i < myFortifications.Count(); ++i)
    if (myFortifications[i] && myFortifications[i]->GetParent() == this)
      myFortifications[i]->ForgetParent();
  DestroyRep(myWorld, myRep);
}

bool PerimeterpointInstance::GetLabelFlag() const
{
  // Perimeter points follow the command point kind here and in UpdateVisibility, so one setting
  // governs both.
  return InstanceTypeFlags::GetLabelFlag(InstanceTypeFlags::KIND_COMMANDPOINT);
}

float PerimeterpointInstance::GetRadius() const { return Float(myVelmInstance, "myRadius") + PICK_MARGIN; }

bool PerimeterpointInstance::Init(ZavedDatabase* aDatabase)
{
  const KC_Vector2f locDirection(Float(myVelmInstance, "myDirection.x"), Float(myVelmInstance, "myDirection.z"));
  VelmRef* locParentRef = dynamic_cast<VelmRef*>(Member(myVelmInstance, "myParent"));
  // The data refers to the parent's Velm entry, while the live object is found by that entry's
  // name. The command point must therefore be in the container before this runs; otherwise
  // myParent is null and SubDraw draws no connecting line.
  if (VelmType* locTarget = locParentRef ? locParentRef->GetTarget() : nullptr)
    if (InstanceContainer* locContainer = Container(myWorld))
      myParent = locContainer->FindInstanceByName(locTarget->GetName());
  // An empty mega map type is filled in from the prototype and written into this point's own data;
  // a value already there is kept.
  if (Text(myVelmInstance, "myPerimeterPointTypeMegaMap").IsEmpty() && ZavedFacade::HasInstance())
    if (VelmType* locPrototype = ZavedFacade::GetInstance()->GetPerimeterpointInstancePrototype())
      SetText(myVelmInstance, "myPerimeterPointTypeMegaMap", Text(locPrototype, "myPerimeterPointTypeMegaMap"));

  bool locTypeFound = false;
  myRep = locCreateZoneRep(myWorld, aDatabase, myVelmInstance, "myPerimeterPointType", GetPosition(), myModelName,
                           myShadowFile, myTextureSuffix, locTypeFound);
  // No type means no rep and is accepted; a known type without a rep is an error.
  if (locTypeFound && !myRep)
  {
    KC_ERROR("Failed to create rep for perimeterpoint");
    return false;
  }
  if (myRep && !myWorld->AddUnit(myRep))
  {
    KC_ERROR("Failed to add to visible list");
    DestroyRep(myWorld, myRep);
    return false;
  }
  // A zero direction has no heading, so the rep then keeps the zero angles it was made with. A
  // stored direction of x 1, z 0 turns it towards +x.
  if (myRep && (locDirection.x * locDirection.x + locDirection.y * locDirection.y) > 0.0f)
    myRep->SetDirection(KC_Vector3f(locDirection.x, 0.0f, locDirection.y));
  // Must precede ApplyScale, because it may replace "myRadius" with the default size's radius, and
  // the scale is taken from that value.
  UpdateSizeFromRadius();
  ApplyScale();
  return true;
}

// Looks the radius up in the configured size table and, without a match, falls back to the default
// size and overwrites the radius too. With sizes small = 10 and large = 20 and small as the
// default, radius 20 stores "large", while radius 15 stores "small" and becomes 10.
void PerimeterpointInstance::UpdateSizeFromRadius()
{
  VelmType* locSizes = ZavedConfig::IsCreated() ? ZavedConfig::GetInstance()->GetPerimeterPointSizeDataList() : nullptr;
  const float locRadius = Float(myVelmInstance, "myRadius");
  for (int i = 0; locSizes && i < locSizes->GetNumMembers(); ++i)
  {
    VelmType* locEntry = locSizes->GetMember(i);
    // The comparison is exact: a radius that differs from the table only by rounding counts as
    // unmatched and takes the default.
    if (locEntry && Float(locEntry, "myRadiusSize") == locRadius)
    {
      SetText(myVelmInstance, "myPerimeterPointSize", Text(locEntry, "mySizeName"));
      return;
    }
  }
  VelmType* locDefaults = ZavedConfig::IsCreated() ? ZavedConfig::GetInstance()->GetMetaDataPrototypes() : nullptr;
  const KC_String locDefault = Text(locDefaults, "myZavedMetaDataPrototype.myPerimeterPointSize");
  SetText(myVelmInstance, "myPerimeterPointSize", locDefault);
  // Stays 0 when there is no table or the default name is not in it, and 0 is then what "myRadius"
  // receives.
  float locDefaultRadius = 0.0f;
  for (int i = 0; locSizes && i < locSizes->GetNumMembers(); ++i)
  {
    VelmType* locEntry = locSizes->GetMember(i);
    if (locEntry && Text(locEntry, "mySizeName") == locDefault)
    {
      locDefaultRadius = Float(locEntry, "myRadiusSize");
      break;
    }
  }
  SetFloat(myVelmInstance, "myRadius", locDefaultRadius);
}

void PerimeterpointInstance::ApplyScale()
{
  const float locRadius = Float(myVelmInstance, "myRadius");
  // Only x and z follow the radius and the height is left alone: radius 25 gives the scale (25, 1,
  // 25).
  if (myRep)
    myRep->SetScale(KC_Vector3f(locRadius, 1.0f, locRadius));
}

// Takes the radius from the table entry of that name and stores both together, so that
// UpdateSizeFromRadius finds the same size on the next Init. An unknown name leaves radius and
// size as they were. The scale and the fortifications are refreshed in either case.
void PerimeterpointInstance::SetSize(const KC_String& aSizeName)
{
  VelmType* locSizes = ZavedConfig::IsCreated() ? ZavedConfig::GetInstance()->GetPerimeterPointSizeDataList() : nullptr;
  for (int i = 0; locSizes && i < locSizes->GetNumMembers(); ++i)
  {
    VelmType* locEntry = locSizes->GetMember(i);
    if (locEntry && Text(locEntry, "mySizeName") == aSizeName)
    {
      SetFloat(myVelmInstance, "myRadius", Float(locEntry, "myRadiusSize"));
      SetText(myVelmInstance, "myPerimeterPointSize", aSizeName);
      break;
    }
  }
  ApplyScale();
  ApplyFortificationSet(Text(myVelmInstance, "myFortificationSet"));
}

// Puts every listed fortification on the given set. Only the member copy of the name is changed;
// "myFortificationSet" in the Velm data is left to the caller, as in ResetFortifications, which
// writes it first.
void PerimeterpointInstance::ApplyFortificationSet(const KC_String& aSetName)
{
  myFortificationSetName = aSetName;
  ZavedDatabase* locDatabase = myWorld ? myWorld->GetDatabase() : nullptr;
  const KC_Vector3f locCentre = GetPosition();
  for (int i = 0; i < myFortifications.Count(); ++i)
  {
    DefensiveFortificationInstance* locFortification = myFortifications[i];
    locFortification->SetLevelUnit(aSetName);
    locFortification->PlaceAround(locCentre);
    // Comes after the set and the place are assigned, so the rebuild works with the new values. A
    // failure is logged and the remaining fortifications are still handled.
    if (!locFortification->Rebuild(locDatabase, true))
      KC_ERROR("Could not rebuild the fortification %s of %s", locFortification->GetName(), GetName());
  }
}

// Keeps each fortification in the list once: a repeated add reports success without a second
// entry. Null is refused, which matters because SetPosition, SetHeading and ApplyFortificationSet
// use the entries without testing them.
bool PerimeterpointInstance::AddFortification(DefensiveFortificationInstance* aFortification)
{
  if (!aFortification)
    return false;
  if (myFortifications.Find(aFortification) >= 0)
    return true;
  return myFortifications.Add(aFortification);
}

void PerimeterpointInstance::ForgetFortification(DefensiveFortificationInstance* aFortification)
{
  // A fortification that is not listed is ignored, as happens when RemoveFortificationAt has
  // already taken it off.
  const int locIndex = myFortifications.Find(aFortification);
  if (locIndex >= 0)
    myFortifications.RemoveCyclicAtIndex(locIndex);
}

// Makes one fortification for each level from 1 to NUM_FORTIFICATIONS, each in its own collection
// in this point's division. It does not look for existing ones, so callers start from an empty
// list, as ResetFortifications does by removing them first. The stored set is applied once at the
// end, to whatever the list then holds.
bool PerimeterpointInstance::CreateFortifications()
{
  VelmType* locPrototype =
    ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDefensiveFortificationInstancePrototype() : nullptr;
  for (int locLevel = 1; locLevel <= NUM_FORTIFICATIONS; ++locLevel)
  {
    // Makes this point available to code that runs during the creation, before SetParent below can
    // be called. It is static and so shared by all fortifications; clearing it straight afterwards
    // keeps a later, unrelated creation from seeing this point.
    DefensiveFortificationInstance::ourCreatingParent = this;
    InstanceCollection* locCollection = locCreateFromPrototype(myWorld, locPrototype, GetInstanceDivision());
    DefensiveFortificationInstance::ourCreatingParent = nullptr;
    DefensiveFortificationInstance* locFortification =
      locCollection ? dynamic_cast<DefensiveFortificationInstance*>(locCollection->GetSingleInstance()) : nullptr;
    // Stops at the first failure. Levels made before it stay in place, and the set is not applied.
    if (!locFortification)
    {
      KC_ERROR("Could not create fortification %d of %s", locLevel, GetName());
      if (locCollection)
        myWorld->DeleteInstanceCollection(locCollection);
      return false;
    }
    locFortification->SetLevel(locLevel);
    locFortification->SetParent(this);
    locFortification->SetGrandParent(myParent);
    KC_String locName;
    // For a point named "PP_North_3", level 2 becomes "PP_North_3_DefFort_2", provided the safe
    // name equals the original.
    locName.Format("%s_%s_%d", locSafeName(GetName()).GetString(), "DefFort", locLevel);
    locCollection->SetName(locName);
    // Sent last, so listeners meet a fortification that already has its level, parents and name.
    locNotifyAdded(locCollection);
  }
  ApplyFortificationSet(Text(myVelmInstance, "myFortificationSet"));
  return true;
}

void PerimeterpointInstance::RemoveFortificationAt(int anIndex)
{
  DefensiveFortificationInstance* locFortification = myFortifications[anIndex];
  // The entry leaves the list before the object is deleted, so the list never holds a dead
  // pointer. It also means the list shrinks even when the deletion fails.
  myFortifications.RemoveCyclicAtIndex(anIndex);
  InstanceCollection* locCollection = locFortification ? locFortification->GetCollection() : nullptr;
  if (!locCollection)
    return;
  // Announced while the collection still exists, since the listeners are handed its pointer.
  locNotifyRemoved(locCollection);
  if (!myWorld->DeleteInstanceCollection(locCollection))
    KC_ERROR("Could not remove the fortification %s of %s", locFortification->GetName(), GetName());
}

// The old fortifications go first, and "default" is stored before the new ones are made, because
// CreateFortifications reads the set name from the Velm data.
bool PerimeterpointInstance::ResetFortifications()
{
  RemoveAllFortifications();
  SetText(myVelmInstance, "myFortificationSet", "default");
  return CreateFortifications();
}

void PerimeterpointInstance::RemoveAllFortifications()
{
  // Ends for certain because RemoveFortificationAt takes its entry off the list whatever happens
  // to the collection.
  while (myFortifications.Count() > 0)
    RemoveFortificationAt(myFortifications.Count() - 1);
}

void PerimeterpointInstance::RemoveFortificationsOfLevel(int aLevel)
{
  // Walking down from the end keeps the index valid: whatever moves into the gap comes from a
  // higher position and has already been tested.
  for (int i = myFortifications.Count() - 1; i >= 0; --i)
    if (myFortifications[i] && myFortifications[i]->GetLevel() == aLevel)
      RemoveFortificationAt(i);
}

bool PerimeterpointInstance::SetPosition(const KC_Vector3f& aPosition)
{
  const bool locMoved = Instance::SetPosition(aPosition);
  if (myRep)
    myRep->SetPosition(aPosition);
  // The new position is passed on directly, and this happens even when Instance::SetPosition
  // returned false.
  for (int i = 0; i < myFortifications.Count(); ++i)
    myFortifications[i]->PlaceAround(aPosition);
  return locMoved;
}

void PerimeterpointInstance::SetHeading(float aHeading)
{
  // Pitch and bank are read back from the rep, so only the heading changes.
  if (myRep)
    myRep->SetOrientationFromAngles(aHeading, myRep->GetPitch(), myRep->GetBank());
  // The heading is in radians, measured from +z towards +x: 0 gives (0, 1) and half pi gives (1,
  // 0). GetHeading's atan2(x, z) is the inverse.
  SetMemberVector2("myDirection", KC_Vector2f(std::sin(aHeading), std::cos(aHeading)));
  for (int i = 0; i < myFortifications.Count(); ++i)
    myFortifications[i]->TurnWith(aHeading);
}

float PerimeterpointInstance::GetHeading() const
{
  if (myRep)
    return myRep->GetHeading();
  // Without a rep the heading is the stored direction's.
  const float x = InstanceSupport::Float(myVelmInstance, "myDirection.x");
  const float z = InstanceSupport::Float(myVelmInstance, "myDirection.z");
  // A direction that was never set reads as heading 0, matching the rep's starting angles.
  return (x == 0.0f && z == 0.0f) ? 0.0f : std::atan2(x, z);
}

// Sets the live pointer and the Velm reference that Init resolves the next time. A null parent is
// passed on as a null source. If the reference cannot be written, the error is logged and the live
// pointer keeps the new parent.
void PerimeterpointInstance::SetParent(Instance* aParent)
{
  myParent = aParent;
  VelmType* locRef = Member(myVelmInstance, "myParent");
  if (!locRef || !locRef->CopyFrom(aParent ? aParent->GetVelmInstance() : nullptr))
    KC_ERROR("Could not set the parent of the perimeter point %s", GetName());
}

void PerimeterpointInstance::UpdateVisibility()
{
  SetVisible(InstanceTypeFlags::GetVisibleFlag(InstanceTypeFlags::KIND_COMMANDPOINT) && IsInActiveDivision());
}

void PerimeterpointInstance::SubDraw(ZavedRender* aView)
{
  const KC_Vector3f locPosition = GetPosition();
  UpdateVisibility();
  if (IsVisible() && aView)
  {
    // The line to the command point is drawn only for a point with a parent.
    if (myParent)
      aView->DrawLine(locPosition, myParent->GetPosition(), Color(255, 255, 255, 64), 1.0f);
    if (GetInfoFlag())
      locAxisGizmo(aView, locPosition, GetRadius(), GetReferencePoint());
  }
  // The base class draws even when the point is hidden or there is no view, as it stands outside
  // the test above.
  CompositeZoneInstance::SubDraw(aView);
}
