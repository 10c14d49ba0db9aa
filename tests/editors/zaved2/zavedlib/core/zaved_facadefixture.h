// A working folder with everything the editor facade reads at start-up: the
// configuration document and its companions, the renderer's directory file,
// the game data directory, template folders and a settings store of its own.
// The test runs inside the folder while the fixture lives.
#pragma once

#include "syco_missionfixture.h"
#include "syco_testsupport.h"
#include "zav_testutil.h"

#include <filesystem>
#include <fstream>
#include <string>

// Build writes a set of small text files into a temporary folder and makes that folder current, so
// the relative paths inside the documents resolve there. It must run before anything reads the
// configuration, and its order matters: the folder change comes first, then the game data and
// renderer archive, then the type files and the documents that include them. Other fixtures later
// patch these files by exact text, for instance "CLASS ZavedPaths\n{\n" or "\tmyMapBaseDir
// maps\n", so a changed tab or member order here can leave a patch without its place.
struct ZavedFacadeFixture
{
  struct Options
  {
    // When false, the document still has its myDirectoryFile entry, but the entry names a path
    // that Build does not write.
    bool myWithDirectoryFile = true;
    // When false, the member is missing from the WireData type as well as from the document.
    bool myWithWireMaterials = true;
    // When false, the myWireTypes list stays declared and present but has no entries.
    bool myWithWireTypes = true;
  };

  // The folder to return to is the one current at construction, not the one current when Build is
  // called.
  ZavedFacadeFixture() : myOldFolder(std::filesystem::current_path()) {}
  // The body runs before the members are destroyed, so the process has already left the temporary
  // folder when myDir goes.
  ~ZavedFacadeFixture() { std::filesystem::current_path(myOldFolder); }
  ZavedFacadeFixture(const ZavedFacadeFixture&) = delete;
  ZavedFacadeFixture& operator=(const ZavedFacadeFixture&) = delete;

  // A relative path lands in whatever folder is current, so Build changes folder before its first
  // call. An existing file is replaced, and binary mode keeps line ends and picture bytes exactly
  // as given.
  static void Write(const std::string& aPath, const std::string& aText)
  {
    std::filesystem::path locPath(aPath);
    // A bare file name has an empty parent path, which names no folder to create.
    if (locPath.has_parent_path())
      std::filesystem::create_directories(locPath.parent_path());
    std::ofstream locOut(aPath, std::ios::binary);
    locOut << aText;
  }

