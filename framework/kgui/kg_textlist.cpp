/*
 * Holds rows of word-wrapped text with a selection, optional editing in place and a scroll bar
 * made of three buttons. The row data sits in parallel arrays that share one index, while the
 * scroll position counts wrapped lines, not rows. GetRowLineCount wraps a row into its cache
 * entry; the sum of the counts decides whether the scroll bar shows, and the bar in turn narrows
 * the wrap width. Input moves the selection, caret and scroll position, and RowAt and DrawRows
 * walk the same line counts, so that a click finds the row drawn under it.
 */
#include "kg_textlist.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_device.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_guisounds.h"
#include "kg_locstring.h"
#include "kg_manager.h"
#include "ki_time.h"

typedef KC_Str<KC_LocChar> KG_Text;

namespace
{
  constexpr float TOP_MARGIN = 5.0f / 768.0f;

  // Every two-character sequence backslash-n becomes a line feed.
  KG_Text locUnescape(const KC_LocChar* aText)
  {
    KG_Text locOut;
    for (const KC_LocChar* c = aText; c && *c; ++c)
    {
      if (c[0] == '\\' && c[1] == 'n')
      {
        locOut += KC_LocChar('\n');
        ++c;
      }
      else
        locOut += *c;
    }
    return locOut;
  }

  // The cursor position of the last accepted context menu request. It belongs to the file and not
  // to a widget, so all lists share it.
  float locLastX = -1.0f;
  float locLastY = -1.0f;
}

KG_TextList::KG_TextList(KG_Gui* aGui, int anId)
  : KG_Editable(aGui, anId), myStrings(8, 8), myRowData(8, 8), myListPrefabs(8, 8), myLineCount(8, 8),
    myWrapCache(4, 4), myStringEnabledFlag(8, 8), myUpButton(nullptr), myDownButton(nullptr), myThumb(nullptr),
    myPressedPart(nullptr), mySelectionPrefab(-1), mySelectionHighlightPrefab(-1), myHoveredRow(-1),
    myScrollPosition(0), myNrOfLines(0), myScrollBarBackgroundPrefab(-1), myMouseOverPrefab(-1), mySelectedRow(-1),
    myPreviousSelectedRow(-1), myScrollBarWidth(0.0f), myThumbStep(0.0f), myButtonHeightRatio(9.0f / 17.0f),
    myDragOffset(0.0f), myRepeatTime(-1.0), myHasScrollBarFlag(false), myUpHeldFlag(false), myDownHeldFlag(false),
    myTrackHeldFlag(false), myKeepEscapesFlag(false)
{
  myCaptureFlag = true;
}

// The list owns the three buttons. Those an early end of Init left null are harmless to delete.
KG_TextList::~KG_TextList()
{
  delete myUpButton;
  delete myDownButton;
  delete myThumb;
}

KG_TextList* KG_TextList::Create(const KG_WidgetDescription& aDescription)
{
  KG_TextList* locList = new KG_TextList(aDescription.myParent, aDescription.myId);
  if (!locList->Init(aDescription))
  {
    delete locList;
    return nullptr;
  }
  return locList;
}

bool KG_TextList::Init(const KG_WidgetDescription& d)
{
  if (!KG_Editable::Init(d))
    return false;
  myFont = FontNameToIndex(d.myFont.GetString());
  mySelectionPrefab = PrefabNameToIndex(d.mySelectionPrefab.GetString());
  mySelectionHighlightPrefab = PrefabNameToIndex(d.mySelectionHighlightPrefab.GetString());
  // Without a highlight prefab of its own (an index below 1) the focused selection looks like the
  // unfocused one.
  if (mySelectionHighlightPrefab < 1)
    mySelectionHighlightPrefab = mySelectionPrefab;
  myScrollBarBackgroundPrefab = PrefabNameToIndex(d.myScrollBarBackgroundPrefab.GetString());
  myMouseOverPrefab = PrefabNameToIndex(d.myMouseOverPrefab.GetString());
  myScrollBarWidth = d.myScrollBarWidth;
  const float w = myScrollBarWidth;
  // The arrows' height follows from the bar's width: at the ratio 9/17 a bar 0.017 wide gets
  // arrows 0.009 high. The thumb starts out filling the track between them, until UpdateThumb
  // sizes it.
  const float h = myButtonHeightRatio * w;
  const float x = d.myXPos + d.myWidth - w;
  struct Part
  {
    KG_Button** myButton;
    float myY, myHeight;
    const KC_String *myUp, *myInside, *myDown;
  };
  const Part locParts[3] = {
    {&myUpButton, d.myYPos, h, &d.myUpButtonUpPrefab, &d.myUpButtonInsidePrefab, &d.myUpButtonDownPrefab},
    {&myDownButton, d.myYPos + d.myHeight - h, h, &d.myDownButtonUpPrefab, &d.myDownButtonInsidePrefab,
     &d.myDownButtonDownPrefab},
    {&myThumb, d.myYPos + h, d.myHeight - 2.0f * h, &d.myScrollBarUpPrefab, &d.myScrollBarInsidePrefab,
     &d.myScrollBarDownPrefab},
  };
  for (const Part& p : locParts)
  {
    // The pointer is stored in the list before the button is set up, so when the setup fails the
    // destructor, run by Create, still frees it.
    KG_Button* b = new KG_Button(d.myParent, d.myId);
    *p.myButton = b;
    if (!b->CreateWithParameters(d.myParent, d.myId, x, p.myY, w, p.myHeight, nullptr, d.myHAlign.GetString(),
                                 d.myVAlign.GetString(), p.myUp->GetString(), p.myInside->GetString(),
                                 p.myDown->GetString(), d.myIgnoreEvents, d.myToolTip.GetString(),
                                 d.myToolTipRef.GetString()))
    {
      KC_DEBUG("KG_TextList::Init(): failed to create the scroll bar");
      return false;
    }
    b->myCaptureFlag = true;
  }
  return true;
}

