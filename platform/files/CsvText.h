#pragma once
// Text cells of the text files the programs write (semicolon and comma separated): a text that
// a spreadsheet program would take for a formula (starting with '=', '+', '-', '@', a tab or a
// carriage return) gets a leading single quote, so it opens as the text it is. Only text cells
// go through here; number and date cells are written as they are, so numbers stay numbers.
#include <QString>

namespace files {

QString SafeCsvText(const QString& text);

} // namespace files
