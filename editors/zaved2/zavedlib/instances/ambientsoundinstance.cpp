/*
 * Wraps a sound's Velm data in an instance whose only sign in the view is a box, shown or hidden
 * by the flags of its kind.
 */
#include "ambientsoundinstance.h"

#include "instancetypeflags.h"
#include "kc_assert.h"
#include "velmtype.h"
#include "zavedrender.h"

#include <cstring>
#include <new>

namespace
{
  bool locHasType(VelmType* aData, const char* aTypeName)
  {
    return aData && strcmp(aData->GetTypeName(), aTypeName) == 0;
  }
}

AmbientSoundInstance* AmbientSoundInstance::Create(ZavedWorld* aWorld, VelmType* aData)
{
  KC_ASSERT_TEXT(locHasType(aData, "ZavedAmbientSoundInstance"), "ZavedAmbientSoundInstance");
  return new (std::nothrow) AmbientSoundInstance(aWorld, aData);
}

bool AmbientSoundInstance::GetLabelFlag() const
{
  return InstanceTypeFlags::GetLabelFlag(InstanceTypeFlags::KIND_AMBIENT_SOUND);
}

void AmbientSoundInstance::SubDraw(ZavedRender* aView)
{
  // Set before the early return, so the flag is current even without a view.
  SetVisible(InstanceTypeFlags::GetVisibleFlag(InstanceTypeFlags::KIND_AMBIENT_SOUND));
  if (!IsVisible() || !aView)
    return;
  const KC_Vector3f p = GetPosition();
  // The box stands on the position instead of being centred in height: (10, 5, 20) gives the
  // corners (9, 5, 19) and (11, 7, 21).
  aView->DrawBox(KC_Vector3f(p.x - 1.0f, p.y, p.z - 1.0f), KC_Vector3f(p.x + 1.0f, p.y + 2.0f, p.z + 1.0f),
                 KC_Vector3f(64.0f, 64.0f, 255.0f), 160.0f, false);
}

