// Text assets: surface definitions, particle effects, movie scenes, shadow
// lists, Velm type and instance files, and compiled Zek documents.
#include "kb_assets.h"

#include "kb_tools.h"
#include "kb_velmcompile.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "zek.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
  enum
  {
    // The "%255s" widths in the sscanf calls below are this size less one for the ending zero, so
    // the two have to change together.
    LINE_SIZE = 256,
  };

  // Only as many characters as aStart has are compared, so a longer word with the same beginning
  // matches too: "TEXTURE2" starts with "TEXTURE".
  bool locStartsNoCase(const char* aText, const char* aStart) { return KC_StrnCmpNoCase(aText, aStart, (int)strlen(aStart)) == 0; }

  const char* locSkipBlanks(const char* aText)
  {
    while (*aText == ' ' || *aText == '\t')
      ++aText;
    return aText;
  }

  // Blanks and tabs go from the front, and from the end goes everything up to the space character,
  // line ends included: "  a.tga \r\n" becomes "a.tga". A text of blanks alone becomes empty.
  KC_String locTrimmed(const char* aText)
  {
    KC_String locText(locSkipBlanks(aText));
    int locLength = locText.GetLength();
    // The unsigned cast keeps bytes from 128 up, which a signed char would make negative and so
    // cut off.
    while (locLength > 0 && (unsigned char)locText[locLength - 1] <= ' ')
      --locLength;
    locText.SetLength(locLength);
    return locText;
  }

  // A texture named by a surface: its DDS form when that exists, else the TGA.
  bool locAddTexture(KB_Asset& anAsset, KB_AssetTracker& aTracker, const char* aFrom, const KC_String& aName)
  {
    // The name comes without an extension. AddPotentialAsset records the file without reading it,
    // and when neither form exists it is the TGA that is reported missing.
    KC_String locDds = aName + ".dds";
    if (KB_Tools::FileExists(locDds.GetString()))
      return aTracker.AddPotentialAsset(aFrom, locDds.GetString());
    return aTracker.AddPotentialAsset(aFrom, (aName + ".tga").GetString());
  }

  // Every leaf of type FILE with a non-empty value, depth first.
  template <class F>
  bool locForEachFileValue(const Zek* aNode, int aDepth, F& aVisit)
  {
    // True means "go on" and false ends the whole walk, as each level hands it up. A reference, or
    // a node beyond the depth limit, is passed over with all that is under it.
    if (!aNode || aNode->IsReference() || aDepth > Zek::ZEK_MAX_DEPTH)
      return true;
    // Values and empty records have no members; only a FILE value counts.
    const int locCount = aNode->GetNumMembers(false);
    if (locCount == 0)
    {
      const char* locValue = aNode->GetValue();
      if (aNode->IsType("FILE") && locValue && *locValue)
        return aVisit(locValue);
      return true;
    }
    for (int i = 0; i < locCount; ++i)
      if (!locForEachFileValue(aNode->GetMember(unsigned(i)), aDepth + 1, aVisit))
        return false;
    return true;
  }

  // The has-loc flag of a Zek file: the word after the eight-byte version.
  bool locZekHasLoc(const char* aPath)
  {
    KF_File locFile;
    // Any bit set in bytes 8 to 11 counts, so the byte order of the word does not matter. A file
    // that cannot be opened or read that far counts as having no flag.
    uint8_t locHeader[12];
    if (!locFile.Open(aPath, KF_File::OPEN_READ) || !locFile.Read(locHeader, 12))
      return false;
    return (locHeader[8] | locHeader[9] | locHeader[10] | locHeader[11]) != 0;
  }
}

// The keyword must be in capitals, after optional blanks, and the name starts one character behind
// it: "INCLUDE a\b.txt" tracks "a/b.txt". An INCLUDE without a name hands on an empty path, which
// AddDependency ignores.
int KB_Asset::ScanIncludes(const char* aPath)
{
  KF_File locFile;
  if (!locFile.Open(aPath, KF_File::OPEN_READ))
    return KB_ASSET_MISSING;
  char locLine[LINE_SIZE];
  while (locFile.ReadRawLine(locLine, LINE_SIZE))
  {
    const char* locText = locSkipBlanks(locLine);
    if (strlen(locText) < 7 || strncmp(locText, "INCLUDE", 7) != 0)
      continue;
    KC_String locName = locTrimmed(strlen(locText) > 8 ? locText + 8 : "");
    locName.Replace('\\', '/');
    // The included file is tracked here and now, with all it needs in turn, before the next line
    // is read. A missing or broken one is reported and still gives true; false means that tracking
    // has to stop.
    if (!AddDependency(aPath, locName.GetString()))
      return KB_ASSET_INTERNAL_ERROR;
  }
  return KB_ASSET_SHIPPED;
}

