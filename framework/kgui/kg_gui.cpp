/*
 * Runs one GUI page: it owns its widgets, sends them cursor, focus and key input, passes events on
 * to the bound handler and draws them. The child list is also the stacking order, since Draw goes
 * from first to last and UpdateInternal lets the last widget hit win. A page takes input and draws
 * only between a successful Activate, which binds the handler, and Deactivate, which unbinds it.
 * In Update an event that already carries a page's id skips the widgets, while the handler's own
 * update still runs. Manager and handler may be null in many paths and are tested there.
 */
#include "kg_gui.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_device.h"
#include "kg_event.h"
#include "kg_button.h"
#include "kg_handler.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_video.h"
#include "kg_widget.h"
#include "kg_widget_draw.h"
#include "ki_time.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <typeinfo>

namespace
{
  // The page notifications go to the script function the widget base keeps.
  void locNotify(const char* aName, KG_Gui* aGui)
  {
    if (KG_Widget::Callback locCallback = KG_Widget::GetGuiCallback())
      locCallback(aName, aGui, aGui->GetId());
  }
}

// The id is the Adler-32 hash of the name, with a null name treated as empty.
KG_Gui::KG_Gui(const char* aName)
  : KG_Node(nullptr), myId(int(KC_Adler32Hash(aName ? aName : ""))), myName(aName ? aName : ""), myManager(nullptr),
    myHandler(nullptr), myContextArmedFlag(true), myActiveFlag(false), myInputBlockedFlag(false)
{
}

KG_Gui::~KG_Gui()
{
  // The widgets go while the page is still a page, so that each can still
  // reach the manager to be forgotten there.
  DeleteChildren();
  // The handler is unbound only while it still points to this page; one bound elsewhere by now
  // keeps its binding.
  if (myHandler && myHandler->GetGui() == this)
    myHandler->Unbind();
}

KG_Gui* KG_Gui::Create(const char* aName)
{
  return new KG_Gui(aName);
}

KG_Gui* KG_Gui::CreateForManager(const char* aName, KG_Manager* aManager, int aWidgetCount)
{
  // The caller owns the page returned. If Init fails the page is deleted here and null is
  // returned.
  KG_Gui* locGui = new KG_Gui(aName);
  if (!locGui->Init(aManager, aWidgetCount))
  {
    delete locGui;
    return nullptr;
  }
  return locGui;
}

bool KG_Gui::Init(KG_Manager* aManager, int aWidgetCount)
{
  myManager = aManager;
  // The count only reserves room; more widgets can still be added.
  if (aWidgetCount > 0)
    myChildren.Reserve(aWidgetCount);
  return true;
}

void KG_Gui::SetContextMenuStyle(const char* aFontName, const char* aPrefabName, const char* aSelectionPrefabName)
{
  myContextMenuFont = aFontName;
  myContextMenuPrefab = aPrefabName;
  myContextMenuSelectionPrefab = aSelectionPrefabName;
}

KG_Widget* KG_Gui::GetWidget(int anIndex) const
{
  // The cast holds because AddWidget takes nothing but widgets; code that adds other nodes to
  // myChildren would break it.
  return static_cast<KG_Widget*>(myChildren[anIndex]);
}

void KG_Gui::AddWidget(KG_Widget* aWidget)
{
  // A new widget goes to the end of the list and so lies on top of the others.
  aWidget->SetParent(this);
  myChildren.Add(aWidget);
}

// Takes the widget off the list without deleting it, so the caller has to keep or free it. A
// widget that is not on the page is ignored.
void KG_Gui::RemoveWidget(KG_Widget* aWidget)
{
  const int locIndex = IndexOf(aWidget);
  if (locIndex >= 0)
    myChildren.RemoveAtIndex(locIndex);
}

int KG_Gui::IndexOf(const KG_Widget* aWidget) const
{
  for (int i = 0; i < myChildren.Count(); ++i)
  {
    if (myChildren[i] == aWidget)
      return i;
  }
  return -1;
}

void KG_Gui::BringToFront(KG_Widget* aWidget)
{
  const int locIndex = IndexOf(aWidget);
  if (locIndex >= 0 && locIndex < myChildren.Count() - 1)
  {
    myChildren.RemoveAtIndex(locIndex);
    myChildren.Add(aWidget);
  }
}

