/*
 * Composes, compares, applies and inverts 4x4 matrices for row vectors, where an input component
 * selects a row and a column yields an output component. The rotation part and the translation are
 * written by separate setters that leave the fourth column alone, so the constructor taking both
 * fills that column itself. Products, transposes and inverses are built in local storage before
 * being handed back, so an operand may also be the destination. TransformPoint and TransformVector
 * ignore the fourth column; Transform uses all sixteen elements.
 */
#include "kc_matrix44.h"

#include <cmath>
#include <utility>

KC_Matrix44::KC_Matrix44()
{
  for (int locRow = 0; locRow < 4; ++locRow)
    for (int locColumn = 0; locColumn < 4; ++locColumn)
      myM[locRow][locColumn] = KC_MathUnset<float>();
}

KC_Matrix44::KC_Matrix44(float a00, float a01, float a02, float a03,
                         float a10, float a11, float a12, float a13,
                         float a20, float a21, float a22, float a23,
                         float a30, float a31, float a32, float a33)
  : myM{{a00, a01, a02, a03}, {a10, a11, a12, a13}, {a20, a21, a22, a23}, {a30, a31, a32, a33}}
{
}

// The elements start uninitialised here, so the steps together must cover all sixteen: nine from
// the rotation, three from the translation and four for column 3.
KC_Matrix44::KC_Matrix44(const KC_Matrix33& aRotation, const KC_Vector3f& aTranslation)
{
  SetMatrix33(aRotation);
  myM[0][3] = 0.0f;
  myM[1][3] = 0.0f;
  myM[2][3] = 0.0f;
  SetTranslation(aTranslation);
  myM[3][3] = 1.0f;
}

KC_Matrix44 KC_Matrix44::Identity()
{
  return KC_Matrix44(1, 0, 0, 0,
                     0, 1, 0, 0,
                     0, 0, 1, 0,
                     0, 0, 0, 1);
}

// Reads both operands while filling a separate result, which is what lets operator*= pass its own
// matrix, even as both factors.
KC_Matrix44 KC_Matrix44::operator*(const KC_Matrix44& anOther) const
{
  KC_Matrix44 locResult;
  for (int locRow = 0; locRow < 4; ++locRow)
    for (int locColumn = 0; locColumn < 4; ++locColumn)
    {
      float locSum = 0.0f;
      for (int locK = 0; locK < 4; ++locK)
        locSum += myM[locRow][locK] * anOther.myM[locK][locColumn];
      locResult.myM[locRow][locColumn] = locSum;
    }
  return locResult;
}

// An element that is still unset is NaN and unequal even to itself, so a matrix holding one does
// not equal its own copy.
bool KC_Matrix44::operator==(const KC_Matrix44& anOther) const
{
  for (int locRow = 0; locRow < 4; ++locRow)
    for (int locColumn = 0; locColumn < 4; ++locColumn)
      if (myM[locRow][locColumn] != anOther.myM[locRow][locColumn])
        return false;
  return true;
}

KC_Matrix33 KC_Matrix44::GetMatrix33() const
{
  return KC_Matrix33(KC_Vector3f(myM[0][0], myM[0][1], myM[0][2]),
                     KC_Vector3f(myM[1][0], myM[1][1], myM[1][2]),
                     KC_Vector3f(myM[2][0], myM[2][1], myM[2][2]));
}

// Row 3 and column 3 keep their values, so the rotation can be replaced without losing the
// translation.
void KC_Matrix44::SetMatrix33(const KC_Matrix33& aRotation)
{
  for (int locRow = 0; locRow < 3; ++locRow)
    for (int locColumn = 0; locColumn < 3; ++locColumn)
      myM[locRow][locColumn] = aRotation(locRow, locColumn);
}

void KC_Matrix44::SetTranslation(const KC_Vector3f& aTranslation)
{
  myM[3][0] = aTranslation.x;
  myM[3][1] = aTranslation.y;
  myM[3][2] = aTranslation.z;
}

// With identity rows and translation (5, 0, 0), the point (1, 2, 3) becomes (6, 2, 3), while
// TransformVector leaves it at (1, 2, 3).
KC_Vector3f KC_Matrix44::TransformPoint(const KC_Vector3f& aPoint) const
{
  return KC_Vector3f(aPoint.x * myM[0][0] + aPoint.y * myM[1][0] + aPoint.z * myM[2][0] + myM[3][0],
                     aPoint.x * myM[0][1] + aPoint.y * myM[1][1] + aPoint.z * myM[2][1] + myM[3][1],
                     aPoint.x * myM[0][2] + aPoint.y * myM[1][2] + aPoint.z * myM[2][2] + myM[3][2]);
}

KC_Vector3f KC_Matrix44::TransformVector(const KC_Vector3f& aVector) const
{
  return KC_Vector3f(aVector.x * myM[0][0] + aVector.y * myM[1][0] + aVector.z * myM[2][0],
                     aVector.x * myM[0][1] + aVector.y * myM[1][1] + aVector.z * myM[2][1],
                     aVector.x * myM[0][2] + aVector.y * myM[1][2] + aVector.z * myM[2][2]);
}

// The w component scales row 3: x, y and z match TransformPoint for w = 1 and TransformVector for
// w = 0. No division by the resulting w takes place.
KC_Vector4f KC_Matrix44::Transform(const KC_Vector4f& aVector) const
{
  KC_Vector4f locResult;
  for (int locColumn = 0; locColumn < 4; ++locColumn)
    locResult[locColumn] = aVector.x * myM[0][locColumn] + aVector.y * myM[1][locColumn] +
                           aVector.z * myM[2][locColumn] + aVector.w * myM[3][locColumn];
  return locResult;
}

