/*
 * Runs text commands against a small 3D world of props, fences, car wrecks, bridges and roads, and
 * answers in text. The probe's constructor fills ZAVP_WorldProbeState step by step and puts the
 * first failure in myError. Run needs a probe that is ready, since it follows the state's pointers
 * without testing them. RunScript calls Run for each line and puts the events the line caused
 * before its answer. Bars and events arrive through static hooks that write to ourBars and
 * ourEvents, so probes must not overlap.
 */
#include "zavp_worldprobe.h"

#include "kc_matrix33.h"
#include "ki_time.h"
#include "kp_engineworld.h"
#include "kp_rigidbody.h"
#include "kp_world.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "syp_physics.h"
#include "syp_physpart.h"
#include "syp_physrep.h"
#include "za3d_springmanager.h"
#include "za3d_physicsdata.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_proptype.h"
#include "zavo_proptypeset.h"
#include "zavp_bridge.h"
#include "zavp_bridgerepairbar.h"
#include "zavp_carwreck.h"
#include "zavp_fence.h"
#include "zavp_fencecontainer.h"
#include "zavp_gameobjectcontainer.h"
#include "zavp_prop.h"
#include "zavp_propcontainer.h"
#include "zavp_specmeshcontainer.h"
#include "zavp_specmeshmap.h"
#include "sycotest.h"
#include "zek.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace
{
  // Written to disk by the probe's constructor and included by the record document. A record
  // without a health, such as myProp, gets 0.
  const char* const locRecordTypes = R"(CLASS PropRecord
{
	TEXT myVisualModel
	TEXT myShadowModel
	NUMBER myHealth 0
}
)";

  // A prop type of the probe: the fence model, a box of half extents
  // (1, 1, 1), with the physics body and repair links given.
  class ProbeType : public ZAVO_PropType
  {
  public:
    // The name survives only as its hash. A null aPhysics leaves myPhysModel as the base class
    // sets it, as for the plain prop and the bridge.
    ProbeType(const char* aName, const char* aPhysics, bool aWreckFlag, float aSecond, float aThird)
      : ZAVO_PropType(KC_Adler32Hash(aName))
    {
      myHalfExtents = KC_Vector3f(1.0f, 1.0f, 1.0f);
      myVisualModel = "fence.krb";
      if (aPhysics)
        myPhysModel = aPhysics;
      myIsWreckableFlag = aWreckFlag;
      myTimeToSecondHurtState = aSecond;
      myTimeToThirdHurtState = aThird;
    }
    // The repair prop is kept as the hash of its name, the same hash the constructor makes of a
    // type's own name, so the spelling must agree exactly.
    void AddLink(int aFaction, const char* aRepairProp)
    {
      myRepairLinks.Add(RepairLink{aFaction, KC_Adler32Hash(aRepairProp)});
    }
  };

  // One body per entry, each a box element of the given extents, turning at
  // "pivot" with "post".
  bool locAddPhysics(const char* aName, const std::vector<KC_Vector3f>& someBodies, bool aCarFlag = false)
  {
    ZA3D_PhysicsData d;
    for (const KC_Vector3f& locExtents : someBodies)
    {
      ZA3D_PhysicsRigidBody b;
      b.myName = "pivot";
      b.myMeshBone = "post";
      if (aCarFlag)
      {
        // A car's loose parts: fixed bodies of a mass on the wreck layer
        // (which meets nothing of the probe's world), let loose at the end.
        b.myFlags = ZA3D_PHYSBODY_OBJECT_IS_CG;
        b.myMass = 10.0f;
        b.myInteractionLayer = 6;
      }
      ZA3D_PhysicsElement x;
      x.myType = 0;
      // A fence's element has the fence flag alone, while a car's also has the physics flag, to go
      // with the mass its body was given above.
      x.myFlags = ZA3D_PHYSELEM_FENCE | (aCarFlag ? ZA3D_PHYSELEM_PHYSICS : 0);
      x.myExtents = locExtents;
      b.myElements.Add(x);
      d.myRigidBodies.Add(b);
    }
    // The entry stays cached under its name until the state's destructor clears the cache.
    return SYP_PhysRep::AddCacheEntry(aName, d) != nullptr;
  }

  // Filled by locRecordBar and emptied at the start of each "bars" command, so an answer holds the
  // bars of one drawing.
  std::vector<std::string> ourBars;
  // The prop-damaged events of the wrecks since the last command.
  std::string ourEvents;
  // Stands in for the bar drawing and writes a line instead. A bar at (4, 2, 6) with the health
  // flag off and a fraction of a half gives "bar at 4.0 6.0 health 0 fraction 0.500"; the height
  // and the last argument are left out.
  bool locRecordBar(const KC_Vector3f& aPoint, bool aHealthFlag, float aFraction, uint32_t)
  {
    char locLine[128];
    std::snprintf(locLine, sizeof(locLine), "bar at %.1f %.1f health %d fraction %.3f\n", aPoint.x, aPoint.z,
                  aHealthFlag ? 1 : 0, aFraction);
    ourBars.push_back(locLine);
    return true;
  }

  const char* locKindName(const ZAVP_Prop& aProp)
  {
    return aProp.GetObjectKind() == ZAVP_Prop::KIND_BRIDGE ? "bridge" : "prop";
  }
}

