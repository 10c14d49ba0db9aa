#include "kg_textlabel.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_factory.h"
#include "kg_guidrawer.h"
#include "kg_locstring.h"

#include <cstring>

namespace
{
  const KC_LocChar locEmptyText[1] = {0};

  // Whether two texts hold the same characters (no text reads as empty).
  bool locSameText(const KC_LocChar* anA, const KC_LocChar* aB)
  {
    if (!anA)
      anA = locEmptyText;
    if (!aB)
      aB = locEmptyText;
    while (*anA && *anA == *aB)
    {
      ++anA;
      ++aB;
    }
    return *anA == *aB;
  }
}

KG_TextLabel::KG_TextLabel(KG_Gui* aGui, int anId)
  : KG_Widget(aGui, anId), myFont(-1), myHAlign(1), myVAlign(0), myWrapCount(0)
{
}

KG_TextLabel::~KG_TextLabel() = default;

KG_TextLabel* KG_TextLabel::Create(const KG_WidgetDescription& aDescription)
{
  KG_TextLabel* locLabel = new KG_TextLabel(aDescription.myParent, aDescription.myId);
  if (!locLabel->Init(aDescription))
  {
    delete locLabel;
    return nullptr;
  }
  return locLabel;
}

bool KG_TextLabel::Init(const KG_WidgetDescription& d)
{
  if (!KG_Widget::Init(d))
  {
    KC_DEBUG("KG_TextLabel::Init(): failed to init baseclass KG_Widget");
    return false;
  }
  if (!d.myText.IsEmpty())
    SetText(d.myText.GetString());
  const char* h = d.myHAlign.GetString();
  myHAlign = KC_StrCmpNoCase(h, "CENTER") == 0 ? 2 : (KC_StrCmpNoCase(h, "RIGHT") == 0 ? 3 : 1);
  const char* v = d.myVAlign.GetString();
  myVAlign = KC_StrCmpNoCase(v, "CENTER") == 0 ? 1 : (KC_StrCmpNoCase(v, "BOTTOM") == 0 ? 2 : 0);
  myFont = FontNameToIndex(d.myFont.GetString());
  return true;
}

bool KG_TextLabel::ApplyDescription(const KG_WidgetDescription& d)
{
  return KG_Widget::ApplyDescription(d);
}

void KG_TextLabel::SetNumRows(int aCount)
{
  myDrawLinesFlag = false;
  myRows.RemoveAll();
  for (int i = 0; i < aCount; ++i)
    myRows.Add(Row());
}

void KG_TextLabel::SetText(const KC_LocChar* aText, uint32_t aColor)
{
  // The one row it already shows, in its colour (pages set their texts
  // every frame): the row and its wrap stay as they are.
  if (myRows.Count() == 1 && myRows[0].myColor == aColor && locSameText(myRows[0].myText.GetString(), aText))
    return;
  myDrawLinesFlag = false;
  myRows.RemoveAll();
  Row r;
  r.myText = aText;
  r.myColor = aColor;
  myRows.Add(r);
}

void KG_TextLabel::SetText(const KC_LocChar* aText)
{
  SetText(aText, myRows.Count() > 0 ? myRows[0].myColor : 0u);
}

bool KG_TextLabel::SetRowText(int anIndex, const KC_LocChar* aText, uint32_t aColor)
{
  if (anIndex < 0 || anIndex >= myRows.Count())
    return false;
  myDrawLinesFlag = false;
  myRows[anIndex].myText = aText;
  myRows[anIndex].myTextChangedFlag = true;
  myRows[anIndex].myColor = aColor;
  return true;
}

bool KG_TextLabel::SetRowColor(int anIndex, uint32_t aColor)
{
  if (anIndex < 0 || anIndex >= myRows.Count())
    return false;
  myDrawLinesFlag = false;
  myRows[anIndex].myColor = aColor;
  return true;
}

void KG_TextLabel::SetTextColor(uint32_t aColor)
{
  myDrawLinesFlag = false;
  for (int i = 0; i < myRows.Count(); ++i)
    myRows[i].myColor = aColor;
}

