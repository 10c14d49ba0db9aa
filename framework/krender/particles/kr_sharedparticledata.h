// A particle definition shared by every emitter that uses it, found by name.
// The particle code installs the loader that reads a definition; the registry
// keeps what was loaded until ReloadAll frees it so that the next lookup reads
// the files again.
#pragma once

#include "kc_string.h"

class KR_SharedParticleData
{
public:
  // Emitter kinds.
  enum { KIND_GENERIC = 0, KIND_COMPOUND = 1 };

  // Makes the definition of aName; null when it cannot be read.
  typedef KR_SharedParticleData* (*Loader)(const char* aName, int aFlags);

  KR_SharedParticleData(const char* aName, int aKind);
  virtual ~KR_SharedParticleData();

  KR_SharedParticleData(const KR_SharedParticleData&) = delete;
  KR_SharedParticleData& operator=(const KR_SharedParticleData&) = delete;

  const char* GetName() const { return myName; }
  int GetKind() const { return myKind; }

  // Found (names compared ignoring case) or loaded; null without a loader.
  static KR_SharedParticleData* GetByName(const char* aName, int aFlags);
  static void ReloadAll();
  static void SetLoader(Loader aLoader);
  static int GetNumLoaded();

private:
  KC_String myName;
  int myKind;
};
