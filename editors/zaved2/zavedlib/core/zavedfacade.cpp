// The facade's creation, its start-up step by step, the start-up's wire types,
// model folders and texture archives, and the shut-down.
#include "zavedfacade.h"
#include "aiprecalcattackposdatafinalizer.h"
#include "cubemapfinalizer.h"
#include "databasefinalizer.h"
#include "extraheightmapfinalizer.h"
#include "hiteffectfinalizer.h"
#include "lodsfinalizer.h"
#include "mapreviewfinalizer.h"
#include "navpathfinalizer.h"
#include "speedtreefinalizer.h"

#include "commandmanager.h"
#include "edc_settingsmanager.h"
#include "guidispatcher.h"
#include "instanceclasses.h"
#include "instancecontainer.h"
#include "kc_assert.h"
#include "kc_commandline.h"
#include "ks2_milesengine.h"
#include "ks2_utility.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "kf_sdf.h"
#include "kc_stringutils.h"
#include "ki_inputos.h"
#include "kr_renderlock.h"
#include "map_renderer.h"
#include "submitmanager.h"
#include "syco_directory.h"
#include "sy3d_console.h"
#include "syp_clientlayer.h"
#include "syp_physics.h"
#include "tool.h"
#include "velmlog.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedmaskmaker.h"
#include "zavedproblemhandler.h"
#include "zavp_gameobject_ground.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <new>

// Set by Create once Init has succeeded. While Init runs it is still null, so a start-up step has
// to work on its own object and not go through GetInstance.
ZavedFacade* ZavedFacade::ourInstance = nullptr;

namespace
{
  // The problem codes of the start-up: operation "Configurating ZavEd" (and
  // "ZavEd Wire System."), the reasons and solutions of the handler's tables.
  enum
  {
    OPERATION_CONFIGURATING = 1,
    OPERATION_WIRE_SYSTEM = 4,
    REASON_CONSEQUENCE = 1,
    // Shared by a missing archive folder and by a single archive that fails to mount; the text
    // passed with it tells them apart.
    REASON_MOUNT_SDF = 3,
    REASON_VELM_MEMBER = 8,
    REASON_DIRECTORY_ZEK = 12,
    REASON_ROOT = 16,
    REASON_INPUT = 17,
    REASON_SOUND = 18,
    REASON_FINALIZERS = 23,
    REASON_COMMAND_MANAGER = 24,
    REASON_SUBMIT_MANAGER = 25,
    REASON_MASK_MAKER = 26,
    // Also used when the list of wire materials is empty.
    REASON_NO_WIRE_TYPES = 27,
    REASON_WIRE_TYPES = 29,
    REASON_CREATE_PATH = 45,
    REASON_NO_MODEL_FOLDERS = 69,
    SOLUTION_BUG = 1,
    SOLUTION_LATEST_VERSION = 3,
    SOLUTION_DISK = 4,
    SOLUTION_SOUNDCARD = 6,
    SOLUTION_WIRE_TYPE = 7,
    SOLUTION_MODEL_FOLDER = 9,
    SOLUTION_EARLIER_ERRORS = 10,
  };

  // A problem with (or without) the error lines captured since the problems
  // were last shown.
  void AddProblem(bool anErrorFlag, int aGroup, int anOperation, int aReason, int aSolution, bool aWithMessagesFlag,
                  const char* aText = nullptr)
  {
    // The handler's functions take the text before the messages flag, the reverse of the order
    // here, where the text comes last so that it can default to null.
    if (anErrorFlag)
      ZavedAddError(aGroup, anOperation, aReason, aSolution, aText, aWithMessagesFlag);
    else
      ZavedAddWarning(aGroup, anOperation, aReason, aSolution, aText, aWithMessagesFlag);
  }

  // The terrain renderer's editor state as a facade starts: no wireframe
  // over the ground, the textured shading.
  void locResetTerrainRenderer()
  {
    MapRenderer::ourWireframeOverlay = false;
    MapRenderer::ourEditorShadingMode = 0;
  }
}

