// The editor started headless on the facade's fixture folder, extended with
// what a map needs: the map, metadata and grass types, the map prototypes,
// the default height map and water mesh, the script templates and the type
// databases. A test instance container keeps instances as Velm data in the
// map's "myInstanceData.myMiscInstances", so drop zones and groups can be
// watched without the object tools.
#pragma once

#include "../core/zaved_facadefixture.h"
#include "kc_imagefactory.h"
#include "velmtozek.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"
#include "zav_testutil.h"
#include "../data/zaveddatabase_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The test container's objects: an instance is its Velm data, a collection
// the instances placed together. The world holds them only as the opaque
// Instance and InstanceCollection pointers of its host interface; the real
// classes of those names live in the editor library, so the test's own carry
// names of their own and are converted at the interface.
class TestInstance
{
public:
  // The instance's Velm data, which belongs either to this object or to a data tree outside it, as
  // myOwnsData tells.
  VelmType* myData = nullptr;
  // True only while the destructor must free myData. AddDataInstance clears it when the map's list
  // takes the data over, and DeleteInstanceCollection sets it when the data is taken out of that
  // list again.
  bool myOwnsData = false;
  ~TestInstance()
  {
    if (myOwnsData)
      delete myData;
  }
};

// The instances are borrowed: deleting a collection leaves them to the host. AddInstance and
// GroupInstance push one position with each instance, but Load pushes none, so myPositions cannot
// be indexed by instance for a loaded collection.
class TestInstanceCollection
{
public:
  std::string myName;
  // KIND_DROP_ZONE or KIND_PROP after Load. CreateInstanceCollection sets it only for drop zone
  // data and otherwise leaves the 0.
  int myKind = 0;
  int myDivision = 0;
  std::vector<TestInstance*> myInstances;
  std::vector<KC_Vector3f> myPositions;
  KC_Vector3f myMidPosition = KC_Vector3f(0, 0, 0);
  float myHeading = 0.0f;
};

// These four casts only relabel the pointer. They hold as long as each opaque pointer given to the
// host came from HostOf; an object of the editor's own Instance class would be read as if it had
// TestInstance's layout.
inline TestInstance* TestOf(Instance* anInstance) { return reinterpret_cast<TestInstance*>(anInstance); }
inline TestInstanceCollection* TestOf(InstanceCollection* aCollection)
{
  return reinterpret_cast<TestInstanceCollection*>(aCollection);
}
inline Instance* HostOf(TestInstance* anInstance) { return reinterpret_cast<Instance*>(anInstance); }
inline InstanceCollection* HostOf(TestInstanceCollection* aCollection)
{
  return reinterpret_cast<InstanceCollection*>(aCollection);
}

