/*
 * Sets up a whole server match for tests: it writes type, bridge, spline and state texts into its
 * own folder, compiles them and loads the results into the game objects. The constructor joins the
 * game, the unit container and the recording players, then runs Load and keeps its result in
 * myReadyFlag; a failed step leaves the later objects unmade. Navigation is separate, so a test
 * that needs it calls BuildOpenNavigation or BuildNavigation afterwards. The players write to one
 * shared log, which Receivers searches and ClearRecords empties. The directory, state and
 * navigation managers are made through static calls, so two harnesses alive at once would work on
 * the same ones.
 */
#include "zar_serverharness.h"

#include <cstdio>
#include <cstring>

#include "navmesh_maps.h"
#include "syco_directory.h"
#include "syco_playerinfo.h"
#include "syco_unittypeset.h"
#include "syco_testsupport.h"
#include "sycotest.h"
#include "zar_player.h"
#include "zavo_globalunitvalues.h"
#include "zavo_navmeshmanager.h"
#include "zavo_statemanager.h"

#include <filesystem>

namespace
{
  // Spliced by TypeText into the middle of each unit type, so the indentation starts right after
  // the opening bracket and the text ends with a line break. Without that last break the
  // myParasites line would join the closing brace.
  const char* const locLevels = R"(		myExperienceLevels
		{
			ExperienceLevel l0
			{
				myExperienceLimit 10
			}
			ExperienceLevel l1
			{
				myExperienceLimit 20
			}
			ExperienceLevel l2
			{
				myExperienceLimit 40
			}
		}
)";

  // Both text arguments are pasted in as they are, so they must be whole lines with a line break
  // at the end: someMembers two tabs deep, someParasites three tabs deep. An empty someParasites
  // gives an empty myParasites block, as for "crate".
  std::string TypeText(const std::string& aName, const std::string& someMembers, const std::string& someParasites)
  {
    return "\tUnitType " + aName + "\n\t{\n" + someMembers + locLevels + "\t\tmyParasites\n\t\t{\n" +
           someParasites + "\t\t}\n\t}\n";
  }

  // A straight weapon of the shooter groups: flags as given, one
  // ammunition of 10 to 100 with a direct damage of 10.
  std::string Gun(const std::string& aName, const std::string& someFlags, const std::string& someAmmo = "")
  {
    // someFlags lands in the weapon record and someAmmo in its single ammunition record, ahead of
    // the damage list. What is not given comes from the defaults of the HarnessAmmo class that
    // Load adds. The "grenade" weapon, for example, sets a magazine of 2 and a fire rate of 0.2,
    // and keeps the range of 10 to 100 and the reload time of 4.
    return "\t\t\t\t\tStraightShooter " + aName + "\n\t\t\t\t\t{\n" + someFlags +
           "\t\t\t\t\t\tmyAmmoTypes\n\t\t\t\t\t\t{\n\t\t\t\t\t\t\tHarnessAmmo a\n\t\t\t\t\t\t\t{\n" +
           someAmmo +
           "\t\t\t\t\t\t\t\tmyParasites\n\t\t\t\t\t\t\t\t{\n\t\t\t\t\t\t\t\t\tPP_DirectDamage d\n"
           "\t\t\t\t\t\t\t\t\t{\n\t\t\t\t\t\t\t\t\t}\n\t\t\t\t\t\t\t\t}\n\t\t\t\t\t\t\t}\n"
           "\t\t\t\t\t\t}\n\t\t\t\t\t}\n";
  }

  // An infantry mover and a squad record of the given member lines whose
  // specialist type is "leader".
  std::string Squad(const std::string& someMembers)
  {
    // The mover is part of this text, so a type built with Squad must not add its own "move"
    // record. The member lines go in five tabs deep, one "TEXT key type" for each member; the
    // specialist entry is fixed, whichever type the squad belongs to.
    return "\t\t\tInfantryMover move\n\t\t\t{\n\t\t\t}\n\t\t\tSquad squad\n\t\t\t{\n"
           "\t\t\t\tmySquadMembers\n\t\t\t\t{\n" +
           someMembers +
           "\t\t\t\t}\n\t\t\t\tmySpecialists\n\t\t\t\t{\n\t\t\t\t\tTEXT s leader\n\t\t\t\t}\n\t\t\t}\n";
  }

  // A mover record of the kind (a script mover with its path type).
  std::string Mover(const std::string& aKind, const std::string& aName, const std::string& aPathType = "")
  {
    std::string locRecord = "\t\t\t" + aKind + " " + aName + "\n\t\t\t{\n";
    // The line is left out for an empty path type, because the other mover classes added in Load
    // declare no myPathType member; only the script movers pass one.
    if (!aPathType.empty())
      locRecord += "\t\t\t\tmyPathType " + aPathType + "\n";
    return locRecord + "\t\t\t}\n";
  }
  // A ground unit with only these mover records.
  std::string MoverType(const std::string& aName, const std::string& someMovers)
  {
    // Health, radius and type are the same for all of these, so two such units differ only in how
    // they move. Several Mover texts can be joined in someMovers: "amphibian" gets a "drive" and a
    // "float" record this way.
    return TypeText(aName, "\t\tmyType GROUND\n\t\tmyHealth 50\n\t\tmyRadius 2\n", someMovers);
  }

  // A transport record of capacity 4 and container type 2, with extra lines.
  std::string Hold(const std::string& someLines)
  {
    // someLines goes inside the record, after the capacity and the type, and must be four tabs
    // deep with a line break at the end. "truck" passes nothing, "doorvan" a slot file,
    // "dropcopter" a spline file with its time.
    return "\t\t\tContainer hold\n\t\t\t{\n\t\t\t\tmyCapacity 4\n\t\t\t\tmyContainerType 1\n" + someLines +
           "\t\t\t}\n";
  }
  // Containable type 2: boards the transports above.
  std::string Boards()
  {
    // The number has to stay equal to the myContainerType that Hold writes, since both stand for
    // the same kind of transport. The "carrier" type writes a 2 in its own Containable record
    // instead.
    return "\t\t\tContainable c\n\t\t\t{\n\t\t\t\tmyContainableType 1\n\t\t\t}\n";
  }
  // Eight seats: 1 at (1, 0, 0) and 2 at (0, 0, 2) of type "gunner", 3 at
  // (-1, 0, 0) of type "loader", 4 to 8 at (0, 0, -n) of type "spare";
  // container type 1.
  std::string Seats(bool aMoveableFlag)
  {
    std::string locText = "\t\t\tControlPointContainer seats\n\t\t\t{\n";
    // Both tables are read with the same index, so entry i of each describes the record mySlot(i +
    // 1). There must be eight entries, as the ControlPointContainer class that Load adds declares
    // mySlot1 to mySlot8.
    const char* const locPos[8] = {"1 0 0", "0 0 2", "-1 0 0", "0 0 -4", "0 0 -5", "0 0 -6", "0 0 -7", "0 0 -8"};
    const char* const locType[8] = {"gunner", "gunner", "loader", "spare", "spare", "spare", "spare", "spare"};
    for (int i = 0; i < 8; ++i)
    {
      // The position is split into numbers because the seat record wants myX, myY and myZ as
      // separate members. For i = 1 the text "0 0 2" becomes 0, 0 and 2, written by to_string as
      // 0.000000, 0.000000 and 2.000000 into mySlot2.
      float x = 0, y = 0, z = 0;
      sscanf(locPos[i], "%f %f %f", &x, &y, &z);
      locText += "\t\t\t\tmySlot" + std::to_string(i + 1) + "\n\t\t\t\t{\n\t\t\t\t\tmyPos\n\t\t\t\t\t{\n" +
                 "\t\t\t\t\t\tmyX " + std::to_string(x) + "\n\t\t\t\t\t\tmyY " + std::to_string(y) +
                 "\n\t\t\t\t\t\tmyZ " + std::to_string(z) + "\n\t\t\t\t\t}\n\t\t\t\t\tmyType " + locType[i] +
                 "\n\t\t\t\t}\n";
    }
    // The flag line is written only when set, as its default in the class is 0. "gunpost" leaves
    // it out and has no mover, while "mobilegun" sets it and adds a vehicle mover.
    return locText + (aMoveableFlag ? "\t\t\t\tmyIsMoveableFlag 1\n" : "") + "\t\t\t}\n";
  }
  // Makes the record of a unit that can take a seat and names the seat type it prefers. The name
  // has to match one of the type words in Seats to find a preferred seat there: "crewman" asks for
  // "gunner", which seats 1 and 2 have, and "loaderman" for "loader", which only seat 3 has.
  std::string Crew(const char* aSeatType)
  {
    return std::string("\t\t\tCPC_Containable c\n\t\t\t{\n\t\t\t\tmyPrefferedCPC_SlotType ") + aSeatType +
           "\n\t\t\t}\n";
  }

  // Compiled as the last step of Load and given to the state manager. The name "NoSuchState",
  // which the "ghost" type asks for, must stay out of this list, or that type would no longer
  // stand for a unit with an unknown default state.
  const char* const locStates = R"(INCLUDE types/states.velmtype
