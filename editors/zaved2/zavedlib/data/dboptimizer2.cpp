/*
 * Gathers the prop and ambient sound types that map documents place and exports them into new type
 * documents. Scan fills a map list; Optimize then opens one builder per document, walks the maps
 * through ProcessMaps and ProcessMap, and saves the builders together. Each placed name goes
 * through AddProp or AddSound, which look the type up in the editor database and copy it into a
 * builder's list. The used-name lists make a repeated name a cheap success, and since they last as
 * long as the object, one object serves one run. Saving goes through staged files, so the targets
 * change as a group.
 */
#include "dboptimizer2.h"

#include "edc_iprogress.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "velmcompiler.h"
#include "velminstanceignorer.h"
#include "velmnamespace.h"
#include "velmpersister.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "velmutils.h"
#include "zaveddatabase.h"
#include "zek.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
  // Zek lookups that may miss without a debug line.
  const int SILENT = 2;

  // The map document's instance data: the main, single-player or cinematics
  // form, whichever the document holds.
  const Zek* locInstanceData(const Zek& aMap)
  {
    // The order matters: the first path that exists wins. A document normally has just one of
    // these forms, so misses are expected and looked up with SILENT.
    const char* const locPaths[] = {"myZavedMap.myInstanceData", "mySinglePlayerData.mySinglePlayerInstanceData",
                                    "myCinematicsData.myCinematicsInstanceData"};
    for (const char* locPath : locPaths)
      if (const Zek* locData = aMap.GetMember(locPath, SILENT))
        return locData;
    // Null means the document has no instance data; both callers treat that as nothing to do, not
    // as a failure.
    return nullptr;
  }

  bool locEndsWith(const char* aText, const char* anEnd)
  {
    // The length test comes first because the subtraction is unsigned: with a text shorter than
    // the ending it would wrap and point outside the text. For "a.zek" and ".zek", 5 - 4 = 1, so
    // the comparison starts at the dot.
    const size_t locLength = strlen(aText);
    const size_t locEndLength = strlen(anEnd);
    return locLength >= locEndLength && strcmp(aText + locLength - locEndLength, anEnd) == 0;
  }

  // A list entry of aTypeName named aName in the builder's list instance,
  // holding a copy of aSource; null (and no entry) when either step fails.
  // aCreatedFlag tells which step failed.
  VelmType* locExportEntry(VelmPersister& aBuilder, const char* aList, const char* aTypeName, const char* aName,
                           VelmType* aSource, bool& aCreatedFlag)
  {
    // The list must already exist in the builder; locOpenBuilder creates it under the name the
    // callers pass here.
    VelmType* locList = aBuilder.FindInstance(aList);
    VelmType* locEntry = locList ? aBuilder.AddScriptClassMember(locList, aTypeName, aName) : nullptr;
    // Set before the first return, so the caller can pick its message whichever way this ends:
    // false means no list or no new entry, true with a null result means the copy was refused.
    aCreatedFlag = locEntry != nullptr;
    if (!locEntry)
      return nullptr;
    // The copy needs the same class on both sides; another class is refused
    // here rather than copied member by member into the wrong slots.
    const bool locSameClass = strcmp(locEntry->GetTypeName(), aSource->GetTypeName()) == 0 &&
                              locEntry->GetNumMembers() == aSource->GetNumMembers();
    if (locSameClass && locEntry->CopyFrom(aSource))
      return locEntry;
    // The entry was added before the copy was tried, so it is taken out again; otherwise the saved
    // list would hold an entry with the name but not the data of its source.
    locList->DeleteMember(locEntry);
    return nullptr;
  }

  // ---- Writing the documents together -------------------------------------------

  // The files one saved document consists of.
  const char* const ourDocumentExtensions[] = {".velm", ".zek", ".hash", ".loc"};
  // The documents are saved under "<target>_optimizing" first, and the old
  // files are kept under "<file>_replaced" until the new ones are in place.
  const char* const ourStagedSuffix = "_optimizing";
  // Added after the extension, unlike the staged suffix, which goes before it: "props.velm" is
  // staged as "props_optimizing.velm" and set aside as "props.velm_replaced".
  const char* const ourReplacedSuffix = "_replaced";

  // Pairs a builder with the name it is saved under. The builder is only pointed to and must
  // outlive the save; Optimize keeps all three on its stack.
  struct Document
  {
    VelmPersister* myBuilder;
    KC_String myTarget;
  };

  // One rename, kept so that it can be undone by moving myTo back to myFrom.
  struct Move
  {
    KC_String myFrom;
    KC_String myTo;
  };

  // Expects a base without an extension, since the extension is simply appended.
  KC_String locFileOf(const KC_String& aBase, const char* anExtension)
  {
    KC_String locName;
    locName.Format("%s%s", aBase.GetString(), anExtension);
    return locName;
  }

  // A file, not a folder of that name.
  bool locIsFile(const char* aPath)
  {
    return KF_File::FileExists(aPath) && !KF_File::IsDirectory(aPath);
  }

  // The suffix goes before the extension, so that the files of one staged document share a base:
  // "out/props.velm" gives "out/props_optimizing", to which each document extension is then added.
  KC_String locStagedBase(const char* aTarget)
  {
    KC_String locBase = VelmUtils::RemoveExtension(aTarget);
    locBase += ourStagedSuffix;
    return locBase;
  }

  // Covers all documents and extensions, not just those known to be written, so it can be called
  // after a save that stopped halfway. Files that do not exist are passed over.
  void locRemoveStaged(const Document* someDocuments, int aCount)
  {
    for (int d = 0; d < aCount; ++d)
      for (const char* locExtension : ourDocumentExtensions)
      {
        const KC_String locFile = locFileOf(locStagedBase(someDocuments[d].myTarget), locExtension);
        if (locIsFile(locFile))
          KF_File::Delete(locFile);
      }
  }

  // Undoes the moves done so far, last first.
  void locUndoMoves(const std::vector<Move>& someMoves)
  {
    // Last first, because a target name must be vacated by the new file before the old file can
    // return to it. A move that cannot be undone is reported and the rest are still tried.
    for (auto locMove = someMoves.rbegin(); locMove != someMoves.rend(); ++locMove)
      if (!KF_File::Move(locMove->myTo, locMove->myFrom))
        KC_ERROR("Could not move '%s' back to '%s'", locMove->myTo.GetString(), locMove->myFrom.GetString());
  }

  // Puts the staged files in their targets' places: the old files step
  // aside first, so that a failed move can bring them back.
  bool locCommitStaged(const Document* someDocuments, int aCount)
  {
    // The work runs in stages: list the staged files, set the old files aside, move the new ones
    // in, then delete the old ones. Nothing old is deleted until every new file is in place. Three
    // documents with four extensions give at most twelve moves.
    std::vector<Move> locNew;
    for (int d = 0; d < aCount; ++d)
    {
      const KC_String locTargetBase = VelmUtils::RemoveExtension(someDocuments[d].myTarget);
      for (const char* locExtension : ourDocumentExtensions)
      {
        const KC_String locStaged = locFileOf(locStagedBase(someDocuments[d].myTarget), locExtension);
        // Not every extension needs to have been written by the save; only the files found here
        // take part in the swap.
        if (locIsFile(locStaged))
          locNew.push_back({locStaged, locFileOf(locTargetBase, locExtension)});
      }
    }
    std::vector<Move> locDone;
    bool locOk = true;
    for (const Move& locMove : locNew)
    {
      // On a first run there is no old file, so nothing has to step aside for this target.
      if (!locIsFile(locMove.myTo))
        continue;
      Move locAside{locMove.myTo, locMove.myTo + ourReplacedSuffix};
      // Frees the set-aside name in case a file already has it, so that the move below does not
      // meet an existing destination.
      if (KF_File::FileExists(locAside.myTo))
        KF_File::Delete(locAside.myTo);
      // The assignment is intended: a failed move leaves locOk false, which ends this loop, skips
      // the next one and leads to the undo.
      if (!(locOk = KF_File::Move(locAside.myFrom, locAside.myTo)))
        break;
      locDone.push_back(locAside);
    }
    // Marks where the set-aside moves end in locDone. The moves of new files are appended after
    // them, and only the first part may be deleted at the end.
    const size_t locAsideCount = locDone.size();
    for (size_t i = 0; locOk && i < locNew.size(); ++i)
      if ((locOk = KF_File::Move(locNew[i].myFrom, locNew[i].myTo)))
        locDone.push_back(locNew[i]);
    if (!locOk)
    {
      KC_ERROR("Could not put the new databases in place; the old ones are kept");
      // Brings the new files back to their staged names and the old ones back to their targets;
      // locSaveTogether then removes the staged files.
      locUndoMoves(locDone);
      return false;
    }
    // For these entries myTo is the "_replaced" name, so this deletes the old databases. Going
    // past locAsideCount would delete the new files, whose myTo is the target itself.
    for (size_t i = 0; i < locAsideCount; ++i)
      KF_File::Delete(locDone[i].myTo);
    return true;
  }

  // Saves every builder under its staged name before any target is touched. The first failure
  // therefore only needs the staged files removed, and the old databases have not moved at all.
  bool locSaveTogether(const Document* someDocuments, int aCount)
  {
    for (int d = 0; d < aCount; ++d)
    {
      const KC_String locStaged = locFileOf(locStagedBase(someDocuments[d].myTarget), ".velm");
      if (!KF_File::CreateDirectoryForFile(locStaged) || !someDocuments[d].myBuilder->Save(locStaged, true))
      {
        KC_ERROR("Failed to persist '%s'", someDocuments[d].myTarget.GetString());
        locRemoveStaged(someDocuments, aCount);
        return false;
      }
    }
    const bool locOk = locCommitStaged(someDocuments, aCount);
    // Needed after a failed commit, whose undo leaves the new files under their staged names.
    // After a successful one those names are already gone and this finds nothing.
    locRemoveStaged(someDocuments, aCount);
    return locOk;
  }

  // ---- The document builders ----------------------------------------------------

  struct Builder
  {
    const char* myTypeFile;
    const char* myListType;
    const char* myListName;
    const char* myOpenFailure;
    const char* myListFailure;
  };

  // Opening comes first because the list's class is instantiated from what the type file supplied.
  // The list made here is the one locExportEntry later finds by name.
  bool locOpenBuilder(VelmPersister& aBuilder, const Builder& aSetup)
  {
    if (!aBuilder.Open(aSetup.myTypeFile))
    {
      KC_ERROR("%s", aSetup.myOpenFailure);
      return false;
    }
    if (!aBuilder.CreateInstance(aSetup.myListType, aSetup.myListName))
    {
      KC_ERROR("%s", aSetup.myListFailure);
      return false;
    }
    return true;
  }
}

