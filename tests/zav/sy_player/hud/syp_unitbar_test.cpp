// The unit bar's grid from the bar area (columns that fit, two rows, at
// most columns x rows cards), card rectangles growing upwards, cards of a
// type together, and the raised cards: the hovered one, those sharing its
// transport and those of the hovered squad button's group.
#include "syp_unitbar.h"

#include "sycotest.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // The four factory arguments are a drawer and three null pointers, so a bar made here has no
  // settings or texts to read and each test sets the sizes it needs. The caller owns the result.
  // Create can give null, which only the first test checks for.
  std::unique_ptr<SYP_UnitBar> MakeBar()
  {
    // Create gets a non-null address of static storage that outlives the bar. It is an int and not
    // a real drawer, so using it as one would be undefined behaviour; tests built on this helper
    // must not lead the bar into drawing through it.
    static int locDrawerStandIn = 0;
    return std::unique_ptr<SYP_UnitBar>(
      SYP_UnitBar::Create(reinterpret_cast<KG_GuiDrawer*>(&locDrawerStandIn), nullptr, nullptr, nullptr));
  }
}

TEST(UnitBar, AreaGivesColumnsAndCardLimit)
{
  std::unique_ptr<SYP_UnitBar> b = MakeBar();
  ASSERT_NE(b, nullptr);
  b->SetIconSize(48.0f, 48.0f);
  b->SetSpaces(4.0f, 4.0f, 6.0f);
  // Before any SetArea call the limit is 20 cards.
  EXPECT_EQ(b->GetMaxCards(), 20);
  // int(640 / 52) = 12 columns; two rows.
  b->SetArea(100.0f, 600.0f, 740.0f, 760.0f, 1.0f);
  // A column takes icon plus space, 48 + 4 = 52, and the part column left over from 640 / 52 =
  // 12.3 is dropped. Two rows of 12 give the limit of 24.
  EXPECT_EQ(b->GetColumns(), 12);
  EXPECT_EQ(b->GetRows(), 2);
  EXPECT_EQ(b->GetMaxCards(), 24);
  int locCards = 0;
  // HasRoomFor takes the number of cards already placed: true for 0 to 23, false at 24. The loop
  // ends only on that false.
  while (b->HasRoomFor(locCards))
    ++locCards;
  EXPECT_EQ(locCards, 24);
  // Scale 0 is 1; scale 2 halves the columns.
  b->SetArea(100.0f, 600.0f, 740.0f, 760.0f, 0.0f);
  EXPECT_EQ(b->GetColumns(), 12);
  // The scale widens the icon and its space alike: 640 / 104 = 6.15, so 6 columns.
  b->SetArea(100.0f, 600.0f, 740.0f, 760.0f, 2.0f);
  EXPECT_EQ(b->GetColumns(), 6);

  b->SetArea(100.0f, 600.0f, 740.0f, 760.0f, 1.0f);
  float l, t, r, bt;
  // Card 0 sits at the left of the bottom row: its bottom is the area's 760 and its top 760 - 48 =
  // 712.
  b->GetCardRect(0, l, t, r, bt);
  EXPECT_FLOAT_EQ(l, 100.0f);
  EXPECT_FLOAT_EQ(t, 712.0f);
  EXPECT_FLOAT_EQ(r, 148.0f);
  EXPECT_FLOAT_EQ(bt, 760.0f);
  // With 12 columns, index 13 is column 1 of the second row: left is 100 + 52 = 152, and top is
  // one row pitch of 48 + 4 above the first row, 660.
  b->GetCardRect(13, l, t, r, bt);
  EXPECT_FLOAT_EQ(l, 152.0f);
  EXPECT_FLOAT_EQ(t, 712.0f - 52.0f);
}

TEST(UnitBar, CardsOfATypeStandTogetherInTheirOrder)
{
  KC_GrowingArray<SYP_UnitBarEntry> locCards(8, 8);
  const int locTypes[] = {3, 1, 3, 2, 1};
  for (int i = 0; i < 5; ++i)
  {
    SYP_UnitBarEntry e;
    e.myUnitType = locTypes[i];
    e.myRank = i;
    locCards.Add(e);
  }
  SYP_UnitBar::SortByType(locCards);
  // Types come out ascending and equal types keep their order of adding: type 1 has ranks 1 and 4,
  // type 2 has 3, type 3 has 0 and 2. An unstable sort could swap ranks within a type.
  const int locExpectedRanks[] = {1, 4, 3, 0, 2};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(locCards[i].myRank, locExpectedRanks[i]) << i;
}

