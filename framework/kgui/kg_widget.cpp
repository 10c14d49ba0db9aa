/*
 * Gives GUI widgets their shared behaviour: placement, hit test, hover, tooltips, input gating and
 * drawing at a temporary place. Rectangles are stored as fractions of the design size, and the
 * design setters do the division. HandleCursor, CursorLeave and HandleFocusInput check the status
 * first and then pass the event to HandleInput, OnCursorLeave and UpdateFocused. The page is not
 * stored but found by walking up the parents, so a detached widget has no page, manager or sounds.
 * Name lookups go through the drawer, which may be absent.
 */
#include "kg_widget.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kg_device.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_manager.h"
#include "kg_widget_draw.h"
#include "ki_input.h"

// Shared by all widgets. Notify uses the first one, and a null callback drops the notification.
KG_Widget::Callback KG_Widget::ourWidgetCallback = nullptr;
KG_Widget::Callback KG_Widget::ourGuiCallback = nullptr;

namespace
{
  float locClamp01(float aValue)
  {
    return aValue < 0.0f ? 0.0f : (aValue > 1.0f ? 1.0f : aValue);
  }
}

KG_Widget::KG_Widget(KG_Gui* aGui, int anId)
  : KG_Node(aGui), myId(anId), myStatus(WIDGETSTATUS_ENABLED), myIgnoreEvents(false), myHandleEscapeFlag(false),
    myHandleEnterFlag(false), myCaptureFlag(false), myReportHoverFlag(false), myX(0.0f), myY(0.0f), myWidth(0.0f),
    myHeight(0.0f), myPrefab(-1), myBitmap(-1), myColor(0xFFFFFFFFu), myAlpha(1.0f), myAspect(0),
    myHoveredFlag(false), myContextMenu(this)
{
  // DrawAtAnimation copies these alphas into myAlpha, so both keys start opaque.
  myAnimation.myBase.myAlpha = 1.0f;
  myAnimation.myCurrent.myAlpha = 1.0f;
  myContextMenu.myOwnerId = anId;
  if (aGui && KG_GuiDrawer::GetInstance())
  {
    myContextMenu.SetFont(aGui->GetContextMenuFont());
    myContextMenu.SetBackgroundPrefab(aGui->GetContextMenuPrefab());
    myContextMenu.SetHighlightPrefab(aGui->GetContextMenuSelectionPrefab());
  }
}

KG_Widget::~KG_Widget()
{
  // Children first, while this is still a widget whose page they can find.
  DeleteChildren();
  // Nothing may keep pointing at a widget that goes: the devices' captures,
  // the manager's focus, pressed widget and deferred draws.
  KG_Device::ForgetWidget(this);
  // A widget outside a page, or on a page without a manager, has no manager references to clear.
  KG_Gui* locGui = GetGui();
  if (locGui && locGui->GetManager())
    locGui->GetManager()->ForgetWidget(this);
}

KG_Widget* KG_Widget::Create(const KG_WidgetDescription& aDescription)
{
  KG_Widget* locWidget = new KG_Widget(aDescription.myParent, aDescription.myId);
  if (!locWidget->Init(aDescription))
  {
    delete locWidget;
    return nullptr;
  }
  return locWidget;
}

// Sizes below one design unit are raised to one, so a description with width 0 gets 1 /
// DESIGN_WIDTH and the assert holds. The position is not limited and may lie off the screen.
void KG_Widget::SetRectDesign(float anX, float aY, float aWidth, float aHeight)
{
  myX = anX / DESIGN_WIDTH;
  myY = aY / DESIGN_HEIGHT;
  if (aWidth < 1.0f)
    aWidth = 1.0f;
  if (aHeight < 1.0f)
    aHeight = 1.0f;
  myWidth = aWidth / DESIGN_WIDTH;
  myHeight = aHeight / DESIGN_HEIGHT;
  KC_ASSERT(myWidth > 0.0f && myHeight > 0.0f);
}

