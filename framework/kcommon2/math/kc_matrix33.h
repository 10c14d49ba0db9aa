// The 3x3 orientation matrix. Its rows are the object's own axes in the
// parent space and it is used with row vectors: v' = v x M
// = v.x * myXAxis + v.y * myYAxis + v.z * myZAxis.
#pragma once

#include "kc_vector3f.h"

class KC_Matrix33
{
public:
  KC_Matrix33() {}
  KC_Matrix33(const KC_Vector3f& anXAxis, const KC_Vector3f& aYAxis, const KC_Vector3f& aZAxis)
    : myXAxis(anXAxis), myYAxis(aYAxis), myZAxis(aZAxis) {}

  static KC_Matrix33 Identity()
  {
    return KC_Matrix33(KC_Vector3f(1, 0, 0), KC_Vector3f(0, 1, 0), KC_Vector3f(0, 0, 1));
  }

  // Rows by index: 0 x axis, 1 y axis, 2 z axis.
  KC_Vector3f& operator[](int aRow) { return (&myXAxis)[aRow]; }
  const KC_Vector3f& operator[](int aRow) const { return (&myXAxis)[aRow]; }
  float& operator()(int aRow, int aColumn) { return (*this)[aRow][aColumn]; }
  float operator()(int aRow, int aColumn) const { return (*this)[aRow][aColumn]; }

  // The product applies this matrix first: v x (A x B) = (v x A) x B.
  KC_Matrix33 operator*(const KC_Matrix33& anOther) const;
  KC_Matrix33& operator*=(const KC_Matrix33& anOther) { return *this = *this * anOther; }

  KC_Matrix33 GetTransposed() const;
  float Determinant() const;
  // For an orthonormal matrix, the inverse rotation of aVector: the dot
  // products of the rows with it.
  KC_Vector3f InverseRotate(const KC_Vector3f& aVector) const
  {
    return KC_Vector3f(myXAxis.Dot(aVector), myYAxis.Dot(aVector), myZAxis.Dot(aVector));
  }

  KC_Vector3f myXAxis;
  KC_Vector3f myYAxis;
  KC_Vector3f myZAxis;
};

// Row vector times matrix, written back into the vector.
inline KC_Vector3f& operator*=(KC_Vector3f& aVector, const KC_Matrix33& aMatrix)
{
  KC_Vector3f locResult = aMatrix.myXAxis * aVector.x + aMatrix.myYAxis * aVector.y + aMatrix.myZAxis * aVector.z;
  aVector = locResult;
  return aVector;
}

// Row vector times matrix as a new vector.
inline KC_Vector3f operator*(const KC_Vector3f& aVector, const KC_Matrix33& aMatrix)
{
  KC_Vector3f locResult = aVector;
  locResult *= aMatrix;
  return locResult;
}

inline KC_Matrix33 KC_Matrix33::operator*(const KC_Matrix33& anOther) const
{
  return KC_Matrix33(myXAxis * anOther, myYAxis * anOther, myZAxis * anOther);
}

inline KC_Matrix33 KC_Matrix33::GetTransposed() const
{
  return KC_Matrix33(KC_Vector3f(myXAxis.x, myYAxis.x, myZAxis.x),
                     KC_Vector3f(myXAxis.y, myYAxis.y, myZAxis.y),
                     KC_Vector3f(myXAxis.z, myYAxis.z, myZAxis.z));
}

inline float KC_Matrix33::Determinant() const
{
  return myXAxis.Dot(myYAxis.Cross(myZAxis));
}
