#!/usr/bin/env python3
"""The uncertainties of the shipped examples side by side, as Markdown.

For every example (data/*.dat, data/ensdf/*.ens) tarvelin-table runs three
times in JSON: with --budget --correlations --mc N --seed S (value,
`uncertainty` with the correlated inputs, `uncertainty_classic`, the
budget by groups, the Monte Carlo standard deviation, the first-order and
the sample correlations of the results), with --independent (every input
alone), and with a copy of the shell data without TARVELIN.COR beside it
(the closed sets alone correlated).  Written per result: the five
uncertainties and their ratios;
for p(XL) the subshell route (pXL) against the mean-yield route (pXLmean)
with the parts of each route's variance; and the sample correlations
against first order: a pair with |r| > 0.1 agrees where the two differ by
at most 4 (1 - r^2)/sqrt(N), the standard deviation of a sample
correlation of N normal pairs; the pairs beyond are listed with the
Monte Carlo's sd ratios of their two results, which show the same
second-order terms where they depart from 1.

usage: tools/uncertainty_table.py [--program PATH] [--shell-data FILE]
           [--trials N] [--seed S] [--threads T] [--output FILE]
The defaults: build/tarvelin-table, data/TARVELIN.101, N = 10^6, seed 1,
every core, docs/uncertainties.md.  Run from the top of the source tree.
"""
import argparse
import glob
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

# Results shown in the README's table, in this order: the K X-rays and
# their lines, both p(XL) routes and the L groups, the Auger totals and
# their parts.
kMainResults = [
    "pXK", "pKAlpha", "pKAlpha1", "pKAlpha2", "pKBeta", "pKBeta1", "pKBeta2",
    "pXL", "pXLmean", "pXL1", "pXL2", "pXL3", "pXLAlpha", "pXLBeta",
    "pXLGamma", "pXLEta", "pXLl",
    "pEAK", "pKLL", "pKLX", "pKXY", "pEAL", "pEALmean", "pEAL1", "pEAL2", "pEAL3",
]
kMainExamples = ["data/Fe-55.dat", "data/I-125.dat", "data/Cd-109.dat"]

# A pair of results is compared where its first-order |r| exceeds this,
# and agrees within this many standard deviations of a sample correlation.
kMinCorrelation = 0.1
kNoiseFactor = 4.0
# Parts of a route's variance named in the p(XL) table.
kRouteParts = 4


def run_json(program, arguments):
    """tarvelin-table's JSON for one run; exits with its message on failure."""
    done = subprocess.run([program, "-f", "json", "--quiet"] + arguments,
                          capture_output=True, text=True)
    if done.returncode != 0:
        sys.stderr.write(done.stderr)
        sys.exit("uncertainty_table.py: %s %s: exit status %d"
                 % (program, " ".join(arguments), done.returncode))
    return json.loads(done.stdout)


def label(nuclide):
    """Fe-55, or Fe-55 (ENSDF) for a decay data set."""
    name = nuclide["parent"] or nuclide["nuclide"]
    if nuclide["file"].endswith(".ens"):
        name += " (ENSDF)"
    return name


def per100(x):
    return "%.4g" % (100 * x)


def unc100(x):
    return "%.3g" % (100 * x) if x else "0"


def ratio(a, b, digits=3):
    if not b or a is None:
        return "-"
    return "%.*f" % (digits, a / b)


def variance_parts(budget):
    """The parts of a result's variance with the correlated inputs: each
    group of correlated inputs as one part, every other input alone.
    Returns [(name, variance)], largest first, and the parts' sum."""
    grouped = set()
    parts = []
    for group in budget.get("groups", []):
        grouped.update(group["shares"])
        parts.append((group["group"], group["contribution"]))
    for term in budget["terms"]:
        if term["input"] not in grouped:
            parts.append((term["input"], term["contribution"]))
    parts.sort(key=lambda p: -abs(p[1]))
    return parts, sum(v for _, v in parts)


def describe_parts(budget, total):
    parts, _ = variance_parts(budget)
    shown = ["%s %.0f %%" % (name, 100 * v / total) for name, v in parts[:kRouteParts] if total]
    return ", ".join(shown)


