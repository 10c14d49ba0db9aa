/*
 * Sets a button up from a description or loose parameters, then runs it from input events and draw
 * calls. HandleInput, OnCursorLeave and SetStatus move myState; a press also notifies the page,
 * plays a sound and may close the current page and open another, while OnEscape does the page part
 * alone. Draw combines status, selection and myState into one face, picture and tint, and DrawRows
 * puts the text on top. The prefab and bitmap tables are indexed by the STATE_ values, whose order
 * (up, down, inside) differs from the argument order of the setters.
 */
#include "kg_button.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_device.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_guisounds.h"
#include "kg_locstring.h"
#include "kg_manager.h"

namespace
{
  // Text offsets of 0 mean the default distance from the aligned edge.
  int locOffsetX(int anX)
  {
    return anX == 0 ? 10 : anX;
  }

  // A page is addressed by the hash of its name. An empty name is mapped to KG_NOTAGUI before
  // hashing, because HandleInput and OnEscape test for that value to decide whether there is a
  // page to open.
  int locTargetId(const KC_String& aName)
  {
    return aName.IsEmpty() ? KG_NOTAGUI : int(KC_Adler32Hash(aName.GetString()));
  }
}

// Returns 0 without a drawer, without a font (negative index) or without rows, so callers that add
// a margin still get a usable width.
float KG_WidestRow(int aFont, const KC_GrowingArray<KC_Str<KC_LocChar>>& someRows)
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || aFont < 0)
    return 0.0f;
  float locWidest = 0.0f;
  for (int i = 0; i < someRows.Count(); ++i)
  {
    const float w = locDrawer->GetTextWidth(uint32_t(aFont), someRows[i].GetString(), someRows[i].GetLength());
    if (w > locWidest)
      locWidest = w;
  }
  return locWidest;
}

// -1 means no prefab, bitmap or font, since 0 is a valid index. The default disabled tint is
// applied with a bitwise AND, so it clears the top bit of each colour channel: 0xFF becomes 0x7F,
// but 0x40 stays 0x40.
KG_Button::KG_Button(KG_Gui* aGui, int anId)
  : KG_Widget(aGui, anId), myTextColor(0), myPrefabs{-1, -1, -1, -1}, myBitmaps{-1, -1, -1, -1}, myFont(-1),
    myTextOffsetX(10), myTextOffsetY(0), myRows(1, 4), myStateTintFlag(false), myDisabledTint(0xFF7F7F7Fu),
    mySoundFlag(true), myState(STATE_UP), myHAlign(HALIGN_CENTER), myVAlign(VALIGN_CENTER), mySelectedFlag(false),
    myTargetGuiId(KG_NOTAGUI), myCloseGuiFlag(false), myFramedBitmapFlag(false), myPressedTextOffsetX(0.0f),
    myPressedTextOffsetY(0.0f)
{
}

KG_Button::~KG_Button() = default;

// Construction cannot report failure, so the work that can fail sits in Init. A button whose Init
// fails is deleted here, and the caller gets either an initialised button or null.
KG_Button* KG_Button::Create(const KG_WidgetDescription& aDescription)
{
  KG_Button* locButton = new KG_Button(aDescription.myParent, aDescription.myId);
  if (!locButton->Init(aDescription))
  {
    delete locButton;
    return nullptr;
  }
  return locButton;
}

// Alignment words are compared without regard to case, and an unknown or empty word falls back to
// left and top. CreateWithParameters falls back to centre on both axes instead, so the same
// missing word gives different layouts on the two paths.
bool KG_Button::Init(const KG_WidgetDescription& d)
{
  if (!KG_Widget::Init(d))
  {
    KC_DEBUG("KG_Button::Init(): failed to init baseclass KG_Widget");
    return false;
  }
  SetPrefab(d.myUpPrefab.GetString(), d.myInsidePrefab.GetString(), d.myDownPrefab.GetString());
  myFont = FontNameToIndex(d.myFont.GetString());
  if (!d.myText.IsEmpty())
    SetText(d.myText.GetString());
  const char* h = d.myHAlign.GetString();
  myHAlign = KC_StrCmpNoCase(h, "CENTER") == 0 ? HALIGN_CENTER
                                               : (KC_StrCmpNoCase(h, "RIGHT") == 0 ? HALIGN_RIGHT : HALIGN_LEFT);
  const char* v = d.myVAlign.GetString();
  if (KC_StrCmpNoCase(v, "CENTER") == 0 || KC_StrCmpNoCase(v, "MIDDLE") == 0)
    myVAlign = VALIGN_CENTER;
  else
    myVAlign = KC_StrCmpNoCase(v, "BOTTOM") == 0 ? VALIGN_BOTTOM : VALIGN_TOP;
  myTargetGuiId = locTargetId(d.myTargetGui);
  myTextOffsetX = locOffsetX(d.myTextOffset);
  myTextOffsetY = d.myTextOffsetY;
  myCloseGuiFlag = d.myCloseGuiOnClickFlag;
  myHandleEscapeFlag = d.myHandleEscapeFlag;
  myHandleEnterFlag = d.myHandleEscapeFlag;
  return true;
}

