#include "kr_bonegroupsplitter.h"

#include "kc_debug.h"
#include "kr_mesh.h"
#include "kr_splinepath.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"

#include <cfloat>
#include <cstring>

int KR_BoneGroupSplitter::GetNextGroupId(const KR_TemplateObject& aTemplate)
{
  int locLargest = -1;
  for (const KR_TemplateBone* locBone : aTemplate.myBones)
    if (locBone->myBoneGroupId > locLargest)
      locLargest = locBone->myBoneGroupId;
  return locLargest + 1;
}

bool KR_BoneGroupSplitter::Split(KR_TemplateObject& aTemplate, int aGroupId, int aBudget)
{
  myTemplate = &aTemplate;
  myBudget = aBudget;
  if (!CollectBones(aGroupId) || !CollectVertices())
    return false;
  for (int locPass = 0; myTrianglesLeft > 0; ++locPass)
    if (!BuildPass(locPass))
      return false;
  for (const Bone& locBone : myBones)
  {
    KC_ASSERT(locBone.myVertsLeft == 0 && "b->myVertsLeft == 0");
    KR_TemplateBone& locSource = *myTemplate->myBones[size_t(locBone.myBoneIndex)];
    if (locSource.myMesh)
      locSource.myMesh->Release();
    locSource.myMesh = nullptr;
    locSource.myBoneGroupId = -1;
  }
  return true;
}

bool KR_BoneGroupSplitter::CollectBones(int aGroupId)
{
  for (size_t i = 0; i < myTemplate->myBones.size(); ++i)
  {
    KR_TemplateBone& locBone = *myTemplate->myBones[i];
    if (locBone.myBoneGroupId != aGroupId)
      continue;
    if (locBone.myMesh)
      myMesh = locBone.myMesh;
    if (myFirstBone < 0)
      myFirstBone = int(i);
    Bone locRecord{{locBone.myMatrix(3, 0), locBone.myMatrix(3, 1), locBone.myMatrix(3, 2)}, 0, -1, int(i), false, {}};
    memset(locRecord.myLodUsed, 1, sizeof(locRecord.myLodUsed));
    myBones.push_back(locRecord);
  }
  if (!myMesh || myBudget < 1 || myMesh->myMeshIndexType != 0 || myMesh->myNumLods > MAX_LODS)
  {
    KC_ERROR("TECHTEAM: bone group %d of %s cannot be split (no mesh, not a triangle list or more than %d LODs)",
             aGroupId, myTemplate->myName.c_str(), int(MAX_LODS));
    return false;
  }
  const bool locHasTable = myMesh->myBoneLodBonesUsedLookup != nullptr;
  if (locHasTable && myMesh->myBoneLodNumBones != int(myBones.size()))
  {
    KC_ASSERT(!"myMesh->myBoneLodNumBones == myBones.Count()");
    KC_ERROR("TECHTEAM: bone group %d of %s has %d bones, its mesh's bone-LOD table %d", aGroupId,
             myTemplate->myName.c_str(), int(myBones.size()), myMesh->myBoneLodNumBones);
    return false;
  }
  for (uint32_t l = 0; l < myMesh->myNumLods; ++l)
  {
    myLodBones[l].clear();
    for (size_t b = 0; b < myBones.size(); ++b)
    {
      const uint8_t locUsed = locHasTable ? (myMesh->myBoneLodBonesUsedLookup[l][b] ? 1 : 0) : 1;
      myBones[b].myLodUsed[l] = locUsed;
      if (locUsed)
        myLodBones[l].push_back(int(b));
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
             myTemplate->myName.c_str());
    return false;
  }
  myNumInfluences = myNumWeights + 1;
  if (!myMesh->GetVerts())
  {
    KC_ERROR("TECHTEAM: bone group %d of %s: the vertices of mesh %s cannot be had", aGroupId,
             myTemplate->myName.c_str(), (const char*)myMesh->myName);
    return false;
  }
  return true;
}

