// The bar of unit cards at the bottom of the combat page: one card per unit
// (or infantry squad) of the local player in a grid inside the bar area,
// cards of one unit type together; hovering a card raises it and the cards
// that share its transport.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "syp_unitworldicons.h"

#include <cstdint>

class KG_GuiDrawer;
class SYCO_ControllerOptions;
class SYP_Cursor;
class Zek;

// One card, built each frame.
struct SYP_UnitBarEntry
{
  enum
  {
    NUM_MEMBER_HEALTHS = 6,
  };

  const void* myUnit = nullptr;
  int myUnitType = 0;
  const char* myIconPrefab = nullptr;
  float myLeft = 0.0f, myTop = 0.0f, myRight = 0.0f, myBottom = 0.0f;
  uint32_t myColour = 0xFFFFFFFFu;
  uint8_t myAlpha = 255;
  float myBlinkPulse = -1.0f;
  bool mySelectedFlag = false;
  bool myRaisedFlag = false;
  // 0 below a third of the health, 1 below two thirds, 2 above, -1 unused.
  int16_t myMemberHealths[NUM_MEMBER_HEALTHS] = {-1, -1, -1, -1, -1, -1};
  float myReloadFraction = 1.0f;
  int myRank = 0;
  float myHealthFraction = 1.0f;
  bool myHoldFireFlag = false;
  bool myGarrisonedFlag = false;
  bool myInCoverFlag = false;
  bool myInTransportFlag = false;
  bool myTransportingFlag = false;
  // The container of a riding unit, the unit itself when transporting,
  // else none.
  const void* myLinkedUnit = nullptr;
  // The unit leads a squad of the group under the hovered squad button.
  bool myInHighlightedGroupFlag = false;
  // The unit type's name, tool-tip text and tool-tip bitmap.
  const KC_LocChar* myName = nullptr;
  const KC_LocChar* myToolTip = nullptr;
  const char* myToolTipBitmap = nullptr;
};

class SYP_UnitBar
{
public:
  // Null without a drawer.
  static SYP_UnitBar* Create(KG_GuiDrawer* aDrawer, SYP_Cursor* aCursor, SYCO_ControllerOptions* someOptions,
                             const Zek* someClientData);
  SYP_UnitBar(const SYP_UnitBar&) = delete;
  SYP_UnitBar& operator=(const SYP_UnitBar&) = delete;

  // Reads "myPlayState.myUnitBarIcons"; false when the member is missing
  // (the settings stay as they were).
  bool ReadSettings(const Zek* aGameData);
  void SetIconSize(float aWidth, float aHeight)
  {
    myIconWidth = aWidth;
    myIconHeight = aHeight;
  }
  void SetSpaces(float aColumnSpace, float aRowSpace, float aFocusSpace)
  {
    myColumnSpace = aColumnSpace;
    myRowSpace = aRowSpace;
    myFocusSpace = aFocusSpace;
  }

  // The bar area from the combat page; a scale at or below 0 is 1.
  void SetArea(float aLeft, float aTop, float aRight, float aBottom, float aScale);
  int GetColumns() const { return myColumns; }
  int GetRows() const { return myRows; }
  int GetMaxCards() const { return myColumns * myRows; }
  // The card rectangle of a card index (rows grow upwards).
  void GetCardRect(int anIndex, float& anOutLeft, float& anOutTop, float& anOutRight, float& anOutBottom) const;

  // Whether another card fits after that many.
  bool HasRoomFor(int aCardCount) const { return myColumns > 0 && aCardCount / myColumns < myRows; }
  // Cards of one unit type together, in the order of the type records,
  // else in their order.
  static void SortByType(KC_GrowingArray<SYP_UnitBarEntry>& someCards);
  // Raises the hovered card (an index, -1 none), the cards that share its
  // linked unit and the cards of the highlighted group: moved down by the
  // focus space. Returns the number raised.
  int RaiseCards(KC_GrowingArray<SYP_UnitBarEntry>& someCards, int aHoveredIndex) const;
  // The first card under the cursor, -1 none.
  static int FindHovered(const KC_GrowingArray<SYP_UnitBarEntry>& someCards, float anX, float anY);

