/*
 * Creates two cameras, keeps one of them current and passes each frame's update, input and drawing
 * on to it. A camera change goes through SetCurrentCamera, which reads the old camera's pose
 * before the switch and gives it to the new one afterwards. Init must succeed before the cameras
 * can be used, and Destroy undoes what it built. The stored views live in an array that the
 * constructor fills from a text file and that each store writes back whole. Picking shoots a ray
 * from the current camera's position and keeps only ground hits inside the map.
 */
#include "syp_cameramanager.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_numbertext.h"
#include "kc_stringutils.h"
#include "kc_systempaths.h"
#include "kf_file.h"
#include "sy3d_pausemode.h"
#include "sy3d_projection.h"
#include "sy3d_world.h"
#include "syco_controlleroptions.h"
#include "syco_map.h"
#include "syp_cursor.h"
#include "syp_directcontrolcamera.h"
#include "syp_unitcontainer.h"
#include "syp_uihandler.h"
#include "syp_zavcamera.h"
#include "zavp_actioncam.h"
#include "zavp_root.h"
#include "zavp_scriptcamera.h"
#include "zek.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

// Every hook starts as null, which makes the code below fall back to its own function, or skip the
// screen message.
SYP_CameraManager::Hooks SYP_CameraManager::ourHooks = {};

namespace
{
  // The first store-camera action; the restore actions follow the nine
  // store actions.
  const int locStoreCameraAction = 85;
  // With nine actions the store actions are 85 to 93 and the restore actions 94 to 102, slot i
  // being the i-th of each row.
  const int locRestoreCameraAction = locStoreCameraAction + SYP_CameraManager::NUM_VIEW_ACTIONS;

  // Stops at the terminating zero as well, since that is not a blank, so a line may end anywhere.
  const char* locSkipBlanks(const char* p)
  {
    while (*p == ' ' || *p == '\t')
      ++p;
    return p;
  }

  // One number of a view line; the cursor moves past it.
  bool locReadFloat(const char*& p, float& anOut)
  {
    // The number runs up to the next blank or the end of the line. The cursor has moved past it
    // even when the text does not parse, and at the end of the line the length is zero, which
    // fails before any parsing.
    p = locSkipBlanks(p);
    const char* locStart = p;
    while (*p && *p != ' ' && *p != '\t')
      ++p;
    return p > locStart && KC_ParseDecimalFloat(locStart, (size_t)(p - locStart), &anOut);
  }
}

// The options are held by reference and must outlive the manager; the bounds are copied. No camera
// exists until Init.
SYP_CameraManager::SYP_CameraManager(SYCO_ControllerOptions& someControllerOptions,
                                     SYCO_GameOptions& someGameOptions, const float aBoundsMin[2],
                                     const float aBoundsMax[2], SYP_Cursor* aCursor)
  : myControllerOptions(someControllerOptions), myGameOptions(someGameOptions), myCursor(aCursor),
    myBoundsMin{aBoundsMin[0], aBoundsMin[1]}, myBoundsMax{aBoundsMax[0], aBoundsMax[1]}, myCurrentCamera(nullptr),
    myLastCamera(nullptr), myCameras{nullptr, nullptr}, myActionCamera(nullptr), myLerpToLandigZoneTime(0.0f)
{
  // Clearing must come before loading: the file fills only the slots it names, and the others have
  // to read as not valid.
  memset(myViews, 0, sizeof(myViews));
  LoadViews();
}

// Destroy nulls each pointer it frees, so an earlier call by hand leaves nothing here to be freed
// a second time.
SYP_CameraManager::~SYP_CameraManager() { Destroy(); }