uint32_t KG_TextLabel::GetTextColor() const
{
  return myRows.Count() > 0 ? myRows[0].myColor : 0u;
}

const KC_LocChar* KG_TextLabel::GetText() const
{
  KC_ASSERT_TEXT(myRows.Count() == 1, "myRows.Count() == 1");
  return myRows.Count() > 0 ? myRows[0].myText.GetString() : locEmptyText;
}

const KC_LocChar* KG_TextLabel::GetRowText(int anIndex) const
{
  return anIndex >= 0 && anIndex < myRows.Count() ? myRows[anIndex].myText.GetString() : locEmptyText;
}

uint32_t KG_TextLabel::GetRowColor(int anIndex) const
{
  return anIndex >= 0 && anIndex < myRows.Count() ? myRows[anIndex].myColor : 0u;
}

void KG_TextLabel::PushRow(const KC_LocChar* aText, uint32_t aColor)
{
  KC_ASSERT_TEXT(myRows.Count() > 0, "myRows.Count() > 0");
  if (myRows.Count() == 0)
    return;
  myDrawLinesFlag = false;
  for (int i = 0; i + 1 < myRows.Count(); ++i)
    myRows[i] = myRows[i + 1];
  Row& r = myRows.GetLast();
  r.myText = aText;
  r.myTextChangedFlag = true;
  r.myColor = aColor;
  // The moved wrap lists go with their texts; the new text wraps anew.
  r.myHash = 0;
  r.myLines.RemoveAll();
  r.myLineLengths.RemoveAll();
}

void KG_TextLabel::WrapRow(Row& aRow)
{
  // Unchanged since the last wrap: the same text, font and width.
  if (IsWrapped(aRow))
    return;
  // The listed lines may point into the lines replaced here.
  myDrawLinesFlag = false;
  if (aRow.myText.IsEmpty())
  {
    aRow.myLines.RemoveAll();
    aRow.myLines.Add(KC_Str<KC_LocChar>());
    aRow.myLineLengths.RemoveAll();
    aRow.myHash = 0;
    return;
  }
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  uint32_t h = KC_ByteHash(aRow.myText.GetString(), aRow.myText.GetLength() * int(sizeof(KC_LocChar)), 0);
  h = KC_ByteHash(&myFont, int(sizeof(myFont)), h);
  h = KC_ByteHash(&myWidth, int(sizeof(myWidth)), h);
  if (h != aRow.myHash || aRow.myLines.Count() == 0)
  {
    KG_Font* locFont = locDrawer ? locDrawer->GetFont(uint32_t(myFont)) : nullptr;
    if (!locFont)
      return;
    locFont->WrapText(aRow.myText.GetString(), myWidth, aRow.myLines, 0);
    aRow.myLineLengths.RemoveAll();
    for (int l = 0; l < aRow.myLines.Count(); ++l)
      if (!aRow.myLineLengths.Add(KG_LocLength(aRow.myLines[l].GetString())))
      {
        aRow.myLineLengths.RemoveAll();
        break;
      }
    aRow.myHash = h;
    ++myWrapCount;
  }
  aRow.myTextChangedFlag = false;
  aRow.myWrappedFont = myFont;
  aRow.myWrappedWidth = myWidth;
}

int KG_TextLabel::GetNumLines(float* aHeight)
{
  int locLines = 0;
  for (int i = 0; i < myRows.Count(); ++i)
  {
    if (myRows[i].myText.IsEmpty())
      continue;
    WrapRow(myRows[i]);
    locLines += myRows[i].myLines.Count();
  }
  if (aHeight)
  {
    KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
    *aHeight = locDrawer && myFont >= 0 ? locDrawer->GetFontHeight(uint32_t(myFont)) * float(locLines) : 0.0f;
  }
  return locLines;
}

