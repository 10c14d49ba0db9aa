#include "undoarray.h"

#include "command.h"
#include "edc_settingsmanager.h"
#include "memento.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  // The edited "map": a text that every command appends its letter to.
  struct Document
  {
    std::string myText;
    int myLiveMementos = 0;
  };

  class TextMemento : public Memento
  {
  public:
    TextMemento(Command* aCommand, Document& aDocument)
      : Memento(aCommand), myDocument(aDocument), myText(aDocument.myText)
    {
      ++myDocument.myLiveMementos;
    }
    ~TextMemento() override { --myDocument.myLiveMementos; }

    Document& myDocument;
    std::string myText;
  };

  // An undoable command that appends its letter; the switches make it fail in
  // each of the ways the history must survive.
  class AppendCommand : public Command
  {
  public:
    AppendCommand(Document& aDocument, char aLetter, EDC_ShortcutConfig* aConfig = nullptr)
      : Command(aConfig), myDocument(aDocument), myLetter(aLetter)
    {
    }
    bool Execute() override
    {
      ++myExecutions;
      if (myFailExecuteFlag)
        return false;
      if (!myNoOpFlag)
        myDocument.myText += myLetter;
      return true;
    }
    bool Undo() override
    {
      if (myFailUndoFlag)
        return false;
      myDocument.myText = static_cast<TextMemento*>(myMemento)->myText;
      return true;
    }
    Memento* CreateMemento() override
    {
      if (myNoMementoFlag)
        return nullptr;
      Memento* locMemento = new TextMemento(this, myDocument);
      Command::SetMemento(locMemento);
      return locMemento;
    }
    void SetMemento(Memento* aMemento) override { Command::SetMemento(aMemento); }
    bool WasNoOp() override { return myNoOpFlag; }
    bool IsUndoable() override { return myUndoableFlag; }

    Document& myDocument;
    char myLetter;
    int myExecutions = 0;
    bool myFailExecuteFlag = false;
    bool myFailUndoFlag = false;
    bool myNoMementoFlag = false;
    bool myNoOpFlag = false;
    bool myUndoableFlag = true;
  };

  class UndoArrayTest : public testing::Test
  {
  protected:
    UndoArrayTest() : myHistory(15)
    {
      for (char locLetter = 'A'; locLetter <= 'Z'; ++locLetter)
        myCommands.emplace_back(new AppendCommand(myDocument, locLetter));
    }
    ~UndoArrayTest() override
    {
      myHistory.Clear();
      for (AppendCommand* locCommand : myCommands)
        delete locCommand;
    }
    AppendCommand& Letter(char aLetter) { return *myCommands[(size_t)(aLetter - 'A')]; }
    void Record(const char* someLetters)
    {
      for (const char* locLetter = someLetters; *locLetter; ++locLetter)
        ASSERT_TRUE(myHistory.Add(&Letter(*locLetter), 1)) << *locLetter;
    }
    void UndoTimes(int aCount)
    {
      for (int i = 0; i < aCount; ++i)
        ASSERT_TRUE(myHistory.Undo()) << "undo " << i;
    }

    Document myDocument;
    UndoArray myHistory;
    std::vector<AppendCommand*> myCommands;
  };
}

TEST_F(UndoArrayTest, UndoOfAnEmptyHistoryFailsAndChangesNothing)
{
  EXPECT_FALSE(myHistory.Undo());
  EXPECT_EQ(myHistory.GetNrOfEntries(), 0u);
  EXPECT_EQ(myDocument.myText, "");
}

// One row per case of the history's bookkeeping: what is recorded and undone
// in turn ('<' is one undo), how many entries are then held and how many can
// still be undone, and the text after undoing all of those.
TEST_F(UndoArrayTest, RecordAndUndoSequences)
{
  struct Case
  {
    const char* mySteps;
    unsigned int myEntries;
    unsigned int myUndoable;
    const char* myTextAfterUndoingAll;
  } const locCases[] = {
    // Sixteen are all kept: the capacity of 15 drops the oldest only when
    // more than 15 are held.
    {"ABCDEFGHIJKLMNOP", 16, 16, ""},
    // The seventeenth drops the oldest, A.
    {"ABCDEFGHIJKLMNOPQ", 16, 16, "A"},
    // B and C undone, then D discards them: the history is A, D.
    {"ABC<<D", 2, 2, ""},
    // Everything undone, then a new command: it is the only entry.
    {"ABC<<<D", 1, 1, ""},
    // Sixteen with the newest five undone, plus one: the five undone entries
    // go first, so nothing that can still be undone is dropped.
    {"ABCDEFGHIJKLMNOP<<<<<Q", 12, 12, ""},
    // Sixteen with fifteen undone, plus one: the oldest was never undone and
    // stays.
    {"ABCDEFGHIJKLMNOP<<<<<<<<<<<<<<<Q", 2, 2, ""},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.mySteps);
    myHistory.Clear();
    myDocument.myText.clear();
    for (const char* locStep = locCase.mySteps; *locStep; ++locStep)
    {
      if (*locStep == '<')
        ASSERT_TRUE(myHistory.Undo());
      else
        ASSERT_TRUE(myHistory.Add(&Letter(*locStep), 1));
    }
    EXPECT_EQ(myHistory.GetNrOfEntries(), locCase.myEntries);
    EXPECT_EQ(myHistory.GetNrOfUndoableEntries(), locCase.myUndoable);
    UndoTimes((int)locCase.myUndoable);
    EXPECT_EQ(myDocument.myText, locCase.myTextAfterUndoingAll);
    EXPECT_FALSE(myHistory.Undo());
    EXPECT_EQ(myDocument.myLiveMementos, (int)locCase.myEntries);
  }
}

