// The client probe as a program: the script from the file named on the
// command line (or standard input), the answers on standard output. Exit
// status 1 when the client kit cannot be set up or the file cannot be read.
#include "zavp_clientprobe.h"
#include "zavp_clientunitfixture.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
  std::stringstream locScript;
  if (argc > 1)
  {
    std::ifstream locFile(argv[1], std::ios::binary);
    if (!locFile)
    {
      std::fprintf(stderr, "zav_client_probe: cannot read %s\n", argv[1]);
      return 1;
    }
    locScript << locFile.rdbuf();
  }
  else
    locScript << std::cin.rdbuf();
  ZAVP_ClientUnitFixture locKit(ZAVP_ClientProbe::KitExtras());
  if (!locKit.IsReady())
  {
    std::fprintf(stderr, "zav_client_probe: the client kit could not be set up\n");
    return 1;
  }
  ZAVP_ClientProbe locProbe(locKit);
  std::cout << locProbe.RunScript(locScript.str());
  return 0;
}
