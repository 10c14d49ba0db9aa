/*
 * Setters edit state descriptions and a register array in memory and raise a dirty flag per group;
 * Apply later turns each flagged group into device calls and clears its flag. Only the scissor
 * rectangle bypasses this and reaches the device at once. Some groups depend on each other: the
 * colour-write mask decides whether a pixel shader is bound, and the highest vertex register
 * uploaded decides which constant buffer is filled. After foreign code has drawn on the device,
 * MarkAllDirty has to run before the next Apply, because the record no longer matches what is
 * bound.
 */
#include "kr_d3d10devicestate.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_d3d10statepool.h"
#include "kr_framestats.h"
#include "kr_renderd3d.h"
#include "kr_renderstates.h"

#include <cstring>

// Static, so it acts on the uploads of every instance at once; whoever sets it has to clear it
// again.
bool KR_D3D10DeviceState::ourKeepConstantsSizeFlag = false;

namespace
{
  // A positive clamp is an upper limit on the total depth bias, and one this large leaves ordinary
  // biases unlimited.
  const float locDepthBiasClamp = 1000000.0f;
}

// The failure flag is set up here and not in Reset, so a Reset while mapping still fails does not
// log the same error again.
KR_D3D10DeviceState::KR_D3D10DeviceState()
  : myConstantsMapFailedFlag(false)
{
  Reset(false, 0);
}

void KR_D3D10DeviceState::Reset(bool aMultisampleFlag, GPU_Handle aDefaultSampler)
{
  // The initialisers are positional and must follow the field order of the GPU_ structs.
  myRasterizerDesc = GPU_RasterizerDesc{GPU_FILL_SOLID, GPU_CULL_BACK, false, 0, locDepthBiasClamp, 0.0f,
                                        true, false, aMultisampleFlag, false};
  myRequestedRasterizer = myRasterizerDesc;
  myRasterizerState = 0;
  // Blending starts disabled, and ONE, ZERO with ADD is the plain copy that matches it.
  myBlendDesc = GPU_BlendDesc{};
  myBlendDesc.mySrcBlend = myBlendDesc.mySrcBlendAlpha = GPU_BLEND_ONE;
  myBlendDesc.myDestBlend = myBlendDesc.myDestBlendAlpha = GPU_BLEND_ZERO;
  myBlendDesc.myBlendOp = myBlendDesc.myBlendOpAlpha = GPU_BLEND_OP_ADD;
  // 15 sets the four channel bits: red, green, blue and alpha. Each target gets it here, while
  // SetRenderStates later changes target 0 only.
  for (uint8_t& locMask : myBlendDesc.myWriteMask)
    locMask = 15;
  myRequestedBlend = myBlendDesc;
  myBlendState = 0;
  // KEEP with ALWAYS means that a stencil test switched on without further settings passes and
  // leaves the buffer unchanged.
  const GPU_StencilFace locKeep{GPU_STENCIL_KEEP, GPU_STENCIL_KEEP, GPU_STENCIL_KEEP, GPU_COMPARE_ALWAYS};
  myDepthStencilDesc = GPU_DepthStencilDesc{true, true, GPU_COMPARE_LESS, false, 255, 255, locKeep, locKeep};
  myRequestedDepthStencil = myDepthStencilDesc;
  myDepthStencilState = 0;
  myStencilReference = 0;
  myBlendingFromRenderStatesFlag = false;

  myIndexBuffer = 0;
  memset(myVertexBuffers, 0, sizeof(myVertexBuffers));
  memset(myStrides, 0, sizeof(myStrides));
  memset(myOffsets, 0, sizeof(myOffsets));
  myBoundStreamCount = 0;
  myTopology = 0;
  myPixelShader = 0;
  myVertexShader = 0;
  myInputLayout = 0;
  myBoundInputLayout = 0;
  for (int s = 0; s < NUM_STAGES; ++s)
  {
    myTextures[s] = nullptr;
    myViews[s] = 0;
    mySamplers[s] = aDefaultSampler;
    myClampFlags[s] = false;
    myAnisoFlags[s] = false;
  }
  myStageCount = 0;
  memset(myConstants, 0, sizeof(myConstants));
  // The smallest legal size: Apply picks buffer size - 1, so 0 would have no buffer of its own.
  myConstantsSize = 1;
  // -1 equals no buffer index, which makes the first successful upload bind its buffer.
  myLastConstantBuffer = -1;

  myRasterizerDirty = myBlendDirty = myDepthStencilDirty = true;
  myPixelShaderDirty = myVertexShaderDirty = myTexturesDirty = myConstantsDirty = true;
}

