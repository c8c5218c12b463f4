# What the end-to-end scripts share; sourced, not run.

# Makes a fresh copy of the data folder $1 and enters it; the copy goes
# when the script ends.
enter_fresh_world() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp -r "$1"/. "$work"/
  cd "$work"
}

fail() { echo "FAILED: $*"; for f in stdout.txt stderr.txt; do [[ -f $f ]] && { echo "--- $f"; cat "$f"; }; done; exit 1; }

no_critical_error() {
  if grep -q "Critical error!" stderr.txt; then fail "the program reported a critical error"; fi
}

# With moddebug = yes, the mod debug log must exist and name no missing
# data file (looking for the first free screenshot number is not one, nor
# is the new year's look for an autosave to back up before the first) and
# no text key without a text, and no text was drawn with a bare percent
# sign (a colour escape cut short).
no_missing_file() {
  local log=Logs/moddebug.txt problems
  [[ -f $log ]] || fail "moddebug = yes wrote no logs\\moddebug.txt"
  # A mod's file that falls back to the base game's is no missing file, nor
  # is a country's own music playlist (the century's plays without it).
  # The log may hold country names in Windows-1252: read it as text.
  problems=$(grep -av 'ScreenSave' "$log" | grep -av 'searching for vanilla file' | grep -av '\\autosave\.kvs"' |
    grep -avE 'file "music\\(default|[0-9]+)-[^".\\]+\.txt"' |
    grep -aE 'Not found|FAILED|not found|could not' || true)
  [[ -z $problems ]] || fail "the sample world lacks files:
$problems"
  problems=$(grep -a 'has no text in the language tables' "$log" || true)
  [[ -z $problems ]] || fail "the sample world lacks texts:
$problems"
  # A text drawn with a bare percent sign loses what follows it.
  problems=$(grep -a 'holds a malformed colour escape' "$log" || true)
  [[ -z $problems ]] || fail "texts were drawn with a bare percent sign:
$problems"
}

# A sanitizer finding fails a run even when the program ended normally.
no_sanitizer_report() {
  if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" stderr.txt; then
    fail "a sanitizer reported a fault"
  fi
}
