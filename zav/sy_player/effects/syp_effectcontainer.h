// The client's factory and owner of everything short-lived in the world.
// When the client player starts it makes the projectile effect of every
// ammunition type and support weapon and the death effects of every unit
// type; then it makes on request projectiles, clouds, explosions, support
// visuals, drop-zone markers, world texts, marks, generic models and death
// effects, steps them every frame, draws them and deletes those that end.
//
// Lists keep their entries in a growing array: an entry that ends is
// deleted and the list's last entry takes its place, so the order of the
// others changes. The drop-zone switches of the 16 player slots go into
// save games.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "kr_mainobject.h"
#include "syco_persistent.h"
#include "syp_genericmodel.h"
#include "syp_hitservices.h"

#include <cstdint>
#include <memory>

class KG_GuiDrawer;
class SYCO_CloudType;
class SYCO_SupportThing;
class SYP_DropZoneMarker;
class SYP_Effect;
class SYP_Projectile;
class SYP_ProjectileEffect;
class SYP_Shooter;
class SYP_ShooterEffects;
class SYP_SupportWeaponMarker;
class SYCO_CloudTypeSet;
class SYCO_Map;
class SYCO_UnitType;
class SYCO_UnitTypeSet;
class ZAVO_SplinePath;
class ZAVP_DeathEffect;
class Zek;
struct SY3D_DeathEffectInfo;

// What the wreck or body of a destroyed unit is made from: its type, the
// rotation rows of its model, a soldier's animation state (its state name
// and the bone pose of its model, which the corpse takes), where it was,
// how it was killed (hit direction and explosion force; a force above 0
// lets a body with a ragdoll fall as one) and how fast it moved. The
// container fills in the death-effect entry it picks.
struct SYP_UnitDeathRecord
{
  const SYCO_UnitType* myUnitType = nullptr;
  KC_Vector3f myRotation[3] = {KC_Vector3f(1.0f, 0.0f, 0.0f), KC_Vector3f(0.0f, 1.0f, 0.0f),
                               KC_Vector3f(0.0f, 0.0f, 1.0f)};
  KC_String myAnimationState;
  std::shared_ptr<const KR_MainObject::Pose> myPose;
  KC_Vector3f myPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
  KC_Vector3f myHitDirection = KC_Vector3f(0.0f, 0.0f, 0.0f);
  float myExplosionForce = 0.0f;
  // 512 when nothing killed it.
  uint16_t myKillerId = 512;
  KC_Vector3f myVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
  const SY3D_DeathEffectInfo* myDeathEffectData = nullptr;
};

class SYP_EffectContainer;
SYCO_DECLARE_PERSISTENT(SYP_EffectContainer)

class SYP_EffectContainer : public SYCO_Persistent<SYP_EffectContainer>, public SYP_IEffectContainer
{
public:
  enum
  {
    NUM_SLOTS = 16,
    // The player slot of a visual that belongs to none.
    NO_SLOT = 16,
  };

  // Empty, with every drop zone enabled; restored from the save game being
  // loaded. aMap takes the ground-height objects of wrecks (null: none);
  // aValue is handed to every projectile.
  explicit SYP_EffectContainer(SYCO_Map* aMap = nullptr, void* aValue = nullptr, uint32_t aKey = 0);
  ~SYP_EffectContainer() override;
  SYP_EffectContainer(const SYP_EffectContainer&) = delete;
  SYP_EffectContainer& operator=(const SYP_EffectContainer&) = delete;

  // ---- Set-up and frame ----
  // The GUI drawer from its file, the cloud models precached, a projectile
  // effect for every ammunition type of the unit types' shooters and for
  // every support weapon, a death effect for every unit type. False (and
  // logged) when the drawer, a cloud model, a shooter's projectile effect
  // or a death effect cannot be made, or when there is no ammunition and no
  // support weapon at all; a support weapon whose projectile effect fails is
  // only left without one. aHitEffects is the hit-effect document the
  // projectile effects take their effect sets from. While a container that
  // Init made ready lives, the shooters' shots reach their containers.
  bool Init(const char* aGuiDrawerFile, const SYCO_CloudTypeSet* someCloudTypes, SYCO_UnitTypeSet* someUnitTypes,
            void* aValue, const Zek* aHitEffects = nullptr);
  // Steps the general effects, the owned support visuals, the generic
  // models and the projectiles, each list from its last entry to its first,
  // deleting those that end; then gives the drop-zone markers their switch.
  void Update();
  // Debug drawing of every effect: general, owned support visuals,
  // projectiles, generic models, each list from first to last.
  void Draw();
  // Deletes every effect of every list and empties the drop-zone slots.
  void Clear();

