#include "syp_effectcontainer.h"

#include "kc_debug.h"
#include "kc_matrix44.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_utility.h"
#include "sy3d_deatheffect.h"
#include "sy3d_world.h"
#include "syco_cloudtype.h"
#include "syco_map.h"
#include "syco_supportthing.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "syp_clientlayer.h"
#include "zavo_getyobject.h"
#include "zavo_splinepath.h"
#include "zavo_supportmanager.h"
#include "zavo_teams.h"
#include "zavp_deatheffect.h"
#include "zek.h"

#include <cstring>

SYCO_DEFINE_PERSISTENT(SYP_EffectContainer)

namespace
{
  // The shooters of a parasite list, in order: of a "MultipleShooter" each
  // shooter of its primary, secondary and special-ability lists, of the
  // simple shooters the parasite itself. aVisit gets each shooter's
  // "myAmmoTypes" list and which kind of shooter it came from (0 primary,
  // 1 secondary, 2 special ability, 3 simple); a shooter without one is
  // logged and stops the walk with false.
  template <class F>
  bool locWalkShooters(const SYCO_UnitType& aType, F&& aVisit)
  {
    const Zek* locParasites = aType.GetParasites();
    const int locCount = locParasites ? locParasites->GetNumMembers() : 0;
    for (int i = 0; i < locCount; ++i)
    {
      const Zek* locParasite = locParasites->GetMember((unsigned)i);
      if (!locParasite)
        continue;
      if (locParasite->IsType("MultipleShooter"))
      {
        static const char* const locLists[3] = {"myPrimaryShooter", "mySecondaryShooter", "mySpecialAbilityShooter"};
        for (int k = 0; k < 3; ++k)
        {
          const Zek* locList = locParasite->GetMember(locLists[k], 2);
          const int locShooters = locList ? locList->GetNumMembers() : 0;
          for (int s = 0; s < locShooters; ++s)
          {
            const Zek* locShooter = locList->GetMember((unsigned)s);
            const Zek* locAmmo = locShooter ? locShooter->GetMember("myAmmoTypes", 2) : nullptr;
            if (!locAmmo)
            {
              KC_ERROR("Missing ammo types in parasite of unit type %d", aType.GetIndex());
              return false;
            }
            if (!aVisit(*locAmmo, k))
              return false;
          }
        }
      }
      else if (locParasite->IsType("StraightShooter") || locParasite->IsType("BallisticShooter") ||
               locParasite->IsType("HomingShooter") || locParasite->IsType("RandomShooter"))
      {
        const Zek* locAmmo = locParasite->GetMember("myAmmoTypes", 2);
        if (!locAmmo)
        {
          KC_ERROR("Missing ammo types in parasite of unit type %d", aType.GetIndex());
          return false;
        }
        if (!aVisit(*locAmmo, 3))
          return false;
      }
    }
    return true;
  }

  bool locIsFactionInGame(int aFaction)
  {
    if (aFaction == 0)
      return true;
    const ZAVO_Teams* locTeams = SYP_ClientLayer::GetTeams();
    return locTeams && (aFaction == locTeams->GetFirstTeam() || aFaction == locTeams->GetSecondTeam());
  }
}

SYP_EffectContainer::SYP_EffectContainer(SYCO_Map* aMap, void* aValue, uint32_t aKey)
  : SYCO_Persistent<SYP_EffectContainer>(aKey)
  , myMap(aMap)
  , myGenericModels(20, 10)
  , myValue(aValue)
  , myUnitDeathRecords(4, 4)
{
  memset(myDropZoneEnabledFlags, 1, sizeof(myDropZoneEnabledFlags));
  AddMemoryMember("myDropZoneEnabledFlags", myDropZoneEnabledFlags, sizeof(myDropZoneEnabledFlags));
  LoadMembers();
}

SYP_EffectContainer::~SYP_EffectContainer()
{
  Clear();
  DeleteProjectileEffects();
  DeleteDeathEffects();
  delete myGuiDrawer;
  myGuiDrawer = nullptr;
}

