# For tools/lint-shell: prints FILE:LINE: TEXT for each pipe into a
# reader that can stop before its writer ends (head; grep -q, -m, -l;
# sed's q; awk's exit), the regular expression early (given by the lint).
# The writer then dies of SIGPIPE, and under pipefail the pipe fails (141)
# on timing alone. A pipe over lines (a | at a line's end) is read as one
# line; comments are left out.
FNR == 1 { held = "" }
{
  text = $0
  sub(/(^|[[:space:]])#.*$/, "", text)
  if (held == "") start = FNR
  else text = held " " text
  if (text ~ /(^|[^|])\|[[:space:]]*\\?[[:space:]]*$/) {
    held = text
    sub(/\\[[:space:]]*$/, "", held)
    next
  }
  held = ""
  if (text ~ early) print FILENAME ":" start ": " $0
}
