/*
 * Draws an 8-bit mask of the map on the processor by asking, for each pixel of a region, what lies
 * at its world point. Objects and trees are first filed by position into a grid of cells, so that
 * a pixel is tested against those nearby. CreateMaskImage then runs the tree, prop and water
 * passes over one shared image, and GenerateMask mirrors and saves the result. The last part turns
 * a LightWave file into a one-mesh template, shared by name, for objects that stand in for others.
 */
#include "za3d_maskrenderer.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_polygontriangulator.h"
#include "kc_stringutils.h"
#include "kf_lwoobject.h"
#include "kr_mainobject.h"
#include "kr_math.h"
#include "kr_mesh.h"
#include "kr_vertex.h"
#include "kr_surface.h"
#include "kr_templateobject.h"
#include "kr_vertexshader.h"
#include "syco_map.h"
#include "za3d_speedtreewrapper.h"

#include <cmath>
#include <cstring>

void (*ZA3D_MaskRenderer::ourProgressCallback)() = nullptr;

namespace
{
  // Objects this large are tested from every pixel, not only from the
  // cells around their position.
  constexpr float locBigObjectRadius = 200.0f;
  // The rays start this high and run down to height 0.
  constexpr float locRayHeight = 300.0f;
  // Trees are looked up in the cells of nine probe points this far apart.
  constexpr float locTreeProbeStep = 25.0f;
}

ZA3D_MaskRenderer::Cell::Cell() : myObjects(64, 32), myTrees(64, 64), myNeighbours(8, 8) {}

ZA3D_MaskRenderer::ZA3D_MaskRenderer()
  : myTreeRadiusScale(1.0f), myValueMode(VALUE_FULL), myMultiplyFlag(false), myBoneRadius(-1.0f), myFillValue(0),
    myGridWidth(513), myGridHeight(513), myWorldSizeX(1536.0f), myWorldSizeZ(1536.0f), myNumCellsX(32),
    myNumCellsZ(32), myCellsPerUnitX(32.0f / 1536.0f), myCellsPerUnitZ(32.0f / 1536.0f), myCells(nullptr),
    myOwnedObjects(2, 16)
{
  myCells = new Cell[size_t(myNumCellsX) * size_t(myNumCellsZ)];
  for (int z = 0; z < myNumCellsZ; ++z)
    for (int x = 0; x < myNumCellsX; ++x)
    {
      Cell& locCell = myCells[x + z * myNumCellsX];
      // A corner cell gets 4 neighbours, an edge cell 6 and an inner one 9. The pointers lead into
      // myCells itself, so that array must stay in place for the renderer's lifetime.
      for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz)
        {
          const int cx = x + dx, cz = z + dz;
          if (cx >= 0 && cx < myNumCellsX && cz >= 0 && cz < myNumCellsZ)
            locCell.myNeighbours.Add(&myCells[cx + cz * myNumCellsX]);
        }
    }
}

ZA3D_MaskRenderer::~ZA3D_MaskRenderer()
{
  myOwnedObjects.DeleteAll();
  delete[] myCells;
}

// Uses x and z only. Cells are 1536 / 32 = 48 units wide, so x = 100 falls in column 2. Positions
// off the map are clamped to the border cells, so nothing added is dropped.
int ZA3D_MaskRenderer::GetCellIndex(const KC_Vector3f& aPosition) const
{
  int locColumn = aPosition.x <= 0.0f ? 0 : int(aPosition.x * myCellsPerUnitX);
  int locRow = aPosition.z <= 0.0f ? 0 : int(aPosition.z * myCellsPerUnitZ);
  if (locColumn > myNumCellsX - 1)
    locColumn = myNumCellsX - 1;
  if (locRow > myNumCellsZ - 1)
    locRow = myNumCellsZ - 1;
  return locColumn + locRow * myNumCellsX;
}

// Files the object under the position it has now; one moved afterwards stays in its old cell, so
// place it first. Null is ignored.
void ZA3D_MaskRenderer::AddMainObject(KR_MainObject* anObject)
{
  if (anObject)
    GetCell(anObject->GetPosition()).myObjects.Add(anObject);
}