// ---- Set-up -------------------------------------------------------------------------------------

bool SYP_EffectContainer::Init(const char* aGuiDrawerFile, const SYCO_CloudTypeSet* someCloudTypes,
                               SYCO_UnitTypeSet* someUnitTypes, void* aValue)
{
  if (!myGuiDrawer)
    myGuiDrawer = KG_GuiDrawer::Create(aGuiDrawerFile ? aGuiDrawerFile : "");
  if (!myGuiDrawer)
  {
    KC_ERROR("SYP_EffectContainer::Init() - failed to create the GUI drawer from %.512s",
             aGuiDrawerFile ? aGuiDrawerFile : "");
    return false;
  }
  if (!InitCloudEffects(someCloudTypes))
    return false;
  if (!someUnitTypes || !InitProjectileEffects(*someUnitTypes))
    return false;
  if (!CreateDeathEffects(*someUnitTypes))
    return false;
  myInitValue = aValue;
  return true;
}

bool SYP_EffectContainer::InitCloudEffects(const SYCO_CloudTypeSet* someCloudTypes)
{
  SY3D_World* locWorld = SY3D_World::GetInstance();
  const int locCount = someCloudTypes ? someCloudTypes->Count() : 0;
  for (int i = 0; i < locCount; ++i)
  {
    const SYCO_CloudType* locType = (*someCloudTypes)[i];
    const char* locFile = locType ? locType->myModelFile.GetString() : "";
    if (!locWorld || !locWorld->PrecacheKRB(locFile, true, true))
    {
      KC_ERROR("Failed to precache cloud effect from file: %.512s", locFile);
      return false;
    }
  }
  return true;
}

int SYP_EffectContainer::CountUnitTypeProjectileEffects(const SYCO_UnitType& aType)
{
  int locCount = 0;
  locWalkShooters(aType, [&](const Zek& someAmmo, int) {
    locCount += someAmmo.GetNumMembers();
    return true;
  });
  return locCount;
}

int SYP_EffectContainer::CountProjectileEffects(SYCO_UnitTypeSet& someUnitTypes)
{
  KC_GrowingArray<SYCO_UnitType*> locTypes;
  someUnitTypes.GetAllTypes(locTypes);
  int locCount = 0;
  for (const SYCO_UnitType* locType : locTypes)
    locCount += CountUnitTypeProjectileEffects(*locType);
  return locCount;
}

int SYP_EffectContainer::CountSupportWeapons()
{
  const ZAVO_SupportManager* locManager = ZAVO_SupportManager::GetInstance();
  return locManager ? locManager->GetNumSupportThings() : 0;
}

bool SYP_EffectContainer::InitProjectileEffects(SYCO_UnitTypeSet& someUnitTypes)
{
  DeleteProjectileEffects();
  const int locCount = CountProjectileEffects(someUnitTypes) + CountSupportWeapons();
  if (locCount == 0)
  {
    KC_ERROR("SYP_EffectContainer::InitProjectileEffects() - no ammunition and no support weapons");
    return false;
  }
  myNumProjectileEffects = locCount;
  myProjectileEffects = new void*[locCount];
  for (int i = 0; i < locCount; ++i)
    myProjectileEffects[i] = nullptr;
  return CreateProjectileEffects(someUnitTypes);
}

bool SYP_EffectContainer::CreateShooterProjectileEffects(const SYCO_UnitType& aType, int& anIndex)
{
  return locWalkShooters(aType, [&](const Zek& someAmmo, int aKind) {
    const int locAmmoCount = someAmmo.GetNumMembers();
    for (int a = 0; a < locAmmoCount; ++a)
    {
      if (anIndex >= myNumProjectileEffects || myProjectileEffects[anIndex])
      {
        KC_ERROR("SYP_EffectContainer::CreateProjectileEffects() - projectile effect %d of unit type %d out of its "
                 "table",
                 anIndex, aType.GetIndex());
        return false;
      }
      (void)aKind;
      ++anIndex;
    }
    return true;
  });
}

