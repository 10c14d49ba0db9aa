// Text services on a font cache's glyphs: the width of a text and word
// wrapping into self-contained styled lines, with East Asian line-break rules.
#include "kg_fontcache.h"

#include "kg_locstring.h"
#include "kg_markup.h"
#include "kg_ttffontcollection.h"
#include "kr_render.h"

#include <cstdio>

namespace
{
  // One character of the text with the style the markup around it gives it, so that lines can be
  // cut at any place and their tags written anew afterwards. With no tag in force the style fields
  // equal locDefaultStyle.
  struct StyledChar
  {
    uint16_t myChar;
    uint32_t myFlags; // bit 0 italic, bit 1 bold
    uint32_t myColor; // 0: no colour tag
    float mySize;     // 1.0: no size tag
  };
  enum { STYLE_ITALIC = 1, STYLE_BOLD = 2 };

  const StyledChar locDefaultStyle = {0, 0, 0, 1.0f};

  // The character itself is left out of the comparison. Sizes are compared exactly, which works
  // because they are copied from tags or from the default and not calculated.
  bool locSameStyle(const StyledChar& a, const StyledChar& b)
  {
    return a.myFlags == b.myFlags && a.myColor == b.myColor && a.mySize == b.mySize;
  }

  // (W / H) / aspect: horizontal pixels as they would be on a display of the
  // renderer's aspect ratio.
  float locHorizontalScale()
  {
    // Example: a 1920x1080 back buffer gives a ratio of 1.778; with a renderer aspect of 1.333 the
    // scale is 1.333, with 1.778 it is 1. An aspect of 0 or less leaves widths unscaled.
    const float locAspect = KR_Render::GetScreenAspectRatio();
    const float locRatio = float(KG_GetBackBufferWidth()) / float(KG_GetBackBufferHeight());
    return locAspect > 0.0f ? locRatio / locAspect : 1.0f;
  }

  // Characters that may not end a line: locBreakAllowed refuses a break right after them, so an
  // opening bracket or currency sign stays with what follows it.
  const uint16_t locOpening[] = {0x0028, 0xFF08, 0x3010, 0x300C, 0xFE5D, 0x301D, 0x005B, 0x3014, 0x3008,
                                 0xFE59, 0x2018, 0x2035, 0x007B, 0xFF5B, 0x300E, 0xFE5B, 0x201C, 0x005C,
                                 0x0024, 0xFFE1, 0x300A, 0xFF04, 0xFF3B, 0xFFE6, 0xFFE5};
  // Characters that may not start a line: locBreakAllowed refuses a break right before them, so
  // closing brackets, stops and percent signs stay with what precedes them.
  const uint16_t locClosing[] = {
    0x0021, 0xFF01, 0x003F, 0xFF1F, 0x3002, 0x3001, 0x002E, 0x002C, 0x30FC, 0xFF70, 0xFF09, 0x0029, 0xFF9E, 0xFF9F,
    0xFF0C, 0xFF0E, 0xFF1A, 0xFE30, 0xFE50, 0x00B7, 0xFE56, 0xFF5D, 0x300F, 0xFE5C, 0x201D, 0x003A, 0x005D, 0x2022,
    0x2027, 0x2026, 0xFE51, 0xFE54, 0xFE57, 0x3011, 0x300D, 0xFE5E, 0x301E, 0x003B, 0x007D, 0xFF1B, 0xFE52, 0xFE55,
    0x3015, 0x3009, 0xFE5A, 0x2019, 0x2032, 0x0025, 0x00B0, 0x2033, 0x2103, 0x300B, 0xFF05, 0xFF3D, 0xFFE0, 0x2013,
    0x2014};

  template <size_t N>
  bool locIn(const uint16_t (&aList)[N], uint16_t aChar)
  {
    for (uint16_t c : aList)
      if (c == aChar)
        return true;
    return false;
  }

  bool locIsBreak(uint16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  bool locIsRemovable(uint16_t c) { return c == ' ' || c == '\t' || c == '\r'; }
  bool locIsIdeographic(uint16_t c)
  {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3000 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFDC);
  }

