/*
 * Turns requests for a named decal type into calls on the renderer's KR_DecalManager, which clips,
 * keeps and draws. Create has to run first: it adds one surface, reads the texture's size and uses
 * that size to turn the atlas file's pixel rectangles into texture coordinates. A ground request
 * builds a raised triangle patch from the map's samples and hands it over. A mesh request collects
 * the model's usable entries, probes them for the nearest hit and then lets each cut its part
 * around that hit. Both paths share the surface index and the atlas, and both return false when
 * the type is not found there.
 */
#include "sy3d_decalmanager.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "kr_decalmanager.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_render.h"
#include "kr_templateobject.h"
#include "kr_view.h"
#include "sy3d_render.h"
#include "sy3d_world.h"
#include "sy3d_worldvariables.h"
#include "syco_map.h"
#include "zek.h"

#include <algorithm>
#include <cmath>
#include <memory>

// Set only at the successful ends of Create, so a failed Create leaves it null and may be called
// again.
SY3D_DecalManager* SY3D_DecalManager::ourInstance = nullptr;

namespace
{
  const char* const locDecalSurface = "surfaces/game/decal.sur";
  const int locSurfaceCapacity2 = 32;
  // Exclusive bound: a radius of exactly 0.5 makes no ground decal, and neither does a NaN.
  const float locMinGroundRadius = 0.5f;
  const float locGroundLift = 0.001f;
  // Half the length of the vertical projection segment, which runs from 10 units above the point
  // to 10 below it.
  const float locProjectionHeight = 10.0f;
  // A normal with |y| = 0.9 leans about 26 degrees from the vertical; TiltHitNormal changes only
  // those that lean further.
  const float locSteepNormal = 0.9f;
  const float locShotInterval = 0.05f;
  const float locShotRange = 400.0f;
  // The shooter's marks must pass the ground decals' radius test (> 0.5).
  const float locShotRadius = 1.0f;
  const float locShotLifeTime = 600.0f;
  // CreateGroundDecal passes the address of the first x as a plain float array, which works only
  // while the vectors are packed.
  static_assert(sizeof(KC_Vector3f) == 12, "ground patch positions are 3 floats with a 12-byte stride");
  const float locMinMeshRadius = 0.1f;
  // The probe's best squared distance starts above the no-hit bound.
  const float locNoHitStart = 1e31f;
  const float locNoHit = 1e30f;
  // The first letter sits in the lowest byte, so "STND" is 0x444E5453.
  const uint32_t locStandardState = uint32_t('S') | uint32_t('T') << 8 | uint32_t('N') << 16 | uint32_t('D') << 24;

  // A mesh entry that takes part in a mesh decal, with the geometry of the
  // LOD in use: all vertices up to the LOD's last (its indices count from
  // the mesh's first vertex) and the LOD's index range.
  struct MeshEntry
  {
    int myEntry;
    const KR_Mesh* myMesh;
    const uint8_t* myVertices;
    int myNumVertices;
    const uint16_t* myIndices;
    int myIndexCount;
    bool mySkinned;
    int myGroup;
  };

  // Returns false in every case, so a failing step of Create can log and leave in one statement.
  bool locFailed(const char* aWhat)
  {
    KC_DEBUG("SY3D_DecalManager::Create: %s\n!!!!!! SY3D_DecalManager::Create FAILED !!!!!!", aWhat);
    return false;
  }
}

// Halves the range until the id is met, which works only on entries in ascending id order. With
// ids 10, 20, 30, 40, 50 a search for 40 looks at index 2, then at index 3. An empty table starts
// with locHigh = -1 and gives null. The result points into myEntries and holds only while the
// table is unchanged.
const SY3D_DecalManager::AtlasEntry* SY3D_DecalManager::AtlasTable::Find(uint32_t anId) const
{
  int locLow = 0;
  int locHigh = myEntries.Count() - 1;
  while (locLow <= locHigh)
  {
    const int locMid = (locLow + locHigh) / 2;
    const uint32_t locId = myEntries[locMid].myId;
    if (locId == anId)
      return &myEntries[locMid];
    if (locId < anId)
      locLow = locMid + 1;
    else
      locHigh = locMid - 1;
  }
  return nullptr;
}

