/*
 * Tests how surface files are read, from preprocessing and text insertion through light-type
 * filtering to the parsed passes and generated shader code. Most tests write a file and load it
 * with GetSurface; others call single steps on a detached surface, so that a rule can be tried
 * without a whole file. Results also depend on the levels set with SetLevels, on the render type
 * and on the global defines, so tests choose these before loading and release a surface before
 * loading it again under other conditions. Where glslangValidator is installed, the HLSL of the
 * loaded passes is compiled as well.
 */
#include "kr_surface.h"

#include "kr_surfacetesthelpers.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

namespace
{
  // Every preprocessor form, text blocks inside and outside code, light-type
  // variants, nested passes, sub-passes and every state line.
  const char* const locEverything = R"(VERSION 2
SUPPORTEDDEFINES
{
Shiny
MATTE
}
DEFAULTTEXTURES
{
texture surfaces/test/base
bumpmap surfaces/test/normal noanimloop
cubemap surfaces/test/sky norepeat useonveryhigh
TEXTURE $LIGHTTEXTURE USEONVERYHIGH
}
SURFACESETTINGS
{
sort
USESRANDOMTEXTURES
unknownsetting
}
DefineText SHADING
{
float4 Shade(float4 aColor)
{
  return aColor * 2;
}
}
DEFINETEXT STATES
{
zwrite = on
}
@ifdef TEXQUAL_HIGH
DEFINETEXT EXTRA
{
colorwrite = (1,1,0,1)
}
@else
DEFINETEXT EXTRA
{
colorwrite = (0,0,0,0)
}
@endif
Config base
{
VERTEXSHADER
{
SHADER = normal_mesh
oD0 = vertexColor
oT0 = uv0
oT1 = tsLightVector
NORMALIZENORMALS
OVERBRIGHT
}
LIGHTCONFIGS
{
DIR PNT PRJ
}
NORMALPASS  // a comment after a pass line
{
blend = srcalpha invsrcalpha
$insertText STATES
$INSERTTEXT NOSUCH
$INSERTTEXT EXTRA
fogcolor = (255,128,0)
textureremap = (0,2)
setconstant[0] = SUN_COLOR * 0.5
setconstant[2] = WORLDTOCAMERA33
$if(DIR) depthbias = (STANDARD, STANDARD)
$ifnot(PRJ) alphatest = greater 128
@ifdef shiny
setconstant[5] = (1,2,3,4)
@endif
// a line holding only a comment
CODE
{
HLSL(ps_2_0, main)
$INSERTTEXT SHADING
float4 main(float2 aUv : TEXCOORD0) : COLOR
{
  float4 locColor = tex2D(sampler0, aUv) * texCUBE(sampler1, float3(aUv, 1)) * setConstant0;
$if(PNT) locColor *= setConstant2;
  return Shade(locColor);
}
}
}
FADEPASS
{
fadeblend = srcalpha one
PASS0
{
blend = add
CODE
{
ps_2_0
mov r0, v0
}
}
}
AmbienceAndFirstLightPass
{
zwrite = off
depthbias = default
PASS1
{
alphatest = off
CODE
{
HLSL(ps_3_0 , mainSub )
float4 mainSub() : COLOR
{
  return setConstant0;
}
}
}
CODE
{
HLSL
float4 MAIN(float4 aColor : COLOR0) : COLOR
{
  return aColor;
}
}
}
}
)";

  // Every pass of a surface with its variants and sub-passes.
  void locCollect(const KR_SurfacePass* aPass, std::vector<const KR_SurfacePass*>& anOut)
  {
    // The light-type slots and the surface's pass pointers can be null, so the check is made here
    // once for every caller and each recursion.
    if (!aPass)
      return;
    anOut.push_back(aPass);
    // A variant is a whole pass with sub-passes of its own, so it is walked like its parent.
    for (const KR_SurfacePass* locVariant : aPass->myLightTypePasses)
      locCollect(locVariant, anOut);
    for (int i = 0; i < aPass->myNumSubPasses; ++i)
      locCollect(aPass->mySubPasses[i], anOut);
  }

  // Lists the passes of a surface once each, in the order normal, fade, custom, with variants and
  // sub-passes after their parent.
  std::vector<const KR_SurfacePass*> locAllPasses(const KR_Surface& aSurface)
  {
    std::vector<const KR_SurfacePass*> locPasses;
    locCollect(aSurface.myNormalPass, locPasses);
    // The fade pointer may be the normal pass itself; collecting it again would count its passes
    // twice.
    if (aSurface.myFadePass != aSurface.myNormalPass)
      locCollect(aSurface.myFadePass, locPasses);
    for (int i = 0; i < aSurface.myCustomPasses.Count(); ++i)
      locCollect(aSurface.myCustomPasses[i], locPasses);
    return locPasses;
  }

  // The shell returns a status other than zero when the program cannot be found, so a missing tool
  // reads as false.
  bool locHaveValidator()
  {
    return system("glslangValidator --version >/dev/null 2>&1") == 0;
  }

  // Every HLSL pass's code must compile as a pixel shader.
  void locValidateHlsl(const KR_Surface& aSurface, const std::string& aFolder, int& aCount)
  {
    for (const KR_SurfacePass* locPass : locAllPasses(aSurface))
    {
      // Assembly passes are left out, as the validator is run in its HLSL mode.
      if (locPass->myShaderType != KR_SurfacePass::KR_SURSHADERTYPE_HLSL)
        continue;
      // The counter belongs to the caller and runs on over several surfaces, so file names don't
      // collide in the shared folder and the final value is the number of shaders compiled.
      const std::string locFile = aFolder + "/pass" + std::to_string(aCount++) + ".hlsl";
      std::ofstream(locFile, std::ios::binary) << locPass->myShaderCode.GetString();
      // Reads the file as HLSL for the pixel stage with the pass's own entry point. The compiled
      // output is thrown away, while messages go to a log that is shown with the code on failure.
      const std::string locCommand = "glslangValidator -D -V -S frag -e '" +
                                     std::string(locPass->myEntryPoint.GetString()) + "' -o /dev/null '" + locFile +
                                     "' > '" + locFile + ".log' 2>&1";
      std::string locLog;
      const int locResult = system(locCommand.c_str());
      std::ifstream locIn(locFile + ".log");
      locLog.assign(std::istreambuf_iterator<char>(locIn), std::istreambuf_iterator<char>());
      EXPECT_EQ(locResult, 0) << aSurface.myName.GetString() << " " << locPass->myName << "\n"
                              << locPass->myShaderCode.GetString() << "\n"
                              << locLog;
    }
  }

  class KR_SurfaceFileTest : public KR_SurfaceTestBase
  {
  };
}