bool KG_Widget::Init(float anX, float aY, float aWidth, float aHeight, bool anIgnoreEventsFlag,
                     const KC_LocChar* aToolTip, const char* aToolTipRef, const char* aPrefabName,
                     bool aHandleKeysFlag)
{
  // An empty name keeps the current prefab, which is -1 after construction, while an unknown name
  // gives index 0 through PrefabNameToIndex.
  if (aPrefabName && aPrefabName[0])
    myPrefab = PrefabNameToIndex(aPrefabName);
  SetRectDesign(anX, aY, aWidth, aHeight);
  myIgnoreEvents = anIgnoreEventsFlag;
  myToolTip = aToolTip;
  myToolTipRef = aToolTipRef;
  myHandleEscapeFlag = aHandleKeysFlag;
  myHandleEnterFlag = aHandleKeysFlag;
  return true;
}

// The description form never turns on escape and enter handling: it passes false for both. The
// status is taken over only once the rest has succeeded.
bool KG_Widget::Init(const KG_WidgetDescription& d)
{
  myAspect = d.myAspect;
  if (!Init(d.myXPos, d.myYPos, d.myWidth, d.myHeight, d.myIgnoreEvents, d.myToolTip.GetString(),
            d.myToolTipRef.GetString(), d.myPrefab.GetString(), false))
    return false;
  myStatus = d.myStatus;
  return true;
}

// Takes over the rectangle only; texts, prefab, status and aspect stay as they are.
bool KG_Widget::ApplyDescription(const KG_WidgetDescription& d)
{
  SetRectDesign(d.myXPos, d.myYPos, d.myWidth, d.myHeight);
  return true;
}

void KG_Widget::DrawDeferred(const KG_DeferredData&)
{
}

void KG_Widget::ClearBitmap()
{
  myBitmap = -1;
}

// An empty path clears the bitmap and counts as success. A failed load, or a missing drawer, also
// drops the previous bitmap but returns false.
bool KG_Widget::SetBitmap(const char* aPath)
{
  if (!aPath || !aPath[0])
  {
    myBitmap = -1;
    return true;
  }
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  myBitmap = locDrawer ? locDrawer->AddBitmap(aPath) : -1;
  return myBitmap != -1;
}

bool KG_Widget::SetBitmapFromImage(const KC_Image& anImage, const char* aName)
{
  if (!aName || !aName[0])
  {
    myBitmap = -1;
    return true;
  }
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  myBitmap = locDrawer ? locDrawer->AddBitmapFromImage(anImage, aName) : -1;
  return myBitmap != -1;
}

bool KG_Widget::HandleKey(int)
{
  return true;
}

void KG_Widget::SetStatus(int aStatus)
{
  myStatus = aStatus;
}

int KG_Widget::GetStatus() const
{
  return myStatus;
}

bool KG_Widget::PrepareContextMenu(KG_Event*)
{
  return false;
}

float KG_Widget::GetWidth() const
{
  return myWidth;
}

float KG_Widget::GetHeight() const
{
  return myHeight;
}

bool KG_Widget::HitTest(const KG_Device* aDevice) const
{
  if (myStatus == WIDGETSTATUS_HIDDEN || !aDevice)
    return false;
  const float x = aDevice->GetX();
  const float y = aDevice->GetY();
  // All four edges count as inside, so a point on the shared edge of two touching widgets hits
  // both. A widget at x 0.25 with width 0.5 covers 0.25 to 0.75 inclusive. Disabled widgets are
  // hit as well, which lets them show tooltips.
  return x >= myX && y >= myY && x <= myX + GetWidth() && y <= myY + GetHeight();
}

void KG_Widget::Refresh()
{
}

bool KG_Widget::OnEscape(KG_Manager*)
{
  return false;
}

bool KG_Widget::OnEnter(KG_Manager*)
{
  return false;
}

void KG_Widget::OnGuiActivated()
{
}

void KG_Widget::OnGuiDeactivated()
{
}

void KG_Widget::SetTextColor(uint32_t)
{
}

uint32_t KG_Widget::GetTextColor() const
{
  return 0;
}

void KG_Widget::SetFocus(bool)
{
}

void KG_Widget::Notify(const char* aName, KG_Gui* aGui, int anId)
{
  if (ourWidgetCallback)
    ourWidgetCallback(aName, aGui, anId);
}

