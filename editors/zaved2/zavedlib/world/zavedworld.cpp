/*
 * Builds, opens and tears down the editor's world for one map. Creating a map clones the
 * configured prototypes, writes them as files and then runs the same InitLoad that opens an
 * existing map, so both ways end in the same state. InitLoad compiles the map document, its
 * companions and the metadata, makes the database, lets InitCommon build the logical map,
 * environment and scene, and loads trees and instances last. The order matters, because later
 * steps read members that earlier ones set, above all myMapData, which points into myMapNamespace.
 * A failed step returns false and the factory deletes the half-built world, so the destructor has
 * to cope with members that were never made.
 */
#include "zavedworld.h"

#include "edc_iprogress.h"
#include "guidispatcher.h"
#include "instance.h"
#include "instancecontainer.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "kf_filename.h"
#include "mapeditor.h"
#include "missionstats.h"
#include "roadeditor.h"
#include "surroundeditor.h"
#include "sy3d_environment.h"
#include "sy3d_render.h"
#include "syco_missioninfo.h"
#include "velminstanceignorer.h"
#include "velmcompiler.h"
#include "velmtozek.h"
#include "velmtype.h"
#include "velmutils.h"
#include "zavedcable.h"
#include "zavedconfig.h"
#include "zaveddatabase.h"
#include "zavedfacade.h"
#include "zavedheightmapfile.h"
#include "zavedmap.h"
#include "zavednavpathdrawer.h"
#include "zavedpathmapdrawer.h"
#include "zavedproblemhandler.h"
#include "kf_writebatch.h"
#include "zavedsaverollback.h"
#include "zavedworld_internal.h"
#include "zavedworldlink.h"
#include "za3d_clouds.h"
#include "zek.h"

#include <cstring>
#include <new>
#include <vector>

using namespace ZavedWorldCodes;
using namespace ZavedWorldUtil;

// While no factory is installed, LoadInstances makes no container and the world opens without
// placed objects.
ZavedInstanceHostFactory ZavedWorld::ourInstanceHostFactory = nullptr;
ZavedWorld::BloomWriter ZavedWorld::ourBloomWriter = nullptr;

// ---- Shared helpers ------------------------------------------------------------------------

namespace ZavedWorldUtil
{
  // Null when no facade exists. Dispatcher and Progress pass that null on, and the helpers built
  // on them then do nothing, so the world can be loaded without a user interface.
  ZavedFacade* Facade() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr; }

  GuiDispatcher* Dispatcher()
  {
    ZavedFacade* locFacade = Facade();
    return locFacade ? locFacade->GetDispatcher() : nullptr;
  }

  EDC_IProgress* Progress()
  {
    ZavedFacade* locFacade = Facade();
    return locFacade ? locFacade->GetProgress() : nullptr;
  }

  void SetModified()
  {
    if (GuiDispatcher* locDispatcher = Dispatcher())
      locDispatcher->SetModifiedFlag(true);
  }

  // The text goes to the debug log first, so it is kept even when there is no dispatcher to show
  // it.
  void MessageBox(const char* aText, int aKind)
  {
    KC_DEBUG("%s", aText);
    if (GuiDispatcher* locDispatcher = Dispatcher())
      locDispatcher->ShowMessageBox(aText, aKind);
  }

  // Three forms count as empty: null, "" and the Velm layer's own empty text. Value returns the
  // last of these for a missing member, so its results must be tested here and not compared with
  // "".
  bool IsEmptyValue(const char* aValue)
  {
    return !aValue || !aValue[0] || strcmp(aValue, VelmType::ourEmptyValueText) == 0;
  }

  // Only the exact text "FALSE" counts; null, "" and "false" do not.
  bool IsFalse(const char* aValue) { return aValue && strcmp(aValue, "FALSE") == 0; }

  // The member may be a dotted path such as "myEnvironment.myMapEnvmap". A null owner and a
  // missing member both give the empty text, so a caller cannot tell them from a member that is
  // empty.
  KC_String Value(VelmType* anOwner, const char* aMember)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String(VelmType::ourEmptyValueText);
  }

  // False when the member does not exist, which is logged with its name, or when the assignment is
  // refused. The map data is not extended: a missing member is not created.
  bool Set(VelmType* anOwner, const char* aMember, const char* aValue)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    if (!locMember)
    {
      KC_DEBUG("The map data has no member '%s'", aMember);
      return false;
    }
    return locMember->Assign(aValue);
  }

  static void Record(bool anErrorFlag, int aGroup, int anOperation, int aReason, int aSolution, const char* aText,
                     bool aCaptured, bool aVelm)
  {
    ZavedProblemHandler* locHandler = ZavedProblemHandler::GetInstance();
    if (!locHandler)
      return;
    KC_GrowingArray<KC_String> locMessages;
    // Captured messages win when both flags are set. With neither flag the handler gets a null
    // list, not an empty one.
    if (aCaptured)
      locMessages = locHandler->GetCapturedMessages();
    else if (aVelm)
      locMessages = locHandler->GetVelmMessages();
    // Points at the local copy above, which ends with this function.
    const KC_GrowingArray<KC_String>* locList = (aCaptured || aVelm) ? &locMessages : nullptr;
    if (anErrorFlag)
      locHandler->AddError(aGroup, anOperation, aReason, aSolution, locList, aText);
    else
      locHandler->AddWarning(aGroup, anOperation, aReason, aSolution, locList, aText);
  }

  void Error(int aGroup, int anOperation, int aReason, int aSolution, const char* aText, bool aCaptured, bool aVelm)
  {
    Record(true, aGroup, anOperation, aReason, aSolution, aText, aCaptured, aVelm);
  }

  void Warning(int aGroup, int anOperation, int aReason, int aSolution, const char* aText, bool aCaptured)
  {
    Record(false, aGroup, anOperation, aReason, aSolution, aText, aCaptured, false);
  }
}

namespace
{
  // The range is set before the position goes back to zero, so the steps that follow count from
  // the start of the new task.
  void locTaskRange(int aCount)
  {
    if (EDC_IProgress* locProgress = Progress())
    {
      locProgress->SetTaskRange(aCount);
      locProgress->SetTaskPos(0);
    }
  }

  void locTaskStep()
  {
    if (EDC_IProgress* locProgress = Progress())
      locProgress->StepTask();
  }

  void locTaskPos(int aPos)
  {
    if (EDC_IProgress* locProgress = Progress())
      locProgress->SetTaskPos(aPos);
  }

  void locTaskText(const char* aText)
  {
    if (EDC_IProgress* locProgress = Progress())
      locProgress->SetTaskText(aText);
  }

  void locStageStep()
  {
    if (EDC_IProgress* locProgress = Progress())
      locProgress->StepMain();
  }

  // The wires as the metadata sees them: names unique with the instances'.
  class WireNames : public ZavedMapMetaData::NamedObjects
  {
  public:
    // The list is kept by reference, so wires added or removed later are seen without telling this
    // object. The world deletes the adapter in its destructor, while the list still exists.
    WireNames(ZavedWorld* aWorld, const KC_GrowingArray<ZavedCable*>& someWires) : myWorld(aWorld), myWires(someWires)
    {
    }
    int GetCount() const override { return myWires.Count(); }
    const char* GetName(int anIndex) const override { return myWires[anIndex]->GetCable()->GetName(); }
    void SetName(int anIndex, const char* aName) override { myWires[anIndex]->GetCable()->SetName(aName); }
    // Wires report the origin: their place is not made known to the metadata.
    KC_Vector3f GetPosition(int anIndex) const override { return KC_Vector3f(0, 0, 0); }
    // The wire container knows each wire by its name's sum: it is made
    // again from the map data.
    void NamesFixed() override { myWorld->UpdateWires(); }

  private:
    ZavedWorld* myWorld;
    const KC_GrowingArray<ZavedCable*>& myWires;
  };

