// Fuzz target of the map editor's own readers. The first byte of an input
// picks the reader (its value modulo 19), the rest is the file:
//   0 the editor's height map, "HeightMap.raw" (first byte 0, 76, ...) or
//     ".r32" (38, 114, ...); with 19 more (19, 57, ...) the rest is the start
//     of the samples, cut or padded to the 513 x 513 samples a height map
//     holds, so that small inputs reach the reader behind the size check,
//   1 a ground layer, mask, tile or blend map as the ground texture tools
//     stream it (a TGA read by regions),
//   2 a tree file of the tree kit,
//   3 a landscape shader configuration file,
//   4 the map tracker's list of files shipped as they are,
//   5 the map document as the editor opens them (compiled over the map types
//     with every unknown type and member ignored, converted to its compiled
//     form and read back),
//   6 the single-player and 7 the cinematics document (the same, and their
//     data instance looked up),
//   8 the LOD document (compiled over its own types, nothing ignored),
//   9 a forest document in its compiled form, every forest read as a map's
//     and as a tree set's,
//  10 the database hub, its databases compiled,
//  11 one of the databases the hub names (the next byte picks which),
//  12 the map's metadata document, its name collisions fixed,
//  13 the roads, intersections and imported road models of a metadata
//     document, loaded and built by the road editor over a flat map,
//  14 a mood setup file, read into the mood editor's moods and frames,
//  15 an environment, ground or terrain-generation template (the next byte
//     picks the kind), imported into a map and its metadata,
//  16 a bloom configuration,
//  17 a ground mask, tile or blend map or a surround fader mask as the
//     ground maps and the surround fader load it whole (the next byte picks
//     the depth and size asked for),
//  18 the surround height field and an imported surround tile's height map
//     (the next byte picks which, and whether the rest is cut or padded to
//     its size).
// Everything a reader needs (the editor's configuration, the databases, the
// mood manager, a map) is made once at start-up over a data folder beside
// this file; what a reader leaves behind is cleared after each input. Files
// are written to a folder of our own, the working folder while an input is
// read (libFuzzer's own folders are the ones it was started in).
#include "kc_commandline.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_string.h"
#include "landscapeshader.h"
#include "moodeditor.h"
#include "roadeditor.h"
#include "streamedimage_tga.h"
#include "tk_model.h"
#include "velmcompiler.h"
#include "velminstanceignorer.h"
#include "velmnamespace.h"
#include "velmtozek.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "za3d_moodmanager.h"
#include "za3d_speedtreeforest_document.h"
#include "zavedconfig.h"
#include "zaveddatabase.h"
#include "zavedfacade.h"
#include "zavedheightmapfile.h"
#include "zavedmap.h"
#include "zavedmapmetadata.h"
#include "zavedmaptracker.h"
#include "zavedmood.h"
#include "zavedproblemhandler.h"
#include "zek.h"
#include "../../editors/zaved2/zavedlib/data/zaveddatabase_fixture.h"
#include "../../editors/zaved2/zavedlib/data/zavedmapmetadata_fixture.h"
#include "../zav_fuzzstats.h"
#include "../zav_fuzzassert.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  // The map documents' types: what the editor's world and companions read.
  const char* const locMapTypes = R"(TYPE Flag
{
TRUE
FALSE
}
CLASS Color
{
NUMBER myR 85
NUMBER myG 85
NUMBER myB 85
}
CLASS ZavedLight
{
DECIMAL myDirection 30
DECIMAL myElevation 45
Color myColor
TEXT myOverbrightFactor
}
CLASS Environment
{
ZavedLight myDirectionalLight
DECIMAL myWaterLevel 4.5
FILE myMapEnvmap
}
CLASS Vec
{
DECIMAL myX 0
DECIMAL myY 0
DECIMAL myZ 0
}
CLASS ZavedPropInstance
{
TEXT myType
Vec myPosition
NUMBER myLockedFlag 0
Flag myVisibleFlag TRUE
}
SCRIPTCLASS PropInstances
{
ZavedPropInstance
}
CLASS InstanceData
{
PropInstances myPropInstances
PropInstances myAreaInstances
}
CLASS MissionStatsData
{
TEXT myName
TEXT myGameMode "Domination"
DECIMAL myDeploymentZoneStartingSizeTeam1 20
FILE myStartingDeploymentAreaMaskTeam1
}
CLASS ZavedMap
{
FILE myHeightMapFile
FILE mySinglePlayerDataFile
TEXT mySpeedTreeSet
MissionStatsData myMissionStats
Environment myEnvironment
InstanceData myInstanceData
ZavedPropInstance* myFirstProp
}
CLASS SinglePlayerData
{
TEXT myNote
InstanceData mySinglePlayerInstanceData
}
CLASS CinematicsData
{
TEXT myNote
InstanceData myCinematicsInstanceData
}
)";

  const char* const locLodTypes = R"(CLASS LodLevel
{
DECIMAL myDistance 100
NUMBER myTriangles 1000
}
SCRIPTCLASS LodLevels
{
LodLevel
}
CLASS LodsData
{
NUMBER myLevels 3
LodLevels myLevelList
}
)";

  std::string locFolder;
  std::string locStartFolder;
  ZavedMap* ourMap = nullptr;

  // The working folder is ours while an input is read.
  struct InOurFolder
  {
    InOurFolder()
    {
      if (chdir(locFolder.c_str()) != 0)
        abort();
    }
    ~InOurFolder()
    {
      if (chdir(locStartFolder.c_str()) != 0)
        abort();
    }
  };

  void locWrite(const std::string& aName, const uint8_t* someData, size_t aSize)
  {
    FILE* locOut = fopen(aName.c_str(), "wb");
    if (!locOut)
      abort();
    if (aSize > 0)
      fwrite(someData, 1, aSize, locOut);
    fclose(locOut);
  }

  void locHeightMap(const uint8_t* someData, size_t aSize, int aVariant)
  {
    const bool locPadded = aVariant % 2 == 1;
    const bool locR32 = aVariant / 2 % 2 == 1;
    const char* locPath = locR32 ? "maps/F/HeightMap.r32" : "maps/F/HeightMap.raw";
    if (!locPadded)
    {
      locWrite(locPath, someData, aSize);
      zavfuzz::Count(locR32 ? "editor height map .r32" : "editor height map .raw", ourMap->LoadHeightmap(locPath));
      return;
    }
    std::vector<uint8_t> locFile(size_t(ZavedHeightmapLayout::SIDE) * ZavedHeightmapLayout::SIDE * (locR32 ? 4 : 2), 0);
    memcpy(locFile.data(), someData, aSize < locFile.size() ? aSize : locFile.size());
    locWrite(locPath, locFile.data(), locFile.size());
    const bool locLoaded = ourMap->LoadHeightmap(locPath);
    zavfuzz::Count(locR32 ? "editor height map .r32, whole" : "editor height map .raw, whole", locLoaded);
    // Any samples make a 16-bit file; a 32-bit one may hold values that are
    // no heights.
    if (!locLoaded && !locR32)
      abort();
    ourMap->GetY(17.5f, 900.25f, false, false);
  }

  void locStreamedTga(const uint8_t* someData, size_t aSize)
  {
    locWrite("layer.tga", someData, aSize);
    StreamedImage_TGA* locImage = StreamedImage_TGA::Create("layer.tga");
    zavfuzz::Count("streamed tga", locImage != nullptr);
    if (!locImage)
      return;
    int locWidth = 0, locHeight = 0;
    locImage->GetSize(locWidth, locHeight);
    // The whole image (when small), its first and last pixel, a rectangle
    // across its end and one beyond it.
    const int locRects[][4] = {{0, 0, locWidth, locHeight}, {0, 0, 1, 1}, {locWidth - 1, locHeight - 1, 1, 1},
                               {locWidth / 2, locHeight / 2, locWidth, 4}, {locWidth, 0, 1, 1}};
    for (const auto& r : locRects)
    {
      if ((long long)r[2] * r[3] > 1 << 20)
        continue;
      delete locImage->LoadRegion(r[0], r[1], r[2], r[3]);
    }
    delete locImage;
  }

  void locTree(const uint8_t* someData, size_t aSize)
  {
    TK_Model locModel;
    std::string locError;
    zavfuzz::Count("tree file", TK_ParseModel((const char*)someData, aSize, locModel, locError));
  }

  void locLandscape(const uint8_t* someData, size_t aSize)
  {
    locWrite("landscape.cfg", someData, aSize);
    LandscapeShader locShader(nullptr);
    zavfuzz::Count("landscape configuration", locShader.LoadConfig("landscape.cfg"));
  }

  void locTrackerList(const uint8_t* someData, size_t aSize)
  {
    locWrite("editordata/zaved/zavedtracker_asis.txt", someData, aSize);
    ZavedMapTracker locTracker(nullptr);
    zavfuzz::Count("tracker list", true);
  }

  // A document compiled as the editor's world compiles it, then converted
  // to its compiled form and read back as the game does.
  void locDocument(const char* aReader, const uint8_t* someData, size_t aSize, const char* anInstance,
                   bool anIgnoreFlag, const char* aTypeFile)
  {
    std::string locText = std::string("INCLUDE ") + aTypeFile + "\n";
    locText.append((const char*)someData, aSize);
    locWrite("maps/F/document.velm", (const uint8_t*)locText.data(), locText.size());
    VelmNameSpace locSpace;
    VelmTypeManager locTypes;
    EverythingIgnorer locIgnorer;
    const bool locCompiled =
      VelmCompiler::Compile(locSpace, "maps/F/document.velm", &locTypes, anIgnoreFlag ? &locIgnorer : nullptr);
    VelmType* locData = locCompiled ? locSpace.FindInstance(anInstance, false) : nullptr;
    zavfuzz::Count(aReader, locData != nullptr);
    if (!locData)
      return;
    locData->GetMemberValue("myMissionStats.myGameMode", true);
    locData->GetMemberValueFloat("myEnvironment.myDirectionalLight.myElevation");
    if (!VelmToZek::GetInstance().ConvertVelmToZek(locSpace, "maps/F/document.zek"))
      return;
    if (Zek* locZek = Zek::Create("maps/F/document.zek", false))
    {
      locZek->GetMemberValueFloat("myZavedMap.myEnvironment.myWaterLevel", 2);
      locZek->GetMember("myZavedMap.myFirstProp.myType", 2);
      delete locZek;
    }
  }

  void locForest(const uint8_t* someData, size_t aSize)
  {
    locWrite("forest.zek", someData, aSize);
    Zek* locZek = Zek::Create("forest.zek", false);
    zavfuzz::Count("forest document", locZek != nullptr);
    if (!locZek)
      return;
    const int locCount = locZek->GetNumMembers(true);
    for (int i = 0; i < locCount && i < 64; ++i)
    {
      const Zek* locRecord = locZek->GetMember((unsigned)i);
      for (const bool locTreeSet : {false, true})
      {
        ZA3D_SpeedTreeDocumentForest locForest;
        ZA3D_SpeedTreeDocument::ReadForest(locRecord, "fuzz", locTreeSet, locForest);
      }
    }
    delete locZek;
  }

  // ---- Readers of the editor's own documents, over the configuration ----------------

  // The editor keeps every problem until it shows them: they go after each
  // input, so that the next one starts with none.
  void locClearProblems()
  {
    ZavedProblemHandler* locHandler = ZavedProblemHandler::GetInstance();
    locHandler->ClearProblems(0);
    locHandler->ClearCapturedMessages();
    locHandler->ClearVelmMessages();
  }

  // A document whose first line, the include of its types, is ours.
  void locWriteDocument(const char* aPath, const char* anInclude, const uint8_t* someData, size_t aSize)
  {
    std::string locText = std::string("INCLUDE ") + anInclude + "\n";
    locText.append((const char*)someData, aSize);
    locWrite(aPath, (const uint8_t*)locText.data(), locText.size());
  }

  void locDatabaseHub(const uint8_t* someData, size_t aSize)
  {
    locWriteDocument("database/fuzzhub.velm", "xed/hub.velmtype", someData, aSize);
    ZavedDatabase* locDatabase = ZavedDatabase::Create("database/fuzzhub.velm");
    zavfuzz::Count("database hub", locDatabase != nullptr);
    delete locDatabase;
  }

  // The databases of the fixture, in its order (the hub is not one of them).
  std::vector<const ZavedDatabaseFixture::File*> locDatabases()
  {
    std::vector<const ZavedDatabaseFixture::File*> locFiles;
    for (const ZavedDatabaseFixture::File& locFile : ZavedDatabaseFixture::ourFiles)
      if (strncmp(locFile.myPath, "database/", 9) == 0 && strcmp(locFile.myPath, "database/hub.velm") != 0)
        locFiles.push_back(&locFile);
    return locFiles;
  }

  // One database replaced by the input (after its include line) and the
  // hub loaded with it; the fixture's file is put back afterwards.
  void locDatabase(const uint8_t* someData, size_t aSize)
  {
    static const std::vector<const ZavedDatabaseFixture::File*> ourDatabases = locDatabases();
    if (aSize < 1)
      return;
    const ZavedDatabaseFixture::File& locFile = *ourDatabases[someData[0] % ourDatabases.size()];
    const std::string locInclude(locFile.myText + 8, strchr(locFile.myText, '\n'));
    locWriteDocument(locFile.myPath, locInclude.c_str(), someData + 1, aSize - 1);
    ZavedDatabase* locDatabase = ZavedDatabase::Create("database/hub.velm");
    zavfuzz::Count("database", locDatabase != nullptr);
    if (locDatabase)
    {
      locDatabase->GetPropType(nullptr);
      locDatabase->GetAltPropType("house");
      // As the editor does: only a set that was added is taken out again.
      if (locDatabase->AddSpeedTreeTypes("autumn", false))
        locDatabase->RemoveSpeedTreeTypes("autumn");
    }
    delete locDatabase;
    locWrite(locFile.myPath, (const uint8_t*)locFile.myText, strlen(locFile.myText));
  }

  void locMetadata(const uint8_t* someData, size_t aSize)
  {
    locWriteDocument("maps/F/metadata/F.velm", "editordata/zavmap.velmtype", someData, aSize);
    ZavedMapMetaDataFixture::NoObjects locNone;
    ZavedMapMetaData locMetadata(&locNone, &locNone);
    locMetadata.SetMapName("F");
    const bool locLoaded = locMetadata.InitMetaDataFromPath("maps/F/metadata/F.velm");
    zavfuzz::Count("metadata document", locLoaded);
    if (locLoaded)
      locMetadata.AutoFixNameCollisions();
  }

  // The road editor over the metadata instance "myMetadata" of the input, on
  // a flat map: its roads, intersections and imported models loaded, their
  // strips built and pressed into the heights.
  void locRoads(const uint8_t* someData, size_t aSize)
  {
    uint16_t* locHeights = ourMap->GetHeightMapForEditing();
    for (int i = 0; i < ZavedHeightmapLayout::SIDE * ZavedHeightmapLayout::SIDE; ++i)
      locHeights[i] = 5 * 512;
    locWriteDocument("maps/F/roads.velm", "editordata/roads.velmtype", someData, aSize);
    VelmNameSpace locSpace;
    VelmTypeManager locTypes;
    const bool locCompiled = VelmCompiler::Compile(locSpace, "maps/F/roads.velm", &locTypes, nullptr);
    VelmType* locMetadata = locCompiled ? locSpace.FindInstance("myMetadata", false) : nullptr;
    RoadEditor* locEditor = locMetadata ? RoadEditor::CreateForMetadata(locMetadata) : nullptr;
    // Accepted when every road of the document became one.
    VelmType* locSplines = locMetadata ? locMetadata->FindMember("mySplines") : nullptr;
    zavfuzz::Count("roads", locEditor && locSplines && locEditor->GetNumRoads() == locSplines->GetNumMembers());
    RoadEditor::Destroy();
  }

  // The mood editor's map: one mood whose setup file is the input.
  VelmNameSpace* ourMoodSpace = nullptr;
  VelmTypeManager* ourMoodTypes = nullptr;

  void locMood(const uint8_t* someData, size_t aSize)
  {
    locWriteDocument("maps/F/moods/fuzz.velm", "velm/moodsetup.velmtype", someData, aSize);
    MoodEditor* locEditor = MoodEditor::GetInstance();
    locEditor->Refill();
    const bool locRead = locEditor->GetNumMoods() == 1 && !locEditor->GetMood(0)->IsUnreadable();
    zavfuzz::Count("mood file", locRead);
    if (locRead)
      locEditor->GetMood(0)->FindVariable("fog");
  }

  // A template of the kind the next byte picks, imported into copies of the
  // configuration's map and metadata prototypes.
  void locTemplate(const uint8_t* someData, size_t aSize)
  {
    if (aSize < 1)
      return;
    static const int ourKinds[] = {TEMPLATE_ENVIRONMENT, TEMPLATE_GROUND, TEMPLATE_TERRAIN_GENERATION_PRESET};
    const int locKind = ourKinds[someData[0] % 3];
    const std::string locPath = "templates/type" + std::to_string(locKind) + "/fuzz/fuzz.velm";
    locWriteDocument(locPath.c_str(), "editordata/zaved/velmtype/zavedtemplates.velmtype", someData + 1, aSize - 1);
    ZavedConfig* locConfig = ZavedConfig::GetInstance();
    VelmType* locMap = locConfig->GetMapPrototype()->Clone();
    VelmType* locMeta = locConfig->GetMetaDataPrototype()->Clone();
    if (!locMap || !locMeta)
      abort();
    zavfuzz::Count("template", locConfig->ImportTemplate("fuzz", locKind, locMap, locMeta, false));
    delete locMap;
    delete locMeta;
  }

  void locBloom(const uint8_t* someData, size_t aSize)
  {
    locWrite("maps/F/BloomConfig.ini", someData, aSize);
    KC_String locPath("maps/F/BloomConfig.ini");
    VelmType* locConfig = ZavedFacade::ReadBloomConfig(locPath, nullptr);
    zavfuzz::Count("bloom configuration", locConfig != nullptr);
    delete locConfig;
  }

  // Touches the first and the last byte of the pixels, so that a buffer
  // shorter than the image shows.
  void locTouch(const KC_Image& anImage)
  {
    volatile unsigned char locSum = 0;
    const unsigned char* locData = anImage.GetData();
    if (anImage.GetDataSize() > 0)
      locSum = locSum + locData[0] + locData[anImage.GetDataSize() - 1];
  }

  // The loads of the ground maps, the ground texture tools and the surround
  // fader: the depth and size each asks for.
  void locGroundImage(const uint8_t* someData, size_t aSize)
  {
    struct Load
    {
      const char* myReader;
      int myBitDepth;
      int mySide;
      bool myFilterFlag;
    };
    static const Load ourLoads[] = {
      {"ground mask", 8, -1, false},         {"ground detail mask", 8, 64, false},
      {"ground blend map", 24, 513, true},   {"ground material map", 24, 512, false},
      {"ground tile", 32, -1, false},        {"surround fader mask", -1, -1, false},
    };
    if (aSize < 1)
      return;
    const Load& locLoad = ourLoads[someData[0] % (sizeof(ourLoads) / sizeof(ourLoads[0]))];
    locWrite("maps/F/ground.tga", someData + 1, aSize - 1);
    KC_Image* locImage =
      KC_Image::Load("maps/F/ground.tga", locLoad.myBitDepth, locLoad.mySide, locLoad.mySide, locLoad.myFilterFlag,
                     locLoad.myFilterFlag);
    zavfuzz::Count(locLoad.myReader, locImage != nullptr);
    if (!locImage)
      return;
    if ((locLoad.myBitDepth > 0 && locImage->GetBitDepth() != locLoad.myBitDepth) ||
        (locLoad.mySide > 0 && (locImage->GetWidth() != unsigned(locLoad.mySide) ||
                                locImage->GetHeight() != unsigned(locLoad.mySide))))
      abort();
    locTouch(*locImage);
    delete locImage;
  }

  // The next byte: bit 0 the surround's 1539 x 1539 height field or one
  // imported tile's 513 x 513 height map, bit 1 the rest padded (or cut)
  // to its size.
  void locSurroundHeights(const uint8_t* someData, size_t aSize)
  {
    if (aSize < 1)
      return;
    const bool locTileFlag = someData[0] & 1;
    const bool locPaddedFlag = someData[0] & 2;
    const int locSide = locTileFlag ? 513 : 1539;
    const char* const locPath = locTileFlag ? "maps/F/SurroundMeshes/tile0.raw" : "maps/F/surroundheights.raw";
    if (locPaddedFlag)
    {
      std::vector<uint8_t> locFile(size_t(locSide) * locSide * 2, 0);
      memcpy(locFile.data(), someData + 1, aSize - 1 < locFile.size() ? aSize - 1 : locFile.size());
      locWrite(locPath, locFile.data(), locFile.size());
    }
    else
      locWrite(locPath, someData + 1, aSize - 1);
    KC_Image* locImage = KC_Image::Load(locPath, 16, locSide, locSide);
    const bool locAccepted = locImage && locImage->GetWidth() == unsigned(locSide) &&
                             locImage->GetHeight() == unsigned(locSide) && locImage->GetBitDepth() == 16;
    zavfuzz::Count(locTileFlag ? (locPaddedFlag ? "surround tile heights, whole" : "surround tile heights")
                               : (locPaddedFlag ? "surround height field, whole" : "surround height field"),
                   locAccepted);
    // Any samples of the right count make a height field.
    if (locPaddedFlag && !locAccepted)
      abort();
    if (locImage)
      locTouch(*locImage);
    delete locImage;
  }
}

