// One placed instance of a model template: what differs per instance (world
// and bone matrices, bone states, blends, compound picks, overrides, colours,
// instance lights, attached objects) and the per-frame update and render. The
// template owns what instances share; the views draw what Render hands them.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix33.h"
#include "kc_matrix44.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "kr_sortkey.h"

#include <cstdint>

class KR_ExpFunc;
class KR_Light;
class KR_Mesh;
class KR_ParticleEmittor;
class KR_QuaternionBlend;
struct KR_BoneState;
struct KR_TemplateBone;
class KR_SurfaceInstance;
class KR_TemplateObject;
class KR_View;
struct KR_LightSetup;
struct KR_TemplateLight;

class KR_MainObject
{
public:
  // Object flag bits.
  enum
  {
    FLAG_ANIMATED = 0x1,
    FLAG_OVERRIDDEN = 0x2,
    FLAG_RADIUS_STALE = 0x4,
    FLAG_BONEFLAGS_VALID = 0x8,
    FLAG_RIGID_MESHES = 0x10,
    FLAG_HAS_GETY_BONES = 0x20,
    FLAG_GETY_ENABLED = 0x40,
    FLAG_EFFECTS_REACH_FAR = 0x80,
    FLAG_TEMPLATE_RADIUS_LARGE = 0x100,
    FLAG_FROZEN = 0x200,
    FLAG_GETY_ALWAYS = 0x400,
    FLAG_FULL_RATE = 0x800,
  };
  // Bone flag bits (one byte per bone).
  enum
  {
    BONE_VISIBLE = 0x1,
    BONE_ADVANCES = 0x2,
    BONE_IN_RADIUS = 0x4,
    BONE_HAS_EFFECTS = 0x8,
    BONE_NEEDED = 0x10,
  };
  // Template bone flag bits read here.
  enum
  {
    BONEGETY_ON_GROUND = 0x1,
    BONEGETY_ALIGN = 0x2,
    BONEGETY_EVERY_UPDATE = 0x4,
    BONEGETY_QUERY = 0x20,
    BONEGETY_FADE = 0x40,
    BONEGETY_ANY = 0x67,
    BONEGETY_FOLLOW_ONLY = 0x80,
    BONEFLAG_RIGID_MESH = 0x8,
  };
  // Mesh flag bits read here.
  enum { MESHFLAG_NO_TRANSLUCENT = 0x20, MESHFLAG_NO_LOD_SWAP = 0x40, MESHFLAG_DETAIL = 0x80, MESHFLAG_WINDOW = 0x100 };
  // Bone sort key of opaque draws (layout in kr_sortkey.h); equal keys draw
  // one after the other. A blended surface gives the key SORTKEY_BLENDED
  // alone (negative: drawn translucent).
  enum : uint32_t
  {
    SORTKEY_BLENDED = KR_SortKey::BLENDED,
    SORTKEY_VIEW_BITS = KR_SortKey::VIEW_BITS,
  };
  static uint32_t EncodeSortKey(uint32_t aShaderKind, uint32_t aFormatByte, uint32_t aMaterialByte,
                                uint32_t aTextureId)
  {
    return KR_SortKey::EncodeBone(aShaderKind, aFormatByte, aMaterialByte, aTextureId);
  }
  // Draw flag word of a queued or immediate bone draw:
  //   bit   3       2                 1     0
  //       [unlit][low-res last LOD][far][don't cache normal map]
  enum
  {
    DRAWFLAG_DONT_CACHE_NM = 0x1,
    DRAWFLAG_FAR = 0x2,
    DRAWFLAG_LOWRES_LAST_LOD = 0x4,
    DRAWFLAG_UNLIT = 0x8,
  };
  static_assert(((DRAWFLAG_DONT_CACHE_NM | DRAWFLAG_FAR) & (DRAWFLAG_LOWRES_LAST_LOD | DRAWFLAG_UNLIT)) == 0 &&
                  (DRAWFLAG_DONT_CACHE_NM & DRAWFLAG_FAR) == 0 && (DRAWFLAG_LOWRES_LAST_LOD & DRAWFLAG_UNLIT) == 0,
                "draw flags overlap");
  // Distance fading: a bone starts to fade at this fraction of its squared
  // maximal distance and is gone at the maximal distance.
  static constexpr float FADE_START = 0.4f;
  static constexpr float FADE_SCALE = 1.0f / (1.0f - FADE_START);
  // Render flag bits.
  enum
  {
    RENDER_OPAQUE = 0x1,
    RENDER_TRANSLUCENT = 0x2,
    RENDER_EMITTERS = 0x4,
    RENDER_UNLIT = 0x8,
  };
  // Child-object flag bits.
  enum { CHILD_ACTIVE = 1, CHILD_WAITING = 2, CHILD_RELATIVE = 4 };
  // Child objects of child objects nest at most this deep.
  enum { MAX_CHILD_DEPTH = 8 };

