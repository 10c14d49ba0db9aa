#include "zavo_vote.h"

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