State unit
{
	myName UnitNormal
}
State infantry
{
	myName InfantryNormal
}
)";
}

// The three raw pointers start as null because Load may return before it sets them, and the
// destructor deletes them in any case; deleting null does nothing.
ZAR_ServerHarness::ZAR_ServerHarness(int aNumPlayers, bool aSinglePlayerFlag)
  : myMission(&myStats), myReadyFlag(false), myFolder(nullptr), myValues(nullptr), myTypes(nullptr)
{
  myGame.reset(new ZAR_Game(&myMission, &myTeams, aSinglePlayerFlag));
  myGame->myDedicatedServerFlag = true;
  // The container is given the game's address, so the game has to exist first, and the game is
  // told of the container right after. The destructor undoes this in reverse and drops the units
  // before the game.
  myUnits.reset(new ZAR_UnitContainer(myGame.get(), KC_Vector2f(0.0f, 0.0f), KC_Vector2f(GROUND_SIZE, GROUND_SIZE),
                                      65));
  myUnits->SetPlacementArea(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(GROUND_SIZE, GROUND_SIZE));
  myGame->SetUnits(myUnits.get());
  // aNumPlayers has to fit the myInterfaces array. Slots 0 to 7 go to team 1 and the rest to team
  // 2, so a match of 10 players has eight on team 1 and two on team 2, and a match of 8 or fewer
  // leaves team 2 without players.
  for (int i = 0; i < aNumPlayers; ++i)
  {
    // Team and spectator state are set on the mission's player info before the server player for
    // that slot is made and entered, so the player joins a slot that is already on its side.
    myMission.GetPlayerInfo((uint8_t)i)->SetTeam(i < 8 ? 1 : 2);
    myMission.GetPlayerInfo((uint8_t)i)->SetSpectator(false);
    // The harness keeps the recording player, and the server player below only gets its address.
    // The array is a member, so it is destroyed after the destructor's body has dropped the game,
    // and the interfaces outlive the players that use them.
    myInterfaces[i].reset(new ZAR_RecordingPlayer(&myMission, (uint8_t)i, &myTeams, &myLog));
    ZAR_Player* locPlayer = new ZAR_Player(myInterfaces[i].get(), myGame.get());
    locPlayer->SetEntered(true);
    Players().AddPlayer(locPlayer);
    myGame->GetStatsManager().ConnectPlayer(i, 0);
  }
  // Load comes last because it hands the game's player list and the unit container to the clouds
  // and markers. A constructor cannot return a result, so a test has to look at this flag before
  // it relies on the types.
  myReadyFlag = Load();
}

