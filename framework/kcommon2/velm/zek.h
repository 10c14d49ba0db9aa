// Zek documents, the compiled binary form of Velm text: a tree of records
// loaded whole into one memory block, with members found by dotted paths
// through the Adler-32 hashes of their names (never the names themselves).
// The writer of the format is VelmToZek; the texts of LOCTEXT values come
// from the document's ".loc" file (ZekLocDecoder).
//
// File format (little-endian): "zek0010" and a NUL; u32 has-loc flag; i32
// number of top-level records (at least 1); the records depth-first, each
// {u32 type hash, u32 name hash, i32 count}: count > 0 members follow, -1 a
// value and -2 a reference follow, each as {u32 length < 2^20, bytes}.
#pragma once

#include "kc_stringutils.h"

#include <cstdint>

class ZekLocDecoder;

class Zek
{
public:
  enum
  {
    // Value texts are shorter than this.
    ZEK_MAX_STRING = 1 << 20,
    // Records nest at most this deep below the document.
    ZEK_MAX_DEPTH = 256,
    // A reference may name another reference; chains longer than this (or
    // circular ones) make a document unusable.
    ZEK_MAX_REFERENCE_CHAIN = 32,
    COUNT_VALUE = -1,
    COUNT_REFERENCE = -2,
  };

  static const char* const ourVersion;

  // Loads a document under the program-wide creation lock; with aRebuildFlag
  // the ".zek" file is first rebuilt from its ".velm" source when that is
  // newer or the ".zek" file is missing, and once more when the load fails.
  // Null on failure (with a logged error).
  static Zek* Create(const char* aFileName, bool aRebuildFlag);

  // A fresh root; Init reads a file into it.
  Zek();
  // Only a root may be deleted.
  ~Zek();
  Zek(const Zek&) = delete;
  Zek& operator=(const Zek&) = delete;

  bool Init(const char* aFileName);
  bool IsRoot() const;

  // The queries follow references first; a reference without target gives
  // the "nothing" answer (0, null, false, the hash of "NULL").
  int GetNumMembers(bool aFollowReferencesFlag = true) const;
  uint32_t GetNameHash() const;
  uint32_t GetTypeHash() const;
  bool IsNamed(const char* aName) const;
  bool IsType(const char* aTypeName) const;
  const char* GetValue() const;
  int GetValueInt() const;
  float GetValueFloat() const;
  // True only for the exact text "TRUE".
  bool GetValueBool() const;
  const KC_LocChar* GetValueLocString() const;

  // An index at or beyond the count is a caller error (assertion) and null.
  const Zek* GetMember(unsigned int anIndex) const;
  // A dotted path; report mode 2 is silent, any other writes a debug line
  // for a missing member.
  const Zek* GetMember(const char* aPath, int aReportMode = 1) const;
  const Zek* GetMemberHashed(uint32_t aNameHash) const;

  const char* GetMemberValue(const char* aPath, int aReportMode = 1) const;
  int GetMemberValueInt(const char* aPath, int aReportMode = 1) const;
  float GetMemberValueFloat(const char* aPath, int aReportMode = 1) const;
  bool GetMemberValueBool(const char* aPath, int aReportMode = 1) const;
  const KC_LocChar* GetMemberValueLocString(const char* aPath, int aReportMode = 1) const;

  bool IsReference() const { return myNumMembers == COUNT_REFERENCE; }
  const Zek* GetParent() const { return myParent; }
  // Root only: the name the document was loaded under.
  const char* GetFileName() const { return myFileName; }

private:
  struct Reader;
  struct Resolver;
  struct Builder;

  // The node a query works on: this one, or the end of its reference chain
  // (null for a reference without target).
  const Zek* Follow() const;
  const Zek* FindHashed(uint32_t aNameHash) const;
  static const Zek* Lookup(const Zek* aNode, const char* aPath, int aReportMode, Resolver* aResolver);
  static const Zek* FollowForLookup(const Zek* aNode, Resolver* aResolver);
  const Zek* GetRoot() const;

  static bool ReadHeader(Reader& aReader, uint32_t& aHasLoc, int32_t& aCount);
  void FreeBlock();
  // Calls aVisit on every record without members below a top-level record,
  // until it answers false.
  template <typename F>
  bool ForEachLeaf(int32_t aTopLevel, F aVisit);
  bool ResolveAll(Resolver& aResolver);

  Zek* myParent;
  ZekLocDecoder* myLocDecoder;
  union
  {
    // A value: its NUL-terminated text; a reference before resolution: its
    // path text.
    const char* myData;
    // Members lie next to each other from here.
    Zek* myMembers;
    // A reference after resolution: its target, null for "NULL".
    Zek* myReference;
  };
  uint32_t myTypeHash;
  uint32_t myNameHash;
  int32_t myNumMembers;
  // References: 0 unresolved, 1 being resolved, 2 resolved.
  uint32_t myState;
  char* myDataBuf;
  char* myFileName;
};
