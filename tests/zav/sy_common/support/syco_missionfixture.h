// A complete fixture of game data and one map folder for the mission, map,
// role and support-weapon tests: the global data document with the documents
// it names, the roles and support-weapon documents, and a map folder with its
// mission document, single-player, cinematics and music documents, prop
// types, an AI configuration, a rank-balance file and a "HeightMap.raw"
// written by map_reference.py. Every document is Velm text compiled to Zek.
#pragma once

#include <string>

struct SycoMissionFixture
{
  // What the caller may vary before Build.
  struct Options
  {
    bool myRolesValid = true;
    bool mySupportValid = true;
    bool myWithGameModes = true;
    bool myWithFeedback = true;
    bool myMissingPropType = false;
    // Further members of the map's "myZavedMap" record, as Velm text lines.
    std::string myMapMembers;
    // Further Velm classes of the map documents (before the map's own), and
    // further member declarations of the map record and of its environment.
    std::string myMapTypes;
    std::string myMapTypeMembers;
    std::string myEnvironmentTypeMembers;
    // Further member declarations of the single-player statistics and their
    // values, as Velm text lines ("LocTextList" is a list of "LOCTEXT").
    std::string mySinglePlayerStatsTypeMembers;
    std::string mySinglePlayerStatsMembers;
    // The same for the map's cinematics data.
    std::string myCinematicsTypeMembers;
    std::string myCinematicsMembers;
    // Further member declarations of the instance sets and the members of the
    // map's own set ("myInstanceData"), as Velm text lines.
    std::string myInstanceDataTypeMembers;
    std::string myMapInstanceMembers;
    // Further members of the map's "myEnvironment" record, as Velm text lines.
    std::string myEnvironmentMembers;
    // Further members of the map's "myMissionStats" record (declared in its
    // class, such as "myGameMode"), as Velm text lines.
    std::string myMissionStatsMembers;
    // Further member declarations of the mission statistics class.
    std::string myMissionStatsTypeMembers;
    // Further Velm classes of the global data, member declarations of its
    // record and members of "ZavData", as Velm text lines.
    std::string myGameDataTypes;
    std::string myGameDataTypeMembers;
    std::string myGameDataMembers;
    std::string myRankBalance =
      "// balance\r\n[MinimumPenaltyPercent]\r\n0\r\n[MaximumPenaltyPercent]\r\n1.0\r\n[PenaltyStep]\r\n100\r\n"
      "[RankDiffMinThreshold]\r\n0\r\n[RankDiffMaxThreshold]\r\n18\r\n[Rank0]\r\n0\r\n[Rank1]\r\n1.5\r\n"
      "[Rank2]\r\n4\r\n[Rank3]\r\n9\r\n";
  };

  // Writes everything below aFolder; false (with a test failure) when a
  // document does not compile.
  bool Build(const std::string& aFolder, const Options& someOptions);
  bool Build(const std::string& aFolder) { return Build(aFolder, Options()); }

  std::string myFolder;
  std::string myGameData;  // the global data document
  std::string myMission;   // the map's mission document
  std::string myAIConfig;  // the AI configuration of slot 1
};
