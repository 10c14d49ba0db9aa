// The reader of ".sur" surface files (version 2): the line preprocessor with
// its global define list, the choice of configuration, text blocks, default
// textures, the vertex-shader block, light-type variants and the passes with
// their states, constants and pixel-shader code.
#include "kr_surface.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kr_error.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_textscan.h"
#include "kr_texture.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
  // Upper case matters here: FilterLightConfig and locMarkLightTypes upper-case a condition and
  // then search it for these names. The position in the table is the light type's index, which
  // also selects the entry of myLightTypePasses.
  const char* const locLightTypeNames[KR_Surface::NUM_LIGHT_TYPES] = {"DIR", "PNT", "PRJ"};

  KC_GrowingArray<KC_String>& locGlobalDefines()
  {
    // Made on first use and never deleted, so defines can be added or asked for during static
    // construction and destruction as well.
    static KC_GrowingArray<KC_String>* locDefines = new KC_GrowingArray<KC_String>(0, 8);
    return *locDefines;
  }

  // A prefix test, so a short start also accepts its longer relatives: "@if" takes "@ifdef" and
  // "@ifndef", and "$if" takes "$ifnot". Callers that must tell them apart test the longer word
  // separately.
  bool locStartsNoCase(const char* aText, const char* aStart)
  {
    return KC_StrnCmpNoCase(aText, aStart, int(strlen(aStart))) == 0;
  }

  // Texture flags of a stage's textures: cube maps load six faces.
  uint32_t locTextureFlags(int aKind)
  {
    return aKind == KR_Surface::KR_TEXTUREKIND_CUBEMAP ? 0x4001u : 0x0001u;
  }

  KC_String locTrimmed(const char* aText)
  {
    KC_String locText(aText);
    locText.TrimLeft();
    locText.TrimRight();
    return locText;
  }

  void locUpperAscii(KC_String& aText)
  {
    aText.MakeUpper();
  }

  // A problem of the file: logged, and reading goes on with a default.
  void locReport(const KR_Surface& aSurface, const char* aWhat, const char* aText)
  {
    KC_ERROR("Surface %s: %s: %s", aSurface.myName.GetString(), aWhat, aText);
  }

  // The result is the position in the table, and callers store it as a value. Reordering one of
  // the word tables therefore changes what gets stored, not just how it is looked up. Case is
  // ignored, so tables may be written in mixed case although most lines arrive in upper case.
  int locFindWord(const char* aWord, const char* const* someWords, int aCount)
  {
    for (int i = 0; i < aCount; ++i)
    {
      if (KC_StrCmpNoCase(aWord, someWords[i]) == 0)
        return i;
    }
    return -1;
  }

  // Blend factors by their device number (the table's index + 1).
  const char* const locBlendWords[] = {
    "ZERO", "ONE", "SRCCOLOR", "INVSRCCOLOR", "SRCALPHA", "INVSRCALPHA", "DSTALPHA", "INVDSTALPHA", "DSTCOLOR",
    "INVDSTCOLOR", "SRCALPHASAT",
  };
  // Stored by plain index, without the + 1 of the blend words: "NEVER" is 0 and "ALWAYS" is 7, the
  // value ParsePass starts each pass with.
  const char* const locCompareWords[] = {
    "NEVER", "LESS", "EQUAL", "LESSEQUAL", "GREATER", "NOTEQUAL", "GREATEREQUAL", "ALWAYS",
  };
  // The index of a register here is its slot in myVertexShaderInputs: "oD1" is slot 1 and "oT2" is
  // slot 4.
  const char* const locOutputRegisters[KR_Surface::NUM_VERTEX_SHADER_INPUTS] = {
    "oD0", "oD1", "oT0", "oT1", "oT2", "oT3", "oT4", "oT5", "oT6", "oT7",
  };
  // The index of a word is the number kept in myVertexShaderInputs, so "uv0" is stored as 10. A
  // new word belongs at the end, because one put in the middle would renumber those after it.
  const char* const locInputKinds[] = {
    "default", "lightRGB", "tsLightVectorBXHalf", "tsHalfVector", "tsCameraVector", "lightProjection",
    "attenuation", "invTanspace0", "invTanspace1", "invTanspace2", "uv0", "uv1", "wsReflectionVector",
    "tsLightVector", "texProjection", "texProjectionWDiv", "noLightCalc", "screenspaceUV01", "worldposUV01",
    "distanceFade", "wsCameraVector", "tanToWorld33XAxis", "tanToWorld33YAxis", "tanToWorld33ZAxis",
    "fresnelTerm", "vertexLightCalc", "vertexColor", "boneColor", "uv0and1",
  };
  struct locFlagWord
  {
    const char* myWord;
    uint32_t myBit;
  };
  // Compared by strcmp with a whole line that is already upper case, so the words must be upper
  // case too. Comparing the whole line keeps "OVERBRIGHTHALF" from also setting the "OVERBRIGHT"
  // bit.
  const locFlagWord locVertexShaderFlags[] = {
    {"NORMALIZENORMALS", KR_Surface::VSFLAG_NORMALIZENORMALS},
    {"OVERBRIGHT", KR_Surface::VSFLAG_OVERBRIGHT},
    {"NOAMBIENCEINLIGHTCALC", KR_Surface::VSFLAG_NOAMBIENCEINLIGHTCALC},
    {"SPECIAL_VCOL", KR_Surface::VSFLAG_SPECIAL_VCOL},
    {"SPECIAL_WSPOSANDWSNORMAL", KR_Surface::VSFLAG_SPECIAL_WSPOSANDWSNORMAL},
    {"CUSTOM01", KR_Surface::VSFLAG_CUSTOM01},
    {"CUSTOM02", KR_Surface::VSFLAG_CUSTOM02},
    {"CUSTOM03", KR_Surface::VSFLAG_CUSTOM03},
    {"CUSTOM04", KR_Surface::VSFLAG_CUSTOM04},
    {"OVERBRIGHTHALF", KR_Surface::VSFLAG_OVERBRIGHTHALF},
    {"DIFFUSEFULLDOT3RANGE", KR_Surface::VSFLAG_DIFFUSEFULLDOT3RANGE},
    {"FILLLIGHTINAMBPASS", KR_Surface::VSFLAG_FILLLIGHTINAMBPASS},
  };

  // The lines of the block whose header is someLines[aHeader]: from the line
  // after its "{" up to the first line that begins with "}".
  void locSimpleBlock(const KR_SurfaceLines& someLines, int aHeader, KR_SurfaceLines& anOut)
  {
    // Lines between the header and its "{" are skipped. Without any "{" the index runs past the
    // end and nothing is added.
    int i = aHeader + 1;
    while (i < someLines.Count() && someLines[i][0] != '{')
      ++i;
    // Nested braces are not counted, so this suits flat lists such as the default textures. Passes
    // and configurations need the depth count of locBlockEnd or locCopyPassBlock.
    for (++i; i < someLines.Count() && someLines[i][0] != '}'; ++i)
      anOut.Add(someLines[i]);
  }

  // The whole line must equal aLine. Ignoring case is meant for lines that have not been through
  // locUpperCaseOutsideBodies yet.
  int locFindExact(const KR_SurfaceLines& someLines, const char* aLine, bool aNoCaseFlag)
  {
    for (int i = 0; i < someLines.Count(); ++i)
    {
      if (aNoCaseFlag ? KC_StrCmpNoCase(someLines[i], aLine) == 0 : someLines[i] == aLine)
        return i;
    }
    return -1;
  }

  // The index of the line that closes the braced block starting after
  // aHeader (the count starts at 0 on the line after the header).
  int locBlockEnd(const KR_SurfaceLines& someLines, int aHeader)
  {
    // With the lines header, "{", "PASS1", "{", "}", "}" at 0 to 5, the depth goes 1, 1, 2, 1, 0
    // and the result is 5. locOpened keeps the initial depth of 0 from ending the search before
    // the first "{". A block that never closes ends at the last line.
    int locDepth = 0;
    bool locOpened = false;
    for (int i = aHeader + 1; i < someLines.Count(); ++i)
    {
      if (someLines[i][0] == '{')
      {
        ++locDepth;
        locOpened = true;
      }
      else if (someLines[i][0] == '}')
        --locDepth;
      if (locOpened && locDepth <= 0)
        return i;
    }
    return someLines.Count() - 1;
  }

  // One DEFINETEXT block: its name, upper-cased along with its header line, and its body in the
  // case it was written in.
  struct locTextBlock
  {
    locTextBlock() : myLines(0, 16) {}
    KC_String myName;
    KR_SurfaceLines myLines;
  };

  // Tracks whether a walk over configuration lines is inside a CODE body.
  struct locCodeTracker
  {
    // Set by a "CODE" line and cleared by the brace that closes its body. Between the "CODE" line
    // and the "{" it is already true while myDepth is still 0, and InBody answers false there.
    bool myTracking = false;
    int myDepth = 0;

    bool InBody() const { return myTracking && myDepth > 0; }
    // Must be given the lines one after the other, since the state is built from the braces passed
    // so far. A caller that wants to know about a line itself asks InBody before passing that line
    // in.
    void See(const char* aLine)
    {
      if (strcmp(aLine, "CODE") == 0)
      {
        myTracking = true;
        myDepth = 0;
        return;
      }
      if (!myTracking)
        return;
      if (aLine[0] == '{')
        ++myDepth;
      else if (aLine[0] == '}')
      {
        if (--myDepth <= 0)
          myTracking = false;
      }
    }
  };
}

