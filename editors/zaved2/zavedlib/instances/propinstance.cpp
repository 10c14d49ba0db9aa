/*
 * Carries a prop of the map from its type data to its drawn model, with its add-on slots, cables,
 * damage state and tint. Create builds the object and Init fills it: the base class first, then
 * wires, tint and cable attachments and, except for speed trees, add-ons and damage. Init restores
 * tint and damage from myVelmInstance, and the rep only shows them. Moving or turning the prop
 * ends in UpdateAddOns, because slots cache the world positions that picking and icon fading read.
 * Wires hang on the model's main object, so ReleaseWires must run before that model goes.
 */
#include "propinstance.h"

#include "instancecontainer.h"
#include "instancesupport.h"
#include "instancetypeflags.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kr_mainobject.h"
#include "kr_math.h"
#include "kr_templateobject.h"
#include "propaddon.h"
#include "sy3d_cablecontainer.h"
#include "sy3d_rep.h"
#include "syco_slotfile.h"
#include "velmtype.h"
#include "zavedcable.h"
#include "zaveddatabase.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"
#include "zek.h"

#include <cmath>
#include <cstring>
#include <new>

using namespace InstanceSupport;

namespace
{

  // The pick of icons: a slot or point within this distance of the ray.
  const float locPickDistance = 0.5f;
  // Length of the segment that stands in for the ray; it is reached only when the direction is a
  // unit vector.
  const float locRayLength = 10000.0f;

  bool locSane(const KC_Vector3f& aPoint)
  {
    return std::isfinite(aPoint.x) && std::isfinite(aPoint.y) && std::isfinite(aPoint.z);
  }

  float locRayDistance(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection, const KC_Vector3f& aPoint)
  {
    // The segment starts at the origin, so a point behind it is measured to the origin itself and
    // not to the line's backward extension.
    return KR_MathUtil::DistancePointToSegment(anOrigin, anOrigin + aDirection * locRayLength, aPoint);
  }
}

// Works in two steps, because Init can fail and reports it by its result. Null means either no
// memory or a failed Init; the half-made prop is deleted here, so the destructor must cope with
// members Init never reached.
PropInstance* PropInstance::Create(ZavedWorld* aWorld, ZavedDatabase* aDatabase, VelmType* aData,
                                   bool aUseFacadeHeadingFlag)
{
  PropInstance* locInstance = new (std::nothrow) PropInstance(aWorld, aData);
  if (locInstance && !locInstance->Init(aDatabase, aUseFacadeHeadingFlag))
  {
    delete locInstance;
    return nullptr;
  }
  return locInstance;
}

PropInstance::PropInstance(ZavedWorld* aWorld, VelmType* aData)
  : ModelInstance(aWorld, aData)
  , myAttachPoints(50, 10, true)
  , myHasExternalAttachPointsFlag(false)
  , myHasInternalWiresFlag(false)
  , myCableContainer(nullptr)
  , myAddOnPositions(10, 10, true)
{
}

PropInstance::~PropInstance()
{
  // The wires are released while the rep still exists. The slots are deleted in this body rather
  // than later because their destructors call back into this prop for its world.
  ReleaseWires();
  myAddOnPositions.DeleteAll();
  myAttachPoints.DeleteAll();
}

bool PropInstance::GetLabelFlag() const { return InstanceTypeFlags::GetLabelFlag(InstanceTypeFlags::KIND_PROP); }

// ---- Types -------------------------------------------------------------------------

