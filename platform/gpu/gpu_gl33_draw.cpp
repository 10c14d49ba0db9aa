// The gl33 device's bindings, state application, draws and queries: what
// the caller binds is remembered, and sent to GL at the next draw only
// where it differs from what GL has.
#include "gpu_gl33device.h"

namespace GPU_Gl33Detail
{
// ---------------------------------------------------------------------------
// Bindings

void GPU_Gl33Device::SetInputLayout(GPU_Handle aLayout)
{
  Count(GPU_COUNT_STATE_CHANGES);
  // A layout that is already set leaves the flag alone, so ApplyVertexInput is not run again for
  // it.
  if (myLayout != aLayout)
  {
    myLayout = aLayout;
    myInputDirty = true;
  }
}

// Records buffers, strides and offsets for a run of slots; ApplyVertexInput turns them into
// attribute pointers at the next draw. A null array stands for zeros. Slots from 16 on are
// dropped: a first slot of 14 with a count of 4 sets 14 and 15.
void GPU_Gl33Device::SetVertexBuffers(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someBuffers,
                                      const uint32_t* someStrides, const uint32_t* someOffsets)
{
  Count(GPU_COUNT_STATE_CHANGES);
  for (uint32_t i = 0; i < aCount && aFirstSlot + i < 16; ++i)
  {
    const GPU_Handle locBuffer = someBuffers ? someBuffers[i] : 0;
    const uint32_t locStride = someStrides ? someStrides[i] : 0;
    const uint32_t locOffset = someOffsets ? someOffsets[i] : 0;
    if (myVertexBuffers[aFirstSlot + i] != locBuffer || myStrides[aFirstSlot + i] != locStride ||
        myOffsets[aFirstSlot + i] != locOffset)
    {
      myVertexBuffers[aFirstSlot + i] = locBuffer;
      myStrides[aFirstSlot + i] = locStride;
      myOffsets[aFirstSlot + i] = locOffset;
      myInputDirty = true;
    }
  }
}

// The buffer is bound here and not at the draw, as glDrawElementsBaseVertex reads its indices from
// the element array binding. Format and offset need no GL call of their own; DrawIndexed works
// them into its arguments.
void GPU_Gl33Device::SetIndexBuffer(GPU_Handle aBuffer, uint32_t aFormat, uint32_t anOffset)
{
  Count(GPU_COUNT_STATE_CHANGES);
  if (myIndexBuffer != aBuffer)
  {
    myIndexBuffer = aBuffer;
    locObject* locBuffer = Find(aBuffer, KIND_BUFFER);
    locDefaultFpu locFpu;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, locBuffer ? locBuffer->myName : 0);
  }
  myIndexFormat = aFormat;
  myIndexOffset = anOffset;
}

void GPU_Gl33Device::SetVertexShader(GPU_Handle aShader)
{
  Count(GPU_COUNT_STATE_CHANGES);
  // Programs are linked per pair of shaders, so a change of either stage makes PrepareDraw look up
  // the pair again.
  if (myVertexShader != aShader)
  {
    myVertexShader = aShader;
    myProgramDirty = true;
  }
}

void GPU_Gl33Device::SetPixelShader(GPU_Handle aShader)
{
  Count(GPU_COUNT_STATE_CHANGES);
  if (myPixelShader != aShader)
  {
    myPixelShader = aShader;
    myProgramDirty = true;
  }
}

// Binds straight away, with no remembered copy to compare with. The binding point is base plus
// slot: base 8 and slot 2 give 10, where Program puts the block of pixel slot 2. Null arrays and
// unknown handles unbind the slot, and slots from 8 on are dropped, so one stage can't run into
// the other's range.
void GPU_Gl33Device::SetConstantBuffers(uint32_t aBase, uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someBuffers)
{
  Count(GPU_COUNT_STATE_CHANGES);
  locDefaultFpu locFpu;
  for (uint32_t i = 0; i < aCount && aFirstSlot + i < 8; ++i)
  {
    locObject* locBuffer = Find(someBuffers ? someBuffers[i] : 0, KIND_BUFFER);
    glBindBufferBase(GL_UNIFORM_BUFFER, aBase + aFirstSlot + i, locBuffer ? locBuffer->myName : 0);
  }
}

// Records views by texture register. PrepareDraw binds those registers that the current program
// reads, so a view set here may wait until a program wants it.
void GPU_Gl33Device::SetPSShaderResources(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someViews)
{
  Count(GPU_COUNT_STATE_CHANGES);
  for (uint32_t i = 0; i < aCount && aFirstSlot + i < 16; ++i)
  {
    const GPU_Handle locView = someViews ? someViews[i] : 0;
    if (myViews[aFirstSlot + i] != locView)
    {
      myViews[aFirstSlot + i] = locView;
      myTexturesDirty = true;
    }
  }
}

