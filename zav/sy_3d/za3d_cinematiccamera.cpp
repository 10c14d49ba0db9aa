/*
 * Builds a camera path from campath text, holds it as timed keys and writes it back as text. Parse
 * walks the elements with a running time and creates keys as it goes; a key's constructor files it
 * in myKeys and in the list of its kind, and its destructor takes it out again. Spline keys of one
 * time also share a TimeSlot, made by TakeSlot and deleted together with its keys by DeleteSlot.
 * Console commands reach the camera through the pointer registered in its constructor, so they
 * must be removed before it dies. Calls to the game go through ZA3D_CinematicHost, whose base
 * answers serve when no host is set.
 */
#include "za3d_cinematiccamera.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_xmlparser.h"
#include "kf_file.h"
#include "ki_input.h"
#include "ki_inputdevice.h"
#include "ki_time.h"
#include "kr_console.h"
#include "kr_render.h"
#include "kc_matrix33.h"
#include "sy3d_console.h"
#include "sy3d_render.h"
#include "za3d_audiorecorder.h"
#include "za3d_avirecorder.h"
#include "za3d_cinematiccamerahost.h"

#include <cstdio>
#include <cstring>

// Set by the constructor and cleared by the destructor, but only if it still points to the object
// being destroyed.
ZA3D_CinematicCamera* ZA3D_CinematicCamera::ourInstance = nullptr;
ZA3D_CinematicHost* ZA3D_CinematicHost::ourHost = nullptr;

namespace
{
constexpr float locDegreesPerRadian = 57.295776f;
constexpr float locRadiansPerDegree = 0.017453292f;

// Inserts before the first item with a later time: equal times keep their order.
template <class T>
void locInsertByTime(KC_GrowingArray<T*>& aList, T* anItem)
{
  // With times 0, 2, 2 and 5, a new item of time 2 stops at the 5 and goes in at index 3. The
  // item's time must be set before the call and must not change while it is listed, or the order
  // is lost.
  int i = 0;
  while (i < aList.Count() && !(aList[i]->myTime > anItem->myTime))
    ++i;
  aList.InsertItemAtIndex(i, anItem);
}

float locFloat(const KC_XmlElement* anElement, const char* aName)
{
  return anElement->GetAttributeValue(aName).GetFloat();
}

KC_Vector3f locVector(const KC_XmlElement* anElement)
{
  return KC_Vector3f(locFloat(anElement, "x"), locFloat(anElement, "y"), locFloat(anElement, "z"));
}

// A console command's argument without its surrounding blanks (in place).
const char* locArgument(char* aBuffer)
{
  // Leading blanks are skipped by moving the pointer, trailing blanks and line ends are cut by a
  // terminator. The result points into the caller's buffer and is valid only as long as that is. A
  // blank argument becomes an empty string, which Load, New and SaveAs refuse.
  while (*aBuffer == ' ' || *aBuffer == '\t')
    ++aBuffer;
  size_t locLength = strlen(aBuffer);
  while (locLength > 0 && (aBuffer[locLength - 1] == ' ' || aBuffer[locLength - 1] == '\t' ||
                           aBuffer[locLength - 1] == '\n' || aBuffer[locLength - 1] == '\r'))
    aBuffer[--locLength] = 0;
  return aBuffer;
}

bool locHasKeyAt(const KC_GrowingArray<ZA3D_CinematicCamera::SplineKey*>& aList, float aTime)
{
  // An exact comparison is enough: elements between two waits take their time from the same
  // unchanged float in Parse.
  for (int i = 0; i < aList.Count(); ++i)
    if (aList[i]->myTime == aTime)
      return true;
  return false;
}
}

// ---- The host's neutral answers -----------------------------------------------------------------

ZA3D_CinematicHost& ZA3D_CinematicHost::Get()
{
  // The local static means there is always an object to call, so callers need no null test.
  static ZA3D_CinematicHost locBase;
  return ourHost ? *ourHost : locBase;
}

void ZA3D_CinematicHost::PostScreenMessage(const char* aText) { KC_DEBUG("Cinematics: %s", aText); }

// False without writing the outputs, as in the other queries below that have no answer of their
// own. A caller must not read the outputs after a false.
bool ZA3D_CinematicHost::GetCamera(KC_Vector3f* aPositionOut, KC_Vector3f* aForwardOut, float* aFovOut)
{
  return false;
}

