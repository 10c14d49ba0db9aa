// One shader-constant binding of a surface pass: which value (a colour, the
// sun, a matrix, a literal vector, ...) goes into which pixel-shader
// registers, and the scale the back end applies to it. The reader records
// the binding; the back end fills the registers when it draws the pass.
#pragma once

class KR_SurfaceConstant
{
public:
  enum Kind
  {
    KIND_COLOR = 0,
    KIND_COLORBX2 = 1,
    KIND_INVCOLOR = 2,
    KIND_AMBIENCE = 3,
    KIND_LITERAL = 4,
    KIND_WORLDTOCAMERA33 = 5,
    KIND_TO_SUN_VECTOR = 6,
    KIND_TO_SUN_VECTOR_XZ = 7,
    KIND_TO_SUN_VECTOR_CAMERA_SPACE = 8,
    KIND_SUN_COLOR = 9,
    KIND_PIXELOFFSETTEXTURE0 = 10,  // to 19
    KIND_AMB_PLUS_HALF_SUN_COLOR = 20,
    KIND_RIMLIGHT_DATA4X3 = 21,
    KIND_CUSTOM0 = 22,              // to 37
    KIND_VIEWPORT = 38,
  };

  // Kind 0 at register 0, one register, scale 1.
  KR_SurfaceConstant();

  // The kind and register count of a source word of a surface file; false
  // for a word that names no source.
  static bool FindSource(const char* aWord, int& aKindOut, int& aNumRegistersOut);

  int mySourceKind;
  int myFirstRegister;
  int myNumRegisters;
  float myLiteral[4];
  float myScale[4];
};