// Samplers have registers of their own. They share the textures' dirty flag because PrepareDraw
// binds a texture and its sampler together, as a pair.
void GPU_Gl33Device::SetPSSamplers(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someSamplers)
{
  Count(GPU_COUNT_STATE_CHANGES);
  for (uint32_t i = 0; i < aCount && aFirstSlot + i < 16; ++i)
  {
    const GPU_Handle locSampler = someSamplers ? someSamplers[i] : 0;
    if (mySamplers[aFirstSlot + i] != locSampler)
    {
      mySamplers[aFirstSlot + i] = locSampler;
      myTexturesDirty = true;
    }
  }
}

// A null factor keeps the earlier one. The flag is raised even for the same handle; ApplyBlend
// compares the descriptions and leaves out the calls that would change nothing.
void GPU_Gl33Device::SetBlendState(GPU_Handle aState, const float aBlendFactor[4], uint32_t aSampleMask)
{
  Count(GPU_COUNT_STATE_CHANGES);
  myBlendState = aState;
  if (aBlendFactor)
    memcpy(myBlendFactor, aBlendFactor, sizeof(myBlendFactor));
  myBlendDirty = true;
}

void GPU_Gl33Device::SetDepthStencilState(GPU_Handle aState, uint32_t aStencilRef)
{
  Count(GPU_COUNT_STATE_CHANGES);
  myDepthStencilState = aState;
  // The reference value is kept apart from the state object, so one object can be used with
  // different references; ApplyDepthStencil compares both.
  myStencilRef = aStencilRef;
  myDepthStencilDirty = true;
}

void GPU_Gl33Device::SetRasterizerState(GPU_Handle aState)
{
  Count(GPU_COUNT_STATE_CHANGES);
  myRasterizerState = aState;
  myRasterizerDirty = true;
}

// Viewport and depth range go to GL at once, so they have no dirty flag and ClearState leaves them
// as they are.
void GPU_Gl33Device::SetViewport(const GPU_Viewport& aViewport)
{
  locDefaultFpu locFpu;
  glViewport(aViewport.myX, aViewport.myY, (GLsizei)aViewport.myWidth, (GLsizei)aViewport.myHeight);
  glDepthRange(aViewport.myMinDepth, aViewport.myMaxDepth);
}

void GPU_Gl33Device::SetScissorRect(const GPU_Rect& aRect)
{
  locDefaultFpu locFpu;
  // glScissor refuses negative sizes, so a rectangle turned inside out becomes an empty one: left
  // 100 and right 80 give width 0, not -20.
  glScissor(aRect.myLeft, aRect.myTop, std::max(0, aRect.myRight - aRect.myLeft), std::max(0, aRect.myBottom - aRect.myTop));
}

// Replaces the whole set of targets. Counts above 8 are cut to 8, and slots past the count are set
// to 0, so a view from an earlier, larger set can't linger.
void GPU_Gl33Device::SetRenderTargets(uint32_t aCount, const GPU_Handle* someTargetViews, GPU_Handle aDepthStencilView)
{
  Count(GPU_COUNT_STATE_CHANGES);
  myTargetCount = std::min(aCount, 8u);
  for (uint32_t i = 0; i < 8; ++i)
    myTargets[i] = i < myTargetCount && someTargetViews ? someTargetViews[i] : 0;
  myDepthTarget = aDepthStencilView;
  myTargetsDirty = true;
}

// Puts the remembered bindings back to none and raises the dirty flags, so the next draw sends its
// state afresh. With no state objects set, the Apply methods fall back to the default
// descriptions.
void GPU_Gl33Device::ClearState()
{
  locDefaultFpu locFpu;
  myLayout = 0;
  for (uint32_t i = 0; i < 16; ++i)
  {
    myVertexBuffers[i] = 0;
    myStrides[i] = myOffsets[i] = 0;
    myViews[i] = mySamplers[i] = 0;
  }
  myIndexBuffer = 0;
  // Must go along with the handle above: SetIndexBuffer skips the bind when the handle is
  // unchanged, so the two have to agree.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  myTopology = GL_TRIANGLES;
  myVertexShader = myPixelShader = 0;
  myBlendState = myDepthStencilState = myRasterizerState = 0;
  for (float& locFactor : myBlendFactor)
    locFactor = 1.0f;
  myStencilRef = 0;
  for (GPU_Handle& locTarget : myTargets)
    locTarget = 0;
  myTargetCount = 0;
  myDepthTarget = 0;
  // Covers both constant buffer ranges, 0 to 7 for the vertex stage and 8 to 15 for the pixel
  // stage.
  for (uint32_t i = 0; i < 16; ++i)
    glBindBufferBase(GL_UNIFORM_BUFFER, i, 0);
  myInputDirty = myProgramDirty = myTexturesDirty = myBlendDirty = myDepthStencilDirty = myRasterizerDirty =
    myTargetsDirty = true;
  myGlStatesKnown = false;
}

