/*
 * Decodes a big-endian IFF block into physics records and manages the heap parts a rigid body
 * owns. ReadFromMemory opens the bytes as a chunk and passes it to Read, which lets a Parser fill
 * a scratch record and appends that to the caller's record only once the whole form has parsed.
 * The parser walks the chunks in block order, and a body-level chunk attaches to the body read
 * most recently, so the order of chunks carries meaning. A damaged chunk is logged where it is
 * found, and the resulting false climbs to the caller and ends the walk.
 */
#include "za3d_physicsdata.h"

#include "kc_debug.h"
#include "kc_iffchunk.h"

#include <cstring>

using namespace ZA3D_PhysicsLayout;

namespace
{
  // The four characters of a tag, first byte first.
  struct locTagText
  {
    explicit locTagText(uint32_t aTag)
    {
      for (int i = 0; i < 4; ++i)
      {
        // The first character sits in the top byte: for 0x424F4459, i = 0 shifts by 24 and gives
        // 0x42 'B', and i = 3 shifts by 0 and gives 0x59 'Y'.
        const char c = char(aTag >> (24 - 8 * i));
        // A damaged tag can hold any byte, so unprintable ones become '?' before they reach the
        // log. Bytes of 128 and up fail the test whether char is signed or not.
        myText[i] = (c >= 32 && c < 127) ? c : '?';
      }
      myText[4] = 0;
    }
    char myText[5];
  };
}

// ---------------------------------------------------------------------------
// Records

ZA3D_PhysicsHull::ZA3D_PhysicsHull() : myTransform(KC_Matrix44::Identity())
{
}

// The default member initializers run before this body, so both owned pointers are already null
// when the assignment calls FreeCollisionData. Without them it would delete garbage.
ZA3D_PhysicsRigidBody::ZA3D_PhysicsRigidBody(const ZA3D_PhysicsRigidBody& anOther)
{
  *this = anOther;
}

ZA3D_PhysicsRigidBody& ZA3D_PhysicsRigidBody::operator=(const ZA3D_PhysicsRigidBody& anOther)
{
  // Assigning a body to itself would otherwise delete the very hull and collision code that are to
  // be copied below.
  if (this == &anOther)
    return *this;
  // Frees the old data and leaves both pointers null, so a source without a hull or collision code
  // leaves this body without one too.
  FreeCollisionData();
  myFlags = anOther.myFlags;
  myName = anOther.myName;
  myMass = anOther.myMass;
  myCenterOfMass = anOther.myCenterOfMass;
  myRestFriction = anOther.myRestFriction;
  myElasticity = anOther.myElasticity;
  myInteractionLayer = anOther.myInteractionLayer;
  myWaterDepth = anOther.myWaterDepth;
  myMaxVsUnitCollisions = anOther.myMaxVsUnitCollisions;
  myTouchOfDeathTime = anOther.myTouchOfDeathTime;
  myRootPosition = anOther.myRootPosition;
  // The copy gets its own allocations. Sharing the pointers would make two destructors delete the
  // same hull.
  if (anOther.myHull)
    myHull = new ZA3D_PhysicsHull(*anOther.myHull);
  if (anOther.myMoppCode)
    myMoppCode = new KC_GrowingArray<uint8_t>(*anOther.myMoppCode);
  myWreckState = anOther.myWreckState;
  myMeshBone = anOther.myMeshBone;
  myElements = anOther.myElements;
  myEvents = anOther.myEvents;
  myStates = anOther.myStates;
  myPfans = anOther.myPfans;
  return *this;
}

ZA3D_PhysicsRigidBody::~ZA3D_PhysicsRigidBody()
{
  FreeCollisionData();
}

void ZA3D_PhysicsRigidBody::FreeCollisionData()
{
  // Deleting null does nothing and both pointers are nulled afterwards, so this may run
  // repeatedly, as it does when the data is dropped early and the destructor follows later.
  delete myHull;
  myHull = nullptr;
  delete myMoppCode;
  myMoppCode = nullptr;
}

void ZA3D_PhysicsData::FreeCollisionData()
{
  for (int i = 0; i < myRigidBodies.Count(); ++i)
    myRigidBodies[i].FreeCollisionData();
}

