/*
 * Keeps one command point in step with the match on the client. State setters such as SetOwner and
 * SetContested store the new state and push it to the flag model, the perimeter points and the
 * sound and message outputs; Update then animates colours from that stored state. The points share
 * ourMatch, which has to be current before any of these calls, and ourHooks, whose set entries
 * replace the engine calls. Perimeter points stay sorted along the front axis, because the front
 * line is drawn from neighbour to neighbour.
 */
#include "zavp_commandpoint.h"

#include "kc_debug.h"
#include "kc_matrix33.h"
#include "kc_matrix44.h"
#include "kc_vector4f.h"
#include "ki_time.h"
#include "sy3d_console.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_render.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "syp_2daudio.h"
#include "syp_uihandler.h"
#include "zavp_commandpointcontainer.h"
#include "zavp_perimeterpoint.h"
#include "zavp_root.h"
#include "zek.h"

#include <algorithm>
#include <cmath>

ZAVP_CommandPoint::Match ZAVP_CommandPoint::ourMatch;
ZAVP_CommandPoint::Hooks ZAVP_CommandPoint::ourHooks = {};
float ZAVP_CommandPoint::ourArrowWidth = 12.0f;
float ZAVP_CommandPoint::ourArrowHeight = 40.0f;
float ZAVP_CommandPoint::ourArrowBaseW = 0.007f;
float ZAVP_CommandPoint::ourArrowBaseH = 0.01f;
float ZAVP_CommandPoint::ourArrowBaseTopW = 0.0003f;
float ZAVP_CommandPoint::ourArrowWingBaseH = -0.21f;

namespace
{
  // Colour units per second: a channel crosses the full 0 to 255 range in a sixth of a second. At
  // a frame time of 0.02 s one step is 30.6.
  constexpr float locColorRate = 6.0f * 255.0f;
  constexpr float locPerimeterSize = 200.0f;
  constexpr float locFlashSeconds = 4.0f;
  constexpr float locAlertSeconds = 5.0f;
  // The front line runs this far past the playable area at both ends.
  constexpr float locEdgeMargin = 200.0f;
  constexpr uint32_t locWhite = 0xFFFFFF;
  constexpr uint32_t locRed = 0xFF0000;

  // The flag model as a prop of the 3D world.
  class RepModel : public ZAVP_CommandPoint::Model
  {
  public:
    explicit RepModel(SY3D_Rep* aRep) : myRep(aRep) {}
    // The world deletes a faded rep; a world already gone took its reps along.
    ~RepModel() override
    {
      if (SY3D_World::GetInstance())
        myRep->FadeOut(0.0f, true);
    }
    void SetSurface(const char* aName) override
    {
      // A null or empty name leaves the surface set before in place.
      if (aName && aName[0])
        myRep->SetState(aName, -1.0f, true);
    }
    void SetVisible(bool aFlag) override
    {
      if (aFlag)
        myRep->Show(false);
      else
        myRep->Hide();
    }
    void SetValue(int aValue) override { myValue = aValue; }

  private:
    SY3D_Rep* myRep;
    int myValue = -1;
  };

  ZAVP_CommandPoint::Model* locCreateRepModel(const Zek* aType, const KC_Vector3f& aPosition)
  {
    SY3D_World* locWorld = SY3D_World::GetInstance();
    // Null here makes Create fail, so without a world or a type there is no command point.
    if (!locWorld || !aType)
      return nullptr;
    // The type is a prop type: its "myVisualModel" names the flag's model.
    SY3D_ModelParamList locParams;
    locParams.FillFromVisualModel(*aType);
    SY3D_Rep* locRep = locWorld->CreateProp(locParams, aPosition, KC_Matrix33::Identity());
    return locRep ? new RepModel(locRep) : nullptr;
  }

  // Uses the axis numbering of GetFrontAxis: 0 is x, anything else z.
  float locAxisCoordinate(const KC_Vector3f& aPoint, int anAxis) { return anAxis == 0 ? aPoint.x : aPoint.z; }
}

