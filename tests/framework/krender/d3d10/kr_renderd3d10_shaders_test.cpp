// The rewrite of the surfaces' Direct3D 9 style pixel shaders into shader
// model 4 text: the expected texts of each case, then every rewritten case
// through the HLSL front end of glslangValidator, and the compile report of a
// broken shader.
#include "kr_renderd3d10.h"

#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_renderlock.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacepass.h"
#include "kr_view.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
  // One rewrite: a source text, the two switches handed to MakePsDX10Clean and the full text it
  // must give. Both loops below run over the same table, so a new entry has to match to the last
  // tab and also be text that glslangValidator accepts.
  struct Case
  {
    // Labels a failure and also becomes the name of the .hlsl file inside a quoted shell argument,
    // so it has to be a plain word without quotes or slashes.
    const char* myName;
    const char* mySource;
    // When set, main returns a PSOut whose second member takes myPosition.w * 0.0001; otherwise it
    // goes on returning a float4.
    bool myDepth;
    // When set, the rewrite adds fogColorRegister at c17, a myFog input after myPosition and a
    // lerp before the return. A fog factor of 1 keeps the shaded colour, 0 gives the pure fog
    // colour.
    bool myFog;
    const char* myExpected;
  };

  // The place of the constant buffer depends on the source. With float4 registers it opens at the
  // first and closes after the last, so the comment between tint and glow ends up inside it;
  // without them a buffer of its own goes before the whole text. alphaRefRegister sits at c16
  // either way, clear of the surface's c0 and c1. A sampler turns into a texture and a sampler
  // that share its number, as s12 gives t12 and s12. myPosition goes first in VSOut, ahead of the
  // members the source declares.
  const Case locCases[] = {
    {"TwoConstantsGoIntoTheBuffer",
     "sampler2D diffuseMap : register(s0);\n"
     "float4 tint : register(c0);\n"
     "// between\n"
     "float4 glow : register(c1);\n"
     "struct VSOut\n{\n\tfloat2 myUV : TEXCOORD0;\n};\n"
     "float4 main(VSOut aVSOut) : COLOR0\n{\n\treturn tex2D(diffuseMap, aVSOut.myUV) * tint + glow;\n}\n",
     false, false,
     "Texture2D texdiffuseMap : register(t0);\nsampler diffuseMap : register(s0);\n"
     "cbuffer cb0\n{\n"
     "float4 alphaRefRegister : packoffset(c16);\n"
     "float4 tint : packoffset(c0);\n"
     "// between\n"
     "float4 glow : packoffset(c1);\n};\n"
     "struct VSOut\n{\n\tfloat4\tmyPosition\t:\tPOSITION;  //inserted by d3d10 MakePsDX10Clean\n"
     "\tfloat2 myUV : TEXCOORD0;\n};\n"
     "float4 main(VSOut aVSOut) : COLOR0\n{\n"
     "\t\tfloat4 finalRet =  texdiffuseMap.Sample(diffuseMap, aVSOut.myUV) * tint + glow;\n"
     "\t#ifndef NO_AUTO_ALPHATEST\n\tclip(finalRet.a - alphaRefRegister.a);\n\t#endif\n"
     "\treturn finalRet;\n}\n"},
    // Mended: the alpha reference goes before the text (in the shared
    // buffer), not after its first character.
    {"WithoutConstantsTheDeclarationComesFirst",
     "struct VSOut\n{\n\tfloat4 myColor : COLOR0;\n};\n"
     "float4 main(VSOut aVSOut) : COLOR0\n{\n\treturn aVSOut.myColor;\n}\n",
     false, false,
     "cbuffer cb0\n{\nfloat4 alphaRefRegister : packoffset(c16);\n};\n"
     "struct VSOut\n{\n\tfloat4\tmyPosition\t:\tPOSITION;  //inserted by d3d10 MakePsDX10Clean\n"
     "\tfloat4 myColor : COLOR0;\n};\n"
     "float4 main(VSOut aVSOut) : COLOR0\n{\n\t\tfloat4 finalRet =  aVSOut.myColor;\n"
     "\t#ifndef NO_AUTO_ALPHATEST\n\tclip(finalRet.a - alphaRefRegister.a);\n\t#endif\n"
     "\treturn finalRet;\n}\n"},
    {"FogInputBlendsTowardsTheFogColour",
     "sampler2D diffuseMap : register(s0);\n"
     "struct VSOut\n{\n\tfloat2 myUV : TEXCOORD0;\n};\n"
     "float4 main(VSOut aVSOut) : COLOR0\n{\n\treturn tex2D(diffuseMap, aVSOut.myUV);\n}\n",
     false, true,
     "cbuffer cb0\n{\nfloat4 alphaRefRegister : packoffset(c16);\nfloat4 fogColorRegister : packoffset(c17);\n};\n"
     "Texture2D texdiffuseMap : register(t0);\nsampler diffuseMap : register(s0);\n"
     "struct VSOut\n{\n\tfloat4\tmyPosition\t:\tPOSITION;  //inserted by d3d10 MakePsDX10Clean\n"
     "\tfloat\tmyFog\t:\tFOG;  //inserted by d3d10 MakePsDX10Clean\n"
     "\tfloat2 myUV : TEXCOORD0;\n};\n"
     "float4 main(VSOut aVSOut) : COLOR0\n{\n"
     "\t\tfloat4 finalRet =  texdiffuseMap.Sample(diffuseMap, aVSOut.myUV);\n"
     "\t#ifndef NO_AUTO_ALPHATEST\n\tclip(finalRet.a - alphaRefRegister.a);\n\t#endif\n"
     "\t#ifndef NO_AUTO_FOG\n"
     "\tfinalRet.rgb = lerp(fogColorRegister.rgb, finalRet.rgb, saturate(aVSOut.myFog));\n\t#endif\n"
     "\treturn finalRet;\n}\n"},
    // Mended: the closing parenthesis is matched, however short the
    // coordinate's name.
    {"ProjectedReadMatchesItsParenthesis",
     "sampler2D shadowMap : register(s1);\n"
     "struct VSOut\n{\n\tfloat4 uv : TEXCOORD0;\n};\n"
     "float4 main(VSOut aVSOut) : COLOR0\n{\n\treturn tex2Dproj(shadowMap, (aVSOut.uv)) * 0.5;\n}\n",
     false, false,
     "cbuffer cb0\n{\nfloat4 alphaRefRegister : packoffset(c16);\n};\n"
     "Texture2D texshadowMap : register(t1);\nsampler shadowMap : register(s1);\n"
     "struct VSOut\n{\n\tfloat4\tmyPosition\t:\tPOSITION;  //inserted by d3d10 MakePsDX10Clean\n"
     "\tfloat4 uv : TEXCOORD0;\n};\n"
     "float4 main(VSOut aVSOut) : COLOR0\n{\n"
     "\t\tfloat4 finalRet =  texshadowMap.Sample(shadowMap, (aVSOut.uv).xy / (aVSOut.uv).w) * 0.5;\n"
     "\t#ifndef NO_AUTO_ALPHATEST\n\tclip(finalRet.a - alphaRefRegister.a);\n\t#endif\n"
     "\treturn finalRet;\n}\n"},
    // Mended: s12 reads texture register 12.
    {"TwoDigitSamplerRegister",
     "sampler2D detail : register(s12);\n"
     "samplerCUBE sky : register(s3);\n"
     "struct VSOut\n{\n\tfloat2 myUV : TEXCOORD0;\n\tfloat3 myDir : TEXCOORD1;\n};\n"
     "float4 main(VSOut aVSOut) : COLOR0\n{\n"
     "\treturn tex2D(detail, aVSOut.myUV) + texCUBE(sky, aVSOut.myDir);\n}\n",
     false, false,
     "cbuffer cb0\n{\nfloat4 alphaRefRegister : packoffset(c16);\n};\n"
     "Texture2D texdetail : register(t12);\nsampler detail : register(s12);\n"
     "TextureCube texsky : register(t3);\nsampler sky : register(s3);\n"
     "struct VSOut\n{\n\tfloat4\tmyPosition\t:\tPOSITION;  //inserted by d3d10 MakePsDX10Clean\n"
     "\tfloat2 myUV : TEXCOORD0;\n\tfloat3 myDir : TEXCOORD1;\n};\n"
     "float4 main(VSOut aVSOut) : COLOR0\n{\n"
     "\t\tfloat4 finalRet =  texdetail.Sample(detail, aVSOut.myUV) + texsky.Sample(sky, aVSOut.myDir);\n"
     "\t#ifndef NO_AUTO_ALPHATEST\n\tclip(finalRet.a - alphaRefRegister.a);\n\t#endif\n"
     "\treturn finalRet;\n}\n"},
    {"DepthOutputWritesASecondTarget",
     "struct VSOut\n{\n\tfloat4 myColor : COLOR0;\n};\n"
     "float4 main(VSOut aVSOut) : COLOR0\n{\n\treturn aVSOut.myColor;\n}\n",
     true, true,
     "cbuffer cb0\n{\nfloat4 alphaRefRegister : packoffset(c16);\nfloat4 fogColorRegister : packoffset(c17);\n};\n"
     "struct PSOut\n{\n\tfloat4 myColor;\n\tfloat4 myDepth;\n};\n"
     "struct VSOut\n{\n\tfloat4\tmyPosition\t:\tPOSITION;  //inserted by d3d10 MakePsDX10Clean\n"
     "\tfloat\tmyFog\t:\tFOG;  //inserted by d3d10 MakePsDX10Clean\n"
     "\tfloat4 myColor : COLOR0;\n};\n"
     "PSOut main(VSOut aVSOut) : COLOR0\n{\n\t\tfloat4 finalRet =  aVSOut.myColor;\n"
     "\t#ifndef NO_AUTO_ALPHATEST\n\tclip(finalRet.a - alphaRefRegister.a);\n\t#endif\n"
     "\t#ifndef NO_AUTO_FOG\n"
     "\tfinalRet.rgb = lerp(fogColorRegister.rgb, finalRet.rgb, saturate(aVSOut.myFog));\n\t#endif\n"
     "\t\tPSOut finalRet2;\n\tfinalRet2.myColor = finalRet;\n"
     "\tfinalRet2.myDepth = aVSOut.myPosition.w * 0.0001\n;\treturn finalRet2;\n}\n"},
  };
}