void KG_TextLabel::BuildDrawLines()
{
  myDrawLines.clear();
  bool locWrappedFlag = true;
  int g = 0;
  for (int i = 0; i < myRows.Count(); ++i)
  {
    Row& r = myRows[i];
    if (!IsWrapped(r))
      WrapRow(r);
    // A row the font could not wrap keeps its old lines this frame and is
    // tried again the next.
    if (!r.myText.IsEmpty() && !IsWrapped(r))
      locWrappedFlag = false;
    for (int l = 0; l < r.myLines.Count(); ++l)
    {
      const KC_Str<KC_LocChar>& locLine = r.myLines[l];
      // An empty line after the first of its row keeps its place.
      if (locLine.IsEmpty())
      {
        if (l > 0)
          ++g;
        continue;
      }
      myDrawLines.push_back({locLine.GetString(), GetLineLength(r, l), r.myColor, g});
      ++g;
    }
  }
  myDrawLinesFlag = locWrappedFlag;
  myDrawLinesFont = myFont;
  myDrawLinesWidth = myWidth;
}

void KG_TextLabel::Draw()
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || myStatus == WIDGETSTATUS_HIDDEN || myFont < 0 || myFont >= locDrawer->GetFontCount())
    return;
  if (!HasDrawLines())
    BuildDrawLines();
  // An empty label (or one of empty rows) queues nothing.
  if (myDrawLines.empty())
    return;
  const float locClip[4] = {myX, myY, myX + myWidth, myY + myHeight};
  // The common label: one line at the top left, which needs neither its
  // width nor the font height.
  if (myDrawLines.size() == 1 && myVAlign == 0 && myHAlign != 3 && myHAlign != 2 && myDrawLines[0].myLine == 0)
  {
    const DrawLine& d = myDrawLines[0];
    const uint32_t locColor = myStatus == WIDGETSTATUS_DISABLED ? ((d.myColor & 0x00FFFFFFu) | 0xA0000000u) : d.myColor;
    // myY + 0 * height, as on the general path.
    const float locAt[4] = {myX, myY + 0.0f, locClip[2], locClip[3]};
    locDrawer->DrawText(myFont, locAt, d.myText, d.myLength, locClip, locColor, myAlpha, false, false);
    return;
  }
  DrawRows(locDrawer, locClip);
}

void KG_TextLabel::DrawRows(KG_GuiDrawer* aDrawer, const float (&aClip)[4])
{
  // The font height places every line after the first and any line not
  // aligned to the top; a one-line label at the top does without it.
  float f = 0.0f;
  bool locHaveHeight = false;
  // The label's fields in locals: the drawer's calls could change them as
  // far as the compiler knows, and it would read them again for every line.
  const int locFont = myFont, locHAlign = myHAlign, locVAlign = myVAlign;
  const float locX = myX, locY = myY, locWidth = myWidth, locHeight = myHeight, locAlpha = myAlpha;
  const float locRows = float(myRows.Count());
  const bool locDisabled = myStatus == WIDGETSTATUS_DISABLED;
  const float locRight = locX + locWidth, locBottom = locY + locHeight;
  const DrawLine* const locLines = myDrawLines.data();
  const size_t locCount = myDrawLines.size();
  for (size_t i = 0; i < locCount; ++i)
  {
    const DrawLine& d = locLines[i];
    const uint32_t locColor = locDisabled ? ((d.myColor & 0x00FFFFFFu) | 0xA0000000u) : d.myColor;
    // Only centred and right-aligned lines need their width.
    float x = locX;
    if (locHAlign == 3 || locHAlign == 2)
    {
      const float w = aDrawer->GetTextWidth(uint32_t(locFont), d.myText, KC_Strlen(d.myText));
      x = locHAlign == 3 ? locX + locWidth - w : locX + locWidth * 0.5f - w * 0.5f;
    }
    if (!locHaveHeight && (d.myLine != 0 || locVAlign != 0))
    {
      f = aDrawer->GetFontHeight(uint32_t(locFont));
      locHaveHeight = true;
    }
    // myY + 0 * height for the first line at the top, as the height is finite.
    float y = locHaveHeight ? locY + f * float(d.myLine) : locY + 0.0f;
    if (locVAlign == 2)
      y += locHeight - locRows * f;
    else if (locVAlign == 1)
      y += (locHeight - locRows * f) * 0.5f;
    const float locAt[4] = {x, y, locRight, locBottom};
    aDrawer->DrawText(locFont, locAt, d.myText, d.myLength, aClip, locColor, locAlpha, false, false);
  }
}
