/*
 * Turns a compiled map document into the set of files it needs, and packs that set into an archive
 * with a text list beside it. The tracker picks an asset object for a file by its extension; a
 * script asset scans its own lines for imports, compiles the script and registers the result as
 * one more file. Asset tracking runs before source tracking, because the second takes the first
 * one's result as input, and each set goes to a callback. The compiler path, its time limit and
 * the flags of failures already logged are shared by the whole process.
 */
#include "zavedmaptracker.h"

#include "kb_assets.h"
#include "kb_tools.h"
#include "kb_tracksources.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "kf_sdfedit.h"
#include "os_spawn.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{
  const char* const ourAsIsFile = "editordata/zaved/zavedtracker_asis.txt";

  // The string lives inside the function so that it is built at the first call, whatever the order
  // in which other statics are built. It is returned by reference because SetCompiler assigns
  // through it.
  KC_String& locCompiler()
  {
    static KC_String ourProgram("/usr/bin/python3");
    return ourProgram;
  }
  int ourTimeLimitMs = ZavedAssetPython::DEFAULT_TIME_LIMIT_MS;

  // The once-per-run flags of the start failures, by kind.
  bool ourLogged[OS_RUN_FAILED + 1] = {};

  // Backslashes are turned first, so that "\maps\a.py" already counts as absolute. With the
  // working folder "/work", "maps/a.py" becomes "/work/maps/a.py". The error_code form of
  // current_path reports a failure without throwing.
  KC_String locAbsolute(const char* aPath)
  {
    KC_String locPath(aPath);
    locPath.Replace('\\', '/');
    if (locPath.GetLength() > 0 && locPath[0] == '/')
      return locPath;
    std::error_code locError;
    const std::filesystem::path locFolder = std::filesystem::current_path(locError);
    return KC_String(locFolder.string().c_str()) + "/" + locPath;
  }

  // Logs the first failure of each kind until ResetCompilerMessages clears the flags, so a map
  // with many scripts does not repeat one message for each. The result indexes the flag array and
  // so must not exceed OS_RUN_FAILED.
  void locReportStart(OS_RunResult aResult)
  {
    if (ourLogged[aResult])
      return;
    ourLogged[aResult] = true;
    const char* locProgram = locCompiler().GetString();
    switch (aResult)
    {
      case OS_RUN_NOT_FOUND:
        KC_ERROR("open %s : %s (%s)", locProgram, "ERROR_FILE_NOT_FOUND", "The specified file was not found.");
        break;
      case OS_RUN_ACCESS_DENIED:
        KC_ERROR("open %s : %s (%s)", locProgram, "ERROR_ACCESS_DENIED", "Access to the specified file is denied.");
        break;
      case OS_RUN_NO_MEMORY:
        KC_ERROR("open %s : %s (%s)", locProgram, "ERROR_NOT_ENOUGH_MEMORY",
                 "There is not enough memory to perform the specified action.");
        break;
      case OS_RUN_TIMED_OUT:
        KC_ERROR("open %s : %s (The script compiler ran longer than %d ms and was stopped.)", locProgram,
                 "ERROR_TIMEOUT", ourTimeLimitMs);
        break;
      default:
        KC_ERROR("Unknown error when running bryndle.");
        break;
    }
  }
}

ZavedMapTracker::ZavedMapTracker(KB_Publisher* aPublisher) : KB_AssetTracker(aPublisher), myAsIsExtensions(7)
{
  LoadAsIsExtensions();
}

void ZavedMapTracker::LoadAsIsExtensions()
{
  KF_File locFile;
  // Without the file the list stays empty, and CreateAsset then knows just the extensions of its
  // own table.
  if (locFile.Open(ourAsIsFile, KF_File::OPEN_READ))
  {
    char locLine[32];
    while (locFile.ReadLine(locLine, sizeof(locLine)))
    {
      // The line ends at its first control character, so "wav\r\n" is stored as "wav" and an empty
      // line adds nothing. The unsigned cast keeps bytes from 0x80 up from comparing as negative
      // and cutting the line.
      for (char* p = locLine; *p; ++p)
        if ((unsigned char)*p < ' ')
        {
          *p = 0;
          break;
        }
      if (*locLine)
        myAsIsExtensions[locLine] = 1;
    }
  }
  KC_DEBUG("%d AsIs extensions loaded.", myAsIsExtensions.Count());
}

