// The scrolling list of text rows of the GUI pages (chat logs, save games,
// servers, players, options): word-wrapped rows with an optional icon, a
// colour, an enabled flag and user data; selection by mouse and keys; a
// scroll bar of three buttons over a track when the rows do not fit; and, in
// an editable list, the selected row edited in place.
#pragma once

#include "kc_growingarray.h"
#include "kg_editable.h"
#include "kg_fontcache.h"

class KG_Button;

class KG_TextList : public KG_Editable
{
public:
  struct RowLook
  {
    int myIcon;
    uint32_t myColor;
  };
  struct WrapEntry
  {
    KG_TextLines myLines;
    uint32_t myHash = 0;
  };

  KG_TextList(KG_Gui* aGui, int anId);
  ~KG_TextList() override;

  static KG_TextList* Create(const KG_WidgetDescription& aDescription);
  bool Init(const KG_WidgetDescription& aDescription);

  bool ApplyDescription(const KG_WidgetDescription& aDescription) override;
  bool PrepareContextMenu(KG_Event* anEvent) override;
  void Refresh() override;
  void HandleInput(KG_Event* anEvent) override;
  void UpdateFocused(KG_Event* anEvent) override;
  void OnCursorLeave(KG_Event* anEvent) override;
  void Draw() override;
  void OnKeyHandled(int aKeyCode) override;
  void OnCancel() override;

  virtual void Clear();
  virtual float GetLineHeight() const;
  virtual void DrawRows(bool aDrawIconsFlag);
  virtual int GetRowLineCount(int aRow, bool aLeaveRoomFlag);
  virtual int CompareRows(const KC_LocChar* anA, const KC_LocChar* aB) const;

  int AddRow(const KC_LocChar* aText, const char* anIcon, uint32_t aColor, int aData);
  int AddRow(const KC_LocChar* aText, int aData, uint32_t aColor);
  int AddRowSorted(const KC_LocChar* aText, const char* anIcon, uint32_t aColor, int aData);
  // Virtual: lists that keep per-row widgets remove them with the row.
  virtual bool RemoveRow(int anIndex);
  bool RemoveSelectedRow() { return RemoveRow(mySelectedRow); }
  bool GetRowText(int anIndex, KC_Str<KC_LocChar>& aText) const;
  bool SetRowText(int anIndex, const KC_LocChar* aText);
  int GetNumRows() const { return myStrings.Count(); }
  int GetRowData(int anIndex) const;
  bool SetRowData(int anIndex, int aValue);
  void SetRowColor(int anIndex, uint32_t aColor);
  void EnableRow(int anIndex);
  void DisableRow(int anIndex);
  bool IsRowEnabled(int anIndex) const;

  int GetSelectedIndex() const { return mySelectedRow; }
  bool SetSelected(int anIndex);
  bool CopySelectedText(KC_Str<KC_LocChar>& aText) const;
  int GetMaxVisibleStrings() const;
  void ScrollUp();
  void ScrollDown();
  void ScrollToTop() { ScrollTo(0); }
  void ScrollToEnd() { ScrollTo(myNrOfLines); }
  void ScrollTo(int aLine);
  bool IsScrolledToEnd() const;
  bool HasScrollBar() const { return myHasScrollBarFlag; }
  float GetTextHeight() const;
  int GetScrollPosition() const { return myScrollPosition; }
  int GetNumLines() const { return myNrOfLines; }
  int GetHoveredRow() const { return myHoveredRow; }
  void SetKeepEscapes(bool aFlag) { myKeepEscapesFlag = aFlag; }

  KG_Button* GetUpButton() const { return myUpButton; }
  KG_Button* GetDownButton() const { return myDownButton; }
  KG_Button* GetThumb() const { return myThumb; }

protected:
  float WrapWidth(bool aLeaveRoomFlag) const;
  void RecountLines();
  int CountAllLines(bool aLeaveRoomFlag);
  void UpdateThumb();
  void PlaceButtons(float anX, float aY, float aWidth, float aHeight);
  void DragThumb(const KG_Device* aDevice);
  void Page(const KG_Device* aDevice);
  // The row under the cursor in the rows area, or -1.
  int RowAt(const KG_Device* aDevice);
  void CheckArrays() const;
  // The wrapped line and column of a caret position in a row.
  void CaretLine(int aRow, int aCaret, int& aLine, int& aColumn);
  int LineStart(int aRow, int aLine);
  void FollowCaret();

  KC_GrowingArray<KC_Str<KC_LocChar>> myStrings;
  KC_GrowingArray<int> myRowData;
  KC_GrowingArray<RowLook> myListPrefabs;
  KC_GrowingArray<int> myLineCount;
  KC_GrowingArray<WrapEntry> myWrapCache;
  KC_GrowingArray<bool> myStringEnabledFlag;
  KG_Button* myUpButton;
  KG_Button* myDownButton;
  KG_Button* myThumb;
  KG_Widget* myPressedPart;
  int mySelectionPrefab;
  int mySelectionHighlightPrefab;
  int myHoveredRow;
  int myScrollPosition;
  int myNrOfLines;
  int myScrollBarBackgroundPrefab;
  int myMouseOverPrefab;
  int mySelectedRow;
  int myPreviousSelectedRow;
  float myScrollBarWidth;
  float myThumbStep;
  float myButtonHeightRatio;
  float myDragOffset;
  double myRepeatTime;
  bool myHasScrollBarFlag;
  bool myUpHeldFlag;
  bool myDownHeldFlag;
  bool myTrackHeldFlag;
  bool myKeepEscapesFlag;
};
