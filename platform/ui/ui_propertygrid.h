// A modal property grid: labelled rows of text, a check box for a flag, a
// choice among legal values, and groups that hold the rows below them; OK
// and Cancel. What the rows stand for is the caller's.
#pragma once

#include "ui_window.h"

#include <string>
#include <vector>

enum UI_PropertyKind
{
  UI_PROPERTY_TEXT,
  UI_PROPERTY_FLAG,   // myValue "TRUE" or "FALSE"
  UI_PROPERTY_CHOICE, // myValue one of myChoices (another value is added to them)
  UI_PROPERTY_GROUP,  // a heading; rows with myParent set to it are its own
};

struct UI_PropertyRow
{
  std::string myName;
  std::string myValue;
  int myKind = UI_PROPERTY_TEXT;
  std::vector<std::string> myChoices;
  int myParent = -1; // index of a group row before this one, or -1
};

// Runs the grid modally; true with the rows' values updated when closed
// with OK, false (rows as they were) otherwise. From any thread.
bool UI_RunPropertyGrid(UI_Window aParent, const char* aCaption, std::vector<UI_PropertyRow>& someRows);