// Without a record the cameras start afresh. On failure the cameras already made stay in myCameras
// until Destroy, which the destructor calls, deletes them.
bool SYP_CameraManager::Init(const Zek* aRecord)
{
  // The RTS camera gets only its own member of the record, while the direct-control camera below
  // is handed the whole record.
  const Zek* locRts = aRecord ? aRecord->GetMember("myZavCamera") : nullptr;
  myCameras[RTS_CAMERA] = SYP_ZavCamera::Create(myControllerOptions, myGameOptions, this, myCursor,
                                                SYP_UnitContainer::ourUnitContainer, myBoundsMin, myBoundsMax, locRts);
  if (!myCameras[RTS_CAMERA])
  {
    KC_DEBUG("SYP_CameraManager::Init() : Could not create SYP_ZavCamera");
    return false;
  }
  // Cutscenes take the view from this camera and give it back.
  ZAVP_ScriptCameraHooks::UseRtsCamera(myCameras[RTS_CAMERA]);
  // The cameras beside the RTS one are the client's own unless a caller
  // (a test) puts others in their place.
  auto locCreateDirect =
    ourHooks.myCreateDirectControlCamera ? ourHooks.myCreateDirectControlCamera : &SYP_DirectControlCamera::CreateForManager;
  myCameras[DIRECT_CONTROL_CAMERA] =
    locCreateDirect(myControllerOptions, myGameOptions, this, myCursor, myBoundsMin, myBoundsMax, aRecord);
  if (!myCameras[DIRECT_CONTROL_CAMERA])
  {
    KC_DEBUG("SYP_CameraManager::Init() : Could not create SYP_DirectControlCamera");
    return false;
  }
  // No camera is current yet, so no pose is carried over and the RTS camera keeps the one it was
  // created with.
  SetCurrentCamera(RTS_CAMERA);
  myLerpToLandigZoneTime = aRecord ? aRecord->GetMemberValueFloat("myLerpToLandigZoneTime") : 0.0f;
  // A null result does not make Init fail; Destroy tests the pointer before it hands it back.
  auto locCreateAction = ourHooks.myCreateActionCamera ? ourHooks.myCreateActionCamera : &ZAVP_ActionCam::CreateForManager;
  myActionCamera = locCreateAction(aRecord ? aRecord->GetMember("myActionCamSetup", 0) : nullptr);
  // The cameras read and move the cursor they were given.
  if (myCursor && !SYP_ZavCamera::ourHooks.myGetCursorState)
    SYP_Cursor::ConnectCameras();
  return true;
}

void SYP_CameraManager::Destroy()
{
  // These two only point into myCameras and own nothing, so they are dropped before the cameras
  // go.
  myCurrentCamera = myLastCamera = nullptr;
  // The script camera's pointer is taken back before the delete, and only if it is still this
  // manager's camera; one set by somebody else stays.
  if (myCameras[RTS_CAMERA] && ZAVP_ScriptCameraHooks::GetRtsCamera() == myCameras[RTS_CAMERA])
    ZAVP_ScriptCameraHooks::UseRtsCamera(nullptr);
  // The loop variable is a reference to the array slot, so that the null is written to the array
  // and not to a copy.
  for (SYP_ZavCamera*& locCamera : myCameras)
  {
    delete locCamera;
    locCamera = nullptr;
  }
  if (myActionCamera)
    (ourHooks.myDestroyActionCamera ? ourHooks.myDestroyActionCamera : &ZAVP_ActionCam::DestroyForManager)(myActionCamera);
  myActionCamera = nullptr;
}

// ---- Cameras -----------------------------------------------------------------------------------

void SYP_CameraManager::SetCurrentCamera(int anIndex)
{
  // The old camera's pose is copied out first, because OnDeactivate and OnActivate run in between
  // and may change what the cameras hold.
  bool locCarry = false;
  KC_Vector3f locPosition(0, 0, 0);
  float locAngles[2] = {0, 0};
  // Choosing the direct-control camera while it is already current carries no pose; any other
  // switch from a current camera does, even RTS to RTS.
  if (myCurrentCamera && !(myCurrentCamera == myCameras[DIRECT_CONTROL_CAMERA] && anIndex == DIRECT_CONTROL_CAMERA))
  {
    locCarry = true;
    locPosition = *myCurrentCamera->GetPosition();
    locAngles[0] = myCurrentCamera->GetOrientation()[0];
    locAngles[1] = myCurrentCamera->GetOrientation()[1];
  }
  KC_ASSERT_TEXT(anIndex == RTS_CAMERA || anIndex == DIRECT_CONTROL_CAMERA,
                 "SYP_CameraManager::SetCurrentCamera() : Illegal camera request");
  // Checked again after the assertion, so an illegal index leaves the current camera as it was.
  if (anIndex != RTS_CAMERA && anIndex != DIRECT_CONTROL_CAMERA)
    return;
  KC_ASSERT_TEXT(myCameras[anIndex], "SYP_CameraManager::SetCurrentCamera() : Selected camera was never created");
  if (!myCameras[anIndex])
    return;
  myLastCamera = myCurrentCamera;
  myCurrentCamera = myCameras[anIndex];
  // The old camera is told to stop before the new one starts. On a repeated choice of the same
  // camera it gets both calls, in this order.
  if (myLastCamera)
    myLastCamera->OnDeactivate();
  myCurrentCamera->OnActivate();
  // The first camera chosen counts as its own predecessor, which gives RestoreLastCamera something
  // to return to.
  if (!myLastCamera)
    myLastCamera = myCurrentCamera;
  if (locCarry)
  {
    // Applied after OnActivate, so the carried pose has the last word over whatever activation
    // sets.
    myCurrentCamera->SetPosition(locPosition, false, false, false);
    myCurrentCamera->SetOrientation(locAngles);
  }
}

