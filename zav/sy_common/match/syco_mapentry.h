// The shared, reference-counted map entries a server's map rotation is made
// of, and the registry that hands them out by name. The script layer owns the
// registry and installs it here; the common layer only sees this interface.
#pragma once

#include "kc_stringutils.h"

#include <cstdint>

class SYCO_MapEntry
{
public:
  virtual ~SYCO_MapEntry() {}
  virtual const char* GetName() const = 0;
  virtual const KC_LocChar* GetUIName() const = 0;
  virtual const char* GetMapCycleName() const = 0;
  virtual uint32_t GetFirstKey() const = 0;
  virtual uint32_t GetSecondKey() const = 0;
  virtual bool GetKeepFlag() const = 0;
  virtual void SetKeepFlag(bool anOnFlag) = 0;
  // Lowers the count; below 2 the entry leaves the registry and is deleted.
  virtual void Release() = 0;
};

class SYCO_MapEntryRegistry
{
public:
  virtual ~SYCO_MapEntryRegistry() {}
  // The entry of that name with its count raised, or null.
  virtual SYCO_MapEntry* Get(const char* aName) = 0;

  // The registry the mission sets use (null: none).
  static void Install(SYCO_MapEntryRegistry* aRegistry) { ourInstance = aRegistry; }
  static SYCO_MapEntryRegistry* GetInstance() { return ourInstance; }

private:
  static inline SYCO_MapEntryRegistry* ourInstance = nullptr;
};