void ZA3D_PhysicsData::AppendFrom(const ZA3D_PhysicsData& aRead)
{
  // This value is replaced while the lists below are appended to. Read seeds the scratch record
  // with the current value, so a block without a REPD chunk changes nothing here.
  myRepdValue = aRead.myRepdValue;
  for (int i = 0; i < aRead.myRigidBodies.Count(); ++i)
    myRigidBodies.Add(aRead.myRigidBodies[i]);
  for (int i = 0; i < aRead.myJoints.Count(); ++i)
    myJoints.Add(aRead.myJoints[i]);
  for (int i = 0; i < aRead.myExplosions.Count(); ++i)
    myExplosions.Add(aRead.myExplosions[i]);
  for (int i = 0; i < aRead.myRagDolls.Count(); ++i)
    myRagDolls.Add(aRead.myRagDolls[i]);
}

// ---------------------------------------------------------------------------
// The IFF form

// Reads one block into a fresh record. Each chunk's content is read through a
// bounded cursor over exactly that chunk: a value that does not fit marks the
// chunk, and with it the block, as damaged.
struct ZA3D_PhysicsData::Parser
{
  explicit Parser(ZA3D_PhysicsData& anOut) : myOut(anOut) {}

  bool ReadForm(KC_IffChunk& aForm);

private:
  bool ReadChunk(KC_IffChunk& aChunk);
  bool ReadBodyChunk(uint32_t anId, KC_ByteReader& r);
  bool ReadBody(KC_ByteReader& r);
  bool ReadElement(KC_ByteReader& r);
  bool ReadEvent(KC_ByteReader& r);
  bool ReadHull(KC_IffChunk& aChunk);
  bool ReadHullLists(KC_IffChunk& aChunk, ZA3D_PhysicsHull& aHull);
  bool ReadMopp(KC_ByteReader& r);
  bool ReadPfan(KC_ByteReader& r);
  bool ReadStates(KC_ByteReader& r);
  bool ReadJoint(KC_ByteReader& r);
  bool ReadExplosion(KC_ByteReader& r);

  // An IFF string: zero-terminated, padded to an even length (the pad of a
  // string that ends its chunk may be missing).
  static bool ReadString(KC_ByteReader& r, KC_String& anOut);
  static bool ReadVector(KC_ByteReader& r, KC_Vector3f& anOut);
  bool Damaged(const char* aWhat);

  // The body the body-level chunks apply to: the last one read. Held by
  // index, since adding bodies may move them.
  ZA3D_PhysicsRigidBody& Body() { return myOut.myRigidBodies.GetLast(); }

  ZA3D_PhysicsData& myOut;
  // Guards Body(), which takes the last entry of the array and so needs at least one. It turns
  // true only after ReadBody has stored a body.
  bool myHasBody = false;
  // The top-level chunk being read, kept for the messages of Damaged. Trouble in a hull's nested
  // lists is therefore reported under HULL.
  uint32_t myChunkId = 0;
};

// The result is false in every case, so that a reader can log and fail in one expression, as in
// "stored || Damaged(...)".
bool ZA3D_PhysicsData::Parser::Damaged(const char* aWhat)
{
  KC_ERROR("Physics data block refused: chunk %s %s", locTagText(myChunkId).myText, aWhat);
  return false;
}

bool ZA3D_PhysicsData::Parser::ReadString(KC_ByteReader& r, KC_String& anOut)
{
  if (!r.ReadString(anOut, r.GetLeft()))
    return false;
  // The length plus one counts the terminator. "ab" takes 3 bytes, so one pad byte is skipped;
  // "abc" takes 4 and has none. Leaving the pad in place would shift every later field of the
  // chunk by one byte.
  if ((anOut.GetLength() + 1) & 1)
    r.Skip(r.GetLeft() > 0 ? 1 : 0);
  return true;
}

bool ZA3D_PhysicsData::Parser::ReadVector(KC_ByteReader& r, KC_Vector3f& anOut)
{
  // Goes through locals so that a vector cut short leaves anOut as it was.
  float locX, locY, locZ;
  if (!r.ReadF32(locX) || !r.ReadF32(locY) || !r.ReadF32(locZ))
    return false;
  anOut.Set(locX, locY, locZ);
  return true;
}

