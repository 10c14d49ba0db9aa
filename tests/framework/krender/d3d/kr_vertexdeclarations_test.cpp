/*
 * Checks how vertex format flags and fixed entry tables become Direct3D 9 and 10 vertex layouts,
 * and how shader source is edited to fit such a layout. The builders fill an array supplied by the
 * caller and report how many elements they wrote; offsets, types and semantics are compared with
 * values worked out by hand. RewriteHLSL and SwizzleColorInputs take a Direct3D 10 layout and
 * change the shader text in place, so the resulting text is compared down to its tabs and spaces.
 */
#include "kr_vertexdeclarations.h"

#include "kr_vertex.h"

#include <gtest/gtest.h>

#include <string>

TEST(VertexDeclarations, D3D9FromAFormat)
{
  // Position, normal, diffuse colour and two UV sets.
  const uint32_t locFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV2;
  KR_D3D9VertexElement locElements[KR_VertexDeclarations::MAX_ELEMENTS];
  int locCount = 0;
  ASSERT_TRUE(KR_VertexDeclarations::BuildD3D9FromFormats(1, &locFormat, true, locElements, &locCount));
  struct Row { int myOffset; int myType; int myUsage; int myIndex; };
  const Row locRows[] = {
    {0, KR_D3D9DECLTYPE_FLOAT3, KR_VERTEXUSAGE_POSITION, 0}, {12, KR_D3D9DECLTYPE_FLOAT3, KR_VERTEXUSAGE_NORMAL, 0},
    {24, KR_D3D9DECLTYPE_D3DCOLOR, KR_VERTEXUSAGE_COLOR, 0}, {28, KR_D3D9DECLTYPE_FLOAT2, KR_VERTEXUSAGE_TEXCOORD, 0},
    {36, KR_D3D9DECLTYPE_FLOAT2, KR_VERTEXUSAGE_TEXCOORD, 1},
  };
  // The count takes in the end marker: five elements and one terminator with stream 0xFF. Each
  // offset is the sum of the sizes before it, so the second UV set is at 12 + 12 + 4 + 8 = 36.
  ASSERT_EQ(locCount, 6);
  for (int i = 0; i < 5; ++i)
  {
    EXPECT_EQ(locElements[i].myStream, 0) << i;
    EXPECT_EQ(locElements[i].myOffset, locRows[i].myOffset) << i;
    EXPECT_EQ(locElements[i].myType, locRows[i].myType) << i;
    EXPECT_EQ(locElements[i].myUsage, locRows[i].myUsage) << i;
    EXPECT_EQ(locElements[i].myUsageIndex, locRows[i].myIndex) << i;
  }
  EXPECT_EQ(locElements[5].myStream, 0xFF);
  EXPECT_EQ(locElements[5].myType, KR_D3D9DECLTYPE_UNUSED);
}

TEST(VertexDeclarations, SecondStreamCountsFromZero)
{
  const uint32_t locFormats[2] = {KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL, KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1};
  KR_D3D10InputElement locElements[KR_VertexDeclarations::MAX_ELEMENTS];
  int locCount = 0;
  ASSERT_TRUE(KR_VertexDeclarations::BuildD3D10FromFormats(2, locFormats, false, locElements, &locCount));
  // A Direct3D 10 layout has no end marker, so two elements from each stream give exactly 4.
  ASSERT_EQ(locCount, 4);
  EXPECT_STREQ(locElements[2].mySemanticName, "COLOR");
  EXPECT_EQ(locElements[2].myInputSlot, 1u);
  // Offsets start again in each stream: the colour is at 0 of slot 1 and the UV set follows its 4
  // bytes, whatever stream 0 holds.
  EXPECT_EQ(locElements[2].myByteOffset, 0u);
  EXPECT_EQ(locElements[2].myFormat, uint32_t(KR_DXGI_R8G8B8A8_UNORM));
  EXPECT_STREQ(locElements[3].mySemanticName, "TEXCOORD");
  EXPECT_EQ(locElements[3].myByteOffset, 4u);
}

