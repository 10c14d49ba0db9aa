/*
 * Opens FreeType faces from a caller's stream or memory block, renders their glyphs, and asks
 * Fontconfig for font files. A library comes first, then a face, then its pixel size, then metrics
 * and glyphs. Faces have to be closed before their library, because FT_Done_FreeType also destroys
 * the faces still open in it. A stream face reaches the caller's functions through a back pointer
 * in its stream record. Glyph pixels are lent from FreeType's slot, not copied.
 */
#include "os_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_PARAMETER_TAGS_H

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>
#include <new>

struct OS_FontLibrary
{
  FT_Library myLibrary;
};

struct OS_FontFace
{
  FT_Face myFace;
  FT_StreamRec* myStream; // null for memory faces
  OS_FontReadFunc myRead;
  OS_FontCloseFunc myClose;
  void* myUserData;
};

namespace
{
  // FreeType also calls this with an aCount of 0 as a bare seek, where a nonzero result means
  // failure. The call is passed on unchanged, so myRead has to follow both conventions.
  unsigned long locStreamRead(FT_Stream aStream, unsigned long anOffset, unsigned char* aBuffer, unsigned long aCount)
  {
    OS_FontFace* locFace = static_cast<OS_FontFace*>(aStream->descriptor.pointer);
    return locFace->myRead(locFace->myUserData, anOffset, aBuffer, aCount);
  }

  void locStreamClose(FT_Stream aStream)
  {
    OS_FontFace* locFace = static_cast<OS_FontFace*>(aStream->descriptor.pointer);
    if (locFace->myClose)
      locFace->myClose(locFace->myUserData);
    // Marks the source as closed, so that the failure path of OS_FontOpenStream does not close it
    // a second time.
    locFace->myClose = nullptr;
  }

  FT_Face locOpen(FT_Library aLibrary, FT_Open_Args& someArgs)
  {
    FT_Parameter locParameter;
    locParameter.tag = FT_PARAM_TAG_UNPATENTED_HINTING;
    locParameter.data = nullptr;
    // Adds to the source flag the caller has set. The parameter lives on this stack frame, so
    // someArgs is of no use for another open after the return.
    someArgs.flags |= FT_OPEN_PARAMS;
    someArgs.num_params = 1;
    someArgs.params = &locParameter;
    FT_Face locFace = nullptr;
    if (FT_Open_Face(aLibrary, &someArgs, 0, &locFace) != 0)
      return nullptr;
    return locFace;
  }
}

OS_FontLibrary* OS_FontCreateLibrary()
{
  OS_FontLibrary* locLibrary = new (std::nothrow) OS_FontLibrary;
  if (!locLibrary)
    return nullptr;
  if (FT_Init_FreeType(&locLibrary->myLibrary) != 0)
  {
    delete locLibrary;
    return nullptr;
  }
  return locLibrary;
}

void OS_FontDestroyLibrary(OS_FontLibrary* aLibrary)
{
  if (!aLibrary)
    return;
  FT_Done_FreeType(aLibrary->myLibrary);
  delete aLibrary;
}

