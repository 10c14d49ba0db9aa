#include "kr_vertexdeclarations.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_vertex.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

const KR_VertexElementEntry KR_VertexDeclarations::ourPacked2[] = {
  {0, KR_DXGI_R16G16B16A16_SINT, KR_VERTEXUSAGE_POSITION, 0}, {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_BLENDWEIGHT, 0},
  {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_BLENDINDICES, 0},   {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_NORMAL, 0},
  {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 0},       {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 1},
  {255, 0, 0, 0},
};
const KR_VertexElementEntry KR_VertexDeclarations::ourPacked2Color[] = {
  {0, KR_DXGI_R16G16B16A16_SINT, KR_VERTEXUSAGE_POSITION, 0}, {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_BLENDWEIGHT, 0},
  {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_BLENDINDICES, 0},   {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_NORMAL, 0},
  {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},       {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 0},
  {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 1},       {255, 0, 0, 0},
};
const KR_VertexElementEntry KR_VertexDeclarations::ourSkinned4[] = {
  {0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0},     {0, KR_DXGI_R32G32B32A32_FLOAT, KR_VERTEXUSAGE_BLENDWEIGHT, 0},
  {0, KR_DXGI_R16G16B16A16_SINT, KR_VERTEXUSAGE_BLENDINDICES, 0}, {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_NORMAL, 0},
  {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 0},         {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 1},
  {255, 0, 0, 0},
};

namespace
{
  const char* locSemantics[] = {"POSITION", "POSITIONT", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "TEXCOORD", "COLOR"};
  enum { END_STREAM = 255, NUM_STREAMS = 256 };

  // Size and Direct3D 9 type of an entry format; false for formats outside the table.
  bool locFormatInfo(uint32_t aFormat, int& aSizeOut, int& aTypeOut)
  {
    switch (aFormat)
    {
      case KR_DXGI_R32G32B32A32_FLOAT: aSizeOut = 16, aTypeOut = KR_D3D9DECLTYPE_FLOAT4; return true;
      case KR_DXGI_R32G32B32_FLOAT: aSizeOut = 12, aTypeOut = KR_D3D9DECLTYPE_FLOAT3; return true;
      case KR_DXGI_R16G16B16A16_SINT: aSizeOut = 8, aTypeOut = KR_D3D9DECLTYPE_SHORT4; return true;
      case KR_DXGI_R32G32_FLOAT: aSizeOut = 8, aTypeOut = KR_D3D9DECLTYPE_FLOAT2; return true;
      case KR_DXGI_R8G8B8A8_UINT: aSizeOut = 4, aTypeOut = KR_D3D9DECLTYPE_UBYTE4; return true;
      case KR_DXGI_R16G16_SINT: aSizeOut = 4, aTypeOut = KR_D3D9DECLTYPE_SHORT2; return true;
      case KR_DXGI_B8G8R8A8_UNORM: aSizeOut = 4, aTypeOut = KR_D3D9DECLTYPE_D3DCOLOR; return true;
      default: aSizeOut = 0, aTypeOut = KR_D3D9DECLTYPE_FLOAT1; return false;
    }
  }

  // One member of a vertex format, as both devices see it.
  struct Member
  {
    int myOffset;
    int myType;           // Direct3D 9
    uint32_t myFormat;    // Direct3D 10
    uint32_t myUsage;
    uint32_t myIndex;
  };