// aZ is the position in the list after the widget was taken out: with A B C D, moving A to 2 gives
// B C A D. Clamping after the removal lets the largest value append the widget.
void KG_Gui::SetZ(KG_Widget* aWidget, int aZ)
{
  const int currZ = IndexOf(aWidget);
  KC_ASSERT(currZ != -1);
  if (currZ == -1)
    return;
  myChildren.RemoveAtIndex(currZ);
  if (aZ < 0)
    aZ = 0;
  if (aZ > myChildren.Count())
    aZ = myChildren.Count();
  myChildren.InsertItemAtIndex(aZ, aWidget);
}

void KG_Gui::PlaceBelow(KG_Widget* aWidget, KG_Widget* anOccluder)
{
  const int widgetZ = IndexOf(aWidget);
  const int occluderZ = IndexOf(anOccluder);
  KC_ASSERT(widgetZ != -1);
  KC_ASSERT(occluderZ != -1);
  // Nothing to do when the widget is already below. Otherwise the occluder has the lower index,
  // which the removal does not shift: placing C below A in A B C gives C A B.
  if (widgetZ == -1 || occluderZ == -1 || occluderZ >= widgetZ)
    return;
  myChildren.RemoveAtIndex(widgetZ);
  myChildren.InsertItemAtIndex(occluderZ, aWidget);
}

KG_Widget* KG_Gui::GetBaseWidgetById(int anId, bool aQuietFlag) const
{
  for (int i = 0; i < myChildren.Count(); ++i)
  {
    KG_Widget* locWidget = GetWidget(i);
    if (locWidget->myId == anId)
      return locWidget;
  }
  if (!aQuietFlag)
    KC_DEBUG("KG_Gui::GetBaseWidgetById(): Failed to find widget '%d'", anId);
  return nullptr;
}

KG_Widget* KG_Gui::GetBaseWidget(const char* aName, bool aQuietFlag) const
{
  // Searches by the hash of the name, quietly, so that a miss is logged once and with the name.
  KG_Widget* locWidget = GetBaseWidgetById(int(KC_Adler32Hash(aName ? aName : "")), true);
  if (!locWidget && !aQuietFlag)
    KC_DEBUG("KG_Gui::GetBaseWidget(): Failed to find widget '%s'", aName ? aName : "");
  return locWidget;
}

bool KG_Gui::Activate(KG_Handler* aHandler)
{
  if (myActiveFlag)
    return true;
  KC_ASSERT(aHandler);
  KC_ASSERT(!myHandler);
  if (!aHandler)
    return false;
  // The page counts as active before Bind runs, so code called from there sees it that way; a
  // failed Bind takes both fields back.
  myHandler = aHandler;
  myInputBlockedFlag = false;
  myActiveFlag = true;
  if (myAnimator.myPlayStartOnActivateFlag)
  {
    // The "start" animation is applied at once, so the widgets already have its first state before
    // the next Update.
    myAnimator.myReverseFlag = true;
    myAnimator.SetAnimation("start");
    myAnimator.myState = KG_GuiAnimator::STATE_PLAYING;
    myAnimator.ApplyToChildren(this);
  }
  if (!aHandler->Bind(this))
  {
    myActiveFlag = false;
    myHandler = nullptr;
  }
  for (int i = 0; i < myChildren.Count(); ++i)
    GetWidget(i)->OnGuiActivated();
  if (myActiveFlag)
    locNotify("OnGuiActivated", this);
  return myActiveFlag;
}

bool KG_Gui::Deactivate(bool anAskHandlerFlag)
{
  if (!myActiveFlag)
    return true;
  for (int i = 0; i < myChildren.Count(); ++i)
    GetWidget(i)->OnGuiDeactivated();
  // The handler may refuse when asked: the page then stays active and bound, and false is
  // returned. Without anAskHandlerFlag it has no say.
  if (anAskHandlerFlag && myHandler && !myHandler->Deactivate())
    return false;
  myActiveFlag = false;
  if (myHandler && myHandler->GetGui() == this)
    myHandler->Unbind();
  myHandler = nullptr;
  locNotify("OnGuiDeactivated", this);
  return true;
}

void KG_Gui::SetGuiCallback(void (*aFunction)(const char*, KG_Gui*, int))
{
  KG_Widget::SetGuiCallback(aFunction);
}

void KG_Gui::Animate()
{
  if (myAnimator.myState != KG_GuiAnimator::STATE_PLAYING)
    return;
  myAnimator.Advance(float(KI_Time::ourRealElapsedTime));
  myAnimator.ApplyToChildrenIfChanged(this);
}

