/*
 * Builds, sorts, hit-tests and draws a list whose rows are single strings, cut into cells only
 * when a cell is needed. Init stores the title bar settings and the design rectangle, then reads
 * the column text, and AddColumn makes each column with its optional header button.
 * UpdateColumnLayout recomputes the widths from the columns' fractions before hit tests and
 * drawing, so input and picture share one layout. A press on a header goes from HandleInput to
 * SortByColumn, which reorders the base list's parallel row arrays together. Draw paints the rows,
 * then the scroll bar, then the headers.
 */
#include "kg_multicolumntextlist.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_device.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_locstring.h"

typedef KC_Str<KC_LocChar> KG_Text;

namespace
{
  // Margins are fractions of the screen, the unit of myX and myY: 10 of 1024 across is about
  // 0.0098.
  constexpr float TOP_MARGIN = 5.0f / 768.0f;
  constexpr float INSET = 10.0f / 1024.0f;

  // Everything that belongs to one row, gathered so that a sort moves it as a unit, plus the cell
  // it is sorted by.
  struct SortRecord
  {
    KG_Text myRow;
    KG_Text myCell;
    int myData;
    KG_TextList::RowLook myLook;
    bool myEnabledFlag;
    bool myNumericFlag;
  };

  // Compares as numbers only when both records come from a number column: 9 goes before 10 there,
  // while as text "10" comes first.
  bool locBefore(const SortRecord& a, const SortRecord& b)
  {
    if (a.myNumericFlag && b.myNumericFlag)
      return KG_LocToFloat(a.myCell.GetString()) < KG_LocToFloat(b.myCell.GetString());
    return KC_StrCmpW(a.myCell.GetString(), b.myCell.GetString()) < 0;
  }

  // A stable merge sort of the records by locBefore.
  void locMergeSort(KC_GrowingArray<SortRecord>& someRecords)
  {
    const int n = someRecords.Count();
    KC_GrowingArray<SortRecord> locTemp(n > 0 ? n : 1, 8);
    // Filled with Add so that every index below n exists when the merge assigns by index.
    for (int i = 0; i < n; ++i)
      locTemp.Add(someRecords[i]);
    // The run length doubles each pass: 5 records take passes of 1, 2 and 4, and the last merges
    // records 0 to 3 with record 4.
    for (int w = 1; w < n; w *= 2)
    {
      for (int lo = 0; lo < n; lo += 2 * w)
      {
        // Both ends are held to n, so a short last run is merged as it is and a missing one counts
        // as empty.
        const int mid = lo + w < n ? lo + w : n;
        const int hi = lo + 2 * w < n ? lo + 2 * w : n;
        int i = lo, j = mid, k = lo;
        // The right record is taken only when it is strictly before the left one. On a tie the
        // left goes first, which keeps the sort stable.
        while (i < mid && j < hi)
          locTemp[k++] = locBefore(someRecords[j], someRecords[i]) ? someRecords[j++] : someRecords[i++];
        while (i < mid)
          locTemp[k++] = someRecords[i++];
        while (j < hi)
          locTemp[k++] = someRecords[j++];
      }
      for (int i = 0; i < n; ++i)
        someRecords[i] = locTemp[i];
    }
  }

  // Gives the alignment codes DrawRows uses: 2 for centre, 3 for right, and 1 for any other text.
  int locAlignOf(const KC_String& aName)
  {
    const char* t = aName.GetString();
    return KC_StrCmpNoCase(t, "CENTER") == 0 ? 2 : (KC_StrCmpNoCase(t, "RIGHT") == 0 ? 3 : 1);
  }
}

KG_MultiColumnTextList::KG_MultiColumnTextList(KG_Gui* aGui, int anId)
  : KG_TextList(aGui, anId), myColumns(4, 4), myTitleBarHeight(0.0f), mySortColumn(-1), myDesignX(0.0f),
    myDesignY(0.0f), myDesignWidth(0.0f), myDesignHeight(0.0f), myTitleBarTextOffset(0.0f), mySeparator('\\'),
    myTitleBarAlign(1), mySortDescending(false)
{
  // The default separator is a backslash, so the row text must still hold its backslashes when
  // GetCellText cuts it.
  myKeepEscapesFlag = true;
}