  // The instances of the all-instances division as the metadata sees them;
  // none from a container of another kind. A rename is told with the
  // instance's collection, the entry the object tree shows.
  class InstanceNames : public ZavedMapMetaData::NamedObjects
  {
  public:
    explicit InstanceNames(const ZavedWorld* aWorld) : myWorld(aWorld) {}
    int GetCount() const override
    {
      InstanceList* locList = List();
      return locList ? locList->Count() : 0;
    }
    const char* GetName(int anIndex) const override
    {
      Instance* locInstance = At(anIndex);
      return locInstance ? locInstance->GetName() : "";
    }
    void SetName(int anIndex, const char* aName) override
    {
      // An index without an instance is ignored, in line with GetName, which answers "" for it.
      if (Instance* locInstance = At(anIndex))
        locInstance->SetName(KC_String(aName));
    }
    KC_Vector3f GetPosition(int anIndex) const override
    {
      Instance* locInstance = At(anIndex);
      return locInstance ? locInstance->GetPosition() : KC_Vector3f(0, 0, 0);
    }
    void* GetEventObject(int anIndex) const override
    {
      Instance* locInstance = At(anIndex);
      return locInstance ? locInstance->GetCollection() : nullptr;
    }

  private:
    InstanceList* List() const
    {
      // Looked up anew at each call, because this object is made in the world's constructor, long
      // before LoadInstances creates the container. The cast gives null both for a missing
      // container and for one of another class.
      InstanceContainer* locContainer = dynamic_cast<InstanceContainer*>(myWorld->GetInstanceContainer());
      return locContainer ? locContainer->GetAllInstances(INSTANCE_DIVISION_ALL) : nullptr;
    }
    Instance* At(int anIndex) const
    {
      InstanceList* locList = List();
      // Out-of-range indexes and a missing list both give null, which the callers above turn into
      // neutral answers.
      return locList && anIndex >= 0 && anIndex < locList->Count() ? (*locList)[anIndex] : nullptr;
    }

    const ZavedWorld* myWorld;
  };

  // The placed props of every division, as the logical map builds its
  // height overrides from them; none from a container of another kind.
  class WorldProps : public ZavedMap::PropSource
  {
  public:
    explicit WorldProps(const ZavedWorld* aWorld) : myWorld(aWorld) {}
    void GetProps(KC_GrowingArray<ZavedMap::Prop>& anOut) override
    {
      // The container is asked for at call time. The logical map receives this source before any
      // instance is loaded, and until then the result is simply empty.
      InstanceContainer* locContainer = dynamic_cast<InstanceContainer*>(myWorld->GetInstanceContainer());
      InstanceList* locProps =
        locContainer ? locContainer->GetInstancesOfType(INSTANCE_TYPE_PROP, INSTANCE_DIVISION_ALL) : nullptr;
      // The null test sits in the loop condition, so a world without props adds nothing; null
      // entries inside the list are passed over.
      for (int i = 0; locProps && i < locProps->Count(); ++i)
      {
        Instance* locInstance = (*locProps)[i];
        if (!locInstance)
          continue;
        ZavedMap::Prop locProp;
        locProp.myData = locInstance->GetVelmInstance();
        locProp.myPosition = locInstance->GetPosition();
        locProp.myHeading = locInstance->GetHeading();
        anOut.Add(locProp);
      }
    }

  private:
    const ZavedWorld* myWorld;
  };

  // A height image in file order: the editor's raw height file (513 rows
  // of 513 16-bit samples) or an image the image layer reads as 16-bit grey.
  bool locLoadHeightImage(const char* aPath, std::vector<uint16_t>& anOut)
  {
    // Sized before any check, so Read has room for the whole file: 513 x 513 samples are 263,169
    // values of two bytes, 526,338 bytes in all.
    anOut.assign((size_t)ZavedHeightmapLayout::SIDE * ZavedHeightmapLayout::SIDE, 0);
    if (!aPath || !aPath[0])
      return false;
    if (KF_File::GetExtension(aPath).MakeLower() == "raw")
    {
      KF_File locFile;
      if (!locFile.Open(aPath, KF_File::OPEN_READ))
        return false;
      // The size has to match exactly, since a raw file has no header that could tell its
      // dimensions.
      if (locFile.GetSize() != ZavedHeightmapLayout::FILE_BYTES)
      {
        KC_ERROR("The height map '%s' is %d bytes, not %d", aPath, (int)locFile.GetSize(),
                 ZavedHeightmapLayout::FILE_BYTES);
        return false;
      }
      return locFile.Read(anOut.data(), ZavedHeightmapLayout::FILE_BYTES);
    }
    return false;
  }
}

KC_String ZavedWorld::GetMapsFolder()
{
  return KC_String(ZavedConfig::GetZavedPath("myMapBaseDir"));
}

// ---- Construction ----------------------------------------------------------------------------

ZavedWorld::ZavedWorld(VelmType* aMapEditorConfig, VelmType* anInstanceContainerConfig)
  : myIsRenamedFlag(false), myLogicalMap(nullptr), myMapEditor(nullptr), mySurroundEditor(nullptr),
    myRoadEditor(nullptr), myInstanceContainer(nullptr), myPlayableAreaPlane(nullptr), myPlayableMinX(0),
    myPlayableMinZ(0), myPlayableMaxX(0), myPlayableMaxZ(0), myTeamZones{}, myDatabase(nullptr), myMapData(nullptr),
    myLocStrings(nullptr), myZavedMapMetaData(nullptr), myWireNames(nullptr), myInstanceNames(nullptr), myMapEditorConfig(aMapEditorConfig),
    myInstanceContainerConfig(anInstanceContainerConfig), myMissionStats(nullptr), myWires(30, 10),
    myCurrentWire(nullptr), myMapZek(nullptr), myNavOverlayVisibleFlag(false), myNavOverlayMode(0),
    myShadedFlag(false), myTerrainRenderState(0), myAutoPropsTruncatedFlag(false), myLink(nullptr)
{
  // The link and the two name adapters below only receive the world's address here. The documents
  // they work on do not exist until the Init functions have run.
  myLink = new ZavedWorldLink(*this);
  // Init is called outside the assertion, so it runs whatever KC_ASSERT expands to.
  const bool locOverlayReady = myOverlay.Init(16, 4);
  KC_ASSERT(locOverlayReady && "Overlay init failed");
  (void)locOverlayReady;
  myWireNames = new WireNames(this, myWires);
  myInstanceNames = new InstanceNames(this);
}

ZavedWorld::~ZavedWorld()
{
  // The commands lose the world before any of it goes.
  delete myLink;
  myLink = nullptr;
  delete mySaveBatch;
  mySaveBatch = nullptr;
  delete mySaveRollback;
  mySaveRollback = nullptr;
  // The surround meshes leave the 3D world while it is whole.
  if (mySurroundEditor && SurroundEditor::GetInstance() == mySurroundEditor)
    SurroundEditor::Destroy();
  mySurroundEditor = nullptr;
  // Both drawers go before the logical map; the path map drawer was initialised with it.
  delete myNavPathDrawer;
  myNavPathDrawer = nullptr;
  delete myPathMapDrawer;
  myPathMapDrawer = nullptr;
  CleanUpCommon();
  // The container was made with the database, which is deleted further down.
  delete myInstanceContainer;
  myInstanceContainer = nullptr;
  delete myZavedMapMetaData;
  myZavedMapMetaData = nullptr;
  delete myMissionStats;
  myMissionStats = nullptr;
  DeleteAllWires();
  delete myCurrentWire;
  myCurrentWire = nullptr;
  // The overlay owns the playable area plane once Add has accepted it, so the member is only
  // cleared afterwards; deleting it as well would free it twice.
  myOverlay.DeleteAll();
  myPlayableAreaPlane = nullptr;
  delete myMapZek;
  myMapZek = nullptr;
  // The terrain renderer reads the logical map: it goes first.
  delete myMap;
  myMap = nullptr;
  delete myMapEditor;
  myMapEditor = nullptr;
  // The environment reads the logical map's sun: it goes with the map.
  if (SY3D_Environment::GetInstance())
    SY3D_Environment::Destroy();
  delete myLogicalMap;
  myLogicalMap = nullptr;
  // The logical map holds a pointer to this prop source, so the source is deleted after it.
  delete myMapProps;
  myMapProps = nullptr;
  // The logical map was created with the database and the container was given it too, so it goes
  // after both.
  delete myDatabase;
  myDatabase = nullptr;
  // The metadata object, deleted above, was constructed with both name adapters; they have to
  // outlive it.
  delete myWireNames;
  myWireNames = nullptr;
  delete myInstanceNames;
  myInstanceNames = nullptr;
  // The mission description is reached through SY3D_World's accessor and not through a member of
  // this class. The pointer is cleared after the delete so that nobody finds the freed object.
  if (SY3D_World::GetMissionInfo())
  {
    delete SY3D_World::GetMissionInfo();
    SetMissionInfo(nullptr);
  }
}

