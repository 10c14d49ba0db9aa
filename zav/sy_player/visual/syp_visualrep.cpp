/*
 * Shows a unit through an SY3D_Rep model: creates it, sets its animation states, shows and hides
 * it, and places it and its bones. Most state changes end in SetModelState, which remembers the
 * name and passes it to the model. For a unit with an animation table the names come from posture,
 * action and movement, and SetState leaves the model alone; a timed state running on the unit
 * holds back most changes. Update only counts down the delayed show, while idle times are handed
 * to the unit, so PlayIdle has to be called from outside. Most methods also work without a model
 * or a unit.
 */
#include "syp_visualrep.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "syco_random.h"
#include "syco_unittype.h"
#include "syp_mover.h"
#include "syp_physrep.h"
#include "syp_unit.h"
#include "zavp_animationtable.h"
#include "zek.h"

#include <cstring>

namespace
{
  // Indexed by the STATE_ constants, so the order must match them. Other code also counts on
  // neighbours, such as STATE_ON01 plus 0 to 2 and STATE_IDL0 plus 0 to 3.
  const char* const locStateNames[SYP_VisualRep::NUM_STATES] = {
    "STND", "WALK", "BACK", "RUUN", "FIRE", "STFR", "WLFR", "HUR0", "HUR1", "HUR2", "HUR3", "PRIM", "SECO",
    "ENRM", "ERPM", "HEAL", "NHEL", "IDLE", "IDL0", "IDL1", "IDL2", "IDL3", "WEA1", "WEA2", "OFFF", "ON01",
    "ON02", "ON03", "FESF", "FEWF", "FEST", "FEWA", "GLAT", "GLST", "GLMV", "CRCH", "CRFR", "UNLD",
  };

  // The standing and idle names that move the next idle time (compared with
  // their terminator).
  bool locIsIdleName(const char* aName)
  {
    // Compares five bytes, so the name must have at least four characters before its end;
    // SetAnimation checks the length first.
    for (const char* locName : {"STND", "IDL0", "IDL1", "IDL2", "IDL3"})
      if (std::memcmp(aName, locName, 5) == 0)
        return true;
    return false;
  }
}

SYP_VisualRep::SYP_VisualRep(SYP_Unit* aUnit, SY3D_Rep* aModel)
  : SYP_UnitParasite(aUnit)
  , myNextIdleTime(0.0f)
  , myShortName{}
  , myModel(aModel)
  , myPhysRep(nullptr)
  , myIdleAllowedTime(KI_Time::ourCurrentTime + IDLE_ALLOWED_DELAY)
  , myShowDelay(0.0f)
  , myDamageLook(STATE_HUR0)
  , myStateIndex(STATE_STND)
  , myIdleResetFlag(true)
  , myWantedVisibleFlag(false)
  , myOwnsModelFlag(false)
  , myLongNameFlag(false)
  , myTransform(KC_Matrix44::Identity())
  , myTransformFlags(0)
  , myPosition(0.0f, 0.0f, 0.0f)
  , myDirection(0.0f, 0.0f, 1.0f)
  , myHeading(0.0f)
  , myPitch(0.0f)
  , myBank(0.0f)
  , myFadeValue(1.0f)
  , myLastNoticeTime(0.0f)
  , myAnimationKind(ANIM_STND)
  , myNumRefreshes(0)
  , myShownHealth(0)
  , myVisibleFlag(true)
  , myContainedFlag(false)
  , myHasPhysRepFlag(false)
{
  // Comes after both idle times are set, since it reports the later of them to the unit.
  NoteIdleDueTime();
}

SYP_VisualRep::~SYP_VisualRep()
{
  // The physics was created on the model, so it goes first.
  delete myPhysRep;
  myPhysRep = nullptr;
  // A model handed to the constructor stays with its owner; only one made by Init is deleted.
  if (myOwnsModelFlag)
    delete myModel;
  myModel = nullptr;
}

SYP_VisualRep::Factory SYP_VisualRep::ourFactory = nullptr;

