// Format sizes, device creation by kind, input matching and the screenshot
// writer, shared by both devices.
#include "gpu_common.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <turbojpeg.h>

#include "gpu_shadertranslate.h"

// Zero doubles as the answer for an unknown format, and GPU_MatchInputLayout relies on it: a
// format added to GPU_Format needs a case here before vertices can use it.
uint32_t GPU_FormatBytes(uint32_t aFormat)
{
  switch (aFormat)
  {
  case GPU_FORMAT_R32G32B32A32_FLOAT: return 16;
  case GPU_FORMAT_R32G32B32_FLOAT: return 12;
  case GPU_FORMAT_R16G16B16A16_FLOAT:
  case GPU_FORMAT_R16G16B16A16_SINT:
  case GPU_FORMAT_R32G32_FLOAT: return 8;
  case GPU_FORMAT_R8G8B8A8_UNORM:
  case GPU_FORMAT_R8G8B8A8_UINT:
  case GPU_FORMAT_R16G16_SINT:
  case GPU_FORMAT_R32_FLOAT:
  case GPU_FORMAT_R32_UINT:
  case GPU_FORMAT_D24_UNORM_S8_UINT:
  case GPU_FORMAT_B8G8R8A8_UNORM: return 4;
  case GPU_FORMAT_R16_FLOAT:
  case GPU_FORMAT_D16_UNORM:
  case GPU_FORMAT_R16_UINT:
  case GPU_FORMAT_B5G6R5_UNORM:
  case GPU_FORMAT_B5G5R5A1_UNORM: return 2;
  case GPU_FORMAT_BC1_UNORM: return 8;
  case GPU_FORMAT_BC2_UNORM:
  case GPU_FORMAT_BC3_UNORM: return 16;
  default: return 0;
  }
}

bool GPU_FormatIsBlock(uint32_t aFormat)
{
  return aFormat == GPU_FORMAT_BC1_UNORM || aFormat == GPU_FORMAT_BC2_UNORM || aFormat == GPU_FORMAT_BC3_UNORM;
}

bool GPU_FormatIsDepth(uint32_t aFormat)
{
  return aFormat == GPU_FORMAT_D24_UNORM_S8_UINT || aFormat == GPU_FORMAT_D16_UNORM;
}

// Block formats round the width up to whole blocks, so a level narrower than 4 pixels still takes
// one. BC1 at width 10 gives 13 / 4 = 3 blocks of 8 bytes, 24 bytes; R8G8B8A8 at width 10 gives
// 40. The rows are taken as unpadded, so the pitch of a mapped resource may be larger.
uint32_t GPU_RowPitch(uint32_t aFormat, uint32_t aWidth)
{
  if (GPU_FormatIsBlock(aFormat))
    return ((aWidth + 3) / 4) * GPU_FormatBytes(aFormat);
  return aWidth * GPU_FormatBytes(aFormat);
}

// Rounds as GPU_RowPitch does, so that pitch times count covers the whole level: BC1 at 10 by 10
// is 24 bytes by 3 block rows, 72 bytes.
uint32_t GPU_RowCount(uint32_t aFormat, uint32_t aHeight)
{
  return GPU_FormatIsBlock(aFormat) ? (aHeight + 3) / 4 : aHeight;
}

void GPU_Device::ResetCounts()
{
  for (uint64_t& locCount : myCounts)
    locCount = 0;
}

// The error text is cleared first, so a message found afterwards belongs to this call. A null kind
// counts as unknown and is reported with an empty name. The recording device takes nothing from
// aDesc.
GPU_Device* GPU_CreateDevice(const char* aKind, const GPU_DeviceDesc& aDesc, std::string* anErrorOut)
{
  anErrorOut->clear();
  if (aKind && !strcmp(aKind, "record"))
    return GPU_CreateRecordDevice();
  if (aKind && !strcmp(aKind, "gl33"))
    return GPU_CreateGl33Device(aDesc, anErrorOut);
  *anErrorOut = std::string("unknown GPU device \"") + (aKind ? aKind : "") + "\"";
  return nullptr;
}

// GPU_MatchInputLayout passes only the element names through here and compares them with the
// shader's names as read, so those must already be upper case with the index attached. A null
// semantic gives the bare index.
std::string GPU_SemanticName(const char* aSemantic, uint32_t anIndex)
{
  std::string locName;
  // toupper is defined only for EOF and unsigned char values, hence the cast before a possibly
  // negative char reaches it.
  for (const char* p = aSemantic ? aSemantic : ""; *p; ++p)
    locName += (char)toupper((unsigned char)*p);
  return locName + std::to_string(anIndex);
}

