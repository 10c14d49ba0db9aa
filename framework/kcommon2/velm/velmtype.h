// The root of the Velm object family: every Velm type and every instance is a
// VelmType. A type object is an instance named "PROTOTYPE"; declaring a type
// clones the prototype of its kind, creating an instance clones the type.
// The virtual operations keep a fixed order, which tools that work on
// instances through them rely on. The kinds themselves live in velmfree.h,
// velmenum.h, velmref.h, velmclass.h and velmscriptclass.h.
#pragma once

#include "kc_list.h"
#include "kc_string.h"
#include "velmarena.h"

#include <atomic>
#include <cstdint>
#include <new>

class ParseTool;
class VelmInstanceIgnorer;
class VelmNameSpace;
class VelmOutput;
class VelmTypeManager;
class VelmType;

typedef KC_List<VelmType*> VelmTypeList;
typedef KC_List<KC_String> VelmTextList;

// A list of texts that a type object and all its instances share (legal
// values, legal types): copied only when one of them changes it.
class VelmSharedList
{
public:
  VelmSharedList() : myData(nullptr) {}
  VelmSharedList(const VelmSharedList& anOther) : myData(anOther.myData) { Hold(); }
  VelmSharedList& operator=(const VelmSharedList& anOther)
  {
    if (myData != anOther.myData)
    {
      Drop();
      myData = anOther.myData;
      Hold();
    }
    return *this;
  }
  ~VelmSharedList() { Drop(); }

  const VelmTextList& Get() const { return myData ? myData->myList : Empty(); }
  int Count() const { return myData ? myData->myList.Count() : 0; }
  // The list to change: a copy of its own first when it is shared.
  VelmTextList& Edit();

private:
  struct Data
  {
    std::atomic<int> myRefs;
    VelmTextList myList;
  };
  void Hold()
  {
    if (myData)
      myData->myRefs.fetch_add(1, std::memory_order_relaxed);
  }
  void Drop();
  static const VelmTextList& Empty();

  Data* myData;
};

// Walks a list that the walker must not change.
template <class T>
class VelmConstIterator : public KC_ListIterator<T>
{
public:
  explicit VelmConstIterator(const KC_List<T>& aList) : KC_ListIterator<T>(const_cast<KC_List<T>&>(aList)) {}
};

class VelmType
{
public:
  // Program-wide texts: the value of instances without one, the target of a
  // reference that points nowhere, the answer of a failed member lookup and
  // the stored form of an empty plain value.
  static const char* const ourEmptyText;
  static const char* const ourNullText;
  static const char* const ourInvalidDereferenceText;
  static const char* const ourEmptyValueText;

  VelmType(const char* aTypeName, const char* aName);

  // New objects come from the current arena (VelmArenaScope) or the heap;
  // deleting one gives its memory back to where it came from.
  static void* operator new(size_t aSize) { return VelmArena::NewObject(aSize); }
  static void operator delete(VelmType* anInstance, std::destroying_delete_t);
  static void operator delete(void* aMemory) { ::operator delete(aMemory); }

  // ---- Virtual operations, in their fixed order ----------------------------------

  virtual ~VelmType();                                                                   // 0
  virtual const char* GetValue() const;                                                  // 1
  virtual VelmType* GetMember(int anIndex);                                              // 2
  virtual VelmType* FindOrCreateMember(VelmTypeManager& aTypeManager, const char* aName); // 3
  virtual VelmType* FindMember(const char* aName);                                       // 4
  virtual const VelmTypeList& GetMembers() const;                                        // 5
  virtual int GetNumMembers() const;                                                     // 6
  virtual bool ReorderMembers(const VelmTextList& someNames);                            // 7
  virtual void ClearMembers();                                                           // 8
  virtual bool DeleteMember(VelmType* anInstance);                                       // 9
  virtual bool DeleteMember(const char* aName);                                          // 10
  virtual bool DetachMember(VelmType* anInstance);                                       // 11
  virtual bool HasMember(const VelmType* anInstance) const;                              // 12
  virtual bool IsLegalType(const char* aTypeName) const;                                 // 13
  virtual int GetValueIndex() const;                                                     // 14
  // Reads the declaration block that follows a type's declaration line.
  virtual bool Construct(VelmTypeManager& aTypeManager, ParseTool& aParser) = 0;         // 15
  virtual bool Write(VelmOutput& anOut, const char* anIndent, bool aWithType) = 0;       // 16
  virtual VelmType* Clone() const = 0;                                                   // 17
  virtual bool Assign(const char* aValue);                                               // 18
  virtual bool CopyFrom(VelmType* anInstance) = 0;                                       // 19
  // Reads an instance from the text after its name: a value on the same line
  // or a block of member lines.
  virtual bool Assign(ParseTool& aParser, const char* aValue, VelmTypeManager& aTypeManager,
                      VelmInstanceIgnorer* anIgnorer);                                   // 20
  virtual bool SetDefaultValue(const char* aDefaultValue) = 0;                           // 21
  virtual void ClearValue() = 0;                                                         // 22
  virtual bool AddMember(VelmType* anInstance);                                          // 23
  virtual bool ResolveReferences(VelmTypeManager& aTypeManager, VelmNameSpace& aNameSpace); // 24
  virtual void GetLegalValues(VelmTextList& anOut) const;                                // 25
  virtual bool Contains(const VelmType* anInstance) const;                               // 26
  virtual VelmType* FindByName(const char* aName);                                       // 27
  virtual bool GetPath(const char* aPrefix, const VelmType* anInstance, KC_String& anOut) const; // 28
  virtual bool IsEqual(const VelmType* anInstance) const = 0;                            // 29
  virtual bool IsScriptClass() const;                                                    // 30
  // (31, WritesMemberTypes, exists from VelmClass on.)

