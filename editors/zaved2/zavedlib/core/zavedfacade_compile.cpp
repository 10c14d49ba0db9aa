// Finalizing and compiling the open map: the finalizers in their run order,
// the per-map databases, the tracking list of every file the map needs and
// the archive of the map's own files in the documents' downloaded-maps
// folder, where the game finds it.
#include "zavedfacade.h"

#include "edc_iprogress.h"
#include "ifinalizer.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kc_systempaths.h"
#include "kf_file.h"
#include "kf_sdf.h"
#include "kf_sdfedit.h"
#include "kb_itemset.h"
#include "kr_renderlock.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmutils.h"
#include "zavedconfig.h"
#include "zavedmaptracker.h"
#include "zavedproblemhandler.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace
{
  enum
  {
    OPERATION_FINALIZE = 19,
    OPERATION_COMPILE = 67,
    REASON_CONSEQUENCE = 1,
    REASON_CREATE_PATH = 45,
    REASON_SKIPPED = 67,
    REASON_TRACK = 108,
    SOLUTION_BUG = 1,
    SOLUTION_DISK = 4,
    SOLUTION_EARLIER_ERRORS = 10,
    SOLUTION_ENABLE_FINALIZER = 18,
  };

  void locPause()
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  // A tracked name may be packed when it is a plain relative path that does
  // not climb out of the working folder, the root of the game's data.
  bool locIsInsideDataRoots(const char* aName)
  {
    if (!aName || !aName[0] || aName[0] == '/' || aName[0] == '\\' || strchr(aName, ':'))
      return false;
    const char* locPart = aName;
    while (*locPart)
    {
      const char* locEnd = locPart;
      while (*locEnd && *locEnd != '/' && *locEnd != '\\')
        ++locEnd;
      if (locEnd - locPart == 2 && locPart[0] == '.' && locPart[1] == '.')
        return false;
      locPart = *locEnd ? locEnd + 1 : locEnd;
    }
    return true;
  }

  bool locStartsWithNoCase(const char* aText, const KC_String& aPrefix)
  {
    const int locLength = aPrefix.GetLength();
    if ((int)strlen(aText) < locLength)
      return false;
    return KC_StrCmpNoCase(KC_String(aText).Left(locLength), aPrefix) == 0;
  }

  // In the compile: the packing rules, then the archive
  // "<map>.sdf" in the downloaded-maps folder, replacing an old one.
  bool locWriteArchive(KF_SDFEdit& aWriter, const KC_String& aMapName)
  {
    aWriter.SetDefaultPacking(1);
    for (const char* locExtension : {"bik", "mp3", "wav", "ttf"})
      aWriter.AddPackingRule(locExtension, 0, 0);
    aWriter.AddPackingRule("dds", 3, 1);
    const KC_String locFolder = ZavedFacade::GetDownloadedMapsFolder();
    if (locFolder.IsEmpty())
    {
      const char* locText = "Unable to find/create directory for downloaded maps";
      ZavedAddError(0, OPERATION_COMPILE, REASON_CREATE_PATH, SOLUTION_DISK, locText, false);
      KC_ERROR("%s", locText);
      return false;
    }
    // The new archive is written beside the old one, which it replaces only
    // once complete: a compile that fails or is killed while it writes
    // leaves the last compiled map whole.
    KC_String locArchive, locText;
    locArchive.Format("%s%s.sdf", locFolder.GetString(), aMapName.GetString());
    if (!KF_File::CreatePath(locArchive))
      locText.Format("Could not create path for compiled map sdf: %s", locArchive.GetString());
    else if (!aWriter.Replace(locArchive))
      locText.Format("Could not create compiled map sdf: %s: %s", locArchive.GetString(), KF_SDFEdit::GetLastReason());
    else
      return true;
    ZavedAddError(0, OPERATION_COMPILE, REASON_CREATE_PATH, SOLUTION_DISK, locText, false);
    KC_ERROR("%s", locText.GetString());
    return false;
  }

  // In the compile: the map's database members name the per-map
  // databases in the map folder and the shared ones by their Zek form.
  void locSetDatabaseReferences(VelmType* aMapData, const KC_String& aMapsFolder, const KC_String& aMapName)
  {
    struct DatabaseMember
    {
      const char* myMember;
      const char* myPath;
    };
    const DatabaseMember locPerMap[] = {{"myPropTypeDatabase", "myPropsDatabaseFile"},
                                        {"mySupportThingDatabase", "mySupportThingDatabaseFile"},
                                        {"mySoundDatabase", "mySoundDatabaseFile"}};
    KC_String locValue;
    for (const DatabaseMember& locEntry : locPerMap)
      if (VelmType* locMember = aMapData->FindMember(locEntry.myMember))
      {
        locValue.Format("%s/%s/%s_%s.zek", aMapsFolder.GetString(), aMapName.GetString(),
                        VelmUtils::GetBaseName(ZavedConfig::GetZavedPath(locEntry.myPath)).GetString(),
                        aMapName.GetString());
        locMember->Assign(locValue);
      }
    const DatabaseMember locShared[] = {{"myCharacterDatabase", "myCharacterDatabaseFile"},
                                        {"myWeatherDatabase", "myWeatherDatabaseFile"}};
    for (const DatabaseMember& locEntry : locShared)
      if (VelmType* locMember = aMapData->FindMember(locEntry.myMember))
      {
        KC_String locFile(ZavedConfig::GetZavedPath(locEntry.myPath));
        const int locDot = locFile.ReverseFind('.');
        if (locDot >= 0)
          locFile = locFile.Left(locDot);
        locValue.Format("%s.zek", locFile.GetString());
        locMember->Assign(locValue);
      }
  }

  // The total bar (aMainFlag) or the task bar begins at 0 of aRange.
  void locBeginCompileBar(EDC_IProgress* aProgress, bool aMainFlag, int aRange, const char* aText)
  {
    if (!aProgress)
      return;
    if (aMainFlag)
    {
      aProgress->SetMainRange(aRange);
      aProgress->SetMainPos(0);
      aProgress->SetMainText(aText);
      return;
    }
    aProgress->SetTaskRange(aRange);
    aProgress->SetTaskPos(0);
    aProgress->SetTaskText(aText);
  }

  // The compile's progress between its stages: the total bar, a full task
  // bar for a moment, then the next task from 0.
  void locNextCompileStage(EDC_IProgress* aProgress, int aMainPosition, const char* aTaskText)
  {
    if (!aProgress)
      return;
    aProgress->SetMainPos(aMainPosition);
    aProgress->SetTaskPos(100);
    locPause();
    aProgress->SetTaskPos(0);
    aProgress->SetTaskText(aTaskText);
  }
}