bool KG_TextList::ApplyDescription(const KG_WidgetDescription& d)
{
  KG_Widget::ApplyDescription(d);
  myScrollBarWidth = d.myScrollBarWidth;
  const float w = myScrollBarWidth;
  const float h = myButtonHeightRatio * w;
  const float x = d.myXPos + d.myWidth - w;
  if (myUpButton)
  {
    // The same layout as in Init has to be repeated here. Testing one button stands for all three,
    // as a successful Init has made them all.
    myUpButton->SetPositionDesign(x, d.myYPos);
    myUpButton->SetSizeDesign(w, h);
    myDownButton->SetPositionDesign(x, d.myYPos + d.myHeight - h);
    myDownButton->SetSizeDesign(w, h);
    myThumb->SetPositionDesign(x, d.myYPos + h);
    myThumb->SetSizeDesign(w, d.myHeight - 2.0f * h);
  }
  // Dropping the cached lines forces a fresh wrap at the next GetRowLineCount, whatever the hash
  // says.
  for (int i = 0; i < myWrapCache.Count(); ++i)
  {
    myWrapCache[i].myLines.RemoveAll();
    myWrapCache[i].myHash = 0;
  }
  UpdateThumb();
  return true;
}

// An insertion or removal has to touch every array that is indexed by row. myRowData and
// myWrapCache follow the same rule, though they are not compared here. The arrays differ in length
// while a row is being added, so this belongs at the start and end of such a method.
void KG_TextList::CheckArrays() const
{
  KC_ASSERT_TEXT(myLineCount.Count() == myListPrefabs.Count(), "myLineCount.Count() == myListPrefabs.Count()");
  KC_ASSERT_TEXT(myStrings.Count() == myListPrefabs.Count(), "myStrings.Count() == myListPrefabs.Count()");
  KC_ASSERT_TEXT(myStringEnabledFlag.Count() == myListPrefabs.Count(),
                 "myStringEnabledFlag.Count() == myListPrefabs.Count()");
}

float KG_TextList::GetLineHeight() const
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  return locDrawer && myFont >= 0 ? locDrawer->GetFontHeight(uint32_t(myFont)) : 0.0f;
}

// Rounds to the nearest whole line, so a last line counts when at least half of it fits. With a
// height of 0.19 and lines of 0.025, the margins leave about 0.1737, which is 6.95 lines and gives
// 7. Without a font the result is 0.
int KG_TextList::GetMaxVisibleStrings() const
{
  const float h = GetLineHeight();
  if (h <= 0.0f)
    return 0;
  return int((myHeight - 2.5f * TOP_MARGIN) / h + 0.5f);
}

// The width for one line of text: the widget less 20 pixels and, if asked, less the scroll bar
// while it is on. Passing false measures as if there were no bar, which is how RemoveRow finds out
// whether the bar can go.
float KG_TextList::WrapWidth(bool aLeaveRoomFlag) const
{
  float w = myWidth - KG_GuiDrawer::ToRelativeX(20.0f);
  if (aLeaveRoomFlag && myHasScrollBarFlag && myUpButton)
    w -= myUpButton->GetWidth();
  return w;
}

// Wraps a row into its cache entry if needed and returns how many lines it takes, at least 1 for a
// valid row and 0 for an index out of range. Code that reads myWrapCache calls this first. The row
// must already have its entry there.
int KG_TextList::GetRowLineCount(int aRow, bool aLeaveRoomFlag)
{
  if (aRow < 0 || aRow >= myStrings.Count())
    return 0;
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  const KG_Text& t = myStrings[aRow];
  WrapEntry& e = myWrapCache[aRow];
  // An empty row has no wrapped lines but still takes up one line in the list.
  if (t.IsEmpty())
  {
    e.myLines.RemoveAll();
    e.myHash = 0;
    return 1;
  }
  const float w = WrapWidth(aLeaveRoomFlag);
  // The hash runs over text, font and width, so a scroll bar that comes or goes also leads to a
  // new wrap. An entry without lines is tried again on each call, which covers a font that was not
  // there yet.
  uint32_t h = KC_ByteHash(t.GetString(), t.GetLength() * int(sizeof(KC_LocChar)), 0);
  h = KC_ByteHash(&myFont, int(sizeof(myFont)), h);
  h = KC_ByteHash(&w, int(sizeof(w)), h);
  if (h != e.myHash || e.myLines.Count() == 0)
  {
    KG_Font* locFont = locDrawer && myFont >= 0 ? locDrawer->GetFont(uint32_t(myFont)) : nullptr;
    e.myLines.RemoveAll();
    if (locFont)
      locFont->WrapText(t.GetString(), w, e.myLines, 0);
    e.myHash = h;
  }
  return e.myLines.Count() > 0 ? e.myLines.Count() : 1;
}

int KG_TextList::CountAllLines(bool aLeaveRoomFlag)
{
  int n = 0;
  for (int i = 0; i < myStrings.Count(); ++i)
    n += GetRowLineCount(i, aLeaveRoomFlag);
  return n;
}

// Refills the counts per row and their sum in one pass. Both must come from the same wrap width:
// ScrollTo clamps by the sum, while RowAt and DrawRows walk the single counts.
void KG_TextList::RecountLines()
{
  myNrOfLines = 0;
  for (int i = 0; i < myStrings.Count() && i < myLineCount.Count(); ++i)
  {
    myLineCount[i] = GetRowLineCount(i, true);
    myNrOfLines += myLineCount[i];
  }
}

int KG_TextList::CompareRows(const KC_LocChar* anA, const KC_LocChar* aB) const
{
  return KG_LocCompareNoCase(anA, aB);
}

