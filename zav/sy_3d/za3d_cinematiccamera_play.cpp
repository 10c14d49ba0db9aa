// The camera path each frame: the player's and editor's keys, mouse picking,
// the slot editor, playing the path into the client's camera with its
// shakes, moods and explosions, numbered series, and the recorders.
#include "za3d_cinematiccamera.h"

#include "kc_matrix33.h"
#include "kf_file.h"
#include "sy3d_render.h"
#include "ki_inputdevice.h"
#include "ki_time.h"
#include "za3d_audiorecorder.h"
#include "za3d_avirecorder.h"
#include "za3d_cinematiccamerahost.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr float locRadiansPerDegree = 0.017453292f;
// Seconds added to the path for each appended keyframe while wait mode is off.
constexpr float locDefaultWait = 2.0f;
constexpr float locPickLength = 1500.0f;

// Distance of aPoint from the segment aStart-anEnd.
float locSegmentDistance(const KC_Vector3f& aPoint, const KC_Vector3f& aStart, const KC_Vector3f& anEnd)
{
  // Projects the point on the segment's axis and clamps the parameter to 0..1, so points past an
  // end measure to that end. From (0,0,0) to (10,0,0), the point (12,3,0) gives t = 1.2, clamped
  // to 1, and a distance of about 3.6. A segment of zero length uses t = 0 instead of dividing by
  // zero.
  const KC_Vector3f locAxis = anEnd - aStart;
  const float locLength2 = locAxis.Length2();
  float t = locLength2 > 0.0f ? (aPoint - aStart).Dot(locAxis) / locLength2 : 0.0f;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  return (aPoint - (aStart + locAxis * t)).Length();
}

// Normalizes a copy, so the argument stays as it was and the call can sit inside a larger
// expression.
KC_Vector3f locNormalized(const KC_Vector3f& aVector) { return KC_Vector3f(aVector).NormalizeSafe(); }
}

// Rewinds to the start of the path. The pause flag is not touched: a path started while paused
// holds at time 0 until the pause is lifted.
void ZA3D_CinematicCamera::Play(bool anEditFlag)
{
  myCurrentTime = 0.0f;
  myPreviousTime = 0.0f;
  myNextExplosion = 0;
  myPlayingFlag = true;
  myEditFlag = anEditFlag;
}

void ZA3D_CinematicCamera::StartScripted()
{
  Play(false);
  // Update tests this flag for the replay trigger as well as for the keys, so while it is off
  // neither can restart or stop a scripted path. Playback itself does not depend on it.
  myInteractiveFlag = false;
}

void ZA3D_CinematicCamera::StopScripted()
{
  // Playing stops with the path: an empty path would put the camera at its
  // default point and go looking for the next file of a series.
  myPlayingFlag = false;
  Clear();
  myInteractiveFlag = true;
}

void ZA3D_CinematicCamera::StartRecorders(const char* aName, bool aVideoFlag, bool anAudioFlag)
{
  if (aVideoFlag)
    myVideoRecorder->Start(aName);
  if (anAudioFlag)
    myAudioRecorder->Start(aName);
}

void ZA3D_CinematicCamera::Update()
{
  ZA3D_CinematicHost& locHost = ZA3D_CinematicHost::Get();
  const float locPreviousGameTime = myPreviousGameTime;
  const float locGameTime = KI_Time::ourCurrentTime;
  // Stored on every call, even when the block below is skipped, so the window tested for the
  // replay moment is always one frame wide. A moment that passes while the console is open is not
  // caught up later.
  myPreviousGameTime = locGameTime;
  const KI_InputDevice* locKeyboard = locHost.GetKeyboard();
  if (myLoadedFlag && myInteractiveFlag && !locHost.IsConsoleOpen())
  {
    float locReplayStart = 0.0f;
    if (locHost.IsReplayPlaying(&locReplayStart) && !myPlayingFlag)
    {
      const float locMoment = locReplayStart + myDemoOffset;
      // Open at the start and closed at the end, so successive frames cannot both match the same
      // moment. A replay begun at 100 with an offset of 3.5 starts the path in the frame whose
      // time reaches 103.5.
      if (locMoment > locPreviousGameTime && locMoment <= locGameTime)
      {
        Play(myEditFlag);
        // A recorder that is already running is passed as false and left alone.
        StartRecorders(myFileName.GetString(), myAutoRecordVideoFlag && !myVideoRecorder->IsRecording(),
                       myAutoRecordAudioFlag && !myAudioRecorder->IsRecording());
      }
    }
    if (locKeyboard)
      UpdateKeys(*locKeyboard, locGameTime);
  }
  // Runs after the keys, so a path started or scrubbed this frame already moves the camera this
  // frame.
  if (myPlayingFlag)
    UpdatePlayback();
  if (myLoadedFlag && myEditFlag)
    DrawEdit();
}

