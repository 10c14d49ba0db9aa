// The gl33 device's adapter and display modes (SDL2's displays), its
// multisampling (the sample counts GL offers; multisampled textures are
// resolved by a blit, on Present too), and its swap chains' size and
// full-screen state.
#include "gpu_gl33device.h"

#include <algorithm>

namespace GPU_Gl33Detail
{

// Vendor and renderer strings are joined with one space. glGetString may return null, for instance
// without a current context, and std::string must not be built from null, so an empty text takes
// that place.
bool GPU_Gl33Device::GetAdapterDesc(GPU_AdapterDesc* aDescOut) const
{
  if (!aDescOut)
    return false;
  locDefaultFpu locFpu;
  const char* locVendor = (const char*)glGetString(GL_VENDOR);
  const char* locRenderer = (const char*)glGetString(GL_RENDERER);
  aDescOut->myDescription = std::string(locVendor ? locVendor : "") + " " + (locRenderer ? locRenderer : "");
  // OpenGL names no PCI numbers.
  aDescOut->myVendorId = 0;
  aDescOut->myDeviceId = 0;
  // This method is const, so myContext is const here as well; the cast lifts that for the call.
  // GetDisplayModes does the same.
  aDescOut->myOutputCount = const_cast<GPU_Gl33Context&>(myContext).GetDisplayCount();
  return true;
}

// Returns the modes of one output, sorted and without repeats. A format of 0 lets modes of any
// format through; another value keeps exact matches. The context fills a local list first, so the
// caller's vector stays as it was when the query fails.
bool GPU_Gl33Device::GetDisplayModes(uint32_t anOutput, uint32_t aFormat, std::vector<GPU_DisplayMode>* aModesOut) const
{
  if (!aModesOut)
    return false;
  std::vector<GPU_DisplayMode> locAll;
  if (!const_cast<GPU_Gl33Context&>(myContext).GetDisplayModes(anOutput, &locAll))
    return false;
  aModesOut->clear();
  for (const GPU_DisplayMode& locMode : locAll)
    if (aFormat == 0 || locMode.myFormat == aFormat)
      aModesOut->push_back(locMode);
  // Sorting and removing repeats must share this key, because std::unique drops equal neighbours
  // and relies on the sort to bring them together. Width counts first, then height, refresh and
  // format: 1280 by 720 comes before 1920 by 1080, and a 1920 by 1080 mode listed twice with equal
  // refresh and format is left once.
  const auto locKey = [](const GPU_DisplayMode& m) {
    return std::make_tuple(m.myWidth, m.myHeight, m.myRefreshNumerator, m.myFormat);
  };
  std::sort(aModesOut->begin(), aModesOut->end(),
            [&](const GPU_DisplayMode& a, const GPU_DisplayMode& b) { return locKey(a) < locKey(b); });
  aModesOut->erase(std::unique(aModesOut->begin(), aModesOut->end(),
                               [&](const GPU_DisplayMode& a, const GPU_DisplayMode& b) { return locKey(a) == locKey(b); }),
                   aModesOut->end());
  return true;
}

// Returns 1 when the sample count can be used with the format and 0 when it can't. One sample
// passes before the format is looked at; zero samples, unknown formats and compressed formats
// fail. CreateMultisampledTexture uses this as its own check.
uint32_t GPU_Gl33Device::CheckMultisampleQualityLevels(uint32_t aFormat, uint32_t aSampleCount) const
{
  if (aSampleCount == 1)
    return 1;
  locGlFormat locFormat = {};
  if (aSampleCount == 0 || !locTextureFormat(aFormat, &locFormat) || locFormat.myCompressed)
    return 0;
  // The list of counts is built at the first call that gets this far and kept for later ones, so
  // GL is asked once per device.
  if (!mySampleCountsKnown)
  {
    locDefaultFpu locFpu;
    mySampleCountsKnown = true;
    // Every count up to the limit for colour textures; where GL can list
    // the counts of a format, only those.
    GLint locMax = 0;
    glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &locMax);
    if (epoxy_has_gl_extension("GL_ARB_internalformat_query"))
    {
      GLint locCount = 0;
      // The number of counts is fetched first, to size the vector for the second query.
      glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, GL_RGBA8, GL_NUM_SAMPLE_COUNTS, 1, &locCount);
      std::vector<GLint> locCounts((size_t)std::max(locCount, 0));
      if (locCount > 0)
        glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, GL_RGBA8, GL_SAMPLES, locCount, locCounts.data());
      // One sample was answered at the top, so it is left out, as are counts above the colour
      // limit. With a limit of 4 and a listed 8, 4, 2, the list becomes 4, 2.
      for (GLint c : locCounts)
        if (c > 1 && c <= locMax)
          mySampleCounts.push_back((uint32_t)c);
    }
    else
      for (GLint c = 2; c <= locMax; ++c)
        mySampleCounts.push_back((uint32_t)c);
    // Takes an error these queries may have raised out of GL. CreateMultisampledTexture calls this
    // method and later tests glGetError, and would otherwise blame its own texture for it.
    glGetError();
  }
  // GL has no quality levels: one per offered count.
  return std::find(mySampleCounts.begin(), mySampleCounts.end(), aSampleCount) != mySampleCounts.end() ? 1 : 0;
}

