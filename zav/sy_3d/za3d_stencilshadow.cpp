/*
 * Turns the shadow mesh of each bone into an extruded volume for the renderer to batch. A template
 * owns the meshes and its instances share them; CreateInstance ties an instance to the matrices of
 * a model's bones and reserves output arrays for the worst case. ChoosePassType decides from the
 * camera's distance whether caps are needed, and BuildVolumes runs one of two builders on the
 * visible bones. The builders write vertices relative to the bone's position and keep the old
 * volume while matrix key and light stay the same.
 */
#include "za3d_stencilshadow.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_templateobject.h"
#include "sy3d_worldvariables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
  // Stores only a changed value (compared bit for bit, so that -0 replaces
  // 0): the line of a field that other threads read stays shared in their
  // caches when a frame leaves the value as it was.
  template <typename T>
  void locSetIfChanged(T& aField, const T& aValue)
  {
    if (memcmp(&aField, &aValue, sizeof(T)) != 0)
      aField = aValue;
  }
  // Scratch buffers of a build: in place up to this many entries.
  constexpr int SCRATCH_IN_PLACE = 2048;

  bool locNoTerrainHit(const KC_Vector3f&, const KC_Vector3f&, float*) { return false; }

  // Point times the 3x3 part (row vectors).
  KC_Vector3f locRotate(const KC_Vector3f& p, const KC_Matrix44& m)
  {
    return KC_Vector3f(p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0), p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1),
                       p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2));
  }
  // A world direction in the bone's space (the transpose of the 3x3 part).
  KC_Vector3f locUnrotate(const KC_Vector3f& v, const KC_Matrix44& m)
  {
    // The transpose undoes the rotation as long as the matrix's axes are perpendicular and of unit
    // length.
    return KC_Vector3f(v.x * m(0, 0) + v.y * m(0, 1) + v.z * m(0, 2), v.x * m(1, 0) + v.y * m(1, 1) + v.z * m(1, 2),
                       v.x * m(2, 0) + v.y * m(2, 1) + v.z * m(2, 2));
  }
  KC_Vector3f locPosition(const KC_Matrix44& m) { return KC_Vector3f(m(3, 0), m(3, 1), m(3, 2)); }

  // An approximate 1 / sqrt(aValue): the bit pattern gives a first guess and two Newton steps
  // refine it, so 4 gives very nearly 0.5. Zero gives a huge but finite number, so a zero vector
  // multiplied by it stays zero and does not become NaN.
  float locFastInverseRoot(float aValue)
  {
    uint32_t locBits;
    memcpy(&locBits, &aValue, 4);
    locBits = 0x5f3759dfu - (locBits >> 1);
    float y;
    memcpy(&y, &locBits, 4);
    const float locHalf = aValue * 0.5f;
    y = y * (1.5f - locHalf * y * y);
    y = y * (1.5f - locHalf * y * y);
    return y;
  }

  // The vertex map and lit marks of one build.
  class Scratch
  {
  public:
    explicit Scratch(int aVertices, int aTriangles)
    {
      // Meshes of up to 2048 entries need no heap allocation in a build. The pointers may then aim
      // into this object itself, so it must not be moved or copied.
      myMap = aVertices <= SCRATCH_IN_PLACE ? myMapInPlace : (myMapHeap.reset(new uint16_t[aVertices]), myMapHeap.get());
      myLit = aTriangles <= SCRATCH_IN_PLACE ? myLitInPlace : (myLitHeap.reset(new uint8_t[aTriangles]), myLitHeap.get());
      myNumVertices = aVertices;
      myNumTriangles = aTriangles;
      ResetMap();
      // BuildZPassVolume marks the lit triangles but does not clear the others, so all marks must
      // start at 0.
      memset(myLit, 0, size_t(aTriangles));
    }
    // 0xffff means that the vertex has no place in the output yet, so real slots have to stay
    // below it.
    void ResetMap() { std::fill(myMap, myMap + myNumVertices, uint16_t(0xffff)); }
    uint16_t* myMap;
    uint8_t* myLit;

  private:
    int myNumVertices, myNumTriangles;
    uint16_t myMapInPlace[SCRATCH_IN_PLACE];
    uint8_t myLitInPlace[SCRATCH_IN_PLACE];
    std::unique_ptr<uint16_t[]> myMapHeap;
    std::unique_ptr<uint8_t[]> myLitHeap;
  };

  // The cache key: the matrix's diagonal and the sum of the light vector.
  void locMakeKey(float aKey[4], const KC_Matrix44& m, const KC_Vector3f& aLight)
  {
    aKey[0] = m(0, 0);
    aKey[1] = m(1, 1);
    aKey[2] = m(2, 2);
    // For a point light the sum changes as the bone moves. For a directional light a move without
    // a turn leaves the key as it was, which is right because the volume is stored relative to the
    // bone's position.
    aKey[3] = aLight.x + aLight.y + aLight.z;
  }
  // Compared bit for bit: 0 and -0 count as different, which costs a rebuild at most.
  bool locSameKey(const float a[4], const float b[4]) { return memcmp(a, b, sizeof(float) * 4) == 0; }

  // The unbuilt light vector of both builders: towards the light.
  KC_Vector3f locTowardsLight(const ZA3D_ShadowShared& s, const KC_Matrix44& m)
  {
    return s.myPointLightFlag ? s.myLightPosition - locPosition(m) : -s.myLightDirection;
  }

  // Four bytes stored past the caches (streamed) or plainly.
  template <bool STREAM>
  inline void locStore32(void* o, uint32_t aBits)
  {
#if defined(__SSE2__)
    if constexpr (STREAM)
    {
      // Streamed stores are weakly ordered, so a store fence belongs between them and the signal
      // that lets another thread read the output.
      _mm_stream_si32(static_cast<int*>(o), int(aBits));
      return;
    }
#endif
    memcpy(o, &aBits, 4);
  }
  template <bool STREAM>
  inline void locStoreFloat(float* o, float aValue)
  {
    if constexpr (STREAM)
    {
      uint32_t locBits;
      memcpy(&locBits, &aValue, 4);
      locStore32<true>(o, locBits);
    }
    else
      *o = aValue;
  }
  // Six indices of a cap or side; o is 4-byte aligned (a multiple of 6 from
  // the array's start).
  template <bool STREAM>
  inline void locStoreSix(uint16_t* o, uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint16_t e, uint16_t f)
  {
    if constexpr (STREAM)
    {
      // The first index of a pair goes into the low half, which a little-endian machine stores
      // first: 4 and 6 become 0x00060004 and lie in memory as 4, 6.
      locStore32<true>(o, uint32_t(a) | uint32_t(b) << 16);
      locStore32<true>(o + 2, uint32_t(c) | uint32_t(d) << 16);
      locStore32<true>(o + 4, uint32_t(e) | uint32_t(f) << 16);
    }
    else
      o[0] = a, o[1] = b, o[2] = c, o[3] = d, o[4] = e, o[5] = f;
  }

  float locSegmentDistance(const KC_Vector3f& aPoint, const KC_Vector3f& aStart, const KC_Vector3f& anEnd)
  {
    const KC_Vector3f locSegment = anEnd - aStart;
    const float locLength2 = locSegment.Length2();
    // A segment without length is treated as its start point, which avoids a division by zero. The
    // clamp below keeps the nearest point on the segment: for one from 0 to 10 and a point at 13,
    // t is 1.3, becomes 1, and the distance is 3.
    float t = locLength2 > 0.0f ? (aPoint - aStart).Dot(locSegment) / locLength2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return (aPoint - (aStart + locSegment * t)).Length();
  }
}

