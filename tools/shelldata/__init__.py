"""The parts of tools/make_shell_data.py, which builds data/TARVELIN.101 and
its companion data/TARVELIN.COR.

Only atomic (xraylib's data) and tables (which reads them) need xraylib;
the other modules are plain Python, so that their rules and number texts
can be tested without it:
  notation value(uncertainty) texts, percentages, Z lists, line wrapping
  layout   the file's five tables, their columns and the L lines
  sources  the source files of data/sources/ and what is known of xraylib's
  bands    every assigned uncertainty: one table, and the reference points
           it must cover
  fixes    where xraylib's yields are mended from the Krause table, and the
           differences kept
  scaling  table 2's yields made consistent with <OmegaL>
  atomic   xraylib's rates, yields and configurations
  tables   the five tables built from all of these
  header   the file's header, written from the same numbers
  scan     the column scan for steps and zeros that are not physics
  writer   the file's text
  correlations  TARVELIN.COR: table 2's common factor and the floors
"""
