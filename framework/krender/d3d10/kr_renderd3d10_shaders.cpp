// Direct3D 10 pixel shaders and surface passes: the surfaces' shaders are
// written in the Direct3D 9 manner (sampler2D, tex2D, register(cN), no alpha
// test or fog); MakePsDX10Clean turns them into shader model 4 text that
// reads the shared constant buffer, clips against the alpha reference and
// blends towards the fog colour. A shader that does not compile draws
// magenta. ApplySurfacePass sends a pass's textures, shader and states to the
// device-state cache before a draw.
#include "kr_renderd3d10.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kr_error.h"
#include "kr_renderlock.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacepass.h"
#include "kr_texture.h"

#include <cctype>
#include <cstring>

// Turns the HLSL text of surface passes into Direct3D 10 pixel shaders and selects them, with
// their constants, textures and states, for drawing. PrepareSurface publishes the surface's name
// while its file is read; PrepareSurfacePass compiles the shaders and hangs them on the pass, and
// ReleaseSurfacePass frees them. At draw time SetSurface picks a pass, uploads its constants and
// calls ApplySurfacePass, which writes only differing values into ourDeviceState and marks them
// dirty. SetSurfaceExtraPass depends on the technique SetSurface left behind, so it must come
// after it.
bool KR_RenderD3D10::ourVertexShaderFogFlag = false;

namespace
{
  // Only these surfaces get a second shader with the fog input, at the cost of one more
  // compilation for each of their passes. PrepareSurfacePass compares the names without regard to
  // case; any other surface keeps its plain shader even while ourVertexShaderFogFlag is set.
  const char* locFogVariantSurfaces[] = {"surfaces/sky.sur",
                                         "surfaces/alpha.sur",
                                         "surfaces/standard_alpha_2tex.sur",
                                         "surfaces/system/systemnullsurface.sur",
                                         "surfaces/system/SystemInternalSolid.sur",
                                         "surfaces/system/SystemInternalAlpha.sur"};

  // Already shader model 4 text, so it is compiled as it stands and does not go through
  // MakePsDX10Clean.
  const char* locTrivialSource = "float4 main() : SV_Target { return float4(1,0,1,1); }";

  void* locAsPointer(GPU_Handle aHandle)
  {
    return reinterpret_cast<void*>(uintptr_t(aHandle));
  }

  // Rewriting problems are reported with the surface's name; the text goes
  // on to the compiler as far as it was rewritten.
  // aMessage ends where the surface's name follows.
  void locReport(const char* aMessage, const char* aSurfaceName)
  {
    KC_ERROR("%s%s", aMessage, aSurfaceName ? aSurfaceName : "");
  }

  KC_String locTrim(const KC_String& aText)
  {
    int locFirst = 0, locEnd = aText.GetLength();
    // The cast matters: isspace is undefined for negative values, which a plain char above 127 can
    // have.
    while (locFirst < locEnd && isspace(static_cast<unsigned char>(aText[locFirst])))
      ++locFirst;
    while (locEnd > locFirst && isspace(static_cast<unsigned char>(aText[locEnd - 1])))
      --locEnd;
    return aText.Mid(locFirst, locEnd - locFirst);
  }

  // The position just inside the "{" of "struct VSOut" at aStructPos, or -1.
  int locAfterVSOutBrace(const KC_String& aText, int aStructPos, const char* aSurfaceName)
  {
    const int locBrace = aText.Find("{", aStructPos);
    if (locBrace < 0)
    {
      locReport("Couldnt find nextline after VSOut struct in shader ", aSurfaceName);
      return -1;
    }
    // A brace more than a few characters beyond the 12 of "struct VSOut" is reported, as it may
    // belong to something else, but its position is still used.
    if (locBrace + 1 - aStructPos > 20)
      locReport("Couldnt find nextline after VSOut struct in shader ", aSurfaceName);
    return locBrace + 1;
  }

  // The closing parenthesis of the call whose arguments start at aStart.
  int locMatchingParenthesis(const KC_String& aText, int aStart)
  {
    // Starts at 1 because the call's own opening parenthesis lies before aStart. For "uv, f(x))"
    // the depth goes 1, 2, 1, 0, and the last parenthesis is returned; unbalanced text gives -1.
    int locDepth = 1;
    for (int i = aStart; i < aText.GetLength(); ++i)
    {
      if (aText[i] == '(')
        ++locDepth;
      else if (aText[i] == ')' && --locDepth == 0)
        return i;
    }
    return -1;
  }
}

// ---- The rewrite -------------------------------------------------------------------------------------

namespace
{
  // 1, 2. Fog and position inputs, just inside "struct VSOut".
  // (A structure at the very start of the text counts as found.)
  void locInsertVSOutInputs(KC_String& S, const char* aSurfaceName, bool aFogInputFlag)
  {
    const int locStruct = S.Find("struct VSOut");
    if (locStruct < 0)
    {
      locReport("Couldnt find VSOut struct in shader ", aSurfaceName);
      return;
    }
    // Both inputs go in directly behind the brace, so the position, inserted second, ends up ahead
    // of the fog. The brace is searched for again because the text has been rebuilt in between.
    if (aFogInputFlag)
    {
      const int p = locAfterVSOutBrace(S, locStruct, aSurfaceName);
      if (p >= 0)
        S = S.Left(p) + "\n\tfloat\tmyFog\t:\tFOG;  //inserted by d3d10 MakePsDX10Clean" + S.Mid(p);
    }
    const int p = locAfterVSOutBrace(S, locStruct, aSurfaceName);
    if (p >= 0)
      S = S.Left(p) + "\n\tfloat4\tmyPosition\t:\tPOSITION;  //inserted by d3d10 MakePsDX10Clean" + S.Mid(p);
  }