// A set factory replaces all of this. Without a definition or a 3D world the result is a
// representation without a model, whereas a failed Init gives null.
SYP_VisualRep* SYP_VisualRep::Create(SYP_Unit* aUnit, const void* aDefinition)
{
  if (ourFactory)
    return ourFactory(aUnit, aDefinition);
  SYP_VisualRep* locRep = new SYP_VisualRep(aUnit, nullptr);
  if (!aDefinition || !SY3D_World::GetInstance())
    return locRep;
  if (!locRep->Init(static_cast<const Zek*>(aDefinition)))
  {
    delete locRep;
    return nullptr;
  }
  return locRep;
}

const char* SYP_VisualRep::GetStateName(int anIndex)
{
  return anIndex >= 0 && anIndex < NUM_STATES ? locStateNames[anIndex] : "";
}

// The result becomes myObjectType of the model parameters. An unknown kind, such as the -1 that
// Init uses for a unit without a type, gives 0.
int SYP_VisualRep::GetModelKind(int aTypeKind, int aCategory)
{
  switch (aTypeKind)
  {
    case 0:
      return aCategory == 3 ? 1 : 3;
    case 1:
      return aCategory == 2 ? 4 : 5;
    case 2:
      return 6;
    default:
      return 0;
  }
}

// Writes STATE_OFFF, up to three different pieces and one weapon, at most five states, which is
// why the array has two places beyond MAX_EQUIPMENT. Returns the number written.
int SYP_VisualRep::DrawInfantryEquipment(int someStatesOut[MAX_EQUIPMENT + 2])
{
  int locCount = 0;
  someStatesOut[locCount++] = STATE_OFFF;
  const float locDraw = SYCO_Random::GetFloat();
  // With even draws from 0 to 1 this gives no piece in 35 percent of cases, one in 25, two in 25
  // and three in 15.
  const int locPieces = locDraw < 0.35f ? 0 : locDraw < 0.6f ? 1 : locDraw < 0.85f ? 2 : 3;
  int locTaken[MAX_EQUIPMENT] = {0, 0, 0};
  for (int i = 0; i < locPieces; ++i)
  {
    bool locNewFlag = false;
    // Draws again until the piece differs from the earlier ones. There are three values for at
    // most three pieces, so an unused one is always left.
    while (!locNewFlag)
    {
      locTaken[i] = (int)(3.0f * SYCO_Random::GetFloat() + 1.0f);
      locNewFlag = true;
      for (int k = 0; k < i; ++k)
        locNewFlag = locNewFlag && locTaken[k] != locTaken[i];
    }
    // A draw of 0.5 gives 2.5, cut to piece 2. A draw of exactly 1 would give 4, which is logged
    // and left out.
    if (locTaken[i] >= 1 && locTaken[i] <= 3)
      someStatesOut[locCount++] = STATE_ON01 + locTaken[i] - 1;
    else
      KC_ERROR("SYP_VisualRep::Init(). Failed to find randomized equipment.");
  }
  const int locWeapon = (int)(2.0f * SYCO_Random::GetFloat());
  if (locWeapon == 0 || locWeapon == 1)
    someStatesOut[locCount++] = STATE_WEA1 + locWeapon;
  else
    KC_ERROR("SYP_VisualRep::Init(). Failed to find randomized weapon.");
  return locCount;
}