// Leaves myModel null and the contested and capturable flags at their defaults; Create fills them
// in afterwards.
ZAVP_CommandPoint::ZAVP_CommandPoint(int anId, SYP_2DAudio* anAudio, const Setup& aSetup,
                                     ZAVP_CommandPointContainer* aContainer)
  : SYCO_Named<int>(anId)
  , myPerimeterPoints(2, 1)
  , my2DAudio(anAudio)
  , myContainer(aContainer)
  , myPosition(aSetup.myPosition)
  , myOwner(aSetup.myOwner)
  , myTypeData(aSetup.myType)
  , myDeploymentAreaMask(aSetup.myDeploymentAreaMask ? aSetup.myDeploymentAreaMask : "")
  , myCaptureOrder(aSetup.myCaptureOrder)
{
  // A missing name becomes an empty string, which PlaySound takes as silence.
  for (int i = 0; i < NUM_SOUNDS; ++i)
    mySounds[i] = aSetup.mySounds[i] ? aSetup.mySounds[i] : "";
  // Static storage lets the lambda below use the buffer without capturing it.
  static const KC_LocChar locEmpty[1] = {0};
  auto locText = [&aSetup](int anIndex) { return aSetup.myTexts[anIndex] ? aSetup.myTexts[anIndex] : locEmpty; };
  myUiName = locText(TEXT_UI_NAME);
  myWeLostText = locText(TEXT_WE_LOST);
  myEnemyCapturedText = locText(TEXT_ENEMY_CAPTURED);
  myWeCapturedText = locText(TEXT_WE_CAPTURED);
  RegisterConsoleVariables();
}

ZAVP_CommandPoint* ZAVP_CommandPoint::Create(int anId, SYP_2DAudio* anAudio, const Setup& aSetup,
                                             ZAVP_CommandPointContainer* aContainer)
{
  ZAVP_CommandPoint* locPoint = new ZAVP_CommandPoint(anId, anAudio, aSetup, aContainer);
  KC_DEBUG("Adding CP %i", anId);
  // The model must be in place before SetTeamSurface below, which otherwise would only store the
  // surface name.
  locPoint->myModel = ourHooks.myCreateModel ? ourHooks.myCreateModel(aSetup.myType, aSetup.myPosition)
                                             : locCreateRepModel(aSetup.myType, aSetup.myPosition);
  // A point without a model is not handed out. The destructor copes with this half-built state,
  // since deleting a null model does nothing.
  if (!locPoint->myModel)
  {
    delete locPoint;
    return nullptr;
  }
  // Goes straight to the surface and not through SetOwner, so creating a point makes no sound and
  // posts no message.
  locPoint->SetTeamSurface(aSetup.myOwner);
  locPoint->myContested = aSetup.myContested;
  locPoint->myCapturable = aSetup.myCapturable;
  return locPoint;
}

ZAVP_CommandPoint::~ZAVP_CommandPoint()
{
  delete myModel;
  myPerimeterPoints.DeleteAll();
}

void ZAVP_CommandPoint::RegisterConsoleVariables()
{
  static bool ourRegisteredFlag = false;
  // The flag is set only once a console exists. A point built earlier therefore does not use up
  // the registration, and the next constructor tries again.
  if (ourRegisteredFlag || !SY3D_Console::Exists())
    return;
  ourRegisteredFlag = true;
  SY3D_Console::AddFloatVariable("CommandPoint.ArrowWidth", &ourArrowWidth, 0);
  SY3D_Console::AddFloatVariable("CommandPoint.ArrowHeight", &ourArrowHeight, 0);
  SY3D_Console::AddFloatVariable("CommandPoint.ArrowBaseW", &ourArrowBaseW, 0);
  SY3D_Console::AddFloatVariable("CommandPoint.ArrowBaseH", &ourArrowBaseH, 0);
  SY3D_Console::AddFloatVariable("CommandPoint.ArrowBaseTopW", &ourArrowBaseTopW, 0);
  SY3D_Console::AddFloatVariable("CommandPoint.ArrowWingBaseH", &ourArrowWingBaseH, 0);
}

// ---- Owner and feedback -----------------------------------------------------------------------------