// Version 1: the default textures listed after their count line.
int KB_AssetSur::TrackVersion1(KF_File& aFile, const char* aPath)
{
  char locLine[LINE_SIZE];
  // The keyword has 20 characters and a separator follows, so the count starts at index 21.
  // "NUM_DEFAULT_TEXTURES 3" has 22 characters, the least that holds a digit there.
  if (!aFile.ReadLine(locLine, LINE_SIZE) || !locStartsNoCase(locLine, "NUM_DEFAULT_TEXTURES") ||
      strlen(locLine) < 22)
    return KB_ASSET_INTERNAL_ERROR;
  const int locCount = atoi(locLine + 21);
  for (int i = 0; i < locCount; ++i)
  {
    if (!aFile.ReadLine(locLine, LINE_SIZE))
      return KB_ASSET_INTERNAL_ERROR;
    // A CUBEMAP line uses up one of the counted lines but is not tracked in this version; any
    // other word is an error.
    if (locStartsNoCase(locLine, "TEXTURE") || locStartsNoCase(locLine, "BUMPMAP"))
    {
      if (!locAddTexture(*this, *myTracker, aPath, locTrimmed(strlen(locLine) > 8 ? locLine + 8 : "")))
        return KB_ASSET_INTERNAL_ERROR;
    }
    else if (!locStartsNoCase(locLine, "CUBEMAP"))
    {
      KC_ERROR("Surface file %s: unknown line '%s' among its default textures", aPath, locLine);
      return KB_ASSET_INTERNAL_ERROR;
    }
  }
  return KB_ASSET_SHIPPED;
}

// Version 2's default-texture block, from its opening brace to the closing
// one: a kind and a name a line.
int KB_AssetSur::TrackDefaultTextures(KF_File& aFile, const char* aPath)
{
  char locLine[LINE_SIZE];
  aFile.ReadLine(locLine, LINE_SIZE); // the opening brace
  bool locClosed = false;
  while (!locClosed && aFile.ReadLine(locLine, LINE_SIZE))
  {
    if (strcmp(locLine, "}") == 0)
    {
      locClosed = true;
      break;
    }
    char locKind[LINE_SIZE] = {0}, locName[LINE_SIZE] = {0};
    if (sscanf(locLine, "%255s %255s", locKind, locName) < 2)
      return KB_ASSET_INTERNAL_ERROR;
    // Textures are only recorded as files, while a cube map goes through AddDependency and so gets
    // a reader of its own that can follow what it names.
    bool locOk;
    if (KC_StrCmpNoCase(locKind, "TEXTURE") == 0 || KC_StrCmpNoCase(locKind, "BUMPMAP") == 0)
      locOk = locAddTexture(*this, *myTracker, aPath, KC_String(locName));
    else if (KC_StrCmpNoCase(locKind, "CUBEMAP") == 0)
      locOk = AddDependency(aPath, (KC_String(locName) + ".cube").GetString());
    else
    {
      KC_ERROR("Surface file %s: unknown default texture kind %s", aPath, locKind);
      return KB_ASSET_INTERNAL_ERROR;
    }
    if (!locOk)
      return KB_ASSET_INTERNAL_ERROR;
  }
  return KB_ASSET_SHIPPED;
}

