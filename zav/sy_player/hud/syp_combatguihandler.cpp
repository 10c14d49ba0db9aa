#include "syp_combatguihandler.h"

#include "kc_debug.h"
#include "kc_string.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_progressbar.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syco_igame.h"
#include "syco_iplayer.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syp_uihandler.h"
#include "zavp_root.h"

#include <cmath>
#include <cstdio>

template <>
SYCO_PersistentInstanceManager<SYP_CombatGuiHandler>
  SYCO_PersistentInstanceManager<SYP_CombatGuiHandler>::ourInstance("SYP_CombatGuiHandler");

SYP_CombatGuiHandler* SYP_CombatGuiHandler::ourInstance = nullptr;

namespace
{
  const float locPictureTime = 5.0f;
  const char* const locCoreSystemMember = "SYP_CombatGuiHandler::CoreSystem";
  const char* const locCounterMember = "SYP_CombatGuiHandler::Counter";
  // The saved counters, numbered from 1.
  enum
  {
    COUNTER_AP = 1,
    COUNTER_AP_IN_USE,
    COUNTER_HONORS,
    NUM_COUNTERS = COUNTER_HONORS
  };

  int locId(const char* aName) { return int(KC_Adler32Hash(aName)); }

  void locSetText(KG_TextLabel* aLabel, const char* aText)
  {
    KC_Str<KC_LocChar> locWide;
    locWide = aText;
    aLabel->SetText(locWide.GetString());
  }

  // The reinforcement block of the page, switched as one.
  const char* const locReinforcementWidgets[] = {"myPlate_BGTop",     "myText_CurrentAP", "myPlate_TopArrow",
                                                 "myText_MaxAP",      "myButton_Reinforcements",
                                                 "myText_DropShipTime", "myPlate_DropShip",
                                                 "myProgress_DropShipProgress"};
  const char* const locTacticalAidWidgets[] = {"myPlate_TAButton", "myPlate_BGTop01", "myButton_TacticalAids",
                                               "myProgress_TacticalAidProgress", "myText_TacticalAids"};
}

SYP_CombatGuiHandler* SYP_CombatGuiHandler::Create(KG_Manager* aManager, const char* aName, uint32_t aKey)
{
  SYP_CombatGuiHandler* locHandler = new SYP_CombatGuiHandler(aManager, aName, aKey);
  if (!locHandler->myLoadedFlag)
  {
    KC_ERROR("SYP_CombatGuiHandler::Create(): the saved combat page could not be restored");
    delete locHandler;
    return nullptr;
  }
  ourInstance = locHandler;
  return locHandler;
}

SYP_CombatGuiHandler::SYP_CombatGuiHandler(KG_Manager* aManager, const char* aName, uint32_t aKey)
  : KG_Handler(aManager, aName), SYCO_Persistent<SYP_CombatGuiHandler>(aKey)
{
  myLoadedFlag = LoadMembers();
}

SYP_CombatGuiHandler::~SYP_CombatGuiHandler()
{
  if (ourInstance == this)
    ourInstance = nullptr;
}

KG_Widget* SYP_CombatGuiHandler::Find(const char* aName) const
{
  return myGui ? myGui->GetBaseWidget(aName, true) : nullptr;
}

void SYP_CombatGuiHandler::SetStatus(const char* aName, int aStatus) const
{
  if (KG_Widget* w = Find(aName))
    w->SetStatus(aStatus);
}

bool SYP_CombatGuiHandler::IsActive(const char* aName) const
{
  return myManager && myManager->IsGuiActive(locId(aName));
}

void SYP_CombatGuiHandler::SetActive(const char* aName, bool anActiveFlag) const
{
  if (!myManager || !myManager->GetGui(locId(aName)))
    return;
  if (anActiveFlag && !IsActive(aName))
    myManager->ActivateGui(locId(aName), KG_NOTAGUI);
  else if (!anActiveFlag && IsActive(aName))
    myManager->DeactivateGui(locId(aName));
}