// Runs once, on a representation that has no model yet. A failure can leave it half set up, and
// the caller is then expected to delete it, as Create does.
bool SYP_VisualRep::Init(const Zek* aUnitTypeRecord)
{
  KC_ASSERT(!myModel);
  if (myModel || !aUnitTypeRecord)
    return false;
  SY3D_World* locWorld = SY3D_World::GetInstance();
  if (!locWorld)
    return false;
  const SYCO_UnitType* locType = myUnit ? myUnit->GetUnitType() : nullptr;
  const int locKind = locType ? locType->GetType() : -1;

  // 2, 3.
  SY3D_ModelParamList locParams;
  locParams.Reset();
  locParams.FillFromUnitRep(*aUnitTypeRecord);
  locParams.myObjectType = GetModelKind(locKind, locType ? locType->GetUnitCategory() : 0);
  if (!locParams.myModelName)
    return false;

  // 4.
  const KC_Vector3f locPosition = myUnit ? *myUnit->GetPosition() : KC_Vector3f(0.0f, 0.0f, 0.0f);
  const float locHeading = myUnit ? myUnit->GetHeading() : 0.0f;
  myModel = locWorld->CreateUnit(locParams, locPosition, KC_Vector3f(locHeading, 0.0f, 0.0f));
  if (!myModel)
    return false;
  // Set right after creation, so that the destructor frees the model if a later step fails.
  myOwnsModelFlag = true;
  myPosition = locPosition;
  myHeading = locHeading;

  // 5.
  if (locKind == SYCO_UnitType::TYPE_INFANTRY)
  {
    int locStates[MAX_EQUIPMENT + 2];
    const int locCount = DrawInfantryEquipment(locStates);
    for (int i = 0; i < locCount; ++i)
      SetModelState(GetStateName(locStates[i]));
  }

  // 6.
  myStateIndex = STATE_STND;
  // SetState returns before it stores the index when the unit has a table or a timed state is
  // running, hence the direct assignment before it.
  SetState(STATE_STND);
  const float locNow = KI_Time::ourCurrentTime;
  myIdleAllowedTime = locNow + IDLE_ALLOWED_DELAY;
  myNextIdleTime = locNow + IDLE_DELAY + IDLE_DELAY_RANDOM * SYCO_Random::GetFloat();
  NoteIdleDueTime();
  // The model starts hidden; SetVisible or SetVisibleFaded brings it up later.
  myModel->Hide();

  // 7.
  if (!locWorld->AddUnit(myModel))
    return false;

  // 8.
  UpdateDamageLook();

  // 9.
  const char* locPhysFile = aUnitTypeRecord->GetMemberValue("myPhysFile", 2);
  if (locPhysFile && locPhysFile[0])
  {
    if (myModel->myMainObject)
    {
      // Updates the object once under a new frame number, so that the physics is built on a model
      // that has been updated.
      ++KR_Render::ourFrameCount;
      myModel->myMainObject->Update(0);
    }
    int locResult = SYP_PhysRep::RESULT_OK;
    myPhysRep = SYP_PhysRep::CreateUnit(locPhysFile, myModel, &locResult);
    // A model without physics parts is no failure; the unit then goes without physics.
    if (!myPhysRep && locResult != SYP_PhysRep::RESULT_NO_PARTS)
    {
      KC_ERROR("Failed to create physics for unit %s", locParams.myModelName);
      return false;
    }
  }
  return true;
}

// ---- The parasite's step ----------------------------------------------------------------------

bool SYP_VisualRep::Update()
{
  // A negative delay means that no show is pending. With 0.1 seconds left and steps of 0.04, the
  // model appears in the third step.
  if (myWantedVisibleFlag && myShowDelay >= 0.0f)
  {
    myShowDelay -= KI_Time::ourElapsedTime;
    if (myShowDelay <= 0.0f)
    {
      myShowDelay = -1.0f;
      if (myModel)
        myModel->Show(myUnit ? myUnit->IsEffectVisible() : true);
    }
  }
  return true;
}

// ---- States and animations --------------------------------------------------------------------

void SYP_VisualRep::SetTableState(const char* aName)
{
  // An entry the table lacks (a logged data error) keeps the state shown.
  if (aName && aName[0])
    SetModelState(aName);
}

// Compares up to and including the end of the text, so "WEA" does not match "WEA1". The name must
// not be null; SetModelState replaces null with an empty text.
bool SYP_VisualRep::IsAnimationName(const char* aName) const
{
  const char* locOld = GetAnimationName();
  while (*locOld && *locOld == *aName)
  {
    ++locOld;
    ++aName;
  }
  return *locOld == *aName;
}

// Names that fit with their terminator go into the fixed buffer, longer ones into the string.
// myLongNameFlag tells which of the two is current.
void SYP_VisualRep::RememberAnimationName(const char* aName)
{
  const size_t locLength = std::strlen(aName);
  myLongNameFlag = locLength >= SHORT_NAME_SIZE;
  if (myLongNameFlag)
    myAnimationName = aName;
  else
    std::memcpy(myShortName, aName, locLength + 1);
}

void SYP_VisualRep::SetModelState(const char* aName)
{
  // The remembered name changes only when it differs (the table sets its
  // states every frame); a model that takes no states is not called.
  const char* locName = aName ? aName : "";
  if (!IsAnimationName(locName))
    RememberAnimationName(locName);
  // An empty name is remembered but not sent. A name equal to the remembered one is still sent to
  // the model.
  if (myModel && locName[0] && myModel->TakesStates())
    myModel->SetState(locName, -1.0f, true);
}

