/*
 * Sets up a small client world for unit tests: it copies and edits the type files in a folder of
 * its own, compiles a few unit types and states from them, and hangs the local player, the game
 * and the unit containers on the globals. Both constructors go through Start, which calls Load and
 * makes the containers only if that succeeds, so a failed load leaves them null and the ready flag
 * false. Make and MakeIn then create units of the compiled types, and the static setters give a
 * unit single parts directly. The destructor takes the world down from the containers to the
 * folder.
 */
#include "zavp_clientunitfixture.h"

#include "syco_directory.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "sycotest.h"
#include "syp_bridgelayer.h"
#include "syp_unit.h"
#include "syp_unitservices.h"
#include "zavo_globalunitvalues.h"
#include "zavo_statemanager.h"
#include "zavp_root.h"
#include "zavp_specialability.h"

namespace
{
  // Compiled last in Load. The "ghost" type asks for a default state that is not in this list.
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

  // Wraps the members in a complete type block with one experience level and an empty parasite
  // list; units that need parasites come in through the extras or the setters.
  std::string locType(const std::string& aName, const std::string& someMembers)
  {
    return "\tUnitType " + aName + "\n\t{\n" + someMembers +
           "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n"
           "\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n\t\t}\n\t}\n";
  }

  // The icon names of the combined types, as the game data lists them.
  const char* const locIcons[9][2] = {
    {"myIconHeavyArmor", "icon_heavy"}, {"myIconMediumArmor", "icon_medium"}, {"myIconArtillery", "icon_artillery"},
    {"myIconHeli", "icon_heli"},        {"myIconAttackHeli", "icon_attackheli"}, {"myIconInfantry", "icon_infantry"},
    {"myIconAntiAir", "icon_antiair"},  {"myIconEngineer", "icon_engineer"},     {"myIconTroopTransport", "icon_troops"},
  };

  // Pointers to protected members, taken through a derived class as the language allows, so that
  // the setters at the end can write them on any unit.
  struct UnitPoke : SYP_Unit
  {
    static SYP_Blower* SYP_Unit::*Blower() { return &UnitPoke::myBlower; }
    static int32_t SYP_Unit::*PathType() { return &UnitPoke::myPathType; }
    static ZAVP_SpecialAbility* SYP_Unit::*Abilities() { return &UnitPoke::mySpecialAbilityParasite; }
    static SYP_BridgeLayer* SYP_Unit::*BridgeLayer() { return &UnitPoke::myBridgeLayer; }
    static int32_t SYP_Unit::*NavMeshIndex() { return &UnitPoke::myNavMeshIndex; }
    static bool SYP_Unit::*Repairer() { return &UnitPoke::myIsRepairerFlag; }
  };
}

ZAVP_ClientUnitFixture::ZAVP_ClientUnitFixture()
  : myValues(nullptr),
    myTypes(nullptr),
    myMission(&myStats),
    myPlayer(&myMission, (uint8_t)LOCAL_SLOT, nullptr),
    myReadyFlag(false)
{
  Start();
}

// The extras are stored before Start runs, because Load reads them while it edits the type files.
ZAVP_ClientUnitFixture::ZAVP_ClientUnitFixture(const Extras& someExtras)
  : myValues(nullptr),
    myTypes(nullptr),
    myMission(&myStats),
    myPlayer(&myMission, (uint8_t)LOCAL_SLOT, nullptr),
    myExtras(someExtras),
    myReadyFlag(false)
{
  Start();
}

void ZAVP_ClientUnitFixture::Start()
{
  myMission.GetPlayerInfo((uint8_t)LOCAL_SLOT)->SetTeam(LOCAL_TEAM);
  // The slot after the local one gets a team of its own; OtherInfo hands it out as the owner for
  // units of another player.
  myMission.GetPlayerInfo((uint8_t)(LOCAL_SLOT + 1))->SetTeam(2);
  myReadyFlag = Load();
  if (!myReadyFlag)
    return;
  // The globals are set before the containers are made and cleared only after those are gone, so
  // they are in place for the containers' whole life.
  ZAVP_Root::ourPlayer = &myPlayer;
  ZAVP_Root::ourGame = &myGame;
  myUnits.reset(new SYP_UnitContainer(nullptr, &myUnitRelations, &myBuildingRelations, LocalInfo(), nullptr, nullptr));
  myUnits->SetInited();
  mySquads.reset(new SYP_SquadContainer);
}