// One flag per thread, so a worker can stream its output while other threads go on with plain
// stores.
thread_local bool ZA3D_ShadowStencilRenderer::ourStreamOutput = false;
// Called without a null test while volumes are fitted to the ground, so it has to point at a
// function at all times.
bool (*ZA3D_ShadowStencilRenderer::ourTerrainProbe)(const KC_Vector3f&, const KC_Vector3f&, float*) = &locNoTerrainHit;

KC_Vector3f ZA3D_ShadowLightVector(const KC_Vector3f& aVector, bool aPointLightFlag)
{
  (void)aPointLightFlag;
  KC_Vector3f v = aVector * locFastInverseRoot(aVector.Length2());
  if (ZA3D_ShadowManager::ourLightElevationLimit && v.y < 0.6f)
  {
    // Keeps low light from stretching shadows too far. A horizontal (1, 0, 0) becomes (1, 0.6, 0)
    // and, at unit length again, about (0.857, 0.514, 0), so the final height can be below 0.6.
    // Light from below is raised in the same way.
    v.y = 0.6f;
    v = v * locFastInverseRoot(v.Length2());
  }
  return v;
}

ZA3D_ShadowStencilBoneData::~ZA3D_ShadowStencilBoneData()
{
  delete[] myTriangleNormals;
  delete[] myTriangles;
  delete[] myVertices;
  delete[] myEdges;
  delete[] myVertexNormals;
}

ZA3D_ShadowStencilTemplate::ZA3D_ShadowStencilTemplate() { myType = TYPE_STENCIL; }

ZA3D_ShadowStencilTemplate::~ZA3D_ShadowStencilTemplate()
{
  if (ZA3D_ShadowManager* locManager = ZA3D_ShadowManager::GetInstance())
    locManager->RemoveTemplateMemory(myCountedMemory);
  myBoneLods.RemoveAll();
  for (int i = 0; i < myBones.Count(); ++i)
    delete myBones[i];
  myBones.RemoveAll();
  if (myLodTemplate)
  {
    // The detail template may outlive this one through other references, so its pointer back is
    // cleared before the reference is given up.
    if (myLodTemplate->myParent == this)
      myLodTemplate->myParent = nullptr;
    myLodTemplate->Release();
  }
}