void ZAVP_CommandPoint::PlaySound(int aKind, bool aFeedbackFlag)
{
  if (!aFeedbackFlag)
    return;
  // The name index is set + side + kind. In assault round 3, local team 2 capturing a point gives
  // 6 + 3 + 1 = 10.
  int locSet = 0;
  if (ourMatch.myGameMode == MODE_ASSAULT)
  {
    // Round 2 of an assault match is silent; round 3 uses the second set of six names.
    if (ourMatch.myAssaultRound == 2)
      return;
    if (ourMatch.myAssaultRound == 3)
      locSet = SOUNDS_PER_SET;
  }
  // A player without a team hears the sounds of team 1, the same substitution as in SetOwner.
  const int locLocal = ourMatch.myLocalTeam ? ourMatch.myLocalTeam : 1;
  const int locSide = locLocal == 1 ? 0 : 1;
  const char* locName = mySounds[locSet + locSide * SOUNDS_PER_SIDE + aKind].GetString();
  if (!locName || !locName[0])
    return;
  if (ourHooks.myPlaySound)
    ourHooks.myPlaySound(locName);
  else if (my2DAudio)
    my2DAudio->PlaySound(locName);
}

void ZAVP_CommandPoint::Post(const KC_Str<KC_LocChar>& aText)
{
  if (ourHooks.myPostMessage)
    ourHooks.myPostMessage(aText.GetString(), MESSAGE_TYPE, MESSAGE_SECONDS);
  else if (ZAVP_Root::ourUIHandler)
    ZAVP_Root::ourUIHandler->PostScreenMessage(aText.GetString(), MESSAGE_TYPE, MESSAGE_SECONDS);
}

// Compares the old owner, the new owner and the local side to choose the feedback. The surface is
// applied in each branch, even when sounds and messages are suppressed.
void ZAVP_CommandPoint::SetOwner(int aTeam, bool aPlayFeedbackFlag)
{
  const int locMode = ourMatch.myGameMode;
  bool locFeedback = aPlayFeedbackFlag && !ourMatch.myReplayFlag && mySoundsEnabled;
  bool locMessages = !ourMatch.myReplayFlag;
  const int locState = ourMatch.myMatchState;
  // A hidden point gives no feedback in any mode; the match states matter only in assault.
  if (!myVisible || (locMode == MODE_ASSAULT && (locState == 0 || locState == 2 || locState == 4)))
    locFeedback = locMessages = false;
  // A message needs the sound conditions as well, so switching sounds off or passing
  // aPlayFeedbackFlag as false also stops the text.
  const bool locPost = locFeedback && locMessages;
  const int locLocal = ourMatch.myLocalTeam ? ourMatch.myLocalTeam : 1;
  if (ourMatch.myLocalTeam == 0 && aTeam == 0)
    SetTeamSurface(0);
  if (myOwner == locLocal)
  {
    if (aTeam == locLocal)
      SetTeamSurface(aTeam);
    else
    {
      // The local side loses the point. With local team 1, a change from 1 to 2 can post the enemy
      // text, and a change from 1 to 0 the loss text; the mode decides whether either appears.
      PlaySound(SOUND_LOST, locFeedback);
      SetTeamSurface(aTeam);
      if (aTeam != 0)
      {
        if (locPost && locMode != MODE_DOMINATION && locMode != MODE_TUG_OF_WAR)
          Post(myEnemyCapturedText);
      }
      else if (locPost && locMode != MODE_ASSAULT && locMode != MODE_TUG_OF_WAR)
        Post(myWeLostText);
    }
  }
  else if (aTeam == locLocal)
  {
    // Reached only when the old owner was not the local side, so this is a real capture.
    // myCaptureSoundFlag holds back the sound but not the message.
    PlaySound(SOUND_CAPTURED, locFeedback && ourMatch.myCaptureSoundFlag);
    SetTeamSurface(aTeam);
    if (locPost && locMode != MODE_ASSAULT && locMode != MODE_TUG_OF_WAR)
      Post(myWeCapturedText);
  }
  else if (aTeam != 0 && aTeam != myOwner)
  {
    // The other side takes a point that was neutral or held by a third value, for example 0 to 2
    // with local team 1. An unchanged owner or a fall from enemy to neutral goes to the last
    // branch and changes the surface alone.
    PlaySound(SOUND_ENEMY_CAPTURED, locFeedback);
    SetTeamSurface(aTeam);
    if (locPost && locMode != MODE_DOMINATION && locMode != MODE_TUG_OF_WAR)
      Post(myEnemyCapturedText);
  }
  else
    SetTeamSurface(aTeam);
  // Stored last because the branches above compare against the old owner.
  myOwner = aTeam;
}

