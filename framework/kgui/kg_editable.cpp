/*
 * Edits one line of text at a caret and reports the outcome to the page. A click in HandleInput
 * asks the manager for the keyboard focus, SetFocus switches the input method with it, and
 * HandleKey then changes the text and caret. Enter only marks a change as pending; the next
 * HandleInput puts it into the event, or OnCursorLeave sends it if the cursor goes first. Derived
 * widgets hook in through OnKeyHandled, OnCommit and OnCancel. The caret is an index between
 * characters, from 0 to the text length.
 */
#include "kg_editable.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kg_device.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_guisounds.h"
#include "kg_manager.h"
#include "ki_input.h"

namespace
{
  // The editing keys form one block of codes from KEY_ERASE_BEFORE to KEY_PAGE_DOWN, and whatever
  // lies outside it counts as a character. A new editing key must get a code inside the block, or
  // HandleKey would treat it as text.
  bool locIsCharacter(int aCode)
  {
    return aCode < KG_Manager::KEY_ERASE_BEFORE || aCode > KG_Manager::KEY_PAGE_DOWN;
  }
}

KG_Editable::KG_Editable(KG_Gui* aGui, int anId)
  : KG_Widget(aGui, anId), myCaret(0), myMaxLength(-1), myFont(-1), myEditState(EDIT_IDLE),
    myIsEditableFlag(false), myTextListFlag(true), myIsNumericFlag(false), myPositiveNumbersOnlyFlag(false),
    myChangePendingFlag(false)
{
}

KG_Editable::~KG_Editable() = default;

KG_Editable* KG_Editable::Create(const KG_WidgetDescription& aDescription)
{
  KG_Editable* locEditable = new KG_Editable(aDescription.myParent, aDescription.myId);
  if (!locEditable->Init(aDescription))
  {
    delete locEditable;
    return nullptr;
  }
  return locEditable;
}

bool KG_Editable::Init(const KG_WidgetDescription& d)
{
  if (!KG_Widget::Init(d))
  {
    KC_ERROR("KG_Editable::Init(): failed to init baseclass KG_Widget");
    return false;
  }
  myIsEditableFlag = d.myIsEditableFlag;
  myFont = FontNameToIndex(d.myFont.GetString());
  // A described length of 0 means no limit, which is held as -1 because CheckMaxLength skips
  // negative limits.
  myMaxLength = d.myMaxLength == 0 ? -1 : d.myMaxLength;
  myIsNumericFlag = d.myIsNumericFlag;
  myPositiveNumbersOnlyFlag = d.myPositiveNumbersOnlyFlag;
  return true;
}

bool KG_Editable::InitWithParameters(float anX, float aY, float aWidth, float aHeight, bool anIgnoreEventsFlag,
                                     const KC_LocChar* aToolTip, const char* aToolTipRef, const char* aPrefabName,
                                     bool anEditableFlag, const char* aFontName, int aMaxLength, bool aNumericFlag,
                                     bool aPositiveOnlyFlag)
{
  if (!KG_Widget::Init(anX, aY, aWidth, aHeight, anIgnoreEventsFlag, aToolTip, aToolTipRef, aPrefabName, false))
  {
    KC_ERROR("KG_Editable::Init(): failed to init baseclass KG_Widget");
    return false;
  }
  myIsEditableFlag = anEditableFlag;
  myFont = 0;
  if (aFontName && aFontName[0])
  {
    KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
    myFont = locDrawer ? locDrawer->GetFontIndex(aFontName) : -1;
    // An unknown font name fails the whole initialisation, while a null or empty name settles for
    // font 0.
    if (myFont == -1)
    {
      KC_ERROR("Failed to get font for id '%s'", aFontName);
      return false;
    }
  }
  myMaxLength = aMaxLength == 0 ? -1 : aMaxLength;
  myIsNumericFlag = aNumericFlag;
  myPositiveNumbersOnlyFlag = aPositiveOnlyFlag;
  return true;
}

// Tests the text as it is now, so the caller changes it first and undoes the change on false. With
// a limit of 8, the eighth character passes and the ninth is refused with a sound, if sounds are
// available.
bool KG_Editable::CheckMaxLength()
{
  if (myMaxLength < 0 || myInput.GetLength() <= myMaxLength)
    return true;
  if (KG_GuiSounds* locSounds = GetSounds())
    locSounds->PlayRefuse();
  return false;
}

bool KG_Editable::InsertChar(KC_LocChar aCharacter, int aPosition)
{
  if (!myIsEditableFlag)
    return false;
  const KC_Str<KC_LocChar> locOld = myInput;
  const KC_Str<KC_LocChar> locLeft = locOld.Left(aPosition);
  // Starting at the length of the left part, not at aPosition, makes the two halves meet without a
  // gap or overlap. Inserting x into "abcd" at 2 joins "ab", x and "cd", and the caret becomes 3.
  const KC_Str<KC_LocChar> locRight = locOld.Mid(locLeft.GetLength());
  myInput = locLeft;
  myInput += aCharacter;
  myInput += locRight;
  KC_ASSERT_TEXT(myInput.GetLength() == locLeft.GetLength() + locRight.GetLength() + 1,
                 "myInput.GetLength() == left.GetLength() + right.GetLength() + 1");
  if (!CheckMaxLength())
  {
    // A refused character leaves both text and caret as they were, since the caret moves only
    // after the check.
    myInput = locOld;
    return false;
  }
  myCaret = locLeft.GetLength() + 1;
  return true;
}

