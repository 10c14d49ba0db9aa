// The placed objects drawn with a real model (props and agents): the model
// data of their type made into a rep of the 3D world and kept in step with
// the Velm data (position, heading, pitch, bank), an axis gizmo, picking
// against the mesh or a tree's trunk, and a status arrow above models from
// outside the folders a map may use. The subclasses say where the model
// data comes from.
#pragma once

#include "instance.h"
#include "kc_growingarray.h"
#include "kc_string.h"

class SY3D_Rep;
struct SY3D_ModelParamList;

class ModelInstance : public Instance
{
public:
  // Degrees per radian and back, as the Velm "myHPB" member is converted.
  static constexpr float RADIANS_TO_DEGREES = 57.29578f;
  static constexpr const char* DUMMY_ARROW_MODEL = "props/dummy/dummyArrow/arrow_yellow.krb";
  static constexpr const char* OUTSIDE_ARROW_MODEL = "props/dummy/dummyArrow/arrow.krb";

  ModelInstance(ZavedWorld* aWorld, VelmType* aData);
  ~ModelInstance() override;

  void SubDraw(ZavedRender* aView) override;
  void SetVisible(bool aVisibleFlag) override;
  bool SetPosition(const KC_Vector3f& aPosition) override;
  float GetRadius() const override;
  SY3D_Rep* GetRep() const override;
  bool HasRep() const { return myRep != nullptr; }
  bool UsesStateColor() const override { return true; }
  void SetHeading(float aHeading) override;
  void SetPitch(float aPitch) override;
  void SetBank(float aBank) override;
  float GetHeading() const override { return myHPB[0]; }
  float GetPitch() const override { return myHPB[1]; }
  float GetBank() const override { return myHPB[2]; }
  Instance* PickByRay(const KC_Vector3f& aTarget, float& aDistance) override;
  bool ReInit(ZavedDatabase* aDatabase, bool aRecreateRepsFlag, bool aFlag) override;
  bool IsTreeModel() const override { return mySpeedTreeFlag; }
  bool AddToSpeedTreeForest() override;
  // 27: the type's model file, light type, shadow model and alternative
  // texture; false when the type has no model data.
  virtual bool GetModelData(ZavedDatabase* aDatabase, KC_String& aModel, KC_String& aLightType, KC_String& aShadowModel,
                            KC_String& anAlternativeTexture) = 0;

  bool Init(ZavedDatabase* aDatabase, bool aUseFacadeHeadingFlag);
  bool IsSpeedTree() const { return mySpeedTreeFlag; }
  bool IsDontDrawBlockBox() const { return myDontDrawBlockBoxFlag; }
  void SetStatusArrowVisible(bool aVisibleFlag);
  SY3D_Rep* GetStatusArrowRep() const { return myStatusArrowRep; }
  VelmType* GetModelDataEntry() const { return myModelData; }
  float GetSpeedTreeGroundHeight(const KC_Vector3f& aPosition, bool aFlag);
  // The tree height above, while the instance has its rep.
  float GetGroundSnapHeight(const KC_Vector3f& aPosition, bool aWaterFlag) override;

  // 0 for a model under an allowed folder, 1 under a dummy folder, 2 otherwise
  // (case-blind prefixes).
  static int GetModelAllowance(const char* aModel, const KC_GrowingArray<KC_String>& someAllowed,
                               const KC_GrowingArray<KC_String>& someDummies);
  // The model arrow of an allowance (null for 0).
  static const char* GetStatusArrowModel(int anAllowance);
  // A tree model: the file name ends in "spt".
  static bool IsSpeedTreeModel(const char* aModel);

protected:
  // Writes the three angles to "myHPB" in degrees.
  void WriteHPB();
  void DestroyReps();
  // Init's steps: the rep made and put on the visible list (a tree unit is
  // drawn by the forest), and a tree's measured size kept in its type entry.
  bool CreateVisibleRep(SY3D_ModelParamList& someParams, const KC_String& anAlternative, const KC_Vector3f& aPosition,
                        const KC_Vector3f& someAngles);
  void StoreTreeExtent();
  void CreateStatusArrow(const KC_String& aModel);
  void MoveStatusArrow(const KC_Vector3f& aPosition, float aLift);

  VelmType* myModelData;
  SY3D_Rep* myRep;
  SY3D_Rep* myStatusArrowRep;
  bool mySpeedTreeFlag;
  bool myDontDrawBlockBoxFlag;
  KC_Vector3f myLastRepPosition;
  float myLastRepHPB[3];
  KC_GrowingArray<int> myTrunkBaseVertexIndices;
  bool myTrunkBaseFoundFlag;
  int myPositionRefreshCountdown;
  // The texts the reps were made from (their parameter lists point at them).
  KC_String myModelName;
  KC_String myShadowFile;
  KC_String myTextureSuffix;

  static int ourPositionRefreshCounter;
};