TEST_F(KR_SurfaceFileTest, TheBuiltInSurfaces)
{
  struct Case
  {
    const char* myName;
    int myBlend[2];
    int myAlphaFunc;
    int myAlphaRef;
  };
  // The second name is in lower case and has an extra ending, yet it gives the alpha surface:
  // GetSurface accepts more than the exact names GetBuiltInPath takes. Alpha function 7 lets every
  // pixel through, and 4 is GREATER.
  const Case locCases[] = {
    {"INTERNAL_SOLID", {KR_SurfacePass::BLEND_ONE, KR_SurfacePass::BLEND_ZERO}, 7, 0},
    {"internal_alpha_picture", {KR_SurfacePass::BLEND_SRCALPHA, KR_SurfacePass::BLEND_INVSRCALPHA}, 4, 0},
  };
  ZavTempDir locShaders;
  int locValidated = 0;
  for (const Case& locCase : locCases)
  {
    KR_Surface* locSurface = KR_Surface::GetSurface(locCase.myName, nullptr);
    ASSERT_NE(locSurface, nullptr) << locCase.myName;
    EXPECT_TRUE(KC_StartsWith(locSurface->myName, "INTERNAL_"));
    EXPECT_EQ(locSurface->myNumDefaultTextures, 1u);
    EXPECT_EQ(locSurface->myNumMaxUsedTextures, 1u);
    EXPECT_EQ(locSurface->myWrapMasks[0], 0);
    EXPECT_STREQ(locSurface->myVertexShaderName, "NORMAL_MESH");
    EXPECT_EQ(locSurface->myVertexShaderInputs[0], 26);  // vertexColor
    EXPECT_EQ(locSurface->myVertexShaderInputs[2], 10);  // uv0
    ASSERT_NE(locSurface->myNormalPass, nullptr);
    ASSERT_NE(locSurface->myFadePass, nullptr);
    const KR_SurfacePass& locNormal = *locSurface->myNormalPass;
    EXPECT_EQ(locNormal.mySrcBlend, locCase.myBlend[0]);
    EXPECT_EQ(locNormal.myDstBlend, locCase.myBlend[1]);
    EXPECT_EQ(locNormal.myAlphaFunc, locCase.myAlphaFunc);
    EXPECT_EQ(locNormal.myAlphaRef, locCase.myAlphaRef);
    // The test flag follows from the function: it is off just when the function is 7.
    EXPECT_EQ(locNormal.myAlphaTestFlag, locCase.myAlphaFunc != 7);
    EXPECT_EQ(locNormal.myDepthWrite, KR_SurfacePass::DEPTHWRITE_OFF);
    ASSERT_TRUE(locNormal.HasTextureIndexRemapList());
    ASSERT_EQ(locNormal.myNumTextureIndexRemaps, 1);
    EXPECT_EQ(locNormal.myTextureIndexRemapList[0], 0);
    ASSERT_EQ(locNormal.myConstants.Count(), 1);
    EXPECT_EQ(locNormal.myConstants[0].mySourceKind, KR_SurfaceConstant::KIND_COLOR);
    EXPECT_EQ(locNormal.myShaderType, KR_SurfacePass::KR_SURSHADERTYPE_HLSL);
    EXPECT_EQ(std::string(locNormal.myShaderProfile), "ps_2_0");
    EXPECT_EQ(std::string(locNormal.myEntryPoint), "main");
    EXPECT_EQ(locSurface->myFadePass->mySrcBlend, KR_SurfacePass::BLEND_SRCALPHA);
    // The same object whatever the define set.
    KR_Surface* locAgain = KR_Surface::GetSurface(locCase.myName, "ANY,DEFINES");
    // A built-in surface ignores the define set, so the request adds a reference to the same
    // object instead of making a variant.
    EXPECT_EQ(locAgain, locSurface);
    EXPECT_EQ(locSurface->GetRefCount(), 2);
    if (locHaveValidator())
      locValidateHlsl(*locSurface, locShaders.Path(), locValidated);
    locAgain->Release();
    locSurface->Release();
  }
  if (!locHaveValidator())
    GTEST_SKIP() << "glslangValidator is not installed; the HLSL was not checked";
  // Counts the shaders of both surfaces together; it is reached only when the validator is there,
  // as the skip above returns.
  EXPECT_EQ(locValidated, 4);
}