  // The group row under the hovered squad button (-2 none); the combat page
  // writes it, the frame's drawing resets it.
  int myHighlightedGroupRow = -2;

  // The frame: the cards from ourCollectCards drawn (DrawCards) and handed
  // to ourCardsDrawn; without a collector only the group row is reset.
  void Draw();
  int GetDrawCount() const { return myDrawCount; }

  // The client's units as cards (at most GetMaxCards, while HasRoomFor)
  // and the cursor in pixels; false draws nothing this frame.
  static bool (*ourCollectCards)(const SYP_UnitBar& aBar, KC_GrowingArray<SYP_UnitBarEntry>& someOut,
                                 float& aCursorXOut, float& aCursorYOut);
  // The hovered card's unit (null none) and the units whose cards were
  // raised: the client sets their one-frame highlight and the minimap's
  // highlighted unit.
  static void (*ourCardsDrawn)(const void* aHoveredUnit, const KC_GrowingArray<const void*>& someRaised);

  // The frame's cards after they are collected: sorted by type, placed,
  // the first under the cursor (pixels) hovered and raised with the cards
  // it shares a transport with and the highlighted group, then queued
  // through the drawer. The cards are cleared and the group row reset.
  // Returns the hovered card's unit (null none); someOutRaised (may be
  // null) gets the units whose cards were raised.
  const void* DrawCards(KC_GrowingArray<SYP_UnitBarEntry>& someCards, float aCursorX, float aCursorY,
                        KC_GrowingArray<const void*>* someOutRaised = nullptr);
  // The hovered card's tool tip: the type's name and text, the right-click
  // text, one location line, the hold-fire line (the texts the settings
  // have; empty ones left out). Returns the number of lines.
  enum
  {
    MAX_TOOL_TIP_LINES = 5,
  };
  int GetToolTip(const SYP_UnitBarEntry& aCard, const KC_LocChar* (&someOutLines)[MAX_TOOL_TIP_LINES]) const;
  // Shows the lines at the cursor; null: no tool tip.
  static void (*ourShowToolTip)(const KC_LocChar* const* someLines, int aCount);
  // The texts of the tool tips, from "myUnitBar" of the GUI data.
  enum ToolTipText
  {
    TEXT_RIGHT_CLICK = 0,
    TEXT_TRANSPORTING,
    TEXT_TRANSPORTED,
    TEXT_IN_BUILDING,
    TEXT_IN_COVER,
    TEXT_HOLDING_FIRE,
    NUM_TEXTS,
  };
  void SetText(ToolTipText aText, const KC_LocChar* aValue) { myTexts[aText] = aValue ? aValue : u""; }
  bool ReadTexts(const Zek* someGuiData);
  // The hovered card's tool-tip bitmap of the last frame (null none).
  const char* GetToolTipBitmap() const { return myToolTipBitmap; }

  // Queues one placed card; returns the number of commands.
  int DrawCard(const SYP_UnitBarEntry& aCard);
  int GetQueuedCount() const { return myQueuedCount; }
  SYP_IconParts& GetParts() { return myParts; }

  enum : uint32_t
  {
    DOT_LOW = 0xFFFF0000u,
    DOT_MIDDLE = 0xFFFF7F00u,
    DOT_HIGH = 0xFF00FF00u,
  };

private:
  SYP_UnitBar() = default;

  KG_GuiDrawer* myDrawer = nullptr;
  SYP_IconParts myParts;
  KC_GrowingArray<SYP_UnitBarEntry> myCards{32, 32};
  KC_GrowingArray<const void*> myRaised{32, 32};
  int myQueuedCount = 0;

  float myColumnSpace = 4.0f;
  float myRowSpace = 4.0f;
  float myFocusSpace = 4.0f;
  float myIconWidth = 48.0f;
  float myIconHeight = 48.0f;
  float myInfantryDotSpace = 6.0f;
  int myColumns = 10;
  int myRows = 2;
  float myOriginX = 234.0f;
  float myOriginY = 715.0f;
  float myScale = 1.0f;
  int myDrawCount = 0;
  KC_Str<KC_LocChar> myTexts[NUM_TEXTS];
  const char* myToolTipBitmap = nullptr;
};
