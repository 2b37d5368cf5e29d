#!/usr/bin/env python3
"""One problem written in the many ways a problem file may spell it: every
number in another syntax (signs, leading zeros, trailing points, exponents,
fractions not in lowest terms, zeros as -0, 0/7, .0), tabs and runs of
blanks, CRLF line ends, blank and comment lines, trailing blanks; and the
same problem with one malformed token. A spelling must give the same output,
byte for byte, as the plain file; a malformed token must end in a message
that names its line, never in an answer.

    python3 tests/cli/number_spellings.py --vorlith build/cli/vorlith FOLDER

checks every problem of FOLDER (as held_out_problems.py and
hunt_problems.py write them) and prints one line per fault.
"""

import argparse
import concurrent.futures
import os
import random
import subprocess
import sys
import tempfile
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts"))
import polyfiles  # noqa: E402


def spellings(x):
    """Tokens that spell the rational x exactly."""
    x = Fraction(x)
    p, q = x.numerator, x.denominator
    sign = "-" if x < 0 else ""
    a = abs(p)
    out = ["%d/%d" % (p, q), "%s%d/%d" % (sign, 3 * a, 3 * q), "%s0%d/0%d" % (sign, a, q)]
    if x >= 0:
        out.append("+%d/%d" % (a, q))
    if q == 1:
        out += ["%s%d" % (sign, a), "%s%d." % (sign, a), "%s%d.000" % (sign, a),
                "%s%de0" % (sign, a), "%s%dE+0" % (sign, a), "%s%d0e-1" % (sign, a),
                "%s000%d" % (sign, a), "%s%d.0e0" % (sign, a)]
        if a == 0:
            out += ["-0", "+0", "0.0", "-0.0", ".0", "0.", "0e5", "-0/3", "0/7", "0000"]
        if x >= 0:
            out.append("+%d" % a)
    # A decimal where q has no prime factor but 2 and 5.
    twos = fives = 0
    r = q
    while r % 2 == 0:
        r, twos = r // 2, twos + 1
    while r % 5 == 0:
        r, fives = r // 5, fives + 1
    if r == 1:
        k = max(twos, fives)
        m = a * 10 ** k // q
        digits = str(m).rjust(k + 1, "0")
        point = digits[:len(digits) - k] + "." + digits[len(digits) - k:] if k else digits + "."
        out += [sign + point, "%s%de-%d" % (sign, m, k), "%s%sE%d" % (sign, point, 0),
                "%s%s0000" % (sign, point)]
        if k and point.startswith("0."):
            out.append(sign + point[1:])  # .25
        if m:
            # 0.<digits of m> times a power of ten
            out.append("%s0.%se%d" % (sign, m, len(str(m)) - k))
    return out


BLANKS = [" ", "  ", "\t", " \t ", "   "]
BAD_TOKENS = ["1..2", "1e", "e5", "1/0", "1/", "/2", "--1", "+-1", "1.2.3", "0x10", "1,5", "inf",
              "nan", "-inf", "1e99999", "1_0", "\u00bd", "1/2/3", "-", "+", ".", "1e+", "3/4e2",
              "1e-10000", "1/-2", "2*3", "1e5.5", "0b11", "\u0661"]


def header_and_rows(text):
    """(lines before the size line, size words, rows of tokens, lines after end)."""
    lines = text.splitlines()
    begin = lines.index("begin")
    end = lines.index("end")
    return lines[:begin + 1], lines[begin + 1].split(), [l.split() for l in lines[begin + 2:end]], \
        lines[end:]


def spelled(text, rng):
    """text with every number spelled another way, blanks, comments and line ends varied."""
    head, size, rows, tail = header_and_rows(text)
    size[2] = "rational"
    newline = rng.choice(["\n", "\r\n"])
    lines = ["* the same problem spelled another way"] + head[:-1]
    if rng.random() < 0.5:
        lines.append("")
    lines += [head[-1], rng.choice(BLANKS).join(size) + rng.choice(["", " ", "\t"])]
    for r in rows:
        tokens = [rng.choice(spellings(Fraction(t))) for t in r]
        line = rng.choice(["", " ", "\t"]) + "".join(
            t + rng.choice(BLANKS) for t in tokens[:-1]) + tokens[-1] + rng.choice(["", " ", "\t "])
        lines.append(line)
    lines += tail
    return newline.join(lines) + newline


def malformed(text, rng):
    """(text with one entry replaced by a malformed token, its 1-based line, the token)."""
    head, size, rows, tail = header_and_rows(text)
    k = rng.randrange(len(rows))
    j = rng.randrange(len(rows[k]))
    token = rng.choice(BAD_TOKENS)
    rows = [list(r) for r in rows]
    rows[k][j] = token
    lines = head + [" ".join(size)] + [" ".join(r) for r in rows] + tail
    return "\n".join(lines) + "\n", len(head) + 2 + k, token


