#!/bin/sh
# The include check finds a record table's header that reaches an accessor header, directly or
# through another header, names the way, and passes a table that leaves its accessors to their
# readers (a check that reports nothing would pass the real tree without looking).
#   tests/IncludeCheckCases.sh INCLUDECHECK
set -eu
check=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/model" "$scratch/editors"
printf 'room model :\nroom editors : model\n' > "$scratch/layers.txt"
printf '#pragma once\n' > "$scratch/model/PumpView.h"
printf '#pragma once\n' > "$scratch/model/Plain.h"
printf '#pragma once\n#include "model/PumpView.h"\n' > "$scratch/model/Middle.h"
# A table that declares its view and includes only what counts records: passed.
printf '#pragma once\n#include "model/Plain.h"\nclass PumpView;\n' > "$scratch/model/VPump.h"
# A table that includes its accessors directly, and one through another header: each listed.
printf '#pragma once\n#include "model/PumpView.h"\n' > "$scratch/model/VValve.h"
printf '#pragma once\n#include "model/Middle.h"\n' > "$scratch/model/VTank.h"
# Readers may include both.
printf '#include "model/VPump.h"\n#include "model/PumpView.h"\n' > "$scratch/editors/PumpBox.cpp"

status=0
"$check" "$scratch" > "$scratch/out" || status=$?
fail() { echo "$1" >&2; cat "$scratch/out" >&2; exit 1; }
[ "$status" -eq 1 ] || fail "the check passed a table header that reaches an accessor header"
grep -qF 'model/VValve.h: error: reaches the accessor header model/PumpView.h (model/VValve.h -> model/PumpView.h)' "$scratch/out" \
  || fail "a table header that includes its accessors directly was not listed with its way"
grep -qF 'model/VTank.h: error: reaches the accessor header model/PumpView.h (model/VTank.h -> model/Middle.h -> model/PumpView.h)' "$scratch/out" \
  || fail "a table header that reaches its accessors through another header was not listed with its way"
if grep -q 'VPump.h\|PumpBox.cpp\|Middle.h:' "$scratch/out"; then
  fail "a table that leaves its accessors to their readers, or a reader, was listed"
fi
[ "$(grep -c ': error:' "$scratch/out")" -eq 2 ] || fail "the check listed other faults than the two tables"
echo "the include check lists exactly the two table headers that reach an accessor header"