KG_MultiColumnTextList::~KG_MultiColumnTextList()
{
  // The columns are held by raw pointer, so the array alone would free neither them nor their
  // header buttons.
  RemoveAllColumns();
}

KG_MultiColumnTextList* KG_MultiColumnTextList::Create(const KG_WidgetDescription& aDescription)
{
  KG_MultiColumnTextList* locList = new KG_MultiColumnTextList(aDescription.myParent, aDescription.myId);
  if (!locList->Init(aDescription))
  {
    delete locList;
    return nullptr;
  }
  return locList;
}

bool KG_MultiColumnTextList::Init(const KG_WidgetDescription& d)
{
  if (!KG_TextList::Init(d))
    return false;
  myTitleBarHeight = d.myTitleBarHeight;
  myTitleBarFont = d.myTitleBarFont;
  myTitleBarUpPrefab = d.myTitleBarUpPrefab;
  myTitleBarInsidePrefab = d.myTitleBarInsidePrefab;
  myTitleBarDownPrefab = d.myTitleBarDownPrefab;
  myTitleBarAlign = locAlignOf(d.myTitleBarAlign);
  myTitleBarTextOffset = d.myTitleBarOffset;
  // The rectangle and the title bar settings must be set before ReadColumns, since AddColumn sizes
  // and places the header buttons from them.
  myDesignX = d.myXPos;
  myDesignY = d.myYPos;
  myDesignWidth = d.myWidth;
  myDesignHeight = d.myHeight;
  ReadColumns(d.myColumns);
  return true;
}

// Reads pairs of title and percent, each field ended by a semicolon: "Name;60;Score;40" gives two
// text columns of 60 and 40 percent. Titles are cut at 255 characters.
void KG_MultiColumnTextList::ReadColumns(const KG_Text& aText)
{
  if (aText.IsEmpty())
    return;
  KG_Text t = aText;
  // A closing semicolon is added if absent, so the scan finds the end of the last field in the
  // same way as the others.
  if (t.GetString()[t.GetLength() - 1] != ';')
    t += KC_LocChar(';');
  const KC_LocChar* s = t.GetString();
  const int n = t.GetLength();
  int c = 0;
  for (;;)
  {
    int b = c;
    while (b < n && s[b] != ';')
      ++b;
    if (b >= n)
      return;
    int a = b + 1;
    while (a < n && s[a] != ';')
      ++a;
    // A title without a percent stops the reading; columns added before it stay.
    if (a >= n)
    {
      KC_DEBUG("format error in multicolumn!");
      return;
    }
    const KG_Text locTitle = t.Mid(c, b - c < 255 ? b - c : 255);
    const KG_Text locPercent = t.Mid(b + 1, a - b - 1 < 255 ? a - b - 1 : 255);
    AddColumn(locTitle.GetString(), float(KG_LocToFloat(locPercent.GetString())), COLUMN_TEXT, 1, nullptr);
    c = a + 1;
  }
}

// Adds a column whose share of the width is given in percent: 25 in a list 400 design units wide
// gives a fraction of 0.25 and 100 units. These widths hold until UpdateColumnLayout recomputes
// them. If the header button or the array entry cannot be made, the column is freed and the result
// is false.
bool KG_MultiColumnTextList::AddColumn(const KC_LocChar* aTitle, float aPercent, int aType, int anAlign,
                                       const KC_LocChar* aToolTip)
{
  KG_TextListColumn* locColumn = new KG_TextListColumn;
  locColumn->myTitle = aTitle;
  locColumn->myType = aType;
  // The flush alignments 0 and 4 become their inset forms 1 and 3 here; SetColumnStyle stores them
  // unchanged.
  locColumn->myAlign = anAlign == 0 ? 1 : (anAlign == 4 ? 3 : anAlign);
  locColumn->myFraction = aPercent * 0.01f;
  locColumn->myDesignWidth = locColumn->myFraction * myDesignWidth;
  locColumn->myScreenWidth = locColumn->myDesignWidth / DESIGN_WIDTH;
  if (myTitleBarHeight > 0.0f)
  {
    locColumn->myHeaderDesignWidth = locColumn->myFraction * myDesignWidth;
    // The new header starts where the earlier ones end, so columns must be added from left to
    // right.
    float x = myDesignX;
    for (int i = 0; i < myColumns.Count(); ++i)
      x += myColumns[i]->myHeaderDesignWidth;
    KG_Button* b = new KG_Button(GetGui(), -1);
    if (!b->CreateWithParameters(GetGui(), -1, x, myDesignY - myTitleBarHeight, locColumn->myHeaderDesignWidth,
                                 myTitleBarHeight, myTitleBarFont.GetString(), "CENTER", "CENTER",
                                 myTitleBarUpPrefab.GetString(), myTitleBarInsidePrefab.GetString(),
                                 myTitleBarDownPrefab.GetString(), false, myToolTip.GetString(),
                                 myToolTipRef.GetString()))
    {
      delete b;
      delete locColumn;
      return false;
    }
    b->SetHAlign(myTitleBarAlign == 0 ? 1 : (myTitleBarAlign == 4 ? 3 : myTitleBarAlign));
    b->SetText(aTitle);
    b->SetTextOffset(int(myTitleBarTextOffset), 0);
    // Without a tooltip of its own the header keeps the list's, passed to it above.
    if (aToolTip)
      b->SetToolTip(aToolTip);
    locColumn->myHeaderButton = b;
  }
  if (!myColumns.Add(locColumn))
  {
    // Null when there is no title bar, which delete accepts.
    delete locColumn->myHeaderButton;
    delete locColumn;
    return false;
  }
  return true;
}

