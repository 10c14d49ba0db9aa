/*
 * Gives every control the index of its label's row, so that a row's text and its control are found
 * by one number. The Add methods append the label row first, pad the element array up to it, and
 * then build the control and append its element. Draw hides all controls, then places and enables
 * those on the rows it shows, and HandleInput offers each event to the controls as the last Draw
 * left them. What no control takes goes on to the text list, whose selection and scroll position
 * are shared with this class. Create must run before the Add methods, because they build the
 * controls from the sizes and prefab names it copies.
 */
#include "kg_optionlist.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_checkbox.h"
#include "kg_combobox.h"
#include "kg_device.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"

typedef KC_Str<KC_LocChar> KG_Text;

namespace
{
  // Fractions of a 1024-unit width. A row's label starts INSET_X inside the list and its control
  // CONTROL_X right of the label, so controls stand at myX + 236/1024.
  constexpr float CONTROL_X = 226.0f / 1024.0f;
  constexpr float INSET_X = 10.0f / 1024.0f;
}

KG_OptionList::KG_OptionList(KG_Gui* aGui, int anId)
  : KG_TextList(aGui, anId), myElements(32, 32), myHadInputFlag(false), myItemWidth(0.0f), myItemHeight(0.0f),
    myItemSpacing(0.0f), myCheckBoxWidth(0.0f), myCheckBoxHeight(0.0f), myListHeight(0.0f),
    myItemScrollBarWidth(0.0f)
{
}

// The controls get the page as their parent, but the list deletes them itself through its
// elements.
KG_OptionList::~KG_OptionList()
{
  for (int i = 0; i < myElements.Count(); ++i)
    DeleteElement(myElements[i]);
}

// The fields are copied before the base's Init runs, so GetLineHeight already gives the real row
// height if it is called from there. Returns null when Init fails; the half-built list is deleted
// first.
KG_OptionList* KG_OptionList::Create(const KG_WidgetDescription& d)
{
  KG_OptionList* l = new KG_OptionList(d.myParent, d.myId);
  l->myItemWidth = d.myItemWidth;
  l->myItemHeight = d.myItemHeight;
  l->myItemSpacing = d.myItemSpacing;
  l->myCheckBoxWidth = d.myCheckBoxWidth;
  l->myCheckBoxHeight = d.myCheckBoxHeight;
  l->myCheckedPrefab = d.myCheckedPrefab;
  l->myUncheckedPrefab = d.myUncheckedPrefab;
  l->myListHeight = d.myListHeight;
  l->myFontName = d.myFont;
  l->myPrefabName = d.myPrefab;
  l->myComboPrefab = d.myComboPrefab;
  l->myButtonUpPrefab = d.myButtonUpPrefab;
  l->myButtonInsidePrefab = d.myButtonInsidePrefab;
  l->myButtonDownPrefab = d.myButtonDownPrefab;
  // The order counts: the down button's down, inside and up prefabs, then the same three for the
  // up button. AddComboBox reads them back by these indices, so both places must change together.
  const KC_String* locScroll[6] = {&d.myDownButtonDownPrefab, &d.myDownButtonInsidePrefab, &d.myDownButtonUpPrefab,
                                   &d.myUpButtonDownPrefab,   &d.myUpButtonInsidePrefab,   &d.myUpButtonUpPrefab};
  for (int i = 0; i < 6; ++i)
    l->myScrollButtonPrefabs[i] = *locScroll[i];
  l->mySelectionPrefabName = d.mySelectionPrefab;
  l->myScrollBarPrefabs[0] = d.myScrollBarDownPrefab;
  l->myScrollBarPrefabs[1] = d.myScrollBarInsidePrefab;
  l->myScrollBarPrefabs[2] = d.myScrollBarUpPrefab;
  l->myItemScrollBarWidth = d.myScrollBarWidth;
  if (!l->KG_TextList::Init(d))
  {
    delete l;
    return nullptr;
  }
  return l;
}

// Takes over only three widths. Controls that already exist are not resized here; the new widths
// reach the controls added afterwards.
bool KG_OptionList::ApplyDescription(const KG_WidgetDescription& d)
{
  KG_TextList::ApplyDescription(d);
  myCheckBoxWidth = d.myCheckBoxWidth;
  myItemScrollBarWidth = d.myScrollBarWidth;
  myItemWidth = d.myItemWidth;
  return true;
}

// The item height and spacing are kept in design units; dividing by DESIGN_HEIGHT gives the
// fraction that Draw adds to its y positions.
float KG_OptionList::GetLineHeight() const
{
  return (myItemSpacing + myItemHeight) / DESIGN_HEIGHT;
}

