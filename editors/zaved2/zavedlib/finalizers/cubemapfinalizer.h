// The compile step "CUBE_MAP": the environment cube map "mapenvmap" that
// surfaces reflect, rendered from above the map centre with the placed
// models hidden.
#pragma once

#include "ifinalizer.h"
#include "kc_vector3f.h"

class CubeMapFinalizer : public IFinalizer
{
public:
  CubeMapFinalizer();
  // Renders the six faces into the map folder and records the cube map in
  // "myEnvironment.myMapEnvmap". Every prop and agent is hidden for the
  // render and gets its own visibility back afterwards, also when the render
  // fails; a failed render is an error of this step's operation.
  bool Finalize(const char* aMapName, EDC_IProgress* aProgress) override;
  KC_String GetName() const override;
  KC_String GetDescription() const override;
  KC_String GetSkipWarning() const override;

  // The eye: the centre of the map's world extent, EYE_LIFT above the ground.
  static KC_Vector3f GetEyePosition(const ZavedWorld& aWorld);

  // The problem handler's operation of this step.
  static constexpr int ourOperation = 24;
  static constexpr float EYE_LIFT = 25.0f;
  static constexpr int FACE_SIZE = 256;
};
