/*
 * Walks from shipped files to their sources and on through what those sources refer to. GetSources
 * passes each asset to TrackOne, which derives a source path and hands it to RunSource with a
 * reader made by CreateSource. The reader calls back into AddSourceDependency for each reference
 * it finds, and that runs further readers, so the walk is recursive and depth first.
 * HandleSourceStatus sorts each outcome into the read, broken or missing set. Broken and missing
 * files do not stop the run, but a false result passes up the calls and ends it.
 */
#include "kb_tracksources.h"

#include "kb_velmcompile.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "zek.h"

#include <cstring>
#include <memory>

namespace
{
  enum
  {
    LINE_SIZE = 256,
  };

  template <class F>
  void locForEachFileValue(const Zek* aNode, int aDepth, F& aVisit)
  {
    // References are not followed, and the depth limit bounds the recursion on deeply nested
    // documents.
    if (!aNode || aNode->IsReference() || aDepth > Zek::ZEK_MAX_DEPTH)
      return;
    // Values and empty records have no members; only a FILE value counts.
    const int locCount = aNode->GetNumMembers(false);
    if (locCount == 0)
    {
      const char* locValue = aNode->GetValue();
      if (aNode->IsType("FILE") && locValue && *locValue)
        aVisit(locValue);
      return;
    }
    for (int i = 0; i < locCount; ++i)
      locForEachFileValue(aNode->GetMember(unsigned(i)), aDepth + 1, aVisit);
  }

  void locAddModule(KC_GrowingArray<KC_String>& someModules, const char* aStart, const char* anEnd)
  {
    // Drops empty names, such as those from a pair of quotes with nothing between them.
    if (anEnd > aStart)
      someModules.Add(KC_String(aStart, int(anEnd - aStart)));
  }
}

void KB_ScanPythonLine(const char* aLine, KC_GrowingArray<KC_String>& someModules)
{
  // Names are split at commas, spaces and tabs: "import a, b" gives "a" and then "b".
  if (strncmp(aLine, "import ", 7) == 0)
  {
    const char* locAt = aLine + 7;
    while (*locAt)
    {
      while (*locAt == ',' || *locAt == ' ' || *locAt == '\t')
        ++locAt;
      const char* locStart = locAt;
      while (*locAt && *locAt != ',' && *locAt != ' ' && *locAt != '\t' && (unsigned char)*locAt >= ' ')
        ++locAt;
      locAddModule(someModules, locStart, locAt);
      // Stops at the line ending. Neither inner loop moves past a control character, so without
      // this break the outer loop would never finish.
      if ((unsigned char)*locAt < ' ' && *locAt != '\t')
        break;
    }
    return;
  }
  char locName[LINE_SIZE];
  // The width 255 leaves room for the terminator in locName. sscanf returns 1 as soon as the name
  // is read, whatever follows it, so strstr has to confirm the " import *" part.
  if (sscanf(aLine, "from %255s import *", locName) == 1 && strstr(aLine, " import *"))
  {
    // Each shorter dotted prefix first, one level at a time, then the name.
    for (const char* locDot = strchr(locName, '.'); locDot; locDot = strchr(locDot + 1, '.'))
      locAddModule(someModules, locName, locDot);
    someModules.Add(KC_String(locName));
    return;
  }
  if (strncmp(aLine, "__all__", 7) == 0 && aLine[7] != '.')
  {
    const char* locOpen = strchr(aLine, '[');
    const char* locText = locOpen ? locOpen + 1 : aLine + 1;
    // Without quotes, the text up to the first control character is taken as a single name.
    if (!strchr(locText, '\'') && !strchr(locText, '"'))
    {
      const char* locEnd = locText;
      while ((unsigned char)*locEnd >= ' ')
        ++locEnd;
      locAddModule(someModules, locText, locEnd);
      return;
    }
    // Quoted names, from the end backwards.
    const char* locEnd = locText + strlen(locText);
    // Each pass finds a closing quote, then the nearest earlier quote of the same kind, and goes
    // on to the left of that one. The list ["a", "b"] therefore gives "b" before "a"; a quote
    // without a partner ends the loop.
    while (locEnd > locText)
    {
      const char* locClose = locEnd - 1;
      while (locClose >= locText && *locClose != '\'' && *locClose != '"')
        --locClose;
      if (locClose < locText)
        break;
      const char* locOpenQuote = locClose - 1;
      while (locOpenQuote >= locText && *locOpenQuote != *locClose)
        --locOpenQuote;
      if (locOpenQuote < locText)
        break;
      locAddModule(someModules, locOpenQuote + 1, locClose);
      locEnd = locOpenQuote;
    }
  }
}

