// The physical body of one visual model: the rigid parts built from the
// model's physics data (one per rigid-body record), the joints between them, a
// timeline of scripted explosions and the observers that want to hear when it
// is hit. Props and explosions make plain representations, unit visuals make
// unit representations and dying units make death effects. A process-wide
// cache keeps each physics name's parsed data and the shapes built from it,
// so that every representation of one model shares them.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix44.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "za3d_physicsdata.h"

#include <cstdint>

class KP_Constraint;
class KP_Object;
class KP_RigidBody;
class KP_World;
class KR_MainObject;
class KR_TemplateObject;
class SY3D_Rep;
class SYP_PhysPart;
class SYP_PhysRagdoll;

// Told when a representation reports a physics event (a hit).
class SYP_IPhysicsObserver
{
public:
  virtual ~SYP_IPhysicsObserver();
  virtual void Notify(class SYP_PhysRep* aRep) = 0;
};

class SYP_PhysRep
{
public:
  enum Kind
  {
    KIND_PLAIN = 0,
    KIND_UNIT = 1,
  };

  enum Result
  {
    RESULT_OK = 0,
    RESULT_NOT_LOADED = 1,
    RESULT_NO_PARTS = 2,
  };

  enum
  {
    MAX_REPS = 10000,
    MAX_NAME = 259,
  };

  // One physics name's parsed data and the shapes built from it, by rigid
  // body index.
  struct CacheEntry
  {
    KC_String myName;
    ZA3D_PhysicsData myData;
    KC_GrowingArray<KP_Object*> myShapes{0, 4, true};
    int myUseCount = 0;
    bool myEmptyFlag = false;
  };

  // What a dying object hands over: its three physics files (the default and
  // those of death kinds 1 and 2) and the velocity of its debris.
  struct DeathInfo
  {
    const char* myPhysFiles[3];
    KC_Vector3f myVelocity;
  };

  struct TimelineEntry
  {
    KC_String myState;
    uint32_t mySound;
    int myBone;
    float myTime;
    float myRadius;
    float myStrength;
    float myProbability;
  };

  // A plain representation of the holder's model, or null (too many, no
  // cache entry, an entry without parts, a failed Init).
  static SYP_PhysRep* Create(const char* aPhysicsName, SY3D_Rep* aHolder);
  // The same for a model without a holder (props that draw their own model).
  static SYP_PhysRep* Create(const char* aPhysicsName, KR_MainObject* aModel);
  // A unit representation; anOutResult (optional) gets 0 on success, 2 when
  // the data gives no part and 1 when nothing could be loaded.
  static SYP_PhysRep* CreateUnit(const char* aPhysicsName, SY3D_Rep* aHolder, int* anOutResult = nullptr);
  static SYP_PhysRep* CreateUnit(const char* aPhysicsName, KR_MainObject* aModel, int* anOutResult = nullptr);
  // Debris of a dying object's model, flying off with the death velocity.
  static SYP_PhysRep* CreateDeathEffect(KR_MainObject* aDyingModel, const DeathInfo& anInfo, int aDeathKind);

  ~SYP_PhysRep();
  SYP_PhysRep(const SYP_PhysRep&) = delete;
  SYP_PhysRep& operator=(const SYP_PhysRep&) = delete;

  bool Init(int* anOutResult);

  SYP_PhysPart* GetRootPart() const;
  KP_RigidBody* GetRootBody() const;
  KC_Vector3f GetPosition() const;
  float GetWaterDepth() const;
  void Teleport(const KC_Matrix44& aTransform);
  void MoveTo(const KC_Matrix44& aTransform, float anElapsedTime = -1.0f);
  void ApplyState(uint32_t aStateCode);
  void SyncBodiesToModel();
  void SetVelocity(const KC_Vector3f& aVelocity);
  void ActivateBodies();
  void AddRootToWorld();
  void RemoveRootFromWorld();
  bool AddObserver(SYP_IPhysicsObserver* anObserver);
  bool RemoveObserver(SYP_IPhysicsObserver* anObserver);
  void NotifyObservers();
  void SetModelPosition(const KC_Vector3f& aPosition);
  void WorldToModel(KC_Vector3f& anOut, const KC_Vector3f& aPosition) const;
  void SinkParts(float aDepth);
  KP_RigidBody* FindBodyByPartName(const char* aName) const;
  static float GetTeleportDistance();