  // 3. The constants become the buffer cb0 at their registers. Returns where
  // further constants go inside the buffer, or -1 when the text made none.
  int locMoveConstantsToBuffer(KC_String& S)
  {
    const int locFirstRegister = S.Find("register(c");
    if (locFirstRegister < 0)
      return -1;
    // Steps back to the newline before the first constant, so that its whole declaration, type and
    // name included, moves into the buffer. With no newline before it L ends at -1, and the buffer
    // starts at position 0.
    int L = locFirstRegister - 1;
    while (L >= 0 && S[L] != '\n')
      --L;
    // The new word is longer, but L and locFirstRegister stay valid because both lie at or before
    // the first replacement. The last constant has to be searched for afterwards, as its position
    // has moved.
    S.Replace("register(c", "packoffset(c");
    int locLast = locFirstRegister;
    for (int f = S.Find("packoffset(c", locFirstRegister); f >= 0; f = S.Find("packoffset(c", f + 1))
      locLast = f;
    const int E = S.Find(";", locLast);
    if (E < 0)
      return -1;
    // Everything from the first constant's line to the semicolon of the last one is enclosed, so
    // whatever stands between them lands in the buffer too. The one character after that semicolon
    // is dropped in favour of the newline written here, so it is expected to be a line end.
    S = S.Left(L + 1) + "cbuffer cb0\n{\n" + S.Mid(L + 1, E - L) + "\n};\n" + S.Mid(E + 2);
    // The opening "cbuffer cb0\n{\n" is 14 characters long and starts at L + 1, so L + 15 is the
    // first position inside the braces.
    return L + 15;
  }

  // 4. The result is clipped against the alpha reference (c16) and blended
  // towards the fog colour (c17).
  void locAddAlphaTestAndFog(KC_String& S, int aInsert, const char* aSurfaceName)
  {
    // Works on the first "return " in the text, so main's must come before any other. The
    // semicolon after it ends the expression that becomes finalRet.
    const int locReturn = S.Find("return ");
    const int R = locReturn >= 0 ? S.Find(";", locReturn) : -1;
    if (locReturn < 0 || R < 0)
    {
      locReport("Couldnt find return statement in shader ", aSurfaceName);
      return;
    }
    // Decided by the text and not by a flag: a structure that declares myFog itself is fogged as
    // well. This is why the fog input has to be inserted before this step.
    const bool locFog = S.Find("myFog") >= 0;
    KC_String D = "float4 alphaRefRegister : packoffset(c16);\n";
    if (locFog)
      D += "float4 fogColorRegister : packoffset(c17);\n";
    // clip drops a pixel when its argument is negative: alpha 0.4 against reference 0.5 gives -0.1
    // and is dropped, while equal values give 0 and are kept. A surface can switch the test off by
    // defining NO_AUTO_ALPHATEST, and the fog by defining NO_AUTO_FOG.
    KC_String C = KC_String("\tfloat4 finalRet = ") + S.Mid(locReturn + 6, R - (locReturn + 6)) + ";\n" +
                  "\t#ifndef NO_AUTO_ALPHATEST\n" + "\tclip(finalRet.a - alphaRefRegister.a);\n" + "\t#endif\n";
    // A fog input of 1 leaves the colour alone and 0 gives pure fog colour; at 0.25 a quarter of
    // the shader's colour remains. Alpha is not touched.
    if (locFog)
      C += KC_String("\t#ifndef NO_AUTO_FOG\n") +
           "\tfinalRet.rgb = lerp(fogColorRegister.rgb, finalRet.rgb, saturate(aVSOut.myFog));\n" + "\t#endif\n";
    C += "\treturn finalRet;\n";
    int locInsert = aInsert;
    if (locInsert < 0)
    {
      // Without constants of its own the shader still reads c16 (and c17)
      // of the shared buffer: the buffer goes before the text.
      D = KC_String("cbuffer cb0\n{\n") + D + "};\n";
      locInsert = 0;
    }
    // The text is put together in one step because locInsert, locReturn and R are all offsets into
    // the old text; inserting D first would shift the other two. Skipping to R + 2 drops the
    // semicolon and the line end after it.
    S = S.Left(locInsert) + D + S.Mid(locInsert, locReturn - locInsert) + C + S.Mid(R + 2);
  }