int ZAVP_CommandPoint::GetRelation() const
{
  if (myOwner == 0)
    return 1;
  // Team 0 is not replaced by team 1 here: without a local team, an owned point gives 2.
  return myOwner == ourMatch.myLocalTeam ? 0 : 2;
}

void ZAVP_CommandPoint::SetTeamSurface(int aTeam)
{
  // The team indexes the surface table, so a value outside 0 to 2 is logged and the present
  // surface stays.
  if (aTeam < 0 || aTeam >= NUM_TEAMS)
  {
    KC_ERROR("ZAVP_CommandPoint::SetTeamSurface(): no surface for team %d", aTeam);
    return;
  }
  // Keeps the pointer from ourMatch, not a copy, so the name has to outlive its use here.
  mySurface = ourMatch.mySurfaces[aTeam][myHighlighted ? 1 : 0];
  if (myModel)
    myModel->SetSurface(mySurface);
}

void ZAVP_CommandPoint::SetHighlighted(bool aFlag)
{
  if (aFlag == myHighlighted)
    return;
  // Must be stored before SetTeamSurface, which reads it to choose the normal or highlighted
  // column.
  myHighlighted = aFlag;
  for (ZAVP_PerimeterPoint* locPoint : myPerimeterPoints)
    locPoint->SetHighlighted(aFlag);
  SetTeamSurface(myOwner);
}

void ZAVP_CommandPoint::SetHovered(bool aFlag)
{
  myHovered = aFlag;
  // Each call with true restarts the hover time, even if the point was hovered already; leaving
  // keeps the last value.
  if (aFlag)
    myHoverTime = KI_Time::ourCurrentTime;
}

void ZAVP_CommandPoint::SetModelValue(int aValue)
{
  myModelValue = aValue;
  if (myModel)
    myModel->SetValue(aValue);
}

void ZAVP_CommandPoint::SetVisible(bool aFlag)
{
  // Beyond the drawing, this flag also gates the feedback in SetOwner, the picking in
  // ContainsPoint and the choice of target in DrawArrow.
  myVisible = aFlag;
  SetPerimeterPointsVisible(aFlag);
  if (myModel)
    myModel->SetVisible(aFlag);
}

void ZAVP_CommandPoint::SetPerimeterPointsVisible(bool aFlag)
{
  for (ZAVP_PerimeterPoint* locPoint : myPerimeterPoints)
    locPoint->SetVisible(aFlag);
}

void ZAVP_CommandPoint::SetContested(bool aFlag)
{
  // Only the end of a contest stamps myChangeTime, which starts the four-second flash in Update.
  // Clearing a flag that is already clear starts nothing.
  if (myContested && !aFlag)
  {
    myChangeTime = KI_Time::ourCurrentTime;
    for (ZAVP_PerimeterPoint* locPoint : myPerimeterPoints)
      locPoint->SetAlpha(255.0f);
  }
  myContested = aFlag;
  for (ZAVP_PerimeterPoint* locPoint : myPerimeterPoints)
    locPoint->RefreshMarker();
}

void ZAVP_CommandPoint::UpdateEnemyTaking()
{
  myEnemyTaking = false;
  // Only a neutral point can be in the course of being taken. One perimeter point held by a team
  // other than the local one is enough; with local team 0, any owned one counts.
  if (myOwner == 0)
    for (const ZAVP_PerimeterPoint* locPoint : myPerimeterPoints)
      if (locPoint->GetOwner() != 0 && locPoint->GetOwner() != ourMatch.myLocalTeam)
        myEnemyTaking = true;
  for (ZAVP_PerimeterPoint* locPoint : myPerimeterPoints)
    locPoint->RefreshMarker();
}

// ---- Perimeter points ----------------------------------------------------------------------------

int ZAVP_CommandPoint::GetFrontAxis()
{
  // Directions 0 and 2 put the front along x, others along z. AddPerimeterPoint sorts by the axis
  // valid at that moment, so the direction must be set before points are added; a later change
  // does not sort them again.
  const int locDirection = ourMatch.myTeam1DeploymentDirection;
  return locDirection == 0 || locDirection == 2 ? 0 : 1;
}

