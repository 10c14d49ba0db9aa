#!/usr/bin/env python3
"""Greedy mission assignment, written from the rule alone, on random tables.

usage: assignment_model.py SEED COUNT OUT

Writes COUNT cases to OUT. Each case:
  M P
  the P fitness maxima
  M lines of P "value probability" pairs
  the expected mission index of each platoon (-1 for none)
Values are multiples of 1/4, so every score is exact in single precision and
ties are frequent.

Rule: while rounds and missions are left, score every remaining cell (value
when value < 0; else probability when probability < 0; else value times
min(probability, the platoon's fitness maximum)); take the first cell with the
strictly greatest score, starting from -100 (missions in order, then
platoons); stop when that score is below -1; else give the mission to the
platoon and take its row and column out.

For the record, scipy's linear_sum_assignment on the same scores (cells below
-1 barred, any mission may stay unassigned) is printed beside the greedy total; it is not checked.
"""
import random
import sys


def score(value, prob, fitness):
    if value < 0:
        return value
    if prob < 0:
        return prob
    return value * min(prob, fitness)


def greedy(values, probs, fitness):
    m, p = len(values), len(fitness)
    alive = [[True] * p for _ in range(m)]
    result = [-1] * p
    rounds, left = p, m
    while rounds >= 1 and left >= 1:
        best, bi, bj = -100.0, -1, -1
        for i in range(m):
            for j in range(p):
                if not alive[i][j]:
                    continue
                s = score(values[i][j], probs[i][j], fitness[j])
                if s > best:
                    best, bi, bj = s, i, j
        if bi == -1 or best < -1.0:
            break
        result[bj] = bi
        for i in range(m):
            alive[i][bj] = False
        for j in range(p):
            alive[bi][j] = False
        rounds -= 1
        left -= 1
    return result


def main():
    seed, count, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    try:
        import numpy
        from scipy.optimize import linear_sum_assignment
    except ImportError:
        linear_sum_assignment = None
    greedy_total = optimal_total = 0.0
    with open(out, "w") as f:
        for _ in range(count):
            m, p = rng.randint(1, 8), rng.randint(1, 8)
            fitness = [rng.randint(1, 6) / 4.0 for _ in range(p)]
            values = [[rng.randint(-12, 8) / 4.0 for _ in range(p)] for _ in range(m)]
            probs = [[rng.randint(-2, 5) / 4.0 for _ in range(p)] for _ in range(m)]
            result = greedy(values, probs, fitness)
            f.write("%d %d\n" % (m, p))
            f.write(" ".join(repr(x) for x in fitness) + "\n")
            for i in range(m):
                f.write(" ".join("%r %r" % (values[i][j], probs[i][j]) for j in range(p)) + "\n")
            f.write(" ".join(str(x) for x in result) + "\n")
            scores = [[score(values[i][j], probs[i][j], fitness[j]) for j in range(p)] for i in range(m)]
            greedy_total += sum(scores[result[j]][j] for j in range(p) if result[j] != -1)
            if linear_sum_assignment is not None:
                # One "left out" column per mission at cost 0, cells below -1 barred.
                big = 1e6
                cost = numpy.array([[-s if s >= -1.0 else big for s in row] + [0.0] * m for row in scores])
                rows, cols = linear_sum_assignment(cost)
                optimal_total += sum(scores[r][c] for r, c in zip(rows, cols) if c < p and scores[r][c] >= -1.0)
    if linear_sum_assignment is None:
        print("greedy total %.4f; scipy not installed, no optimal total" % greedy_total)
    else:
        print("greedy total %.4f; linear_sum_assignment total %.4f" % (greedy_total, optimal_total))


if __name__ == "__main__":
    main()
