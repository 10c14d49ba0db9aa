// Direct3D 10 render targets and screens: binding a texture or the current
// screen's back buffer, clears (a part of the target by drawing a quad),
// copies and stretches through the copy quad, extra screens as swap chains
// with windows of their own, back-buffer read-back, screenshots and the
// hardware cursor. The back end's own clear and copy shaders and the state
// objects of its quads are made here too.
#include "kr_renderd3d10.h"

#include "gpu_cursor.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kr_error.h"
#include "kr_renderlock.h"
#include "kr_shadertranslation.h"
#include "kr_texture.h"
#include "kr_vertexdeclarations.h"

#include <cstring>
#include <string>

namespace
{
  // SetRenderTarget turns away a texture whose flags lack this bit.
  const uint32_t locRenderTargetFlag = 0x100;

  // Handles are integers while TrackResource takes an address; the result is a key and must not be
  // dereferenced.
  void* locAsPointer(GPU_Handle aHandle)
  {
    return reinterpret_cast<void*>(uintptr_t(aHandle));
  }

  // Twenty bytes with the position in clip space. The layout that CreateCopyAndClearShaders builds
  // for the clear quad has to match this order and size, so the two change together.
  struct ClearVertex
  {
    float myX, myY, myZ, myW;
    uint32_t myColor;
  };
  // The copy quad's vertex, 24 bytes, tied in the same way to the copy input layout.
  struct CopyVertex
  {
    float myX, myY, myZ, myW;
    float myU, myV;
  };

  // The position passes through untransformed, so DrawCopyQuad has to supply finished clip-space
  // corners.
  const char* locCopyVertexSource =
    "struct VSINPUT\t\t \n{\t\t\t\t\t \n\tfloat4 myPos\t: POSITION;  \n\tfloat2 myUV\t\t: TEXCOORD0;  \n}; \n"
    "struct VSOUT\t\t \n{ \n\tfloat4 oPosition\t: POSITION;  \n\tfloat2 t0\t\t\t: TEXCOORD0; \n};\t \n"
    "VSOUT main(VSINPUT v)\t \n{\t\t\t\t\t\t \n\tVSOUT Out;\t \n\tOut.oPosition = v.myPos;\t\n\tOut.t0 = v.myUV;\t \n"
    "\treturn Out;\t\n}\t\n";
  const char* locCopyPixelSource =
    "Texture2D tex0 : register(t0); \nsampler sampler0 : register(s0); \nstruct VSOutput \n{ \n"
    "\tfloat4 oPosition\t\t: POSITION;  \n\tfloat2\tmyUV0\t\t\t: TEXCOORD0; \n}; \n"
    "float4 main (VSOutput aVSOut) : COLOR0 \n{ \n\treturn  tex0.Sample(sampler0, aVSOut.myUV0.xy); \n} \n";
  // The swizzle exchanges the first and third colour components, so red and blue change places
  // between the packed vertex colour and the target.
  const char* locClearVertexSource =
    "struct VSINPUT\t\t \n{\t\t\t\t\t \n\tfloat4 myPos\t: POSITION;  \n\tfloat4 myColor\t: COLOR;  \n}; \n"
    "struct VSOUT\t\t \n{ \n\tfloat4 oPosition\t: POSITION;  \n\tfloat4 oColor\t\t: COLOR; \n};\t \n"
    "VSOUT main(VSINPUT v)\t \n{\t\t\t\t\t\t \n\tVSOUT Out;\t \n\tOut.oPosition = v.myPos;\t\n"
    "\tOut.oColor = v.myColor.zyxw;\t \n\treturn Out;\t\n}\t\n";
  const char* locClearPixelSource =
    "struct VSOutput \n{ \n\tfloat4 oPosition\t\t: POSITION;  \n\tfloat4 oColor\t\t\t: COLOR; \n}; \n"
    "float4 main (VSOutput aVSOut) : COLOR0 \n{ \n\treturn  aVSOut.oColor; \n} \n";

  // Null comes back both for no texture and for a texture without device data. Callers that take a
  // null texture to mean the screen must test the texture itself to tell the two apart.
  KR_D3D10_Texture* locData(KR_Texture* aTexture)
  {
    return aTexture ? static_cast<KR_D3D10_Texture*>(aTexture->myRenderSpecificData) : nullptr;
  }
}

// ---- The back end's own shaders and states -----------------------------------------------------------

GPU_Handle KR_RenderD3D10::CompileShaderCached(const char* aSource, const char* aSourceName, const char* aProfile,
                                               KC_String* anErrorsOut, const char* anEntry)
{
  // Success is told by the returned handle, not by this text: a first try that failed leaves its
  // message here even when the second try succeeds.
  if (anErrorsOut)
    anErrorsOut->Clear();
  if (!ourDevice)
    return 0;
  // The first letter of the profile picks the kind: ps_4_0 makes a pixel shader, and anything that
  // does not begin with p makes a vertex shader.
  const bool locPixel = aProfile[0] == 'p';
  KC_String locFolder;
  // Names the cache folder of the entry deleted below; profile ps_4_0 with entry main gives
  // glsl_ps_4_0_main.
  locFolder.Format("glsl_%s_%s", aProfile, anEntry);
  // A shader object that cannot be made from cached code is made once more
  // from a fresh translation.
  for (int locTry = 0; locTry < 2; ++locTry)
  {
    KC_String locGlsl, locError;
    if (!KR_ShaderTranslation::TranslateCached(aSource, anEntry, aProfile, locGlsl, locError))
    {
      if (anErrorsOut)
        *anErrorsOut = locError;
      // A source that does not translate is not tried again; the second try is only for translated
      // code the device refuses.
      return 0;
    }
    const GPU_Handle locShader =
      locPixel ? ourDevice->CreatePixelShader(locGlsl) : ourDevice->CreateVertexShader(locGlsl);
    if (locShader)
      return locShader;
    if (anErrorsOut)
      *anErrorsOut = ourDevice->GetLastError().c_str();
    // Dropping the entry is what makes the next try translate anew instead of reading the same
    // code back. It also runs after the second failure, so refused code does not stay cached for a
    // later call.
    KR_Render::ShaderCache_DeleteEntry(aSource, locFolder);
  }
  return 0;
}