// The constructor cannot report a failed allocation, so Create tests myDispatcher and
// myGriddedBrush after it. The pointers set to null here let the destructor run on a facade whose
// Init stopped part of the way.
ZavedFacade::ZavedFacade(const char* aWorkingFolder)
  : myRenderer(nullptr)
  , myDispatcher(nullptr)
  , myCommandManager(nullptr)
  , mySubmitManager(nullptr)
  , myFinalizers(8, 1, false)
  , myDatabaseFinalizer(nullptr)
  , myCurrentTool(nullptr)
  , myGriddedBrush(nullptr)
  , myWireTypes(nullptr)
  , myCurrentWireType(nullptr)
  , myWireMaterials(nullptr)
  , myAllowedModelFolders(8, 8, true)
  , myDummyModelFolders(8, 8, true)
  , myAreaInstancePrototype(nullptr)
  , myPropInstancePrototype(nullptr)
  , myAgentInstancePrototype(nullptr)
  , myAmbientSoundInstancePrototype(nullptr)
  , myCameraInstancePrototype(nullptr)
  , myCommandpointInstancePrototype(nullptr)
  , myPerimeterpointInstancePrototype(nullptr)
  , myDefensiveFortificationInstancePrototype(nullptr)
  , myDropZoneInstancePrototype(nullptr)
  , myNPCSpawnpointInstancePrototype(nullptr)
  , myNPCWaypointInstancePrototype(nullptr)
  , myInstanceGroupPrototype(nullptr)
  , myProgress(nullptr)
  , myMapsFolder("maps")
  , myWorkingFolder(aWorkingFolder ? aWorkingFolder : "")
  , myMapOpenFlag(false)
  , myInputBlockedFlag(false)
  , myRenderingSuspendedFlag(false)
  , myViewActiveFlag(false)
  , myMessageBoxesAllowedFlag(true)
  , mySoundEngineFlag(false)
  , myMountedArchivesFlag(false)
  , mySelectedCollections(16, 16, false)
  , mySelectedPropAddOns(16, 16, false)
  , mySelectedWires(16, 16, false)
  , mySelectedRoads(16, 16, false)
  , mySelectedIntersections(16, 16, false)
  , mySelectedTerrainExtensions(16, 16, false)
  , myHoveredCollections(16, 16, false)
  , myHoveredPropAddOns(16, 16, false)
  , myHoveredWires(16, 16, false)
  , myMarkedCollections(16, 16, false)
  , myPickCandidates(16, 16, false)
  , myPickCandidateIndex(0)
  , myPickRayEnd(0.0f, 0.0f, 0.0f)
  , myFocusCollection(nullptr)
  , myTerrainShadeMode(TERRAIN_TEXTURE_SHADE)
  , myPathmapOverlayType(0)
  , myOverlayImage(nullptr)
  , myMaskBrushRadius(10)
  , myMaskBrushValue(1.0f)
  , myMaskBrushHardness(1.0f)
  , myGlobalDropZonePattern(0)
  , myTeam1DropZonePattern(0)
  , myTeam2DropZonePattern(0)
  , myRotationSnapAngle(45.0f)
  , myRotationPairFlag(false)
  , myRotationPairValue(0.0f)
{
  // Empty slots make GetToolById answer null until there are tools, and let DestroyTools delete
  // each slot without testing it.
  for (Tool*& locTool : myTools)
    locTool = nullptr;
  // The dispatcher gets the address of the flag, not its value, so a later change of
  // myMessageBoxesAllowedFlag counts from the next ShowMessageBox on.
  myDispatcher = new (std::nothrow) GuiDispatcher(this, &myMessageBoxesAllowedFlag);
  for (bool& locFlag : myTileFlags)
    locFlag = true;
  myTerrainShadeFlags[0] = true;
  myTerrainShadeFlags[1] = false;
  myTerrainOverlayFlags[0] = false;
  myTerrainOverlayFlags[1] = false;
  // The terrain renderer keeps its wireframe and shading for the whole
  // program: they start as this facade's flags (off, textured), not as a
  // facade made before left them.
  locResetTerrainRenderer();
  SetOptionDefaults();
  // Made after SetOptionDefaults, from the three mask brush members. They hold 10, 1.0 and 1.0
  // from the initialiser list unless SetOptionDefaults has set others.
  myGriddedBrush = new (std::nothrow) GriddedBrush(myMaskBrushRadius, myMaskBrushValue, myMaskBrushHardness);
}