// Takes the render files that SY3D_Render holds; null is accepted and gives a manager that makes
// no decals.
bool SY3D_DecalManager::Create()
{
  return Create(static_cast<const Zek*>(SY3D_Render::GetRenderFiles()));
}

// The surface comes before the atlas because the atlas rectangles are scaled by the surface's
// texture size. A failure after AddSurface removes the surface again, and the unique_ptr frees the
// half-made manager. A KR_DecalManager made here stays after such a failure, and the next call
// uses it again.
bool SY3D_DecalManager::Create(const Zek* aRenderFiles)
{
  KC_ASSERT_TEXT(ourInstance == nullptr, "ourInstance == 0 && \"dont init me twice\"");
  // Where the assert does not stop the program, a second call keeps the first instance and reports
  // success.
  if (ourInstance)
    return true;
  if (!KR_DecalManager::GetInstance() && !KR_DecalManager::Create())
    return locFailed("failed to create KR_DecalManager");
  const char* locImage = aRenderFiles ? aRenderFiles->GetMemberValue("myDecalsAtlasImage", 2) : nullptr;
  const char* locAtlasFile = aRenderFiles ? aRenderFiles->GetMemberValue("myDecalsAtlasZek", 2) : nullptr;
  std::unique_ptr<SY3D_DecalManager> locNew(new SY3D_DecalManager());
  if (!locImage || !locImage[0] || !locAtlasFile || !locAtlasFile[0])
  {
    // The project's render files may name no atlas: the manager then exists
    // and makes no decals, and the 3D layer's set-up goes on.
    KC_DEBUG("SY3D_DecalManager::Create: did not find data in renderfiles; no decals will be made");
    // This instance has a null myAtlas and a surface of -1; the type lookup of both create methods
    // then finds nothing, so the surface index is never used.
    ourInstance = locNew.release();
    return true;
  }
  KR_DecalManager* locDecals = KR_DecalManager::GetInstance();
  const int locSurface = locDecals->AddSurface(locDecalSurface, locImage, MAX_DECALS, locSurfaceCapacity2, nullptr);
  if (locSurface < 0)
    return locFailed("failed to add surface to KR_DecalManager");
  int locSize[2] = {0, 0};
  locDecals->GetSurfaceTextureSize(locSurface, locSize);
  // LoadAtlas scales by 1 / width and 1 / height, so a size below 1 cannot be used.
  if (locSize[0] < 1 || locSize[1] < 1)
  {
    locDecals->RemoveSurface(locSurface);
    return locFailed("failed to get size of surface");
  }
  AtlasTable* locAtlas = LoadAtlas(locAtlasFile, locSize[0], locSize[1]);
  if (!locAtlas)
  {
    locDecals->RemoveSurface(locSurface);
    return locFailed("failed to load atlas from zek");
  }
  // The manager owns the table from here on and deletes it in its destructor.
  locNew->myAtlas = locAtlas;
  locNew->mySurface = locSurface;
  ourInstance = locNew.release();
  return true;
}

// Frees the atlas alone. The surface is not removed here; Destroy ends the whole KR_DecalManager
// after this.
SY3D_DecalManager::~SY3D_DecalManager()
{
  delete myAtlas;
}

// Ends KR_DecalManager too, even one that existed before Create ran, so other users of the
// renderer's decals must be done by then. With the pointer back at null, Create can run again.
void SY3D_DecalManager::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
  KR_DecalManager::Destroy();
}

