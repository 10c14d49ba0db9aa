// The map's editor metadata with a stack of three texture presets: "first"
// (quality 1, checked), "second" (7, unchecked) and "third" (9, checked),
// each blending in the play field over splits (0, 3) to (2, 0).
#pragma once

#include "../../zavedlib/world/zavedworld_fixture.h"

#include <string>

// Builds one preset entry, indented to sit inside the stack that PatchTexturePresetStack writes.
// aMarked is the flag's text, "TRUE" or "FALSE", pasted in as it stands. The left and bottom of
// the selection and the remaining flags are not written, so they rest on the 0 and FALSE that the
// patched class declares.
inline std::string TexturePresetText(const char* aName, int aQuality, const char* aMarked)
{
  return std::string("\t\t\tTexturePreset ") + aName +
         "\n\t\t\t{\n\t\t\t\tmyGeneratedTextureResolution " + std::to_string(aQuality) +
         "\n\t\t\t\tmyMarkedForGenerationFlag " + aMarked + "\n\t\t\t\tmyBlendFlag TRUE\n\t\t\t\tmyInPlayfieldFlag TRUE\n"
         "\t\t\t\tmySelectRight 2\n\t\t\t\tmySelectTop 3\n\t\t\t}\n";
}

inline bool PatchTexturePresetStack()
{
  const std::string locStack = "\t\tmyTextureGenerationStack\n\t\t{\n" + TexturePresetText("first", 1, "TRUE") +
                               TexturePresetText("second", 7, "FALSE") + TexturePresetText("third", 9, "TRUE") +
                               "\t\t}\n";
  // Each replacement contains the text it looks for, so the existing class and prototype headers
  // survive and the new lines land beside them. The types go first: && skips the prototype when
  // that patch fails, so no stack is written for a class without the member.
  return ZavedWorldFixture::Patch(
           "editordata/zavmap.velmtype", "CLASS ZavedMetaData\n{\n",
           "CLASS TexturePreset\n{\n\tNUMBER myGeneratedTextureResolution 0\n\tTEXT myMarkedForGenerationFlag FALSE\n"
           "\tTEXT myBlendFlag FALSE\n\tTEXT myShadeFlag FALSE\n\tTEXT myPropertiesFlag FALSE\n"
           "\tTEXT myInPlayfieldFlag FALSE\n\tTEXT myInSurroundFlag FALSE\n\tTEXT myLaunchImageFlag FALSE\n"
           "\tNUMBER mySelectLeft 0\n\tNUMBER mySelectTop 0\n\tNUMBER mySelectRight 0\n\tNUMBER mySelectBottom 0\n}\n\n"
           "SCRIPTCLASS TexturePresets\n{\n\tTexturePreset\n}\n\n"
           "CLASS ZavedMetaData\n{\n\tTexturePresets myTextureGenerationStack\n") &&
         ZavedWorldFixture::Patch("editordata/zaved/prototypes.velm", "\tmyZavedMetaDataPrototype\n\t{\n",
                                  "\tmyZavedMetaDataPrototype\n\t{\n" + locStack);
}
