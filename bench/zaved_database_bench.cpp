// Loading the type databases of a fixture hub (5,000 prop types in nested
// lists) with the map's data document (20,000 prop instances) beside
// compiling the same Velm files alone: the databases' own work (the hub's
// fields, the root lookups, the file information of the alternative props)
// on top of the compiles.
#include "velmcompiler.h"
#include "velminstanceignorer.h"
#include "velmnamespace.h"
#include "velmtypemanager.h"
#include "zaveddatabase.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
  // File stems below database/. The first stands apart: BM_CompileTheSameFiles compiles
  // propsdatabase with a type manager of its own and loops over the rest from index 1, so
  // propsdatabase must stay in front. A stem added here also needs a file written by the fixture.
  const char* const locDatabases[] = {"propsdatabase", "addons", "forts", "weathers", "support",
                                      "characters", "agents", "speedtrees", "ambient"};

  // The fixture, written once into a folder of its own.
  struct Fixture
  {
    // Writes the types first, then the hub, the databases and the map, and enters the folder last,
    // because the benchmarks open their files by relative paths.
    Fixture()
    {
      // The process id keeps two runs at the same time out of each other's folder.
      myFolder = std::filesystem::temp_directory_path() / ("zaved_database_bench_" + std::to_string(getpid()));
      std::filesystem::create_directories(myFolder / "xed");
      std::filesystem::create_directories(myFolder / "database");
      // The unnamed stream closes at the end of its statement, so the file is complete before the
      // next one is written.
      std::ofstream(myFolder / "xed/types.velmtype")
        << "CLASS XPropType\n{\n\tFILE myVisualModel\n\tFILE mySlotFile\n\tNUMBER myCreatesForestFlag 0\n}\n\n"
           "SCRIPTCLASS XPropTypeList\n{\n\tXPropType\n\tXPropTypeList\n}\n\n"
           "CLASS Entry\n{\n\tNUMBER myValue 0\n}\n\nSCRIPTCLASS EntryList\n{\n\tEntry\n}\n\n"
           "SCRIPTCLASS Groups\n{\n\tEntryList\n}\n\nSCRIPTCLASS KS_SoundGroup\n{\n\tEntry\n}\n\n"
           "CLASS Position\n{\n\tDECIMAL myX 0\n\tDECIMAL myY 0\n\tDECIMAL myZ 0\n}\n\n"
           "CLASS PropInstance\n{\n\tTEXT myType\n\tPosition myPosition\n\tDECIMAL myHeading 0\n}\n\n"
           "SCRIPTCLASS Instances\n{\n\tPropInstance\n}\n\n"
           "CLASS DatabaseFiles\n{\n"
           "\tFILE myPropTypes\n\tFILE myAddOnPropTypes\n\tFILE myDefFortTypes\n\tFILE myWeathers\n"
           "\tFILE mySupportThings\n\tFILE myCharacters\n\tFILE myAgentTypes\n\tFILE mySpeedTrees\n"
           "\tFILE myAmbientSounds\n\tFILE myGamePropTypesFile\n\tFILE myGameSupportThingsFile\n"
           "\tFILE myGameWeathersFile\n\tFILE myGameCharactersFile\n\tFILE myGameSoundFile\n"
           "\tFILE myAgentSoundsFile\n\tFILE myAgentTypesSinglePlayer\n\tFILE myAmbientSoundsZek\n}\n";
      // The doubled backslashes write single ones, so a value reads database\forts.velm, while the
      // benchmarks themselves open files with forward slashes.
      std::ofstream(myFolder / "database/hub.velm")
        << "INCLUDE xed/types.velmtype\n\nDatabaseFiles myDatabase\n{\n"
           "\tmyPropTypes database\\propsdatabase.velm\n\tmyAddOnPropTypes database\\addons.velm\n"
           "\tmyDefFortTypes database\\forts.velm\n\tmyWeathers database\\weathers.velm\n"
           "\tmySupportThings database\\support.velm\n\tmyCharacters database\\characters.velm\n"
           "\tmyAgentTypes database\\agents.velm\n\tmySpeedTrees database\\speedtrees.velm\n"
           "\tmyAmbientSounds database\\ambient.velm\n\tmyGamePropTypesFile a.velm\n"
           "\tmyGameSupportThingsFile a.zek\n\tmyGameWeathersFile a.zek\n\tmyGameCharactersFile a.zek\n"
           "\tmyGameSoundFile a.zek\n\tmyAgentSoundsFile a.zek\n\tmyAgentTypesSinglePlayer a.velm\n"
           "\tmyAmbientSoundsZek a.zek\n}\n";
      {
        // The block closes the large file before the constructor goes on.
        std::ofstream locProps(myFolder / "database/propsdatabase.velm");
        locProps << "INCLUDE xed/types.velmtype\n\nXPropTypeList myPropTypes\n{\n";
        for (int g = 0; g < 50; ++g)
        {
          // Group g holds props g * 100 to g * 100 + 99, so names never repeat: group 2 with p = 5
          // gives prop205, and the last is prop4999.
          locProps << "\tXPropTypeList group" << g << "\n\t{\n";
          for (int p = 0; p < 100; ++p)
            locProps << "\t\tXPropType prop" << g * 100 + p << "\n\t\t{\n\t\t\tmyVisualModel models\\prop"
                     << g * 100 + p << ".krb\n\t\t}\n";
          locProps << "\t}\n";
        }
        locProps << "}\n";
      }
      // The hub has no field for this file; the plain compiles open it by its own path.
      std::ofstream(myFolder / "database/altpropsdatabase.velm")
        << "INCLUDE xed/types.velmtype\n\nXPropTypeList myAltPropTypes\n{\n}\n";
      // Each pair is a file stem and the declaration of its root, which is written with an empty
      // body.
      const char* const locRoots[][2] = {{"addons", "Groups myGroups"},
                                         {"forts", "EntryList myDefensiveFortificationTypeList"},
                                         {"weathers", "EntryList myWeathers"},
                                         {"support", "EntryList mySupportThings"},
                                         {"characters", "EntryList Characters"},
                                         {"agents", "EntryList UnitTypes"},
                                         {"speedtrees", "EntryList mySpeedTreeForests"},
                                         {"ambient", "KS_SoundGroup myAmbientSoundTypes"}};
      for (const auto& locRoot : locRoots)
        std::ofstream(myFolder / ("database/" + std::string(locRoot[0]) + ".velm"))
          << "INCLUDE xed/types.velmtype\n\n" << locRoot[1] << "\n{\n}\n";
      std::ofstream locMap(myFolder / "map.velm");
      locMap << "INCLUDE xed/types.velmtype\n\nInstances myInstances\n{\n";
      // The instances stand 3 apart in rows of 500, and each type is used four times. Instance
      // 6234 gets type prop1234, myX 702.5 (234 * 3) and myZ 36.25 (row 12 * 3); myY keeps its
      // default 0.
      for (int i = 0; i < 20000; ++i)
        locMap << "\tPropInstance prop__" << i << "\n\t{\n\t\tmyType prop" << i % 5000 << "\n\t\tmyPosition\n\t\t{\n"
               << "\t\t\tmyX " << (i % 500) * 3 << ".5\n\t\t\tmyZ " << (i / 500) * 3 << ".25\n\t\t}\n\t}\n";
      locMap << "}\n";
      std::filesystem::current_path(myFolder);
    }
    ~Fixture()
    {
      // The error code overload reports a failed removal without throwing, which in a destructor
      // would end the program.
      std::error_code locError;
      std::filesystem::remove_all(myFolder, locError);
    }
    std::filesystem::path myFolder;
  };

  Fixture& locFixture()
  {
    // Built on the first call and shared by both benchmarks, which call this before their timed
    // loops so that writing the files is not measured.
    static Fixture locOnce;
    return locOnce;
  }

  // Both benchmarks end an iteration with this same compile, so its cost cancels out when they are
  // compared. The name space and type manager are new on each call.
  bool locCompileMap()
  {
    VelmNameSpace locSpace;
    VelmTypeManager locTypes;
    return VelmCompiler::Compile(locSpace, "map.velm", &locTypes, nullptr);
  }
}