TEST_F(KR_SurfaceFileTest, EveryPreprocessorFormAndPassState)
{
  WriteFile("surfaces/test/everything.sur", locEverything);
  // Backslashes and mixed case in the path, and "shiny" against the file's "Shiny", must make no
  // difference to what is loaded.
  KR_Surface* s = KR_Surface::GetSurface("Surfaces\\Test\\Everything.sur", "MATTE,shiny");
  ASSERT_NE(s, nullptr) << KR_Error::GetLastError();

  // Supported defines keep their case; settings; the vertex shader.
  ASSERT_EQ(s->mySupportedDefines.Count(), 2);
  EXPECT_EQ(std::string(s->mySupportedDefines[0]), "Shiny");
  EXPECT_TRUE(s->mySortFlag);
  EXPECT_TRUE(s->myUsesRandomTexturesFlag);
  EXPECT_FALSE(s->mySupportsProjectedLightsFlag);
  EXPECT_STREQ(s->myVertexShaderName, "NORMAL_MESH");
  // NORMALIZENORMALS and OVERBRIGHT are single words in the vertex shader block, each setting one
  // bit.
  EXPECT_EQ(s->myVertexShaderFlags, uint32_t(KR_Surface::VSFLAG_NORMALIZENORMALS | KR_Surface::VSFLAG_OVERBRIGHT));
  // Slot 0 is oD0, slot 2 is oT0 and slot 3 is oT1: vertexColor gives 26, uv0 gives 10 and
  // tsLightVector gives 13. Outputs the file doesn't name, such as slot 1, stay 0.
  const int locInputs[10] = {26, 0, 10, 13, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(s->myVertexShaderInputs[i], locInputs[i]) << i;

  // Default textures.
  ASSERT_EQ(s->myNumDefaultTextures, 4u);
  struct Stage
  {
    int myKind;
    const char* myName;
    int mySpecial, myWrap, myLoop, myUseDefault;
  };
  // A wrap mask of 7 is the default and norepeat makes it 0; noanimloop clears the loop value. The
  // last two lines both carry USEONVERYHIGH, but only the sky stage is marked: for $LIGHTTEXTURE,
  // which has a special code and no file of its own, the option has no effect.
  const Stage locStages[] = {
    {0, "SURFACES/TEST/BASE", 0, 7, 1, 0},
    {1, "SURFACES/TEST/NORMAL", 0, 7, 0, 0},
    {2, "SURFACES/TEST/SKY", 0, 0, 1, 1},
    {0, "$LIGHTTEXTURE", 2, 7, 1, 0},
  };
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(s->myDefaultTextures[i].myList.myKind, locStages[i].myKind) << i;
    EXPECT_STREQ(s->myDefaultTextures[i].myList.myTextureNames[0], locStages[i].myName) << i;
    EXPECT_EQ(s->myDefaultTextures[i].mySpecialCode, locStages[i].mySpecial) << i;
    EXPECT_EQ(s->myWrapMasks[i], locStages[i].myWrap) << i;
    EXPECT_EQ(s->myAnimationLoops[i], locStages[i].myLoop) << i;
    EXPECT_EQ(s->myUseDefaultOnThisLevel[i], locStages[i].myUseDefault) << i;
  }
  // The highest stage in the list is 2, so 2 + 1 = 3; the fourth default texture isn't used by a
  // remap list and doesn't count.
  EXPECT_EQ(s->myNumMaxUsedTextures, 3u) << "the remap list 0, 2 reads three stages";

  // The normal pass and its light-type variants.
  const KR_SurfacePass& n = *s->myNormalPass;
  EXPECT_STREQ(n.myName, "NORMALPASS");
  EXPECT_EQ(n.mySrcBlend, KR_SurfacePass::BLEND_SRCALPHA);
  EXPECT_EQ(n.myDstBlend, KR_SurfacePass::BLEND_INVSRCALPHA);
  EXPECT_EQ(n.myDepthWrite, KR_SurfacePass::DEPTHWRITE_ON) << "from the STATES text";
  // The file defines EXTRA in both branches of an @ifdef TEXQUAL_HIGH. Here the first one holds,
  // whose mask (1,1,0,1) is checked next.
  EXPECT_FALSE(n.myColorWriteDefault) << "from the EXTRA text of high texture quality";
  EXPECT_TRUE(n.myColorWrite[0] && n.myColorWrite[1] && !n.myColorWrite[2] && n.myColorWrite[3]);
  EXPECT_TRUE(n.myCustomFogColorFlag);
  // 255, 128 and 0 are FF, 80 and 00, packed with red highest.
  EXPECT_EQ(n.myFogColor, 0xFF8000u);
  ASSERT_EQ(n.myNumTextureIndexRemaps, 2);
  EXPECT_EQ(n.myTextureIndexRemapList[1], 2);
  // The constants come from registers 0, 2 and 5, in file order.
  ASSERT_EQ(n.myConstants.Count(), 3);
  EXPECT_EQ(n.myConstants[0].mySourceKind, KR_SurfaceConstant::KIND_SUN_COLOR);
  // A single factor applies to all four components, so the last one is 0.5 too.
  EXPECT_FLOAT_EQ(n.myConstants[0].myScale[3], 0.5f);
  EXPECT_EQ(n.myConstants[1].mySourceKind, KR_SurfaceConstant::KIND_WORLDTOCAMERA33);
  EXPECT_EQ(n.myConstants[1].myFirstRegister, 2);
  // A 3 by 3 matrix fills registers 2, 3 and 4, which is why the file's next constant starts at 5.
  EXPECT_EQ(n.myConstants[1].myNumRegisters, 3);
  // Without a factor after the source the scale is 1.
  EXPECT_FLOAT_EQ(n.myConstants[1].myScale[0], 1.0f);
  EXPECT_EQ(n.myConstants[2].mySourceKind, KR_SurfaceConstant::KIND_LITERAL) << "the surface's define set holds shiny";
  EXPECT_FLOAT_EQ(n.myConstants[2].myLiteral[3], 4.0f);
  EXPECT_EQ(n.myAlphaFunc, 4) << "$ifnot(PRJ) content is part of the nameless pass";
  EXPECT_EQ(n.myAlphaRef, 128);
  EXPECT_TRUE(n.myDepthBiasDefault) << "$if(DIR) content is not";
  const std::string locCode(n.myShaderCode);
  // The code starts with a comment naming surface and pass, 42 characters plus CR LF. The lines
  // after it end in a bare LF.
  EXPECT_EQ(locCode.substr(0, 44), "// SURFACES/TEST/EVERYTHING.SUR NORMALPASS\r\n");
  // One float4 is declared for each register a constant covers, so c1 is absent. Samplers follow
  // the remap list: sampler1 reads stage 2, the cube map, and is therefore a samplerCUBE. The
  // SHADING text stands where $INSERTTEXT was, and leading blanks are gone from the code.
  EXPECT_NE(locCode.find("float4 setConstant0 : register(c0);\nfloat4 setConstant2 : register(c2);\n"
                         "float4 setConstant3 : register(c3);\nfloat4 setConstant4 : register(c4);\n"
                         "float4 setConstant5 : register(c5);\n"
                         "sampler2D sampler0 : register(s0);\nsamplerCUBE sampler1 : register(s1);\n"
                         "float4 Shade(float4 aColor)\n{\nreturn aColor * 2;\n}\nfloat4 main("),
            std::string::npos)
    << locCode;
  EXPECT_EQ(locCode.find("setConstant2;"), std::string::npos) << "$if(PNT) code is only in the PNT variant";
  EXPECT_EQ(std::string(n.myEntryPoint), "main");

  // The slots are fixed by light type: 0 is DIR, 1 is PNT and 2 is PRJ.
  const KR_SurfacePass* locDir = n.myLightTypePasses[0];
  const KR_SurfacePass* locPnt = n.myLightTypePasses[1];
  const KR_SurfacePass* locPrj = n.myLightTypePasses[2];
  ASSERT_TRUE(locDir && locPnt && locPrj);
  EXPECT_FALSE(locDir->myDepthBiasDefault);
  // STANDARD stands for -0.001 as the bias and for -2 as the slope scale.
  EXPECT_FLOAT_EQ(locDir->myDepthBias, -0.001f);
  EXPECT_FLOAT_EQ(locDir->mySlopeScaledDepthBias, -2.0f);
  // The DIR variant also holds the $ifnot(PRJ) line, since DIR is not PRJ.
  EXPECT_EQ(locDir->myAlphaFunc, 4);
  EXPECT_TRUE(locPnt->myDepthBiasDefault);
  EXPECT_NE(std::string(locPnt->myShaderCode).find("locColor *= setConstant2;"), std::string::npos);
  // With the line left out, function and reference keep their defaults, 7 and 0.
  EXPECT_EQ(locPrj->myAlphaFunc, 7) << "$ifnot(PRJ) content is not part of the PRJ variant";
  EXPECT_EQ(locPrj->myAlphaRef, 0);

  // The fade pass: no $if line of its own, but the light types accumulate;
  // its nested PASS0 block started again from the default blends.
  const KR_SurfacePass& f = *s->myFadePass;
  EXPECT_NE(f.myLightTypePasses[0], nullptr);
  EXPECT_TRUE(f.myHasFadeBlend);
  // "blend = add" stands inside PASS0 but lands on the fade pass itself, as PASS0 is not a
  // sub-pass of its own.
  EXPECT_EQ(f.mySrcBlend, KR_SurfacePass::BLEND_ONE);
  EXPECT_EQ(f.myDstBlend, KR_SurfacePass::BLEND_ONE);
  EXPECT_EQ(f.myFadeSrcBlend, KR_SurfacePass::BLEND_SRCALPHA);
  // The file asked for "srcalpha one" before PASS0. INVSRCALPHA here is the default that PASS0
  // brought back, while the flag for having a fade blend stays set.
  EXPECT_EQ(f.myFadeDstBlend, KR_SurfacePass::BLEND_INVSRCALPHA);
  EXPECT_EQ(f.myShaderType, KR_SurfacePass::KR_SURSHADERTYPE_ASM);
  EXPECT_EQ(std::string(f.myShaderProfile), "ps_2_0");
  // Assembly code gets the header line but no constant or sampler declarations.
  EXPECT_EQ(std::string(f.myShaderCode), "// SURFACES/TEST/EVERYTHING.SUR FADEPASS\r\nps_2_0\nmov r0, v0\n");

  // The custom pass with its sub-pass, found as an ambience pass.
  ASSERT_EQ(s->myCustomPasses.Count(), 1);
  // An index into the custom passes. AmbienceAndFirstLightPass is found under its own name and
  // doesn't count as the plain ambience pass, which stays -1.
  EXPECT_EQ(s->myAmbienceAndFirstLightPass, 0);
  EXPECT_EQ(s->myAmbiencePass, -1);
  EXPECT_EQ(s->GetPassIndex("ambienceandfirstlightpass"), 0);
  const KR_SurfacePass& c = *s->myCustomPasses[0];
  EXPECT_EQ(c.myDepthWrite, KR_SurfacePass::DEPTHWRITE_OFF);
  EXPECT_EQ(std::string(c.myShaderProfile), "PS_2_0") << "a bare HLSL line takes the default profile";
  EXPECT_EQ(std::string(c.myEntryPoint), "MAIN");
  // Unlike PASS0, PASS1 becomes a separate sub-pass with its own state and code.
  ASSERT_EQ(c.myNumSubPasses, 1);
  const KR_SurfacePass& sub = *c.mySubPasses[0];
  EXPECT_STREQ(sub.myName, "PASS1");
  // The file writes "HLSL(ps_3_0 , mainSub )", so the blanks around both words must be cut.
  EXPECT_EQ(std::string(sub.myShaderProfile), "ps_3_0");
  EXPECT_EQ(std::string(sub.myEntryPoint), "mainSub");
  // Without a remap list one sampler per default texture; no constants, so
  // setConstant0 is declared for the code to use.
  EXPECT_NE(std::string(sub.myShaderCode)
              .find("float4 setConstant0 : register(c0);\nsampler2D sampler0 : register(s0);\n"
                    "sampler2D sampler1 : register(s1);\nsamplerCUBE sampler2 : register(s2);\n"
                    "sampler2D sampler3 : register(s3);\n"),
            std::string::npos)
    << sub.myShaderCode.GetString();

  // Every pass was prepared once.
  EXPECT_EQ(Render()->myPreparedPasses.size(), locAllPasses(*s).size());
  if (locHaveValidator())
  {
    ZavTempDir locShaders;
    int locCount = 0;
    locValidateHlsl(*s, locShaders.Path(), locCount);
    // The normal pass, the ambience pass and its PASS1 each come as the nameless pass and three
    // light types, 3 * 4 = 12. The fade pass is assembly and isn't compiled.
    EXPECT_EQ(locCount, 12);
  }

  // Without shiny in the define set the literal constant is gone; with low
  // texture quality the other EXTRA text is used.
  SetLevels(3, 2);
  // An empty define set is another key, so the file is read anew under the levels just set
  // although the first surface is still held.
  KR_Surface* locPlain = KR_Surface::GetSurface("surfaces/test/everything.sur", nullptr);
  ASSERT_NE(locPlain, nullptr);
  EXPECT_NE(locPlain, s);
  // The @ifdef shiny block is dropped, so only the constants at registers 0 and 2 remain.
  EXPECT_EQ(locPlain->myNormalPass->myConstants.Count(), 2);
  EXPECT_FALSE(locPlain->myNormalPass->myColorWrite[0]);
  locPlain->Release();
  s->Release();
}

