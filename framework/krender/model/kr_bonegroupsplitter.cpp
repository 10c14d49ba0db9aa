/*
 * Splits one bone group's mesh in passes, each of which gathers triangles until no further one
 * fits the bone budget and then turns them into a mesh with its own bones. CollectBones and
 * CollectVertices first load the group into member arrays that the passes share and count down.
 * GatherPass marks the pass's bones and vertices, and BuildPassMesh depends on those marks, so the
 * two run in this order with nothing resetting the marks between them. The source bones keep their
 * mesh until the last pass is built, because its vertices are read throughout.
 */
#include "kr_bonegroupsplitter.h"

#include "kc_debug.h"
#include "kr_mesh.h"
#include "kr_splinepath.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"

#include <cfloat>
#include <cstring>

// Returns 0 for a template without bones or with no grouped bone, since ungrouped bones carry -1.
int KR_BoneGroupSplitter::GetNextGroupId(const KR_TemplateObject& aTemplate)
{
  int locLargest = -1;
  for (const KR_TemplateBone* locBone : aTemplate.myBones)
    if (locBone->myBoneGroupId > locLargest)
      locLargest = locBone->myBoneGroupId;
  return locLargest + 1;
}

// Needs a fresh splitter for each call: the bone and triangle arrays are appended to and the mesh
// pointer is kept, and nothing here clears them. If a later pass fails, the bones that earlier
// passes added stay in the template and the source bones keep their mesh and group.
bool KR_BoneGroupSplitter::Split(KR_TemplateObject& aTemplate, int aGroupId, int aBudget)
{
  myTemplate = &aTemplate;
  myBudget = aBudget;
  if (!CollectBones(aGroupId) || !CollectVertices())
    return false;
  // Ends because a successful pass takes at least its seed triangle.
  for (int locPass = 0; myTrianglesLeft > 0; ++locPass)
    if (!BuildPass(locPass))
      return false;
  // The source bones stay in the template, stripped of mesh and group, because the states of the
  // new bones name them as parents by index.
  for (const Bone& locBone : myBones)
  {
    KC_ASSERT(locBone.myVertsLeft == 0 && "b->myVertsLeft == 0");
    KR_TemplateBone& locSource = *myTemplate->myBones[locBone.myBoneIndex];
    if (locSource.myMesh)
      locSource.myMesh->Release();
    locSource.myMesh = nullptr;
    locSource.myBoneGroupId = -1;
  }
  return true;
}

