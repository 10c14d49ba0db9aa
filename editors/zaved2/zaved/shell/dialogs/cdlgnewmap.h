// The "New Map" dialog: a map name by the name rule, an environment and a
// ground template of the configuration (or "<EMPTY>" for the defaults), and
// the offer to delete an existing map of that name.
#pragma once

#include "kc_string.h"

class CDlgNewMap
{
public:
  // True when closed with OK; the values are then filled in.
  bool DoModal();

  KC_String myMapName;
  KC_String myMapTypeText;
  KC_String myEnvironmentTemplate;
  KC_String myGroundTemplate;
  bool myPreviewGroundTextureFlag = false;
  bool myFractalTerrainFlag = false;

  // The OK step on given values: "" when accepted (old map deleted when the
  // user agreed), else the refusal already shown to the user.
  static KC_String Accept(const char* aName);
};
