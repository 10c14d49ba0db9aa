/*
 * Turns slash lines into commands and answers them in the chat. Create makes the single instance,
 * and Init gives it the standard handlers, whose trigger words and texts come from the data record
 * rather than from the code. HandleCommand splits a line into word and arguments, looks for the
 * first handler that holds the word and prints its usage or runs it. What a handler wants done
 * goes through ourServices, a static pointer set from outside that may be null.
 */
#include "syp_chatmanager.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "zek.h"

#include <new>

SYP_ChatManager* SYP_ChatManager::ourInstance = nullptr;
SYP_ChatManager::Services* SYP_ChatManager::ourServices = nullptr;

namespace
{
  const char* const locTriggerRoot = "myChatCommandTriggers.";

  bool locIsBlank(KC_LocChar aChar) { return aChar >= 1 && aChar <= 32; }
}

// ---- Text helpers --------------------------------------------------------------------------------------

SYP_ChatManager::Text SYP_ChatManager::Trim(const KC_LocChar* aText)
{
  if (!aText)
    return Text();
  int locStart = 0;
  // The terminating 0 is not a blank, so this loop stops there at the latest. For "  hi " the
  // start is 2 and the end drops from 5 to 4, which leaves "hi".
  while (locIsBlank(aText[locStart]))
    ++locStart;
  int locEnd = KC_Strlen(aText);
  while (locEnd > locStart && locIsBlank(aText[locEnd - 1]))
    --locEnd;
  return Text(aText + locStart, locEnd - locStart);
}

SYP_ChatManager::Text SYP_ChatManager::FirstWord(const KC_LocChar* aText, Text& aRestOut)
{
  // aText must not point into aRestOut, which is emptied before the text is read. The word ends at
  // a space alone, but the gap after it may hold other blanks: "bob  hi" gives "bob" and, from
  // index 5, "hi".
  aRestOut.MakeEmpty();
  if (!aText)
    return Text();
  int locEnd = 0;
  while (aText[locEnd] && aText[locEnd] != u' ')
    ++locEnd;
  const KC_LocChar* locRest = aText + locEnd;
  while (locIsBlank(*locRest))
    ++locRest;
  aRestOut = locRest;
  return Text(aText, locEnd);
}

bool SYP_ChatManager::EqualNoCase(const KC_LocChar* anA, const KC_LocChar* aB)
{
  Text locA(anA ? anA : u""), locB(aB ? aB : u"");
  if (locA.GetLength() != locB.GetLength())
    return false;
  KC_StrToLowerWide(&locA[0], locA.GetLength());
  KC_StrToLowerWide(&locB[0], locB.GetLength());
  return locA == locB;
}

// Walks the format once and appends arguments as they are, so a placeholder inside an argument is
// not expanded: "%s: %s" with "Bob" and "50%s" gives "Bob: 50%s".
SYP_ChatManager::Text SYP_ChatManager::FormatText(const KC_LocChar* aFormat, const KC_LocChar* const* someArguments,
                                                  int aCount)
{
  Text locOut;
  if (!aFormat)
    return locOut;
  int locNext = 0;
  for (const KC_LocChar* p = aFormat; *p; ++p)
  {
    if (p[0] == u'%' && p[1] == u'%')
    {
      locOut += u'%';
      ++p;
      continue;
    }
    // Length of the placeholder at p, or 0 for none. p[2] is read only once p[1] has proved to be
    // 'l', so a '%' at the end of the text does not lead past the terminator.
    const int locLength = p[0] != u'%' ? 0 : (p[1] == u's' || p[1] == u'S') ? 2 : (p[1] == u'l' && p[2] == u's') ? 3 : 0;
    if (locLength == 0)
    {
      locOut += *p;
      continue;
    }
    if (locNext < aCount && someArguments[locNext])
      locOut += someArguments[locNext];
    // Counted even when the argument is null or past the last, so later placeholders keep their
    // own argument.
    ++locNext;
    p += locLength - 1;
  }
  return locOut;
}

SYP_ChatManager::Text SYP_ChatManager::Printable(const KC_LocChar* aText)
{
  Text locOut(aText ? aText : u"");
  for (int i = 0; i < locOut.GetLength(); ++i)
    if (locOut[i] < 32)
      locOut[i] = u'?';
  return locOut;
}

void SYP_ChatManager::Print(const KC_LocChar* aText, bool aPrefixFlag)
{
  if (ourServices)
    ourServices->PrintChatLine(aText, aPrefixFlag);
}

