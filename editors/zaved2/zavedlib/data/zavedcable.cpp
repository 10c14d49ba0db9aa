/*
 * Edits a wire held in the map data: its settings, copied from a material type, and its list of
 * points, each naming a prop and a bone on it. Create finds the point list once and refuses a wire
 * without it, so the other methods use the list without checking. Points are matched by their
 * stored text with the quotes removed, and changes go directly into the data.
 */
#include "zavedcable.h"

#include "kc_debug.h"
#include "velmtype.h"
#include "velmtypemanager.h"

#include <cstring>
#include <new>

namespace
{
  // A text member of a point, without its quotes; empty when missing.
  KC_String locPointText(VelmType* aPoint, const char* aName)
  {
    VelmType* locMember = aPoint ? aPoint->FindMember(aName) : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String();
  }

  // The counterpart of locPointText: the text is wrapped in quotes before it is assigned, so hook
  // becomes "hook" in the data, and reading strips them again.
  bool locSetText(VelmType* anInstance, const char* aName, const char* aText)
  {
    VelmType* locMember = anInstance->FindMember(aName);
    if (!locMember)
      return false;
    KC_String locQuoted;
    locQuoted.Format("\"%s\"", aText ? aText : "");
    return locMember->Assign(locQuoted);
  }
}

ZavedCable::ZavedCable(VelmTypeManager* aTypeManager, VelmType* aCable, VelmType* aPoints)
  : myTypeManager(aTypeManager), myMaterialType(nullptr), myCable(aCable), myPoints(aPoints)
{
}

ZavedCable* ZavedCable::Create(VelmTypeManager* aTypeManager, VelmType* aCable, VelmType* aMaterial)
{
  VelmType* locPoints = aCable ? aCable->FindMember("myPoints") : nullptr;
  if (!locPoints)
  {
    KC_ERROR("The wire '%s' has no list 'myPoints'", aCable ? aCable->GetName() : "<none>");
    return nullptr;
  }
  ZavedCable* locCable = new (std::nothrow) ZavedCable(aTypeManager, aCable, locPoints);
  if (!locCable)
  {
    KC_ERROR("Cannot create the wire '%s': out of memory", aCable->GetName());
    return nullptr;
  }
  // Applied after construction, so a new wire starts with its material's values; a null material
  // leaves the wire's settings as they are.
  locCable->SetMaterial(aMaterial);
  return locCable;
}

void ZavedCable::SetMaterial(VelmType* aMaterial)
{
  myMaterialType = aMaterial;
  ApplyMaterial();
}

void ZavedCable::ApplyMaterial()
{
  if (!myMaterialType)
    return;
  static const char* const locSettings[] = {"myDefaultMass", "myStiffness", "myResolution", "myElasticLimit",
                                            "myMaterial"};
  // Each setting stands alone: one that is missing or refused is logged and the rest are still
  // copied. The values are copies, so a later change to the material type reaches the wire only
  // through another ApplyMaterial.
  for (const char* locName : locSettings)
  {
    VelmType* locFrom = myMaterialType->FindMember(locName);
    VelmType* locTo = myCable->FindMember(locName);
    if (!locFrom || !locTo)
    {
      KC_ERROR("The wire '%s' or its material '%s' has no member '%s'", myCable->GetName(),
               myMaterialType->GetName(), locName);
      continue;
    }
    if (!locTo->Assign(locFrom->GetValue()))
      KC_ERROR("The wire '%s' refuses '%s' of its material '%s'", myCable->GetName(), locName,
               myMaterialType->GetName());
  }
}

bool ZavedCable::AddPoint(const char* aPropName, const char* aBoneName)
{
  if (!myTypeManager)
  {
    KC_ERROR("Cannot add a point to the wire '%s': no type manager", myCable->GetName());
    return false;
  }
  VelmType* locPoint = myTypeManager->AddScriptClassMember(myPoints, "CablePoint", "wirePoint");
  // The point is created in the list first and filled afterwards, which is why a failure below has
  // to delete it again; otherwise a point without prop or bone would remain.
  if (!locPoint)
  {
    KC_ERROR("Cannot add a point to the wire '%s'", myCable->GetName());
    return false;
  }
  if (!locSetText(locPoint, "myPropName", aPropName) || !locSetText(locPoint, "myBone", aBoneName))
  {
    KC_ERROR("The new point of the wire '%s' cannot take its prop and bone", myCable->GetName());
    myPoints->DeleteMember(locPoint);
    return false;
  }
  return true;
}

bool ZavedCable::HasPoint(const char* aPropName, const char* aBoneName) const
{
  const int locCount = myPoints->GetNumMembers();
  for (int i = 0; i < locCount; ++i)
  {
    VelmType* locPoint = myPoints->GetMember(i);
    // Prop and bone must match on the same point; a wire touching the prop at another bone does
    // not count.
    if (locPointText(locPoint, "myPropName") == aPropName && locPointText(locPoint, "myBone") == aBoneName)
      return true;
  }
  return false;
}

bool ZavedCable::HasPointOn(const char* aPropName) const
{
  for (int i = 0; i < myPoints->GetNumMembers(); ++i)
    if (locPointText(myPoints->GetMember(i), "myPropName") == aPropName)
      return true;
  return false;
}

// Removes every matching point, not just the first; with anAnyBoneFlag the bone is ignored and all
// points on the prop go.
bool ZavedCable::RemovePoints(const char* aPropName, const char* aBoneName, bool anAnyBoneFlag)
{
  for (int i = 0; i < myPoints->GetNumMembers(); ++i)
  {
    VelmType* locPoint = myPoints->GetMember(i);
    if (locPointText(locPoint, "myPropName") == aPropName &&
        (anAnyBoneFlag || locPointText(locPoint, "myBone") == aBoneName))
    {
      myPoints->DeleteMember(locPoint);
      --i;  // the next point moved into this place
    }
  }
  // True tells the caller that fewer than two points are left, too few to span a wire. It reports
  // what remains, not whether anything was removed: three points less one gives false, two less
  // one gives true.
  return myPoints->GetNumMembers() < 2;
}

int ZavedCable::GetPointCount() const
{
  return myPoints->GetNumMembers();
}

void ZavedCable::RemoveLastPoint()
{
  const int locCount = myPoints->GetNumMembers();
  // Taken out and freed: nothing else holds the point.
  if (locCount > 0)
    myPoints->DeleteMember(myPoints->GetMember(locCount - 1));
}
