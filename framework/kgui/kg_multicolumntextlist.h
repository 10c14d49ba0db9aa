// A text list whose rows are tables: each row's text is cut into cells at a
// separator, each cell drawn in its column (clipped, aligned, shortened with
// "..." or shown as a bitmap or prefab), under an optional title bar of
// header buttons that sort the rows by their column.
#pragma once

#include "kg_textlist.h"

class KG_Button;

struct KG_TextListColumn
{
  KC_Str<KC_LocChar> myTitle;
  // Null without a title bar; otherwise owned by the list and deleted along with the column.
  KG_Button* myHeaderButton = nullptr;
  // Share of the list's width, 0.25 for 25 percent; each layout recomputes the widths from it.
  float myFraction = 0.0f;
  float myDesignWidth = 0.0f;
  // The design width as a fraction of the screen, the unit DrawRows works in.
  float myScreenWidth = 0.0f;
  float myHeaderDesignWidth = 0.0f;
  int myType = 0;
  // 0 is flush left, 1 left with an inset, 2 centred, 3 right with an inset, 4 flush right.
  int myAlign = 1;
};

class KG_MultiColumnTextList : public KG_TextList
{
public:
  // The order matters: CompareRows treats COLUMN_BITMAP and all values above it as image columns.
  enum
  {
    COLUMN_TEXT = 0,
    COLUMN_NUMBER = 1,
    COLUMN_BITMAP = 2,
    COLUMN_PREFAB = 3
  };

  KG_MultiColumnTextList(KG_Gui* aGui, int anId);
  ~KG_MultiColumnTextList() override;

  static KG_MultiColumnTextList* Create(const KG_WidgetDescription& aDescription);
  bool Init(const KG_WidgetDescription& aDescription);

  bool ApplyDescription(const KG_WidgetDescription& aDescription) override;
  bool PrepareContextMenu(KG_Event* anEvent) override;
  bool HitTest(const KG_Device* aDevice) const override;
  void HandleInput(KG_Event* anEvent) override;
  void OnCursorLeave(KG_Event* anEvent) override;
  void Draw() override;
  void DrawRows(bool aDrawIconsFlag) override;
  int GetRowLineCount(int aRow, bool aLeaveRoomFlag) override;
  int CompareRows(const KC_LocChar* anA, const KC_LocChar* aB) const override;

  bool AddColumn(const KC_LocChar* aTitle, float aPercent, int aType, int anAlign, const KC_LocChar* aToolTip);
  // The returned column still belongs to the list; null for an index out of range.
  KG_TextListColumn* SetColumnStyle(int anIndex, int aType, int anAlign);
  void SetSeparator(KC_LocChar aCharacter) { mySeparator = aCharacter; }
  void RemoveAllColumns();
  bool GetCellText(int aColumn, const KC_LocChar* aRowText, KC_Str<KC_LocChar>& aCell) const;
  bool GetSelectedCellText(int aColumn, KC_Str<KC_LocChar>& aCell) const;
  void SortByColumn(int aColumn, bool aDescendingFlag);
  void UpdateColumnLayout() const;
  float MeasureText(const KC_LocChar* aText) const;
  int GetNumColumns() const { return myColumns.Count(); }
  // Does no range check: anIndex must be from 0 to GetNumColumns() - 1.
  const KG_TextListColumn* GetColumn(int anIndex) const { return myColumns[anIndex]; }
  int GetSortColumn() const { return mySortColumn; }
  bool IsSortDescending() const { return mySortDescending; }

protected:
  void ReadColumns(const KC_Str<KC_LocChar>& aText);

  KC_GrowingArray<KG_TextListColumn*> myColumns;
  KC_String myTitleBarFont;
  KC_String myTitleBarUpPrefab;
  KC_String myTitleBarInsidePrefab;
  KC_String myTitleBarDownPrefab;
  // In design units; 0 means no header buttons are made.
  float myTitleBarHeight;
  // Stays -1 until a header is pressed; SortByColumn itself does not set it.
  int mySortColumn;
  // The list's rectangle in design units, from which the columns are laid out.
  float myDesignX;
  float myDesignY;
  float myDesignWidth;
  float myDesignHeight;
  float myTitleBarTextOffset;
  KC_LocChar mySeparator;
  int myTitleBarAlign;
  bool mySortDescending;
};
