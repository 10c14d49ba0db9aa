// What happens where something hits a surface of one material: the
// explosion models and lingering post-effect models that may appear, the
// impact sounds, the scorch-mark decals and the effect script, read once
// from Zek data and read-only afterwards. The hit objects draw their random
// choices from here; an effect set maps materials to effect types.
#pragma once

#include "kc_growingarray.h"
#include "kc_hashmap.h"
#include "kc_string.h"

#include <cstdint>

class Zek;

class SYP_EffectType
{
public:
  // "myImpactOrientation" of a model effect.
  enum Orientation
  {
    WORLD_Y_UP_RANDOM_ROT = 0,
    HIT_ALIGNED_AND_DIRECTED = 1,
    HIT_ALIGNED_RANDOM_ROT = 2,
    WORLD_ALIGNED = 3,
  };

  // The push a model effect gives the trees around it ("myWindEffect"); all
  // 0 without one, and no push while the time is 0.
  struct WindImpulse
  {
    float mySpeed = 0.0f;
    float myExpandTime = 0.0f;
    float myTime = 0.0f;
    float myRadius = 0.0f;
  };

  // One explosion or post-effect model. Each model effect read from data
  // gets a process-wide id (never 0) under which FindModelEffect finds it
  // while it lives; the hit objects hand these ids to the effect container.
  class ModelEffect
  {
  public:
    ModelEffect();
    ~ModelEffect();
    ModelEffect(const ModelEffect&) = delete;
    ModelEffect& operator=(const ModelEffect&) = delete;

    // Reads "myTimeToLive", "myImpactOrientation", "myFile", "myPhysFile",
    // "myRandomStates" and "myWindEffect", and registers the effect.
    bool Init(const Zek* aData);
    // The orientation of an exact text; any other text (also a known one
    // followed by more characters) is logged and gives 0.
    static int ParseOrientation(const char* aText);

    // Seconds; negative: the explosion does not end by itself.
    float myTimeToLive;
    int myImpactOrientation;
    KC_String myFile;
    // Empty without physics debris.
    KC_String myPhysFile;
    KC_GrowingArray<KC_String> myRandomStates;
    WindImpulse myWind;
    uint32_t myId;
  };

  // One scorch-mark image: its hash (0 for a missing name) and the radii
  // the decal is sized between; the name last.
  struct DecalInfo
  {
    uint32_t myDecalId;
    float myMinSize;
    float myMaxSize;
    KC_String myImageName;
  };

  SYP_EffectType();
  ~SYP_EffectType();
  SYP_EffectType(const SYP_EffectType&) = delete;
  SYP_EffectType& operator=(const SYP_EffectType&) = delete;

  // A new effect type read from aData, or null (nothing left behind).
  static SYP_EffectType* Create(const Zek* aData);
  // Fails without "myExplosions", "myPostEffects" or "myHitSounds" (each
  // may be empty), or when a model effect cannot be read.
  bool Init(const Zek* aData);

  // The model effect of an id, or null when none of that id lives.
  static const ModelEffect* FindModelEffect(uint32_t anId);

  // A random entry (KC_Rand() modulo the count), null (0 for the sound)
  // when the list is empty.
  const ModelEffect* GetRandomExplosionEffect() const;
  const ModelEffect* GetRandomPostEffect() const;
  uint32_t GetRandomSound() const;
  const DecalInfo* GetRandomDecalInfo() const;
  // The same draws as ids for the hit objects; false (id 0) when the list
  // is empty.
  bool GetRandomExplosionEffect(uint32_t& anOut) const;
  bool GetRandomPostEffect(uint32_t& anOut) const;
  bool GetRandomSoundId(uint32_t& anOut) const;

  int GetNumExplosionEffects() const { return myExplosionEffects.Count(); }
  int GetNumPostEffects() const { return myPostEffects.Count(); }
  int GetNumSounds() const { return mySoundIds.Count(); }
  int GetNumDecalInfos() const { return myDecals.Count(); }
  // Null when the index is not below the count (or the id names no live
  // model effect).
  const ModelEffect* GetExplosionEffect(int anIndex) const;
  const ModelEffect* GetPostEffect(int anIndex) const;
  uint32_t GetMaterial() const { return myMaterial; }
  int GetPostEffectChance() const { return myPostEffectChance; }
  const char* GetScript() const { return myScript.GetString(); }

  // Adler-32 hash of "myMaterial".
  uint32_t myMaterial;
  // Percent: a hit spawns a post effect when this exceeds KC_Rand() % 100.
  int myPostEffectChance;
  KC_GrowingArray<DecalInfo> myDecals;
  // The values of "myEffectScript", each followed by a line feed.
  KC_String myScript;
  // Adler-32 hashes of "myHitSounds".
  KC_GrowingArray<uint32_t> mySoundIds;
  // Ids of the model effects (FindModelEffect), in data order.
  KC_GrowingArray<uint32_t> myPostEffects;
  KC_GrowingArray<uint32_t> myExplosionEffects;
  // The size of the hit: a model hit there is dented with half of it as the
  // radius; 0 (the default) dents nothing.
  float mySize;

private:
  bool ReadModelEffects(const Zek* aList, ModelEffect*& anOut, int& aCountOut, KC_GrowingArray<uint32_t>& someIds);
  void ReadDecals(const Zek* aData, const Zek* someImages);

  ModelEffect* myPostEffectModels;
  int myNumPostEffectModels;
  ModelEffect* myExplosionModels;
  int myNumExplosionModels;
};

// An effect set: which effect type a hit on each material uses. Either a
// table that owns its entries (one per material, a later one replacing the
// earlier), or a view of an ordered list of data-built types owned
// elsewhere, where a material takes the first type that names it and any
// other material the first type of the list.
class SYP_EffectSet
{
public:
  SYP_EffectSet() {}
  explicit SYP_EffectSet(const KC_GrowingArray<SYP_EffectType*>* someTypes) : myTypes(someTypes) {}
  ~SYP_EffectSet();
  SYP_EffectSet(const SYP_EffectSet&) = delete;
  SYP_EffectSet& operator=(const SYP_EffectSet&) = delete;

  // Takes over anEntry; replaces an earlier entry of the material. Only for
  // the table form.
  void Add(uint32_t aMaterial, SYP_EffectType* anEntry);
  const SYP_EffectType* Find(uint32_t aMaterial) const;

private:
  KC_HashMap<uint32_t, SYP_EffectType*> myEntries;
  const KC_GrowingArray<SYP_EffectType*>* myTypes = nullptr;
};