  // 5. Samplers: a texture at the sampler's register number, the sampler
  // kept as a plain sampler.
  void locDeclareTextures(KC_String& S, const char* aSurfaceName)
  {
    // Each turn converts one declaration. The loop ends because the rewritten one reads "sampler "
    // and no longer matches either search.
    for (;;)
    {
      const char* locType = "2D";
      int P = S.Find("sampler2D ");
      int locKeyword = 10;
      if (P < 0)
      {
        P = S.Find("samplerCUBE ");
        locType = "Cube";
        locKeyword = 12;
      }
      if (P < 0)
        break;
      const int locColon = S.Find(":", P + locKeyword);
      if (locColon < 0)
      {
        locReport("Couldnt find the register of a sampler in shader ", aSurfaceName);
        break;
      }
      // Trimmed so that the name can be joined to "tex" as one identifier, the same way
      // locRewriteTextureReads builds it. The two must agree, or the reads would name textures
      // that were not declared.
      const KC_String locName = locTrim(S.Mid(P + locKeyword, locColon - (P + locKeyword)));
      // The whole register number: s12 is texture register 12.
      int t = 0;
      // Looks for the first digit within 100 characters of the colon; when there is none, t stays
      // 0.
      int d = locColon;
      while (d < S.GetLength() && d < locColon + 100 && !isdigit(static_cast<unsigned char>(S[d])))
        ++d;
      while (d < S.GetLength() && isdigit(static_cast<unsigned char>(S[d])))
        t = t * 10 + (S[d++] - '0');
      KC_String locDeclaration;
      locDeclaration.Format("Texture%s tex%s : register(t%d);\nsampler", locType, static_cast<const char*>(locName),
                            t);
      // "sampler2D Foo : register(s3);" becomes "Texture2D texFoo : register(t3);" followed by
      // "sampler Foo : register(s3);". The offset skips "sampler" and the type word, which is 2 or
      // 4 letters long, and resumes at the blank before the name.
      S = S.Left(P) + locDeclaration + S.Mid(P + 7 + int(strlen(locType)));
    }
  }

  // 6. Texture reads become Sample and Load calls of the textures.
  void locRewriteTextureReads(KC_String& S)
  {
    // "tex2D(Foo, uv)" becomes "texFoo.Sample(Foo, uv)": the old argument list is kept from its
    // parenthesis on. Every search starts from the beginning again, so a read nested in another's
    // coordinate is also found. A read without a comma ends the loop, which would otherwise find
    // it for ever.
    for (int P = S.Find("tex2D("); P >= 0; P = S.Find("tex2D("))
    {
      const int C1 = S.Find(",", P);
      if (C1 < 0)
        break;
      S = S.Left(P) + "tex" + locTrim(S.Mid(P + 6, C1 - (P + 6))) + ".Sample" + S.Mid(P + 5);
    }
    // Sample does not divide by w, so the division is written out: "tex2Dproj(Foo, p)" becomes
    // "texFoo.Sample(Foo, p.xy / p.w)". The matching parenthesis is needed to find the end of a
    // coordinate that contains calls of its own.
    for (int P = S.Find("tex2Dproj("); P >= 0; P = S.Find("tex2Dproj("))
    {
      const int C1 = S.Find(",", P + 10);
      const int C2 = C1 >= 0 ? locMatchingParenthesis(S, P + 10) : -1;
      if (C1 < 0 || C2 < C1)
        break;
      const KC_String locName = locTrim(S.Mid(P + 10, C1 - (P + 10)));
      const KC_String locCoord = locTrim(S.Mid(C1 + 1, C2 - (C1 + 1)));
      S = S.Left(P) + "tex" + locName + ".Sample(" + locName + ", " + locCoord + ".xy / " + locCoord + ".w" +
          S.Mid(C2);
    }
    for (int P = S.Find("texCUBE("); P >= 0; P = S.Find("texCUBE("))
    {
      const int C1 = S.Find(",", P);
      if (C1 < 0)
        break;
      S = S.Left(P) + "tex" + locTrim(S.Mid(P + 8, C1 - (P + 8))) + ".Sample" + S.Mid(P + 7);
    }
    // Load takes no sampler, so the first argument goes away: "texload2D(Foo, p)" becomes
    // "texFoo.Load( p)".
    for (int P = S.Find("texload2D("); P >= 0; P = S.Find("texload2D("))
    {
      const int C1 = S.Find(",", P);
      if (C1 < 0)
        break;
      S = S.Left(P) + "tex" + locTrim(S.Mid(P + 10, C1 - (P + 10))) + ".Load(" + S.Mid(C1 + 1);
    }
  }

  // 7. The depth output: a second colour target with the position's w.
  void locAddDepthOutput(KC_String& S, const char* aSurfaceName)
  {
    // Finds the return that locAddAlphaTestAndFog wrote, so that step must have succeeded. The
    // inserted code also reads aVSOut.myPosition, so main's parameter must be called aVSOut.
    const int locRet = S.Find("return finalRet;");
    const int locStructNow = S.Find("struct VSOut");
    const int locFloatMain = S.Find("float4 main");
    const int locHalfMain = S.Find("half4 main");
    if (locRet < 0 || locStructNow < 0 || (locFloatMain < 0 && locHalfMain < 0))
    {
      locReport("Couldnt find neccessary value to add extra depth target in surface ", aSurfaceName);
      return;
    }
    // The return is replaced before main's type because it lies further on; that way the position
    // of main found above is still right. The depth is scaled down: a w of 2500 is written as
    // 0.25.
    S = S.Left(locRet) + "\tPSOut finalRet2;\n" + "\tfinalRet2.myColor = finalRet;\n" +
        "\tfinalRet2.myDepth = aVSOut.myPosition.w * 0.0001\n;" + "\treturn finalRet2;\n" + S.Mid(locRet + 17);
    if (locFloatMain >= 0)
      S = S.Left(locFloatMain) + "PSOut" + S.Mid(locFloatMain + 6);
    else
      S = S.Left(locHalfMain) + "PSOut" + S.Mid(locHalfMain + 5);
    // PSOut is placed ahead of VSOut so that it is declared before main, which now returns it.
    const int locStructFinal = S.Find("struct VSOut");
    S = S.Left(locStructFinal) + "struct PSOut\n{\n\tfloat4 myColor;\n\tfloat4 myDepth;\n};\n" + S.Mid(locStructFinal);
  }
}