void ZA3D_CinematicHost::SetCamera(const KC_Vector3f&, const KC_Matrix33&, float, float, float) {}

bool ZA3D_CinematicHost::GetUnitPosition(int, KC_Vector3f*) { return false; }

bool ZA3D_CinematicHost::IsReplayPlaying(float*) { return false; }

// The first keyboard, or null while there is no input system.
const KI_InputDevice* ZA3D_CinematicHost::GetKeyboard()
{
  KI_Input* locInput = KI_Input::GetInstance();
  return locInput ? locInput->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0) : nullptr;
}

bool ZA3D_CinematicHost::GetMouseRay(float, KC_Vector3f*, KC_Vector3f*, bool*) { return false; }

void ZA3D_CinematicHost::SetCaptureFlag(bool anOnFlag)
{
  if (SY3D_Render* locFront = SY3D_Render::GetInstance())
    locFront->SetCaptureFlag(anOnFlag);
}

// Both sizes are written before they are tested, so after a false they may hold zero or less. With
// no renderer they are not written at all.
bool ZA3D_CinematicHost::GetBackBufferSize(int* aWidthOut, int* aHeightOut)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return false;
  *aWidthOut = locRender->GetSettings().myWidth;
  *aHeightOut = locRender->GetSettings().myHeight;
  return *aWidthOut > 0 && *aHeightOut > 0;
}

bool ZA3D_CinematicHost::ReadBackBuffer(uint32_t* somePixels)
{
  KR_Render* locRender = KR_Render::GetInstance();
  return locRender && locRender->DumpScreenTemp(somePixels, true);
}

// ---- Keys and slots -------------------------------------------------------------------------------

ZA3D_CinematicCamera::Data::Data(ZA3D_CinematicCamera* aCamera, float aTime) : myCamera(aCamera), myTime(aTime)
{
  // The time is already set by the initialiser list, which the search depends on. Because a key
  // files itself, Parse can create one without keeping the pointer: myKeys holds it until Clear
  // deletes it.
  locInsertByTime(myCamera->myKeys, this);
}

void ZA3D_CinematicCamera::Data::Write(KC_String&) const {}

// Clear counts on this removal, as its loop deletes the last key until the array is empty.
ZA3D_CinematicCamera::Data::~Data() { myCamera->myKeys.RemoveItem(this); }

// Files the key in three places: myKeys through the base class, the list for its group of kinds,
// and the slot of its time, which TakeSlot creates if needed. Fixed and orbiting positions share
// one group, and so do the three look kinds. A slot has one place per group, so a second key of a
// group at the same time would push the first out of the slot while both stayed in the list. Parse
// therefore checks for an existing key first.
ZA3D_CinematicCamera::SplineKey::SplineKey(ZA3D_CinematicCamera* aCamera, float aTime, int aKind, int aMode,
                                           const KC_Vector3f& aValue, int aUnitId)
  : Data(aCamera, aTime), myKind(aKind), myMode(aMode), myX(aValue.x), myY(aValue.y), myZ(aValue.z),
    myUnitId(aUnitId), mySlot(aCamera->TakeSlot(aTime))
{
  switch (aKind)
  {
  case KIND_CAMPOS:
  case KIND_CAMORBITUNIT:
    locInsertByTime(aCamera->myPositions, this);
    mySlot->myPosition = this;
    break;
  case KIND_LOOKFORWARD:
  case KIND_LOOKAT:
  case KIND_LOOKATUNIT:
    locInsertByTime(aCamera->myLookats, this);
    mySlot->myLook = this;
    break;
  case KIND_UPVECTOR:
    locInsertByTime(aCamera->myUpvectors, this);
    mySlot->myUp = this;
    break;
  case KIND_SETFOV:
    locInsertByTime(aCamera->myFovs, this);
    mySlot->myFov = this;
    break;
  default:
    KC_ASSERT_TEXT(false, "false && \"unknown spline key kind\"");
    break;
  }
}