// ---- The global define list ------------------------------------------------------------------------

bool KR_Surface::AddGlobalDefine(const char* aName)
{
  // A name that is already present also counts as success. Each name is held at most once, which
  // is why RemoveGlobalDefine can stop after the first match.
  if (!aName || !aName[0])
    return false;
  KC_GrowingArray<KC_String>& locDefines = locGlobalDefines();
  for (int i = 0; i < locDefines.Count(); ++i)
  {
    if (locDefines[i] == aName)
      return true;
  }
  locDefines.Add(KC_String(aName));
  return true;
}

// False means the name was not in the list, which is then unchanged.
bool KR_Surface::RemoveGlobalDefine(const char* aName)
{
  KC_GrowingArray<KC_String>& locDefines = locGlobalDefines();
  for (int i = 0; i < locDefines.Count(); ++i)
  {
    if (locDefines[i] == aName)
    {
      locDefines.RemoveAtIndex(i);
      return true;
    }
  }
  return false;
}

bool KR_Surface::HasGlobalDefine(const char* aName)
{
  KC_GrowingArray<KC_String>& locDefines = locGlobalDefines();
  for (int i = 0; i < locDefines.Count(); ++i)
  {
    if (locDefines[i] == aName)
      return true;
  }
  return false;
}

// ---- Conditions and the preprocessor --------------------------------------------------------------------

bool KR_Surface::IsDefined(const char* aCondition) const
{
  const char* findOR = strstr(aCondition, "||");
  const char* findAND = strstr(aCondition, "&&");
  if (findOR && findAND)
    locReport(*this, "a condition may not hold both \"||\" and \"&&\" (findOR == NULL || findAND == NULL)",
              aCondition);
  // Both halves go through IsDefined again, so each may be a global define or one of the surface's
  // own. When both operators are present, "||" decides the format after the report.
  if (findOR || findAND)
  {
    KC_String locFirst;
    KC_String locSecond;
    if (KR_TextScan::Scan(aCondition, findOR ? "%s || %s" : "%s && %s", &locFirst, &locSecond) != 2)
      return false;
    if (findOR)
      return IsDefined(locFirst) || IsDefined(locSecond);
    return IsDefined(locFirst) && IsDefined(locSecond);
  }
  // Global defines are asked first, then the surface's own set, a list of names separated by
  // commas.
  if (HasGlobalDefine(aCondition))
    return true;
  const char* locStart = myDefineSet;
  for (;;)
  {
    const char* locComma = strchr(locStart, ',');
    const int locLength = locComma ? int(locComma - locStart) : int(strlen(locStart));
    // The lengths must agree before the text is compared, so "SHAD" does not match the entry
    // "SHADOW" of "FOG,SHADOW". The test for a positive length keeps an empty condition from
    // matching an empty entry.
    if (int(strlen(aCondition)) == locLength && KC_StrnCmpNoCase(locStart, aCondition, locLength) == 0 &&
        locLength > 0)
      return true;
    if (!locComma)
      return false;
    locStart = locComma + 1;
  }
}

// Each round resolves the first "@if" line still present and blanks it with its "@endif" and the
// dropped side. Nested conditions on the kept side are found by a later round; those on the
// dropped side vanish with it, so their conditions are never evaluated. Every completed round
// removes at least one directive, so the loop ends.
bool KR_Surface::Preprocess(KR_SurfaceLines& someLines) const
{
  for (;;)
  {
    int locDirective = -1;
    for (int i = 0; i < someLines.Count() && locDirective < 0; ++i)
    {
      if (locStartsNoCase(someLines[i], "@if"))
        locDirective = i;
    }
    if (locDirective < 0)
      break;
    // A reference into someLines, so the condition and the kind of directive must be taken from it
    // before the line is blanked below.
    const KC_String& locLine = someLines[locDirective];
    const int locBlank = locLine.FindChar(' ');
    KC_String locCondition;
    // The condition is the text after the first blank, cut at MAX_CONDITION_LENGTH. A line without
    // a blank serves as its own condition.
    locCondition.Append(locBlank >= 0 ? locLine.GetString() + locBlank + 1 : locLine.GetString(),
                        MAX_CONDITION_LENGTH);
    locCondition.TrimLeft();
    bool locDropping;
    if (locStartsNoCase(locLine, "@ifdef"))
      locDropping = !IsDefined(locCondition);
    else if (locStartsNoCase(locLine, "@ifndef"))
      locDropping = IsDefined(locCondition);
    else
    {
      locReport(*this, "unknown preprocessor line", locLine);
      return false;
    }
    // Lines are blanked rather than removed while directives are being resolved, so the indices of
    // this walk stay valid.
    someLines[locDirective] = "";
    // Depth 1 is the level of the directive being resolved. Only there do "@else" and "@endif"
    // belong to it; deeper ones are counted and otherwise treated as ordinary lines.
    int locDepth = 1;
    bool locClosed = false;
    for (int j = locDirective + 1; j < someLines.Count(); ++j)
    {
      KC_String& locNext = someLines[j];
      if (locDepth == 1 && locStartsNoCase(locNext, "@endif"))
      {
        locNext = "";
        locClosed = true;
        break;
      }
      if (locDepth == 1 && locStartsNoCase(locNext, "@else"))
      {
        locNext = "";
        // The directive's own "@else" swaps the sides: lines after it are kept exactly when those
        // before it were dropped.
        locDropping = !locDropping;
        continue;
      }
      if (locStartsNoCase(locNext, "@if"))
        ++locDepth;
      else if (locStartsNoCase(locNext, "@endif"))
        --locDepth;
      // Also blanks nested directives on the dropped side. On the kept side they stay for a later
      // round: with A set, "@ifdef A", "@ifdef B", "x", "@endif", "@endif" loses its first and
      // last line now and keeps the inner three.
      if (locDropping)
        locNext = "";
    }
    if (!locClosed)
    {
      locReport(*this, "a block has no @endif", "");
      return false;
    }
  }
  // Goes from the end so that a removal does not shift lines still to be visited. Lines that were
  // empty in the file go as well, not just those blanked above.
  for (int i = someLines.Count() - 1; i >= 0; --i)
  {
    if (someLines[i].IsEmpty())
      someLines.RemoveAtIndex(i);
  }
  return true;
}

void KR_Surface::FilterLightConfig(const KR_SurfaceLines& someLines, const char* aLightType, KR_SurfaceLines& anOut)
{
  // A null or empty light type matches no condition, so "$if" lines are dropped and "$ifnot" lines
  // are kept. ReadLightTypePasses uses this for the pass that belongs to no light type.
  KC_String locType(aLightType ? aLightType : "");
  locUpperAscii(locType);
  for (int i = 0; i < someLines.Count(); ++i)
  {
    const KC_String& locLine = someLines[i];
    if (!locStartsNoCase(locLine, "$if"))
    {
      anOut.Add(locLine);
      continue;
    }
    const int locClose = locLine.FindChar(')');
    KC_String locCondition = locClose >= 0 ? locLine.Left(locClose) : locLine;
    locUpperAscii(locCondition);
    // A substring search in the text before the ")", so one condition can name several types:
    // "$if(DIR,PNT)" matches both DIR and PNT.
    const bool locMatches = !locType.IsEmpty() && locCondition.Find(locType) >= 0;
    const bool locKeep = locStartsNoCase(locLine, "$ifnot") ? !locMatches : locMatches;
    // The braced form, where the condition governs the lines up to the first one beginning with
    // "}". Nesting is not counted. The braces themselves are not copied, so the filtered block
    // stays balanced for ParsePass.
    if (i + 1 < someLines.Count() && someLines[i + 1][0] == '{')
    {
      int j = i + 2;
      for (; j < someLines.Count() && someLines[j][0] != '}'; ++j)
      {
        if (locKeep)
          anOut.Add(someLines[j]);
      }
      i = j;
      continue;
    }
    // The one-line form, where the rest after the ")" is the governed line. "$if(PNT) BLEND = ADD"
    // gives "BLEND = ADD" for PNT and nothing for DIR.
    if (locKeep && locClose >= 0)
    {
      KC_String locRest(locLine.GetString() + locClose + 1);
      locRest.TrimLeft();
      if (!locRest.IsEmpty())
        anOut.Add(locRest);
    }
  }
}