ZA3D_ShadowInstance* ZA3D_ShadowStencilTemplate::CreateInstance(KR_MainObject* aModel)
{
  if (!aModel || !aModel->GetTemplate())
    return nullptr;
  // The reference is taken before the instance exists, because the instance's destructor releases
  // it on every path, the failed binding below included.
  AddRef();
  std::unique_ptr<ZA3D_ShadowStencilInstance> locInstance(new ZA3D_ShadowStencilInstance(aModel, this));
  KR_TemplateObject* locModelTemplate = aModel->GetTemplate();
  const KR_Render* locRender = KR_Render::GetInstance();
  if (myParent && locModelTemplate->HasMeshFlagsFrom0x80() && locRender && !locRender->GetSettings().myRenderDetails)
    mySoft = myParent->mySoft;

  // Decided once per instance: without these arrays the builder makes no soft set, even if soft
  // shadows are enabled later.
  const bool locSoftArrays = mySoft && SY3D_WorldVariables::ourShadowsSoftEnabled;
  // The bytes to be counted for one instance. One bone with 20 vertices, 36 triangles and 54 edges
  // gives 64 + 128 + 12 x 90 + 24 x 20 = 1752, and its soft vertices add another 480.
  int locSize = 64 + 128 * myBones.Count();
  for (int i = 0; i < myBones.Count(); ++i)
  {
    ZA3D_ShadowStencilBoneData& b = *myBones[i];
    ZA3D_ShadowStencilBoneVolume& r = locInstance->myVolumes[i];
    if (b.myName.GetLength() == 0)
    {
      r.myModelBone = -1;
      r.myBoundMatrix = &aModel->myMatrix;
    }
    else
    {
      // A quiet search: a missing bone is this shadow's error, not the renderer's.
      int locBone = -1;
      // Case is ignored and the first match ends the search.
      for (int k = 0; k < locModelTemplate->GetNumBones() && locBone < 0; ++k)
        if (KC_StrCmpNoCase(locModelTemplate->GetBone(k).myName.GetString(), b.myName.GetString()) == 0)
          locBone = k;
      if (locBone >= 0 && locBone < aModel->GetNumBones())
      {
        r.myModelBone = locBone;
        r.myBoundMatrix = &aModel->GetBoneMatrix(locBone);
        locModelTemplate->myBones[locBone]->myFlags |= 0x80;
      }
      else if (KC_StrFindNoCase(b.myName.GetString(), ".krb"))
      {
        r.myModelBone = -1;
        r.myBoundMatrix = &aModel->myMatrix;
        // A name containing ".krb" stands for the model as a whole. Blanking it in the shared
        // template lets later instances take the first branch directly.
        b.myName = "";
      }
      else
      {
        char locText[1024];
        snprintf(locText, sizeof(locText), "ARTTEAM: Shadow \"%s\" couldn't find bone name \"%s\" in KRB \"%s\"",
                 myName.GetString(), b.myName.GetString(), locModelTemplate->myName.GetString());
        KC_ERROR("%s", locText);
        SetLastError(6, locText);
        KC_ERROR("ARTTEAM: Shadow \"%s\" does not match KRB \"%s\": Update shadow file!", myName.GetString(),
                 locModelTemplate->myName.GetString());
        // Nothing was counted for it yet.
        locInstance->myBindFailed = true;
        return nullptr;
      }
    }
    // Room for the worst case, every triangle lit and every edge on the outline, at six indices
    // each; the builders do not check the size.
    r.myIndices = new uint16_t[6 * (b.myNumTriangles + b.myNumEdges) + 1];
    // The capped builder needs a near and a far point per vertex, the z-pass builder one point per
    // vertex plus the apex. The extra element covers the apex even for a bone without vertices.
    r.myVertices = new KC_Vector3f[2 * b.myNumVertices + 1];
    locSize += 12 * (b.myNumTriangles + b.myNumEdges) + 24 * b.myNumVertices;
    if (locSoftArrays)
    {
      r.mySoftVertices = new KC_Vector3f[2 * b.myNumVertices + 1];
      locSize += 24 * b.myNumVertices;
    }
  }
  locInstance->myExtrusionInUse = myExtrusionLength;
  myInstanceSize = locSize;
  if (ZA3D_ShadowManager* locManager = ZA3D_ShadowManager::GetInstance())
    locManager->AddInstanceMemory(locSize);
  return locInstance.release();
}

ZA3D_ShadowInstance::~ZA3D_ShadowInstance()
{
  // Gives back the reference from CreateInstance. As the base class's destructor it runs last, so
  // the derived destructor can still use the template.
  if (myTemplate)
    myTemplate->Release();
}

ZA3D_ShadowStencilBoneVolume::~ZA3D_ShadowStencilBoneVolume()
{
  delete[] myVertices;
  delete[] myIndices;
  delete[] mySoftVertices;
}