void ZavedWorld::CleanUpCommon()
{
  myLodsNamespace.Clear();
}

// The list is emptied after the deletes, so a second call finds nothing to free. myCurrentWire is
// not handled here; the destructor deletes it separately.
void ZavedWorld::DeleteAllWires()
{
  for (int i = 0; i < myWires.Count(); ++i)
    delete myWires[i];
  myWires.RemoveAll();
}

ZavedWorld* ZavedWorld::CreateNew(VelmType* aMapEditorConfig, VelmType* anInstanceContainerConfig,
                                  const char* aTypeFile, const char* aMapName, const char* aDatabaseFile,
                                  const char* aSpeedTreeSet, const char* anEnvironmentTemplate,
                                  const char* aGroundTemplate)
{
  // The nothrow form gives null when memory runs out, which is passed on. A world whose
  // initialisation fails is deleted here, so the caller gets either a complete world, which it
  // then owns, or null.
  ZavedWorld* locWorld = new (std::nothrow) ZavedWorld(aMapEditorConfig, anInstanceContainerConfig);
  if (!locWorld)
    return nullptr;
  if (!locWorld->InitNew(aTypeFile, aMapName, aDatabaseFile, aSpeedTreeSet, anEnvironmentTemplate, aGroundTemplate))
  {
    delete locWorld;
    return nullptr;
  }
  return locWorld;
}

ZavedWorld* ZavedWorld::CreateFromFiles(VelmType* aMapEditorConfig, VelmType* anInstanceContainerConfig,
                                        const char* aMapName, const char* aDatabaseFile)
{
  ZavedWorld* locWorld = new (std::nothrow) ZavedWorld(aMapEditorConfig, anInstanceContainerConfig);
  if (!locWorld)
    return nullptr;
  // Unlike CreateNew this writes no prototypes first: the map's documents must already be in its
  // folder.
  if (!locWorld->InitLoad(aMapName, aDatabaseFile))
  {
    delete locWorld;
    return nullptr;
  }
  return locWorld;
}

// Built from myMapName at each call, so that name has to be set before any path is asked for;
// InitNew and InitLoad both do so early. With the maps folder "maps" and the map "river" the
// result is "maps/river".
KC_String ZavedWorld::GetMapDir() const
{
  KC_String locDir;
  locDir.Format("%s/%s", GetMapsFolder().GetString(), myMapName.GetString());
  return locDir;
}

KC_String ZavedWorld::GetMetaDataDir() const
{
  return GetMapDir() + "/metadata";
}

// ---- New map ---------------------------------------------------------------------------------

bool ZavedWorld::CloneMapDocuments(const char* aTypeFile, const char* aMapName, const char* aSpeedTreeSet)
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  KC_DEBUG("Compiling map types...");
  // A null type file counts as a failed compile. The types come first because the documents made
  // below are built on them.
  if (!aTypeFile || !myTypeManager.Compile(aTypeFile))
  {
    KC_ERROR("Failed to compile map type file '%s'", aTypeFile ? aTypeFile : "");
    Error(0, OP_WORLD, R_COMPILE, S_CHECK_DATA, aTypeFile, false, true);
    return false;
  }
  myMapNamespace.Clear();
  // The include is written with the document, so that the saved map names the types it needs.
  myMapNamespace.AddInclude(aTypeFile);
  KC_DEBUG("Cloning default map...");
  VelmType* locPrototype = locConfig ? locConfig->GetMapPrototype() : nullptr;
  // The clone stands alone until InitNew adds it to the map namespace, after the templates and the
  // water have been written into it.
  myMapData = locPrototype ? locPrototype->Clone() : nullptr;
  if (!myMapData)
  {
    Error(0, OP_WORLD, R_CLONE, S_CHECK_DATA, locPrototype ? locPrototype->GetValue() : "myZavedMap");
    return false;
  }
  struct Companion
  {
    VelmNameSpace* mySpace;
    VelmType* myPrototype;
    const char* myName;
  };
  // The configuration can be used without a test here: had it been null, there would have been no
  // prototype and the check above would have returned.
  const Companion locCompanions[] = {
    {&mySinglePlayerNamespace, locConfig->GetSinglePlayerDataPrototype(), "mySinglePlayerData"},
    {&myCinematicsNamespace, locConfig->GetCinematicsDataPrototype(), "myCinematicsData"},
  };
  for (const Companion& locCompanion : locCompanions)
  {
    locCompanion.mySpace->Clear();
    locCompanion.mySpace->AddInclude(aTypeFile);
    VelmType* locClone = locCompanion.myPrototype ? locCompanion.myPrototype->Clone() : nullptr;
    // The namespace takes the clone over only when AddInstance succeeds. After a refusal it is
    // still held here and is deleted; deleting a null clone does nothing.
    if (!locClone || !locCompanion.mySpace->AddInstance(locClone))
    {
      delete locClone;
      Error(0, OP_WORLD, R_CLONE, S_CHECK_DATA, locCompanion.myName);
      return false;
    }
  }
  // Only the exact "<DEFAULT>" keeps the prototype's set.
  if (aSpeedTreeSet && strcmp(aSpeedTreeSet, "<DEFAULT>") != 0)
    Set(myMapData, "mySpeedTreeSet", aSpeedTreeSet);
  // The map's name serves as the first title and as the first description.
  Set(myMapData, "myMissionStats.myName", aMapName);
  Set(myMapData, "myMissionStats.myDescription", aMapName);
  return true;
}

bool ZavedWorld::InitNew(const char* aTypeFile, const char* aMapName, const char* aDatabaseFile,
                         const char* aSpeedTreeSet, const char* anEnvironmentTemplate, const char* aGroundTemplate)
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  // The configuration supplies every prototype and template used below, and the name forms every
  // path, so nothing can be started without both.
  if (!locConfig || !aMapName || !aMapName[0])
  {
    KC_ERROR("ZavedWorld::InitNew(): no configuration or no map name");
    Error(0, OP_WORLD, R_WORLD, S_BUG, aMapName);
    return false;
  }
  myMapName = aMapName;
  if (!CloneMapDocuments(aTypeFile, aMapName, aSpeedTreeSet))
    return false;

  KC_DEBUG("Cloning default meta data...");
  delete myZavedMapMetaData;
  // This metadata object serves only to write the first metadata file. It collects what the
  // templates import, is saved and deleted, and LoadMetaData later makes the one that stays.
  myZavedMapMetaData = new ZavedMapMetaData(myInstanceNames, myWireNames);
  myZavedMapMetaData->SetDispatcher(Dispatcher());
  if (!myZavedMapMetaData->InitNewMetaData(aMapName))
    return false;

  KC_String locText;
  // A null or empty template name means that no template is wanted. A template that was named but
  // cannot be imported stops the creation.
  if (anEnvironmentTemplate && anEnvironmentTemplate[0] &&
      !locConfig->ImportTemplate(anEnvironmentTemplate, TEMPLATE_ENVIRONMENT, myMapData,
                                 myZavedMapMetaData->GetMetadataVelm(), false))
  {
    locText.Format("Failed to copy settings from environment template: %s to new map.", anEnvironmentTemplate);
    Error(0, OP_WORLD, R_TEMPLATE, S_SEE_DETAILS, locText);
    return false;
  }

  // Runs after the environment template, so the default water values replace any that the template
  // gave for the same members.
  if (!SetUpDefaultWater())
    return false;

  if (aGroundTemplate && aGroundTemplate[0] &&
      !locConfig->ImportTemplate(aGroundTemplate, TEMPLATE_GROUND, myMapData, myZavedMapMetaData->GetMetadataVelm(),
                                 false))
  {
    locText.Format("Failed to copy settings from ground template: %s to new map.", aGroundTemplate);
    Error(0, OP_WORLD, R_TEMPLATE, S_SEE_DETAILS, locText);
    return false;
  }

  // InitLoad loads the metadata again.
  if (!myZavedMapMetaData->SaveMetaData())
    return false;
  // LoadMetaData finds the file through this member, so the path is stored before the map document
  // is written and before the object that knows it is deleted.
  Set(myMapData, "myZavedMetaData", myZavedMapMetaData->GetPath());
  delete myZavedMapMetaData;
  myZavedMapMetaData = nullptr;

  // On success the namespace holds the map data. On a refusal the clone is deleted and the member
  // cleared, so that nothing later reads a freed document.
  if (!myMapNamespace.AddInstance(myMapData))
  {
    delete myMapData;
    myMapData = nullptr;
    Error(0, OP_WORLD, R_CLONE, S_CHECK_DATA, "myZavedMap");
    return false;
  }
  if (!WriteNewMapFolder(aMapName))
    return false;
  // The files just written are loaded like those of any other map. InitLoad compiles the document
  // afresh, and myMapData then points at the compiled instance and not at the clone.
  return InitLoad(aMapName, aDatabaseFile);
}