// Makes a texture for rendering that is read back through ResolveSubresource, which is why shader
// binding is turned down. Returns 0 after Fail on a bad description or a GL error, and nothing is
// added to the object table then.
GPU_Handle GPU_Gl33Device::CreateMultisampledTexture(const GPU_TextureDesc& aDesc)
{
  locGlFormat locFormat = {};
  if (aDesc.myWidth == 0 || aDesc.myHeight == 0 || aDesc.myWidth > 16384 || aDesc.myHeight > 16384 ||
      !locTextureFormat(aDesc.myFormat, &locFormat) || aDesc.myMipLevels != 1 || aDesc.myArraySize != 1 ||
      aDesc.myCubeFlag || aDesc.myUsage != GPU_USAGE_DEFAULT || (aDesc.myBindFlags & GPU_BIND_SHADER_RESOURCE) ||
      !(aDesc.myBindFlags & (GPU_BIND_RENDER_TARGET | GPU_BIND_DEPTH_STENCIL)) ||
      CheckMultisampleQualityLevels(aDesc.myFormat, aDesc.mySampleCount) == 0)
  {
    Fail("CreateTexture2D: " + std::to_string(aDesc.myWidth) + " by " + std::to_string(aDesc.myHeight) +
         " of format " + std::to_string(aDesc.myFormat) + " with " + std::to_string(aDesc.mySampleCount) +
         " samples not possible (one level, a render or depth target of default usage, not read by shaders)");
    return 0;
  }
  locDefaultFpu locFpu;
  locObject locEntry;
  locEntry.myKind = KIND_TEXTURE;
  locEntry.myTextureDesc = aDesc;
  // One entry is enough, since the checks above admit a single level and a single array slice.
  locEntry.myMappedTypes.assign(1, 0);
  locEntry.myTarget = GL_TEXTURE_2D_MULTISAMPLE;
  glGenTextures(1, &locEntry.myName);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, locEntry.myName);
  // GL_TRUE asks for the same sample positions in every texel. GL wants this setting to agree
  // among the multisampled textures of a framebuffer, so ResizeBuffers passes the same value.
  glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, (GLsizei)aDesc.mySampleCount, locFormat.myInternal,
                          (GLsizei)aDesc.myWidth, (GLsizei)aDesc.myHeight, GL_TRUE);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
  myTexturesDirty = true;
  if (glGetError() != GL_NO_ERROR)
  {
    glDeleteTextures(1, &locEntry.myName);
    Fail("CreateTexture2D: OpenGL refused the multisampled texture");
    return 0;
  }
  return Add(std::move(locEntry));
}

