/*
 * Builds the role tables from a parsed document and answers lookups by id, list index or selection
 * slot. Create runs Init on a new manager and publishes it in ourInstance only when that succeeds.
 * ReadRole fills myRoles, which owns the role objects; myRolesByIndex and mySelectableRoles hold
 * the same pointers without owning them. Role pointers handed out therefore die with the manager.
 */
#include "zavo_rolemanager.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syco_directory.h"
#include "zavo_teams.h"
#include "zek.h"

#include <cstring>
#include <new>

ZAVO_RoleManager* ZAVO_RoleManager::ourInstance = nullptr;

namespace
{
  // Copies a wide text into a buffer of MAX_NAME_LENGTH + 1 characters.
  void CopyName(KC_LocChar* aTarget, const KC_LocChar* aSource)
  {
    int i = 0;
    // Stops at 511 characters so that the terminator still fits; a null source gives an empty
    // name.
    for (; aSource && aSource[i] && i < ZAVO_RoleManager::MAX_NAME_LENGTH; ++i)
      aTarget[i] = aSource[i];
    aTarget[i] = 0;
  }

  // Turns a missing member into an empty string, so that neither the name hash nor the KC_String
  // fields receive null.
  const char* Text(const Zek* aNode, const char* aPath)
  {
    const char* locValue = aNode->GetMemberValue(aPath, 2);
    return locValue ? locValue : "";
  }

  int AIRoleTypeOf(const char* aText, bool& anOutKnown)
  {
    // The position in this table is the returned type, so its order must match the AIRoleType
    // enum: "AIROLE_SUPPORT" stands at 2, the value of AIROLE_SUPPORT. An unknown or null text
    // gives 0, which is also AIROLE_ARMOR, hence the separate flag.
    static const char* const locNames[] = {"AIROLE_ARMOR", "AIROLE_INFANTRY", "AIROLE_SUPPORT", "AIROLE_AIR"};
    for (int i = 0; i < 4; ++i)
    {
      if (aText && strcmp(aText, locNames[i]) == 0)
      {
        anOutKnown = true;
        return i;
      }
    }
    anOutKnown = false;
    return 0;
  }
}

// ---- Roles --------------------------------------------------------------------------

ZAVO_RoleManager::PlayerRole::PlayerRole(uint32_t anId, int anIndex)
  : myIndex(anIndex), myId(anId), myIsSinglePlayerRole(false), myIsFPMRole(false), myAIRoleType(AIROLE_ARMOR)
{
  myName[0] = 0;
  for (KC_GrowingArray<KC_String>& locList : myAINames)
    locList.Init(4, 4, true);
}

// Delegates first, so that the name lists of all factions are initialised before the assignment
// adds to them.
ZAVO_RoleManager::PlayerRole::PlayerRole(const PlayerRole& anOther) : PlayerRole(anOther.myId, anOther.myIndex)
{
  *this = anOther;
}

ZAVO_RoleManager::PlayerRole& ZAVO_RoleManager::PlayerRole::operator=(const PlayerRole& anOther)
{
  // Without this test a self-assignment would empty myAINames before copying from it.
  if (&anOther == this)
    return *this;
  memcpy(myName, anOther.myName, sizeof(myName));
  myIndex = anOther.myIndex;
  myId = anOther.myId;
  myUIIcon = anOther.myUIIcon;
  myUIChangeRoleIcon = anOther.myUIChangeRoleIcon;
  myUISelectRoleIcon = anOther.myUISelectRoleIcon;
  myDZIcon = anOther.myDZIcon;
  myDescription = anOther.myDescription;
  myToolTipRef = anOther.myToolTipRef;
  myToolTipRefActive = anOther.myToolTipRefActive;
  myToolTipRefFPM = anOther.myToolTipRefFPM;
  myIsSinglePlayerRole = anOther.myIsSinglePlayerRole;
  myIsFPMRole = anOther.myIsFPMRole;
  for (int f = 0; f < NUM_FACTIONS; ++f)
  {
    myAINames[f].RemoveAll();
    for (int i = 0; i < anOther.myAINames[f].Count(); ++i)
      myAINames[f].Add(anOther.myAINames[f][i]);
  }
  myAIRoleType = anOther.myAIRoleType;
  return *this;
}

// ---- Manager ------------------------------------------------------------------------------

uint32_t ZAVO_RoleManager::GetSinglePlayerRoleId()
{
  // Hashed on the first call and then kept. ReadRole recognises the special roles by comparing ids
  // with these hashes, so the document must spell the names exactly like this.
  static const uint32_t ourId = KC_Adler32Hash("SINGLEPLAYER_ROLE");
  return ourId;
}