bool ZavedFacade::FinalizeMission(const char* aMapFile, bool aWarnSkippedFlag, bool aSaveBeforeFlag,
                                  bool aBeginProgressFlag)
{
  const KC_String locName = VelmUtils::GetBaseName(aMapFile ? aMapFile : "");
  KR_RenderLock locLock;
  if (myProgress && aBeginProgressFlag)
  {
    myProgress->SetMainRange(100);
    myProgress->SetMainText("Finalizing map...");
  }
  if (aSaveBeforeFlag && !SaveMission(aMapFile))
    ZavedShowProblems(1);
  if (myProgress)
    myProgress->SetMainPos(20);
  if (aWarnSkippedFlag)
    for (int i = 0; i < myFinalizers.Count(); ++i)
    {
      if (myFinalizers[i]->IsEnabled())
        continue;
      const KC_String locWarning = myFinalizers[i]->GetSkipWarning();
      KC_DEBUG("%s", locWarning.GetString());
      ZavedAddWarning(0, OPERATION_FINALIZE, REASON_SKIPPED, SOLUTION_ENABLE_FINALIZER,
                      locWarning, false);
    }
  ZavedShowProblems(1);
  if (myProgress)
  {
    myProgress->SetTaskRange(myFinalizers.Count());
    myProgress->SetTaskPos(0);
  }
  for (int i = 0; i < myFinalizers.Count(); ++i)
  {
    IFinalizer* locFinalizer = myFinalizers[i];
    if (locFinalizer->IsEnabled())
    {
      if (myProgress)
      {
        KC_String locText;
        locText.Format("Running %s", locFinalizer->GetName().GetString());
        myProgress->SetTaskText(locText);
      }
      if (!locFinalizer->Finalize(locName, myProgress))
      {
        KC_ERROR("Failed to finalize map :%s", aMapFile ? aMapFile : "");
        ZavedAddError(1, OPERATION_FINALIZE, REASON_CONSEQUENCE, SOLUTION_EARLIER_ERRORS, nullptr, false);
        return false;
      }
    }
    if (myProgress)
      myProgress->StepTask();
  }
  if (myProgress)
    myProgress->SetMainPos(80);
  if (!SaveMission(aMapFile))
    ZavedShowProblems(1);
  if (myProgress)
    myProgress->SetMainPos(100);
  // The logical map keeps no extra height array.
  return true;
}

