#include "kc_xmlparser.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"

#include <climits>
#include <cstring>

namespace
{
  // Deeper nesting than any of the system's files ends the parse instead of
  // exhausting the stack.
  const int locMaxDepth = 256;

  inline bool locIsBlank(char aChar)
  {
    return aChar == ' ' || aChar == '\t' || aChar == '\r' || aChar == '\n';
  }

  inline bool locIsDigit(char aChar)
  {
    return aChar >= '0' && aChar <= '9';
  }

  // A reading position inside a span; reads never pass its end.
  struct locSpanReader
  {
    const char* myPos;
    const char* myEnd;

    void SkipBlanks()
    {
      while (myPos < myEnd && locIsBlank(*myPos))
        ++myPos;
    }

    // The next run of non-blank characters, at most 31 of them, copied into
    // aBuffer. False when the span holds no further character.
    bool NextToken(char (&aBuffer)[32])
    {
      SkipBlanks();
      int locLength = 0;
      while (myPos < myEnd && !locIsBlank(*myPos))
      {
        if (locLength < 31)
          aBuffer[locLength++] = *myPos;
        ++myPos;
      }
      aBuffer[locLength] = 0;
      return locLength > 0;
    }

    bool NextFloat(float& aValue)
    {
      char locToken[32];
      if (!NextToken(locToken))
        return false;
      aValue = (float)KC_AtoF(locToken);
      return true;
    }

    bool NextInt(int& aValue)
    {
      char locToken[32];
      if (!NextToken(locToken))
        return false;
      aValue = KC_AtoI(locToken);
      return true;
    }

    // Passes over blanks and markup "<...>".
    void SkipBlanksAndMarkup()
    {
      for (;;)
      {
        SkipBlanks();
        if (myPos >= myEnd || *myPos != '<')
          return;
        while (myPos < myEnd && *myPos != '>')
          ++myPos;
        if (myPos < myEnd)
          ++myPos;
      }
    }
  };

  // Reads up to aCount tuples of N components through aReadOne.
  template <int N, typename T, typename Reader>
  int locReadTuples(locSpanReader& aReader, T* anOut, int aCount, Reader aReadOne)
  {
    int locRead = 0;
    while (locRead < aCount)
    {
      typename std::remove_reference<decltype(anOut[0][0])>::type locValues[N];
      for (int i = 0; i < N; ++i)
      {
        if (!aReadOne(aReader, locValues[i]))
          return locRead;
      }
      for (int i = 0; i < N; ++i)
        anOut[locRead][i] = locValues[i];
      ++locRead;
    }
    return locRead;
  }

  // Appends to an element's list. The lists start small (most elements have
  // a few attributes and children) and double when full, so that an element
  // with very many costs time in proportion to their number.
  template <class T>
  bool locAppend(KC_GrowingArray<T>& aList, const T& anItem)
  {
    const int locCapacity = aList.GetCapacity();
    if (aList.Count() == locCapacity && locCapacity >= 8 && locCapacity <= INT_MAX / 2)
      aList.Realloc(locCapacity * 2);
    return aList.Add(anItem);
  }

  // The line (counted from 1) of a position in the text.
  int locLineOf(const char* aStart, const char* aPos)
  {
    int locLine = 1;
    for (const char* locAt = aStart; locAt < aPos; ++locAt)
      if (*locAt == '\n')
        ++locLine;
    return locLine;
  }

  bool locReadFloat(locSpanReader& aReader, float& aValue)
  {
    return aReader.NextFloat(aValue);
  }

  bool locReadInt(locSpanReader& aReader, int& aValue)
  {
    return aReader.NextInt(aValue);
  }
}

// ---- KC_XmlValue --------------------------------------------------------------

bool KC_XmlValue::Equals(const char* aText) const
{
  if (!aText)
    return myLength == 0;
  size_t locLength = strlen(aText);
  return locLength == (size_t)myLength && (myLength == 0 || memcmp(myText, aText, locLength) == 0);
}

