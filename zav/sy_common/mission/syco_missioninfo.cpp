// SYCO_MissionInfo: the documents, the Init sequence, the accessors and the
// derived mission values. The player slots, starting positions, action
// points and rank balance are in syco_missioninfo_players.cpp.
#include "syco_missioninfo.h"

#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syco_directory.h"
#include "zek.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
  // Takes the pointer by reference so that the member itself becomes null. That lets Reset run
  // again, from Init and from the destructor, without deleting a document twice.
  void DeleteDocument(Zek*& aDocument)
  {
    delete aDocument;
    aDocument = nullptr;
  }

  // A document named by a map value; null when the value is empty or the
  // document does not load.
  Zek* LoadNamed(const char* aFile)
  {
    if (!aFile || !aFile[0])
      return nullptr;
    return Zek::Create(aFile, false);
  }

  // Stands in for the map's own loading text in GetLoadingScreenText, so a map without one shows
  // the problem on screen.
  const KC_LocChar* locMissingLoadingText = u"Loading screen text is missing, you need to re-export the mission!";
}

// ---- Life cycle -------------------------------------------------------------------

SYCO_MissionInfo::SYCO_MissionInfo(SYCO_MissionStats* someStats)
  : myStats(someStats),
    myExportFile(nullptr),
    mySinglePlayerDataFile(nullptr),
    myCinematicsDataFile(nullptr),
    myMusicEventsFile(nullptr),
    myInstanceSets{nullptr, nullptr, nullptr},
    myMapRoot(nullptr),
    mySpecMeshes(nullptr),
    myNumberOfBalanceTicksPerTeam(0),
    myWeatherDatabase(nullptr),
    myWeathers(nullptr),
    myNodesWreckFile(nullptr),
    myPhysFxGroups(nullptr),
    myAddOnPropsFile(nullptr),
    mySlotRepFile(nullptr),
    myScriptModelFile(nullptr),
    myPropTypeDatabase(nullptr),
    myPropTypes(nullptr),
    mySoundDatabase(nullptr),
    mySoundTypes(nullptr),
    myCharacterDatabase(nullptr),
    myCharacters(nullptr),
    myFaction1HQFile(nullptr),
    myFaction2HQFile(nullptr),
    myScripts(nullptr),
    myCommandPointsFile(nullptr),
    myPlayfield{0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f},
    myCameraPlayfield{0.0f, 0.0f, 0.0f, 0.0f},
    myDeploymentZoneStartingSize{10.0f, 10.0f},
    myTeam1DeploymentDirection(0),
    myToWLineAngle(0.0f),
    myNumUpkeepLevels(0),
    myUpkeeps(nullptr),
    myNumStartingPositions{0, 0},
    myZeroPosition(0.0f, 0.0f, 0.0f),
    myNumExperienceLevels(0),
    myFortificatingBaseScoreValue(0),
    myFortificatingBaseTeamPlayBonus(0.0f),
    myFortificatingPerPlayerTeamPlayBonus(0.0f),
    myFPMSupportRechargeModifier(0.0f),
    myRankValues(20, 10, false),
    myRankBalance{0.0f, 1.0f, 100, 0.0f, 18.0f}
{
  // A limit of 0 and factors of 1.0 leave a unit's values unchanged.
  for (ExperienceLevel& locLevel : myExperienceLevels)
    locLevel = ExperienceLevel{0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  // A position never written holds three floats with every bit set.
  uint32_t locAllBits = 0xFFFFFFFFu;
  // The memcpy carries the bit pattern over without a numeric conversion. As an IEEE float the
  // pattern is a NaN, which is unequal even to itself, so comparing with == cannot find an unset
  // position.
  float locUnset;
  memcpy(&locUnset, &locAllBits, sizeof(locUnset));
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < MAX_STARTING_POSITIONS; ++i)
      myStartingPositions[t][i].Set(locUnset, locUnset, locUnset);
  // The stats object belongs to the caller and may be null. It gets its starting values here, and
  // Reset neither frees it nor puts these values back.
  if (myStats)
  {
    myStats->myInitialAP[0] = 0;
    myStats->myInitialAP[1] = 0;
    myStats->myValue4 = 100;
    myStats->myInitialTickets = 0;
    myStats->myMaxNumberOfPlayers = 16;
    myStats->myScriptedAPFactor = 1.0f;
    myStats->myZoneTickAPFactor = 1.0f;
    myStats->myUnitKilledAPFactor = 0.2f;
    myStats->myUnitLostAPFactor = 0.0f;
  }
}

SYCO_MissionInfo::~SYCO_MissionInfo()
{
  Reset();
  // Reset leaves the rank values alone, so their storage is given up here.
  myRankValues.Realloc(0);
}

// Deletes the owned documents and then clears the node pointers that led into them, which would
// otherwise dangle. The node pointers own nothing and must not be deleted. Playfields, deployment
// sizes and the experience factors themselves keep their values.
void SYCO_MissionInfo::Reset()
{
  myMissionFile.Clear();
  DeleteDocument(myExportFile);
  DeleteDocument(mySinglePlayerDataFile);
  DeleteDocument(myCinematicsDataFile);
  DeleteDocument(myMusicEventsFile);
  DeleteDocument(myWeatherDatabase);
  DeleteDocument(myNodesWreckFile);
  DeleteDocument(myAddOnPropsFile);
  DeleteDocument(mySlotRepFile);
  DeleteDocument(myScriptModelFile);
  DeleteDocument(myPropTypeDatabase);
  DeleteDocument(mySoundDatabase);
  DeleteDocument(myCharacterDatabase);
  DeleteDocument(myFaction1HQFile);
  DeleteDocument(myFaction2HQFile);
  DeleteDocument(myScripts);
  DeleteDocument(myCommandPointsFile);
  for (const Zek*& locSet : myInstanceSets)
    locSet = nullptr;
  myMapRoot = nullptr;
  mySpecMeshes = nullptr;
  myWeathers = nullptr;
  myPhysFxGroups = nullptr;
  myPropTypes = nullptr;
  mySoundTypes = nullptr;
  myCharacters = nullptr;
  // InitUpkeep asserts that no array is left over, so the array has to go before the next Init
  // reaches it.
  delete[] myUpkeeps;
  myUpkeeps = nullptr;
  myNumUpkeepLevels = 0;
  // A count of zero is enough to switch the levels off: ExperienceMultiplier then answers 1.0 for
  // any level, whatever the array still holds.
  myNumExperienceLevels = 0;
}

