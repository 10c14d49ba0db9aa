/*
 * Provides three vertex shaders that replace ordinary mesh drawing. One moves a copy of each
 * mesh's vertices onto the terrain on the CPU and draws it through the dynamic buffers with a
 * wrapped standard shader; the other two draw nothing and add a record of each mesh to a static
 * list. A draw runs in the order SelectVariant, Prepare, DrawMesh, because Prepare stores the
 * matrix or set-up that DrawMesh uses. All of them pick their vertices and indices through the
 * same range selection. Each shader is a single instance, while its lists, counters and switches
 * are static and outlive it.
 */
#include "sy3d_customshaders.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_console.h"
#include "kr_d3dvs_normalmesh.h"
#include "kr_mesh.h"
#include "kr_render.h"
#include "kr_rendertypes.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "sy3d_getycache.h"
#include "sy3d_world.h"
#include "syco_map.h"

#include <cmath>
#include <cstring>
#include <new>
#include <xmmintrin.h>

// ---- Process-wide state ----------------------------------------------------------------------------

SY3D_GetY_VShader* SY3D_GetY_VShader::ourInstance = nullptr;
bool SY3D_GetY_VShader::ourConsoleRegistered = false;
bool SY3D_GetY_VShader::ourSkipRendering = false;
bool SY3D_GetY_VShader::ourEnableCache = true;
// Running total of the sizes of the cached height entries. FollowGround adds to it, and every path
// that drops entries subtracts what the cache reports as freed; a path that forgot to would leave
// the total wrong for good.
int SY3D_GetY_VShader::ourCacheSize = 0;
float SY3D_GetY_VShader::ourCacheUpdateTimeAfterGroundDeform = 2.0f;
float SY3D_GetY_VShader::ourGroundDeformTime = 0.0f;
// Counts single vertex height queries to the map. A cache hit adds nothing, so its growth shows
// how well the cache works.
int64_t SY3D_GetY_VShader::ourGroundQueries = 0;
bool SY3D_GetY_VShader::ourLinearLookup = false;

ZA3D_Void_VShader* ZA3D_Void_VShader::ourInstance = nullptr;
KC_GrowingArray<ZA3D_VoidPolygon> ZA3D_Void_VShader::ourVoidPolygons(4, 16, false);
KC_Vector3f ZA3D_Void_VShader::ourDriftPoint(0.0f, 0.0f, 0.0f);
float ZA3D_Void_VShader::ourDriftDirection = 1.0f;

SY3D_Distort_VShader* SY3D_Distort_VShader::ourInstance = nullptr;
KC_GrowingArray<SY3D_DistortPolygon> SY3D_Distort_VShader::ourDistortPolygons(4, 16, false);
// Address of a switch owned elsewhere. Null counts as enabled.
const bool* SY3D_Distort_VShader::ourHeatHazeEnabled = nullptr;

namespace
{
  // The drift point's speed and the bound at which it turns.
  const float locDriftSpeed = 0.5f;
  const float locDriftBound = 1000.0f;
  const int locMaxRecordedVerts = 256;

  // Slot 7 of all three: the renderer's dynamic buffers must hold the mesh.
  bool locEnsureDynamicBuffers(KR_Mesh* aMesh)
  {
    KR_Render* locRender = KR_Render::GetInstance();
    return locRender && aMesh && locRender->ReserveDynamicBuffersForMesh(*aMesh);
  }

  // Twelve indices make 4 triangles as a list and 10 as a strip, where each index after the second
  // adds one. A negative result tells DrawMesh that the type is not supported.
  int locPrimitiveCount(uint32_t anIndexType, int aNumInds)
  {
    if (anIndexType == KR_DRAWTYPES_TRIANGLELIST)
      return aNumInds / 3;
    if (anIndexType == KR_DRAWTYPES_TRIANGLESTRIP)
      return aNumInds - 2;
    return -1;
  }
}

// ---- LOD and range selection -------------------------------------------------------------------