KG_TextListColumn* KG_MultiColumnTextList::SetColumnStyle(int anIndex, int aType, int anAlign)
{
  if (anIndex < 0 || anIndex >= myColumns.Count())
    return nullptr;
  myColumns[anIndex]->myType = aType;
  myColumns[anIndex]->myAlign = anAlign;
  return myColumns[anIndex];
}

void KG_MultiColumnTextList::RemoveAllColumns()
{
  for (int i = myColumns.Count() - 1; i >= 0; --i)
  {
    // The button goes first, since its pointer is read from the column.
    delete myColumns[i]->myHeaderButton;
    delete myColumns[i];
  }
  myColumns.RemoveAll();
}

// Walks from the row's start to the wanted cell: with a backslash as separator, column 1 of
// Ann\42\Red is 42. If the row has too few cells the result is false and aCell is empty; a cell
// that exists but holds no text gives true.
bool KG_MultiColumnTextList::GetCellText(int aColumn, const KC_LocChar* aRowText, KG_Text& aCell) const
{
  aCell = KG_Text();
  if (!aRowText || aColumn < 0)
    return false;
  const KC_LocChar* c = aRowText;
  for (int n = 0; n < aColumn; ++n)
  {
    while (*c && *c != mySeparator)
      ++c;
    if (!*c)
      return false;
    ++c;
  }
  const KC_LocChar* e = c;
  while (*e && *e != mySeparator)
    ++e;
  aCell = KG_Text(c, int(e - c));
  return true;
}

// Needs a selected row and an existing column; otherwise it returns false and leaves aCell as it
// was.
bool KG_MultiColumnTextList::GetSelectedCellText(int aColumn, KG_Text& aCell) const
{
  if (mySelectedRow < 0 || mySelectedRow >= myStrings.Count() || aColumn < 0 || aColumn >= myColumns.Count())
    return false;
  return GetCellText(aColumn, myStrings[mySelectedRow].GetString(), aCell);
}

