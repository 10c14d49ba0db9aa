/*
 * Runs the client's physics world: sets it up from the map, advances it in time steps and passes
 * the results to the visible parts. In a frame UpdateThreaded() comes first and may do the
 * stepping; Update() then steps only if that did not happen, and afterwards moves the visuals,
 * timelines, delayed explosions and deferred removals on. Settings, the removal list and the
 * timeline list are static and shared with the console commands and the physics reps. Init() must
 * succeed before objects that need the world are added, and changes to these lists are not allowed
 * while the world is stepping.
 */
#include "syp_physics.h"

#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kf_file.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "kp_aabbphantom.h"
#include "kp_explosion.h"
#include "kp_object.h"
#include "kp_rigidbody.h"
#include "kp_world.h"
#include "kr_console.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_render.h"
#include "syco_map.h"
#include "syp_physpart.h"
#include "syp_physrep.h"
#include "za3d_springmanager.h"
#include "zavo_getyobject.h"

#include <algorithm>
#include <cstdio>
#include <vector>

KR_Console* SYP_Physics::ourConsole = nullptr;
SYP_Physics* SYP_Physics::ourInstance = nullptr;
// True only while WorldStep() is inside the world's step; the sync checks assert on it.
bool SYP_Physics::ourIsUpdatingFlag = false;
// The wish, which the console may change at any moment; the next field holds what the current
// frame goes by.
int SYP_Physics::ourThreadedUpdate = 1;
int SYP_Physics::ourThreadedThisFrame = 1;
// 0 divides the gathered time into equal steps, 2 takes it in one step, and any other value uses
// fixed slices and keeps the remainder.
int SYP_Physics::ourUpdateSteppingMode = 1;
float SYP_Physics::ourExplosionAreaConstant = 0.025f;
float SYP_Physics::ourLastStepSize = 0.0f;
int SYP_Physics::ourQualityLevel = 2;
// Matches quality level 2 in the formula of SetQuality().
float SYP_Physics::ourQualityFactor = 1.0f;
KC_GrowingArray<SYP_Physics::DeferredRemoval> SYP_Physics::ourDeferredRemovals;
KC_GrowingArray<SYP_PhysRep*> SYP_Physics::ourTimelineReps(0, 32, true);

// The text literal is always true, so it only adds words to the failed assertion. The check covers
// the world's step itself, not the rest of Step().
#define SYP_PHYSICS_SYNC_CHECK() KC_ASSERT(!SYP_Physics::ourIsUpdatingFlag && "Physics sync problem detected")

namespace
{
  enum
  {
    DEFERRED_REMOVAL_CAPACITY = 256,
  };

  // Must name every entry RegisterConsoleCommands() adds, since UnregisterConsoleCommands()
  // removes exactly these.
  const char* const locEntryNames[] = {
    "PhysThreadedUpdate", "PhysExplosionAreaConstant", "PhysUpdateSteppingMode", "PhysLastStepSize",
    "PhysVars", "PhysEnableLayer", "PhysDisableLayer", "PhysSetDeactivationThreshold", "PhysSetQuality",
    "PhysDumpFrameInfo",
  };

  // These entries point into one instance and its world. Init() adds them and the destructor takes
  // them out, while the ones above use statics and functions.
  const char* const locWorldEntryNames[] = {
    "PhysSlice", "PhysMaxStep", "PhysMaxNumSteps", "PhysStepScale", "PhysStatsFrames",
  };

  // The interacting layer pairs of the client's world; every other pair, and
  // layer 0 with any layer, does not interact.
  void locEnableLayers(KP_World& aWorld)
  {
    static const int locPairs[][2] = {
      {1, 1}, {1, 2}, {1, 4}, {1, 3}, {1, 5}, {1, 20}, {1, 9}, {8, 5}, {8, 20}, {8, 9}, {7, 20}, {7, 3},
      {7, 9}, {6, 9}, {6, 20}, {10, 10}, {10, 1}, {10, 20}, {10, 5}, {10, 3}, {10, 4},
    };
    for (const auto& p : locPairs)
      aWorld.EnableCollisionBetween(p[0], p[1], true);
    // Layers 11 and 12 meet the same layers as 13 to 16 do below, and 7 and 10 as well.
    for (int i = 11; i <= 12; ++i)
      for (int j : {10, 7, 1, 9, 20, 3, 4, 5, 2})
        aWorld.EnableCollisionBetween(j, i, true);
    for (int i = 13; i <= 16; ++i)
      for (int j : {1, 9, 20, 3, 4, 5, 2})
        aWorld.EnableCollisionBetween(i, j, true);
    for (int j : {1, 2, 3, 5, 6, 7, 8})
      aWorld.EnableCollisionBetween(17, j, true);
  }

