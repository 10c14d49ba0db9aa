// Velm references, the types written "T*": the dotted name of a target
// instance of type T (or of another "T*" reference), or "NULL". The target
// is looked up again on every use in the namespace that holds the reference.
#pragma once

#include "velmtype.h"

class VelmRef : public VelmType
{
public:
  VelmRef(const char* aTypeName, const char* aName = "PROTOTYPE", const char* aTargetName = "NULL");
  ~VelmRef() override;

  using VelmType::Assign;

  // The target name.
  const char* GetValue() const override;
  // The target, whatever name is asked.
  VelmType* FindMember(const char* aName) override;
  bool Construct(VelmTypeManager& aTypeManager, ParseTool& aParser) override;
  // A target that cannot be found keeps its name, with a logged error.
  bool Write(VelmOutput& anOut, const char* anIndent, bool aWithType) override;
  VelmType* Clone() const override;
  bool Assign(const char* aValue) override;
  // Null: "NULL". A reference: its target name. Any other compatible
  // instance: its dotted path in the namespace that holds it.
  bool CopyFrom(VelmType* anInstance) override;
  bool SetDefaultValue(const char* aDefaultValue) override;
  void ClearValue() override;
  bool ResolveReferences(VelmTypeManager& aTypeManager, VelmNameSpace& aNameSpace) override;
  bool IsEqual(const VelmType* anInstance) const override;

  // The instance named by the target name in the namespace that holds this
  // reference; null for "NULL" (any case) or when nothing is found.
  VelmType* GetTarget();
  // A "T*" reference may point at a T instance or copy another "T*".
  bool IsCompatible(const VelmType* anInstance) const;
  bool IsNull() const;

private:
  // A clone's start: names and target name of aSource.
  explicit VelmRef(const VelmRef& aSource);

  VelmText myTargetName;
};
