// The material record a mesh hands to its shader: animation time, colour, and
// for two texture stages the UV animation (scroll, rotation, pulsing scale by a
// waveform, or a keyed path), plus optional extra matrices.
#pragma once

#include "kc_matrix44.h"

#include <cstdint>

class KR_SplinePath;

class KR_MeshMaterialSetup
{
public:
  enum { NUM_STAGES = 2, NUM_SPLINES = 8, NUM_MATRICES = 8 };
  // Pulse waveforms.
  enum { WAVE_SINE = 0, WAVE_SQUARE = 1, WAVE_TRIANGLE = 2, WAVE_SAWTOOTH = 3 };

  KR_MeshMaterialSetup();
  // Frees the splines and matrices this record owns.
  ~KR_MeshMaterialSetup();
  KR_MeshMaterialSetup(const KR_MeshMaterialSetup&) = delete;
  KR_MeshMaterialSetup& operator=(const KR_MeshMaterialSetup&) = delete;

  // All fields, with clones of every spline and copies of every matrix.
  void Copy(const KR_MeshMaterialSetup& aSource);

  // Nine floats: translation u, v, a zero, rotation, two zeros, scale u, a
  // zero, scale v.
  void GetStageTransform(int aStage, float aTransformOut[9]) const;

  // The pulse waveform at phase anX in 0..1.
  static float Waveform(int aType, float anX);

  float myAnimationTime;
  float myValue1;
  float myValues2[2];
  uint8_t myColor[4];                       // R, G, B, A
  KR_SplinePath* mySplines[NUM_SPLINES];    // stage s uses spline s
  KC_Matrix44* myMatrices[NUM_MATRICES];
  float mySpeed[NUM_STAGES];
  float myScrollU[NUM_STAGES];
  float myScrollV[NUM_STAGES];
  float myRotation[NUM_STAGES];             // degrees per time unit
  float myPulseMin[NUM_STAGES];
  float myPulseMax[NUM_STAGES];
  float myPulsePeriod[NUM_STAGES];
  uint16_t myPulseWaveform[NUM_STAGES];
  int myMoreFields[5];
};