// Sorts copies of the rows and writes them back only once every row has given its cell, so a
// single row without that column leaves the list in its old order.
void KG_MultiColumnTextList::SortByColumn(int aColumn, bool aDescendingFlag)
{
  const int n = myStrings.Count();
  if (n < 2 || aColumn < 0 || aColumn >= myColumns.Count())
    return;
  KG_Text locSelected;
  const bool locHadSelection = mySelectedRow >= 0 && mySelectedRow < n;
  // The selection is remembered by its text, as its index may stand for another row after the
  // sort.
  if (locHadSelection)
    locSelected = myStrings[mySelectedRow];
  KC_GrowingArray<SortRecord> locRecords(n, 8);
  for (int i = 0; i < n; ++i)
  {
    SortRecord r;
    r.myRow = myStrings[i];
    if (!GetCellText(aColumn, r.myRow.GetString(), r.myCell))
      return;
    r.myData = myRowData[i];
    r.myLook = myListPrefabs[i];
    r.myEnabledFlag = myStringEnabledFlag[i];
    r.myNumericFlag = myColumns[aColumn]->myType == COLUMN_NUMBER;
    locRecords.Add(r);
  }
  locMergeSort(locRecords);
  for (int i = 0; i < n; ++i)
  {
    // Descending reads the sorted records from the end, so rows with equal cells come out in the
    // reverse of their earlier order.
    const SortRecord& r = locRecords[aDescendingFlag ? n - 1 - i : i];
    // The four arrays are indexed by the same row number and have to be rewritten together.
    myStrings[i] = r.myRow;
    myRowData[i] = r.myData;
    myListPrefabs[i] = r.myLook;
    // A disabled row stays disabled wherever the sort puts it.
    myStringEnabledFlag[i] = r.myEnabledFlag;
  }
  if (locHadSelection)
  {
    for (int i = 0; i < n; ++i)
    {
      // Among rows with the same text the first one gets the selection.
      if (KC_StrCmpW(myStrings[i].GetString(), locSelected.GetString()) == 0)
      {
        // The row keeps its selection even when it is disabled (a click
        // selects disabled rows too).
        mySelectedRow = i;
        myInput = myStrings[i];
        myCaret = 0;
        // Scrolls only if the row is out of view: at scroll position 10 with 5 visible, rows 10 to
        // 14 cause no scrolling.
        if (i < myScrollPosition || i >= myScrollPosition + GetMaxVisibleStrings())
          ScrollTo(i);
        break;
      }
    }
  }
  Refresh();
}

// Shares out the width left beside the scroll bar: 400 units with a bar of 20 leave 380, so a
// fraction of 0.25 gives 95. It writes through the column pointers, which lets it be const and be
// called from HitTest.
void KG_MultiColumnTextList::UpdateColumnLayout() const
{
  float locUsable = myDesignWidth;
  if (myHasScrollBarFlag)
    locUsable -= myScrollBarWidth;
  float x = myDesignX;
  for (int i = 0; i < myColumns.Count(); ++i)
  {
    KG_TextListColumn* c = myColumns[i];
    c->myDesignWidth = locUsable * c->myFraction;
    c->myScreenWidth = c->myDesignWidth / DESIGN_WIDTH;
    if (myTitleBarHeight > 0.0f && c->myHeaderButton)
    {
      c->myHeaderDesignWidth = locUsable * c->myFraction;
      // Buttons are placed in screen fractions, so design units are divided by the design size.
      // The header stands above the list's top edge.
      c->myHeaderButton->SetPosition(x / DESIGN_WIDTH, (myDesignY - myTitleBarHeight) / DESIGN_HEIGHT);
      c->myHeaderButton->SetWidth(c->myHeaderDesignWidth / DESIGN_WIDTH);
      c->myHeaderButton->SetHeight(myTitleBarHeight / DESIGN_HEIGHT);
      x += c->myHeaderDesignWidth;
    }
  }
}

float KG_MultiColumnTextList::MeasureText(const KC_LocChar* aText) const
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || myFont < 0 || !aText)
    return 0.0f;
  return locDrawer->GetTextWidth(uint32_t(myFont), aText, KG_LocLength(aText));
}

bool KG_MultiColumnTextList::ApplyDescription(const KG_WidgetDescription& d)
{
  KG_TextList::ApplyDescription(d);
  // Stored before the layout, which reads the new position and width. The columns' fractions and
  // the title bar settings stay as they are.
  myDesignX = d.myXPos;
  myDesignY = d.myYPos;
  myDesignWidth = d.myWidth;
  myDesignHeight = d.myHeight;
  UpdateColumnLayout();
  return true;
}

// Rows here do not wrap onto a second line; DrawRows shortens long cells instead.
int KG_MultiColumnTextList::GetRowLineCount(int, bool)
{
  return 1;
}

// Compares whole rows by the type of the first column, whatever column the headers last sorted by.
// A list without columns compares as text.
int KG_MultiColumnTextList::CompareRows(const KC_LocChar* anA, const KC_LocChar* aB) const
{
  const int locType = myColumns.Count() > 0 ? myColumns[0]->myType : COLUMN_TEXT;
  if (locType == COLUMN_NUMBER)
  {
    const int a = KG_LocToInt(anA), b = KG_LocToInt(aB);
    // Compared, not subtracted, as the difference of two far apart ints could overflow.
    return a > b ? 1 : (a < b ? -1 : 0);
  }
  if (locType >= COLUMN_BITMAP)
  {
    // For image columns only the part from the last backslash on counts, so a leading image name
    // does not decide the order: icon1\Zed and icon2\Amy are compared as \Zed and \Amy. Text
    // without a backslash is used whole.
    auto locFromLast = [](const KC_LocChar* t) {
      const KC_LocChar* locLast = nullptr;
      for (const KC_LocChar* c = t; c && *c; ++c)
        if (*c == '\\')
          locLast = c;
      return locLast ? locLast : t;
    };
    return KG_LocCompareNoCase(locFromLast(anA), locFromLast(aB));
  }
  return KG_LocCompareNoCase(anA, aB);
}