// Descriptions and registers keep their values; only the knowledge of what is bound is dropped.
void KR_D3D10DeviceState::MarkAllDirty()
{
  myRasterizerDirty = myBlendDirty = myDepthStencilDirty = true;
  myPixelShaderDirty = myVertexShaderDirty = myTexturesDirty = true;
  // Apply skips a layout equal to the bound one, so forgetting it here is what gets the layout
  // sent again with the vertex shader.
  myBoundInputLayout = 0;
  myIndexBuffer = 0;
  myTopology = 0;
  // The constant buffer is bound again together with the next upload of constants, not by this
  // call itself.
  myLastConstantBuffer = -1;
}

// ---- Sending ----------------------------------------------------------------------------------------

void KR_D3D10DeviceState::Apply(GPU_Device& aDevice, KR_D3D10StatePool& aPool, const GPU_Handle* someConstantBuffers)
{
  // The state object is looked up only now, so several setter calls between two draws cost one
  // lookup with the final description.
  if (myRasterizerDirty)
  {
    myRasterizerState = aPool.GetRasterizerState(myRasterizerDesc);
    aDevice.SetRasterizerState(myRasterizerState);
    myRasterizerDirty = false;
  }
  if (myBlendDirty)
  {
    myBlendState = aPool.GetBlendState(myBlendDesc);
    aDevice.SetBlendState(myBlendState, nullptr, 0xFFFFFFFF);
    myBlendDirty = false;
  }
  if (myDepthStencilDirty)
  {
    myDepthStencilState = aPool.GetDepthStencilState(myDepthStencilDesc);
    // The stencil reference is an argument of this call and not part of the state object, so a new
    // reference alone also needs the dirty flag.
    aDevice.SetDepthStencilState(myDepthStencilState, myStencilReference);
    myDepthStencilDirty = false;
  }
  if (myPixelShaderDirty)
  {
    // Nothing is written: the pixel shader need not run at all.
    aDevice.SetPixelShader(myBlendDesc.myWriteMask[0] != 0 ? myPixelShader : 0);
    myPixelShaderDirty = false;
  }
  if (myVertexShaderDirty)
  {
    // The layout is compared only inside this branch: a new myInputLayout goes out when
    // myVertexShaderDirty is set as well.
    if (myInputLayout != myBoundInputLayout)
    {
      aDevice.SetInputLayout(myInputLayout);
      myBoundInputLayout = myInputLayout;
    }
    aDevice.SetVertexShader(myVertexShader);
    myVertexShaderDirty = false;
  }
  // With no stages in use the flag stays set, and the bindings go out once myStageCount is above
  // 0.
  if (myTexturesDirty && myStageCount > 0)
  {
    aDevice.SetPSShaderResources(0, uint32_t(myStageCount), myViews);
    aDevice.SetPSSamplers(0, uint32_t(myStageCount), mySamplers);
    myTexturesDirty = false;
  }
  // Constants come last because a failed map returns from the function; by then the other groups
  // have been sent.
  if (myConstantsDirty && someConstantBuffers)
  {
    KC_ASSERT(myConstantsSize > 0 && myConstantsSize <= 256);
    // The size picks the buffer: with 40 vertex registers in use, buffer 39 is filled with 40 + 18
    // = 58 registers, or 928 bytes. The clamp keeps the index within 0 to 255 where the assert
    // does not stop the program.
    const int locBufferIndex = myConstantsSize < 1 ? 0 : myConstantsSize > 256 ? 255 : myConstantsSize - 1;
    const GPU_Handle locBuffer = someConstantBuffers[locBufferIndex];
    GPU_Mapped locMapped{};
    if (!locBuffer || !aDevice.Map(locBuffer, 0, GPU_MAP_WRITE_DISCARD, &locMapped) || !locMapped.myData)
    {
      // A removed device (or a buffer that was never made): nothing is
      // copied, and the registers go up with the next draw that can map.
      if (!myConstantsMapFailedFlag)
        KC_ERROR("TECHTEAM: The shader constants could not be sent: constant buffer %d cannot be mapped (%s)",
                 locBufferIndex, aDevice.GetLastError().c_str());
      myConstantsMapFailedFlag = true;
      return;
    }
    myConstantsMapFailedFlag = false;
    // WRITE_DISCARD gives up the old contents, so the pixel registers and the vertex registers in
    // use are copied in full even if one value changed.
    memcpy(locMapped.myData, myConstants, size_t(locBufferIndex + 1 + FIRST_VERTEX_REGISTER) * 16);
    aDevice.Unmap(locBuffer, 0);
    myConstantsDirty = false;
    // One buffer carries the pixel registers and then the vertex ones.
    KR_FrameStats::ourPixelConstantUploads += FIRST_VERTEX_REGISTER;
    KR_FrameStats::ourVertexConstantUploads += locBufferIndex + 1;
    // Refilling the same buffer keeps its binding. The test compares indices, not handles, so it
    // relies on the caller passing the same buffer table each time.
    if (locBufferIndex != myLastConstantBuffer)
    {
      aDevice.SetVSConstantBuffers(0, 1, &locBuffer);
      aDevice.SetPSConstantBuffers(0, 1, &locBuffer);
      myLastConstantBuffer = locBufferIndex;
    }
  }
}