// Owns all that the probe works on. Pointers stay null until the constructor reaches them, so the
// destructor must cope with a state that was only partly filled. It ends the parts that depend on
// each other by hand, in an order the member list does not give.
class ZAVP_WorldProbeState
{
public:
  std::unique_ptr<Sy3dWorldEnvironment> myEnv;
  Sy3dFakeHooks myHooks;
  std::unique_ptr<SY3D_World> myWorld;
  std::unique_ptr<Zek> myRecords;
  std::unique_ptr<ZAVO_PropTypeSet> myRepairTypes;
  // The props are made from plain pointers to these types. The destructor's body drops the props
  // itself, so the types, which go with the members afterwards, outlive them.
  std::unique_ptr<ProbeType> myPlainType, myFenceType, myCarType, myBridgeType;
  std::unique_ptr<ZAVP_GameObjectContainer> myGameObjects;
  std::unique_ptr<ZAVP_FenceContainer> myFences;
  std::unique_ptr<ZAVP_PropContainer> myProps;
  std::unique_ptr<ZAVP_SpecMeshContainer> myRoads;
  std::unique_ptr<SYP_Physics> myPhysics;
  int mySavedThreaded = 0;
  std::unique_ptr<Zek> myRoadList;
  std::string myRoadEntries;
  std::string myDir;
  char mySavedDir[4096] = {0};
  bool myChangedDir = false;

  ~ZAVP_WorldProbeState()
  {
    // The hooks go first, so nothing below can call back into a probe that is half gone. The
    // wrecks' hook in particular reaches the props through a pointer that dangles once they are
    // deleted.
    SYP_UnitWorldIcons::ourBarDrawer = nullptr;
    ZAVP_CarWreckServices::Reset();
    // The fences read their props, and the props leave the game objects.
    myRoads.reset();
    myFences.reset();
    myProps.reset();
    myGameObjects.reset();
    // The repair types given to the factory are still alive here, as members end only after this
    // body.
    ZAVP_Bridge::UninstallFactory();
    ZAVP_PropServices::Reset();
    // Null means that the constructor returned before it touched the back end or the threading
    // value, so there is nothing to put back.
    if (myPhysics)
    {
      myPhysics.reset();
      KP_World::SetBackEnd(nullptr);
      if (ZA3D_SpringManager::GetInstance())
        ZA3D_SpringManager::Destroy();
      SYP_Physics::ourThreadedThisFrame = mySavedThreaded;
    }
    SYP_PhysRep::ClearCache();
    myWorld.reset();
    // The current folder is the one myEnv holds, so the process leaves it before myEnv goes.
    if (myChangedDir && chdir(mySavedDir) != 0)
      std::fprintf(stderr, "zav_client_probe: cannot go back to %s\n", mySavedDir);
    myEnv.reset();
  }

