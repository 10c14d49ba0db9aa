/*
 * Keeps one or more instances together as a rigid unit and passes state, moves and rotations on to
 * them. Each member stores an offset and angles relative to the mid point, and the move and turn
 * methods compute absolute placements from those, so rounding errors do not build up over repeated
 * edits. The constructor decides from the Velm type name whether the data describes a group; a
 * group keeps its mid point in its own data, while a single object takes it from its member. Mid
 * point and angles are cached by frame number, so code that changes them also has to refresh or
 * stamp the cache. Draw ends the chain by showing the state flags as label, icon, spheres and
 * circle.
 */
#include "instancecollection.h"

#include "instance.h"
#include "instancenames.h"
#include "instancesupport.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kg_guidrawer.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <cmath>
#include <cstring>

namespace
{
  // Accepts a null owner and returns null for it, so lookups can be nested without a check at each
  // level.
  VelmType* locMember(VelmType* anOwner, const char* aName)
  {
    return anOwner && aName ? anOwner->FindMember(aName) : nullptr;
  }

  // All three parts are looked up before the first one is copied, so on failure anOut keeps its
  // old values. GetMidPosition and RefreshMidHPB rely on that.
  bool locReadVector(VelmType* anOwner, const char* aName, float (&anOut)[3])
  {
    VelmType* locVector = locMember(anOwner, aName);
    VelmType* locParts[3] = {locMember(locVector, "myX"), locMember(locVector, "myY"), locMember(locVector, "myZ")};
    KC_ASSERT(locParts[0] && locParts[1] && locParts[2] && "vec");
    if (!locParts[0] || !locParts[1] || !locParts[2])
      return false;
    for (int i = 0; i < 3; ++i)
      anOut[i] = locParts[i]->GetValueFloat();
    return true;
  }

  void locWriteMember(VelmType* anOwner, const char* aVector, const char* aPart, float aValue)
  {
    VelmType* locPart = locMember(locMember(anOwner, aVector), aPart);
    KC_ASSERT(locPart && "vec");
    if (locPart)
      locPart->SetValueFloat(aValue);
  }
}

InstanceCollection::InstanceCollection(const char* aName, VelmType* aData, int aDivision, const Instance* aSingle)
  : myInstanceDivisionType(aDivision)
  , myType(INSTANCE_TYPE_UNKNOWN)
  , myClass(INSTANCE_TYPE_UNKNOWN)
  , myName(aName ? aName : "")
  , myData(aData)
  , myGroupFlag(false)
  , myInstances(1, 10)
  , myHighlightFlag(false)
  , myPickCandidateFlag(false)
  , mySelectedFlag(false)
  , myFocusFlag(false)
  , myVisibleFlag(true)
  , myLocked(false)
  , myWarnedFlag(false)
  , myMidPosition(0, 0, 0)
  , myMidPositionFrame(0)
  , myMidHPBFrame(0)
  , myDragStartPosition(0, 0, 0)
  , myDragStartHeading(0.0f)
{
  // The angles stay marked as unset until RefreshMidHPB first fills them from the data or the
  // member.
  for (int i = 0; i < 3; ++i)
    myMidHPB[i] = InstanceSupport::UnsetFloat();
  const char* locTypeName = myData ? myData->GetTypeName() : "";
  // A group takes its type from the member type it allows, not from its own type name.
  // GroupInstance later compares incoming instances with that type.
  if (strcmp(locTypeName, InstanceTypeNames::INSTANCE_GROUP) == 0)
  {
    const char* locAllowed = myData->GetMemberValue("myAllowedZavedInstanceType", true);
    myGroupFlag = true;
    InstanceTypeAndClassFromName(locAllowed, myType, myClass);
    myLabel = myData->GetMemberValue("myBrushOriginName", true);
  }
  else
  {
    InstanceTypeAndClassFromName(locTypeName, myType, myClass);
    myLabel = LabelText(myType, myData);
    if (myType == INSTANCE_TYPE_DROPZONE)
      myVisibleFlag = false;
  }
  // The instance's lock state counts only if it was made over this same data; otherwise the flag
  // is read from the data, where a missing collection data leaves the collection unlocked.
  if (aSingle && aSingle->GetVelmInstance() == myData)
    myLocked = aSingle->IsLocked();
  else if (myData)
    myLocked = myData->GetMemberValueInt("myLockedFlag") > 0;
  // Runs after myGroupFlag is set, because a group also writes the division into its data. No
  // members exist yet, so none are touched.
  SetInstanceDivision(aDivision);
}