KC_String ZavedFacade::GetDownloadedMapsFolder()
{
  KC_String locFolder;
  if (!KC_SystemPaths::GetUserDocumentsPath(locFolder, "Downloaded/maps/"))
    return KC_String();
  // The game's own documents folder, not the tools'.
  locFolder.Replace("Zavrona Tools", "Zavrona");
  if (!KF_File::CreatePath(locFolder))
    return KC_String();
  return locFolder;
}

bool ZavedFacade::TrackMapAssets(const char* aFile, KC_GrowingArray<KC_String>& someFilesOut)
{
  // The map tracker's list: every file the map document needs, in tracking
  // order (what a file needs comes before it).
  if (!aFile)
    return false;
  ZavedMapTracker locTracker(nullptr);
  if (!locTracker.Track("", aFile))
    return false;
  for (const KC_String& locName : locTracker.GetTrackedAssets())
    someFilesOut.Add(locName);
  return true;
}

void ZavedFacade::AddTrackedFiles(const KC_GrowingArray<KC_String>& someFiles, KF_SDFEdit& aWriter,
                                  KF_File& aListFile)
{
  KC_String locMapPrefix, locCutscenePrefix;
  locMapPrefix.Format("%s/%s/", myMapsFolder.GetString(), myMapName.GetString());
  locCutscenePrefix.Format("cutscenes/%s/%s/", myMapsFolder.GetString(), myMapName.GetString());
  for (int i = 0; i < someFiles.Count(); ++i)
  {
    const KC_String& locName = someFiles[i];
    if (locName.IsEmpty())
      continue;
    const KC_String locExtension = KF_File::GetExtension(locName);
    if (locExtension == "velm" || locExtension == "velmtype" || locExtension == "py")
      continue;
    if (!locIsInsideDataRoots(locName))
    {
      KC_ERROR("The map names '%s', which lies outside the map's folders and the game data: not packed",
               locName.GetString());
      continue;
    }
    const bool locInMapFolders =
      locStartsWithNoCase(locName, locMapPrefix) || locStartsWithNoCase(locName, locCutscenePrefix);
    const KF_SDFFileRecord* locRecord = nullptr;
    if (KF_SDF::FindFile(locName, 0, &locRecord) && locRecord)
    {
      if (!locInMapFolders)
        continue;
      uint32_t locDiskTime = 0;
      KC_String locArchive;
      if (!KF_File::GetFileInfo(locName, &locDiskTime, nullptr, &locArchive) || !locArchive.IsEmpty() ||
          locRecord->myTimeStamp >= locDiskTime)
        continue;
    }
    if (!KF_File::GetFileInfo(locName))
      continue;
    if (!aWriter.AddFile(locName))
      continue;
    const KC_String locLine = locName + "\r\n";
    aListFile.Write(locLine.GetString(), (uint32_t)locLine.GetLength());
  }
}

namespace
{
  struct TrackedFilesTarget
  {
    ZavedFacade* myFacade;
    KF_SDFEdit& myWriter;
    KF_File& myListFile;
  };