void ZA3D_CinematicCamera::DrawEdit()
{
  enum : uint32_t
  {
    COLOR_PATH = 0xFFFFFF00u,
    COLOR_LOOK = 0xFF00FF00u,
    COLOR_UP = 0xFF4080FFu,
    COLOR_HOVERED = 0xFFFFFFFFu,
    COLOR_SELECTED = 0xFFFF2020u,
  };
  constexpr float locStep = 0.1f;
  constexpr float locWidth = 0.1f;
  if (myPositions.Count() > 0 && myTotalTime > 0.0f)
  {
    KC_Vector3f locFrom = GetPosition(0.0f);
    // Runs one step past the end and clamps the last sample, so the drawn line reaches the exact
    // end. A total of 0.25 is sampled at 0, 0.1, 0.2 and 0.25.
    for (float t = locStep; t < myTotalTime + locStep; t += locStep)
    {
      const KC_Vector3f locTo = GetPosition(t < myTotalTime ? t : myTotalTime);
      SY3D_Render::DrawLine(locFrom, locTo, COLOR_PATH, locWidth);
      locFrom = locTo;
    }
  }
  for (int i = 0; i < mySlots.Count(); ++i)
  {
    const float t = mySlots[i]->myTime;
    const KC_Vector3f locPoint = GetPosition(t);
    SY3D_Render::DrawLine(locPoint, locPoint + GetLookDirection(t) * 10.0f, COLOR_LOOK, locWidth);
    SY3D_Render::DrawLine(locPoint, locPoint + GetUpVector(t) * 5.0f, COLOR_UP, locWidth);
    if ((uint32_t)i == myHoveredSlot || (uint32_t)i == mySelectedSlot)
    {
      // A slot that is both hovered and selected shows the selected colour.
      const uint32_t locColor = (uint32_t)i == mySelectedSlot ? COLOR_SELECTED : COLOR_HOVERED;
      SY3D_Render::DrawLine(locPoint - KC_Vector3f(1, 0, 0), locPoint + KC_Vector3f(1, 0, 0), locColor, 0.3f);
      SY3D_Render::DrawLine(locPoint - KC_Vector3f(0, 1, 0), locPoint + KC_Vector3f(0, 1, 0), locColor, 0.3f);
      SY3D_Render::DrawLine(locPoint - KC_Vector3f(0, 0, 1), locPoint + KC_Vector3f(0, 0, 1), locColor, 0.3f);
    }
    if (myStartTime != 0.0f)
    {
      // Integer hundredths keep the parts of the label consistent: t = 83.456 gives 8345, which
      // prints as 1:23.45.
      const int locHundredths = (int)(t * 100.0f);
      KC_String locLabel;
      locLabel.Format("%d:%02d.%02d", locHundredths / 6000, locHundredths / 100 % 60, locHundredths % 100);
      ZA3D_CinematicHost::Get().DrawLabel(locPoint, locLabel.GetString());
    }
  }
}

