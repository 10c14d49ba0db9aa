// The fixed-function state record that ApplyRenderStates hands to the device:
// culling, depth, stencil, colour writes, sampler addressing and filtering,
// and blending. The mask bits of ApplyRenderStates select the groups.
#pragma once

#include <cstdint>

class KR_RenderStates
{
public:
  // Groups selected by the mask of ApplyRenderStates.
  enum
  {
    GROUP_CULL = 0x1,
    GROUP_DEPTH = 0x2,
    GROUP_STENCIL = 0x4,
    GROUP_COLORWRITE = 0x10,
    GROUP_SAMPLERS = 0x20,
    GROUP_BLEND = 0x40,
  };
  enum { CULL_NONE = 0, CULL_CLOCKWISE = 1, CULL_COUNTERCLOCKWISE = 2 };
  // Sampler addressing bits; a clear bit clamps.
  enum { WRAP_U = 1, WRAP_V = 2, WRAP_W = 4 };
  // Filter methods: minification and mipmap filter.
  enum
  {
    FILTER_POINT = 0,
    FILTER_LINEAR = 1,
    FILTER_POINT_MIPPOINT = 2,
    FILTER_LINEAR_MIPPOINT = 3,
    FILTER_POINT_MIPLINEAR = 4,
    FILTER_LINEAR_MIPLINEAR = 5,
    FILTER_ANISOTROPIC = 6,
  };
  enum { NUM_SAMPLERS = 8 };

  KR_RenderStates() { SetDefaults(); }
  // The filter method and mip bias come from the renderer's settings (5 and
  // 0.0 without a renderer).
  void SetDefaults();

  int myCullMode;
  bool myDepthTest;
  int myDepthFunction;
  bool myDepthWrite;
  float myDepthBias;
  float mySlopeScaledDepthBias;
  bool myStencilEnable;
  bool myTwoSidedStencil;
  int myStencilFunction;
  int myStencilReference;
  uint32_t myStencilReadMask;
  uint32_t myStencilWriteMask;
  int myStencilPass;
  int myStencilFail;
  int myStencilDepthFail;
  int myCCWStencilFunction;
  int myCCWStencilPass;
  int myCCWStencilFail;
  int myCCWStencilDepthFail;
  bool myUnappliedFlag1;
  int myUnappliedValue;
  bool myUnappliedFlag2;
  uint32_t myColorWriteMask;
  uint32_t mySamplerAddressing[NUM_SAMPLERS];
  int myFilterMethod;
  float myMipLodBias;
  int mySourceBlend;
  int myDestinationBlend;
  bool myBlending;
  int myD3D10SourceBlend;
  int myD3D10DestinationBlend;
  bool myUseD3D10BlendFlag;
};