ZA3D_CinematicCamera::SplineKey::~SplineKey()
{
  // The kind is not looked at: the key is in at most one of these lists and the other calls find
  // nothing to remove.
  myCamera->myPositions.RemoveItem(this);
  myCamera->myLookats.RemoveItem(this);
  myCamera->myUpvectors.RemoveItem(this);
  myCamera->myFovs.RemoveItem(this);
  // The slot is null when DeleteSlot is doing the deleting. Otherwise only a field that still
  // points to this key is cleared, since another key may have taken its place. The slot itself
  // stays, even when it has no key left.
  if (mySlot)
  {
    SplineKey** locFields[] = {&mySlot->myPosition, &mySlot->myLook, &mySlot->myUp, &mySlot->myFov};
    for (SplineKey** locField : locFields)
      if (*locField == this)
        *locField = nullptr;
  }
}

// Writes the units that Parse reads. Field of view and pitch are held in radians and written in
// degrees, so 1.5708 comes out as 90.00. The three numbers change meaning with the kind: an orbit
// keeps distance, pitch and orbit time in them, a field of view uses the first alone. Two decimals
// are written, so a reloaded path has rounded values.
void ZA3D_CinematicCamera::SplineKey::Write(KC_String& anOut) const
{
  KC_String locLine;
  switch (myKind)
  {
  case KIND_CAMPOS:
    locLine.Format("<campos x=%.2f y=%.2f z=%.2f />\n", myX, myY, myZ);
    break;
  case KIND_LOOKFORWARD:
    locLine = "<lookforward />\n";
    break;
  case KIND_LOOKAT:
    locLine.Format("<lookat x=%.2f y=%.2f z=%.2f />\n", myX, myY, myZ);
    break;
  case KIND_LOOKATUNIT:
    locLine.Format("<lookatunit id=%i />\n", myUnitId);
    break;
  case KIND_UPVECTOR:
    locLine.Format("<upvector x=%.2f y=%.2f z=%.2f />\n", myX, myY, myZ);
    break;
  case KIND_SETFOV:
    locLine.Format("<setfov fov=%.2f />\n", myX * locDegreesPerRadian);
    break;
  case KIND_CAMORBITUNIT:
    locLine.Format("<camorbitunit distance=%.2f pitch=%.2f orbittime=%.2f id=%i />\n", myX,
                   myY * locDegreesPerRadian, myZ, myUnitId);
    break;
  }
  anOut += locLine;
}

// Only the time has to be right at this point, because it decides the place in the lists. The
// other values start at zero and are filled in by Parse afterwards.
ZA3D_CinematicCamera::Explosion::Explosion(ZA3D_CinematicCamera* aCamera, float aTime)
  : Data(aCamera, aTime), myX(0), myY(0), myZ(0), myRadius(0), myStrength(0), myExplosionForce(0),
    myForestDestroyRadius(0)
{
  locInsertByTime(aCamera->myExplosions, this);
}

ZA3D_CinematicCamera::Explosion::~Explosion() { myCamera->myExplosions.RemoveItem(this); }

ZA3D_CinematicCamera::MoodChange::MoodChange(ZA3D_CinematicCamera* aCamera, float aTime, float aMood)
  : Data(aCamera, aTime), myMood(aMood)
{
  locInsertByTime(aCamera->myMoods, this);
}

void ZA3D_CinematicCamera::MoodChange::Write(KC_String& anOut) const
{
  KC_String locLine;
  // Written with six decimals, unlike the two of the other keys.
  locLine.Format("<setmood mood=%f />\n", myMood);
  anOut += locLine;
}

ZA3D_CinematicCamera::MoodChange::~MoodChange() { myCamera->myMoods.RemoveItem(this); }

// The meaning of the three numbers depends on the kind: x, y and z for a position shake, heading,
// pitch and bank for a rotation shake, and a single strength in the first for a random one.
ZA3D_CinematicCamera::CamShake::CamShake(ZA3D_CinematicCamera* aCamera, float aTime, int aKind)
  : Data(aCamera, aTime), myKind(aKind), myX(0), myY(0), myZ(0), myHz(0), myDuration(0), myFade(1)
{
  locInsertByTime(aCamera->myShakes, this);
}

