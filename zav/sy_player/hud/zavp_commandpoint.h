// The client's view of one command point of the map: the flag model with its
// owner's surface, its perimeter points kept in order along the front, the
// capture and loss feedback (sounds and screen messages) and, in the tug of
// war mode, the front line between the two sides. Owned by the command-point
// container (zavp_commandpointcontainer.h).
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "syco_named.h"

#include <cstdint>

class KC_Matrix44;
class SY3D_Rep;
class SYP_2DAudio;
class Zek;
class ZAVP_CommandPointContainer;
class ZAVP_PerimeterPoint;

class ZAVP_CommandPoint : public SYCO_Named<int>
{
public:
  enum
  {
    // The sound names: for each side lost, captured, enemy captured; then
    // the same six for an assault match's second round.
    SOUND_LOST = 0,
    SOUND_CAPTURED = 1,
    SOUND_ENEMY_CAPTURED = 2,
    SOUNDS_PER_SIDE = 3,
    SOUNDS_PER_SET = 6,
    NUM_SOUNDS = 12,
    // The texts, in the order the command point's data names them.
    TEXT_UI_NAME = 0,
    TEXT_WE_LOST = 1,
    TEXT_ENEMY_CAPTURED = 2,
    TEXT_WE_CAPTURED = 3,
    NUM_TEXTS = 4,
    // The screen-message type and time of the capture and loss texts.
    MESSAGE_TYPE = 6,
    // Game modes.
    MODE_DOMINATION = 0,
    MODE_ASSAULT = 1,
    MODE_TUG_OF_WAR = 2,
    NUM_TEAMS = 3,
  };
  static constexpr float MESSAGE_SECONDS = 10.0f;
  static constexpr float BLINK_PHASE = 0.75f;

  // What the command point is created from (the command point's data and
  // its instance on the map).
  struct Setup
  {
    KC_Vector3f myPosition{0.0f, 0.0f, 0.0f};
    const char* mySounds[NUM_SOUNDS] = {};
    const KC_LocChar* myTexts[NUM_TEXTS] = {};
    int myOwner = 0;
    const Zek* myType = nullptr;
    const Zek* myNode = nullptr;
    const char* myDeploymentAreaMask = nullptr;
    int myCaptureOrder = -1;
    bool myContested = false;
    // The game lets the point be taken (the game's add and its capturable
    // and active events).
    bool myCapturable = true;
  };

  // The match as the command points see it; the client player keeps it
  // current.
  struct Match
  {
    int myGameMode = MODE_DOMINATION;
    int myAssaultRound = 0;
    // The match state's value: in an assault match 0, 2 and 4 silence the
    // feedback; it also chooses the alert of a contest.
    int myMatchState = 1;
    // Whether the match state lets the "captured" sound play.
    bool myCaptureSoundFlag = true;
    // The local player's team, 0 when he has none.
    int myLocalTeam = 0;
    bool myReplayFlag = false;
    // The in-world interface is in its state 1 (no command-point updates).
    bool myTangibleUiBusyFlag = false;
    bool myHudDrawingFlag = true;
    int myTeam1DeploymentDirection = 0;
    float myFrontTilt = 0.0f;
    // The playable area's corners (x, z).
    float myPlayableMin[2] = {0.0f, 0.0f};
    float myPlayableMax[2] = {1536.0f, 1536.0f};
    // Colours 0xRRGGBB of neutral, team 1 and team 2.
    uint32_t myTeamColors[NUM_TEAMS] = {0xFFFFFF, 0x00FF00, 0xFF0000};
    // The command-point surface names of neutral, team 1 and team 2: normal
    // and highlighted.
    const char* mySurfaces[NUM_TEAMS][2] = {};
  };
  static Match ourMatch;

  // The flag model as the command point drives it.
  class Model
  {
  public:
    virtual ~Model() {}
    virtual void SetSurface(const char* aName) = 0;
    virtual void SetVisible(bool aFlag) = 0;
    virtual void SetValue(int aValue) = 0;
  };
  struct Hooks
  {
    // The flag model of the type at the position (null: none could be made).
    // Unset: a prop of the 3D world.
    Model* (*myCreateModel)(const Zek* aType, const KC_Vector3f& aPosition);
    // A capture or loss sound (unset: the client's 2D audio plays it).
    void (*myPlaySound)(const char* aName);
    // A screen message (unset: the HUD controller posts it).
    void (*myPostMessage)(const KC_LocChar* aText, int aType, float aSeconds);
    // A segment of the front line (unset: a line on the ground).
    void (*myDrawFrontLine)(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, uint32_t aColor);
  };
  static Hooks ourHooks;

  // The tunables of the contest arrow (console "CommandPoint.Arrow*").
  static float ourArrowWidth;
  static float ourArrowHeight;
  static float ourArrowBaseW;
  static float ourArrowBaseH;
  static float ourArrowBaseTopW;
  static float ourArrowWingBaseH;

  // Null when the model cannot be made.
  static ZAVP_CommandPoint* Create(int anId, SYP_2DAudio* anAudio, const Setup& aSetup,
                                   ZAVP_CommandPointContainer* aContainer = nullptr);
  virtual ~ZAVP_CommandPoint();
  ZAVP_CommandPoint(const ZAVP_CommandPoint&) = delete;
  ZAVP_CommandPoint& operator=(const ZAVP_CommandPoint&) = delete;

