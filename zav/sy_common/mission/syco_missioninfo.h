// The loaded mission: one object built from a map's compiled mission document
// together with the global databases and the single-player and cinematics
// documents it names. Everything that needs to know about the current map
// asks it: height-map files, playfield, environment, instance lists, prop
// types, the 16 player slots and the observer, the starting positions, the
// match settings, upkeep and experience tables and the rank balance.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "syco_missionstats.h"
#include "syco_playerinfo.h"

#include <cstdint>

#include "zavo_rolemanager.h"

// Forward declarations are enough here because both types appear only behind pointers. A source
// file that looks inside a player or a document node has to include their definitions itself.
class SYCO_IPlayer;
class Zek;

// The map values of the map root read by name: Get<Name>() returns the
// value text of "my<Name>" (null when the mission or the member is missing).
#define SYCO_MISSION_MAP_VALUES(X)                                          \
  X(DetailTextureFile, "myDetailTextureFile")                               \
  X(DetailTextureFile2, "myDetailTextureFile2")                             \
  X(DetailTextureFile3, "myDetailTextureFile3")                             \
  X(DetailMapFile, "myDetailMapFile")                                       \
  X(DetailMapFile2, "myDetailMapFile2")                                     \
  X(HighendDetailMapFile1, "myHighendDetailMapFile1")                       \
  X(HighendDetailMapFile2, "myHighendDetailMapFile2")                       \
  X(HighendDetailMapFile3, "myHighendDetailMapFile3")                       \
  X(MapEnvmap, "myEnvironment.myMapEnvmap")                                 \
  X(CameraEffectObject, "myCameraEffectObject")                             \
  X(AgentSoundsFile, "myAgentSoundsFile")                                   \
  X(AgentTypesFile, "myAgentTypesFile")                                     \
  X(AgentTypesSinglePlayerFile, "myAgentTypesSinglePlayerFile")             \
  X(AutoPropFile, "myAutoPropFile")                                         \
  X(AutoPropSetName, "myAutoPropSetName")                                   \
  X(AutoPropColorTintFile, "myAutoPropColorTintFile")                       \
  X(AutoPropColorMapFile, "myAutoPropColorMapFile")                         \
  X(GroundLowResTextureFile, "myGroundLowResTextureFile")                   \
  X(GroundSpecWeightMap, "myGroundSpecWeightMap")                           \
  X(HitEffectsSpawnFile, "myHitEffectsSpawnFile")                           \
  X(HitEffectsColorTintFile, "myHitEffectsColorTintFile")                   \
  X(HeightmapLodsFile, "myHeightmapLodsFile")                               \
  X(SpeedTreeForest, "mySpeedTreeForest")                                   \
  X(PythonServerScript, "myPythonServerScript")                             \
  X(PythonClientScript, "myPythonClientScript")                             \
  X(HeightMapFile, "myHeightMapFile")                                       \
  X(InvisibleHeightmapFile, "myInvisibleHeightmapFile")                     \
  X(RigidGroundFile, "myRigidGroundFile")                                   \
  X(OverViewMapFile, "myOverViewMapFile")                                   \
  X(OverViewMapExtendedFile, "myOverViewMapExtendedFile")                   \
  X(TerrainAnalysisFile, "myTerrainAnalysisFile")                           \
  X(StrengthHintsFile, "myStrengthHintsFile")                               \
  X(MinfieldHintsFile, "myMinfieldHintsFile")                               \
  X(SupportHintsFile, "mySupportHintsFile")                                 \
  X(LodsDataFile, "myLodsDataFile")                                         \
  X(BloomConfigFile, "myBloomConfigFile")                                   \
  X(BloomSetup, "myBloomSetup")                                             \
  X(WarFilterFile, "myWarFilterFile")                                       \
  X(HighendWreckTextureFile, "myHighendWreckTextureFile")                   \
  X(HighendWreckObjectsTextureFile, "myHighendWreckObjectsTextureFile")     \
  X(ExplosionBrushNormalAndAlphaHires, "myExplosionBrushNormalAndAlphaHires") \
  X(ExplosionBrushGetY, "myExplosionBrushGetY")                             \
  X(ExplosionBrushNormalAndAlphaLowres, "myExplosionBrushNormalAndAlphaLowres") \
  X(ExplosionBrushAtlasUVs, "myExplosionBrushAtlasUVs")                     \
  X(ExplosionBrushTypes, "myExplosionBrushTypes")                           \
  X(LoadingScreenImage, "myMissionStats.myLoadingScreenImage")

