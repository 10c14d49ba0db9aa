/*
 * Decides which property pages the popup shows and stacks them from top to bottom. A selection
 * event enters Receive, which picks a single page or, for instances, lets ShowForInstances choose
 * a set by kind. ShowOnly starts a new stack and ShowBelow adds to it, also setting the client
 * size. The page sizes from SetPageSize have to be there before that, as the positions are worked
 * out from them.
 */
#include "cobjectpropertiespage.h"

#include "agentinstance.h"
#include "areainstance.h"
#include "defensivefortificationinstance.h"
#include "instancecollection.h"
#include "perimeterpointinstance.h"
#include "propinstance.h"
#include "zavedfacade.h"

const char* const CObjectPropertiesPage::PERSIST_NAME = "PropertiesPopupWindow";
const int CObjectPropertiesPage::TEMPLATE_IDS[PAGE_COUNT] = {1084, 1225, 1078, 1235, 1211, 1236,
                                                            1237, 1243, 1244, 1245, 1246};

CObjectPropertiesPage::CObjectPropertiesPage() = default;

CObjectPropertiesPage::~CObjectPropertiesPage()
{
  if (mySubscribedFlag && ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->Unsubscribe(this);
}

void CObjectPropertiesPage::SetPageSize(Page aPage, int aWidth, int aHeight)
{
  if (aPage < 0 || aPage >= PAGE_COUNT)
    return;
  // Pages already stacked are not moved; a new size counts from the next time pages are shown.
  myRects[aPage].myWidth = aWidth;
  myRects[aPage].myHeight = aHeight;
}

void CObjectPropertiesPage::InitAfterCreate()
{
  if (mySubscribedFlag || !ZavedFacade::HasInstance())
    return;
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  mySubscribedFlag = true;
  // Subscribe stands left of the && so that it is still called for the remaining events after one
  // was refused.
  for (int e : {32, 66, 63, 12, 16, 103, 33})
    mySubscribedFlag = locFacade->Subscribe(ZavedEventType(e), this) && mySubscribedFlag;
}

// The first cast that succeeds decides, so a class derived from another one listed here has to be
// tested before its base. A null instance fails each cast and gives KIND_OTHER.
CObjectPropertiesPage::InstanceKind CObjectPropertiesPage::KindOf(const Instance* anInstance)
{
  if (dynamic_cast<const CommandpointInstance*>(anInstance))
    return KIND_COMMAND_POINT;
  if (dynamic_cast<const PerimeterpointInstance*>(anInstance))
    return KIND_PERIMETER_POINT;
  if (dynamic_cast<const DefensiveFortificationInstance*>(anInstance))
    return KIND_FORTIFICATION;
  if (dynamic_cast<const PropInstance*>(anInstance))
    return KIND_PROP;
  if (dynamic_cast<const AreaInstance*>(anInstance))
    return KIND_AREA;
  if (dynamic_cast<const AgentInstance*>(anInstance))
    return KIND_AGENT;
  return KIND_OTHER;
}

bool CObjectPropertiesPage::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  switch ((int)anEvent)
  {
  case 12:
    // A zero argument means that nothing is selected and hides the pages; events 12, 16, 63 and
    // 103 share this rule.
    ShowOnly(anArgument ? PAGE_ROAD : PAGE_NONE);
    break;
  case 16:
    ShowOnly(anArgument ? PAGE_ROAD_INTERSECTION : PAGE_NONE);
    break;
  case 63:
    ShowOnly(anArgument ? PAGE_WIRE_SETTINGS : PAGE_NONE);
    break;
  case 103:
    ShowOnly(anArgument ? PAGE_TERRAIN_EXTENSION : PAGE_NONE);
    break;
  case 32:
  {
    InstanceCollection* locCollection = reinterpret_cast<InstanceCollection*>(anArgument);
    const int locCount = locCollection ? locCollection->GetInstances().Count() : 0;
    const int locSelected = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetSelectedInstances().Count() : 0;
    // The first instance stands for the whole collection. An empty or null collection passes a
    // count of 0, which hides the pages.
    ShowForInstances(locCount > 0 ? KindOf(locCollection->GetInstances()[0]) : KIND_OTHER, locCount, locSelected);
    break;
  }
  // Events 66 and 33 are subscribed to for this branch: they take down whatever was shown.
  default:
    ShowOnly(PAGE_NONE);
    break;
  }
  return true;
}