void ZA3D_CinematicCamera::CamShake::Write(KC_String& anOut) const
{
  KC_String locLine;
  if (myKind == SHAKE_POSITION)
    locLine.Format("<shakepos x=%.2f y=%.2f z=%.2f hz=%.2f duration=%.2f fade=%i />\n", myX, myY, myZ, myHz,
                   myDuration, myFade);
  else if (myKind == SHAKE_ROTATION)
    locLine.Format("<shakerot heading=%.2f pitch=%.2f bank=%.2f hz=%.2f duration=%.2f fade=%i />\n", myX, myY, myZ,
                   myHz, myDuration, myFade);
  else if (myKind == SHAKE_RANDOM)
    locLine.Format("<shakerandom strength=%.2f duration=%.2f />\n", myX, myDuration);
  anOut += locLine;
}

ZA3D_CinematicCamera::CamShake::~CamShake() { myCamera->myShakes.RemoveItem(this); }

// Returns the slot of exactly this time or inserts an empty one, so mySlots stays sorted and holds
// no time twice. With slots at 0, 2 and 5, time 3 stops at the 5 and goes in at index 2, while
// time 7 runs off the end and is appended. An inserted slot shifts the indexes of those behind it
// and raises myBasisDirtyFlag; finding an existing one does neither.
ZA3D_CinematicCamera::TimeSlot* ZA3D_CinematicCamera::TakeSlot(float aTime)
{
  int i = 0;
  for (; i < mySlots.Count(); ++i)
  {
    if (mySlots[i]->myTime == aTime)
      return mySlots[i];
    if (mySlots[i]->myTime > aTime)
      break;
  }
  TimeSlot* locSlot = new TimeSlot{aTime, nullptr, nullptr, nullptr, nullptr};
  mySlots.InsertItemAtIndex(i, locSlot);
  myBasisDirtyFlag = true;
  return locSlot;
}

// Deletes a slot together with the keys it points to, at most four. An index past the end is
// ignored. Slots behind it move down by one, so indexes kept elsewhere are no longer right.
void ZA3D_CinematicCamera::DeleteSlot(uint32_t anIndex)
{
  if (anIndex >= (uint32_t)mySlots.Count())
    return;
  TimeSlot* locSlot = mySlots[(int)anIndex];
  SplineKey* locKeys[] = {locSlot->myPosition, locSlot->myLook, locSlot->myUp, locSlot->myFov};
  for (SplineKey* locKey : locKeys)
  {
    if (locKey)
    {
      // With the link cut, the key's destructor leaves the fields of this dying slot alone and
      // only takes the key out of the lists.
      locKey->mySlot = nullptr;
      delete locKey;
    }
  }
  mySlots.RemoveAtIndex((int)anIndex);
  delete locSlot;
  myBasisDirtyFlag = true;
}

// ---- The camera -------------------------------------------------------------------------------------

ZA3D_CinematicCamera::ZA3D_CinematicCamera()
  : myNextExplosion(0), myTotalTime(0), myCurrentTime(0), myPreviousTime(0), myStartTime(0), myDemoOffset(0),
    myPreviousGameTime(0), myLastAddTime(0), mySelectedSlot(NO_SLOT), myHoveredSlot(NO_SLOT), myEditFlag(true),
    myLoadedFlag(false), myInteractiveFlag(true), myPlayingFlag(false), myPausedFlag(false), myLoopFlag(false),
    myWaitModeFlag(true), myAutoRecordVideoFlag(false), myAutoRecordAudioFlag(false), myBasisDirtyFlag(true),
    mySplineType(SPLINE_CATMULLROM), myLastInterval(-1), myVideoRecorder(nullptr), myAudioRecorder(nullptr)
{
  // One camera at a time: the console names registered below are shared by the whole program and
  // lead to this one object.
  KC_ASSERT_TEXT(!ourInstance, "!ourInstance");
  ourInstance = this;
  myKeys.Init(64, 64);
  mySlots.Init(16, 16);
  KC_GrowingArray<SplineKey*>* locLists[] = {&myPositions, &myLookats, &myUpvectors, &myFovs};
  for (KC_GrowingArray<SplineKey*>* locList : locLists)
    locList->Init(16, 16);
  myExplosions.Init(4, 16);
  myMoods.Init(4, 16);
  myShakes.Init(4, 16);
  myKnots.Init(32, 32);
  myBasis.Init(512, 512);
  myVideoRecorder = new ZA3D_AVIRecorder();
  myAudioRecorder = new ZA3D_AudioRecorder();
  // The console is given this pointer with each command and, further down, the addresses of two
  // members. The object must stay where it is until the destructor has removed the names.
  SY3D_Console::AddCommandWithUserData("CinCamLoad", &LoadCommand, this, 0, "Loads a camera path file");
  SY3D_Console::AddCommandWithUserData("CinCamNew", &NewCommand, this, 0, "Starts a new camera path file");
  SY3D_Console::AddCommandWithUserData("CinCamSaveAs", &SaveAsCommand, this, 0, "Saves the camera path as");
  SY3D_Console::AddCommandWithUserData("CinCamDisable", &DisableCommand, this, 0, "Drops the camera path");
  SY3D_Console::AddCommandWithUserData("GetSelectedUnitId", &SelectedUnitCommand, this, 0,
                                       "The id of the first selected unit");
  // Bound to the program's own clock and not to a member of the camera.
  SY3D_Console::AddFloatVariable("gametime", &KI_Time::ourCurrentTime, 3);
  SY3D_Console::AddBoolVariable("CinAutoRecordVideo", &myAutoRecordVideoFlag, 3);
  SY3D_Console::AddBoolVariable("CinAutoRecordAudio", &myAutoRecordAudioFlag, 3);
}

