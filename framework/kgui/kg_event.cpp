/*
 * Holds the input state that one event carries and passes requests to open or close pages on to
 * the manager. Pages are known by the Adler-32 hash of their name, and the event's current page id
 * goes along with each activation.
 */
#include "kg_event.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_manager.h"

#include <cstring>

int KG_NotAGuiId()
{
  // Hashed on the first call and kept, so the id is ready even for callers that run during static
  // initialisation.
  static const int ourId = int(KC_Adler32Hash("KG_NOTAGUI"));
  return ourId;
}

KG_Event::KG_Event(KG_Manager* aManager, KG_Device* aDevice)
  : myWidgetId(0), myFlags(0), myInputBlockedFlag(false), myPressedWidget(nullptr), myCapturedWidget(nullptr),
    myManager(aManager), myDevice(aDevice), myDropListFlag(false), myCurrentGuiId(KG_NOTAGUI)
{
  KC_ASSERT(myManager != 0);
}

void KG_Event::CopyFrom(const KG_Event& anOther)
{
  myManager = anOther.myManager;
  KC_ASSERT(myManager != 0);
  myDevice = anOther.myDevice;
  myCurrentGuiId = anOther.myCurrentGuiId;
  myInputBlockedFlag = anOther.myInputBlockedFlag;
  myPressedWidget = anOther.myPressedWidget;
  myCapturedWidget = anOther.myCapturedWidget;
  myWidgetId = 0;
  myFlags = 0;
  myDropListFlag = false;
}

void KG_Event::SetCurrentGuiId(int aGuiId)
{
  KC_ASSERT(aGuiId != KG_NOTAGUI);
  myCurrentGuiId = aGuiId;
}

bool KG_Event::ActivateGui(const char* aGuiId, bool anExclusiveFlag)
{
  // Tested before the exclusive step, so a request without a target returns false and leaves the
  // open pages alone.
  if (!aGuiId || strcmp(aGuiId, "KG_NOTAGUI") == 0)
    return false;
  if (anExclusiveFlag)
  {
    // The open pages are closed before the new one is activated; the other order would close the
    // requested page as well.
    const bool locDeactivated = myManager->DeactivateAllGuis();
    KC_ASSERT_TEXT(locDeactivated, "KG_Event::ActivateGui(const char* aGuiId, const bool anExclusiveFlag): failed to "
                                   "deactivate all guis");
  }
  if (!myManager->ActivateGui(int(KC_Adler32Hash(aGuiId)), myCurrentGuiId))
  {
    KC_DEBUG("KG_Event::ActivateGui(const char* aGuiId, const bool anExclusiveFlag): failed to activate '%s'", aGuiId);
    return false;
  }
  return true;
}

bool KG_Event::ActivateGui(int aGuiId)
{
  if (aGuiId == KG_NOTAGUI)
    return false;
  if (!myManager->ActivateGui(aGuiId, myCurrentGuiId))
  {
    KC_DEBUG("KG_Event::ActivateGui(const int aGuiId): failed to activate '%d'", aGuiId);
    return false;
  }
  return true;
}

void KG_Event::DeactivateCurrentGui()
{
  // Needs a page set earlier through SetCurrentGuiId or CopyFrom; a newly built event has none.
  KC_ASSERT(myCurrentGuiId != KG_NOTAGUI);
  if (!myManager->DeactivateGui(myCurrentGuiId))
  {
    KC_DEBUG("KG_Event::DeactivateCurrentGui(): failed to deactivate '%d'", myCurrentGuiId);
    KC_ASSERT_TEXT(false, "KG_Event::DeactivateCurrentGui(): failed to deactivate gui");
  }
}