  bool locReadTwoLayers(const char* aBuffer, int& aFirst, int& aSecond)
  {
    return sscanf(aBuffer, "%d %d", &aFirst, &aSecond) == 2;
  }

  bool locSetLayers(char* aBuffer, bool anOnFlag)
  {
    int locFirst = 0;
    int locSecond = 0;
    // The buffer carries the arguments in and the reply out, so it has to be read before it is
    // cleared.
    const bool locRead = locReadTwoLayers(aBuffer, locFirst, locSecond);
    aBuffer[0] = 0;
    SYP_Physics* locPhysics = SYP_Physics::GetInstance();
    if (!locRead || !locPhysics || !locPhysics->GetWorld())
      return false;
    locPhysics->GetWorld()->EnableCollisionBetween(locFirst, locSecond, anOnFlag);
    snprintf(aBuffer, KR_Console::BUFFER_SIZE, "%s interactions between layer %d and %d",
             anOnFlag ? "Enabled" : "Disabled", locFirst, locSecond);
    return true;
  }

  bool locPhysEnableLayer(char* aBuffer) { return locSetLayers(aBuffer, true); }
  bool locPhysDisableLayer(char* aBuffer) { return locSetLayers(aBuffer, false); }

  bool locPhysSetDeactivationThreshold(char* aBuffer)
  {
    // Without an argument this value is applied and the reply stays empty; a message appears only
    // for a number that was typed.
    float locThreshold = 0.25f;
    const bool locGiven = sscanf(aBuffer, "%f", &locThreshold) == 1;
    aBuffer[0] = 0;
    SYP_Physics* locPhysics = SYP_Physics::GetInstance();
    if (!locPhysics || !locPhysics->GetWorld())
      return false;
    locPhysics->GetWorld()->SetDeactivationThreshold(locThreshold);
    if (locGiven)
      snprintf(aBuffer, KR_Console::BUFFER_SIZE, "set deactivation threshold to %f.", locThreshold);
    return true;
  }

  bool locPhysSetQuality(char* aBuffer)
  {
    int locLevel = 0;
    if (sscanf(aBuffer, "%d", &locLevel) != 1)
    {
      // Clearing the buffer keeps the unread argument from being shown as the reply.
      aBuffer[0] = 0;
      return false;
    }
    SYP_Physics::SetQuality(locLevel);
    snprintf(aBuffer, KR_Console::BUFFER_SIZE, "Setting quality level %d", locLevel);
    return true;
  }

  bool locPhysDumpFrameInfo(char* aBuffer)
  {
    SYP_Physics* locPhysics = SYP_Physics::GetInstance();
    if (!locPhysics)
    {
      aBuffer[0] = 0;
      return false;
    }
    return locPhysics->DumpFrameInfo(aBuffer);
  }

  bool locWriteText(const char* aName, const char* aText)
  {
    KF_File::CreateDirectoryForFile(aName);
    KF_File locFile;
    if (!locFile.Open(aName, KF_File::OPEN_WRITE))
      return false;
    const bool locWritten = locFile.Write(aText, (uint32_t)strlen(aText));
    // Close() stands first so that the file is closed even after a failed write; either failure
    // makes the result false.
    return locFile.Close() && locWritten;
  }
}

