/*
 * Keeps a list of mood objects, the mood manager's frames and the map's list of mood file entries
 * matched by index: entry i, mood i and frame i belong together. SetMap or SetWorld hands over the
 * open map's documents, and Refill then throws the moods away and loads them again from the file
 * entries. AddMood, RemoveMood and MoveMoodToPosition change all three lists, post an event and
 * mark the map as modified. Save writes the moods to their files and then rebuilds the map's list
 * from the moods' own entries.
 */
#include "moodeditor.h"

#include "kc_assert.h"
#include "kc_bag.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "sy3d_console.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "za3d_moodmanager.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "guidispatcher.h"
#include "zavedmood.h"
#include "zavedmoodvariable.h"
#include "zavedpersistor.h"
#include "zavedworld.h"

MoodEditor* MoodEditor::ourInstance = nullptr;

namespace
{
  const char* const locRefillCommand = "MoodEditor.Refill";
  const int locConsoleFlags = 3;

  bool locIsEmptyValue(const char* aValue)
  {
    return !aValue || !aValue[0] || strcmp(aValue, VelmType::ourEmptyValueText) == 0;
  }

  KC_String locSlashes(const char* aPath)
  {
    KC_String locPath(aPath ? aPath : "");
    locPath.Replace('\\', '/');
    return locPath;
  }

  // Whether the path names a file directly in the folder (case-blind, either
  // separator), with no further folder part.
  bool locIsFileInFolder(const char* aPath, const KC_String& aFolder)
  {
    // The comparison is on text alone, with no path resolved. With the folder maps/a/moods the
    // prefix is "maps/a/moods/", 13 characters, so maps\a\moods\day.velm leaves "day.velm" and
    // passes. The added slash keeps maps/a/moods2/day.velm out, and maps/a/moods/../day.velm fails
    // because its rest still holds a slash.
    const KC_String locPath = locSlashes(aPath);
    const KC_String locFolder = locSlashes(aFolder) + "/";
    const int locLength = locFolder.GetLength();
    if (locPath.GetLength() <= locLength || KC_StrnCmpNoCase(locPath, locFolder, locLength) != 0)
      return false;
    const char* locRest = locPath.GetString() + locLength;
    return !strchr(locRest, '/') && !strchr(locRest, ':') && strcmp(locRest, "..") != 0 && strcmp(locRest, ".") != 0;
  }

  // Case-blind, so that Day.velm and day.velm count as one file and do not overwrite each other on
  // a file system that ignores case.
  bool locContains(const KC_GrowingArray<KC_String>& somePaths, const KC_String& aPath)
  {
    for (int i = 0; i < somePaths.Count(); ++i)
      if (KC_StrCmpNoCase(somePaths[i], aPath) == 0)
        return true;
    return false;
  }
}

MoodEditor* MoodEditor::GetInstance()
{
  // The console command is registered only together with a new instance. If the console does not
  // exist at that moment, later calls do not add the command while this instance lives. The result
  // is null when the allocation fails.
  if (!ourInstance)
  {
    ourInstance = new (std::nothrow) MoodEditor();
    KC_ASSERT_TEXT(ourInstance, "ourInstance");
    if (ourInstance && SY3D_Console::Exists())
      SY3D_Console::AddCommand(locRefillCommand, &RefillCommand, locConsoleFlags, "Reloads the moods from the map");
  }
  return ourInstance;
}

void MoodEditor::Destroy()
{
  if (!ourInstance)
    return;
  if (SY3D_Console::Exists())
    SY3D_Console::Remove(locRefillCommand);
  delete ourInstance;
  ourInstance = nullptr;
}

MoodEditor::MoodEditor()
  : myMoods(5, 5), myMapData(nullptr), myTypeManager(nullptr), myMetaData(nullptr), myPrototypes(nullptr)
{
}

MoodEditor::~MoodEditor() { ClearMoods(); }

// Acts on an existing instance only and does not create one; the command text is ignored.
bool MoodEditor::RefillCommand(char*)
{
  if (ourInstance)
    ourInstance->Refill();
  return true;
}

// The pointers are borrowed: nothing here deletes them, so they must stay valid until the next
// SetMap. A non-null map neither clears nor loads moods; those of the previous map stay until
// Refill is called.
void MoodEditor::SetMap(VelmType* aMapData, VelmTypeManager* aTypeManager, VelmType* aMetaData,
                        VelmType* someMetaDataPrototypes)
{
  if (!aMapData)
    ClearMoods();
  myMapData = aMapData;
  myTypeManager = aTypeManager;
  myMetaData = aMetaData;
  myPrototypes = someMetaDataPrototypes;
}