// Frees the instances but not the Velm data. Whoever deletes the collection has to collect the
// data pointers first, as DeleteInstanceCollection does.
InstanceCollection::~InstanceCollection() { DeleteInstances(); }

KC_String InstanceCollection::LabelWord(VelmType* aData)
{
  return KC_String(LabelText(InstanceTypeFromName(aData ? aData->GetTypeName() : ""), aData));
}

// Only the prop case reads aData, which must not be null there; the other labels are fixed words.
const char* InstanceCollection::LabelText(int anInstanceType, VelmType* aData)
{
  switch (anInstanceType)
  {
  case INSTANCE_TYPE_COMMANDPOINT: return "CommandPoint";
  case INSTANCE_TYPE_PERIMETERPOINT: return "PerimeterPoint";
  case INSTANCE_TYPE_FORTIFICATION: return "DefensiveFortification";
  case INSTANCE_TYPE_AREA: return "Area";
  case INSTANCE_TYPE_CAMERA: return "CameraPosition";
  case INSTANCE_TYPE_DROPZONE: return "DropZone";
  case INSTANCE_TYPE_PROP: return aData->GetMemberValue("myType", true);
  default: return "Unknown";
  }
}

// The name is checked before anything changes, so a refused name leaves both the collection and
// its data as they were.
bool InstanceCollection::SetName(const KC_String& aName)
{
  KC_String locAttempt;
  locAttempt.Format("rename the instance collection '%s' to", InstanceNames::Printable(myName.GetString()).GetString());
  if (!InstanceNames::CheckNewName(aName.GetString(), locAttempt.GetString()))
    return false;
  myName = aName;
  if (myData)
    myData->SetName(aName);
  return true;
}

const char* InstanceCollection::GetTypeName() const { return myData ? myData->GetTypeName() : ""; }

Instance* InstanceCollection::GetSingleInstance() const
{
  if (myGroupFlag)
    return nullptr;
  KC_ASSERT(myInstances.Count() <= 1 && "myInstances.Count() <= 1");
  return myInstances.Count() > 0 ? myInstances[0] : nullptr;
}

// The zero offset makes the mid point and the object's position the same, so SetMidPosition puts
// the object exactly where it is asked to. The frame stamp lets GetMidPosition return this value
// without asking again.
void InstanceCollection::SetSingleInstance(Instance* anInstance)
{
  if (!anInstance)
    return;
  anInstance->SetRelativePosition(KC_Vector3f(0, 0, 0));
  myMidPosition = anInstance->GetPosition();
  myMidPositionFrame = Instance::GetFrameNumber();
  myInstances.InsertItemAtIndex(0, anInstance);
  anInstance->SetCollection(this);
  myGroupFlag = false;
}

// The type is checked before the instance is changed, so a refused instance stays as it was and
// still belongs to the caller. The angles in aRelHPB are heading, pitch and bank in x, y and z.
// Adding a member this way turns a single-object collection into a group.
bool InstanceCollection::GroupInstance(Instance* anInstance, const KC_Vector3f& aRelPosition,
                                       const KC_Vector3f& aRelHPB)
{
  if (!anInstance)
    return false;
  if (InstanceTypeFromName(anInstance->GetTypeName()) != myType)
  {
    KC_ERROR("Collection does not allow instances of incoming type");
    return false;
  }
  anInstance->SetRelativePosition(aRelPosition);
  anInstance->SetRelativeHPB(aRelHPB.x, aRelHPB.y, aRelHPB.z);
  anInstance->SetCollection(this);
  myGroupFlag = true;
  return myInstances.Add(anInstance);
}