  bool Build(const Options& someOptions)
  {
    std::filesystem::current_path(myDir.Path());
    const std::string d = myDir.Path();
    SycoMissionFixture locGame;
    if (!locGame.Build(d + "/game"))
      return false;
    myDirectoryFile = someOptions.myWithDirectoryFile ? locGame.myGameData : d + "/game/none.zek";
    // The archive's source text includes this type file by its full path, so it has to exist
    // before SycoMakeZek runs.
    Write(d + "/renderer.velmtype", "CLASS RenderFiles\n{\nTEXT myLineSurface\n}\n");
    if (SycoMakeZek(d, "renderer", "INCLUDE " + d + "/renderer.velmtype\nRenderFiles myRenderFiles\n{\n}\n").empty())
      return false;

    Write("editordata/zaved/velmtype/zavedtemplates.velmtype", R"(CLASS SunData
{
	FILE myFlareTexture
	FILE myGlowTexture
	DECIMAL myFlareSize 1
}

CLASS SunFlarePreset
{
	TEXT myTemplateName
	FILE myTemplateThumbnailImage
	SunData mySunData
}

CLASS InstancePrototype
{
	TEXT myKind
}

CLASS InstancePrototypes
{
	InstancePrototype myPropInstancePrototype
	InstancePrototype myAreaInstancePrototype
}

CLASS MetaDataPrototypes
{
	SunFlarePreset mySunFlarePresetPrototype
	InstancePrototype myInstanceGroupPrototype
}

CLASS SunHolder
{
	SunData mySun
}
)");
    // The document below leaves blocks such as RendererConfig empty, so numbers like 320 and 240
    // appear only here.
    std::string locTypes = R"(CLASS CommandConfig
{
	NUMBER myShortcutKey -1
	NUMBER myShiftFlag 0
	NUMBER myCtrlFlag 0
	NUMBER myGestureId -1
	TEXT myCommandGUIName "none"
	NUMBER myOnlyInternalCommandFlag 0
}

CLASS ToolOrCommand
{
	CommandConfig myCommand
}

CLASS ToolCameraSettings
{
	DECIMAL myCameraMoveSpeed 12
	DECIMAL myCameraHeightSpeed 3
	DECIMAL myCameraRotateSpeed 2
	DECIMAL mySlowDownRate 0.25
}

CLASS CameraTool
{
	CommandConfig myCommand
	ToolCameraSettings myTool
}

CLASS HeightStepTool
{
	CommandConfig myCommand
	ToolCameraSettings myTool
	DECIMAL myHeightStepvalue 0.5
}

CLASS ToolsAndCommands
{
	CameraTool myPaintToHeightTool
	CameraTool myPaintPlusMinusTool
	CameraTool myRampTool
	CameraTool myPinchTool
	CameraTool mySmoothTool
	CameraTool myRulerTool
	CameraTool myMaskEditTool
	CameraTool myDetailTextureEditTool
	CameraTool myTerrainGenerationTool
	CameraTool myGameplayTool
	CameraTool myGroundTextureGenerationTool
	CameraTool myEnvironmentTool
	CameraTool myRoadTool
	HeightStepTool myPlaceInstanceTool
	HeightStepTool myEditInstanceTool
	CameraTool myCopyInstanceTool
	CameraTool myPickInstanceTool
	CameraTool myGrepInstanceTool
	ToolOrCommand myUndoCommand
	ToolOrCommand myTerrainTextureShadeCommand
	ToolOrCommand myTerrainGouraudShadeCommand
	ToolOrCommand myTestTool
}

SCRIPTCLASS TextList
{
	TEXT
}

CLASS ZavedPaths
{
	TEXT myDirectoryFile
	TEXT myMountedTextureArchiveDir
	TEXT myMilesPath
	TEXT myRendererFile
	TEXT myTempContentCreationDir
	TEXT myMapBaseDir
	TEXT myServerPythonFileTemplate
	TEXT myClientPythonFileTemplate
	TEXT mySpeedTreeSetsVelm
	TEXT myKorGrassDefinitionVelm
	TEXT myPrototypeVelm
	TEXT myInstanceBrushesVelm
	TEXT myMoodSetupFile
	TEXT myMaterialsListVelmtype
	TextList myTemplateDirs
}

CLASS RendererConfig
{
	NUMBER myWidth 320
	NUMBER myHeight 240
	DECIMAL myMinCameraHeight 5
	DECIMAL myMaxCameraHeight 900
}

CLASS DefaultOptions
{
	TEXT myUnusedOption "0"
}

CLASS BrushData
{
	TextList myBrushes
	NUMBER myDefaultBrushIndex 0
	DECIMAL myDefaultTargetHeight 20
	DECIMAL myDefaultStepValue 10
	NUMBER myDefaultPressure 40
}

CLASS WireType
{
	TEXT myLabel
}

SCRIPTCLASS WireTypeList
{
	WireType
}

CLASS WireMaterial
{
	TEXT myTexture
}

SCRIPTCLASS WireMaterialList
{
	WireMaterial
}
)";
    // WireData comes last because it uses the list types declared above it. The same option
    // decides here and in the document, which keeps the document from setting a member its type
    // lacks.
    locTypes += std::string("CLASS WireData\n{\n\tWireTypeList myWireTypes\n\tNUMBER myDefaultWireTypeIndex 0\n") +
                (someOptions.myWithWireMaterials ? "\tWireMaterialList myWireMaterials\n" : "") + "}\n";
    Write("editordata/zaved/velmtype/zaved.velmtype", locTypes);