KB_Asset* ZavedMapTracker::CreateAsset(const char* aPath, const char* anExtension)
{
  struct Row
  {
    const char* myExtension;
    KB_Asset* (*myMake)(KB_AssetTracker*);
  };
// A lambda without captures converts to a plain function pointer, which lets the rows stand in a
// static constant table.
#define ZAVED_ROW(Extension, Class) {Extension, [](KB_AssetTracker* t) -> KB_Asset* { return new Class(t); }}
  static const Row ourTable[] = {
    ZAVED_ROW("zek", KB_AssetZek),     ZAVED_ROW("velm", KB_AssetVelm),   ZAVED_ROW("velmtype", KB_AssetVelmtype),
    ZAVED_ROW("krb", KB_AssetKrb),     ZAVED_ROW("kmb", KB_AssetKmb),     ZAVED_ROW("sur", KB_AssetSur),
    ZAVED_ROW("cube", KB_AssetCube),   ZAVED_ROW("tga", KB_AssetTga),     ZAVED_ROW("dds", KB_AssetDds),
    ZAVED_ROW("pe", KB_AssetPe),       ZAVED_ROW("splat", KB_AssetSplat), ZAVED_ROW("movie", KB_AssetMovie),
    ZAVED_ROW("shadow", KB_AssetShadow), ZAVED_ROW("sdw", KB_AssetSdw),   ZAVED_ROW("py", ZavedAssetPython),
  };
#undef ZAVED_ROW
  // The table is asked before the as-is list, so an extension found in both gets its own asset
  // class. The comparison is case-sensitive: "TGA" does not match the "tga" row.
  for (const Row& locRow : ourTable)
    if (strcmp(anExtension, locRow.myExtension) == 0)
      return locRow.myMake(this);
  if (myAsIsExtensions.Find(anExtension))
    return new KB_AssetAsIs(this);
  return nullptr;
}

void ZavedAssetPython::SetCompiler(const char* aProgram, int aTimeLimitMs)
{
  locCompiler() = aProgram;
  ourTimeLimitMs = aTimeLimitMs;
}

const KC_String& ZavedAssetPython::GetCompiler() { return locCompiler(); }

void ZavedAssetPython::ResetCompilerMessages()
{
  for (bool& locFlag : ourLogged)
    locFlag = false;
}

void ZavedAssetPython::ResolveModule(const char* aFrom, const char* aModule)
{
  KB_ResolvePythonModule(aFrom, aModule, [&](const KC_String& aCandidate, bool) {
    AddDependency(aFrom, aCandidate.GetString());
  });
}

void ZavedAssetPython::CompilePyo(const char* aScript, const char* anOutput)
{
  // The paths travel as separate arguments and not inside the Python text, so quotes or spaces in
  // them need no escaping. With "-c", sys.argv[0] is "-c" itself, which makes the script argv[1]
  // and the output argv[2].
  static const char* const ourCall =
    "import py_compile, sys; py_compile.compile(sys.argv[1], cfile=sys.argv[2], doraise=True)";
  const std::vector<std::string> locArguments = {"-c", ourCall, locAbsolute(aScript).GetString(),
                                                 locAbsolute(anOutput).GetString()};
  int locExit = 0;
  const OS_RunResult locResult = OS_RunProgram(locCompiler().GetString(), locArguments, "", ourTimeLimitMs, &locExit);
  // A compiler that ran to its end counts as finished even when it rejected the script; only a
  // failed start or a timeout is logged here.
  if (locResult != OS_RUN_FINISHED)
    locReportStart(locResult);
}