// Also runs for a facade that Init left partly built: delete accepts the null pointers, and the
// flags tell which shared services this facade started itself and so has to stop.
ZavedFacade::~ZavedFacade()
{
  ResetEditingState();
  delete myBloomConfig;
  myBloomConfig = nullptr;
  // The finalizers are deleted by hand, the last added first; RemoveAll then drops the pointers,
  // which are no longer valid.
  for (int i = myFinalizers.Count() - 1; i >= 0; --i)
    delete myFinalizers[i];
  myFinalizers.RemoveAll();
  delete myDatabaseFinalizer;
  myDatabaseFinalizer = nullptr;
  // InitServices connects the console after it has made the renderer, so the connection is undone
  // before the renderer goes.
  ConnectPhysicsConsole(false);
  delete myRenderer;
  myRenderer = nullptr;
  // The wireframe and shading set for this facade's maps go with it.
  locResetTerrainRenderer();
  delete myCommandManager;
  myCommandManager = nullptr;
  delete myDispatcher;
  myDispatcher = nullptr;
  delete myGriddedBrush;
  myGriddedBrush = nullptr;
  // The submit host was installed once the manager existed, so it is taken away before the manager
  // is deleted.
  DestroySubmitHost();
  delete mySubmitManager;
  mySubmitManager = nullptr;
  delete myGround;
  myGround = nullptr;
  // The flag is set only if this facade started the layer. A layer that was already running before
  // StartClientLayer is left running.
  if (myClientLayerFlag)
    SYP_ClientLayer::Destroy();
  myClientLayerFlag = false;
  SYCO_Directory::Destroy();
  KI_Input::Destroy();
  ZavedMaskMaker::Destroy();
  // An engine that existed before the start-up leaves this flag false and is not destroyed here.
  // Otherwise the managed sounds go first, then the engine.
  if (mySoundEngineFlag)
  {
    KS2_Utility::DestroyManagedSounds();
    KS2_Engine::Destroy();
  }
  mySoundEngineFlag = false;
  // One successfully mounted archive is enough to set this flag.
  if (myMountedArchivesFlag)
    KF_SDF::Unmount();
  // The configuration is destroyed after the services that were set up from it. It does not exist
  // if its own creation was what made Init fail.
  if (ZavedConfig::IsCreated())
  {
    if (!myTempToolsCacheFolder.IsEmpty())
      KF_File::DeleteDirectory(myTempToolsCacheFolder);
    ZavedConfig::Destroy();
  }
}

// Works in two stages: the constructor makes the parts that need no configuration, and Init does
// the rest. If either stage fails, the facade is deleted, which undoes the finished steps, and
// ourInstance stays null. A call while a facade exists answers false and leaves that one
// untouched.
bool ZavedFacade::Create(void* aWindow, const char* aConfigFile, const char* aWorkingFolder)
{
  KC_ASSERT(!ourInstance);
  if (ourInstance)
    return false;
  ZavedFacade* locFacade = new (std::nothrow) ZavedFacade(aWorkingFolder);
  if (!locFacade || !locFacade->myDispatcher || !locFacade->myGriddedBrush)
  {
    KC_ERROR("Could not allocate the editor facade");
    delete locFacade;
    return false;
  }
  if (!locFacade->Init(aWindow, aConfigFile))
  {
    delete locFacade;
    return false;
  }
  ourInstance = locFacade;
  ZavedWorld::SetBloomWriter(&WriteBloomConfigOfFacade);
  // Every map made or loaded from now on keeps its placed objects in the
  // instance container, which makes them from the concrete classes.
  InstanceClasses::Register();
  InstanceContainer::InstallAsInstanceHost();
  return true;
}

void ZavedFacade::Destroy()
{
  // Both hooks are cleared before the facade goes, so no world can call them during or after the
  // teardown.
  ZavedWorld::SetBloomWriter(nullptr);
  ZavedWorld::SetInstanceHostFactory(nullptr);
  // The pointer is reset after the delete, so GetInstance still answers for code that the
  // destructor calls. From the moment the destructor has deleted the dispatcher, GetDispatcher
  // gives null.
  delete ourInstance;
  ourInstance = nullptr;
}

// Answers null, after the assert, when there is no facade. Callers such as ZavedWaitCursor use the
// result without a test, so they may run only between a successful Create and Destroy.
ZavedFacade* ZavedFacade::GetInstance()
{
  KC_ASSERT_TEXT(ourInstance, "ourInstance");
  return ourInstance;
}

