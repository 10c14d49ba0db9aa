/*
 * Builds animation tables from Zek records and finds them again by name hash. The manager opens a
 * document, has a table built from its AnimationTable member, then drops the document and keeps
 * the table. A table sorts its entries into one row per posture, and an entry ties an action
 * number to a moving and a not-moving animation. Ownership runs downwards: the manager deletes its
 * tables, and a table deletes its entries.
 */
#include "zavp_animationtable.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "zavo_state.h"
#include "zek.h"

#include <cstring>

namespace
{
  // The data names of the actions 0 to 9; action 10 has none.
  const char* const locActionNames[] = {
    "NO_ACTION",  "FIRE",       "COWER",     "WAVE",       "SECONDARY_FIRE",
    "SPECIAL_ABILITY_FIRE", "TURN_RIGHT", "TURN_LEFT", "ACCELERATE", "DECELERATE",
  };
  // Taken from the array, so the count follows the list. A name's position is its action number:
  // "TURN_RIGHT" stands at index 6 and so means action 6.
  enum { NUM_NAMED_ACTIONS = sizeof(locActionNames) / sizeof(locActionNames[0]) };

  // The lists of the rows 0 to 2 in the table's record.
  const char* const locRowLists[] = {"myAnimations_STAND", "myAnimations_CROUCH", "myAnimations_PRONE"};

  // A null record or an absent member gives empty text, so callers can use the result without a
  // null check.
  const char* locText(const Zek* aRecord, const char* aMember)
  {
    const char* locValue = aRecord ? aRecord->GetMemberValue(aMember, 2) : nullptr;
    return locValue ? locValue : "";
  }
}

ZAVP_AnimationTable::ZAVP_AnimationTable()
  : myRows{KC_GrowingArray<Entry*>(9, 9, true), KC_GrowingArray<Entry*>(9, 9, true),
           KC_GrowingArray<Entry*>(9, 9, true), KC_GrowingArray<Entry*>(9, 9, true)}
  , myNameHash(0)
{
}

ZAVP_AnimationTable::~ZAVP_AnimationTable()
{
  for (int r = 0; r < NUM_ROWS; ++r)
  {
    for (int i = myRows[r].Count() - 1; i >= 0; --i)
      delete myRows[r][i];
    myRows[r].RemoveAll();
  }
}

// Returns a table the caller must delete, or null for a null record or when an entry cannot be
// added. A list that is absent counts as an empty row and does not fail the table. Only rows 0 to
// 2 are filled.
ZAVP_AnimationTable* ZAVP_AnimationTable::Create(const Zek* aRecord)
{
  if (!aRecord)
    return nullptr;
  ZAVP_AnimationTable* locTable = new ZAVP_AnimationTable();
  locTable->myNameHash = aRecord->GetNameHash();
  for (int r = 0; r < 3; ++r)
  {
    if (!locTable->ReadRow(aRecord->GetMember(locRowLists[r], 2), r))
    {
      // The destructor also frees the entries of the rows read so far.
      delete locTable;
      return nullptr;
    }
  }
  return locTable;
}

// Null elements are skipped, so an entry's index in the row can be lower than its index in the
// list.
bool ZAVP_AnimationTable::ReadRow(const Zek* aList, int aRow)
{
  const int locCount = aList ? aList->GetNumMembers() : 0;
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* locElement = aList->GetMember((unsigned)i);
    if (!locElement)
      continue;
    Entry* locEntry = new Entry;
    locEntry->myAction = GetActionFromName(locText(locElement, "myAction"));
    locEntry->myMovingAnimation = locText(locElement, "myMovingAnimation");
    locEntry->myNotMovingAnimation = locText(locElement, "myNotMovingAnimation");
    if (!myRows[aRow].Add(locEntry))
    {
      // The row did not take this entry, so the table's destructor would not reach it.
      delete locEntry;
      return false;
    }
  }
  return true;
}

// Compares hashes, not text. A null name is treated as empty, and a name without a match gives
// AM_UNKNOWN; ReadRow still stores such an entry.
int ZAVP_AnimationTable::GetActionFromName(const char* aName)
{
  // The names' hashes, computed on first use.
  static uint32_t ourHashes[NUM_NAMED_ACTIONS];
  static bool ourHashedFlag = false;
  if (!ourHashedFlag)
  {
    for (int i = 0; i < NUM_NAMED_ACTIONS; ++i)
      ourHashes[i] = KC_Adler32Hash(locActionNames[i]);
    ourHashedFlag = true;
  }
  const uint32_t locHash = KC_Adler32Hash(aName ? aName : "");
  for (int i = 0; i < NUM_NAMED_ACTIONS; ++i)
    if (ourHashes[i] == locHash)
      return i;
  return AM_UNKNOWN;
}

