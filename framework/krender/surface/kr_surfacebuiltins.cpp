// The built-in surfaces "INTERNAL_SOLID" and "INTERNAL_ALPHA": the system
// files they are read from and the program's own copy of those files, read
// when the data folder does not have them. The copies are the shipped files
// line for line (a test compares them).
#include "kr_surface.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_error.h"

#include <cstring>

namespace
{
  // Each row ties a name to its system file's path and to the text carried in the program. The
  // three pointers refer to string literals, so nobody frees them and they stay valid for the
  // whole run.
  struct locBuiltIn
  {
    const char* myName;
    const char* myPath;
    const char* myText;
  };

  // The compiler joins these literals into one string, so the "\n" on each is what keeps them
  // apart for SplitLines: without it "BLEND = OFF" and "ZWRITE = OFF" would arrive as the single
  // line "BLEND = OFFZWRITE = OFF". The two passes carry the same shader and differ only in BLEND.
  // SETCONSTANT[0] = COLOR supplies the setConstant0 that the shader multiplies by.
  const char* const locSolidText =
    "VERSION 2\n"
    "// The built-in surface of opaque screen pictures: the instance's one texture\n"
    "// tinted by the draw colour. The fade pass blends it while the draw colour's\n"
    "// alpha is below 255.\n"
    "DEFAULTTEXTURES\n"
    "{\n"
    "TEXTURE surfaces/textures/white NOREPEAT\n"
    "}\n"
    "CONFIG STANDARD\n"
    "{\n"
    "VERTEXSHADER\n"
    "{\n"
    "SHADER = NORMAL_MESH\n"
    "oD0 = vertexColor\n"
    "oT0 = uv0\n"
    "}\n"
    "NORMALPASS\n"
    "{\n"
    "BLEND = OFF\n"
    "ZWRITE = OFF\n"
    "TEXTUREREMAP = (0)\n"
    "SETCONSTANT[0] = COLOR\n"
    "CODE\n"
    "{\n"
    "HLSL(ps_2_0, main)\n"
    "struct VSOut\n"
    "{\n"
    "  float4 myColor : COLOR0;\n"
    "  float2 myUV : TEXCOORD0;\n"
    "};\n"
    "float4 main(VSOut aVSOut) : COLOR0\n"
    "{\n"
    "  return tex2D(sampler0, aVSOut.myUV) * aVSOut.myColor * setConstant0;\n"
    "}\n"
    "}\n"
    "}\n"
    "FADEPASS\n"
    "{\n"
    "BLEND = ALPHABLEND\n"
    "ZWRITE = OFF\n"
    "TEXTUREREMAP = (0)\n"
    "SETCONSTANT[0] = COLOR\n"
    "CODE\n"
    "{\n"
    "HLSL(ps_2_0, main)\n"
    "struct VSOut\n"
    "{\n"
    "  float4 myColor : COLOR0;\n"
    "  float2 myUV : TEXCOORD0;\n"
    "};\n"
    "float4 main(VSOut aVSOut) : COLOR0\n"
    "{\n"
    "  return tex2D(sampler0, aVSOut.myUV) * aVSOut.myColor * setConstant0;\n"
    "}\n"
    "}\n"
    "}\n"
    "}\n";

  // NORMALPASS and FADEPASS have identical contents here, because the normal pass already blends;
  // an edit to one leaves the other unchanged. ALPHATEST = GREATER 0 is what drops the texels
  // whose resulting alpha is 0.
  const char* const locAlphaText =
    "VERSION 2\n"
    "// The built-in surface of screen pictures with an alpha channel: the\n"
    "// instance's one texture tinted by the draw colour and blended by its alpha;\n"
    "// texels that are fully transparent are not drawn.\n"
    "DEFAULTTEXTURES\n"
    "{\n"
    "TEXTURE surfaces/textures/white NOREPEAT\n"
    "}\n"
    "CONFIG STANDARD\n"
    "{\n"
    "VERTEXSHADER\n"
    "{\n"
    "SHADER = NORMAL_MESH\n"
    "oD0 = vertexColor\n"
    "oT0 = uv0\n"
    "}\n"
    "NORMALPASS\n"
    "{\n"
    "BLEND = ALPHABLEND\n"
    "ALPHATEST = GREATER 0\n"
    "ZWRITE = OFF\n"
    "TEXTUREREMAP = (0)\n"
    "SETCONSTANT[0] = COLOR\n"
    "CODE\n"
    "{\n"
    "HLSL(ps_2_0, main)\n"
    "struct VSOut\n"
    "{\n"
    "  float4 myColor : COLOR0;\n"
    "  float2 myUV : TEXCOORD0;\n"
    "};\n"
    "float4 main(VSOut aVSOut) : COLOR0\n"
    "{\n"
    "  return tex2D(sampler0, aVSOut.myUV) * aVSOut.myColor * setConstant0;\n"
    "}\n"
    "}\n"
    "}\n"
    "FADEPASS\n"
    "{\n"
    "BLEND = ALPHABLEND\n"
    "ALPHATEST = GREATER 0\n"
    "ZWRITE = OFF\n"
    "TEXTUREREMAP = (0)\n"
    "SETCONSTANT[0] = COLOR\n"
    "CODE\n"
    "{\n"
    "HLSL(ps_2_0, main)\n"
    "struct VSOut\n"
    "{\n"
    "  float4 myColor : COLOR0;\n"
    "  float2 myUV : TEXCOORD0;\n"
    "};\n"
    "float4 main(VSOut aVSOut) : COLOR0\n"
    "{\n"
    "  return tex2D(sampler0, aVSOut.myUV) * aVSOut.myColor * setConstant0;\n"
    "}\n"
    "}\n"
    "}\n"
    "}\n";