bool KC_XmlValue::Equals(const KC_XmlValue& anOther) const
{
  return myLength == anOther.myLength && (myLength == 0 || memcmp(myText, anOther.myText, (size_t)myLength) == 0);
}

bool KC_XmlValue::EqualsNoCase(const char* aText) const
{
  if (!aText)
    return myLength == 0;
  size_t locLength = strlen(aText);
  return locLength == (size_t)myLength && (myLength == 0 || KC_StrnCmpNoCase(myText, aText, myLength) == 0);
}

void KC_XmlValue::GetString(KC_String& anOut) const
{
  if (myLength > 0)
    anOut = KC_String(myText, myLength);
  else
    anOut.MakeEmpty();
}

float KC_XmlValue::GetFloat() const
{
  locSpanReader locReader = { myText, myText + myLength };
  float locValue = 0.0f;
  return locReader.NextFloat(locValue) ? locValue : 0.0f;
}

int KC_XmlValue::GetInt() const
{
  locSpanReader locReader = { myText, myText + myLength };
  int locValue = 0;
  return locReader.NextInt(locValue) ? locValue : 0;
}

KC_Vector2f KC_XmlValue::GetVector2() const
{
  locSpanReader locReader = { myText, myText + myLength };
  KC_Vector2f locResult(0.0f, 0.0f);
  for (int i = 0; i < 2 && locReader.NextFloat(locResult[i]); ++i)
  {
  }
  return locResult;
}

KC_Vector3f KC_XmlValue::GetVector3() const
{
  locSpanReader locReader = { myText, myText + myLength };
  KC_Vector3f locResult(0.0f, 0.0f, 0.0f);
  for (int i = 0; i < 3 && locReader.NextFloat(locResult[i]); ++i)
  {
  }
  return locResult;
}

KC_Vector3<int> KC_XmlValue::GetIntVector3() const
{
  locSpanReader locReader = { myText, myText + myLength };
  KC_Vector3<int> locResult(0, 0, 0);
  for (int i = 0; i < 3 && locReader.NextInt(locResult[i]); ++i)
  {
  }
  return locResult;
}

KC_Vector4f KC_XmlValue::GetVector4() const
{
  locSpanReader locReader = { myText, myText + myLength };
  KC_Vector4f locResult(0.0f, 0.0f, 0.0f, 0.0f);
  for (int i = 0; i < 4 && locReader.NextFloat(locResult[i]); ++i)
  {
  }
  return locResult;
}

int KC_XmlValue::GetFloatArray(float* anOut, int aCount) const
{
  locSpanReader locReader = { myText, myText + myLength };
  int locRead = 0;
  while (locRead < aCount && locReader.NextFloat(anOut[locRead]))
    ++locRead;
  return locRead;
}

int KC_XmlValue::GetIntArray(int* anOut, int aCount) const
{
  locSpanReader locReader = { myText, myText + myLength };
  int locRead = 0;
  while (locRead < aCount && locReader.NextInt(anOut[locRead]))
    ++locRead;
  return locRead;
}

int KC_XmlValue::GetVector2Array(KC_Vector2f* anOut, int aCount) const
{
  locSpanReader locReader = { myText, myText + myLength };
  return locReadTuples<2>(locReader, anOut, aCount, &locReadFloat);
}

int KC_XmlValue::GetVector3Array(KC_Vector3f* anOut, int aCount) const
{
  locSpanReader locReader = { myText, myText + myLength };
  return locReadTuples<3>(locReader, anOut, aCount, &locReadFloat);
}

int KC_XmlValue::GetIntVector3Array(KC_Vector3<int>* anOut, int aCount) const
{
  locSpanReader locReader = { myText, myText + myLength };
  return locReadTuples<3>(locReader, anOut, aCount, &locReadInt);
}

int KC_XmlValue::GetVector4Array(KC_Vector4f* anOut, int aCount) const
{
  locSpanReader locReader = { myText, myText + myLength };
  return locReadTuples<4>(locReader, anOut, aCount, &locReadFloat);
}

