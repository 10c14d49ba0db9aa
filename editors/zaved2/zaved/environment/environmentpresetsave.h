// Saving the map's data of an advanced environment dialog (clouds, sun flare,
// water) as a named preset: an empty name is refused with the box "Cannot
// save preset with empty name.", a preset that could not be written is logged
// and told; a declined overwrite is neither.
#pragma once

#include "kc_string.h"

#include <functional>

class VelmType;

using EnvironmentShowMessage = std::function<void(const char* aText, const char* aCaption)>;

// True when the preset aName of aTemplateType was written from aData, under
// the name the configuration gave it in aSavedName (the caller then selects
// it); false when refused, failed, declined or without a configuration, data
// or editor facade.
bool EnvironmentSavePreset(const char* aName, int aTemplateType, VelmType* aData,
                           const EnvironmentShowMessage& aShowMessage, KC_String& aSavedName);
