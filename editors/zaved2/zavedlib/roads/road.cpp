/*
 * Ties a road's stored VelmType data to the spline curve made from it and to the road editor that
 * builds its strip. Shape setters store the value first, then Reload refreshes the curve from the
 * data and asks the editor, if there is one, to rebuild. Waypoint edits change the stored list,
 * and hovering decides which waypoint SetSelected picks and a drag then moves. The curve is
 * created during construction, and many methods rely on it being there. FlattenHeightMap finally
 * carries the strip's shape into the map's height samples.
 */
#include "road.h"

#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_string.h"
#include "roadeditor.h"
#include "roadflatten.h"
#include "roadsplinecurve.h"
#include "roadstrip.h"
#include "syco_map.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"

#include <cmath>
#include <cstring>

namespace
{
  // Null without a facade, so callers test the result before they notify.
  GuiDispatcher* locDispatcher()
  {
    return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDispatcher() : nullptr;
  }

  void locNotifyChanged(Road* aRoad)
  {
    if (GuiDispatcher* locDispatch = locDispatcher())
      locDispatch->NotifyRoadChanged(aRoad);
  }

  // False when the instance or member is missing or the value is refused. Setters use this to
  // leave the curve alone when nothing was stored.
  bool locSetFloat(VelmType* anInstance, const char* aName, float aValue)
  {
    VelmType* locMember = anInstance ? anInstance->FindMember(aName) : nullptr;
    return locMember && locMember->SetValueFloat(aValue);
  }

  // A missing instance or member reads as 0, the same as a stored 0.
  float locGetFloat(VelmType* anInstance, const char* aName)
  {
    return anInstance && anInstance->FindMember(aName) ? anInstance->GetMemberValueFloat(aName) : 0.0f;
  }

  // The five values of a waypoint element, in member order.
  struct locWayPointValues
  {
    float myValues[5];
  };

  const char* const locWayPointMembers[5] = {"x", "z", "myOpacity", "myBrightness", "myHeightModifier"};

  // Members 0 and 1, x and z, lie in the nested myPos; the other three sit on the waypoint itself.
  // A missing waypoint or myPos comes back as null, which locGetFloat and locSetFloat accept.
  VelmType* locWayPointOwner(VelmType* aWayPoint, int aMember)
  {
    return aMember < 2 && aWayPoint ? aWayPoint->FindMember("myPos") : aWayPoint;
  }

  locWayPointValues locReadWayPoint(VelmType* aWayPoint)
  {
    locWayPointValues locOut;
    for (int m = 0; m < 5; ++m)
      locOut.myValues[m] = locGetFloat(locWayPointOwner(aWayPoint, m), locWayPointMembers[m]);
    return locOut;
  }

  void locWriteWayPoint(VelmType* aWayPoint, const locWayPointValues& someValues)
  {
    for (int m = 0; m < 5; ++m)
      locSetFloat(locWayPointOwner(aWayPoint, m), locWayPointMembers[m], someValues.myValues[m]);
  }

  // Width / height of the image, read only to measure it; 1 for none or
  // one that cannot be read.
  float locImageAspect(const KC_String& aFile)
  {
    if (aFile.IsEmpty() || !KC_ImageFactory::GetInstance())
      return 1.0f;
    KC_Image* locImage = KC_Image::Load(aFile);
    // A 512 x 256 image gives 2. The height is tested first, so an image without rows cannot cause
    // a division by zero.
    const float locAspect =
      locImage && locImage->GetHeight() > 0 ? float(locImage->GetWidth()) / float(locImage->GetHeight()) : 1.0f;
    delete locImage;
    return locAspect;
  }

  // A unit vector, or the zero vector when both points coincide and there is no length to divide
  // by.
  KC_Vector3f locDirection(const KC_Vector3f& aFrom, const KC_Vector3f& aTo)
  {
    const KC_Vector3f locD = aTo - aFrom;
    const float locLen = locD.Length();
    return locLen > 0.0f ? locD * (1.0f / locLen) : KC_Vector3f(0.0f, 0.0f, 0.0f);
  }
}