void InstanceCollection::DeleteInstances()
{
  for (int i = myInstances.Count() - 1; i >= 0; --i)
    delete myInstances[i];
  myInstances.RemoveAll();
}

void InstanceCollection::SetInstanceDivision(int aDivision)
{
  myInstanceDivisionType = aDivision;
  for (Instance* i : myInstances)
    i->SetInstanceDivision(aDivision);
  // Only a group stores its division as text in its own data. If no text or no such member is
  // found, the data keeps its old value.
  if (myGroupFlag && myData)
  {
    VelmType* locDivision = myData->FindMember("myInstanceDivisionType");
    const char* locText = InstanceDivisionText(aDivision);
    if (locDivision && locText)
      locDivision->Assign(locText);
  }
}

void InstanceCollection::SetVisible(bool aFlag)
{
  myVisibleFlag = aFlag;
  for (Instance* i : myInstances)
    i->SetVisible(aFlag);
}

void InstanceCollection::SetSelected(bool aFlag)
{
  mySelectedFlag = aFlag;
  for (Instance* i : myInstances)
    i->SetSelected(aFlag);
}

void InstanceCollection::SetHighlighted(bool aFlag)
{
  myHighlightFlag = aFlag;
  for (Instance* i : myInstances)
    i->SetHighlighted(aFlag);
}

void InstanceCollection::SetPickCandidate(bool aFlag)
{
  myPickCandidateFlag = aFlag;
  for (Instance* i : myInstances)
    i->SetPickCandidate(aFlag);
}

void InstanceCollection::SetFocused(bool aFlag)
{
  myFocusFlag = aFlag;
  for (Instance* i : myInstances)
    i->SetFocused(aFlag);
}

void InstanceCollection::SetLocked(bool aFlag)
{
  myLocked = aFlag;
  // Writing the flag to the data makes the lock last: the constructor reads the same member when a
  // collection is made over this data again.
  if (VelmType* locFlag = locMember(myData, "myLockedFlag"))
    locFlag->SetValueInt(aFlag ? 1 : 0);
  for (Instance* i : myInstances)
    i->SetLocked(aFlag);
}

void InstanceCollection::UpdateStateColors()
{
  for (Instance* i : myInstances)
    i->UpdateStateColor();
}

// ---- Mid point and angles ------------------------------------------------------------

const KC_Vector3f& InstanceCollection::GetMidPosition()
{
  // The frame is stamped even if the group's data could not be read. The last known point is then
  // returned, and the data is not tried again until the cache expires.
  if (!Instance::IsCacheValid(myMidPositionFrame))
  {
    if (myGroupFlag)
    {
      float locValue[3] = {0, 0, 0};
      if (locReadVector(myData, "myMidPosition", locValue))
        myMidPosition = KC_Vector3f(locValue[0], locValue[1], locValue[2]);
    }
    else if (myInstances.Count() > 0)
      myMidPosition = myInstances[0]->GetPosition();
    myMidPositionFrame = Instance::GetFrameNumber();
  }
  return myMidPosition;
}

// Fills all three angles under one frame stamp. The order is heading, pitch, bank, which in the
// group's data are the x, y and z parts.
void InstanceCollection::RefreshMidHPB()
{
  if (Instance::IsCacheValid(myMidHPBFrame))
    return;
  if (myGroupFlag)
    locReadVector(myData, "myMidHPB", myMidHPB);
  else if (myInstances.Count() > 0)
  {
    myMidHPB[0] = myInstances[0]->GetHeading();
    myMidHPB[1] = myInstances[0]->GetPitch();
    myMidHPB[2] = myInstances[0]->GetBank();
  }
  myMidHPBFrame = Instance::GetFrameNumber();
}

float InstanceCollection::GetMidHeading()
{
  RefreshMidHPB();
  return myMidHPB[0];
}

float InstanceCollection::GetMidPitch()
{
  RefreshMidHPB();
  return myMidHPB[1];
}

