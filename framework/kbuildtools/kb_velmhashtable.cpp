/*
 * Collects pairs of names per file path and writes them out as one sorted text. Add finds or
 * creates the File record for a path and stores a pair unless its second string is already there,
 * which keeps both paths and keys unique. Dump builds the whole text in memory and only then opens
 * the output. The table owns its File records and deletes them in the destructor.
 */
#include "kb_velmhashtable.h"

#include "kc_debug.h"
#include "kf_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

const KB_VelmHashTable::File::Info* KB_VelmHashTable::File::Find(const char* aKey) const
{
  for (const Info& locInfo : infos)
    if (strcmp(locInfo.second.GetString(), aKey) == 0)
      return &locInfo;
  return nullptr;
}

KB_VelmHashTable::~KB_VelmHashTable()
{
  for (File* locFile : myFiles)
    delete locFile;
}

const KB_VelmHashTable::File* KB_VelmHashTable::FindFile(const char* aPath) const
{
  for (const File* locFile : myFiles)
    if (strcmp(locFile->name.GetString(), aPath) == 0)
      return locFile;
  return nullptr;
}

void KB_VelmHashTable::Add(const char* aPath, const char* aFirst, const char* aSecond)
{
  // The records are created non-const below, so casting away the const that FindFile adds is well
  // defined.
  File* locFile = const_cast<File*>(FindFile(aPath));
  if (!locFile)
  {
    locFile = new File();
    locFile->name = aPath;
    myFiles.Add(locFile);
  }
  if (locFile->Find(aSecond))
    return;
  File::Info locInfo;
  locInfo.first = aFirst;
  locInfo.second = aSecond;
  locFile->infos.Add(locInfo);
}

bool KB_VelmHashTable::Dump(const char* aPath) const
{
  auto locLess = [](const char* anA, const char* aB) { return strcmp(anA, aB) < 0; };
  std::vector<const File*> locFiles(myFiles.begin(), myFiles.end());
  std::sort(locFiles.begin(), locFiles.end(),
            [&](const File* anA, const File* aB) { return locLess(anA->name.GetString(), aB->name.GetString()); });
  KC_String locText;
  for (const File* locFile : locFiles)
  {
    KC_String locLine;
    locLine.Format("////BEGIN %s\r\n", locFile->name.GetString());
    locText += locLine;
    std::vector<const File::Info*> locInfos;
    for (const File::Info& locInfo : locFile->infos)
      locInfos.push_back(&locInfo);
    // Keys are unique within a file, so even an unstable sort gives one fixed order, whatever
    // order the pairs were added in.
    std::sort(locInfos.begin(), locInfos.end(), [&](const File::Info* anA, const File::Info* aB) {
      return locLess(anA->second.GetString(), aB->second.GetString());
    });
    for (const File::Info* locInfo : locInfos)
    {
      locLine.Format("%s(%d) %s(%d)\r\n", locInfo->first.GetString(), locInfo->first.GetLength(),
                     locInfo->second.GetString(), locInfo->second.GetLength());
      locText += locLine;
    }
    locLine.Format("////END %s\r\n\r\n", locFile->name.GetString());
    locText += locLine;
  }
  KF_File locOut;
  if (!locOut.Open(aPath, KF_File::OPEN_WRITE))
  {
    KC_ERROR("Could not open the hash-table dump %s for writing", aPath);
    return false;
  }
  const bool locWritten = locText.IsEmpty() || locOut.Write(locText.GetString(), uint32_t(locText.GetLength()));
  // Close stands first in the test so that the file is closed even after a failed write; either
  // failure makes the result false.
  return locOut.Close() && locWritten;
}
