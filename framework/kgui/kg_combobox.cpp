/*
 * Joins a text input, a button and a drop-down list into one widget and owns all three. The style
 * decides whether the input or the button is the closed part that is drawn and clicked, while the
 * list stays hidden until Toggle shows it. Choosing a row copies its text into both closed parts
 * and records its index in mySelectedIndex, which outlives the list's own selection. Events from
 * the parts are reported under the combo box's id, and the open list is drawn later, through the
 * page's deferred drawing.
 */
#include "kg_combobox.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_device.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_textinput.h"
#include "kg_textlist.h"

#include <cstring>

namespace
{
  constexpr float MARGIN = 5.0f / 768.0f;
}

// The parts are null until Init creates them, which is why so many methods test for them.
KG_ComboBox::KG_ComboBox(KG_Gui* aGui, int anId)
  : KG_Widget(aGui, anId), myTextInput(nullptr), myButton(nullptr), myList(nullptr), myStyle(STYLE_BUTTON),
    myMaxListHeight(0.0f), mySelectedIndex(-1)
{
  myCaptureFlag = true;
}

// Also cleans up after a failed Init, when some parts may still be null; deleting null does
// nothing.
KG_ComboBox::~KG_ComboBox()
{
  delete myTextInput;
  delete myButton;
  delete myList;
}

KG_ComboBox* KG_ComboBox::Create(const KG_WidgetDescription& aDescription)
{
  KG_ComboBox* locBox = new KG_ComboBox(aDescription.myParent, aDescription.myId);
  if (!locBox->Init(aDescription))
  {
    delete locBox;
    return nullptr;
  }
  return locBox;
}

// Parts made before a failure are not released here. They stay in the members, and Create deletes
// the whole box.
bool KG_ComboBox::Init(const KG_WidgetDescription& d)
{
  if (!KG_Widget::Init(d))
  {
    KC_ERROR("KG_ComboBox::Init(): failed to init baseclass KG_Widget");
    return false;
  }
  myTextInput = KG_TextInput::Create(d);
  if (!myTextInput)
    return false;
  myButton = new KG_Button(d.myParent, -1);
  if (!myButton->CreateWithParameters(d.myParent, -1, d.myXPos, d.myYPos, d.myWidth, d.myHeight, d.myFont.GetString(),
                                      d.myHAlign.GetString(), d.myVAlign.GetString(), d.myButtonUpPrefab.GetString(),
                                      d.myButtonInsidePrefab.GetString(), d.myButtonDownPrefab.GetString(), false,
                                      d.myToolTip.GetString(), d.myToolTipRef.GetString()))
    return false;
  // Overrides the alignment from the description: the button's text is always set to the left
  // here.
  myButton->SetHAlign(KG_Button::HALIGN_LEFT);
  // The list reuses the box's description, moved to just below the closed part and given its own
  // height. It must take events even if the description says to ignore them.
  KG_WidgetDescription locList = d;
  locList.myYPos = d.myYPos + d.myHeight;
  locList.myHeight = d.myListHeight;
  locList.myIgnoreEvents = false;
  myList = KG_TextList::Create(locList);
  if (!myList)
    return false;
  myList->SetEditable(false);
  myList->SetStatus(WIDGETSTATUS_HIDDEN);
  // Has to run while the list still has its described height, because UpdateListHeight shrinks the
  // list to its content afterwards.
  myMaxListHeight = ComputeListHeight();
  myStyle = d.myStyle;
  return true;
}

// Rounds the list down to whole rows so the last one is not cut. With a height of 0.2 and lines of
// 0.03, 6.2 rows fit between the margins, so 6 are kept and the result is about 0.193. Without a
// line height only the margins remain.
float KG_ComboBox::ComputeListHeight() const
{
  const float lh = myList ? myList->GetLineHeight() : 0.0f;
  if (lh <= 0.0f)
    return 2.0f * MARGIN;
  const int locRows = int((myList->GetHeight() - 2.0f * MARGIN) / lh);
  return 2.0f * MARGIN + float(locRows) * lh;
}

// Runs after each added item: the list grows with its content until it reaches the maximum, and
// beyond that its height stays fixed.
void KG_ComboBox::UpdateListHeight()
{
  if (!myList)
    return;
  if (myMaxListHeight < 0.0001f)
    myMaxListHeight = ComputeListHeight();
  const float locContent = myList->GetTextHeight();
  myList->SetHeight(locContent < myMaxListHeight ? locContent : myMaxListHeight);
  myList->Refresh();
}

void KG_ComboBox::AddItem(const KC_LocChar* aText, int aValue)
{
  if (!myList)
    return;
  myList->AddRow(aText, aValue, 0);
  UpdateListHeight();
}

void KG_ComboBox::ClearText()
{
  if (myTextInput)
    myTextInput->Clear();
}

