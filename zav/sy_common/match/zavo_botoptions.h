// The bot options of a match, saved with a game: the bot mode, the
// automatic team-evening options, the player-versus-bot options and two
// tables of advanced options.
#pragma once

#include "syco_persistent.h"

#include <cstdint>

class ZAVO_BotOptions : public SYCO_Persistent<ZAVO_BotOptions>
{
public:
  enum
  {
    NUM_ADVANCED = 8,
  };

  struct AdvancedOption
  {
    uint8_t myFlag;
    uint8_t myPad[3];
    int myValues[3];
  };

  ZAVO_BotOptions();
  // Copies every option into a new persistent object of its own.
  ZAVO_BotOptions(const ZAVO_BotOptions& anOther);
  ~ZAVO_BotOptions() override;
  ZAVO_BotOptions& operator=(const ZAVO_BotOptions&) = delete;

  int myBotMode;
  int myAutoEvenTeamOptions[2];
  int myPvsBOptions[3];
  AdvancedOption myAdvancedOptions[2][NUM_ADVANCED];
};

SYCO_DECLARE_PERSISTENT(ZAVO_BotOptions)
