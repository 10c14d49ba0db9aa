// The visual representation of one object of the 3D world: one renderer
// object (or one tree of the forest) with what the game adds on top: named
// damage states and the wreck-effect, addon and slot sub-reps they drive,
// fades, a brightness pulse, a highlight, tag colours, tracks and wind
// sources. The world files reps in its lists and cells; the factories make them.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix33.h"
#include "kc_matrix44.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class KR_MainObject;
class SY3D_Rep;

// The tree of a speed-tree unit as the forest hands it out. The forest owns
// the tree; a rep moves, turns and fades it, and parks it when the world
// removes the rep. The rep owns this link (SY3D_ForestTree).
class SY3D_RepTree
{
public:
  virtual ~SY3D_RepTree() = default;
  virtual KC_Vector3f GetPosition() const = 0;
  // The forest ignores a heading of 10000 (the tree keeps its own).
  virtual void SetPlacement(const KC_Vector3f& aPosition, float aHeading) = 0;
  virtual float GetHeading() const = 0;
  virtual void SetFade(float aFade) = 0;
  virtual float GetWidth() const = 0;
  virtual float GetHeight() const = 0;
  virtual float GetExtraSize() const = 0;
  // Parks the tree; the link then touches it no more.
  virtual void LeaveForest() = 0;
};

// The two wind sources a tree carries; the world keeps them in its cells.
struct SY3D_RepWindSources
{
  SY3D_RepWindSources() = default;
  ~SY3D_RepWindSources();
  SY3D_RepWindSources(const SY3D_RepWindSources&) = delete;
  SY3D_RepWindSources& operator=(const SY3D_RepWindSources&) = delete;

  // Owned; the tree kit's wind sources are plain positions here.
  struct Source
  {
    KC_Vector3f myPosition = KC_Vector3f(0, 0, 0);
    KC_Vector3f myPreviousPosition = KC_Vector3f(0, 0, 0);
  };
  Source* myTreeWindSource = nullptr;
  Source* myMovingWindSource = nullptr;
};

struct SY3D_RepPulse
{
  float myPhase = 0.0f;
  float myEndTime = 0.0f;  // 0: endless
  float myAngularSpeed = 0.0f;
  float myMinimum = 0.0f;
  float myDepth = 1.0f;
  int myValue = 0;  // 0..254, added to the ambient light of the object
};

struct SY3D_RepWreckFx
{
  SY3D_RepWreckFx();
  ~SY3D_RepWreckFx();
  SY3D_RepWreckFx(const SY3D_RepWreckFx&) = delete;
  SY3D_RepWreckFx& operator=(const SY3D_RepWreckFx&) = delete;
  // Modes: 0 levels only rise, 1 any change.
  void SetDamageLevel(int aLevel, int aGroupLevel, int aMode);

  SY3D_Rep* myRep;  // owned
  KC_String myPhysGroupName;
  int mySpawnLevel;
  bool myFlag;
  int myDamageLevel;
  void* myPhysicsRecord;  // the client's, owned by the entry; none here
  bool myBoneAttached;
  int myBoneIndex;
  KC_Matrix44 myLocalMatrix;
  // The index of the template's data block the effect was made from (-1 none).
  int mySourceBlock;
};

struct SY3D_RepWreckFxList
{
  SY3D_RepWreckFxList() : myEntries(6, 2, true) {}
  ~SY3D_RepWreckFxList();
  KC_GrowingArray<SY3D_RepWreckFx*> myEntries;
  int myLevel = 0;
  int myMode = 0;
  float myLevel4Time = 0.0f;
  float myLevel1Time = 0.0f;
  bool myDrawn = false;
};

struct SY3D_RepAddon
{
  ~SY3D_RepAddon();
  void SetAddonLevel(int aLevel, int aGroupLevel);
  SY3D_Rep* myRep = nullptr;  // owned
  int myLevel = 0;
};

struct SY3D_RepAddonList
{
  SY3D_RepAddonList() : myEntries(2, 2, true) {}
  ~SY3D_RepAddonList();
  KC_GrowingArray<SY3D_RepAddon*> myEntries;
  int myLevel = 0;
  float myLevel4Time = 0.0f;
  bool myDrawn = true;
};

struct SY3D_RepSlot
{
  ~SY3D_RepSlot();
  SY3D_Rep* myRep = nullptr;  // owned
  bool myUsed = false;
  bool myClosed = false;
  float myCloseTime = 0.0f;
  bool mySingleState = false;
  int myOpenCount = 0;
};

struct SY3D_RepSlotList
{
  SY3D_RepSlotList() : myEntries(6, 2, true) {}
  ~SY3D_RepSlotList();
  KC_GrowingArray<SY3D_RepSlot*> myEntries;
  bool myActive = false;
};