// Null file names become empty strings, so the later steps can pass the members on without
// checking for null.
dbOptimizer2::dbOptimizer2(ZavedDatabase* aDatabase, const char* aPropTypeFile, const char* aCharacterTypeFile,
                           const char* aSoundTypeFile, const char* aPropsOutFile, const char* aCharactersOutFile,
                           const char* aSoundsOutFile)
  : myDatabase(aDatabase)
  , myUsedProps(100, 25)
  , myUsedCharacters(10, 10)
  , myUsedSounds(10, 10)
  , myPropTypeFile(aPropTypeFile ? aPropTypeFile : "")
  , myCharacterTypeFile(aCharacterTypeFile ? aCharacterTypeFile : "")
  , mySoundTypeFile(aSoundTypeFile ? aSoundTypeFile : "")
  , myPropsOutFile(aPropsOutFile ? aPropsOutFile : "")
  , myCharactersOutFile(aCharactersOutFile ? aCharactersOutFile : "")
  , mySoundsOutFile(aSoundsOutFile ? aSoundsOutFile : "")
{
}

dbOptimizer2::~dbOptimizer2()
{
}

void dbOptimizer2::AddMap(KC_GrowingArray<KC_String>& aMapList, const char* aVelmFile)
{
  KC_String locFile(aVelmFile ? aVelmFile : "");
  // Lower case and "/" give one spelling per map, and the companions are built from the result:
  // "Maps\Foo\Foo.velm" becomes "maps/foo/foo.velm", followed by
  // "maps/foo/foo_SinglePlayerData.velm" and "cutscenes/maps/foo/foo_CinematicsData.velm".
  locFile.MakeLower();
  locFile.Replace('\\', '/');
  aMapList.Add(locFile);
  const KC_String locMap = VelmUtils::GetBaseName(locFile);
  KC_String locCompanion;
  locCompanion.Format("maps/%s/%s_SinglePlayerData.velm", locMap.GetString(), locMap.GetString());
  aMapList.Add(locCompanion);
  locCompanion.Format("cutscenes/maps/%s/%s_CinematicsData.velm", locMap.GetString(), locMap.GetString());
  aMapList.Add(locCompanion);
}

