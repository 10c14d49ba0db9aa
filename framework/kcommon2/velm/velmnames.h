// What a Velm text document can carry in its names and values, for its
// writers: a document that holds a name the reader would split, strip or walk
// into is refused before it is written, since what it wrote could not be read
// back (the text stays what the game reads, so nothing is escaped).
#pragma once

#include "kc_string.h"

class VelmType;

namespace VelmNames
{
  // Why aName would not read back as written (a blank or control character
  // ends it, "//" starts a comment, a lone brace opens or closes a block);
  // null when it reads back.
  const char* GetNameFault(const char* aName);
  // Why aName is no name that other data can name: beyond GetNameFault, an
  // empty name names nothing, a dot walks into a member of a dotted path,
  // and a quote is taken off a quoted word. The names of the map's
  // documents keep to this.
  const char* GetPathNameFault(const char* aName);
  // Why a plain value would not read back: a line break or another control
  // character ends its line; null when it reads back.
  const char* GetValueFault(const char* aValue);
  // Why aValue is no value of the plain type aTypeName: a NUMBER is a
  // decimal number in the C locale within the 32-bit range (its whole part
  // is what is read), a DECIMAL a finite one; "<empty>" (no value) is one of
  // either. Null when it is, and
  // for every other type.
  const char* GetTypeFault(const char* aTypeName, const char* aValue);
  // The first instance at or below anInstance, in member order, whose name or
  // value would not read back (with aPathNamesFlag, whose name is no path
  // name either): its dotted path goes to aPathOut and the reason to
  // aFaultOut. Null when there is none.
  const VelmType* FindUnwritable(const VelmType* anInstance, KC_String& aPathOut, const char*& aFaultOut,
                                 bool aPathNamesFlag = false);
  // For the writers: true when anInstance's own name and value read back;
  // otherwise one error naming it, and false.
  bool CheckWritable(const VelmType* anInstance);
}
