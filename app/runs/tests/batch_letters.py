"""Prints the first N suffix letters of the batch log names, one a line:
every text of one letter, then of two, then of three, each length in
alphabetical order (a .. z, aa .. az, ba .. zz, aaa ...)."""
import itertools
import string
import sys

n = int(sys.argv[1])
out = []
length = 1
while len(out) < n:
    for letters in itertools.product(string.ascii_lowercase, repeat=length):
        out.append("".join(letters))
        if len(out) == n:
            break
    length += 1
print("\n".join(out))
