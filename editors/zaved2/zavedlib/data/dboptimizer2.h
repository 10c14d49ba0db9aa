// The game loads its prop and sound type databases whole, while the editor's
// databases hold every type ever made. The optimiser reads the compiled maps,
// collects the prop and ambient sound types they place and writes reduced
// game databases holding only those, each type once however many maps use it.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "syco_noduplicatesgrowingarray.h"

class EDC_IProgress;
class VelmPersister;
class ZavedDatabase;
class Zek;

class dbOptimizer2
{
public:
  // The type files open the three document builders; the outputs are the
  // names the documents are saved under (each as ".velm" and ".zek").
  dbOptimizer2(ZavedDatabase* aDatabase, const char* aPropTypeFile, const char* aCharacterTypeFile,
               const char* aSoundTypeFile, const char* aPropsOutFile, const char* aCharactersOutFile,
               const char* aSoundsOutFile);
  ~dbOptimizer2();
  dbOptimizer2(const dbOptimizer2&) = delete;
  dbOptimizer2& operator=(const dbOptimizer2&) = delete;

  // Appends the map document (lower case, "/" separators) and its
  // single-player and cinematics companions, whether they exist or not.
  static void AddMap(KC_GrowingArray<KC_String>& aMapList, const char* aVelmFile);
  // With a multiplayer file, the maps it lists; without, every map document
  // below aFolder that is named like its folder.
  static bool Scan(KC_GrowingArray<KC_String>& aMapList, const char* aMultiplayerFile, const char* aFolder);

  // Writes the three documents. They are written beside their targets
  // first and take the targets' names only once all are complete, so a
  // failure leaves the old databases as they were.
  bool Optimize(const KC_GrowingArray<KC_String>& aMapList, EDC_IProgress* aProgress);

private:
  static bool ScanMultiplayerFile(KC_GrowingArray<KC_String>& aMapList, const char* aMultiplayerFile);
  static void ScanFolder(KC_GrowingArray<KC_String>& aMapList, const char* aFolder);

  bool ProcessMaps(const KC_GrowingArray<KC_String>& aMapList, VelmPersister& aProps, VelmPersister& aSounds,
                   EDC_IProgress* aProgress);
  bool ProcessMap(const char* aFile, VelmPersister& aProps, VelmPersister& aSounds);
  bool ProcessProps(const Zek& aMap, VelmPersister& aProps, VelmPersister& aSounds);
  bool ProcessPropsFromInstanceData(const Zek* anInstanceData, VelmPersister& aProps, VelmPersister& aSounds);
  bool ProcessSounds(const Zek& aMap, VelmPersister& aSounds);
  bool AddProp(const char* aName, VelmPersister& aProps, VelmPersister& aSounds, bool aFollowRepairLinksFlag,
               bool aWithSoundsFlag);
  // In AddProp and the body of ProcessSounds: one ambient sound.
  bool AddSound(const char* aName, VelmPersister& aSounds);

  ZavedDatabase* myDatabase;
  SYCO_NoDuplicatesGrowingArray<KC_String> myUsedProps;
  SYCO_NoDuplicatesGrowingArray<KC_String> myUsedCharacters;
  SYCO_NoDuplicatesGrowingArray<KC_String> myUsedSounds;
  KC_String myPropTypeFile;
  KC_String myReservedTypeFile;
  KC_String myCharacterTypeFile;
  KC_String mySoundTypeFile;
  KC_String myPropsOutFile;
  KC_String myCharactersOutFile;
  KC_String mySoundsOutFile;
};