  // Looks through the destroyable props first and then the fixed ones, so a destroyable prop wins
  // when both have the id. Null when neither has it.
  ZAVP_Prop* Find(int anId) const
  {
    if (ZAVP_Prop* p = myProps->FindDestroyableProp(anId))
      return p;
    for (int i = 0; i < myProps->GetNumFixedProps(); ++i)
      if (myProps->GetFixedProp(i)->GetPropId() == anId)
        return myProps->GetFixedProp(i);
    return nullptr;
  }

  // Through the container, then into the game objects and fences as the
  // container does for props near a mission's playable area.
  bool Add(ProbeType& aType, int anId, float anX, float aZ, bool aDestroyableFlag)
  {
    const KC_Vector3f o(0.0f, 0.0f, 0.0f);
    const Zek* locRecord = myRecords->GetMember("myProp", 2);
    if (!myProps->AddProp(&aType, locRecord, KC_Vector3f(anX, 0.0f, aZ), o, anId, "probe", aDestroyableFlag, o, 0))
      return false;
    // AddProp only tells whether it worked, so the new prop is looked up by its id. Ids should
    // therefore be unique over both lists, or an earlier prop may be found and entered a second
    // time.
    ZAVP_Prop* p = Find(anId);
    if (!p)
      return false;
    // The model gets its first update before the game objects and the fences are handed the prop.
    if (p->GetMainObject())
      p->GetMainObject()->Update(0);
    myGameObjects->Add(p);
    myFences->AddProp(p);
    return true;
  }

  // Moves the world on by one frame: the clock first, so that every update below sees the new
  // time, then fences, props, physics and models.
  void Frame(float aTime)
  {
    KI_Time::ourCurrentTime += aTime;
    KI_Time::ourElapsedTime = aTime;
    myFences->Update();
    myProps->Update();
    if (myPhysics)
      myPhysics->Update();
    // Raised once, ahead of the model updates, so that they all belong to the new frame.
    ++KR_Render::ourFrameCount;
    // Pass 0 walks the destroyable props and pass 1 the fixed ones. Dump and the "hit" command use
    // the same double loop.
    for (int l = 0; l < 2; ++l)
      for (int i = 0; i < (l ? myProps->GetNumFixedProps() : myProps->GetNumDestroyableProps()); ++i)
      {
        ZAVP_Prop* p = l ? myProps->GetFixedProp(i) : myProps->GetDestroyableProp(i);
        if (p->GetMainObject())
          p->GetMainObject()->Update(0);
      }
  }

  // Gives one line for each prop, destroyable ones first, and a last line with the fence and wreck
  // counts, which is there even when no prop exists.
  std::string Dump() const
  {
    std::string locOut;
    char locLine[256];
    for (int l = 0; l < 2; ++l)
      for (int i = 0; i < (l ? myProps->GetNumFixedProps() : myProps->GetNumDestroyableProps()); ++i)
      {
        const ZAVP_Prop* p = l ? myProps->GetFixedProp(i) : myProps->GetDestroyableProp(i);
        std::snprintf(locLine, sizeof(locLine), "%s %d %s state %d", l ? "fixed" : "destroyable", p->GetPropId(),
                      locKindName(*p), p->GetDamageState());
        locOut += locLine;
        // The kind is what makes the cast below valid; other props end their line after the damage
        // state.
        if (p->GetObjectKind() == ZAVP_Prop::KIND_BRIDGE)
        {
          const ZAVP_Bridge* b = static_cast<const ZAVP_Bridge*>(p);
          std::snprintf(locLine, sizeof(locLine), " bridge %d faction %d repair %d/%d links %d own visual %d",
                        b->GetBridgeState(), b->GetCurrentFaction(), b->GetRepairValue(), b->GetRepairTotal(),
                        b->GetNumRepairProperties(), b->GetCurrentVisual() == b->GetVisual() ? 1 : 0);
          locOut += locLine;
        }
        locOut += "\n";
      }
    std::snprintf(locLine, sizeof(locLine), "fences standing %d falling %d fallen %d wrecks %d\n",
                  myFences->GetStandingGrid().CountAll(), myFences->GetNumFalling(),
                  myFences->GetFallenGrid().CountAll(), myFences->GetNumCarWrecks());
    return locOut + locLine;
  }
};

