"""How the figures of line entry are judged: against every peer, letter by
letter. A fault here would call a goal met that was missed, or the reverse."""

import unittest

from bench.figures import all_letters, sooner_than_every_peer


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


if __name__ == "__main__":
    unittest.main()