bool SY3D_SelectLodByDistance(const KR_Mesh& aMesh, float aLodDistance, int& anIndexOut)
{
  if (!aMesh.myLods || aMesh.myNumLods == 0)
    return false;
  // The search relies on the LODs being stored with rising distances.
  const int locLast = int(aMesh.myNumLods) - 1;
  anIndexOut = locLast;
  if (aLodDistance >= aMesh.myLods[locLast].myLodDistance)
    return true;
  // Picks the first LOD whose distance is not below the requested one. With distances 50, 100 and
  // 200, a request of 70 or of 100 gives index 1, and 500 has already been answered with the last
  // index above.
  for (int locIndex = 0; locIndex <= locLast; ++locIndex)
    if (!(aMesh.myLods[locIndex].myLodDistance < aLodDistance))
    {
      anIndexOut = locIndex;
      break;
    }
  return true;
}

// Gives the vertex and index range of one LOD or, for an animated LOD, of the frame that belongs
// to aTime. aRangeOut may be partly or wholly filled when the result is false, so callers must go
// by the return value.
bool SY3D_SelectMeshRange(const KR_Mesh& aMesh, int anIndex, float aTime, SY3D_MeshRange& aRangeOut)
{
  if (!aMesh.myLods || aMesh.myNumLods == 0)
    return false;
  const int locLast = int(aMesh.myNumLods) - 1;
  // An index outside the list is clamped to the nearest LOD and not refused.
  const KR_MeshLod& locLod = aMesh.myLods[anIndex < 0 ? 0 : (anIndex > locLast ? locLast : anIndex)];
  aRangeOut.myLod = &locLod;
  if (locLod.myMeshType == KR_MESHTYPE_ANIMATED)
  {
    if (!locLod.myAnimMeshes || locLod.myNumAnimMeshes == 0)
      return false;
    // Worked out in double and 64 bits so that a long running time neither loses frames nor
    // overflows. A negative time gives frame 0.
    const double locFrames = double(locLod.myFramesPerSecond) * double(aTime);
    const int64_t locFrame = locFrames > 0.0 ? int64_t(locFrames) : 0;
    // The animation loops: at 10 frames per second and 2.35 seconds the count is 23, which in a
    // LOD of 8 frames is frame 23 % 8 = 7.
    const KR_MeshLod::AnimFrame& f = locLod.myAnimMeshes[locFrame % int64_t(locLod.myNumAnimMeshes)];
    aRangeOut.myFirstVert = int(f.myFirstVert);
    aRangeOut.myNumVerts = int(f.myNumVerts);
    aRangeOut.myFirstIndex = int(f.myFirstIndex);
    aRangeOut.myNumInds = int(f.myNumIndices);
  }
  else
  {
    aRangeOut.myFirstVert = int(locLod.myFirstVert);
    aRangeOut.myNumVerts = int(locLod.myNumVerts);
    aRangeOut.myFirstIndex = int(locLod.myFirstIndex);
    aRangeOut.myNumInds = int(locLod.myNumIndices);
  }
  // The range must lie inside the mesh's arrays, whatever the file said.
  return aRangeOut.myFirstVert >= 0 && aRangeOut.myNumVerts >= 0 && aRangeOut.myFirstIndex >= 0 &&
         aRangeOut.myNumInds >= 0 && aRangeOut.myFirstVert + aRangeOut.myNumVerts <= aMesh.myNumTotalVerts &&
         aRangeOut.myFirstIndex + aRangeOut.myNumInds <= aMesh.myNumTotalIndices;
}

// ---- Base --------------------------------------------------------------------------------------------

SY3D_CustomVShaderBase::SY3D_CustomVShaderBase(const char* aName, const char* anAlias, int aSortClass)
  : KR_VertexShader(aName, aSortClass)
{
  if (anAlias)
    SetAlias(anAlias);
}

// A skinned object keeps its matrix in the first bone, any other one behind the transform pointer.
// With neither set the identity is returned, so callers need no null test.
KC_Matrix44 SY3D_CustomVShaderBase::GetCurrentWorldViewMatrix()
{
  if (ourNumBones > 0)
    return ourBoneMatrices[0];
  return ourCurrentTransform ? *ourCurrentTransform : KC_Matrix44::Identity();
}

KC_Matrix44 SY3D_CustomVShaderBase::GetCurrentWorldMatrix()
{
  // The drawing code multiplies the object's matrix by the view matrix;
  // the camera's own matrix is that view matrix's inverse.
  const KC_Matrix44 locWorldView = GetCurrentWorldViewMatrix();
  // Without a current view there is nothing to undo, and the world-view matrix is returned as it
  // stands.
  const KR_View* locView = KR_View::ourCurrentView;
  return locView ? locWorldView * locView->myCamera.myMatrix : locWorldView;
}