// A multiplayer file takes precedence and aFolder is then ignored. The folder scan reports success
// even when it finds no map; only the multiplayer file can make this fail.
bool dbOptimizer2::Scan(KC_GrowingArray<KC_String>& aMapList, const char* aMultiplayerFile, const char* aFolder)
{
  if (aMultiplayerFile)
    return ScanMultiplayerFile(aMapList, aMultiplayerFile);
  ScanFolder(aMapList, aFolder ? aFolder : "");
  return true;
}

bool dbOptimizer2::ScanMultiplayerFile(KC_GrowingArray<KC_String>& aMapList, const char* aMultiplayerFile)
{
  VelmNameSpace locSpace;
  VelmTypeManager locTypes;
  EverythingIgnorer locIgnorer;
  if (!VelmCompiler::Compile(locSpace, aMultiplayerFile, &locTypes, &locIgnorer))
  {
    KC_ERROR("Failed to compile multiplayer file");
    return false;
  }
  VelmType* locMaps = locSpace.FindInstance("MultiplayerMaps", false);
  if (!locMaps)
  {
    KC_ERROR("Failed to find 'MultiplayerMaps' in multiplayer file");
    return false;
  }
  for (int i = 0; i < locMaps->GetNumMembers(); ++i)
  {
    VelmType* locMap = locMaps->GetMember(i);
    const char* locValue = locMap ? locMap->GetValue() : nullptr;
    if (!locValue || !*locValue)
      continue;
    // The listed value may carry any extension or none; it is exchanged for ".velm", the form that
    // ProcessMap expects.
    KC_String locFile = VelmUtils::RemoveExtension(locValue);
    locFile += ".velm";
    AddMap(aMapList, locFile);
  }
  return true;
}

