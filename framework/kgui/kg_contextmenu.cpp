/*
 * Collects items for a pop-up, places it beside the cursor, tracks the row under the cursor and
 * draws the result. AddItem fills the menu; UpdateHover then opens it on its first call with a
 * device and maps the cursor to a row, and Draw paints from the same rectangle and line height, so
 * the two must keep the same layout. Close empties the menu and makes it ready for the next
 * filling. A static counter shared by all menus tracks how many hold items, and it changes only
 * when a menu gets its first item or is closed while filled.
 */
#include "kg_contextmenu.h"

#include "kg_device.h"
#include "kg_fontcache.h"
#include "kg_guidrawer.h"
#include "kg_locstring.h"

int KG_ContextMenu::ourFilledCount = 0;

KG_ContextMenu::KG_ContextMenu(KG_Widget* anOwner)
  : myOwnerId(0), myContextRow(-1), myContextColumn(-1), myBackgroundPrefab(-1), myFont(-1), myHighlightPrefab(-1),
    myOwner(anOwner), myItems(0, 5), myRect{0.0f, 0.0f, 0.0f, 0.0f}, myHoveredItem(-1), myIsOpenFlag(false)
{
}

KG_ContextMenu::~KG_ContextMenu()
{
  // A menu destroyed while it still holds items has to leave the shared count, or GetNumFilled
  // would stay too high for good.
  Close();
}

namespace
{
  // The field and the return value differ on failure: 7 is stored and returned as 7, while -1
  // stores 0 but still returns -1, so the caller can tell that the lookup failed.
  int locStore(int anIndex, int& aField)
  {
    aField = anIndex < 0 ? 0 : anIndex;
    return anIndex;
  }
}

int KG_ContextMenu::SetBackgroundPrefab(const char* aName)
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  return locStore(locDrawer ? locDrawer->GetPrefabIndex(aName) : -1, myBackgroundPrefab);
}

int KG_ContextMenu::SetHighlightPrefab(const char* aName)
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  return locStore(locDrawer ? locDrawer->GetPrefabIndex(aName) : -1, myHighlightPrefab);
}

int KG_ContextMenu::SetFont(const char* aName)
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  return locStore(locDrawer ? locDrawer->GetFontIndex(aName) : -1, myFont);
}

int KG_ContextMenu::AddItem(const KC_LocChar* aText, int aValue, bool anEnabledFlag)
{
  // A closed menu keeps its item slots: refilling overwrites them in place.
  const int locIndex = myItems.Count();
  // Only the step from empty to filled counts, matching the single decrement in Close: menus with
  // three items and one item add 2, not 4.
  if (locIndex == 0)
    ++ourFilledCount;
  if (locIndex < myItems.GetCapacity())
  {
    myItems.SetCount(locIndex + 1);
    KG_ContextMenuItem& locItem = myItems[locIndex];
    locItem.myText = aText;
    locItem.myValue = aValue;
    locItem.myIsEnabledFlag = anEnabledFlag;
    return locIndex;
  }
  KG_ContextMenuItem locItem;
  locItem.myText = aText;
  locItem.myValue = aValue;
  locItem.myIsEnabledFlag = anEnabledFlag;
  myItems.Add(locItem);
  return myItems.Count() - 1;
}

// The index must be below GetNumItems(); it is not checked here, and the result is true in each
// case.
bool KG_ContextMenu::SetItemValue(int anIndex, int aValue)
{
  myItems[anIndex].myValue = aValue;
  return true;
}

int KG_ContextMenu::GetHoveredItem() const
{
  if (myHoveredItem == -1 || myHoveredItem >= myItems.Count() || !myItems[myHoveredItem].myIsEnabledFlag)
    return -1;
  return myHoveredItem;
}

bool KG_ContextMenu::Contains(const KG_Device* aDevice) const
{
  // The rectangle of the last opening survives Close, so an empty menu must be ruled out before
  // comparing against it.
  if (myItems.Count() == 0 || !aDevice)
    return false;
  const float x = aDevice->GetX();
  const float y = aDevice->GetY();
  return x >= myRect[0] && y >= myRect[1] && x <= myRect[2] && y <= myRect[3];
}

// Gives 0 without a drawer or before a font is set; UpdateHover tests for that before dividing by
// it.
float KG_ContextMenu::LineHeight() const
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  return locDrawer && myFont >= 0 ? locDrawer->GetFontHeight(uint32_t(myFont)) : 0.0f;
}

