/*
 * Turns HLSL into GLSL, asking the shader cache first and the translator second. An unusable cache
 * entry is deleted and the call carries on as if nothing had been found, so the new translation
 * takes its place.
 */
#include "kr_shadertranslation.h"

#include <cstring>
#include <string>

#include "gpu_shadertranslate.h"
#include "kc_debug.h"
#include "kr_render.h"

namespace
{
// The cache is keyed by the shader text, so the folder keeps apart translations of one text for
// different entries or profiles.
KC_String locCacheFolder(const char* anEntry, const char* aProfile)
{
  KC_String locFolder;
  locFolder.Format("glsl_%s_%s", aProfile, anEntry);
  return locFolder;
}
} // namespace

bool KR_ShaderTranslation::TranslateCached(const char* anHlsl, const char* anEntry, const char* aProfile,
                                           KC_String& aGlslOut, KC_String& anErrorOut)
{
  aGlslOut = "";
  anErrorOut = "";
  if (!anHlsl || !anEntry || !aProfile)
  {
    anErrorOut = "no shader text, entry or profile";
    KC_ERROR("Shader translation failed: %s", anErrorOut.GetString());
    return false;
  }
  const KC_String locFolder = locCacheFolder(anEntry, aProfile);
  uint8_t* locData = nullptr;
  int locLength = 0;
  if (KR_Render::ShaderCache_Lookup(anHlsl, &locData, &locLength, locFolder.GetString()))
  {
    // Only GLSL text is a usable entry; anything else is dropped and made again.
    const bool locUsable = locLength > 8 && memcmp(locData, "#version", 8) == 0 &&
                           memchr(locData, 0, (size_t)locLength) == nullptr;
    if (locUsable)
      aGlslOut = KC_String((const char*)locData, locLength);
    // The looked-up buffer has to be freed here whether or not its contents were usable.
    delete[] locData;
    if (locUsable)
      return true;
    KR_Render::ShaderCache_DeleteEntry(anHlsl, locFolder.GetString());
  }
  // The platform's translator hands its text back in standard strings.
  std::string locGlsl;
  std::string locError;
  if (!GPU_TranslateHlsl(anHlsl, anEntry, aProfile, &locGlsl, &locError))
  {
    anErrorOut = locError.c_str();
    KC_ERROR("Shader translation of %s (%s) failed: %s", anEntry, aProfile, locError.c_str());
    return false;
  }
  aGlslOut = locGlsl.c_str();
  // Stored under the same text and folder that the lookup uses, otherwise the next call would not
  // find it. The caller's result does not depend on the store.
  KR_Render::ShaderCache_Store(anHlsl, locGlsl.data(), (int)locGlsl.size(), locFolder.GetString());
  return true;
}
