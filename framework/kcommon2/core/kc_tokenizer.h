// Splits a private copy of a text into tokens at delimiter characters: every
// delimiter in the copy becomes a terminator and each maximal run of other
// characters is one token, so empty tokens never occur. The option, binding
// and profile readers, the brush-atlas reader and the GUI animator's script
// reader use it.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class KC_Tokenizer
{
public:
  KC_Tokenizer(const char* aText, const char* someDelimiters);
  KC_Tokenizer(const KC_Tokenizer&) = delete;
  KC_Tokenizer& operator=(const KC_Tokenizer&) = delete;

  // Replaces the text and tokenizes it again.
  void Set(const char* aText, const char* someDelimiters);
  // Tokenizes the current copy; always true.
  bool Tokenize(const char* someDelimiters);

  int Count() const { return myTokens.Count(); }
  // Token anIndex, or the empty string for an index outside the tokens.
  const char* operator[](int anIndex) const;

private:
  KC_String myText;
  KC_GrowingArray<const char*> myTokens;
};

// The first occurrence of a non-NUL character in a NUL-terminated text, or
// null; the terminator itself is never found.
const char* KC_FindChar(const char* aText, char aCharacter);