// Appends a row and returns its index. The wrap entry has to be added before the lines are
// counted, since GetRowLineCount writes into it.
int KG_TextList::AddRow(const KC_LocChar* aText, const char* anIcon, uint32_t aColor, int aData)
{
  CheckArrays();
  KG_Text locText = aText;
  // A typed backslash-n turns into a line break if the list is editable, has room for two lines
  // and is not told to keep its escapes.
  if (myIsEditableFlag && !myKeepEscapesFlag && GetMaxVisibleStrings() >= 2)
    locText = locUnescape(aText);
  myStrings.Add(locText);
  myRowData.Add(aData);
  myStringEnabledFlag.Add(true);
  myWrapCache.Add(WrapEntry());
  const int locRow = myStrings.Count() - 1;
  myNrOfLines += GetRowLineCount(locRow, true);
  bool locAppeared = false;
  if (!myHasScrollBarFlag && GetMaxVisibleStrings() < myNrOfLines)
  {
    // The first overflow turns the bar on. That narrows every row and can add lines to earlier
    // ones, so all are counted again. With 5 visible lines and rows of one line each, the fifth
    // row still fits and the sixth brings the bar.
    myHasScrollBarFlag = true;
    locAppeared = true;
    myNrOfLines = CountAllLines(true);
  }
  UpdateThumb();
  myListPrefabs.Add({anIcon && anIcon[0] ? PrefabNameToIndex(anIcon) : -1, aColor});
  myLineCount.Add(GetRowLineCount(locRow, true));
  // The counts of the earlier rows still date from the wider wrap. This has to wait until the new
  // row is in myLineCount, because RecountLines stops at the shorter array and would leave the row
  // out of the sum.
  if (locAppeared)
    RecountLines();
  CheckArrays();
  return locRow;
}

int KG_TextList::AddRow(const KC_LocChar* aText, int aData, uint32_t aColor)
{
  return AddRow(aText, nullptr, aColor, aData);
}

// Inserts before the first row that compares greater, so equal rows stay in the order they were
// added. It expects the rows to be in CompareRows order already. Into "a", "c" the text "b" goes
// to index 1 and "c" moves to 2. Unlike in AddRow, the escapes are replaced whatever the list's
// flags say.
int KG_TextList::AddRowSorted(const KC_LocChar* aText, const char* anIcon, uint32_t aColor, int aData)
{
  CheckArrays();
  const KG_Text locText = locUnescape(aText);
  int locAt = myStrings.Count();
  for (int i = 0; i < myStrings.Count(); ++i)
  {
    if (CompareRows(myStrings[i].GetString(), locText.GetString()) > 0)
    {
      locAt = i;
      break;
    }
  }
  myStrings.Add(locText);
  myRowData.Add(aData);
  myStringEnabledFlag.Add(true);
  myWrapCache.Add(WrapEntry());
  myListPrefabs.Add({anIcon && anIcon[0] ? PrefabNameToIndex(anIcon) : -1, aColor});
  // A placeholder that keeps the arrays equally long. Refresh recounts all rows, so the loop below
  // need not shift this array.
  myLineCount.Add(0);
  // Move the new row into place.
  for (int i = myStrings.Count() - 1; i > locAt; --i)
  {
    myStrings[i] = myStrings[i - 1];
    myRowData[i] = myRowData[i - 1];
    myStringEnabledFlag[i] = myStringEnabledFlag[i - 1];
    myWrapCache[i] = myWrapCache[i - 1];
    myListPrefabs[i] = myListPrefabs[i - 1];
  }
  myStrings[locAt] = locText;
  myRowData[locAt] = aData;
  myStringEnabledFlag[locAt] = true;
  myWrapCache[locAt] = WrapEntry();
  myListPrefabs[locAt] = {anIcon && anIcon[0] ? PrefabNameToIndex(anIcon) : -1, aColor};
  // The selection stays with its row, which has moved down by one. A selection of -1 is left
  // alone, as locAt is at least 0.
  if (mySelectedRow >= locAt)
    ++mySelectedRow;
  Refresh();
  return locAt;
}

bool KG_TextList::RemoveRow(int anIndex)
{
  CheckArrays();
  if (anIndex < 0 || anIndex >= myStrings.Count())
    return false;
  // With three rows and row 1 selected, removing row 0 makes the selection 0, so it stays on the
  // same text. Removing row 1 itself keeps the index, which now means the following row. If the
  // selected row is the last one, the selection steps back, and it reaches -1 when that was the
  // sole row.
  if (anIndex < mySelectedRow || (anIndex == mySelectedRow && mySelectedRow == myStrings.Count() - 1))
    --mySelectedRow;
  myStrings.RemoveAtIndex(anIndex);
  myRowData.RemoveAtIndex(anIndex);
  myListPrefabs.RemoveAtIndex(anIndex);
  myLineCount.RemoveAtIndex(anIndex);
  myWrapCache.RemoveAtIndex(anIndex);
  myStringEnabledFlag.RemoveAtIndex(anIndex);
  if (myStrings.Count() == 0)
    mySelectedRow = -1;
  // myInput is the working copy of the selected row. If it kept the removed text, the next edit
  // would write that text into another row.
  myInput = mySelectedRow >= 0 ? myStrings[mySelectedRow] : KG_Text();
  myCaret = 0;
  const int locVisible = GetMaxVisibleStrings();
  // Measured without the bar, since the rows may fit the full width even though they overflow the
  // narrower one. This leaves the cache wrapped for the full width; RecountLines then wraps for
  // the state that was chosen.
  if (myHasScrollBarFlag && CountAllLines(false) <= locVisible)
  {
    myHasScrollBarFlag = false;
    myScrollPosition = 0;
  }
  RecountLines();
  if (myHasScrollBarFlag)
  {
    UpdateThumb();
    // With fewer lines the old position can lie at or beyond the start of the last page.
    if (myScrollPosition >= myNrOfLines - locVisible)
      ScrollToEnd();
  }
  CheckArrays();
  return true;
}