// Wraps CompileShaderCached for the shaders the back end cannot do without: a failure is logged
// and also raised as a render error, and only a shader that exists is tracked.
GPU_Handle KR_RenderD3D10::CreateInternalShader(const char* aSource, const char* aSourceName, const char* aProfile,
                                                const char* aTrackName)
{
  KC_String locErrors;
  const GPU_Handle locShader = CompileShaderCached(aSource, aSourceName, aProfile, &locErrors);
  if (!locShader)
  {
    KC_ERROR("TECHTEAM: %s does not compile: %s", aSourceName, static_cast<const char*>(locErrors));
    KR_Error::SetKRenderError2(KR_Error::DEVICE_TEXTURE_FAILED, "kr_renderd3d10", __LINE__);
    return 0;
  }
  TrackResource(locAsPointer(locShader), aTrackName, __FILE__, __LINE__);
  return locShader;
}

// Builds the layout for a single vertex stream from one format code. The vertex shader is needed
// because Direct3D 10 checks a layout against the shader's input signature, so a shader that
// failed earlier makes this return 0 without a message of its own.
GPU_Handle KR_RenderD3D10::CreateInternalLayout(uint32_t aVertexFormat, GPU_Handle aVertexShader, const char* aTrackName)
{
  KR_D3D10InputElement locElements[KR_VertexDeclarations::MAX_ELEMENTS];
  int locCount = 0;
  if (!aVertexShader ||
      !KR_VertexDeclarations::BuildD3D10FromFormats(1, &aVertexFormat, true, locElements, &locCount))
    return 0;
  GPU_InputElement locGpu[KR_VertexDeclarations::MAX_ELEMENTS];
  for (int i = 0; i < locCount; ++i)
    locGpu[i] = GPU_InputElement{locElements[i].mySemanticName, locElements[i].mySemanticIndex,
                                 locElements[i].myFormat, locElements[i].myInputSlot, locElements[i].myByteOffset};
  const GPU_Handle locLayout = ourDevice->CreateInputLayout(locGpu, uint32_t(locCount), aVertexShader);
  if (!locLayout)
  {
    KC_ERROR("TECHTEAM: The input layout %s cannot be made: %s", aTrackName, ourDevice->GetLastError().c_str());
    return 0;
  }
  TrackResource(locAsPointer(locLayout), aTrackName, __FILE__, __LINE__);
  return locLayout;
}

// Each layout comes after its vertex shader, since it is checked against it. A failure does not
// stop the rest: everything is attempted, and the result is true only when all seven handles
// exist.
bool KR_RenderD3D10::CreateCopyAndClearShaders()
{
  myCopyVertexShader = CreateInternalShader(locCopyVertexSource, "Copy vertex shader", "vs_4_0", "Copy Vertex Shader");
  // The format code must describe CopyVertex, and the one for the clear layout below must describe
  // ClearVertex.
  myCopyInputLayout = CreateInternalLayout(0x440, myCopyVertexShader, "Copy Input Layout");
  myCopyPixelShader = CreateInternalShader(locCopyPixelSource, "Copy PixelShader", "ps_4_0", "Copy PixelShader");
  myClearRectVertexShader =
    CreateInternalShader(locClearVertexSource, "ClearRect vertex shader", "vs_4_0", "ClearRect Vertex Shader");
  myClearRectInputLayout = CreateInternalLayout(0x410, myClearRectVertexShader, "ClearRect Input Layout");
  myClearRectPixelShader =
    CreateInternalShader(locClearPixelSource, "ClearRect PixelShader", "ps_4_0", "ClearRect PixelShader");
  myTrivialPixelShader = CreateTrivialPixelShader();
  return myCopyVertexShader && myCopyInputLayout && myCopyPixelShader && myClearRectVertexShader &&
         myClearRectInputLayout && myClearRectPixelShader && myTrivialPixelShader;
}

// Makes the fixed states the clear and copy quads switch between. The handles are not checked as
// they are made; the loop at the end finds any that are 0.
bool KR_RenderD3D10::CreateInternalStates()
{
  GPU_BlendDesc locBlend{};
  locBlend.mySrcBlend = locBlend.mySrcBlendAlpha = GPU_BLEND_ONE;
  locBlend.myDestBlend = locBlend.myDestBlendAlpha = GPU_BLEND_ZERO;
  locBlend.myBlendOp = locBlend.myBlendOpAlpha = GPU_BLEND_OP_ADD;
  // Mask 15 lets all four colour channels through, and 0 below lets none through, which is how a
  // quad can write depth or stencil and leave the colour alone.
  locBlend.myWriteMask[0] = 15;
  myAlwaysWriteBlendState = ourDevice->CreateBlendState(locBlend);
  locBlend.myWriteMask[0] = 0;
  myNeverWriteBlendState = ourDevice->CreateBlendState(locBlend);
  GPU_DepthStencilDesc locDepth{};
  const GPU_StencilFace locReplace{GPU_STENCIL_REPLACE, GPU_STENCIL_REPLACE, GPU_STENCIL_REPLACE, GPU_COMPARE_ALWAYS};
  const GPU_StencilFace locKeep{GPU_STENCIL_KEEP, GPU_STENCIL_KEEP, GPU_STENCIL_KEEP, GPU_COMPARE_ALWAYS};
  // One row for each combination of depth and stencil writing; ClearRectByDrawing picks among the
  // four by its clear flags.
  struct { GPU_Handle* mySlot; bool myDepth; bool myStencil; } locKinds[] = {
    {&myAlwaysWriteBothDepthStencilState, true, true},
    {&myAlwaysWriteDepthDepthStencilState, true, false},
    {&myAlwaysWriteStencilDepthStencilState, false, true},
    {&myNeverWriteDepthStencilState, false, false},
  };
  for (const auto& k : locKinds)
  {
    locDepth.myDepthEnable = k.myDepth;
    locDepth.myDepthWrite = k.myDepth;
    // The quad has to win against whatever depth is stored, so the comparison always passes.
    locDepth.myDepthFunc = GPU_COMPARE_ALWAYS;
    locDepth.myStencilEnable = k.myStencil;
    locDepth.myStencilReadMask = locDepth.myStencilWriteMask = 0xFF;
    // Replace is set for all three stencil outcomes, so every covered pixel takes the reference
    // value given to SetDepthStencilState.
    locDepth.myFront = locDepth.myBack = k.myStencil ? locReplace : locKeep;
    *k.mySlot = ourDevice->CreateDepthStencilState(locDepth);
  }
  // Without culling the quads are drawn whichever way their corners wind, so a mirrored rectangle
  // does not vanish.
  GPU_RasterizerDesc locRaster{GPU_FILL_SOLID, GPU_CULL_NONE, false, 0, 0.0f, 0.0f, true, false, false, false};
  myCopyRasterizerState = ourDevice->CreateRasterizerState(locRaster);
  for (GPU_Handle* locState : InternalStates())
  {
    if (!*locState)
      return false;
    TrackResource(locAsPointer(*locState), "Internal state", __FILE__, __LINE__);
  }
  return true;
}

