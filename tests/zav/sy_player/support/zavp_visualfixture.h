// A visual-configuration definitions document for the client tests: Velm
// text with its types, compiled to Zek by the project's own compiler. Each
// colour gets a distinct value so that a lookup shows which member it read.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace zavptest
{
  // The colour the fixture gives a member: its number n as 0xFF000000 | n << 8 | n.
  inline uint32_t FixtureColor(int aNumber) { return 0xFF000000u | (uint32_t)aNumber << 8 | (uint32_t)aNumber; }

  // Members of the document by number: the five player sets and the eight
  // custom sets, three styles each, from 1; then the single colours.
  enum
  {
    SET_SELF = 0,
    SET_FRIENDLY = 1,
    SET_ENEMY = 2,
    SET_SECOND_ENEMY = 3,
    SET_NEUTRAL = 4,
    SET_CUSTOM_1 = 5,
  };
  inline int SetColorNumber(int aSet, int aStyle) { return 1 + aSet * 3 + aStyle; }
  enum
  {
    CP_FRIENDLY = 50,
    CP_ENEMY,
    CP_SECOND_ENEMY,
    CP_NEUTRAL,
    MINIMAP_HIGHLIGHTED,
    MINIMAP_PROJECTILE,
    MINIMAP_ATTACKED,
    HEALTH_ABOVE_75,
    HEALTH_ABOVE_50,
    HEALTH_ABOVE_25,
    HEALTH_BELOW_25,
    VOIP,
  };

  // Writes aFolder/aName.velm (with the types beside it) and compiles it;
  // the ".zek" path, empty on failure. someReplacements give the Velm text
  // of a top-level member ("Color myVOIPColor { ... }") in place of the
  // fixture's own.
  std::string MakeVisualConfig(const std::string& aFolder, const std::string& aName,
                               const std::map<std::string, std::string>& someReplacements = {});
}
