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

// Heights are little-endian 16-bit samples, whatever the host.
unsigned HeightAt(const unsigned char* someBytes, int anIndex)
{
  return unsigned(someBytes[2 * anIndex]) | (unsigned(someBytes[2 * anIndex + 1]) << 8);
}

// The side projection of one direction: s along R, t along V (Build step 2).
struct SideProjection
{
  KC_Vector3f myR;
  KC_Vector3f myV;
};

SideProjection MakeSideProjection(const SplattingDirection& aDirection)
{
  KC_Vector3f locD;
  KR_MathUtil::GetDirectionFromAngles(locD, float(aDirection.myHeading), float(aDirection.myPitch));
  const float locCos = std::cos(locQuarterTurn);
  const float locSin = std::sin(locQuarterTurn);
  SideProjection locProjection;
  locProjection.myR.Set(locD.x * locCos + locD.z * locSin, locD.y, locD.z * locCos - locD.x * locSin);
  KC_Vector3f locRh(locProjection.myR.x, 0.0f, locProjection.myR.z);
  locRh.NormalizeSafe();
  locProjection.myV = locD.Cross(locRh);
  return locProjection;
}
}

HeightmapMesh::HeightmapMesh(float aHorizontalScale, float aHeightScale)
  : myHeightFile(nullptr), myHeightData(nullptr), myWidth(0), myHeight(0), myHeightScale(aHeightScale),
    myHorizontalScale(aHorizontalScale)
{
}

HeightmapMesh::~HeightmapMesh()
{
  Clear();
}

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
  // The vertex and triangle arrays are sized by Build, once the image's size
  // is known, so that building never reallocates.
  return mySplattingDirections.Init(2, 2, false);
}

bool HeightmapMesh::Build(KC_Image* aHeightImage, const KC_GrowingArray<SplattingDirection>& someDirections)
{
  KC_ASSERT_TEXT(!myHeightFile, "!myHeightFile");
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
  for (const SplattingDirection& locDirection : someDirections)
    if (mySplattingDirections.Find(locDirection) < 0)
      mySplattingDirections.Add(locDirection);
  myHeightFile = aHeightImage;
  myHeightData = reinterpret_cast<const unsigned short*>(aHeightImage->GetData());
  myWidth = int(aHeightImage->GetWidth());
  myHeight = int(aHeightImage->GetHeight());
  return GenerateMesh();
}

bool HeightmapMesh::AllocateArrays()
{
  const long long locVertCount = (long long)myWidth * myHeight;
  const long long locTriCount = 2LL * (myWidth - 1) * (myHeight - 1);
  const long long locFrameCount = locVertCount * mySplattingDirections.Count();
  if (locFrameCount > 0x7FFFFFFF || locTriCount > 0x7FFFFFFF)
  {
    KC_ERROR("HeightmapMesh::GenerateMesh: a %d x %d mesh with %d directions is too large", myWidth, myHeight,
             mySplattingDirections.Count());
    return false;
  }
  if (!myVerts.Init(int(locVertCount), 513, false) || !myTris.Init(int(locTriCount), 513, false) ||
      !myVertFrames.Init(int(locFrameCount), 513, false))
  {
    KC_ERROR("HeightmapMesh::GenerateMesh: out of memory for a %d x %d mesh", myWidth, myHeight);
    return false;
  }
  myVerts.SetCount(int(locVertCount));
  myTris.SetCount(int(locTriCount));
  myVertFrames.SetCount(int(locFrameCount));
  return true;
}

bool HeightmapMesh::GenerateMesh()
{
  KC_ASSERT_TEXT(mySplattingDirections.Count() >= 1, "mySplattingDirections.Count() >= 1");
  if (mySplattingDirections.Count() < 1)
    return false;
  if (!AllocateArrays())
    return false;
  BuildVertices();
  BuildTriangles();
  BuildVertexNormals();
  return BuildVertexFrames();
}

