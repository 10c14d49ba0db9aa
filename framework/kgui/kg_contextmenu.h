// The pop-up list of texts every widget owns: the page's handler fills it
// when the context button goes down over the widget, the page opens it next
// to the cursor, tracks the hovered item and reports a chosen one. The small
// context record tells the handler what the widget had chosen (row, column,
// text).
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class KG_Device;
class KG_Widget;

struct KG_ContextMenuItem
{
  KC_Str<KC_LocChar> myText;
  int myValue = 0;
  bool myIsEnabledFlag = true;
};

class KG_ContextMenu
{
public:
  // Margins in design pixels of the 1024 x 768 screen.
  static constexpr float CURSOR_GAP_X = 2.0f / 1024.0f;
  static constexpr float CURSOR_GAP_Y = 2.0f / 768.0f;
  static constexpr float INSET_X = 4.0f / 1024.0f;
  static constexpr float INSET_Y = 4.0f / 768.0f;
  static constexpr float TEXT_INDENT = 25.0f / 1024.0f;
  // Alpha scale of a disabled item's text.
  static constexpr float DISABLED_ALPHA = 0.65f;

  explicit KG_ContextMenu(KG_Widget* anOwner);
  ~KG_ContextMenu();
  KG_ContextMenu(const KG_ContextMenu&) = delete;
  KG_ContextMenu& operator=(const KG_ContextMenu&) = delete;

  // Each returns the drawer's index as it came; a negative one is stored as 0.
  int SetBackgroundPrefab(const char* aName);
  int SetHighlightPrefab(const char* aName);
  int SetFont(const char* aName);

  int AddItem(const KC_LocChar* aText, int aValue, bool anEnabledFlag);
  const KG_ContextMenuItem& GetItem(int anIndex) const { return myItems[anIndex]; }
  bool SetItemValue(int anIndex, int aValue);
  int GetItemValue(int anIndex) const { return myItems[anIndex].myValue; }
  int GetNumItems() const { return myItems.Count(); }
  bool IsFilled() const { return myItems.Count() > 0; }
  bool IsOpen() const { return myIsOpenFlag; }
  // -1 when nothing or a disabled item is hovered.
  int GetHoveredItem() const;
  int GetRawHoveredItem() const { return myHoveredItem; }
  bool Contains(const KG_Device* aDevice) const;
  void Open(const KG_Device* aDevice);
  void UpdateHover(const KG_Device* aDevice);
  void Draw() const;
  void Close();
  void ResetContext();
  const float (&GetRect() const)[4] { return myRect; }
  // How many menus hold items now, anywhere: pages skip their menus when none do.
  static int GetNumFilled() { return ourFilledCount; }

  int myOwnerId;
  int myContextRow;
  int myContextColumn;
  KC_Str<KC_LocChar> myContextText;
  int myBackgroundPrefab;
  int myFont;
  int myHighlightPrefab;
  KG_Widget* myOwner;

private:
  float LineHeight() const;

  KC_GrowingArray<KG_ContextMenuItem> myItems;
  float myRect[4];
  int myHoveredItem;
  bool myIsOpenFlag;
  static int ourFilledCount;
};
