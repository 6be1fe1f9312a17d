#pragma once
// Routines of the engine tests, registered like the suite registers its own: a per-row
// function that reads an indexed table through a cached statement, a parameterless function,
// a procedure that keeps a session value, a routine returning a date and one that fails.
namespace enginetest {

// Registers the test routines once per process (idempotent).
void registerTestRoutines();

} // namespace enginetest