  // ---- Non-virtual operations --------------------------------------------------

  const char* GetTypeName() const { return myTypeName.Get(); }
  const char* GetName() const { return myName.Get(); }
  VelmType* GetParent() const { return (VelmType*)(myParentBits & ~(uintptr_t)FLAG_MASK); }
  // The arena the object lives in; null for one on the heap or elsewhere.
  VelmArena* GetArena() const { return (myParentBits & FLAG_IN_ARENA) ? VelmArena::Of(this) : nullptr; }
  // Renames the instance; the namespace that holds a top-level instance keeps
  // finding it under its new name.
  void SetName(const char* aName);

  // The highest n of every name given so far that ends in "(n)", 0 when
  // there was none: no instance is named "...(m)" for a larger m.
  static int GetHighestNumberedName();

  // Clone, named aName; null when the clone fails.
  VelmType* Instantiate(const char* aName) const;
  // On a prototype: a new type object of aTypeName with the default value;
  // null when the kind refuses the default.
  VelmType* CreateType(const char* aTypeName, const char* aDefaultValue) const;

  // The member's value; a missing member gives the empty text when silent,
  // otherwise an error and "<INVALID DEREFERENCE>".
  const char* GetMemberValue(const char* aName, bool aSilentFlag = false);
  int GetMemberValueInt(const char* aName);
  float GetMemberValueFloat(const char* aName);
  int GetValueInt() const;
  float GetValueFloat() const;
  bool SetValueInt(int aValue);
  bool SetValueFloat(float aValue);

  // Removes one '"' at the end, then, when the text had at least two
  // characters, one at the start.
  static KC_String StripQuotes(const char* aText);

  // The prototype of a kind ("NUMBER", "CLASS", ...), or null.
  static VelmType* FindPrototype(const char* aKindName);
  static bool RegisterPrototype(VelmType* aPrototype);

protected:
  // The two forms of the instance syntax (Assign, order 20).
  bool AssignValueForm(ParseTool& aParser, const char* aValue);
  bool AssignBlockForm(ParseTool& aParser, VelmTypeManager& aTypeManager, VelmInstanceIgnorer* anIgnorer);

  // A clone's start: the type name and name of aSource, shared where they
  // may be.
  explicit VelmType(const VelmType& aSource);

  // Members set the parent of what they take in and clear it on release.
  void SetParent(VelmType* aParent) { myParentBits = (uintptr_t)aParent | (myParentBits & FLAG_MASK); }
  void SetTypeName(const char* aTypeName) { myTypeName.Set(aTypeName, GetArena()); }

  // The low bits of the parent word: whether the object lives in an arena,
  // and one flag each kind may use for itself (the FILE kind, unique member
  // names, a member list made for GetMembers).
  enum
  {
    FLAG_IN_ARENA = 1,
    FLAG_KIND_A = 2,
    FLAG_KIND_B = 4,
    FLAG_MASK = 7,
  };
  bool HasFlag(uintptr_t aFlag) const { return (myParentBits & aFlag) != 0; }
  void SetFlag(uintptr_t aFlag, bool anOnFlag)
  {
    myParentBits = anOnFlag ? (myParentBits | aFlag) : (myParentBits & ~aFlag);
  }

  static const VelmTypeList& EmptyList();

  uintptr_t myParentBits;
  VelmText myTypeName;
  VelmText myName;

  friend class VelmClass;
};
