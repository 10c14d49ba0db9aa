// What both devices share inside the layer: the device constructors, the
// vertex-input list the translator writes into vertex shaders, and the
// check that an input layout feeds every input of its shader.
#pragma once

#include "gpu_device.h"

struct GPU_ShaderInput
{
  std::string mySemantic; // upper case with index: "TEXCOORD0"
  uint32_t myLocation;
};

// The inputs listed on the GPU_GLSL_INPUTS_TAG line of a vertex shader.
std::vector<GPU_ShaderInput> GPU_ReadShaderInputs(const char* aGlsl);
// "TEXCOORD" + 1 -> "TEXCOORD1".
std::string GPU_SemanticName(const char* aSemantic, uint32_t anIndex);
// For each element, the location of its input, or -1 when the shader does not
// read it; false with a message when an input of the shader has no element.
bool GPU_MatchInputLayout(const std::vector<GPU_ShaderInput>& someInputs, const GPU_InputElement* someElements,
                          uint32_t aCount, std::vector<int>* someLocationsOut, std::string* anErrorOut);

// aGlsl with every float varying ("zav_v_...") of fewer than four components
// carried as a vec4, the way Direct3D 10 links the stages by whole registers:
// a pixel shader may read fewer components of a semantic than the vertex
// shader writes, which GLSL refuses to link. The shader keeps working on a
// variable of the narrow type; main() copies it to or from the wide varying.
// Texts without such varyings come back unchanged.
std::string GPU_WidenVaryings(const std::string& aGlsl, bool aVertexFlag);

GPU_Device* GPU_CreateRecordDevice();
GPU_Device* GPU_CreateGl33Device(const GPU_DeviceDesc& aDesc, std::string* anErrorOut);
bool GPU_IsRecordDevice(const GPU_Device* aDevice);
