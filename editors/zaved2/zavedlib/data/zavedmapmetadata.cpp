#include "zavedmapmetadata.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "zavedproblemhandler.h"

#include <cstring>
#include <new>

namespace
{
  enum
  {
    OPERATION_SAVING_METADATA = 14,
    REASON_DUPLICATE_ENTRY = 76,
    SOLUTION_CHECK_DETAILS = 15,
  };

  // Columns of the collision fix's debug file.
  constexpr int locNewNameColumn = 50;
  constexpr int locPositionColumn = 100;

  void locPadTo(KC_String& aLine, int aColumn)
  {
    while (aLine.GetLength() < aColumn)
      aLine += " ";
  }
}

ZavedMapMetaData::ZavedMapMetaData(NamedObjects* someInstances, NamedObjects* someWires)
  : myInstances(someInstances), myWires(someWires), myNameHashes(201), myNameCounts(nullptr), myRenamedNames(50, 10, true)
{
}

ZavedMapMetaData::~ZavedMapMetaData()
{
  myNameCounters.DeleteAll();
}

KC_String ZavedMapMetaData::GetNameBase(const char* aName)
{
  KC_String locName(aName ? aName : "");
  for (;;)
  {
    const char* locText = locName.GetString();
    const char* locLast = strrchr(locText, '_');
    if (!locLast || locLast == locText || locLast[-1] != '_')
      break;
    bool locDigitsOnly = true;
    for (const char* locAt = locLast + 1; *locAt; ++locAt)
      locDigitsOnly = locDigitsOnly && *locAt >= '0' && *locAt <= '9';
    if (!locDigitsOnly)
      break;
    locName = locName.Left((int)(locLast - 1 - locText));
  }
  return locName;
}

int* ZavedMapMetaData::FindCounter(const char* aBaseName) const
{
  int* locCounter = nullptr;
  if (!myNameCounters.Find(NameKey{KC_String(aBaseName)}, &locCounter))
    return nullptr;
  return locCounter;
}

int ZavedMapMetaData::GetNameCounter(const char* aBaseName) const
{
  const int* locCounter = FindCounter(aBaseName);
  return locCounter ? *locCounter : -1;
}

void ZavedMapMetaData::SetNameCounter(const char* aBaseName, int aCounter)
{
  if (int* locCounter = FindCounter(aBaseName))
  {
    *locCounter = aCounter;
    return;
  }
  int* locCounter = new (std::nothrow) int(aCounter);
  if (!locCounter || !myNameCounters.Insert(locCounter, NameKey{KC_String(aBaseName)}))
  {
    delete locCounter;
    KC_ERROR("Cannot keep the name counter of '%s': out of memory", aBaseName);
  }
}

bool ZavedMapMetaData::IsNameTaken(const char* aName) const
{
  if (myNameCounts)
  {
    int locCount = 0;
    return myNameCounts->Find(aName, locCount) && locCount > 0;
  }
  for (const NamedObjects* locList : {myInstances, myWires})
  {
    if (!locList)
      continue;
    for (int i = 0; i < locList->GetCount(); ++i)
      if (strcmp(locList->GetName(i), aName) == 0)
        return true;
  }
  return false;
}

KC_String ZavedMapMetaData::GetUniqueInstanceName(const char* aBaseName)
{
  KC_String locBase = (aBaseName && aBaseName[0]) ? GetNameBase(aBaseName) : KC_String("instance");
  if (locBase.IsEmpty())
    locBase = "instance";
  if (!FindCounter(locBase))
    SetNameCounter(locBase, 0);
  int* locCounter = FindCounter(locBase);
  int locFallback = 0;
  if (!locCounter)
    locCounter = &locFallback;
  KC_String locCandidate;
  do
  {
    locCandidate.Format("%s__%d", locBase.GetString(), *locCounter);
    ++*locCounter;
  } while (IsNameTaken(locCandidate));
  return locCandidate;
}

void ZavedMapMetaData::ReleaseInstanceName(const char* aBaseName, int aNumber)
{
  int* locCounter = FindCounter(aBaseName ? aBaseName : "");
  if (locCounter && *locCounter == aNumber + 1)
    --*locCounter;
}

bool ZavedMapMetaData::IsNameShared(const NamedObjects* aList, int anIndex, const char* aName) const
{
  if (myNameCounts)
  {
    int locCount = 0;
    return myNameCounts->Find(aName, locCount) && locCount > 1;
  }
  for (const NamedObjects* locList : {myInstances, myWires})
  {
    if (!locList)
      continue;
    for (int i = 0; i < locList->GetCount(); ++i)
      if (!(locList == aList && i == anIndex) && strcmp(locList->GetName(i), aName) == 0)
        return true;
  }
  return false;
}