  struct ChildObjectSetup
  {
    ChildObjectSetup();
    KC_String myName;
    KC_String myParentBone;
    KC_String myActivateState;
    KC_Vector3f myRelativePosition;
    KC_Vector3f myRelativeHPB;       // heading, pitch, bank in radians
    KC_Vector3f myScale;
    int myFlags;
    float myActivateDelay;           // seconds
  };

  struct ChildObject
  {
    ChildObjectSetup mySetup;
    KR_MainObject* myObject;
    int myChildFlags;
    int myParentBoneIndex;           // -1: attached to the object itself
    KC_Vector3f myScale;
    KC_Matrix44 myRelativeMatrix;
    float myActivateTime;
  };

  struct PoseBone
  {
    KC_String myName;
    KC_Vector3f myPosition;
    bool myHasPosition;
    KC_Matrix33 myOrientation;
    bool myHasOrientation;
    uint32_t myStateId;              // upper case
    float myTime;                    // seconds played in that state
  };
  struct Pose
  {
    KC_String myTemplateName;
    KC_GrowingArray<PoseBone> myBones{0, 32};
  };

  // Ground queries of the 3D layer; ground following runs while set.
  static float (*ourGetYForBones)(const KC_Vector3f& aPosition, int aQueryFlags);
  static float (*ourGetYAndNormalForBones)(const KC_Vector3f& aPosition, KC_Vector3f* aNormalOut, int aQueryFlags);
  // Draws the random numbers of compound and delayed states (0 to 1);
  // replaceable so that a test picks its variants.
  static float (*ourRandom)();

  // Update level of detail and culling settings of the 3D layer's console.
  static float ourUpdateLodBase;
  static float ourUpdateLodScale;
  static float ourPerMeshCullingRadius;
  static bool ourUpdateLodEnabled;
  // Set for a frame in which the main camera jumped.
  static bool ourForceUpdate;
  // The ratio of squared distance to squared radius above which a bone
  // counts as far.
  static float ourFarRatio;
  // Depth bias of the next draws (the 3D layer sets it around some passes).
  static float ourDepthBias;
  // Per frame (the 3D layer's statistics clear them): the objects updated
  // and drawn, and the updates their update level of detail skipped.
  static int ourSkippedUpdates;
  static int ourUpdatedObjects;
  static int ourRenderedObjects;
  static void ResetFrameCounters()
  {
    ourSkippedUpdates = 0;
    ourUpdatedObjects = 0;
    ourRenderedObjects = 0;
  }
  static int ourMeshCounter;
  static int ourLightCounter;

  // A new object bound to the template of that file, or null.
  static KR_MainObject* Create(const char* aFileName, int aLoadFlags = -1);

  KR_MainObject();
  explicit KR_MainObject(KR_TemplateObject* aTemplate);
  ~KR_MainObject();
  KR_MainObject(const KR_MainObject&) = delete;
  KR_MainObject& operator=(const KR_MainObject&) = delete;

  // Binds once; every bone starts its first state.
  bool SetTemplate(KR_TemplateObject* aTemplate);
  KR_TemplateObject* GetTemplate() const { return myTemplate; }

  // ---- Bones ("children") ----------------------------------------------------------------------
  // The first bone of that name ignoring case, or -1.
  int FindChild(const char* aName) const;
  int GetNumBones() const { return myBones.Count(); }
  bool GetChildMatrix(int aChildId, KC_Matrix44* anOutMatrix) const;
  const KC_Matrix44& GetBoneMatrix(int aBone) const { return myBones[aBone].myMatrix; }
  // The bone's mesh and skin group (-1 rigid), as the picking reads them.
  KR_Mesh* GetChildMesh(int aChildId) const;
  int GetChildBoneGroupId(int aChildId) const;
  // The bone's current state is visible.
  bool IsChildVisible(int aChildId) const;
  bool IsChildSkinned(unsigned aChildId) const;
  void GetChildStatePosition(KC_Vector3f* anOut, int aChildId, float aTime) const;
  bool GetChildMatrixInState(int aChildId, KC_Matrix44* anOutMatrix, float aTime, const int* aStateId) const;
  int GetCurrentStateIndex(int aBone) const { return myBones[aBone].myCurStateIndex; }
  uint32_t GetCurrentStateTag(int aBone) const;
  bool IsBlending(int aBone) const { return myBones[aBone].myBlend != nullptr; }
  uint32_t GetChildColor(int aBone) const { return myBones[aBone].myColor; }