TEST_F(UndoArrayTest, SeventeenRecordedGiveSixteenUndos)
{
  for (int i = 0; i < 17; ++i)
    ASSERT_TRUE(myHistory.Add(&Letter((char)('A' + i)), 1));
  int locSuccesses = 0;
  for (int i = 0; i < 17; ++i)
    locSuccesses += myHistory.Undo() ? 1 : 0;
  EXPECT_EQ(locSuccesses, 16);
  EXPECT_EQ(myDocument.myText, "A");
}

TEST_F(UndoArrayTest, AfterTwoUndosTheNextCommandReplacesTheUndoneOnes)
{
  Record("ABC");
  UndoTimes(2);
  Record("D");
  EXPECT_EQ(myDocument.myText, "AD");
  ASSERT_TRUE(myHistory.Undo());
  EXPECT_EQ(myDocument.myText, "A");
  ASSERT_TRUE(myHistory.Undo());
  EXPECT_EQ(myDocument.myText, "");
  EXPECT_FALSE(myHistory.Undo());
}

TEST_F(UndoArrayTest, ADragOfFourStepsIsUndoneAtOnce)
{
  Record("A");
  for (int locStep = 1; locStep <= 4; ++locStep)
    ASSERT_TRUE(myHistory.Add(&Letter((char)('B' + locStep - 1)), locStep));
  EXPECT_EQ(myDocument.myText, "ABCDE");
  ASSERT_TRUE(myHistory.Undo());
  EXPECT_EQ(myDocument.myText, "A");
  ASSERT_TRUE(myHistory.Undo());
  EXPECT_EQ(myDocument.myText, "");
}

TEST_F(UndoArrayTest, AGroupLongerThanTheHistoryUndoesWhatIsLeftAndFails)
{
  Record("AB");
  ASSERT_TRUE(myHistory.Add(&Letter('C'), 5));
  EXPECT_FALSE(myHistory.Undo());
  EXPECT_EQ(myDocument.myText, "");
}

TEST_F(UndoArrayTest, ACommandWithoutMementoIsNotExecuted)
{
  Letter('A').myNoMementoFlag = true;
  EXPECT_FALSE(myHistory.Add(&Letter('A'), 1));
  EXPECT_EQ(Letter('A').myExecutions, 0);
  EXPECT_EQ(myHistory.GetNrOfEntries(), 0u);
}

TEST_F(UndoArrayTest, FailedOrEmptyCommandsLeaveNoEntryAndNoMemento)
{
  Record("A");
  Letter('B').myNoOpFlag = true;
  EXPECT_FALSE(myHistory.Add(&Letter('B'), 1));
  Letter('C').myFailExecuteFlag = true;
  EXPECT_FALSE(myHistory.Add(&Letter('C'), 1));
  EXPECT_EQ(myHistory.GetNrOfEntries(), 1u);
  EXPECT_EQ(myDocument.myLiveMementos, 1);
  // The next undo takes back the last real change.
  ASSERT_TRUE(myHistory.Undo());
  EXPECT_EQ(myDocument.myText, "");
}

TEST_F(UndoArrayTest, ACommandThatCannotBeUndoneRunsOutsideTheHistory)
{
  Record("A");
  UndoTimes(1);
  Letter('B').myUndoableFlag = false;
  EXPECT_TRUE(myHistory.Add(&Letter('B'), 1));
  EXPECT_EQ(myDocument.myText, "B");
  // The undone entry was not discarded.
  EXPECT_EQ(myHistory.GetNrOfEntries(), 1u);
  Letter('B').myFailExecuteFlag = true;
  EXPECT_FALSE(myHistory.Add(&Letter('B'), 1));
}