// Loads the map and everything derived from it. There are two ways to fail: a missing file or map
// root skips the map steps but still runs the common steps at the end, while a failure inside the
// map steps returns at once and skips them. For a valid map SYCO_Directory must exist already,
// because InitExperienceLevels reads its multipliers from there and fails without them.
bool SYCO_MissionInfo::Init(const char* aPath, const SYCO_MissionStats* aMatchSettings, const Zek* someUpkeepLevels,
                            bool aReadStartingPositionsFlag)
{
  // Makes Init repeatable. Documents left by an Init that failed midway are also freed here, or by
  // the destructor.
  Reset();
  KC_ASSERT(!myExportFile);
  bool locResult = false;
  myExportFile = aPath ? Zek::Create(aPath, false) : nullptr;
  if (!myExportFile)
    KC_ERROR("SYCO_MissionInfo::Init(): failed to init from mission file '%s'", aPath ? aPath : "");
  else
  {
    // The root is a node inside myExportFile and lives as long as that document.
    myMapRoot = myExportFile->GetMember("myZavedMap");
    locResult = myMapRoot != nullptr;
    if (!locResult)
      KC_ERROR("SYCO_MissionInfo::Init(): mission file '%s' holds no myZavedMap", aPath);
  }

  // Comes before the other map steps because GetSinglePlayerMissionStats, used further down for
  // the players, reads the single-player document loaded here.
  if (locResult && !ReloadSinglePlayerAndCinematics())
  {
    KC_ERROR("Could not load singleplayer or cinematics scripts");
    return false;
  }
  if (locResult)
  {
    if (!InitDatabases())
      return false;
    myNumberOfBalanceTicksPerTeam = myMapRoot->GetMemberValueInt("myMissionStats.myNumberOfBalanceTicksPerTeam");

    InitPlayfields();
    InitDeployment();
    // Asks for the member with mode 2 first, so a map without a headquarters file goes on with a
    // null document and the value is not requested.
    if (myMapRoot->GetMember("myFaction1HQFile", 2))
      myFaction1HQFile = LoadNamed(myMapRoot->GetMemberValue("myFaction1HQFile"));
    if (myMapRoot->GetMember("myFaction2HQFile", 2))
      myFaction2HQFile = LoadNamed(myMapRoot->GetMemberValue("myFaction2HQFile"));
    mySpecMeshes = myMapRoot->GetMember("mySpecMeshes");

    // Passing no levels is allowed: the array stays null, GetUpkeepLevel gives 0 and
    // GetUpkeepAPFactor gives 1.0. A list that is passed but empty makes Init fail.
    if (someUpkeepLevels && !InitUpkeep(someUpkeepLevels))
      return false;
    if (!InitExperienceLevels())
      return false;

    InitActionPoints();

    // The starting positions are read only on request; when requested, a failure to read them
    // fails the whole Init.
    if (aReadStartingPositionsFlag &&
        !InitStartingUnitPositions(myMapRoot->GetMember("myMissionStats.myStartingDropZonesPerTeam")))
      return false;

    InitOptions(myMapRoot->GetMember("myMissionStats"), aMatchSettings);
    const Zek* locSinglePlayerStats = GetSinglePlayerMissionStats();
    InitPlayers(locSinglePlayerStats ? locSinglePlayerStats->GetMember("myPlayers") : nullptr, aMatchSettings);
    // Fills in the map's own instance set. Up to this step FindInstance has only the single-player
    // and cinematics sets to search.
    InitInstanceData();
    // Set only once all map steps have passed; after a failed Init the name stays empty, as Reset
    // left it.
    myMissionFile = aPath;
    locResult = true;
  }

  // From here on the steps do not depend on the map and also run when the mission file was
  // missing, with false as the result.
  InitDefaultRoles();
  InitFortificationData();
  const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  myFPMSupportRechargeModifier = locData ? locData->GetMemberValueFloat("myFPMSupportRechargeModifier") : 0.0f;
  LoadRankBalance();
  return locResult;
}

// Can also run on its own after Init to read these files again. A new document replaces the old
// one only after it has loaded and shown its main member, so a bad file leaves the old one in use.
// The files are replaced one by one: if the cinematics file fails, the new single-player document
// is already in place. Nodes taken from a replaced document become invalid.
bool SYCO_MissionInfo::ReloadSinglePlayerAndCinematics()
{
  if (!myMapRoot)
    return false;
  const char* locSinglePlayerFile = myMapRoot->GetMemberValue("mySinglePlayerDataFile");
  Zek* locSinglePlayer = LoadNamed(locSinglePlayerFile);
  // LoadNamed gives null for an empty name too, so one test covers a missing name, a failed load
  // and a file with the wrong content.
  if (!locSinglePlayer || !locSinglePlayer->GetMember("mySinglePlayerData"))
  {
    KC_ERROR("REZUVID: Failed to load/invalid single-player data file '%s'",
             locSinglePlayerFile && locSinglePlayerFile[0] ? locSinglePlayerFile : "<null>");
    delete locSinglePlayer;
    return false;
  }
  delete mySinglePlayerDataFile;
  mySinglePlayerDataFile = locSinglePlayer;
  // The set pointed into the document just deleted, so it has to be fetched again from the new
  // one.
  myInstanceSets[SET_SINGLEPLAYER] = mySinglePlayerDataFile->GetMember("mySinglePlayerData.mySinglePlayerInstanceData");

  const char* locCinematicsFile = myMapRoot->GetMemberValue("myCinematicsDataFile");
  Zek* locCinematics = LoadNamed(locCinematicsFile);
  if (!locCinematics || !locCinematics->GetMember("myCinematicsData"))
  {
    KC_ERROR("REZUVID: Failed to load/invalid cinematics data file '%s'",
             locCinematicsFile && locCinematicsFile[0] ? locCinematicsFile : "<null>");
    delete locCinematics;
    return false;
  }
  delete myCinematicsDataFile;
  myCinematicsDataFile = locCinematics;
  myInstanceSets[SET_CINEMATICS] = myCinematicsDataFile->GetMember("myCinematicsData.myCinematicsInstanceData");

  // The music file is named by the single-player document, not by the map, so it can be looked up
  // only after that document has been replaced.
  const char* locMusicFile = mySinglePlayerDataFile->GetMemberValue(
    "mySinglePlayerData.mySinglePlayerMissionStats.mySinglePlayerMusicEvents", 2);
  Zek* locMusic = nullptr;
  if (!locMusicFile || !locMusicFile[0])
    KC_ERROR("SOUNDTEAM: Add music event file to this map and set path in "
             "mySinglePlayerData.mySinglePlayerMissionStats.mySinglePlayerMusicEvents");
  else
  {
    locMusic = Zek::Create(locMusicFile, false);
    if (!locMusic || !locMusic->GetMember("myMusicEventList"))
    {
      // Music is not essential: the error is logged and the method still returns true.
      KC_ERROR("SOUNDTEAM: Failed to load/invalid single-player music events file '%s'", locMusicFile);
      delete locMusic;
      locMusic = nullptr;
    }
  }
  // Unlike the two documents above, the old music list goes even when no new one was loaded;
  // GetMusicEventList then gives null.
  delete myMusicEventsFile;
  myMusicEventsFile = locMusic;
  return true;
}