Road::Road(VelmType* aRoadVelm, RoadEditor* aRoadEditor)
  : myRoadVelm(aRoadVelm)
  , myIsSelected(false)
  , myRoadEditor(aRoadEditor)
  , mySelectedWayPoint(-1)
  , myHoveredWayPoint(-1)
  , myTextureAspect(1.0f)
  , myVariationAspect(1.0f)
  , myBrightnessMask(nullptr)
  , myOpacityMask(nullptr)
  , myRoadSplineCurve(nullptr)
  , myPreviewGroundDeformation(true)
{
  // The editor's Rebuild is reached from here with this road, so every member needs its starting
  // value before this call. The call also creates the curve.
  Reload(false);
}

Road::~Road()
{
  delete myRoadSplineCurve;
  delete myBrightnessMask;
  delete myOpacityMask;
}

// The first call creates the curve and later ones load into the same object. Selection and hover
// are passed on each time because the road holds them, not the stored data.
void Road::ReloadCurve()
{
  if (!myRoadSplineCurve)
    myRoadSplineCurve = RoadSplineCurve::Create(myRoadVelm);
  else
    myRoadSplineCurve->LoadFromVelm(myRoadVelm);
  myRoadSplineCurve->SetSelected(myIsSelected);
  myRoadSplineCurve->SetSelectedWayPoint(mySelectedWayPoint);
  myRoadSplineCurve->SetHoveredWayPoint(myHoveredWayPoint);
}

// A full reload reads the images before the rebuild, so that the strip it
// builds already has its repeats and its masks.
bool Road::Reload(bool aCurveOnlyFlag)
{
  ReloadCurve();
  if (!aCurveOnlyFlag)
  {
    ReloadAspects();
    LoadMasks();
  }
  // Without an editor the curve is still brought up to date, but no strip is rebuilt.
  if (!myRoadEditor)
    return true;
  myRoadEditor->Rebuild(this, nullptr, aCurveOnlyFlag);
  return true;
}

void Road::ReloadAspects()
{
  myTextureAspect = locImageAspect(GetFile("myTextureFile"));
  myVariationAspect = locImageAspect(GetFile("myVariationFile"));
}

// Writes the stored name and nothing else; unlike SetFile it starts no reload.
void Road::SetDisplayName(const char* aName)
{
  if (VelmType* locMember = myRoadVelm ? myRoadVelm->FindMember("myName") : nullptr)
    locMember->Assign(aName ? aName : "");
}

KC_String Road::GetMaterialId() const
{
  VelmType* locMember = myRoadVelm ? myRoadVelm->FindMember("myMaterialID") : nullptr;
  return KC_String(locMember && locMember->GetValue() ? VelmType::StripQuotes(locMember->GetValue()) : KC_String());
}

void Road::SetMaterialId(const char* anId)
{
  if (VelmType* locMember = myRoadVelm ? myRoadVelm->FindMember("myMaterialID") : nullptr)
    locMember->Assign(anId ? anId : "");
}

// A road without the member answers -1.
int Road::GetGroundDetailTextureId() const
{
  VelmType* locMember = myRoadVelm ? myRoadVelm->FindMember("myGroundDetailTextureID") : nullptr;
  return locMember ? locMember->GetValueInt() : -1;
}

void Road::SetGroundDetailTextureId(int anId)
{
  if (VelmType* locMember = myRoadVelm ? myRoadVelm->FindMember("myGroundDetailTextureID") : nullptr)
    locMember->SetValueInt(anId);
}

float Road::GetGroundDetailTextureIntensity() const
{
  return locGetFloat(myRoadVelm, "myGroundDetailTextureIntensity");
}

void Road::SetGroundDetailTextureIntensity(float aValue)
{
  locSetFloat(myRoadVelm, "myGroundDetailTextureIntensity", aValue);
}

// Strips quotes and turns "<empty>" into an empty string, so callers have one form of "no file" to
// test for.
KC_String Road::GetFile(const char* aMember) const
{
  VelmType* locMember = myRoadVelm ? myRoadVelm->FindMember(aMember) : nullptr;
  const char* locValue = locMember ? locMember->GetValue() : nullptr;
  if (!locValue)
    return KC_String();
  const KC_String locFile = VelmType::StripQuotes(locValue);
  return locFile == "<empty>" ? KC_String() : locFile;
}