bool PropInstance::GetModelData(ZavedDatabase* aDatabase, KC_String& aModel, KC_String& aLightType,
                                KC_String& aShadowModel, KC_String& anAlternativeTexture)
{
  // A placeholder's type comes back from the instance name.
  KC_String locType = Text(myVelmInstance, "myType");
  if (strstr(locType.GetString(), "missing_model"))
  {
    locType = TypeFromInstanceName(GetName());
    SetText(myVelmInstance, "myType", locType);
  }
  myModelData = nullptr;
  // The type's name decides the table: one ending in ALT_PROP_SUFFIX is looked up only among the
  // alternative types.
  if (aDatabase)
    myModelData = KC_EndsWith(locType, ALT_PROP_SUFFIX) ? aDatabase->GetAltPropType(locType)
                                                         : aDatabase->GetPropType(locType);
  // An unknown type borrows the data of a numbered placeholder; the number comes from the
  // container, or is -1 without one. The instance's "myType" is not changed here, so the real name
  // survives for a later lookup.
  if (!myModelData)
  {
    InstanceContainer* locContainer = Container(myWorld);
    const int locNumber = locContainer ? locContainer->GetMissingTypeNumber(locType) : -1;
    const KC_String locPlaceholder = PlaceholderTypeName(locNumber);
    KC_ERROR("PropInstance::GetModelData(): failed to get Database data for '%s', using '%s' model data",
             locType.GetString(), locPlaceholder.GetString());
    myModelData = aDatabase ? aDatabase->GetPropType(locPlaceholder) : nullptr;
    if (!myModelData)
    {
      KC_ERROR("Model data for missing type data '%s' could not be loaded from database", locPlaceholder.GetString());
      return false;
    }
  }
  aModel = Text(myModelData, "myVisualModel");
  aLightType = Text(myModelData, "myLightType");
  aShadowModel = Text(myModelData, "myShadowModel");
  anAlternativeTexture = Text(myModelData, "myAlternativeTexture");
  return true;
}

bool PropInstance::Init(ZavedDatabase* aDatabase, bool aUseFacadeHeadingFlag)
{
  if (!ModelInstance::Init(aDatabase, aUseFacadeHeadingFlag))
  {
    KC_ERROR("Failed to initialise prop: %s", GetName());
    return false;
  }
  // Needs myModelData, which names the wires file, and the rep, whose bones the internal wires
  // hang on, so it follows the base Init. Its result is not checked: a prop without its wires
  // still loads.
  ReadWiresFile();
  // The casts keep the low 8 bits: a stored 300 becomes 44.
  unsigned char locRGB[3] = {(unsigned char)Int(myVelmInstance, "myAmbientColorTintRGB.myX"),
                             (unsigned char)Int(myVelmInstance, "myAmbientColorTintRGB.myY"),
                             (unsigned char)Int(myVelmInstance, "myAmbientColorTintRGB.myZ")};
  const unsigned char locBits = (unsigned char)(Int(myVelmInstance, "myRepBitfield") & 0xff);
  SetText(myVelmInstance, "myName", GetName());
  myRep->SetTagColor(locRGB, locBits);
  // Comes after ReadWiresFile, which makes the attach points that are marked here; null asks the
  // world about its wires instead of testing a single one.
  UpdateAttachPointWiring(nullptr);
  if (IsSpeedTree())
    return true;
  BuildAddOnSlots();
  CreateAddOnsFromData();
  // The state was just derived from the stored percentage, so it is only shown. Writing it back
  // would replace the exact percentage by the one that stands for the state.
  SetHurtState(GetHurtState(), false);
  return true;
}

// ---- Damage and tint ---------------------------------------------------------------

KC_String PropInstance::GetHurtState() const
{
  return KC_String(HurtStateForHealthLost(Float(myVelmInstance, "myHealthLostPercentage")));
}

void PropInstance::SetHurtState(const char* aState, bool aWriteFlag)
{
  const float locLost = HealthLostForHurtState(aState);
  if (locLost < 0.0f)
  {
    KC_ERROR("Invalid hurt state given: %s", aState ? aState : "");
    return;
  }
  if (myRep)
  {
    // The rep is put into "STND" before the wanted state, so the change starts from the same state
    // whichever damage was shown before.
    myRep->SetState("STND");
    myRep->SetState(aState);
  }
  if (aWriteFlag)
    SetFloat(myVelmInstance, "myHealthLostPercentage", locLost);
}

bool PropInstance::GetAmbientColorTint(unsigned char aRGB[3], unsigned char& aBitfield)
{
  if (myRep)
    myRep->GetTagColor(aRGB, aBitfield);
  return true;
}

bool PropInstance::SetAmbientColorTint(const unsigned char aRGB[3], unsigned char aBitfield)
{
  if (myRep)
    myRep->SetTagColor(aRGB, aBitfield);
  SetInt(myVelmInstance, "myAmbientColorTintRGB.myX", aRGB[0]);
  SetInt(myVelmInstance, "myAmbientColorTintRGB.myY", aRGB[1]);
  SetInt(myVelmInstance, "myAmbientColorTintRGB.myZ", aRGB[2]);
  SetInt(myVelmInstance, "myRepBitfield", aBitfield);
  return true;
}

// ---- Saving ------------------------------------------------------------------------

