/*
 * Runs the player's pointer interaction with the game world once per frame and draws its feedback.
 * Update clears the per-frame flags, chooses what to run from the UI handler's mode, the order
 * mode and the box state, and calls it through the member pointers in ourSteps. Draw works from
 * members that Update resets, such as the hover units and the force attack and circle flags, so it
 * belongs after Update in a frame. Engine access goes largely through optional callbacks in
 * ourServices. Create is the way in: it checks the order mode pointer that Update dereferences and
 * runs Init.
 */
#include "syp_tangibleui.h"

#include "kc_debug.h"
#include "kc_vector3f.h"
#include "ki_time.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "syp_buildingselectmarker.h"
#include "sy3d_console.h"
#include "syco_controlleroptions.h"
#include "syco_directory.h"
#include "syp_buildingselectmarker.h"
#include "syp_clientlayer.h"
#include "syp_cursor.h"
#include "syp_uihandler.h"
#include "zavp_root.h"
#include "zavp_visualconfig.h"
#include "zek.h"

#include <cstring>
#include <new>

SYP_TangibleUI* SYP_TangibleUI::ourInstance = nullptr;
SYP_TangibleUI::Services SYP_TangibleUI::ourServices;
SYP_TangibleUI::Steps SYP_TangibleUI::ourSteps;

namespace
{
  float locSelectionBoxFrameAlpha = 0.75f;
  float locSelectionBoxContentAlpha = 0.03f;
  bool locSelectionBoxVariablesFlag = false;

  // Passes null through, so nested lookups can be chained without a check at each level.
  const Zek* locMember(const Zek* aNode, const char* aPath) { return aNode ? aNode->GetMember(aPath, 0) : nullptr; }

  float locFloat(const Zek* aNode, const char* aPath, float aDefault)
  {
    const Zek* locValue = locMember(aNode, aPath);
    return locValue ? locValue->GetValueFloat() : aDefault;
  }

  // Colour records keep their channels in "myR", "myG", "myB"; the alpha
  // byte is left clear, it is supplied when drawing.
  uint32_t locColor(const Zek* aNode, const char* aPath, uint32_t aDefault)
  {
    // A missing record keeps the default, but a missing channel inside a record counts as 0.
    // Channels are clamped to 0..255 and packed red first: 255, 128, 0 gives 0x00FF8000.
    const Zek* locRecord = locMember(aNode, aPath);
    if (!locRecord)
      return aDefault;
    auto locChannel = [locRecord](const char* aName) -> uint32_t {
      const Zek* locValue = locRecord->GetMember(aName, 0);
      const int locInt = locValue ? locValue->GetValueInt() : 0;
      return locInt < 0 ? 0u : locInt > 255 ? 255u : (uint32_t)locInt;
    };
    return locChannel("myR") << 16 | locChannel("myG") << 8 | locChannel("myB");
  }

  // Each member missing from the data keeps the value the style already had, so the defaults must
  // be in place before this runs.
  void locReadStyle(const Zek* aNode, SYP_TangibleUI::LineStyle& aStyle)
  {
    if (!aNode)
      return;
    aStyle.myColor = locColor(aNode, "myColor", aStyle.myColor);
    aStyle.myWidth = locFloat(aNode, "myWidth", aStyle.myWidth);
    aStyle.myFadeTime = locFloat(aNode, "myFadeTime", aStyle.myFadeTime);
    aStyle.myAnimationTime = locFloat(aNode, "myAnimationTime", aStyle.myAnimationTime);
    if (const char* locTexture = aNode->GetMemberValue("myTexture", 0))
      aStyle.myTexture = locTexture;
  }

  uint32_t locWithAlpha(uint32_t aColor, int anAlpha)
  {
    // Clamped before the shift, since a larger value would lose its high bits. The old alpha byte
    // is replaced: 0x00FFFFFF with 128 gives 0x80FFFFFF.
    const uint32_t locAlpha = anAlpha < 0 ? 0u : anAlpha > 255 ? 255u : (uint32_t)anAlpha;
    return (aColor & 0x00FFFFFFu) | locAlpha << 24;
  }
}