ZA3D_CinematicCamera::~ZA3D_CinematicCamera()
{
  // Must match the names registered in the constructor. A camera command or variable missing from
  // this list would leave the console with a pointer into a deleted object.
  static const char* const locNames[] = {"CinCamLoad", "CinCamNew", "CinCamSaveAs", "CinCamDisable",
                                         "GetSelectedUnitId", "gametime", "CinAutoRecordVideo",
                                         "CinAutoRecordAudio"};
  for (const char* locName : locNames)
    SY3D_Console::Remove(locName);
  // Has to run here, while the arrays still exist, because the destructors of the keys remove
  // themselves from them.
  Clear();
  if (ourInstance == this)
    ourInstance = nullptr;
  delete myVideoRecorder;
  delete myAudioRecorder;
}

void ZA3D_CinematicCamera::ShowMessage(const char* aText) { ZA3D_CinematicHost::Get().PostScreenMessage(aText); }

// Empties the path and resets times, selection and the explosion counter. The loaded flag and the
// file name are left to the callers. Slots go first and take their spline keys with them; the
// second loop then deletes what no slot points to, such as explosions, mood changes and shakes.
void ZA3D_CinematicCamera::Clear()
{
  while (mySlots.Count() > 0)
    DeleteSlot((uint32_t)mySlots.Count() - 1);
  // Ends because each deleted key removes itself from myKeys.
  while (myKeys.Count() > 0)
    delete myKeys.GetLast();
  KC_ASSERT_TEXT(myPositions.Count() == 0 && myLookats.Count() == 0 && myUpvectors.Count() == 0 &&
                   myFovs.Count() == 0,
                 "myPositions.Count() == 0 && myLookats.Count() == 0");
  myTotalTime = 0.0f;
  myCurrentTime = 0.0f;
  myPreviousTime = 0.0f;
  mySelectedSlot = NO_SLOT;
  myHoveredSlot = NO_SLOT;
  myNextExplosion = 0;
  myBasisDirtyFlag = true;
}