void KG_TextList::Clear()
{
  myInput = KG_Text();
  myCaret = 0;
  myStrings.RemoveAll();
  myRowData.RemoveAll();
  myListPrefabs.RemoveAll();
  myLineCount.RemoveAll();
  myWrapCache.RemoveAll();
  myStringEnabledFlag.RemoveAll();
  mySelectedRow = -1;
  myNrOfLines = 0;
  myScrollPosition = 0;
  myHasScrollBarFlag = false;
  if (myThumb && myUpButton)
    myThumb->SetY(myUpButton->GetY() + myUpButton->GetHeight());
}

// When the index is out of range the result is false and aText keeps its contents.
bool KG_TextList::GetRowText(int anIndex, KG_Text& aText) const
{
  if (anIndex < 0 || anIndex >= myStrings.Count())
    return false;
  aText = myStrings[anIndex];
  return true;
}

bool KG_TextList::SetRowText(int anIndex, const KC_LocChar* aText)
{
  if (anIndex < 0 || anIndex >= myStrings.Count())
    return false;
  myStrings[anIndex] = aText;
  // The working copy has to change too, or the next edit would bring the old text back.
  if (anIndex == mySelectedRow)
  {
    myInput = aText;
    myCaret = 0;
  }
  Refresh();
  return true;
}

// Gives 0 for an index out of range, which cannot be told from a row whose value is 0.
int KG_TextList::GetRowData(int anIndex) const
{
  return anIndex >= 0 && anIndex < myRowData.Count() ? myRowData[anIndex] : 0;
}

bool KG_TextList::SetRowData(int anIndex, int aValue)
{
  if (anIndex < 0 || anIndex >= myRowData.Count())
    return false;
  myRowData[anIndex] = aValue;
  return true;
}

void KG_TextList::SetRowColor(int anIndex, uint32_t aColor)
{
  if (anIndex >= 0 && anIndex < myListPrefabs.Count())
    myListPrefabs[anIndex].myColor = aColor;
}

void KG_TextList::EnableRow(int anIndex)
{
  if (anIndex >= 0 && anIndex < myStringEnabledFlag.Count())
    myStringEnabledFlag[anIndex] = true;
}

void KG_TextList::DisableRow(int anIndex)
{
  if (anIndex >= 0 && anIndex < myStringEnabledFlag.Count())
    myStringEnabledFlag[anIndex] = false;
}

// An index out of range counts as enabled, so a caller needs its own range check, as SetSelected
// has.
bool KG_TextList::IsRowEnabled(int anIndex) const
{
  return anIndex < 0 || anIndex >= myStringEnabledFlag.Count() || myStringEnabledFlag[anIndex];
}

// A negative index clears the selection and counts as success. A disabled row or an index past the
// end is refused and the old selection stays. The scroll position is not touched.
bool KG_TextList::SetSelected(int anIndex)
{
  if (anIndex < 0)
  {
    mySelectedRow = -1;
    return true;
  }
  if (anIndex >= myStrings.Count() || !IsRowEnabled(anIndex))
    return false;
  mySelectedRow = anIndex;
  myInput = myStrings[anIndex];
  myCaret = 0;
  return true;
}

// With rows but no selection this succeeds and gives an empty text; the result is false if the
// list has no rows at all.
bool KG_TextList::CopySelectedText(KG_Text& aText) const
{
  if (mySelectedRow >= 0 && mySelectedRow < myStrings.Count())
  {
    aText = myStrings[mySelectedRow];
    return true;
  }
  aText = KG_Text();
  return myStrings.Count() > 0;
}

// The upper limit is applied first and zero last, because the limit is negative when all lines
// fit: 3 lines in a box for 10 give -7, which the second test turns into 0.
void KG_TextList::ScrollTo(int aLine)
{
  const int locMax = myNrOfLines - GetMaxVisibleStrings();
  myScrollPosition = aLine > locMax ? locMax : aLine;
  if (myScrollPosition < 0)
    myScrollPosition = 0;
  UpdateThumb();
}

void KG_TextList::ScrollUp()
{
  ScrollTo(myScrollPosition - 1);
}

void KG_TextList::ScrollDown()
{
  ScrollTo(myScrollPosition + 1);
}

bool KG_TextList::IsScrolledToEnd() const
{
  return !myHasScrollBarFlag || myScrollPosition == myNrOfLines - GetMaxVisibleStrings();
}

float KG_TextList::GetTextHeight() const
{
  float h = 2.0f * TOP_MARGIN;
  for (int i = 0; i < myLineCount.Count(); ++i)
    h += float(myLineCount[i]) * GetLineHeight();
  return h;
}

// Sizes the thumb by the visible share of the lines and places it by the scroll position. With a
// track of 0.4, 40 lines and 10 visible, the thumb is 0.1 high, and the 30 remaining positions
// share 0.3, so myThumbStep is 0.01. It reads myNrOfLines and the up button's position, so both
// must be up to date.
void KG_TextList::UpdateThumb()
{
  if (!myThumb || !myUpButton || !myDownButton)
    return;
  const int locVisible = GetMaxVisibleStrings();
  const float locTrack = myHeight - myUpButton->GetHeight() - myDownButton->GetHeight();
  const int locTotal = myNrOfLines > 1 ? myNrOfLines : 1;
  float locThumb = float(locVisible) / float(locTotal);
  locThumb = (locThumb < 1.0f ? locThumb : 1.0f) * locTrack;
  // The thumb takes at most half the track. In that track, 12 lines with 10 visible would give
  // 0.33; it becomes 0.2, and the two scroll positions are 0.1 apart.
  if (locThumb > locTrack * 0.5f)
    locThumb = locTrack * 0.5f;
  // At least 1, which keeps the division below defined when everything fits.
  const int locRest = locTotal - locVisible > 1 ? locTotal - locVisible : 1;
  myThumbStep = (locTrack - locThumb) / float(locRest);
  myThumb->SetHeight(locThumb);
  myThumb->SetY(myUpButton->GetY() + myUpButton->GetHeight() + float(myScrollPosition) * myThumbStep);
}