namespace
{
bool locIsNameChar(char aChar)
{
  return isalnum((unsigned char)aChar) || aChar == '_';
}

// aText with every whole-word aName replaced by aReplacement.
std::string locReplaceWord(const std::string& aText, const std::string& aName, const std::string& aReplacement)
{
  // locFrom is the end of the last replaced word. A rejected hit leaves it where it is, so the
  // text of that hit is copied along with the next piece or the tail.
  std::string locResult;
  size_t locFrom = 0;
  for (size_t i = aText.find(aName); i != std::string::npos; i = aText.find(aName, i + aName.size()))
  {
    const bool locStarts = i == 0 || !locIsNameChar(aText[i - 1]);
    const size_t locEnd = i + aName.size();
    // A search for zav_v_TEXCOORD1 also hits the start of zav_v_TEXCOORD10; the 0 that follows is
    // a name character, so that hit is passed over.
    if (!locStarts || (locEnd < aText.size() && locIsNameChar(aText[locEnd])))
      continue;
    locResult.append(aText, locFrom, i - locFrom).append(aReplacement);
    locFrom = locEnd;
  }
  return locResult.append(aText, locFrom, std::string::npos);
}

// One varying to widen: the link between the stages keeps myName, as a vec4, while the shader's
// own code is rewritten to use myNarrow.
struct locNarrowVarying
{
  std::string myName;   // "zav_v_TEXCOORD0"
  std::string myNarrow; // "zav_n_TEXCOORD0"
  int myComponents;     // 1 to 3
};

// A declaration line "[interpolation] in|out float|vec2|vec3 zav_v_X;": the
// varying, its qualifiers (with a trailing blank) and its component count.
bool locReadNarrowDeclaration(const std::string& aLine, const char* aDirection, std::string* aQualifiersOut,
                              locNarrowVarying* aVaryingOut)
{
  std::vector<std::string> locWords;
  size_t i = 0;
  while (i < aLine.size())
  {
    // A carriage return counts as a blank, so lines with CR LF ends still have the semicolon as
    // their last character.
    while (i < aLine.size() && (aLine[i] == ' ' || aLine[i] == '\t' || aLine[i] == '\r'))
      ++i;
    const size_t locStart = i;
    while (i < aLine.size() && aLine[i] != ' ' && aLine[i] != '\t' && aLine[i] != '\r')
      ++i;
    if (i > locStart)
      locWords.emplace_back(aLine, locStart, i - locStart);
  }
  // Direction, type and name are the least a declaration has, and the semicolon must touch the
  // name: "out vec2 zav_v_X ;" is not recognised, nor is a line with a comment behind it.
  if (locWords.size() < 3 || locWords.back().size() < 2 || locWords.back().back() != ';')
    return false;
  const std::string locName = locWords.back().substr(0, locWords.back().size() - 1);
  const std::string& locType = locWords[locWords.size() - 2];
  if (locWords[locWords.size() - 3] != aDirection || locName.compare(0, 6, "zav_v_") != 0)
    return false;
  // Turns away arrays and lists of names, since brackets and commas are not name characters.
  for (char c : locName)
    if (!locIsNameChar(c))
      return false;
  // A vec4 is already wide and integer types are not handled, so both give 0 and the line stays as
  // it is.
  const int locComponents = locType == "float" ? 1 : locType == "vec2" ? 2 : locType == "vec3" ? 3 : 0;
  if (!locComponents)
    return false;
  aQualifiersOut->clear();
  // Visits the words ahead of the last three, which are direction, type and name. Any word that is
  // not a known interpolation qualifier makes the whole line unrecognised.
  for (size_t w = 0; w + 3 < locWords.size(); ++w)
  {
    const std::string& q = locWords[w];
    if (q != "flat" && q != "smooth" && q != "noperspective" && q != "centroid")
      return false;
    *aQualifiersOut += q + " ";
  }
  *aVaryingOut = locNarrowVarying{locName, "zav_n_" + locName.substr(6), locComponents};
  return true;
}
} // namespace