bool ZA3D_PhysicsData::Parser::ReadForm(KC_IffChunk& aForm)
{
  if (aForm.IsEmpty() || aForm.GetId() != ID_FORM)
  {
    KC_ERROR("Physics data block refused: it is not an IFF FORM");
    return false;
  }
  // This reader has a cursor of its own and only peeks at the form type. The form itself still
  // stands before those four bytes, which is why it is moved by 4 below, before the first chunk is
  // taken.
  KC_ByteReader locType(aForm.GetPosition(), aForm.RemainingBytes(), "", KC_ByteOrder::BIG);
  uint32_t locFormType = 0;
  if (!locType.ReadU32(locFormType) || locFormType != ID_RB20)
  {
    KC_ERROR("Physics data block refused: the FORM is of type %s, not RB20", locTagText(locFormType).myText);
    return false;
  }
  aForm.Skip(4);
  while (aForm.RemainingBytes() > 0)
  {
    // Fewer than a chunk header's bytes left over, or a chunk longer than
    // the rest of the form: the form was cut or its sizes are wrong.
    const unsigned int locLeft = aForm.RemainingBytes();
    // A header is a four-byte tag and a four-byte size. With fewer than 8 bytes left an empty
    // chunk stands in, so both kinds of cut form end in the same check.
    KC_IffChunk locChunk = locLeft >= 8 ? aForm.NextChunk() : KC_IffChunk();
    if (locChunk.IsEmpty())
    {
      // The count was taken before NextChunk, so it still tells the two cases apart: 5 bytes left
      // cannot hold a header, while 20 bytes left mean that the size in the header was too large.
      if (locLeft < 8)
        KC_ERROR("Physics data block refused: %u bytes at its end are no whole chunk", locLeft);
      else
        KC_ERROR("Physics data block refused: a chunk runs past the end of the block");
      return false;
    }
    if (!ReadChunk(locChunk))
      return false;
  }
  return true;
}

bool ZA3D_PhysicsData::Parser::ReadChunk(KC_IffChunk& aChunk)
{
  // Must be set before any reader runs, since Damaged names the chunk from it.
  myChunkId = aChunk.GetId();
  KC_ByteReader r(aChunk.GetPosition(), aChunk.RemainingBytes(), "", KC_ByteOrder::BIG);
  switch (myChunkId)
  {
    case ID_REPD:
      return r.ReadU32(myOut.myRepdValue) || Damaged("is shorter than its value");
    case ID_BODY:
      return ReadBody(r);
    case ID_JNT_:
      return ReadJoint(r);
    case ID_EXPL:
      return ReadExplosion(r);
    case ID_RAGD:
      // The chunk's content is not looked at; each RAGD chunk adds one entry.
      return myOut.myRagDolls.Add(0) || Damaged("could not be stored");
    case ID_ELEM:
    case ID_EVNT:
    case ID_HULL:
    case ID_MOPP:
    case ID_PFAN:
    case ID_STAT:
    case ID_WRCK:
      // Chunks of a body before the first body have nothing to apply to.
      if (!myHasBody)
        return true;
      // A hull contains nested chunks, so it gets the chunk itself and not the flat reader.
      if (myChunkId == ID_HULL)
        return ReadHull(aChunk);
      return ReadBodyChunk(myChunkId, r);
    default:
      // An unknown tag is skipped and does not refuse the block, so blocks carrying additional
      // chunks still load.
      KC_DEBUG("Unknown chunk (ID_%s) in IFF data.", locTagText(myChunkId).myText);
      return true;
  }
}

// Call only once a body exists, because the cases write to Body(). ReadChunk checks that first.
bool ZA3D_PhysicsData::Parser::ReadBodyChunk(uint32_t anId, KC_ByteReader& r)
{
  switch (anId)
  {
    case ID_ELEM:
      return ReadElement(r);
    case ID_EVNT:
      return ReadEvent(r);
    case ID_MOPP:
      return ReadMopp(r);
    case ID_PFAN:
      return ReadPfan(r);
    case ID_STAT:
      return ReadStates(r);
    default:  // ID_WRCK
      // The names are read straight into the body, so a second WRCK chunk replaces those of the
      // first.
      if (!ReadString(r, Body().myWreckState) || !ReadString(r, Body().myMeshBone))
        return Damaged("is shorter than its two names");
      return true;
  }
}

