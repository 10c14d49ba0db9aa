// The front end speaks in the Direct3D 9 manner (render-state records with a
// mask, wireframe and scissor switches, constant registers) while Direct3D
// 10 wants immutable state objects and constant buffers. This record keeps
// the three state descriptions, the shader, buffer and texture bindings and
// a register file, marks what changed and sends only that, right before a
// draw (Apply).
#pragma once

#include "gpu_device.h"

#include <cstdint>

class KR_D3D10StatePool;
class KR_RenderStates;
class KR_Texture;

// The samplers the render states choose between, made by the device set-up.
struct KR_D3D10Samplers
{
  GPU_Handle myDefault;       // wrap
  GPU_Handle myDefaultAniso;  // wrap, anisotropic with filter method 6
  GPU_Handle myClamp;
  GPU_Handle myClampAniso;
};

class KR_D3D10DeviceState
{
public:
  enum
  {
    NUM_STAGES = 16,
    NUM_STREAMS = 8,
    NUM_REGISTERS = 512,
    NUM_CONSTANT_BUFFERS = 256,
    // Layout of the shared constant buffer: c0-c15 pixel-shader constants,
    // c16 the alpha reference, c17 the fog colour, vertex register r in c(18 + r).
    ALPHA_REF_REGISTER = 16,
    FOG_COLOR_REGISTER = 17,
    FIRST_VERTEX_REGISTER = 18,
  };

  KR_D3D10DeviceState();

  // The defaults of a fresh device; everything dirty, nothing bound.
  void Reset(bool aMultisampleFlag, GPU_Handle aDefaultSampler);
  // After the back end drew with its own states: state objects, shaders and
  // textures are sent again, input layout, index buffer and topology are
  // forgotten. Constants and vertex-buffer bindings stay.
  void MarkAllDirty();
  // Sends what is dirty. Constant buffer n - 1 (of someConstantBuffers,
  // NUM_CONSTANT_BUFFERS of them) carries myConstantsSize + 18 registers.
  // When that buffer cannot be mapped nothing is copied and the constants
  // stay dirty, so the next draw tries again.
  void Apply(GPU_Device& aDevice, KR_D3D10StatePool& aPool, const GPU_Handle* someConstantBuffers);

  // ---- What the renderer's slots write --------------------------------------------------------
  // aBlendAlphaRemap: 32 entries, blend factor -> factor for the alpha channel.
  void SetRenderStates(const KR_RenderStates& someStates, uint32_t aMask, const uint32_t* aBlendAlphaRemap,
                       const KR_D3D10Samplers& someSamplers, bool aStencilBufferFlag);
  // Returns whether wireframe was on before.
  bool SetWireframe(bool anOnFlag);
  void SetAntialiasedLines(bool anOnFlag);
  // With aDevice, the rectangle is set on it at once.
  void SetScissor(GPU_Device* aDevice, bool anOnFlag, int anX, int aY, int aWidth, int aHeight);
  // c16 = (0, 0, 0, aReference / 255).
  void SetAlphaRef(int aReference);
  void SetPixelShaderConstant(int anIndex, float anX, float aY, float aZ, float aW);
  void SetPixelShaderConstants(int anIndex, const float* someData, int aCount);
  // Index 0 writes c16, 1 writes c17.
  void SetSpecialPixelConstant(int anIndex, float anX, float aY, float aZ, float aW);
  // Writes c18 without marking the constants dirty (the caller's next
  // register upload sends it).
  void SetFirstVertexShaderConstant(int anIndex, float anX, float aY, float aZ, float aW);
  // Vertex registers [anIndex, anIndex + aCount) land in c(18 + anIndex).
  // myConstantsSize follows the end of the upload (above 1) unless
  // ourKeepConstantsSizeFlag is set.
  void SetVertexShaderConstants(int anIndex, const float* someData, int aCount);

  // Red, green, blue, alpha of an ARGB word, each over 255.
  static void ColorToFloat4(uint32_t aColor, float* aResultOut);

  // Set by the 3D layer around uploads that must not change the upload size.
  static bool ourKeepConstantsSizeFlag;

  // ---- The record -------------------------------------------------------------------------------
  GPU_RasterizerDesc myRasterizerDesc;
  GPU_RasterizerDesc myRequestedRasterizer;  // the biases last asked for by the render states
  GPU_Handle myRasterizerState;
  bool myRasterizerDirty;
  GPU_BlendDesc myBlendDesc;
  GPU_BlendDesc myRequestedBlend;            // write mask 0: the colour-write mask last asked for
  GPU_Handle myBlendState;
  bool myBlendDirty;
  GPU_DepthStencilDesc myDepthStencilDesc;
  GPU_DepthStencilDesc myRequestedDepthStencil;
  GPU_Handle myDepthStencilState;
  uint32_t myStencilReference;
  bool myDepthStencilDirty;
  // A render-state record with blending on owns the blend factors; while
  // clear, surface passes set them.
  bool myBlendingFromRenderStatesFlag;

  GPU_Handle myIndexBuffer;
  GPU_Handle myVertexBuffers[NUM_STREAMS];
  uint32_t myStrides[NUM_STREAMS];
  uint32_t myOffsets[NUM_STREAMS];
  int myBoundStreamCount;
  uint32_t myTopology;

  GPU_Handle myPixelShader;
  bool myPixelShaderDirty;
  GPU_Handle myVertexShader;
  GPU_Handle myInputLayout;
  GPU_Handle myBoundInputLayout;
  bool myVertexShaderDirty;

  KR_Texture* myTextures[NUM_STAGES];
  GPU_Handle myViews[NUM_STAGES];
  GPU_Handle mySamplers[NUM_STAGES];
  bool myClampFlags[NUM_STAGES];
  bool myAnisoFlags[NUM_STAGES];
  int myStageCount;
  bool myTexturesDirty;

  float myConstants[NUM_REGISTERS][4];
  bool myConstantsDirty;
  int myConstantsSize;       // vertex registers in use, 1 to 256
  int myLastConstantBuffer;  // -1: none bound

private:
  // The groups of SetRenderStates that take more than a line.
  void SetDepthStates(const KR_RenderStates& someStates);
  void SetStencilStates(const KR_RenderStates& someStates);
  void SetBlendStates(const KR_RenderStates& someStates, const uint32_t* aBlendAlphaRemap);
  bool myConstantsMapFailedFlag;  // logged once until a map works again
};
