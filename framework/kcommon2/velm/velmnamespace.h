// The top-level instances of one Velm document and the type files its text
// includes. Every live namespace is known to a program-wide registry, which
// is how a reference finds the namespace that holds it; each namespace keeps
// an index from names to its top-level instances, so those lookups do not
// depend on the document's size.
#pragma once

#include "kc_growingarray.h"
#include "kc_hashmap.h"
#include "kc_string.h"
#include "velmtype.h"

class VelmNameSpace
{
public:
  VelmNameSpace();
  ~VelmNameSpace();
  VelmNameSpace(const VelmNameSpace&) = delete;
  VelmNameSpace& operator=(const VelmNameSpace&) = delete;

  // Deletes all instances and forgets the includes.
  void Clear();

  // Where the compiler puts the instances it reads for this namespace; made
  // on first use, let go of by Clear and the destructor.
  VelmArena* GetArena();

  // Appends the instance unless a top-level instance has its name; the
  // namespace then owns it.
  bool AddInstance(VelmType* anInstance);
  // A new instance of a declared type; null when the type is unknown or the
  // name is taken.
  VelmType* CreateInstance(VelmTypeManager& aTypeManager, const char* aTypeName, const char* anInstanceName);

  int GetNumInstances() const { return myInstanceCount; }
  VelmType* GetInstance(int aPosition, bool aReportFlag);
  void GetInstances(VelmTypeList& anOut, bool aClearFlag) const;
  // "top.member.member": the top-level instance by exact name, then its
  // members. Only a missing top-level instance is reported.
  VelmType* FindInstance(const char* aDottedName, bool aReportFlag);
  // The first instance of that name at any depth, depth-first.
  VelmType* FindByName(const char* aName);
  bool Contains(const VelmType* anInstance) const;
  // The dotted path of an instance of this namespace.
  bool GetFullName(const VelmType* anInstance, KC_String& anOut) const;

  bool ResolveReferences(VelmTypeManager& aTypeManager);
  // Whether any instance without members, at any depth, is a LOCTEXT.
  bool HasLocText() const;

  // Lower-cased, each once.
  void AddInclude(const char* aFileName);
  void GetIncludes(VelmTextList& anOut, bool aClearFlag) const;

  // Adds what the other namespace has and this one lacks; values already
  // here are never changed.
  bool Merge(VelmNameSpace& anOther);
  bool MergeInstance(VelmType* anInstance, VelmType* anInstanceToMerge);
  void MergeIncludes(VelmNameSpace& anOther);

  // Writes the document as Velm text; false (the old file kept) when it
  // cannot be written.
  bool Save(const char* aFileName);

  // The namespace that holds the instance at any depth, or null.
  static VelmNameSpace* FindOwner(const VelmType* anInstance);
  // Called when a top-level instance changes its name.
  static void InstanceRenamed(VelmType* anInstance, const char* anOldName);
  // The live namespaces, in the order they were made.
  static int GetNumNameSpaces();

private:
  static const VelmType* TopLevelOf(const VelmType* anInstance);
  bool OwnsTopLevel(const VelmType* anInstance) const;
  // Whether anInstance is a top-level instance here, looked for under aName.
  bool HoldsTopLevel(const VelmType* anInstance, const char* aName) const;
  VelmType* FindTopLevel(const char* aName) const;
  void ForgetInstances();

  // Open addressing over instance pointers: by name for the index (the
  // first instance of a name), by address for the set of top-level
  // instances. Empty slots are null, removed ones REMOVED_SLOT.
  struct Slot
  {
    VelmType* myInstance;
    uint32_t myHash;
  };
  struct Table
  {
    Slot* mySlots = nullptr;
    uint32_t myCapacity = 0;
    uint32_t myUsed = 0;  // live and removed slots
  };
  bool GrowInstances();

  // The top-level instances in the order they were added.
  VelmType** myInstanceArray;
  int myInstanceCount;
  int myInstanceCapacity;
  KC_GrowingArray<KC_String> myIncludes;
  Table myNameIndex;
  // Top-level instances renamed to a name another one had already: not in
  // the index, still held.
  KC_GrowingArray<VelmType*> myUnindexed;
  VelmArena* myArena;
};