// Use runs in three stages: construct with a stats object, call Init, then query. Most query
// methods are const and return pointers or references to data held elsewhere or in this object, so
// a caller that needs a value to outlast a reload should copy it first.
class SYCO_MissionInfo
{
public:
  enum
  {
    // Sizes myPlayers, so a slot that indexes the array runs from 0 to 15.
    NUM_SLOTS = 16,
    // Lies far outside myPlayers and is the largest value a uint8_t slot can hold. The observer
    // has its own record, so this number must never be used as an array index; 16 to 254 name
    // neither a player slot nor the observer.
    OBSERVER_SLOT = 255,
    // Capacity for one team, not for the match: myStartingPositions holds two rows of this length,
    // 32 positions in total.
    MAX_STARTING_POSITIONS = 16,
    // GetExperienceLevel clamps with a literal 4, which is this value minus one. Change both
    // together, or new entries stay out of reach or the index runs past the table.
    MAX_EXPERIENCE_LEVELS = 5,
    // Counts characters without the terminator, which is why buffers are declared with one more
    // element.
    MAX_PLAYER_NAME = 24,
  };

  // The instance lists of an instance set.
  enum InstanceKind
  {
    INSTANCE_AREA = 0,
    INSTANCE_PROP = 1,
    INSTANCE_AGENT = 2,
    INSTANCE_MISC = 3,
    INSTANCE_SPEEDTREE = 4,
    INSTANCE_ANY = 5,
  };

  // The instance sets, in search order.
  enum
  {
    // NUM_SETS sizes myInstanceSets and these values are its indices. Since the numbering is also
    // the search order, renumbering the sets changes which one is looked at first, not just where
    // each is stored.
    SET_SINGLEPLAYER = 0,
    SET_MAP = 1,
    SET_CINEMATICS = 2,
    NUM_SETS = 3,
  };

  // The playfield in 3-unit height-map cells and in world units.
  struct Playfield
  {
    // The same rectangle is kept twice so that callers need not convert. With 3 units to a cell,
    // cell 100 corresponds to world coordinate 300. Code that changes one set of bounds must
    // change the other too.
    int myMinX, myMinZ, myMaxX, myMaxZ;
    float myWorldMinX, myWorldMinZ, myWorldMaxX, myWorldMaxZ;
  };
  struct CameraPlayfield
  {
    // World-style float bounds only; unlike Playfield there is no cell version, so these must not
    // be compared with its integer members.
    float myMinX, myMinZ, myMaxX, myMaxZ;
  };
  struct UpkeepLevel
  {
    uint32_t myMaintenance;
    float myAPFactor;
  };
  // One row of the experience table. The multipliers are all floats, which lets
  // ExperienceMultiplier pick one through a member pointer; the limit is an int and cannot be
  // chosen that way.
  struct ExperienceLevel
  {
    int myExperienceLimit;
    float myLeadPercentageMultiplier;
    float myDevianceMultiplier;
    float myMovementPenaltyMultiplier;
    float myReloadTimeMultiplier;
    float myViewRangeMultiplier;
    float myMaxSpeedMultiplier;
    float myRepairTimeIntervalMultiplier;
  };
  // The five settings of the rank balance, in file order. The penalties are
  // fractions of a team's maximum AP.
  struct RankBalanceSettings
  {
    // As a fraction, 0.25 against a maximum of 4000 AP stands for 1000 AP. Values are therefore
    // not AP amounts, and the same setting weighs more in a match with a higher maximum.
    float myMinimumPenalty;
    float myMaximumPenalty;
    int myPenaltyStep;
    float myRankDiffMinThreshold;
    float myRankDiffMaxThreshold;
  };
  // A player of a hosted match as the lobby hands it over.
  struct PlayerSetup
  {
    // Room for 24 characters and the terminator. A longer name has to be cut before it is stored,
    // since the array cannot grow.
    KC_LocChar myName[MAX_PLAYER_NAME + 1];
    int myInt1, myInt2, myInt3, myInt4, myInt5;
    int myFaction;
    // A string object among plain fields, so copy a setup by assignment and do not clear or copy
    // it as raw bytes.
    KC_String myAIConfigFile;
    uint8_t myByte1, myByte2, myByte3;
    int myInt6;
  };

