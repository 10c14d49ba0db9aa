#include "syp_unitbar.h"

#include "zek.h"

#include <algorithm>
#include <new>
#include <vector>

SYP_UnitBar* SYP_UnitBar::Create(KG_GuiDrawer* aDrawer, SYP_Cursor*, SYCO_ControllerOptions*,
                                 const Zek* someClientData)
{
  if (!aDrawer)
    return nullptr;
  SYP_UnitBar* locBar = new (std::nothrow) SYP_UnitBar();
  // Data without the bar's settings keeps the built-in layout.
  if (locBar)
    locBar->ReadSettings(someClientData);
  return locBar;
}

bool SYP_UnitBar::ReadSettings(const Zek* aGameData)
{
  const Zek* locBar = aGameData ? aGameData->GetMember("myPlayState.myUnitBarIcons", 2) : nullptr;
  if (!locBar)
    return false;
  myColumnSpace = locBar->GetMemberValueFloat("myColumnSpace");
  myRowSpace = locBar->GetMemberValueFloat("myRowSpace");
  myFocusSpace = locBar->GetMemberValueFloat("myFocusSpace");
  myIconWidth = locBar->GetMemberValueFloat("myIconSize.x");
  myIconHeight = locBar->GetMemberValueFloat("myIconSize.z");
  myInfantryDotSpace = locBar->GetMemberValueFloat("myInfantryDotSpace");
  return true;
}

void SYP_UnitBar::SetArea(float aLeft, float, float aRight, float aBottom, float aScale)
{
  myScale = aScale > 0.0f ? aScale : 1.0f;
  const float locStep = (myIconWidth + myColumnSpace) * myScale;
  myColumns = locStep > 0.0f ? int((aRight - aLeft) / locStep) : 0;
  if (myColumns < 0)
    myColumns = 0;
  myRows = 2;
  myOriginX = aLeft;
  myOriginY = aBottom - myIconHeight * myScale;
}

void SYP_UnitBar::GetCardRect(int anIndex, float& anOutLeft, float& anOutTop, float& anOutRight,
                              float& anOutBottom) const
{
  const int locColumns = myColumns > 0 ? myColumns : 1;
  anOutLeft = myOriginX + (myColumnSpace + myIconWidth * myScale) * float(anIndex % locColumns);
  anOutTop = myOriginY - (myRowSpace + myIconHeight * myScale) * float(anIndex / locColumns);
  anOutRight = anOutLeft + myIconWidth * myScale;
  anOutBottom = anOutTop + myIconHeight * myScale;
}

void SYP_UnitBar::SortByType(KC_GrowingArray<SYP_UnitBarEntry>& someCards)
{
  std::vector<SYP_UnitBarEntry> locCards;
  for (int i = 0; i < someCards.Count(); ++i)
    locCards.push_back(someCards[i]);
  std::stable_sort(locCards.begin(), locCards.end(), [](const SYP_UnitBarEntry& a, const SYP_UnitBarEntry& b) {
    return a.myUnitType < b.myUnitType;
  });
  for (int i = 0; i < someCards.Count(); ++i)
    someCards[i] = locCards[size_t(i)];
}

int SYP_UnitBar::FindHovered(const KC_GrowingArray<SYP_UnitBarEntry>& someCards, float anX, float anY)
{
  for (int i = 0; i < someCards.Count(); ++i)
  {
    const SYP_UnitBarEntry& c = someCards[i];
    if (anX >= c.myLeft && anX < c.myRight && anY >= c.myTop && anY < c.myBottom)
      return i;
  }
  return -1;
}

int SYP_UnitBar::RaiseCards(KC_GrowingArray<SYP_UnitBarEntry>& someCards, int aHoveredIndex) const
{
  const bool locHovered = aHoveredIndex >= 0 && aHoveredIndex < someCards.Count();
  const void* locLinked = locHovered ? someCards[aHoveredIndex].myLinkedUnit : nullptr;
  int locRaised = 0;
  for (int i = 0; i < someCards.Count(); ++i)
  {
    SYP_UnitBarEntry& c = someCards[i];
    const bool locRaise = (locHovered && i == aHoveredIndex) || (locLinked && c.myLinkedUnit == locLinked) ||
                          (myHighlightedGroupRow >= 0 && c.myInHighlightedGroupFlag);
    if (!locRaise || c.myRaisedFlag)
      continue;
    c.myRaisedFlag = true;
    c.myTop += myFocusSpace;
    c.myBottom += myFocusSpace;
    ++locRaised;
  }
  return locRaised;
}

void SYP_UnitBar::Draw()
{
  ++myDrawCount;
  myHighlightedGroupRow = -2;
}
