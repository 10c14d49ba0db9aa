// A particle definition (".pe" file) shared by every emitter that plays it:
// one object per normalised name in a process-wide list, reference-counted,
// read again in place by ReloadAll so that emitters keep their pointers. The
// generic definition lives in kr_sharedgenericparticledata.h; the compound
// one (a list of other definitions) is here.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <atomic>
#include <cstdint>

class KF_File;

enum
{
  KR_PARTICLEEMITTORTYPE_GENERIC = 0,
  KR_PARTICLEEMITTORTYPE_COMPOUND = 1,
};

class KR_SharedParticleData
{
public:
  enum { NAME_SIZE = 256 };

  virtual ~KR_SharedParticleData();
  // Reads the rest of an open file whose first line has been consumed.
  virtual bool Load(KF_File& aFile) = 0;

  KR_SharedParticleData(const KR_SharedParticleData&) = delete;
  KR_SharedParticleData& operator=(const KR_SharedParticleData&) = delete;

  // The definition of aName with one reference for the caller, loaded when
  // absent (aReloadFlag reads an existing one again into the same object);
  // null on failure, with the renderer error 9 (file) or 10 (syntax).
  static KR_SharedParticleData* GetSharedData(const char* aName, bool aReloadFlag = false);
  // Upper case, slashes for backslashes, no extension, at most 255 bytes.
  static void NormalizeName(char* aNameOut, const char* aName);
  // A new empty definition of type 0 or 1 under the normalised name, with one
  // reference; null when the name exists or the type is unknown.
  static KR_SharedParticleData* CreateNew(const char* aName, int aType);
  // Reads every definition of the list again from its file.
  static void ReloadAll();
  static int GetNumDefinitions();

  void AddRef();
  // Deletes the definition at the last reference.
  void Release();
  int GetRefCount() const { return myRefCount.load(); }
  const char* GetName() const { return myName ? myName : ""; }
  int GetType() const { return myType; }

  // A tool may redirect one file name to another (both empty by default).
  static KC_String ourOverrideFileName;
  static KC_String ourOverrideReplacement;

protected:
  explicit KR_SharedParticleData(int aType);

public:
  char* myName;
  KR_SharedParticleData* myPrev;
  KR_SharedParticleData* myNext;
  std::atomic<int32_t> myRefCount;
  int32_t myType;

  static KR_SharedParticleData* ourFirstSharedData;

private:
  void SetName(const char* aNormalizedName);
  static KR_SharedParticleData* FindLocked(const char* aNormalizedName);
};

// "COMPOUND" then one "PE <name>" line per sub-effect; editing and saving
// serve an effect editor, the system itself only loads.
class KR_SharedCompoundParticleData : public KR_SharedParticleData
{
public:
  KR_SharedCompoundParticleData();
  ~KR_SharedCompoundParticleData() override;

  bool Load(KF_File& aFile) override;
  bool LoadFromFile(const char* aFileName);
  bool Save(const char* aFileName);
  bool AddSubEffect(const char* aName);
  bool RemoveSubEffect(const char* aName);
  // Swaps the first entry of aName with its successor aSteps times (or its
  // predecessor -aSteps times); true when every step was made.
  bool MoveSubEffect(const char* aName, int aSteps);

  KC_GrowingArray<KC_String> mySubEffectNames;
};
