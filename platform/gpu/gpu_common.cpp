// Format sizes, device creation by kind, input matching and the screenshot
// writer, shared by both devices.
#include "gpu_common.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <turbojpeg.h>

#include "gpu_shadertranslate.h"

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

uint32_t GPU_RowPitch(uint32_t aFormat, uint32_t aWidth)
{
  if (GPU_FormatIsBlock(aFormat))
    return ((aWidth + 3) / 4) * GPU_FormatBytes(aFormat);
  return aWidth * GPU_FormatBytes(aFormat);
}

uint32_t GPU_RowCount(uint32_t aFormat, uint32_t aHeight)
{
  return GPU_FormatIsBlock(aFormat) ? (aHeight + 3) / 4 : aHeight;
}

void GPU_Device::ResetCounts()
{
  for (uint64_t& locCount : myCounts)
    locCount = 0;
}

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

std::string GPU_SemanticName(const char* aSemantic, uint32_t anIndex)
{
  std::string locName;
  for (const char* p = aSemantic ? aSemantic : ""; *p; ++p)
    locName += (char)toupper((unsigned char)*p);
  return locName + std::to_string(anIndex);
}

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
    if (!locEqual || (locEnd && locEqual > locEnd))
      break;
    GPU_ShaderInput locInput;
    locInput.mySemantic.assign(p, locEqual - p);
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
    const uint8_t* locRow = (const uint8_t*)locMapped.myData + (size_t)y * locMapped.myRowPitch;
    for (uint32_t x = 0; x < locWidth; ++x)
    {
      uint8_t* locOut = &someRgbOut[((size_t)y * locWidth + x) * 3];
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
  const uint32_t locPitch = (aWidth * 3 + 3) & ~3u;
  std::vector<uint8_t> locFile;
  locFile.reserve(54 + (size_t)locPitch * aHeight);
  locFile.push_back('B');
  locFile.push_back('M');
  locPut32(locFile, 54 + locPitch * aHeight);
  locPut32(locFile, 0);
  locPut32(locFile, 54);
  locPut32(locFile, 40);
  locPut32(locFile, aWidth);
  locPut32(locFile, aHeight);
  locPut16(locFile, 1);
  locPut16(locFile, 24);
  locPut32(locFile, 0);
  locPut32(locFile, locPitch * aHeight);
  locPut32(locFile, 2835);
  locPut32(locFile, 2835);
  locPut32(locFile, 0);
  locPut32(locFile, 0);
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
  if (aJpegQuality > 0)
    return locSaveRgbAsJpeg(aPath, locRgb, locDesc.myWidth, locDesc.myHeight, aJpegQuality, anErrorOut);
  return locSaveRgbAsBmp(aPath, locRgb, locDesc.myWidth, locDesc.myHeight, anErrorOut);
}

bool GPU_WriteJpegFile(const char* aPath, const uint8_t* someRgb, uint32_t aWidth, uint32_t aHeight, int aQuality,
                       std::string* anErrorOut)
{
  if (!someRgb || aWidth == 0 || aHeight == 0 || aWidth > 65535 || aHeight > 65535)
  {
    *anErrorOut = "no picture to write";
    return false;
  }
  tjhandle locJpeg = tjInitCompress();
  unsigned char* locData = nullptr;
  unsigned long locSize = 0;
  const int locQuality = aQuality < 1 ? 1 : (aQuality > 100 ? 100 : aQuality);
  const int locResult = locJpeg ? tjCompress2(locJpeg, someRgb, (int)aWidth, 0, (int)aHeight, TJPF_RGB, &locData,
                                              &locSize, TJSAMP_444, locQuality, TJFLAG_ACCURATEDCT)
                                : -1;
  const bool locOk = locResult == 0 && locWriteFile(aPath, locData, locSize, anErrorOut);
  if (locResult != 0)
    *anErrorOut = std::string("JPG compression failed: ") + (locJpeg ? tjGetErrorStr2(locJpeg) : "no compressor");
  if (locData)
    tjFree(locData);
  if (locJpeg)
    tjDestroy(locJpeg);
  return locOk;
}
