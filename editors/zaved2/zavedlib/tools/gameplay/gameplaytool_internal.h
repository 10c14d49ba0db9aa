// What the gameplay tool's files share: the ways to the facade's dispatcher
// and to the open map's mission settings, map data and metadata, the
// command and perimeter point lists.
#pragma once

#include "instancetypes.h"
#include "kc_string.h"

#include <cstdint>

class GuiDispatcher;
class Instance;
class InstanceCollection;
class InstanceContainer;
class VelmType;
class ZavedWorld;

namespace GameplayToolUtil
{
  GuiDispatcher* Gui();
  void Post(int anEvent, const void* anArgument = nullptr);
  void MarkModified();
  // The mission settings ("myMissionStats"), the map data and the metadata
  // of the world; null when the world has none.
  VelmType* MissionStats(ZavedWorld* aWorld);
  VelmType* MapData(ZavedWorld* aWorld);
  VelmType* Metadata(ZavedWorld* aWorld);
  InstanceContainer* Container(ZavedWorld* aWorld);
  // The container's list of a type in a division, or null.
  InstanceList* Points(ZavedWorld* aWorld, int anInstanceType, int aDivision);
  int ActiveDivision();
  // A member's raw value text ("<empty>" for an unset file); empty when
  // the member is missing.
  KC_String RawText(VelmType* anOwner, const char* aDottedName);
}
