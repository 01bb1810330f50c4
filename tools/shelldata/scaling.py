"""Table 2's yields made consistent with table 1's <OmegaL>: the program's
L-subshell arithmetic, the common factor c, and the factor k by which the
program's quadrature over the subshells falls short of a correlated
uncertainty."""

import math

from .bands import relative_at
from .notation import relative, written

# The written yields of table 2 keep this many significant digits at least,
# so that rounding moves their effective yield by less than ROUNDING_LIMIT
# (relative; checked for every element).
OMEGA_DIGITS = 3
ROUNDING_LIMIT = 0.005


def effective_yield(n, w, f):
    """L X-rays per L vacancy for the primary vacancies n = (n1, n2, n3),
    yields w and Coster-Kronig yields f = (f12, f13, f23): the program's
    L-subshell arithmetic (the vacancies finally filled in L2 and L3 after
    the transfers), summed in its order."""
    n1, n2, n3 = n
    w1, w2, w3 = w
    f12, f13, f23 = f
    b2 = (f12 * n1) + n2
    b3 = ((f13 * n1) + n3) + (f23 * b2)
    return ((w1 * n1 + w2 * b2) + w3 * b3) / ((n1 + n2) + n3)


def solve(matrix, rhs):
    """Gaussian elimination for a small system; None when it is singular."""
    n = len(rhs)
    a = [list(row) + [r] for row, r in zip(matrix, rhs)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda i: abs(a[i][col]))
        if abs(a[pivot][col]) < 1e-300:
            return None
        a[col], a[pivot] = a[pivot], a[col]
        for i in range(n):
            if i != col:
                factor = a[i][col] / a[col][col]
                a[i] = [x - factor * y for x, y in zip(a[i], a[col])]
    return [a[i][n] / a[i][i] for i in range(n)]


def quadrature_factor(w, f):
    """The largest (X1 + X2 + X3) / |X| over every vacancy distribution, X_i
    the L_i X-rays: how much the program's independent quadrature over the
    subshells (u |X| for one relative uncertainty u of all three yields)
    falls short of a fully correlated relative uncertainty u of the L X-ray
    total (u (X1 + X2 + X3)).  X runs over the cone spanned by what one L1,
    one L2 and one L3 vacancy give; the largest ratio is at the point of the
    cone nearest the direction (1, 1, 1), found face by face.  1 <= k <= sqrt 3."""
    w1, w2, w3 = w
    f12, f13, f23 = f
    spans = [(w1, w2 * f12, w3 * (f13 + f23 * f12)), (0.0, w2, w3 * f23), (0.0, 0.0, w3)]
    best = 1.0
    for mask in range(1, 8):
        face = [spans[i] for i in range(3) if mask >> i & 1]
        gram = [[sum(p * q for p, q in zip(a, b)) for b in face] for a in face]
        weights = solve(gram, [sum(a) for a in face])
        if weights is None or min(weights) < 0:
            continue
        x = [sum(c * a[j] for c, a in zip(weights, face)) for j in range(3)]
        norm = math.sqrt(sum(v * v for v in x))
        if norm > 0:
            best = max(best, sum(x) / norm)
    return best


def common_uncertainty(omega_l_relative, c):
    """u_c, the relative standard uncertainty of the common factor c: that
    of <OmegaL> and the offset d = |1 - 1/c| of the source's yields from the
    scaled ones (relative to the scaled ones), in quadrature.  d is counted
    because nothing in the data tells whether the source's yields or
    <OmegaL> hold the right scale; the factor's uncertainty covers both."""
    return math.sqrt(omega_l_relative ** 2 + (1.0 - 1.0 / c) ** 2)


def consistent_yields(z, omega_l, n, w, f, notes):
    """Omega1-3 of table 2 as texts: w scaled by the common factor c that
    makes their effective yield for the L vacancies of one K vacancy equal to
    <OmegaL> (a Source, or None), with the uncertainty rule that the header
    states under "Consistency"."""
    w_floor = [relative_at(q + " floor", z) for q in ("Omega1", "Omega2", "Omega3")]
    k = quadrature_factor(w, f)
    before = effective_yield(n, w, f)
    if omega_l is not None and omega_l.digits and omega_l.value > 0:
        c = omega_l.value / before
        common = common_uncertainty(omega_l.uncertainty / omega_l.value, c)
    else:
        c, common = 1.0, 0.0
    rel = [max(floor, k * common) for floor in w_floor]
    texts = [relative(c * value, r, OMEGA_DIGITS) for value, r in zip(w, rel)]
    after = None
    if c != 1.0:
        after = effective_yield(n, [written(t) for t in texts], f) / omega_l.value
        if abs(after - 1.0) >= ROUNDING_LIMIT:
            raise AssertionError("Z %d: the written yields give %.4f <OmegaL>" % (z, after))
    notes["rows"][z] = {"c": c, "k": k, "u_c": common, "floors": w_floor,
                        "before": before / omega_l.value if c != 1.0 else None,
                        "after": after}
    return texts
