/*
 * Gives the bot options their defaults and registers their memory by name and size with the
 * persistence base, which saves and restores them as raw bytes.
 */
#include "zavo_botoptions.h"

#include <cstring>

SYCO_DEFINE_PERSISTENT(ZAVO_BotOptions)

static_assert(sizeof(ZAVO_BotOptions::AdvancedOption) * 2 * ZAVO_BotOptions::NUM_ADVANCED == 256,
              "the advanced options are saved as 256 bytes");

ZAVO_BotOptions::ZAVO_BotOptions() : myBotMode(0)
{
  myAutoEvenTeamOptions[0] = 4;
  myAutoEvenTeamOptions[1] = 1;
  myPvsBOptions[0] = 0;
  myPvsBOptions[1] = 4;
  myPvsBOptions[2] = 1;
  for (auto& locTable : myAdvancedOptions)
  {
    for (AdvancedOption& locOption : locTable)
      locOption = AdvancedOption{0, {0, 0, 0}, {1, 0, 0}};
  }
  AddMemoryMember("myBotMode", &myBotMode, sizeof(myBotMode));
  AddMemoryMember("myAutoEvenTeamOptions", myAutoEvenTeamOptions, sizeof(myAutoEvenTeamOptions));
  AddMemoryMember("myPvsBOptions", myPvsBOptions, sizeof(myPvsBOptions));
  // Two tables of eight options at 16 bytes each make one 256-byte block, so changing the layout
  // of AdvancedOption changes the saved data.
  AddMemoryMember("myAdvancedOptions", myAdvancedOptions, sizeof(myAdvancedOptions));
  // Comes last: the defaults are in place and the members registered before loading starts.
  LoadMembers();
}

// The base is built from 0 and not from anOther, so just the option values are copied.
ZAVO_BotOptions::ZAVO_BotOptions(const ZAVO_BotOptions& anOther) : SYCO_Persistent<ZAVO_BotOptions>(0)
{
  myBotMode = anOther.myBotMode;
  memcpy(myAutoEvenTeamOptions, anOther.myAutoEvenTeamOptions, sizeof(myAutoEvenTeamOptions));
  memcpy(myPvsBOptions, anOther.myPvsBOptions, sizeof(myPvsBOptions));
  memcpy(myAdvancedOptions, anOther.myAdvancedOptions, sizeof(myAdvancedOptions));
}

ZAVO_BotOptions::~ZAVO_BotOptions()
{
}
