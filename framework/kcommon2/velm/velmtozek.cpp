/*
 * Turns Velm documents into binary ".zek" files, with a ".loc" file for localized text and a
 * ".hash" listing beside them. A file name is first checked for its extension and, where asked,
 * for whether the ".zek" is out of date; the source is then compiled into a namespace, and each
 * root instance is written as a record that contains its members' records. Records hold hashes
 * instead of names, so each name also goes into lists that show which names share a hash. Those
 * lists belong to the single shared instance and are filled and written under its mutex.
 */
#include "velmtozek.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "velmcompiler.h"
#include "velminstanceignorer.h"
#include "velmnamespace.h"
#include "velmoutput.h"
#include "velmref.h"
#include "velmtype.h"
#include "zek.h"
#include "zeklocencoder.h"

#include <cstring>
#include <string_view>

namespace
{
  // The name with the extension at aPosition replaced by anExtension.
  KC_String locWithExtension(const char* aFileName, int aPosition, const char* anExtension)
  {
    KC_String locName(aFileName, aPosition);
    locName += anExtension;
    return locName;
  }

  // The key of a (hash, name) pair in the indexes of listed names.
  size_t ListedKey(const char* aName, uint32_t aHash)
  {
    // The key only picks a bucket. Different pairs may share it, which is why FindOrNote compares
    // hash and name in full.
    return std::hash<std::string_view>()(std::string_view(aName)) * 31u + aHash;
  }

  // True when someList already holds aName with aHash; otherwise notes
  // anIndex as its position.
  template <class List>
  bool FindOrNote(std::unordered_map<size_t, std::vector<int>>& anIndex, const List& someList, const char* aName,
                  uint32_t aHash, int aPosition)
  {
    std::vector<int>& locSame = anIndex[ListedKey(aName, aHash)];
    for (int i : locSame)
    {
      if (someList[i].myHash == aHash && someList[i].myName == aName)
        return true;
    }
    // The caller has to append the entry at exactly this position afterwards; otherwise later
    // look-ups read the wrong element of the list.
    locSame.push_back(aPosition);
    return false;
  }
}

VelmToZek& VelmToZek::GetInstance()
{
  // The language makes this initialization happen once, even when several threads arrive together.
  static VelmToZek ourInstance;
  return ourInstance;
}

VelmToZek::VelmToZek() : myNames(128, 128), myDuplicates(128, 128)
{
}

VelmToZek::~VelmToZek()
{
}

// The lists and their indexes have to be emptied together, because the indexes hold positions in
// the lists.
void VelmToZek::ClearLists()
{
  myNames.RemoveAll();
  myDuplicates.RemoveAll();
  myNamesByHash.clear();
  myListedNames.clear();
  myListedDuplicates.clear();
}

void VelmToZek::Append(KC_GrowingArray<Entry>& aList, const char* aName, uint32_t aHash)
{
  // Doubles the room when full, from 128 to 256 to 512, so that adding many names does not copy
  // the list each time.
  if (aList.Count() == aList.GetCapacity())
    aList.Reserve(aList.GetCapacity() * 2);
  aList.Add(Entry{KC_String(aName), aHash});
}

// ---- The hash listing ---------------------------------------------------------------

void VelmToZek::AddHash(const char* aName, uint32_t aHash)
{
  const char* locName = aName ? aName : "";
  if (FindOrNote(myListedNames, myNames, locName, aHash, myNames.Count()))
    return;
  std::vector<int>& locSameHash = myNamesByHash[aHash];
  // The names already sharing this hash are in the duplicate list once there
  // are two of them, so only the first pair needs the full test.
  if (locSameHash.size() == 1)
    AddDuplicateHash(locName, aHash, myNames[locSameHash[0]].myName);
  else if (locSameHash.size() > 1)
  {
    // The result can be ignored: a name that was new to myNames cannot be among the duplicates
    // yet. The call is made to note the position.
    FindOrNote(myListedDuplicates, myDuplicates, locName, aHash, myDuplicates.Count());
    Append(myDuplicates, locName, aHash);
  }
  locSameHash.push_back(myNames.Count());
  Append(myNames, locName, aHash);
}