bool SYP_EffectContainer::CreateProjectileEffects(SYCO_UnitTypeSet& someUnitTypes)
{
  int locIndex = 0;
  KC_GrowingArray<SYCO_UnitType*> locTypes;
  someUnitTypes.GetAllTypes(locTypes);
  for (const SYCO_UnitType* locType : locTypes)
    if (!CreateShooterProjectileEffects(*locType, locIndex))
      return false;
  const ZAVO_SupportManager* locManager = ZAVO_SupportManager::GetInstance();
  const int locWeapons = CountSupportWeapons();
  for (int w = 0; w < locWeapons; ++w, ++locIndex)
  {
    const SYCO_SupportThing* locWeapon = locManager->GetSupportWeaponForIndex(w);
    if (!locWeapon || locIndex >= myNumProjectileEffects || myProjectileEffects[locIndex])
    {
      KC_ERROR("SYP_EffectContainer::CreateProjectileEffects() - support weapon %d has no place in the table", w);
      return false;
    }
    const char* locModel = locWeapon->myProjectile ? locWeapon->myProjectile->GetMemberValue("myModelFile", 2) : nullptr;
    if (!locModel || !locModel[0])
    {
      KC_ERROR("ARTTEAM: myModelFile in projectile not set for support weapon %d (look up this number in "
               "supportweapons.hash)",
               (int)locWeapon->GetId());
      continue;
    }
  }
  return true;
}

bool SYP_EffectContainer::CreateDeathEffects(SYCO_UnitTypeSet& someUnitTypes)
{
  DeleteDeathEffects();
  KC_GrowingArray<SYCO_UnitType*> locTypes;
  someUnitTypes.GetAllTypes(locTypes);
  myNumDeathEffects = locTypes.Count();
  myDeathEffects = new ZAVP_DeathEffect*[myNumDeathEffects > 0 ? myNumDeathEffects : 1];
  for (int i = 0; i < myNumDeathEffects; ++i)
    myDeathEffects[i] = nullptr;
  for (int i = 0; i < myNumDeathEffects; ++i)
  {
    const SYCO_UnitType* locType = locTypes[i];
    const bool locPrecacheFlag = locIsFactionInGame(locType->GetTeam());
    myDeathEffects[i] = ZAVP_DeathEffect::Create(locType->GetDeathEffects(), locType->GetIndex(), locPrecacheFlag);
    if (!myDeathEffects[i])
    {
      KC_ERROR("SYP_EffectContainer::CreateDeathEffects() - failed to create the death effect of unit type %d",
               locType->GetIndex());
      return false;
    }
  }
  return true;
}

void SYP_EffectContainer::DeleteProjectileEffects()
{
  delete[] myProjectileEffects;
  myProjectileEffects = nullptr;
  myNumProjectileEffects = 0;
}

void SYP_EffectContainer::DeleteDeathEffects()
{
  for (int i = 0; i < myNumDeathEffects; ++i)
    delete myDeathEffects[i];
  delete[] myDeathEffects;
  myDeathEffects = nullptr;
  myNumDeathEffects = 0;
}

// ---- Frame --------------------------------------------------------------------------------------

template <class T>
void SYP_EffectContainer::UpdateList(KC_GrowingArray<T*>& aList)
{
  for (int i = aList.Count() - 1; i >= 0; --i)
  {
    T* locEffect = aList[i];
    if (locEffect->Update())
      continue;
    // The last entry takes the finished one's place.
    delete locEffect;
    aList.RemoveCyclicAtIndex(i);
  }
}

void SYP_EffectContainer::Update()
{
  UpdateList(myGenericModels);
}

void SYP_EffectContainer::Draw()
{
  for (SYP_GenericModel* locModel : myGenericModels)
    locModel->Draw();
}

