#include "kg_guivideo.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_binkmovie.h"

KG_GuiVideo* KG_GuiVideo::ourFirst = nullptr;

namespace
{
  KG_GuiVideo* locFindVideo(const char* aName)
  {
    for (KG_GuiVideo* e = KG_GuiVideo::GetFirst(); e; e = e->myNext)
      if (KC_StrCmpNoCase(e->myName.GetString(), aName) == 0)
        return e;
    return nullptr;
  }
}

KG_GuiVideo::KG_GuiVideo(const char* aName, KG_BinkMovie* aMovie)
  : myName(aName), myRefCount(1), myNext(ourFirst), myPrevious(nullptr), myId(-1), myMovie(aMovie)
{
  if (ourFirst)
    ourFirst->myPrevious = this;
  ourFirst = this;
}

KG_GuiVideo::~KG_GuiVideo()
{
  delete myMovie;
  if (myPrevious)
    myPrevious->myNext = myNext;
  else
    ourFirst = myNext;
  if (myNext)
    myNext->myPrevious = myPrevious;
}

KG_GuiVideo* KG_GuiVideo::GetVideo(const char* aName)
{
  if (!aName || !*aName)
  {
    KC_ERROR("KG_GuiVideo::GetVideo failed to Get %s", "(no name)");
    return nullptr;
  }
  if (KG_GuiVideo* e = locFindVideo(aName))
  {
    ++e->myRefCount;
    return e;
  }
  KG_BinkMovie* locMovie = new KG_BinkMovie(0);
  if (!locMovie->Init(aName, nullptr))
  {
    KC_ERROR("KG_GuiVideo::GetVideo failed to Get %s", aName);
    delete locMovie;
    return nullptr;
  }
  return new KG_GuiVideo(aName, locMovie);
}

void KG_GuiVideo::Release()
{
  if (--myRefCount <= 0)
    delete this;
}