void VelmToZek::AddDuplicateHash(const char* aName, uint32_t aHash, const char* anOtherName)
{
  // The earlier name goes first, so the listing shows clashing names in the order they were met.
  for (const char* locName : {anOtherName, aName})
  {
    if (FindOrNote(myListedDuplicates, myDuplicates, locName, aHash, myDuplicates.Count()))
      continue;
    Append(myDuplicates, locName, aHash);
  }
}

bool VelmToZek::WriteHashFile(const char* aFileName)
{
  VelmOutput locOut(true);
  // The hash is printed as a signed number, so values from 0x80000000 up appear negative.
  for (int i = 0; i < myNames.Count(); ++i)
    locOut.Printf("%13d %s\n", (int)myNames[i].myHash, myNames[i].myName.GetString());
  locOut.Printf("\n\n");
  if (myDuplicates.Count() > 0)
  {
    locOut.Printf("Duplicate Hash Entries:\n");
    for (int i = 0; i < myDuplicates.Count(); ++i)
      locOut.Printf("%13d %s\n", (int)myDuplicates[i].myHash, myDuplicates[i].myName.GetString());
    locOut.Printf("\n%d duplicate hash entries were found!\n", myDuplicates.Count());
  }
  else
    locOut.Printf("No duplicate hash entries.\n");
  // The text is complete in locOut by now, so the lists can go whether or not the save succeeds.
  ClearLists();
  return locOut.SaveAs(aFileName);
}

// ---- When to rebuild ----------------------------------------------------------------

int VelmToZek::FindExtension(const char* aFileName, const char* anExtension)
{
  if (!aFileName || !anExtension)
    return -1;
  // The search starts at the second character, so a bare ".zek" is not found, and callers can take
  // any result above 0 as a name with something before its extension. "a/b.velm" gives 3 for
  // ".velm".
  const char* locFound = strstr(aFileName + (*aFileName ? 1 : 0), anExtension);
  return locFound ? (int)(locFound - aFileName) : -1;
}

// The answer is about the target: 1 when it can be used as it is, 0 when it has to be built from
// the source, -1 when neither file exists.
int VelmToZek::IsFileNewer(const char* aSourceName, const char* aTargetName)
{
  uint32_t locSourceTime = 0;
  uint32_t locTargetTime = 0;
  const bool locSourceExists = KF_File::GetFileInfo(aSourceName, &locSourceTime);
  const bool locTargetExists = KF_File::GetFileInfo(aTargetName, &locTargetTime);
  if (locSourceExists && locTargetExists)
  {
    // Equal times count as up to date, so a target built within the same clock step as its source
    // is not built again.
    if (locSourceTime <= locTargetTime)
      return 1;
    KC_DEBUG("VelmToZek::IsFileNewer(): Existing '%s' is newer than existing '%s'", aSourceName, aTargetName);
    return 0;
  }
  if (locSourceExists)
  {
    KC_ERROR("VelmToZek::IsFileNewer(): Missing '%s'", aTargetName);
    return 0;
  }
  // A target without its source is accepted, so compiled files can be used on their own.
  if (KF_File::FileExists(aTargetName))
    return 1;
  KC_ERROR("VelmToZek::IsFileNewer(): none of the two files exist ('%s' or '%s')", aSourceName, aTargetName);
  return -1;
}