void ZA3D_CinematicCamera::UpdateKeys(const KI_InputDevice& k, float aGameTime)
{
  if (k.WasPressed(KEY_F5))
  {
    // Both starting and stopping rewind the path, so F5 never resumes from the middle; P is the
    // key that holds the current time.
    myCurrentTime = 0.0f;
    myPreviousTime = 0.0f;
    myNextExplosion = 0;
    myPlayingFlag = !myPlayingFlag;
  }
  if (k.WasPressed(KEY_F6))
    myEditFlag = !myEditFlag;
  if (k.WasPressed(KEY_F7) && !myFileName.IsEmpty())
  {
    // A copy, so the name handed to Load does not point into the member while the path is being
    // replaced.
    const KC_String locName = myFileName;
    Load(locName.GetString());
  }
  if (k.WasPressed(KEY_F8))
    Save();
  if (k.WasPressed(KEY_J))
  {
    static const char* const locTexts[] = {"Switching to catmulrom splines", "Switching to uniform b splines",
                                           "Switching to nonuniform b splines"};
    // Steps 0, 1, 2 and back to 0. The message table is indexed by the same value, so its order
    // must follow the SPLINE_ enum.
    mySplineType = (mySplineType + 1) % 3;
    myBasisDirtyFlag = true;
    ShowMessage(locTexts[mySplineType]);
  }
  if (k.WasPressed(KEY_P))
    myPausedFlag = !myPausedFlag;
  if (k.WasPressed(KEY_NUMPAD0))
    myLoopFlag = !myLoopFlag;
  if (k.WasPressed(KEY_Y))
  {
    myWaitModeFlag = !myWaitModeFlag;
    ShowMessage(myWaitModeFlag ? "Waiting elapsed game time between each keyframe"
                               : "Waiting 2 sec between each keyframe");
  }
  for (int locKey : {KEY_U, KEY_I, KEY_O})
    if (k.WasPressed(locKey))
      AddKeyframe(locKey);
  if (k.WasPressed(KEY_FULLSTOP))
  {
    if (myVideoRecorder->IsRecording())
      myVideoRecorder->Stop();
    else
      myVideoRecorder->Start(myFileName.GetString());
  }
  (void)aGameTime;
  // Picking comes before the slot editor, so a slot clicked this frame is also the one edited this
  // frame.
  if (myEditFlag)
    UpdatePicking();
  // Tested after the keys above, since reloading or adding changes the slot list. EditSlot relies
  // on this check to index mySlots and to divide by their count. It does not ask for edit mode: a
  // selected slot stays editable with the path display off.
  if (mySelectedSlot < (uint32_t)mySlots.Count())
    EditSlot(k);
}