void SYP_Physics::RegisterConsoleCommands()
{
  // Done before the console test, so the removal list and the threading choice are set up even
  // without a console.
  ourDeferredRemovals.Reinit(DEFERRED_REMOVAL_CAPACITY, DEFERRED_REMOVAL_CAPACITY);
  if (KC_CommandLine::IsPresent("nophysthreading") || KC_Misc::IsSingleCore())
  {
    // Both flags are cleared so that the very first Update() does the stepping itself, even if
    // UpdateThreaded() has not run yet.
    ourThreadedUpdate = 0;
    ourThreadedThisFrame = 0;
  }
  if (!ourConsole)
    return;
  ourConsole->AddIntVariable("PhysThreadedUpdate", &ourThreadedUpdate, 0);
  ourConsole->AddFloatVariable("PhysExplosionAreaConstant", &ourExplosionAreaConstant, 0);
  ourConsole->AddIntVariable("PhysUpdateSteppingMode", &ourUpdateSteppingMode, 0);
  ourConsole->AddFloatVariable("PhysLastStepSize", &ourLastStepSize, 0);
  ourConsole->AddCommand("PhysVars", &SYP_Physics::PhysVars);
  ourConsole->AddCommand("PhysEnableLayer", locPhysEnableLayer);
  ourConsole->AddCommand("PhysDisableLayer", locPhysDisableLayer);
  ourConsole->AddCommand("PhysSetDeactivationThreshold", locPhysSetDeactivationThreshold);
  ourConsole->AddCommand("PhysSetQuality", locPhysSetQuality);
  ourConsole->AddCommand("PhysDumpFrameInfo", locPhysDumpFrameInfo);
}

void SYP_Physics::UnregisterConsoleCommands()
{
  if (!ourConsole)
    return;
  for (const char* locName : locEntryNames)
    ourConsole->Remove(locName);
}

bool SYP_Physics::PhysVars(char* aBuffer)
{
  aBuffer[0] = 0;
  SYP_Physics* locPhysics = GetInstance();
  // Having no world is not an error for this command: the reply is just empty.
  if (!locPhysics || !locPhysics->myWorld)
    return true;
  snprintf(aBuffer, KR_Console::BUFFER_SIZE,
           "%d reps, %d ragdolls, %d deathfx, %d rbs, %d box, %d caps, %d active islands, %d active entities",
           SYP_PhysRep::ourNumReps, SYP_PhysRep::ourNumRagdolls, SYP_PhysRep::ourNumDeathEffects,
           SYP_PhysPart::ourNumRigidBodies, SYP_PhysPart::ourNumBoxes, SYP_PhysPart::ourNumCapsules,
           locPhysics->myWorld->GetNumActiveIslands(), 0);
  return true;
}

bool SYP_Physics::DumpFrameInfo(char* aBuffer)
{
  const unsigned locFrame = (unsigned)KI_Time::ourFrameCounter;
  char locInfoName[64];
  char locSnapshotName[64];
  snprintf(locInfoName, sizeof(locInfoName), "debug/frameinfo_%u.txt", locFrame);
  snprintf(locSnapshotName, sizeof(locSnapshotName), "debug/snapshot_%u.xml", locFrame);
  const bool locInfo = locWriteText(locInfoName, myFrameInfo.c_str());
  // Both files are tried even if the first fails. Without a world there is no snapshot to write,
  // which counts as done.
  const bool locSnapshot = !myWorld || locWriteText(locSnapshotName, myWorld->GetSnapshotText());
  if (!locInfo || !locSnapshot)
  {
    // If both writes failed, the frame info file is the one named.
    snprintf(aBuffer, KR_Console::BUFFER_SIZE, "could not write %s", locInfo ? locSnapshotName : locInfoName);
    return false;
  }
  snprintf(aBuffer, KR_Console::BUFFER_SIZE, "written to %s", locInfoName);
  return true;
}

SYP_Physics::SYP_Physics()
  : myMaxNumSteps(6), mySlice(0.016f), myMaxStep(0.1f), myStepScale(1.0f), myExplosionAreas(8, 8),
    myGetYObjects(0, 32, true), myActiveBodies(128, 128), myPropContainer(nullptr), myWorld(nullptr),
    myGroundBody(nullptr), myWaterVolume(nullptr), myWorldHandle(-1), myAccumulatedTime(0.0f),
    myNumStepsLastFrame(0), mySpringManagerFlag(false), myConsoleEntriesFlag(false),
    myCameraPosition(0.0f, 0.0f, 0.0f), myCameraHeading(0.0f), myCameraPitch(0.0f), myCameraFov(1.0f)
{
}

