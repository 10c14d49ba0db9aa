#include "kr_surfacefilev1.h"

#include "kc_debug.h"
#include "kf_file.h"
#include "kr_error.h"
#include "kr_surface.h"
#include "kr_texture.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
  const int locMaxLine = 255;
  const int locMaxTextureLine = 1023;

  bool locIsBuiltIn(const KR_Surface& aSurface)
  {
    return aSurface.myName == "INTERNAL_SOLID" || aSurface.myName == "INTERNAL_ALPHA";
  }

  std::string locUpper(std::string aText)
  {
    for (char& locChar : aText)
      locChar = char(toupper((unsigned char)locChar));
    return aText;
  }

  bool locStartsNoCase(const std::string& aLine, const char* aPrefix)
  {
    const size_t locLength = strlen(aPrefix);
    return aLine.size() >= locLength && strncasecmp(aLine.c_str(), aPrefix, locLength) == 0;
  }

  std::string locTrim(const std::string& aText)
  {
    size_t locFirst = 0, locLast = aText.size();
    while (locFirst < locLast && (unsigned char)aText[locFirst] <= ' ')
      ++locFirst;
    while (locLast > locFirst && (unsigned char)aText[locLast - 1] <= ' ')
      --locLast;
    return aText.substr(locFirst, locLast - locFirst);
  }

  std::vector<std::string> locWords(const std::string& aText)
  {
    std::vector<std::string> locResult;
    size_t i = 0;
    while (i < aText.size())
    {
      while (i < aText.size() && (unsigned char)aText[i] <= ' ')
        ++i;
      const size_t locStart = i;
      while (i < aText.size() && (unsigned char)aText[i] > ' ')
        ++i;
      if (i > locStart)
        locResult.push_back(aText.substr(locStart, i - locStart));
    }
    return locResult;
  }

  // A whole decimal integer (with optional sign), nothing after it.
  bool locParseInt(const std::string& aText, int& aValue)
  {
    const std::string locText = locTrim(aText);
    if (locText.empty())
      return false;
    char* locEnd = nullptr;
    const long locValue = strtol(locText.c_str(), &locEnd, 10);
    if (*locEnd != 0 || locValue < -1000000 || locValue > 1000000)
      return false;
    aValue = int(locValue);
    return true;
  }

  struct locParser
  {
    KR_Surface& mySurface;
    std::vector<std::string> myLines;
    size_t myLine = 0;
    std::vector<int> myKinds;
    std::vector<std::string> mySpecs;
    bool myUsesConstants = false;

    explicit locParser(KR_Surface& aSurface) : mySurface(aSurface) {}

    bool Fail(const char* aWhat)
    {
      KC_ERROR("Surface %s at \"%s\": %s", mySurface.myName.GetString(),
               myLine < myLines.size() ? myLines[myLine].c_str() : "the end", aWhat);
      KR_SETERROR(KR_Error::SURFACE_FORMAT);
      KR_Error::SetInfo("%s", mySurface.myName.GetString());
      return false;
    }

    // The text after aKeyword on the current line, which must start with it;
    // the line is consumed.
    bool Take(const char* aKeyword, std::string& aRest)
    {
      if (myLine >= myLines.size() || !locStartsNoCase(myLines[myLine], aKeyword))
        return false;
      aRest = locTrim(myLines[myLine].substr(strlen(aKeyword)));
      ++myLine;
      return true;
    }

    bool TakeCount(const char* aKeyword, int aMax, int& aCount)
    {
      std::string locRest;
      if (!Take(aKeyword, locRest) || !locParseInt(locRest, aCount) || aCount < 0 || aCount > aMax)
        return false;
      return true;
    }

    bool ReadDefaultTextures()
    {
      int locCount = 0;
      if (!TakeCount("NUM_DEFAULT_TEXTURES", KR_Surface::MAX_DEFAULT_TEXTURES, locCount))
        return Fail("NUM_DEFAULT_TEXTURES with a count of 0 to 32 expected");
      for (int i = 0; i < locCount; ++i)
      {
        if (myLine >= myLines.size())
          return Fail("the file ends inside the default textures");
        const std::string& locLine = myLines[myLine];
        int locKind = -1;
        if (locStartsNoCase(locLine, "TEXTURE"))
          locKind = KR_Surface::KR_TEXTUREKIND_TEXTURE;
        else if (locStartsNoCase(locLine, "BUMPMAP"))
          locKind = KR_Surface::KR_TEXTUREKIND_BUMPMAP;
        else if (locStartsNoCase(locLine, "CUBEMAP"))
          return Fail("cube maps are not supported in version 1 surfaces");
        else
          return Fail("TEXTURE or BUMPMAP expected");
        if (locLine.size() <= 8)
          return Fail("a default texture without a name");
        myKinds.push_back(locKind);
        mySpecs.push_back(locTrim(locLine.substr(8)));
        ++myLine;
      }
      return true;
    }

    bool ReadBlending()
    {
      std::string locRest;
      if (!Take("FRAMEBUFFERBLENDING", locRest))
        return Fail("FRAMEBUFFERBLENDING expected");
      const std::vector<std::string> locWordList = locWords(locRest);
      if (locWordList.size() == 2 || (locWordList.size() == 1 && locUpper(locWordList[0]) == "OFF"))
        return true;
      return Fail("FRAMEBUFFERBLENDING needs a source and a destination, or OFF");
    }

    bool ReadAlphaTest(KR_SurfacePass& aPass)
    {
      std::string locRest;
      if (!Take("ALPHATEST", locRest))
        return Fail("ALPHATEST expected");
      const std::string locValue = locUpper(locRest);
      if (locValue == "OFF" || locValue == "ALWAYS")
      {
        aPass.myAlphaTestFlag = false;
        return true;
      }
      if (locValue == "NEVER")
        return Fail("the alpha test NEVER is not supported");
      char locCompare[64];
      int locReference = 0;
      if (sscanf(locRest.c_str(), "%63s %d", locCompare, &locReference) != 2)
        return Fail("ALPHATEST needs a comparison and a reference value");
      aPass.myAlphaTestFlag = true;
      aPass.myAlphaRef = locReference;
      return true;
    }

    bool ReadDepthAndFog(KR_SurfacePass& aPass)
    {
      std::string locRest;
      if (!Take("ZWRITE", locRest))
        return Fail("ZWRITE expected");
      const std::string locDepth = locUpper(locRest);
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
      const unsigned long locColor = strtoul(locRest.c_str(), &locEnd, 16);
      if (locRest.empty() || *locEnd != 0)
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
      std::vector<int> locIndices, locKinds;
      int locCounted = 0;
      for (int j = 0; j < locCount; ++j)
      {
        if (myLine >= myLines.size())
          return Fail("the file ends inside a remap list");
        const std::vector<std::string> locWordList = locWords(locUpper(myLines[myLine]));
        int locIndex = 0;
        if (locWordList.empty() || locWordList.size() > 2 || !locParseInt(locWordList[0], locIndex) || locIndex < 0 ||
            (locWordList.size() == 2 && locWordList[1] != "DOT3CALC" && locWordList[1] != "DOT3TEX"))
          return Fail("a remap entry is a texture index, optionally with DOT3CALC or DOT3TEX");
        const bool locSpecial = locIndex >= KR_SurfacePass::FIRST_SPECIAL_REMAP;
        if (!locSpecial && locCounted < int(locIndices.size()))
          return Fail("remap entries of 16 and above must follow the smaller ones");
        if (!locSpecial && locIndex >= int(myKinds.size()))
          return Fail("a remap entry names a default texture the surface does not have");
        int locKind = locSpecial ? KR_SurfacePass::REMAPKIND_SPECIAL : KR_SurfacePass::REMAPKIND_TEXTURE;
        if (locWordList.size() == 2)
          locKind = locWordList[1] == "DOT3CALC" ? KR_SurfacePass::REMAPKIND_DOT3CALC : KR_SurfacePass::REMAPKIND_DOT3TEX;
        locIndices.push_back(locIndex);
        locKinds.push_back(locKind);
        locCounted += locSpecial ? 0 : 1;
        ++myLine;
      }
      aPass.SetTextureIndexRemapEntries(locIndices.data(), locKinds.data(), int(locIndices.size()), locCounted);
      return true;
    }

    // One source of an instruction; aTexture is the texture digit or -1.
    bool ReadSource(const std::string& aSource, bool& aIsRgba, bool& aIsRgb, int& aTexture)
    {
      std::string locText = aSource;
      if (locText.compare(0, 2, "1-") == 0)
        locText = locText.substr(2);
      const size_t locDot = locText.find('.');
      if (locDot == std::string::npos)
        return Fail("a source needs a component");
      const std::string locRegister = locText.substr(0, locDot), locComponent = locText.substr(locDot + 1);
      aTexture = -1;
      if (locRegister.compare(0, 4, "TEMP") == 0 || locRegister.compare(0, 6, "VERTEX") == 0)
      {
      }
      else if (locRegister.compare(0, 8, "CONSTANT") == 0)
        myUsesConstants = true;
      else if (locRegister.compare(0, 7, "TEXTURE") == 0 && locRegister.size() == 8 && isdigit((unsigned char)locRegister[7]))
        aTexture = locRegister[7] - '0';
      else
        return Fail("an unknown source register");
      aIsRgba = locComponent == "RGBA";
      aIsRgb = locComponent == "RGB";
      if (locComponent == "B")
        return Fail("the source component .B is not supported");
      if (!aIsRgba && !aIsRgb && locComponent != "A")
        return Fail("an unknown source component");
      return true;
    }

    bool IsBumpMap(const KR_SurfacePass& aPass, int aTexture) const
    {
      const int locDefault =
        aTexture < aPass.myNumTextureIndexRemaps ? aPass.myTextureIndexRemapList[aTexture] : aTexture;
      return locDefault >= 0 && locDefault < int(myKinds.size()) && myKinds[size_t(locDefault)] == KR_Surface::KR_TEXTUREKIND_BUMPMAP;
    }

    bool ReadInstruction(const KR_SurfacePass& aPass, int& aColorStage, int& anAlphaStage)
    {
      std::vector<std::string> locWordList = locWords(locUpper(myLines[myLine]));
      locWordList.resize(5 > locWordList.size() ? 5 : locWordList.size());
      std::string locOperation = locWordList[0];
      const std::string locClamp = "_CLAMP";
      if (locOperation.size() <= locClamp.size() ||
          locOperation.compare(locOperation.size() - locClamp.size(), locClamp.size(), locClamp) != 0)
        return Fail("an operation must end in _CLAMP");
      locOperation.resize(locOperation.size() - locClamp.size());
      std::string locModifier;
      const size_t locUnderscore = locOperation.find('_');
      if (locUnderscore != std::string::npos)
      {
        locModifier = locOperation.substr(locUnderscore + 1);
        locOperation.resize(locUnderscore);
      }
      struct Operation
      {
        const char* myName;
        int mySources;
      };
      static const Operation locOperations[] = {{"MOV", 1},  {"MUL", 2},  {"ADD", 2}, {"SUB", 2},
                                                {"MAD", 3},  {"LERP", 3}, {"DOT3", 2}};
      int locSources = -1;
      for (const Operation& locEntry : locOperations)
        if (locOperation == locEntry.myName)
          locSources = locEntry.mySources;
      if (locOperation == "CND")
        return Fail("the operation CND is not supported");
      if (locSources < 0)
        return Fail("an unknown operation");
      const bool locModifierOk =
        locModifier.empty() || (locOperation == "MUL" && (locModifier == "X2" || locModifier == "X4"));
      if (!locModifierOk)
        return Fail("a modifier this operation does not take");
      const std::string& locDestination = locWordList[1];
      const size_t locDot = locDestination.find('.');
      const std::string locTemp = locDestination.substr(0, locDot);
      const std::string locComponent = locDot == std::string::npos ? "" : locDestination.substr(locDot + 1);
      if ((locTemp != "TEMP0" && locTemp != "TEMP1") ||
          (locComponent != "RGBA" && locComponent != "RGB" && locComponent != "A"))
        return Fail("the destination is TEMP0 or TEMP1 with .RGBA, .RGB or .A");
      const bool locWritesColor = locComponent != "A";
      const bool locWritesAlpha = locComponent != "RGB";
      if (locComponent == "RGBA" && aColorStage != anAlphaStage)
        return Fail("an .RGBA destination needs the colour and alpha stages in step");
      bool locExtraBumpStage = false;
      for (int s = 0; s < locSources; ++s)
      {
        bool locRgba = false, locRgb = false;
        int locTexture = -1;
        if (!ReadSource(locWordList[size_t(2 + s)], locRgba, locRgb, locTexture))
          return false;
        if (locRgba && locComponent != "RGBA")
          return Fail("an .RGBA source needs an .RGBA destination");
        if (locRgb && locWritesAlpha)
          return Fail("an .RGB source cannot feed an alpha destination");
        if (locTexture < 0)
          continue;
        if (IsBumpMap(aPass, locTexture))
          return Fail("a bump map cannot be a source");
        const int locStage = locWritesColor ? aColorStage : anAlphaStage;
        if (locTexture == locStage)
          continue;
        if (locTexture == locStage + 1 && IsBumpMap(aPass, locStage))
        {
          if (!locWritesColor && !(anAlphaStage < aColorStage))
            return Fail("an alpha-only instruction after a bump stage needs a colour stage ahead");
          locExtraBumpStage = true;
          continue;
        }
        return Fail("a texture source must be the texture of the current stage");
      }
      if (locExtraBumpStage)
      {
        ++aColorStage;
        ++anAlphaStage;
      }
      aColorStage += locWritesColor ? 1 : 0;
      anAlphaStage += locWritesAlpha ? 1 : 0;
      return true;
    }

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
        if (myLine >= myLines.size())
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
      std::string locRest;
      if (!Take("NUM_CONFIGS", locRest) || !locParseInt(locRest, locCount))
        return Fail("NUM_CONFIGS expected");
      if (locCount < 1)
        return true;
      if (!Take("CONFIG", locRest))
        return Fail("CONFIG expected");
      if (!Take("CONFIG_FLAGS", locRest))
        return Fail("CONFIG_FLAGS expected");
      bool locFade = false;
      for (const std::string& locWord : locWords(locUpper(locRest)))
      {
        if (locWord == "SORT")
          mySurface.mySortFlag = true;
        else if (locWord == "FADE")
          locFade = true;
      }
      mySurface.myNormalPass = new KR_SurfacePass();
      mySurface.myFadePass = mySurface.myNormalPass;
      if (!ReadPass(*mySurface.myNormalPass))
        return false;
      if (locFade)
      {
        mySurface.myFadePass = new KR_SurfacePass();
        if (!ReadPass(*mySurface.myFadePass))
          return false;
      }
      return true;
    }

    // A spec with a blank is "count name ... scale"; without, one name.
    bool ParseSpec(const std::string& aSpec, std::vector<std::string>& someNames, float& aScale)
    {
      aScale = 1.0f;
      if (aSpec.find(' ') == std::string::npos)
      {
        someNames.push_back(aSpec);
        return true;
      }
      const std::vector<std::string> locWordList = locWords(aSpec);
      int locCount = 0;
      if (!locParseInt(locWordList[0], locCount) || locCount < 1 || size_t(locCount) + 2 != locWordList.size())
        return Fail("a texture sequence is a count, that many names and an animation scale");
      for (int i = 0; i < locCount; ++i)
      {
        if (locWordList[size_t(1 + i)].size() > size_t(locMaxLine))
          return Fail("a texture name longer than 255 characters");
        someNames.push_back(locWordList[size_t(1 + i)]);
      }
      char* locEnd = nullptr;
      aScale = strtof(locWordList.back().c_str(), &locEnd);
      if (*locEnd != 0)
        return Fail("the animation scale of a texture sequence is not a number");
      return true;
    }

    bool BuildDefaultTextures()
    {
      const uint32_t locCount = uint32_t(myKinds.size());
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
      locListed = std::max(locListed, int(mySurface.myNumMaxUsedTextures));
      for (uint32_t i = 0; i < locCount; ++i)
      {
        KR_Surface::DefaultTexture& locRecord = mySurface.myDefaultTextures[i];
        locRecord.mySpecialCode = 0;
        locRecord.myList.myKind = myKinds[i];
        mySurface.myWrapMasks[i] = 7;
        mySurface.myAnimationLoops[i] = 1;
        mySurface.myUseDefaultOnThisLevel[i] = 0;
        if (int(i) >= locListed)
        {
          mySurface.myDefaultInstance.SetListSize(int(i), 0, 1.0f);
          continue;
        }
        std::vector<std::string> locNames;
        float locScale = 1.0f;
        if (!ParseSpec(mySpecs[i], locNames, locScale))
          return false;
        std::vector<const char*> locPointers;
        for (const std::string& locName : locNames)
          locPointers.push_back(locName.c_str());
        locRecord.myList.SetTextureNames(locPointers.data(), int(locPointers.size()));
        locRecord.myList.myAnimationRate = locScale;
        mySurface.myDefaultInstance.SetListSize(int(i), int(locNames.size()), locScale);
        for (size_t j = 0; j < locNames.size(); ++j)
          // A texture that does not load leaves a null entry.
          mySurface.myDefaultInstance.myTextureList[i].myTextures[j] =
            KR_Texture::GetTexture(locRecord.myList.myTextureNames[j], 0, 0x1u, nullptr);
      }
      return true;
    }
  };

  void locCountUsedTextures(KR_Surface& aSurface)
  {
    int locLargest = 0;
    for (const KR_SurfacePass* locPass : {aSurface.myNormalPass, aSurface.myFadePass})
      for (int i = 0; locPass && i < locPass->myNumTextureIndexRemaps; ++i)
        locLargest = locPass->myTextureIndexRemapList[i] > locLargest ? locPass->myTextureIndexRemapList[i] : locLargest;
    aSurface.myNumMaxUsedTextures = aSurface.myNumDefaultTextures > 0 ? uint32_t(locLargest) + 1 : 0;
  }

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
    aSurface.myFadePass = aSurface.myName == "INTERNAL_ALPHA" ? aSurface.myNormalPass : new KR_SurfacePass();
    aSurface.myUsesConstants = true;
    locCountUsedTextures(aSurface);
    return true;
  }

  // The file's lines as the system's line reader gives them; false when it
  // cannot be opened.
  bool locReadLines(const KR_Surface& aSurface, std::vector<std::string>& someLines)
  {
    KF_File locFile;
    if (!KF_File::FileExists(aSurface.myName) || !locFile.Open(aSurface.myName, KF_File::OPEN_READ))
      return false;
    char locLine[locMaxTextureLine + 2];
    while (locFile.ReadLine(locLine, sizeof(locLine)))
      if (locLine[0])
        someLines.push_back(locLine);
    return true;
  }
}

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
  const bool locVersionOne = !locParse.myLines.empty() && locParse.myLines[0].size() > 8 &&
                             locStartsNoCase(locParse.myLines[0], "VERSION") &&
                             atoi(locParse.myLines[0].c_str() + 8) == 1;
  if (!locVersionOne)
    return locParse.Fail("VERSION 1 expected; this renderer reads no other surface syntax");
  ++locParse.myLine;
  for (size_t i = 0; i < locParse.myLines.size(); ++i)
  {
    const std::string& locLine = locParse.myLines[i];
    const bool locTextureLine = locStartsNoCase(locLine, "TEXTURE") || locStartsNoCase(locLine, "BUMPMAP") ||
                                locStartsNoCase(locLine, "CUBEMAP");
    if (int(locLine.size()) > (locTextureLine ? locMaxTextureLine : locMaxLine))
    {
      locParse.myLine = i;
      return locParse.Fail("the line is too long");
    }
  }
  bool locOk = locParse.ReadDefaultTextures() && locParse.ReadConfiguration();
  if (locOk)
  {
    aSurface.myNumDefaultTextures = uint32_t(locParse.myKinds.size());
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
