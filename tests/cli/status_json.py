#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Check one `tavrelo --status --json` object read from stdin and print what is asked.

  status_json.py KEY               print the value of a top-level key as JSON
  status_json.py IFNAME FIELD      print a field of the interface named IFNAME as JSON

Exits 1 with a reason when the input is not one JSON object of the documented shape.
"""
import json
import sys

TOP = {"start": (str,), "counted_seconds": (int,), "plan_hours": (int,), "reset_day": (int, type(None)),
       "link_up": (bool,), "interfaces": (list,), "session_seconds": (int, type(None)), "used_seconds": (int,),
       "pace": (dict, type(None))}
OPTIONAL = {"journal_error": (str,)}
PACE = {"term_end": (str,), "runs_out": (str, type(None)), "seconds_per_day_left": (int,)}
INTERFACE = {"name": (str,), "description": (str,), "mac": (str,), "ipv4": (str, type(None)),
             "rx_bytes_per_s": (int,), "tx_bytes_per_s": (int,)}


def fail(reason):
    print("bad status object: " + reason, file=sys.stderr)
    sys.exit(1)


def check(obj, shape, where, optional=None):
    if not isinstance(obj, dict):
        fail(where + " is not an object")
    optional = optional or {}
    shape = dict(shape, **{key: types for key, types in optional.items() if key in obj})
    if set(obj) != set(shape):
        fail("%s has keys %s, not %s" % (where, sorted(obj), sorted(shape)))
    for key, types in shape.items():
        # bool is an int in Python: an int key must not hold true or false.
        if not isinstance(obj[key], types) or (bool not in types and isinstance(obj[key], bool)):
            fail("%s.%s is %r" % (where, key, obj[key]))


text = sys.stdin.read()
try:
    status = json.loads(text)
except ValueError as error:
    fail("%s in %r" % (error, text))
check(status, TOP, "status", OPTIONAL)
if status["pace"] is not None:
    check(status["pace"], PACE, "status.pace")
for i, interface in enumerate(status["interfaces"]):
    check(interface, INTERFACE, "interfaces[%d]" % i)
    if interface["rx_bytes_per_s"] < 0 or interface["tx_bytes_per_s"] < 0:
        fail("negative rate in interfaces[%d]" % i)

if len(sys.argv) == 2:
    print(json.dumps(status[sys.argv[1]], ensure_ascii=False))
elif len(sys.argv) == 3:
    found = [i for i in status["interfaces"] if i["name"] == sys.argv[1]]
    if not found:
        fail("no interface named " + sys.argv[1])
    print(json.dumps(found[0][sys.argv[2]], ensure_ascii=False))
