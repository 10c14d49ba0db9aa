// The bone expression language: a small prefix-call language of model
// templates ("ADD(ST0,1)", "IF(TIME,...)") compiled into node trees over 100
// float registers and variables that the program registers by name. Texts
// that name unknown variables, registers above 99 or calls with the wrong
// number of arguments are rejected when they are parsed.
#pragma once

#include "kc_growingarray.h"

#include <cstdint>

class KR_ExpFunc
{
public:
  enum Operator
  {
    OP_CONSTANT, OP_VARIABLE, OP_SIN, OP_COS, OP_TAN, OP_ATAN, OP_SQR, OP_SQRT, OP_RND, OP_ROUND, OP_ABS, OP_MIN,
    OP_MAX, OP_LIMIT, OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_NEG, OP_IF, OP_IFEQUAL, OP_IFNOTEQUAL, OP_IFBELOW,
    OP_IFABOVE, OP_DO, OP_WHILE, OP_NULL, OP_GETY,
  };

  explicit KR_ExpFunc(Operator anOperator);
  virtual ~KR_ExpFunc();
  KR_ExpFunc(const KR_ExpFunc&) = delete;
  KR_ExpFunc& operator=(const KR_ExpFunc&) = delete;

  virtual float Evaluate();
  // Whether the parameter count fits the operator.
  bool HasValidParamCount() const;

  Operator myOperator;
  KC_GrowingArray<KR_ExpFunc*> myParams;
};

class KR_ExpConstant : public KR_ExpFunc
{
public:
  explicit KR_ExpConstant(float aValue) : KR_ExpFunc(OP_CONSTANT), myValue(aValue) {}
  float Evaluate() override { return myValue; }
  float myValue;
};

class KR_ExpVar : public KR_ExpFunc
{
public:
  KR_ExpVar(int aVarType, void* aVariable) : KR_ExpFunc(OP_VARIABLE), myVarType(aVarType), myVariable(aVariable) {}
  // Reads the variable; with one parameter stores its value first.
  float Evaluate() override;
  int myVarType;  // 0 float, 1 double, 2 int, 3 unsigned byte
  void* myVariable;
};

class KR_ExpVariableTable
{
public:
  enum { NUM_REGISTERS = 100, MAX_DEPTH = 128 };
  enum { TYPE_FLOAT = 0, TYPE_DOUBLE = 1, TYPE_INT = 2, TYPE_BYTE = 3 };

  static bool Create();
  static void Destroy();
  static KR_ExpVariableTable* GetInstance() { return ourInstance; }

  static bool RegisterFloat(void* aVariable, const char* aName) { return Register(TYPE_FLOAT, aVariable, aName); }
  static bool RegisterDouble(void* aVariable, const char* aName) { return Register(TYPE_DOUBLE, aVariable, aName); }
  static bool RegisterInt(void* aVariable, const char* aName) { return Register(TYPE_INT, aVariable, aName); }
  static bool RegisterByte(void* aVariable, const char* aName) { return Register(TYPE_BYTE, aVariable, aName); }
  static void Unregister(const char* aName);

  // Compiles one text (modified in place); returns where parsing stopped, or
  // null with *anOutRoot null and a logged error for a text that is rejected.
  static char* Parse(char* aText, KR_ExpFunc** anOutRoot);

  float myRegisters[NUM_REGISTERS];

private:
  struct Entry
  {
    int myVarType;
    void* myVariable;
    const char* myName;
  };
  KR_ExpVariableTable();
  static bool Register(int aType, void* aVariable, const char* aName);
  static char* ParseNode(char* aText, KR_ExpFunc** anOutRoot, int aDepth);
  static KR_ExpFunc* MakeNode(const char* aName);

  KC_GrowingArray<Entry> myVariables;
  static KR_ExpVariableTable* ourInstance;
};
