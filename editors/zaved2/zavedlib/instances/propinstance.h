// A placed prop (a building, tree, fence or other static object): finds its
// prop type in the map's databases (alternative props for props that reach
// out of the playable area, numbered placeholder types for types that no
// longer exist), builds its rep as a model instance, then reads its wires
// file, colour tint, rep bits, add-on slots and damage state.
#pragma once

#include "kc_growingarray.h"
#include "modelinstance.h"

class SYCO_SlotFile;

class SY3D_CableContainer;
class Zek;
class PropInstance : public ModelInstance
{
public:
  enum
  {
    NUM_HURT_STATES = 4,
    MAX_PLACEHOLDER_NUMBER = 20,
  };
  static constexpr const char* ALT_PROP_SUFFIX = "_ZAV_Alt_Prop";

  // Null (nothing left behind) when Init fails.
  static PropInstance* Create(ZavedWorld* aWorld, ZavedDatabase* aDatabase, VelmType* aData,
                              bool aUseFacadeHeadingFlag);
  ~PropInstance() override;

  void SubDraw(ZavedRender* aView) override;
  // The attach points' and add-on slots' icons, while their flags are on.
  void DrawIcons(ZavedRender* aView);
  bool GetLabelFlag() const override;
  bool SetPosition(const KC_Vector3f& aPosition) override;
  void SetHeading(float aHeading) override;
  bool ReInit(ZavedDatabase* aDatabase, bool aRecreateRepsFlag, bool aFlag) override;
  bool SetName(const KC_String& aName) override;
  // Run at save: the alternative type when the slots reach out of the area.
  bool UpdateInstanceDBType() override;
  bool GetModelData(ZavedDatabase* aDatabase, KC_String& aModel, KC_String& aLightType, KC_String& aShadowModel,
                    KC_String& anAlternativeTexture) override;
  bool PickAddOnPosition(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection, float& aDistance,
                         PropAddOnPosContainer*& aSlotOut) override;
  bool PickAttachPoint(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection, float& aDistance,
                       PropAttachPoint*& aPointOut) override;
  // The bone of one of this prop's attach points; null for any other point.
  const char* GetAttachPointBone(const PropAttachPoint* aPoint) const override;
  void UpdateIconStates(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection, float aRange) override;

  bool Init(ZavedDatabase* aDatabase, bool aUseFacadeHeadingFlag);
  bool HasRep() const { return myRep != nullptr; }

  bool GetAmbientColorTint(unsigned char aRGB[3], unsigned char& aBitfield);
  bool SetAmbientColorTint(const unsigned char aRGB[3], unsigned char aBitfield);
  // "STND", "HUR1", "HUR2" or "HUR3"; with aWriteFlag "myHealthLostPercentage" follows.
  void SetHurtState(const char* aState, bool aWriteFlag);
  KC_String GetHurtState() const;
  bool FitsPlayableArea(ZavedWorld* aWorld);

  void BuildAddOnSlots();
  void CreateAddOnsFromData();
  // False when the wires file was named but could not be read.
  bool ReadWiresFile();
  // Null: against every wire of the world.
  void UpdateAttachPointWiring(const class ZavedCable* aWire);
  KC_GrowingArray<PropAddOnPosContainer*>* GetAddOnPositions() { return &myAddOnPositions; }
  const KC_GrowingArray<PropAttachPoint*>& GetAttachPoints() const { return myAttachPoints; }
  bool GetAttachPointPosition(KC_Vector3f& aPositionOut, const PropAttachPoint* aPoint) const;
  void SetIconStates(bool aVisibleFlag, unsigned char anAlpha);

  // The hurt state of a health lost (negative as 0, above 1 as 1).
  static const char* HurtStateForHealthLost(float aHealthLost);
  // The health lost written for a state; -1 for a name that is no state.
  static float HealthLostForHurtState(const char* aState);
  // The placeholder type of a missing type's number (1 to 20, -1 when all
  // are taken): "missing_model_0n", "missing_model_nn" or "missing_model_x".
  static KC_String PlaceholderTypeName(int aNumber);
  // The type a placeholder replaced: the instance name before its first "__".
  static KC_String TypeFromInstanceName(const char* aName);
  // Whether every slot point (x, z), turned by the heading and moved to the
  // position, lies inside the area (bounds included).
  static bool SlotPointsFit(const SYCO_SlotFile& aSlots, const KC_Vector3f& aPosition, float aHeading,
                            const float (&aMin)[2], const float (&aMax)[2]);

protected:
  PropInstance(ZavedWorld* aWorld, VelmType* aData);
  void ReleaseWires();
  bool InsertInternalWire(const Zek* anEntry);
  void UpdateAddOns();

  KC_GrowingArray<PropAttachPoint*> myAttachPoints;
  bool myHasExternalAttachPointsFlag;
  bool myHasInternalWiresFlag;
  SY3D_CableContainer* myCableContainer; // the world's, not owned
  KC_GrowingArray<PropAddOnPosContainer*> myAddOnPositions;
};
