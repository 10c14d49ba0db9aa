/*
 * Builds effect types from Zek data and answers which models, sounds and decals a hit may use.
 * Create runs Init, which reads the model effects, registers each in a process-wide table under a
 * new id and puts that id in the type's lists. The model getters pick an id and, unless the caller
 * wants the bare id, resolve it through the table, where an effect stays until its owning type is
 * destroyed. Effect sets choose a type by material hash.
 */
#include "syp_effecttype.h"

#include "kc_debug.h"
#include "kc_misc.h"
#include "kc_stringutils.h"
#include "zek.h"

#include <cstring>
#include <new>

namespace
{
  // Every model effect read from data, by id. Only the client's main thread
  // builds and destroys effect types.
  KC_HashMap<uint32_t, const SYP_EffectType::ModelEffect*>& locModelEffects()
  {
    static KC_HashMap<uint32_t, const SYP_EffectType::ModelEffect*> locTable(64);
    return locTable;
  }
  // Starts at 1 because an id of 0 marks an effect that is not registered.
  uint32_t locNextModelEffectId = 1;

  // The index of a name is the Orientation value returned for it, so the order must match the
  // enum: HIT_ALIGNED_RANDOM_ROT stands at index 2 and has the value 2.
  const char* const locOrientationNames[] = {"WORLD_Y_UP_RANDOM_ROT", "HIT_ALIGNED_AND_DIRECTED",
                                             "HIT_ALIGNED_RANDOM_ROT", "WORLD_ALIGNED"};

  const char* locText(const Zek* aNode, const char* aMember, int aReportMode)
  {
    const char* locValue = aNode ? aNode->GetMemberValue(aMember, aReportMode) : nullptr;
    return locValue ? locValue : "";
  }

  // Returns a pointer into the array, valid only until the array changes. The empty case must come
  // first, or the modulo would divide by zero. With 3 items, a random value of 7 picks index 1.
  template <typename T>
  const T* locRandomItem(const KC_GrowingArray<T>& someItems)
  {
    if (someItems.Count() == 0)
      return nullptr;
    return &someItems[KC_Rand() % someItems.Count()];
  }
}

// ---- SYP_EffectType::ModelEffect ------------------------------------------------------------

SYP_EffectType::ModelEffect::ModelEffect()
  : myTimeToLive(0.0f), myImpactOrientation(WORLD_Y_UP_RANDOM_ROT), myRandomStates(0, 2), myId(0)
{
}

SYP_EffectType::ModelEffect::~ModelEffect()
{
  if (myId != 0)
    locModelEffects().Remove(myId);
}

int SYP_EffectType::ModelEffect::ParseOrientation(const char* aText)
{
  for (int i = 0; aText && i < (int)(sizeof(locOrientationNames) / sizeof(locOrientationNames[0])); ++i)
    if (strcmp(aText, locOrientationNames[i]) == 0)
      return i;
  KC_ERROR("SYP_EffectType: unknown impact orientation '%.64s', WORLD_Y_UP_RANDOM_ROT taken", aText ? aText : "");
  return WORLD_Y_UP_RANDOM_ROT;
}

bool SYP_EffectType::ModelEffect::Init(const Zek* aData)
{
  if (!aData)
    return false;
  myTimeToLive = aData->GetMemberValueFloat("myTimeToLive");
  myImpactOrientation = ParseOrientation(aData->GetMemberValue("myImpactOrientation"));
  myFile = locText(aData, "myFile", 1);
  myPhysFile = locText(aData, "myPhysFile", 2);
  const Zek* locStates = aData->GetMember("myRandomStates");
  for (int i = 0; locStates && i < locStates->GetNumMembers(); ++i)
  {
    const Zek* locState = locStates->GetMember((unsigned)i);
    const char* locName = locState ? locState->GetValue() : nullptr;
    // A state without a name is stored as empty text, so later states keep their positions.
    if (!myRandomStates.Add(KC_String(locName ? locName : "")))
      return false;
  }
  if (const Zek* locWind = aData->GetMember("myWindEffect", 2))
  {
    myWind.mySpeed = locWind->GetMemberValueFloat("myWindSpeed");
    myWind.myExpandTime = locWind->GetMemberValueFloat("myWindExpandTime");
    myWind.myTime = locWind->GetMemberValueFloat("myWindTime");
    myWind.myRadius = locWind->GetMemberValueFloat("myWindRadius");
  }
  // Registration comes last, so a failed first read leaves no id behind, and a repeated Init keeps
  // the id it has. The table stores the object's address, so a registered effect must not move in
  // memory.
  if (myId == 0)
  {
    myId = locNextModelEffectId;
    locNextModelEffectId = locNextModelEffectId == 0xFFFFFFFFu ? 1 : locNextModelEffectId + 1;
    locModelEffects()[myId] = this;
  }
  return true;
}