bool ZavedWorld::SetUpDefaultWater()
{
  const char* locWaterSource = "editordata/zaved/defaultdata/WaterMesh.txt";
  const KC_String locWaterTarget = GetMapDir() + "/WaterMesh.txt";
  // The mesh file is copied into the map's own folder, and myWaterMeshFile below names that copy,
  // so changes to it do not touch the shared default.
  if (!KF_File::Copy(locWaterSource, locWaterTarget))
  {
    KC_String locText;
    locText.Format("Failed to copy watermesh.txt to map from: %s to : %s", locWaterSource, locWaterTarget.GetString());
    KC_ERROR("%s", locText.GetString());
    Error(0, OP_WORLD, R_COPY, S_CHECK_DISK, locText);
    return false;
  }
  Set(myMapData, "myWaterData.myWaterSurface_NormalMask", "surfaces/dummy.dds");
  Set(myMapData, "myWaterData.myWaterSurface_WaveFoamScrollingMask", "surfaces/textures/black.tga");
  Set(myMapData, "myWaterData.myWaterSurface_FoamMask", "surfaces/textures/black.tga");
  Set(myMapData, "myWaterData.myWaterSurface_NormalAndHeight", "effects/water/Water_Normal_And_Height.tga");
  Set(myMapData, "myWaterData.myWaterMeshFile", locWaterTarget);
  return true;
}

bool ZavedWorld::WriteNewMapFolder(const char* aMapName)
{
  const KC_String locMapDir = GetMapDir();
  KC_String locText;
  const char* locDefaultHeights = ZavedConfig::GetZavedPath("myDefaultHeightMap");
  Set(myMapData, "myHeightMapFile", locDefaultHeights);
  // The default heights are read into memory and written again through the height map writer,
  // which gives the new map a file of its own.
  std::vector<uint16_t> locFileOrder;
  if (!locLoadHeightImage(locDefaultHeights, locFileOrder))
  {
    Error(0, OP_WORLD, R_CLONE, S_CHECK_DATA, "EmptyMapPrototype");
    return false;
  }
  // The writer mirrors every row; the mirror is its own inverse.
  std::vector<uint16_t> locGrid(locFileOrder.size());
  ZavedHeightmapFile::ToFileOrder(locFileOrder.data(), locGrid.data());
  const KC_String locHeightPath = locMapDir + "/HeightMap.raw";
  if (ZavedHeightmapFile::Save(locHeightPath, locGrid.data()) != ZavedHeightmapFile::SAVED)
  {
    locText.Format("Failed to save height map to : %s", locHeightPath.GetString());
    Error(0, OP_WORLD, R_HEIGHTMAP_WRITE, S_CHECK_DISK, locText);
    return false;
  }
  // Its result does not stop the creation.
  VelmType* locWreck = myMapData->FindMember("myHighendWreckTextureFile");
  if (locWreck)
    CopyPendingFile(locWreck->GetValue(), locMapDir + "/wrecktexture.dds", locWreck, true);

  struct Document
  {
    VelmNameSpace* mySpace;
    KC_String myVelm;
    const char* myMember;
    const char* myFailure;
  };
  // The cinematics document lives under a separate configured folder, in a subfolder with the
  // map's name, and not in the map folder.
  const KC_String locCinDir = KC_String(ZavedConfig::GetZavedPath("myCinematicsMapsDir")) + "/" + aMapName;
  Document locDocuments[] = {
    {&mySinglePlayerNamespace, locMapDir + "/" + aMapName + "_SinglePlayerData.velm", "mySinglePlayerDataFile",
     "Failed to persist singleplayer data velm to path"},
    {&myCinematicsNamespace, locCinDir + "/" + aMapName + "_CinematicsData.velm", "myCinematicsDataFile",
     "Failed to persist cinematics data velm to path"},
  };
  for (Document& locDocument : locDocuments)
  {
    // Needed above all for the cinematics folder, which nothing earlier in this function has
    // created.
    KF_File::CreateDirectoryForFile(locDocument.myVelm);
    if (!locDocument.mySpace->Save(locDocument.myVelm))
    {
      locText.Format("%s: %s", locDocument.myFailure, locDocument.myVelm.GetString());
      KC_ERROR("%s", locText.GetString());
      Error(0, OP_WORLD, R_PERSIST, S_CHECK_DISK, locDocument.myVelm);
      return false;
    }
    // The compiled form too, so that the game layer's mission description
    // can be read before the first save.
    const KC_String locZek = KF_File::ChangeExtension(locDocument.myVelm, "zek");
    VelmToZek::GetInstance().ConvertVelmToZek(*locDocument.mySpace, locZek);
    // The map names the compiled file, for example "river_SinglePlayerData.zek". CompileCompanion
    // turns the ending back to ".velm" when it wants the text form.
    Set(myMapData, locDocument.myMember, locZek);
  }
  myMapName = aMapName;
  const KC_String locMapVelm = locMapDir + "/" + aMapName + ".velm";
  // The map document is saved after the loop, because the loop writes the companions' paths into
  // it. Saved earlier, it would lack them and the load that follows would find no companions.
  if (!myMapNamespace.Save(locMapVelm))
  {
    KC_ERROR("Failed to persist map velm to path: %s", locMapVelm.GetString());
    Error(0, OP_WORLD, R_PERSIST, S_CHECK_DISK, locMapVelm);
    return false;
  }
  // The conversion's result is not checked: the load reports it.
  VelmToZek::GetInstance().ConvertVelmToZek(myMapNamespace, KF_File::ChangeExtension(locMapVelm, "zek"));
  return true;
}

// ---- Loading ---------------------------------------------------------------------------------

bool ZavedWorld::CompileCompanion(VelmNameSpace& aNameSpace, const char* aMember, const char* aDebugLine,
                                  const char* aFailure)
{
  KC_String locFile(Value(myMapData, aMember));
  // The member names the compiled file, and its four-character ending is exchanged:
  // "a_CinematicsData.zek" becomes "a_CinematicsData.velm". A value of four characters or fewer
  // has no name before an ending and is left as it is.
  if (locFile.GetLength() > 4)
    locFile = locFile.Left(locFile.GetLength() - 4) + ".velm";
  KC_DEBUG("%s", aDebugLine);
  aNameSpace.Clear();
  // The namespace's address tells which companion is meant, so callers must pass one of the two
  // members and not a copy.
  const bool locSinglePlayer = &aNameSpace == &mySinglePlayerNamespace;
  const char* locInstance = locSinglePlayer ? "mySinglePlayerData" : "myCinematicsData";
  const char* locWhat = locSinglePlayer ? "single-player" : "cinematics";
  KC_String locText;
  // Three faults lead to a rebuild: the file is missing, it does not compile, or it compiles
  // without the expected instance. Each leaves its own text for the warning.
  if (IsEmptyValue(locFile) || !KF_File::FileExists(locFile))
    locText.Format("The map's %s document %s is missing", locWhat, IsEmptyValue(locFile) ? "" : locFile.GetString());
  else
  {
    EverythingIgnorer locIgnorer;
    if (!VelmCompiler::Compile(aNameSpace, locFile, &myTypeManager, &locIgnorer))
    {
      KC_ERROR("%s '%s", aFailure, locFile.GetString());
      locText.Format("The map's %s document %s is damaged (see the lines below)", locWhat, locFile.GetString());
    }
    else if (!aNameSpace.FindInstance(locInstance, false))
      locText.Format("The map's %s document %s has no %s", locWhat, locFile.GetString(), locInstance);
    else
      return true;
  }
  // A rebuilt companion counts as success, so InitLoad stops only when not even the defaults can
  // be cloned.
  return RebuildCompanion(aNameSpace, locText);
}

