// Compiles one Velm document to its Zek file (with the ".loc" file of its
// LOCTEXT values beside it), for data the build ships with the programs:
//   zav_velmtozek <source.velm> <target.zek>
// INCLUDE lines are read relative to the working folder. Exit code 0 when the
// target was written.
#include "kc_debug.h"
#include "velmtozek.h"

#include <cstdio>

int main(int argc, char** argv)
{
  if (argc != 3)
  {
    fprintf(stderr, "usage: zav_velmtozek <source.velm> <target.zek>\n");
    return 2;
  }
  if (!VelmToZek::GetInstance().Priv_ConvertVelmToZek(argv[1], argv[2]))
  {
    fprintf(stderr, "zav_velmtozek: %s could not be compiled to %s\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