// The page and id arguments are unused, as the constructor has already taken them. Null alignment
// strings are allowed and count as centre. Text offsets keep their constructor values, 10 and 0.
bool KG_Button::CreateWithParameters(KG_Gui*, int, float anX, float aY, float aWidth, float aHeight,
                                     const char* aFontName, const char* anHAlign, const char* aVAlign,
                                     const char* anUpPrefab, const char* anInsidePrefab, const char* aDownPrefab,
                                     bool anIgnoreEventsFlag, const KC_LocChar* aToolTip, const char* aToolTipRef)
{
  if (!KG_Widget::Init(anX, aY, aWidth, aHeight, anIgnoreEventsFlag, aToolTip, aToolTipRef, anUpPrefab, false))
    return false;
  SetPrefab(anUpPrefab, anInsidePrefab, aDownPrefab);
  // Without a font name the button draws no text (the scroll parts).
  myFont = aFontName ? FontNameToIndex(aFontName) : -1;
  const char* h = anHAlign ? anHAlign : "";
  myHAlign = KC_StrCmpNoCase(h, "LEFT") == 0 ? HALIGN_LEFT
                                             : (KC_StrCmpNoCase(h, "RIGHT") == 0 ? HALIGN_RIGHT : HALIGN_CENTER);
  const char* v = aVAlign ? aVAlign : "";
  myVAlign = KC_StrCmpNoCase(v, "TOP") == 0 ? VALIGN_TOP
                                            : (KC_StrCmpNoCase(v, "BOTTOM") == 0 ? VALIGN_BOTTOM : VALIGN_CENTER);
  return true;
}

// Only the base class values and the text offsets are applied again; prefabs, font, text and
// alignment stay as Init left them.
bool KG_Button::ApplyDescription(const KG_WidgetDescription& d)
{
  KG_Widget::ApplyDescription(d);
  SetTextOffset(d.myTextOffset, d.myTextOffsetY);
  return true;
}

// The disabled slot is left alone. It stays -1 until SetPrefabIndex(STATE_DISABLED, ...) fills it,
// and Draw dims the normal face for as long as it is -1.
void KG_Button::SetPrefab(const char* anUp, const char* anInside, const char* aDown)
{
  myPrefabs[STATE_UP] = PrefabNameToIndex(anUp);
  myPrefabs[STATE_INSIDE] = PrefabNameToIndex(anInside);
  myPrefabs[STATE_DOWN] = PrefabNameToIndex(aDown);
}

// An empty path is no error: the state borrows the up bitmap. A path that fails to load leaves -1
// in its own slot and makes the result false, but the remaining states are still processed.
// Without a drawer, each non-empty path counts as failed.
bool KG_Button::SetBitmaps(const char* anUp, const char* anInside, const char* aDown, const char* aDisabled)
{
  myFramedBitmapFlag = false;
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  // Both tables are in STATE_ order, so down comes before inside here, unlike in the argument
  // list.
  const char* const locPaths[4] = {anUp, aDown, anInside, aDisabled};
  const char* const locNames[4] = {"up", "down", "inside", "disabled"};
  // Up first: the empty others take its bitmap.
  const int locOrder[4] = {STATE_UP, STATE_INSIDE, STATE_DOWN, STATE_DISABLED};
  bool locResult = true;
  for (int s : locOrder)
  {
    const char* p = locPaths[s];
    if (!p || !p[0])
    {
      myBitmaps[s] = s == STATE_UP ? -1 : myBitmaps[STATE_UP];
      continue;
    }
    myBitmaps[s] = locDrawer ? locDrawer->AddBitmap(p) : -1;
    if (myBitmaps[s] == -1)
    {
      KC_DEBUG("Failed to get %s bitmap for id '%s'", locNames[s], p);
      locResult = false;
    }
  }
  return locResult;
}

bool KG_Button::SetBitmap(const char* aPath)
{
  return SetBitmap(aPath, false);
}