bool ZavedWorld::RebuildCompanion(VelmNameSpace& aNameSpace, const char* aWhy)
{
  // The map opens with the document's defaults, and the next save writes
  // it whole again: without it no save of the map could complete.
  const bool locSinglePlayer = &aNameSpace == &mySinglePlayerNamespace;
  KC_String locText(aWhy);
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  VelmType* locPrototype = !locConfig ? nullptr
                           : locSinglePlayer ? locConfig->GetSinglePlayerDataPrototype()
                                             : locConfig->GetCinematicsDataPrototype();
  VelmType* locClone = locPrototype ? locPrototype->Clone() : nullptr;
  aNameSpace.Clear();
  // The types come from the map document's includes, so CompileMapDocument has to have run before.
  // The clear above also drops whatever a failed compile left in the namespace.
  aNameSpace.MergeIncludes(myMapNamespace);
  if (!locClone || !aNameSpace.AddInstance(locClone))
  {
    delete locClone;
    Error(0, OP_WORLD, R_CLONE, S_CHECK_DATA, locText, false, true);
    return false;
  }
  locText += "; it is made anew from its defaults (what it held for the map is lost) and written at the next save";
  KC_ERROR("%s", locText.GetString());
  // A warning and not an error, since the map still opens. The captured messages are attached,
  // which are the lines that the text refers to.
  Warning(0, OP_WORLD, R_COMPILE, S_CHECK_DATA, locText, true);
  return true;
}

bool ZavedWorld::InitLoad(const char* aMapName, const char* aDatabaseFile)
{
  if (!aMapName || !aMapName[0])
  {
    Error(0, OP_WORLD, R_WORLD, S_BUG, "no map name");
    return false;
  }
  myMapName = aMapName;
  // The four steps are two inside CompileMapDocument, one for the compiled text and one for the
  // opened zek, and one after each companion. LoadMetaData then starts a new range of its own.
  locTaskRange(4);
  // This comes first because the paths of the companions and of the metadata are members of the
  // map document.
  if (!CompileMapDocument(aMapName))
    return false;
  // A missing or damaged companion document is made anew.
  if (!CompileCompanion(mySinglePlayerNamespace, "mySinglePlayerDataFile", "Compiling single player specific data...",
                        "Failed to compile single player specific velm"))
    return false;
  locTaskStep();
  if (!CompileCompanion(myCinematicsNamespace, "myCinematicsDataFile", "Compiling cinematics specific data...",
                        "Failed to compile cinematic specific velm"))
    return false;
  locTaskStep();
  if (!LoadMetaData(aMapName))
    return false;
  locTaskStep();
  KC_DEBUG("Creating database...");
  // The database must exist before InitCommon, which hands it to the logical map and takes the
  // weathers from it.
  delete myDatabase;
  myDatabase = ZavedDatabase::Create(aDatabaseFile, Progress());
  if (!myDatabase)
  {
    KC_ERROR("Failed to create ZAVEd database");
    Error(1, OP_WORLD, R_DATABASE, S_SEE_DETAILS, nullptr);
    return false;
  }
  locStageStep();
  if (!InitCommon(aMapName, aDatabaseFile))
  {
    KC_ERROR("Failed to initialise world.");
    Error(1, OP_WORLD, R_WORLD, S_SEE_DETAILS, nullptr);
    return false;
  }
  locStageStep();
  // Trees are loaded before instances, because each placed tree puts itself into a forest that has
  // to be there by then.
  if (!LoadSpeedTrees())
    return false;
  if (!LoadInstances())
    return false;
  // Waits until the instances are loaded, since the command points are among the names it checks.
  // It only warns and never stops the load.
  ReportNamesThatLeaveTheFolder();
  KC_DEBUG("Initializing drop zone instances...");
  if (!InitDropZones())
    return false;
  myMapName = aMapName;
  locStageStep();
  return true;
}

void ZavedWorld::ReportNamesThatLeaveTheFolder()
{
  // Files of the map are named after these; a name that would lead out of
  // the folder names no file (the save skips or renames it), and the map
  // maker learns which one it is.
  auto locReport = [this](const char* aKind, const char* aName) {
    // Null means that the name can be used. Otherwise the text describes the fault and completes
    // the words "it ..." in the message below.
    const char* locFault = KF_GetFileNameFault(aName);
    if (!locFault)
      return;
    KC_String locText;
    locText.Format("The %s '%s' has a name that no file of the map can be named after: it %s; rename it", aKind,
                   aName, locFault);
    KC_ERROR("%s", locText.GetString());
    Warning(0, OP_WORLD, R_INVALID_PATH, S_CHECK_SETTINGS, locText);
  };
  KC_GrowingArray<void*> locPoints(16, 16, false);
  if (myLink)
    myLink->GetCommandPoints(locPoints);
  // Without a link the list stays empty, so the body that uses the link is not reached.
  for (void* locPoint : locPoints)
    if (VelmType* locVelm = myLink->GetInstanceVelm(locPoint))
      locReport("command point", locVelm->GetName());
  VelmType* locMeta = myZavedMapMetaData ? myZavedMapMetaData->GetMetadataVelm() : nullptr;
  // Roads and intersections are known by the name of their list entry and have no member to read;
  // layers carry theirs in "myName". A null member selects the first way.
  const struct
  {
    const char* myList;
    const char* myMember;
    const char* myKind;
  } locLists[] = {
    {"mySplines", nullptr, "road"},
    {"myRoadIntersections", nullptr, "road intersection"},
    {"myLayers", "myName", "ground layer"},
  };
  for (const auto& locList : locLists)
  {
    // Missing metadata or a missing list gives null, and the loop then runs zero times.
    VelmType* locEntries = locMeta ? locMeta->FindMember(locList.myList) : nullptr;
    for (int i = 0; locEntries && i < locEntries->GetNumMembers(); ++i)
      if (VelmType* locEntry = locEntries->GetMember(i))
        locReport(locList.myKind, locList.myMember ? Value(locEntry, locList.myMember).GetString() : locEntry->GetName());
  }
}

bool ZavedWorld::CompileMapDocument(const char* aMapName)
{
  const KC_String locMapDir = GetMapDir();
  EverythingIgnorer locIgnorer;
  KC_DEBUG("Compiling map...");
  locTaskText("Compiling map data...");
  // The pointer leads into the namespace cleared on the next line, so it is reset first. If the
  // compile fails, the member is null and not dangling.
  myMapData = nullptr;
  myMapNamespace.Clear();
  const KC_String locMapVelm = locMapDir + "/" + aMapName + ".velm";
  if (!VelmCompiler::Compile(myMapNamespace, locMapVelm, &myTypeManager, &locIgnorer))
  {
    KC_ERROR("Failed to compile '%s", locMapVelm.GetString());
    Error(0, OP_WORLD, R_COMPILE, S_CHECK_DATA, locMapVelm, false, true);
    return false;
  }
  locTaskStep();
  const KC_String locMapZek = locMapDir + "/" + aMapName + ".zek";
  delete myMapZek;
  // The compiled form is kept beside the text form: the editor changes the text through myMapData,
  // while InitScene hands members of the zek to the 3D world.
  myMapZek = Zek::Create(locMapZek, false);
  if (!myMapZek)
  {
    KC_ERROR("Failed to crate map zek '%s", locMapZek.GetString());
    Error(0, OP_WORLD, R_LOAD_ZEK, S_CHECK_DATA, locMapZek);
    return false;
  }
  locTaskStep();
  // Found again after each compile, since the instance belongs to the freshly filled namespace.
  myMapData = myMapNamespace.FindInstance("myZavedMap", false);
  if (!myMapData)
  {
    KC_ERROR("Failed to find map data instance myZavedMap");
    Error(0, OP_WORLD, R_INSTANCE_MISSING, S_CHECK_DATA, "myZavedMap", false, true);
    return false;
  }
  return true;
}

bool ZavedWorld::LoadMetaData(const char* aMapName)
{
  KC_DEBUG("Compiling map meta data...");
  locStageStep();
  locTaskRange(1);
  locTaskText("Compiling zaved map metadata...");
  delete myZavedMapMetaData;
  // The object gets the name adapters although neither wires nor instances are loaded yet. The
  // adapters look at the current lists when they are asked, so they need no update later.
  myZavedMapMetaData = new ZavedMapMetaData(myInstanceNames, myWireNames);
  myZavedMapMetaData->SetDispatcher(Dispatcher());
  myZavedMapMetaData->SetProgress(Progress());
  myZavedMapMetaData->SetMapName(aMapName);
  if (!myZavedMapMetaData->InitMetaDataFromPath(Value(myMapData, "myZavedMetaData")))
  {
    Error(1, OP_WORLD, R_METADATA, S_SEE_DETAILS, nullptr, false, true);
    return false;
  }
  return true;
}