ZA3D_ShadowStencilInstance::ZA3D_ShadowStencilInstance(KR_MainObject* aModel, ZA3D_ShadowStencilTemplate* aTemplate)
  : ZA3D_ShadowInstance(aModel, aTemplate)
{
  myNumVolumes = aTemplate->myBones.Count();
  myVolumes = new ZA3D_ShadowStencilBoneVolume[myNumVolumes ? myNumVolumes : 1];
  myLayoutStamp = aModel->myNumBonesAtBind;
}

ZA3D_ShadowStencilInstance::~ZA3D_ShadowStencilInstance()
{
  if (!myBindFailed)
    if (ZA3D_ShadowManager* locManager = ZA3D_ShadowManager::GetInstance())
      locManager->RemoveInstanceMemory(GetStencilTemplate()->myInstanceSize);
  delete myLodInstance;
  delete[] myVolumes;
}

void ZA3D_ShadowStencilInstance::RebindBones()
{
  for (int i = 0; i < myNumVolumes; ++i)
  {
    ZA3D_ShadowStencilBoneVolume& r = myVolumes[i];
    // The records point straight at the model's matrices, so they must be set again when the
    // model's bone storage changes. A bone number beyond the present count falls back to the
    // model's own matrix but is kept for a later rebind.
    r.myBoundMatrix = r.myModelBone < 0 || r.myModelBone >= myModel->GetNumBones() ? &myModel->myMatrix
                                                                                   : &myModel->GetBoneMatrix(r.myModelBone);
  }
  if (myLodInstance)
    myLodInstance->RebindBones();
  myLayoutStamp = myModel->myNumBonesAtBind;
}

bool ZA3D_ShadowStencilInstance::IsBoneVisible(int aRecord) const
{
  const int locBone = myVolumes[aRecord].myModelBone;
  // A record without a model bone follows the whole model and counts as visible.
  return locBone < 0 || myModel->IsChildVisible(locBone);
}

float ZA3D_ShadowStencilInstance::GetRadius() const { return myModel->GetRadius(false); }

void ZA3D_ShadowStencilInstance::ComputeBounds()
{
  KC_Vector3f locMin(10000.0f, 10000.0f, 10000.0f), locMax(-10000.0f, -10000.0f, -10000.0f);
  const ZA3D_ShadowStencilTemplate* t = GetStencilTemplate();
  auto locEach = [&](auto aVisit) {
    for (int i = 0; i < myNumVolumes; ++i)
    {
      const KC_Matrix44& m = *myVolumes[i].myBoundMatrix;
      const ZA3D_ShadowStencilBoneData& b = *t->myBones[i];
      for (int v = 0; v < b.myNumVertices; ++v)
        aVisit(locRotate(b.myVertices[v], m) + locPosition(m));
    }
  };
  locEach([&](const KC_Vector3f& p) {
    locMin = KC_Vector3f(std::min(locMin.x, p.x), std::min(locMin.y, p.y), std::min(locMin.z, p.z));
    locMax = KC_Vector3f(std::max(locMax.x, p.x), std::max(locMax.y, p.y), std::max(locMax.z, p.z));
  });
  myBoundsCentre = (locMin + locMax) * 0.5f;
  // The floor keeps the radius at about 0.32 or more. ChoosePassType takes 0 to mean not computed
  // yet, so a mesh reduced to a point must not end up with it.
  float locLargest = 0.1f;
  locEach([&](const KC_Vector3f& p) { locLargest = std::max(locLargest, (p - myBoundsCentre).Length2()); });
  myBoundsRadius = std::sqrt(locLargest);
}

void ZA3D_ShadowStencilInstance::ChoosePassType()
{
  const ZA3D_ShadowShared& s = ZA3D_ShadowManager::GetInstance()->shared;
  // Templates that ask for caps skip the distance test altogether.
  if (GetStencilTemplate()->myForceCaps)
  {
    locSetIfChanged(myPassType, int(PASS_ZALWAYS));
    return;
  }
  KC_Vector3f locPoint;
  float locRadius;
  // A moving model is measured where it is now; for a resting one the bounds are computed on first
  // use and kept.
  if (myMoving)
  {
    locPoint = myModel->GetPosition();
    locRadius = GetRadius();
  }
  else
  {
    if (myBoundsRadius == 0.0f)
      ComputeBounds();
    locPoint = myBoundsCentre;
    locRadius = myBoundsRadius;
  }
  KC_Vector3f L = s.myPointLightFlag ? locPoint - s.myLightPosition : s.myLightDirection;
  L.NormalizeSafe();
  // The distance is taken to the line the shadow runs along, over three quarters of the extrusion.
  // With a radius of 2 the limit is (2 + 1) x 2 = 6: a camera nearer than that may be inside the
  // volume and gets the method that needs caps.
  const float d = locSegmentDistance(s.myCameraPosition, locPoint, locPoint + L * (0.75f * myExtrusionInUse));
  locSetIfChanged(myPassType, int(d < (locRadius + 1.0f) * 2.0f ? PASS_ZALWAYS : PASS_ZPASS));
}

