/*
 * Turns the lines of a version 1 surface file into a KR_Surface with passes, a sort flag, default
 * textures and a default instance. Read clears the surface, answers two built-in names without a
 * file, and otherwise loads the lines into a locParser. The parser moves one cursor forward
 * through keywords in a fixed order. Texture lines are first kept as kinds and specs, because
 * remaps and instructions are checked against them. Textures are loaded last, once the passes show
 * how many slots are used. A failing step reports an error and returns false up to Read, which
 * leaves the surface cleared.
 */
#include "kr_surfacefilev1.h"

#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kr_error.h"
#include "kr_surface.h"
#include "kr_texture.h"
#include "kr_textscan.h"

#include <cstdlib>
#include <cstring>

namespace
{
  // Longest accepted line in characters; lines that name textures get the larger limit below,
  // since a texture sequence puts many names on one line.
  const int locMaxLine = 255;
  const int locMaxTextureLine = 1023;

  typedef KC_GrowingArray<KC_String> locTextList;

  // These names have no file behind them, so Read tests for them before it tries to open anything.
  bool locIsBuiltIn(const KR_Surface& aSurface)
  {
    return aSurface.myName == "INTERNAL_SOLID" || aSurface.myName == "INTERNAL_ALPHA";
  }

  // Works on a copy: the stored lines and texture specs keep their case, and only the words
  // compared with keywords are raised.
  KC_String locUpper(const KC_String& aText)
  {
    KC_String locResult = aText;
    locResult.MakeUpper();
    return locResult;
  }

  // Compares from the first character and skips no leading blanks. The length test makes sure that
  // a line shorter than the prefix does not match.
  bool locStartsNoCase(const KC_String& aLine, const char* aPrefix)
  {
    const int locLength = int(strlen(aPrefix));
    return aLine.GetLength() >= locLength && KC_StrnCmpNoCase(aLine, aPrefix, locLength) == 0;
  }

  // Used on instruction words that are already upper case; raw lines go through locStartsNoCase
  // instead.
  bool locStartsWith(const KC_String& aText, const char* aPrefix)
  {
    return KC_StartsWith(aText, aPrefix);
  }

  // Text made only of blanks gives an empty string, because the second loop stops at locFirst.
  KC_String locTrim(const KC_String& aText)
  {
    int locFirst = 0, locLast = aText.GetLength();
    // The cast matters where char is signed: a character above 127 would be negative there and
    // would be cut off as a blank.
    while (locFirst < locLast && (unsigned char)aText[locFirst] <= ' ')
      ++locFirst;
    while (locLast > locFirst && (unsigned char)aText[locLast - 1] <= ' ')
      --locLast;
    return aText.Mid(locFirst, locLast - locFirst);
  }

  // Splits at runs of blanks and control characters, so no word is empty: "  MOV_CLAMP
  // TEMP0.RGBA " gives two words. Blank text gives an empty list, so callers look at the count
  // before they index.
  locTextList locWords(const KC_String& aText)
  {
    locTextList locResult(0, 8);
    const int locLength = aText.GetLength();
    int i = 0;
    while (i < locLength)
    {
      while (i < locLength && (unsigned char)aText[i] <= ' ')
        ++i;
      const int locStart = i;
      while (i < locLength && (unsigned char)aText[i] > ' ')
        ++i;
      if (i > locStart)
        locResult.Add(aText.Mid(locStart, i - locStart));
    }
    return locResult;
  }

  // A whole decimal integer (with optional sign), nothing after it.
  bool locParseInt(const KC_String& aText, int& aValue)
  {
    const KC_String locText = locTrim(aText);
    // strtol reads empty text as 0 with nothing left over, so it would pass the test for trailing
    // characters below.
    if (locText.IsEmpty())
      return false;
    char* locEnd = nullptr;
    const long locValue = strtol(locText, &locEnd, 10);
    // Refuses "12x" by its remaining text. A number too large for long comes back from strtol as
    // the largest or smallest long, which the range test refuses where long exceeds a million, as
    // it always does.
    if (*locEnd != 0 || locValue < -1000000 || locValue > 1000000)
      return false;
    aValue = int(locValue);
    return true;
  }