  // ---- Life cycle -----------------------------------------------------------------
  explicit SYCO_MissionInfo(SYCO_MissionStats* someStats);
  // The object holds raw pointers to documents as well as plain values, so its lifetime also
  // bounds the records and tables that getters return by address.
  ~SYCO_MissionInfo();
  // Copying is forbidden because a member-by-member copy would leave two missions holding the same
  // raw document pointers. Declaring these also suppresses the implicit move operations, so the
  // object stays where it was built and is passed by pointer or reference.
  SYCO_MissionInfo(const SYCO_MissionInfo&) = delete;
  SYCO_MissionInfo& operator=(const SYCO_MissionInfo&) = delete;

  // True only on complete success; the default roles, fortification values,
  // the FPM modifier and the rank balance are processed whatever happens.
  bool Init(const char* aPath, const SYCO_MissionStats* aMatchSettings = nullptr, const Zek* someUpkeepLevels = nullptr,
            bool aReadStartingPositionsFlag = false);
  void Reset();
  bool ReloadSinglePlayerAndCinematics();
  bool InitInstanceData();
  // Tests the map root and nothing else. The root is found before databases, upkeep and experience
  // tables are read, so a true result here does not replace checking what Init returned.
  bool IsLoaded() const { return myMapRoot != nullptr; }
  const char* GetMissionFile() const { return myMissionFile.GetString(); }
  // The method is const but the pointer it returns is not: whoever holds a const mission can still
  // change the match settings through it, and every other user of the same stats object sees the
  // change.
  SYCO_MissionStats* GetMatchSettings() const { return myStats; }

  // ---- Documents and nodes -----------------------------------------------------------
  const Zek* GetMapRoot() const { return myMapRoot; }
  const Zek* GetMissionStats() const;
  const Zek* GetSinglePlayerMissionStats() const;
  const Zek* GetEnvironment() const;
  const Zek* GetEnvironmentChecked() const;
  const Zek* GetMapTiles() const;
  const Zek* GetLowendTextures() const;
  const Zek* GetMinimapData() const;
  const Zek* GetWaterData() const;
  const Zek* GetCloudsData() const;
  const Zek* GetSunData() const;
  const Zek* GetCableData() const;
  const Zek* GetHighendPostEffectData() const;
  const Zek* GetLowendPostEffectData() const;
  const Zek* GetMapMember(const char* aPath) const;
  // This getter and the three after it pass a fixed member name to GetMapMember on each call
  // instead of keeping the node. A caller in a tight loop does better to hold on to the result.
  const Zek* GetAutoPropTypeList() const { return GetMapMember("myAutoPropTypeList"); }
  const Zek* GetGrassData() const { return GetMapMember("myGrassData"); }
  const Zek* GetMoodSetupFiles() const { return GetMapMember("myMoodSetupFiles"); }
  const Zek* GetMoodSetupOverrides() const { return GetMapMember("myMoodSetupOverrides"); }
  const Zek* GetOffensiveFortifications() const;
  const Zek* GetScriptEvents() const;
  const Zek* GetSpecMeshes() const;
  // Overloaded on name and hash. A bare literal 0 is ambiguous between the pointer and the integer
  // version, so pass a typed value. The same holds for GetCharacter and FindInstance.
  const Zek* GetPropType(const char* aName) const;
  const Zek* GetPropType(uint32_t aNameHash) const;
  // Returns the node pointer stored at load time without a lookup, unlike the getters that take a
  // name.
  const Zek* GetSoundTypes() const { return mySoundTypes; }
  const Zek* GetCharacters() const { return myCharacters; }
  const Zek* GetCharacter(const char* aName) const;
  const Zek* GetCharacter(uint32_t aNameHash) const;
  const Zek* GetWeathers() const { return myWeathers; }
  const Zek* GetWeather(const char* aName) const;
  const Zek* GetPhysFxGroup(const char* aName) const;
  const Zek* GetNodesWreckMember(const char* aGroup, const char* aMember) const;
  const Zek* GetSlotRep(const char* aGroup, const char* aMember) const;
  const Zek* FindAddOnProp(const char* aName) const;
  const Zek* FindScriptModel(const char* aName) const;
  const Zek* GetScriptModelSound(const char* aName) const;
  // False selects the first faction's document and true the second's; the flag is not a faction
  // number, so passing 1 yields faction 2.
  const Zek* GetFactionHQ(bool aSecondFlag) const { return aSecondFlag ? myFaction2HQFile : myFaction1HQFile; }
  const Zek* GetMusicEventList() const;
  const Zek* GetScripts() const;
  const Zek* GetScriptMember(uint32_t aNameHash) const;
  const Zek* FindScriptItem(uint32_t aNameHash) const;
  const Zek* GetCommandPointsGlobalInfo() const;