// The databases the map names, and the members of them that are used.
bool SYCO_MissionInfo::InitDatabases()
{
  myPropTypeDatabase = LoadNamed(GetMapValue("myPropTypeDatabase"));
  myPropTypes = myPropTypeDatabase ? myPropTypeDatabase->GetMember("myPropTypes") : nullptr;
  // Prop types are the one database a mission cannot do without. The ones below may be missing,
  // which leaves their pointers null, so the getters test them.
  if (!myPropTypes)
  {
    KC_DEBUG("Could not create prop types");
    return false;
  }
  // This file has a fixed path; the other databases are named by the map.
  mySoundDatabase = Zek::Create("maps/soundsdatabase2.zek", false);
  mySoundTypes = mySoundDatabase ? mySoundDatabase->GetMember("mySoundTypes") : nullptr;
  myCharacterDatabase = LoadNamed(GetMapValue("myCharacterDatabase"));
  myCharacters = myCharacterDatabase ? myCharacterDatabase->GetMember("myCharacters") : nullptr;
  myWeatherDatabase = LoadNamed(GetMapValue("myWeatherDatabase"));
  myWeathers = myWeatherDatabase ? myWeatherDatabase->GetMember("myWeathers") : nullptr;
  myNodesWreckFile = LoadNamed(GetMapValue("myNodesWreckFile"));
  myPhysFxGroups = myNodesWreckFile ? myNodesWreckFile->GetMember("myPhysFxGroups") : nullptr;
  myAddOnPropsFile = LoadNamed(myMapRoot->GetMemberValue("myAddOnPropsFile", 2));
  mySlotRepFile = LoadNamed(GetMapValue("mySlotRepFile"));
  myScriptModelFile = LoadNamed(GetMapValue("myScriptModelFile"));
  return true;
}

// The playfield in grid cells and world units, and the camera's playfield,
// which is the playfield where the map gives none (or an empty one).
void SYCO_MissionInfo::InitPlayfields()
{
  const Zek* locMin = myMapRoot->GetMember("myPlayfieldMinCoord");
  const Zek* locMax = myMapRoot->GetMember("myPlayfieldMaxCoord");
  const float locMinX = locMin ? locMin->GetMemberValueFloat("x") : 0.0f;
  const float locMinZ = locMin ? locMin->GetMemberValueFloat("z") : 0.0f;
  const float locMaxX = locMax ? locMax->GetMemberValueFloat("x") : 0.0f;
  const float locMaxZ = locMax ? locMax->GetMemberValueFloat("z") : 0.0f;
  // One grid cell is 3 world units wide. The cast cuts toward zero: 1501 gives 500 and -100 gives
  // -33. The constant is a float slightly above one third, so exact positive multiples do not fall
  // one cell short: 1500 gives 500.
  myPlayfield.myMinX = (int)(locMinX * 0.33333334f);
  myPlayfield.myMinZ = (int)(locMinZ * 0.33333334f);
  myPlayfield.myMaxX = (int)(locMaxX * 0.33333334f);
  myPlayfield.myMaxZ = (int)(locMaxZ * 0.33333334f);
  myPlayfield.myWorldMinX = locMinX;
  myPlayfield.myWorldMinZ = locMinZ;
  myPlayfield.myWorldMaxX = locMaxX;
  myPlayfield.myWorldMaxZ = locMaxZ;
  if (const Zek* locCameraMin = myMapRoot->GetMember("myCameraPlayfieldMinCoord", 2))
  {
    myCameraPlayfield.myMinX = locCameraMin->GetMemberValueFloat("x");
    myCameraPlayfield.myMinZ = locCameraMin->GetMemberValueFloat("z");
  }
  if (const Zek* locCameraMax = myMapRoot->GetMember("myCameraPlayfieldMaxCoord", 2))
  {
    myCameraPlayfield.myMaxX = locCameraMax->GetMemberValueFloat("x");
    myCameraPlayfield.myMaxZ = locCameraMax->GetMemberValueFloat("z");
  }
  const float locCameraDz = myCameraPlayfield.myMaxZ - myCameraPlayfield.myMinZ;
  const float locCameraDx = myCameraPlayfield.myMaxX - myCameraPlayfield.myMinX;
  // Compares the squared diagonal, so a camera area with a diagonal under about 0.32 units counts
  // as empty. Two equal corners give 0, and the camera then gets the playfield's world bounds.
  if (locCameraDz * locCameraDz + locCameraDx * locCameraDx < 0.1f)
    myCameraPlayfield = CameraPlayfield{locMinX, locMinZ, locMaxX, locMaxZ};
}

// Deployment zone sizes, team 1's direction and the tug-of-war line.
void SYCO_MissionInfo::InitDeployment()
{
  for (int t = 0; t < 2; ++t)
  {
    const char* locPath = t == 0 ? "myMissionStats.myDeploymentZoneStartingSizeTeam1"
                                 : "myMissionStats.myDeploymentZoneStartingSizeTeam2";
    const Zek* locSize = myMapRoot->GetMember(locPath);
    myDeploymentZoneStartingSize[t] = locSize ? locSize->GetValueFloat() : 10.0f;
  }
  // 0 is also the result for a missing value or for text other than the three below. The
  // comparison is case-sensitive.
  myTeam1DeploymentDirection = 0;
  const char* locDirection = myMapRoot->GetMemberValue("myMissionStats.myTeam1DeploymentDirection");
  if (locDirection)
  {
    if (strcmp(locDirection, "West") == 0)
      myTeam1DeploymentDirection = 3;
    else if (strcmp(locDirection, "East") == 0)
      myTeam1DeploymentDirection = 1;
    else if (strcmp(locDirection, "South") == 0)
      myTeam1DeploymentDirection = 2;
  }
  myToWLineAngle = myMapRoot->GetMemberValueFloat("myToWLineAngleRad");
}

// The action points of both teams, with the command line's overrides.
void SYCO_MissionInfo::InitActionPoints()
{
  // The action points are kept in the caller's stats object; without one there is nowhere to put
  // them, and the command line options have no effect either.
  if (!myStats)
    return;
  const int locInitialAP = myMapRoot->GetMemberValueInt("myMissionStats.myInitialAp");
  myStats->myInitialAP[0] = locInitialAP;
  myStats->myInitialAP[1] = locInitialAP;
  myStats->myInitialTickets = myMapRoot->GetMemberValueInt("myMissionStats.myInitialTickets");
  // The rate is read as a float and cut to a whole number: 2.9 becomes 2.
  myStats->myAPRegrowthRate = (int)myMapRoot->GetMemberValueFloat("myMissionStats.myAPRegrowthRate");
  if (const Zek* locMaxAP = myMapRoot->GetMember("myMissionStats.myMaxAp", 2))
  {
    for (int t = 0; t < 2; ++t)
    {
      myStats->myMaxAP[t] = locMaxAP->GetValueInt();
      // A maximum of 0 means no separate maximum. With initial points of 4000 and a maximum of 0,
      // the maximum becomes 4000.
      if (myStats->myMaxAP[t] == 0)
        myStats->myMaxAP[t] = myStats->myInitialAP[t];
    }
  }
  else
  {
    myStats->myMaxAP[0] = myStats->myInitialAP[0];
    myStats->myMaxAP[1] = myStats->myInitialAP[1];
  }
  int locStartingAP = 0;
  // This option wins when both are given. It comes after the maximum was set and raises only the
  // initial points, so the maximum still follows the map.
  if (KC_CommandLine::IsPresent("momoney"))
  {
    myStats->myInitialAP[0] = 100000;
    myStats->myInitialAP[1] = 100000;
  }
  else if (KC_CommandLine::GetIntValue("startingap", &locStartingAP))
  {
    // The given number becomes the maximum, and the team starts 2000 below it: 6000 gives a
    // maximum of 6000 and a start of 4000.
    for (int t = 0; t < 2; ++t)
    {
      myStats->myMaxAP[t] = locStartingAP;
      myStats->myInitialAP[t] = locStartingAP - 2000;
    }
  }
}