  // Holds the lines of one file, the cursor and what must be remembered between sections. The
  // reading methods return false after Fail has reported the reason, so a caller only passes the
  // false on. Passes and arrays are attached to mySurface as soon as they are made, so after a
  // failure Read can drop them with one Clear.
  struct locParser
  {
    KR_Surface& mySurface;
    locTextList myLines;
    // Index of the next line to read. It may equal the number of lines, so code that indexes
    // myLines directly tests it first.
    int myLine = 0;
    // Runs parallel to mySpecs: entry i of both describes default texture i, in file order.
    KC_GrowingArray<int> myKinds;
    locTextList mySpecs;
    // Set by any CONSTANT source in either pass; Read copies it to the surface only after
    // everything has succeeded.
    bool myUsesConstants = false;

    explicit locParser(KR_Surface& aSurface) : mySurface(aSurface), myLines(0, 64), myKinds(0, 8), mySpecs(0, 8) {}

    int NumKinds() const { return myKinds.Count(); }

    // Returns false in every case, so that callers can write "return Fail(...)". The message
    // quotes the line at the cursor, or "the end" once the cursor has passed the last line.
    bool Fail(const char* aWhat)
    {
      KC_ERROR("Surface %s at \"%s\": %s", mySurface.myName.GetString(),
               myLine < myLines.Count() ? myLines[myLine].GetString() : "the end", aWhat);
      KR_SETERROR(KR_Error::SURFACE_FORMAT);
      KR_Error::SetInfo("%s", mySurface.myName.GetString());
      return false;
    }

    // The text after aKeyword on the current line, which must start with it;
    // the line is consumed.
    bool Take(const char* aKeyword, KC_String& aRest)
    {
      if (myLine >= myLines.Count() || !locStartsNoCase(myLines[myLine], aKeyword))
        return false;
      aRest = locTrim(myLines[myLine].Mid(int(strlen(aKeyword))));
      ++myLine;
      return true;
    }

    // Accepts 0 to aMax, both included. aCount may already hold a refused number when this returns
    // false, so use it only after success.
    bool TakeCount(const char* aKeyword, int aMax, int& aCount)
    {
      KC_String locRest;
      if (!Take(aKeyword, locRest) || !locParseInt(locRest, aCount) || aCount < 0 || aCount > aMax)
        return false;
      return true;
    }

    // Only collects kinds and raw specs. Splitting the specs and loading the textures wait for
    // BuildDefaultTextures, because the passes that decide which slots are needed come later in
    // the file.
    bool ReadDefaultTextures()
    {
      int locCount = 0;
      if (!TakeCount("NUM_DEFAULT_TEXTURES", KR_Surface::MAX_DEFAULT_TEXTURES, locCount))
        return Fail("NUM_DEFAULT_TEXTURES with a count of 0 to 32 expected");
      for (int i = 0; i < locCount; ++i)
      {
        if (myLine >= myLines.Count())
          return Fail("the file ends inside the default textures");
        const KC_String& locLine = myLines[myLine];
        int locKind = -1;
        if (locStartsNoCase(locLine, "TEXTURE"))
          locKind = KR_Surface::KR_TEXTUREKIND_TEXTURE;
        else if (locStartsNoCase(locLine, "BUMPMAP"))
          locKind = KR_Surface::KR_TEXTUREKIND_BUMPMAP;
        else if (locStartsNoCase(locLine, "CUBEMAP"))
          return Fail("cube maps are not supported in version 1 surfaces");
        else
          return Fail("TEXTURE or BUMPMAP expected");
        // Both accepted keywords have 7 letters and one separator follows, so the name starts at
        // index 8. "TEXTURE a.dds" has 13 characters and gives the spec "a.dds"; a line of 8 or
        // fewer has no room for a name.
        if (locLine.GetLength() <= 8)
          return Fail("a default texture without a name");
        myKinds.Add(locKind);
        mySpecs.Add(locTrim(locLine.Mid(8)));
        ++myLine;
      }
      return true;
    }

    // Checks only the number of words, or a lone OFF; the blend factors are not stored in the
    // pass.
    bool ReadBlending()
    {
      KC_String locRest;
      if (!Take("FRAMEBUFFERBLENDING", locRest))
        return Fail("FRAMEBUFFERBLENDING expected");
      const locTextList locWordList = locWords(locRest);
      if (locWordList.Count() == 2 || (locWordList.Count() == 1 && locUpper(locWordList[0]) == "OFF"))
        return true;
      return Fail("FRAMEBUFFERBLENDING needs a source and a destination, or OFF");
    }