bool ZAVP_CommandPoint::AddPerimeterPoint(ZAVP_PerimeterPoint* aPoint)
{
  if (!aPoint)
    return false;
  const int locAxis = GetFrontAxis();
  const float locOwn = locAxisCoordinate(aPoint->GetPosition(), locAxis);
  int locIndex = 0;
  // Stops at the first greater coordinate, so equals are passed over: adding 300 to 100, 300, 500
  // gives index 2.
  while (locIndex < myPerimeterPoints.Count() &&
         !(locAxisCoordinate(myPerimeterPoints[locIndex]->GetPosition(), locAxis) > locOwn))
    ++locIndex;
  if (!myPerimeterPoints.InsertItemAtIndex(locIndex, aPoint))
    return false;
  // A new point changes the neighbours of those beside it, and may become an end of the line
  // itself.
  RebuildAnchors();
  return true;
}

// Puts each anchor on the point's circle, facing its neighbour, or along the axis at the two ends.
// Points at x 100 and 200 with equal z and radius 10 get anchors 90 and 110, then 190 and 210,
// leaving 110 to 190 as the gap to draw.
void ZAVP_CommandPoint::RebuildAnchors()
{
  const KC_Vector3f locAxis = GetFrontAxis() == 0 ? KC_Vector3f(1.0f, 0.0f, 0.0f) : KC_Vector3f(0.0f, 0.0f, 1.0f);
  auto locToward = [](const KC_Vector3f& aFrom, const KC_Vector3f& aTo) {
    KC_Vector3f locDirection = aTo - aFrom;
    return locDirection.NormalizeSafe();
  };
  const int locCount = myPerimeterPoints.Count();
  for (int i = 0; i < locCount; ++i)
  {
    ZAVP_PerimeterPoint& p = *myPerimeterPoints[i];
    const KC_Vector3f& locPosition = p.GetPosition();
    const float r = p.GetRadius();
    const KC_Vector3f locLeft =
        i == 0 ? locPosition - locAxis * r
               : locPosition + locToward(locPosition, myPerimeterPoints[i - 1]->GetPosition()) * r;
    const KC_Vector3f locRight =
        i == locCount - 1 ? locPosition + locAxis * r
                          : locPosition + locToward(locPosition, myPerimeterPoints[i + 1]->GetPosition()) * r;
    // Stored as x, z, so the axis number from GetFrontAxis also indexes an anchor.
    p.myLeftAnchor[0] = locLeft.x;
    p.myLeftAnchor[1] = locLeft.z;
    p.myRightAnchor[0] = locRight.x;
    p.myRightAnchor[1] = locRight.z;
  }
}

ZAVP_PerimeterPoint* ZAVP_CommandPoint::FindPerimeterPoint(int anId) const
{
  for (ZAVP_PerimeterPoint* locPoint : myPerimeterPoints)
    if (locPoint->GetId() == anId)
      return locPoint;
  return nullptr;
}

bool ZAVP_CommandPoint::ContainsPoint(const KC_Vector3f& aPosition)
{
  // Leaves myPlayerInside and the perimeter points' hover state as the last full test set them.
  if (!myVisible || !myActive)
    return false;
  // On the ground: a picked position lies on the terrain, not at the flag.
  auto locDistance2 = [&aPosition](const KC_Vector3f& aCentre) {
    const float locX = aPosition.x - aCentre.x;
    const float locZ = aPosition.z - aCentre.z;
    return locX * locX + locZ * locZ;
  };
  // Squares are compared to avoid a root, and the rim is outside: an offset of 6 and 8 gives 100,
  // which is not below 100.
  myPlayerInside = locDistance2(myPosition) < myRadiusSquared;
  bool locHit = myPlayerInside;
  // Runs on after a hit, because each perimeter point needs its own hover state refreshed.
  for (ZAVP_PerimeterPoint* locPoint : myPerimeterPoints)
  {
    const bool locInside = locDistance2(locPoint->GetPosition()) < locPoint->GetRadiusSquared();
    locPoint->SetHovered(locInside);
    locHit = locHit || locInside;
  }
  return locHit;
}

// ---- Per-frame update -------------------------------------------------------------------------------

