/*
 * Keeps two pairs in step: the full text with its caret (myInput, myCaret) and the slice of it
 * that fits the box with the caret's place in that slice (myVisibleText, myVisibleCaret). Setting
 * or clearing the text rebuilds both pairs, while OnKeyHandled adjusts the slice after an edit or
 * a caret move has reached the full text. FitText and TextWidth measure with the widget's font and
 * so decide how much the slice holds. Draw reads the slice and splits it at the visible caret.
 */
#include "kg_textinput.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kg_factory.h"
#include "kg_fontcache.h"
#include "kg_guidrawer.h"
#include "kg_manager.h"
#include "ki_input.h"

typedef KC_Str<KC_LocChar> KG_Text;

KG_TextInput::KG_TextInput(KG_Gui* aGui, int anId) : KG_Editable(aGui, anId), myVisibleCaret(0), myPasswordFlag(false)
{
}

KG_TextInput::~KG_TextInput() = default;

// The caller owns the returned widget; when Init fails it is deleted here and nullptr comes back.
KG_TextInput* KG_TextInput::Create(const KG_WidgetDescription& aDescription)
{
  KG_TextInput* locInput = new KG_TextInput(aDescription.myParent, aDescription.myId);
  if (!locInput->Init(aDescription))
  {
    delete locInput;
    return nullptr;
  }
  return locInput;
}

bool KG_TextInput::Init(const KG_WidgetDescription& d)
{
  if (!KG_Editable::Init(d))
  {
    KC_ERROR("KG_TextInput::Init(): Failed to init baseclass KG_Editable");
    return false;
  }
  myIsEditableFlag = true;
  return true;
}

// Gives 0 without a drawer, a font or any characters, so FitText then accepts the whole text for
// any limit that is not negative.
float KG_TextInput::TextWidth(const KG_Text& aText) const
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  KG_Font* locFont = locDrawer && myFont >= 0 ? locDrawer->GetFont(uint32_t(myFont)) : nullptr;
  if (!locFont || aText.IsEmpty())
    return 0.0f;
  return locFont->GetCache()->GetTextWidth(aText.GetString(), aText.GetLength(), myEditState != EDIT_EDITING);
}

// Grows the piece by one character at a time and measures it whole each time. The first piece that
// is too wide ends the search and the one before it is returned: if three characters fit and four
// do not, n stops at 4 and Left(3) comes back. A piece exactly as wide as the limit still fits,
// and the result is empty when even one character is too wide.
KG_Text KG_TextInput::FitText(const KG_Text& aSource, float aMaxWidth, bool aFromStartFlag) const
{
  const int locLength = aSource.GetLength();
  for (int n = 1; n <= locLength; ++n)
  {
    const KG_Text locTaken = aFromStartFlag ? aSource.Left(n) : aSource.Right(n);
    if (TextWidth(locTaken) > aMaxWidth)
      return aFromStartFlag ? aSource.Left(n - 1) : aSource.Right(n - 1);
  }
  return aSource;
}

// Shows the text from its start and puts both carets behind the last character that fits. The two
// may be equal here because the slice begins at the first character. A null text asserts and
// changes nothing.
void KG_TextInput::SetText(const KC_LocChar* aText)
{
  KC_ASSERT_TEXT(aText != nullptr, "aText");
  if (!aText)
    return;
  myInput = aText;
  myVisibleText = FitText(myInput, GetMaxTextWidth(), true);
  myCaret = myVisibleText.GetLength();
  myVisibleCaret = myVisibleText.GetLength();
}

void KG_TextInput::Clear()
{
  myInput = KG_Text();
  myVisibleText = KG_Text();
  myCaret = 0;
  myVisibleCaret = 0;
}

