# Runs inside the engine's interpreter: checks the math and common wrappers'
# behaviour that the rules fix, and records the values an independent
# numpy run (math_oracle.py) recomputes in float32.
import json
import zlib
import zav.common as common
from zav.common.math import Vector2, Vector3, Matrix33
import zav.common.math as zmath


def expect(condition, what):
    if not condition:
        raise AssertionError(what)


def raises(kind, message, action):
    try:
        action()
    except kind as error:
        expect(message is None or str(error) == message, "message %r, not %r" % (str(error), message))
        return
    raise AssertionError("no %s from %s" % (kind.__name__, message))


def components(v):
    return [v.X, v.Y, v.Z]


results = {}

v = Vector3(1.0, 2.0, 3.0) + Vector2(10.0, 20.0)
expect(components(v) == [11.0, 2.0, 23.0], "Vector3 + Vector2")
raises(TypeError, "You can only multiply a Vector3 with a scalar( float ) or a Matrix33.", lambda: Vector3(1.0, 2.0, 3.0) * 2)
expect(components(Vector3(1.0, 2.0, 3.0) * 2.0) == [2.0, 4.0, 6.0], "v * 2.0")
raises(TypeError, "You can only multiply a Vector3 with a scalar( float ) or a Matrix33.", lambda: 2.0 * Vector3(1.0, 2.0, 3.0))
w = Vector3(1.0, 2.0, 3.0)
w[2] = 5.0
expect(w.Z == 5.0, "item set")
raises(IndexError, "There is only 3 items in a Vector3", lambda: w[3])


def set_item(index, value):
    w[index] = value


raises(IndexError, "There is only 3 items in a Vector3", lambda: set_item(3, 5.0))
raises(TypeError, "Vector3 items can only be set to float values!", lambda: set_item(0, 5))
expect(len(w) == 3, "len")
raises(Exception, "Bad argument type(s) when creating a Vector3", lambda: Vector3("a"))
raises(Exception, "Bad argument type(s) when creating a Vector2", lambda: Vector2(1.0, 2.0, 3.0))
expect(Vector3().Length() != Vector3().Length(), "unset vectors are NaN")
expect(components(Vector3((1.0, 2.0, 3.0))) == [1.0, 2.0, 3.0], "from a tuple")
s2 = Vector2(3.0, 4.0).Scale(10.0)
expect((s2.X, s2.Y) == (6.0, 8.0), "Scale sets the length")
d2 = Vector2(4.0, 2.0)
d2 /= 2.0
expect((d2.X, d2.Y) == (2.0, 1.0), "/=")
n2 = Vector2(1e-3, 1e-3).Normalize()
expect((n2.X, n2.Y) == (0.0, 0.0), "tiny Vector2 normalises to zero")
n3 = Vector3(1e-3, 1e-3, 0.0).Normalize()
expect(abs(n3.Length() - 1.0) < 1e-6, "small Vector3 normalises")
expect(str(Vector3(1.0, 2.5, -3.0)) == "( 1.0000, 2.5000, -3.0000 )", "Vector3 str")
expect(str(Vector2(0.5, 10.0)) == "( 0.5000, 10.0000 )", "Vector2 str")
raises(TypeError, "LeftOf camparision can only be made with another Vector2. Not a int", lambda: Vector2(1.0, 0.0).LeftOf(3))
expect(Vector2(1.0, 0.0).LeftOf(Vector2(0.0, 1.0)) and Vector2(0.0, 1.0).RightOf(Vector2(1.0, 0.0)), "sides")
raises(TypeError, "The supplied argument wasn't a Vector3 but a tuple.", lambda: w.Cross((1, 2, 3)))

m = Matrix33()
r = m[1]
r.X = 5.0
expect(m(1, 0) == 5.0, "row views write through")
raises(IndexError, "There is only 3 rows in a Matrix33", lambda: m[3])
nine = Matrix33(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0)
expect(nine.Det() == 0.0, "singular")
expect(nine.Det(0, 0) == -3.0, "cofactor")
expect(str(Matrix33(*([1.25] * 9))) == "( ( 1.25, 1.25, 1.25 ), ( 1.25, 1.25, 1.25 ), ( 1.25, 1.25, 1.25 ) )", "matrix str")
expect(str(Matrix33(2.5, -0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0)).startswith("( ( 2.50, 0.-50, 0.0 )"), "matrix str fractions")
look = Matrix33()
look.MakeLookAt(Vector3(0.0, 1.0, 0.0))
expect([look(i, j) for i in range(3) for j in range(3)] == [1.0, 0, 0, 0, 1.0, 0, 0, 0, 1.0], "look-at identity")
raises(ValueError, "Bogus axis parameter. Please use the X_AXIS, Y_AXIS or Z_AXIS povided in zav.common.math",
       lambda: zmath.GetRotationMatrix(3, 0.5))
expect(zmath.MoveToAngle(0.0, 1.0, 0.25) == (0.25, 1.0, 0.25), "MoveToAngle")
raises(Exception, "Bad argument type(s) when creating a Matrix33", lambda: Matrix33(1.0, 2.0))

a = Matrix33(2.0, -1.0, 0.5, 3.0, 4.0, -2.0, 0.25, 1.5, 5.0)
b = Matrix33(1.0, 0.5, -1.0, 2.0, 3.0, 0.0, -0.5, 1.0, 2.0)
rows = lambda mat: [[mat(i, j) for j in range(3)] for i in range(3)]
results["a"] = rows(a)
results["b"] = rows(b)
results["det"] = a.Det()
results["cofactors"] = [[a.Det(i, j) for j in range(3)] for i in range(3)]
results["adj"] = rows(a.Adj())
results["transpose"] = rows(a.Transpose())
results["product"] = rows(a * b)
results["row_times"] = components(Vector3(1.5, -2.0, 0.5) * a)
results["rotation_y"] = rows(zmath.GetRotationMatrix(zmath.Y_AXIS, 0.7))
results["pi"] = zmath.PI

# Common functions: name hashes as the engine's signed 32-bit integers.
expect(common.StringToInt("") == 1, "hash of nothing")
for text in ["abc", "myHealth", "a long name whose sum passes two to the thirty-first" * 3]:
    unsigned = zlib.adler32(text.encode())
    expect(common.StringToInt(text) == (unsigned - (1 << 32) if unsigned >= 1 << 31 else unsigned), text)
expect(common.StringToInt(5) == 0, "bad arguments give 0")
expect(common.DebugMessage(5) == 1 and common.write(5) == 1, "neutral values")
expect(common.GetHeadingXZ(1, 2) == 0.0, "heading of bad arguments")
expect(common.GetHeadingXZ(Vector3(0.0, 0.0, 0.0), Vector3(1.0, 0.0, 0.0)) == 1.5707963705062866, "heading")
expect(common.StartProfiling() is True, "profiling")
expect(0.0 <= common.Random() < 1.0, "random")

with open("results.json", "w") as out:
    json.dump(results, out)