bool KR_BoneGroupSplitter::CollectBones(int aGroupId)
{
  for (int i = 0; i < myTemplate->myBones.Count(); ++i)
  {
    KR_TemplateBone& locBone = *myTemplate->myBones[i];
    if (locBone.myBoneGroupId != aGroupId)
      continue;
    // The group is taken to share one mesh; the last bone that has one decides.
    if (locBone.myMesh)
      myMesh = locBone.myMesh;
    if (myFirstBone < 0)
      myFirstBone = i;
    // The record's place in myBones is the bone's group-local index, which the vertices, the LOD
    // lists and the pass lists use; myBoneIndex leads back to the template.
    Bone locRecord{{locBone.myMatrix(3, 0), locBone.myMatrix(3, 1), locBone.myMatrix(3, 2)}, 0, -1, i, false, {}};
    memset(locRecord.myLodUsed, 1, sizeof(locRecord.myLodUsed));
    myBones.Add(locRecord);
  }
  // The LOD limit guards the fixed arrays of MAX_LODS entries, here and in the passes.
  if (!myMesh || myBudget < 1 || myMesh->myMeshIndexType != 0 || myMesh->myNumLods > MAX_LODS)
  {
    KC_ERROR("TECHTEAM: bone group %d of %s cannot be split (no mesh, not a triangle list or more than %d LODs)",
             aGroupId, myTemplate->myName.GetString(), int(MAX_LODS));
    return false;
  }
  const bool locHasTable = myMesh->myBoneLodBonesUsedLookup != nullptr;
  // The table's columns are read by group-local index below, so their number has to equal the
  // group's bone count.
  if (locHasTable && myMesh->myBoneLodNumBones != myBones.Count())
  {
    KC_ASSERT(!"myMesh->myBoneLodNumBones == myBones.Count()");
    KC_ERROR("TECHTEAM: bone group %d of %s has %d bones, its mesh's bone-LOD table %d", aGroupId,
             myTemplate->myName.GetString(), myBones.Count(), myMesh->myBoneLodNumBones);
    return false;
  }
  // Builds the translation from bone byte to bone for each LOD. If a LOD's table row is 1, 0, 1,
  // its list is {0, 2}, and a vertex byte of 1 means bone 2 of the group.
  for (uint32_t l = 0; l < myMesh->myNumLods; ++l)
  {
    myLodBones[l].RemoveAll();
    myLodBones[l].Reinit(myBones.Count(), 32, false);
    for (int b = 0; b < myBones.Count(); ++b)
    {
      const uint8_t locUsed = locHasTable ? (myMesh->myBoneLodBonesUsedLookup[l][b] ? 1 : 0) : 1;
      myBones[b].myLodUsed[l] = locUsed;
      if (locUsed)
        myLodBones[l].Add(b);
    }
  }
  const uint32_t locFormat = myMesh->myVertexFormat;
  myNumWeights = KR_Vertex::GetNumWeights(locFormat);
  myWeightOffset = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_WEIGHT1, locFormat);
  myIndexOffset = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_BONEINDICES, locFormat);
  KC_ASSERT(myNumWeights > 0 && "a skinned format has weights");
  if (myNumWeights == 0 || myIndexOffset < 0 || myWeightOffset < 0 ||
      KR_Vertex::GetSizeOfMember(KR_VERTEXFLAG_WEIGHT1, locFormat) != 4 || myNumWeights + 1 > MAX_INFLUENCES)
  {
    KC_ERROR("TECHTEAM: bone group %d of %s has a mesh without 4-byte weights or bone indices", aGroupId,
             myTemplate->myName.GetString());
    return false;
  }
  // The format stores one weight fewer than there are influences; the last weight is what remains
  // up to 1. Three stored weights thus give four influences, which fill the four index bytes.
  myNumInfluences = myNumWeights + 1;
  // Has to succeed before CollectVertices reads myVerts directly.
  if (!myMesh->GetVerts())
  {
    KC_ERROR("TECHTEAM: bone group %d of %s: the vertices of mesh %s cannot be had", aGroupId,
             myTemplate->myName.GetString(), (const char*)myMesh->myName);
    return false;
  }
  return true;
}