// Deletes whichever control the element has; the other pointers are null, and deleting null does
// nothing. An owned callback goes too, so one owned callback must not be given to two buttons. A
// callback that is not owned stays with the program.
void KG_OptionList::DeleteElement(Element& e)
{
  delete e.myCheckBox;
  delete e.myComboBox;
  delete e.myButton;
  if (e.myCallback && e.myCallback->myOwnedFlag)
    delete e.myCallback;
  // Emptied so that no deleted pointer stays behind in the array.
  e = Element();
}

void KG_OptionList::Clear()
{
  KG_TextList::Clear();
  for (int i = 0; i < myElements.Count(); ++i)
    DeleteElement(myElements[i]);
  myElements.RemoveAll();
}

// The base decides whether the row exists. The last rows may have no element, as when plain text
// rows follow the last control, so the index is checked against the elements as well.
bool KG_OptionList::RemoveRow(int anIndex)
{
  if (!KG_TextList::RemoveRow(anIndex))
    return false;
  // A row takes its control with it, so that elements stay in step with rows.
  if (anIndex < myElements.Count())
  {
    DeleteElement(myElements[anIndex]);
    myElements.RemoveAtIndex(anIndex);
  }
  return true;
}

// Rows without a control leave the element array shorter than the rows. With three plain rows and
// no elements, a new label gets row 3, three empty elements are added, and the control the caller
// appends next lands at index 3 as well.
int KG_OptionList::AddLabelRow(const KC_LocChar* aLabel)
{
  const int i = AddRow(aLabel, nullptr, 0xFF000000u, 0);
  KC_ASSERT_TEXT(myElements.Count() <= i, "myElements.Count() <= i");
  while (myElements.Count() < i)
    myElements.Add(Element());
  return i;
}

// If the check box can't be created, the label row stays without a control; the next AddLabelRow
// pads over it, so later rows still match their elements.
bool KG_OptionList::AddCheckBox(const KC_LocChar* aLabel, bool aCheckedFlag)
{
  AddLabelRow(aLabel);
  KG_Gui* locGui = GetGui();
  KG_CheckBox* b = new KG_CheckBox(locGui, -1);
  if (!b->CreateWithParameters(locGui, -1, 0.0f, 0.0f, myCheckBoxWidth, myCheckBoxHeight,
                               myCheckedPrefab.GetString(), myUncheckedPrefab.GetString(), false, aLabel, ""))
  {
    delete b;
    return false;
  }
  b->SetChecked(aCheckedFlag);
  b->SetStatus(WIDGETSTATUS_HIDDEN);
  b->SetStatus(WIDGETSTATUS_ENABLED);
  Element e;
  e.myCheckBox = b;
  myElements.Add(e);
  return true;
}

// On failure the callback has not been stored, so it remains the caller's even if it is marked as
// owned. The label row stays, as in AddCheckBox.
KG_Button* KG_OptionList::AddButton(const KC_LocChar* aLabel, const KC_LocChar* aCaption,
                                    KG_OptionCallback* aCallback)
{
  AddLabelRow(aLabel);
  KG_Gui* locGui = GetGui();
  KG_Button* b = new KG_Button(locGui, -1);
  if (!b->CreateWithParameters(locGui, -1, 0.0f, 0.0f, myItemWidth, myItemHeight, myFontName.GetString(), "CENTER",
                               "CENTER", myButtonUpPrefab.GetString(), myButtonInsidePrefab.GetString(),
                               myButtonDownPrefab.GetString(), false, aLabel, ""))
  {
    delete b;
    return nullptr;
  }
  b->SetText(aCaption);
  // The button was created at 0, 0 and has no real place yet; it stays hidden until Draw reaches
  // its row.
  b->SetStatus(WIDGETSTATUS_HIDDEN);
  Element e;
  e.myButton = b;
  e.myCallback = aCallback;
  myElements.Add(e);
  return b;
}