// ---- SYP_EffectType -----------------------------------------------------------------------

SYP_EffectType::SYP_EffectType()
  : myMaterial(0), myPostEffectChance(0), myDecals(0, 4), mySoundIds(0, 4), myPostEffects(0, 4),
    myExplosionEffects(0, 4), mySize(0.0f), myPostEffectModels(nullptr), myNumPostEffectModels(0),
    myExplosionModels(nullptr), myNumExplosionModels(0)
{
}

SYP_EffectType::~SYP_EffectType()
{
  delete[] myPostEffectModels;
  delete[] myExplosionModels;
}

// A failed Init can leave model arrays and registered effects in the half-read type. Deleting it
// frees the arrays, and the ModelEffect destructors take their ids out of the table.
SYP_EffectType* SYP_EffectType::Create(const Zek* aData)
{
  SYP_EffectType* locType = new (std::nothrow) SYP_EffectType();
  if (locType && !locType->Init(aData))
  {
    delete locType;
    locType = nullptr;
  }
  return locType;
}

// Expects a newly constructed type: the lists are appended to, and the model arrays are assigned
// without freeing earlier ones. After a failure, the parts already read stay for the destructor.
bool SYP_EffectType::Init(const Zek* aData)
{
  if (!aData)
    return false;
  const Zek* locExplosions = aData->GetMember("myExplosions");
  const Zek* locPostEffects = aData->GetMember("myPostEffects");
  const Zek* locHitSounds = aData->GetMember("myHitSounds");
  const Zek* locImages = aData->GetMember("myScorchMarkImages");
  const Zek* locScript = aData->GetMember("myEffectScript");
  myMaterial = KC_Adler32Hash(locText(aData, "myMaterial", 1));

  if (!locExplosions)
  {
    KC_ERROR("SYP_EffectType::Init(): the effect type has no \"myExplosions\"");
    return false;
  }
  if (!ReadModelEffects(locExplosions, myExplosionModels, myNumExplosionModels, myExplosionEffects))
    return false;

  if (!locPostEffects)
  {
    KC_ERROR("SYP_EffectType::Init(): the effect type has no \"myPostEffects\"");
    return false;
  }
  myPostEffectChance = aData->GetMemberValueInt("myPostEffectsSpawningPercentage");
  if (!ReadModelEffects(locPostEffects, myPostEffectModels, myNumPostEffectModels, myPostEffects))
    return false;

  if (!locHitSounds)
  {
    KC_ERROR("SYP_EffectType::Init(): the effect type has no \"myHitSounds\"");
    return false;
  }
  for (int i = 0; i < locHitSounds->GetNumMembers(); ++i)
  {
    const Zek* locSound = locHitSounds->GetMember((unsigned)i);
    const char* locName = locSound ? locSound->GetValue() : nullptr;
    if (!mySoundIds.Add(KC_Adler32Hash(locName ? locName : "")))
      return false;
  }

  if (myExplosionEffects.Count() == 0 && mySoundIds.Count() == 0)
    KC_DEBUG("SYP_EffectType::Init(): warning, effect had zero models and zero sounds");

  if (locImages)
    ReadDecals(aData, locImages);

  if (locScript && locScript->GetNumMembers() > 0)
  {
    myScript = "";
    // The values a and b become two lines. A member without a value still adds its line feed, so
    // line positions in the script match the data.
    for (int i = 0; i < locScript->GetNumMembers(); ++i)
    {
      const Zek* locLine = locScript->GetMember((unsigned)i);
      const char* locValue = locLine ? locLine->GetValue() : nullptr;
      myScript += locValue ? locValue : "";
      myScript += '\n';
    }
  }
  return true;
}

// An empty list succeeds and leaves the outputs untouched, null and 0 from the constructor. The
// array goes into anOut before any element is read, so the type's destructor frees it even if an
// element fails.
bool SYP_EffectType::ReadModelEffects(const Zek* aList, ModelEffect*& anOut, int& aCountOut,
                                      KC_GrowingArray<uint32_t>& someIds)
{
  const int locCount = aList->GetNumMembers();
  if (locCount <= 0)
    return true;
  anOut = new (std::nothrow) ModelEffect[(size_t)locCount];
  if (!anOut)
  {
    KC_ERROR("SYP_EffectType::Init(): no memory for %d model effects", locCount);
    return false;
  }
  aCountOut = locCount;
  for (int i = 0; i < locCount; ++i)
  {
    // Init must run before Add, because myId is 0 until the effect is registered.
    if (!anOut[i].Init(aList->GetMember((unsigned)i)) || !someIds.Add(anOut[i].myId))
    {
      KC_ERROR("SYP_EffectType::Init(): model effect %d could not be read", i);
      return false;
    }
  }
  return true;
}

