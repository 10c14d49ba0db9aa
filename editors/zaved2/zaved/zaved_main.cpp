// The editor program's entry: the start-up sequence as far as it is built,
// then a clean exit.
#include "kc_debug.h"

int main(int argc, char** argv)
{
  (void)argc;
  (void)argv;
  return 0;
}