// Walks the tree depth first. In each folder only the document named like the folder counts as a
// map: "maps/foo" yields "maps/foo/foo.velm", while "maps/foo/bar.velm" is passed over.
void dbOptimizer2::ScanFolder(KC_GrowingArray<KC_String>& aMapList, const char* aFolder)
{
  KF_File::DirList locList;
  KF_File::GetDir(aFolder, locList);
  // Sorted, so that the documents list their types in the same order on
  // every run whatever order the disk lists the folder in.
  std::vector<std::pair<std::string, bool>> locEntries;
  for (KF_File::DirList::Entry* locEntry = locList.GetFirst(); locEntry; locEntry = locEntry->myNext)
    locEntries.push_back({locEntry->myName.GetString(), locEntry->myIsDirectory});
  std::sort(locEntries.begin(), locEntries.end());

  // The folder's own name: its path after the last separator.
  const char* locOwnName = aFolder;
  for (const char* locChar = aFolder; *locChar; ++locChar)
    if (*locChar == '/' || *locChar == '\\')
      locOwnName = locChar + 1;
  KC_String locOwnDocument;
  locOwnDocument.Format("%s/%s.velm", aFolder, locOwnName);
  // Both sides of the comparison are lowered, so "Foo/foo.VELM" still matches its folder.
  locOwnDocument.MakeLower();
  KC_String locPath;
  for (const auto& locEntry : locEntries)
  {
    // Following these two entries would make the recursion revisit the same folder or climb out of
    // it.
    if (locEntry.first == "." || locEntry.first == "..")
      continue;
    locPath.Format("%s/%s", aFolder, locEntry.first.c_str());
    if (locEntry.second)
    {
      ScanFolder(aMapList, locPath);
      continue;
    }
    KC_String locLower(locPath);
    locLower.MakeLower();
    if (locLower == locOwnDocument)
      AddMap(aMapList, locPath);
  }
}

