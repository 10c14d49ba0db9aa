// The members, per type name, that an instance ignorer has agreed to pass
// over, so that its policy is asked once per type and member.
#pragma once

#include "kc_keytree.h"
#include "kc_list.h"
#include "kc_string.h"

class VelmMemberIgnorer
{
public:
  VelmMemberIgnorer();
  ~VelmMemberIgnorer();
  VelmMemberIgnorer(const VelmMemberIgnorer&) = delete;
  VelmMemberIgnorer& operator=(const VelmMemberIgnorer&) = delete;

  // The type's list, made empty and entered when missing.
  KC_List<KC_String>* GetMemberList(const char* aTypeName);
  bool IsIgnored(const char* aTypeName, const char* aMemberName);
  bool AddIgnored(const char* aTypeName, const char* aMemberName);

private:
  // Type names ordered by their bytes.
  struct Key
  {
    KC_String myText;
    bool operator<(const Key& anOther) const;
    bool operator==(const Key& anOther) const;
  };

  KC_KeyTree<KC_List<KC_String>*, Key> myTypes;
};