// Unpacks every vertex and triangle and sets up two counters: myUseCount, the triangle corners
// still to be taken at a vertex, and myVertsLeft, the influences of untaken vertices on a bone.
// TakeTriangle brings both down to zero.
bool KR_BoneGroupSplitter::CollectVertices()
{
  // Vertices in LOD order, which is the mesh's vertex order.
  myVertices.SetCount(myMesh->myNumTotalVerts);
  for (int v = 0; v < myMesh->myNumTotalVerts; ++v)
  {
    Vertex& locVertex = myVertices[v];
    const uint8_t* locSource = myMesh->myVerts + size_t(v) * size_t(myMesh->myVertexSize);
    memcpy(locVertex.myPosition, locSource, 12);
    // A vertex outside every LOD's range is treated as one of LOD 0.
    locVertex.myLod = 0;
    for (uint32_t l = 0; l < myMesh->myNumLods; ++l)
      if (uint32_t(v) >= myMesh->myLods[l].myFirstVert &&
          uint32_t(v) < myMesh->myLods[l].myFirstVert + myMesh->myLods[l].myNumVerts)
        locVertex.myLod = int(l);
    const KC_GrowingArray<int>& locLodBones = myLodBones[locVertex.myLod];
    float locSum = 0.0f;
    for (int j = 0; j < myNumInfluences; ++j)
    {
      float locWeight = 0.0f;
      if (j < myNumWeights)
        memcpy(&locWeight, locSource + myWeightOffset + 4 * j, 4);
      else
        locWeight = 1.0f - locSum;
      locSum += locWeight;
      // The index byte counts the bones the vertex's LOD uses.
      const int locByte = locSource[myIndexOffset + j];
      // Checked before the weight is looked at, so even an influence without weight needs an index
      // within the list.
      if (locByte >= locLodBones.Count())
      {
        KC_ERROR("TECHTEAM: mesh %s of %s: vertex %d names bone %d of the %d its LOD uses", (const char*)myMesh->myName,
                 myTemplate->myName.GetString(), v, locByte, locLodBones.Count());
        return false;
      }
      int locBone = locLodBones[locByte];
      // An influence of almost no weight is pointed at the vertex's first bone, so that it doesn't
      // use up budget. With one stored weight of 1.0 the second influence gets 0 and repeats bone
      // 0 of the vertex. The first influence keeps its own bone whatever its weight.
      if (j > 0 && locWeight < 0.001f)
        locBone = locVertex.myBones[0];
      locVertex.myBones[j] = locBone;
      // Counts influences, not vertices: a vertex that names the same bone twice adds 2, and is
      // later subtracted twice as well.
      ++myBones[locBone].myVertsLeft;
    }
    locVertex.myUseCount = 0;
    // -2 means not in the current pass, -1 taken but not copied yet, and 0 or more the vertex's
    // number in the new mesh.
    locVertex.myTempVertexNum = -2;
  }
  for (uint32_t l = 0; l < myMesh->myNumLods; ++l)
  {
    const KR_MeshLod& locLod = myMesh->myLods[l];
    // Leftover indices that make no whole triangle are dropped: 7 indices give two triangles.
    for (uint32_t t = 0; t + 2 < locLod.myNumIndices; t += 3)
    {
      Triangle locTriangle{{0, 0, 0}, false, int(l)};
      for (int c = 0; c < 3; ++c)
      {
        // The indices count from the start of the mesh's vertices, not from the LOD's first one,
        // and CopyLodGeometry writes them the same way.
        locTriangle.myVerts[c] = myMesh->myIndices[locLod.myFirstIndex + t + uint32_t(c)];
        ++myVertices[locTriangle.myVerts[c]].myUseCount;
      }
      myTriangles.Add(locTriangle);
    }
  }
  myTrianglesLeft = myTriangles.Count();
  // Vertices no triangle uses are never taken.
  for (Vertex& locVertex : myVertices)
    if (locVertex.myUseCount == 0)
      for (int j = 0; j < myNumInfluences; ++j)
        --myBones[locVertex.myBones[j]].myVertsLeft;
  return true;
}

int KR_BoneGroupSplitter::FindSeedTriangle() const
{
  // The triangle left whose first vertex stands highest (the first on ties);
  // the search starts below any height a model has.
  int locSeed = -1;
  float locHighest = -FLT_MAX;
  // The test for locSeed < 0 accepts the first open triangle whatever its height, so -1 comes back
  // only when all are done.
  for (int t = 0; t < myTriangles.Count(); ++t)
    if (!myTriangles[t].myDone && (locSeed < 0 || myVertices[myTriangles[t].myVerts[0]].myPosition[1] > locHighest))
    {
      locHighest = myVertices[myTriangles[t].myVerts[0]].myPosition[1];
      locSeed = t;
    }
  return locSeed;
}

void KR_BoneGroupSplitter::SelectTriangleBones(int aTriangle, KC_GrowingArray<int>& aPassBones)
{
  for (int c = 0; c < 3; ++c)
  {
    const Vertex& locVertex = myVertices[myTriangles[aTriangle].myVerts[c]];
    for (int j = 0; j < myNumInfluences; ++j)
    {
      Bone& locBone = myBones[locVertex.myBones[j]];
      // The flag keeps each bone in the list once. myNewIndex is its place there and has meaning
      // only while the flag is set; otherwise it may date from an earlier pass.
      if (!locBone.myTempSelected)
      {
        locBone.myTempSelected = true;
        locBone.myNewIndex = aPassBones.Count();
        aPassBones.Add(locVertex.myBones[j]);
      }
    }
  }
}