    // OFF and ALWAYS both mean that no pixel is rejected, so both clear the flag and need no
    // reference value. Other comparisons need one, as in "GREATER 128", which stores 128.
    bool ReadAlphaTest(KR_SurfacePass& aPass)
    {
      KC_String locRest;
      if (!Take("ALPHATEST", locRest))
        return Fail("ALPHATEST expected");
      const KC_String locValue = locUpper(locRest);
      if (locValue == "OFF" || locValue == "ALWAYS")
      {
        aPass.myAlphaTestFlag = false;
        return true;
      }
      if (locValue == "NEVER")
        return Fail("the alpha test NEVER is not supported");
      KC_String locCompare;
      int locReference = 0;
      if (KR_TextScan::Scan(locRest, "%s %d", &locCompare, &locReference) != 2)
        return Fail("ALPHATEST needs a comparison and a reference value");
      aPass.myAlphaTestFlag = true;
      aPass.myAlphaRef = locReference;
      return true;
    }

    bool ReadDepthAndFog(KR_SurfacePass& aPass)
    {
      KC_String locRest;
      if (!Take("ZWRITE", locRest))
        return Fail("ZWRITE expected");
      const KC_String locDepth = locUpper(locRest);
      if (locDepth == "DEFAULT")
        aPass.myDepthWrite = KR_SurfacePass::DEPTHWRITE_DEFAULT;
      else if (locDepth == "ON")
        aPass.myDepthWrite = KR_SurfacePass::DEPTHWRITE_ON;
      else if (locDepth == "OFF")
        aPass.myDepthWrite = KR_SurfacePass::DEPTHWRITE_OFF;
      else
        return Fail("ZWRITE must be DEFAULT, ON or OFF");
      if (!Take("FOGCOLOR", locRest))
        return Fail("FOGCOLOR expected");
      if (locUpper(locRest) == "DEFAULT")
        return true;
      char* locEnd = nullptr;
      const unsigned long locColor = strtoul(locRest, &locEnd, 16);
      // strtoul accepts empty text as 0 with nothing left over, hence the separate test. "FF8000"
      // is read as 0xFF8000, while "FF80G0" stops at the G and is refused.
      if (locRest.IsEmpty() || *locEnd != 0)
        return Fail("FOGCOLOR must be DEFAULT or a hexadecimal colour");
      aPass.myCustomFogColorFlag = true;
      aPass.myFogColor = uint32_t(locColor);
      return true;
    }

    // Each entry keeps its kind; those of 16 and above follow the others and
    // stay out of the pass's remap count.
    bool ReadRemaps(KR_SurfacePass& aPass)
    {
      int locCount = 0;
      if (!TakeCount("NUM_REMAP_ENTRIES", 64, locCount))
        return Fail("NUM_REMAP_ENTRIES with a count of 0 to 64 expected");
      // Parallel arrays: entry j of both comes from the j-th remap line. locCounted is the number
      // of ordinary entries, which all stand at the front.
      KC_GrowingArray<int> locIndices(0, 8), locKinds(0, 8);
      int locCounted = 0;
      for (int j = 0; j < locCount; ++j)
      {
        if (myLine >= myLines.Count())
          return Fail("the file ends inside a remap list");
        const locTextList locWordList = locWords(locUpper(myLines[myLine]));
        int locIndex = 0;
        if (locWordList.Count() == 0 || locWordList.Count() > 2 || !locParseInt(locWordList[0], locIndex) ||
            locIndex < 0 ||
            (locWordList.Count() == 2 && !(locWordList[1] == "DOT3CALC") && !(locWordList[1] == "DOT3TEX")))
          return Fail("a remap entry is a texture index, optionally with DOT3CALC or DOT3TEX");
        const bool locSpecial = locIndex >= KR_SurfacePass::FIRST_SPECIAL_REMAP;
        // While only ordinary entries have been added, locCounted equals the list's length. After
        // 0, 1 and 16 it is 2 against 3, so a following 2 is refused. This order lets the pass
        // treat the first locCounted entries as its ordinary remaps.
        if (!locSpecial && locCounted < locIndices.Count())
          return Fail("remap entries of 16 and above must follow the smaller ones");
        // Keeps every ordinary index inside myKinds and the surface's default textures. Special
        // indices are exempt, since they do not name a default texture.
        if (!locSpecial && locIndex >= NumKinds())
          return Fail("a remap entry names a default texture the surface does not have");
        int locKind = locSpecial ? KR_SurfacePass::REMAPKIND_SPECIAL : KR_SurfacePass::REMAPKIND_TEXTURE;
        // The optional second word overrides the kind chosen from the index, for ordinary and
        // special entries alike.
        if (locWordList.Count() == 2)
          locKind = locWordList[1] == "DOT3CALC" ? KR_SurfacePass::REMAPKIND_DOT3CALC : KR_SurfacePass::REMAPKIND_DOT3TEX;
        locIndices.Add(locIndex);
        locKinds.Add(locKind);
        locCounted += locSpecial ? 0 : 1;
        ++myLine;
      }
      aPass.SetTextureIndexRemapEntries(locIndices.GetBuffer(), locKinds.GetBuffer(), locIndices.Count(), locCounted);
      return true;
    }

