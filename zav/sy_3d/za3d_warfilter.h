// The war filter: a full-screen colour grade with presets. The front end
// makes a fresh one at every setup; its pass comes later, so for now it
// initialises, is never active and draws nothing.
#pragma once

class KR_Console;

class ZA3D_WarFilter
{
public:
  ZA3D_WarFilter() = default;
  ~ZA3D_WarFilter() = default;

  bool Init(KR_Console* aConsole) { return true; }
  bool IsActive() const { return false; }
  void Render() {}
};
