// A unit's special abilities: the parasite made from the type's
// "SpecialAbility" record, holding one ability per member of its
// "mySpecialAbilities" list. The player's ability events find an ability by
// id here; the HUD and the selection use them by list index.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "syp_unitparasite.h"

#include <cstdint>

class ZAVP_AbstractAbility;
class Zek;

class ZAVP_SpecialAbility : public SYP_UnitParasite
{
public:
  // Null (logged) when the list is missing or one of its abilities fails.
  static ZAVP_SpecialAbility* Create(SYP_Unit* aHost, const Zek* aDefinition);
  ~ZAVP_SpecialAbility() override;

  bool Update() override;
  // Every ability's time stamps move later by the frozen period.
  void DelayTimers(float aDelay) override;

  ZAVP_AbstractAbility* FindAbility(uint32_t anId) const;
  ZAVP_AbstractAbility* FindAbilityByKind(bool aDefensiveFlag) const;
  int GetNumAbilities() const { return myAbilities.Count(); }
  ZAVP_AbstractAbility* GetAbility(int anIndex) const;

  // ---- The game's events (an unknown id changes nothing) -------------------------------------
  void EnableSpecialAbility(uint32_t anId);
  void SpecialAbilityPending(uint32_t anId);
  void SpecialAbilityStartProcessing(uint32_t anId, float aSeconds);
  // A negative time: the ability's own recharge time.
  void ResetSpecialAbility(uint32_t anId, float aSeconds);

  // ---- Uses by list index: whether the ability accepted -------------------------------------
  bool ActivateAtPosition(int anIndex, const KC_Vector3f& aPosition, const KC_Vector3f& aSecondVector);
  bool ActivateOnUnit(int anIndex, const SYP_Unit* aTarget);
  bool ActivateOnProp(int anIndex, int aPropId);
  bool Activate(int anIndex);

private:
  explicit ZAVP_SpecialAbility(SYP_Unit* aHost);
  bool Init(const Zek* aDefinition);
  // The host's used response for the ability's kind.
  void PlayUsed(const ZAVP_AbstractAbility& anAbility) const;
  ZAVP_AbstractAbility* AbilityAt(int anIndex) const;

  KC_GrowingArray<ZAVP_AbstractAbility*> myAbilities;
};
