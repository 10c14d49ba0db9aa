/*
 * Gives a state record its starting values; they are constants except for the texture filter and
 * mip bias, which come from the renderer's settings when there is a renderer.
 */
#include "kr_renderstates.h"

#include "kr_render.h"

void KR_RenderStates::SetDefaults()
{
  myCullMode = CULL_COUNTERCLOCKWISE;
  myDepthTest = true;
  myDepthFunction = KR_COMPAREMODE_LESSEQUAL;
  myDepthWrite = true;
  myDepthBias = 0.0f;
  mySlopeScaledDepthBias = 0.0f;
  myStencilEnable = false;
  myTwoSidedStencil = false;
  // Not set by the defaults: a caller that enables stencilling sets them.
  myStencilFunction = KR_COMPAREMODE_ALWAYS;
  myStencilReference = 0;
  myStencilReadMask = 0xFFFFFFFF;
  myStencilWriteMask = 0xFFFFFFFF;
  myStencilPass = 0;
  myStencilFail = 0;
  myStencilDepthFail = 0;
  myCCWStencilFunction = KR_COMPAREMODE_ALWAYS;
  myCCWStencilPass = 0;
  myCCWStencilFail = 0;
  myCCWStencilDepthFail = 0;
  myUnappliedFlag1 = false;
  myUnappliedValue = 2;
  myUnappliedFlag2 = false;
  myColorWriteMask = 7;
  for (uint32_t& locAddressing : mySamplerAddressing)
    locAddressing = WRAP_U | WRAP_V | WRAP_W;
  KR_Render* locRender = KR_Render::GetInstance();
  // The settings are read only at this moment. A record filled before the renderer exists, or
  // before a setting changes, keeps its old filter and bias until SetDefaults runs again or a
  // caller writes them.
  myFilterMethod = locRender ? locRender->GetSettings().myTextureFilterMethod : FILTER_LINEAR_MIPLINEAR;
  myMipLodBias = locRender ? locRender->GetSettings().myMipBias : 0.0f;
  // Blend factors are not set by the defaults either; blending is off.
  mySourceBlend = 2;
  myDestinationBlend = 1;
  myBlending = false;
  myD3D10SourceBlend = 2;
  myD3D10DestinationBlend = 1;
  myUseD3D10BlendFlag = false;
}