TEST(MakePsDX10Clean, RewritesTheCasesAsExpected)
{
  for (const Case& c : locCases)
  {
    // The rewrite works in place, so each case starts from a fresh copy of its source.
    KC_String locText = c.mySource;
    KR_RenderD3D10::MakePsDX10Clean(locText, "surfaces/test.sur", c.myDepth, c.myFog);
    // Both sides become std::string so that the contents are compared, not two pointers. EXPECT
    // lets the later cases run after a mismatch.
    EXPECT_EQ(std::string(c.myExpected), std::string(locText.GetString())) << c.myName;
  }
}

// The test above shows only that the rewrite gives the text in the table; here an independent
// parser decides whether that text is HLSL at all.
TEST(MakePsDX10Clean, RewrittenCasesPassTheHlslFrontEnd)
{
  // Starts non-zero, so a probe that never sets it leads to the skip and not to a row of failures.
  int locStatus = -1;
  ZavRunCommand("glslangValidator --version", &locStatus);
  if (locStatus != 0)
    GTEST_SKIP() << "glslangValidator is not installed";
  ZavTempDir locDir;
  for (const Case& c : locCases)
  {
    KC_String locText = c.mySource;
    KR_RenderD3D10::MakePsDX10Clean(locText, "surfaces/test.sur", c.myDepth, c.myFog);
    const std::string locPath = locDir.File(std::string(c.myName) + ".hlsl");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the validator opens it.
    std::ofstream(locPath) << locText.GetString();
    // -D reads the input as HLSL and -V makes SPIR-V, which goes to /dev/null because only the
    // exit status counts. -S frag names the stage, which the .hlsl ending does not tell. 2>&1
    // brings the error stream into the failure message.
    const std::string locOutput =
      ZavRunCommand("glslangValidator -D -V -S frag -o /dev/null -e main '" + locPath + "' 2>&1", &locStatus);
    EXPECT_EQ(0, locStatus) << c.myName << "\n" << locOutput << "\n" << locText.GetString();
  }
}