void ZA3D_CinematicCamera::AddKeyframe(int aKey)
{
  ZA3D_CinematicHost& locHost = ZA3D_CinematicHost::Get();
  const float locNow = KI_Time::ourCurrentTime;
  KC_Vector3f locCameraPosition(0.0f, 0.0f, 0.0f);
  KC_Vector3f locCameraForward(0.0f, 0.0f, 1.0f);
  float locFov = 0.0f;
  locHost.GetCamera(&locCameraPosition, &locCameraForward, &locFov);
  float locTime;
  KC_Vector3f locPosition;
  const uint32_t locSelected = mySelectedSlot;
  if (mySlots.Count() == 0)
  {
    float locReplayStart = 0.0f;
    // How far into the replay the path begins. Update adds it to the replay's start time to launch
    // the path at the same moment again: a replay begun at 100 and a first key at 103.5 store 3.5.
    myDemoOffset = locHost.IsReplayPlaying(&locReplayStart) ? locNow - locReplayStart : 0.0f;
    myStartTime = locHost.GetPlayerClock();
    myTotalTime = 0.0f;
    locTime = 0.0f;
    locPosition = locCameraPosition;
  }
  else if (locSelected + 1 < (uint32_t)mySlots.Count())
  {
    // Between the selected slot and the next one, on the path as it runs.
    locTime = (mySlots[(int)locSelected]->myTime + mySlots[(int)locSelected + 1]->myTime) * 0.5f;
    locPosition = GetPosition(locTime);
  }
  else
  {
    // Reached when the last slot or none is selected: the key is appended and the path grows. In
    // wait mode, keys added at game times 50 and 53.2 lie 3.2 seconds apart.
    myTotalTime += myWaitModeFlag ? locNow - myLastAddTime : locDefaultWait;
    locTime = myTotalTime;
    locPosition = locCameraPosition;
  }
  myLastAddTime = locNow;
  // The up key of the selected slot when it is the one just before the new key.
  KC_Vector3f locUp(0.0f, 1.0f, 0.0f);
  int locNewIndex = 0;
  // Counts the slots before the new time, which is the index the new slot will take in the sorted
  // list.
  while (locNewIndex < mySlots.Count() && mySlots[locNewIndex]->myTime < locTime)
    ++locNewIndex;
  if (locSelected < (uint32_t)mySlots.Count() && (int)locSelected == locNewIndex - 1 &&
      mySlots[(int)locSelected]->myUp)
  {
    const SplineKey* locKey = mySlots[(int)locSelected]->myUp;
    locUp = KC_Vector3f(locKey->myX, locKey->myY, locKey->myZ);
  }
  // The result is not kept because the constructor enters the key into the camera's lists and its
  // slot. The position, look and up keys below use the identical time so that they share one slot.
  new SplineKey(this, locTime, KIND_CAMPOS, MODE_FIXED, locPosition, 0);
  if (aKey == KEY_O)
  {
    new SplineKey(this, locTime, KIND_LOOKFORWARD, MODE_AHEAD, KC_Vector3f(0.0f, 0.0f, 0.0f), 0);
    ShowMessage("Added forward looking keyframe");
  }
  else if (aKey == KEY_U && locHost.GetSelectedUnitCount() > 0)
  {
    new SplineKey(this, locTime, KIND_LOOKATUNIT, MODE_UNIT, KC_Vector3f(0.0f, 0.0f, 0.0f),
                  locHost.GetFirstSelectedUnitId());
    ShowMessage("Added unit viewing keyframe");
  }
  else
  {
    new SplineKey(this, locTime, KIND_LOOKAT, MODE_FIXED, locCameraPosition + locCameraForward * 100.0f, 0);
    ShowMessage("Added camera facing keyframe");
  }
  new SplineKey(this, locTime, KIND_UPVECTOR, MODE_FIXED, locUp, 0);
  // Selects the new key, so repeated presses keep building forward. With nothing selected that is
  // the last slot; after an insertion it is the one following the old selection. Selecting the
  // first of three slots and inserting moves the selection from 0 to 1.
  if (locSelected >= (uint32_t)mySlots.Count())
    mySelectedSlot = (uint32_t)mySlots.Count() - 1;
  else if (locSelected + 1 < (uint32_t)mySlots.Count())
    mySelectedSlot = locSelected + 1;
  myBasisDirtyFlag = true;
}

void ZA3D_CinematicCamera::UpdatePicking()
{
  KC_Vector3f locStart, locEnd;
  bool locLeftPressed = false;
  if (!ZA3D_CinematicHost::Get().GetMouseRay(locPickLength, &locStart, &locEnd, &locLeftPressed))
    return;
  // Cleared only once a ray is available; without one the previous hover stays.
  myHoveredSlot = NO_SLOT;
  for (int i = 0; i < mySlots.Count(); ++i)
  {
    const SplineKey* locKey = mySlots[i]->myPosition;
    const KC_Vector3f locPoint =
      locKey ? KC_Vector3f(locKey->myX, locKey->myY, locKey->myZ) : GetPosition(mySlots[i]->myTime);
    // The tolerance grows with distance, so far slots remain as easy to hit on screen as near
    // ones: 5 units at a distance of 100. If several slots match, the one with the highest index
    // is taken.
    if (locSegmentDistance(locPoint, locStart, locEnd) < 0.05f * (locPoint - locStart).Length())
      myHoveredSlot = (uint32_t)i;
  }
  if (myHoveredSlot != NO_SLOT && locLeftPressed)
  {
    mySelectedSlot = myHoveredSlot;
    KC_String locText;
    locText.Format("Switched to keyframe %i", (int)mySelectedSlot);
    ShowMessage(locText.GetString());
  }
}