  // ---- Overrides -------------------------------------------------------------------------------
  bool SetChildPositionOverride(const KC_Vector3f& aPosition, int aChildId);
  bool GetChildPositionOverride(int aChildId, KC_Vector3f* anOut) const;
  void ClearChildPositionOverride(int aChildId);
  bool SetChildOrientationOverride(const KC_Matrix33& anOrientation, int aChildId, float aBlendTime);
  bool GetChildOrientationOverride(int aChildId, KC_Matrix33* anOut) const;
  // Whether something holds the bone at an orientation of its own.
  bool HasChildOrientationOverride(int aChildId) const;
  void ClearChildOrientationOverride(int aChildId);

  // ---- States ----------------------------------------------------------------------------------
  // aStateId is a four-character tag (0 = each bone's first state); aChildId
  // -1 treats every bone. True when any treated bone has the state.
  bool SetState(uint32_t aStateId, int aChildId = -1, bool anOnlyOwnCompound = false, bool aStartEffects = true);
  // As SetState, starting the state as if it began aTime seconds ago.
  bool SetStateAtTime(uint32_t aStateId, float aTime, int aChildId = -1, bool anOnlyOwnCompound = false,
                      bool aStartEffects = true);
  // The state by the address of its four characters (a longer name counts by
  // its first four): always replaces other states and reaches the attached
  // child objects.
  bool SetStateAtTime(const char* aState, float aTime, int aChildId, bool aStartEffects);
  void SetStateOnParents(int aChildId, uint32_t aStateId, float aTime);
  void SetStateLength(uint32_t aStateId, float aLength, int aChildId = -1);
  float GetStateLength(uint32_t aStateId, int aChildId = -1) const;
  void RefreshEffects(int aChildId = -1);
  // Every emitter's per-frame update, its bone (or the object) as parent.
  void UpdateEmitters();
  // One emitter per particle reference of the template, in its order; null
  // where the definition has no emitter of its kind.
  int GetNumEmitters() const { return myEmitters.Count(); }
  KR_ParticleEmittor* GetEmitter(int anIndex) const { return myEmitters[anIndex]; }

  // ---- Colour and visibility -------------------------------------------------------------------
  void SetAlpha(unsigned anAlpha, int aChildId = -1);
  void SetColor(unsigned anRGB, int aChildId = -1);
  void Freeze();
  void Unfreeze();
  // Draws the template's rigid alternatives of its skinned meshes in their
  // place; false when the template has none.
  bool SetRigidMeshes(bool anOn);
  // The texture into slot aSlot of every bone's surface instance.
  void SetTexture(int aSlot, const char* aTextureName);
  // A new instance of that surface (name compared ignoring case) for every
  // bone that uses it, or only the bone named aChildName.
  void ReloadSurface(const char* aSurfaceName, int aTextureList, void* aTextureData, const char* aChildName);
  KR_SurfaceInstance* GetChildSurface(int aChildId) const { return myBones[aChildId].mySurface; }
  // Gives the bone aSurface (owned from now on, may be null) in place of its
  // own instance, which is deleted; false for a bone that does not exist.
  bool SetChildSurface(int aChildId, KR_SurfaceInstance* aSurface);
  int GetChildSortKey(int aChildId) const { return myBones[aChildId].mySortKey; }
  // Gives the bone aMesh in place of its own, taking over one reference of
  // aMesh (may be null) and releasing the one held on the old mesh; false for
  // a bone that does not exist (aMesh is then left alone).
  bool SetChildMesh(int aChildId, KR_Mesh* aMesh);

