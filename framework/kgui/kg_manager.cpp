/*
 * Keeps the pages in stacking order: Update walks the list from its last entry to the first and
 * Render from the first to the last, so the page drawn last gets input first. An id leads to its
 * page through myGuiMap and to its handler through myHandlers; a page without a handler of its own
 * is run by the default proxy. Handlers may open, close or delete pages while Update walks them,
 * so it watches myGuiSetChangedFlag and puts off deletions to its end. Update holds the mutex
 * shared by all managers, Render a render lock.
 */
#include "kg_manager.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_device.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_handler.h"
#include "kr_renderlock.h"
#include "kt_mutex.h"
#include "zek.h"

#include <cstring>

namespace
{
  KT_Mutex& locMutex()
  {
    static KT_Mutex ourMutex;
    return ourMutex;
  }

  // Releases a loaded document on every return.
  struct ZekHolder
  {
    Zek* myZek;
    ~ZekHolder() { delete myZek; }
  };
}

KG_Manager::KG_Manager(KG_Factory* aFactory)
  : myFactory(aFactory), myGuis(256, 256), myGuiMap(7), myScriptFiles(6, 6), myDeferredDraws(1, 4),
    myQueuedKeys(4, 4), myHandlers(7), myShortcutHandlers(4, 4), myDefaultHandler(nullptr), myHoverKeepGuis(2, 2),
    myFocusWidget(nullptr), myPressedWidget(nullptr), myCallingGuiId(0), myLastInputGuiId(-1),
    myGuiSetChangedFlag(false), myReloadRequestedFlag(false), myUpdatingEvent(nullptr), myRetiredGuis(0, 2)
{
  // Made in the body because the handler's constructor calls RegisterHandler, which needs
  // myHandlers to be built.
  myDefaultHandler = new KG_ProxyHandler(this, "<KG_PROXY_HANDLER>");
}

KG_Manager::~KG_Manager()
{
  // The pages go first, since those without their own handler are bound to the default one;
  // deleting that one then calls UnregisterHandler while the maps still exist.
  Clear();
  delete myDefaultHandler;
  myDefaultHandler = nullptr;
}

KG_Handler* KG_Manager::GetDefaultHandler() const
{
  return myDefaultHandler;
}

void KG_Manager::Lock()
{
  locMutex().Lock();
}

void KG_Manager::Unlock()
{
  locMutex().Unlock();
}

bool KG_Manager::InitSounds(const char* aPress, const char* aRelease, const char* aSelect, const char* aRefuse)
{
  if (!mySounds.Init(aPress, aRelease, aSelect, aRefuse))
  {
    KC_DEBUG("KG_Manager::InitSounds(): failed to setup gui sounds");
    return false;
  }
  return true;
}

void KG_Manager::Clear()
{
  DeactivateAllGuis();
  RemoveAllGuis();
  mySounds.Release();
  myLastInputGuiId = -1;
}

// Without aReloadFlag the skin is set up and each page built is stored; with it, the factory's
// result is only checked for null and the list and map stay as they are. A page that fails ends
// the load: pages stored before it remain, but this call does not add the path to myScriptFiles.
bool KG_Manager::LoadScript(const char* aPath, bool aReloadFlag)
{
  ZekHolder locDocument{Zek::Create(aPath, true)};
  if (!locDocument.myZek)
    return false;
  const Zek* locRoot = locDocument.myZek;
  if (!aReloadFlag)
  {
    const char* locSkin = locRoot->GetMemberValue("myGuiFile.mySkinFile", 1);
    if (!locSkin)
    {
      KC_ERROR("KG_Manager: no mySkinFile in GUI velm");
      return false;
    }
    if (!KG_GuiDrawer::Create(locSkin, nullptr))
    {
      KC_ERROR("KG_Manager: failed creating KG_GuiDrawer");
      return false;
    }
  }
  const Zek* locGuis = locRoot->GetMember("myGuiFile.myGuis", 1);
  const Zek* locContextMenu = locRoot->GetMember("myGuiFile.myContextMenu", 2);
  const int locCount = locGuis ? locGuis->GetNumMembers(true) : 0;
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* locPage = locGuis->GetMember(unsigned(i));
    if (!locPage)
      continue;
    KG_Gui* locGui = myFactory ? myFactory->CreateGui(this, locPage, locContextMenu, aReloadFlag) : nullptr;
    if (!locGui)
      return false;
    if (aReloadFlag)
      continue;
    // The page that is replaced goes only once its successor was built, and
    // it is the one stored under the new page's id (its "myName"), so that
    // no page stays in the list that its id no longer finds.
    const int locId = locGui->GetId();
    if (myGuiMap.Find(locId))
    {
      KC_DEBUG("Loading multiple guis with same ID (%d, new gui is index %d in file %s)! Waste! Waste!", locId, i,
               aPath);
      for (int g = 0; g < myGuis.Count(); ++g)
      {
        if (myGuis[g]->GetId() == locId)
        {
          DeleteGuiAt(g);
          break;
        }
      }
    }
    myGuis.Add(locGui);
    myGuiMap[locId] = locGui;
  }
  for (const KC_String& locFile : myScriptFiles)
  {
    if (locFile == aPath)
      return true;
  }
  myScriptFiles.Add(KC_String(aPath));
  return true;
}