// Returns the framebuffer for a colour texture, its level and a depth texture, making it on first
// use. The key holds texture handles, not views, so two views of one texture share an entry. A
// handle of 0 leaves that attachment out. A new framebuffer stays bound on return, a cached one is
// not bound, so callers bind the result themselves.
GLuint GPU_Gl33Device::Framebuffer(GPU_Handle aColorTexture, uint32_t aLevel, GPU_Handle aDepthTexture)
{
  const auto locKey = std::make_tuple(aColorTexture, aLevel, aDepthTexture);
  auto locIt = myFramebuffers.find(locKey);
  if (locIt != myFramebuffers.end())
    return locIt->second;
  GLuint locName = 0;
  glGenFramebuffers(1, &locName);
  glBindFramebuffer(GL_FRAMEBUFFER, locName);
  locObject* locColor = Find(aColorTexture, KIND_TEXTURE);
  if (locColor && locColor->myName)
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                           locColor->myTarget == GL_TEXTURE_2D_MULTISAMPLE ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D,
                           locColor->myName, (GLint)aLevel);
  locObject* locDepth = Find(aDepthTexture, KIND_TEXTURE);
  if (locDepth && locDepth->myName)
    glFramebufferTexture2D(GL_FRAMEBUFFER,
                           locDepth->myTextureDesc.myFormat == GPU_FORMAT_D24_UNORM_S8_UINT ? GL_DEPTH_STENCIL_ATTACHMENT
                                                                                            : GL_DEPTH_ATTACHMENT,
                           locDepth->myTarget == GL_TEXTURE_2D_MULTISAMPLE ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D,
                           locDepth->myName, 0);
  // Without colour there must be no draw or read buffer either, as GL 3.3 calls a framebuffer
  // incomplete when these name an attachment that is missing.
  glDrawBuffer(locColor ? GL_COLOR_ATTACHMENT0 : GL_NONE);
  glReadBuffer(locColor ? GL_COLOR_ATTACHMENT0 : GL_NONE);
  myFramebuffers[locKey] = locName;
  // Making the framebuffer replaced the current binding, so the targets have to be bound again
  // before a draw.
  myTargetsDirty = true;
  return locName;
}

// Turns the recorded views into a bound framebuffer. Views lead to their textures first, since
// framebuffers are kept by texture; a missing view counts as no attachment.
void GPU_Gl33Device::BindTargets()
{
  const locObject* locView = Find(myTargets[0], KIND_TARGET_VIEW);
  const locObject* locDepthView = Find(myDepthTarget, KIND_DEPTH_VIEW);
  const GPU_Handle locColor = locView ? locView->myResource : 0;
  const GPU_Handle locDepth = locDepthView ? locDepthView->myResource : 0;
  // Lowered before Framebuffer is called. If that makes a new framebuffer it raises the flag
  // again, and the next draw binds the cached one once more.
  myTargetsDirty = false;
  if (myTargetCount <= 1)
  {
    // One colour target is the common case: a cached framebuffer per pair.
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer(locColor, 0, locDepth));
    return;
  }
  // More targets share one framebuffer that is attached anew.
  if (!myMultiFramebuffer)
    glGenFramebuffers(1, &myMultiFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, myMultiFramebuffer);
  GLenum locBuffers[8];
  // Runs over the eight attachments even when fewer are in use, so those of an earlier, larger set
  // are detached. A gap in the set gets GL_NONE, and the outputs after it keep their numbers.
  for (uint32_t i = 0; i < 8; ++i)
  {
    const locObject* locExtra = i < myTargetCount ? Find(myTargets[i], KIND_TARGET_VIEW) : nullptr;
    const locObject* locTexture = locExtra ? Find(locExtra->myResource, KIND_TEXTURE) : nullptr;
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, locTexture ? locTexture->myName : 0, 0);
    locBuffers[i] = locTexture ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
  }
  const locObject* locDepthTexture = Find(locDepth, KIND_TEXTURE);
  // Detaches depth and stencil together first. Otherwise a depth format without stencil, following
  // one with it, would leave the old stencil attached.
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
  if (locDepthTexture)
    glFramebufferTexture2D(GL_FRAMEBUFFER,
                           locDepthTexture->myTextureDesc.myFormat == GPU_FORMAT_D24_UNORM_S8_UINT ? GL_DEPTH_STENCIL_ATTACHMENT
                                                                                                   : GL_DEPTH_ATTACHMENT,
                           GL_TEXTURE_2D, locDepthTexture->myName, 0);
  glDrawBuffers((GLsizei)myTargetCount, locBuffers);
}