uint32_t ZAVP_CommandPoint::GetTeamColor(int aTeam) const
{
  // A team outside the table gets the neutral colour.
  return aTeam > 0 && aTeam < NUM_TEAMS ? ourMatch.myTeamColors[aTeam] : ourMatch.myTeamColors[0];
}

float ZAVP_CommandPoint::TakeFrameTime()
{
  // The frame update and the render pass both step the command point; the
  // frame's time counts once, at the first of them.
  const float locNow = KI_Time::ourCurrentTime;
  // Exact comparison is intended: both passes of a frame read the same clock value. The second
  // pass gets 0, so it draws again without advancing fades or the contest clock.
  if (myLastStepTime == locNow)
    return 0.0f;
  myLastStepTime = locNow;
  return KI_Time::ourElapsedTime;
}

void ZAVP_CommandPoint::UpdatePerimeterColors(float aFrameTime)
{
  const float locStep = locColorRate * aFrameTime;
  for (ZAVP_PerimeterPoint* locPoint : myPerimeterPoints)
  {
    locPoint->SetTargetAlpha(myHovered);
    // Read back after SetTargetAlpha so that SetTargetColor changes the colour and keeps the alpha
    // just chosen.
    const float locAlpha = locPoint->GetTargetColor()[3];
    locPoint->SetTargetColor(GetTeamColor(locPoint->GetOwner()), locAlpha);
    locPoint->MoveColorTowardsTarget(locStep);
    locPoint->Draw(locPerimeterSize, myHovered);
  }
}

void ZAVP_CommandPoint::Update()
{
  // Returns before TakeFrameTime, so the contest clock stands still meanwhile.
  if (ourMatch.myTangibleUiBusyFlag)
    return;
  const float locFrameTime = TakeFrameTime();
  const int locMode = ourMatch.myGameMode;
  if (locMode == MODE_TUG_OF_WAR)
    DrawFrontLine();
  // Outside assault and tug of war there is no contest animation: the points fade to their owners'
  // colours or are hidden.
  if (locMode != MODE_ASSAULT && locMode != MODE_TUG_OF_WAR)
  {
    if (myVisible && myActive)
      UpdatePerimeterColors(locFrameTime);
    else
      for (ZAVP_PerimeterPoint* locPoint : myPerimeterPoints)
        locPoint->HideHighlight();
    return;
  }
  const float locNow = KI_Time::ourCurrentTime;
  // This value serves the flash after a contest, where it selects white over red. During a contest
  // it is overwritten below.
  bool locAlert = (ourMatch.myAssaultRound == 1 && ourMatch.myMatchState == 1) ||
                  (ourMatch.myAssaultRound == 3 && ourMatch.myMatchState == 0);
  if (!myVisible || !myActive)
    return;
  if (myContested)
  {
    myContestedTime += locFrameTime;
    // The blink state is shared with GetBlinkColor; whichever runs first after the phase ends
    // flips it for both.
    if (locNow - myBlinkTime >= BLINK_PHASE)
    {
      myBlinkOn = !myBlinkOn;
      myBlinkTime = locNow;
    }
    // Scales the 0.75 s phase to 0 to 1. The alert covers the last quarter, from 0.5625 s on, and
    // only during the first five seconds of contest time.
    const float f = (locNow - myBlinkTime) * (4.0f / 3.0f);
    locAlert = f >= 0.75f && myContestedTime < locAlertSeconds;
    const float locStep = locColorRate * locFrameTime;
    for (ZAVP_PerimeterPoint* locPoint : myPerimeterPoints)
    {
      locPoint->SetTargetAlpha(myHovered);
      if (locAlert)
        locPoint->SetTargetColor(locWhite, 255.0f);
      else
        locPoint->SetTargetColor(GetTeamColor(locPoint->GetOwner()), locPoint->GetTargetColor()[3]);
      locPoint->MoveColorTowardsTarget(locStep);
      locPoint->Draw(locPerimeterSize, myHovered);
    }
  }
  else if (locNow - myChangeTime < locFlashSeconds)
  {
    // Alpha climbs from 0 to 255 once a second and drops back: 2.25 s after the change it is
    // 63.75. SetColor applies it directly, without the gradual fade.
    const float locAlpha = std::fmod(locNow - myChangeTime, 1.0f) * 255.0f;
    for (ZAVP_PerimeterPoint* locPoint : myPerimeterPoints)
    {
      locPoint->SetColor(locAlert ? locWhite : locRed, locAlpha);
      locPoint->Draw(locPerimeterSize, myHovered);
    }
  }
  else
  {
    // The clock is cleared only once the flash is over, so a contest that resumes within those
    // four seconds continues the old count.
    myContestedTime = 0.0f;
    for (ZAVP_PerimeterPoint* locPoint : myPerimeterPoints)
      locPoint->HideHighlight();
  }
}

