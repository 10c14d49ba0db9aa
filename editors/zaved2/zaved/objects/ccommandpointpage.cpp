/*
 * Holds the command point behind the current selection and passes each edit of its name or capture
 * order straight to the gameplay tool. InitPropertyPage must run first: from then on Receive turns
 * selection events into SetCollection and game mode events into ApplyGameMode. The edit handlers
 * do nothing in the tool while no point is held.
 */
#include "ccommandpointpage.h"

#include "gameplaytool.h"
#include "guidispatcher.h"
#include "instancecollection.h"
#include "perimeterpointinstance.h"
#include "objectpagesupport.h"
#include "zavedfacade.h"

#include <cstdlib>

using ObjectPageSupport::Facade;
using ObjectPageSupport::SubscribeToSelection;
using ObjectPageSupport::Tool;

CCommandPointPage::~CCommandPointPage()
{
  if (mySubscribedFlag && Facade())
    Facade()->Unsubscribe(this);
}

void CCommandPointPage::InitPropertyPage()
{
  if (mySubscribedFlag || !Facade())
    return;
  mySubscribedFlag = Facade()->Subscribe(ZavedEventType(GameplayTool::EVENT_GAME_MODE_CHANGED), this);
  // The call stands left of the && so that it runs even when the first subscription failed.
  mySubscribedFlag = SubscribeToSelection(this) && mySubscribedFlag;
}

bool CCommandPointPage::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  if ((int)anEvent == 32)
    SetCollection(reinterpret_cast<InstanceCollection*>(anArgument));
  else if ((int)anEvent == GameplayTool::EVENT_GAME_MODE_CHANGED)
    ApplyGameMode();
  return true;
}

void CCommandPointPage::SetCollection(InstanceCollection* aCollection)
{
  myCommandPoint = nullptr;
  // Only the first instance of the collection counts. A null or empty collection gives null, which
  // both casts below pass on as null, so no point is held.
  Instance* locFirst = aCollection && aCollection->GetInstances().Count() > 0 ? aCollection->GetInstances()[0] : nullptr;
  if (dynamic_cast<CommandpointInstance*>(locFirst))
    myCommandPoint = locFirst;
  else if (PerimeterpointInstance* locPerimeter = dynamic_cast<PerimeterpointInstance*>(locFirst))
    myCommandPoint = dynamic_cast<CommandpointInstance*>(locPerimeter->GetParent());
  GameplayTool* t = Tool();
  if (myCommandPoint && t)
  {
    myName = t->GetCommandPointName(myCommandPoint);
    myCaptureOrder.Format("%d", t->GetCaptureOrder(myCommandPoint));
  }
  ApplyGameMode();
}

void CCommandPointPage::ApplyGameMode()
{
  GameplayTool* t = Tool();
  myCaptureEnabledFlag = t && t->GetGameMode() == GameplayTool::GAME_MODE_ASSAULT;
}

bool CCommandPointPage::IsEnabled(int aControlId) const
{
  // The capture order follows the game mode alone; the other controls need a held point.
  if (aControlId == IDC_CAPTURE_ORDER)
    return myCaptureEnabledFlag;
  return myCommandPoint != nullptr;
}

void CCommandPointPage::OnNameChanged(const char* aText)
{
  myName = aText ? aText : "";
  if (GameplayTool* t = myCommandPoint ? Tool() : nullptr)
    t->SetCommandPointName(myCommandPoint, myName);
}

void CCommandPointPage::OnCaptureOrderChanged(const char* aText)
{
  myCaptureOrder = aText ? aText : "";
  // atoi reads leading digits only: "12a" sets 12, and an empty text sets 0.
  if (GameplayTool* t = myCommandPoint ? Tool() : nullptr)
    t->SetCaptureOrder(myCommandPoint, atoi(myCaptureOrder));
}

void CCommandPointPage::OnAddPerimeterPoint()
{
  if (GameplayTool* t = myCommandPoint ? Tool() : nullptr)
    t->AddPerimeterPointAtRandom(myCommandPoint);
}

void CCommandPointPage::OnRemove()
{
  GameplayTool* t = myCommandPoint ? Tool() : nullptr;
  if (!t)
    return;
  Instance* locPoint = myCommandPoint;
  // The page lets go of the point before the removal starts, so a handler that runs during it
  // finds no point here; locPoint carries the pointer on.
  myCommandPoint = nullptr;
  ObjectPageSupport::RemoveGameplayPoint(t, locPoint);
}