// The first count uses the bar state so far. Setting the flag can change the wrap width, so the
// rows are counted a second time before the thumb is placed.
void KG_TextList::Refresh()
{
  myNrOfLines = CountAllLines(true);
  myHasScrollBarFlag = GetMaxVisibleStrings() < myNrOfLines;
  RecountLines();
  if (myHasScrollBarFlag)
    UpdateThumb();
}

void KG_TextList::DragThumb(const KG_Device* aDevice)
{
  float y = aDevice->GetY() + myDragOffset;
  const float locLow = myUpButton->GetY() + myUpButton->GetHeight();
  const float locHigh = myDownButton->GetY() - myThumb->GetHeight();
  if (y < locLow)
    y = locLow;
  else if (y > locHigh)
    y = locHigh;
  myThumb->SetY(y);
  if (myThumbStep > 0.0f)
    myScrollPosition = int((y - locLow) / myThumbStep + 0.5f);
}

// Scrolls towards the cursor by one line less than a page, so that one line stays in view as a
// link: 9 lines when 10 are visible. A cursor outside the thumb's column does nothing, which keeps
// presses on the blank area below the rows from paging.
void KG_TextList::Page(const KG_Device* aDevice)
{
  const float x = aDevice->GetX();
  if (x < myThumb->GetX() || x > myThumb->GetX() + myThumb->GetWidth())
    return;
  const int locVisible = GetMaxVisibleStrings();
  const int locLines = locVisible - 1 > 1 ? locVisible - 1 : 1;
  if (aDevice->GetY() >= myThumb->GetY())
    ScrollTo(myScrollPosition + locLines);
  else
    ScrollTo(myScrollPosition - locLines);
}

// Returns the row under the cursor, or -1 over the scroll bar, the top margin or the space below
// the rows. It skips the lines scrolled away first; with counts 1, 3, 1 and a scroll position of
// 2, row 0 is gone and row 1 starts at the top with its last two lines. Keep this walk in line
// with DrawRows.
int KG_TextList::RowAt(const KG_Device* aDevice)
{
  const float x = aDevice->GetX();
  const float y = aDevice->GetY();
  float locRight = myX + myWidth;
  if (myHasScrollBarFlag && myUpButton)
    locRight -= myUpButton->GetWidth();
  if (x < myX || x > locRight)
    return -1;
  const int locVisible = GetMaxVisibleStrings();
  const float lh = GetLineHeight();
  float locTop = myY + TOP_MARGIN;
  int locSkip = myScrollPosition;
  int locCounted = 0;
  for (int r = 0; r < myLineCount.Count() && locCounted < locVisible; ++r)
  {
    int locLines = myLineCount[r] > 0 ? myLineCount[r] : 1;
    if (locSkip >= locLines)
    {
      locSkip -= locLines;
      continue;
    }
    locLines -= locSkip;
    locSkip = 0;
    const float locBand = float(locLines) * lh;
    if (y >= locTop && y < locTop + locBand)
      return r;
    locTop += locBand;
    locCounted += locLines;
  }
  return -1;
}

// Handles selection first and the scroll bar after it. The drag of the thumb comes before the hit
// tests, and the track gets what neither the arrows nor the thumb took.
void KG_TextList::HandleInput(KG_Event* anEvent)
{
  KG_Editable::HandleInput(anEvent);
  if (myContextMenu.IsOpen())
    return;
  KG_Device* locDevice = anEvent->myDevice;
  KC_ASSERT_TEXT(locDevice != nullptr, "aDevice != 0");
  if (!locDevice || !myUpButton)
    return;
  int locHit = -1;
  if (anEvent->myFlags & KG_EVENT_BUTTON_PRESSED)
  {
    locHit = RowAt(locDevice);
    if (locHit >= 0)
    {
      mySelectedRow = locHit;
      myInput = myStrings[locHit];
      myCaret = 0;
      anEvent->myFlags |= KG_EVENT_SELECTION_CHANGED;
      if (KG_GuiSounds* locSounds = GetSounds())
        locSounds->PlaySelect();
    }
    anEvent->myCapturedWidget = this;
    myPressedPart = nullptr;
    // The selection has been reported through the event already; without this, UpdateFocused would
    // see a difference and report it again.
    myPreviousSelectedRow = mySelectedRow;
  }
  else
  {
    myHoveredRow = -1;
    myHoveredRow = RowAt(locDevice);
  }
  // A press on a row is finished here, and without a bar there is nothing to scroll.
  if (locHit >= 0 || !myHasScrollBarFlag)
    return;
  const int locWheel = locDevice->GetWheel();
  if (locWheel > 0)
    ScrollDown();
  else if (locWheel < 0)
    ScrollUp();
  // While the device holds the thumb, the drag goes on wherever the cursor is, so there is no hit
  // test.
  if (locDevice->myCapturedWidget == myThumb)
  {
    DragThumb(locDevice);
    myThumb->HandleCursor(anEvent);
    anEvent->myFlags |= KG_EVENT_VALUE_CHANGED;
    return;
  }
  const bool locPress = (anEvent->myFlags & KG_EVENT_BUTTON_PRESSED) != 0;
  const bool locHeld = (anEvent->myFlags & KG_EVENT_BUTTON_DOWN) != 0;
  const double locNow = KI_Time::ourRealCurrentTime;
  bool locOverPart = false;
  struct Arrow
  {
    KG_Button* myButton;
    bool* myArmed;
    bool myUp;
  };
  const Arrow locArrows[2] = {{myUpButton, &myUpHeldFlag, true}, {myDownButton, &myDownHeldFlag, false}};
  // An arrow scrolls at the press and repeats while it is held: pressed at time 10.0, it scrolls
  // again from 10.25 on and then at gaps of at least 0.1. It repeats if the press began on it;
  // leaving the arrow or letting go disarms it, so sliding onto an arrow with the button down does
  // not scroll.
  for (const Arrow& a : locArrows)
  {
    if (!a.myButton->HitTest(locDevice))
    {
      *a.myArmed = false;
      a.myButton->CursorLeave(anEvent);
      continue;
    }
    locOverPart = true;
    a.myButton->HandleCursor(anEvent);
    if (locPress)
    {
      a.myUp ? ScrollUp() : ScrollDown();
      *a.myArmed = true;
      myRepeatTime = locNow + 0.25;
      anEvent->myCapturedWidget = this;
      myPressedPart = a.myButton;
    }
    else if (locHeld && *a.myArmed && locNow >= myRepeatTime)
    {
      a.myUp ? ScrollUp() : ScrollDown();
      myRepeatTime = locNow + 0.1;
    }
    else if (!locHeld)
      *a.myArmed = false;
  }
  if (myThumb->HitTest(locDevice))
  {
    locOverPart = true;
    myThumb->HandleCursor(anEvent);
    if (locPress)
    {
      anEvent->myCapturedWidget = this;
      myPressedPart = myThumb;
      // The distance from the cursor to the thumb's top, added back in DragThumb, so the thumb
      // does not jump to the cursor when it is grabbed.
      myDragOffset = myThumb->GetY() - locDevice->GetY();
      locDevice->myCapturedWidget = myThumb;
    }
  }
  else
    myThumb->CursorLeave(anEvent);
  // Paging pauses here once the thumb has arrived under the cursor, since the cursor is then over
  // a part.
  if (locOverPart)
    return;
  if (locPress)
  {
    myTrackHeldFlag = true;
    myRepeatTime = locNow + 0.25;
    Page(locDevice);
  }
  else if (locHeld && myTrackHeldFlag)
  {
    if (locNow >= myRepeatTime)
    {
      Page(locDevice);
      myRepeatTime = locNow + 0.1;
    }
  }
  else
    myTrackHeldFlag = false;
}

