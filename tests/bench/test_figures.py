"""How the figures of line entry are judged: against every peer, letter by
letter. A fault here would call a goal met that was missed, or the reverse."""

import unittest
from types import SimpleNamespace

from bench import report
from bench.figures import all_letters, cpu_per_key, sooner_than_every_peer
from bench.figures.start_up import versus_floor as start_up_versus_floor
from bench.programs import Program


def rounds(*lists):
    return [{"round": n, "letters": v} for n, v in lists]


class LetterByLetter(unittest.TestCase):
    def test_judged_by_the_difference_at_the_same_letter(self):
        cases = [
            # (name, mine, the peers, met, why)
            ("the machine slows down between two letters: pooled, mine is the higher median",
             rounds((1, [1.0, 1.0]), (2, [2.9, 3.0])),
             {"peer": rounds((1, [1.1, 1.1]), (2, [1.2, 3.1]))},
             True, "letter by letter, 0.10 ms sooner than peer"),
            ("later than one peer of two: missed, the worst first",
             rounds((1, [1.0, 2.0, 3.0])),
             {"quick": rounds((1, [0.5, 1.8, 3.1])), "slow": rounds((1, [2.0, 3.0, 4.0]))},
             False, "letter by letter, 0.20 ms later than quick, 1.00 ms sooner than slow"),
            ("level with a peer is not below it",
             rounds((1, [1.0, 2.0])), {"peer": rounds((1, [1.0, 2.0]))},
             False, "letter by letter, 0.00 ms level with peer"),
            ("only the rounds both measured are compared",
             rounds((1, [5.0, 5.0]), (2, [1.0, 1.0])), {"peer": rounds((2, [2.0, 2.0]))},
             True, "letter by letter, 1.00 ms sooner than peer"),
            ("runs saved before rounds were named: one list per round, in order",
             [[1.0, 1.0], [3.0, 3.0]], {"peer": [[1.5, 1.5], [3.5, 3.5]]},
             True, "letter by letter, 0.50 ms sooner than peer"),
            ("nothing measured", [], {"peer": rounds((1, [1.0]))}, None, "not measured"),
            ("no peer measured", rounds((1, [1.0])), {"peer": []}, None, "not measured"),
        ]
        for name, mine, peers, met, why in cases:
            with self.subTest(name):
                self.assertEqual(sooner_than_every_peer(mine, peers, "ms", 2), (met, why))

    def test_the_cell_pools_every_letter_of_every_round(self):
        self.assertEqual(sorted(all_letters(rounds((2, [3.0]), (1, [1.0, 2.0])))), [1.0, 2.0, 3.0])
        self.assertEqual(all_letters([]), [])


class AgainstTheFloor(unittest.TestCase):
    def test_the_aim_of_cpu_per_key_is_a_ratio_to_the_floor(self):
        peer = {"peer": rounds((1, [100.0, 100.0]))}
        cases = [
            # (mine, the floor's, the aim's part of what decided)
            ([55.0, 55.0], [50.0, 50.0], "the aim of 1.1x the floor met (1.10x, the floor 50 µs)"),
            ([56.0, 56.0], [50.0, 50.0], "the aim of 1.1x the floor missed (1.12x, the floor 50 µs)"),
            ([30.0, 40.0], [20.0, 30.0], "the aim of 1.1x the floor missed (1.40x, the floor 25 µs)"),
        ]
        for mine, at_floor, aim in cases:
            with self.subTest(mine=mine, floor=at_floor):
                ok, why = cpu_per_key.judge(rounds((1, mine)), peer, rounds((1, at_floor)))
                self.assertTrue(ok)  # below the peer decides; the aim is said beside
                self.assertTrue(why.endswith("; " + aim), why)
        ok, why = cpu_per_key.judge(rounds((1, [55.0])), peer, [])
        self.assertTrue(why.endswith("; the floor not measured"), why)

    def test_start_up_against_the_floor_in_a_pseudo_terminal(self):
        # each round: pty ratio, pty median, baseline median, then the same in a pane
        mine = [(1.1, 3.0, 2.7, 1.2, 4.0, 3.3), (1.2, 3.3, 2.75, 1.3, 4.4, 3.4)]
        floor = [(0.9, 2.4, 2.7, 0.9, 3.0, 3.3), (0.9, 2.6, 2.75, 0.9, 3.2, 3.4)]
        self.assertEqual(start_up_versus_floor(mine, floor), "1.26x the floor")
        self.assertEqual(start_up_versus_floor(mine, []), "")

    def test_every_cell_but_the_floors_own_says_times_the_floor(self):
        columns = [Program(name=key, key=key, argv=[], ready=None, kind=kind)
                   for key, kind in (("mine", "giroscopio"), ("peer", "peer"), ("floor", "floor"))]
        values = {"mine": rounds((1, [30.0])), "peer": rounds((1, [60.0])), "floor": rounds((1, [20.0]))}
        run = SimpleNamespace(figures=[cpu_per_key.FIGURE], columns=columns, builds=columns[:1], rounds=1,
                              values={"cpu_per_key": values}, judged={"cpu_per_key": {"mine": (True, "")}})
        row = report.rows(run)[0]
        self.assertEqual(row[1:4], ["30 µs; 1.50x the floor", "60 µs; 3.00x the floor", "20 µs"])


if __name__ == "__main__":
    unittest.main()