bool SYP_VisualRep::HasTable() const
{
  return myUnit && myUnit->GetAnimationTable();
}

bool SYP_VisualRep::IsTimedStateRunning() const
{
  return myUnit && myUnit->IsTimedStateRunning();
}

bool SYP_VisualRep::IsMoverMoving() const
{
  const SYP_Mover* locMover = myUnit ? myUnit->GetMover() : nullptr;
  return locMover && locMover->IsMoving();
}

int SYP_VisualRep::BaseAction() const
{
  return myUnit && myUnit->IsAccelerating() ? ZAVP_AnimationTable::AM_ACCELERATE : ZAVP_AnimationTable::AM_NO_ACTION;
}

// Gives an empty name without a table, which SetTableState ignores.
const char* SYP_VisualRep::TableAnimation(int anAction, bool aMovingFlag) const
{
  const ZAVP_AnimationTable* locTable = myUnit ? myUnit->GetAnimationTable() : nullptr;
  if (!locTable)
    return "";
  return locTable->GetAnimation(myUnit->GetVisualState(), anAction, aMovingFlag);
}

const char* SYP_VisualRep::TableAnimation(const ZAVP_AnimationTable* aTable, int aPosture, int anAction,
                                          bool aMovingFlag)
{
  return aTable->GetAnimation(aPosture, anAction, aMovingFlag);
}

void SYP_VisualRep::PushIdleTime()
{
  myNextIdleTime = KI_Time::ourCurrentTime + IDLE_DELAY + IDLE_DELAY_RANDOM * SYCO_Random::GetFloat();
  NoteIdleDueTime();
}

// An idle may start only when both times have passed, so the later one counts: next idle at 12 and
// allowed from 15 gives 15. Has to be called whenever either time changes.
void SYP_VisualRep::NoteIdleDueTime()
{
  if (myUnit)
    myUnit->SetIdleDueTime(myNextIdleTime > myIdleAllowedTime ? myNextIdleTime : myIdleAllowedTime);
}

void SYP_VisualRep::SetState(int anIndex)
{
  if (anIndex < 0 || anIndex >= NUM_STATES)
  {
    KC_ERROR("SYP_VisualRep::SetState(): no state %d", anIndex);
    return;
  }
  // Done before the check below, so the idle time moves on even for a unit whose animations come
  // from its table.
  if (anIndex == STATE_STND || (anIndex >= STATE_IDL0 && anIndex <= STATE_IDL3) || anIndex == STATE_GLST)
    PushIdleTime();
  if (HasTable() || IsTimedStateRunning())
    return;
  SetModelState(locStateNames[anIndex]);
  myStateIndex = anIndex;
}

// For a unit with a table the given name only affects the idle time; the base animation and then
// the one for the current action are set in its place.
void SYP_VisualRep::SetAnimation(const char* aName)
{
  const char* locName = aName ? aName : "";
  if (std::strlen(locName) == 4 && locIsIdleName(locName))
    PushIdleTime();
  const bool locTimedFlag = IsTimedStateRunning();
  if (HasTable())
  {
    const char* locBase = TableAnimation(BaseAction(), false);
    const int locAction = myUnit->GetAction();
    // The base animation is held back only while a timed state runs, nothing is marked dirty and
    // the action is none or acceleration.
    if (!locTimedFlag || myUnit->GetAnimationDirtyFlag() || myUnit->GetStateDirtyFlag() ||
        (locAction != ZAVP_AnimationTable::AM_NO_ACTION && locAction != ZAVP_AnimationTable::AM_ACCELERATE))
    {
      SetTableState(locBase);
      myUnit->SetAnimationDirtyFlag(false);
      myUnit->SetStateDirtyFlag(false);
    }
    locName = TableAnimation(locAction, IsMoverMoving());
  }
  // A running timed state keeps its animation; only the base state above may have been set.
  if (locTimedFlag)
    return;
  if (HasTable())
    SetTableState(locName);
  else
    SetModelState(locName);
}

