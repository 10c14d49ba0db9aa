// The regular triangle mesh of a 16-bit height image, with vertex normals and,
// per splatting projection (top-down or along a horizontal heading), texture
// coordinates and tangent frames. The landscape shader and the ground texture
// generation sample it at map fractions (u, v); it is read-only once built.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix33.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

class KC_Image;

// A heading and pitch in degrees; heading -999 marks the top-down projection
// that entry 0 of a direction list always stands for.
struct SplattingDirection
{
  enum { TOP_DOWN = -999 };
  int myHeading;
  int myPitch;
  bool operator==(const SplattingDirection& anOther) const
  {
    return myHeading == anOther.myHeading && myPitch == anOther.myPitch;
  }
};

// One vertex's projection under one splatting direction: where a ground
// layer's texture lies there and which ways s and t grow on the surface.
struct SplatDirectionFrame
{
  KC_Vector2f myTexCoord;
  KC_Vector3f myTangent;
  KC_Vector3f myBitangent;
};

struct HeightmapMeshVertex
{
  // x = column * horizontal scale, y = height * height scale, z = row *
  // horizontal scale.
  KC_Vector3f myPosition;
  KC_Vector3f myNormal;
};

struct HeightmapMeshTriangle
{
  int myVertIndices[3];
  KC_Vector3f myNormal;
};

// Where a map point lies on the mesh: the quad's two triangles, its four
// corners (x, y), (x, y+1), (x+1, y+1), (x+1, y) with bilinear weights.
struct HeightmapMeshSample
{
  float u;
  float v;
  KC_Vector3f myPosition;
  float myCornerWeights[4];
  int myTriangleIndices[2];
  int myCornerVertIndices[4];
};

class HeightmapMesh
{
public:
  // A mesh ready for Build, or NULL (cleaned up) when it could not be had.
  static HeightmapMesh* Create(float aHorizontalScale, float aHeightScale);
  ~HeightmapMesh();
  HeightmapMesh(const HeightmapMesh&) = delete;
  HeightmapMesh& operator=(const HeightmapMesh&) = delete;

  bool Init();
  // Takes ownership of a 16-bit image (also on failure) and builds the mesh
  // once, for the given directions with duplicates merged. False, with an
  // error, for a missing or wrong image or when memory runs out.
  bool Build(KC_Image* aHeightImage, const KC_GrowingArray<SplattingDirection>& someDirections);
  // The first entry equal to the pair, 0 (top-down) when none is.
  int GetSplattingDirectionIndex(int aHeading, int aPitch) const;
  // u and v in [0, 1]; 1 counts as the last quad.
  void GetSample(HeightmapMeshSample& aResultSample, float u, float v) const;
  void GetTexCoord(KC_Vector2f& aResult, const HeightmapMeshSample& aSample, int aDirectionIndex) const;
  // Rows tangent, bitangent and normal, each of unit length.
  void GetTangentFrame(KC_Matrix33& aResult, const HeightmapMeshSample& aSample, int aDirectionIndex) const;
  void Clear();

  int GetWidth() const { return myWidth; }
  int GetHeight() const { return myHeight; }
  bool HasTriangles() const { return myTris.Count() > 0; }
  float GetHorizontalScale() const { return myHorizontalScale; }
  float GetHeightScale() const { return myHeightScale; }
  int GetDirectionCount() const { return mySplattingDirections.Count(); }
  const KC_GrowingArray<SplattingDirection>& GetSplattingDirections() const { return mySplattingDirections; }
  const KC_GrowingArray<HeightmapMeshVertex>& GetVerts() const { return myVerts; }
  const KC_GrowingArray<HeightmapMeshTriangle>& GetTris() const { return myTris; }
  const SplatDirectionFrame& GetVertFrame(int aVertex, int aDirectionIndex) const
  {
    return myVertFrames.GetBuffer()[aVertex * mySplattingDirections.Count() + aDirectionIndex];
  }
  // Bytes held by the built mesh (vertices, triangles, frames, heights).
  size_t GetMemoryUsage() const;

private:
  HeightmapMesh(float aHorizontalScale, float aHeightScale);
  bool GenerateMesh();
  bool AllocateArrays();
  void BuildVertices();
  void BuildTriangles();
  void BuildVertexNormals();
  bool BuildVertexFrames();
  void AccumulateVertexFrame(int aVertex, int aDirection, const SplatDirectionFrame* someTriFrames);
  // The triangles around a vertex in ascending order; returns their count.
  int GetAdjacentTriangles(int aVertex, int someTris[6]) const;

  KC_Image* myHeightFile;
  const unsigned short* myHeightData;
  int myWidth;
  int myHeight;
  KC_GrowingArray<HeightmapMeshVertex> myVerts;
  KC_GrowingArray<HeightmapMeshTriangle> myTris;
  // Vertex v's frame for direction i at v * direction count + i.
  KC_GrowingArray<SplatDirectionFrame> myVertFrames;
  float myHeightScale;
  float myHorizontalScale;
  KC_GrowingArray<SplattingDirection> mySplattingDirections;
};
