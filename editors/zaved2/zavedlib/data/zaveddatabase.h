// The type databases the editor places objects from: prop types (with their
// alternative props without container slots, named "<prop>_ZAV_Alt_Prop"),
// prop add-ons, fortifications, weathers, support weapons, characters,
// agents, speed trees and ambient sounds. One hub document names their files;
// each compiles into a namespace of its own when a map is loaded. The speed
// tree and alternative-prop documents compile again when their files change.
// A cleaned copy of the prop database keeps only the props the optimised
// game database still has.
#pragma once

#include "kc_growingarray.h"
#include "kc_hashmap.h"
#include "kc_string.h"
#include "velmnamespace.h"
#include "velmtypemanager.h"

#include <cstdint>

class EDC_IProgress;
class VelmType;

class ZavedDatabase
{
public:
  static const char* const ourAltPropSuffix;     // "_ZAV_Alt_Prop"
  static const char* const ourAltPropsFilePath;  // "database\altpropsdatabase.velm"

  // Null (with a problem recorded) when a database cannot be compiled.
  static ZavedDatabase* Create(const char* aHubPath, EDC_IProgress* aProgress = nullptr);
  ~ZavedDatabase();

  bool Init(const char* aHubPath);

  // Null gives the first prop type; a trailing "_ZAV_Alt_Prop" is dropped.
  VelmType* GetPropType(const char* aName);
  // Recompiles the alternative props when their file changed first.
  VelmType* GetAltPropType(const char* aName);
  // Creates (and saves) the alternative of a prop with container slots; a
  // prop without slots is its own answer.
  VelmType* AddAltPropTypeFor(const char* aName);
  bool SaveAltPropsDatabase();
  bool RecompileAltPropsDatabase();

  // The tree types of a speed-tree set as prop types (those not there yet);
  // the set's name goes to the front of the loaded sets or after them.
  bool AddSpeedTreeTypes(const char* aSetName, bool aToFrontFlag);
  // Takes them out again; never the first set (the map's base set).
  bool RemoveSpeedTreeTypes(const char* aSetName);
  // A loaded set moves to the front of the loaded list (the map's set);
  // false when it is not loaded.
  bool MoveSpeedTreeSetToFront(const char* aSetName);
  // The tree manager's forests become empty forests of the loaded sets, in
  // which trees of those sets can be placed (read from the speed-tree
  // document's compiled form); false, with a problem, on failure.
  bool CreateLoadedDummyForestsInMemory();

  // Writes the prop database reduced to the props of the optimised game
  // prop database ("myDatabase.myGamePropTypesFile") to anOutputPath; false,
  // with a problem, when that database is missing or does not compile or the
  // copy cannot be written. The editor's own prop list is left as it is.
  bool CleanDatabase(const char* anOutputPath);
  // The console's clean-up command with its argument text as the output path.
  bool CleanDatabase1(const char* anArgument) { return CleanDatabase(anArgument); }

  // A flag per tree type, by tree model name without regard to case; false
  // for a type never set.
  void SetTreeTypeFlag(const char* aModelName, bool aValue);
  bool GetTreeTypeFlag(const char* aModelName) const;

  VelmType* FindAddOnType(const char* aName);
  VelmType* FindFortificationType(const char* aName);
  VelmType* FindAmbientSound(const char* aName);