std::string GPU_WidenVaryings(const std::string& aGlsl, bool aVertexFlag)
{
  // The tables are indexed by component count, 1 to 3; entry 0 only fills the place. Each fill
  // brings its count up to the four values a vec4 takes.
  static const char* const locTypes[] = {"", "float", "vec2", "vec3"};
  static const char* const locSwizzles[] = {"", ".x", ".xy", ".xyz"};
  // Components a narrow vertex output leaves unwritten: 0, and 1 in w.
  static const char* const locFill[] = {"", ", 0.0, 0.0, 1.0", ", 0.0, 1.0", ", 1.0"};
  const char* const locDirection = aVertexFlag ? "out" : "in";
  std::vector<locNarrowVarying> locVaryings;
  std::vector<std::string> locLines;
  std::vector<int> locDeclarations; // per line: the varying it declares, or -1
  int locMain = -1;
  // The test is <= so that a text ending in a newline yields a last empty line; joining the lines
  // with newlines then gives the same text back. "a\n" becomes "a" and "".
  for (size_t locStart = 0; locStart <= aGlsl.size();)
  {
    size_t locEnd = aGlsl.find('\n', locStart);
    if (locEnd == std::string::npos)
      locEnd = aGlsl.size();
    locLines.emplace_back(aGlsl, locStart, locEnd - locStart);
    locStart = locEnd + 1;
    std::string locQualifiers;
    locNarrowVarying locVarying;
    const std::string& locLine = locLines.back();
    if (locReadNarrowDeclaration(locLine, locDirection, &locQualifiers, &locVarying))
    {
      locDeclarations.push_back(int(locVaryings.size()));
      // Both new lines stay in one entry, so locLines and locDeclarations keep matching indices.
      // "flat out vec2 zav_v_TEXCOORD0;" becomes "flat out vec4 zav_v_TEXCOORD0;" and "vec2
      // zav_n_TEXCOORD0;". The qualifiers stay with the varying because a plain global cannot
      // carry them.
      locLines.back() = locQualifiers + locDirection + " vec4 " + locVarying.myName + ";\n" +
                        locTypes[locVarying.myComponents] + " " + locVarying.myNarrow + ";";
      locVaryings.push_back(locVarying);
      continue;
    }
    locDeclarations.push_back(-1);
    // The whole line must match: with the brace on the same line main is not found, and the text
    // is returned unchanged.
    if (locLine == "void main()" || locLine == "void main(void)")
      locMain = int(locLines.size()) - 1;
  }
  if (locVaryings.empty() || locMain < 0)
    return aGlsl;
  std::string locResult;
  for (size_t i = 0; i < locLines.size(); ++i)
  {
    std::string locLine = int(i) == locMain ? std::string("void zav_main()") : locLines[i];
    // Declaration lines are left out, or the wide varying would be renamed along with its uses.
    if (locDeclarations[i] < 0)
      for (const locNarrowVarying& v : locVaryings)
        locLine = locReplaceWord(locLine, v.myName, v.myNarrow);
    locResult += locLine;
    if (i + 1 < locLines.size())
      locResult += '\n';
  }
  if (!locResult.empty() && locResult.back() != '\n')
    locResult += '\n';
  // The new main wraps the old one, now zav_main. For a vec2 TEXCOORD0 a pixel shader first runs
  // "zav_n_TEXCOORD0 = zav_v_TEXCOORD0.xy;", and a vertex shader ends with "zav_v_TEXCOORD0 =
  // vec4(zav_n_TEXCOORD0, 0.0, 1.0);". An early return in the old main only leaves zav_main, so
  // the outputs are still copied.
  locResult += "\nvoid main()\n{\n";
  if (!aVertexFlag)
    for (const locNarrowVarying& v : locVaryings)
      locResult += "    " + v.myNarrow + " = " + v.myName + locSwizzles[v.myComponents] + ";\n";
  locResult += "    zav_main();\n";
  if (aVertexFlag)
    for (const locNarrowVarying& v : locVaryings)
      locResult += "    " + v.myName + " = vec4(" + v.myNarrow + locFill[v.myComponents] + ");\n";
  return locResult + "}\n";
}