SYP_TangibleUI::SYP_TangibleUI(KG_Manager* aGuiManager, SYP_Cursor* aCursor, SYP_UnitSelection* aSelection,
                               SYP_BuildingContainer* someBuildings, const Zek* aData, int* anOrderMode,
                               bool* aQueueOrders, KG_GuiDrawer* aDrawer, SYCO_ControllerOptions* someOptions,
                               const Settings& someSettings)
  : myGuiManager(aGuiManager),
    myCursor(aCursor),
    mySelection(aSelection),
    myBuildings(someBuildings),
    myData(aData),
    myOrderMode(anOrderMode),
    myQueueOrders(aQueueOrders),
    myDrawer(aDrawer),
    myControllerOptions(someOptions),
    mySettings(someSettings)
{
  // White until ReadData finds a colour for the forest border.
  myForestBorder.myColor = 0x00FFFFFFu;
  ourInstance = this;
}

SYP_TangibleUI::~SYP_TangibleUI()
{
  // Init registered these names with the addresses of this object's members, so they have to go
  // before the object does.
  if (SY3D_Console::Exists())
  {
    SY3D_Console::Remove("Ground.DeploymentPulseSpeed");
    SY3D_Console::Remove("Ground.DeploymentPulseDepth");
  }
  // The cursor is borrowed and used here, so it must outlive this object.
  if (myCursor)
    myCursor->HideToolTip();
  delete myGroupSelectMarker;
  myGroupSelectMarker = nullptr;
  delete myBuildingSelectMarker;
  myBuildingSelectMarker = nullptr;
  // A newer instance may have taken over the pointer in its constructor; only the current one
  // clears it.
  if (ourInstance == this)
    ourInstance = nullptr;
}

SYP_TangibleUI* SYP_TangibleUI::Create(KG_Manager* aGuiManager, SYP_Cursor* aCursor, SYP_UnitSelection* aSelection,
                                       SYP_BuildingContainer* someBuildings, const Zek* aData, int* anOrderMode,
                                       bool* aQueueOrders, KG_GuiDrawer* aDrawer, SYCO_ControllerOptions* someOptions,
                                       const Settings& someSettings)
{
  // Update reads the order mode without a check, so a null pointer is refused here.
  if (!aData || !anOrderMode)
    return nullptr;
  SYP_TangibleUI* locUI = new (std::nothrow) SYP_TangibleUI(aGuiManager, aCursor, aSelection, someBuildings, aData,
                                                            anOrderMode, aQueueOrders, aDrawer, someOptions,
                                                            someSettings);
  if (!locUI)
    return nullptr;
  if (!locUI->Init(someSettings.myGroupSelectMarkerFile, someSettings.myBuildingSelectionModelFile))
  {
    // The destructor deletes whichever markers Init had already made and clears ourInstance again.
    delete locUI;
    return nullptr;
  }
  return locUI;
}

bool SYP_TangibleUI::Init(const char* aGroupSelectMarkerFile, const char* aBuildingSelectMarkerFile)
{
  // Without a 3D world both markers stay null and the set-up can still succeed, which is why the
  // other methods test them before use. With a world, a marker that can't be made fails the
  // set-up.
  if (SY3D_World* locWorld = SY3D_World::GetInstance())
  {
    if (!aGroupSelectMarkerFile || !aGroupSelectMarkerFile[0])
    {
      KC_ERROR("DESIGNTEAM: No filename set for group select marker model, can't load");
      return false;
    }
    myGroupSelectMarker = locWorld->CreateProjectile(aGroupSelectMarkerFile, KC_Vector3f(0.0f, 0.0f, 0.0f));
    if (!myGroupSelectMarker)
    {
      KC_ERROR("SYP_TangibleUI::Init(): group select marker model '%s' could not be created",
               aGroupSelectMarkerFile);
      return false;
    }
    myGroupSelectMarker->Hide();
    // No name (the designers are told) or a model that does not load: the
    // set-up fails.
    myBuildingSelectMarker = SYP_BuildingSelectMarker::CreateFromData(aBuildingSelectMarkerFile);
    if (!myBuildingSelectMarker)
      return false;
  }
  if (!mySelectedBuildings.Init(16, 8))
    return false;
  RegisterZoneSteps();
  RegisterOrderSteps();
  if (SYCO_Directory::Exists())
    ReadData(SYCO_Directory::GetZavData());
  if (SY3D_Console::Exists())
  {
    SY3D_Console::AddFloatVariable("Ground.DeploymentPulseSpeed", &myDeploymentPulseSpeed, 0);
    SY3D_Console::AddFloatVariable("Ground.DeploymentPulseDepth", &myDeploymentPulseDepth, 0);
  }
  return true;
}

