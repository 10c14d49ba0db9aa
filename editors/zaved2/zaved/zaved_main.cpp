// The editor program's entry: the start-up sequence as far as it is built,
// then the shut-down in reverse order and a clean exit.
#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_misc.h"

#include <ctime>

namespace
{
  bool locStartUp()
  {
    // The editor rounds by truncation whenever it runs; every idle pass and
    // frame checks it.
    KC_Misc::SetFloatRoundingTruncate();
    KC_SRand((unsigned int)time(nullptr));

    if (!KC_CommandLine::Create())
    {
      KC_ERROR("could not parse the command line");
      return false;
    }
    KC_ASSERT(KC_Misc::IsFloatRoundingTruncate());
    return true;
  }

  void locShutDown()
  {
    KC_CommandLine::Destroy();
  }
}

int main(int argc, char** argv)
{
  (void)argc;
  (void)argv;
  bool locStarted = locStartUp();
  locShutDown();
  return locStarted ? 0 : 1;
}