void KC_XmlValue::GetIntList(KC_GrowingArray<int>& anOut) const
{
  anOut.Realloc(0);
  anOut.Init(32, 32);
  locSpanReader locReader = { myText, myText + myLength };
  for (;;)
  {
    locReader.SkipBlanksAndMarkup();
    if (locReader.myPos >= locReader.myEnd)
      return;
    char locFirst = *locReader.myPos;
    if (!locIsDigit(locFirst) && locFirst != '-' && locFirst != '+')
      return;
    char locToken[32];
    int locLength = 0;
    locToken[locLength++] = locFirst;
    ++locReader.myPos;
    while (locReader.myPos < locReader.myEnd && locIsDigit(*locReader.myPos))
    {
      if (locLength < 31)
        locToken[locLength++] = *locReader.myPos;
      ++locReader.myPos;
    }
    locToken[locLength] = 0;
    anOut.Add(KC_AtoI(locToken));
  }
}

void KC_XmlValue::GetStringList(KC_GrowingArray<KC_String>& anOut) const
{
  anOut.Realloc(0);
  anOut.Init(32, 32, true);
  locSpanReader locReader = { myText, myText + myLength };
  for (;;)
  {
    locReader.SkipBlanksAndMarkup();
    if (locReader.myPos >= locReader.myEnd)
      return;
    const char* locStart = locReader.myPos;
    const char* locStop;
    if (*locStart == '"' || *locStart == '\'')
    {
      char locQuote = *locStart++;
      locStop = locStart;
      while (locStop < locReader.myEnd && *locStop != locQuote)
        ++locStop;
      locReader.myPos = locStop < locReader.myEnd ? locStop + 1 : locStop;
    }
    else
    {
      locStop = locStart;
      while (locStop < locReader.myEnd && !locIsBlank(*locStop))
        ++locStop;
      locReader.myPos = locStop;
    }
    anOut.Add(KC_String(locStart, (int)(locStop - locStart)));
  }
}

// ---- KC_XmlElement --------------------------------------------------------------

KC_XmlElement::KC_XmlElement(KC_XmlElement* aParent)
  : myAttributes(0, 8), myChildren(0, 8), myParent(aParent)
{
}

KC_XmlElement::~KC_XmlElement()
{
  for (int i = 0; i < myChildren.Count(); ++i)
    delete myChildren[i];
}

const KC_XmlElement::Attribute* KC_XmlElement::FindAttribute(const char* aName) const
{
  for (int i = 0; i < myAttributes.Count(); ++i)
  {
    if (myAttributes[i].myName.Equals(aName))
      return &myAttributes[i];
  }
  return nullptr;
}

const KC_XmlElement::Attribute* KC_XmlElement::FindAttributeWithValue(const char* aName, const char* aValue) const
{
  for (int i = 0; i < myAttributes.Count(); ++i)
  {
    if (myAttributes[i].myName.Equals(aName) && myAttributes[i].myValue.Equals(aValue))
      return &myAttributes[i];
  }
  return nullptr;
}

KC_XmlValue KC_XmlElement::GetAttributeValue(const char* aName) const
{
  const Attribute* locAttribute = FindAttribute(aName);
  return locAttribute ? locAttribute->myValue : KC_XmlValue();
}

KC_XmlElement* KC_XmlElement::FindChild(const char* aName) const
{
  for (int i = 0; i < myChildren.Count(); ++i)
  {
    if (myChildren[i]->myName.Equals(aName))
      return myChildren[i];
  }
  return nullptr;
}

KC_XmlElement* KC_XmlElement::FindChildWithAttribute(const char* aName, const char* anAttribute, const char* aValue) const
{
  for (int i = 0; i < myChildren.Count(); ++i)
  {
    if (myChildren[i]->myName.Equals(aName) && myChildren[i]->FindAttributeWithValue(anAttribute, aValue))
      return myChildren[i];
  }
  return nullptr;
}