void MoodEditor::SetWorld(ZavedWorld* aWorld)
{
  if (!aWorld)
  {
    SetMap(nullptr, nullptr, nullptr, nullptr);
    return;
  }
  // The null prototypes make Save take them from the configuration.
  SetMap(aWorld->GetMapData(), &aWorld->GetVelmTypeManager(), aWorld->GetMetadataVelm(), nullptr);
}

// Null without an open map, which callers treat as nothing to do. The assertion fires only for an
// open map that lacks the list.
VelmType* MoodEditor::GetMoodFiles() const
{
  VelmType* locFiles = myMapData ? myMapData->FindMember("myMoodSetupFiles") : nullptr;
  KC_ASSERT_TEXT(!myMapData || locFiles, "moodFiles");
  return locFiles;
}

int MoodEditor::FindMood(const ZavedMood* aMood) const
{
  for (int i = 0; i < myMoods.Count(); ++i)
    if (myMoods[i] == aMood)
      return i;
  return -1;
}

// Compares counts only; a different order in the three lists is not noticed.
bool MoodEditor::InSync() const
{
  ZA3D_MoodManager* locManager = ZA3D_MoodManager::GetInstance();
  VelmType* locFiles = GetMoodFiles();
  return locManager && locFiles && locManager->myMoodFrames.Count() == myMoods.Count() &&
         locFiles->GetNumMembers() == myMoods.Count();
}

void MoodEditor::PostEvent(MoodEditorEvents anEvent, void* anArgument) { Post(anEvent, anArgument); }

void MoodEditor::SetModified()
{
  if (!ZavedFacade::HasInstance())
    return;
  if (GuiDispatcher* locDispatcher = ZavedFacade::GetInstance()->GetDispatcher())
    locDispatcher->SetModifiedFlag(true);
}

void MoodEditor::ClearMoods()
{
  ZA3D_MoodManager* locManager = ZA3D_MoodManager::GetInstance();
  if (locManager)
  {
    // The frames belong to the moods' order: they go with them.
    locManager->SetFrame(-1, 0.0f);
    locManager->myMoodFrames.DeleteAll();
  }
  myMoods.DeleteAll();
}

// Uses the mood manager without a test, so callers check first that it exists. The map's own list
// is not touched here: aFileEntry is a copy that the mood owns, while the frame belongs to the
// manager's array and the mood merely gets a pointer to it.
ZavedMood* MoodEditor::RegisterMood(VelmType* aFileEntry)
{
  ZA3D_MoodManager* locManager = ZA3D_MoodManager::GetInstance();
  ZA3D_MoodFrame* locFrame = new (std::nothrow) ZA3D_MoodFrame(KC_Adler32Hash(aFileEntry->GetName()));
  ZavedMood* locMood = locFrame ? new (std::nothrow) ZavedMood(this, aFileEntry, locFrame) : nullptr;
  if (!locMood || !myMoods.Add(locMood))
  {
    KC_ERROR("Could not keep the mood %s: out of memory", aFileEntry->GetName());
    delete locMood;
    // Without a mood nobody has taken the entry yet, so it is deleted here; otherwise it went with
    // the mood.
    if (!locMood)
      delete aFileEntry;
    delete locFrame;
    return nullptr;
  }
  if (!locManager->myMoodFrames.Add(locFrame))
  {
    KC_ERROR("Could not keep the frame of the mood %s: out of memory", aFileEntry->GetName());
    // The mood was just appended, so it is the last one. Taking it out again keeps moods and
    // frames at the same count.
    myMoods.RemoveAtIndex(myMoods.Count() - 1);
    delete locMood;
    delete locFrame;
    return nullptr;
  }
  return locMood;
}

void MoodEditor::LoadMood(VelmType* anEntry)
{
  // The mood gets its own copy, because WriteMoodSetupFiles clears the map's list and must still
  // have the entries to rebuild it from.
  VelmType* locEntry = anEntry->Clone();
  if (!locEntry)
  {
    KC_ERROR("Could not copy the mood file entry %s: out of memory", anEntry->GetName());
    return;
  }
  const char* locPath = anEntry->GetValue();
  KC_Bag locBag = locIsEmptyValue(locPath) ? KC_Bag() : KC_Bag::Load(locPath);
  // Registered before the file's content is checked, so that an entry with an unreadable file
  // still takes its index.
  ZavedMood* locMood = RegisterMood(locEntry);
  if (!locMood)
    return;
  KC_Bag locList = locBag.GetMember("myMoodSetup", 2).GetMember("myMoodVariables", 2);
  if (!locBag.IsValid() || !locList.IsValid())
  {
    // The mood stays, empty, so that the moods, frames and files stay in step
    // and the entry keeps its file; its file is not rewritten unless changed.
    KC_ERROR("Could not load the mood %s from \"%s\": it is kept empty and its file is left as it is",
             anEntry->GetName(), locIsEmptyValue(locPath) ? "" : locPath);
    locMood->SetUnreadable(true);
    return;
  }
  const int locCount = locList.GetNumMembers();
  for (int i = 0; i < locCount; ++i)
  {
    KC_Bag locMember = locList.GetMember(i);
    if (!locMember.IsValid())
      continue;
    const int locType = ZA3D_MoodManager::TypeFromText(locMember.GetMemberValue("myType", 2, ""),
                                                       locMember.GetMemberValue("myName", 2, ""));
    // The type has to be known before the variable can be made, hence it is worked out first from
    // the type and name texts. The name given here is a placeholder until Read takes over the
    // member's data.
    ZavedMoodVariable* locVariable = locMood->CreateVariable(locType, "tobefilledfrombag");
    if (!locVariable)
      continue;
    locVariable->Read(locMember);
    locMood->AddVariable(locVariable);
  }
}

