// The process-wide cache of the movies GUI widgets show: one entry per movie
// file, shared by name (case ignored) and counted; the drawer holds its videos
// through it. An entry owns its movie player.
#pragma once

#include "kc_string.h"

#include <cstdint>

class KG_BinkMovie;

struct KG_GuiVideo
{
  // The entry of aName with one more reference, opening the movie (sound
  // track 0, no subtitles) when no entry has it; null (logged) when it
  // cannot be played.
  static KG_GuiVideo* GetVideo(const char* aName);
  void Release();
  static KG_GuiVideo* GetFirst() { return ourFirst; }

  KC_String myName;
  int myRefCount;
  KG_GuiVideo* myNext;
  KG_GuiVideo* myPrevious;
  int myId;
  KG_BinkMovie* myMovie;

private:
  KG_GuiVideo(const char* aName, KG_BinkMovie* aMovie);
  ~KG_GuiVideo();
  static KG_GuiVideo* ourFirst;
};
