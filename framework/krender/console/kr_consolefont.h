// What the console needs from a font: line height, measuring, glyph tests,
// the current colour and drawing a text at a screen position. The renderer's
// font classes implement it and install a loader; until one is installed the
// console has no font, draws nothing and does not wrap its lines.
#pragma once

#include <cstdint>

class KR_ConsoleFont
{
public:
  // Returns a font with one reference for the caller, or null.
  typedef KR_ConsoleFont* (*Loader)(const char* aTextureName, const char* aDescriptionName);

  static void SetLoader(Loader aLoader);
  // Null without a loader or when the loader fails.
  static KR_ConsoleFont* Load(const char* aTextureName, const char* aDescriptionName);

  // Drops the caller's reference.
  virtual void Release() = 0;
  // Pixels from one line to the next.
  virtual int GetLineHeight() const = 0;
  // The width of the text in pixels.
  virtual int GetTextWidth(const char* aText) const = 0;
  // How many leading characters fit into aLimit pixels.
  virtual int GetFittingLength(const char* aText, int aLimit) const = 0;
  // A blank, or a character with a glyph wider than 0.
  virtual bool HasGlyph(int aCharacter) const = 0;
  // ARGB.
  virtual uint32_t GetColor() const = 0;
  virtual void SetColor(uint32_t aColor) = 0;
  // At scale 1 in the current colour.
  virtual void DrawText(int anX, int aY, const char* aText) = 0;

protected:
  virtual ~KR_ConsoleFont() {}
};