// The rest of a version 2 file: blank lines and #include "file" lines only.
int KB_AssetSur::TrackIncludes(KF_File& aFile, const char* aPath)
{
  char locLine[LINE_SIZE];
  while (aFile.ReadLine(locLine, LINE_SIZE))
  {
    if (!*locLine)
      continue;
    // The name is what stands between the first two quotes, without them: #include "a.sur" gives
    // a.sur.
    const char* locOpen = strchr(locLine, '"');
    const char* locClose = locOpen ? strchr(locOpen + 1, '"') : nullptr;
    // Looking at index 8 is within the text, because it is reached only when the first eight
    // characters have matched; at worst it is the ending zero.
    if (strncmp(locLine, "#include", 8) != 0 || (locLine[8] != ' ' && locLine[8] != '\t') || !locClose)
    {
      KC_ERROR("Surface file %s: '%s' where only #include lines may follow", aPath, locLine);
      return KB_ASSET_INTERNAL_ERROR;
    }
    const KC_String locInclude(locOpen + 1, int(locClose - locOpen - 1));
    if (!AddDependency(aPath, locInclude.GetString()))
      return KB_ASSET_INTERNAL_ERROR;
  }
  return KB_ASSET_SHIPPED;
}

// The open file is handed from step to step and each helper goes on reading where the last one
// stopped, so the version line, the texture block and the includes must be taken in this order.
int KB_AssetSur::Track(const char* aPath)
{
  KF_File locFile;
  if (!locFile.Open(aPath, KF_File::OPEN_READ))
    return KB_ASSET_MISSING;
  char locLine[LINE_SIZE];
  // "VERSION" and its separator take eight characters, so at least nine are needed for a digit at
  // index 8, as in "VERSION 2".
  if (!locFile.ReadLine(locLine, LINE_SIZE) || !locStartsNoCase(locLine, "VERSION") || strlen(locLine) < 9)
  {
    KC_ERROR("Surface file %s does not begin with its version line", aPath);
    return KB_ASSET_INTERNAL_ERROR;
  }
  const int locVersion = atoi(locLine + 8);
  if (locVersion == 1)
    return TrackVersion1(locFile, aPath);
  if (locVersion != 2)
  {
    KC_ERROR("Surface file %s has version %d; versions 1 and 2 are read", aPath, locVersion);
    return KB_ASSET_INTERNAL_ERROR;
  }
  // Lines ahead of the texture block are skipped. A version 2 file without the block is shipped
  // with nothing tracked from it.
  bool locFound = false;
  while (!locFound && locFile.ReadLine(locLine, LINE_SIZE))
    locFound = locStartsNoCase(locLine, "DEFAULTTEXTURES");
  if (!locFound)
    return KB_ASSET_SHIPPED;
  const int locStatus = TrackDefaultTextures(locFile, aPath);
  if (locStatus != KB_ASSET_SHIPPED)
    return locStatus;
  return TrackIncludes(locFile, aPath);
}

