// The shader compiler process: glslang's HLSL front end to SPIR-V and
// SPIRV-Cross to GLSL, run in a program of its own ("zav_shadercompiler"),
// because glslang stops the process on some malformed texts and shader texts
// come from game data. The translator starts it and talks to it over a socket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Names in the GLSL the translator writes, read by the OpenGL device:
//   vertex inputs        "zav_in_<SEMANTIC><n>" at the locations listed on the
//                        line GPU_GLSL_INPUTS_TAG (" SEMANTIC0=0 TEXCOORD0=1 ...")
//   varyings             "zav_v_<SEMANTIC><n>" in both stages, so they link by name
//   constant buffer n    block "zav_vs_cb<n>" or "zav_ps_cb<n>"
//   texture t, sampler s "zav_t<t>_s<s>" (a texture read without sampler: "zav_t<t>")
#define GPU_GLSL_INPUTS_TAG "// zav-inputs:"

enum GPU_ShaderStage
{
  GPU_SHADER_STAGE_VERTEX,
  GPU_SHADER_STAGE_PIXEL,
};

// Compiles rewritten HLSL (see GPU_RewriteHlsl) to GLSL in this process; only
// the compiler program calls it. Not thread-safe.
bool GPU_CompileHlslToGlsl(const std::string& aSource, const char* anEntry, GPU_ShaderStage aStage,
                           std::string* aGlslOut, std::string* anErrorOut);

// The compiler program's loop over the requests on aSocket; returns when the
// other end closes it. A request is three 32-bit values (stage, entry point
// length, source length) and the two texts; a reply is a result byte (1 for
// GLSL, 0 for an error text), a 32-bit length and the text.
int GPU_ServeShaderCompiles(int aSocket);

// Whole sends and receives on a socket, through interruptions; false when the
// other end is gone (no SIGPIPE is raised).
bool GPU_SendAll(int aSocket, const void* someBytes, size_t aCount);
bool GPU_ReceiveAll(int aSocket, void* someBytes, size_t aCount);
bool GPU_ReceiveText(int aSocket, uint32_t aLength, std::string* aTextOut);
