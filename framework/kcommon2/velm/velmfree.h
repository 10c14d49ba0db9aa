// Plain Velm values (NUMBER, DECIMAL, TEXT, FILE, LOCTEXT): a text and
// nothing else; numbers are not checked for being numbers. Also the writer's
// quoting of values, which every kind with a value on its line shares.
#pragma once

#include "velmtype.h"

class VelmFree : public VelmType
{
public:
  VelmFree(const char* aTypeName, bool anIsFile, const char* aName = "PROTOTYPE");
  ~VelmFree() override;

  using VelmType::Assign;

  const char* GetValue() const override;
  bool Construct(VelmTypeManager& aTypeManager, ParseTool& aParser) override;
  bool Write(VelmOutput& anOut, const char* anIndent, bool aWithType) override;
  VelmType* Clone() const override;
  // A non-empty text becomes the value (for FILE with every '\' turned into
  // '/'); an empty one stores "<empty>". Always true.
  bool Assign(const char* aValue) override;
  bool CopyFrom(VelmType* anInstance) override;
  bool SetDefaultValue(const char* aDefaultValue) override;
  void ClearValue() override;
  bool IsEqual(const VelmType* anInstance) const override;

  bool IsFile() const { return HasFlag(FLAG_KIND_A); }

  // The text a value is written as, so that reading the line gives the value
  // back unchanged: the value itself when it has no blank, no '"' at either
  // end and no "//"; otherwise the value between two '"'. An empty value is
  // written as "<empty>".
  static KC_String QuoteValue(const char* aValue);

protected:
  // A clone's start: names, value and file flag of aSource.
  explicit VelmFree(const VelmFree& aSource);
  void SetIsFile(bool anIsFile) { SetFlag(FLAG_KIND_A, anIsFile); }

  VelmText myValue;
};