void SYP_EffectType::ReadDecals(const Zek* aData, const Zek* someImages)
{
  // The radii are read from the effect type, not from the image, so all its decals get the same
  // pair.
  const float locMin = aData->GetMemberValueFloat("myScorchMarkMinRadius");
  const float locMax = aData->GetMemberValueFloat("myScorchMarkMaxRadius");
  for (int i = 0; i < someImages->GetNumMembers(); ++i)
  {
    const Zek* locImage = someImages->GetMember((unsigned)i);
    const char* locName = locImage ? locImage->GetValue() : nullptr;
    DecalInfo locInfo = {locName ? KC_Adler32Hash(locName) : 0u, locMin, locMax, KC_String(locName ? locName : "")};
    myDecals.Add(locInfo);
  }
}

// The returned pointer dangles once the owning type is destroyed, so do not hold it beyond the
// type's life.
const SYP_EffectType::ModelEffect* SYP_EffectType::FindModelEffect(uint32_t anId)
{
  const ModelEffect* locEffect = nullptr;
  return anId != 0 && locModelEffects().Find(anId, locEffect) ? locEffect : nullptr;
}

const SYP_EffectType::ModelEffect* SYP_EffectType::GetRandomExplosionEffect() const
{
  const uint32_t* locId = locRandomItem(myExplosionEffects);
  return locId ? FindModelEffect(*locId) : nullptr;
}

const SYP_EffectType::ModelEffect* SYP_EffectType::GetRandomPostEffect() const
{
  const uint32_t* locId = locRandomItem(myPostEffects);
  return locId ? FindModelEffect(*locId) : nullptr;
}

uint32_t SYP_EffectType::GetRandomSound() const
{
  const uint32_t* locId = locRandomItem(mySoundIds);
  return locId ? *locId : 0;
}

const SYP_EffectType::DecalInfo* SYP_EffectType::GetRandomDecalInfo() const
{
  return locRandomItem(myDecals);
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

const SYP_EffectType::ModelEffect* SYP_EffectType::GetExplosionEffect(int anIndex) const
{
  return anIndex >= 0 && anIndex < myExplosionEffects.Count() ? FindModelEffect(myExplosionEffects[anIndex]) : nullptr;
}

const SYP_EffectType::ModelEffect* SYP_EffectType::GetPostEffect(int anIndex) const
{
  return anIndex >= 0 && anIndex < myPostEffects.Count() ? FindModelEffect(myPostEffects[anIndex]) : nullptr;
}

// ---- SYP_EffectSet ------------------------------------------------------------------------

SYP_EffectSet::~SYP_EffectSet()
{
  // Deletes only what Add stored. A view's table stays empty because Add refuses views, so the
  // listed types remain with their owner.
  myEntries.DeleteAll();
}

void SYP_EffectSet::Add(uint32_t aMaterial, SYP_EffectType* anEntry)
{
  KC_ASSERT_TEXT(myTypes == nullptr, "SYP_EffectSet::Add() on a view of effect types");
  // Ownership passed with the call, so a refused entry is deleted here instead of being leaked.
  if (myTypes)
  {
    delete anEntry;
    return;
  }
  SYP_EffectType*& locSlot = myEntries[aMaterial];
  // Adding the same pointer again must not delete it, or the slot would keep a dead object. Adding
  // b over a deletes a and stores b.
  if (locSlot != anEntry)
    delete locSlot;
  locSlot = anEntry;
}

// The two forms differ for an unknown material: a view falls back to its first type, while the
// table gives null. In a view of materials 5, 7 and 7, material 7 finds index 1 and material 9
// gets index 0. The search skips null entries, but the fallback returns the first entry even if it
// is null.
const SYP_EffectType* SYP_EffectSet::Find(uint32_t aMaterial) const
{
  if (myTypes)
  {
    for (int i = 0; i < myTypes->Count(); ++i)
      if ((*myTypes)[i] && (*myTypes)[i]->GetMaterial() == aMaterial)
        return (*myTypes)[i];
    return myTypes->Count() > 0 ? (*myTypes)[0] : nullptr;
  }
  SYP_EffectType* locEntry = nullptr;
  return myEntries.Find(aMaterial, locEntry) ? locEntry : nullptr;
}
