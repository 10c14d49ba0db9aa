// The brain's refresh of its posts on the board the bots share: the unit ids
// and ETAs of its mission messages, and the positions of platoons that asked
// for air cover.
#pragma once

class SY_CAI_Blackboard;
class SY_CAI_CommanderAI_Data;

// ETAs more than this far ahead of now count as no estimate.
constexpr float SY_CAI_MAX_ETA_AHEAD = 10000.0f;
constexpr float SY_CAI_NO_ETA_AHEAD = 2000.0f;

// aNow is the current game time; ETAs are absolute times.
void SY_CAI_UpdateInterAiPosts(SY_CAI_CommanderAI_Data& aData, SY_CAI_Blackboard& aSharedBoard, int aTeam,
                               float aNow);
