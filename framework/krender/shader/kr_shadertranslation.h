// HLSL shader text as the OpenGL device takes it: GLSL from the GPU layer's
// translator, kept in the shader cache under the HLSL text (folder
// "glsl_<profile>_<entry>"), so that a shader is translated once per text.
#pragma once

#include "kc_string.h"

class KR_ShaderTranslation
{
public:
  // The GLSL of anHlsl; from the cache when it holds a usable entry, else
  // translated and stored. False with the translator's messages in
  // anErrorOut (and a logged error) when the text does not translate.
  static bool TranslateCached(const char* anHlsl, const char* anEntry, const char* aProfile, KC_String& aGlslOut,
                              KC_String& anErrorOut);
};
