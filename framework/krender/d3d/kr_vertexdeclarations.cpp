/*
 * Vertex layouts are described here in two ways, as format flags per stream or as tables of packed
 * entries, and both can be turned into a Direct3D 9 declaration or a Direct3D 10 input layout. The
 * flag path expands each stream into neutral members first; the entry path computes byte offsets
 * while walking the table. The resulting Direct3D 10 elements then drive two edits of vertex
 * shader source, both of which look for "struct VSINPUT": one moves constant registers and sets
 * integer input types, the other restores the channel order of colours. The shader edits find a
 * layout element by semantic name and index, so they need the elements of the layout the shader
 * will be used with.
 */
#include "kr_vertexdeclarations.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "kr_vertex.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// Each entry gives stream, format, usage and usage index, and stream 255 ends the table. Offsets
// are not stored but follow from the order, so moving an entry changes the vertex layout: here
// they are 0, 8, 16, 20, 24 and 28, for a vertex of 32 bytes.
const KR_VertexElementEntry KR_VertexDeclarations::ourPacked2[] = {
  {0, KR_DXGI_R16G16B16A16_SINT, KR_VERTEXUSAGE_POSITION, 0}, {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_BLENDWEIGHT, 0},
  {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_BLENDINDICES, 0},   {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_NORMAL, 0},
  {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 0},       {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 1},
  {255, 0, 0, 0},
};
// The packed layout above with a colour between normal and texture coordinates. The colour sits at
// offset 24, the coordinates move to 28 and 32, and the vertex grows to 36 bytes.
const KR_VertexElementEntry KR_VertexDeclarations::ourPacked2Color[] = {
  {0, KR_DXGI_R16G16B16A16_SINT, KR_VERTEXUSAGE_POSITION, 0}, {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_BLENDWEIGHT, 0},
  {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_BLENDINDICES, 0},   {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_NORMAL, 0},
  {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},       {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 0},
  {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 1},       {255, 0, 0, 0},
};
// Position and four weights are full floats and the bone indices take four shorts: 12 + 16 + 8 + 4
// + 4 + 4 = 48 bytes.
const KR_VertexElementEntry KR_VertexDeclarations::ourSkinned4[] = {
  {0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0},     {0, KR_DXGI_R32G32B32A32_FLOAT, KR_VERTEXUSAGE_BLENDWEIGHT, 0},
  {0, KR_DXGI_R16G16B16A16_SINT, KR_VERTEXUSAGE_BLENDINDICES, 0}, {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_NORMAL, 0},
  {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 0},         {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 1},
  {255, 0, 0, 0},
};

namespace
{
  // Indexed by the KR_VERTEXUSAGE values, so the order has to follow theirs. Direct3D 10 elements
  // store these pointers, which stay valid because the strings are literals.
  const char* locSemantics[] = {"POSITION", "POSITIONT", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "TEXCOORD", "COLOR"};
  // 255 marks the end of an entry table and so cannot serve as a real stream there.
  enum { END_STREAM = 255, NUM_STREAMS = 256 };

  // Size and Direct3D 9 type of an entry format; false for formats outside the table.
  bool locFormatInfo(uint32_t aFormat, int& aSizeOut, int& aTypeOut)
  {
    // Sizes are in bytes and advance the running offsets of the entry builders. An unlisted format
    // reports size 0, so it would leave the offset of the next entry unchanged.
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
    // In bytes from the start of the vertex within its own stream.
    int myOffset;
    int myType;           // Direct3D 9
    uint32_t myFormat;    // Direct3D 10
    uint32_t myUsage;
    uint32_t myIndex;
  };