// Builds the combo box from a fresh description filled with the names and sizes that Create kept.
// Returns null on failure, with the label row left in place.
KG_ComboBox* KG_OptionList::AddComboBox(const KC_LocChar* aLabel, const KC_GrowingArray<KG_Text>& someItems,
                                        int aSelected)
{
  AddLabelRow(aLabel);
  KG_WidgetDescription d;
  d.myParent = GetGui();
  d.myId = -1;
  d.myWidth = myItemWidth;
  d.myHeight = myItemHeight;
  d.myListHeight = myListHeight;
  d.myFont = myFontName;
  d.myPrefab = myComboPrefab;
  d.myButtonUpPrefab = myButtonUpPrefab;
  d.myButtonInsidePrefab = myButtonInsidePrefab;
  d.myButtonDownPrefab = myButtonDownPrefab;
  d.myDownButtonDownPrefab = myScrollButtonPrefabs[0];
  d.myDownButtonInsidePrefab = myScrollButtonPrefabs[1];
  d.myDownButtonUpPrefab = myScrollButtonPrefabs[2];
  d.myUpButtonDownPrefab = myScrollButtonPrefabs[3];
  d.myUpButtonInsidePrefab = myScrollButtonPrefabs[4];
  d.myUpButtonUpPrefab = myScrollButtonPrefabs[5];
  d.mySelectionPrefab = mySelectionPrefabName;
  d.myScrollBarDownPrefab = myScrollBarPrefabs[0];
  d.myScrollBarInsidePrefab = myScrollBarPrefabs[1];
  d.myScrollBarUpPrefab = myScrollBarPrefabs[2];
  d.myScrollBarWidth = myItemScrollBarWidth;
  d.myToolTip = aLabel;
  d.myHandleEscapeFlag = false;
  d.myStyle = 0;
  KG_ComboBox* c = KG_ComboBox::Create(d);
  if (!c)
    return nullptr;
  for (int i = 0; i < someItems.Count(); ++i)
    c->AddItem(someItems[i].GetString(), 0);
  // Selected after the items are in, since the index refers to them.
  c->Select(aSelected);
  c->SetStatus(WIDGETSTATUS_HIDDEN);
  Element e;
  e.myComboBox = c;
  myElements.Add(e);
  return c;
}

// Looks at the first row with this label only, so with duplicate labels the later ones can't be
// read. A check box gives 0 or 1 and a combo box its selected index. The result is -1 for an
// unknown label, a button or a row without a control. A null label is compared as an empty one.
int KG_OptionList::GetValue(const KC_LocChar* aLabel) const
{
  for (int i = 0; i < myStrings.Count(); ++i)
  {
    if (KC_StrCmpW(myStrings[i].GetString(), aLabel ? aLabel : u"") != 0)
      continue;
    if (i >= myElements.Count())
      return -1;
    const Element& e = myElements[i];
    if (e.myCheckBox)
      return e.myCheckBox->IsChecked() ? 1 : 0;
    if (e.myComboBox)
      return e.myComboBox->GetSelectedIndex();
    return -1;
  }
  return -1;
}

// The parts of an enabled combo box count as part of the list, so a cursor over a part that
// reaches outside the list's own rectangle still hits it.
bool KG_OptionList::HitTest(const KG_Device* aDevice) const
{
  if (KG_Widget::HitTest(aDevice))
    return true;
  for (int i = 0; i < myElements.Count(); ++i)
  {
    const KG_ComboBox* c = myElements[i].myComboBox;
    if (c && c->GetStatus() == WIDGETSTATUS_ENABLED && c->HitTestParts(aDevice))
      return true;
  }
  return false;
}