void KG_Widget::HandleInput(KG_Event* anEvent)
{
  KI_Input* locInput = KI_Input::GetInstance();
  if (locInput)
  {
    for (const KC_LocChar* c = locInput->myTypedText.GetString(); *c; ++c)
    {
      // Character 9 is the tab; one is enough, so the scan stops there.
      if (*c == 9)
      {
        anEvent->myFlags |= KG_EVENT_TAB;
        break;
      }
    }
  }
  if (!myHoveredFlag)
  {
    // Set before the callback runs, so hovering is announced once, until OnCursorLeave clears the
    // flag, even if the callback leads back here.
    myHoveredFlag = true;
    Notify("OnWidgetGainedFocus", GetGui(), myId);
  }
}

void KG_Widget::UpdateFocused(KG_Event*)
{
}

void KG_Widget::OnCursorLeave(KG_Event*)
{
  if (myHoveredFlag)
  {
    myHoveredFlag = false;
    Notify("OnWidgetLostFocus", GetGui(), myId);
  }
}

uint32_t KG_Widget::ApplyAlpha(uint32_t aColor) const
{
  // Every alpha byte comes back unchanged at full opacity.
  if (myAlpha == 1.0f)
    return aColor;
  // Scales the top byte and leaves the colour alone, cutting off the fraction: 0xFFFFFFFF at
  // opacity 0.5 gives 127.5 and becomes 0x7FFFFFFF.
  const float locAlpha = float(aColor >> 24) * (1.0f / 255.0f) * myAlpha * 255.0f;
  const uint32_t locByte = locAlpha <= 0.0f ? 0u : (locAlpha >= 255.0f ? 255u : uint32_t(locAlpha));
  return (aColor & 0x00FFFFFFu) | (locByte << 24);
}

void KG_Widget::Draw()
{
  DrawPlain();
}

void KG_Widget::DrawAt(const KG_WidgetPlacement& aPlacement)
{
  if (!GetGui() || myStatus == WIDGETSTATUS_HIDDEN)
    return;
  // Draw reads the widget's own fields, so the placement is swapped in for the call and the old
  // values are put back afterwards. The placement's alpha replaces myAlpha and is not multiplied
  // with it.
  const KG_WidgetPlacement locOld = {myX, myY, myWidth, myHeight, myAlpha};
  myX = aPlacement.myX;
  myY = aPlacement.myY;
  myWidth = aPlacement.myWidth;
  myHeight = aPlacement.myHeight;
  myAlpha = locClamp01(aPlacement.myAlpha);
  Draw();
  myX = locOld.myX;
  myY = locOld.myY;
  myWidth = locOld.myWidth;
  myHeight = locOld.myHeight;
  myAlpha = locOld.myAlpha;
}

void KG_Widget::DrawAnimated()
{
  if (GetGui())
    DrawAnimatedOnPage();
}

// Unlike DrawAt, this leaves the widget at the animation's base key, not at the values it had
// before. The base must therefore hold the resting rectangle and alpha before the first call, and
// a position set in between is lost unless the base is changed too.
void KG_Widget::DrawAtAnimation()
{
  const KG_AnimationKey& c = myAnimation.myCurrent;
  myX = c.myX;
  myY = c.myY;
  myWidth = c.myWidth;
  myHeight = c.myHeight;
  myAlpha = locClamp01(c.myAlpha);
  Draw();
  const KG_AnimationKey& b = myAnimation.myBase;
  myX = b.myX;
  myY = b.myY;
  myWidth = b.myWidth;
  myHeight = b.myHeight;
  myAlpha = locClamp01(b.myAlpha);
}

void KG_Widget::DrawContextMenu()
{
  if (myContextMenu.IsFilled())
    myContextMenu.Draw();
}