void Road::SetFile(const char* aMember, const char* aFile)
{
  VelmType* locMember = myRoadVelm ? myRoadVelm->FindMember(aMember) : nullptr;
  const KC_String locNew(aFile && aFile[0] ? aFile : "<empty>");
  // GetFile reports an unset file as empty, so clearing one that is already clear stops here and
  // does not read the images again.
  if (!locMember || GetFile(aMember) == KC_String(aFile ? aFile : ""))
    return;
  locMember->Assign(locNew);
  Reload(false);
}

// Width, smoothness and segmentation come from the curve, the height modifier and the two side
// lengths from the stored data.
float Road::GetWidth() const { return myRoadSplineCurve ? myRoadSplineCurve->myWidth : 0.0f; }
int Road::GetSmoothness() const { return myRoadSplineCurve ? myRoadSplineCurve->GetSplineOrder() : 0; }
int Road::GetSegmentation() const { return myRoadSplineCurve ? myRoadSplineCurve->GetSamplesPerPoint() : 0; }
float Road::GetHeightModifier() const { return locGetFloat(myRoadVelm, "myHeightModifier"); }
float Road::GetSide1InterpolationLength() const { return locGetFloat(myRoadVelm, "mySide1InterpolationLength"); }
float Road::GetSide2InterpolationLength() const { return locGetFloat(myRoadVelm, "mySide2InterpolationLength"); }

void Road::SetWidth(float aWidth)
{
  // Clamped before the comparison: with the width already at MAX_WIDTH, a larger request changes
  // nothing and starts no rebuild. The curve takes the width only after the stored member has
  // accepted it.
  const float locWidth = aWidth < 0.0f ? 0.0f : (aWidth > MAX_WIDTH ? MAX_WIDTH : aWidth);
  if (locWidth == GetWidth() || !locSetFloat(myRoadVelm, "myWidth", locWidth))
    return;
  myRoadSplineCurve->myWidth = locWidth;
  Reload(true);
}

void Road::SetSmoothness(int aValue)
{
  // The curve class limits the setting before it is compared and stored, so the road's data never
  // receives the raw request from here. A missing member or a refused value leaves the curve as it
  // was.
  const int locValue = RoadSplineCurve::ClampSplineSetting(aValue);
  VelmType* locMember = myRoadVelm ? myRoadVelm->FindMember("mySmoothness") : nullptr;
  if (!locMember || locValue == GetSmoothness() || !locMember->SetValueInt(locValue))
    return;
  myRoadSplineCurve->SetSplineOrder(locValue);
  Reload(true);
}

void Road::SetSegmentation(int aValue)
{
  const int locValue = RoadSplineCurve::ClampSplineSetting(aValue);
  VelmType* locMember = myRoadVelm ? myRoadVelm->FindMember("mySegmentation") : nullptr;
  if (!locMember || locValue == GetSegmentation() || !locMember->SetValueInt(locValue))
    return;
  myRoadSplineCurve->SetSamplesPerPoint(locValue);
  Reload(true);
}

void Road::SetHeightModifier(float aValue)
{
  if (aValue == GetHeightModifier() || !locSetFloat(myRoadVelm, "myHeightModifier", aValue))
    return;
  myRoadSplineCurve->myHeightModifier = aValue;
  Reload(true);
}

// No curve field is set here: FlattenHeightMap reads both side lengths from the stored data when
// it runs.
void Road::SetSide1InterpolationLength(float aValue)
{
  if (aValue != GetSide1InterpolationLength() && locSetFloat(myRoadVelm, "mySide1InterpolationLength", aValue))
    Reload(true);
}

void Road::SetSide2InterpolationLength(float aValue)
{
  if (aValue != GetSide2InterpolationLength() && locSetFloat(myRoadVelm, "mySide2InterpolationLength", aValue))
    Reload(true);
}

