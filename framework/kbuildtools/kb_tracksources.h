// Source tracking: from the files a map ships back to the files they are
// made from (the Velm text behind a Zek document, the script behind a
// compiled script) and everything those sources include or import. Writes a
// track-source stamp under its root folder and, at the end of a run, the
// Velm hash-table dump.
#pragma once

#include "kb_assettracker.h"
#include "kb_itemset.h"
#include "kb_velmhashtable.h"

class KB_TrackSources;

enum KB_SourceStatus
{
  KB_SOURCE_READ = 0,
  KB_SOURCE_BROKEN = 1,
  KB_SOURCE_MISSING = 2,
  KB_SOURCE_INTERNAL_ERROR = 3,
};

enum KB_SourceEvent
{
  KB_EVENT_SOURCES_START = 21,
  KB_EVENT_SOURCES_PREFIX = 22,
  KB_EVENT_SOURCES_ROOT = 23,
  KB_EVENT_SOURCE_READING = 24,
  KB_EVENT_SOURCE_ADDED = 25,
  KB_EVENT_SOURCE_BROKEN = 26,
  KB_EVENT_SOURCE_MISSING = 27,
  KB_EVENT_SOURCES_COMPLETE = 28,
};

class KB_Source
{
public:
  explicit KB_Source(KB_TrackSources* anOwner) : myTrackSources(anOwner) {}
  virtual ~KB_Source() {}
  virtual int Track(const char* aPath) = 0;

  KB_TrackSources* myTrackSources;
  KC_String myError;

protected:
  int ScanIncludes(const char* aPath);
};

class KB_SourceVelmtype : public KB_Source
{
public:
  using KB_Source::KB_Source;
  int Track(const char* aPath) override { return ScanIncludes(aPath); }
};

class KB_SourceVelm : public KB_Source
{
public:
  KB_SourceVelm(KB_TrackSources* anOwner, KB_VelmHashTable* aTable) : KB_Source(anOwner), myHashTable(aTable) {}
  int Track(const char* aPath) override;
  KB_VelmHashTable* myHashTable;

private:
  // With "hashlog": the file compiled, its includes followed and its
  // instances entered into the hash table.
  int TrackCompiled(const char* aPath);
};

class KB_SourcePython : public KB_Source
{
public:
  using KB_Source::KB_Source;
  int Track(const char* aPath) override;
};

// The module names a script line asks for ("import a, b", "from x.y import *",
// "__all__ = [...]"), in the order they are resolved. Shared by the source
// type and by the editor's script asset.
void KB_ScanPythonLine(const char* aLine, KC_GrowingArray<KC_String>& someModules);
// The file a module name stands for beside aFrom and under "python/":
// calls aResolve(candidate, mustExist) as the source rules say.
template <class F>
void KB_ResolvePythonModule(const char* aFrom, const char* aModule, F aResolve);

class KB_TrackSources
{
public:
  explicit KB_TrackSources(KB_Publisher* aPublisher);
  KB_TrackSources(const KB_TrackSources&) = delete;
  KB_TrackSources& operator=(const KB_TrackSources&) = delete;

  bool GetSources(const char* aRoot, const char* aPath, const char* aPrefix, const KB_ItemSet& someAssets);
  bool AddSourceDependency(const char* aFrom, const char* aFile);
  void ClearSets();
  void ClearProcessed() { myProcessed.RemoveAll(); }

  const KB_ItemSet& GetSources() const { return mySources; }
  const KB_ItemSet& GetSourceErrors() const { return mySourceErrors; }
  const KB_ItemSet& GetSourcesMissing() const { return mySourcesMissing; }
  const KB_VelmHashTable& GetHashTable() const { return myHashTable; }
  bool GetHashLogFlag() const { return myHashLogFlag; }
  bool IsKnown(const char* aFile) const;

private:
  bool TrackOne(const char* aFile);
  KB_Source* CreateSource(const char* anExtension);
  bool RunSource(KB_Source* aSource, const char* aPath);
  bool HandleSourceStatus(int aStatus, const char* aPath, const char* anError);
  void Post(int anEvent, const char* aText);

  KB_Publisher* myPublisher;
  KC_String myRoot;
  KC_String myPrefix;
  KB_ItemSet mySources;
  KB_ItemSet mySourceErrors;
  KB_ItemSet mySourcesMissing;
  KB_VelmHashTable myHashTable;
  const KB_ItemSet* myAssets;
  KC_GrowingArray<KC_String> myProcessed{1000, 1000};
  bool myHashLogFlag;
};

#include "kb_tools.h"
#include "kf_file.h"

template <class F>
void KB_ResolvePythonModule(const char* aFrom, const char* aModule, F aResolve)
{
  KC_String locModule(aModule);
  for (int i = 0; i < locModule.GetLength(); ++i)
    if ((unsigned char)locModule[i] < ' ')
    {
      locModule.SetLength(i);
      break;
    }
  if (locModule.GetLength() > 255)
    locModule.SetLength(255);
  if (locModule.IsEmpty())
    return;
  locModule.Replace('.', '/');
  auto locCandidate = [](const KC_String& aBase) {
    return KF_File::IsDirectory(aBase.GetString()) ? aBase + "/__init__.py" : aBase + ".py";
  };
  const char* locSlash = strrchr(aFrom, '/');
  if (locSlash)
  {
    const KC_String locBeside = locCandidate(KC_String(aFrom, int(locSlash - aFrom)) + "/" + locModule);
    if (KB_Tools::FileExists(locBeside.GetString()))
    {
      aResolve(locBeside, true);
      return;
    }
  }
  if (strncmp(aFrom, "python/", 7) != 0)
    aResolve(locCandidate(KC_String("python/") + locModule), false);
}
