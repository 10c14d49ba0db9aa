/*
 * Turns one shader configuration and the device facts into the values and text pieces a generated
 * vertex shader is built from. Derive reduces the format words, flags and stage modes to member
 * fields, using the static counting and colour rules. Begin attaches a caller's buffer, and Append
 * and WriteMatrixLines add text at the shared position myLength until the sticky myOverflow flag
 * is set. BuildOutputStruct works on finished HLSL text: it finds which outputs are written and
 * how wide, then puts a matching structure in front. Begin therefore comes before any Append, and
 * BuildOutputStruct after the last.
 */
#include "kr_d3dvs_normalmeshgen.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_vertex.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
  // Both tables are indexed by light configuration, and a directional count must not exceed the
  // total beside it. Configuration 4, for example, has two lights of which one is directional, so
  // one is of another kind.
  const int locNumLights[KR_MAXLIGHTCONFIGS] = {0, 1, 1, 2, 2, 2};
  const int locNumDirLights[KR_MAXLIGHTCONFIGS] = {0, 1, 0, 2, 1, 0};
  uint32_t locMode(uint32_t aWord) { return aWord & KR_STAGEGEN_MODE_MASK; }
}

int KR_D3DVS_NumLights(int aLightConfig)
{
  // The range test lets the special values -1 and -2 through as zero lights instead of indexing
  // before the table.
  return aLightConfig >= 0 && aLightConfig < KR_MAXLIGHTCONFIGS ? locNumLights[aLightConfig] : 0;
}

int KR_D3DVS_NumDirectionalLights(int aLightConfig)
{
  return aLightConfig >= 0 && aLightConfig < KR_MAXLIGHTCONFIGS ? locNumDirLights[aLightConfig] : 0;
}

KR_D3DVS_NormalMeshGen::KR_D3DVS_NormalMeshGen(const KR_D3DVSConfigData& aConfig, const KR_D3DVSDeviceFacts& aFacts)
  : myConfig(aConfig), myFacts(aFacts)
{
}

// A bone takes three constant registers, or four as soon as one output carries the bone colour.
// Twenty bones thus need 60 or 80 registers.
int KR_D3DVS_NormalMeshGen::GetRegistersPerBone(const KR_D3DVSConfigData& aConfig)
{
  for (int i = 0; i < KR_VS_NUM_OUTPUTS; ++i)
    if (aConfig.myOutputs[i] == KR_VS_OUTPUT_BONECOLOR)
      return 4;
  return 3;
}

// The modes listed here have a fixed cost whatever the transform flag says; mode 11 costs nothing
// even with the flag set. Only the remaining modes look at KR_STAGEGEN_TRANSFORM.
int KR_D3DVS_NormalMeshGen::CountTextureConstants(uint32_t aStageWord)
{
  switch (locMode(aStageWord))
  {
  case 11: return 0;
  case 12: case 13: case 15: case 20: case 25: return 3;
  case 14: case 21: return 4;
  case 22: return 2;
  case 24: return 1;
  default: return (aStageWord & KR_STAGEGEN_TRANSFORM) ? 2 : 0;
  }
}

int KR_D3DVS_NormalMeshGen::CountAllTextureConstants(const KR_D3DVSConfigData& aConfig)
{
  int locCount = 0;
  // Stages of modes 12 and 22 plus a transformed stage of an unlisted mode add up to 3 + 2 + 2 = 7
  // registers. Stages past KR_VS_MAX_STAGES are ignored.
  for (int s = 0; s < aConfig.myNumTextureStages && s < KR_VS_MAX_STAGES; ++s)
    locCount += CountTextureConstants(aConfig.myTextureStageGen[s]);
  return locCount;
}

bool KR_D3DVS_NormalMeshGen::NeedsVertexColor(const KR_D3DVSConfigData& aConfig)
{
  // Only the first stream's format counts here, while Derive looks for diffuse in the streams
  // combined.
  return (aConfig.myVertexFormatList[0] & KR_VERTEXFLAG_DIFFUSE) &&
         (aConfig.myDiffuseRGB == 3 || (aConfig.myFlags & KR_VSFLAG_WIND));
}