SYP_Physics::~SYP_Physics()
{
  // The water and ground leave the world first and lose this object's reference afterwards, while
  // the world still exists.
  if (myWorld)
  {
    if (myWaterVolume)
      myWorld->RemovePhantom(myWaterVolume);
    if (myGroundBody)
      myWorld->RemoveBody(myGroundBody);
  }
  if (myWaterVolume)
    myWaterVolume->Release();
  if (myGroundBody)
    myGroundBody->Release();
  // Each of these takes its own body out of the world when deleted, so this must come before the
  // world goes.
  for (int i = 0; i < myGetYObjects.Count(); ++i)
    delete myGetYObjects[i];
  myGetYObjects.RemoveAll();
  // Works through ourInstance and its world, so both must still be in place here.
  ReleaseDeferredRemovals(true);
  SYP_PhysRep::DestroyCache();
  ReleaseWorldHandle();
  delete myWorld;
  myWorld = nullptr;
  // Destroyed only if Init() created it; a manager that was already there belongs to someone else.
  if (mySpringManagerFlag)
    ZA3D_SpringManager::Destroy();
  if (myConsoleEntriesFlag && ourConsole)
    for (const char* locName : locWorldEntryNames)
      ourConsole->Remove(locName);
  myPropContainer = nullptr;
  // Another instance may have taken the place by now, and its pointer must stay.
  if (ourInstance == this)
    ourInstance = nullptr;
}

float SYP_Physics::GetGroundHeight(float anX, float aZ, float aDepth)
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (!locMap)
    return 0.0f;
  // The invisible height map takes precedence over the visible ground where the map has one.
  const float locGround = locMap->GetInvisibleHeightMap() ? locMap->GetInvisibleY(anX, aZ) : locMap->GetY(anX, aZ);
  // The result never lies more than aDepth below the water. With water at 15 and a depth of 2,
  // ground at 10 gives 13 and ground at 14 gives 14.
  return std::max(locGround, locMap->GetWaterLevel() - aDepth);
}

bool SYP_Physics::Init(const SYCO_Map* aMap)
{
  SYP_PHYSICS_SYNC_CHECK();
  const SYCO_Map* locMap = aMap ? aMap : SYCO_Map::GetInstance();
  if (SY3D_Render::GetInstance())
  {
    const SY3D_GfxOptions* locOptions = SY3D_Render::GetInstance()->GetOptions();
    // The player's option wins over the current level, and very low render quality forces 0 over
    // both. This has to be settled before CreateGround(), which reads the level.
    int locLevel = locOptions ? locOptions->myPhysicsDetail.myValue : ourQualityLevel;
    if (SY3D_Render::IsVeryLowQuality())
      locLevel = 0;
    SetQuality(locLevel);
  }
  myPropContainer = nullptr;

  if (!ZA3D_SpringManager::GetInstance())
  {
    // The manager gets GetGroundHeight() as a callback, which looks the map up on each call and so
    // needs no physics instance.
    if (!ZA3D_SpringManager::Create(&SYP_Physics::GetGroundHeight, ourConsole))
    {
      KC_ERROR("SYP_Physics::Init: Failed to init spring manager");
      return false;
    }
    // Remembers that the destructor has to destroy it.
    mySpringManagerFlag = true;
  }

  myWorld = KP_World::Create();
  myWorldHandle = myWorld->AcquireHandle();
  locEnableLayers(*myWorld);
  myWorld->Setup(4);

  if (ourConsole)
  {
    ourConsole->AddFloatVariable("PhysSlice", &mySlice, 0);
    ourConsole->AddFloatVariable("PhysMaxStep", &myMaxStep, 0);
    ourConsole->AddIntVariable("PhysMaxNumSteps", &myMaxNumSteps, 0);
    ourConsole->AddFloatVariable("PhysStepScale", &myStepScale, 0);
    ourConsole->AddIntVariable("PhysStatsFrames", &myWorld->GetStatisticsFrames(), 0);
    myConsoleEntriesFlag = true;
  }

  if (locMap)
  {
    // The result is not checked: a map with unsuitable heights leaves the world without ground,
    // but Init() goes on.
    CreateGround(*locMap);
    const float locWaterLevel = locMap->GetWaterLevel();
    myWaterVolume = new KP_AabbPhantom(KC_Vector3f(768.0f, locWaterLevel - 1.2f - 0.5f, 768.0f),
                                       KC_Vector3f(768.0f, 0.5f, 768.0f), WATER_LAYER);
    myWorld->AddPhantom(myWaterVolume);
  }

  // Must be set before the loop below, because SYP_PhysGetYObject::Init() finds the world through
  // GetInstance().
  ourInstance = this;
  if (locMap)
  {
    myGetYObjects.Reinit(locMap->GetNumGetYObjects(), 32);
    for (int i = 0; i < locMap->GetNumGetYObjects(); ++i)
      AddGetYObject(locMap->GetGetYObject(i));
  }
  return true;
}

