"""The digits of a factorial as the program lists them, worked out from
Python's own big integers: an oracle that shares nothing with the engine."""

import math
import sys

sys.set_int_max_str_digits(0)  # 13500! has 49899 digits

GROUP_WIDTH = 7
GROUPS_PER_ROW = 11


def digit_groups(n):
    """The groups of seven digits of the factorial of the whole part of n,
    most significant first; the first is right-aligned in seven columns.
    Between 18 and 19 no multiplication pass is made, and the nine-digit
    seed cell stands whole."""
    digits = str(math.factorial(int(n)))
    if 18 <= n < 19:
        return [digits[:9], digits[9:]]
    head = len(digits) % GROUP_WIDTH or GROUP_WIDTH
    return [digits[:head].rjust(GROUP_WIDTH)] + [
        digits[i:i + GROUP_WIDTH] for i in range(head, len(digits), GROUP_WIDTH)]


def listing_rows(n):
    """The rows of digits on the 80-column screen: 11 groups to a row."""
    groups = digit_groups(n)
    return ["".join(groups[i:i + GROUPS_PER_ROW]) for i in range(0, len(groups), GROUPS_PER_ROW)]
