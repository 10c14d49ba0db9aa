// The backdrops the render front end can show behind (or in place of) the
// world: the abstract backdrop it keeps as its current one, and a camera-path
// movie shown through a briefing room.
#pragma once

class ZA3D_BriefingRoom;

class SY3D_Backdrop
{
public:
  virtual ~SY3D_Backdrop();
  virtual void Update(float aTime, float anElapsed) {}
  virtual void SetupView() {}
  virtual void Render() {}
  virtual bool IsFinished() = 0;

  // The render front end's current backdrop (null when none); a backdrop
  // that is current takes itself out when it is destroyed.
  static SY3D_Backdrop* GetCurrent() { return ourCurrent; }
  static void SetCurrent(SY3D_Backdrop* aBackdrop) { ourCurrent = aBackdrop; }

private:
  static SY3D_Backdrop* ourCurrent;
};

class SY3D_KMovieBackdrop : public SY3D_Backdrop
{
public:
  // Null when the briefing room does not initialise or the movie does not load.
  static SY3D_KMovieBackdrop* Create(const char* aMovieFile, const char* aBloomConfigFile, const char* aBloomSetup,
                                     const char* anEnvMap);
  ~SY3D_KMovieBackdrop() override;
  SY3D_KMovieBackdrop(const SY3D_KMovieBackdrop&) = delete;
  SY3D_KMovieBackdrop& operator=(const SY3D_KMovieBackdrop&) = delete;

  // The movie view's viewport over the whole screen.
  void SetupView() override;
  void Render() override;
  bool IsFinished() override { return false; }

  ZA3D_BriefingRoom* GetRoom() const { return myRoom; }

private:
  SY3D_KMovieBackdrop() : myRoom(nullptr) {}

  ZA3D_BriefingRoom* myRoom;
};