// Only the up slot receives the new bitmap. States whose slot is -1 still show it, because Draw
// falls back to myBitmap, but slots filled earlier by SetBitmaps keep their own pictures.
bool KG_Button::SetBitmap(const char* aPath, bool aFramedFlag)
{
  myFramedBitmapFlag = aFramedFlag;
  const bool locResult = KG_Widget::SetBitmap(aPath);
  myBitmaps[STATE_UP] = myBitmap;
  return locResult;
}

void KG_Button::ClearBitmap()
{
  KG_Widget::ClearBitmap();
  for (int& b : myBitmaps)
    b = -1;
}

// Resetting to up keeps a button that is disabled or hidden under the cursor from coming back with
// its inside face.
void KG_Button::SetStatus(int aStatus)
{
  KG_Widget::SetStatus(aStatus);
  if (aStatus != WIDGETSTATUS_ENABLED)
    myState = STATE_UP;
}

void KG_Button::SetText(const KC_LocChar* aText)
{
  myRows.RemoveAll();
  myRows.Add(KC_Str<KC_LocChar>(aText));
}

// Drops the old texts and leaves aCount blank rows for SetRowText to fill; zero or less leaves
// none. Blank rows draw nothing but still take up a line in DrawRows.
void KG_Button::SetRowCount(int aCount)
{
  myRows.RemoveAll();
  for (int i = 0; i < aCount; ++i)
    myRows.Add(KC_Str<KC_LocChar>());
}

bool KG_Button::SetRowText(int anIndex, const KC_LocChar* aText)
{
  if (anIndex < 0 || anIndex >= myRows.Count())
    return false;
  myRows[anIndex] = aText;
  return true;
}

const KC_LocChar* KG_Button::GetText() const
{
  static const KC_LocChar locEmpty[1] = {0};
  return myRows.Count() > 0 ? myRows[0].GetString() : locEmpty;
}

// Adds a margin of 12, converted by ToRelativeX, on each side of the widest row. Call it after the
// font and the rows are set; without a font the width shrinks to the two margins.
void KG_Button::FitWidthToText()
{
  myWidth = KG_WidestRow(myFont, myRows) + 2.0f * KG_GuiDrawer::ToRelativeX(12.0f);
}

// An x offset of 0 selects the default of 10, while a y offset of 0 really means 0.
void KG_Button::SetTextOffset(int anX, int aY)
{
  myTextOffsetX = locOffsetX(anX);
  myTextOffsetY = aY;
}

void KG_Button::SetPressedTextOffset(float anX, float aY)
{
  myPressedTextOffsetX = anX;
  myPressedTextOffsetY = aY;
}

void KG_Button::SetPrefabIndex(int anIndex, int aPrefab)
{
  if (anIndex >= 0 && anIndex < 4)
    myPrefabs[anIndex] = aPrefab;
}

int KG_Button::GetPrefabIndex(int anIndex) const
{
  return anIndex >= 0 && anIndex < 4 ? myPrefabs[anIndex] : -1;
}

int KG_Button::GetBitmapIndex(int anIndex) const
{
  return anIndex >= 0 && anIndex < 4 ? myBitmaps[anIndex] : -1;
}

// Any event handled here leaves the button in STATE_INSIDE, press included. The down face
// therefore comes from mySelectedFlag or from a SetState call.
void KG_Button::HandleInput(KG_Event* anEvent)
{
  KG_Widget::HandleInput(anEvent);
  if (anEvent->myFlags & KG_EVENT_BUTTON_PRESSED)
  {
    anEvent->myFlags |= KG_EVENT_VALUE_CHANGED;
    // The page is notified before it may be closed or replaced, and the close is requested before
    // the target page is opened. OnEscape keeps the same close-then-open order.
    Notify("OnButtonPressed", GetGui(), myId);
    KG_GuiSounds* locSounds = GetSounds();
    if (mySoundFlag && locSounds)
      locSounds->PlayPress();
    if (myCloseGuiFlag)
      anEvent->DeactivateCurrentGui();
    if (myTargetGuiId != KG_NOTAGUI)
      anEvent->ActivateGui(myTargetGuiId);
    myState = STATE_INSIDE;
  }
  else
  {
    myState = STATE_INSIDE;
    // A release counts only if the press began on this button and the cursor is still over it, so
    // pressing, dragging off and letting go notifies nothing.
    if ((anEvent->myFlags & KG_EVENT_BUTTON_RELEASED) && anEvent->myPressedWidget == this &&
        HitTest(anEvent->myDevice))
      Notify("OnButtonReleased", GetGui(), myId);
  }
  if (anEvent->myDevice && anEvent->myDevice->WasButtonPressed(0))
    anEvent->myCapturedWidget = this;
}