void SYP_EffectContainer::Clear()
{
  myGenericModels.DeleteAll();
}

// ---- Death effects ------------------------------------------------------------------------------

ZAVP_DeathEffect* SYP_EffectContainer::FindDeathEffect(const SYCO_UnitType& aType) const
{
  for (int i = 0; i < myNumDeathEffects; ++i)
    if (myDeathEffects[i] && myDeathEffects[i]->GetId() == aType.GetIndex())
      return myDeathEffects[i];
  return nullptr;
}

bool SYP_EffectContainer::CreateDeathEffect(const SYCO_UnitType& aType, SYP_UnitDeathRecord& aRecord)
{
  if (aRecord.myDeathEffectData)
  {
    KC_ERROR("SYP_EffectContainer::CreateDeathEffect() - the record of unit type %d has its death effect already",
             aType.GetIndex());
    return false;
  }
  const ZAVP_DeathEffect* locEffect = FindDeathEffect(aType);
  if (!locEffect)
    return false;
  const SY3D_DeathEffectInfo* locInfo = locEffect->GetRandomInfo();
  if (!locInfo)
    return false;
  aRecord.myDeathEffectData = locInfo;
  aRecord.myVelocity *= locInfo->myVelocityScale;
  SY3D_World* locWorld = SY3D_World::GetInstance();
  if (!locWorld)
    return false;
  SY3D_CreateInstanceData locRequest;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      locRequest.myMatrix(r, c) = aRecord.myRotation[r][c];
  for (int c = 0; c < 3; ++c)
    locRequest.myMatrix(3, c) = aRecord.myPosition[c];
  locRequest.myImpactDirection = aRecord.myHitDirection;
  locRequest.myImpulse = aRecord.myVelocity;
  locRequest.myDeathInfo = locInfo;
  if (!locWorld->CreateDeathEffect(locRequest))
    return false;
  if (myMap && locInfo->myGetYFile.GetLength() > 0)
    if (ZAVO_GetYObject* locGround = ZAVO_GetYObject::Create(locInfo->myGetYFile.GetString(), locRequest.myMatrix))
      if (!myMap->AddGetYObject(locGround))
        delete locGround;
  if (KS2_Engine::GetInstance())
    if (const uint32_t locSound = locEffect->GetRandomSound())
      KS2_Utility::Play((int)locSound, aRecord.myPosition);
  return true;
}

void SYP_EffectContainer::CreateUnitDeathEffect(const SYP_UnitDeathRecord& aRecord)
{
  if (!aRecord.myUnitType)
    return;
  myUnitDeathRecords.Add(aRecord);
  if (myNumDeathEffects > 0)
  {
    SYP_UnitDeathRecord& locRecord = myUnitDeathRecords[myUnitDeathRecords.Count() - 1];
    locRecord.myDeathEffectData = nullptr;
    CreateDeathEffect(*aRecord.myUnitType, locRecord);
  }
}

// ---- Generic models -----------------------------------------------------------------------------

SYP_GenericModel* SYP_EffectContainer::MakeGenericModel(const char* aModelFile, const KC_Vector3f& aPosition,
                                                        float aLifeTime, const KC_Vector3f& aDirection,
                                                        const SYP_GenericModel::SoundDescription* aSound,
                                                        ZAVO_SplinePath* aPath, int anId)
{
  SYP_GenericModel* locModel = nullptr;
  if (SY3D_World::GetInstance())
    locModel = SYP_GenericModel::Create(aModelFile, aPosition, aLifeTime, aDirection, aSound, aPath, anId);
  else
  {
    locModel = new SYP_GenericModel(aLifeTime, aSound, aPath, aDirection, anId);
    locModel->InitWithoutVisual(aModelFile, aPosition, aDirection);
  }
  if (!locModel)
  {
    if (aPath)
      aPath->Release();
    return nullptr;
  }
  if (!myGenericModels.Add(locModel))
  {
    delete locModel;
    return nullptr;
  }
  return locModel;
}

