// Cuts the skinned mesh of a bone group that needs more bones than its vertex
// shader holds into several meshes of at most that many bones each; every new
// mesh gets a group of new bones that follow the source bones.
#pragma once

#include "kc_growingarray.h"

#include <cstdint>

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
  enum { MAX_INFLUENCES = 4, MAX_LODS = 8 };
  struct Bone
  {
    float myPosition[3];
    int myVertsLeft;
    int myNewIndex;
    int myBoneIndex;
    bool myTempSelected;
    // Per LOD: 1 when that LOD uses the bone (from the mesh's bone-LOD
    // table; 1 without one).
    uint8_t myLodUsed[MAX_LODS];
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
  // The group's bones, their use per LOD and the vertex
  // layout; false (logged) when the group cannot be split.
  bool CollectBones(int aGroupId);
  bool CollectVertices();
  // The pass's triangles, per LOD (MAX_LODS arrays), and its bone list.
  bool GatherPass(KC_GrowingArray<int>& aPassBones, KC_GrowingArray<int>* someLodTriangles);
  int FindSeedTriangle() const;
  // Adds the bones of aTriangle the pass does not have yet.
  void SelectTriangleBones(int aTriangle, KC_GrowingArray<int>& aPassBones);
  int CountMissingBones(const Triangle& aTriangle) const;
  void TakeTriangle(int aTriangle, KC_GrowingArray<int>* someLodTriangles);
  // Takes every triangle left that the pass's bones cover; returns the
  // nearest other one to aCentre within the budget (-1 for none), its number
  // of missing bones in aBestMissing.
  int TakeCoveredFindNearest(const KC_GrowingArray<int>& aPassBones, KC_GrowingArray<int>* someLodTriangles,
                             const float* aCentre, int& aBestMissing);
  // A new mesh of the pass's triangles with compact per-LOD bone slots.
  KR_Mesh* BuildPassMesh(int aPass, const KC_GrowingArray<int>& aPassBones,
                         const KC_GrowingArray<int>* someLodTriangles);
  void ComputeBoneSlots(const KC_GrowingArray<int>& aPassBones, uint32_t aNumLods, KC_GrowingArray<int>* someRemaps,
                        int* someSlotCounts) const;
  // Appends one LOD's triangles: each vertex once, its bone bytes as slots.
  void CopyLodGeometry(const KC_GrowingArray<int>& someTriangles, const KC_GrowingArray<int>& aRemap, int aSlotCount,
                       KC_GrowingArray<uint8_t>& someVerts, KC_GrowingArray<uint16_t>& someIndices);
  void FillBoneLodTable(KR_Mesh& aMesh, const KC_GrowingArray<int>& aPassBones) const;

  KR_TemplateObject* myTemplate = nullptr;
  KR_Mesh* myMesh = nullptr;
  KC_GrowingArray<Bone> myBones{0, 64, false};
  KC_GrowingArray<Triangle> myTriangles{0, 1024, false};
  KC_GrowingArray<Vertex> myVertices{0, 1024, false};
  int myNumInfluences = 1;
  int myTrianglesLeft = 0;
  int myFirstBone = -1;
  int myBudget = 0;
  int myWeightOffset = -1;
  int myIndexOffset = -1;
  int myNumWeights = 0;
  // Per LOD the group-local indices of the bones that LOD uses; a vertex's
  // bone byte indexes this list of its LOD.
  KC_GrowingArray<int> myLodBones[MAX_LODS];
};