void ZA3D_CinematicCamera::EditSlot(const KI_InputDevice& k)
{
  ZA3D_CinematicHost& locHost = ZA3D_CinematicHost::Get();
  const int locIndex = (int)mySelectedSlot;
  TimeSlot* s = mySlots[locIndex];
  // Edits are scaled by ourRealElapsedTime, not by the ourElapsedTime that advances the path.
  // Shift makes them ten times faster, Ctrl ten times slower, and both together cancel out.
  float locStep = (float)KI_Time::ourRealElapsedTime;
  if (k.IsDown(KEY_SHIFT))
    locStep *= 10.0f;
  if (k.IsDown(KEY_CTRL))
    locStep *= 0.1f;
  const KC_Vector3f f = GetForward(s->myTime);
  // A horizontal axis at right angles to the view; crossing it with the view gives the upward
  // axis. For f = (0,0,1), h is (-1,0,0) and the up axis is (0,1,0).
  const KC_Vector3f h = locNormalized(KC_Vector3f(-f.z, 0.0f, f.x));
  const KC_Vector3f locUpAxis = locNormalized(h.Cross(f));

  if (SplineKey* p = s->myPosition)
  {
    KC_Vector3f locMove(0.0f, 0.0f, 0.0f);
    const struct
    {
      int myKey;
      KC_Vector3f myAxis;
    } locMoves[] = {{KEY_NUMPAD8, locUpAxis}, {KEY_NUMPAD2, -locUpAxis}, {KEY_NUMPAD6, h},
                    {KEY_NUMPAD4, -h},        {KEY_NUMPAD9, f},          {KEY_NUMPAD3, -f}};
    for (const auto& m : locMoves)
      if (k.IsDown(m.myKey))
        locMove += m.myAxis * (2.0f * locStep);
    p->myX += locMove.x;
    p->myY += locMove.y;
    p->myZ += locMove.z;
  }

  const int locLast = mySlots.Count() - 1;
  // Keeps more than 0.1 seconds to the next slot, so slots cannot swap places and mySlots stays in
  // time order. With the next slot at 4.0 and a step of 0.02, a slot at 3.85 moves but one at 3.89
  // does not. The last slot has no upper limit.
  if (k.IsDown(KEY_NUMPADPLUS) &&
      (locIndex == locLast || mySlots[locIndex + 1]->myTime - (s->myTime + locStep) > 0.1f))
  {
    s->myTime += locStep;
    // The slot and its keys each hold the time, so all of them must change together.
    SplineKey* locKeys[] = {s->myPosition, s->myLook, s->myUp, s->myFov};
    for (SplineKey* locKey : locKeys)
      if (locKey)
        locKey->myTime = s->myTime;
    if (s->myTime > myTotalTime)
      myTotalTime = s->myTime;
    // Key times have changed, so the non-uniform basis built from them is stale. Moving a position
    // above leaves this flag alone.
    myBasisDirtyFlag = true;
  }
  if (k.IsDown(KEY_NUMPADMINUS) && locIndex > 0 && (s->myTime - locStep) - mySlots[locIndex - 1]->myTime > 0.1f)
  {
    s->myTime -= locStep;
    SplineKey* locKeys[] = {s->myPosition, s->myLook, s->myUp, s->myFov};
    for (SplineKey* locKey : locKeys)
      if (locKey)
        locKey->myTime = s->myTime;
    // When looping, the total is kept as the length of the lap, even if the last slot moves
    // earlier.
    if (locIndex == locLast && !myLoopFlag)
      myTotalTime -= locStep;
    myBasisDirtyFlag = true;
  }

  if (k.WasPressed(KEY_NUMPAD5))
  {
    // Cycles the look key: fixed target, then along the path, then the selected unit, then fixed
    // target again. Without a selected unit the middle step is skipped. A slot with no look key
    // gets a fixed target, as deleting null does nothing.
    SplineKey* locLook = s->myLook;
    if (locLook && locLook->myKind == KIND_LOOKAT)
    {
      delete locLook;
      new SplineKey(this, s->myTime, KIND_LOOKFORWARD, MODE_AHEAD, KC_Vector3f(0.0f, 0.0f, 0.0f), 0);
      ShowMessage("Changed lookat to forward facing");
    }
    else if (locLook && locLook->myKind == KIND_LOOKFORWARD && locHost.GetSelectedUnitCount() > 0)
    {
      delete locLook;
      new SplineKey(this, s->myTime, KIND_LOOKATUNIT, MODE_UNIT, KC_Vector3f(0.0f, 0.0f, 0.0f),
                    locHost.GetFirstSelectedUnitId());
      ShowMessage("Changed lookat to unit facing");
    }
    else
    {
      delete locLook;
      KC_Vector3f locCamera(0.0f, 0.0f, 0.0f), locForward;
      float locFov;
      locHost.GetCamera(&locCamera, &locForward, &locFov);
      new SplineKey(this, s->myTime, KIND_LOOKAT, MODE_FIXED, locCamera, 0);
      ShowMessage("Changed lookat to position facing");
    }
  }

  const bool locTurn = k.IsDown(KEY_RIGHT) || k.IsDown(KEY_LEFT) || k.IsDown(KEY_UP) || k.IsDown(KEY_DOWN);
  if (locTurn && s->myLook && s->myLook->myKind == KIND_LOOKAT)
  {
    SplineKey* locLook = s->myLook;
    const KC_Vector3f locPosition = GetPosition(s->myTime);
    const KC_Vector3f locTarget(locLook->myX, locLook->myY, locLook->myZ);
    const float locDistance = (locTarget - locPosition).Length();
    // Turns the view by nudging its unit direction sideways or upward, then puts the target back
    // at its old distance, so it circles the camera. At distance 100 a step of 0.02 shifts the
    // target by about 2 units.
    KC_Vector3f d = locNormalized(locTarget - locPosition);
    const KC_Vector3f r = locNormalized(GetUpVector(s->myTime).Cross(d));
    const KC_Vector3f u = d.Cross(r);
    if (k.IsDown(KEY_RIGHT))
      d += r * locStep;
    if (k.IsDown(KEY_LEFT))
      d -= r * locStep;
    if (k.IsDown(KEY_UP))
      d += u * locStep;
    if (k.IsDown(KEY_DOWN))
      d -= u * locStep;
    d = locNormalized(d);
    const KC_Vector3f locNew = locPosition + d * locDistance;
    locLook->myX = locNew.x;
    locLook->myY = locNew.y;
    locLook->myZ = locNew.z;
  }
  else if (locTurn)
    ShowMessage("Can only change camera rotation for position facing cameras");

  if (k.IsDown(KEY_NUMPADSTAR) || k.IsDown(KEY_NUMPADSLASH) || k.IsDown(KEY_NUMPADCOMMA))
  {
    // A missing up key is created from the value the path already has here, so the edit begins
    // without a jump. The code below reads s->myUp again and so depends on the constructor filling
    // this slot.
    if (!s->myUp)
      new SplineKey(this, s->myTime, KIND_UPVECTOR, MODE_FIXED, GetUpVector(s->myTime), 0);
    SplineKey* locUpKey = s->myUp;
    KC_Vector3f locUp(locUpKey->myX, locUpKey->myY, locUpKey->myZ);
    // Perpendicular to both up and view, so adding it to up rolls the camera without changing
    // where it looks.
    const KC_Vector3f a = locNormalized(locUp.Cross(GetLookDirection(s->myTime)));
    if (k.IsDown(KEY_NUMPADSTAR))
      locUp += a * locStep;
    if (k.IsDown(KEY_NUMPADSLASH))
      locUp -= a * locStep;
    if (k.IsDown(KEY_NUMPADCOMMA))
      locUp = KC_Vector3f(0.0f, 1.0f, 0.0f);
    locUp = locNormalized(locUp);
    locUpKey->myX = locUp.x;
    locUpKey->myY = locUp.y;
    locUpKey->myZ = locUp.z;
  }

  if (k.IsDown(KEY_HOME) || k.IsDown(KEY_END) || k.WasPressed(KEY_INSERT))
  {
    if (!s->myFov)
      new SplineKey(this, s->myTime, KIND_SETFOV, MODE_FIXED, KC_Vector3f(GetFov(s->myTime), 0.0f, 0.0f), 0);
    SplineKey* locFovKey = s->myFov;
    if (k.IsDown(KEY_HOME))
      locFovKey->myX = locFovKey->myX - locStep < 0.1f ? 0.1f : locFovKey->myX - locStep;
    if (k.IsDown(KEY_END))
      locFovKey->myX = locFovKey->myX + locStep > 2.5f ? 2.5f : locFovKey->myX + locStep;
    if (k.WasPressed(KEY_INSERT))
    {
      // Used while a path plays, when SetCamera is being fed the path's own field of view.
      // Otherwise the value is read from the live camera.
      float locFov = 1.3613569f;
      if (!myPlayingFlag)
      {
        KC_Vector3f locCamera, locForward;
        locHost.GetCamera(&locCamera, &locForward, &locFov);
      }
      locFovKey->myX = locFov;
    }
  }

  if (k.WasPressed(KEY_DELETE))
  {
    DeleteSlot(mySelectedSlot);
    if (!myLoopFlag)
      myTotalTime = mySlots.Count() > 0 ? mySlots.GetLast()->myTime : 0.0f;
    // Deleting the last of five slots moves the selection from 4 to 3; deleting an earlier one
    // leaves the index, which then names the following slot. An emptied path selects NO_SLOT.
    if (mySelectedSlot >= (uint32_t)mySlots.Count())
      mySelectedSlot = mySlots.Count() > 0 ? (uint32_t)mySlots.Count() - 1 : (uint32_t)NO_SLOT;
    // The slot behind s is gone, so nothing below may run this frame.
    return;
  }
  if (k.WasPressed(KEY_PAGEUP) || k.WasPressed(KEY_PAGEDOWN))
  {
    const uint32_t locCount = (uint32_t)mySlots.Count();
    if (k.WasPressed(KEY_PAGEUP))
      mySelectedSlot = (mySelectedSlot + 1) % locCount;
    else
      mySelectedSlot = mySelectedSlot == 0 ? locCount - 1 : mySelectedSlot - 1;
    KC_String locText;
    locText.Format("Switched to keyframe %i", (int)mySelectedSlot);
    ShowMessage(locText.GetString());
  }
  if (myPlayingFlag && (k.IsDown(KEY_K) || k.IsDown(KEY_L)))
  {
    myCurrentTime += k.IsDown(KEY_L) ? locStep : -locStep;
    // The total is added first because fmodf keeps the sign of its argument. With a total of 10,
    // stepping back 1 from 0.5 gives 9.5 rather than -0.5.
    if (myLoopFlag && myTotalTime > 0.0f)
      myCurrentTime = fmodf(myCurrentTime + myTotalTime, myTotalTime);
    else
      myCurrentTime = myCurrentTime < 0.0f ? 0.0f : (myCurrentTime > myTotalTime ? myTotalTime : myCurrentTime);
  }
}