  bool locBreakAllowed(uint16_t aPrevious, uint16_t aNext)
  {
    // The two refusals must come before the ideographic rule, which would otherwise allow a break
    // between an ideograph and its closing bracket. Other text breaks only after white space: in
    // "a b" the break is allowed between the space and b, not between a and the space.
    if (locIn(locOpening, aPrevious))
      return false;
    if (locIn(locClosing, aNext))
      return false;
    if (locIsIdeographic(aNext) || locIsIdeographic(aPrevious))
      return true;
    return locIsBreak(aPrevious);
  }

  // Reads the text into styled characters; true when it held a tag.
  bool locReadStyled(const KC_LocChar* aText, int aLength, KC_GrowingArray<StyledChar>& someChars)
  {
    const KC_LocChar* locEnd = aText + aLength;
    StyledChar locStyle = locDefaultStyle;
    KG_MarkupTagStack locStack;
    bool locMarkup = false;
    for (const KC_LocChar* p = aText; p < locEnd;)
    {
      // A '<' that does not parse as a tag falls through and is kept as an ordinary character.
      if (*p == '<' && KG_Markup::TryParseTag(p, locEnd, locStack))
      {
        locMarkup = true;
        KG_MarkupTag& t = locStack.GetLast();
        p += t.mySkip + 1;
        switch (t.myKind)
        {
          case KG_MarkupTag::ITALIC: locStyle.myFlags |= STYLE_ITALIC; break;
          case KG_MarkupTag::BOLD: locStyle.myFlags |= STYLE_BOLD; break;
          case KG_MarkupTag::COLOR:
          {
            // The tag on the stack takes the colour that was in force before it, so that its
            // closing tag can restore it. In "<#F00>a<#0F0>b</>c" the second tag keeps red, and c
            // is red again. The size below is handled the same way.
            const uint32_t locOld = locStyle.myColor;
            locStyle.myColor = t.myColor;
            t.myColor = locOld;
            break;
          }
          case KG_MarkupTag::BRIGHTNESS:
          {
            const float locOld = locStyle.mySize;
            locStyle.mySize = t.myFactor;
            t.myFactor = locOld;
            break;
          }
          default:
          {
            // A closing tag is itself on top of the stack and goes first; the entry then on top is
            // the opener it ends. With no opener left the style stays as it is.
            locStack.RemoveAtIndex(locStack.Count() - 1);
            if (locStack.Count() > 0)
            {
              const KG_MarkupTag& o = locStack.GetLast();
              if (o.myKind == KG_MarkupTag::ITALIC)
                locStyle.myFlags &= ~uint32_t(STYLE_ITALIC);
              else if (o.myKind == KG_MarkupTag::BOLD)
                locStyle.myFlags &= ~uint32_t(STYLE_BOLD);
              else if (o.myKind == KG_MarkupTag::COLOR)
                locStyle.myColor = o.myColor;
              else if (o.myKind == KG_MarkupTag::BRIGHTNESS)
                locStyle.mySize = o.myFactor;
              locStack.RemoveAtIndex(locStack.Count() - 1);
            }
            break;
          }
        }
        continue;
      }
      StyledChar c = locStyle;
      c.myChar = uint16_t(*p++);
      someChars.Add(c);
    }
    return locMarkup;
  }

  void locAppendColor(KC_Str<KC_LocChar>& aText, uint32_t aColor)
  {
    char locTag[16];
    // Keeps only the upper four bits of each channel, so the colour is coarser than the stored
    // one: 0xFF123456 becomes "<#135>".
    snprintf(locTag, sizeof(locTag), "<#%X%X%X>", unsigned((aColor >> 20) & 15), unsigned((aColor >> 12) & 15),
             unsigned((aColor >> 4) & 15));
    aText += locTag;
  }

  void locAppendSize(KC_Str<KC_LocChar>& aText, float aSize)
  {
    char locTag[16];
    snprintf(locTag, sizeof(locTag), "<*%1.1f>", double(aSize));
    aText += locTag;
  }