bool SYP_CombatGuiHandler::Activate()
{
  if (!myGui)
    return false;
  myNumSquadButtons = 0;
  char locName[32];
  for (int i = 0; i < MAX_SQUAD_BUTTONS; ++i)
  {
    snprintf(locName, sizeof(locName), "Squad%02d", i + 1);
    KG_Button* locButton = dynamic_cast<KG_Button*>(myGui->GetBaseWidget(locName, true));
    if (!locButton)
    {
      KC_DEBUG("SYP_CombatGuiHandler::Activate(): less squad buttons found than max!");
      break;
    }
    locButton->SetStatus(2);
    mySquadButtons[myNumSquadButtons++] = locButton;
  }
  for (int i = myNumSquadButtons; i < MAX_SQUAD_BUTTONS; ++i)
    mySquadButtons[i] = nullptr;

  myCurrentAP = dynamic_cast<KG_TextLabel*>(Find("myText_CurrentAP"));
  myMaxAP = dynamic_cast<KG_TextLabel*>(Find("myText_MaxAP"));
  myPenaltyPlate = Find("myPlate_PenaltyBG");
  myPenaltyLabel = dynamic_cast<KG_TextLabel*>(Find("myTextLabel_Penalty"));
  if (!myCurrentAP || !myMaxAP || !myPenaltyPlate || !myPenaltyLabel)
    return false;
  myPointCounter.Bind(myCurrentAP, myMaxAP, myPenaltyPlate, myPenaltyLabel);
  myTacticalAidsButton = Find("myButton_TacticalAids");
  myTacticalAidsLabel = dynamic_cast<KG_TextLabel*>(Find("myText_TacticalAids"));
  myTacticalAidProgress = dynamic_cast<KG_ProgressBar*>(Find("myProgress_TacticalAidProgress"));
  if (!myTacticalAidsButton || !myTacticalAidsLabel || !myTacticalAidProgress)
    return false;
  myHonorCounter.Bind(myTacticalAidsButton, myTacticalAidsLabel, myTacticalAidProgress, &myCoreSystemStates[1]);
  myDropShipTime = dynamic_cast<KG_TextLabel*>(Find("myText_DropShipTime"));
  if (!myDropShipTime)
    return false;
  locSetText(myDropShipTime, "");
  myDropShipTime->SetStatus(2);
  myDropShipPlate = Find("myPlate_DropShip");
  myDropShipProgress = dynamic_cast<KG_ProgressBar*>(Find("myProgress_DropShipProgress"));
  myReinforcementsButton = Find("myButton_Reinforcements");
  myMapTime = dynamic_cast<KG_TextLabel*>(Find("MapTime"));
  myEEPic = Find("myEEPic");
  if (!myDropShipPlate || !myDropShipProgress || !myReinforcementsButton || !myMapTime || !myEEPic)
    return false;

  for (const char* p : {"GameChat", "GameEvents", "InformationBox", "HelpBox", "FirstTimeTips"})
    SetActive(p, true);
  SetActive("OrderPalette", true);
  if (ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsSinglePlayer())
    SetActive("TutorialHelper", true);
  return true;
}

bool SYP_CombatGuiHandler::Deactivate()
{
  myPointCounter.Bind(nullptr, nullptr, nullptr, nullptr);
  myHonorCounter.Bind(nullptr, nullptr, nullptr, nullptr);
  for (const char* p : {"OrderPalette", "GameChat", "GameEvents", "InformationBox", "HelpBox", "FirstTimeTips"})
    SetActive(p, false);
  if (ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsSinglePlayer())
    SetActive("TutorialHelper", false);
  return true;
}

bool SYP_CombatGuiHandler::HandleEvent(KG_Event* anEvent)
{
  if (!anEvent)
    return true;
  SYP_UIHandler* locUI = ZAVP_Root::ourUIHandler;
  if (locUI && locUI->IsTangibleUiBusy())
    return true;
  if (locUI)
    locUI->SetHudHasMouse();
  if (myReinforcementsButton && anEvent->myWidgetId == myReinforcementsButton->GetId() &&
      (anEvent->myFlags & KG_EVENT_BUTTON_PRESSED))
  {
    if (!locUI)
      return true;
    if (IsActive("Reinforcements_Menu"))
    {
      locUI->CancelOrderMode(true);
      locUI->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_CLOSEREINFORCEMENTS);
    }
    else
      locUI->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_REINFORCEMENTS);
  }
  return true;
}

bool SYP_CombatGuiHandler::Update()
{
  if (SYCO_IPlayer* locPlayer = ZAVP_Root::ourPlayer)
  {
    const int locCost = ZAVP_Root::ourUIHandler ? ZAVP_Root::ourUIHandler->GetReinforcementsCost() : 0;
    if (!myPointCounter.Update(int(locPlayer->GetCurrentAP()) - locCost, locPlayer->GetAPInUse(),
                               locPlayer->GetAPReductionLevel(), KI_Time::ourElapsedTime))
      KC_ERROR("SYP_CombatGuiHandler::Update() : Failed to update the AP counters");
    myHonorCounter.Update(locPlayer->GetTAPoints(), false,
                          ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->GetHasSetDZFlag());
  }
  UpdateCoreSystemWidgets();
  UpdateTacticalAidWidgets();
  UpdateDropShip();
  UpdatePicture();
  return true;
}

