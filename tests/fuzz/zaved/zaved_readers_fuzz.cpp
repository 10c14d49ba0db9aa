// Fuzz target of the map editor's own readers. The first byte of an input
// picks the reader (its value modulo 10), the rest is the file:
//   0 the editor's height map, "HeightMap.raw" (first byte 0, 40, ...) or
//     ".r32" (20, 60, ...); with 10 more (10, 30, ...) the rest is the start
//     of the samples, cut or padded to the 513 x 513 samples a height map
//     holds, so that small inputs reach the reader behind the size check,
//   1 a ground layer, mask, tile or blend map as the ground texture tools
//     stream it (a TGA read by regions),
//   2 a tree file of the tree kit,
//   3 a landscape shader configuration file,
//   4 the map tracker's list of files shipped as they are,
//   5 the map document as the editor opens it (compiled over the map types
//     with every unknown type and member ignored, converted to its compiled
//     form and read back),
//   6 the single-player and 7 the cinematics document (the same, and their
//     data instance looked up),
//   8 the LOD document (compiled over its own types, nothing ignored),
//   9 a forest document in its compiled form, every forest read as a map's
//     and as a tree set's.
// Files are written to a folder of our own, the working folder while an
// input is read (libFuzzer's own folders are the ones it was started in).
#include "kc_commandline.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "landscapeshader.h"
#include "streamedimage_tga.h"
#include "tk_model.h"
#include "velmcompiler.h"
#include "velminstanceignorer.h"
#include "velmnamespace.h"
#include "velmtozek.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "za3d_speedtreeforest_document.h"
#include "zavedheightmapfile.h"
#include "zavedmap.h"
#include "zavedmaptracker.h"
#include "zek.h"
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
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  if (aSize < 1)
    return 0;
  const uint8_t* locData = aData + 1;
  const size_t locSize = aSize - 1;
  InOurFolder locInFolder;
  switch (aData[0] % 10)
  {
  case 0: locHeightMap(locData, locSize, aData[0] / 10); break;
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
  default: locForest(locData, locSize); break;
  }
  return 0;
}