void CObjectPropertiesPage::ShowForInstances(InstanceKind aKind, int aCollectionCount, int aSelectedCount)
{
  // A collection may hold several instances and still show pages, as long as no more than one
  // instance is selected in all.
  if (aCollectionCount < 1 || aSelectedCount > 1)
  {
    ShowOnly(PAGE_NONE);
    return;
  }
  struct Row
  {
    InstanceKind myKind;
    Page myPages[3];
    bool myReadOnly;
  };
  // One row for each kind with pages, listed from top to bottom and ended early by PAGE_NONE. A
  // command point gets name, division and its own page; a fortification gets just a read-only
  // name. KIND_OTHER has no row and so shows nothing.
  static const Row locRows[] = {
    {KIND_COMMAND_POINT, {PAGE_INSTANCE_NAME, PAGE_INSTANCE_DIVISION, PAGE_COMMAND_POINT}, false},
    {KIND_PERIMETER_POINT, {PAGE_INSTANCE_NAME, PAGE_PERIMETER, PAGE_NONE}, true},
    {KIND_FORTIFICATION, {PAGE_INSTANCE_NAME, PAGE_NONE, PAGE_NONE}, true},
    {KIND_PROP, {PAGE_INSTANCE_NAME, PAGE_PROP_OPTIONS, PAGE_NONE}, false},
    {KIND_AREA, {PAGE_INSTANCE_NAME, PAGE_INSTANCE_DIVISION, PAGE_AREA_SETTINGS}, false},
    {KIND_AGENT, {PAGE_INSTANCE_NAME, PAGE_INSTANCE_DIVISION, PAGE_NONE}, false},
  };
  for (const Row& r : locRows)
  {
    if (r.myKind != aKind)
      continue;
    ShowOnly(r.myPages[0]);
    for (int i = 1; i < 3 && r.myPages[i] != PAGE_NONE; ++i)
      ShowBelow(r.myPages[i]);
    myNameReadOnlyFlag = r.myReadOnly;
    return;
  }
  ShowOnly(PAGE_NONE);
}

void CObjectPropertiesPage::ShowOnly(Page aPage)
{
  // Clearing the flags first makes ShowBelow find no lowest page and place this one at 0, 0.
  for (bool& s : myShown)
    s = false;
  if (aPage == PAGE_NONE)
  {
    myVisibleFlag = false;
    return;
  }
  ShowBelow(aPage);
}

void CObjectPropertiesPage::ShowBelow(Page aPage)
{
  if (aPage < 0 || aPage >= PAGE_COUNT)
    return;
  int locLowest = -1;
  // Looks at shown pages only, since hidden ones keep the rectangle of their last showing. If the
  // lowest shown page ends at 40, the new one gets top 40 and the same left edge.
  for (int p = 0; p < PAGE_COUNT; ++p)
    if (myShown[p] && (locLowest < 0 || myRects[p].Bottom() > myRects[locLowest].Bottom()))
      locLowest = p;
  Rect& locRect = myRects[aPage];
  locRect.myLeft = locLowest >= 0 ? myRects[locLowest].myLeft : 0;
  locRect.myTop = locLowest >= 0 ? myRects[locLowest].Bottom() : 0;
  myShown[aPage] = true;
  // Sized to the page; the place on the screen stays where it is.
  myClientWidth = locRect.myWidth;
  // The height covers the whole stack because the page just added is its lowest, while the width
  // is that page's own.
  myClientHeight = locRect.Bottom() + BOTTOM_MARGIN;
}

bool CObjectPropertiesPage::AnyPageShown() const
{
  // Goes by the page flags, not by myVisibleFlag.
  for (bool s : myShown)
    if (s)
      return true;
  return false;
}