// Averages a multisampled texture into a single-sampled one by a framebuffer blit. A source with
// one sample goes through the ordinary copy instead. Unknown handles and a removed device make it
// return without a message.
void GPU_Gl33Device::ResolveSubresource(GPU_Handle aDest, uint32_t aDestSubresource, GPU_Handle aSource,
                                        uint32_t aSourceSubresource, uint32_t aFormat)
{
  locObject* locSource = Find(aSource, KIND_TEXTURE);
  locObject* locDest = Find(aDest, KIND_TEXTURE);
  if (!locSource || !locDest || myRemovedReason)
    return;
  if (locSource->myTextureDesc.mySampleCount <= 1)
  {
    CopySubresourceRegion(aDest, aDestSubresource, 0, 0, aSource, aSourceSubresource, nullptr);
    return;
  }
  const GPU_TextureDesc& locSd = locSource->myTextureDesc;
  const GPU_TextureDesc& locDd = locDest->myTextureDesc;
  // The destination level must be exactly as large as the source. Subresource 2 of a 1024 wide
  // texture with 4 levels is level 2, 1024 >> 2 = 256 wide, so the source must be 256 wide.
  // std::max keeps the divisor and the shifted sizes from reaching zero.
  const uint32_t locDestLevel = aDestSubresource % std::max(1u, locDd.myMipLevels);
  if (locDd.mySampleCount > 1 || std::max(1u, locDd.myWidth >> locDestLevel) != locSd.myWidth ||
      std::max(1u, locDd.myHeight >> locDestLevel) != locSd.myHeight ||
      GPU_FormatBytes(locDd.myFormat) != GPU_FormatBytes(locSd.myFormat) || locDd.myCubeFlag)
  {
    Fail("ResolveSubresource: the destination does not match the source");
    return;
  }
  locDefaultFpu locFpu;
  // A staging destination has no GL texture: resolve into one of ours and
  // copy from there.
  GPU_Handle locTarget = aDest;
  if (!locDest->myName)
  {
    GPU_TextureDesc locDesc = locSd;
    locDesc.mySampleCount = 1;
    locDesc.myUsage = GPU_USAGE_DEFAULT;
    locDesc.myCpuAccess = 0;
    locDesc.myBindFlags = GPU_BIND_RENDER_TARGET;
    locTarget = CreateTexture2D(locDesc, nullptr);
    if (!locTarget)
      return;
  }
  // Both framebuffers first: making one binds it for reading and drawing.
  const GLuint locRead = Framebuffer(aSource, 0, 0);
  // The caller's level counts for the caller's texture; the temporary one is drawn at its level 0.
  const GLuint locDraw = Framebuffer(locTarget, locTarget == aDest ? locDestLevel : 0, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, locRead);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, locDraw);
  // A blit is clipped by the scissor rectangle, so a test left on by the last draw would cut the
  // picture.
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, (GLint)locSd.myWidth, (GLint)locSd.myHeight, 0, 0, (GLint)locSd.myWidth,
                    (GLint)locSd.myHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // The blit changed the framebuffer bindings and the scissor test behind the remembered state, so
  // the next PrepareDraw must send both again.
  myTargetsDirty = true;
  myRasterizerDirty = true;
  myGlStatesKnown = false;
  Count(GPU_COUNT_COPIES);
  if (locTarget != aDest)
  {
    CopySubresourceRegion(aDest, aDestSubresource, 0, 0, locTarget, 0, nullptr);
    Release(locTarget);
  }
}

// Gives the texture of a swap chain that can be shown: the back buffer itself, or, when that is
// multisampled, a resolved copy made anew at each call. The copy's texture belongs to the chain
// and is kept between calls.
GPU_Handle GPU_Gl33Device::ShownTexture(locObject& aChain)
{
  const locObject* locBack = Find(aChain.myResource, KIND_TEXTURE);
  if (!locBack || locBack->myTextureDesc.mySampleCount <= 1)
    return aChain.myResource;
  const GPU_TextureDesc locBackDesc = locBack->myTextureDesc;
  const locObject* locResolve = Find(aChain.myResolveTexture, KIND_TEXTURE);
  // ResizeBuffers changes the back buffer and leaves this texture alone; the size comparison here
  // notices that and replaces it.
  if (!locResolve || locResolve->myTextureDesc.myWidth != locBackDesc.myWidth ||
      locResolve->myTextureDesc.myHeight != locBackDesc.myHeight)
  {
    Release(aChain.myResolveTexture);
    GPU_TextureDesc locDesc = locBackDesc;
    locDesc.mySampleCount = 1;
    locDesc.myBindFlags = GPU_BIND_RENDER_TARGET;
    aChain.myResolveTexture = CreateTexture2D(locDesc, nullptr);
  }
  ResolveSubresource(aChain.myResolveTexture, 0, aChain.myResource, 0, locBackDesc.myFormat);
  return aChain.myResolveTexture;
}