// Only the exact text TRUE, quoted or not, counts as set; a missing member reads as false.
bool Road::GetFlag(const char* aMember) const
{
  VelmType* locMember = myRoadVelm ? myRoadVelm->FindMember(aMember) : nullptr;
  const char* locValue = locMember ? locMember->GetValue() : nullptr;
  return locValue && !strcmp(VelmType::StripQuotes(locValue).GetString(), "TRUE");
}

void Road::SetFlag(const char* aMember, bool aValue)
{
  VelmType* locMember = myRoadVelm ? myRoadVelm->FindMember(aMember) : nullptr;
  if (!locMember || GetFlag(aMember) == aValue)
    return;
  locMember->Assign(aValue ? "TRUE" : "FALSE");
  Reload(false);
}

const char* Road::GetName() const
{
  VelmType* locMember = myRoadVelm ? myRoadVelm->FindMember("myName") : nullptr;
  return locMember && locMember->GetValue() ? locMember->GetValue() : "";
}

// A road is locked while myLockedRoad holds text other than "<empty>". Selecting, dragging and
// raising waypoints and RemoveSelectedWayPoint all check this, while MoveWayPoint and
// RemoveWayPoint leave the check to their callers.
bool Road::IsLocked() const
{
  VelmType* locMember = myRoadVelm ? myRoadVelm->FindMember("myLockedRoad") : nullptr;
  const char* locValue = locMember ? locMember->GetValue() : nullptr;
  return locValue && *locValue && strcmp(locValue, "<empty>") != 0;
}

unsigned Road::GetNumWayPoints() const
{
  return myRoadSplineCurve ? myRoadSplineCurve->GetNumWayPoints() : 0u;
}

// The caller keeps anIndex between 0 and GetNumWayPoints() - 1.
KC_Vector3f Road::GetWayPointPosition(int anIndex) const
{
  const EDC_SplineControlPoint& locPoint = myRoadSplineCurve->GetWayPoint(anIndex);
  return KC_Vector3f(locPoint.myX, locPoint.myY, locPoint.myZ);
}

VelmType* Road::WayPointList() const
{
  return myRoadVelm ? myRoadVelm->FindMember("myWayPoints") : nullptr;
}

// A new waypoint element: the configuration's waypoint prototype, or, where
// there is no configuration, a copy of the road's last waypoint.
VelmType* Road::NewWayPoint(const KC_Vector3f& aPosition) const
{
  VelmType* locPrototypes = ZavedConfig::IsCreated() ? ZavedConfig::GetInstance()->GetMetaDataPrototypes() : nullptr;
  VelmType* locSource = locPrototypes ? locPrototypes->FindMember("mySplineWayPointPrototype") : nullptr;
  VelmType* locList = WayPointList();
  if (!locSource && locList && locList->GetNumMembers() > 0)
    locSource = locList->GetMember(locList->GetNumMembers() - 1);
  if (!locSource)
  {
    KC_ERROR("Cannot add a waypoint to road '%s': there is no waypoint prototype", GetName());
    return nullptr;
  }
  KC_String locName;
  // Numbered by the list's present length: with 3 waypoints the new one is called myWayPoint3.
  locName.Format("myWayPoint%d", locList ? locList->GetNumMembers() : 0);
  VelmType* locWayPoint = locSource->Instantiate(locName);
  if (!locWayPoint)
    return nullptr;
  // The other values are the prototype's (or the copied waypoint's).
  locWayPointValues locValues = locReadWayPoint(locWayPoint);
  locValues.myValues[0] = aPosition.x;
  locValues.myValues[1] = aPosition.z;
  locWriteWayPoint(locWayPoint, locValues);
  return locWayPoint;
}

// Only the stored list grows here; the curve learns of the point when ReloadCurve or Reload runs.
// A refused element is deleted, as the list has not taken it.
bool Road::AddWayPoint(const KC_Vector3f& aPosition)
{
  VelmType* locList = WayPointList();
  VelmType* locWayPoint = locList ? NewWayPoint(aPosition) : nullptr;
  if (!locWayPoint)
    return false;
  if (!locList->AddMember(locWayPoint))
  {
    KC_ERROR("Cannot add a waypoint to road '%s': the waypoint list refused it", GetName());
    delete locWayPoint;
    return false;
  }
  return true;
}

