// Three shortcut records (Undo with Ctrl+Z, Smooth with S, Ruler with
// Shift+R) in the settings manager's Velm form, for the Controls page's tests.
#pragma once

namespace ShortcutsFixture
{
  inline const char* const ourTypes = R"(CLASS CommandConfig
{
	NUMBER myShortcutKey -1
	NUMBER myShiftFlag 0
	NUMBER myCtrlFlag 0
	NUMBER myGestureId -1
	TEXT myCommandGUIName "none"
	NUMBER myOnlyInternalCommandFlag 0
}

CLASS ToolOrCommand
{
	CommandConfig myCommand
}

CLASS ToolsAndCommands
{
	ToolOrCommand myUndoCommand
	ToolOrCommand mySmoothTool
	ToolOrCommand myRulerTool
}

CLASS DefaultOptions
{
}
)";

  inline const char* const ourData = R"(ToolsAndCommands myToolsAndCommands
{
	myUndoCommand
	{
		myCommand
		{
			myShortcutKey 90
			myCtrlFlag 1
			myCommandGUIName "Undo"
		}
	}
	mySmoothTool
	{
		myCommand
		{
			myShortcutKey 83
			myCommandGUIName "Smooth"
		}
	}
	myRulerTool
	{
		myCommand
		{
			myShortcutKey 82
			myShiftFlag 1
			myCommandGUIName "Ruler"
		}
	}
}

DefaultOptions myDefaultOptions
{
}
)";
}