    std::string locDirs;
    // Gives eight entries, from "t0 templates/type0" to "t7 templates/type7".
    for (int i = 0; i < 8; ++i)
      locDirs += "\t\tTEXT t" + std::to_string(i) + " templates/type" + std::to_string(i) + "\n";
    std::string locWires = "\tmyWireTypes\n\t{\n";
    if (someOptions.myWithWireTypes)
      locWires += "\t\tWireType thin\n\t\t{\n\t\t\tmyLabel thin\n\t\t}\n";
    locWires += "\t}\n";
    if (someOptions.myWithWireMaterials)
      locWires += "\tmyWireMaterials\n\t{\n\t\tWireMaterial copper\n\t\t{\n\t\t\tmyTexture copper.tga\n\t\t}\n\t}\n";
    // The directory file and the renderer file are named by full path, the rest relative to the
    // working folder. Both shade commands carry the same shortcut, key 84 with the Ctrl flag,
    // while the test tool has key 71 and no flag.
    Write("editordata/zaved/zaved.velm",
          "INCLUDE editordata/zaved/velmtype/zaved.velmtype\n\n"
          "ZavedPaths myZavedPaths\n{\n"
          "\tmyDirectoryFile " + myDirectoryFile + "\n"
          "\tmyMountedTextureArchiveDir textures\n"
          "\tmyMilesPath miles\n"
          "\tmyRendererFile " + d + "/renderer.zek\n"
          "\tmyTempContentCreationDir temp/content\n"
          "\tmyMapBaseDir maps\n"
          "\tmyServerPythonFileTemplate server.py\n"
          "\tmyClientPythonFileTemplate client.py\n"
          "\tmySpeedTreeSetsVelm editordata/zaved/speedtrees.velm\n"
          "\tmyKorGrassDefinitionVelm editordata/zaved/korgrass.velm\n"
          "\tmyPrototypeVelm editordata/zaved/prototypes.velm\n"
          "\tmyInstanceBrushesVelm editordata/zaved/brushes.velm\n"
          "\tmyMoodSetupFile editordata/zaved/moods.velm\n"
          "\tmyMaterialsListVelmtype editordata/zaved/velmtype/materials.velmtype\n"
          "\tmyTemplateDirs\n\t{\n" + locDirs + "\t}\n}\n\n"
          "RendererConfig myRendererConfig\n{\n}\n\n"
          "DefaultOptions myDefaultOptions\n{\n}\n\n"
          "ToolsAndCommands myToolsAndCommands\n{\n"
          "\tmyTerrainTextureShadeCommand\n\t{\n\t\tmyCommand\n\t\t{\n\t\t\tmyShortcutKey 84\n\t\t\tmyCtrlFlag 1\n\t\t}\n\t}\n"
          "\tmyTerrainGouraudShadeCommand\n\t{\n\t\tmyCommand\n\t\t{\n\t\t\tmyShortcutKey 84\n\t\t\tmyCtrlFlag 1\n\t\t}\n\t}\n"
          "\tmyTestTool\n\t{\n\t\tmyCommand\n\t\t{\n\t\t\tmyShortcutKey 71\n\t\t}\n\t}\n"
          "}\n\n"
          "BrushData myZavedBrushData\n{\n\tmyBrushes\n\t{\n\t\tTEXT square editordata/zaved/brushes/square.tga\n"
          "\t}\n}\n\n"
          "WireData myZavedWireData\n{\n" + locWires + "}\n\n"
          "TextList myAllowedModelFolders\n{\n\tTEXT props models/props\n}\n\n"
          "TextList myDummyModelFolders\n{\n}\n");
    // The four companions below need this include because it declares TextList; each holds one
    // empty list.
    const std::string locInclude = "INCLUDE editordata/zaved/velmtype/zaved.velmtype\n\n";
    Write("editordata/zaved/speedtrees.velm", locInclude + "TextList mySpeedTreeSets\n{\n}\n");
    Write("editordata/zaved/korgrass.velm", locInclude + "TextList myGrassData\n{\n}\n");
    Write("editordata/zaved/brushes.velm", locInclude + "TextList myInstanceBrushes\n{\n}\n");
    Write("editordata/zaved/moods.velm", locInclude + "TextList myMoodSetups\n{\n}\n");
    Write("editordata/zaved/velmtype/materials.velmtype", "TYPE MaterialID\n{\ngrass\nrock\n}\n");
    // This document includes the template types instead, where the prototype classes are declared.
    // Only the prop prototype gets a value.
    Write("editordata/zaved/prototypes.velm",
          "INCLUDE editordata/zaved/velmtype/zavedtemplates.velmtype\n\n"
          "MetaDataPrototypes myMetaDataPrototypes\n{\n}\n\n"
          "InstancePrototypes myInstancePrototypes\n{\n\tmyPropInstancePrototype\n\t{\n\t\tmyKind prop\n\t}\n}\n");
    // The terrain brush: a 5 x 5 grey picture, fully on.
    std::string locBrush(18, '\0');
    // These are fields of the 18-byte TGA header: type 3 is uncompressed greyscale, then come
    // width, height and bits per pixel. Width and height are little-endian pairs, so setting the
    // low byte to 5 is enough.
    locBrush[2] = 3;
    locBrush[12] = 5;
    locBrush[14] = 5;
    locBrush[16] = 8;
    // At 8 bits per pixel the picture needs 5 * 5 = 25 bytes, which makes a file of 43 with the
    // header. The path must match the "square" entry in myZavedBrushData.
    Write("editordata/zaved/brushes/square.tga", locBrush + std::string(25, '\xff'));
    // The document names this folder as myMountedTextureArchiveDir, and since no file is written
    // into it, Write never creates it.
    std::filesystem::create_directories("textures");
    return true;
  }

  ZavTempDir myDir;
  std::filesystem::path myOldFolder;
  // Set by Build once the game data is built, and empty before that; it is the same path the
  // document names.
  std::string myDirectoryFile;
};