// Counterpart of CreateInternalStates and CreateCopyAndClearShaders. A state added to
// InternalStates is covered by the first loop, but a new shader or layout has to be added to the
// second list by hand or it is never released here.
void KR_RenderD3D10::ReleaseInternalObjects()
{
  for (GPU_Handle* locState : InternalStates())
    ReleaseObject(*locState);
  for (GPU_Handle* locObject : {&myCopyVertexShader, &myCopyInputLayout, &myCopyPixelShader, &myClearRectVertexShader,
                                &myClearRectInputLayout, &myClearRectPixelShader, &myTrivialPixelShader})
    ReleaseObject(*locObject);
}

// ---- Targets -------------------------------------------------------------------------------------

bool KR_RenderD3D10::SetRenderTarget(KR_Texture* aTarget, bool aSetDepthBufferAlsoFlag, int aForceValue)
{
  // A null target means the current screen and needs no flag. The refusals up to the view check
  // below leave the present binding as it was.
  if (aTarget && !(aTarget->GetFlags() & locRenderTargetFlag))
    return false;
  if (!ourDevice || !myCurrentScreen)
    return false;
  // A repeated request for the bound texture costs nothing unless aForceValue is non-zero. Callers
  // that changed the device's target directly must therefore force the call. The screen has no
  // such shortcut and is bound anew each time.
  if (aForceValue == 0 && aTarget && aTarget == myRenderTarget &&
      (!aSetDepthBufferAlsoFlag || aTarget == myDepthTarget))
    return true;
  KR_D3D10_Texture* locTarget = locData(aTarget);
  if (aTarget)
  {
    if (!locTarget || !locTarget->myRenderTargetView)
      return false;
    // A texture is never read while it is written.
    bool locBound = false;
    for (int s = 0; s < KR_D3D10DeviceState::NUM_STAGES; ++s)
      if (locTarget->myShaderView && ourDeviceState.myViews[s] == locTarget->myShaderView)
      {
        // The view is cleared in the cached state and applied at once, before the texture becomes
        // the target, so that the cache and the device agree that the stage is empty.
        ourDeviceState.myViews[s] = 0;
        locBound = true;
      }
    if (locBound)
    {
      ourDeviceState.myTexturesDirty = true;
      ourDeviceState.Apply(*ourDevice, *ourStatePool, myConstantBuffers);
    }
  }
  GPU_Handle locViews[2] = {0, 0};
  uint32_t locCount = 1;
  if (aTarget)
  {
    locViews[0] = locTarget->myRenderTargetView;
    // The screen's depth buffer is not lent to a texture: one without a depth view of its own is
    // drawn without depth.
    if (aSetDepthBufferAlsoFlag && locTarget->myDepthStencilView)
    {
      myCurrentDepthStencilView = locTarget->myDepthStencilView;
      myDepthTarget = aTarget;
    }
    else
      myCurrentDepthStencilView = 0;
  }
  else if (myRenderToCopyTargetFlag && myMultisampledFlag && myCurrentScreen->myCopyTargetView)
  {
    // The resolved copy has no depth buffer of its own.
    locViews[0] = myCurrentScreen->myCopyTargetView;
    myCurrentDepthStencilView = 0;
    myDepthTarget = nullptr;
  }
  else
  {
    locViews[0] = myCurrentScreen->myRenderTargetView;
    // Without the depth flag the screen is bound with no depth buffer at all.
    myCurrentDepthStencilView = aSetDepthBufferAlsoFlag ? myCurrentScreen->myDepthStencilView : 0;
    myDepthTarget = nullptr;
    // The second output exists only beside the screen's own buffer; texture targets and the copy
    // target are bound alone.
    KR_D3D10_Texture* locExtra = locData(myExtraRenderTarget);
    if (myExtraOutputFlag && locExtra && locExtra->myRenderTargetView)
    {
      locViews[1] = locExtra->myRenderTargetView;
      locCount = 2;
    }
  }
  ourDevice->SetRenderTargets(locCount, locViews, myCurrentDepthStencilView);
  // Only the first view is remembered, so Clear does not touch the extra target in the second
  // slot.
  myCurrentRenderTargetView = locViews[0];
  // DrawCopyQuad reads this member to find its way back to the target that was bound before it.
  myRenderTarget = aTarget;
  myRenderTargetValue = aForceValue;
  return true;
}

// Gives the size of the bound texture, else of the current screen, and 0 by 0 when there is no
// screen.
void KR_RenderD3D10::GetTargetSize(int* aWidthOut, int* aHeightOut) const
{
  const KR_D3D10_Texture* locTarget = locData(myRenderTarget);
  *aWidthOut = locTarget ? locTarget->myWidth : myCurrentScreen ? myCurrentScreen->myWidth : 0;
  *aHeightOut = locTarget ? locTarget->myHeight : myCurrentScreen ? myCurrentScreen->myHeight : 0;
}