// Goes through the controls first and the text list last. The first enabled control under the
// cursor takes the event; later ones are only noted as being under the cursor, so that they are
// spared the CursorLeave below.
void KG_OptionList::HandleInput(KG_Event* anEvent)
{
  KG_Device* locDevice = anEvent->myDevice;
  bool locHandled = false;
  KG_Widget* locLastCheck = nullptr;
  KG_Widget* locLastCombo = nullptr;
  KG_Widget* locLastButton = nullptr;
  const bool locClick = (anEvent->myFlags & KG_EVENT_BUTTON_PRESSED) != 0;
  for (int i = 0; i < myElements.Count(); ++i)
  {
    Element& e = myElements[i];
    if (e.myCheckBox && e.myCheckBox->HitTest(locDevice))
    {
      locLastCheck = e.myCheckBox;
      if (e.myCheckBox->GetStatus() == WIDGETSTATUS_ENABLED && !locHandled)
      {
        e.myCheckBox->HandleCursor(anEvent);
        e.myActiveFlag = true;
        locHandled = true;
      }
    }
    else if (e.myComboBox && e.myComboBox->HitTestParts(locDevice))
    {
      locLastCombo = e.myComboBox;
      if (e.myComboBox->GetStatus() == WIDGETSTATUS_ENABLED && !locHandled)
      {
        e.myComboBox->HandleCursor(anEvent);
        e.myActiveFlag = true;
        locHandled = true;
      }
    }
    else if (e.myButton && e.myButton->HitTest(locDevice))
    {
      locLastButton = e.myButton;
      if (e.myButton->GetStatus() == WIDGETSTATUS_ENABLED && !locHandled)
      {
        e.myButton->HandleCursor(anEvent);
        e.myActiveFlag = true;
        locHandled = true;
        // HandleCursor comes first because the captured widget is checked afterwards: the callback
        // runs only when the press ended up captured by this very button.
        if (locClick && anEvent->myCapturedWidget == e.myButton && e.myCallback)
          e.myCallback->OnButtonPressed(e.myButton);
      }
    }
  }
  // A click that a control took does not reach the text list's own handling below, so its row is
  // selected here, with the row's text as the input and the caret at the start.
  if (locHandled && !anEvent->myDropListFlag && locClick && locDevice)
  {
    const int r = RowAt(locDevice);
    if (r >= 0)
    {
      mySelectedRow = r;
      myInput = myStrings[r];
      myCaret = 0;
    }
  }
  // Skipped on the first event after the cursor came in, when no earlier event has touched the
  // controls. After that, each control that is not under the cursor is told that it left, which
  // also covers moving from one row's control to another's.
  if (myHadInputFlag)
  {
    for (int i = 0; i < myElements.Count(); ++i)
    {
      Element& e = myElements[i];
      KG_Widget* const locControls[3] = {e.myCheckBox, e.myComboBox, e.myButton};
      KG_Widget* const locKeep[3] = {locLastCheck, locLastCombo, locLastButton};
      for (int k = 0; k < 3; ++k)
        if (locControls[k] && locControls[k] != locKeep[k])
          locControls[k]->CursorLeave(anEvent);
      e.myActiveFlag = false;
    }
  }
  myHadInputFlag = true;
  if (anEvent->myDropListFlag)
    return;
  // An event that a control took stops here unless the wheel moved; wheel events still reach the
  // text list while the cursor is over a control.
  if (locHandled && (!locDevice || locDevice->GetWheel() == 0))
    return;
  KG_TextList::HandleInput(anEvent);
}

// The controls are told only if HandleInput ran since the last leave. Clearing the flag makes the
// next event count as a first one again.
void KG_OptionList::OnCursorLeave(KG_Event* anEvent)
{
  if (myHadInputFlag)
  {
    for (int i = 0; i < myElements.Count(); ++i)
    {
      Element& e = myElements[i];
      if (e.myCheckBox)
        e.myCheckBox->CursorLeave(anEvent);
      if (e.myComboBox)
        e.myComboBox->CursorLeave(anEvent);
      if (e.myButton)
        e.myButton->CursorLeave(anEvent);
      e.myActiveFlag = false;
    }
    myHadInputFlag = false;
  }
  KG_TextList::OnCursorLeave(anEvent);
}