SYP_GenericModel* SYP_EffectContainer::CreateGenericModel(const char* aModelFile, const KC_Vector3f& aPosition,
                                                          float aLifeTime, const KC_Vector3f& aDirection,
                                                          const SYP_GenericModel::SoundDescription* aSound,
                                                          ZAVO_SplinePath* aPath, int anId)
{
  if (!SYP_GenericModel::IsDataPath(aModelFile))
  {
    KC_ERROR("SYP_EffectContainer::CreateGenericModel() - refused the model file '%.200s' of model %d",
             aModelFile ? aModelFile : "", anId);
    if (aPath)
      aPath->Release();
    return nullptr;
  }
  return MakeGenericModel(aModelFile, aPosition, aLifeTime, aDirection, aSound, aPath, anId);
}

SYP_GenericModel* SYP_EffectContainer::CreateGenericModel(const char* aModelFile, const KC_Vector3f& aPosition,
                                                          float aLifeTime, const KC_Vector3f& aDirection,
                                                          const SYP_GenericModel::SoundDescription* aSound,
                                                          ZAVO_SplinePath* aPath, void*, int anId)
{
  return CreateGenericModel(aModelFile, aPosition, aLifeTime, aDirection, aSound, aPath, anId);
}

SYP_GenericModel* SYP_EffectContainer::CreateGenericModel(const char* aModelFile, const KC_Vector3f& aPosition,
                                                          const KC_Vector3f& aDirection, float aScale, void*,
                                                          int anId)
{
  if (!aModelFile || !aModelFile[0])
    return nullptr;
  SYP_GenericModel* locModel = MakeGenericModel(aModelFile, aPosition, 0.0f, aDirection, nullptr, nullptr, anId);
  if (locModel)
    locModel->SetScale(aScale);
  return locModel;
}

void SYP_EffectContainer::DeleteGenericModels(int anId)
{
  for (int i = myGenericModels.Count() - 1; i >= 0; --i)
    if (myGenericModels[i]->GetId() == anId)
    {
      delete myGenericModels[i];
      myGenericModels.RemoveCyclicAtIndex(i);
    }
}

void SYP_EffectContainer::RemoveGenericModel(int anId)
{
  for (int i = 0; i < myGenericModels.Count(); ++i)
    if (myGenericModels[i]->GetId() == anId)
    {
      delete myGenericModels[i];
      myGenericModels.RemoveCyclicAtIndex(i);
      return;
    }
}

bool SYP_EffectContainer::IsGenericModelActive(const SYP_GenericModel* aModel) const
{
  if (!aModel || myGenericModels.Find(const_cast<SYP_GenericModel*>(aModel)) < 0)
    return false;
  return aModel->IsActive();
}

bool SYP_EffectContainer::IsAlive(const SYP_GenericModel* aModel) const
{
  if (!aModel || myGenericModels.Find(const_cast<SYP_GenericModel*>(aModel)) < 0)
    return false;
  return !aModel->IsStopped();
}

SYP_GenericModel* SYP_EffectContainer::FindGenericModel(int anId) const
{
  for (SYP_GenericModel* locModel : myGenericModels)
    if (locModel->GetId() == anId)
      return locModel;
  return nullptr;
}

// ---- Drop zones ---------------------------------------------------------------------------------

void SYP_EffectContainer::SetDropZoneEnabled(int aSlot, bool anOnFlag)
{
  if (aSlot < 0 || aSlot >= NUM_SLOTS)
  {
    KC_ERROR("SYP_EffectContainer::SetDropZoneEnabled() - no player slot %d", aSlot);
    return;
  }
  myDropZoneEnabledFlags[aSlot] = anOnFlag ? 1 : 0;
}

bool SYP_EffectContainer::IsDropZoneEnabled(int aSlot) const
{
  return aSlot >= 0 && aSlot < NUM_SLOTS && myDropZoneEnabledFlags[aSlot] != 0;
}