float InstanceCollection::GetMidBank()
{
  RefreshMidHPB();
  return myMidHPB[2];
}

// Chooses the height rule from the options. Turns, which pass aHeadingRules, use the water level
// at once if that option is on and otherwise ignore water. With the lowest-point option, turns ask
// the model of any member, while moves ask it for trees only. Whatever is left uses the lowest
// height in a radius, or the plain height at the point if the option is off. Without a world the
// given height stays.
float InstanceCollection::GroundHeightFor(Instance* anInstance, const KC_Vector3f& aPosition, bool aHeadingRules)
{
  ZavedWorld* locWorld = anInstance->GetWorld();
  if (!locWorld)
    return aPosition.y;
  const bool locWaterFlag = InstanceSupport::Option("myWaterLevelYFlag");
  if (aHeadingRules && locWaterFlag)
    return locWorld->GetHeight(aPosition.x, aPosition.z, true);
  if (InstanceSupport::Option("myUseLowestYFlag"))
  {
    const bool locModelWater = aHeadingRules ? false : locWaterFlag;
    if (anInstance->IsTreeModel() || aHeadingRules)
    {
      // A model instance asks its own lowest ground point under the model;
      // a tree is first put where it will stand.
      if (!aHeadingRules)
        anInstance->SetPosition(
          KC_Vector3f(aPosition.x, locWorld->GetHeight(aPosition.x, aPosition.z, locWaterFlag), aPosition.z));
      float locY = 0.0f;
      if (anInstance->GetLowestGroundPoint(locModelWater, locY))
        return locY;
    }
    // Moves scale the sampled radius: a member of radius 4 with the option at 50 is sampled within
    // 2. Turns use the full radius.
    const float locPercent = aHeadingRules ? 100.0f : InstanceSupport::OptionFloat("myUseLowestYPercentge", 100.0f);
    return locWorld->GetLowestHeightInRadius(aPosition, anInstance->GetRadius() * locPercent / 100.0f,
                                             aHeadingRules ? false : locWaterFlag);
  }
  return locWorld->GetHeight(aPosition.x, aPosition.z, aHeadingRules ? false : locWaterFlag);
}

// Rotates each offset by the current mid heading before adding it to the new point. With a heading
// of a quarter turn, cosine 0 and sine 1, the offset (2, 0, 0) lands at the mid point's x and at
// its z minus 2.
void InstanceCollection::SetMidPosition(const KC_Vector3f& aPosition, bool aKeepOnGround)
{
  const float h = GetMidHeading();
  const float locCos = std::cos(h);
  const float locSin = std::sin(h);
  const bool locGround = aKeepOnGround && !InstanceSupport::Option("myRetainInstanceHeightFlag");
  for (Instance* i : myInstances)
  {
    const KC_Vector3f& r = i->GetRelativePosition();
    KC_Vector3f q(aPosition.x + r.x * locCos + r.z * locSin, aPosition.y + r.y,
                  aPosition.z - r.x * locSin + r.z * locCos);
    if (locGround)
      q.y = GroundHeightFor(i, q, false);
    i->SetPosition(q);
    myMidPosition = q;
  }
  // A group keeps the requested point, height included, even if its members were put on the
  // ground, and writes it to its data. A single object takes the position its member really got,
  // so a ground height shows in the mid point.
  if (myGroupFlag)
  {
    myMidPosition = aPosition;
    locWriteMember(myData, "myMidPosition", "myX", aPosition.x);
    locWriteMember(myData, "myMidPosition", "myY", aPosition.y);
    locWriteMember(myData, "myMidPosition", "myZ", aPosition.z);
  }
  else if (myInstances.Count() > 0)
    myMidPosition = myInstances[0]->GetPosition();
  myMidPositionFrame = Instance::GetFrameNumber();
}

