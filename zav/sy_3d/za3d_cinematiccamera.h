// Camera paths for cinematics: keyframes of camera position, look target, up
// vector and field of view on a time line, with timed shakes, war-filter
// bursts, mood changes and explosions; their campath text files; their
// evaluation by Catmull-Rom, uniform or non-uniform cubic B-splines; playing
// a path into the client's camera, numbered path series, the keyboard and
// mouse editor, and the video and audio recorders it starts. The client
// layer answers through ZA3D_CinematicHost. A process-wide singleton.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class KI_InputDevice;
class ZA3D_AVIRecorder;
class ZA3D_AudioRecorder;

class ZA3D_CinematicCamera
{
public:
  // Spline key kinds and the way their point is found.
  enum
  {
    KIND_CAMPOS = 0,
    KIND_LOOKFORWARD = 1,
    KIND_LOOKAT = 2,
    KIND_LOOKATUNIT = 3,
    KIND_UPVECTOR = 4,
    KIND_SETFOV = 5,
    KIND_CAMORBITUNIT = 6,
  };
  enum
  {
    MODE_FIXED = 0,
    MODE_UNIT = 1,
    MODE_AHEAD = 2,
    MODE_ORBIT = 3,
  };
  enum
  {
    SHAKE_POSITION = 0,
    SHAKE_ROTATION = 1,
    SHAKE_RANDOM = 2,
    SHAKE_WARFILTER = 3,
  };
  enum
  {
    SPLINE_CATMULLROM = 0,
    SPLINE_UNIFORM_BSPLINE = 1,
    SPLINE_NONUNIFORM_BSPLINE = 2,
  };
  enum { NO_SLOT = 1000 };

  // Keyboard scan codes of the input layer the player and editor use.
  enum
  {
    KEY_Y = 21,
    KEY_U = 22,
    KEY_I = 23,
    KEY_O = 24,
    KEY_P = 25,
    KEY_J = 36,
    KEY_K = 37,
    KEY_L = 38,
    KEY_FULLSTOP = 52,
    KEY_NUMPADSTAR = 55,
    KEY_F5 = 63,
    KEY_F6 = 64,
    KEY_F7 = 65,
    KEY_F8 = 66,
    KEY_NUMPAD8 = 72,
    KEY_NUMPAD9 = 73,
    KEY_NUMPADMINUS = 74,
    KEY_NUMPAD4 = 75,
    KEY_NUMPAD5 = 76,
    KEY_NUMPAD6 = 77,
    KEY_NUMPADPLUS = 78,
    KEY_NUMPAD2 = 80,
    KEY_NUMPAD3 = 81,
    KEY_NUMPAD0 = 82,
    KEY_NUMPADCOMMA = 179,
    KEY_NUMPADSLASH = 181,
    KEY_HOME = 199,
    KEY_UP = 200,
    KEY_PAGEUP = 201,
    KEY_LEFT = 203,
    KEY_RIGHT = 205,
    KEY_END = 207,
    KEY_DOWN = 208,
    KEY_PAGEDOWN = 209,
    KEY_INSERT = 210,
    KEY_DELETE = 211,
    KEY_SHIFT = 0x100,
    KEY_CTRL = 0x102,
  };

  struct TimeSlot;

  // Every key of a path: its time on the path. Made keys enter the camera's
  // list of all keys (sorted by time, equal times in making order); deleted
  // ones leave it.
  class Data
  {
  public:
    Data(ZA3D_CinematicCamera* aCamera, float aTime);
    // Appends the key's campath line (nothing for keys that are not saved).
    virtual void Write(KC_String& anOut) const;
    virtual ~Data();
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    ZA3D_CinematicCamera* myCamera;
    float myTime;
  };

  class SplineKey : public Data
  {
  public:
    // Enters the list of its kind and the time slot of its time.
    SplineKey(ZA3D_CinematicCamera* aCamera, float aTime, int aKind, int aMode, const KC_Vector3f& aValue,
              int aUnitId);
    void Write(KC_String& anOut) const override;
    ~SplineKey() override;

    int myKind;
    int myMode;
    float myX, myY, myZ;  // or distance, pitch (radians), orbit time; or the fov (radians) in myX
    int myUnitId;
    TimeSlot* mySlot;
  };

  class Explosion : public Data
  {
  public:
    Explosion(ZA3D_CinematicCamera* aCamera, float aTime);
    ~Explosion() override;
    float myX, myY, myZ, myRadius, myStrength, myExplosionForce, myForestDestroyRadius;
  };

  class MoodChange : public Data
  {
  public:
    MoodChange(ZA3D_CinematicCamera* aCamera, float aTime, float aMood);
    void Write(KC_String& anOut) const override;
    ~MoodChange() override;
    float myMood;
  };

  class CamShake : public Data
  {
  public:
    CamShake(ZA3D_CinematicCamera* aCamera, float aTime, int aKind);
    void Write(KC_String& anOut) const override;
    ~CamShake() override;
    int myKind;
    float myX, myY, myZ;  // or heading, pitch, bank in degrees; the strength in myX
    float myHz;
    float myDuration;
    int myFade;
  };

  struct TimeSlot
  {
    float myTime;
    SplineKey* myPosition;
    SplineKey* myLook;
    SplineKey* myUp;
    SplineKey* myFov;
  };

  ZA3D_CinematicCamera();
  ~ZA3D_CinematicCamera();
  ZA3D_CinematicCamera(const ZA3D_CinematicCamera&) = delete;
  ZA3D_CinematicCamera& operator=(const ZA3D_CinematicCamera&) = delete;
  static ZA3D_CinematicCamera* GetInstance() { return ourInstance; }

