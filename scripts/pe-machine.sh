# Sourced by the scripts that need to know a Windows program's architecture.
#
# pe_machine FILE prints the machine field of the program's PE header in hex (014c for i386,
# 8664 for x86-64), or nothing when FILE is no such program.
pe_machine() {
  local offset
  offset=$(od -An -t u4 -j 60 -N 4 "$1" 2>/dev/null | tr -d ' ')
  [ -n "$offset" ] || return 0
  od -An -t x2 -j $((offset + 4)) -N 2 "$1" 2>/dev/null | tr -d ' '
}