bool Road::InsertWayPoint(int anIndex, const KC_Vector3f& aPosition)
{
  if (!AddWayPoint(aPosition))
    return false;
  VelmType* locList = WayPointList();
  // The new point starts at the end and is swapped down to anIndex + 1. Inserting after index 1
  // into 4 points, it starts at 4, moves to 3 and then to 2, where the loop stops. Only the five
  // values are exchanged; the elements and their names keep their places.
  for (int i = locList->GetNumMembers() - 1; i > anIndex + 1 && i > 0; --i)
  {
    const locWayPointValues locA = locReadWayPoint(locList->GetMember(i));
    const locWayPointValues locB = locReadWayPoint(locList->GetMember(i - 1));
    locWriteWayPoint(locList->GetMember(i), locB);
    locWriteWayPoint(locList->GetMember(i - 1), locA);
  }
  ReloadCurve();
  if (myRoadEditor)
    myRoadEditor->Rebuild(this, nullptr, true);
  return true;
}

// Returns 1 after a move and 0 for a missing list or an index out of range. Only x and z of
// aPosition are used. They go into the stored data and the curve alike, so the curve need not be
// loaded again.
int Road::MoveWayPoint(int anIndex, const KC_Vector3f& aPosition)
{
  VelmType* locList = WayPointList();
  const int locCount = (int)GetNumWayPoints();
  if (anIndex < 0 || anIndex >= locCount || !locList || anIndex >= locList->GetNumMembers())
    return 0;
  VelmType* locPos = locList->GetMember(anIndex)->FindMember("myPos");
  locSetFloat(locPos, "x", aPosition.x);
  locSetFloat(locPos, "z", aPosition.z);
  EDC_SplineControlPoint& locPoint = myRoadSplineCurve->GetWayPoint(anIndex);
  locPoint.myX = aPosition.x;
  locPoint.myZ = aPosition.z;
  // The road editor's rebuild samples the curve again, on the ground
  // without this road's deformation.
  if (myRoadEditor)
    myRoadEditor->RebuildRoad(this);
  else
    myRoadSplineCurve->Update();
  // Only the first and last waypoints are offered to a connector, so moving an inner one skips the
  // search. When the snap returns true, a second and full rebuild follows.
  if ((anIndex == 0 || anIndex == locCount - 1) && SnapEndToConnector(anIndex == 0) && myRoadEditor)
    myRoadEditor->Rebuild(this, nullptr, false);
  return 1;
}

void Road::RemoveWayPoint(int anIndex)
{
  VelmType* locList = WayPointList();
  const int locCount = locList ? locList->GetNumMembers() : 0;
  // Two waypoints are the least a road may have, so a list of two refuses the removal.
  if (anIndex < 0 || anIndex >= locCount || locCount <= 2)
    return;
  locList->DeleteMember(locList->GetMember(anIndex));
  // An index naming the removed waypoint is cleared before Reload, because Reload hands both
  // indices on to the curve.
  if (anIndex == myHoveredWayPoint)
    myHoveredWayPoint = -1;
  if (anIndex == mySelectedWayPoint)
    mySelectedWayPoint = -1;
  Reload(false);
  myRoadSplineCurve->SetSelectedWayPoint(mySelectedWayPoint);
}

bool Road::RemoveSelectedWayPoint()
{
  if (IsLocked() || mySelectedWayPoint < 0 || GetNumWayPoints() < 3)
    return false;
  RemoveWayPoint(mySelectedWayPoint);
  return true;
}

