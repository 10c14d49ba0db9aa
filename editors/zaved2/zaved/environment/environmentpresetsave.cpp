/*
 * Checks the name and the needed objects, has the configuration write the template, and turns its
 * result into a message, a log entry and a yes or no.
 */
#include "environmentpresetsave.h"

#include "kc_debug.h"
#include "kc_string.h"
#include "zavedconfig.h"
#include "zavedfacade.h"

bool EnvironmentSavePreset(const char* aName, int aTemplateType, VelmType* aData,
                           const EnvironmentShowMessage& aShowMessage, KC_String& aSavedName)
{
  if (!aName || !*aName)
  {
    if (aShowMessage)
      aShowMessage("Cannot save preset with empty name.", "Error");
    return false;
  }
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  if (!locConfig || !aData || !ZavedFacade::HasInstance())
    return false;
  aSavedName = aName;
  // Starts as failed, so a save that never sets the result counts as a failure.
  ZavedConfig::TemplateSaveResult locResult = ZavedConfig::TEMPLATE_FAILED;
  locConfig->SaveTemplate(aSavedName, aTemplateType, aData, ZavedFacade::GetInstance()->GetMetadataVelm(), true, nullptr,
                          &locResult);
  if (locResult == ZavedConfig::TEMPLATE_FAILED)
  {
    KC_String locText;
    locText.Format("Cannot save preset with name: %s.\n%s", aName, locConfig->GetTemplateSaveError().GetString());
    KC_ERROR("%s", locText.GetString());
    if (aShowMessage)
      aShowMessage(locText, "Error");
    return false;
  }
  // aSavedName has been overwritten even when this is false, so callers may use it only after
  // true.
  return locResult == ZavedConfig::TEMPLATE_SAVED;
}