// Makes sure an up-to-date ".zek" exists for the name and leaves that name in aFileName. On
// failure aFileName keeps what the caller passed.
bool VelmToZek::Priv_AssertFileFormat(KC_String& aFileName)
{
  KC_String locSource, locTarget;
  const int locZek = FindExtension(aFileName, ".zek");
  if (locZek > 0)
  {
    locTarget = aFileName;
    locSource = locWithExtension(aFileName, locZek, ".velm");
  }
  else
  {
    const int locVelm = FindExtension(aFileName, ".velm");
    if (locVelm <= 0)
    {
      KC_ERROR("When opening zek file: Not a valid .zek filename: '%s'", aFileName.GetString());
      return false;
    }
    // A ".velm" name is logged as an error but still served: "a/b.velm" becomes the source and
    // "a/b.zek" the target.
    KC_ERROR("Scripting error: Velm file '%s' entered where an .zek file should be!", aFileName.GetString());
    locSource = aFileName;
    locTarget = locWithExtension(aFileName, locVelm, ".zek");
  }
  switch (IsFileNewer(locSource, locTarget))
  {
  case 1:
    aFileName = locTarget;
    return true;
  case 0:
    if (!Priv_ConvertVelmToZek(locSource, locTarget))
    {
      KC_ERROR("Failed to convert '%s' to '%s'", locSource.GetString(), locTarget.GetString());
      return false;
    }
    KC_DEBUG("Converted '%s' to '%s'", locSource.GetString(), locTarget.GetString());
    aFileName = locTarget;
    return true;
  default:
    return false;
  }
}

// Converts without comparing file times, unlike Priv_AssertFileFormat.
bool VelmToZek::ConvertVelmToZek(KC_String& aFileName)
{
  const int locZek = FindExtension(aFileName, ".zek");
  if (locZek <= 0)
  {
    KC_ERROR("You must pass a valid .zek filename (you passed '%s')", aFileName.GetString());
    return false;
  }
  const KC_String locSource = locWithExtension(aFileName, locZek, ".velm");
  if (!Priv_ConvertVelmToZek(locSource, aFileName))
  {
    KC_ERROR("Failed to convert '%s' to '%s'", locSource.GetString(), aFileName.GetString());
    return false;
  }
  KC_DEBUG("Converted '%s' to '%s'", locSource.GetString(), aFileName.GetString());
  return true;
}

bool VelmToZek::Priv_ConvertVelmToZek(const char* aSourceName, const char* aTargetName)
{
  KC_DEBUG("VelmToZek::Priv_ConvertVelmToZek(): compiling '%s'...", aSourceName);
  // The namespace lives only for this conversion. Compiling happens before the mutex is taken,
  // which the overload called below does itself.
  VelmNameSpace locNameSpace;
  EverythingIgnorer locIgnorer;
  if (!VelmCompiler::Compile(locNameSpace, aSourceName, nullptr, &locIgnorer))
    return false;
  return Priv_ConvertVelmToZek(locNameSpace, aTargetName);
}

bool VelmToZek::ConvertVelmToZek(VelmNameSpace& aNameSpace, const char* aFileName)
{
  const char* locName = aFileName ? aFileName : "";
  const char* locDot = strrchr(locName, '.');
  // Needs at least one character before the last dot. A name that already ends in ".zek" comes out
  // unchanged.
  if (!locDot || locDot == locName)
  {
    KC_ERROR("VelmToZek::ConvertVelmToZek(): '%s' has no extension to replace", locName);
    return false;
  }
  return Priv_ConvertVelmToZek(aNameSpace, locWithExtension(locName, (int)(locDot - locName), ".zek"));
}

// ---- Writing --------------------------------------------------------------------------

