/*
 * Turns a 16-bit height image into a grid mesh of two triangles per quad and answers interpolated
 * samples of it. Build takes over the image and runs GenerateMesh, which keeps one normal per
 * vertex and one tangent and bitangent per vertex and splatting direction; texture coordinates are
 * worked out again on demand. Projections must exist before texture coordinates, and normals
 * before vertex frames. For queries, GetSample comes first, and its result is handed to
 * GetTexCoord and GetTangentFrame, which rely on the same corner order.
 */
#include "heightmapmesh.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kr_math.h"
#include "shadingmath.h"

#include <cmath>
#include <cstdio>

namespace
{
// The single-precision values the projections have always used: -pi / 2, a
// little more than 1 / 1024 (bits 0x3A800080), and the largest u or v below 1
// (bits 0x3F7FFF58).
const float locQuarterTurn = -1.5707964f;
const float locSideTexelScale = 0.0009765774f;
const float locLastFraction = 0.99999f;
}

namespace
{
  // The length as KC_Vector3f::Length and Normalize take it, before rounding.
  inline double locLength(const KC_Vector3f& v)
  {
    return std::sqrt((double)v.x * v.x + (double)v.y * v.y + (double)v.z * v.z);
  }

  // v times a reciprocal length, rounded as KC_Vector3f::Normalize rounds.
  inline KC_Vector3f locScaled(const KC_Vector3f& v, double anInverse)
  {
    return KC_Vector3f((float)(v.x * anInverse), (float)(v.y * anInverse), (float)(v.z * anInverse));
  }
}

// What only building needs: every vertex's position and one direction's
// texture coordinates at a time, and the normals and frames of two rows of
// quads (the rows above and below the row of vertices being summed).
class HeightmapMesh::BuildScratch
{
public:
  bool Init(int aVertCount, int aQuadsPerRow)
  {
    // Counting at least one quad keeps the arrays from being sized zero for a one-column image.
    // Five columns make 4 quads, so 8 triangles per row and 16 entries for the two rows.
    const int locRowTris = 2 * (aQuadsPerRow > 0 ? aQuadsPerRow : 1);
    if (!myPositions.Init(aVertCount, 513, false) || !myTexCoords.Init(aVertCount, 513, false) ||
        !myTriNormals.Init(2 * locRowTris, 513, false) || !myTriFrames.Init(2 * locRowTris, 513, false))
      return false;
    myRowTris = locRowTris;
    myPositions.SetCount(aVertCount);
    myTexCoords.SetCount(aVertCount);
    myTriNormals.SetCount(2 * locRowTris);
    myTriFrames.SetCount(2 * locRowTris);
    return true;
  }
  // Quad row y's two triangles of quad x at 2x and 2x + 1.
  KC_Vector3f* NormalRow(int y) { return myTriNormals.GetBuffer() + (y & 1) * myRowTris; }
  // The lowest bit of y picks one of two halves, so filling row y overwrites row y - 2 and leaves
  // row y - 1 intact. Only those two rows may be read at a time, here and in NormalRow.
  VertexFrame* FrameRow(int y) { return myTriFrames.GetBuffer() + (y & 1) * myRowTris; }

  KC_GrowingArray<KC_Vector3f> myPositions;
  KC_GrowingArray<KC_Vector2f> myTexCoords;
  KC_GrowingArray<KC_Vector3f> myTriNormals;
  KC_GrowingArray<VertexFrame> myTriFrames;
  int myRowTris = 0;
};

HeightmapMesh::HeightmapMesh(float aHorizontalScale, float aHeightScale)
  : myHeightFile(nullptr), myHeightBytes(nullptr), myWidth(0), myHeight(0), mySpanX(1.0f), mySpanY(1.0f),
    myHeightScale(aHeightScale), myHorizontalScale(aHorizontalScale)
{
}

HeightmapMesh::~HeightmapMesh()
{
  Clear();
}

// The caller owns the result, which is empty until Build; null when Init fails.
HeightmapMesh* HeightmapMesh::Create(float aHorizontalScale, float aHeightScale)
{
  HeightmapMesh* locMesh = new HeightmapMesh(aHorizontalScale, aHeightScale);
  if (!locMesh->Init())
  {
    delete locMesh;
    return nullptr;
  }
  return locMesh;
}

