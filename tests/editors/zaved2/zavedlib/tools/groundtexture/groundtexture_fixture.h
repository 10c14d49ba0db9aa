// The editor started headless with an open map of the test's own for the
// ground texture generation: two ground layers (surfaces, masks, flags), the
// sun settings, the 64 map tiles and the environment light; the tool made as
// the facade makes it. Textures and masks are written by Python (Pillow,
// numpy), which also checks what the tool wrote.
#pragma once

#include "../../commands/zaved_commanddriver.h"
#include "../../commands/zaved_fakeworld.h"
#include "groundtexturegenerationtool.h"
#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "kc_image.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// The record types that Start compiles together with the test's records. Those records name few
// members and leave the rest to the defaults given here, so changing one, such as the texture
// scale of 16, changes what the tests see.
inline const char* GroundTextureTypes()
{
  return R"(CLASS Color
{
	NUMBER myR 0
	NUMBER myG 0
	NUMBER myB 0
}

CLASS Surface
{
	TEXT myUseTextureFlag TRUE
	FILE myTexture
	DECIMAL myTextureIntensity 1
	DECIMAL myBrightnessModifier 0
	Color myTextureColorTint
	DECIMAL myTextureXScaleFactor 16
	DECIMAL myTextureYScaleFactor 16
	TEXT myTileTextureFlag TRUE
	TEXT myDontUseSideSplattingFlag TRUE
	NUMBER mySideSplattingDir 0
	FILE myNormalMap
	TEXT myUseNormalMapFlag FALSE
}

CLASS LayerMask
{
	DECIMAL myOpacity 1
}

CLASS Layer
{
	TEXT myEnabledFlag TRUE
	TEXT myEnabledInPlayAreaFlag TRUE
	TEXT myEnabledInSurroundFlag FALSE
	LayerMask myMask
	FILE myMaskOverride
	FILE myGeneratedMask
	FILE myGeneratedSurroundMask
	TEXT myGeneratedMaskDirtyFlag FALSE
	TEXT myGeneratedSurroundMaskDirtyFlag FALSE
	Surface mySurface
}

CLASS Layers
{
	Layer myBottom
	Layer myTop
}

CLASS ZavedTileBlendmap
{
	FILE myBlendMapFile
	NUMBER myLeft 0
	NUMBER myRight 0
	NUMBER myTop 0
	NUMBER myBottom 0
}

SCRIPTCLASS TileBlendmaps
{
	ZavedTileBlendmap
}

CLASS SoftShadows
{
	TEXT myEnabledFlag FALSE
}

CLASS SunSettings
{
	NUMBER myShadowDetail 0
	DECIMAL myShadowSoftness 0.5
	DECIMAL myShadowStretch 2
	NUMBER myGroundOverrideDirCol 0
	NUMBER myGroundOverrideAmbCol 0
	NUMBER myGroundOverrideElevation 0
	Color myGroundDirectionalColor
	Color myGroundAmbientColor
	NUMBER myGroundElevation 0
	SoftShadows mySoftShadowsSettings
	DECIMAL myOverbrightFactor 1.5
	DECIMAL myOverbrightFactorCap 2
}

CLASS Metadata
{
	Layers myLayers
	FILE myGeneratedBlendedMap
	FILE myGeneratedBlendedSurroundMap
	FILE myGeneratedShadedMap
	FILE myGeneratedShadedSurroundMap
	FILE myCachedTextureMap512
	TileBlendmaps myZavedTileBlendmaps
	FILE myTerrainCutoutAlphaMask
	SunSettings mySunSettings
	FILE myGeneratedShadowMap
	FILE myGeneratedShadowSurroundMap
}

CLASS MapTile
{
	FILE myTexture0
	FILE myTexture1
	FILE myTexture2
	FILE myTexture3
	NUMBER myIsTileWithSubTilesFlag 0
	NUMBER myMaxResolution 1024
	NUMBER myIsLockedTile 0
}

SCRIPTCLASS MapTiles
{
	MapTile
}

CLASS Light
{
	NUMBER myDirection 60
	NUMBER myElevation 45
	Color myColor
}

CLASS Environment
{
	Light myDirectionalLight
	Color myLightAmbient
}

CLASS MapData
{
	MapTiles myMapTiles
	Environment myEnvironment
	FILE myGroundSpecWeightMap
	FILE myGroundSpecWeightMapDDS
	FILE myHitEffectsSpawnFile
	FILE myHitEffectsColorTintFile
	FILE myAutoPropColorMapFile
	FILE myGroundLowResTextureFile
	FILE myGroundColorMapDDS
	FILE myDetailMapFile
	FILE myDetailMapFile2
	FILE myHighendDetailMapFile1
	FILE myHighendDetailMapFile2
	FILE myHighendDetailMapFile3
}
)";
}