int KB_Source::ScanIncludes(const char* aPath)
{
  KF_File locFile;
  if (!KB_Tools::FileExists(aPath) || !locFile.Open(aPath, KF_File::OPEN_READ))
    return KB_SOURCE_MISSING;
  char locLine[LINE_SIZE];
  while (locFile.ReadRawLine(locLine, LINE_SIZE))
  {
    const char* locText = locLine;
    while (*locText == ' ' || *locText == '\t')
      ++locText;
    // Blank lines and lines starting with "/" are skipped; the keyword must be in capitals and may
    // be indented.
    if (!*locText || *locText == '/' || strlen(locText) < 7 || strncmp(locText, "INCLUDE", 7) != 0)
      continue;
    // Skips the seven letters and the one character after them, so "INCLUDE ui\a.velm" becomes
    // "ui/a.velm" once trimmed and its slashes turned.
    KC_String locName(strlen(locText) > 8 ? locText + 8 : "");
    while (!locName.IsEmpty() && (locName[0] == ' ' || locName[0] == '\t'))
      locName.Erase(0, 1);
    int locLength = locName.GetLength();
    // Cuts the line ending along with trailing blanks, which would otherwise become part of the
    // extension.
    while (locLength > 0 && (unsigned char)locName[locLength - 1] <= ' ')
      --locLength;
    locName.SetLength(locLength);
    locName.Replace('\\', '/');
    // A name without an extension makes this false and ends the scan; one with an extension that
    // has no reader is accepted and ignored.
    if (!myTrackSources->AddSourceDependency(aPath, locName.GetString()))
      return KB_SOURCE_INTERNAL_ERROR;
  }
  return KB_SOURCE_READ;
}

int KB_SourceVelm::TrackCompiled(const char* aPath)
{
  KB_CompiledVelm locVelm;
  if (!locVelm.Compile(aPath))
  {
    myError = "Failed to compile";
    return KB_SOURCE_BROKEN;
  }
  // Includes are followed before this file's own instances are entered, so the included files
  // reach the hash table first.
  if (!locVelm.ForEachInclude(
        [&](const char* anInclude) { return myTrackSources->AddSourceDependency(aPath, anInclude); }))
    return KB_SOURCE_INTERNAL_ERROR;
  locVelm.ForEachInstance([&](VelmType* anInstance) {
    myHashTable->Add(aPath, anInstance->GetTypeName(), anInstance->GetName());
    // Returning true keeps ForEachInstance walking to the end.
    return true;
  });
  return KB_SOURCE_READ;
}

int KB_SourceVelm::Track(const char* aPath)
{
  if (!KB_Tools::FileExists(aPath))
    return KB_SOURCE_MISSING;
  // With the flag set, the compiler supplies the includes, and neither the line scan nor the
  // ".zek" file beside the source is used.
  if (myTrackSources->GetHashLogFlag())
    return TrackCompiled(aPath);
  const int locIncludes = ScanIncludes(aPath);
  if (locIncludes != KB_SOURCE_READ)
    return locIncludes;
  KC_String locZek;
  // A ".zek" already among the assets or sources is not opened here. That leaves mainly Velm files
  // reached through an include, whose compiled form is read for its FILE values.
  if (!KB_Tools::ChangeExtension(aPath, "zek", locZek) || myTrackSources->IsKnown(locZek.GetString()))
    return KB_SOURCE_READ;
  std::unique_ptr<Zek> locDocument(new Zek());
  if (!locDocument->Init(locZek.GetString()))
  {
    myError = "Failed to read its compiled form";
    return KB_SOURCE_BROKEN;
  }
  // The result is dropped, so unlike an INCLUDE name, a FILE value without an extension does not
  // stop the run.
  auto locVisit = [&](const char* aValue) { myTrackSources->AddSourceDependency(locZek.GetString(), aValue); };
  locForEachFileValue(locDocument.get(), 0, locVisit);
  return KB_SOURCE_READ;
}