bool PropInstance::FitsPlayableArea(ZavedWorld* aWorld)
{
  const KC_String locSlotFile = Text(myModelData, "mySlotFile");
  SYCO_SlotFile* locSlots = locSlotFile.IsEmpty() ? nullptr : SYCO_SlotFile::Create(locSlotFile);
  // Nothing to test counts as fitting: no slot file named, one that cannot be loaded, or no world.
  // locSlots may be null at the delete, which C++ allows.
  if (!locSlots || !aWorld)
  {
    delete locSlots;
    return true;
  }
  float locMin[2], locMax[2];
  aWorld->GetPlayableArea(locMin, locMax);
  const bool locFits = SlotPointsFit(*locSlots, GetPosition(), GetHeading(), locMin, locMax);
  delete locSlots;
  return locFits;
}

// Chooses the type by the prop's place: if its slot points fit the playable area the type is
// looked up among the normal ones, otherwise among the alternative ones, where it is added when
// not there yet. The chosen name goes to "myType", which GetModelData reads when it looks up the
// type. When nothing is found the old type stays and the user is warned, but the result is still
// true.
bool PropInstance::UpdateInstanceDBType()
{
  ZavedDatabase* locDatabase = myWorld ? myWorld->GetDatabase() : nullptr;
  const KC_String locType = Text(myVelmInstance, "myType");
  if (!locDatabase)
    return true;
  VelmType* locFound = nullptr;
  if (FitsPlayableArea(myWorld))
    locFound = locDatabase->GetPropType(locType);
  else
  {
    locFound = locDatabase->GetAltPropType(locType);
    if (!locFound)
      locFound = locDatabase->AddAltPropTypeFor(locType);
  }
  if (locFound)
  {
    myModelData = locFound;
    SetText(myVelmInstance, "myType", locFound->GetName());
    return true;
  }
  KC_String locText;
  locText.Format("No entry neither in propsdatabase or altpropsdatabase found for type '%s'. \n\r Either you must run "
                 "Dravsync to get latest \t\t\t\t\t\t\t\t  data or upload server is down at the saving time.",
                 locType.GetString());
  ZavedAddWarning(0, 11, 70, 19, locText);
  KC_ERROR("No entry neither in propsdatabase or altpropsdatabase found for type '%s'", locType.GetString());
  return true;
}

// ---- Placement ---------------------------------------------------------------------

void PropInstance::UpdateAddOns()
{
  for (int i = 0; i < myAddOnPositions.Count(); ++i)
    myAddOnPositions[i]->UpdateTransform(true);
}

bool PropInstance::SetPosition(const KC_Vector3f& aPosition)
{
  // The clamped position, not the requested one, goes to the data, the rep and the arrow. The
  // result is the clamp's answer and not a sign of success. The add-ons come last because they
  // read the owner's position and rotation.
  KC_Vector3f locPosition = aPosition;
  const bool locMoved = ClampToExtendedArea(locPosition, myWorld, false);
  SetPositionData(locPosition);
  if (myRep)
    myRep->SetPosition(locPosition);
  MoveStatusArrow(locPosition, myRep ? GetRadius() : 0.0f);
  myPositionRefreshCountdown = 0;
  UpdateAddOns();
  return locMoved;
}

void PropInstance::SetHeading(float aHeading)
{
  // The base turns the prop first: OwnerRotation prefers the rep's orientation, so slots updated
  // earlier would keep the old heading.
  ModelInstance::SetHeading(aHeading);
  UpdateAddOns();
}

bool PropInstance::SetName(const KC_String& aName)
{
  if (!Instance::SetName(aName))
    return false;
  return SetText(myVelmInstance, "myName", aName);
}

// The prop's own wires go (the integrator deletes them at its next step),
// and the map's cables hanging on its model fall loose.
void PropInstance::ReleaseWires()
{
  // The prop's own wires are found by the owner tag InsertInternalWire gave them, this prop's
  // address. Detaching is done even without internal wires, since the map's cables may hang on the
  // same model.
  if (myCableContainer)
  {
    if (myHasInternalWiresFlag)
      myCableContainer->ClearWiresOf((uintptr_t)this);
    if (myRep && myRep->myMainObject)
      myCableContainer->DetachFromObject(myRep->myMainObject);
  }
  myHasInternalWiresFlag = false;
}

