// Cuts the skinned mesh of a bone group that needs more bones than its vertex
// shader holds into several meshes of at most that many bones each; every new
// mesh gets a group of new bones that follow the source bones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class KR_Mesh;
class KR_TemplateObject;

class KR_BoneGroupSplitter
{
public:
  // On success the group's source bones have no mesh and no group, and the
  // template has the new bones and meshes.
  bool Split(KR_TemplateObject& aTemplate, int aGroupId, int aBudget);
  static int GetNextGroupId(const KR_TemplateObject& aTemplate);

private:
  enum { MAX_INFLUENCES = 4 };
  struct Bone
  {
    float myPosition[3];
    int myVertsLeft;
    int myNewIndex;
    int myBoneIndex;
    bool myTempSelected;
  };
  struct Triangle
  {
    int myVerts[3];
    bool myDone;
    int myLod;
  };
  struct Vertex
  {
    float myPosition[3];
    int myLod;
    int myBones[MAX_INFLUENCES];
    int myUseCount;
    int myTempVertexNum;
  };

  bool BuildPass(int aPass);

  KR_TemplateObject* myTemplate = nullptr;
  KR_Mesh* myMesh = nullptr;
  std::vector<Bone> myBones;
  std::vector<Triangle> myTriangles;
  std::vector<Vertex> myVertices;
  int myNumInfluences = 1;
  int myTrianglesLeft = 0;
  int myFirstBone = -1;
  int myBudget = 0;
};