// The single-player and cinematics sets are fetched as in ReloadSinglePlayerAndCinematics; the
// map's own set is added here. A missing member leaves its set null, which GetInstanceList treats
// as empty, so the result is true in every case.
bool SYCO_MissionInfo::InitInstanceData()
{
  KC_ASSERT(myMapRoot && mySinglePlayerDataFile && myCinematicsDataFile);
  if (mySinglePlayerDataFile)
    myInstanceSets[SET_SINGLEPLAYER] =
      mySinglePlayerDataFile->GetMember("mySinglePlayerData.mySinglePlayerInstanceData");
  myInstanceSets[SET_MAP] = myMapRoot ? myMapRoot->GetMember("myInstanceData") : nullptr;
  if (myCinematicsDataFile)
    myInstanceSets[SET_CINEMATICS] = myCinematicsDataFile->GetMember("myCinematicsData.myCinematicsInstanceData");
  return true;
}

// Copies the levels in document order. GetUpkeepLevel stops at the first threshold above the unit
// count, so the document has to list them in ascending order of myMaintenance.
bool SYCO_MissionInfo::InitUpkeep(const Zek* someLevels)
{
  KC_ASSERT(!myUpkeeps);
  delete[] myUpkeeps;
  myUpkeeps = nullptr;
  myNumUpkeepLevels = 0;
  const int locCount = someLevels ? someLevels->GetNumMembers() : 0;
  if (locCount > 0)
    myUpkeeps = new (std::nothrow) UpkeepLevel[locCount]();
  // An empty list and a failed allocation end in the same error. The level count is still 0 at
  // this point, so the getters fall back to their neutral values.
  if (locCount == 0 || !myUpkeeps)
  {
    KC_ERROR("SYCO_MissionInfo::InitUpkeep() - No Upkeeplevels defined in directory");
    return false;
  }
  myNumUpkeepLevels = locCount;
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* locLevel = someLevels->GetMember((unsigned)i);
    // Stored unsigned because the thresholds are compared with unsigned unit counts.
    myUpkeeps[i].myMaintenance = (uint32_t)locLevel->GetMemberValueInt("myMaintenance");
    myUpkeeps[i].myAPFactor = locLevel->GetMemberValueFloat("myAPFactor");
  }
  return true;
}

// Reads the multipliers from the global data, not from the map. Fails when there is no directory
// instance or when the list is missing; an empty list is accepted and gives 1.0 for each level.
bool SYCO_MissionInfo::InitExperienceLevels()
{
  const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  const Zek* locLevels = locData ? locData->GetMember("GLOBAL_ExperienceLevelMultipliers") : nullptr;
  if (!locLevels)
    return false;
  myNumExperienceLevels = locLevels->GetNumMembers();
  // The array has a fixed size, so entries beyond MAX_EXPERIENCE_LEVELS are ignored.
  if (myNumExperienceLevels > MAX_EXPERIENCE_LEVELS)
    myNumExperienceLevels = MAX_EXPERIENCE_LEVELS;
  for (int i = 0; i < myNumExperienceLevels; ++i)
  {
    const Zek* l = locLevels->GetMember((unsigned)i);
    ExperienceLevel& e = myExperienceLevels[i];
    e.myExperienceLimit = l->GetMemberValueInt("myExperienceLimit");
    e.myLeadPercentageMultiplier = l->GetMemberValueFloat("myLeadPercentageMultiplier");
    e.myDevianceMultiplier = l->GetMemberValueFloat("myDevianceMultiplier");
    e.myMovementPenaltyMultiplier = l->GetMemberValueFloat("myMovementPenaltyMultiplier");
    e.myReloadTimeMultiplier = l->GetMemberValueFloat("myReloadTimeMultiplier");
    e.myViewRangeMultiplier = l->GetMemberValueFloat("myViewRangeMultiplier");
    e.myMaxSpeedMultiplier = l->GetMemberValueFloat("myMaxSpeedMultiplier");
    e.myRepairTimeIntervalMultiplier = l->GetMemberValueFloat("myRepairTimeIntervalMultiplier");
  }
  return true;
}

bool SYCO_MissionInfo::InitFortificationData()
{
  const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  // Without global data the three values stay as they were, which is zero after construction, and
  // this does not count as a failure.
  if (!locData)
    return true;
  myFortificatingBaseScoreValue = locData->GetMemberValueInt("myZoneInfo.myFortificatingBaseScoreValue");
  myFortificatingBaseTeamPlayBonus = locData->GetMemberValueFloat("myZoneInfo.myFortificatingBaseTeamPlayBonus");
  myFortificatingPerPlayerTeamPlayBonus =
    locData->GetMemberValueFloat("myZoneInfo.myFortificatingPerPlayerTeamPlayBonus");
  return true;
}

// ---- Documents and nodes ------------------------------------------------------------------

const Zek* SYCO_MissionInfo::AssertRoot() const
{
  KC_ASSERT(myMapRoot);
  return myMapRoot;
}

// Gives null without an assert when no map is loaded, so it can be used to ask whether the stats
// are there.
const Zek* SYCO_MissionInfo::GetMissionStats() const
{
  return myMapRoot ? myMapRoot->GetMember("myMissionStats") : nullptr;
}

const Zek* SYCO_MissionInfo::GetSinglePlayerMissionStats() const
{
  return mySinglePlayerDataFile ? mySinglePlayerDataFile->GetMember("mySinglePlayerData.mySinglePlayerMissionStats")
                                : nullptr;
}

const Zek* SYCO_MissionInfo::GetEnvironment() const
{
  return myMapRoot ? myMapRoot->GetMember("myEnvironment") : nullptr;
}

// The same node as GetEnvironment, but a missing map trips the assert.
const Zek* SYCO_MissionInfo::GetEnvironmentChecked() const
{
  const Zek* locRoot = AssertRoot();
  return locRoot ? locRoot->GetMember("myEnvironment") : nullptr;
}

// Builds a getter that asserts the map root and passes aMode on to GetMember. The callers have to
// expect null, from a missing map or from a missing member.
#define SYCO_ROOT_MEMBER(aFunction, aPath, aMode)                   \
  const Zek* SYCO_MissionInfo::aFunction() const                     \
  {                                                                  \
    const Zek* locRoot = AssertRoot();                               \
    return locRoot ? locRoot->GetMember(aPath, aMode) : nullptr;     \
  }
SYCO_ROOT_MEMBER(GetMapTiles, "myMapTiles", 1)
SYCO_ROOT_MEMBER(GetLowendTextures, "myLowendTextures", 1)
SYCO_ROOT_MEMBER(GetMinimapData, "myMinimapData", 1)
SYCO_ROOT_MEMBER(GetWaterData, "myWaterData", 2)
SYCO_ROOT_MEMBER(GetCloudsData, "myCloudsData", 2)
SYCO_ROOT_MEMBER(GetSunData, "mySunData", 2)
SYCO_ROOT_MEMBER(GetCableData, "myCableData", 2)
SYCO_ROOT_MEMBER(GetHighendPostEffectData, "myHighendPostEffectData", 2)
SYCO_ROOT_MEMBER(GetLowendPostEffectData, "myLowendPostEffectData", 2)
#undef SYCO_ROOT_MEMBER