int KB_AssetPe::Track(const char* aPath)
{
  // This has to come before any AddDependencyRecorded call. On a hit the remembered dependencies
  // have been tracked and the file need not be parsed; otherwise it sets up the entry that the
  // calls below fill.
  if (CheckCache(aPath))
    return KB_ASSET_SHIPPED;
  KF_File locFile;
  if (!locFile.Open(aPath, KF_File::OPEN_READ))
    return KB_ASSET_MISSING;
  char locLine[LINE_SIZE];
  // A file without a first line gets an empty kind, which matches neither word below and so ends
  // as broken.
  if (!locFile.ReadLine(locLine, LINE_SIZE))
    locLine[0] = 0;
  const KC_String locKind = locTrimmed(locLine);
  if (KC_StrCmpNoCase(locKind.GetString(), "COMPOUND") == 0)
  {
    char locName[LINE_SIZE];
    // The list ends at the first line that is not "PE" and a name, and nothing after it is read.
    while (locFile.ReadLine(locLine, LINE_SIZE) && sscanf(locLine, "PE %255s", locName) == 1)
      if (!AddDependencyRecorded(aPath, locName))
        return KB_ASSET_INTERNAL_ERROR;
    // The entry goes into the cache only once the whole file has been read. The early returns
    // leave it with this object, whose destructor frees it, so a partial list is never remembered.
    CommitCache(aPath);
    return KB_ASSET_SHIPPED;
  }
  if (KC_StrCmpNoCase(locKind.GetString(), "GENERIC") != 0)
  {
    myError = "Unknown particle effect kind";
    return KB_ASSET_BROKEN;
  }
  while (locFile.ReadLine(locLine, LINE_SIZE))
  {
    int locSubEffects = 0;
    if (sscanf(locLine, "NUMSUBPES %d", &locSubEffects) == 1)
    {
      // The sub-effect names are bare lines, so they are taken here before the outer loop can test
      // them as keywords. A count larger than the lines left stops at the end of the file.
      for (int i = 0; i < locSubEffects && locFile.ReadLine(locLine, LINE_SIZE); ++i)
        if (!AddDependencyRecorded(aPath, locTrimmed(locLine).GetString()))
          return KB_ASSET_INTERNAL_ERROR;
      continue;
    }
    if (strncmp(locLine, "SURFACE ", 8) == 0)
    {
      if (!AddDependencyRecorded(aPath, locTrimmed(locLine + 8).GetString()))
        return KB_ASSET_INTERNAL_ERROR;
      continue;
    }
    // The result is the number of characters to skip, or 0 for a line of no interest. Because the
    // blank is part of the comparison, "TEXTURE2 x" does not match "TEXTURE ".
    const int locSkip = strncmp(locLine, "TEXTURE ", 8) == 0                                         ? 8
                        : strncmp(locLine, "TEXTURE2 ", 9) == 0 || strncmp(locLine, "TEXTURE3 ", 9) == 0 ? 9
                                                                                                      : 0;
    if (locSkip == 0)
      continue;
    KC_String locTexture = locTrimmed(locLine + locSkip);
    const int locLength = locTexture.GetLength();
    // A three-letter extension is replaced and a missing one added: "smoke.dds" has its dot at 9 -
    // 4 = 5 and is cut to "smoke", and both "smoke.dds" and "smoke" end as "smoke.tga".
    if (locLength >= 4 && locTexture[locLength - 4] == '.')
      locTexture.SetLength(locLength - 4);
    locTexture += ".tga";
    if (!AddDependencyRecorded(aPath, locTexture.GetString()))
      return KB_ASSET_INTERNAL_ERROR;
  }
  CommitCache(aPath);
  return KB_ASSET_SHIPPED;
}

int KB_AssetMovie::Track(const char* aPath)
{
  KF_File locFile;
  if (!locFile.Open(aPath, KF_File::OPEN_READ))
    return KB_ASSET_MISSING;
  KC_String locFolder, locName;
  KB_Tools::SplitPath(aPath, locFolder, locName);
  char locLine[LINE_SIZE];
  while (locFile.ReadLine(locLine, LINE_SIZE))
  {
    if (locStartsNoCase(locLine, "LoadObjectLayer "))
    {
      // The name starts two characters past the keyword and its blank, so "LoadObjectLayer 1
      // a/b.xyz" gives "a/b.xyz". Names of four characters or fewer have no stem left once the
      // extension is cut, and are skipped.
      KC_String locObject = locTrimmed(strlen(locLine) > 18 ? locLine + 18 : "");
      if (locObject.GetLength() <= 4)
        continue;
      const KC_String locStem = locObject.Left(locObject.GetLength() - 4);
      if (!AddDependency(aPath, (locStem + ".krb").GetString()))
        return KB_ASSET_INTERNAL_ERROR;
      AddDependency(aPath, (locStem + ".sdw").GetString());
    }
    else if (locStartsNoCase(locLine, "AddNullObject "))
    {
      // A null object is named without folder or extension and is looked for in the scene's own
      // folder: "AddNullObject lamp" in a scene under maps asks for "maps/lamp.krb" and
      // "maps/lamp.sdw".
      const KC_String locObject = locTrimmed(strlen(locLine) > 14 ? locLine + 14 : "");
      KC_String locModel, locShadow;
      locModel.Format("%s/%s.krb", locFolder.GetString(), locObject.GetString());
      locShadow.Format("%s/%s.sdw", locFolder.GetString(), locObject.GetString());
      if (!AddDependency(aPath, locModel.GetString()))
        return KB_ASSET_INTERNAL_ERROR;
      AddDependency(aPath, locShadow.GetString());
    }
  }
  return KB_ASSET_SHIPPED;
}