class Example:
    """One data set of an example file with its two runs."""

    def __init__(self, nuclide, independent, no_factor, trials):
        self.nuclide = nuclide
        self.name = label(nuclide)
        self.file = nuclide["file"]
        self.results = nuclide["results"]
        self.budget = nuclide["budget"]
        self.mc = nuclide["monte_carlo"]["results"]
        self.independent = independent["results"]
        self.no_factor = no_factor["results"]
        self.correlations = nuclide["correlations"]
        self.trials = trials

    def row(self, q):
        r = self.results[q]
        ind = self.independent[q]["uncertainty"]
        mc = self.mc.get(q, {})
        sd = mc.get("sd")
        return [q, per100(r["value"]), unc100(r["uncertainty_classic"]), unc100(ind),
                unc100(self.no_factor[q]["uncertainty"]),
                unc100(r["uncertainty"]), unc100(sd) if sd is not None else "-",
                ratio(ind, r["uncertainty_classic"]),
                ratio(r["uncertainty"], r["uncertainty_classic"]),
                ratio(sd, r["uncertainty"])]

    def sd_ratio(self, q):
        return self.mc.get(q, {}).get("sd_ratio_budget")

    def sum_check(self, q):
        """Relative difference between the correlated variance and the sum
        of its parts (groups and single inputs); large would be a fault."""
        u = self.results[q]["uncertainty"]
        _, total = variance_parts(self.budget[q])
        return abs(total - u * u) / (u * u) if u else 0.0

    def pairs(self):
        """Every pair of results with first-order |r| > kMinCorrelation:
        (a, b, r first order, r sampled, noise)."""
        names = self.correlations["quantities"]
        first = self.correlations["first_order"]
        sampled = self.correlations["monte_carlo"]
        out = []
        for i in range(len(names)):
            for j in range(i + 1, len(names)):
                r, s = first[i][j], sampled[i][j]
                if r is None or s is None or abs(r) <= kMinCorrelation:
                    continue
                noise = (1 - r * r) / math.sqrt(self.trials)
                out.append((names[i], names[j], r, s, noise))
        return out


def beyond(pair):
    _, _, r, s, noise = pair
    return abs(s - r) > kNoiseFactor * noise + 1e-12


def second_order_range(e, pair):
    """Whether the sampled r lies between first order and r / (sd ratio a
    * sd ratio b), within the noise: where the variance the Monte Carlo
    adds to each result beyond first order (the second-order terms) is
    shared by neither result, it shrinks r to that bound; shared in part,
    to between."""
    a, b, r, s, noise = pair
    ra, rb = e.sd_ratio(a), e.sd_ratio(b)
    if not ra or not rb:
        return None
    bound = r / (ra * rb)
    # The bound carries the noise of two sd ratios, 1/sqrt(2N) each.
    bound_slack = kNoiseFactor * abs(r) / math.sqrt(e.trials)
    slack = kNoiseFactor * noise
    if bound < r:
        return bound - bound_slack - slack <= s <= r + slack, bound
    return r - slack <= s <= bound + bound_slack + slack, bound


def sd_departs(x, trials):
    """An sd ratio beyond 4 standard deviations of a normal sample's sd
    ratio, 1/sqrt(2N)."""
    return x is not None and abs(x - 1) > kNoiseFactor / math.sqrt(2 * trials)


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines) + "\n"


kRowHeader = ["result", "value", "classic", "independent", "closed sets", "correlated", "MC sd",
              "independent / classic", "correlated / classic", "MC sd / correlated"]


def main_table(examples):
    rows = []
    for e in sorted((e for e in examples if e.file in kMainExamples),
                    key=lambda e: kMainExamples.index(e.file)):
        for q in kMainResults:
            if q in e.results:
                rows.append([e.name] + e.row(q))
    return table(["nuclide"] + kRowHeader, rows)


def read_common_factors(path):
    """TARVELIN.COR: Z -> (c, u_c, [floor1, floor2, floor3]); {} without it."""
    factors = {}
    if not os.path.exists(path):
        return factors
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words or line.startswith(";"):
                continue
            factors[int(words[0])] = (float(words[1]), float(words[2]), [float(w) for w in words[3:6]])
    return factors