  // The members of one stream's format in declaration order.
  int locMembers(uint32_t aFormat, bool aUByte4Flag, Member (&anOut)[32])
  {
    // Position comes first at offset 0, and the plain form wins if both position flags are set.
    // The other offsets are asked from KR_Vertex, so the order of the members here does not decide
    // where they lie in memory.
    int n = 0;
    if (aFormat & KR_VERTEXFLAG_XYZ)
      anOut[n++] = {0, KR_D3D9DECLTYPE_FLOAT3, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0};
    else if (aFormat & KR_VERTEXFLAG_XYZRHW)
      anOut[n++] = {0, KR_D3D9DECLTYPE_FLOAT4, KR_DXGI_R32G32B32A32_FLOAT, KR_VERTEXUSAGE_POSITIONT, 0};
    const int locWeights = KR_Vertex::GetNumWeights(aFormat);
    if (locWeights > 0)
    {
      // A single weight is not expected. The float types of Direct3D 9 are numbered from 0 for
      // FLOAT1, which is why the count minus one serves both as type and as table index: 3 weights
      // give 2, FLOAT3.
      KC_ASSERT_TEXT(locWeights > 1, "d > 1");
      static const uint32_t locWeightFormats[] = {KR_DXGI_R32_FLOAT, KR_DXGI_R32G32_FLOAT, KR_DXGI_R32G32B32_FLOAT,
                                                  KR_DXGI_R32G32B32A32_FLOAT};
      anOut[n++] = {KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_WEIGHT1, aFormat), locWeights - 1,
                    locWeightFormats[locWeights - 1], KR_VERTEXUSAGE_BLENDWEIGHT, 0};
    }
    // Both variants take 4 bytes: four unsigned bytes or two shorts. Which one applies is the
    // caller's choice through aUByte4Flag, and the shader input type has to agree with it.
    if (aFormat & KR_VERTEXFLAG_BONEINDICES)
      anOut[n++] = {KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_BONEINDICES, aFormat),
                    aUByte4Flag ? KR_D3D9DECLTYPE_UBYTE4 : KR_D3D9DECLTYPE_SHORT2,
                    aUByte4Flag ? uint32_t(KR_DXGI_R8G8B8A8_UINT) : uint32_t(KR_DXGI_R16G16_SINT),
                    KR_VERTEXUSAGE_BLENDINDICES, 0};
    if (aFormat & KR_VERTEXFLAG_NORMAL)
      anOut[n++] = {KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_NORMAL, aFormat), KR_D3D9DECLTYPE_FLOAT3,
                    KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_NORMAL, 0};
    // D3DCOLOR is stored blue first, while the Direct3D 10 format reads the same bytes as red
    // first. Red and blue therefore arrive exchanged in a Direct3D 10 shader, which
    // SwizzleColorInputs undoes.
    if (aFormat & KR_VERTEXFLAG_DIFFUSE)
      anOut[n++] = {KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, aFormat), KR_D3D9DECLTYPE_D3DCOLOR,
                    KR_DXGI_R8G8B8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0};
    if (aFormat & KR_VERTEXFLAG_TANGENT)
    {
      // Tangent and specular both use COLOR with index 1, so a format with both would hold two
      // elements of the same semantic.
      KC_ASSERT_TEXT((aFormat & KR_VERTEXFLAG_SPECULAR) == 0, "(aVertexFormatList[i] & KR_VERTEXFLAG_SPECULAR)==0");
      anOut[n++] = {KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_TANGENT, aFormat), KR_D3D9DECLTYPE_D3DCOLOR,
                    KR_DXGI_R8G8B8A8_UNORM, KR_VERTEXUSAGE_COLOR, 1};
    }
    // The dimension count is shared by all texture coordinate sets of the stream. As with the
    // weights, the count minus one is the Direct3D 9 type: 2 dimensions give 1, FLOAT2.
    const int locDimensions = KR_Vertex::GetNumUVDimensions(aFormat);
    const uint32_t locUVFormat = locDimensions == 4   ? uint32_t(KR_DXGI_R32G32B32A32_FLOAT)
                                 : locDimensions == 3 ? uint32_t(KR_DXGI_R32G32B32_FLOAT)
                                                      : uint32_t(KR_DXGI_R32G32_FLOAT);
    // The set number is passed in the bits from 6 up, counted from 1: sets 0, 1 and 2 ask for the
    // offsets of 64, 128 and 192.
    for (int g = 0; g < KR_Vertex::GetNumUVs(aFormat); ++g)
      anOut[n++] = {KR_Vertex::GetOffsetOfMember(uint32_t(g + 1) << 6, aFormat), locDimensions - 1, locUVFormat,
                    KR_VERTEXUSAGE_TEXCOORD, uint32_t(g)};
    if (aFormat & KR_VERTEXFLAG_SPECULAR)
      anOut[n++] = {KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_SPECULAR, aFormat), KR_D3D9DECLTYPE_D3DCOLOR,
                    KR_DXGI_R8G8B8A8_UNORM, KR_VERTEXUSAGE_COLOR, 1};
    return n;
  }

  // Direct3D 9 finds the end of a declaration by this element, with stream 0xFF and the unused
  // type. Direct3D 10 takes a count instead, so its builders do not add one.
  const KR_D3D9VertexElement locEndMarker = {0xFF, 0, KR_D3D9DECLTYPE_UNUSED, 0, 0, 0};
}