// Scales each pixel rectangle by the picture's size: in a 1024 x 512 picture an entry at (256,
// 128) of 64 x 64 pixels gets position (0.25, 0.25) and size (0.0625, 0.125). Members that come
// back null are skipped, so the table may hold fewer entries than the list. The caller owns the
// result.
SY3D_DecalManager::AtlasTable* SY3D_DecalManager::LoadAtlas(const char* aZekFileName, int anAtlasWidth,
                                                             int anAtlasHeight)
{
  if (!aZekFileName || anAtlasWidth < 1 || anAtlasHeight < 1)
    return nullptr;
  std::unique_ptr<Zek> locZek(Zek::Create(aZekFileName, false));
  const Zek* locList = locZek ? locZek->GetMember("myAtlasImage", 2) : nullptr;
  const int locCount = locList ? locList->GetNumMembers() : 0;
  if (locCount <= 0)
  {
    KC_ERROR("Decal atlas %s: no entries in \"myAtlasImage\"", aZekFileName);
    return nullptr;
  }
  AtlasTable* locTable = new AtlasTable();
  locTable->myEntries.Reserve(locCount);
  const float locU = 1.0f / (float)anAtlasWidth;
  const float locV = 1.0f / (float)anAtlasHeight;
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* e = locList->GetMember((unsigned)i);
    if (!e)
      continue;
    AtlasEntry locEntry;
    const char* locName = e->GetMemberValue("myName", 2);
    locEntry.myName = locName ? locName : "";
    // Callers must build a decal type id with the same hash of the same name, as RunDebugShooter
    // does for its scorch mark.
    locEntry.myId = KC_Adler32Hash(locEntry.myName.GetString());
    locEntry.myUvPos = KC_Vector2f((float)e->GetMemberValueInt("myX", 2) * locU,
                                   (float)e->GetMemberValueInt("myY", 2) * locV);
    locEntry.myUvSize = KC_Vector2f((float)e->GetMemberValueInt("myWidth", 2) * locU,
                                    (float)e->GetMemberValueInt("myHeight", 2) * locV);
    locTable->myEntries.Add(locEntry);
  }
  // Find depends on this order, so the sort has to follow the last Add.
  locTable->myEntries.Sort([](const AtlasEntry& a, const AtlasEntry& b) { return a.myId < b.myId; });
  return locTable;
}

// Both output arrays are emptied first, so after a false return they hold nothing. The sample
// rectangle is inclusive at both ends: samples 4 to 7 are 3 cells and 4 vertices along that axis.
bool SY3D_DecalManager::BuildGroundPatch(const SYCO_Map& aMap, const KC_Vector3f& aPoint, float aRadius,
                                         KC_GrowingArray<KC_Vector3f>& someVerticesOut,
                                         KC_GrowingArray<uint16_t>& someIndicesOut)
{
  someVerticesOut.RemoveAll();
  someIndicesOut.RemoveAll();
  SYCO_Map::SizeI locFirst, locLast;
  aMap.GetSampleRect({aPoint.x - aRadius, aPoint.z - aRadius}, {aPoint.x + aRadius, aPoint.z + aRadius}, locFirst,
                     locLast);
  const int nx = locLast.x - locFirst.x;
  const int nz = locLast.z - locFirst.z;
  // A patch of 15 x 15 cells has 256 vertices and 1350 indices and just fits; 16 x 15 cells need
  // 272 vertices and are refused.
  if (nx < 1 || nz < 1 || (nx + 1) * (nz + 1) > MAX_GROUND_VERTICES || 6 * nx * nz > MAX_GROUND_INDICES)
    return false;
  const int w = nx + 1;
  for (int r = 0; r <= nz; ++r)
    for (int c = 0; c <= nx; ++c)
    {
      KC_Vector3f p = aMap.GetSamplePosition(locFirst.x + c, locFirst.z + r);
      p.y += locGroundLift;
      someVerticesOut.Add(p);
    }
  for (int r = 0; r < nz; ++r)
    for (int c = 0; c < nx; ++c)
    {
      // Corner a is this row's sample, b the next along the row, d and e the ones below them in
      // the next row. With w = 4, row 1 and column 2 give a = 6, b = 7, d = 10, e = 11, so the
      // triangles are 6, 11, 7 and 6, 10, 11. Both share the diagonal a-e and turn the same way.
      // At most 256 vertices keep the indices well inside 16 bits.
      const uint16_t a = (uint16_t)(r * w + c), b = (uint16_t)(a + 1), d = (uint16_t)(a + w), e = (uint16_t)(d + 1);
      const uint16_t locTriangles[6] = {a, e, b, a, d, e};
      for (uint16_t i : locTriangles)
        someIndicesOut.Add(i);
    }
  return true;
}