bool SYP_Physics::CreateGround(const SYCO_Map& aMap)
{
  const uint16_t* locHeights = aMap.GetCollisionHeightMap();
  const SYCO_Map::SizeI locSize = aMap.GetHeightMapSize();
  // The sample loop and the shape below assume exactly this square size, so any other is refused.
  if (!locHeights || locSize.x != MAP_SAMPLES || locSize.z != MAP_SAMPLES)
  {
    KC_ERROR("SYP_Physics::Init: the map has no %d x %d height map; no ground", MAP_SAMPLES, MAP_SAMPLES);
    return false;
  }
  // Samples as fractions of the 512 units of height the field spans.
  std::vector<float> locSamples((size_t)MAP_SAMPLES * MAP_SAMPLES);
  // Dividing by 512 here is undone by the 512 in the shape's size: a height of 128 units is stored
  // as 0.25.
  for (size_t i = 0; i < locSamples.size(); ++i)
    locSamples[i] = (float)locHeights[i] * SYCO_Map::HEIGHT_SCALE / 512.0f;
  KP_Object* locShape = myWorld->GetShapeFactory()->CreateHeightField(
    locSamples.data(), MAP_SAMPLES, MAP_SAMPLES, KC_Vector3f(1536.0f, 512.0f, 1536.0f), ourQualityLevel > 0);
  if (!locShape)
    return false;
  KP_RigidBodyCreationInfo locInfo;
  locInfo.myShape = locShape;
  locInfo.myLayer = GROUND_LAYER;
  myGroundBody = new KP_RigidBody();
  myGroundBody->Init(locInfo);
  myGroundBody->SetName("ground");
  myWorld->AddBody(myGroundBody);
  // Drops the reference from creating the shape, once the body has been set up with it.
  locShape->Release();
  return true;
}

void SYP_Physics::ReleaseWorldHandle()
{
  // -1 means no handle, so a second call does nothing.
  if (myWorldHandle == -1)
    return;
  if (myWorld)
    myWorld->ReleaseHandle(myWorldHandle);
  myWorldHandle = -1;
}

void SYP_Physics::SetCameraView(const KC_Vector3f& aPosition, float aHeading, float aPitch, float aFov)
{
  myCameraPosition = aPosition;
  myCameraHeading = aHeading;
  myCameraPitch = aPitch;
  myCameraFov = aFov;
}

void SYP_Physics::WorldStep(float aTime, float aValue)
{
  ourIsUpdatingFlag = true;
  // The scale changes how much time the world simulates, not how much is used up: ourLastStepSize
  // and the gathered time stay unscaled.
  myWorld->Step(aTime * myStepScale, myCameraPosition, myCameraHeading, myCameraPitch, aValue);
  ourLastStepSize = aTime;
  ourIsUpdatingFlag = false;
  ++myNumStepsLastFrame;
}