TEST_F(KR_SurfaceFileTest, ConditionsAgainstGlobalDefinesAndTheDefineSet)
{
  // A detached surface reads no file; it only supplies a name and a define set for the conditions.
  KR_Surface* s = KR_Surface::CreateDetached("TEST", "alpha,Beta");
  struct Case
  {
    const char* myCondition;
    bool myDefined;
  };
  const Case locCases[] = {
    {"TEXQUAL_HIGH", true},   // a global define on high texture quality
    {"texqual_high", false},  // global defines compare exactly
    {"DX9_RENDER", true},
    {"ALPHA", true},          // the define set ignores case
    {"beta", true},
    {"gamma", false},
    {"alpha && beta", true},
    {"alpha && gamma", false},
    {"gamma || BETA", true},
    {"gamma || delta", false},
    {"alpha||beta", false},   // two names without blanks
    {"TEXQUAL_HIGH || gamma", true},
    {"", false},
  };
  for (const Case& locCase : locCases)
    EXPECT_EQ(s->IsDefined(locCase.myCondition), locCase.myDefined) << locCase.myCondition;
  // The same lower-case name was false in the table above, so the added define alone makes it
  // true.
  KR_Surface::AddGlobalDefine("texqual_high");
  EXPECT_TRUE(s->IsDefined("texqual_high"));
  // Adding a define twice keeps a single entry: the first removal succeeds and the second finds
  // nothing.
  KR_Surface::AddGlobalDefine("texqual_high");
  EXPECT_TRUE(KR_Surface::RemoveGlobalDefine("texqual_high"));
  EXPECT_FALSE(KR_Surface::RemoveGlobalDefine("texqual_high"));
  s->Release();
}