kYields = ["Omega1", "Omega2", "Omega3"]


def route_parts(e, factors):
    """The relative variance of each p(XL) route in its parts.  pXL: the
    common factor of Omega1-3 (u_c, of which the offset d = |1 - 1/c|),
    the yields' own floors, the rest; pXLmean: <OmegaL>, the rest.  The
    factor and floor parts are rebuilt from the budget's sensitivities and
    TARVELIN.COR; their sum is checked against the group's contribution."""
    sub, mean = e.results["pXL"], e.results["pXLmean"]
    shell = e.nuclide["inputs"]["shell_data"]
    out = {}
    terms = {t["input"]: t for t in e.budget["pXL"]["terms"]}
    total = sub["uncertainty"] ** 2
    c, u_c, floors = factors.get(e.nuclide["Z"], (1.0, 0.0, [0.0] * 3))
    scaled = [terms[y]["sensitivity"] * shell[y]["value"] if y in terms else 0.0 for y in kYields]
    factor = (u_c * sum(scaled)) ** 2
    floor = sum((x * f) ** 2 for x, f in zip(scaled, floors))
    yield_groups = [g for g in e.budget["pXL"].get("groups", []) if set(g["shares"]) == set(kYields)]
    group = sum(g["contribution"] for g in yield_groups)
    out["check"] = abs(factor + floor - group) / total if group else None
    v = sub["value"]
    out["factor"], out["floor"] = math.sqrt(factor) / v, math.sqrt(floor) / v
    out["offset"] = abs(1 - 1 / c)
    out["sub_rest"] = math.sqrt(max(total - factor - floor, 0.0)) / v
    parts, _ = variance_parts(e.budget["pXL"])
    own = set(kYields) | set(g["group"] for g in yield_groups)
    out["sub_rest_names"] = [n for n, _ in parts if n not in own][:2]
    mterms = {t["input"]: t for t in e.budget["pXLmean"]["terms"]}
    mtotal = mean["uncertainty"] ** 2
    omega = mterms["OmegaL"]["contribution"] if "OmegaL" in mterms else 0.0
    out["omegaL"] = math.sqrt(omega) / mean["value"]
    out["mean_rest"] = math.sqrt(max(mtotal - omega, 0.0)) / mean["value"]
    mparts, _ = variance_parts(e.budget["pXLmean"])
    out["mean_rest_names"] = [n for n, _ in mparts if n != "OmegaL"][:2]
    return out


def pct(x):
    return "%.2f %%" % (100 * x)


def routes_table(examples, factors):
    rows, worst = [], 0.0
    for e in examples:
        r, m = e.results["pXL"], e.results["pXLmean"]
        rel = lambda x, q: x / e.results[q]["value"]
        sub, mean = rel(r["uncertainty"], "pXL"), rel(m["uncertainty"], "pXLmean")
        sub_c, mean_c = rel(r["uncertainty_classic"], "pXL"), rel(m["uncertainty_classic"], "pXLmean")
        sub_mc, mean_mc = rel(e.mc["pXL"]["sd"], "pXL"), rel(e.mc["pXLmean"]["sd"], "pXLmean")
        parts = route_parts(e, factors)
        if parts["check"] is not None:
            worst = max(worst, parts["check"])
        rows.append([e.name, pct(sub), pct(mean), "%.2f" % (sub / mean),
                     "%.2f" % (sub_c / mean_c), "%.2f" % (sub_mc / mean_mc),
                     "%s (d %s)" % (pct(parts["factor"]), pct(parts["offset"])), pct(parts["floor"]),
                     "%s (%s)" % (pct(parts["sub_rest"]), ", ".join(parts["sub_rest_names"])),
                     pct(parts["omegaL"]),
                     "%s (%s)" % (pct(parts["mean_rest"]), ", ".join(parts["mean_rest_names"]))])
    header = ["nuclide", "u_rel pXL", "u_rel pXLmean", "ratio", "ratio classic", "ratio MC",
              "pXL: common factor u_c", "pXL: floors of Omega1-3", "pXL: rest (largest)",
              "pXLmean: OmegaL", "pXLmean: rest (largest)"]
    return table(header, rows), worst