bool KG_Gui::Update(KG_Device* aDevice, KG_Event* anEvent)
{
  anEvent->myInputBlockedFlag = myInputBlockedFlag;
  if (myActiveFlag)
    Animate();
  if (!myActiveFlag)
    return true;
  // Widgets see the event only while no page has claimed it. UpdateInternal claims it by setting
  // this page's id once a widget is hit.
  if (anEvent->myCurrentGuiId == KG_NOTAGUI)
  {
    KC_ASSERT(myHandler);
    if (!UpdateInternal(aDevice, myHandler, anEvent))
    {
      KC_DEBUG("KG_ActiveGui::Update(): error while updating gui");
      return false;
    }
  }
  // Handling the event may have deactivated the page, which clears myHandler, so the flag is
  // tested again.
  if (!myActiveFlag)
    return true;
  KC_ASSERT(myHandler);
  if (myHandler && !myHandler->Update())
  {
    KC_DEBUG("KG_ActiveGui::Update(): error while updating handler");
    return false;
  }
  return true;
}

// Sets aDoneOut when a press picked a menu item, which uses the event up. A press inside a menu
// but on no item leaves it open; a press outside closes it, as does a newly armed context press.
bool KG_Gui::UpdateContextMenus(KG_Device* aDevice, KG_Handler* aHandler, const KG_Event* anEvent, bool* aDoneOut)
{
  *aDoneOut = false;
  if (KG_ContextMenu::GetNumFilled() == 0)
    return true;
  for (int i = 0; i < myChildren.Count(); ++i)
  {
    KG_ContextMenu& locMenu = GetWidget(i)->myContextMenu;
    if (!locMenu.IsFilled())
      continue;
    locMenu.UpdateHover(aDevice);
    const bool locInside = locMenu.Contains(aDevice);
    if (anEvent->myFlags & KG_EVENT_BUTTON_DOWN)
    {
      if (locInside)
      {
        const int locItem = locMenu.GetHoveredItem();
        if (locItem != -1)
        {
          // The handler is told before the menu closes, so it still finds the menu as it was when
          // the item was picked.
          aHandler->OnContextMenuItem(&locMenu, locItem);
          locMenu.Close();
          *aDoneOut = true;
          return true;
        }
      }
      else
        locMenu.Close();
    }
    else if ((anEvent->myFlags & (KG_EVENT_BUTTON_DOWN << 1)) && myContextArmedFlag && !locInside)
      locMenu.Close();
  }
  return true;
}

namespace
{
  // The in-place paths of a widget's type, kept in the widget once known.
  enum
  {
    PAGEKIND_UNKNOWN = 0,
    PAGEKIND_BASE = 1,     // the widget base itself: drawn, hit-tested and left in place
    PAGEKIND_HOVER = 2,    // a text label: hit-tested and left in place
    PAGEKIND_HITTEST = 3,  // a button or movie: hit-tested in place; its leave goes back up
    PAGEKIND_OTHER = 4     // virtual calls only
  };

  // A type whose identity a module boundary splits takes the virtual calls.
  uint8_t PageKind(KG_Widget* aWidget)
  {
    // The type is looked up once and kept, as it cannot change during the widget's life. The match
    // is exact: a class derived from KG_Button counts as PAGEKIND_OTHER, so its own overrides are
    // called.
    if (aWidget->myPageKind == PAGEKIND_UNKNOWN)
    {
      // Only types that keep the base hit test and size: their own are
      // virtual and may differ.
      const std::type_info* t = &typeid(*aWidget);
      if (t == &typeid(KG_Widget))
        aWidget->myPageKind = PAGEKIND_BASE;
      else if (t == &typeid(KG_TextLabel))
        aWidget->myPageKind = PAGEKIND_HOVER;
      else if (t == &typeid(KG_Button) || t == &typeid(KG_Video))
        aWidget->myPageKind = PAGEKIND_HITTEST;
      else
        aWidget->myPageKind = PAGEKIND_OTHER;
    }
    return aWidget->myPageKind;
  }

  // Whether a widget hit-tests and measures itself as the base type does,
  // so that its page can do that in place.
  bool HasBaseHitTest(uint8_t aKind)
  {
    return aKind != PAGEKIND_OTHER;
  }
}

