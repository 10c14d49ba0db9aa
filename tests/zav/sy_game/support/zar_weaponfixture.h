// The weapon tests' match: the headless harness with a document of weapon,
// penalty and ability record types, the clock at a 0.1 s step, and the
// helpers that make units, weapons and maps on it.
#pragma once

#include "ki_time.h"
#include "syco_iplayer.h"
#include "syco_map.h"
#include "syco_playerinfo.h"
#include "syco_testsupport.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zar_shooter.h"
#include "zavg_agent.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // Record types that SetUp writes to a file and Record includes ahead of each test's text. The
  // value after a member is its default, so a test record names only what it changes: an Ammo with
  // no members of its own reaches from 10 to 100 and holds 3 rounds. BareAmmo leaves out accuracy,
  // fire rate, reload time, damage list and projectile, for weapons whose ammunition lacks those
  // members.
  const char* const locWeaponTypes = R"(CLASS PP_DirectDamage
{
	DECIMAL myDamage 0
}
CLASS PP_BlastDamage
{
	DECIMAL myDamage 0
}
CLASS PP_Other
{
	DECIMAL myDamage 0
}
SCRIPTCLASS DamageList
{
	PP_DirectDamage
	PP_BlastDamage
	PP_Other
}
CLASS Projectile
{
	TEXT myHitEffect
}
CLASS Ammo
{
	DECIMAL myMinRange 10
	DECIMAL myMaxRange 100
	DECIMAL myAccuracy 0
	DECIMAL myTrackFactor 0
	DECIMAL myFireRate 0.5
	NUMBER myMagazineCapacity 3
	DECIMAL myReloadTime 4.97
	DECIMAL myProjectileSpeed 100
	DamageList myParasites
	Projectile myProjectile
}
CLASS BareAmmo
{
	DECIMAL myMinRange 10
	DECIMAL myMaxRange 100
	NUMBER myMagazineCapacity 3
	DECIMAL myProjectileSpeed 100
}
SCRIPTCLASS AmmoList
{
	Ammo
	BareAmmo
}
CLASS Vec
{
	DECIMAL x 0
	DECIMAL y 0
	DECIMAL z 0
}
CLASS StanceOffsets
{
	Vec myShooterOffset_Stand
	Vec myShooterOffset_Crouch
	Vec myShooterOffset_Lay
}
CLASS StraightShooter
{
	DECIMAL myRotationSpeed 10
	StanceOffsets myShooterOffsetPerStanceList
	NUMBER myCanTargetAirFlag 0
	NUMBER myCanTargetGroundFlag 1
	NUMBER myCanTargetInfantryFlag 1
	NUMBER myCanTargetHeavyArmorFlag 0
	NUMBER myOneShotFlag 0
	NUMBER myIsSpecialAbilityFlag 0
	NUMBER myCanAttackGroundFlag 0
	NUMBER myAutoAcquireFlag 0
	NUMBER mySeekingTurretFlag 0
	NUMBER myCanMoveAndFireFlag 0
	NUMBER myIsAimingWithBodyFlag 0
	DECIMAL myAttackMoveLOFOffset 0
	TEXT myHeadingAimingChild
	TEXT myPitchAimingChild
	DECIMAL myBarrelOffsetX 0
	DECIMAL myBarrelOffsetY 0
	AmmoList myAmmoTypes
}
CLASS PythonShooter
{
	DECIMAL myRotationSpeed 10
	NUMBER myCanTargetGroundFlag 1
	TEXT myPythonModule
	TEXT myPythonClass
	AmmoList myAmmoTypes
}
CLASS RandomShooter
{
	DECIMAL myRotationSpeed 10
	NUMBER myCanTargetGroundFlag 1
	AmmoList myAmmoTypes
}
CLASS BallisticShooter
{
	DECIMAL myRotationSpeed 10
	NUMBER myCanTargetGroundFlag 1
	NUMBER myUseLowAngleFlag 0
	TEXT myTargetMarkerSupportName
	AmmoList myAmmoTypes
}
SCRIPTCLASS WeaponList
{
	StraightShooter
	BallisticShooter
	RandomShooter
	NoAmmoShooter
}
CLASS Group
{
	WeaponList myPrimaryShooter
	WeaponList mySecondaryShooter
	WeaponList mySpecialAbilityShooter
}
CLASS HomingShooter
{
	DECIMAL myRotationSpeed 10
	NUMBER myCanTargetGroundFlag 1
	DECIMAL myTargetSpreadRadius 0
	DECIMAL myTargetYAimOffsetPerMeter 0
	AmmoList myAmmoTypes
}
CLASS NoAmmoShooter
{
	DECIMAL myRotationSpeed 10
}
CLASS AccuracyModel
{
	DECIMAL myMaxPenalty 15
	DECIMAL myMinPenalty 0
	DECIMAL myPenaltyRate 5
	DECIMAL myPenaltyCooldownRate 10
}
CLASS PenaltyRecord
{
	AccuracyModel myAccuracyModel
}
CLASS AbilityVisual
{
	TEXT myType DEFENSIVE
}
CLASS AbilityRecord
{
	DECIMAL myRechargeTime 10
	DECIMAL myInitRechargeTime 0
	DECIMAL myRange 0
	AbilityVisual myVisualRep
	TEXT myShooterName
}
CLASS BareAbility
{
	DECIMAL myRechargeTime 10
}
)";

  // An object of the match that a player may own: its team is its owner's
  // (none without one).
  struct ZarOwnedAgent : ZAVG_Agent
  {
    ZarOwnedAgent() : ZAVG_Agent(1) {}
    ZAR_Player* GetOwner() const override { return myOwner; }
    int GetTeam() const override
    {
      // Each link on the way to the team may be null; a break at the owner, its interface or the
      // player info gives team 0.
      const SYCO_IPlayer* locPlayer = myOwner ? myOwner->GetInterface() : nullptr;
      const SYCO_PlayerInfo* locInfo = locPlayer ? locPlayer->GetPlayerInfo() : nullptr;
      return locInfo ? locInfo->GetTeam() : 0;
    }
    // Borrowed, not owned: the player must outlive this object or be reset to null first.
    ZAR_Player* myOwner = nullptr;
  };

  // The harness with a document of weapon records and the clock at a
  // 0.1 s step.
  class ZarShooterTest : public ::testing::Test
  {
  protected:
    // The harness comes first because the type document is written into its folder. A failed
    // assertion here skips the test body, but TearDown still runs, so it has to cope with members
    // that were never made.
    void SetUp() override
    {
      myHarness.reset(new ZAR_ServerHarness(16));
      ASSERT_TRUE(myHarness->IsReady());
      ASSERT_TRUE(SycoWriteTextFile(myHarness->myDir.File("weapons.velmtype"), locWeaponTypes));
      // The clock is global and would carry over from the test before. It starts half a step in,
      // so updates fall at about 0.05, 0.15, 0.25, and a round limit such as 1.0 lies between two
      // steps, where float rounding cannot tip it.
      KI_Time::ourCurrentTime = 0.05f;
      KI_Time::ourElapsedTime = 0.1f;
      // These settings are shared by all weapons, so a change made in one test must not reach the
      // next.
      ZAR_Shooter::ourGlobals = ZAR_Shooter::Globals();
      ZAR_Shooter::SetTerrain(nullptr);
    }
    void TearDown() override
    {
      // Weapons go before the records and the host units they were made from; the harness, which
      // holds the units, goes last.
      myShooters.clear();
      myDocuments.clear();
      // The weapons' shared terrain pointer is cleared before the map it points to is freed.
      ZAR_Shooter::SetTerrain(nullptr);
      myMap.reset();
      myHarness.reset();
    }

    // A record "w" compiled from its text.
    const Zek* Record(const std::string& aText)
    {
      // The count of documents held gives each its own file name, w0, w1 and so on, so a later
      // record does not overwrite an earlier one. The record inside is still called "w", and the
      // text must declare it under that name.
      const std::string locName = "w" + std::to_string(myDocuments.size());
      const std::string locZek = SycoMakeZek(myHarness->myDir.Path(), locName,
                                             "INCLUDE " + myHarness->myDir.File("weapons.velmtype") + "\n" + aText);
      // An empty path means the text did not compile; the caller gets null and nothing is stored.
      if (locZek.empty())
        return nullptr;
      // The document is kept until TearDown because the returned record is a part of it. Growth of
      // the vector moves only the owning pointers, so records handed out earlier stay valid.
      myDocuments.emplace_back(Zek::Create(locZek.c_str(), false));
      return myDocuments.back() ? myDocuments.back()->GetMember("w", 0) : nullptr;
    }

    // A straight weapon record with the given members and one ammunition
    // type of the given members.
    const Zek* Straight(const std::string& someMembers = "", const std::string& someAmmo = "")
    {
      // Both arguments are pasted in as raw text, so each member needs its own line end. someAmmo
      // goes only into "shell", which carries damage records of 40, 25 and 90. The second type,
      // "smoke", is fixed: range 50 and an empty damage list.
      return Record("StraightShooter w\n{\n" + someMembers +
                    "\tmyAmmoTypes\n\t{\n\t\tAmmo shell\n\t\t{\n" + someAmmo +
                    "\t\t\tmyParasites\n\t\t\t{\n\t\t\t\tPP_DirectDamage d\n\t\t\t\t{\n\t\t\t\t\tmyDamage 40\n"
                    "\t\t\t\t}\n\t\t\t\tPP_BlastDamage b\n\t\t\t\t{\n\t\t\t\t\tmyDamage 25\n\t\t\t\t}\n"
                    "\t\t\t\tPP_Other o\n\t\t\t\t{\n\t\t\t\t\tmyDamage 90\n\t\t\t\t}\n\t\t\t}\n"
                    "\t\t\tmyProjectile\n\t\t\t{\n\t\t\t\tmyHitEffect bang\n\t\t\t}\n\t\t}\n"
                    "\t\tAmmo smoke\n\t\t{\n\t\t\tmyMaxRange 50\n\t\t\tmyParasites\n\t\t\t{\n\t\t\t}\n\t\t}\n"
                    "\t}\n}\n");
    }

    ZAR_Unit* Unit(const char* aType, int aSlot, float anX, float aZ, float aY = 0.0f)
    {
      // The fixture does not free the unit. A null result is passed on to the caller, so the steps
      // below check for it.
      ZAR_Unit* locUnit = myHarness->myUnits->CreateUnit(myHarness->Creation(aType, aSlot, anX, aZ));
      // The creation record takes only x and z, so a height is set afterwards; an aY of 0 leaves
      // the height that creation gave.
      if (locUnit && aY != 0.0f)
        locUnit->SetPosition(KC_Vector3f(anX, aY, aZ));
      // Every player's line of sight sees the unit (weapons attack only
      // what their team sees).
      if (locUnit)
        for (int i = 0; i < 16; ++i)
          myHarness->myGame->SetUnitSeen(i, locUnit->GetId(), true);
      return locUnit;
    }

    // Takes ownership and hands the same pointer back, so a test must not delete it. Null passes
    // through unstored, which lets a test check that a weapon was refused.
    ZAR_Shooter* Keep(ZAR_Shooter* aShooter)
    {
      if (aShooter)
        myShooters.emplace_back(aShooter);
      return aShooter;
    }

    ZAR_Shooter* StraightOn(ZAR_Unit* aHost, const Zek* aRecord, int anIndex = 0)
    {
      return Keep(ZAR_StraightShooter::Create(aHost, 0, &myHarness->myGame->GetProjectiles(), aRecord, anIndex));
    }

    // Steps the weapon until the clock reaches aTime.
    void RunUntil(ZAR_Shooter* aShooter, float aTime)
    {
      // Updates at the current time first and then advances: from 0.05, a limit of 1.0 gives ten
      // updates, the last near 0.95, and leaves the clock near 1.05. A limit already reached gives
      // none, and a later call goes on from there.
      while (KI_Time::ourCurrentTime < aTime)
      {
        aShooter->ParasiteUpdate();
        // This step must equal the elapsed time set in SetUp, or the weapon would see time pass at
        // two different rates.
        KI_Time::ourCurrentTime += 0.1f;
      }
    }

    // A flat map at height 0, with a ridge 10 high across z 294..306 when
    // asked.
    void UseMap(bool aRidgeFlag)
    {
      // One 16-bit height per ground sample, row by row along z; zero is flat ground.
      std::vector<uint16_t> locHeights(513 * 513, 0);
      // Samples lie 3 apart, so rows 98 to 102 are z 294 to 306. A height unit is 512 in the file,
      // hence 5120 for a height of 10.
      if (aRidgeFlag)
        for (int r = 98; r <= 102; ++r)
          for (int c = 0; c < 513; ++c)
            locHeights[r * 513 + c] = 10 * 512;
      const std::string locPath = myHarness->myDir.File(aRidgeFlag ? "ridge.raw" : "flat.raw");
      FILE* locFile = fopen(locPath.c_str(), "wb");
      ASSERT_NE(locFile, nullptr);
      fwrite(locHeights.data(), 2, locHeights.size(), locFile);
      fclose(locFile);
      // Weapons must not keep pointing at the old map while it is replaced. If the new one fails
      // to load, the assertion leaves the terrain null.
      ZAR_Shooter::SetTerrain(nullptr);
      myMap.reset(new SYCO_Map());
      ASSERT_TRUE(myMap->LoadHeightMap(locPath.c_str()));
      ZAR_Shooter::SetTerrain(myMap.get());
    }

    // The server player of slot 8, on the side opposite slot 0.
    ZAR_Player* Enemy() const { return myHarness->Players().GetServerPlayer(8); }

    // Counts what the player in that slot was told since the start or the last ClearRecords, not
    // the weapon's own tally.
    int Shots(int aSlot = 0) const { return myHarness->At(aSlot).Count("ProjectileStraightCreate"); }

    std::unique_ptr<ZAR_ServerHarness> myHarness;
    std::vector<std::unique_ptr<Zek>> myDocuments;
    std::vector<std::unique_ptr<ZAR_Shooter>> myShooters;
    std::unique_ptr<SYCO_Map> myMap;
  };
}
