/*
 * Keeps a checked flag and a separate interaction state, and draws the face from both. HandleInput
 * sets the state from the button flags and flips the value only when a release ends a press that
 * began on this box. Draw previews the flipped value while the box is held, then adds the bitmap
 * and the centred rows on top. The rows need a font, which Init takes from the description and
 * CreateWithParameters leaves unset.
 */
#include "kg_checkbox.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kg_button.h"
#include "kg_device.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_guidrawer.h"
#include "kg_guisounds.h"

// myState is 0 when the cursor is away, 1 while the box is held and 2 while the cursor is over it.
KG_CheckBox::KG_CheckBox(KG_Gui* aGui, int anId)
  : KG_Widget(aGui, anId), myState(0), myCheckedFlag(false), myCheckedPrefab(-1), myUncheckedPrefab(-1), myFont(-1),
    myRows(1, 4), myStateTintFlag(false)
{
}

KG_CheckBox::~KG_CheckBox() = default;

KG_CheckBox* KG_CheckBox::Create(const KG_WidgetDescription& aDescription)
{
  KG_CheckBox* locBox = new KG_CheckBox(aDescription.myParent, aDescription.myId);
  if (!locBox->Init(aDescription))
  {
    delete locBox;
    return nullptr;
  }
  return locBox;
}

// The initial value is stored directly, so no change is reported for it.
bool KG_CheckBox::Init(const KG_WidgetDescription& d)
{
  if (!KG_Widget::Init(d))
  {
    KC_DEBUG("ZAR_CheckBox::Init(): failed to init baseclass KG_Widget");
    return false;
  }
  SetPrefab(d.myCheckedPrefab.GetString(), d.myUncheckedPrefab.GetString());
  myFont = FontNameToIndex(d.myFont.GetString());
  if (!d.myText.IsEmpty())
    SetText(d.myText.GetString());
  myCheckedFlag = d.myCheckedFlag;
  return true;
}

// myFont stays -1 on this path, so rows added later stay invisible until SetFont is called.
bool KG_CheckBox::CreateWithParameters(KG_Gui*, int, float anX, float aY, float aWidth, float aHeight,
                                       const char* aCheckedPrefab, const char* anUncheckedPrefab,
                                       bool anIgnoreEventsFlag, const KC_LocChar* aToolTip, const char* aToolTipRef)
{
  if (!KG_Widget::Init(anX, aY, aWidth, aHeight, anIgnoreEventsFlag, aToolTip, aToolTipRef, anUncheckedPrefab, false))
    return false;
  SetPrefab(aCheckedPrefab, anUncheckedPrefab);
  return true;
}

void KG_CheckBox::SetPrefab(const char* aChecked, const char* anUnchecked)
{
  myCheckedPrefab = PrefabNameToIndex(aChecked);
  myUncheckedPrefab = PrefabNameToIndex(anUnchecked);
}

void KG_CheckBox::SetText(const KC_LocChar* aText)
{
  myRows.RemoveAll();
  myRows.Add(KC_Str<KC_LocChar>(aText));
}

void KG_CheckBox::SetRowCount(int aCount)
{
  myRows.RemoveAll();
  for (int i = 0; i < aCount; ++i)
    myRows.Add(KC_Str<KC_LocChar>());
}

bool KG_CheckBox::SetRowText(int anIndex, const KC_LocChar* aText)
{
  if (anIndex < 0 || anIndex >= myRows.Count())
    return false;
  myRows[anIndex] = aText;
  return true;
}

// The rows are drawn centred, so the extra 0.025 leaves 0.0125 free on either side of the widest
// one.
void KG_CheckBox::FitWidthToText()
{
  myWidth = KG_WidestRow(myFont, myRows) + 0.025f;
}

