// Owns every ambient sound source of the loaded map: registers the sounds of
// a sound list (Zek records "KS_Sound", "KS_MultiSound", "KS_SoundGroup") as
// managed sounds, keeps each multi-sound's transitions once, and makes the
// single and multi sources that the editor and the client place.
#pragma once

#include "kc_growingarray.h"
#include "kc_keytree.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"

class SYCO_MissionInfo;
class SYP_MultiSoundSource;
class SYP_SoundSource;
class ZAVO_DestructionGrid;
class Zek;

class SYP_SoundSourceContainer : public SYCO_Persistent<SYP_SoundSourceContainer>
{
public:
  // The ambient sound category (script name "AMBIENT").
  enum { AMBIENT_APPLICATION_ID = 1 };

  struct Transition
  {
    int mySoundId;
    float myThreshold;
  };
  typedef KC_GrowingArray<Transition> Transitions;

  // On a grid that outlives the container; null when Init fails.
  static SYP_SoundSourceContainer* Create(ZAVO_DestructionGrid* aGrid);
  // On a grid of its own: (-270, -270) to (1806, 1806), 4 by 4 cells.
  static SYP_SoundSourceContainer* Create();
  ~SYP_SoundSourceContainer() override;
  bool Init();

  // True only when a single-sound source was made.
  bool AddSoundSource(const Zek* aSoundList, int aSoundId, const KC_Vector3f& aPosition, int aPlaybackRate, int aName);
  // The ambient-sound instances ("ZavedAmbientSoundInstance") of the
  // mission's three instance sets.
  void AddMissionSoundSources(const Zek* aSoundList, const SYCO_MissionInfo& aMission);
  bool RemoveSoundSource(int aName);
  void RemoveAll();
  void DebugDraw();

  int GetNumSoundSources() const { return mySoundSources.Count(); }
  int GetNumMultiSoundSources() const { return myMultiSoundSources.Count(); }
  SYP_SoundSource* GetSoundSource(int anIndex) const { return mySoundSources[anIndex]; }
  SYP_MultiSoundSource* GetMultiSoundSource(int anIndex) const { return myMultiSoundSources[anIndex]; }
  const Transitions* FindTransitions(int aMultiSoundId) const;
  ZAVO_DestructionGrid* GetDestructionGrid() const { return myDestructionGrid; }

private:
  SYP_SoundSourceContainer(ZAVO_DestructionGrid* aGrid, bool anOwnsGridFlag);
  bool FindSound(const Zek* aList, int aSoundId, int anApplicationId);
  void ReadTransitions(const Zek* aMultiSound, const Zek* aList, int anApplicationId);

  KC_GrowingArray<SYP_SoundSource*> mySoundSources;
  KC_GrowingArray<SYP_MultiSoundSource*> myMultiSoundSources;
  KC_KeyTree<Transitions*, int> myMultiSoundTransitions;
  ZAVO_DestructionGrid* myDestructionGrid;
  bool myOwnsGridFlag;
};

SYCO_DECLARE_PERSISTENT(SYP_SoundSourceContainer)
