// One of the three defensive fortifications of a perimeter point: its level
// (1 to 3) picks, through the perimeter point's fortification set, the unit
// it spawns, whose model is its rep. The perimeter point places and turns it
// on a circle around itself; the fortification draws a line to its parent.
#pragma once

#include "compositezoneinstance.h"
#include "kc_string.h"
#include "kc_vector2f.h"

class DefensiveFortificationInstance : public CompositeZoneInstance
{
public:
  // The radius of the circle when the parent's size names no entry.
  static constexpr float DEFAULT_RADIUS = 15.0f;
  // 120 degrees between the levels.
  static constexpr float LEVEL_STEP = 2.0943952f;
  static constexpr float QUARTER_TURN = 1.5707964f;
  // The level 2 fortification faces 210 degrees further when turned.
  static constexpr float LEVEL_TWO_FACING = 3.6651914f;
  // The perimeter point whose fortifications are being made: their Init
  // takes it as the parent, since the new data refers to none yet.
  static Instance* ourCreatingParent;

  // The data must be a "ZavedDefensiveFortificationInstance"; null (nothing
  // left behind) when Init fails.
  static DefensiveFortificationInstance* Create(VelmType* aData, ZavedDatabase* aDatabase, ZavedWorld* aWorld);
  ~DefensiveFortificationInstance() override;

  void SubDraw(ZavedRender* aView) override;
  bool GetLabelFlag() const override;
  bool SetPosition(const KC_Vector3f& aPosition) override;
  float GetRadius() const override;
  bool UsesStateColor() const override { return true; }
  void SetHeading(float aHeading) override;
  float GetHeading() const override;
  Instance* GetParent() const override { return myParent; }
  // Also joins the fortification list of a perimeter point.
  void SetParent(Instance* aParent) override;
  Instance* GetGrandParent() const override { return myGrandParent; }
  void SetGrandParent(Instance* aGrandParent) override;
  // The parent object went (its Velm reference stays as it is).
  void ForgetParent() { myParent = nullptr; }

  bool Init(ZavedDatabase* aDatabase);
  bool Rebuild(ZavedDatabase* aDatabase, bool aDestroyRepFlag);
  int GetLevel() const;
  void SetLevel(int aLevel);
  // "mySpawnedAgentType" from the set's level unit names ("<empty>": the
  // "default" set); a name no set has changes nothing.
  void SetLevelUnit(const KC_String& aSetName);
  // The parent's size entry's "myFortificationRadiusSize", else DEFAULT_RADIUS.
  float GetFortificationRadius() const;
  // Onto the circle around aCentre at the parent's heading plus the level's step.
  void PlaceAround(const KC_Vector3f& aCentre);
  // Turned with the parent to heading aHeading.
  void TurnWith(float aHeading);

  // Where a level stands relative to the centre (x, z) at angle anAngle + the
  // level's step on a circle of aRadius.
  static KC_Vector2f CircleOffset(int aLevel, float anAngle, float aRadius);

private:
  DefensiveFortificationInstance(ZavedWorld* aWorld, VelmType* aData);
  void DestroyRep();
  void MoveTo(const KC_Vector2f& anOffset, const KC_Vector3f& aCentre);

  Instance* myParent;
  Instance* myGrandParent;
  KC_String myModelName;
  KC_String myShadowFile;
  KC_String myTextureSuffix;
};