bool dbOptimizer2::Optimize(const KC_GrowingArray<KC_String>& aMapList, EDC_IProgress* aProgress)
{
  // Done before any map is read, because AddProp takes alt props from this database and they have
  // to be in step with the props by then.
  if (!myDatabase || !myDatabase->SaveAltPropsDatabase())
  {
    KC_ERROR("Failed to sync alt props database with props database");
    return false;
  }
  VelmPersister locProps, locCharacters, locSounds;
  const Builder locSetups[] = {
    {myPropTypeFile, "XPropTypeList", "myPropTypes", "Failed to open prop type persister",
     "Failed to instantiate prop list"},
    {myCharacterTypeFile, "CharacterList", "myCharacters", "Failed to open character type persister",
     "Failed to instantiate character list"},
    {mySoundTypeFile, "KS_SoundGroup", "mySoundTypes", "Failed to open sound type persister",
     "Failed to instantiate sounds list"}};
  VelmPersister* const locBuilders[] = {&locProps, &locCharacters, &locSounds};
  for (int i = 0; i < 3; ++i)
    if (!locOpenBuilder(*locBuilders[i], locSetups[i]))
      return false;
  // The result is not examined: maps that fail are reported one by one inside, and the documents
  // are saved with the types gathered from the others.
  ProcessMaps(aMapList, locProps, locSounds, aProgress);

  KC_DEBUG("Persisting persisters");
  const Document locDocuments[] = {
    {&locProps, myPropsOutFile}, {&locCharacters, myCharactersOutFile}, {&locSounds, mySoundsOutFile}};
  if (!locSaveTogether(locDocuments, 3))
    return false;
  KC_DEBUG("Database optimization OK");
  return true;
}

bool dbOptimizer2::ProcessMaps(const KC_GrowingArray<KC_String>& aMapList, VelmPersister& aProps,
                               VelmPersister& aSounds, EDC_IProgress* aProgress)
{
  if (aProgress)
  {
    aProgress->SetSubTaskRange(aMapList.Count());
    aProgress->SetSubTaskPos(0);
  }
  for (int i = 0; i < aMapList.Count(); ++i)
  {
    // AddMap lists the companions without looking for them, so missing files are ordinary here and
    // are skipped without a message.
    if (!KF_File::GetFileInfo(aMapList[i]))
      continue;
    // A failed map does not stop the run. The types it added before failing stay in the builders
    // and in the used-name lists.
    if (!ProcessMap(aMapList[i], aProps, aSounds))
    {
      KC_DEBUG("WARNING!!! Failed to process '%s'", aMapList[i].GetString());
      continue;
    }
    if (aProgress)
      aProgress->StepSubTask();
  }
  return true;
}

bool dbOptimizer2::ProcessMap(const char* aFile, VelmPersister& aProps, VelmPersister& aSounds)
{
  KC_String locZekFile(aFile);
  // The list names ".velm" documents, but the instances are read from the ".zek" file beside them:
  // "maps/foo/foo.velm" is loaded as "maps/foo/foo.zek".
  locZekFile.Replace(".velm", ".zek");
  KC_DEBUG("Processing: %s", locZekFile.GetString());
  Zek* locMap = Zek::Create(locZekFile, false);
  if (!locMap)
  {
    KC_DEBUG("WARNING!!! Failed to load '%s'", locZekFile.GetString());
    return true;
  }
  bool locOk = true;
  // Sounds are read only if the props went through. Either way control reaches the delete below,
  // since the loaded map belongs to this method.
  if (!ProcessProps(*locMap, aProps, aSounds))
  {
    KC_DEBUG("WARNING!!! Could not process '%s' for used props", locZekFile.GetString());
    locOk = false;
  }
  else if (!ProcessSounds(*locMap, aSounds))
  {
    KC_DEBUG("WARNING!!! Could not process '%s' sounds for used ambient sounds", locZekFile.GetString());
    locOk = false;
  }
  delete locMap;
  return locOk;
}