bool ZavedWorld::LoadSpeedTrees()
{
  // The tree manager and the map's forest, then the set's tree types in the
  // database.
  const KC_String locForest(Value(myMapData, "mySpeedTreeForest"));
  // Null tells the loader that the map has no forest file, which is different from a path that
  // cannot be read.
  if (!InitAndLoadSpeedTrees(IsEmptyValue(locForest) ? nullptr : locForest.GetString()))
  {
    KC_ERROR("Failed to init load speed trees in engine");
    Error(0, OP_WORLD, R_SPEED_TREES, S_BUG, nullptr, true);
    return false;
  }
  const KC_String locSet(Value(myMapData, "mySpeedTreeSet"));
  // A map without a tree set adds no types and still loads. A set that is named but cannot be
  // added stops the load.
  if (!IsEmptyValue(locSet) && !myDatabase->AddSpeedTreeTypes(locSet, true))
  {
    KC_ERROR("Failed to add valid speed tree types to Zaved database.");
    Error(1, OP_WORLD, R_SPEED_TREES, S_BUG, nullptr);
    return false;
  }
  // The loaded sets' forests start empty: every placed tree instance puts
  // its own tree into them as it is made, so the trees of the forest the map
  // brought would be there twice (and saved twice). Without the forests the
  // map still opens, with the problem reported; its tree instances keep
  // their data but have no tree to show.
  if (myDatabase->GetLoadedSpeedTreeSets().Count() > 0 && !myDatabase->CreateLoadedDummyForestsInMemory())
  {
    KC_ERROR("Failed to create dummy forest in memory for loaded speed tree sets");
    Error(1, OP_WORLD, R_SPEED_TREES, S_BUG, nullptr);
  }
  return true;
}

bool ZavedWorld::LoadInstances()
{
  // The container is made once and only when a factory is installed. Without either one the
  // function still succeeds.
  if (!myInstanceContainer && ourInstanceHostFactory)
    myInstanceContainer = ourInstanceHostFactory(myDatabase, myInstanceContainerConfig);
  KC_DEBUG("Creating instance container...");
  // The companions' data is looked up by a dotted path and may be null, which Load accepts. Both
  // namespaces must have been filled by CompileCompanion before this.
  if (myInstanceContainer &&
      !myInstanceContainer->Load(this, myMapData->FindMember("myInstanceData"),
                                 mySinglePlayerNamespace.FindInstance("mySinglePlayerData.mySinglePlayerInstanceData",
                                                                      false),
                                 myCinematicsNamespace.FindInstance("myCinematicsData.myCinematicsInstanceData",
                                                                    false)))
  {
    KC_ERROR("Failed to load all instances");
    Error(1, OP_WORLD, R_INSTANCES, S_BUG, nullptr);
    return false;
  }
  return true;
}

// ---- Common initialisation ---------------------------------------------------------------------

bool ZavedWorld::SetUpScripts(const KC_String& aMapDir)
{
  ZavedFacade* locFacade = Facade();
  struct Script
  {
    KC_String* myMember;
    const char* myName;
    const char* myFile;
    const char* myTemplate;
  };
  Script locScripts[] = {
    {&myPythonServerScript, "myPythonServerScript", "python/server.py",
     locFacade ? locFacade->GetServerPythonFileTemplate().GetString() : ZavedConfig::GetZavedPath("myServerPythonFileTemplate")},
    {&myPythonClientScript, "myPythonClientScript", "python/client.py",
     locFacade ? locFacade->GetClientPythonFileTemplate().GetString() : ZavedConfig::GetZavedPath("myClientPythonFileTemplate")},
  };
  for (Script& locScript : locScripts)
  {
    const KC_String locDefault = aMapDir + "/" + locScript.myFile;
    if (!IsEmptyValue(*locScript.myMember) && KF_File::FileExists(locDefault))
      continue;
    *locScript.myMember = locDefault;
    Set(myMapData, locScript.myName, locDefault);
    if (!KF_File::Copy(locScript.myTemplate, locDefault))
    {
      KC_ERROR("Failed to copy template script '%s' to '%s'", locScript.myTemplate, locDefault.GetString());
      Error(0, OP_WORLD, R_COPY, S_CHECK_DISK, locDefault, true);
      return false;
    }
  }
  // This script is only named here and no file is made. A path that is already set is kept as long
  // as its file exists.
  if (IsEmptyValue(myPythonServerAutogenScript) || !KF_File::FileExists(myPythonServerAutogenScript))
  {
    myPythonServerAutogenScript = aMapDir + "/python/server_autogen.py";
    Set(myMapData, "myPythonServerAutogenScript", myPythonServerAutogenScript);
  }
  return true;
}

void ZavedWorld::SetUpPathFiles(const KC_String& aMapDir)
{
  KC_String locMember, locDefault;
  // Sets a member only when it is empty or names a file that does not exist, so a map that keeps
  // its path data elsewhere is left alone. The default is stored even when no file is there yet.
  auto locSetDefault = [&](const char* aMember, const KC_String& aPath) {
    const KC_String locValue(Value(myMapData, aMember));
    if (IsEmptyValue(locValue) || !KF_File::FileExists(locValue))
      Set(myMapData, aMember, aPath);
  };
  locSetDefault("myPathFile", aMapDir + "/" + myMapName + ".path");
  // For the map "river" and n = 2, "myPathFile2" gets "river_path2.p3f" in the map folder; the
  // second loop gives "myPathBlockFile2" the same name with the ending "p3b".
  for (int n = 1; n <= 4; ++n)
  {
    locMember.Format("myPathFile%d", n);
    locDefault.Format("%s/%s_path%d.p3f", aMapDir.GetString(), myMapName.GetString(), n);
    locSetDefault(locMember, locDefault);
  }
  for (int n = 1; n <= 4; ++n)
  {
    locMember.Format("myPathBlockFile%d", n);
    locDefault.Format("%s/%s_path%d.p3b", aMapDir.GetString(), myMapName.GetString(), n);
    locSetDefault(locMember, locDefault);
  }
}

bool ZavedWorld::SetUpLodsData(const KC_String& aMapDir)
{
  const KC_String locZek = aMapDir + "/" + myMapName + "_LodsData.zek";
  const KC_String locFile(Value(myMapData, "myLodsDataFile"));
  myLodsNamespace.Clear();
  // There are three cases: an existing compiled file is used as it is, an existing ".velm" is
  // compiled and converted, and without a file a fresh document is made from the prototype and
  // converted.
  if (!IsEmptyValue(locFile) && KF_File::FileExists(locFile))
  {
    // Any ending other than "velm" is taken as the finished form and ends the work here. After one
    // conversion the member names the zek, so later loads take this way.
    if (strcmp(KF_File::GetExtension(locFile), "velm") != 0)
      return true;
    const KC_String locSource(locFile);
    if (!VelmCompiler::Compile(myLodsNamespace, locSource, &myTypeManager, nullptr))
    {
      KC_ERROR("Failed to compile '%s", locSource.GetString());
      Error(0, OP_WORLD, R_PERSIST, S_CHECK_DISK, locSource, false, true);
      return false;
    }
  }
  else
  {
    ZavedConfig* locConfig = ZavedConfig::GetInstance();
    VelmType* locPrototype = locConfig ? locConfig->GetLodsDataPrototype() : nullptr;
    myLodsNamespace.AddInclude("velm/lodsdata.velmtype");
    VelmType* locClone = locPrototype ? locPrototype->Clone() : nullptr;
    const KC_String locVelm = aMapDir + "/" + myMapName + "_LodsData.velm";
    if (!locClone || !myLodsNamespace.AddInstance(locClone) || !myLodsNamespace.Save(locVelm))
    {
      KC_ERROR("Failed to persist lods data velm to path %s.", locVelm.GetString());
      Error(0, OP_WORLD, R_PERSIST, S_CHECK_DISK, locVelm, false, true);
      return false;
    }
  }
  // Both remaining cases meet here with a filled namespace. The member is changed only after the
  // conversion succeeded, so a failure leaves the old path in the map data.
  if (!VelmToZek::GetInstance().ConvertVelmToZek(myLodsNamespace, locZek))
  {
    KC_ERROR("Failed to persist lods data zek to path %s.", locZek.GetString());
    Error(0, OP_WORLD, R_CONVERT_FAILED, S_CHECK_DATA, locZek, true);
    return false;
  }
  Set(myMapData, "myLodsDataFile", locZek);
  // From here on the compiled file is what counts, so the namespace is not kept.
  myLodsNamespace.Clear();
  return true;
}

