/*
 * Shows and edits an area held as a position and a "myRadius" in its Velm data. Resizing writes
 * that member, and picking and drawing read it back through GetRadius, so no second copy of the
 * size has to be kept in step.
 */
#include "areainstance.h"

#include "instancetypeflags.h"
#include "kc_assert.h"
#include "velmtype.h"
#include "zavedrender.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
  bool locHasType(VelmType* aData, const char* aTypeName)
  {
    return aData && strcmp(aData->GetTypeName(), aTypeName) == 0;
  }
}

AreaInstance* AreaInstance::Create(ZavedWorld* aWorld, VelmType* aData)
{
  KC_ASSERT_TEXT(locHasType(aData, "ZavedAreaInstance"), "ZavedAreaInstance");
  return new (std::nothrow) AreaInstance(aWorld, aData);
}

bool AreaInstance::GetLabelFlag() const { return InstanceTypeFlags::GetLabelFlag(InstanceTypeFlags::KIND_AREA); }

float AreaInstance::GetRadius() const
{
  float locRadius = 0.0f;
  GetMemberFloat("myRadius", locRadius);
  // A stored radius of 30 answers 32, so even an area of radius 0 can still be picked.
  return locRadius + PICK_MARGIN;
}

bool AreaInstance::SetPosition(const KC_Vector3f& aPosition)
{
  KC_Vector3f locPosition = aPosition;
  // The clamped point is what gets stored; the result tells the caller whether it differs from the
  // one asked for.
  const bool locMoved = ClampToExtendedArea(locPosition, myWorld, false);
  SetPositionData(locPosition);
  return locMoved;
}

void AreaInstance::ResizeToPoint(const KC_Vector3f& aPoint)
{
  const KC_Vector3f locPosition = GetPosition();
  const float dx = aPoint.x - locPosition.x, dy = aPoint.y - locPosition.y, dz = aPoint.z - locPosition.z;
  // Height counts as well: a point 3 away in x and 4 in y gives a radius of 5.
  const float locSquared = dx * dx + dy * dy + dz * dz;
  SetMemberFloat("myRadius", locSquared > 0.0f ? std::sqrt(locSquared) : 0.0f);
}

void AreaInstance::SubDraw(ZavedRender* aView)
{
  SetVisible(InstanceTypeFlags::GetVisibleFlag(InstanceTypeFlags::KIND_AREA) && IsInActiveDivision());
  if (!IsVisible() || !aView)
    return;
  const KC_Vector3f p = GetPosition();
  aView->DrawBox(KC_Vector3f(p.x - 0.5f, p.y, p.z - 0.5f), KC_Vector3f(p.x + 0.5f, p.y + 5.0f, p.z + 0.5f),
                 KC_Vector3f(255.0f, 128.0f, 128.0f), 160.0f, false);
  // Takes the pick margin off again, so the sphere shows the stored size: 32 - 2 = 30.
  aView->DrawSphere(p, GetRadius() - PICK_MARGIN, KC_Vector3f(255.0f, 0.0f, 0.0f), 64.0f, true);
}
