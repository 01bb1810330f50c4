#!/usr/bin/python3
"""Unit tests of tools/shelldata that run without xraylib: the number texts,
the table of uncertainty bands and the header sentences written from it,
the consistency scaling and the common factor's companion file, the RADLIST
reading and the column scan's steps.

Run: /usr/bin/python3 tools/tests/test_shelldata.py (exit status 77, the
test suite's "skipped", where a module it needs is missing)."""

import math
import os
import sys
import unittest

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOOLS)

try:
    from generated_file import ranges
    from shelldata import bands, correlations, header, notation, scaling, scan, sources
    from shelldata.bands import Band
    from shelldata.layout import Z_FIRST, Z_LAST
except ImportError as error:
    sys.stderr.write("test_shelldata.py: %s; skipped\n" % error)
    sys.exit(77)


class NumberTexts(unittest.TestCase):
    def test_concise_rounds_to_two_digits_of_the_uncertainty(self):
        cases = [
            ((0.1234, 0.0123), "0.123(12)"),
            ((0.1234, 0.0996), "0.12(10)"),        # 99.6 rounds to 100: one place up
            ((12.5, 0.25), "12.50(25)"),
            ((0.000125, 0.000025), "0.000125(25)"),
            ((1.234e-9, 1.2e-10), "1.23(12)E-9"),   # beyond 1E-7: exponent form
            ((0.0, 0.001), "0.0000(10)"),
            ((0.0, 0.0), "0(0)"),
            ((0.25, 0.0), "0.25(0)"),
        ]
        for (value, uncertainty), text in cases:
            self.assertEqual(notation.concise(value, uncertainty), text, (value, uncertainty))

    def test_concise_keeps_the_asked_significant_digits(self):
        self.assertEqual(notation.concise(0.123456, 0.05), "0.123(50)")
        self.assertEqual(notation.concise(0.123456, 0.05, 4), "0.1235(500)")
        self.assertEqual(notation.relative(-0.2, 0.1), "-0.200(20)")

    def test_concise_refuses_an_uncertainty_beyond_the_notation(self):
        with self.assertRaises(ValueError):
            notation.concise(1234.0, 150.0)

    def test_parse_text_reads_back_exactly(self):
        for text in ("0.123(12)", "1.23(12)E-9", "0.0000(10)", "12.50(25)"):
            value, uncertainty, _ = notation.parse_text(text)
            self.assertEqual(notation.concise(float(value), float(uncertainty)), text)
        self.assertEqual(notation.parse_text("1.23(12)E-9"),
                         (notation.Decimal("1.23E-9"), notation.Decimal("1.2E-10"),
                          notation.Decimal("1E-11")))
        self.assertEqual(notation.parse_text("0(0)")[:2], (0, 0))

    def test_at_most_one_lowers_the_largest_share(self):
        self.assertEqual(notation.at_most_one(["0.502(25)", "0.499(25)"]), ["0.501(25)", "0.499(25)"])
        self.assertEqual(notation.at_most_one(["0.60(3)", "0.40(2)"]), ["0.60(3)", "0.40(2)"])

    def test_percentages(self):
        self.assertEqual([notation.percent(f) for f in (0.25, 0.05, 0.005, 0.01, 1.0)],
                         ["25 %", "5 %", "0.5 %", "1 %", "100 %"])
        self.assertEqual(notation.percent_up(0.3412), 0.35)
        self.assertEqual(notation.percent_up(0.73), 0.73)

    def test_short_quotes_sources(self):
        self.assertEqual([notation.short(v) for v in (None, 1.2e-13, 0.0012, 0.145, 0.0)],
                         ["none", "1.2E-13", "1.2E-3", "0.145", "0"])

    def test_z_lists_read_back(self):
        for zs in ([6, 7, 8, 11], [28], list(range(12, 28)) + [30, 31, 94]):
            self.assertEqual(notation.zs(ranges(zs)), set(zs))
        self.assertEqual(ranges([]), "none")
        self.assertEqual(ranges([9, 7, 8]), "7-9")

    def test_wrap_keeps_numbers_with_their_units_and_sentence_gaps(self):
        text = "alpha beta 25 % gamma.  Delta K~Auger epsilon"
        self.assertEqual(notation.wrap(text, 14), ["alpha beta", "  25 % gamma.", "  Delta", "  K Auger", "  epsilon"])
        self.assertEqual(notation.wrap(text, 80), ["alpha beta 25 % gamma.  Delta K Auger epsilon"])
        self.assertEqual(notation.wrap("averyveryverylongword x", 5), ["averyveryverylongword", "  x"])