// Clears through a framebuffer of the view's texture alone, whatever targets are set for drawing.
// An unknown view or a removed device makes it do nothing.
void GPU_Gl33Device::ClearRenderTargetView(GPU_Handle aView, const float aColor[4])
{
  const locObject* locView = Find(aView, KIND_TARGET_VIEW);
  if (!locView || myRemovedReason)
    return;
  locDefaultFpu locFpu;
  glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer(locView->myResource, 0, 0));
  // glClear obeys the scissor test and the colour mask, so both are opened up for the whole
  // texture to be cleared.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(aColor[0], aColor[1], aColor[2], aColor[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  // Framebuffer, scissor test and colour mask no longer match what is remembered. Dropping
  // myGlStatesKnown matters: with the flags alone, ApplyBlend would find an unchanged description
  // and leave the mask open.
  myTargetsDirty = true;
  myGlStatesKnown = false;
  myBlendDirty = myRasterizerDirty = true;
}

// Works like the colour clear, on a framebuffer with no colour attachment. The flags pick depth,
// stencil or both.
void GPU_Gl33Device::ClearDepthStencilView(GPU_Handle aView, uint32_t aClearFlags, float aDepth, uint8_t aStencil)
{
  const locObject* locView = Find(aView, KIND_DEPTH_VIEW);
  if (!locView || myRemovedReason)
    return;
  locDefaultFpu locFpu;
  glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer(0, 0, locView->myResource));
  glDisable(GL_SCISSOR_TEST);
  // Depth and stencil clears go through the write masks, so a state that had switched writing off
  // would otherwise make the clear do nothing.
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearDepth(aDepth);
  glClearStencil(aStencil);
  glClear(((aClearFlags & GPU_CLEAR_DEPTH) ? GL_DEPTH_BUFFER_BIT : 0) |
          ((aClearFlags & GPU_CLEAR_STENCIL) ? GL_STENCIL_BUFFER_BIT : 0));
  myTargetsDirty = true;
  myGlStatesKnown = false;
  myDepthStencilDirty = myRasterizerDirty = true;
}

// ---------------------------------------------------------------------------
// Drawing

locProgram* GPU_Gl33Device::Program()
{
  // Returns the linked program for the current pair of shaders, or null when a shader is missing
  // or the pair didn't link. Linking happens at the first draw with a pair; after that the entry
  // in myPrograms answers.
  const locObject* locVertex = Find(myVertexShader, KIND_VERTEX_SHADER);
  // No pixel shader is a draw for depth, stencil and sample counts only (the
  // renderer's colour-masked passes): the vertex stage links alone, and what
  // would reach the colour targets is masked off.
  const locObject* locPixel = myPixelShader ? Find(myPixelShader, KIND_PIXEL_SHADER) : nullptr;
  if (!locVertex || (myPixelShader && !locPixel))
    return nullptr;
  // The lookup adds an empty entry for a new pair. A name without myLinked marks a pair that
  // failed: it gives null at once, so a bad pair is linked and reported once and not at each draw.
  locProgram& locEntry = myPrograms[{myVertexShader, myPixelShader}];
  if (locEntry.myName)
    return locEntry.myLinked ? &locEntry : nullptr;
  locEntry.myName = glCreateProgram();
  glAttachShader(locEntry.myName, locVertex->myName);
  if (locPixel)
    glAttachShader(locEntry.myName, locPixel->myName);
  glLinkProgram(locEntry.myName);
  GLint locOk = GL_FALSE;
  glGetProgramiv(locEntry.myName, GL_LINK_STATUS, &locOk);
  if (!locOk)
  {
    char locLog[4096] = "";
    glGetProgramInfoLog(locEntry.myName, sizeof(locLog), nullptr, locLog);
    Fail(std::string("the shaders did not link: ") + locLog);
    return nullptr;
  }
  locEntry.myLinked = true;
  // Constant buffers: vertex slot n at binding n, pixel slot n at 8 + n.
  GLint locBlocks = 0;
  glGetProgramiv(locEntry.myName, GL_ACTIVE_UNIFORM_BLOCKS, &locBlocks);
  for (GLint i = 0; i < locBlocks; ++i)
  {
    char locName[128] = "";
    glGetActiveUniformBlockName(locEntry.myName, (GLuint)i, sizeof(locName), nullptr, locName);
    // The slot number follows the nine letters of the prefix: zav_vs_cb3 goes to binding 3 and
    // zav_ps_cb2 to 8 + 2 = 10, the points SetConstantBuffers reaches with bases 0 and 8.
    if (!strncmp(locName, "zav_vs_cb", 9))
      glUniformBlockBinding(locEntry.myName, (GLuint)i, (GLuint)atoi(locName + 9));
    else if (!strncmp(locName, "zav_ps_cb", 9))
      glUniformBlockBinding(locEntry.myName, (GLuint)i, 8 + (GLuint)atoi(locName + 9));
  }
  // Texture reads: the unit is the texture's register.
  GLint locUniforms = 0;
  glGetProgramiv(locEntry.myName, GL_ACTIVE_UNIFORMS, &locUniforms);
  // glUniform1i writes to the program in use, so this one must be current before the units are
  // set. Noting it in myBoundProgram spares PrepareDraw the second glUseProgram.
  glUseProgram(locEntry.myName);
  myBoundProgram = locEntry.myName;
  for (GLint i = 0; i < locUniforms; ++i)
  {
    char locName[128] = "";
    GLint locSize = 0;
    GLenum locType = 0;
    glGetActiveUniform(locEntry.myName, (GLuint)i, sizeof(locName), nullptr, &locSize, &locType, locName);
    if (strncmp(locName, "zav_t", 5) != 0)
      continue;
    char* locEnd = nullptr;
    // The name carries the texture register and, after _s, the sampler register. zav_t5_s2 reads
    // unit 5 with sampler 2; zav_t4 has no sampler part and takes sampler 4. The pair is kept for
    // PrepareDraw, which binds by it.
    const uint32_t locUnit = (uint32_t)strtoul(locName + 5, &locEnd, 10);
    const uint32_t locSampler = locEnd && !strncmp(locEnd, "_s", 2) ? (uint32_t)atoi(locEnd + 2) : locUnit;
    glUniform1i(glGetUniformLocation(locEntry.myName, locName), (GLint)locUnit);
    locEntry.myPairs.push_back({locUnit, locSampler});
  }
  return &locEntry;
}