// Returns false at the first step that does not work and leaves what was made so far in place for
// the destructor. The order matters: the type text is extended first, then the working folder and
// directory are set up, then global values, unit types, clouds, markers and states follow, each
// using results of the steps before.
bool ZAR_ServerHarness::Load()
{
  sycotest::CopyTypes(myDir.Path());
  // The fixture types also say whether a killed unit is only disabled.
  {
    // The copied type file is changed in memory and written back once, at the end of this block.
    // Each edit looks for an exact piece of text and gives up if it is not there, so a change of
    // spacing, member order or defaults in the fixture types shows up as a harness that is not
    // ready.
    const std::string locPath = myDir.File("types/unittypes.velmtype");
    std::string locText = sycotest::ReadFile(locPath);
    const std::string locAnchor = "\tNUMBER myScore 0\n";
    const size_t locAt = locText.find(locAnchor);
    if (locAt == std::string::npos)
      return false;
    locText.insert(locAt + locAnchor.size(), "\tNUMBER myDisableWhenKilledFlag 0\n");
    // The car mover needs its turning and speed rates.
    const std::string locCar = "CLASS VehicleMover\n{\n";
    const size_t locCarAt = locText.find(locCar);
    if (locCarAt == std::string::npos)
      return false;
    // Inserting right after the opening brace puts the new members ahead of those the class
    // already has. The values serve as defaults, so a type such as "tank" gets them from an empty
    // VehicleMover record.
    locText.insert(locCarAt + locCar.size(), "\tNUMBER myTurningSpeedAcceleration 4\n\tDECIMAL myMaxTurningSpeed 1.5\n"
                                             "\tNUMBER mySpeedAcceleration 5\n\tNUMBER mySpeedDeceleration 8\n");
    // The script mover names its script class and may have a speed.
    const std::string locScript = "CLASS PythonMover\n{\n";
    const size_t locScriptAt = locText.find(locScript);
    if (locScriptAt == std::string::npos)
      return false;
    // mySpeed defaults to 0 and the two script names are empty, so "driver" and "flyer" need only
    // a path type. The "scripted" type fills in all of them.
    locText.insert(locScriptAt + locScript.size(), "\tDECIMAL mySpeed 0\n\tTEXT myPythonServerModule\n"
                                                   "\tTEXT myPythonServerClass\n");
    // The straight shooter record of the fixture types becomes a weapon
    // record the shooter groups build their weapons from.
    const std::string locShooter = "CLASS StraightShooter\n{\n";
    const size_t locShooterAt = locText.find(locShooter);
    if (locShooterAt == std::string::npos)
      return false;
    // The target flags all default to 0, so a weapon can aim at nothing until its record says so.
    // That is why each Gun call passes at least one of them.
    locText.insert(locShooterAt + locShooter.size(),
                   "\tDECIMAL myRotationSpeed 10\n\tNUMBER myCanTargetAirFlag 0\n\tNUMBER myCanTargetGroundFlag 0\n"
                   "\tNUMBER myCanTargetInfantryFlag 0\n\tNUMBER myCanTargetHeavyArmorFlag 0\n"
                   "\tNUMBER myCanMoveAndFireFlag 0\n\tNUMBER myIsSpecialAbilityFlag 0\n"
                   "\tHarnessAmmoList myAmmoTypes\n");
    // And the special weapons' ability.
    const std::string locAbilities = "SCRIPTCLASS AbilityList\n{\n";
    const size_t locAbilitiesAt = locText.find(locAbilities);
    if (locAbilitiesAt == std::string::npos)
      return false;
    // The entry in the list goes in before the classes, because the list lies behind
    // locAbilitiesAt: inserting at the later position first keeps locAbilitiesAt valid for the
    // next insert. The other way round, the position would point into the new class text.
    locText.insert(locAbilitiesAt + locAbilities.size(), "\tShooterAbility\n");
    // VisualRep and ShooterAbility are put directly in front of the ability list, so both are
    // declared before the list names the ability, and VisualRep before the ability that has it as
    // a member.
    locText.insert(locAbilitiesAt, "CLASS VisualRep\n{\n\tTEXT myType DEFENSIVE\n}\n"
                                   "CLASS ShooterAbility\n{\n\tDECIMAL myRechargeTime 10\n"
                                   "\tDECIMAL myInitRechargeTime 0\n\tDECIMAL myRange 0\n"
                                   "\tNUMBER myCanTargetAreaFlag 0\n\tNUMBER myCanTargetUnitFlag 0\n"
                                   "\tNUMBER myCanTargetInfantryUnitFlag 0\n\tNUMBER myCanTargetArmorUnitFlag 0\n"
                                   "\tNUMBER myCanTargetCopterUnitFlag 0\n\tNUMBER myCanTargetHeavyArmorFlag 0\n"
                                   "\tNUMBER myCanTargetBuildingFlag 0\n\tVisualRep myVisualRep\n"
                                   "\tTEXT myShooterName\n\tNUMBER myForceShooterReload 0\n}\n");
    // locShooterAt was found before the ability inserts. It still points at the weapon class
    // because the ability list comes later in the text, so the inserts there did not shift it. The
    // ammunition classes must stand ahead of the weapon class, whose new myAmmoTypes member names
    // the last of them.
    locText.insert(locShooterAt, "CLASS PP_DirectDamage\n{\n\tNUMBER myDamage 10\n}\n"
                                 "SCRIPTCLASS HarnessDamageList\n{\n\tPP_DirectDamage\n}\n"
                                 "CLASS HarnessAmmo\n{\n\tDECIMAL myMinRange 10\n\tDECIMAL myMaxRange 100\n"
                                 "\tDECIMAL myFireRate 0.5\n\tNUMBER myMagazineCapacity 3\n\tDECIMAL myReloadTime 4\n"
                                 "\tDECIMAL myProjectileSpeed 100\n\tHarnessDamageList myParasites\n}\n"
                                 "SCRIPTCLASS HarnessAmmoList\n{\n\tHarnessAmmo\n}\n");
    // And the squad records of squad leaders.
    const std::string locList = "SCRIPTCLASS ParasiteList\n{\n";
    const size_t locListAt = locText.find(locList);
    if (locListAt == std::string::npos)
      return false;
    // As with the abilities, the names go into the list first and the classes in front of it
    // afterwards, so that locListAt can serve for both. A component that is only declared, but not
    // named here, could not be used inside a type's myParasites block.
    locText.insert(locListAt + locList.size(), "\tSquad\n\tContainable\n\tZoneCapturer\n\tSeer\n\tMultipleShooter\n"
                                                   "\tResident\n\tTankMover\n\tAmphibiousTankMover\n\tWalkerMover\n"
                                                   "\tHoverMover\n\tDirectFireMode_Parasite\n");
    // Order inside this text counts as well: GunList stands before MultipleShooter and
    // AccuracyModel before DirectFireMode_Parasite, since the later class has members of the
    // earlier one. "marksman" shows the defaults at work: it sets only a cooldown rate of 0 and
    // keeps the maximum penalty of 15.
    locText.insert(locListAt, "CLASS Squad\n{\n\tTextList mySquadMembers\n\tTextList mySpecialists\n}\n"
                              "CLASS Containable\n{\n\tNUMBER myContainableType 0\n}\n"
                              "CLASS ZoneCapturer\n{\n\tNUMBER myValue 0\n}\n"
                              "CLASS Seer\n{\n\tDECIMAL myViewRange 0\n\tDECIMAL myEyeHeight 0\n"
                              "\tDECIMAL myPerceptionRange 0\n\tNUMBER myDetectSmoke 0\n\tDECIMAL myAngleLimit 360\n}\n"
                              "CLASS Resident\n{\n\tNUMBER myValue 0\n}\n"
                              "CLASS TankMover\n{\n\tNUMBER mySpeed 8\n\tNUMBER myTurningSpeedAcceleration 2\n"
                              "\tNUMBER myMaxTurningSpeed 1\n\tNUMBER mySpeedAcceleration 4\n"
                              "\tNUMBER mySpeedDeceleration 6\n}\n"
                              "CLASS AmphibiousTankMover\n{\n\tNUMBER mySpeed 6\n"
                              "\tNUMBER myTurningSpeedAcceleration 2\n"
                              "\tNUMBER myMaxTurningSpeed 1\n\tNUMBER mySpeedAcceleration 4\n"
                              "\tNUMBER mySpeedDeceleration 6\n}\n"
                              "CLASS WalkerMover\n{\n\tNUMBER mySpeed 3\n}\n"
                              "CLASS HoverMover\n{\n\tNUMBER mySpeed 12\n}\n"
                              "SCRIPTCLASS GunList\n{\n\tStraightShooter\n}\n"
                              "CLASS MultipleShooter\n{\n\tGunList myPrimaryShooter\n\tGunList mySecondaryShooter\n\tGunList mySpecialAbilityShooter\n}\n"
                              "CLASS AccuracyModel\n{\n\tDECIMAL myMaxPenalty 15\n\tDECIMAL myMinPenalty 0\n"
                              "\tDECIMAL myPenaltyRate 5\n\tDECIMAL myPenaltyCooldownRate 10\n}\n"
                              "CLASS DirectFireMode_Parasite\n{\n\tAccuracyModel myAccuracyModel\n}\n");
    // The match objects' component records.
    const std::pair<const char*, const char*> locRecords[] = {
      {"CLASS Blower\n{\n\tNUMBER myValue 0\n}\n",
       "CLASS Blower\n{\n\tDECIMAL myDamage 0\n\tDECIMAL myBlastRadius 0\n}\n"},
      {"CLASS CPC_Containable\n{\n\tNUMBER myValue 0\n}\n",
       "CLASS CPC_Containable\n{\n\tNUMBER myCPC_ContainableType 0\n\tTEXT myPrefferedCPC_SlotType\n}\n"},
      {"CLASS Repairer\n{\n\tNUMBER myRate 1\n}\n",
       "CLASS Repairer\n{\n\tDECIMAL myRepairRadius 0\n\tNUMBER myTimeIntervalInSeconds 0\n"
       "\tNUMBER myRepairedDamagePerTimeInterval 0\n\tNUMBER myCanRepairInfantryFlag 1\n"
       "\tNUMBER myCanRepairVehicleFlag 1\n\tNUMBER myCanRepairAirFlag 1\n\tNUMBER myRepairWhileMovingFlag 0\n"
       "\tNUMBER myAutoAcquireTargetFlag 0\n\tDECIMAL myScriptedDistance 2\n}\n"},
      {"CLASS BridgeLayer\n{\n\tNUMBER myValue 0\n}\n",
       "CLASS BridgeLayer\n{\n\tDECIMAL myDelay 0\n\tTEXT myBridgePath\n\tTEXT myBridgeGetYObject\n}\n"},
      {"CLASS Container\n{\n\tNUMBER mySlots 4\n}\n",
       "CLASS Container\n{\n\tNUMBER mySlots 4\n\tNUMBER myCapacity 0\n\tNUMBER myClaimableFlag 0\n"
       "\tNUMBER myContainerType 0\n\tNUMBER myHidePassengersFlag 0\n\tTEXT mySlotFile\n"
       "\tTEXT mySplinePathFile\n\tDECIMAL mySplineMaxTime 0\n\tDECIMAL myWaitTime 0\n"
       "\tDECIMAL myFollowDistance 0\n\tDECIMAL myStopDistance 0\n\tDECIMAL myForceLoadDistance 0\n}\n"},
    };
    // These records are replaced as a whole, not extended, so that members such as the repairer's
    // myRate disappear; the container keeps its mySlots and gains the rest. The searched text
    // includes the closing brace, so the class must match to the last member.
    for (const auto& locRecord : locRecords)
    {
      const size_t locRecordAt = locText.find(locRecord.first);
      if (locRecordAt == std::string::npos)
        return false;
      locText.replace(locRecordAt, strlen(locRecord.first), locRecord.second);
    }
    // The list has to be searched again, since the classes put in front of it and the replaced
    // records have moved it. The result needs no check: the same text was found above and none of
    // the edits since then touched its first two lines.
    const size_t locParasitesAt = locText.find(locList);
    locText.insert(locParasitesAt + locList.size(),
                   "\tBlowerTrigger\n\tRegenerator\n\tSelfDestruct\n\tStealth\n\tNonShooter\n\tDeath\n"
                   "\tLandable\n\tControlPointContainer\n");
    // The classes are ordered by use: the blast and spawner records before Death, and Seat before
    // ControlPointContainer. Death also uses PP_Cloud, and Seat uses SeatVector. Both are added
    // further down in front of the ability list, which must therefore stand ahead of the parasite
    // list.
    locText.insert(locParasitesAt,
                   "CLASS BlowerTrigger\n{\n\tDECIMAL myTrigRadius 0\n}\n"
                   "CLASS Regenerator\n{\n\tNUMBER myTimeIntervalInSeconds 0\n"
                   "\tNUMBER myHealedDamagePerTimeInterval 0\n}\n"
                   "CLASS SelfDestruct\n{\n\tDECIMAL myTimeToLive 0\n}\n"
                   "CLASS Stealth\n{\n\tDECIMAL myRange 0\n\tDECIMAL myForestIncrease 0\n"
                   "\tDECIMAL myBuildingIncrease 0\n\tDECIMAL myFireingDecrease 0\n"
                   "\tDECIMAL myFireingDecreaseFallOffTime 0\n}\n"
                   "CLASS NonShooter\n{\n\tNUMBER myValue 0\n}\n"
                   "CLASS Landable\n{\n\tNUMBER myValue 0\n}\n"
                   "CLASS PP_BlastDamage\n{\n\tDECIMAL myDamage 0\n\tDECIMAL myBlastRadius 0\n}\n"

                   "CLASS PP_UnitSpawner\n{\n\tTEXT myUnitType\n}\n"

                   "CLASS Seat\n{\n\tSeatVector myPos\n\tTEXT myType\n}\n"
                   "CLASS ControlPointContainer\n{\n\tSeat mySlot1\n\tSeat mySlot2\n\tSeat mySlot3\n"
                   "\tSeat mySlot4\n\tSeat mySlot5\n\tSeat mySlot6\n\tSeat mySlot7\n\tSeat mySlot8\n"
                   "\tNUMBER myCPC_ContainerType 0\n\tNUMBER myIsMoveableFlag 0\n}\n"
                   "CLASS Death\n{\n\tPP_BlastDamage myBlast\n\tPP_Cloud mySmoke\n\tPP_UnitSpawner mySpawn\n}\n");
    // Clouds, vectors and the special abilities, ahead of the ability list.
    const std::string locMoreAbilities = "SCRIPTCLASS AbilityList\n{\n";
    // This is the same text as locAbilities, searched anew because the ammunition classes inserted
    // in front of it have moved it.
    const size_t locMoreAbilitiesAt = locText.find(locMoreAbilities);
    if (locMoreAbilitiesAt == std::string::npos)
      return false;
    locText.insert(locMoreAbilitiesAt + locMoreAbilities.size(), "\tCloudAbility\n\tHealingAbility\n\tModeAbility\n");
    // Shared by the three classes below and the support ability. Its recharge time defaults to 0,
    // unlike the 10 of ShooterAbility, so "charge", which names none, gets 0.
    const std::string locAbility = "\tVisualRep myVisualRep\n\tDECIMAL myRechargeTime 0\n\tDECIMAL myInitRechargeTime 0\n"
                                   "\tDECIMAL myRange 0\n\tNUMBER myCanTargetAreaFlag 0\n\tNUMBER myCanTargetUnitFlag 0\n"
                                   "\tNUMBER myCanTargetInfantryUnitFlag 0\n\tNUMBER myCanTargetArmorUnitFlag 0\n"
                                   "\tNUMBER myCanTargetCopterUnitFlag 0\n\tNUMBER myCanTargetHeavyArmorFlag 0\n"
                                   "\tNUMBER myCanTargetBuildingFlag 0\n";
    // Inserting at the list's start places this behind the VisualRep class added earlier, which
    // the shared members need. PP_Cloud and SeatVector come first, since CloudAbility has members
    // of both.
    locText.insert(locMoreAbilitiesAt,
                   "CLASS PP_Cloud\n{\n\tDECIMAL myTimeToLive 1\n\tNUMBER myBlockLOSFlag 0\n"
                   "\tNUMBER myHealthChange 0\n\tDECIMAL myHealthChangeInterval 1\n\tDECIMAL myRadius 1\n"
                   "\tDECIMAL myInitialLogicDelay 0\n\tTEXT myModelFile\n}\n"
                   "CLASS SeatVector\n{\n\tDECIMAL myX 0\n\tDECIMAL myY 0\n\tDECIMAL myZ 0\n}\n"
                   "CLASS CloudAbility\n{\n" + locAbility +
                   "\tPP_Cloud myCloud\n\tTEXT myKRB\n\tDECIMAL myKrbTimeToLive 0\n\tSeatVector myKRBOffset\n"
                   "\tSeatVector myCloudOffset\n\tNUMBER myNumberSpawns 1\n\tDECIMAL myTimeBetweenSpawns 0\n}\n"
                   "CLASS HealingAbility\n{\n" + locAbility +
                   "\tNUMBER myMoveIntoRangeFlag 0\n\tDECIMAL myHealingRange 0\n\tNUMBER myHealingValue 0\n}\n"
                   "CLASS ModeAbility\n{\n" + locAbility + "\tTEXT myStateName\n}\n");
    // The support ability of the types, made again after the visual
    // record with the shared members and its own.
    const std::string locSupport = "CLASS SupportAbility\n{\n\tDeployable myDeployable\n}\n";
    const size_t locSupportAt = locText.find(locSupport);
    if (locSupportAt == std::string::npos)
      return false;
    // The class is taken out and put back directly before the ability list, because it now has a
    // VisualRep member and that class is declared only there. The list is searched again for the
    // insert, as removing text in front of it moves it.
    locText.erase(locSupportAt, locSupport.size());
    locText.insert(locText.find(locMoreAbilities),
                   "CLASS SupportAbility\n{\n" + locAbility +
                     "\tTEXT mySupportName\n\tNUMBER mySupportLevel 0\n\tDECIMAL myAgentDirectDamage 0\n"
                     "\tNUMBER myIsDeployableFlag 0\n\tNUMBER myIsDeployMovementNeededFlag 0\n"
                     "\tDeployable myDeployable\n}\n");
    // Has to happen before the first compile below, since the global values and the unit types
    // both include this file. When an earlier edit gave up, the copied file stays as it was.
    sycotest::WriteFile(locPath, locText);
  }
  {
    // Two doors: fewer than a transport of four needs.
    std::string locSlots = "LoadScene van\r\n";
    // Each door gets six keys, of which only the first is not zero: 3 * (0 + 1) = 3 for the first
    // door and 3 * (1 + 1) = 6 for the second. That puts the two doors at different places.
    for (int d = 0; d < 2; ++d)
    {
      locSlots += "AddNullObject Door\r\n";
      for (int k = 0; k < 6; ++k)
        locSlots += "Key " + std::to_string(k == 0 ? 3 * (d + 1) : 0) + " 0 0\r\n";
    }
    sycotest::WriteFile(myDir.File("twodoors.txt"), locSlots);
  }
  {
    // The exit spline of the drop copter: 10 units straight down in 4 s.
    std::string locMotion = "LWMO\r\n3\r\n\r\nNumChannels 3\r\n";
    // Each channel has two keys, written as value and then time. Channel 1 goes from 10 at time 0
    // to 0 at time 4, while channels 0 and 2 stay at 0, so the motion is purely vertical. The end
    // time has to agree with the mySplineMaxTime of 4 in the "dropcopter" type.
    for (int c = 0; c < 3; ++c)
      locMotion += "Channel " + std::to_string(c) + "\r\n{ Envelope\r\n  2\r\n  Key " +
                   std::string(c == 1 ? "10" : "0") + " 0 3 0 0 0 0 0\r\n  Key 0 4 3 0 0 0 0 0\r\n"
                   "  Behaviors 1 1\r\n}\r\n";
    sycotest::WriteFile(myDir.File("drop.mot"), locMotion);
  }
  // BuildNavigation later creates "maps/harness" under myDir but builds and loads it by the
  // relative path, which works only while this object holds the working folder. It is therefore
  // the last thing the destructor deletes.
  myFolder = new sycotest::WorkingFolder(myDir.Path());
  // The path is kept because it is used twice: for the directory here, and as the bridge path of
  // the "bridger" type, which needs a readable file without a body in it.
  const std::string locGameData = sycotest::MakeGameData(myDir.Path(), "");
  if (locGameData.empty() || !SYCO_Directory::Create(locGameData.c_str()))
    return false;
  const std::string locValues =
    sycotest::CompileText(myDir.Path(), "globals",
                          "INCLUDE types/unittypes.velmtype\nGlobalUnitValuesRecord GlobalUnitValues\n{\n}\n");
  // The global values come before the unit types, whose set is constructed with this pointer. The
  // destructor deletes them in the opposite order.
  myValues = ZAVO_GlobalUnitValues::Create(locValues.c_str());
  if (!myValues)
    return false;
  // A bridge: a deck segment that cuts (2 by 6 half extents at (0, 4)), a
  // side segment that does not (1 by 0.5 at (3, -1)), and the deck's box
  // for collisions.
  sycotest::WriteFile(myDir.File("bridgephysics.velmtype"),
                      "CLASS Vector3\n{\n\tDECIMAL myX 0\n\tDECIMAL myY 0\n\tDECIMAL myZ 0\n}\n"
                      "CLASS Element\n{\n\tNUMBER myType 0\n\tVector3 myRotHPB\n\tVector3 myPos\n"
                      "\tVector3 myExtents\n\tNUMBER myPathingHullFlag 0\n\tNUMBER myIsCutting 0\n"
                      "\tNUMBER myUseForCollisions 0\n}\n"
                      "SCRIPTCLASS ElementList\n{\n\tElement\n}\n"
                      "CLASS Body\n{\n\tTEXT myName\n\tNUMBER myHasPathing 0\n\tNUMBER myIsDynamic 0\n"
                      "\tVector3 myRootPosition\n\tElementList myElements\n}\n"
                      "SCRIPTCLASS BodyList\n{\n\tBody\n}\n");
  // Writes one segment of the bridge. Position and extent lines must be five tabs deep, the flags
  // four. A component that is not given stays at the class default of 0, so a position of only myZ
  // 4 means (0, 0, 4).
  const auto locElement = [](const char* aPos, const char* anExtents, const char* someFlags) {
    return std::string("\t\t\tElement\n\t\t\t{\n\t\t\t\tmyPos\n\t\t\t\t{\n") + aPos +
           "\t\t\t\t}\n\t\t\t\tmyExtents\n\t\t\t\t{\n" + anExtents + "\t\t\t\t}\n" + someFlags +
           "\t\t\t}\n";
  };
  // With half extents, the cutting deck covers x from -2 to 2 and z from 4 - 6 = -2 to 4 + 6 = 10.
  // The side segment covers x from 2 to 4 and z from -1.5 to -0.5 and has the hull flag without
  // the cutting flag. The collision box has the deck's outline and reaches from y 0 to 1, so its
  // top is at 1.
  const std::string locSpan = sycotest::CompileText(
    myDir.Path(), "span",
    "INCLUDE bridgephysics.velmtype\nBodyList myRigidBodies\n{\n\tBody\n\t{\n\t\tmyName \"span\"\n"
    "\t\tmyHasPathing 1\n\t\tmyElements\n\t\t{\n" +
      locElement("\t\t\t\t\tmyZ 4\n", "\t\t\t\t\tmyX 2\n\t\t\t\t\tmyY 1\n\t\t\t\t\tmyZ 6\n",
                 "\t\t\t\tmyPathingHullFlag 1\n\t\t\t\tmyIsCutting 1\n") +
      locElement("\t\t\t\t\tmyX 3\n\t\t\t\t\tmyZ -1\n",
                 "\t\t\t\t\tmyX 1\n\t\t\t\t\tmyY 1\n\t\t\t\t\tmyZ 0.5\n", "\t\t\t\tmyPathingHullFlag 1\n") +
      locElement("\t\t\t\t\tmyY 0.5\n\t\t\t\t\tmyZ 4\n",
                 "\t\t\t\t\tmyX 2\n\t\t\t\t\tmyY 0.5\n\t\t\t\t\tmyZ 6\n", "\t\t\t\tmyUseForCollisions 1\n") +
      "\t\t}\n\t}\n}\n");
  if (locSpan.empty())
    return false;
  // Some types hold a wrong name on purpose, and those names must stay unresolvable: "nosuchtype"
  // in the captain's squad, "nosuchweapon" in the "dud" ability, and the files nosuchbridge.zek
  // and nosuch.mot. The good partners stand beside them, such as "leader", "toss", "spanner" and
  // "dropcopter". Types that refer to others, like "smoker" with its "crate", do so by name, so
  // renaming a type means changing these references too.
  const std::string locText =
    "INCLUDE types/unittypes.velmtype\nUnitTypeList UnitTypes\n{\n" +
    TypeText("tank", "\t\tmyType HEAVYARMOR\n\t\tmyUnitCategory TANKS\n\t\tmyHealth 100\n\t\tmyRadius 2\n",
         "\t\t\tVehicleMover move\n\t\t\t{\n\t\t\t}\n") +
    TypeText("mortar", "\t\tmyType GROUND\n\t\tmyCombinedType ARTILLERY\n\t\tmyHealth 60\n\t\tmyRadius 2\n", "") +
    TypeText("crate", "\t\tmyType GROUND\n\t\tmyHealth 50\n\t\tmyRadius 1\n", "") +
    TypeText("wreck", "\t\tmyType GROUND\n\t\tmyHealth 80\n\t\tmyRadius 1\n\t\tmyDisableWhenKilledFlag 1\n", "") +
    TypeText("bunker", "\t\tmyType GROUND\n\t\tmyHealth 80\n\t\tmyRadius 1\n",
             "\t\t\tImmuneVsDamage immune\n\t\t\t{\n\t\t\t}\n") +
    TypeText("rifleman", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n\t\tmyRadius 0.5\n",
             "\t\t\tInfantryMover move\n\t\t\t{\n\t\t\t}\n") +
    TypeText("leader", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n\t\tmyRadius 0.5\n",
             Squad("\t\t\t\t\tTEXT a rifleman\n\t\t\t\t\tTEXT c rifleman\n")) +
    TypeText("captain", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n\t\tmyRadius 0.5\n",
             Squad("\t\t\t\t\tTEXT a rifleman\n\t\t\t\t\tTEXT b nosuchtype\n")) +
    TypeText("ghost", "\t\tmyType GROUND\n\t\tmyHealth 50\n\t\tmyRadius 1\n\t\tmyDefaultState NoSuchState\n", "") +
    TypeText("carrier", "\t\tmyType GROUND\n\t\tmyHealth 60\n\t\tmyRadius 2\n\t\tmyDisableWhenKilledFlag 1\n",
             "\t\t\tVehicleMover move\n\t\t\t{\n\t\t\t}\n\t\t\tContainer hold\n\t\t\t{\n\t\t\t}\n"
             "\t\t\tContainable c\n\t\t\t{\n\t\t\t\tmyContainableType 2\n\t\t\t}\n"
             "\t\t\tZoneCapturer z\n\t\t\t{\n\t\t\t}\n\t\t\tSeer eyes\n\t\t\t{\n\t\t\t}\n"
             "\t\t\tArmor a\n\t\t\t{\n\t\t\t\tmyFrontArmor 30\n\t\t\t\tmySideArmor 20\n"
             "\t\t\t\tmyBackArmor 10\n\t\t\t\tmyTopBottomArmor 5\n\t\t\t}\n") +
    TypeText("twin", "\t\tmyType GROUND\n\t\tmyHealth 60\n\t\tmyRadius 2\n",
             "\t\t\tVehicleMover move\n\t\t\t{\n\t\t\t}\n\t\t\tInfantryMover legs\n\t\t\t{\n\t\t\t}\n") +
    TypeText("gunner", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n\t\tmyRadius 0.5\n",
             "\t\t\tInfantryMover move\n\t\t\t{\n\t\t\t}\n\t\t\tMultipleShooter guns\n\t\t\t{\n"
             "\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n" +
             Gun("rifle", "\t\t\t\t\t\tmyCanTargetInfantryFlag 1\n") +
             Gun("rocket", "\t\t\t\t\t\tmyCanTargetHeavyArmorFlag 1\n") +
             "\t\t\t\t}\n\t\t\t}\n") +
    TypeText("raider", "\t\tmyType GROUND\n\t\tmyHealth 60\n\t\tmyRadius 2\n",
             "\t\t\tVehicleMover move\n\t\t\t{\n\t\t\t}\n\t\t\tMultipleShooter guns\n\t\t\t{\n"
             "\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n" +
             Gun("mg", "\t\t\t\t\t\tmyCanTargetGroundFlag 1\n\t\t\t\t\t\tmyCanMoveAndFireFlag 1\n") +
             "\t\t\t\t}\n\t\t\t}\n") +
    TypeText("grenadier", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n\t\tmyRadius 0.5\n",
             "\t\t\tInfantryMover move\n\t\t\t{\n\t\t\t}\n\t\t\tMultipleShooter guns\n\t\t\t{\n"
             "\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n" +
             Gun("rifle", "\t\t\t\t\t\tmyCanTargetInfantryFlag 1\n") +
             "\t\t\t\t}\n\t\t\t\tmySpecialAbilityShooter\n\t\t\t\t{\n" +
             Gun("grenade", "\t\t\t\t\t\tmyCanTargetInfantryFlag 1\n\t\t\t\t\t\tmyIsSpecialAbilityFlag 1\n",
                 "\t\t\t\t\t\t\t\tmyMagazineCapacity 2\n\t\t\t\t\t\t\t\tmyFireRate 0.2\n") +
             "\t\t\t\t}\n\t\t\t}\n\t\t\tSpecialAbility special\n\t\t\t{\n\t\t\t\tmySpecialAbilities\n"
             "\t\t\t\t{\n\t\t\t\t\tShooterAbility toss\n\t\t\t\t\t{\n"
             "\t\t\t\t\t\tmyShooterName grenade\n\t\t\t\t\t\tmyRechargeTime 30\n"
             "\t\t\t\t\t\tmyCanTargetUnitFlag 1\n\t\t\t\t\t\tmyCanTargetInfantryUnitFlag 1\n"
             "\t\t\t\t\t\tmyCanTargetAreaFlag 1\n\t\t\t\t\t\tmyRange 80\n"
             "\t\t\t\t\t\tmyVisualRep\n\t\t\t\t\t\t{\n\t\t\t\t\t\t\tmyType OFFENSIVE\n"
             "\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t\tShooterAbility dud\n\t\t\t\t\t{\n"
             "\t\t\t\t\t\tmyShooterName nosuchweapon\n\t\t\t\t\t\tmyCanTargetAreaFlag 1\n"
             "\t\t\t\t\t\tmyVisualRep\n\t\t\t\t\t\t{\n\t\t\t\t\t\t}\n"
             "\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n") +
    // Supports: one called in at once, one that walks to its site and
    // places a beacon first, and a vehicle that may not walk to buildings.
    TypeText("caller", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n\t\tmyRadius 0.5\n",
             "\t\t\tInfantryMover move\n\t\t\t{\n\t\t\t}\n\t\t\tSpecialAbility special\n\t\t\t{\n"
             "\t\t\t\tmySpecialAbilities\n\t\t\t\t{\n\t\t\t\t\tSupportAbility callin\n\t\t\t\t\t{\n"
             "\t\t\t\t\t\tmySupportName strike\n\t\t\t\t\t\tmyRechargeTime 20\n"
             "\t\t\t\t\t\tmyCanTargetAreaFlag 1\n\t\t\t\t\t\tmyRange 100\n"
             "\t\t\t\t\t\tmyVisualRep\n\t\t\t\t\t\t{\n\t\t\t\t\t\t}\n\t\t\t\t\t}\n"
             "\t\t\t\t\tSupportAbility beacon\n\t\t\t\t\t{\n"
             "\t\t\t\t\t\tmySupportName strike\n\t\t\t\t\t\tmyRechargeTime 30\n"
             "\t\t\t\t\t\tmyCanTargetAreaFlag 1\n\t\t\t\t\t\tmyIsDeployableFlag 1\n"
             "\t\t\t\t\t\tmyIsDeployMovementNeededFlag 1\n"
             "\t\t\t\t\t\tmyDeployable\n\t\t\t\t\t\t{\n\t\t\t\t\t\t\tmyHealth 40\n"
             "\t\t\t\t\t\t\tmyRadius 1\n\t\t\t\t\t\t}\n"
             "\t\t\t\t\t\tmyVisualRep\n\t\t\t\t\t\t{\n\t\t\t\t\t\t}\n\t\t\t\t\t}\n"
             "\t\t\t\t}\n\t\t\t}\n") +
    TypeText("demolisher", "\t\tmyType GROUND\n\t\tmyHealth 80\n\t\tmyRadius 2\n",
             "\t\t\tVehicleMover move\n\t\t\t{\n\t\t\t}\n\t\t\tSpecialAbility special\n\t\t\t{\n"
             "\t\t\t\tmySpecialAbilities\n\t\t\t\t{\n\t\t\t\t\tSupportAbility charge\n\t\t\t\t\t{\n"
             "\t\t\t\t\t\tmySupportName strike\n\t\t\t\t\t\tmyCanTargetBuildingFlag 1\n"
             "\t\t\t\t\t\tmyIsDeployableFlag 1\n\t\t\t\t\t\tmyIsDeployMovementNeededFlag 1\n"
             "\t\t\t\t\t\tmyVisualRep\n\t\t\t\t\t\t{\n\t\t\t\t\t\t}\n\t\t\t\t\t}\n"
             "\t\t\t\t}\n\t\t\t}\n") +
    TypeText("dweller", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n\t\tmyRadius 0.5\n",
             "\t\t\tInfantryMover move\n\t\t\t{\n\t\t\t}\n\t\t\tResident home\n\t\t\t{\n\t\t\t}\n") +
    TypeText("squatter", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n\t\tmyRadius 0.5\n",
             "\t\t\tResident home\n\t\t\t{\n\t\t\t}\n\t\t\tResident away\n\t\t\t{\n\t\t\t}\n") +
    TypeText("sniper", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n\t\tmyRadius 0.5\n",
             "\t\t\tDirectFireMode_Parasite aim\n\t\t\t{\n\t\t\t\tmyAccuracyModel\n\t\t\t\t{\n"
             "\t\t\t\t\tmyMaxPenalty 12\n\t\t\t\t\tmyMinPenalty 2\n\t\t\t\t\tmyPenaltyCooldownRate 4\n"
             "\t\t\t\t}\n\t\t\t}\n") +
    TypeText("marksman", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n\t\tmyRadius 0.5\n",
             "\t\t\tDirectFireMode_Parasite aim\n\t\t\t{\n\t\t\t\tmyAccuracyModel\n\t\t\t\t{\n"
             "\t\t\t\t\tmyPenaltyCooldownRate 0\n\t\t\t\t}\n\t\t\t}\n") +
    MoverType("heavy", Mover("TankMover", "move")) + MoverType("amphtank", Mover("AmphibiousTankMover", "move")) +
    MoverType("walker", Mover("WalkerMover", "move")) +
    TypeText("mine", "\t\tmyType GROUND\n\t\tmyHealth 10\n\t\tmyRadius 0.5\n",
             "\t\t\tBlower b\n\t\t\t{\n\t\t\t\tmyDamage 40\n\t\t\t\tmyBlastRadius 12\n\t\t\t}\n") +
    TypeText("sweeper", "\t\tmyType GROUND\n\t\tmyHealth 60\n\t\tmyRadius 2\n",
             "\t\t\tBlowerTrigger t\n\t\t\t{\n\t\t\t\tmyTrigRadius 10\n\t\t\t}\n") +
    TypeText("medic", "\t\tmyType GROUND\n\t\tmyHealth 100\n\t\tmyRadius 1\n",
             "\t\t\tRegenerator r\n\t\t\t{\n\t\t\t\tmyTimeIntervalInSeconds 2\n"
             "\t\t\t\tmyHealedDamagePerTimeInterval 15\n\t\t\t}\n") +
    TypeText("timebomb", "\t\tmyType GROUND\n\t\tmyHealth 10\n\t\tmyRadius 1\n",
             "\t\t\tSelfDestruct s\n\t\t\t{\n\t\t\t\tmyTimeToLive 3\n\t\t\t}\n"
             "\t\t\tLandable l\n\t\t\t{\n\t\t\t}\n\t\t\tNonShooter n\n\t\t\t{\n\t\t\t}\n"
             "\t\t\tStealth h\n\t\t\t{\n\t\t\t\tmyFireingDecreaseFallOffTime 4\n\t\t\t}\n") +
    TypeText("spotter", "\t\tmyType GROUND\n\t\tmyHealth 50\n\t\tmyRadius 1\n",
             "\t\t\tSeer s\n\t\t\t{\n\t\t\t\tmyViewRange 100\n\t\t\t\tmyDetectSmoke 1\n"
             "\t\t\t\tmyAngleLimit 120\n\t\t\t}\n") +
    TypeText("smoker", "\t\tmyType GROUND\n\t\tmyHealth 20\n\t\tmyRadius 1\n",
             "\t\t\tDeath d\n\t\t\t{\n\t\t\t\tmyBlast\n\t\t\t\t{\n\t\t\t\t\tmyDamage 5\n"
             "\t\t\t\t\tmyBlastRadius 8\n\t\t\t\t}\n\t\t\t\tmySmoke\n\t\t\t\t{\n"
             "\t\t\t\t\tmyTimeToLive 30\n\t\t\t\t\tmyRadius 6\n\t\t\t\t\tmyBlockLOSFlag 1\n"
             "\t\t\t\t\tmyInitialLogicDelay 2\n\t\t\t\t}\n\t\t\t\tmySpawn\n\t\t\t\t{\n"
             "\t\t\t\t\tmyUnitType crate\n\t\t\t\t}\n\t\t\t}\n") +
    TypeText("truck", "\t\tmyType GROUND\n\t\tmyHealth 80\n\t\tmyRadius 2\n",
             "\t\t\tVehicleMover move\n\t\t\t{\n\t\t\t}\n" + Hold("")) +
    TypeText("doorvan", "\t\tmyType GROUND\n\t\tmyHealth 80\n\t\tmyRadius 2\n",
             "\t\t\tVehicleMover move\n\t\t\t{\n\t\t\t}\n" +
               Hold("\t\t\t\tmySlotFile " + myDir.File("twodoors.txt") + "\n")) +
    // A bridge path without a pathing body (the game data itself): an empty
    // bridge; and one that cannot be read.
    TypeText("bridger", "\t\tmyType GROUND\n\t\tmyHealth 80\n\t\tmyRadius 2\n",
             "\t\t\tVehicleMover move\n\t\t\t{\n\t\t\t}\n\t\t\tBridgeLayer span\n\t\t\t{\n"
             "\t\t\t\tmyDelay 3\n\t\t\t\tmyBridgePath " + locGameData + "\n"
             "\t\t\t\tmyBridgeGetYObject deck\n\t\t\t}\n") +
    TypeText("spanner", "\t\tmyType GROUND\n\t\tmyHealth 80\n\t\tmyRadius 2\n",
             "\t\t\tVehicleMover move\n\t\t\t{\n\t\t\t}\n\t\t\tBridgeLayer span\n\t\t\t{\n"
             "\t\t\t\tmyDelay 2\n\t\t\t\tmyBridgePath " + locSpan + "\n\t\t\t}\n") +
    TypeText("brokenbridger", "\t\tmyType GROUND\n\t\tmyHealth 80\n\t\tmyRadius 2\n",
             "\t\t\tVehicleMover move\n\t\t\t{\n\t\t\t}\n\t\t\tBridgeLayer span\n\t\t\t{\n"
             "\t\t\t\tmyBridgePath " + myDir.File("nosuchbridge.zek") + "\n\t\t\t}\n") +
    TypeText("dropcopter", "\t\tmyType GROUND\n\t\tmyHealth 80\n\t\tmyRadius 2\n",
             "\t\t\tVehicleMover move\n\t\t\t{\n\t\t\t}\n" +
               Hold("\t\t\t\tmySplinePathFile " + myDir.File("drop.mot") + "\n\t\t\t\tmySplineMaxTime 4\n")) +
    TypeText("lostspline", "\t\tmyType GROUND\n\t\tmyHealth 80\n\t\tmyRadius 2\n",
             "\t\t\tVehicleMover move\n\t\t\t{\n\t\t\t}\n" +
               Hold("\t\t\t\tmySplinePathFile " + myDir.File("nosuch.mot") + "\n")) +
    TypeText("trooper", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n\t\tmyRadius 0.5\n",
             "\t\t\tInfantryMover move\n\t\t\t{\n\t\t\t}\n" + Boards()) +
    TypeText("sergeant", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n\t\tmyRadius 0.5\n",
             Squad("\t\t\t\t\tTEXT a trooper\n\t\t\t\t\tTEXT b trooper\n\t\t\t\t\tTEXT c trooper\n") +
               Boards()) +
    TypeText("gunpost", "\t\tmyType GROUND\n\t\tmyHealth 80\n\t\tmyRadius 2\n", Seats(false)) +
    TypeText("mobilegun", "\t\tmyType GROUND\n\t\tmyHealth 80\n\t\tmyRadius 2\n",
             "\t\t\tVehicleMover move\n\t\t\t{\n\t\t\t}\n" + Seats(true)) +
    TypeText("crewman", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n\t\tmyRadius 0.5\n",
             "\t\t\tInfantryMover move\n\t\t\t{\n\t\t\t}\n" + Crew("gunner")) +
    TypeText("loaderman", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n\t\tmyRadius 0.5\n",
             "\t\t\tInfantryMover move\n\t\t\t{\n\t\t\t}\n" + Crew("loader")) +
    TypeText("mechanic", "\t\tmyType GROUND\n\t\tmyHealth 60\n\t\tmyRadius 1\n",
             "\t\t\tRepairer fix\n\t\t\t{\n\t\t\t\tmyRepairRadius 10\n\t\t\t\tmyTimeIntervalInSeconds 1\n"
             "\t\t\t\tmyRepairedDamagePerTimeInterval 10\n\t\t\t\tmyAutoAcquireTargetFlag 1\n"
             "\t\t\t\tmyCanRepairInfantryFlag 0\n\t\t\t}\n") +
    TypeText("smokelayer", "\t\tmyType GROUND\n\t\tmyHealth 80\n\t\tmyRadius 2\n",
             "\t\t\tSpecialAbility s\n\t\t\t{\n\t\t\t\tmySpecialAbilities\n\t\t\t\t{\n"
             "\t\t\t\t\tCloudAbility screen\n\t\t\t\t\t{\n\t\t\t\t\t\tmyVisualRep\n\t\t\t\t\t\t{\n"
             "\t\t\t\t\t\t}\n\t\t\t\t\t\tmyRechargeTime 20\n\t\t\t\t\t\tmyInitRechargeTime 5\n"
             "\t\t\t\t\t\tmyCloud\n\t\t\t\t\t\t{\n\t\t\t\t\t\t\tmyTimeToLive 15\n"
             "\t\t\t\t\t\t\tmyRadius 5\n\t\t\t\t\t\t}\n\t\t\t\t\t\tmyKRB fx/screen.krb\n"
             "\t\t\t\t\t\tmyKrbTimeToLive 6\n\t\t\t\t\t\tmyCloudOffset\n\t\t\t\t\t\t{\n"
             "\t\t\t\t\t\t\tmyZ 10\n\t\t\t\t\t\t}\n\t\t\t\t\t\tmyNumberSpawns 3\n"
             "\t\t\t\t\t\tmyTimeBetweenSpawns 2\n\t\t\t\t\t}\n"
             "\t\t\t\t\tHealingAbility mend\n\t\t\t\t\t{\n\t\t\t\t\t\tmyVisualRep\n\t\t\t\t\t\t{\n"
             "\t\t\t\t\t\t}\n\t\t\t\t\t\tmyRechargeTime 8\n\t\t\t\t\t\tmyCanTargetUnitFlag 1\n"
             "\t\t\t\t\t\tmyCanTargetInfantryUnitFlag 1\n\t\t\t\t\t\tmyHealingValue 12\n"
             "\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n") +
    MoverType("hover", Mover("HoverMover", "move")) +
    MoverType("amphibian", Mover("VehicleMover", "drive") + Mover("HoverMover", "float")) +
    MoverType("driver", Mover("PythonMover", "move", "LAND_PATH")) +
    MoverType("woodsman", Mover("PythonMover", "move", "LAND_WOOD_PATH")) +
    MoverType("swimmer", Mover("PythonMover", "move", "LAND_WATER_PATH")) +
    MoverType("flyer", Mover("PythonMover", "move", "AIR_PATH")) +
    MoverType("scripted", "\t\t\tPythonMover move\n\t\t\t{\n\t\t\t\tmyPathType VEHICLES\n\t\t\t\tmySpeed 10\n"
                          "\t\t\t\tmyPythonServerModule zavgtestmovers\n\t\t\t\tmyPythonServerClass Driver\n"
                          "\t\t\t}\n") +
    "}\n";
  const std::string locTypes = sycotest::CompileText(myDir.Path(), "units", locText);
  if (locTypes.empty())
    return false;
  // Stored in the member before it is initialised, so that the destructor frees the set even if
  // reading the file does not work. In that case neither the game nor the unit container has been
  // given it.
  myTypes = new SYCO_UnitTypeSet(nullptr, 42, myValues);
  if (!myTypes->InitFromFile(locTypes.c_str()))
    return false;
  myUnits->SetUnitTypes(myTypes);
  myGame->SetUnitTypes(myTypes);
  // The cloud types are gathered from the finished unit types, and the cloud container then refers
  // to them and to the unit container's grid. This fixes the order here and the reverse order in
  // the destructor.
  myCloudTypes.reset(new SYCO_CloudTypeSet);
  if (!myCloudTypes->Init(*myTypes))
    return false;
  myClouds.reset(new ZAR_CloudContainer(myCloudTypes.get(), &Players(), &myUnits->GetExtentGrid(), 0.0f, 0.0f,
                                        GROUND_SIZE, GROUND_SIZE));
  myMarkers.reset(new ZAR_SupportMarkers(&Players(), myUnits.get()));
  // Comes last, so a true result means that every step before it worked as well. The state manager
  // is global and is destroyed explicitly by the destructor.
  const std::string locStateFile = sycotest::CompileText(myDir.Path(), "states", locStates);
  return !locStateFile.empty() && ZAVO_StateManager::Create(locStateFile.c_str());
}

