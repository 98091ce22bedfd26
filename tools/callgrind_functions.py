#!/usr/bin/env python3
"""Lists a callgrind profile by function: the instructions of the function's own code, with
everything it calls its inclusive count, and the number of calls, each divided by a number of
runs. Inlined code is
counted with the function it was inlined into, whichever file its lines come from.

    callgrind_functions.py FILE RUNS [TOP]
"""
import re
import sys
from collections import defaultdict


def read_profile(path):
    names = {}  # compressed "(id)" -> name, per kind (fn and cfn share one table)
    self_cost = defaultdict(int)
    called_cost = defaultdict(int)
    calls = defaultdict(int)
    function = None
    callee = None
    pending_call = False
    name_line = re.compile(r"^(c?fn)=\((\d+)\)(?: (.*))?$")
    with open(path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            line = line.rstrip("\n")
            match = name_line.match(line)
            if match:
                kind, number, name = match.groups()
                if name is not None:
                    names[number] = name
                if kind == "fn":
                    function = names[number]
                else:
                    callee = names[number]
                continue
            if line.startswith("calls="):
                calls[callee] += int(line[len("calls="):].split()[0])
                pending_call = True
                continue
            if not line or not (line[0].isdigit() or line[0] in "+-*"):
                continue
            fields = line.split()
            cost = int(fields[1]) if len(fields) > 1 else 0
            if pending_call:
                called_cost[function] += cost  # the inclusive cost of that call
                pending_call = False
            elif function is not None:
                self_cost[function] += cost
    return self_cost, called_cost, calls


def main():
    path, runs = sys.argv[1], int(sys.argv[2])
    top = int(sys.argv[3]) if len(sys.argv) > 3 else 25
    self_cost, called_cost, calls = read_profile(path)
    rows = []
    for function in set(self_cost) | set(called_cost):
        # What runs the program rather than the code measured.
        if re.fullmatch(r"main|\(below main\)|__libc_start_main.*|0x[0-9a-f]+", function):
            continue
        inclusive = self_cost[function] + called_cost[function]
        rows.append((inclusive, self_cost[function], calls[function], function))
    rows.sort(reverse=True)
    print(f"{'inclusive':>10} {'self':>8} {'calls':>6}  function")
    for inclusive, own, count, function in rows[:top]:
        if len(function) > 90:
            function = function[:87] + "..."
        print(f"{inclusive / runs:10.0f} {own / runs:8.0f} {count / runs:6.2f}  {function}")


if __name__ == "__main__":
    main()