// ---- Reading a file -----------------------------------------------------------------------------------

bool KR_Surface::ReadSurfaceFile(KR_Surface& aSurface)
{
  // Held for the whole reading, including the texture loading and pass preparation done further
  // down.
  KR_RenderLock locLock;
  aSurface.Clear();
  const char* locBuiltInPath = GetBuiltInPath(aSurface.myName);
  const char* locPath = locBuiltInPath ? locBuiltInPath : aSurface.myName.GetString();
  KF_File locFile;
  if (!KF_File::FileExists(locPath) || !locFile.Open(locPath, KF_File::OPEN_READ))
  {
    // A data folder without the system files still has the built-in
    // surfaces: fonts, bitmaps and the GUI draw with them.
    if (locBuiltInPath)
      return ParseBuiltInText(aSurface, GetBuiltInText(aSurface.myName));
    KR_SETERROR(KR_Error::FILE_NOT_READ);
    KR_Error::SetInfo("%s", aSurface.myName.GetString());
    return false;
  }
  char locVersionLine[256];
  const uint32_t locVersionStart = locFile.GetPos();
  const bool locVersionRead = locFile.ReadRawLine(locVersionLine, sizeof(locVersionLine));
  // A version line ending in a bare LF: the text after the LF is the next
  // line, read again with the others.
  if (char* locEnd = locVersionRead ? strchr(locVersionLine, '\n') : nullptr)
  {
    // In "VERSION 2" followed by an LF, the LF is at index 9, so reading resumes 10 bytes after
    // the start of the line.
    const uint32_t locAfter = uint32_t(locEnd - locVersionLine) + 1;
    *locEnd = 0;
    locFile.Seek(int(locVersionStart + locAfter), 0);
  }
  if (!locVersionRead || !locStartsNoCase(locVersionLine, "VERSION"))
  {
    KC_ERROR("Surface %s has no VERSION line", aSurface.myName.GetString());
    KR_SETERROR(KR_Error::SURFACE_FORMAT);
    return false;
  }
  // The number starts at offset 8, after "VERSION" and one blank. A line too short to hold one
  // gives version 0, which the next test refuses.
  const int locVersion = strlen(locVersionLine) > 8 ? KC_AtoI(locVersionLine + 8) : 0;
  if (locVersion != 2)
  {
    KC_ERROR("Surface %s has version %d; only version 2 is read", aSurface.myName.GetString(), locVersion);
    KR_SETERROR(KR_Error::SURFACE_FORMAT);
    return false;
  }
  // The file now stands just after the version line, and ReadLines takes everything from there on.
  return Parse(aSurface, locFile);
}

bool KR_Surface::ReadLines(KF_File& aFile, KR_SurfaceLines& anOut)
{
  // A file that is already open is read from its current position; otherwise the surface's own
  // file is opened and read from the start.
  if (!aFile.IsOpen())
  {
    if (!KF_File::FileExists(myName) || !aFile.Open(myName, KF_File::OPEN_READ))
    {
      KR_SETERROR(KR_Error::FILE_NOT_READ);
      KR_Error::SetInfo("%s", myName.GetString());
      return false;
    }
  }
  // The rest of the file at once, split at every LF: a line that ends in a
  // bare LF inside a CR LF file (an edit on another system) is a line of its
  // own, not the front of the next one. A zero byte would end the text
  // early, so it is refused.
  const uint32_t locRest = aFile.GetSize() > aFile.GetPos() ? aFile.GetSize() - aFile.GetPos() : 0;
  // Nothing left to read is no error here. ParseLines fails later for want of a configuration.
  if (locRest == 0)
    return true;
  std::string locText(size_t(locRest), '\0');
  // Holds the size wanted before the call and the size read after it. A failed read sets it to 0,
  // and the text becomes empty.
  uint32_t locRead = locRest;
  if (!aFile.ReadUpTo(&locText[0], &locRead))
    locRead = 0;
  locText.resize(size_t(locRead));
  const size_t locZero = locText.find('\0');
  if (locZero != std::string::npos)
  {
    // The position is now past the text, so subtracting the bytes read gives back its start, and
    // the offset reported counts from the beginning of the file.
    KC_ERROR("Surface %s has a zero byte at offset %u; it is not read", myName.GetString(),
             unsigned(aFile.GetPos() - locRead + locZero));
    KR_SETERROR(KR_Error::SURFACE_FORMAT);
    return false;
  }
  SplitLines(locText.c_str(), anOut);
  return true;
}

bool KR_Surface::ReadDefaultTextures(const KR_SurfaceLines& someLines, int* someKinds)
{
  const int locCount = someLines.Count();
  // The limit also protects someKinds, which ParseLines allocates with MAX_DEFAULT_TEXTURES
  // entries.
  if (locCount > MAX_DEFAULT_TEXTURES)
  {
    KC_ERROR("Surface %s has %d default textures; at most %d are allowed", myName.GetString(), locCount,
             MAX_DEFAULT_TEXTURES);
    return false;
  }
  myNumDefaultTextures = uint32_t(locCount);
  if (locCount == 0)
    return true;
  // Four parallel arrays with one entry per texture stage; the line's position in the block is the
  // stage number. A surface without default textures returns above and allocates none.
  myDefaultTextures = new DefaultTexture[locCount];
  myWrapMasks = new uint8_t[locCount];
  myAnimationLoops = new uint8_t[locCount];
  myUseDefaultOnThisLevel = new uint8_t[locCount];
  static const char* const locUseOn[] = {"USEONLOW", "USEONMID", "USEONHIGH", "USEONVERYHIGH"};
  static const char* const locKinds[] = {"TEXTURE", "BUMPMAP", "CUBEMAP"};
  const KR_Render* locRender = KR_Render::GetInstance();
  // Without a renderer the highest of the four levels is assumed, the one that looks for
  // "USEONVERYHIGH".
  const int locLevel = locRender ? locRender->GetSettings().mySurfacePerfSetting : 3;
  for (int i = 0; i < locCount; ++i)
  {
    const char* locLine = someLines[i];
    KC_String locKindWord;
    KC_String locName;
    KR_TextScan::Scan(locLine, "%s %s", &locKindWord, &locName);
    // Options are looked for after the name, so a texture whose name happens to contain "NOREPEAT"
    // does not switch the option on. A line without a name is searched from the end of its kind
    // word.
    const char* locRestStart = strstr(locLine, locName.IsEmpty() ? locKindWord.GetString() : locName.GetString());
    const char* locRest = locRestStart ? locRestStart + (locName.IsEmpty() ? locKindWord.GetLength() : locName.GetLength()) : "";
    int locKind = locFindWord(locKindWord, locKinds, 3);
    if (locKind < 0)
    {
      locReport(*this, "unknown texture kind", locLine);
      locKind = KR_TEXTUREKIND_TEXTURE;
    }
    DefaultTexture& locRecord = myDefaultTextures[i];
    locRecord.myList.myKind = locKind;
    locRecord.mySpecialCode = 0;
    const char* locNameText = locName;
    locRecord.myList.SetTextureNames(&locNameText, 1);
    locRecord.myList.myAnimationRate = 1.0f;
    myWrapMasks[i] = strstr(locRest, "NOREPEAT") ? 0 : 7;
    myAnimationLoops[i] = strstr(locRest, "NOANIMLOOP") ? 0 : 1;
    // Only the word of the current level counts: level 1 looks for "USEONMID". A level outside 0
    // to 3 gives 0, and the range test also guards the index into locUseOn.
    myUseDefaultOnThisLevel[i] = locLevel >= 0 && locLevel <= 3 && strstr(locRest, locUseOn[locLevel]) ? 1 : 0;
    // This name stands for no ordinary texture: the special code is passed to
    // KR_Texture::GetTexture by LoadDefaultTextures. It also overrides a USEON word on the same
    // line.
    if (locName == "$LIGHTTEXTURE")
    {
      locRecord.mySpecialCode = SPECIAL_LIGHTTEXTURE;
      myUseDefaultOnThisLevel[i] = 0;
    }
    someKinds[i] = locKind;
  }
  return true;
}

