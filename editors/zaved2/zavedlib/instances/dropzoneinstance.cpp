/*
 * Makes drop zones from Velm data and overrides the base's drawing and placement, so that a
 * position is stored only after it has been clamped.
 */
#include "dropzoneinstance.h"

#include "instancetypes.h"
#include "kc_assert.h"
#include "velmtype.h"

#include <cstring>
#include <new>

DropZoneInstance* DropZoneInstance::Create(ZavedWorld* aWorld, VelmType* aData)
{
  KC_ASSERT_TEXT(aData && strcmp(aData->GetTypeName(), InstanceTypeNames::DROPZONE) == 0, "ZavedDropZoneInstance");
  return new (std::nothrow) DropZoneInstance(aWorld, aData);
}

void DropZoneInstance::SubDraw(ZavedRender*) {}

bool DropZoneInstance::SetPosition(const KC_Vector3f& aPosition)
{
  KC_Vector3f locPosition = aPosition;
  // Passing true takes the margin from GetRadius(); x and z may move, the height stays as
  // requested.
  ClampToPlayableArea(locPosition, myWorld, true);
  SetPositionData(locPosition);
  // NaN never equals itself, so a NaN request counts as moved.
  return locPosition.x != aPosition.x || locPosition.y != aPosition.y || locPosition.z != aPosition.z;
}