// Replaces the path with the one in aText, or returns false and keeps the old path when the text
// gives no tree. Elements carry no time of their own: each takes the sum of the waits before it. A
// campos before, between and after waits of 2 and 3 gives keys at 0, 2 and 5. When two elements of
// one group share a time, the first wins. Element names not listed here are passed over without a
// message.
bool ZA3D_CinematicCamera::Parse(char* aText, int aLength, const char* aSourceName)
{
  KC_XmlParser locParser;
  if (!locParser.Parse(aText, aLength, false, aSourceName) || !locParser.GetRoot())
    return false;
  Clear();
  const KC_XmlElement* locRoot = locParser.GetRoot();
  float locTime = 0.0f;
  for (int i = 0; i < locRoot->GetNumChildren(); ++i)
  {
    const KC_XmlElement* e = locRoot->GetChild(i);
    const KC_XmlValue& n = e->GetName();
    if (n.Equals("wait"))
      locTime += locFloat(e, "time");
    else if (n.Equals("starttime"))
      myStartTime = locFloat(e, "time");
    else if (n.Equals("demooffset"))
      myDemoOffset = locFloat(e, "time");
    else if (n.Equals("campos"))
    {
      // Looking at the last key is enough as long as waits are not negative, since positions then
      // arrive in time order. Orbit keys are in the same list, so one at this time also blocks the
      // campos.
      if (myPositions.Count() == 0 || myPositions.GetLast()->myTime != locTime)
        new SplineKey(this, locTime, KIND_CAMPOS, MODE_FIXED, locVector(e), 0);
    }
    else if (n.Equals("camorbitunit"))
    {
      // Distance, pitch and orbit time travel in the key's three numbers, with the pitch turned
      // into radians.
      if (!locHasKeyAt(myPositions, locTime))
        new SplineKey(this, locTime, KIND_CAMORBITUNIT, MODE_ORBIT,
                      KC_Vector3f(locFloat(e, "distance"), locFloat(e, "pitch") * locRadiansPerDegree,
                                  locFloat(e, "orbittime")),
                      e->GetAttributeValue("id").GetInt());
    }
    else if (n.Equals("lookforward") || n.Equals("lookat") || n.Equals("lookatunit"))
    {
      // All three look kinds share one list, so a lookat after a lookforward at the same time is
      // dropped.
      if (locHasKeyAt(myLookats, locTime))
        continue;
      if (n.Equals("lookforward"))
        new SplineKey(this, locTime, KIND_LOOKFORWARD, MODE_AHEAD, KC_Vector3f(0, 0, 0), 0);
      else if (n.Equals("lookat"))
        new SplineKey(this, locTime, KIND_LOOKAT, MODE_FIXED, locVector(e), 0);
      else
        new SplineKey(this, locTime, KIND_LOOKATUNIT, MODE_UNIT, KC_Vector3f(0, 0, 0),
                      e->GetAttributeValue("id").GetInt());
    }
    else if (n.Equals("upvector"))
    {
      if (!locHasKeyAt(myUpvectors, locTime))
        new SplineKey(this, locTime, KIND_UPVECTOR, MODE_FIXED, locVector(e), 0);
    }
    else if (n.Equals("setfov"))
    {
      // Degrees become radians in the first number: 90 x 0.0055555557 x 3.1415927 is about 1.5708.
      // The other two stay zero.
      if (!locHasKeyAt(myFovs, locTime))
        new SplineKey(this, locTime, KIND_SETFOV, MODE_FIXED,
                      KC_Vector3f(locFloat(e, "fov") * 0.0055555557f * 3.1415927f, 0, 0), 0);
    }
    else if (n.Equals("explosion"))
    {
      // Already filed and owned by the camera once constructed; the pointer is needed only to fill
      // in the values.
      Explosion* x = new Explosion(this, locTime);
      x->myX = locFloat(e, "x");
      x->myY = locFloat(e, "y");
      x->myZ = locFloat(e, "z");
      x->myForestDestroyRadius = locFloat(e, "forestdestroyradius");
      x->myExplosionForce = locFloat(e, "explosionforce");
      x->myRadius = locFloat(e, "radius");
      x->myStrength = locFloat(e, "strength");
    }
    else if (n.Equals("setmood"))
      new MoodChange(this, locTime, locFloat(e, "mood"));
    else if (n.Equals("shakepos") || n.Equals("shakerot"))
    {
      // Both shakes fill the same fields and differ only in the names of three attributes.
      const bool locPosition = n.Equals("shakepos");
      CamShake* s = new CamShake(this, locTime, locPosition ? SHAKE_POSITION : SHAKE_ROTATION);
      s->myX = locFloat(e, locPosition ? "x" : "heading");
      s->myY = locFloat(e, locPosition ? "y" : "pitch");
      s->myZ = locFloat(e, locPosition ? "z" : "bank");
      s->myDuration = locFloat(e, "duration");
      s->myHz = locFloat(e, "hz");
      s->myFade = e->GetAttributeValue("fade").GetInt();
    }
    else if (n.Equals("shakerandom") || n.Equals("warfilter"))
    {
      CamShake* s = new CamShake(this, locTime, n.Equals("shakerandom") ? SHAKE_RANDOM : SHAKE_WARFILTER);
      s->myX = locFloat(e, "strength");
      s->myDuration = locFloat(e, "duration");
      // Frequency and fade are not read for these two kinds and get fixed values.
      s->myHz = 0.0f;
      s->myFade = 1;
    }
    else if (n.Equals("splinetype"))
      mySplineType = e->GetAttributeValue("value").GetInt();
    else if (n.Equals("loopreplay"))
      myLoopFlag = e->GetAttributeValue("value").GetInt() != 0;
  }
  // Checked once after the loop, so the last splinetype element counts. A bad number is logged and
  // replaced, and the path still loads.
  if (mySplineType < SPLINE_CATMULLROM || mySplineType > SPLINE_NONUNIFORM_BSPLINE)
  {
    KC_ERROR("%s: unknown spline type %d, Catmull-Rom splines used", aSourceName ? aSourceName : "campath",
             mySplineType);
    mySplineType = SPLINE_CATMULLROM;
  }
  // The sum of all waits, so a wait after the last key makes the path longer than its keys.
  myTotalTime = locTime;
  myLoadedFlag = true;
  myBasisDirtyFlag = true;
  return true;
}