bool dbOptimizer2::ProcessProps(const Zek& aMap, VelmPersister& aProps, VelmPersister& aSounds)
{
  // The tree types go into the database before the instances are walked, because AddProp looks
  // placed types up in that same database.
  const char* locTreeSet = aMap.GetMemberValue("myZavedMap.mySpeedTreeSet", SILENT);
  if (locTreeSet && *locTreeSet && !myDatabase->AddSpeedTreeTypes(locTreeSet, false))
  {
    KC_DEBUG("WARNING!!! Failed to add speedtrees to database");
    return false;
  }
  if (!ProcessPropsFromInstanceData(locInstanceData(aMap), aProps, aSounds))
  {
    KC_ERROR("Failed to process some props from current mission!");
    return false;
  }
  return true;
}

bool dbOptimizer2::ProcessPropsFromInstanceData(const Zek* anInstanceData, VelmPersister& aProps,
                                                VelmPersister& aSounds)
{
  if (!anInstanceData)
  {
    KC_DEBUG("No instances data available to optimise.");
    return true;
  }
  const Zek* const locLists[] = {anInstanceData->GetMember("myPropInstances", SILENT),
                                 anInstanceData->GetMember("myAreaInstances", SILENT),
                                 anInstanceData->GetMember("myMiscInstances", SILENT)};
  if (!locLists[0] && !locLists[1] && !locLists[2])
  {
    KC_DEBUG("No instances found in this instance data");
    return true;
  }
  const char* const locUsedTypes[] = {"ZavedPropInstance", "ZavedCommandpointInstance", "ZavedPerimeterpointInstance",
                                      "ZavedNPCSpawnpointInstance"};
  const char* const locTypeMembers[] = {"myType", "myCommandPointType", "myPerimeterPointType", "mySpawnType"};
  // Any of the three lists may be missing; a missing one counts as empty.
  for (const Zek* locList : locLists)
  {
    const int locCount = locList ? locList->GetNumMembers() : 0;
    for (int i = 0; i < locCount; ++i)
    {
      const Zek* locInstance = locList->GetMember((unsigned int)i);
      if (!locInstance)
        return false;
      // Instances of other classes are passed over here, so that the missing type reported further
      // down always concerns a class that should have one.
      if (std::none_of(std::begin(locUsedTypes), std::end(locUsedTypes),
                       [locInstance](const char* aType) { return locInstance->IsType(aType); }))
        continue;
      const char* locNames[2] = {nullptr, nullptr};
      // Each class keeps its type under a different member, so the names are tried in turn and the
      // first hit ends the search. A perimeter point may name a second type for the mega map, and
      // both are exported.
      for (const char* locMember : locTypeMembers)
        if ((locNames[0] = locInstance->GetMemberValue(locMember, SILENT)))
        {
          if (strcmp(locMember, "myPerimeterPointType") == 0)
            locNames[1] = locInstance->GetMemberValue("myPerimeterPointTypeMegaMap", SILENT);
          break;
        }
      if (!locNames[0])
      {
        KC_ERROR("Could not get type for instance");
        continue;
      }
      for (const char* locName : locNames)
        if (locName && !AddProp(locName, aProps, aSounds, true, true))
          KC_ERROR("Failed to add prop '%s' to propdatabase2.", locName);
    }
  }
  return true;
}