  // ---- Values -----------------------------------------------------------------------------
#define SYCO_DECLARE_MAP_VALUE(aName, aPath) const char* Get##aName() const;
  // Expands the list into one declaration per entry; X(MapEnvmap, "myEnvironment.myMapEnvmap")
  // becomes const char* GetMapEnvmap() const. The path is ignored at this point and matters only
  // to an expansion that defines the getters. A new entry thus needs a name that does not clash
  // with an existing getter.
  SYCO_MISSION_MAP_VALUES(SYCO_DECLARE_MAP_VALUE)
#undef SYCO_DECLARE_MAP_VALUE
  const char* GetMapValue(const char* aPath) const;
  const char* GetPathFile() const;
  const char* GetGameMode() const;
  int GetCNMHMaxLevel() const;
  float GetCNMHSpawnDelayMultiplier() const;
  const char* GetGameModeSinglePlayer() const;
  const char* GetMMBFileToPreload() const;
  const char* GetSinglePlayerScriptFile() const;
  const KC_LocChar* GetMissionName() const;
  const KC_LocChar* GetLocString(const char* aName) const;
  const char* GetLocFile(const char* aName) const;
  float GetWaterLevel() const;
  float GetDetailTexture1TileFactor() const;
  float GetDetailTexture2TileFactor() const;
  // The 4 is only a note to the reader, because an array parameter is really a pointer. The caller
  // must supply room for four floats; a shorter array still compiles.
  void GetDetailTexture3TileFactors(float someFactors[4]) const;
  float GetHighendSpecularExponent() const;
  int GetHighendDetail3MappingX() const;
  int GetHighendDetail3MappingY() const;
  int GetHighendDetail3MappingZ() const;
  int GetHighendDetail3MappingW() const;
  void GetFillLight(bool& anOutDirectionOverride, float& anOutDirection, bool& anOutColorOverride, int& anOutR,
                    int& anOutG, int& anOutB) const;
  const char* GetLoadingScreenImageSinglePlayer() const;
  const KC_LocChar* GetLoadingScreenText() const;
  const KC_LocChar* GetLoadingScreenTextSinglePlayer() const;
  // Static, as are the text helpers below, so it can be used on a node without a loaded mission.
  static uint32_t ReadColor(const Zek* aNode);
  static int GetPlayerType(const char* aText);
  static const char* GetEmptyString() { return ""; }
  static const char* IntToString(int aValue);

