#include "kr_bonegroupsplitter.h"

#include "kc_debug.h"
#include "kr_mesh.h"
#include "kr_splinepath.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"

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
  for (size_t i = 0; i < aTemplate.myBones.size(); ++i)
  {
    KR_TemplateBone& locBone = *aTemplate.myBones[i];
    if (locBone.myBoneGroupId != aGroupId)
      continue;
    if (locBone.myMesh)
      myMesh = locBone.myMesh;
    if (myFirstBone < 0)
      myFirstBone = int(i);
    myBones.push_back(Bone{{locBone.myMatrix(3, 0), locBone.myMatrix(3, 1), locBone.myMatrix(3, 2)}, 0, -1, int(i), false});
  }
  if (!myMesh || myBudget < 1 || !myMesh->myVerts || myMesh->myMeshIndexType != 0)
  {
    KC_ERROR("TECHTEAM: bone group %d of %s cannot be split (no mesh, no vertices or not a triangle list)", aGroupId,
             aTemplate.myName.c_str());
    return false;
  }
  const uint32_t locFormat = myMesh->myVertexFormat;
  const int locWeights = KR_Vertex::GetNumWeights(locFormat);
  const int locWeightOffset = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_WEIGHT1, locFormat);
  const int locIndexOffset = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_BONEINDICES, locFormat);
  if (locWeights == 0 || locIndexOffset < 0 || locWeightOffset < 0)
  {
    KC_ERROR("TECHTEAM: bone group %d of %s has a mesh without weights or bone indices", aGroupId,
             aTemplate.myName.c_str());
    return false;
  }
  myNumInfluences = locWeights + 1;
  const int locGroupSize = int(myBones.size());
  // Vertices in LOD order, which is the mesh's vertex order.
  myVertices.resize(size_t(myMesh->myNumTotalVerts));
  for (int v = 0; v < myMesh->myNumTotalVerts; ++v)
  {
    Vertex& locVertex = myVertices[size_t(v)];
    const uint8_t* locSource = myMesh->myVerts + size_t(v) * size_t(myMesh->myVertexSize);
    memcpy(locVertex.myPosition, locSource, 12);
    locVertex.myLod = 0;
    for (uint32_t l = 0; l < myMesh->myNumLods; ++l)
      if (uint32_t(v) >= myMesh->myLods[l].myFirstVert && uint32_t(v) < myMesh->myLods[l].myFirstVert + myMesh->myLods[l].myNumVerts)
        locVertex.myLod = int(l);
    float locSum = 0.0f;
    for (int j = 0; j < myNumInfluences; ++j)
    {
      float locWeight = 0.0f;
      if (j < locWeights)
        memcpy(&locWeight, locSource + locWeightOffset + 4 * j, 4);
      else
        locWeight = 1.0f - locSum;
      locSum += locWeight;
      int locBone = locSource[locIndexOffset + j];
      if (locBone >= locGroupSize)
        locBone = 0;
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

bool KR_BoneGroupSplitter::BuildPass(int aPass)
{
  for (Vertex& locVertex : myVertices)
    locVertex.myTempVertexNum = -2;
  for (Bone& locBone : myBones)
    locBone.myTempSelected = false;
  std::vector<int> locPassBones;
  int locCurrent = -1;
  float locHighest = -10000.0f;
  for (size_t t = 0; t < myTriangles.size(); ++t)
    if (!myTriangles[t].myDone && myVertices[size_t(myTriangles[t].myVerts[0])].myPosition[1] > locHighest)
    {
      locHighest = myVertices[size_t(myTriangles[t].myVerts[0])].myPosition[1];
      locCurrent = int(t);
    }
  if (locCurrent < 0)
    return false;
  const float* locCentre = myVertices[size_t(myTriangles[size_t(locCurrent)].myVerts[0])].myPosition;
  std::vector<std::vector<int>> locLodTriangles(myMesh->myNumLods);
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
          locBone.myNewIndex = int(locPassBones.size());
          locPassBones.push_back(locVertex.myBones[j]);
        }
      }
    }
    int locBest = -1, locBestCount = 0;
    float locBestDistance = 100000.0f;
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
        locLodTriangles[size_t(locTriangle.myLod)].push_back(int(t));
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
      if (int(locPassBones.size()) + locMissing > myBudget)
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
    if (locBest < 0 || int(locPassBones.size()) + locBestCount > myBudget)
      break;
    locCurrent = locBest;
  }
  if (int(locPassBones.size()) > myBudget)
  {
    KC_ERROR("TECHTEAM: a triangle of %s needs more bones than the budget of %d", myTemplate->myName.c_str(), myBudget);
    return false;
  }
  // The new mesh under a free name.
  std::string locName = std::string((const char*)myMesh->myName) + "_" + std::to_string(aPass);
  KR_Mesh* locMesh = nullptr;
  for (int locTry = 0; locTry < 64 && !locMesh; ++locTry, locName += "_")
    locMesh = KR_Mesh::Create(locName.c_str());
  if (!locMesh)
    return false;
  locMesh->CopySetupFrom(*myMesh);
  const size_t locVertexSize = size_t(myMesh->myVertexSize);
  const int locIndexOffset = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_BONEINDICES, myMesh->myVertexFormat);
  std::vector<uint8_t> locVerts;
  std::vector<uint16_t> locIndices;
  KR_MeshLod* locLods = new KR_MeshLod[myMesh->myNumLods + 1]();
  for (uint32_t l = 0; l < myMesh->myNumLods; ++l)
  {
    locLods[l] = myMesh->myLods[l];
    locLods[l].myAnimMeshes = nullptr;
    locLods[l].myNumAnimMeshes = 0;
    locLods[l].myFirstVert = uint32_t(locVerts.size() / locVertexSize);
    locLods[l].myFirstIndex = uint32_t(locIndices.size());
    for (int t : locLodTriangles[l])
      for (int c = 0; c < 3; ++c)
      {
        Vertex& locVertex = myVertices[size_t(myTriangles[size_t(t)].myVerts[c])];
        if (locVertex.myTempVertexNum == -1)
        {
          locVertex.myTempVertexNum = int(locVerts.size() / locVertexSize);
          const uint8_t* locSource = myMesh->myVerts + size_t(myTriangles[size_t(t)].myVerts[c]) * locVertexSize;
          const size_t locAt = locVerts.size();
          locVerts.insert(locVerts.end(), locSource, locSource + locVertexSize);
          for (int j = 0; j < myNumInfluences && j < 4; ++j)
            locVerts[locAt + size_t(locIndexOffset + j)] = uint8_t(myBones[size_t(locVertex.myBones[j])].myNewIndex);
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
                       locLods, myMesh->myNumLods);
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