  void locAppendChange(KC_Str<KC_LocChar>& aText, const StyledChar& a, const StyledChar& b)
  {
    // Closers are written before openers, so a changed colour ends its old tag before the new one
    // starts: red to blue gives "</><#00F>", and red to no colour just "</>".
    if ((a.myFlags & STYLE_ITALIC) && !(b.myFlags & STYLE_ITALIC))
      aText += "</>";
    if ((a.myFlags & STYLE_BOLD) && !(b.myFlags & STYLE_BOLD))
      aText += "</>";
    if (a.myColor != 0 && a.myColor != b.myColor)
      aText += "</>";
    if (a.mySize != 1.0f && a.mySize != b.mySize)
      aText += "</>";
    if ((b.myFlags & STYLE_ITALIC) && !(a.myFlags & STYLE_ITALIC))
      aText += "<i>";
    if ((b.myFlags & STYLE_BOLD) && !(a.myFlags & STYLE_BOLD))
      aText += "<b>";
    if (b.myColor != 0 && b.myColor != a.myColor)
      locAppendColor(aText, b.myColor);
    if (b.mySize != 1.0f && b.mySize != a.mySize)
      locAppendSize(aText, b.mySize);
  }

  void locAppendClose(KC_Str<KC_LocChar>& aText, const StyledChar& a)
  {
    // One closer for each part of the style that differs from the default: a bold, coloured
    // character needs two.
    int locCount = ((a.myFlags & STYLE_ITALIC) ? 1 : 0) + ((a.myFlags & STYLE_BOLD) ? 1 : 0);
    locCount += a.myColor != 0 ? 1 : 0;
    locCount += a.mySize != 1.0f ? 1 : 0;
    for (int i = 0; i < locCount; ++i)
      aText += "</>";
  }
}

// Returns the widest line as a fraction of the back-buffer width: 192 scaled pixels on a 1920 wide
// buffer give 0.1. Null text or a failed cache update gives 0. The cache is updated first because
// GetChar only looks glyphs up.
float KG_FontCache::GetTextWidth(const KC_LocChar* aText, int aLength, bool aStripMarkupFlag)
{
  if (!aText)
    return 0.0f;
  if (!UpdateCache(aText, false))
    return 0.0f;
  const int locTextLength = KG_LocLength(aText);
  // A negative or too large length means the whole text. This comes before stripping because
  // aLength counts the raw text, tags included.
  if (aLength < 0 || aLength > locTextLength)
    aLength = locTextLength;
  KC_Str<KC_LocChar> locStripped;
  const KC_LocChar* locText = aText;
  if (aStripMarkupFlag)
  {
    locStripped = KG_Markup::StripMarkup(aText, aText + aLength);
    locText = locStripped.GetString();
    aLength = locStripped.GetLength();
  }
  int locLine = 0;
  int locWidest = 0;
  for (int i = 0; i < aLength; ++i)
  {
    if (locText[i] == '\n')
    {
      locLine = 0;
      continue;
    }
    const KG_CacheChar* c = GetChar(locText[i]);
    // A character without a glyph adds no width.
    locLine += c ? c->myAdvanceWidth : 0;
    if (locLine > locWidest)
      locWidest = locLine;
  }
  return float(locWidest) * locHorizontalScale() / float(KG_GetBackBufferWidth());
}

namespace
{
  // A line too wide at s[i] (not a break character, not the line's first)
  // breaks at the last place the rules allow after aStart, or before s[i]
  // when there is none: a break character there turns into the line feed,
  // otherwise one is inserted. Returns where the next line starts.
  int locBreakLineBefore(KC_GrowingArray<StyledChar>& s, int i, int aStart)
  {
    // Searches backwards for the latest allowed break. With "ab cd" too wide at d, the break
    // before d is refused, the one before c is allowed, and the space becomes the feed. Between
    // two ideographs there is nothing to turn, so a feed is inserted and the next start moves one
    // further.
    for (int k = i; k >= aStart + 1; --k)
    {
      if (!locBreakAllowed(s[k - 1].myChar, s[k].myChar))
        continue;
      if (locIsBreak(s[k - 1].myChar))
      {
        s[k - 1].myChar = '\n';
        return k;
      }
      StyledChar locFeed = s[k - 1];
      locFeed.myChar = '\n';
      s.InsertItemAtIndex(k, locFeed);
      return k + 1;
    }
    // The line is one unbreakable run and is split before s[i]. The caller makes sure that i is
    // past aStart, so the line keeps at least one character and the loop advances.
    StyledChar locFeed = s[i - 1];
    locFeed.myChar = '\n';
    s.InsertItemAtIndex(i, locFeed);
    return i + 1;
  }