// Finds the widget under the cursor, lets it and the focus widget work on the event, opens a
// context menu if asked, and passes what is left to the handler. False means that the handler
// failed.
bool KG_Gui::UpdateInternal(KG_Device* aDevice, KG_Handler* aHandler, KG_Event* anEvent)
{
  const uint32_t locContextDown = KG_EVENT_BUTTON_DOWN << 1;
  // Most frames no menu is filled: no call.
  bool locDone = false;
  if (KG_ContextMenu::GetNumFilled() != 0)
    UpdateContextMenus(aDevice, aHandler, anEvent, &locDone);
  if (locDone)
    return true;

  KG_Widget* locTarget = nullptr;
  KG_Widget* locFocus = nullptr;
  bool locCapture = false;
  KG_Widget* locManagerFocus = myManager ? myManager->GetFocusWidget() : nullptr;
  // The cursor as the base hit test reads it, asked again after anything
  // that may have run other code (a notification may move it).
  float locX = 0.0f;
  float locY = 0.0f;
  bool locCursorRead = false;
  // Goes from bottom to top, so a later hit replaces an earlier one. If A and B overlap and B is
  // later in the list, A is the target first and gets its CursorLeave when B is reached.
  for (int i = 0; i < myChildren.Count(); ++i)
  {
    KG_Widget* w = GetWidget(i);
    if (w == locManagerFocus)
      locFocus = w;
    // While a button is down or just released, the capturing widget is the target wherever the
    // cursor is, so a drag can leave its area. Widgets after it count as not hit.
    if (w == anEvent->myCapturedWidget && w->myCaptureFlag &&
        (anEvent->myFlags & (KG_EVENT_BUTTON_DOWN | KG_EVENT_BUTTON_RELEASED)))
    {
      locTarget = w;
      locCapture = true;
      locCursorRead = false;
      continue;
    }
    bool locHit;
    const uint8_t locKind = PageKind(w);
    if (locCapture)
      locHit = false;
    else if (HasBaseHitTest(locKind))
    {
      // KG_Widget::HitTest in place.
      if (w->myStatus == KG_Widget::WIDGETSTATUS_HIDDEN || !aDevice)
        locHit = false;
      else
      {
        if (!locCursorRead)
        {
          locX = aDevice->GetX();
          locY = aDevice->GetY();
          locCursorRead = true;
        }
        locHit = w->IsUnder(locX, locY);
      }
    }
    else
    {
      locHit = w->HitTest(aDevice);
      locCursorRead = false;
    }
    if (!locHit || w->myIgnoreEvents)
    {
      // CursorLeave does nothing for a hidden widget, nor the base
      // OnCursorLeave for one not hovered: no other code runs. A button or
      // movie not hovered only goes back up, as its own leave would do.
      if (w->myStatus != KG_Widget::WIDGETSTATUS_HIDDEN)
      {
        if (w->IsHovered() || locKind == PAGEKIND_OTHER)
        {
          w->CursorLeave(anEvent);
          locCursorRead = false;
        }
        else if (locKind == PAGEKIND_HITTEST)
          static_cast<KG_Button*>(w)->SetState(KG_Button::STATE_UP);
      }
    }
    else
    {
      if (locTarget)
      {
        locTarget->CursorLeave(anEvent);
        locCursorRead = false;
      }
      locTarget = w;
    }
  }

  if (locTarget)
  {
    if (myManager && myManager->GetLastInputGuiId() != myId)
      myManager->KeepGuiHover(myId);
    if (myManager)
      myManager->SetLastInputGuiId(myId);
    // Claims the event, so that pages updated later with it leave their widgets alone.
    anEvent->SetCurrentGuiId(myId);
    anEvent->myDevice = aDevice;
    locTarget->HandleCursor(anEvent);
    // A release ends the capture, so the widget is left even if the cursor is still over it.
    if (locCapture && (anEvent->myFlags & KG_EVENT_BUTTON_RELEASED))
      locTarget->CursorLeave(anEvent);
  }

  // Focus input is offered only when the event holds nothing beyond hovering. The flags are
  // cleared first, so any flag set afterwards comes from the focus widget; if there is none, the
  // event is restored from the copy.
  if (locFocus && (anEvent->myFlags == 0 || anEvent->myFlags == KG_EVENT_HOVER))
  {
    KG_Event locCopy(anEvent->myManager, anEvent->myDevice);
    locCopy.CopyFrom(*anEvent);
    anEvent->myFlags = 0;
    locFocus->HandleFocusInput(anEvent);
    if (anEvent->myFlags == 0)
      *anEvent = locCopy;
  }

  const uint32_t f = anEvent->myFlags;
  // The handler gets an event with flags when a widget was hit, one that is more than hovering
  // when the focus widget is on this page, and committed text in either case.
  const bool locGoesOn = (f && locTarget) || (f != 0 && f != KG_EVENT_HOVER && locFocus) ||
                         (f & KG_EVENT_TEXT_COMMITTED);
  if (!locGoesOn)
  {
    // Armed again as soon as the context button is up. Held for three frames, the button opens a
    // menu in the first only.
    myContextArmedFlag = !(f & locContextDown);
    return true;
  }

  if (locTarget && myContextArmedFlag && (f & locContextDown))
  {
    myContextArmedFlag = false;
    // A menu that is already open is not built again. Otherwise the others close first, and the
    // widget prepares its menu before the handler fills it in.
    if (!locTarget->myContextMenu.IsOpen())
    {
      if (myManager)
        myManager->CloseAllContextMenus();
      anEvent->myDevice = aDevice;
      locTarget->PrepareContextMenu(anEvent);
      if (!aHandler->SetupContextMenu(&locTarget->myContextMenu))
      {
        KC_DEBUG("KG_Gui::Update(): error while setting up context menu for widget id %d", locTarget->myId);
        return false;
      }
    }
  }

  if (!aHandler->HandleEvent(anEvent))
  {
    KC_DEBUG("KG_Gui::Update(): error while handling event (event flags: %d - widget id: %d)", int(anEvent->myFlags),
             locTarget ? locTarget->myId : 0);
    return false;
  }
  // The flags are read after HandleEvent, which may have changed them.
  myContextArmedFlag = !(anEvent->myFlags & locContextDown);
  return true;
}