// ---- Render states ----------------------------------------------------------------------------------

namespace
{
  // T is deduced from both the field and the value, so callers cast to the field's exact type. The
  // flag is only ever raised: changing a value and changing it back still leaves the group dirty.
  template <class T>
  void locChange(T& aField, T aValue, bool& aDirtyFlag)
  {
    if (aField != aValue)
    {
      aField = aValue;
      aDirtyFlag = true;
    }
  }
}

void KR_D3D10DeviceState::SetDepthStates(const KR_RenderStates& someStates)
{
  locChange(myDepthStencilDesc.myDepthEnable, someStates.myDepthTest, myDepthStencilDirty);
  locChange(myDepthStencilDesc.myDepthWrite, someStates.myDepthWrite, myDepthStencilDirty);
  // The record counts comparison functions from 0 and Direct3D 10 from 1, hence the + 1 here and
  // in the cull and stencil values.
  locChange(myDepthStencilDesc.myDepthFunc, uint32_t(someStates.myDepthFunction + 1), myDepthStencilDirty);
  myRequestedDepthStencil.myDepthWrite = myDepthStencilDesc.myDepthWrite;
  // The bias is given in the depth range's units; the device counts steps
  // of the 24-bit depth buffer.
  const int locBias = KR_RenderD3D::DepthBiasToDepthUnits(someStates.myDepthBias);
  if (locBias != myRasterizerDesc.myDepthBias ||
      someStates.mySlopeScaledDepthBias != myRasterizerDesc.mySlopeScaledDepthBias)
  {
    myRasterizerDesc.myDepthBias = locBias;
    myRasterizerDesc.mySlopeScaledDepthBias = someStates.mySlopeScaledDepthBias;
    myRasterizerDesc.myDepthBiasClamp = locDepthBiasClamp;
    myRasterizerDirty = true;
  }
  // Copied outside the test, so the requested biases are recorded even when the description
  // already held them.
  myRequestedRasterizer.myDepthBias = myRasterizerDesc.myDepthBias;
  myRequestedRasterizer.myDepthBiasClamp = myRasterizerDesc.myDepthBiasClamp;
  myRequestedRasterizer.mySlopeScaledDepthBias = myRasterizerDesc.mySlopeScaledDepthBias;
}

