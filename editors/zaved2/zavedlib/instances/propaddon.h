// A prop's add-on slots and wire attach points. A slot is a model dummy
// named "Positions..." whose text gives a local position and orientation
// where a smaller prop can be attached; an attach point is a bone where
// cables of the world can end. Both are picked by the mouse ray and drawn
// as screen icons that fade with their distance from the ray.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix33.h"
#include "kc_string.h"
#include "kc_vector3f.h"

class PropInstance;
class SY3D_Rep;
class VelmType;
class Zek;
struct KR_DataBlock;

class PropAddOnPosContainer
{
public:
  // Icons of slots fade out this far from the mouse ray (with range 0 all go).
  static constexpr unsigned char SET_ALPHA_LIMIT = 170;

  PropAddOnPosContainer(PropInstance* anOwner, const char* aDummyName, const char* aDummyText,
                        const KR_DataBlock* aDummy);
  ~PropAddOnPosContainer();

  PropAddOnPosContainer(const PropAddOnPosContainer&) = delete;
  PropAddOnPosContainer& operator=(const PropAddOnPosContainer&) = delete;

  // The world position and angles from the prop's; with anApplyFlag the
  // add-on's rep follows.
  void UpdateTransform(bool anApplyFlag);
  // The add-on of the entry ("myAddonPropName", "myHPB"); false when its type
  // or model cannot be made.
  bool CreateRep(VelmType* anEntry);
  // A new entry in the prop's "myAddonPropList" and its add-on; on failure
  // the entry is removed again and nothing is left.
  bool AddPropAddOnRep(const KC_String& aType, float aHeading, float aPitch, float aBank);
  // Removes the add-on's rep and its entry; false without a rep.
  bool RemoveAddOn();
  // Turns the placed add-on to the world angles; false without a rep.
  bool SetWorldHPB(const KC_Vector3f& aHPB);
  void SetSelected(bool aFlag) { mySelectedFlag = aFlag; }
  void SetHighlighted(bool aFlag) { myHighlightFlag = aFlag; }
  // Icon state from the distance of the slot from the mouse ray.
  void UpdateIconState(float aDistance, float aRange);
  void SetIconState(bool aVisibleFlag, unsigned char anAlpha);

  PropInstance* GetOwner() const { return myOwner; }
  const KC_String& GetDummyName() const { return myDummyName; }
  const KC_Vector3f& GetLocalPosition() const { return myLocalPosition; }
  const KC_Vector3f& GetLocalHPB() const { return myLocalHPB; }
  const KC_Vector3f& GetWorldPosition() const { return myWorldPosition; }
  const KC_Vector3f& GetWorldHPB() const { return myWorldHPB; }
  SY3D_Rep* GetRep() const { return myRep; }
  VelmType* GetAddOnData() const { return myAddOnData; }
  bool IsSelected() const { return mySelectedFlag; }
  bool IsHighlighted() const { return myHighlightFlag; }
  bool IsIconVisible() const { return myIconVisibleFlag; }
  unsigned char GetIconAlpha() const { return myIconAlpha; }

  // A dummy name that makes a slot: longer than 8 characters, "Positions..." .
  static bool IsSlotName(const char* aName);
  // "%f;%f;%f;%f;%f;%f..." as position and heading, pitch, bank; missing numbers are 0.
  static void ParseDummyText(const char* aText, KC_Vector3f& aPositionOut, KC_Vector3f& anHPBOut);
  // The rotation R(H, P, B) (row vectors multiplied from the left).
  static KC_Matrix33 Rotation(float aHeading, float aPitch, float aBank);
  // Heading, pitch and bank of a rotation (the pitch's sine clamped to [-1, 1]).
  static KC_Vector3f AnglesOf(const KC_Matrix33& aRotation);
  // The slot's world position and angles for an owner at aPosition turned by anOwnerRotation.
  static void WorldTransform(const KC_Vector3f& anOwnerPosition, const KC_Matrix33& anOwnerRotation,
                             const KC_Vector3f& aLocalPosition, const KC_Vector3f& aLocalHPB,
                             KC_Vector3f& aPositionOut, KC_Vector3f& anHPBOut);
  // An icon's alpha at aDistance from the ray within aRange: 255 on the ray,
  // 0 at and beyond the range.
  static unsigned char IconAlpha(float aDistance, float aRange);

private:
  void DestroyRep();
  KC_Matrix33 OwnerRotation() const;

  PropInstance* myOwner;
  KC_String myDummyName;
  const KR_DataBlock* myDummy;
  KC_Vector3f myLocalPosition;
  SY3D_Rep* myRep;
  KC_Vector3f myWorldPosition;
  KC_Vector3f myLocalHPB;
  KC_Vector3f myWorldHPB;
  VelmType* myAddOnData;
  bool mySelectedFlag;
  bool myHighlightFlag;
  bool myIconVisibleFlag;
  unsigned char myIconAlpha;
};

class PropAttachPoint
{
public:
  explicit PropAttachPoint(const char* aBone)
    : myBone(aBone ? aBone : ""), myWiredFlag(false), myHighlightFlag(false), mySelectedFlag(false),
      myIconVisibleFlag(true), myIconAlpha(255)
  {
  }

  // The bone names of the external attach points of a wires document; false
  // (logged, none) when it has no "myExports".
  static bool ReadExternalBones(const Zek* aDocument, const char* aFileName, KC_GrowingArray<KC_String>& someBonesOut);

  KC_String myBone;
  bool myWiredFlag;
  bool myHighlightFlag;
  bool mySelectedFlag;
  bool myIconVisibleFlag;
  unsigned char myIconAlpha;
};