bool HeightmapMesh::Init()
{
  // The per-vertex arrays are sized by Build, once the image's size is
  // known, so that building never reallocates.
  return mySplattingDirections.Init(2, 2, false) && mySideProjections.Init(2, 2, false);
}

// The mesh owns aHeightImage from this call on, even on failure: a refused image is deleted here,
// and one already taken over is left to Clear, which the destructor also calls. The caller must
// not use or delete it afterwards.
bool HeightmapMesh::Build(KC_Image* aHeightImage, const KC_GrowingArray<SplattingDirection>& someDirections)
{
  KC_ASSERT_TEXT(!myHeightFile, "!myHeightFile");
  // A mesh that holds an image takes another only after Clear.
  if (myHeightFile)
  {
    delete aHeightImage;
    return false;
  }
  if (!aHeightImage)
  {
    KC_ERROR("HeightmapMesh::Build: Couldn't copy hm image");
    return false;
  }
  if (aHeightImage->GetBitDepth() != 16 || aHeightImage->GetWidth() == 0 || aHeightImage->GetHeight() == 0)
  {
    KC_ERROR("HeightmapMesh::Build: the height image is %u x %u at %u bits, not a 16-bit image",
             aHeightImage->GetWidth(), aHeightImage->GetHeight(), aHeightImage->GetBitDepth());
    delete aHeightImage;
    return false;
  }
  mySplattingDirections.RemoveAll();
  // Duplicates are dropped and the first occurrence keeps its place. The resulting index picks the
  // projection and the vertex frame, and index 0 gets the top-down projection whatever its angles.
  for (const SplattingDirection& locDirection : someDirections)
    if (mySplattingDirections.Find(locDirection) < 0)
      mySplattingDirections.Add(locDirection);
  myHeightFile = aHeightImage;
  myHeightBytes = aHeightImage->GetData();
  myWidth = int(aHeightImage->GetWidth());
  myHeight = int(aHeightImage->GetHeight());
  // A single column or row has a span of 0, so 1 is used to keep the texture coordinate divisions
  // valid.
  mySpanX = myWidth > 1 ? float(myWidth - 1) : 1.0f;
  mySpanY = myHeight > 1 ? float(myHeight - 1) : 1.0f;
  return GenerateMesh();
}

bool HeightmapMesh::AllocateArrays()
{
  // The counts are taken in 64 bits because an int product could overflow before the test. For
  // example, 4096 x 4096 vertices with 128 directions need 2147483648 frames, one more than an int
  // holds, and are refused.
  const long long locVertCount = (long long)myWidth * myHeight;
  const long long locTriCount = 2LL * (myWidth - 1) * (myHeight - 1);
  const long long locFrameCount = locVertCount * mySplattingDirections.Count();
  if (locFrameCount > 0x7FFFFFFF || locTriCount > 0x7FFFFFFF)
  {
    KC_ERROR("HeightmapMesh::GenerateMesh: a %d x %d mesh with %d directions is too large", myWidth, myHeight,
             mySplattingDirections.Count());
    return false;
  }
  if (!myNormals.Init(int(locVertCount), 513, false) || !myVertFrames.Init(int(locFrameCount), 513, false))
  {
    KC_ERROR("HeightmapMesh::GenerateMesh: out of memory for a %d x %d mesh", myWidth, myHeight);
    return false;
  }
  myNormals.SetCount(int(locVertCount));
  myVertFrames.SetCount(int(locFrameCount));
  return true;
}

bool HeightmapMesh::GenerateMesh()
{
  KC_ASSERT_TEXT(mySplattingDirections.Count() >= 1, "mySplattingDirections.Count() >= 1");
  // At least one direction is required, as the direction count is the stride of myVertFrames and
  // index 0 is the fallback of GetSplattingDirectionIndex.
  if (mySplattingDirections.Count() < 1)
    return false;
  if (!AllocateArrays())
    return false;
  // Lives only for this call: positions, texture coordinates and triangle data are freed on
  // return, and only the per-vertex results stay.
  BuildScratch locScratch;
  if (!locScratch.Init(GetVertexCount(), myWidth - 1))
  {
    KC_ERROR("HeightmapMesh::GenerateMesh: out of memory for the triangle frames of a %d x %d mesh", myWidth,
             myHeight);
    // Also releases the image and the arrays already allocated, so the mesh is empty again.
    Clear();
    return false;
  }
  // Has to come before BuildVertexFrames, whose texture coordinates read these projections.
  BuildProjections();
  KC_Vector3f* locPositions = locScratch.myPositions.GetBuffer();
  for (int y = 0; y < myHeight; ++y)
    for (int x = 0; x < myWidth; ++x)
      locPositions[x + y * myWidth] = GetPosition(x, y);
  // Normals come before frames, since AccumulateVertexFrame falls back on a vertex's normal when a
  // tangent or bitangent sum is too short.
  BuildVertexNormals(locScratch);
  BuildVertexFrames(locScratch);
  return true;
}

