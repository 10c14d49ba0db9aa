// The editor's process-wide services in start-up order, and their shut-down
// in reverse (each step tolerates what was never started).
#pragma once

namespace ZavedAppServices
{
  bool Start();
  void Stop();
  // The editor's configuration file "editordata/zaved/zavedconfig.ini":
  // the last "override_retail: <n>" line, 1 without one.
  int ReadOverrideRetail();
  void MountGameArchives();
}
