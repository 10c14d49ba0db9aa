// One mood of the open map as the editor keeps it: its variables, the copy of
// its entry in the map's list of mood setup files (the name and the file),
// and the mood manager's frame that mirrors the variables as value records
// in name order. The mood editor owns the moods and keeps their order.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class MoodEditor;
class VelmType;
class ZA3D_MoodFrame;
class ZavedMoodVariable;

class ZavedMood
{
public:
  // Takes over the entry (a "FILE" instance named after the mood) and works
  // on the frame, which the mood manager owns.
  ZavedMood(MoodEditor* anEditor, VelmType* aFileEntry, ZA3D_MoodFrame* aFrame);
  ~ZavedMood();

  ZavedMood(const ZavedMood&) = delete;
  ZavedMood& operator=(const ZavedMood&) = delete;

  KC_String GetName() const;
  // New frame id and entry name, the map's file list rewritten, event 2.
  void SetName(const char* aName);

  // Appends the variable (the mood owns it) and its record to the frame.
  bool AddVariable(ZavedMoodVariable* aVariable);
  // The frame's record of that name is replaced by the variable's; the map is
  // marked modified whether or not the record was there.
  void UpdateVariable(ZavedMoodVariable* aVariable);
  // A new variable of the type (0 decimal, 1 colour, 2 file and text), not yet
  // added; null for any other type.
  ZavedMoodVariable* CreateVariable(int aType, const char* aName);
  // The first variable of that name, or null.
  ZavedMoodVariable* FindVariable(const char* aName) const;

  // Writes the mood setup file from the configuration's prototypes and points
  // the entry at it; false (the entry unchanged) when it cannot be written.
  bool Save(const char* aPath, VelmType* someMetaDataPrototypes);

  int GetNumVariables() const { return myVariables.Count(); }
  ZavedMoodVariable* GetVariable(int anIndex) const { return myVariables[anIndex]; }
  VelmType* GetFileEntry() const { return myFileEntry; }
  ZA3D_MoodFrame* GetMoodFrame() const { return myMoodFrame; }
  // The path of the setup file, or empty for a mood never saved.
  KC_String GetFilePath() const;

  // A mood whose setup file did not load keeps its entry as it was: its file
  // is not rewritten until the mood is changed.
  bool IsUnreadable() const { return myUnreadableFlag; }
  void SetUnreadable(bool aFlag) { myUnreadableFlag = aFlag; }

private:
  void MarkChanged();

  MoodEditor* myEditor;
  KC_GrowingArray<ZavedMoodVariable*> myVariables;
  VelmType* myFileEntry;
  ZA3D_MoodFrame* myMoodFrame;
  bool myUnreadableFlag;
};
