// The base operators: jumps, membership, case selection, negation and the
// value test; literals, locals, arrays, lists, assignment and blanking, loop
// counters and the array range sum; comparisons and arithmetic; user-procedure
// parameters and return values. Each class is named after its opcode.
#pragma once

class zcpCodeInterpreter;

// Installs one operator object for every base opcode built so far.
void zcpAddBaseOperators(zcpCodeInterpreter& interpreter);