void KG_Manager::DetachGui(KG_Gui* aGui)
{
  // A page that goes may be active, bound to its handler, focused, pressed or
  // hold deferred draws: it goes inactive without asking its handler, and its
  // widgets forget themselves everywhere as they are deleted.
  if (aGui->IsActive())
  {
    aGui->Deactivate(false);
    myGuiSetChangedFlag = true;
  }
  if (myLastInputGuiId == aGui->GetId())
    myLastInputGuiId = -1;
  for (int i = myHoverKeepGuis.Count() - 1; i >= 0; --i)
  {
    if (myHoverKeepGuis[i] == aGui->GetId())
      myHoverKeepGuis.RemoveAtIndex(i);
  }
}

void KG_Manager::DeleteGuiAt(int anIndex)
{
  KG_Gui* locGui = myGuis[anIndex];
  DetachGui(locGui);
  myGuis.RemoveAtIndex(anIndex);
  KG_Gui* locMapped = nullptr;
  // AddGui may have given this id to another page, so the map entry goes only if it still leads to
  // this one.
  if (myGuiMap.Find(locGui->GetId(), locMapped) && locMapped == locGui)
    myGuiMap.Remove(locGui->GetId());
  if (myUpdatingEvent)
    myRetiredGuis.Add(locGui);
  else
    delete locGui;
}

KG_Gui* KG_Manager::GetGui(int anId) const
{
  KG_Gui* locGui = nullptr;
  return myGuiMap.Find(anId, locGui) ? locGui : nullptr;
}

void KG_Manager::AddGui(KG_Gui* aGui)
{
  if (!aGui || myGuis.Find(aGui) >= 0)
    return;
  myGuis.Add(aGui);
  myGuiMap[aGui->GetId()] = aGui;
}

void KG_Manager::RemoveAllGuis()
{
  while (myGuis.Count() > 0)
    DeleteGuiAt(myGuis.Count() - 1);
  myGuiMap.RemoveAll(myGuiMap.GetSize() > 6);
  myFocusWidget = nullptr;
  myPressedWidget = nullptr;
}

bool KG_Manager::IsGuiActive(int anId) const
{
  for (int i = myGuis.Count() - 1; i >= 0; --i)
  {
    if (myGuis[i]->GetId() == anId && myGuis[i]->IsActive())
      return true;
  }
  return false;
}

bool KG_Manager::ActivateGui(int anId, int aCallingGuiId)
{
  KG_Gui* locGui = GetGui(anId);
  if (!locGui)
    return false;
  // Stored before the handler is asked, so its Activate can already read who called; it stays
  // stored if the activation fails.
  myCallingGuiId = aCallingGuiId;
  if (locGui->IsActive())
  {
    locGui->SetInputBlocked(false);
    return true;
  }
  KG_Handler* locHandler = GetHandler(anId);
  if (!locHandler)
    locHandler = myDefaultHandler;
  const bool locResult = locGui->Activate(locHandler);
  // During Update this ends the walk over the pages and makes it return UPDATE_GUI_SET_CHANGED;
  // outside it, the next Update hides the device's tooltip.
  if (locResult)
    myGuiSetChangedFlag = true;
  return locResult;
}

bool KG_Manager::DeactivateGui(int anId)
{
  if (myFocusWidget && myFocusWidget->IsOnGui(anId))
    myFocusWidget = nullptr;
  return DeactivatePage(anId, true);
}

// Returns whether the page exists, not whether it closed: a handler that refuses still gives true.
// The flag is raised only when an active page really went inactive.
bool KG_Manager::DeactivatePage(int anId, bool anAskHandlerFlag)
{
  KG_Gui* locGui = GetGui(anId);
  if (!locGui)
    return false;
  const bool locWasActive = locGui->IsActive();
  if (locGui->Deactivate(anAskHandlerFlag) && locWasActive)
    myGuiSetChangedFlag = true;
  return true;
}