// Each step relies on those before it, and a failure returns at once with its reason in myError.
// What was made by then is taken down by the state's destructor.
ZAVP_WorldProbe::ZAVP_WorldProbe() : myState(std::make_unique<ZAVP_WorldProbeState>())
{
  ZAVP_WorldProbeState& s = *myState;
  s.myEnv = std::make_unique<Sy3dWorldEnvironment>(true);
  if (!s.myEnv->myMapLoaded)
  {
    myError = "the test map could not be loaded";
    return;
  }
  s.myDir = s.myEnv->myDir.Path();
  // The old folder is stored before the change, and myChangedDir is set only after both calls
  // worked, so the destructor never goes back to a path that was not read. The bare file names
  // used further down then fall in the world's folder.
  if (!getcwd(s.mySavedDir, sizeof(s.mySavedDir)) || chdir(s.myDir.c_str()) != 0)
  {
    myError = "cannot work in " + s.myDir;
    return;
  }
  s.myChangedDir = true;
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  int locStatus = -1;
  // The script's error stream is joined to its output, so myError can show why it failed.
  const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                                             "/zav/sy_player/objects/prop_fixtures.py' '" + s.myDir + "' 2>&1",
                                           &locStatus);
  if (locStatus != 0)
  {
    myError = "prop_fixtures.py failed: " + locOut;
    return;
  }
  // The road model and its surface come from the rep fixtures.
  const std::string locRoads = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                                               "/zav/sy_3d/rep_fixtures.py' '" + s.myDir + "' 2>&1",
                                             &locStatus);
  if (locStatus != 0)
  {
    myError = "rep_fixtures.py failed: " + locRoads;
    return;
  }
  std::ofstream("probe.velmtype") << locRecordTypes;
  const std::string locModel = s.myDir + "/fence.krb";
  // Both text files are written through temporaries that close at the semicolon, so they are
  // complete before the records are opened. The healths 80 and 60 appear again in locRepairs
  // below, and the two places must be changed together.
  std::ofstream("record.velm") << "INCLUDE probe.velmtype\n"
                                  "PropRecord myProp\n{\n\tmyVisualModel \"" + locModel +
                                    "\"\n\tmyShadowModel \"<empty>\"\n}\n"
                                    "PropRecord repair_a\n{\n\tmyVisualModel \"" + locModel +
                                    "\"\n\tmyShadowModel \"<empty>\"\n\tmyHealth 80\n}\n"
                                    "PropRecord repair_b\n{\n\tmyVisualModel \"" + locModel +
                                    "\"\n\tmyShadowModel \"<empty>\"\n\tmyHealth 60\n}\n";
  // No earlier step compiles record.velm: this call is made with true, where the road list,
  // compiled beforehand, is opened with false.
  s.myRecords.reset(Zek::Create("record.zek", true));
  if (!s.myRecords)
  {
    myError = "the prop records could not be compiled";
    return;
  }
  s.myWorld = std::make_unique<SY3D_World>();
  s.myWorld->SetGameMap(&s.myEnv->myMap);
  s.myWorld->SetHooks(&s.myHooks);
  const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
  if (!s.myWorld->Init(locParams))
  {
    myError = "the 3D world could not be made";
    return;
  }
  // A fixed start time makes the times in the answers the same on each run.
  KI_Time::ourCurrentTime = 100.0f;
  KI_Time::ourElapsedTime = 0.0f;
  // The physics world on the physics engine, stepped with the frames; the
  // fence model has no physics block, so the props take their type's.
  SYP_Physics::RegisterConsoleCommands();
  // Kept before it is changed, for the destructor to restore.
  s.mySavedThreaded = SYP_Physics::ourThreadedThisFrame;
  SYP_Physics::ourThreadedThisFrame = 0;
  KP_EngineWorld::Install();
  s.myPhysics = std::make_unique<SYP_Physics>();
  if (!s.myPhysics->Init(nullptr))
  {
    myError = "the physics world could not be made";
    return;
  }
  ZAVP_PropServices::ourForcePhysics = true;

  // The names must match those given to the fence and car types below. The fence has one body, the
  // car three that differ in their x extent: 1, 2 and 3.
  if (!locAddPhysics("probe_fence", {KC_Vector3f(10.0f, 0.0f, 0.0f)}) ||
      !locAddPhysics("probe_car", {KC_Vector3f(1.0f, 1.0f, 1.0f), KC_Vector3f(2.0f, 1.0f, 1.0f),
                                   KC_Vector3f(3.0f, 1.0f, 1.0f)}, true))
  {
    myError = "the physics bodies could not be cached";
    return;
  }
  s.myRepairTypes = std::make_unique<ZAVO_PropTypeSet>(nullptr);
  const struct
  {
    const char* myName;
    int myHealth;
  } locRepairs[] = {{"repair_a", 80}, {"repair_b", 60}};
  for (const auto& r : locRepairs)
    if (!s.myRepairTypes->AddType(s.myRecords->GetMember(r.myName, 2), ZAVO_PropType::Template{0, 0, r.myHealth},
                                  ZAVO_PropTypeSet::TemplateList()))
    {
      myError = std::string("no repair type ") + r.myName;
      return;
    }
  // The factory is given a plain pointer, so myRepairTypes must stay until UninstallFactory.
  ZAVP_Bridge::InstallFactory(s.myRepairTypes.get());
  s.myPlainType = std::make_unique<ProbeType>("plain", nullptr, false, 0.0f, 0.0f);
  s.myFenceType = std::make_unique<ProbeType>("fence", "probe_fence", false, 0.0f, 0.0f);
  // The one wreckable type, with 5 and 10 as the times to its second and third hurt states.
  s.myCarType = std::make_unique<ProbeType>("car", "probe_car", true, 5.0f, 10.0f);
  s.myBridgeType = std::make_unique<ProbeType>("bridge", nullptr, false, 0.0f, 0.0f);
  // Faction 1 repairs the bridge as repair_a with a health of 80, faction 2 as repair_b with 60.
  s.myBridgeType->AddLink(1, "repair_a");
  s.myBridgeType->AddLink(2, "repair_b");

  s.myGameObjects = std::make_unique<ZAVP_GameObjectContainer>();
  s.myFences = std::make_unique<ZAVP_FenceContainer>();
  // Made after the game objects and the fences because it takes pointers to both.
  s.myProps = std::make_unique<ZAVP_PropContainer>(s.myGameObjects.get(), s.myFences.get(), nullptr, nullptr);
  s.myRoads = std::make_unique<ZAVP_SpecMeshContainer>(nullptr, s.myWorld.get());
  SYP_UnitWorldIcons::ourBarDrawer = &locRecordBar;
  // The wrecks' damage states come back as the prop-damaged event would
  // bring them.
  static ZAVP_PropContainer* ourProps = nullptr;
  // Set again for each probe. The function below captures nothing, so it reaches the props through
  // this static variable.
  ourProps = s.myProps.get();
  // Notes the event and then applies it to the props at once. State 2 of prop 5 with its effect is
  // noted as "event PropDamaged 5 2 1".
  ZAVP_CarWreckServices::ourPropDamaged = [](uint32_t anId, int aState, bool anEffectFlag) {
    char locLine[96];
    std::snprintf(locLine, sizeof(locLine), "event PropDamaged %u %d %d\n", anId, aState, anEffectFlag ? 1 : 0);
    ourEvents += locLine;
    ourProps->SetPropDamageState((int)anId, aState, anEffectFlag);
  };
}

