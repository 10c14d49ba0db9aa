// The map's generated game scripts as a small tree of glyphs (comments,
// function definitions, code lines) that writes itself as Python source with
// CR LF line ends: comments indented with blanks, code with tabs. Every script
// opens with a header saying which map, computer and user made it and when.
// What the scripts say is the caller's (the gameplay tool).
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class KF_File;
class PythonCode;
class PythonComment;
class PythonFunction;

class PythonGlyph
{
public:
  // aContext is the creator's value, copied into every child and read by none.
  PythonGlyph(intptr_t aContext, const char* aName);
  // Deletes the children.
  virtual ~PythonGlyph();
  PythonGlyph(const PythonGlyph&) = delete;
  PythonGlyph& operator=(const PythonGlyph&) = delete;

  // A new child of that kind with the text, appended last; null (and nothing
  // added) where this kind of glyph takes no such child.
  virtual PythonFunction* AddFunction(const char* aText);
  virtual PythonComment* AddComment(const char* aText);
  virtual PythonCode* AddCode(const char* aText);
  // Writes the glyph and its children; false at the first child that fails.
  virtual bool GenCode(KF_File& aFile, int anIndent) = 0;

  const KC_String& GetName() const { return myName; }
  intptr_t GetContext() const { return myContext; }
  int GetNumChildren() const { return myChildren.Count(); }
  PythonGlyph* GetChild(int anIndex) const { return myChildren[anIndex]; }

protected:
  // The children in order with the indent; logs the child that fails.
  bool GenChildren(KF_File& aFile, int anIndent);
  // Writes anIndent copies of aPad, the text and CR LF.
  static bool WriteLine(KF_File& aFile, char aPad, int anIndent, const char* aText);

  PythonFunction* AppendFunction(const char* aText);
  PythonComment* AppendComment(const char* aText);
  PythonCode* AppendCode(const char* aText);
  // Takes a child that is already made; false (and the child deleted) when
  // the list cannot grow.
  bool Append(PythonGlyph* aChild);

  intptr_t myContext;
  KC_String myName;
  KC_GrowingArray<PythonGlyph*> myChildren;
};

// A line of text as written, with comments below it one blank deeper.
class PythonComment : public PythonGlyph
{
public:
  PythonComment(intptr_t aContext, const char* aName, const char* aText);
  bool GenCode(KF_File& aFile, int anIndent) override;

private:
  KC_String myText;
};

// "def ...:" after an empty line; its comments and code lines one step deeper.
class PythonFunction : public PythonGlyph
{
public:
  PythonFunction(intptr_t aContext, const char* aName, const char* aText);
  PythonComment* AddComment(const char* aText) override { return AppendComment(aText); }
  PythonCode* AddCode(const char* aText) override { return AppendCode(aText); }
  bool GenCode(KF_File& aFile, int anIndent) override;

private:
  KC_String myText;
};

// One statement indented with tabs; it may carry comments one step deeper.
class PythonCode : public PythonGlyph
{
public:
  PythonCode(intptr_t aContext, const char* aName, const char* aText);
  PythonComment* AddComment(const char* aText) override { return AppendComment(aText); }
  bool GenCode(KF_File& aFile, int anIndent) override;

private:
  KC_String myText;
};

// The script file: the header comment first, then whatever the caller adds.
class PythonGenerator : public PythonGlyph
{
public:
  // What the header says of where and when the script was made.
  struct Stamp
  {
    KC_String myComputerName;
    KC_String myUserName;
    // The local time in the C library's 24-character form.
    KC_String myTime;
  };
  // Fills the stamp; the default asks the system (host name or "UNKNOWN",
  // the user's account name, the local time).
  typedef void (*StampSource)(Stamp& anOut);

  // A generator for the script at aPath, named after the path's base name,
  // with its header; null when it cannot be made.
  static PythonGenerator* Create(const char* aPath, intptr_t aContext);

  PythonFunction* AddFunction(const char* aText) override { return AppendFunction(aText); }
  PythonComment* AddComment(const char* aText) override { return AppendComment(aText); }
  PythonCode* AddCode(const char* aText) override { return AppendCode(aText); }
  bool GenCode(KF_File& aFile, int anIndent) override { return GenChildren(aFile, anIndent); }

  // Writes the tree to the path. The old file stays whole until the new text
  // is complete: false (and the old file kept) when the file cannot be
  // written or a glyph fails.
  bool Save();
  const KC_String& GetPath() const { return myPath; }

  // The previous source; null restores the system's.
  static StampSource SetStampSource(StampSource aSource);
  static void GetSystemStamp(Stamp& anOut);

protected:
  PythonGenerator(const char* aPath, intptr_t aContext);
  // The header comment, stamped now, so that every save writes the same text.
  bool AddHeader();

private:
  KC_String myPath;
  static StampSource ourStampSource;
};