bool KG_Manager::DeactivateAllGuis()
{
  myFocusWidget = nullptr;
  // Stops at the first page that refuses; the pages above it have been closed by then and those
  // below are untouched.
  for (int i = myGuis.Count() - 1; i >= 0; --i)
  {
    if (!myGuis[i]->Deactivate(true))
      return false;
  }
  return true;
}

bool KG_Manager::BlockGuiInput(int anId)
{
  KG_Gui* locGui = GetGui(anId);
  if (locGui)
    locGui->SetInputBlocked(true);
  return locGui != nullptr;
}

bool KG_Manager::UnblockGuiInput(int anId)
{
  KG_Gui* locGui = GetGui(anId);
  if (locGui)
    locGui->SetInputBlocked(false);
  return locGui != nullptr;
}

void KG_Manager::BlockAllGuiInput()
{
  for (KG_Gui* locGui : myGuis)
    locGui->SetInputBlocked(true);
}

void KG_Manager::UnblockAllGuiInput()
{
  for (KG_Gui* locGui : myGuis)
    locGui->SetInputBlocked(false);
}

void KG_Manager::KeepGuiHover(int anId)
{
  // Holds for one frame: if at least one id is listed, the end of Update resets the hover of the
  // pages not listed and empties the list.
  myHoverKeepGuis.Add(anId);
}

void KG_Manager::ResetGuiHover(int anId)
{
  KG_Gui* locGui = GetGui(anId);
  if (!locGui)
    return;
  KG_Event locEvent(this, nullptr);
  locGui->ResetHover(&locEvent);
}

void KG_Manager::CloseAllContextMenus()
{
  for (KG_Gui* locGui : myGuis)
    locGui->CloseContextMenus();
}

void KG_Manager::RefreshAllWidgets()
{
  for (KG_Gui* locGui : myGuis)
    locGui->RefreshAll();
}

void KG_Manager::ReleaseAllBitmaps()
{
  for (KG_Gui* locGui : myGuis)
    locGui->ClearAllBitmaps();
}

bool KG_Manager::RegisterHandler(int anId, KG_Handler* aHandler)
{
  if (myHandlers.Find(anId))
    return false;
  myHandlers[anId] = aHandler;
  return true;
}

bool KG_Manager::UnregisterHandler(int anId)
{
  // The page closes before the entry goes and without a question, because the handler may be in
  // its destructor.
  DeactivatePage(anId, false);
  return myHandlers.Remove(anId);
}

KG_Handler* KG_Manager::GetHandler(int anId) const
{
  const auto* locEntry = myHandlers.Find(anId);
  if (!locEntry)
    return nullptr;
  KG_Handler* const* phandler = &locEntry->myValue;
  KC_ASSERT(*phandler);
  return *phandler;
}

bool KG_Manager::RegisterShortcutHandler(int anId, KG_ShortcutHandler* aHandler)
{
  for (KG_ShortcutHandler* locHandler : myShortcutHandlers)
  {
    if (locHandler->GetId() == anId)
      return false;
  }
  myShortcutHandlers.Add(aHandler);
  return true;
}

bool KG_Manager::UnregisterShortcutHandler(int anId)
{
  for (int i = 0; i < myShortcutHandlers.Count(); ++i)
  {
    if (myShortcutHandlers[i]->GetId() == anId)
    {
      myShortcutHandlers.RemoveCyclicAtIndex(i);
      return true;
    }
  }
  return false;
}

void KG_Manager::SendShortcutButton(int anIndex, bool anAlternateFlag)
{
  for (KG_ShortcutHandler* locHandler : myShortcutHandlers)
  {
    // Handlers of inactive pages are skipped, while several active ones each get the call; the
    // cycle and select calls work the same way.
    if (IsGuiActive(locHandler->GetId()))
      locHandler->OnShortcutButton(anIndex, anAlternateFlag);
  }
}

void KG_Manager::SendShortcutCycle(bool aBackwardsFlag)
{
  for (KG_ShortcutHandler* locHandler : myShortcutHandlers)
  {
    if (IsGuiActive(locHandler->GetId()))
      locHandler->OnShortcutCycle(aBackwardsFlag);
  }
}

void KG_Manager::SendShortcutSelect(int anIndex)
{
  for (KG_ShortcutHandler* locHandler : myShortcutHandlers)
  {
    if (IsGuiActive(locHandler->GetId()))
      locHandler->OnShortcutSelect(anIndex);
  }
}