void SYP_TangibleUI::ReadData(const Zek* aZavData)
{
  if (!aZavData)
    return;
  // Unlike the styles and pulse values, the cover values fall back to 0 when missing, whatever
  // they held before.
  myCoverRadius = locFloat(aZavData, "myCoverSystemRadius", 0.0f);
  myCoverDelay = locFloat(aZavData, "myCoverSystemDelay", 0.0f);
  myCoverForestRadius = locFloat(aZavData, "myCoverSystemForestRadius", 0.0f);
  myCoverForestDelay = locFloat(aZavData, "myCoverSystemForestDelay", 0.0f);
  locReadStyle(locMember(aZavData, "myPlayfieldBorder"), myPlayfieldBorder);
  locReadStyle(locMember(aZavData, "myForestBorder"), myForestBorder);
  const Zek* locRanges = locMember(aZavData, "myFireRangeBorders");
  locReadStyle(locMember(locRanges, "myBallisticMinRangeBorder"), myMinRangeBorder);
  locReadStyle(locMember(locRanges, "myBallisticMaxRangeBorder"), myMaxRangeBorder);
  locReadStyle(locMember(locRanges, "myLineOfFireBorder"), myLineOfFireStyle);

  // The pulse values are taken only when positive.
  const float locSpeed = locFloat(aZavData, "myDeploymentPulseSpeed", 0.0f);
  if (locSpeed > 0.0f)
    myDeploymentPulseSpeed = locSpeed;
  const float locDepth = locFloat(aZavData, "myDeploymentPulseDepth", 0.0f);
  // Depth is capped at 1, so 1.5 in the data becomes 1; zero or less leaves the earlier value.
  if (locDepth > 0.0f)
    myDeploymentPulseDepth = locDepth > 1.0f ? 1.0f : locDepth;
}

// ---- Frame cycle

void SYP_TangibleUI::RunStep(Step aStep)
{
  // A step nobody registered is null and simply does nothing.
  if (aStep)
    (this->*aStep)();
}

bool SYP_TangibleUI::IsActionHeld(const char* anAction) const
{
  if (!myControllerOptions)
    return false;
  const SYCO_ControllerOptions::NameMapping* locMapping = myControllerOptions->FindNameMapping(anAction);
  // The action name is resolved to an id, which indexes the down flags. An unknown name gives -1
  // and reads as not held, and the range test keeps the index inside the table.
  const int locId = locMapping ? locMapping->myActionId : -1;
  return locId >= 0 && locId < SYCO_ControllerOptions::NUM_ACTIONS && myControllerOptions->myDownFlags[locId] != 0;
}

bool SYP_TangibleUI::IsMegaMapOpen() const { return ourServices.myIsMegaMapOpen && ourServices.myIsMegaMapOpen(); }

bool SYP_TangibleUI::IsReplayPlaying() const
{
  return ourServices.myIsReplayPlaying && ourServices.myIsReplayPlaying();
}

void SYP_TangibleUI::SetCursor(int aShape, bool aTintedFlag, int aFrame)
{
  // The callback replaces the cursor object rather than adding to it; the cursor is used only when
  // no callback is set.
  if (ourServices.mySetCursor)
    ourServices.mySetCursor(aShape, aTintedFlag, aFrame);
  else if (myCursor)
    myCursor->SetCursor(aShape, aTintedFlag, aFrame);
}

// Returns the member name under "myHelpBoxes" for an order mode. Null means the mode has no box,
// which ShowHelpBox accepts and ignores.
const char* SYP_TangibleUI::GetHelpBoxName(int anOrderMode)
{
  switch (anOrderMode)
  {
    case MODE_FORCE_ATTACK: return "myForceAttackOrder";
    case MODE_MOVE: return "myMoveOrder";
    case MODE_MOVE_BACKWARDS: return "myMoveBackwardsOrder";
    case MODE_REPAIR: return "myRepairOrder";
    case MODE_STACK: return "myStackOrder";
    case MODE_FOLLOW: return "myFollowOrder";
    case MODE_LAY_BRIDGE: return "myLayBridgeOrder";
    case MODE_SET_DROPZONE: return "mySetDropzoneOrder";
    case MODE_PLACE_REQUEST: return "myPlaceRequestOrder";
    case MODE_SPECIAL_ABILITY_1: return "myOffensiveSpecialAbilityOrder";
    default: return nullptr;
  }
}

