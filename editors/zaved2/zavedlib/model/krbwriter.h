// Stores a renderer template object that the editor made at run time (roads,
// terrain extensions, surround meshes, attachments) as a ".krb" model file of
// version 17, laid out as the renderer's model reader reads it, so that the
// game loads it like any other model.
#pragma once

class KR_TemplateObject;

// Writes aTemplate to aFileName: every bone with aBoneIndex -1, else only
// that bone. Meshes shared by several bones are written once; meshes with a
// bone-LOD table carry names of their own model in the file and get their
// names back afterwards. The file is replaced only by a complete model: a
// save that fails (a light of an unknown type, a mesh that does not fit the
// layout, a file that cannot be written) returns false, logged, and leaves
// the old file as it was.
bool SaveTemplateObjectKRB(KR_TemplateObject* aTemplate, const char* aFileName, int aBoneIndex);
bool SaveTemplateObjectKRB(KR_TemplateObject* aTemplate, int aBoneIndex, const char* aFileName);