  // ---- Derived values -----------------------------------------------------------------------
  const Playfield& GetPlayfield() const { return myPlayfield; }
  const CameraPlayfield& GetCameraPlayfield() const { return myCameraPlayfield; }
  float GetToWLineAngle() const { return myToWLineAngle; }
  int GetNumberOfBalanceTicksPerTeam() const { return myNumberOfBalanceTicksPerTeam; }
  float GetDeploymentZoneStartingSize(int aTeam) const;
  int GetTeam1DeploymentDirection() const { return myTeam1DeploymentDirection; }
  int GetFortificatingBaseScoreValue() const { return myFortificatingBaseScoreValue; }
  // The zone values of a match set up without game data.
  void SetFortificatingValues(int aBaseScoreValue, float aBaseTeamPlayBonus, float aPerPlayerTeamPlayBonus)
  {
    // Overwrites all three members with no range check. Init also processes the fortification
    // values, even when it fails, so a caller that uses both should call this one afterwards.
    myFortificatingBaseScoreValue = aBaseScoreValue;
    myFortificatingBaseTeamPlayBonus = aBaseTeamPlayBonus;
    myFortificatingPerPlayerTeamPlayBonus = aPerPlayerTeamPlayBonus;
  }
  float GetFortificatingBaseTeamPlayBonus() const { return myFortificatingBaseTeamPlayBonus; }
  float GetFortificatingPerPlayerTeamPlayBonus() const { return myFortificatingPerPlayerTeamPlayBonus; }
  float GetFPMSupportRechargeModifier() const { return myFPMSupportRechargeModifier; }
  bool IsInsidePlayfield(const KC_Vector3f& aPosition) const;
  bool IsNearPlayfield(const KC_Vector3f& aPosition) const;
  // The count is unsigned, so a negative number wraps: -1 arrives as 4294967295 and looks like a
  // huge army. Check subtractions before passing their result.
  int GetUpkeepLevel(unsigned aUnits) const;
  float GetUpkeepAPFactor(unsigned aUnits) const;
  int GetNumUpkeepLevels() const { return myNumUpkeepLevels; }
  int GetNumExperienceLevels() const { return myNumExperienceLevels; }
  // Replaces the experience table read from the game data (at most
  // MAX_EXPERIENCE_LEVELS entries are kept).
  void SetExperienceLevels(const ExperienceLevel* someLevels, int aCount);
  // Out-of-range levels are clamped instead of rejected: -1 reads entry 0 and 7 reads entry 4. The
  // bounds are those of the array, not the number of levels in use, so a caller that cares whether
  // a level is defined compares it with GetNumExperienceLevels first.
  const ExperienceLevel& GetExperienceLevel(int aLevel) const { return myExperienceLevels[aLevel < 0 ? 0 : (aLevel > 4 ? 4 : aLevel)]; }
  float GetLeadPercentageMultiplier(int aLevel) const;
  float GetDevianceMultiplier(int aLevel) const;
  float GetMovementPenaltyMultiplier(int aLevel) const;
  float GetReloadTimeMultiplier(int aLevel) const;
  float GetViewRangeMultiplier(int aLevel) const;
  float GetMaxSpeedMultiplier(int aLevel) const;
  float GetRepairTimeIntervalMultiplier(int aLevel) const;

  // ---- Instances -------------------------------------------------------------------------------
  const Zek* GetInstanceList(int aKind, int aSet) const;
  const Zek* FindInstance(uint32_t aNameHash, int aKind) const;
  const Zek* FindInstance(const char* aName, int aKind) const;
  // Fixes the kind to INSTANCE_AREA, so the search is asked for areas alone and not for an
  // instance of another kind with the same name.
  const Zek* FindAreaInstance(const char* aName) const { return FindInstance(aName, INSTANCE_AREA); }
  static int GetInstanceKindForTypeName(const char* aText);

