// The policy that decides which unknown types and members a compile may pass
// over, remembering each decision so that it is asked once per type (and once
// per type and member), and EverythingIgnorer, the policy that passes over
// everything unknown.
#pragma once

#include "kc_list.h"
#include "kc_string.h"
#include "velmmemberignorer.h"

class ParseTool;

class VelmInstanceIgnorer
{
public:
  VelmInstanceIgnorer();
  virtual ~VelmInstanceIgnorer();                                                                   // 0
  // 0: pass over every instance of the type from now on; 1: this instance
  // only; anything else: do not.
  virtual int Sub_OkToIgnoreInstanceOfType(const char* aTypeName, const char* anInstanceName) = 0;  // 1
  // True: pass over this member in every instance of the type from now on.
  virtual bool Sub_OkToIgnoreMember(const char* aTypeName, const char* anInstanceName,
                                    const char* aMemberName) = 0;                                  // 2

  bool OkToIgnoreInstanceOfType(const char* aTypeName, const char* anInstanceName);
  bool OkToIgnoreMember(const char* aTypeName, const char* anInstanceName, const char* aMemberName);
  // Passes over the block that follows a refused line, if one does; false
  // when the file ends inside it.
  bool SkipInstance(ParseTool& aParser);

private:
  KC_List<KC_String> myIgnoredTypes;
  VelmMemberIgnorer myIgnoredMembers;
};

class EverythingIgnorer : public VelmInstanceIgnorer
{
public:
  int Sub_OkToIgnoreInstanceOfType(const char* aTypeName, const char* anInstanceName) override;
  bool Sub_OkToIgnoreMember(const char* aTypeName, const char* anInstanceName, const char* aMemberName) override;
};