void SYP_ChatManager::PrintWith(const Text& aFormat, const KC_LocChar* anArgument)
{
  const KC_LocChar* locArguments[1] = {anArgument};
  Print(FormatText(aFormat, locArguments, 1), true);
}

// ---- Handlers' base ------------------------------------------------------------------------------------

SYP_ChatManager::CommandHandler::CommandHandler() {}

SYP_ChatManager::Text SYP_ChatManager::CommandHandler::ReadText(const Zek* aRecord, const char* aMember)
{
  if (!aRecord || !aMember)
    return Text();
  KC_String locPath(locTriggerRoot);
  locPath += aMember;
  const KC_LocChar* locText = aRecord->GetMemberValueLocString(locPath.GetString(), 1);
  return Text(locText ? locText : u"");
}

bool SYP_ChatManager::CommandHandler::InitTriggers(const Zek* aRecord, const char* const* someTriggerMembers,
                                                   int aCount, const char* aHelpMember)
{
  if (!aRecord)
    return false;
  if (!myTriggers.Init(2, 2, true))
    return false;
  for (int i = 0; i < aCount; ++i)
  {
    // A trigger the data does not give would never match a word.
    const Text locTrigger = Trim(ReadText(aRecord, someTriggerMembers[i]));
    if (!locTrigger.IsEmpty() && !myTriggers.Add(locTrigger))
      return false;
  }
  myHelpText = ReadText(aRecord, aHelpMember);
  // One usable trigger is enough: the whisper handler asks for two and still starts when the data
  // gives just one.
  return myTriggers.Count() > 0;
}

bool SYP_ChatManager::CommandHandler::HasTrigger(const KC_LocChar* aWord) const
{
  for (const Text& locTrigger : myTriggers)
    if (EqualNoCase(locTrigger, aWord))
      return true;
  return false;
}

// ---- The manager -----------------------------------------------------------------------------------------

SYP_ChatManager::SYP_ChatManager() {}

SYP_ChatManager::~SYP_ChatManager() { myHandlers.DeleteAll(); }

// A second call keeps the first instance, ignores aRecord and still reports success. When Init
// fails, Destroy resets the pointer, so the result and GetInstance agree.
bool SYP_ChatManager::Create(const Zek* aRecord)
{
  if (ourInstance)
  {
    KC_ERROR("SYP_ChatManager::Create(): the chat manager exists already");
    return true;
  }
  ourInstance = new (std::nothrow) SYP_ChatManager();
  if (ourInstance && !ourInstance->Init(aRecord))
    Destroy();
  return ourInstance != nullptr;
}

void SYP_ChatManager::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

bool SYP_ChatManager::Init(const Zek* aRecord)
{
  if (!aRecord || !myHandlers.Init(INITIAL_HANDLERS, HANDLER_STEP, false))
    return false;
  CommandHandler* const locHandlers[] = {new (std::nothrow) ChatHandlerChat(),
                                         new (std::nothrow) TeamChatHandlerChat(),
                                         new (std::nothrow) WhisperHandlerChat(),
                                         new (std::nothrow) HelpHandlerChat(),
                                         new (std::nothrow) QuitHandlerChat(),
                                         new (std::nothrow) EasterEggHandlerChat()};
  // A handler that could not be allocated or set up is left out and the others still register. The
  // order matters when two share a trigger: the earlier one in the list keeps it.
  for (CommandHandler* locHandler : locHandlers)
    if (locHandler)
      RegisterStandardHandler(aRecord, locHandler);
  const struct
  {
    Text* myField;
    const char* myMember;
  } locTexts[] = {{&myOptionalHelpText, "myChatCommandTexts.myOptionalHelpString"},
                  {&myNoCommandText, "myChatCommandTexts.myNoCommandProvidedString"},
                  {&myUsageText, "myChatCommandTexts.myUsageString"},
                  {&myFailedText, "myChatCommandTexts.myFailedToExecuteCommandString"},
                  {&myInvalidCommandText, "myChatCommandTexts.myInvalidCommandString"}};
  for (const auto& locText : locTexts)
  {
    // A missing text becomes empty. For myOptionalHelpText that switches off the help form in
    // HandleCommand.
    const KC_LocChar* locValue = aRecord->GetMemberValueLocString(locText.myMember, 1);
    *locText.myField = locValue ? locValue : u"";
  }
  return true;
}