void SYP_TangibleUI::ShowHelpBox(const char* aMember)
{
  const Zek* locBoxes = locMember(myData, "myHelpBoxes");
  const Zek* locBox = aMember ? locMember(locBoxes, aMember) : nullptr;
  if (!locBox || !ourServices.myShowHelpBox)
    return;
  // Swapped cursor buttons select the left-handed icon and text. A missing icon is passed on as
  // "", a missing text as it came.
  const bool locLeftHanded = myControllerOptions && myControllerOptions->IsCursorButtonSwapped();
  const char* locIcon = locBox->GetMemberValue(locLeftHanded ? "myLeftHandedIcon" : "myRightHandedIcon", 0);
  const KC_LocChar* locText =
    locBox->GetMemberValueLocString(locLeftHanded ? "myLeftHandedDescription" : "myRightHandedDescription", 0);
  ourServices.myShowHelpBox(locIcon ? locIcon : "", locText);
}

void SYP_TangibleUI::HideHelpBox()
{
  if (ourServices.myHideHelpBox)
    ourServices.myHideHelpBox();
}

bool SYP_TangibleUI::Update()
{
  if (myBuildingSelectMarker)
    myBuildingSelectMarker->Update(GetFirstSelectedBuilding());
  // Emptied before any step runs, so the box scan in Draw doesn't see units left from the previous
  // frame.
  myHoverUnits.RemoveAll();
  // The box is hidden every frame and shown again by UpdateOrderMode while its mode lasts, so
  // leaving a mode needs no clean-up of its own.
  HideHelpBox();
  myMoveBackwardsFlag = false;

  SYP_UIHandler* locHandler = ZAVP_Root::ourUIHandler;
  // Leaving support weapon mode, or having no UI handler, drops a half-finished placement.
  if (!locHandler || !locHandler->IsSupportWeaponMode())
    ResetSupportWeaponPlacement();
  // The old value has to be saved before the flag is cleared, or the last frame's state would be
  // lost.
  myForceAttackLastFrameFlag = myForceAttackFlag;
  myForceAttackFlag = false;
  myCircleShownFlag = false;

  AdvanceDirectFireTimer(KI_Time::ourElapsedTime);

  // The order of the tests is the priority: explicit point, then support weapon, then the order
  // mode. Without an order, direct fire comes before a running box, and idle handling runs only
  // when neither is active and the mouse look action is not held. During a replay order modes are
  // not run.
  if (locHandler && locHandler->IsExplicitPointMode())
    RunStep(ourSteps.myExplicitPoint);
  else if (locHandler && locHandler->IsSupportWeaponMode())
    RunStep(ourSteps.mySupportWeapon);
  else if (*myOrderMode == MODE_NONE)
  {
    if (myDirectFireState)
      RunStep(ourSteps.myDirectControl);
    else if (myBoxRunningFlag)
    {
      RunStep(ourSteps.myBoxStep);
      RunStep(ourSteps.myFinishSelectionBox);
    }
    else if (!IsActionHeld("SWITCH_MOUSELOOK"))
      UpdateIdle();
  }
  else if (!IsReplayPlaying())
    UpdateOrderMode();

  if (myCursor && myCursor->IsButtonDown(0))
    myLeftHeldTime += KI_Time::ourRealElapsedTime;
  else
    myLeftHeldTime = 0.0;
  return true;
}