class SY3D_Rep
{
public:
  // Which world list holds the rep.
  enum Kind
  {
    KIND_UNIT = 0,
    KIND_PROP = 1,
    KIND_PROJECTILE = 2,
    KIND_SPEEDTREE = 3,
    KIND_SPEEDTREE_UNIT = 4,
    KIND_ROAD = 5,
    KIND_SURROUNDMESH = 6,
    KIND_SCRIPTMODEL = 7,
    KIND_EXPLOSION = 8,
  };
  // Bits of myFlags:
  //   bit  5      4      3         1                0
  //      [held][void][megamap]..[delete when faded][shown]
  enum
  {
    FLAG_SHOWN = 1,
    FLAG_DELETE_WHEN_FADED = 2,
    FLAG_MEGAMAP = 8,
    FLAG_VOID = 0x10,
    FLAG_HELD = 0x20,
  };
  // Bits of myTagFlags.
  enum { TAG_NO_SHADOW = 1, TAG_FAR_OBJECT = 2 };
  static_assert((FLAG_SHOWN & FLAG_DELETE_WHEN_FADED) == 0 && ((FLAG_SHOWN | FLAG_DELETE_WHEN_FADED) & FLAG_MEGAMAP) == 0 &&
                  ((FLAG_SHOWN | FLAG_DELETE_WHEN_FADED | FLAG_MEGAMAP) & (FLAG_VOID | FLAG_HELD)) == 0 &&
                  (FLAG_VOID & FLAG_HELD) == 0,
                "rep flags overlap");
  // Object types of the parameter lists the factories read.
  enum { OBJECTTYPE_INFANTRY = 6, OBJECTTYPE_SPEEDTREE_UNIT = 7, OBJECTTYPE_EXPLOSION = 10 };
  // The renderer object flag the client sets after changing a prop's height.
  enum { MAINOBJECT_MARK = 0x400 };
  // The surface type of void surfaces.
  enum { VOID_SURFACE_TYPE = 128 };

  SY3D_Rep() = default;
  explicit SY3D_Rep(int aKind) : myKind(aKind) {}
  // Leaves every world list, then frees the sub-reps, the main object, the
  // wind sources and the pulse.
  virtual ~SY3D_Rep();
  SY3D_Rep(const SY3D_Rep&) = delete;
  SY3D_Rep& operator=(const SY3D_Rep&) = delete;

  // Damage levels of state names: "HUR3" 4 ... "STND" 0, anything else 5.
  static int StateToDamageLevel(const char* aName);
  static const char* DamageLevelToState(int aLevel);
  // The rotation rows of heading, pitch and bank.
  static KC_Matrix33 MatrixFromAngles(float aHeading, float aPitch, float aBank);

  bool IsShown() const { return (myFlags & FLAG_SHOWN) != 0; }
  bool IsTreeUnit() const { return myKind == KIND_SPEEDTREE_UNIT; }
  // The main object's position and radius when the rep has one, the tree's
  // for a tree unit, else the rep's own sphere.
  KC_Vector3f GetPosition() const;
  float GetRadius() const;
  float GetRadius(bool aScaled) const;
  float GetBoundingRadius() const;
  // Whether the sphere lies in the current view's frustum (the main object's
  // own test when the rep has a main object).
  bool IsInView() const;

  // ---- Placement and orientation ----
  // A prop in the cells changes cell as it moves; a large prop stays out of them.
  void SetPosition(const KC_Vector3f& aPosition);
  KC_Vector3f GetCenter() const;
  void SetOrientation(const KC_Matrix33& anOrientation);
  KC_Matrix33 GetOrientation() const;
  void SetOrientationFromAngles(float aHeading, float aPitch, float aBank);
  void SetDirection(const KC_Vector3f& aDirection);
  void SetForward(const KC_Vector3f& aDirection);
  float GetHeading() const;
  float GetPitch() const;
  float GetBank() const;
  void SetScale(const KC_Vector3f& aScale);
  void SetUniformScale(float aScale);

  // ---- Bones ----
  int FindBone(const char* aName) const;
  KC_Vector3f GetBonePosition(int aBone) const;
  bool SetBonePosition(int aBone, const KC_Vector3f& aPosition);
  bool SetBoneOrientation(int aBone, const KC_Matrix33& anOrientation);
  bool SetBoneOrientationFromAngles(int aBone, float aHeading, float aPitch, float aBank);
  bool SetBoneState(const char* aState, float aBlendTime, int aBone);