void KR_D3DVS_NormalMeshGen::Append(const char* aFormat, ...)
{
  // Once a piece has failed to fit, later ones are dropped too, so the buffer holds an unbroken
  // beginning of the text and never one with a gap.
  if (myOverflow)
    return;
  va_list locArgs;
  va_start(locArgs, aFormat);
  const int locWritten = vsnprintf(myBuffer + myLength, TEXT_BUFFER_SIZE - myLength, aFormat, locArgs);
  va_end(locArgs);
  // vsnprintf returns the length it wanted to write, without the terminator, so equality with the
  // buffer size already means a cut piece.
  if (locWritten < 0 || myLength + size_t(locWritten) >= TEXT_BUFFER_SIZE)
  {
    myOverflow = true;
    // Cuts off the partly written piece, leaving the text as it was before this call.
    myBuffer[myLength] = 0;
    return;
  }
  myLength += size_t(locWritten);
}

void KR_D3DVS_NormalMeshGen::Begin(char* aBuffer)
{
  // The buffer must hold TEXT_BUFFER_SIZE bytes, because Append measures its room against that
  // constant.
  myBuffer = aBuffer;
  myBuffer[0] = 0;
  myLength = 0;
  myOverflow = false;
}

void KR_D3DVS_NormalMeshGen::Derive(int aConfigValue)
{
  const KR_D3DVSConfigData& c = myConfig;
  myFormat0 = c.myVertexFormatList[0];
  myAllFormats = 0;
  for (int i = 0; i < c.myNumStreams && i < KR_VS_MAX_STREAMS; ++i)
    myAllFormats |= c.myVertexFormatList[i];
  const bool locUnpacked = (c.myFlags & KR_VSFLAG_UNPACKED) != 0;
  // The unpacked flag wins when both flags are set.
  const bool locPacked = !locUnpacked && (c.myFlags & KR_VSFLAG_PACKED);
  myHasPosition = (myFormat0 & KR_VERTEXFLAG_XYZ) != 0;
  myHasNormal = (myAllFormats & KR_VERTEXFLAG_NORMAL) != 0;
  myPackedPosition = locPacked && c.myXYZW == KR_XYZ_TRANSFORM_PACKED2;
  myPackedNormal = locPacked && (c.myXYZW == KR_XYZ_TRANSFORM_PACKED2 || c.myXYZW == KR_XYZ_TRANSFORM_SKINNED4);
  myPackedUV = myPackedNormal;
  // Packed two-weight vertices count as having diffuse only when the configuration uses the
  // colour; packed four-weight ones never do, even if the format word names it.
  myHasDiffuse = (myAllFormats & KR_VERTEXFLAG_DIFFUSE) &&
                 (locUnpacked || c.myXYZW == KR_XYZ_TRANSFORM_NORMAL ||
                  (c.myXYZW == KR_XYZ_TRANSFORM_PACKED2 && NeedsVertexColor(c)));
  myHasSpecular = (myAllFormats & KR_VERTEXFLAG_SPECULAR) != 0;
  myD3D10 = myFacts.myRendererType == 2;
  myMovA = myFacts.myVSVersion > 511 ? "mova" : "mov";

  // Configurations 0, -1 and -2 all get zero lights.
  myNumLights = aConfigValue > 0 ? KR_D3DVS_NumLights(aConfigValue) : 0;
  myNumDirLights = aConfigValue > 0 ? KR_D3DVS_NumDirectionalLights(aConfigValue) : 0;

  // -1 means that no stage has the mode; if several have it, the last one wins.
  myOffsetStage = -1;
  myCenterStage = -1;
  bool locNormalStage = false;
  for (int s = 0; s < c.myNumTextureStages && s < KR_VS_MAX_STAGES; ++s)
  {
    const uint32_t locModeValue = locMode(c.myTextureStageGen[s]);
    if (locModeValue == 17)
      myOffsetStage = s;
    if (locModeValue == 18)
      myCenterStage = s;
    if (locModeValue == 9 || locModeValue == 10 || locModeValue == 13)
      locNormalStage = true;
  }
  // Configuration -2 needs the normal although it has no lights.
  myNeedsNormal = myNumLights > 0 || locNormalStage || aConfigValue == -2;
  myGatedOffset = myHasDiffuse && (c.myFlags & KR_VSFLAG_CUSTOM02);

  myBoneColorOutput[0] = 0;
  for (int i = 0; i < KR_VS_NUM_OUTPUTS; ++i)
  {
    if (c.myOutputs[i] != KR_VS_OUTPUT_BONECOLOR)
      continue;
    const char* locPrefix = myFacts.myUseHLSL ? "vsout." : "";
    // Output slots 0 and 1 are the colours and slots from 2 on are texture coordinates, so slot 5
    // becomes oT3. The first slot with the bone colour is taken, and the name stays empty if there
    // is none.
    if (i < 2)
      snprintf(myBoneColorOutput, sizeof(myBoneColorOutput), "%soD%d", locPrefix, i);
    else
      snprintf(myBoneColorOutput, sizeof(myBoneColorOutput), "%soT%d", locPrefix, i - 2);
    break;
  }

  switch (c.myXYZW)
  {
  case KR_XYZ_TRANSFORM_PACKED2: myNumXYZWeights = 2; myNumNormalWeights = 1; break;
  case KR_XYZ_TRANSFORM_SKINNED4:
    if (!locUnpacked)
      myNumXYZWeights = myNumNormalWeights = 4;
    else if (myFacts.myUByte4Flag)
      myNumXYZWeights = myNumNormalWeights = 3;
    else
      myNumXYZWeights = myNumNormalWeights = 2;
    break;
  default: myNumXYZWeights = myNumNormalWeights = 0; break;
  }
  // Comes after the switch because it overrides the count of every transform kind.
  if (c.myFlags & KR_VSFLAG_ONEWEIGHT)
    myNumXYZWeights = myNumNormalWeights = 1;
  KC_ASSERT(myNumNormalWeights <= myNumXYZWeights);
  KC_ASSERT(c.myXYZW == KR_XYZ_TRANSFORM_NORMAL || myNumNormalWeights > 0);
}

