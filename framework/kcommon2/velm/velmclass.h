// Velm classes (CLASS declarations): named members in order, each an
// instance of a declared type, with the values the declaration gave them.
// Members are one array of pointers (in the arena of an arena instance), so
// access by position is direct at any count; GetMembers makes a list of them
// for callers that walk one.
#pragma once

#include "velmtype.h"

class VelmClass : public VelmType
{
public:
  enum
  {
    // Up to this many members, access by position walks the list.
    INDEX_THRESHOLD = 16,
    // A first path segment of this many characters or more finds nothing.
    MAX_SEGMENT_LENGTH = 512,
  };

  explicit VelmClass(const char* aTypeName, const char* aName = "PROTOTYPE", bool aUniqueNamesFlag = true);
  ~VelmClass() override;

  using VelmType::Assign;
  using VelmType::DeleteMember;

  VelmType* GetMember(int anIndex) override;
  // By name, or by dotted path through the members.
  VelmType* FindMember(const char* aName) override;
  const VelmTypeList& GetMembers() const override;
  int GetNumMembers() const override;
  // Puts the members in the order of the names; when the names do not match
  // the members one to one nothing changes and the answer is false.
  bool ReorderMembers(const VelmTextList& someNames) override;
  void ClearMembers() override;
  // The member at any depth.
  bool DeleteMember(VelmType* anInstance) override;
  // The first direct member of that name.
  bool DeleteMember(const char* aName) override;
  bool DetachMember(VelmType* anInstance) override;
  bool HasMember(const VelmType* anInstance) const override;
  // Reads the member block: "{", lines of type, name and optional default,
  // "}".
  bool Construct(VelmTypeManager& aTypeManager, ParseTool& aParser) override;
  bool Write(VelmOutput& anOut, const char* anIndent, bool aWithType) override;
  VelmType* Clone() const override;
  bool CopyFrom(VelmType* anInstance) override;
  // A value names the instance; the members follow as a block.
  bool Assign(ParseTool& aParser, const char* aValue, VelmTypeManager& aTypeManager,
              VelmInstanceIgnorer* anIgnorer) override;
  bool SetDefaultValue(const char* aDefaultValue) override;
  void ClearValue() override;
  bool AddMember(VelmType* anInstance) override;
  bool ResolveReferences(VelmTypeManager& aTypeManager, VelmNameSpace& aNameSpace) override;
  bool Contains(const VelmType* anInstance) const override;
  VelmType* FindByName(const char* aName) override;
  bool GetPath(const char* aPrefix, const VelmType* anInstance, KC_String& anOut) const override;
  bool IsEqual(const VelmType* anInstance) const override;
  // Order 31: whether members are written with their type names.
  virtual bool WritesMemberTypes() const;

  // The member array is the index; kept for callers that ask.
  void RebuildIndex();

protected:
  // A clone's start: names and unique-name flag, no members yet.
  explicit VelmClass(const VelmClass& aSource);
  // Appends clones of anInstance's members; false when one fails.
  bool CloneMembersOf(const VelmType* anInstance);
  // The member list without the unique-name test (script classes).
  bool AppendMember(VelmType* anInstance);
  // Deletes every member.
  void DeleteAllMembers();
  // Takes a member out of the list; false when it is not a direct member.
  bool UnlinkMember(VelmType* anInstance);
  VelmType* FindDirectMember(const char* aName) const;
  int IndexOf(const VelmType* anInstance) const;
  // Room for aCount members; false when none can be had.
  bool ReserveMembers(int aCount);
  // Keeps the list of GetMembers, when one was made, equal to the members.
  void MembersChanged();

  VelmType** myMembers;
  int myMemberCount;
  int myMemberCapacity;
};