// anIndex comes in at the "VERTEXSHADER" header and leaves at the closing "}", so the loop of
// ReadConfiguration goes on with the line after it.
void KR_Surface::ReadVertexShaderBlock(const KR_SurfaceLines& someConfig, int& anIndex)
{
  int i = anIndex + 1;
  if (i < someConfig.Count() && someConfig[i][0] == '{')
    ++i;
  for (; i < someConfig.Count() && someConfig[i][0] != '}'; ++i)
  {
    const char* locLine = someConfig[i];
    KC_String locLeft;
    KC_String locRight;
    if (KR_TextScan::Scan(locLine, "SHADER = %s", &locRight) == 1)
    {
      KC_SFormat(myVertexShaderName, sizeof(myVertexShaderName), "%s", locRight.GetString());
      continue;
    }
    if (locStartsNoCase(locLine, "oD") || locStartsNoCase(locLine, "oT"))
    {
      if (KR_TextScan::Scan(locLine, "%s = %s", &locLeft, &locRight) == 2)
      {
        // "oT2 = uv0" finds register 4 and input 10, so slot 4 receives 10. If either word is
        // unknown the line is reported and the slot keeps its value.
        const int locRegister = locFindWord(locLeft, locOutputRegisters, NUM_VERTEX_SHADER_INPUTS);
        const int locInput = locFindWord(locRight, locInputKinds, int(sizeof(locInputKinds) / sizeof(locInputKinds[0])));
        if (locRegister < 0)
          locReport(*this, "unknown output register", locLine);
        else if (locInput < 0)
          locReport(*this, "unknown pixel-shader input", locLine);
        else
          myVertexShaderInputs[locRegister] = locInput;
      }
      continue;
    }
    // Flags add up, one word per line. A line that matches no word is passed over without a
    // report.
    for (const locFlagWord& locFlag : locVertexShaderFlags)
    {
      if (strcmp(locLine, locFlag.myWord) == 0)
        myVertexShaderFlags |= locFlag.myBit;
    }
  }
  anIndex = i;
}

namespace
{
  // The pass block that starts at anIndex, header included, up to the brace
  // that closes it, into aBlock; the index of its last line (the file's last
  // line when the block does not close).
  int locCopyPassBlock(const KR_SurfaceLines& someConfig, int anIndex, KR_SurfaceLines& aBlock)
  {
    int i = anIndex;
    int locDepth = 0;
    bool locOpened = false;
    for (; i < someConfig.Count(); ++i)
    {
      const KC_String& locLine = someConfig[i];
      aBlock.Add(locLine);
      if (locLine[0] == '{')
      {
        ++locDepth;
        locOpened = true;
      }
      else if (locLine[0] == '}')
        --locDepth;
      // The header is copied while the depth is still 0, so locOpened must hold the end test back
      // until the first "{".
      if (locOpened && locDepth <= 0)
        break;
    }
    return i < someConfig.Count() ? i : someConfig.Count() - 1;
  }

  // Marks the light types the block's "$if" lines name (only when the file
  // lists light configurations); true when any light type is marked, by
  // this block or an earlier one.
  bool locMarkLightTypes(const KR_SurfaceLines& aBlock, bool* someLightTypeFlags, bool aHasLightTypes)
  {
    if (!aHasLightTypes)
      return false;
    // Flags are set here and never cleared, so they add up over the passes of a configuration. A
    // later pass without "$if" lines still gets a variant for each type an earlier pass named.
    // "$ifnot(PNT)" marks PNT too, since that type needs lines different from the others.
    for (int j = 0; j < aBlock.Count(); ++j)
    {
      if (!locStartsNoCase(aBlock[j], "$if"))
        continue;
      const int locClose = aBlock[j].FindChar(')');
      KC_String locCondition = locClose >= 0 ? aBlock[j].Left(locClose) : aBlock[j];
      locUpperAscii(locCondition);
      for (int t = 0; t < KR_Surface::NUM_LIGHT_TYPES; ++t)
      {
        if (locCondition.Find(locLightTypeNames[t]) >= 0)
          someLightTypeFlags[t] = true;
      }
    }
    bool locAnyLightType = false;
    for (int t = 0; t < KR_Surface::NUM_LIGHT_TYPES; ++t)
      locAnyLightType = locAnyLightType || someLightTypeFlags[t];
    return locAnyLightType;
  }
}

KR_SurfacePass* KR_Surface::FindOrMakePass(const KC_String& aHeader)
{
  KR_SurfacePass* locPass;
  // The prefix lengths 10 and 8 cover exactly "NORMALPASS" and "FADEPASS", so text after the word
  // is tolerated. These two exist once per surface and a second block of the same kind is read
  // into the same object. A pass under another header is made anew and keeps its whole header as
  // its name.
  if (strncmp(aHeader, "NORMALPASS", 10) == 0)
  {
    if (!myNormalPass)
      myNormalPass = new KR_SurfacePass();
    locPass = myNormalPass;
    locPass->SetName("NORMALPASS");
  }
  else if (strncmp(aHeader, "FADEPASS", 8) == 0)
  {
    if (!myFadePass)
      myFadePass = new KR_SurfacePass();
    locPass = myFadePass;
    locPass->SetName("FADEPASS");
  }
  else
  {
    locPass = new KR_SurfacePass();
    locPass->SetName(aHeader);
    myCustomPasses.Add(locPass);
  }
  return locPass;
}

bool KR_Surface::ReadPassBlock(const KR_SurfaceLines& someConfig, int& anIndex, bool* someLightTypeFlags,
                               bool aHasLightTypes, const int* someKinds)
{
  KR_SurfacePass* locPass = FindOrMakePass(someConfig[anIndex]);
  KR_SurfaceLines locBlock(0, 32);
  // The index moves to the end of the block before anything is parsed. ParsePass then works on the
  // copy with an index of its own, so the position in the configuration does not depend on how
  // that goes.
  anIndex = locCopyPassBlock(someConfig, anIndex, locBlock);
  if (locMarkLightTypes(locBlock, someLightTypeFlags, aHasLightTypes))
    return ReadLightTypePasses(locBlock, *locPass, someLightTypeFlags, someKinds);
  int locStart = 0;
  if (!ParsePass(locBlock, locStart, *locPass, *this, someKinds))
  {
    KR_SETERROR(KR_Error::SURFACE_FORMAT);
    return false;
  }
  return true;
}

bool KR_Surface::ReadLightTypePasses(const KR_SurfaceLines& aBlock, KR_SurfacePass& aPass,
                                     const bool* someLightTypeFlags, const int* someKinds)
{
  // One variant of the pass per marked light type, then the pass itself
  // from the lines of no light type.
  for (int t = 0; t <= NUM_LIGHT_TYPES; ++t)
  {
    // The round with t equal to NUM_LIGHT_TYPES has no flag to check and always runs, so the pass
    // itself is filled whatever types are marked. If just PNT is marked, the rounds done are PNT
    // and the last one.
    if (t < NUM_LIGHT_TYPES && !someLightTypeFlags[t])
      continue;
    KR_SurfaceLines locFiltered(0, 32);
    FilterLightConfig(aBlock, t < NUM_LIGHT_TYPES ? locLightTypeNames[t] : "", locFiltered);
    KR_SurfacePass* locTarget = &aPass;
    if (t < NUM_LIGHT_TYPES)
    {
      // The pass may already hold a variant, for instance when a second "NORMALPASS" block reuses
      // the object. The new one is stored in the pass before it is parsed, so it has an owner even
      // if parsing fails.
      delete aPass.myLightTypePasses[t];
      locTarget = new KR_SurfacePass();
      locTarget->SetName(aPass.myName);
      aPass.myLightTypePasses[t] = locTarget;
    }
    int locStart = 0;
    if (!ParsePass(locFiltered, locStart, *locTarget, *this, someKinds))
    {
      KR_SETERROR(KR_Error::SURFACE_FORMAT);
      return false;
    }
  }
  return true;
}

bool KR_Surface::ReadConfiguration(const KR_SurfaceLines& someConfig, const int* someKinds)
{
  bool locLightTypeFlags[NUM_LIGHT_TYPES] = {false, false, false};
  bool locHasLightTypes = false;
  for (int i = 1; i < someConfig.Count(); ++i)
  {
    const KC_String& locLine = someConfig[i];
    if (locLine == "VERTEXSHADER")
      ReadVertexShaderBlock(someConfig, i);
    else if (locLine == "LIGHTCONFIGS")
    {
      // The entries themselves are not kept; what counts is that there is at least one. The block
      // must come before the passes, as locMarkLightTypes ignores "$if" lines until the flag is
      // set.
      int j = i + 1;
      if (j < someConfig.Count() && someConfig[j][0] == '{')
        ++j;
      const int locFirst = j;
      while (j < someConfig.Count() && someConfig[j][0] != '}')
        ++j;
      if (j > locFirst)
        locHasLightTypes = true;
      i = j;
    }
    else if (locLine.Find("PASS") >= 0)
    {
      // Taken for a line with "PASS" anywhere in it, so custom passes may carry a name of their
      // own around that word.
      if (!ReadPassBlock(someConfig, i, locLightTypeFlags, locHasLightTypes, someKinds))
        return false;
    }
  }
  if (!myNormalPass)
  {
    KC_ERROR("Surface %s: the configuration has no NORMALPASS", myName.GetString());
    KR_SETERROR(KR_Error::SURFACE_FORMAT);
    return false;
  }
  return true;
}