namespace
{
  // The editor's configuration (editordata/), with a template folder of
  // each kind holding the template the inputs replace, the databases of the
  // database tests, and the mood editor over a map with one mood.
  void locStartEditorParts()
  {
    const std::string locCopy = std::string("cp -R '") + ZAVED_FUZZ_DATA + "/.' . && mkdir -p maps/F/metadata "
                                "maps/F/moods maps/F/SurroundMeshes templates/type0/fuzz templates/type1/fuzz "
                                "templates/type2/fuzz";
    if (system(locCopy.c_str()) != 0)
      abort();
    for (int i = 0; i < 3; ++i)
      locWrite("templates/type" + std::to_string(i) + "/fuzz/fuzz.velm", (const uint8_t*)"", 0);
    for (const ZavedDatabaseFixture::File& locFile : ZavedDatabaseFixture::ourFiles)
    {
      const std::string locPath = locFile.myPath;
      if (system(("mkdir -p '" + locPath.substr(0, locPath.rfind('/')) + "'").c_str()) != 0)
        abort();
      locWrite(locPath, (const uint8_t*)locFile.myText, strlen(locFile.myText));
    }
    if (!ZavedProblemHandler::Create() || !ZavedConfig::Create("editordata/zaved/zaved.velm"))
    {
      fprintf(stderr, "zaved_readers_fuzz: the editor's configuration does not load\n");
      abort();
    }
    const char* const locMoodMap = "INCLUDE editordata/zavmap.velmtype\n\n"
                                   "ZavedMap myZavedMap\n{\n\tmyMoodSetupFiles\n\t{\n"
                                   "\t\tFILE fuzz maps/F/moods/fuzz.velm\n\t}\n}\n\n"
                                   "ZavedMetaData myZavedMetaData\n{\n\tmyMapDir maps/F\n}\n";
    locWrite("maps/F/moodmap.velm", (const uint8_t*)locMoodMap, strlen(locMoodMap));
    ourMoodSpace = new VelmNameSpace;
    ourMoodTypes = new VelmTypeManager;
    VelmType* locMapData = VelmCompiler::Compile(*ourMoodSpace, "maps/F/moodmap.velm", ourMoodTypes, nullptr)
                             ? ourMoodSpace->FindInstance("myZavedMap", false)
                             : nullptr;
    if (!locMapData || !ZA3D_MoodManager::Create(nullptr))
    {
      fprintf(stderr, "zaved_readers_fuzz: the mood editor's map does not load\n");
      abort();
    }
    MoodEditor::GetInstance()->SetMap(locMapData, ourMoodTypes, ourMoodSpace->FindInstance("myZavedMetaData", false),
                                      ZavedConfig::GetInstance()->GetMetaDataPrototypes());
  }
}

