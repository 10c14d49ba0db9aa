// Choosing the microphone as the recording source of the sound card's
// mixer. The desktop's sound server owns that choice here, so both calls
// answer that it is not available (false, with the reason logged once).
#pragma once

bool KVoip_SelectMicrophoneRecordingSource(bool aSelectFlag, bool* aSelectedOut);
bool KVoip_IsMicrophoneRecordingSource(bool* aSelectedOut);
