#!/bin/sh
# The screen-reader walk's scripts are tools a person runs on a desktop, not part of the suite;
# what can be checked without one is checked here: the rule that judges each stop against its
# own table of cases, and that no script reads a name it never defines (a lost constant made
# every stop of a walk read as unnamed and stateless).
#   tests/WalkScripts.sh SOURCE_DIR
set -eu
cd "$1"
python3 scripts/orca_speak_check.py
pyflakes3 scripts/*.py