// Turns the members around the mid point but starts from their current height, not from the stored
// vertical offset, so heights set on the ground earlier survive a turn.
void InstanceCollection::SetMidHeading(float aHeading, bool aKeepOnGround)
{
  const KC_Vector3f locMid = GetMidPosition();
  const float locCos = std::cos(aHeading);
  const float locSin = std::sin(aHeading);
  const bool locGround = aKeepOnGround && !InstanceSupport::Option("myRetainInstanceHeightFlag");
  for (Instance* i : myInstances)
  {
    const KC_Vector3f& r = i->GetRelativePosition();
    KC_Vector3f q(locMid.x + r.x * locCos + r.z * locSin, i->GetPosition().y,
                  locMid.z - r.x * locSin + r.z * locCos);
    if (locGround)
      q.y = GroundHeightFor(i, q, true);
    i->SetPosition(q);
    // The result is absolute: a relative heading of 0.5 with aHeading 1.0 gives 1.5 however often
    // this is called.
    i->SetHeading(i->GetRelativeHPB()[0] + aHeading);
  }
  // Refreshing first brings pitch and bank up to date and stamps the frame. Without it, a stale
  // cache would be refilled at the next read and would replace the heading set below.
  RefreshMidHPB();
  myMidHPB[0] = aHeading;
  if (myGroupFlag)
    locWriteMember(myData, "myMidHPB", "myX", aHeading);
}

// Turns the offsets in the plane of y and z and leaves x alone. At a quarter turn the offset (0,
// 0, 3) becomes 3 up and 0 along z.
void InstanceCollection::SetMidPitch(float aPitch)
{
  const KC_Vector3f locMid = GetMidPosition();
  const float locCos = std::cos(aPitch);
  const float locSin = std::sin(aPitch);
  for (Instance* i : myInstances)
  {
    const KC_Vector3f& r = i->GetRelativePosition();
    i->SetPosition(KC_Vector3f(locMid.x + r.x, locMid.y + r.y * locCos + r.z * locSin,
                               locMid.z + r.z * locCos - r.y * locSin));
    i->SetPitch(i->GetRelativeHPB()[1] + aPitch);
  }
  RefreshMidHPB();
  myMidHPB[1] = aPitch;
}

// Turns the offsets in the plane of x and y and leaves z alone. At a quarter turn the offset (2,
// 0, 0) becomes 0 along x and 2 down.
void InstanceCollection::SetMidBank(float aBank)
{
  const KC_Vector3f locMid = GetMidPosition();
  const float locCos = std::cos(aBank);
  const float locSin = std::sin(aBank);
  for (Instance* i : myInstances)
  {
    const KC_Vector3f& r = i->GetRelativePosition();
    i->SetPosition(KC_Vector3f(locMid.x + r.x * locCos + r.y * locSin, locMid.y + r.y * locCos - r.x * locSin,
                               locMid.z + r.z));
    i->SetBank(i->GetRelativeHPB()[2] + aBank);
  }
  RefreshMidHPB();
  myMidHPB[2] = aBank;
}

// A group's radius is the farthest member distance plus that member's own radius, and at least 1.
// Members at distances 10 and 6 with radii 2 and 5 reach 12 and 11, so the result is 12. The mid
// point is read without a refresh; DrawStateShapes calls GetMidPosition beforehand.
float InstanceCollection::GetBoundingRadius()
{
  if (!myGroupFlag)
    return myInstances.Count() > 0 ? myInstances[0]->GetRadius() : 1.0f;
  float locRadius = 1.0f;
  for (Instance* i : myInstances)
  {
    const float locReach = i->GetRadius() + (i->GetPosition() - myMidPosition).Length();
    if (locReach > locRadius)
      locRadius = locReach;
  }
  return locRadius;
}

// ---- Picking, ground, replace ---------------------------------------------------------

InstanceCollection* InstanceCollection::PickByRay(const KC_Vector3f& aTarget, float& aDistance)
{
  // The first member hit ends the search, in list order. On a miss aDistance is left untouched.
  for (Instance* i : myInstances)
  {
    float locDistance = -1.0f;
    if (i->PickByRay(aTarget, locDistance))
    {
      aDistance = locDistance;
      return this;
    }
  }
  return nullptr;
}