const Zek* SYCO_MissionInfo::GetMapMember(const char* aPath) const
{
  const Zek* locRoot = AssertRoot();
  return locRoot && aPath ? locRoot->GetMember(aPath) : nullptr;
}

const Zek* SYCO_MissionInfo::GetOffensiveFortifications() const
{
  const Zek* locStats = GetMissionStats();
  return locStats ? locStats->GetMember("myOffensiveFortifications") : nullptr;
}

const Zek* SYCO_MissionInfo::GetScriptEvents() const
{
  const Zek* locStats = GetSinglePlayerMissionStats();
  return locStats ? locStats->GetMember("myScriptEvents") : nullptr;
}

const Zek* SYCO_MissionInfo::GetSpecMeshes() const
{
  // A map without the list has no roads or surround meshes.
  if (!mySpecMeshes)
    KC_DEBUG("SYCO_MissionInfo::GetSpecMeshes(): the map has no mySpecMeshes");
  return mySpecMeshes;
}

// Hashes the name and searches by hash, so it finds the same entry as the overload that takes the
// hash. That overload does not assert when the prop types are missing.
const Zek* SYCO_MissionInfo::GetPropType(const char* aName) const
{
  KC_ASSERT(myPropTypes);
  return myPropTypes && aName ? myPropTypes->GetMemberHashed(KC_Adler32Hash(aName)) : nullptr;
}

const Zek* SYCO_MissionInfo::GetPropType(uint32_t aNameHash) const
{
  return myPropTypes ? myPropTypes->GetMemberHashed(aNameHash) : nullptr;
}

const Zek* SYCO_MissionInfo::GetCharacter(const char* aName) const
{
  KC_ASSERT(myCharacters);
  return myCharacters && aName ? myCharacters->GetMember(aName) : nullptr;
}

const Zek* SYCO_MissionInfo::GetCharacter(uint32_t aNameHash) const
{
  KC_ASSERT(myCharacters);
  return myCharacters ? myCharacters->GetMemberHashed(aNameHash) : nullptr;
}

const Zek* SYCO_MissionInfo::GetWeather(const char* aName) const
{
  KC_ASSERT(myWeathers);
  return myWeathers && aName ? myWeathers->GetMember(aName) : nullptr;
}

// The wreck file may be missing after a successful Init, so this returns null without asserting.
const Zek* SYCO_MissionInfo::GetPhysFxGroup(const char* aName) const
{
  return myPhysFxGroups && aName ? myPhysFxGroups->GetMember(aName, 2) : nullptr;
}

// Looks up in two steps, the group first and then the member inside it; a miss at either step, or
// a null name, gives null.
const Zek* SYCO_MissionInfo::GetNodesWreckMember(const char* aGroup, const char* aMember) const
{
  const Zek* locGroups = myNodesWreckFile ? myNodesWreckFile->GetMember("myGroups") : nullptr;
  const Zek* locGroup = locGroups && aGroup ? locGroups->GetMember(aGroup) : nullptr;
  return locGroup && aMember ? locGroup->GetMember(aMember) : nullptr;
}

const Zek* SYCO_MissionInfo::GetSlotRep(const char* aGroup, const char* aMember) const
{
  const Zek* locGroups = mySlotRepFile ? mySlotRepFile->GetMember("myGroups") : nullptr;
  const Zek* locGroup = locGroups && aGroup ? locGroups->GetMember(aGroup) : nullptr;
  return locGroup && aMember ? locGroup->GetMember(aMember) : nullptr;
}

// Searches the groups in document order and returns the first hit, so a name used in two groups
// yields the one in the earlier group. A null document or name gives null.
const Zek* SYCO_MissionInfo::FindInGroups(const Zek* aDocument, const char* aName)
{
  const Zek* locGroups = aDocument && aName ? aDocument->GetMember("myGroups") : nullptr;
  for (int i = 0; locGroups && i < locGroups->GetNumMembers(); ++i)
    if (const Zek* locMember = locGroups->GetMember((unsigned)i)->GetMember(aName, 2))
      return locMember;
  return nullptr;
}

const Zek* SYCO_MissionInfo::FindAddOnProp(const char* aName) const
{
  return FindInGroups(myAddOnPropsFile, aName);
}

const Zek* SYCO_MissionInfo::FindScriptModel(const char* aName) const
{
  return FindInGroups(myScriptModelFile, aName);
}

const Zek* SYCO_MissionInfo::GetScriptModelSound(const char* aName) const
{
  const Zek* locSounds = myScriptModelFile ? myScriptModelFile->GetMember("mySounds") : nullptr;
  return locSounds && aName ? locSounds->GetMember(aName) : nullptr;
}

const Zek* SYCO_MissionInfo::GetMusicEventList() const
{
  return myMusicEventsFile ? myMusicEventsFile->GetMember("myMusicEventList") : nullptr;
}

const Zek* SYCO_MissionInfo::GetScripts() const
{
  KC_ASSERT(myScripts);
  return myScripts;
}

// Searches only the top level of the scripts. FindScriptItem looks one level deeper, at the items
// inside those groups.
const Zek* SYCO_MissionInfo::GetScriptMember(uint32_t aNameHash) const
{
  return myScripts ? myScripts->GetMemberHashed(aNameHash) : nullptr;
}

// Compares the stored name hash of each item, group by group. The first match wins, so items that
// share a name hide each other across groups.
const Zek* SYCO_MissionInfo::FindScriptItem(uint32_t aNameHash) const
{
  KC_ASSERT(myScripts);
  for (int g = 0; myScripts && g < myScripts->GetNumMembers(); ++g)
  {
    const Zek* locGroup = myScripts->GetMember((unsigned)g);
    for (int i = 0; i < locGroup->GetNumMembers(); ++i)
      if (locGroup->GetMember((unsigned)i)->GetNameHash() == aNameHash)
        return locGroup->GetMember((unsigned)i);
  }
  return nullptr;
}

const Zek* SYCO_MissionInfo::GetCommandPointsGlobalInfo() const
{
  KC_ASSERT(myCommandPointsFile);
  return myCommandPointsFile ? myCommandPointsFile->GetMember("GlobalInfo") : nullptr;
}

// ---- Values ------------------------------------------------------------------------------------

#define SYCO_DEFINE_MAP_VALUE(aName, aPath) \
  const char* SYCO_MissionInfo::Get##aName() const { return GetMapValue(aPath); }
// Expands the list of name and path pairs into one getter per pair. A pair such as Foo and "myFoo"
// would become GetFoo, returning GetMapValue("myFoo").
SYCO_MISSION_MAP_VALUES(SYCO_DEFINE_MAP_VALUE)
#undef SYCO_DEFINE_MAP_VALUE

const char* SYCO_MissionInfo::GetMapValue(const char* aPath) const
{
  const Zek* locRoot = AssertRoot();
  return locRoot && aPath ? locRoot->GetMemberValue(aPath) : nullptr;
}

const char* SYCO_MissionInfo::GetPathFile() const
{
  return GetMapValue("myPathFile");
}