  // Breaks the characters into lines of at most aLimit pixels (aScale per
  // advance pixel) by turning or inserting line feeds; stops after
  // aMaxLines lines when aMaxLines is at least 1.
  void locBreakIntoLines(const KG_FontCache& aCache, KC_GrowingArray<StyledChar>& s, float aLimit, float aScale,
                         int aMaxLines)
  {
    int locStart = 0;
    float locWidth = 0.0f;
    int locLines = 0;
    for (int i = 0; i < s.Count();)
    {
      if (aMaxLines >= 1 && locLines >= aMaxLines)
        break;
      const uint16_t c = s[i].myChar;
      if (c == '\n')
      {
        ++locLines;
        locStart = i + 1;
        locWidth = 0.0f;
        ++i;
        continue;
      }
      const KG_CacheChar* g = aCache.GetChar(KC_LocChar(c));
      const float w = locWidth + float(g ? g->myAdvanceWidth : 0) * aScale;
      if (w <= aLimit)
      {
        locWidth = w;
        ++i;
        continue;
      }
      if (locIsBreak(c))
      {
        // Shrinks a run of white space to its last character, which becomes the feed, so the next
        // line does not open with spaces. If the run reaches an existing line feed, that one is
        // used and no extra empty line appears.
        while (i + 1 < s.Count() && locIsBreak(s[i + 1].myChar) && locIsRemovable(s[i].myChar))
          s.RemoveAtIndex(i);
        s[i].myChar = '\n';
        locStart = ++i;
      }
      else if (i == locStart)
      {
        // The first character alone exceeds the limit; the feed takes its place, so the loop moves
        // on even with a limit of 0.
        s[i].myChar = '\n';
        locStart = ++i;
      }
      else
        locStart = i = locBreakLineBefore(s, i, locStart);
      ++locLines;
      locWidth = 0.0f;
    }
  }

  // The lines between the line feeds, each opening and closing its own
  // styles when the text has markup; at most aMaxLines when above 0.
  void locBuildLines(const KC_GrowingArray<StyledChar>& s, bool aMarkup, KG_TextLines& someLines, int aMaxLines)
  {
    // The style restarts from the default on each line, so a line's first styled character writes
    // its tags again: "<b>ab cd</>" broken at the space gives "<b>ab</>" and "<b>cd</>".
    StyledChar locStyle = locDefaultStyle;
    KC_Str<KC_LocChar> locLine;
    for (const StyledChar& c : s)
    {
      if (c.myChar == '\n')
      {
        if (aMarkup)
          locAppendClose(locLine, locStyle);
        someLines.Add(locLine);
        if (aMaxLines > 0 && someLines.Count() >= aMaxLines)
          return;
        locStyle = locDefaultStyle;
        locLine.MakeEmpty();
        continue;
      }
      if (aMarkup && !locSameStyle(locStyle, c))
        locAppendChange(locLine, locStyle, c);
      locStyle = c;
      locStyle.myChar = 0;
      locLine += KC_LocChar(c.myChar);
    }
    // Text after the last feed counts only when there is some: "a\n" gives one line, while
    // "a\n\nb" gives three with an empty one in the middle.
    if (!locLine.IsEmpty())
    {
      if (aMarkup)
        locAppendClose(locLine, locStyle);
      someLines.Add(locLine);
    }
  }
}

// aMaxWidth is a fraction of the back-buffer width, as GetTextWidth returns it: 0.25 of 1920 is a
// limit of 480 pixels. someLines is emptied first, so null text succeeds with no lines and a
// failed cache update returns false with none.
bool KG_FontCache::WrapText(const KC_LocChar* aText, float aMaxWidth, KG_TextLines& someLines, int aMaxLines)
{
  someLines.RemoveAll();
  if (!aText)
    return true;
  if (!UpdateCache(aText, false))
    return false;
  const int locLength = KG_LocLength(aText);
  KC_GrowingArray<StyledChar> s(locLength > 0 ? locLength : 1, locLength + 16);
  const bool locMarkup = locReadStyled(aText, locLength, s);
  const float locLimit = float(KG_GetBackBufferWidth()) * aMaxWidth;
  const float locScale = locHorizontalScale();
  locBreakIntoLines(*this, s, locLimit, locScale, aMaxLines);
  locBuildLines(s, locMarkup, someLines, aMaxLines);
  return true;
}