// Counts influences rather than distinct bones, so the result is an upper bound: if all three
// corners name the same new bone in both of their two influences, it is 6 for one bone. A triangle
// that fits the budget by this count therefore can't exceed it once its bones are added, and 0
// means exactly that the pass covers the triangle.
int KR_BoneGroupSplitter::CountMissingBones(const Triangle& aTriangle) const
{
  int locMissing = 0;
  for (int c = 0; c < 3; ++c)
    for (int j = 0; j < myNumInfluences; ++j)
      if (!myBones[myVertices[aTriangle.myVerts[c]].myBones[j]].myTempSelected)
        ++locMissing;
  return locMissing;
}

void KR_BoneGroupSplitter::TakeTriangle(int aTriangle, KC_GrowingArray<int>* someLodTriangles)
{
  Triangle& locTriangle = myTriangles[aTriangle];
  someLodTriangles[locTriangle.myLod].Add(aTriangle);
  locTriangle.myDone = true;
  --myTrianglesLeft;
  for (int c = 0; c < 3; ++c)
  {
    Vertex& locVertex = myVertices[locTriangle.myVerts[c]];
    // Marks the vertex for CopyLodGeometry, which copies only vertices at -1.
    if (locVertex.myTempVertexNum == -2)
      locVertex.myTempVertexNum = -1;
    // With its last corner taken, the vertex stops counting for its bones. A vertex shared with
    // triangles still open keeps its count and is copied again in their pass.
    if (--locVertex.myUseCount == 0)
      for (int j = 0; j < myNumInfluences; ++j)
        --myBones[locVertex.myBones[j]].myVertsLeft;
  }
}

int KR_BoneGroupSplitter::TakeCoveredFindNearest(const KC_GrowingArray<int>& aPassBones,
                                                 KC_GrowingArray<int>* someLodTriangles, const float* aCentre,
                                                 int& aBestMissing)
{
  // Squared distances: candidates nearer than 100000 units.
  int locBest = -1;
  float locBestDistance = 100000.0f * 100000.0f;
  // aPassBones doesn't change during the scan, so one run takes all covered triangles, wherever
  // they stand in the array.
  for (int t = 0; t < myTriangles.Count(); ++t)
  {
    const Triangle& locTriangle = myTriangles[t];
    if (locTriangle.myDone)
      continue;
    const int locMissing = CountMissingBones(locTriangle);
    if (locMissing == 0)
    {
      TakeTriangle(t, someLodTriangles);
      continue;
    }
    // With a budget of 20 and 17 bones in the pass, a triangle counted as 3 missing is a candidate
    // and one counted as 4 is not.
    if (aPassBones.Count() + locMissing > myBudget)
      continue;
    // Measured between first vertices only. A triangle beyond the limit is not lost; it stays open
    // for a later pass.
    const float* p = myVertices[locTriangle.myVerts[0]].myPosition;
    const float dx = p[0] - aCentre[0], dy = p[1] - aCentre[1], dz = p[2] - aCentre[2];
    const float locDistance = dx * dx + dy * dy + dz * dz;
    if (locDistance < locBestDistance)
    {
      locBestDistance = locDistance;
      locBest = t;
      aBestMissing = locMissing;
    }
  }
  return locBest;
}

bool KR_BoneGroupSplitter::GatherPass(KC_GrowingArray<int>& aPassBones, KC_GrowingArray<int>* someLodTriangles)
{
  // Clears the marks of the previous pass. Vertices on the border between two passes would
  // otherwise keep their old numbers and not be copied into the new mesh.
  for (Vertex& locVertex : myVertices)
    locVertex.myTempVertexNum = -2;
  for (Bone& locBone : myBones)
    locBone.myTempSelected = false;
  int locCurrent = FindSeedTriangle();
  if (locCurrent < 0)
    return false;
  // The centre stays at the seed for the whole pass, so that the part grows around one spot. The
  // pointer stays valid because myVertices is not resized after CollectVertices.
  const float* locCentre = myVertices[myTriangles[locCurrent].myVerts[0]].myPosition;
  // Grow the pass from the seed: take every triangle its bones cover, then
  // the nearest one that still fits the budget, until none does.
  for (;;)
  {
    // In the first round this adds the seed's bones, whatever their number; the scan then takes
    // the seed itself as covered.
    SelectTriangleBones(locCurrent, aPassBones);
    int locBestMissing = 0;
    const int locBest = TakeCoveredFindNearest(aPassBones, someLodTriangles, locCentre, locBestMissing);
    if (locBest < 0 || aPassBones.Count() + locBestMissing > myBudget)
      break;
    locCurrent = locBest;
  }
  // Only the seed can cause this, as later triangles are checked before their bones are added. A
  // triangle has at most 3 * 4 = 12 bones, so a budget of 12 or more never fails here.
  if (aPassBones.Count() > myBudget)
  {
    KC_ERROR("TECHTEAM: a triangle of %s needs more bones than the budget of %d", myTemplate->myName.GetString(), myBudget);
    return false;
  }
  return true;
}