void ZAVP_CommandPoint::DrawFrontLine()
{
  // The count check also protects the first and last element accesses below.
  if (!myVisible || !ourMatch.myHudDrawingFlag || myPerimeterPoints.Count() == 0)
    return;
  auto locDraw = [](const KC_Vector3f& aFrom, const KC_Vector3f& aTo, uint32_t aColor) {
    if (ourHooks.myDrawFrontLine)
      ourHooks.myDrawFrontLine(aFrom, aTo, aColor);
    else if (SY3D_Render* locRender = SY3D_Render::GetInstance())
      locRender->DrawLineOnGround(aFrom, aTo, 2.0f, aColor, false, nullptr, false);
  };
  const int locAxis = GetFrontAxis();
  const float locTilt = ourMatch.myFrontTilt;
  const float locArc = std::atan(std::fabs(locTilt));
  // Zero tilt gives an arc of 0; the fallback of 1 avoids the division and puts the end exactly at
  // the edge coordinate.
  const float locScale = locArc > 0.0f ? 1.0f / locArc : 1.0f;
  const float locCos = std::cos(locTilt);
  const float locSin = std::sin(locTilt);
  // From an anchor out to the map edge at the coordinate along the axis.
  auto locEdge = [&](const float* anAnchor, float anEdge) {
    float locVector[2] = {0.0f, 0.0f};
    // The vector starts along the front axis and is then turned by the tilt. Untilted on x, an
    // anchor at 90 and an edge at -200 give -290, which ends at -200 with z unchanged.
    locVector[locAxis] = anEdge - anAnchor[locAxis];
    const float locX = (locVector[0] * locCos - locVector[1] * locSin) * locScale;
    const float locZ = (locVector[0] * locSin + locVector[1] * locCos) * locScale;
    return KC_Vector3f(anAnchor[0] + locX, 0.0f, anAnchor[1] + locZ);
  };
  auto locPoint = [](const float* anAnchor) { return KC_Vector3f(anAnchor[0], 0.0f, anAnchor[1]); };
  const ZAVP_PerimeterPoint& locFirst = *myPerimeterPoints[0];
  locDraw(locEdge(locFirst.myLeftAnchor, ourMatch.myPlayableMin[locAxis] - locEdgeMargin),
          locPoint(locFirst.myLeftAnchor), locFirst.GetPackedColor());
  for (int i = 0; i + 1 < myPerimeterPoints.Count(); ++i)
  {
    const ZAVP_PerimeterPoint& a = *myPerimeterPoints[i];
    const ZAVP_PerimeterPoint& b = *myPerimeterPoints[i + 1];
    const KC_Vector3f locFrom = locPoint(a.myRightAnchor);
    const KC_Vector3f locTo = locPoint(b.myLeftAnchor);
    // Between different owners the colour changes halfway: a gap from 110 to 190 is split at 150.
    if (a.GetOwner() == b.GetOwner())
      locDraw(locFrom, locTo, a.GetPackedColor());
    else
    {
      const KC_Vector3f locMiddle = (locFrom + locTo) * 0.5f;
      locDraw(locFrom, locMiddle, a.GetPackedColor());
      locDraw(locMiddle, locTo, b.GetPackedColor());
    }
  }
  const ZAVP_PerimeterPoint& locLast = *myPerimeterPoints.GetLast();
  locDraw(locPoint(locLast.myRightAnchor),
          locEdge(locLast.myRightAnchor, ourMatch.myPlayableMax[locAxis] + locEdgeMargin), locLast.GetPackedColor());
}

// ---- Screen and arrow ----------------------------------------------------------------------------