bool VelmToZek::Priv_ConvertVelmToZek(VelmNameSpace& aNameSpace, const char* aFileName)
{
  // Held until the function returns, because the name lists are shared by all conversions. The
  // methods of this class called below do not lock it again.
  KT_MutexLock locLock(myMutex);
  KC_DEBUG("VelmToZek::Priv_ConvertVelmToZek(): converting namespace to '%s'...", aFileName);
  // Starts from empty lists, so the listing covers this document alone.
  ClearLists();
  VelmTypeList locInstances;
  aNameSpace.GetInstances(locInstances, true);
  if (locInstances.Count() == 0)
  {
    KC_ERROR("VelmToZek::Priv_ConvertVelmToZek(): no instances at root level");
    return false;
  }
  const bool locHasLoc = aNameSpace.HasLocText();
  ZekLocEncoder locEncoder;

  // Everything is made in memory first: the old files stay as they were
  // unless the new ones are complete.
  VelmOutput locZek;
  // The header is the version text with its terminating zero, a flag for localized text and the
  // number of root records. These results are not tested, because a failed output stays failed and
  // SaveAs then refuses it.
  locZek.Write(Zek::ourVersion, (uint32_t)strlen(Zek::ourVersion) + 1);
  locZek.WriteU32(locHasLoc ? 1 : 0);
  locZek.WriteI32(locInstances.Count());
  KC_ListIterator<VelmType*> locIt(locInstances);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    if (!ConvertVelmToZek(locZek, aNameSpace, locEncoder, nullptr, locIt.CurrentItem()))
    {
      ClearLists();
      return false;
    }
  }
  VelmOutput locLoc;
  KC_String locLocName;
  // Encoding has to wait until all records are written, since writing them is what hands the
  // localized texts to the encoder.
  if (locHasLoc && (!ZekLocEncoder::MakeLocFileName(aFileName, locLocName) || !locEncoder.Encode(locLoc)))
  {
    KC_ERROR("VelmToZek::Priv_ConvertVelmToZek(): failed to save .loc file for '%s'...", aFileName);
    ClearLists();
    return false;
  }
  // The ".loc" file is saved before the ".zek"; if it fails, the old ".zek" is not touched.
  if (locHasLoc && !locLoc.SaveAs(locLocName))
  {
    KC_ERROR("VelmToZek::Priv_ConvertVelmToZek(): failed to save .loc file for '%s'...", aFileName);
    ClearLists();
    return false;
  }
  if (!locZek.SaveAs(aFileName))
  {
    KC_ERROR("VelmToZek::Priv_ConvertVelmToZek(): failed to write '%s'", aFileName);
    ClearLists();
    return false;
  }
  const char* locDot = strrchr(aFileName, '.');
  // Keeps the dot: "x.zek" is cut to "x." and becomes "x.hash". A name without a dot gets ".hash"
  // added.
  KC_String locHashName = locDot ? KC_String(aFileName, (int)(locDot - aFileName) + 1) : KC_String(aFileName);
  locHashName += locDot ? "hash" : ".hash";
  // The listing is for people: a failure to write it is logged, and the
  // document is written all the same.
  WriteHashFile(locHashName);
  return true;
}

KC_String VelmToZek::GetValueText(ZekLocEncoder& anEncoder, const char* aPrefix, VelmType* anInstance)
{
  // Localized text does not go into the record. The encoder takes the instance, and the record
  // gets the number it returns, as decimal text.
  if (strcmp(anInstance->GetTypeName(), "LOCTEXT") == 0)
  {
    KC_String locIndex;
    locIndex.Format("%d", anEncoder.Add(aPrefix, anInstance));
    return locIndex;
  }
  return KC_String(anInstance->GetValue());
}

bool VelmToZek::ConvertVelmToZek(VelmOutput& anOut, VelmNameSpace& aNameSpace, ZekLocEncoder& anEncoder,
                                 const char* aPrefix, VelmType* anInstance)
{
  // Works out the depth from the dots in the prefix: no prefix is depth 1, "A" is 2 and "A.B" is
  // 3, the same values WriteRecord reaches when it descends from a root.
  int locDepth = 1;
  for (const char* locChar = aPrefix; locChar && *locChar; ++locChar)
    locDepth += *locChar == '.' ? 1 : 0;
  return WriteRecord(anOut, aNameSpace, anEncoder, aPrefix, anInstance, aPrefix ? locDepth + 1 : 1);
}