static void BM_LoadDatabasesAndMap(benchmark::State& aState)
{
  locFixture();
  for (auto _ : aState)
  {
    ZavedDatabase* locDatabase = ZavedDatabase::Create("database/hub.velm");
    if (!locDatabase || !locCompileMap())
      aState.SkipWithError("the fixture does not load");
    // Deleting inside the loop counts the teardown too, as the other benchmark's name spaces also
    // go out of scope within its iteration.
    delete locDatabase;
  }
}
BENCHMARK(BM_LoadDatabasesAndMap)->Unit(benchmark::kMillisecond);

static void BM_CompileTheSameFiles(benchmark::State& aState)
{
  locFixture();
  for (auto _ : aState)
  {
    EverythingIgnorer locIgnorer;
    VelmNameSpace locHub;
    bool locCompiled = VelmCompiler::Compile(locHub, "database/hub.velm", nullptr, &locIgnorer);
    VelmTypeManager locTypes;
    VelmNameSpace locProps;
    VelmNameSpace locAltProps;
    // The earlier result comes last in the chain, so a failed hub does not keep these files from
    // being compiled.
    locCompiled = VelmCompiler::Compile(locProps, "database/propsdatabase.velm", &locTypes, &locIgnorer) &&
                  VelmCompiler::Compile(locAltProps, "database/altpropsdatabase.velm", &locTypes, &locIgnorer) &&
                  locCompiled;
    for (size_t i = 1; i < sizeof(locDatabases) / sizeof(locDatabases[0]); ++i)
    {
      // Each database gets a name space that is gone before the next file is compiled.
      VelmNameSpace locSpace;
      locCompiled = VelmCompiler::Compile(locSpace, ("database/" + std::string(locDatabases[i]) + ".velm").c_str(),
                                          nullptr, &locIgnorer) &&
                    locCompiled;
    }
    if (!locCompiled || !locCompileMap())
      aState.SkipWithError("the fixture does not compile");
  }
}
BENCHMARK(BM_CompileTheSameFiles)->Unit(benchmark::kMillisecond);