void HeightmapMesh::BuildProjections()
{
  const int locDirections = mySplattingDirections.Count();
  mySideProjections.RemoveAll();
  mySideProjections.SetCount(locDirections);
  const float locCos = std::cos(locQuarterTurn);
  const float locSin = std::sin(locQuarterTurn);
  // Entry 0 is not filled, because GetVertTexCoord handles direction 0 without a projection.
  for (int i = 1; i < locDirections; ++i)
  {
    KC_Vector3f locD;
    KR_MathUtil::GetDirectionFromAngles(locD, float(mySplattingDirections[i].myHeading),
                                        float(mySplattingDirections[i].myPitch));
    SideProjection& locProjection = mySideProjections[i];
    // This is the direction turned a quarter about the vertical axis with its y kept. A direction
    // of (0, 0, 1) gives about (-1, 0, 0), and the cross product below then gives myV as (0, -1,
    // 0), so the second coordinate grows as the height falls.
    locProjection.myR.Set(locD.x * locCos + locD.z * locSin, locD.y, locD.z * locCos - locD.x * locSin);
    KC_Vector3f locRh(locProjection.myR.x, 0.0f, locProjection.myR.z);
    // A vertical direction leaves almost nothing in x and z to normalise, hence the safe form.
    locRh.NormalizeSafe();
    locProjection.myV = locD.Cross(locRh);
  }
}

KC_Vector2f HeightmapMesh::GetVertTexCoord(int x, int y, int aDirectionIndex) const
{
  // Direction 0 looks straight down: the grid itself is spread over 0 to 1 in both coordinates,
  // and height plays no part.
  if (aDirectionIndex == 0)
    return KC_Vector2f(float(x) / mySpanX, float(y) / mySpanY);
  const SideProjection& locSide = mySideProjections.GetBuffer()[aDirectionIndex];
  const KC_Vector3f locPosition = GetPosition(x, y);
  // The first coordinate is relative to the width of the mesh, while the second uses a fixed scale
  // whatever the mesh's size. Neither is limited to 0 to 1.
  const float locS = locSide.myR.Dot(locPosition) / (myHorizontalScale * mySpanX);
  const float locT = locSide.myV.Dot(locPosition) * locSideTexelScale;
  return KC_Vector2f(locS, locT);
}

HeightmapMeshVertex HeightmapMesh::GetVertex(int aVertex) const
{
  HeightmapMeshVertex locVertex;
  // Vertices are numbered row by row: with 5 columns, vertex 7 is column 2 of row 1.
  locVertex.myPosition = GetPosition(aVertex % myWidth, aVertex / myWidth);
  locVertex.myNormal = GetNormal(aVertex);
  return locVertex;
}

HeightmapMeshTriangle HeightmapMesh::GetTriangle(int aTriangle) const
{
  // Quad q owns triangles 2q and 2q + 1, both starting at its first corner. With 5 columns,
  // triangle 11 is in quad 5, at column 1 of row 1, so its first corner is vertex 6 and its
  // vertices are 6, 12 and 7. The mesh needs at least two columns. BuildNormalRow and
  // BuildFrameRow use the same corner order.
  const int locQuad = aTriangle / 2;
  const int locCorner = locQuad % (myWidth - 1) + (locQuad / (myWidth - 1)) * myWidth;
  HeightmapMeshTriangle locTri;
  locTri.myVertIndices[0] = locCorner;
  locTri.myVertIndices[1] = (aTriangle & 1) ? locCorner + myWidth + 1 : locCorner + myWidth;
  locTri.myVertIndices[2] = (aTriangle & 1) ? locCorner + 1 : locCorner + myWidth + 1;
  KC_Vector3f locCorners[3];
  for (int k = 0; k < 3; ++k)
    locCorners[k] = GetPosition(locTri.myVertIndices[k] % myWidth, locTri.myVertIndices[k] / myWidth);
  locTri.myNormal = TriangleNormal(locCorners[0], locCorners[1], locCorners[2]);
  return locTri;
}

