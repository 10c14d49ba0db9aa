// The custom vertex shaders of the 3D layer (GetY, void, distortion) as far as
// the front end creates and destroys them; the generated shaders replace
// these stand-ins, until then meshes draw through the renderer's own shader.
#pragma once

namespace SY3D_CustomShaders
{
  bool Create();
  void Destroy();
  // Whether the three exist.
  bool Exist();
  // The distortion shader reads the heat-haze switch through this address.
  void SetHeatHazeFlagAddress(const bool* aFlag);
}