// ---- GetY --------------------------------------------------------------------------------------------

SY3D_GetY_VShader::SY3D_GetY_VShader()
  : SY3D_CustomVShaderBase("GETY", "SYLVAN_GETY", 4), myWrapped(KR_VertexShader::GetShader("NORMAL_MESH")),
    myCache(new SY3D_GetYCache()), myWorldMatrix(KC_Matrix44::Identity()), myCameraMatrix(KC_Matrix44::Identity()),
    myVertexScratch(1024, 1024, false), myIndexScratch(1024, 1024, false)
{
  if (!myWrapped)
    KC_ERROR("TECHTEAM: The GetY vertex shader finds no standard shader NORMAL_MESH; it draws nothing");
}

SY3D_GetY_VShader::~SY3D_GetY_VShader()
{
  if (ourInstance == this)
    ourInstance = nullptr;
  // The active shader is a plain pointer, so it is cleared here before it can point at a destroyed
  // object.
  if (ourActiveShader == this)
    ourActiveShader = nullptr;
  // The total is static and outlives this shader, so the share of this cache has to be taken out
  // before the cache is deleted.
  ourCacheSize -= myCache->Clear();
  delete myCache;
  if (myWrapped)
    myWrapped->Release();
}

// Can be called repeatedly: an existing instance is kept.
bool SY3D_GetY_VShader::Create()
{
  if (!ourInstance)
    ourInstance = new SY3D_GetY_VShader();
  return true;
}

void SY3D_GetY_VShader::Destroy()
{
  SY3D_GetY_VShader* locShader = ourInstance;
  // The pointer is cleared before Release. Should the shader outlive this call, Create can already
  // make a new one, and the old destructor's test against ourInstance leaves the new pointer
  // alone.
  ourInstance = nullptr;
  if (locShader)
    locShader->Release();
}

void SY3D_GetY_VShader::Update()
{
  // Once per console: a console made again later gets them again.
  if (SY3D_Console::Exists() && !SY3D_Console::GetConsole()->FindVariable("GetYEnableCache"))
  {
    ourConsoleRegistered = true;
    SY3D_Console::AddBoolVariable("GetYEnableCache", &ourEnableCache, 3);
    SY3D_Console::AddIntVariable("GetYCacheSize", &ourCacheSize, 3);
    SY3D_Console::AddFloatVariable("GetYCacheUpdateTimeAfterGroundDeform", &ourCacheUpdateTimeAfterGroundDeform, 3);
  }
  // Runs on every call, with the same frame counter that FollowGround passes to its cache lookups,
  // and takes the size of the swept entries off the total.
  if (ourInstance)
    ourCacheSize -= ourInstance->myCache->Sweep(KI_Time::ourFrameCounter);
}

KR_VertexShaderVariant* SY3D_GetY_VShader::CreateVariant(const KR_VertexShaderSetupData& aSetup)
{
  return myWrapped ? myWrapped->CreateVariant(aSetup) : nullptr;
}

// Variants belong to the wrapped shader, which also made them in CreateVariant, so they go back to
// it unchanged.
void SY3D_GetY_VShader::ReleaseVariant(KR_VertexShaderVariant* aVariant)
{
  if (myWrapped)
    myWrapped->ReleaseVariant(aVariant);
}

void SY3D_GetY_VShader::SelectVariant(KR_VertexShaderVariant* aVariant)
{
  if (myWrapped)
    myWrapped->SelectVariant(aVariant);
  // Set after the wrapped shader's own selection, so that this shader ends up active whatever that
  // call left there and mesh draws come to the DrawMesh below.
  ourActiveShader = this;
}

bool SY3D_GetY_VShader::Prepare(const KR_VertexShaderSetupData* aSetup)
{
  // Must come first: the world matrix is derived from the current transform or bone, which the
  // lines below overwrite. The caller has to set the object's transform again before each Prepare;
  // a second call on the leftover view matrix would give an identity world matrix and put the mesh
  // at the origin.
  myWorldMatrix = GetCurrentWorldMatrix();
  // The vertices arrive in world space: only the view transform is left.
  if (const KR_View* locView = KR_View::ourCurrentView)
  {
    // Copied into a member because ourCurrentTransform only points at it and is still read after
    // this method returns.
    myCameraMatrix = locView->myViewMatrix;
    if (ourNumBones > 0)
      ourBoneMatrices[0] = myCameraMatrix;
    else
      ourCurrentTransform = &myCameraMatrix;
  }
  // Comes last so that the wrapped shader sees the view-only transform and not the object's.
  return myWrapped && myWrapped->Prepare(aSetup);
}