bool KG_MultiColumnTextList::HitTest(const KG_Device* aDevice) const
{
  // Moves the headers to their current place first, since HandleInput tests them without a layout
  // of its own.
  UpdateColumnLayout();
  if (myStatus == WIDGETSTATUS_HIDDEN || !aDevice)
    return false;
  const float x = aDevice->GetX(), y = aDevice->GetY();
  // The area reaches up by the title bar's height, so the headers above the list's rectangle count
  // as part of it.
  return x >= myX && x <= myX + myWidth && y >= myY - myTitleBarHeight / DESIGN_HEIGHT && y <= myY + myHeight;
}

void KG_MultiColumnTextList::HandleInput(KG_Event* anEvent)
{
  KG_TextList::HandleInput(anEvent);
  if (myTitleBarHeight < 1.0f)
    return;
  for (int i = 0; i < myColumns.Count(); ++i)
  {
    KG_Button* h = myColumns[i]->myHeaderButton;
    if (!h)
      continue;
    if (!h->HitTest(anEvent->myDevice))
    {
      // Sent on each event to every header not under the cursor, so the one the cursor has just
      // left is told too.
      h->CursorLeave(anEvent);
      continue;
    }
    h->HandleCursor(anEvent);
    // Headers are created with id -1, so the event is marked with the list's own id.
    anEvent->myWidgetId = myId;
    if (anEvent->myFlags & KG_EVENT_BUTTON_PRESSED)
    {
      // The first press on a column sorts it ascending, and each further press flips the
      // direction. This must be worked out before mySortColumn is set below, or every press would
      // look like a repeat.
      mySortDescending = mySortColumn == i && !mySortDescending;
      SortByColumn(i, mySortDescending);
      mySortColumn = i;
      anEvent->myFlags |= KG_EVENT_VALUE_CHANGED;
    }
  }
}

void KG_MultiColumnTextList::OnCursorLeave(KG_Event* anEvent)
{
  KG_TextList::OnCursorLeave(anEvent);
  if (myTitleBarHeight <= 0.0f)
    return;
  // The headers get their cursor calls from this list, so leaving the list has to be passed on to
  // them.
  for (int i = 0; i < myColumns.Count(); ++i)
    if (myColumns[i]->myHeaderButton)
      myColumns[i]->myHeaderButton->CursorLeave(anEvent);
}

bool KG_MultiColumnTextList::PrepareContextMenu(KG_Event* anEvent)
{
  if (!KG_TextList::PrepareContextMenu(anEvent))
    return false;
  float left = myX;
  const float x = anEvent->myDevice ? anEvent->myDevice->GetX() : -1.0f;
  for (int i = 0; i < myColumns.Count(); ++i)
  {
    // The left edge is included and the right edge is not, so a point on a border belongs to the
    // column on its right. Past the last column, myContextColumn is not set here.
    if (x >= left && x < left + myColumns[i]->myScreenWidth)
    {
      myContextMenu.myContextColumn = i;
      break;
    }
    left += myColumns[i]->myScreenWidth;
  }
  return true;
}