// Reads the whole file into one buffer, with an extra byte for the terminator, and lets Parse
// build the path from it.
bool ZA3D_CinematicCamera::Load(const char* aFileName)
{
  if (!aFileName || !*aFileName)
    return false;
  KF_File locFile;
  if (!locFile.Open(aFileName, KF_File::OPEN_READ))
  {
    KC_ERROR("ZA3D_CinematicCamera::Load(): %s cannot be opened", aFileName);
    return false;
  }
  const uint32_t locSize = locFile.GetSize();
  char* locText = new char[locSize + 1];
  const bool locRead = locFile.Read(locText, locSize);
  locFile.Close();
  locText[locSize] = 0;
  // The path is cleared only once the text parses.
  const bool locOk = locRead && Parse(locText, (int)locSize, aFileName);
  // Can go now: the parser lived only inside Parse, and the keys hold numbers, not pointers into
  // the text.
  delete[] locText;
  if (!locOk)
  {
    KC_ERROR("ZA3D_CinematicCamera::Load(): %s is no campath file", aFileName);
    return false;
  }
  // Set only on success, so after a failed load the old path still goes with its old name.
  myFileName = aFileName;
  return true;
}

// Starts an empty path under this name without touching the disk. The loaded flag is raised even
// though there are no keys yet, because SaveAs refuses a path that is not loaded.
bool ZA3D_CinematicCamera::New(const char* aFileName)
{
  if (!aFileName || !*aFileName)
    return false;
  myFileName = aFileName;
  myPlayingFlag = false;
  Clear();
  myLoadedFlag = true;
  myEditFlag = true;
  myTotalTime = 0.0f;
  return true;
}

// The new name is kept for later saves, whether or not this one succeeds.
bool ZA3D_CinematicCamera::SaveAs(const char* aFileName)
{
  if (!aFileName || !*aFileName || !myLoadedFlag)
    return false;
  myFileName = aFileName;
  return Save();
}

// Writes the settings first and then the keys, with times turned back into waits, the form that
// Parse adds up again.
KC_String ZA3D_CinematicCamera::Format()
{
  KC_String locText;
  KC_String locLine;
  locText += "<campath>\n";
  locLine.Format("<splinetype value=%i />\n", mySplineType);
  locText += locLine;
  locLine.Format("<loopreplay value=%i />\n", myLoopFlag ? 1 : 0);
  locText += locLine;
  locLine.Format("<starttime time=%f />\n", myStartTime);
  locText += locLine;
  locLine.Format("<demooffset time=%f />\n", myDemoOffset);
  locText += locLine;
  // Slot moves may have left the keys out of order: group them by time again.
  KC_GrowingArray<Data*> locKeys = myKeys;
  // Sorts a copy of the pointers, so myKeys keeps its own order and the keys are not changed.
  locKeys.Sort([](Data* anA, Data* aB) { return anA->myTime < aB->myTime; });
  for (int i = 0; i < locKeys.Count(); ++i)
  {
    // One wait per change of time: keys at 0, 0 and 1.5 give two elements, a wait of 1.50 and the
    // third element.
    if (i > 0 && locKeys[i]->myTime != locKeys[i - 1]->myTime)
    {
      locLine.Format("\n<wait time=%.2f />\n", locKeys[i]->myTime - locKeys[i - 1]->myTime);
      locText += locLine;
    }
    locKeys[i]->Write(locText);
  }
  locText += "</campath>\n";
  return locText;
}