// One "myInternalWires" entry as a wire between bones of the prop's model;
// false when the model lacks one of its bones.
bool PropInstance::InsertInternalWire(const Zek* anEntry)
{
  const Zek* locPoints = anEntry ? anEntry->GetMember("myPoints", 2) : nullptr;
  KR_MainObject* locObject = myRep ? myRep->myMainObject : nullptr;
  const int n = locPoints ? locPoints->GetNumMembers() : 0;
  // An entry without points counts as a success, so ReadWiresFile goes on to the next one.
  if (n <= 0)
    return true;
  ZA3D_VerletWireDesc d;
  if (!d.SetNumPoints(n))
    return true;
  for (int i = 0; i < n; ++i)
  {
    const Zek* locPoint = locPoints->GetMember((unsigned)i);
    const char* locBoneName = locPoint ? locPoint->GetValue() : nullptr;
    const int locBone = locBoneName && myRep ? myRep->FindBone(locBoneName) : -1;
    if (locBone < 0 || !locObject)
    {
      KC_ERROR("PropInstance %s: internal wire bone \"%s\" is not in the model; its wires are not made", GetName(),
               locBoneName ? locBoneName : "");
      return false;
    }
    d.myPoints[i] = myRep->GetBonePosition(locBone);
    d.myAttachments[i] = new ZA3D_VerletAttachment();
    d.myAttachments[i]->myObject = locObject;
    d.myAttachments[i]->myBone = locBone;
  }
  const int locDivisions = anEntry->GetMemberValueInt("myDivisions", 2);
  const float locLength = (d.myPoints[n - 1] - d.myPoints[0]).Length();
  // The divisions become a segment length over the straight line between the first and last point:
  // ends 6 apart with 3 divisions give 2. Without a positive count the whole length is used, which
  // also avoids a division by zero.
  d.myResolution = locDivisions > 0 ? locLength / (float)locDivisions : locLength;
  d.myStiffness = anEntry->GetMemberValueFloat("myStiffness", 2);
  d.myElasticLimit = anEntry->GetMemberValueFloat("myElasticLimit", 2);
  d.myDefaultMass = anEntry->GetMemberValueFloat("myMass", 2);
  const int locMaterial = anEntry->GetMemberValueInt("myMaterial", 2);
  // The field has 16 bits; a material outside 0 to 65535 becomes 0 instead of wrapping, as 65537
  // would to 1.
  d.myMaterial = (uint16_t)(locMaterial >= 0 && locMaterial <= 0xFFFF ? locMaterial : 0);
  d.myOwnerTag = (uintptr_t)this;
  // myCableContainer must be set here; ReadWiresFile fetches the entries only when it is. The flag
  // records that there is something for ReleaseWires to clear.
  if (myCableContainer->InsertWire(d) >= 0)
    myHasInternalWiresFlag = true;
  return true;
}

bool PropInstance::ReInit(ZavedDatabase* aDatabase, bool aRecreateRepsFlag, bool aFlag)
{
  // Done before the base can remake the model: afterwards myRep might have another main object,
  // and cables on the old one would not be detached.
  ReleaseWires();
  return ModelInstance::ReInit(aDatabase, aRecreateRepsFlag, aFlag);
}

// ---- Add-ons and wires -------------------------------------------------------------

void PropInstance::BuildAddOnSlots()
{
  myAddOnPositions.DeleteAll();
  const KR_TemplateObject* locTemplate =
    myRep && myRep->myMainObject ? myRep->myMainObject->GetTemplate() : nullptr;
  if (!locTemplate)
    return;
  for (int i = 0; i < locTemplate->myDataBlocks.Count(); ++i)
  {
    const KR_DataBlock& locBlock = locTemplate->myDataBlocks[i];
    if (!PropAddOnPosContainer::IsSlotName(locBlock.myName))
      continue;
    KC_String locText((const char*)locBlock.myData.GetBuffer(), locBlock.myData.Count());
    PropAddOnPosContainer* locSlot =
      new (std::nothrow) PropAddOnPosContainer(this, locBlock.myName, locText, &locBlock);
    if (!locSlot)
      continue;
    // Only fills the cached world position, which would otherwise stay at (0, 0, 0) for picking;
    // the add-on models are made later by CreateAddOnsFromData.
    locSlot->UpdateTransform(false);
    if (!myAddOnPositions.Add(locSlot))
      delete locSlot;
  }
}

