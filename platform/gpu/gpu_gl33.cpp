// The gl33 device: Direct3D 10 style calls over OpenGL 3.3 core. State
// objects are kept as descriptions and sent to GL at the next draw only where
// they differ from what GL has; programs are linked per vertex and pixel
// shader pair on first use. Direct3D conventions are made here: clip control
// with upper-left origin and depth 0 to 1, clockwise front faces, back buffers
// as textures shown upside up by a flipped blit at Present.
#include "gpu_gl33device.h"

#include <memory>

namespace GPU_Gl33Detail
{
// Runs for a half-made device too: if Init stopped before there was a context, the maps are empty
// and the names are zero, so the tests below keep the destructor from calling GL at all.
GPU_Gl33Device::~GPU_Gl33Device()
{
  locDefaultFpu locFpu;
  // The loop takes begin() afresh each time because releasing a swap chain also erases its back
  // buffer and resolve texture from myObjects; an iterator held across that call could point at an
  // erased entry.
  while (!myObjects.empty())
    Release(myObjects.begin()->first);
  for (auto& locEntry : myPrograms)
    glDeleteProgram(locEntry.second.myName);
  for (auto& locEntry : myFramebuffers)
    glDeleteFramebuffers(1, &locEntry.second);
  if (myMultiFramebuffer)
    glDeleteFramebuffers(1, &myMultiFramebuffer);
  if (myVertexArray)
    glDeleteVertexArrays(1, &myVertexArray);
}

// Sets up the context, checks what it offers and puts GL into the fixed state the other methods
// count on. The context comes first because the version and extension queries need a current one.
// On failure the reason is in anErrorOut and the device is not fit for use.
bool GPU_Gl33Device::Init(const GPU_DeviceDesc& aDesc, std::string* anErrorOut)
{
  if (!myContext.Create(aDesc, anErrorOut))
    return false;
  locDefaultFpu locFpu;
  // epoxy gives the version as major times ten plus minor, so 3.3 reads as 33 and 4.5 as 45.
  if (epoxy_gl_version() < 33)
  {
    *anErrorOut = "OpenGL " + std::to_string(epoxy_gl_version()) + " is below 3.3";
    return false;
  }
  // Clip control became core in 4.5; below that the extension has to be there. A 4.1 context with
  // the extension passes, one without it is refused, since the depth range and origin set below
  // could not be had.
  if (epoxy_gl_version() < 45 && !epoxy_has_gl_extension("GL_ARB_clip_control"))
  {
    *anErrorOut = "OpenGL lacks clip control (GL_ARB_clip_control)";
    return false;
  }
  // With this range a clip-space depth of 0 is stored as 0; GL's default range of -1 to 1 would
  // store it as 0.5 and waste half of the depth buffer on Direct3D style projections.
  glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  // Rows are packed tight throughout, so GL must not round them up. With the default alignment of
  // 4, a row of three one-byte texels would be taken as 4 bytes and each following row would be
  // read one byte too far on.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Core profile draws need a vertex array object bound. This one is bound once here and lives as
  // long as the device.
  glGenVertexArrays(1, &myVertexArray);
  glBindVertexArray(myVertexArray);
  ClearState();
  // When GL has reported an error, the comma expression first stores the text and then yields
  // false, so the whole return is false with the reason filled in.
  return glGetError() == GL_NO_ERROR || (*anErrorOut = "OpenGL set-up failed", false);
}

// ---------------------------------------------------------------------------
// Creation

GPU_Handle GPU_Gl33Device::CreateSwapChain(const GPU_SwapChainDesc& aDesc)
{
  // A swap chain here is a back buffer texture plus the number of the window it is shown in. A
  // format of 0 stands for R8G8B8A8_UNORM, both in the sample check and in the texture made below.
  if (Removed("CreateSwapChain"))
    return 0;
  if (aDesc.mySampleCount > 1 &&
      CheckMultisampleQualityLevels(aDesc.myFormat ? aDesc.myFormat : (uint32_t)GPU_FORMAT_R8G8B8A8_UNORM,
                                    aDesc.mySampleCount) == 0)
  {
    Fail("CreateSwapChain: " + std::to_string(aDesc.mySampleCount) + " samples per pixel are not offered");
    return 0;
  }
  uint32_t locWindow = 0;
  bool locHasWindow = false;
  // The first swap chain takes the context's own window, number 0, even when it asks for one of
  // its own. Later chains get an extra window only with the flag set; without it they show in
  // window 0 as well.
  if (aDesc.myOwnWindowFlag && myFirstSwapChainMade)
  {
    std::string locError;
    locWindow = myContext.CreateExtraWindow(aDesc.myWidth, aDesc.myHeight, aDesc.myX, aDesc.myY, aDesc.myTitle, &locError);
    if (!locWindow)
    {
      Fail("CreateSwapChain: " + locError);
      return 0;
    }
    locHasWindow = true;
  }
  else
    locHasWindow = myContext.HasWindow(0);
  GPU_TextureDesc locDesc = {};
  locDesc.myWidth = aDesc.myWidth;
  locDesc.myHeight = aDesc.myHeight;
  locDesc.myMipLevels = 1;
  locDesc.myArraySize = 1;
  locDesc.myFormat = aDesc.myFormat ? aDesc.myFormat : (uint32_t)GPU_FORMAT_R8G8B8A8_UNORM;
  locDesc.mySampleCount = aDesc.mySampleCount > 1 ? aDesc.mySampleCount : 1;
  // Only a single-sampled back buffer can be bound for shaders to read. CreateView tests these
  // flags, so a shader view of a multisampled one is refused.
  locDesc.myBindFlags = GPU_BIND_RENDER_TARGET | (locDesc.mySampleCount == 1 ? GPU_BIND_SHADER_RESOURCE : 0);
  const GPU_Handle locBackBuffer = CreateTexture2D(locDesc, nullptr);
  if (!locBackBuffer)
  {
    // No object owns the extra window yet, so it has to be destroyed here or it would stay open
    // with no handle leading to it.
    if (locWindow)
      myContext.DestroyExtraWindow(locWindow);
    return 0;
  }
  locObject locEntry;
  locEntry.myKind = KIND_SWAP_CHAIN;
  locEntry.myResource = locBackBuffer;
  locEntry.myWindow = locWindow;
  locEntry.myHasWindow = locHasWindow;
  // Set only once the back buffer exists, so that after a failed first attempt the next call still
  // gets the main window.
  myFirstSwapChainMade = true;
  return Add(std::move(locEntry));
}

// Gives out the swap chain's own handle and adds no reference: releasing the chain releases this
// texture too, and the handle is then no longer valid. 0 for an unknown chain.
GPU_Handle GPU_Gl33Device::GetBackBuffer(GPU_Handle aSwapChain)
{
  locObject* locChain = Find(aSwapChain, KIND_SWAP_CHAIN);
  return locChain ? locChain->myResource : 0;
}

bool GPU_Gl33Device::Present(GPU_Handle aSwapChain, uint32_t aSyncInterval)
{
  Count(GPU_COUNT_PRESENTS);
  if (Removed("Present"))
    return false;
  locObject* locChain = Find(aSwapChain, KIND_SWAP_CHAIN);
  if (!locChain)
    return Fail("Present: no such swap chain");
  locDefaultFpu locFpu;
  uint32_t locWidth = 0;
  uint32_t locHeight = 0;
  // A chain without a window, or one whose window cannot be presented to now, still counts as
  // presented. The flush sends the queued commands on their way, which a buffer swap would
  // otherwise have done.
  if (!locChain->myHasWindow || !myContext.BeginPresent(locChain->myWindow, &locWidth, &locHeight))
  {
    glFlush();
    return true;
  }
  // The back buffer's first row is the picture's top; the window's is its
  // bottom.
  const GPU_Handle locShown = ShownTexture(*locChain);
  const locObject* locTexture = Find(locShown, KIND_TEXTURE);
  if (!locTexture)
    return Fail("Present: the back buffer cannot be shown");
  // The read framebuffer is looked up before the window is bound for drawing, because making a
  // framebuffer binds it for both uses and would undo a draw binding made earlier.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffer(locShown, 0, 0));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The scissor rectangle also cuts blits, so one left over from the last draw would leave part of
  // the window unpainted.
  glDisable(GL_SCISSOR_TEST);
  // A back buffer of the window's size maps texel to pixel: no filtering.
  const bool locSameSize = locTexture->myTextureDesc.myWidth == locWidth && locTexture->myTextureDesc.myHeight == locHeight;
  // The target's y runs from locHeight down to 0, which turns the picture over: in a window 720
  // high, texture row 0 lands on window row 719, the topmost. Sizes may differ, in which case the
  // blit scales with linear filtering.
  glBlitFramebuffer(0, 0, (GLint)locTexture->myTextureDesc.myWidth, (GLint)locTexture->myTextureDesc.myHeight, 0,
                    (GLint)locHeight, (GLint)locWidth, 0, GL_COLOR_BUFFER_BIT, locSameSize ? GL_NEAREST : GL_LINEAR);
  myContext.EndPresent(locChain->myWindow, aSyncInterval);
  // The blit changed the framebuffer bindings and the scissor test without the state tracking
  // knowing. Without these marks the next draw could go on into the window, or without its
  // scissor, because nothing would seem to have changed.
  myTargetsDirty = true;
  myRasterizerDirty = true;
  myGlStatesKnown = false;
  return glGetError() == GL_NO_ERROR || Fail("Present: OpenGL reported an error");
}

GPU_Handle GPU_Gl33Device::CreateBuffer(const GPU_BufferDesc& aDesc, const void* someInitialData)
{
  if (Removed("CreateBuffer"))
    return 0;
  // An empty buffer is refused, as is an immutable one without data, since it could never be
  // filled. Constant buffers come in whole 16-byte registers: 32 bytes pass, 20 do not.
  if (aDesc.mySize == 0 || (aDesc.myUsage == GPU_USAGE_IMMUTABLE && !someInitialData) ||
      ((aDesc.myBindFlags & GPU_BIND_CONSTANT_BUFFER) && aDesc.mySize % 16 != 0))
  {
    Fail("CreateBuffer: size " + std::to_string(aDesc.mySize) + " or usage not possible");
    return 0;
  }
  locDefaultFpu locFpu;
  locObject locEntry;
  locEntry.myKind = KIND_BUFFER;
  locEntry.myBufferDesc = aDesc;
  // A buffer has a single sub-resource. The entry holds the map type while it is mapped and 0
  // while it is not; Map and Unmap also use the vector's size as the limit for sub-resource
  // numbers.
  locEntry.myMappedTypes.assign(1, 0);
  if (aDesc.myUsage == GPU_USAGE_STAGING)
  {
    // Staging buffers are memory of ours; copies move the bytes.
    locEntry.myMemory.assign(1, std::vector<uint8_t>(aDesc.mySize, 0));
    if (someInitialData)
      memcpy(locEntry.myMemory[0].data(), someInitialData, aDesc.mySize);
  }
  // Staging buffers get a GL buffer as well as their memory. Copies run between GL buffers, and
  // the memory is what Map hands out; Unmap, UpdateSubresource and the buffer copy keep the two
  // alike.
  glGenBuffers(1, &locEntry.myName);
  // The copy target plays no part in drawing. Binding to the index buffer target instead would
  // change the vertex array object that is bound.
  glBindBuffer(GL_COPY_WRITE_BUFFER, locEntry.myName);
  glBufferData(GL_COPY_WRITE_BUFFER, aDesc.mySize, someInitialData,
               aDesc.myUsage == GPU_USAGE_DYNAMIC ? GL_STREAM_DRAW : GL_STATIC_DRAW);
  // Running out of memory shows up only as a GL error. The buffer is not in myObjects yet, so its
  // name has to be deleted here.
  if (glGetError() != GL_NO_ERROR)
  {
    glDeleteBuffers(1, &locEntry.myName);
    Fail("CreateBuffer: OpenGL could not make " + std::to_string(aDesc.mySize) + " bytes");
    return 0;
  }
  return Add(std::move(locEntry));
}

namespace
{
// The description with its defaults filled in: one slice, one sample, and
// the full mip chain where none or too many levels were asked for.
GPU_TextureDesc locCompleteTextureDesc(const GPU_TextureDesc& aDesc)
{
  GPU_TextureDesc locDesc = aDesc;
  if (locDesc.myArraySize == 0)
    locDesc.myArraySize = 1;
  if (locDesc.mySampleCount == 0)
    locDesc.mySampleCount = 1;
  // The larger side decides. 256 by 64 gives nine levels: 256 >> 8 is still 1 and 256 >> 9 is 0. A
  // size of 0 gives one level here and is refused by CreateTexture2D afterwards.
  uint32_t locLevels = 1;
  while ((std::max(locDesc.myWidth, locDesc.myHeight) >> locLevels) > 0)
    ++locLevels;
  if (locDesc.myMipLevels == 0 || locDesc.myMipLevels > locLevels)
    locDesc.myMipLevels = locLevels;
  return locDesc;
}

// Memory of ours per subresource, for textures the CPU maps.
void locAllocateTextureMemory(locObject& anEntry, const GPU_TextureDesc& aDesc, uint32_t aSubresources)
{
  for (uint32_t i = 0; i < aSubresources; ++i)
  {
    // Sub-resources are numbered slice by slice, with the levels of a slice together: slice *
    // levels + level. With nine levels, number 10 is slice 1, level 1, and the remainder gives the
    // level.
    const uint32_t locLevel = i % aDesc.myMipLevels;
    // The shorter side stops at 1 while the longer one goes on shrinking: level 8 of 256 by 64 is
    // 1 by 1, though 64 >> 8 is 0. The new bytes start out as zeros.
    anEntry.myMemory.emplace_back((size_t)GPU_RowPitch(aDesc.myFormat, std::max(1u, aDesc.myWidth >> locLevel)) *
                                  GPU_RowCount(aDesc.myFormat, std::max(1u, aDesc.myHeight >> locLevel)));
  }
}

// One level of one slice to OpenGL, its initial rows packed tight first (and
// kept in the CPU copy when there is one).
void locUploadTextureLevel(locObject& anEntry, const GPU_TextureDesc& aDesc, const locGlFormat& aFormat,
                           uint32_t aSlice, uint32_t aLevel, const GPU_SubresourceData* someInitialData)
{
  // The six cube face constants follow one another in GL in the same order as Direct3D's faces
  // (+X, -X, +Y, -Y, +Z, -Z), so the slice number can simply be added.
  const GLenum locFace = aDesc.myCubeFlag ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + aSlice : GL_TEXTURE_2D;
  const uint32_t locWidth = std::max(1u, aDesc.myWidth >> aLevel);
  const uint32_t locHeight = std::max(1u, aDesc.myHeight >> aLevel);
  const uint32_t locPitch = GPU_RowPitch(aDesc.myFormat, locWidth);
  const uint32_t locRows = GPU_RowCount(aDesc.myFormat, locHeight);
  const GPU_SubresourceData* locData = someInitialData ? &someInitialData[aSlice * aDesc.myMipLevels + aLevel] : nullptr;
  std::vector<uint8_t> locPacked;
  const void* locPixels = nullptr;
  // Both the array and the single entry may be without data. Such a level still gets its storage,
  // otherwise the mip chain would have a hole and the texture would be incomplete.
  if (locData && locData->myData)
  {
    locPacked.resize((size_t)locPitch * locRows);
    // The caller's rows may be padded. Three texels of four bytes fill 12 bytes of a 16-byte
    // pitch; only the 12 are taken, and the next row starts 16 bytes further on in the source.
    for (uint32_t y = 0; y < locRows; ++y)
      memcpy(&locPacked[(size_t)y * locPitch], (const uint8_t*)locData->myData + (size_t)y * locData->myRowPitch, locPitch);
    locPixels = locPacked.data();
  }
  if (aFormat.myCompressed)
  {
    // The compressed call takes its size and its bytes from locPacked, so a level without data is
    // sent as zeros. For other formats a null pointer makes storage whose contents are undefined.
    if (locPacked.empty())
      locPacked.assign((size_t)locPitch * locRows, 0);
    glCompressedTexImage2D(locFace, (GLint)aLevel, aFormat.myInternal, (GLsizei)locWidth, (GLsizei)locHeight, 0,
                           (GLsizei)locPacked.size(), locPacked.data());
  }
  else
    glTexImage2D(locFace, (GLint)aLevel, (GLint)aFormat.myInternal, (GLsizei)locWidth, (GLsizei)locHeight, 0,
                 aFormat.myFormat, aFormat.myType, locPixels);
  // Only dynamic textures reach this with memory of their own. Unmap sends the whole level from
  // that memory, so without this copy, texels the caller left alone would turn to zeros at the
  // first Unmap.
  if (locData && locData->myData && !anEntry.myMemory.empty())
    anEntry.myMemory[aSlice * aDesc.myMipLevels + aLevel] = locPacked;
}

// A staging texture's initial rows into its memory.
void locCopyStagingData(locObject& anEntry, const GPU_TextureDesc& aDesc, uint32_t aSubresources,
                        const GPU_SubresourceData* someInitialData)
{
  // Staging textures exist only in memory, so the rows go there instead of to GL. An entry without
  // data is skipped and keeps its zeros.
  for (uint32_t i = 0; i < aSubresources; ++i)
  {
    const uint32_t locLevel = i % aDesc.myMipLevels;
    const uint32_t locPitch = GPU_RowPitch(aDesc.myFormat, std::max(1u, aDesc.myWidth >> locLevel));
    const uint32_t locRows = GPU_RowCount(aDesc.myFormat, std::max(1u, aDesc.myHeight >> locLevel));
    for (uint32_t y = 0; y < locRows && someInitialData[i].myData; ++y)
      memcpy(&anEntry.myMemory[i][(size_t)y * locPitch], (const uint8_t*)someInitialData[i].myData + (size_t)y * someInitialData[i].myRowPitch, locPitch);
  }
}
} // namespace

GPU_Handle GPU_Gl33Device::CreateTexture2D(const GPU_TextureDesc& aDesc, const GPU_SubresourceData* someInitialData)
{
  if (Removed("CreateTexture2D"))
    return 0;
  const GPU_TextureDesc locDesc = locCompleteTextureDesc(aDesc);
  // Multisampled textures take a path of their own. One with initial data does not go that way; it
  // falls through to the check below and is refused there, because its sample count is not 1.
  if (locDesc.mySampleCount > 1 && !someInitialData)
    return CreateMultisampledTexture(locDesc);
  locGlFormat locFormat = {};
  // What is left must be 1 to 16384 texels a side, in a format with a GL counterpart, and either
  // one slice or exactly the six of a cube. Immutable textures need their data now, as with
  // buffers.
  if (locDesc.myWidth == 0 || locDesc.myHeight == 0 || locDesc.myWidth > 16384 || locDesc.myHeight > 16384 ||
      !locTextureFormat(locDesc.myFormat, &locFormat) || locDesc.mySampleCount != 1 ||
      (locDesc.myCubeFlag ? locDesc.myArraySize != 6 : locDesc.myArraySize != 1) ||
      (locDesc.myUsage == GPU_USAGE_IMMUTABLE && !someInitialData))
  {
    Fail("CreateTexture2D: " + std::to_string(locDesc.myWidth) + " by " + std::to_string(locDesc.myHeight) +
         " of format " + std::to_string(locDesc.myFormat) + ", " + std::to_string(locDesc.myArraySize) + " slices, " +
         std::to_string(locDesc.mySampleCount) + " samples not possible");
    return 0;
  }
  locDefaultFpu locFpu;
  locObject locEntry;
  locEntry.myKind = KIND_TEXTURE;
  locEntry.myTextureDesc = locDesc;
  const uint32_t locSubresources = locDesc.myMipLevels * locDesc.myArraySize;
  locEntry.myMappedTypes.assign(locSubresources, 0);
  // Three cases follow from usage: staging textures have memory and no GL name, dynamic ones have
  // both, the others only the GL texture. Later methods tell them apart by testing myName and
  // myMemory.
  if (locDesc.myUsage == GPU_USAGE_STAGING || locDesc.myUsage == GPU_USAGE_DYNAMIC)
    locAllocateTextureMemory(locEntry, locDesc, locSubresources);
  if (locDesc.myUsage != GPU_USAGE_STAGING)
  {
    locEntry.myTarget = locDesc.myCubeFlag ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glGenTextures(1, &locEntry.myName);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(locEntry.myTarget, locEntry.myName);
    glTexParameteri(locEntry.myTarget, GL_TEXTURE_BASE_LEVEL, 0);
    // Nine levels make the last one number 8. GL's default limit is far higher, and a shorter
    // chain would then count as incomplete and not be sampled properly with a mipmap filter.
    glTexParameteri(locEntry.myTarget, GL_TEXTURE_MAX_LEVEL, (GLint)locDesc.myMipLevels - 1);
    for (uint32_t locSlice = 0; locSlice < locDesc.myArraySize; ++locSlice)
      for (uint32_t locLevel = 0; locLevel < locDesc.myMipLevels; ++locLevel)
        locUploadTextureLevel(locEntry, locDesc, locFormat, locSlice, locLevel, someInitialData);
    // The texture now sits on unit 0 in place of whatever a draw had bound there, so the bindings
    // must be sent again.
    myTexturesDirty = true;
    if (glGetError() != GL_NO_ERROR)
    {
      glDeleteTextures(1, &locEntry.myName);
      Fail("CreateTexture2D: OpenGL refused the texture");
      return 0;
    }
  }
  else if (someInitialData)
    locCopyStagingData(locEntry, locDesc, locSubresources, someInitialData);
  return Add(std::move(locEntry));
}

// Gives the completed description, so a texture created with 0 mip levels reports its real count.
// On false, aDescOut is left untouched.
bool GPU_Gl33Device::GetTextureDesc(GPU_Handle aTexture, GPU_TextureDesc* aDescOut) const
{
  auto locIt = myObjects.find(aTexture);
  if (locIt == myObjects.end() || locIt->second.myKind != KIND_TEXTURE)
    return false;
  *aDescOut = locIt->second.myTextureDesc;
  return true;
}

GPU_Handle GPU_Gl33Device::CreateView(GPU_Handle aTexture, locKind aKind, uint32_t aBind)
{
  if (Removed("CreateView"))
    return 0;
  locObject* locTexture = Find(aTexture, KIND_TEXTURE);
  // A staging texture has no GL name and so can have no view. The bind flag must have been asked
  // for when the texture was created.
  if (!locTexture || !locTexture->myName || !(locTexture->myTextureDesc.myBindFlags & aBind))
  {
    Fail("CreateView: the texture cannot be bound that way");
    return 0;
  }
  // A view is only a kind and the texture's handle, with no GL object behind it. It takes no share
  // in the texture's lifetime: Release deletes a texture whether or not views of it are left.
  locObject locEntry;
  locEntry.myKind = aKind;
  locEntry.myResource = aTexture;
  return Add(std::move(locEntry));
}

// Compiles one stage on its own and keeps the GL shader for linking later. Errors in the text
// therefore show up here, with the compiler's log in the message, while mismatches between stages
// can only come out at linking.
GPU_Handle GPU_Gl33Device::CreateShader(const char* aGlsl, locKind aKind)
{
  if (Removed("CreateShader"))
    return 0;
  if (!aGlsl)
  {
    Fail("CreateShader: no text");
    return 0;
  }
  locDefaultFpu locFpu;
  locObject locEntry;
  locEntry.myKind = aKind;
  locEntry.myName = glCreateShader(aKind == KIND_VERTEX_SHADER ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
  // The stages meet in whole registers, as Direct3D 10 links them.
  const std::string locText = GPU_WidenVaryings(aGlsl, aKind == KIND_VERTEX_SHADER);
  const char* locSource = locText.c_str();
  glShaderSource(locEntry.myName, 1, &locSource, nullptr);
  glCompileShader(locEntry.myName);
  GLint locOk = GL_FALSE;
  glGetShaderiv(locEntry.myName, GL_COMPILE_STATUS, &locOk);
  if (!locOk)
  {
    char locLog[4096] = "";
    glGetShaderInfoLog(locEntry.myName, sizeof(locLog), nullptr, locLog);
    glDeleteShader(locEntry.myName);
    Fail(std::string("the shader did not compile: ") + locLog);
    return 0;
  }
  // The inputs are read from the caller's text, not the widened one, and are kept for
  // CreateInputLayout, which matches its elements against them. Pixel shaders have no vertex
  // inputs to match.
  if (aKind == KIND_VERTEX_SHADER)
    locEntry.myInputs = GPU_ReadShaderInputs(aGlsl);
  return Add(std::move(locEntry));
}

// Ties vertex elements to the attribute locations of one vertex shader by matching them with the
// inputs CreateShader stored. Any element without a match, with an unknown format or with a slot
// above 15 fails the whole layout.
GPU_Handle GPU_Gl33Device::CreateInputLayout(const GPU_InputElement* someElements, uint32_t aCount, GPU_Handle aVertexShader)
{
  if (Removed("CreateInputLayout"))
    return 0;
  locObject* locShader = Find(aVertexShader, KIND_VERTEX_SHADER);
  if (!locShader || aCount > 16)
  {
    Fail("CreateInputLayout: no vertex shader, or more than 16 elements");
    return 0;
  }
  locObject locEntry;
  locEntry.myKind = KIND_INPUT_LAYOUT;
  std::string locError;
  if (!GPU_MatchInputLayout(locShader->myInputs, someElements, aCount, &locEntry.myLocations, &locError))
  {
    Fail("CreateInputLayout: " + locError);
    return 0;
  }
  for (uint32_t i = 0; i < aCount; ++i)
  {
    locAttribFormat locFormat = {};
    if (!locVertexFormat(someElements[i].myFormat, &locFormat) || someElements[i].mySlot >= 16)
    {
      Fail("CreateInputLayout: format " + std::to_string(someElements[i].myFormat) + " or slot not possible");
      return 0;
    }
    locEntry.myElements.push_back(someElements[i]);
    // The layout keeps its own copies of the semantic names, so the caller's strings need not
    // outlive this call. A null name becomes an empty one.
    locEntry.mySemantics.push_back(someElements[i].mySemantic ? someElements[i].mySemantic : "");
  }
  // The pointers are set in a second pass, once mySemantics has stopped growing. Growth may move
  // the strings, and a short string keeps its characters inside itself, so earlier pointers would
  // dangle. Moving the finished entry into myObjects hands over the vector's storage as it is, and
  // the pointers stay good.
  for (uint32_t i = 0; i < aCount; ++i)
    locEntry.myElements[i].mySemantic = locEntry.mySemantics[i].c_str();
  return Add(std::move(locEntry));
}

GPU_Handle GPU_Gl33Device::CreateBlendState(const GPU_BlendDesc& aDesc)
{
  if (Removed("CreateBlendState"))
    return 0;
  locObject locEntry;
  locEntry.myKind = KIND_BLEND;
  locEntry.myBlend = aDesc;
  return Add(std::move(locEntry));
}

GPU_Handle GPU_Gl33Device::CreateDepthStencilState(const GPU_DepthStencilDesc& aDesc)
{
  if (Removed("CreateDepthStencilState"))
    return 0;
  locObject locEntry;
  locEntry.myKind = KIND_DEPTH_STENCIL;
  locEntry.myDepthStencil = aDesc;
  return Add(std::move(locEntry));
}

GPU_Handle GPU_Gl33Device::CreateRasterizerState(const GPU_RasterizerDesc& aDesc)
{
  if (Removed("CreateRasterizerState"))
    return 0;
  locObject locEntry;
  locEntry.myKind = KIND_RASTERIZER;
  locEntry.myRasterizer = aDesc;
  return Add(std::move(locEntry));
}

GPU_Handle GPU_Gl33Device::CreateSamplerState(const GPU_SamplerDesc& aDesc)
{
  if (Removed("CreateSamplerState"))
    return 0;
  locDefaultFpu locFpu;
  locObject locEntry;
  locEntry.myKind = KIND_SAMPLER;
  glGenSamplers(1, &locEntry.myName);
  // Anything but point counts as linear, the anisotropic filter included, since GL sets anisotropy
  // on top of a linear filter.
  const bool locLinearMin = aDesc.myMinFilter != GPU_FILTER_POINT;
  const bool locLinearMip = aDesc.myMipFilter != GPU_FILTER_POINT;
  // GL folds the minifying and the mip filter into one value: linear with point between levels
  // becomes GL_LINEAR_MIPMAP_NEAREST. A mipmap filter is right even for a texture with a single
  // level, because CreateTexture2D limits its level range to 0.
  glSamplerParameteri(locEntry.myName, GL_TEXTURE_MIN_FILTER,
                      locLinearMin ? (locLinearMip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                   : (locLinearMip ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST));
  glSamplerParameteri(locEntry.myName, GL_TEXTURE_MAG_FILTER, aDesc.myMagFilter != GPU_FILTER_POINT ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(locEntry.myName, GL_TEXTURE_WRAP_S, (GLint)locAddress(aDesc.myAddressU));
  glSamplerParameteri(locEntry.myName, GL_TEXTURE_WRAP_T, (GLint)locAddress(aDesc.myAddressV));
  glSamplerParameteri(locEntry.myName, GL_TEXTURE_WRAP_R, (GLint)locAddress(aDesc.myAddressW));
  glSamplerParameterf(locEntry.myName, GL_TEXTURE_LOD_BIAS, aDesc.myMipLodBias);
  glSamplerParameterf(locEntry.myName, GL_TEXTURE_MIN_LOD, aDesc.myMinLod);
  glSamplerParameterf(locEntry.myName, GL_TEXTURE_MAX_LOD, aDesc.myMaxLod);
  glSamplerParameterfv(locEntry.myName, GL_TEXTURE_BORDER_COLOR, aDesc.myBorderColor);
  // GL refuses an anisotropy below 1, so a description that leaves it at 0 is raised to 1. Without
  // the extension the sampler stays plain linear.
  if (aDesc.myMinFilter == GPU_FILTER_ANISOTROPIC && epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
    glSamplerParameterf(locEntry.myName, GL_TEXTURE_MAX_ANISOTROPY_EXT, (float)std::max(1u, aDesc.myMaxAnisotropy));
  return Add(std::move(locEntry));
}

GPU_Handle GPU_Gl33Device::CreateQuery(uint32_t aQueryType)
{
  if (Removed("CreateQuery"))
    return 0;
  if (aQueryType > GPU_QUERY_TIMESTAMP)
  {
    Fail("CreateQuery: unknown type " + std::to_string(aQueryType));
    return 0;
  }
  locDefaultFpu locFpu;
  locObject locEntry;
  locEntry.myKind = KIND_QUERY;
  locEntry.myQueryType = aQueryType;
  // An event needs no GL query object, so its name stays 0; Release tests for that before
  // deleting.
  if (aQueryType != GPU_QUERY_EVENT)
    glGenQueries(1, &locEntry.myName);
  return Add(std::move(locEntry));
}

// Empties the slots that hold a handle about to disappear and marks their state for sending again,
// so that the next draw does not look up an object that is gone. Slots holding other handles keep
// their dirty flags as they are.
void GPU_Gl33Device::ForgetBindings(GPU_Handle anObject)
{
  auto locForget = [anObject](GPU_Handle& aSlot, bool& aDirty) {
    if (aSlot == anObject)
    {
      aSlot = 0;
      aDirty = true;
    }
  };
  locForget(myLayout, myInputDirty);
  for (GPU_Handle& locSlot : myVertexBuffers)
    locForget(locSlot, myInputDirty);
  locForget(myIndexBuffer, myInputDirty);
  locForget(myVertexShader, myProgramDirty);
  locForget(myPixelShader, myProgramDirty);
  for (GPU_Handle& locSlot : myViews)
    locForget(locSlot, myTexturesDirty);
  for (GPU_Handle& locSlot : mySamplers)
    locForget(locSlot, myTexturesDirty);
  locForget(myBlendState, myBlendDirty);
  locForget(myDepthStencilState, myDepthStencilDirty);
  locForget(myRasterizerState, myRasterizerDirty);
  for (GPU_Handle& locSlot : myTargets)
    locForget(locSlot, myTargetsDirty);
  locForget(myDepthTarget, myTargetsDirty);
}

// Deletes an object together with what was cached from it. Unknown handles, 0 included, are
// ignored, so a second release does nothing and callers need not test for empty handles.
void GPU_Gl33Device::Release(GPU_Handle anObject)
{
  auto locIt = myObjects.find(anObject);
  if (locIt == myObjects.end())
    return;
  Count(GPU_COUNT_RELEASES);
  locDefaultFpu locFpu;
  // The entry is moved out and erased before anything else happens. The swap chain case calls
  // Release again, which changes myObjects, and by then nothing here refers into the map any more.
  locObject locEntry = std::move(locIt->second);
  myObjects.erase(locIt);
  ForgetBindings(anObject);
  switch (locEntry.myKind)
  {
  case KIND_SWAP_CHAIN:
    // The chain owns both textures. A chain that never needed a resolve texture passes 0 here,
    // which Release ignores.
    Release(locEntry.myResource);
    Release(locEntry.myResolveTexture);
    if (locEntry.myWindow)
      myContext.DestroyExtraWindow(locEntry.myWindow);
    break;
  case KIND_BUFFER:
    glDeleteBuffers(1, &locEntry.myName);
    break;
  case KIND_TEXTURE:
    // The first and third parts of a framebuffer's key are texture handles. GL detaches a deleted
    // texture only from framebuffers bound at that moment, so cached ones that use it must go too.
    for (auto locFb = myFramebuffers.begin(); locFb != myFramebuffers.end();)
      if (std::get<0>(locFb->first) == anObject || std::get<2>(locFb->first) == anObject)
      {
        glDeleteFramebuffers(1, &locFb->second);
        locFb = myFramebuffers.erase(locFb);
        myTargetsDirty = true;
      }
      else
        ++locFb;
    if (locEntry.myName)
      glDeleteTextures(1, &locEntry.myName);
    break;
  case KIND_VERTEX_SHADER:
  case KIND_PIXEL_SHADER:
    for (auto locProg = myPrograms.begin(); locProg != myPrograms.end();)
      if (locProg->first.first == anObject || locProg->first.second == anObject)
      {
        // GL may give the name of a deleted program to the next one it makes. If the old name were
        // still remembered as bound, that new program would be taken for bound and never be set.
        if (myBoundProgram == locProg->second.myName)
          myBoundProgram = 0;
        glDeleteProgram(locProg->second.myName);
        locProg = myPrograms.erase(locProg);
      }
      else
        ++locProg;
    glDeleteShader(locEntry.myName);
    break;
  case KIND_SAMPLER:
    glDeleteSamplers(1, &locEntry.myName);
    break;
  case KIND_QUERY:
    if (locEntry.myName)
      glDeleteQueries(1, &locEntry.myName);
    if (locEntry.myFence)
      glDeleteSync(locEntry.myFence);
    break;
  // Views, input layouts and the blend, depth-stencil and rasterizer states hold no GL object, so
  // erasing the entry was enough.
  default:
    break;
  }
}

// ---------------------------------------------------------------------------
// Contents

bool GPU_Gl33Device::Map(GPU_Handle aResource, uint32_t aSubresource, uint32_t aMapType, GPU_Mapped* aMappedOut)
{
  Count(GPU_COUNT_MAPS);
  // Cleared before any check, so a caller who looks only at the pointer sees null after a failure.
  aMappedOut->myData = nullptr;
  if (Removed("Map"))
    return false;
  auto locIt = myObjects.find(aResource);
  if (locIt == myObjects.end() || (locIt->second.myKind != KIND_BUFFER && locIt->second.myKind != KIND_TEXTURE) ||
      aSubresource >= locIt->second.myMappedTypes.size())
    return Fail("Map: no such resource or sub-resource");
  locObject& locEntry = locIt->second;
  const bool locBuffer = locEntry.myKind == KIND_BUFFER;
  const uint32_t locUsage = locBuffer ? locEntry.myBufferDesc.myUsage : locEntry.myTextureDesc.myUsage;
  const uint32_t locAccess = locBuffer ? locEntry.myBufferDesc.myCpuAccess : locEntry.myTextureDesc.myCpuAccess;
  const bool locRead = aMapType == GPU_MAP_READ || aMapType == GPU_MAP_READ_WRITE;
  const bool locWrite = aMapType != GPU_MAP_READ;
  const bool locDynamicMap = aMapType == GPU_MAP_WRITE_DISCARD || aMapType == GPU_MAP_WRITE_NO_OVERWRITE;
  // One mapping at a time per sub-resource, and the CPU access flags must cover the direction
  // asked for. The discard and no-overwrite types go with dynamic usage and with nothing else: a
  // plain write to a dynamic buffer is refused, and so is a discard on a staging one.
  if (locEntry.myMappedTypes[aSubresource] || (locRead && !(locAccess & GPU_CPU_ACCESS_READ)) ||
      (locWrite && !(locAccess & GPU_CPU_ACCESS_WRITE)) || (locDynamicMap != (locUsage == GPU_USAGE_DYNAMIC)) ||
      aMapType < GPU_MAP_READ || aMapType > GPU_MAP_WRITE_NO_OVERWRITE)
    return Fail("Map: map type " + std::to_string(aMapType) + " does not fit the resource's usage and access, or it is mapped");
  locDefaultFpu locFpu;
  if (locBuffer && locEntry.myMemory.empty())
  {
    glBindBuffer(GL_COPY_WRITE_BUFFER, locEntry.myName);
    // Discard lets GL give out fresh storage while earlier draws still read the old, so there is
    // no wait. No-overwrite does not wait either but keeps the contents, so the caller must stay
    // off the bytes that pending draws still use.
    const GLbitfield locFlags = aMapType == GPU_MAP_WRITE_DISCARD ? GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT
                                                                  : GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
    aMappedOut->myData = glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, locEntry.myBufferDesc.mySize, locFlags);
    if (!aMappedOut->myData)
      return Fail("Map: OpenGL could not map the buffer");
    aMappedOut->myRowPitch = aMappedOut->mySlicePitch = locEntry.myBufferDesc.mySize;
  }
  else
  {
    // The pointer goes straight into the entry's memory, whose size does not change after
    // creation. Staging reads need no wait here, because the copy that filled the memory has
    // already waited for GL.
    std::vector<uint8_t>& locBytes = locEntry.myMemory[aSubresource];
    aMappedOut->myData = locBytes.data();
    if (locBuffer)
      aMappedOut->myRowPitch = aMappedOut->mySlicePitch = (uint32_t)locBytes.size();
    else
    {
      const GPU_TextureDesc& locDesc = locEntry.myTextureDesc;
      // The pitch is that of the level, not of the whole texture: 256 texels of four bytes give
      // 1024 at level 0 and 512 at level 1.
      aMappedOut->myRowPitch = GPU_RowPitch(locDesc.myFormat, std::max(1u, locDesc.myWidth >> (aSubresource % locDesc.myMipLevels)));
      aMappedOut->mySlicePitch = (uint32_t)locBytes.size();
    }
  }
  // Recorded last, so a mapping that failed leaves the sub-resource free to be tried again.
  locEntry.myMappedTypes[aSubresource] = aMapType;
  return true;
}

// Ends a mapping and brings GL up to date with what the CPU wrote. A sub-resource that is not
// mapped is passed over without an error.
void GPU_Gl33Device::Unmap(GPU_Handle aResource, uint32_t aSubresource)
{
  auto locIt = myObjects.find(aResource);
  if (locIt == myObjects.end() || aSubresource >= locIt->second.myMappedTypes.size() ||
      !locIt->second.myMappedTypes[aSubresource])
    return;
  locObject& locEntry = locIt->second;
  const uint32_t locMapType = locEntry.myMappedTypes[aSubresource];
  locEntry.myMappedTypes[aSubresource] = 0;
  locDefaultFpu locFpu;
  if (locEntry.myKind == KIND_BUFFER)
  {
    // Other calls between Map and Unmap may have bound another buffer to this target, so it is
    // bound again before the unmapping.
    glBindBuffer(GL_COPY_WRITE_BUFFER, locEntry.myName);
    if (locEntry.myMemory.empty())
      glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    else if (locMapType != GPU_MAP_READ)
      glBufferSubData(GL_COPY_WRITE_BUFFER, 0, locEntry.myBufferDesc.mySize, locEntry.myMemory[0].data());
    return;
  }
  // A dynamic texture sends what was written.
  if (locEntry.myName && !locEntry.myMemory.empty())
  {
    // The whole level is sent, since nothing records which part was written. A staging texture has
    // no GL name and never gets here; its memory is its only content.
    const GPU_TextureDesc& locDesc = locEntry.myTextureDesc;
    const uint32_t locLevel = aSubresource % locDesc.myMipLevels;
    const GPU_Box locBox = {0, 0, 0, std::max(1u, locDesc.myWidth >> locLevel), std::max(1u, locDesc.myHeight >> locLevel), 1};
    WriteTexture(locEntry, aSubresource, locBox, locEntry.myMemory[aSubresource].data(),
                 GPU_RowPitch(locDesc.myFormat, locBox.myRight));
  }
}

// Sends a box of texels to one sub-resource. someData points at the box's first texel, not at the
// start of the level, and aPitch is the distance in bytes between rows. The callers have checked
// the box against the level.
void GPU_Gl33Device::WriteTexture(locObject& aTexture, uint32_t aSubresource, const GPU_Box& aBox, const void* someData,
                                  uint32_t aPitch)
{
  const GPU_TextureDesc& locDesc = aTexture.myTextureDesc;
  const uint32_t locLevel = aSubresource % locDesc.myMipLevels;
  const uint32_t locSlice = aSubresource / locDesc.myMipLevels;
  locGlFormat locFormat = {};
  locTextureFormat(locDesc.myFormat, &locFormat);
  const GLenum locFace = locDesc.myCubeFlag ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + locSlice : GL_TEXTURE_2D;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(aTexture.myTarget, aTexture.myName);
  myTexturesDirty = true;
  const uint32_t locWidth = aBox.myRight - aBox.myLeft;
  const uint32_t locHeight = aBox.myBottom - aBox.myTop;
  if (locFormat.myCompressed)
  {
    // The row length setting used further down counts pixels and does not serve compressed uploads
    // here, so the block rows are packed tight first. GL wants the box to lie on block borders,
    // except where it ends at the level's edge.
    const uint32_t locRowBytes = GPU_RowPitch(locDesc.myFormat, locWidth);
    const uint32_t locRows = GPU_RowCount(locDesc.myFormat, locHeight);
    std::vector<uint8_t> locPacked((size_t)locRowBytes * locRows);
    for (uint32_t y = 0; y < locRows; ++y)
      memcpy(&locPacked[(size_t)y * locRowBytes], (const uint8_t*)someData + (size_t)y * aPitch, locRowBytes);
    glCompressedTexSubImage2D(locFace, (GLint)locLevel, (GLint)aBox.myLeft, (GLint)aBox.myTop, (GLsizei)locWidth,
                              (GLsizei)locHeight, locFormat.myInternal, (GLsizei)locPacked.size(), locPacked.data());
    return;
  }
  const uint32_t locPixel = GPU_FormatBytes(locDesc.myFormat);
  // GL counts the row length in texels, so a pitch of 1024 bytes at four bytes per texel becomes
  // 256. This lets a narrow box be taken from wide rows without packing.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, aPitch % locPixel == 0 ? (GLint)(aPitch / locPixel) : 0);
  glTexSubImage2D(locFace, (GLint)locLevel, (GLint)aBox.myLeft, (GLint)aBox.myTop, (GLsizei)locWidth, (GLsizei)locHeight,
                  locFormat.myFormat, locFormat.myType, someData);
  // Back to 0, meaning rows as wide as the upload. locUploadTextureLevel counts on that and would
  // otherwise step through its packed rows with this pitch.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GPU_Gl33Device::ReadTexture(locObject& aTexture, uint32_t aLevel, const GPU_Box& aBox, void* aDest, uint32_t aDestPitch)
{
  const GPU_TextureDesc& locDesc = aTexture.myTextureDesc;
  locGlFormat locFormat = {};
  locTextureFormat(locDesc.myFormat, &locFormat);
  const uint32_t locPixel = GPU_FormatBytes(locDesc.myFormat);
  // These kinds cannot be read as a plain colour attachment, so nothing is written to aDest for
  // them.
  if (locFormat.myCompressed || locDesc.myCubeFlag || GPU_FormatIsDepth(locDesc.myFormat))
    return;
  // Framebuffers are cached by handle, but the caller passes the object itself, so the handle is
  // found by comparing addresses across myObjects.
  GPU_Handle locHandle = 0;
  for (auto& locEntry : myObjects)
    if (&locEntry.second == &aTexture)
      locHandle = locEntry.first;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffer(locHandle, aLevel, 0));
  glPixelStorei(GL_PACK_ROW_LENGTH, aDestPitch % locPixel == 0 ? (GLint)(aDestPitch / locPixel) : 0);
  // Without a pack buffer bound, glReadPixels returns only when the pixels are in aDest, so this
  // waits for the drawing queued before it.
  glReadPixels((GLint)aBox.myLeft, (GLint)aBox.myTop, (GLsizei)(aBox.myRight - aBox.myLeft),
               (GLsizei)(aBox.myBottom - aBox.myTop), locFormat.myFormat, locFormat.myType, aDest);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  myTargetsDirty = true;
}

void GPU_Gl33Device::UpdateSubresource(GPU_Handle aResource, uint32_t aSubresource, const GPU_Box* aBox,
                                       const void* someData, uint32_t aRowPitch, uint32_t aSlicePitch)
{
  Count(GPU_COUNT_UPDATES);
  auto locIt = myObjects.find(aResource);
  if (locIt == myObjects.end() || !someData || myRemovedReason || aSubresource >= locIt->second.myMappedTypes.size())
    return;
  locDefaultFpu locFpu;
  locObject& locEntry = locIt->second;
  if (locEntry.myKind == KIND_BUFFER)
  {
    // For buffers the box is a byte range, and someData belongs to its start: a box from 64 to 128
    // writes the first 64 bytes of someData at offset 64. A range that is empty or runs past the
    // end is dropped whole, not cut short.
    const uint32_t locStart = aBox ? aBox->myLeft : 0;
    const uint32_t locEnd = aBox ? aBox->myRight : locEntry.myBufferDesc.mySize;
    if (locStart >= locEnd || locEnd > locEntry.myBufferDesc.mySize)
      return;
    glBindBuffer(GL_COPY_WRITE_BUFFER, locEntry.myName);
    glBufferSubData(GL_COPY_WRITE_BUFFER, locStart, locEnd - locStart, someData);
    if (!locEntry.myMemory.empty())
      memcpy(locEntry.myMemory[0].data() + locStart, someData, locEnd - locStart);
    return;
  }
  if (locEntry.myKind != KIND_TEXTURE || !locEntry.myName)
    return;
  const GPU_TextureDesc& locDesc = locEntry.myTextureDesc;
  const uint32_t locLevel = aSubresource % locDesc.myMipLevels;
  const uint32_t locWidth = std::max(1u, locDesc.myWidth >> locLevel);
  const uint32_t locHeight = std::max(1u, locDesc.myHeight >> locLevel);
  const GPU_Box locBox = aBox ? *aBox : GPU_Box{0, 0, 0, locWidth, locHeight, 1};
  // A box that leaves the level or is empty drops the update whole, since GL would refuse it
  // anyway.
  if (locBox.myRight > locWidth || locBox.myBottom > locHeight || locBox.myLeft >= locBox.myRight ||
      locBox.myTop >= locBox.myBottom)
    return;
  WriteTexture(locEntry, aSubresource, locBox, someData, aRowPitch);
}

void GPU_Gl33Device::CopyResource(GPU_Handle aDest, GPU_Handle aSource)
{
  auto locDest = myObjects.find(aDest);
  if (locDest == myObjects.end())
    return;
  if (locDest->second.myKind == KIND_BUFFER)
  {
    CopySubresourceRegion(aDest, 0, 0, 0, aSource, 0, nullptr);
    return;
  }
  // Pairs the sub-resources by number, so both textures should have the same levels and slices:
  // with nine levels number 9 is slice 1, level 0, with eight it is slice 1, level 1. Numbers the
  // source does not have are ignored by the copy.
  const uint32_t locCount = (uint32_t)locDest->second.myMappedTypes.size();
  for (uint32_t i = 0; i < locCount; ++i)
    CopySubresourceRegion(aDest, i, 0, 0, aSource, i, nullptr);
}

namespace
{
  // Bytes aBox->myLeft to aBox->myRight of aSource (all of it without a box)
  // to offset anX of aDest, and into aDest's memory copy when it keeps one;
  // nothing for a range outside either buffer.
  void locCopyBufferRange(locObject& aDest, const locObject& aSource, uint32_t anX, const GPU_Box* aBox)
  {
    const uint32_t locStart = aBox ? aBox->myLeft : 0;
    const uint32_t locEnd = aBox ? aBox->myRight : aSource.myBufferDesc.mySize;
    if (locStart >= locEnd || locEnd > aSource.myBufferDesc.mySize || anX + (locEnd - locStart) > aDest.myBufferDesc.mySize)
      return;
    glBindBuffer(GL_COPY_READ_BUFFER, aSource.myName);
    glBindBuffer(GL_COPY_WRITE_BUFFER, aDest.myName);
    glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, locStart, anX, locEnd - locStart);
    if (!aDest.myMemory.empty())
    {
      // Only staging buffers keep memory. Reading the range back makes the CPU wait for the GPU
      // here, and a later Map for reading finds the bytes in place.
      glGetBufferSubData(GL_COPY_WRITE_BUFFER, anX, locEnd - locStart, aDest.myMemory[0].data() + anX);
    }
  }
}

void GPU_Gl33Device::CopyTextureThroughMemory(locObject& aDest, uint32_t aDestSubresource, locObject& aSource,
                                              uint32_t aSourceSubresource, const GPU_Box& aBox, uint32_t anX, uint32_t aY)
{
  // Through memory: blocks and faces are not attachable for a blit.
  const GPU_TextureDesc& locSd = aSource.myTextureDesc;
  const uint32_t locSourceLevel = aSourceSubresource % locSd.myMipLevels;
  const uint32_t locSw = std::max(1u, locSd.myWidth >> locSourceLevel);
  const uint32_t locSh = std::max(1u, locSd.myHeight >> locSourceLevel);
  const uint32_t locWidth = aBox.myRight - aBox.myLeft;
  const uint32_t locHeight = aBox.myBottom - aBox.myTop;
  const bool locBlock = GPU_FormatIsBlock(locSd.myFormat);
  // Room for the whole level, even for a small box: glGetTexImage and its compressed twin cannot
  // read just a part.
  std::vector<uint8_t> locBytes((size_t)GPU_RowPitch(locSd.myFormat, locSw) * GPU_RowCount(locSd.myFormat, locSh));
  locGlFormat locFormat = {};
  locTextureFormat(locSd.myFormat, &locFormat);
  const GLenum locFace = locSd.myCubeFlag ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + aSourceSubresource / locSd.myMipLevels : GL_TEXTURE_2D;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(aSource.myTarget, aSource.myName);
  if (locBlock)
    glGetCompressedTexImage(locFace, (GLint)locSourceLevel, locBytes.data());
  else
    glGetTexImage(locFace, (GLint)locSourceLevel, locFormat.myFormat, locFormat.myType, locBytes.data());
  const uint32_t locPitch = GPU_RowPitch(locSd.myFormat, locSw);
  // The start is found in block rows and blocks. For 4 by 4 blocks of 8 bytes in a level 64 wide,
  // the pitch is 128; a box at left 8, top 4 starts one block row and two blocks in, at 128 + 16 =
  // 144. WriteTexture also marks the bindings on unit 0 as changed.
  WriteTexture(aDest, aDestSubresource, GPU_Box{anX, aY, 0, anX + locWidth, aY + locHeight, 1},
               &locBytes[(size_t)GPU_RowCount(locSd.myFormat, aBox.myTop) * locPitch + GPU_RowPitch(locSd.myFormat, aBox.myLeft)],
               locPitch);
}

void GPU_Gl33Device::BlitTextureRegion(GPU_Handle aDest, uint32_t aDestLevel, GPU_Handle aSource, uint32_t aSourceLevel,
                                       const GPU_Box& aBox, uint32_t anX, uint32_t aY)
{
  const uint32_t locWidth = aBox.myRight - aBox.myLeft;
  const uint32_t locHeight = aBox.myBottom - aBox.myTop;
  // Both framebuffers first: making one binds it for reading and drawing,
  // so a destination seen for the first time would be read from itself.
  const GLuint locReadFramebuffer = Framebuffer(aSource, aSourceLevel, 0);
  const GLuint locDrawFramebuffer = Framebuffer(aDest, aDestLevel, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, locReadFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, locDrawFramebuffer);
  glDisable(GL_SCISSOR_TEST);
  // Source and target boxes are the same size, so nothing is scaled and nearest filtering copies
  // texel for texel.
  glBlitFramebuffer((GLint)aBox.myLeft, (GLint)aBox.myTop, (GLint)aBox.myRight, (GLint)aBox.myBottom, (GLint)anX,
                    (GLint)aY, (GLint)(anX + locWidth), (GLint)(aY + locHeight), GL_COLOR_BUFFER_BIT, GL_NEAREST);
  myTargetsDirty = true;
  myRasterizerDirty = true;
  myGlStatesKnown = false;
}

void GPU_Gl33Device::CopySubresourceRegion(GPU_Handle aDest, uint32_t aDestSubresource, uint32_t anX, uint32_t aY,
                                           GPU_Handle aSource, uint32_t aSourceSubresource, const GPU_Box* aSourceBox)
{
  Count(GPU_COUNT_COPIES);
  auto locDestIt = myObjects.find(aDest);
  auto locSourceIt = myObjects.find(aSource);
  // Both must be of one kind, and a resource is never copied onto itself. Calls that do not fit
  // are dropped without an error, though they are counted.
  if (locDestIt == myObjects.end() || locSourceIt == myObjects.end() || aDest == aSource || myRemovedReason ||
      locDestIt->second.myKind != locSourceIt->second.myKind ||
      aDestSubresource >= locDestIt->second.myMappedTypes.size() ||
      aSourceSubresource >= locSourceIt->second.myMappedTypes.size())
    return;
  locDefaultFpu locFpu;
  locObject& locDest = locDestIt->second;
  locObject& locSource = locSourceIt->second;
  if (locDest.myKind == KIND_BUFFER)
  {
    locCopyBufferRange(locDest, locSource, anX, aSourceBox);
    return;
  }
  const GPU_TextureDesc& locSd = locSource.myTextureDesc;
  const GPU_TextureDesc& locDd = locDest.myTextureDesc;
  // Multisampled pictures go to single samples only through a resolve.
  if (locSd.mySampleCount != locDd.mySampleCount)
    return;
  const uint32_t locSourceLevel = aSourceSubresource % locSd.myMipLevels;
  const uint32_t locDestLevel = aDestSubresource % locDd.myMipLevels;
  const uint32_t locSw = std::max(1u, locSd.myWidth >> locSourceLevel);
  const uint32_t locSh = std::max(1u, locSd.myHeight >> locSourceLevel);
  const uint32_t locDw = std::max(1u, locDd.myWidth >> locDestLevel);
  const uint32_t locDh = std::max(1u, locDd.myHeight >> locDestLevel);
  const GPU_Box locBox = aSourceBox ? *aSourceBox : GPU_Box{0, 0, 0, locSw, locSh, 1};
  // Formats need only the same size per texel, not the same name. The box must lie inside the
  // source level and, moved to anX and aY, inside the target level; otherwise nothing is copied.
  if (GPU_FormatBytes(locSd.myFormat) != GPU_FormatBytes(locDd.myFormat) || locBox.myRight > locSw ||
      locBox.myBottom > locSh || locBox.myLeft >= locBox.myRight || locBox.myTop >= locBox.myBottom ||
      anX + (locBox.myRight - locBox.myLeft) > locDw || aY + (locBox.myBottom - locBox.myTop) > locDh)
    return;
  const uint32_t locWidth = locBox.myRight - locBox.myLeft;
  const uint32_t locHeight = locBox.myBottom - locBox.myTop;
  const uint32_t locPixel = GPU_FormatBytes(locSd.myFormat);
  const bool locBlock = GPU_FormatIsBlock(locSd.myFormat);
  // From here the two GL names choose the way: neither means both are staging textures, one means
  // an upload or a read-back, both mean a copy inside GL.
  if (!locSource.myName && !locDest.myName)
  {
    // Memory to memory.
    const uint32_t locSourcePitch = GPU_RowPitch(locSd.myFormat, locSw);
    const uint32_t locDestPitch = GPU_RowPitch(locDd.myFormat, locDw);
    const uint32_t locRows = GPU_RowCount(locSd.myFormat, locHeight);
    // Positions go through GPU_RowCount and GPU_RowPitch so that block formats step in blocks:
    // with 4 by 4 blocks, y 8 is block row 2. The pitches differ when the levels differ in width.
    for (uint32_t y = 0; y < locRows; ++y)
      memcpy(&locDest.myMemory[aDestSubresource][(size_t)(GPU_RowCount(locSd.myFormat, aY) + y) * locDestPitch + GPU_RowPitch(locSd.myFormat, anX)],
             &locSource.myMemory[aSourceSubresource][(size_t)(GPU_RowCount(locSd.myFormat, locBox.myTop) + y) * locSourcePitch + GPU_RowPitch(locSd.myFormat, locBox.myLeft)],
             GPU_RowPitch(locSd.myFormat, locWidth));
    return;
  }
  if (!locDest.myName)
  {
    // Read back into a staging texture.
    if (locBlock)
      return;
    const uint32_t locDestPitch = GPU_RowPitch(locDd.myFormat, locDw);
    ReadTexture(locSource, locSourceLevel, locBox,
                &locDest.myMemory[aDestSubresource][(size_t)aY * locDestPitch + (size_t)anX * locPixel], locDestPitch);
    return;
  }
  if (!locSource.myName)
  {
    const uint32_t locSourcePitch = GPU_RowPitch(locSd.myFormat, locSw);
    // WriteTexture wants a pointer to the box's first texel, so the box's corner is worked into
    // the address, while the pitch stays that of the whole source level.
    const uint8_t* locStart = &locSource.myMemory[aSourceSubresource][(size_t)GPU_RowCount(locSd.myFormat, locBox.myTop) * locSourcePitch +
                                                                     GPU_RowPitch(locSd.myFormat, locBox.myLeft)];
    WriteTexture(locDest, aDestSubresource, GPU_Box{anX, aY, 0, anX + locWidth, aY + locHeight, 1}, locStart, locSourcePitch);
    return;
  }
  if (locBlock || locSd.myCubeFlag || locDd.myCubeFlag || GPU_FormatIsDepth(locSd.myFormat))
    CopyTextureThroughMemory(locDest, aDestSubresource, locSource, aSourceSubresource, locBox, anX, aY);
  else
    BlitTextureRegion(aDest, locDestLevel, aSource, locSourceLevel, locBox, anX, aY);
}

} // namespace GPU_Gl33Detail


GPU_Device* GPU_CreateGl33Device(const GPU_DeviceDesc& aDesc, std::string* anErrorOut)
{
  // The unique_ptr destroys the device when Init fails. On success release() hands it over, and
  // the caller has to delete it.
  std::unique_ptr<GPU_Gl33Detail::GPU_Gl33Device> locDevice(new GPU_Gl33Detail::GPU_Gl33Device());
  if (!locDevice->Init(aDesc, anErrorOut))
    return nullptr;
  return locDevice.release();
}