    // One source of an instruction; aTexture is the texture digit or -1.
    bool ReadSource(const KC_String& aSource, bool& aIsRgba, bool& aIsRgb, int& aTexture)
    {
      // A leading "1-" is dropped before the register is looked up, so "1-TEXTURE0.RGB" is checked
      // just as "TEXTURE0.RGB" is: texture 0, component RGB.
      KC_String locText = aSource;
      if (locStartsWith(locText, "1-"))
        locText = locText.Mid(2);
      const int locDot = locText.FindChar('.');
      if (locDot < 0)
        return Fail("a source needs a component");
      const KC_String locRegister = locText.Left(locDot), locComponent = locText.Mid(locDot + 1);
      // Stays -1 for registers that are not textures, which tells ReadInstruction to skip the
      // stage checks for this source.
      aTexture = -1;
      if (locStartsWith(locRegister, "TEMP") || locStartsWith(locRegister, "VERTEX"))
      {
      }
      else if (locStartsWith(locRegister, "CONSTANT"))
        myUsesConstants = true;
      else if (locStartsWith(locRegister, "TEXTURE") && locRegister.GetLength() == 8 && locRegister[7] >= '0' &&
               locRegister[7] <= '9')
        aTexture = locRegister[7] - '0';
      else
        return Fail("an unknown source register");
      aIsRgba = locComponent == "RGBA";
      aIsRgb = locComponent == "RGB";
      if (locComponent == "B")
        return Fail("the source component .B is not supported");
      if (!aIsRgba && !aIsRgb && !(locComponent == "A"))
        return Fail("an unknown source component");
      return true;
    }

    // Translates the texture number of an instruction through the pass's remaps before looking up
    // the kind. With remaps 2 and 0, texture 0 means default texture 2; a number beyond the remaps
    // stands for itself. ReadRemaps must therefore run before the instructions. A number without a
    // default texture counts as no bump map.
    bool IsBumpMap(const KR_SurfacePass& aPass, int aTexture) const
    {
      const int locDefault =
        aTexture < aPass.myNumTextureIndexRemaps ? aPass.myTextureIndexRemapList[aTexture] : aTexture;
      return locDefault >= 0 && locDefault < NumKinds() && myKinds[locDefault] == KR_Surface::KR_TEXTUREKIND_BUMPMAP;
    }

    // The operation word: a known operation with "_CLAMP" at its end and the
    // modifiers it takes; its number of sources in aSourcesOut.
    bool ReadOperation(const KC_String& aWord, int& aSourcesOut)
    {
      KC_String locOperation = aWord;
      const char* const locClamp = "_CLAMP";
      const int locClampLength = int(strlen(locClamp));
      // The length test also refuses a bare "_CLAMP", which would leave no operation name.
      if (locOperation.GetLength() <= locClampLength || !KC_EndsWith(locOperation, locClamp))
        return Fail("an operation must end in _CLAMP");
      locOperation = locOperation.Left(locOperation.GetLength() - locClampLength);
      KC_String locModifier;
      // After the clamp is cut, an underscore can only introduce a modifier. "MUL_X2_CLAMP"
      // becomes "MUL_X2", then operation "MUL" with modifier "X2" and two sources.
      const int locUnderscore = locOperation.FindChar('_');
      if (locUnderscore >= 0)
      {
        locModifier = locOperation.Mid(locUnderscore + 1);
        locOperation = locOperation.Left(locUnderscore);
      }
      struct Operation
      {
        const char* myName;
        int mySources;
      };
      static const Operation locOperations[] = {{"MOV", 1},  {"MUL", 2},  {"ADD", 2}, {"SUB", 2},
                                                {"MAD", 3},  {"LERP", 3}, {"DOT3", 2}};
      for (const Operation& locEntry : locOperations)
        if (locOperation == locEntry.myName)
          aSourcesOut = locEntry.mySources;
      if (locOperation == "CND")
        return Fail("the operation CND is not supported");
      // Relies on the caller passing -1: the table loop writes the number only when a name
      // matches, so a negative value means that none did.
      if (aSourcesOut < 0)
        return Fail("an unknown operation");
      const bool locModifierOk =
        locModifier.IsEmpty() || (locOperation == "MUL" && (locModifier == "X2" || locModifier == "X4"));
      if (!locModifierOk)
        return Fail("a modifier this operation does not take");
      return true;
    }