void ZA3D_MaskRenderer::AddOwnedMainObject(KR_MainObject* anObject)
{
  if (!anObject)
    return;
  myOwnedObjects.Add(anObject);
  AddMainObject(anObject);
}

void ZA3D_MaskRenderer::AddTree(ZA3D_SpeedTreeObject* aTree)
{
  if (!aTree)
    return;
  KC_Vector3f locPosition;
  aTree->GetPosition(locPosition, false);
  GetCell(locPosition).myTrees.Add(aTree);
}

// ---- Generation -------------------------------------------------------------------------

struct ZA3D_MaskRenderer::Region
{
  int myWidth, myHeight;
  float myLeft, myRight, myTop, myBottom;  // fractions of the grid, inclusive
  float myUnitsX, myUnitsZ;                // world units per pixel

  // Works in fractions, so that a region in grid samples fits an image of another size. With 512
  // columns and a region from 0 to 256, the right end is 256 / 513 = 0.4990: column 255 (0.4980)
  // is in, column 256 (0.5) is out.
  bool Contains(int aColumn, int aRow) const
  {
    const float u = float(aColumn) / float(myWidth), v = float(aRow) / float(myHeight);
    return myLeft <= u && u <= myRight && myTop <= v && v <= myBottom;
  }
  // Samples the low corner of the pixel, not its centre: at 512 columns a pixel is 3 units wide,
  // so column 10 looks at x = 30 and the last column at 1533.
  KC_Vector3f Point(int aColumn, int aRow) const
  {
    return KC_Vector3f(float(aColumn) * myUnitsX, 0.0f, float(aRow) * myUnitsZ);
  }
};

KC_Image* ZA3D_MaskRenderer::CreateMaskImage(int aWidth, int aHeight, int anX, int aY, int aW, int anH,
                                             bool aNoPropsFlag, bool aNoTreesFlag, bool aNoWaterFlag,
                                             bool aNoMeshTestFlag)
{
  if (aWidth <= 0 || aHeight <= 0)
  {
    KC_ERROR("Cannot make a %d x %d props mask", aWidth, aHeight);
    return nullptr;
  }
  KC_Image* locImage = KC_Image::CreateImage(8, unsigned(aWidth), unsigned(aHeight));
  if (!locImage)
    return nullptr;
  // Pixels outside the region keep this value, as the passes skip them.
  locImage->Fill(myFillValue);
  Region r;
  r.myWidth = aWidth;
  r.myHeight = aHeight;
  r.myLeft = float(anX) / float(myGridWidth);
  r.myRight = float(anX + aW) / float(myGridWidth);
  r.myTop = float(aY) / float(myGridHeight);
  r.myBottom = float(aY + anH) / float(myGridHeight);
  r.myUnitsX = myWorldSizeX / float(aWidth);
  r.myUnitsZ = myWorldSizeZ / float(aHeight);
  // Trees must come first: their pass sets each pixel of the region back to the fill value and
  // would wipe out props or water drawn before it.
  if (!aNoTreesFlag)
    RenderTrees(*locImage, r);
  if (!aNoPropsFlag)
    RenderProps(*locImage, r, aNoMeshTestFlag);
  // RenderWater uses the map without testing for it, so this check has to stay in front.
  if (!aNoWaterFlag && SYCO_Map::GetInstance())
    RenderWater(*locImage, r);
  return locImage;
}