int ZavedAssetPython::Track(const char* aPath)
{
  KF_File locFile;
  if (!locFile.Open(aPath, KF_File::OPEN_READ))
    return KB_ASSET_MISSING;
  char locLine[256];
  bool locAllSeen = false;
  while (locFile.ReadRawLine(locLine, sizeof(locLine)))
  {
    // Only the first "__all__" assignment is scanned and later ones are skipped, while calls such
    // as "__all__.append" are scanned each time. Reading index 7 stays inside the string: after
    // seven matching characters it is at worst the terminator.
    if (strncmp(locLine, "__all__", 7) == 0 && locLine[7] != '.')
    {
      if (locAllSeen)
        continue;
      locAllSeen = true;
    }
    KC_GrowingArray<KC_String> locModules(0, 8);
    KB_ScanPythonLine(locLine, locModules);
    for (const KC_String& locModule : locModules)
      ResolveModule(aPath, locModule.GetString());
  }
  // Closed before the compiler process opens the same script.
  locFile.Close();
  KC_String locCompiled = KF_File::ChangeExtension(aPath, "pyo");
  CompilePyo(aPath, locCompiled.GetString());
  if (!AddPotentialAsset(aPath, locCompiled.GetString()))
    return KB_ASSET_INTERNAL_ERROR;
  return KB_ASSET_HANDLED;
}

void ZavedAddTrackedFiles(const KB_ItemSet& someFiles, KF_SDFEdit& aWriter, KF_File& aListFile)
{
  for (const KC_String& locName : someFiles)
  {
    if (locName.IsEmpty())
      continue;
    const KC_String locExtension = KF_File::GetExtension(locName.GetString());
    // Source forms stay out of the archive.
    if (locExtension == "velm" || locExtension == "velmtype" || locExtension == "py")
      continue;
    if (!KF_File::GetFileInfo(locName.GetString()))
      continue;
    // A name reaches the list only after the archive took the file, so the two agree. A refused
    // file is logged and the rest still go in.
    if (!aWriter.AddFile(locName.GetString()))
    {
      KC_ERROR("Could not add %s to the compiled map archive", locName.GetString());
      continue;
    }
    aListFile.Write(locName.GetString(), uint32_t(locName.GetLength()));
    aListFile.Write("\r\n", 2);
  }
}

bool ZavedTrackAssetsAndSources(const char* aFile, KB_Publisher* aPublisher, ZavedTrackedFilesSink aSink,
                                void* aContext)
{
  ZavedMapTracker locTracker(aPublisher);
  if (!locTracker.Track("", aFile))
  {
    KC_ERROR("Failed to track assets for file: %s", aFile);
    return false;
  }
  // The assets are handed over before the sources are tracked. When the second run fails, the sink
  // has already received the first set although the function returns false.
  aSink(locTracker.GetTrackedAssets(), aContext);
  KB_TrackSources locSources(aPublisher);
  if (!locSources.GetSources("foo", aFile, "", locTracker.GetTrackedAssets()))
  {
    KC_ERROR("Failed to track sources for file: %s", aFile);
    return false;
  }
  aSink(locSources.GetSources(), aContext);
  return true;
}

namespace
{
  struct ArchiveAndList
  {
    KF_SDFEdit& myWriter;
    KF_File& myListFile;
  };

  void locAddToArchive(const KB_ItemSet& someFiles, void* aContext)
  {
    ArchiveAndList* locTarget = static_cast<ArchiveAndList*>(aContext);
    ZavedAddTrackedFiles(someFiles, locTarget->myWriter, locTarget->myListFile);
  }
}

bool ZavedTrackFromFile(const char* aFile, KF_SDFEdit& aWriter, KF_File& aListFile, KB_Publisher* aPublisher)
{
  // The pair can live on the stack, because the sink is called only before
  // ZavedTrackAssetsAndSources returns.
  ArchiveAndList locTarget{aWriter, aListFile};
  return ZavedTrackAssetsAndSources(aFile, aPublisher, &locAddToArchive, &locTarget);
}