TEST_F(KR_SurfaceFileTest, PreprocessorSweeps)
{
  KR_Surface* s = KR_Surface::CreateDetached("TEST", "ON");
  struct Case
  {
    std::vector<std::string> myIn;
    std::vector<std::string> myOut;
    bool myResult;
  };
  // An @endif or @else belongs to the innermost open block, also inside a dropped branch: in the
  // third case the first @endif closes the inner block, so "x" stays hidden and only "e" is left.
  // Keywords are read in any case.
  const Case locCases[] = {
    {{"a", "@ifdef ON", "b", "@else", "c", "@endif", "d"}, {"a", "b", "d"}, true},
    {{"@ifndef ON", "b", "@else", "c", "@endif"}, {"c"}, true},
    {{"@IFDEF off", "b", "@ifdef ON", "x", "@endif", "@endif", "e"}, {"e"}, true},  // nested in a dropped branch
    {{"@ifdef ON", "@ifdef off", "x", "@else", "y", "@endif", "z", "@endif"}, {"y", "z"}, true},  // inner @else
    {{"@ifdef ON && OFF", "x", "@endif", "@ifdef ON || OFF", "y", "@endif"}, {"y"}, true},
    {{"@ifdef ON", "x"}, {}, false},  // no @endif
    {{"@if ON", "x", "@endif"}, {}, false},
  };
  for (const Case& locCase : locCases)
  {
    KR_SurfaceLines locLines(0, 8);
    for (const std::string& locLine : locCase.myIn)
      locLines.Add(KC_String(locLine.c_str()));
    // The lines are changed in place, so the list that went in is compared afterwards.
    EXPECT_EQ(s->Preprocess(locLines), locCase.myResult) << locCase.myIn[0];
    // After a failure the contents of the list carry no promise and aren't compared.
    if (!locCase.myResult)
      continue;
    std::vector<std::string> locOut;
    for (int i = 0; i < locLines.Count(); ++i)
      locOut.push_back(locLines[i].GetString());
    EXPECT_EQ(locOut, locCase.myOut) << locCase.myIn[0];
  }
  s->Release();
}

TEST_F(KR_SurfaceFileTest, LightTypeFilter)
{
  KR_SurfaceLines locBlock(0, 8);
  // Holds both forms of a condition: one that governs the rest of its own line, and one that
  // governs the braces after it.
  for (const char* locLine : {"NORMALPASS", "{", "$IF(DIR) A", "$IFNOT(PRJ) B", "$if(PNT|DIR)", "{", "C", "D", "}",
                              "$ifnot(DIR)", "{", "E", "}", "F", "}"})
    locBlock.Add(KC_String(locLine));
  struct Case
  {
    const char* myType;
    std::vector<std::string> myOut;
  };
  // The markers and the braces of conditional blocks go, while the braces of the pass stay. For
  // PNT, "$IF(DIR) A" goes, B stays, C and D stay because PNT is one of PNT|DIR, and E stays. The
  // empty type matches no $if and passes each $ifnot. Type names ignore case.
  const Case locCases[] = {
    {"dir", {"NORMALPASS", "{", "A", "B", "C", "D", "F", "}"}},
    {"PNT", {"NORMALPASS", "{", "B", "C", "D", "E", "F", "}"}},
    {"PRJ", {"NORMALPASS", "{", "E", "F", "}"}},
    {"", {"NORMALPASS", "{", "B", "E", "F", "}"}},
  };
  for (const Case& locCase : locCases)
  {
    KR_SurfaceLines locOut(0, 8);
    KR_Surface::FilterLightConfig(locBlock, locCase.myType, locOut);
    std::vector<std::string> locLines;
    for (int i = 0; i < locOut.Count(); ++i)
      locLines.push_back(locOut[i].GetString());
    EXPECT_EQ(locLines, locCase.myOut) << locCase.myType;
  }
}