// Lets a test look only at what follows, for example after the events of its set-up. Just the
// recordings go: the failing events, the next marker number and the navigation flag of each player
// keep their values.
void ZAR_ServerHarness::ClearRecords()
{
  myLog.clear();
  for (const std::unique_ptr<ZAR_RecordingPlayer>& locPlayer : myInterfaces)
  {
    // A match of fewer than 16 players has empty slots.
    if (!locPlayer)
      continue;
    locPlayer->myEvents.clear();
    locPlayer->myValues.clear();
  }
}

ZAR_ServerHarness::~ZAR_ServerHarness()
{
  // The bots leave while the units they own are still there.
  if (myGame)
    myGame->RemoveBots();
  // From here the order follows who refers to whom. Clouds and markers go before the unit
  // container they were built on, the cloud types after the clouds, and the game after the units.
  // Next come the states, then the unit types and after them the global values. The working folder
  // is given up last.
  ZAVO_NavMeshManager::Destroy();
  myClouds.reset();
  myMarkers.reset();
  myUnits.reset();
  myCloudTypes.reset();
  myGame.reset();
  ZAVO_StateManager::Destroy();
  delete myTypes;
  delete myValues;
  SYCO_Directory::Destroy();
  delete myFolder;
}

// Makes a state named "Held" from the given member lines, which must end with a line break because
// the closing brace follows directly. Returns null, with both lists unchanged, if the document
// cannot be made or opened, has no record "s", or the state refuses it. The harness owns the
// result, so the caller must not delete it.
ZAVO_State* ZAR_ServerHarness::MakeState(const std::string& someMembers)
{
  // The count of states made so far keeps the file names apart: the first is "state0", the next
  // "state1". An attempt that returned null does not raise the count, so the following call uses
  // the same name again.
  const std::string locName = "state" + std::to_string(myStates.size());
  const std::string locZek = SycoMakeZek(myDir.Path(), locName,
                                         "INCLUDE types/states.velmtype\nState s\n{\n\tmyName Held\n" + someMembers + "}\n");
  std::unique_ptr<Zek> locDocument(locZek.empty() ? nullptr : Zek::Create(locZek.c_str(), false));
  const Zek* locRecord = locDocument ? locDocument->GetMember("s", 0) : nullptr;
  if (!locRecord)
    return nullptr;
  std::unique_ptr<ZAVO_State> locState(new ZAVO_State);
  if (!locState->Init(locRecord))
    return nullptr;
  // The document is kept along with the state, because the state was initialised from a record
  // inside it. Both lists grow together, and since they hold pointers, growing them does not move
  // the states handed out earlier.
  myStateDocuments.push_back(std::move(locDocument));
  myStates.push_back(std::move(locState));
  return myStates.back().get();
}