void PropInstance::CreateAddOnsFromData()
{
  VelmType* locList = Member(myVelmInstance, "myAddonPropList");
  for (int e = 0; locList && e < locList->GetNumMembers(); ++e)
  {
    VelmType* locEntry = locList->GetMember(e);
    const KC_String locPlace = Text(locEntry, "myPosition");
    // Entries are matched to slots by dummy name. An entry whose name fits no slot is passed over
    // without a log line and stays in the data.
    for (int i = 0; i < myAddOnPositions.Count(); ++i)
      if (myAddOnPositions[i]->GetDummyName() == locPlace && !myAddOnPositions[i]->CreateRep(locEntry))
        KC_ERROR("ARTTEAM: Could not create prop add on of type: %s", Text(locEntry, "myAddonPropName").GetString());
  }
}

bool PropInstance::ReadWiresFile()
{
  // Set even for a type without a wires file, because ReleaseWires needs it to detach the map's
  // cables from the model.
  myCableContainer = myWorld ? myWorld->myCables : nullptr;
  const KC_String locFile = Text(myModelData, "myWireFile");
  if (locFile.IsEmpty())
    return true;
  Zek* locDocument = Zek::Create(locFile, false);
  if (!locDocument)
  {
    KC_ERROR("PropInstance: Failed to create wires %s file for type %s", locFile.GetString(),
             Text(myVelmInstance, "myType").GetString());
    return false;
  }
  KC_GrowingArray<KC_String> locBones(8, 8);
  const bool locRead = PropAttachPoint::ReadExternalBones(locDocument, locFile, locBones);
  for (int i = 0; i < locBones.Count(); ++i)
  {
    PropAttachPoint* locPoint = new (std::nothrow) PropAttachPoint(locBones[i]);
    if (locPoint && !myAttachPoints.Add(locPoint))
      delete locPoint;
  }
  myHasExternalAttachPointsFlag = myAttachPoints.Count() > 0;
  myHasInternalWiresFlag = false;
  const Zek* locWires = myCableContainer ? locDocument->GetMember("myExports.myInternalWires", 2) : nullptr;
  // Stops at the first wire with a missing bone; wires already inserted stay until ReleaseWires
  // clears them.
  for (int i = 0; locWires && i < locWires->GetNumMembers(); ++i)
    if (!InsertInternalWire(locWires->GetMember((unsigned)i)))
      break;
  delete locDocument;
  return locRead;
}

void PropInstance::UpdateAttachPointWiring(const ZavedCable* aWire)
{
  if (!myWorld)
    return;
  // The map's cable ends that name this prop hang on its model.
  if (myCableContainer && (myAttachPoints.Count() > 0 || myHasInternalWiresFlag) && myRep && myRep->myMainObject)
    myCableContainer->UpdateAttachments(KC_Adler32Hash(GetName()), GetName(), myRep->myMainObject);
  for (int i = 0; i < myAttachPoints.Count(); ++i)
  {
    PropAttachPoint* locPoint = myAttachPoints[i];
    // With a wire given, the flag tells only whether that wire has this point; with null it tells
    // whether the world has a wire attached there.
    if (aWire)
      locPoint->myWiredFlag = aWire->HasPoint(GetName(), locPoint->myBone);
    else
      locPoint->myWiredFlag = myWorld->GetWiresAttachedTo(GetName(), locPoint->myBone).Count() > 0;
  }
}

bool PropInstance::GetAttachPointPosition(KC_Vector3f& aPositionOut, const PropAttachPoint* aPoint) const
{
  const int locBone = myRep && aPoint ? myRep->FindBone(aPoint->myBone) : -1;
  if (locBone < 0)
    return false;
  aPositionOut = myRep->GetBonePosition(locBone);
  return locSane(aPositionOut);
}

const char* PropInstance::GetAttachPointBone(const PropAttachPoint* aPoint) const
{
  for (int i = 0; aPoint && i < myAttachPoints.Count(); ++i)
    if (myAttachPoints[i] == aPoint)
      return aPoint->myBone.GetString();
  return nullptr;
}