// Projects the atlas picture straight down onto a patch of terrain built for this one call. The
// size handed on is a diameter, so a radius of 3 makes a decal 6 units wide.
bool SY3D_DecalManager::CreateGroundDecal(const KC_Vector3f& aPoint, float aRadius, uint32_t aDecalTypeId,
                                          int aCellIndex, float aLifeTime)
{
  const AtlasEntry* locEntry = myAtlas ? myAtlas->Find(aDecalTypeId) : nullptr;
  KR_DecalManager* locDecals = KR_DecalManager::GetInstance();
  SY3D_World* locWorld = SY3D_World::GetInstance();
  // The world's own map comes first; the global one serves when there is no world or the world has
  // no map.
  const SYCO_Map* locMap = locWorld && locWorld->GetGameMap() ? locWorld->GetGameMap() : SYCO_Map::GetInstance();
  if (!(aRadius > locMinGroundRadius) || !locEntry || !locDecals || !locMap)
    return false;
  KC_GrowingArray<KC_Vector3f> locVertices(MAX_GROUND_VERTICES, 16);
  KC_GrowingArray<uint16_t> locIndices(MAX_GROUND_INDICES, 16);
  if (!BuildGroundPatch(*locMap, aPoint, aRadius, locVertices, locIndices))
    return false;
  // Any negative index, not just -1, asks the world for the cell; without a world the group is 0.
  int locGroup = aCellIndex;
  if (locGroup < 0)
    locGroup = locWorld ? locWorld->GetCellDecalId(aPoint) : 0;
  const KC_Vector3f locUp(0.0f, locProjectionHeight, 0.0f);
  // Taking the address of vertex 0 is valid here because a successful patch has at least one cell
  // and so four vertices. The two texture arguments are opposite corners of the atlas rectangle,
  // not a corner and a size.
  return locDecals->CreateDecal(aPoint + locUp, aPoint - locUp, nullptr, &locVertices[0].x, locVertices.Count(),
                                locIndices.GetBuffer(), locIndices.Count(), false, mySurface, locGroup,
                                2.0f * aRadius, locEntry->myUvPos, locEntry->myUvPos + locEntry->myUvSize,
                                aLifeTime);
}

// The index is checked against the template and the instance, since the states come from the first
// and the mesh and current state from the second.
bool SY3D_DecalManager::TakesDecals(const KR_MainObject& aModelInstance, int anEntry)
{
  const KR_TemplateObject* locTemplate = aModelInstance.GetTemplate();
  if (!locTemplate || anEntry < 0 || anEntry >= locTemplate->GetNumBones() || anEntry >= aModelInstance.GetNumBones())
    return false;
  const KR_Mesh* locMesh = aModelInstance.GetChildMesh(anEntry);
  // Cutting needs at least one triangle and room for a three-float position, 12 bytes, in each
  // vertex.
  if (!locMesh || locMesh->myNumTotalVerts <= 0 || locMesh->myNumTotalIndices < 3 || !locMesh->myIndices ||
      locMesh->myVertexSize < 12)
    return false;
  const KR_TemplateBone& locBone = locTemplate->GetBone(anEntry);
  // Both states must show the entry: one that is visible now but hidden in "STND" takes no decals.
  bool locStandardTakes = false;
  for (const KR_BoneState* locState : locBone.myStates)
    locStandardTakes = locStandardTakes || (locState && locState->myTag == locStandardState && locState->myVisible);
  const int locCurrent = aModelInstance.GetCurrentStateIndex(anEntry);
  return locStandardTakes && locCurrent >= 0 && locCurrent < locBone.myStates.Count() &&
         locBone.myStates[locCurrent]->myVisible;
}

