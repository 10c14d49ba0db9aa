// Static sound functions over the engine: sound specifications from Zek data
// ("KS_Sound", "KS_SoundGroup") turned into managed sounds (a pool of
// instances on one template per sound id, played by id without owning
// sounds), delayed loading of sounds a mission does not name, and
// free-standing positional sounds made from a specification.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

class KS2_CreateSoundData;
class KS2_Sound;
class Zek;

struct KS2_SoundList
{
  int myCount;
  KS2_Sound** mySounds;
};

class KS2_Utility
{
public:
  static bool AddManagedSoundsFromFile(const char* aPath, int anApplicationId);
  static bool AddManagedSound(const Zek* aRecord, int anApplicationId);
  static bool AddManagedSoundFile(int anId, const char* aFileName, int anApplicationId);
  static bool IsManaged(int anId);
  static KS2_Sound* GetSound(int anId);
  static void Play(int anId);
  static void Play(int anId, const KC_Vector3f& aPosition);
  static void DestroySound(int anId);
  static void DestroyManagedSounds();
  static KS2_Sound* Create3DSound(const Zek* aRecord, int anApplicationId);
  static KS2_SoundList* LoadFromScriptedList(int anIndex);
  static int GetNumScripted();
  static int GetNumManaged();

  static bool ourUseSoundsToLoad;
  static KC_GrowingArray<int> ourSoundsToLoad;

private:
  static bool WalkGroup(const Zek* aGroup, int anApplicationId);
  static KS2_SoundList* AddManagedSoundInternal(KS2_CreateSoundData* aRequest);
  static KS2_SoundList* FindPool(int anId);
  static void DestroyPool(KS2_SoundList* aPool);
};