TEST_F(KR_SurfaceFileTest, PassStateLines)
{
  // The cases hold state lines and no CODE block, so the test renderer is told not to ask for one.
  Render()->myRequireCode = false;
  KR_Surface* s = KR_Surface::CreateDetached("TEST", nullptr);
  // One texture kind per default texture, matching the count set on the next line; a file would
  // normally supply both.
  const int locKinds[2] = {0, 2};
  s->myNumDefaultTextures = 2;
  struct Case
  {
    std::vector<std::string> myLines;
    std::function<void(const KR_SurfacePass&)> myCheck;
  };
  // Several cases fix what bad input leaves behind. For "NOSUCH ONE" the result is the default
  // pair 2 and 1, so one unknown word drops the whole line, including its valid second word.
  // "ZWRITE = MAYBE" keeps the earlier ON, and ALPHATEST = OFF resets the function but not the
  // reference. A remap line without stages still counts as a list, though an empty one.
  const Case locCases[] = {
    {{"BLEND = ADD"}, [](const KR_SurfacePass& p) { EXPECT_EQ(p.mySrcBlend, 2); EXPECT_EQ(p.myDstBlend, 2); }},
    {{"BLEND = DSTCOLOR SRCALPHASAT"}, [](const KR_SurfacePass& p) { EXPECT_EQ(p.mySrcBlend, 9); EXPECT_EQ(p.myDstBlend, 11); }},
    {{"BLEND = NOSUCH ONE"}, [](const KR_SurfacePass& p) { EXPECT_EQ(p.mySrcBlend, 2); EXPECT_EQ(p.myDstBlend, 1); }},
    {{"FADEBLEND = ZERO INVDSTALPHA"},
     [](const KR_SurfacePass& p) { EXPECT_TRUE(p.myHasFadeBlend); EXPECT_EQ(p.myFadeSrcBlend, 1); EXPECT_EQ(p.myFadeDstBlend, 8); }},
    {{"ALPHATEST = LESSEQUAL 77"}, [](const KR_SurfacePass& p) { EXPECT_EQ(p.myAlphaFunc, 3); EXPECT_EQ(p.myAlphaRef, 77); }},
    {{"ALPHATEST = NEVER 1", "ALPHATEST = OFF"}, [](const KR_SurfacePass& p) { EXPECT_EQ(p.myAlphaFunc, 7); EXPECT_EQ(p.myAlphaRef, 1); }},
    {{"ZWRITE = ON", "ZWRITE = MAYBE"}, [](const KR_SurfacePass& p) { EXPECT_EQ(p.myDepthWrite, 1); }},
    {{"FOGCOLOR = FF8000"}, [](const KR_SurfacePass& p) { EXPECT_TRUE(p.myCustomFogColorFlag); EXPECT_EQ(p.myFogColor, 0xFF8000u); }},
    {{"FOGCOLOR = (255,128,0)", "FOGCOLOR = DEFAULT"}, [](const KR_SurfacePass& p) { EXPECT_FALSE(p.myCustomFogColorFlag); }},
    {{"TEXTUREREMAP = ()"}, [](const KR_SurfacePass& p) { EXPECT_TRUE(p.HasTextureIndexRemapList()); EXPECT_EQ(p.myNumTextureIndexRemaps, 0); }},
    {{"TEXTUREREMAP"}, [](const KR_SurfacePass& p) { EXPECT_TRUE(p.HasTextureIndexRemapList()); EXPECT_EQ(p.myNumTextureIndexRemaps, 0); }},
    {{"COLORWRITE = (0,1,0,1)"}, [](const KR_SurfacePass& p) {
       EXPECT_FALSE(p.myColorWriteDefault); EXPECT_FALSE(p.myColorWrite[0]); EXPECT_TRUE(p.myColorWrite[3]); }},
    {{"COLORWRITE = (0,1,0,1)", "COLORWRITE = DEFAULT"}, [](const KR_SurfacePass& p) { EXPECT_TRUE(p.myColorWriteDefault); }},
    {{"DEPTHBIAS = ( 0.25 , STANDARD )"}, [](const KR_SurfacePass& p) {
       EXPECT_FALSE(p.myDepthBiasDefault); EXPECT_FLOAT_EQ(p.myDepthBias, 0.25f); EXPECT_FLOAT_EQ(p.mySlopeScaledDepthBias, -2.0f); }},
    {{"SETCONSTANT[3] = PIXELOFFSETTEXTURE9", "SETCONSTANT[4] = CUSTOM15 * (1,2,3,4)", "SETCONSTANT[6] = SIDESPEC_DATA4X3",
      "SETCONSTANT[9] = AMB_COLOR", "SETCONSTANT[10] = PIXELOFFSETTEXTURE10", "SETCONSTANT[-1] = COLOR"},
     [](const KR_SurfacePass& p) {
       // Six lines give five constants: the one with register -1 is dropped.
       ASSERT_EQ(p.myConstants.Count(), 5);
       EXPECT_EQ(p.myConstants[0].mySourceKind, 19);
       EXPECT_EQ(p.myConstants[1].mySourceKind, 37);
       // A list in brackets scales each component by itself, so the third factor is 3.
       EXPECT_FLOAT_EQ(p.myConstants[1].myScale[2], 3.0f);
       EXPECT_EQ(p.myConstants[2].mySourceKind, 21);
       // A 4 by 3 matrix takes registers 6, 7 and 8, and the next line goes on at 9.
       EXPECT_EQ(p.myConstants[2].myNumRegisters, 3);
       EXPECT_EQ(p.myConstants[3].mySourceKind, 3);
       EXPECT_EQ(p.myConstants[4].mySourceKind, 0) << "an unknown source is still added, as COLOR";
     }},
  };
  for (const Case& locCase : locCases)
  {
    KR_SurfaceLines locLines(0, 8);
    locLines.Add(KC_String("NORMALPASS"));
    locLines.Add(KC_String("{"));
    for (const std::string& locLine : locCase.myLines)
      locLines.Add(KC_String(locLine.c_str()));
    locLines.Add(KC_String("}"));
    // A line beyond the pass shows that the parser stops in time. With one state line there are 5
    // lines and the index must end at 3, on the brace before AFTER.
    locLines.Add(KC_String("AFTER"));
    KR_SurfacePass locPass;
    int locIndex = 0;
    ASSERT_TRUE(KR_Surface::ParsePass(locLines, locIndex, locPass, *s, locKinds)) << locCase.myLines[0];
    EXPECT_EQ(locIndex, locLines.Count() - 2) << "the index ends on the closing brace";
    locCase.myCheck(locPass);
  }
  // The count was set by hand with no textures behind it, so it goes back to 0 before the surface
  // is destroyed.
  s->myNumDefaultTextures = 0;
  s->Release();
}