SplatDirectionFrame HeightmapMesh::GetVertFrame(int aVertex, int aDirectionIndex) const
{
  // The frames of one vertex lie side by side, one per direction: with 3 directions, vertex 4 in
  // direction 2 is entry 14.
  const VertexFrame& locKept = myVertFrames.GetBuffer()[aVertex * mySplattingDirections.Count() + aDirectionIndex];
  SplatDirectionFrame locFrame;
  locFrame.myTexCoord = GetVertTexCoord(aVertex % myWidth, aVertex / myWidth, aDirectionIndex);
  locFrame.myTangent = locKept.myTangent;
  locFrame.myBitangent = locKept.myBitangent;
  return locFrame;
}

// Collects pointers to the one to six triangles around a vertex and returns their number: six
// inside the mesh, two at corner (0, 0), one at the far end of row 0. The row tests also keep the
// null rows above the first and below the last row from being touched. The order has to stay,
// because AccumulateVertexFrame's result depends on it.
template <class T>
int HeightmapMesh::GatherAdjacent(int x, int y, const T* aRowAbove, const T* aRowBelow, const T* someOut[6]) const
{
  // Vertex (x, y) is corner 2 of both triangles of quad (x-1, y-1), corner 1
  // of triangle A of quad (x, y-1), corner 2 of triangle B of quad (x-1, y)
  // and corner 0 of both of quad (x, y): ascending triangle order.
  int locCount = 0;
  if (x > 0 && y > 0)
  {
    someOut[locCount++] = &aRowAbove[2 * (x - 1)];
    someOut[locCount++] = &aRowAbove[2 * (x - 1) + 1];
  }
  if (x < myWidth - 1 && y > 0)
    someOut[locCount++] = &aRowAbove[2 * x];
  if (x > 0 && y < myHeight - 1)
    someOut[locCount++] = &aRowBelow[2 * (x - 1) + 1];
  if (x < myWidth - 1 && y < myHeight - 1)
  {
    someOut[locCount++] = &aRowBelow[2 * x];
    someOut[locCount++] = &aRowBelow[2 * x + 1];
  }
  return locCount;
}

// Needs a row of vertices below y, which BuildVertexNormals checks before calling.
void HeightmapMesh::BuildNormalRow(BuildScratch& aScratch, int y)
{
  const KC_Vector3f* locP = aScratch.myPositions.GetBuffer();
  KC_Vector3f* locRow = aScratch.NormalRow(y);
  for (int x = 0; x + 1 < myWidth; ++x)
  {
    const int c = x + y * myWidth;
    locRow[2 * x] = TriangleNormal(locP[c], locP[c + myWidth], locP[c + myWidth + 1]);
    locRow[2 * x + 1] = TriangleNormal(locP[c], locP[c + myWidth + 1], locP[c + 1]);
  }
}

void HeightmapMesh::BuildVertexNormals(BuildScratch& aScratch)
{
  KC_Vector3f* locNormals = myNormals.GetBuffer();
  for (int y = 0; y < myHeight; ++y)
  {
    // Row y's normals are made just before they are needed; those of row y - 1 are still held from
    // the previous pass.
    if (y + 1 < myHeight)
      BuildNormalRow(aScratch, y);
    const KC_Vector3f* locAbove = y > 0 ? aScratch.NormalRow(y - 1) : nullptr;
    const KC_Vector3f* locBelow = y + 1 < myHeight ? aScratch.NormalRow(y) : nullptr;
    for (int x = 0; x < myWidth; ++x)
    {
      const KC_Vector3f* locAdjacent[6];
      const int locCount = GatherAdjacent(x, y, locAbove, locBelow, locAdjacent);
      KC_Vector3f locSum(0.0f, 0.0f, 0.0f);
      for (int k = 0; k < locCount; ++k)
        locSum += *locAdjacent[k];
      // A vertex of no triangle (a one-row image) keeps the upward normal.
      locNormals[x + y * myWidth] = locSum.Length2() > 0.0f ? locSum.Normalize() : KC_Vector3f(0.0f, 1.0f, 0.0f);
    }
  }
}

