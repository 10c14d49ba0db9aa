// Fuzz target of the game-common readers. The first byte of an input picks
// the reader (its value modulo 10), the rest is the file: 0 a container slot
// file, 1 a navigation mesh file (read, written back and read again), 2 a
// persistence stream (its directory, databases and lumps looked up), 3, 4
// and 5 a height map as ".raw", ".r32" and ".tga" (with 10 more, 13 and
// 14, 33 and 34, ..., the rest is the start of a ".raw" or ".r32" file's
// samples, cut or padded to the 513 x 513 samples the game reads, so that
// small inputs reach the reader behind its size check, and any such file
// must load; each is some sixty times the work of another input, so one of
// a format is read only while they are at most one in 1024 of the inputs
// tried, the first always; a height map that loads is asked for heights,
// normals and segment hits), 6 a motion file
// (evaluated across and beyond its length), 7 a LightWave object as a GetY
// height object (placed turned, then its heights and segments queried), 8 a
// tagged file (opened whole and with a small budget, walked, searched and
// its groups taken out), 9 a save game (listed, then loaded for its
// campaign).
#include "kc_commandline.h"
#include "kc_imagefactory.h"
#include "kf_file.h"
#include "syco_map.h"
#include "syco_bintagfile.h"
#include "syco_campaign.h"
#include "syco_persistencemanager.h"
#include "syco_persistencestream.h"
#include "syco_profile.h"
#include "syco_slotfile.h"
#include "zavo_edge_container.h"
#include "zavo_getyobject.h"
#include "zavo_savegamemanager.h"
#include "zavo_splinepath.h"
#include "zavo_triangle_container.h"
#include "../zav_fuzzstats.h"
#include "../zav_fuzzassert.h"
#include "../zav_fuzzfolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
  std::string locFolder;
  unsigned long ourTried = 0;

  std::string locWrite(const std::string& aName, const uint8_t* someData, size_t aSize)
  {
    const std::string locPath = locFolder + "/" + aName;
    // A file of its own each time: the file system writes a file that is
    // cut and written again out to the disk when it is closed.
    remove(locPath.c_str());
    FILE* locOut = fopen(locPath.c_str(), "wb");
    if (!locOut)
      abort();
    fwrite(someData, 1, aSize, locOut);
    fclose(locOut);
    return locPath;
  }

  void locSlotFile(const uint8_t* someData, size_t aSize)
  {
    SYCO_SlotFile* locFile = SYCO_SlotFile::Create(locWrite("fuzz.slot", someData, aSize).c_str());
    zavfuzz::Count("slot file", locFile != nullptr);
    if (!locFile)
      return;
    for (int i = 0; i < locFile->GetNumObjects(); ++i)
      locFile->GetObject(i).myText1.GetLength();
    for (int i = 0; i < locFile->GetNumDoors(); ++i)
      locFile->GetDoor(i).myText1.GetLength();
    delete locFile;
  }

  void locNavigationMesh(const uint8_t* someData, size_t aSize)
  {
    ZAVO_Edge_Container locEdges(true, 20);
    ZAVO_Triangle_Container locMesh(&locEdges, true, 5);
    const bool locRead = locMesh.ReadFromMemory(someData, aSize, "fuzz.p3f");
    zavfuzz::Count("navigation mesh", locRead);
    if (!locRead)
      return;
    const std::string locPath = locFolder + "/again.p3f";
    if (!locMesh.Write(locPath.c_str()))
      return;
    ZAVO_Edge_Container locEdgesAgain(true, 20);
    ZAVO_Triangle_Container locAgain(&locEdgesAgain, true, 5);
    if (!locAgain.Read(locPath.c_str()))
      abort(); // what the writer wrote, the reader must read
  }

  void locPersistence(const uint8_t* someData, size_t aSize)
  {
    const std::string locPath = locWrite("fuzz.sav", someData, aSize);
    KF_File locFile;
    if (!locFile.Open(locPath.c_str(), KF_File::OPEN_READ))
      return;
    SYCO_PersistenceDirectoryRead* locDirectory = SYCO_PersistenceDirectoryRead::Create(locFile);
    zavfuzz::Count("persistence stream", locDirectory != nullptr);
    if (!locDirectory)
      return;
    for (int i = 0; i < locDirectory->myDatabases.Count(); ++i)
    {
      const SYCO_PersistenceDatabaseRead* locDatabase = locDirectory->myDatabases[i];
      locDirectory->FindDatabase(locDatabase->myName);
      for (int j = 0; j < locDatabase->myLumps.Count(); ++j)
      {
        const SYCO_PersistenceDatabaseReadLump* locLump = locDatabase->myLumps[j];
        locDatabase->FindLump(locLump->myInstanceKey);
        locLump->FindMemoryMember("myHealth");
        locLump->FindStringMember("myName");
        locLump->FindLocStringMember("myTitle");
        locLump->FindPointerMember("myTarget");
        locLump->FindTimeMember("myTimer");
      }
    }
    delete locDirectory;
  }

  void locBinTag(const uint8_t* someData, size_t aSize)
  {
    const std::string locPath = locWrite("fuzz.bintag", someData, aSize);
    for (int locBudget : {-1, 500})
    {
      SYCO_BinTagFile f;
      f.SetFileName(locPath.c_str());
      const bool locOpened = f.Open(0, locBudget);
      zavfuzz::Count("tagged file", locOpened);
      if (!locOpened)
        continue;
      int locSteps = 0;
      while (f.NextChunk())
        if (++locSteps > 1000000)
          abort();  // a walk that never ends
      f.RewindAndGetInt("count", 0);
      f.RewindAndGetString("title", "");
      f.RewindAndGetLocString("wide", u"");
      uint8_t locBuffer[64];
      f.Rewind();
      while (f.GetData("blob", locBuffer, sizeof(locBuffer)) > 0)
        if (++locSteps > 1000000)
          abort();
      SYCO_BinTagFile locGroup;
      f.Rewind();
      while (f.GetChunkForTag("group", locGroup))
      {
        if (++locSteps > 1000000)
          abort();
        locGroup.GetChunkInt(0);
        locGroup.GetChunkString("");
        locGroup.RewindAndGetUInt("inner", 0);
      }
      SYCO_BinTagFile locCopy;
      locCopy.AppendFile(f);
    }
  }

  void locSaveGame(const uint8_t* someData, size_t aSize)
  {
    const std::string locSaves = locFolder + "/saves";
    static bool locMade = false;
    if (!locMade)
    {
      const std::string locCommand = "mkdir -p '" + locSaves + "'";
      if (system(locCommand.c_str()) != 0)
        abort();
      locMade = true;
    }
    locWrite("saves/fuzz.ZavSaveGame", someData, aSize);
    static ZAVO_SaveGameManager locManager;
    static SYCO_Profile locProfile(&locManager);
    static SYCO_Campaign locCampaign;
    locProfile.myCurrentCampaign = &locCampaign;
    locManager.Init(locSaves.c_str());
    zavfuzz::Count("save game", locManager.GetNumSaves() > 0);
    if (locManager.GetNumSaves() == 0)
      return;
    const ZAVO_SaveGameManager::SaveGame* s = locManager.GetSave(0);
    locManager.SetCurrentCampaign(s->myCampaign);
    const KC_Str<KC_LocChar, 0> locName = s->mySaveName;
    const int locResult = locManager.StartLoadingGame(locName, locProfile);
    if (locResult == 2)
      SYCO_PersistenceManager::FinishLoad();
    locManager.RestoreCampaignProgress(locName, locProfile);
  }

  // The game's ".raw" and ".r32" height maps hold 513 x 513 samples.
  const size_t HEIGHT_MAP_SIDE = 513;

  void locHeightMap(const char* anExtension, const uint8_t* someData, size_t aSize, bool aPaddedFlag)
  {
    std::string locReader = std::string("height map .") + anExtension;
    std::string locPath;
    if (aPaddedFlag)
    {
      const bool locR32 = std::string(anExtension) == "r32";
      static unsigned long ourRead[2] = {0, 0};
      if (ourRead[locR32] * 1024 > ourTried)
        return;
      ++ourRead[locR32];
      const size_t locSampleBytes = locR32 ? 4 : 2;
      std::vector<uint8_t> locFile(HEIGHT_MAP_SIDE * HEIGHT_MAP_SIDE * locSampleBytes, 0);
      memcpy(locFile.data(), someData, aSize < locFile.size() ? aSize : locFile.size());
      locPath = locWrite(std::string("fuzz.") + anExtension, locFile.data(), locFile.size());
      locReader += ", whole";
    }
    else
      locPath = locWrite(std::string("fuzz.") + anExtension, someData, aSize);
    SYCO_Map locMap;
    const bool locLoaded = locMap.LoadHeightMap(locPath.c_str());
    zavfuzz::Count(locReader.c_str(), locLoaded);
    // Any samples of the right count make a height map: 16-bit ones are
    // heights as they are, 32-bit ones are held to the 16-bit range.
    if (aPaddedFlag && !locLoaded)
      abort();
    if (!locLoaded)
      return;
    const SYCO_Map::SizeF locWorld = locMap.GetWorldSize();
    const float locPoints[][2] = {{0.0f, 0.0f}, {locWorld.x * 0.37f, locWorld.z * 0.61f},
                                  {locWorld.x, locWorld.z}, {-50.0f, locWorld.z + 50.0f}};
    KC_Vector3f locNormal, locHit;
    for (const auto& p : locPoints)
    {
      const float locY = locMap.GetY(p[0], p[1], false, false);
      locMap.GetYAndNormal(p[0], p[1], &locNormal, true, false);
      if (!(locY >= 0.0f && locY <= 65535.0f * SYCO_Map::HEIGHT_SCALE))
        abort();  // a height outside the samples' range
    }
    locMap.IntersectHeightMap(KC_Vector3f(-10.0f, 200.0f, -10.0f),
                              KC_Vector3f(locWorld.x + 10.0f, -1.0f, locWorld.z * 0.5f), locHit);
    locMap.IntersectHeightMap(KC_Vector3f(locWorld.x * 0.5f, 150.0f, locWorld.z * 0.5f),
                              KC_Vector3f(locWorld.x * 0.5f, -150.0f, locWorld.z * 0.5f), locHit);
  }

  void locMotion(const uint8_t* someData, size_t aSize)
  {
    const std::string locPath = locWrite("fuzz.lwm", someData, aSize);
    ZAVO_SplinePath locPathObject;
    const float locDuration = locPathObject.LoadFromFile(locPath.c_str());
    zavfuzz::Count("motion file", locDuration >= 0.0f);
    if (locDuration < 0.0f)
      return;
    const float locTimes[] = { -1.0f, 0.0f, 0.3f, 1.0f, 2.5f, 1e6f };
    float locValues[ZAVO_SplinePath::MAX_CHANNELS];
    for (float locTime : locTimes)
    {
      locPathObject.Evaluate(locTime * (locDuration > 0.0f ? locDuration : 1.0f), locValues);
      locPathObject.GetPosition(locTime);
    }
  }

  void locHeightObject(const uint8_t* someData, size_t aSize)
  {
    const std::string locPath = locWrite("fuzz.lwo", someData, aSize);
    ZAVO_GetYObject* locObject =
      ZAVO_GetYObject::Create(locPath.c_str(), KC_Vector3f(10.0f, 2.0f, -5.0f), KC_Vector3f(0.7f, 0.1f, -0.2f));
    zavfuzz::Count("gety object", locObject != nullptr);
    if (!locObject)
      return;
    KC_Vector3f locMin, locMax;
    locObject->GetBoundingBox(locMin, locMax);
    const KC_Vector3f locCentre = (locMin + locMax) * 0.5f;
    const KC_Vector3f locPoints[] = { locCentre, locMin, locMax, KC_Vector3f(10.0f, 0.0f, -5.0f),
                                      KC_Vector3f(1e7f, 0.0f, -1e7f) };
    for (const KC_Vector3f& locPoint : locPoints)
    {
      float locHeight = 0.0f;
      KC_Vector3f locNormal, locHit;
      locObject->GetHeight(locPoint, locHeight);
      locObject->GetHeightAndNormal(locPoint, locHeight, locNormal);
      locObject->IntersectSegment(locPoint + KC_Vector3f(0.0f, 1000.0f, 0.0f), locPoint - KC_Vector3f(0.0f, 1000.0f, 0.0f),
                                  locHit);
    }
    delete locObject;
  }
}

// Error reports of damaged files are expected by the thousand: they are
// silenced. Files are written to a folder of our own (zav_fuzzfolder.h).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  KC_CommandLine::Create("-shhh");
  zavfuzz::AbortOnAssert();
  KC_ImageFactory::Create();
  locFolder = zavfuzz::MakeFolder("sy_readers_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  if (aSize < 1)
    return 0;
  ++ourTried;
  const uint8_t* locData = aData + 1;
  const size_t locSize = aSize - 1;
  const bool locPadded = aData[0] / 10 % 2 == 1;
  switch (aData[0] % 10)
  {
  case 0: locSlotFile(locData, locSize); break;
  case 1: locNavigationMesh(locData, locSize); break;
  case 2: locPersistence(locData, locSize); break;
  case 3: locHeightMap("raw", locData, locSize, locPadded); break;
  case 4: locHeightMap("r32", locData, locSize, locPadded); break;
  case 5: locHeightMap("tga", locData, locSize, false); break;
  case 6: locMotion(locData, locSize); break;
  case 7: locHeightObject(locData, locSize); break;
  case 8: locBinTag(locData, locSize); break;
  default: locSaveGame(locData, locSize); break;
  }
  return 0;
}
