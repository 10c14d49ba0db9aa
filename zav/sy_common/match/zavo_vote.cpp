/*
 * Keeps the state common to votes of any kind and records at most one choice per slot; the yes and
 * no counts start at zero and SetVote does not touch them.
 */
#include "zavo_vote.h"

#include "kc_debug.h"

ZAVO_Vote::ZAVO_Vote(int aVoteType, int anOwnerValue, const Data& someData, int aSlot)
  : myOwnerValue(anOwnerValue), myData(someData), mySlot(aSlot), myVoteType(aVoteType), myYesCount(0), myNoCount(0),
    myPassRatio(0.5f), myTimeLimit(30.0f)
{
  for (SlotVote& locVote : myVotes)
    locVote = SlotVote{0, 0};
}

ZAVO_Vote::~ZAVO_Vote()
{
}

bool ZAVO_Vote::SetVote(int aVoterIndex, uint8_t aChoice)
{
  if (aVoterIndex < 0 || aVoterIndex >= NUM_SLOTS)
  {
    KC_ERROR("ZAVO_Vote::SetVote: voter %d is outside 0..%d", aVoterIndex, NUM_SLOTS - 1);
    return false;
  }
  SlotVote& locVote = myVotes[aVoterIndex];
  // The flag decides, not the choice, because a choice of 0 is stored like any other.
  if (locVote.myVotedFlag)
    return false;
  locVote.myVotedFlag = 1;
  locVote.myVote = aChoice;
  return true;
}

bool ZAVO_Vote::IsLowRangeType(int aVoteType)
{
  return aVoteType >= 0 && aVoteType <= 10;
}
