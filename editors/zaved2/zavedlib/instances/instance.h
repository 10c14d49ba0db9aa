// The base of every object a map maker places: a live view over one Velm
// instance of the open map, whose type name says what the object is and
// whose name is the object's name. Everything saved is written straight into
// that Velm instance; the object adds only caches, selection state and its
// visual representation, which the concrete classes build.
#pragma once

#include "instancetypes.h"
#include "kc_string.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <cstdint>

class KG_GuiDrawer;
class SY3D_Rep;
class VelmType;
class ZavedRender;
class ZavedWorld;

class Instance
{
public:
  // Cached values read back from the Velm data stay valid this many frames.
  static constexpr uint32_t CACHE_FRAMES = 10;
  // Degrees to radians as the replace offsets convert them.
  static constexpr float DEGREES_TO_RADIANS = 0.017453292f;
  // The extended area reaches this far beyond the playable area.
  static constexpr float EXTENDED_AREA_MARGIN = 1000.0f;

  Instance(ZavedWorld* aWorld, VelmType* aVelmInstance);

  // ---- Virtual operations, in slot order -------------------------------------------
  // 0: draws the object for the current frame (icons, spheres, text).
  virtual void SubDraw(ZavedRender* aView) = 0;
  // 1: whether name labels of this class are shown (its class-wide flag).
  virtual bool GetLabelFlag() const = 0;
  // 2
  virtual ~Instance();
  // 3, 4: shown and pickable.
  virtual void SetVisible(bool aVisibleFlag);
  virtual bool IsVisible() const;
  // 5: moved into the playable area (keeping the pick radius inside), then
  // stored; true when the position had to be moved.
  virtual bool SetPosition(const KC_Vector3f& aPosition);
  // 6: sizes the object so that it reaches the point (the base does nothing).
  virtual void ResizeToPoint(const KC_Vector3f& aPoint);
  // 7: the radius for picking, clamping and selection spheres.
  virtual float GetRadius() const = 0;
  // 8: the representation in the 3D world (null in the base).
  virtual SY3D_Rep* GetRep() const;
  // 9: the representation shows the state by its tint (slot 26).
  virtual bool UsesStateColor() const;
  // 10 - 15: orientation in radians (the base has none).
  virtual void SetHeading(float aHeading);
  virtual void SetPitch(float aPitch);
  virtual void SetBank(float aBank);
  virtual float GetHeading() const;
  virtual float GetPitch() const;
  virtual float GetBank() const;
  // 16: this when the segment from the camera to aTarget hits the pick
  // sphere; aDistance is then the centre's distance from the ray, -1 on a
  // miss (left alone while invisible).
  virtual Instance* PickByRay(const KC_Vector3f& aTarget, float& aDistance);
  // 17: this when the point lies within GetRadius() * aScale.
  virtual Instance* PickNear(const KC_Vector3f& aPoint, float aScale);
  // 18: onto the ground; true when the position changed.
  virtual bool PlaceOnGround(ZavedWorld* aWorld);
  // 19 - 22: the Velm references "myParent" and "myGrandParent".
  virtual Instance* GetParent() const;
  virtual void SetParent(Instance* aParent);
  virtual Instance* GetGrandParent() const;
  virtual void SetGrandParent(Instance* aGrandParent);
  // 23: rebuilds the object from changed type data (the base cannot).
  virtual bool ReInit(ZavedDatabase* aDatabase, bool aRecreateRepsFlag, bool aFlag);
  // 24: renames the Velm instance; false (with an error, the old name
  // kept) for a name that is not safe (instancenames.h).
  virtual bool SetName(const KC_String& aName);
  // 25: re-resolves the database type entry (the base has none).
  virtual bool UpdateInstanceDBType();
  // 26: the representation's tint from the state flags.
  virtual void UpdateStateColor();

  // ---- Hooks of the concrete families that the container and collections call
  // (a plain instance answers no).
  // A model instance whose model is a tree model.
  virtual bool IsTreeModel() const;
  // Hands a tree model instance to the tree manager's forests at its place
  // (after the forests were made anew); false for any other instance and
  // when no forest has the tree's type.
  virtual bool AddToSpeedTreeForest();
  // A model instance's lowest ground point under its model; false when the
  // instance has no such query (callers then use the world's height).
  virtual bool GetLowestGroundPoint(bool aWaterFlag, float& aHeightOut);
  // The height at which the instance stands on the ground under its lowest
  // vertices when placed at aPosition (the compile's tree snap); the base,
  // without a model, keeps the position's own height.
  virtual float GetGroundSnapHeight(const KC_Vector3f& aPosition, bool aWaterFlag);
  // Props: the add-on slot or wire attach point nearest to a ray.
  virtual bool PickAddOnPosition(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection, float& aDistance,
                                 PropAddOnPosContainer*& aSlotOut);
  virtual bool PickAttachPoint(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection, float& aDistance,
                               PropAttachPoint*& aPointOut);
  virtual void UpdateIconStates(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection, float aRange);
  // Props: the bone name of one of their attach points (null when none).
  virtual const char* GetAttachPointBone(const PropAttachPoint* aPoint) const;
  // Perimeter points: back to the default fortification set.
  virtual bool ResetFortifications();