void SYP_TangibleUI::UpdateOrderMode()
{
  const int locMode = *myOrderMode;
  // An order other than stacking ends a selection box in progress. This comes before the range
  // test, so an out-of-range mode ends it too.
  if (locMode != MODE_STACK)
    myBoxRunningFlag = false;
  // The mode is about to index the step table, so values outside it stop here.
  if (locMode < 0 || locMode >= NUM_ORDER_MODES)
    return;
  // Set before the step runs, because the shared move handler receives no argument that would tell
  // the two modes apart.
  if (locMode == MODE_MOVE_BACKWARDS)
    myMoveBackwardsFlag = true;
  // The stack box stays away while "STACK" is held; the place-request box
  // only when the HUD controller does not suppress it.
  const bool locSuppressed =
    (locMode == MODE_STACK && IsActionHeld("STACK")) ||
    (locMode == MODE_PLACE_REQUEST && ourServices.myIsRequestHelpSuppressed && ourServices.myIsRequestHelpSuppressed());
  if (!locSuppressed)
    ShowHelpBox(GetHelpBoxName(locMode));
  // Move backwards shares the move handler.
  const Step locStep = locMode == MODE_MOVE_BACKWARDS ? ourSteps.myModes[MODE_MOVE] : ourSteps.myModes[locMode];
  RunStep(locStep);
}

void SYP_TangibleUI::CancelDrag()
{
  // With no move drag under way, myDraggedFlag is left as it is.
  if (!myMoveDragFlag)
    return;
  myMoveDragFlag = false;
  myDraggedFlag = false;
}

void SYP_TangibleUI::ResetSupportWeaponPlacement()
{
  myPlacingFlag = false;
  myFirstPointPlacedFlag = false;
}

void SYP_TangibleUI::GetMousePosition(float& anX, float& aY) const
{
  anX = myCursor ? myCursor->GetX() : 0.0f;
  aY = myCursor ? myCursor->GetY() : 0.0f;
}

int SYP_TangibleUI::GetDoubleClickUnit() const
{
  // The clicked unit counts only strictly before the window ends; at the end time itself, or with
  // a negative unit, the answer is NO_DOUBLE_CLICK_UNIT.
  return myClickUnit >= 0 && KI_Time::ourCurrentTime < myClickWindowEnd ? myClickUnit : NO_DOUBLE_CLICK_UNIT;
}

SYP_Building* SYP_TangibleUI::GetFirstSelectedBuilding() const
{
  return mySelectedBuildings.Count() > 0 ? mySelectedBuildings[0] : nullptr;
}

void SYP_TangibleUI::SetSelectedBuilding(SYP_Building* aBuilding)
{
  // The list is emptied first, so the new building becomes the first one, which Update hands to
  // the select marker. Null just clears the selection.
  mySelectedBuildings.RemoveAll();
  if (aBuilding)
    mySelectedBuildings.Add(aBuilding);
}

// ---- Drawing

bool SYP_TangibleUI::IsBoxClick(const float (&aRect)[4])
{
  // The rectangle is left, top, right, bottom. Both sides must be below the limit, so one long
  // side is enough to make it a box. A negative extent also counts as short.
  return aRect[2] - aRect[0] < BOX_CLICK_SIZE && aRect[3] - aRect[1] < BOX_CLICK_SIZE;
}

bool SYP_TangibleUI::IsBoxDrawn(const float (&aRect)[4])
{
  // The positive tests still matter after the click test: a box that is long on one side but has
  // zero or negative extent on the other is no click, yet has nothing to draw.
  return !IsBoxClick(aRect) && aRect[2] - aRect[0] > 0.0f && aRect[3] - aRect[1] > 0.0f;
}

// How far a ring has grown, from 0 to 1. With start 10, animation time 0.5 and now 10.25 the
// result is 0.5; before the start it is 0.
float SYP_TangibleUI::GetRingFactor(float aNow, float aStart, float anAnimationTime)
{
  // Also keeps a zero animation time out of the division; the ring is then at full size at once.
  if (anAnimationTime < 0.01f)
    return 1.0f;
  const float locFactor = (aNow - aStart) / anAnimationTime;
  return locFactor > 1.0f ? 1.0f : locFactor < 0.0f ? 0.0f : locFactor;
}

void SYP_TangibleUI::StartPlayfieldFeedback(float aNow)
{
  // A repeated call while the feedback runs only moves the end, so the fade-in is not started
  // again and the border doesn't flicker.
  if (!myPlayfieldFeedbackFlag)
    myPlayfieldFeedbackStart = aNow;
  myPlayfieldFeedbackFlag = true;
  myPlayfieldFeedbackEnd = aNow + myPlayfieldBorder.myFadeTime;
}

void SYP_TangibleUI::SetPlayfieldFeedback(float aStart, float anEnd)
{
  myPlayfieldFeedbackFlag = true;
  myPlayfieldFeedbackStart = aStart;
  myPlayfieldFeedbackEnd = anEnd;
}