void KG_MultiColumnTextList::Draw()
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || myStatus == WIDGETSTATUS_HIDDEN)
    return;
  UpdateColumnLayout();
  // Goes to KG_Widget and not to KG_TextList, because the rows and the scroll bar are drawn below.
  KG_Widget::Draw();
  bool locIcons = false;
  for (int i = 0; i < myListPrefabs.Count() && !locIcons; ++i)
    locIcons = myListPrefabs[i].myIcon >= 0;
  DrawRows(locIcons);
  float dx = 0.0f, dy = 0.0f;
  // The parts keep their resting positions and are drawn shifted by the animation: with a base x
  // of 0.20 and a current x of 0.25, dx is 0.05.
  if (myAnimation.myAnimatedFlag)
  {
    dx = myAnimation.myCurrent.myX - myAnimation.myBase.myX;
    dy = myAnimation.myCurrent.myY - myAnimation.myBase.myY;
  }
  auto DrawPart = [&](KG_Button* b) {
    if (dx == 0.0f && dy == 0.0f)
      b->Draw();
    else
      b->DrawAt({b->GetX() + dx, b->GetY() + dy, b->GetWidth(), b->GetHeight(), myAlpha});
  };
  const bool locBar = myHasScrollBarFlag && myUpButton;
  if (locBar)
  {
    const float w = myUpButton->GetWidth();
    const float x = myX + myWidth - w;
    // The bar is placed anew on each draw to follow the list's rectangle. Only the thumb's x is
    // set here, before UpdateThumb.
    myUpButton->SetPosition(x, myY);
    myDownButton->SetPosition(x, myY + myHeight - myDownButton->GetHeight());
    myThumb->SetX(x);
    UpdateThumb();
    if (myScrollBarBackgroundPrefab >= 0)
    {
      const float locColumn[4] = {x + dx, myY + dy, myX + myWidth + dx, myY + myHeight + dy};
      locDrawer->DrawPrefab(uint32_t(myScrollBarBackgroundPrefab), locColumn, ApplyAlpha(0xFFFFFFFFu), false);
    }
    DrawPart(myThumb);
    DrawPart(myUpButton);
    DrawPart(myDownButton);
  }
  if (myTitleBarHeight > 0.0f)
    for (int i = 0; i < myColumns.Count(); ++i)
      if (myColumns[i]->myHeaderButton)
        DrawPart(myColumns[i]->myHeaderButton);
  // The columns stop short of the scroll bar, so the last header's up prefab is drawn once more to
  // fill the gap above the bar.
  if (locBar && myColumns.Count() > 0 && myColumns.GetLast()->myHeaderButton)
  {
    KG_Button* h = myColumns.GetLast()->myHeaderButton;
    const int locPrefab = h->GetPrefabIndex(KG_Button::STATE_UP);
    const float x0 = h->GetX() + h->GetWidth() + dx;
    const float locFiller[4] = {x0, h->GetY() + dy, x0 + myUpButton->GetWidth(), h->GetY() + h->GetHeight() + dy};
    if (locPrefab >= 0)
      locDrawer->DrawPrefab(uint32_t(locPrefab), locFiller, ApplyAlpha(0xFFFFFFFFu), false);
  }
}