    // Checks one instruction against the texture stages and advances the two stage counters.
    // Colour and alpha count separately, so an .RGB instruction followed by an .A instruction can
    // share a stage: from 0/0 the first gives 1/0 and the second 1/1. The line itself is consumed
    // by ReadPass.
    bool ReadInstruction(const KR_SurfacePass& aPass, int& aColorStage, int& anAlphaStage)
    {
      locTextList locWordList = locWords(locUpper(myLines[myLine]));
      // An operation, a destination and at most three sources make five words. Padding with empty
      // words keeps the indexing below in range, and a missing source then fails in ReadSource for
      // lack of a component.
      while (locWordList.Count() < 5)
        locWordList.Add(KC_String());
      int locSources = -1;
      if (!ReadOperation(locWordList[0], locSources))
        return false;
      const KC_String locDestination = locWordList[1];
      const int locDot = locDestination.FindChar('.');
      const KC_String locTemp = locDot < 0 ? locDestination : locDestination.Left(locDot);
      const KC_String locComponent = locDot < 0 ? KC_String() : locDestination.Mid(locDot + 1);
      if (!(locTemp == "TEMP0" || locTemp == "TEMP1") ||
          !(locComponent == "RGBA" || locComponent == "RGB" || locComponent == "A"))
        return Fail("the destination is TEMP0 or TEMP1 with .RGBA, .RGB or .A");
      const bool locWritesColor = !(locComponent == "A");
      const bool locWritesAlpha = !(locComponent == "RGB");
      // An .RGBA instruction fills both halves of one stage, so it cannot start while one counter
      // is ahead of the other.
      if (locComponent == "RGBA" && aColorStage != anAlphaStage)
        return Fail("an .RGBA destination needs the colour and alpha stages in step");
      bool locExtraBumpStage = false;
      for (int s = 0; s < locSources; ++s)
      {
        bool locRgba = false, locRgb = false;
        int locTexture = -1;
        if (!ReadSource(locWordList[2 + s], locRgba, locRgb, locTexture))
          return false;
        if (locRgba && !(locComponent == "RGBA"))
          return Fail("an .RGBA source needs an .RGBA destination");
        // A source must supply what the destination needs: .RGB fits only an .RGB destination,
        // .RGBA only .RGBA, while .A fits all three.
        if (locRgb && locWritesAlpha)
          return Fail("an .RGB source cannot feed an alpha destination");
        if (locTexture < 0)
          continue;
        if (IsBumpMap(aPass, locTexture))
          return Fail("a bump map cannot be a source");
        // For .RGBA either counter would do, because they were found equal above.
        const int locStage = locWritesColor ? aColorStage : anAlphaStage;
        if (locTexture == locStage)
          continue;
        // A bump map occupies a stage but is not itself a source, so the instruction may name the
        // texture after it. With a bump map as texture 0, "MOV_CLAMP TEMP0.RGBA TEXTURE1.RGBA" is
        // valid at 0/0 and leaves the counters at 2/2: one step for the bump stage and one for the
        // instruction.
        if (locTexture == locStage + 1 && IsBumpMap(aPass, locStage))
        {
          // The bump step below moves both counters. From colour 1 and alpha 0 an .A instruction
          // ends at 2/2, in step again; from 0/0 it would end at colour 1 and alpha 2.
          if (!locWritesColor && !(anAlphaStage < aColorStage))
            return Fail("an alpha-only instruction after a bump stage needs a colour stage ahead");
          locExtraBumpStage = true;
          continue;
        }
        return Fail("a texture source must be the texture of the current stage");
      }
      // Applied after all sources are checked, and once, so that two sources naming the same
      // texture are measured against the same stage and skip the bump stage only once.
      if (locExtraBumpStage)
      {
        ++aColorStage;
        ++anAlphaStage;
      }
      aColorStage += locWritesColor ? 1 : 0;
      anAlphaStage += locWritesAlpha ? 1 : 0;
      return true;
    }