bool ZAR_ServerHarness::BuildOpenNavigation()
{
  // Three empty lists mean no obstacles for the first three path types. The number of path types
  // is left at BuildNavigation's default.
  const std::vector<ZAVAI_ObstacleBox> locNone[3];
  return BuildNavigation(locNone);
}

// Builds one mesh for each path type on flat ground, then loads them all through the navigation
// manager. someBoxes must have three lists, whatever aNumPathTypes is; a path type beyond the
// third is built without obstacles. It can be called again in the same test to replace the
// navigation.
bool ZAR_ServerHarness::BuildNavigation(const std::vector<ZAVAI_ObstacleBox> someBoxes[3], int aNumPathTypes)
{
  // The map folder lies in the working folder, as the game has it.
  std::error_code locError;
  std::filesystem::create_directories(myDir.File("maps/harness"), locError);
  // Success is judged by the error code and not by the return value, because create_directories
  // also returns false when the folder is already there, as on a second call.
  if (locError)
    return false;
  navtest::TestMap locMap(513, 0.0f);
  for (int i = 0; i < aNumPathTypes; ++i)
  {
    ZAVAI_TriangleNavMeshBuilder::BoxList locBoxes(16, 16, false);
    // Guards the read of someBoxes, which has only three entries. With aNumPathTypes at 5, the
    // rounds i = 3 and i = 4 leave the box list empty.
    if (i < 3)
      for (const ZAVAI_ObstacleBox& b : someBoxes[i])
        locBoxes.Add(b);
    ZAVAI_TriangleNavMeshBuilder locBuilder(locMap.Terrain(), "maps/harness/", "harness");
    // The builder counts path types from 1, so the boxes at index 0 belong to path type 1 and
    // those at index 2 to path type 3.
    if (!locBuilder.Build(1, &locBoxes, nullptr, 0.0f, nullptr, i + 1))
      return false;
  }
  // The manager of an earlier call has to go before a new one is created from the rewritten
  // folder. Pointers a test took from the old one are no longer valid after this.
  ZAVO_NavMeshManager::Destroy();
  ZAVO_NavMeshManager* locNavigation = ZAVO_NavMeshManager::Create("maps/harness/");
  // The count check ties the loaded navigation to what was asked for: with three path types built,
  // a manager that reports any other number makes the call return false. The manager then stays
  // until the next call or the destructor destroys it.
  if (!locNavigation || locNavigation->GetNumPathTypes() != aNumPathTypes)
    return false;
  locNavigation->SetPlayfield(0, 0, 512, 512);
  return true;
}

