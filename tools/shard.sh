#!/usr/bin/env bash
# Runs pellux or morvane over a graph6 file in chunks with GNU parallel, on this machine or on
# several (--sshlogin), and joins the outputs in input order.
#
#   tools/shard.sh [-j JOBS] [-n GRAPHS_PER_CHUNK] [-S SSHLOGIN]... PROGRAM "W1 W2 W3 W4" FILE.g6
#
# Each chunk becomes `nauty-listg -e -q CHUNK` with the weights line in front, piped through
# PROGRAM. For a family in which no graph fails, the output equals that of one single run, byte
# for byte. A failing graph stops only its own chunk; the others go on. Exit status: 0 when
# every chunk ended with 0; otherwise the status (1 or 2) of the first failing chunk in input
# order, after one line on standard error that names it; 3 when a chunk could not be run.
# With -S, every host needs nauty-listg and PROGRAM on its PATH (or at the same absolute path).
set -euo pipefail

usage() { sed -n '2,13s/^# \{0,1\}//p' "$0" >&2; exit 3; }

jobs=""
chunk=1000
ssh=()
remote=0  # whether some chunk may run on another machine, which then needs its chunk file
while getopts "j:n:S:h" option; do
  case $option in
    j) jobs=$OPTARG ;;
    n) chunk=$OPTARG ;;
    S) ssh+=(--sshlogin "$OPTARG"); [ "$OPTARG" = : ] || remote=1 ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 3 ] || usage
program=$1 weights=$2 file=$3

# The weights and the program are spliced into a shell command: accept only what they can be.
[[ $weights =~ ^[[:space:]]*([+-]?[0-9]+[[:space:]]+){3}[+-]?[0-9]+[[:space:]]*$ ]] ||
  { echo "shard.sh: the weights must be four integers, not '$weights'" >&2; exit 3; }
[[ $chunk =~ ^[1-9][0-9]*$ ]] || { echo "shard.sh: -n needs a positive count" >&2; exit 3; }
[ -r "$file" ] || { echo "shard.sh: cannot read $file" >&2; exit 3; }
command -v parallel >/dev/null || { echo "shard.sh: GNU parallel is not installed" >&2; exit 3; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
split -l "$chunk" -d -a 6 "$file" "$work/chunk."
[ -n "$(ls "$work")" ] || exit 0  # an empty family: nothing to run, nothing to print

job="{ printf '%s\\n' $(printf '%q' "$weights"); nauty-listg -e -q {}; } | $(printf '%q' "$program")"
transfer=()
[ "$remote" = 0 ] || transfer=(--transferfile {} --cleanup)
parallel --keep-order --halt never --joblog "$work/joblog" ${jobs:+--jobs "$jobs"} \
  "${ssh[@]}" "${transfer[@]}" "$job" ::: "$work"/chunk.* || true

# The job log holds one row per chunk: sequence number first, exit value in column 7.
read -r seq status < <(awk -F'\t' 'NR > 1 && $7 != 0 { print $1, $7 }' "$work/joblog" | sort -n | head -n 1) || true
[ -n "${seq:-}" ] || exit 0
first=$(( (seq - 1) * chunk + 1 ))
echo "shard.sh: chunk $seq (graphs $first to $((first + chunk - 1)) of $file) ended with status $status" >&2
case $status in
  1 | 2) exit "$status" ;;
  *) exit 3 ;;
esac