bool PropInstance::PickAddOnPosition(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection, float& aDistance,
                                     PropAddOnPosContainer*& aSlotOut)
{
  float locBest = 100000.0f;
  aSlotOut = nullptr;
  for (int i = 0; i < myAddOnPositions.Count(); ++i)
  {
    const KC_Vector3f& locPoint = myAddOnPositions[i]->GetWorldPosition();
    if (!locSane(locPoint))
      continue;
    const float d = locRayDistance(anOrigin, aDirection, locPoint);
    if (d <= locPickDistance && d < locBest)
    {
      locBest = d;
      aSlotOut = myAddOnPositions[i];
    }
  }
  if (aSlotOut)
    aDistance = locBest;
  return aSlotOut != nullptr;
}

// Works like PickAddOnPosition, but the bone positions are asked from the rep each time, so attach
// points need no update after a move.
bool PropInstance::PickAttachPoint(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection, float& aDistance,
                                   PropAttachPoint*& aPointOut)
{
  float locBest = 100000.0f;
  aPointOut = nullptr;
  for (int i = 0; i < myAttachPoints.Count(); ++i)
  {
    KC_Vector3f locPoint;
    if (!GetAttachPointPosition(locPoint, myAttachPoints[i]))
      continue;
    const float d = locRayDistance(anOrigin, aDirection, locPoint);
    if (d <= locPickDistance && d < locBest)
    {
      locBest = d;
      aPointOut = myAttachPoints[i];
    }
  }
  if (aPointOut)
    aDistance = locBest;
  return aPointOut != nullptr;
}

void PropInstance::UpdateIconStates(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection, float aRange)
{
  for (int i = 0; i < myAddOnPositions.Count(); ++i)
  {
    const KC_Vector3f& locPoint = myAddOnPositions[i]->GetWorldPosition();
    if (locSane(locPoint))
      myAddOnPositions[i]->UpdateIconState(locRayDistance(anOrigin, aDirection, locPoint), aRange);
  }
  for (int i = 0; i < myAttachPoints.Count(); ++i)
  {
    PropAttachPoint* locAttach = myAttachPoints[i];
    KC_Vector3f locPoint;
    if (!GetAttachPointPosition(locPoint, locAttach))
      continue;
    // Tested before the selection, so even a selected point is hidden when no wire hangs on it.
    if (!locAttach->myWiredFlag)
    {
      locAttach->myIconVisibleFlag = false;
      continue;
    }
    const float d = locRayDistance(anOrigin, aDirection, locPoint);
    locAttach->myIconVisibleFlag = locAttach->mySelectedFlag || aRange >= d;
    if (locAttach->myIconVisibleFlag)
      locAttach->myIconAlpha = PropAddOnPosContainer::IconAlpha(d, aRange);
  }
}

void PropInstance::SetIconStates(bool aVisibleFlag, unsigned char anAlpha)
{
  // Capped here because attach points are plain fields with no setter of their own: 200 becomes
  // 170, while 100 stays.
  const unsigned char locAlpha =
    anAlpha > PropAddOnPosContainer::SET_ALPHA_LIMIT ? PropAddOnPosContainer::SET_ALPHA_LIMIT : anAlpha;
  for (int i = 0; i < myAddOnPositions.Count(); ++i)
    myAddOnPositions[i]->SetIconState(aVisibleFlag, locAlpha);
  for (int i = 0; i < myAttachPoints.Count(); ++i)
  {
    myAttachPoints[i]->myIconVisibleFlag = aVisibleFlag;
    myAttachPoints[i]->myIconAlpha = locAlpha;
  }
}

// ---- Drawing -----------------------------------------------------------------------

void PropInstance::SubDraw(ZavedRender* aView)
{
  const bool locVisible = IsSpeedTree() ? InstanceTypeFlags::GetVisibleFlag(InstanceTypeFlags::KIND_SPEEDTREE)
                                        : InstanceTypeFlags::GetVisibleFlag(InstanceTypeFlags::KIND_PROP);
  SetVisible(locVisible);
  ModelInstance::SubDraw(aView);
  // Add-on models are reps of their own, so they are shown or hidden here to match the prop; slots
  // without an add-on have no rep and are skipped.
  for (int i = 0; i < myAddOnPositions.Count(); ++i)
    if (SY3D_Rep* locRep = myAddOnPositions[i]->GetRep())
    {
      if (locVisible)
        locRep->Show(false);
      else
        locRep->Hide();
    }
  if (InstanceTypeFlags::GetVisibleFlag(InstanceTypeFlags::KIND_PROP))
    SetStatusArrowVisible(Option("myDummyHighlightFlag"));
  if (locVisible && aView)
    DrawIcons(aView);
}