bool ZA3D_PhysicsData::Parser::ReadBody(KC_ByteReader& r)
{
  // Filled as a local and added only when complete, so a short chunk never becomes the body that
  // later chunks attach to.
  ZA3D_PhysicsRigidBody b;
  uint8_t locLayer = 0, locDepth = 0;
  uint32_t locMax = 0;
  // The order of these reads is the layout of the chunk. The chain stops at the first value that
  // does not fit, so moving a term changes what every later one reads.
  if (!r.ReadU32(b.myFlags) || !ReadString(r, b.myName) || !r.ReadF32(b.myMass) ||
      !ReadVector(r, b.myCenterOfMass) || !r.ReadF32(b.myRestFriction) || !r.ReadF32(b.myElasticity) ||
      !r.ReadU8(locLayer) || !r.ReadU8(locDepth) || !r.ReadU32(locMax) || !r.ReadF32(b.myTouchOfDeathTime) ||
      !ReadVector(r, b.myRootPosition))
    return Damaged("is shorter than its body");
  // Layer and depth take one byte each in the block and are widened here, so they range from 0 to
  // 255.
  b.myInteractionLayer = locLayer;
  b.myWaterDepth = locDepth;
  b.myMaxVsUnitCollisions = int(locMax);
  if (!myOut.myRigidBodies.Add(b))
    return Damaged("could not be stored");
  myHasBody = true;
  return true;
}

bool ZA3D_PhysicsData::Parser::ReadElement(KC_ByteReader& r)
{
  ZA3D_PhysicsElement e;
  uint8_t locType = 0;
  if (!r.ReadU8(locType) || !r.ReadU32(e.myFlags) || !ReadVector(r, e.myPos) || !ReadVector(r, e.myRotHPB) ||
      !ReadVector(r, e.myExtents) || !r.ReadU32(e.myBlockingMask) || !ReadString(r, e.myMaterial))
    return Damaged("is shorter than its element");
  e.myType = locType;
  return Body().myElements.Add(e) || Damaged("could not be stored");
}

// An event that ends right after its type keeps myExtra at 0, and one to three leftover bytes are
// ignored.
bool ZA3D_PhysicsData::Parser::ReadEvent(KC_ByteReader& r)
{
  ZA3D_PhysicsEvent e;
  uint32_t locCount = 0, locType = 0;
  if (!r.ReadU32(locCount) || !r.ReadF32(e.myDelay) || !r.ReadF32(e.myRadius) ||
      !ReadString(r, e.mySoundFilename) || !ReadString(r, e.myTriggerState) || !r.ReadF32(e.myStrength) ||
      !r.ReadU32(locType))
    return Damaged("is shorter than its event");
  e.myCount = int(locCount);
  e.myType = int(locType);
  // Older blocks end before the extra word.
  if (r.GetLeft() >= 4)
    r.ReadU32(e.myExtra);
  return Body().myEvents.Add(e) || Damaged("could not be stored");
}

bool ZA3D_PhysicsData::Parser::ReadHull(KC_IffChunk& aChunk)
{
  // Body() holds a single owned pointer, so storing a second hull over the first would leak the
  // first.
  if (Body().myHull)
    return Damaged("is a second hull of one body");
  // Stays detached until its lists have been read too. Until then this method owns it, which is
  // why both failure paths delete it and the body's pointer remains null.
  ZA3D_PhysicsHull* locHull = new ZA3D_PhysicsHull();
  KC_ByteReader r(aChunk.GetPosition(), aChunk.RemainingBytes(), "", KC_ByteOrder::BIG);
  bool locOk = r.ReadU32(locHull->myValue);
  // The block stores four rows of three floats. The fourth column is not stored and keeps the
  // values of the identity matrix set by the constructor.
  for (int locRow = 0; locOk && locRow < 4; ++locRow)
  {
    KC_Vector3f v;
    locOk = ReadVector(r, v);
    for (int c = 0; locOk && c < 3; ++c)
      locHull->myTransform(locRow, c) = v[c];
  }
  if (!locOk)
  {
    delete locHull;
    return Damaged("is shorter than its transform");
  }
  // The reader moved only its own cursor. The chunk has to follow by the same 4 + 4 * 12 = 52
  // bytes, or the nested lists would be looked for inside the transform.
  aChunk.Skip(r.GetPos());
  if (!ReadHullLists(aChunk, *locHull))
  {
    delete locHull;
    return false;
  }
  Body().myHull = locHull;
  return true;
}