void GPU_Gl33Device::ApplyBlend()
{
  const locObject* locState = Find(myBlendState, KIND_BLEND);
  const GPU_BlendDesc locDesc = locState ? locState->myBlend : locDefaultBlend();
  // GL is left alone when it already has this description. While myGlStatesKnown is false the
  // remembered copy proves nothing, so the state is sent regardless.
  if (!myGlStatesKnown || memcmp(&locDesc, &myGlBlend, sizeof(locDesc)) != 0)
  {
    if (locDesc.myAlphaToCoverage)
      glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else
      glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    if (locDesc.myBlendEnable[0])
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    glBlendFuncSeparate(locBlendFactor(locDesc.mySrcBlend), locBlendFactor(locDesc.myDestBlend),
                        locBlendFactor(locDesc.mySrcBlendAlpha), locBlendFactor(locDesc.myDestBlendAlpha));
    glBlendEquationSeparate(locBlendOp(locDesc.myBlendOp), locBlendOp(locDesc.myBlendOpAlpha));
    // The bits stand for red, green, blue and alpha from the lowest up: a mask of 7 writes colour
    // and keeps alpha. Entry 0 of the enables and masks sets the state for the whole framebuffer.
    const uint8_t locMask = locDesc.myWriteMask[0];
    glColorMask((locMask & 1) != 0, (locMask & 2) != 0, (locMask & 4) != 0, (locMask & 8) != 0);
    myGlBlend = locDesc;
  }
  // The factor is not part of the description, so it is sent outside the comparison; a new factor
  // with the same state object would be missed inside it.
  glBlendColor(myBlendFactor[0], myBlendFactor[1], myBlendFactor[2], myBlendFactor[3]);
  myBlendDirty = false;
}

void GPU_Gl33Device::ApplyDepthStencil()
{
  const locObject* locState = Find(myDepthStencilState, KIND_DEPTH_STENCIL);
  const GPU_DepthStencilDesc locDesc = locState ? locState->myDepthStencil : locDefaultDepthStencil();
  // GL takes the stencil reference in the same call as the compare function, so a new reference
  // alone is reason enough to send the state again.
  if (!myGlStatesKnown || memcmp(&locDesc, &myGlDepthStencil, sizeof(locDesc)) != 0 || myGlStencilRef != myStencilRef)
  {
    if (locDesc.myDepthEnable)
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
    glDepthMask(locDesc.myDepthWrite ? GL_TRUE : GL_FALSE);
    glDepthFunc(locCompare(locDesc.myDepthFunc));
    if (locDesc.myStencilEnable)
      glEnable(GL_STENCIL_TEST);
    else
      glDisable(GL_STENCIL_TEST);
    glStencilMask(locDesc.myStencilWriteMask);
    // Front and back faces have their own functions and operations, but share the reference and
    // the read mask.
    glStencilFuncSeparate(GL_FRONT, locCompare(locDesc.myFront.myFunc), (GLint)myStencilRef, locDesc.myStencilReadMask);
    glStencilFuncSeparate(GL_BACK, locCompare(locDesc.myBack.myFunc), (GLint)myStencilRef, locDesc.myStencilReadMask);
    glStencilOpSeparate(GL_FRONT, locStencilOp(locDesc.myFront.myFailOp), locStencilOp(locDesc.myFront.myDepthFailOp),
                        locStencilOp(locDesc.myFront.myPassOp));
    glStencilOpSeparate(GL_BACK, locStencilOp(locDesc.myBack.myFailOp), locStencilOp(locDesc.myBack.myDepthFailOp),
                        locStencilOp(locDesc.myBack.myPassOp));
    myGlDepthStencil = locDesc;
    myGlStencilRef = myStencilRef;
  }
  myDepthStencilDirty = false;
}