bool ZavedWorld::InitCommon(const char* aMapName, const char* aDatabaseFile)
{
  // A null path is stored as an empty string.
  myDatabaseFile = aDatabaseFile ? aDatabaseFile : "";
  KC_ASSERT(myMapData && "myMapData");
  if (!myMapData)
    return false;
  // The script paths are copied out of the map data before SetUpScripts, which tests these copies
  // and writes any defaults both to them and to the map data.
  myPythonServerScript = Value(myMapData, "myPythonServerScript");
  myPythonClientScript = Value(myMapData, "myPythonClientScript");
  myPythonServerAutogenScript = Value(myMapData, "myPythonServerAutogenScript");
  myPythonClientAutogenScript = Value(myMapData, "myPythonClientAutogenScript");
  myLocStrings = myMapData->FindMember("myLocStrings");
  myMapName = aMapName;
  const KC_String locMapDir = GetMapDir();

  if (!SetUpScripts(locMapDir))
    return false;
  SetUpPathFiles(locMapDir);
  if (!SetUpLodsData(locMapDir))
  {
    // Cleans up only the LOD namespace. Everything else made so far stays with the world until its
    // destructor runs, which the factory triggers after a failure.
    CleanUpCommon();
    return false;
  }

  // The game layer's mission description. The map's compiled
  // companions are written by the first save, so a new map may not have
  // them yet: without the description the 3D world takes its defaults.
  SYCO_MissionInfo* locMission = new SYCO_MissionInfo(nullptr);
  const KC_String locMapZek = locMapDir + "/" + myMapName + ".zek";
  if (!locMission->Init(locMapZek))
  {
    KC_DEBUG("Failed to init syco_mission info at path: %s.", locMapZek.GetString());
    delete locMission;
    locMission = nullptr;
  }
  // Null is handed on when the description could not be read, so that no earlier one stays in
  // place.
  SetMissionInfo(locMission);

  KC_DEBUG("Creating logical map...");
  locTaskRange(10);
  locTaskText("Creating logical map...");
  delete myLogicalMap;
  myLogicalMap = ZavedMap::Create(myMapData, myDatabase);
  if (myLogicalMap)
  {
    // The prop source is made once and given to the logical map of each call. It is attached
    // before any instance exists, which works because it reads the container only when asked.
    if (!myMapProps)
      myMapProps = new WorldProps(this);
    myLogicalMap->SetPropSource(myMapProps);
  }
  if (!myLogicalMap)
  {
    KC_ERROR("Failed to create ZavedMap");
    Error(1, OP_WORLD, R_LOGICAL_MAP, S_CHECK_DATA, nullptr, true);
    CleanUpCommon();
    return false;
  }
  // Positions from here on are on the scale of ten set above; the functions called below set 2 to
  // 9, and the last step sets 10.
  locTaskPos(1);

  if (!CreateEnvironment())
  {
    CleanUpCommon();
    return false;
  }
  if (!InitScene())
  {
    CleanUpCommon();
    return false;
  }
  if (!InitPlayableAreaAndStats())
  {
    CleanUpCommon();
    return false;
  }
  KC_DEBUG("Creating surround editor system...");
  locTaskPos(10);
  return true;
}

bool ZavedWorld::CreateEnvironment()
{
  // A world made before has left its environment: this map's replaces it.
  SY3D_Environment::Destroy();
  KC_DEBUG("Creating environment...");
  if (!SY3D_Environment::Create())
  {
    KC_ERROR("Failed to create environment.");
    Warning(0, OP_WORLD, R_ENVIRONMENT, S_CHECK_SETTINGS, nullptr, true);
    return false;
  }
  SY3D_Environment* locSky = SY3D_Environment::GetInstance();
  // The environment keeps reading this map, so the map must live longer; the destructor deletes
  // them in that order.
  locSky->SetMap(myLogicalMap);
  // The world draws with the environment's clear colour, light and fog.
  if (SY3D_Render* locFrontEnd = SY3D_Render::GetInstance())
    SetHooks(locFrontEnd->ProvideWorldHooks());
  locTaskPos(2);
  KC_DEBUG("Initializing environment...");
  locTaskText("Initializing environment...");
  // The logical map's sun first: the environment starts from its colour.
  VelmType* locEnvironment = myMapData->FindMember("myEnvironment");
  // A sun that cannot be set stops the load, whereas a map with no "myEnvironment" member at all
  // skips this and only gets the warning below.
  if (locEnvironment && !myLogicalMap->SetEnvironmentData(locEnvironment))
  {
    KC_ERROR("Failed to init environment from velm.");
    Error(0, OP_WORLD, R_ENVIRONMENT, S_CHECK_SETTINGS, nullptr, true);
    return false;
  }
  // A map whose sky, light or fog cannot be read still opens, drawn
  // without them: a warning, not an error report that stops the map.
  if (!locEnvironment || !locSky->Init(locEnvironment, myDatabase ? myDatabase->GetWeathers() : nullptr))
  {
    KC_ERROR("Failed to init environment from velm.");
    Warning(0, OP_WORLD, R_ENVIRONMENT, S_CHECK_SETTINGS, nullptr, true);
  }
  const KC_String locEffect(Value(myMapData, "myCameraEffectObject"));
  // An empty member means that the map has no camera effect, and whatever the environment has is
  // left as it is.
  if (!IsEmptyValue(locEffect))
    SY3D_Environment::ChangeCameraEffectKRB(locEffect.GetString(), 0.0f);
  return true;
}

bool ZavedWorld::InitScene()
{
  locTaskPos(3);
  KC_DEBUG("Initializing SY3D_World...");
  // Each result goes into its own variable, so all three checks run even when the first one fails.
  // Joined with && they would stop early, and the map maker would see only some of the problems at
  // once.
  const bool locMaterialsOk = ValidateLayerMaterialIds();
  const bool locAutoPropsOk = SyncAutoPropTypes(false);
  const bool locKorGrassOk = SyncKorGrassTypes();
  if (!locMaterialsOk || !locAutoPropsOk || !locKorGrassOk)
    ZavedShowProblems(1);

  locTaskText("Initializing SY3D_World...");
  // The world gets its logical map before Init, which builds on it through
  // CreateMapImplementation.
  SetGameMap(myLogicalMap);
  const KC_String locEnvmap(Value(myMapData, "myEnvironment.myMapEnvmap"));
  const Zek* locWater = myMapZek ? myMapZek->GetMember("myZavedMap.myWaterData") : nullptr;
  // The parameters only point at the environment map's name and the water data. Both owners, the
  // local string and myMapZek, outlive the call to Init.
  const WorldInitParams locParams = {0, true, IsEmptyValue(locEnvmap) ? nullptr : locEnvmap.GetString(), locWater};
  if (!SY3D_World::Init(locParams, myMapZek ? myMapZek->GetMember("myZavedMap") : nullptr))
  {
    KC_ERROR("Failed to init sy3d_world.");
    Error(0, OP_WORLD, R_WORLD_INIT, S_CHECK_SETTINGS, nullptr, false, true);
    return false;
  }
  // The editor's world makes the clouds' shared resources once more.
  if (ZA3D_CloudsManager* locClouds = ZA3D_CloudsManager::GetInstance())
    locClouds->CommonInit();
  // The water rebuilds over the editor's ground and shows its
  // progress here; the gizmo shows the level until the map maker asks for
  // the mesh.
  if (ZA3D_Water* locWaterObject = ZA3D_Water::GetInstance())
  {
    ZavedFacade* locFacade = Facade();
    const bool locGizmo = locFacade && locFacade->GetDrawWaterGizmoFlag();
    locWaterObject->SetGroundYObject(this);
    locWaterObject->SetProgressObject(this);
    // The gizmo is drawn at the logical map's water level, or at 0 without a map.
    locWaterObject->SetLevelGizmo(locGizmo, myLogicalMap ? myLogicalMap->GetWaterLevel() : 0.0f);
    // The dispatcher is told the opposite of the flag that went to the water.
    if (GuiDispatcher* locDispatcher = Dispatcher())
      locDispatcher->SetWaterGizmo(!locGizmo);
  }
  locTaskPos(4);
  locTaskText("Initializing autoprops...");
  KC_DEBUG("Initializing autoprops...");
  // A ground colour map that could not be read or made again is reported:
  // the map opens without it.
  InitGroundColorMaps();
  if (!InitAutoProps())
    return false;
  locTaskPos(5);
  locTaskText("Initializing kor grass...");
  // Unlike the ground colour maps above, grass data that cannot be loaded stops the load, and so
  // do the wires.
  if (!LoadKorgrassData())
  {
    Error(1, OP_WORLD, R_KOR_GRASS, S_SEE_DETAILS, nullptr);
    return false;
  }
  locTaskText("Initializing wires...");
  if (!InitWires())
  {
    Error(1, OP_WORLD, R_WIRES, S_CHECK_SETTINGS, nullptr);
    return false;
  }
  return true;
}