// Goes from the configuration, which supplies the paths for the later steps, through the directory
// file, the temporary folder and the texture archives to the engine services. A step that returns
// false has recorded a problem or logged an error first, and Create then deletes the facade.
bool ZavedFacade::Init(void* aWindow, const char* aConfigFile)
{
  // Held until Init returns, so InitServices creates the renderer under this lock too.
  KR_RenderLock locLock;
  VelmLog::SetLogLines(KC_CommandLine::IsPresent("velmlog"));
  VelmLog::SetErrorLines(true);

  if (!ZavedConfig::Create(aConfigFile))
  {
    KC_ERROR("Failed to init zaved configuration system.");
    AddProblem(true, 1, OPERATION_CONFIGURATING, REASON_CONSEQUENCE, SOLUTION_EARLIER_ERRORS, true);
    return false;
  }
  // The map base folder the worlds use, so that the compile steps write
  // into the map's own folder.
  const char* locMapBaseDir = ZavedConfig::GetZavedPath("myMapBaseDir");
  // A missing or empty setting keeps the folder "maps" from the constructor.
  if (locMapBaseDir && locMapBaseDir[0])
    myMapsFolder = locMapBaseDir;
  const char* locDirectoryFile = ZavedConfig::GetZavedPath("myDirectoryFile");
  if (!SYCO_Directory::Create(locDirectoryFile))
  {
    KC_ERROR("Directory-file: %s could be missing", locDirectoryFile);
    AddProblem(true, 0, OPERATION_CONFIGURATING, REASON_DIRECTORY_ZEK, SOLUTION_LATEST_VERSION, true);
    return false;
  }
  myTempToolsCacheFolder = KC_String(ZavedConfig::GetInstance()->GetTempContentCreationDir()) + "/";
  if (!KF_File::CreatePath(myTempToolsCacheFolder))
  {
    KC_ERROR("Could not create temporary tools cache at path: %s", myTempToolsCacheFolder.GetString());
    AddProblem(true, 0, OPERATION_CONFIGURATING, REASON_CREATE_PATH, SOLUTION_DISK, true);
    // An empty name tells the destructor that there is no folder to delete. The same holds when
    // Init stops before the name is set.
    myTempToolsCacheFolder.MakeEmpty();
    return false;
  }
  // False means that the base folder could not be read. Unlike the steps above, this is recorded
  // without ending the start-up.
  if (!MountTextureArchives())
  {
    KC_ERROR("Could not mount texture archives - base folder not found");
    AddProblem(true, 0, OPERATION_CONFIGURATING, REASON_MOUNT_SDF, SOLUTION_LATEST_VERSION, false,
               "Could not mount texture archives - base folder not found");
  }
  return InitServices(aWindow);
}

// The client-layer root and the one ground game object, whose colour map
// the automatic props take.
bool ZavedFacade::StartClientLayer()
{
  // Asked before Create, because afterwards the layer runs in either case. If it was running
  // already, myClientLayerFlag becomes false and the destructor leaves the layer alone.
  const bool locStartedFlag = SYP_ClientLayer::IsStarted();
  if (!SYP_ClientLayer::Create())
  {
    KC_ERROR("Could not create ZAV Root");
    AddProblem(true, 0, OPERATION_CONFIGURATING, REASON_ROOT, SOLUTION_LATEST_VERSION, false);
    return false;
  }
  myClientLayerFlag = !locStartedFlag;
  if (!myGround)
    myGround = new (std::nothrow) ZAVP_GameObject_Ground(nullptr);
  return true;
}

// Connects or disconnects the physics layer and the console. myPhysicsConsoleFlag is true only
// while a connection made here stands, so repeating either call changes nothing, and a console set
// by someone else is never removed.
void ZavedFacade::ConnectPhysicsConsole(bool aConnectFlag)
{
  if (!aConnectFlag)
  {
    if (myPhysicsConsoleFlag)
    {
      // The reverse of connecting: the commands go while the console is still set, and only then
      // is the console taken away.
      SYP_Physics::UnregisterConsoleCommands();
      SYP_Physics::SetConsole(nullptr);
    }
    myPhysicsConsoleFlag = false;
    return;
  }
  // A console the physics layer already writes to (a host's own) is kept.
  if (myPhysicsConsoleFlag || !SY3D_Console::Exists() || SYP_Physics::GetConsole())
    return;
  SYP_Physics::SetConsole(SY3D_Console::GetConsole());
  SYP_Physics::RegisterConsoleCommands();
  myPhysicsConsoleFlag = true;
}