// Goes back to myLastCamera without carrying the pose over. myLastCamera itself is not changed, so
// a second call in a row picks the same camera again rather than toggling.
SYP_ZavCamera* SYP_CameraManager::RestoreLastCamera()
{
  KC_ASSERT_TEXT(myLastCamera, "SYP_CameraManager::RestoreLastCamera() : My last camera was NULL");
  if (!myLastCamera)
    return myCurrentCamera;
  if (myCurrentCamera)
    myCurrentCamera->OnDeactivate();
  myCurrentCamera = myLastCamera;
  return myCurrentCamera;
}

SYP_ZavCamera* SYP_CameraManager::GetCurrentCamera()
{
  KC_ASSERT_TEXT(myCurrentCamera, "SYP_CameraManager::GetCurrentCamera() : No camera selected");
  return myCurrentCamera;
}

const SYP_ZavCamera* SYP_CameraManager::GetCurrentCamera() const
{
  KC_ASSERT_TEXT(myCurrentCamera, "SYP_CameraManager::GetCurrentCamera() : No camera selected");
  return myCurrentCamera;
}

// Null for an unknown index, and also for a known one before Init or after Destroy.
SYP_ZavCamera* SYP_CameraManager::GetCamera(int anIndex) const
{
  return anIndex == RTS_CAMERA || anIndex == DIRECT_CONTROL_CAMERA ? myCameras[anIndex] : nullptr;
}

// Needs a current camera, as the pointer is used at once; HasCurrentCamera tells whether there is
// one.
void SYP_CameraManager::GetCurrentCameraPosition(KC_Vector3f& anOut) const
{
  anOut = *GetCurrentCamera()->GetPosition();
}

void SYP_CameraManager::RenderCurrentCamera()
{
  if (myCurrentCamera)
    myCurrentCamera->Render();
}

void SYP_CameraManager::Update()
{
  KC_ASSERT_TEXT(myCurrentCamera, "SYP_CameraManager::Update() : Current camera not selected");
  if (myCurrentCamera)
    myCurrentCamera->Update();
}

// Without a pause mode object the world counts as running.
bool SYP_CameraManager::IsWorldPaused()
{
  const SY3D_PauseMode* locPause = SY3D_PauseMode::GetInstance();
  return locPause && locPause->IsActive();
}

void SYP_CameraManager::Input(int anIgnored)
{
  KC_ASSERT_TEXT(myCurrentCamera, "SYP_CameraManager::Input() : Current camera not selected");
  if (!myCurrentCamera)
    return;
  // A hook replaces the pause test entirely. When paused, neither the stored views nor the camera
  // see the input.
  if (ourHooks.myIsPaused ? ourHooks.myIsPaused() : IsWorldPaused())
    return;
  // An open mega map blocks only the store and restore actions; the camera still gets its input
  // below.
  const bool locOverlay = ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->IsMegaMapOpen();
  // At most one action is served per call, the lowest slot first and store before restore within a
  // slot. With store 1 and restore 0 both down, slot 0 is restored and nothing is stored.
  for (int i = 0; i < NUM_VIEW_ACTIONS && !locOverlay; ++i)
  {
    if (myControllerOptions.myDownFlags[locStoreCameraAction + i])
    {
      StorePosition(i);
      if (ourHooks.myPostViewMessage)
        ourHooks.myPostViewMessage(true);
      break;
    }
    if (myControllerOptions.myDownFlags[locRestoreCameraAction + i])
    {
      RestorePosition(i);
      if (ourHooks.myPostViewMessage)
        ourHooks.myPostViewMessage(false);
      break;
    }
  }
  // Comes after the view actions, so the camera handles its input from the restored pose.
  myCurrentCamera->Input(anIgnored);
}