void KR_RenderD3D10::MakePsDX10Clean(KC_String& aSource, const char* aSurfaceName, bool aDepthOutputFlag,
                                     bool aFogInputFlag)
{
  // The order counts. The fog input must be there before the alpha and fog step looks for it, that
  // step needs the insert position from the constants, and the depth output needs the "return
  // finalRet;" it leaves behind.
  locInsertVSOutInputs(aSource, aSurfaceName, aFogInputFlag);
  const int locInsert = locMoveConstantsToBuffer(aSource);
  locAddAlphaTestAndFog(aSource, locInsert, aSurfaceName);
  locDeclareTextures(aSource, aSurfaceName);
  locRewriteTextureReads(aSource);
  // Without a fog input the depth flag has no effect, and the shader keeps its single colour
  // output.
  if (aDepthOutputFlag && aSource.Find("myFog") >= 0)
    locAddDepthOutput(aSource, aSurfaceName);
}

// ---- Compilation ---------------------------------------------------------------------------------

GPU_Handle KR_RenderD3D10::CreateTrivialPixelShader()
{
  KC_String locErrors;
  // Reached when a surface's shader has failed, so there is nothing further to fall back on: a
  // failure here gives 0, which CompilePixelShader hands on to its caller.
  const GPU_Handle locShader = CompileShaderCached(locTrivialSource, "default trivial pixel shader", "ps_4_0", &locErrors);
  if (!locShader)
  {
    KC_ERROR("TECHTEAM: The default trivial pixel shader cannot be made: %s", static_cast<const char*>(locErrors));
    return 0;
  }
  TrackResource(locAsPointer(locShader), "default trivial pixel shader", __FILE__, __LINE__);
  return locShader;
}

GPU_Handle KR_RenderD3D10::CompilePixelShader(const char* aSource, const char* aSurfaceName, bool aDepthOutputFlag,
                                              bool aFogInputFlag)
{
  KC_String locSource = aSource ? aSource : "";
  MakePsDX10Clean(locSource, aSurfaceName, aDepthOutputFlag, aFogInputFlag);
  KC_String locErrors;
  const GPU_Handle locShader = CompileShaderCached(locSource, aSurfaceName, "ps_4_0", &locErrors);
  if (locShader)
  {
    TrackResource(locAsPointer(locShader), aSurfaceName, __FILE__, __LINE__);
    return locShader;
  }
  // The report: the messages and every non-empty line of the rewritten text.
  KC_String locReportText = KC_String(aSurfaceName ? aSurfaceName : "") + ":\n\n";
  if (!locErrors.IsEmpty())
    locReportText += KC_String("\nError msg:\n") + locErrors;
  int locNumber = 0;
  // Blank lines are skipped and not counted: a text of "a", an empty line and "b" prints as 1 and
  // 2. A last line without a newline ends at the text's length, and locStart then passes it and
  // ends the loop.
  for (int locStart = 0; locStart < locSource.GetLength();)
  {
    int locEnd = locSource.FindChar('\n', locStart);
    if (locEnd < 0)
      locEnd = locSource.GetLength();
    const KC_String locLine = locSource.Mid(locStart, locEnd - locStart);
    if (!locLine.IsEmpty())
    {
      KC_String locNumbered;
      locNumbered.Format("%2d: %s\n", ++locNumber, static_cast<const char*>(locLine));
      locReportText += locNumbered;
    }
    locStart = locEnd + 1;
  }
  KC_ERROR("Pixel shader error: %s", static_cast<const char*>(locReportText));
  // The error is recorded, yet a shader is still returned, so preparing the pass goes on and the
  // surface stays drawable.
  KR_Error::SetKRenderError2(KR_Error::DEVICE_TEXTURE_FAILED, "kr_renderd3d10", __LINE__);
  return CreateTrivialPixelShader();
}

// ---- Surface passes ------------------------------------------------------------------------------

bool KR_RenderD3D10::PrepareSurface(KR_Surface* aSurface)
{
  if (!aSurface)
    return false;
  // The passes read below learn their surface's name from here.
  myPreparingSurfaceName = aSurface->myName;
  const bool locResult = KR_Surface::ReadSurfaceFile(*aSurface);
  // Cleared whether or not the read succeeded, so that a pass prepared later does not report under
  // this surface's name.
  myPreparingSurfaceName.Clear();
  return locResult;
}