namespace
{
  // The entries of the instance that take decals, with the geometry of the
  // LOD in use; false (logged) when a mesh's vertices cannot be reached.
  bool locCollectEntries(KR_MainObject& anInstance, int aLodLevel, KC_GrowingArray<MeshEntry>& someEntries)
  {
    for (int b = 0; b < anInstance.GetNumBones(); ++b)
    {
      if (!SY3D_DecalManager::TakesDecals(anInstance, b))
        continue;
      KR_Mesh* locMesh = anInstance.GetChildMesh(b);
      const uint8_t* locVertices = locMesh->GetVerts();
      if (!locVertices)
      {
        KC_DEBUG("TECHTEAM: Couldn't access mesh vertex data. Mesh: %s", locMesh->myName.GetString());
        return false;
      }
      // Only triangle lists with LODs are cut.
      if (locMesh->myNumLods == 0 || !locMesh->myLods || locMesh->myMeshIndexType != 0)
        continue;
      // Level 1 is LOD index 0. With three LODs, level 2 takes index 1 and level 5 is held at
      // index 2. CreateDecal has already refused levels of 0 and below, so the index cannot be
      // negative.
      const int locLod = std::min(aLodLevel - 1, int(locMesh->myNumLods) - 1);
      const KR_MeshLod& l = locMesh->myLods[locLod];
      // The sums are made in 64 bits, so a large first value plus a count cannot wrap round and
      // pass the test.
      if (uint64_t(l.myFirstVert) + l.myNumVerts > uint64_t(locMesh->myNumTotalVerts) ||
          uint64_t(l.myFirstIndex) + l.myNumIndices > uint64_t(locMesh->myNumTotalIndices) || l.myNumIndices < 3)
        continue;
      MeshEntry locEntry;
      locEntry.myEntry = b;
      locEntry.myMesh = locMesh;
      locEntry.myVertices = locVertices;
      // Counted from the mesh's vertex 0: a LOD that starts at vertex 100 and has 50 vertices
      // gives 150.
      locEntry.myNumVertices = int(l.myFirstVert + l.myNumVerts);
      locEntry.myIndices = locMesh->myIndices + l.myFirstIndex;
      locEntry.myIndexCount = int(l.myNumIndices);
      locEntry.myGroup = anInstance.GetChildBoneGroupId(b);
      // The skinned path needs both a bone group and a vertex format with bone indices; an entry
      // that lacks either is cut as a static mesh.
      locEntry.mySkinned = locEntry.myGroup >= 0 && KR_DecalManager::GetBoneIndexOffset(locMesh->myVertexFormat) >= 0;
      someEntries.Add(locEntry);
    }
    return true;
  }

  // What every renderer call of one mesh decal request shares.
  struct MeshRequest
  {
    KR_DecalManager* myDecals;
    KR_MainObject* myInstance;
    KC_Vector3f myStart;
    KC_Vector3f myEnd;
    int mySurface;
    int myTag;
    float mySize;
    KC_Vector2f myUvMin;
    KC_Vector2f myUvMax;
    float myLifeTime;
  };