// Init from the client-layer root on: the engine services, the renderer,
// prototypes, wires, finalizers and the brush defaults.
bool ZavedFacade::InitServices(void* aWindow)
{
  if (!StartClientLayer())
    return false;
  if (!KI_InputOS::Create(aWindow, true))
  {
    KC_ERROR("Could not create Direct Input system");
    AddProblem(true, 0, OPERATION_CONFIGURATING, REASON_INPUT, SOLUTION_LATEST_VERSION, false);
    return false;
  }
  // Has no result to test, since a failure here does not end the start-up.
  StartSoundEngine();

  if (!CreateRenderer(aWindow))
  {
    KC_ERROR("Failed to setup ZAV renderer.");
    return false;
  }
  // Does nothing, and reports nothing, when no console exists at this point.
  ConnectPhysicsConsole(true);
  myServerPythonFileTemplate = ZavedConfig::GetZavedPath("myServerPythonFileTemplate");
  myClientPythonFileTemplate = ZavedConfig::GetZavedPath("myClientPythonFileTemplate");
  ReadInstancePrototypes();
  if (!ZavedMaskMaker::Create())
  {
    KC_ERROR("Failed to setup zaved mask maker system.");
    AddProblem(true, 0, OPERATION_CONFIGURATING, REASON_MASK_MAKER, SOLUTION_BUG, true);
    return false;
  }
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  if (!CreateWireTypes(locConfig->GetWireData()))
  {
    KC_ERROR("Failed to init wire types.");
    AddProblem(true, 0, OPERATION_CONFIGURATING, REASON_WIRE_TYPES, SOLUTION_BUG, true);
    return false;
  }
  AddAllowedModelFolders(locConfig->GetAllowedModelFolders());
  AddDummyModelFolders(locConfig->GetDummyModelFolders());
  if (!CreateFinalizers())
  {
    KC_ERROR("Failed to setup all finalizers.");
    AddProblem(true, 0, OPERATION_CONFIGURATING, REASON_FINALIZERS, SOLUTION_BUG, true);
    return false;
  }
  // An early return above leaves this pointer null, which the destructor accepts.
  mySubmitManager = SubmitManager::Create();
  if (!mySubmitManager)
  {
    KC_ERROR("Failed to setup submit manager.");
    AddProblem(true, 0, OPERATION_CONFIGURATING, REASON_SUBMIT_MANAGER, SOLUTION_BUG, true);
    return false;
  }
  InstallSubmitHost();
  ReadBrushDefaults();
  return true;
}

// The sound engine on the sound device, or on the silent mixer
// under "nosound"; without it the editor runs silent, with one warning.
void ZavedFacade::StartSoundEngine()
{
  const char* locFolder = ZavedConfig::GetZavedPath("myMilesPath");
  KS2_MilesEngine::ChooseMixer(KC_CommandLine::IsPresent("nosound"));
  // The conditions are tested from left to right, so an engine that already exists, or a null or
  // empty path, stops before Create is called. The flag is then false, and the destructor will not
  // destroy an engine that this facade did not make.
  mySoundEngineFlag = !KS2_Engine::GetInstance() && locFolder && locFolder[0] &&
                      KS2_MilesEngine::Create(locFolder, 0, nullptr);
  if (mySoundEngineFlag)
    return;
  AddProblem(false, 0, OPERATION_CONFIGURATING, REASON_SOUND, SOLUTION_SOUNDCARD, false);
  // The start-up continues after this, so the warning is shown here and does not wait among the
  // recorded problems.
  ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
  KC_DEBUG("Could not create Miles Sound Engine!");
}

// Mounts the sdf files that lie directly in the configured folder. False means that the folder
// itself is unusable. An archive that fails gets its own error and the loop goes on, so true does
// not promise that any archive was mounted; myMountedArchivesFlag tells that.
bool ZavedFacade::MountTextureArchives()
{
  const char* locFolder = ZavedConfig::GetZavedPath("myMountedTextureArchiveDir");
  KF_File::DirList locList;
  if (!locFolder[0] || !KF_File::IsDirectory(locFolder) || !KF_File::GetDir(locFolder, locList))
    return false;
  for (KF_File::DirList::Entry* locEntry = locList.GetFirst(); locEntry; locEntry = locEntry->myNext)
  {
    // The extension is compared without regard to case: of a.sdf, b.SDF and notes.txt, the first
    // two are mounted. Subfolders are not entered.
    if (locEntry->myIsDirectory || KC_StrCmpNoCase(KF_File::GetExtension(locEntry->myName), "sdf") != 0)
      continue;
    KC_String locPath = KC_String(locFolder) + "/" + locEntry->myName;
    if (KF_SDF::Mount(locPath, 0))
    {
      myMountedArchivesFlag = true;
      continue;
    }
    KC_String locText;
    // The reason code is the same for each archive, so the path in the text is what identifies the
    // one that failed.
    locText.Format("Could not mount texture archive %s", locPath.GetString());
    KC_ERROR("%s", locText.GetString());
    AddProblem(true, 0, OPERATION_CONFIGURATING, REASON_MOUNT_SDF, SOLUTION_LATEST_VERSION, false, locText);
  }
  return true;
}