TEST_F(KR_SurfaceFileTest, ConfigurationByPerformanceLevel)
{
  // Each configuration sets another ZWRITE value, so the depth state tells which one was taken.
  WriteFile("surfaces/test/configs.sur",
            "VERSION 2\n"
            "CONFIG PERF_VERYHIGHEND first\n{\nNORMALPASS\n{\nZWRITE = ON\nCODE\n{\nps_2_0\n}\n}\n}\n"
            "CONFIG PERF_HIGHEND second\n{\nNORMALPASS\n{\nZWRITE = OFF\nCODE\n{\nps_2_0\n}\n}\n}\n"
            "CONFIG third\n{\nNORMALPASS\n{\nZWRITE = DEFAULT\nCODE\n{\nps_2_0\n}\n}\n}\n");
  struct Case
  {
    int myLevel;
    int myRenderType;
    int myDepthWrite;
  };
  // The first configuration in file order that the level doesn't exclude wins. Level 3 takes the
  // first, level 2 is refused by PERF_VERYHIGHEND and takes the second, and levels 1 and 0 fall
  // through to the third, which has no condition.
  const Case locCases[] = {
    {3, KR_Render::RENDERTYPE_DEVICELESS, KR_SurfacePass::DEPTHWRITE_ON},
    {2, KR_Render::RENDERTYPE_DEVICELESS, KR_SurfacePass::DEPTHWRITE_OFF},
    {1, KR_Render::RENDERTYPE_DEVICELESS, KR_SurfacePass::DEPTHWRITE_DEFAULT},
    {0, KR_Render::RENDERTYPE_DEVICELESS, KR_SurfacePass::DEPTHWRITE_DEFAULT},
    {0, KR_Render::RENDERTYPE_D3D10, KR_SurfacePass::DEPTHWRITE_OFF},  // Direct3D 10 never excludes PERF_HIGHEND
  };
  for (const Case& locCase : locCases)
  {
    KR_Render::ourRenderType = locCase.myRenderType;
    SetLevels(locCase.myLevel, 0);
    KR_Surface* s = KR_Surface::GetSurface("surfaces/test/configs.sur", nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->myNormalPass->myDepthWrite, locCase.myDepthWrite) << locCase.myLevel;
    EXPECT_EQ(s->myNumMaxUsedTextures, 0u) << "no default textures";
    // Without this release the next round would get the cached surface, chosen for the previous
    // level.
    s->Release();
  }
  // The render type is static, so it is set back for the tests that follow.
  KR_Render::ourRenderType = KR_Render::RENDERTYPE_DEVICELESS;
}

TEST_F(KR_SurfaceFileTest, InsertedTextMustComeBeforeTheConfiguration)
{
  // When the configuration is read, LATE has not been defined yet and NEVER doesn't exist at all;
  // both insert nothing and loading goes on.
  WriteFile("surfaces/test/late.sur",
            "VERSION 2\n"
            "DEFINETEXT EARLY\n{\nZWRITE = OFF\n}\n"
            "CONFIG only\n{\nNORMALPASS\n{\n$INSERTTEXT LATE\n$INSERTTEXT EARLY\n$INSERTTEXT NEVER\nFOGCOLOR = 10\nCODE\n{\nps_2_0\n}\n}\n}\n"
            "DEFINETEXT LATE\n{\nZWRITE = ON\n}\n");
  KR_Surface* s = KR_Surface::GetSurface("surfaces/test/late.sur", nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->myNormalPass->myDepthWrite, KR_SurfacePass::DEPTHWRITE_OFF);
  // A plain fog colour is read as hexadecimal, so "10" is 16.
  EXPECT_EQ(s->myNormalPass->myFogColor, 0x10u) << "the line after a missing text is still read";
  s->Release();
}

TEST_F(KR_SurfaceFileTest, BadFilesFailWithTheirErrorCodes)
{
  // A complete, valid pass, so that most cases below have just the one fault they name.
  const std::string locPass = "NORMALPASS\n{\nCODE\n{\nps_2_0\n}\n}\n";
  struct Case
  {
    const char* myWhat;
    std::string myText;
    int myError;
  };
  std::string locManyTextures = "VERSION 2\nDEFAULTTEXTURES\n{\n";
  // Writes 33 lines, t0 to t32, followed by a valid configuration, so only the number of textures
  // can fail the file.
  for (int i = 0; i < 33; ++i)
    locManyTextures += "TEXTURE t" + std::to_string(i) + "\n";
  locManyTextures += "}\nCONFIG c\n{\n" + locPass + "}\n";
  // Code 6 means that no configuration could be used, either because there is none or because all
  // are excluded; the other faults in the contents give 5. In the remap case the single texture is
  // stage 0, so stage 1 is out of range.
  const Case locCases[] = {
    {"no @endif", "VERSION 2\n@ifdef X\nCONFIG c\n{\n" + locPass + "}\n", 5},
    {"an unknown @if", "VERSION 2\n@ifx X\n@endif\nCONFIG c\n{\n" + locPass + "}\n", 5},
    {"no configuration", "VERSION 2\nNORMALPASS\n{\n}\n", 6},
    {"every configuration excluded", "VERSION 2\nCONFIG PERF_LOWEND_NOT PERF_VERYHIGHEND\n{\n" + locPass + "}\n", 6},
    {"no normal pass", "VERSION 2\nCONFIG c\n{\nFADEPASS\n{\nCODE\n{\nps_2_0\n}\n}\n}\n", 5},
    {"a pass without code", "VERSION 2\nCONFIG c\n{\nNORMALPASS\n{\nZWRITE = ON\n}\n}\n", 5},
    {"a sub-pass without code", "VERSION 2\nCONFIG c\n{\nNORMALPASS\n{\nPASS1\n{\n}\nCODE\n{\nps_2_0\n}\n}\n}\n", 5},
    {"a stage beyond the textures",
     "VERSION 2\nDEFAULTTEXTURES\n{\nTEXTURE a\n}\nCONFIG c\n{\nNORMALPASS\n{\nTEXTUREREMAP = (0,1)\nCODE\n{\nps_2_0\n}\n}\n}\n", 5},
    {"33 default textures", locManyTextures, 5},
    {"version 3", "VERSION 3\nCONFIG c\n{\n" + locPass + "}\n", 5},
    {"no version line", "CONFIG c\n{\n" + locPass + "}\n", 5},
  };
  // At level 2 the PERF_VERYHIGHEND condition excludes the only configuration of its case; at
  // level 3 that condition would not.
  SetLevels(2, 0);
  for (const Case& locCase : locCases)
  {
    WriteFile("surfaces/test/bad.sur", locCase.myText);
    // Clears the last error, so that a code left by the case before cannot pass for this one.
    KR_Error::ResetForTest();
    EXPECT_EQ(KR_Surface::GetSurface("surfaces/test/bad.sur", nullptr), nullptr) << locCase.myWhat;
    EXPECT_EQ(KR_Error::GetLastError(), locCase.myError) << locCase.myWhat;
    // A failed load must not stay in the cache. The same path is used for each case, so a leftover
    // would hide the next text.
    EXPECT_EQ(KR_Surface::GetNumLoaded(), 0) << locCase.myWhat;
  }
  KR_Error::ResetForTest();
  EXPECT_EQ(KR_Surface::GetSurface("surfaces/test/missing.sur", nullptr), nullptr);
  // A file that isn't there gives code 1, apart from the codes for bad contents, and the error
  // text holds the path in its upper-case form.
  EXPECT_EQ(KR_Error::GetLastError(), 1);
  char locInfo[256];
  EXPECT_STREQ(KR_Error::GetInfo(locInfo, sizeof(locInfo)), "SURFACES/TEST/MISSING.SUR");
}

