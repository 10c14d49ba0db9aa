// Font rasterising over FreeType 2 and font lookup over fontconfig: plain
// calls on opaque handles and neutral records. What to render, how to cache
// and pack glyphs and how to read the font file are the caller's; faces read
// their bytes through the caller's read and close functions.
#pragma once

#include <cstdint>

struct OS_FontLibrary;
struct OS_FontFace;

// Reads aCount bytes at anOffset into aBuffer and returns how many it read;
// asked for 0 bytes it only positions (and returns 0).
typedef unsigned long (*OS_FontReadFunc)(void* aUserData, unsigned long anOffset, uint8_t* aBuffer,
                                         unsigned long aCount);
// Called once when the face no longer needs its stream.
typedef void (*OS_FontCloseFunc)(void* aUserData);

// Hinting of a glyph load.
enum OS_FontHinting
{
  OS_FONTHINT_AUTO = 0,   // the auto-hinter forced
  OS_FONTHINT_LIGHT = 1,  // light hinting
  OS_FONTHINT_NATIVE = 2, // the font's own hinting
};

enum OS_FontPixelMode
{
  OS_FONTPIXELS_NONE = 0,
  OS_FONTPIXELS_MONO = 1,  // one bit per pixel, most significant bit first
  OS_FONTPIXELS_GRAY = 2,  // one byte of coverage per pixel
  OS_FONTPIXELS_OTHER = 3,
};

// The glyph last loaded into a face's slot. myBuffer stays valid until the
// next load on the face.
struct OS_FontGlyph
{
  int myWidth;
  int myRows;
  int myPitch;      // bytes from one row to the next (negative: bottom-up)
  int myPixelMode;  // OS_FontPixelMode
  const uint8_t* myBuffer;
  int myLeft;       // pen to the bitmap's left edge, pixels
  int myTop;        // baseline to the bitmap's top row, pixels (up positive)
  long myAdvanceX;  // 26.6 fixed point
};

// The scalable face's design metrics and its current pixel size.
struct OS_FontMetrics
{
  int myUnitsPerEm;
  long myBBoxYMin;
  long myBBoxYMax;
  int myHeight;     // line spacing, font units
  int myYPpem;      // current pixels per em, vertical
};

// Null when FreeType does not start.
OS_FontLibrary* OS_FontCreateLibrary();
void OS_FontDestroyLibrary(OS_FontLibrary* aLibrary);

// Opens face 0 of a font whose aSize bytes come through the read function,
// with the unpatented-hinting parameter set. On failure the close function
// has been called and the result is null.
OS_FontFace* OS_FontOpenStream(OS_FontLibrary* aLibrary, unsigned long aSize, OS_FontReadFunc aRead,
                               OS_FontCloseFunc aClose, void* aUserData);
// The same over a memory block the caller keeps alive while the face lives.
OS_FontFace* OS_FontOpenMemory(OS_FontLibrary* aLibrary, const uint8_t* someBytes, unsigned long aSize);
void OS_FontCloseFace(OS_FontFace* aFace);

bool OS_FontSetPixelSize(OS_FontFace* aFace, unsigned aPixelHeight);
bool OS_FontGetMetrics(const OS_FontFace* aFace, OS_FontMetrics& aMetrics);
// 0 when the face has no glyph for the character.
unsigned OS_FontGetCharIndex(OS_FontFace* aFace, unsigned long aCharacter);
// Loads and renders a glyph with the given hinting; false when it cannot.
bool OS_FontLoadGlyph(OS_FontFace* aFace, unsigned aGlyphIndex, int aHinting, OS_FontGlyph& aGlyph);

// The file of the installed font that best matches a fontconfig pattern
// ("DejaVu Sans:bold"), copied into aBuffer of aSize bytes; false when
// fontconfig finds no font file or the path does not fit.
bool OS_FontFindFile(const char* aPattern, char* aBuffer, int aSize);
