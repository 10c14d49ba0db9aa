// Polygon reduction of the surround meshes.
#include "surroundeditor.h"

void SurroundEditor::CalculateLODs()
{
}