  // ---- Roles (forwarded to the role manager) ----------------------------------------------------------
  static const ZAVO_RoleManager::PlayerRole* GetRole(int anId);
  static const ZAVO_RoleManager::RebateColor* GetRebateColorEntry(int anIndex);
  static const ZAVO_RoleManager::RoleTree* GetRoles();
  static int GetRoleIndex(int anId);
  static int GetRoleIdForIndex(int anIndex);
  static uint32_t GetRebateColor(int anIndex);
  static float GetRoleSelectWaitTime();
  static bool IsValidRole(int anId);

  // ---- Player slots ---------------------------------------------------------------------------------------
  SYCO_PlayerInfo* GetPlayerInfo(uint8_t aSlot);
  const SYCO_PlayerInfo* GetPlayerInfo(uint8_t aSlot) const;
  uint8_t GetSlotForPlayerInfo(const SYCO_PlayerInfo* aRecord) const;
  SYCO_PlayerInfo* FindPlayerInfoByName(const KC_LocChar* aName);
  bool SetPlayerFromSetup(int aSlot, const PlayerSetup* aSetup);
  static PlayerSetup* CreatePlayerSetup(const KC_LocChar* aName);
  bool InitPlayers(const Zek* somePlayers, const SYCO_MissionStats* aMatchSettings);
  bool InitDefaultRoles();

  // ---- Unit permissions ---------------------------------------------------------------------------------
  bool IsUnitAllowed(const SYCO_IPlayer* aPlayer, uint32_t aUnitTypeId) const;
  void AddAllowedUnit(const SYCO_IPlayer* aPlayer, uint32_t aUnitTypeId);
  void RemoveAllowedUnit(const SYCO_IPlayer* aPlayer, uint32_t aUnitTypeId);
  void ClearAllowedUnits(const SYCO_IPlayer* aPlayer);

  // ---- Starting positions ------------------------------------------------------------------------------------
  bool InitStartingUnitPositions(const Zek* aDropZones);
  // The result is a reference. Copy the vector if the old value is still needed after
  // SetStartingPosition or ReloadStartingPositionsSwapped.
  const KC_Vector3f& GetStartingPosition(int aTeam, int aSlot);
  void SetStartingPosition(int aTeam, int aSlot, const KC_Vector3f& aPosition);
  bool ReloadStartingPositionsSwapped();
  int GetNumStartingPositions(int aTeam) const;

  // ---- Action points ---------------------------------------------------------------------------------------
  bool InitOptions(const Zek* aMissionStats, const SYCO_MissionStats* aMatchSettings);
  void InitSinglePlayerAP(int anExtraInitial, int anExtraMax);

  // ---- Rank balance ----------------------------------------------------------------------------------------
  bool LoadRankBalance();
  // Replaces all five settings at once. Init processes the rank balance whatever its outcome, so
  // settings applied before it may not last; apply them afterwards.
  void SetRankBalanceSettings(const RankBalanceSettings& someSettings) { myRankBalance = someSettings; }
  const RankBalanceSettings& GetRankBalanceSettings() const { return myRankBalance; }
  void SetRankValues(const KC_GrowingArray<float>& someValues);
  const KC_GrowingArray<float>& GetRankValues() const { return myRankValues; }
  // Sums and counts are returned separately for the two entries of someTeams. A sum of 120 over 3
  // players averages 40, but a team can be empty, so test the count for zero before dividing.
  void SumTeamRankValues(const KC_GrowingArray<const SYCO_PlayerInfo*>& somePlayers, const int someTeams[2],
                         float& anOutSum1, int& anOutCount1, float& anOutSum2, int& anOutCount2) const;
  int GetRankPenalty(float aDifference, int aMaxAP) const;
  void GetRankBalancePenalties(const KC_GrowingArray<const SYCO_PlayerInfo*>& somePlayers, const int someTeams[2],
                               int aRank, int aFirst, int aSecond, int& anOutPenalty1, int& anOutPenalty2) const;
  int SuggestTeam(const KC_GrowingArray<const SYCO_PlayerInfo*>& somePlayers, const int someTeams[2],
                  int aRank) const;

private:
  // The steps of Init once the map root is found.
  bool InitDatabases();
  // This step and the next two return nothing and so cannot report a failure by themselves,
  // whereas the bool steps around them can feed the result of Init. A new step that may fail
  // should return bool.
  void InitPlayfields();
  void InitDeployment();
  void InitActionPoints();
  bool InitUpkeep(const Zek* someLevels);
  bool InitExperienceLevels();
  bool InitFortificationData();
  const Zek* AssertRoot() const;
  float RankValue(int aRank) const;
  // The member pointer chooses the column: &ExperienceLevel::myReloadTimeMultiplier reads the
  // reload factor of the given level. One body can thus serve all seven multipliers, with any
  // level handling kept in one place.
  float ExperienceMultiplier(int aLevel, float ExperienceLevel::*aField) const;
  static const Zek* FindInGroups(const Zek* aDocument, const char* aName);
  int SlotOf(const SYCO_IPlayer* aPlayer) const;

