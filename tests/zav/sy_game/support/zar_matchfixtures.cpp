/*
 * Prepares the fortification types for a match and loads them into the program's table. The shared
 * type definition in the harness's folder is first given fields for teams 1 and 2, then the text
 * below, which includes that definition, is compiled and read in. The order matters, because the
 * text uses the added fields.
 */
#include "zar_matchfixtures.h"

#include "sycotest.h"
#include "zar_serverharness.h"
#include "zavo_fortificationtypes.h"

#include <string>

namespace
{
  const char* const locForts = R"(INCLUDE types/props.velmtype
FortificationTypeList myDefensiveFortificationTypeList
{
	FortificationType slow
	{
		mySpawnedAgentTypeTeam1 tank
		mySpawnedAgentTypeTeam2 crate
		myLevel 1
		myInitialDelay 60
		myDropDelay 5
		myFortificationScore 40
	}
	FortificationType quick
	{
		mySpawnedAgentTypeTeam1 tank
		myLevel 1
		myInitialDelay 10
		myDropDelay 1
		myFortificationScore 40
	}
	FortificationType nodelay
	{
		mySpawnedAgentTypeTeam1 tank
		myLevel 1
		myDropDelay 1
	}
	FortificationType badunit
	{
		mySpawnedAgentTypeTeam1 nosuchunit
		myLevel 1
		myInitialDelay 10
	}
}
)";
}

bool ZarLoadFortificationTypes(ZAR_ServerHarness& h)
{
  // The shared fortification type knows two teams; the match's sides are 1 and 2.
  const std::string locProps = h.myDir.File("types/props.velmtype");
  std::string locText = sycotest::ReadFile(locProps);
  const std::string locAnchor = "\tTEXT mySpawnedAgentTypeTeam0\n";
  const size_t locAt = locText.find(locAnchor);
  // Without the anchor line there is no place for the new fields, so the load fails before a file
  // is written.
  if (locAt == std::string::npos)
    return false;
  // The check keeps a second call on the same folder from declaring the fields twice.
  if (locText.find("mySpawnedAgentTypeTeam1") == std::string::npos)
    locText.insert(locAt + locAnchor.size(), "\tTEXT mySpawnedAgentTypeTeam1\n\tTEXT mySpawnedAgentTypeTeam2\n");
  sycotest::WriteFile(locProps, locText);
  const std::string locPath = sycotest::CompileText(h.myDir.Path(), "forts", locForts);
  return !locPath.empty() && ZAVO_FortificationTypes::GetInstance().InitFromFile(locPath.c_str());
}