void GPU_Gl33Device::ApplyRasterizer()
{
  const locObject* locState = Find(myRasterizerState, KIND_RASTERIZER);
  const GPU_RasterizerDesc locDesc = locState ? locState->myRasterizer : locDefaultRasterizer();
  // Same scheme as ApplyBlend. The clears and ResolveSubresource switch the scissor test off
  // directly, and count on this block to bring it back after they reset myGlStatesKnown.
  if (!myGlStatesKnown || memcmp(&locDesc, &myGlRasterizer, sizeof(locDesc)) != 0)
  {
    glPolygonMode(GL_FRONT_AND_BACK, locDesc.myFillMode == GPU_FILL_WIREFRAME ? GL_LINE : GL_FILL);
    if (locDesc.myCullMode == GPU_CULL_NONE)
      glDisable(GL_CULL_FACE);
    else
    {
      glEnable(GL_CULL_FACE);
      glCullFace(locDesc.myCullMode == GPU_CULL_FRONT ? GL_FRONT : GL_BACK);
    }
    // With the upper-left origin GL's winding is the picture's, so clockwise
    // on screen is clockwise here.
    glFrontFace(locDesc.myFrontCounterClockwise ? GL_CCW : GL_CW);
    if (locDesc.myDepthBias != 0 || locDesc.mySlopeScaledDepthBias != 0.0f)
    {
      // GL has separate switches for filled and wireframe polygons, so both are set and the bias
      // holds in either fill mode.
      glEnable(GL_POLYGON_OFFSET_FILL);
      glEnable(GL_POLYGON_OFFSET_LINE);
      glPolygonOffset(locDesc.mySlopeScaledDepthBias, (float)locDesc.myDepthBias);
    }
    else
    {
      glDisable(GL_POLYGON_OFFSET_FILL);
      glDisable(GL_POLYGON_OFFSET_LINE);
    }
    // The sense is reversed: GL clips by depth unless clamping is on, so clipping off means
    // GL_DEPTH_CLAMP on.
    if (locDesc.myDepthClipEnable)
      glDisable(GL_DEPTH_CLAMP);
    else
      glEnable(GL_DEPTH_CLAMP);
    if (locDesc.myScissorEnable)
      glEnable(GL_SCISSOR_TEST);
    else
      glDisable(GL_SCISSOR_TEST);
    if (locDesc.myMultisampleEnable)
      glEnable(GL_MULTISAMPLE);
    else
      glDisable(GL_MULTISAMPLE);
    if (locDesc.myAntialiasedLineEnable)
      glEnable(GL_LINE_SMOOTH);
    else
      glDisable(GL_LINE_SMOOTH);
    myGlRasterizer = locDesc;
  }
  myRasterizerDirty = false;
}