// Reports selection changes made elsewhere, such as by the keys, once each. A selection that was
// cleared is noted without an event.
void KG_TextList::UpdateFocused(KG_Event* anEvent)
{
  if (mySelectedRow != myPreviousSelectedRow)
  {
    if (mySelectedRow >= 0)
      anEvent->myFlags |= KG_EVENT_SELECTION_CHANGED;
    myPreviousSelectedRow = mySelectedRow;
  }
}

void KG_TextList::OnCursorLeave(KG_Event* anEvent)
{
  KG_Editable::OnCursorLeave(anEvent);
  if (myUpButton)
  {
    myUpButton->CursorLeave(anEvent);
    myDownButton->CursorLeave(anEvent);
    myThumb->CursorLeave(anEvent);
  }
  myHoveredRow = -1;
}

// Selects the row under the cursor and hands its text and index to the menu. It refuses a request
// at the same cursor position as the last accepted one, whichever list that was made on.
bool KG_TextList::PrepareContextMenu(KG_Event* anEvent)
{
  KG_Device* locDevice = anEvent->myDevice;
  if (!locDevice)
    return false;
  if (locDevice->GetX() == locLastX && locDevice->GetY() == locLastY)
    return false;
  locLastX = locDevice->GetX();
  locLastY = locDevice->GetY();
  // Calls the base class directly, so the list's own selection and scroll bar handling does not
  // run; the selection follows below.
  KG_Editable::HandleInput(anEvent);
  const int locHit = RowAt(locDevice);
  if (locHit >= 0)
  {
    mySelectedRow = locHit;
    myInput = myStrings[locHit];
    myCaret = 0;
    anEvent->myFlags |= KG_EVENT_SELECTION_CHANGED;
    if (KG_GuiSounds* locSounds = GetSounds())
      locSounds->PlaySelect();
    myContextMenu.myContextRow = locHit;
    myContextMenu.myContextText = myStrings[locHit];
  }
  return true;
}

void KG_TextList::OnCancel()
{
  mySelectedRow = -1;
}

// Finds where a wrapped line begins in the row's text. The cache holds the lines without offsets,
// so each is searched for from the end of the one before. With the text "ab cd" wrapped into "ab"
// and "cd", the first ends at 2 and the second is found at 3. A line number past the last gives
// the end of the last line, and an empty row gives 0. The row index must be valid.
int KG_TextList::LineStart(int aRow, int aLine)
{
  GetRowLineCount(aRow, true);
  const KG_Text& t = myStrings[aRow];
  const KG_TextLines& l = myWrapCache[aRow].myLines;
  int locAt = 0;
  for (int i = 0; i < l.Count() && i <= aLine; ++i)
  {
    // A line starts where its text is found next; the breaks between
    // lines (spaces, line feeds) belong to no line.
    const int n = l[i].GetLength();
    int locFound = locAt;
    for (int s = locAt; s + n <= t.GetLength(); ++s)
    {
      if (memcmp(t.GetString() + s, l[i].GetString(), size_t(n) * sizeof(KC_LocChar)) == 0)
      {
        locFound = s;
        break;
      }
    }
    if (i == aLine)
      return locFound;
    locAt = locFound + n;
  }
  return locAt;
}

void KG_TextList::CaretLine(int aRow, int aCaret, int& aLine, int& aColumn)
{
  aLine = 0;
  aColumn = aCaret;
  GetRowLineCount(aRow, true);
  const KG_TextLines& l = myWrapCache[aRow].myLines;
  for (int i = 0; i < l.Count(); ++i)
  {
    const int locStart = LineStart(aRow, i);
    const bool locLast = i == l.Count() - 1;
    if (locLast || aCaret < LineStart(aRow, i + 1))
    {
      aLine = i;
      aColumn = aCaret - locStart;
      if (aColumn > l[i].GetLength())
        aColumn = l[i].GetLength();
      if (aColumn < 0)
        aColumn = 0;
      return;
    }
  }
}