void SYP_Physics::Step(float anElapsedTime)
{
  KT_MutexLock locLock(myLock);
  myNumStepsLastFrame = 0;
  // The springs get the whole elapsed time, uncapped and unsliced, even when there is no world.
  if (ZA3D_SpringManager::GetInstance())
    ZA3D_SpringManager::GetInstance()->Update(anElapsedTime);
  if (!myWorld)
    return;
  // The physics lock first, then the console's, released in reverse.
  KR_Console* locConsole = ourConsole;
  // The local copy makes sure the console unlocked at the end is the one locked here, even if
  // ourConsole changes in between.
  if (locConsole)
    locConsole->Lock();
  // Time beyond myMaxStep is dropped, so a frame of half a second simulates at most 0.1 at the
  // default and the world falls behind instead of piling up steps.
  myAccumulatedTime = std::min(myAccumulatedTime + anElapsedTime, myMaxStep);
  switch (ourUpdateSteppingMode)
  {
  case 0:
    if (myAccumulatedTime > 0.0001f)
    {
      const float locTime = myAccumulatedTime;
      myAccumulatedTime = 0.0f;
      // One more than the whole slices that fit, so no step is longer than a slice: 0.05 at 0.016
      // gives 3 + 1 = 4 steps of 0.0125. A slice of 0 or less gives a single step and avoids the
      // division.
      const int locSteps = mySlice > 0.0f ? (int)(locTime / mySlice) + 1 : 1;
      for (int i = 0; i < locSteps; ++i)
        WorldStep(locTime / locSteps, myCameraFov);
    }
    break;
  case 2:
    if (myAccumulatedTime > 0.0001f)
    {
      const float locTime = myAccumulatedTime;
      myAccumulatedTime = 0.0f;
      WorldStep(locTime, 1.5f);
    }
    break;
  default:
  {
    // A slice that is not above 0 would never use the time up.
    if (!(mySlice > 0.0f))
      break;
    // A kept remainder that falls short of a slice only by rounding (the
    // game rounds toward zero) still makes the slice.
    const float locSlack = mySlice * 1e-5f;
    int locSteps = 0;
    while (myAccumulatedTime > 0.0001f && myAccumulatedTime >= mySlice - locSlack)
    {
      // Takes off one slice and keeps the rest for the next call: 0.05 gives three steps of 0.016
      // and leaves 0.002. The floor at 0 is needed because the slack lets a slice run on slightly
      // too little time.
      myAccumulatedTime = std::max(myAccumulatedTime - mySlice, 0.0f);
      WorldStep(mySlice, 1.5f);
      // A limit of 0 means no limit. Otherwise the leftover is thrown away on reaching it: 0.1 at
      // 0.016 makes six steps and loses the last 0.004.
      if (myMaxNumSteps != 0 && ++locSteps >= myMaxNumSteps)
      {
        myAccumulatedTime = 0.0f;
        break;
      }
    }
    break;
  }
  }
  // Kept as a copy, so DrawFrameInfo() and DumpFrameInfo() can show the last step's figures later.
  myFrameInfo = myWorld->GetStatisticsText();
  myWorld->EndFrame();
  if (locConsole)
    locConsole->Unlock();
}

void SYP_Physics::UpdateThreaded(float anElapsedTime)
{
  // Fixed once per frame, so Update() makes the opposite choice from the same value. Reading
  // ourThreadedUpdate twice could step twice or not at all if the console changed it in between.
  ourThreadedThisFrame = ourThreadedUpdate;
  // A negative time asks for the frame's own elapsed time; zero is passed on as it is.
  if (ourThreadedThisFrame)
    Step(anElapsedTime >= 0.0f ? anElapsedTime : KI_Time::ourElapsedTime);
}

void SYP_Physics::Update(float anElapsedTime)
{
  SYP_PHYSICS_SYNC_CHECK();
  const float locElapsed = anElapsedTime >= 0.0f ? anElapsedTime : KI_Time::ourElapsedTime;
  if (!ourThreadedThisFrame)
    Step(locElapsed);
  if (myWorld)
  {
    myWorld->GetActiveBodies(myActiveBodies);
    for (int i = 0; i < myActiveBodies.Count(); ++i)
    {
      // A body whose owner is null or something other than a part gives null here and has no
      // visual to move.
      SYP_PhysPart* locPart = dynamic_cast<SYP_PhysPart*>(myActiveBodies[i]->GetOwner());
      if (locPart)
        locPart->UpdateVisualRep();
    }
  }
  // Walking backwards lets an entry be removed without skipping one that has not been visited. A
  // timeline leaves the list when its step answers false.
  for (int i = ourTimelineReps.Count() - 1; i >= 0; --i)
    if (!ourTimelineReps[i]->StepTimeline(locElapsed))
      ourTimelineReps.RemoveCyclicAtIndex(i);
  for (int i = myExplosionAreas.Count() - 1; i >= 0; --i)
  {
    ExplosionArea& locArea = myExplosionAreas[i];
    // The age is tested before it grows, so a delay of 0 goes off in the first Update() that sees
    // it. With a delay of 0.1 and frames of 0.05, the third Update() sets it off.
    if (locArea.myAge >= locArea.myDelay)
    {
      if (myWorld)
      {
        KP_Explosion* locExplosion = new KP_Explosion(locArea.myPosition, locArea.myRadius, locArea.myStrength);
        myWorld->AddObject(locExplosion);
        // Gives up the creating reference after the explosion has been handed to the world.
        locExplosion->Release();
      }
      // locArea refers into the array, so it must not be used after this.
      myExplosionAreas.RemoveAtIndex(i);
    }
    else
    {
      locArea.myAge += locElapsed;
    }
  }
  SYP_PhysPart::ProcessEvents();
  SYP_PhysPart::StepFades(locElapsed);
  // Comes last, so an object deferred earlier in this same Update() is released here too, while
  // one deferred after this point waits for the next.
  ReleaseDeferredRemovals(false);
}

