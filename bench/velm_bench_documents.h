// The generated Velm documents that the compile benchmark and its driver
// program measure: a type file of an enumeration and two classes, and an
// instance file of N units, each a class instance with a nested class, a
// reference to an earlier unit and one into a member of another. Shared so
// that both programs, and both builds of the driver, read the same text.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace velmbench
{
  // Writes "<folder>/bench.velmtype" and "<folder>/units<N>.velm" (when
  // missing or of another size) and returns the instance file's name.
  inline std::string MakeDocument(const std::string& aFolder, int aCount)
  {
    std::filesystem::create_directories(aFolder);
    const std::string locTypes = aFolder + "/bench.velmtype";
    const std::string locName = aFolder + "/units" + std::to_string(aCount) + ".velm";
    {
      std::ofstream locOut(locTypes, std::ios::binary | std::ios::trunc);
      locOut << "TYPE Side\r\n{\r\nAllied\r\nAxis\r\n}\r\n"
                "CLASS Position\r\n{\r\nDECIMAL x 0.0\r\nDECIMAL z 0.0\r\n}\r\n"
                "CLASS Unit\r\n{\r\nTEXT myName\r\nNUMBER myCost 100\r\nSide mySide\r\nPosition myPosition\r\n"
                "Unit* myLeader\r\nPosition* myTarget\r\n}\r\n";
    }
    std::ofstream locOut(locName, std::ios::binary | std::ios::trunc);
    locOut << "INCLUDE " << locTypes << "\r\n\r\n";
    for (int i = 0; i < aCount; ++i)
    {
      locOut << "Unit unit" << i << "\r\n{\r\n\tmyName \"Unit number " << i << "\"\r\n\tmyCost " << (i % 997)
             << "\r\n\tmySide " << ((i & 1) ? "Axis" : "Allied") << "\r\n\tmyPosition\r\n\t{\r\n\t\tx " << i
             << ".5\r\n\t\tz -" << i << ".25\r\n\t}\r\n";
      if (i > 0)
        locOut << "\tmyLeader unit" << (i * 7919) % i << "\r\n\tmyTarget unit" << i / 2 << ".myPosition\r\n";
      locOut << "}\r\n\r\n";
    }
    return locName;
  }
}