// Keeps three things apart: instance objects and collection objects, both owned here, and the Velm
// data, which mostly belongs to the map's list that myMisc points at. Placing an instance goes
// through CreateInstance, AddDataInstance for the data, and AddInstance or GroupInstance for the
// collection.
class TestInstanceHost : public ZavedInstanceHost
{
public:
  // Collections and instances are freed separately because neither deletes the other. Data that
  // sits in the map's list has myOwnsData false and is left alone; detached or never added clones
  // go with their instance.
  ~TestInstanceHost() override
  {
    for (TestInstanceCollection* c : myCollections)
      delete c;
    for (TestInstance* i : myInstances)
      delete i;
  }
  // Wraps each entry of myMiscInstances in an instance and gives it a collection of its own, so
  // grouping is not restored from the data. The other instance lists of the map are not looked at.
  bool Load(ZavedWorld*, VelmType* anInstanceData, VelmType*, VelmType*) override
  {
    // The pointer is kept after Load, since adding and deleting work on the same list. With no
    // instance data, or no such member, it is null and the loop below does not run.
    myMisc = anInstanceData ? anInstanceData->FindMember("myMiscInstances") : nullptr;
    for (int i = 0; myMisc && i < myMisc->GetNumMembers(); ++i)
    {
      VelmType* locData = myMisc->GetMember(i);
      TestInstance* locInstance = new TestInstance;
      // The data stays in the map's list, so myOwnsData keeps its default of false.
      locInstance->myData = locData;
      myInstances.push_back(locInstance);
      TestInstanceCollection* locCollection = new TestInstanceCollection;
      locCollection->myName = locData->GetName();
      // Two kinds are told apart by type name alone; an entry that is not a ZavedDropZoneInstance
      // counts as a prop.
      locCollection->myKind = strcmp(locData->GetTypeName(), "ZavedDropZoneInstance") == 0 ? KIND_DROP_ZONE : KIND_PROP;
      locCollection->myInstances.push_back(locInstance);
      myCollections.push_back(locCollection);
    }
    // The lists are filled even when a test has set myLoadResult to false, so a failing load still
    // leaves objects for the destructor to free.
    return myLoadResult;
  }
  // Wraps aData itself without copying it. With aCloneFlag set the instance takes ownership of the
  // data; without it the data remains somebody else's and AddDataInstance will not add it to the
  // list.
  Instance* CreateInstance(ZavedWorld*, VelmType* aData, bool aCloneFlag, int, bool& aMoveToCommonOut,
                           int) override
  {
    // Set before the refusal check, so the caller's variable has a value even when null is
    // returned.
    aMoveToCommonOut = false;
    // A refused call takes no ownership of aData and is not counted in myCreated.
    if (myRefuse)
      return nullptr;
    TestInstance* locInstance = new TestInstance;
    locInstance->myData = aData;
    locInstance->myOwnsData = aCloneFlag;
    myInstances.push_back(locInstance);
    ++myCreated;
    return HostOf(locInstance);
  }
  VelmType* GetVelmInstance(Instance* anInstance) override { return anInstance ? TestOf(anInstance)->myData : nullptr; }
  // Moves owned data into the map's list, whatever the division. The result is true even when
  // nothing was added, so a test should look at myMisc to see what the list holds.
  bool AddDataInstance(Instance* aHostInstance, int aDivision) override
  {
    TestInstance* anInstance = TestOf(aHostInstance);
    // The ownership test comes before AddMember: data that is already in the list has the flag
    // cleared, so a second call does not add it twice. The flag is cleared only when AddMember
    // succeeds; otherwise the instance still has to free the data.
    if (myMisc && anInstance->myOwnsData && myMisc->AddMember(anInstance->myData))
      anInstance->myOwnsData = false;
    return true;
  }
  // Drops the wrapper but keeps its data alive for whoever holds it. Collections are not searched,
  // so the instance must not be in one when it is discarded.
  void DiscardInstance(Instance* aHostInstance) override
  {
    TestInstance* locInstance = TestOf(aHostInstance);
    myInstances.erase(std::remove(myInstances.begin(), myInstances.end(), locInstance), myInstances.end());
    // Must come before the delete, because the destructor would otherwise free a clone's data as
    // well.
    locInstance->myOwnsData = false;
    delete locInstance;
  }
  void RefreshDerivedData() override { ++myRefreshes; }
  // Makes an empty collection; aData is used only to find the kind and is not stored. The host
  // keeps ownership of the returned object until DeleteInstanceCollection or its own destructor.
  InstanceCollection* CreateInstanceCollection(const char* aName, bool, int aDivision, VelmType* aData) override
  {
    TestInstanceCollection* locCollection = new TestInstanceCollection;
    // A std::string must not be built from a null pointer, so a missing name becomes an empty one.
    locCollection->myName = aName ? aName : "";
    if (aData && strcmp(aData->GetTypeName(), "ZavedDropZoneInstance") == 0)
      locCollection->myKind = KIND_DROP_ZONE;
    locCollection->myDivision = aDivision;
    myCollections.push_back(locCollection);
    return HostOf(locCollection);
  }
  bool AddInstance(InstanceCollection* aCollection, Instance* anInstance) override
  {
    TestOf(aCollection)->myInstances.push_back(TestOf(anInstance));
    // No position is passed here, so a zero one is pushed to keep both vectors the same length.
    TestOf(aCollection)->myPositions.push_back(KC_Vector3f(0, 0, 0));
    return true;
  }
  // Like AddInstance, but records the given position. The second vector is ignored.
  bool GroupInstance(InstanceCollection* aCollection, Instance* anInstance, const KC_Vector3f& aPosition,
                     const KC_Vector3f&) override
  {
    TestOf(aCollection)->myInstances.push_back(TestOf(anInstance));
    TestOf(aCollection)->myPositions.push_back(aPosition);
    return true;
  }
  void SetMidPosition(InstanceCollection* aCollection, const KC_Vector3f& aPosition) override
  {
    TestOf(aCollection)->myMidPosition = aPosition;
  }
  void SetHeading(InstanceCollection* aCollection, float aHeading) override { TestOf(aCollection)->myHeading = aHeading; }
  // Appends to anOut without emptying it first. DIVISION_ALL matches collections of all divisions;
  // with another value the division must be equal.
  void GetInstancesOfType(int aKind, int aDivision, KC_GrowingArray<InstanceCollection*>& anOut) override
  {
    for (TestInstanceCollection* c : myCollections)
      if (c->myKind == aKind && (aDivision == DIVISION_ALL || c->myDivision == aDivision))
        anOut.Add(HostOf(c));
  }
  // Deletes the collection but not its instances, which stay in myInstances until the host is
  // destroyed or they are discarded. A pointer that is not in myCollections gives false and
  // changes nothing.
  bool DeleteInstanceCollection(InstanceCollection* aHostCollection) override
  {
    TestInstanceCollection* aCollection = TestOf(aHostCollection);
    for (size_t i = 0; i < myCollections.size(); ++i)
    {
      if (myCollections[i] != aCollection)
        continue;
      // Data found in the map's list is detached and handed back to its instance, which then frees
      // it in its destructor. HasMember is asked first because an instance's data may never have
      // been added, and the flag changes only when the detach succeeds.
      for (TestInstance* locInstance : aCollection->myInstances)
        if (myMisc && myMisc->HasMember(locInstance->myData) && myMisc->DetachMember(locInstance->myData))
          locInstance->myOwnsData = true;
      // The erase makes the loop index stale, which does no harm because the function returns
      // before the next round.
      myCollections.erase(myCollections.begin() + (long)i);
      delete aCollection;
      ++myDeleted;
      return true;
    }
    return false;
  }
  // Writes nothing; a test picks the answer through mySaveResult.
  bool Save() override { return mySaveResult; }

