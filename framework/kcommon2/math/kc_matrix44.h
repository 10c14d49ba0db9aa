// The 4x4 transform matrix, stored row by row and used with row vectors:
// rows 0 to 2 hold the 3x3 part, row 3 the translation, and the fourth column
// is the projective column. No virtual functions: the particle emitter
// derives from it to hold its transform.
#pragma once

#include "kc_matrix33.h"
#include "kc_vector3f.h"
#include "kc_vector4f.h"

class KC_Matrix44
{
public:
  // Every element holds the all-ones bit pattern until assigned.
  KC_Matrix44();
  // Sixteen elements in row order.
  KC_Matrix44(float a00, float a01, float a02, float a03,
              float a10, float a11, float a12, float a13,
              float a20, float a21, float a22, float a23,
              float a30, float a31, float a32, float a33);
  // The rotation in rows 0 to 2, the translation in row 3, column 3 (0, 0, 0, 1).
  KC_Matrix44(const KC_Matrix33& aRotation, const KC_Vector3f& aTranslation);

  static KC_Matrix44 Identity();

  float& operator()(int aRow, int aColumn) { return myM[aRow][aColumn]; }
  float operator()(int aRow, int aColumn) const { return myM[aRow][aColumn]; }
  float* GetData() { return &myM[0][0]; }
  const float* GetData() const { return &myM[0][0]; }

  // The product applies this matrix first: v x (A x B) = (v x A) x B.
  KC_Matrix44 operator*(const KC_Matrix44& anOther) const;
  KC_Matrix44& operator*=(const KC_Matrix44& anOther) { return *this = *this * anOther; }

  // Element-wise exact comparison.
  bool operator==(const KC_Matrix44& anOther) const;
  bool operator!=(const KC_Matrix44& anOther) const { return !(*this == anOther); }

  KC_Matrix33 GetMatrix33() const;
  void SetMatrix33(const KC_Matrix33& aRotation);
  KC_Vector3f GetTranslation() const { return KC_Vector3f(myM[3][0], myM[3][1], myM[3][2]); }
  void SetTranslation(const KC_Vector3f& aTranslation);

  // (p, 1) x M without the projective divide: the 3x3 part and the translation.
  KC_Vector3f TransformPoint(const KC_Vector3f& aPoint) const;
  // (v, 0) x M: the 3x3 part only.
  KC_Vector3f TransformVector(const KC_Vector3f& aVector) const;
  // The full row-vector product.
  KC_Vector4f Transform(const KC_Vector4f& aVector) const;

  KC_Matrix44 GetTransposed() const;
  float Determinant() const;

  // Gauss-Jordan elimination with full pivoting. Writes the inverse and
  // returns true; returns false and leaves aResult untouched when the
  // matrix is singular.
  bool GetInverse(KC_Matrix44& aResult) const;

  float myM[4][4];
};
