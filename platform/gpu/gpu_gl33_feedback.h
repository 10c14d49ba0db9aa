// Runs one translated vertex shader over a handful of vertices on an
// off-screen OpenGL 3.3 context with transform feedback and hands back what
// it wrote: for tools and tests that compare generated shaders with an
// independent evaluation. Not part of the device's draw path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GPU_FeedbackInput
{
  const char* mySemantic;       // "POSITION0", "COLOR0", "TEXCOORD1" ...
  const float* myValues;        // four floats per vertex
};

// someOutputs: "gl_Position" or varying semantics ("COLOR0", "TEXCOORD0" ...).
// anOut receives per vertex, per output, the output's components (its GLSL
// size) in order; aComponentsOut the component count of each output. Inputs
// the program does not read are ignored; integer inputs get the values
// converted. False with a message on any GL failure.
bool GPU_Gl33RunVertexShader(const char* aGlsl, const float* someConstants, uint32_t aNumRegisters,
                             const GPU_FeedbackInput* someInputs, uint32_t aNumInputs, uint32_t aNumVertices,
                             const char* const* someOutputs, uint32_t aNumOutputs, std::vector<float>* anOut,
                             std::vector<uint32_t>* aComponentsOut, std::string* anErrorOut);
