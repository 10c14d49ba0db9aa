/*
 * Compiles bone expression texts into trees of heap-allocated nodes and computes their values.
 * Parse hands the text to the recursive ParseNode, which cuts out one name at a time, has MakeNode
 * turn it into a node and hangs the arguments below it; Evaluate later walks the tree from the
 * root. One shared table holds the registers and the registered variables, so Create has to come
 * before Register or Parse. Variable nodes keep bare pointers to those registers and variables,
 * which therefore have to outlive the trees.
 */
#include "kr_expvariabletable.h"

#include "kc_debug.h"
#include "kc_misc.h"
#include "kc_stringutils.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

KR_ExpVariableTable* KR_ExpVariableTable::ourInstance = nullptr;

namespace
{
  struct Keyword
  {
    const char* myName;
    KR_ExpFunc::Operator myOperator;
  };
  // MakeNode searches this list before it looks at registers, numbers or registered variables, so
  // a variable registered under one of these names, in upper or lower case, is never reached from
  // a text.
  const Keyword locKeywords[] = {
    {"SIN", KR_ExpFunc::OP_SIN},         {"COS", KR_ExpFunc::OP_COS},         {"TAN", KR_ExpFunc::OP_TAN},
    {"ATAN", KR_ExpFunc::OP_ATAN},       {"SQR", KR_ExpFunc::OP_SQR},         {"SQRT", KR_ExpFunc::OP_SQRT},
    {"RND", KR_ExpFunc::OP_RND},         {"ROUND", KR_ExpFunc::OP_ROUND},     {"ABS", KR_ExpFunc::OP_ABS},
    {"MIN", KR_ExpFunc::OP_MIN},         {"MAX", KR_ExpFunc::OP_MAX},         {"LIMIT", KR_ExpFunc::OP_LIMIT},
    {"ADD", KR_ExpFunc::OP_ADD},         {"SUB", KR_ExpFunc::OP_SUB},         {"MUL", KR_ExpFunc::OP_MUL},
    {"DIV", KR_ExpFunc::OP_DIV},         {"NEG", KR_ExpFunc::OP_NEG},         {"IF", KR_ExpFunc::OP_IF},
    {"IFEQUAL", KR_ExpFunc::OP_IFEQUAL}, {"IFNOTEQUAL", KR_ExpFunc::OP_IFNOTEQUAL},
    {"IFBELOW", KR_ExpFunc::OP_IFBELOW}, {"IFABOVE", KR_ExpFunc::OP_IFABOVE}, {"DO", KR_ExpFunc::OP_DO},
    {"WHILE", KR_ExpFunc::OP_WHILE},     {"NULL", KR_ExpFunc::OP_NULL},       {"GETY", KR_ExpFunc::OP_GETY},
  };

  // The terminating zero counts as a delimiter, which is what stops the name scan in ParseNode at
  // the end of the text.
  bool locIsDelimiter(char aChar)
  {
    return aChar == '(' || aChar == ')' || aChar == ',' || aChar == 0;
  }
}

// ---- Nodes ---------------------------------------------------------------------------------------

KR_ExpFunc::KR_ExpFunc(Operator anOperator) : myOperator(anOperator), myParams(0, 4)
{
}

// A node owns its parameters, so deleting the root frees the whole tree.
KR_ExpFunc::~KR_ExpFunc()
{
  for (KR_ExpFunc* locParam : myParams)
    delete locParam;
}

// Both the parser and Evaluate ask this, because the cases in Evaluate index myParams without a
// check of their own.
bool KR_ExpFunc::HasValidParamCount() const
{
  const int n = myParams.Count();
  switch (myOperator)
  {
    case OP_CONSTANT: return n == 0;
    // Without a parameter a variable is read, with one it is assigned: ST0(5) stores 5 in register
    // 0.
    case OP_VARIABLE: return n <= 1;
    case OP_SIN: case OP_COS: case OP_TAN: case OP_ATAN: case OP_SQR: case OP_SQRT: case OP_ROUND: case OP_ABS:
    case OP_NEG: return n == 1;
    case OP_GETY: case OP_RND: case OP_MIN: case OP_MAX: case OP_ADD: case OP_SUB: case OP_MUL: case OP_DIV:
    case OP_DO: case OP_WHILE: return n == 2;
    case OP_LIMIT: return n == 3;
    case OP_IF: return n == 2 || n == 3;
    // Two values to compare, the branch for true and, optionally, the branch for false.
    case OP_IFEQUAL: case OP_IFNOTEQUAL: case OP_IFBELOW: case OP_IFABOVE: return n == 3 || n == 4;
    case OP_NULL: return true;
  }
  return false;
}