bool SY3D_GetY_VShader::SupportsFeature(int aFeature)
{
  return myWrapped && myWrapped->SupportsFeature(aFeature);
}

bool SY3D_GetY_VShader::AddMesh(KR_Mesh* aMesh)
{
  return locEnsureDynamicBuffers(aMesh);
}

void SY3D_GetY_VShader::AdjustSetupData(KR_VertexShaderSetupData& aSetup)
{
  if (myWrapped)
    myWrapped->AdjustSetupData(aSetup);
}

namespace
{
  // The cached heights of a mesh range in place of y, x and z from the world
  // matrix.
  void locPlaceOnCachedHeights(const KC_Matrix44& aWorld, uint8_t* someVerts, int aStride, int n,
                               const float* someHeights)
  {
    // The matrix is used with row vectors: columns 0 and 2 give world x and z, and row 3 holds the
    // translation. Column 1 is left out because the cached height stands in for y.
    const float m00 = aWorld(0, 0), m02 = aWorld(0, 2), m10 = aWorld(1, 0), m12 = aWorld(1, 2), m20 = aWorld(2, 0),
                m22 = aWorld(2, 2), m30 = aWorld(3, 0), m32 = aWorld(3, 2);
    auto locPosition = [&](int anIndex) -> float* { return reinterpret_cast<float*>(someVerts + anIndex * aStride); };
    // x and z are worked out four vertices at a time, each lane in the same
    // order of operations as the scalar form (FollowGround's and the tail
    // below), so that the positions are the same to the bit.
    const __m128 c00 = _mm_set1_ps(m00), c10 = _mm_set1_ps(m10), c20 = _mm_set1_ps(m20), c30 = _mm_set1_ps(m30);
    const __m128 c02 = _mm_set1_ps(m02), c12 = _mm_set1_ps(m12), c22 = _mm_set1_ps(m22), c32 = _mm_set1_ps(m32);
    int i = 0;
    // The first three vertices of a group are read as four floats: the
    // fourth is the next vertex's x (or the vertex's own further data),
    // written back as it was read. The group's last vertex is read and
    // written as three floats, so that nothing past the range is touched and
    // the next group's reads never straddle a pending write.
    for (; i + 4 <= n; i += 4)
    {
      float* p0 = locPosition(i);
      float* p1 = locPosition(i + 1);
      float* p2 = locPosition(i + 2);
      float* p3 = locPosition(i + 3);
      // All four vertices are loaded before any is stored, since at a 12-byte stride neighbouring
      // loads and stores overlap by one float.
      __m128 x = _mm_loadu_ps(p0), y = _mm_loadu_ps(p1), z = _mm_loadu_ps(p2);
      // Builds (x, y, z, 0) for the last vertex from a two-float and a one-float load.
      __m128 w = _mm_movelh_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p3)),
                               _mm_load_ss(p3 + 2));
      // Turns four vertices into one register for each coordinate; w then carries the fourth
      // floats of the first three vertices through the arithmetic unchanged.
      _MM_TRANSPOSE4_PS(x, y, z, w);
      __m128 locX = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, c00), _mm_mul_ps(y, c10)), _mm_mul_ps(z, c20)), c30);
      __m128 locZ = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, c02), _mm_mul_ps(y, c12)), _mm_mul_ps(z, c22)), c32);
      // The old y values have already gone into x and z above, so the register can now take the
      // final heights.
      __m128 locY = _mm_loadu_ps(someHeights + i);
      _MM_TRANSPOSE4_PS(locX, locY, locZ, w);
      // The stores must run in ascending order. At a 12-byte stride the fourth float of p0 is the
      // old x of p1; stored after p1, it would undo the new x.
      _mm_storeu_ps(p0, locX);
      _mm_storeu_ps(p1, locY);
      _mm_storeu_ps(p2, locZ);
      _mm_storel_pi(reinterpret_cast<__m64*>(p3), w);
      _mm_store_ss(p3 + 2, _mm_movehl_ps(w, w));
    }
    // Takes the one to three vertices left over: with n = 10 the loop above handles 0 to 7 and
    // this one 8 and 9.
    for (; i < n; ++i)
    {
      float* p = locPosition(i);
      const float x = p[0] * m00 + p[1] * m10 + p[2] * m20 + m30;
      const float z = p[0] * m02 + p[1] * m12 + p[2] * m22 + m32;
      p[0] = x;
      p[1] = someHeights[i];
      p[2] = z;
    }
  }
}