bool ZA3D_CinematicCamera::Save()
{
  // The file layer writes to a temporary beside the target and renames it
  // over the old file on Close: a failed save leaves the old file whole.
  KF_File locFile;
  if (myFileName.IsEmpty() || !locFile.Open(myFileName.GetString(), KF_File::OPEN_WRITE))
  {
    ShowMessage("Failed to open file for writing");
    return false;
  }
  const KC_String locText = Format();
  const bool locWritten = locFile.Write(locText.GetString(), (uint32_t)locText.GetLength());
  // Close stands first in the test so that it also runs after a failed write.
  if (!locFile.Close() || !locWritten)
  {
    KC_ERROR("ZA3D_CinematicCamera::Save(): %s could not be written", myFileName.GetString());
    ShowMessage("Failed to open file for writing");
    return false;
  }
  ShowMessage("Cam path saved");
  return true;
}

// After this SaveAs refuses to write until Load or New has raised the flag again.
void ZA3D_CinematicCamera::Disable()
{
  Clear();
  myLoadedFlag = false;
}

// ---- Console --------------------------------------------------------------------------------------

bool ZA3D_CinematicCamera::LoadCommand(char* aBuffer, void* aCamera)
{
  // The load's result is handed back as the command's result.
  return static_cast<ZA3D_CinematicCamera*>(aCamera)->Load(locArgument(aBuffer));
}

bool ZA3D_CinematicCamera::NewCommand(char* aBuffer, void* aCamera)
{
  return static_cast<ZA3D_CinematicCamera*>(aCamera)->New(locArgument(aBuffer));
}

bool ZA3D_CinematicCamera::SaveAsCommand(char* aBuffer, void* aCamera)
{
  return static_cast<ZA3D_CinematicCamera*>(aCamera)->SaveAs(locArgument(aBuffer));
}

bool ZA3D_CinematicCamera::DisableCommand(char*, void* aCamera)
{
  static_cast<ZA3D_CinematicCamera*>(aCamera)->Disable();
  return true;
}

// The answer goes back through the command's own buffer, over its argument, so that buffer must
// hold BUFFER_SIZE characters. With nothing selected it is left as it was.
bool ZA3D_CinematicCamera::SelectedUnitCommand(char* aBuffer, void*)
{
  ZA3D_CinematicHost& locHost = ZA3D_CinematicHost::Get();
  if (locHost.GetSelectedUnitCount() > 0)
    snprintf(aBuffer, KR_Console::BUFFER_SIZE, "%i", locHost.GetFirstSelectedUnitId());
  return true;
}

// Raises the number between the last underscore and the extension: "shot_12.txt" gives
// "shot_13.txt". Leading zeros are not kept, so "shot_007.txt" gives "shot_8.txt". False, with the
// output untouched, when there is no underscore, the last dot comes before it, or anything but
// digits stands between them.
bool ZA3D_CinematicCamera::GetNextSeriesName(const char* aFileName, KC_String& aNameOut)
{
  const char* locDot = strrchr(aFileName, '.');
  const char* locUnderscore = strrchr(aFileName, '_');
  if (!locUnderscore || (locDot && locDot < locUnderscore))
    return false;
  const char* locEnd = locDot ? locDot : aFileName + strlen(aFileName);
  // Nothing between underscore and extension, as in "shot_.txt", is no number.
  if (locEnd == locUnderscore + 1)
    return false;
  int locNumber = 0;
  for (const char* c = locUnderscore + 1; c < locEnd; ++c)
  {
    // The limit is tested before the next digit is added, so the largest possible result is
    // 1000000009, which still fits an int with one added.
    if (*c < '0' || *c > '9' || locNumber > 100000000)
      return false;
    locNumber = locNumber * 10 + (*c - '0');
  }
  KC_String locPrefix(aFileName, (int)(locUnderscore + 1 - aFileName));
  aNameOut.Format("%s%d%s", locPrefix.GetString(), locNumber + 1, locDot ? locDot : "");
  return true;
}