// Hover flag and tooltips come before the input check, so disabled widgets and blocked input still
// get them. Only an enabled, unblocked widget goes on to HandleInput.
void KG_Widget::HandleCursor(KG_Event* anEvent)
{
  if (myStatus == WIDGETSTATUS_HIDDEN)
    return;
  KC_ASSERT_TEXT(anEvent->myDevice != nullptr, "device != 0");
  KG_Device* locDevice = anEvent->myDevice;
  if (!locDevice)
    return;
  myContextMenu.ResetContext();
  anEvent->myFlags |= KG_EVENT_HOVER;
  // A widget without a tooltip must hide it actively, or the text of the one under the cursor
  // before could stay up.
  if (!myToolTip.IsEmpty())
    locDevice->ShowToolTip(myToolTip.GetString());
  else
    locDevice->HideToolTip();
  if (!myToolTipRef.IsEmpty())
  {
    KG_InfoTip* locInfo = locDevice->GetInfoTip();
    if (locInfo)
      locInfo->SetReference(myToolTipRef.GetString());
  }
  if (!anEvent->myInputBlockedFlag && myStatus != WIDGETSTATUS_DISABLED)
  {
    anEvent->myWidgetId = myId;
    HandleInput(anEvent);
  }
  else if (myReportHoverFlag && (anEvent->myFlags & KG_EVENT_HOVER))
  {
    // Assigned, not or-ed: a widget that takes no input reports nothing but the hover and its id.
    anEvent->myFlags = KG_EVENT_HOVER;
    anEvent->myWidgetId = myId;
  }
}

void KG_Widget::CursorLeave(KG_Event* anEvent)
{
  // Disabled widgets still pass this on, so one that was disabled under the cursor loses its
  // hovered state.
  if (myStatus != WIDGETSTATUS_HIDDEN)
    OnCursorLeave(anEvent);
}

void KG_Widget::HandleFocusInput(KG_Event* anEvent)
{
  if (myStatus == WIDGETSTATUS_HIDDEN || myStatus == WIDGETSTATUS_DISABLED)
    return;
  if (!anEvent->myInputBlockedFlag)
  {
    anEvent->myWidgetId = myId;
    UpdateFocused(anEvent);
  }
}

// Stores the lookup result as it is, without the fallback to index 0 that Init gets from
// PrefabNameToIndex.
void KG_Widget::SetPrefab(const char* aName)
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  myPrefab = locDrawer ? locDrawer->GetPrefabIndex(aName) : -1;
}

void KG_Widget::SetPosition(float anX, float aY)
{
  myX = anX;
  myY = aY;
}

void KG_Widget::SetPositionDesign(float anX, float aY)
{
  myX = anX / DESIGN_WIDTH;
  myY = aY / DESIGN_HEIGHT;
}

// Has no lower limit, unlike SetRectDesign, so zero stays zero.
void KG_Widget::SetSizeDesign(float aWidth, float aHeight)
{
  myWidth = aWidth / DESIGN_WIDTH;
  myHeight = aHeight / DESIGN_HEIGHT;
}

// Never returns -1: an unknown name or a missing drawer is logged and gives index 0, so callers
// can't tell that from a real index 0. FontNameToIndex works the same way.
int KG_Widget::PrefabNameToIndex(const char* aName)
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  const int locIndex = locDrawer ? locDrawer->GetPrefabIndex(aName) : -1;
  if (locIndex == -1)
  {
    KC_DEBUG("KG_Widget::PrefabNameToIndex(): failed to get prefab for id '%s'", aName ? aName : "");
    return 0;
  }
  return locIndex;
}

int KG_Widget::FontNameToIndex(const char* aName)
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  const int locIndex = locDrawer ? locDrawer->GetFontIndex(aName) : -1;
  if (locIndex == -1)
  {
    KC_DEBUG("KG_Widget::FontNameToIndex(): failed to get font for id '%s'", aName ? aName : "");
    return 0;
  }
  return locIndex;
}

KG_Gui* KG_Widget::GetGui() const
{
  // The walk ends at the topmost node. The IsGui test has to come before the cast, because the
  // root of a detached tree is some other node.
  const KG_Node* locNode = this;
  while (locNode->GetParent())
    locNode = locNode->GetParent();
  return locNode->IsGui() ? const_cast<KG_Gui*>(static_cast<const KG_Gui*>(locNode)) : nullptr;
}

bool KG_Widget::IsOnGui(int aGuiId) const
{
  const KG_Gui* locGui = GetGui();
  return locGui && locGui->GetId() == aGuiId;
}

// The result points into the manager, which keeps ownership; it is null for a widget without a
// page or manager.
KG_GuiSounds* KG_Widget::GetSounds() const
{
  KG_Gui* locGui = GetGui();
  return locGui && locGui->GetManager() ? &locGui->GetManager()->GetSounds() : nullptr;
}