// Looks up the wire types, the default type and the wire materials in the configuration. A missing
// list is an error that ends the start-up, while an empty one gives a warning and the start-up
// goes on. The destructor does not delete what these members point to.
bool ZavedFacade::CreateWireTypes(VelmType* aWireConfig)
{
  myWireTypes = aWireConfig ? aWireConfig->FindMember("myWireTypes") : nullptr;
  if (!myWireTypes)
  {
    KC_ERROR("Failed to get wire types from config file");
    AddProblem(true, 0, OPERATION_WIRE_SYSTEM, REASON_VELM_MEMBER, SOLUTION_LATEST_VERSION, true, "myWireTypes");
    return false;
  }
  if (myWireTypes->GetNumMembers() == 0)
  {
    KC_ERROR("No wire types defined!");
    AddProblem(false, 0, OPERATION_WIRE_SYSTEM, REASON_NO_WIRE_TYPES, SOLUTION_WIRE_TYPE, true);
  }
  // An index that names no wire type leaves no current type.
  VelmType* locIndex = aWireConfig->FindMember("myDefaultWireTypeIndex");
  // A missing index counts as 0. With three wire types, 0 to 2 choose one, while 3 or -1 gives
  // null; with an empty list even 0 gives null.
  const int locDefault = locIndex ? locIndex->GetValueInt() : 0;
  myCurrentWireType = locDefault >= 0 && locDefault < myWireTypes->GetNumMembers() ? myWireTypes->GetMember(locDefault)
                                                                                  : nullptr;
  myWireMaterials = aWireConfig->FindMember("myWireMaterials");
  if (!myWireMaterials)
  {
    KC_ERROR("Failed to get list wire materials from config file");
    AddProblem(true, 0, OPERATION_WIRE_SYSTEM, REASON_VELM_MEMBER, SOLUTION_LATEST_VERSION, true, "myWireMaterials");
    return false;
  }
  if (myWireMaterials->GetNumMembers() == 0)
  {
    KC_ERROR("You need to define some wire materials!");
    AddProblem(false, 0, OPERATION_WIRE_SYSTEM, REASON_NO_WIRE_TYPES, SOLUTION_WIRE_TYPE, true);
  }
  return true;
}

void ZavedFacade::AddAllowedModelFolders(VelmType* aList)
{
  // The loop condition tests the list too, so a null list adds nothing and is treated below like
  // an empty one.
  for (int i = 0; aList && i < aList->GetNumMembers(); ++i)
    if (VelmType* locMember = aList->GetMember(i))
      myAllowedModelFolders.Add(KC_String(locMember->GetValue()));
  if (myAllowedModelFolders.Count() == 0)
  {
    AddProblem(false, 0, OPERATION_CONFIGURATING, REASON_NO_MODEL_FOLDERS, SOLUTION_MODEL_FOLDER, false);
    ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
  }
}

// No dummy folders is an accepted state: unlike the allowed folders, an empty or null list gives
// no warning.
void ZavedFacade::AddDummyModelFolders(VelmType* aList)
{
  for (int i = 0; aList && i < aList->GetNumMembers(); ++i)
    if (VelmType* locMember = aList->GetMember(i))
      myDummyModelFolders.Add(KC_String(locMember->GetValue()));
}

// Needs the configuration, which supplies the renderer file, its settings and the default options.
// On failure myRenderer stays null and the caller ends the start-up.
bool ZavedFacade::CreateRenderer(void* aWindow)
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  myRenderer = ZavedRender::Create(ZavedConfig::GetZavedPath("myRendererFile"), locConfig->GetRendererConfig(),
                                   locConfig->GetDefaultOptions(), aWindow);
  return myRenderer != nullptr;
}

bool ZavedFacade::CreateFinalizers()
{
  // All eight are allocated before any is tested, so from here on each has to end up either in
  // myFinalizers or deleted.
  IFinalizer* const locFinalizers[] = {new (std::nothrow) NavPathFinalizer(),
                                       new (std::nothrow) LodsFinalizer(),
                                       new (std::nothrow) CubeMapFinalizer(),
                                       new (std::nothrow) MapReviewFinalizer(),
                                       new (std::nothrow) SpeedTreeFinalizer(),
                                       new (std::nothrow) AIPreCalcAttackPosDataFinalizer(),
                                       new (std::nothrow) ExtraHeightmapFinalizer(),
                                       new (std::nothrow) HitEffectFinalizer()};
  bool r = true;
  for (IFinalizer* locFinalizer : locFinalizers)
  {
    // After the first failure r stays false and the remaining ones fall through to the delete. If
    // the third allocation fails, the first two stay in the list for the destructor, and the
    // fourth to eighth are deleted here.
    if (r && locFinalizer && myFinalizers.Add(locFinalizer))
      continue;
    r = false;
    delete locFinalizer;
  }
  if (!r)
    return false;
  // Kept outside the list, so a loop over myFinalizers does not meet it and the destructor deletes
  // it separately.
  myDatabaseFinalizer = new (std::nothrow) DatabaseFinalizer();
  return myDatabaseFinalizer != nullptr;
}