// Draws the visible rows cell by cell. It uses the column widths as they stand, so
// UpdateColumnLayout must have run before, as it does in Draw.
void KG_MultiColumnTextList::DrawRows(bool aDrawIconsFlag)
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || myFont < 0 || myFont >= locDrawer->GetFontCount())
    return;
  const float rh = GetLineHeight();
  const float px = KG_GuiDrawer::ToRelativeX(1.0f);
  const float py = KG_GuiDrawer::ToRelativeY(1.0f);
  const float locClip[4] = {myX, myY, myX + myWidth, myY + myHeight};
  const bool locFocused = GetGui() && GetGui()->IsFocusWidget(this);
  float locRight = myX + myWidth;
  if (myHasScrollBarFlag && myUpButton)
    locRight -= myUpButton->GetWidth();
  float y = myY + TOP_MARGIN;
  const int locVisible = GetMaxVisibleStrings();
  KG_Font* locFont = locDrawer->GetFont(uint32_t(myFont));
  for (int r = myScrollPosition; r < myStrings.Count() && r < myScrollPosition + locVisible; ++r)
  {
    const RowLook& look = myListPrefabs[r];
    const bool locEnabled = IsRowEnabled(r);
    // Selection wins over hover, and focus picks its highlighted form. A disabled row gets no band
    // even when selected.
    if ((r == mySelectedRow || r == myHoveredRow) && locEnabled)
    {
      int locPrefab = mySelectionPrefab;
      if (r != mySelectedRow)
        locPrefab = myMouseOverPrefab;
      else if (locFocused)
        locPrefab = mySelectionHighlightPrefab;
      const float locBand[4] = {myX + 2.0f * px, y, locRight - 2.0f * px, y + rh};
      if (locPrefab >= 0)
        locDrawer->DrawPrefab(uint32_t(locPrefab), locBand, 0xFFFFFFFFu, false);
    }
    float locCell = myX;
    if (aDrawIconsFlag)
    {
      const float h = rh + py;
      if (look.myIcon >= 0)
      {
        // Widths and heights are fractions of different screen sides, so the factor 0.75 makes the
        // icon square on a 4:3 screen.
        const float locIcon[4] = {myX, y, myX + 0.75f * h, y + h};
        locDrawer->DrawPrefab(uint32_t(look.myIcon), locIcon, look.myColor, false);
      }
      // Applies to rows without an icon too, which keeps the columns in line from row to row.
      locCell = myX + rh;
    }
    // A disabled list keeps the row's colour but replaces its alpha: 0xFF204060 becomes
    // 0xA0204060.
    const uint32_t locColor = myStatus == WIDGETSTATUS_DISABLED ? ((look.myColor & 0x00FFFFFFu) | 0xA0000000u)
                                                                : look.myColor;
    float locOffset = 0.0f;
    for (int c = 0; c < myColumns.Count(); ++c)
    {
      const KG_TextListColumn& col = *myColumns[c];
      const float w = col.myScreenWidth;
      KG_Text locText;
      // A row with too few cells leaves its remaining columns blank.
      if (GetCellText(c, myStrings[r].GetString(), locText))
      {
        if (col.myType == COLUMN_BITMAP || col.myType == COLUMN_PREFAB)
        {
          // The image is sized by the smaller of the column's width and the row's height.
          const float s = w < rh ? w : rh;
          float x = locCell;
          switch (col.myAlign)
          {
            case 1: x += INSET; break;
            case 2: x += (w - s) * 0.5f; break;
            case 3: x += w - s - INSET; break;
            case 4: x += w - s; break;
            default: break;
          }
          const float locImage[4] = {x, y, x + 0.75f * s, y + s - (rh * 0.5f - s * 0.5f)};
          if (!locText.IsEmpty())
          {
            char locName[256];
            // At most 255 characters fit before the closing zero, and each is narrowed to a char
            // for the lookup.
            int n = 0;
            for (; n < 255 && n < locText.GetLength(); ++n)
              locName[n] = char(locText.GetString()[n]);
            locName[n] = 0;
            if (col.myType == COLUMN_BITMAP)
            {
              const int b = locDrawer->AddBitmap(locName);
              if (b != -1)
                locDrawer->DrawBitmap(uint32_t(b), locImage, ApplyAlpha(0xFFFFFFFFu), false, 0.0f);
            }
            else
            {
              const int p = locDrawer->GetPrefabIndex(locName);
              if (p >= 0)
                locDrawer->DrawPrefab(uint32_t(p), locImage, ApplyAlpha(0xFFFFFFFFu), false);
            }
          }
        }
        else
        {
          float tw = MeasureText(locText.GetString());
          if (tw > w && locFont)
          {
            // Keeps the first wrapped line and trades its last three characters for dots:
            // "Longsword of" becomes "Longsword...". A line of two characters becomes two dots.
            KG_TextLines locLines;
            locFont->WrapText(locText.GetString(), w, locLines, 1);
            if (locLines.Count() > 0)
            {
              KG_Text locLine = locLines[0];
              const int locCut = locLine.GetLength() < 3 ? locLine.GetLength() : 3;
              locText = locLine.Left(locLine.GetLength() - locCut);
              for (int k = 0; k < locCut; ++k)
                locText += KC_LocChar('.');
              // Measured again, because centred and right-aligned text is placed by its width.
              tw = MeasureText(locText.GetString());
            }
          }
          // Centring a text 0.10 wide in a column 0.20 wide gives an offset of 0.05.
          switch (col.myAlign)
          {
            case 0: locOffset = 0.0f; break;
            case 1: locOffset = INSET; break;
            case 2: locOffset = (w - tw) * 0.5f; break;
            case 3: locOffset = w - tw - INSET; break;
            case 4: locOffset = w - tw; break;
            default: break;
          }
          const float locAt[4] = {locCell + locOffset, y, locRight, y + rh};
          locDrawer->DrawText(myFont, locAt, locText.GetString(), locClip, locColor, myAlpha, true, false);
        }
      }
      locCell += w;
    }
    y += rh;
  }
}