void KR_D3D10DeviceState::SetStencilStates(const KR_RenderStates& someStates)
{
  GPU_DepthStencilDesc& d = myDepthStencilDesc;
  d.myStencilEnable = someStates.myStencilEnable;
  d.myStencilReadMask = uint8_t(someStates.myStencilReadMask);
  d.myStencilWriteMask = uint8_t(someStates.myStencilWriteMask);
  myStencilReference = uint8_t(someStates.myStencilReference);
  d.myFront = GPU_StencilFace{uint32_t(someStates.myStencilFail + 1), uint32_t(someStates.myStencilDepthFail + 1),
                              uint32_t(someStates.myStencilPass + 1), uint32_t(someStates.myStencilFunction + 1)};
  if (someStates.myTwoSidedStencil)
    d.myBack = GPU_StencilFace{uint32_t(someStates.myCCWStencilFail + 1),
                               uint32_t(someStates.myCCWStencilDepthFail + 1),
                               uint32_t(someStates.myCCWStencilPass + 1), uint32_t(someStates.myCCWStencilFunction + 1)};
  else
    d.myBack = d.myFront;
  // Raised without comparing, which also covers a change of the reference alone, as that lies
  // outside the description.
  myDepthStencilDirty = true;
}

// With blending off in the record, the factors and the enable flag stay as they are and only the
// ownership flag is cleared.
void KR_D3D10DeviceState::SetBlendStates(const KR_RenderStates& someStates, const uint32_t* aBlendAlphaRemap)
{
  if (someStates.myBlending)
  {
    const uint32_t locSource = uint32_t(someStates.mySourceBlend);
    const uint32_t locDest = uint32_t(someStates.myDestinationBlend);
    // Separate alpha factors can differ while the colour factors match, so a record that carries
    // them is taken over without relying on the comparison.
    if (locSource != myBlendDesc.mySrcBlend || locDest != myBlendDesc.myDestBlend || someStates.myUseD3D10BlendFlag)
    {
      myBlendDesc.mySrcBlend = locSource;
      myBlendDesc.myDestBlend = locDest;
      if (someStates.myUseD3D10BlendFlag)
      {
        myBlendDesc.mySrcBlendAlpha = uint32_t(someStates.myD3D10SourceBlend);
        myBlendDesc.myDestBlendAlpha = uint32_t(someStates.myD3D10DestinationBlend);
      }
      else
      {
        // Direct3D 10 rejects colour factors in the alpha channel, so they go through the remap
        // table. Its 32 entries cover factors 0 to 31; larger values pass unchanged.
        myBlendDesc.mySrcBlendAlpha = locSource < 32 ? aBlendAlphaRemap[locSource] : locSource;
        myBlendDesc.myDestBlendAlpha = locDest < 32 ? aBlendAlphaRemap[locDest] : locDest;
      }
      myBlendDesc.myBlendOp = myBlendDesc.myBlendOpAlpha = GPU_BLEND_OP_ADD;
      // ONE and ZERO just write the source, so blending is left disabled for that pair.
      myBlendDesc.myBlendEnable[0] = !(locSource == GPU_BLEND_ONE && locDest == GPU_BLEND_ZERO);
      myBlendDirty = true;
    }
    myBlendingFromRenderStatesFlag = true;
  }
  else
    myBlendingFromRenderStatesFlag = false;
}