bool KR_RenderD3D10::PrepareSurfacePass(KR_SurfacePass* aPass)
{
  if (!aPass)
    return false;
  // Checked before anything is released: a pass that is refused here keeps the shaders it had.
  if (aPass->myShaderCode.IsEmpty() || aPass->myShaderType != KR_SurfacePass::KR_SURSHADERTYPE_HLSL)
  {
    KC_ERROR("TECHTEAM: The pass %s of surface %s has no HLSL pixel shader", aPass->myName,
             static_cast<const char*>(myPreparingSurfaceName));
    KR_Error::SetKRenderError2(KR_Error::SURFACE_FORMAT, "kr_renderd3d10", __LINE__);
    return false;
  }
  // A pass may be prepared again; without this, the pointer stored at the end would overwrite the
  // old shaders and leak them.
  ReleaseSurfacePass(aPass);
  // The pass's alpha test (ALPHATEST) clips in the rewritten shader.
  aPass->myAlphaTestFlag = aPass->myAlphaFunc != KR_COMPAREMODE_ALWAYS;
  KR_D3D10PassShaders* locShaders = new KR_D3D10PassShaders();
  // One bit for each channel, 1, 2, 4 and 8 in the order of myColorWrite: writing the first three
  // but not the fourth gives 7. ApplySurfacePass uses it only when the pass does not take the
  // default mask.
  locShaders->myColorWriteMask = uint8_t((aPass->myColorWrite[0] ? 1 : 0) | (aPass->myColorWrite[1] ? 2 : 0) |
                                         (aPass->myColorWrite[2] ? 4 : 0) | (aPass->myColorWrite[3] ? 8 : 0));
  // Kept with the shaders because myPreparingSurfaceName is empty again by the time
  // ApplySurfacePass compiles the depth variant.
  locShaders->mySurfaceName = myPreparingSurfaceName;
  locShaders->myPixelShader = CompilePixelShader(aPass->myShaderCode, myPreparingSurfaceName, false, false);
  // The built-in surfaces keep their own names; their files are listed.
  const char* locBuiltInPath = KR_Surface::GetBuiltInPath(myPreparingSurfaceName);
  const char* locFileName = locBuiltInPath ? locBuiltInPath : myPreparingSurfaceName.GetString();
  for (const char* locName : locFogVariantSurfaces)
    if (KC_StrCmpNoCase(locName, locFileName) == 0)
      locShaders->myFogPixelShader = CompilePixelShader(aPass->myShaderCode, myPreparingSurfaceName, false, true);
  // The pass now owns the object through an untyped pointer. ReleaseSurfacePass and
  // ApplySurfacePass cast it back to KR_D3D10PassShaders, so nothing else may be stored there.
  aPass->myRenderSpecificData = locShaders;
  return true;
}

void KR_RenderD3D10::ReleaseSurfacePass(KR_SurfacePass* aPass)
{
  if (!aPass || !aPass->myRenderSpecificData)
    return;
  KR_D3D10PassShaders* locShaders = static_cast<KR_D3D10PassShaders*>(aPass->myRenderSpecificData);
  for (GPU_Handle* locShader : {&locShaders->myPixelShader, &locShaders->myFogPixelShader, &locShaders->myDepthPixelShader})
  {
    // The device-state cache must forget a shader before it is released. Otherwise a later shader
    // given the same handle value would compare as already set and would not be marked for
    // binding.
    if (ourDeviceState.myPixelShader == *locShader)
    {
      ourDeviceState.myPixelShader = 0;
      ourDeviceState.myPixelShaderDirty = true;
    }
    ReleaseObject(*locShader);
  }
  delete locShaders;
  aPass->myRenderSpecificData = nullptr;
}

void KR_RenderD3D10::ReleaseSurface(KR_Surface* aSurface)
{
  if (!aSurface)
    return;
  ForgetSurfaceTechnique(aSurface);
  // Goes one level down: the pass, its light-type passes and its sub-passes, but not the passes
  // below those. Empty entries are fine, and a pass reached twice is released once, because its
  // data pointer is null the second time.
  auto locRelease = [this](KR_SurfacePass* aPass) {
    if (!aPass)
      return;
    ReleaseSurfacePass(aPass);
    for (int i = 0; i < KR_SurfacePass::NUM_LIGHT_TYPES; ++i)
      ReleaseSurfacePass(aPass->myLightTypePasses[i]);
    for (int i = 0; i < aPass->myNumSubPasses; ++i)
      ReleaseSurfacePass(aPass->mySubPasses[i]);
  };
  locRelease(aSurface->myNormalPass);
  locRelease(aSurface->myFadePass);
  for (int i = 0; i < aSurface->myCustomPasses.Count(); ++i)
    locRelease(aSurface->myCustomPasses[i]);
}

KR_Texture* KR_RenderD3D10::GetStageTexture(KR_SurfaceInstance* anInstance, int aTextureIndex, float aTime)
{
  if (!anInstance || aTextureIndex < 0 || aTextureIndex >= anInstance->myNumLists || !anInstance->myTextureList)
    return nullptr;
  const KR_SurfaceInstanceTextureList& locList = anInstance->myTextureList[aTextureIndex];
  if (locList.myNumTextures == 0 || !locList.myTextures)
    return nullptr;
  if (locList.myNumTextures == 1)
    return locList.myTextures[0];
  // The frame is the rate times the time, rounded towards zero. With 4 textures, a rate of 10 and
  // a time of 0.65 it is 6: a looping list shows texture 6 % 4 = 2, one that does not loop stays
  // on its last, 3.
  const int f = int(locList.myAnimationRate * aTime);
  const KR_Surface* locSurface = anInstance->mySurface;
  // A list loops unless the surface has a loop entry for this index and that entry is 0; a missing
  // surface or table, or an index beyond it, means looping.
  const bool locNoLoop = locSurface && locSurface->myAnimationLoops &&
                         uint32_t(aTextureIndex) < locSurface->myNumMaxUsedTextures &&
                         locSurface->myAnimationLoops[aTextureIndex] == 0;
  if (locNoLoop && f >= int(locList.myNumTextures))
    return locList.myTextures[locList.myNumTextures - 1];
  return locList.myTextures[(f < 0 ? 0 : f) % int(locList.myNumTextures)];
}