KC_XmlElement* KC_XmlElement::GetChild(int anIndex) const
{
  KC_ASSERT(anIndex >= 0 && anIndex < myChildren.Count());
  if (anIndex < 0 || anIndex >= myChildren.Count())
    return nullptr;
  return myChildren[anIndex];
}

// ---- Scanner ----------------------------------------------------------------------

// The document position of the parser; every step stops at the text's end.
class KC_XmlParser::Scanner
{
public:
  Scanner(const char* aStart, const char* anEnd) : myPos(aStart), myEnd(anEnd) {}

  bool AtEnd() const { return myPos >= myEnd; }
  char Peek() const { return myPos < myEnd ? *myPos : 0; }
  void Step()
  {
    if (myPos < myEnd)
      ++myPos;
  }

  void SkipBlanks()
  {
    while (myPos < myEnd && locIsBlank(*myPos))
      ++myPos;
  }

  // Moves to the next character of aSet; false (at the end) when none follows.
  bool FindCharOf(const char* aSet)
  {
    while (myPos < myEnd && !strchr(aSet, *myPos))
      ++myPos;
    return myPos < myEnd;
  }

  // Moves just past the next occurrence of aText (compared ignoring case).
  bool GoPast(const char* aText)
  {
    int locLength = (int)strlen(aText);
    for (const char* locAt = myPos; locAt + locLength <= myEnd; ++locAt)
    {
      if (KC_StrnCmpNoCase(locAt, aText, locLength) == 0)
      {
        myPos = locAt + locLength;
        return true;
      }
    }
    myPos = myEnd;
    return false;
  }

  // Moves just past the next '<'.
  bool GoPastNextOpen() { return GoPast("<"); }

  // Passes over comments "!...-->" at a position just after a '<', together
  // with the '<' that follows each. False for a comment that never ends.
  bool SkipComments()
  {
    while (Peek() == '!')
    {
      if (!GoPast("-->"))
        return false;
      GoPastNextOpen();
    }
    return true;
  }

  // A token: a quoted run (quotes excluded, reading goes on after the closing
  // quote) or a run up to the next of " \t\n\r/<>=". Empty tokens do not count.
  bool ReadToken(KC_XmlValue& anOut)
  {
    SkipBlanks();
    if (AtEnd())
      return false;
    char locFirst = *myPos;
    if (locFirst == '"' || locFirst == '\'')
    {
      const char* locStart = ++myPos;
      while (myPos < myEnd && *myPos != locFirst)
        ++myPos;
      anOut = KC_XmlValue(locStart, (int)(myPos - locStart));
      Step();
    }
    else
    {
      const char* locStart = myPos;
      while (myPos < myEnd && !strchr(" \t\n\r/<>=", *myPos))
        ++myPos;
      anOut = KC_XmlValue(locStart, (int)(myPos - locStart));
    }
    return anOut.GetLength() > 0;
  }

  const char* myPos;
  const char* myEnd;
};

// ---- KC_XmlParser -------------------------------------------------------------------

KC_XmlParser::KC_XmlParser()
  : myRoot(nullptr), myTextStart(nullptr), myTextEnd(nullptr), myOwnsText(false), myStopElement(nullptr)
{
}

KC_XmlParser::~KC_XmlParser()
{
  Clear();
}

void KC_XmlParser::Clear()
{
  delete myRoot;
  myRoot = nullptr;
  if (myOwnsText)
    delete[] myTextStart;
  myTextStart = nullptr;
  myTextEnd = nullptr;
  myOwnsText = false;
}

