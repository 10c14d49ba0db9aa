/*
 * Loads the defensive fortification types from a data file into one shared table, keyed by the
 * hash of each entry's node name. Init takes the path from the game data and hands it to
 * InitFromFile, which fills the table and deletes the parsed document again. Lookups find nothing
 * until one of the two has run. The table owns its entries, so a pointer from GetFortificationType
 * lasts until Clear, while CopyFortificationType fills an object of the caller's.
 */
#include "zavo_fortificationtypes.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syco_directory.h"
#include "zek.h"

#include <new>

namespace
{
  // Turns a missing member into an empty string, so that the model and spline fields are never
  // assigned null.
  const char* locText(const Zek* aNode, const char* aPath)
  {
    const char* locValue = aNode->GetMemberValue(aPath, 2);
    return locValue ? locValue : "";
  }
}

ZAVO_FortificationTypes& ZAVO_FortificationTypes::GetInstance()
{
  static ZAVO_FortificationTypes ourInstance;
  return ourInstance;
}

ZAVO_FortificationTypes::ZAVO_FortificationTypes() : myTypes(7)
{
}

ZAVO_FortificationTypes::~ZAVO_FortificationTypes()
{
  Clear();
}

void ZAVO_FortificationTypes::Clear()
{
  // The table holds plain pointers, so the entries are deleted before the table forgets them.
  for (KC_HashMapIterator<uint32_t, FortificationType*> locIterator(myTypes); !locIterator.IsDone();
       locIterator.Next())
    delete locIterator.GetValue();
  myTypes.RemoveAll();
}

bool ZAVO_FortificationTypes::Init()
{
  // Without the directory, its data or the member, the path is null, which InitFromFile logs and
  // reports as a failure.
  const Zek* locZavData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  const char* locFile = locZavData ? locZavData->GetMemberValue("myDefensiveFortificationTypeFile") : nullptr;
  return InitFromFile(locFile);
}

bool ZAVO_FortificationTypes::InitFromFile(const char* aPath)
{
  Zek* locDocument = aPath ? Zek::Create(aPath, false) : nullptr;
  if (!locDocument)
  {
    KC_ERROR("Could not load the fortification types '%s'", aPath ? aPath : "");
    return false;
  }
  const Zek* locList = locDocument->GetMember("myDefensiveFortificationTypeList");
  if (!locList)
  {
    KC_ERROR("The fortification types '%s' have no myDefensiveFortificationTypeList", aPath);
    delete locDocument;
    return false;
  }
  for (int i = 0; i < locList->GetNumMembers(); ++i)
  {
    const Zek* locEntry = locList->GetMember((unsigned)i);
    if (!locEntry)
      continue;
    const uint32_t locHash = locEntry->GetNameHash();
    // The first entry of a name wins. The table is not emptied before loading, so entries from an
    // earlier load also stay and take precedence over those of the same name in the new file.
    if (myTypes.Find(locHash))
    {
      KC_DEBUG("Warning : Fortifiction is specified twice (%u)", locHash);
      continue;
    }
    FortificationType* locType = new (std::nothrow) FortificationType();
    if (!locType)
      break;
    // One member per team, numbered from 0: for t = 1 the name is mySpawnedAgentTypeTeam1. Just
    // the hash of the agent's name is kept, with 0 for a team that has none.
    for (int t = 0; t < NUM_TEAMS; ++t)
    {
      char locName[64];
      KC_SFormat(locName, sizeof(locName), "mySpawnedAgentTypeTeam%d", t);
      const char* locAgent = locEntry->GetMemberValue(locName, 2);
      locType->mySpawnedAgentType[t] = locAgent ? KC_Adler32Hash(locAgent) : 0;
    }
    locType->myLevel = locEntry->GetMemberValueInt("myLevel", 2);
    locType->myInitialDelay = locEntry->GetMemberValueFloat("myInitialDelay", 2);
    locType->myDropDelay = locEntry->GetMemberValueFloat("myDropDelay", 2);
    locType->myDropperModelFile = locText(locEntry, "myDropperModel.myModelFile");
    locType->myDropperSplineFile = locText(locEntry, "myDropperModel.mySplineFile");
    locType->myDropperTimeToLive = locEntry->GetMemberValueFloat("myDropperModel.myTimeToLive", 2);
    locType->myDropperFadeOutTime = locEntry->GetMemberValueFloat("myDropperModel.myFadeOutTime", 2);
    locType->myTimerModelFile = locText(locEntry, "myTimerModel.myModelFile");
    locType->myTimerSplineFile = locText(locEntry, "myTimerModel.mySplineFile");
    locType->myTimerTimeToLive = locEntry->GetMemberValueFloat("myTimerModel.myTimeToLive", 2);
    locType->myTimerFadeOutTime = locEntry->GetMemberValueFloat("myTimerModel.myFadeOutTime", 2);
    locType->myFortificationScore = locEntry->GetMemberValueInt("myFortificationScore", 2);
    myTypes[locHash] = locType;
  }
  delete locDocument;
  return true;
}

const ZAVO_FortificationTypes::FortificationType* ZAVO_FortificationTypes::GetFortificationType(uint32_t aHash) const
{
  FortificationType* locType = nullptr;
  return myTypes.Find(aHash, locType) ? locType : nullptr;
}

bool ZAVO_FortificationTypes::CopyFortificationType(uint32_t aHash, FortificationType& anOut) const
{
  // For an unknown hash anOut is left as it was.
  const FortificationType* locType = GetFortificationType(aHash);
  if (!locType)
    return false;
  anOut = *locType;
  return true;
}