// ---- HLSL helpers ------------------------------------------------------------

bool KR_D3DVS_NormalMeshGen::WriteMatrixLines(const char* aForm, const char* anIndent, const char* aDest,
                                              const char* aSource, const char* anArray, const char* anIndex)
{
  // Each destination component is one dot product with one array row, so m4x3 gives three lines
  // that read xyzw. The lines run in sequence: aDest must not be the register of aSource, or the
  // second line would read an already changed x. An unknown form writes nothing and returns false;
  // running out of buffer shows only in myOverflow.
  const char* locDestComponents;
  const char* locSrcSwizzle;
  if (strcmp(aForm, "m3x2") == 0)
    locDestComponents = "xy", locSrcSwizzle = "xyz";
  else if (strcmp(aForm, "m3x3") == 0)
    locDestComponents = "xyz", locSrcSwizzle = "xyz";
  else if (strcmp(aForm, "m4x3") == 0)
    locDestComponents = "xyz", locSrcSwizzle = "xyzw";
  else if (strcmp(aForm, "m4x4") == 0)
    locDestComponents = "xyzw", locSrcSwizzle = "xyzw";
  else
  {
    KC_ERROR("Cannot write the matrix product \"%s\" of a vertex shader: unknown form", aForm);
    return false;
  }
  char locComment[16];
  for (int j = 0; locDestComponents[j]; ++j)
  {
    if (j == 0)
      snprintf(locComment, sizeof(locComment), "// %s", aForm);
    else
      locComment[0] = 0;
    Append("%s%s.%c = dot(%s.%s, %s[%s+%d].%s); %s \n", anIndent, aDest, locDestComponents[j], aSource, locSrcSwizzle,
           anArray, anIndex, j, locSrcSwizzle, locComment);
  }
  return true;
}