// Works out the border's alpha from 0 to 255 and also clears the feedback flag once the end has
// passed, so it changes state and is meant for one call per frame.
int SYP_TangibleUI::GetPlayfieldBorderAlpha(float aNow)
{
  const SYP_UIHandler* locHandler = ZAVP_Root::ourUIHandler;
  // Returns before the flag is touched, so feedback that expires behind the mega map or a cutscene
  // is dropped on a later call.
  if (IsMegaMapOpen() || (locHandler && locHandler->IsInCutsceneMode()))
    return 0;
  const float locFade = myPlayfieldBorder.myFadeTime;
  if (myPlayfieldFeedbackFlag)
  {
    if (aNow > myPlayfieldFeedbackEnd)
      myPlayfieldFeedbackFlag = false;
    const float locIn = aNow - myPlayfieldFeedbackStart;
    // With a fade time of 2, half a second after the start gives 0.25 * 255, cut to 63. A fade
    // time of 0 skips the division and shows the border at full alpha.
    if (locFade > 0.0f && locIn < locFade)
      return (int)(locIn / locFade * 255.0f);
    return 255;
  }
  if (aNow < myPlayfieldFeedbackEnd && locFade > 0.0f)
    return (int)((myPlayfieldFeedbackEnd - aNow) / locFade * 255.0f);
  return 0;
}

void SYP_TangibleUI::DrawPlayfieldBorder(int anAlpha)
{
  float locArea[4];
  // The area is asked for last, once there is something to draw and a way to draw it. A false
  // return ends the method before locArea is read.
  if (anAlpha <= 0 || !ourServices.myDrawLineOnGround || !ourServices.myGetPlayableArea ||
      !ourServices.myGetPlayableArea(locArea))
    return;
  const uint32_t locColor = locWithAlpha(myPlayfieldBorder.myColor, anAlpha);
  const float locCorners[4][3] = {{locArea[0], 0.0f, locArea[1]},
                                  {locArea[2], 0.0f, locArea[1]},
                                  {locArea[2], 0.0f, locArea[3]},
                                  {locArea[0], 0.0f, locArea[3]}};
  // The modulo closes the outline: the fourth edge runs from corner 3 back to corner 0.
  for (int i = 0; i < 4; ++i)
    ourServices.myDrawLineOnGround(locCorners[i], locCorners[(i + 1) % 4], locColor, myPlayfieldBorder.myWidth,
                                   myPlayfieldBorder.myTexture);
}

void SYP_TangibleUI::DrawRangeRings(float aNow)
{
  float locMinimum = 0.0f, locMaximum = 0.0f, locCentre[3];
  // Update clears the force attack flag each frame, so the rings last only while a step keeps
  // setting it. locCentre starts without a value, so nothing may be drawn when the ranges callback
  // fails.
  if (!myForceAttackFlag || !ourServices.myDrawCircleOnGround || !ourServices.myGetSelectionRanges ||
      !ourServices.myGetSelectionRanges(locMinimum, locMaximum, locCentre))
    return;
  // Both rings grow from the centre and share a start time, but each has its own animation time. A
  // maximum of 100 that is halfway through is drawn with radius 50.
  const float locMinFactor = GetRingFactor(aNow, myForceAttackStartTime, myMinRangeBorder.myAnimationTime);
  const float locMaxFactor = GetRingFactor(aNow, myForceAttackStartTime, myMaxRangeBorder.myAnimationTime);
  ourServices.myDrawCircleOnGround(locCentre, locMinimum * locMinFactor, myMinRangeBorder.myWidth,
                                   locWithAlpha(myMinRangeBorder.myColor, 255));
  ourServices.myDrawCircleOnGround(locCentre, locMaximum * locMaxFactor, myMaxRangeBorder.myWidth,
                                   locWithAlpha(myMaxRangeBorder.myColor, 255));
}