  // Advances the timed events once a frame; false when none are left.
  bool StepTimeline(float anElapsedTime);
  // Every part's shape through the part drawer.
  void DrawDebug() const;
  // With "PhysDrawDebug" set: the representation's axes at the position on
  // the ground or the water (heading red, ground normal blue, the third
  // axis green).
  void DrawAxes(const KC_Vector3f& aPosition, float anAngle) const;
  // Steps the ragdoll, when there is one.
  void UpdateRagdoll();
  SYP_PhysRagdoll* GetRagdoll() const { return myRagdoll; }

  int GetNumParts() const { return myParts.Count(); }
  SYP_PhysPart* GetPart(int anIndex) const { return myParts[anIndex]; }
  int GetNumJoints() const { return myJoints.Count(); }
  KP_Constraint* GetJoint(int anIndex) const { return myJoints[anIndex]; }
  const KC_GrowingArray<TimelineEntry>& GetTimeline() const { return myTimeline; }
  const KC_Matrix44& GetTransform() const { return myTransform; }
  const KC_Vector3f& GetOffset() const { return myOffset; }
  KR_MainObject* GetModel() const { return myModel; }
  SY3D_Rep* GetHolder() const { return myHolder; }
  CacheEntry* GetCacheEntry() const { return myCacheEntry; }
  int GetKind() const { return myKind; }
  bool IsDeathEffect() const { return myDeathEffectFlag; }
  int GetVariant() const { return myVariant; }
  bool IsRootInWorld() const { return myRootInWorldFlag; }
  KP_World* GetWorld() const { return myWorld; }
  // The playfield's extent in x and z, noted by the last Init.
  static float GetPlayfieldExtent() { return ourPlayfieldExtent; }

  // ---- Cache ------------------------------------------------------------------------------
  // The entry of the name (lower-cased; letter case does not matter): found,
  // or made from the template's "physics" block or the Zek document of that
  // name. Null when neither gives data.
  static CacheEntry* FindOrCreateCacheEntry(const char* aPhysicsName, const KR_TemplateObject* aTemplate);
  // Fills the cache ahead of time with data read elsewhere; the entry of the
  // name (the existing one when there is one).
  static CacheEntry* AddCacheEntry(const char* aPhysicsName, const ZA3D_PhysicsData& someData);
  static void PurgeEmptyCacheEntries();
  static void ClearCache();
  // Purges and clears (the physics world's end).
  static void DestroyCache();
  static int GetNumCacheEntries() { return ourCache.Count(); }
  // The shape of a rigid-body index with one more reference, or null.
  KP_Object* GetCachedShape(int anIndex) const;
  void SetCachedShape(int anIndex, KP_Object* aShape);

  static int ourNumReps;          // "PhysNumReps"
  static int ourNumDeathEffects;  // "PhysNumDeathEffects"
  static int ourNumRagdolls;      // "PhysNumRagdolls"
  static float ourTeleportDistance;  // "PhysTeleportDistance"
  static int ourKeyframeBehaviour;   // "PhysKeyframeBehaviour"
  static int ourDrawDebug;           // "PhysDrawDebug"

private:
  SYP_PhysRep(int aKind, SY3D_Rep* aHolder, KR_MainObject* aModel, CacheEntry* anEntry);
  static SYP_PhysRep* Build(const char* aPhysicsName, SY3D_Rep* aHolder, KR_MainObject* aModel, int aKind,
                            int* anOutResult);
  void CreateJoints();
  void BuildTimeline();
  KC_Vector3f TurnedOffset() const;

  KC_Matrix44 myTransform;
  KC_GrowingArray<TimelineEntry> myTimeline;
  KC_GrowingArray<SYP_PhysPart*> myParts;
  KC_GrowingArray<KP_Constraint*> myJoints;
  KC_GrowingArray<SYP_IPhysicsObserver*> myObservers;
  KC_Vector3f myOffset;
  SYP_PhysPart* myRootPart;
  SYP_PhysRagdoll* myRagdoll;
  KP_World* myWorld;
  SY3D_Rep* myHolder;
  KR_MainObject* myModel;
  CacheEntry* myCacheEntry;
  float myTimelineClock;
  uint32_t myTimelineFrame;
  uint32_t myLastState;
  int myKind;
  bool myDeathEffectFlag;
  bool myRootInWorldFlag;
  int myVariant;
  float mySunkDepth;

  static KC_GrowingArray<CacheEntry*> ourCache;
  static float ourPlayfieldExtent;
};
