// One placed instance of a model template: its world matrix, one world matrix
// per bone, the state each bone plays and since when, blends between states,
// compound states with their picked variants, and the per-frame update that
// advances states and brings the bone matrices up to date. The parts and bone
// matrices of the renderer's main object are filled for the views.
#pragma once

#include "kr_mainobject.h"

#include <cstdint>
#include <vector>

class KR_ExpFunc;
class KR_QuaternionBlend;
class KR_TemplateObject;
class KR_Mesh;

class KR_ModelInstance : public KR_MainObject
{
public:
  // A new instance bound to the template of that file, or null.
  static KR_ModelInstance* Create(const char* aFileName, int aLoadFlags = -1);

  KR_ModelInstance();
  ~KR_ModelInstance() override;

  // Binds once; every bone starts its first state.
  bool SetTemplate(KR_TemplateObject* aTemplate);
  KR_TemplateObject* GetTemplate() const { return myTemplate; }

  // The first bone of that name ignoring case, or -1.
  int FindChild(const char* aName) const;

  // aStateId is a four-character tag (0 = each bone's first state); aChildId
  // -1 treats every bone. True when any treated bone has the state.
  bool SetState(uint32_t aStateId, int aChildId = -1, bool anOnlyOwnCompound = false, bool aStartEffects = true);
  // As SetState, starting the state as if it began aTime seconds ago.
  bool SetStateAtTime(uint32_t aStateId, float aTime, int aChildId = -1, bool anOnlyOwnCompound = false,
                      bool aStartEffects = true);

  // Advances states and recomputes every bone's world matrix for the game
  // time of the frame timer.
  void Update(int aFlags) override;
  // Draws the first LOD of every visible bone mesh through the renderer;
  // returns the number of meshes drawn.
  int Render(int aFlags);

  const KC_Matrix44& GetBoneMatrix(int aBone) const { return myBones[aBone].myMatrix; }
  int GetCurrentStateIndex(int aBone) const { return myBones[aBone].myCurStateIndex; }
  uint32_t GetCurrentStateTag(int aBone) const;
  bool IsBlending(int aBone) const { return myBones[aBone].myBlend != nullptr; }

  // Draws the random numbers of compound and delayed states (0 to 1);
  // replaceable so that a test picks its variants.
  static float (*ourRandom)();

  KC_Matrix44 myMatrix;
  // One compiled tree per expression text of the template; null for a text
  // that was rejected.
  std::vector<KR_ExpFunc*> myExpressions;
  uint32_t myId;
  uint32_t myColor;

private:
  struct Bone
  {
    KC_Matrix44 myMatrix;
    std::vector<float> mySpeeds;
    KR_QuaternionBlend* myBlend;
    float myStateStartTime;
    int myCurStateIndex;
    int mySavedStateIndex;
    float mySavedStateTime;
    int myCompoundIndex;
  };
  struct CompoundTime
  {
    float myStartTime;
    float myDuration;
  };

  int PickCompound(uint32_t aStateId, uint32_t& aPlayedOut, int& aVariantOut, float aNow);
  bool SetStateInternal(uint32_t aStateId, float aTime, bool anAtTime, int aChildId, bool anOnlyOwnCompound);
  int GetNextStateIndex(int aBone, int aFrom);
  void StartBlend(Bone& aBone, int aFromIndex, int aToIndex, int aBoneIndex, float aFromTime, float aToTime,
                  float aNow);
  void UpdateBone(int aBone, float aNow, float aFrameTime);
  void SyncParts();

  KR_TemplateObject* myTemplate;
  std::vector<Bone> myBones;
  std::vector<CompoundTime> myCompoundTimes;
  // The variant picked by the next-state resolution this frame.
  struct CompoundCache
  {
    int myFrame;
    uint32_t myTag;
  };
  std::vector<CompoundCache> myCompoundCache;
};
