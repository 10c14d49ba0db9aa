// The editor started headless with an open map of the test's own: editor
// metadata with two ground layers (their generated masks and surfaces), base
// detail textures and the detail and override members, and map data with the
// stored property maps, auto-prop types and grass types. Images are written
// by the test; an independent model in Python reads the same files.
#pragma once

#include "../commands/zaved_commanddriver.h"
#include "../commands/zaved_fakeworld.h"
#include "kc_image.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

// Builds a headless editor session around two compiled documents and gives tests the images and
// the outside check they need. A test calls Start first, because the root folder that the other
// helpers write below is set there. It then makes images with RandomMask or Filled, which save a
// copy to disk and hand the same pixels back to the caller. RunModel lets a Python script judge
// the files, and an empty string from it means success.
typedef std::unique_ptr<KC_Image> GroundImage;

// Each class stands ahead of the class that holds it, for example Color, Surface, Layer, Layers,
// Metadata; keep that order when adding members.
inline const char* GroundMapTypes()
{
  return R"(CLASS Color
{
	NUMBER myR 0
	NUMBER myG 0
	NUMBER myB 0
}

CLASS Surface
{
	TEXT myUseSpecularityFlag
	DECIMAL mySpecularity 0
	TEXT myUseMaterialFlag
	TEXT myMaterialID
	TEXT myCombineParticleColorWithGroundFlag
	Color myMaterialParticleColor
	TEXT myUseDetailTextureFlag
	DECIMAL myDetailTextureIntensity 1
	NUMBER myDetailTextureID -1
	TEXT myDetailTextureEnabledInLowendFlag
	TEXT myDetailTextureEnabledInHighendFlag
	TEXT myUseAutopropFlag
	DECIMAL myAutopropIntensity 1
	TEXT myAutopropName
	TEXT myUseKorGrassFlag
	TEXT myKorGrassType
}

CLASS Layer
{
	TEXT myEnabledFlag
	TEXT myEnabledInPlayAreaFlag
	FILE myGeneratedMask
	Surface mySurface
}

CLASS Layers
{
	Layer myBottom
	Layer myTop
}

CLASS BaseDetail
{
	FILE myImageFile
	TEXT myUseInSurrMeshFlag
}

CLASS BaseDetails
{
	BaseDetail myDetail0
	BaseDetail myDetail1
	BaseDetail myDetail2
	BaseDetail myDetail3
	BaseDetail myDetail4
	BaseDetail myDetail5
	BaseDetail myDetail6
	BaseDetail myDetail7
	BaseDetail myDetail8
}

CLASS Metadata
{
	Layers myLayers
	BaseDetails myBaseDetailTextures
	FILE myCachedTextureMap512
	FILE myNonOverriddenDetailMask1
	FILE myNonOverriddenDetailMask2
	FILE myNonOverriddenHighendDetailMask1
	FILE myNonOverriddenHighendDetailMask2
	FILE myNonOverriddenHighendDetailMask3
	FILE myOverrideHighendDetailMask1
	FILE myOverrideHighendDetailMask2
	FILE myOverrideHighendDetailMask3
}

CLASS AutoPropType
{
	FILE myWeightMap
}

CLASS AutoPropTypes
{
	AutoPropType myStones
	AutoPropType myBushes
}

CLASS GrassLayer
{
	NUMBER myWeightmapRes 256
	FILE myPerMapWeightmap
}

CLASS GrassLayers
{
	GrassLayer myShort
	GrassLayer myTall
}

CLASS GrassType
{
	GrassLayers myLayers
}

CLASS GrassTypes
{
	GrassType myMeadow
}

CLASS GrassData
{
	GrassTypes myTypes
}

CLASS MapData
{
	FILE myGroundSpecWeightMap
	FILE myHitEffectsSpawnFile
	FILE myHitEffectsColorTintFile
	FILE myHighendDetailMapFile1
	FILE myHighendDetailMapFile2
	FILE myHighendDetailMapFile3
	AutoPropTypes myAutoPropTypeList
	GrassData myGrassData
}
)";
}

struct GroundMapsFixture
{
  // aMetadata and aMapData are the members' block texts.
  bool Start(const std::string& aMetadata, const std::string& aMapData)
  {
    if (!myDriver.Start())
      return false;
    // The trailing slash lets Path simply append, so "masks/a.tga" becomes the root, a slash and
    // "masks/a.tga".
    myRoot = myDriver.myFixture.myDir.Path() + "/";
    std::filesystem::create_directories(myRoot + "temp/content");
    std::filesystem::create_directories(myRoot + "masks");
    // The closing brace follows the caller's text directly, so each block text must end in a
    // newline or the brace lands on its last line.
    if (!myDriver.Compile("groundmaps", GroundMapTypes(),
                          "Metadata myMetadata\n{\n" + aMetadata + "}\n\nMapData myMapData\n{\n" + aMapData + "}\n"))
      return false;
    myWorld.myMetadata = myDriver.Find("myMetadata");
    myWorld.myMapData = myDriver.Find("myMapData");
    return myWorld.myMetadata && myWorld.myMapData;
  }

  std::string Path(const std::string& aName) const { return myRoot + aName; }

  // An 8-bit image of random bytes, saved as aName.
  GroundImage RandomMask(const std::string& aName, unsigned aSize, unsigned aSeed)
  {
    // The standard fixes the sequence of mt19937 for a given seed, so a seed and size reproduce
    // the same bytes; masks that must differ need different seeds.
    std::mt19937 locRandom(aSeed);
    GroundImage locImage(KC_Image::CreateImage(8, aSize, aSize));
    for (int n = 0; n < locImage->GetDataSize(); ++n)
      locImage->GetData()[n] = (unsigned char)(locRandom() & 0xFF);
    // A failed save marks the test as failed but does not stop it, and the image is still
    // returned.
    EXPECT_TRUE(locImage->Save(Path(aName).c_str()));
    return locImage;
  }

  GroundImage Filled(const std::string& aName, int aBitDepth, unsigned aSize, unsigned char aValue)
  {
    GroundImage locImage(KC_Image::CreateImage(aBitDepth, aSize, aSize));
    locImage->Fill(aValue);
    EXPECT_TRUE(locImage->Save(Path(aName).c_str()));
    return locImage;
  }

  // Runs the Python model aScript with the arguments; its output on failure.
  std::string RunModel(const std::string& aScript, const std::string& someArguments)
  {
    const std::string locScript = Path("model.py");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before Python opens it. Each run overwrites the previous script.
    std::ofstream(locScript) << aScript;
    int locStatus = -1;
    // Only the script path is quoted here, so arguments containing spaces need quotes from the
    // caller. Error output is merged in, so a Python traceback reaches the failure text.
    const std::string locOutput =
      ZavRunCommand("/usr/bin/python3 '" + locScript + "' " + someArguments + " 2>&1", &locStatus);
    return locStatus == 0 ? std::string() : "model failed: " + locOutput;
  }

  // A file that cannot be opened reads as an empty string, just like an empty file.
  static std::string ReadFile(const std::string& aPath)
  {
    std::ifstream locIn(aPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
  }

  // Members are destroyed in reverse order, so the world holding pointers found through the driver
  // goes before the driver does.
  ZavedCommandDriver myDriver;
  ZavedFakeWorld myWorld;
  std::string myRoot;
};