void ZA3D_ShadowStencilInstance::BuildVolumes(int aBone)
{
  const ZA3D_ShadowShared& s = ZA3D_ShadowManager::GetInstance()->shared;
  const ZA3D_ShadowStencilTemplate* t = GetStencilTemplate();
  const int locFirst = std::max(aBone, 0);
  // A negative number means all bones, any other just that one. A number past the end gives an
  // empty range: with 4 volumes and bone 4 the loop runs from 4 to 4.
  const int locEnd = aBone >= 0 ? std::min(aBone + 1, myNumVolumes) : myNumVolumes;
  for (int i = locFirst; i < locEnd; ++i)
  {
    // A hidden bone keeps its old volume and cache key.
    if (!IsBoneVisible(i))
      continue;
    ZA3D_ShadowStencilBoneVolume& r = myVolumes[i];
    if (s.myPassType == -1)
      ZA3D_ShadowStencilRenderer::BuildZPassVolume(*this, r, *t->myBones[i], *r.myBoundMatrix);
    else
      ZA3D_ShadowStencilRenderer::BuildCappedVolume(*this, r, *t->myBones[i], *r.myBoundMatrix, aBone >= 0);
  }
}

void ZA3D_ShadowStencilRenderer::BuildZPassVolume(ZA3D_ShadowStencilInstance& anInstance,
                                                  ZA3D_ShadowStencilBoneVolume& aRecord,
                                                  const ZA3D_ShadowStencilBoneData& aBone, const KC_Matrix44& m)
{
  ZA3D_ShadowManager* locManager = ZA3D_ShadowManager::GetInstance();
  const ZA3D_ShadowShared& s = locManager->shared;
  KC_ASSERT_TEXT(s.myPassType == -1, "shared.myPassType == -1");
  const ZA3D_ShadowStencilTemplate* t = anInstance.GetStencilTemplate();
  KC_Vector3f L = locTowardsLight(s, m);
  float locKey[4];
  locMakeKey(locKey, m, L);
  if (locSameKey(locKey, aRecord.myCacheKey) && aRecord.myHasCacheLight && aRecord.myCacheLight == s.myLight)
    return;
  L = ZA3D_ShadowLightVector(L, s.myPointLightFlag != 0);
  // Turning the light into the bone's space once lets the stored normals be tested as they are,
  // without rotating each of them.
  const KC_Vector3f e = locUnrotate(L, m) * t->myExtrusionLength;
  locSetIfChanged(anInstance.myExtrusionInUse, t->myExtrusionLength);

  Scratch locScratch(aBone.myNumVertices, aBone.myNumTriangles);
  int locVertices = 0, locIndices = 0;
  // Vertex 0 is the apex, the bone's origin pushed away from the light by the extrusion length.
  // All sides meet there, so an outline edge needs one triangle where the capped volume needs two.
  aRecord.myVertices[locVertices++] = locRotate(-e, m);
  auto locMapped = [&](int aVertex) {
    uint16_t& locSlot = locScratch.myMap[aVertex];
    if (locSlot == 0xffff)
    {
      locSlot = uint16_t(locVertices);
      aRecord.myVertices[locVertices++] = locRotate(aBone.myVertices[aVertex], m);
    }
    return locSlot;
  };
  for (int tr = 0; tr < aBone.myNumTriangles; ++tr)
  {
    // Triangles edge-on to the light count as lit, here and in the capped builder.
    if (aBone.myTriangleNormals[tr].Dot(e) < 0.0f)
      continue;
    locScratch.myLit[tr] = 1;
    const uint16_t* c = aBone.myTriangles + 3 * tr;
    const uint16_t a = locMapped(c[0]), b = locMapped(c[1]), d = locMapped(c[2]);
    aRecord.myIndices[locIndices++] = a;
    aRecord.myIndices[locIndices++] = d;
    aRecord.myIndices[locIndices++] = b;
  }
  for (int ed = 0; ed < aBone.myNumEdges; ++ed)
  {
    const uint16_t* locEdge = aBone.myEdges + 4 * ed;
    const bool locFirstLit = locScratch.myLit[locEdge[0]] != 0;
    // An edge lists its two triangles and then its two vertices. It lies on the outline when
    // exactly one of the triangles is lit; that triangle has already put both vertices into the
    // map, so the lookup below finds real slots.
    if (locFirstLit == (locScratch.myLit[locEdge[1]] != 0))
      continue;
    const uint16_t v0 = locScratch.myMap[locEdge[2]], v1 = locScratch.myMap[locEdge[3]];
    // The lit side decides the direction of the edge, so that all sides get the same winding and
    // the stencil counts agree.
    aRecord.myIndices[locIndices++] = locFirstLit ? v0 : v1;
    aRecord.myIndices[locIndices++] = locFirstLit ? v1 : v0;
    aRecord.myIndices[locIndices++] = 0;
  }
  aRecord.myNumIndices = locIndices;
  aRecord.myNumCapIndices = 0;
  aRecord.myNumSideIndices = locIndices;
  aRecord.myNumVertices = locVertices;
  memcpy(aRecord.myCacheKey, locKey, sizeof(locKey));
  aRecord.myCacheLight = s.myLight;
  aRecord.myHasCacheLight = true;
  ++aRecord.myBuildCount;
  locManager->AddComputedVertices(locVertices);
}