bool ZA3D_PhysicsData::Parser::ReadHullLists(KC_IffChunk& aChunk, ZA3D_PhysicsHull& aHull)
{
  // Vertices, triangles and planes, in that order; their tags are not
  // looked at.
  const uint32_t locEntrySizes[3] = {HULL_VERTEX_SIZE, HULL_TRIANGLE_SIZE, HULL_PLANE_SIZE};
  // Vertices must come first, since the triangle indices are checked against the vertices already
  // stored. Whatever follows the third list is left unread.
  for (int locList = 0; locList < 3; ++locList)
  {
    if (aChunk.RemainingBytes() < 8)
      return Damaged("lacks one of its vertex, triangle and plane lists");
    KC_IffChunk locSub = aChunk.NextChunk();
    if (locSub.IsEmpty())
      return Damaged("holds a list longer than the hull");
    const uint32_t locSize = locSub.RemainingBytes();
    // A vertex list of 36 bytes holds 3 entries; one of 40 leaves a rest of 4 and is refused. This
    // check is also why the reads below need no checks of their own: the entries fill the list
    // exactly.
    if (locSize % locEntrySizes[locList] != 0)
      return Damaged("holds a list whose size is no whole number of entries");
    KC_ByteReader r(locSub.GetPosition(), locSize, "", KC_ByteOrder::BIG);
    const int locCount = int(locSize / locEntrySizes[locList]);
    for (int i = 0; i < locCount; ++i)
    {
      if (locList == 0)
      {
        KC_Vector3f v;
        ReadVector(r, v);
        aHull.myVertices.Add(v);
      }
      else if (locList == 1)
      {
        ZA3D_PhysicsTriangle t;
        for (int k = 0; k < 3; ++k)
        {
          uint16_t locIndex = 0;
          r.ReadU16(locIndex);
          // With 8 vertices, index 7 passes and 8 is refused. Users of the hull can therefore
          // index myVertices without a further check.
          if (locIndex >= aHull.myVertices.Count())
            return Damaged("names a vertex the hull does not have");
          t.myIndices[k] = locIndex;
        }
        aHull.myTriangles.Add(t);
      }
      else
      {
        ZA3D_PhysicsPlane p;
        ReadVector(r, p.myNormal);
        r.ReadF32(p.myDistance);
        aHull.myPlanes.Add(p);
      }
    }
  }
  return true;
}

bool ZA3D_PhysicsData::Parser::ReadMopp(KC_ByteReader& r)
{
  if (Body().myMoppCode)
    return Damaged("is a second collision code of one body");
  uint32_t locCount = 0;
  // The count comes from the data, so it is held against what is left in the chunk before that
  // many bytes are copied.
  if (!r.ReadU32(locCount) || !r.HasRoomFor(locCount, 1))
    return Damaged("is shorter than its collision code");
  KC_GrowingArray<uint8_t>* locCode = new KC_GrowingArray<uint8_t>(0, 256, false);
  // A count of 0 skips the copy but still leaves an empty array on the body, so a non-null
  // myMoppCode does not imply that there is code in it.
  if (locCount > 0 && !locCode->Add(r.GetCurrent(), int(locCount)))
  {
    delete locCode;
    return Damaged("could not be stored");
  }
  Body().myMoppCode = locCode;
  return true;
}