// Runs after the key has been applied: myCaret already stands behind a typed character, which is
// then locLeft.Right(1). The cases build the new slice from the text on either side of that caret.
void KG_TextInput::OnKeyHandled(int aKeyCode)
{
  if (!myIsEditableFlag)
    return;
  typedef KG_Manager M;
  const KG_Text locLeft = myInput.Left(myCaret);
  const KG_Text locRight = myInput.Mid(myCaret);
  const float locMax = GetMaxTextWidth();
  // Relies on the codes of the editing keys lying between KEY_ERASE_BEFORE and KEY_PAGE_DOWN; a
  // code outside that range is a character.
  const bool locCharacter = aKeyCode < M::KEY_ERASE_BEFORE || aKeyCode > M::KEY_PAGE_DOWN;
  if (locCharacter)
  {
    if (myVisibleCaret >= myVisibleText.GetLength())
    {
      // Typing at the right edge tries one character more than is shown, ending at the caret, and
      // drops characters on the left until it fits. With 10 shown the last 11 are tried; if 10
      // fit, the text has scrolled by one.
      myVisibleText = FitText(locLeft.Right(myVisibleText.GetLength() + 1), locMax, false);
      myVisibleCaret = myVisibleText.GetLength();
    }
    else
    {
      // Typing inside the slice keeps its left edge and refills the room behind the caret. Once no
      // room is left the limit is negative and the refill is empty.
      myVisibleText = myVisibleText.Left(myVisibleCaret) + locLeft.Right(1);
      ++myVisibleCaret;
      myVisibleText += FitText(locRight, locMax - TextWidth(myVisibleText), true);
    }
    return;
  }
  switch (aKeyCode)
  {
    case M::KEY_ERASE_BEFORE:
      if (TextWidth(locLeft) < locMax)
      {
        myVisibleText = locLeft;
        myVisibleCaret = myVisibleText.GetLength();
        myVisibleText += FitText(locRight, locMax - TextWidth(myVisibleText), true);
      }
      else
      {
        // The text behind the caret stays as shown, and the space before it is refilled, so that
        // erasing pulls earlier characters into view.
        const KG_Text locTail = myVisibleText.Mid(myVisibleCaret);
        myVisibleText = FitText(locLeft.Right(myVisibleText.GetLength()), locMax - TextWidth(locTail), false);
        myVisibleCaret = myVisibleText.GetLength();
        myVisibleText += locTail;
      }
      break;
    case M::KEY_ERASE_AT:
      myVisibleText = myVisibleText.Left(myVisibleCaret);
      myVisibleCaret = myVisibleText.GetLength();
      myVisibleText += FitText(locRight, locMax - TextWidth(myVisibleText), true);
      break;
    case M::KEY_LEFT:
      if (myVisibleCaret > 0)
        --myVisibleCaret;
      else
      {
        // The caret has passed the left edge. A quarter of the width goes to the text before it,
        // so the next steps left move inside the slice instead of scrolling each time.
        myVisibleText = FitText(locLeft, locMax * 0.25f, false);
        myVisibleCaret = myVisibleText.GetLength();
        myVisibleText += FitText(locRight, locMax - TextWidth(myVisibleText), true);
      }
      break;
    case M::KEY_RIGHT:
      if (myVisibleCaret < myVisibleText.GetLength())
        ++myVisibleCaret;
      else if (myCaret < myInput.GetLength())
      {
        // The counterpart at the right edge: up to three quarters of the width shows what follows
        // the caret, and the text before it gets the rest.
        const KG_Text locTail = FitText(locRight, locMax * 0.75f, true);
        myVisibleText = FitText(locLeft, locMax - TextWidth(locTail), false);
        myVisibleCaret = myVisibleText.GetLength();
        myVisibleText += locTail;
      }
      break;
    case M::KEY_HOME:
      myVisibleText = FitText(myInput, locMax, true);
      myVisibleCaret = 0;
      break;
    case M::KEY_END:
      if (TextWidth(myInput) < locMax)
        myVisibleText = myInput;
      else
        myVisibleText = FitText(myInput, TextWidth(myVisibleText), false);
      myVisibleCaret = myVisibleText.GetLength();
      break;
    case M::KEY_ERASE_TO_START:
      myVisibleText = locRight;
      myVisibleCaret = 0;
      break;
    default:
      break;
  }
}

void KG_TextInput::OnCommit()
{
  ReleaseFocus();
}

