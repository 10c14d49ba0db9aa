/*
 * Builds the commander AI's record of one support weapon from the figures of a support thing.
 * Create is the way in: the constructor sets start values, then Create copies the figures and
 * walks the thing's payload list, turning the payload kinds it knows into Payload entries and
 * rated effects. The support-weapon managers read these effects and entries to judge what a shot
 * is worth.
 */
#include "sy_cai_supportweapon.h"

#include "kc_stringutils.h"
#include "syco_supportthing.h"
#include "zek.h"

#include <algorithm>
#include <cstring>

SY_CAI_SupportWeapon::SY_CAI_SupportWeapon()
  : myDeviationRadius(0),
    myNumberOfProjectiles(0),
    myStartHeight(0),
    mySpeed(0),
    myRateOfFire(0),
    mySpawnerKind(0),
    myCost(0),
    myRechargeTime(0),
    myInUse(false),
    myId(0),
    myIsAvailable(true),
    myIsReady(false),
    myMarkerTimeToLive(0),
    myTargetAreaLength(0),
    myTargetAreaWidth(0),
    myBlastEffect(0),
    myDirectEffect(0),
    myGreatestBlastRadius(0),
    myIsBridgeRepairer(false),
    myProjectileType(0),
    myPayloads(4, 4)
{
}

SY_CAI_SupportWeapon* SY_CAI_SupportWeapon::Create(const SYCO_SupportThing& aThing, const char* aName,
                                                   uint32_t aRoleId, float aRechargeFactor)
{
  if (!aName)
    return nullptr;
  SY_CAI_SupportWeapon* w = new SY_CAI_SupportWeapon;
  // Names are kept to 255 characters.
  char locName[256];
  std::strncpy(locName, aName, sizeof(locName) - 1);
  locName[sizeof(locName) - 1] = 0;
  w->myName = locName;
  w->myDeviationRadius = aThing.myDeviationRadius;
  w->myNumberOfProjectiles = aThing.myNumberOfProjectiles;
  w->myStartHeight = aThing.myStartHeight;
  w->mySpeed = aThing.mySpeed;
  w->myRateOfFire = aThing.myRateOfFire;
  w->myCost = aThing.GetCostForRole(aRoleId, 0);
  w->myRechargeTime = aThing.GetRechargeTime(aRechargeFactor);
  // The id is hashed from the shortened name, so two names that agree in their first 255
  // characters get the same id.
  w->myId = KC_Adler32Hash(locName);
  w->myMarkerTimeToLive = aThing.myMarkerTimeToLive;
  w->myTargetAreaLength = aThing.myTargetAreaLength;
  w->myTargetAreaWidth = aThing.myTargetAreaWidth;
  w->myIsBridgeRepairer = aThing.myIsBridgeRepairerFlag;
  w->myProjectileType = aThing.myProjectileType;

  // A strip weapon spreads its fire over length x width, another over the circle of its deviation
  // radius: radius 40 gives about 5027. The floor of 0.1 below keeps 0 out of the effect
  // divisions.
  const float locArea = w->myTargetAreaLength > 0 ? w->myTargetAreaLength * w->myTargetAreaWidth
                                                  : static_cast<float>(w->myDeviationRadius) *
                                                      static_cast<float>(w->myDeviationRadius) * 3.1415927f;
  const float locSafeArea = std::max(locArea, 0.1f);
  const Zek* locPayloads = aThing.GetParasites();
  if (w->myIsBridgeRepairer || !locPayloads)
    return w;
  for (int i = 0; i < locPayloads->GetNumMembers(); ++i)
  {
    const Zek* p = locPayloads->GetMember(static_cast<unsigned>(i));
    if (!p)
      continue;
    Payload e = {0, 0, 0};
    if (p->IsType("PP_BlastDamage"))
    {
      e.myDamage = static_cast<int>(p->GetMemberValueFloat("myDamage") * 0.75f);
      e.myRadius = p->GetMemberValueFloat("myBlastRadius");
      e.myArmorPiercing = p->GetMemberValueFloat("myArmorPiercing");
      const float locHalf = e.myRadius * 0.5f;
      // One blast covers the circle of half its radius: radius 20 over an area of 5027 gives 314 /
      // 5027 = 0.0625, and 8 projectiles rate 0.5. The cap of 1 holds for the share of one blast,
      // not for the product.
      w->myBlastEffect = w->myNumberOfProjectiles * std::min(1.0f, locHalf * locHalf * 3.1415927f / locSafeArea);
      if (e.myRadius > static_cast<float>(w->myDeviationRadius))
        w->myGreatestBlastRadius = e.myRadius;
    }
    else if (p->IsType("PP_DirectDamage"))
    {
      e.myDamage = static_cast<int>(p->GetMemberValueFloat("myDamage"));
      e.myArmorPiercing = p->GetMemberValueFloat("myArmorPiercing");
      w->myDirectEffect = std::min(1.0f, w->myNumberOfProjectiles * 12.0f / locSafeArea);
    }
    else if (p->IsType("PP_UnitSpawner"))
    {
      const char* locType = p->GetMemberValue("myUnitType");
      w->mySpawnedUnitType = locType ? locType : "";
    }
    else if (p->IsType("PP_Cloud"))
    {
      // The sign is turned because damage counts as positive: a health change of -5 with a time to
      // live of 10 becomes 50.
      e.myDamage = -static_cast<int>(p->GetMemberValueFloat("myHealthChange") * p->GetMemberValueFloat("myTimeToLive"));
      e.myRadius = p->GetMemberValueFloat("myRadius");
    }
    else
    {
      continue;
    }
    w->myPayloads.Add(e);
  }
  return w;
}