const SYCO_UnitType* ZAR_ServerHarness::Type(const char* aName) const
{
  // The check lets this be called on a harness whose Load ended before the types were made; the
  // answer is then null.
  return myTypes ? myTypes->GetUnitType(aName) : nullptr;
}

// Fills in type, owner and ground position and leaves the other values at their defaults, so a
// test can change single ones before it creates the unit. The height is 0, which suits the flat
// ground of BuildNavigation. The type is not checked: if Load ended before the types were made,
// myType is null.
ZAR_Unit::Creation ZAR_ServerHarness::Creation(const char* aType, int anOwnerSlot, float anX, float aZ) const
{
  ZAR_Unit::Creation locValues;
  locValues.myType = Type(aType);
  locValues.myOwner = myGame->GetPlayers().GetServerPlayer((unsigned)anOwnerSlot);
  locValues.myPosition = KC_Vector3f(anX, 0.0f, aZ);
  return locValues;
}

// Gives the slots in the order in which the events arrived, with a slot repeated for each time it
// received the event. If slots 0, 1 and then 0 again recorded the same name, the result is 0, 1,
// 0. The name has to match exactly, and an event nobody received gives an empty list.
std::vector<int> ZAR_ServerHarness::Receivers(const std::string& anEvent) const
{
  std::vector<int> locSlots;
  for (const auto& locEntry : myLog)
    if (locEntry.second == anEvent)
      locSlots.push_back(locEntry.first);
  return locSlots;
}