  // One renderer call of a pass: the static entry at anIndex, or the skin
  // run that starts there (consecutive skinned entries of one bone group,
  // cut together with the mesh its last entry draws). Returns the index
  // after the entries it took.
  int locCallEntries(const MeshRequest& r, const KC_GrowingArray<MeshEntry>& someEntries, int anIndex, int aPass,
                     bool* aResultOut, KC_Vector3f* aHit, KC_Vector3f* aNormal, KC_Vector3f* aTangent)
  {
    const MeshEntry& locFirst = someEntries[anIndex];
    int locLast = anIndex;
    // Entries 3, 4, 5 of group 1 followed by 6 of group 2 give one call for 3 to 5 and another for
    // 6. A gap in the numbers also ends a run: 3, 4, 6 of one group are cut as 3 to 4 and then 6.
    if (locFirst.mySkinned)
      while (locLast + 1 < someEntries.Count() && someEntries[locLast + 1].mySkinned &&
             someEntries[locLast + 1].myEntry == someEntries[locLast].myEntry + 1 &&
             someEntries[locLast + 1].myGroup == locFirst.myGroup)
        ++locLast;
    const MeshEntry& e = someEntries[locLast];
    *aResultOut =
      locFirst.mySkinned
        ? r.myDecals->AddSkinnedDecal(r.myStart, r.myEnd, r.myInstance, locFirst.myEntry, e.myEntry, e.myVertices,
                                      e.myMesh->myVertexFormat, e.myMesh->myVertexSize, e.myNumVertices, e.myIndices,
                                      e.myIndexCount, r.mySurface, r.myTag, r.mySize, r.myUvMin, r.myUvMax,
                                      r.myLifeTime, aPass, aHit, aNormal, aTangent)
        : r.myDecals->AddMeshDecal(r.myStart, r.myEnd, r.myInstance, e.myEntry, e.myVertices, e.myMesh->myVertexSize,
                                   e.myNumVertices, e.myIndices, e.myIndexCount, r.mySurface, r.myTag, r.mySize,
                                   r.myUvMin, r.myUvMax, r.myLifeTime, aPass, aHit, aNormal, aTangent);
    // At least anIndex + 1, which is what makes the loops in CreateDecal end.
    return locLast + 1;
  }
}

// Both passes walk the same entry list with the same request, so they form the same runs of
// skinned entries. The probe pass only looks for the hit; the create pass makes the decals.
bool SY3D_DecalManager::CreateDecal(KR_MainObject* aModelInstance, const KC_Vector3f& aRayStart,
                                    const KC_Vector3f& aRayEnd, float aRadius, uint32_t aDecalTypeId,
                                    uint32_t anObjectTag, float aLifeTime, int aLodLevel)
{
  // Reset before any check, so a refused request reads as 0 probes and 0 creates.
  myLastRequestCalls = RequestCalls();
  const AtlasEntry* locType = myAtlas ? myAtlas->Find(aDecalTypeId) : nullptr;
  KR_DecalManager* locDecals = KR_DecalManager::GetInstance();
  if (!(aRadius > locMinMeshRadius) || aLodLevel <= 0 || !locType || !locDecals || !aModelInstance ||
      !aModelInstance->GetTemplate())
    return false;
  KC_GrowingArray<MeshEntry> locEntries(0, 16);
  if (!locCollectEntries(*aModelInstance, aLodLevel, locEntries))
    return false;
  const MeshRequest r = {locDecals,      aModelInstance,   aRayStart,
                         aRayEnd,        mySurface,        int(anObjectTag),
                         2.0f * aRadius, locType->myUvPos, locType->myUvPos + locType->myUvSize,
                         aLifeTime};

  // The probe: the nearest hit of all entries.
  KC_Vector3f locHit, locNormal, locTangent;
  float locBest = locNoHitStart;
  // The loop's step only counts the call; i moves on by the return value of locCallEntries.
  for (int i = 0; i < locEntries.Count(); ++myLastRequestCalls.myProbes)
  {
    KC_Vector3f h, n, t;
    bool locFound = false;
    i = locCallEntries(r, locEntries, i, KR_DecalManager::PASS_PROBE, &locFound, &h, &n, &t);
    // Squared lengths are enough for comparing: hits 5 and 3 units away give 25 and 9. On a tie
    // the earlier entry keeps the hit.
    if (locFound && (h - aRayStart).Length2() < locBest)
    {
      locBest = (h - aRayStart).Length2();
      locHit = h;
      locNormal = n;
      locTangent = t;
    }
  }
  // A best value still at its start of 1e31 means that no entry was hit.
  if (locBest >= locNoHit)
    return false;
  // Every entry cuts its part about the one hit, in the one frame.
  TiltHitNormal(locNormal, locTangent);
  bool locMade = false;
  for (int i = 0; i < locEntries.Count(); ++myLastRequestCalls.myCreates)
  {
    // Fresh copies for each call, because the renderer gets them by pointer and could write to
    // them; the next entry must start from the same hit.
    KC_Vector3f h = locHit, n = locNormal, t = locTangent;
    bool locCut = false;
    i = locCallEntries(r, locEntries, i, KR_DecalManager::PASS_CREATE, &locCut, &h, &n, &t);
    locMade = locMade || locCut;
  }
  return locMade;
}