  VelmType* GetPropTypes() const { return myPropTypes; }
  VelmType* GetAltPropTypes() const { return myAltPropTypes; }
  VelmType* GetAgentTypes() const;
  VelmType* GetPropAddOnTypes() const;
  VelmType* GetWeathers() const { return myWeathers; }
  VelmType* GetSupportThings() const { return mySupportThings; }
  VelmType* GetCharacters() const { return myCharacters; }
  VelmType* GetAmbientSounds() const { return myAmbientSounds; }
  VelmType* GetSpeedTreeForests();
  VelmType* GetFortificationTypes() const { return myFortificationTypes; }
  // The game-side files the optimiser and the map compile write, as the hub
  // names them.
  const KC_String& GetGamePropTypesFile() const { return myGamePropTypesFile; }
  const KC_String& GetGameSupportThingsFile() const { return myGameSupportThingsFile; }
  const KC_String& GetGameWeathersFile() const { return myGameWeathersFile; }
  const KC_String& GetGameCharactersFile() const { return myGameCharactersFile; }
  const KC_String& GetGameSoundFile() const { return myGameSoundFile; }
  const KC_String& GetAgentSoundsFile() const { return myAgentSoundsFile; }
  // The agent database's own file (the multiplayer game's unit table, compiled).
  const KC_String& GetAgentTypesFile() const { return myAgentTypesFile; }
  const KC_String& GetAgentTypesSinglePlayer() const { return myAgentTypesSinglePlayer; }
  // The ambient sound list ("myDatabase.myAmbientSoundsZek").
  const KC_String& GetAmbientSoundsZek() const { return myAmbientSoundsZek; }
  const KC_GrowingArray<KC_String>& GetLoadedSpeedTreeSets() const { return myLoadedSpeedTreeSets; }
  // The map's base set: the first loaded one (there always is one).
  const KC_String& GetFirstLoadedSpeedTreeSet() const;
  int GetSpeedTreeCompileCount() const { return mySpeedTreeCompiles; }

  // The speed-tree namespace, compiled again when the document's name, time
  // stamp or size changed; null when it cannot be compiled.
  VelmNameSpace* CompileSpeedTrees();

private:
  explicit ZavedDatabase(EDC_IProgress* aProgress);
  ZavedDatabase(const ZavedDatabase&) = delete;
  ZavedDatabase& operator=(const ZavedDatabase&) = delete;

  struct Database;
  // Init's steps: the hub's file names, then one database named by the hub.
  bool ReadHubPaths(VelmNameSpace& aHub, const char* aHubPath);
  bool CompileDatabase(VelmNameSpace& aHub, const char* aHubPath, const Database& aDatabase);
  bool CompileAltProps();
  VelmType* FindSpeedTreeTypes(const char* aSetName);
  void Step();
  static KC_String TreeTypeKey(const char* aModelName);

  EDC_IProgress* myProgress;
  VelmNameSpace myPropSpace;
  VelmNameSpace myAltPropSpace;
  VelmNameSpace myAddOnSpace;
  VelmNameSpace myFortificationSpace;
  VelmNameSpace myWeatherSpace;
  VelmNameSpace mySupportSpace;
  VelmNameSpace myCharacterSpace;
  VelmNameSpace myAgentSpace;
  VelmNameSpace mySpeedTreeSpace;
  VelmNameSpace myAmbientSpace;
  VelmTypeManager myTypeManager;

  VelmType* myPropTypes;
  VelmType* myAltPropTypes;
  VelmType* myPropAddOnTypes;
  VelmType* myFortificationTypes;
  VelmType* myWeathers;
  VelmType* mySupportThings;
  VelmType* myCharacters;
  VelmType* myAgentTypes;
  VelmType* myAmbientSounds;

  KC_String mySpeedTreeFile;
  KC_String myGamePropTypesFile;
  KC_String myGameSupportThingsFile;
  KC_String myGameWeathersFile;
  KC_String myGameCharactersFile;
  KC_String myGameSoundFile;
  KC_String myAgentSoundsFile;
  KC_String myAgentTypesFile;
  KC_String myAgentTypesSinglePlayer;
  KC_String myAmbientSoundsZek;

  KC_GrowingArray<KC_String> myLoadedSpeedTreeSets;
  int32_t mySpeedTreeStampTime;
  int32_t mySpeedTreeStampSize;
  KC_String mySpeedTreeStampName;
  int mySpeedTreeCompiles;
  uint32_t myAltPropsFileTime;
  KC_HashMap<const char*, bool> myTreeTypeFlags;
};