    // Reads one block from NUM_PASSES to its last instruction. The calls follow the order of the
    // lines in the file, and the chain stops at the first that fails.
    bool ReadPass(KR_SurfacePass& aPass)
    {
      int locCount = 0;
      if (!TakeCount("NUM_PASSES", 1000, locCount) || locCount != 1)
        return Fail("NUM_PASSES 1 expected");
      if (!ReadBlending() || !ReadAlphaTest(aPass) || !ReadDepthAndFog(aPass) || !ReadRemaps(aPass))
        return false;
      if (!TakeCount("NUM_INSTRUCTIONS", 1000, locCount))
        return Fail("NUM_INSTRUCTIONS with a count expected");
      int locColorStage = 0, locAlphaStage = 0;
      for (int i = 0; i < locCount; ++i)
      {
        if (myLine >= myLines.Count())
          return Fail("the file ends inside the instructions");
        if (!ReadInstruction(aPass, locColorStage, locAlphaStage))
          return false;
        ++myLine;
      }
      return true;
    }

    bool ReadConfiguration()
    {
      int locCount = 0;
      KC_String locRest;
      if (!Take("NUM_CONFIGS", locRest) || !locParseInt(locRest, locCount))
        return Fail("NUM_CONFIGS expected");
      // A surface without a configuration is valid and gets no passes; later steps therefore test
      // the pass pointers for null.
      if (locCount < 1)
        return true;
      // Take compares only the start of a line, so this would also consume a CONFIG_FLAGS line
      // when CONFIG is absent; the next Take then reports the error.
      if (!Take("CONFIG", locRest))
        return Fail("CONFIG expected");
      if (!Take("CONFIG_FLAGS", locRest))
        return Fail("CONFIG_FLAGS expected");
      bool locFade = false;
      const locTextList locFlags = locWords(locUpper(locRest));
      for (int i = 0; i < locFlags.Count(); ++i)
      {
        if (locFlags[i] == "SORT")
          mySurface.mySortFlag = true;
        else if (locFlags[i] == "FADE")
          locFade = true;
      }
      mySurface.myNormalPass = new KR_SurfacePass();
      // Without FADE both pointers name the same pass, so code that frees or changes one must
      // allow for the other being the same object.
      mySurface.myFadePass = mySurface.myNormalPass;
      if (!ReadPass(*mySurface.myNormalPass))
        return false;
      if (locFade)
      {
        // Assigned before it is read, so that a pass that fails halfway is already held by the
        // surface when Read clears it. Its block follows the normal pass and starts with its own
        // NUM_PASSES.
        mySurface.myFadePass = new KR_SurfacePass();
        if (!ReadPass(*mySurface.myFadePass))
          return false;
      }
      return true;
    }

    // A spec with a blank is "count name ... scale"; without, one name.
    // The scale is read in the C locale, whatever the process locale.
    bool ParseSpec(const KC_String& aSpec, locTextList& someNames, float& aScale)
    {
      aScale = 1.0f;
      if (aSpec.FindChar(' ') < 0)
      {
        someNames.Add(aSpec);
        return true;
      }
      const locTextList locWordList = locWords(aSpec);
      int locCount = 0;
      // The count must fit the words exactly. "3 a b c 0.5" has 5 words, which is 3 names plus the
      // count and the scale. The spec was trimmed, so a blank in it lies between words and word 0
      // exists.
      if (!locParseInt(locWordList[0], locCount) || locCount < 1 || locCount + 2 != locWordList.Count())
        return Fail("a texture sequence is a count, that many names and an animation scale");
      for (int i = 0; i < locCount; ++i)
      {
        // A sequence line may have up to 1023 characters, so the line check in Read does not limit
        // the single names.
        if (locWordList[1 + i].GetLength() > locMaxLine)
          return Fail("a texture name longer than 255 characters");
        someNames.Add(locWordList[1 + i]);
      }
      const KC_String& locScale = locWordList[locWordList.Count() - 1];
      // The whole word must be used up by the number, so "0.5x" is refused.
      if (KR_TextScan::ReadFloat(locScale, aScale) != locScale.GetLength())
        return Fail("the animation scale of a texture sequence is not a number");
      return true;
    }