uint32_t ZAVO_RoleManager::GetFPMRoleId()
{
  static const uint32_t ourId = KC_Adler32Hash("FPM_ROLE");
  return ourId;
}

ZAVO_RoleManager::ZAVO_RoleManager()
  : myRoleSelectWaitTime(0.0f),
    myRebateColors(4, 1, true),
    myRoles(false),
    myMarkerModelFiles(false),
    myRolesByIndex(4, 4, true),
    mySelectableRoles(MAX_SELECTABLE_ROLES, 1, true),
    myAIRoleDescriptions(4, 4, true),
    myNumNormalRoles(0),
    myNumRoles(0)
{
}

ZAVO_RoleManager::~ZAVO_RoleManager()
{
  // Also runs for a manager whose Init failed halfway, so roles read before the failure are freed
  // here.
  myRoles.DeleteAll();
  myMarkerModelFiles.RemoveAll();
}

bool ZAVO_RoleManager::Create()
{
  if (ourInstance)
  {
    KC_ASSERT(false && "ZAVO_RoleManager already created");
    // The old manager goes before the new one loads, so a failed load leaves ourInstance null, and
    // role pointers obtained earlier are invalid either way.
    Destroy();
  }
  ZAVO_RoleManager* locManager = new (std::nothrow) ZAVO_RoleManager();
  if (!locManager)
    return false;
  if (!locManager->Init())
  {
    delete locManager;
    return false;
  }
  ourInstance = locManager;
  return true;
}

void ZAVO_RoleManager::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

bool ZAVO_RoleManager::Init()
{
  // The global data must be available before Create is called; without it locPath stays null and
  // the creation fails.
  const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  const char* locPath = locData ? locData->GetMemberValue("myPlayerRolesDefinitionFile") : nullptr;
  if (!locPath || !locPath[0])
  {
    KC_ERROR("ZAVO_RoleManager::Init(): the global data names no roles document");
    return false;
  }
  Zek* locDocument = Zek::Create(locPath, false);
  if (!locDocument)
    return false;
  const bool locResult = Init(locDocument, locPath);
  // The roles keep copies of everything they need.
  delete locDocument;
  // A true result implies that locData is not null, since a null one has already led to the return
  // above.
  if (locResult)
    myRoleSelectWaitTime = locData->GetMemberValueFloat("myRoleSelectWaitTime");
  return locResult;
}

// The order of the sections matters. ReadRole compares each role's AI lists with the number of
// descriptions, so the descriptions come first; the index table comes last, when the number of
// roles is final.
bool ZAVO_RoleManager::Init(const Zek* aDocument, const char* aDocumentPath)
{
  const Zek* locDescriptions = aDocument->GetMember("AIRoleDescriptions");
  if (!locDescriptions)
    return false;
  for (int i = 0; i < locDescriptions->GetNumMembers(); ++i)
  {
    const Zek* locEntry = locDescriptions->GetMember((unsigned)i);
    AIRoleDescription locDescription;
    locDescription.mySelectionName = locEntry->GetMemberValueLocString("myUISelectionName");
    locDescription.myDescription = locEntry->GetMemberValueLocString("myDescription");
    if (!myAIRoleDescriptions.Add(locDescription))
      return false;
  }

  const Zek* locRoles = aDocument->GetMember("Roles");
  if (!locRoles)
    return false;
  // The position in the Roles list, from 0, becomes the role's index.
  for (int i = 0; i < locRoles->GetNumMembers(); ++i)
    if (!ReadRole(locRoles->GetMember((unsigned)i), i, aDocumentPath))
      return false;

  const Zek* locRebates = aDocument->GetMember("RebateColors");
  if (!locRebates)
  {
    myRoles.DeleteAll();
    return false;
  }
  for (int i = 0; i < locRebates->GetNumMembers(); ++i)
  {
    const Zek* locEntry = locRebates->GetMember((unsigned)i);
    const Zek* locColor = locEntry->GetMember("myColor");
    const uint32_t r = locColor ? (uint32_t)(int)locColor->GetMemberValueFloat("myX") & 0xFFu : 0u;
    const uint32_t g = locColor ? (uint32_t)(int)locColor->GetMemberValueFloat("myY") & 0xFFu : 0u;
    const uint32_t b = locColor ? (uint32_t)(int)locColor->GetMemberValueFloat("myZ") & 0xFFu : 0u;
    RebateColor locRebate;
    // Each channel was cut to its low byte, so 256 wraps to 0. The values 255, 128 and 0 pack to
    // 0xFFFF8000, and an entry without myColor becomes opaque black, 0xFF000000.
    locRebate.myColor = 0xFF000000u | (r << 16) | (g << 8) | b;
    CopyName(locRebate.myName, locEntry->GetMemberValueLocString("myRoleName"));
    if (!myRebateColors.Add(locRebate))
      return false;
  }

  myNumRoles = myRoles.Count();
  // Each list entry adds one role to the tree or aborts the load, so the indices run from 0 to
  // myNumRoles - 1 and the loop below fills each slot. The tree is keyed by id, which is why the
  // list order has to be restored this way.
  myRolesByIndex.SetCount(myNumRoles);
  for (int i = 0; i < myNumRoles; ++i)
    myRolesByIndex[i] = nullptr;
  myNumNormalRoles = 0;
  KC_KeyTreeInorderIterator<PlayerRole*, int> locIterator(myRoles);
  for (locIterator.First(); !locIterator.IsDone(); locIterator.Next())
  {
    PlayerRole* locRole = locIterator.CurrentItem();
    if (locRole->myIndex >= 0 && locRole->myIndex < myNumRoles)
      myRolesByIndex[locRole->myIndex] = locRole;
    if (!locRole->myIsSinglePlayerRole && !locRole->myIsFPMRole)
      ++myNumNormalRoles;
  }
  return true;
}