// The source has neither a VSOut struct nor a return. Both are reported by one call, so the first
// report does not end the rewrite. The text must come back as it went in, without even the
// constant buffer, although fog is asked for.
TEST(MakePsDX10Clean, MissingPiecesAreReportedAndTheRestIsRewritten)
{
  ZavDebugCapture locCapture;
  KC_String locText = "float4 main() : COLOR0 { float4 x = 1; }";
  KR_RenderD3D10::MakePsDX10Clean(locText, "surfaces/broken.sur", false, true);
  EXPECT_EQ(1, locCapture.CountErrors("Couldnt find VSOut struct in shader surfaces/broken.sur"));
  EXPECT_EQ(1, locCapture.CountErrors("Couldnt find return statement in shader surfaces/broken.sur"));
  EXPECT_EQ(std::string("float4 main() : COLOR0 { float4 x = 1; }"), std::string(locText.GetString()));
}

namespace
{
  // A renderer the tests set up by hand. Make stores it in ourInstance, and the tests never delete
  // the pointer they get; they end with KR_Render::Destroy().
  class ShaderRender : public KR_RenderD3D10
  {
  public:
    static ShaderRender* Make()
    {
      // These are statics and keep what an earlier test left, so they are put back before the
      // renderer is constructed. The caller still has to call CreateD3D and then Init.
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      ShaderRender* locRender = new ShaderRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };
}

TEST(RenderD3D10PixelShaders, ABrokenShaderIsReportedAndReplaced)
{
  // The kind has to be chosen before the renderer creates its device; a change after that counts
  // only for the next device made.
  KR_RenderD3D10::SetDeviceKind("record");
  KR_Error::ResetForTest();
  KR_RenderSettings locSettings;
  locSettings.myWidth = 16;
  locSettings.myHeight = 16;
  locSettings.myColorDepth = 32;
  ShaderRender* locRender = ShaderRender::Make();
  ASSERT_TRUE(locRender->CreateD3D(nullptr));
  ASSERT_TRUE(locRender->Init(locSettings));
  {
    ZavDebugCapture locCapture;
    // The struct and the return that the rewrite looks for are both here; it is the undeclared
    // undefinedThing that makes the compile fail.
    const GPU_Handle locShader = locRender->CompilePixelShader(
      "struct VSOut\n{\n\tfloat2 myUV : TEXCOORD0;\n};\n\n"
      "float4 main(VSOut aVSOut) : COLOR0\n{\n\treturn undefinedThing(aVSOut.myUV);\n}\n",
      "surfaces/broken.sur", false, false);
    EXPECT_NE(0u, locShader);
    // The caller owns what it is given.
    KR_RenderD3D::UntrackResource(reinterpret_cast<void*>(uintptr_t(locShader)));
    // Untracking and releasing are two steps: the first takes the handle out of the count checked
    // at the end, the second gives the object back to the device.
    locRender->GetDevice()->Release(locShader);
    const std::vector<std::string> locErrors = locCapture.Errors();
    // The checks in the loop run only for a matching error. Without this flag the test would pass
    // when no such error was reported.
    bool locFound = false;
    for (const std::string& e : locErrors)
      if (e.find("Pixel shader error: surfaces/broken.sur:") != std::string::npos)
      {
        locFound = true;
        EXPECT_NE(std::string::npos, e.find("\nError msg:\n"));
        // Empty lines are not counted.
        EXPECT_NE(std::string::npos, e.find(" 1: cbuffer cb0\n"));
        EXPECT_NE(std::string::npos, e.find(" 8: \tfloat2 myUV : TEXCOORD0;\n"));
        EXPECT_NE(std::string::npos, e.find("10: float4 main(VSOut aVSOut) : COLOR0\n"));
      }
    EXPECT_TRUE(locFound);
    // The error code is set even though a handle came back, so a non-zero handle does not prove
    // that the given source compiled.
    EXPECT_EQ(int(KR_Error::DEVICE_TEXTURE_FAILED), KR_Error::GetLastError());
  }
  KR_Render::Destroy();
  // The count is static and can still be read once the renderer is gone; a value above 0 means a
  // resource was left behind.
  EXPECT_EQ(0, KR_RenderD3D::GetTrackedResourceCount());
}

TEST(RenderD3D10PixelShaders, SurfacePassSetsAlphaTestMaskBlendAndBias)
{
  KR_RenderD3D10::SetDeviceKind("record");
  KR_RenderSettings locSettings;
  locSettings.myWidth = 16;
  locSettings.myHeight = 16;
  locSettings.myColorDepth = 32;
  ShaderRender* locRender = ShaderRender::Make();
  ASSERT_TRUE(locRender->CreateD3D(nullptr));
  ASSERT_TRUE(locRender->Init(locSettings));
  KR_SurfacePass locPass;
  locPass.myShaderType = KR_SurfacePass::KR_SURSHADERTYPE_HLSL;
  locPass.myShaderCode = "sampler2D diffuseMap : register(s0);\nstruct VSOut\n{\n\tfloat2 myUV : TEXCOORD0;\n};\n"
                         "float4 main(VSOut aVSOut) : COLOR0\n{\n\treturn tex2D(diffuseMap, aVSOut.myUV);\n}\n";
  locPass.myColorWriteDefault = false;
  // Direct3D 10 does not take colour factors in the alpha half of a blend, so these two must show
  // up there as their alpha counterparts, which the checks below look for.
  locPass.mySrcBlend = KR_SurfacePass::BLEND_SRCCOLOR;
  locPass.myDstBlend = KR_SurfacePass::BLEND_INVSRCCOLOR;
  locPass.myDepthBiasDefault = false;
  // A float here but an integer in the Direct3D 10 rasterizer state: -0.001 times 2 to the 24th is
  // about -16777.2, and cutting off the fraction gives the -16777 checked below.
  locPass.myDepthBias = -0.001f;
  locPass.mySlopeScaledDepthBias = 2.0f;
  // Preparing hangs the compiled shader on myRenderSpecificData, where the check below finds the
  // one that ApplySurfacePass has bound, so it has to come first.
  ASSERT_TRUE(locRender->PrepareSurfacePass(&locPass));
  ASSERT_NE(nullptr, locPass.myRenderSpecificData);
  // A reference, so the checks after each ApplySurfacePass see the new state without fetching it
  // again.
  KR_D3D10DeviceState& d = KR_RenderD3D10::GetDeviceState();
  {
    KR_RenderLock locLock;
    // "Always" never clips.
    locRender->ApplySurfacePass(nullptr, locPass, 255, 0.0f);
    // Row 16 is c16 and column 3 its alpha, the alphaRefRegister.a of the rewritten shader. clip
    // drops a pixel when its argument is below zero; with -1 even an alpha of 0 gives 0 + 1 = 1
    // and stays.
    EXPECT_EQ(-1.0f, d.myConstants[16][3]);
    EXPECT_EQ(static_cast<KR_D3D10PassShaders*>(locPass.myRenderSpecificData)->myPixelShader, d.myPixelShader);
    // 7 is red 1 + green 2 + blue 4; alpha, 8, stays off.
    EXPECT_EQ(7, d.myBlendDesc.myWriteMask[0]);
    EXPECT_TRUE(d.myBlendDesc.myBlendEnable[0]);
    EXPECT_EQ(uint32_t(GPU_BLEND_SRC_ALPHA), d.myBlendDesc.mySrcBlendAlpha);
    EXPECT_EQ(uint32_t(GPU_BLEND_INV_SRC_ALPHA), d.myBlendDesc.myDestBlendAlpha);
    EXPECT_EQ(-16777, d.myRasterizerDesc.myDepthBias);
    EXPECT_EQ(1000000.0f, d.myRasterizerDesc.myDepthBiasClamp);
    // "Greater or equal" with reference 128, full opacity and no fade clips
    // below 128/255; a fade of half lowers the reference with it.
    locPass.myAlphaTestFlag = true;
    locPass.myAlphaFunc = 6;
    locPass.myAlphaRef = 128;
    locRender->ApplySurfacePass(nullptr, locPass, 255, 0.0f);
    // About 0.502. A pixel of exactly this alpha gives clip(0) and is kept, which is what makes
    // the comparison "or equal".
    EXPECT_FLOAT_EQ(128.0f / 255.0f, d.myConstants[16][3]);
    // The third argument scales the reference: 128/255 times 0 is 0, so even pixels of alpha 0
    // pass.
    locRender->ApplySurfacePass(nullptr, locPass, 0, 0.0f);
    EXPECT_FLOAT_EQ(0.0f, d.myConstants[16][3]);
  }
  locRender->ReleaseSurfacePass(&locPass);
  EXPECT_EQ(nullptr, locPass.myRenderSpecificData);
  // A pass without source is refused.
  KR_SurfacePass locEmpty;
  locEmpty.myShaderType = KR_SurfacePass::KR_SURSHADERTYPE_HLSL;
  {
    ZavDebugCapture locCapture;
    EXPECT_FALSE(locRender->PrepareSurfacePass(&locEmpty));
    EXPECT_EQ(int(KR_Error::SURFACE_FORMAT), KR_Error::GetLastError());
  }
  KR_Render::Destroy();
  EXPECT_EQ(0, KR_RenderD3D::GetTrackedResourceCount());
}

TEST(RenderD3D10PixelShaders, SetSurfaceUploadsThePassConstants)
{
  KR_RenderD3D10::SetDeviceKind("record");
  KR_RenderSettings locSettings;
  locSettings.myWidth = 16;
  locSettings.myHeight = 16;
  locSettings.myColorDepth = 32;
  ShaderRender* locRender = ShaderRender::Make();
  ASSERT_TRUE(locRender->CreateD3D(nullptr));
  ASSERT_TRUE(locRender->Init(locSettings));
  // A surface of one pass that binds the draw colour to c0 and 1 - colour to c1.
  KR_Surface* locSurface = KR_Surface::CreateDetached("constants.sur", nullptr);
  KR_SurfacePass* locPass = new KR_SurfacePass();
  locPass->SetName("constants.sur");
  locPass->myShaderType = KR_SurfacePass::KR_SURSHADERTYPE_HLSL;
  locPass->myShaderCode = "float4 main(float4 aColor : COLOR0) : COLOR0\n{\n  return aColor;\n}\n";
  locPass->myEntryPoint = "main";
  for (int k : {int(KR_SurfaceConstant::KIND_COLOR), int(KR_SurfaceConstant::KIND_INVCOLOR)})
  {
    KR_SurfaceConstant locBinding;
    locBinding.mySourceKind = k;
    // The two bindings need registers of their own, or the second would overwrite the first.
    locBinding.myFirstRegister = k == KR_SurfaceConstant::KIND_COLOR ? 0 : 1;
    // With a scale of 1 in each component the registers must show the source values unchanged.
    for (float& s : locBinding.myScale)
      s = 1.0f;
    locPass->myConstants.Add(locBinding);
  }
  locSurface->myNormalPass = locPass;
  // Paired with the Release at the end; this reference keeps the surface alive past the deletion
  // of the instance.
  locSurface->AddRef();
  ASSERT_TRUE(locRender->PrepareSurfacePass(locPass));
  KR_SurfaceInstance* locInstance = new KR_SurfaceInstance(locSurface, 0);
  KR_View::ourCurrentView = nullptr;
  {
    KR_RenderLock locLock;
    // The colour is ARGB: alpha FF, red FF, green 80, blue 00. A register holds red, green, blue,
    // alpha, so c0 becomes 1, 128/255, 0, 1, while c1 has 1 - 1 = 0 in red and 1 - 0 = 1 in blue.
    locRender->SetSurface(locInstance, 0xFFFF8000u, -1.0f, -1);
    const KR_D3D10DeviceState& d = KR_RenderD3D10::GetDeviceState();
    EXPECT_FLOAT_EQ(1.0f, d.myConstants[0][0]);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, d.myConstants[0][1]);
    EXPECT_FLOAT_EQ(0.0f, d.myConstants[0][2]);
    EXPECT_FLOAT_EQ(1.0f, d.myConstants[0][3]);
    EXPECT_FLOAT_EQ(0.0f, d.myConstants[1][0]);
    EXPECT_FLOAT_EQ(1.0f, d.myConstants[1][2]);
    EXPECT_EQ(static_cast<KR_D3D10PassShaders*>(locPass->myRenderSpecificData)->myPixelShader, d.myPixelShader);
  }
  // Gives up the pass's render data while the renderer still exists, so it has to stay ahead of
  // Destroy.
  locRender->ReleaseSurface(locSurface);
  delete locInstance;
  locSurface->Release();
  KR_Render::Destroy();
  EXPECT_EQ(0, KR_RenderD3D::GetTrackedResourceCount());
}