int KB_AssetShadow::Track(const char* aPath)
{
  KF_File locFile;
  if (!locFile.Open(aPath, KF_File::OPEN_READ))
    return KB_ASSET_MISSING;
  char locLine[LINE_SIZE];
  while (locFile.ReadRawLine(locLine, LINE_SIZE))
  {
    // What follows the first tab is the path to track; the text before it is not used. Blank lines
    // are allowed, but any other line without a tab makes the whole list broken.
    const char* locTab = strchr(locLine, '\t');
    if (!locTab)
    {
      if (!*locTrimmed(locLine).GetString())
        continue;
      myError = "Line without a tab";
      return KB_ASSET_BROKEN;
    }
    if (!AddDependency(aPath, locTrimmed(locTab + 1).GetString()))
      return KB_ASSET_INTERNAL_ERROR;
  }
  return KB_ASSET_SHIPPED;
}

// Only the INCLUDE lines of a type file are followed; the rest of its text is not looked at.
int KB_AssetVelmtype::Track(const char* aPath) { return ScanIncludes(aPath); }

// With "velminstances": the file compiled, its includes and every FILE value
// of its instances at any depth tracked.
int KB_AssetVelm::TrackCompiled(const char* aPath)
{
  KB_CompiledVelm locVelm;
  if (!locVelm.Compile(aPath))
  {
    myError = "Failed to compile";
    return KB_ASSET_BROKEN;
  }
  // The includes are followed before the instances are counted, so they are tracked even when the
  // file is then reported as empty.
  if (!locVelm.ForEachInclude([&](const char* anInclude) { return AddDependency(aPath, anInclude); }))
    return KB_ASSET_INTERNAL_ERROR;
  if (locVelm.GetNumInstances() == 0)
  {
    myError = "Empty namespace (no instances)";
    return KB_ASSET_BROKEN;
  }
  const bool locAdded = locVelm.ForEachInstance([&](VelmType* anInstance) {
    // An instance without a FILE value gives null, which counts as success so that the walk goes
    // on.
    const char* locValue = KB_CompiledVelm::GetFileValue(anInstance);
    return !locValue || AddDependency(aPath, locValue);
  });
  return locAdded ? KB_ASSET_SHIPPED : KB_ASSET_INTERNAL_ERROR;
}

int KB_AssetVelm::Track(const char* aPath)
{
  if (!KB_Tools::FileExists(aPath))
    return KB_ASSET_MISSING;
  if (myTracker->GetVelmInstancesFlag())
    return TrackCompiled(aPath);
  // Without the flag the text is scanned for includes only, and the FILE values are taken from the
  // compiled .zek file of the same name.
  const int locIncludes = ScanIncludes(aPath);
  if (locIncludes != KB_ASSET_SHIPPED)
    return locIncludes;
  KC_String locZek;
  // A compiled file that is already tracked is not opened again for its values.
  if (!KB_Tools::ChangeExtension(aPath, "zek", locZek) ||
      myTracker->IsTracked(KB_AssetTracker::Normalize(locZek.GetString()).GetString()))
    return KB_ASSET_SHIPPED;
  std::unique_ptr<Zek> locDocument(new Zek());
  if (!locDocument->Init(locZek.GetString()))
  {
    myError = "Failed to read its compiled form";
    return KB_ASSET_BROKEN;
  }
  // The visitor answers true whatever AddDependency returns, so the walk reaches every FILE value,
  // and reports name the compiled file as the source.
  auto locVisit = [&](const char* aValue) {
    AddDependency(locZek.GetString(), aValue);
    return true;
  };
  locForEachFileValue(locDocument.get(), 0, locVisit);
  return KB_ASSET_SHIPPED;
}

int KB_AssetZek::Track(const char* aPath)
{
  std::unique_ptr<Zek> locDocument(new Zek());
  if (!locDocument->Init(aPath))
  {
    myError = "Corrupt file";
    return KB_ASSET_BROKEN;
  }
  // The flag in the header says that a .loc file of the same name belongs to this one, so that
  // file is tracked as well.
  if (locZekHasLoc(aPath))
  {
    KC_String locLoc;
    if (KB_Tools::ChangeExtension(aPath, "loc", locLoc) && !AddDependency(aPath, locLoc.GetString()))
      return KB_ASSET_BROKEN;
  }
  auto locVisit = [&](const char* aValue) { return AddDependency(aPath, aValue); };
  // A stop from a dependency becomes KB_ASSET_BROKEN here, which HandleStatus reports against this
  // file before tracking goes on.
  return locForEachFileValue(locDocument.get(), 0, locVisit) ? KB_ASSET_SHIPPED : KB_ASSET_BROKEN;
}