// Makes two waypoints of the hovered one. On a straight road with waypoints at x 0, 50 and 100,
// splitting the middle one leaves 40 and 60 in its place. An end stays where it is and gets a new
// neighbour 10 units inward.
int Road::SplitHoveredWayPoint()
{
  const int h = myHoveredWayPoint;
  const int locCount = (int)GetNumWayPoints();
  if (h < 0 || h >= locCount || locCount < 2)
    return 0;
  const KC_Vector3f locHere = GetWayPointPosition(h);
  if (h == 0)
    return InsertWayPoint(0, locHere + locDirection(locHere, GetWayPointPosition(1)) * 10.0f) ? 1 : 0;
  const KC_Vector3f locBack = locHere + locDirection(locHere, GetWayPointPosition(h - 1)) * 10.0f;
  // Inserting after h - 1 puts the new point just before the last one, so the road still ends at
  // the same place.
  if (h == locCount - 1)
    return InsertWayPoint(h - 1, locBack) ? 1 : 0;
  // Both places are measured from locHere, a copy of the position taken before the move.
  const KC_Vector3f locAhead = locHere + locDirection(locHere, GetWayPointPosition(h + 1)) * 10.0f;
  MoveWayPoint(h, locBack);
  return InsertWayPoint(h, locAhead) ? 1 : 0;
}

void Road::DragSelectedWayPoint(const KC_Vector3f& anOffset)
{
  if (IsLocked())
    return;
  // Selecting takes over the hovered waypoint, so that is the one the drag moves. With nothing
  // hovered the index becomes -1 and only the road is selected.
  SetSelected(true);
  if (mySelectedWayPoint >= 0 && mySelectedWayPoint < (int)GetNumWayPoints())
    MoveWayPoint(mySelectedWayPoint, GetWayPointPosition(mySelectedWayPoint) + anOffset);
}

void Road::RaiseHeight(float aDelta)
{
  if (IsLocked())
    return;
  // Without a selected waypoint the delta goes to the road's own height modifier, otherwise to
  // that of the waypoint.
  if (mySelectedWayPoint < 0)
  {
    locSetFloat(myRoadVelm, "myHeightModifier", GetHeightModifier() + aDelta);
    locNotifyChanged(this);
    return;
  }
  SetSelectedWayPointHeightModifier(GetSelectedWayPointHeightModifier() + aDelta);
}

void Road::SetHoveredWayPoint(int anIndex)
{
  myHoveredWayPoint = anIndex;
  if (myRoadSplineCurve)
    myRoadSplineCurve->SetHoveredWayPoint(anIndex);
}

// aKind must be 0 for opacity, 1 for brightness or 2 for the height modifier. The stored member is
// found at 2 + aKind, past x and z, so kind 1 gives index 3, "myBrightness".
void Road::SetSelectedWayPointValue(int aKind, float aValue)
{
  KC_ASSERT(mySelectedWayPoint >= 0);
  VelmType* locList = WayPointList();
  if (mySelectedWayPoint < 0 || !locList || mySelectedWayPoint >= locList->GetNumMembers())
    return;
  locSetFloat(locList->GetMember(mySelectedWayPoint), locWayPointMembers[2 + aKind], aValue);
  // The curve's extra data begins with the start handles: with 1 handle, waypoint 3 has entry 4.
  // Writing the entry here keeps the curve equal to the stored value without a reload.
  const int locEntry = mySelectedWayPoint + myRoadSplineCurve->GetNumStartHandles();
  if (locEntry < myRoadSplineCurve->GetNumExtraData())
  {
    ExtraWayPointData& locExtra = myRoadSplineCurve->GetExtraData(locEntry);
    float* locFields[3] = {&locExtra.myOpacity, &locExtra.myBrightness, &locExtra.myHeightModifier};
    *locFields[aKind] = aValue;
  }
  locNotifyChanged(this);
}

// Reads the curve's copy, not the stored data, with the same shift past the start handles as the
// setter. Without a selection or an entry the result is 0.
float Road::GetSelectedWayPointValue(int aKind) const
{
  KC_ASSERT(mySelectedWayPoint >= 0);
  const int locEntry = mySelectedWayPoint + myRoadSplineCurve->GetNumStartHandles();
  KC_ASSERT(locEntry < myRoadSplineCurve->GetNumExtraData());
  if (mySelectedWayPoint < 0 || locEntry >= myRoadSplineCurve->GetNumExtraData())
    return 0.0f;
  const ExtraWayPointData& locExtra = myRoadSplineCurve->GetExtraData(locEntry);
  const float locFields[3] = {locExtra.myOpacity, locExtra.myBrightness, locExtra.myHeightModifier};
  return locFields[aKind];
}

