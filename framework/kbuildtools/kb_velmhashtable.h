// The record that source tracking keeps, per Velm file, of the instances and
// members it found (type name and name), written out as a text dump for
// inspection. The first type name given for a member name wins.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class KB_VelmHashTable
{
public:
  struct File
  {
    struct Info
    {
      KC_String first;
      KC_String second;
    };

    // The info under aKey, or null.
    const Info* Find(const char* aKey) const;

    KC_String name;
    KC_GrowingArray<Info> infos{0, 16};
  };

  KB_VelmHashTable() = default;
  KB_VelmHashTable(const KB_VelmHashTable&) = delete;
  KB_VelmHashTable& operator=(const KB_VelmHashTable&) = delete;
  ~KB_VelmHashTable();

  void Add(const char* aPath, const char* aFirst, const char* aSecond);
  const File* FindFile(const char* aPath) const;
  int Count() const { return myFiles.Count(); }
  // Writes every file in path order (byte order), its infos in key order,
  // with "\r\n" line ends. False when the file cannot be written.
  bool Dump(const char* aPath) const;

private:
  KC_GrowingArray<File*> myFiles{0, 64};
};
