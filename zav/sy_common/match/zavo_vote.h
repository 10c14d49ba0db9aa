// The base of the in-match votes of client and server: who started it, what
// it is about, the counts, the pass ratio and time limit, and each slot's
// vote.
#pragma once

#include "kc_string.h"

#include <cstdint>

class ZAVO_Vote
{
public:
  enum
  {
    NUM_SLOTS = 16,
  };

  // What the creator hands over about the vote.
  struct Data
  {
    KC_String myText;
    int myFirst;
    int mySecond;
    KC_String mySecondText;
  };

  struct SlotVote
  {
    uint8_t myVotedFlag;
    uint8_t myVote;
  };

  ZAVO_Vote(int aVoteType, int anOwnerValue, const Data& someData, int aSlot);
  virtual ~ZAVO_Vote();
  virtual bool IsValid() const { return true; }
  virtual int GetResult() const { return 0; }
  virtual bool HasPassed() const { return false; }
  virtual bool HasFailed() const { return false; }
  virtual bool CanVote(int aSlot) const { return false; }

  // Records one voter's choice; false when that voter voted already (the
  // earlier choice stands) or the index names no voter (logged).
  bool SetVote(int aVoterIndex, uint8_t aChoice);
  // The vote types 0 to 10, which the client's vote messages name on their own.
  static bool IsLowRangeType(int aVoteType);

  int myOwnerValue;
  Data myData;
  int mySlot;
  int myVoteType;
  int myYesCount;
  int myNoCount;
  float myPassRatio;
  float myTimeLimit;
  SlotVote myVotes[NUM_SLOTS];
};
