// How vertex data is laid out for the devices: Direct3D 9 declaration
// elements and Direct3D 10 input-layout elements, built from the engine's
// vertex-format words or from compact entry tables (with the three packed
// layouts of the standard shader), and the rewriting that lets HLSL written
// for Direct3D 9 registers compile for Direct3D 10 (registers from c18 on,
// integer input types, colour swizzles). Device objects are the back ends'.
#pragma once

#include "kc_string.h"

#include <cstdint>

// One row of an element table; a stream of 255 ends the table.
struct KR_VertexElementEntry
{
  uint32_t myStream;
  uint32_t myFormat;      // DXGI format number
  uint32_t myUsage;       // KR_VERTEXUSAGE_*
  uint32_t myUsageIndex;
};

enum KR_VertexUsage
{
  KR_VERTEXUSAGE_POSITION = 0,
  KR_VERTEXUSAGE_POSITIONT = 1,
  KR_VERTEXUSAGE_BLENDWEIGHT = 2,
  KR_VERTEXUSAGE_BLENDINDICES = 3,
  KR_VERTEXUSAGE_NORMAL = 4,
  KR_VERTEXUSAGE_TEXCOORD = 5,
  KR_VERTEXUSAGE_COLOR = 6,
};

// DXGI formats the tables use.
enum
{
  KR_DXGI_R32G32B32A32_FLOAT = 2,
  KR_DXGI_R32G32B32_FLOAT = 6,
  KR_DXGI_R16G16B16A16_SINT = 14,
  KR_DXGI_R32G32_FLOAT = 16,
  KR_DXGI_R8G8B8A8_UNORM = 28,
  KR_DXGI_R8G8B8A8_UINT = 30,
  KR_DXGI_R16G16_SINT = 38,
  KR_DXGI_R32_FLOAT = 41,
  KR_DXGI_B8G8R8A8_UNORM = 87,
};

// Direct3D 9 declaration types.
enum KR_D3D9DeclType
{
  KR_D3D9DECLTYPE_FLOAT1 = 0,
  KR_D3D9DECLTYPE_FLOAT2 = 1,
  KR_D3D9DECLTYPE_FLOAT3 = 2,
  KR_D3D9DECLTYPE_FLOAT4 = 3,
  KR_D3D9DECLTYPE_D3DCOLOR = 4,
  KR_D3D9DECLTYPE_UBYTE4 = 5,
  KR_D3D9DECLTYPE_SHORT2 = 6,
  KR_D3D9DECLTYPE_SHORT4 = 7,
  KR_D3D9DECLTYPE_UNUSED = 17,
};

struct KR_D3D9VertexElement
{
  uint16_t myStream;      // 0xFF in the end marker
  uint16_t myOffset;
  uint8_t myType;
  uint8_t myMethod;
  uint8_t myUsage;
  uint8_t myUsageIndex;
};

struct KR_D3D10InputElement
{
  const char* mySemanticName;
  uint32_t mySemanticIndex;
  uint32_t myFormat;
  uint32_t myInputSlot;
  uint32_t myByteOffset;
};

class KR_VertexDeclarations
{
public:
  enum { MAX_ELEMENTS = 64 };

  // The semantic name of a usage code ("POSITION" ...), null for others.
  static const char* GetSemanticName(uint32_t aUsage);

  // Elements of aStreamCount streams of the given formats, ended by the end
  // marker; false when they do not fit anOut (MAX_ELEMENTS). aUByte4Flag: the
  // device reads UBYTE4 (bone indices), else SHORT2.
  static bool BuildD3D9FromFormats(int aStreamCount, const uint32_t* someFormats, bool aUByte4Flag,
                                   KR_D3D9VertexElement* anOut, int* aCountOut);
  // From an entry table: the elements and the end marker; the byte size of
  // the declaration is (elements + 1) * 8.
  static bool BuildD3D9FromEntries(const KR_VertexElementEntry* someEntries, KR_D3D9VertexElement* anOut,
                                   int* aCountOut);
  static bool BuildD3D10FromFormats(int aStreamCount, const uint32_t* someFormats, bool aUByte4Flag,
                                    KR_D3D10InputElement* anOut, int* aCountOut);
  static bool BuildD3D10FromEntries(const KR_VertexElementEntry* someEntries, KR_D3D10InputElement* anOut,
                                    int* aCountOut);

  // The packed layouts of the standard shader (entry tables ended by 255).
  static const KR_VertexElementEntry ourPacked2[];
  static const KR_VertexElementEntry ourPacked2Color[];
  static const KR_VertexElementEntry ourSkinned4[];
  // Bytes of one vertex of stream 0 of a table.
  static int GetEntryVertexSize(const KR_VertexElementEntry* someEntries);

  // Register shift (c<n> -> c<n + 18> for register and packoffset lines
  // before "struct VSINPUT") and integer input types for the layout; false
  // without "struct VSINPUT" or with a member list cut short.
  static bool RewriteHLSL(KC_String& aText, const KR_D3D10InputElement* someElements, int aCount);
  // Colour inputs read as R8G8B8A8_UNORM get "swizzled<m> = <param>.<m>.zyxw"
  // copies at the start of main, and the body reads those.
  static bool SwizzleColorInputs(KC_String& aText, const KR_D3D10InputElement* someElements, int aCount);
};