// ---- Picking -----------------------------------------------------------------------------------

void SYP_CameraManager::ScreenToWorldDirection(KC_Vector3f& anOut, const float aScreenPoint[2]) const
{
  // The result stays the zero vector when there is neither a hook nor a world with a view.
  anOut = KC_Vector3f(0, 0, 0);
  if (ourHooks.myScreenToWorldDirection)
  {
    ourHooks.myScreenToWorldDirection(aScreenPoint[0], aScreenPoint[1], anOut);
    return;
  }
  const SY3D_World* locWorld = SY3D_World::GetInstance();
  if (const KR_View* locView = locWorld ? locWorld->GetView() : nullptr)
    SY3D_Projection(*locView).ScreenToWorldDirection(aScreenPoint[0], aScreenPoint[1], anOut);
}

// False without a camera, a map or a hit on the ground inside the map; anOut is written only on
// success.
bool SYP_CameraManager::ScreenToWorld(const float aScreenPoint[2], KC_Vector3f& anOut) const
{
  KC_ASSERT_TEXT(myCurrentCamera, "myCurrentCamera");
  const SYCO_Map* locMap = SYP_ZavCamera::GetMap();
  if (!myCurrentCamera || !locMap)
    return false;
  KC_Vector3f locDirection;
  ScreenToWorldDirection(locDirection, aScreenPoint);
  const KC_Vector3f locFrom = *myCurrentCamera->GetPosition();
  // The ray is a segment of 3000 times the direction, so ground beyond its end is not found.
  const KC_Vector3f locTo = locFrom + locDirection * 3000.0f;
  KC_Vector3f locHit;
  if (!locMap->IntersectGround(locFrom, locTo, locHit, true))
    return false;
  const SYCO_Map::SizeF locSize = locMap->GetWorldSize();
  // The lower edge belongs to the map and the upper one does not: for a size of 1000, 0 is
  // accepted and 1000 is refused.
  if (locHit.x < 0.0f || locHit.x >= locSize.x || locHit.z < 0.0f || locHit.z >= locSize.z)
    return false;
  anOut = locHit;
  return true;
}

// ---- Stored views ------------------------------------------------------------------------------

const SYP_CameraManager::StoredView& SYP_CameraManager::GetStoredView(int aSlot) const
{
  KC_ASSERT_TEXT(aSlot >= 0 && aSlot < NUM_STORED_VIEWS, "aStorePosition >= 0 && aStorePosition < 10");
  // An illegal slot answers slot 0, so the reference is good in any case. The caller still has to
  // look at myValidFlag.
  return myViews[aSlot >= 0 && aSlot < NUM_STORED_VIEWS ? aSlot : 0];
}

void SYP_CameraManager::StorePosition(int aSlot)
{
  KC_ASSERT_TEXT(aSlot >= 0 && aSlot < NUM_STORED_VIEWS, "aStorePosition >= 0 && aStorePosition < 10");
  if (aSlot < 0 || aSlot >= NUM_STORED_VIEWS || !myCurrentCamera)
    return;
  StoredView& v = myViews[aSlot];
  const KC_Vector3f& p = *myCurrentCamera->GetPosition();
  v.myPosition[0] = p.x;
  v.myPosition[1] = p.y;
  v.myPosition[2] = p.z;
  v.myPitch = myCurrentCamera->GetOrientation()[0];
  v.myHeading = myCurrentCamera->GetOrientation()[1];
  // Holds the same value as myPosition[1]. It is the sixth number of the file line, and
  // RestorePosition does not use it.
  v.myHeight = p.y;
  v.myValidFlag = true;
  // The whole file is written on each store. If that fails, the view still works for the rest of
  // this run.
  SaveViews();
}