// Writes type hash, name hash and a count, followed by either a text or the members' records. A
// failure part way leaves an incomplete record in anOut, so the caller has to drop the whole
// output.
bool VelmToZek::WriteRecord(VelmOutput& anOut, VelmNameSpace& aNameSpace, ZekLocEncoder& anEncoder,
                            const char* aPrefix, VelmType* anInstance, int aDepth)
{
  const uint32_t locTypeHash = KC_Adler32Hash(anInstance->GetTypeName());
  AddHash(anInstance->GetTypeName(), locTypeHash);
  const uint32_t locNameHash = KC_Adler32Hash(anInstance->GetName());
  AddHash(anInstance->GetName(), locNameHash);
  if (!anOut.WriteU32(locTypeHash) || !anOut.WriteU32(locNameHash))
    return false;

  const bool locIsReference = dynamic_cast<VelmRef*>(anInstance) != nullptr;
  const int locNumMembers = locIsReference ? 0 : anInstance->GetNumMembers();
  // References are sorted out first and never asked for members. An instance without members is
  // written as a value, even if its type is a class.
  const int32_t locCount = locIsReference ? Zek::COUNT_REFERENCE : (locNumMembers == 0 ? Zek::COUNT_VALUE : locNumMembers);
  if (!anOut.WriteI32(locCount))
    return false;
  // This test needs both special counts to be negative, which keeps them apart from real member
  // counts.
  if (locCount < 0)
  {
    KC_String locText = GetValueText(anEncoder, aPrefix, anInstance);
    if (locIsReference && locText.IsEmpty())
    {
      KC_DEBUG("VelmToZek::ConvertVelmToZek(FILE* aHandle, VelmNameSpace& aNameSpace, ZekLocEncoder& anEncoder, "
               "const char* aPrefix, VelmType* anInstance): encountered reference with empty string value");
      return false;
    }
    // Refused here with a log entry, so that the length assertion in WriteString holds for every
    // text passed on.
    if (locText.GetLength() >= Zek::ZEK_MAX_STRING)
    {
      KC_DEBUG("VelmToZek::ConvertVelmToZek(FILE* aHandle, VelmNameSpace& aNameSpace, ZekLocEncoder& anEncoder, "
               "const char* aPrefix, VelmType* anInstance): string value exceeds maximum allowed length (%d chars)",
               (int)Zek::ZEK_MAX_STRING);
      return false;
    }
    // The marker for an empty value is stored as a text of length 0.
    if (locText == VelmType::ourEmptyValueText)
      locText.Clear();
    return WriteString(anOut, locText, strcmp(anInstance->GetTypeName(), "FILE") == 0);
  }
  // Checked only for instances with members, so a value may still sit at depth ZEK_MAX_DEPTH but
  // nothing may nest below it.
  if (aDepth >= Zek::ZEK_MAX_DEPTH)
  {
    KC_ERROR("VelmToZek::ConvertVelmToZek(): '%s' nests deeper than %d levels, which no reader takes",
             anInstance->GetName(), (int)Zek::ZEK_MAX_DEPTH);
    return false;
  }
  // Members get the dotted path of their parent, which the encoder receives along with a localized
  // text.
  KC_String locPrefix;
  if (aPrefix)
    locPrefix.Format("%s.%s", aPrefix, anInstance->GetName());
  else
    locPrefix = anInstance->GetName();
  for (int i = 0; i < locNumMembers; ++i)
  {
    if (!WriteRecord(anOut, aNameSpace, anEncoder, locPrefix, anInstance->GetMember(i), aDepth + 1))
      return false;
  }
  return true;
}

bool VelmToZek::WriteString(VelmOutput& anOut, const char* aString, bool aFileFlag)
{
  const char* locText = aString ? aString : "";
  const uint32_t locLength = (uint32_t)strlen(locText);
  KC_ASSERT(strlen(locText) < Zek::ZEK_MAX_STRING && "strlen(aString) < ZEK_MAX_STRING");
  // The length goes first and no terminating zero follows the text, so a reader has to rely on the
  // length.
  if (!anOut.WriteU32(locLength))
    return false;
  if (!aFileFlag)
    return anOut.Write(locText, locLength);
  KC_String locCopy(locText);
  // File names are stored with forward slashes. One character replaces one, so the length already
  // written stays right.
  locCopy.Replace('\\', '/');
  return anOut.Write(locCopy.GetString(), locLength);
}