bool SYP_ChatManager::RegisterStandardHandler(const Zek* aRecord, CommandHandler* aHandler)
{
  // Init comes first because it reads the triggers that RegisterCommandHandler compares. Both
  // failure paths delete the handler, so the caller must not touch aHandler after a false result.
  if (!aHandler->Init(aRecord))
  {
    KC_ERROR("SYP_ChatManager::RegisterStandardHandler(): CommandHandler::Init() failed");
    delete aHandler;
    return false;
  }
  if (!RegisterCommandHandler(aHandler))
  {
    KC_ERROR("SYP_ChatManager::RegisterStandardHandler(): RegisterCommandHandler() failed");
    delete aHandler;
    return false;
  }
  return true;
}

bool SYP_ChatManager::RegisterCommandHandler(CommandHandler* aHandler)
{
  if (!aHandler)
    return false;
  for (const CommandHandler* locOther : myHandlers)
    for (const Text& locTrigger : aHandler->GetTriggers())
      if (locOther->HasTrigger(locTrigger))
      {
        const KC_String locNarrow(Printable(locTrigger).GetString());
        KC_ERROR("SYP_ChatManager::RegisterCommandHandler(): The specified extension %s is already registered",
                 locNarrow.GetString());
        return false;
      }
  const bool b = myHandlers.Add(aHandler);
  KC_ASSERT(b);
  return b;
}

bool SYP_ChatManager::HandleCommand(const KC_LocChar* aLine)
{
  if (!aLine)
  {
    KC_ERROR("NULL sent to SYP_ChatManager::HandleCommand()");
    return false;
  }
  const Text locTrimmed = Trim(aLine);
  // The slash is looked for in the line as typed, so a line with a blank before it is ordinary
  // chat. When aLine starts with '/', the trimmed copy does too, and the next step can skip one
  // character.
  if (locTrimmed.IsEmpty() || aLine[0] != u'/')
    return false;
  // A gap after the slash is allowed: "/ quit  menu " gives the word "quit" and the arguments
  // "menu", with no blank left at either end.
  const Text locCommand = Trim(locTrimmed.GetString() + 1);
  Text locArguments;
  const Text locWord = FirstWord(locCommand, locArguments);
  if (locWord.IsEmpty())
  {
    Print(myNoCommandText, true);
    return true;
  }
  Text locAfterHelp;
  const Text locHelpWord = FirstWord(Trim(locArguments), locAfterHelp);
  // The help form takes exactly one argument word. If the data's help word is "help", "/w help"
  // prints the usage of that command, while "/w help me" runs it.
  const bool locHelp = !locHelpWord.IsEmpty() && locAfterHelp.IsEmpty() && !myOptionalHelpText.IsEmpty() &&
                       EqualNoCase(locHelpWord, myOptionalHelpText);
  for (CommandHandler* locHandler : myHandlers)
  {
    if (!locHandler->HasTrigger(locWord))
      continue;
    if (locHelp)
      PrintWith(myUsageText, locHandler->GetHelpText());
    else if (!locHandler->Execute(locArguments))
    {
      PrintWith(myFailedText, locWord);
      PrintWith(myUsageText, locHandler->GetHelpText());
    }
    // A failed command counts as handled too; otherwise the chat screen would send the mistyped
    // line as a message.
    return true;
  }
  PrintWith(myInvalidCommandText, locWord);
  return true;
}

// ---- The standard handlers ---------------------------------------------------------------------------------

bool ChatHandlerChat::Init(const Zek* aRecord)
{
  const char* const locTriggers[] = {"myChatTrigger"};
  return InitTriggers(aRecord, locTriggers, 1, "myChatHelp");
}

bool ChatHandlerChat::Execute(const KC_LocChar* anArguments)
{
  if (anArguments && anArguments[0] && SYP_ChatManager::ourServices)
    SYP_ChatManager::ourServices->SendChat(anArguments, false);
  return true;
}

bool TeamChatHandlerChat::Init(const Zek* aRecord)
{
  const char* const locTriggers[] = {"myTeamChatTrigger"};
  return InitTriggers(aRecord, locTriggers, 1, "myTeamChatHelp");
}

bool TeamChatHandlerChat::Execute(const KC_LocChar* anArguments)
{
  if (anArguments && anArguments[0] && SYP_ChatManager::ourServices)
    SYP_ChatManager::ourServices->SendChat(anArguments, true);
  return true;
}

bool WhisperHandlerChat::Init(const Zek* aRecord)
{
  const char* const locTriggers[] = {"myWhisperTrigger1", "myWhisperTrigger2"};
  if (!InitTriggers(aRecord, locTriggers, 2, "myWhisperHelp"))
    return false;
  myPlayerDoesNotExistText = ReadText(aRecord, "myWhisperPlayerDoesNotExist");
  mySentToPlayerText = ReadText(aRecord, "myWhisperSentToPlayerName");
  return true;
}

