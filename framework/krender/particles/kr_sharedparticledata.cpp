#include "kr_sharedparticledata.h"

#include "kc_growingarray.h"
#include "kc_stringutils.h"
#include "kr_renderlock.h"

namespace
{
  KR_SharedParticleData::Loader locLoader = nullptr;

  KC_GrowingArray<KR_SharedParticleData*>& locLoaded()
  {
    static KC_GrowingArray<KR_SharedParticleData*> locInstance(0, 32, false);
    return locInstance;
  }
}

KR_SharedParticleData::KR_SharedParticleData(const char* aName, int aKind) : myName(aName ? aName : ""), myKind(aKind)
{
}

KR_SharedParticleData::~KR_SharedParticleData()
{
}

KR_SharedParticleData* KR_SharedParticleData::GetByName(const char* aName, int aFlags)
{
  if (!aName)
    return nullptr;
  KR_LoadLock locLock;
  for (KR_SharedParticleData* locData : locLoaded())
  {
    if (KC_StrCmpNoCase(locData->myName, aName) == 0)
      return locData;
  }
  KR_SharedParticleData* locData = locLoader ? locLoader(aName, aFlags) : nullptr;
  if (locData && !locLoaded().Add(locData))
  {
    delete locData;
    return nullptr;
  }
  return locData;
}

void KR_SharedParticleData::ReloadAll()
{
  KR_LoadLock locLock;
  for (KR_SharedParticleData* locData : locLoaded())
    delete locData;
  locLoaded().RemoveAll();
}

void KR_SharedParticleData::SetLoader(Loader aLoader)
{
  locLoader = aLoader;
}

int KR_SharedParticleData::GetNumLoaded()
{
  KR_LoadLock locLock;
  return locLoaded().Count();
}