// Rebuilds the attribute pointers from layout, buffers, strides and offsets. Elements without a
// shader location or without a buffer are passed over, and their attributes end up disabled.
void GPU_Gl33Device::ApplyVertexInput()
{
  const locObject* locLayout = Find(myLayout, KIND_INPUT_LAYOUT);
  int locEnabled = 0;
  if (locLayout)
    for (size_t i = 0; i < locLayout->myElements.size(); ++i)
    {
      // myLocations runs parallel to myElements: entry i of one belongs to entry i of the other.
      const int locLocation = locLayout->myLocations[i];
      const GPU_InputElement& locElement = locLayout->myElements[i];
      const locObject* locBuffer = Find(myVertexBuffers[locElement.mySlot], KIND_BUFFER);
      if (locLocation < 0 || !locBuffer)
        continue;
      locAttribFormat locFormat = {};
      locVertexFormat(locElement.myFormat, &locFormat);
      // The pointer call below takes its buffer from this binding, so the bind has to come first
      // for each element.
      glBindBuffer(GL_ARRAY_BUFFER, locBuffer->myName);
      // With a buffer bound, GL reads the pointer as a byte offset into it. A slot offset of 64
      // and an element offset of 12 give 76.
      const void* locOffset = (const void*)(uintptr_t)(myOffsets[locElement.mySlot] + locElement.myOffset);
      // Integer formats feed integer shader inputs, as Direct3D 10 reads them.
      const bool locInteger = locElement.myFormat == GPU_FORMAT_R8G8B8A8_UINT ||
                              locElement.myFormat == GPU_FORMAT_R16G16_SINT ||
                              locElement.myFormat == GPU_FORMAT_R16G16B16A16_SINT;
      if (locInteger)
        glVertexAttribIPointer((GLuint)locLocation, locFormat.myComponents, locFormat.myType,
                               (GLsizei)myStrides[locElement.mySlot], locOffset);
      else
        glVertexAttribPointer((GLuint)locLocation, locFormat.myComponents, locFormat.myType, locFormat.myNormalized,
                              (GLsizei)myStrides[locElement.mySlot], locOffset);
      glEnableVertexAttribArray((GLuint)locLocation);
      locEnabled |= 1 << locLocation;
    }
  // Switches off what the last layout used and this one doesn't. With 0, 1 and 2 enabled before
  // (bits 111) and 0 and 2 now (bits 101), attribute 1 is disabled.
  for (int i = 0; i < 16; ++i)
    if ((myEnabledAttributes & (1 << i)) && !(locEnabled & (1 << i)))
      glDisableVertexAttribArray((GLuint)i);
  myEnabledAttributes = locEnabled;
  myInputDirty = false;
}

// Brings GL up to date with the recorded state, touching the parts marked dirty. False means the
// draw must be skipped: the device is removed or the shaders give no program. The program flag
// stays up then, so the next draw tries again.
bool GPU_Gl33Device::PrepareDraw()
{
  if (myRemovedReason)
    return false;
  if (myTargetsDirty)
    BindTargets();
  if (myProgramDirty)
  {
    locProgram* locEntry = Program();
    if (!locEntry)
      return false;
    if (myBoundProgram != locEntry->myName)
    {
      glUseProgram(locEntry->myName);
      myBoundProgram = locEntry->myName;
    }
    myProgramDirty = false;
    // Another program may read other registers or pair them with other samplers, so textures
    // follow each program change. This is also why the program is settled before the textures.
    myTexturesDirty = true;
  }
  if (myTexturesDirty)
  {
    const locProgram* locEntry = Program();
    if (!locEntry)
      return false;
    for (const auto& locPair : locEntry->myPairs)
    {
      // myViews and mySamplers hold 16 entries, so a higher register from a uniform's name must
      // not be used as an index.
      if (locPair.first >= 16)
        continue;
      const locObject* locView = Find(myViews[locPair.first], KIND_SHADER_VIEW);
      const locObject* locTexture = locView ? Find(locView->myResource, KIND_TEXTURE) : nullptr;
      glActiveTexture(GL_TEXTURE0 + locPair.first);
      // A register without a view gets texture 0, so the shader can't go on reading what an
      // earlier draw left there.
      glBindTexture(locTexture && locTexture->myTextureDesc.myCubeFlag ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D,
                    locTexture ? locTexture->myName : 0);
      const locObject* locSampler = locPair.second < 16 ? Find(mySamplers[locPair.second], KIND_SAMPLER) : nullptr;
      glBindSampler(locPair.first, locSampler ? locSampler->myName : 0);
    }
    myTexturesDirty = false;
  }
  if (myInputDirty)
    ApplyVertexInput();
  // While the GL state is unknown, the three Apply methods run whatever their own flags say.
  if (myBlendDirty || !myGlStatesKnown)
    ApplyBlend();
  if (myDepthStencilDirty || !myGlStatesKnown)
    ApplyDepthStencil();
  if (myRasterizerDirty || !myGlStatesKnown)
    ApplyRasterizer();
  // Set once all three have run, for from here on the remembered descriptions match GL.
  myGlStatesKnown = true;
  return true;
}

void GPU_Gl33Device::Draw(uint32_t aVertexCount, uint32_t aFirstVertex)
{
  // The call is counted before PrepareDraw decides, so a skipped draw is in the number too.
  Count(GPU_COUNT_DRAWS);
  locDefaultFpu locFpu;
  if (PrepareDraw())
    glDrawArrays(myTopology, (GLint)aFirstVertex, (GLsizei)aVertexCount);
}