// The error lines logged while a test runs, for its failure messages.
class GroundTextureErrors : public KC_DebugListener
{
public:
  // Registers this object with the global logger, so it has to stay at one address until the
  // destructor takes it out again.
  GroundTextureErrors()
  {
    SetCompact(true);
    KC_Debug::AddErrorListener(this);
  }
  ~GroundTextureErrors() override { KC_Debug::RemoveErrorListener(this); }
  void Print(const char* aText) override { myText += std::string(aText) + "\n"; }
  std::string myText;
};

// Start comes first, and a test goes no further if it returns false. It starts the editor,
// compiles the records and makes the tool, in that order, since the later steps use the results of
// the earlier ones. Tests that loop over cases make a new fixture for each.
struct GroundTextureFixture
{
  // aLayers: the members of "myLayers"; aMetadata, aMapData: more members.
  bool Start(const std::string& aLayers, const std::string& aMetadata = "", const std::string& aMapData = "")
  {
    if (!myDriver.Start())
    {
      ADD_FAILURE() << "the editor did not start";
      return false;
    }
    // The trailing slash lets Path and Temp simply append a name. Until this line myRoot is empty.
    myRoot = myDriver.myFixture.myDir.Path() + "/";
    std::filesystem::create_directories(myRoot + "temp/content");
    std::filesystem::create_directories(myRoot + "src");
    std::string locTiles = "\tmyMapTiles\n\t{\n";
    for (int t = 0; t < 64; ++t)
      locTiles += "\t\tMapTile myTile" + std::to_string(t) + "\n\t\t{\n\t\t}\n";
    locTiles += "\t}\n";
    // Sets only the colours, so the light's direction of 60 and elevation of 45 come from the
    // type's defaults.
    const std::string locEnvironment =
      "\tmyEnvironment\n\t{\n\t\tmyDirectionalLight\n\t\t{\n\t\t\tmyColor\n\t\t\t{\n\t\t\t\tmyR 250\n\t\t\t\tmyG 240\n"
      "\t\t\t\tmyB 230\n\t\t\t}\n\t\t}\n\t\tmyLightAmbient\n\t\t{\n\t\t\tmyR 60\n\t\t\tmyG 70\n\t\t\tmyB 80\n\t\t}\n"
      "\t}\n";
    // aLayers goes inside the myLayers braces, aMetadata after them and aMapData at the end of
    // myMapData, so each must consist of whole members with their own line ends.
    if (!myDriver.Compile("groundtexture", GroundTextureTypes(),
                          "Metadata myMetadata\n{\n\tmyLayers\n\t{\n" + aLayers + "\t}\n" + aMetadata +
                            "}\n\nMapData myMapData\n{\n" + locTiles + locEnvironment + aMapData + "}\n"))
    {
      ADD_FAILURE() << "the map records do not compile";
      return false;
    }
    myWorld.myMetadata = myDriver.Find("myMetadata");
    myWorld.myMapData = myDriver.Find("myMapData");
    // Made as the facade makes it, from the configuration's member.
    VelmType* locConfig = ZavedConfig::GetInstance()->GetToolsAndCommands()->FindMember("myGroundTextureGenerationTool");
    // The cast below relies on this Create making a GroundTextureGenerationTool behind the Tool
    // pointer. A null result stays null and makes Start return false.
    Tool* locTool = GroundTextureGenerationTool::Create(nullptr, nullptr, locConfig, nullptr);
    myTool.reset(static_cast<GroundTextureGenerationTool*>(locTool));
    if (myTool)
      myTool->SetTypeManager(&myDriver.myTypes);
    return myWorld.myMetadata && myWorld.myMapData && myTool;
  }