bool KR_BoneGroupSplitter::CollectVertices()
{
  // Vertices in LOD order, which is the mesh's vertex order.
  myVertices.resize(size_t(myMesh->myNumTotalVerts));
  for (int v = 0; v < myMesh->myNumTotalVerts; ++v)
  {
    Vertex& locVertex = myVertices[size_t(v)];
    const uint8_t* locSource = myMesh->myVerts + size_t(v) * size_t(myMesh->myVertexSize);
    memcpy(locVertex.myPosition, locSource, 12);
    locVertex.myLod = 0;
    for (uint32_t l = 0; l < myMesh->myNumLods; ++l)
      if (uint32_t(v) >= myMesh->myLods[l].myFirstVert &&
          uint32_t(v) < myMesh->myLods[l].myFirstVert + myMesh->myLods[l].myNumVerts)
        locVertex.myLod = int(l);
    const std::vector<int>& locLodBones = myLodBones[locVertex.myLod];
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
      if (locByte >= int(locLodBones.size()))
      {
        KC_ERROR("TECHTEAM: mesh %s of %s: vertex %d names bone %d of the %d its LOD uses", (const char*)myMesh->myName,
                 myTemplate->myName.c_str(), v, locByte, int(locLodBones.size()));
        return false;
      }
      int locBone = locLodBones[size_t(locByte)];
      if (j > 0 && locWeight < 0.001f)
        locBone = locVertex.myBones[0];
      locVertex.myBones[j] = locBone;
      ++myBones[size_t(locBone)].myVertsLeft;
    }
    locVertex.myUseCount = 0;
    locVertex.myTempVertexNum = -2;
  }
  for (uint32_t l = 0; l < myMesh->myNumLods; ++l)
  {
    const KR_MeshLod& locLod = myMesh->myLods[l];
    for (uint32_t t = 0; t + 2 < locLod.myNumIndices; t += 3)
    {
      Triangle locTriangle{{0, 0, 0}, false, int(l)};
      for (int c = 0; c < 3; ++c)
      {
        locTriangle.myVerts[c] = myMesh->myIndices[locLod.myFirstIndex + t + uint32_t(c)];
        ++myVertices[size_t(locTriangle.myVerts[c])].myUseCount;
      }
      myTriangles.push_back(locTriangle);
    }
  }
  myTrianglesLeft = int(myTriangles.size());
  // Vertices no triangle uses are never taken.
  for (Vertex& locVertex : myVertices)
    if (locVertex.myUseCount == 0)
      for (int j = 0; j < myNumInfluences; ++j)
        --myBones[size_t(locVertex.myBones[j])].myVertsLeft;
  return true;
}

bool KR_BoneGroupSplitter::GatherPass(std::vector<int>& aPassBones, std::vector<std::vector<int>>& aLodTriangles)
{
  for (Vertex& locVertex : myVertices)
    locVertex.myTempVertexNum = -2;
  for (Bone& locBone : myBones)
    locBone.myTempSelected = false;
  // Seed: the triangle left whose first vertex stands highest (the first on
  // ties); the search starts below any height a model has.
  int locCurrent = -1;
  float locHighest = -FLT_MAX;
  for (size_t t = 0; t < myTriangles.size(); ++t)
    if (!myTriangles[t].myDone && (locCurrent < 0 || myVertices[size_t(myTriangles[t].myVerts[0])].myPosition[1] > locHighest))
    {
      locHighest = myVertices[size_t(myTriangles[t].myVerts[0])].myPosition[1];
      locCurrent = int(t);
    }
  if (locCurrent < 0)
    return false;
  const float* locCentre = myVertices[size_t(myTriangles[size_t(locCurrent)].myVerts[0])].myPosition;
  for (;;)
  {
    for (int c = 0; c < 3; ++c)
    {
      const Vertex& locVertex = myVertices[size_t(myTriangles[size_t(locCurrent)].myVerts[c])];
      for (int j = 0; j < myNumInfluences; ++j)
      {
        Bone& locBone = myBones[size_t(locVertex.myBones[j])];
        if (!locBone.myTempSelected)
        {
          locBone.myTempSelected = true;
          locBone.myNewIndex = int(aPassBones.size());
          aPassBones.push_back(locVertex.myBones[j]);
        }
      }
    }
    // Squared distances: candidates nearer than 100000 units.
    int locBest = -1, locBestCount = 0;
    float locBestDistance = 100000.0f * 100000.0f;
    for (size_t t = 0; t < myTriangles.size(); ++t)
    {
      Triangle& locTriangle = myTriangles[t];
      if (locTriangle.myDone)
        continue;
      int locMissing = 0;
      for (int c = 0; c < 3; ++c)
        for (int j = 0; j < myNumInfluences; ++j)
          if (!myBones[size_t(myVertices[size_t(locTriangle.myVerts[c])].myBones[j])].myTempSelected)
            ++locMissing;
      if (locMissing == 0)
      {
        aLodTriangles[size_t(locTriangle.myLod)].push_back(int(t));
        locTriangle.myDone = true;
        --myTrianglesLeft;
        for (int c = 0; c < 3; ++c)
        {
          Vertex& locVertex = myVertices[size_t(locTriangle.myVerts[c])];
          if (locVertex.myTempVertexNum == -2)
            locVertex.myTempVertexNum = -1;
          if (--locVertex.myUseCount == 0)
            for (int j = 0; j < myNumInfluences; ++j)
              --myBones[size_t(locVertex.myBones[j])].myVertsLeft;
        }
        continue;
      }
      if (int(aPassBones.size()) + locMissing > myBudget)
        continue;
      const float* p = myVertices[size_t(locTriangle.myVerts[0])].myPosition;
      const float dx = p[0] - locCentre[0], dy = p[1] - locCentre[1], dz = p[2] - locCentre[2];
      const float locDistance = dx * dx + dy * dy + dz * dz;
      if (locDistance < locBestDistance)
      {
        locBestDistance = locDistance;
        locBest = int(t);
        locBestCount = locMissing;
      }
    }
    if (locBest < 0 || int(aPassBones.size()) + locBestCount > myBudget)
      break;
    locCurrent = locBest;
  }
  if (int(aPassBones.size()) > myBudget)
  {
    KC_ERROR("TECHTEAM: a triangle of %s needs more bones than the budget of %d", myTemplate->myName.c_str(), myBudget);
    return false;
  }
  return true;
}