// After the tag come NAME=number entries parted by blanks, up to the line's end: "POSITION0=0
// TEXCOORD0=1" gives two inputs. Null text or a missing tag gives an empty list, which leaves
// GPU_MatchInputLayout no input to look for.
std::vector<GPU_ShaderInput> GPU_ReadShaderInputs(const char* aGlsl)
{
  std::vector<GPU_ShaderInput> locInputs;
  const char* locLine = aGlsl ? strstr(aGlsl, GPU_GLSL_INPUTS_TAG) : nullptr;
  if (!locLine)
    return locInputs;
  const char* p = locLine + strlen(GPU_GLSL_INPUTS_TAG);
  while (*p && *p != '\n')
  {
    while (*p == ' ')
      ++p;
    const char* locEqual = strchr(p, '=');
    const char* locEnd = strchr(p, '\n');
    // strchr searches past the line's end, so after trailing blanks it may find an equals sign
    // further down the shader; that one must not count.
    if (!locEqual || (locEnd && locEqual > locEnd))
      break;
    GPU_ShaderInput locInput;
    locInput.mySemantic.assign(p, locEqual - p);
    // strtoul also moves p behind the number, which is what carries the loop to the next entry.
    locInput.myLocation = (uint32_t)strtoul(locEqual + 1, (char**)&p, 10);
    locInputs.push_back(locInput);
  }
  return locInputs;
}

bool GPU_MatchInputLayout(const std::vector<GPU_ShaderInput>& someInputs, const GPU_InputElement* someElements,
                          uint32_t aCount, std::vector<int>* someLocationsOut, std::string* anErrorOut)
{
  someLocationsOut->assign(aCount, -1);
  for (const GPU_ShaderInput& locInput : someInputs)
  {
    bool locFound = false;
    // The search goes on after a hit, so every element of the same semantic gets the location.
    for (uint32_t i = 0; i < aCount; ++i)
      if (GPU_SemanticName(someElements[i].mySemantic, someElements[i].mySemanticIndex) == locInput.mySemantic)
      {
        (*someLocationsOut)[i] = (int)locInput.myLocation;
        locFound = true;
      }
    if (!locFound)
    {
      *anErrorOut = "the input layout has no element for the shader's input " + locInput.mySemantic;
      return false;
    }
  }
  // Elements the shader does not read are checked too, so a layout with a bad format fails
  // whichever shader it is paired with.
  for (uint32_t i = 0; i < aCount; ++i)
    if (GPU_FormatBytes(someElements[i].myFormat) == 0 || GPU_FormatIsBlock(someElements[i].myFormat))
    {
      *anErrorOut = "input element " + GPU_SemanticName(someElements[i].mySemantic, someElements[i].mySemanticIndex) +
                    " has format " + std::to_string(someElements[i].myFormat) + ", which vertices cannot use";
      return false;
    }
  return true;
}

// ---------------------------------------------------------------------------
// Screenshots