// Both parts get the text whatever the style, since GetText reads the input even when only the
// button is shown.
void KG_ComboBox::SetText(const KC_LocChar* aText)
{
  if (myTextInput)
    myTextInput->SetText(aText);
  if (myButton)
    myButton->SetText(aText);
}

const KC_LocChar* KG_ComboBox::GetText() const
{
  return myTextInput ? myTextInput->GetText() : u"";
}

void KG_ComboBox::SetMaxLength(int aLength)
{
  if (myTextInput)
    myTextInput->SetMaxLength(aLength);
}

// The text and mySelectedIndex change only once the list has accepted the index and handed over
// its text, so a failed call leaves both as they were.
bool KG_ComboBox::Select(int anIndex)
{
  if (!myList || !myList->SetSelected(anIndex))
    return false;
  KC_Str<KC_LocChar> locText;
  if (!myList->CopySelectedText(locText))
    return false;
  SetText(locText.GetString());
  mySelectedIndex = anIndex;
  return true;
}

// With duplicate texts the first row wins; without a match the current choice stays.
void KG_ComboBox::SelectByText(const KC_LocChar* aText)
{
  if (!myList || !aText)
    return;
  KC_Str<KC_LocChar> locRow;
  for (int i = 0; i < myList->GetNumRows(); ++i)
  {
    myList->GetRowText(i, locRow);
    if (KC_StrCmpW(locRow.GetString(), aText) == 0)
    {
      Select(i);
      return;
    }
  }
}

// Uses mySelectedIndex rather than the list's selection, which Toggle and Close reset to -1.
int KG_ComboBox::GetSelectedItemData() const
{
  return GetItemData(mySelectedIndex);
}

int KG_ComboBox::GetItemData(int anIndex) const
{
  return myList ? myList->GetRowData(anIndex) : 0;
}

int KG_ComboBox::GetItemCount() const
{
  return myList ? myList->GetNumRows() : 0;
}

void KG_ComboBox::ClearItems()
{
  if (myList)
    myList->Clear();
}

void KG_ComboBox::EnableItem(int anIndex)
{
  if (myList)
    myList->EnableRow(anIndex);
}

void KG_ComboBox::DisableItem(int anIndex)
{
  if (myList)
    myList->DisableRow(anIndex);
}

bool KG_ComboBox::IsListOpen() const
{
  return myList && myList->GetStatus() != WIDGETSTATUS_HIDDEN;
}

// An empty list does not open. The selection is cleared on opening, so HandleInput can take an
// index of 0 or more as a row picked since then.
void KG_ComboBox::Toggle()
{
  if (!myList)
    return;
  if (myList->GetStatus() == WIDGETSTATUS_HIDDEN && myList->GetNumRows() > 0)
  {
    myList->SetSelected(-1);
    myList->SetStatus(WIDGETSTATUS_ENABLED);
  }
  else
    myList->SetStatus(WIDGETSTATUS_HIDDEN);
}

void KG_ComboBox::Close()
{
  if (!myList)
    return;
  myList->SetSelected(-1);
  myList->SetStatus(WIDGETSTATUS_HIDDEN);
}

// Tests only the closed part the style shows, and then the list if it is open, so the area that
// reacts grows with the drop-down.
bool KG_ComboBox::HitTestParts(const KG_Device* aDevice) const
{
  if (myStatus == WIDGETSTATUS_HIDDEN || !myTextInput)
    return false;
  if (myStyle == STYLE_INPUT && myTextInput->GetStatus() == WIDGETSTATUS_ENABLED && myTextInput->HitTest(aDevice))
    return true;
  if (myStyle == STYLE_BUTTON && myButton->GetStatus() == WIDGETSTATUS_ENABLED && myButton->HitTest(aDevice))
    return true;
  return IsListOpen() && myList->HitTest(aDevice);
}

bool KG_ComboBox::HandleKey(int aKeyCode)
{
  return myTextInput ? myTextInput->HandleKey(aKeyCode) : true;
}

// The list is left out, because its status serves as the open or closed flag and enabling it would
// drop it down.
void KG_ComboBox::SetStatus(int aStatus)
{
  KG_Widget::SetStatus(aStatus);
  if (myTextInput)
    myTextInput->SetStatus(aStatus);
  if (myButton)
    myButton->SetStatus(aStatus);
}

int KG_ComboBox::GetStatus() const
{
  if (!myTextInput || !myButton)
    return KG_Widget::GetStatus();
  return myStyle == STYLE_INPUT ? myTextInput->GetStatus() : myButton->GetStatus();
}

float KG_ComboBox::GetWidth() const
{
  return myButton ? myButton->GetWidth() : KG_Widget::GetWidth();
}

// Includes the list while it is open, so the result can differ from myHeight, which describes the
// closed part alone.
float KG_ComboBox::GetHeight() const
{
  if (!myButton)
    return KG_Widget::GetHeight();
  return myButton->GetHeight() + (IsListOpen() ? myList->GetHeight() : 0.0f);
}

void KG_ComboBox::Refresh()
{
  if (myList)
    myList->Refresh();
}