bool KR_BoneGroupSplitter::BuildPass(int aPass)
{
  KC_GrowingArray<int> locPassBones(0, 32, false);
  // Per LOD the pass's triangles (CollectBones took at most MAX_LODS LODs).
  KC_GrowingArray<int> locLodTriangles[MAX_LODS];
  for (KC_GrowingArray<int>& locTriangles : locLodTriangles)
    locTriangles.Init(0, 256, false);
  if (!GatherPass(locPassBones, locLodTriangles))
    return false;
  KR_Mesh* locMesh = BuildPassMesh(aPass, locPassBones, locLodTriangles);
  if (!locMesh)
    return false;
  // New bones that follow their source bones.
  const int locGroup = GetNextGroupId(*myTemplate);
  // The group number is drawn once, before a new bone is added, so that all bones of this pass
  // share it and the next pass gets a higher one. The two keys differ only in their first float.
  const float locKeys[2][7] = {{0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}};
  // The new bones have to be added in the order of locPassBones: the slots in the vertices and the
  // columns of the new bone-LOD table count the group's bones in that order.
  for (int locSourceIndex : locPassBones)
  {
    const int locTemplateIndex = myBones[locSourceIndex].myBoneIndex;
    // Stays valid while bones are added below, because the template's array holds pointers and
    // only those move when it grows.
    const KR_TemplateBone& locSource = *myTemplate->myBones[locTemplateIndex];
    KR_TemplateBone* locBone = new KR_TemplateBone();
    locBone->CopySettings(locSource);
    locBone->myName.Format("%s_%d", locSource.myName.GetString(), aPass);
    locBone->myBoneGroupId = locGroup;
    for (const KR_BoneState* locState : locSource.myStates)
    {
      KR_BoneState* locCopy = new KR_BoneState();
      locCopy->CopySettings(*locState);
      // The parent and the spline are set after CopySettings, so that they hold whatever it
      // copies.
      locCopy->myParentBone = locTemplateIndex;
      locCopy->mySpline->BuildLinear(&locKeys[0][0], 2, 7);
      locBone->myStates.Add(locCopy);
    }
    // One reference for each bone, matching the one Release for each bone with a mesh in Split.
    locMesh->AddRef();
    locBone->myMesh = locMesh;
    myTemplate->myBones.Add(locBone);
  }
  locMesh->Prepare();
  locMesh->Release();  // the new bones hold it
  return true;
}

namespace
{
  // A new mesh for part aPass of aSource under a free name; null (logged)
  // when 64 tries find none.
  KR_Mesh* locCreateUnderFreeName(const KR_Mesh& aSource, int aPass)
  {
    KC_String locName;
    locName.Format("%s_%d", (const char*)aSource.myName, aPass);
    KR_Mesh* locMesh = nullptr;
    // The underscore is added after each try, so the names run body_0, body_0_, body_0__ and so
    // on.
    for (int locTry = 0; locTry < 64 && !locMesh; ++locTry, locName += "_")
      locMesh = KR_Mesh::Create(locName.GetString());
    if (!locMesh)
      KC_ERROR("TECHTEAM: no free name for part %d of mesh %s", aPass, (const char*)aSource.myName);
    return locMesh;
  }