// Sets the name even during a timed state. The pending flag is cleared so that the next
// UpdateAnimation does not put the base animation over it.
void SYP_VisualRep::PlayAnimation(const char* aName)
{
  if (!HasTable())
    return;
  SetModelState(aName);
  myUnit->SetBaseAnimationPendingFlag(false);
}

// Sets a pending base animation first, then reacts to a stop, and last sets the animation of the
// action, so the action has the final word.
void SYP_VisualRep::UpdateAnimation()
{
  // The table, posture and base action are looked up once: setting a state
  // on the model changes none of them.
  const ZAVP_AnimationTable* locTable = myUnit ? myUnit->GetAnimationTable() : nullptr;
  if (!locTable || myUnit->IsTimedStateRunning())
    return;
  const bool locMoving = IsMoverMoving();
  const int locPosture = myUnit->GetVisualState();
  const int locBase = BaseAction();
  if (myUnit->GetBaseAnimationPendingFlag())
  {
    SetTableState(TableAnimation(locTable, locPosture, locBase, locMoving));
    myUnit->SetBaseAnimationPendingFlag(false);
  }
  // This can only turn from true to false, so the branch below runs when a moving unit stops. The
  // start of a movement is picked up by RefreshAnimation.
  const bool locRemembered = myUnit->GetMover() && myUnit->GetRememberedMovingFlag() ? locMoving : false;
  if (locRemembered != myUnit->GetRememberedMovingFlag())
  {
    SetTableState(TableAnimation(locTable, locPosture, locBase, locMoving));
    myUnit->SetRememberedMovingFlag(locRemembered);
    myUnit->SetAnimationDirtyFlag(false);
  }
  SetTableState(TableAnimation(locTable, locPosture, myUnit->GetAction(), locMoving));
  myUnit->SetStateDirtyFlag(false);
  // The action is used up here: the next step shows the base action unless a new one has been set.
  myUnit->SetAction(locBase);
}

// Follows a change of movement in both directions and, unlike UpdateAnimation, leaves the unit's
// action as it is.
void SYP_VisualRep::RefreshAnimation()
{
  ++myNumRefreshes;
  if (!HasTable() || IsTimedStateRunning())
    return;
  const bool locMoving = IsMoverMoving();
  const char* locBase = nullptr;
  if (locMoving != myUnit->GetRememberedMovingFlag())
  {
    locBase = TableAnimation(BaseAction(), locMoving);
    SetTableState(locBase);
    myUnit->SetRememberedMovingFlag(locMoving);
  }
  const char* locName = TableAnimation(myUnit->GetAction(), locMoving);
  // Skips the second call when the action has the same animation as the base state just set.
  if (!(locBase && std::strcmp(locBase, locName) == 0))
    SetTableState(locName);
  myUnit->SetAnimationDirtyFlag(false);
}

void SYP_VisualRep::UpdateDamageLook()
{
  const SYCO_UnitType* locType = myUnit ? myUnit->GetUnitType() : nullptr;
  const int locMaximum = locType ? locType->GetHealth() : 0;
  int locLook = STATE_HUR3;
  // A maximum of 0, which also stands for a missing unit or type, shows the worst look and avoids
  // a division by zero.
  if (locMaximum != 0)
  {
    const float locShare = (float)myUnit->GetHealth() / (float)locMaximum;
    // The limits belong to the worse look: 60 of 80 is exactly 0.75 and gives STATE_HUR1.
    locLook = locShare > 0.75f ? STATE_HUR0 : locShare > 0.5f ? STATE_HUR1 : locShare > 0.25f ? STATE_HUR2 : STATE_HUR3;
  }
  if (locLook != myDamageLook)
  {
    SetState(locLook);
    myDamageLook = locLook;
  }
}

void SYP_VisualRep::UpdateDamage(int aHealth)
{
  // The value is only remembered. The look is worked out from the unit's own health, which has to
  // be up to date before this call.
  myShownHealth = aHealth;
  UpdateDamageLook();
}

