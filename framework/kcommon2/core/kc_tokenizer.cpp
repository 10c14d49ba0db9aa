/*
 * Cuts a private copy of the text in place and keeps pointers into it, so a token is valid only
 * until the next Set or the end of the tokenizer.
 */
#include "kc_tokenizer.h"

KC_Tokenizer::KC_Tokenizer(const char* aText, const char* someDelimiters) : myTokens(0, 32)
{
  Set(aText, someDelimiters);
}

void KC_Tokenizer::Set(const char* aText, const char* someDelimiters)
{
  myText = aText;
  Tokenize(someDelimiters);
}

bool KC_Tokenizer::Tokenize(const char* someDelimiters)
{
  myTokens.RemoveAll();
  const int locLength = myText.GetLength();
  if (locLength == 0)
    return true;
  // A non-empty string owns its block, so the copy may be cut in place.
  char* locText = const_cast<char*>(myText.GetString());
  bool locInToken = false;
  // With delimiter ",", the text ",a,,b" gives the tokens "a" and "b"; neighbouring delimiters
  // only clear locInToken again.
  for (int i = 0; i < locLength; ++i)
  {
    // With null delimiters nothing is cut and the whole text is one token.
    if (someDelimiters && KC_FindChar(someDelimiters, locText[i]))
    {
      locText[i] = 0;
      locInToken = false;
    }
    else if (!locInToken)
    {
      myTokens.Add(locText + i);
      locInToken = true;
    }
  }
  return true;
}

const char* KC_Tokenizer::operator[](int anIndex) const
{
  if (anIndex < 0 || anIndex >= myTokens.Count())
    return "";
  return myTokens[anIndex];
}

const char* KC_FindChar(const char* aText, char aCharacter)
{
  if (!aText || aCharacter == 0)
    return nullptr;
  for (; *aText; ++aText)
  {
    if (*aText == aCharacter)
      return aText;
  }
  return nullptr;
}