bool dbOptimizer2::ProcessSounds(const Zek& aMap, VelmPersister& aSounds)
{
  const Zek* locData = locInstanceData(aMap);
  if (!locData)
    return true;
  const Zek* locMisc = locData->GetMember("myMiscInstances", SILENT);
  if (!locMisc)
  {
    KC_DEBUG("No misc instances found in this instance data");
    return true;
  }
  for (int i = 0; i < locMisc->GetNumMembers(); ++i)
  {
    const Zek* locInstance = locMisc->GetMember((unsigned int)i);
    if (!locInstance)
      return false;
    // The misc list mixes classes; the spawn points and other placed types in it are handled by
    // ProcessPropsFromInstanceData.
    if (!locInstance->IsType("ZavedAmbientSoundInstance"))
      continue;
    const char* locName = locInstance->GetMemberValue("myType", SILENT);
    if (!locName)
    {
      KC_ERROR("Could not get type for ambient instance");
      continue;
    }
    if (!AddSound(locName, aSounds))
      return false;
  }
  return true;
}

bool dbOptimizer2::AddProp(const char* aName, VelmPersister& aProps, VelmPersister& aSounds,
                           bool aFollowRepairLinksFlag, bool aWithSoundsFlag)
{
  // Recorded first: a type that failed once is not tried (nor reported) again.
  if (!myUsedProps.Add(KC_String(aName)))
    return true;
  // The suffix of the name alone decides which database is asked; there is no second try in the
  // other one.
  VelmType* locType = locEndsWith(aName, ZavedDatabase::ourAltPropSuffix) ? myDatabase->GetAltPropType(aName)
                                                                           : myDatabase->GetPropType(aName);
  if (!locType)
  {
    KC_DEBUG("WARNING!!! Failed to find '%s' in props database or alt props database. Skipping this prop.", aName);
    return false;
  }
  bool locCreated = false;
  if (!locExportEntry(aProps, "myPropTypes", "XPropType", aName, locType, locCreated))
  {
    if (!locCreated)
      KC_DEBUG("WARNING!!! Failed to create list entry for prop '%s'. Skipping this prop.", aName);
    else
      KC_DEBUG("WARNING!!! Failed to assign prop for prop '%s'. Skipping this prop.", aName);
    return false;
  }
  // The replacement prop is added with both flags off, so the recursion is at most one level deep:
  // if A repairs to B and B to C, placing A exports A and B but does not follow B to C.
  VelmType* locRepairLinks = aFollowRepairLinksFlag ? locType->FindMember("myRepairLinks") : nullptr;
  if (locRepairLinks && locRepairLinks->GetNumMembers() > 0)
  {
    VelmType* locLink = locRepairLinks->GetMember(0);
    const char* locRepair = locLink ? locLink->GetMemberValue("myRepairProp", true) : nullptr;
    if (locRepair && *locRepair && !AddProp(locRepair, aProps, aSounds, false, false))
    {
      KC_DEBUG("WARNING!!! Failed to add repair link for '%s'.", locRepair);
      return false;
    }
  }
  VelmType* locSound = aWithSoundsFlag ? locType->FindMember("myConstantSoundSource.mySound") : nullptr;
  const char* locSoundName = locSound ? locSound->GetValue() : nullptr;
  // The sound is a name, looked up like a placed ambient sound; an empty one means the prop has
  // none.
  if (locSoundName && *locSoundName)
    return AddSound(locSoundName, aSounds);
  return true;
}

bool dbOptimizer2::AddSound(const char* aName, VelmPersister& aSounds)
{
  if (!myUsedSounds.Add(KC_String(aName)))
    return true;
  VelmType* locSound = myDatabase->FindAmbientSound(aName);
  // A name unknown to the database is not an error: nothing is exported and the caller carries on.
  // False is kept for a sound that exists but cannot be written.
  if (!locSound)
    return true;
  bool locCreated = false;
  // The entry is created with the source's own class name, so differing sound classes can share
  // the list and still pass the class check in locExportEntry.
  if (locExportEntry(aSounds, "mySoundTypes", locSound->GetTypeName(), aName, locSound, locCreated))
    return true;
  KC_ERROR("%s", locCreated ? "Failed to assign ambient sound" : "Failed to create ambient sound export list entry");
  return false;
}
