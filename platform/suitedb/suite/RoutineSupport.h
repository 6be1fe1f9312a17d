#pragma once
// Helpers shared by the server routines: the calling session, typed arguments, results, and the
// guard that turns a failure into the statement's error instead of letting it cross SQLite.
#include "platform/suitedb/engine/Session.h"

#include <QString>
#include <exception>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace suitedb {

// A failure that a routine reports with the server's message form ("ORA-20001: ...").
class RoutineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Session& sessionOf(sqlite3_context* ctx);

// A numeric argument; nullopt for null. Text that is no number fails with ORA-01722.
std::optional<double> numberArg(sqlite3_value* value);
// A date argument (day number); nullopt for null.
std::optional<double> dateArg(sqlite3_value* value);
QString textArg(sqlite3_value* value);

void resultNumber(sqlite3_context* ctx, std::optional<double> value);
void resultText(sqlite3_context* ctx, const QString& value); // empty text is null

// Amounts are kept to the cent: half a cent rounds away from zero.
double roundCents(double value);

// The first instant after the day of `date`: "up to that date" means before this.
double endOfDay(double date);

// Runs `body`; any failure becomes the statement's error with its message.
template <class Body> void guarded(sqlite3_context* ctx, Body&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

} // namespace suitedb