void HeightmapMesh::BuildFrameRow(BuildScratch& aScratch, int y)
{
  const KC_Vector3f* locP = aScratch.myPositions.GetBuffer();
  const KC_Vector2f* locC = aScratch.myTexCoords.GetBuffer();
  VertexFrame* locRow = aScratch.FrameRow(y);
  for (int x = 0; x + 1 < myWidth; ++x)
  {
    const int c = x + y * myWidth;
    const int locA[3] = {c, c + myWidth, c + myWidth + 1};
    const int locB[3] = {c, c + myWidth + 1, c + 1};
    VertexFrame* locFrame = locRow + 2 * x;
    // Triangle A goes to entry 2x and B to 2x + 1, the layout GatherAdjacent expects.
    for (const int* k : {locA, locB})
    {
      TangentFrame(locP[k[0]], locP[k[1]], locP[k[2]], locC[k[0]].x, locC[k[0]].y, locC[k[1]].x, locC[k[1]].y,
                   locC[k[2]].x, locC[k[2]].y, locFrame->myTangent, locFrame->myBitangent);
      ++locFrame;
    }
  }
}

void HeightmapMesh::BuildVertexFrames(BuildScratch& aScratch)
{
  // One direction at a time: its texture coordinates, then row by row the
  // frames of the quads below and every vertex's sum of those around it.
  KC_Vector2f* locC = aScratch.myTexCoords.GetBuffer();
  for (int i = 0; i < mySplattingDirections.Count(); ++i)
  {
    // The whole direction is filled first, because a row of quads also reads the coordinates of
    // the vertex row below it.
    for (int y = 0; y < myHeight; ++y)
      for (int x = 0; x < myWidth; ++x)
        locC[x + y * myWidth] = GetVertTexCoord(x, y, i);
    for (int y = 0; y < myHeight; ++y)
    {
      if (y + 1 < myHeight)
        BuildFrameRow(aScratch, y);
      // The two frame rows are shared by all directions. Row 0 has no row above, so the last rows
      // of the previous direction are never read.
      const VertexFrame* locAbove = y > 0 ? aScratch.FrameRow(y - 1) : nullptr;
      const VertexFrame* locBelow = y + 1 < myHeight ? aScratch.FrameRow(y) : nullptr;
      for (int x = 0; x < myWidth; ++x)
      {
        const VertexFrame* locAdjacent[6];
        const int locCount = GatherAdjacent(x, y, locAbove, locBelow, locAdjacent);
        AccumulateVertexFrame(x + y * myWidth, i, locAdjacent, locCount);
      }
    }
  }
}

void HeightmapMesh::AccumulateVertexFrame(int aVertex, int aDirection, const VertexFrame* const* someTriFrames,
                                          int aCount)
{
  KC_Vector3f locT(0.0f, 0.0f, 0.0f);
  KC_Vector3f locB(0.0f, 0.0f, 0.0f);
  for (int k = 0; k < aCount; ++k)
  {
    // Triangles that turn against what is summed so far are left out.
    const VertexFrame& locTri = *someTriFrames[k];
    // The first triangle meets a zero sum, whose dot product of 0 passes. The sum is not
    // normalised: after (2, 0, 0), a tangent of (-1, 0, 0) gives -2 and is skipped. Tangent and
    // bitangent are tested apart, so a triangle may add just one of them.
    if (locT.Dot(locTri.myTangent) >= -0.2f)
      locT += locTri.myTangent;
    if (locB.Dot(locTri.myBitangent) >= -0.2f)
      locB += locTri.myBitangent;
  }
  VertexFrame& locFrame = myVertFrames.GetBuffer()[aVertex * mySplattingDirections.Count() + aDirection];
  // Most vertices keep both sums: each length is then taken once and serves
  // both the test and the normalisation, in the same double precision.
  const double locLengthT = locLength(locT), locLengthB = locLength(locB);
  // The negated comparisons let NaN through, but the Length2 tests then fail for it and lead to
  // the slower path below.
  if (!((float)locLengthT < 0.01f) && !((float)locLengthB < 0.01f) && locT.Length2() > 0.0f && locB.Length2() > 0.0f)
  {
    locFrame.myTangent = locScaled(locT, 1.0 / locLengthT);
    locFrame.myBitangent = locScaled(locB, 1.0 / locLengthB);
    return;
  }
  const KC_Vector3f& locN = GetNormal(aVertex);
  // The tangent is settled before the bitangent, so that when both sums are too short the tangent
  // becomes (1, 0, 0) and the bitangent can then be derived from it and the normal.
  if (locT.Length() < 0.01f)
  {
    if (locB.Length() > 0.01f)
      locT = locN.Cross(locB.Normalize());
    else
      locT.Set(1.0f, 0.0f, 0.0f);
  }
  if (locB.Length() < 0.01f)
  {
    if (locT.Length() > 0.01f)
      locB = locN.Cross(locT.Normalize());
    else
      locB.Set(0.0f, 0.0f, 1.0f);
  }
  locFrame.myTangent = locT.NormalizeSafe();
  locFrame.myBitangent = locB.NormalizeSafe();
}