void ZA3D_CinematicCamera::UpdatePlayback()
{
  ZA3D_CinematicHost& locHost = ZA3D_CinematicHost::Get();
  myPreviousTime = myCurrentTime;
  if (!myPausedFlag)
    myCurrentTime += KI_Time::ourElapsedTime;
  if (myCurrentTime >= myTotalTime)
  {
    if (!myLoopFlag)
    {
      // The time is held at the end. While paused it simply stays there; otherwise the series may
      // continue. If a next path was loaded, the code below already shows it this frame; if not,
      // the camera is left as last set.
      myCurrentTime = myTotalTime;
      if (!myPausedFlag)
      {
        ContinueSeries();
        if (!myPlayingFlag)
          return;
      }
    }
    else if (myTotalTime > 0.0f)
      myCurrentTime -= myTotalTime;
    else
      myCurrentTime = 0.0f;
  }
  // Walks forward through the list with one cursor, so each entry fires once per run and the list
  // must be in time order. The comparison is strict: an explosion at exactly the current time
  // waits until time has moved past it.
  while (myNextExplosion < myExplosions.Count() && myExplosions[myNextExplosion]->myTime < myCurrentTime)
  {
    const Explosion* x = myExplosions[myNextExplosion++];
    // The host receives a bare array, so the order of these seven values is part of the call.
    const float locValues[7] = {x->myX,        x->myY,           x->myZ, x->myRadius,
                                x->myStrength, x->myExplosionForce, x->myForestDestroyRadius};
    locHost.Explode(locValues);
  }
  ApplyMood(myCurrentTime);
  KC_Vector3f locPositionOffset, locRotationOffset;
  GetShake(myCurrentTime, &locPositionOffset, &locRotationOffset, false);
  const KC_Vector3f locPosition = GetPosition(myCurrentTime) + locPositionOffset;
  KC_Vector3f locLook = GetLookDirection(myCurrentTime);
  KC_Vector3f locUp = GetUpVector(myCurrentTime);
  const KC_Vector3f locSide = locNormalized(locLook.Cross(locUp));
  // The offsets are degrees. A small angle in radians nearly equals its tangent, so adding that
  // much of a perpendicular axis and normalizing turns the view by about the angle: an offset of 2
  // adds 0.0349 and turns it by about 2 degrees.
  locLook = locNormalized(locLook + locSide * atanf(locRotationOffset.x * locRadiansPerDegree) +
                          locLook.Cross(locSide) * atanf(locRotationOffset.y * locRadiansPerDegree));
  locUp = locNormalized(locUp + locSide * atanf(locRotationOffset.z * locRadiansPerDegree));
  const KC_Vector3f x = locNormalized(locUp.Cross(locLook));
  // Rebuilds up at right angles to the view, since the path's up vector need not be. If the view
  // runs along up, this comes out near zero and the identity orientation is kept.
  KC_Vector3f y = locLook.Cross(x);
  KC_Matrix33 locOrientation = KC_Matrix33::Identity();
  if (y.Length2() >= 0.00001f)
    locOrientation = KC_Matrix33(x, locNormalized(y), locNormalized(locLook));
  // Rounding can push a unit vector's component slightly past 1, where asinf returns NaN.
  const float locLookY = locLook.y < -1.0f ? -1.0f : (locLook.y > 1.0f ? 1.0f : locLook.y);
  locHost.SetCamera(locPosition, locOrientation, atan2f(locLook.x, locLook.z), -asinf(locLookY),
                    GetFov(myCurrentTime));
}

