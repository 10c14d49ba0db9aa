/*
 * Lays out and draws a grid of unit cards, and picks the tooltip of the card under the cursor.
 * Draw fetches the cards and the cursor through a hook, DrawCards sorts, places, raises and queues
 * them, and a second hook receives the hovered and raised units. Hover is tested on the places
 * before raising, so the order of those steps matters. SetArea works from the icon sizes that
 * ReadSettings loads, so it has to run after it. The highlighted group lasts for one draw and is
 * then set back to -2.
 */
#include "syp_unitbar.h"

#include "kg_guidrawer.h"
#include "zek.h"

#include <new>

SYP_UnitBar* SYP_UnitBar::Create(KG_GuiDrawer* aDrawer, SYP_Cursor*, SYCO_ControllerOptions*,
                                 const Zek* someClientData)
{
  // A bar is not made without a drawer, and a failed allocation also gives null, so the caller has
  // to test the result.
  if (!aDrawer)
    return nullptr;
  SYP_UnitBar* locBar = new (std::nothrow) SYP_UnitBar();
  // Data without the bar's settings keeps the built-in layout.
  if (locBar)
  {
    locBar->myDrawer = aDrawer;
    locBar->ReadSettings(someClientData);
    locBar->ReadTexts(someClientData);
  }
  return locBar;
}

bool SYP_UnitBar::ReadSettings(const Zek* aGameData)
{
  // Without this entry the function returns before any field is written, so the layout is either
  // taken from the data as a whole or left alone.
  const Zek* locBar = aGameData ? aGameData->GetMember("myPlayState.myUnitBarIcons", 2) : nullptr;
  if (!locBar)
    return false;
  myColumnSpace = locBar->GetMemberValueFloat("myColumnSpace");
  myRowSpace = locBar->GetMemberValueFloat("myRowSpace");
  myFocusSpace = locBar->GetMemberValueFloat("myFocusSpace");
  myIconWidth = locBar->GetMemberValueFloat("myIconSize.x");
  myIconHeight = locBar->GetMemberValueFloat("myIconSize.z");
  myInfantryDotSpace = locBar->GetMemberValueFloat("myInfantryDotSpace");
  myParts.Read(locBar);
  return true;
}

bool SYP_UnitBar::ReadTexts(const Zek* someGuiData)
{
  static const char* const locPaths[NUM_TEXTS] = {
    "myUnitBar.myRightClickDesc", "myUnitBar.myTransporting", "myUnitBar.myTransported",
    "myUnitBar.myInBuilding",     "myUnitBar.myInCover",      "myUnitBar.myHoldingFire",
  };
  if (!someGuiData || !someGuiData->GetMember("myUnitBar", 0))
    return false;
  for (int t = 0; t < NUM_TEXTS; ++t)
  {
    // Each path is looked up before its value is read; a text that is absent reaches SetText as
    // null.
    const KC_LocChar* v =
      someGuiData->GetMember(locPaths[t], 0) ? someGuiData->GetMemberValueLocString(locPaths[t], 0) : nullptr;
    SetText(ToolTipText(t), v);
  }
  return true;
}

// The lines are pointers into the card and into myTexts, not copies, so they hold only while both
// stay unchanged. Empty lines are skipped without leaving a gap.
int SYP_UnitBar::GetToolTip(const SYP_UnitBarEntry& aCard,
                            const KC_LocChar* (&someOutLines)[MAX_TOOL_TIP_LINES]) const
{
  int n = 0;
  auto locAdd = [&](const KC_LocChar* aLine) {
    if (aLine && aLine[0] && n < MAX_TOOL_TIP_LINES)
      someOutLines[n++] = aLine;
  };
  locAdd(aCard.myName);
  locAdd(aCard.myToolTip);
  locAdd(myTexts[TEXT_RIGHT_CLICK].GetString());
  // At most one of these four states is named. Carrying others comes first, then being carried, in
  // a building and in cover.
  if (aCard.myTransportingFlag)
    locAdd(myTexts[TEXT_TRANSPORTING].GetString());
  else if (aCard.myInTransportFlag)
    locAdd(myTexts[TEXT_TRANSPORTED].GetString());
  else if (aCard.myGarrisonedFlag)
    locAdd(myTexts[TEXT_IN_BUILDING].GetString());
  else if (aCard.myInCoverFlag)
    locAdd(myTexts[TEXT_IN_COVER].GetString());
  if (aCard.myHoldFireFlag)
    locAdd(myTexts[TEXT_HOLDING_FIRE].GetString());
  return n;
}