uint8_t KR_RenderD3D10::GetTextureWrapFlag(const KR_Surface* aSurface, int aTextureIndex)
{
  // Without a mask the answer is nonzero, which ApplySurfacePass takes as wrapping.
  if (!aSurface || !aSurface->myWrapMasks || aTextureIndex < 0 || uint32_t(aTextureIndex) >= aSurface->myNumMaxUsedTextures)
    return 7;
  return aSurface->myWrapMasks[aTextureIndex];
}

void KR_RenderD3D10::SetSurface(KR_SurfaceInstance* anInstance, uint32_t aColor, float anAlphaReference, int aPassIndex)
{
  // Reset first, so that SetSurfaceExtraPass refuses to work until a pass has really been applied
  // below.
  myCurrentTechnique = nullptr;
  myCurrentTechniqueInstance = nullptr;
  // None sets the draw colour and takes the null surface (when there is one).
  if (!anInstance)
  {
    // The colour holds alpha in its top byte, then red, green and blue. Alpha is also multiplied
    // by the global opacity, hence the division by 255 * 255: alpha 128 at opacity 255 gives 32640
    // / 65025, about 0.5.
    ourDeviceState.SetPixelShaderConstant(0, float((aColor >> 16) & 0xFF) / 255.0f,
                                          float((aColor >> 8) & 0xFF) / 255.0f, float(aColor & 0xFF) / 255.0f,
                                          float(aColor >> 24) * float(ourGlobalOpacity) / 65025.0f);
    anInstance = myNullSurfaceInstance;
  }
  KR_Surface* locSurface = anInstance ? anInstance->mySurface : nullptr;
  if (!locSurface)
  {
    // No surface: the plain pass of the vertex colour.
    if (myClearRectPixelShader && ourDeviceState.myPixelShader != myClearRectPixelShader)
    {
      ourDeviceState.myPixelShader = myClearRectPixelShader;
      ourDeviceState.myPixelShaderDirty = true;
    }
    // ourCurrentInstance is left as it was, and with no current technique there are no extra
    // passes to set.
    return;
  }
  const uint32_t locFade = aColor >> 24;
  // A valid custom index wins over fading. Otherwise a colour such as 0x80FFFFFF, with fade 128,
  // takes the fade pass if there is one, and all else the normal pass; an index out of range is
  // treated like none.
  KR_SurfacePass* locPass = nullptr;
  if (aPassIndex >= 0 && aPassIndex < locSurface->myCustomPasses.Count())
    locPass = locSurface->myCustomPasses[aPassIndex];
  else if (locFade < 255 && locSurface->myFadePass)
    locPass = locSurface->myFadePass;
  else
    locPass = locSurface->myNormalPass;
  if (locPass)
  {
    // The pass's constants, uploaded from register 0 to the highest one written.
    // c0 to c15 are the pixel shaders' own; c16 on belong to the device state.
    enum { PIXEL_REGISTERS = KR_D3D10DeviceState::ALPHA_REF_REGISTER };
    float locRegisters[PIXEL_REGISTERS][4];
    // locRegisters is not initialised, so only the rows up to the highest one written may be
    // uploaded: a result of 3 sends four registers, a negative one sends none.
    const int locHighest = FillSurfaceConstants(anInstance, *locPass, aColor, locRegisters, PIXEL_REGISTERS);
    if (locHighest >= 0)
      ourDeviceState.SetPixelShaderConstants(0, &locRegisters[0][0], locHighest + 1);
    ApplySurfacePass(anInstance, *locPass, locFade, 0.0f);
    myCurrentTechnique = locPass;
    myCurrentTechniqueInstance = anInstance;
  }
  KR_SurfaceInstance::ourCurrentInstance = anInstance;
}

bool KR_RenderD3D10::SetSurfaceExtraPass(KR_SurfaceInstance* anInstance, uint32_t aColor, float aTime, int anIndex)
{
  // Uses the technique chosen by the last SetSurface and leaves it in place, so several sub-passes
  // can be set one after another by index. False means that nothing was changed.
  KR_SurfacePass* locTechnique = myCurrentTechnique;
  if (!anInstance || !anInstance->mySurface || !locTechnique || !locTechnique->mySubPasses || anIndex < 0 ||
      anIndex >= locTechnique->myNumSubPasses || !locTechnique->mySubPasses[anIndex])
    return false;
  KR_SurfacePass& locPass = *locTechnique->mySubPasses[anIndex];
  enum { PIXEL_REGISTERS = KR_D3D10DeviceState::ALPHA_REF_REGISTER };
  float locRegisters[PIXEL_REGISTERS][4];
  const int locHighest = FillSurfaceConstants(anInstance, locPass, aColor, locRegisters, PIXEL_REGISTERS);
  if (locHighest >= 0)
    ourDeviceState.SetPixelShaderConstants(0, &locRegisters[0][0], locHighest + 1);
  ApplySurfacePass(anInstance, locPass, aColor >> 24, aTime);
  KR_SurfaceInstance::ourCurrentInstance = anInstance;
  return true;
}

