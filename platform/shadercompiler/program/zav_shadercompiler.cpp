// The shader compiler program: serves the translator's compile requests on
// its standard input, a socket the translator made (see gpu_shadercompiler.h).
#include "gpu_shadercompiler.h"

#include <unistd.h>

int main()
{
  GPU_ServeShaderCompiles(0);
  // Straight out: the compilers' process-wide tables are not worth tearing
  // down, and a leak check of them would only fill the translator's log.
  _exit(0);
}
