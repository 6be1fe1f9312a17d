/*
 * Indexes the significant tokens of a range in one pass and answers structure questions by
 * position. The constructor pairs brackets with a stack; closing() and opening() use a recorded
 * pair first and count depth only when there is none. caseEnd() and caseStart() count CASE and END
 * words on each call. The token list is held by reference and must outlive the object.
 */
#include "platform/sqltext/SignificantTokens.h"

namespace sqltext {

int bracketStep(const SqlToken& t) {
    return t.is("(") ? 1 : (t.is(")") ? -1 : 0);
}

SignificantTokens::SignificantTokens(const SqlTokens& tokens, size_t begin, size_t end)
    : tokens_(tokens) {
    std::vector<size_t> open;
    for (size_t i = begin; i < end; ++i) {
        if (!tokens[i].significant()) {
            continue;
        }
        const size_t k = index_.size();
        index_.push_back(i);
        match_.push_back(kNone);
        // Recorded before the stack changes, so a '(' gets the bracket around it, while a matched
        // ')' gets its own '('.
        enclosing_.push_back(open.empty() ? kNone : open.back());
        if (tokens[i].is("(")) {
            open.push_back(k);
        } else if (tokens[i].is(")") && !open.empty()) {
            match_[open.back()] = k;
            match_[k] = open.back();
            open.pop_back();
        }
    }
}

size_t SignificantTokens::closing(size_t k) const {
    if (has(k) && at(k).is("(") && match_[k] != kNone) {
        return match_[k];
    }
    int depth = 0;
    for (size_t j = k; j < size(); ++j) {
        depth += bracketStep(at(j));
        if (depth == 0) {
            return j;
        }
    }
    return size() - 1;
}

size_t SignificantTokens::opening(size_t k) const {
    if (at(k).is(")") && match_[k] != kNone) {
        return match_[k];
    }
    int depth = 0;
    // Starts at k itself and still visits position 0, without the unsigned counter going below
    // zero in the body.
    for (size_t j = k + 1; j-- > 0;) {
        depth -= bracketStep(at(j));
        if (depth == 0) {
            return j;
        }
    }
    return 0;
}

size_t SignificantTokens::caseEnd(size_t k) const {
    int depth = 0;
    for (size_t j = k; j < size(); ++j) {
        depth += at(j).isWord("CASE") ? 1 : (at(j).isWord("END") ? -1 : 0);
        if (depth == 0) {
            return j;
        }
    }
    return size() - 1;
}

size_t SignificantTokens::caseStart(size_t k) const {
    int depth = 0;
    for (size_t j = k + 1; j-- > 0;) {
        depth += at(j).isWord("END") ? 1 : (at(j).isWord("CASE") ? -1 : 0);
        if (depth == 0) {
            return j;
        }
    }
    return k;
}

} // namespace sqltext