// Takes over the closing of aUserData: aClose runs once on every path, before the return on
// failure or from OS_FontCloseFace later.
OS_FontFace* OS_FontOpenStream(OS_FontLibrary* aLibrary, unsigned long aSize, OS_FontReadFunc aRead,
                               OS_FontCloseFunc aClose, void* aUserData)
{
  OS_FontFace* locFace = aLibrary && aRead ? new (std::nothrow) OS_FontFace : nullptr;
  FT_StreamRec* locStream = locFace ? new (std::nothrow) FT_StreamRec : nullptr;
  // A null here covers a missing library or read function as well as either allocation failing;
  // deleting a null locFace does nothing.
  if (!locStream)
  {
    delete locFace;
    if (aClose)
      aClose(aUserData);
    return nullptr;
  }
  memset(locStream, 0, sizeof(*locStream));
  locFace->myStream = locStream;
  locFace->myRead = aRead;
  locFace->myClose = aClose;
  locFace->myUserData = aUserData;
  locStream->size = aSize;
  // The back pointer and the callbacks have to be in place before locOpen, as FreeType reads from
  // the stream while it opens the face.
  locStream->descriptor.pointer = locFace;
  locStream->read = locStreamRead;
  locStream->close = locStreamClose;
  FT_Open_Args locArgs;
  memset(&locArgs, 0, sizeof(locArgs));
  locArgs.flags = FT_OPEN_STREAM;
  locArgs.stream = locStream;
  locFace->myFace = locOpen(aLibrary->myLibrary, locArgs);
  if (!locFace->myFace)
  {
    // FreeType closes the stream of a face it could not open.
    if (locFace->myClose)
      locFace->myClose(locFace->myUserData);
    delete locStream;
    delete locFace;
    return nullptr;
  }
  return locFace;
}

// FreeType does not copy the block, so someBytes has to stay valid until the face is closed.
OS_FontFace* OS_FontOpenMemory(OS_FontLibrary* aLibrary, const uint8_t* someBytes, unsigned long aSize)
{
  OS_FontFace* locFace = aLibrary && someBytes ? new (std::nothrow) OS_FontFace : nullptr;
  if (!locFace)
    return nullptr;
  // Leaves myStream null, so OS_FontCloseFace can delete it for either kind of face.
  memset(locFace, 0, sizeof(*locFace));
  FT_Open_Args locArgs;
  memset(&locArgs, 0, sizeof(locArgs));
  locArgs.flags = FT_OPEN_MEMORY;
  locArgs.memory_base = someBytes;
  locArgs.memory_size = FT_Long(aSize);
  locFace->myFace = locOpen(aLibrary->myLibrary, locArgs);
  if (!locFace->myFace)
  {
    delete locFace;
    return nullptr;
  }
  return locFace;
}

void OS_FontCloseFace(OS_FontFace* aFace)
{
  if (!aFace)
    return;
  // Closing the face runs locStreamClose, which uses both the stream record and aFace, so these
  // two are deleted only afterwards.
  FT_Done_Face(aFace->myFace);
  delete aFace->myStream;
  delete aFace;
}

bool OS_FontSetPixelSize(OS_FontFace* aFace, unsigned aPixelHeight)
{
  // A width of 0 makes FreeType use the height for both directions.
  return aFace && FT_Set_Pixel_Sizes(aFace->myFace, 0, aPixelHeight) == 0;
}

bool OS_FontGetMetrics(const OS_FontFace* aFace, OS_FontMetrics& aMetrics)
{
  if (!aFace || !aFace->myFace || !aFace->myFace->size)
    return false;
  const FT_Face f = aFace->myFace;
  // The box and height are in font units, myYPpem in pixels per em: a height of 2400 with 2048
  // units per em at 16 pixels is 2400 * 16 / 2048 = 18.75 pixels.
  aMetrics.myUnitsPerEm = f->units_per_EM;
  aMetrics.myBBoxYMin = f->bbox.yMin;
  aMetrics.myBBoxYMax = f->bbox.yMax;
  aMetrics.myHeight = f->height;
  aMetrics.myYPpem = f->size->metrics.y_ppem;
  // A face without an em size cannot be scaled by it, so the call fails, although aMetrics has
  // been filled by then.
  return aMetrics.myUnitsPerEm > 0;
}

unsigned OS_FontGetCharIndex(OS_FontFace* aFace, unsigned long aCharacter)
{
  // Index 0 is the font's missing-glyph entry, so a null face and an unmapped character give the
  // same answer.
  return aFace ? FT_Get_Char_Index(aFace->myFace, aCharacter) : 0;
}