void ZavedMapMetaData::Rename(NamedObjects* aList, int anIndex, const char* aNewName)
{
  const KC_String locNewName(aNewName);
  if (myNameCounts)
  {
    --(*myNameCounts)[aList->GetName(anIndex)];
    ++(*myNameCounts)[locNewName];
  }
  aList->SetName(anIndex, locNewName);
}

void ZavedMapMetaData::FixNamesOf(NamedObjects* aList, bool anInstancesFlag)
{
  if (!aList)
    return;
  for (int i = 0; i < aList->GetCount(); ++i)
  {
    const KC_String locOldName(aList->GetName(i));
    bool locRenamed = false;
    if (IsNameShared(aList, i, locOldName))
    {
      Rename(aList, i, GetUniqueInstanceName(locOldName));
      locRenamed = true;
    }
    // Names of one Adler-32 sum are one id to the game: rename until the sum
    // is new.
    uint32_t locHash = KC_Adler32Hash(aList->GetName(i));
    bool locSeen = false;
    while (myNameHashes.Find(locHash, locSeen))
    {
      Rename(aList, i, GetUniqueInstanceName(aList->GetName(i)));
      locRenamed = true;
      locHash = KC_Adler32Hash(aList->GetName(i));
    }
    myNameHashes[locHash] = true;
    if (locRenamed)
    {
      RenameRecord locRecord;
      locRecord.myNewName = aList->GetName(i);
      locRecord.myOldName = locOldName;
      locRecord.myPosition = anInstancesFlag ? aList->GetPosition(i) : KC_Vector3f(0.0f, 0.0f, 0.0f);
      myRenamedNames.Add(locRecord);
    }
  }
}

bool ZavedMapMetaData::AutoFixNameCollisions()
{
  myNameHashes.RemoveAll();
  myRenamedNames.RemoveAll();
  KC_HashMap<const char*, int> locCounts(2 * ((myInstances ? myInstances->GetCount() : 0) +
                                             (myWires ? myWires->GetCount() : 0)) + 3);
  for (const NamedObjects* locList : {myInstances, myWires})
    if (locList)
      for (int i = 0; i < locList->GetCount(); ++i)
        ++locCounts[locList->GetName(i)];
  myNameCounts = &locCounts;
  FixNamesOf(myInstances, true);
  FixNamesOf(myWires, false);
  myNameCounts = nullptr;

  KC_String locPath;
  locPath.Format("maps/%s/AutoFixNameCollsions_Debug_%s.txt", myMapName.GetString(), myMapName.GetString());
  if (KF_File::FileExists(locPath))
    KF_File::Delete(locPath);
  if (myRenamedNames.Count() == 0)
    return true;
  WriteDebugFile(locPath);
  KC_String locText;
  locText.Format("Duplicate names or hash entries were found and fixed! This might cause problems when using the "
                 "instance names in scripts etc. Check : %s for details of which names that were fixed and change "
                 "single player scripts accordingly!",
                 locPath.GetString());
  KC_ERROR("%s", locText.GetString());
  ZavedAddWarning(0, OPERATION_SAVING_METADATA, REASON_DUPLICATE_ENTRY, SOLUTION_CHECK_DETAILS, locText);
  return false;
}

bool ZavedMapMetaData::WriteDebugFile(const char* aPath) const
{
  KF_File locFile;
  if (!locFile.Open(aPath, KF_File::OPEN_WRITE))
  {
    KC_ERROR("Failed to open file: %s", aPath);
    return false;
  }
  bool locWritten = locFile.WriteLine("_Duplicate Instance Name_\t\t\t_Changed to unique Instance Name_\t\t\t"
                                      "_Instance at position_");
  for (const RenameRecord& locRecord : myRenamedNames)
  {
    KC_String locLine = locRecord.myOldName;
    locPadTo(locLine, locNewNameColumn);
    locLine += locRecord.myNewName;
    locPadTo(locLine, locPositionColumn);
    KC_String locPosition;
    locPosition.Format("(x=%.5f, y=%.5f, z=%.5f)", (double)locRecord.myPosition.x, (double)locRecord.myPosition.y,
                       (double)locRecord.myPosition.z);
    locLine += locPosition;
    locWritten = locFile.WriteLine(locLine) && locWritten;
  }
  KC_String locSummary;
  locSummary.Format("Found and fixed %d duplicate names and/or hash entries.", myRenamedNames.Count());
  locWritten = locFile.WriteLine("") && locFile.WriteLine(locSummary) && locWritten;
  if (!locFile.Close() || !locWritten)
  {
    KC_ERROR("Failed to write to file: %s", aPath);
    return false;
  }
  return true;
}