bool WhisperHandlerChat::Execute(const KC_LocChar* anArguments)
{
  SYP_ChatManager::Text locMessage;
  const SYP_ChatManager::Text locName =
    SYP_ChatManager::FirstWord(SYP_ChatManager::Trim(anArguments), locMessage);
  // Without a name the command was used wrongly, and false makes the manager print the usage. The
  // later exits return true, so no usage follows them.
  if (locName.IsEmpty())
    return false;
  SYP_ChatManager::Services* locServices = SYP_ChatManager::ourServices;
  const SYCO_MissionInfo* locMission = locServices ? locServices->GetMission() : nullptr;
  const SYCO_PlayerInfo* locReceiver = nullptr;
  // Names come from the other players: only a name of a record's own length
  // can match, compared as text.
  if (locName.GetLength() <= SYCO_PlayerInfo::MAX_NAME_LENGTH && locMission)
    for (int i = 0; i < SYP_ChatManager::NUM_PLAYER_SLOTS && !locReceiver; ++i)
    {
      // Slots 0 to 15 are tried in order and the loop ends at the first match, so the lowest slot
      // wins when two names differ only in case.
      const SYCO_PlayerInfo* locInfo = locMission->GetPlayerInfo((uint8_t)i);
      if (locInfo && SYP_ChatManager::EqualNoCase(locInfo->myName, locName))
        locReceiver = locInfo;
    }
  if (!locReceiver)
  {
    SYP_ChatManager::Print(myPlayerDoesNotExistText, true);
    return true;
  }
  // A receiver is found only through a mission, which needs the services, so both pointers hold
  // here. A whisper to oneself or without a message ends quietly.
  if (!locMessage.IsEmpty() && locMission->GetSlotForPlayerInfo(locReceiver) != locServices->GetLocalPlayerSlot())
  {
    SYP_ChatManager::Text locShownName;
    locServices->GetPlayerName(locReceiver, locShownName);
    const SYP_ChatManager::Text locSafeName = SYP_ChatManager::Printable(locShownName);
    // The array only points at the characters of locSafeName and locMessage, so both must live
    // until FormatText has copied them. The name fills the first placeholder, the message the
    // second.
    const KC_LocChar* locArguments[2] = {locSafeName, locMessage};
    SYP_ChatManager::Print(SYP_ChatManager::FormatText(mySentToPlayerText, locArguments, 2), false);
    locServices->SendWhisper(locMessage, locReceiver);
  }
  return true;
}

bool HelpHandlerChat::Init(const Zek* aRecord)
{
  const char* const locTriggers[] = {"myHelpTrigger"};
  return InitTriggers(aRecord, locTriggers, 1, "myHelpHelp");
}

// Prints one text from the data, not a list built from the registered handlers, so a newly added
// handler does not show up here by itself.
bool HelpHandlerChat::Execute(const KC_LocChar*)
{
  SYP_ChatManager::Print(myHelpText, true);
  return true;
}

bool QuitHandlerChat::Init(const Zek* aRecord)
{
  const char* const locTriggers[] = {"myQuitTrigger"};
  if (!InitTriggers(aRecord, locTriggers, 1, "myQuitHelp"))
    return false;
  myMenuWord = ReadText(aRecord, "myQuitAdditionalCommandMenu");
  return true;
}

// No argument leaves the program, the menu word leaves the match, and other text returns false so
// that the manager prints the usage. Without a menu word in the data, an argument falls into the
// last case.
bool QuitHandlerChat::Execute(const KC_LocChar* anArguments)
{
  SYP_ChatManager::Services* locServices = SYP_ChatManager::ourServices;
  if (!anArguments || !anArguments[0])
  {
    if (locServices)
      locServices->ExitApp();
    return true;
  }
  if (!myMenuWord.IsEmpty() && SYP_ChatManager::EqualNoCase(anArguments, myMenuWord))
  {
    if (locServices)
    {
      locServices->SetPlayerActive(false);
      locServices->LeaveGame();
    }
    return true;
  }
  return false;
}

bool EasterEggHandlerChat::Init(const Zek* aRecord)
{
  const char* const locTriggers[] = {"myEETrigger_DoNotTranslate"};
  return InitTriggers(aRecord, locTriggers, 1, "myEEHelp");
}

bool EasterEggHandlerChat::Execute(const KC_LocChar*)
{
  if (SYP_ChatManager::ourServices)
    SYP_ChatManager::ourServices->ShowEEPicture(true);
  return true;
}