// The flags are tested in order of priority: pressed, released, then merely down. VALUE_CHANGED is
// raised on the press too, when IsChecked still returns the old value; the new one is there only
// after the release.
void KG_CheckBox::HandleInput(KG_Event* anEvent)
{
  KG_Widget::HandleInput(anEvent);
  KC_ASSERT_TEXT(anEvent->myDevice != nullptr, "device != 0");
  if (anEvent->myFlags & KG_EVENT_BUTTON_PRESSED)
  {
    anEvent->myFlags |= KG_EVENT_VALUE_CHANGED;
    myState = 1;
    if (KG_GuiSounds* locSounds = GetSounds())
      locSounds->PlayPress();
  }
  else if (anEvent->myFlags & KG_EVENT_BUTTON_RELEASED)
  {
    myState = 2;
    // A release whose press started on another widget only marks the cursor as over the box and
    // leaves the value alone.
    if (anEvent->myPressedWidget == this)
    {
      myCheckedFlag = !myCheckedFlag;
      anEvent->myFlags |= KG_EVENT_VALUE_CHANGED;
    }
  }
  else if ((anEvent->myFlags & KG_EVENT_BUTTON_DOWN) && anEvent->myPressedWidget == this)
    myState = 1;
  else
    myState = 2;
  if (anEvent->myDevice && anEvent->myDevice->WasButtonPressed(0))
    anEvent->myCapturedWidget = this;
}

// Leaving ends the preview but not the press: coming back with the button still down sets the
// state to 1 again, as long as this box is still the pressed widget.
void KG_CheckBox::OnCursorLeave(KG_Event* anEvent)
{
  KG_Widget::OnCursorLeave(anEvent);
  myState = 0;
}

void KG_CheckBox::Draw()
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || myStatus == WIDGETSTATUS_HIDDEN)
    return;
  const float locRect[4] = {myX, myY, myX + myWidth, myY + myHeight};
  // While held, the face shows the value the release will give.
  const bool locHeld = myState == 1;
  // The comparison works as an exclusive or: unchecked and held gives the checked face, checked
  // and held the unchecked one, and when not held the face matches the value.
  const int locFace = myCheckedFlag != locHeld ? myCheckedPrefab : myUncheckedPrefab;
  uint32_t locColor = myColor;
  // With neither a bitmap nor state tinting, only the disabled status changes the colour, limiting
  // alpha to the top bit: 0xFFFFFFFF becomes 0x80FFFFFF.
  if (myBitmap == -1 && !myStateTintFlag)
  {
    if (myStatus == WIDGETSTATUS_DISABLED)
      locColor &= 0x80FFFFFFu;
  }
  else if (myState == 1)
    locColor &= 0xFF707070u;
  else if (myState == 2)
    locColor &= 0xFF999999u;
  if (locFace >= 0)
    locDrawer->DrawPrefab(uint32_t(locFace), locRect, ApplyAlpha(locColor), false);
  if (myBitmap != -1)
    locDrawer->DrawBitmap(uint32_t(myBitmap), locRect, ApplyAlpha(0xFFFFFFFFu), false, 0.0f);
  if (myFont < 0 || myFont >= locDrawer->GetFontCount())
    return;
  const float f = locDrawer->GetFontHeight(uint32_t(myFont));
  const float n = float(myRows.Count());
  const uint32_t locText = myStatus == WIDGETSTATUS_DISABLED ? 0xA0000000u : 0u;
  // Blank rows are skipped but still counted in n, so the other rows keep their places.
  for (int i = 0; i < myRows.Count(); ++i)
  {
    const KC_Str<KC_LocChar>& r = myRows[i];
    if (r.IsEmpty())
      continue;
    const float w = locDrawer->GetTextWidth(uint32_t(myFont), r.GetString(), r.GetLength());
    const float locAt[4] = {myX + (myWidth - w) * 0.5f, myY + f * float(i) + (myHeight - f * n) * 0.5f,
                            myX + myWidth, myY + myHeight};
    locDrawer->DrawText(myFont, locAt, r.GetString(), locRect, locText, myAlpha, false, false);
  }
}