void ZA3D_MaskRenderer::RenderTrees(KC_Image& anImage, const Region& r)
{
  KC_GrowingArray<Cell*> locCandidates(10, 10);
  for (int locRow = 0; locRow < r.myHeight; ++locRow)
    for (int locColumn = 0; locColumn < r.myWidth; ++locColumn)
    {
      if (!r.Contains(locColumn, locRow))
        continue;
      uint8_t* locPixel = anImage.GetPixel(unsigned(locColumn), unsigned(locRow));
      *locPixel = myFillValue;
      // The running product starts at the fill value, so with a fill of 0 it stays 0. With 255 and
      // two trees of fade 0.5 in VALUE_MASK the pixel goes 255, 127, then 127 x 127 / 255 = 63.
      int locRunning = myFillValue;
      const KC_Vector3f p = r.Point(locColumn, locRow);
      // The pixel's own cell, then those of the nine probe points, each once.
      locCandidates.RemoveAll();
      // The own cell leads, so without multiplying its trees win over those around. The probes
      // reach every cell that a crown radius of up to 25 can come from: at x = 30 they fall on 5,
      // 30 and 55, columns 0, 0 and 1. A cell listed twice would multiply its trees in twice.
      locCandidates.Add(&GetCell(p));
      for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx)
          locCandidates.AddUnique(&GetCell(p + KC_Vector3f(dx * locTreeProbeStep, 0.0f, dz * locTreeProbeStep)));
      bool locDone = false;
      for (int c = 0; c < locCandidates.Count() && !locDone; ++c)
      {
        const KC_GrowingArray<ZA3D_SpeedTreeObject*>& locTrees = locCandidates[c]->myTrees;
        for (int t = 0; t < locTrees.Count() && !locDone; ++t)
        {
          ZA3D_SpeedTreeObject& locTree = *locTrees[t];
          KC_Vector3f locPosition;
          locTree.GetPosition(locPosition, false);
          const float locRadius = locTree.GetWidth(true) * myTreeRadiusScale * 0.5f;
          const float dx = locPosition.x - p.x, dz = locPosition.z - p.z;
          if (!(std::sqrt(dx * dx + dz * dz) < locRadius))
            continue;
          int locValue;
          switch (myValueMode)
          {
          case VALUE_FULL:
            locValue = 255;
            break;
          case VALUE_MASK:
            locValue = int(locTree.myFade * 255.0f);
            break;
          case VALUE_TOP_HEIGHT:
            locValue = int(locPosition.y + locTree.GetHeight(true));
            break;
          default:
            locValue = 128;
            break;
          }
          // Keeps the low byte, which matters for heights: a top at 300 is written as 44.
          locValue &= 0xFF;
          if (myMultiplyFlag)
          {
            locValue = locValue * locRunning / 255;
            locRunning = locValue;
          }
          else
            locDone = true;
          *locPixel = uint8_t(locValue);
        }
      }
    }
}

// Tries the distance from the ray to each bone that carries a mesh, then the ray against the
// meshes. With the mesh test off and no positive bone radius, the answer is false for any object.
bool ZA3D_MaskRenderer::HitsObject(KR_MainObject& anObject, const KC_Vector3f& aStart, const KC_Vector3f& aDelta,
                                   bool aNoMeshTestFlag) const
{
  if (myBoneRadius > 0.0f)
  {
    anObject.Update(1);
    const KC_Vector3f locEnd = aStart + aDelta;
    for (int b = 0; b < anObject.GetNumBones(); ++b)
    {
      if (!anObject.GetChildMesh(b))
        continue;
      const KC_Matrix44& m = anObject.GetBoneMatrix(b);
      // The fourth matrix row holds the bone's position. As RenderProps drops its ray from 300 to
      // 0, the distance of a bone between those heights is purely horizontal: one 3 units aside is
      // hit with a bone radius of 4.
      const KC_Vector3f locBone(m(3, 0), m(3, 1), m(3, 2));
      if (KR_MathUtil::DistancePointToSegment(aStart, locEnd, locBone) < myBoneRadius)
        return true;
    }
  }
  if (aNoMeshTestFlag)
    return false;
  KC_Vector3f locHit, locNormal;
  return KR_MathUtil::LineVsMainObject(anObject, aStart, aDelta, true, locHit, locNormal);
}