TEST(VertexDeclarations, PackedLayoutsOfTheStandardShader)
{
  EXPECT_EQ(KR_VertexDeclarations::GetEntryVertexSize(KR_VertexDeclarations::ourPacked2), 32);
  EXPECT_EQ(KR_VertexDeclarations::GetEntryVertexSize(KR_VertexDeclarations::ourPacked2Color), 36);
  EXPECT_EQ(KR_VertexDeclarations::GetEntryVertexSize(KR_VertexDeclarations::ourSkinned4), 48);
  KR_D3D9VertexElement locD3D9[KR_VertexDeclarations::MAX_ELEMENTS];
  int locCount = 0;
  ASSERT_TRUE(KR_VertexDeclarations::BuildD3D9FromEntries(KR_VertexDeclarations::ourSkinned4, locD3D9, &locCount));
  ASSERT_EQ(locCount, 7);  // six elements and the end marker: (6 + 1) * 8 bytes
  EXPECT_EQ(locD3D9[2].myType, KR_D3D9DECLTYPE_SHORT4);
  EXPECT_EQ(locD3D9[3].myOffset, 36);
  EXPECT_EQ(locD3D9[3].myType, KR_D3D9DECLTYPE_D3DCOLOR);
  KR_D3D10InputElement locD3D10[KR_VertexDeclarations::MAX_ELEMENTS];
  ASSERT_TRUE(KR_VertexDeclarations::BuildD3D10FromEntries(KR_VertexDeclarations::ourPacked2Color, locD3D10, &locCount));
  // Seven real elements here, since no end marker is counted; the last starts at byte 32 of the
  // 36-byte vertex.
  ASSERT_EQ(locCount, 7);
  EXPECT_STREQ(locD3D10[4].mySemanticName, "COLOR");
  EXPECT_EQ(locD3D10[4].myFormat, uint32_t(KR_DXGI_R8G8B8A8_UNORM));  // read as R8G8B8A8, swizzled in the shader
  EXPECT_EQ(locD3D10[6].myByteOffset, 32u);
}

TEST(VertexDeclarations, RegistersMoveUpBy18AndIntegerInputsGetIntegerTypes)
{
  KC_String locText =
    "cbuffer cb0\n{\n\tfloat4 ourScaleAndFog1 : packoffset(c1);\n\tfloat4x4 ourWorld : register(c4);\n"
    "\tfloat4 keep;\n};\nstruct VSINPUT\n{\n\tfloat4 myPos : POSITION;\n\tfloat2 myUV : TEXCOORD1;\n"
    "\tfloat4 myColor : COLOR0;\n};\nfloat4 main(VSINPUT In) : POSITION { return In.myPos; }\n";
  const KR_D3D10InputElement locLayout[] = {
    {"POSITION", 0, KR_DXGI_R16G16B16A16_SINT, 0, 0},
    {"TEXCOORD", 1, KR_DXGI_R16G16_SINT, 0, 8},
    {"COLOR", 0, KR_DXGI_R8G8B8A8_UNORM, 0, 12},
  };
  ASSERT_TRUE(KR_VertexDeclarations::RewriteHLSL(locText, locLayout, 3));
  const std::string locOut = static_cast<const char*>(locText);
  // 18 is added to each register number, c1 to c19 and c4 to c22, because the device state keeps
  // vertex register 0 in row 18 of its constants. Moved lines lose their tab; the line without a
  // register stays as it was.
  EXPECT_NE(locOut.find("{\nfloat4 ourScaleAndFog1 : packoffset(c19);\nfloat4x4 ourWorld : register(c22);\n\tfloat4 keep;"),
            std::string::npos)
    << locOut;
  // The formats in the layout decide the types: SINT turns float4 and float2 into int4 and int2,
  // while the UNORM colour is still read as float4.
  EXPECT_NE(locOut.find("struct VSINPUT\n{\n\tint4 myPos : POSITION; \n\tint2 myUV : TEXCOORD1; \n"
                        "\tfloat4 myColor : COLOR0; \n};\n"),
            std::string::npos)
    << locOut;
  KC_String locNoStruct = "float4 main() : POSITION { return 0; }\n";
  EXPECT_FALSE(KR_VertexDeclarations::RewriteHLSL(locNoStruct, locLayout, 3));
  // The struct is never closed, so the rewrite has to report failure when the text ends.
  KC_String locCut = "struct VSINPUT\n{\n\tfloat4 myPos : POSITION;";
  EXPECT_FALSE(KR_VertexDeclarations::RewriteHLSL(locCut, locLayout, 3));
}

TEST(VertexDeclarations, ColourInputsAreSwizzledAtTheStartOfMain)
{
  // In.colour begins with the same letters as the member col, so only the whole name may be
  // replaced.
  KC_String locText = "struct VSINPUT\n{\n\tfloat4 myPos : POSITION;\n\tfloat4 col : COLOR0;\n};\n"
                      "VSOUTPUT main(VSINPUT In)\n{\n\tVSOUTPUT o;\n\to.c = In.col * In.colour;\n\treturn o;\n}\n";
  const KR_D3D10InputElement locLayout[] = {
    {"POSITION", 0, KR_DXGI_R32G32B32_FLOAT, 0, 0},
    {"COLOR", 0, KR_DXGI_R8G8B8A8_UNORM, 0, 12},
  };
  // The .zyxw swizzle exchanges red and blue once, in a local at the top of main, and later uses
  // of In.col read that local. The struct stays as declared.
  ASSERT_TRUE(KR_VertexDeclarations::SwizzleColorInputs(locText, locLayout, 2));
  EXPECT_STREQ(static_cast<const char*>(locText),
               "struct VSINPUT\n{\n\tfloat4 myPos : POSITION;\n\tfloat4 col : COLOR0;\n};\n"
               "VSOUTPUT main(VSINPUT In)\n{\n\tfloat4 swizzledcol = In.col.zyxw;\n\tVSOUTPUT o;\n"
               "\to.c = swizzledcol * In.colour;\n\treturn o;\n}\n");
}
