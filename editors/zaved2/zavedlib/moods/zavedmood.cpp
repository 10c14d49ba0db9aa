/*
 * Keeps a mood's variables in step with the mood manager's frame and with the map's file entry. A
 * setter on a variable ends in UpdateVariable, which swaps the frame's record for a fresh copy and
 * marks the map modified. Save builds a setup instance from the configuration's prototypes, fills
 * its list from the variables and points the entry at the file only once it is written. Frame,
 * entry and editor may each be null; the steps that need them are then skipped.
 */
#include "zavedmood.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "moodeditor.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "za3d_moodmanager.h"
#include "zavedmoodvariable.h"

namespace
{
  const char* const locSetupInclude = "velm/moodsetup.velmtype";
}

ZavedMood::ZavedMood(MoodEditor* anEditor, VelmType* aFileEntry, ZA3D_MoodFrame* aFrame)
  : myEditor(anEditor), myVariables(50, 50), myFileEntry(aFileEntry), myMoodFrame(aFrame), myUnreadableFlag(false)
{
}

ZavedMood::~ZavedMood()
{
  myVariables.DeleteAll();
  delete myFileEntry;
}

KC_String ZavedMood::GetName() const { return KC_String(myFileEntry ? myFileEntry->GetName() : ""); }

KC_String ZavedMood::GetFilePath() const
{
  // A null value, an empty one and VelmType's own text for an empty value all count as no path.
  const char* locValue = myFileEntry ? myFileEntry->GetValue() : nullptr;
  if (!locValue || !locValue[0] || strcmp(locValue, VelmType::ourEmptyValueText) == 0)
    return KC_String();
  return KC_String(locValue);
}

void ZavedMood::MarkChanged()
{
  myUnreadableFlag = false;
  MoodEditor::SetModified();
}

void ZavedMood::SetName(const char* aName)
{
  const char* locName = aName ? aName : "";
  // The frame's id is the Adler-32 hash of the name. Id and entry change first, because the file
  // list and the event's receivers read the name through the entry.
  if (myMoodFrame)
    myMoodFrame->myId = KC_Adler32Hash(locName);
  if (myFileEntry)
    myFileEntry->SetName(locName);
  if (myEditor)
  {
    myEditor->WriteMoodSetupFiles();
    myEditor->PostEvent(MOOD_EDITOR_MOOD_NAME_CHANGED, this);
  }
  MarkChanged();
}

bool ZavedMood::AddVariable(ZavedMoodVariable* aVariable)
{
  if (!aVariable)
    return false;
  // The mood takes the variable over even when this fails: it is deleted here, so the caller must
  // not use it after a false.
  if (!myVariables.Add(aVariable))
  {
    KC_ERROR("Could not add the variable %s to the mood %s: out of memory", aVariable->GetName().GetString(),
             GetName().GetString());
    delete aVariable;
    return false;
  }
  if (myMoodFrame)
  {
    ZA3D_MoodVariable locRecord;
    aVariable->Copy(locRecord);
    if (!myMoodFrame->Insert(locRecord))
      KC_ERROR("Could not add the variable %s to the frame of the mood %s", aVariable->GetName().GetString(),
               GetName().GetString());
  }
  return true;
}

void ZavedMood::UpdateVariable(ZavedMoodVariable* aVariable)
{
  if (aVariable && myMoodFrame)
  {
    ZA3D_MoodVariable locRecord;
    aVariable->Copy(locRecord);
    // The match is by name alone. A variable not yet added finds no record, unless another of the
    // same name has one.
    const int locIndex = myMoodFrame->FindIndex(locRecord.myName);
    if (locIndex >= 0)
    {
      myMoodFrame->RemoveAt(locIndex);
      myMoodFrame->Insert(locRecord);
    }
  }
  MarkChanged();
}

ZavedMoodVariable* ZavedMood::CreateVariable(int aType, const char* aName)
{
  switch (aType)
  {
  case MOOD_DATATYPE_DECIMAL:
    return new ZavedMoodVariableDecimal(this, aName);
  case MOOD_DATATYPE_RGB:
    return new ZavedMoodVariableRGB(this, aName);
  case MOOD_DATATYPE_FILE_AND_TEXT:
    return new ZavedMoodVariableFileAndText(this, aName);
  default:
    KC_ASSERT_TEXT(false, "false && \"Non implemented mood variable type\"");
    return nullptr;
  }
}

ZavedMoodVariable* ZavedMood::FindVariable(const char* aName) const
{
  for (int i = 0; i < myVariables.Count(); ++i)
    if (strcmp(myVariables[i]->GetName().GetString(), aName ? aName : "") == 0)
      return myVariables[i];
  return nullptr;
}

bool ZavedMood::Save(const char* aPath, VelmType* someMetaDataPrototypes)
{
  VelmType* locSetupPrototype =
    someMetaDataPrototypes ? someMetaDataPrototypes->FindMember("myMoodSetupPrototype") : nullptr;
  VelmType* locVariablePrototype =
    someMetaDataPrototypes ? someMetaDataPrototypes->FindMember("myMoodVariablePrototype") : nullptr;
  if (!locSetupPrototype || !locVariablePrototype)
  {
    KC_ERROR("Could not save the mood %s: the configuration has no \"myMoodSetupPrototype\" or "
             "\"myMoodVariablePrototype\"",
             GetName().GetString());
    return false;
  }
  VelmType* locSetup = locSetupPrototype->Instantiate("myMoodSetup");
  VelmType* locList = locSetup ? locSetup->FindMember("myMoodVariables") : nullptr;
  if (!locList)
  {
    KC_ERROR("Could not save the mood %s: the mood setup prototype has no \"myMoodVariables\"", GetName().GetString());
    delete locSetup;
    return false;
  }
  // Entries that came with the prototype's list go, so the file holds just this mood's variables.
  locList->ClearMembers();
  bool locOk = true;
  for (int i = 0; i < myVariables.Count() && locOk; ++i)
  {
    VelmType* locVariable = locVariablePrototype->Clone();
    // AddMember comes last in the chain, so a variable that failed is not yet in the list and is
    // deleted below. The first failure also ends the loop.
    locOk = locVariable && myVariables[i]->Write(locVariable) && locList->AddMember(locVariable);
    if (!locOk)
    {
      KC_ERROR("Could not save the mood %s: its variable %s could not be written", GetName().GetString(),
               myVariables[i]->GetName().GetString());
      delete locVariable;
    }
  }
  VelmNameSpace locNameSpace;
  locNameSpace.AddInclude(locSetupInclude);
  // Until AddInstance succeeds the setup belongs to this method, which deletes it on failure;
  // afterwards the name space holds it.
  if (!locOk || !locNameSpace.AddInstance(locSetup))
  {
    delete locSetup;
    return false;
  }
  if (!KF_File::CreateDirectoryForFile(aPath) || !locNameSpace.Save(aPath))
  {
    KC_ERROR("Could not save the mood %s to %s", GetName().GetString(), aPath);
    return false;
  }
  if (myFileEntry)
    myFileEntry->Assign(aPath);
  myUnreadableFlag = false;
  return true;
}