  // Paths on disk; the records hold them relative to the working folder.
  std::string Path(const std::string& aName) const { return myRoot + aName; }
  std::string Temp(const std::string& aName) const { return myRoot + "temp/content/" + aName; }
  static std::string Rel(const std::string& aName) { return aName; }
  static std::string RelTemp(const std::string& aName) { return "temp/content/" + aName; }

  // A layer block: name, texture, mask, then more layer or surface lines.
  std::string Layer(const std::string& aName, const std::string& aTexture, const std::string& aMask,
                    const std::string& someSurface = "", const std::string& someLayer = "") const
  {
    // In f.Start(f.Layer(...)) the argument is built before Start sets myRoot, so Path adds
    // nothing and the record holds src/t.tga, relative to the working folder. Called after Start,
    // it would put in the full path.
    return "\t\t" + aName + "\n\t\t{\n\t\t\tmyGeneratedMask " + Path(aMask) + "\n" + someLayer +
           "\t\t\tmySurface\n\t\t\t{\n\t\t\t\tmyTexture " + Path(aTexture) + "\n" + someSurface + "\t\t\t}\n\t\t}\n";
  }

  // Follows a dotted path one member at a time and gives null as soon as a record or member is
  // missing. For myLayers.myBottom the first turn looks up myLayers and moves locStart to 9; the
  // second finds no further dot, takes the rest and stops.
  VelmType* Member(const char* aRecord, const char* aPath)
  {
    VelmType* locRecord = myDriver.Find(aRecord);
    std::string p = aPath;
    size_t locStart = 0;
    while (locRecord && locStart <= p.size())
    {
      const size_t locDot = p.find('.', locStart);
      locRecord = locRecord->FindMember(p.substr(locStart, locDot - locStart).c_str());
      if (locDot == std::string::npos)
        break;
      locStart = locDot + 1;
    }
    return locRecord;
  }
  // A missing member and one without a value both read as an empty string, so a check against an
  // empty string cannot tell them apart.
  std::string Text(const char* aRecord, const char* aPath)
  {
    VelmType* m = Member(aRecord, aPath);
    return m && m->GetValue() ? m->GetValue() : "";
  }

  // Runs the Python script with the arguments; its output on failure.
  std::string Python(const std::string& aScript, const std::string& someArguments = "")
  {
    const std::string locScript = Path("model.py");
    std::ofstream(locScript) << aScript;
    int locStatus = -1;
    // The script path is quoted, but someArguments reaches the shell as it is, so callers quote
    // their own paths. Error text is merged into the output.
    const std::string locOutput =
      ZavRunCommand("/usr/bin/python3 '" + locScript + "' " + someArguments + " 2>&1", &locStatus);
    // Success gives an empty string and drops whatever the script printed, so a script has to
    // report a mismatch through its exit status.
    return locStatus == 0 ? std::string() : "python: " + locOutput;
  }

  // Members are destroyed from the last to the first. The listener stands first so that it
  // outlives the driver, and the tool stands after the driver because it is given a pointer to the
  // driver's types.
  GroundTextureErrors myErrors;
  ZavedCommandDriver myDriver;
  ZavedFakeWorld myWorld;
  std::unique_ptr<GroundTextureGenerationTool> myTool;
  std::string myRoot;
};