  const locBuiltIn locBuiltIns[] = {{"INTERNAL_SOLID", "surfaces/system/SystemInternalSolid.sur", locSolidText},
                                    {"INTERNAL_ALPHA", "surfaces/system/SystemInternalAlpha.sur", locAlphaText}};

  // Matches the whole name with case, so "INTERNAL_SOL" or "internal_solid" finds nothing. A null
  // name also ends in null, since it is tested before strcmp. The result points into the static
  // table and must not be freed.
  const locBuiltIn* locFind(const char* aName)
  {
    for (const locBuiltIn& locEntry : locBuiltIns)
      if (aName && strcmp(aName, locEntry.myName) == 0)
        return &locEntry;
    return nullptr;
  }
}

const char* KR_Surface::GetBuiltInPath(const char* aName)
{
  const locBuiltIn* locEntry = locFind(aName);
  return locEntry ? locEntry->myPath : nullptr;
}

const char* KR_Surface::GetBuiltInText(const char* aName)
{
  const locBuiltIn* locEntry = locFind(aName);
  return locEntry ? locEntry->myText : nullptr;
}

void KR_Surface::SplitLines(const char* aText, KR_SurfaceLines& anOut)
{
  // A null or empty text adds nothing, and anOut is appended to, not cleared.
  for (const char* p = aText; p && *p;)
  {
    const char* locEnd = strchr(p, '\n');
    if (!locEnd)
      locEnd = p + strlen(p);
    const char* locComment = p;
    // The bound keeps both compared characters inside the line, so a slash ending one line cannot
    // pair with the start of the next.
    while (locComment + 1 < locEnd && !(locComment[0] == '/' && locComment[1] == '/'))
      ++locComment;
    // Only a found comment leaves locComment + 1 below locEnd. For "OFF // x" the scan stops at 4
    // of 8 characters, so locStop is 4, and the trimming below takes it to 3, leaving "OFF".
    const char* locStop = locComment + 1 < locEnd ? locComment : locEnd;
    const char* locFirst = p;
    // The cast keeps bytes from 0x80 up from counting as negative where char is signed, which
    // would trim them like blanks. Tabs and carriage returns fall below '!' and go.
    while (locFirst < locStop && (unsigned char)*locFirst < '!')
      ++locFirst;
    while (locStop > locFirst && (unsigned char)locStop[-1] < '!')
      --locStop;
    if (locStop > locFirst)
    {
      KC_String locLine;
      locLine.Append(locFirst, int(locStop - locFirst));
      anOut.Add(locLine);
    }
    // At the terminator p stays put and ends the loop, so a last line without "\n" is still added
    // and nothing past the text is read.
    p = *locEnd ? locEnd + 1 : locEnd;
  }
}

bool KR_Surface::ParseBuiltInText(KR_Surface& aSurface, const char* aText)
{
  KR_SurfaceLines locLines(0, 64);
  SplitLines(aText, locLines);
  // A null text gives no lines and so fails here too. Comment lines are already gone, so VERSION
  // need only be the first line with content.
  if (locLines.Count() == 0 || strncmp(locLines[0], "VERSION 2", 9) != 0)
  {
    KC_ERROR("The built-in surface %s has no text of version 2", aSurface.myName.GetString());
    KR_SETERROR(KR_Error::SURFACE_FORMAT);
    return false;
  }
  // ParseLines expects the lines that follow the VERSION line. It may alter the list, which is a
  // local one, so the built-in text itself stays as it is.
  locLines.RemoveAtIndex(0);
  return ParseLines(aSurface, locLines);
}