  // The members of one stream's format in declaration order.
  int locMembers(uint32_t aFormat, bool aUByte4Flag, Member (&anOut)[32])
  {
    int n = 0;
    if (aFormat & KR_VERTEXFLAG_XYZ)
      anOut[n++] = {0, KR_D3D9DECLTYPE_FLOAT3, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0};
    else if (aFormat & KR_VERTEXFLAG_XYZRHW)
      anOut[n++] = {0, KR_D3D9DECLTYPE_FLOAT4, KR_DXGI_R32G32B32A32_FLOAT, KR_VERTEXUSAGE_POSITIONT, 0};
    const int locWeights = KR_Vertex::GetNumWeights(aFormat);
    if (locWeights > 0)
    {
      KC_ASSERT_TEXT(locWeights > 1, "d > 1");
      static const uint32_t locWeightFormats[] = {KR_DXGI_R32_FLOAT, KR_DXGI_R32G32_FLOAT, KR_DXGI_R32G32B32_FLOAT,
                                                  KR_DXGI_R32G32B32A32_FLOAT};
      anOut[n++] = {KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_WEIGHT1, aFormat), locWeights - 1,
                    locWeightFormats[locWeights - 1], KR_VERTEXUSAGE_BLENDWEIGHT, 0};
    }
    if (aFormat & KR_VERTEXFLAG_BONEINDICES)
      anOut[n++] = {KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_BONEINDICES, aFormat),
                    aUByte4Flag ? KR_D3D9DECLTYPE_UBYTE4 : KR_D3D9DECLTYPE_SHORT2,
                    aUByte4Flag ? uint32_t(KR_DXGI_R8G8B8A8_UINT) : uint32_t(KR_DXGI_R16G16_SINT),
                    KR_VERTEXUSAGE_BLENDINDICES, 0};
    if (aFormat & KR_VERTEXFLAG_NORMAL)
      anOut[n++] = {KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_NORMAL, aFormat), KR_D3D9DECLTYPE_FLOAT3,
                    KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_NORMAL, 0};
    if (aFormat & KR_VERTEXFLAG_DIFFUSE)
      anOut[n++] = {KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, aFormat), KR_D3D9DECLTYPE_D3DCOLOR,
                    KR_DXGI_R8G8B8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0};
    if (aFormat & KR_VERTEXFLAG_TANGENT)
    {
      KC_ASSERT_TEXT((aFormat & KR_VERTEXFLAG_SPECULAR) == 0, "(aVertexFormatList[i] & KR_VERTEXFLAG_SPECULAR)==0");
      anOut[n++] = {KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_TANGENT, aFormat), KR_D3D9DECLTYPE_D3DCOLOR,
                    KR_DXGI_R8G8B8A8_UNORM, KR_VERTEXUSAGE_COLOR, 1};
    }
    const int locDimensions = KR_Vertex::GetNumUVDimensions(aFormat);
    const uint32_t locUVFormat = locDimensions == 4   ? uint32_t(KR_DXGI_R32G32B32A32_FLOAT)
                                 : locDimensions == 3 ? uint32_t(KR_DXGI_R32G32B32_FLOAT)
                                                      : uint32_t(KR_DXGI_R32G32_FLOAT);
    for (int g = 0; g < KR_Vertex::GetNumUVs(aFormat); ++g)
      anOut[n++] = {KR_Vertex::GetOffsetOfMember(uint32_t(g + 1) << 6, aFormat), locDimensions - 1, locUVFormat,
                    KR_VERTEXUSAGE_TEXCOORD, uint32_t(g)};
    if (aFormat & KR_VERTEXFLAG_SPECULAR)
      anOut[n++] = {KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_SPECULAR, aFormat), KR_D3D9DECLTYPE_D3DCOLOR,
                    KR_DXGI_R8G8B8A8_UNORM, KR_VERTEXUSAGE_COLOR, 1};
    return n;
  }

  const KR_D3D9VertexElement locEndMarker = {0xFF, 0, KR_D3D9DECLTYPE_UNUSED, 0, 0, 0};
}

const char* KR_VertexDeclarations::GetSemanticName(uint32_t aUsage)
{
  return aUsage < sizeof(locSemantics) / sizeof(locSemantics[0]) ? locSemantics[aUsage] : nullptr;
}

bool KR_VertexDeclarations::BuildD3D9FromFormats(int aStreamCount, const uint32_t* someFormats, bool aUByte4Flag,
                                                 KR_D3D9VertexElement* anOut, int* aCountOut)
{
  int n = 0;
  for (int s = 0; s < aStreamCount; ++s)
  {
    Member locMembers[32];
    const int locCount = ::locMembers(someFormats[s], aUByte4Flag, locMembers);
    if (n + locCount + 1 > MAX_ELEMENTS)
      return false;
    for (int m = 0; m < locCount; ++m)
      anOut[n++] = {uint16_t(s), uint16_t(locMembers[m].myOffset), uint8_t(locMembers[m].myType), 0,
                    uint8_t(locMembers[m].myUsage), uint8_t(locMembers[m].myIndex)};
  }
  anOut[n++] = locEndMarker;
  *aCountOut = n;
  return true;
}