MODES = [[], ["--double"], ["--edges", "--values", "--format", "json"]]


def run(vorlith, args, timeout):
    try:
        r = subprocess.run([vorlith, "-q"] + args, capture_output=True, timeout=timeout)
        return r.returncode, r.stdout, r.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        return "timeout", b"", ""


def faults_of(vorlith, path, timeout, seed=0, variants=2):
    """Fault lines of the spellings and malformed versions of one problem."""
    name = os.path.basename(path)
    with open(path) as f:
        text = f.read()
    rng = random.Random("%s %d" % (name, seed))
    faults = []
    with tempfile.TemporaryDirectory() as folder:
        for v in range(variants):
            other = os.path.join(folder, "spelled%d%s" % (v, path[-4:]))
            with open(other, "w", newline="") as f:
                f.write(spelled(text, rng))
            for mode in MODES:
                want = run(vorlith, mode + [path], timeout)
                got = run(vorlith, mode + [other], timeout)
                if want[:2] != got[:2]:
                    faults.append("%s | spelled %d %s | exit %s, plain file exit %s%s" % (
                        name, v, " ".join(mode), got[0], want[0],
                        "" if got[0] != 0 else ", outputs differ"))
            bad_text, line, token = malformed(text, rng)
            bad = os.path.join(folder, "bad%d%s" % (v, path[-4:]))
            with open(bad, "w") as f:
                f.write(bad_text)
            for mode in MODES[:2]:
                status, out, err = run(vorlith, mode + [bad], timeout)
                if status == 0 or ":%d:" % line not in err:
                    faults.append("%s | malformed %r on line %d %s | exit %s: %s" % (
                        name, token, line, " ".join(mode), status, err.strip()[:100]))
    return faults


# Integers at the edges of 32-, 53-, 63- and 64-bit words and of 19 and 20 digits.
EDGES = [2 ** 31, 2 ** 32, 2 ** 53, 2 ** 63, 2 ** 64, 10 ** 18, 10 ** 19, 10 ** 20, 2 ** 127]


def edge_value(rng):
    """A rational whose parts or digits sit at the edges of machine words."""
    how = rng.randrange(5)
    sign = rng.choice([-1, 1])
    if how == 0:
        return sign * (rng.choice(EDGES) + rng.randint(-2, 2))
    if how == 1:
        return sign * Fraction(rng.choice(EDGES) + rng.randint(-2, 2),
                               rng.choice(EDGES) + rng.randint(-2, 2))
    if how == 2:
        # 17 to 22 significant digits, the point anywhere
        digits = rng.randint(17, 22)
        return sign * Fraction(rng.randint(10 ** (digits - 1), 10 ** digits - 1),
                               10 ** rng.randint(0, digits + 3))
    if how == 3:
        return sign * Fraction(rng.randint(1, 999)) * Fraction(10) ** rng.randint(-400, 400)
    return sign * Fraction(rng.randint(0, 10 ** 6), rng.randint(1, 10 ** 6))


def reading_faults(vorlith, timeout, count=200, seed=0):
    """The numbers read exactly: count edge values, each spelled one way, as
    the points of a segment [-L, L]; the values of its two facets at each
    point give the point back."""
    rng = random.Random(seed)
    values = [edge_value(rng) for _ in range(count)]
    tokens = [rng.choice(spellings(x)) for x in values]
    bound = 10 ** 600
    lines = ["V-representation", "begin", "%d 2 rational" % (count + 2), "1 %d" % bound,
             "1 -%d" % bound] + ["1 " + t for t in tokens] + ["end"]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "numbers.ext")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        status, out, err = run(vorlith, ["--values", "--format", "json", path], timeout)
    if status != 0:
        return ["reading | exit %s: %s" % (status, err.strip()[:100])]
    import json
    document = json.loads(out)
    ray = [Fraction(x) for x in document["rays"][0]]
    read = [(Fraction(v) - ray[0]) / ray[1] for v in document["values"][0][2:]]
    return ["reading | %r read as %s, not %s" % (t, r, x)
            for t, r, x in zip(tokens, read, values) if r != x]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vorlith", default="vorlith")
    parser.add_argument("--timeout", type=float, default=30.0)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--variants", type=int, default=2)
    parser.add_argument("folder")
    args = parser.parse_args()
    vorlith = os.path.abspath(args.vorlith) if os.sep in args.vorlith else args.vorlith
    paths = sorted(os.path.join(args.folder, n) for n in os.listdir(args.folder)
                   if n.endswith((".ine", ".ext")))
    faults = reading_faults(vorlith, args.timeout, 2000)
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for found in pool.map(lambda p: faults_of(vorlith, p, args.timeout,
                                                  variants=args.variants), paths):
            for line in found:
                print(line, flush=True)
            faults += found
    print("%d problems, %d spellings and malformed files each: %d faults" % (
        len(paths), args.variants, len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
