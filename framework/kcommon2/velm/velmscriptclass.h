// Velm script classes (SCRIPTCLASS declarations): a list of members whose
// types come from a declared list of legal type names. Members are created
// by naming a legal type, get generated names, and are written with their
// types so that reading them back rebuilds the same list.
#pragma once

#include "velmclass.h"

class VelmScriptClass : public VelmClass
{
public:
  explicit VelmScriptClass(const char* aTypeName, const char* aName = "PROTOTYPE");
  ~VelmScriptClass() override;

  using VelmType::Assign;
  using VelmType::DeleteMember;

  // For a legal type name: a new member of that type under a unique name.
  VelmType* FindOrCreateMember(VelmTypeManager& aTypeManager, const char* aName) override;
  bool IsLegalType(const char* aTypeName) const override;
  // Reads the block of legal type names: "{", one per line, "}".
  bool Construct(VelmTypeManager& aTypeManager, ParseTool& aParser) override;
  VelmType* Clone() const override;
  bool CopyFrom(VelmType* anInstance) override;
  // Only members of a legal type; names may repeat.
  bool AddMember(VelmType* anInstance) override;
  bool ResolveReferences(VelmTypeManager& aTypeManager, VelmNameSpace& aNameSpace) override;
  void GetLegalValues(VelmTextList& anOut) const override;
  bool IsScriptClass() const override;
  bool WritesMemberTypes() const override;

  // Replaces the members by clones of anInstance's (same type name only).
  bool CopyMembers(VelmType* anInstance);
  // "%s(%d)" of the type name and a program-wide counter that only grows,
  // tried until no member has the name.
  void MakeUniqueName(const char* aTypeName, KC_String& anOut) const;
  bool AddLegalType(const char* aTypeName);

private:
  // A clone's start: names and legal types, no members yet.
  explicit VelmScriptClass(const VelmScriptClass& aSource);

  VelmSharedList myLegalTypes;
};