bool KR_BoneGroupSplitter::BuildPass(int aPass)
{
  std::vector<int> locPassBones;
  std::vector<std::vector<int>> locLodTriangles(myMesh->myNumLods);
  if (!GatherPass(locPassBones, locLodTriangles))
    return false;
  KR_Mesh* locMesh = BuildPassMesh(aPass, locPassBones, locLodTriangles);
  if (!locMesh)
    return false;
  // New bones that follow their source bones.
  const int locGroup = GetNextGroupId(*myTemplate);
  const float locKeys[2][7] = {{0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}};
  for (int locSourceIndex : locPassBones)
  {
    const int locTemplateIndex = myBones[size_t(locSourceIndex)].myBoneIndex;
    const KR_TemplateBone& locSource = *myTemplate->myBones[size_t(locTemplateIndex)];
    KR_TemplateBone* locBone = new KR_TemplateBone();
    locBone->CopySettings(locSource);
    locBone->myName = locSource.myName + "_" + std::to_string(aPass);
    locBone->myBoneGroupId = locGroup;
    for (const KR_BoneState* locState : locSource.myStates)
    {
      KR_BoneState* locCopy = new KR_BoneState();
      locCopy->CopySettings(*locState);
      locCopy->myParentBone = locTemplateIndex;
      locCopy->mySpline->BuildLinear(&locKeys[0][0], 2, 7);
      locBone->myStates.push_back(locCopy);
    }
    locMesh->AddRef();
    locBone->myMesh = locMesh;
    myTemplate->myBones.push_back(locBone);
  }
  locMesh->Prepare();
  locMesh->Release();  // the new bones hold it
  return true;
}