def correlation_summary(examples):
    rows, totals = [], [0] * 6
    for e in examples:
        pairs = e.pairs()
        out = [p for p in pairs if beyond(p)]
        with_sd = [p for p in out if sd_departs(e.sd_ratio(p[0]), e.trials)
                   or sd_departs(e.sd_ratio(p[1]), e.trials)]
        smaller = [p for p in out if abs(p[3]) < abs(p[2])]
        between = [p for p in out if (second_order_range(e, p) or (False,))[0]]
        counts = [len(pairs), len(pairs) - len(out), len(out), len(with_sd), len(smaller), len(between)]
        totals = [a + b for a, b in zip(totals, counts)]
        rows.append([e.name] + counts)
    rows.append(["all"] + totals)
    return table(["nuclide", "pairs with abs(r) > 0.1", "within 4 noise", "beyond",
                  "beyond, an sd ratio departs from 1", "beyond, sampled abs(r) smaller",
                  "beyond, between r and r / (sd ratio a * sd ratio b)"], rows), totals


def beyond_list(e):
    rows = []
    out = sorted((p for p in e.pairs() if beyond(p)), key=lambda p: -abs(p[3] - p[2]) / p[4]
                 if p[4] else -math.inf)
    for a, b, r, s, noise in out:
        ra, rb = e.sd_ratio(a), e.sd_ratio(b)
        departs = sd_departs(ra, e.trials) or sd_departs(rb, e.trials)
        inside, bound = second_order_range(e, (a, b, r, s, noise)) or (None, None)
        rows.append([a, b, "%.4f" % r, "%.4f" % s, "%.2g" % noise,
                     "%.1f" % (abs(s - r) / noise) if noise else "inf",
                     ratio(ra, 1, 4), ratio(rb, 1, 4), "yes" if departs else "no",
                     "%.4f" % bound if bound is not None else "-",
                     "-" if inside is None else ("yes" if inside else "no")])
    if not rows:
        return "None.\n"
    return table(["result a", "result b", "r first order", "r sampled", "noise",
                  "abs(difference) / noise", "sd ratio a", "sd ratio b", "an sd ratio departs",
                  "r / (sd ratio a * sd ratio b)", "sampled r between"], rows)


