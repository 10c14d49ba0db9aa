// A script-driven client mover as the scripts' "MoverBase" objects see it:
// the client's movers fill it in and hand it to the script object that
// drives them (ZAVP_Python::SetScriptMover).
#pragma once

class ZAVP_PythonMover
{
public:
  virtual ~ZAVP_PythonMover() {}

  // Sets the mover up as a spring vehicle; false when it cannot be.
  virtual bool InitSpringVehicle(int aFirst, int aSecond) = 0;
  // The spring vehicle's physics step for the current frame.
  virtual void UpdatePhysVehicle() = 0;
};