bool OS_FontLoadGlyph(OS_FontFace* aFace, unsigned aGlyphIndex, int aHinting, OS_FontGlyph& aGlyph)
{
  if (!aFace)
    return false;
  // Any other aHinting value keeps FreeType's default hinting.
  FT_Int32 locFlags = FT_LOAD_RENDER;
  if (aHinting == OS_FONTHINT_AUTO)
    locFlags |= FT_LOAD_FORCE_AUTOHINT;
  else if (aHinting == OS_FONTHINT_LIGHT)
    locFlags |= FT_LOAD_TARGET_LIGHT;
  if (FT_Load_Glyph(aFace->myFace, aGlyphIndex, locFlags) != 0)
    return false;
  const FT_GlyphSlot s = aFace->myFace->glyph;
  aGlyph.myWidth = int(s->bitmap.width);
  aGlyph.myRows = int(s->bitmap.rows);
  // Bytes from one row to the next, not pixels: a mono row 10 pixels wide takes at least 2 bytes.
  // FreeType uses a negative pitch for bitmaps stored bottom row first.
  aGlyph.myPitch = s->bitmap.pitch;
  switch (s->bitmap.pixel_mode)
  {
    case FT_PIXEL_MODE_MONO: aGlyph.myPixelMode = OS_FONTPIXELS_MONO; break;
    case FT_PIXEL_MODE_GRAY: aGlyph.myPixelMode = OS_FONTPIXELS_GRAY; break;
    case FT_PIXEL_MODE_NONE: aGlyph.myPixelMode = OS_FONTPIXELS_NONE; break;
    default: aGlyph.myPixelMode = OS_FONTPIXELS_OTHER; break;
  }
  // Borrowed from the face's glyph slot; the next load on this face overwrites it, so the pixels
  // have to be used or copied before that.
  aGlyph.myBuffer = s->bitmap.buffer;
  aGlyph.myLeft = s->bitmap_left;
  aGlyph.myTop = s->bitmap_top;
  // In 1/64 pixels: 640 is an advance of 10 pixels.
  aGlyph.myAdvanceX = s->advance.x;
  return true;
}

bool OS_FontFindFile(const char* aPattern, char* aBuffer, int aSize)
{
  if (!aPattern || !aBuffer || aSize <= 0)
    return false;
  aBuffer[0] = 0;
  // Loads a private configuration with its font list on each call, which is slow enough that
  // callers do well to keep the result.
  FcConfig* locConfig = FcInitLoadConfigAndFonts();
  if (!locConfig)
    return false;
  bool locFound = false;
  FcPattern* locPattern = FcNameParse(reinterpret_cast<const FcChar8*>(aPattern));
  if (locPattern)
  {
    // Fontconfig expects both substitutions before a match; they add the configured aliases and
    // fill in defaults for what the pattern leaves out.
    FcConfigSubstitute(locConfig, locPattern, FcMatchPattern);
    FcDefaultSubstitute(locPattern);
    FcResult locResult = FcResultNoMatch;
    // Returns the closest font, not necessarily the family asked for, so success does not prove an
    // exact match.
    FcPattern* locMatch = FcFontMatch(locConfig, locPattern, &locResult);
    FcChar8* locFile = nullptr;
    if (locMatch && FcPatternGetString(locMatch, FC_FILE, 0, &locFile) == FcResultMatch && locFile)
    {
      const size_t locLength = strlen(reinterpret_cast<const char*>(locFile));
      // A path that does not fit with its terminator is refused, not cut: an aSize of 10 takes at
      // most 9 characters.
      if (locLength > 0 && locLength < size_t(aSize))
      {
        // locFile points into locMatch, so the copy has to come before the pattern is destroyed.
        memcpy(aBuffer, locFile, locLength + 1);
        locFound = true;
      }
    }
    if (locMatch)
      FcPatternDestroy(locMatch);
    FcPatternDestroy(locPattern);
  }
  FcConfigDestroy(locConfig);
  return locFound;
}