  void locAddTrackedFiles(const KB_ItemSet& someFiles, void* aContext)
  {
    TrackedFilesTarget* locTarget = static_cast<TrackedFilesTarget*>(aContext);
    KC_GrowingArray<KC_String> locNames(64, 64);
    for (const KC_String& locName : someFiles)
      locNames.Add(locName);
    locTarget->myFacade->AddTrackedFiles(locNames, locTarget->myWriter, locTarget->myListFile);
  }
}

bool ZavedFacade::TrackFromFile(const char* aFile, KF_SDFEdit& aWriter, KF_File& aListFile)
{
  // The map tracker's files, then the source tracker's, each through the
  // packing rules of AddTrackedFiles; the trackers log their own failures.
  if (!aFile)
    return false;
  TrackedFilesTarget locTarget{this, aWriter, aListFile};
  return ZavedTrackAssetsAndSources(aFile, nullptr, &locAddTrackedFiles, &locTarget);
}

bool ZavedFacade::CompileMission(const char* aMapFile)
{
  locBeginCompileBar(myProgress, true, 200, "Compiling map...");
  // The result of the finalizers does not stop the compile,
  // but a compile after failed finalizers is not a success.
  for (int i = 0; i < myFinalizers.Count(); ++i)
    myFinalizers[i]->SetEnabled(true);
  const bool locFinalized = FinalizeMission(aMapFile, true, true, false);
  locBeginCompileBar(myProgress, false, 100, "Generating databases...");
  const bool locDatabases = myDatabaseFinalizer && myDatabaseFinalizer->Finalize(myMapName, myProgress);
  if (!myRenderer || !myRenderer->HasZavedWorld())
  {
    KC_ERROR("Compiling '%s' needs the open map", aMapFile ? aMapFile : "");
    return false;
  }
  ZavedWorld* locWorld = myRenderer->GetWorld();
  locSetDatabaseReferences(locWorld->GetMapData(), myMapsFolder, myMapName);
  if (!locWorld->Save(myMapName))
    return false;
  KC_String locBase;
  locBase.Format("%s/%s/%s", myMapsFolder.GetString(), myMapName.GetString(), myMapName.GetString());
  locNextCompileStage(myProgress, 120, "Tracking files from map...");
  if (myProgress)
  {
    myProgress->SetSubTaskRange(1);
    myProgress->SetSubTaskPos(1);
    myProgress->SetSubTaskText("");
  }
  KF_SDFEdit locWriter;
  if (!KF_File::CreatePath(locBase + "_trackedNcleaned.txt"))
    return false;
  KF_File locList;
  const KC_String locListPath = locBase + "_trackedByZaved.txt";
  if (!locList.Open(locListPath, KF_File::OPEN_WRITE))
  {
    KC_ERROR("Could not create the tracking list %s", locListPath.GetString());
    return false;
  }
  if (!TrackFromFile(locBase + ".zek", locWriter, locList))
  {
    const char* locText = "Failed to track files in map zek.";
    ZavedAddError(0, OPERATION_COMPILE, REASON_TRACK, SOLUTION_BUG, locText, false);
    KC_ERROR("%s", locText);
    return false;
  }
  locNextCompileStage(myProgress, 160, "Creating compiled SDF for map...");
  if (!locWriteArchive(locWriter, myMapName))
    return false;
  if (myProgress)
  {
    myProgress->SetMainPos(200);
    myProgress->SetTaskPos(100);
  }
  locList.Close();
  if (!locFinalized || !locDatabases)
  {
    KC_ERROR("The map %s was packed, but not every finalizer did its work", myMapName.GetString());
    return false;
  }
  return true;
}

bool ZavedFacade::ReplaceFinalizer(int anIndex, IFinalizer* aFinalizer)
{
  if (!aFinalizer)
    return false;
  if (anIndex < 0 || anIndex >= myFinalizers.Count())
  {
    KC_ERROR("There is no compile step %d to replace", anIndex);
    delete aFinalizer;
    return false;
  }
  aFinalizer->SetWorld(myRenderer && myRenderer->HasZavedWorld() ? myRenderer->GetWorld() : nullptr);
  delete myFinalizers[anIndex];
  myFinalizers[anIndex] = aFinalizer;
  return true;
}