// A pair that is not in the list gives 0, the top-down direction, so the caller cannot tell it
// from a real match.
int HeightmapMesh::GetSplattingDirectionIndex(int aHeading, int aPitch) const
{
  const SplattingDirection locWanted = {aHeading, aPitch};
  const int locIndex = mySplattingDirections.Find(locWanted);
  return locIndex < 0 ? 0 : locIndex;
}

void HeightmapMesh::GetSample(HeightmapMeshSample& aResultSample, float u, float v) const
{
  // Pulling 1 back to just below it keeps the sample in the last quad: with 5 columns, int(0.99999
  // * 4) is 3, while 1 would give column 4, which starts no quad. Values below 0 are not clamped,
  // so callers must pass 0 or more.
  const float locU = u >= 1.0f ? locLastFraction : u;
  const float locV = v >= 1.0f ? locLastFraction : v;
  aResultSample.u = locU;
  aResultSample.v = locV;
  const int x = int(locU * float(myWidth - 1));
  const int y = int(locV * float(myHeight - 1));
  const int locQuad = x + (myWidth - 1) * y;
  aResultSample.myColumn = x;
  aResultSample.myRow = y;
  aResultSample.myTriangleIndices[0] = 2 * locQuad;
  aResultSample.myTriangleIndices[1] = 2 * locQuad + 1;
  KC_ASSERT_TEXT(aResultSample.myTriangleIndices[1] < GetTriangleCount(),
                 "aResultSample.myTriangleIndices[1] < GetTriangleCount()");
  const int locC0 = x + y * myWidth;
  // The corners go round the quad: (x, y), (x, y + 1), (x + 1, y + 1), (x + 1, y). The weights
  // below and GetTexCoord depend on this order.
  const int locCorners[4] = {locC0, locC0 + myWidth, locC0 + myWidth + 1, locC0 + 1};
  const KC_Vector3f locPositions[4] = {GetPosition(x, y), GetPosition(x, y + 1), GetPosition(x + 1, y + 1),
                                       GetPosition(x + 1, y)};
  for (int k = 0; k < 4; ++k)
    aResultSample.myCornerVertIndices[k] = locCorners[k];
  // Corners 0 and 2 belong to both triangles and so count twice, which makes the result the mean
  // of the two triangles' average heights. Corner heights of 0, 6, 12 and 6 give 36 / 6 = 6. The
  // height is the same across the whole quad; only x and z follow u and v.
  const float locHeightSum = 2.0f * locPositions[0].y + locPositions[1].y + 2.0f * locPositions[2].y +
                             locPositions[3].y;
  aResultSample.myPosition.Set(myHorizontalScale * float(myWidth - 1) * locU, locHeightSum * 0.16666667f,
                               myHorizontalScale * float(myHeight - 1) * locV);
  float locSum = 0.0f;
  for (int k = 0; k < 4; ++k)
  {
    // Two steps round the quad is the diagonal corner, and a corner's weight is the area between
    // the sample and that diagonal corner, in quads. A sample a quarter of the way along x and z
    // gives 0.5625, 0.1875, 0.0625 and 0.1875.
    const KC_Vector3f& locOpposite = locPositions[(k + 2) & 3];
    const float locWeight = std::fabs(aResultSample.myPosition.x - locOpposite.x) *
                            std::fabs(aResultSample.myPosition.z - locOpposite.z) /
                            (myHorizontalScale * myHorizontalScale);
    aResultSample.myCornerWeights[k] = locWeight;
    locSum += locWeight;
  }
  // The four areas add up to about 1; dividing by their sum takes out the rounding error.
  if (locSum > 0.0f)
    for (float& locWeight : aResultSample.myCornerWeights)
      locWeight /= locSum;
}