void GPU_Gl33Device::DrawIndexed(uint32_t anIndexCount, uint32_t aFirstIndex, int32_t aBaseVertex)
{
  Count(GPU_COUNT_DRAWS);
  locDefaultFpu locFpu;
  // Without an index buffer GL would take the offset below for a memory address, so the draw is
  // dropped before any state is sent.
  if (!Find(myIndexBuffer, KIND_BUFFER) || !PrepareDraw())
    return;
  const bool locWide = myIndexFormat == GPU_FORMAT_R32_UINT;
  // The first index becomes a byte offset by the index size. With a buffer offset of 100 and first
  // index 6, 32-bit indices start at 100 + 6 * 4 = 124 and 16-bit ones at 100 + 6 * 2 = 112. The
  // base vertex is added to the indices by GL.
  glDrawElementsBaseVertex(myTopology, (GLsizei)anIndexCount, locWide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                           (const void*)(uintptr_t)(myIndexOffset + aFirstIndex * (locWide ? 4u : 2u)), aBaseVertex);
}

// ---------------------------------------------------------------------------
// Queries

void GPU_Gl33Device::Begin(GPU_Handle aQuery)
{
  // Occlusion queries span the draws between Begin and End. Timestamps and events mark a single
  // point, so End does their work and Begin ignores them.
  locObject* locQuery = Find(aQuery, KIND_QUERY);
  if (!locQuery || locQuery->myQueryType != GPU_QUERY_OCCLUSION || myRemovedReason)
    return;
  locDefaultFpu locFpu;
  glBeginQuery(GL_SAMPLES_PASSED, locQuery->myName);
}

void GPU_Gl33Device::End(GPU_Handle aQuery)
{
  locObject* locQuery = Find(aQuery, KIND_QUERY);
  if (!locQuery || myRemovedReason)
    return;
  locDefaultFpu locFpu;
  // Occlusion closes the span Begin opened, and a timestamp is taken when the GPU gets there.
  // Other queries place a fence behind the commands given so far.
  switch (locQuery->myQueryType)
  {
  case GPU_QUERY_OCCLUSION:
    glEndQuery(GL_SAMPLES_PASSED);
    break;
  case GPU_QUERY_TIMESTAMP:
    glQueryCounter(locQuery->myName, GL_TIMESTAMP);
    break;
  default:
    // A query that is used again still holds its last fence, which is deleted here before the new
    // one takes its place.
    if (locQuery->myFence)
      glDeleteSync(locQuery->myFence);
    locQuery->myFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    break;
  }
  locQuery->myQueryIssued = true;
}

// Polls without waiting for the result. The caller's size must fit exactly: 4 bytes for an event,
// 8 for the other kinds. Before the first End the answer is not ready, and someData is written
// just when the result is ready.
GPU_QueryResult GPU_Gl33Device::GetData(GPU_Handle aQuery, void* someData, uint32_t aDataSize)
{
  locObject* locQuery = Find(aQuery, KIND_QUERY);
  const uint32_t locSize = locQuery && locQuery->myQueryType == GPU_QUERY_EVENT ? 4 : 8;
  if (!locQuery || myRemovedReason || aDataSize != locSize || !someData)
    return GPU_QUERY_FAILED;
  if (!locQuery->myQueryIssued)
    return GPU_QUERY_NOT_READY;
  locDefaultFpu locFpu;
  if (locQuery->myQueryType == GPU_QUERY_EVENT)
  {
    // A timeout of 0 makes this a test and not a wait. The flush bit sends the fence on to the
    // GPU; without it a caller polling in a loop might wait for a command still sitting in the
    // queue.
    const GLenum locWait = glClientWaitSync(locQuery->myFence, GL_SYNC_FLUSH_COMMANDS_BIT, 0);
    if (locWait == GL_WAIT_FAILED)
      return GPU_QUERY_FAILED;
    if (locWait == GL_TIMEOUT_EXPIRED)
      return GPU_QUERY_NOT_READY;
    const uint32_t locTrue = 1;
    memcpy(someData, &locTrue, 4);
    return GPU_QUERY_READY;
  }
  GLint locAvailable = 0;
  // Serves the same end for the other queries: the commands must be on their way for the result
  // ever to become available.
  glFlush();
  glGetQueryObjectiv(locQuery->myName, GL_QUERY_RESULT_AVAILABLE, &locAvailable);
  if (!locAvailable)
    return GPU_QUERY_NOT_READY;
  GLuint64 locValue = 0;
  // Asked for after GL reported the result as available, since this call would otherwise block
  // until the GPU is done.
  glGetQueryObjectui64v(locQuery->myName, GL_QUERY_RESULT, &locValue);
  const uint64_t locResult = locValue;
  memcpy(someData, &locResult, 8);
  return GPU_QUERY_READY;
}
} // namespace GPU_Gl33Detail
