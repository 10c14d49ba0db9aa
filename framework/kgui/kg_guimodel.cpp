/*
 * Looks a model up by name in a linked list, or builds its object from a template and links a new
 * entry in. Constructor and destructor do the linking and unlinking, so an entry is listed for as
 * long as it exists. A successful GetModel has to be paired with one Release.
 */
#include "kg_guimodel.h"

#include "kc_debug.h"
#include "kg_namedlist.h"
#include "kr_mainobject.h"
#include "kr_templateobject.h"

KG_GuiModel* KG_GuiModel::ourFirst = nullptr;

namespace
{
  // The state every GUI model starts in: its four characters in memory order.
  const uint32_t locStandState = uint32_t('S') | uint32_t('T') << 8 | uint32_t('N') << 16 | uint32_t('D') << 24;
}

KG_GuiModel::KG_GuiModel(const char* aName, KR_MainObject* anObject)
  : myName(aName), myRefCount(1), myNext(nullptr), myPrevious(nullptr), myId(-1), myObject(anObject)
{
  KG_NamedList<KG_GuiModel>::LinkFirst(ourFirst, this);
}

KG_GuiModel::~KG_GuiModel()
{
  delete myObject;
  KG_NamedList<KG_GuiModel>::Unlink(ourFirst, this);
}

KG_GuiModel* KG_GuiModel::GetModel(const char* aName)
{
  if (!aName || !*aName)
  {
    KC_ERROR("KG_GuiModel::GetModel failed to Get %s", "(no name)");
    return nullptr;
  }
  if (KG_GuiModel* e = KG_NamedList<KG_GuiModel>::Find(ourFirst, aName))
  {
    ++e->myRefCount;
    return e;
  }
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(aName, -1);
  if (!locTemplate)
  {
    KC_ERROR("KG_GuiModel::GetModel failed to Get %s", aName);
    return nullptr;
  }
  KR_MainObject* locObject = new KR_MainObject(locTemplate);
  // The template reference is given back once the object is built; the entry keeps only the
  // object.
  locTemplate->Release();
  locObject->SetState(locStandState, -1, false, true);
  return new KG_GuiModel(aName, locObject);
}

void KG_GuiModel::Release()
{
  // The count starts at 1 in the constructor, so two GetModel calls for one name need two
  // releases.
  if (--myRefCount <= 0)
    delete this;
}

void KG_GuiModel::PlayAnimation(uint32_t aStateCode, float aTime)
{
  if (!myObject)
    return;
  if (aTime > 0.0f)
    myObject->SetStateAtTime(aStateCode, aTime, -1, false, true);
  else
    myObject->SetState(aStateCode, -1, false, true);
}