void SYP_UnitBar::SetArea(float aLeft, float, float aRight, float aBottom, float aScale)
{
  myScale = aScale > 0.0f ? aScale : 1.0f;
  const float locStep = (myIconWidth + myColumnSpace) * myScale;
  // Rounded down to whole cards: an area 500 wide with icons of 40 and a space of 10 at scale 1
  // gives 10 columns.
  myColumns = locStep > 0.0f ? int((aRight - aLeft) / locStep) : 0;
  if (myColumns < 0)
    myColumns = 0;
  myRows = 2;
  myOriginX = aLeft;
  // The origin is the top of the bottom row; GetCardRect stacks further rows upwards from it.
  myOriginY = aBottom - myIconHeight * myScale;
}

void SYP_UnitBar::GetCardRect(int anIndex, float& anOutLeft, float& anOutTop, float& anOutRight,
                              float& anOutBottom) const
{
  // At least one column, as the index is divided by this number. With 8 columns, card 10 lands in
  // column 2 of the second row from the bottom.
  const int locColumns = myColumns > 0 ? myColumns : 1;
  anOutLeft = myOriginX + (myColumnSpace + myIconWidth * myScale) * float(anIndex % locColumns);
  anOutTop = myOriginY - (myRowSpace + myIconHeight * myScale) * float(anIndex / locColumns);
  anOutRight = anOutLeft + myIconWidth * myScale;
  anOutBottom = anOutTop + myIconHeight * myScale;
}

void SYP_UnitBar::SortByType(KC_GrowingArray<SYP_UnitBarEntry>& someCards)
{
  // Stable: cards of one type keep the order they were found in.
  someCards.Sort([](const SYP_UnitBarEntry& a, const SYP_UnitBarEntry& b) { return a.myUnitType < b.myUnitType; });
}

int SYP_UnitBar::FindHovered(const KC_GrowingArray<SYP_UnitBarEntry>& someCards, float anX, float anY)
{
  for (int i = 0; i < someCards.Count(); ++i)
  {
    const SYP_UnitBarEntry& c = someCards[i];
    // Right and bottom edges are excluded, so the cursor on a border shared by two cards hits just
    // one of them.
    if (anX >= c.myLeft && anX < c.myRight && anY >= c.myTop && anY < c.myBottom)
      return i;
  }
  return -1;
}

int SYP_UnitBar::RaiseCards(KC_GrowingArray<SYP_UnitBarEntry>& someCards, int aHoveredIndex) const
{
  const bool locHovered = aHoveredIndex >= 0 && aHoveredIndex < someCards.Count();
  // Stays null when the hovered card has no linked unit, and the test below then skips the
  // comparison; otherwise all cards without a link would match each other.
  const void* locLinked = locHovered ? someCards[aHoveredIndex].myLinkedUnit : nullptr;
  int locRaised = 0;
  for (int i = 0; i < someCards.Count(); ++i)
  {
    SYP_UnitBarEntry& c = someCards[i];
    const bool locRaise = (locHovered && i == aHoveredIndex) || (locLinked && c.myLinkedUnit == locLinked) ||
                          (myHighlightedGroupRow >= 0 && c.myInHighlightedGroupFlag);
    // The flag keeps a card from being shifted twice. DrawCards clears it whenever it places the
    // cards anew.
    if (!locRaise || c.myRaisedFlag)
      continue;
    c.myRaisedFlag = true;
    c.myTop += myFocusSpace;
    c.myBottom += myFocusSpace;
    ++locRaised;
  }
  return locRaised;
}

// These hooks may stay null: without the first no card is drawn, and the other two are tested
// before each call.
bool (*SYP_UnitBar::ourCollectCards)(const SYP_UnitBar&, KC_GrowingArray<SYP_UnitBarEntry>&, float&,
                                     float&) = nullptr;