// The end's present connector is given to the search as well. Whatever the search returns, null
// included, is handed to SetConnector, whose answer tells MoveWayPoint whether to rebuild.
bool Road::SnapEndToConnector(bool aStartFlag)
{
  const int locCount = (int)GetNumWayPoints();
  if (locCount == 0 || !myRoadEditor)
    return false;
  const EDC_SplineControlPoint& locEnd = myRoadSplineCurve->GetWayPoint(aStartFlag ? 0 : locCount - 1);
  RoadConnector* locCurrent = myRoadSplineCurve->GetConnector(aStartFlag);
  RoadConnector* locNear = myRoadEditor->FindConnectorNear(locEnd.myX, locEnd.myZ, locCurrent);
  return myRoadSplineCurve->SetConnector(aStartFlag, locNear);
}

void Road::DetachConnector(RoadConnector* aConnector)
{
  if (myRoadSplineCurve)
    myRoadSplineCurve->DetachConnector(aConnector);
}

void Road::SetSelected(bool aSelectedFlag)
{
  const bool locWasSelected = myIsSelected;
  const int locOldWayPoint = mySelectedWayPoint;
  myIsSelected = aSelectedFlag;
  myRoadSplineCurve->SetSelected(aSelectedFlag);
  // Deselecting ends here and leaves mySelectedWayPoint as it was.
  if (!aSelectedFlag)
    return;
  mySelectedWayPoint = IsLocked() ? -1 : myHoveredWayPoint;
  myRoadSplineCurve->SetSelectedWayPoint(mySelectedWayPoint);
  // Repeated calls for the same road and waypoint, as during a drag, end here and do not notify
  // the dispatcher at every step.
  if (locWasSelected && locOldWayPoint == myHoveredWayPoint)
    return;
  if (GuiDispatcher* locDispatch = locDispatcher())
    locDispatch->NotifyRoadSelected(this);
}

// aReach, when given, receives the sample box computed from the strip and both side lengths,
// whatever aClip is. With aKeepFlag set the editor is not told of the new heights, so a caller can
// flatten several roads and notify once.
bool Road::FlattenHeightMap(bool aKeepFlag, const RoadSampleBox* aClip, RoadSampleBox* aReach)
{
  SYCO_Map* locMap = SYCO_Map::GetInstance();
  uint16_t* locHeights = locMap ? locMap->GetHeightMapForEditing() : nullptr;
  const SYCO_Map::SizeI locSize = locMap ? locMap->GetHeightMapSize() : SYCO_Map::SizeI{0, 0};
  // Any other map size is refused before a single sample is written.
  if (!locHeights || locSize.x != ROAD_HEIGHTMAP_SIZE || locSize.z != ROAD_HEIGHTMAP_SIZE)
  {
    KC_ERROR("Cannot flatten road '%s': there is no 513 x 513 height map", GetName());
    return true;
  }
  // The road's strip, or a geometry-only one while the road has none.
  RoadStrip* locStrip = myRoadEditor ? myRoadEditor->GetRoadStrip(this) : nullptr;
  // Declared outside the block below because locStrip may point to it until FlattenRoadStrip has
  // finished.
  RoadStrip locTemporary;
  // A strip without indices counts as no strip. The curve is updated first, since the temporary
  // strip is built from it.
  if (!locStrip || locStrip->myIndices.Count() == 0)
  {
    myRoadSplineCurve->Update();
    BuildRoadStrip(*myRoadSplineCurve, 1.0f, 1.0f, true, true, locTemporary);
    locStrip = &locTemporary;
  }
  const float locSide1 = GetSide1InterpolationLength();
  const float locSide2 = GetSide2InterpolationLength();
  if (aReach)
    *aReach = RoadStripSampleBox(*locStrip, locSide1, locSide2);
  FlattenRoadStrip(*locStrip, locSide1, locSide2, locHeights, aClip);
  if (!aKeepFlag && myRoadEditor)
    myRoadEditor->NotifyHeightsChanged();
  return true;
}