bool InstanceCollection::PlaceOnGroundInRect(ZavedWorld* aWorld, const KC_Vector2f& aMin, const KC_Vector2f& aMax)
{
  bool locChanged = false;
  for (Instance* i : myInstances)
    if (i->IsInsideRect(aMin, aMax) && i->PlaceOnGround(aWorld))
      locChanged = true;
  return locChanged;
}

bool InstanceCollection::ApplyReplaceOffsets(ZavedWorld* aWorld, float aHeight, int aHeightMode, int aHeadingDeg,
                                             bool aHeadingAbs, int aPitchDeg, bool aPitchAbs, int aBankDeg,
                                             bool aBankAbs)
{
  bool locResult = true;
  // The call stands before the && so that the remaining members still get their offsets after one
  // has failed.
  for (Instance* i : myInstances)
    locResult = i->ApplyReplaceOffsets(aWorld, aHeight, aHeightMode, aHeadingDeg, aHeadingAbs, aPitchDeg, aPitchAbs,
                                       aBankDeg, aBankAbs) && locResult;
  return locResult;
}

bool InstanceCollection::HasTreeModel() const
{
  for (const Instance* i : myInstances)
    if (i->IsTreeModel())
      return true;
  return false;
}

bool InstanceCollection::ShowsLabel() const
{
  return myInstances.Count() > 0 && myInstances[0]->GetLabelFlag() && myInstances[0]->IsVisible();
}

// Drop zones stay for good, and a fortification can go only if its first member exists and has no
// parent.
bool InstanceCollection::IsDeletable() const
{
  if (myLocked || myType == INSTANCE_TYPE_DROPZONE)
    return false;
  if (myType == INSTANCE_TYPE_FORTIFICATION && (myInstances.Count() == 0 || myInstances[0]->GetParent()))
    return false;
  return true;
}

bool InstanceCollection::IsCopyable() const
{
  return myType != INSTANCE_TYPE_COMMANDPOINT && myType != INSTANCE_TYPE_PERIMETERPOINT &&
         myType != INSTANCE_TYPE_FORTIFICATION && myType != INSTANCE_TYPE_DROPZONE;
}

// ---- Drawing --------------------------------------------------------------------------

bool InstanceCollection::LabelLook(float aDepth, bool aSelectedFlag, bool aHighlightFlag, float& anAlphaOut,
                                   uint32_t& aColorOut)
{
  // The label is opaque up to depth 50 and fades out by 250: at 150 the alpha is 0.5. Highlighting
  // adds 0.5, so such a label stays visible at any distance, and a selected one is always opaque.
  float locAlpha = 1.0f - (aDepth - 50.0f) * 0.005f;
  locAlpha = locAlpha < 0.0f ? 0.0f : (locAlpha > 1.0f ? 1.0f : locAlpha);
  if (aSelectedFlag)
  {
    anAlphaOut = 1.0f;
    aColorOut = LABEL_SELECTED_COLOR;
    return true;
  }
  aColorOut = LABEL_COLOR;
  if (aHighlightFlag)
  {
    locAlpha = locAlpha + 0.5f > 1.0f ? 1.0f : locAlpha + 0.5f;
    aColorOut = LABEL_HIGHLIGHT_COLOR;
  }
  anAlphaOut = locAlpha;
  return locAlpha > 0.01f;
}