void KR_Surface::CountUsedTextures()
{
  if (myNumDefaultTextures == 0)
  {
    myNumMaxUsedTextures = 0;
    return;
  }
  // Starting at 0 means a surface with default textures counts at least one as used, even if no
  // pass has a remap list.
  int locLargest = 0;
  // Every pass with its light-type variants and sub-passes.
  struct Walker
  {
    // Recursive, because variants and sub-passes are passes with the same lists of their own. Null
    // entries, such as light types without a variant, end the descent.
    static void Visit(const KR_SurfacePass* aPass, int& aLargest)
    {
      if (!aPass)
        return;
      for (int i = 0; i < aPass->myNumTextureIndexRemaps; ++i)
        aLargest = aPass->myTextureIndexRemapList[i] > aLargest ? aPass->myTextureIndexRemapList[i] : aLargest;
      for (const KR_SurfacePass* locVariant : aPass->myLightTypePasses)
        Visit(locVariant, aLargest);
      for (int i = 0; i < aPass->myNumSubPasses; ++i)
        Visit(aPass->mySubPasses[i], aLargest);
    }
  };
  Walker::Visit(myNormalPass, locLargest);
  if (myFadePass != myNormalPass)
    Walker::Visit(myFadePass, locLargest);
  for (int i = 0; i < myCustomPasses.Count(); ++i)
    Walker::Visit(myCustomPasses[i], locLargest);
  // A count made from the largest index: if the remap lists name stages 0 and 3, the result is 4,
  // and stages 1 and 2 are included.
  myNumMaxUsedTextures = uint32_t(locLargest) + 1;
}

// Needs the result of CountUsedTextures. Every default texture gets a list of its proper size, but
// textures are fetched just for the stages below myNumMaxUsedTextures.
void KR_Surface::LoadDefaultTextures()
{
  myDefaultInstance.ResetLists(int(myNumDefaultTextures));
  for (uint32_t i = 0; i < myNumDefaultTextures; ++i)
  {
    const DefaultTexture& locRecord = myDefaultTextures[i];
    myDefaultInstance.SetListSize(int(i), locRecord.myList.myNumTextures, locRecord.myList.myAnimationRate);
    if (i >= myNumMaxUsedTextures)
      continue;
    for (int j = 0; j < locRecord.myList.myNumTextures; ++j)
    {
      // A default texture that does not load leaves a null entry.
      myDefaultInstance.myTextureList[i].myTextures[j] = KR_Texture::GetTexture(
        locRecord.myList.myTextureNames[j], locRecord.mySpecialCode, locTextureFlags(locRecord.myList.myKind), nullptr);
    }
  }
}

namespace
{
  // Upper case everywhere but the bodies of CODE and DEFINETEXT blocks,
  // which keep the case they were written in.
  void locUpperCaseOutsideBodies(KR_SurfaceLines& someLines)
  {
    // True from a "CODE" or "DEFINETEXT" line until the "{" that opens its body; lines in between
    // are still upper-cased.
    bool locPendingBody = false;
    int locBodyDepth = 0;
    for (int i = 0; i < someLines.Count(); ++i)
    {
      KC_String& locLine = someLines[i];
      // Within a body only the braces are looked at. The closing brace brings the depth to 0, and
      // upper-casing resumes with the line after it.
      if (locBodyDepth > 0)
      {
        if (locLine[0] == '{')
          ++locBodyDepth;
        else if (locLine[0] == '}')
          --locBodyDepth;
        continue;
      }
      if (locPendingBody && locLine[0] == '{')
      {
        locPendingBody = false;
        locBodyDepth = 1;
        continue;
      }
      if (KC_StrCmpNoCase(locLine, "CODE") == 0 || locStartsNoCase(locLine, "DEFINETEXT"))
        locPendingBody = true;
      // Also reaches the header line itself, so later code can compare "CODE" and "DEFINETEXT"
      // exactly, and the name of a text block is upper case from here on.
      locUpperAscii(locLine);
    }
  }

  // The configuration: the first whose header names no excluded token (the
  // PERF_ defines of the levels above the machine's). Its lines, braces
  // included, go to aConfig; the result is its header's index or -1.
  int locChooseConfiguration(const KR_SurfaceLines& someLines, KR_SurfaceLines& aConfig)
  {
    for (int i = 0; i < someLines.Count(); ++i)
    {
      if (strncmp(someLines[i], "CONFIG", 6) != 0)
        continue;
      bool locExcluded = false;
      for (int d = 0; d < locGlobalDefines().Count() && !locExcluded; ++d)
      {
        const KC_String& locDefine = locGlobalDefines()[d];
        // A header excludes itself by naming a PERF_ define that is set: with PERF_HIGH set,
        // "CONFIG PERF_HIGH" is passed over. Other global defines have no influence on the choice.
        locExcluded = KC_StartsWith(locDefine, "PERF_") && locDefine.GetLength() <= 31 && someLines[i].Find(locDefine) >= 0;
      }
      const int locEnd = locBlockEnd(someLines, i);
      if (locExcluded)
      {
        // Jumps over the whole block, so a line inside it that begins with "CONFIG" is not taken
        // for the next header.
        i = locEnd;
        continue;
      }
      for (int j = i + 1; j <= locEnd; ++j)
        aConfig.Add(someLines[j]);
      return i;
    }
    return -1;
  }

  // The DEFINETEXT blocks among the lines before the configuration's header.
  void locCollectTextBlocks(const KR_SurfaceLines& someLines, int aConfigHeader, KC_GrowingArray<locTextBlock>& someTexts)
  {
    for (int i = 0; i < aConfigHeader; ++i)
    {
      if (strncmp(someLines[i], "DEFINETEXT", 10) != 0)
        continue;
      // The name follows the 10 characters of "DEFINETEXT". It is already upper case, and
      // locInsertTextBlocks relies on that when it compares names.
      locTextBlock locText;
      KR_TextScan::Scan(someLines[i].GetString() + 10, "%s", &locText.myName);
      // Starts at 1 because the walk begins two lines after the header, past the "{". Nested
      // braces become part of the text; the one that closes the block does not.
      int locDepth = 1;
      for (int k = i + 2; k < aConfigHeader - 1; ++k)
      {
        if (someLines[k][0] == '{')
          ++locDepth;
        else if (someLines[k][0] == '}')
          --locDepth;
        if (locDepth <= 0)
          break;
        locText.myLines.Add(someLines[k]);
      }
      someTexts.Add(locText);
    }
  }

  // Replaces each $INSERTTEXT line of the configuration by the text block it
  // names (nothing when there is none); inserted text is not scanned again.
  void locInsertTextBlocks(KR_SurfaceLines& aConfig, const KC_GrowingArray<locTextBlock>& someTexts)
  {
    locCodeTracker locWalk;
    // No step in the loop header: a removed line leaves the next one at the same index, and only
    // lines that stay, or were just inserted, are stepped over.
    for (int i = 0; i < aConfig.Count();)
    {
      if (!locStartsNoCase(aConfig[i], "$INSERTTEXT"))
      {
        locWalk.See(aConfig[i]);
        ++i;
        continue;
      }
      KC_String locInsertLine(aConfig[i]);
      // The line may sit in a CODE body, where the file's case was kept, while the names of the
      // text blocks are upper case. The name itself starts after the 11 characters of
      // "$INSERTTEXT".
      locUpperAscii(locInsertLine);
      KC_String locName;
      KR_TextScan::Scan(locInsertLine.GetString() + 11, "%s", &locName);
      aConfig.RemoveAtIndex(i);
      const locTextBlock* locText = nullptr;
      // If two blocks share a name, the first one in the file is used.
      for (int t = 0; t < someTexts.Count() && !locText; ++t)
      {
        if (someTexts[t].myName == locName)
          locText = &someTexts[t];
      }
      if (!locText)
        continue;
      // The inserted text may carry a CODE block of its own, so it is tracked separately from the
      // configuration around it.
      locCodeTracker locInserted;
      for (int k = 0; k < locText->myLines.Count(); ++k)
      {
        KC_String locInsert(locText->myLines[k]);
        // Text blocks kept their written case, but state lines are matched in upper case. Lines
        // outside both kinds of CODE body are therefore upper-cased now, while shader code stays
        // as written. The question comes before See, so the answer describes the place where the
        // line goes.
        const bool locOutside = !locWalk.InBody() && !locInserted.InBody();
        locInserted.See(locInsert);
        if (locOutside)
          locUpperAscii(locInsert);
        aConfig.InsertItemAtIndex(i + k, locInsert);
      }
      i += locText->myLines.Count();
    }
  }
}

