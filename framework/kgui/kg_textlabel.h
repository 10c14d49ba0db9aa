// Rows of text word-wrapped to the widget width, each with its own colour,
// aligned in the widget rectangle; also a fixed-size scrolling log (PushRow).
#pragma once

#include "kc_hybridarray.h"
#include "kg_fontcache.h"
#include "kg_widget.h"

#include <cstring>
#include <vector>

class KG_GuiDrawer;

class KG_TextLabel : public KG_Widget
{
public:
  struct Row
  {
    KC_Str<KC_LocChar> myText;
    uint32_t myColor = 0;
    KG_TextLines myLines;
    // KG_LocLength of each of myLines, counted when they were made (fewer
    // than the lines: not counted).
    KC_HybridArray<int, 2> myLineLengths;
    // Of (text, font index, wrap width) that myLines was made for.
    uint32_t myHash = 0;
    // Set whenever myText is given (the label's setters do it), cleared by a
    // wrap; with the font and width wrapped for, a frame whose row is
    // unchanged compares these instead of the text or its hash.
    bool myTextChangedFlag = true;
    int myWrappedFont = -1;
    float myWrappedWidth = 0.0f;
  };

  KG_TextLabel(KG_Gui* aGui, int anId);
  ~KG_TextLabel() override;

  static KG_TextLabel* Create(const KG_WidgetDescription& aDescription);
  bool Init(const KG_WidgetDescription& aDescription);

  bool ApplyDescription(const KG_WidgetDescription& aDescription) override;
  void SetTextColor(uint32_t aColor) override;
  uint32_t GetTextColor() const override;
  void Draw() override;

  void SetNumRows(int aCount);
  int GetNumRows() const { return myRows.Count(); }
  void SetText(const KC_LocChar* aText, uint32_t aColor);
  void SetText(const KC_LocChar* aText);
  bool SetRowText(int anIndex, const KC_LocChar* aText, uint32_t aColor);
  bool SetRowColor(int anIndex, uint32_t aColor);
  const KC_LocChar* GetText() const;
  const KC_LocChar* GetRowText(int anIndex) const;
  uint32_t GetRowColor(int anIndex) const;
  void PushRow(const KC_LocChar* aText, uint32_t aColor);
  // Wrapped lines of every non-empty row; aHeight receives font height x
  // that count.
  int GetNumLines(float* aHeight = nullptr);
  void SetHAlign(int anAlign) { myHAlign = anAlign; }
  void SetVAlign(int anAlign) { myVAlign = anAlign; }
  void SetFont(int aFont) { myFont = aFont; }
  int GetFont() const { return myFont; }
  // How many times rows were wrapped (a wrap is done only when the text,
  // font or width changed).
  int GetWrapCount() const { return myWrapCount; }

protected:
  // One non-empty wrapped line as the draw reads it: its text (in its row's
  // line list), its length as counted at the wrap (-1: not counted), its
  // row's colour and its place among the label's lines.
  struct DrawLine
  {
    const KC_LocChar* myText;
    int myLength;
    uint32_t myColor;
    int myLine;
  };

  // Re-wraps a row when its text, font or the width changed.
  void WrapRow(Row& aRow);
  // Wraps what needs it and lists the lines to draw, for the current font
  // and width.
  void BuildDrawLines();
  // Whether myDrawLines holds the rows' lines: nothing changed the rows,
  // their colours or their wraps since they were listed, at this font and
  // width.
  bool HasDrawLines() const
  {
    return myDrawLinesFlag && myDrawLinesFont == myFont && memcmp(&myDrawLinesWidth, &myWidth, sizeof(myWidth)) == 0;
  }
  // Every row's lines, aligned in the rectangle and clipped to aClip.
  void DrawRows(KG_GuiDrawer* aDrawer, const float (&aClip)[4]);
  // The length of aRow's line aLine as counted at its wrap; -1 when not
  // counted (the drawer counts it).
  static int GetLineLength(const Row& aRow, int aLine)
  {
    return aRow.myLineLengths.Count() == aRow.myLines.Count() ? aRow.myLineLengths[aLine] : -1;
  }
  // Whether aRow's lines are those of its text at the current font and width.
  bool IsWrapped(const Row& aRow) const
  {
    // A row whose text is empty has no hash, so this does not read the text.
    return !aRow.myTextChangedFlag && aRow.myHash != 0 && aRow.myLines.Count() > 0 && aRow.myWrappedFont == myFont &&
           memcmp(&aRow.myWrappedWidth, &myWidth, sizeof(myWidth)) == 0;
  }

  int myFont;
  KC_HybridArray<Row, 1> myRows;
  // The lines to draw, listed from the rows; every change of the rows, their
  // colours or their wraps clears myDrawLinesFlag.
  std::vector<DrawLine> myDrawLines;
  bool myDrawLinesFlag = false;
  int myDrawLinesFont = -1;
  float myDrawLinesWidth = 0.0f;
  int myHAlign;
  int myVAlign;
  int myWrapCount;
};