void SYP_CombatGuiHandler::UpdateCoreSystemWidgets()
{
  for (const char* p : locReinforcementWidgets)
    SetStatus(p, myCoreSystemStates[0]);
}

void SYP_CombatGuiHandler::UpdateTacticalAidWidgets()
{
  for (const char* p : locTacticalAidWidgets)
    SetStatus(p, myCoreSystemStates[1]);
}

void SYP_CombatGuiHandler::UpdateDropShip()
{
  if (!myDropShipTime || !myDropShipPlate || !myDropShipProgress)
    return;
  KG_Widget* const locAll[] = {myDropShipTime, myDropShipPlate, myDropShipProgress};
  if (!myDropShipActive || myReinforcementsPaused)
  {
    for (KG_Widget* w : locAll)
      w->SetStatus(2);
    return;
  }
  const float now = KI_Time::ourCurrentTime;
  if (myDropShipEnd > now)
  {
    const float o = std::ceil(myDropShipEnd - now);
    const float h = myDropShipHalf;
    char locText[16];
    const char* locPrefab;
    const char* locTip;
    int locProgress;
    if (h >= o)
    {
      // The second half: the ship returns.
      snprintf(locText, sizeof(locText), "%02d", int(o) % 60);
      locProgress = h > 0.0f ? int(o / h * 100.0f) : 0;
      locPrefab = "InGame_DropShip_Return";
      locTip = "myReinforcementProgressOut";
    }
    else
    {
      snprintf(locText, sizeof(locText), "%02d", int(o - h) % 60);
      locProgress = h > 0.0f ? int((1.0f - (o - h) / h) * 100.0f) : 0;
      locPrefab = "InGame_DropShip_Arrive";
      locTip = "myReinforcementProgressIn";
    }
    locSetText(myDropShipTime, locText);
    myDropShipProgress->SetValue(locProgress);
    myDropShipPlate->SetPrefab(locPrefab);
    myDropShipPrefab = locPrefab;
    for (KG_Widget* w : locAll)
    {
      w->SetToolTipRef(locTip);
      w->SetStatus(0);
    }
  }
  else
  {
    locSetText(myDropShipTime, "");
    for (KG_Widget* w : locAll)
      w->SetStatus(2);
    myDropShipActive = false;
    myDropShipPrefab = "";
  }
}

void SYP_CombatGuiHandler::UpdatePicture()
{
  if (!myEEPic || myEEPic->GetStatus() == 2 || myEEPicEnd <= 0.0f)
    return;
  const float now = KI_Time::ourCurrentTime;
  const float t = myEEPicEnd;
  if (now >= t)
  {
    myEEPic->SetStatus(2);
    return;
  }
  int locAlpha = 255;
  if (now < t - 4.0f)
    locAlpha = int((now - (t - locPictureTime)) * 255.0f);
  else if (now > t - 1.0f)
    locAlpha = 255 - int((now - (t - 1.0f)) * 255.0f);
  locAlpha = locAlpha < 0 ? 0 : (locAlpha > 255 ? 255 : locAlpha);
  myEEPic->SetColor((uint32_t(locAlpha) << 24) | 0x00FFFFFFu);
}

void SYP_CombatGuiHandler::SetCoreSystemState(int aSystem, int aState)
{
  SYP_UIHandler* locUI = ZAVP_Root::ourUIHandler;
  const bool locMayOpen = IsActive("Combat") && !IsActive("SelectTeam") && !IsActive("SelectRole");
  switch (aSystem)
  {
  case 0:
    if (locUI)
      locUI->ShowDominationDisplay(aState == 0);
    return;
  case 1:
    if (aState != 0)
    {
      if (myCoreSystemStates[0] == 0 && locUI)
        locUI->CancelOrderMode(false);
      SetActive("Reinforcements_Menu", false);
      myReinforcementsPaused = aState == 2;
    }
    else
    {
      if (locMayOpen)
        SetActive("Reinforcements_Menu", true);
      myReinforcementsPaused = false;
    }
    break;
  case 2:
    if (aState != 0)
    {
      if (myCoreSystemStates[1] == 0 && locUI)
        locUI->CancelOrderMode(false);
      SetActive("TacticalAids", false);
    }
    break;
  case 3:
    if (aState != 0)
      SetActive("MiniMap", false);
    else if (locMayOpen)
      SetActive("MiniMap", true);
    break;
  default:
    KC_ERROR("SYP_CombatGuiHandler::SetCoreSystemState(): no core system %d", aSystem);
    return;
  }
  myCoreSystemStates[aSystem - 1] = aState;
  UpdateCoreSystemWidgets();
  UpdateTacticalAidWidgets();
}