TEST(UnitBar, HoveringALoadedTruckRaisesTheTruckAndItsSquad)
{
  std::unique_ptr<SYP_UnitBar> b = MakeBar();
  b->SetIconSize(48.0f, 48.0f);
  b->SetSpaces(4.0f, 4.0f, 6.0f);
  b->SetArea(0.0f, 600.0f, 640.0f, 760.0f, 1.0f);
  int locTruck = 0, locSquadLeader = 0, locTank = 0;
  KC_GrowingArray<SYP_UnitBarEntry> locCards(8, 8);
  SYP_UnitBarEntry e;
  e.myUnit = &locTank;
  locCards.Add(e);
  // The entry is reused, so it is reset to keep the flags and link of the previous card from
  // leaking into the next.
  e = SYP_UnitBarEntry();
  e.myUnit = &locTruck;
  e.myTransportingFlag = true;
  // The truck links to itself and the squad links to the truck, so both carry the same link. The
  // tank's link stays at its default, which keeps it out of the pair.
  e.myLinkedUnit = &locTruck;
  locCards.Add(e);
  e = SYP_UnitBarEntry();
  e.myUnit = &locSquadLeader;
  e.myInTransportFlag = true;
  e.myLinkedUnit = &locTruck;
  locCards.Add(e);
  // FindHovered is static and sees only the cards, so their rectangles must be stored in them
  // first.
  for (int i = 0; i < locCards.Count(); ++i)
    b->GetCardRect(i, locCards[i].myLeft, locCards[i].myTop, locCards[i].myRight, locCards[i].myBottom);

  // Card 1 covers x 52 to 100 and y 712 to 760, so the point 72, 730 lies inside it.
  const int locHovered = SYP_UnitBar::FindHovered(locCards, 52.0f + 20.0f, 730.0f);
  ASSERT_EQ(locHovered, 1);
  EXPECT_EQ(b->RaiseCards(locCards, locHovered), 2);
  EXPECT_FALSE(locCards[0].myRaisedFlag);
  EXPECT_TRUE(locCards[1].myRaisedFlag);
  EXPECT_TRUE(locCards[2].myRaisedFlag);
  // The 6 is the third value given to SetSpaces; a raised card's top goes from 712 to 718.
  EXPECT_FLOAT_EQ(locCards[2].myTop, 712.0f + 6.0f);
  // Hovering the riding squad raises the same two.
  for (int i = 0; i < locCards.Count(); ++i)
    locCards[i].myRaisedFlag = false;
  // Only the flags were cleared, and the rectangles still hold the first pass's result, so this
  // pass checks the count and a flag but no positions.
  EXPECT_EQ(b->RaiseCards(locCards, 2), 2);
  EXPECT_FALSE(locCards[0].myRaisedFlag);
}

TEST(UnitBar, TheHoveredGroupRaisesItsLeadersUntilTheFrameIsDrawn)
{
  std::unique_ptr<SYP_UnitBar> b = MakeBar();
  KC_GrowingArray<SYP_UnitBarEntry> locCards(8, 8);
  for (int i = 0; i < 4; ++i)
  {
    SYP_UnitBarEntry e;
    e.myInHighlightedGroupFlag = i % 2 == 1;
    locCards.Add(e);
  }
  // No card is hovered (-1) and no group row is set, so the group flags on cards 1 and 3 raise
  // nothing by themselves.
  EXPECT_EQ(b->RaiseCards(locCards, -1), 0);
  b->myHighlightedGroupRow = 2;
  EXPECT_EQ(b->RaiseCards(locCards, -1), 2);
  EXPECT_TRUE(locCards[1].myRaisedFlag);
  EXPECT_TRUE(locCards[3].myRaisedFlag);
  b->Draw();
  // Drawing puts the row back to -2, so a hovered group has to be set again for each frame.
  EXPECT_EQ(b->myHighlightedGroupRow, -2);
}

TEST(UnitBar, SettingsComeFromThePlayStateAndMissingOnesKeepTheLayout)
{
  ZavTempDir locDir;
  // The type file has to exist before CompileText runs, because the document includes it by name.
  sycotest::WriteFile(locDir.File("bar.velmtype"),
                      "CLASS V2\n{\n\tDECIMAL x 0\n\tDECIMAL z 0\n}\n"
                      "CLASS BarIcons\n{\n\tDECIMAL myColumnSpace 0\n\tDECIMAL myRowSpace 0\n"
                      "\tDECIMAL myFocusSpace 0\n\tV2 myIconSize\n\tDECIMAL myInfantryDotSpace 0\n}\n"
                      "CLASS PlayState\n{\n\tBarIcons myUnitBarIcons\n}\n"
                      "CLASS Data\n{\n\tPlayState myPlayState\n}\n"
                      "CLASS Other\n{\n\tDECIMAL myFoo 0\n}\n");
  const std::string locDoc = sycotest::CompileText(
    locDir.Path(), "bar",
    "INCLUDE bar.velmtype\nData myRoot\n{\n\tmyPlayState\n\t{\n\t\tmyUnitBarIcons\n\t\t{\n"
    "\t\t\tmyColumnSpace 6\n\t\t\tmyRowSpace 2\n\t\t\tmyIconSize\n\t\t\t{\n\t\t\t\tx 34\n"
    "\t\t\t\tz 30\n\t\t\t}\n\t\t}\n\t}\n}\nOther myEmpty\n{\n}\n");
  ASSERT_FALSE(locDoc.empty());
  std::unique_ptr<Zek> locData(Zek::Create(locDoc.c_str(), false));
  ASSERT_NE(locData, nullptr);
  static int locDrawerStandIn = 0;
  KG_GuiDrawer* locDrawer = reinterpret_cast<KG_GuiDrawer*>(&locDrawerStandIn);
  std::unique_ptr<SYP_UnitBar> b(SYP_UnitBar::Create(locDrawer, nullptr, nullptr, locData->GetMember("myRoot")));
  ASSERT_NE(b, nullptr);
  // int(640 / (34 + 6)) = 16 columns; rows 30 high with 2 between.
  b->SetArea(0.0f, 600.0f, 640.0f, 760.0f, 1.0f);
  EXPECT_EQ(b->GetColumns(), 16);
  float l, t, r, bt;
  // Index 16 is the first card of the second row. The icon's z is its height, so the first row's
  // top is 760 - 30 = 730 and this one is 30 + 2 higher, at 698.
  b->GetCardRect(16, l, t, r, bt);
  EXPECT_FLOAT_EQ(t, 730.0f - 32.0f);
  EXPECT_FLOAT_EQ(r - l, 34.0f);
  // Data without a play state, and null, both return false and leave the earlier sizes in place,
  // so the same area still gives 16 columns.
  EXPECT_FALSE(b->ReadSettings(locData->GetMember("myEmpty")));
  EXPECT_FALSE(b->ReadSettings(nullptr));
  b->SetArea(0.0f, 600.0f, 640.0f, 760.0f, 1.0f);
  EXPECT_EQ(b->GetColumns(), 16);
}

