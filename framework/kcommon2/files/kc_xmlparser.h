// The reader of the system's small XML-like files (console macros, bloom
// setups, water meshes, camera command files). It builds a tree of elements
// whose names, values and contents are spans into the document text; nothing
// is copied or unescaped, and there is no writer.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "kc_vector4f.h"

// A span of the document text. An empty span has length 0.
class KC_XmlValue
{
public:
  KC_XmlValue() : myText(nullptr), myLength(0) {}
  KC_XmlValue(const char* aText, int aLength) : myText(aText), myLength(aLength) {}

  bool IsEmpty() const { return myLength == 0; }
  const char* GetText() const { return myText; }
  int GetLength() const { return myLength; }

  // The span holds exactly that text (same length; case-sensitive).
  bool Equals(const char* aText) const;
  bool Equals(const KC_XmlValue& anOther) const;
  // The same, ignoring ASCII letter case.
  bool EqualsNoCase(const char* aText) const;

  void GetString(KC_String& anOut) const;

  // The first number of the span; 0 when there is none.
  float GetFloat() const;
  int GetInt() const;

  // Components in order; missing components are 0.
  KC_Vector2f GetVector2() const;
  KC_Vector3f GetVector3() const;
  KC_Vector3<int> GetIntVector3() const;
  KC_Vector4f GetVector4() const;

  // Up to aCount values or tuples in order; returns how many were read. A
  // tuple counts only when all its components are present.
  int GetFloatArray(float* anOut, int aCount) const;
  int GetIntArray(int* anOut, int aCount) const;
  int GetVector2Array(KC_Vector2f* anOut, int aCount) const;
  int GetVector3Array(KC_Vector3f* anOut, int aCount) const;
  int GetIntVector3Array(KC_Vector3<int>* anOut, int aCount) const;
  int GetVector4Array(KC_Vector4f* anOut, int aCount) const;

  // Every integer of the span, passing over blanks and markup "<...>"; stops
  // at the first character that cannot start a number.
  void GetIntList(KC_GrowingArray<int>& anOut) const;
  // Every word of the span, passing over blanks and markup; a quoted word
  // runs to its matching quote (quotes excluded).
  void GetStringList(KC_GrowingArray<KC_String>& anOut) const;

private:
  const char* myText;
  int myLength;
};

class KC_XmlElement
{
public:
  struct Attribute
  {
    KC_XmlValue myName;
    KC_XmlValue myValue;
  };

  explicit KC_XmlElement(KC_XmlElement* aParent);
  ~KC_XmlElement();

  KC_XmlElement(const KC_XmlElement&) = delete;
  KC_XmlElement& operator=(const KC_XmlElement&) = delete;

  const Attribute* FindAttribute(const char* aName) const;
  const Attribute* FindAttributeWithValue(const char* aName, const char* aValue) const;
  // The attribute's value, or an empty value when there is no such attribute.
  KC_XmlValue GetAttributeValue(const char* aName) const;
  int GetNumAttributes() const { return myAttributes.Count(); }
  const Attribute& GetAttribute(int anIndex) const { return myAttributes[anIndex]; }

  // The first child of that name, or null.
  KC_XmlElement* FindChild(const char* aName) const;
  KC_XmlElement* FindChildWithAttribute(const char* aName, const char* anAttribute, const char* aValue) const;
  KC_XmlElement* GetChild(int anIndex) const;
  int GetNumChildren() const { return myChildren.Count(); }

  KC_XmlElement* GetParent() const { return myParent; }
  const KC_XmlValue& GetName() const { return myName; }
  // The raw text between the tags of an element that holds text instead of
  // child elements; empty otherwise.
  const KC_XmlValue& GetContent() const { return myContent; }

private:
  friend class KC_XmlParser;

  KC_GrowingArray<Attribute> myAttributes;
  KC_GrowingArray<KC_XmlElement*> myChildren;
  KC_XmlElement* myParent;
  KC_XmlValue myName;
  KC_XmlValue myContent;
};

class KC_XmlParser
{
public:
  KC_XmlParser();
  ~KC_XmlParser();

  KC_XmlParser(const KC_XmlParser&) = delete;
  KC_XmlParser& operator=(const KC_XmlParser&) = delete;

  // Frees the tree (and the text when the document owns it).
  void Clear();

  // Parses aLength characters of aText. The text must outlive the tree; with
  // anOwnsText the parser frees it (it must come from new[]). True once the
  // root's start tag was read; a malformed part or a cut-off text ends the
  // parse with a logged error naming aSourceName and the line, and the tree
  // keeps what came before it.
  bool Parse(char* aText, int aLength, bool anOwnsText, const char* aSourceName = nullptr);
  // Reads the whole file through KF_File and parses it.
  bool Load(const char* aPath);

  KC_XmlElement* GetRoot() const { return myRoot; }

private:
  class Scanner;
  enum ElementResult { ELEMENT_DONE, ELEMENT_STOP, ELEMENT_FAILED };

  ElementResult ParseElement(Scanner& aScanner, KC_XmlElement* anElement, int aDepth);
  ElementResult ParseChildren(Scanner& aScanner, KC_XmlElement* aParent, int aDepth);
  // The attributes up to the end of the start tag; false when the text ends
  // inside the tag or a name has no "=".
  static bool ParseAttributes(Scanner& aScanner, KC_XmlElement* anElement);
  // Text content up to the matching end tag.
  ElementResult ParseContent(Scanner& aScanner, KC_XmlElement* anElement);
  // Ends the parse inside anOpenElement; the innermost one is kept for the
  // error message.
  ElementResult Stop(const KC_XmlElement* anOpenElement);

  KC_XmlElement* myRoot;
  char* myTextStart;
  char* myTextEnd;
  bool myOwnsText;
  const KC_XmlElement* myStopElement;
};