namespace
{
void locPut16(std::vector<uint8_t>& aBytes, uint32_t aValue)
{
  aBytes.push_back((uint8_t)aValue);
  aBytes.push_back((uint8_t)(aValue >> 8));
}

// The low half goes first, so the bytes come out little-endian on any host, as BMP needs: 54
// becomes 36 00 00 00 in hex.
void locPut32(std::vector<uint8_t>& aBytes, uint32_t aValue)
{
  locPut16(aBytes, aValue & 0xFFFF);
  locPut16(aBytes, aValue >> 16);
}

bool locWriteFile(const char* aPath, const void* someData, size_t aSize, std::string* anErrorOut)
{
  FILE* locFile = fopen(aPath, "wb");
  if (!locFile)
  {
    *anErrorOut = std::string("cannot create \"") + aPath + "\"";
    return false;
  }
  const bool locWritten = fwrite(someData, 1, aSize, locFile) == aSize;
  // Buffered bytes may reach the disk only here, so a full disk can show up as a failed close. The
  // file is closed after a short write as well.
  const bool locClosed = fclose(locFile) == 0;
  if (!locWritten || !locClosed)
    *anErrorOut = std::string("cannot write \"") + aPath + "\"";
  return locWritten && locClosed;
}

// The texture through a staging copy (resolved when multisampled) as red,
// green, blue per pixel, top row first.
bool locReadBackRgb(GPU_Device* aDevice, GPU_Handle aTexture, const GPU_TextureDesc& aDesc,
                    std::vector<uint8_t>& someRgbOut, std::string* anErrorOut)
{
  GPU_TextureDesc locStagingDesc = {};
  locStagingDesc.myWidth = aDesc.myWidth;
  locStagingDesc.myHeight = aDesc.myHeight;
  locStagingDesc.myMipLevels = 1;
  locStagingDesc.myArraySize = 1;
  locStagingDesc.myFormat = aDesc.myFormat;
  locStagingDesc.mySampleCount = 1;
  locStagingDesc.myUsage = GPU_USAGE_STAGING;
  locStagingDesc.myCpuAccess = GPU_CPU_ACCESS_READ;
  const GPU_Handle locStaging = aDevice->CreateTexture2D(locStagingDesc, nullptr);
  if (!locStaging)
  {
    *anErrorOut = "no staging texture: " + aDevice->GetLastError();
    return false;
  }
  // The staging texture has one sample per pixel, so a multisampled source has to be resolved into
  // it rather than copied.
  if (aDesc.mySampleCount > 1)
    aDevice->ResolveSubresource(locStaging, 0, aTexture, 0, aDesc.myFormat);
  else
    aDevice->CopySubresourceRegion(locStaging, 0, 0, 0, aTexture, 0, nullptr);
  GPU_Mapped locMapped;
  if (!aDevice->Map(locStaging, 0, GPU_MAP_READ, &locMapped))
  {
    *anErrorOut = "the staging texture cannot be read: " + aDevice->GetLastError();
    aDevice->Release(locStaging);
    return false;
  }
  const uint32_t locWidth = aDesc.myWidth;
  const uint32_t locHeight = aDesc.myHeight;
  const bool locBgra = aDesc.myFormat == GPU_FORMAT_B8G8R8A8_UNORM;
  someRgbOut.assign((size_t)locWidth * locHeight * 3, 0);
  for (uint32_t y = 0; y < locHeight; ++y)
  {
    // Rows are stepped by the mapped pitch, which may include padding; the output is packed at 3
    // bytes per pixel.
    const uint8_t* locRow = (const uint8_t*)locMapped.myData + (size_t)y * locMapped.myRowPitch;
    for (uint32_t x = 0; x < locWidth; ++x)
    {
      uint8_t* locOut = &someRgbOut[((size_t)y * locWidth + x) * 3];
      // Reads 4 bytes per pixel, which holds because GPU_SaveTextureToFile admits only two
      // formats. Green sits at byte 1 in both; red and blue trade places for BGRA. Alpha is
      // dropped.
      locOut[0] = locRow[x * 4 + (locBgra ? 2 : 0)];
      locOut[1] = locRow[x * 4 + 1];
      locOut[2] = locRow[x * 4 + (locBgra ? 0 : 2)];
    }
  }
  aDevice->Unmap(locStaging, 0);
  aDevice->Release(locStaging);
  return true;
}

bool locSaveRgbAsJpeg(const char* aPath, const std::vector<uint8_t>& someRgb, uint32_t aWidth, uint32_t aHeight,
                      int aQuality, std::string* anErrorOut)
{
  tjhandle locJpeg = tjInitCompress();
  unsigned char* locData = nullptr;
  unsigned long locSize = 0;
  // Quality is capped only from above because the caller comes here just for values over 0. A
  // pitch of 0 means tightly packed rows, and a null locData lets TurboJPEG allocate the output,
  // which tjFree must release.
  const int locResult = locJpeg ? tjCompress2(locJpeg, someRgb.data(), (int)aWidth, 0, (int)aHeight, TJPF_RGB,
                                              &locData, &locSize, TJSAMP_444, aQuality > 100 ? 100 : aQuality,
                                              TJFLAG_ACCURATEDCT)
                                : -1;
  bool locOk = locResult == 0 && locWriteFile(aPath, locData, locSize, anErrorOut);
  if (locResult != 0)
    *anErrorOut = std::string("JPG compression failed: ") + (locJpeg ? tjGetErrorStr2(locJpeg) : "no compressor");
  if (locData)
    tjFree(locData);
  if (locJpeg)
    tjDestroy(locJpeg);
  return locOk;
}

// BMP: bottom row first, BGR, rows padded to 4 bytes.
bool locSaveRgbAsBmp(const char* aPath, const std::vector<uint8_t>& someRgb, uint32_t aWidth, uint32_t aHeight,
                     std::string* anErrorOut)
{
  // Rounds up to a multiple of 4: at width 10, 30 bytes become 32, and each row ends with 2 zero
  // bytes.
  const uint32_t locPitch = (aWidth * 3 + 3) & ~3u;
  std::vector<uint8_t> locFile;
  locFile.reserve(54 + (size_t)locPitch * aHeight);
  locFile.push_back('B');
  locFile.push_back('M');
  // The pixels start at byte 54, behind the 14-byte file header and the 40-byte info header. At 10
  // by 4 pixels the file has 54 + 32 * 4 = 182 bytes.
  locPut32(locFile, 54 + locPitch * aHeight);
  locPut32(locFile, 0);
  locPut32(locFile, 54);
  locPut32(locFile, 40);
  locPut32(locFile, aWidth);
  // A positive height tells readers that the bottom row comes first, so it must agree with the
  // loop below.
  locPut32(locFile, aHeight);
  locPut16(locFile, 1);
  locPut16(locFile, 24);
  locPut32(locFile, 0);
  locPut32(locFile, locPitch * aHeight);
  locPut32(locFile, 2835);
  locPut32(locFile, 2835);
  locPut32(locFile, 0);
  locPut32(locFile, 0);
  // Testing before the decrement lets the unsigned y reach row 0 and stop without wrapping.
  for (uint32_t y = aHeight; y-- > 0;)
  {
    for (uint32_t x = 0; x < aWidth; ++x)
    {
      const uint8_t* locPixel = &someRgb[((size_t)y * aWidth + x) * 3];
      locFile.push_back(locPixel[2]);
      locFile.push_back(locPixel[1]);
      locFile.push_back(locPixel[0]);
    }
    for (uint32_t k = aWidth * 3; k < locPitch; ++k)
      locFile.push_back(0);
  }
  return locWriteFile(aPath, locFile.data(), locFile.size(), anErrorOut);
}
} // namespace