  // ---- Projectiles ----
  // A projectile of the shooter's current ammunition from aStart with the
  // velocity aVelocity; false (and no projectile) without a projectile
  // effect for the ammunition's projectile or when it cannot be made.
  bool CreateStraightProjectile(uint32_t anId, const SYP_Shooter& aShooter, const KC_Vector3f& aStart,
                                const KC_Vector3f& aVelocity);
  bool CreateBallisticProjectile(uint32_t anId, const SYP_Shooter& aShooter, const KC_Vector3f& aStart,
                                 const KC_Vector3f& aVelocity);
  // Homing to a position or to a unit; aTurnRate in degrees per second.
  bool CreateHomingProjectile(uint32_t anId, const SYP_Shooter& aShooter, const KC_Vector3f& aStart,
                              const KC_Vector3f& aVelocity, float aTurnRate, const KC_Vector3f& aTarget);
  bool CreateHomingUnitProjectile(uint32_t anId, const SYP_Shooter& aShooter, const KC_Vector3f& aStart,
                                  const KC_Vector3f& aVelocity, float aTurnRate, uint16_t aTargetId);
  // A support weapon's projectile: no shooter (512), the weapon's
  // post-hit list.
  bool CreateStraightSupportProjectile(uint32_t anId, const SYCO_SupportThing& aWeapon, const KC_Vector3f& aStart,
                                       const KC_Vector3f& aVelocity);
  bool CreateBallisticSupportProjectile(uint32_t anId, const SYCO_SupportThing& aWeapon, const KC_Vector3f& aStart,
                                        const KC_Vector3f& aVelocity);
  bool CreateHomingSupportProjectile(uint32_t anId, const SYCO_SupportThing& aWeapon, const KC_Vector3f& aStart,
                                     const KC_Vector3f& aVelocity, float aTurnRate, uint16_t aTargetId);
  bool CreateHomingSupportProjectile(uint32_t anId, const SYCO_SupportThing& aWeapon, const KC_Vector3f& aStart,
                                     const KC_Vector3f& aVelocity, float aTurnRate, const KC_Vector3f& aTarget);
  // Takes over a projectile made elsewhere (null: false; deleted when the
  // list cannot grow).
  bool AddProjectile(SYP_Projectile* aProjectile);
  // Deletes the first projectile with the id when it may go now.
  void RemoveProjectile(uint32_t anId);
  // Deletes every projectile (homing ones too).
  void RemoveAllProjectiles();
  int GetNumProjectiles() const { return myProjectiles.Count(); }
  SYP_Projectile* GetProjectile(int anIndex) const { return myProjectiles[anIndex]; }
  // The first projectile effect made for the model file the projectile
  // data names, or null.
  const SYP_ProjectileEffect* GetProjectileEffect(const Zek* aProjectileData) const;
  const SYP_ProjectileEffect* GetProjectileEffectAt(int anIndex) const;
  // The shooters' way to the container's projectile creation.
  static SYP_ShooterEffects& GetShooterEffects();

  // ---- Explosions, clouds and other effects ----
  // SYP_IEffectContainer: an explosion of the model effect (an attached one
  // is a post effect and fades), and adding one to the general effects.
  SYP_Explosion* CreateExplosion(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection,
                                 const KC_Vector3f& aNormal, uint32_t anEffect, bool anAttachedFlag) override;
  bool AddEffect(SYP_Explosion* anExplosion) override;
  // Takes over any effect; false (and deleted) when the list cannot grow.
  bool AddGeneralEffect(SYP_Effect* anEffect);
  // Nothing to do (and true) for a cloud type without a model.
  bool CreateCloud(const SYCO_CloudType& aType, const KC_Vector3f& aPosition, float anUnused, float aTimeToLive);
  // The weapon's support animation with its time to live, its sound and its
  // path, belonging to no player.
  bool CreateSupportVisual(const SYCO_SupportThing& aWeapon, const KC_Vector3f& aPosition,
                           const KC_Vector3f& aDirection, float aStartOffset);
  // The same, of a player slot, into the owned support visuals.
  bool CreateOwnedSupportVisual(uint8_t aPlayerSlot, const SYCO_SupportThing& aWeapon, const KC_Vector3f& aPosition,
                                const KC_Vector3f& aDirection, float aStartOffset);
  // The weapon type's smoke model, half its scale along the direction from
  // the position, living aTimeToLive; the visual, or null.
  SYP_SupportWeaponMarker* CreateSupportSmoke(const char* aSmokeModel, float aScale, const KC_Vector3f& aPosition,
                                              const KC_Vector3f& aDirection, float aTimeToLive);
  // Deletes every owned support visual of the slot.
  void RemoveOwnedSupportVisuals(uint8_t aPlayerSlot);
  // A slot's incoming drop: the model at the landing point living
  // aTimeToLive, along aPath (not owned; null: standing) when given. Owned
  // by the slot when it is 0 to 15, else a general effect.
  bool CreateOwnedDropVisual(uint8_t aPlayerSlot, const char* aModelFile, const KC_Vector3f& aPosition,
                             const KC_Vector3f& aDirection, float aTimeToLive, ZAVO_SplinePath* aPath);
  // Every owned support visual ends at its next update.
  void EndOwnedSupportVisuals();
  int GetNumOwnedSupportVisuals() const { return myOwnedSupportVisuals.Count(); }
  SYP_SupportWeaponMarker* GetOwnedSupportVisual(int anIndex) const { return myOwnedSupportVisuals[anIndex]; }
  // Removes the effect from the general effects and deletes it.
  void RemoveEffect(SYP_Effect* anEffect);
  // The same for a support visual (a smoke) of the general effects.
  void RemoveSupportVisual(SYP_SupportWeaponMarker* aVisual);
  int GetNumEffects() const { return myEffects.Count(); }
  SYP_Effect* GetEffect(int anIndex) const { return myEffects[anIndex]; }