// Only the groups named in aMask are read from the record; the others keep their earlier values.
void KR_D3D10DeviceState::SetRenderStates(const KR_RenderStates& someStates, uint32_t aMask,
                                          const uint32_t* aBlendAlphaRemap, const KR_D3D10Samplers& someSamplers,
                                          bool aStencilBufferFlag)
{
  if (aMask & KR_RenderStates::GROUP_CULL)
    locChange(myRasterizerDesc.myCullMode, uint32_t(someStates.myCullMode + 1), myRasterizerDirty);

  if (aMask & KR_RenderStates::GROUP_DEPTH)
    SetDepthStates(someStates);

  // Skipped only when stencil is off both now and in the record. If it is on now and off in the
  // record, the call is needed to switch it off.
  if ((aMask & KR_RenderStates::GROUP_STENCIL) && (myDepthStencilDesc.myStencilEnable || someStates.myStencilEnable))
  {
    KC_ASSERT_TEXT(aStencilBufferFlag, "myRenderSettings.myStencilBufferFlag");
    SetStencilStates(someStates);
  }

  if (aMask & KR_RenderStates::GROUP_COLORWRITE)
  {
    const uint8_t locMask = uint8_t(someStates.myColorWriteMask);
    if (locMask != myBlendDesc.myWriteMask[0])
    {
      // Apply binds no pixel shader while the mask is 0, so crossing zero either way must send the
      // shader again: 15 to 0 does, 15 to 7 does not.
      if ((locMask == 0) != (myBlendDesc.myWriteMask[0] == 0))
        myPixelShaderDirty = true;
      myBlendDesc.myWriteMask[0] = locMask;
      myBlendDirty = true;
    }
    myRequestedBlend.myWriteMask[0] = locMask;
  }

  if (aMask & KR_RenderStates::GROUP_BLEND)
    SetBlendStates(someStates, aBlendAlphaRemap);

  if (aMask & KR_RenderStates::GROUP_SAMPLERS)
  {
    const bool locAniso = someStates.myFilterMethod == KR_RenderStates::FILTER_ANISOTROPIC;
    // The loop also indexes arrays of NUM_STAGES entries, so NUM_SAMPLERS must not exceed 16.
    // Addressing is chosen per sampler, the filter once for all.
    for (int s = 0; s < KR_RenderStates::NUM_SAMPLERS; ++s)
    {
      const bool locWrap = someStates.mySamplerAddressing[s] != 0;
      if (locWrap)
        mySamplers[s] = locAniso ? someSamplers.myDefaultAniso : someSamplers.myDefault;
      else
        mySamplers[s] = locAniso ? someSamplers.myClampAniso : someSamplers.myClamp;
      myClampFlags[s] = !locWrap;
      myAnisoFlags[s] = locAniso;
    }
  }
}

// The former setting is returned so that a caller can put it back after a temporary change.
bool KR_D3D10DeviceState::SetWireframe(bool anOnFlag)
{
  const bool locWas = myRasterizerDesc.myFillMode == GPU_FILL_WIREFRAME;
  locChange(myRasterizerDesc.myFillMode, uint32_t(anOnFlag ? GPU_FILL_WIREFRAME : GPU_FILL_SOLID), myRasterizerDirty);
  return locWas;
}

void KR_D3D10DeviceState::SetAntialiasedLines(bool anOnFlag)
{
  locChange(myRasterizerDesc.myAntialiasedLineEnable, anOnFlag, myRasterizerDirty);
}

void KR_D3D10DeviceState::SetScissor(GPU_Device* aDevice, bool anOnFlag, int anX, int aY, int aWidth, int aHeight)
{
  locChange(myRasterizerDesc.myScissorEnable, anOnFlag, myRasterizerDirty);
  // Width and height become right and bottom edges: 10, 20, 100, 50 gives 10, 20, 110, 70. The
  // rectangle is not kept in the record, so Apply cannot send it again.
  if (anOnFlag && aDevice)
    aDevice->SetScissorRect(GPU_Rect{anX, aY, anX + aWidth, aY + aHeight});
}