void HeightmapMesh::BuildVertices()
{
  const int locDirections = mySplattingDirections.Count();
  const unsigned char* locBytes = myHeightFile->GetData();
  HeightmapMeshVertex* locVerts = myVerts.GetBuffer();
  SplatDirectionFrame* locFrames = myVertFrames.GetBuffer();
  KC_GrowingArray<SideProjection> locSides(locDirections, 2, false);
  locSides.SetCount(locDirections);
  for (int i = 1; i < locDirections; ++i)
    locSides[i] = MakeSideProjection(mySplattingDirections[i]);
  const float locSpanX = myWidth > 1 ? float(myWidth - 1) : 1.0f;
  const float locSpanY = myHeight > 1 ? float(myHeight - 1) : 1.0f;
  for (int y = 0; y < myHeight; ++y)
  {
    for (int x = 0; x < myWidth; ++x)
    {
      const int locIndex = x + y * myWidth;
      HeightmapMeshVertex& locVert = locVerts[locIndex];
      locVert.myPosition.Set(float(x) * myHorizontalScale, float(HeightAt(locBytes, locIndex)) * myHeightScale,
                             float(y) * myHorizontalScale);
      locVert.myNormal.Set(0.0f, 0.0f, 0.0f);
      SplatDirectionFrame* locVertFrames = locFrames + locIndex * locDirections;
      locVertFrames[0].myTexCoord = KC_Vector2f(float(x) / locSpanX, float(y) / locSpanY);
      for (int i = 1; i < locDirections; ++i)
      {
        const SideProjection& locSide = locSides[i];
        const float locS = locSide.myR.Dot(locVert.myPosition) / (myHorizontalScale * locSpanX);
        const float locT = locSide.myV.Dot(locVert.myPosition) * locSideTexelScale;
        locVertFrames[i].myTexCoord = KC_Vector2f(locS, locT);
      }
    }
  }
}

void HeightmapMesh::BuildTriangles()
{
  HeightmapMeshTriangle* locTris = myTris.GetBuffer();
  const HeightmapMeshVertex* locVerts = myVerts.GetBuffer();
  int locIndex = 0;
  for (int y = 0; y + 1 < myHeight; ++y)
  {
    for (int x = 0; x + 1 < myWidth; ++x)
    {
      const int locCorner = x + y * myWidth;
      const int locA[3] = {locCorner, locCorner + myWidth, locCorner + myWidth + 1};
      const int locB[3] = {locCorner, locCorner + myWidth + 1, locCorner + 1};
      for (const int* locSource : {locA, locB})
      {
        HeightmapMeshTriangle& locTri = locTris[locIndex++];
        for (int k = 0; k < 3; ++k)
          locTri.myVertIndices[k] = locSource[k];
        locTri.myNormal = TriangleNormal(locVerts[locSource[0]].myPosition, locVerts[locSource[1]].myPosition,
                                         locVerts[locSource[2]].myPosition);
      }
    }
  }
}

int HeightmapMesh::GetAdjacentTriangles(int aVertex, int someTris[6]) const
{
  // Vertex (x, y) is corner 2 of both triangles of quad (x-1, y-1), corner 1
  // of triangle A of quad (x, y-1), corner 2 of triangle B of quad (x-1, y)
  // and corner 0 of both of quad (x, y): ascending triangle order.
  const int x = aVertex % myWidth;
  const int y = aVertex / myWidth;
  const int locQuadsPerRow = myWidth - 1;
  int locCount = 0;
  if (x > 0 && y > 0)
  {
    someTris[locCount++] = 2 * ((y - 1) * locQuadsPerRow + x - 1);
    someTris[locCount++] = 2 * ((y - 1) * locQuadsPerRow + x - 1) + 1;
  }
  if (x < myWidth - 1 && y > 0)
    someTris[locCount++] = 2 * ((y - 1) * locQuadsPerRow + x);
  if (x > 0 && y < myHeight - 1)
    someTris[locCount++] = 2 * (y * locQuadsPerRow + x - 1) + 1;
  if (x < myWidth - 1 && y < myHeight - 1)
  {
    someTris[locCount++] = 2 * (y * locQuadsPerRow + x);
    someTris[locCount++] = 2 * (y * locQuadsPerRow + x) + 1;
  }
  return locCount;
}

void HeightmapMesh::BuildVertexNormals()
{
  HeightmapMeshVertex* locVerts = myVerts.GetBuffer();
  const HeightmapMeshTriangle* locTris = myTris.GetBuffer();
  for (int v = 0; v < myVerts.Count(); ++v)
  {
    int locAdjacent[6];
    const int locCount = GetAdjacentTriangles(v, locAdjacent);
    KC_Vector3f locSum(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < locCount; ++k)
      locSum += locTris[locAdjacent[k]].myNormal;
    // A vertex of no triangle (a one-row image) keeps the upward normal.
    locVerts[v].myNormal = locSum.Length2() > 0.0f ? locSum.Normalize() : KC_Vector3f(0.0f, 1.0f, 0.0f);
  }
}