void ZA3D_ShadowStencilRenderer::BuildCappedVolume(ZA3D_ShadowStencilInstance& anInstance,
                                                   ZA3D_ShadowStencilBoneVolume& aRecord,
                                                   const ZA3D_ShadowStencilBoneData& aBone, const KC_Matrix44& m,
                                                   bool aSingleBoneFlag)
{
  ZA3D_ShadowManager* locManager = ZA3D_ShadowManager::GetInstance();
  const ZA3D_ShadowShared& s = locManager->shared;
  const ZA3D_ShadowStencilTemplate* t = anInstance.GetStencilTemplate();
  float locKey[4];
  locMakeKey(locKey, m, locTowardsLight(s, m));
  const bool locSoft = aSingleBoneFlag ? aRecord.mySoftThisFrame : anInstance.mySoftThisFrame;
  const bool locSoftSet = locSoft && SY3D_WorldVariables::ourShadowsSoftEnabled && aRecord.mySoftVertices;
  // A soft set that cannot be built has no key of its own to compare.
  const bool locSame = locSameKey(locKey, aRecord.myCacheKey) &&
                       (!locSoftSet || locSameKey(locKey, aRecord.mySoftCacheKey)) && aRecord.myHasCacheLight &&
                       aRecord.myCacheLight == s.myLight;
  // A change resets the count to 0 and the volume is built. Calls 1 to 4 without a change do
  // nothing, call 5 builds once more with the far points fitted to the ground if the instance
  // rests and the setting is on, and from 6 on the result is kept.
  aRecord.myUnchangedFrames = locSame ? aRecord.myUnchangedFrames + 1 : 0;
  const bool locFitsTerrain = !anInstance.myMoving && SY3D_WorldVariables::ourCullShadowsAgainstTerrain;
  bool locTerrainFitting = false;
  if (aRecord.myUnchangedFrames == 5)
  {
    if (!locFitsTerrain)
      return;
    locTerrainFitting = true;
  }
  else if (aRecord.myUnchangedFrames != 0)
    return;

  const float locExtrusion = t->myExtrusionLength;
  const KC_Vector3f w = ZA3D_ShadowLightVector(-s.myLightDirection, s.myPointLightFlag != 0);
  const KC_Vector3f D = w * -locExtrusion;
  const bool locGrowOnly = locFitsTerrain && !s.myPointLightFlag;
  if (!locGrowOnly)
    locSetIfChanged(anInstance.myExtrusionInUse, locExtrusion);
  const KC_Vector3f e = locUnrotate(w, m) * locExtrusion;
  const KC_Vector3f P = locPosition(m);

  memcpy(aRecord.myCacheKey, locKey, sizeof(locKey));
  aRecord.myCacheLight = s.myLight;
  aRecord.myHasCacheLight = true;
  Scratch locScratch(aBone.myNumVertices, aBone.myNumTriangles);
  int locPairs = 0, locIndices = 0;
  // Fits a far vertex to the ground along its extrusion (directional light).
  auto locFit = [&](const KC_Vector3f& aNear, KC_Vector3f& aFar) {
    // Ground within 1 unit of the vertex, looked for from 50 above it, gives a length of 20.
    // Otherwise ground hit on the way to the far point, say at 12, gives 12 + 20 = 32. Without a
    // hit the full extrusion stays.
    float W = locExtrusion, locHit = 0.0f;
    const KC_Vector3f locWorldNear = aNear + P;
    if (ourTerrainProbe(locWorldNear + KC_Vector3f(0.0f, 50.0f, 0.0f), locWorldNear - KC_Vector3f(0.0f, 0.1f, 0.0f),
                        &locHit) &&
        std::fabs(locHit - 50.0f) <= 1.0f)
      W = 20.0f;
    else if (ourTerrainProbe(locWorldNear, aFar + P, &locHit))
      W = locHit + 20.0f;
    KC_Vector3f locDirection = aFar - aNear;
    locDirection.NormalizeSafe();
    aFar = aNear + locDirection * W;
    anInstance.myExtrusionInUse = std::max(anInstance.myExtrusionInUse, W);
  };
  auto locFar = [&](const KC_Vector3f& aNear, const KC_Vector3f& anOffset) {
    if (!s.myPointLightFlag)
      return aNear + anOffset + D;
    // The near point is relative to the bone, so its position is added before the direction from
    // the light is taken.
    KC_Vector3f locAway = aNear + P - s.myLightPosition;
    locAway.NormalizeSafe();
    return aNear + anOffset + locAway * locExtrusion;
  };
  // Locals, so that the byte stores below (the lit marks, the indices) do
  // not make the compiler read the bone and the record again each time.
  const int locNumTriangles = aBone.myNumTriangles, locNumEdges = aBone.myNumEdges;
  const KC_Vector3f* const locNormals = aBone.myTriangleNormals;
  const uint16_t* const locTriangles = aBone.myTriangles;
  const uint16_t* const locEdges = aBone.myEdges;
  uint16_t* const locIndexOut = aRecord.myIndices;
  KC_Vector3f* const locVertexOut = aRecord.myVertices;
  uint16_t* const locMap = locScratch.myMap;
  uint8_t* const locLit = locScratch.myLit;
  for (int tr = 0; tr < locNumTriangles; ++tr)
    locLit[tr] = !(locNormals[tr].Dot(e) < 0.0f);
  // Streamed on the workers (see ourStreamOutput); the choice made once,
  // the loops below compiled for each.
  const bool locStream = ourStreamOutput;
  auto locCap = [&](auto aStream, int p0, int p1, int p2) __attribute__((always_inline)) {
    // Slot p has its near point at vertex 2p and its far point at 2p + 1. Slots 0, 1 and 2 give 0,
    // 4, 2 for the near cap and 1, 3, 5 for the far one, wound in opposite ways so that both face
    // outwards. Indices of 16 bits allow 32768 slots.
    locStoreSix<decltype(aStream)::value>(locIndexOut + locIndices, uint16_t(2 * p0), uint16_t(2 * p2), uint16_t(2 * p1),
                                          uint16_t(2 * p0 + 1), uint16_t(2 * p1 + 1), uint16_t(2 * p2 + 1));
    locIndices += 6;
  };
  auto locCommonCase = [&](auto aStream) {
    constexpr bool STREAM = decltype(aStream)::value;
    // The common case written out: the bone's rotation and the extrusion in
    // locals, the near and far point of a new vertex made in place.
    const float m00 = m(0, 0), m01 = m(0, 1), m02 = m(0, 2), m10 = m(1, 0), m11 = m(1, 1), m12 = m(1, 2);
    const float m20 = m(2, 0), m21 = m(2, 1), m22 = m(2, 2);
    const float Dx = D.x, Dy = D.y, Dz = D.z;
    const KC_Vector3f* const locBoneVertices = aBone.myVertices;
    float* const locOut = &locVertexOut[0].x;
    static_assert(sizeof(KC_Vector3f) == 3 * sizeof(float), "KC_Vector3f is three floats");
    auto locPair = [&](int aVertex) __attribute__((always_inline)) {
      uint16_t& locSlot = locMap[aVertex];
      if (locSlot == 0xffff)
      {
        locSlot = uint16_t(locPairs++);
        const KC_Vector3f& p = locBoneVertices[aVertex];
        // As locRotate and locFar: the near point, then near + 0 + D.
        const float x = p.x * m00 + p.y * m10 + p.z * m20;
        const float y = p.x * m01 + p.y * m11 + p.z * m21;
        const float z = p.x * m02 + p.y * m12 + p.z * m22;
        // Six floats per slot: slot 2 starts at float 12 and fills vertices 4 and 5.
        float* o = locOut + 6 * locSlot;
        locStoreFloat<STREAM>(o + 0, x), locStoreFloat<STREAM>(o + 1, y), locStoreFloat<STREAM>(o + 2, z);
        // Adding 0 turns -0 into 0, as the zero offset does in locFar, so both branches give the
        // same bits.
        locStoreFloat<STREAM>(o + 3, (x + 0.0f) + Dx), locStoreFloat<STREAM>(o + 4, (y + 0.0f) + Dy);
        locStoreFloat<STREAM>(o + 5, (z + 0.0f) + Dz);
      }
      return int(locSlot);
    };
    for (int tr = 0; tr < locNumTriangles; ++tr)
    {
      if (!locLit[tr])
        continue;
      const uint16_t* c = locTriangles + 3 * tr;
      const int p0 = locPair(c[0]), p1 = locPair(c[1]), p2 = locPair(c[2]);
      locCap(aStream, p0, p1, p2);
    }
  };
  if (!s.myPointLightFlag && !locTerrainFitting)
  {
    if (locStream)
      locCommonCase(std::true_type());
    else
      locCommonCase(std::false_type());
  }
  else
  {
    const bool locFitting = locTerrainFitting && !s.myPointLightFlag;
    auto locPair = [&](int aVertex) {
      uint16_t& locSlot = locMap[aVertex];
      if (locSlot == 0xffff)
      {
        locSlot = uint16_t(locPairs++);
        KC_Vector3f& locNear = locVertexOut[2 * locSlot];
        KC_Vector3f& locFarVertex = locVertexOut[2 * locSlot + 1];
        locNear = locRotate(aBone.myVertices[aVertex], m);
        // The far point has to be complete before locFit, which takes its direction from it. Both
        // points are read back there, which is why this branch writes with plain stores.
        locFarVertex = locFar(locNear, KC_Vector3f(0.0f, 0.0f, 0.0f));
        if (locFitting)
          locFit(locNear, locFarVertex);
      }
      return int(locSlot);
    };
    for (int tr = 0; tr < locNumTriangles; ++tr)
    {
      if (!locLit[tr])
        continue;
      const uint16_t* c = locTriangles + 3 * tr;
      const int p0 = locPair(c[0]), p1 = locPair(c[1]), p2 = locPair(c[2]);
      locCap(std::false_type(), p0, p1, p2);
    }
  }
  // Taken before the sides are appended: this is the boundary AddVolume uses to leave out the
  // caps.
  aRecord.myNumCapIndices = locIndices;
  auto locSides = [&](auto aStream) {
    constexpr bool STREAM = decltype(aStream)::value;
    for (int ed = 0; ed < locNumEdges; ++ed)
    {
      const uint16_t* locEdge = locEdges + 4 * ed;
      const bool locFirstLit = locLit[locEdge[0]] != 0;
      if (locFirstLit == (locLit[locEdge[1]] != 0))
        continue;
      const int m0 = locMap[locEdge[2]], m1 = locMap[locEdge[3]];
      uint16_t* o = locIndexOut + locIndices;
      if (locFirstLit)
        locStoreSix<STREAM>(o, uint16_t(2 * m0), uint16_t(2 * m1), uint16_t(2 * m0 + 1), uint16_t(2 * m1),
                            uint16_t(2 * m1 + 1), uint16_t(2 * m0 + 1));
      else
        locStoreSix<STREAM>(o, uint16_t(2 * m0), uint16_t(2 * m0 + 1), uint16_t(2 * m1), uint16_t(2 * m1),
                            uint16_t(2 * m0 + 1), uint16_t(2 * m1 + 1));
      locIndices += 6;
    }
  };
  if (locStream)
    locSides(std::true_type());
  else
    locSides(std::false_type());
  aRecord.myNumIndices = locIndices;
  aRecord.myNumSideIndices = locIndices - aRecord.myNumCapIndices;
  aRecord.myNumVertices = 2 * locPairs;
  ++aRecord.myBuildCount;
  locManager->AddComputedVertices(aRecord.myNumVertices);

  if (!locSoftSet)
    return;
  // Stored just when a soft set is built, so turning softness on for an otherwise unchanged bone
  // fails the comparison above and causes a build.
  memcpy(aRecord.mySoftCacheKey, locKey, sizeof(locKey));
  // The slots are handed out afresh but the lit marks stay. The same triangles visited in the same
  // order give every vertex its former number, so the indices written above also fit the soft
  // vertices.
  locScratch.ResetMap();
  int locSoftPairs = 0;
  for (int tr = 0; tr < aBone.myNumTriangles; ++tr)
  {
    if (!locScratch.myLit[tr])
      continue;
    for (int c = 0; c < 3; ++c)
    {
      const int v = aBone.myTriangles[3 * tr + c];
      uint16_t& locSlot = locScratch.myMap[v];
      if (locSlot != 0xffff)
        continue;
      locSlot = uint16_t(locSoftPairs++);
      KC_Vector3f locNear = locRotate(aBone.myVertices[v], m), locFarVertex;
      // The far point is shifted along the vertex normal, which widens the volume towards its end.
      // A bone without vertex normals gets no shift.
      const KC_Vector3f locNormal = locRotate(aBone.myVertexNormals ? aBone.myVertexNormals[v] : KC_Vector3f(0, 0, 0), m);
      if (!s.myPointLightFlag)
        locFarVertex = locNear + locNormal + D;
      else
      {
        KC_Vector3f locAway = locNear + P - s.myLightPosition;
        locAway.NormalizeSafe();
        locFarVertex = locNear + locAway * (2.0f * locExtrusion) + locNormal;
      }
      if (locTerrainFitting && !s.myPointLightFlag)
        locFit(locNear, locFarVertex);
      // Both points were finished in locals first, so locFit never reads back from memory that is
      // being streamed to.
      float* o = &aRecord.mySoftVertices[2 * locSlot].x;
      if (locStream)
      {
        locStoreFloat<true>(o + 0, locNear.x), locStoreFloat<true>(o + 1, locNear.y), locStoreFloat<true>(o + 2, locNear.z);
        locStoreFloat<true>(o + 3, locFarVertex.x), locStoreFloat<true>(o + 4, locFarVertex.y);
        locStoreFloat<true>(o + 5, locFarVertex.z);
      }
      else
        aRecord.mySoftVertices[2 * locSlot] = locNear, aRecord.mySoftVertices[2 * locSlot + 1] = locFarVertex;
    }
  }
  aRecord.myNumSoftVertices = 2 * locSoftPairs;
  locManager->AddComputedVertices(aRecord.myNumSoftVertices);
}