const char* SYCO_MissionInfo::GetGameMode() const
{
  return GetMapValue("myMissionStats.myGameMode");
}

int SYCO_MissionInfo::GetCNMHMaxLevel() const
{
  return myMapRoot ? myMapRoot->GetMemberValueInt("myMissionStats.myCNMH_MaxLevel") : 0;
}

float SYCO_MissionInfo::GetCNMHSpawnDelayMultiplier() const
{
  return myMapRoot ? myMapRoot->GetMemberValueFloat("myMissionStats.myCNMH_SpawnDelayMultiplier") : 0.0f;
}

const char* SYCO_MissionInfo::GetGameModeSinglePlayer() const
{
  const Zek* locStats = GetSinglePlayerMissionStats();
  const char* locMode = locStats ? locStats->GetMemberValue("myGameModeSinglePlayer") : nullptr;
  // The fallback also covers a missing single-player document, so callers do not get null here.
  return locMode ? locMode : "Domination";
}

const char* SYCO_MissionInfo::GetMMBFileToPreload() const
{
  return mySinglePlayerDataFile
           ? mySinglePlayerDataFile->GetMemberValue("mySinglePlayerData.mySinglePlayerMissionStats.myMMBFileToPreload")
           : nullptr;
}

const char* SYCO_MissionInfo::GetSinglePlayerScriptFile() const
{
  const Zek* locFiles =
    mySinglePlayerDataFile ? mySinglePlayerDataFile->GetMember("mySinglePlayerData.mySinglePlayerScriptFiles") : nullptr;
  if (!locFiles || locFiles->GetNumMembers() == 0)
    return nullptr;
  // Only the first file of the list is used. The suffix on 0u is needed: a plain 0 converts
  // equally well to an index and to a null name, which makes the call ambiguous.
  return locFiles->GetMember(0u)->GetValue();
}

const KC_LocChar* SYCO_MissionInfo::GetMissionName() const
{
  const Zek* locRoot = AssertRoot();
  return locRoot ? locRoot->GetMemberValueLocString("myMissionStats.myName") : nullptr;
}

const KC_LocChar* SYCO_MissionInfo::GetLocString(const char* aName) const
{
  const Zek* locStrings = myMapRoot ? myMapRoot->GetMember("myLocStrings") : nullptr;
  return locStrings && aName ? locStrings->GetMemberValueLocString(aName) : nullptr;
}

const char* SYCO_MissionInfo::GetLocFile(const char* aName) const
{
  const Zek* locFiles = myMapRoot ? myMapRoot->GetMember("myLocFiles") : nullptr;
  return locFiles && aName ? locFiles->GetMemberValue(aName) : nullptr;
}

float SYCO_MissionInfo::GetWaterLevel() const
{
  const Zek* locRoot = AssertRoot();
  return locRoot ? locRoot->GetMemberValueFloat("myEnvironment.myWaterLevel") : 0.0f;
}

// Tells two cases apart: no map gives 0.0, while a map without the member gives 1.0, a factor that
// leaves the tiling unscaled.
float SYCO_MissionInfo::GetDetailTexture1TileFactor() const
{
  if (!myMapRoot)
    return 0.0f;
  const Zek* locValue = myMapRoot->GetMember("myDetailTexture1TileFactor", 2);
  return locValue ? locValue->GetValueFloat() : 1.0f;
}

float SYCO_MissionInfo::GetDetailTexture2TileFactor() const
{
  if (!myMapRoot)
    return 0.0f;
  const Zek* locValue = myMapRoot->GetMember("myDetailTexture2TileFactor", 2);
  return locValue ? locValue->GetValueFloat() : 1.0f;
}

void SYCO_MissionInfo::GetDetailTexture3TileFactors(float someFactors[4]) const
{
  static const char* const locNames[4] = {"myDetailTexture3TileFactorX", "myDetailTexture3TileFactorY",
                                          "myDetailTexture3TileFactorZ", "myDetailTexture3TileFactorW"};
  for (int i = 0; i < 4; ++i)
  {
    const Zek* locValue = myMapRoot ? myMapRoot->GetMember(locNames[i], 2) : nullptr;
    someFactors[i] = locValue ? locValue->GetValueFloat() : 1.0f;
  }
}

float SYCO_MissionInfo::GetHighendSpecularExponent() const
{
  if (!myMapRoot)
    return 0.0f;
  const Zek* locValue = myMapRoot->GetMember("myEnvironment.myHighendSpecularExponent", 2);
  return locValue ? locValue->GetValueFloat() : 8.0f;
}

// These members may be absent from a map; both a missing map and a missing member give 0.
#define SYCO_MAPPING_VALUE(aFunction, aPath)                          \
  int SYCO_MissionInfo::aFunction() const                              \
  {                                                                    \
    const Zek* locValue = myMapRoot ? myMapRoot->GetMember(aPath, 2) : nullptr; \
    return locValue ? locValue->GetValueInt() : 0;                     \
  }
SYCO_MAPPING_VALUE(GetHighendDetail3MappingX, "myHighendDetail3MappingX")
SYCO_MAPPING_VALUE(GetHighendDetail3MappingY, "myHighendDetail3MappingY")
SYCO_MAPPING_VALUE(GetHighendDetail3MappingZ, "myHighendDetail3MappingZ")
SYCO_MAPPING_VALUE(GetHighendDetail3MappingW, "myHighendDetail3MappingW")
#undef SYCO_MAPPING_VALUE

void SYCO_MissionInfo::GetFillLight(bool& anOutDirectionOverride, float& anOutDirection, bool& anOutColorOverride,
                                    int& anOutR, int& anOutG, int& anOutB) const
{
  // The outputs are set before anything is read, so each early way out leaves complete values: no
  // overrides, direction -93 and the grey 30, 30, 30.
  anOutDirectionOverride = false;
  anOutDirection = -93.0f;
  anOutColorOverride = false;
  anOutR = anOutG = anOutB = 30;
  const Zek* locOverride = myMapRoot ? myMapRoot->GetMember("myEnvironment.myFillLightOverrideDirection", 2) : nullptr;
  // The direction switch serves as the sign that the map has fill light data at all. Without it
  // the colour switch is not looked at either.
  if (!locOverride)
    return;
  anOutDirectionOverride = locOverride->GetValueInt() != 0;
  const Zek* locColorOverride = myMapRoot->GetMember("myEnvironment.myFillLightOverrideColor", 2);
  anOutColorOverride = locColorOverride && locColorOverride->GetValueInt() != 0;
  // A direction in the map counts only while its switch is on; otherwise the default stays, even
  // if the map stores another value.
  if (anOutDirectionOverride)
    if (const Zek* locDirection = myMapRoot->GetMember("myEnvironment.myFillLightDirection", 2))
      anOutDirection = locDirection->GetValueFloat();
  if (anOutColorOverride)
  {
    if (const Zek* locColor = myMapRoot->GetMember("myEnvironment.myFillLightColor", 2))
    {
      // Each channel is read by itself, so a colour that holds only myR = 200 gives 200, 30, 30.
      if (const Zek* r = locColor->GetMember("myR", 2))
        anOutR = r->GetValueInt();
      if (const Zek* g = locColor->GetMember("myG", 2))
        anOutG = g->GetValueInt();
      if (const Zek* b = locColor->GetMember("myB", 2))
        anOutB = b->GetValueInt();
    }
  }
}