int ZAVP_CommandPoint::ProjectToScreen(const KC_Matrix44& aViewMatrix, float aFarDistance, const KC_Vector3f& aPoint,
                                       KC_Vector2f& anOut, const KC_Vector2f& aSize, const KC_Vector2f& anOffset)
{
  const KC_Vector4f locClip = aViewMatrix.Transform(KC_Vector4f(aPoint.x, aPoint.y, aPoint.z, 1.0f));
  float w = locClip.w;
  // Replaces a w that is not finite or is close to zero, which would spoil the divisions below.
  if (!(std::isfinite(w) && std::fabs(w) > 0.0001f))
    w = 1.0f;
  // aSize is half the screen. With 640 by 360 and no offset, the centre maps to 640, 360 and the
  // upper right corner to 1280, 0, as y is turned to grow downwards.
  anOut.x = (locClip.x / w + 1.0f) * aSize.x + anOffset.x;
  anOut.y = (1.0f - locClip.y / w) * aSize.y + anOffset.y;
  // anOut is filled even for -1 and -2. Behind the camera the negative w mirrors the position, so
  // callers need the result code to interpret it.
  if (w <= 0.0f)
    return -1;
  if (w > aFarDistance)
    return -2;
  return 0;
}

void ZAVP_CommandPoint::DrawArrow(float aFraction, uint32_t aColor)
{
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  if (!locRender || !myContainer)
    return;
  const ZAVP_CommandPoint* locTarget = nullptr;
  // Takes the first visible contested point in container order, not the nearest, and skips this
  // one.
  for (int i = 0; i < myContainer->GetCount() && !locTarget; ++i)
  {
    const ZAVP_CommandPoint* locOther = myContainer->Get(i);
    if (locOther != this && locOther->IsVisible() && locOther->IsContested())
      locTarget = locOther;
  }
  if (!locTarget)
    return;
  KC_Vector3f locForward = locTarget->GetPosition() - myPosition;
  // Flattened before normalizing, so a height difference neither tilts nor shortens the arrow.
  locForward.y = 0.0f;
  locForward.NormalizeSafe();
  const KC_Vector3f locSide(locForward.z, 0.0f, -locForward.x);
  // A fraction of 0 is this point and 1 the target. The same fraction sets the opacity: 0.5 puts
  // the arrow halfway with alpha 127.
  const KC_Vector3f locOrigin = myPosition + (locTarget->GetPosition() - myPosition) * aFraction;
  // Clamped because a value outside 0 to 255 would give a wrong alpha byte after the shift.
  const uint32_t locAlpha = (uint32_t)std::clamp((int)(aFraction * 255.0f), 0, 255);
  locRender->DrawArrow(locOrigin, locForward * ourArrowHeight, locSide * ourArrowWidth, ourArrowBaseW, ourArrowBaseH,
                       ourArrowBaseTopW, ourArrowWingBaseH, (locAlpha << 24) | (aColor & 0xFFFFFF), false);
}

uint32_t ZAVP_CommandPoint::GetBlinkColor()
{
  const float locNow = KI_Time::ourCurrentTime;
  if (locNow - myBlinkTime >= BLINK_PHASE)
  {
    myBlinkOn = !myBlinkOn;
    myBlinkTime = locNow;
  }
  // The lower clamp covers a clock that was set back, the upper one rounding at the end of the
  // phase.
  const float f = std::clamp((locNow - myBlinkTime) / BLINK_PHASE, 0.0f, 1.0f);
  // The ends swap with each phase, so a new phase starts at the colour where the last one
  // finished.
  const uint32_t locFrom = myBlinkOn ? 0x80FF80 : 0xCC0000;
  const uint32_t locTo = myBlinkOn ? 0xCC0000 : 0x80FF80;
  uint32_t locColor = 0;
  // Blends each byte separately, so no channel carries into the next. Halfway, red is 166, green
  // 127 and blue 64, giving 0xA67F40.
  for (int locShift = 16; locShift >= 0; locShift -= 8)
  {
    const float a = (float)((locFrom >> locShift) & 0xFF);
    const float b = (float)((locTo >> locShift) & 0xFF);
    locColor |= (uint32_t)(a + (b - a) * f) << locShift;
  }
  return locColor;
}
