/*
 * Wraps a camera marker's Velm data in an instance that draws itself as a translucent sphere,
 * under the label and visibility flags of its kind.
 */
#include "camerainstance.h"

#include "instancetypeflags.h"
#include "kc_assert.h"
#include "velmtype.h"
#include "zavedrender.h"

#include <cstring>
#include <new>

namespace
{
  // ARGB from components 0..255 and a separate alpha.
  uint32_t locColor(uint32_t aRed, uint32_t aGreen, uint32_t aBlue, uint32_t anAlpha)
  {
    // Components are not masked, so each must stay within 0..255 or it spills into its neighbour.
    // The marker's (0, 0, 255, 64) becomes 0x400000FF.
    return (anAlpha << 24) | (aRed << 16) | (aGreen << 8) | aBlue;
  }

  bool locHasType(VelmType* aData, const char* aTypeName)
  {
    return aData && strcmp(aData->GetTypeName(), aTypeName) == 0;
  }
}

CameraInstance* CameraInstance::Create(ZavedWorld* aWorld, VelmType* aData)
{
  KC_ASSERT_TEXT(locHasType(aData, "ZavedCameraInstance"), "ZavedCameraInstance");
  return new (std::nothrow) CameraInstance(aWorld, aData);
}

bool CameraInstance::GetLabelFlag() const { return InstanceTypeFlags::GetLabelFlag(InstanceTypeFlags::KIND_CAMERA); }

void CameraInstance::SubDraw(ZavedRender* aView)
{
  // The flag is updated before the view is tested, so IsVisible is right even when nothing can be
  // drawn.
  SetVisible(InstanceTypeFlags::GetVisibleFlag(InstanceTypeFlags::KIND_CAMERA));
  if (!IsVisible() || !aView)
    return;
  const KC_Vector3f locPosition = GetPosition();
  aView->DrawSphere(locPosition.x, locPosition.y, locPosition.z, SPHERE_RADIUS, locColor(0, 0, 255, 64), false);
}