// In aClearFlags, 1 is colour, 2 is depth and 4 is stencil. Without a rectangle the bound views
// are cleared directly.
void KR_RenderD3D10::Clear(const KR_Rect* aRect, uint32_t aClearFlags, uint32_t aColor, float aDepth, uint32_t aStencil)
{
  KR_RenderLock locLock;
  if (!ourDeviceReadyFlag || !ourDevice || !myCurrentScreen)
    return;
  int locWidth = 0, locHeight = 0;
  GetTargetSize(&locWidth, &locHeight);
  // Direct3D 10 view clears cover the whole view, so a smaller rectangle has to be drawn. One that
  // matches the target exactly still takes the direct way.
  if (aRect && !(aRect->myX == 0 && aRect->myY == 0 && aRect->myWidth == locWidth && aRect->myHeight == locHeight))
  {
    ClearRectByDrawing(*aRect, aClearFlags, aColor, aDepth, aStencil);
    return;
  }
  if ((aClearFlags & 1) && myCurrentRenderTargetView)
  {
    float locColor[4];
    KR_D3D10DeviceState::ColorToFloat4(aColor, locColor);
    ourDevice->ClearRenderTargetView(myCurrentRenderTargetView, locColor);
  }
  // Shifts the depth and stencil bits down to the device's own flags: 7 gives 3, 2 gives 1 and 4
  // gives 2. The stencil bit is then dropped when the settings have no stencil buffer.
  uint32_t locDepthFlags = (aClearFlags >> 1) & 3;
  if (!myRenderSettings.myStencilBuffer)
    locDepthFlags &= ~uint32_t(GPU_CLEAR_STENCIL);
  // When no depth view is bound, as in copy-target mode, the screen's own depth buffer is the one
  // cleared.
  const GPU_Handle locDepthView = myCurrentDepthStencilView ? myCurrentDepthStencilView
                                                            : myCurrentScreen->myDepthStencilView;
  if (locDepthFlags && locDepthView)
    ourDevice->ClearDepthStencilView(locDepthView, locDepthFlags, aDepth, uint8_t(aStencil));
}

// Draws one quad at depth aDepth with states that write just what the flags ask for. The device is
// set directly, past the cached state, so the end of the method has to restore the viewport and
// mark the cache dirty.
void KR_RenderD3D10::ClearRectByDrawing(const KR_Rect& aRect, uint32_t aClearFlags, uint32_t aColor, float aDepth,
                                        uint32_t aStencil)
{
  KR_RenderLock locLock;
  if (!(aClearFlags & 7) || !myCurrentScreen)
    return;
  const float W = float(myCurrentScreen->myWidth), H = float(myCurrentScreen->myHeight);
  KC_ASSERT(myCurrentScreen->myRenderTargetView);
  const GPU_Handle locNone[KR_D3D10DeviceState::NUM_STAGES] = {};
  ourDevice->SetPSShaderResources(0, KR_D3D10DeviceState::NUM_STAGES, locNone);
  const float locFactor[4] = {0, 0, 0, 0};
  // Without the colour bit the quad is still drawn, but it reaches only depth and stencil.
  ourDevice->SetBlendState((aClearFlags & 1) ? myAlwaysWriteBlendState : myNeverWriteBlendState, locFactor,
                           0xFFFFFFFF);
  const bool locDepth = (aClearFlags & 2) != 0;
  const bool locStencil = (aClearFlags & 4) != 0;
  const GPU_Handle locDepthState = locDepth && locStencil ? myAlwaysWriteBothDepthStencilState
                                   : locDepth             ? myAlwaysWriteDepthDepthStencilState
                                   : locStencil           ? myAlwaysWriteStencilDepthStencilState
                                                          : myNeverWriteDepthStencilState;
  // The stencil value travels as the reference, which the replace operations write into each
  // covered pixel.
  ourDevice->SetDepthStencilState(locDepthState, aStencil);
  ourDevice->SetRasterizerState(myCopyRasterizerState);
  ourDevice->SetVertexShader(myClearRectVertexShader);
  ourDevice->SetPixelShader(myClearRectPixelShader);
  ourDevice->SetInputLayout(myClearRectInputLayout);
  // Kept because the quad needs a viewport of its own; it goes back through SetViewport once the
  // quad is drawn.
  const GPU_Viewport locKept = myViewport;
  ourDevice->SetViewport(GPU_Viewport{0, 0, uint32_t(W), uint32_t(H), 0.0f, 1.0f});
  // Pixels become clip space, with y turned over. At 800 by 600, a rectangle at 200, 0 of 400 by
  // 150 gives l = -0.5, r = 0.5, t = 1 and b = 0.5.
  const float l = 2.0f * float(aRect.myX) / W - 1.0f, r = 2.0f * float(aRect.myX + aRect.myWidth) / W - 1.0f;
  const float t = 1.0f - 2.0f * float(aRect.myY) / H, b = 1.0f - 2.0f * float(aRect.myY + aRect.myHeight) / H;
  // Strip order: left top, left bottom, right top, right bottom. With w at 1 and a depth range of
  // 0 to 1, aDepth arrives in the buffer unchanged.
  const ClearVertex locQuad[4] = {{l, t, aDepth, 1.0f, aColor}, {l, b, aDepth, 1.0f, aColor},
                                  {r, t, aDepth, 1.0f, aColor}, {r, b, aDepth, 1.0f, aColor}};
  // When the vertices cannot be stored only the draw is left out; the restoring steps below still
  // run.
  if (FillDynamicVertexBuffer(locQuad, 4, int(sizeof(ClearVertex)), nullptr))
  {
    // Raised for this one draw only and lowered straight after, so that ordinary draws do not run
    // with it.
    myRawDrawFlag = true;
    DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
    myRawDrawFlag = false;
  }
  ourDevice->SetPSShaderResources(0, KR_D3D10DeviceState::NUM_STAGES, locNone);
  SetViewport(locKept.myX, locKept.myY, int(locKept.myWidth), int(locKept.myHeight), locKept.myMinDepth,
              locKept.myMaxDepth);
  // The cache still describes the states from before the quad. Unless it is marked dirty, later
  // draws could take the quad's shaders and states for their own.
  ourDeviceState.MarkAllDirty();
}