  // Hands the gathered vertices and indices to aMesh as arrays of its own.
  void locSetGeometry(KR_Mesh& aMesh, const KC_GrowingArray<uint8_t>& someVerts, size_t aVertexSize,
                      const KC_GrowingArray<uint16_t>& someIndices, KR_MeshLod* someLods, uint32_t aNumLods)
  {
    // The extra element keeps the allocation from being empty when the pass has no data.
    uint8_t* locVertArray = new uint8_t[size_t(someVerts.Count()) + 1];
    if (someVerts.Count() > 0)
      memcpy(locVertArray, someVerts.GetBuffer(), size_t(someVerts.Count()));
    uint16_t* locIndexArray = new uint16_t[size_t(someIndices.Count()) + 1];
    if (someIndices.Count() > 0)
      memcpy(locIndexArray, someIndices.GetBuffer(), size_t(someIndices.Count()) * 2);
    aMesh.SetGeometry(locVertArray, int(size_t(someVerts.Count()) / aVertexSize), locIndexArray, someIndices.Count(),
                      someLods, aNumLods);
  }
}

void KR_BoneGroupSplitter::ComputeBoneSlots(const KC_GrowingArray<int>& aPassBones, uint32_t aNumLods,
                                            KC_GrowingArray<int>* someRemaps, int* someSlotCounts) const
{
  // Per LOD a compact slot for each bone of the pass: the first bone has
  // slot 0, a later one the next slot when the LOD uses it, else the slot
  // before it.
  for (uint32_t l = 0; l < aNumLods; ++l)
  {
    someRemaps[l].Init(aPassBones.Count(), 32, false);
    someRemaps[l].Add(0, aPassBones.Count());
    int locSlot = 0;
    // If a LOD uses the second and fourth of four bones but not the third, the slots are 0, 1, 1,
    // 2 and the count is 3. Slot 0 is given out even when the LOD doesn't use the first bone,
    // which FillBoneLodTable matches by setting that column to 1.
    for (int p = 1; p < aPassBones.Count(); ++p)
    {
      if (myBones[aPassBones[p]].myLodUsed[l])
        ++locSlot;
      someRemaps[l][p] = locSlot;
    }
    someSlotCounts[l] = locSlot + 1;
  }
}

// Runs once for each LOD, in LOD order, on the same growing arrays. The vertex numbers continue
// from one LOD to the next and so count from the start of the new mesh.
void KR_BoneGroupSplitter::CopyLodGeometry(const KC_GrowingArray<int>& someTriangles, const KC_GrowingArray<int>& aRemap,
                                           int aSlotCount, KC_GrowingArray<uint8_t>& someVerts,
                                           KC_GrowingArray<uint16_t>& someIndices)
{
  const size_t locVertexSize = size_t(myMesh->myVertexSize);
  for (int t : someTriangles)
    for (int c = 0; c < 3; ++c)
    {
      const int locSourceVertex = myTriangles[t].myVerts[c];
      Vertex& locVertex = myVertices[locSourceVertex];
      if (locVertex.myTempVertexNum == -1)
      {
        // The number is the count of vertices already stored: with 44-byte vertices and 88 bytes
        // in the array, the next one is number 2.
        locVertex.myTempVertexNum = int(size_t(someVerts.Count()) / locVertexSize);
        const uint8_t* locSource = myMesh->myVerts + size_t(locSourceVertex) * locVertexSize;
        const int locAt = someVerts.Count();
        someVerts.SetCount(locAt + int(locVertexSize));
        memcpy(someVerts.GetBuffer() + locAt, locSource, locVertexSize);
        // Replaces the source's bone bytes in the copy. An influence that CollectVertices pointed
        // at the first bone gets that bone's slot; bytes past the last influence stay as copied.
        for (int j = 0; j < myNumInfluences; ++j)
        {
          const Bone& locBone = myBones[locVertex.myBones[j]];
          KC_ASSERT(locBone.myTempSelected && "myBones[vert->myBones[b]]->myTempSelected");
          const int locSlot = aRemap[locBone.myNewIndex];
          KC_ASSERT(locSlot < aSlotCount && "remapedNewBoneId < meshLodNumBonesAfterLod[L]");
          someVerts[locAt + myIndexOffset + j] = uint8_t(locSlot);
        }
      }
      // Indices are 16 bits wide, so a pass must not hold more than 65536 vertices.
      someIndices.Add(uint16_t(locVertex.myTempVertexNum));
    }
}