// Holds idles back for IDLE_ALLOWED_DELAY from aNow and returns a unit that shows an idle to
// standing. The range test relies on STATE_IDLE to STATE_IDL3 being consecutive.
void SYP_VisualRep::ResetIdleTimer(float aNow)
{
  myIdleResetFlag = true;
  myIdleAllowedTime = aNow + IDLE_ALLOWED_DELAY;
  NoteIdleDueTime();
  if (myStateIndex >= STATE_IDLE && myStateIndex <= STATE_IDL3)
    SetState(STATE_STND);
}

void SYP_VisualRep::PlayIdle()
{
  // Only from standing; any other state waits for the next idle time.
  if (myStateIndex != STATE_STND || IsTimedStateRunning() || IsMoverMoving())
  {
    PushIdleTime();
    return;
  }
  // A draw of 0.6 gives 2.4 and so STATE_IDL2; a draw of exactly 1 would go one past the end and
  // is capped below.
  int locIdle = STATE_IDL0 + (int)(4.0f * SYCO_Random::GetFloat());
  if (locIdle > STATE_IDL3)
    locIdle = STATE_IDL3;
  // A unit with a table keeps its animations: only the idle time moves on.
  SetState(locIdle);
}

// Goes straight to the model, past the table and timed state checks, and leaves myStateIndex
// alone. An unknown kind gives an empty name, which the model does not receive.
void SYP_VisualRep::PlayAnimationKind(int aKind)
{
  myAnimationKind = aKind;
  SetModelState(GetStateName(aKind));
}

// ---- Visibility -------------------------------------------------------------------------------

void SYP_VisualRep::SetVisible(bool aFlag)
{
  myWantedVisibleFlag = aFlag;
  if (aFlag)
  {
    const bool locShown = myModel && myModel->IsShown();
    // Starts the countdown only when none is pending, so repeated calls do not put off the moment
    // at which Update shows the model.
    if (!locShown && myShowDelay < 0.0f)
      myShowDelay = SHOW_DELAY;
    return;
  }
  if (myModel)
    myModel->Hide();
  // Hiding works at once and also sets the delay for the next show.
  myShowDelay = SHOW_DELAY;
}

void SYP_VisualRep::SetVisibleFaded(bool aFlag, float aFadeTime, bool anEffectFlag)
{
  if (aFlag == myWantedVisibleFlag)
    return;
  myWantedVisibleFlag = aFlag;
  if (aFlag)
  {
    // Shown with the alpha where it stood (from nothing when it was fully
    // opaque), then faded in.
    if (myModel)
      myModel->ShowAndFadeIn(aFadeTime, myUnit ? myUnit->IsEffectVisible() : true);
    // The model is already coming up, so the delayed show in Update is called off.
    myShowDelay = -1.0f;
    return;
  }
  // The attached effect (the unit's tracks) goes with the effect flag; the
  // track container keeps none, so only the model fades.
  (void)anEffectFlag;
  if (myModel)
    myModel->FadeOut(aFadeTime, false);
  myShowDelay = SHOW_DELAY;
}

// Writes the model's shown flag directly, without delay or fade, and leaves myWantedVisibleFlag as
// it was.
void SYP_VisualRep::Show(bool aShowFlag, float aFadeValue)
{
  myVisibleFlag = aShowFlag;
  myFadeValue = aFadeValue;
  if (!myModel)
    return;
  if (aShowFlag)
    myModel->myFlags |= SY3D_Rep::FLAG_SHOWN;
  else
    myModel->myFlags &= ~(uint32_t)SY3D_Rep::FLAG_SHOWN;
}

void SYP_VisualRep::ShowFaded(bool aShowFlag, float aFadeValue)
{
  myVisibleFlag = aShowFlag;
  myFadeValue = aFadeValue;
  SetVisibleFaded(aShowFlag, aFadeValue, true);
}

// A held model counts as not shown even when its shown flag is set.
bool SYP_VisualRep::IsModelShown() const
{
  return myModel && (myModel->myFlags & SY3D_Rep::FLAG_SHOWN) != 0 && (myModel->myFlags & SY3D_Rep::FLAG_HELD) == 0;
}

// ---- Placement --------------------------------------------------------------------------------

void SYP_VisualRep::SetPhysRep(SYP_PhysRep* aPhysRep)
{
  // Takes ownership of the new physics. Without this check, passing the current one again would
  // delete the object that is kept.
  if (aPhysRep == myPhysRep)
    return;
  delete myPhysRep;
  myPhysRep = aPhysRep;
}