void KG_TextList::FollowCaret()
{
  if (!myHasScrollBarFlag || mySelectedRow < 0)
    return;
  int locLine = 0;
  for (int r = 0; r < mySelectedRow && r < myLineCount.Count(); ++r)
    locLine += myLineCount[r];
  int locInRow = 0, locColumn = 0;
  CaretLine(mySelectedRow, myCaret, locInRow, locColumn);
  locLine += locInRow;
  const int locVisible = GetMaxVisibleStrings();
  int p = myScrollPosition;
  if (p > myNrOfLines - locVisible)
    p = myNrOfLines - locVisible;
  if (locLine < p)
    p = locLine;
  else if (locLine >= p + locVisible)
    p = locLine - locVisible + 1;
  if (p < 0)
    p = 0;
  myScrollPosition = p;
  KC_ASSERT_TEXT(myScrollPosition >= 0 && myScrollPosition <= myNrOfLines - GetMaxVisibleStrings(),
                 "myScrollPosition >= 0 && myScrollPosition <= myNrOfLines - GetMaxVisibleStrings()");
  UpdateThumb();
}

// A list that cannot be edited reacts to the four navigation keys alone. For other edits myInput
// already holds the new text when this runs, and it is copied back to the selected row.
void KG_TextList::OnKeyHandled(int aKeyCode)
{
  typedef KG_Manager M;
  const bool locNavigation =
    aKeyCode == M::KEY_UP || aKeyCode == M::KEY_DOWN || aKeyCode == M::KEY_PAGE_UP || aKeyCode == M::KEY_PAGE_DOWN;
  if (!myIsEditableFlag && !locNavigation)
    return;
  if (myTextListFlag && mySelectedRow >= 0 && mySelectedRow < myStrings.Count())
  {
    const int locRows = myStrings.Count();
    const int locVisible = GetMaxVisibleStrings();
    const int locPage = locVisible - 1 > 1 ? locVisible - 1 : 1;
    int locLine = 0, locColumn = 0;
    if (myIsEditableFlag)
      CaretLine(mySelectedRow, myCaret, locLine, locColumn);
    const int locLines = myIsEditableFlag ? GetRowLineCount(mySelectedRow, true) : 1;
    // Clamps to the first and last row. In an editable list the working copy and the caret change
    // with the selection.
    auto SelectRow = [&](int aRow, bool aCaretAtEnd) {
      mySelectedRow = aRow < 0 ? 0 : (aRow >= locRows ? locRows - 1 : aRow);
      if (myIsEditableFlag)
      {
        myInput = myStrings[mySelectedRow];
        myCaret = aCaretAtEnd ? myInput.GetLength() : 0;
      }
    };
    // Keeps the caret's column where the target line is long enough, and otherwise goes to that
    // line's end: from column 8 to a line of 5 characters, the caret lands at 5.
    auto CaretToLine = [&](int aLine) {
      const int locStart = LineStart(mySelectedRow, aLine);
      const int locLength = myWrapCache[mySelectedRow].myLines.Count() > aLine
                              ? myWrapCache[mySelectedRow].myLines[aLine].GetLength()
                              : 0;
      myCaret = locStart + (locColumn < locLength ? locColumn : locLength);
    };
    switch (aKeyCode)
    {
      case M::KEY_ENTER:
      {
        // The line feed is put in here, and the caret is moved behind it.
        KG_Text locText = myInput.Left(myCaret);
        locText += KC_LocChar('\n');
        locText += myInput.Mid(myCaret);
        myInput = locText;
        ++myCaret;
        myStrings[mySelectedRow] = myInput;
        break;
      }
      case M::KEY_UP:
        if (myIsEditableFlag && locLine > 0)
          CaretToLine(locLine - 1);
        else
          SelectRow(mySelectedRow - 1, true);
        break;
      case M::KEY_DOWN:
        if (myIsEditableFlag && locLine < locLines - 1)
          CaretToLine(locLine + 1);
        else
          SelectRow(mySelectedRow + 1, true);
        break;
      case M::KEY_PAGE_UP:
        if (myIsEditableFlag && locLine > 0)
        {
          // Paging inside a row needs room for at least two lines; in a lower box the key does
          // nothing while the caret has lines to go.
          if (locVisible >= 2)
            CaretToLine(locLine - locPage > 0 ? locLine - locPage : 0);
        }
        else
          SelectRow(mySelectedRow - locPage, false);
        break;
      case M::KEY_PAGE_DOWN:
        if (myIsEditableFlag && locLine < locLines - 1)
        {
          if (locVisible >= 2)
            CaretToLine(locLine + locPage < locLines - 1 ? locLine + locPage : locLines - 1);
        }
        else
          SelectRow(mySelectedRow + locPage, true);
        break;
      default:
        // The other keys have changed the working copy, so the row takes it over before Refresh
        // counts its lines.
        myStrings[mySelectedRow] = myInput;
        break;
    }
  }
  if (myIsEditableFlag)
  {
    // Refresh must come first, as FollowCaret uses the new line counts and the bar state.
    Refresh();
    FollowCaret();
  }
}

void KG_TextList::Draw()
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || myStatus == WIDGETSTATUS_HIDDEN)
    return;
  KG_Widget::Draw();
  bool locIcons = false;
  for (int i = 0; i < myListPrefabs.Count() && !locIcons; ++i)
    locIcons = myListPrefabs[i].myIcon >= 0;
  DrawRows(locIcons);
  if (!myUpButton || GetMaxVisibleStrings() >= myNrOfLines)
    return;
  const float w = myUpButton->GetWidth();
  const float x = myX + myWidth - w;
  // The bar is laid out again for each drawing. The arrows go first, because UpdateThumb takes the
  // thumb's place from the up button.
  myUpButton->SetPosition(x, myY);
  myDownButton->SetPosition(x, myY + myHeight - myDownButton->GetHeight());
  myThumb->SetX(x);
  UpdateThumb();
  float dx = 0.0f, dy = 0.0f;
  // During an animation the parts are drawn with an offset, while their stored positions stay at
  // the resting place that the next layout starts from.
  if (myAnimation.myAnimatedFlag)
  {
    dx = myAnimation.myCurrent.myX - myAnimation.myBase.myX;
    dy = myAnimation.myCurrent.myY - myAnimation.myBase.myY;
  }
  if (myScrollBarBackgroundPrefab >= 0)
  {
    const float locColumn[4] = {x + dx, myY + dy, myX + myWidth + dx, myY + myHeight + dy};
    locDrawer->DrawPrefab(uint32_t(myScrollBarBackgroundPrefab), locColumn, ApplyAlpha(0xFFFFFFFFu), false);
  }
  KG_Button* const locParts[3] = {myUpButton, myThumb, myDownButton};
  for (KG_Button* b : locParts)
  {
    if (dx == 0.0f && dy == 0.0f)
      b->Draw();
    else
      b->DrawAt({b->GetX() + dx, b->GetY() + dy, b->GetWidth(), b->GetHeight(), myAlpha});
  }
}