const char* KR_VertexDeclarations::GetSemanticName(uint32_t aUsage)
{
  // Null for a usage beyond the table.
  return aUsage < sizeof(locSemantics) / sizeof(locSemantics[0]) ? locSemantics[aUsage] : nullptr;
}

// Stream s takes its members from someFormats[s]. anOut needs room for MAX_ELEMENTS, and the count
// returned includes the end marker. On false the count is not set, though anOut may already hold
// elements of earlier streams.
bool KR_VertexDeclarations::BuildD3D9FromFormats(int aStreamCount, const uint32_t* someFormats, bool aUByte4Flag,
                                                 KR_D3D9VertexElement* anOut, int* aCountOut)
{
  int n = 0;
  for (int s = 0; s < aStreamCount; ++s)
  {
    Member locMembers[32];
    const int locCount = ::locMembers(someFormats[s], aUByte4Flag, locMembers);
    // The extra 1 keeps room for the end marker, so the write after the loop stays within
    // MAX_ELEMENTS.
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

// Same walk as for Direct3D 9, but the elements carry semantic names and the Direct3D 10 formats.
// The count is the sole sign of where the layout ends.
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

// Walks the table up to the entry with stream 255, which therefore has to be there. The element
// limit leads to false; an unknown format or usage is met by the assertion instead.
bool KR_VertexDeclarations::BuildD3D9FromEntries(const KR_VertexElementEntry* someEntries,
                                                 KR_D3D9VertexElement* anOut, int* aCountOut)
{
  // One running offset per stream, so entries of different streams may be mixed freely while those
  // of one stream are packed without gaps.
  int locOffsets[NUM_STREAMS] = {};
  int n = 0;
  for (const KR_VertexElementEntry* e = someEntries; e->myStream != END_STREAM; ++e)
  {
    // Counts this element and the end marker. The stream check protects the index into locOffsets.
    if (n + 2 > MAX_ELEMENTS || e->myStream >= NUM_STREAMS)
      return false;
    int locSize, locType;
    const bool locKnown = locFormatInfo(e->myFormat, locSize, locType);
    KC_ASSERT_TEXT(locKnown && e->myUsage <= KR_VERTEXUSAGE_COLOR, "0");
    // A usage outside the table falls back to 0, which keeps the element well formed where the
    // assertion does not stop the program.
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
  int locOffsets[NUM_STREAMS] = {};
  int n = 0;
  for (const KR_VertexElementEntry* e = someEntries; e->myStream != END_STREAM; ++e)
  {
    // No end marker follows, so room for this one element is enough.
    if (n + 1 > MAX_ELEMENTS || e->myStream >= NUM_STREAMS)
      return false;
    int locSize, locType;
    const bool locKnown = locFormatInfo(e->myFormat, locSize, locType);
    KC_ASSERT_TEXT(locKnown && e->myUsage <= KR_VERTEXUSAGE_COLOR, "0");
    // Packed colours and normals switch to the red-first format. It has the same 4 bytes, so the
    // offset still advances by the size of the original format, but the shader has to swap x and z
    // back, see SwizzleColorInputs.
    const uint32_t locFormat = e->myFormat == KR_DXGI_B8G8R8A8_UNORM ? uint32_t(KR_DXGI_R8G8B8A8_UNORM) : e->myFormat;
    anOut[n++] = {locSemantics[e->myUsage <= KR_VERTEXUSAGE_COLOR ? e->myUsage : 0], e->myUsageIndex, locFormat,
                  e->myStream, uint32_t(locOffsets[e->myStream])};
    locOffsets[e->myStream] += locSize;
  }
  *aCountOut = n;
  return true;
}

// Sums stream 0 alone and reads up to the end entry; formats outside the table add nothing. For
// ourPacked2 the result is 8 + 8 + 4 + 4 + 4 + 4 = 32.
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
  // One line of the shader's input structure: "float4 myCol : COLOR0;" is split into "float4",
  // "myCol" and "COLOR0".
  struct InputMember
  {
    KC_String myType;
    KC_String myName;
    KC_String mySemantic;   // without ";"
    bool myHadSemicolon;
  };

  // A text built piece by piece; the room at least doubles, so a long text
  // is never measured or copied once per piece.
  class TextBuilder
  {
  public:
    // aRoom: the length expected; items are moved as bytes when it grows.
    explicit TextBuilder(int aRoom) : myChars(aRoom > 0 ? aRoom : 256, 256, false) {}

    void Add(const char* aText, int aCount)
    {
      if (aCount <= 0)
        return;
      // With 100 characters held and room for 120, adding 50 reserves 2 * 150 + 256 = 556. Growing
      // may move the buffer, so aText must not point into this builder's own characters.
      const int locOld = myChars.Count();
      if (myChars.GetCapacity() < locOld + aCount)
        myChars.Reserve(2 * (locOld + aCount) + 256);
      myChars.SetCount(locOld + aCount);
      memcpy(myChars.GetBuffer() + locOld, aText, size_t(aCount));
    }
    void Add(const char* aText) { Add(aText, int(strlen(aText))); }
    // The characters are not ended by a zero, so the count has to be passed along.
    KC_String GetText() const { return KC_String(myChars.GetBuffer(), myChars.Count()); }

  private:
    KC_GrowingArray<char> myChars;
  };

  // Index of the first aChar at or after aStart in aText of aLength
  // characters, -1 when there is none.
  int locFindChar(const char* aText, int aLength, char aChar, int aStart)
  {
    // A start outside the text gives -1 rather than a search. aLength need not be the real end:
    // locShiftConstantRegisters passes the structure's position to stop there.
    if (aStart < 0 || aStart >= aLength)
      return -1;
    const void* locFound = memchr(aText + aStart, aChar, size_t(aLength - aStart));
    return locFound ? int(static_cast<const char*>(locFound) - aText) : -1;
  }

  // The layout element a member's semantic reads, or null.
  const KR_D3D10InputElement* locElementOf(const InputMember& aMember, const KR_D3D10InputElement* someElements,
                                           int aCount)
  {
    const int locLength = aMember.mySemantic.GetLength();
    // A trailing digit is the semantic index, none means 0: "TEXCOORD1" looks for TEXCOORD with
    // index 1, "COLOR" for index 0. The length test keeps an empty semantic from being indexed at
    // -1.
    const char locLast = locLength == 0 ? 0 : aMember.mySemantic[locLength - 1];
    const uint32_t locIndex = isdigit(static_cast<unsigned char>(locLast)) ? uint32_t(locLast - '0') : 0;
    // The layout's name has to occur in the semantic and the index must be equal; the first such
    // element wins.
    for (int i = 0; i < aCount; ++i)
      if (aMember.mySemantic.Find(someElements[i].mySemanticName) >= 0 &&
          someElements[i].mySemanticIndex == locIndex)
        return &someElements[i];
    return nullptr;
  }

  // Reads the member lines of "struct VSINPUT" after its "{": sets
  // aBodyStart/aBodyEnd to the member lines' range. False when a line break
  // is missing.
  bool locReadMembers(const KC_String& aText, int aStructPos, KC_GrowingArray<InputMember>& someMembers,
                      int& aBodyStart, int& aBodyEnd)
  {
    const char* locData = aText.GetString();
    const int locLength = aText.GetLength();
    // Starts the search at the structure, so braces of earlier declarations are passed over.
    // Members are read from the line after the brace, and anything on the brace's own line is left
    // as it is.
    const int locBrace = locFindChar(locData, locLength, '{', aStructPos);
    if (locBrace < 0)
      return false;
    int locLine = locFindChar(locData, locLength, '\n', locBrace);
    if (locLine < 0)
      return false;
    aBodyStart = ++locLine;
    for (;;)
    {
      const int locEnd = locFindChar(locData, locLength, '\n', locLine);
      if (locEnd < 0)
        return false;
      char locType[101], locName[101], locSemantic[101];
      // sscanf needs text ended by a zero, and the copy also keeps it from running on into the
      // following lines.
      const KC_String locText(locData + locLine, locEnd - locLine);
      // Needs type, name, colon and semantic, with a blank before the colon since the name is read
      // up to the next blank. The first line of another form ends the list, usually the closing
      // brace but also an empty line or a comment.
      if (sscanf(locText.GetString(), " %100s %100s : %100s", locType, locName, locSemantic) != 3)
        break;
      InputMember locMember{locType, locName, locSemantic, false};
      const int locSemicolon = locMember.mySemantic.FindChar(';');
      if (locSemicolon >= 0)
      {
        locMember.mySemantic = locMember.mySemantic.Left(locSemicolon);
        locMember.myHadSemicolon = true;
      }
      someMembers.Add(locMember);
      locLine = locEnd + 1;
    }
    // Start of the first line that is not a member, so text from here on can be copied unchanged.
    aBodyEnd = locLine;
    return true;
  }

  // Index of the last blank or tab, -1 when there is none.
  int locLastBlank(const KC_String& aText)
  {
    // Works with -1 from either search: the larger index is the later character, and two misses
    // stay -1.
    const int locBlank = aText.ReverseFind(' ');
    const int locTab = aText.ReverseFind('\t');
    return locBlank > locTab ? locBlank : locTab;
  }

  // aText with every read of aRead replaced by aReplacement. Whole names
  // only: "in.col" must not match "in.colour".
  KC_String locReplaceReads(const KC_String& aText, const KC_String& aRead, const KC_String& aReplacement)
  {
    const char* locText = aText.GetString();
    const int locReadLength = aRead.GetLength();
    // Unchanged stretches are copied whole: locCopied marks the end of what has been written and p
    // the match being looked at.
    TextBuilder locOut(aText.GetLength() + 256);
    const char* locCopied = locText;
    for (const char* p = strstr(locText, aRead); p; p = strstr(p, aRead))
    {
      const char* locAfter = p + locReadLength;
      // With aRead "in.col", the text "in.colour + in.col;" keeps its first read and has its
      // second replaced. A skipped match stays in the stretch that is copied later, because
      // locCopied does not move.
      if (isalnum(static_cast<unsigned char>(*locAfter)) || *locAfter == '_')
      {
        p = locAfter;
        continue;
      }
      locOut.Add(locCopied, int(p - locCopied));
      locOut.Add(aReplacement);
      locCopied = p = locAfter;
    }
    // The rest after the last replacement, or the whole text when there was none.
    locOut.Add(locCopied);
    return locOut.GetText();
  }
}

namespace
{
  // 1. Constant registers before the input structure (at aStruct) move up
  // by 18.
  KC_String locShiftConstantRegisters(const KC_String& aText, int aStruct)
  {
    // Goes line by line up to aStruct; everything from the structure on is appended as it was.
    const char* locData = aText.GetString();
    const int locLength = aText.GetLength();
    TextBuilder locOut(locLength + 256);
    int locPos = 0;
    while (locPos < aStruct)
    {
      const int locEnd = locFindChar(locData, aStruct, '\n', locPos);
      // The last stretch before the structure may have no line break, and then ends at aStruct.
      const int locLineEnd = locEnd < 0 ? aStruct : locEnd + 1;
      const KC_String locLine(locData + locPos, locLineEnd - locPos);
      char locType[101], locName[101], locTail[8];
      int locRegister = 0;
      const char* locBinding = nullptr;
      // Four conversions must succeed, the last being the ";" right after the ")", so other
      // spellings do not match and are copied unchanged. "float4 myTint : register(c4);" becomes
      // "float4 myTint : register(c22);".
      if (sscanf(locLine.GetString(), "%100s %100s : register(c%d)%1[;]", locType, locName, &locRegister, locTail) == 4)
        locBinding = " : register(c";
      else if (sscanf(locLine.GetString(), "%100s %100s : packoffset(c%d)%1[;]", locType, locName, &locRegister,
                      locTail) == 4)
        locBinding = " : packoffset(c";
      if (locBinding)
      {
        char locNumber[16];
        snprintf(locNumber, sizeof(locNumber), "%d", locRegister + 18);
        // The line is rebuilt from its parts, so indentation and text after the ";" are not
        // carried over.
        locOut.Add(locType);
        locOut.Add(" ");
        locOut.Add(locName);
        locOut.Add(locBinding);
        locOut.Add(locNumber);
        locOut.Add(");\n");
      }
      else
        locOut.Add(locLine.GetString(), locLineEnd - locPos);
      locPos = locLineEnd;
    }
    locOut.Add(locData + aStruct, locLength - aStruct);
    return locOut.GetText();
  }

  // 2. Integer input types: members fed by integer elements take int4,
  // uint4 or int2; false when the structure cannot be read.
  bool locSetIntegerInputTypes(KC_String& aText, const KR_D3D10InputElement* someElements, int aCount)
  {
    // Searched again rather than passed in, because larger register numbers can lengthen the text
    // before the structure: "c4" grows to "c22".
    const int locStruct = aText.Find("struct VSINPUT");
    KC_GrowingArray<InputMember> locMembers(16, 16);
    int locBodyStart = 0, locBodyEnd = 0;
    if (!locReadMembers(aText, locStruct, locMembers, locBodyStart, locBodyEnd))
      return false;
    bool locChanged = false;
    for (InputMember& locMember : locMembers)
    {
      // Direct3D 10 hands integer formats to the shader as integers without converting them to
      // float, so the declared type has to be an integer one too. Members without a layout
      // element, or with another format, keep their type.
      const KR_D3D10InputElement* locElement = locElementOf(locMember, someElements, aCount);
      const char* locType = !locElement                                        ? nullptr
                            : locElement->myFormat == KR_DXGI_R16G16B16A16_SINT ? "int4"
                            : locElement->myFormat == KR_DXGI_R8G8B8A8_UINT     ? "uint4"
                            : locElement->myFormat == KR_DXGI_R16G16_SINT       ? "int2"
                                                                                : nullptr;
      if (locType && !(locMember.myType == locType))
      {
        locMember.myType = locType;
        locChanged = true;
      }
    }
    // Leaves the text untouched when the types already fit, so the member lines are reformatted
    // for a real change alone.
    if (!locChanged)
      return true;
    // Replace the member lines; the lines up to the "{" and from the closing
    // line on stay.
    TextBuilder locRewritten(aText.GetLength() + 256);
    // aText is the source of all the pieces and is replaced after the last of them has been
    // copied.
    locRewritten.Add(aText.GetString(), locBodyStart);
    for (const InputMember& m : locMembers)
    {
      locRewritten.Add("\t");
      locRewritten.Add(m.myType);
      locRewritten.Add(" ");
      locRewritten.Add(m.myName);
      locRewritten.Add(" : ");
      locRewritten.Add(m.mySemantic);
      // The semantics were stored without their semicolon, so it is put back here.
      locRewritten.Add("; \n");
    }
    locRewritten.Add(aText.GetString() + locBodyEnd);
    aText = locRewritten.GetText();
    return true;
  }
}

// Works on a copy, so aText keeps its old content when false is returned. A second run on the same
// text would shift the registers again, c4 to c22 and then to c40, so a shader should pass through
// here once.
bool KR_VertexDeclarations::RewriteHLSL(KC_String& aText, const KR_D3D10InputElement* someElements, int aCount)
{
  const int locStruct = aText.Find("struct VSINPUT");
  if (locStruct < 0)
  {
    KC_ERROR("Couldnt find struct VSINPUT");
    return false;
  }
  KC_String locText = locShiftConstantRegisters(aText, locStruct);
  if (!locSetIntegerInputTypes(locText, someElements, aCount))
    return false;
  aText = locText;
  return true;
}

// Declares a corrected copy of each colour input at the top of main and redirects the reads to it.
// With parameter "in" and member "col" the added line is "float4 swizzledcol = in.col.zyxw;", and
// later "in.col" becomes "swizzledcol". Shaders without colour inputs or a recognisable main
// return true unchanged.
bool KR_VertexDeclarations::SwizzleColorInputs(KC_String& aText, const KR_D3D10InputElement* someElements, int aCount)
{
  // aText is read only up to the last line, which replaces it.
  const KC_String& locText = aText;
  const int locStruct = locText.Find("struct VSINPUT");
  if (locStruct < 0)
  {
    KC_ERROR("Couldnt find struct VSINPUT");
    return false;
  }
  KC_GrowingArray<InputMember> locMembers(16, 16);
  int locBodyStart = 0, locBodyEnd = 0;
  if (!locReadMembers(locText, locStruct, locMembers, locBodyStart, locBodyEnd))
    return false;
  KC_GrowingArray<KC_String> locColours(8, 8);
  for (const InputMember& m : locMembers)
  {
    const KR_D3D10InputElement* locElement = locElementOf(m, someElements, aCount);
    // Chosen by format, not by semantic, so packed normals that became red-first in
    // BuildD3D10FromEntries are corrected as well.
    if (locElement && locElement->myFormat == KR_DXGI_R8G8B8A8_UNORM)
      locColours.Add(m.myName);
  }
  int locMain = locText.Find("main(");
  if (locMain < 0)
    locMain = locText.Find("main (");
  if (locMain < 0 || locColours.Count() == 0)
    return true;
  // The parameter's name: between the blank after the type and the ")".
  const int locOpen = locText.FindChar('(', locMain);
  const int locClose = locText.FindChar(')', locOpen);
  if (locClose < 0)
    return true;
  // "VSINPUT in" gives "in". Without a blank the whole text between the parentheses is taken.
  KC_String locParameter = locText.Mid(locOpen + 1, locClose - locOpen - 1);
  const int locBlank = locLastBlank(locParameter);
  if (locBlank >= 0)
    locParameter = locParameter.Mid(locBlank + 1);
  const int locBrace = locText.FindChar('{', locClose);
  // The new declarations go after the line break that follows the brace, so there has to be one.
  const int locBody = locBrace < 0 ? -1 : locText.FindChar('\n', locBrace);
  if (locParameter.IsEmpty() || locBody < 0)
    return true;
  // Limits the replacement to the text after the opening line of main; helper functions above it
  // are not altered.
  KC_String locRest = locText.Mid(locBody + 1);
  TextBuilder locOut(locText.GetLength() + 256);
  locOut.Add(locText.GetString(), locBody + 1);
  for (const KC_String& m : locColours)
  {
    // The reads are replaced in locRest while the declarations go to locOut. Kept apart, the read
    // inside a declaration is not replaced by the variable it is about to define.
    locRest = locReplaceReads(locRest, locParameter + "." + m, KC_String("swizzled") + m);
    locOut.Add("\tfloat4 swizzled");
    locOut.Add(m);
    locOut.Add(" = ");
    locOut.Add(locParameter);
    locOut.Add(".");
    locOut.Add(m);
    // Swaps x and z, red and blue, and leaves green and alpha in place.
    locOut.Add(".zyxw;\n");
  }
  locOut.Add(locRest);
  aText = locOut.GetText();
  return true;
}
