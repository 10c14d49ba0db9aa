/*
 * Splits a custom shader's source into profile, entry and program text, and turns that text into
 * something Direct3D 10 can compile. ParseHLSLHeader does the split and PrepareD3D10 builds on it,
 * running the program through KR_VertexDeclarations with an element layout made from the owner's
 * entries. Nothing is kept between calls; results go straight into the caller's strings, so after
 * a false return they may be partly filled.
 */
#include "kr_customshadersource.h"

#include "kc_debug.h"
#include "kr_vertexdeclarations.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
  void locTrimInto(const char* aText, KC_String* anOut, const char* aDefault)
  {
    while (*aText && isspace((unsigned char)*aText))
      ++aText;
    size_t locLen = strlen(aText);
    while (locLen > 0 && isspace((unsigned char)aText[locLen - 1]))
      --locLen;
    if (locLen == 0)
    {
      *anOut = aDefault;
      return;
    }
    char locValue[256];
    if (locLen >= sizeof(locValue))
      locLen = sizeof(locValue) - 1;
    memcpy(locValue, aText, locLen);
    locValue[locLen] = 0;
    *anOut = locValue;
  }
}

bool KR_CustomShaderSource::ParseHLSLHeader(const char* aSource, KC_String* aProfileOut, KC_String* anEntryOut,
                                            KC_String* aProgramOut)
{
  if (!aSource || strncmp(aSource, "HLSL", 4) != 0)
    return false;
  const char* locBreak = strchr(aSource, '\n');
  const size_t locHeaderLen = locBreak ? size_t(locBreak - aSource) : strlen(aSource);
  char locHeader[512];
  const size_t locCopy = locHeaderLen < sizeof(locHeader) - 1 ? locHeaderLen : sizeof(locHeader) - 1;
  memcpy(locHeader, aSource, locCopy);
  locHeader[locCopy] = 0;
  char locWord[256] = {}, locProfile[256] = {}, locEntry[256] = {};
  // For "HLSL(vs_2_0, main)" the fields read "HLSL", "vs_2_0" and " main", whose space goes in the
  // trim. A bare "HLSL" leaves the last two empty, so the defaults apply.
  sscanf(locHeader, "%255[^(](%255[^,],%255[^)])", locWord, locProfile, locEntry);
  locTrimInto(locProfile, aProfileOut, "vs_1_1");
  locTrimInto(locEntry, anEntryOut, "main");
  *aProgramOut = locBreak ? locBreak + 1 : "";
  return true;
}

bool KR_CustomShaderSource::PrepareD3D10(const char* aName, const char* aSource, const KR_VertexElementEntry* someEntries,
                                         KC_String* aProgramOut, KC_String* anEntryOut, KC_String* aProfileOut)
{
  KC_String locHeaderProfile;
  if (!ParseHLSLHeader(aSource, &locHeaderProfile, anEntryOut, aProgramOut))
  {
    KC_ERROR("Failed to create vertex shader for custom shader %s: Direct3D 10 compiles HLSL only, not assembly", aName);
    return false;
  }
  *aProfileOut = "vs_4_0";
  KR_D3D10InputElement locElements[KR_VertexDeclarations::MAX_ELEMENTS];
  int locCount = 0;
  // The layout has to exist before the rewrite, since both rewriting steps take the elements and
  // their count.
  if (!KR_VertexDeclarations::BuildD3D10FromEntries(someEntries, locElements, &locCount))
  {
    KC_ERROR("Failed to create vertex input for custom shader %s", aName);
    return false;
  }
  if (!KR_VertexDeclarations::RewriteHLSL(*aProgramOut, locElements, locCount) ||
      !KR_VertexDeclarations::SwizzleColorInputs(*aProgramOut, locElements, locCount))
  {
    KC_ERROR("Failed to create vertex shader for custom shader %s: its text cannot be rewritten for Direct3D 10", aName);
    return false;
  }
  return true;
}