  // ---- Child objects ---------------------------------------------------------------------------
  bool ChildObject_Add(const char* aFileName, const ChildObjectSetup& aSetupData, int aFlags);
  ChildObject* ChildObject_Get(const char* aName);
  bool ChildObject_Remove(const char* aName);
  int GetNumChildObjects() const { return int(myChildObjects.Count()); }
  ChildObject* GetChildObject(int anIndex) { return myChildObjects[anIndex]; }
  const ChildObject* GetChildObject(int anIndex) const { return myChildObjects[anIndex]; }

  // ---- Poses -----------------------------------------------------------------------------------
  Pose* GetPose() const;
  static void DeletePose(Pose* aPose);
  bool ApplyPose(const Pose& aPose);

  // ---- Per frame -------------------------------------------------------------------------------
  // Advances states and recomputes the bone world matrices once per renderer
  // frame; aFlags bit 0 also animates the instance lights into the current
  // view. 0 while the object is invisible.
  int Update(int aFlags);
  // The same with the rows of the parent matrix of the root bones scaled.
  int UpdateScaled(const KC_Vector3f& aScale, int aFlags);
  // Hands the visible bone meshes to the current view (or draws them at once
  // with immediate draw); returns the number of meshes submitted, -1 while
  // the object is invisible.
  int Render(int aFlags);
  float GetRadius(bool anIncludeEffects) const;
  bool IsInView(bool anIncludeChildObjects) const;
  void CalcRadius();
  void CalcBoneFlags();
  void UpdateLights(const KC_Matrix44& aParent);
  uint8_t GetBoneFlags(int aBone) const { return myBoneFlags.Count() == 0 ? 0 : myBoneFlags[aBone]; }
  int GetNumLights() const { return int(myLights.Count()); }
  // The instance light, as added to the view.
  const KR_Light& GetLight(int anIndex) const;
  bool IsLightOn(int anIndex) const;

  // The world position (row 3 of myMatrix), the centre the picking tests.
  KC_Vector3f GetPosition() const { return KC_Vector3f(myMatrix(3, 0), myMatrix(3, 1), myMatrix(3, 2)); }

  KC_Matrix44 myMatrix;
  KC_Matrix44 myPrevMatrix;
  uint32_t myId;
  int myUpdateCountdown;
  int myLastUpdateFrame;
  // One compiled tree per expression text of the template; null for a text
  // that was rejected.
  KC_GrowingArray<KR_ExpFunc*> myExpressions{0, 8, false};
  uint32_t myColor;                  // ARGB
  int myLightMask;
  uint8_t myImmediateDraw;
  uint8_t myImmediateKeepStates;
  uint8_t myNoFade;
  uint16_t myNumBonesAtBind;
  int myFlags;
  float myRadius;
  uint16_t myRenderCount;
  uint16_t myParticleCount;
  uint32_t myUpdateCounter;

private:
  struct GetYRecord
  {
    float myGroundY;
    KC_Vector3f myNormal;
  };
  struct Bone
  {
    KC_Matrix44 myMatrix;
    KC_GrowingArray<float> mySpeeds{0, 8, false};
    KR_QuaternionBlend* myBlend;
    KC_Matrix33* myOverrideOrientation;
    KC_Vector3f* myOverridePosition;
    float myStateStartTime;
    KR_Mesh* myMesh;
    KR_SurfaceInstance* mySurface;   // owned
    int mySortKey;
    int myCurStateIndex;
    int mySavedStateIndex;
    float mySavedStateTime;
    uint32_t myColor;
    GetYRecord* myGetY;
    int myCompoundIndex;
    bool myHasOwnColor;
  };
  struct InstanceLight;
  struct CompoundTime
  {
    float myStartTime;
    float myDuration;
  };
  struct CompoundCache
  {
    int myFrame;
    uint32_t myObjectId;
    uint32_t myTag;
  };

