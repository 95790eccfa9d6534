# The table run shared by the tests of the source checks (scripts/type-literals,
# scripts/raw-fields). Each line of SCRATCH/cases ("listed|passed room line") is put in a file of
# its own in the scratch checkout; the check must list or pass over each as its first word says,
# name what it found in each line it lists, and refuse the whole scratch checkout with --check
# (a check that lists nothing would pass its first run without looking).
#   check_cases CHECK SCRATCH WHAT_THE_SCRATCH_HOLDS
check_cases() {
  check=$1 scratch=$2 holds=$3
  n=0
  while read -r expect room line; do
    n=$((n + 1))
    printf '%s\n' "$line" > "$scratch/$room/case$n.cpp"
  done < "$scratch/cases"
  listing=$("$check" "$scratch")
  status=0
  n=0
  while read -r expect room line; do
    n=$((n + 1))
    if printf '%s\n' "$listing" | grep -q "^$room/case$n.cpp:"; then found=listed; else found=passed; fi
    if [ "$found" != "$expect" ]; then
      echo "expected $expect, was $found: $line" >&2
      status=1
    fi
    # A listed line names what was found in it.
    if [ "$found" = listed ] && ! printf '%s\n' "$listing" | grep -q "^$room/case$n.cpp:.*   \[[A-Za-z ]*\]\$"; then
      echo "listed without saying what it found: $line" >&2
      status=1
    fi
  done < "$scratch/cases"
  if "$check" --check "$scratch" >/dev/null 2>&1; then
    echo "--check passed a checkout with $holds" >&2
    status=1
  fi
  return $status
}