const char* ZAVP_AnimationTable::GetMissingAnimation(int aVisualState, int anAction) const
{
  KC_ASSERT(aVisualState >= 0 && aVisualState < ZAVO_State::VisualState::VS_NUM_STATES);
  KC_ASSERT(anAction >= 0 && anAction < AM_NUM_ACTIONS);
  // Tested apart from the asserts, and against the number of rows, because the posture indexes
  // myRows below.
  if (aVisualState < 0 || aVisualState >= NUM_ROWS || anAction < 0 || anAction >= AM_NUM_ACTIONS)
    return "";
  const KC_GrowingArray<Entry*>& locRow = myRows[aVisualState];
  KC_ERROR("DESIGNTEAM: animation table %08x has %d entries for posture %d, none for action %d", (unsigned)myNameHash,
           locRow.Count(), aVisualState, anAction);
  return "";
}

// The target comes first: (CROUCH, STAND) means going from standing to crouching and gives "STTC".
// Pairs not listed, such as crouching to standing or an unchanged posture, give "STND".
const char* ZAVP_AnimationTable::GetTransitionAnimation(int aTargetPosture, int aCurrentPosture)
{
  enum { STAND = ZAVO_State::VisualState::VS_STAND, CROUCH = ZAVO_State::VisualState::VS_CROUCH,
         PRONE = ZAVO_State::VisualState::VS_PRONE };
  if (aCurrentPosture == STAND && aTargetPosture == CROUCH)
    return "STTC";
  if (aCurrentPosture == STAND && aTargetPosture == PRONE)
    return "STTP";
  if (aCurrentPosture == CROUCH && aTargetPosture == PRONE)
    return "CRTP";
  if (aCurrentPosture == PRONE && aTargetPosture == STAND)
    return "PRTS";
  if (aCurrentPosture == PRONE && aTargetPosture == CROUCH)
    return "PRTC";
  return "STND";
}

int ZAVP_AnimationTable::GetNumEntries(int aVisualState) const
{
  return aVisualState >= 0 && aVisualState < NUM_ROWS ? myRows[aVisualState].Count() : 0;
}

int ZAVP_AnimationTable::GetEntryAction(int aVisualState, int anIndex) const
{
  // A posture out of range has zero entries, so this one test covers both arguments.
  if (anIndex < 0 || anIndex >= GetNumEntries(aVisualState))
    return -1;
  return myRows[aVisualState][anIndex]->myAction;
}

// ---- The manager ----------------------------------------------------------------------------------

ZAVP_AnimationManager::ZAVP_AnimationManager() : myTables(1, 1, true) {}

ZAVP_AnimationManager::~ZAVP_AnimationManager()
{
  for (int i = 0; i < myTables.Count(); ++i)
    delete myTables[i];
  myTables.RemoveAll();
}

// Each successful call adds one table and leaves earlier ones in place.
bool ZAVP_AnimationManager::Init(const char* aFilePath)
{
  const char* locPath = aFilePath ? aFilePath : "";
  Zek* locDocument = locPath[0] ? Zek::Create(locPath, false) : nullptr;
  if (!locDocument)
  {
    KC_ERROR("Could not load animation table %s", locPath);
    return false;
  }
  ZAVP_AnimationTable* locTable = ZAVP_AnimationTable::Create(locDocument->GetMember("AnimationTable", 2));
  if (!locTable)
  {
    KC_ERROR("Could not find member AnimationTable in animation table file %s", locPath);
    delete locDocument;
    return false;
  }
  // The table outlives the document, so its entries must not point into the record's text.
  delete locDocument;
  if (!myTables.Add(locTable))
  {
    delete locTable;
    return false;
  }
  return true;
}

// The first table loaded wins when two share a hash. The table stays the manager's and is valid
// only as long as the manager lives.
const ZAVP_AnimationTable* ZAVP_AnimationManager::GetAnimationTable(const char* aName) const
{
  const uint32_t locHash = KC_Adler32Hash(aName ? aName : "");
  for (int i = 0; i < myTables.Count(); ++i)
    if (myTables[i]->GetNameHash() == locHash)
      return myTables[i];
  return nullptr;
}