void ZA3D_MaskRenderer::RenderProps(KC_Image& anImage, const Region& r, bool aNoMeshTestFlag)
{
  // The neighbour search reaches only the 3 x 3 block around a pixel's cell, so objects with a
  // radius over 200 are gathered from the whole grid up front and tried for each pixel that is
  // still without a hit.
  KC_GrowingArray<KR_MainObject*> locBig(16, 16);
  const int locNumCells = myNumCellsX * myNumCellsZ;
  for (int c = 0; c < locNumCells; ++c)
    for (int i = 0; i < myCells[c].myObjects.Count(); ++i)
      if (myCells[c].myObjects[i]->GetRadius(true) > locBigObjectRadius)
        locBig.Add(myCells[c].myObjects[i]);
  int locLastPercent = 0;
  const KC_Vector3f locDelta(0.0f, -locRayHeight, 0.0f);
  for (int locRow = 0; locRow < r.myHeight; ++locRow)
    for (int locColumn = 0; locColumn < r.myWidth; ++locColumn)
    {
      if (!r.Contains(locColumn, locRow))
        continue;
      if (ourProgressCallback)
      {
        const float locPercent = float(locRow * r.myWidth + locColumn) / float(r.myWidth * r.myHeight) * 100.0f;
        // Fires on whole percents only, at 512 x 512 about every 2621 pixels. Pixels outside the
        // region are skipped before this and report nothing.
        if (int(locPercent) != locLastPercent)
        {
          ourProgressCallback();
          locLastPercent = int(locPercent);
        }
      }
      uint8_t* locPixel = anImage.GetPixel(unsigned(locColumn), unsigned(locRow));
      if (*locPixel == 255)
        continue;
      KC_Vector3f locStart = r.Point(locColumn, locRow);
      // Mesh parts above 300 or below 0 are out of the ray's reach.
      locStart.y = locRayHeight;
      Cell& locOrigin = GetCell(locStart);
      bool locHit = false;
      for (int n = 0; n < locOrigin.myNeighbours.Count() && !locHit; ++n)
      {
        const KC_GrowingArray<KR_MainObject*>& locObjects = locOrigin.myNeighbours[n]->myObjects;
        for (int i = 0; i < locObjects.Count() && !locHit; ++i)
          locHit = HitsObject(*locObjects[i], locStart, locDelta, aNoMeshTestFlag);
      }
      for (int i = 0; i < locOrigin.myObjects.Count() && !locHit; ++i)
        locHit = HitsObject(*locOrigin.myObjects[i], locStart, locDelta, aNoMeshTestFlag);
      for (int i = 0; i < locBig.Count() && !locHit; ++i)
        locHit = HitsObject(*locBig[i], locStart, locDelta, aNoMeshTestFlag);
      if (locHit)
        *locPixel = 255;
    }
}

void ZA3D_MaskRenderer::RenderWater(KC_Image& anImage, const Region& r)
{
  const SYCO_Map& locMap = *SYCO_Map::GetInstance();
  // The test below compares floats for equality, so it relies on GetY returning this very value
  // where there is water.
  const float locWater = locMap.GetWaterLevel();
  for (int locRow = 0; locRow < r.myHeight; ++locRow)
    for (int locColumn = 0; locColumn < r.myWidth; ++locColumn)
    {
      if (!r.Contains(locColumn, locRow))
        continue;
      uint8_t* locPixel = anImage.GetPixel(unsigned(locColumn), unsigned(locRow));
      if (*locPixel == 255)
        continue;
      const KC_Vector3f p = r.Point(locColumn, locRow);
      // Exact: ground exactly at the water level counts as water.
      if (locMap.GetY(p.x, p.z, true, true) == locWater)
        *locPixel = 255;
    }
}

bool ZA3D_MaskRenderer::GenerateMask(const char* aFileName, int aWidth, int aHeight, int anX, int aY, int aW,
                                     int anH, bool aNoPropsFlag, bool aNoTreesFlag, bool aNoWaterFlag)
{
  KC_String locName(aFileName ? aFileName : "");
  if (!KC_EndsWithNoCase(locName, ".tga"))
    locName += ".tga";
  KC_Image* locImage =
      CreateMaskImage(aWidth, aHeight, anX, aY, aW, anH, aNoPropsFlag, aNoTreesFlag, aNoWaterFlag, false);
  if (!locImage)
  {
    KC_DEBUG("GeneratePropsMask: Couldn't create image (%s)!", locName.GetString());
    return false;
  }
  // Only the saved file is mirrored. Its column 0 shows the largest world x: at 512 pixels the
  // samples of x = 0 end in column 511.
  locImage->FlipHorizontal();
  const bool locSaved = locImage->Save(locName);
  delete locImage;
  if (!locSaved)
    KC_ERROR("GeneratePropsMask: Couldn't save the mask (%s)", locName.GetString());
  return locSaved;
}