// The reload event is posted even when no map is open, so that subscribers also learn of an
// emptied list.
void MoodEditor::Refill()
{
  ZA3D_MoodManager* locManager = ZA3D_MoodManager::GetInstance();
  KC_ASSERT_TEXT(locManager, "mm && \"This class must be created after ZA3D_MoodManager\"");
  if (!locManager)
    return;
  ClearMoods();
  if (VelmType* locFiles = GetMoodFiles())
  {
    const int locCount = locFiles->GetNumMembers();
    for (int i = 0; i < locCount; ++i)
      if (VelmType* locEntry = locFiles->GetMember(i))
        LoadMood(locEntry);
  }
  Post(MOOD_EDITOR_MOODS_RELOADED, nullptr);
}

ZavedMood* MoodEditor::AddMood(const char* aName)
{
  VelmType* locFiles = GetMoodFiles();
  if (!locFiles || !myTypeManager || !ZA3D_MoodManager::GetInstance())
  {
    KC_ERROR("Could not add the mood %s: no map is open", aName ? aName : "");
    return nullptr;
  }
  // Two entries arise: the member in the map's list and the clone owned by the mood. When a later
  // step fails the member is deleted again, so that the list does not keep an entry without a
  // mood.
  VelmType* locMember = myTypeManager->AddScriptClassMember(locFiles, "FILE", aName ? aName : "");
  VelmType* locEntry = locMember ? locMember->Clone() : nullptr;
  if (!locEntry)
  {
    KC_ERROR("Could not add the mood %s: the map's mood file list takes no new entry", aName ? aName : "");
    if (locMember)
      locFiles->DeleteMember(locMember);
    return nullptr;
  }
  locEntry->Assign(VelmType::ourEmptyValueText);
  ZavedMood* locMood = RegisterMood(locEntry);
  if (!locMood)
  {
    locFiles->DeleteMember(locMember);
    return nullptr;
  }
  Post(MOOD_EDITOR_MOOD_ADDED, locMood);
  SetModified();
  return locMood;
}

void MoodEditor::RemoveMood(ZavedMood* aMood)
{
  KC_ASSERT_TEXT(InSync(), "These should be in sync");
  const int locIndex = FindMood(aMood);
  if (locIndex < 0)
    return;
  ZA3D_MoodManager* locManager = ZA3D_MoodManager::GetInstance();
  // The index is found once and used for all three lists, so each must lose its item at that same
  // index before anything else changes their order.
  myMoods.RemoveAtIndex(locIndex);
  if (VelmType* locFiles = GetMoodFiles())
    if (VelmType* locEntry = locFiles->GetMember(locIndex))
      locFiles->DeleteMember(locEntry);
  if (locManager && locIndex < locManager->myMoodFrames.Count())
  {
    ZA3D_MoodFrame* locFrame = locManager->myMoodFrames[locIndex];
    locManager->myMoodFrames.RemoveAtIndex(locIndex);
    locManager->SetFrame(-1, 0.0f);
    delete locFrame;
  }
  // The mood is already out of the list but not yet deleted, so subscribers can still use the
  // pointer during the event. They must not keep it afterwards.
  Post(MOOD_EDITOR_MOOD_REMOVED, aMood);
  SetModified();
  delete aMood;
}