// Moves the vertices in place from object space to world space, with the terrain height in y.
// Static ranges of more than four vertices go through the cache; the others query the map for
// every vertex on every draw.
void SY3D_GetY_VShader::FollowGround(const KR_Mesh& aMesh, const SY3D_MeshRange& aRange, const KC_Matrix44& aWorld,
                                     uint8_t* someVerts, int aStride, const SYCO_Map& aMap)
{
  const bool locWater = (aMesh.myFlags & MESHFLAG_IGNORE_WATER) == 0;
  const int n = aRange.myNumVerts;
  // Only world x and z are needed: the height replaces y.
  const float m00 = aWorld(0, 0), m02 = aWorld(0, 2), m10 = aWorld(1, 0), m12 = aWorld(1, 2), m20 = aWorld(2, 0),
              m22 = aWorld(2, 2), m30 = aWorld(3, 0), m32 = aWorld(3, 2);
  auto locWorldXZ = [&](const float* p, float& anX, float& aZ) {
    anX = p[0] * m00 + p[1] * m10 + p[2] * m20 + m30;
    aZ = p[0] * m02 + p[1] * m12 + p[2] * m22 + m32;
  };
  auto locPosition = [&](int anIndex) -> float* { return reinterpret_cast<float*>(someVerts + anIndex * aStride); };
  // The cache key is mesh, LOD and matrix and does not name the frame. An animated LOD has
  // different vertices in each frame, so heights stored for one frame would be handed to another.
  const bool locCached = ourEnableCache && n > 4 && aRange.myLod && aRange.myLod->myMeshType != KR_MESHTYPE_ANIMATED;
  if (!locCached)
  {
    for (int i = 0; i < n; ++i)
    {
      float* p = locPosition(i);
      float x, z;
      locWorldXZ(p, x, z);
      // The vertex's own y is kept as an offset above the ground: 0.5 over terrain at 12 gives
      // 12.5. The matrix's height and vertical scale have no say in it. The old x and z may be
      // overwritten only now that both world values exist.
      p[1] = aMap.GetInvisibleY(x, z, locWater, true) + p[1];
      p[0] = x;
      p[2] = z;
    }
    ourGroundQueries += n;
    return;
  }
  // Done before the lookup, so that heights from before a ground deformation can be dropped before
  // they are found again.
  ourCacheSize -= myCache->FlushAfterDeformation(ourGroundDeformTime, ourCacheUpdateTimeAfterGroundDeform);
  const uint32_t locFrame = KI_Time::ourFrameCounter;
  // Both lookups take the same key and frame number; the switch changes only how the entry is
  // searched for.
  SY3D_GetYCacheEntry* locEntry = ourLinearLookup ? myCache->FindLinear(&aMesh, aRange.myLod, aWorld, locFrame)
                                                  : myCache->Find(&aMesh, aRange.myLod, aWorld, locFrame);
  // An entry of another length (a LOD record changed under it) is stale: it
  // goes, and a fresh one takes its key.
  if (locEntry && locEntry->myNumHeights != n)
  {
    ourCacheSize -= myCache->Remove(locEntry);
    locEntry = nullptr;
  }
  if (locEntry)
  {
    // A hit: the stored heights, no terrain query.
    locPlaceOnCachedHeights(aWorld, someVerts, aStride, n, locEntry->myHeights);
    return;
  }
  locEntry = myCache->Add(&aMesh, aRange.myLod, aWorld, n, locFrame);
  // Add may give no entry. The loop below then still places the vertices, and the next draw has to
  // query the map again.
  if (locEntry)
    ourCacheSize += locEntry->mySize;
  for (int i = 0; i < n; ++i)
  {
    float* p = locPosition(i);
    float x, z;
    locWorldXZ(p, x, z);
    // The stored height already includes the vertex's own y, which is why a hit can write it
    // straight into the vertex.
    const float y = aMap.GetInvisibleY(x, z, locWater, true) + p[1];
    if (locEntry)
      locEntry->myHeights[i] = y;
    p[0] = x;
    p[1] = y;
    p[2] = z;
  }
  ourGroundQueries += n;
}