void KG_Button::OnCursorLeave(KG_Event* anEvent)
{
  KG_Widget::OnCursorLeave(anEvent);
  myState = STATE_UP;
}

// Does what a click would do to the pages, without the notification or the sound. False means
// nothing was done: the button is not enabled, or it neither closes a page nor names a target.
bool KG_Button::OnEscape(KG_Manager* aManager)
{
  if (myStatus != WIDGETSTATUS_ENABLED || !aManager)
    return false;
  KG_Event locEvent(aManager, nullptr);
  bool locActed = false;
  if (myCloseGuiFlag && GetGui())
  {
    // This event does not come from input handling, so the page to close has to be named before
    // DeactivateCurrentGui.
    locEvent.SetCurrentGuiId(GetGui()->GetId());
    locEvent.DeactivateCurrentGui();
    locActed = true;
  }
  if (myTargetGuiId != KG_NOTAGUI)
  {
    locEvent.ActivateGui(myTargetGuiId);
    locActed = true;
  }
  return locActed;
}

void KG_Button::Draw()
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || myStatus == WIDGETSTATUS_HIDDEN)
    return;
  float locRect[4] = {myX, myY, myX + myWidth, myY + myHeight};
  uint32_t locColor = myColor;
  int locPrefab = -1;
  int locBitmap = -1;
  bool locDrawPrefab = true;
  // Without a disabled prefab, the current state's face is dimmed by the mask and drawn together
  // with any picture. myState indexes the table directly here, so it must be 0 to 3.
  if (myStatus == WIDGETSTATUS_DISABLED && myPrefabs[STATE_DISABLED] == -1)
  {
    locColor = myDisabledTint & myColor;
    locPrefab = myPrefabs[myState];
    locBitmap = myBitmaps[STATE_DISABLED] != -1 ? myBitmaps[STATE_DISABLED] : myBitmap;
  }
  else
  {
    // A disabled button with a disabled face shows that face.
    const int locState =
      myStatus == WIDGETSTATUS_DISABLED ? int(STATE_DISABLED) : (mySelectedFlag ? int(STATE_DOWN) : myState);
    if (myStateTintFlag)
    {
      // Indexed by state and combined by bitwise AND, not multiplied. White under the down mask
      // gives 0xFF707070, but 0xFF808080 gives 0xFF000000, because 0x80 and 0x70 share no bits.
      static const uint32_t locTints[4] = {0xFFAAAAAAu, 0xFF707070u, 0xFF999999u, 0xFFFFFFFFu};
      locColor &= locTints[locState];
    }
    locBitmap = myBitmaps[locState] != -1 ? myBitmaps[locState] : myBitmap;
    locPrefab = myPrefabs[locState];
    // A picture replaces the prefab unless it is framed; a framed picture needs the prefab drawn
    // first, underneath.
    locDrawPrefab = locBitmap == -1 || myFramedBitmapFlag;
  }
  // A button without a face, a picture or text queues nothing.
  if (!(locDrawPrefab && locPrefab >= 0) && locBitmap == -1 && myRows.Count() == 0)
    return;
  const uint32_t locDrawColor = ApplyAlpha(locColor);
  if (locDrawPrefab && locPrefab >= 0)
    locDrawer->DrawPrefab(uint32_t(locPrefab), locRect, locDrawColor, false);
  if (locBitmap != -1)
  {
    float locBitmapRect[4] = {locRect[0], locRect[1], locRect[2], locRect[3]};
    // Shrinks the picture by the size of part 0 at the left and top and part 3 at the right and
    // bottom. With both parts 8 by 8, a 100 by 40 button leaves 84 by 24. The up prefab is
    // measured whatever the state, so the picture does not move when the face changes.
    if (myFramedBitmapFlag && myPrefabs[STATE_UP] >= 0)
    {
      float w0, h0, w3, h3;
      locDrawer->GetPrefabPartSize(uint32_t(myPrefabs[STATE_UP]), 0, w0, h0);
      locDrawer->GetPrefabPartSize(uint32_t(myPrefabs[STATE_UP]), 3, w3, h3);
      locBitmapRect[0] += KG_GuiDrawer::ToRelativeX(w0);
      locBitmapRect[1] += KG_GuiDrawer::ToRelativeY(h0);
      locBitmapRect[2] -= KG_GuiDrawer::ToRelativeX(w3);
      locBitmapRect[3] -= KG_GuiDrawer::ToRelativeY(h3);
    }
    locDrawer->DrawBitmap(uint32_t(locBitmap), locBitmapRect, locDrawColor, false, 0.0f);
  }
  // Disabled text keeps its colour but has its alpha replaced: 0xFF123456 becomes 0xA0123456. The
  // widget's alpha is not applied here, since DrawRows passes myAlpha to DrawText separately.
  const uint32_t locText =
    myStatus == WIDGETSTATUS_DISABLED ? ((myTextColor & 0x00FFFFFFu) | 0xA0000000u) : myTextColor;
  DrawRows(locText);
}