// ---- Cut-out stand-ins ------------------------------------------------------------------

namespace
{
  // The first layer's points and triangles; false when a polygon of more
  // than three corners cannot be triangulated.
  bool locTriangulate(const KF_LwoLayer& aLayer, KC_GrowingArray<uint16_t>& someIndices)
  {
    KC_PolygonTriangulator locTriangulator;
    KC_GrowingArray<int> locFan(16, 16), locTriangles(16, 16);
    for (int p = 0; p < aLayer.myPolygons.myCount; ++p)
    {
      const KF_LwoPolygon& locPolygon = aLayer.myPolygons.myPolygons[p];
      const int n = locPolygon.myNrOfVertices;
      if (n < 3)
        continue;
      // Corners 7, 8, 9, 10 become the fan 7 8 9, 7 9 10, that is 3 x (n - 2) entries; for a
      // triangle the fan is already the result.
      locFan.RemoveAll();
      for (int k = 2; k < n; ++k)
      {
        locFan.Add(locPolygon.myVertices[0].myIndex);
        locFan.Add(locPolygon.myVertices[k - 1].myIndex);
        locFan.Add(locPolygon.myVertices[k].myIndex);
      }
      if (n == 3)
      {
        for (int k = 0; k < 3; ++k)
          someIndices.Add(uint16_t(locFan[k]));
        continue;
      }
      locTriangles.RemoveAll();
      locTriangulator.Reset();
      locTriangulator.Triangulate(&aLayer.myPoints.myPoints[0].myPosition[0], int(sizeof(KF_LwoPoint)),
                                  &locFan[0], locFan.Count(), locTriangles, false);
      if (locTriangles.Count() == 0)
        return false;
      // The triangulator's output counts positions in locFan, not points, so it is looked up
      // there: for the quad 7, 8, 9, 10 an entry of 5 means point 10.
      for (int k = 0; k < locTriangles.Count(); ++k)
        someIndices.Add(uint16_t(locFan[locTriangles[k]]));
    }
    return true;
  }

  bool locIndicesInRange(const KC_GrowingArray<uint16_t>& someIndices, int aNumPoints)
  {
    for (int i = 0; i < someIndices.Count(); ++i)
      if (someIndices[i] >= aNumPoints)
        return false;
    return true;
  }

  // The solid surface and the plain mesh shader.
  bool locSolidMaterial(KR_Mesh& aMesh)
  {
    KR_Surface* locSurface = KR_Surface::GetSurface("INTERNAL_SOLID", nullptr);
    if (locSurface)
    {
      aMesh.mySurface = locSurface->GetInstance(0, nullptr, nullptr);
      aMesh.myOwnsSurface = aMesh.mySurface != nullptr;
      locSurface->Release();
    }
    KC_ASSERT_TEXT(aMesh.mySurface, "mesh->mySurface");
    if (!aMesh.mySurface)
      return false;
    aMesh.myVertexShader = KR_VertexShader::GetShader("NORMAL_MESH");
    return aMesh.myVertexShader != nullptr;
  }