bool KR_Surface::Parse(KR_Surface& aSurface, KF_File& aFile)
{
  KR_SurfaceLines locLines(0, 256);
  if (!aSurface.ReadLines(aFile, locLines))
    return false;
  return ParseLines(aSurface, locLines);
}

// Works on someLines in place, and the order of its steps matters: conditions are resolved first,
// then case is normalised, then the configuration is chosen and completed with text blocks.
// Default textures are read before the passes because the passes refer to them. Textures are
// loaded last, once the passes have shown which stages they use.
bool KR_Surface::ParseLines(KR_Surface& aSurface, KR_SurfaceLines& someLines)
{
  KR_Surface& s = aSurface;
  KR_SurfaceLines& locLines = someLines;
  // Supported defines.
  const int locSupported = locFindExact(locLines, "SUPPORTEDDEFINES", true);
  s.mySupportedDefines.RemoveAll();
  if (locSupported >= 0)
    locSimpleBlock(locLines, locSupported, s.mySupportedDefines);

  if (!s.Preprocess(locLines))
  {
    KR_SETERROR(KR_Error::SURFACE_FORMAT);
    return false;
  }

  // From here on, headers and keywords are compared exactly with upper-case words.
  locUpperCaseOutsideBodies(locLines);

  KR_SurfaceLines locDefaultLines(0, 8);
  const int locDefaultHeader = locFindExact(locLines, "DEFAULTTEXTURES", false);
  if (locDefaultHeader >= 0)
    locSimpleBlock(locLines, locDefaultHeader, locDefaultLines);
  KR_SurfaceLines locSettings(0, 4);
  const int locSettingsHeader = locFindExact(locLines, "SURFACESETTINGS", false);
  if (locSettingsHeader >= 0)
    locSimpleBlock(locLines, locSettingsHeader, locSettings);

  // The header's index is needed again below: only text blocks defined before it are collected.
  KR_SurfaceLines locConfig(0, 128);
  const int locConfigHeader = locChooseConfiguration(locLines, locConfig);
  if (locConfigHeader < 0)
  {
    KC_ERROR("Surface %s has no configuration for this machine", s.myName.GetString());
    KR_SETERROR(KR_Error::SURFACE_NO_CONFIGURATION);
    return false;
  }

  KC_GrowingArray<locTextBlock> locTexts(0, 4);
  locCollectTextBlocks(locLines, locConfigHeader, locTexts);
  locInsertTextBlocks(locConfig, locTexts);

  // Filled by ReadDefaultTextures and handed down to the passes, where locHlslDeclarations uses it
  // to choose between 2D and cube samplers.
  int locKinds[MAX_DEFAULT_TEXTURES] = {};
  if (!s.ReadDefaultTextures(locDefaultLines, locKinds))
  {
    KR_SETERROR(KR_Error::SURFACE_FORMAT);
    return false;
  }
  // Each setting is a line of its own that must match exactly; other lines have no effect.
  for (int i = 0; i < locSettings.Count(); ++i)
  {
    if (locSettings[i] == "SORT")
      s.mySortFlag = true;
    else if (locSettings[i] == "SUPPORTSPROJECTEDLIGHTS")
      s.mySupportsProjectedLightsFlag = true;
    else if (locSettings[i] == "USESRANDOMTEXTURES")
      s.myUsesRandomTexturesFlag = true;
  }

  if (!s.ReadConfiguration(locConfig, locKinds))
    return false;
  s.CountUsedTextures();
  s.LoadDefaultTextures();
  return true;
}

// ---- Passes ---------------------------------------------------------------------------------------------

namespace
{
  // On an unknown word aValue is left alone, so the caller must not use it after a false result.
  // "SRCALPHA" has index 4 and gives 5.
  bool locReadBlendWord(const KR_Surface& aSurface, const KC_String& aWord, int& aValue)
  {
    const int locIndex = locFindWord(aWord, locBlendWords, int(sizeof(locBlendWords) / sizeof(locBlendWords[0])));
    if (locIndex < 0)
    {
      locReport(aSurface, "unknown blend factor", aWord);
      return false;
    }
    aValue = locIndex + 1;
    return true;
  }

  // The pixel-shader declarations of an HLSL pass: its constants' registers
  // and one sampler per texture stage it reads.
  KC_String locHlslDeclarations(const KR_SurfacePass& aPass, const KR_Surface& aSurface, const int* someKinds)
  {
    KC_String locCode;
    char locLine[128];
    // setConstant0 is declared in every HLSL pass, even if no constant is set there. When a
    // constant does start at register 0 the loop below declares it, and a second declaration would
    // not compile.
    bool locRegisterZero = false;
    for (int i = 0; i < aPass.myConstants.Count(); ++i)
      locRegisterZero = locRegisterZero || aPass.myConstants[i].myFirstRegister == 0;
    if (!locRegisterZero)
      locCode += "float4 setConstant0 : register(c0);\n";
    for (int i = 0; i < aPass.myConstants.Count(); ++i)
    {
      const KR_SurfaceConstant& locConstant = aPass.myConstants[i];
      // A constant that spans several registers gets one declaration for each: first register 2
      // with 3 registers gives setConstant2, setConstant3 and setConstant4.
      for (int r = locConstant.myFirstRegister; r < locConstant.myFirstRegister + locConstant.myNumRegisters; ++r)
      {
        KC_SFormat(locLine, sizeof(locLine), "float4 setConstant%d : register(c%d);\n", r, r);
        locCode += locLine;
      }
    }
    // A pass without a remap list gets one sampler for each default texture of the surface.
    const int locSamplers =
      aPass.HasTextureIndexRemapList() ? aPass.myNumTextureIndexRemaps : int(aSurface.myNumDefaultTextures);
    for (int u = 0; u < locSamplers; ++u)
    {
      // The stage behind the sampler decides between 2D and CUBE, while the sampler's name and
      // register follow its own position u.
      const int locStage = aPass.GetSampledStage(u);
      const bool locCube = locStage >= 0 && locStage < int(aSurface.myNumDefaultTextures) &&
                           someKinds[locStage] == KR_Surface::KR_TEXTUREKIND_CUBEMAP;
      KC_SFormat(locLine, sizeof(locLine), "sampler%s sampler%d : register(s%d);\n", locCube ? "CUBE" : "2D", u, u);
      locCode += locLine;
    }
    return locCode;
  }

  // The CODE block whose header is someLines[anIndex]; anIndex ends on its
  // closing brace (or the last line).
  void locReadCode(const KR_SurfaceLines& someLines, int& anIndex, KR_SurfacePass& aPass, const KR_Surface& aSurface,
                   const int* someKinds)
  {
    // Skips the "CODE" line and its "{". If the lines run out here the pass gets no code, and the
    // index goes to the last line so the caller's loop can end.
    const int locFirst = anIndex + 2;
    const int locLast = someLines.Count() - 1;
    if (locFirst >= locLast)
    {
      anIndex = locLast;
      return;
    }
    KC_String locCode;
    const KC_String& locFirstLine = someLines[locFirst];
    if (KC_StartsWith(locFirstLine, "HLSL"))
    {
      aPass.myShaderType = KR_SurfacePass::KR_SURSHADERTYPE_HLSL;
      // Defaults that stand when the HLSL line names no profile or no entry point.
      aPass.myShaderProfile = "PS_2_0";
      aPass.myEntryPoint = "MAIN";
      KC_String locWord;
      KC_String locProfile;
      KC_String locEntry;
      // "HLSL(ps_2_0, main)" gives three parts, "HLSL", "ps_2_0" and " main"; the blank before the
      // entry point is why the parts are trimmed. With the profile alone the count is 2 and the
      // default entry point stays.
      const int locRead = KR_TextScan::Scan(locFirstLine, "%[^(](%[^,],%[^)])", &locWord, &locProfile, &locEntry);
      if (locRead >= 2)
        aPass.myShaderProfile = locTrimmed(locProfile);
      if (locRead >= 3)
        aPass.myEntryPoint = locTrimmed(locEntry);
      // Built from what the pass holds at this moment, so SETCONSTANT and TEXTUREREMAP lines must
      // come before the CODE block to be declared in it. The HLSL line itself is not copied into
      // the code.
      locCode = locHlslDeclarations(aPass, aSurface, someKinds);
    }
    else
    {
      // Without HLSL the first line serves twice: it is the profile and also the first line of the
      // shader text.
      locCode = locFirstLine;
      locCode += "\n";
      aPass.myShaderProfile = locFirstLine;
    }
    // The "{" of the block has been skipped already. Nested braces of the shader are copied; the
    // one that brings the depth to 0 ends the code and is left out.
    int locDepth = 1;
    int i = locFirst + 1;
    for (; i < locLast; ++i)
    {
      const KC_String& locLine = someLines[i];
      if (locLine[0] == '{')
        ++locDepth;
      else if (locLine[0] == '}' && --locDepth == 0)
        break;
      locCode += locLine;
      locCode += "\n";
    }
    anIndex = i;
    // The text starts with a comment line naming the surface and the pass, so the code can be
    // traced back to its source.
    KC_String locText("// ");
    locText += aSurface.myName;
    locText += " ";
    locText += aPass.myName;
    locText += "\r\n";
    locText += locCode;
    aPass.myShaderCode = locText;
  }

