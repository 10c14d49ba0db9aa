// A map whose nine base detail textures hold two images Pillow draws (slot 2
// "details/sand.tga", slot 6 "details/rock.tga", 100 x 60, one colour each
// with a red centre pixel), "<EMPTY>" in slot 4 and "<empty>" elsewhere,
// with the tiling and mapping members the settings write.
#pragma once

#include "../../zavedlib/world/zavedworld_fixture.h"
#include "zav_testutil.h"

#include <fstream>
#include <string>

inline bool BuildDetailTextureMap(ZavedWorldFixture& aFixture)
{
  std::string locTextures = "\t\tmyBaseDetailTextures\n\t\t{\n";
  for (int i = 0; i < 9; ++i)
  {
    const std::string locFile = i == 2 ? "details/sand.tga" : i == 6 ? "details/rock.tga" : i == 4 ? "<EMPTY>" : "<empty>";
    locTextures += "\t\t\tBaseDetailTexture slot" + std::to_string(i) + "\n\t\t\t{\n\t\t\t\tmyImageFile \"" + locFile +
                   "\"\n\t\t\t}\n";
  }
  locTextures += "\t\t}\n";
  if (!aFixture.BuildWorld("", ZavedWorldFixture::DefaultLayers() + locTextures) ||
      !ZavedWorldFixture::Patch(
        "editordata/zavmap.velmtype", "CLASS ZavedMetaData\n{\n",
        "CLASS BaseDetailTexture\n{\n\tTEXT myImageFile \"<empty>\"\n\tTEXT myUseInSurrMeshFlag TRUE\n}\n\n"
        "SCRIPTCLASS BaseDetailTextures\n{\n\tBaseDetailTexture\n}\n\n"
        "CLASS ZavedMetaData\n{\n\tBaseDetailTextures myBaseDetailTextures\n") ||
      !ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedMap\n{\n",
                                "CLASS ZavedMap\n{\n\tDECIMAL myDetailTexture1TileFactor 1\n"
                                "\tDECIMAL myDetailTexture2TileFactor 1\n"
                                "\tNUMBER myHighendDetail3MappingX 0\n"))
    return false;
  std::ofstream("make.py") << "from PIL import Image\nimport os\nos.makedirs('details', exist_ok=True)\n"
                              "for name, c in [('sand', (200, 180, 120)), ('rock', (90, 90, 100))]:\n"
                              "    im = Image.new('RGB', (100, 60), c)\n"
                              "    im.putpixel((50, 30), (255, 0, 0))\n"
                              "    im.save('details/' + name + '.tga')\n";
  int locStatus = -1;
  ZavRunCommand("/usr/bin/python3 make.py 2>&1", &locStatus);
  return locStatus == 0;
}