int SYP_CombatGuiHandler::GetCoreSystemState(int aSystem) const
{
  return aSystem >= 1 && aSystem <= NUM_CORE_SYSTEMS ? myCoreSystemStates[aSystem - 1] : 0;
}

void SYP_CombatGuiHandler::StartDropShipTimer(float aDuration, float anElapsed)
{
  if (aDuration <= anElapsed)
    return;
  myDropShipEnd = KI_Time::ourCurrentTime + aDuration - anElapsed;
  myDropShipHalf = aDuration * 0.5f;
  myDropShipActive = true;
  myOpenReinforcementsWhenReady = false;
}

void SYP_CombatGuiHandler::StopDropShipTimer()
{
  if (myDropShipTime)
    myDropShipTime->SetStatus(2);
  myDropShipEnd = 0.0f;
  myDropShipHalf = 0.0f;
  myDropShipActive = false;
}

void SYP_CombatGuiHandler::ShowEEPicture(bool aShowFlag, const char* aFile)
{
  if (!myEEPic)
    return;
  if (aShowFlag)
  {
    if (!aFile || !*aFile)
      return;
    myEEPicEnd = KI_Time::ourCurrentTime + locPictureTime;
    myEEPic->SetBitmap(aFile);
    myEEPic->SetColor(0x00FFFFFFu);
    myEEPic->SetStatus(0);
  }
  else
  {
    myEEPicEnd = 0.0f;
    myEEPic->ClearBitmap();
    myEEPic->SetStatus(2);
  }
}

bool SYP_CombatGuiHandler::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (int i = 0; i < NUM_CORE_SYSTEMS; ++i)
  {
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember(locCoreSystemMember, (uint32_t)(i + 1));
    if (!locMember)
      return false;
    locMember->AddParameter("myState", myCoreSystemStates[i]);
  }
  const int locValues[NUM_COUNTERS] = {myPointCounter.GetSettledAP(), myPointCounter.GetSettledAPInUse(),
                                       myHonorCounter.GetSettled()};
  for (int i = 0; i < NUM_COUNTERS; ++i)
  {
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember(locCounterMember, (uint32_t)(i + 1));
    if (!locMember)
      return false;
    locMember->AddParameter("myValue", locValues[i]);
  }
  return true;
}

bool SYP_CombatGuiHandler::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  const bool locIsSystem = aMember.myTypeName == locCoreSystemMember;
  if (!locIsSystem && aMember.myTypeName != locCounterMember)
    return false;
  const char* const locParameter = locIsSystem ? "myState" : "myValue";
  const bool locHasValue = aMember.HasParameter(locParameter);
  const uint32_t locCount = locIsSystem ? (uint32_t)NUM_CORE_SYSTEMS : (uint32_t)NUM_COUNTERS;
  if (aMember.myKey < 1 || aMember.myKey > locCount || !locHasValue)
  {
    KC_ERROR("SYP_CombatGuiHandler::CreateDynamicMember(): no saved %s %u", locIsSystem ? "core system" : "counter",
             aMember.myKey);
    return false;
  }
  const int locValue = aMember.GetParameterValueInt(locParameter);
  if (locIsSystem)
  {
    if (locValue < 0 || locValue > 2)
    {
      KC_ERROR("SYP_CombatGuiHandler::CreateDynamicMember(): core system %u has no state %d", aMember.myKey,
               locValue);
      return false;
    }
    myCoreSystemStates[aMember.myKey - 1] = locValue;
    if (aMember.myKey == 1)
      myReinforcementsPaused = locValue == 2;
    return true;
  }
  switch (aMember.myKey)
  {
  case COUNTER_AP:
    myPointCounter.Set(locValue, myPointCounter.GetSettledAPInUse());
    break;
  case COUNTER_AP_IN_USE:
    myPointCounter.Set(myPointCounter.GetSettledAP(), locValue);
    break;
  default:
    myHonorCounter.SetSettled(locValue);
    break;
  }
  return true;
}
