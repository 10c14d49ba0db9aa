// The unit the editor selects, moves, rotates, locks, copies and deletes:
// one placed object, or a group of objects of one allowed type kept at fixed
// offsets and relative angles from a mid point. A collection owns its
// instances; the data division that lists it owns the collection.
#pragma once

#include "instancetypes.h"
#include "kc_string.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <cstdint>

class KG_GuiDrawer;
class VelmType;
class ZavedRender;
class ZavedWorld;

class InstanceCollection
{
public:
  // Translucent spheres drawn around collections that show their state so.
  static constexpr int STATE_SPHERE_ALPHA = 64;
  static constexpr uint32_t SELECTION_ICON_COLOR = 0xff22ff22u;
  static constexpr uint32_t LOCKED_SELECTED_CIRCLE_COLOR = 0xffaa3300u;
  static constexpr uint32_t LOCKED_CIRCLE_COLOR = 0xffff0000u;
  static constexpr uint32_t WARNED_CIRCLE_COLOR = 0xffffff00u;
  static constexpr uint32_t LABEL_COLOR = 0xffa0c0ffu;
  static constexpr uint32_t LABEL_HIGHLIGHT_COLOR = 0xffc0d0ffu;
  static constexpr uint32_t LABEL_SELECTED_COLOR = 0xffffffffu;
  static constexpr int MAX_LABEL_CHARACTERS = 4095;

  // A "ZavedInstanceGroup" entry makes a group; any other data a
  // single-object collection. aSingle, when given, is an instance just made
  // over aData: its lock state is the one the data holds, read once.
  InstanceCollection(const char* aName, VelmType* aData, int aDivision, const Instance* aSingle = nullptr);
  ~InstanceCollection();

  const KC_String& GetName() const { return myName; }
  // Renames the Velm data as well.
  // Refuses (with an error) a name that is not safe; the old name stays.
  bool SetName(const KC_String& aName);
  const char* GetTypeName() const;
  InstanceList& GetInstances() { return myInstances; }
  const InstanceList& GetInstances() const { return myInstances; }
  VelmType* GetVelmInstance() const { return myData; }
  int GetInstanceType() const { return myType; }
  int GetInstanceClass() const { return myClass; }
  int GetInstanceDivision() const { return myInstanceDivisionType; }
  const KC_String& GetLabel() const { return myLabel; }
  bool IsGroup() const { return myGroupFlag; }
  bool IsLocked() const { return myLocked; }
  bool IsVisible() const { return myVisibleFlag; }
  bool IsSelected() const { return mySelectedFlag; }
  bool IsHighlighted() const { return myHighlightFlag; }
  bool IsPickCandidate() const { return myPickCandidateFlag; }
  bool IsFocused() const { return myFocusFlag; }
  bool IsWarned() const { return myWarnedFlag; }
  void SetWarned(bool aFlag) { myWarnedFlag = aFlag; }

  // Null for a group (and for a single-object collection before its member
  // is set); otherwise the only member.
  Instance* GetSingleInstance() const;
  void SetSingleInstance(Instance* anInstance);
  // False (with an error) for an instance of another type than the group's.
  bool GroupInstance(Instance* anInstance, const KC_Vector3f& aRelPosition, const KC_Vector3f& aRelHPB);
  void DeleteInstances();

  void SetInstanceDivision(int aDivision);
  void SetVisible(bool aFlag);
  void SetSelected(bool aFlag);
  void SetHighlighted(bool aFlag);
  void SetPickCandidate(bool aFlag);
  void SetFocused(bool aFlag);
  void SetLocked(bool aFlag);
  void UpdateStateColors();

  // Mid point and angles, cached for Instance::CACHE_FRAMES frames.
  const KC_Vector3f& GetMidPosition();
  void SetMidPosition(const KC_Vector3f& aPosition, bool aKeepOnGround);
  float GetMidHeading();
  float GetMidPitch();
  float GetMidBank();
  void SetMidHeading(float aHeading, bool aKeepOnGround);
  void SetMidPitch(float aPitch);
  void SetMidBank(float aBank);
  float GetBoundingRadius();

  InstanceCollection* PickByRay(const KC_Vector3f& aTarget, float& aDistance);
  bool PlaceOnGroundInRect(ZavedWorld* aWorld, const KC_Vector2f& aMin, const KC_Vector2f& aMax);
  bool ApplyReplaceOffsets(ZavedWorld* aWorld, float aHeight, int aHeightMode, int aHeadingDeg, bool aHeadingAbs,
                           int aPitchDeg, bool aPitchAbs, int aBankDeg, bool aBankAbs);
  bool HasTreeModel() const;
  bool ShowsLabel() const;
  bool IsDeletable() const;
  bool IsCopyable() const;

  const KC_Vector3f& GetDragStartPosition() const { return myDragStartPosition; }
  void SetDragStartPosition(const KC_Vector3f& aPosition) { myDragStartPosition = aPosition; }
  float GetDragStartHeading() const { return myDragStartHeading; }
  void SetDragStartHeading(float aHeading) { myDragStartHeading = aHeading; }

  void Draw(ZavedRender* aView, KG_GuiDrawer* aDrawer);

  // The label's alpha and colour for a projected depth; false when nothing
  // is drawn.
  static bool LabelLook(float aDepth, bool aSelectedFlag, bool aHighlightFlag, float& anAlphaOut,
                        uint32_t& aColorOut);
  // The label word of a single-object collection over aData.
  static KC_String LabelWord(VelmType* aData);

private:
  InstanceCollection(const InstanceCollection&) = delete;
  InstanceCollection& operator=(const InstanceCollection&) = delete;

  // The label word of a single-object collection of anInstanceType over
  // aData (a prop's own type, read from aData).
  static const char* LabelText(int anInstanceType, VelmType* aData);
  void RefreshMidHPB();
  // The member's new height when kept on the ground by the mid-point moves.
  float GroundHeightFor(Instance* anInstance, const KC_Vector3f& aPosition, bool aHeadingRules);
  void DrawLabel(KG_GuiDrawer* aDrawer);
  void DrawStateShapes(ZavedRender* aView);

  int myInstanceDivisionType;
  int myType;
  int myClass;
  KC_String myName;
  VelmType* myData;
  bool myGroupFlag;
  InstanceList myInstances;
  KC_String myLabel;
  bool myHighlightFlag;
  bool myPickCandidateFlag;
  bool mySelectedFlag;
  bool myFocusFlag;
  bool myVisibleFlag;
  bool myLocked;
  bool myWarnedFlag;
  KC_Vector3f myMidPosition;
  float myMidHPB[3];
  uint32_t myMidPositionFrame;
  uint32_t myMidHPBFrame;
  KC_Vector3f myDragStartPosition;
  float myDragStartHeading;
};