void SYP_VisualRep::SetPosition(const KC_Vector3f& aPosition)
{
  myPosition = aPosition;
  // A model made here follows; one handed in is placed by its owner.
  if (myModel && myOwnsModelFlag)
    myModel->SetPosition(aPosition);
}

void SYP_VisualRep::SetOrientation(float aHeading, float aPitch, float aBank)
{
  // The angles are kept even without a model, as GetOrientation then builds its matrix from them.
  myHeading = aHeading;
  myPitch = aPitch;
  myBank = aBank;
  if (myModel && myOwnsModelFlag)
    myModel->SetOrientationFromAngles(aHeading, aPitch, aBank);
}

// Unlike the version with angles, this also turns a model that is not owned, and it does not
// update the stored angles.
void SYP_VisualRep::SetOrientation(const KC_Matrix33& anOrientation)
{
  if (myModel)
    myModel->SetOrientation(anOrientation);
}

KC_Matrix33 SYP_VisualRep::GetOrientation() const
{
  return myModel ? myModel->GetOrientation() : SY3D_Rep::MatrixFromAngles(myHeading, myPitch, myBank);
}

bool SYP_VisualRep::SetBoneOrientation(int aBone, float aHeading, float aPitch, float aBank)
{
  return myModel && myModel->SetBoneOrientationFromAngles(aBone, aHeading, aPitch, aBank);
}

bool SYP_VisualRep::SetBoneOrientation(int aBone, const KC_Matrix33& anOrientation)
{
  return myModel && myModel->SetBoneOrientation(aBone, anOrientation);
}

int SYP_VisualRep::FindBone(const char* aName) const
{
  return myModel ? myModel->FindBone(aName) : -1;
}

KC_Matrix33 SYP_VisualRep::GetBaseRotation() const
{
  return myModel ? myModel->GetOrientation() : KC_Matrix33::Identity();
}

// Reads a bone's matrix in a given animation without changing the state shown. Only the first four
// characters of the name form the tag: "STND" becomes 0x444E5453. On failure the output is left
// untouched.
bool SYP_VisualRep::GetAnimationBoneMatrix(const char* anAnimation, int aBone, float aTime, KC_Matrix44* anOut) const
{
  const KR_MainObject* locObject = myModel && !myModel->IsTreeUnit() ? myModel->myMainObject : nullptr;
  if (!locObject || !anOut || !anAnimation || strlen(anAnimation) < 4 || aBone < 0 || aBone >= locObject->GetNumBones())
    return false;
  // The tag's first character is its lowest byte.
  const int locTag = int(uint32_t(uint8_t(anAnimation[0])) | uint32_t(uint8_t(anAnimation[1])) << 8 |
                         uint32_t(uint8_t(anAnimation[2])) << 16 | uint32_t(uint8_t(anAnimation[3])) << 24);
  KC_Matrix44 locMatrix = KC_Matrix44::Identity();
  locObject->GetChildMatrixInState(aBone, &locMatrix, aTime, &locTag);
  *anOut = locMatrix;
  return true;
}

bool SYP_VisualRep::SetBoneMatrix(int aBone, const KC_Matrix33& aRotation, const KC_Vector3f* aModelPosition)
{
  KR_MainObject* locObject = myModel && !myModel->IsTreeUnit() ? myModel->myMainObject : nullptr;
  if (!locObject || aBone < 0 || aBone >= locObject->GetNumBones())
    return false;
  // The rotation comes first; if it fails, the bone's position is not changed either. A null
  // position means rotation only.
  if (!myModel->SetBoneOrientation(aBone, aRotation))
    return false;
  if (!aModelPosition)
    return true;
  // Row vector times the model's matrix: its rotation rows, then its place.
  const KC_Matrix44& m = locObject->myMatrix;
  const KC_Vector3f& p = *aModelPosition;
  // Takes the position from model space to the world: with an unrotated model at (100, 0, 50), the
  // point (1, 2, 3) becomes (101, 2, 53).
  const KC_Vector3f locWorld(p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + m(3, 0),
                             p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + m(3, 1),
                             p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + m(3, 2));
  return myModel->SetBonePosition(aBone, locWorld);
}