void (*SYP_UnitBar::ourCardsDrawn)(const void*, const KC_GrowingArray<const void*>&) = nullptr;
void (*SYP_UnitBar::ourShowToolTip)(const KC_LocChar* const*, int) = nullptr;

void SYP_UnitBar::Draw()
{
  myCards.SetCount(0);
  // DrawCards only appends to this list, so it has to be emptied here.
  myRaised.SetCount(0);
  float x = -1.0f, y = -1.0f;
  if (!ourCollectCards || !ourCollectCards(*this, myCards, x, y))
  {
    // DrawCards does not run on this path, so the draw count and the group highlight are handled
    // here in the same way.
    ++myDrawCount;
    myHighlightedGroupRow = -2;
    return;
  }
  const void* locHovered = DrawCards(myCards, x, y, &myRaised);
  if (ourCardsDrawn)
    ourCardsDrawn(locHovered, myRaised);
}

const void* SYP_UnitBar::DrawCards(KC_GrowingArray<SYP_UnitBarEntry>& someCards, float aCursorX, float aCursorY,
                                   KC_GrowingArray<const void*>* someOutRaised)
{
  ++myDrawCount;
  myQueuedCount = 0;
  // At most columns * rows cards: the ones found last get none.
  const int locMax = GetMaxCards();
  // Cut before sorting, so the order of collection decides which cards are dropped, not the unit
  // type.
  if (someCards.Count() > locMax)
    someCards.SetCount(locMax > 0 ? locMax : 0);
  SortByType(someCards);
  for (int i = 0; i < someCards.Count(); ++i)
  {
    SYP_UnitBarEntry& c = someCards[i];
    GetCardRect(i, c.myLeft, c.myTop, c.myRight, c.myBottom);
    c.myRaisedFlag = false;
  }
  const int locHovered = FindHovered(someCards, aCursorX, aCursorY);
  RaiseCards(someCards, locHovered);
  // Taken now because the cards are emptied before the function returns.
  const void* locHoveredUnit = locHovered >= 0 ? someCards[locHovered].myUnit : nullptr;
  // Cleared in each draw, so the bitmap of an earlier hover does not linger.
  myToolTipBitmap = nullptr;
  if (locHovered >= 0)
  {
    const KC_LocChar* locLines[MAX_TOOL_TIP_LINES];
    const int locCount = GetToolTip(someCards[locHovered], locLines);
    myToolTipBitmap = someCards[locHovered].myToolTipBitmap;
    if (ourShowToolTip && locCount > 0)
      ourShowToolTip(locLines, locCount);
  }
  for (int i = 0; i < someCards.Count(); ++i)
  {
    if (someOutRaised && someCards[i].myRaisedFlag)
      someOutRaised->Add(someCards[i].myUnit);
    myQueuedCount += DrawCard(someCards[i]);
  }
  someCards.SetCount(0);
  myHighlightedGroupRow = -2;
  return locHoveredUnit;
}

