// Rotation quaternions in double precision with their matrix conversions and
// interpolations, and the blend that moves a bone smoothly from one matrix or
// playing spline to another over a duration (state changes, overrides).
#pragma once

#include "kc_matrix44.h"

class KR_SplinePath;

class KR_Quaternion
{
public:
  KR_Quaternion() : x(0), y(0), z(0), w(1) {}
  KR_Quaternion(double anX, double aY, double aZ, double aW) : x(anX), y(aY), z(aZ), w(aW) {}

  void FromMatrix(const KC_Matrix44& aMatrix);
  // Rotation rows, zero translation, column 3 (0, 0, 0, 1).
  void ToMatrix(KC_Matrix44& aMatrix) const;
  double Dot(const KR_Quaternion& anOther) const { return x * anOther.x + y * anOther.y + z * anOther.z + w * anOther.w; }
  double LengthSquared() const { return Dot(*this); }
  double Length() const;
  // Divides by the length; SafeNormalize gives the identity for a zero
  // quaternion instead.
  void Normalize();
  void SafeNormalize();
  void Add(const KR_Quaternion& anOther) { x += anOther.x, y += anOther.y, z += anOther.z, w += anOther.w; }
  void Scale(double aFactor) { x *= aFactor, y *= aFactor, z *= aFactor, w *= aFactor; }
  void Negate() { Scale(-1.0); }
  // From three angles, which enter the sines and cosines unhalved.
  void FromAngles(float anA1, float anA2, float anA3);

  static KR_Quaternion Slerp(const KR_Quaternion& aFrom, KR_Quaternion aTo, double aT);
  static KR_Quaternion Nlerp(const KR_Quaternion& aFrom, KR_Quaternion aTo, double aT);

  double x, y, z, w;
};

class KR_QuaternionBlend
{
public:
  enum Type { MATRIXA_TO_MATRIXB = 0, SPLINEA_TO_SPLINEB = 1 };

  KR_QuaternionBlend();

  void InitMatrices(const KC_Matrix44& aFrom, const KC_Matrix44& aTo, float aDuration, float aNow);
  // The splines are not owned; they must outlive the blend.
  void InitSplines(KR_SplinePath* aFrom, KR_SplinePath* aTo, float aFromOffset, float aToOffset, float aDuration,
                   float aNow);
  // The blended transform anElapsed seconds after the start; true at the end.
  bool Evaluate(KC_Matrix44& aMatrix, float anElapsed) const;
  bool Update(KC_Matrix44& aMatrix, float aNow) const { return Evaluate(aMatrix, aNow - myStartTime); }

  // Matrix blends only: rows 0-2 scaled by the blended row lengths.
  void ApplyScale(KC_Matrix44& aMatrix, float aFraction) const;
  void GetSplines(KR_SplinePath*& aFrom, KR_SplinePath*& aTo) const { aFrom = mySplineA, aTo = mySplineB; }
  // A copy of this blend that follows two other splines.
  KR_QuaternionBlend CloneWithSplines(KR_SplinePath* aFrom, KR_SplinePath* aTo) const;

  // The rotation rows of heading, pitch and bank (channels 3-5), row 3 from
  // channels 0-2, no scale.
  static void MatrixFromChannels(const float* someValues, KC_Matrix44& aMatrix);

  Type myType;
  float myStartPosition[3];
  float myPositionDelta[3];
  float myStartScale[3];
  float myScaleDelta[3];
  KR_Quaternion myStartRotation;
  KR_Quaternion myEndRotation;
  float myStartTime;
  float myInvDuration;
  bool myHasScale;
  KR_SplinePath* mySplineA;
  KR_SplinePath* mySplineB;
  float mySplineAOffset;
  float mySplineBOffset;
  float mySplineATimeScale;
  float mySplineBTimeScale;
};