// Works in three steps: hide every control, draw the visible rows with their controls, then draw
// the scroll bar. Scrolling counts wrapped lines, not rows, so a row may be shown in part.
void KG_OptionList::Draw()
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || myStatus == WIDGETSTATUS_HIDDEN)
    return;
  KG_Widget::Draw();
  // Only the controls of drawn rows are shown and take input; check boxes
  // too, so that one scrolled away takes no clicks at its old place.
  for (int i = 0; i < myElements.Count(); ++i)
  {
    Element& e = myElements[i];
    if (e.myCheckBox)
      e.myCheckBox->SetStatus(WIDGETSTATUS_HIDDEN);
    if (e.myComboBox)
      e.myComboBox->SetStatus(WIDGETSTATUS_HIDDEN);
    if (e.myButton)
      e.myButton->SetStatus(WIDGETSTATUS_HIDDEN);
  }
  const float h = GetLineHeight();
  // A negative myFont means no font: the height is 0 and no labels are drawn, but the controls
  // still are.
  const float fh = myFont >= 0 ? locDrawer->GetFontHeight(uint32_t(myFont)) : 0.0f;
  const float locUp = myHasScrollBarFlag && myUpButton ? myUpButton->GetWidth() : 0.0f;
  const float locRight = myX + myWidth - locUp;
  const float locWrap = myWidth - 2.0f * INSET_X - CONTROL_X - locUp;
  const float locClip[4] = {myX, myY, myX + myWidth, myY + myHeight};
  KG_Font* locFont = myFont >= 0 ? locDrawer->GetFont(uint32_t(myFont)) : nullptr;
  float y = myY + 5.0f / 768.0f;
  int locRemaining = GetMaxVisibleStrings();
  int locSkip = myScrollPosition;
  KG_ComboBox* locDeferred = nullptr;
  float locDeferredAt[2] = {0.0f, 0.0f};
  for (int r = 0; r < myStrings.Count() && r < myLineCount.Count() && locRemaining > 0; ++r)
  {
    // A row with no counted lines still takes up one line, so its control has room.
    const int locAll = myLineCount[r] > 0 ? myLineCount[r] : 1;
    // Uses up the scroll position row by row. With rows of 2, 2 and 1 lines and a scroll position
    // of 3, row 0 is passed over and leaves 1, so drawing starts at the second line of row 1.
    if (locSkip >= locAll)
    {
      locSkip -= locAll;
      continue;
    }
    const int locFirst = locSkip;
    locSkip = 0;
    // Limited to the lines still free, so a long row at the bottom is cut off instead of running
    // past the list.
    const int locLines = locAll - locFirst < locRemaining ? locAll - locFirst : locRemaining;
    const float left = myX + INSET_X;
    const float top = y + 6.0f / 768.0f;
    if (r < myElements.Count())
    {
      Element& e = myElements[r];
      const float cx = left + CONTROL_X;
      if (e.myCheckBox)
      {
        e.myCheckBox->SetPosition(cx, top);
        e.myCheckBox->SetAlpha(myAlpha);
        e.myCheckBox->SetStatus(WIDGETSTATUS_ENABLED);
        e.myCheckBox->DrawAnimated();
      }
      if (e.myComboBox)
      {
        // An open combo box waits until all rows are drawn; otherwise the rows below would be
        // painted over its list.
        if (e.myComboBox->IsListOpen())
        {
          locDeferred = e.myComboBox;
          locDeferredAt[0] = cx;
          locDeferredAt[1] = top;
        }
        else
        {
          e.myComboBox->SetPosition(cx, top);
          e.myComboBox->SetAlpha(myAlpha);
          e.myComboBox->SetStatus(WIDGETSTATUS_ENABLED);
          e.myComboBox->DrawAnimated();
        }
      }
      if (e.myButton)
      {
        e.myButton->SetPosition(cx, top);
        e.myButton->SetAlpha(myAlpha);
        e.myButton->SetStatus(WIDGETSTATUS_ENABLED);
        e.myButton->DrawAnimated();
      }
    }
    if (!myStrings[r].IsEmpty() && locFont)
    {
      KG_TextLines locWrapped;
      locFont->WrapText(myStrings[r].GetString(), locWrap, locWrapped, 0);
      const uint32_t c = myListPrefabs[r].myColor;
      // A disabled list keeps each label's colour but sets its top byte to 0xA0: 0xFF000000
      // becomes 0xA0000000.
      const uint32_t locColor = myStatus == WIDGETSTATUS_DISABLED ? ((c & 0x00FFFFFFu) | 0xA0000000u) : c;
      // Centres the text in its line: with a line height of 0.04 and a font height of 0.02 it
      // starts 0.01 below the top.
      float ty = top + (h - fh) * 0.5f;
      // Starts at the first line that is not scrolled away. The second bound guards against a wrap
      // that gives fewer lines than were counted for the row.
      for (int k = locFirst; k < locFirst + locLines && k < locWrapped.Count(); ++k)
      {
        const float locAt[4] = {left, ty, locRight, y + float(locLines) * h};
        locDrawer->DrawText(myFont, locAt, locWrapped[k].GetString(), locClip, locColor, myAlpha, false, false);
        ty += h;
      }
    }
    y += float(locLines) * h;
    locRemaining -= locLines;
  }
  if (locDeferred)
  {
    locDeferred->SetPosition(locDeferredAt[0], locDeferredAt[1]);
    locDeferred->SetStatus(WIDGETSTATUS_ENABLED);
    locDeferred->SetAlpha(myAlpha);
    locDeferred->DrawAnimated();
  }
  // The scroll bar is drawn only when there are more lines than fit.
  if (!myUpButton || GetMaxVisibleStrings() >= myNrOfLines)
    return;
  const float w = myUpButton->GetWidth();
  const float x = myX + myWidth - w;
  myUpButton->SetPosition(x, myY);
  myDownButton->SetPosition(x, myY + myHeight - myDownButton->GetHeight());
  myThumb->SetX(x);
  UpdateThumb();
  // Drawn before the buttons and the thumb so that they lie on top of it.
  if (myScrollBarBackgroundPrefab >= 0)
  {
    const float locColumn[4] = {x, myY, myX + myWidth, myY + myHeight};
    locDrawer->DrawPrefab(uint32_t(myScrollBarBackgroundPrefab), locColumn, ApplyAlpha(0xFFFFFFFFu), false);
  }
  myUpButton->Draw();
  myThumb->Draw();
  myDownButton->Draw();
}