float KR_ExpFunc::Evaluate()
{
  KC_ASSERT(HasValidParamCount());
  if (!HasValidParamCount())
    return 0.0f;
  // Each call of p runs the whole subtree again, and a subtree may store into variables. The cases
  // below therefore keep values in locals, both to run a parameter once and to fix the order,
  // which C++ leaves open for the operands of + or *.
  auto p = [this](int anIndex) { return myParams[anIndex]->Evaluate(); };
  switch (myOperator)
  {
    case OP_SIN: return sinf(p(0));
    case OP_COS: return cosf(p(0));
    case OP_TAN: return tanf(p(0));
    case OP_ATAN: return atanf(p(0));
    case OP_SQR: { const float v = p(0); return v * v; }
    case OP_SQRT: return sqrtf(p(0));
    // A draw of 0 gives a and one of 32767 gives b; for RND(2,4) a draw of 16384 gives about 3.
    case OP_RND: { const float a = p(0), b = p(1); return a + float(KC_Rand()) * (b - a) / 32767.0f; }
    // The cast drops the fraction towards zero: 2.7 gives 2 and -2.7 gives -2.
    case OP_ROUND: return float(int(p(0)));
    case OP_ABS: { const float v = p(0); return v >= 0.0f ? v : -v; }
    case OP_MIN: { const float a = p(0), b = p(1); return a < b ? a : b; }
    case OP_MAX: { const float a = p(0), b = p(1); return a > b ? a : b; }
    case OP_LIMIT:
    {
      const float v = p(0), lo = p(1), hi = p(2);
      return lo > v ? lo : (v > hi ? hi : v);
    }
    case OP_ADD: { const float a = p(0); return a + p(1); }
    case OP_SUB: { const float a = p(0); return a - p(1); }
    case OP_MUL: { const float a = p(0); return a * p(1); }
    case OP_DIV: { const float a = p(0); return a / p(1); }
    case OP_NEG: return -p(0);
    // Only the chosen branch runs, for its side effects; its value is dropped and the result, 1 or
    // 0, tells which way the test went.
    case OP_IF:
      if (p(0) != 0.0f)
      {
        p(1);
        return 1.0f;
      }
      if (myParams.Count() == 3)
        p(2);
      return 0.0f;
    case OP_IFEQUAL:
    case OP_IFNOTEQUAL:
    case OP_IFBELOW:
    case OP_IFABOVE:
    {
      const float a = p(0), b = p(1);
      const bool locTrue = myOperator == OP_IFEQUAL ? a == b
                           : myOperator == OP_IFNOTEQUAL ? a != b
                           : myOperator == OP_IFBELOW ? a < b
                                                      : a > b;
      if (locTrue)
      {
        p(2);
        return 1.0f;
      }
      if (myParams.Count() == 4)
        p(3);
      return 0.0f;
    }
    case OP_DO:
    {
      // The count is taken once, before the loop, and zero or less runs nothing.
      // DO(3,ST0(ADD(ST0,1))) raises register 0 by 3.
      const int n = int(p(0));
      for (int i = 0; i < n; ++i)
        p(1);
      return 0.0f;
    }
    // The condition is evaluated anew before each pass, so the body ends the loop by storing into
    // something the condition reads.
    case OP_WHILE:
      while (p(0) != 0.0f)
        p(1);
      return 0.0f;
    // Runs its parameters in order for their side effects, which makes it the way to put several
    // assignments into one branch.
    case OP_NULL:
      for (int i = 0; i < myParams.Count(); ++i)
        p(i);
      return 0.0f;
    default: return 0.0f;
  }
}