namespace
{
  // Highest component used per output: oPos, oFog, oD0, oD1, oT0-oT7.
  enum { NUM_OUTPUT_SLOTS = 12 };

  // The highest component (1-4) a write mask like ".xz" names; a whole
  // write (no mask) uses all four.
  int locHighestComponent(char* aCapture)
  {
    char* locCap = aCapture;
    while (*locCap && isspace((unsigned char)*locCap))
      ++locCap;
    size_t locCapLen = strlen(locCap);
    while (locCapLen > 0 && isspace((unsigned char)locCap[locCapLen - 1]))
      locCap[--locCapLen] = 0;
    int locHighest = 0;
    // An empty capture means the whole output is written. This also covers text with no blank
    // before the equals sign, where sscanf matches nothing and the zeroed capture stays.
    if (locCapLen == 0)
      locHighest = 4;
    else if (locCap[0] == '.')
    {
      for (const char* p = locCap + 1; *p; ++p)
      {
        // Colour letters count like position letters, and the highest one decides: ".xz" gives 3
        // although y is not written.
        const int locComponent = (*p == 'x' || *p == 'r') ? 1 : (*p == 'y' || *p == 'g') ? 2
                                 : (*p == 'z' || *p == 'b') ? 3 : (*p == 'w' || *p == 'a') ? 4 : 0;
        locHighest = locComponent > locHighest ? locComponent : locHighest;
      }
    }
    return locHighest;
  }

  // Notes in someUsed the output one line of text writes, if any: blanks
  // trimmed and lowered, the line's first aVarLength characters stand for
  // the variable and an output member follows them.
  void locScanOutputLine(const char* aLine, size_t aLength, size_t aVarLength, int (&someUsed)[NUM_OUTPUT_SLOTS])
  {
    char locCopy[512];
    KC_ASSERT(aLength < 512);
    const size_t locCopyLen = aLength < sizeof(locCopy) - 1 ? aLength : sizeof(locCopy) - 1;
    memcpy(locCopy, aLine, locCopyLen);
    locCopy[locCopyLen] = 0;
    char* locStart = locCopy;
    while (*locStart && isspace((unsigned char)*locStart))
      ++locStart;
    size_t locTrimLen = strlen(locStart);
    while (locTrimLen > 0 && isspace((unsigned char)locStart[locTrimLen - 1]))
      locStart[--locTrimLen] = 0;
    for (char* p = locStart; *p; ++p)
      *p = char(tolower((unsigned char)*p));
    if (locTrimLen <= aVarLength)
      return;
    const char* locRest = locStart + aVarLength;
    char locCapture[512] = {};
    // Slot 0 is the position, 1 the fog, 2-3 the colours and 4-11 the texture coordinates. After
    // lowering, "vsout.ot3.xy = ..." gives slot 7 with the capture ".xy ", hence width 2.
    int locSlot = -1;
    int locNumber = 0;
    if (strncmp(locRest, ".opos", 5) == 0)
    {
      locSlot = 0;
      sscanf(locRest, ".opos%511[^=]", locCapture);
    }
    else if (strncmp(locRest, ".ofog", 5) == 0)
      locSlot = 1;
    else if (sscanf(locRest, ".od%d", &locNumber) == 1 && locNumber >= 0 && locNumber < 2)
    {
      locSlot = 2 + locNumber;
      sscanf(locRest, ".od%*d%511[^=]", locCapture);
    }
    else if (sscanf(locRest, ".ot%d", &locNumber) == 1 && locNumber >= 0 && locNumber < 8)
    {
      locSlot = 4 + locNumber;
      sscanf(locRest, ".ot%*d%511[^=]", locCapture);
    }
    // Fog is a scalar, so its mask is not read.
    if (locSlot == 1)
      someUsed[1] = someUsed[1] > 1 ? someUsed[1] : 1;
    else if (locSlot >= 0)
    {
      const int locHighest = locHighestComponent(locCapture);
      // Keeps the widest use over all lines: writes to .xy and later to .z of one output declare
      // three components.
      someUsed[locSlot] = locHighest > someUsed[locSlot] ? locHighest : someUsed[locSlot];
    }
  }