// Unlike Draw, this ignores selection and the per-state bitmaps, and always puts myBitmap over the
// prefab. When enabled, the state mask darkens only the bitmap. A state out of range uses the up
// entry, and aDrawer must not be null.
void KG_Button::DrawPictureFace(KG_GuiDrawer* aDrawer, const float (&aRect)[4]) const
{
  static const uint32_t locDisabledMask = 0xAAEEEEEEu;
  static const uint32_t locStateMasks[3] = {0xFFFFFFFFu, 0xFF707070u, 0xFF999999u};
  const int locPrefab = myPrefabs[myState >= 0 && myState < 4 ? myState : 0];
  if (myStatus == WIDGETSTATUS_DISABLED)
  {
    const uint32_t c = myColor & locDisabledMask;
    if (locPrefab >= 0)
      aDrawer->DrawPrefab(uint32_t(locPrefab), aRect, c, false);
    if (myBitmap >= 0)
      aDrawer->DrawBitmap(uint32_t(myBitmap), aRect, c, false, 0.0f);
  }
  else
  {
    if (locPrefab >= 0)
      aDrawer->DrawPrefab(uint32_t(locPrefab), aRect, myColor, false);
    if (myBitmap >= 0)
      aDrawer->DrawBitmap(uint32_t(myBitmap), aRect, myColor & locStateMasks[myState >= 0 && myState < 3 ? myState : 0],
                          false, 0.0f);
  }
}

// Draws nothing unless the font index is one the drawer has.
void KG_Button::DrawRows(uint32_t aColor)
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || myRows.Count() == 0 || myFont < 0 || myFont >= locDrawer->GetFontCount())
    return;
  const float f = locDrawer->GetFontHeight(uint32_t(myFont));
  const float n = float(myRows.Count());
  const float ox = float(myTextOffsetX) / DESIGN_WIDTH;
  const float oy = float(myTextOffsetY) / DESIGN_HEIGHT;
  const float locClip[4] = {myX, myY, myX + myWidth, myY + myHeight};
  // The block is aligned by the count of all rows, blank ones included. With three rows of height
  // 0.02 in a button 0.1 high, centring starts the first at 0.02 below the top and the second at
  // 0.04.
  for (int m = 0; m < myRows.Count(); ++m)
  {
    const KC_Str<KC_LocChar>& r = myRows[m];
    if (r.IsEmpty())
      continue;
    const float w = locDrawer->GetTextWidth(uint32_t(myFont), r.GetString(), r.GetLength());
    float x;
    // The x offset pushes text inward from the aligned edge: the default 10 plus the fixed 4 gives
    // 14 design pixels on either side. Centred text ignores it. The y offset moves bottom-aligned
    // text up and other text down.
    if (myHAlign == HALIGN_LEFT)
      x = myX + 4.0f / DESIGN_WIDTH + ox;
    else if (myHAlign == HALIGN_RIGHT)
      x = myX - 4.0f / DESIGN_WIDTH + (myWidth - w) - ox;
    else
      x = myX + (myWidth - w) * 0.5f;
    float y;
    if (myVAlign == VALIGN_TOP)
      y = myY + f * float(m) + KG_GuiDrawer::ToRelativeY(5.0f) + oy;
    else if (myVAlign == VALIGN_BOTTOM)
      y = myY + f * float(m) + (myHeight - f * n) - KG_GuiDrawer::ToRelativeY(5.0f) - oy;
    else
      y = myY + f * float(m) + (myHeight - f * n) * 0.5f + oy;
    // The shift follows myState alone, so a selected button shows the down face without moving its
    // text. It is added directly to the position and so uses the same units as myX and myY.
    if (myState == STATE_DOWN)
    {
      x += myPressedTextOffsetX;
      y += myPressedTextOffsetY;
    }
    const float locAt[4] = {x, y, myX + myWidth, myY + myHeight};
    locDrawer->DrawText(myFont, locAt, r.GetString(), locClip, aColor, myAlpha, false, false);
  }
}