// Copies the selected range into scratch buffers, moves the copy onto the ground, rebases its
// indices and draws it from the dynamic buffers. The world matrix is the one the last Prepare
// stored, so a draw without its own Prepare would land where the previous object stood. Each
// failed step leaves the mesh undrawn.
void SY3D_GetY_VShader::DrawMesh(KR_Mesh* aMesh, int aLodSelector, float aDistance)
{
  if (ourSkipRendering || !aMesh)
    return;
  SY3D_MeshRange r;
  if (!SY3D_SelectMeshRange(*aMesh, aLodSelector, KR_VertexShader::ourAnimationTime, r))
    return;
  const int locPrimitives = locPrimitiveCount(aMesh->myMeshIndexType, r.myNumInds);
  if (locPrimitives < 0)
  {
    KC_ASSERT(!"GetY meshes are triangle lists or strips");
    return;
  }
  // Twelve bytes are the three position floats that FollowGround reads and writes at the start of
  // each vertex.
  if (!aMesh->myVerts || !aMesh->myIndices || r.myNumVerts <= 0 || aMesh->myVertexSize < 12)
    return;
  // The world's map when a world exists, else the process's.
  const SYCO_Map* locMap = SY3D_World::GetInstance() ? SY3D_World::GetInstance()->GetGameMap() : SYCO_Map::GetInstance();
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locMap || !locRender)
    return;
  // The range's vertices; positions are the first three floats.
  const int locStride = aMesh->myVertexSize;
  const int locBytes = r.myNumVerts * locStride;
  // The scratch arrays are members, emptied and refilled on each draw. FollowGround writes in
  // place, so working on the mesh's own vertices would move them again with every draw.
  myVertexScratch.RemoveAll();
  myIndexScratch.RemoveAll();
  if (!myVertexScratch.Add(aMesh->myVerts + size_t(r.myFirstVert) * locStride, locBytes) ||
      (r.myNumInds > 0 && !myIndexScratch.Add(aMesh->myIndices + r.myFirstIndex, r.myNumInds)))
    return;
  FollowGround(*aMesh, r, myWorldMatrix, myVertexScratch.GetBuffer(), locStride, *locMap);
  // Indices rebased on the dynamic block's first vertex;
  // one outside the range would read past the block, and the mesh is not drawn.
  for (int i = 0; i < r.myNumInds; ++i)
  {
    // The mesh's indices count from the start of its whole vertex array, but the block holds only
    // this range: with a first vertex of 100, index 130 becomes 30.
    const int locIndex = int(myIndexScratch[i]) - r.myFirstVert;
    if (locIndex < 0 || locIndex >= r.myNumVerts)
    {
      KC_ERROR("REZUVID: GetY mesh %s has an index outside its LOD's vertices", aMesh->myName.GetString());
      return;
    }
    myIndexScratch[i] = uint16_t(locIndex);
  }
  int locBase = 0;
  if (!locRender->FillDynamicVertexAndIndexBuffer(myVertexScratch.GetBuffer(), r.myNumVerts, locStride,
                                                  myIndexScratch.GetBuffer(), r.myNumInds, &locBase))
    return;
  locRender->DrawDynamicIndexedVertexBuffer(int(aMesh->myMeshIndexType), r.myNumVerts, locPrimitives,
                                            r.myLod->myCacheMisses);
}

// ---- Void and Distort ----------------------------------------------------------------------------

SY3D_RecordingVShader::SY3D_RecordingVShader(const char* aName, const char* anAlias, int aSortClass)
  : SY3D_CustomVShaderBase(aName, anAlias, aSortClass), myHandle(new KR_VertexShaderVariant()), myHandleRefs(0),
    myMaterialSetup(nullptr)
{
}

SY3D_RecordingVShader::~SY3D_RecordingVShader()
{
  // Stops the static pointer from outliving the shader when it is destroyed while still selected.
  if (ourActiveShader == this)
    ourActiveShader = nullptr;
  delete myHandle;
}

KR_VertexShaderVariant* SY3D_RecordingVShader::CreateVariant(const KR_VertexShaderSetupData& aSetup)
{
  // Every set-up gets the same handle, because these shaders have nothing to build per variant.
  // The count only tallies the handles given out and does not control the handle's life.
  ++myHandleRefs;
  return myHandle;
}

