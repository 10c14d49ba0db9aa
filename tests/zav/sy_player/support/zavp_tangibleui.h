// The tangible-UI record of the player data that the players of the tests
// read: the order markers and the experience icons the selection needs.
#pragma once

// The order confirmations of every kind, none with a model.
#define ZAVP_FEEDBACK_MARKER_MEMBERS                                                                        \
  "FeedbackMarker myMoveMarker\nFeedbackMarker myMoveDirectionMarker\nFeedbackMarker myMoveFollowMarker\n"  \
  "FeedbackMarker myMoveQueueMarker\nFeedbackMarker myDeniedMarker\nFeedbackMarker myAttackMarker\n"        \
  "FeedbackMarker myAttackPositionMarker\nFeedbackMarker myAttackBuildingMarker\n"                         \
  "FeedbackMarker myEnterUnitMarker\nFeedbackMarker myEnterBuildingMarker\nFeedbackMarker myTAPlacedMarker\n" \
  "FeedbackMarker myRepairMarker\nFeedbackMarker myLaybridgeMarker\nFeedbackMarker myLoadPickupSpotMarker\n" \
  "FeedbackMarker myVisualCoverPositionPreviewMarker\n"

#define ZAVP_TANGIBLE_UI_TYPES                                                                              \
  "CLASS FeedbackMarker\n{\nTEXT myMarkerZOD\n}\n"                                                            \
  "CLASS VisualComponents\n{\nTEXT myOrderBuoy\nTEXT myOrderBuoyDirection\nTEXT myOrderDeniedBouy\n"        \
  "DECIMAL myBuoyFadeoutTime 0\nDECIMAL myBuoyHeight 0\n" ZAVP_FEEDBACK_MARKER_MEMBERS "}\n"               \
  "CLASS VisualExperience\n{\nDECIMAL myMaxSize 0\nDECIMAL myOffset 0\nTEXT myLevel_01\nTEXT myLevel_02\n" \
  "TEXT myLevel_03\nTEXT myLevel_04\nTEXT myLevel_05\n}\n"                                                 \
  "CLASS TangibleUISetup\n{\nDECIMAL myScale 0\nVisualComponents myVisualComponents\n"                    \
  "VisualExperience myVisualExperience\n}\n"

#define ZAVP_TANGIBLE_UI_RECORD                                                                            \
  "TangibleUISetup myTangibleUI\n{\n\tmyScale 1\n\tmyVisualComponents\n\t{\n\t\tmyOrderBuoy buoy\n"        \
  "\t\tmyOrderBuoyDirection buoydir\n\t\tmyOrderDeniedBouy denied\n\t\tmyBuoyFadeoutTime 1.5\n"             \
  "\t\tmyBuoyHeight 0.5\n\t}\n\tmyVisualExperience\n\t{\n\t\tmyMaxSize 0.01\n\t\tmyOffset 1\n"             \
  "\t\tmyLevel_01 exp1\n\t}\n}\n"

#include "syco_directory.h"
#include "sycotest.h"

#include <string>

// The game directory the selection reads its request colour from, made in
// aFolder when no test made one; true when this made it (the caller then
// destroys it).
inline bool ZavpMakeGameDirectory(const std::string& aFolder)
{
  if (SYCO_Directory::Exists())
    return false;
  sycotest::CopyTypes(aFolder);
  sycotest::WorkingFolder locFolder(aFolder);
  const std::string locGameData = sycotest::MakeGameData(aFolder, "", "", "");
  return !locGameData.empty() && SYCO_Directory::Create(locGameData.c_str());
}
