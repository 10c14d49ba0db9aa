// What the full-screen passes (bloom, post effects, pause mode) share: their
// vertex shaders made from the default shader, selecting one for a pass, and
// the corners of a quad that samples a nine-tap kernel.
#pragma once

#include <cstdint>

class KR_VertexShaderVariant;

// The default vertex shader's variant for aFormat with aSets texture
// coordinate sets, set i generated from stage i; null without a default shader.
KR_VertexShaderVariant* ZA3D_MakeScreenShader(uint32_t aFormat, int aSets);
// aVariant selected and prepared with no bones, transform or object (and no
// projection with aClearProjectionFlag); nothing without it or a default shader.
void ZA3D_SelectScreenShader(KR_VertexShaderVariant* aVariant, bool aClearProjectionFlag);
// A corner of a kernel quad: aCorner holds its x, y, u and v; the position
// becomes (x, y, 0.5, 1) and the nine taps around (u, v) go in pairs into the
// first four sets, the second of a pair as (v, u), the ninth alone into the fifth.
void ZA3D_SetKernelCorner(float (&aPosition)[4], float (&someSets)[5][4], const float (&aCorner)[4],
                          const float (&someTaps)[9][2]);
