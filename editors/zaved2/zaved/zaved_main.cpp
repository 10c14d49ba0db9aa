// The editor program's entry: the application in its window, or with the
// "-nowindow" flag only the start-up of its services and the shut-down in
// reverse order (for runs without a display).
#include "czavedapp.h"
#include "kc_crashhandler.h"
#include "ui_app.h"

#include <cstring>

int main(int argc, char** argv)
{
  KC_InstallCrashHandler();
  for (int i = 1; i < argc; ++i)
    if (strcmp(argv[i], "-nowindow") == 0)
      return CZAVEdApp::RunWithoutWindow();
  CZAVEdApp locApp;
  return UI_RunApplication(argc, argv, &locApp);
}
