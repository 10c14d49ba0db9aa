// Reading LightWave channel envelopes (motion files of version 3 and the
// motions inside scene texts) into one spline path: the channels, each keyed
// at its own times, are merged onto one list of points keyed at every time any
// channel has a key, then compressed by the spline path.
#pragma once

class KF_File;
class KR_SplinePath;

// Reads anEnvelopeCount envelopes (below 0: a "NumChannels " line and a
// "Channel " line before each envelope) from the current position of an open
// text file into aSpline. Returns the motion's length in seconds, or -1 with a
// logged error; on error aSpline is left as it was.
float LoadMovieLW6Motion(KR_SplinePath& aSpline, KF_File& aFile, int anEnvelopeCount);

// A whole motion file ("LWMO", version 3); -1 when the file does not open,
// the header does not match or the motion is rejected.
float LoadMotionFile(KR_SplinePath& aSpline, const char* aFileName);