KR_Mesh* KR_BoneGroupSplitter::BuildPassMesh(int aPass, const std::vector<int>& aPassBones,
                                             const std::vector<std::vector<int>>& aLodTriangles)
{
  // The new mesh under a free name.
  std::string locName = std::string((const char*)myMesh->myName) + "_" + std::to_string(aPass);
  KR_Mesh* locMesh = nullptr;
  for (int locTry = 0; locTry < 64 && !locMesh; ++locTry, locName += "_")
    locMesh = KR_Mesh::Create(locName.c_str());
  if (!locMesh)
  {
    KC_ERROR("TECHTEAM: no free name for part %d of mesh %s", aPass, (const char*)myMesh->myName);
    return nullptr;
  }
  locMesh->CopySetupFrom(*myMesh);
  const uint32_t locNumLods = myMesh->myNumLods;
  // Per LOD a compact slot for each bone of the pass: the first bone has
  // slot 0, a later one the next slot when the LOD uses it, else the slot
  // before it.
  std::vector<std::vector<int>> locRemap(locNumLods, std::vector<int>(aPassBones.size(), 0));
  std::vector<int> locSlots(locNumLods, 1);
  for (uint32_t l = 0; l < locNumLods; ++l)
  {
    int locSlot = 0;
    for (size_t p = 1; p < aPassBones.size(); ++p)
    {
      if (myBones[size_t(aPassBones[p])].myLodUsed[l])
        ++locSlot;
      locRemap[l][p] = locSlot;
    }
    locSlots[l] = locSlot + 1;
  }
  const size_t locVertexSize = size_t(myMesh->myVertexSize);
  std::vector<uint8_t> locVerts;
  std::vector<uint16_t> locIndices;
  KR_MeshLod* locLods = new KR_MeshLod[locNumLods + 1]();
  for (uint32_t l = 0; l < locNumLods; ++l)
  {
    KC_ASSERT(myMesh->myLods[l].myMeshType != KR_MESHTYPE_ANIMATED && "lod->myMeshType != KR_MESHTYPE_ANIMATED");
    locLods[l] = myMesh->myLods[l];
    locLods[l].myAnimMeshes = nullptr;
    locLods[l].myNumAnimMeshes = 0;
    locLods[l].myFirstVert = uint32_t(locVerts.size() / locVertexSize);
    locLods[l].myFirstIndex = uint32_t(locIndices.size());
    for (int t : aLodTriangles[l])
      for (int c = 0; c < 3; ++c)
      {
        const int locSourceVertex = myTriangles[size_t(t)].myVerts[c];
        Vertex& locVertex = myVertices[size_t(locSourceVertex)];
        if (locVertex.myTempVertexNum == -1)
        {
          locVertex.myTempVertexNum = int(locVerts.size() / locVertexSize);
          const uint8_t* locSource = myMesh->myVerts + size_t(locSourceVertex) * locVertexSize;
          const size_t locAt = locVerts.size();
          locVerts.insert(locVerts.end(), locSource, locSource + locVertexSize);
          for (int j = 0; j < myNumInfluences; ++j)
          {
            const Bone& locBone = myBones[size_t(locVertex.myBones[j])];
            KC_ASSERT(locBone.myTempSelected && "myBones[vert->myBones[b]]->myTempSelected");
            const int locSlot = locRemap[l][size_t(locBone.myNewIndex)];
            KC_ASSERT(locSlot < locSlots[l] && "remapedNewBoneId < meshLodNumBonesAfterLod[L]");
            locVerts[locAt + size_t(myIndexOffset + j)] = uint8_t(locSlot);
          }
        }
        locIndices.push_back(uint16_t(locVertex.myTempVertexNum));
      }
    locLods[l].myNumVerts = uint32_t(locVerts.size() / locVertexSize) - locLods[l].myFirstVert;
    locLods[l].myNumIndices = uint32_t(locIndices.size()) - locLods[l].myFirstIndex;
  }
  uint8_t* locVertArray = new uint8_t[locVerts.size() + 1];
  memcpy(locVertArray, locVerts.data(), locVerts.size());
  uint16_t* locIndexArray = new uint16_t[locIndices.size() + 1];
  memcpy(locIndexArray, locIndices.data(), locIndices.size() * 2);
  locMesh->SetGeometry(locVertArray, int(locVerts.size() / locVertexSize), locIndexArray, int(locIndices.size()),
                       locLods, locNumLods);
  // The new mesh's bone-LOD table: its first bone always, the others as
  // their source bones.
  if (myMesh->myBoneLodBonesUsedLookup)
  {
    locMesh->CreateBoneLodTable(int(aPassBones.size()));
    for (uint32_t l = 0; l < locNumLods; ++l)
      for (size_t p = 0; p < aPassBones.size(); ++p)
        locMesh->myBoneLodBonesUsedLookup[l][p] = p == 0 ? 1 : myBones[size_t(aPassBones[p])].myLodUsed[l];
  }
  return locMesh;
}