  // ---- Paths and files --------------------------------------------------------------------------
  // False (the current path kept) when the file cannot be read or parsed.
  bool Load(const char* aFileName);
  bool New(const char* aFileName);
  bool SaveAs(const char* aFileName);
  bool Save();
  void Disable();
  // Deletes every key and slot and resets the times and selection.
  void Clear();
  // The campath text of the path.
  KC_String Format();
  // Reads campath text into the path (cleared first); false when it does not parse.
  bool Parse(char* aText, int aLength, const char* aSourceName);

  // ---- Evaluation at a time on the path -----------------------------------------------------------
  KC_Vector3f GetPosition(float aTime);
  KC_Vector3f GetForward(float aTime);
  KC_Vector3f GetLookDirection(float aTime);
  KC_Vector3f GetUpVector(float aTime);
  float GetFov(float aTime);
  void GetShake(float aTime, KC_Vector3f* aPositionOut, KC_Vector3f* aRotationOut, bool aPreviewFlag);
  void ApplyMood(float aTime);

  // ---- Playing and editing ------------------------------------------------------------------------
  void Play(bool anEditFlag);
  // The client script module's "StartCinematicCamera": plays without edit
  // mode, the interactive keys off; "StopCinematicCamera": clears the path,
  // the keys on again.
  void StartScripted();
  void StopScripted();
  // Once per frame.
  void Update();
  // The two frame hooks: after the 3D world was drawn, and after the whole
  // frame. Each writes the collected sound and records a video frame when
  // the only-world setting names it.
  void AfterWorldDrawn();
  void AfterFrameDrawn();
  // Adds a keyframe as the U, I and O keys do (aKey one of them).
  void AddKeyframe(int aKey);

  ZA3D_AVIRecorder* GetVideoRecorder() { return myVideoRecorder; }
  ZA3D_AudioRecorder* GetAudioRecorder() { return myAudioRecorder; }

  // The path; read by the player and the editor, and by tests.
  KC_GrowingArray<Data*> myKeys;
  KC_GrowingArray<TimeSlot*> mySlots;
  KC_GrowingArray<SplineKey*> myPositions;
  KC_GrowingArray<SplineKey*> myLookats;
  KC_GrowingArray<SplineKey*> myUpvectors;
  KC_GrowingArray<SplineKey*> myFovs;
  KC_GrowingArray<Explosion*> myExplosions;
  KC_GrowingArray<MoodChange*> myMoods;
  KC_GrowingArray<CamShake*> myShakes;
  int myNextExplosion;
  float myTotalTime;
  float myCurrentTime;
  float myPreviousTime;
  float myStartTime;
  float myDemoOffset;
  float myPreviousGameTime;
  float myLastAddTime;
  uint32_t mySelectedSlot;
  uint32_t myHoveredSlot;
  bool myEditFlag;
  bool myLoadedFlag;
  bool myInteractiveFlag;
  bool myPlayingFlag;
  bool myPausedFlag;
  bool myLoopFlag;
  bool myWaitModeFlag;
  bool myAutoRecordVideoFlag;
  bool myAutoRecordAudioFlag;
  bool myBasisDirtyFlag;
  int mySplineType;
  KC_String myFileName;

  // The next name of a numbered series ("intro_1.campath" -> "intro_2.campath");
  // false when the name has no number after its last "_".
  static bool GetNextSeriesName(const char* aFileName, KC_String& aNameOut);

private:
  // The spline of one key list at a time.
  KC_Vector3f EvaluateList(const KC_GrowingArray<SplineKey*>& aList, float aTime);
  KC_Vector3f EvaluateSegment(const KC_GrowingArray<SplineKey*>& aList, float aTime);
  KC_Vector3f EvaluateNonUniform(const KC_GrowingArray<SplineKey*>& aList, float aTime);
  KC_Vector3f GetKeyPoint(const SplineKey* aKey);
  void RebuildBasis();

  TimeSlot* TakeSlot(float aTime);
  void DeleteSlot(uint32_t anIndex);
  static void ShowMessage(const char* aText);

  void UpdateKeys(const KI_InputDevice& aKeyboard, float aGameTime);
  void UpdatePicking();
  void EditSlot(const KI_InputDevice& aKeyboard);
  void UpdatePlayback();
  // The path, its slots and their directions as debug lines (edit mode).
  void DrawEdit();
  void ContinueSeries();
  void StartRecorders(const char* aName, bool aVideoFlag, bool anAudioFlag);

  static bool LoadCommand(char* aBuffer, void* aCamera);
  static bool NewCommand(char* aBuffer, void* aCamera);
  static bool SaveAsCommand(char* aBuffer, void* aCamera);
  static bool DisableCommand(char* aBuffer, void* aCamera);
  static bool SelectedUnitCommand(char* aBuffer, void* aCamera);

  // The non-uniform basis: per knot interval, the cubic (in t, lowest power
  // first) of each of the four basis functions alive on it.
  KC_GrowingArray<double> myKnots;
  KC_GrowingArray<double> myBasis;  // interval * 16 + function * 4 + power
  int myLastInterval;               // where the last evaluation fell; -1 none

  ZA3D_AVIRecorder* myVideoRecorder;
  ZA3D_AudioRecorder* myAudioRecorder;

  static ZA3D_CinematicCamera* ourInstance;
};