// Error reports of damaged files are expected by the thousand: they are
// silenced. Every file goes to a folder of our own, the working folder.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  KC_CommandLine::Create("-shhh");
  zavfuzz::AbortOnAssert();
  const char* locTemp = getenv("TMPDIR");
  locFolder = std::string(locTemp && *locTemp ? locTemp : "/tmp") + "/zaved_readers_fuzz_" + std::to_string(getpid());
  const std::string locCommand = "mkdir -p '" + locFolder + "/maps/F' '" + locFolder + "/editordata/zaved'";
  char locStart[4096];
  if (system(locCommand.c_str()) != 0 || !getcwd(locStart, sizeof(locStart)))
    abort();
  locStartFolder = locStart;
  // The folder goes when the run ends (a fault leaves it for a look); the
  // surround's height field alone is 4.7 MB a run.
  atexit([] {
    if (chdir(locStartFolder.c_str()) == 0 && system(("rm -rf '" + locFolder + "'").c_str()) != 0)
      fprintf(stderr, "zaved_readers_fuzz: %s could not be removed\n", locFolder.c_str());
  });
  InOurFolder locInFolder;
  if (!KC_ImageFactory::Create())
    abort();
  locWrite("maptypes.velmtype", (const uint8_t*)locMapTypes, strlen(locMapTypes));
  locWrite("lodtypes.velmtype", (const uint8_t*)locLodTypes, strlen(locLodTypes));
  // The logical map the height maps are read into: a map without a height
  // file starts flat.
  const char* const locMapData = "INCLUDE maptypes.velmtype\n\nZavedMap myZavedMap\n{\n}\n";
  locWrite("maps/F/F.velm", (const uint8_t*)locMapData, strlen(locMapData));
  static VelmNameSpace ourMapSpace;
  static VelmTypeManager ourMapTypes;
  if (!VelmCompiler::Compile(ourMapSpace, "maps/F/F.velm", &ourMapTypes, nullptr))
    abort();
  ourMap = ZavedMap::Create(ourMapSpace.FindInstance("myZavedMap", true), nullptr);
  if (!ourMap)
    abort();
  locStartEditorParts();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  if (aSize < 1)
    return 0;
  const uint8_t* locData = aData + 1;
  const size_t locSize = aSize - 1;
  InOurFolder locInFolder;
  switch (aData[0] % 19)
  {
  case 0: locHeightMap(locData, locSize, aData[0] / 19); break;
  case 1: locStreamedTga(locData, locSize); break;
  case 2: locTree(locData, locSize); break;
  case 3: locLandscape(locData, locSize); break;
  case 4: locTrackerList(locData, locSize); break;
  case 5: locDocument("map document", locData, locSize, "myZavedMap", true, "maptypes.velmtype"); break;
  case 6:
    locDocument("single-player document", locData, locSize, "mySinglePlayerData", true, "maptypes.velmtype");
    break;
  case 7: locDocument("cinematics document", locData, locSize, "myCinematicsData", true, "maptypes.velmtype"); break;
  case 8: locDocument("lod document", locData, locSize, "myLodsData", false, "lodtypes.velmtype"); break;
  case 9: locForest(locData, locSize); break;
  case 10: locDatabaseHub(locData, locSize); break;
  case 11: locDatabase(locData, locSize); break;
  case 12: locMetadata(locData, locSize); break;
  case 13: locRoads(locData, locSize); break;
  case 14: locMood(locData, locSize); break;
  case 15: locTemplate(locData, locSize); break;
  case 16: locBloom(locData, locSize); break;
  case 17: locGroundImage(locData, locSize); break;
  default: locSurroundHeights(locData, locSize); break;
  }
  locClearProblems();
  return 0;
}
