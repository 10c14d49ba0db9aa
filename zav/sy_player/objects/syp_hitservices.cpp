#include "syp_hitservices.h"

#include "kc_misc.h"

SYP_ISoundService* SYP_HitServices::ourSound = nullptr;
SYP_IDecalService* SYP_HitServices::ourDecals = nullptr;
SYP_IBloomService* SYP_HitServices::ourBloom = nullptr;
SYP_IWarFilterService* SYP_HitServices::ourWarFilter = nullptr;
SYP_ICloudService* SYP_HitServices::ourClouds = nullptr;
SYP_IBuildingContainer* SYP_HitServices::ourBuildings = nullptr;
float SYP_HitServices::ourDecalLifeTimeGround = 60.0f;

namespace
{
  template <typename T>
  const T* locRandomItem(const KC_GrowingArray<T>& someItems)
  {
    if (someItems.Count() == 0)
      return nullptr;
    return &someItems[KC_Rand() % someItems.Count()];
  }
}

SYP_EffectType::SYP_EffectType()
  : myExplosionEffects(0, 4), myPostEffects(0, 4), myPostEffectChance(0), mySoundIds(0, 4), myDecals(0, 4),
    mySize(0.0f)
{
}

bool SYP_EffectType::GetRandomExplosionEffect(uint32_t& anOut) const
{
  const uint32_t* locItem = locRandomItem(myExplosionEffects);
  anOut = locItem ? *locItem : 0;
  return locItem != nullptr;
}

bool SYP_EffectType::GetRandomPostEffect(uint32_t& anOut) const
{
  const uint32_t* locItem = locRandomItem(myPostEffects);
  anOut = locItem ? *locItem : 0;
  return locItem != nullptr;
}

bool SYP_EffectType::GetRandomSoundId(uint32_t& anOut) const
{
  const uint32_t* locItem = locRandomItem(mySoundIds);
  anOut = locItem ? *locItem : 0;
  return locItem != nullptr;
}

const SYP_EffectType::DecalInfo* SYP_EffectType::GetRandomDecalInfo() const
{
  return locRandomItem(myDecals);
}

SYP_EffectSet::~SYP_EffectSet()
{
  myEntries.DeleteAll();
}

void SYP_EffectSet::Add(uint32_t aMaterial, SYP_EffectType* anEntry)
{
  SYP_EffectType*& locSlot = myEntries[aMaterial];
  if (locSlot != anEntry)
    delete locSlot;
  locSlot = anEntry;
}

const SYP_EffectType* SYP_EffectSet::Find(uint32_t aMaterial) const
{
  SYP_EffectType* locEntry = nullptr;
  return myEntries.Find(aMaterial, locEntry) ? locEntry : nullptr;
}
