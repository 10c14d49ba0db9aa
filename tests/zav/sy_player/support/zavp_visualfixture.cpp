/*
 * Writes a Velm document in which each colour member has its own number, so a colour read back
 * tells which member it came from. locColor writes a single colour and locSet a set of three
 * styles; MakeVisualConfig joins them, puts in the caller's replacements and has the result
 * compiled. Numbers follow from positions in the name arrays, so the arrays must keep the order of
 * the header's enums.
 */
#include "zavp_visualfixture.h"

#include "syco_testsupport.h"

namespace
{
  // Alpha defaults to 255 and red to 0, so the entries give only green and blue and still match
  // FixtureColor: number 50 is 0xFF003232.
  const char* const locTypes = R"(CLASS Color
{
NUMBER myA 255
NUMBER myR 0
NUMBER myG 0
NUMBER myB 0
}
CLASS PlayerColors
{
Color myDiscreteColor
Color myStandardColor
Color myHighlightColor
}
CLASS MarkerSize
{
DECIMAL mySmallSize 0
DECIMAL myBigSize 0
}
)";

  std::string locColor(const std::string& aName, int aNumber)
  {
    const std::string n = std::to_string(aNumber);
    return "Color " + aName + "\n{\n\tmyG " + n + "\n\tmyB " + n + "\n}\n";
  }

  std::string locSet(const std::string& aName, int aSet)
  {
    // Set 1 gets the numbers 4, 5 and 6, from 1 + 1 * 3 + style.
    const std::string n[3] = {std::to_string(zavptest::SetColorNumber(aSet, 0)),
                              std::to_string(zavptest::SetColorNumber(aSet, 1)),
                              std::to_string(zavptest::SetColorNumber(aSet, 2))};
    const char* const locStyles[3] = {"myDiscreteColor", "myStandardColor", "myHighlightColor"};
    std::string locText = "PlayerColors " + aName + "\n{\n";
    for (int s = 0; s < 3; ++s)
      locText += std::string("\t") + locStyles[s] + "\n\t{\n\t\tmyG " + n[s] + "\n\t\tmyB " + n[s] + "\n\t}\n";
    return locText + "}\n";
  }
}

std::string zavptest::MakeVisualConfig(const std::string& aFolder, const std::string& aName,
                                       const std::map<std::string, std::string>& someReplacements)
{
  const std::string locTypesFile = aFolder + "/visualconfig.velmtype";
  if (!SycoWriteTextFile(locTypesFile, locTypes))
    return std::string();
  std::string locText = "INCLUDE " + locTypesFile + "\n";
  locText += "MarkerSize mySelfUnitMarkerSize\n{\n\tmySmallSize 1.5\n\tmyBigSize 2.5\n}\n";
  locText += "MarkerSize myFriendlyUnitMarkerSize\n{\n\tmySmallSize 3.5\n\tmyBigSize 4.5\n}\n";
  locText += "MarkerSize myEnemyUnitMarkerSize\n{\n\tmySmallSize 5.5\n\tmyBigSize 6.5\n}\n";
  const char* const locSets[] = {"mySelfPlayerColors", "myFriendlyPlayerColors", "myEnemyPlayerColors",
                                 "mySecondEnemyPlayerColors", "myNeutralPlayerColors"};
  // A replacement stands in for the whole entry, so it must bring its own type and member name. A
  // key that names no member here has no effect.
  const auto locOr = [&someReplacements](const std::string& aMember, const std::string& aDefault) {
    const auto locFound = someReplacements.find(aMember);
    return locFound == someReplacements.end() ? aDefault : locFound->second;
  };
  for (int i = 0; i < 5; ++i)
    locText += locOr(locSets[i], locSet(locSets[i], i));
  for (int i = 0; i < 8; ++i)
  {
    const std::string locName = "myCustomColors" + std::to_string(i);
    // Custom set 0 is set 5 with numbers 16 to 18, and the last is set 12 with 37 to 39, still
    // below CP_FRIENDLY at 50.
    locText += locOr(locName, locSet(locName, SET_CUSTOM_1 + i));
  }
  const char* const locSingles[] = {
    "myFriendlyCommandPointColor", "myEnemyCommandPointColor", "mySecondEnemyCommandPointColor",
    "myNeutralCommandPointColor", "myHighlightedUnitMinimapColor", "myProjectileMinimapColor",
    "myAttackedUnitMinimapColor", "myHealthAbove75Color", "myHealthAbove50Color", "myHealthAbove25Color",
    "myHealthBelow25Color", "myVOIPColor"};
  // The numbers run from 50 to 61, so the twelfth name, myVOIPColor, meets VOIP.
  for (int i = 0; i < 12; ++i)
    locText += locOr(locSingles[i], locColor(locSingles[i], CP_FRIENDLY + i));
  return SycoMakeZek(aFolder, aName, locText);
}