// The new role belongs to this method until myRoles accepts it, so each failure after the
// allocation has to delete it; from then on the tree owns it.
bool ZAVO_RoleManager::ReadRole(const Zek* aNode, int anIndex, const char* aDocumentPath)
{
  const char* locRoleName = Text(aNode, "myRole");
  // The id is derived from the name, so renaming a role in the document also changes the id that
  // player slots must store.
  const uint32_t locId = KC_Adler32Hash(locRoleName);
  PlayerRole* locRole = new (std::nothrow) PlayerRole(locId, anIndex);
  if (!locRole)
    return false;
  CopyName(locRole->myName, aNode->GetMemberValueLocString("myUIName"));
  locRole->myDescription = aNode->GetMemberValueLocString("myDescription");
  locRole->myToolTipRef = Text(aNode, "myToolTipRef");
  locRole->myToolTipRefActive = Text(aNode, "myToolTipRefActive");
  locRole->myToolTipRefFPM = Text(aNode, "myToolTipRefFPM");
  locRole->myUIIcon = Text(aNode, "myUIIcon");
  locRole->myUIChangeRoleIcon = Text(aNode, "myUIChangeRoleIcon");
  locRole->myUISelectRoleIcon = Text(aNode, "myUISelectRoleIcon");
  locRole->myDZIcon = Text(aNode, "myDZIcon");
  locRole->myIsSinglePlayerRole = locId == GetSinglePlayerRoleId();
  locRole->myIsFPMRole = locId == GetFPMRoleId();

  // The single-player role skips this part: its type stays AIROLE_ARMOR from the constructor and
  // its AI name lists stay empty.
  if (!locRole->myIsSinglePlayerRole)
  {
    bool locKnown = false;
    locRole->myAIRoleType = AIRoleTypeOf(aNode->GetMemberValue("myAIRoleType"), locKnown);
    // If execution continues past the assertion, a role with an unknown type is loaded as
    // AIROLE_ARMOR.
    if (!locKnown)
      KC_ASSERT(0);
    const Zek* locDefinitions = aNode->GetMember("myAIRoleDefinitions");
    for (int i = 0; locDefinitions && i < locDefinitions->GetNumMembers(); ++i)
    {
      const Zek* locDefinition = locDefinitions->GetMember((unsigned)i);
      const int locFaction = ZAVO_Teams::GetFactionId(locDefinition->GetMemberValue("myTeam"));
      const Zek* locList = locDefinition->GetMember("myList");
      const int locCount = locList ? locList->GetNumMembers() : 0;
      // With three descriptions, a definition with two names fails the whole load, while three or
      // more pass. A missing myList counts as 0 names. The FPM role is exempt and may list fewer.
      if (!locRole->myIsFPMRole && locCount < myAIRoleDescriptions.Count())
      {
        KC_ERROR("DESIGNTEAM: Number of AIs per faction per role (in myList) must at least equal num "
                 "AIRoleDescriptions. Culprit: Role #%u",
                 (unsigned)anIndex);
        KC_ASSERT(0 && "DESIGNTEAM: Number of AIs per faction per role (in myList) must at least equal num "
                       "AIRoleDescriptions");
        delete locRole;
        return false;
      }
      for (int k = 0; k < locCount; ++k)
      {
        const char* locName = locList->GetMember((unsigned)k)->GetValue();
        locRole->myAINames[locFaction].Add(KC_String(locName ? locName : ""));
      }
    }
  }

  const char* locMarker = aNode->GetMemberValue("myMarkerModelFile", 2);
  if (!locMarker || !locMarker[0])
  {
    KC_ERROR("DESIGNTEAM: Set myMarkerModelFile for role '%s' in '%s'", locRoleName, aDocumentPath);
    // A missing marker file is reported but does not stop the load; the role is stored with an
    // empty file name.
    locMarker = "";
  }
  myMarkerModelFiles.Insert(KC_String(locMarker), (int)locId);

  // The tree compares ids, so two different names with the same hash would be rejected as a
  // duplicate too.
  if (!myRoles.Insert(locRole, (int)locId))
  {
    KC_ERROR("ZAVO_RoleManager::Init(): role '%s' is defined twice in '%s'", locRoleName, aDocumentPath);
    delete locRole;
    return false;
  }
  // The first four normal roles in document order become selectable. A fifth is still loaded and
  // can be found by id, but does not enter this list.
  if (!locRole->myIsSinglePlayerRole && !locRole->myIsFPMRole && mySelectableRoles.Count() < MAX_SELECTABLE_ROLES)
    mySelectableRoles.Add(locRole);
  return true;
}

