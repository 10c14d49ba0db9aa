// Compiles Velm documents to Zek files: decides when a ".zek" file must be
// rebuilt from its ".velm" source, writes the records (with the ".loc" file
// of the LOCTEXT values) and the ".hash" listing of every name and hash of
// the document, which is the one place where two names with the same hash
// show. One program-wide object.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kt_mutex.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class VelmNameSpace;
class VelmOutput;
class VelmType;
class ZekLocEncoder;

class VelmToZek
{
public:
  static VelmToZek& GetInstance();

  // Called for every type and instance name written.
  void AddHash(const char* aName, uint32_t aHash);
  // Writes the listing and empties the lists; false when it cannot be
  // written.
  bool WriteHashFile(const char* aFileName);

  // 1: the ".zek" file can be used; 0: it must be rebuilt; -1: neither
  // file exists.
  int IsFileNewer(const char* aSourceName, const char* aTargetName);
  // Turns a ".zek" (or, with a complaint, ".velm") name into the ".zek" name
  // to load, rebuilding the file first when needed.
  bool Priv_AssertFileFormat(KC_String& aFileName);
  // Rebuilds a ".zek" file from its source.
  bool ConvertVelmToZek(KC_String& aFileName);
  // Compiles a ".velm" file (passing over unknown types and members) and
  // writes it as aTargetName.
  bool Priv_ConvertVelmToZek(const char* aSourceName, const char* aTargetName);
  // Writes a namespace as the ".zek" file of aFileName (its extension
  // replaced).
  bool ConvertVelmToZek(VelmNameSpace& aNameSpace, const char* aFileName);
  // Writes a namespace as aFileName, with its ".hash" and ".loc" files.
  bool Priv_ConvertVelmToZek(VelmNameSpace& aNameSpace, const char* aFileName);
  // Writes one instance record and its members.
  bool ConvertVelmToZek(VelmOutput& anOut, VelmNameSpace& aNameSpace, ZekLocEncoder& anEncoder, const char* aPrefix,
                        VelmType* anInstance);
  // A value: its length and bytes, with '\' as '/' for a FILE value.
  bool WriteString(VelmOutput& anOut, const char* aString, bool aFileFlag);

  // The value text of a record: the ".loc" index of a LOCTEXT, else the
  // instance's value.
  KC_String GetValueText(ZekLocEncoder& anEncoder, const char* aPrefix, VelmType* anInstance);

  // The extension's position: the first ".zek" (or ".velm") anywhere in the
  // name but at its start; -1 when there is none.
  static int FindExtension(const char* aFileName, const char* anExtension);

  int GetNumNames() const { return myNames.Count(); }
  int GetNumDuplicates() const { return myDuplicates.Count(); }

private:
  struct Entry
  {
    KC_String myName;
    uint32_t myHash;
  };

  VelmToZek();
  ~VelmToZek();
  VelmToZek(const VelmToZek&) = delete;
  VelmToZek& operator=(const VelmToZek&) = delete;

  void AddDuplicateHash(const char* aName, uint32_t aHash, const char* anOtherName);
  void ClearLists();
  // Appends to a list, doubling its room when full (a fixed step would copy
  // the whole list again every 128 names).
  static void Append(KC_GrowingArray<Entry>& aList, const char* aName, uint32_t aHash);
  bool WriteRecord(VelmOutput& anOut, VelmNameSpace& aNameSpace, ZekLocEncoder& anEncoder, const char* aPrefix,
                   VelmType* anInstance, int aDepth);

  // Documents are written one at a time (the editor's saves and rebuilds
  // under the Zek creation lock share the name lists).
  KT_Mutex myMutex;
  KC_GrowingArray<Entry> myNames;
  KC_GrowingArray<Entry> myDuplicates;
  // Hash to the positions of the names with that hash, so that adding a
  // name does not walk the whole list.
  std::unordered_map<uint32_t, std::vector<int>> myNamesByHash;
  // Every (hash, name) pair listed so far, and those in the duplicate list:
  // short names of one pattern share few Adler-32 sums, so the names of one
  // hash are many and must not be compared one by one.
  // Both are keyed by a hash of the text and the sum, and hold positions in
  // myNames and myDuplicates.
  std::unordered_map<size_t, std::vector<int>> myListedNames;
  std::unordered_map<size_t, std::vector<int>> myListedDuplicates;
};