  // The new owner with its feedback: the sound of the local side, the
  // screen message and the surface.
  void SetOwner(int aTeam, bool aPlayFeedbackFlag);
  int GetOwner() const { return myOwner; }
  bool IsOwner(int aTeam) const { return myOwner == aTeam; }
  // 1 when neutral, 0 when the local team owns it, 2 otherwise.
  int GetRelation() const;
  void SetTeamSurface(int aTeam);
  const char* GetSurface() const { return mySurface; }
  void SetHighlighted(bool aFlag);
  bool IsHighlighted() const { return myHighlighted; }
  void SetHovered(bool aFlag);
  bool IsHovered() const { return myHovered; }
  float GetHoverTime() const { return myHoverTime; }
  void SetModelValue(int aValue);
  int GetModelValue() const { return myModelValue; }
  Model* GetModel() const { return myModel; }
  void SetVisible(bool aFlag);
  bool IsVisible() const { return myVisible; }
  void SetPerimeterPointsVisible(bool aFlag);
  void SetActive(bool aFlag) { myActive = aFlag; }
  bool IsActive() const { return myActive; }
  void SetCapturable(bool aFlag) { myCapturable = aFlag; }
  bool IsCapturable() const { return myCapturable; }
  void SetSoundsEnabled(bool aFlag) { mySoundsEnabled = aFlag; }
  bool AreSoundsEnabled() const { return mySoundsEnabled; }
  void SetContested(bool aFlag);
  bool IsContested() const { return myContested; }
  void UpdateEnemyTaking();
  bool IsEnemyTaking() const { return myEnemyTaking; }

  // Takes the point, sorted along the front axis (equal coordinates keep
  // the older first); the front-line anchors are rebuilt. False when the
  // list cannot grow (the point is not taken).
  bool AddPerimeterPoint(ZAVP_PerimeterPoint* aPoint);
  ZAVP_PerimeterPoint* FindPerimeterPoint(int anId) const;
  int GetNumPerimeterPoints() const { return myPerimeterPoints.Count(); }
  ZAVP_PerimeterPoint* GetPerimeterPoint(int anIndex) const { return myPerimeterPoints[anIndex]; }

  // Visible and active, and inside the own pick radius or a perimeter
  // point's circle (each point is told whether it holds the position).
  bool ContainsPoint(const KC_Vector3f& aPosition);
  bool IsPlayerInside() const { return myPlayerInside; }

  // Per frame from the container, in the frame update and again in the
  // render pass: the front line and the perimeter points' colours. The
  // contest clock and the colour fades take the frame's time once.
  void Update();
  float GetContestedTime() const { return myContestedTime; }

  // 0 on screen, -1 behind the camera, -2 beyond the far distance.
  static int ProjectToScreen(const KC_Matrix44& aViewMatrix, float aFarDistance, const KC_Vector3f& aPoint,
                             KC_Vector2f& anOut, const KC_Vector2f& aSize, const KC_Vector2f& anOffset);
  void DrawArrow(float aFraction, uint32_t aColor);
  // 0xRRGGBB between 0x80FF80 and 0xCC0000 by the blink phase.
  uint32_t GetBlinkColor();

  const KC_Vector3f& GetPosition() const { return myPosition; }
  float GetRadiusSquared() const { return myRadiusSquared; }
  float GetRadius() const { return myRadiusValue; }
  const char* GetDeploymentAreaMask() const { return myDeploymentAreaMask; }
  int GetCaptureOrder() const { return myCaptureOrder; }
  const KC_Str<KC_LocChar>& GetUiName() const { return myUiName; }
  const char* GetSoundName(int anIndex) const { return mySounds[anIndex]; }

  // The front axis: 0 for x, 1 for z.
  static int GetFrontAxis();

private:
  ZAVP_CommandPoint(int anId, SYP_2DAudio* anAudio, const Setup& aSetup, ZAVP_CommandPointContainer* aContainer);
  static void RegisterConsoleVariables();
  void RebuildAnchors();
  void PlaySound(int aKind, bool aFeedbackFlag);
  void Post(const KC_Str<KC_LocChar>& aText);
  void DrawFrontLine();
  void UpdatePerimeterColors(float aFrameTime);
  // The frame's elapsed time at the first step of a frame, 0 at a second.
  float TakeFrameTime();
  uint32_t GetTeamColor(int aTeam) const;

  KC_GrowingArray<ZAVP_PerimeterPoint*> myPerimeterPoints;
  SYP_2DAudio* my2DAudio;
  ZAVP_CommandPointContainer* myContainer;
  KC_Vector3f myPosition;
  float myRadiusSquared = 100.0f;
  float myRadiusValue = 10.0f;
  KC_String mySounds[NUM_SOUNDS];
  KC_Str<KC_LocChar> myWeCapturedText;
  KC_Str<KC_LocChar> myEnemyCapturedText;
  KC_Str<KC_LocChar> myWeLostText;
  KC_Str<KC_LocChar> myUiName;
  int myOwner;
  Model* myModel = nullptr;
  const char* mySurface = nullptr;
  bool myHighlighted = false;
  bool myHovered = false;
  float myHoverTime = 0.0f;
  bool myPlayerInside = false;
  const Zek* myTypeData;
  bool myBlinkOn = false;
  float myBlinkTime = 0.0f;
  float myContestedTime = 0.0f;
  bool myContested = false;
  float myChangeTime = -1000.0f;
  KC_String myDeploymentAreaMask;
  bool myVisible = true;
  int myModelValue = -1;
  bool myEnemyTaking = false;
  bool myActive = true;
  bool mySoundsEnabled = true;
  bool myCapturable = true;
  float myLastStepTime = -1.0f;
  int myCaptureOrder;
};
