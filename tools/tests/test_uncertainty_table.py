#!/usr/bin/python3
"""Unit tests of tools/uncertainty_table.py's bookkeeping, without running
the program: the parts of a variance with groups of correlated inputs, the
noise test of a sample correlation and the range a second-order shift
allows it.

Run: /usr/bin/python3 tools/tests/test_uncertainty_table.py"""

import math
import os
import sys
import unittest

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOOLS)

import uncertainty_table as ut

kTrials = 10**6


class Ratios:
    """The sd ratios of a Monte Carlo run, by result."""

    def __init__(self, ratios):
        self.ratios = ratios
        self.trials = kTrials

    def sd_ratio(self, q):
        return self.ratios.get(q)


class VarianceParts(unittest.TestCase):
    def test_a_group_replaces_its_members_and_the_parts_add_up(self):
        budget = {
            "terms": [{"input": "Omega1", "contribution": 4.0},
                      {"input": "Omega2", "contribution": 1.0},
                      {"input": "nKL3", "contribution": 2.0}],
            "groups": [{"group": "common factor", "contribution": 9.0,
                        "shares": {"Omega1": 7.0, "Omega2": 2.0}}],
        }
        parts, total = ut.variance_parts(budget)
        self.assertEqual(parts, [("common factor", 9.0), ("nKL3", 2.0)])
        self.assertEqual(total, 11.0)

    def test_without_groups_every_input_is_a_part(self):
        parts, total = ut.variance_parts({"terms": [{"input": "x", "contribution": 1.0},
                                                    {"input": "y", "contribution": 3.0}]})
        self.assertEqual([name for name, _ in parts], ["y", "x"])
        self.assertEqual(total, 4.0)


class NoiseOfASampleCorrelation(unittest.TestCase):
    def test_four_times_the_noise_is_the_limit(self):
        for r in (0.5, -0.9, 0.2):
            noise = (1 - r * r) / math.sqrt(kTrials)
            for k, outside in ((3.9, False), (-3.9, False), (4.1, True), (-4.1, True)):
                with self.subTest(r=r, k=k):
                    self.assertEqual(ut.beyond(("a", "b", r, r + k * noise, noise)), outside)

    def test_a_correlation_of_one_allows_only_rounding(self):
        self.assertFalse(ut.beyond(("a", "b", 1.0, 1.0, 0.0)))
        self.assertTrue(ut.beyond(("a", "b", 1.0, 0.9999, 0.0)))


class SecondOrderRange(unittest.TestCase):
    def check(self, r, s, ra, rb):
        noise = (1 - r * r) / math.sqrt(kTrials)
        return ut.second_order_range(Ratios({"a": ra, "b": rb}), ("a", "b", r, s, noise))

    def test_between_first_order_and_the_bound(self):
        # sd ratios 1.01: the bound is r / 1.0201.
        cases = [
            (0.9, 0.89, True),      # shrunk, within the range
            (0.9, 0.95, False),     # grown: no second-order term does that
            (0.9, 0.85, False),     # shrunk well past the bound
            (-0.97, -0.96, True),   # negative r shrinks towards 0 alike
            (-0.97, -0.98, False),  # grown in magnitude: terms of opposite sign
        ]
        for r, s, inside in cases:
            with self.subTest(r=r, s=s):
                self.assertEqual(self.check(r, s, 1.01, 1.01)[0], inside)

    def test_bound_follows_the_sd_ratios(self):
        inside, bound = self.check(0.8, 0.8, 1.02, 1.0)
        self.assertTrue(inside)
        self.assertAlmostEqual(bound, 0.8 / 1.02)

    def test_no_monte_carlo_figure_no_range(self):
        self.assertIsNone(self.check(0.5, 0.5, None, 1.0))


if __name__ == "__main__":
    unittest.main()
