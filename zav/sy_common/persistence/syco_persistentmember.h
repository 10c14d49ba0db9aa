// What a persistent object saves: members (named views on its own fields —
// bytes, strings, wide strings, pointers to other persistent objects, game
// times) that write their field and restore it from a loaded lump, and
// dynamic members (named records of text, wide-text and pointer parameters)
// that describe sub-objects the object creates at run time.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>
#include <cstring>

class KF_File;
class SYCO_PersistenceDatabaseReadLump;
class SYCO_PersistentBase;

// The record kinds of the stream.
enum SYCO_PersistentMemberKind
{
  SYCO_MEMBER_LOCSTRING = 0,
  SYCO_MEMBER_MEMORY = 1,
  SYCO_MEMBER_POINTER = 2,
  SYCO_MEMBER_STRING = 3,
  SYCO_MEMBER_TIME = 4,
};

class SYCO_PersistentMember
{
public:
  explicit SYCO_PersistentMember(const char* aName)
    : myName(aName), myNameLength((uint32_t)myName.GetLength()), myNameHead(0)
  {
    memcpy(&myNameHead, myName.GetString(), myNameLength < 8 ? myNameLength : 8);
  }
  virtual ~SYCO_PersistentMember() {}
  SYCO_PersistentMember(const SYCO_PersistentMember&) = delete;
  SYCO_PersistentMember& operator=(const SYCO_PersistentMember&) = delete;

  virtual bool PreSaveValidatePointer(const char* anOwnerType, uint32_t anOwnerKey) { return true; }
  virtual bool PostLoadValidatePointer(const char* anOwnerType, uint32_t anOwnerKey) { return true; }
  // Writes the member's record.
  virtual bool Save(KF_File& aFile) = 0;
  // Restores the field from the lump's stored record of its kind and name,
  // if any.
  virtual void Load(const SYCO_PersistenceDatabaseReadLump& aLump) = 0;
  virtual void ResolvePointer(SYCO_PersistentBase* anObject, const char* aTypeName, uint32_t aKey) {}

  // The name, fixed at construction; its length and its first 8 bytes
  // (zeros after a shorter name), which find the member's stored record
  // without reading the name itself.
  const KC_String myName;
  const uint32_t myNameLength;
  uint64_t myNameHead;
};

class SYCO_PersistentLocStringMember : public SYCO_PersistentMember
{
public:
  SYCO_PersistentLocStringMember(const char* aName, KC_Str<KC_LocChar, 0>& aField)
    : SYCO_PersistentMember(aName), myLocString(aField)
  {
  }
  bool Save(KF_File& aFile) override;
  void Load(const SYCO_PersistenceDatabaseReadLump& aLump) override;
  KC_Str<KC_LocChar, 0>& myLocString;
};

class SYCO_PersistentMemoryMember : public SYCO_PersistentMember
{
public:
  SYCO_PersistentMemoryMember(const char* aName, void* anAddress, uint32_t aSize)
    : SYCO_PersistentMember(aName), myData(anAddress), mySize(aSize)
  {
  }
  bool Save(KF_File& aFile) override;
  // Copies the stored bytes only when their count equals the field's.
  void Load(const SYCO_PersistenceDatabaseReadLump& aLump) override;
  void* myData;
  uint32_t mySize;
};

class SYCO_PersistentPointerMember : public SYCO_PersistentMember
{
public:
  SYCO_PersistentPointerMember(const char* aName, SYCO_PersistentBase** aPointer)
    : SYCO_PersistentMember(aName), myPointedAtInstance(0), myPointer(aPointer)
  {
  }
  bool PreSaveValidatePointer(const char* anOwnerType, uint32_t anOwnerKey) override;
  bool PostLoadValidatePointer(const char* anOwnerType, uint32_t anOwnerKey) override;
  bool Save(KF_File& aFile) override;
  void Load(const SYCO_PersistenceDatabaseReadLump& aLump) override;
  void ResolvePointer(SYCO_PersistentBase* anObject, const char* aTypeName, uint32_t aKey) override;

  KC_String myPointedAtTypeName;
  uint32_t myPointedAtInstance;
  SYCO_PersistentBase** myPointer;
};

class SYCO_PersistentStringMember : public SYCO_PersistentMember
{
public:
  SYCO_PersistentStringMember(const char* aName, KC_String& aField) : SYCO_PersistentMember(aName), myString(aField) {}
  bool Save(KF_File& aFile) override;
  void Load(const SYCO_PersistenceDatabaseReadLump& aLump) override;
  KC_String& myString;
};

class SYCO_PersistentTimeMember : public SYCO_PersistentMember
{
public:
  SYCO_PersistentTimeMember(const char* aName, float& aField) : SYCO_PersistentMember(aName), myTime(aField) {}
  bool Save(KF_File& aFile) override;
  void Load(const SYCO_PersistenceDatabaseReadLump& aLump) override;
  float& myTime;
};

class SYCO_PersistentDynamicMember
{
public:
  struct Parameter
  {
    KC_String myName;
    KC_String myValue;
  };
  struct LocStringParameter
  {
    KC_String myName;
    KC_Str<KC_LocChar, 0> myValue;
  };
  struct Pointer
  {
    KC_String myName;
    KC_String myClassName;
    uint32_t myKey;
  };

  SYCO_PersistentDynamicMember(const char* aTypeName, uint32_t aKey);
  ~SYCO_PersistentDynamicMember();
  SYCO_PersistentDynamicMember(const SYCO_PersistentDynamicMember&) = delete;
  SYCO_PersistentDynamicMember& operator=(const SYCO_PersistentDynamicMember&) = delete;

  void AddParameter(const char* aName, const char* aText);
  void AddParameter(const char* aName, int aValue);
  void AddParameter(const char* aName, unsigned aValue);
  void AddParameter(const char* aName, float aValue);
  void AddLocStringParameter(const char* aName, const KC_LocChar* aText);
  void AddPointer(const char* aName, const char* aClassName, uint32_t aKey);

  // The first parameter of the name, or null without one (no assertion: a
  // reader of saved data asks this before it trusts a record).
  const char* FindParameterValue(const char* aName) const;
  bool HasParameter(const char* aName) const { return FindParameterValue(aName) != nullptr; }
  bool HasLocStringParameter(const char* aName) const;
  // The first parameter of the name; an unknown name asserts and gives null
  // (the numeric forms then give 0 and false).
  const char* GetParameterValueString(const char* aName) const;
  const KC_LocChar* GetParameterValueLocString(const char* aName) const;
  int GetParameterValueInt(const char* aName) const;
  float GetParameterValueFloat(const char* aName) const;
  bool GetParameterValueBool(const char* aName) const;
  // The live object the named pointer record names; null without one.
  SYCO_PersistentBase* GetPointer(const char* aName) const;

  bool Persist(KF_File& aFile) const;

  KC_String myTypeName;
  uint32_t myKey;
  KC_GrowingArray<Parameter*> myParameters;
  KC_GrowingArray<LocStringParameter*> myLocStringParameters;
  KC_GrowingArray<Pointer*> myPointers;
};