  void locReadConstant(const char* aLine, KR_SurfacePass& aPass, const KR_Surface& aSurface)
  {
    KR_SurfaceConstant locConstant;
    int locRegister = 0;
    float locVector[4];
    KC_String locWord;
    // Tried before the form with a source name, since a plain word would also accept the bracketed
    // vector. "SETCONSTANT[1] = (1,0,0,1)" puts the four values into register 1.
    if (KR_TextScan::Scan(aLine, "SETCONSTANT[%d] = (%f,%f,%f,%f)", &locRegister, &locVector[0], &locVector[1],
                          &locVector[2], &locVector[3]) == 5)
    {
      locConstant.mySourceKind = KR_SurfaceConstant::KIND_LITERAL;
      for (int k = 0; k < 4; ++k)
        locConstant.myLiteral[k] = locVector[k];
    }
    else if (KR_TextScan::Scan(aLine, "SETCONSTANT[%d] = %s", &locRegister, &locWord) == 2)
    {
      if (!KR_SurfaceConstant::FindSource(locWord, locConstant.mySourceKind, locConstant.myNumRegisters))
      {
        locReport(aSurface, "unknown constant source", aLine);
        // An unknown source is replaced rather than dropped, so the register is still declared and
        // shader code that uses it has something to refer to.
        locConstant.mySourceKind = KR_SurfaceConstant::KIND_COLOR;
        locConstant.myNumRegisters = 1;
      }
      KC_String locIgnored;
      float locScale;
      // The same line is scanned again for an optional factor, the vector form before the single
      // number. "* 2" sets all four scales to 2; without a factor the scales keep their initial
      // values.
      if (KR_TextScan::Scan(aLine, "SETCONSTANT[%d] = %s * (%f,%f,%f,%f)", &locRegister, &locIgnored, &locVector[0],
                            &locVector[1], &locVector[2], &locVector[3]) == 6)
      {
        for (int k = 0; k < 4; ++k)
          locConstant.myScale[k] = locVector[k];
      }
      else if (KR_TextScan::Scan(aLine, "SETCONSTANT[%d] = %s * %f", &locRegister, &locIgnored, &locScale) == 3)
      {
        for (int k = 0; k < 4; ++k)
          locConstant.myScale[k] = locScale;
      }
    }
    else
      return;
    // Registers beyond what any pixel shader has would make code no compiler takes.
    if (locRegister < 0 || locRegister + locConstant.myNumRegisters > 256)
    {
      // The last register counts, not just the first: a constant of 3 registers starting at 254
      // would need 257 and is refused.
      locReport(aSurface, "constant register out of range", aLine);
      return;
    }
    locConstant.myFirstRegister = locRegister;
    aPass.myConstants.Add(locConstant);
  }
  // The state lines of a pass, one reader each. A reader answers 1 when the
  // line was its keyword's (read, or reported), -1 when it makes the pass
  // unreadable, 0 when the line is not its keyword's.
  int locReadBlendLine(const char* aLine, KR_SurfacePass& aPass, const KR_Surface& aSurface)
  {
    if (!KC_StartsWith(aLine, "BLEND") && !KC_StartsWith(aLine, "FADEBLEND"))
      return 0;
    KC_String locA;
    KC_String locB;
    const bool locFade = KC_StartsWith(aLine, "FADEBLEND");
    const int locRead = KR_TextScan::Scan(aLine, locFade ? "FADEBLEND = %s %s" : "BLEND = %s %s", &locA, &locB);
    // References let one piece of code fill either pair, the normal blend or the one for fading.
    int& locSource = locFade ? aPass.myFadeSrcBlend : aPass.mySrcBlend;
    int& locDestination = locFade ? aPass.myFadeDstBlend : aPass.myDstBlend;
    // Set as soon as the keyword is seen, even if the factors after it turn out to be unreadable.
    if (locFade)
      aPass.myHasFadeBlend = true;
    if (locRead < 1)
      return 1;
    if (KC_StrCmpNoCase(locA, "OFF") == 0)
    {
      locSource = KR_SurfacePass::BLEND_ONE;
      locDestination = KR_SurfacePass::BLEND_ZERO;
    }
    else if (KC_StrCmpNoCase(locA, "ADD") == 0)
    {
      locSource = KR_SurfacePass::BLEND_ONE;
      locDestination = KR_SurfacePass::BLEND_ONE;
    }
    else if (KC_StrCmpNoCase(locA, "ALPHABLEND") == 0)
    {
      locSource = KR_SurfacePass::BLEND_SRCALPHA;
      locDestination = KR_SurfacePass::BLEND_INVSRCALPHA;
    }
    else if (locRead < 2)
      locReport(aSurface, "a blend needs two factors", aLine);
    else
    {
      int locFirst;
      int locSecond;
      // Both factors are looked up before either is stored, so one unknown word leaves the former
      // pair whole.
      if (locReadBlendWord(aSurface, locA, locFirst) && locReadBlendWord(aSurface, locB, locSecond))
      {
        locSource = locFirst;
        locDestination = locSecond;
      }
    }
    return 1;
  }

  int locReadAlphaTestLine(const char* aLine, KR_SurfacePass& aPass, const KR_Surface& aSurface)
  {
    KC_String locA;
    KC_String locB;
    if (KR_TextScan::Scan(aLine, "ALPHATEST = %s %s", &locA, &locB) < 1)
      return 0;
    // "OFF" is not in the table and is treated as "ALWAYS", whose index is 7. The reference value
    // is not touched in this case.
    if (KC_StrCmpNoCase(locA, "OFF") == 0 || KC_StrCmpNoCase(locA, "ALWAYS") == 0)
      aPass.myAlphaFunc = 7;
    else
    {
      // "ALPHATEST = GREATER 128" stores function 4 and reference 128. The reference is optional
      // and is read even if the function was unknown.
      const int locFunction = locFindWord(locA, locCompareWords, 8);
      if (locFunction < 0)
        locReport(aSurface, "unknown compare function", aLine);
      else
        aPass.myAlphaFunc = locFunction;
      if (!locB.IsEmpty())
        aPass.myAlphaRef = KC_AtoI(locB);
    }
    return 1;
  }

  int locReadZWriteLine(const char* aLine, KR_SurfacePass& aPass, const KR_Surface&)
  {
    KC_String locA;
    if (KR_TextScan::Scan(aLine, "ZWRITE = %s", &locA) != 1)
      return 0;
    // Any other word leaves the setting as it was, yet the line still counts as read.
    if (locA == "DEFAULT")
      aPass.myDepthWrite = KR_SurfacePass::DEPTHWRITE_DEFAULT;
    else if (locA == "ON")
      aPass.myDepthWrite = KR_SurfacePass::DEPTHWRITE_ON;
    else if (locA == "OFF")
      aPass.myDepthWrite = KR_SurfacePass::DEPTHWRITE_OFF;
    return 1;
  }

  int locReadFogColorLine(const char* aLine, KR_SurfacePass& aPass, const KR_Surface&)
  {
    if (!KC_StartsWith(aLine, "FOGCOLOR = "))
      return 0;
    // 11 is the length of "FOGCOLOR = ".
    const char* locRest = aLine + 11;
    int locRed;
    int locGreen;
    int locBlue;
    if (strcmp(locRest, "DEFAULT") == 0)
      aPass.myCustomFogColorFlag = false;
    else
    {
      aPass.myCustomFogColorFlag = true;
      // Either three decimal numbers or one hexadecimal number: "(255,128,0)" and "FF8000" both
      // give 0xFF8000.
      if (KR_TextScan::Scan(locRest, "(%d,%d,%d)", &locRed, &locGreen, &locBlue) == 3)
        aPass.myFogColor = (uint32_t(locRed) << 16) | (uint32_t(locGreen) << 8) | uint32_t(locBlue);
      else
        aPass.myFogColor = uint32_t(strtoul(locRest, nullptr, 16));
    }
    return 1;
  }