  // ---- Shared operations -------------------------------------------------------------
  VelmType* GetVelmInstance() const { return myVelmInstance; }
  ZavedWorld* GetWorld() const { return myWorld; }
  const char* GetTypeName() const;
  const char* GetName() const;
  // "myPosition", read again when the cache is older than CACHE_FRAMES.
  const KC_Vector3f& GetPosition();
  // Writes "myPosition" and the cache, without clamping.
  void SetPositionData(const KC_Vector3f& aPosition);
  // Keep aPos (and with aUseRadius its pick radius) inside the playable area,
  // or inside the area widened by EXTENDED_AREA_MARGIN; true when aPos changed.
  bool ClampToPlayableArea(KC_Vector3f& aPos, ZavedWorld* aWorld, bool aUseRadius) const;
  bool ClampToExtendedArea(KC_Vector3f& aPos, ZavedWorld* aWorld, bool aUseRadius) const;
  // This when aMin.x <= x <= aMax.x and aMin.y <= z <= aMax.y.
  Instance* IsInsideRect(const KC_Vector2f& aMin, const KC_Vector2f& aMax);

  // Members of the Velm instance by name; a missing member is an invariant
  // failure. The vector forms use "myX", "myY", "myZ" (3D) or "x", "z" (2D).
  void GetMemberFloat(const char* aName, float& aValueOut) const;
  void SetMemberFloat(const char* aName, float aValue);
  void GetMemberVector3(const char* aName, KC_Vector3f& aValueOut) const;
  void SetMemberVector3(const char* aName, const KC_Vector3f& aValue);
  void GetMemberVector2(const char* aName, KC_Vector2f& aValueOut) const;
  void SetMemberVector2(const char* aName, const KC_Vector2f& aValue);

  void SetLocked(bool aLockedFlag);
  bool IsLocked() const { return myLocked; }
  // Only the Velm data changes.
  void SetWarned(bool aWarnedFlag);
  void SetHighlighted(bool aFlag);
  void SetPickCandidate(bool aFlag);
  void SetSelected(bool aFlag);
  void SetFocused(bool aFlag) { myFocusFlag = aFlag; }
  void SetInfoFlag(bool aFlag) { myInfoFlag = aFlag; }
  void SetReferencePoint(const KC_Vector3f& aPoint) { myReferencePoint = aPoint; }
  bool IsHighlighted() const { return myHighlightFlag; }
  bool IsPickCandidate() const { return myPickCandidateFlag; }
  bool IsSelected() const { return mySelectedFlag; }
  bool IsFocused() const { return myFocusFlag; }
  bool GetInfoFlag() const { return myInfoFlag; }
  const KC_Vector3f& GetReferencePoint() const { return myReferencePoint; }

  void SetInstanceDivision(int aDivision) { myInstanceDivision = aDivision; }
  int GetInstanceDivision() const { return myInstanceDivision; }
  // The facade's active division is this instance's (true without a facade).
  bool IsInActiveDivision() const;

  // The owning collection and the offsets from its mid point.
  InstanceCollection* GetCollection() const { return myCollection; }
  void SetCollection(InstanceCollection* aCollection) { myCollection = aCollection; }
  const KC_Vector3f& GetRelativePosition() const { return myRelativePosition; }
  void SetRelativePosition(const KC_Vector3f& aPosition) { myRelativePosition = aPosition; }
  const float* GetRelativeHPB() const { return myRelativeHPB; }
  void SetRelativeHPB(float aHeading, float aPitch, float aBank);

  void Draw(ZavedRender* aView, KG_GuiDrawer* aDrawer);
  // The replace command's step: height by aHeightMode (0 offset, not below
  // 0; 1 absolute; 2 onto the ground), then heading, pitch and bank in
  // degrees, absolute or added. The result is that of the bank step.
  bool ApplyReplaceOffsets(ZavedWorld* aWorld, float aHeight, int aHeightMode, int aHeadingDeg, bool aHeadingAbs,
                           int aPitchDeg, bool aPitchAbs, int aBankDeg, bool aBankAbs);

  // The tint the state flags ask for: false for none, else the colour.
  static bool StateTint(bool aLockedFlag, bool aHighlightFlag, bool aCandidateFlag, bool aSelectedFlag,
                        bool aLockedHighlightOption, KC_Vector3f& aColorOut);
  // The playable-area rule on the ground plane: keeps aPos.x and aPos.z at
  // least aMargin inside the bounds (the upper tests use the requested
  // values); true when aPos changed, a NaN coordinate counting as a change.
  static bool ClampPosition(KC_Vector3f& aPos, float aMinX, float aMinZ, float aMaxX, float aMaxZ, float aMargin);
  // The frame timer's frame number (0 without a timer).
  static uint32_t GetFrameNumber();
  // A cache stamped at aFrame is still good now.
  static bool IsCacheValid(uint32_t aFrame);

protected:
  // The shared clamp: margin m, bounds widened by anExtension.
  bool ClampToArea(KC_Vector3f& aPos, ZavedWorld* aWorld, float aMargin, float anExtension) const;

  VelmType* myVelmInstance;
  ZavedWorld* myWorld;
  bool myHighlightFlag;
  bool myPickCandidateFlag;
  bool mySelectedFlag;
  bool myFocusFlag;
  bool myVisibleFlag;
  bool myInfoFlag;
  KC_Vector3f myReferencePoint;
  float myHPB[3];
  KC_Vector3f myPositionCache;
  uint32_t myPositionCacheFrame;
  bool myLocked;
  KC_Vector3f myRelativePosition;
  float myRelativeHPB[3];
  int myInstanceDivision;
  InstanceCollection* myCollection;

private:
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
};