// Works after a failed load too: resetting an empty pointer or deleting a null one does nothing.
ZAVP_ClientUnitFixture::~ZAVP_ClientUnitFixture()
{
  mySquads.reset();
  myUnits.reset();
  ZAVP_Root::ourPlayer = nullptr;
  ZAVP_Root::ourGame = nullptr;
  SYP_UnitServices::Reset();
  ZAVO_StateManager::Destroy();
  // The type set was built with the values, so it goes before them.
  delete myTypes;
  delete myValues;
  SYCO_Directory::Destroy();
  myFolder.reset();
}

// Returns false at the first step that fails and leaves the parts made so far to the destructor.
// The text edits come first, since everything after them is compiled from the edited files.
bool ZAVP_ClientUnitFixture::Load()
{
  sycotest::CopyTypes(myDir.Path());
  // The play state of this game names the icons of the combined types.
  const std::string locPath = myDir.File("types/gamedata.velmtype");
  std::string locText = sycotest::ReadFile(locPath);
  const std::string locAnchor = "CLASS PlayState\n{\n";
  const size_t locAt = locText.find(locAnchor);
  // The edit needs this exact text, line breaks included; without it there is no place to insert
  // and the load fails.
  if (locAt == std::string::npos)
    return false;
  std::string locClass = "CLASS CombinedTypeIcons\n{\n";
  for (const auto& locIcon : locIcons)
    locClass += std::string("\tTEXT ") + locIcon[0] + "\n";
  locClass += "}\n\n";
  // The later insertion comes first, so the earlier position stays valid. The anchor has 18
  // characters: found at 100, the member goes in at 118, then the class at 100, which also puts
  // the class ahead of its use.
  locText.insert(locAt + locAnchor.size(), "\tCombinedTypeIcons myCombinedTypes\n");
  locText.insert(locAt, locClass);
  sycotest::WriteFile(locPath, locText);
  {
    // The client's script mover names its script class and has a speed.
    const std::string locUnitPath = myDir.File("types/unittypes.velmtype");
    std::string locUnitText = sycotest::ReadFile(locUnitPath);
    const std::string locScript = "CLASS PythonMover\n{\n";
    const size_t locScriptAt = locUnitText.find(locScript);
    if (locScriptAt == std::string::npos)
      return false;
    locUnitText.insert(locScriptAt + locScript.size(),
                       "\tDECIMAL mySpeed 0\n\tTEXT myPythonClientModule\n\tTEXT myPythonClientClass\n");
    sycotest::WriteFile(locUnitPath, locUnitText);
  }
  // Each edit reads the file again, so it builds on the ones before it. The parasite names are
  // added only along with classes; names without classes are ignored.
  if (!myExtras.myClasses.empty())
  {
    const std::string locUnitPath = myDir.File("types/unittypes.velmtype");
    std::string locUnitText = sycotest::ReadFile(locUnitPath);
    const std::string locList = "SCRIPTCLASS ParasiteList\n{\n";
    const size_t locListAt = locUnitText.find(locList);
    if (locListAt == std::string::npos)
      return false;
    // Back to front again: the names go inside the list, then the classes before it, so they are
    // declared by the time the list names them.
    locUnitText.insert(locListAt + locList.size(), myExtras.myParasiteNames);
    locUnitText.insert(locListAt, myExtras.myClasses + "\n");
    sycotest::WriteFile(locUnitPath, locUnitText);
  }
  if (!myExtras.myUnitTypeMembers.empty())
  {
    const std::string locUnitPath = myDir.File("types/unittypes.velmtype");
    std::string locUnitText = sycotest::ReadFile(locUnitPath);
    const std::string locUnitClass = "CLASS UnitType\n{\n";
    const size_t locClassAt = locUnitText.find(locUnitClass);
    if (locClassAt == std::string::npos)
      return false;
    // Placed right after the opening brace, so the text must be whole member lines.
    locUnitText.insert(locClassAt + locUnitClass.size(), myExtras.myUnitTypeMembers);
    sycotest::WriteFile(locUnitPath, locUnitText);
  }

  if (!myExtras.myUnitRepMembers.empty())
  {
    const std::string locUnitPath = myDir.File("types/unittypes.velmtype");
    std::string locUnitText = sycotest::ReadFile(locUnitPath);
    const std::string locRepClass = "CLASS UnitRep\n{\n";
    const size_t locClassAt = locUnitText.find(locRepClass);
    if (locClassAt == std::string::npos)
      return false;
    locUnitText.insert(locClassAt + locRepClass.size(), myExtras.myUnitRepMembers);
    sycotest::WriteFile(locUnitPath, locUnitText);
  }

  // Entered once the type files have their final text and before anything is compiled from them.
  myFolder.reset(new sycotest::WorkingFolder(myDir.Path()));
  std::string locIconMembers = "\t\tmyCombinedTypes\n\t\t{\n";
  // Fills in the same members that the class got above, from the same table, so a new icon needs
  // one new row.
  for (const auto& locIcon : locIcons)
    locIconMembers += std::string("\t\t\t") + locIcon[0] + " " + locIcon[1] + "\n";
  locIconMembers += "\t\t}\n";
  const std::string locGameData = sycotest::MakeGameData(myDir.Path(), "", "", locIconMembers);
  if (locGameData.empty() || !SYCO_Directory::Create(locGameData.c_str()))
    return false;
  // The record sets no member, so the tests run on what the type file declares.
  const std::string locValues =
    sycotest::CompileText(myDir.Path(), "globals",
                          "INCLUDE types/unittypes.velmtype\nGlobalUnitValuesRecord GlobalUnitValues\n{\n}\n");
  myValues = ZAVO_GlobalUnitValues::Create(locValues.c_str());
  if (!myValues)
    return false;
  // The kit's plain types, with the extras' types appended inside the same list, so those must be
  // complete blocks. "hidden" differs by not being selectable.
  const std::string locTypes = sycotest::CompileText(
    myDir.Path(), "units",
    "INCLUDE types/unittypes.velmtype\nUnitTypeList UnitTypes\n{\n" +
      locType("rifleman", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n\t\tmyRadius 1\n"
                          "\t\tmySelectionRadius 1\n\t\tmyCost 500\n") +
      locType("tank", "\t\tmyType HEAVYARMOR\n\t\tmyUnitCategory TANKS\n\t\tmyHealth 200\n\t\tmyRadius 3\n"
                      "\t\tmySelectionRadius 3\n") +
      locType("jeep", "\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n\t\tmyRadius 2\n") +
      locType("ghost", "\t\tmyType GROUND\n\t\tmyHealth 50\n\t\tmyRadius 1\n\t\tmyDefaultState NoSuchState\n") +
      locType("hidden", "\t\tmyType GROUND\n\t\tmyHealth 50\n\t\tmyRadius 1\n\t\tmyIsSelectableFlag FALSE\n") +
      myExtras.myTypes + "}\n");
  if (locTypes.empty())
    return false;
  // Stored in the member before it is filled, so the destructor frees it even if reading the file
  // fails.
  myTypes = new SYCO_UnitTypeSet(nullptr, 42, myValues);
  if (!myTypes->InitFromFile(locTypes.c_str()))
    return false;
  const std::string locStateFile = sycotest::CompileText(myDir.Path(), "states", locStates);
  return !locStateFile.empty() && ZAVO_StateManager::Create(locStateFile.c_str());
}