  // The structure declaring the used outputs, into aStruct; returns its length.
  size_t locWriteOutputStruct(const int (&someUsed)[NUM_OUTPUT_SLOTS], const char* aStructName, char (&aStruct)[2048])
  {
    size_t locPos = 0;
    auto locAdd = [&](const char* aPiece) {
      const size_t locLen = strlen(aPiece);
      // A piece that does not fit is skipped whole. Twelve short member lines and a name line of
      // at most 127 characters stay well below 2048.
      if (locPos + locLen < sizeof(aStruct))
      {
        memcpy(aStruct + locPos, aPiece, locLen + 1);
        locPos += locLen;
      }
    };
    char locLineText[128];
    snprintf(locLineText, sizeof(locLineText), "struct %s\n", aStructName);
    locAdd(locLineText);
    locAdd("{ \n");
    for (int i = 0; i < NUM_OUTPUT_SLOTS; ++i)
    {
      // Unwritten outputs are left out, and the others appear in slot order whatever their order
      // in the text.
      if (!someUsed[i])
        continue;
      const char* locType = (i == 2 || i == 3) ? "half" : "float";
      if (someUsed[i] > 1)
        snprintf(locLineText, sizeof(locLineText), "\t%s%d ", locType, someUsed[i]);
      else
        snprintf(locLineText, sizeof(locLineText), "\t%s ", locType);
      locAdd(locLineText);
      if (i == 0)
        locAdd("oPos : POSITION; \n");
      else if (i == 1)
        locAdd("oFog : FOG; \n");
      else if (i < 4)
      {
        snprintf(locLineText, sizeof(locLineText), " oD%d : COLOR%d; \n", i - 2, i - 2);
        locAdd(locLineText);
      }
      else
      {
        snprintf(locLineText, sizeof(locLineText), "oT%d : TEXCOORD%d; \n", i - 4, i - 4);
        locAdd(locLineText);
      }
    }
    locAdd("};\n");
    return locPos;
  }
}

void KR_D3DVS_NormalMeshGen::BuildOutputStruct(char* aText, size_t aCapacity, const char* aStructName,
                                               const char* aVarName)
{
  int locUsed[NUM_OUTPUT_SLOTS] = {};
  // Only the length of the variable name is used; the name itself is not compared.
  const size_t locVarLength = strlen(aVarName);
  const char* locLine = aText;
  while (*locLine)
  {
    size_t locLen = strcspn(locLine, "\n\r");
    if (locLen >= locVarLength)
      locScanOutputLine(locLine, locLen, locVarLength, locUsed);
    locLine += locLen;
    while (*locLine == '\n' || *locLine == '\r')
      ++locLine;
  }

  char locStruct[2048];
  const size_t locPos = locWriteOutputStruct(locUsed, aStructName, locStruct);
  const size_t locTextLen = strlen(aText);
  // Equality fails as well, since the terminator needs a byte: 100 characters plus a structure of
  // 60 need a capacity of 161. On failure the text stays unchanged, without a structure.
  if (locTextLen + locPos >= aCapacity)
  {
    KC_ERROR("Cannot add the output structure to a vertex shader of %d characters: the text buffer is full",
             int(locTextLen));
    return;
  }
  // The ranges overlap, hence memmove, and the extra byte carries the terminator along. myLength
  // is not adjusted, so an Append to this same buffer afterwards would overwrite the moved text.
  memmove(aText + locPos, aText, locTextLen + 1);
  memcpy(aText, locStruct, locPos);
}