  // ---- Appearance ----
  void SetColor(unsigned anRgb, int aBone = -1);
  void SetAlpha(int anAlpha);
  int GetAlpha() const;
  void SetTagColor(const unsigned char anRgb[3], unsigned char aFlags);
  void GetTagColor(unsigned char anRgb[3], unsigned char& aFlags) const;
  void SetHighlight(bool anOn, const KC_Vector3f& aColor);
  void Show(bool aLayTracks);
  void Hide();
  void FadeOut(float aTime, bool aDeleteWhenDone);
  void FadeIn(float aTime);
  void FadeOutAndHold(float aTime, bool aHold);
  void ShowAndFadeIn(float aTime, bool aLayTracks);
  void SetAlphaPulse(bool anOn, float aMinimum, float aFrequency, float aDuration);
  bool CheckVoidSurfaces();
  void MarkMainObject();
  bool GetTreeExtent(float& aRadius, float& aHeight, float& anExtra) const;
  void UpdateTreeWindSource();
  void UpdateMovingWindSource();

  // ---- States and damage ----
  bool SetState(const char* aName, float aBlendTime = 0.0f, bool aStateFlag = true);
  // Whether setting a state can change anything: only a rep with a main
  // object, wreck effects, add-ons or slots takes one (a tree unit none).
  bool TakesStates() const
  {
    return !IsTreeUnit() && (myMainObject || myWreckFxList || myAddonList || mySlotList);
  }
  void SetSlotState(int aSlot, const char* aName);
  void ApplyHit(const KC_Vector3f& aPosition, float aRadius);
  // Dents the model at aPosition: every vertex of a bone mesh within aRadius
  // of the point moves along the line from the point to the model's centre
  // by DENT_DEPTH x (aRadius - distance), so the dent is deepest under the
  // hit and stays as wide as the radius. A skinned vertex is placed by the
  // weighted matrices of its bones. A mesh the model shares with others is
  // first copied for this model alone. True when a vertex moved; false
  // without a main object.
  bool Dent(const KC_Vector3f& aPosition, float aRadius);
  static constexpr float DENT_DEPTH = 0.5f;
  // Re-places the wreck effects that are not on a bone after the object moved.
  void UpdateWreckFxPlacement();
  void TakeOverTracks(SY3D_Rep& anOther);

  // The pulse and the fade, once a frame for a rep in the world's update
  // list: false when the rep deleted itself.
  virtual bool Update();

  KC_Vector3f GetMainObjectPosition() const;
  float GetMainObjectRadius() const;

  // What setting a state reads comes first, beside the kind, flags and
  // sphere: units set their animation states every frame.
  int myKind = KIND_PROP;
  uint32_t myFlags = FLAG_SHOWN;
  KR_MainObject* myMainObject = nullptr;  // owned
  SY3D_RepWreckFxList* myWreckFxList = nullptr;  // owned
  SY3D_RepAddonList* myAddonList = nullptr;      // owned
  SY3D_RepSlotList* mySlotList = nullptr;        // owned
  KC_Vector3f myPosition = KC_Vector3f(0, 0, 0);
  float myRadius = 1.0f;
  uint32_t myTagFlags = 0;
  uint32_t myObjectId = 0;
  KC_Vector3f myScale = KC_Vector3f(1, 1, 1);
  // The world cell whose list holds the rep (-1: none; large props and
  // sub-reps are in no cell). Kept by the world.
  int myCellIndex = -1;
  // The rep's unit track in the track container (null: none).
  void* myTrack = nullptr;
  // The link to the tree of a speed-tree unit (kind 4), owned; the tree is the forest's.
  SY3D_RepTree* myEditorSpeedTree = nullptr;
  SY3D_RepWindSources* myWindSources = nullptr;  // owned
  float myFadeSpeed = 0.0f;
  bool myHighlightFlag = false;
  KC_Vector3f myHighlightColor = KC_Vector3f(0, 0, 0);
  // The shadow manager's instance (a ZA3D_ShadowInstance), given back to
  // the manager with the rep.
  void* myShadow = nullptr;
  float myLightScale = 1.0f;
  unsigned char myTagColor[3] = {0, 0, 0};  // blue, green, red
  int myObjectType = 0;
  int myDebugValue = 0;
  SY3D_RepPulse* myPulse = nullptr;  // owned

private:
  void SetMainObjectState(const char* aName, float aBlendTime, bool aStateFlag);
  // The damage level a state name gives, applied to the wreck effects,
  // add-ons and slots.
  void ApplyDamageLevelOfState(const char* aName);
  void SetHold(bool anOn);
};

// Inline: the world's cells ask every frame for the spheres of thousands of reps.
inline KC_Vector3f SY3D_Rep::GetPosition() const
{
  if (IsTreeUnit() && myEditorSpeedTree)
    return myEditorSpeedTree->GetPosition();
  return myMainObject ? GetMainObjectPosition() : myPosition;
}

inline float SY3D_Rep::GetRadius() const
{
  if (IsTreeUnit() && myEditorSpeedTree)
    return myEditorSpeedTree->GetWidth();
  return myMainObject ? GetMainObjectRadius() : myRadius;
}