void MoodEditor::MoveMoodToPosition(ZavedMood* aMood, int aPosition)
{
  const int locIndex = FindMood(aMood);
  if (locIndex < 0)
  {
    KC_ERROR("MoodEditor::MoveMoodToPosition: Tried to move a mood that did not exist in this mood editor");
    SetModified();
    return;
  }
  // The position counts in the list without the moved mood. With A, B, C, moving A to 1 gives B,
  // A, C. Moving it to 2 gives B, C, A, since 2 is no longer below the count of 2 and the mood
  // goes to the end, as it does for -1.
  myMoods.RemoveAtIndex(locIndex);
  // Compared as unsigned numbers: -1 is past the end.
  const unsigned locPosition =
    (unsigned)aPosition < (unsigned)myMoods.Count() ? (unsigned)aPosition : (unsigned)myMoods.Count();
  myMoods.InsertItemAtIndex((int)locPosition, aMood);
  ZA3D_MoodManager* locManager = ZA3D_MoodManager::GetInstance();
  if (locManager && locIndex < locManager->myMoodFrames.Count())
  {
    ZA3D_MoodFrame* locFrame = locManager->myMoodFrames[locIndex];
    locManager->myMoodFrames.RemoveAtIndex(locIndex);
    const int locFramePosition = (int)locPosition < locManager->myMoodFrames.Count()
                                   ? (int)locPosition
                                   : locManager->myMoodFrames.Count();
    locManager->myMoodFrames.InsertItemAtIndex(locFramePosition, locFrame);
  }
  // The file list is rebuilt from the new order instead of being moved entry by entry.
  WriteMoodSetupFiles();
  Post(MOOD_EDITOR_MOODS_REORDERED, nullptr);
  SetModified();
}

ZavedMoodVariable* MoodEditor::GetOrCreateVariable(ZavedMood* aMood, const char* aName, int aType)
{
  if (!aMood)
    return nullptr;
  // An existing variable is returned whatever its type; aType matters only for a new one.
  if (ZavedMoodVariable* locVariable = aMood->FindVariable(aName))
    return locVariable;
  ZavedMoodVariable* locVariable = aMood->CreateVariable(aType, aName);
  if (!locVariable || !aMood->AddVariable(locVariable))
    return nullptr;
  return locVariable;
}

void MoodEditor::WriteMoodSetupFiles()
{
  VelmType* locFiles = GetMoodFiles();
  if (!locFiles)
    return;
  locFiles->ClearMembers();
  for (int i = 0; i < myMoods.Count(); ++i)
  {
    VelmType* locEntry = myMoods[i]->GetFileEntry();
    // The list gets a clone and the mood keeps its entry. A clone that the list does not accept is
    // still owned here and is deleted.
    VelmType* locCopy = locEntry ? locEntry->Clone() : nullptr;
    if (!locCopy || !locFiles->AddMember(locCopy))
    {
      KC_ERROR("Could not list the mood %s in the map's mood files", myMoods[i]->GetName().GetString());
      delete locCopy;
    }
  }
}

KC_String MoodEditor::GetMoodsFolder() const
{
  KC_String locMapDir(myMetaData ? myMetaData->GetMemberValue("myMapDir", true) : "");
  // The quotes must go before the folder name is appended, or they would end up inside the path.
  locMapDir = VelmType::StripQuotes(locMapDir);
  return locMapDir + "/moods";
}

KC_String MoodEditor::GetSavePath(const ZavedMood* aMood) const
{
  const KC_String locFolder = GetMoodsFolder();
  const KC_String locPath = aMood->GetFilePath();
  if (!locPath.IsEmpty())
  {
    if (locIsFileInFolder(locPath, locFolder))
      return locPath;
    KC_ERROR("The mood %s named the file \"%s\" outside the map's moods folder; it is saved in %s",
               aMood->GetName().GetString(), locPath.GetString(), locFolder.GetString());
  }
  return locFolder + "/" + MakePlainFileName(aMood->GetName()) + ".velm";
}

bool MoodEditor::Save()
{
  if (!myMapData)
    return true;
  VelmType* locPrototypes = myPrototypes;
  if (!locPrototypes && ZavedConfig::IsCreated())
    locPrototypes = ZavedConfig::GetInstance()->GetMetaDataPrototypes();
  const KC_String locFolder = GetMoodsFolder();
  KC_GrowingArray<KC_String> locUsed(8, 8);
  bool locOk = true;
  for (int i = 0; i < myMoods.Count(); ++i)
  {
    ZavedMood* locMood = myMoods[i];
    KC_String locPath = GetSavePath(locMood);
    const KC_String locName = MakePlainFileName(locMood->GetName());
    // Moods with the same plain name get numbers from 0 in list order: three called Day become
    // Day.velm, Day_0.velm and Day_1.velm.
    for (int n = 0; locContains(locUsed, locPath); ++n)
      locPath.Format("%s/%s_%d.velm", locFolder.GetString(), locName.GetString(), n);
    // Reserved before the unreadable case is skipped, so that no later mood is given the path of a
    // file that has to stay as it is.
    locUsed.Add(locPath);
    // A mood whose file did not load keeps that file as it was.
    if (locMood->IsUnreadable() && !locMood->GetFilePath().IsEmpty())
      continue;
    // Save stands before locOk because && stops at the first false: the other way round, one
    // failure would leave the remaining moods unwritten.
    locOk = locMood->Save(locPath, locPrototypes) && locOk;
  }
  // Comes after the loop so that the list copies the entries as they stand once the moods are
  // saved, and runs even if some of them failed.
  WriteMoodSetupFiles();
  return locOk;
}