TEST_F(KR_SurfaceFileTest, CommentsAndCaseOfKeywords)
{
  WriteFile("surfaces/test/case.sur",
            "VERSION 2\n"
            "// only a comment\n"
            "config x // trailing words\n{\n"
            "normalpass\n{\n"
            "blend = add // a comment after a state\n"
            "Code\n{\nHLSL(ps_2_0, Entry)\nfloat4 Entry() : COLOR { return float4(1, 1, 1, 1); }\n}\n}\n}\n");
  KR_Surface* s = KR_Surface::GetSurface("surfaces/test/case.sur", nullptr);
  ASSERT_NE(s, nullptr);
  // ADD is read although a comment follows it on the line, and it stands for ONE and ONE.
  EXPECT_EQ(s->myNormalPass->mySrcBlend, KR_SurfacePass::BLEND_ONE);
  EXPECT_EQ(s->myNormalPass->myDstBlend, KR_SurfacePass::BLEND_ONE);
  // Keywords match in any case, but the entry point must keep its spelling because HLSL names
  // depend on case.
  EXPECT_EQ(std::string(s->myNormalPass->myEntryPoint), "Entry");
  EXPECT_NE(std::string(s->myNormalPass->myShaderCode).find("float4 Entry() : COLOR"), std::string::npos)
    << "the code keeps its case";
  s->Release();
}

// A CR LF file edited on a system that ends lines with a bare LF: every such
// line reads as the line it is, in the code as elsewhere; a zero byte is
// refused rather than ending the text early.
TEST_F(KR_SurfaceFileTest, BareLineFeedsInsideACrLfFile)
{
  // The cases refer to these lines by index: 0 is the version, 5 the BLEND line, 8 to 11 the code
  // with its closing brace, 12 the ALPHATEST line and 13 the brace that ends the pass.
  const std::vector<std::string> locLines = {"VERSION 2", "CONFIG c", "{", "NORMALPASS", "{", "BLEND = ADD",
                                             "CODE", "{", "ps_2_0", "mov r0, v0", "mov r1, v1 // the second",
                                             "}", "ALPHATEST = LESSEQUAL 77", "}", "FADEPASS", "{", "CODE", "{",
                                             "ps_2_0", "mov r0, v1", "}", "}", "}"};
  // The same result is expected wherever the bare LF stands: the comment after the second mov
  // goes, and line ends within the code become LF.
  const std::string locExpected = "// SURFACES/TEST/LF.SUR NORMALPASS\r\nps_2_0\nmov r0, v0\nmov r1, v1\n";
  const std::string locFadeExpected = "// SURFACES/TEST/LF.SUR FADEPASS\r\nps_2_0\nmov r0, v1\n";
  struct Case
  {
    const char* myWhat;
    int myBareLine; // the line that ends in a bare LF (-1: none)
  };
  const Case locCases[] = {
    {"every line CR LF", -1},
    {"a code line", 9},
    {"a code line with a comment", 10},
    {"the code's first line", 8},
    {"the code's closing brace", 11},
    {"the version line", 0},
    {"a state line", 5},
    {"the state after the code", 12},
    {"the pass's closing brace", 13},
  };
  SetLevels(2, 0);
  const std::filesystem::path locPath = std::filesystem::path(std::filesystem::current_path()) / "surfaces/test/lf.sur";
  std::filesystem::create_directories(locPath.parent_path());
  for (const Case& c : locCases)
  {
    std::string locText;
    // With 9 as the bare line, "mov r0, v0" ends in LF and the other lines in CR LF; -1 matches no
    // line.
    for (int i = 0; i < int(locLines.size()); ++i)
      locText += locLines[size_t(i)] + (i == c.myBareLine ? "\n" : "\r\n");
    // Binary mode keeps the line ends exactly as built above.
    std::ofstream(locPath, std::ios::binary | std::ios::trunc) << locText;
    KR_Error::ResetForTest();
    KR_Surface* s = KR_Surface::GetSurface("surfaces/test/lf.sur", nullptr);
    ASSERT_NE(s, nullptr) << c.myWhat;
    ASSERT_NE(s->myNormalPass, nullptr) << c.myWhat;
    EXPECT_EQ(std::string(s->myNormalPass->myShaderCode), locExpected) << c.myWhat;
    EXPECT_EQ(s->myNormalPass->mySrcBlend, KR_SurfacePass::BLEND_ONE) << c.myWhat;
    EXPECT_EQ(s->myNormalPass->myDstBlend, KR_SurfacePass::BLEND_ONE) << c.myWhat;
    EXPECT_EQ(std::string(s->myNormalPass->myShaderProfile), "ps_2_0") << c.myWhat;
    // This state follows the code block. It is read only if the parser found the brace that closes
    // the code, and ended neither too early nor too late.
    EXPECT_EQ(s->myNormalPass->myAlphaFunc, 3) << c.myWhat;
    EXPECT_EQ(s->myNormalPass->myAlphaRef, 77) << c.myWhat;
    // A missing fade pass would mean that the end of the normal pass was lost. It is recorded
    // without leaving the test, so the surface is still released.
    if (s->myFadePass)
      EXPECT_EQ(std::string(s->myFadePass->myShaderCode), locFadeExpected) << c.myWhat;
    else
      ADD_FAILURE() << "no fade pass: " << c.myWhat;
    s->Release();
    // The next case writes the same path, so nothing may stay cached or its text would never be
    // read.
    EXPECT_EQ(KR_Surface::GetNumLoaded(), 0) << c.myWhat;
  }

  std::string locZero = "VERSION 2\r\nCONFIG c\r\n{\r\nNORMALPASS\r\n{\r\nCODE\r\n{\r\nps_2_0\r\nmov r0,";
  // Added as a single character, since a string literal holding a zero would be cut off there when
  // appended.
  locZero += '\0';
  locZero += " v0\r\n}\r\n}\r\n}\r\n";
  std::ofstream(locPath, std::ios::binary | std::ios::trunc) << locZero;
  KR_Error::ResetForTest();
  // The zero stands in the middle of a code line in an otherwise complete file, so the refusal can
  // only come from that byte.
  EXPECT_EQ(KR_Surface::GetSurface("surfaces/test/lf.sur", nullptr), nullptr);
  EXPECT_EQ(KR_Error::GetLastError(), 5);
}
