// The regular triangle mesh of a 16-bit height image, with vertex normals and,
// per splatting projection (top-down or along a horizontal heading), texture
// coordinates and tangent frames. The landscape shader and the ground texture
// generation sample it at map fractions (u, v); it is read-only once built.
//
// Only what the grid cannot give is kept: vertex normals and the tangent
// frames. Positions, texture coordinates and the triangles' corners follow
// from the column, the row and the height sample, and are worked out again
// wherever they are read, with the same single-precision steps every time.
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

// Triangle 2q of quad q = (x, y) is {(x,y), (x,y+1), (x+1,y+1)}, triangle
// 2q + 1 is {(x,y), (x+1,y+1), (x+1,y)}.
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
  // The quad's column and row (its corner (x, y)).
  int myColumn;
  int myRow;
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
  int GetVertexCount() const { return myWidth * myHeight; }
  int GetTriangleCount() const { return myWidth > 1 && myHeight > 1 ? 2 * (myWidth - 1) * (myHeight - 1) : 0; }
  bool HasTriangles() const { return GetTriangleCount() > 0; }
  float GetHorizontalScale() const { return myHorizontalScale; }
  float GetHeightScale() const { return myHeightScale; }
  int GetDirectionCount() const { return mySplattingDirections.Count(); }
  const KC_GrowingArray<SplattingDirection>& GetSplattingDirections() const { return mySplattingDirections; }

  // The vertex of column x and row y.
  KC_Vector3f GetPosition(int x, int y) const
  {
    return KC_Vector3f(float(x) * myHorizontalScale, float(GetHeightSample(x + y * myWidth)) * myHeightScale,
                       float(y) * myHorizontalScale);
  }
  const KC_Vector3f& GetNormal(int aVertex) const { return myNormals.GetBuffer()[aVertex]; }
  HeightmapMeshVertex GetVertex(int aVertex) const;
  HeightmapMeshTriangle GetTriangle(int aTriangle) const;
  // Where direction i puts the texture at vertex (x, y).
  KC_Vector2f GetVertTexCoord(int x, int y, int aDirectionIndex) const;
  SplatDirectionFrame GetVertFrame(int aVertex, int aDirectionIndex) const;
  // Bytes held by the built mesh (normals, frames, heights, directions).
  size_t GetMemoryUsage() const;

private:
  // The side projection of one direction: s along R, t along V.
  struct SideProjection
  {
    KC_Vector3f myR;
    KC_Vector3f myV;
  };
  // What a vertex keeps per direction.
  struct VertexFrame
  {
    KC_Vector3f myTangent;
    KC_Vector3f myBitangent;
  };
  class BuildScratch;

  HeightmapMesh(float aHorizontalScale, float aHeightScale);
  // Heights are little-endian 16-bit samples, whatever the host.
  unsigned GetHeightSample(int anIndex) const
  {
    return unsigned(myHeightBytes[2 * anIndex]) | (unsigned(myHeightBytes[2 * anIndex + 1]) << 8);
  }
  bool GenerateMesh();
  bool AllocateArrays();
  void BuildProjections();
  void BuildNormalRow(BuildScratch& aScratch, int y);
  void BuildVertexNormals(BuildScratch& aScratch);
  void BuildFrameRow(BuildScratch& aScratch, int y);
  void BuildVertexFrames(BuildScratch& aScratch);
  void AccumulateVertexFrame(int aVertex, int aDirection, const VertexFrame* const* someTriFrames, int aCount);
  // The values of the triangles around vertex (x, y) in ascending triangle
  // order, from the rows of quads above and below it; returns their count.
  template <class T>
  int GatherAdjacent(int x, int y, const T* aRowAbove, const T* aRowBelow, const T* someOut[6]) const;

  KC_Image* myHeightFile;
  const unsigned char* myHeightBytes;
  int myWidth;
  int myHeight;
  // The texture coordinates' spans (1 for a single column or row).
  float mySpanX;
  float mySpanY;
  KC_GrowingArray<KC_Vector3f> myNormals;
  // Vertex v's frame for direction i at v * direction count + i.
  KC_GrowingArray<VertexFrame> myVertFrames;
  // Entry i for direction i (entry 0, the top-down one, is unused).
  KC_GrowingArray<SideProjection> mySideProjections;
  float myHeightScale;
  float myHorizontalScale;
  KC_GrowingArray<SplattingDirection> mySplattingDirections;
};