// An empty slot leaves the camera where it is.
void SYP_CameraManager::RestorePosition(int aSlot)
{
  KC_ASSERT_TEXT(aSlot >= 0 && aSlot < NUM_STORED_VIEWS, "aStorePosition >= 0 && aStorePosition < 10");
  if (aSlot < 0 || aSlot >= NUM_STORED_VIEWS || !myCurrentCamera || !myViews[aSlot].myValidFlag)
    return;
  const StoredView& v = myViews[aSlot];
  // Same order as GetOrientation gives: pitch at index 0, heading at index 1.
  const float locAngles[2] = {v.myPitch, v.myHeading};
  myCurrentCamera->SetPositionAndAngles(KC_Vector3f(v.myPosition[0], v.myPosition[1], v.myPosition[2]), locAngles);
}

bool SYP_CameraManager::GetViewsFilePath(KC_String& anOut)
{
  return KC_SystemPaths::GetUserDocumentsPath(anOut, POSITIONS_FILE_NAME);
}

// Reads a line such as "camera 3: 10 20 30 0.5 1.5 20" into slot 3: position (10, 20, 30), pitch
// 0.5, heading 1.5, height 20. The slot is touched only after everything has been read and
// checked, so a broken line cannot leave half a view.
bool SYP_CameraManager::ParseViewLine(const char* aLine)
{
  const char* p = locSkipBlanks(aLine);
  if (strncmp(p, "camera", 6) != 0)
    return false;
  p = locSkipBlanks(p + 6);
  char* locEnd = nullptr;
  const long locSlot = strtol(p, &locEnd, 10);
  // There must be at least one digit, and the colon must follow the number directly.
  if (locEnd == p || *locEnd != ':')
    return false;
  p = locEnd + 1;
  float v[6];
  // Fewer than six numbers reject the line; text after the sixth is ignored.
  for (float& locValue : v)
    if (!locReadFloat(p, locValue))
      return false;
  // Also catches a number too large for strtol, which comes back as the largest or smallest long.
  if (locSlot < 0 || locSlot >= NUM_STORED_VIEWS)
    return false;
  StoredView& s = myViews[locSlot];
  s.myPosition[0] = v[0];
  s.myPosition[1] = v[1];
  s.myPosition[2] = v[2];
  s.myPitch = v[3];
  s.myHeading = v[4];
  s.myHeight = v[5];
  s.myValidFlag = true;
  return true;
}

// Slots are overwritten, not cleared, and when two lines name the same slot the later one wins.
// Lines that do not parse are passed over without affecting the result.
bool SYP_CameraManager::LoadViews()
{
  KC_String locPath;
  if (!GetViewsFilePath(locPath))
    return false;
  KF_File locFile;
  if (!locFile.Open(locPath.GetString(), KF_File::OPEN_READ))
    return false;
  KC_String locLine;
  while (locFile.ReadLine(locLine))
    ParseViewLine(locLine.GetString());
  locFile.Close();
  return true;
}

bool SYP_CameraManager::SaveViews() const
{
  KC_String locPath;
  if (!GetViewsFilePath(locPath))
    return false;
  KF_File locFile;
  if (!locFile.Open(locPath.GetString(), KF_File::OPEN_WRITE))
    return false;
  bool locOk = true;
  for (int i = 0; i < NUM_STORED_VIEWS; ++i)
  {
    const StoredView& v = myViews[i];
    // Empty slots get no line, which is how they come back as not valid at the next load.
    if (!v.myValidFlag)
      continue;
    char locLine[512];
    KC_SFormat(locLine, (int)sizeof(locLine), "camera %d: %f %f %f %f %f %f", i, v.myPosition[0], v.myPosition[1],
               v.myPosition[2], v.myPitch, v.myHeading, v.myHeight);
    // The write stands before locOk, so the remaining views are still written after one line has
    // failed.
    locOk = locFile.WriteLine(locLine) && locOk;
  }
  // Close runs first and so runs even after a failed line; its own failure counts too.
  return locFile.Close() && locOk;
}