namespace
{
  // The pass's depth write: its own, or the render states' by default.
  void locApplyPassDepthWrite(KR_D3D10DeviceState& d, const KR_SurfacePass& aPass)
  {
    // The default is read from the requested state, not the current one, which may still hold what
    // an earlier pass forced.
    const bool locDepthWrite = aPass.myDepthWrite == KR_SurfacePass::DEPTHWRITE_DEFAULT
                                 ? d.myRequestedDepthStencil.myDepthWrite
                                 : aPass.myDepthWrite == KR_SurfacePass::DEPTHWRITE_ON;
    if (d.myDepthStencilDesc.myDepthWrite != locDepthWrite)
    {
      d.myDepthStencilDesc.myDepthWrite = locDepthWrite;
      d.myDepthStencilDirty = true;
    }
  }

  // The pass's blend factors (its fade factors while fading), the alpha ones
  // through someAlphaRemap.
  void locApplyPassBlend(KR_D3D10DeviceState& d, const KR_SurfacePass& aPass, uint32_t aFade,
                         const uint32_t* someAlphaRemap)
  {
    const bool locFaded = aPass.myHasFadeBlend && aFade < 255;
    // The mask keeps the factors within 0 to 31, as they index someAlphaRemap below.
    const uint32_t locSrc = uint32_t(locFaded ? aPass.myFadeSrcBlend : aPass.mySrcBlend) & 31;
    const uint32_t locDest = uint32_t(locFaded ? aPass.myFadeDstBlend : aPass.myDstBlend) & 31;
    // Comparing these two is enough, because the other values written here follow from them.
    // Direct3D 10 accepts no colour factors in the alpha slots, so those are looked up in the
    // table instead of copied. Factors of one and zero simply overwrite the target, so blending is
    // turned off for them.
    if (d.myBlendDesc.mySrcBlend != locSrc || d.myBlendDesc.myDestBlend != locDest)
    {
      d.myBlendDesc.mySrcBlend = locSrc;
      d.myBlendDesc.myDestBlend = locDest;
      d.myBlendDesc.mySrcBlendAlpha = someAlphaRemap[locSrc];
      d.myBlendDesc.myDestBlendAlpha = someAlphaRemap[locDest];
      d.myBlendDesc.myBlendOp = d.myBlendDesc.myBlendOpAlpha = GPU_BLEND_OP_ADD;
      d.myBlendDesc.myBlendEnable[0] = !(locSrc == GPU_BLEND_ONE && locDest == GPU_BLEND_ZERO);
      d.myBlendDirty = true;
    }
  }

  // The alpha reference in c16 (scaled by anOpacity and the fade), and alpha
  // to coverage where aCoverageFlag asks for it with a real test.
  void locApplyAlphaTest(KR_D3D10DeviceState& d, const KR_SurfacePass& aPass, uint32_t aFade, float anOpacity,
                         bool aCoverageFlag)
  {
    enum { COMPARE_GREATER = 4, COMPARE_GREATEREQUAL = 6, COMPARE_ALWAYS = 7 };
    bool locAlphaToCoverage = false;
    // The rewritten shader subtracts the reference before clipping, so with -1 even an alpha of 0
    // gives 1 and the pixel stays.
    if (!aPass.myAlphaTestFlag || aPass.myAlphaFunc == COMPARE_ALWAYS)
      d.SetSpecialPixelConstant(0, 0.0f, 0.0f, 0.0f, -1.0f);
    else
    {
      if (aPass.myAlphaFunc != COMPARE_GREATER && aPass.myAlphaFunc != COMPARE_GREATEREQUAL)
        KC_DEBUG("The alpha function %d of pass %s is tested as \"greater\"", aPass.myAlphaFunc, aPass.myName);
      // Opacity and fade lower the reference together: 128 at full opacity and fade gives about
      // 0.50, and at fade 128 about 0.25. A surface whose alpha fades in step thus keeps its
      // outline instead of being clipped away.
      const float locReference = float(aPass.myAlphaRef) * anOpacity * float(aFade) / (255.0f * 255.0f * 255.0f);
      d.SetSpecialPixelConstant(0, 0.0f, 0.0f, 0.0f, locReference);
      locAlphaToCoverage = aCoverageFlag;
    }
    if (d.myBlendDesc.myAlphaToCoverage != locAlphaToCoverage)
    {
      d.myBlendDesc.myAlphaToCoverage = locAlphaToCoverage;
      d.myBlendDirty = true;
    }
  }

  // The pass's own depth bias, or the one the render states asked for.
  void locApplyPassDepthBias(KR_D3D10DeviceState& d, const KR_SurfacePass& aPass)
  {
    // Starts from the requested values, so a pass without its own bias undoes the one an earlier
    // pass set.
    int32_t locBias = d.myRequestedRasterizer.myDepthBias;
    float locSlope = d.myRequestedRasterizer.mySlopeScaledDepthBias;
    float locClamp = d.myRequestedRasterizer.myDepthBiasClamp;
    if (!aPass.myDepthBiasDefault)
    {
      locBias = KR_RenderD3D::DepthBiasToDepthUnits(aPass.myDepthBias);
      locSlope = aPass.mySlopeScaledDepthBias;
      locClamp = 1000000.0f;
    }
    // An exact comparison is enough here: it only decides whether the rasterizer state has to be
    // marked dirty.
    if (d.myRasterizerDesc.myDepthBias != locBias || d.myRasterizerDesc.mySlopeScaledDepthBias != locSlope ||
        d.myRasterizerDesc.myDepthBiasClamp != locClamp)
    {
      d.myRasterizerDesc.myDepthBias = locBias;
      d.myRasterizerDesc.mySlopeScaledDepthBias = locSlope;
      d.myRasterizerDesc.myDepthBiasClamp = locClamp;
      d.myRasterizerDirty = true;
    }
  }
}