bool KR_VertexDeclarations::BuildD3D10FromFormats(int aStreamCount, const uint32_t* someFormats, bool aUByte4Flag,
                                                  KR_D3D10InputElement* anOut, int* aCountOut)
{
  int n = 0;
  for (int s = 0; s < aStreamCount; ++s)
  {
    Member locMembers[32];
    const int locCount = ::locMembers(someFormats[s], aUByte4Flag, locMembers);
    if (n + locCount > MAX_ELEMENTS)
      return false;
    for (int m = 0; m < locCount; ++m)
    {
      // Direct3D 10 knows no pre-transformed position: both are POSITION.
      const uint32_t locUsage = locMembers[m].myUsage == KR_VERTEXUSAGE_POSITIONT ? uint32_t(KR_VERTEXUSAGE_POSITION)
                                                                                  : locMembers[m].myUsage;
      anOut[n++] = {locSemantics[locUsage], locMembers[m].myIndex, locMembers[m].myFormat, uint32_t(s),
                    uint32_t(locMembers[m].myOffset)};
    }
  }
  *aCountOut = n;
  return true;
}

bool KR_VertexDeclarations::BuildD3D9FromEntries(const KR_VertexElementEntry* someEntries,
                                                 KR_D3D9VertexElement* anOut, int* aCountOut)
{
  std::vector<int> locOffsets(NUM_STREAMS, 0);
  int n = 0;
  for (const KR_VertexElementEntry* e = someEntries; e->myStream != END_STREAM; ++e)
  {
    if (n + 2 > MAX_ELEMENTS || e->myStream >= NUM_STREAMS)
      return false;
    int locSize, locType;
    const bool locKnown = locFormatInfo(e->myFormat, locSize, locType);
    KC_ASSERT_TEXT(locKnown && e->myUsage <= KR_VERTEXUSAGE_COLOR, "0");
    anOut[n++] = {uint16_t(e->myStream), uint16_t(locOffsets[e->myStream]), uint8_t(locType), 0,
                  uint8_t(e->myUsage <= KR_VERTEXUSAGE_COLOR ? e->myUsage : 0), uint8_t(e->myUsageIndex)};
    locOffsets[e->myStream] += locSize;
  }
  anOut[n++] = locEndMarker;
  *aCountOut = n;
  return true;
}

bool KR_VertexDeclarations::BuildD3D10FromEntries(const KR_VertexElementEntry* someEntries,
                                                  KR_D3D10InputElement* anOut, int* aCountOut)
{
  std::vector<int> locOffsets(NUM_STREAMS, 0);
  int n = 0;
  for (const KR_VertexElementEntry* e = someEntries; e->myStream != END_STREAM; ++e)
  {
    if (n + 1 > MAX_ELEMENTS || e->myStream >= NUM_STREAMS)
      return false;
    int locSize, locType;
    const bool locKnown = locFormatInfo(e->myFormat, locSize, locType);
    KC_ASSERT_TEXT(locKnown && e->myUsage <= KR_VERTEXUSAGE_COLOR, "0");
    const uint32_t locFormat = e->myFormat == KR_DXGI_B8G8R8A8_UNORM ? uint32_t(KR_DXGI_R8G8B8A8_UNORM) : e->myFormat;
    anOut[n++] = {locSemantics[e->myUsage <= KR_VERTEXUSAGE_COLOR ? e->myUsage : 0], e->myUsageIndex, locFormat,
                  e->myStream, uint32_t(locOffsets[e->myStream])};
    locOffsets[e->myStream] += locSize;
  }
  *aCountOut = n;
  return true;
}

int KR_VertexDeclarations::GetEntryVertexSize(const KR_VertexElementEntry* someEntries)
{
  int locBytes = 0;
  for (const KR_VertexElementEntry* e = someEntries; e->myStream != END_STREAM; ++e)
  {
    int locSize, locType;
    if (e->myStream == 0 && locFormatInfo(e->myFormat, locSize, locType))
      locBytes += locSize;
  }
  return locBytes;
}

