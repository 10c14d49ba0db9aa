/*
 * Keeps hold of the selected perimeter point and changes its size or removes it through the
 * gameplay tool. Event 32 brings the selected collection to SetCollection, which holds its first
 * instance if that is a perimeter point; a chosen size or a removal then goes to the tool for this
 * held point, and not at all without one. The size list is read from the configuration when the
 * page is set up, and again on a later selection if it is still empty.
 */
#include "cperimeterpointpropertypage.h"

#include "gameplaytool.h"
#include "guidispatcher.h"
#include "instancecollection.h"
#include "instancesupport.h"
#include "kc_stringutils.h"
#include "perimeterpointinstance.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "objectpagesupport.h"
#include "zavedfacade.h"

#include <cstring>

using ObjectPageSupport::Facade;
using ObjectPageSupport::SubscribeToSelection;
using ObjectPageSupport::Tool;

// The facade may already be gone when the page is destroyed, so it is tested before use.
CPerimeterPointPropertyPage::~CPerimeterPointPropertyPage()
{
  if (mySubscribedFlag && Facade())
    Facade()->Unsubscribe(this);
}

void CPerimeterPointPropertyPage::InitPropertyPage(bool aSubscribeFlag)
{
  FillSizes();
  if (aSubscribeFlag && !mySubscribedFlag)
    mySubscribedFlag = SubscribeToSelection(this);
}

void CPerimeterPointPropertyPage::FillSizes()
{
  mySizes.clear();
  ZavedConfig* locConfig = ZavedConfig::IsCreated() ? ZavedConfig::GetInstance() : nullptr;
  VelmType* locList = locConfig ? locConfig->GetPerimeterPointSizeDataList() : nullptr;
  for (int i = 0; locList && i < locList->GetNumMembers(); ++i)
    mySizes.push_back(InstanceSupport::Text(locList->GetMember(i), "mySizeName"));
}

bool CPerimeterPointPropertyPage::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  if ((int)anEvent == 32)
    SetCollection(reinterpret_cast<InstanceCollection*>(anArgument));
  return true;
}

void CPerimeterPointPropertyPage::SetCollection(InstanceCollection* aCollection)
{
  Instance* locFirst = aCollection && aCollection->GetInstances().Count() > 0 ? aCollection->GetInstances()[0] : nullptr;
  myPoint = dynamic_cast<PerimeterpointInstance*>(locFirst);
  GameplayTool* t = Tool();
  if (!myPoint || !t)
    return;
  // The sizes come with the configuration, which a window made before it
  // was read could not list.
  if (mySizes.empty())
    FillSizes();
  mySelection = -1;
  const KC_String locSize = t->GetPerimeterPointSize(myPoint);
  const size_t locLength = strlen(locSize);
  const int n = (int)mySizes.size();
  // With three sizes the order tried is 1, 2, 0. With none the loop does not run, so no remainder
  // by zero is taken and the selection stays -1.
  for (int k = 1; k <= n; ++k)
  {
    const int i = k % n;
    if (strlen(mySizes[i]) >= locLength && KC_StrnCmpNoCase(mySizes[i], locSize, (int)locLength) == 0)
    {
      mySelection = i;
      return;
    }
  }
}

void CPerimeterPointPropertyPage::OnSizeChosen(int anIndex)
{
  if (anIndex < 0 || anIndex >= (int)mySizes.size())
    return;
  mySelection = anIndex;
  if (GameplayTool* t = myPoint ? Tool() : nullptr)
    t->SetPerimeterPointSize(myPoint, mySizes[anIndex]);
}

void CPerimeterPointPropertyPage::OnRemove()
{
  GameplayTool* t = myPoint ? Tool() : nullptr;
  if (!t)
    return;
  // The page lets go of the point before the removal, so nothing called during it finds the point
  // here.
  Instance* locPoint = myPoint;
  myPoint = nullptr;
  ObjectPageSupport::RemoveGameplayPoint(t, locPoint);
}
