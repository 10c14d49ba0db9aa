// The window the program's boxes open over. A box asked for during a long
// operation (a worker's warning while the progress dialog runs) would
// otherwise belong to the window its caller named, under the dialog that
// opened after it, where nobody sees it and the operation seems to hang. The
// layer keeps the stack of the program's modal windows (dialogs run
// modally, tool windows in their modal run) and gives every box the newest
// of them as its owner, so that the box stands above every dialog of the
// program. Only the layer's own sources include this.
#pragma once

class wxWindow;

// The newest shown modal window of the program, else aParent.
wxWindow* UI_BoxOwner(wxWindow* aParent);

// A window the layer runs modally with a loop of its own (not a dialog's
// ShowModal, which is seen by itself): entered and left.
void UI_EnterModal(wxWindow* aWindow);
void UI_LeaveModal(wxWindow* aWindow);