void SY3D_DecalManager::RemoveObjectDecals(uint32_t anObjectTag)
{
  // The cast is the one CreateDecal applies to the tag, so tags above 0x7FFFFFFF still match their
  // decals.
  if (KR_DecalManager* locDecals = KR_DecalManager::GetInstance())
    locDecals->RemoveGroups(int(anObjectTag));
}

// A wall normal of (1, 0, 0) becomes (1, 1, 0) and then about (0.707, 0.707, 0), with the tangent
// (0, 0, -1). The tangent passed in is discarded whenever the normal is tilted.
void SY3D_DecalManager::TiltHitNormal(KC_Vector3f& aNormal, KC_Vector3f& aTangent)
{
  if (std::fabs(aNormal.y) >= locSteepNormal)
    return;
  aNormal.y += 1.0f;
  const float locLength = aNormal.Length();
  if (locLength > 0.0f)
    aNormal = aNormal * (1.0f / locLength);
  // Up x normal has no y part and is at right angles to the normal by construction, so only its
  // length needs correcting.
  aTangent = KC_Vector3f(aNormal.z, 0.0f, -aNormal.x);
  const float locTangentLength = aTangent.Length();
  if (locTangentLength > 0.0f)
    aTangent = aTangent * (1.0f / locTangentLength);
}

// Selects decals by place and not by object tag, unlike RemoveObjectDecals.
void SY3D_DecalManager::RemoveDecalsNear(const KC_Vector3f& aPoint, float aRadius)
{
  if (KR_DecalManager* locDecals = KR_DecalManager::GetInstance())
    locDecals->FadeDecalsNear(aPoint, aRadius);
}

void SY3D_DecalManager::FreeWorkBuffers()
{
  if (KR_DecalManager* locDecals = KR_DecalManager::GetInstance())
    locDecals->FreeWorkArrays();
}

void SY3D_DecalManager::RunDebugShooter(const KR_View* aView)
{
  // A second Render within one frame must not fire a second shot. The frame is noted even while
  // the shooter is switched off.
  if (myLastFrame == KR_Render::ourFrameCount)
    return;
  myLastFrame = KR_Render::ourFrameCount;
  if (!SY3D_WorldVariables::ourDecalShootFromCamera || !aView)
    return;
  const float locNow = KI_Time::ourCurrentTime;
  // The start value of -1 lets the first shot go without a wait.
  if (myLastShotTime >= 0.0f && !(locNow - myLastShotTime > locShotInterval))
    return;
  // Set before the ground test, so a shot that misses the ground also uses up the interval.
  myLastShotTime = locNow;
  SY3D_World* locWorld = SY3D_World::GetInstance();
  const SYCO_Map* locMap = locWorld && locWorld->GetGameMap() ? locWorld->GetGameMap() : SYCO_Map::GetInstance();
  const KC_Matrix44& c = aView->myCamera.myMatrix;
  const KC_Vector3f locStart = c.GetTranslation();
  // Row 2 of the camera matrix serves as the viewing direction.
  const KC_Vector3f locForward(c(2, 0), c(2, 1), c(2, 2));
  KC_Vector3f locHit;
  if (locMap && locMap->IntersectGround(locStart, locStart + locForward * locShotRange, locHit, false))
    CreateGroundDecal(locHit, locShotRadius, KC_Adler32Hash("ScorchMark_Ground"), -1, locShotLifeTime);
}

// The shooter runs first, so its mark is already with the renderer when the decals are drawn.
void SY3D_DecalManager::Render(const KR_View* aView)
{
  RunDebugShooter(aView);
  if (KR_DecalManager* locDecals = KR_DecalManager::GetInstance())
    locDecals->Render();
}

