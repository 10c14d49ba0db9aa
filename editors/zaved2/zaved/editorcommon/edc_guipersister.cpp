/*
 * Keeps a window's placement as separate registry values, each named by the window's persist name
 * and a suffix. Persist asks the window for its state and writes it; Restore reads the values and
 * applies them through the window's setters. The window's myPersistFlags choose the groups in both
 * directions. Both need the key the constructor opened, and both stop at the first failure, with
 * earlier groups already written or applied.
 */
#include "edc_guipersister.h"

#include "edc_registry.h"
#include "kc_assert.h"
#include "kc_debug.h"

#include <new>

namespace
{
  // A window named "Tools" gives "ToolsSizeX"; two windows with the same persist name would share
  // their values.
  KC_String locValueName(const KC_String& aPrefix, const char* aSuffix)
  {
    KC_String locName = aPrefix;
    locName += aSuffix;
    return locName;
  }
}

EDC_GuiPersister::EDC_GuiPersister(const char* aKeyPath) : myRegistry(new (std::nothrow) EDC_Registry())
{
  KC_ASSERT(myRegistry);
  if (!myRegistry)
    return;
  if (!myRegistry->SetRootKey(EDC_Registry::ROOT_CURRENT_USER) || !myRegistry->SetPath(aKeyPath, true) ||
      myRegistry->GetPath().IsEmpty())
  {
    KC_ERROR("Cannot open the window placement key '%s'", aKeyPath ? aKeyPath : "");
    // A null myRegistry marks a persister that did not open; IsOpen, Persist and Restore all test
    // for it.
    delete myRegistry;
    myRegistry = nullptr;
  }
}

EDC_GuiPersister::~EDC_GuiPersister()
{
  delete myRegistry;
}

bool EDC_GuiPersister::Persist(EDC_IGuiPersistant& aWindow)
{
  KC_ASSERT(myRegistry);
  if (!myRegistry)
    return false;
  const KC_String locName = aWindow.GetPersistName();
  const int32_t locFlags = aWindow.myPersistFlags;
  if (locFlags & EDC_IGuiPersistant::PERSIST_SIZE)
  {
    int locWidth = 0;
    int locHeight = 0;
    // A window that cannot tell its size is no failure: nothing is written and the values stored
    // earlier remain.
    if (aWindow.GetSize(locWidth, locHeight) &&
        (!myRegistry->WriteInt(locValueName(locName, "SizeX"), locWidth) ||
         !myRegistry->WriteInt(locValueName(locName, "SizeY"), locHeight)))
      return false;
  }
  if (locFlags & EDC_IGuiPersistant::PERSIST_POSITION)
  {
    int locLeft = 0;
    int locTop = 0;
    // The coordinates are stored for a centred window too, with the centring beside them as part
    // of this group.
    if (aWindow.GetPosition(locLeft, locTop) &&
        (!myRegistry->WriteInt(locValueName(locName, "PosX"), locLeft) ||
         !myRegistry->WriteInt(locValueName(locName, "PosY"), locTop) ||
         !myRegistry->WriteBool(locValueName(locName, "Centered"), aWindow.IsCentered())))
      return false;
  }
  if ((locFlags & EDC_IGuiPersistant::PERSIST_VISIBILITY) &&
      !myRegistry->WriteBool(locValueName(locName, "Visible"), aWindow.IsVisible()))
    return false;
  // A window that does not override IsMaximized stores false here.
  if ((locFlags & EDC_IGuiPersistant::PERSIST_MAXIMIZED) &&
      !myRegistry->WriteBool(locValueName(locName, "Maximized"), aWindow.IsMaximized()))
    return false;
  return true;
}

bool EDC_GuiPersister::Restore(EDC_IGuiPersistant& aWindow, int aLeft, int aTop, int aWidth, int aHeight,
                               bool aVisibleFlag, bool aMaximizedFlag, bool aCenteredFlag)
{
  KC_ASSERT(myRegistry);
  if (!myRegistry)
    return false;
  const KC_String locName = aWindow.GetPersistName();
  const int32_t locFlags = aWindow.myPersistFlags;
  // Size before position, centring after both: a centred window is centred
  // at its restored size.
  if ((locFlags & EDC_IGuiPersistant::PERSIST_SIZE) &&
      !aWindow.SetSize(myRegistry->ReadInt(locValueName(locName, "SizeX"), aWidth),
                       myRegistry->ReadInt(locValueName(locName, "SizeY"), aHeight)))
    return false;
  if (locFlags & EDC_IGuiPersistant::PERSIST_POSITION)
  {
    if (!aWindow.SetPosition(myRegistry->ReadInt(locValueName(locName, "PosX"), aLeft),
                             myRegistry->ReadInt(locValueName(locName, "PosY"), aTop)))
      return false;
    // Centring comes on top of the stored coordinates, so a window that implements Center ends up
    // over its parent wherever that now stands.
    if (myRegistry->ReadBool(locValueName(locName, "Centered"), aCenteredFlag))
      aWindow.Center();
  }
  // The window is shown only after it has been sized and placed, so it does not appear in one spot
  // and then jump.
  if ((locFlags & EDC_IGuiPersistant::PERSIST_VISIBILITY) &&
      !aWindow.SetVisible(myRegistry->ReadBool(locValueName(locName, "Visible"), aVisibleFlag)))
    return false;
  if ((locFlags & EDC_IGuiPersistant::PERSIST_MAXIMIZED) &&
      !aWindow.SetMaximized(myRegistry->ReadBool(locValueName(locName, "Maximized"), aMaximizedFlag)))
    return false;
  return true;
}
