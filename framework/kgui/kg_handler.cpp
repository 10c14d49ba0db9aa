/*
 * Ties a handler's lifetime to its entry in the manager: the constructors register it under an id
 * and the destructors take it out. A shortcut handler has two entries, one made by the base
 * constructor and one in the manager's shortcut list, and they are removed in the reverse order.
 * Bind and Unbind set the page pointer around an activation.
 */
#include "kg_handler.h"

#include "kc_assert.h"
#include "kc_stringutils.h"
#include "kg_manager.h"

KG_Handler::KG_Handler(KG_Manager* aManager, const char* aName)
  : KG_Handler(aManager, int(KC_Adler32Hash(aName ? aName : "")))
{
}

KG_Handler::KG_Handler(KG_Manager* aManager, int anId) : myManager(aManager), myGui(nullptr), myId(anId)
{
  const bool locRegistered = myManager && myManager->RegisterHandler(myId, this);
  KC_ASSERT_TEXT(locRegistered, "KG_Handler::KG_Handler(): failed to register with KG_Manager");
}

KG_Handler::~KG_Handler()
{
  // Unregistering deactivates the page of this id without asking the handler, whose derived part
  // is already gone here.
  const bool locUnregistered = myManager && myManager->UnregisterHandler(myId);
  KC_ASSERT_TEXT(locUnregistered, "KG_Handler::KG_Handler(): failed to unregister from KG_Manager");
}

bool KG_Handler::SetupContextMenu(KG_ContextMenu*)
{
  return true;
}

void KG_Handler::OnContextMenuItem(KG_ContextMenu*, int)
{
}

bool KG_Handler::Bind(KG_Gui* aGui)
{
  // Set before the call so that Activate can already reach its page.
  myGui = aGui;
  const bool locResult = Activate();
  if (!locResult)
    myGui = nullptr;
  return locResult;
}

KG_ShortcutHandler::KG_ShortcutHandler(KG_Manager* aManager, const char* aName) : KG_Handler(aManager, aName)
{
  const bool locRegistered = myManager->RegisterShortcutHandler(myId, this);
  KC_ASSERT_TEXT(locRegistered, "KG_ShortcutHandler::KG_ShortcutHandler(): failed to register with KG_Manager");
}

KG_ShortcutHandler::KG_ShortcutHandler(KG_Manager* aManager, int anId) : KG_Handler(aManager, anId)
{
  const bool locRegistered = myManager->RegisterShortcutHandler(myId, this);
  KC_ASSERT_TEXT(locRegistered, "KG_ShortcutHandler::KG_ShortcutHandler(): failed to register with KG_Manager");
}

KG_ShortcutHandler::~KG_ShortcutHandler()
{
  const bool locUnregistered = myManager->UnregisterShortcutHandler(myId);
  KC_ASSERT_TEXT(locUnregistered, "KG_ShortcutHandler::~KG_ShortcutHandler(): failed to unregister with KG_Manager");
}