// Offers Escape or Enter to the handler first, which takes the key by clearing its flag in the
// event. After that the widgets that want the key are asked in list order until one accepts. True
// means that the key was used.
bool KG_Gui::OfferKey(KG_Manager* aManager, unsigned aFlag, bool anEscapeFlag)
{
  if (!myActiveFlag)
    return false;
  if (myHandler)
  {
    KG_Event locEvent(aManager, nullptr);
    locEvent.myFlags = aFlag;
    myHandler->HandleEvent(&locEvent);
    if (!(locEvent.myFlags & aFlag))
      return true;
  }
  for (int i = 0; i < myChildren.Count(); ++i)
  {
    KG_Widget* w = GetWidget(i);
    if (anEscapeFlag ? (w->myHandleEscapeFlag && w->OnEscape(aManager)) : (w->myHandleEnterFlag && w->OnEnter(aManager)))
      return true;
  }
  return false;
}

bool KG_Gui::HandleEscape(KG_Manager* aManager)
{
  return OfferKey(aManager, KG_EVENT_ESCAPE, true);
}

bool KG_Gui::HandleEnter(KG_Manager* aManager)
{
  return OfferKey(aManager, KG_EVENT_ENTER, false);
}

void KG_Gui::ResetHover(KG_Event* anEvent)
{
  for (int i = 0; i < myChildren.Count(); ++i)
    GetWidget(i)->CursorLeave(anEvent);
}

namespace
{
  // Whether a widget is of the base type itself, whose drawing the page does
  // in place. Any other type takes the virtual calls.
  bool IsPlainWidget(KG_Widget* aWidget)
  {
    return PageKind(aWidget) == PAGEKIND_BASE;
  }
}

void KG_Gui::Draw()
{
  if (!myActiveFlag)
    return;
  // The count and the list are read again for every widget: a draw may
  // change them.
  for (int i = 0; i < myChildren.Count(); ++i)
  {
    KG_Widget* w = static_cast<KG_Widget*>(myChildren.GetBuffer()[i]);
    // DrawAnimatedOnPage, with the base type's Draw in place.
    if (w->myStatus == KG_Widget::WIDGETSTATUS_HIDDEN)
      continue;
    if (w->myAnimation.myAnimatedFlag)
      w->DrawAnimatedOnPage();
    else if (IsPlainWidget(w))
      w->DrawPlain();
    else
      w->Draw();
  }
}

// A pass of its own, so that menus drawn after Draw lie over all widgets of the page.
void KG_Gui::DrawContextMenus()
{
  if (!myActiveFlag || KG_ContextMenu::GetNumFilled() == 0)
    return;
  for (int i = 0; i < myChildren.Count(); ++i)
  {
    KG_Widget* w = GetWidget(i);
    if (w->myContextMenu.IsFilled())
      w->DrawContextMenu();
  }
}

void KG_Gui::CloseContextMenus()
{
  for (int i = 0; i < myChildren.Count(); ++i)
    GetWidget(i)->myContextMenu.Close();
}

