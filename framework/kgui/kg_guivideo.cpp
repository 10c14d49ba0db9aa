/*
 * Looks a movie up by name in a linked list, or opens a player for it and links a new entry in.
 * Each successful GetVideo needs one Release, and the last one deletes the entry together with its
 * player.
 */
#include "kg_guivideo.h"

#include "kc_debug.h"
#include "kg_binkmovie.h"
#include "kg_namedlist.h"

KG_GuiVideo* KG_GuiVideo::ourFirst = nullptr;

KG_GuiVideo::KG_GuiVideo(const char* aName, KG_BinkMovie* aMovie)
  : myName(aName), myRefCount(1), myNext(nullptr), myPrevious(nullptr), myId(-1), myMovie(aMovie)
{
  KG_NamedList<KG_GuiVideo>::LinkFirst(ourFirst, this);
}

KG_GuiVideo::~KG_GuiVideo()
{
  delete myMovie;
  KG_NamedList<KG_GuiVideo>::Unlink(ourFirst, this);
}

KG_GuiVideo* KG_GuiVideo::GetVideo(const char* aName)
{
  if (!aName || !*aName)
  {
    KC_ERROR("KG_GuiVideo::GetVideo failed to Get %s", "(no name)");
    return nullptr;
  }
  if (KG_GuiVideo* e = KG_NamedList<KG_GuiVideo>::Find(ourFirst, aName))
  {
    ++e->myRefCount;
    return e;
  }
  KG_BinkMovie* locMovie = new KG_BinkMovie(0);
  if (!locMovie->Init(aName, nullptr))
  {
    KC_ERROR("KG_GuiVideo::GetVideo failed to Get %s", aName);
    // No entry owns the player yet, so it is deleted here; a failed name is not remembered and is
    // tried afresh next time.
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