// An assignment returns the value before conversion: storing 2.7 in an int variable leaves 2 there
// but yields 2.7 to the enclosing call.
float KR_ExpVar::Evaluate()
{
  KC_ASSERT(myParams.Count() <= 1);
  if (myParams.Count() == 1)
  {
    const float locValue = myParams[0]->Evaluate();
    switch (myVarType)
    {
      case KR_ExpVariableTable::TYPE_FLOAT: *static_cast<float*>(myVariable) = locValue; break;
      case KR_ExpVariableTable::TYPE_DOUBLE: *static_cast<double*>(myVariable) = locValue; break;
      case KR_ExpVariableTable::TYPE_INT: *static_cast<int*>(myVariable) = int(locValue); break;
      // Going through int keeps the low eight bits, so 300 is stored as 44.
      case KR_ExpVariableTable::TYPE_BYTE: *static_cast<uint8_t*>(myVariable) = uint8_t(int(locValue) & 0xFF); break;
      default: KC_ASSERT(0); break;
    }
    return locValue;
  }
  switch (myVarType)
  {
    case KR_ExpVariableTable::TYPE_FLOAT: return *static_cast<float*>(myVariable);
    case KR_ExpVariableTable::TYPE_DOUBLE: return float(*static_cast<double*>(myVariable));
    case KR_ExpVariableTable::TYPE_INT: return float(*static_cast<int*>(myVariable));
    case KR_ExpVariableTable::TYPE_BYTE: return float(*static_cast<uint8_t*>(myVariable));
    default: KC_ASSERT(0); return 0.0f;
  }
}

// ---- Table ---------------------------------------------------------------------------------------

KR_ExpVariableTable::KR_ExpVariableTable() : myRegisters{}, myVariables(0, 16)
{
}

// A repeated call keeps the existing table with its registers and entries.
bool KR_ExpVariableTable::Create()
{
  if (!ourInstance)
    ourInstance = new KR_ExpVariableTable();
  return true;
}

void KR_ExpVariableTable::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

// The entry keeps the name pointer itself, so the name's characters have to stay in place as long
// as the entry does. Duplicates are accepted, and MakeNode takes the first match.
bool KR_ExpVariableTable::Register(int aType, void* aVariable, const char* aName)
{
  if (!ourInstance || !aVariable || !aName)
    return false;
  return ourInstance->myVariables.Add(Entry{aType, aVariable, aName});
}

// Removes one matching entry per call. Trees already compiled hold the variable's address and are
// not affected.
void KR_ExpVariableTable::Unregister(const char* aName)
{
  if (!ourInstance || !aName)
    return;
  for (int i = 0; i < ourInstance->myVariables.Count(); ++i)
    if (KC_StrCmpNoCase(ourInstance->myVariables[i].myName, aName) == 0)
    {
      ourInstance->myVariables.RemoveAtIndex(i);
      return;
    }
}

char* KR_ExpVariableTable::Parse(char* aText, KR_ExpFunc** anOutRoot)
{
  *anOutRoot = nullptr;
  if (!ourInstance || !aText)
    return nullptr;
  char* locEnd = ParseNode(aText, anOutRoot, 0);
  if (!locEnd)
  {
    // ParseNode leaves whatever it had built in *anOutRoot when it fails, so this one delete frees
    // the partial tree.
    delete *anOutRoot;
    *anOutRoot = nullptr;
  }
  return locEnd;
}