// Decides the box colour from the hover units. The first countable unit that is the player's own
// or not of the local team settles the result, so list order matters: own then enemy gives
// BOX_OWN, enemy then own gives BOX_ENEMY.
SYP_TangibleUI::BoxScan SYP_TangibleUI::ScanBoxUnits() const
{
  bool locFound = false;
  for (int i = 0; i < myHoverUnits.Count(); ++i)
  {
    HoverUnit u;
    // Units that can't be looked up, seen or selected have no say in the colour.
    if (!ourServices.myGetHoverUnit || !ourServices.myGetHoverUnit(myHoverUnits[i], u) || !u.myVisibleFlag ||
        !u.mySelectableFlag)
      continue;
    float locGround = 0.0f, locDistance = 0.0f;
    const bool locGroundHit = ourServices.myGetGroundBeforeUnit &&
                              ourServices.myGetGroundBeforeUnit(myHoverUnits[i], locGround, locDistance);
    if (IsHiddenByTerrain(u.myIconDrawnFlag, locGroundHit, locGround, locDistance))
      continue;
    if (u.myOwnedFlag)
      return BOX_OWN;
    if (!u.myLocalTeamFlag)
      return BOX_ENEMY;
    // A unit of the local team that the player doesn't own doesn't end the search; it yields
    // BOX_OWN only if no enemy follows.
    locFound = true;
  }
  return locFound ? BOX_OWN : BOX_NEUTRAL;
}

uint32_t SYP_TangibleUI::GetBoxColour(BoxScan aScan)
{
  const ZAVP_VisualConfig& c = SYP_ClientLayer::GetVisualConfig();
  const uint32_t locColour = aScan == BOX_OWN     ? c.GetSelfColor(ZAVP_STYLE_HIGHLIGHT)
                             : aScan == BOX_ENEMY ? c.GetEnemyColor(ZAVP_STYLE_HIGHLIGHT)
                                                  : c.GetNeutralColor(ZAVP_STYLE_HIGHLIGHT);
  // The alpha byte is cleared because the box callback takes the frame and content alphas as
  // separate arguments.
  return locColour & 0x00FFFFFFu;
}

void SYP_TangibleUI::Draw()
{
  ++myDrawCount;
  // The two alphas are file-level variables, so they are registered once for all instances, on the
  // first Draw that finds a console, and the destructor leaves them registered.
  if (!locSelectionBoxVariablesFlag && SY3D_Console::Exists())
  {
    SY3D_Console::AddFloatVariable("SelectionBox.FrameAlpha", &locSelectionBoxFrameAlpha, 0);
    SY3D_Console::AddFloatVariable("SelectionBox.ContentAlpha", &locSelectionBoxContentAlpha, 0);
    locSelectionBoxVariablesFlag = true;
  }

  // The last-frame flag draws a box once more after it has ended, so one that finishes during
  // Update is still seen in that frame.
  if ((myBoxRunningFlag || myBoxRunningLastFrameFlag) && IsBoxDrawn(myBoxRect) && ourServices.myDrawBox)
    ourServices.myDrawBox(myBoxRect, GetBoxColour(ScanBoxUnits()), locSelectionBoxFrameAlpha * 255.0f,
                          locSelectionBoxContentAlpha * 255.0f);
  // Has to follow the test above, which needs the value from the previous Draw.
  myBoxRunningLastFrameFlag = myBoxRunningFlag;

  if (myEnterBuildingId == NO_ENTER_BUILDING && myBuildingSelectMarker)
    myBuildingSelectMarker->Hide();

  const float locNow = KI_Time::ourCurrentTime;
  DrawPlayfieldBorder(GetPlayfieldBorderAlpha(locNow));

  // While a step keeps the circle shown it is opaque; afterwards it fades for as long as time
  // remains. Remaining time above 0 requires a fade time above 0, as it is the divisor.
  if (ourServices.myDrawCircleOnGround && (myCircleShownFlag || myCircleFadeRemaining > 0.0f))
  {
    uint32_t locColor = 0xFF000000u | CIRCLE_COLOR;
    if (!myCircleShownFlag)
    {
      // The alpha is taken before the time is reduced, so it can't go negative here: 0.25 left of
      // 0.5 gives 127.
      locColor = locWithAlpha(CIRCLE_COLOR, (int)(myCircleFadeRemaining / myCircleFadeTime * 255.0f));
      myCircleFadeRemaining -= KI_Time::ourElapsedTime;
    }
    ourServices.myDrawCircleOnGround(myCircleCentre, myCircleRadius, 0.4f, locColor);
  }
  DrawRangeRings(locNow);
}