bool ZA3D_PhysicsData::Parser::ReadPfan(KC_ByteReader& r)
{
  // The record is 3 * 12 + 6 * 4 + 2 * 4 = 68 bytes long. The loops share locOk, so the first
  // missing value stops them all and nothing is added.
  ZA3D_PhysicsPfan p;
  bool locOk = true;
  for (int i = 0; locOk && i < 3; ++i)
    locOk = ReadVector(r, p.myVectors[i]);
  for (int i = 0; locOk && i < 6; ++i)
    locOk = r.ReadF32(p.myFloats[i]);
  for (int i = 0; locOk && i < 2; ++i)
    locOk = r.ReadU32(p.myWords[i]);
  if (!locOk)
    return Damaged("is shorter than its record");
  return Body().myPfans.Add(p) || Damaged("could not be stored");
}

bool ZA3D_PhysicsData::Parser::ReadStates(KC_ByteReader& r)
{
  // The chunk has no count; names follow each other until it is used up. Each one takes at least
  // its terminator, so the loop ends.
  while (r.GetLeft() > 0)
  {
    KC_String locName;
    if (!ReadString(r, locName))
      return Damaged("holds a state name without its end");
    KC_StaticString<5> locCode;
    // Longer names are cut to fit four characters and a terminator: "DEAD1" becomes "DEAD".
    // Shorter ones are kept as they are, whereas the Zek form drops every name that is not exactly
    // four long.
    locCode.Assign(locName.GetString(), locName.GetLength() < STATE_CODE_LENGTH ? locName.GetLength()
                                                                                 : STATE_CODE_LENGTH);
    if (!Body().myStates.Add(locCode))
      return Damaged("could not be stored");
  }
  return true;
}

bool ZA3D_PhysicsData::Parser::ReadJoint(KC_ByteReader& r)
{
  ZA3D_PhysicsJoint j;
  uint8_t locType = 0;
  if (!r.ReadU8(locType) || !ReadString(r, j.myRB1) || !ReadString(r, j.myRB2) || !r.ReadF32(j.myBreakThreshold) ||
      !ReadVector(r, j.myPos) || !ReadVector(r, j.myVector1))
    return Damaged("is shorter than its joint");
  j.myType = locType;
  // Older blocks end before the two extra values.
  if (r.GetLeft() >= 8)
  {
    // The two values come as a pair: with only 4 bytes left neither is read and both stay 0.
    r.ReadF32(j.myExtra[0]);
    r.ReadF32(j.myExtra[1]);
  }
  return myOut.myJoints.Add(j) || Damaged("could not be stored");
}

bool ZA3D_PhysicsData::Parser::ReadExplosion(KC_ByteReader& r)
{
  ZA3D_PhysicsExplosion e;
  // Six floats, then three padded strings. Even with all three empty that takes 24 + 2 + 2 + 1 =
  // 29 bytes, as only the last pad may be missing.
  if (!r.ReadF32(e.myDelay) || !r.ReadF32(e.myDelayRndHi) || !r.ReadF32(e.myDelayRndLo) || !r.ReadF32(e.myRadius) ||
      !r.ReadF32(e.myStrength) || !r.ReadF32(e.myProbability) || !ReadString(r, e.myBone) ||
      !ReadString(r, e.myState) || !ReadString(r, e.mySoundFile))
    return Damaged("is shorter than its explosion");
  return myOut.myExplosions.Add(e) || Damaged("could not be stored");
}

bool ZA3D_PhysicsData::Read(KC_IffChunk& aSource)
{
  // Read into a record of its own, so that a refused block adds nothing.
  ZA3D_PhysicsData locRead;
  locRead.myRepdValue = myRepdValue;
  // ReadForm advances the chunk it is given, so it works on a copy and not on the caller's
  // aSource.
  KC_IffChunk locForm = aSource;
  Parser locParser(locRead);
  if (!locParser.ReadForm(locForm))
    return false;
  AppendFrom(locRead);
  return true;
}

bool ZA3D_PhysicsData::ReadFromMemory(const void* someData, uint32_t aSize)
{
  KC_IffChunk locForm = OpenIffFromMemory(someData, aSize);
  // Only rules out bytes that hold no chunk at all; Read checks the tag and the form type.
  if (locForm.IsEmpty())
  {
    KC_ERROR("Physics data block refused: no IFF FORM in its %u bytes", aSize);
    return false;
  }
  return Read(locForm);
}