void InstanceCollection::DrawLabel(KG_GuiDrawer* aDrawer)
{
  ZavedRender* locView = ZavedRender::GetZavedInstance();
  SY3D_World* locWorld = myInstances.Count() > 0 ? (SY3D_World*)myInstances[0]->GetWorld() : nullptr;
  if (!aDrawer || !locView || !locWorld)
    return;
  const KC_Vector3f locMid = GetMidPosition();
  float locX = 0.0f;
  float locY = 0.0f;
  if (!locWorld->WorldToScreen(locMid, &locX, &locY))
    return;
  const float locDepth = (locMid - *locView->GetCameraPosition()).Length();
  float locAlpha = 0.0f;
  uint32_t locColor = 0;
  if (!LabelLook(locDepth, mySelectedFlag, myHighlightFlag, locAlpha, locColor))
    return;
  KC_LocChar locText[MAX_LABEL_CHARACTERS + 1];
  int n = 0;
  // The buffer has one element more than the limit, so the terminator always fits. Going through
  // unsigned char keeps bytes above 127 from turning into negative values.
  for (; n < MAX_LABEL_CHARACTERS && n < myName.GetLength(); ++n)
    locText[n] = (KC_LocChar)(unsigned char)myName.GetString()[n];
  locText[n] = 0;
  // Screen positions are fractions of the view, so the 9 pixel gap is divided by the width: at
  // 1800 pixels it is 0.005. The fallback of 1 avoids a division by zero.
  const float locWidth = locView->GetWidth() > 0 ? (float)locView->GetWidth() : 1.0f;
  const float locRect[4] = {locX + 9.0f / locWidth, locY, 1.0f, 1.0f};
  const float locClip[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  aDrawer->DrawText(0, locRect, locText, locClip, locColor, locAlpha, false, false);
}

// Needs a view, which Draw checks. The spheres are independent and can overlap, while focus only
// changes the colour of the selection sphere.
void InstanceCollection::DrawStateShapes(ZavedRender* aView)
{
  const KC_Vector3f locMid = GetMidPosition();
  const float locRadius = GetBoundingRadius();
  const float locAlpha = float(STATE_SPHERE_ALPHA);
  if (mySelectedFlag)
    aView->DrawSphere(locMid, locRadius, myFocusFlag ? KC_Vector3f(0.0f, 255.0f, 0.0f) : KC_Vector3f(0.0f, 128.0f, 128.0f),
                      locAlpha, false);
  if (myHighlightFlag)
    aView->DrawSphere(locMid, locRadius, KC_Vector3f(128.0f, 128.0f, 128.0f), locAlpha, false);
  if (myPickCandidateFlag)
    aView->DrawSphere(locMid, locRadius, KC_Vector3f(0.0f, 0.0f, 128.0f), locAlpha, false);
  uint32_t locCircleColor = 0;
  // The lock option takes precedence: while it is on, no warning circle is drawn, even around a
  // collection that is not locked. A colour of 0 means no circle.
  if (InstanceSupport::Option("myLockedInstanceHighlightFlag"))
  {
    if (myLocked)
      locCircleColor = mySelectedFlag ? LOCKED_SELECTED_CIRCLE_COLOR : LOCKED_CIRCLE_COLOR;
  }
  else if (myWarnedFlag && InstanceSupport::Option("myWarnedObjectHighlightFlag"))
    locCircleColor = WARNED_CIRCLE_COLOR;
  if (locCircleColor == 0)
    return;
  const float locDistance = (locMid - *aView->GetCameraPosition()).Length();
  // Nearer circles get more segments: 32 below distance 100, 24 from there to below 400, and 16
  // beyond.
  const int locSegments = locDistance < 100.0f ? 32 : (locDistance < 400.0f ? 24 : 16);
  aView->DrawCircle(locMid.x, locMid.y, locMid.z, locRadius, 0.0f, locCircleColor, locSegments, true);
}

void InstanceCollection::Draw(ZavedRender* aView, KG_GuiDrawer* aDrawer)
{
  // Stays true only if every member shows its state through its own colour; the spheres and
  // circles are then left out. An empty collection has no visible member and returns before any of
  // this is drawn.
  bool locAllStateColor = true;
  bool locAnyVisible = false;
  for (Instance* i : myInstances)
  {
    i->Draw(aView, aDrawer);
    locAllStateColor = locAllStateColor && i->UsesStateColor();
    locAnyVisible = locAnyVisible || i->IsVisible();
  }
  if (!locAnyVisible)
    return;
  if (ShowsLabel())
    DrawLabel(aDrawer);
  if (mySelectedFlag && aView)
    aView->QueuePathIcon("mySelectionIcon", GetMidPosition(), 0xff22ff22u, 1.0f, false);
  if (locAllStateColor || !aView)
    return;
  DrawStateShapes(aView);
}