    // Needs myNumMaxUsedTextures, so locCountUsedTextures must have run. A false return leaves the
    // arrays partly filled; Read then clears the surface.
    bool BuildDefaultTextures()
    {
      const uint32_t locCount = uint32_t(NumKinds());
      mySurface.myNumDefaultTextures = locCount;
      if (locCount == 0)
        return true;
      mySurface.myDefaultTextures = new KR_Surface::DefaultTexture[locCount];
      mySurface.myWrapMasks = new uint8_t[locCount];
      mySurface.myAnimationLoops = new uint8_t[locCount];
      mySurface.myUseDefaultOnThisLevel = new uint8_t[locCount];
      mySurface.myDefaultInstance.ResetLists(int(locCount));
      // Every texture a pass samples gets its list, so that instances can
      // take them all from the defaults.
      int locListed = mySurface.myNormalPass ? mySurface.myNormalPass->myNumTextureIndexRemaps : 0;
      // Takes the larger of two measures. Remaps 0, 0, 0 give three entries but a highest index of
      // 0, so three slots are listed; a single remap 2 gives one entry but needs slots 0 to 2,
      // again three.
      if (locListed < int(mySurface.myNumMaxUsedTextures))
        locListed = int(mySurface.myNumMaxUsedTextures);
      for (uint32_t i = 0; i < locCount; ++i)
      {
        KR_Surface::DefaultTexture& locRecord = mySurface.myDefaultTextures[i];
        locRecord.mySpecialCode = 0;
        locRecord.myList.myKind = myKinds[i];
        mySurface.myWrapMasks[i] = 7;
        mySurface.myAnimationLoops[i] = 1;
        mySurface.myUseDefaultOnThisLevel[i] = 0;
        // Slots that are not sampled keep their kind but get an empty list: their spec is not
        // parsed and their textures are not loaded.
        if (int(i) >= locListed)
        {
          mySurface.myDefaultInstance.SetListSize(int(i), 0, 1.0f);
          continue;
        }
        locTextList locNames(0, 4);
        float locScale = 1.0f;
        if (!ParseSpec(mySpecs[int(i)], locNames, locScale))
          return false;
        // These pointers lead into the strings of locNames, which must stay unchanged until
        // SetTextureNames has returned.
        KC_GrowingArray<const char*> locPointers(locNames.Count(), 4, false);
        for (int j = 0; j < locNames.Count(); ++j)
          locPointers.Add(locNames[j].GetString());
        locRecord.myList.SetTextureNames(locPointers.GetBuffer(), locPointers.Count());
        locRecord.myList.myAnimationRate = locScale;
        mySurface.myDefaultInstance.SetListSize(int(i), locNames.Count(), locScale);
        for (int j = 0; j < locNames.Count(); ++j)
          // A texture that does not load leaves a null entry.
          mySurface.myDefaultInstance.myTextureList[i].myTextures[j] =
            KR_Texture::GetTexture(locRecord.myList.myTextureNames[j], 0, 0x1u, nullptr);
      }
      return true;
    }
  };

  // Finds the number of slots needed to reach the highest ordinary remap index in either pass:
  // indices 0 and 2 give 3, although slot 1 is not named. Special entries lie beyond
  // myNumTextureIndexRemaps and are left out. A surface with default textures but no passes gets
  // 1, one without default textures 0. Both passes and myNumDefaultTextures must be set before the
  // call.
  void locCountUsedTextures(KR_Surface& aSurface)
  {
    int locLargest = 0;
    for (const KR_SurfacePass* locPass : {aSurface.myNormalPass, aSurface.myFadePass})
      for (int i = 0; locPass && i < locPass->myNumTextureIndexRemaps; ++i)
        locLargest = locPass->myTextureIndexRemapList[i] > locLargest ? locPass->myTextureIndexRemapList[i] : locLargest;
    aSurface.myNumMaxUsedTextures = aSurface.myNumDefaultTextures > 0 ? uint32_t(locLargest) + 1 : 0;
  }