const char* SYCO_MissionInfo::GetLoadingScreenImageSinglePlayer() const
{
  const Zek* locStats = GetSinglePlayerMissionStats();
  const char* locImage = locStats ? locStats->GetMemberValue("myLoadingScreenImageSinglePlayer", 2) : nullptr;
  if (locImage)
    return locImage;
  KC_ERROR("Missing myLoadingScreenImageSinglePlayer in single player mission stats, fix!");
  // Falls back to the map's general image, which may itself be null.
  return GetLoadingScreenImage();
}

const KC_LocChar* SYCO_MissionInfo::GetLoadingScreenText() const
{
  const Zek* locRoot = AssertRoot();
  if (!locRoot)
    return nullptr;
  const KC_LocChar* locText = locRoot->GetMemberValueLocString("myMissionStats.myLoadingScreenText");
  // Null is returned only when there is no map; a map without the text gives the built-in message.
  return locText ? locText : locMissingLoadingText;
}

const KC_LocChar* SYCO_MissionInfo::GetLoadingScreenTextSinglePlayer() const
{
  const Zek* locStats = GetSinglePlayerMissionStats();
  const KC_LocChar* locText =
    locStats ? locStats->GetMemberValueLocString("myLoadingScreenTextSinglePlayer", 2) : nullptr;
  if (locText)
    return locText;
  KC_ERROR("Missing myLoadingScreenTextSinglePlayer in single player mission stats, fix!");
  // The second step of a chain: single-player text, then the map's general text, then the built-in
  // message.
  return GetLoadingScreenText();
}

// Packs the channels as alpha, red, green and blue from the highest byte down, with alpha always
// 255. Red 255, green 128 and blue 0 give 0xFFFF8000. The values are not masked, so they have to
// lie in 0 to 255 or they spill into the neighbouring channel. A null node gives opaque black.
uint32_t SYCO_MissionInfo::ReadColor(const Zek* aNode)
{
  if (!aNode)
    return 0xFF000000u;
  return 0xFF000000u | ((uint32_t)aNode->GetMemberValueInt("myR") << 16) |
         ((uint32_t)aNode->GetMemberValueInt("myG") << 8) | (uint32_t)aNode->GetMemberValueInt("myB");
}

// The match is exact and case-sensitive; null and unknown text count as a human player.
int SYCO_MissionInfo::GetPlayerType(const char* aText)
{
  if (!aText)
    return SYCO_PlayerInfo::PLAYER_HUMAN;
  if (strcmp(aText, "AI") == 0)
    return SYCO_PlayerInfo::PLAYER_AI;
  if (strcmp(aText, "SCRIPT") == 0)
    return SYCO_PlayerInfo::PLAYER_SCRIPT;
  return SYCO_PlayerInfo::PLAYER_HUMAN;
}

const char* SYCO_MissionInfo::IntToString(int aValue)
{
  // The buffer is shared by all calls: the next call overwrites the text, so use or copy a result
  // before converting another number.
  static char ourBuffer[32];
  KC_SFormat(ourBuffer, sizeof(ourBuffer), "%d", aValue);
  return ourBuffer;
}

// ---- Derived values ------------------------------------------------------------------------------------

float SYCO_MissionInfo::GetDeploymentZoneStartingSize(int aTeam) const
{
  if (aTeam == 0 || aTeam == 1)
    return myDeploymentZoneStartingSize[aTeam];
  // The array holds only the teams 0 and 1. Another number trips the assert and, if execution
  // continues, gets the size of team 0 instead of reading past the array.
  KC_ASSERT_TEXT(false, "aTeam == ZAVO_Team::Team1 || aTeam == ZAVO_Team::Team2");
  return myDeploymentZoneStartingSize[0];
}

bool SYCO_MissionInfo::IsInsidePlayfield(const KC_Vector3f& aPosition) const
{
  // Both comparisons are strict, so a point exactly on the border is outside. Height is ignored.
  return myPlayfield.myWorldMinX < aPosition.x && aPosition.x < myPlayfield.myWorldMaxX &&
         myPlayfield.myWorldMinZ < aPosition.z && aPosition.z < myPlayfield.myWorldMaxZ;
}

bool SYCO_MissionInfo::IsNearPlayfield(const KC_Vector3f& aPosition) const
{
  // The same test with the field widened by 300 world units on each side, which is 100 grid cells.
  return myPlayfield.myWorldMinX - 300.0f < aPosition.x && aPosition.x < myPlayfield.myWorldMaxX + 300.0f &&
         myPlayfield.myWorldMinZ - 300.0f < aPosition.z && aPosition.z < myPlayfield.myWorldMaxZ + 300.0f;
}

// Counts how many thresholds the units have reached. With thresholds 10, 20 and 30, 9 units give
// level 0, 10 give level 1 and 30 give level 3. That last value equals the number of levels, so do
// not use the result as an index into myUpkeeps without a check.
int SYCO_MissionInfo::GetUpkeepLevel(unsigned aUnits) const
{
  if (!myUpkeeps || myNumUpkeepLevels == 0)
    return 0;
  for (int i = 0; i < myNumUpkeepLevels; ++i)
    if (myUpkeeps[i].myMaintenance > aUnits)
      return i;
  return myNumUpkeepLevels;
}

float SYCO_MissionInfo::GetUpkeepAPFactor(unsigned aUnits) const
{
  if (!myUpkeeps || myNumUpkeepLevels == 0)
    return 1.0f;
  for (int i = 0; i < myNumUpkeepLevels; ++i)
    if (myUpkeeps[i].myMaintenance > aUnits)
      return myUpkeeps[i].myAPFactor;
  // Beyond the last threshold the last factor stays in force. With thresholds 10, 20, 30 and
  // factors 1.0, 0.8, 0.6, 10 units give 0.8, and 25 and 45 units both give 0.6.
  return myUpkeeps[myNumUpkeepLevels - 1].myAPFactor;
}

// Replaces the levels read from the global data with copies of the given ones. The count is
// limited to the range 0 to MAX_EXPERIENCE_LEVELS, and a null array clears the levels.
void SYCO_MissionInfo::SetExperienceLevels(const ExperienceLevel* someLevels, int aCount)
{
  myNumExperienceLevels = someLevels ? std::max(0, std::min(aCount, (int)MAX_EXPERIENCE_LEVELS)) : 0;
  for (int i = 0; i < myNumExperienceLevels; ++i)
    myExperienceLevels[i] = someLevels[i];
}

// The pointer to member selects the field, so the multiplier getters below share one range check.
// A level past the last gives the neutral 1.0, not the last level's value: with 3 levels defined,
// level 2 is the highest that has an effect.
float SYCO_MissionInfo::ExperienceMultiplier(int aLevel, float ExperienceLevel::*aField) const
{
  KC_ASSERT(aLevel >= 0);
  if (aLevel < 0 || aLevel >= myNumExperienceLevels)
    return 1.0f;
  return myExperienceLevels[aLevel].*aField;
}

