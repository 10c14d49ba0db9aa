// Typed, read-only access to one record of data, whether it comes from Velm
// text in memory or from a loaded Zek document: name, value as text, number,
// bool or localised text, and members by position, name or name hash, each
// with a default for when the bag is empty or the member is missing. A bag is
// a small value; the implementation behind it is shared and reference
// counted, and frees a loaded document when the last bag into it goes.
#pragma once

#include "kc_stringutils.h"

#include <cstdint>

class KC_BagImpl;

class KC_Bag
{
public:
  KC_Bag();
  KC_Bag(const KC_Bag& anOther);
  KC_Bag& operator=(const KC_Bag& anOther);
  ~KC_Bag();

  // A file by the factory of its extension (".velm", ".zek"); an empty bag
  // when no factory takes it.
  static KC_Bag Load(const char* aFileName);

  bool IsValid() const;
  // The empty text when invalid.
  const char* GetName() const;
  uint32_t GetNameHash() const;
  bool IsNamed(const char* aName) const;
  int GetNumMembers() const;

  // Report mode 2 is silent; any other value writes a debug line when the
  // bag is invalid.
  const char* GetValue(int aReportMode = 1, const char* aDefault = "") const;
  int GetInt(int aReportMode = 1, int aDefault = 0) const;
  float GetFloat(int aReportMode = 1, float aDefault = 0.0f) const;
  bool GetBool(int aReportMode = 1, bool aDefault = false) const;
  const KC_LocChar* GetLocString(int aReportMode = 1, const KC_LocChar* aDefault = nullptr) const;

  KC_Bag GetMember(int aPosition) const;
  KC_Bag GetMember(const char* aName, int aReportMode = 1) const;
  KC_Bag GetMemberHashed(uint32_t aNameHash, int aReportMode = 1) const;

  const char* GetMemberValue(const char* aName, int aReportMode = 1, const char* aDefault = "") const;
  int GetMemberValueInt(const char* aName, int aReportMode = 1, int aDefault = 0) const;
  float GetMemberValueFloat(const char* aName, int aReportMode = 1, float aDefault = 0.0f) const;
  bool GetMemberValueBool(const char* aName, int aReportMode = 1, bool aDefault = false) const;
  const KC_LocChar* GetMemberValueLocString(const char* aName, int aReportMode = 1,
                                           const KC_LocChar* aDefault = nullptr) const;

  // "Failed to find member named '%s'." (or without a name), unless the
  // report mode is 2.
  static void HandleFailure(const char* aName, int aReportMode);

  // For implementations: the three words they interpret and the shared
  // implementation. Setting an implementation takes a reference on it.
  void SetData(KC_BagImpl* anImpl, void* aWord0, void* aWord1, void* aWord2);
  void* GetWord(int anIndex) const { return myWords[anIndex]; }
  KC_BagImpl* GetImpl() const { return myImpl; }

private:
  void Release();

  void* myWords[3];
  KC_BagImpl* myImpl;
};

// The shared implementation behind the bags of one document or wrapped
// object. Every operation is given the bag it is asked about.
class KC_BagImpl
{
public:
  virtual ~KC_BagImpl();                                                               // 0
  virtual void AddRef(const KC_Bag& aBag) = 0;                                         // 1
  virtual void Release(const KC_Bag& aBag) = 0;                                        // 2
  virtual bool IsValid(const KC_Bag& aBag) const = 0;                                  // 3
  virtual const char* GetName(const KC_Bag& aBag) const = 0;                           // 4
  virtual uint32_t GetNameHash(const KC_Bag& aBag) const = 0;                          // 5
  virtual bool IsNamed(const KC_Bag& aBag, const char* aName) const = 0;               // 6
  virtual const char* GetValue(const KC_Bag& aBag) const = 0;                          // 7
  virtual int GetInt(const KC_Bag& aBag) const = 0;                                    // 8
  virtual float GetFloat(const KC_Bag& aBag) const = 0;                                // 9
  virtual bool GetBool(const KC_Bag& aBag) const = 0;                                  // 10
  virtual const KC_LocChar* GetLocString(const KC_Bag& aBag) const = 0;                // 11
  virtual int GetNumMembers(const KC_Bag& aBag) const = 0;                             // 12
  virtual void GetMember(KC_Bag& anOut, const KC_Bag& aBag, int aPosition) = 0;        // 13
  virtual void GetMember(KC_Bag& anOut, const KC_Bag& aBag, const char* aName) = 0;    // 14
  virtual void GetMemberHashed(KC_Bag& anOut, const KC_Bag& aBag, uint32_t aHash) = 0; // 15
};

// Opens files of one extension as bags. Constructing a factory registers it
// (at most 8 at a time); destroying it frees its entry.
class KC_BagImplFactory
{
public:
  enum
  {
    MAX_FACTORIES = 8,
    EXTENSION_SIZE = 16,
  };

  explicit KC_BagImplFactory(const char* anExtension);
  virtual ~KC_BagImplFactory();
  virtual KC_Bag Load(const char* aFileName) = 0;

  const char* GetExtension() const { return myExtension; }
  // The first registered factory whose extension ends the name (any case).
  static KC_BagImplFactory* FindFactory(const char* aFileName);
  static bool IsRegistered(const KC_BagImplFactory* aFactory);

private:
  char myExtension[EXTENSION_SIZE];
};