class Bands(unittest.TestCase):
    def test_every_rule_covers_its_range_once(self):
        """A Z must never have two bands of a quantity, and a rule that the
        header writes as "Z < 50 ..., Z >= 50" must cover every Z."""
        for b in bands.BANDS:
            self.assertTrue(Z_FIRST <= b.first <= b.last <= Z_LAST, b)
            self.assertNotEqual(b.relative is None, b.absolute is None, b)
            for quantity in b.quantities:
                for z in range(b.first, b.last + 1):
                    self.assertIs(bands.band(quantity, z), b)
        for quantity in ("r", "u", "v", "Omega1 floor", "Omega2 floor", "f12", "f13", "f23",
                         "share", "small share"):
            self.assertEqual(bands.tiling(quantity)[-1].last, Z_LAST)

    def test_lookup_and_widening(self):
        self.assertEqual(bands.relative_at("r", 49), 0.10)
        self.assertEqual(bands.relative_at("r", 50), 0.05)
        self.assertEqual(bands.absolute_at("y none", 9), 0.0025)
        widened = {("f12", 44): (41, 49, 0.73)}
        self.assertEqual([bands.relative_at("f12", z, widened) for z in (40, 41, 49, 50)],
                         [0.40, 0.73, 0.73, 0.40])
        with self.assertRaises(AssertionError):
            bands.band("y none", 10)
        gap = [Band(("q",), 6, 20, 0.1, None, ""), Band(("q",), 22, 98, 0.2, None, "")]
        with self.assertRaises(AssertionError):
            bands.tiling("q", gap)

    def test_rule_text_is_written_from_the_bands(self):
        table = [Band(("q",), 6, 29, 0.25, None, ""), Band(("q",), 30, 49, 0.15, None, ""),
                 Band(("q",), 50, 98, 0.1, None, "")]
        text = bands.rule_text("q", bands=table).replace("~", " ")
        self.assertEqual(text, "25 % relative for Z < 30, 15 % for Z 30-49, 10 % for Z >= 50")
        text = bands.rule_text("q", "from", bands=table).replace("~", " ")
        self.assertEqual(text, "25 % below Z 30, 15 % at Z 30-49, 10 % from Z 50")
        widened = {("q", 24): (6, 29, 0.35), ("q", 60): (55, 60, 0.4), ("other", 7): (6, 98, 1.0)}
        text = bands.rule_text("q", widened=widened, bands=table).replace("~", " ")
        self.assertEqual(text, "25 % relative for Z < 30 (q: 35 %, see Widened below), 15 % for"
                               " Z 30-49, 10 % for Z >= 50 (Z 55-60: 40 %, see Widened below)")

    def test_a_rule_for_missing_data_must_hold_just_where_it_was_taken(self):
        table = [Band(("x none",), 6, 10, None, "0", "")]
        rows = {1: range(6, 99), 2: range(12, 97)}
        bands.check_used({"x none": set(range(6, 11))}, rows, table)
        for used in (set(range(6, 10)), set(range(6, 12))):
            with self.assertRaises(AssertionError):
                bands.check_used({"x none": used}, rows, table)
        # Only the Z of the column's table count: f23 is in table 2, from Z 12.
        f23 = [Band(("f23 none",), 6, 27, None, "0.1", "")]
        bands.check_used({"f23 none": set(range(12, 28))}, rows, f23)

    def test_points_outside_the_uncertainty_widen_or_stop(self):
        tables = {1: [], 2: [["44", "0.5(1)", "0.5(1)", "0.5(1)", "0.1(1)", "0.1(1)",
                              "0.1(1)", "0.100(40)", "0.3(1)", "0.1(1)"]], 3: [], 4: [], 5: []}
        widened = bands.widenings(tables, [(44, "f12", 0.173, 0.073, "a measurement")])
        self.assertEqual(widened, {("f12", 44): (41, 49, 0.73)})
        with self.assertRaises(AssertionError):
            bands.widenings(tables, [(44, "f13", 0.45, None, "a measurement")])
        with self.assertRaises(AssertionError):
            bands.covered(tables, [(44, "f12", 0.173, 0.073, "a measurement")])
        bands.covered(tables, [(44, "f12", 0.139, None, "a measurement")])


TOUCHING = [(8, "omegaK", sources.Source("0.0058", "12", "0.005812"))]
WIDENED = {("f12", 44): (41, 49, 0.73), ("v", 24): (6, 29, 0.35)}