  // ---- Projectile effects and death effects ----
  // The ammunition types the shooter parasites of one unit type (or all
  // types) name, and the support weapons of the support-weapon manager.
  static int CountUnitTypeProjectileEffects(const SYCO_UnitType& aType);
  static int CountProjectileEffects(SYCO_UnitTypeSet& someUnitTypes);
  static int CountSupportWeapons();
  int GetNumProjectileEffects() const { return myNumProjectileEffects; }
  int GetNumDeathEffects() const { return myNumDeathEffects; }
  // The death effect of the unit type's id, or null.
  ZAVP_DeathEffect* FindDeathEffect(const SYCO_UnitType& aType) const;
  // A wreck or body for the record: a random entry of the type's death
  // effect (stored in the record, its velocity scaled), the ground-height
  // object of the entry and a random death sound. False when the type has
  // no entry or the 3D world cannot make it.
  bool CreateDeathEffect(const SYCO_UnitType& aType, SYP_UnitDeathRecord& aRecord);
  // What the unit container calls: the record is kept for the tests and
  // the debug view, and made into a death effect once Init made them.
  virtual void CreateUnitDeathEffect(const SYP_UnitDeathRecord& aRecord);
  int GetNumUnitDeathRecords() const { return myUnitDeathRecords.Count(); }
  const SYP_UnitDeathRecord& GetUnitDeathRecord(int anIndex) const { return myUnitDeathRecords[anIndex]; }
  void ClearUnitDeathRecords() { myUnitDeathRecords.RemoveAll(); }

  // ---- Generic models ----
  // A script's model, the file a relative path of the data set (refused
  // and logged otherwise): its life time (0: until removed), its sound
  // (null: none) and the path that moves the sound (null: none; the model
  // gives it back, or the container when no model is made). Null when the
  // model cannot be made. Without a 3D world (tests, tools without a view)
  // the model exists without a visual.
  SYP_GenericModel* CreateGenericModel(const char* aModelFile, const KC_Vector3f& aPosition, float aLifeTime,
                                       const KC_Vector3f& aDirection, const SYP_GenericModel::SoundDescription* aSound,
                                       ZAVO_SplinePath* aPath, int anId);
  // The same with the owner the older callers give (not read).
  SYP_GenericModel* CreateGenericModel(const char* aModelFile, const KC_Vector3f& aPosition, float aLifeTime,
                                       const KC_Vector3f& aDirection, const SYP_GenericModel::SoundDescription* aSound,
                                       ZAVO_SplinePath* aPath, void* anOwner, int anId);
  // A marker or preview model of the client's own data, kept until it is
  // removed, scaled by aScale; without a 3D world, without a visual.
  virtual SYP_GenericModel* CreateGenericModel(const char* aModelFile, const KC_Vector3f& aPosition,
                                               const KC_Vector3f& aDirection, float aScale, void* anOwner, int anId);
  // Deletes the first generic model with the id.
  void RemoveGenericModel(int anId);
  // Deletes every generic model with the id (a script's delete).
  void DeleteGenericModels(int anId);
  void DeleteGenericModel(int anId) { DeleteGenericModels(anId); }
  // False when the model is not one of the container's, else whether it
  // is still active (not stopped, with a visual).
  bool IsGenericModelActive(const SYP_GenericModel* aModel) const;
  // The model is still one of the container's and not stopped; safe for
  // models already removed.
  bool IsAlive(const SYP_GenericModel* aModel) const;
  // The first model with the id, or null.
  SYP_GenericModel* FindGenericModel(int anId) const;
  int GetNumGenericModels() const { return myGenericModels.Count(); }
  SYP_GenericModel* GetGenericModel(int anIndex) const { return myGenericModels[anIndex]; }