def document(examples, program, trials, seed, factors):
    n = examples[0].trials
    routes, worst_route = routes_table(examples, factors)
    summary, totals = correlation_summary(examples)
    worst_sum = max(e.sum_check(q) for e in examples for q in e.results)
    text = [
        "# The uncertainties of the shipped examples\n",
        "Written by `tools/uncertainty_table.py` (`make uncertainty-table`) with %s: "
        "every result of every shipped example (data/*.dat, data/ensdf/*.ens), per 100 decays. "
        "*classic*: `uncertainty_classic`, the classic report's closed form; *independent*: "
        "`uncertainty` with `--independent`, first order through the full sensitivities with "
        "every input alone; *closed sets*: `uncertainty` with the shell data alone, without "
        "TARVELIN.COR beside them (the yields' uncertainties of TARVELIN.101 taken alone, the "
        "closed sets correlated); *correlated*: `uncertainty`, the same with the correlated inputs "
        "(closed sets, the common factor of Omega1-3 from TARVELIN.COR), the one to quote; "
        "*MC sd*: the standard deviation of `--mc %d --seed %d`, which draws the correlated "
        "inputs jointly.\n" % (program, trials, seed),
        "Sum of the parts of each variance (groups of correlated inputs and single inputs) "
        "against the correlated variance: at most %.1e relative.\n" % worst_sum,
        "## Main results of Fe-55, I-125 and Cd-109\n",
        main_table(examples),
        "## p(XL) by the subshells and by the mean L yield\n",
        "Relative uncertainties (correlated) of pXL = p(XL1) + p(XL2) + p(XL3) and of "
        "pXLmean = N(L) <OmegaL>, their ratio, the same ratio of the classic closed form "
        "and of the Monte Carlo, and each route's relative uncertainty in parts that add in "
        "quadrature: for pXL the common factor of Omega1-3 (its u_c from TARVELIN.COR, "
        "sqrt(u_rel(<OmegaL>)^2 + d^2) with d = |1 - 1/c| the offset of the source's yields; pXL "
        "is linear in the three yields, so this part is u_c itself), the independent floors of "
        "the three yields and every other input (the two largest named); for pXLmean <OmegaL> "
        "and the rest. The factor and floor parts, rebuilt from the budget's sensitivities and "
        "TARVELIN.COR, match the budget's group of Omega1-3 to %.1e of u^2(pXL).\n" % worst_route,
        routes,
        "## Sample correlations against first order\n",
        "N = %d trials; noise of a sample correlation (1 - r^2)/sqrt(N) with r the first-order "
        "correlation; a pair agrees within %g times that noise. An sd ratio (MC sd / correlated) "
        "departs from 1 beyond %g/sqrt(2N) = %.4f (a normal sample's).\n"
        % (n, kNoiseFactor, kNoiseFactor, kNoiseFactor / math.sqrt(2 * n)),
        "Variance the Monte Carlo adds to a result beyond first order (the second-order terms, "
        "products of two inputs' deviations) is the same effect that moves its sd ratio above 1; "
        "shared by neither result of a pair it shrinks r to r / (sd ratio a * sd ratio b), shared "
        "in part to between that and r: the last column counts the pairs beyond whose sampled r "
        "lies in that range (within 4 noise, and the bound within 4 |r|/sqrt(N), the noise "
        "of two sd ratios). Where the two results' second-order terms have opposite signs "
        "(a total split by a share: pKLL and pKLX, two line shares summing to one) r moves "
        "beyond the bound. The noise of r near 1 is far below that of an sd "
        "ratio, so a pair can show a shift its results' sd ratios show only as a trend.\n",
        summary,
    ]
    for e in examples:
        text.append("## %s (%s)\n" % (e.name, e.file))
        text.append(table(kRowHeader, [e.row(q) for q in e.results]))
        text.append("Pairs beyond %g times the noise:\n" % kNoiseFactor)
        text.append(beyond_list(e))
    return "\n".join(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default="build/tarvelin-table")
    parser.add_argument("--shell-data", default="data/TARVELIN.101")
    parser.add_argument("--trials", type=int, default=1000000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--threads", type=int)
    parser.add_argument("--output", default="docs/uncertainties.md")
    args = parser.parse_args()
    files = sorted(glob.glob("data/*.dat")) + sorted(glob.glob("data/ensdf/*.ens"))
    if not files:
        sys.exit("uncertainty_table.py: no data/*.dat: run from the top of the source tree")
    base = ["-s", args.shell_data]
    mc = ["--budget", "--correlations", "--mc", str(args.trials), "--seed", str(args.seed)]
    if args.threads:
        mc += ["--threads", str(args.threads)]
    examples, program = [], None
    # The shell data without TARVELIN.COR beside them: the yields' own
    # uncertainties taken alone, so that only the closed sets are correlated.
    scratch = tempfile.TemporaryDirectory()
    no_factor_data = os.path.join(scratch.name, os.path.basename(args.shell_data))
    shutil.copy(args.shell_data, no_factor_data)
    lines = os.path.join(os.path.dirname(args.shell_data), "TARVELIN.LIN")
    if os.path.exists(lines):
        shutil.copy(lines, scratch.name)
    for path in files:
        full = run_json(args.program, base + mc + [path])
        alone = run_json(args.program, base + ["--independent", path])
        sets = run_json(args.program, ["-s", no_factor_data, path])
        program = full["program"]
        for nuclide, independent, no_factor in zip(full["nuclides"], alone["nuclides"], sets["nuclides"]):
            examples.append(Example(nuclide, independent, no_factor, nuclide["monte_carlo"]["trials"]))
    factors = read_common_factors(os.path.join(os.path.dirname(args.shell_data), "TARVELIN.COR"))
    text = document(examples, program, args.trials, args.seed, factors)
    os.makedirs(os.path.dirname(args.output) or ".", exist_ok=True)
    with open(args.output, "w", newline="\n") as out:
        out.write(text)
    print("uncertainty_table.py: %s, %d data sets" % (args.output, len(examples)))


if __name__ == "__main__":
    main()
