/*
 * Parses short expression texts against a process-wide variable table and checks their values,
 * side effects and rejection. The fixture creates the table and registers its own members by
 * address before each test, then destroys the table afterwards. Evaluating a parsed tree can write
 * to those members and to the table's registers, which is where the tests look for assignments.
 */
#include "kr_expvariabletable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
  class ExpressionTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // A fatal failure here makes GoogleTest skip the test body, so no test runs without a table.
      ASSERT_TRUE(KR_ExpVariableTable::Create());
      myTable = KR_ExpVariableTable::GetInstance();
      KR_ExpVariableTable::RegisterFloat(&myTime, "TIME");
      KR_ExpVariableTable::RegisterInt(&myInt, "COUNT");
      KR_ExpVariableTable::RegisterByte(&myByte, "SMALL");
      KR_ExpVariableTable::RegisterDouble(&myDouble, "STATE");
    }
    void TearDown() override { KR_ExpVariableTable::Destroy(); }

    // The tree of aText, or null when it is rejected.
    std::unique_ptr<KR_ExpFunc> Parse(const std::string& aText)
    {
      char locBuffer[1024];
      // Parse gets a writable copy; text beyond 1023 characters would be cut off.
      snprintf(locBuffer, sizeof(locBuffer), "%s", aText.c_str());
      KR_ExpFunc* locRoot = nullptr;
      KR_ExpVariableTable::Parse(locBuffer, &locRoot);
      return std::unique_ptr<KR_ExpFunc>(locRoot);
    }

    KR_ExpVariableTable* myTable = nullptr;
    float myTime = 2.5f;
    int myInt = 0;
    uint8_t myByte = 0;
    double myDouble = 0.25;
  };
}

TEST_F(ExpressionTest, EvaluationTable)
{
  struct Case
  {
    const char* myText;
    float myResult;
  };
  // ROUND drops the fraction toward zero, so -2.9 gives -2. IFABOVE yields 1 for a true
  // comparison, not the value of the branch it runs.
  const Case locCases[] = {
    {"ADD(1,MUL(2,3))", 7.0f}, {"SUB(10,4)", 6.0f},     {"LIMIT(5,0,3)", 3.0f},  {"LIMIT(-1,0,3)", 0.0f},
    {"LIMIT(2,0,3)", 2.0f},    {"ROUND(2.9)", 2.0f},    {"ROUND(-2.9)", -2.0f},  {"sin(0)", 0.0f},
    {"-3.5", -3.5f},           {"RND(1,1)", 1.0f},      {"MAX(2,MIN(5,9))", 5.0f}, {"TIME", 2.5f},
    {"STATE", 0.25f},          {"IFABOVE(TIME,2,7,8)", 1.0f}, {"NEG(SQR(3))", -9.0f}, {"ABS(-4)", 4.0f},
  };
  for (const Case& locCase : locCases)
  {
    std::unique_ptr<KR_ExpFunc> locRoot = Parse(locCase.myText);
    ASSERT_NE(locRoot, nullptr) << locCase.myText;
    EXPECT_FLOAT_EQ(locRoot->Evaluate(), locCase.myResult) << locCase.myText;
  }
}

TEST_F(ExpressionTest, AssignmentsLoopsAndConditions)
{
  // Three passes raise register 1 from 0 to 3, while DO itself evaluates to 0.
  EXPECT_FLOAT_EQ(Parse("DO(3,ST1(ADD(ST1,1)))")->Evaluate(), 0.0f);
  EXPECT_FLOAT_EQ(myTable->myRegisters[1], 3.0f);
  // A negative count runs no pass, so the register keeps its 3.
  Parse("DO(-2,ST1(0))")->Evaluate();
  EXPECT_FLOAT_EQ(myTable->myRegisters[1], 3.0f);
  EXPECT_FLOAT_EQ(Parse("IF(0,ST0(1),ST0(2))")->Evaluate(), 0.0f);
  EXPECT_FLOAT_EQ(myTable->myRegisters[0], 2.0f);
  Parse("IF(0,ST0(5))")->Evaluate();
  EXPECT_FLOAT_EQ(myTable->myRegisters[0], 2.0f);
  Parse("COUNT(3.7)")->Evaluate();
  EXPECT_EQ(myInt, 3);
  // Only the low byte is kept: 260 - 256 = 4.
  Parse("SMALL(260)")->Evaluate();
  EXPECT_EQ(myByte, 4);
  // IFBELOW serves as the condition: it turns false once register 7 reaches 5, which ends the
  // loop.
  Parse("WHILE(IFBELOW(ST7,5,NULL),ST7(ADD(ST7,1)))")->Evaluate();
  EXPECT_FLOAT_EQ(myTable->myRegisters[7], 5.0f);
  EXPECT_FLOAT_EQ(Parse("ST7")->Evaluate(), 5.0f);
}

TEST_F(ExpressionTest, RejectedTexts)
{
  const char* locBad[] = {
    "ST100",         // registers end at 99
    "ST0(ST250)",    // also inside a call
    "ST4294967296",  // a number too large for an int is not register 0
    "NOSUCHNAME",    // unknown variable
    "SIN (0)",       // the blank becomes part of the name
    "OBJECT.X",      // reserved
    "ADD(1)",        // wrong argument count
    "LIMIT(1,2)",
    "ADD(1,2",       // runs off the end
    "ADD(1,)",
  };
  for (const char* locText : locBad)
    EXPECT_EQ(Parse(locText), nullptr) << locText;
  // A name that only begins like a register is a variable.
  EXPECT_NE(Parse("STATE"), nullptr);
  // The name was registered in capitals, so removing it in lower case shows that case is ignored.
  KR_ExpVariableTable::Unregister("state");
  EXPECT_EQ(Parse("STATE"), nullptr);
}