void SY3D_RecordingVShader::ReleaseVariant(KR_VertexShaderVariant* aVariant)
{
  // The shared handle lives as long as the shader.
  if (aVariant == myHandle && myHandleRefs > 0)
    --myHandleRefs;
}

void SY3D_RecordingVShader::SelectVariant(KR_VertexShaderVariant* aVariant)
{
  ourActiveShader = this;
}

bool SY3D_RecordingVShader::Prepare(const KR_VertexShaderSetupData* aSetup)
{
  // Only the pointer is kept, and Record copies it into each entry. The set-up therefore has to
  // stay alive for as long as the recorded entries are used.
  myMaterialSetup = aSetup;
  return true;
}

bool SY3D_RecordingVShader::AddMesh(KR_Mesh* aMesh)
{
  return locEnsureDynamicBuffers(aMesh);
}

ZA3D_Void_VShader::ZA3D_Void_VShader() : SY3D_RecordingVShader("VOID_SHADER", nullptr, 128)
{
}

// The test keeps the destruction of an old instance from clearing the pointer to a newer one.
ZA3D_Void_VShader::~ZA3D_Void_VShader()
{
  if (ourInstance == this)
    ourInstance = nullptr;
}

bool ZA3D_Void_VShader::Create()
{
  if (!ourInstance)
    ourInstance = new ZA3D_Void_VShader();
  return true;
}

void ZA3D_Void_VShader::Destroy()
{
  ZA3D_Void_VShader* locShader = ourInstance;
  ourInstance = nullptr;
  if (locShader)
    locShader->Release();
}

// Stores what is needed to draw the range later. The matrix is copied, since the shared transform
// changes with the next object; mesh, LOD and set-up are held by pointer and must outlive the
// record.
void ZA3D_Void_VShader::Record(const KR_Mesh& aMesh, const SY3D_MeshRange& aRange)
{
  if (aRange.myNumVerts >= locMaxRecordedVerts)
    KC_ASSERT(!"numVerts < 256");
  ZA3D_VoidPolygon locRecord;
  locRecord.myMesh = &aMesh;
  locRecord.myLod = aRange.myLod;
  locRecord.myWorldViewMatrix = GetCurrentWorldViewMatrix();
  locRecord.myMaterialSetup = myMaterialSetup;
  locRecord.myFirstVert = aRange.myFirstVert;
  locRecord.myNumVerts = aRange.myNumVerts;
  locRecord.myFirstIndex = aRange.myFirstIndex;
  locRecord.myNumInds = aRange.myNumInds;
  // Each recorded draw adds one entry, and nothing in these methods empties the list.
  ourVoidPolygons.Add(locRecord);
}

void ZA3D_Void_VShader::DrawMesh(KR_Mesh* aMesh, int aLodSelector, float aDistance)
{
  SY3D_MeshRange r;
  if (!aMesh || !aMesh->myVerts || !SY3D_SelectMeshRange(*aMesh, aLodSelector, KR_VertexShader::ourAnimationTime, r))
    return;
  Record(*aMesh, r);
}

// Moves a point back and forth along x and z at a speed that swells and sinks. It is meant to be
// called once per frame, as each call adds one frame's step.
void ZA3D_Void_VShader::UpdateDriftPoint()
{
  // The direction is tested along with the bound, so a point that overshot, say to 1000.01, is
  // turned once and not flipped again while still outside. Testing x is enough because z takes the
  // same steps.
  if (ourDriftPoint.x >= locDriftBound && ourDriftDirection > 0.0f)
    ourDriftDirection = -1.0f;
  if (ourDriftPoint.x <= 0.0f && ourDriftDirection < 0.0f)
    ourDriftDirection = 1.0f;
  const double locPi = 3.14159265358979323846;
  // The sine repeats every 8 units of time and the factor lies between 1 and 3, so the speed
  // varies from 0.5 to 1.5. At time 2 the factor is 3, and an elapsed time of 0.02 moves the point
  // by 0.03.
  const float locStep = float((std::sin(double(KI_Time::ourCurrentTime) * locPi / 4.0) + 2.0) *
                              (double(locDriftSpeed) * double(KI_Time::ourElapsedTime)) * double(ourDriftDirection));
  ourDriftPoint.x += locStep;
  ourDriftPoint.z += locStep;
}