void SYP_Physics::AddExplosionArea(const KC_Vector3f& aPosition, float aRadius, float, float aStrength,
                                   float aDelay)
{
  SYP_PHYSICS_SYNC_CHECK();
  // Blasts this small or weak are ignored altogether.
  if (aRadius < 0.5f || aStrength < 100.0f)
    return;
  for (int i = 0; i < myExplosionAreas.Count(); ++i)
  {
    ExplosionArea& locArea = myExplosionAreas[i];
    // A blast close to one still waiting is merged into it. The waiting one keeps its own delay
    // and age, so the new delay is dropped.
    if (std::fabs(locArea.myPosition.x - aPosition.x) < 0.5f && std::fabs(locArea.myPosition.y - aPosition.y) < 0.5f &&
        std::fabs(locArea.myPosition.z - aPosition.z) < 1.0f)
    {
      locArea.myPosition = (locArea.myPosition + aPosition) * 0.5f;
      locArea.myRadius = locArea.myRadius + aRadius / 2.0f;
      locArea.myStrength = locArea.myStrength + aStrength / 2.0f;
      return;
    }
  }
  ExplosionArea locArea = {aPosition, aRadius, aStrength, aDelay, 0.0f};
  myExplosionAreas.Add(locArea);
}

SYP_PhysGetYObject* SYP_Physics::AddGetYObject(ZAVO_GetYObject* anObject)
{
  SYP_PHYSICS_SYNC_CHECK();
  SYP_PhysGetYObject* locObject = new SYP_PhysGetYObject();
  if (!locObject->Init(anObject))
  {
    // A failed Init() leaves no body behind, so deleting the object touches no world.
    delete locObject;
    return nullptr;
  }
  myGetYObjects.Add(locObject);
  return locObject;
}

bool SYP_Physics::RemoveGetYObject(SYP_PhysGetYObject* anObject)
{
  SYP_PHYSICS_SYNC_CHECK();
  for (int i = 0; i < myGetYObjects.Count(); ++i)
  {
    if (myGetYObjects[i] == anObject)
    {
      // Only takes the object off the list. It is not deleted, and from here the destructor no
      // longer frees it, so the caller has to.
      myGetYObjects.RemoveAtIndex(i);
      return true;
    }
  }
  return false;
}

void SYP_Physics::AddTimelineRep(SYP_PhysRep* aRep)
{
  SYP_PHYSICS_SYNC_CHECK();
  ourTimelineReps.Add(aRep);
}

void SYP_Physics::RemoveTimelineRep(SYP_PhysRep* aRep)
{
  SYP_PHYSICS_SYNC_CHECK();
  for (int i = 0; i < ourTimelineReps.Count(); ++i)
  {
    if (ourTimelineReps[i] == aRep)
    {
      ourTimelineReps.RemoveAtIndex(i);
      return;
    }
  }
}

void SYP_Physics::DrawFrameInfo()
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || myFrameInfo.empty())
    return;
  const float locScreen[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  locDrawer->DrawNarrowText(0, locScreen, myFrameInfo.c_str(), FRAME_INFO_COLOR, false);
}

void SYP_Physics::RegisterRagdoll(KP_Ragdoll*) {}

void SYP_Physics::DeferRemoval(KP_Object* anObject)
{
  SYP_PHYSICS_SYNC_CHECK();
  if (!anObject)
    return;
  // A count of 1 lasts until the next ReleaseDeferredRemovals(false), which lowers it to 0 and
  // lets the object go. The list takes over the caller's reference.
  DeferredRemoval locRecord = {1, anObject};
  ourDeferredRemovals.Add(locRecord);
}

bool SYP_Physics::ReleaseOne(KP_Object* anObject)
{
  if (!anObject)
    return true;
  // Without an instance or a world only the reference is dropped.
  if (ourInstance && ourInstance->myWorld)
    ourInstance->myWorld->RemoveObject(anObject);
  anObject->Release();
  return true;
}