  bool Bind(KR_TemplateObject* aTemplate, bool aReadChildObjects);
  // One tree per expression text; false (renderer error set) for a text the
  // language rejects.
  bool CompileExpressions();
  void CopyLights();
  void CreateEmitters();
  // The matrix an emitter rides on: its bone's world matrix or the object's.
  const KC_Matrix44& GetEmitterParent(int anIndex) const;
  // Starts the emitter at its parent's position (the path of its first
  // particles begins there).
  void StartEmitter(int anIndex);
  void Unbind();
  bool BindBone(int anIndex);
  // The bone's sort key from its mesh, surface and first texture.
  static int ComputeSortKey(const Bone& aBone);
  int PickCompound(uint32_t aStateId, uint32_t& aPlayedOut, int& aVariantOut, float aNow);
  bool SetStateInternal(uint32_t aStateId, float aTime, bool anAtTime, int aChildId, bool anOnlyOwnCompound,
                        bool aStartEffects);
  // One state request as SetStateInternal takes it, with the compound it
  // picked and the time it runs at.
  struct StateSwitch
  {
    uint32_t myStateId;
    float myTime;
    bool myAtTime;
    bool myOnlyOwnCompound;
    bool myStartEffects;
    int myCompound;
    float myNow;
  };
  // Moves one bone into its state aState (saving the state it leaves when
  // that asks for it, blending when the new state does) and starts its
  // effects; a bone already in a state that does not restart is left alone.
  void SwitchBoneState(int aBoneIndex, int aState, const StateSwitch& aSwitch);
  void SetChildObjectStates(uint32_t aPlayedId, float aTime, bool anAtTime, int aChildId);
  void ApplyEffects(int aBone, bool aStartEffects);
  // The emitter half: those of the bone (the object's with bone 0) run in
  // its current state, the others stop.
  void ApplyEmitterEffects(int aBone, bool aStartEffects);
  int GetNextStateIndex(int aBone, int aFrom);
  void StartBlend(Bone& aBone, int aFromIndex, int aToIndex, int aBoneIndex, float aFromTime, float aToTime,
                  float aNow);
  int UpdateWithParent(const KC_Matrix44& aParent, int aFlags);
  bool UpdateLevelOfDetail();
  void UpdateCompoundTimes(float aNow);
  void AdvanceState(int aBone, float aNow, float aFrameTime);
  void UpdateBone(int aBone, const KC_Matrix44& aParent, float aNow, float aFrameTime, bool aMoved,
                  const KC_Vector3f& anOldPosition, bool aReduced);
  void FollowGround(int aBone, bool aMoved);
  // A looping state passed its end this frame and the bone has emitters
  // running in it.
  bool RestartsLoop(int aBone, const KR_BoneState& aState, float aNow, float aFrameTime) const;
  void UpdateChildObjects(const KC_Matrix44& aParent, int aFlags);
  void ReadChildObjectBlocks();
  float GetEffectsReach(bool anOnlyVisible) const;
  KC_Vector3f GetCentre() const;
  const KC_Matrix44& GetParentMatrix(int aParentBone, int aBone, const KC_Matrix44& anObjectParent) const;
  void RenderEmitters();
  int RenderBone(int aFirst, int aLast, int aFlags, KR_View* aView, KR_LightSetup* aLights, float aRadius);
  // Past the bone's fade-out distance, or (rigid meshes of large objects)
  // outside the view's culling camera.
  bool IsBoneOutOfSight(const Bone& aBone, const KR_TemplateBone& aSource, bool aRigid, KR_View* aView,
                        float aDistanceSquared) const;
  // The matrices a run draws with: the rigid bone's own, or a block of
  // myRenderMatrices for a skinned run.
  const KC_Matrix44* GatherRunMatrices(int aFirst, int aLast, bool aRigid);
  // The run's bone colours when its mesh takes them; false when not.
  bool GatherRunColors(int aFirst, int aRunLength, bool aRigid, const KR_Mesh& aMesh, uint32_t* someColorsOut) const;

  KR_TemplateObject* myTemplate;
  KC_GrowingArray<Bone> myBones{0, 32};
  KC_GrowingArray<KR_ParticleEmittor*> myEmitters{0, 4, false};
  KC_GrowingArray<InstanceLight*> myLights{0, 4, false};
  KC_GrowingArray<CompoundTime> myCompoundTimes{0, 8, false};
  KC_GrowingArray<CompoundCache> myCompoundCache{0, 8, false};
  KC_GrowingArray<uint8_t> myBoneFlags{0, 32, false};
  KC_GrowingArray<uint8_t> myBoneIdle{0, 32, false};
  KC_GrowingArray<int16_t> myBoneVisParent{0, 32, false};
  KC_GrowingArray<ChildObject*> myChildObjects{0, 4, false};
  // The bone matrices of the last Render, one block per drawn run, so that
  // queued view entries stay valid until the view draws them.
  KC_GrowingArray<KC_Matrix44> myRenderMatrices{0, 32, false};
};