  // Fills the same fields that a parsed file would, with one default texture slot and no names to
  // load.
  bool locReadBuiltIn(KR_Surface& aSurface)
  {
    aSurface.myNumDefaultTextures = 1;
    aSurface.myDefaultTextures = new KR_Surface::DefaultTexture[1];
    aSurface.myDefaultTextures[0].mySpecialCode = 0;
    aSurface.myDefaultTextures[0].myList.myKind = KR_Surface::KR_TEXTUREKIND_TEXTURE;
    aSurface.myWrapMasks = new uint8_t[1]{7};
    aSurface.myAnimationLoops = new uint8_t[1]{1};
    aSurface.myUseDefaultOnThisLevel = new uint8_t[1]{0};
    aSurface.myDefaultInstance.ResetLists(1);
    // One slot without a texture: instances copy its empty entry.
    aSurface.myDefaultInstance.SetListSize(0, 1, 1.0f);
    aSurface.myNormalPass = new KR_SurfacePass();
    // INTERNAL_ALPHA uses one pass for both roles; INTERNAL_SOLID gets a separate fade pass.
    aSurface.myFadePass = aSurface.myName == "INTERNAL_ALPHA" ? aSurface.myNormalPass : new KR_SurfacePass();
    aSurface.myUsesConstants = true;
    locCountUsedTextures(aSurface);
    return true;
  }

  // The file's lines as the system's line reader gives them; false when it
  // cannot be opened.
  bool locReadLines(const KR_Surface& aSurface, locTextList& someLines)
  {
    KF_File locFile;
    if (!KF_File::FileExists(aSurface.myName) || !locFile.Open(aSurface.myName, KF_File::OPEN_READ))
      return false;
    // Room for 1024 characters and the terminator, one character more than the longest line Read
    // accepts, so that a line over the limit can still be recognised as too long.
    char locLine[locMaxTextureLine + 2];
    while (locFile.ReadLine(locLine, sizeof(locLine)))
      if (locLine[0])
        someLines.Add(KC_String(locLine));
    return true;
  }
}

// Fills aSurface from the file its name gives. The result is either a complete surface and true,
// or a cleared surface and false with the renderer's error set. Clear runs first, so a surface can
// be read again; the name is still needed after it.
bool KR_SurfaceFileV1::Read(KR_Surface& aSurface)
{
  aSurface.Clear();
  if (locIsBuiltIn(aSurface))
    return locReadBuiltIn(aSurface);
  locParser locParse(aSurface);
  if (!locReadLines(aSurface, locParse.myLines))
  {
    KC_ERROR("Surface %s cannot be opened", aSurface.myName.GetString());
    KR_SETERROR(KR_Error::FILE_NOT_READ);
    KR_Error::SetInfo("%s", aSurface.myName.GetString());
    return false;
  }
  // The version comes first, so that a file of the later syntax is refused
  // as such.
  const bool locVersionOne = locParse.myLines.Count() > 0 && locParse.myLines[0].GetLength() > 8 &&
                             locStartsNoCase(locParse.myLines[0], "VERSION") &&
                             KC_AtoI(locParse.myLines[0].GetString() + 8) == 1;
  if (!locVersionOne)
    return locParse.Fail("VERSION 1 expected; this renderer reads no other surface syntax");
  ++locParse.myLine;
  // All lengths are checked before any section is parsed. The cursor is moved only on failure, to
  // make the message quote the offending line.
  for (int i = 0; i < locParse.myLines.Count(); ++i)
  {
    const KC_String& locLine = locParse.myLines[i];
    const bool locTextureLine = locStartsNoCase(locLine, "TEXTURE") || locStartsNoCase(locLine, "BUMPMAP") ||
                                locStartsNoCase(locLine, "CUBEMAP");
    if (locLine.GetLength() > (locTextureLine ? locMaxTextureLine : locMaxLine))
    {
      locParse.myLine = i;
      return locParse.Fail("the line is too long");
    }
  }
  bool locOk = locParse.ReadDefaultTextures() && locParse.ReadConfiguration();
  if (locOk)
  {
    // The order matters: locCountUsedTextures gives 0 while this count is 0, and
    // BuildDefaultTextures uses its result to decide which textures to load.
    aSurface.myNumDefaultTextures = uint32_t(locParse.NumKinds());
    locCountUsedTextures(aSurface);
    locOk = locParse.BuildDefaultTextures();
  }
  if (!locOk)
  {
    aSurface.Clear();
    return false;
  }
  aSurface.myUsesConstants = locParse.myUsesConstants;
  return true;
}
