// The editor's asset tracker: the generic tracker with the editor's table of
// file types, the list of extensions shipped as they are, and the asset type
// of the map's scripts, which compiles each script to its ".pyo" form with
// the script compiler (a separate program, started without a shell and
// stopped when it runs past its time limit).
#pragma once

#include "kb_assettracker.h"
#include "kc_hashmap.h"
#include "kc_string.h"

class KF_File;
class KF_SDFEdit;
class KB_ItemSet;

class ZavedMapTracker : public KB_AssetTracker
{
public:
  explicit ZavedMapTracker(KB_Publisher* aPublisher);
  KB_Asset* CreateAsset(const char* aPath, const char* anExtension) override;

  int GetAsIsCount() const { return myAsIsExtensions.Count(); }

private:
  void LoadAsIsExtensions();

  KC_HashMap<KC_String, int> myAsIsExtensions;
};

class ZavedAssetPython : public KB_Asset
{
public:
  enum
  {
    DEFAULT_TIME_LIMIT_MS = 120000,
  };

  explicit ZavedAssetPython(KB_AssetTracker* aTracker) : KB_Asset(aTracker) {}
  int Track(const char* aPath) override;

  void ResolveModule(const char* aFrom, const char* aModule);
  // Runs the compiler on one script; whether the output appeared is the
  // caller's question.
  static void CompilePyo(const char* aScript, const char* anOutput);

  // The compiler program (an absolute path; Debian's python3 unless set) and
  // its time limit. The compiler is started as
  //   <program> -c <py_compile call> <script> <output>
  // with absolute paths, so neither the program nor the script is looked up
  // from the working folder.
  static void SetCompiler(const char* aProgram, int aTimeLimitMs);
  static const KC_String& GetCompiler();
  // Lets each kind of start failure be logged once more (tests).
  static void ResetCompilerMessages();
};

// The steps of compiling a map that pack what it needs: tracks aFile (the
// compiled map document) and its sources, adds every tracked file to the
// archive writer and names it on a line of the list file. aMapsFolder and
// aMapName name the map's own folders.
bool ZavedTrackFromFile(const char* aFile, KF_SDFEdit& aWriter, KF_File& aListFile, KB_Publisher* aPublisher);
// The same two tracking runs, each list handed to aSink in tracking order
// (the assets, then their sources), so that the caller decides what it packs.
typedef void (*ZavedTrackedFilesSink)(const KB_ItemSet& someFiles, void* aContext);
bool ZavedTrackAssetsAndSources(const char* aFile, KB_Publisher* aPublisher, ZavedTrackedFilesSink aSink,
                                void* aContext);
void ZavedAddTrackedFiles(const KB_ItemSet& someFiles, KF_SDFEdit& aWriter, KF_File& aListFile);
