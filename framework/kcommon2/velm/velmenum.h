// Velm enumerations (TYPE declarations): a value out of a list of legal
// texts, declared one per line. A new instance starts at the first legal
// value; any other text is refused.
#pragma once

#include "velmfree.h"

class VelmEnum : public VelmFree
{
public:
  explicit VelmEnum(const char* aTypeName, const char* aName = "PROTOTYPE");
  ~VelmEnum() override;

  using VelmType::Assign;

  int GetValueIndex() const override;
  // Reads the block of legal values: "{", one value per line, "}".
  bool Construct(VelmTypeManager& aTypeManager, ParseTool& aParser) override;
  VelmType* Clone() const override;
  // Only a legal value (same case) is taken; any other logs an error.
  bool Assign(const char* aValue) override;
  // Declared enumerations have no default: the text must be empty.
  bool SetDefaultValue(const char* aDefaultValue) override;
  void GetLegalValues(VelmTextList& anOut) const override;

  bool IsLegalValue(const char* aValue) const;
  // False when the value is there already.
  bool AddLegalValue(const char* aValue);

private:
  // A clone's start (the legal values are shared by Clone).
  explicit VelmEnum(const VelmEnum& aSource);

  VelmSharedList myLegalValues;
};