ZAVO_RoleManager::PlayerRole* ZAVO_RoleManager::GetRole(uint32_t anId) const
{
  PlayerRole* locRole = nullptr;
  // The key is the id cast to int, exactly as on insertion, so ids above 0x7FFFFFFF are found as
  // well.
  return myRoles.Find((int)anId, &locRole) ? locRole : nullptr;
}

ZAVO_RoleManager::PlayerRole* ZAVO_RoleManager::GetRoleChecked(uint32_t anId) const
{
  PlayerRole* locRole = GetRole(anId);
  // Null is still returned after the assertion, and IsValidRole builds its answer on that.
  if (!locRole)
    KC_ASSERT(false && "no ROLE for id");
  return locRole;
}

int ZAVO_RoleManager::GetRoleIndex(uint32_t anId) const
{
  const PlayerRole* locRole = GetRole(anId);
  return locRole ? locRole->myIndex : -1;
}

uint32_t ZAVO_RoleManager::GetRoleIdForIndex(int anIndex) const
{
  // Searches the whole tree, as it is keyed by id and not by index. The cast only serves the
  // iterator; nothing here changes the tree. An index without a role asserts and gives 0.
  KC_KeyTreeInorderIterator<PlayerRole*, int> locIterator(const_cast<RoleTree&>(myRoles));
  for (locIterator.First(); !locIterator.IsDone(); locIterator.Next())
    if (locIterator.CurrentItem()->myIndex == anIndex)
      return locIterator.CurrentItem()->myId;
  KC_ASSERT(false);
  return 0;
}

uint32_t ZAVO_RoleManager::GetRebateColor(int anIndex) const
{
  // The range is tested twice: the assertion reports a bad index, and the return still yields 0 if
  // execution continues.
  KC_ASSERT(anIndex >= 0 && anIndex < myRebateColors.Count());
  return anIndex >= 0 && anIndex < myRebateColors.Count() ? myRebateColors[anIndex].myColor : 0u;
}

const ZAVO_RoleManager::RebateColor* ZAVO_RoleManager::GetRebateColorEntry(int anIndex) const
{
  KC_ASSERT(anIndex >= 0 && anIndex < myRebateColors.Count());
  return anIndex >= 0 && anIndex < myRebateColors.Count() ? &myRebateColors[anIndex] : nullptr;
}

KC_String ZAVO_RoleManager::GetMarkerModelFile(uint32_t anId) const
{
  KC_String locFile;
  // ReadRole stores an empty text for a role that names no marker file, so an empty result does
  // not prove that the id is unknown.
  myMarkerModelFiles.Find((int)anId, &locFile);
  return locFile;
}

int ZAVO_RoleManager::GetDefaultSelectableRoleIndex() const
{
  // All armour roles are tried before infantry: for the types air, infantry, armour the result is
  // 2, and for air, infantry it is 1. The fallback 0 is also returned for an empty list, so check
  // the count before using it as an index.
  for (int locType : {AIROLE_ARMOR, AIROLE_INFANTRY})
    for (int i = 0; i < mySelectableRoles.Count(); ++i)
      if (mySelectableRoles[i]->myAIRoleType == locType)
        return i;
  return 0;
}