// Draws aSourceView over part of aTargetView. The UVs run left, top, right, bottom, and the
// corners are in clip space in the same order. aWidth and aHeight are the size of the target, not
// of the source.
bool KR_RenderD3D10::DrawCopyQuad(GPU_Handle aSourceView, GPU_Handle aTargetView, int aWidth, int aHeight,
                                  const float aSourceUV[4], const float aTargetCorners[4])
{
  const GPU_Handle locNone[KR_D3D10DeviceState::NUM_STAGES] = {};
  // The new target may still be bound as a texture from an earlier draw, and Direct3D 10 does not
  // allow a resource to be read and written at once.
  ourDevice->SetPSShaderResources(0, KR_D3D10DeviceState::NUM_STAGES, locNone);
  const float locFactor[4] = {0, 0, 0, 0};
  ourDevice->SetBlendState(myAlwaysWriteBlendState, locFactor, 0xFFFFFFFF);
  ourDevice->SetDepthStencilState(myNeverWriteDepthStencilState, 0);
  // Bound on the device directly, so myRenderTarget keeps naming the caller's target for the
  // rebinding further down. No depth buffer is attached.
  ourDevice->SetRenderTargets(1, &aTargetView, 0);
  ourDevice->SetRasterizerState(myCopyRasterizerState);
  ourDevice->SetVertexShader(myCopyVertexShader);
  ourDevice->SetPixelShader(myCopyPixelShader);
  ourDevice->SetInputLayout(myCopyInputLayout);
  ourDevice->SetPSShaderResources(0, 1, &aSourceView);
  // The coordinates reach exactly 0 and 1, where a wrapping sampler would filter in texels from
  // the opposite edge.
  ourDevice->SetPSSamplers(0, 1, &mySamplers.myClamp);
  const GPU_Viewport locKept = myViewport;
  ourDevice->SetViewport(GPU_Viewport{0, 0, uint32_t(aWidth), uint32_t(aHeight), 0.0f, 1.0f});
  const float l = aTargetCorners[0], t = aTargetCorners[1], r = aTargetCorners[2], b = aTargetCorners[3];
  const float u0 = aSourceUV[0], v0 = aSourceUV[1], u1 = aSourceUV[2], v1 = aSourceUV[3];
  // The depth of 0.5 is just a value inside the clip range; nothing tests or stores it.
  const CopyVertex locQuad[4] = {{l, t, 0.5f, 1.0f, u0, v0}, {l, b, 0.5f, 1.0f, u0, v1},
                                 {r, t, 0.5f, 1.0f, u1, v0}, {r, b, 0.5f, 1.0f, u1, v1}};
  if (!FillDynamicVertexBuffer(locQuad, 4, int(sizeof(CopyVertex)), nullptr))
    return false;
  myRawDrawFlag = true;
  DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
  myRawDrawFlag = false;
  // The source has to be let go before the old target returns, because the two can be the same
  // resource, as when the screen is stretched into a texture.
  ourDevice->SetPSShaderResources(0, KR_D3D10DeviceState::NUM_STAGES, locNone);
  // The value 1 forces the binding: myRenderTarget did not change, so an unforced call for a
  // texture could return early and leave the copy's target bound.
  SetRenderTarget(myRenderTarget, true, 1);
  SetViewport(locKept.myX, locKept.myY, int(locKept.myWidth), int(locKept.myHeight), locKept.myMinDepth,
              locKept.myMaxDepth);
  ourDeviceState.MarkAllDirty();
  return true;
}

namespace
{
  // No rectangle, or one that covers the whole aWidth x aHeight resource.
  bool locIsWhole(const KR_Rect* aRect, int aWidth, int aHeight)
  {
    return !aRect || (aRect->myX == 0 && aRect->myY == 0 && aRect->myWidth == aWidth && aRect->myHeight == aHeight);
  }

  // The texture coordinates (left, top, right, bottom) of aRect in a source
  // of aWidth x aHeight; the whole source without one.
  void locQuadCoordinates(const KR_Rect* aRect, int aWidth, int aHeight, float* someUVsOut)
  {
    someUVsOut[0] = 0.0f, someUVsOut[1] = 0.0f, someUVsOut[2] = 1.0f, someUVsOut[3] = 1.0f;
    if (!aRect)
      return;
    // For a source 256 wide, a rectangle at x = 64 of width 128 runs from 0.25 to 0.75. The size
    // must not be zero.
    someUVsOut[0] = float(aRect->myX) / float(aWidth);
    someUVsOut[1] = float(aRect->myY) / float(aHeight);
    someUVsOut[2] = float(aRect->myX + aRect->myWidth) / float(aWidth);
    someUVsOut[3] = float(aRect->myY + aRect->myHeight) / float(aHeight);
  }

  // The clip-space corners (left, top, right, bottom) of aRect in a target of
  // aWidth x aHeight; the whole target without one.
  void locQuadCorners(const KR_Rect* aRect, int aWidth, int aHeight, float* someCornersOut)
  {
    // Clip space has y pointing up, so the top is 1 and the bottom -1. In a target 600 high, a
    // rectangle at y = 150 of height 300 gets 0.5 and -0.5.
    someCornersOut[0] = -1.0f, someCornersOut[1] = 1.0f, someCornersOut[2] = 1.0f, someCornersOut[3] = -1.0f;
    if (!aRect)
      return;
    const float W = float(aWidth), H = float(aHeight);
    someCornersOut[0] = 2.0f * float(aRect->myX) / W - 1.0f;
    someCornersOut[1] = 1.0f - 2.0f * float(aRect->myY) / H;
    someCornersOut[2] = 2.0f * float(aRect->myX + aRect->myWidth) / W - 1.0f;
    someCornersOut[3] = 1.0f - 2.0f * float(aRect->myY + aRect->myHeight) / H;
  }
}