int SYP_UnitBar::DrawCard(const SYP_UnitBarEntry& aCard)
{
  KG_GuiDrawer* d = myDrawer;
  if (!d)
    return 0;
  myParts.Resolve(d);
  const float s = myScale, iw = myIconWidth, ih = myIconHeight;
  const float x = aCard.myLeft, y = aCard.myTop;
  const uint32_t locWhite = (uint32_t(aCard.myAlpha) << 24) | 0x00FFFFFFu;
  // The card's alpha replaces the top byte of its own colour.
  const uint32_t locColour = (uint32_t(aCard.myAlpha) << 24) | (aCard.myColour & 0x00FFFFFFu);
  const float sw = d->GetScreenWidthF(), sh = d->GetScreenHeightF();
  // None of the card draws on a screen of no size.
  if (!(sw > 0.0f && sh > 0.0f))
    return 0;
  const float ix = 1.0f / sw, iy = 1.0f / sh;
  // The parts are worked out first and queued as one run.
  KG_GuiDrawer::QueuedPart locParts[8 + SYP_UnitBarEntry::NUM_MEMBER_HEALTHS];
  // The array has room for eight single parts (background, transporting, type icon, state, health,
  // reload, hold fire, rank) plus the member dots. Another part below needs a larger array.
  int q = 0;
  const auto locPart = [&](int aPart, float aLeft, uint32_t aColour, float aFraction = 1.0f) {
    KG_GuiDrawer::QueuedPart& e = locParts[q];
    // The count moves on only when the part could be staged, so one that fails leaves no hole and
    // its slot is used again.
    if (myParts.StageScaled(aPart, aLeft, y, s, iw, ih, aColour, aFraction, ix, iy, e.myPrefab, e.myColor, e.myRect))
    {
      e.myBitmap = -1;
      ++q;
    }
  };
  locPart(aCard.mySelectedFlag ? SYP_IconParts::BACKGROUND_SELECTED : SYP_IconParts::BACKGROUND, x, locWhite);
  if (aCard.myTransportingFlag)
    locPart(aCard.mySelectedFlag ? SYP_IconParts::TRANSPORTING_SELECTED : SYP_IconParts::TRANSPORTING, x, locWhite);
  // The unit type's icon: a bitmap found by name among the loaded ones.
  const int locBitmap = aCard.myIconPrefab ? d->AddBitmap(aCard.myIconPrefab) : -1;
  if (locBitmap >= 0)
  {
    const float ux = x + myParts.myUnitTypeOffset[0] * s, uy = y + myParts.myUnitTypeOffset[1] * s;
    KG_GuiDrawer::QueuedPart& e = locParts[q++];
    // An entry holds either a prefab or a bitmap, with -1 in the other field.
    e.myPrefab = -1;
    e.myBitmap = locBitmap;
    e.myColor = locColour;
    e.myRect[0] = ux / sw;
    e.myRect[1] = uy / sh;
    e.myRect[2] = (ux + iw * s) / sw;
    e.myRect[3] = (uy + ih * s) / sh;
  }
  if (aCard.myGarrisonedFlag)
    locPart(SYP_IconParts::IN_BUILDING, x, locWhite);
  else if (aCard.myInCoverFlag)
    locPart(SYP_IconParts::IN_FOREST, x, locWhite);
  else if (aCard.myInTransportFlag)
    locPart(SYP_IconParts::IN_TRANSPORT, x, locWhite);
  const float p = aCard.myBlinkPulse;
  // A pulse of zero or more replaces the card's alpha on the health part: 0.5 gives 127, and above
  // 1 gives 255. A negative pulse means no blinking.
  const uint32_t locHealthColour =
    p >= 0.0f ? ((uint32_t(p > 1.0f ? 255.0f : p * 255.0f) << 24) | (aCard.myColour & 0x00FFFFFFu)) : locColour;
  locPart(SYP_IconParts::HEALTH, x, locHealthColour, aCard.myHealthFraction);
  // A full reload draws nothing, and a fraction below 0.01 is raised to it so the part keeps some
  // size.
  if (aCard.myReloadFraction < 1.0f)
    locPart(SYP_IconParts::RELOAD, x, locWhite, aCard.myReloadFraction < 0.01f ? 0.01f : aCard.myReloadFraction);
  // The first negative entry ends the list. Dots are spaced from the card's left edge, the third
  // one at twice the scaled dot space.
  for (int m = 0; m < SYP_UnitBarEntry::NUM_MEMBER_HEALTHS && aCard.myMemberHealths[m] >= 0; ++m)
  {
    const uint32_t locDot = aCard.myMemberHealths[m] == 0 ? DOT_LOW : aCard.myMemberHealths[m] == 1 ? DOT_MIDDLE : DOT_HIGH;
    locPart(SYP_IconParts::INFANTRY_DOT, x + myInfantryDotSpace * s * float(m), locDot);
  }
  if (aCard.myHoldFireFlag)
    locPart(SYP_IconParts::HOLD_FIRE, x, locWhite);
  // Relies on the five rank parts having consecutive numbers from RANK_0; other ranks draw no
  // badge.
  if (aCard.myRank >= 0 && aCard.myRank <= 4)
    locPart(SYP_IconParts::RANK_0 + aCard.myRank, x, locWhite);
  const int n = d->DrawParts(locParts, q);
  return n;
}