// ---- HLSL rewriting ------------------------------------------------------------------------------

namespace
{
  struct InputMember
  {
    std::string myType;
    std::string myName;
    std::string mySemantic;   // without ";"
    bool myHadSemicolon;
  };

  // The layout element a member's semantic reads, or null.
  const KR_D3D10InputElement* locElementOf(const InputMember& aMember, const KR_D3D10InputElement* someElements,
                                           int aCount)
  {
    const char locLast = aMember.mySemantic.empty() ? 0 : aMember.mySemantic.back();
    const uint32_t locIndex = isdigit(static_cast<unsigned char>(locLast)) ? uint32_t(locLast - '0') : 0;
    for (int i = 0; i < aCount; ++i)
      if (aMember.mySemantic.find(someElements[i].mySemanticName) != std::string::npos &&
          someElements[i].mySemanticIndex == locIndex)
        return &someElements[i];
    return nullptr;
  }

  // Reads the member lines of "struct VSINPUT" after its "{": sets
  // aBodyStart/aBodyEnd to the member lines' range. False when a line break
  // is missing.
  bool locReadMembers(const std::string& aText, size_t aStructPos, std::vector<InputMember>& someMembers,
                      size_t& aBodyStart, size_t& aBodyEnd)
  {
    const size_t locBrace = aText.find('{', aStructPos);
    if (locBrace == std::string::npos)
      return false;
    size_t locLine = aText.find('\n', locBrace);
    if (locLine == std::string::npos)
      return false;
    aBodyStart = ++locLine;
    for (;;)
    {
      const size_t locEnd = aText.find('\n', locLine);
      if (locEnd == std::string::npos)
        return false;
      char locType[101], locName[101], locSemantic[101];
      const std::string locText = aText.substr(locLine, locEnd - locLine);
      if (sscanf(locText.c_str(), " %100s %100s : %100s", locType, locName, locSemantic) != 3)
        break;
      InputMember locMember{locType, locName, locSemantic, false};
      const size_t locSemicolon = locMember.mySemantic.find(';');
      if (locSemicolon != std::string::npos)
      {
        locMember.mySemantic.erase(locSemicolon);
        locMember.myHadSemicolon = true;
      }
      someMembers.push_back(locMember);
      locLine = locEnd + 1;
    }
    aBodyEnd = locLine;
    return true;
  }
}

bool KR_VertexDeclarations::RewriteHLSL(KC_String& aText, const KR_D3D10InputElement* someElements, int aCount)
{
  std::string locText = static_cast<const char*>(aText);
  size_t locStruct = locText.find("struct VSINPUT");
  if (locStruct == std::string::npos)
  {
    KC_ERROR("Couldnt find struct VSINPUT");
    return false;
  }
  // 1. Constant registers before the input structure move up by 18.
  std::string locOut;
  size_t locPos = 0;
  while (locPos < locStruct)
  {
    size_t locEnd = locText.find('\n', locPos);
    const size_t locLineEnd = locEnd == std::string::npos || locEnd > locStruct ? locStruct : locEnd + 1;
    const std::string locLine = locText.substr(locPos, locLineEnd - locPos);
    char locType[101], locName[101], locTail[8];
    int locRegister = 0;
    if (sscanf(locLine.c_str(), "%100s %100s : register(c%d)%1[;]", locType, locName, &locRegister, locTail) == 4)
      locOut += std::string(locType) + " " + locName + " : register(c" + std::to_string(locRegister + 18) + ");\n";
    else if (sscanf(locLine.c_str(), "%100s %100s : packoffset(c%d)%1[;]", locType, locName, &locRegister, locTail) == 4)
      locOut += std::string(locType) + " " + locName + " : packoffset(c" + std::to_string(locRegister + 18) + ");\n";
    else
      locOut += locLine;
    locPos = locLineEnd;
  }
  locOut += locText.substr(locStruct);
  locText = locOut;
  // 2. Integer input types.
  locStruct = locText.find("struct VSINPUT");
  std::vector<InputMember> locMembers;
  size_t locBodyStart = 0, locBodyEnd = 0;
  if (!locReadMembers(locText, locStruct, locMembers, locBodyStart, locBodyEnd))
    return false;
  bool locChanged = false;
  for (InputMember& locMember : locMembers)
  {
    const KR_D3D10InputElement* locElement = locElementOf(locMember, someElements, aCount);
    const char* locType = !locElement                                        ? nullptr
                          : locElement->myFormat == KR_DXGI_R16G16B16A16_SINT ? "int4"
                          : locElement->myFormat == KR_DXGI_R8G8B8A8_UINT     ? "uint4"
                          : locElement->myFormat == KR_DXGI_R16G16_SINT       ? "int2"
                                                                              : nullptr;
    if (locType && locMember.myType != locType)
    {
      locMember.myType = locType;
      locChanged = true;
    }
  }
  if (locChanged)
  {
    std::string locBody;
    for (const InputMember& m : locMembers)
      locBody += "\t" + m.myType + " " + m.myName + " : " + m.mySemantic + ";" + " \n";
    // Replace the member lines; the lines up to the "{" and from the closing
    // line on stay.
    locText = locText.substr(0, locBodyStart) + locBody + locText.substr(locBodyEnd);
  }
  aText = locText.c_str();
  return true;
}