// The closed part is tried first, then the list; a press or release anywhere else closes an open
// list.
void KG_ComboBox::HandleInput(KG_Event* anEvent)
{
  if (!myList)
    return;
  const KG_Device* locDevice = anEvent->myDevice;
  const bool locDown = (anEvent->myFlags & KG_EVENT_BUTTON_PRESSED) != 0;
  const bool locUp = (anEvent->myFlags & KG_EVENT_BUTTON_RELEASED) != 0;
  if (myStyle == STYLE_INPUT && myTextInput->GetStatus() == WIDGETSTATUS_ENABLED && myTextInput->HitTest(locDevice))
  {
    myTextInput->HandleCursor(anEvent);
    if (locDown)
    {
      Toggle();
      if (anEvent->myPressedWidget == myTextInput)
        anEvent->myFlags |= KG_EVENT_VALUE_CHANGED;
    }
  }
  else if (myStyle == STYLE_BUTTON && myButton->GetStatus() == WIDGETSTATUS_ENABLED && myButton->HitTest(locDevice))
  {
    myButton->HandleCursor(anEvent);
    if (locDown)
    {
      Toggle();
      if (anEvent->myPressedWidget == myButton)
        anEvent->myFlags |= KG_EVENT_VALUE_CHANGED;
    }
  }
  else if (myList->HitTest(locDevice))
  {
    // The list sees the event before its selection is read. A press on a row then chooses it and
    // leaves the list open; the release closes the list, and reports a change only if the press
    // also began in the list.
    myList->HandleCursor(anEvent);
    if (locDown && myList->GetSelectedIndex() >= 0)
      Select(myList->GetSelectedIndex());
    else if (locUp && myList->GetSelectedIndex() >= 0)
    {
      Close();
      if (anEvent->myPressedWidget == myList)
        anEvent->myFlags |= KG_EVENT_VALUE_CHANGED;
    }
    anEvent->myDropListFlag = true;
  }
  else if (IsListOpen() && (locDown || locUp))
    Close();
  // The parts report as the combo box.
  anEvent->myWidgetId = myId;
}

// Moving the cursor away does not close the list by itself; it takes a press or release in the
// same event.
void KG_ComboBox::OnCursorLeave(KG_Event* anEvent)
{
  KG_Widget::OnCursorLeave(anEvent);
  if (!myList)
    return;
  if (IsListOpen() && (anEvent->myFlags & (KG_EVENT_BUTTON_PRESSED | KG_EVENT_BUTTON_RELEASED)))
    Close();
  myList->CursorLeave(anEvent);
  myButton->CursorLeave(anEvent);
  myTextInput->CursorLeave(anEvent);
}

void KG_ComboBox::Draw()
{
  if (!myList || myStatus == WIDGETSTATUS_HIDDEN)
    return;
  KG_WidgetPlacement locClosed = {myX, myY, myWidth, myHeight, myAlpha};
  // During an animation the parts keep their own placement and are only drawn at the animated one.
  // Otherwise the layout is written back into them, so that hit tests follow when the box is moved
  // or resized.
  if (myAnimation.myAnimatedFlag)
  {
    const KG_AnimationKey& c = myAnimation.myCurrent;
    locClosed = {c.myX, c.myY, c.myWidth, c.myHeight, c.myAlpha};
  }
  else
  {
    myTextInput->SetPosition(myX, myY);
    myTextInput->SetWidth(myWidth);
    myTextInput->SetHeight(myHeight);
    myButton->SetPosition(myX, myY);
    myButton->SetWidth(myWidth);
    myButton->SetHeight(myHeight);
    myList->SetPosition(myX, myY + myHeight);
  }
  if (myStyle == STYLE_BUTTON)
    myButton->DrawAt(locClosed);
  else if (myStyle == STYLE_INPUT)
    myTextInput->DrawAt(locClosed);
  if (!IsListOpen())
    return;
  const KG_WidgetPlacement locList = {locClosed.myX, locClosed.myY + locClosed.myHeight, myList->GetWidth(),
                                      myList->GetHeight(), locClosed.myAlpha};
  // The placement travels as raw bytes: the assertion checks that it fits, and clearing first
  // leaves no undefined bytes behind it. DrawDeferred must read back the same type.
  KG_DeferredData locData;
  static_assert(sizeof(locList) <= sizeof(locData.myBytes), "a placement fits the deferred data");
  memset(&locData, 0, sizeof(locData));
  memcpy(locData.myBytes, &locList, sizeof(locList));
  if (KG_Gui* locGui = GetGui())
    locGui->AddDeferredDraw(this, locData);
}

// The open state is tested again because the list may have been closed after this draw was queued.
void KG_ComboBox::DrawDeferred(const KG_DeferredData& someData)
{
  if (!IsListOpen())
    return;
  KG_WidgetPlacement locList;
  memcpy(&locList, someData.myBytes, sizeof(locList));
  myList->DrawAt(locList);
}