bool KC_XmlParser::Parse(char* aText, int aLength, bool anOwnsText, const char* aSourceName)
{
  Clear();
  myTextStart = aText;
  myTextEnd = aText ? aText + (aLength > 0 ? aLength : 0) : nullptr;
  myOwnsText = anOwnsText;
  myStopElement = nullptr;
  const char* locSource = aSourceName ? aSourceName : "(text)";
  if (!aText || aLength <= 0)
  {
    KC_ERROR("XML file %s is empty", locSource);
    return false;
  }

  Scanner locScanner(myTextStart, myTextEnd);
  bool locFoundRoot = locScanner.GoPastNextOpen();
  if (locFoundRoot && locScanner.Peek() == '?')
    locFoundRoot = locScanner.GoPast("?>") && locScanner.GoPastNextOpen();
  if (!locFoundRoot || !locScanner.SkipComments() || locScanner.AtEnd())
  {
    KC_ERROR("XML file %s holds no element (line %d)", locSource, locLineOf(myTextStart, locScanner.myPos));
    return false;
  }

  myRoot = new KC_XmlElement(nullptr);
  const ElementResult locResult = ParseElement(locScanner, myRoot, 0);
  if (locResult == ELEMENT_FAILED)
  {
    KC_ERROR("XML file %s: the start tag of its root element is not closed (line %d)", locSource,
             locLineOf(myTextStart, locScanner.myPos));
    delete myRoot;
    myRoot = nullptr;
    return false;
  }
  if (locResult == ELEMENT_STOP)
  {
    // The tree keeps what was read before the fault, as callers expect, but
    // the loss is reported.
    const KC_XmlValue& locOpen = myStopElement ? myStopElement->myName : myRoot->myName;
    const int locLine = locLineOf(myTextStart, locScanner.myPos);
    if (locScanner.AtEnd())
      KC_ERROR("XML file %s ends at line %d inside the element '%.*s'; what follows it is missing", locSource,
               locLine, locOpen.GetLength(), locOpen.GetText() ? locOpen.GetText() : "");
    else
      KC_ERROR("XML file %s: malformed markup at line %d inside the element '%.*s'; the rest is ignored", locSource,
               locLine, locOpen.GetLength(), locOpen.GetText() ? locOpen.GetText() : "");
  }
  return true;
}

KC_XmlParser::ElementResult KC_XmlParser::Stop(const KC_XmlElement* anOpenElement)
{
  if (!myStopElement)
    myStopElement = anOpenElement;
  return ELEMENT_STOP;
}

bool KC_XmlParser::Load(const char* aPath)
{
  Clear();
  KF_File locFile;
  if (!locFile.Open(aPath, KF_File::OPEN_READ))
    return false;
  uint32_t locSize = locFile.GetSize();
  if (locSize == 0 || locSize > 0x7FFFFFFF)
  {
    KC_ERROR("Could not parse XML file %s: %u bytes", aPath, locSize);
    return false;
  }
  char* locText = new char[locSize];
  if (!locFile.Read(locText, locSize))
  {
    delete[] locText;
    KC_ERROR("Could not read XML file %s", aPath);
    return false;
  }
  return Parse(locText, (int)locSize, true, aPath);
}

KC_XmlParser::ElementResult KC_XmlParser::ParseElement(Scanner& aScanner, KC_XmlElement* anElement, int aDepth)
{
  if (aDepth > locMaxDepth)
    return ELEMENT_FAILED;
  aScanner.SkipBlanks();
  if (!aScanner.SkipComments())
    return ELEMENT_FAILED;

  const char* locNameStart = aScanner.myPos;
  aScanner.FindCharOf(" \t\n\r/>");
  anElement->myName = KC_XmlValue(locNameStart, (int)(aScanner.myPos - locNameStart));
  if (!ParseAttributes(aScanner, anElement))
    return ELEMENT_FAILED;

  if (aScanner.Peek() == '/')
  {
    // An empty element.
    aScanner.GoPast(">");
    aScanner.GoPastNextOpen();
    return ELEMENT_DONE;
  }

  aScanner.Step();  // the '>'
  aScanner.SkipBlanks();
  if (aScanner.AtEnd())
    return Stop(anElement);
  if (aScanner.Peek() == '<')
  {
    aScanner.Step();
    if (!aScanner.SkipComments())
      return Stop(anElement);
    if (aScanner.Peek() == '/')
    {
      // Neither children nor content: pass over the end tag.
      aScanner.GoPastNextOpen();
      return ELEMENT_DONE;
    }
    return ParseChildren(aScanner, anElement, aDepth);
  }
  return ParseContent(aScanner, anElement);
}