KG_Widget* KG_Manager::SetFocusWidget(KG_Widget* aWidget)
{
  KG_Widget* locOld = myFocusWidget;
  // The old widget is told before the new one, and myFocusWidget changes last, so GetFocusWidget
  // gives the old widget during both calls.
  if (aWidget != myFocusWidget)
  {
    if (myFocusWidget)
      myFocusWidget->SetFocus(false);
    if (aWidget)
      aWidget->SetFocus(true);
    myFocusWidget = aWidget;
  }
  return locOld;
}

void KG_Manager::ClearFocusWidget(KG_Widget* aWidget)
{
  if (myFocusWidget == aWidget)
    myFocusWidget = nullptr;
}

int KG_Manager::TranslateKey(int aHostKey)
{
  static const struct
  {
    int myHost;
    int myGui;
  } locKeys[] = {{1, KEY_LEFT},  {2, KEY_RIGHT},      {3, KEY_UP},           {4, KEY_DOWN},      {5, KEY_HOME},
                 {6, KEY_END},   {7, KEY_ERASE_AT},   {8, KEY_ERASE_BEFORE}, {9, KEY_TAB},       {13, KEY_ENTER},
                 {27, KEY_ESCAPE}, {127, KEY_ERASE_TO_START}, {128, KEY_PAGE_UP}, {129, KEY_PAGE_DOWN}};
  // Codes without an entry pass unchanged, so 13 becomes KEY_ENTER (-98) while 65 stays 65. The
  // key codes are negative and so cannot clash with characters.
  for (const auto& locKey : locKeys)
  {
    if (locKey.myHost == aHostKey)
      return locKey.myGui;
  }
  return aHostKey;
}

void KG_Manager::AddDeferredDraw(KG_Widget* aWidget, const KG_DeferredData& someData)
{
  DeferredDraw locDraw;
  locDraw.myWidget = aWidget;
  locDraw.myData = someData;
  myDeferredDraws.Add(locDraw);
}

void KG_Manager::ForgetWidget(const KG_Widget* aWidget)
{
  if (myFocusWidget == aWidget)
    myFocusWidget = nullptr;
  if (myPressedWidget == aWidget)
    myPressedWidget = nullptr;
  // The running frame's event holds widget pointers of its own; left in place, a deleted captured
  // widget would be stored in myPressedWidget by Update.
  if (myUpdatingEvent)
  {
    if (myUpdatingEvent->myPressedWidget == aWidget)
      myUpdatingEvent->myPressedWidget = nullptr;
    if (myUpdatingEvent->myCapturedWidget == aWidget)
      myUpdatingEvent->myCapturedWidget = nullptr;
  }
  for (int i = myDeferredDraws.Count() - 1; i >= 0; --i)
  {
    if (myDeferredDraws[i].myWidget == aWidget)
      myDeferredDraws.RemoveAtIndex(i);
  }
}

void KG_Manager::ReloadScripts()
{
  if (!myReloadRequestedFlag)
    return;
  // Cleared before loading, so a request made during the reload is kept for the next frame.
  myReloadRequestedFlag = false;
  for (int i = 0; i < myScriptFiles.Count(); ++i)
  {
    // A copy: the load may append to the list.
    const KC_String locPath = myScriptFiles[i];
    LoadScript(locPath.GetString(), true);
  }
  // The handlers hear of the reload only after the last file was read.
  for (unsigned i = 0; i < myHandlers.GetSize(); ++i)
  {
    const auto& locEntry = myHandlers.GetEntryAt(int(i));
    if (locEntry.myValidFlag && locEntry.myValue)
      locEntry.myValue->OnReload();
  }
}