bool ZavedWorld::InitPlayableAreaAndStats()
{
  // A map whose surround cannot be made opens without one.
  locTaskPos(6);
  locTaskText("Initializing surround system...");
  // A configuration without template meshes is an ordinary case and is only logged. An editor that
  // should have been made but was not is reported as an error, yet the map still opens.
  if (!mySurroundEditor && !SurroundEditor::HasTemplateMeshes())
    KC_DEBUG("The configuration names no surround template meshes: the map has no surround");
  else if (!mySurroundEditor)
  {
    mySurroundEditor = SurroundEditor::Create(this);
    if (!mySurroundEditor)
      Error(1, OP_WORLD, R_GENERIC, S_SEE_DETAILS, nullptr);
  }
  // The road editor is made by the view for this world.
  locTaskPos(7);
  locTaskText("Loading road models...");
  KC_DEBUG("Creating Road Editor...");

  locTaskPos(8);
  locTaskText("Initializing mission stats...");
  // Empties the overlay before the new plane is added, so a repeated call does not leave the old
  // one in it.
  myOverlay.DeleteAll();
  myPlayableAreaPlane = new (std::nothrow) EDC_PrimitivePlane(5.0f);
  if (!myPlayableAreaPlane)
    return false;
  myPlayableAreaPlane->myNrOfSegments = 20;
  myPlayableAreaPlane->myColour = (uint32_t)PLAYABLE_AREA_COLOR;
  myPlayableAreaPlane->myVisibleFlag = true;
  // A negative index means that the overlay refused the plane. Only then is it still owned here
  // and deleted; otherwise it belongs to the overlay.
  if (myOverlay.Add(myPlayableAreaPlane) < 0)
  {
    delete myPlayableAreaPlane;
    myPlayableAreaPlane = nullptr;
    return false;
  }
  // The playable area is flat: only x and z of the two corners are read.
  SetPlayableArea(myMapData->GetMemberValueFloat("myPlayfieldMinCoord.x"),
                  myMapData->GetMemberValueFloat("myPlayfieldMinCoord.z"),
                  myMapData->GetMemberValueFloat("myPlayfieldMaxCoord.x"),
                  myMapData->GetMemberValueFloat("myPlayfieldMaxCoord.z"));
  delete myMissionStats;
  myMissionStats = nullptr;
  // The callback looks the dispatcher up each time it is called and keeps no pointer to it. A map
  // without this member opens with an error reported and no statistics object.
  if (VelmType* locStats = myMapData->FindMember("myMissionStats"))
    myMissionStats = new MissionStats(locStats, nullptr, [](bool aFlag) {
      if (GuiDispatcher* locDispatcher = Dispatcher())
        locDispatcher->SetModifiedFlag(aFlag);
    });
  else
    Error(1, OP_WORLD, R_GENERIC, S_SEE_DETAILS, "myMissionStats");
  DrawDeploymentZones();

  locTaskPos(9);
  locTaskText("Initializing pathmap drawer...");
  KC_DEBUG("Initializing pathmap drawer...");
  // An existing drawer is kept and only initialised again for the current logical map.
  if (!myPathMapDrawer)
    myPathMapDrawer = new (std::nothrow) ZavedPathMapDrawer();
  return myPathMapDrawer && myPathMapDrawer->Init(myLogicalMap);
}

bool ZavedWorld::CreateMapImplementation(int anArgument)
{
  KC_ASSERT(myLogicalMap && "myLogicalMap");
  if (!myLogicalMap)
    return false;
  // The editor is made once, on the first call; later calls go straight to the base class.
  if (!myMapEditor)
  {
    myMapEditor = MapEditor::Create(myMapData, myLogicalMap, GetMapsFolder());
    if (!myMapEditor)
    {
      KC_ERROR("Failed to create MapEditor");
      Error(0, OP_WORLD, R_GENERIC, S_BUG, nullptr);
      return false;
    }
    // The render state may have been chosen before there was an editor, so it is passed on as soon
    // as one exists.
    myMapEditor->SetGouraudShown(myTerrainRenderState != 0);
    myMapEditor->SetWorld(this);
  }
  // The base class runs last, when the map editor is already in place and knows its world.
  return SY3D_World::CreateMapImplementation(anArgument);
}

// ---- Accessors ---------------------------------------------------------------------------------

MissionStats* ZavedWorld::GetMissionStats() const
{
  // Asserts, but returns null where assertions do nothing. The object is missing when the map data
  // has no "myMissionStats".
  KC_ASSERT(myMissionStats && "myMissionStats");
  return myMissionStats;
}

MapEditor* ZavedWorld::GetMapEditor() const
{
  // Null until CreateMapImplementation has run for the first time.
  KC_ASSERT(myMapEditor && "myMapEditor");
  return myMapEditor;
}

// To be asked before GetSurroundEditor, which asserts: a world without a surround is a normal
// state.
bool ZavedWorld::HasSurroundEditor() const
{
  return mySurroundEditor != nullptr;
}

SurroundEditor* ZavedWorld::GetSurroundEditor() const
{
  KC_ASSERT(mySurroundEditor && "mySurroundEditor");
  return mySurroundEditor;
}

RoadEditor* ZavedWorld::GetRoadEditor() const
{
  // The world's own pointer comes first, then the shared instance, because the view makes the road
  // editor and this class may not hold it.
  RoadEditor* locEditor = myRoadEditor ? myRoadEditor : RoadEditor::GetInstance();
  KC_ASSERT(locEditor && "myRoadEditor");
  return locEditor;
}

bool ZavedWorld::HasRoadEditor() const
{
  // Tests the same two places as GetRoadEditor, so a true result means that call will find an
  // editor.
  return myRoadEditor || RoadEditor::GetInstance();
}

ZavedMap* ZavedWorld::GetLogicalMap() const
{
  KC_ASSERT(myLogicalMap && "myLogicalMap");
  return myLogicalMap;
}

VelmType* ZavedWorld::GetMapData() const
{
  KC_ASSERT(myMapData && "myMapData");
  return myMapData;
}

VelmType* ZavedWorld::GetMetadataVelm() const
{
  // Both a missing metadata object and one without a document give null and trip the assertion.
  // InitNew and LoadMetaData read the metadata object directly and do not come through here.
  VelmType* locVelm = myZavedMapMetaData ? myZavedMapMetaData->GetMetadataVelm() : nullptr;
  KC_ASSERT(locVelm && "myZavedMapMetaData->GetMetadataVelm()");
  return locVelm;
}

VelmType* ZavedWorld::GetCamPosDebugInfoList() const
{
  // Returns null without asserting when no metadata is loaded, as the two functions below return
  // false in that case.
  return myZavedMapMetaData ? myZavedMapMetaData->GetCamPosDebugInfoList() : nullptr;
}

bool ZavedWorld::SaveCamPosDebugInfo()
{
  return myZavedMapMetaData && myZavedMapMetaData->SaveCamPosDebugInfo();
}

bool ZavedWorld::InitCamPosDebugInfo()
{
  return myZavedMapMetaData && myZavedMapMetaData->InitCamPosDebugInfo();
}

// The water calls back here while it rebuilds, since InitScene registers the world as its progress
// object. Each call moves the task one step on and then shows the new text.
void ZavedWorld::ReportProgress(const char* aText)
{
  locTaskStep();
  locTaskText(aText);
}