// ---- Constants --------------------------------------------------------------------------------------

void KR_D3D10DeviceState::SetAlphaRef(int aReference)
{
  // Written directly because SetPixelShaderConstants stops at c15. A reference of 128 gives about
  // 0.502 in the fourth component.
  float* c = myConstants[ALPHA_REF_REGISTER];
  c[0] = c[1] = c[2] = 0.0f;
  c[3] = float(aReference) / 255.0f;
  myConstantsDirty = true;
}

void KR_D3D10DeviceState::SetPixelShaderConstants(int anIndex, const float* someData, int aCount)
{
  KC_ASSERT(anIndex >= 0 && anIndex + aCount <= 16);
  // A range that does not fit is dropped whole, not clipped: index 14 takes 2 registers, but 3
  // would run into the alpha reference in c16.
  if (anIndex < 0 || aCount <= 0 || anIndex + aCount > 16 || !someData)
    return;
  memcpy(myConstants[anIndex], someData, size_t(aCount) * 16);
  myConstantsDirty = true;
}

void KR_D3D10DeviceState::SetPixelShaderConstant(int anIndex, float anX, float aY, float aZ, float aW)
{
  const float locValue[4] = {anX, aY, aZ, aW};
  SetPixelShaderConstants(anIndex, locValue, 1);
}

void KR_D3D10DeviceState::SetSpecialPixelConstant(int anIndex, float anX, float aY, float aZ, float aW)
{
  KC_ASSERT(anIndex >= 0 && anIndex < 2);
  // Index 2 would land on c18, the first vertex register.
  if (anIndex < 0 || anIndex >= 2)
    return;
  float* c = myConstants[ALPHA_REF_REGISTER + anIndex];
  c[0] = anX, c[1] = aY, c[2] = aZ, c[3] = aW;
  myConstantsDirty = true;
}

void KR_D3D10DeviceState::SetFirstVertexShaderConstant(int anIndex, float anX, float aY, float aZ, float aW)
{
  KC_ASSERT(anIndex >= 0 && anIndex < 1);
  if (anIndex != 0)
    return;
  // Each upload carries at least one vertex register, so c18 is included whatever myConstantsSize
  // is.
  float* c = myConstants[FIRST_VERTEX_REGISTER];
  c[0] = anX, c[1] = aY, c[2] = aZ, c[3] = aW;
}

// Index 10 with 4 registers fills c28 to c31 and sets myConstantsSize to 14, so Apply uses buffer
// 13 with 32 registers.
void KR_D3D10DeviceState::SetVertexShaderConstants(int anIndex, const float* someData, int aCount)
{
  KC_ASSERT(anIndex >= 0 && anIndex + aCount <= 256);
  if (anIndex < 0 || aCount <= 0 || anIndex + aCount > 256 || !someData)
    return;
  memcpy(myConstants[FIRST_VERTEX_REGISTER + anIndex], someData, size_t(aCount) * 16);
  const int locEnd = anIndex + aCount;
  // The size follows the latest upload, not the largest, so a shorter one lowers it again unless
  // the keep flag is set. An upload of register 0 alone leaves it unchanged.
  if (locEnd > 1 && !ourKeepConstantsSizeFlag)
    myConstantsSize = locEnd;
  myConstantsDirty = true;
}

// 0x80FF4000 gives red 1.0, green about 0.251, blue 0 and alpha about 0.502; aResultOut needs room
// for four floats.
void KR_D3D10DeviceState::ColorToFloat4(uint32_t aColor, float* aResultOut)
{
  aResultOut[0] = float((aColor >> 16) & 0xFF) / 255.0f;
  aResultOut[1] = float((aColor >> 8) & 0xFF) / 255.0f;
  aResultOut[2] = float(aColor & 0xFF) / 255.0f;
  aResultOut[3] = float(aColor >> 24) / 255.0f;
}