void ZA3D_CinematicCamera::ContinueSeries()
{
  KC_String locNext;
  if (GetNextSeriesName(myFileName.GetString(), locNext) && KF_File::FileExists(locNext.GetString()))
  {
    // Read before Load, so the next path is recorded in the same way as the one that just ended.
    const bool locVideo = myVideoRecorder->IsRecording();
    const bool locAudio = myAudioRecorder->IsRecording();
    // Game time is stopped while the file loads; both outcomes of Load reach the reset to 1 below.
    KI_Time::SetTimeScale(0.0f);
    if (Load(locNext.GetString()))
    {
      myPreviousTime = 0.001f;
      // Just above 0, so the strict comparison in UpdatePlayback fires explosions placed at time 0
      // in this same frame.
      myCurrentTime = 0.001f;
      myNextExplosion = 0;
      myPlayingFlag = true;
      StartRecorders(locNext.GetString(), locVideo, locAudio);
    }
    else
      myPlayingFlag = false;
    KI_Time::SetTimeScale(1.0f);
    return;
  }
  myPlayingFlag = false;
  // Only automatic recording ends with the series. One started by hand with the automatic flag off
  // keeps running.
  if (myAutoRecordVideoFlag && myVideoRecorder->IsRecording())
    myVideoRecorder->Stop();
  if (myAutoRecordAudioFlag && myAudioRecorder->IsRecording())
    myAudioRecorder->Stop();
}

void ZA3D_CinematicCamera::AfterWorldDrawn()
{
  myAudioRecorder->Flush();
  // The opposite test stands in AfterFrameDrawn, so a frame is recorded by one of the two hooks,
  // not both, as long as the setting does not change between them.
  if (myVideoRecorder->IsOnlyWorld())
    myVideoRecorder->RecordInternal();
}

void ZA3D_CinematicCamera::AfterFrameDrawn()
{
  myAudioRecorder->Flush();
  if (!myVideoRecorder->IsOnlyWorld())
    myVideoRecorder->RecordInternal();
}