bool HeightmapMesh::BuildVertexFrames()
{
  // One direction at a time: the triangles' frames of that direction, then
  // every vertex's sum of them.
  const int locTriCount = myTris.Count();
  const int locDirections = mySplattingDirections.Count();
  KC_GrowingArray<SplatDirectionFrame> locTriFrames;
  if (locTriCount > 0 && !locTriFrames.Init(locTriCount, 513, false))
  {
    KC_ERROR("HeightmapMesh::GenerateMesh: out of memory for the triangle frames of a %d x %d mesh", myWidth,
             myHeight);
    return false;
  }
  locTriFrames.SetCount(locTriCount);
  const HeightmapMeshTriangle* locTris = myTris.GetBuffer();
  const HeightmapMeshVertex* locVerts = myVerts.GetBuffer();
  for (int i = 0; i < locDirections; ++i)
  {
    for (int t = 0; t < locTriCount; ++t)
    {
      const int* locIndices = locTris[t].myVertIndices;
      const KC_Vector2f& locC0 = GetVertFrame(locIndices[0], i).myTexCoord;
      const KC_Vector2f& locC1 = GetVertFrame(locIndices[1], i).myTexCoord;
      const KC_Vector2f& locC2 = GetVertFrame(locIndices[2], i).myTexCoord;
      TangentFrame(locVerts[locIndices[0]].myPosition, locVerts[locIndices[1]].myPosition,
                   locVerts[locIndices[2]].myPosition, locC0.x, locC0.y, locC1.x, locC1.y, locC2.x, locC2.y,
                   locTriFrames[t].myTangent, locTriFrames[t].myBitangent);
    }
    for (int v = 0; v < myVerts.Count(); ++v)
      AccumulateVertexFrame(v, i, locTriFrames.GetBuffer());
  }
  return true;
}

void HeightmapMesh::AccumulateVertexFrame(int aVertex, int aDirection, const SplatDirectionFrame* someTriFrames)
{
  int locAdjacent[6];
  const int locCount = GetAdjacentTriangles(aVertex, locAdjacent);
  KC_Vector3f locT(0.0f, 0.0f, 0.0f);
  KC_Vector3f locB(0.0f, 0.0f, 0.0f);
  for (int k = 0; k < locCount; ++k)
  {
    // Triangles that turn against what is summed so far are left out.
    const SplatDirectionFrame& locTri = someTriFrames[locAdjacent[k]];
    if (locT.Dot(locTri.myTangent) >= -0.2f)
      locT += locTri.myTangent;
    if (locB.Dot(locTri.myBitangent) >= -0.2f)
      locB += locTri.myBitangent;
  }
  const KC_Vector3f& locN = myVerts.GetBuffer()[aVertex].myNormal;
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
  SplatDirectionFrame& locFrame = myVertFrames.GetBuffer()[aVertex * mySplattingDirections.Count() + aDirection];
  locFrame.myTangent = locT.NormalizeSafe();
  locFrame.myBitangent = locB.NormalizeSafe();
}

int HeightmapMesh::GetSplattingDirectionIndex(int aHeading, int aPitch) const
{
  const SplattingDirection locWanted = {aHeading, aPitch};
  const int locIndex = mySplattingDirections.Find(locWanted);
  return locIndex < 0 ? 0 : locIndex;
}