// Gives the back buffer new storage under its old GL name. A width or height of 0 keeps the
// present one: 0 by 720 on a 1280 by 1024 buffer gives 1280 by 720. The old picture is lost, as
// the new storage starts undefined.
bool GPU_Gl33Device::ResizeBuffers(GPU_Handle aSwapChain, uint32_t aWidth, uint32_t aHeight)
{
  if (Removed("ResizeBuffers"))
    return false;
  locObject* locChain = Find(aSwapChain, KIND_SWAP_CHAIN);
  locObject* locBack = locChain ? Find(locChain->myResource, KIND_TEXTURE) : nullptr;
  if (!locBack)
    return Fail("ResizeBuffers: no such swap chain");
  GPU_TextureDesc& locDesc = locBack->myTextureDesc;
  const uint32_t locWidth = aWidth ? aWidth : locDesc.myWidth;
  const uint32_t locHeight = aHeight ? aHeight : locDesc.myHeight;
  locGlFormat locFormat = {};
  if (locWidth > 16384 || locHeight > 16384 || !locTextureFormat(locDesc.myFormat, &locFormat))
    return Fail("ResizeBuffers: " + std::to_string(locWidth) + " by " + std::to_string(locHeight) + " not possible");
  locDefaultFpu locFpu;
  // The texture keeps its name, so views and cached framebuffers stay valid.
  glBindTexture(locBack->myTarget, locBack->myName);
  if (locBack->myTarget == GL_TEXTURE_2D_MULTISAMPLE)
    glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, (GLsizei)locDesc.mySampleCount, locFormat.myInternal,
                            (GLsizei)locWidth, (GLsizei)locHeight, GL_TRUE);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, (GLint)locFormat.myInternal, (GLsizei)locWidth, (GLsizei)locHeight, 0,
                 locFormat.myFormat, locFormat.myType, nullptr);
  glBindTexture(locBack->myTarget, 0);
  // locDesc refers to the stored description, so ShownTexture and ResolveSubresource see the new
  // size from here on.
  locDesc.myWidth = locWidth;
  locDesc.myHeight = locHeight;
  myTexturesDirty = true;
  myTargetsDirty = true;
  return glGetError() == GL_NO_ERROR || Fail("ResizeBuffers: OpenGL refused the new size");
}

// Resizes the window and leaves the back buffer's size to ResizeBuffers. Without a window the
// context is not asked, and both cases end in the same message.
bool GPU_Gl33Device::ResizeTarget(GPU_Handle aSwapChain, uint32_t aWidth, uint32_t aHeight)
{
  const locObject* locChain = Find(aSwapChain, KIND_SWAP_CHAIN);
  if (!locChain)
    return Fail("ResizeTarget: no such swap chain");
  return (locChain->myHasWindow && myContext.ResizeWindow(locChain->myWindow, aWidth, aHeight)) ||
         Fail("ResizeTarget: the swap chain has no window of its own to resize");
}

bool GPU_Gl33Device::SetFullscreenState(GPU_Handle aSwapChain, bool aFullscreenFlag)
{
  if (Removed("SetFullscreenState"))
    return false;
  const locObject* locChain = Find(aSwapChain, KIND_SWAP_CHAIN);
  if (!locChain)
    return Fail("SetFullscreenState: no such swap chain");
  if (!locChain->myHasWindow)
    return Fail("SetFullscreenState: an off-screen swap chain has no window");
  return myContext.SetFullscreen(locChain->myWindow, aFullscreenFlag) ||
         Fail("SetFullscreenState: the display refused the change");
}

// Looks the handle up in myObjects and checks the kind itself. An unknown handle, another kind of
// object or a chain without a window gives false, without calling Fail.
bool GPU_Gl33Device::GetFullscreenState(GPU_Handle aSwapChain) const
{
  const auto locIt = myObjects.find(aSwapChain);
  return locIt != myObjects.end() && locIt->second.myKind == KIND_SWAP_CHAIN && locIt->second.myHasWindow &&
         myContext.IsFullscreen(locIt->second.myWindow);
}

} // namespace GPU_Gl33Detail