  // Borrowed from the instance data given to Load, and null until then. While it is null,
  // AddDataInstance adds nothing and DeleteInstanceCollection detaches nothing.
  VelmType* myMisc = nullptr;
  std::vector<TestInstance*> myInstances;
  std::vector<TestInstanceCollection*> myCollections;
  // Running totals for tests to compare. Discarding an instance does not lower myCreated, and
  // objects made by Load are not counted.
  int myCreated = 0;
  int myDeleted = 0;
  int myRefreshes = 0;
  // These three switches let a test make Load, Save or CreateInstance fail. Load and Save read
  // theirs at each call, so they can be changed between steps.
  bool myLoadResult = true;
  bool mySaveResult = true;
  bool myRefuse = false;
};

// BuildWorld writes the files and StartEditor reads them, so they go in that order, followed by
// NewWorld or LoadWorld and at the end StopEditor. Files changed by WriteTreeSetFiles or Patch
// must be in place before the code that reads them runs.
struct ZavedWorldFixture : ZavedFacadeFixture
{
  // The database's tree sets in the compiled form the tree manager reads,
  // with the trees they name, their composite map and the forests' surfaces
  // and document types, so that a map of a set opens with its forests.
  // The surfaces in the form the Direct3D 10 back end reads when asked.
  static bool WriteTreeSetFiles(bool aVersion2SurfacesFlag = false)
  {
    for (const char* locTree : {"trees/pine.spt", "trees/oak.spt", "trees/other.spt"})
      Write(locTree, "ztree 1\nheight 12.5\nheight_variance 0\nbranch_levels 0\nfronds 0\nleaves 0\nleaf_lods 1\n");
    WriteTreeDocumentTypes();
    // The length 18 is passed because the literal holds zero bytes; without it the string would
    // end at the first one and be empty.
    std::string locTga("\0\0\2\0\0\0\0\0\0\0\0\0\x08\0\x08\0\x20\x08", 18);
    // Adds 8 * 8 * 4 = 256 equal bytes, which makes a file of 274 bytes. Both textures that the
    // surfaces name get the same contents.
    locTga += std::string(8 * 8 * 4, char(0x40));
    Write("bark.tga", locTga);
    Write("surfaces/dummy_normalmap_flat.tga", locTga);
    // The counts stand before the entries they number, such as NUM_DEFAULT_TEXTURES 2 before two
    // TEXTURE lines, so an added entry needs its count raised too.
    const char* const locSurface =
      "VERSION 1\r\nNUM_DEFAULT_TEXTURES 2\r\nTEXTURE bark\r\nTEXTURE surfaces/dummy_normalmap_flat\r\n"
      "NUM_CONFIGS 1\r\nCONFIG a\r\nCONFIG_FLAGS\r\nNUM_PASSES 1\r\nFRAMEBUFFERBLENDING OFF\r\nALPHATEST OFF\r\n"
      "ZWRITE ON\r\nFOGCOLOR DEFAULT\r\nNUM_REMAP_ENTRIES 1\r\n0\r\nNUM_INSTRUCTIONS 1\r\n"
      "MOV_CLAMP TEMP0.RGBA TEXTURE0.RGBA\r\n";
    const char* const locSurface2 =
      "VERSION 2\nDEFAULTTEXTURES\n{\nTEXTURE bark\nTEXTURE surfaces/dummy_normalmap_flat\n}\n"
      "CONFIG STANDARD\n{\nNORMALPASS\n{\nBLEND = OFF\nCODE\n{\nHLSL(ps_2_0, main)\n"
      "float4 main(float2 aUv : TEXCOORD0) : COLOR0\n{\n\treturn float4(1, 1, 1, 1);\n}\n}\n}\n}\n";
    for (const char* locPath : {"surfaces/game/speedtree.sur", "surfaces/game/speedtree_editors.sur"})
      Write(locPath, aVersion2SurfacesFlag ? locSurface2 : locSurface);
    // The order matters: the type gains myCompositeMap before the two sets use it, and the
    // conversion comes last so that the compiled file holds the patched text. The chain stops at
    // the first step that fails, and the earlier changes stay on disk.
    return Patch("xed/lists.velmtype", "CLASS ForestSet\n{\n", "CLASS ForestSet\n{\n\tFILE myCompositeMap\n") &&
           Patch("database/speedtrees.velm", "\tForestSet base\n\t{\n",
                 "\tForestSet base\n\t{\n\t\tmyCompositeMap bark.tga\n") &&
           Patch("database/speedtrees.velm", "\tForestSet autumn\n\t{\n",
                 "\tForestSet autumn\n\t{\n\t\tmyCompositeMap bark.tga\n") &&
           VelmToZek::GetInstance().Priv_ConvertVelmToZek("database/speedtrees.velm", "database/speedtrees.zek");
  }