// Defined here, where ZAVP_WorldProbeState is complete, as the unique_ptr in the probe needs the
// full type to delete it.
ZAVP_WorldProbe::~ZAVP_WorldProbe() = default;

bool ZAVP_WorldProbe::IsReady() const
{
  return myError.empty() && myState->myProps;
}

std::string ZAVP_WorldProbe::RunScript(const std::string& aScript)
{
  std::istringstream locIn(aScript);
  std::string locLine, locOut;
  while (std::getline(locIn, locLine))
  {
    // Emptied for each line, so events are told with the command that caused them. A caller of Run
    // alone gets the answer without events, which wait in ourEvents.
    ourEvents.clear();
    const std::string locAnswer = Run(locLine);
    // The events a command caused come before its answer.
    locOut += ourEvents + locAnswer;
  }
  return locOut;
}

std::string ZAVP_WorldProbe::Run(const std::string& aLine)
{
  ZAVP_WorldProbeState& s = *myState;
  std::istringstream locIn(aLine);
  std::string locCommand;
  if (!(locIn >> locCommand) || locCommand[0] == '#')
    return "";
  const std::string locBad = "error: bad command \"" + aLine + "\"\n";
  char locLine[256];
  auto locResult = [](const char* aName, bool aFlag) { return std::string(aName) + (aFlag ? " true\n" : " false\n"); };
  if (locCommand == "prop" || locCommand == "fence" || locCommand == "bridge" || locCommand == "car")
  {
    int locId = 0;
    float x = 0.0f, z = 0.0f;
    if (!(locIn >> locId >> x >> z))
      return locBad;
    // The bridge type is the last choice, reached only by "bridge" since the test above lets just
    // four words in.
    ProbeType* t = locCommand == "prop"    ? s.myPlainType.get()
                   : locCommand == "fence" ? s.myFenceType.get()
                   : locCommand == "car"   ? s.myCarType.get()
                                           : s.myBridgeType.get();
    // Plain props and bridges are added as destroyable; fences and cars are not.
    const bool locDestroyable = locCommand == "prop" || locCommand == "bridge";
    return locResult(locCommand.c_str(), s.Add(*t, locId, x, z, locDestroyable));
  }
  if (locCommand == "reload")
  {
    // The same special meshes made again in the running world.
    if (!s.myRoadList)
      return "reload none\n";
    ZavDebugCapture locLog;
    const bool locMade = s.myRoads->ReloadSpecMeshes(s.myRoadList->GetMember("TheMap.mySpecMeshes"));
    std::string locLogged;
    // Cuts a path down to its file name, "/tmp/x/road.krb" to "road.krb", because the folder would
    // otherwise make the answer differ between runs.
    for (const std::string& e : locLog.Errors())
      locLogged += "log " + std::regex_replace(e, std::regex("/[^ ]*/"), "") + "\n";
    std::snprintf(locLine, sizeof(locLine), "reload %s meshes %d pieces %d world roads %d\n",
                  locMade ? "true" : "false", s.myRoads->GetNumVisuals(), s.myRoads->GetNumRoadPieces(),
                  s.myWorld->myRoadEntries.Count());
    return locLogged + locLine;
  }
  if (locCommand == "roads")
  {
    // The special meshes of a map with roads at these places, read once.
    std::string locEntries;
    std::string locModel;
    float x = 0.0f, z = 0.0f;
    // Reads groups of a model and two coordinates until one is incomplete; that last group is
    // dropped without an error. Each entry is named after the length of the text so far, starting
    // with r0, and as the text only grows, no name comes twice.
    while (locIn >> locModel >> x >> z)
      locEntries += "\t\tSpecMesh r" + std::to_string(locEntries.size()) +
                    "\n\t\t{\n\t\t\tmyPosition\n\t\t\t{\n\t\t\t\tmyX " + std::to_string(x) +
                    "\n\t\t\t\tmyZ " + std::to_string(z) +
                    "\n\t\t\t}\n\t\t\tmyDirection\n\t\t\t{\n\t\t\t\tz 1\n\t\t\t}\n"
                    "\t\t\tmyModel \"" + s.myDir + "/" + locModel + "\"\n\t\t\tmyType \"ZAV_ROAD\"\n\t\t\tmySpecData 1\n\t\t}\n";
    s.myRoadEntries = locEntries;
    // Kept in the state for a later "reload". If it does not compile the list is null, and
    // "reload" then answers "reload none".
    s.myRoadList = syptest::CompileSpecMeshMap(s.myDir, "roads", s.myRoadEntries);
    if (!s.myRoadList)
      return "roads false\n";
    ZavDebugCapture locLog;
    const bool locMade = s.myRoads->ReloadSpecMeshes(s.myRoadList->GetMember("TheMap.mySpecMeshes"));
    std::string locLogged;
    for (const std::string& e : locLog.Errors())
      locLogged += "log " + std::regex_replace(e, std::regex("/[^ ]*/"), "") + "\n";
    int locRoads = 0;
    // A visual may be null, so it is tested before its kind is read. Such an entry counts as a
    // mesh but not as a road.
    for (int i = 0; i < s.myRoads->GetNumVisuals(); ++i)
      locRoads += s.myRoads->GetVisual(i) && s.myRoads->GetVisual(i)->myKind == SY3D_Rep::KIND_ROAD ? 1 : 0;
    std::snprintf(locLine, sizeof(locLine), "roads %s meshes %d roads %d\n", locMade ? "true" : "false",
                  s.myRoads->GetNumVisuals(), locRoads);
    return locLogged + locLine;
  }
  if (locCommand == "time")
  {
    float t = 0.0f;
    if (!(locIn >> t))
      return locBad;
    KI_Time::ourCurrentTime = t;
    return "";
  }
  if (locCommand == "frame")
  {
    int n = 0;
    float t = 0.0f;
    if (!(locIn >> n >> t) || n < 0)
      return locBad;
    // Each round is a full frame of t seconds: "frame 10 0.1" at time 100 answers "time 101.00".
    // With a count of 0 nothing moves and the present time is told.
    for (int i = 0; i < n; ++i)
      s.Frame(t);
    std::snprintf(locLine, sizeof(locLine), "time %.2f\n", KI_Time::ourCurrentTime);
    return locLine;
  }
  if (locCommand == "blast")
  {
    float x = 0.0f, z = 0.0f, r = 0.0f;
    if (!(locIn >> x >> z >> r))
      return locBad;
    s.myProps->Explosion(KC_Vector3f(x, 0.0f, z), r);
    // The blast has no answer of its own; its effect shows in the events and in a later "dump".
    return "";
  }
  if (locCommand == "knock")
  {
    int locId = 0;
    float x = 0.0f, z = 0.0f;
    if (!(locIn >> locId >> x >> z))
      return locBad;
    // A wreck is known by the prop of its first part, so one without parts, or whose first part
    // has no prop, is passed over. Only that first part is handed on, and the search ends with the
    // first match.
    for (int i = 0; i < s.myFences->GetNumCarWrecks(); ++i)
    {
      ZAVP_CarWreck* w = s.myFences->GetCarWreck(i);
      if (w->GetNumParts() > 0 && w->GetPart(0)->GetProp() && w->GetPart(0)->GetProp()->GetPropId() == locId)
      {
        s.myFences->KnockStanding(w->GetPart(0), KC_Vector3f(x, 0.0f, z));
        return "knock true\n";
      }
    }
    return "knock false\n";
  }
  if (locCommand == "damage")
  {
    int locId = 0, locState = 0, locEffect = 0;
    if (!(locIn >> locId >> locState >> locEffect))
      return locBad;
    return locResult("damage", s.myProps->SetPropDamageState(locId, locState, locEffect != 0));
  }
  if (locCommand == "order")
  {
    int locId = 0, locState = 0, locValue = 0, locFaction = 0, locEffect = 0;
    if (!(locIn >> locId >> locState >> locValue >> locFaction >> locEffect))
      return locBad;
    return locResult("order", s.myProps->BridgeCommand(locId, locState, locValue, locFaction, locEffect != 0));
  }
  if (locCommand == "hover")
  {
    std::string locWhat;
    if (!(locIn >> locWhat))
      return locBad;
    // An unknown id ends the hovering just as "none" does, since Find gives null. Text that is not
    // a number is read as 0 and looks for prop 0.
    s.myProps->SetHoveredBridge(locWhat == "none" ? nullptr : s.Find(std::atoi(locWhat.c_str())));
    return "";
  }
  if (locCommand == "bars")
  {
    // The count comes from the container and the lines from locRecordBar, so the answer sets the
    // two side by side.
    ourBars.clear();
    const int n = s.myProps->DrawBridgeRepairBars();
    std::string locOut = "bars " + std::to_string(n) + "\n";
    for (const std::string& b : ourBars)
      locOut += b;
    return locOut;
  }
  if (locCommand == "hit")
  {
    KC_Vector3f a, b;
    if (!(locIn >> a.x >> a.y >> a.z >> b.x >> b.y >> b.z))
      return locBad;
    KC_Vector3f locPoint, locNormal;
    ZAVP_GameObject* locObject = nullptr;
    uint32_t locMaterial = 0;
    if (!s.myGameObjects->FindClosestHit(a, b, locPoint, locNormal, locObject, locMaterial, 0, nullptr) ||
        !locObject)
      return "hit nothing\n";
    // The hit names a game object without its id, so both prop lists are searched for the same
    // object. One that is in neither list gives "hit other".
    for (int l = 0; l < 2; ++l)
      for (int i = 0; i < (l ? s.myProps->GetNumFixedProps() : s.myProps->GetNumDestroyableProps()); ++i)
      {
        ZAVP_Prop* p = l ? s.myProps->GetFixedProp(i) : s.myProps->GetDestroyableProp(i);
        if (static_cast<ZAVP_GameObject*>(p) == locObject)
        {
          std::snprintf(locLine, sizeof(locLine), "hit %d at %.2f %.2f %.2f\n", p->GetPropId(), locPoint.x,
                        locPoint.y, locPoint.z);
          return locLine;
        }
      }
    return "hit other\n";
  }
  if (locCommand == "parts")
  {
    // The physics parts of a prop: height, fixed value and whether moving.
    int locId = 0;
    if (!(locIn >> locId))
      return locBad;
    const ZAVP_Prop* p = s.Find(locId);
    const SYP_PhysRep* r = p ? p->GetPhysRep() : nullptr;
    if (!r)
      return "parts none\n";
    std::string locOut = "parts " + std::to_string(r->GetNumParts()) + "\n";
    for (int i = 0; i < r->GetNumParts(); ++i)
    {
      // A part may be missing or have no body. It still gets a line, so the number of lines agrees
      // with the count in the first one.
      const KP_RigidBody* b = r->GetPart(i) ? r->GetPart(i)->GetBody() : nullptr;
      if (!b)
      {
        locOut += "part no body\n";
        continue;
      }
      std::snprintf(locLine, sizeof(locLine), "part y %.1f fixed %.0f active %d motion %d\n", b->GetPosition().y,
                    b->GetValue(), b->IsActive() ? 1 : 0, b->GetMotionKind());
      locOut += locLine;
    }
    return locOut;
  }
  if (locCommand == "dump")
    return s.Dump();
  return locBad;
}