// Makes the node one name stands for: an operator keyword, a register
// (ST0-ST99), a number or a registered variable. Null, with a logged error,
// for a name that is none of these.
KR_ExpFunc* KR_ExpVariableTable::MakeNode(const char* aName)
{
  KR_ExpFunc* locNode = nullptr;
  for (const Keyword& locKeyword : locKeywords)
    if (KC_StrCmpNoCase(aName, locKeyword.myName) == 0)
    {
      locNode = new KR_ExpFunc(locKeyword.myOperator);
      break;
    }
  // The tests run left to right and stop at a terminator, so a one-letter name is not read past
  // its end. A name such as STEP fails the digit test and goes on to the variables.
  if (!locNode && toupper((unsigned char)aName[0]) == 'S' && toupper((unsigned char)aName[1]) == 'T' &&
      isdigit((unsigned char)aName[2]))
  {
    // Read as a long so that a huge number cannot overflow on its way to the
    // range check.
    const long locRegister = strtol(aName + 2, nullptr, 10);
    if (locRegister < 0 || locRegister >= NUM_REGISTERS)
    {
      KC_ERROR("Bone expression names register %s; registers are ST0 to ST99", aName);
      return nullptr;
    }
    locNode = new KR_ExpVar(TYPE_FLOAT, &ourInstance->myRegisters[locRegister]);
  }
  else if (!locNode && (isdigit((unsigned char)aName[0]) || aName[0] == '-'))
    locNode = new KR_ExpConstant(float(strtod(aName, nullptr)));
  else if (!locNode)
  {
    if (strncmp(aName, "OBJECT", 6) == 0)
    {
      KC_ERROR("Bone expression uses the reserved name %s", aName);
      return nullptr;
    }
    for (const Entry& locEntry : ourInstance->myVariables)
      if (KC_StrCmpNoCase(locEntry.myName, aName) == 0)
      {
        locNode = new KR_ExpVar(locEntry.myVarType, locEntry.myVariable);
        break;
      }
    if (!locNode)
      KC_ERROR("Bone expression names the unknown variable \"%s\"", aName);
  }
  return locNode;
}

// Returns where the caller goes on: at the ")" that closes the caller's list, behind a "," or
// behind the node's own argument list, or null on failure. In ADD(ST0,1), ST0 returns the position
// of "1" and 1 that of ")".
char* KR_ExpVariableTable::ParseNode(char* aText, KR_ExpFunc** anOutRoot, int aDepth)
{
  if (aDepth > MAX_DEPTH)
  {
    KC_ERROR("Bone expression nests deeper than %d calls", int(MAX_DEPTH));
    return nullptr;
  }
  char* locStart = aText;
  while (*locStart == ' ' || *locStart == '\t')
    ++locStart;
  char* locDelimiter = locStart;
  while (!locIsDelimiter(*locDelimiter))
    ++locDelimiter;
  // The delimiter has to be saved before the zero overwrites it, as the zero ends the name for
  // MakeNode.
  const char locKind = *locDelimiter;
  *locDelimiter = 0;
  KR_ExpFunc* locNode = MakeNode(locStart);
  if (!locNode)
    return nullptr;
  *anOutRoot = locNode;
  char* locPos = locDelimiter;
  if (locKind == ')')
  {
    *locPos = ')';
    return locNode->HasValidParamCount() ? locPos : nullptr;
  }
  if (locKind == ',')
    return locNode->HasValidParamCount() ? locPos + 1 : nullptr;
  if (locKind == 0)
  {
    if (!locNode->HasValidParamCount())
    {
      KC_ERROR("Bone expression: %s has the wrong number of arguments", locStart);
      return nullptr;
    }
    return locPos;
  }
  // An argument list follows the "(".
  ++locPos;
  for (;;)
  {
    KR_ExpFunc* locParam = nullptr;
    char* locNext = ParseNode(locPos, &locParam, aDepth + 1);
    // The parameter is attached even when its own parse failed, so that Parse can free it through
    // the root.
    if (locParam && !locNode->myParams.Add(locParam))
    {
      delete locParam;
      KC_ERROR("Bone expression: no room for a call's arguments");
      return nullptr;
    }
    if (!locNext)
      return nullptr;
    if (*locNext == 0)
    {
      KC_ERROR("Bone expression ends inside an argument list");
      return nullptr;
    }
    if (*locNext == ')')
    {
      locPos = locNext + 1;
      break;
    }
    // A nested call returns behind its own ")", so the comma after it is still unread here, while
    // a plain name has already consumed its comma.
    locPos = *locNext == ',' ? locNext + 1 : locNext;
  }
  if (!locNode->HasValidParamCount())
  {
    KC_ERROR("Bone expression: a call has %d arguments, which its operator does not take",
             locNode->myParams.Count());
    return nullptr;
  }
  return locPos;
}
