// The source text of a custom vertex shader as its owner hands it over:
// assembly, or HLSL behind a first line "HLSL(profile, entry)". Splits the
// header off and prepares the text for each back end; compiling is the
// back ends'.
#pragma once

#include "kc_string.h"

struct KR_D3D10InputElement;
struct KR_VertexElementEntry;

class KR_CustomShaderSource
{
public:
  // False for assembly (no "HLSL" prefix). Missing values default to
  // "vs_1_1" and "main"; aProgramOut is everything after the first line break.
  static bool ParseHLSLHeader(const char* aSource, KC_String* aProfileOut, KC_String* anEntryOut,
                              KC_String* aProgramOut);

  // The Direct3D 10 text: HLSL only, profile "vs_4_0" whatever the header
  // names, registers shifted to c18 on, integer input types and colour
  // swizzles for the layout made from someEntries. False with an error
  // naming aName when the source is assembly or cannot be rewritten.
  static bool PrepareD3D10(const char* aName, const char* aSource, const KR_VertexElementEntry* someEntries,
                           KC_String* aProgramOut, KC_String* anEntryOut, KC_String* aProfileOut);
};