int KG_Manager::Update(KG_Device* aDevice)
{
  KT_MutexLock locLock(locMutex());
  ReloadScripts();

  bool locEscape = false;
  bool locEnter = false;
  for (int i = 0; i < myQueuedKeys.Count(); ++i)
  {
    const int locKey = myQueuedKeys[i];
    if (myFocusWidget)
      myFocusWidget->HandleKey(locKey);
    locEscape = locEscape || locKey == KEY_ESCAPE;
    locEnter = locEnter || locKey == KEY_ENTER;
  }
  // Escape and Enter go to the topmost active page only if no widget has the focus after the keys
  // were handled. Escape wins when both were queued.
  if ((locEscape || locEnter) && !myFocusWidget)
  {
    for (int i = myGuis.Count() - 1; i >= 0; --i)
    {
      if (!myGuis[i]->IsActive())
        continue;
      if (locEscape)
        myGuis[i]->HandleEscape(this);
      else
        myGuis[i]->HandleEnter(this);
      break;
    }
  }
  myQueuedKeys.RemoveAll();
  if (locEscape)
    CloseAllContextMenus();

  KG_Event locEvent(this, aDevice);
  // Changes from before this point, those made by the keys included, hide the tooltip. Clearing
  // the flag afterwards lets the walk below see only changes made by the pages it updates.
  if (myGuiSetChangedFlag && aDevice)
    aDevice->HideToolTip();
  myGuiSetChangedFlag = false;

  const unsigned locButtons = aDevice ? aDevice->GetNumButtons() : 0;
  // Each button shifts the flags by its index, so the unshifted flags tested further down are
  // those of button 0.
  for (unsigned i = 0; i < locButtons && i < KG_MAX_MOUSE_BUTTONS; ++i)
  {
    if (aDevice->IsButtonDown(i))
      locEvent.myFlags |= KG_EVENT_BUTTON_DOWN << i;
    if (aDevice->WasButtonPressed(i))
      locEvent.myFlags |= KG_EVENT_BUTTON_PRESSED << i;
    if (aDevice->WasButtonReleased(i))
      locEvent.myFlags |= KG_EVENT_BUTTON_RELEASED << i;
  }
  if (locButtons > 0 && aDevice->WasButtonReleased(0))
    mySounds.OnButtonReleased();
  locEvent.myPressedWidget = myPressedWidget;
  myUpdatingEvent = &locEvent;
  const bool locLeftPressed = (locEvent.myFlags & KG_EVENT_BUTTON_PRESSED) != 0;

  int locResult = UPDATE_OK;
  bool locStopped = false;
  // If pages were removed, the index is cut back to the list's length: at 5 with 3 pages left it
  // becomes 3, and the loop goes on at 2, the new last page.
  for (int i = myGuis.Count() - 1; i >= 0 && !locStopped; --i)
  {
    KG_Gui* locGui = myGuis[i];
    if (!locGui->IsActive())
      continue;
    if (!locGui->Update(aDevice, &locEvent))
    {
      KC_DEBUG("KG_Manager::Update(): error while updating active gui");
      locResult = UPDATE_FAILED;
      locStopped = true;
    }
    else if (myGuiSetChangedFlag)
    {
      // The walk ends early here, so the press is recorded now; the next frame's event then still
      // names the widget.
      if (locLeftPressed)
        myPressedWidget = locEvent.myCapturedWidget;
      locResult = UPDATE_GUI_SET_CHANGED;
      locStopped = true;
    }
    // A page may have been deleted or the list changed from a handler.
    if (i > myGuis.Count())
      i = myGuis.Count();
  }
  if (!locStopped)
  {
    // A press stores the widget that captured it, or null if none did. Later frames keep it while
    // button 0 is down or a value changed, and drop it otherwise.
    if (locLeftPressed)
      myPressedWidget = locEvent.myCapturedWidget;
    else if (!(locEvent.myFlags & KG_EVENT_BUTTON_DOWN) && !(locEvent.myFlags & KG_EVENT_VALUE_CHANGED))
      myPressedWidget = nullptr;
  }

  if (myHoverKeepGuis.Count() > 0)
  {
    for (KG_Gui* locGui : myGuis)
    {
      if (myHoverKeepGuis.Find(locGui->GetId()) < 0)
        ResetGuiHover(locGui->GetId());
    }
    myHoverKeepGuis.RemoveAll();
  }
  // Keys queued by handlers during this call are dropped, not passed to the next frame.
  myQueuedKeys.RemoveAll();
  // Reset before the deletions, so a page deleted from within them goes at once and is not added
  // to the list being walked.
  myUpdatingEvent = nullptr;
  for (KG_Gui* locGui : myRetiredGuis)
    delete locGui;
  myRetiredGuis.RemoveAll();
  return locResult;
}

void KG_Manager::Render()
{
  KR_RenderLock locLock;
  myDeferredDraws.RemoveAll();
  for (KG_Gui* locGui : myGuis)
  {
    if (locGui->IsActive())
      locGui->Draw();
  }
  // Walked by index with a copy of each entry, as DrawDeferred may add entries and so move the
  // array; those added are drawn too.
  for (int i = 0; i < myDeferredDraws.Count(); ++i)
  {
    const DeferredDraw locDraw = myDeferredDraws[i];
    locDraw.myWidget->DrawDeferred(locDraw.myData);
  }
  for (KG_Gui* locGui : myGuis)
  {
    if (locGui->IsActive())
      locGui->DrawContextMenus();
  }
  myDeferredDraws.RemoveAll();
}
