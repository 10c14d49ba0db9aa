// HLSL (shader model 4 style, as the renderer writes it) to GLSL 330 for the
// OpenGL device: a rewrite of our own that mends what the outside compilers get
// wrong, then glslang's HLSL front end to SPIR-V and SPIRV-Cross to GLSL. The
// output names its interface so that the device can bind it without reflection.
#pragma once

#include "gpu_shadercompiler.h"

#include <cstdint>
#include <string>

// The stage of a profile name ("vs_4_0", "ps_4_0", "vs_2_0", ...); false for
// any other profile.
bool GPU_StageFromProfile(const char* aProfile, GPU_ShaderStage* aStageOut);

// The rewrite step alone (what glslang would get): lit(), matrix swizzles,
// stage semantics, plain samplers, constant buffers with explicit offsets.
// False with a message in *anErrorOut when the text has a form it cannot take.
bool GPU_RewriteHlsl(const std::string& aSource, const char* anEntry, GPU_ShaderStage aStage,
                     std::string* aResultOut, std::string* anErrorOut);

// The whole translation. On failure *anErrorOut holds the compilers' messages.
// Safe to call from any thread; calls are serialised inside.
bool GPU_TranslateHlsl(const char* aSource, const char* anEntry, const char* aProfile, std::string* aGlslOut,
                       std::string* anErrorOut);

// Translations run by this process (successful or not), for cache checks.
uint32_t GPU_GetTranslationCount();