KC_Matrix44 KC_Matrix44::GetTransposed() const
{
  KC_Matrix44 locResult;
  for (int locRow = 0; locRow < 4; ++locRow)
    for (int locColumn = 0; locColumn < 4; ++locColumn)
      locResult.myM[locColumn][locRow] = myM[locRow][locColumn];
  return locResult;
}

float KC_Matrix44::Determinant() const
{
  // Laplace expansion along row 0 through the 2x2 minors of rows 2 and 3,
  // in double so that the sums of products keep their precision.
  const float (&m)[4][4] = myM;
  // The six minors pair the columns (2,3), (1,3), (1,2), (0,3), (0,2) and (0,1), in that order.
  double locS0 = (double)m[2][2] * m[3][3] - (double)m[2][3] * m[3][2];
  double locS1 = (double)m[2][1] * m[3][3] - (double)m[2][3] * m[3][1];
  double locS2 = (double)m[2][1] * m[3][2] - (double)m[2][2] * m[3][1];
  double locS3 = (double)m[2][0] * m[3][3] - (double)m[2][3] * m[3][0];
  double locS4 = (double)m[2][0] * m[3][2] - (double)m[2][2] * m[3][0];
  double locS5 = (double)m[2][0] * m[3][1] - (double)m[2][1] * m[3][0];
  // Each of these is the 3x3 minor of rows 1 to 3 without the column it is numbered after. For a
  // diagonal of 2, 3, 4, 5, locS0 is 20, locC0 is 60 and the determinant is 120.
  double locC0 = m[1][1] * locS0 - m[1][2] * locS1 + m[1][3] * locS2;
  double locC1 = m[1][0] * locS0 - m[1][2] * locS3 + m[1][3] * locS4;
  double locC2 = m[1][0] * locS1 - m[1][1] * locS3 + m[1][3] * locS5;
  double locC3 = m[1][0] * locS2 - m[1][1] * locS4 + m[1][2] * locS5;
  return (float)(m[0][0] * locC0 - m[0][1] * locC1 + m[0][2] * locC2 - m[0][3] * locC3);
}

bool KC_Matrix44::GetInverse(KC_Matrix44& aResult) const
{
  float a[4][4];
  float b[4][4];
  // An entry becomes 1 once its column has supplied a pivot. The row swap puts that pivot on the
  // diagonal, so the same entry also retires the row of that number.
  int locUseCount[4] = {0, 0, 0, 0};
  int locPivotRows[4];
  int locPivotColumns[4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
    {
      a[i][j] = myM[i][j];
      b[i][j] = i == j ? 1.0f : 0.0f;
    }

  for (int locPass = 0; locPass < 4; ++locPass)
  {
    // The largest remaining element; on ties the later one in row order
    // wins, and an all-zero candidate set still yields a (zero) pivot.
    float locMax = 0.0f;
    int locRow = 0;
    int locColumn = 0;
    for (int j = 0; j < 4; ++j)
    {
      if (locUseCount[j] == 1)
        continue;
      for (int k = 0; k < 4; ++k)
      {
        if (locUseCount[k] == 0)
        {
          if (std::fabs(a[j][k]) >= locMax)
          {
            locMax = std::fabs(a[j][k]);
            locRow = j;
            locColumn = k;
          }
        }
        else if (locUseCount[k] > 1)
          return false;
      }
    }
    ++locUseCount[locColumn];
    if (locRow != locColumn)
    {
      for (int l = 0; l < 4; ++l)
      {
        std::swap(a[locRow][l], a[locColumn][l]);
        std::swap(b[locRow][l], b[locColumn][l]);
      }
    }
    locPivotRows[locPass] = locRow;
    locPivotColumns[locPass] = locColumn;
    // The search took the largest candidate, so a zero here means that the whole remaining block
    // is zero and no inverse exists. The comparison is exact, without a tolerance.
    if (a[locColumn][locColumn] == 0.0f)
      return false;

    float locInverse = 1.0f / a[locColumn][locColumn];
    // The inverse grows inside a, in the places the elimination frees. A pivot of 4 is replaced by
    // 1 and then scaled by 0.25, leaving 0.25 as the new element.
    a[locColumn][locColumn] = 1.0f;
    for (int l = 0; l < 4; ++l)
    {
      a[locColumn][l] *= locInverse;
      b[locColumn][l] *= locInverse;
    }
    for (int ll = 0; ll < 4; ++ll)
    {
      if (ll == locColumn)
        continue;
      // The factor must be saved before its slot is cleared. With a factor of 2 and a scaled pivot
      // of 0.25, the slot ends as 0 - 0.25 * 2 = -0.5.
      float locFactor = a[ll][locColumn];
      a[ll][locColumn] = 0.0f;
      for (int l = 0; l < 4; ++l)
      {
        a[ll][l] -= a[locColumn][l] * locFactor;
        b[ll][l] -= b[locColumn][l] * locFactor;
      }
    }
  }

  // Swapping rows of the source amounts to swapping columns of its inverse, so the recorded swaps
  // are undone on columns, last pass first.
  for (int l = 3; l >= 0; --l)
  {
    if (locPivotRows[l] != locPivotColumns[l])
      for (int k = 0; k < 4; ++k)
        std::swap(a[k][locPivotRows[l]], a[k][locPivotColumns[l]]);
  }

  // Writing starts only after the last failure exit, and a was copied from myM, so aResult may be
  // this same matrix.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      aResult.myM[i][j] = a[i][j];
  return true;
}