void SYP_Physics::ReleaseDeferredRemovals(bool anAllFlag)
{
  SYP_PHYSICS_SYNC_CHECK();
  for (int i = ourDeferredRemovals.Count() - 1; i >= 0; --i)
  {
    DeferredRemoval& locRecord = ourDeferredRemovals[i];
    if (anAllFlag)
    {
      ReleaseOne(locRecord.myObject);
      // When everything goes, the records stay in place during the walk and the list is emptied
      // once at the end.
      continue;
    }
    if (--locRecord.myCount < 1)
    {
      // Copied out first, because locRecord refers to a slot that the removal may overwrite.
      KP_Object* locObject = locRecord.myObject;
      ourDeferredRemovals.RemoveCyclicAtIndex(i);
      ReleaseOne(locObject);
    }
  }
  if (anAllFlag)
    ourDeferredRemovals.RemoveAll();
}

void SYP_Physics::SetQuality(int aLevel)
{
  ourQualityLevel = aLevel;
  // Level 0 gives 0.5, level 1 gives 0.75 and level 2 gives 1.0.
  ourQualityFactor = (float)(unsigned)aLevel * 0.25f + 0.5f;
}

SYP_PhysGetYObject::SYP_PhysGetYObject() : mySource(nullptr), myBody(nullptr)
{
}

SYP_PhysGetYObject::~SYP_PhysGetYObject()
{
  if (!myBody)
    return;
  // Must come before the release, since it asks the body for its world.
  RemoveFromWorld();
  myBody->Release();
}

bool SYP_PhysGetYObject::Init(ZAVO_GetYObject* aGetYObject)
{
  KC_ASSERT(aGetYObject);
  SYP_PHYSICS_SYNC_CHECK();
  SYP_Physics* locPhysics = SYP_Physics::GetInstance();
  if (!aGetYObject || !locPhysics || !locPhysics->GetWorld())
    return false;
  mySource = aGetYObject;
  const ZAVO_GetYObjectData* locData = aGetYObject->GetData();
  // The empty case has to stop here because the address of the first point is taken below.
  if (!locData || locData->myPoints.Count() == 0)
    return false;
  // The indices are copied one by one into plain ints, the form in which they are passed to
  // CreateMesh().
  std::vector<int> locIndices((size_t)locData->myIndices.Count());
  for (int i = 0; i < locData->myIndices.Count(); ++i)
    locIndices[(size_t)i] = locData->myIndices[i];
  KP_Object* locShape = locPhysics->GetWorld()->GetShapeFactory()->CreateMesh(
    &locData->myPoints[0], locData->myPoints.Count(), locIndices.data(), (int)locIndices.size());
  if (!locShape)
    return false;
  KP_RigidBodyCreationInfo locInfo;
  const KC_Matrix33& r = aGetYObject->GetRotation();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      locInfo.myTransform(i, j) = r(i, j);
  const KC_Vector3f& p = aGetYObject->GetPosition();
  // The position fills the fourth row, below the three rows of the rotation.
  locInfo.myTransform(3, 0) = p.x;
  locInfo.myTransform(3, 1) = p.y;
  locInfo.myTransform(3, 2) = p.z;
  locInfo.myShape = locShape;
  locInfo.myFriction = 0.9f;
  locInfo.myRestitution = 0.5f;
  locInfo.myLayer = SYP_Physics::GETY_LAYER;
  myBody = new KP_RigidBody();
  myBody->Init(locInfo);
  // The body has been set up with the shape, so the creating reference can go.
  locShape->Release();
  AddToWorld();
  return true;
}

void SYP_PhysGetYObject::AddToWorld()
{
  SYP_Physics* locPhysics = SYP_Physics::GetInstance();
  // A body that is already in a world is left alone, so repeated calls add it once.
  if (myBody && !myBody->IsInWorld() && locPhysics && locPhysics->GetWorld())
    locPhysics->GetWorld()->AddBody(myBody);
}

void SYP_PhysGetYObject::RemoveFromWorld()
{
  // Uses the body's own world instead of the current instance's, so it works even when ourInstance
  // is null.
  if (myBody && myBody->IsInWorld())
    myBody->GetWorld()->RemoveBody(myBody);
}