void KR_RenderD3D10::ApplySurfacePass(KR_SurfaceInstance* anInstance, KR_SurfacePass& aPass, uint32_t aFade,
                                      float aTime)
{
  // The caller must hold the render lock, since the shared device state is changed here without
  // taking it.
  KR_Render::AssertRenderLockOwned();
  KR_D3D10PassShaders* locShaders = static_cast<KR_D3D10PassShaders*>(aPass.myRenderSpecificData);
  KR_D3D10DeviceState& d = ourDeviceState;
  // 1. Fog colour.
  if (aPass.myCustomFogColorFlag)
    d.SetSpecialPixelConstant(1, float((aPass.myFogColor >> 16) & 255) / 255.0f,
                              float((aPass.myFogColor >> 8) & 255) / 255.0f, float(aPass.myFogColor & 255) / 255.0f,
                              1.0f);
  // 2. Depth write.
  locApplyPassDepthWrite(d, aPass);
  // 3. Textures and samplers.
  const int locStages = aPass.HasTextureIndexRemapList() ? aPass.myNumTextureIndexRemaps
                                                          : (anInstance ? anInstance->myNumLists : 0);
  // With a remap list, slot i shows the instance's texture number GetSampledStage(i); without one,
  // slot and texture number are the same. The wrap flag follows the texture number, the clamp and
  // anisotropy flags the slot.
  for (int i = 0; i < locStages && i < KR_D3D10DeviceState::NUM_STAGES; ++i)
  {
    const int locIndex = aPass.HasTextureIndexRemapList() ? aPass.GetSampledStage(i) : i;
    SelectTexture(GetStageTexture(anInstance, locIndex, aTime), i);
    const bool locWrap = GetTextureWrapFlag(anInstance->mySurface, locIndex) != 0 && !d.myClampFlags[i];
    const GPU_Handle locSampler = locWrap ? (d.myAnisoFlags[i] ? mySamplers.myDefaultAniso : mySamplers.myDefault)
                                          : (d.myAnisoFlags[i] ? mySamplers.myClampAniso : mySamplers.myClamp);
    if (d.mySamplers[i] != locSampler)
    {
      d.mySamplers[i] = locSampler;
      d.myTexturesDirty = true;
    }
  }
  // The count is compared separately, because a pass with fewer stages can leave every remaining
  // texture and sampler unchanged and would otherwise mark nothing.
  if (d.myStageCount != locStages)
  {
    d.myStageCount = locStages;
    d.myTexturesDirty = true;
  }
  // 4. Pixel shader.
  GPU_Handle locShader = 0;
  if (locShaders)
  {
    if (myExtraOutputFlag && ourVertexShaderFogFlag)
    {
      // Compiled at the first draw that needs it and then kept on the pass, so passes never drawn
      // with the extra output do not pay for it. It gets the fog input only if the pass has a fog
      // shader.
      if (!locShaders->myDepthPixelShader)
        locShaders->myDepthPixelShader =
          CompilePixelShader(aPass.myShaderCode, locShaders->mySurfaceName, true, locShaders->myFogPixelShader != 0);
      locShader = locShaders->myDepthPixelShader;
    }
    else if (ourVertexShaderFogFlag && locShaders->myFogPixelShader)
      locShader = locShaders->myFogPixelShader;
    else
      locShader = locShaders->myPixelShader;
  }
  // Fails for a pass that was never prepared, or when not even the trivial shader could be made.
  KC_ASSERT(locShader);
  if (d.myPixelShader != locShader)
  {
    d.myPixelShader = locShader;
    d.myPixelShaderDirty = true;
  }
  // 5. Colour-write mask.
  const uint8_t locMask = aPass.myColorWriteDefault ? d.myRequestedBlend.myWriteMask[0]
                                                    : (locShaders ? locShaders->myColorWriteMask : uint8_t(15));
  if (d.myBlendDesc.myWriteMask[0] != locMask)
  {
    // Going to or from a mask of 0 marks the pixel shader as well, though its handle is the same;
    // a change from 15 to 7 marks only the blend state.
    if ((d.myBlendDesc.myWriteMask[0] == 0) != (locMask == 0))
      d.myPixelShaderDirty = true;
    d.myBlendDesc.myWriteMask[0] = locMask;
    d.myBlendDirty = true;
  }
  // 6. Blending, unless the render states own it.
  if (!d.myBlendingFromRenderStatesFlag)
    locApplyPassBlend(d, aPass, aFade, myBlendAlphaRemap);
  // 7. Alpha test through c16: "always" never clips.
  locApplyAlphaTest(d, aPass, aFade, float(ourGlobalOpacity), ourTransparencyAntialiasing != 0);
  // 8. Depth bias in depth units.
  locApplyPassDepthBias(d, aPass);
}