bool KG_Gui::IsPointOverWidget(float anX, float aY) const
{
  for (int i = 0; i < myChildren.Count(); ++i)
  {
    const KG_Widget* w = GetWidget(i);
    const float tl[2] = {w->GetX(), w->GetY()};
    const float br[2] = {w->GetX() + w->GetWidth(), w->GetY() + w->GetHeight()};
    KC_ASSERT((br[0] > tl[0]) && (br[1] > tl[1]));
    // The edges do not count: a widget from 0.2 to 0.3 is hit at 0.25 but not at 0.2. Status is
    // not looked at, so a hidden widget counts too.
    if (anX > tl[0] && aY > tl[1] && anX < br[0] && aY < br[1])
      return true;
  }
  return false;
}

void KG_Gui::SetAllStatus(int aStatus)
{
  for (int i = 0; i < myChildren.Count(); ++i)
    GetWidget(i)->SetStatus(aStatus);
  if (aStatus == KG_Widget::WIDGETSTATUS_ENABLED && myManager)
    myManager->KeepGuiHover(myId);
}

void KG_Gui::RefreshAll()
{
  for (int i = 0; i < myChildren.Count(); ++i)
    GetWidget(i)->Refresh();
}

void KG_Gui::ClearAllBitmaps()
{
  for (int i = 0; i < myChildren.Count(); ++i)
    GetWidget(i)->ClearBitmap();
}

bool KG_Gui::IsFocusWidget(const KG_Widget* aWidget) const
{
  return myManager && myManager->GetFocusWidget() == aWidget;
}

void KG_Gui::ClearFocusIf(KG_Widget* aWidget)
{
  if (myManager)
    myManager->ClearFocusWidget(aWidget);
}

// Tells the handler that text was committed in aWidget, with id 0 for null. Returns 1 if the
// handler managed it, and 0 if it failed or the page is inactive or lacks a handler or manager.
int KG_Gui::SendEditEvent(KG_Widget* aWidget)
{
  if (!myActiveFlag || !myHandler || !myManager)
    return 0;
  KG_Event locEvent(myManager, nullptr);
  locEvent.myFlags = KG_EVENT_TEXT_COMMITTED;
  locEvent.myWidgetId = aWidget ? aWidget->myId : 0;
  return myHandler->HandleEvent(&locEvent) ? 1 : 0;
}

void KG_Gui::AddDeferredDraw(KG_Widget* aWidget, const KG_DeferredData& someData)
{
  if (myManager)
    myManager->AddDeferredDraw(aWidget, someData);
}

namespace
{
  // "guilog.html" beside the debug log, else in the working folder.
  KC_String locGuiLogPath()
  {
    KC_String locPath;
    const char* locDebugFile = KC_Debug::GetDebugFileName();
    if (locDebugFile && locDebugFile[0])
    {
      const char* locSlash = strrchr(locDebugFile, '/');
      const char* locBackslash = strrchr(locDebugFile, '\\');
      // Takes whichever separator comes last and keeps it: "C:\logs\debug.txt" has it at index 7,
      // so 8 characters remain and the path is "C:\logs\guilog.html".
      if (locBackslash && (!locSlash || locBackslash > locSlash))
        locSlash = locBackslash;
      if (locSlash)
        locPath = KC_String(locDebugFile, int(locSlash - locDebugFile) + 1);
    }
    locPath += "guilog.html";
    return locPath;
  }
}

void KG_Gui::LogGui(const char* aFormat, ...)
{
  char locText[2048];
  va_list locArgs;
  va_start(locArgs, aFormat);
  // Longer texts are cut to 2047 characters and stay terminated.
  vsnprintf(locText, sizeof(locText), aFormat ? aFormat : "", locArgs);
  va_end(locArgs);
  // The texts may hold widget and page names from outside data: they are
  // written as text, never as markup.
  KC_String locEscaped;
  for (const char* c = locText; *c; ++c)
  {
    if (*c == '<')
      locEscaped += "&lt;";
    else if (*c == '>')
      locEscaped += "&gt;";
    else if (*c == '&')
      locEscaped += "&amp;";
    else
      locEscaped += *c;
  }
  const KC_String locPath = locGuiLogPath();
  // Opened for appending and closed again for each message, so earlier ones are kept. If the file
  // cannot be opened the message is dropped.
  FILE* locFile = fopen(locPath.GetString(), "ab");
  if (!locFile)
    return;
  fprintf(locFile, "%s<br />\n", locEscaped.GetString());
  fclose(locFile);
}