class HeaderSentences(unittest.TestCase):
    def lines(self):
        return header.assumption_lines(TOUCHING, WIDENED)

    def test_the_assumptions_state_the_bands(self):
        text = " ".join(line.strip() for line in self.lines())
        for phrase in ["r: 10 % relative for Z < 50, 5 % for Z >= 50; Z 31-33: 25 %",
                       "(v: 35 %, see Widened below), 15 % for Z 30-49",
                       "For Z 88-98, where xraylib's EADL K Auger rates are incomplete",
                       "Omega1 40 % below Z 30, 25 % at Z 30-39, 15 % from Z 40",
                       "30 % for Z >= 64 (Z 41-49: 73 %, see Widened below)",
                       "f23 where neither source has one (Z < 28): 0 with 0.1 absolute",
                       "(Z <= 12): 0 with an absolute uncertainty of 0.0010",
                       "shares below 0.01: 30 % for Z < 30, 20 % for Z >= 30",
                       "RADLIST omega_K of Z 8, where value and uncertainty touch (0.005812),"
                       " is read as 0.0058(12)"]:
            self.assertIn(phrase, text)
        self.assertNotIn("~", text)

    def test_a_changed_band_changes_its_sentence(self):
        saved = list(bands.BANDS)
        try:
            i = bands.BANDS.index(bands.band("f12", 64))
            bands.BANDS[i] = bands.BANDS[i]._replace(first=60, relative=0.35)
            j = bands.BANDS.index(bands.band("f12", 6))
            bands.BANDS[j] = bands.BANDS[j]._replace(last=59)
            text = " ".join(line.strip() for line in self.lines())
            self.assertIn("f12: 40 % relative for Z < 60, 35 % for Z >= 60", text)
        finally:
            bands.BANDS[:] = saved

    def test_a_sentence_that_no_longer_fits_its_bands_stops(self):
        saved = list(bands.BANDS)
        try:
            i = bands.BANDS.index(bands.band("u fit", 90))
            bands.BANDS[i] = bands.BANDS[i]._replace(first=90)
            with self.assertRaises(AssertionError):
                self.lines()
        finally:
            bands.BANDS[:] = saved

    def test_lines_fit_the_header(self):
        for line in self.lines():
            self.assertLessEqual(len("; " + line), 76, line)


class Scaling(unittest.TestCase):
    def test_effective_yield_follows_the_vacancies(self):
        self.assertEqual(scaling.effective_yield((1, 0, 0), (0.1, 0.2, 0.3), (0, 0, 0)), 0.1)
        # Every L1 and L2 vacancy moves on to L3 (and gives no X-ray of its
        # own): the L3 yield, for L3 vacancies three times as many.
        self.assertAlmostEqual(scaling.effective_yield((1, 1, 1), (0, 0, 0.3), (1, 0, 1)), 0.3)
        self.assertAlmostEqual(scaling.effective_yield((1, 1, 1), (0.1, 0.2, 0.3), (0.5, 0.2, 0.5)),
                               (0.1 + 0.2 * 1.5 + 0.3 * (1.2 + 0.75)) / 3)

    def test_quadrature_factor_between_one_and_root_three(self):
        self.assertAlmostEqual(scaling.quadrature_factor((1, 1, 1), (0, 0, 0)), math.sqrt(3))
        self.assertAlmostEqual(scaling.quadrature_factor((0.3, 0, 0), (0, 0, 0)), 1.0)
        k = scaling.quadrature_factor((0.01, 0.3, 0.3), (0.1, 0.6, 0.15))
        self.assertTrue(1.0 <= k <= math.sqrt(3) + 1e-12, k)

    def test_consistent_yields_give_omega_l_as_written(self):
        notes = {"rows": {}}
        omega_l = sources.Source("0.250", "10")
        n, w, f = (0.1, 0.4, 0.5), (0.1, 0.2, 0.22), (0.1, 0.5, 0.15)
        texts = scaling.consistent_yields(40, omega_l, n, w, f, notes)
        after = scaling.effective_yield(n, [notation.written(t) for t in texts], f)
        self.assertLess(abs(after / 0.25 - 1), scaling.ROUNDING_LIMIT)
        row = notes["rows"][40]
        self.assertAlmostEqual(row["c"] * scaling.effective_yield(n, w, f), 0.25)
        # The relative uncertainty is the floor or k u_c, whichever is larger.
        u_c = math.sqrt(0.04 ** 2 + (1 - 1 / row["c"]) ** 2)
        for text, floor in zip(texts, (0.15, 0.10, 0.10)):
            value, uncertainty, _ = notation.parse_text(text)
            self.assertAlmostEqual(float(uncertainty / value), max(floor, row["k"] * u_c), 2)

    def test_zero_omega_l_is_not_scaled(self):
        notes = {"rows": {}}
        texts = scaling.consistent_yields(12, None, (0.1, 0.4, 0.5), (1e-4, 1e-3, 1e-3),
                                          (0.1, 0.5, 0.1), notes)
        self.assertEqual(notes["rows"][12]["c"], 1.0)
        self.assertEqual(texts, ["0.000100(40)", "0.00100(30)", "0.00100(30)"])