// Returns true for each key, including those it ignores. Refused characters and keys blocked by a
// read-only widget return early, so OnKeyHandled does not see them.
bool KG_Editable::HandleKey(int aKeyCode)
{
  typedef KG_Manager M;
  // A read-only widget still passes the up, down and page keys. They change nothing here but reach
  // OnKeyHandled, where a derived widget can act on them.
  if (!myIsEditableFlag && aKeyCode != M::KEY_UP && aKeyCode != M::KEY_DOWN && aKeyCode != M::KEY_PAGE_UP &&
      aKeyCode != M::KEY_PAGE_DOWN)
    return true;
  const int locLength = myInput.GetLength();
  if (locIsCharacter(aKeyCode))
  {
    if (aKeyCode < 32)
      return true;
    // Numeric input takes digits, plus a minus sign only while the text is empty and negative
    // numbers are allowed: "-5" can be typed, "5-" cannot.
    if (myIsNumericFlag && !(aKeyCode >= '0' && aKeyCode <= '9') &&
        !(aKeyCode == '-' && locLength == 0 && !myPositiveNumbersOnlyFlag))
      return true;
    if (!InsertChar(KC_LocChar(aKeyCode), myCaret))
      return true;
  }
  else
  {
    switch (aKeyCode)
    {
      case M::KEY_ERASE_BEFORE:
        if (locLength > 0 && myCaret > 0)
        {
          // Moving the caret first lets the next line cut out the character at the caret, as
          // KEY_ERASE_AT does: "abcd" with the caret at 2 becomes "acd" with the caret at 1.
          --myCaret;
          myInput = myInput.Left(myCaret) + myInput.Mid(myCaret + 1);
        }
        break;
      case M::KEY_ERASE_AT:
        if (myCaret < locLength)
          myInput = myInput.Left(myCaret) + myInput.Mid(myCaret + 1);
        break;
      case M::KEY_ENTER:
        // OnCommit runs at once, but the page's handler is told later, through HandleInput or
        // OnCursorLeave.
        myChangePendingFlag = true;
        myEditState = EDIT_COMMITTED;
        OnCommit();
        break;
      case M::KEY_ESCAPE:
        // Focus goes first because SetFocus(false) sets EDIT_IDLE, which would overwrite the
        // cancelled state if it ran afterwards.
        ReleaseFocus();
        myEditState = EDIT_CANCELLED;
        OnCancel();
        break;
      case M::KEY_LEFT:
        if (myCaret > 0)
          --myCaret;
        break;
      case M::KEY_RIGHT:
        if (myCaret < locLength)
          ++myCaret;
        break;
      case M::KEY_HOME:
        myCaret = 0;
        break;
      case M::KEY_END:
        myCaret = locLength;
        break;
      case M::KEY_ERASE_TO_START:
        if (locLength > 0)
        {
          // Keeps what follows the caret: "abcdef" with the caret at 4 becomes "ef".
          myInput = myInput.Mid(myCaret);
          myCaret = 0;
        }
        break;
      default:
        break;
    }
  }
  OnKeyHandled(aKeyCode);
  return true;
}

void KG_Editable::OnKeyHandled(int)
{
}

void KG_Editable::OnCommit()
{
}

void KG_Editable::OnCancel()
{
}

bool KG_Editable::HasFocus() const
{
  const KG_Gui* locGui = GetGui();
  return locGui && locGui->IsFocusWidget(this);
}

void KG_Editable::ReleaseFocus()
{
  if (KG_Gui* locGui = GetGui())
    locGui->ClearFocusIf(this);
}

void KG_Editable::SetFocus(bool aGainedFlag)
{
  KI_Input* locInput = KI_Input::GetInstance();
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (aGainedFlag)
  {
    if (myIsEditableFlag)
      myEditState = EDIT_EDITING;
    if (locInput)
      locInput->SetIMEOpen(true);
    if (locDrawer)
    {
      const float locRect[4] = {myX, myY, myX + myWidth, myY + myHeight};
      locDrawer->SetImeRect(myFont, locRect);
    }
    return;
  }
  // Losing the focus also replaces a committed or cancelled state, so GetEditState shows those
  // only until then.
  myEditState = EDIT_IDLE;
  if (locInput)
    locInput->SetIMEOpen(false);
  if (locDrawer)
    locDrawer->ClearImeRect();
}

void KG_Editable::HandleInput(KG_Event* anEvent)
{
  KG_Widget::HandleInput(anEvent);
  KG_Device* locDevice = anEvent->myDevice;
  // A click counts only if the button also went down on this widget; releasing a drag that began
  // elsewhere does not take the focus.
  if (locDevice && locDevice->WasButtonReleased(0) && anEvent->myPressedWidget == this)
  {
    if (KG_Gui* locGui = GetGui(); locGui && locGui->GetManager())
      locGui->GetManager()->SetFocusWidget(this);
    anEvent->myFlags |= KG_EVENT_VALUE_CHANGED;
    // Clearing the flag here means that a commit still pending at a click is not reported by the
    // test below; the event carries the value change instead.
    myChangePendingFlag = false;
  }
  if (locDevice && locDevice->WasButtonPressed(0))
    anEvent->myCapturedWidget = this;
  if (myChangePendingFlag)
  {
    anEvent->myFlags |= KG_EVENT_TEXT_COMMITTED;
    anEvent->myWidgetId = myId;
    myChangePendingFlag = false;
  }
}

void KG_Editable::OnCursorLeave(KG_Event* anEvent)
{
  KG_Widget::OnCursorLeave(anEvent);
  // Last chance to report an Enter that HandleInput has not yet picked up. The flag is cleared
  // afterwards, so the same commit is not reported again.
  if (myChangePendingFlag)
  {
    if (KG_Gui* locGui = GetGui())
      locGui->SendEditEvent(this);
  }
  myChangePendingFlag = false;
}