// The rows have to agree with ComputeBoneSlots: the number of ones in a row equals that LOD's slot
// count, and slot n stands for the n-th one. Without a source table each LOD uses all bones and
// the slots are simply 0, 1, 2 and up.
void KR_BoneGroupSplitter::FillBoneLodTable(KR_Mesh& aMesh, const KC_GrowingArray<int>& aPassBones) const
{
  // The new mesh's bone-LOD table: its first bone always, the others as
  // their source bones.
  if (!myMesh->myBoneLodBonesUsedLookup)
    return;
  aMesh.CreateBoneLodTable(aPassBones.Count());
  for (uint32_t l = 0; l < myMesh->myNumLods; ++l)
    for (int p = 0; p < aPassBones.Count(); ++p)
      aMesh.myBoneLodBonesUsedLookup[l][p] = p == 0 ? 1 : myBones[aPassBones[p]].myLodUsed[l];
}

// The caller gets the new mesh with a reference that it has to release.
KR_Mesh* KR_BoneGroupSplitter::BuildPassMesh(int aPass, const KC_GrowingArray<int>& aPassBones,
                                             const KC_GrowingArray<int>* someLodTriangles)
{
  KR_Mesh* locMesh = locCreateUnderFreeName(*myMesh, aPass);
  if (!locMesh)
    return nullptr;
  locMesh->CopySetupFrom(*myMesh);
  const uint32_t locNumLods = myMesh->myNumLods;
  KC_GrowingArray<int> locRemap[MAX_LODS];
  int locSlots[MAX_LODS];
  ComputeBoneSlots(aPassBones, locNumLods, locRemap, locSlots);
  const size_t locVertexSize = size_t(myMesh->myVertexSize);
  // A pass takes at most three vertices per triangle and never more than the
  // mesh has: room for that many up front, so that the arrays never grow.
  int locPassIndices = 0;
  for (uint32_t l = 0; l < locNumLods; ++l)
    locPassIndices += 3 * someLodTriangles[l].Count();
  const int locMaxVerts = locPassIndices < myMesh->myNumTotalVerts ? locPassIndices : myMesh->myNumTotalVerts;
  KC_GrowingArray<uint8_t> locVerts(locMaxVerts * int(locVertexSize) + 1, 64 * int(locVertexSize), false);
  KC_GrowingArray<uint16_t> locIndices(locPassIndices + 1, 1024, false);
  KR_MeshLod* locLods = new KR_MeshLod[locNumLods + 1]();
  // A LOD without triangles in this pass still gets its entry, with zero counts, so LOD numbers
  // mean the same in every part.
  for (uint32_t l = 0; l < locNumLods; ++l)
  {
    KC_ASSERT(myMesh->myLods[l].myMeshType != KR_MESHTYPE_ANIMATED && "lod->myMeshType != KR_MESHTYPE_ANIMATED");
    // Copies the source LOD's settings first, then replaces what belongs to the geometry. The
    // animated meshes are cleared so that the new LOD doesn't point at those of the source.
    locLods[l] = myMesh->myLods[l];
    locLods[l].myAnimMeshes = nullptr;
    locLods[l].myNumAnimMeshes = 0;
    locLods[l].myFirstVert = uint32_t(size_t(locVerts.Count()) / locVertexSize);
    locLods[l].myFirstIndex = uint32_t(locIndices.Count());
    CopyLodGeometry(someLodTriangles[l], locRemap[l], locSlots[l], locVerts, locIndices);
    // What this LOD added is the total now minus its start: if LOD 0 added 500 vertices and the
    // total is now 700, LOD 1 starts at 500 and has 200.
    locLods[l].myNumVerts = uint32_t(size_t(locVerts.Count()) / locVertexSize) - locLods[l].myFirstVert;
    locLods[l].myNumIndices = uint32_t(locIndices.Count()) - locLods[l].myFirstIndex;
  }
  locSetGeometry(*locMesh, locVerts, locVertexSize, locIndices, locLods, locNumLods);
  FillBoneLodTable(*locMesh, aPassBones);
  return locMesh;
}