  KR_TemplateObject* locBuildTemplate(const char* aName, const char* aLWOFile)
  {
    KF_LwoObject* locObject = KF_LoadLwoObject(aLWOFile, nullptr, nullptr);
    if (!locObject || !locObject->myLayers)
    {
      KC_ERROR("Couldn't find cut alpha ground LWO: %s", aLWOFile);
      if (locObject)
        KF_FreeLwoObject(locObject);
      return nullptr;
    }
    const KF_LwoLayer& locLayer = *locObject->myLayers;
    const int locNumPoints = locLayer.myPoints.myCount;
    KC_GrowingArray<uint16_t> locIndices(64, 64);
    // The order counts: triangulating takes the address of the first point, so there must be one,
    // and 65536 points are the most that 16-bit indices can address. The index copy below needs at
    // least one index.
    const bool locOk = locNumPoints > 0 && locNumPoints <= 65536 && locTriangulate(locLayer, locIndices) &&
                       locIndices.Count() > 0 && locIndicesInRange(locIndices, locNumPoints);
    if (!locOk)
    {
      KF_FreeLwoObject(locObject);
      return nullptr;
    }
    uint8_t* locVerts = new uint8_t[size_t(locNumPoints) * 12];
    float locRadius = 0.0f;
    for (int i = 0; i < locNumPoints; ++i)
    {
      const float* p = locLayer.myPoints.myPoints[i].myPosition;
      memcpy(locVerts + size_t(i) * 12, p, 12);
      // The radius is measured from the model's origin, not from the middle of its points: a
      // farthest point at (3, 4, 0) gives 5.
      const float d = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      locRadius = d > locRadius ? d : locRadius;
    }
    KF_FreeLwoObject(locObject);
    uint16_t* locIndexCopy = new uint16_t[size_t(locIndices.Count())];
    memcpy(locIndexCopy, &locIndices[0], sizeof(uint16_t) * size_t(locIndices.Count()));

    KR_Mesh* locMesh = KR_Mesh::Create(aName);
    // Until SetGeometry has run, the two arrays belong to this function and are deleted here;
    // afterwards the mesh holds them and is released instead.
    if (!locMesh)
    {
      delete[] locVerts;
      delete[] locIndexCopy;
      return nullptr;
    }
    locMesh->myVertexFormat = KR_VERTEXFLAG_XYZ;
    locMesh->myVertexSize = 12;
    locMesh->mySurfaceName = "INTERNAL_SOLID";
    locMesh->myVertexShaderName = "NORMAL_MESH";
    KR_MeshLod* locLods = new KR_MeshLod[1];
    memset(locLods, 0, sizeof(KR_MeshLod));
    locLods[0].myLodDistance = 1e15f;
    locLods[0].myNumVerts = uint32_t(locNumPoints);
    locLods[0].myNumIndices = uint32_t(locIndices.Count());
    locMesh->SetGeometry(locVerts, locNumPoints, locIndexCopy, locIndices.Count(), locLods, 1);
    locMesh->myRadius = locRadius;

    KR_TemplateObject* locTemplate = KR_TemplateObject::CreateInMemory(aName);
    if (!locTemplate)
    {
      locMesh->Release();
      return nullptr;
    }
    KR_TemplateBone* locBone = new KR_TemplateBone();
    locBone->myMesh = locMesh;
    // A state of default settings: "STND".
    locBone->myStates.Add(new KR_BoneState());
    locTemplate->myBones.Add(locBone);
    locTemplate->myRadius = locRadius;
    // The material is set before Prepare runs. The template now holds the bone and its mesh, so a
    // failure releases the template alone.
    if (!locSolidMaterial(*locMesh) || !locMesh->Prepare())
    {
      locTemplate->Release();
      return nullptr;
    }
    return locTemplate;
  }
}

KR_MainObject* ZA3D_MaskRenderer::CreateDummyMainObjectFromLWO(const char* aLWOFile, const KR_MainObject* aSource)
{
  if (!aLWOFile || !aSource)
    return nullptr;
  KC_String locName;
  locName.Format("CUTOUT_%s", aLWOFile);
  // A template built before is shared: its name is taken while it lives.
  KR_TemplateObject* locTemplate = nullptr;
  KC_GrowingArray<KC_String> locCached(16, 16);
  KR_TemplateObject::GetCachedNames(locCached);
  const KC_String locKey = KR_TemplateObject::NormaliseName(locName);
  for (int i = 0; i < locCached.Count() && !locTemplate; ++i)
    if (locCached[i] == locKey)
      locTemplate = KR_TemplateObject::GetTemplate(locName);
  if (!locTemplate)
    locTemplate = locBuildTemplate(locName, aLWOFile);
  if (!locTemplate)
    return nullptr;
  KR_MainObject* locObject = new KR_MainObject(locTemplate);
  // The object keeps the template in use, so the reference gained by fetching or building it is
  // given back here.
  locTemplate->Release();
  locObject->myMatrix = aSource->myMatrix;
  return locObject;
}
