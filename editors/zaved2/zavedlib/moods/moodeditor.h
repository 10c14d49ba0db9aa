// The editor's side of the map's moods: one ZavedMood per entry of the map
// data's "myMoodSetupFiles", in that order, beside the mood manager's frames
// in the same order. Loads the moods from their setup files, writes them
// inside the map's "moods" folder when the map is saved, and tells the mood
// dialogs of every change through its events. The open map is handed over by
// whoever opens it (the world); without one every operation does nothing.
#pragma once

#include "kc_growingarray.h"
#include "kc_publisher.h"
#include "kc_string.h"

class VelmType;
class VelmTypeManager;
class ZavedMood;
class ZavedMoodVariable;
class ZavedWorld;

enum MoodEditorEvents
{
  MOOD_EDITOR_MOOD_REMOVED = 0,
  MOOD_EDITOR_MOOD_ADDED = 1,
  MOOD_EDITOR_MOOD_NAME_CHANGED = 2,
  MOOD_EDITOR_MOODS_REORDERED = 3,
  MOOD_EDITOR_MOODS_RELOADED = 4,
};

typedef KC_Subscriber<MoodEditorEvents, void*> MoodEditorSubscriber;

class MoodEditor : public KC_Publisher<MoodEditorEvents, void*>
{
public:
  // Made on first use; registers "MoodEditor.Refill" when the 3D console exists.
  static MoodEditor* GetInstance();
  static bool HasInstance() { return ourInstance != nullptr; }
  static void Destroy();

  // The open map: its data (with "myMoodSetupFiles"), the type manager of its
  // documents, the editor metadata (with "myMapDir") and the configuration's
  // metadata prototypes (with "myMoodSetupPrototype" and
  // "myMoodVariablePrototype"; null: the configuration's). All null when the
  // map closes; the moods then go.
  void SetMap(VelmType* aMapData, VelmTypeManager* aTypeManager, VelmType* aMetaData,
              VelmType* someMetaDataPrototypes = nullptr);
  // The same from the world's documents.
  void SetWorld(ZavedWorld* aWorld);
  // The map data whose moods are shown (null: none).
  VelmType* GetMapData() const { return myMapData; }

  // All moods again from the map data; event 4.
  void Refill();
  // Every mood's setup file, then the file list; false when one could not be
  // written (the others are still written).
  bool Save();
  ZavedMood* AddMood(const char* aName);
  void RemoveMood(ZavedMood* aMood);
  void MoveMoodToPosition(ZavedMood* aMood, int aPosition);
  ZavedMoodVariable* GetOrCreateVariable(ZavedMood* aMood, const char* aName, int aType);
  void WriteMoodSetupFiles();

  int GetNumMoods() const { return myMoods.Count(); }
  ZavedMood* GetMood(int anIndex) const { return myMoods[anIndex]; }
  int FindMood(const ZavedMood* aMood) const;

  // For the moods: the event, the map's modified flag.
  void PostEvent(MoodEditorEvents anEvent, void* anArgument);
  static void SetModified();

  // The folder mood files are written to: myMapDir + "/moods".
  KC_String GetMoodsFolder() const;
  // Where a mood is saved: its entry's file when that lies inside the moods
  // folder, otherwise the folder, the mood's name made a plain file name and
  // ".velm".
  KC_String GetSavePath(const ZavedMood* aMood) const;

private:
  MoodEditor();
  ~MoodEditor() override;

  VelmType* GetMoodFiles() const;
  void ClearMoods();
  // Appends the mood and a new frame (id: Adler-32 of the entry's name); the
  // mood takes the entry. Null (the entry deleted) when it cannot grow.
  ZavedMood* RegisterMood(VelmType* aFileEntry);
  void LoadMood(VelmType* anEntry);
  bool InSync() const;

  static bool RefillCommand(char* aBuffer);

  KC_GrowingArray<ZavedMood*> myMoods;
  VelmType* myMapData;
  VelmTypeManager* myTypeManager;
  VelmType* myMetaData;
  VelmType* myPrototypes;

  static MoodEditor* ourInstance;
};