// The direction is reset with the position, so the next update starts outwards again.
void ZA3D_Void_VShader::ResetDriftPoint()
{
  ourDriftPoint = KC_Vector3f(0.0f, 0.0f, 0.0f);
  ourDriftDirection = 1.0f;
}

SY3D_Distort_VShader::SY3D_Distort_VShader() : SY3D_RecordingVShader("DISTORT", "SYLVAN_DISTORT", 4)
{
}

SY3D_Distort_VShader::~SY3D_Distort_VShader()
{
  if (ourInstance == this)
    ourInstance = nullptr;
}

bool SY3D_Distort_VShader::Create()
{
  if (!ourInstance)
    ourInstance = new SY3D_Distort_VShader();
  return true;
}

void SY3D_Distort_VShader::Destroy()
{
  SY3D_Distort_VShader* locShader = ourInstance;
  ourInstance = nullptr;
  if (locShader)
    locShader->Release();
}

// Works like the void shader's Record, but also keeps the mesh's surface and the present value of
// the first word of the set-up.
void SY3D_Distort_VShader::Record(const KR_Mesh& aMesh, const SY3D_MeshRange& aRange)
{
  if (aRange.myNumVerts >= locMaxRecordedVerts)
    KC_ASSERT(!"numVerts < 256");
  SY3D_DistortPolygon locRecord;
  locRecord.myMesh = &aMesh;
  locRecord.myLod = aRange.myLod;
  locRecord.myWorldViewMatrix = GetCurrentWorldViewMatrix();
  locRecord.mySurface = aMesh.mySurface;
  // The set-up's first word is what the distortion pass gives back before
  // it draws the record.
  locRecord.myMaterialSetup = const_cast<float*>(reinterpret_cast<const float*>(myMaterialSetup));
  locRecord.mySavedSetupValue = 0.0f;
  // Taken by value at this moment, so a later change to the set-up does not reach the record.
  // Copying the bytes reads the word as a float whatever type it has there; without a set-up the
  // value stays 0.
  if (locRecord.myMaterialSetup)
    memcpy(&locRecord.mySavedSetupValue, locRecord.myMaterialSetup, sizeof(float));
  locRecord.myFirstVert = aRange.myFirstVert;
  locRecord.myNumVerts = aRange.myNumVerts;
  locRecord.myFirstIndex = aRange.myFirstIndex;
  locRecord.myNumInds = aRange.myNumInds;
  ourDistortPolygons.Add(locRecord);
}

void SY3D_Distort_VShader::DrawMesh(KR_Mesh* aMesh, int aLodSelector, float aDistance)
{
  if (!aMesh || !aMesh->myVerts)
    return;
  // Read through the pointer at each draw, so switching the option takes effect with the next
  // mesh. With the option off nothing is recorded, while an unset address lets everything through.
  if (ourHeatHazeEnabled && !*ourHeatHazeEnabled)
    return;
  SY3D_MeshRange r;
  if (!SY3D_SelectMeshRange(*aMesh, aLodSelector, KR_VertexShader::ourAnimationTime, r))
    return;
  Record(*aMesh, r);
}

// ---- The front end's entry ------------------------------------------------------------------------

bool SY3D_CustomShaders::Create()
{
  SY3D_GetY_VShader::Create();
  SY3D_Distort_VShader::Create();
  ZA3D_Void_VShader::Create();
  return true;
}

void SY3D_CustomShaders::Destroy()
{
  SY3D_GetY_VShader::Destroy();
  SY3D_Distort_VShader::Destroy();
  ZA3D_Void_VShader::Destroy();
  // Forgets the address because the flag belongs to someone else and may not outlive the shaders.
  // Until it is set again, heat haze counts as enabled.
  SY3D_Distort_VShader::ourHeatHazeEnabled = nullptr;
}

// True only when all three shaders exist, so a partly torn down set counts as absent.
bool SY3D_CustomShaders::Exist()
{
  return SY3D_GetY_VShader::GetInstance() && ZA3D_Void_VShader::GetInstance() && SY3D_Distort_VShader::GetInstance();
}

// Keeps the address and not the value, so the flag must stay alive until Destroy or until another
// address is set.
void SY3D_CustomShaders::SetHeatHazeFlagAddress(const bool* aFlag)
{
  SY3D_Distort_VShader::ourHeatHazeEnabled = aFlag;
}