// Draws the lines from the scroll position on until the visible count is used up. A row can start
// or end in the middle: locFirst is its first shown line and locShownLines the number that still
// fits. The highlight covers the shown lines.
void KG_TextList::DrawRows(bool aDrawIconsFlag)
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || myFont < 0 || myFont >= locDrawer->GetFontCount())
    return;
  const float lh = GetLineHeight();
  const float fh = locDrawer->GetFontHeight(uint32_t(myFont));
  const float px = KG_GuiDrawer::ToRelativeX(1.0f);
  const float py = KG_GuiDrawer::ToRelativeY(1.0f);
  const float locTextX = myX + 10.0f * px;
  float locRight = myX + myWidth;
  if (myHasScrollBarFlag && myUpButton)
    locRight -= myUpButton->GetWidth();
  const float locClip[4] = {myX, myY, myX + myWidth, myY + myHeight};
  const int locVisible = GetMaxVisibleStrings();
  const bool locFocused = GetGui() && GetGui()->IsFocusWidget(this);
  float y = myY + TOP_MARGIN;
  int locRemaining = locVisible;
  int locSkip = myScrollPosition;
  for (int r = 0; r < myStrings.Count() && r < myLineCount.Count() && locRemaining > 0; ++r)
  {
    const int locAll = myLineCount[r] > 0 ? myLineCount[r] : 1;
    if (locSkip >= locAll)
    {
      locSkip -= locAll;
      continue;
    }
    const int locFirst = locSkip;
    locSkip = 0;
    const int locShownLines = locAll - locFirst < locRemaining ? locAll - locFirst : locRemaining;
    const float locBand = float(locShownLines) * lh;
    const bool locEnabled = IsRowEnabled(r);
    // The selection wins over hovering, and a disabled row gets no highlight in either case.
    if ((r == mySelectedRow || r == myHoveredRow) && locEnabled)
    {
      int locPrefab = mySelectionPrefab;
      if (r != mySelectedRow)
        locPrefab = myMouseOverPrefab;
      else if (locFocused)
        locPrefab = mySelectionHighlightPrefab;
      const float locHighlight[4] = {myX - 2.0f * px, y, locRight - 2.0f * px, y + locBand};
      if (locPrefab >= 0)
        locDrawer->DrawPrefab(uint32_t(locPrefab), locHighlight, 0xFFFFFFFFu, false);
    }
    const RowLook& look = myListPrefabs[r];
    float x = locTextX;
    if (aDrawIconsFlag)
    {
      const float locIconH = locBand + py;
      if (look.myIcon >= 0)
      {
        // Converts a height relative to the screen's height into a width relative to its width,
        // giving an icon three quarters as wide as high in pixels. On 1600 x 1200, a height of
        // 0.04 is 48 pixels and the width 0.0225 is 36.
        const float locIconW = locIconH * 0.75f * (float(KG_GuiDrawer::GetScreenHeight()) /
                                                   float(KG_GuiDrawer::GetScreenWidth()));
        const float locIcon[4] = {x, y, x + locIconW, y + locIconH};
        locDrawer->DrawPrefab(uint32_t(look.myIcon), locIcon, look.myColor, false);
      }
      // Once one row has an icon, the rows without one are indented too. The indent uses the row's
      // full line count, so the text does not shift sideways while the row is partly scrolled
      // away.
      x += float(locAll) * lh;
    }
    const uint32_t locColor = (myStatus == WIDGETSTATUS_DISABLED || !locEnabled)
                                ? ((look.myColor & 0x00FFFFFFu) | 0xA0000000u)
                                : look.myColor;
    // Makes sure the cached lines match the current text, font and width before they are read;
    // ApplyDescription, for one, empties them.
    GetRowLineCount(r, true);
    const KG_TextLines& l = myWrapCache[r].myLines;
    const bool locCaretRow = myIsEditableFlag && r == mySelectedRow;
    int locCaretLine = -1, locCaretColumn = 0;
    if (locCaretRow)
      CaretLine(r, myCaret, locCaretLine, locCaretColumn);
    float ty = y + (lh - fh) * 0.5f;
    for (int i = locFirst; i < locFirst + locShownLines; ++i)
    {
      KG_Text locLine = i < l.Count() ? l[i] : KG_Text();
      if (locCaretRow && i == locCaretLine)
      {
        // The caret goes into a copy of the line, so it affects neither the cached wrap nor the
        // line count. An empty row has no cached line, and its caret is drawn on a blank one.
        KG_Text locWith = locLine.Left(locCaretColumn);
        locWith += KC_LocChar('|');
        locWith += locLine.Mid(locCaretColumn);
        locLine = locWith;
      }
      if (!locLine.IsEmpty())
      {
        const float locAt[4] = {x, ty, locRight, myY + myHeight};
        locDrawer->DrawText(myFont, locAt, locLine.GetString(), locClip, locColor, myAlpha, false, false);
      }
      ty += fh;
    }
    y += locBand;
    locRemaining -= locShownLines;
    if (locShownLines < locAll - locFirst)
      break;
  }
}