// Null as well when Load stopped before the type set was made.
SYCO_UnitType* ZAVP_ClientUnitFixture::Type(const char* aName) const
{
  return myTypes ? myTypes->GetUnitType(aName) : nullptr;
}

SYCO_PlayerInfo* ZAVP_ClientUnitFixture::LocalInfo() const
{
  return const_cast<SYCO_MissionInfo&>(myMission).GetPlayerInfo((uint8_t)LOCAL_SLOT);
}

SYCO_PlayerInfo* ZAVP_ClientUnitFixture::OtherInfo() const
{
  return const_cast<SYCO_MissionInfo&>(myMission).GetPlayerInfo((uint8_t)(LOCAL_SLOT + 1));
}

SYP_Unit* ZAVP_ClientUnitFixture::Make(int anId, const char* aTypeName, float anX, float aZ, int aSquadId,
                                       SYCO_PlayerInfo* anOwner, int aTeam, int aFortificationId)
{
  return MakeIn(*myUnits, anId, aTypeName, anX, aZ, aSquadId, anOwner, aTeam, aFortificationId);
}

// Fills in a creation record and lets the given container build the unit. The result is null if
// the container refuses, and the caller has to check it.
SYP_Unit* ZAVP_ClientUnitFixture::MakeIn(SYP_UnitContainer& someUnits, int anId, const char* aTypeName, float anX,
                                         float aZ, int aSquadId, SYCO_PlayerInfo* anOwner, int aTeam,
                                         int aFortificationId, int aHealth)
{
  SYP_UnitContainer::Creation v{};
  v.myOwner = anOwner ? anOwner : LocalInfo();
  // The team is not taken from the owner, so a unit of the other player needs both arguments.
  v.myTeam = aTeam;
  // Ids are cut to 16 bits: 65541 would become 5.
  v.myUnitId = (uint16_t)anId;
  v.myUnitType = Type(aTypeName);
  v.myPosition = KC_Vector3f(anX, 0.0f, aZ);
  // A negative health means the type's full health, so a rifleman gets 30; 0 is kept as 0. An
  // unknown type gives 0.
  v.myHealth = aHealth >= 0 ? aHealth : v.myUnitType ? v.myUnitType->GetHealth() : 0;
  v.mySquadId = aSquadId;
  v.myFortificationId = aFortificationId;
  v.myDirectFirePlayerSlot = 255;
  SYP_Unit* locUnit = someUnits.CreateUnit(v);
  // In sight of the local team, as the first line-of-sight update makes it.
  if (locUnit)
    locUnit->SetActive(true);
  return locUnit;
}