void ZavedFacade::ReadInstancePrototypes()
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  VelmType* locPrototypes = locConfig->GetInstancePrototypes();
  struct Entry
  {
    const char* myName;
    VelmType* ZavedFacade::*myMember;
  };
  // Pairs a configuration name with a pointer to the member that receives it, so that one loop can
  // fill them all. A new prototype of this kind needs a row here as well as its member.
  static const Entry locEntries[] = {
    {"myAreaInstancePrototype", &ZavedFacade::myAreaInstancePrototype},
    {"myPropInstancePrototype", &ZavedFacade::myPropInstancePrototype},
    {"myAgentInstancePrototype", &ZavedFacade::myAgentInstancePrototype},
    {"myAmbientSoundInstancePrototype", &ZavedFacade::myAmbientSoundInstancePrototype},
    {"myCameraInstancePrototype", &ZavedFacade::myCameraInstancePrototype},
    {"myCommandpointInstancePrototype", &ZavedFacade::myCommandpointInstancePrototype},
    {"myPerimeterpointInstancePrototype", &ZavedFacade::myPerimeterpointInstancePrototype},
    {"myDefensiveFortificationInstancePrototype", &ZavedFacade::myDefensiveFortificationInstancePrototype},
    {"myDropZoneInstancePrototype", &ZavedFacade::myDropZoneInstancePrototype},
    {"myNPCSpawnpointInstancePrototype", &ZavedFacade::myNPCSpawnpointInstancePrototype},
    {"myNPCWaypointInstancePrototype", &ZavedFacade::myNPCWaypointInstancePrototype},
  };
  // Without the prototype section, or without this name in it, the member becomes null. The
  // start-up does not fail for that; it shows when a getter is called.
  for (const Entry& locEntry : locEntries)
    this->*locEntry.myMember = locPrototypes ? locPrototypes->FindMember(locEntry.myName) : nullptr;
  VelmType* locMetaData = locConfig->GetMetaDataPrototypes();
  // Comes from the metadata prototypes, a different section, and so has no row in the table above.
  myInstanceGroupPrototype = locMetaData ? locMetaData->FindMember("myInstanceGroupPrototype") : nullptr;
}

// Each value is optional: a missing section or member leaves what was set earlier.
void ZavedFacade::ReadBrushDefaults()
{
  VelmType* locBrushData = ZavedConfig::GetInstance()->GetBrushData();
  if (!locBrushData)
    return;
  if (VelmType* locHeight = locBrushData->FindMember("myDefaultTargetHeight"))
    SetTargetHeight(locHeight->GetValueFloat());
  // The configured number is scaled, so the member does not hold the value as it stands in the
  // configuration.
  if (VelmType* locStep = locBrushData->FindMember("myDefaultStepValue"))
    myPlusMinusStepValue = locStep->GetValueFloat() * PLUS_MINUS_STEP_FACTOR;
  // One configured pressure serves as the starting value for the ramp, paint-to-height and smooth
  // settings alike.
  if (VelmType* locPressure = locBrushData->FindMember("myDefaultPressure"))
  {
    SetRampPressure(locPressure->GetValueInt());
    SetPaintToHeightPressure(locPressure->GetValueInt());
    SetSmoothPressure(locPressure->GetValueInt());
  }
}

// Not a step of Init: until this has been called and has succeeded, myCommandManager is null and
// GetCommandManager asserts.
bool ZavedFacade::CreateCommandManager()
{
  myCommandManager = CommandManager::Create(ZavedConfig::GetInstance()->GetToolsAndCommands());
  if (myCommandManager)
    return true;
  AddProblem(true, 0, OPERATION_CONFIGURATING, REASON_COMMAND_MANAGER, SOLUTION_BUG, false);
  KC_ERROR("Could not create the commandmanager");
  return false;
}