  int locReadTextureRemapLine(const char* aLine, KR_SurfacePass& aPass, const KR_Surface& aSurface)
  {
    KC_String locA;
    if (KR_TextScan::Scan(aLine, "TEXTUREREMAP = (%[^)])", &locA) != 1)
    {
      if (!locStartsNoCase(aLine, "TEXTUREREMAP"))
        return 0;
      // A line with the keyword but no bracketed list takes the remap list away again.
      aPass.SetTextureIndexRemapList(nullptr, 0);
      return 1;
    }
    KC_GrowingArray<int> locIndices(0, 8);
    // Walks from comma to comma, so "0,2,1" gives three indices in that order.
    const char* locCursor = locA;
    for (;;)
    {
      locIndices.Add(KC_AtoI(locCursor));
      const char* locComma = strchr(locCursor, ',');
      if (!locComma)
        break;
      locCursor = locComma + 1;
    }
    for (int k = 0; k < locIndices.Count(); ++k)
    {
      if (locIndices[k] < 0 || locIndices[k] >= int(aSurface.myNumDefaultTextures))
      {
        KC_ERROR("Surface %s: the pass reads texture stage %d, but there are %u default textures: %s",
                 aSurface.myName.GetString(), locIndices[k], aSurface.myNumDefaultTextures, aLine);
        // Not merely reported, because the index would reach beyond the arrays that have one entry
        // per default texture. The result makes ParsePass fail, and the surface with it.
        return -1;
      }
    }
    aPass.SetTextureIndexRemapList(locIndices.GetBuffer(), locIndices.Count());
    return 1;
  }

  int locReadColorWriteLine(const char* aLine, KR_SurfacePass& aPass, const KR_Surface&)
  {
    if (!KC_StartsWith(aLine, "COLORWRITE = "))
      return 0;
    // 13 is the length of "COLORWRITE = ". Any number other than 0 switches its channel on.
    const char* locRest = aLine + 13;
    int locWrite[4];
    if (strcmp(locRest, "DEFAULT") == 0)
      aPass.myColorWriteDefault = true;
    else if (KR_TextScan::Scan(locRest, "(%d,%d,%d,%d)", &locWrite[0], &locWrite[1], &locWrite[2], &locWrite[3]) == 4)
    {
      aPass.myColorWriteDefault = false;
      for (int k = 0; k < 4; ++k)
        aPass.myColorWrite[k] = locWrite[k] != 0;
    }
    return 1;
  }

  int locReadDepthBiasLine(const char* aLine, KR_SurfacePass& aPass, const KR_Surface&)
  {
    if (!KC_StartsWith(aLine, "DEPTHBIAS = "))
      return 0;
    const char* locRest = aLine + 12;
    KC_String locA;
    KC_String locB;
    if (strcmp(locRest, "DEFAULT") == 0)
      aPass.myDepthBiasDefault = true;
    else if (KR_TextScan::Scan(locRest, "(%[^,],%[^)])", &locA, &locB) == 2)
    {
      aPass.myDepthBiasDefault = false;
      const KC_String locBias = locTrimmed(locA);
      const KC_String locSlope = locTrimmed(locB);
      // Each half stands for itself: "(STANDARD,-1)" gives a bias of -0.001 and a slope scale of
      // -1.
      aPass.myDepthBias = locBias == "STANDARD" ? -0.001f : float(KC_AtoF(locBias));
      aPass.mySlopeScaledDepthBias = locSlope == "STANDARD" ? -2.0f : float(KC_AtoF(locSlope));
    }
    return 1;
  }

  // The state keywords in the order they are tried; the first reader that
  // knows the line reads it.
  typedef int (*locStateLineReader)(const char*, KR_SurfacePass&, const KR_Surface&);
  const locStateLineReader locStateLineReaders[] = {locReadBlendLine,        locReadAlphaTestLine,
                                                    locReadZWriteLine,       locReadFogColorLine,
                                                    locReadTextureRemapLine, locReadColorWriteLine,
                                                    locReadDepthBiasLine};

  // One state line of a pass: 1 when it was one (read, or reported), -1 when
  // it makes the pass unreadable, 0 when it is no state line.
  int locReadStateLine(const char* aLine, KR_SurfacePass& aPass, const KR_Surface& aSurface)
  {
    for (locStateLineReader locReader : locStateLineReaders)
    {
      const int locResult = locReader(aLine, aPass, aSurface);
      if (locResult != 0)
        return locResult;
    }
    return 0;
  }
}

bool KR_Surface::ParsePass(const KR_SurfaceLines& someLines, int& anIndex, KR_SurfacePass& aPass,
                           KR_Surface& aSurface, const int* someKinds)
{
  // ParsePass calls itself for nested passes and runs inside the lock of ReadSurfaceFile, so the
  // lock has to allow being taken again by its holder.
  KR_RenderLock locLock;
  // Set on every call, including the nested one for "PASS0" that reads into the same object. Blend
  // and alpha lines written before "PASS0" in the outer block are therefore reset by it.
  aPass.mySrcBlend = KR_SurfacePass::BLEND_ONE;
  aPass.myDstBlend = KR_SurfacePass::BLEND_ZERO;
  aPass.myFadeSrcBlend = KR_SurfacePass::BLEND_SRCALPHA;
  aPass.myFadeDstBlend = KR_SurfacePass::BLEND_INVSRCALPHA;
  aPass.myAlphaFunc = 7;

  int i = anIndex + 1;
  // A missing "{" is reported only, and reading goes on with that same line as the first of the
  // body.
  if (i >= someLines.Count() || someLines[i] != "{")
    locReport(aSurface, "a pass header is not followed by \"{\"", someLines[anIndex]);
  else
    ++i;

  KC_GrowingArray<KR_SurfacePass*> locSubPasses(0, 2);
  // Until SetSubPasses is called the sub-passes belong to this function, so every failure in the
  // loop has to go through here to free them. anIndex is kept within the lines for the caller.
  auto locFail = [&]() {
    for (int k = 0; k < locSubPasses.Count(); ++k)
      delete locSubPasses[k];
    KR_SETERROR(KR_Error::SURFACE_FORMAT);
    anIndex = i < someLines.Count() ? i : someLines.Count() - 1;
    return false;
  };

  // Nested passes and CODE blocks move i to their own closing line, so the "}" that ends the loop
  // is the one of this pass.
  for (; i < someLines.Count() && someLines[i] != "}"; ++i)
  {
    const char* locLine = someLines[i];
    KC_String locA;
    KC_String locB;
    // Must be tested before "PASS", which is a prefix of it. The first pass of a multi-pass block
    // is read into aPass itself; the ones after it become sub-passes.
    if (KC_StartsWith(locLine, "PASS0"))
    {
      if (!ParsePass(someLines, i, aPass, aSurface, someKinds))
        return locFail();
    }
    else if (KC_StartsWith(locLine, "PASS"))
    {
      KR_SurfacePass* locSub = new KR_SurfacePass();
      locSub->SetName(locLine);
      // Added before it is parsed, so locFail deletes it too if its own block cannot be read.
      locSubPasses.Add(locSub);
      if (!ParsePass(someLines, i, *locSub, aSurface, someKinds))
        return locFail();
    }
    else
    {
      const int locState = locReadStateLine(locLine, aPass, aSurface);
      if (locState < 0)
        return locFail();
      // A state reader took the line. Lines that no reader and neither test below recognises are
      // passed over in silence.
      if (locState > 0)
        continue;
      if (KC_StartsWith(locLine, "SETCONSTANT["))
        locReadConstant(locLine, aPass, aSurface);
      else if (KC_StartsWith(locLine, "CODE"))
        locReadCode(someLines, i, aPass, aSurface, someKinds);
    }
  }
  anIndex = i < someLines.Count() ? i : someLines.Count() - 1;

  if (locSubPasses.Count() > 0)
  {
    // aPass holds the sub-passes from here on, so the later failure return does not delete them.
    KR_SurfacePass** locArray = new KR_SurfacePass*[locSubPasses.Count()];
    for (int k = 0; k < locSubPasses.Count(); ++k)
      locArray[k] = locSubPasses[k];
    aPass.SetSubPasses(locArray, locSubPasses.Count());
  }
  // A pass read through "PASS0" has already been here in the nested call, and must not be prepared
  // a second time.
  if (aPass.myRenderSpecificData)
    return true;
  KR_Render* locRender = KR_Render::GetInstance();
  // Preparation needs the finished state, constants and code, so it comes last. Without a renderer
  // the pass counts as unreadable.
  if (!locRender || !locRender->PrepareSurfacePass(&aPass))
  {
    KR_SETERROR(KR_Error::SURFACE_FORMAT);
    return false;
  }
  return true;
}