def shipped_rows(name, table_title=None):
    """{Z: tokens} of the data rows of a shipped file of data/ (of the
    table titled `table_title` only, where given), with the comment of
    each row after the tokens."""
    rows, inside = {}, table_title is None
    with open(os.path.join(sources.ROOT, "data", name), encoding="ascii") as stream:
        for line in stream:
            if table_title is not None and line.startswith("; Table"):
                inside = line.strip() == "; " + table_title
            data, _, comment = line.partition(";")
            if inside and data.strip() and data.split()[0].isdigit():
                rows[int(data.split()[0])] = data.split()[1:] + [comment.strip()]
    return rows


def correlation_notes():
    """Notes of three rows as scaling.consistent_yields leaves them: Z 12
    unscaled, Z 20 with a large offset, Z 60 with a small one."""
    notes = {"rows": {}}
    n, f = (0.1, 0.4, 0.5), (0.1, 0.5, 0.15)
    scaling.consistent_yields(12, None, n, (1e-4, 1e-3, 1e-3), f, notes)
    scaling.consistent_yields(20, sources.Source("0.0030", "3"), n, (1e-3, 2e-3, 2e-3), f, notes)
    scaling.consistent_yields(60, sources.Source("0.200", "8"), n, (0.1, 0.2, 0.2), f, notes)
    return notes


class CommonFactor(unittest.TestCase):
    def test_u_c_is_omega_l_and_the_offset_in_quadrature(self):
        notes = correlation_notes()
        for z, omega_rel in ((20, 0.1), (60, 0.04)):
            row = notes["rows"][z]
            d = abs(1 - 1 / row["c"])
            self.assertAlmostEqual(row["u_c"], math.sqrt(omega_rel ** 2 + d ** 2), 12)
            self.assertEqual(row["floors"], [bands.relative_at(q + " floor", z)
                                             for q in correlations.YIELDS])
        self.assertEqual((notes["rows"][12]["c"], notes["rows"][12]["u_c"]), (1.0, 0.0))
        self.assertEqual(scaling.common_uncertainty(0.03, 1.0), 0.03)
        self.assertAlmostEqual(scaling.common_uncertainty(0.0, 1.25), 0.2)
        self.assertAlmostEqual(scaling.common_uncertainty(0.0, 0.8), 0.25)

    def test_rows_and_header_are_written_from_the_numbers(self):
        notes = correlation_notes()
        text = correlations.render_correlations(notes, "9.9")
        lines = text.splitlines()
        data = [line.split() for line in lines if not line.startswith(";")]
        row20 = notes["rows"][20]
        self.assertEqual(data[0], ["12", "1.0000", "0.0000", "0.40", "0.30", "0.30"])
        self.assertEqual(data[1], ["20", "%.4f" % row20["c"], "%.4f" % row20["u_c"],
                                   "0.40", "0.30", "0.30"])
        self.assertEqual(data[2][3:], ["0.15", "0.10", "0.10"])
        prose = " ".join(line[1:].strip() for line in lines if line.startswith(";"))
        d20 = abs(1 - 1 / row20["c"])
        for phrase in ["for Z 12 to 60,", "xraylib 9.9 [2]",
                       "where d lies between %.2f and %.2f" % (d20, d20),
                       "Omega1 40 % below Z 30, 25 % at Z 30-39, 15 % from Z 40",
                       "Z 12, where <OmegaL> is 0, are not scaled: c = 1, u_c = 0.",
                       "u(Omega_i)^2 = (floor_i^2 + u_c^2) Omega_i^2",
                       "Elements without a row: Z 6-11, 13-19, 21-59, 61-98"]:
            self.assertIn(phrase, prose)
        for line in lines:
            self.assertLessEqual(len(line), 76, line)

    def test_a_changed_floor_band_changes_the_rows_and_the_header(self):
        saved = list(bands.BANDS)
        try:
            i = bands.BANDS.index(bands.band("Omega1 floor", 60))
            bands.BANDS[i] = bands.BANDS[i]._replace(relative=0.12)
            text = correlations.render_correlations(correlation_notes(), "9.9")
            self.assertIn("\n 60 ", text)
            self.assertEqual(text.split("\n 60 ")[1].split()[2], "0.12")
            self.assertIn("12 % from Z 40", " ".join(text.replace(";", " ").split()))
            # A floor that two decimals do not write exactly stops the tool.
            bands.BANDS[i] = bands.BANDS[i]._replace(relative=0.125)
            with self.assertRaises(AssertionError):
                correlations.render_correlations(correlation_notes(), "9.9")
        finally:
            bands.BANDS[:] = saved

    def test_the_shipped_companion_belongs_to_the_shipped_shell_data(self):
        """Every yield of table 2 of TARVELIN.101 carries max(floor, k u_c)
        of its row in TARVELIN.COR (to the rounding of the written texts),
        and c is the row's "c=": the two files come from one run."""
        table2 = shipped_rows("TARVELIN.101", "Table 2: L subshells")
        companion = shipped_rows("TARVELIN.COR")
        self.assertEqual(sorted(table2), sorted(companion))
        for z, row in table2.items():
            c_text, u_c, *floors = companion[z][:5]
            comment = dict(item.split("=") for item in row[-1].split())
            self.assertEqual(comment["c"], c_text, z)
            k = float(comment["k"])
            for text, floor in zip(row[3:6], floors):
                value, uncertainty, unit = notation.parse_text(text)
                expected = float(value) * max(float(floor), k * float(u_c))
                # k and u_c are rounded, the uncertainty to two digits
                self.assertLessEqual(abs(float(uncertainty) - expected),
                                     float(unit) * 0.51 + expected * 0.01, (z, text, floor, u_c))


