/*
 * Owns the client's live visuals in four lists: general effects, support visuals tied to a player
 * slot, generic models and projectiles. Init() must succeed first: it builds the tables of
 * projectile and death effects that later creations look up, then installs the hook through which
 * shooters launch projectiles. The Create methods make an object and hand it to a list, which owns
 * it from then on. Update() steps every list once a frame and deletes what has finished. Drop-zone
 * markers live in the general list, while a table by slot only points at them, so whoever deletes
 * a general effect must clear that entry too.
 */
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
#include "syp_dropzonemarker.h"
#include "syp_effect.h"
#include "syp_explosion.h"
#include "syp_mark.h"
#include "syp_projectile.h"
#include "syp_projectileeffect.h"
#include "syp_shooter.h"
#include "syp_shooterhooks.h"
#include "syp_string.h"
#include "syp_supportweaponmarker.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "zavp_root.h"
#include "zavo_getyobject.h"
#include "zavo_splinepath.h"
#include "zavo_supportmanager.h"
#include "zavo_teams.h"
#include "zavp_deatheffect.h"
#include "zek.h"

#include <cstring>

SYCO_DEFINE_PERSISTENT(SYP_EffectContainer)

int SYP_EffectContainer::ourNumReady = 0;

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
    // Counting and creating both use this walk, so the projectile table's size and its filling
    // order come from the same sequence. A change to which shooters are visited then affects both
    // passes alike. A type without parasites is a success with nothing visited.
    const Zek* locParasites = aType.GetParasites();
    const int locCount = locParasites ? locParasites->GetNumMembers() : 0;
    for (int i = 0; i < locCount; ++i)
    {
      const Zek* locParasite = locParasites->GetMember((unsigned)i);
      if (!locParasite)
        continue;
      if (locParasite->IsType("MultipleShooter"))
      {
        // The position in this array is also the kind passed to aVisit, and
        // CreateShooterProjectileEffects() uses that number to pick the name it logs. The order of
        // the two arrays must stay in step.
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

  // The shooters' projectiles go to the shooter's own container.
  class locShooterEffects : public SYP_ShooterEffects
  {
  public:
    bool CreateStraightProjectile(SYP_EffectContainer* aContainer, uint32_t anId, SYP_Shooter& aShooter,
                                  const KC_Vector3f& aPosition, const KC_Vector3f& aVector) override
    {
      return aContainer && aContainer->CreateStraightProjectile(anId, aShooter, aPosition, aVector);
    }
    bool CreateBallisticProjectile(SYP_EffectContainer* aContainer, uint32_t anId, SYP_Shooter& aShooter,
                                   const KC_Vector3f& aPosition, const KC_Vector3f& aVector) override
    {
      return aContainer && aContainer->CreateBallisticProjectile(anId, aShooter, aPosition, aVector);
    }
    bool CreateHomingProjectileAtPosition(SYP_EffectContainer* aContainer, uint32_t anId, SYP_Shooter& aShooter,
                                          const KC_Vector3f& aPosition, const KC_Vector3f& aVector,
                                          float aTrackFactor, const KC_Vector3f& aTarget) override
    {
      return aContainer &&
             aContainer->CreateHomingProjectile(anId, aShooter, aPosition, aVector, aTrackFactor, aTarget);
    }
    bool CreateHomingProjectileAtUnit(SYP_EffectContainer* aContainer, uint32_t anId, SYP_Shooter& aShooter,
                                      const KC_Vector3f& aPosition, const KC_Vector3f& aVector, float aTrackFactor,
                                      int aTargetId) override
    {
      // The id is checked before it is narrowed to 16 bits, since the cast would otherwise turn
      // 70000 into 4464 and home on a different unit.
      if (aTargetId < 0 || aTargetId > 0xFFFF)
      {
        KC_ERROR("SYP_EffectContainer: no unit %d to home on", aTargetId);
        return false;
      }
      return aContainer && aContainer->CreateHomingUnitProjectile(anId, aShooter, aPosition, aVector, aTrackFactor,
                                                                  (uint16_t)aTargetId);
    }
  };

  // What a shooter's shot takes from its current ammunition.
  struct locShot
  {
    const Zek* myProjectile = nullptr;
    const Zek* myPostHitEffects = nullptr;
    float myFirstValue = 0.0f;
    float mySecondValue = 0.0f;
    uint16_t myShooterId = SYP_Projectile::NO_SHOOTER;
  };

  // Gathers what the Create methods pass to a projectile. It returns false, leaving anOut at its
  // defaults, when the shooter has no current ammunition. A shooter without a unit still fires,
  // with NO_SHOOTER as the id.
  bool locShotOf(const SYP_Shooter& aShooter, locShot& anOut)
  {
    const SYP_Shooter::AmmoType* locAmmo = aShooter.GetCurrentAmmoType();
    if (!locAmmo)
      return false;
    anOut.myProjectile = locAmmo->myProjectile;
    anOut.myPostHitEffects = locAmmo->myParasites;
    anOut.myFirstValue = locAmmo->myBlastRadius;
    anOut.mySecondValue = locAmmo->myExplosionForce;
    const SYP_Unit* locUnit = aShooter.GetUnit();
    anOut.myShooterId = locUnit ? locUnit->GetUnitId() : (uint16_t)SYP_Projectile::NO_SHOOTER;
    return true;
  }

  // Decides whether a unit type's death effect is precached. Faction 0 always counts as present;
  // the others must be one of the two teams playing. With no teams known, only faction 0 passes.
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
  , myProjectiles(100, 50)
  , myMap(aMap)
  , myEffects(100, 50)
  , myGenericModels(20, 10)
  , myOwnedSupportVisuals(20, 20)
  , myValue(aValue)
  , myUnitDeathRecords(4, 4)
{
  for (SYP_DropZoneMarker*& locMarker : myDropZoneMarkers)
    locMarker = nullptr;
  // Every slot starts enabled. The defaults are written before LoadMembers() runs, because writing
  // them afterwards would overwrite anything it had put in the array.
  memset(myDropZoneEnabledFlags, 1, sizeof(myDropZoneEnabledFlags));
  AddMemoryMember("myDropZoneEnabledFlags", myDropZoneEnabledFlags, sizeof(myDropZoneEnabledFlags));
  LoadMembers();
}

SYP_EffectContainer::~SYP_EffectContainer()
{
  // Live projectiles were created with pointers to entries of the projectile effect table, so the
  // lists are emptied before the tables are deleted.
  Clear();
  // The shooter hook is shared by all containers and goes only with the last one that completed
  // Init(). With two ready, the first destructor lowers the count to 1 and leaves the hook; the
  // second reaches 0 and clears it, provided it is still this hook. A container that never became
  // ready does not touch the count.
  if (myShotsInstalledFlag && --ourNumReady == 0 && SYP_ShooterEffects::ourInstalled == &GetShooterEffects())
    SYP_ShooterEffects::ourInstalled = nullptr;
  DeleteProjectileEffects();
  DeleteDeathEffects();
  // The GUI drawer is the process's one; it stays.
  myGuiDrawer = nullptr;
}

// ---- Set-up -------------------------------------------------------------------------------------

bool SYP_EffectContainer::Init(const char* aGuiDrawerFile, const SYCO_CloudTypeSet* someCloudTypes,
                               SYCO_UnitTypeSet* someUnitTypes, void* aValue, const Zek* aHitEffects)
{
  // Stored first because CreateProjectileEffect() reads it while the table is being filled further
  // down.
  myHitEffects = aHitEffects;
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
  if (!someUnitTypes)
  {
    KC_ERROR("SYP_EffectContainer::Init() - no unit types");
    return false;
  }
  if (!InitProjectileEffects(*someUnitTypes))
    return false;
  if (!CreateDeathEffects(*someUnitTypes))
    return false;
  myInitValue = aValue;
  // The count goes up once per container even if Init() is called again, which matches the single
  // decrement in the destructor. The hook is installed last, so a container whose first Init()
  // fails has not installed it.
  if (!myShotsInstalledFlag)
  {
    myShotsInstalledFlag = true;
    ++ourNumReady;
  }
  SYP_ShooterEffects::ourInstalled = &GetShooterEffects();
  return true;
}

SYP_ShooterEffects& SYP_EffectContainer::GetShooterEffects()
{
  // One object serves every container: it holds no state, and each call names the container to
  // use. Its fixed address is what the destructor compares with the installed hook.
  static locShooterEffects locEffects;
  return locEffects;
}

bool SYP_EffectContainer::InitCloudEffects(const SYCO_CloudTypeSet* someCloudTypes)
{
  // Without a 3D world there is nothing to load into, and nothing fails.
  SY3D_World* locWorld = SY3D_World::GetInstance();
  const int locCount = locWorld && someCloudTypes ? someCloudTypes->Count() : 0;
  for (int i = 0; i < locCount; ++i)
  {
    const SYCO_CloudType* locType = (*someCloudTypes)[i];
    const char* locFile = locType ? locType->myModelFile.GetString() : "";
    // A single cloud file that fails to load fails the whole of Init().
    if (!locWorld->PrecacheKRB(locFile, true, true))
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
  // The walk's result is ignored here. If it stops at a shooter without ammunition types, the
  // count is short, but the creating pass stops at the same shooter and reports the failure.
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
  // The table has one entry per ammunition type of each shooter, followed by one per support
  // weapon. Unit types with 3 and 2 ammunition types and 4 support weapons give 9 entries: 0 to 4
  // for the shooters and 5 to 8 for the weapons.
  const int locCount = CountProjectileEffects(someUnitTypes) + CountSupportWeapons();
  if (locCount == 0)
  {
    KC_ERROR("SYP_EffectContainer::InitProjectileEffects() - no ammunition and no support weapons");
    return false;
  }
  myNumProjectileEffects = locCount;
  myProjectileEffects = new SYP_ProjectileEffect*[locCount];
  // Entries must start as null: the creating pass takes a non-null entry as already occupied, and
  // the deleting pass runs over the full count even if filling stopped halfway.
  for (int i = 0; i < locCount; ++i)
    myProjectileEffects[i] = nullptr;
  return CreateProjectileEffects(someUnitTypes);
}

bool SYP_EffectContainer::CreateShooterProjectileEffects(const SYCO_UnitType& aType, int& anIndex)
{
  // anIndex is the caller's running position and carries on from one unit type to the next. It
  // advances only after an effect was made, and the first failure ends the walk, so it never
  // points past a gap left by a shooter.
  return locWalkShooters(aType, [&](const Zek& someAmmo, int aKind) {
    const int locAmmoCount = someAmmo.GetNumMembers();
    for (int a = 0; a < locAmmoCount; ++a)
    {
      // Guards the write below: the index must lie within the counted size and the entry must be
      // unused. It trips if the two passes ever disagree about the number of ammunition types.
      if (anIndex >= myNumProjectileEffects || myProjectileEffects[anIndex])
      {
        KC_ERROR("SYP_EffectContainer::CreateProjectileEffects() - projectile effect %d of unit type %d out of its "
                 "table",
                 anIndex, aType.GetIndex());
        return false;
      }
      const Zek* locAmmo = someAmmo.GetMember((unsigned)a);
      if (!CreateProjectileEffect(locAmmo ? locAmmo->GetMember("myProjectile", 2) : nullptr, anIndex))
      {
        static const char* const locKinds[4] = {"primary MultipleShooter", "secondary MultipleShooter",
                                                "special ability MultipleShooter", "shooter"};
        KC_ERROR("Failed to create projectile effect for %s of unit type %d", locKinds[aKind], aType.GetIndex());
        return false;
      }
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
  // Support weapons are treated more leniently than shooters. A weapon with no model file, or
  // whose effect cannot be made, is logged and its entry stays null, yet the index still advances
  // because the loop header does that on continue as well. Code that reads the table must
  // therefore expect null entries.
  for (int w = 0; w < locWeapons; ++w, ++locIndex)
  {
    const SYCO_SupportThing* locWeapon = locManager->GetSupportWeaponForIndex(w);
    if (!locWeapon || locIndex >= myNumProjectileEffects || myProjectileEffects[locIndex])
    {
      KC_ERROR("SYP_EffectContainer::CreateProjectileEffects() - support weapon %d has no place in the table", w);
      return false;
    }
    const Zek* locProjectile = locWeapon->myProjectile;
    const char* locModel = locProjectile ? locProjectile->GetMemberValue("myModelFile", 2) : nullptr;
    if (!locModel || !locModel[0])
    {
      KC_ERROR("ARTTEAM: myModelFile in projectile not set for support weapon %d (look up this number in "
               "supportweapons.hash)",
               (int)locWeapon->GetId());
      continue;
    }
    if (!CreateProjectileEffect(locWeapon->myProjectile, locIndex))
      KC_DEBUG("Failed to create projectile effect for support weapon %d (look up this number in "
               "supportweapons.hash)",
               (int)locWeapon->GetId());
  }
  return true;
}

bool SYP_EffectContainer::CreateProjectileEffect(const Zek* aProjectile, int anIndex)
{
  // The result is stored even when it is null, so a failed entry reads as empty to the lookups.
  myProjectileEffects[anIndex] = SYP_ProjectileEffect::Create(aProjectile, myHitEffects);
  return myProjectileEffects[anIndex] != nullptr;
}

bool SYP_EffectContainer::CreateDeathEffects(SYCO_UnitTypeSet& someUnitTypes)
{
  DeleteDeathEffects();
  KC_GrowingArray<SYCO_UnitType*> locTypes;
  someUnitTypes.GetAllTypes(locTypes);
  myNumDeathEffects = locTypes.Count();
  // An empty set of types still gets an array of one entry. The count stays 0, so that entry is
  // never read.
  myDeathEffects = new ZAVP_DeathEffect*[myNumDeathEffects > 0 ? myNumDeathEffects : 1];
  for (int i = 0; i < myNumDeathEffects; ++i)
    myDeathEffects[i] = nullptr;
  for (int i = 0; i < myNumDeathEffects; ++i)
  {
    const SYCO_UnitType* locType = locTypes[i];
    // A type whose faction is not playing still gets its entry, only with the precache flag off. A
    // null effect for any type fails Init().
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
  for (int i = 0; i < myNumProjectileEffects; ++i)
    delete myProjectileEffects[i];
  // The pointer and the count are reset together, which lets this run before the first fill, again
  // before a refill and once more in the destructor.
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
  // Walks backwards so that the entry moved into a gap has already been stepped. With four entries
  // and index 1 finished, entry 3 moves to 1 and the walk goes on at 0, so nothing is stepped
  // twice or missed. An entry appended during the walk waits for the next frame.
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
  // Does what UpdateList() does, but with its own loop because a finished effect may be a
  // drop-zone marker. The slot table has to forget it before the delete, or the loop over the
  // markers below would use a dead pointer.
  for (int i = myEffects.Count() - 1; i >= 0; --i)
  {
    SYP_Effect* locEffect = myEffects[i];
    if (locEffect->Update())
      continue;
    ForgetDropZoneMarker(locEffect);
    delete locEffect;
    myEffects.RemoveCyclicAtIndex(i);
  }
  UpdateList(myOwnedSupportVisuals);
  UpdateList(myGenericModels);
  UpdateList(myProjectiles);
  // The flags are applied every frame, so SetDropZoneEnabled() only has to store its value, and a
  // marker created while its slot is disabled is hidden at the next update.
  for (int s = 0; s < NUM_SLOTS; ++s)
    if (myDropZoneMarkers[s])
      myDropZoneMarkers[s]->SetEnabled(myDropZoneEnabledFlags[s] != 0);
}

void SYP_EffectContainer::Draw()
{
  for (SYP_Effect* locEffect : myEffects)
    locEffect->Draw();
  for (SYP_SupportWeaponMarker* locVisual : myOwnedSupportVisuals)
    locVisual->Draw();
  for (SYP_Projectile* locProjectile : myProjectiles)
    locProjectile->Draw();
  for (SYP_GenericModel* locModel : myGenericModels)
    locModel->Draw();
}

void SYP_EffectContainer::Clear()
{
  // The drop-zone markers go with the general effects.
  myEffects.DeleteAll();
  myOwnedSupportVisuals.DeleteAll();
  myGenericModels.DeleteAll();
  myProjectiles.DeleteAll();
  // DeleteAll() has just destroyed the markers, so the slot table must not keep its pointers. The
  // effect tables and the enabled flags are left alone, and new effects can be created straight
  // after a Clear().
  for (SYP_DropZoneMarker*& locMarker : myDropZoneMarkers)
    locMarker = nullptr;
}

// ---- Projectiles --------------------------------------------------------------------------------

const SYP_ProjectileEffect* SYP_EffectContainer::GetProjectileEffect(const Zek* aProjectileData) const
{
  if (!aProjectileData)
    return nullptr;
  const char* locModel = aProjectileData->GetMemberValue("myModelFile", 2);
  // The key is the Adler-32 hash of the model file name, not the data's address. Ammunition types
  // that name the same file therefore all resolve to the same entry, the one with the lowest
  // index.
  const int locId = (int)KC_Adler32Hash(locModel ? locModel : "");
  for (int i = 0; i < myNumProjectileEffects; ++i)
    if (myProjectileEffects[i] && myProjectileEffects[i]->GetId() == locId)
      return myProjectileEffects[i];
  return nullptr;
}

const SYP_ProjectileEffect* SYP_EffectContainer::GetProjectileEffectAt(int anIndex) const
{
  return anIndex >= 0 && anIndex < myNumProjectileEffects ? myProjectileEffects[anIndex] : nullptr;
}

bool SYP_EffectContainer::AddProjectile(SYP_Projectile* aProjectile)
{
  // Takes the projectile over in every case: it is either listed or deleted. Null is accepted, so
  // the callers can pass the result of a Create call straight in and return what comes back.
  if (!aProjectile)
    return false;
  if (!myProjectiles.Add(aProjectile))
  {
    delete aProjectile;
    return false;
  }
  return true;
}

bool SYP_EffectContainer::CreateStraightProjectile(uint32_t anId, const SYP_Shooter& aShooter,
                                                   const KC_Vector3f& aStart, const KC_Vector3f& aVelocity)
{
  locShot s;
  // locShotOf() has to run first because it fills in the projectile data that the lookup uses. A
  // shooter without ammunition and ammunition without a table entry both end as null here and
  // share the one error.
  const SYP_ProjectileEffect* locEffect = locShotOf(aShooter, s) ? GetProjectileEffect(s.myProjectile) : nullptr;
  if (!locEffect)
  {
    KC_ERROR("SYP_EffectContainer::CreateStraightProjectile() - Failed to GetProjectileEffect()");
    return false;
  }
  SYP_Projectile* locProjectile =
    SYP_Projectile::CreateStraight(anId, this, myValue, s.myShooterId, locEffect, s.myFirstValue, s.mySecondValue,
                                   s.myPostHitEffects, ZAVP_Root::ourMission, aStart, aVelocity);
  if (!locProjectile)
  {
    KC_ERROR("SYP_EffectContainer::CreateStraightProjectile() - SYP_Projectile::CreateStraight() failed");
    return false;
  }
  return AddProjectile(locProjectile);
}

bool SYP_EffectContainer::CreateBallisticProjectile(uint32_t anId, const SYP_Shooter& aShooter,
                                                    const KC_Vector3f& aStart, const KC_Vector3f& aVelocity)
{
  locShot s;
  const SYP_ProjectileEffect* locEffect = locShotOf(aShooter, s) ? GetProjectileEffect(s.myProjectile) : nullptr;
  if (!locEffect)
    return false;
  // The projectile gets the container itself, the shooter's unit id and the blast radius and
  // explosion force copied from the ammunition, so it keeps the values of the moment it was fired
  // even if the shooter changes ammunition.
  return AddProjectile(SYP_Projectile::CreateBallistic(anId, this, myValue, s.myShooterId, locEffect, s.myFirstValue,
                                                       s.mySecondValue, s.myPostHitEffects, ZAVP_Root::ourMission,
                                                       aStart, aVelocity));
}

bool SYP_EffectContainer::CreateHomingProjectile(uint32_t anId, const SYP_Shooter& aShooter,
                                                 const KC_Vector3f& aStart, const KC_Vector3f& aVelocity,
                                                 float aTurnRate, const KC_Vector3f& aTarget)
{
  locShot s;
  const SYP_ProjectileEffect* locEffect = locShotOf(aShooter, s) ? GetProjectileEffect(s.myProjectile) : nullptr;
  if (!locEffect)
    return false;
  // The target is a fixed point. CreateHomingUnitProjectile() is the variant that follows a unit.
  return AddProjectile(SYP_Projectile::CreateHomingToPosition(
    anId, this, myValue, s.myShooterId, locEffect, s.myFirstValue, s.mySecondValue, s.myPostHitEffects,
    ZAVP_Root::ourMission, aStart, aVelocity, aTurnRate, aTarget));
}

bool SYP_EffectContainer::CreateHomingUnitProjectile(uint32_t anId, const SYP_Shooter& aShooter,
                                                     const KC_Vector3f& aStart, const KC_Vector3f& aVelocity,
                                                     float aTurnRate, uint16_t aTargetId)
{
  locShot s;
  const SYP_ProjectileEffect* locEffect = locShotOf(aShooter, s) ? GetProjectileEffect(s.myProjectile) : nullptr;
  if (!locEffect)
    return false;
  // The target is passed as an id together with the unit container rather than as a unit pointer,
  // so no pointer to the unit is taken here.
  return AddProjectile(SYP_Projectile::CreateHomingToUnit(
    anId, this, myValue, s.myShooterId, locEffect, s.myFirstValue, s.mySecondValue, s.myPostHitEffects,
    ZAVP_Root::ourMission, aStart, aVelocity, aTurnRate, SYP_UnitContainer::ourUnitContainer, aTargetId, nullptr));
}

bool SYP_EffectContainer::CreateStraightSupportProjectile(uint32_t anId, const SYCO_SupportThing& aWeapon,
                                                          const KC_Vector3f& aStart, const KC_Vector3f& aVelocity)
{
  const SYP_ProjectileEffect* locEffect = GetProjectileEffect(aWeapon.myProjectile);
  if (!locEffect)
    return false;
  // A support weapon has no firing unit, hence NO_SHOOTER, and zero in place of the blast radius
  // and explosion force that a shooter's ammunition supplies. The weapon's parasites serve as the
  // post-hit effects. The other support projectiles follow the same pattern.
  return AddProjectile(SYP_Projectile::CreateStraight(anId, this, myValue, SYP_Projectile::NO_SHOOTER, locEffect,
                                                      0.0f, 0.0f, aWeapon.GetParasites(), ZAVP_Root::ourMission,
                                                      aStart, aVelocity));
}

bool SYP_EffectContainer::CreateBallisticSupportProjectile(uint32_t anId, const SYCO_SupportThing& aWeapon,
                                                           const KC_Vector3f& aStart, const KC_Vector3f& aVelocity)
{
  const SYP_ProjectileEffect* locEffect = GetProjectileEffect(aWeapon.myProjectile);
  if (!locEffect)
    return false;
  if (!AddProjectile(SYP_Projectile::CreateBallistic(anId, this, myValue, SYP_Projectile::NO_SHOOTER, locEffect, 0.0f,
                                                     0.0f, aWeapon.GetParasites(), ZAVP_Root::ourMission, aStart,
                                                     aVelocity)))
    return false;
  KC_DEBUG("SYP_EffectContainer::CreateBallisticSupportProjectile(): created projectile using support named '%d'",
           (int)aWeapon.GetId());
  return true;
}

bool SYP_EffectContainer::CreateHomingSupportProjectile(uint32_t anId, const SYCO_SupportThing& aWeapon,
                                                        const KC_Vector3f& aStart, const KC_Vector3f& aVelocity,
                                                        float aTurnRate, uint16_t aTargetId)
{
  const SYP_ProjectileEffect* locEffect = GetProjectileEffect(aWeapon.myProjectile);
  if (!locEffect)
    return false;
  // The two methods of this name differ only in the last argument: a 16-bit unit id homes on a
  // unit, a vector homes on a position.
  if (!AddProjectile(SYP_Projectile::CreateHomingToUnit(anId, this, myValue, SYP_Projectile::NO_SHOOTER, locEffect,
                                                        0.0f, 0.0f, aWeapon.GetParasites(), ZAVP_Root::ourMission,
                                                        aStart, aVelocity, aTurnRate,
                                                        SYP_UnitContainer::ourUnitContainer, aTargetId, nullptr)))
    return false;
  KC_DEBUG("SYP_EffectContainer::CreateHomingSupportProjectile(): created projectile using support named '%d'",
           (int)aWeapon.GetId());
  return true;
}

bool SYP_EffectContainer::CreateHomingSupportProjectile(uint32_t anId, const SYCO_SupportThing& aWeapon,
                                                        const KC_Vector3f& aStart, const KC_Vector3f& aVelocity,
                                                        float aTurnRate, const KC_Vector3f& aTarget)
{
  const SYP_ProjectileEffect* locEffect = GetProjectileEffect(aWeapon.myProjectile);
  if (!locEffect)
    return false;
  if (!AddProjectile(SYP_Projectile::CreateHomingToPosition(anId, this, myValue, SYP_Projectile::NO_SHOOTER,
                                                            locEffect, 0.0f, 0.0f, aWeapon.GetParasites(),
                                                            ZAVP_Root::ourMission, aStart, aVelocity, aTurnRate,
                                                            aTarget)))
    return false;
  KC_DEBUG("SYP_EffectContainer::CreateHomingSupportProjectile(): created projectile using support named '%d'",
           (int)aWeapon.GetId());
  return true;
}

void SYP_EffectContainer::RemoveProjectile(uint32_t anId)
{
  for (int i = 0; i < myProjectiles.Count(); ++i)
    if (myProjectiles[i]->GetId() == anId)
    {
      // MayRemove() can refuse, and then the projectile stays listed and ends through Update()
      // instead. The search stops at the first match either way, so the swap in the removal cannot
      // disturb the loop.
      if (myProjectiles[i]->MayRemove())
      {
        delete myProjectiles[i];
        myProjectiles.RemoveCyclicAtIndex(i);
      }
      return;
    }
}

void SYP_EffectContainer::RemoveAllProjectiles()
{
  // Deletes without asking MayRemove(), unlike the removal by id.
  myProjectiles.DeleteAll();
}

// ---- Explosions, clouds and support visuals -----------------------------------------------------

SYP_Explosion* SYP_EffectContainer::CreateExplosion(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection,
                                                    const KC_Vector3f& aNormal, uint32_t anEffect,
                                                    bool anAttachedFlag)
{
  // The explosion is not put in a list here. The caller owns the result until it passes it to
  // AddEffect().
  return SYP_Explosion::CreateFromEffectId(myGuiDrawer, aPosition, aDirection, aNormal, anEffect, anAttachedFlag);
}

bool SYP_EffectContainer::AddEffect(SYP_Explosion* anExplosion) { return AddGeneralEffect(anExplosion); }

bool SYP_EffectContainer::AddGeneralEffect(SYP_Effect* anEffect)
{
  // Takes ownership even on failure: when this returns false the effect has been deleted, and the
  // caller must neither use nor delete it.
  if (!anEffect)
    return false;
  if (!myEffects.Add(anEffect))
  {
    delete anEffect;
    return false;
  }
  return true;
}

bool SYP_EffectContainer::CreateCloud(const SYCO_CloudType& aType, const KC_Vector3f& aPosition, float,
                                      float aTimeToLive)
{
  // A cloud type without a model has nothing to show, which counts as success. The unnamed float
  // parameter is ignored.
  if (aType.myModelFile.GetLength() == 0)
    return true;
  SYP_Explosion* locCloud =
    SYP_Explosion::CreateCloud(myGuiDrawer, aType.myModelFile.GetString(), aPosition, aTimeToLive, 0.0f);
  // If the cloud was made but could not be listed, AddGeneralEffect() has deleted it already, so
  // there is only the error to log.
  if (!locCloud || !AddGeneralEffect(locCloud))
  {
    KC_ERROR("SYP_EffectContainer::CreateCloud() - failed to create effect.");
    return false;
  }
  return true;
}

SYP_SupportWeaponMarker* SYP_EffectContainer::MakeSupportVisual(const SYCO_SupportThing& aWeapon,
                                                                const KC_Vector3f& aPosition,
                                                                const KC_Vector3f& aDirection, float aStartOffset,
                                                                uint8_t aSlot)
{
  // The visual belongs to the caller until it is added to a list. The final argument is true
  // exactly when the weapon has a spline path.
  return SYP_SupportWeaponMarker::Create(aWeapon.mySupportAnimation.GetString(), aPosition,
                                         aWeapon.mySupportAnimationTimeToLive, aDirection, &aWeapon.myAnimationSound,
                                         aWeapon.mySplinePath, aSlot, aStartOffset, aWeapon.mySplinePath != nullptr);
}

bool SYP_EffectContainer::CreateSupportVisual(const SYCO_SupportThing& aWeapon, const KC_Vector3f& aPosition,
                                              const KC_Vector3f& aDirection, float aStartOffset)
{
  SYP_SupportWeaponMarker* locVisual = MakeSupportVisual(aWeapon, aPosition, aDirection, aStartOffset, NO_SLOT);
  // Goes to the general list without a slot, so RemoveOwnedSupportVisuals() and
  // EndOwnedSupportVisuals() do not reach it.
  return locVisual && AddGeneralEffect(locVisual);
}

bool SYP_EffectContainer::CreateOwnedSupportVisual(uint8_t aPlayerSlot, const SYCO_SupportThing& aWeapon,
                                                   const KC_Vector3f& aPosition, const KC_Vector3f& aDirection,
                                                   float aStartOffset)
{
  // Refused before anything is created, so there is nothing to clean up. The slot is unsigned,
  // which makes the upper bound the only check needed.
  if (aPlayerSlot >= NUM_SLOTS)
  {
    KC_ERROR("SYP_EffectContainer::CreateOwnedSupportVisual() - no player slot %d", (int)aPlayerSlot);
    return false;
  }
  SYP_SupportWeaponMarker* locVisual = MakeSupportVisual(aWeapon, aPosition, aDirection, aStartOffset, aPlayerSlot);
  if (!locVisual)
    return false;
  if (!myOwnedSupportVisuals.Add(locVisual))
  {
    delete locVisual;
    return false;
  }
  return true;
}

SYP_SupportWeaponMarker* SYP_EffectContainer::CreateSupportSmoke(const char* aSmokeModel, float aScale,
                                                                 const KC_Vector3f& aPosition,
                                                                 const KC_Vector3f& aDirection, float aTimeToLive)
{
  // The scale only shifts the model along the direction; it is not passed on as a size. From (100,
  // 0, 100) with direction (1, 0, 0) and scale 40 the smoke stands at (120, 0, 100). The visual
  // returned stays the container's, and its holder gives it up through RemoveSupportVisual().
  SYP_SupportWeaponMarker* locVisual =
    SYP_SupportWeaponMarker::Create(aSmokeModel, aPosition + aDirection * aScale * 0.5f, aTimeToLive, aDirection,
                                    nullptr, nullptr, NO_SLOT, 0.0f, false);
  if (!locVisual || !AddGeneralEffect(locVisual))
    return nullptr;
  return locVisual;
}

void SYP_EffectContainer::RemoveOwnedSupportVisuals(uint8_t aPlayerSlot)
{
  // Takes every visual of the slot, not just the first. Going backwards means the entry swapped
  // into the gap has been checked already.
  for (int i = myOwnedSupportVisuals.Count() - 1; i >= 0; --i)
    if (myOwnedSupportVisuals[i]->GetPlayerSlot() == aPlayerSlot)
    {
      delete myOwnedSupportVisuals[i];
      myOwnedSupportVisuals.RemoveCyclicAtIndex(i);
    }
}

bool SYP_EffectContainer::CreateOwnedDropVisual(uint8_t aPlayerSlot, const char* aModelFile,
                                                const KC_Vector3f& aPosition, const KC_Vector3f& aDirection,
                                                float aTimeToLive, ZAVO_SplinePath* aPath)
{
  // A slot outside 0 to 15 is not an error here: the visual is made with NO_SLOT and goes to the
  // general list.
  const bool locOwnedFlag = aPlayerSlot < NUM_SLOTS;
  SYP_SupportWeaponMarker* locVisual =
    SYP_SupportWeaponMarker::Create(aModelFile, aPosition, aTimeToLive, aDirection, nullptr, aPath,
                                    locOwnedFlag ? aPlayerSlot : (uint8_t)NO_SLOT, 0.0f, aPath != nullptr);
  if (!locVisual)
    return false;
  if (!locOwnedFlag)
    return AddGeneralEffect(locVisual);
  if (!myOwnedSupportVisuals.Add(locVisual))
  {
    delete locVisual;
    return false;
  }
  return true;
}

void SYP_EffectContainer::EndOwnedSupportVisuals()
{
  // Nothing is deleted at this point. The visuals get the current time as their end and leave the
  // list in Update(), once their own step reports that they are finished.
  for (SYP_SupportWeaponMarker* locVisual : myOwnedSupportVisuals)
    locVisual->SetEndTime(KI_Time::ourCurrentTime);
}

void SYP_EffectContainer::RemoveEffect(SYP_Effect* anEffect)
{
  // The pointer is searched for in the list before it is used, so an effect that ended by itself,
  // and was deleted by Update(), is simply not found. The holders of smoke visuals rely on this.
  const int locIndex = anEffect ? myEffects.Find(anEffect) : -1;
  if (locIndex < 0)
    return;
  ForgetDropZoneMarker(anEffect);
  delete anEffect;
  myEffects.RemoveCyclicAtIndex(locIndex);
}

bool SYP_EffectContainer::CreateString(const char* aText, const KC_Vector3f& aPosition, uint32_t aColor)
{
  return AddGeneralEffect(SYP_String::Create(myGuiDrawer, aText, aPosition, aColor));
}

bool SYP_EffectContainer::CreateMark(const KC_Vector3f& aPosition, uint32_t aColor)
{
  // The list takes the mark over, and AddGeneralEffect() deletes it if it cannot be stored.
  return AddGeneralEffect(new SYP_Mark(aPosition, aColor));
}

// Searches the general list only, so a visual made for a player slot is not found here.
void SYP_EffectContainer::RemoveSupportVisual(SYP_SupportWeaponMarker* aVisual) { RemoveEffect(aVisual); }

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
  // A record may go through here only once, because its velocity is scaled in place below and a
  // second pass would scale it again.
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
  // The scaled velocity stays in the record and becomes the impulse of the request: (4, 0, 0) with
  // a scale of 0.5 gives (2, 0, 0). This happens before the check for a world, so the record is
  // changed even when false is returned afterwards.
  aRecord.myVelocity *= locInfo->myVelocityScale;
  SY3D_World* locWorld = SY3D_World::GetInstance();
  if (!locWorld)
    return false;
  SY3D_CreateInstanceData locRequest;
  // The rotation fills rows 0 to 2 and the position goes into row 3, the layout in which row
  // vectors are multiplied from the left.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      locRequest.myMatrix(r, c) = aRecord.myRotation[r][c];
  for (int c = 0; c < 3; ++c)
    locRequest.myMatrix(3, c) = aRecord.myPosition[c];
  locRequest.myImpactDirection = aRecord.myHitDirection;
  locRequest.myImpactStrength = aRecord.myExplosionForce;
  locRequest.myImpulse = aRecord.myVelocity;
  locRequest.myDeathInfo = locInfo;
  // The world queues a copy of the pose; the record keeps its own.
  locRequest.myPose = const_cast<KR_MainObject::Pose*>(aRecord.myPose.get());
  if (!locWorld->CreateDeathEffect(locRequest))
    return false;
  // Optional: it needs both a map and a file name in the chosen death info. The map takes the
  // object over if it accepts it, otherwise it is deleted here. A failure in this step does not
  // change the result.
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
  // Works on the list's copy, since the caller's record is const. The copy is kept whether or not
  // an effect could be made.
  myUnitDeathRecords.Add(aRecord);
  if (myNumDeathEffects > 0)
  {
    SYP_UnitDeathRecord& locRecord = myUnitDeathRecords[myUnitDeathRecords.Count() - 1];
    // Cleared because CreateDeathEffect() refuses a record that already has its data, and the copy
    // may have brought some along. The pose must still be present for this call, which is why it
    // is released only afterwards.
    locRecord.myDeathEffectData = nullptr;
    CreateDeathEffect(*aRecord.myUnitType, locRecord);
  }
  // The world keeps its own copy of the pose; the kept record lets the bones
  // go, so that a long match's records stay small.
  myUnitDeathRecords[myUnitDeathRecords.Count() - 1].myPose.reset();
}

// ---- Generic models -----------------------------------------------------------------------------

SYP_GenericModel* SYP_EffectContainer::MakeGenericModel(const char* aModelFile, const KC_Vector3f& aPosition,
                                                        float aLifeTime, const KC_Vector3f& aDirection,
                                                        const SYP_GenericModel::SoundDescription* aSound,
                                                        ZAVO_SplinePath* aPath, int anId)
{
  SYP_GenericModel* locModel = nullptr;
  // Without a 3D world the model is still created and listed, just without a visual, so that
  // looking it up by id and stepping it work the same.
  if (SY3D_World::GetInstance())
    locModel = SYP_GenericModel::Create(aModelFile, aPosition, aLifeTime, aDirection, aSound, aPath, anId);
  else
  {
    locModel = new SYP_GenericModel(aLifeTime, aSound, aPath, aDirection, anId);
    locModel->InitWithoutVisual(aModelFile, aPosition, aDirection);
  }
  if (!locModel)
  {
    // The caller hands over its reference to the path. When no model was made to take it, it has
    // to be released here.
    if (aPath)
      aPath->Release();
    return nullptr;
  }
  if (!myGenericModels.Add(locModel))
  {
    // The path went to the model when it was constructed, so it is not released separately in this
    // branch.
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
    // A refusal uses up the path reference just as a success does, so callers never release it
    // themselves after this call.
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
  // The untyped pointer is ignored; otherwise this is the overload above.
  return CreateGenericModel(aModelFile, aPosition, aLifeTime, aDirection, aSound, aPath, anId);
}

SYP_GenericModel* SYP_EffectContainer::CreateGenericModel(const char* aModelFile, const KC_Vector3f& aPosition,
                                                          const KC_Vector3f& aDirection, float aScale, void*,
                                                          int anId)
{
  if (!aModelFile || !aModelFile[0])
    return nullptr;
  // Passes a life time of 0 and neither sound nor path. The scale is set afterwards because the
  // shared creation step does not take one. An empty file name gives null without an error.
  SYP_GenericModel* locModel = MakeGenericModel(aModelFile, aPosition, 0.0f, aDirection, nullptr, nullptr, anId);
  if (locModel)
    locModel->SetScale(aScale);
  return locModel;
}

void SYP_EffectContainer::DeleteGenericModels(int anId)
{
  // Removes every model with the id. Ids need not be unique: the list of drop animations gives all
  // its models -1, so a call with -1 would take those away as well.
  for (int i = myGenericModels.Count() - 1; i >= 0; --i)
    if (myGenericModels[i]->GetId() == anId)
    {
      delete myGenericModels[i];
      myGenericModels.RemoveCyclicAtIndex(i);
    }
}

void SYP_EffectContainer::RemoveGenericModel(int anId)
{
  // Removes the first match only and returns at once, in contrast to DeleteGenericModels().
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
  // The pointer is looked up before it is followed, so a caller may ask about a model that has
  // been deleted since.
  if (!aModel || myGenericModels.Find(const_cast<SYP_GenericModel*>(aModel)) < 0)
    return false;
  return aModel->IsActive();
}

bool SYP_EffectContainer::IsAlive(const SYP_GenericModel* aModel) const
{
  // False for a model no longer listed and also for one that is listed but stopped.
  // SYP_DropAnimationList asks this before it stops or fades a model.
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

bool SYP_EffectContainer::CreateDropZoneMarker(int aSlot, const char* aModelFile)
{
  if (aSlot < 0 || aSlot >= NUM_SLOTS)
  {
    KC_ERROR("SYP_EffectContainer::CreateDropZoneMarker() - no player slot %d", aSlot);
    return false;
  }
  // The old marker goes before the new one is made, so if creation fails the slot ends up with no
  // marker at all.
  RemoveDropZoneMarker(aSlot);
  SYP_DropZoneMarker* locMarker = SYP_DropZoneMarker::Create(aSlot, aModelFile);
  if (!locMarker || !AddGeneralEffect(locMarker))
    return false;
  // Set only once the general list has accepted the marker. The table borrows the pointer; the
  // list deletes the object.
  myDropZoneMarkers[aSlot] = locMarker;
  return true;
}

void SYP_EffectContainer::RemoveDropZoneMarker(int aSlot)
{
  if (aSlot < 0 || aSlot >= NUM_SLOTS || !myDropZoneMarkers[aSlot])
    return;
  // RemoveEffect() deletes the marker as a general effect and clears its table entry on the way.
  RemoveEffect(myDropZoneMarkers[aSlot]);
  myDropZoneMarkers[aSlot] = nullptr;
}

void SYP_EffectContainer::RemoveAllDropZoneMarkers()
{
  for (int s = 0; s < NUM_SLOTS; ++s)
    RemoveDropZoneMarker(s);
}

SYP_DropZoneMarker* SYP_EffectContainer::GetDropZoneMarker(int aSlot) const
{
  return aSlot >= 0 && aSlot < NUM_SLOTS ? myDropZoneMarkers[aSlot] : nullptr;
}

int SYP_EffectContainer::FindDropZoneAt(const KC_Vector3f& aPosition)
{
  // Where zones overlap, the lowest slot wins. The question is not a pure query: Contains() may
  // switch the state of the model it tests.
  for (int s = 0; s < NUM_SLOTS; ++s)
    if (myDropZoneMarkers[s] && myDropZoneMarkers[s]->Contains(aPosition))
      return s;
  return -1;
}

void SYP_EffectContainer::ForgetDropZoneMarker(const SYP_Effect* anEffect)
{
  // Must run while the effect still exists, ahead of its delete. For an effect that is no marker
  // nothing matches and the table stays as it is.
  for (SYP_DropZoneMarker*& locMarker : myDropZoneMarkers)
    if (locMarker && static_cast<const SYP_Effect*>(locMarker) == anEffect)
      locMarker = nullptr;
}

void SYP_EffectContainer::SetDropZoneEnabled(int aSlot, bool anOnFlag)
{
  if (aSlot < 0 || aSlot >= NUM_SLOTS)
  {
    KC_ERROR("SYP_EffectContainer::SetDropZoneEnabled() - no player slot %d", aSlot);
    return;
  }
  // Only the flag changes here, and the model follows in the next Update(). The flag belongs to
  // the slot rather than the marker, so it can be set before a marker exists and survives its
  // replacement.
  myDropZoneEnabledFlags[aSlot] = anOnFlag ? 1 : 0;
}

bool SYP_EffectContainer::IsDropZoneEnabled(int aSlot) const
{
  // A slot out of range reads as disabled, without an error.
  return aSlot >= 0 && aSlot < NUM_SLOTS && myDropZoneEnabledFlags[aSlot] != 0;
}