bool KR_VertexDeclarations::SwizzleColorInputs(KC_String& aText, const KR_D3D10InputElement* someElements, int aCount)
{
  std::string locText = static_cast<const char*>(aText);
  const size_t locStruct = locText.find("struct VSINPUT");
  if (locStruct == std::string::npos)
  {
    KC_ERROR("Couldnt find struct VSINPUT");
    return false;
  }
  std::vector<InputMember> locMembers;
  size_t locBodyStart = 0, locBodyEnd = 0;
  if (!locReadMembers(locText, locStruct, locMembers, locBodyStart, locBodyEnd))
    return false;
  std::vector<std::string> locColours;
  for (const InputMember& m : locMembers)
  {
    const KR_D3D10InputElement* locElement = locElementOf(m, someElements, aCount);
    if (locElement && locElement->myFormat == KR_DXGI_R8G8B8A8_UNORM)
      locColours.push_back(m.myName);
  }
  size_t locMain = locText.find("main(");
  if (locMain == std::string::npos)
    locMain = locText.find("main (");
  if (locMain == std::string::npos || locColours.empty())
    return true;
  // The parameter's name: between the blank after the type and the ")".
  const size_t locOpen = locText.find('(', locMain);
  const size_t locClose = locText.find(')', locOpen);
  if (locClose == std::string::npos)
    return true;
  std::string locParameter = locText.substr(locOpen + 1, locClose - locOpen - 1);
  const size_t locBlank = locParameter.find_last_of(" \t");
  locParameter = locBlank == std::string::npos ? locParameter : locParameter.substr(locBlank + 1);
  const size_t locBrace = locText.find('{', locClose);
  const size_t locBody = locBrace == std::string::npos ? std::string::npos : locText.find('\n', locBrace);
  if (locParameter.empty() || locBody == std::string::npos)
    return true;
  std::string locHead = locText.substr(0, locBody + 1);
  std::string locRest = locText.substr(locBody + 1);
  std::string locCopies;
  for (const std::string& m : locColours)
  {
    const std::string locRead = locParameter + "." + m;
    for (size_t p = locRest.find(locRead); p != std::string::npos; p = locRest.find(locRead, p))
    {
      // Whole names only: "in.col" must not match "in.colour".
      const size_t locAfter = p + locRead.size();
      if (locAfter < locRest.size() && (isalnum(static_cast<unsigned char>(locRest[locAfter])) || locRest[locAfter] == '_'))
      {
        p = locAfter;
        continue;
      }
      locRest.replace(p, locRead.size(), "swizzled" + m);
      p += 8 + m.size();
    }
    locCopies += "\tfloat4 swizzled" + m + " = " + locParameter + "." + m + ".zyxw;\n";
  }
  aText = (locHead + locCopies + locRest).c_str();
  return true;
}