class Radlist(unittest.TestCase):
    def test_fields_as_written(self):
        card = "  8    M 0.005812 0.0               0.5320   4 0.0237   4"
        touching = sources.radlist_field(card, 10, 18)
        self.assertEqual((touching.text(), touching.touching), ("0.0058(12)", "0.005812"))
        bare = sources.radlist_field(card, 19, 27)
        self.assertEqual((bare.value, bare.digits, sources.present(bare)), (0.0, None, False))
        self.assertIsNone(sources.radlist_field(card, 60, 70))
        spaced = sources.radlist_field(" 30    M 0.479   3", 10, 18)
        self.assertEqual((spaced.text(), spaced.uncertainty), ("0.479(3)", 0.003))

    def test_the_shipped_radlist_touches_at_z_8_and_9(self):
        found = sources.touching_fields(sources.read_radlist(sources.RADLIST))
        self.assertEqual([(z, name, f.text()) for z, name, f in found],
                         [(8, "omegaK", "0.0058(12)"), (9, "omegaK", "0.0090(18)")])


class Scan(unittest.TestCase):
    def test_steps_find_a_jump_not_a_trend_or_rounding(self):
        smooth = {z: (0.01 * 1.1 ** z, 1e-6) for z in range(20, 40)}
        self.assertEqual(scan.steps(smooth), {})
        jump = dict(smooth)
        for z in range(30, 40):
            jump[z] = (jump[z][0] * 1.5, 1e-6)
        self.assertEqual(sorted(scan.steps(jump)), [30])
        coarse = {z: (v, 0.5 * v) for z, (v, _) in jump.items()}  # within the rounding
        self.assertEqual(scan.steps(coarse), {})

    def test_findings_are_explained_only_where_listed(self):
        self.assertIsNotNone(scan.explain((2, "f23", 20, "assumed zero", "")))
        self.assertIsNone(scan.explain((2, "f23", 30, "assumed zero", "")))
        lines, complete = scan.scan_report([(1, "r", 40, "step", "x1.5")])
        self.assertFalse(complete)
        self.assertTrue(lines[0].endswith("NOT EXPLAINED"))


class NoXraylib(unittest.TestCase):
    def test_the_modules_tested_here_leave_xraylib_alone(self):
        self.assertNotIn("shelldata.atomic", sys.modules)
        self.assertIsNone(sys.modules.get("xraylib"))


if __name__ == "__main__":
    unittest.main()