TEST_F(UndoArrayTest, AFailingUndoStopsTheUndo)
{
  Record("ABC");
  Letter('C').myFailUndoFlag = true;
  EXPECT_FALSE(myHistory.Undo());
  // The position moved past the failed entry.
  ASSERT_TRUE(myHistory.Undo());
  EXPECT_EQ(myDocument.myText, "A");
}

TEST_F(UndoArrayTest, ClearFreesEveryMemento)
{
  Record("ABCD");
  UndoTimes(2);
  myHistory.Clear();
  EXPECT_EQ(myDocument.myLiveMementos, 0);
  EXPECT_EQ(myHistory.GetNrOfEntries(), 0u);
  EXPECT_FALSE(myHistory.Undo());
  Record("E");
  EXPECT_EQ(myHistory.GetNrOfEntries(), 1u);
}

TEST(UndoArrayLifetime, DestroyingTheHistoryFreesItsMementos)
{
  Document locDocument;
  AppendCommand locCommand(locDocument, 'A');
  {
    UndoArray locHistory(15);
    for (int i = 0; i < 20; ++i)
      ASSERT_TRUE(locHistory.Add(&locCommand, 1));
    EXPECT_EQ(locDocument.myLiveMementos, 16);
  }
  EXPECT_EQ(locDocument.myLiveMementos, 0);
}

// Shortcut matching compares the whole key code and both modifiers.
TEST(CommandShortcut, MatchesKeyShiftAndCtrl)
{
  Document locDocument;
  EDC_ShortcutConfig locConfig;
  locConfig.myShortcutKey = 186;  // a punctuation key, code above 127
  locConfig.myShiftFlag = true;
  locConfig.myCtrlFlag = false;
  locConfig.myGestureId = 7;
  AppendCommand locCommand(locDocument, 'A', &locConfig);
  struct Case
  {
    int myKey;
    bool myShift;
    bool myCtrl;
    bool myMatch;
  } const locCases[] = {
    {186, true, false, true},
    {186, false, false, false},
    {186, true, true, false},
    {186 - 256, true, false, false},  // the same low byte, another key code
    {186 + 256, true, false, false},
    {65, true, false, false},
  };
  for (const Case& locCase : locCases)
    EXPECT_EQ(locCommand.MatchesShortcut(locCase.myKey, locCase.myShift, locCase.myCtrl), locCase.myMatch)
      << locCase.myKey << " " << locCase.myShift << " " << locCase.myCtrl;
  EXPECT_TRUE(locCommand.MatchesGesture(7));
  EXPECT_FALSE(locCommand.MatchesGesture(8));
  // A change to the record takes effect at once.
  locConfig.myShortcutKey = 65;
  EXPECT_TRUE(locCommand.MatchesShortcut(65, true, false));
}

TEST(CommandShortcut, WithoutARecordNothingMatchesAndGesturesAssert)
{
  Document locDocument;
  AppendCommand locCommand(locDocument, 'A');
  EXPECT_FALSE(locCommand.MatchesShortcut(65, false, false));
  ZavAssertCatcher locCatcher;
  EXPECT_FALSE(locCommand.MatchesGesture(-1));
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "myShortcutConfig");
}

namespace
{
  struct Counted
  {
    explicit Counted(std::vector<int>& aLog, int anId) : myLog(aLog), myId(anId) {}
    ~Counted() { myLog.push_back(myId); }
    std::vector<int>& myLog;
    int myId;
  };
}

TEST(Mementos, ListMementoDeletesOwnedItemsLastFirst)
{
  std::vector<int> locDeleted;
  {
    ListMemento<Counted*> locMemento(nullptr, 2);
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(locMemento.myList.Add(new Counted(locDeleted, i)));
  }
  EXPECT_EQ(locDeleted, (std::vector<int>{2, 1, 0}));

  std::vector<int> locKept;
  Counted locItem(locKept, 9);
  {
    ListMemento<Counted*> locMemento(nullptr, 1);
    ASSERT_TRUE(locMemento.myList.Add(&locItem));
    locMemento.myOwnsItemsFlag = false;
  }
  EXPECT_TRUE(locKept.empty());
}

TEST(Mementos, HeightmapMementoHoldsItsSamples)
{
  HeightmapMemento locMemento(nullptr, 513 * 513);
  EXPECT_EQ(locMemento.myHeights, nullptr);
  ASSERT_TRUE(locMemento.AllocateHeights());
  locMemento.myHeights[513 * 513 - 1] = 65535;
  EXPECT_EQ(locMemento.myNrOfHeights, 513 * 513);
}