void HeightmapMesh::GetSample(HeightmapMeshSample& aResultSample, float u, float v) const
{
  const float locU = u >= 1.0f ? locLastFraction : u;
  const float locV = v >= 1.0f ? locLastFraction : v;
  aResultSample.u = locU;
  aResultSample.v = locV;
  const int x = int(locU * float(myWidth - 1));
  const int y = int(locV * float(myHeight - 1));
  const int locQuad = x + (myWidth - 1) * y;
  aResultSample.myTriangleIndices[0] = 2 * locQuad;
  aResultSample.myTriangleIndices[1] = 2 * locQuad + 1;
  KC_ASSERT_TEXT(aResultSample.myTriangleIndices[0] < myTris.Count(),
                 "aResultSample.myTriangleIndices[0] < myTris.Count()");
  KC_ASSERT_TEXT(aResultSample.myTriangleIndices[1] < myTris.Count(),
                 "aResultSample.myTriangleIndices[1] < myTris.Count()");
  const HeightmapMeshVertex* locVerts = myVerts.GetBuffer();
  const int locC0 = x + y * myWidth;
  const int locCorners[4] = {locC0, locC0 + myWidth, locC0 + myWidth + 1, locC0 + 1};
  for (int k = 0; k < 4; ++k)
    aResultSample.myCornerVertIndices[k] = locCorners[k];
  const float locHeightSum = 2.0f * locVerts[locCorners[0]].myPosition.y + locVerts[locCorners[1]].myPosition.y +
                             2.0f * locVerts[locCorners[2]].myPosition.y + locVerts[locCorners[3]].myPosition.y;
  aResultSample.myPosition.Set(myHorizontalScale * float(myWidth - 1) * locU, locHeightSum * 0.16666667f,
                               myHorizontalScale * float(myHeight - 1) * locV);
  float locSum = 0.0f;
  for (int k = 0; k < 4; ++k)
  {
    const KC_Vector3f& locOpposite = locVerts[locCorners[(k + 2) & 3]].myPosition;
    const float locWeight = std::fabs(aResultSample.myPosition.x - locOpposite.x) *
                            std::fabs(aResultSample.myPosition.z - locOpposite.z) /
                            (myHorizontalScale * myHorizontalScale);
    aResultSample.myCornerWeights[k] = locWeight;
    locSum += locWeight;
  }
  if (locSum > 0.0f)
    for (float& locWeight : aResultSample.myCornerWeights)
      locWeight /= locSum;
}

void HeightmapMesh::GetTexCoord(KC_Vector2f& aResult, const HeightmapMeshSample& aSample, int aDirectionIndex) const
{
  aResult = KC_Vector2f(0.0f, 0.0f);
  for (int k = 0; k < 4; ++k)
    aResult += GetVertFrame(aSample.myCornerVertIndices[k], aDirectionIndex).myTexCoord * aSample.myCornerWeights[k];
}

void HeightmapMesh::GetTangentFrame(KC_Matrix33& aResult, const HeightmapMeshSample& aSample,
                                    int aDirectionIndex) const
{
  KC_Vector3f locT(0.0f, 0.0f, 0.0f);
  KC_Vector3f locB(0.0f, 0.0f, 0.0f);
  KC_Vector3f locN(0.0f, 0.0f, 0.0f);
  const HeightmapMeshVertex* locVerts = myVerts.GetBuffer();
  for (int k = 0; k < 4; ++k)
  {
    const int locVertex = aSample.myCornerVertIndices[k];
    const float locWeight = aSample.myCornerWeights[k];
    const SplatDirectionFrame& locFrame = GetVertFrame(locVertex, aDirectionIndex);
    locT += locFrame.myTangent * locWeight;
    locB += locFrame.myBitangent * locWeight;
    locN += locVerts[locVertex].myNormal * locWeight;
  }
  if (locT.Length() < 0.01f)
    locT = locN.Cross(locB);
  if (locB.Length() < 0.01f)
    locB = locT.Cross(locN);
  aResult.myXAxis = locT.NormalizeSafe();
  aResult.myYAxis = locB.NormalizeSafe();
  aResult.myZAxis = locN.NormalizeSafe();
}

void HeightmapMesh::Clear()
{
  myVerts.Realloc(0);
  myTris.Realloc(0);
  myVertFrames.Realloc(0);
  mySplattingDirections.Realloc(0);
  delete myHeightFile;
  myHeightFile = nullptr;
  myHeightData = nullptr;
  myWidth = 0;
  myHeight = 0;
}

size_t HeightmapMesh::GetMemoryUsage() const
{
  size_t locBytes = sizeof(*this);
  locBytes += size_t(myVerts.GetCapacity()) * sizeof(HeightmapMeshVertex);
  locBytes += size_t(myTris.GetCapacity()) * sizeof(HeightmapMeshTriangle);
  locBytes += size_t(myVertFrames.GetCapacity()) * sizeof(SplatDirectionFrame);
  locBytes += size_t(mySplattingDirections.GetCapacity()) * sizeof(SplattingDirection);
  if (myHeightFile)
    locBytes += size_t(myHeightFile->GetDataSize());
  return locBytes;
}