  // The tree layer's document types: every save writes the map's forest
  // document, an empty one when the map has no forest.
  static void WriteTreeDocumentTypes()
  {
    // ZAV_TEST_SOURCE_DIR must be set, since getenv returns null otherwise and a std::string
    // cannot be built from that. The type files are copied from the source tree next to the test
    // folder.
    const std::string locRoot = std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/../zav/sy_3d/data/velm/";
    for (const char* locName : {"speedtree.velmtype", "speedtree_billboards.velmtype"})
      Write(std::string("velm/") + locName, ZavReadFile(locRoot + locName));
  }

  // Replaces the first occurrence of aFrom in a fixture file.
  static bool Patch(const std::string& aPath, const std::string& aFrom, const std::string& aTo)
  {
    std::string locText = ZavReadFile(aPath);
    const size_t locAt = locText.find(aFrom);
    // A text that is not found leaves the file as it was, and the false result tells the caller
    // that the fixture no longer has the expected line.
    if (locAt == std::string::npos)
      return false;
    // The callers insert lines by repeating aFrom at the start of aTo. As aFrom is then still in
    // the file, running the same patch twice would insert the lines twice.
    locText.replace(locAt, aFrom.size(), aTo);
    Write(aPath, locText);
    return true;
  }

  // Returns the map's type file as one text, with two generated member lists spliced in: the
  // starting drop zones of a team and the file members of ZavedMap.
  static std::string MapTypes()
  {
    std::string locRefs;
    // Gives myStartingDropZonePlayer1 to myStartingDropZonePlayer16. Each is a complete line with
    // its tab and line end, because the text it is spliced into goes straight on with the closing
    // brace.
    for (int p = 1; p <= 16; ++p)
      locRefs += "\tZavedDropZoneInstance* myStartingDropZonePlayer" + std::to_string(p) + "\n";
    std::string locFiles;
    for (const char* locName :
         {"myHeightMapFile", "myHighendWreckTextureFile", "mySinglePlayerDataFile", "myCinematicsDataFile",
          "myZavedMetaData", "mySpeedTreeForest", "myAutoPropFile", "myAutoPropColorMapFile", "myPythonServerScript",
          "myPythonClientScript", "myPythonServerAutogenScript", "myPythonClientAutogenScript", "myPathFile",
          "myPathFile1", "myPathFile2", "myPathFile3", "myPathFile4", "myPathBlockFile1", "myPathBlockFile2",
          "myPathBlockFile3", "myPathBlockFile4", "myLodsDataFile", "myBloomConfigFile", "myOverViewMapFile",
          "myOverViewMapExtendedFile", "myDetailTextureFile", "myForestMapFile", "myGroundSpecWeightMap",
          "myGroundSpecWeightMapDDS", "myHitEffectsColorTintFile", "myCoverFile", "myNodesWreckFile",
          "mySlotRepFile", "myScriptModelFile", "myTerrainAnalysisFile", "myStrengthHintsFile",
          "myHeightmapLodsFile", "myInvisibleHeightmapFile", "myRigidGroundFile", "myHitEffectsSpawnFile"})
      locFiles += std::string("\tFILE ") + locName + "\n";
    // Every type stands before the types that use it; keep that order when adding one.
    // MiscInstances accepts both drop zones and props, which is why the test host can keep both in
    // one list, while PropInstances accepts props only.
    return R"(TYPE Flag
{
TRUE
FALSE
}

CLASS Coord
{
	DECIMAL x 0
	DECIMAL y 0
	DECIMAL z 0
}

CLASS Color
{
	NUMBER myR 85
	NUMBER myG 85
	NUMBER myB 85
}

CLASS Wind
{
	DECIMAL myX 0
	DECIMAL myZ 0
}

CLASS Vec
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}

CLASS ZavedDropZoneInstance
{
	TEXT myTeam
	Vec myPosition
	DECIMAL myRadius 10
	NUMBER myLockedFlag 0
}

CLASS ZavedPropInstance
{
	TEXT myType
	Vec myPosition
	NUMBER myLockedFlag 0
}

SCRIPTCLASS PropInstances
{
	ZavedPropInstance
}

SCRIPTCLASS MiscInstances
{
	ZavedDropZoneInstance
	ZavedPropInstance
}

CLASS InstanceData
{
	PropInstances myPropInstances
	PropInstances myAgentInstances
	PropInstances mySpeedTreeInstances
	PropInstances myAreaInstances
	MiscInstances myMiscInstances
}

CLASS StartingDropZonesForTeam
{
)" + locRefs + R"(}

SCRIPTCLASS DropZoneTeams
{
	StartingDropZonesForTeam
}

CLASS MissionStatsData
{
	TEXT myName
	TEXT myDescription
	TEXT myMapListName
	TEXT myGameMode "Domination"
	TEXT myDeploymentZoneOrientation "Horizontal"
	DECIMAL myDeploymentZoneStartingSizeTeam1 20
	DECIMAL myDeploymentZoneStartingSizeTeam2 25
	Wind myWindDirection
	FILE myStartingDeploymentAreaMaskTeam1
	FILE myStartingDeploymentAreaMaskTeam2
	DropZoneTeams myStartingDropZonesPerTeam
}

CLASS CablePoint
{
	TEXT myPropName
	TEXT myBone
}

SCRIPTCLASS CablePoints
{
	CablePoint
}

CLASS CableDef
{
	NUMBER myMaterial 0
	CablePoints myPoints
}

SCRIPTCLASS Cables
{
	CableDef
}

CLASS WireType
{
	TEXT myLabel
}

SCRIPTCLASS WireTypes
{
	WireType
}

CLASS CableData
{
	Cables myCables
	WireTypes myMaterials
}

CLASS Tile
{
	FILE myTexture0
	FILE myTexture1
	FILE myTexture2
	FILE myTexture3
	NUMBER myIsTileWithSubTilesFlag 0
	NUMBER myIsLockedTile 0
}

SCRIPTCLASS Tiles
{
	Tile
}

CLASS AutoPropType
{
	FILE myWeightMap
	Color myColorTint
	TEXT myUseGroundColorFlag
	TEXT myTypeName
}

SCRIPTCLASS AutoPropTypes
{
	AutoPropType
}

CLASS GrassLayer
{
	FILE myPerMapWeightmap
	FILE myPerMapGroundColormap
	FILE myPerMapGroundSpecWeightMap
}

SCRIPTCLASS GrassLayers
{
	GrassLayer
}

CLASS GrassType
{
	GrassLayers myLayers
	NUMBER myColorTintR 0
	NUMBER myColorTintG 0
	NUMBER myColorTintB 0
}

SCRIPTCLASS GrassTypes
{
	GrassType
}

CLASS GrassData
{
	GrassTypes myTypes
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
	FILE myCloudMap
}

CLASS WaterData
{
	FILE myWaterSurface_NormalMask
	FILE myWaterSurface_WaveFoamScrollingMask
	FILE myWaterSurface_FoamMask
	FILE myWaterSurface_NormalAndHeight
	FILE myWaterMeshFile
}

CLASS ZavedMap
{
)" + locFiles + R"(	TEXT mySpeedTreeSet
	TEXT myAutoPropSetName
	MissionStatsData myMissionStats
	WaterData myWaterData
	Environment myEnvironment
	InstanceData myInstanceData
	CableData myCableData
	Tiles myMapTiles
	AutoPropTypes myAutoPropTypeList
	GrassData myGrassData
	Coord myPlayfieldMinCoord
	Coord myPlayfieldMaxCoord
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

CLASS LodsData
{
	NUMBER myLevels 3
}

CLASS GrassSettings
{
	Color myColorTint
}

SCRIPTCLASS GrassSettingsList
{
	GrassSettings
}

CLASS Surface
{
	TEXT myAutopropName
	TEXT myKorGrassType
	TEXT myUseKorGrassFlag
	TEXT myMaterialID
}

CLASS Layer
{
	TEXT myName
	Surface mySurface
	FILE myMaskOverride
	Flag myGeneratedMaskDirtyFlag FALSE
	Flag myGeneratedSurroundMaskDirtyFlag FALSE
}

SCRIPTCLASS Layers
{
	Layer
}

SCRIPTCLASS NameBases
{
	NUMBER
}

CLASS ZavedMetaData
{
	TEXT myName
	TEXT myMapDir
	TEXT myMetaDataDir
	NUMBER myGlobalDropZonePattern 0
	NUMBER myTeam1DropZonePattern 0
	NUMBER myTeam2DropZonePattern 0
	Layers myLayers
	GrassSettingsList myKorGrassTypes
	FILE myTerrainCutoutAlphaMask
}
)";
  }

  // aPlayfield: the prototype's playable area; aLayers: metadata layers.
  // The metadata prototype's layers: a grass layer with an autoprop and a
  // kor grass type, a rock layer with an unknown material, and a layer whose
  // name climbs out of folders, with a mask in the temporary folder.
  static std::string DefaultLayers()
  {
    // The text is indented to fit inside myZavedMetaDataPrototype. Besides the layers named above
    // there is a meadow, which shares the grass type tall with the grass layer but has no
    // autoprop, so one grass type is used by two layers.
    return "\t\tmyLayers\n\t\t{\n"
           "\t\t\tLayer grass\n\t\t\t{\n\t\t\t\tmyName grass\n\t\t\t\tmySurface\n\t\t\t\t{\n"
           "\t\t\t\t\tmyAutopropName bush\n\t\t\t\t\tmyKorGrassType tall\n"
           "\t\t\t\t\tmyUseKorGrassFlag TRUE\n\t\t\t\t\tmyMaterialID grass\n\t\t\t\t}\n\t\t\t}\n"
           "\t\t\tLayer meadow\n\t\t\t{\n\t\t\t\tmyName meadow\n\t\t\t\tmySurface\n\t\t\t\t{\n"
           "\t\t\t\t\tmyKorGrassType tall\n\t\t\t\t\tmyUseKorGrassFlag TRUE\n"
           "\t\t\t\t\tmyMaterialID rock\n\t\t\t\t}\n\t\t\t}\n"
           "\t\t\tLayer rock\n\t\t\t{\n\t\t\t\tmyName rock\n\t\t\t\tmySurface\n\t\t\t\t{\n"
           "\t\t\t\t\tmyMaterialID lava\n\t\t\t\t}\n\t\t\t}\n"
           "\t\t\tLayer climber\n\t\t\t{\n\t\t\t\tmyName \"../../up here\"\n"
           "\t\t\t\tmyMaskOverride temp/content/mask.tga\n\t\t\t}\n"
           "\t\t}\n";
  }

  // aPrototypeExtras is added at the end of the ZavedMap prototype. aMetaExtras replaces the
  // default layers instead of adding to them, so an empty string gives a metadata prototype
  // without layers. False means that the base fixture or a patch failed, and the folder may then
  // be half extended.
  bool BuildWorld(const std::string& aPrototypeExtras = "", const std::string& aMetaExtras = DefaultLayers())
  {
    if (!Build(Options()))
      return false;
    WriteTreeDocumentTypes();
    const std::string locTypes = MapTypes();
    Write("editordata/zavmap.velmtype", locTypes);
    // The metadata's type file is the map's, so that one include serves both.
    Write("editordata/zaved/velmtype/zavedmetadata.velmtype", "INCLUDE editordata/zavmap.velmtype\n");
    // Declares the three path members that the patch of zaved.velm further down fills in.
    if (!Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
               "CLASS ZavedPaths\n{\n\tTEXT myCinematicsMapsDir\n\tTEXT myDefaultHeightMap\n\tTEXT myMetadataTypeFile\n"))
      return false;
    // Reads the file back after the patch above and writes it whole with the new classes at its
    // end, so the patch is kept. Swapping the two steps would also work, but reading the text
    // before the patch and writing it after would lose the patch.
    Write("editordata/zaved/velmtype/zaved.velmtype",
          ZavReadFile("editordata/zaved/velmtype/zaved.velmtype") +
            "\nCLASS MapEditorConfig\n{\n\tNUMBER myUndoSteps 15\n}\n\n"
            "CLASS LabelColor\n{\n\tNUMBER myR 255\n\tNUMBER myG 255\n\tNUMBER myB 255\n}\n\n"
            "CLASS InstanceContainerConfig\n{\n\tNUMBER myDivisions 3\n\tTEXT myTextLabelFont\n"
            "\tNUMBER myTextLabelFontSize 12\n\tLabelColor myTextLabelColor\n}\n");
    // Adds an object for each of the two configuration classes; NewWorld and LoadWorld fetch these
    // sections from ZavedConfig. The empty bodies set no member.
    Write("editordata/zaved/zaved.velm", ZavReadFile("editordata/zaved/zaved.velm") +
                                           "\nMapEditorConfig myMapEditorConfig\n{\n}\n\n"
                                           "InstanceContainerConfig myInstanceContainerConfig\n{\n}\n");
    if (!Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
               "\tmyMapBaseDir maps\n\tmyCinematicsMapsDir cinematics\n"
               "\tmyDefaultHeightMap editordata/zaved/defaultdata/HeightMap.raw\n"
               "\tmyMetadataTypeFile editordata/zaved/velmtype/zavedmetadata.velmtype\n"))
      return false;
    // These members use types from zavmap.velmtype, which this file does not include itself, so a
    // file that includes it must include the map's types first, as prototypes.velm does.
    if (!Patch("editordata/zaved/velmtype/zavedtemplates.velmtype", "CLASS InstancePrototypes\n{\n",
               "CLASS InstancePrototypes\n{\n\tZavedDropZoneInstance myDropZoneInstancePrototype\n"
               "\tZavedPropInstance myAgentInstancePrototype\n"))
      return false;
    if (!Patch("editordata/zaved/velmtype/zavedtemplates.velmtype", "CLASS MetaDataPrototypes\n{\n",
               "CLASS MetaDataPrototypes\n{\n\tZavedMetaData myZavedMetaDataPrototype\n"
               "\tAutoPropType myAutoPropTypePrototype\n\tGrassSettings myKorGrassTypePrototype\n"))
      return false;
    // The playfield runs from 100 to 1400 in x and from 200 to 1300 in z, so it is 1300 by 1100.
    // The unequal sides and corners let a test notice swapped axes.
    Write("editordata/zaved/prototypes.velm",
          "INCLUDE editordata/zavmap.velmtype\nINCLUDE editordata/zaved/velmtype/zavedtemplates.velmtype\n\n"
          "MetaDataPrototypes myMetaDataPrototypes\n{\n\tmyZavedMetaDataPrototype\n\t{\n" + aMetaExtras +
          "\t}\n}\n\n"
          "InstancePrototypes myInstancePrototypes\n{\n\tmyPropInstancePrototype\n\t{\n\t\tmyKind prop\n\t}\n"
          "\tmyDropZoneInstancePrototype\n\t{\n\t\tmyTeam TEAM_0\n\t}\n}\n\n"
          "ZavedMap myZavedMap\n{\n\tmyPlayfieldMinCoord\n\t{\n\t\tx 100\n\t\tz 200\n\t}\n"
          "\tmyPlayfieldMaxCoord\n\t{\n\t\tx 1400\n\t\tz 1300\n\t}\n" + aPrototypeExtras + "}\n\n"
          "SinglePlayerData mySinglePlayerData\n{\n}\n\nCinematicsData myCinematicsData\n{\n}\n\n"
          "LodsData myLodsData\n{\n}\n");
    // The type tall, which the default layers name, has one grass layer, while short has none, so
    // both a filled and an empty layer list occur.
    Write("editordata/zaved/korgrass.velm", "INCLUDE editordata/zavmap.velmtype\n\nGrassData myGrassData\n{\n"
                                            "\tmyTypes\n\t{\n\t\tGrassType tall\n\t\t{\n\t\t\tmyLayers\n\t\t\t{\n"
                                            "\t\t\t\tGrassLayer blades\n\t\t\t\t{\n\t\t\t\t}\n\t\t\t}\n\t\t}\n"
                                            "\t\tGrassType short\n\t\t{\n\t\t}\n\t}\n}\n");
    // The default height map: a ramp, one sample per file byte pair.
    std::string locHeights(526338, '\0');
    // The buffer holds 513 * 513 samples of two bytes, which is 526338 bytes.
    for (int r = 0; r < 513; ++r)
      for (int c = 0; c < 513; ++c)
      {
        // The largest value is 512 * 7 + 512 * 3 = 5120, so nothing is cut off by the cast. Rows
        // and columns weigh differently: row 1, column 0 gives 7 and row 0, column 1 gives 3, so a
        // transposed read shows.
        const uint16_t locValue = (uint16_t)(r * 7 + c * 3);
        // The low byte goes first. Row 100, column 50 has the value 850, or 0x352, so byte 102700
        // becomes 0x52 and byte 102701 becomes 0x03.
        locHeights[(size_t)(r * 513 + c) * 2] = (char)(locValue & 0xff);
        locHeights[(size_t)(r * 513 + c) * 2 + 1] = (char)(locValue >> 8);
      }
    Write("editordata/zaved/defaultdata/HeightMap.raw", locHeights);
    Write("editordata/zaved/defaultdata/WaterMesh.txt", "water mesh 0\n");
    Write("server.py", "# server\n");
    Write("client.py", "# client\n");
    for (const ZavedDatabaseFixture::File& locFile : ZavedDatabaseFixture::ourFiles)
      Write(locFile.myPath, locFile.myText);
    return true;
  }

  // Starts the parts in the order they are needed. After a false result StopEditor can still be
  // called for the facade and the image factory, as it checks whether each is there.
  bool StartEditor()
  {
    // A false result does not stop the start; it only tells StopEditor that there is no factory of
    // this fixture's to destroy.
    myImageFactoryFlag = KC_ImageFactory::Create();
    if (!ZavedProblemHandler::Create())
      return false;
    if (!ZavedFacade::Create(nullptr, "editordata/zaved/zaved.velm", myDir.Path().c_str()))
      return false;
    // One subscriber is registered for every event type. This happens after Create, so events
    // posted while the facade starts are not recorded.
    for (int e = 0; e < ZE_NUM_EVENTS; ++e)
      ZavedFacade::GetInstance()->Subscribe(ZavedEventType(e), &myEvents);
    return true;
  }

  // Undoes StartEditor, with the image factory going last. Worlds of later tests are covered too,
  // because the host factory is reset.
  void StopEditor()
  {
    // The factory is static and would outlive the test, so the next world would be built with a
    // host from this one.
    ZavedWorld::SetInstanceHostFactory(nullptr);
    // Must happen while the facade exists: it holds a pointer to myEvents, which is a member of
    // this fixture.
    if (ZavedFacade::HasInstance())
      ZavedFacade::GetInstance()->Unsubscribe(&myEvents);
    ZavedProblemHandler::Destroy();
    if (ZavedFacade::HasInstance())
      ZavedFacade::Destroy();
    if (myImageFactoryFlag)
      KC_ImageFactory::Destroy();
    // Keeps a second StopEditor from destroying the factory again.
    myImageFactoryFlag = false;
  }
  bool myImageFactoryFlag = false;

  // Passes the type file along with the name, unlike LoadWorld, which gives only the name and the
  // database. Both read their settings from ZavedConfig, so the editor must be started.
  ZavedWorld* NewWorld(const char* aName)
  {
    ZavedConfig* locConfig = ZavedConfig::GetInstance();
    return ZavedWorld::CreateNew(locConfig->GetMapEditorConfig(), locConfig->GetInstanceContainerConfig(),
                                 "editordata/zavmap.velmtype", aName, "database/hub.velm", "<DEFAULT>", "", "");
  }

  ZavedWorld* LoadWorld(const char* aName)
  {
    ZavedConfig* locConfig = ZavedConfig::GetInstance();
    return ZavedWorld::CreateFromFiles(locConfig->GetMapEditorConfig(), locConfig->GetInstanceContainerConfig(),
                                       aName, "database/hub.velm");
  }

  // Every recorded problem with its lines, for failure messages.
  static std::string Problems()
  {
    // Builds one line for each problem. Operation 1, reason 2 and solution 3 with the message x
    // and a sub-problem of operation 4 and reason 5 gives "(1, 2, 3) | x / (4, 5)". Sub-problems
    // are shown one level deep, without their solution or messages.
    std::string locText;
    for (ZavedProblem* locProblem : ZavedProblemHandler::GetInstance()->GetProblems(0))
    {
      locText += "(" + std::to_string(locProblem->myOperation) + ", " + std::to_string(locProblem->myReason) + ", " +
                 std::to_string(locProblem->mySolution) + ")";
      for (int i = 0; i < locProblem->myMessages.Count(); ++i)
        locText += " | " + std::string(locProblem->myMessages[i]);
      for (ZavedProblem* locSub : locProblem->mySubProblems)
        locText += " / (" + std::to_string(locSub->myOperation) + ", " + std::to_string(locSub->myReason) + ")";
      locText += "\n";
    }
    return locText;
  }

  // All three numbers must match in the same problem. Sub-problems are not searched, so one that
  // shows up in Problems may still give false here.
  static bool HasProblem(int anOperation, int aReason, int aSolution)
  {
    for (ZavedProblem* locProblem : ZavedProblemHandler::GetInstance()->GetProblems(0))
      if (locProblem->myOperation == anOperation && locProblem->myReason == aReason &&
          locProblem->mySolution == aSolution)
        return true;
    return false;
  }

  // The events the dispatcher posts, in order.
  struct Events : ZavedEventSubscriber
  {
    // Records every event and answers true, whatever its type.
    bool Receive(ZavedEventType anEvent, intptr_t anArgument) override
    {
      myEvents.push_back({anEvent, anArgument});
      return true;
    }
    // Each comparison adds 0 or 1, so the result is the number of recorded events of that type
    // since the vector was last emptied.
    int Count(ZavedEventType anEvent) const
    {
      int n = 0;
      for (const auto& e : myEvents)
        n += e.first == anEvent;
      return n;
    }
    // Nothing in the fixture empties this list, so a test that wants only the events of one step
    // has to clear it first or compare counts.
    std::vector<std::pair<ZavedEventType, intptr_t>> myEvents;
  };
  // The facade is given this member's address, so the fixture must stay in place until StopEditor
  // has unsubscribed it.
  Events myEvents;
};