// Only the pointer is set; the blower does not join the parasite list, unlike the parts in the
// next two setters.
void ZAVP_ClientUnitFixture::SetBlower(SYP_Unit& aUnit, SYP_Blower* aBlower)
{
  aUnit.*UnitPoke::Blower() = aBlower;
}

void ZAVP_ClientUnitFixture::SetBridgeLayer(SYP_Unit& aUnit, SYP_BridgeLayer* aLayer)
{
  aUnit.*UnitPoke::BridgeLayer() = aLayer;
  // The unit needs both: its direct pointer to the part and the entry in its parasite list.
  aUnit.AddParasite(aLayer);
}

void ZAVP_ClientUnitFixture::SetSpecialAbility(SYP_Unit& aUnit, ZAVP_SpecialAbility* anAbilities)
{
  aUnit.*UnitPoke::Abilities() = anAbilities;
  aUnit.AddParasite(anAbilities);
}

void ZAVP_ClientUnitFixture::SetRepairer(SYP_Unit& aUnit)
{
  aUnit.*UnitPoke::Repairer() = true;
}

// Sets the two navigation values alone and makes no mover.
void ZAVP_ClientUnitFixture::SetPathType(SYP_Unit& aUnit, int aPathType, int aNavMeshIndex)
{
  aUnit.*UnitPoke::PathType() = aPathType;
  aUnit.*UnitPoke::NavMeshIndex() = aNavMeshIndex;
}

const ZAVP_AnimationTable* ZAVP_ClientUnitFixture::AnimationTable(const SYP_Unit& aUnit)
{
  return aUnit.GetAnimationTable();
}
