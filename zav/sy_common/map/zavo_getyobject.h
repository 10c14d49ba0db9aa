// GetY objects: triangle models (bridge decks, wrecks, ramps) read from
// LightWave files and placed with a position and a rotation, that raise the
// ground for the map's height and segment queries. The model data is shared
// between objects of the same file through a cache keyed by the normalised
// path; the map keeps the registry and the spatial grid of placed objects.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix33.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class KC_Matrix44;

// The model data of one file, shared and reference-counted.
class ZAVO_GetYObjectData
{
public:
  // x and z bounds of one triangle in model space, for the quick rejections.
  struct TriangleBounds
  {
    float myCentroidX;
    float myCentroidZ;
    float myRadius2;
    float myMinX;
    float myMinZ;
    float myMaxX;
    float myMaxZ;
  };

  // The data of aPath with one more reference: from the cache, or loaded.
  // Null (nothing cached) when the file does not load or holds no triangle.
  static ZAVO_GetYObjectData* Acquire(const char* aPath);
  // Drops one reference; the last one removes the data from the cache.
  void Release();

  // The cache key: lower case, every back slash turned into a slash.
  static KC_String NormalizePath(const char* aPath);
  // The number of cached models (for tests and statistics).
  static int GetCacheCount();

  KC_GrowingArray<KC_Vector3f> myPoints;
  KC_GrowingArray<TriangleBounds> myTriangleBounds;
  KC_GrowingArray<uint16_t> myIndices;
  int myRefCount;
  KC_String myKey;

private:
  ZAVO_GetYObjectData();
  ~ZAVO_GetYObjectData();
  bool Load(const char* aPath);
};

class ZAVO_GetYObject
{
public:
  // Rotation from three angles in radians; a heading h alone is (h, 0, 0).
  // Null when the model does not load.
  static ZAVO_GetYObject* Create(const char* aPath, const KC_Vector3f& aPosition, const KC_Vector3f& someAngles);
  // Rotation rows and translation row of a 4 x 4 transform.
  static ZAVO_GetYObject* Create(const char* aPath, const KC_Matrix44& aTransform);
  // The rotation of three angles (rows): a model point p goes to p x R.
  static KC_Matrix33 RotationFromAngles(const KC_Vector3f& someAngles);

  ZAVO_GetYObject();
  ~ZAVO_GetYObject();
  ZAVO_GetYObject(const ZAVO_GetYObject&) = delete;
  ZAVO_GetYObject& operator=(const ZAVO_GetYObject&) = delete;

  bool Init(const char* aPath, const KC_Vector3f& aPosition, const KC_Matrix33& aRotation);

  // The height of the model under the world point (x and z used); false
  // when the point lies under no triangle.
  bool GetHeight(const KC_Vector3f& aPoint, float& anOutHeight) const;
  bool GetHeightAndNormal(const KC_Vector3f& aPoint, float& anOutHeight, KC_Vector3f& anOutNormal) const;
  // The nearest point where the segment meets one of the model's triangles.
  bool IntersectSegment(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KC_Vector3f& anOutHit) const;

  const ZAVO_GetYObjectData* GetData() const;
  const KC_GrowingArray<uint16_t>& GetTriangleIndices() const;

  void SetGridRect(int aFirstX, int aFirstZ, int aLastX, int aLastZ);
  void GetGridRect(int& aFirstX, int& aFirstZ, int& aLastX, int& aLastZ) const;
  void GetBoundingBox(KC_Vector3f& aMin, KC_Vector3f& aMax) const
  {
    aMin = myMin;
    aMax = myMax;
  }

  const KC_Vector3f& GetPosition() const { return myPosition; }
  const KC_Matrix33& GetRotation() const { return myRotation; }
  float GetRadius() const { return myRadius; }
  int GetNumPoints() const { return myNumPoints; }
  int GetNumTriangles() const { return myNumTriangles; }

private:
  // The first triangle (in file order) under the model-space point, or -1,
  // with its barycentric weights.
  int FindTriangle(float anX, float aZ, float& anOutU, float& anOutV) const;

  KC_Vector3f myMin;
  KC_Vector3f myMax;
  KC_Vector3f myPosition;
  KC_Matrix33 myRotation;
  float myRadius;
  float myRadius2;
  KC_Vector3f myModelMin;
  KC_Vector3f myModelMax;
  int myNumPoints;
  int myNumTriangles;
  const KC_Vector3f* myPoints;
  const ZAVO_GetYObjectData::TriangleBounds* myTriangleBounds;
  const uint16_t* myIndices;
  int myGridFirstX;
  int myGridFirstZ;
  int myGridLastX;
  int myGridLastZ;
  ZAVO_GetYObjectData* myData;
};