  // ---- World texts and marks ----
  // A rising text in the colour (0xAARRGGBB) drawn with the GUI drawer.
  bool CreateString(const char* aText, const KC_Vector3f& aPosition, uint32_t aColor);
  // A debug sphere in the colour.
  bool CreateMark(const KC_Vector3f& aPosition, uint32_t aColor);

  // ---- Drop zones ----
  // The slot's drop-zone model (its old one deleted first), also in the
  // general effects; false for a slot outside 0 to 15 (logged) or a model
  // that cannot be made.
  bool CreateDropZoneMarker(int aSlot, const char* aModelFile);
  void RemoveDropZoneMarker(int aSlot);
  void RemoveAllDropZoneMarkers();
  SYP_DropZoneMarker* GetDropZoneMarker(int aSlot) const;
  // The first slot whose marker holds the position, or -1.
  int FindDropZoneAt(const KC_Vector3f& aPosition);
  // Whether the slot's marker shows; kept in save games and given to the
  // markers at every update.
  void SetDropZoneEnabled(int aSlot, bool anOnFlag);
  bool IsDropZoneEnabled(int aSlot) const;

  KG_GuiDrawer* GetGuiDrawer() const { return myGuiDrawer; }
  void* GetInitValue() const { return myInitValue; }

private:
  bool InitCloudEffects(const SYCO_CloudTypeSet* someCloudTypes);
  bool CreateProjectileEffect(const Zek* aProjectile, int anIndex);
  SYP_SupportWeaponMarker* MakeSupportVisual(const SYCO_SupportThing& aWeapon, const KC_Vector3f& aPosition,
                                             const KC_Vector3f& aDirection, float aStartOffset, uint8_t aSlot);
  bool InitProjectileEffects(SYCO_UnitTypeSet& someUnitTypes);
  bool CreateProjectileEffects(SYCO_UnitTypeSet& someUnitTypes);
  bool CreateShooterProjectileEffects(const SYCO_UnitType& aType, int& anIndex);
  bool CreateDeathEffects(SYCO_UnitTypeSet& someUnitTypes);
  void DeleteProjectileEffects();
  void DeleteDeathEffects();
  // A visual only with a 3D world; the path is given back when no model is
  // made.
  SYP_GenericModel* MakeGenericModel(const char* aModelFile, const KC_Vector3f& aPosition, float aLifeTime,
                                     const KC_Vector3f& aDirection, const SYP_GenericModel::SoundDescription* aSound,
                                     ZAVO_SplinePath* aPath, int anId);
  // Empties the drop-zone slot of a general effect about to be deleted.
  void ForgetDropZoneMarker(const SYP_Effect* anEffect);
  template <class T>
  static void UpdateList(KC_GrowingArray<T*>& aList);

  KC_GrowingArray<SYP_Projectile*> myProjectiles;
  SYCO_Map* myMap;
  KG_GuiDrawer* myGuiDrawer = nullptr;
  KC_GrowingArray<SYP_Effect*> myEffects;
  KC_GrowingArray<SYP_GenericModel*> myGenericModels;
  KC_GrowingArray<SYP_SupportWeaponMarker*> myOwnedSupportVisuals;
  // One entry per ammunition type and support weapon, null where none
  // could be made.
  int myNumProjectileEffects = 0;
  SYP_ProjectileEffect** myProjectileEffects = nullptr;
  int myNumDeathEffects = 0;
  ZAVP_DeathEffect** myDeathEffects = nullptr;
  void* myValue;
  void* myInitValue = nullptr;
  const Zek* myHitEffects = nullptr;
  bool myShotsInstalledFlag = false;
  // The ready containers, which keep the shooters' table installed.
  static int ourNumReady;
  SYP_DropZoneMarker* myDropZoneMarkers[NUM_SLOTS];
  uint8_t myDropZoneEnabledFlags[NUM_SLOTS];
  KC_GrowingArray<SYP_UnitDeathRecord> myUnitDeathRecords;
};