// Never waits for the render lock. False means only that the lock was taken and no frame was
// tried; a missing renderer, no open map or suspended rendering all answer true.
bool ZavedFacade::TryFrame()
{
  KR_RenderTryLock locLock;
  if (!locLock.IsLocked())
    return false;
  if (!myRenderer)
    return true;
  // The update runs without an open map and during suspended rendering too; only the drawing
  // depends on those two.
  myRenderer->Update();
  if (IsMapOpen() && !myRenderingSuspendedFlag)
    myRenderer->RenderFrame();
  return true;
}

ZavedRender* ZavedFacade::GetRenderer() const
{
  KC_ASSERT_TEXT(myRenderer, "myRenderer");
  return myRenderer;
}

GuiDispatcher* ZavedFacade::GetDispatcher() const
{
  KC_ASSERT_TEXT(myDispatcher, "myDispatcher");
  return myDispatcher;
}

CommandManager* ZavedFacade::GetCommandManager() const
{
  KC_ASSERT_TEXT(myCommandManager, "myCommandManager");
  return myCommandManager;
}

// The caller keeps ownership: the destructor does not delete the progress object. It is passed on
// only to a settings manager that exists at the time of the call.
void ZavedFacade::SetProgress(EDC_IProgress* aProgress)
{
  myProgress = aProgress;
  if (EDC_SettingsManager::HasInstance())
    EDC_SettingsManager::GetInstance()->SetProgress(aProgress);
}

// Makes a getter that asserts its member is set and then returns it even if it is null. #MEMBER
// turns the member's name into the text of the assert.
#define ZAVED_PROTOTYPE_GETTER(NAME, MEMBER) \
  VelmType* ZavedFacade::NAME() const        \
  {                                          \
    KC_ASSERT_TEXT(MEMBER, #MEMBER);         \
    return MEMBER;                           \
  }
ZAVED_PROTOTYPE_GETTER(GetPropInstancePrototype, myPropInstancePrototype)
ZAVED_PROTOTYPE_GETTER(GetAgentInstancePrototype, myAgentInstancePrototype)
ZAVED_PROTOTYPE_GETTER(GetAreaInstancePrototype, myAreaInstancePrototype)
ZAVED_PROTOTYPE_GETTER(GetAmbientSoundInstancePrototype, myAmbientSoundInstancePrototype)
// A configuration may have no gameplay prototypes: the gameplay layouts
// and perimeter points ask for them and report that they cannot be made.
VelmType* ZavedFacade::GetCommandpointInstancePrototype() const { return myCommandpointInstancePrototype; }
VelmType* ZavedFacade::GetPerimeterpointInstancePrototype() const { return myPerimeterpointInstancePrototype; }
VelmType* ZavedFacade::GetDefensiveFortificationInstancePrototype() const
{
  return myDefensiveFortificationInstancePrototype;
}
// Uses the macro again, so a missing drop zone prototype asserts, unlike the three plain getters
// above.
ZAVED_PROTOTYPE_GETTER(GetDropZoneInstancePrototype, myDropZoneInstancePrototype)
#undef ZAVED_PROTOTYPE_GETTER

Tool* ZavedFacade::GetToolById(int aToolId) const
{
  // Only the ids listed here reach their own slot, which is the id minus FIRST_TOOL_ID: with 43 as
  // the first id, 44 gives slot 1 and 67 gives slot 24. An id that is not listed, such as 46, gets
  // the tool in slot 0 and not null, so the result does not prove that the id was valid.
  static const int locSelectable[] = {44, 45, 47, 50, 51, 53, 55, 56, 57, 59, 60, 63, 65, 66, 67};
  for (int locId : locSelectable)
    if (locId == aToolId)
      return myTools[aToolId - CommandManager::FIRST_TOOL_ID];
  return myTools[0];  // 43, the paint-to-height tool
}

void ZavedFacade::DestroyTools()
{
  // The command manager lets go of the tools before they are deleted, so that it is not left with
  // pointers to freed objects. It may not exist yet, hence the test.
  if (myCommandManager)
    myCommandManager->RemoveTools();
  for (Tool*& locTool : myTools)
  {
    delete locTool;
    // Cleared slots make a second call harmless.
    locTool = nullptr;
  }
  // Could point at one of the tools just deleted.
  myCurrentTool = nullptr;
}

// myOpenWorld, when set, takes precedence over the renderer's world. The member myRenderer is
// tested directly because GetRenderer would assert without a renderer, while here that is a normal
// case that answers null.
ZavedWorld* ZavedFacade::GetOpenWorld() const
{
  if (myOpenWorld)
    return myOpenWorld;
  return myRenderer && myRenderer->HasZavedWorld() ? myRenderer->GetWorld() : nullptr;
}