void HeightmapMesh::GetTexCoord(KC_Vector2f& aResult, const HeightmapMeshSample& aSample, int aDirectionIndex) const
{
  // Takes the corners from the sample's column and row, so the sample must come from GetSample on
  // this same mesh.
  const int x = aSample.myColumn;
  const int y = aSample.myRow;
  const KC_Vector2f locCoords[4] = {GetVertTexCoord(x, y, aDirectionIndex), GetVertTexCoord(x, y + 1, aDirectionIndex),
                                    GetVertTexCoord(x + 1, y + 1, aDirectionIndex),
                                    GetVertTexCoord(x + 1, y, aDirectionIndex)};
  aResult = KC_Vector2f(0.0f, 0.0f);
  for (int k = 0; k < 4; ++k)
    aResult += locCoords[k] * aSample.myCornerWeights[k];
}

void HeightmapMesh::GetTangentFrame(KC_Matrix33& aResult, const HeightmapMeshSample& aSample,
                                    int aDirectionIndex) const
{
  KC_Vector3f locT(0.0f, 0.0f, 0.0f);
  KC_Vector3f locB(0.0f, 0.0f, 0.0f);
  KC_Vector3f locN(0.0f, 0.0f, 0.0f);
  const int locDirections = mySplattingDirections.Count();
  for (int k = 0; k < 4; ++k)
  {
    const int locVertex = aSample.myCornerVertIndices[k];
    const float locWeight = aSample.myCornerWeights[k];
    // Same layout as in GetVertFrame, so aDirectionIndex must be below the number of directions
    // kept by Build.
    const VertexFrame& locFrame = myVertFrames.GetBuffer()[locVertex * locDirections + aDirectionIndex];
    locT += locFrame.myTangent * locWeight;
    locB += locFrame.myBitangent * locWeight;
    locN += GetNormal(locVertex) * locWeight;
  }
  // Corner tangents that point against each other can cancel out, and the tangent is then rebuilt
  // from the other two sums. The bitangent is tested afterwards and so uses the repaired tangent.
  if (locT.Length() < 0.01f)
    locT = locN.Cross(locB);
  if (locB.Length() < 0.01f)
    locB = locT.Cross(locN);
  // Each axis is normalised on its own; the three are not made perpendicular to one another.
  aResult.myXAxis = locT.NormalizeSafe();
  aResult.myYAxis = locB.NormalizeSafe();
  aResult.myZAxis = locN.NormalizeSafe();
}

// Leaves a mesh that Build accepts again, since Build only looks at myHeightFile.
void HeightmapMesh::Clear()
{
  myNormals.Realloc(0);
  myVertFrames.Realloc(0);
  mySideProjections.RemoveAll();
  mySplattingDirections.RemoveAll();
  delete myHeightFile;
  myHeightFile = nullptr;
  // This pointed into the image just deleted, so it has to go with it.
  myHeightBytes = nullptr;
  myWidth = 0;
  myHeight = 0;
}

size_t HeightmapMesh::GetMemoryUsage() const
{
  // Counts the capacity of the arrays rather than the elements in use, plus the image's data.
  size_t locBytes = sizeof(*this);
  locBytes += size_t(myNormals.GetCapacity()) * sizeof(KC_Vector3f);
  locBytes += size_t(myVertFrames.GetCapacity()) * sizeof(VertexFrame);
  locBytes += size_t(mySideProjections.GetCapacity()) * sizeof(SideProjection);
  locBytes += size_t(mySplattingDirections.GetCapacity()) * sizeof(SplattingDirection);
  if (myHeightFile)
    locBytes += size_t(myHeightFile->GetDataSize());
  return locBytes;
}
