#pragma once
// A group of consecutive rows with one value of its break field, with a header printed before
// its first row and a footer after its last.
#include "platform/report/Band.h"

namespace report {

struct Group {
    QString name;
    QString breakField;
    bool keepTogether = false;  // start on a new page when the whole group does not fit
    bool reprintHeader = false; // repeat the header at the top of each following page
    Band header;
    Band footer;
};

} // namespace report