// A null source or destination stands for the current screen. The work goes to a plain copy, a
// resolve or the copy quad, depending on sizes, formats and multisampling.
bool KR_RenderD3D10::CopyRect(KR_Texture* aSource, KR_Texture* aDestination, const KR_Rect* aSourceRect,
                              const KR_Rect* aDestinationRect)
{
  // The caller must already hold the render lock; unlike Clear or DumpScreenTemp, this method does
  // not take it.
  KR_Render::AssertRenderLockOwned();
  if (!ourDevice || !myCurrentScreen)
    return false;
  KR_D3D10_Texture* locFrom = locData(aSource);
  KR_D3D10_Texture* locTo = locData(aDestination);
  // A destination texture needs a target view even where a plain copy would do, so success does
  // not depend on the rectangles.
  if ((aSource && !locFrom) || (aDestination && (!locTo || !locTo->myRenderTargetView)))
  {
    KC_ERROR("TECHTEAM: A copy between textures without device data or target view is not made");
    return false;
  }
  KR_D3D10Screen& locScreen = *myCurrentScreen;
  // In this mode the resolved copy takes the place of the back buffer on both sides, whether the
  // screen is read or written.
  const bool locCopyMode = myRenderToCopyTargetFlag && myMultisampledFlag && locScreen.myCopyTarget;
  // 1. The source: a texture, the copy target in copy-target mode, else the
  // back buffer (without a view when multisampled).
  GPU_Handle locSourceTexture = locFrom ? locFrom->myTexture : (locCopyMode ? locScreen.myCopyTarget : locScreen.myBackBuffer);
  // From here on a missing source view means multisampled: it selects the resolve in step 4 and
  // the detour in step 5.
  GPU_Handle locSourceView =
    locFrom ? locFrom->myShaderView : (locCopyMode ? locScreen.myCopyTargetShaderView : locScreen.myShaderView);
  const int locSourceWidth = locFrom ? locFrom->myWidth : locScreen.myWidth;
  const int locSourceHeight = locFrom ? locFrom->myHeight : locScreen.myHeight;
  const uint32_t locSourceFormat = locFrom ? locFrom->myFormat : uint32_t(ourBackBufferFormat);
  // 2. The destination, multisampled when it has no shader view.
  const GPU_Handle locDestTexture = locTo ? locTo->myTexture : (locCopyMode ? locScreen.myCopyTarget : locScreen.myBackBuffer);
  const GPU_Handle locDestView =
    locTo ? locTo->myRenderTargetView : (locCopyMode ? locScreen.myCopyTargetView : locScreen.myRenderTargetView);
  const bool locDestMultisampled = locTo ? !locTo->myShaderView : (!locCopyMode && !locScreen.myShaderView);
  const int locDestWidth = locTo ? locTo->myWidth : locScreen.myWidth;
  const int locDestHeight = locTo ? locTo->myHeight : locScreen.myHeight;
  const uint32_t locDestFormat = locTo ? locTo->myFormat : uint32_t(ourBackBufferFormat);
  // 3. Two multisampled resources are never copied into each other.
  KC_ASSERT_TEXT(!(!locSourceView && locDestMultisampled), "!(srcUsesAA && dstUsesAA)");
  // Neither way below can serve this pair: the quad cannot sample the source, and a resolve needs
  // a single-sampled destination.
  if (!locSourceView && locDestMultisampled)
    return false;
  // 4. Whole and of one size: a copy, or a resolve of a multisampled source.
  if (locIsWhole(aSourceRect, locSourceWidth, locSourceHeight) &&
      locIsWhole(aDestinationRect, locDestWidth, locDestHeight) &&
      locSourceWidth == locDestWidth && locSourceHeight == locDestHeight && locSourceFormat == locDestFormat &&
      !locDestMultisampled)
  {
    // A source with a view is copied as it is; one without is resolved. A multisampled destination
    // does not get here and is filled through the quad, as are differing formats.
    if (locSourceView)
      ourDevice->CopySubresourceRegion(locDestTexture, 0, 0, 0, locSourceTexture, 0, nullptr);
    else
      ourDevice->ResolveSubresource(locDestTexture, 0, locSourceTexture, 0, locDestFormat);
    return true;
  }
  // 5. Otherwise through the copy quad; a multisampled screen is resolved
  // into its copy target first.
  KC_ASSERT_TEXT(locDestView, "dstView");
  if (!locDestView)
    return false;
  if (!locSourceView)
  {
    // Only the screen has a copy target to resolve into, so part of a multisampled texture, or a
    // stretch of it, is refused.
    KC_ASSERT_TEXT(!aSource, "aSourceTexture == 0");
    if (aSource || !locScreen.myCopyTarget)
      return false;
    ResolveToCopyTarget();
    // The resolved copy has the screen's size, so the source width and height taken earlier still
    // hold for the coordinates.
    locSourceView = locScreen.myCopyTargetShaderView;
  }
  float locUV[4];
  float locCorners[4];
  locQuadCoordinates(aSourceRect, locSourceWidth, locSourceHeight, locUV);
  locQuadCorners(aDestinationRect, locDestWidth, locDestHeight, locCorners);
  return DrawCopyQuad(locSourceView, locDestView, locDestWidth, locDestHeight, locUV, locCorners);
}

// Averages the multisampled back buffer into the copy target and replaces what that held. Without
// a copy target it does nothing.
void KR_RenderD3D10::ResolveToCopyTarget()
{
  if (ourDevice && myCurrentScreen && myCurrentScreen->myCopyTarget)
    ourDevice->ResolveSubresource(myCurrentScreen->myCopyTarget, 0, myCurrentScreen->myBackBuffer, 0,
                                  uint32_t(ourBackBufferFormat));
}

// Gives a single-sampled texture of the screen that can be copied to memory, resolving first when
// multisampled. The caller must have checked that there is a current screen.
GPU_Handle KR_RenderD3D10::GetReadableScreen()
{
  if (!myMultisampledFlag || !myCurrentScreen->myCopyTarget)
    return myCurrentScreen->myBackBuffer;
  ResolveToCopyTarget();
  return myCurrentScreen->myCopyTarget;
}