void KG_ContextMenu::Open(const KG_Device* aDevice)
{
  // UpdateHover calls this each time, so the early return keeps the menu where it first opened
  // instead of letting it follow the cursor.
  if (myIsOpenFlag || !aDevice)
    return;
  // One extra character per item leaves room for its newline: texts of 4 and 6 characters reserve
  // 12.
  int locLength = 0;
  for (const KG_ContextMenuItem& locItem : myItems)
    locLength += locItem.myText.GetLength() + 1;
  KC_Str<KC_LocChar> locText;
  locText.ClearAndReserve(locLength);
  static const KC_LocChar locNewLine[2] = {10, 0};
  for (const KG_ContextMenuItem& locItem : myItems)
  {
    locText += locItem.myText.GetString();
    locText += locNewLine;
  }
  float w = 0.0f;
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  KG_Font* locFont = locDrawer && myFont >= 0 ? locDrawer->GetFont(uint32_t(myFont)) : nullptr;
  if (locFont && locFont->GetCache())
    w = locFont->GetCache()->GetTextWidth(locText.GetString(), locText.GetLength(), true);
  // Draw starts the texts this far from the left edge, so the indent has to be part of the width.
  w += TEXT_INDENT;
  const float h = LineHeight() * float(myItems.Count());
  const float mx = aDevice->GetX();
  const float my = aDevice->GetY();
  myRect[0] = mx + CURSOR_GAP_X;
  myRect[1] = my + CURSOR_GAP_Y;
  myRect[2] = mx + 2.0f * INSET_X + CURSOR_GAP_X + w;
  myRect[3] = my + 2.0f * INSET_Y + CURSOR_GAP_Y + h;
  // A menu that would cross the right edge flips to the left of the cursor with its width
  // unchanged. With mx 0.95 and w 0.2 the right edge would be about 1.16, so the menu spans about
  // 0.740 to 0.948 instead. The bottom edge is handled the same way, independently of this one.
  if (myRect[2] > 1.0f)
  {
    myRect[0] = mx - w - CURSOR_GAP_X - 2.0f * INSET_X;
    myRect[2] = mx - CURSOR_GAP_X;
  }
  if (myRect[3] > 1.0f)
  {
    myRect[1] = my - h - CURSOR_GAP_Y - 2.0f * INSET_Y;
    myRect[3] = my - CURSOR_GAP_Y;
  }
  myIsOpenFlag = true;
}

void KG_ContextMenu::UpdateHover(const KG_Device* aDevice)
{
  Open(aDevice);
  if (!Contains(aDevice))
  {
    myHoveredItem = -1;
    return;
  }
  const float h = LineHeight();
  // Rows start below the top inset. With the menu's top at 0.4, a line height of 0.025 and the
  // cursor at 0.46, the quotient is about 2.19, which gives row 2. A zero line height picks row 0.
  int locItem = h > 0.0f ? int((aDevice->GetY() - (myRect[1] + INSET_Y)) / h) : 0;
  // Only the top margin can give a negative row; it hovers the first item.
  if (locItem < 0)
    locItem = 0;
  // In the bottom margin the division can give a row past the end; it hovers the last item.
  if (locItem > myItems.Count() - 1)
    locItem = myItems.Count() - 1;
  myHoveredItem = locItem;
}

void KG_ContextMenu::Draw() const
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!myIsOpenFlag || !locDrawer)
    return;
  const float h = LineHeight();
  locDrawer->DrawPrefab(uint32_t(myBackgroundPrefab), myRect, 0xFFFFFFFFu, false);
  // The raw hovered row is used, so a disabled item is highlighted too, although GetHoveredItem
  // reports -1 for it.
  if (myHoveredItem != -1)
  {
    const float locTop = myRect[1] + INSET_Y + float(myHoveredItem) * h;
    const float locHighlight[4] = {myRect[0] + INSET_X, locTop, myRect[2] - INSET_X, locTop + h};
    locDrawer->DrawPrefab(uint32_t(myHighlightPrefab), locHighlight, 0xFFFFFFFFu, false);
  }
  for (int i = 0; i < myItems.Count(); ++i)
  {
    const float locText[4] = {myRect[0] + TEXT_INDENT, myRect[1] + INSET_Y + float(i) * h, myRect[2], myRect[3]};
    const float locAlphaScale = myItems[i].myIsEnabledFlag ? -1.0f : DISABLED_ALPHA;
    locDrawer->DrawText(myFont, locText, myItems[i].myText.GetString(), myRect, 0, locAlphaScale, true, false);
  }
}

void KG_ContextMenu::ResetContext()
{
  myContextRow = -1;
  myContextColumn = -1;
  myContextText.Clear();
}

void KG_ContextMenu::Close()
{
  ResetContext();
  // Must run before the count is set to 0, since the old count tells whether this menu was
  // counted. Closing an empty menu again therefore changes nothing here.
  if (myItems.Count() > 0)
    --ourFilledCount;
  myItems.SetCount(0);
  myHoveredItem = -1;
  myIsOpenFlag = false;
}
