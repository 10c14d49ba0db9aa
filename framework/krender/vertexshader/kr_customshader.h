// Vertex programs the particle renderer and the 3D layer write themselves:
// the owner hands over its source text (assembly, or HLSL behind a first
// line "HLSL(profile, entry)") and a table of vertex elements; the object
// compiles it for the active back end, keeps the device objects, rebuilds
// them when the device is restored, and is activated around the owner's draws.
#pragma once

#include "kc_string.h"

struct KR_VertexElementEntry;

class KR_CustomShader
{
public:
  // A Direct3D 10 shader when that back end is the renderer, else a
  // Direct3D 9 one; empty until Init.
  static KR_CustomShader* Create();

  virtual ~KR_CustomShader();
  // aUnused has no effect. On failure the caller deletes the object.
  virtual bool Init(const char* aName, const char* aSource, const KR_VertexElementEntry* someEntries, int aUnused,
                    bool aFogFlag) = 0;
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
  // Registers [aFirst, aFirst + aCount) of the vertex shader.
  virtual void SetConstants(int aFirst, int aCount, const float* someData) = 0;

  const char* GetName() const { return myName; }
  bool GetFogFlag() const { return myFogFlag; }

protected:
  KR_CustomShader() = default;

  KC_String myName;
  KC_String mySource;
  bool myFogFlag = false;
  bool myRegisteredFlag = false;
};