bool KG_TextInput::PrepareContextMenu(KG_Event*)
{
  myContextMenu.myContextText = myInput;
  return true;
}

// Gives one star for each character, so the length is kept. Draw splits the slice at the caret
// first and masks the halves.
KG_Text KG_TextInput::Masked(const KG_Text& aText) const
{
  if (!myPasswordFlag)
    return aText;
  KG_Text locOut;
  for (int i = 0; i < aText.GetLength(); ++i)
    locOut += KC_LocChar('*');
  return locOut;
}

void KG_TextInput::Draw()
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || myStatus == WIDGETSTATUS_HIDDEN)
    return;
  KG_Widget::Draw();
  if (myFont < 0 || myFont >= locDrawer->GetFontCount())
    return;
  const float locPixelX = KG_GuiDrawer::ToRelativeX(1.0f);
  const float locTop = myY + myHeight * 0.5f - locDrawer->GetFontHeight(uint32_t(myFont)) * 0.5f;
  float locRect[4] = {myX + 10.0f * locPixelX, locTop, myX + myWidth, myY + myHeight};
  const float locClip[4] = {myX, myY, myX + myWidth, myY + myHeight};
  const bool locMarkup = !(myIsEditableFlag && myEditState == EDIT_EDITING);
  const uint32_t locColor = myStatus == WIDGETSTATUS_DISABLED ? 0xA0000000u : 0u;
  if (!HasFocus() || !myIsEditableFlag)
  {
    const KG_Text locShown = Masked(myVisibleText);
    locDrawer->DrawText(myFont, locRect, locShown.GetString(), locClip, locColor, myAlpha, locMarkup, false);
    return;
  }
  const KG_Text locBefore = Masked(myVisibleText.Left(myVisibleCaret));
  const KG_Text locAfter = Masked(myVisibleText.Mid(myVisibleCaret));
  KI_Input* locInput = KI_Input::GetInstance();
  if (!locInput || locInput->myComposition.IsEmpty())
  {
    KG_Text locShown = locBefore;
    locShown += KC_LocChar('|');
    locShown += locAfter;
    locDrawer->DrawText(myFont, locRect, locShown.GetString(), locClip, locColor, myAlpha, locMarkup, false);
    return;
  }
  locDrawer->DrawText(myFont, locRect, locBefore.GetString(), locClip, locColor, myAlpha, locMarkup, false);
  const KG_Text& c = locInput->myComposition;
  int locCursor = locInput->myCompositionCursor;
  // Clamped to 0..length, so that Left and Mid get a usable offset whatever the cursor holds.
  locCursor = locCursor < 0 ? 0 : (locCursor > c.GetLength() ? c.GetLength() : locCursor);
  const KG_Text locCompLeft = Masked(c.Left(locCursor));
  const KG_Text locCompRight = Masked(c.Mid(locCursor));
  KG_Text locComposed = locCompLeft;
  locComposed += KC_LocChar('|');
  locComposed += locCompRight;
  KC_ASSERT_TEXT(locComposed.GetLength() == locCompLeft.GetLength() + locCompRight.GetLength() + 1,
                 "str.GetLength() == left.GetLength() + right.GetLength() + 1");
  // The composition starts a pixel behind the text before the caret, and the text after the caret
  // is then moved right by the composition's width, so the pieces do not overlap.
  const float locCompX = locRect[0] + TextWidth(locBefore) + locPixelX;
  const float locCompRect[4] = {locCompX, locTop, myX + myWidth + 10.0f * locPixelX, myY + myHeight};
  locDrawer->DrawText(myFont, locCompRect, locComposed.GetString(), locClip, 0xFFFF0000u, myAlpha, false, false);
  if (myVisibleCaret < myVisibleText.GetLength())
  {
    const float locRestX = locCompX + TextWidth(locComposed) + locPixelX;
    const float locRestRect[4] = {locRestX, locTop, myX + myWidth + 0.3f, myY + myHeight};
    locDrawer->DrawText(myFont, locRestRect, locAfter.GetString(), locClip, locColor, myAlpha, locMarkup, false);
  }
}