int KB_SourcePython::Track(const char* aPath)
{
  KF_File locFile;
  if (!locFile.Open(aPath, KF_File::OPEN_READ))
    return KB_SOURCE_MISSING;
  char locLine[LINE_SIZE];
  bool locAllSeen = false;
  while (locFile.ReadRawLine(locLine, LINE_SIZE))
  {
    if (strncmp(locLine, "__all__", 7) == 0 && locLine[7] != '.')
    {
      // Only the first "__all__" line of a script counts; later ones are passed over.
      if (locAllSeen)
        continue;
      locAllSeen = true;
    }
    KC_GrowingArray<KC_String> locModules(0, 8);
    KB_ScanPythonLine(locLine, locModules);
    for (const KC_String& locModule : locModules)
    {
      // Stays true when the resolver offers no candidate; the callback has no return value, so the
      // result comes out through this variable.
      bool locOk = true;
      KB_ResolvePythonModule(aPath, locModule.GetString(), [&](const KC_String& aCandidate, bool) {
        locOk = myTrackSources->AddSourceDependency(aPath, aCandidate.GetString());
      });
      if (!locOk)
        return KB_SOURCE_INTERNAL_ERROR;
    }
  }
  return KB_SOURCE_READ;
}

KB_TrackSources::KB_TrackSources(KB_Publisher* aPublisher)
  : myPublisher(aPublisher), myAssets(nullptr), myHashLogFlag(false)
{
}

void KB_TrackSources::Post(int anEvent, const char* aText)
{
  if (myPublisher)
    myPublisher->Post(anEvent, aText ? aText : "");
}

void KB_TrackSources::ClearSets()
{
  mySources.Clear();
  mySourceErrors.Clear();
  mySourcesMissing.Clear();
}

bool KB_TrackSources::IsKnown(const char* aFile) const
{
  // myAssets is null until the first GetSources call, and then only mySources is consulted.
  return (myAssets && myAssets->Contains(aFile)) || mySources.Contains(aFile);
}

bool KB_TrackSources::GetSources(const char* aRoot, const char* aPath, const char* aPrefix, const KB_ItemSet& someAssets)
{
  // Only the address is kept, so the caller's set must outlive any later IsKnown call. The result
  // sets and myProcessed are not emptied here; they build up over several runs until the caller
  // clears them.
  myAssets = &someAssets;
  KC_String locText;
  locText.Format("TRACK SOURCES: %s <- %s/%s", aRoot, aPrefix, aPath);
  Post(KB_EVENT_SOURCES_START, locText.GetString());
  Post(KB_EVENT_SOURCES_PREFIX, aPrefix);
  Post(KB_EVENT_SOURCES_ROOT, aRoot);
  KC_String locStamp;
  // For root "out" and path "maps/a" the stamp is "out/maps/a.ts". A refused name or a failed
  // write does not stop the tracking.
  if (KB_Tools::JoinUnderRoot(aRoot, aPath, ".ts", locStamp))
  {
    KF_File::CreateDirectoryForFile(locStamp.GetString());
    KB_Tools::WriteTrackSourceStamp(locStamp.GetString());
  }
  myRoot = aRoot;
  myPrefix = aPrefix;
  // Must be set before the loop, because the Velm reader asks for it to choose between scanning
  // and compiling.
  myHashLogFlag = KC_CommandLine::IsPresent("hashlog");
  for (const KC_String& locAsset : someAssets)
    if (!TrackOne(locAsset.GetString()))
      return false;
  Post(KB_EVENT_SOURCES_COMPLETE, "Get Sources Complete");
  KC_String locDump;
  locDump.Format("%s/ksvbuilder.hashtable", aRoot);
  KB_Tools::CreatePath(aRoot);
  myHashTable.Dump(locDump.GetString());
  return true;
}

