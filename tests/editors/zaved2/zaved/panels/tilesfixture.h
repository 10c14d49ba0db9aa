// The map folder of the resolution tests: a map whose data has its 64 ground
// texture tiles, each with a largest texture size of 1024.
#pragma once

#include "../../zavedlib/world/zavedworld_fixture.h"

#include <string>

inline bool BuildSixtyFourTileWorld(ZavedWorldFixture& aFixture)
{
  std::string locTiles = "\tmyMapTiles\n\t{\n";
  for (int i = 0; i < 64; ++i)
    locTiles += "\t\tTile tile" + std::to_string(i) + "\n\t\t{\n\t\t}\n";
  return aFixture.BuildWorld(locTiles + "\t}\n") &&
         ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "\tNUMBER myIsLockedTile 0\n",
                                  "\tNUMBER myIsLockedTile 0\n\tNUMBER myMaxResolution 1024\n");
}