bool KC_XmlParser::ParseAttributes(Scanner& aScanner, KC_XmlElement* anElement)
{
  for (;;)
  {
    aScanner.SkipBlanks();
    if (aScanner.AtEnd())
      return false;
    char locNext = aScanner.Peek();
    if (locNext == '>' || locNext == '/')
      return true;
    KC_XmlValue locName;
    const char* locBefore = aScanner.myPos;
    if (!aScanner.ReadToken(locName))
    {
      // A stray '=' or '<' where a name belongs: step over it so that the
      // tag cannot stall the loop.
      if (aScanner.myPos == locBefore)
        aScanner.Step();
      continue;
    }
    if (!aScanner.GoPast("="))
      return false;
    aScanner.SkipBlanks();
    KC_XmlValue locValue;
    if (aScanner.ReadToken(locValue))
      locAppend(anElement->myAttributes, KC_XmlElement::Attribute{ locName, locValue });
  }
}

KC_XmlParser::ElementResult KC_XmlParser::ParseContent(Scanner& aScanner, KC_XmlElement* anElement)
{
  // Nested markup stays inside the content.
  const char* locContentStart = aScanner.myPos;
  int locDepth = 1;
  const char* locAt = locContentStart;
  for (; locAt < aScanner.myEnd; ++locAt)
  {
    if (*locAt != '<')
      continue;
    if (locAt + 1 < aScanner.myEnd && locAt[1] == '/')
    {
      if (--locDepth == 0)
        break;
    }
    else
    {
      const char* locClose = locAt + 1;
      while (locClose < aScanner.myEnd && *locClose != '/' && *locClose != '>')
        ++locClose;
      if (locClose < aScanner.myEnd && *locClose == '>')
        ++locDepth;
    }
  }
  anElement->myContent = KC_XmlValue(locContentStart, (int)(locAt - locContentStart));
  if (locAt >= aScanner.myEnd)
  {
    aScanner.myPos = aScanner.myEnd;
    return Stop(anElement);
  }
  aScanner.myPos = locAt;
  aScanner.GoPast(">");
  aScanner.GoPastNextOpen();
  return ELEMENT_DONE;
}

KC_XmlParser::ElementResult KC_XmlParser::ParseChildren(Scanner& aScanner, KC_XmlElement* aParent, int aDepth)
{
  // The position is just after the '<' of the first child's start tag.
  for (;;)
  {
    KC_XmlElement* locChild = new KC_XmlElement(aParent);
    locAppend(aParent->myChildren, locChild);
    ElementResult locResult = ParseElement(aScanner, locChild, aDepth + 1);
    if (locResult == ELEMENT_FAILED)
    {
      aParent->myChildren.RemoveAtIndex(aParent->myChildren.Count() - 1);
      delete locChild;
      return Stop(aParent);
    }
    if (locResult == ELEMENT_STOP)
      return ELEMENT_STOP;

    // What follows a child: another child, or the parent's end tag.
    aScanner.SkipBlanks();
    if (!aScanner.SkipComments() || aScanner.AtEnd())
      return Stop(aParent);
    if (aScanner.Peek() == '/')
    {
      aScanner.Step();
      const char* locNameStart = aScanner.myPos;
      aScanner.FindCharOf(" \t\n\r/>");
      KC_XmlValue locEndName(locNameStart, (int)(aScanner.myPos - locNameStart));
      if (!locEndName.Equals(aParent->myName))
        return Stop(aParent);
      aScanner.GoPastNextOpen();
      return ELEMENT_DONE;
    }
  }
}