// Writes a small type file into the folder and compiles a damage model against it. Returns the
// path of the result, or an empty string if the type file could not be written. It needs no
// harness, only a folder that exists, and a second call for the same folder uses the same file
// names.
std::string ZarDamageModelDocument(const std::string& aFolder)
{
  const char* const locTypes = "CLASS Difficulty\n{\nDECIMAL PlayerDamageDealMultiplier 1.0\n"
                               "DECIMAL PlayerDamageReceiveMultiplier 1.0\n}\nCLASS DamageModel\n{\n"
                               "DECIMAL myDamageCalcAbortTreshold 0\nDECIMAL myDamageCalcRandomMakeUpRange 0\n"
                               "DECIMAL myForestDamageMultiplier 0\nDECIMAL myVarianceDices 0\n"
                               "Difficulty myDifficultyEasy\nDifficulty myDifficultyNormal\n"
                               "Difficulty myDifficultyHard\n}\n";
  if (!SycoWriteTextFile(aFolder + "/damage.velmtype", locTypes))
    return std::string();
  // The three difficulty records are not mentioned, so their multipliers keep the default of 1.0
  // and do not change a damage value. The four numbers given here replace the class defaults,
  // which are all 0; a test that calculates expected damage depends on them.
  return SycoMakeZek(aFolder, "damage",
                     "INCLUDE " + aFolder + "/damage.velmtype\nDamageModel DamageModel\n{\n"
                     "myDamageCalcAbortTreshold 0.5\nmyDamageCalcRandomMakeUpRange 0\n"
                     "myForestDamageMultiplier 0.5\nmyVarianceDices 1\n}\n");
}