bool KB_TrackSources::TrackOne(const char* aFile)
{
  const int locLength = int(strlen(aFile));
  if (locLength >= 4 && KC_StrCmpNoCase(aFile + locLength - 4, ".zek") == 0)
  {
    // Keeps the dot: "ui/a.zek" is 8 long, so its first 5 characters "ui/a." are joined with
    // "xml". The XML file is added as a source without being read, and the Velm source is still
    // looked for afterwards.
    const KC_String locXml = KC_String(aFile, locLength - 3) + "xml";
    if (!IsKnown(locXml.GetString()) && KB_Tools::FileExists(locXml.GetString()))
    {
      Post(KB_EVENT_SOURCE_READING, locXml.GetString());
      if (!mySources.Add(locXml.GetString()))
        return false;
      Post(KB_EVENT_SOURCE_ADDED, locXml.GetString());
    }
  }
  KC_String locExtension, locSourcePath;
  if (!KB_Tools::GetExtension(aFile, locExtension))
    return true;
  const char* locSourceExtension = locExtension == "zek"                        ? "velm"
                                   : locExtension == "pyo" || locExtension == "py" ? "py"
                                                                                  : nullptr;
  // Files without a known source kind, or whose source is already known, count as success so that
  // the asset loop goes on.
  if (!locSourceExtension || !KB_Tools::ChangeExtension(aFile, locSourceExtension, locSourcePath) ||
      IsKnown(locSourcePath.GetString()))
    return true;
  return RunSource(CreateSource(locSourceExtension), locSourcePath.GetString());
}

KB_Source* KB_TrackSources::CreateSource(const char* anExtension)
{
  if (strcmp(anExtension, "velm") == 0)
    return new KB_SourceVelm(this, &myHashTable);
  if (strcmp(anExtension, "velmtype") == 0)
    return new KB_SourceVelmtype(this);
  if (strcmp(anExtension, "py") == 0)
    return new KB_SourcePython(this);
  // Null means that files of this kind are not followed; otherwise the caller owns the new reader.
  return nullptr;
}

bool KB_TrackSources::RunSource(KB_Source* aSource, const char* aPath)
{
  if (!aSource)
    return true;
  Post(KB_EVENT_SOURCE_READING, aPath);
  const int locStatus = aSource->Track(aPath);
  // The message is copied out because the reader is deleted before the status is handled.
  const KC_String locError = aSource->myError;
  delete aSource;
  return HandleSourceStatus(locStatus, aPath, locError.GetString());
}

bool KB_TrackSources::HandleSourceStatus(int aStatus, const char* aPath, const char* anError)
{
  switch (aStatus)
  {
    case KB_SOURCE_READ:
      // The path enters mySources only after its Track has returned, so this set alone cannot stop
      // files that include each other.
      if (!mySources.Add(aPath))
        return false;
      Post(KB_EVENT_SOURCE_ADDED, aPath);
      return true;
    case KB_SOURCE_BROKEN:
    {
      mySourceErrors.Add(aPath);
      KC_String locText;
      if (anError && *anError)
        locText.Format("%s (error = %s)", aPath, anError);
      else
        locText = aPath;
      Post(KB_EVENT_SOURCE_BROKEN, locText.GetString());
      return true;
    }
    case KB_SOURCE_MISSING:
      mySourcesMissing.Add(aPath);
      Post(KB_EVENT_SOURCE_MISSING, aPath);
      return true;
    default:
      KC_ERROR("%s = TRACK_SOURCE_INTERNAL_ERROR", aPath);
      return false;
  }
}

bool KB_TrackSources::AddSourceDependency(const char* aFrom, const char* aFile)
{
  if (mySources.Contains(aFile))
    return true;
  KC_String locExtension;
  if (!KB_Tools::GetExtension(aFile, locExtension))
    return false;
  KB_Source* locSource = CreateSource(locExtension.GetString());
  if (!locSource)
    return true;
  // Files already started are skipped even if they turned out broken or missing, since those never
  // enter mySources.
  if (myProcessed.Find(KC_String(aFile)) >= 0)
  {
    delete locSource;
    return true;
  }
  // Recorded before the reader runs: if a includes b and b includes a, the second request for a
  // ends here instead of recursing forever.
  myProcessed.Add(KC_String(aFile));
  return RunSource(locSource, aFile);
}