float SYCO_MissionInfo::GetLeadPercentageMultiplier(int aLevel) const
{
  return ExperienceMultiplier(aLevel, &ExperienceLevel::myLeadPercentageMultiplier);
}

float SYCO_MissionInfo::GetDevianceMultiplier(int aLevel) const
{
  return ExperienceMultiplier(aLevel, &ExperienceLevel::myDevianceMultiplier);
}

float SYCO_MissionInfo::GetMovementPenaltyMultiplier(int aLevel) const
{
  return ExperienceMultiplier(aLevel, &ExperienceLevel::myMovementPenaltyMultiplier);
}

float SYCO_MissionInfo::GetReloadTimeMultiplier(int aLevel) const
{
  return ExperienceMultiplier(aLevel, &ExperienceLevel::myReloadTimeMultiplier);
}

float SYCO_MissionInfo::GetViewRangeMultiplier(int aLevel) const
{
  return ExperienceMultiplier(aLevel, &ExperienceLevel::myViewRangeMultiplier);
}

float SYCO_MissionInfo::GetMaxSpeedMultiplier(int aLevel) const
{
  return ExperienceMultiplier(aLevel, &ExperienceLevel::myMaxSpeedMultiplier);
}

float SYCO_MissionInfo::GetRepairTimeIntervalMultiplier(int aLevel) const
{
  return ExperienceMultiplier(aLevel, &ExperienceLevel::myRepairTimeIntervalMultiplier);
}

// ---- Instances -------------------------------------------------------------------------------------------

const Zek* SYCO_MissionInfo::GetInstanceList(int aKind, int aSet) const
{
  // The position in this table is the instance kind. GetInstanceKindForTypeName uses the same
  // order for its hashes, so a new or moved kind has to change in both places and in the loops
  // that run from 0 to 4.
  static const char* const locNames[5] = {"myAreaInstances", "myPropInstances", "myAgentInstances",
                                          "myMiscInstances", "mySpeedTreeInstances"};
  if (aKind < 0 || aKind > 4)
  {
    KC_ASSERT(false);
    return nullptr;
  }
  // A set whose document has no instance data is null and counts as empty.
  if (aSet < 0 || aSet >= NUM_SETS || !myInstanceSets[aSet])
    return nullptr;
  return myInstanceSets[aSet]->GetMember(locNames[aKind], 2);
}

// The set is the outer loop, so an earlier set takes precedence over the kind: with INSTANCE_ANY,
// a match of kind 4 in set 0 is returned before one of kind 0 in set 1. INSTANCE_ANY is turned
// into the range 0 to 4 here, because GetInstanceList accepts only a definite kind.
const Zek* SYCO_MissionInfo::FindInstance(uint32_t aNameHash, int aKind) const
{
  for (int locSet = 0; locSet < NUM_SETS; ++locSet)
  {
    const int locFirst = aKind == INSTANCE_ANY ? 0 : aKind;
    const int locLast = aKind == INSTANCE_ANY ? 4 : aKind;
    for (int k = locFirst; k <= locLast; ++k)
    {
      const Zek* locList = GetInstanceList(k, locSet);
      if (const Zek* locInstance = locList ? locList->GetMemberHashed(aNameHash) : nullptr)
        return locInstance;
    }
  }
  return nullptr;
}

// Searches in the same order as the hash overload, but hands the name itself to each list.
const Zek* SYCO_MissionInfo::FindInstance(const char* aName, int aKind) const
{
  if (!aName)
    return nullptr;
  for (int locSet = 0; locSet < NUM_SETS; ++locSet)
  {
    const int locFirst = aKind == INSTANCE_ANY ? 0 : aKind;
    const int locLast = aKind == INSTANCE_ANY ? 4 : aKind;
    for (int k = locFirst; k <= locLast; ++k)
    {
      const Zek* locList = GetInstanceList(k, locSet);
      if (const Zek* locInstance = locList ? locList->GetMember(aName, 2) : nullptr)
        return locInstance;
    }
  }
  return nullptr;
}

int SYCO_MissionInfo::GetInstanceKindForTypeName(const char* aText)
{
  // The hashes are computed once, on the first call; the index of the matching one is the instance
  // kind.
  static const uint32_t ourHashes[5] = {KC_Adler32Hash("TYPE_AREA"), KC_Adler32Hash("TYPE_PROP"),
                                        KC_Adler32Hash("TYPE_AGENT"), KC_Adler32Hash("TYPE_MISC"),
                                        KC_Adler32Hash("TYPE_SPEEDTREE")};
  const uint32_t locHash = KC_Adler32Hash(aText ? aText : "");
  for (int i = 0; i < 5; ++i)
    if (ourHashes[i] == locHash)
      return i;
  // Unknown text trips the assert. If execution continues, the caller gets INSTANCE_ANY, with
  // which FindInstance searches all the kinds.
  KC_ASSERT(false);
  return INSTANCE_ANY;
}

// ---- Roles ------------------------------------------------------------------------------------------------

const ZAVO_RoleManager::PlayerRole* SYCO_MissionInfo::GetRole(int anId)
{
  ZAVO_RoleManager* locManager = ZAVO_RoleManager::GetInstance();
  return locManager ? locManager->GetRoleChecked((uint32_t)anId) : nullptr;
}

const ZAVO_RoleManager::RebateColor* SYCO_MissionInfo::GetRebateColorEntry(int anIndex)
{
  ZAVO_RoleManager* locManager = ZAVO_RoleManager::GetInstance();
  return locManager ? locManager->GetRebateColorEntry(anIndex) : nullptr;
}

const ZAVO_RoleManager::RoleTree* SYCO_MissionInfo::GetRoles()
{
  ZAVO_RoleManager* locManager = ZAVO_RoleManager::GetInstance();
  // Returns a pointer to the manager's tree rather than a copy, so null means there is no manager,
  // which differs from an empty tree.
  return locManager ? &locManager->GetRoles() : nullptr;
}

int SYCO_MissionInfo::GetRoleIndex(int anId)
{
  ZAVO_RoleManager* locManager = ZAVO_RoleManager::GetInstance();
  // Without a manager the answer is -1, since 0 could be a real position.
  return locManager ? locManager->GetRoleIndex((uint32_t)anId) : -1;
}

int SYCO_MissionInfo::GetRoleIdForIndex(int anIndex)
{
  ZAVO_RoleManager* locManager = ZAVO_RoleManager::GetInstance();
  return locManager ? (int)locManager->GetRoleIdForIndex(anIndex) : 0;
}

uint32_t SYCO_MissionInfo::GetRebateColor(int anIndex)
{
  ZAVO_RoleManager* locManager = ZAVO_RoleManager::GetInstance();
  return locManager ? locManager->GetRebateColor(anIndex) : 0u;
}

float SYCO_MissionInfo::GetRoleSelectWaitTime()
{
  ZAVO_RoleManager* locManager = ZAVO_RoleManager::GetInstance();
  return locManager ? locManager->GetRoleSelectWaitTime() : 0.0f;
}

bool SYCO_MissionInfo::IsValidRole(int anId)
{
  ZAVO_RoleManager* locManager = ZAVO_RoleManager::GetInstance();
  // The manager is tested first, so without one no role is valid.
  return locManager && locManager->IsValidRole((uint32_t)anId);
}