  // Stored by value, so all 16 records exist as long as the mission does, and an unoccupied slot
  // is still a record and not a null pointer. Pointers to them stay valid because the array never
  // grows or moves.
  SYCO_PlayerInfo myPlayers[NUM_SLOTS];
  // Kept apart from the array because its slot number, 255, cannot index it; loops over NUM_SLOTS
  // therefore skip the observer.
  SYCO_PlayerInfo myObserver;
  SYCO_MissionStats* myStats;
  KC_String myMissionFile;

  Zek* myExportFile;
  Zek* mySinglePlayerDataFile;
  Zek* myCinematicsDataFile;
  Zek* myMusicEventsFile;
  // Indexed by the SET_ values. The pointers are const views of nodes, held separately from the
  // document pointers above.
  const Zek* myInstanceSets[NUM_SETS];
  // Doubles as the loaded flag: IsLoaded is exactly a null test on this pointer, so set or clear
  // it with care.
  const Zek* myMapRoot;
  const Zek* mySpecMeshes;
  int myNumberOfBalanceTicksPerTeam;

  // The databases here come in pairs, a document pointer and a const pointer to the list used from
  // it, as with myWeathers below. Replace the two together, or the list pointer no longer matches
  // its document.
  Zek* myWeatherDatabase;
  const Zek* myWeathers;
  Zek* myNodesWreckFile;
  const Zek* myPhysFxGroups;
  Zek* myAddOnPropsFile;
  Zek* mySlotRepFile;
  Zek* myScriptModelFile;
  Zek* myPropTypeDatabase;
  const Zek* myPropTypes;
  Zek* mySoundDatabase;
  const Zek* mySoundTypes;
  Zek* myCharacterDatabase;
  const Zek* myCharacters;
  Zek* myFaction1HQFile;
  Zek* myFaction2HQFile;
  Zek* myScripts;
  Zek* myCommandPointsFile;

  Playfield myPlayfield;
  CameraPlayfield myCameraPlayfield;
  float myDeploymentZoneStartingSize[2];
  int myTeam1DeploymentDirection;
  float myToWLineAngle;

  // The length of the array behind myUpkeeps. The pointer carries no size of its own, so both must
  // change together, and indices must stay below this count.
  int myNumUpkeepLevels;
  UpkeepLevel* myUpkeeps;

  // The first index is the team and the second the position within it. myNumStartingPositions
  // holds a separate count for each row, which must not exceed 16.
  KC_Vector3f myStartingPositions[2][MAX_STARTING_POSITIONS];
  int myNumStartingPositions[2];
  KC_Vector3f myZeroPosition;

  int myNumExperienceLevels;
  // Fixed storage, in contrast to the upkeep table: myNumExperienceLevels tells how many of the
  // five entries are in use.
  ExperienceLevel myExperienceLevels[MAX_EXPERIENCE_LEVELS];

  int myFortificatingBaseScoreValue;
  float myFortificatingBaseTeamPlayBonus;
  float myFortificatingPerPlayerTeamPlayBonus;
  float myFPMSupportRechargeModifier;

  KC_GrowingArray<float> myRankValues;
  RankBalanceSettings myRankBalance;
};