TEST(UnitBar, TheHoveredCardsToolTipHasTheTypeTheRightClickAndItsStateLines)
{
  ZavTempDir locDir;
  sycotest::WriteFile(locDir.File("bartext.velmtype"),
                      "CLASS BarTexts\n{\n\tLOCTEXT myRightClickDesc\n\tLOCTEXT myTransporting\n"
                      "\tLOCTEXT myTransported\n\tLOCTEXT myInBuilding\n\tLOCTEXT myInCover\n"
                      "\tLOCTEXT myHoldingFire\n}\n"
                      "CLASS Gui\n{\n\tBarTexts myUnitBar\n}\n");
  const std::string locDoc = sycotest::CompileText(
    locDir.Path(), "bartext",
    "INCLUDE bartext.velmtype\nGui myRoot\n{\n\tmyUnitBar\n\t{\n\t\tmyRightClickDesc \"Right: same type\"\n"
    "\t\tmyTransporting \"Carrying\"\n\t\tmyTransported \"Carried\"\n\t\tmyInBuilding \"Inside\"\n"
    "\t\tmyInCover \"Cover\"\n\t\tmyHoldingFire \"Holding fire\"\n\t}\n}\n");
  ASSERT_FALSE(locDoc.empty());
  std::unique_ptr<Zek> locData(Zek::Create(locDoc.c_str(), false));
  ASSERT_NE(locData, nullptr);
  std::unique_ptr<SYP_UnitBar> b = MakeBar();
  ASSERT_TRUE(b->ReadTexts(locData->GetMember("myRoot")));
  // A failed read must not wipe the texts loaded just before, since the expectations below still
  // rely on them.
  EXPECT_FALSE(b->ReadTexts(nullptr));

  SYP_UnitBarEntry c;
  c.myName = u"Tank";
  c.myToolTip = u"Heavy armour";
  const KC_LocChar* locLines[SYP_UnitBar::MAX_TOOL_TIP_LINES];
  // GetToolTip fills the shared pointer array and returns how many lines it used. Copying them
  // into strings lets a result be compared without depending on that array.
  auto locGet = [&](const SYP_UnitBarEntry& e) {
    std::vector<std::u16string> v;
    const int n = b->GetToolTip(e, locLines);
    for (int i = 0; i < n; ++i)
      v.push_back(locLines[i]);
    return v;
  };
  EXPECT_EQ(locGet(c), (std::vector<std::u16string>{u"Tank", u"Heavy armour", u"Right: same type"}));
  // One location line, transporting first, then carried, inside, in cover;
  // holding fire after it.
  struct Case
  {
    bool myTransporting, myInTransport, myGarrisoned, myInCover, myHoldFire;
    std::vector<std::u16string> myTail;
  } const locCases[] = {
    {true, true, true, true, false, {u"Carrying"}},
    {false, true, true, true, false, {u"Carried"}},
    {false, false, true, true, true, {u"Inside", u"Holding fire"}},
    {false, false, false, true, false, {u"Cover"}},
    {false, false, false, false, true, {u"Holding fire"}},
  };
  for (const Case& k : locCases)
  {
    SYP_UnitBarEntry e = c;
    e.myTransportingFlag = k.myTransporting;
    e.myInTransportFlag = k.myInTransport;
    e.myGarrisonedFlag = k.myGarrisoned;
    e.myInCoverFlag = k.myInCover;
    e.myHoldFireFlag = k.myHoldFire;
    std::vector<std::u16string> locExpected{u"Tank", u"Heavy armour", u"Right: same type"};
    locExpected.insert(locExpected.end(), k.myTail.begin(), k.myTail.end());
    EXPECT_EQ(locGet(e), locExpected);
  }

}