bool GPU_SaveTextureToFile(GPU_Device* aDevice, GPU_Handle aTexture, const char* aPath, int aJpegQuality,
                           std::string* anErrorOut)
{
  GPU_TextureDesc locDesc;
  if (!aDevice->GetTextureDesc(aTexture, &locDesc) ||
      (locDesc.myFormat != GPU_FORMAT_R8G8B8A8_UNORM && locDesc.myFormat != GPU_FORMAT_B8G8R8A8_UNORM))
  {
    *anErrorOut = "only an R8G8B8A8 or B8G8R8A8 texture can be saved";
    return false;
  }
  std::vector<uint8_t> locRgb;
  if (!locReadBackRgb(aDevice, aTexture, locDesc, locRgb, anErrorOut))
    return false;
  // Negative qualities also end up as BMP.
  if (aJpegQuality > 0)
    return locSaveRgbAsJpeg(aPath, locRgb, locDesc.myWidth, locDesc.myHeight, aJpegQuality, anErrorOut);
  return locSaveRgbAsBmp(aPath, locRgb, locDesc.myWidth, locDesc.myHeight, anErrorOut);
}

bool GPU_WriteJpegFile(const char* aPath, const uint8_t* someRgb, uint32_t aWidth, uint32_t aHeight, int aQuality,
                       std::string* anErrorOut)
{
  // JPEG stores width and height in 16 bits, hence the limit of 65535. someRgb must hold aWidth *
  // aHeight * 3 bytes without row padding.
  if (!someRgb || aWidth == 0 || aHeight == 0 || aWidth > 65535 || aHeight > 65535)
  {
    *anErrorOut = "no picture to write";
    return false;
  }
  tjhandle locJpeg = tjInitCompress();
  unsigned char* locData = nullptr;
  unsigned long locSize = 0;
  // Unlike in GPU_SaveTextureToFile, 0 does not select BMP here; it is raised to 1.
  const int locQuality = aQuality < 1 ? 1 : (aQuality > 100 ? 100 : aQuality);
  const int locResult = locJpeg ? tjCompress2(locJpeg, someRgb, (int)aWidth, 0, (int)aHeight, TJPF_RGB, &locData,
                                              &locSize, TJSAMP_444, locQuality, TJFLAG_ACCURATEDCT)
                                : -1;
  const bool locOk = locResult == 0 && locWriteFile(aPath, locData, locSize, anErrorOut);
  // The compressor's message is fetched before tjDestroy ends the handle; a failed write has
  // already set its own text.
  if (locResult != 0)
    *anErrorOut = std::string("JPG compression failed: ") + (locJpeg ? tjGetErrorStr2(locJpeg) : "no compressor");
  if (locData)
    tjFree(locData);
  if (locJpeg)
    tjDestroy(locJpeg);
  return locOk;
}