// Switches drawing to the screen between the multisampled buffer and its resolved copy; with
// aTransferFlag the picture moves along. It fails when the screen is not multisampled.
bool KR_RenderD3D10::SetRenderToCopyTarget(bool anOnFlag, bool aTransferFlag)
{
  if (!myMultisampledFlag || !ourDevice || !myCurrentScreen || !myCurrentScreen->myCopyTarget)
    return false;
  if (anOnFlag == myRenderToCopyTargetFlag)
    return true;
  // Set before the transfer because DrawCopyQuad ends by rebinding the target, and that choice
  // reads this flag.
  myRenderToCopyTargetFlag = anOnFlag;
  if (aTransferFlag && anOnFlag)
    ResolveToCopyTarget();
  else if (aTransferFlag)
  {
    // A resolve works in one direction only, so the way back is a full-size quad, with the top of
    // the texture at clip y = 1.
    const float locUV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const float locCorners[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
    DrawCopyQuad(myCurrentScreen->myCopyTargetShaderView, myCurrentScreen->myRenderTargetView,
                 myCurrentScreen->myWidth, myCurrentScreen->myHeight, locUV, locCorners);
  }
  // Leaves the screen bound even when a texture was the target before the switch.
  SetRenderTarget(nullptr, true, 1);
  return true;
}

bool KR_RenderD3D10::BackbufferToTexture(KR_Texture* aTexture, const KR_Rect* aSource, const KR_Rect* aDestination)
{
  return CopyRect(nullptr, aTexture, aSource, aDestination);
}

bool KR_RenderD3D10::TextureToBackbuffer(KR_Texture* aTexture, const KR_Rect* aSource, const KR_Rect* aDestination)
{
  return CopyRect(aTexture, nullptr, aSource, aDestination);
}

bool KR_RenderD3D10::StretchTextureToTexture(KR_Texture* aSource, KR_Texture* aDestination, const KR_Rect* aSourceRect,
                                             const KR_Rect* aDestinationRect)
{
  // Null is refused here because CopyRect would take it to mean the screen.
  return aSource && aDestination && CopyRect(aSource, aDestination, aSourceRect, aDestinationRect);
}

bool KR_RenderD3D10::SetExtraRenderTarget(KR_Texture* aTarget)
{
  KC_ASSERT(!aTarget || (locData(aTarget) && locData(aTarget)->myRenderTargetView));
  // Only stored. It reaches the device when SetRenderTarget next binds the screen's own buffer
  // with the extra output switched on.
  myExtraRenderTarget = aTarget;
  return true;
}

bool KR_RenderD3D10::EnableExtraRenderTarget(bool anOnFlag)
{
  if (anOnFlag == myExtraOutputFlag)
    return true;
  // Switching on needs a stored extra target and the main screen as the current one; switching off
  // is not held to this.
  if (anOnFlag && (!myExtraRenderTarget || myScreens.Count() == 0 || myCurrentScreen != myScreens[0]))
    return false;
  myExtraOutputFlag = anOnFlag;
  // Forced, so that the second view is added to or taken from the present binding at once.
  SetRenderTarget(myRenderTarget, true, 1);
  return true;
}

// ---- Read-back and screenshots -------------------------------------------------------------------

bool KR_RenderD3D10::DumpScreenTemp(uint32_t* somePixels, bool aFromBackBufferFlag)
{
  // somePixels must have room for width times height words of the current screen. Rows are written
  // without gaps, top row first.
  KR_RenderLock locLock;
  if (!ourDevice || !myCurrentScreen || !somePixels)
    return false;
  const int w = myCurrentScreen->myWidth, h = myCurrentScreen->myHeight;
  // The back buffer itself cannot be mapped, so its contents go through a staging texture the
  // processor may read. Size, format and the single sample must match the source of CopyResource.
  const GPU_TextureDesc locDesc{uint32_t(w), uint32_t(h), 1, 1, uint32_t(ourBackBufferFormat), 1, GPU_USAGE_STAGING,
                                0, GPU_CPU_ACCESS_READ, false};
  GPU_Handle locStaging = ourDevice->CreateTexture2D(locDesc, nullptr);
  if (!locStaging)
  {
    KC_ERROR("TECHTEAM: The back buffer cannot be read: %s", ourDevice->GetLastError().c_str());
    return false;
  }
  TrackResource(locAsPointer(locStaging), "DumpScreenTemp", __FILE__, __LINE__);
  ourDevice->CopyResource(locStaging, GetReadableScreen());
  GPU_Mapped locMapped{};
  const bool locMapFlag = ourDevice->Map(locStaging, 0, GPU_MAP_READ, &locMapped);
  if (locMapFlag)
  {
    // R8G8B8A8 bytes become the front end's blue, green, red, alpha words.
    uint8_t* locOut = reinterpret_cast<uint8_t*>(somePixels);
    for (int y = 0; y < h; ++y)
    {
      // Rows in mapped memory may be padded, so each start is computed from the pitch: at 100
      // pixels a row holds 400 bytes, but the pitch can be larger.
      const uint8_t* locRow = static_cast<const uint8_t*>(locMapped.myData) + size_t(y) * locMapped.myRowPitch;
      for (int x = 0; x < w; ++x, locOut += 4)
      {
        // Red and blue change places: the bytes 11 22 33 FF are stored as 33 22 11 FF, which a
        // little-endian machine reads as the word 0xFF112233.
        locOut[0] = locRow[x * 4 + 2];
        locOut[1] = locRow[x * 4 + 1];
        locOut[2] = locRow[x * 4 + 0];
        locOut[3] = locRow[x * 4 + 3];
      }
    }
    ourDevice->Unmap(locStaging, 0);
  }
  // Released whether or not the mapping worked; the result tells whether somePixels was filled.
  ReleaseObject(locStaging);
  return locMapFlag;
}

bool KR_RenderD3D10::SaveScreenshot(const char* aFileName, bool aKeepNameFlag, bool aFromBackBufferFlag)
{
  KR_RenderLock locLock;
  if (!ourDevice || !myCurrentScreen || !aFileName || !*aFileName)
    return false;
  KF_File::CreatePath(aFileName);
  KC_String locPath = aFileName;
  // Unless the name is to be kept, its extension gives way to .bmp, so shots/a.tga is saved as
  // shots/a.bmp.
  if (!aKeepNameFlag)
    locPath = KF_File::RemoveExtension(aFileName) + ".bmp";
  std::string locError;
  if (!GPU_SaveTextureToFile(ourDevice, GetReadableScreen(), locPath, aKeepNameFlag ? 90 : 0, &locError))
  {
    KC_ERROR("Failed to save screenshot %s. Reason: %s", static_cast<const char*>(locPath), locError.c_str());
    return false;
  }
  return true;
}

// ---- Screens -------------------------------------------------------------------------------------

bool KR_RenderD3D10::SupportExtraScreen(int aWidth, int aHeight)
{
  // One extra screen beside the main one, as a window of its own.
  return ourDevice && myScreens.Count() == 1;
}

// Returns the index of the new screen for SelectScreen and ReleaseScreen, or -1. The screen is not
// made current.
int KR_RenderD3D10::CreateExtraScreen(int aWidth, int aHeight)
{
  if (!SupportExtraScreen(aWidth, aHeight))
    return -1;
  KC_DEBUG("CreateExtraScreen");
  // A width or height of zero or less is taken from the render settings, each on its own: 0 by 400
  // keeps the configured width.
  const int w = aWidth > 0 ? aWidth : myRenderSettings.myWidth;
  const int h = aHeight > 0 ? aHeight : myRenderSettings.myHeight;
  KR_D3D10Screen* locScreen = new KR_D3D10Screen{};
  locScreen->myWindowFlag = true;
  if (!CreateSwapchainAndRT(*locScreen, w, h, true))
  {
    // Creation may have stopped halfway, so the screen goes through the same release as a finished
    // one and never enters the list.
    ReleaseScreenObjects(locScreen);
    return -1;
  }
  myScreens.Add(locScreen);
  // SupportExtraScreen requires exactly one screen beforehand, so the index is 1.
  return myScreens.Count() - 1;
}

// Index 0, the main screen, is refused along with indices out of range.
void KR_RenderD3D10::ReleaseScreen(int aScreen)
{
  if (aScreen < 1 || aScreen >= myScreens.Count())
    return;
  KC_DEBUG("ReleaseExtraScreen");
  // Comes first, so that neither myCurrentScreen nor the device's binding refers to the screen
  // about to be released.
  SelectScreen(0);
  ReleaseScreenObjects(myScreens[aScreen]);
  myScreens.RemoveAtIndex(aScreen);
}

bool KR_RenderD3D10::SelectScreen(int aScreen)
{
  if (aScreen < 0 || aScreen >= myScreens.Count())
    return false;
  myCurrentScreen = myScreens[aScreen];
  // The settings follow the selected screen, so code that reads the size there sees this screen's.
  myRenderSettings.myWidth = myCurrentScreen->myWidth;
  myRenderSettings.myHeight = myCurrentScreen->myHeight;
  myDepthTarget = nullptr;
  // Needs myCurrentScreen to be set already, since a null target binds that screen. A texture
  // bound before is dropped.
  SetRenderTarget(nullptr, true, 1);
  SetViewport(0, 0, myCurrentScreen->myWidth, myCurrentScreen->myHeight, 0.0f, 1.0f);
  return true;
}

bool KR_RenderD3D10::IsExtraScreenValid(int aScreen)
{
  return aScreen >= 1 && aScreen < myScreens.Count();
}

// Clears colour, depth and stencil of the extra screens. The main screen's buffers are left alone,
// but its copy target is cleared.
void KR_RenderD3D10::ClearExtraScreens()
{
  if (!ourDevice)
    return;
  const float locBlack[4] = {0, 0, 0, 0};
  for (int i = 1; i < myScreens.Count(); ++i)
  {
    ourDevice->ClearRenderTargetView(myScreens[i]->myRenderTargetView, locBlack);
    ourDevice->ClearDepthStencilView(myScreens[i]->myDepthStencilView, GPU_CLEAR_DEPTH | GPU_CLEAR_STENCIL, 1.0f, 0);
  }
  // Starts at 0, unlike the loop above, and skips screens without a copy target.
  for (int i = 0; i < myScreens.Count(); ++i)
    if (myScreens[i]->myCopyTargetView)
      ourDevice->ClearRenderTargetView(myScreens[i]->myCopyTargetView, locBlack);
}

void KR_RenderD3D10::PresentExtraScreens()
{
  if (!ourDevice)
    return;
  // Starts at 1 because the main screen is not presented here.
  for (int i = 1; i < myScreens.Count(); ++i)
    ourDevice->Present(myScreens[i]->mySwapChain, 0);
}

// ---- Cursors -------------------------------------------------------------------------------------

void KR_RenderD3D10::SetHardwareCursor(bool aShowFlag, KR_Texture* aSource, bool aCentredFlag)
{
  // A call to hide the cursor, or one without a texture, returns before the call counter moves and
  // changes nothing.
  if (!ourDeviceReadyFlag || !aShowFlag || !aSource)
    return;
  KR_RenderLock locLock;
  const uint32_t locCallsBefore = myCursorCalls++;
  // An unchanged cursor is set again only on every sixteenth call, when the old count is 15, 31,
  // 47 and so on. A different texture is handled at once.
  if (aSource == myLastCursorId && (locCallsBefore & 15) != 15)
    return;
  myLastCursorId = aSource;
  GPU_Cursor* locCursor = nullptr;
  int locIndex = 0;
  // myCursorSources and myCursorList run in parallel: the cursor for a texture has the same index,
  // so entries are added and removed in both together.
  while (locIndex < myCursorSources.Count() && myCursorSources[locIndex] != aSource)
    ++locIndex;
  if (locIndex < myCursorSources.Count())
    locCursor = myCursorList[locIndex];
  else
  {
    locCursor = CreateCursorFromImage(aSource, aCentredFlag);
    // A failed cursor is entered too, as null, so its picture is not searched for again on later
    // calls. The centring flag counts only here, when the texture is first seen.
    myCursorSources.Add(aSource);
    myCursorList.Add(locCursor);
  }
  if (locCursor)
    GPU_SetCursor(locCursor);
}

// Loads the picture from a file under the texture's name instead of reading the texture back from
// the device. Null means it failed and the reason was logged.
GPU_Cursor* KR_RenderD3D10::CreateCursorFromImage(KR_Texture* aSource, bool aCentredFlag)
{
  if (!KC_ImageFactory::GetInstance())
  {
    KC_ERROR("TECHTEAM: The cursor picture %s is not loaded: there is no image factory", aSource->GetName());
    return nullptr;
  }
  KC_Image* locImage = nullptr;
  // The name is tried as it stands and then with each extension: arrow, arrow.tga, arrow.dds. The
  // first that loads is used.
  for (const char* locTail : {"", ".tga", ".dds"})
  {
    KC_String locName = KC_String(aSource->GetName()) + locTail;
    locImage = KC_Image::Load(locName, 32);
    if (locImage)
      break;
  }
  if (!locImage)
  {
    KC_ERROR("TECHTEAM: The cursor picture %s cannot be loaded", aSource->GetName());
    return nullptr;
  }
  const int w = int(locImage->GetWidth()), h = int(locImage->GetHeight());
  // The last two arguments are the hot spot: 16, 16 for a centred picture of 32 by 32, otherwise
  // the corner at 0, 0.
  GPU_Cursor* locCursor = GPU_CreateCursor(static_cast<const uint8_t*>(locImage->GetData()), w, h,
                                           aCentredFlag ? w / 2 : 0, aCentredFlag ? h / 2 : 0);
  delete locImage;
  return locCursor;
}

void KR_RenderD3D10::DestroyCursors()
{
  // Null entries stand for pictures that could not be loaded and are passed over.
  for (int i = 0; i < myCursorList.Count(); ++i)
    if (myCursorList[i])
      GPU_DestroyCursor(myCursorList[i]);
  myCursorList.RemoveAll();
  myCursorSources.RemoveAll();
  // Without this, the next call with the same texture would mostly count as unchanged and return
  // before making a new cursor.
  myLastCursorId = nullptr;
}
