// The five kinds of special ability, by the type of their definition in
// "mySpecialAbilities": which order each use sends (or none, answering true)
// and the few targeting rules a kind has of its own.
#pragma once

#include "zavp_abstractability.h"

// Switches the unit into a mode: every use is the same order.
class ZAVP_ModeAbility : public ZAVP_AbstractAbility
{
public:
  explicit ZAVP_ModeAbility(SYP_Unit* aHost) : ZAVP_AbstractAbility(aHost) {}
  bool Activate() override { return SendUse(); }
  bool ActivateOnProp(int) override { return Activate(); }
  bool ActivateOnUnit(const SYP_Unit*) override { return Activate(); }
  bool ActivateOnBuilding(int) override { return Activate(); }
  bool ActivateAtPosition(const KC_Vector3f&, const KC_Vector3f&) override { return Activate(); }
  // Stops the mode while it runs.
  bool Deactivate() override;
  bool NeedsTarget() const override { return false; }
  bool Init(const Zek* aDefinition) override;
};

// A support action (deploying, building) on a target.
class ZAVP_SupportAbility : public ZAVP_AbstractAbility
{
public:
  explicit ZAVP_SupportAbility(SYP_Unit* aHost)
    : ZAVP_AbstractAbility(aHost), myIsDeployableFlag(false), myIsDeployMovementNeededFlag(false)
  {
  }
  bool Activate() override { return true; }
  bool ActivateOnProp(int aPropId) override { return SendUseOnProp(aPropId); }
  bool ActivateOnUnit(const SYP_Unit* aTarget) override { return SendUseOnUnit(aTarget); }
  bool ActivateOnBuilding(int aBuildingId) override { return SendUseOnBuilding(aBuildingId); }
  bool ActivateAtPosition(const KC_Vector3f& aPosition, const KC_Vector3f& aSecondVector) override
  {
    return SendUseAtPosition(aPosition, aSecondVector);
  }
  bool Deactivate() override;
  bool CanMoveIntoRange() const override { return myIsDeployMovementNeededFlag || myRange == 0.0f; }
  bool CanTargetNeutral() const override { return myCanTargetBuildingFlag; }
  // With deploy movement: whether the host's path type may stand there.
  bool CanTargetPosition(const KC_Vector3f& aPosition) const override;
  bool Init(const Zek* aDefinition) override;

  bool myIsDeployableFlag;
  bool myIsDeployMovementNeededFlag;
};

// A cloud around the unit: no target.
class ZAVP_CloudAbility : public ZAVP_AbstractAbility
{
public:
  explicit ZAVP_CloudAbility(SYP_Unit* aHost) : ZAVP_AbstractAbility(aHost) {}
  bool Activate() override { return SendUse(); }
  bool ActivateOnProp(int) override { return true; }
  bool ActivateOnUnit(const SYP_Unit*) override { return SendUse(); }
  bool ActivateOnBuilding(int) override { return true; }
  bool ActivateAtPosition(const KC_Vector3f&, const KC_Vector3f&) override { return true; }
  bool Init(const Zek* aDefinition) override;
};

// Healing: around the unit, or of one unit.
class ZAVP_HealingAbility : public ZAVP_AbstractAbility
{
public:
  explicit ZAVP_HealingAbility(SYP_Unit* aHost) : ZAVP_AbstractAbility(aHost) {}
  bool Activate() override { return SendUse(); }
  bool ActivateOnProp(int) override { return true; }
  bool ActivateOnUnit(const SYP_Unit* aTarget) override { return SendUseOnUnit(aTarget); }
  bool ActivateOnBuilding(int) override { return true; }
  bool ActivateAtPosition(const KC_Vector3f&, const KC_Vector3f&) override { return true; }
  bool Init(const Zek* aDefinition) override;
};

// A special shot of one of the unit's shooters, named by the definition.
class ZAVP_ShooterAbility : public ZAVP_AbstractAbility
{
public:
  explicit ZAVP_ShooterAbility(SYP_Unit* aHost) : ZAVP_AbstractAbility(aHost) {}
  bool Activate() override { return true; }
  bool ActivateOnProp(int aPropId) override { return SendUseOnProp(aPropId); }
  bool ActivateOnUnit(const SYP_Unit* aTarget) override { return SendUseOnUnit(aTarget); }
  bool ActivateOnBuilding(int aBuildingId) override { return SendUseOnBuilding(aBuildingId); }
  bool ActivateAtPosition(const KC_Vector3f& aPosition, const KC_Vector3f& aSecondVector) override
  {
    return SendUseAtPosition(aPosition, aSecondVector);
  }
  // Without a range of its own: the named shooter's range rules.
  bool IsInRange(const KC_Vector3f& aPosition) const override;
  bool CanMoveIntoRange() const override;
  bool Init(const Zek* aDefinition) override;
  const char* GetShooterName() const { return myShooterName.GetString(); }

private:
  class SYP_Shooter* FindNamedShooter() const;
  KC_String myShooterName;
};
