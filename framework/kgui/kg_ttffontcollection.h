// The loaded TrueType faces of the GUI: one process-wide collection that
// opens faces through the file layer, says which face renders each UTF-16
// character, and applies one pixel size to all faces. Glyph caching is
// KG_FontCache's; the rasteriser sits behind platform/font.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

struct OS_FontFace;
struct OS_FontLibrary;

struct KG_TTFFont
{
  uint32_t myId;
  KC_String myName;
  OS_FontFace* myFace;
  float mySizeScale;
  float myHeightAdjustment;
};

class KG_TTFFontCollection
{
public:
  enum { NUM_CHARACTERS = 65536, MAX_FONTS = 256 };

  static bool Create();
  static void Destroy();
  static KG_TTFFontCollection* GetInstance() { return ourInstance; }

  // A null or empty path takes the fallback font.
  bool AddFont(uint32_t anId, const char* aPath, float aSizeScale, float aHeightAdjustment);
  // Characters aFirst .. anEnd - 1 (cut at 65,536) use the font of that id
  // (the first font when no font has it).
  void SetFontRange(uint32_t aFirst, uint32_t anEnd, uint32_t aFontId);
  // aSize is a fraction of the back-buffer height.
  bool SetSize(float aSize);
  uint32_t GetMaxCharHeight() const;

  int GetFontCount() const { return myFonts.Count(); }
  KG_TTFFont* GetFont(int anIndex) const { return myFonts[anIndex]; }
  // The face that renders the character.
  KG_TTFFont* GetFontForChar(KC_LocChar aChar) const;
  int GetFontIndexForChar(KC_LocChar aChar) const { return myCharToFont[uint16_t(aChar)]; }
  uint32_t GetPixelHeight() const { return myPixelHeight; }
  float GetSize() const { return mySize; }

  // The fallback font's path: "verdanab.ttf" in the folder that the value
  // "FONTDIR" of the machine key ourRegistryKey names, else a bold sans found
  // by fontconfig; "" (and a logged error) when there is none.
  static KC_String FindFallbackFont();

  // 0 auto-hinter, 1 light, anything else the font's own hinting.
  static int ourHintMode;
  // The fontconfig pattern of the fallback font.
  static const char* ourFallbackPattern;
  // The machine key whose "FONTDIR" names the fonts folder (the 3D front end
  // sets it); null or empty: none.
  static const char* ourRegistryKey;

  static KG_TTFFontCollection* ourInstance;

private:
  KG_TTFFontCollection();
  ~KG_TTFFontCollection();
  bool Init();

  KC_GrowingArray<KG_TTFFont*> myFonts;
  uint8_t myCharToFont[NUM_CHARACTERS];
  uint32_t myPixelHeight;
  float mySize;
  OS_FontLibrary* myLibrary;
};

// Height of the back buffer in pixels (1 without a renderer).
int KG_GetBackBufferHeight();
int KG_GetBackBufferWidth();
